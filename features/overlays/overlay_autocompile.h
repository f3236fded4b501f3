// The overlay compile command run in the background, and the code provider
// record through which auto-capture requests runs and the VBlank polls.
#pragma once
#include <cstddef>

#include "runtime/core/cpu_state.h"

struct OverlayCodeProvider {
    const char* name;
    int (*configured)();
    int (*request)();
    int (*busy)();
    void (*poll)();
};
const OverlayCodeProvider* code_provider_active();

int autocompile_configured();
int autocompile_busy();
// 1 when a compile run was started.
int autocompile_request();
// Once per VBlank on the emulation thread: commits at most one published
// library and collects a finished run.
void autocompile_poll_main();
const char* autocompile_degraded_reason();
void autocompile_set_degraded(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void autocompile_note_failure();
int autocompile_status_json(char* buf, int size);
int json_escape_into(char* out, std::size_t size, const char* bytes, std::size_t len);
// "PSX_SHARD_RESULT ok=N failed=N skipped=N" with optional key=digits items.
int autocompile_parse_result_line(const char* line, u32* ok, u32* failed, u32* skipped);
void autocompile_get_counts(u32* runs, u32* fails, u32* consecutive, i32* last_exit);
// The time a run may take before it is killed with its process group (0:
// the 15 minutes of the program; tests shorten it).
void autocompile_set_run_limit_ms(u64 ms);
// Lets the next request start at once (tests).
void autocompile_reset_backoff();
