#pragma once

class QTextEdit;

namespace telkaro {

// The usual rich-text keys of a word processor on an editable text box:
// Ctrl+B, Ctrl+I and Ctrl+U turn bold, italic and underline on or off for the
// selection, or for what is typed next. Undo, redo and copying and pasting
// with formatting are the text box's own.
void addFormatShortcuts(QTextEdit *editor);

} // namespace telkaro
