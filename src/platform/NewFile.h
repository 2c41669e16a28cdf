#pragma once

#include "platform/HostCalls.h"

#include <QByteArray>

namespace telkaro::files {

// A file being made to take the place of `target`, in the target's folder so
// that the last rename is atomic. Where the file system allows, it has no name
// while it is written, so a process killed meanwhile leaves nothing behind;
// elsewhere it has its temporary name from the start, and the next NewFile
// beside the same target removes it once no process holds it. Either way it
// is made exclusively, never through a link or into a file that was there,
// is private (0600) until it is put in place, and is locked for writing from
// the start, which tells a live one from a leftover.
class NewFile
{
public:
    // `temporaryName`: the name it takes just before the last rename, in the
    // target's folder; a leftover of that name is removed first, unless a
    // live process holds it (the creation then fails with EBUSY). Empty: a
    // unique name made from the target's.
    explicit NewFile(const QByteArray &target, const QByteArray &temporaryName = {});
    // Removes the temporary name again unless the file was put in place.
    ~NewFile();
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    int openError() const { return m_openError; } // 0 or the errno
    int fd() const { return m_fd.get(); }

    // Gives the file the target's permissions (those of any new file when the
    // target is not a regular file yet).
    void takeTargetMode();
    // Gives the file its temporary name; returns 0 or the errno.
    int name();
    const QByteArray &path() const { return m_path; }
    // The file has taken the target's name: nothing is left to remove.
    void placed() { m_named = false; }

private:
    void createNamed();

    QByteArray m_target;
    QByteArray m_path; // the temporary name
    bool m_unique;
    host::Descriptor m_fd;
    int m_openError = 0;
    bool m_named = false;
};

// The folder that holds `path`: "." for a bare name.
QByteArray folderOf(const QByteArray &path);

} // namespace telkaro::files
