#include "platform/loopback_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
constexpr std::size_t k_send_chunk = 1u << 20;

void set_timeout(int fd, int opt, int ms) {
    timeval tv{};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    setsockopt(fd, SOL_SOCKET, opt, &tv, sizeof tv);
}
}  // namespace

int loopback_listen(int port, int backlog, int* err, const char** step) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (err) *err = errno;
        if (step) *step = "socket";
        return -1;
    }
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (err) *err = errno;
        if (step) *step = "bind";
        close(fd);
        return -1;
    }
    if (listen(fd, backlog) != 0) {
        if (err) *err = errno;
        if (step) *step = "listen";
        close(fd);
        return -1;
    }
    return fd;
}

int loopback_local_port(int fd) {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) return -1;
    return ntohs(a.sin_port);
}

int loopback_accept(int listen_fd, int timeout_ms, int recv_timeout_ms) {
    pollfd p{listen_fd, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return -1;
    const int c = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return -1;
    set_timeout(c, SO_RCVTIMEO, recv_timeout_ms);
    return c;
}

long loopback_recv(int fd, char* buf, std::size_t len) {
    for (;;) {
        const ssize_t n = recv(fd, buf, len, 0);
        if (n < 0 && errno == EINTR) continue;
        return static_cast<long>(n);
    }
}

int loopback_send_all(int fd, const char* data, std::size_t len, int send_timeout_ms, int total_ms,
                      void (*after_chunk)()) {
    set_timeout(fd, SO_SNDTIMEO, send_timeout_ms);
    const auto start = std::chrono::steady_clock::now();
    std::size_t sent = 0;
    while (sent < len) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        if (ms > total_ms) return 0;
        const std::size_t chunk = len - sent < k_send_chunk ? len - sent : k_send_chunk;
        const ssize_t n = send(fd, data + sent, chunk, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        sent += static_cast<std::size_t>(n);
        if (after_chunk) after_chunk();
    }
    return 1;
}

void loopback_close(int fd) {
    if (fd >= 0) close(fd);
}
