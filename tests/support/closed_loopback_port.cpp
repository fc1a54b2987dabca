/*
 * Binds a loopback socket without listening and holds it until destruction.
 */
#include "support/closed_loopback_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

ClosedLoopbackPort::ClosedLoopbackPort() : _descriptor(::socket(AF_INET, SOCK_STREAM, 0)) {
    // sin_port stays 0, so the kernel picks a free port and getsockname reads it back. On failure
    // _port keeps its 0.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (_descriptor < 0 ||
        ::bind(_descriptor, reinterpret_cast<const sockaddr *>(&address), length) != 0 ||
        ::getsockname(_descriptor, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return;
    _port = ntohs(address.sin_port);
}

ClosedLoopbackPort::~ClosedLoopbackPort() {
    if (_descriptor >= 0)
        ::close(_descriptor);
}
