#pragma once

#include "gui/results/ResultModel.h"

#include <QGroupBox>

class QLineEdit;
class QPushButton;

namespace telkaro {

// The entry editor "GroupBox1": an edit box for each of the five fields,
// DONE, and the way to the extra text.
class EntryEditorBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit EntryEditorBox(QWidget *parent = nullptr);

    void setTexts(const RowTexts &texts);
    RowTexts texts() const;
    void focusName();

    QWidget *firstInTabOrder() const;
    QWidget *lastInTabOrder() const;

signals:
    void doneClicked();
    void extraTextClicked(); // ADD/EDIT EXTRA TEXT; its work belongs to the extra texts

private:
    std::array<QLineEdit *, ResultModel::kColumns> m_edits{};
    QPushButton *m_doneButton = nullptr;
    QPushButton *m_extraTextButton = nullptr;
};

} // namespace telkaro
