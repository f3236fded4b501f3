// Stand-ins for the CD-ROM device's open and read, console output, C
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
constexpr u32 k_path_max = 256;
constexpr u32 k_pvd_lba = 16;
constexpr u32 k_root_record = 156;
constexpr u32 k_max_dir_sectors = 64;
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

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Finds name (upper-cased, no version) in the directory at lba/size.
bool find_in_dir(IsoHandle* iso, u32 lba, u32 size, const char* name, PS1::ISOFileEntry* out) {
    u8 sector[PS1::k_sector_user];
    u32 sectors = (size + PS1::k_sector_user - 1) / PS1::k_sector_user;
    if (sectors > k_max_dir_sectors) sectors = k_max_dir_sectors;
    for (u32 s = 0; s < sectors; ++s) {
        if (!iso_read_sector(iso, lba + s, sector, sizeof sector)) return false;
        u32 off = 0;
        while (off < PS1::k_sector_user) {
            const u32 len = sector[off];
            if (len == 0 || off + len > PS1::k_sector_user || len < 34) break;
            // The record's name, compared without its version.
            const u32 name_len = sector[off + 32];
            if (33 + name_len <= len) {
                char rec[256];
                u32 n = 0;
                for (; n < name_len && sector[off + 33 + n] != ';'; ++n) rec[n] = upper(static_cast<char>(sector[off + 33 + n]));
                rec[n] = 0;
                if (std::strcmp(rec, name) == 0) {
                    PS1::ISOReader::ParseDirectoryRecord(sector + off, out);
                    return true;
                }
            }
            off += len;
        }
    }
    return false;
}

// Looks a CD-ROM device path (the text after "cdrom:") up on the mounted disc.
bool lookup(const char* path, PS1::ISOFileEntry* out) {
    IsoHandle* iso = g_cd_iso;
    if (!iso) return false;
    u8 pvd[PS1::k_sector_user];
    if (!iso_read_sector(iso, k_pvd_lba, pvd, sizeof pvd) || pvd[0] != 1 || std::memcmp(pvd + 1, "CD001", 5) != 0)
        return false;
    PS1::ISOFileEntry dir;
    if (!PS1::ISOReader::ParseDirectoryRecord(pvd + k_root_record, &dir)) return false;
    const char* p = path;
    for (;;) {
        while (*p == '\\' || *p == '/') ++p;
        char part[k_path_max];
        u32 n = 0;
        while (*p && *p != '\\' && *p != '/' && n + 1 < sizeof part) part[n++] = upper(*p++);
        part[n] = 0;
        if (char* semi = std::strchr(part, ';')) *semi = 0;
        if (part[0] == 0) return false;
        PS1::ISOFileEntry e;
        if (!find_in_dir(iso, dir.extent_lba, dir.size, part, &e)) return false;
        while (*p == '\\' || *p == '/') ++p;
        if (*p == 0) {
            if (e.is_dir) return false;
            *out = e;
            return true;
        }
        if (!e.is_dir) return false;
        dir = e;
    }
}

void tty_text(const char* s) {
    for (; *s; ++s) psx_guest_tty_putchar(static_cast<u8>(*s));
}
}  // namespace

// Control block fields the CD-ROM device stand-in fills and keeps.
constexpr u32 k_fcb_pos = 0x10u, k_fcb_error = 0x18u, k_fcb_size = 0x20u, k_fcb_first = 0x24u;
constexpr u32 k_enoent = 2u, k_einval = 22u;

void bios_fake_cd_open(CPUState* cpu) {
    const u32 fcb = reg(cpu, PSX_REG_A0);
    char path[k_path_max];
    guest_string(cpu, reg(cpu, PSX_REG_A1), path, sizeof path);
    PS1::ISOFileEntry e;
    if (!lookup(path, &e)) {
        cpu->write_word(fcb + k_fcb_error, k_enoent);
        set_v0(cpu, 0xFFFFFFFFu);
        return;
    }
    cpu->write_word(fcb + k_fcb_size, e.size);
    cpu->write_word(fcb + k_fcb_first, e.extent_lba);
    set_v0(cpu, 0);
}

u32 bios_fake_cd_read(CPUState* cpu) {
    const u32 fcb = reg(cpu, PSX_REG_A0), buf = reg(cpu, PSX_REG_A1);
    const i32 want = static_cast<i32>(reg(cpu, PSX_REG_A2));
    if (want < 0 || !g_cd_iso) {
        cpu->write_word(fcb + k_fcb_error, k_einval);
        set_v0(cpu, 0xFFFFFFFFu);
        return 0;
    }
    const u32 size = cpu->read_word(fcb + k_fcb_size), lba = cpu->read_word(fcb + k_fcb_first);
    const u32 pos = cpu->read_word(fcb + k_fcb_pos);
    u32 n = static_cast<u32>(want);
    if (pos >= size) n = 0;
    else if (n > size - pos) n = size - pos;
    u8 sector[PS1::k_sector_user];
    u32 done = 0;
    while (done < n) {
        const u32 at = pos + done;
        if (!iso_read_sector(g_cd_iso, lba + at / PS1::k_sector_user, sector, sizeof sector)) break;
        u32 take = PS1::k_sector_user - at % PS1::k_sector_user;
        if (take > n - done) take = n - done;
        for (u32 i = 0; i < take; ++i) cpu->write_byte(buf + done + i, sector[at % PS1::k_sector_user + i]);
        done += take;
    }
    cpu->write_word(fcb + k_fcb_pos, pos + done);
    set_v0(cpu, done);
    return done;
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

void bios_fake_cd_startup(CPUState* cpu) { set_v0(cpu, 1); }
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
