#include "support/BoxRecorder.h"

namespace telkaro::testing {

BoxRecorder::BoxRecorder()
{
    boxes::setHandler([this](const boxes::Request &request) {
        m_asked.append(request);
        if (m_look)
            m_look(request);
        if (request.buttons == boxes::Buttons::Ok)
            return true;
        return !m_answers.isEmpty() && m_answers.takeFirst();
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
