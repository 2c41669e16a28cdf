/*
 * Hands written bytes on to a function that returns 0 or an error code; toDescriptor() makes one
 * for a file descriptor, which turns errno values into I/O codes.
 */
#include "tool/CheckedOutput.h"

#include "platform/HostCalls.h"
#include "platform/IoStatus.h"

namespace telkaro::tool {

CheckedOutput::CheckedOutput(Writer writer)
    : m_writer(std::move(writer))
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

CheckedOutput::Writer CheckedOutput::toDescriptor(int fd)
{
    return [fd](const char *data, qint64 size) {
        const int error = host::writeAll(fd, data, size);
        return error ? io::codeForErrno(error) : 0;
    };
}

qint64 CheckedOutput::writeData(const char *data, qint64 size)
{
    // After a failure the writer is not called again.
    if (m_failure == 0)
        m_failure = m_writer(data, size);
    return m_failure ? -1 : size;
}

} // namespace telkaro::tool
