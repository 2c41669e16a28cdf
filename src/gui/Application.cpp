/*
 * Builds the program's windows, connects them and runs the start-up sequence. The windows do not
 * call each other directly: each is attached to one ApplicationWindows object, which forwards a
 * request to the window concerned. runTelkaro() sets the order: QApplication, title, windows,
 * start(), an optional import offer, and then the event loop.
 */
#include "gui/Application.h"

#include "core/Startup.h"
#include "gui/ContactsDrop.h"
#include "gui/WindowHandOver.h"
#include "gui/info/InfoWindow.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/results/ResultsWindow.h"
#include "platform/AppTitle.h"
#include "platform/IoStatus.h"
#include "platform/widgets/MessageBoxes.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QMainWindow>
#include <QTimer>

namespace telkaro {

namespace {

// Qt speaks of a plain top-level QWidget as a "filler"; the results and
// information windows are windows to a screen reader.
QAccessibleInterface *plainWindowAccessible(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Returning null leaves the object to Qt's other accessibility factories, so main windows,
    // dialogs and child widgets keep their usual roles.
    if (!widget || !widget->isWindow() || qobject_cast<QMainWindow *>(widget) || qobject_cast<QDialog *>(widget))
        return nullptr;
    // Pop-ups, tool tips and similar top-level widgets have another window type and are left alone
    // as well.
    if (widget->windowType() != Qt::Window)
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

// Carries each hand-over to the window it is meant for.
class ApplicationWindows : public WindowHandOver
{
public:
    // Keeps references only; TelkaroApplication owns the three windows.
    ApplicationWindows(MainWindow &main, ResultsWindow &results, InfoWindow &info)
        : m_main(main)
        , m_results(results)
        , m_info(info)
    {}

    void showMainWindow() override { m_main.show(); }
    void hideMainWindow() override { m_main.hide(); }
    QString currentFile() const override { return m_main.currentFile(); }
    void setChangedFlag(const QString &flag) override { m_main.setChangedFlag(flag); }

    QWidget *resultsWindow() override { return &m_results; }
    void setResultsCaption(const QString &caption) override { m_results.setWindowTitle(caption); }
    void beginSearch() override { m_results.beginSearch(); }
    void showMatches(FoundRecords found) override { m_results.showMatches(std::move(found)); }

    QWidget *infoWindow() override { return &m_info; }
    void showReadMe() override { m_info.showReadMe(); }
    void showAbout() override { m_info.showAbout(); }

private:
    MainWindow &m_main;
    ResultsWindow &m_results;
    InfoWindow &m_info;
};

} // namespace

void applyProgramFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    // Where Liberation Sans is not installed, the hint steers Qt to another sans serif font.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    QApplication::setFont(font);
}

TelkaroApplication::TelkaroApplication()
{
    // Set before the windows are made, so they are built with this font.
    applyProgramFont();
    // The main window is hidden while another window works; only its close ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    // The static runs the installation once per process, however many of these objects are made.
    // installFactory() returns nothing, so the comma expression supplies the value to store.
    static const bool factoryInstalled = (QAccessible::installFactory(plainWindowAccessible), true);
    Q_UNUSED(factoryInstalled);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/telkaro.png")));
    m_main = std::make_unique<MainWindow>();
    m_results = std::make_unique<ResultsWindow>();
    m_info = std::make_unique<InfoWindow>();
    // Needs all three windows to exist, and has to exist itself before they are attached and
    // before ContactsDrop receives it.
    m_handOver = std::make_unique<ApplicationWindows>(*m_main, *m_results, *m_info);
    m_main->attach(m_handOver.get());
    m_results->attach(m_handOver.get());
    m_info->attach(m_handOver.get());
    m_contactsDrop = std::make_unique<ContactsDrop>(*m_handOver);
    // Drops are watched for on the main and results windows, not on the information window.
    m_contactsDrop->watch(m_main.get());
    m_contactsDrop->watch(m_results.get());
    m_main->show();
}

// Defined here because the header only forward-declares the window classes, and unique_ptr needs
// the complete types to delete them.
TelkaroApplication::~TelkaroApplication() = default;

bool TelkaroApplication::start(const QStringList &parameters)
{
    boxes::information(m_main.get(), kStartupNotice);
    StartupChoice choice;
    try {
        // The window receives its file and extension only after every step has succeeded; on a
        // failure neither is set.
        choice = settleCurrentFile(parameters);
    } catch (const io::IoError &failure) {
        boxes::error(m_main.get(), failure.message());
        return false;
    }
    m_main->setCurrentFile(choice.currentFile);
    m_main->setExtension(choice.extension);
    return true;
}

void TelkaroApplication::offerImport(const QString &addressBook)
{
    // The zero timer defers the offer until the event loop runs. With the main window as context,
    // the call is dropped if that window is destroyed first.
    QTimer::singleShot(0, m_main.get(), [this, addressBook] { m_contactsDrop->offer(m_main.get(), {addressBook}); });
}

CommandLine parseCommandLine(const QStringList &arguments)
{
    // "--import book work.tkr" gives the address book "book" and the parameter "work.tkr". A lone
    // "--import" has no file after it and is passed on as an ordinary parameter.
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--import"))
        return {arguments.at(1), arguments.mid(2)};
    return {QString(), arguments};
}

int runTelkaro(int argc, char **argv)
{
    // Made first, since widgets need it, and therefore destroyed last, after the windows in
    // telkaro.
    QApplication app(argc, argv);
    setApplicationTitle(applicationTitleFor(QString::fromLocal8Bit(argv[0])));
    TelkaroApplication telkaro;
    // Asked of Qt rather than taken from argv, so options that QApplication has consumed are gone;
    // mid(1) drops the program's name.
    const CommandLine commandLine = parseCommandLine(QCoreApplication::arguments().mid(1));
    // After a failed start the event loop is never entered.
    if (!telkaro.start(commandLine.parameters))
        return 1;
    if (!commandLine.addressBook.isEmpty())
        telkaro.offerImport(commandLine.addressBook);
    return QApplication::exec();
}

} // namespace telkaro
