#pragma once

#include <functional>

class QWidget;

namespace telkaro::commands {

// Runs one command of a window. A failed reported operation ends the command
// with the error box; a failed tested group shows the error box too and then
// ends the program once control is back in the event loop, without closing
// the main window. Returns false when the command stopped on a failure.
bool run(QWidget *parent, const std::function<void()> &command);

// True once a failed tested group has asked the program to end.
bool endRequested();
void resetEndRequest(); // for tests that go on after such a failure

} // namespace telkaro::commands
