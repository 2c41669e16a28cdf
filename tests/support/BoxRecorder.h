#pragma once

#include "platform/widgets/MessageBoxes.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace telkaro::testing {

// Answers every message box while it lives and remembers what was asked.
// Yes/No boxes take the queued answers in turn; with none queued they are
// answered No and the test can see the unexpected question in asked().
// Choice lists likewise take the queued lines, and are cancelled without one.
class BoxRecorder
{
public:
    BoxRecorder();
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder &) = delete;
    BoxRecorder &operator=(const BoxRecorder &) = delete;

    void answer(bool yes) { m_answers.append(yes); }
    void pick(int line) { m_picks.append(line); }
    // Runs while a box is "up", before it is answered: lets a test look at the windows then.
    void onShow(std::function<void(const boxes::Request &)> look) { m_look = std::move(look); }

    const QList<boxes::Request> &asked() const { return m_asked; }
    QStringList texts() const;
    QStringList errors() const; // texts of the error boxes
    void clear() { m_asked.clear(); }

private:
    QList<bool> m_answers;
    QList<int> m_picks;
    QList<boxes::Request> m_asked;
    std::function<void(const boxes::Request &)> m_look;
};

} // namespace telkaro::testing
