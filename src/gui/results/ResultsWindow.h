#pragma once

#include "core/FoundRecords.h"
#include "gui/results/ResultModel.h"
#include "gui/results/ResultsViews.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class QTextEdit;

namespace telkaro {

class EntryEditorBox;
class WindowHandOver;
class PagePrinter;
class ResultGrid;
class ResultModel;
class TextEditorBox;

// The results window "Form2": the result grid, the entry editor and the
// extra-text viewer and editor. While it is the active window the main
// window is hidden.
class ResultsWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ResultsWindow(QWidget *parent = nullptr);
    ~ResultsWindow() override;
    void attach(WindowHandOver *windows);

    // The search's side of the window: back to the list view with the grid
    // hidden and only the heading row, the window shown (its activation hides
    // the main window); then the matches, the add row, the grid and PRINT.
    void beginSearch();
    void showMatches(FoundRecords found);

    // Where PRINT sends its page; the system's default printer unless replaced.
    void setPrinter(std::unique_ptr<PagePrinter> printer);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void printList();
    void editCurrentRow();
    void writeEditedEntry();

private:
    void reopenEditor(const RowTexts &texts);
    void createListView();
    void createOtherViews();
    void setTabOrderOfControls();
    void bindViews();
    void showMainWindowBehind();

    WindowHandOver *m_windows = nullptr;
    ResultModel *m_model = nullptr;
    ResultGrid *m_grid = nullptr;
    QLabel *m_hintLabel = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_printButton = nullptr;
    QPushButton *m_backButton = nullptr;
    // The viewer and the text editor; what they show and save is the
    // ExtraTextController's work.
    QPushButton *m_closeTextButton = nullptr;
    QTextEdit *m_viewer = nullptr;
    EntryEditorBox *m_entryEditor = nullptr;
    TextEditorBox *m_textEditor = nullptr;
    ResultsViews m_views;
    std::unique_ptr<PagePrinter> m_printer;
};

} // namespace telkaro
