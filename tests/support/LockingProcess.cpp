/*
 * Forks a child that opens the file, reports 'y' or 'n' over one pipe and then blocks on a second
 * one until the parent closes its end.
 */
#include "support/LockingProcess.h"

#include "core/DirectoryFile.h"
#include "platform/IoStatus.h"

#include <sys/wait.h>
#include <unistd.h>

namespace telkaro::testing {

LockingProcess::LockingProcess(const QString &file)
{
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0)
        return;
    if (::pipe(release) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        // Only the file work of the other copy: nothing of this process's windows.
        ::close(ready[0]);
        ::close(release[1]);
        DirectoryFile held(file);
        held.openExisting();
        const char answer = held.isOpen() ? 'y' : 'n';
        io::take();
        // The read below ends only when no write end is left open, which is why the child closed
        // its own copy of release[1].
        if (::write(ready[1], &answer, 1) == 1) {
            char any;
            while (::read(release[0], &any, 1) > 0) {}
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    m_release = release[1];
    char answer = 'n';
    // A child that dies early gives end of file here, and so false.
    m_holding = m_pid > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
}

LockingProcess::~LockingProcess() { letGo(); }

void LockingProcess::letGo()
{
    if (m_release >= 0)
        ::close(m_release);
    m_release = -1;
    // Waiting comes after the close, or the child would never end.
    if (m_pid > 0)
        ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

} // namespace telkaro::testing
