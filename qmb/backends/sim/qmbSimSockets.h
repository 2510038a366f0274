// Loopback TCP as the simulated phones use it: every link between the library and a simulated phone
// crosses a real socket.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>

#include "core/qmbFd.h"

namespace qmb {

// A dotted IPv4 address and a port.
sockaddr_in qmbSimInetAddress(const std::string& host, std::uint16_t port);
// Listens on 127.0.0.1 at a port the system picks and tells where; raises std::system_error when it
// cannot.
TqmbFd qmbSimListenOnLoopback(sockaddr_in& bound);
// A blocking socket connected to address, or an invalid one.
TqmbFd qmbSimConnectTcp(const sockaddr_in& address);
// Non-blocking, and without the small-packet delay that would hold up every OBEX answer.
void qmbSimPrepareLinkSocket(int fd);

}  // namespace qmb
