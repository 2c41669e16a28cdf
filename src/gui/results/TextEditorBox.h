#pragma once

#include <QGroupBox>

class QPushButton;
class QTextEdit;

namespace telkaro {

// The text editor "GroupBox2": the extra text of an entry, editable, with
// SAVE & EXIT and CANCEL & EXIT. It holds the controls only; loading and
// saving the text belong to the extra texts.
class TextEditorBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit TextEditorBox(QWidget *parent = nullptr);

    QTextEdit *editor() const { return m_editor; }
    QWidget *firstInTabOrder() const;
    QWidget *lastInTabOrder() const;

signals:
    void saveClicked();
    void cancelClicked();

private:
    QTextEdit *m_editor = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

} // namespace telkaro
