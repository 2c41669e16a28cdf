#pragma once

#include <QStringList>
#include <memory>

namespace telkaro {

class ContactsDrop;
class MainWindow;
class ResultsWindow;
class InfoWindow;
class WindowHandOver;

// The three windows and the start-up sequence that brings them up. A
// QApplication must exist; tests make one and drive this object directly.
class TelkaroApplication
{
public:
    TelkaroApplication();
    ~TelkaroApplication();
    TelkaroApplication(const TelkaroApplication &) = delete;
    TelkaroApplication &operator=(const TelkaroApplication &) = delete;

    // The notice, the settings, the current file and the sample file; then
    // the captions and the extension. False after a failure, which the error
    // box has shown.
    bool start(const QStringList &parameters);

    // An address book opened from the file manager: its import is offered
    // once the program is up, as for a drop on the main window.
    void offerImport(const QString &addressBook);

    MainWindow &mainWindow() { return *m_main; }
    ResultsWindow &resultsWindow() { return *m_results; }
    InfoWindow &infoWindow() { return *m_info; }

private:
    // Declared first so that it outlives the windows, which may still hand over while they close.
    std::unique_ptr<WindowHandOver> m_handOver;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<ResultsWindow> m_results;
    std::unique_ptr<InfoWindow> m_info;
    std::unique_ptr<ContactsDrop> m_contactsDrop;
};

// The program's font, on every window.
void applyProgramFont();

// The program's command line as the launcher gives it: "--import FILE"
// first for an address book opened from the file manager, then the
// parameters that name the directory file.
struct CommandLine
{
    QString addressBook;
    QStringList parameters;
};
CommandLine parseCommandLine(const QStringList &arguments);

// The program's entry: exit code 0 when the main window closes, 1 after a
// start-up failure.
int runTelkaro(int argc, char **argv);

inline const QString kStartupNotice = QStringLiteral("TELKARO\n\nA small telephone index: find your entries by "
                                                     "the first letters of a name or surname.");

} // namespace telkaro
