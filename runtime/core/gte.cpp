// GTE register file, register moves, command dispatch and the reciprocal
// table of the perspective division.
//
// The 64 registers live packed in the CPUState, always in canonical form:
// 16-bit registers widened as the console reads them back, the derived
// registers (SXYP, IRGB, ORGB, LZCR) agreeing with their sources. A command
// runs on an unpacked GTEState that is packed back afterwards.
#include <cstdio>
#include <bit>
#include <cstring>
#include <initializer_list>

#include "runtime/core/gte_internal.h"
#include "runtime/core/icache.h"
#include "runtime/core/pgxp.h"
#include "runtime/core/scheduler.h"
#include "runtime/gpu/gpu.h"

using namespace Corvane::GTE;

static_assert(std::endian::native == std::endian::little, "unpacking copies little-endian register halves");

bool g_gte_replay_sandbox = false;
PsxProjectionCommandHook g_psx_projection_command = nullptr;

namespace {

// Data registers.
enum : u32 {
    D_VZ0 = 1, D_VZ1 = 3, D_VZ2 = 5, D_RGBC = 6, D_OTZ = 7, D_IR0 = 8, D_IR1 = 9, D_IR3 = 11,
    D_SXY0 = 12, D_SXY2 = 14, D_SXYP = 15, D_SZ0 = 16, D_SZ3 = 19, D_RGB0 = 20, D_RES1 = 23,
    D_MAC0 = 24, D_IRGB = 28, D_ORGB = 29, D_LZCS = 30, D_LZCR = 31,
};
// Control registers read and stored as sign-extended 16-bit values: RT33,
// L33, LB3, H, DQA, ZSF3, ZSF4.
constexpr u32 k_ctrl_sext16 = 0x6C101010u;
constexpr u32 k_ctrl_flag = 31;

inline u32 sext16(u32 v) { return static_cast<u32>(static_cast<i32>(static_cast<i16>(v & 0xFFFFu))); }
inline u32 zext16(u32 v) { return v & 0xFFFFu; }
inline i16 lo16(u32 v) { return static_cast<i16>(v & 0xFFFFu); }
inline i16 hi16(u32 v) { return static_cast<i16>(v >> 16); }
inline u32 pair(i16 lo, i16 hi) { return static_cast<u16>(lo) | (static_cast<u32>(static_cast<u16>(hi)) << 16); }

inline u32 colour_of_words(const u32* d) {
    return gte_derived_colour(static_cast<i16>(d[D_IR1]), static_cast<i16>(d[D_IR1 + 1]),
                              static_cast<i16>(d[D_IR3]));
}

inline u32 flag_word(u32 v) {
    v &= GTE_FLAG_WRITABLE;
    return (v & GTE_FLAG_ERROR_MASK) ? (v | GTE_FLAG_ERROR) : v;
}

// The control words kept as sign-extended 16-bit values (k_ctrl_sext16).
inline void canonicalize_ctrl(u32* c) {
    c[4] = sext16(c[4]);
    c[12] = sext16(c[12]);
    c[20] = sext16(c[20]);
    c[26] = sext16(c[26]);
    c[27] = sext16(c[27]);
    c[29] = sext16(c[29]);
    c[30] = sext16(c[30]);
}

// After a fast path: the words it did not produce (it writes MAC, IR1-3,
// IRGB/ORGB, FLAG and its FIFOs in canonical form).
void canonicalize_untouched(CPUState* cpu) {
    u32* d = cpu->gte_data;
    d[D_VZ0] = sext16(d[D_VZ0]);
    d[D_VZ1] = sext16(d[D_VZ1]);
    d[D_VZ2] = sext16(d[D_VZ2]);
    d[D_OTZ] = zext16(d[D_OTZ]);
    d[D_IR0] = sext16(d[D_IR0]);
    d[D_SXYP] = d[D_SXY2];
    for (u32 r = D_SZ0; r <= D_SZ3; ++r) d[r] = zext16(d[r]);
    d[D_LZCR] = gte_count_leading(d[D_LZCS]);
    canonicalize_ctrl(cpu->gte_ctrl);
}

void canonicalize(CPUState* cpu) {
    u32* d = cpu->gte_data;
    u32* c = cpu->gte_ctrl;
    d[D_VZ0] = sext16(d[D_VZ0]);
    d[D_VZ1] = sext16(d[D_VZ1]);
    d[D_VZ2] = sext16(d[D_VZ2]);
    d[D_OTZ] = zext16(d[D_OTZ]);
    for (u32 r = D_IR0; r <= D_IR3; ++r) d[r] = sext16(d[r]);
    d[D_SXYP] = d[D_SXY2];
    for (u32 r = D_SZ0; r <= D_SZ3; ++r) d[r] = zext16(d[r]);
    d[D_IRGB] = d[D_ORGB] = colour_of_words(d);
    d[D_LZCR] = gte_count_leading(d[D_LZCS]);
    canonicalize_ctrl(c);
}

// Matrix of five packed words: elements two per word, the ninth alone.
inline void unpack_matrix(i16* m, const u32* w) {
    for (int i = 0; i < 4; ++i) {
        m[2 * i] = lo16(w[i]);
        m[2 * i + 1] = hi16(w[i]);
    }
    m[8] = lo16(w[4]);
}
inline void pack_matrix(const i16* m, u32* w) {
    for (int i = 0; i < 4; ++i) w[i] = pair(m[2 * i], m[2 * i + 1]);
    w[4] = static_cast<u32>(static_cast<i32>(m[8]));
}

}  // namespace

// The reciprocal table, built on the first projection.
u8 g_gte_div_table[257];
bool g_gte_div_table_ready = false;

void gte_div_table_build() {
    // 1/d for d = 0x100 + i by three Newton-Raphson steps in 2^32 fixed
    // point (x ~ 2^32 / d) from the seed 0x400 - d (in 2^18 / d units), then
    // the exact floor of 2^18 / d, rounded as (x + 1) / 2 - 1 and offset.
    for (u32 i = 0; i < 256; ++i) {
        const u64 d = 0x100u + i;
        u64 x = (0x400u - d) << 14;
        for (int step = 0; step < 3; ++step) x = (x * ((1ull << 33) - d * x)) >> 32;
        u64 q = x >> 14;
        while ((q + 1) * d <= 0x40000u) ++q;
        while (q * d > 0x40000u) --q;
        const i64 e = static_cast<i64>((q + 1) / 2) - 0x101;
        g_gte_div_table[i] = static_cast<u8>(e > 0 ? e : 0);
    }
    g_gte_div_table[256] = g_gte_div_table[255];
    g_gte_div_table_ready = true;
}

namespace {

// Packs what a command may change and brings the rest of the words it left
// alone to canonical form: the same words as a full pack of the state that
// was unpacked from them.
void pack_results(const GTEState* s, u32* d, u32* c) {
    d[D_VZ0] = sext16(d[D_VZ0]);
    d[D_VZ1] = sext16(d[D_VZ1]);
    d[D_VZ2] = sext16(d[D_VZ2]);
    d[D_OTZ] = s->OTZ;
    for (int i = 0; i < 4; ++i) d[D_IR0 + i] = static_cast<u32>(static_cast<i32>(s->IR[i]));
    std::memcpy(&d[D_SXY0], s->SXY, 12);
    d[D_SXYP] = s->SXY[2];
    for (int i = 0; i < 4; ++i) d[D_SZ0 + i] = s->SZ[i];
    std::memcpy(&d[D_RGB0], s->RGB, 12);
    std::memcpy(&d[D_MAC0], s->MAC, 16);
    d[D_IRGB] = d[D_ORGB] = gte_derived_colour(s->IR[1], s->IR[2], s->IR[3]);
    d[D_LZCR] = static_cast<u32>(s->LZCR);
    canonicalize_ctrl(c);
    c[k_ctrl_flag] = s->FLAG;
}

// Runs one command: hook, unpack, arithmetic with its notes, pack, busy time.
[[noreturn, gnu::noinline, gnu::cold]] void undefined_command(u32 command) {
    char text[96];
    std::snprintf(text, sizeof text, "GTE unknown command 0x%02X (word 0x%08X)", gte_cmd_opcode(command), command);
    trap_crash(text);
}

// The general path: unpack the whole register file, run, pack.
[[gnu::noinline]] void execute_general(CPUState* cpu, u32 command) {
    const u32 op = gte_cmd_opcode(command);
    const bool projection = op == GTE_OP_RTPS || op == GTE_OP_RTPT;
    u32 saved_ctrl[8];
    bool restore_ctrl = false;
    if (projection && g_psx_projection_command) {
        std::memcpy(saved_ctrl, cpu->gte_ctrl, sizeof saved_ctrl);
        restore_ctrl = g_psx_projection_command(cpu, command) != 0;
    }
    if (projection && !g_gte_div_table_ready) gte_div_table_build();
    GTEState s;
    gte_unpack(&s, cpu->gte_data, cpu->gte_ctrl);
    gte_run_command(&s, command, true);
    if (!g_gte_replay_sandbox && projection && g_gte_fg_on) {
        const u32 site = cpu->gpr[31] & 0x1FFFFFFFu;
        if (op == GTE_OP_RTPT) {
            for (int i = 0; i < 3; ++i) gte_side_fg_note(&s, s.SXY[i], site, s.V[i]);
        } else {
            gte_side_fg_note(&s, s.SXY[2], site, s.V[0]);
        }
    }
    pack_results(&s, cpu->gte_data, cpu->gte_ctrl);
    if (restore_ctrl) std::memcpy(cpu->gte_ctrl, saved_ctrl, sizeof saved_ctrl);
}

// Runs one command: the ordinary paths of the hot commands on the packed
// words, every other case through the general path; then the busy time.
inline void execute_impl(CPUState* cpu, u32 command, bool start_busy_time) {
    const u32 op = gte_cmd_opcode(command);
    if (__builtin_expect(!gte_opcode_defined(op), 0)) undefined_command(command);
    bool done = false;
    if (op == GTE_OP_RTPS || op == GTE_OP_RTPT) {
        const bool notes = !g_gte_replay_sandbox;
        if (!g_psx_projection_command && g_gte_proj.all_default &&
            !(notes && (g_pgxp_active || g_gte_geom_on || g_gte_fg_on))) {
            if (__builtin_expect(!g_gte_div_table_ready, 0)) gte_div_table_build();
            done = gte_fast_rtp(cpu->gte_data, cpu->gte_ctrl, command, op == GTE_OP_RTPT);
            if (done) {
                if (notes) psx_ws_note_gte_project(op == GTE_OP_RTPT ? 3 : 1);
                canonicalize_untouched(cpu);
            }
        }
    } else if (op == GTE_OP_NCCS || op == GTE_OP_NCCT) {
        done = gte_fast_ncc(cpu->gte_data, cpu->gte_ctrl, command, op == GTE_OP_NCCT);
        if (done) {
            canonicalize_untouched(cpu);
            pgxp_gte_op_end(op);
        }
    }
    if (!done) execute_general(cpu, command);
    if (start_busy_time) psx_gte_set(cpu, psx_gte_cmd_latency(command));
}

}  // namespace

namespace Corvane::GTE {

void gte_unpack(GTEState* s, const u32* d, const u32* c) {
    // The packed words hold the 16-bit elements little-endian in the
    // unpacked order (matrices row by row, x and y then z), so most fields
    // are plain copies.
    std::memcpy(s->V[0], &d[0], 6);
    std::memcpy(s->V[1], &d[2], 6);
    std::memcpy(s->V[2], &d[4], 6);
    std::memcpy(s->RGBC, &d[D_RGBC], 4);
    s->OTZ = static_cast<u16>(d[D_OTZ]);
    for (int i = 0; i < 4; ++i) s->IR[i] = lo16(d[D_IR0 + i]);
    std::memcpy(s->SXY, &d[D_SXY0], 12);
    s->SXY[3] = d[D_SXY2];
    for (int i = 0; i < 4; ++i) s->SZ[i] = static_cast<u16>(d[D_SZ0 + i]);
    std::memcpy(s->RGB, &d[D_RGB0], 12);
    s->RES1 = d[D_RES1];
    std::memcpy(s->MAC, &d[D_MAC0], 16);
    s->LZCS = static_cast<i32>(d[D_LZCS]);
    s->LZCR = static_cast<i32>(gte_count_leading(d[D_LZCS]));
    std::memcpy(s->RT, c + 0, 18);
    std::memcpy(s->TR, c + 5, 12);
    std::memcpy(s->LLM, c + 8, 18);
    std::memcpy(s->BK, c + 13, 12);
    std::memcpy(s->LCM, c + 16, 18);
    std::memcpy(s->FC, c + 21, 12);
    s->OFX = static_cast<i32>(c[24]);
    s->OFY = static_cast<i32>(c[25]);
    s->H = static_cast<u16>(c[26]);
    s->DQA = lo16(c[27]);
    s->DQB = static_cast<i32>(c[28]);
    s->ZSF3 = lo16(c[29]);
    s->ZSF4 = lo16(c[30]);
    s->FLAG = c[k_ctrl_flag] & GTE_FLAG_WRITABLE;
}

void gte_pack(const GTEState* s, u32* d, u32* c) {
    for (int i = 0; i < 3; ++i) {
        d[2 * i] = pair(s->V[i][0], s->V[i][1]);
        d[2 * i + 1] = static_cast<u32>(static_cast<i32>(s->V[i][2]));
    }
    std::memcpy(&d[D_RGBC], s->RGBC, 4);
    d[D_OTZ] = s->OTZ;
    for (int i = 0; i < 4; ++i) d[D_IR0 + i] = static_cast<u32>(static_cast<i32>(s->IR[i]));
    d[D_SXY0] = s->SXY[0];
    d[D_SXY0 + 1] = s->SXY[1];
    d[D_SXY2] = d[D_SXYP] = s->SXY[2];
    for (int i = 0; i < 4; ++i) d[D_SZ0 + i] = s->SZ[i];
    for (int i = 0; i < 3; ++i) d[D_RGB0 + i] = s->RGB[i];
    d[D_RES1] = s->RES1;
    for (int i = 0; i < 4; ++i) d[D_MAC0 + i] = static_cast<u32>(s->MAC[i]);
    d[D_IRGB] = d[D_ORGB] = gte_derived_colour(s->IR[1], s->IR[2], s->IR[3]);
    d[D_LZCS] = static_cast<u32>(s->LZCS);
    d[D_LZCR] = gte_count_leading(static_cast<u32>(s->LZCS));
    pack_matrix(s->RT, c + 0);
    pack_matrix(s->LLM, c + 8);
    pack_matrix(s->LCM, c + 16);
    for (int i = 0; i < 3; ++i) {
        c[5 + i] = static_cast<u32>(s->TR[i]);
        c[13 + i] = static_cast<u32>(s->BK[i]);
        c[21 + i] = static_cast<u32>(s->FC[i]);
    }
    c[24] = static_cast<u32>(s->OFX);
    c[25] = static_cast<u32>(s->OFY);
    c[26] = static_cast<u32>(static_cast<i32>(static_cast<i16>(s->H)));
    c[27] = static_cast<u32>(static_cast<i32>(s->DQA));
    c[28] = static_cast<u32>(s->DQB);
    c[29] = static_cast<u32>(static_cast<i32>(s->ZSF3));
    c[30] = static_cast<u32>(static_cast<i32>(s->ZSF4));
    c[k_ctrl_flag] = s->FLAG;
}

// Register moves on a GTEState: through the packed form, so that both
// views follow one set of rules.
void gte_mtc2(GTEState* s, u8 reg, u32 value) {
    CPUState cpu{};
    gte_pack(s, cpu.gte_data, cpu.gte_ctrl);
    gte_write_data(&cpu, reg, value);
    gte_unpack(s, cpu.gte_data, cpu.gte_ctrl);
}
u32 gte_mfc2(GTEState* s, u8 reg) {
    CPUState cpu{};
    gte_pack(s, cpu.gte_data, cpu.gte_ctrl);
    return gte_read_data(&cpu, reg);
}
void gte_ctc2(GTEState* s, u8 reg, u32 value) {
    CPUState cpu{};
    gte_pack(s, cpu.gte_data, cpu.gte_ctrl);
    gte_write_ctrl(&cpu, reg, value);
    gte_unpack(s, cpu.gte_data, cpu.gte_ctrl);
}
u32 gte_cfc2(GTEState* s, u8 reg) {
    CPUState cpu{};
    gte_pack(s, cpu.gte_data, cpu.gte_ctrl);
    return gte_read_ctrl(&cpu, reg);
}

const u8* gte_div_table() {
    if (!g_gte_div_table_ready) gte_div_table_build();
    return g_gte_div_table;
}

u32 gte_divide(u32 h, u32 sz3, bool* overflow) {
    if (!g_gte_div_table_ready) gte_div_table_build();
    return gte_divide_inline(h, sz3, overflow);
}
}  // namespace Corvane::GTE

// ---- C-linkage register moves ----------------------------------------------

u32 gte_read_data(CPUState* cpu, u32 reg) {
    reg &= 0xFFu;
    if (reg >= 32) return 0;
    const u32* d = cpu->gte_data;
    switch (reg) {
    case D_VZ0: case D_VZ1: case D_VZ2: case D_IR0: case D_IR1: case D_IR1 + 1: case D_IR3: return sext16(d[reg]);
    case D_OTZ: case D_SZ0: case D_SZ0 + 1: case D_SZ0 + 2: case D_SZ3: return zext16(d[reg]);
    case D_SXYP: return d[D_SXY2];
    case D_IRGB: case D_ORGB: return colour_of_words(d);
    case D_LZCR: return gte_count_leading(d[D_LZCS]);
    default: return d[reg];
    }
}

u32 gte_read_ctrl(CPUState* cpu, u32 reg) {
    reg &= 0xFFu;
    if (reg >= 32) return 0;
    return ((k_ctrl_sext16 >> reg) & 1u) ? sext16(cpu->gte_ctrl[reg]) : cpu->gte_ctrl[reg];
}

void gte_write_data(CPUState* cpu, u32 reg, u32 value) {
    reg &= 0xFFu;
    if (reg >= 32) return;
    canonicalize(cpu);
    u32* d = cpu->gte_data;
    switch (reg) {
    case D_VZ0: case D_VZ1: case D_VZ2: case D_IR0: d[reg] = sext16(value); break;
    case D_IR1: case D_IR1 + 1: case D_IR3:
        d[reg] = sext16(value);
        d[D_IRGB] = d[D_ORGB] = colour_of_words(d);
        break;
    case D_ORGB: d[D_IRGB] = d[D_ORGB] = colour_of_words(d); break;
    case D_OTZ: case D_SZ0: case D_SZ0 + 1: case D_SZ0 + 2: case D_SZ3: d[reg] = zext16(value); break;
    case D_SXY0: case D_SXY0 + 1: d[reg] = value; break;
    case D_SXY2: d[D_SXY2] = d[D_SXYP] = value; break;
    case D_SXYP:
        d[D_SXY0] = d[D_SXY0 + 1];
        d[D_SXY0 + 1] = d[D_SXY2];
        d[D_SXY2] = d[D_SXYP] = value;
        break;
    case D_IRGB:
        d[D_IR1] = (value & 31u) << 7;
        d[D_IR1 + 1] = ((value >> 5) & 31u) << 7;
        d[D_IR3] = ((value >> 10) & 31u) << 7;
        d[D_IRGB] = d[D_ORGB] = value & 0x7FFFu;
        break;
    case D_LZCS: d[D_LZCS] = value; d[D_LZCR] = gte_count_leading(value); break;
    case D_LZCR: d[D_LZCR] = gte_count_leading(d[D_LZCS]); break;
    default: d[reg] = value; break;
    }
    if (reg >= D_SXY0 && reg <= D_SXYP && !g_gte_replay_sandbox) pgxp_gte_reg_written(reg, value);
}

void gte_write_ctrl(CPUState* cpu, u32 reg, u32 value) {
    reg &= 0xFFu;
    if (reg >= 32) return;
    canonicalize(cpu);
    if ((k_ctrl_sext16 >> reg) & 1u) cpu->gte_ctrl[reg] = sext16(value);
    else if (reg == k_ctrl_flag) cpu->gte_ctrl[reg] = flag_word(value);
    else cpu->gte_ctrl[reg] = value;
}

void gte_execute(CPUState* cpu, u32 command) { execute_impl(cpu, command, true); }
void psx_hle_gte_execute(CPUState* cpu, u32 command) { execute_impl(cpu, command, false); }

void gte_canonicalize_cpu_state(CPUState* cpu) {
    canonicalize(cpu);
    pgxp_invalidate_all();
    gte_precision_timeline_invalidate();
}

int gte_replay_side_effects_begin() {
    if (g_gte_replay_sandbox) return 0;
    g_gte_replay_sandbox = true;
    pgxp_suppress_begin();
    return 1;
}

void gte_replay_side_effects_end() {
    if (!g_gte_replay_sandbox) return;
    pgxp_suppress_end();
    g_gte_replay_sandbox = false;
}

int64_t gte_get_exec_count() { return 0; }
