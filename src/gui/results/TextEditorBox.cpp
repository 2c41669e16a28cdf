/*
 * Builds the box for editing extra text and reports its two buttons as signals. It neither reads
 * nor stores the text: whoever listens to the signals reaches it through the editor pointer. The
 * controls are children of the box, which deletes them with itself.
 */
#include "gui/results/TextEditorBox.h"

#include "gui/results/DesignControls.h"

#include <QPushButton>
#include <QTextEdit>

namespace telkaro {

TextEditorBox::TextEditorBox(QWidget *parent)
    : QGroupBox(QStringLiteral("GroupBox2"), parent)
{
    setObjectName(QStringLiteral("GroupBox2"));
    setAccessibleName(QStringLiteral("EDIT EXTRA TEXT")); // the design caption says nothing to a listener
    design::captionOnFrame(this);

    m_editor = new QTextEdit(this);
    m_editor->setObjectName(QStringLiteral("RichEdit2"));
    m_editor->setAccessibleName(QStringLiteral("Extra text editor"));
    m_editor->setGeometry(8, 24, 337, 89);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setPlainText(QStringLiteral("RichEdit2"));

    // "&&" shows the ampersand itself instead of making the next letter a shortcut.
    m_saveButton = design::button(this, "Button6", QStringLiteral("SAVE && EXIT"), {56, 128, 65, 25});
    m_cancelButton = design::button(this, "Button7", QStringLiteral("CANCEL && EXIT"), {184, 128, 81, 25});

    // The chain runs from editor to save to cancel. Its ends must match firstInTabOrder and
    // lastInTabOrder, by which the results window links the box into its own order.
    setTabOrder(m_editor, m_saveButton);
    setTabOrder(m_saveButton, m_cancelButton);

    // Each click is passed straight on as the box's signal, so the box itself stays open until its
    // listener hides it.
    connect(m_saveButton, &QPushButton::clicked, this, &TextEditorBox::saveClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &TextEditorBox::cancelClicked);
}

QWidget *TextEditorBox::firstInTabOrder() const { return m_editor; }
QWidget *TextEditorBox::lastInTabOrder() const { return m_cancelButton; }

} // namespace telkaro
