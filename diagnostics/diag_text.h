// Text helpers of the reports, dumps and debug answers: bounded appends into
// static buffers, the one JSON string escaper, guest RAM peeks and the
// temporary-name-then-rename file writer. None of them allocates.
#pragma once
#include <cstddef>
#include "runtime/core/cpu_state.h"

// A bounded text buffer: appends that do not fit are dropped whole.
struct DiagText {
    char* buf;
    std::size_t cap;
    std::size_t len;
};
// printf into t; returns the formatted length (negative on error); the text
// advances only when the piece fits (a NUL always follows).
int diag_appendf(DiagText* t, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Appends text escaped for a JSON string: backslash and quote get a
// backslash; control characters are dropped (drop_ctl) or become blanks.
// At most max_out output characters.
void diag_append_escaped(DiagText* t, const char* text, std::size_t max_out, bool drop_ctl);
// Escapes into a plain buffer (always NUL-terminated); returns the length.
std::size_t diag_escape(char* out, std::size_t size, const char* text, std::size_t max_out, bool drop_ctl);

// A guest RAM or scratchpad peek: copies up to len bytes (cut at the end of
// the area, 0 outside RAM and scratchpad) and returns the count.
int diag_peek_guest(u32 addr, u32 len, u8* out);
// Appends {"addr":"0x%08X","len":%d,"hex":"..."} (hex while there is room).
void diag_append_peek_object(DiagText* t, u32 addr, u32 len);
// The J/JAL target found at ra - 8, or 0 when there is none.
u32 diag_jal_target(u32 ra);

// Writes len bytes to name + ".tmp" (O_NOFOLLOW) and renames it over name.
// Returns 1 on success; a failure removes the temporary file.
int diag_write_file_atomic(const char* name, const char* data, std::size_t len, bool sync);

// The UTC time as "%Y-%m-%dT%H:%M:%SZ" (empty if it cannot be converted).
void diag_utc_timestamp(char* out, std::size_t size);
