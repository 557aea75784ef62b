#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>

// Whether a socket may bind `port` on 127.0.0.1 (0: any port) at the moment of the call; the
// port bound is left in `bound`.
inline bool BindsTo(int port, sockaddr_in* bound = nullptr) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool free = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    socklen_t length = sizeof address;
    if (bound) getsockname(fd, reinterpret_cast<sockaddr*>(bound), &length);
    close(fd);
    return free;
}

// A port on 127.0.0.1 where nothing listens at the moment of the call.
inline int UnusedLocalPort() {
    sockaddr_in address{};
    BindsTo(0, &address);
    return ntohs(address.sin_port);
}

// The first of `count` ports in a row where nothing listens, below the ports the system
// hands out to outgoing connections: a server stopped and started again must find its ports
// free, and among the thousands of connections a test makes, one could otherwise be given a
// stopped server's port on its way out.
inline int UnusedPortsBelowOutgoing(int count) {
    int ephemeral = 32768;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> ephemeral;
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> firsts(std::max(1024, ephemeral - 12000),
                                              ephemeral - count - 1);
    for (;;) {
        const int first = firsts(random);
        bool free = true;
        for (int port = first; free && port < first + count; ++port) free = BindsTo(port);
        if (free) return first;
    }
}
