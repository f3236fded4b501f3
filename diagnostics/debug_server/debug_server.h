// The loopback JSON debug server: start and shutdown, the hand-over of one
// request at a time from the I/O thread to the emulation thread, the
// response operations and request readers that command handlers use, and
// the command table that command groups fill.
#pragma once
#include <cstddef>
#include "runtime/core/cpu_state.h"

constexpr int PSX_DEBUG_DEFAULT_PORT = 4370;

// Starts the server once on 127.0.0.1 (port > 0 replaces the default).
void debug_server_init(int port);
// Runs at most one pending request on the calling (emulation) thread.
void debug_server_poll();
void debug_server_shutdown();
void debug_server_get_status(int* listening, int* port, int* error_code);
int debug_server_is_connected();
u64 debug_server_get_tcp_stall_ms();
u32 debug_server_get_tcp_drops();
// Records the CPU the commands read; returns the profiler's sample period (0: none).
int debug_server_set_cpu(CPUState* cpu);
CPUState* debug_server_cpu();
// The fatal halt clears the command flag before it serves, so a halt raised
// inside a handler does not leave the server unable to run requests.
void debug_server_abandon_command();

// Inside a handler: hands the response composed so far to the I/O thread
// and waits (at most a few seconds) until it has been sent, for a handler
// that ends the process.
void debug_server_flush_response();

// Runs one request line as the emulation thread would (no sockets) and
// returns everything the handler appended (valid until the next call).
const char* debug_execute_for_test(const char* line);

// Response operations: only inside a handler; each appends one line + "\n".
void debug_server_send_line(const char* text);
void debug_server_send_fmt(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void send_ok(int id);
// {"id":N,"ok":false,"error":"<escaped text>"}
void debug_send_error(int id, const char* text);

// Request readers (no JSON parsing: the first quoted key anywhere counts).
const char* json_get_str(const char* line, const char* key, char* buf, std::size_t size);
// 1 and *out when the value after the key starts with '-' or a digit.
int json_get_int(const char* line, const char* key, int* out);
int json_get_i64(const char* line, const char* key, long long* out);
// Address rule: json_get_str into 32 characters, "0x" skipped, base 16.
int json_get_hex(const char* line, const char* key, u32* out);
// "lo,hi; lo,hi" ranges (29-bit physical); count, -1 on a syntax error, -2 above max.
int psx_debug_parse_trace_ranges(const char* text, u32* ranges, int max);

// Client-named output files resolve inside "debug_out/" of the working
// folder: a relative path without "..", no symbolic links on the way.
// Returns an open descriptor or -1 with a fixed error text.
int debug_out_open(const char* client_path, const char** error);

// The command table: 356 rows in a fixed order. Groups register handlers
// by row name; a row without one answers "not built".
using DebugHandler = void (*)(int id, const char* line);
struct DebugCommand {
    const char* name;
    DebugHandler handler;
};
constexpr int PSX_DEBUG_COMMAND_ROWS = 356;
// Sets the handler of the row named name (and of its alias rows); returns 0
// when no row has that name.
int debug_command_register(const char* name, DebugHandler handler);
const DebugCommand* debug_command_table();
const DebugCommand* debug_command_find(const char* name);
