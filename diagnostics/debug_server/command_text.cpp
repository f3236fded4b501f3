#include "diagnostics/debug_server/command_text.h"

#include <cstdarg>
#include <cstdio>

#include "diagnostics/debug_server/debug_server.h"

void CommandText::put(const char* fmt, ...) {
    if (len + 1 >= size) return;
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(buf + len, size - len, fmt, ap);
    va_end(ap);
    if (n > 0) len += static_cast<std::size_t>(n) < size - len ? static_cast<std::size_t>(n) : size - len - 1;
}

int cmd_int_field(const char* line, const char* key, int def) {
    int v = def;
    json_get_int(line, key, &v);
    return v;
}

int cmd_clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
