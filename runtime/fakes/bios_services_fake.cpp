// Stand-ins for the CD-ROM device's sector read, the formatted print, the C
// library byte routines and CD-ROM driver calls of the boot (see bios_services_fake.h).
// No object with a destructor lives in these functions: compiled code calls
// them.
#include "runtime/fakes/bios_services_fake.h"

#include <cstdio>
#include <cstring>

#include "runtime/cdrom/cdrom_state.h"
#include "runtime/cdrom/disc_access.h"
#include "runtime/cdrom/iso_reader.h"
#include "runtime/core/memory.h"

namespace {
constexpr u32 k_text_max = 1024;

u32 reg(CPUState* cpu, u32 r) { return cpu->gpr[r]; }
void set_v0(CPUState* cpu, u32 v) { cpu->gpr[PSX_REG_V0] = v; }

// Reads a guest string of at most max-1 bytes into out (always terminated).
void guest_string(CPUState* cpu, u32 addr, char* out, u32 max) {
    u32 i = 0;
    for (; i + 1 < max; ++i) {
        const u8 c = static_cast<u8>(cpu->read_byte(addr + i));
        if (c == 0) break;
        out[i] = static_cast<char>(c);
    }
    out[i] = 0;
}

void tty_text(const char* s) {
    for (; *s; ++s) psx_guest_tty_putchar(static_cast<u8>(*s));
}
}  // namespace

u32 bios_fake_cd_sectors(CPUState* cpu) {
    const u32 count = reg(cpu, PSX_REG_A0), lba = reg(cpu, PSX_REG_A1), buf = reg(cpu, PSX_REG_A2);
    u8 sector[PS1::k_sector_user];
    for (u32 i = 0; i < count; ++i) {
        if (!g_cd_iso || !iso_read_sector(g_cd_iso, lba + i, sector, sizeof sector)) {
            set_v0(cpu, 0xFFFFFFFFu);
            return i;
        }
        for (u32 k = 0; k < PS1::k_sector_user; ++k) cpu->write_byte(buf + i * PS1::k_sector_user + k, sector[k]);
    }
    set_v0(cpu, count);
    return count;
}


namespace {
// Formats the guest text at fmt_addr with the values next() hands out; the
// text goes to the guest console. Returns the characters written.
template <typename Next>
u32 format_to_tty(CPUState* cpu, u32 fmt_addr, Next next) {
    char fmt[k_text_max];
    guest_string(cpu, fmt_addr, fmt, sizeof fmt);
    u32 count = 0;
    for (const char* p = fmt; *p; ++p) {
        if (*p != '%') {
            psx_guest_tty_putchar(static_cast<u8>(*p));
            ++count;
            continue;
        }
        char conv[16];
        u32 k = 0;
        conv[k++] = '%';
        ++p;
        while ((*p == '-' || *p == '0') && k < 4) conv[k++] = *p++;
        while (*p >= '0' && *p <= '9' && k < 8) conv[k++] = *p++;
        while (*p == 'l' || *p == 'h') ++p;
        if (!*p) break;
        char out[k_text_max];
        out[0] = 0;
        switch (*p) {
            case 'd': case 'i':
                conv[k++] = 'd'; conv[k] = 0;
                std::snprintf(out, sizeof out, conv, static_cast<int>(next()));
                break;
            case 'u': case 'x': case 'X': case 'c':
                conv[k++] = *p; conv[k] = 0;
                std::snprintf(out, sizeof out, conv, static_cast<unsigned>(next()));
                break;
            case 'p':
                std::snprintf(out, sizeof out, "%08x", static_cast<unsigned>(next()));
                break;
            case 's': {
                char s[k_text_max];
                guest_string(cpu, next(), s, sizeof s);
                conv[k++] = 's'; conv[k] = 0;
                std::snprintf(out, sizeof out, conv, s);
                break;
            }
            case '%': out[0] = '%'; out[1] = 0; break;
            default: out[0] = '%'; out[1] = *p; out[2] = 0; break;
        }
        tty_text(out);
        count += static_cast<u32>(std::strlen(out));
    }
    return count;
}
}  // namespace

void bios_fake_printf(CPUState* cpu) {
    u32 argi = 1;
    auto next = [&]() -> u32 {
        const u32 i = argi++;
        if (i < 4) return cpu->gpr[PSX_REG_A0 + i];
        return cpu->read_word(cpu->gpr[PSX_REG_SP] + 4u * i);
    };
    set_v0(cpu, format_to_tty(cpu, reg(cpu, PSX_REG_A0), next));
}

void bios_fake_format(CPUState* cpu) {
    u32 at = reg(cpu, PSX_REG_A3);
    auto next = [&]() -> u32 {
        const u32 v = cpu->read_word(at);
        at += 4u;
        return v;
    };
    set_v0(cpu, format_to_tty(cpu, reg(cpu, PSX_REG_A2), next));
}

u32 bios_fake_memcpy(CPUState* cpu) {
    const u32 dst = reg(cpu, PSX_REG_A0), src = reg(cpu, PSX_REG_A1);
    const i32 n = static_cast<i32>(reg(cpu, PSX_REG_A2));
    for (i32 i = 0; i < n; ++i) cpu->write_byte(dst + i, cpu->read_byte(src + i) & 0xFFu);
    set_v0(cpu, dst);
    return n > 0 ? static_cast<u32>(n) : 0u;
}

u32 bios_fake_memset(CPUState* cpu) {
    const u32 dst = reg(cpu, PSX_REG_A0), c = reg(cpu, PSX_REG_A1) & 0xFFu;
    const i32 n = static_cast<i32>(reg(cpu, PSX_REG_A2));
    for (i32 i = 0; i < n; ++i) cpu->write_byte(dst + i, c);
    set_v0(cpu, dst);
    return n > 0 ? static_cast<u32>(n) : 0u;
}

void bios_fake_cd_events(CPUState* cpu) { set_v0(cpu, 1); }

u32 bios_fake_memcmp(CPUState* cpu) {
    const u32 a = reg(cpu, PSX_REG_A0), b = reg(cpu, PSX_REG_A1);
    const i32 n = static_cast<i32>(reg(cpu, PSX_REG_A2));
    for (i32 i = 0; i < n; ++i) {
        const u32 x = cpu->read_byte(a + i) & 0xFFu, y = cpu->read_byte(b + i) & 0xFFu;
        if (x != y) {
            set_v0(cpu, x < y ? 0xFFFFFFFFu : 1u);
            return static_cast<u32>(i + 1);
        }
    }
    set_v0(cpu, 0);
    return n > 0 ? static_cast<u32>(n) : 0u;
}

u32 bios_fake_strtol(CPUState* cpu) {
    const u32 s = reg(cpu, PSX_REG_A0), end = reg(cpu, PSX_REG_A1);
    u32 base = reg(cpu, PSX_REG_A2);
    u32 p = s;
    auto at = [&](u32 a) { return static_cast<char>(cpu->read_byte(a) & 0xFFu); };
    while (at(p) == ' ' || (at(p) >= 9 && at(p) <= 13)) ++p;
    int neg = 0;
    if (at(p) == '-' || at(p) == '+') neg = at(p++) == '-';
    if ((base == 0 || base == 16) && at(p) == '0' && (at(p + 1) == 'x' || at(p + 1) == 'X')) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        base = at(p) == '0' ? 8 : 10;
    }
    u64 value = 0;
    const u32 digits_at = p;
    if (base >= 2 && base <= 36) {
        for (;; ++p) {
            const char c = at(p);
            u32 d;
            if (c >= '0' && c <= '9') d = static_cast<u32>(c - '0');
            else if (c >= 'a' && c <= 'z') d = static_cast<u32>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'Z') d = static_cast<u32>(c - 'A' + 10);
            else break;
            if (d >= base) break;
            value = value * base + d;
            if (value > 0x80000000ull) value = 0x80000000ull;
        }
    }
    i64 v = neg ? -static_cast<i64>(value) : static_cast<i64>(value);
    if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
    if (end) cpu->write_word(end, p == digits_at ? s : p);
    set_v0(cpu, static_cast<u32>(static_cast<i32>(v)));
    return p - s + 1;
}
