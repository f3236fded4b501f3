// Stand-in for the debug-port formatter's print of the boot (see
// bios_services_fake.h).
// No object with a destructor lives in these functions: compiled code calls
// them.
#include "runtime/fakes/bios_services_fake.h"

#include <cstdio>
#include <cstring>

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

