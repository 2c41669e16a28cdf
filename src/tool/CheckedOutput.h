#pragma once

#include <QIODevice>
#include <functional>

namespace telkaro::tool {

// Output that keeps its first failed write: that write and every later one
// are refused, and failure() tells the I/O code, so a command whose output
// did not all arrive ends with the reason instead of exit code 0. Writes go
// straight to the writer, unbuffered.
class CheckedOutput : public QIODevice
{
public:
    // Writes all the bytes or fails; returns 0 or the I/O code.
    using Writer = std::function<int(const char *data, qint64 size)>;

    explicit CheckedOutput(Writer writer);
    static Writer toDescriptor(int fd);

    int failure() const { return m_failure; } // 0 or the I/O code

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    Writer m_writer;
    int m_failure = 0;
};

} // namespace telkaro::tool
