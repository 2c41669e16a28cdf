/*
 * Installs a handler for the program's message boxes on construction and an empty one on
 * destruction. In between, each request is recorded and then answered from the queues that
 * answer() and pick() fill.
 */
#include "support/BoxRecorder.h"

namespace telkaro::testing {

BoxRecorder::BoxRecorder()
{
    boxes::setHandler([this](const boxes::Request &request) -> boxes::Answer {
        // Recorded before m_look runs, so the look callback already finds the current box last in
        // asked().
        m_asked.append(request);
        if (m_look)
            m_look(request);
        switch (request.buttons) {
        case boxes::Buttons::Ok:
            return true;
        case boxes::Buttons::YesNo:
            // takeFirst() needs a filled list, hence the emptiness test before it.
            return !m_answers.isEmpty() && m_answers.takeFirst();
        case boxes::Buttons::Choice:
            return boxes::Answer::picked(m_picks.isEmpty() ? -1 : m_picks.takeFirst());
        }
        return false;
    });
}

BoxRecorder::~BoxRecorder() { boxes::setHandler({}); }

QStringList BoxRecorder::texts() const
{
    QStringList result;
    for (const boxes::Request &request : m_asked)
        result.append(request.text);
    return result;
}

QStringList BoxRecorder::errors() const
{
    QStringList result;
    for (const boxes::Request &request : m_asked) {
        if (request.kind == boxes::Kind::Error)
            result.append(request.text);
    }
    return result;
}

} // namespace telkaro::testing
