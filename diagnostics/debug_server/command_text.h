// What the command groups share: a response composed in one buffer (appends
// stop at its end, the text stays terminated) and the number fields read
// with a default and clamped.
#pragma once
#include <cstddef>

#include "runtime/core/types.h"

struct CommandText {
    char* buf;
    std::size_t size, len = 0;
    void put(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
};

// The field's number (json_get_int rule), else def.
int cmd_int_field(const char* line, const char* key, int def);
int cmd_clamp(int v, int lo, int hi);
