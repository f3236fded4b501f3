// Environment switches. Each switch is read once, at its first use, by the
// caller's own cache; these helpers only interpret the text. Junk values
// fall back to the caller's default.
#pragma once
#include <cstdint>

// A feature on by default: off only when the value begins with '0'.
bool host_env_on_unless_zero(const char* name);
// A feature off by default: on only when the value begins with '1'.
bool host_env_on_if_one(const char* name);
// A feature off by default: on for any non-empty value not beginning with '0'.
bool host_env_on_if_set(const char* name);
// A decimal integer; `fallback` when unset, empty or not a number.
long long host_env_int(const char* name, long long fallback);
// A number in C notation (0x.., 0.., decimal); `fallback` when unset or junk.
bool host_env_uint_c(const char* name, unsigned long long* out);
// The raw text, or nullptr when unset.
const char* host_env_text(const char* name);
