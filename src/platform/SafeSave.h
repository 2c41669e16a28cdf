#pragma once

#include "platform/NewFile.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Whole-file writes that never leave half a file: the new content goes to a
// temporary file beside the target, reaches the disk, and then takes the
// target's name in one rename. Until that rename the old file is untouched.
namespace telkaro::files {

// A file written in pieces that takes the target's name only at commit(). A
// replacement not committed leaves nothing behind, and the target stays as it
// was. A target that is a link is replaced by the new file, the link's own
// target untouched; one that is neither a file nor a link (a folder, a FIFO,
// a device) is refused.
class ReplacingFile
{
public:
    explicit ReplacingFile(const QString &target);
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Each returns 0 on success, otherwise the I/O code of the failure.
    int openCode() const { return m_openCode; }
    int write(const char *data, qint64 size);
    // Flushes the new content to disk, gives it the target's permissions and
    // renames it over the target.
    int commit();

private:
    QByteArray m_target;
    std::optional<NewFile> m_file;
    int m_openCode = 0;
};

// Each returns 0 on success, otherwise the I/O code of the failure.
int saveAtomically(const QString &target, const QByteArray &content);
int copyAtomically(const QString &source, const QString &target);

// Reads a whole file, or no more than its first `limit` bytes when `limit`
// is not negative; returns 0 or the I/O code.
int readAll(const QString &path, QByteArray &content, qint64 limit = -1);
// The same for a path taken as it is written, with no search for another
// letter case: for names just listed from their folder.
int readAllAsWritten(const QByteArray &path, QByteArray &content, qint64 limit = -1);

} // namespace telkaro::files
