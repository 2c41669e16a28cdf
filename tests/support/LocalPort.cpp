/*
 * Probes TCP ports on the loopback address with short-lived sockets, each closed before its
 * function returns.
 */
#include "support/LocalPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace telkaro::testing {
namespace {

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

quint16 freeLocalPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    // Port 0 lets the system choose; getsockname() then writes the chosen port over the 0 in
    // address. The probe never listens, so closing it gives the port back for the server.
    const bool bound = probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length) == 0;
    if (probe >= 0)
        ::close(probe);
    return bound ? ntohs(address.sin_port) : 0;
}

bool answersLocally(quint16 port)
{
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    // An accepted connection is proof enough; nothing is sent over it.
    const bool connected
        = client >= 0 && ::connect(client, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (client >= 0)
        ::close(client);
    return connected;
}

} // namespace telkaro::testing
