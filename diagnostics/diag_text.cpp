#include "diagnostics/diag_text.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "runtime/core/memory.h"

int diag_appendf(DiagText* t, const char* fmt, ...) {
    if (!t || !t->buf || t->len >= t->cap) return -1;
    va_list ap;
    va_start(ap, fmt);
    const std::size_t room = t->cap - t->len;
    const int n = std::vsnprintf(t->buf + t->len, room, fmt, ap);
    va_end(ap);
    if (n < 0) {
        t->buf[t->len] = '\0';
        return n;
    }
    if (static_cast<std::size_t>(n) < room) t->len += static_cast<std::size_t>(n);
    else t->buf[t->len] = '\0';
    return n;
}

std::size_t diag_escape(char* out, std::size_t size, const char* text, std::size_t max_out, bool drop_ctl) {
    if (!out || size == 0) return 0;
    std::size_t o = 0;
    const std::size_t limit = max_out < size - 1 ? max_out : size - 1;
    for (const char* p = text ? text : ""; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20) {
            if (drop_ctl) continue;
            if (o + 1 > limit) break;
            out[o++] = ' ';
            continue;
        }
        if (c == '\\' || c == '"') {
            if (o + 2 > limit) break;
            out[o++] = '\\';
        } else if (o + 1 > limit) {
            break;
        }
        out[o++] = static_cast<char>(c);
    }
    out[o] = '\0';
    return o;
}

void diag_append_escaped(DiagText* t, const char* text, std::size_t max_out, bool drop_ctl) {
    if (!t || t->len >= t->cap) return;
    const std::size_t room = t->cap - t->len;
    t->len += diag_escape(t->buf + t->len, room, text, max_out, drop_ctl);
}

int diag_peek_guest(u32 addr, u32 len, u8* out) {
    const u32 phys = addr & 0x1FFFFFFFu;
    if ((phys & 0x1FFFFC00u) == PSX_SCRATCH_PHYS) {
        const u8* sp = memory_get_scratchpad_ptr();
        if (!sp) return 0;
        const u32 off = phys - PSX_SCRATCH_PHYS;
        const u32 n = len < PSX_SCRATCH_SIZE - off ? len : PSX_SCRATCH_SIZE - off;
        std::memcpy(out, sp + off, n);
        return static_cast<int>(n);
    }
    if (phys < 0x00800000u && g_psx_ram && g_psx_ram_size) {
        const u32 off = phys & (g_psx_ram_size - 1u);
        if (off >= g_psx_ram_size) return 0;
        const u32 n = len < g_psx_ram_size - off ? len : g_psx_ram_size - off;
        std::memcpy(out, g_psx_ram + off, n);
        return static_cast<int>(n);
    }
    return 0;
}

void diag_append_peek_object(DiagText* t, u32 addr, u32 len) {
    u8 bytes[64];
    const int n = diag_peek_guest(addr, len > 64 ? 64 : len, bytes);
    diag_appendf(t, "{\"addr\":\"0x%08X\",\"len\":%d,\"hex\":\"", addr, n);
    static const char k_hex[] = "0123456789abcdef";
    for (int i = 0; i < n && t->len + 3 < t->cap; ++i) {
        t->buf[t->len++] = k_hex[bytes[i] >> 4];
        t->buf[t->len++] = k_hex[bytes[i] & 15];
    }
    if (t->len < t->cap) t->buf[t->len] = '\0';
    diag_appendf(t, "\"}");
}

u32 diag_jal_target(u32 ra) {
    if (ra < 8) return 0;
    const u32 r = ra & ~3u;
    u8 w[4];
    if (diag_peek_guest(r - 8, 4, w) != 4) return 0;
    const u32 insn = static_cast<u32>(w[0]) | (static_cast<u32>(w[1]) << 8) | (static_cast<u32>(w[2]) << 16) |
                     (static_cast<u32>(w[3]) << 24);
    const u32 op = insn >> 26;
    if (op != 2 && op != 3) return 0;
    return ((r - 8) & 0xF0000000u) | ((insn & 0x03FFFFFFu) << 2);
}

int diag_write_file_atomic(const char* name, const char* data, std::size_t len, bool sync) {
    char tmp[512];
    const int n = std::snprintf(tmp, sizeof tmp, "%s.tmp.%ld", name, static_cast<long>(getpid()));
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof tmp) return 0;
    const int fd = open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    std::size_t done = 0;
    bool ok = true;
    while (done < len) {
        const ssize_t w = write(fd, data + done, len - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(w);
    }
    if (ok && sync && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (ok && rename(tmp, name) != 0) ok = false;
    if (!ok) unlink(tmp);
    return ok ? 1 : 0;
}

void diag_utc_timestamp(char* out, std::size_t size) {
    if (!out || size == 0) return;
    out[0] = '\0';
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (!gmtime_r(&now, &tm)) return;
    if (std::strftime(out, size, "%Y-%m-%dT%H:%M:%SZ", &tm) == 0) out[0] = '\0';
}
