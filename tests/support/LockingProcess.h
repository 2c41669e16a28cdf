#pragma once

#include <QString>
#include <sys/types.h>

namespace telkaro::testing {

// Another copy of the program or of the tool, in a process of its own, that
// holds a directory file open (and so locked) as a rewrite of it does, until
// it is let go of.
class LockingProcess
{
public:
    // Returns once the other process holds the file (holding() tells whether it could).
    explicit LockingProcess(const QString &file);
    // Lets go of the file, if that was not done yet.
    ~LockingProcess();
    LockingProcess(const LockingProcess &) = delete;
    LockingProcess &operator=(const LockingProcess &) = delete;

    bool holding() const { return m_holding; }
    // Ends the other process and waits until it is gone, its lock with it.
    void letGo();

private:
    pid_t m_pid = -1;
    int m_release = -1; // closing it tells the other process to end
    bool m_holding = false;
};

} // namespace telkaro::testing
