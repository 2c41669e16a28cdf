#pragma once

#include <QtGlobal>

namespace telkaro::testing {

// A port on 127.0.0.1 that nothing listens on: the one the system picks for
// port 0, for a server a test starts. 0 when none could be had.
quint16 freeLocalPort();
// True when a server listens on 127.0.0.1 at `port`.
bool answersLocally(quint16 port);

} // namespace telkaro::testing
