#pragma once

#include "text/RtfLosses.h"

#include <QObject>

class QPushButton;
class QTextEdit;
class QWidget;

namespace telkaro {

class EntryEditorBox;
class ExtraTextFile;
class ResultGrid;
class ResultModel;
class ResultsViews;
class TextEditorBox;

// The extra texts of the results window: the viewer that a double-click on
// the result grid opens and CLOSE TEXT closes, and the text editor that the
// entry editor's ADD/EDIT EXTRA TEXT opens, with SAVE & EXIT and CANCEL & EXIT.
class ExtraTextController : public QObject
{
    Q_OBJECT

public:
    struct Controls
    {
        ResultGrid *grid;
        ResultModel *model;
        QTextEdit *viewer;
        QPushButton *closeTextButton;
        EntryEditorBox *entryEditor;
        TextEditorBox *textEditor;
    };

    // Lives as long as the window, which owns it.
    ExtraTextController(QWidget *window, ResultsViews &views, const Controls &controls);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void openViewer();
    void closeViewer();
    void openTextEditor();
    void saveText();
    void cancelText();

private:
    rtf::Losses loadInto(QTextEdit *box, const ExtraTextFile &file);
    bool agreesToLoseWhatTheFileHolds();

    QWidget *m_window;
    ResultsViews &m_views;
    Controls m_controls;
    // What the file loaded into the text editor holds beyond the editor's
    // text, until the file is replaced.
    rtf::Losses m_unsavedLosses;
};

} // namespace telkaro
