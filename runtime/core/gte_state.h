// The GTE's unpacked working register file and its commands. Every command
// runs on a GTEState that gte_execute unpacks from the CPUState and packs
// back afterwards; the functions here also serve tests and tools that work
// on a bare register file.
#pragma once
#include "runtime/core/types.h"

namespace Corvane::GTE {

// Fields in the order of the console's register file (all signed unless
// said). V[i] = (x, y, z) of vector i; the matrices are row by row.
struct GTEState {
    i16 V[3][3];
    u32 SXY[4];   // SXY0, SXY1, SXY2, SXYP (x low half, y high half)
    u16 SZ[4];    // SZ0..SZ3, unsigned
    u8 RGBC[4];   // R, G, B, code
    u32 RGB[3];   // RGB0..RGB2 colour FIFO
    u32 RES1;
    i16 RT[9];
    i32 TR[3];
    i16 LLM[9];
    i32 BK[3];
    i16 LCM[9];
    i32 FC[3];
    i32 OFX, OFY;  // 16.16
    u16 H;         // unsigned
    i16 DQA;
    i32 DQB;
    i16 ZSF3, ZSF4;
    i16 IR[4];     // IR0..IR3
    i32 MAC[4];    // MAC0..MAC3
    u16 OTZ;       // unsigned
    i32 LZCS, LZCR;
    u32 FLAG;
};

// FLAG bits.
enum : u32 {
    GTE_FLAG_MAC1_POS = 1u << 30, GTE_FLAG_MAC2_POS = 1u << 29, GTE_FLAG_MAC3_POS = 1u << 28,
    GTE_FLAG_MAC1_NEG = 1u << 27, GTE_FLAG_MAC2_NEG = 1u << 26, GTE_FLAG_MAC3_NEG = 1u << 25,
    GTE_FLAG_IR1 = 1u << 24, GTE_FLAG_IR2 = 1u << 23, GTE_FLAG_IR3 = 1u << 22,
    GTE_FLAG_R = 1u << 21, GTE_FLAG_G = 1u << 20, GTE_FLAG_B = 1u << 19,
    GTE_FLAG_SZ = 1u << 18, GTE_FLAG_DIV = 1u << 17,
    GTE_FLAG_MAC0_POS = 1u << 16, GTE_FLAG_MAC0_NEG = 1u << 15,
    GTE_FLAG_SX2 = 1u << 14, GTE_FLAG_SY2 = 1u << 13, GTE_FLAG_IR0 = 1u << 12,
    GTE_FLAG_ERROR = 1u << 31,
    GTE_FLAG_ERROR_MASK = 0x7F87E000u,  // bits that raise the bit-31 summary
    GTE_FLAG_WRITABLE = 0x7FFFF000u,
};

// Command word fields.
constexpr u32 gte_cmd_opcode(u32 c) { return c & 0x3Fu; }
constexpr bool gte_cmd_lm(u32 c) { return (c >> 10) & 1u; }
constexpr u32 gte_cmd_cv(u32 c) { return (c >> 13) & 3u; }
constexpr u32 gte_cmd_v(u32 c) { return (c >> 15) & 3u; }
constexpr u32 gte_cmd_mx(u32 c) { return (c >> 17) & 3u; }
constexpr int gte_cmd_sh(u32 c) { return ((c >> 19) & 1u) ? 12 : 0; }

// Opcodes of the command table.
enum : u32 {
    GTE_OP_RTPS = 0x01, GTE_OP_NCLIP = 0x06, GTE_OP_OP = 0x0C, GTE_OP_DPCS = 0x10, GTE_OP_INTPL = 0x11,
    GTE_OP_MVMVA = 0x12, GTE_OP_NCDS = 0x13, GTE_OP_CDP = 0x14, GTE_OP_NCDT = 0x16, GTE_OP_NCCS = 0x1B,
    GTE_OP_CC = 0x1C, GTE_OP_NCS = 0x1E, GTE_OP_NCT = 0x20, GTE_OP_SQR = 0x28, GTE_OP_DPCL = 0x29,
    GTE_OP_DPCT = 0x2A, GTE_OP_AVSZ3 = 0x2D, GTE_OP_AVSZ4 = 0x2E, GTE_OP_RTPT = 0x30, GTE_OP_GPF = 0x3D,
    GTE_OP_GPL = 0x3E, GTE_OP_NCCT = 0x3F,
};
// True for the opcodes of the command table.
constexpr bool gte_opcode_defined(u32 opcode) {
    constexpr u64 k_defined = (1ull << 0x01) | (1ull << 0x06) | (1ull << 0x0C) | (1ull << 0x10) | (1ull << 0x11) |
                              (1ull << 0x12) | (1ull << 0x13) | (1ull << 0x14) | (1ull << 0x16) | (1ull << 0x1B) |
                              (1ull << 0x1C) | (1ull << 0x1E) | (1ull << 0x20) | (1ull << 0x28) | (1ull << 0x29) |
                              (1ull << 0x2A) | (1ull << 0x2D) | (1ull << 0x2E) | (1ull << 0x30) | (1ull << 0x3D) |
                              (1ull << 0x3E) | (1ull << 0x3F);
    return opcode < 64 && ((k_defined >> opcode) & 1u);
}

// The 15-bit colour IRGB/ORGB derived from IR1..IR3.
inline u32 gte_derived_colour(i32 ir1, i32 ir2, i32 ir3) {
    auto c = [](i32 ir) -> u32 { return ir <= 0 ? 0u : ir >= 0xF80 ? 31u : static_cast<u32>(ir >> 7); };
    return c(ir1) | (c(ir2) << 5) | (c(ir3) << 10);
}
// Leading bits equal to the sign bit (32 for 0 and -1).
inline u32 gte_count_leading(u32 v) {
    if (v & 0x80000000u) v = ~v;
    return v ? static_cast<u32>(__builtin_clz(v)) : 32u;
}

// Register moves on a GTEState (same rules as the CPUState functions).
void gte_mtc2(GTEState* s, u8 reg, u32 value);
u32 gte_mfc2(GTEState* s, u8 reg);
void gte_ctc2(GTEState* s, u8 reg, u32 value);
u32 gte_cfc2(GTEState* s, u8 reg);

// Unpack from / pack into the 64 packed words (data[32], ctrl[32]).
void gte_unpack(GTEState* s, const u32* data, const u32* ctrl);
void gte_pack(const GTEState* s, u32* data, u32* ctrl);

// Runs the arithmetic of one command word on s (FLAG cleared first, bit 31
// summary after). Returns false for an opcode outside the table (s is then
// left as it was). The precision and side-table notes of gte_execute are
// made only when `notes` is true.
bool gte_run_command(GTEState* s, u32 command, bool notes);

// Single-command wrappers: clear FLAG, run, set bit 31, return FLAG.
u32 gte_rtps(GTEState* s, u32 command);
u32 gte_rtpt(GTEState* s, u32 command);
u32 gte_nccs(GTEState* s, u32 command);
u32 gte_ncct(GTEState* s, u32 command);
u32 gte_ncs(GTEState* s, u32 command);
u32 gte_nct(GTEState* s, u32 command);
u32 gte_ncds(GTEState* s, u32 command);
u32 gte_ncdt(GTEState* s, u32 command);
u32 gte_cc(GTEState* s, u32 command);
u32 gte_avsz3(GTEState* s, u32 command = 0);
u32 gte_avsz4(GTEState* s, u32 command = 0);
void gte_nccs_internal(GTEState* s, const i16* v, u32 command);
void gte_ncs_internal(GTEState* s, const i16* v, u32 command);
void gte_ncds_internal(GTEState* s, const i16* v, u32 command);
void gte_rtps_internal(GTEState* s, const i16* v, bool last, u32 command);
// Commands that handle FLAG themselves.
void gte_nclip(GTEState* s, u32 command);
void gte_cdp(GTEState* s, u32 command);
void gte_dpcs(GTEState* s, u32 command);
void gte_dpct(GTEState* s, u32 command);
void gte_dpcl(GTEState* s, u32 command);
void gte_intpl(GTEState* s, u32 command);
void gte_mvmva(GTEState* s, u32 command);
void gte_sqr(GTEState* s, u32 command);
void gte_op(GTEState* s, u32 command);
void gte_gpf(GTEState* s, u32 command);
void gte_gpl(GTEState* s, u32 command);

// The console's 257-entry reciprocal table of the perspective division,
// built once by Newton-Raphson iteration.
const u8* gte_div_table();
// The perspective division: H / SZ3 in 16.16 as the console computes it,
// 0x1FFFF with *overflow set when H >= 2 * SZ3.
u32 gte_divide(u32 h, u32 sz3, bool* overflow);

}  // namespace Corvane::GTE
