/*
 * Adds keys to a text editor that toggle character formats. Each row of a table pairs a key with
 * one function that tests a format and one that sets it. On a key press, toggle tests the
 * selection and merges the opposite state into it.
 */
#include "gui/results/FormatShortcuts.h"

#include <QShortcut>
#include <QTextBlock>
#include <QTextEdit>

namespace telkaro {
namespace {

struct FormatKey
{
    Qt::Key key;
    bool (*has)(const QTextCharFormat &);
    void (*set)(QTextCharFormat &, bool on);
};

// The shortcuts keep references to these rows, which works because the table lives as long as the
// program. A weight above Bold also counts as bold; switching off sets Normal.
const FormatKey kFormatKeys[] = {
    {Qt::Key_B, [](const QTextCharFormat &format) { return format.fontWeight() >= QFont::Bold; },
        [](QTextCharFormat &format, bool on) { format.setFontWeight(on ? QFont::Bold : QFont::Normal); }},
    {Qt::Key_I, [](const QTextCharFormat &format) { return format.fontItalic(); },
        [](QTextCharFormat &format, bool on) { format.setFontItalic(on); }},
    {Qt::Key_U, [](const QTextCharFormat &format) { return format.fontUnderline(); },
        [](QTextCharFormat &format, bool on) { format.setFontUnderline(on); }},
};

// Without a selection, the format the next typed text takes.
bool wholeSelectionHas(const QTextCursor &cursor, const FormatKey &key)
{
    if (!cursor.hasSelection())
        return key.has(cursor.charFormat());
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    for (QTextBlock block = cursor.document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // The selection's end is exclusive. With a selection from 5 to 10, a fragment at 2 of
            // length 3 ends at 5 and is left out, since 5 > 5 is false.
            const bool inSelection = fragment.position() < end && fragment.position() + fragment.length() > start;
            if (inSelection && !key.has(fragment.charFormat()))
                return false;
        }
    }
    return true;
}

// As in word processors: a selection that has the attribute only in part
// gets it throughout; pressed again, the key takes it away.
void toggle(QTextEdit *editor, const FormatKey &key)
{
    // Only the one attribute is set in this otherwise empty format, so merging leaves font, colour
    // and the other attributes alone.
    QTextCharFormat format;
    key.set(format, !wholeSelectionHas(editor->textCursor(), key));
    editor->mergeCurrentCharFormat(format);
}

} // namespace

void addFormatShortcuts(QTextEdit *editor)
{
    for (const FormatKey &key : kFormatKeys) {
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | key.key), editor);
        // The key acts only while the editor or a child of it has the focus.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, editor, [editor, &key] { toggle(editor, key); });
    }
}

} // namespace telkaro
