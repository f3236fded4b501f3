// TCP on the loopback interface only: a listener bound to 127.0.0.1 and the
// per-connection receive and send the debug server needs.
#pragma once
#include <cstddef>
#include <cstdint>

// Opens a listening socket on 127.0.0.1:port (0 picks a free port) with
// close-on-exec and SO_REUSEADDR. Returns the descriptor, or -1 with the
// errno in *err and the failing step ("socket" or "bind"/"listen") in *step.
int loopback_listen(int port, int backlog, int* err, const char** step);
// The port a socket is bound to, or -1.
int loopback_local_port(int fd);
// Waits up to timeout_ms for a connection; returns its descriptor, -1 on
// time-out or error. The accepted socket gets a receive time-out of
// recv_timeout_ms.
int loopback_accept(int listen_fd, int timeout_ms, int recv_timeout_ms);
// One receive; the result of recv (0 on close, -1 on error or time-out).
long loopback_recv(int fd, char* buf, std::size_t len);
// Sends all bytes (never raising SIGPIPE), each send waiting at most
// send_timeout_ms, the whole at most total_ms. Returns 1 when all went out.
int loopback_send_all(int fd, const char* data, std::size_t len, int send_timeout_ms, int total_ms,
                      void (*after_chunk)());
void loopback_close(int fd);
