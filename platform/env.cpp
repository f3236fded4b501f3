#include "platform/env.h"

#include <cerrno>
#include <cstdlib>

const char* host_env_text(const char* name) { return std::getenv(name); }

bool host_env_on_unless_zero(const char* name) {
    const char* v = std::getenv(name);
    return !(v && v[0] == '0');
}

bool host_env_on_if_one(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '1';
}

bool host_env_on_if_set(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] != '\0' && v[0] != '0';
}

long long host_env_int(const char* name, long long fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(v, &end, 10);
    if (end == v || errno == ERANGE) return fallback;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    if (*end != '\0') return fallback;
    return n;
}

bool host_env_uint_c(const char* name, unsigned long long* out) {
    const char* v = std::getenv(name);
    if (!v || !*v) return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long n = std::strtoull(v, &end, 0);
    if (end == v || errno == ERANGE || *end != '\0') return false;
    if (out) *out = n;
    return true;
}
