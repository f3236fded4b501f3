// Stand-ins for the kernel's file layer, console output, C library byte
// routines and CD-ROM driver calls of the boot (see bios_services_fake.h).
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
constexpr u32 k_max_files = 16;
constexpr u32 k_pvd_lba = 16;
constexpr u32 k_root_record = 156;
constexpr u32 k_max_dir_sectors = 64;
constexpr u32 k_text_max = 1024;

struct FakeFile {
    int used;
    u32 lba, size, pos;
};
FakeFile s_files[k_max_files];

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

// Looks a "cdrom:" path up on the mounted disc.
bool lookup(const char* path, PS1::ISOFileEntry* out) {
    IsoHandle* iso = g_cd_iso;
    if (!iso) return false;
    const char* colon = std::strchr(path, ':');
    if (!colon || colon - path != 5) return false;
    for (int i = 0; i < 5; ++i)
        if (upper(path[i]) != "CDROM"[i]) return false;
    u8 pvd[PS1::k_sector_user];
    if (!iso_read_sector(iso, k_pvd_lba, pvd, sizeof pvd) || pvd[0] != 1 || std::memcmp(pvd + 1, "CD001", 5) != 0)
        return false;
    PS1::ISOFileEntry dir;
    if (!PS1::ISOReader::ParseDirectoryRecord(pvd + k_root_record, &dir)) return false;
    const char* p = colon + 1;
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

void bios_fake_files_reset() { std::memset(s_files, 0, sizeof s_files); }

void bios_fake_open(CPUState* cpu) {
    char path[k_path_max];
    guest_string(cpu, reg(cpu, PSX_REG_A0), path, sizeof path);
    PS1::ISOFileEntry e;
    if (!lookup(path, &e)) {
        set_v0(cpu, 0xFFFFFFFFu);
        return;
    }
    for (u32 fd = 0; fd < k_max_files; ++fd) {
        if (s_files[fd].used) continue;
        s_files[fd] = FakeFile{1, e.extent_lba, e.size, 0};
        set_v0(cpu, fd);
        return;
    }
    set_v0(cpu, 0xFFFFFFFFu);
}

void bios_fake_read(CPUState* cpu) {
    const u32 fd = reg(cpu, PSX_REG_A0), buf = reg(cpu, PSX_REG_A1);
    const i32 want = static_cast<i32>(reg(cpu, PSX_REG_A2));
    if (fd >= k_max_files || !s_files[fd].used || want < 0) {
        set_v0(cpu, 0xFFFFFFFFu);
        return;
    }
    FakeFile& f = s_files[fd];
    u32 n = static_cast<u32>(want);
    if (n > f.size - f.pos) n = f.size - f.pos;
    u8 sector[PS1::k_sector_user];
    u32 done = 0;
    while (done < n) {
        const u32 at = f.pos + done;
        if (!iso_read_sector(g_cd_iso, f.lba + at / PS1::k_sector_user, sector, sizeof sector)) break;
        u32 take = PS1::k_sector_user - at % PS1::k_sector_user;
        if (take > n - done) take = n - done;
        for (u32 i = 0; i < take; ++i) cpu->write_byte(buf + done + i, sector[at % PS1::k_sector_user + i]);
        done += take;
    }
    f.pos += done;
    set_v0(cpu, done);
}

void bios_fake_close(CPUState* cpu) {
    const u32 fd = reg(cpu, PSX_REG_A0);
    if (fd >= k_max_files || !s_files[fd].used) {
        set_v0(cpu, 0xFFFFFFFFu);
        return;
    }
    s_files[fd].used = 0;
    set_v0(cpu, fd);
}

void bios_fake_write(CPUState* cpu) { set_v0(cpu, 0xFFFFFFFFu); }

void bios_fake_file_layer_setup(CPUState* cpu) {
    bios_fake_files_reset();
    cpu->write_word(0x140u, 0x6238u);
    cpu->write_word(0x144u, 0x2C0u);
    cpu->write_word(0x150u, 0x5F18u);
    cpu->write_word(0x154u, 0x6238u);
    set_v0(cpu, 0);
}

void bios_fake_putchar(CPUState* cpu) {
    psx_guest_tty_putchar(static_cast<u8>(reg(cpu, PSX_REG_A0)));
    set_v0(cpu, reg(cpu, PSX_REG_A0));
}

void bios_fake_printf(CPUState* cpu) {
    char fmt[k_text_max];
    guest_string(cpu, reg(cpu, PSX_REG_A0), fmt, sizeof fmt);
    u32 argi = 1;
    auto next = [&]() -> u32 {
        const u32 i = argi++;
        if (i < 4) return cpu->gpr[PSX_REG_A0 + i];
        return cpu->read_word(cpu->gpr[PSX_REG_SP] + 4u * i);
    };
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
    set_v0(cpu, count);
}

void bios_fake_cd_startup(CPUState* cpu) { set_v0(cpu, 1); }
void bios_fake_cd_events(CPUState* cpu) { set_v0(cpu, 1); }
