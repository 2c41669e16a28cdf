/*
 * Arms the faults that a HostFault describes, and runs work in a forked child that kills itself at
 * a chosen host call.
 */
#include "support/HostFault.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace telkaro::testing {

void HostFault::arm() const
{
    if (call != HostCall::Count)
        faults::injectHost(call, error, skip);
    if (writesStopAfter >= 0)
        faults::stopWritesAfter(writesStopAfter);
}

HostFault failing(HostCall call, int error, int skip) { return {call, error, skip, -1}; }

HostFault writesStoppingAfter(qint64 bytes) { return {HostCall::Count, 0, 0, bytes}; }

bool killedJustBefore(HostCall call, int skip, const std::function<void()> &work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        faults::runBefore(
            call, [] { ::kill(::getpid(), SIGKILL); }, skip);
        // No exception may leave this block, or the child would go on as a second copy of the test
        // run. _exit() likewise skips the exit handlers inherited from the parent.
        try {
            work();
        } catch (...) {}
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace telkaro::testing
