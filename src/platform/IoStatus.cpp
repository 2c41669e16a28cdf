/*
 * Translates host errnos into the program's I/O codes and those codes into the user's words, and
 * turns the pending code into an exception. The throwing helpers clear the pending code as they
 * take it, so from then on only the exception carries it.
 */
#include "platform/IoStatus.h"

#include <cerrno>
#include <string>

namespace telkaro::io {

QString errorText(int code)
{
    switch (code) {
    case code::FileNotFound:
        return QStringLiteral("File not found");
    case code::InvalidFilename:
        return QStringLiteral("Invalid filename");
    case code::TooManyOpenFiles:
        return QStringLiteral("Too many open files");
    case code::AccessDenied:
    case code::HeldElsewhere:
        return QStringLiteral("File access denied");
    case code::ReadBeyondEnd:
        return QStringLiteral("Read beyond end of file");
    case code::DiskFull:
        return QStringLiteral("Disk full");
    case code::InvalidNumericInput:
        return QStringLiteral("Invalid numeric input");
    case code::ChangedElsewhere:
        return QStringLiteral("The file was changed by another program. Please search again");
    // Codes without words of their own show their number: NotOpen gives "I/O error 103".
    default:
        return QStringLiteral("I/O error %1").arg(code);
    }
}

int codeForErrno(int error)
{
    switch (error) {
    case ENOENT:
        return code::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
    case EILSEQ:
        return code::InvalidFilename;
    case EMFILE:
    case ENFILE:
        return code::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
    case EEXIST:
    case EISDIR:
        return code::AccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return code::DiskFull;
    // EIO, 5 on Linux, becomes 1005 and so is not mistaken for AccessDenied, which is also 5.
    default:
        // Kept clear of the codes above so that no host error borrows their text.
        return 1000 + error;
    }
}

IoError::IoError(int code)
    : std::runtime_error(errorText(code).toStdString())
    , m_code(code)
{}

// Expects an error to be pending, as report() checks; otherwise the exception would carry code 0.
void detail::throwReported() { throw IoError(take()); }

void detail::throwGroupFailed() { throw GroupFailed(take()); }

} // namespace telkaro::io
