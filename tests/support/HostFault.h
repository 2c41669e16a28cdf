#pragma once

#include "platform/Faults.h"

#include <QMetaType>
#include <functional>

namespace telkaro::testing {

// One failure inside an operation, as a _data() row states it: a host call
// that fails with an errno, or writes that stop after a number of bytes.
struct HostFault
{
    HostCall call = HostCall::Count; // Count: no call fails
    int error = 0;
    int skip = 0;
    qint64 writesStopAfter = -1; // -1: writes do not stop

    void arm() const;
};

HostFault failing(HostCall call, int error, int skip = 0);
HostFault writesStoppingAfter(qint64 bytes);

// Runs `work` in a child process that is killed with SIGKILL just before its
// host call `call` (after `skip` of them), as a power cut or a kill would stop
// it; true when it died so.
bool killedJustBefore(HostCall call, int skip, const std::function<void()> &work);

} // namespace telkaro::testing

Q_DECLARE_METATYPE(telkaro::testing::HostFault)
