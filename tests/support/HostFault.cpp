#include "support/HostFault.h"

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

} // namespace telkaro::testing
