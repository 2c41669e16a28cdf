#pragma once

#include <QLineEdit>

namespace telkaro {

// The file panel's name field: twelve positions, each a letter, a digit or
// empty, letter case kept; "_" marks an empty position. Empty positions read
// back as blanks, so a gap between letters stays inside the name. Entering
// the field selects its whole text, so that a new name replaces the last one
// rather than overtyping its first letters.
class NameField : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int kPositions = 12;

    explicit NameField(QWidget *parent = nullptr);

    QString typedName() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_enteredByClick = false;
};

} // namespace telkaro
