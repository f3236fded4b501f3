// The game's SDK library unit "sdk_gfx", fragment "packet": packet builders
// (draw mode by GPU type, VRAM-to-VRAM copy, a small RAM-to-VRAM load), the
// merge of two packets that lie back to back, the dumps of a drawing and a
// display environment through the library's debug print routine, and the
// reverse-flag setter that sends the matching display settings.
#include "runtime/core/compiled_unit.h"
#include "sdk_gfx_rows.h"
#include "sdk_common.h"

using namespace sdk;

namespace {
constexpr u32 kGpuTypeCall = 0x8006379Cu;
constexpr u32 kRoutineTable = 0x800A7474u, kDebugPrint = 0x800A7478u;
constexpr u32 kGpuType = 0x800A747Cu, kDebugLevel = 0x800A747Eu, kReverse = 0x800A747Fu;
constexpr u32 kSlotGp1Write = 16u, kSlotGp1Shadow = 40u;
constexpr u32 kDrawMode = 0xE1000000u, kClearCache = 0x01000000u, kVramCopy = 0x80000000u, kVramLoad = 0xA0000000u;
constexpr u32 kMaxMergedLength = 16u, kMaxLoadWords = 12u;
constexpr u32 kTextArea = 0x80010DBCu, kTextOffset = 0x80010DD4u, kTextWindow = 0x80010DE4u;
constexpr u32 kTextDither = 0x80010DFCu, kTextDfe = 0x80010E08u, kTextTpage = 0x80010D94u;
constexpr u32 kTextDisplay = 0x80010E14u, kTextRange = 0x80010E30u, kTextInterlace = 0x80010E4Cu;
constexpr u32 kText24Bit = 0x80010E58u, kTextReverse = 0x80010ECCu;
}  // namespace

#define R(n) cpu->gpr[n]

// Builds a draw-mode packet at a0: draw-on-display flag a1, dither flag
// a2, texture page a3, bits laid out by the GPU type.
void func_80063010(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80063010);

    PSX_BH_BLOCK(cpu, 0x80063010, 13);
    R(SP) -= 40u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x80063014, R(SP) + 28u, S3, SP);
    R(S3) = R(A0);
    step(cpu, PSX_RM(S3) | PSX_RM(A0));
    psx_bh_sw(cpu, 0x8006301C, R(SP) + 24u, S2, SP);
    R(S2) = R(A1);
    step(cpu, PSX_RM(S2) | PSX_RM(A1));
    psx_bh_sw(cpu, 0x80063024, R(SP) + 16u, S0, SP);
    R(S0) = R(A2);
    step(cpu, PSX_RM(S0) | PSX_RM(A2));
    psx_bh_sw(cpu, 0x8006302C, R(SP) + 20u, S1, SP);
    R(S1) = R(A3);
    step(cpu, PSX_RM(S1) | PSX_RM(A3));
    psx_bh_sw(cpu, 0x80063034, R(SP) + 32u, RA, SP);
    R(V0) = 1;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(RA));
    psx_bh_sb(cpu, 0x80063040, R(A0) + 3u, V0, A0);
    PSX_CALL(cpu, kGpuTypeCall, 0x80063044);

    PSX_BH_BLOCK(cpu, 0x80063044, 3);
    R(V1) = 1;
    step(cpu, PSX_RM(V1));
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V0) == 1u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80063064, 0x80063050)

    PSX_BH_BLOCK(cpu, 0x80063050, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kGpuTypeCall, 0x80063058);

    PSX_BH_BLOCK(cpu, 0x80063058, 3);
    R(V1) = 2;
    step(cpu, PSX_RM(V1));
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V0) != 2u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80063084, 0x80063064)

    // Types 1 and 2.
    PSX_BH_BLOCK(cpu, 0x80063064, 2);
    step(cpu, PSX_RM(S0));
    PSX_BRANCH_BEGIN(R(S0) == 0)
        R(V0) = R(S1) & 0x27FFu;
        step(cpu, PSX_RM(V0) | PSX_RM(S1));
    PSX_BRANCH_END(cpu, 0x80063070, 0x8006306C)

    PSX_BH_BLOCK(cpu, 0x8006306C, 1);
    R(V0) |= 0x800u;
    step(cpu, PSX_RM(V0));
    PSX_RUN_ON(cpu, 0x80063070);

    PSX_BH_BLOCK(cpu, 0x80063070, 2);
    step(cpu, PSX_RM(S2));
    PSX_BRANCH_BEGIN(R(S2) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8006307C, 0x80063078)

    PSX_BH_BLOCK(cpu, 0x80063078, 1);
    R(V0) |= 0x1000u;
    step(cpu, PSX_RM(V0));
    PSX_RUN_ON(cpu, 0x8006307C);

    PSX_BH_BLOCK(cpu, 0x8006307C, 2);
    steps(cpu, 1);
    R(V1) = kDrawMode;
    step(cpu, PSX_RM(V1));
    PSX_GOTO(cpu, 0x800630A0);

    // Every other type.
    PSX_BH_BLOCK(cpu, 0x80063084, 2);
    step(cpu, PSX_RM(S0));
    PSX_BRANCH_BEGIN(R(S0) == 0)
        R(V0) = R(S1) & 0x09FFu;
        step(cpu, PSX_RM(V0) | PSX_RM(S1));
    PSX_BRANCH_END(cpu, 0x80063090, 0x8006308C)

    PSX_BH_BLOCK(cpu, 0x8006308C, 1);
    R(V0) |= 0x200u;
    step(cpu, PSX_RM(V0));
    PSX_RUN_ON(cpu, 0x80063090);

    PSX_BH_BLOCK(cpu, 0x80063090, 2);
    step(cpu, PSX_RM(S2));
    PSX_BRANCH_BEGIN(R(S2) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8006309C, 0x80063098)

    PSX_BH_BLOCK(cpu, 0x80063098, 1);
    R(V0) |= 0x400u;
    step(cpu, PSX_RM(V0));
    PSX_RUN_ON(cpu, 0x8006309C);

    PSX_BH_BLOCK(cpu, 0x8006309C, 1);
    R(V1) = kDrawMode;
    step(cpu, PSX_RM(V1));
    PSX_RUN_ON(cpu, 0x800630A0);

    PSX_BH_BLOCK(cpu, 0x800630A0, 9);
    R(V0) |= R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    psx_bh_sw(cpu, 0x800630A4, R(S3) + 4u, V0, S3);
    psx_bh_lw(cpu, R(SP) + 32u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 28u, S3, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 40u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Builds a VRAM-to-VRAM copy packet at a0 from the rectangle a1 to (a2, a3);
// an empty rectangle gets the length 0.
void func_800630C4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800630C4);

    PSX_BH_BLOCK(cpu, 0x800630C4, 5);
    psx_bh_lh(cpu, R(A1) + 4u, V0, A1);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800630E8, 0x800630D8)

    PSX_BH_BLOCK(cpu, 0x800630D8, 4);
    psx_bh_lh(cpu, R(A1) + 6u, V0, A1);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        R(V1) = 5;
        step(cpu, PSX_RM(V1));
    PSX_BRANCH_END(cpu, 0x800630F0, 0x800630E8)

    PSX_BH_BLOCK(cpu, 0x800630E8, 2);
    R(V1) = 0;
    step(cpu, PSX_RM(V1));
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x800630F0);

    PSX_BH_BLOCK(cpu, 0x800630F0, 13);
    R(V0) = kClearCache;
    step(cpu, PSX_RM(V0));
    psx_bh_sw(cpu, 0x800630F4, R(A0) + 4u, V0, A0);
    R(V0) = kVramCopy;
    step(cpu, PSX_RM(V0));
    psx_bh_sw(cpu, 0x800630FC, R(A0) + 8u, V0, A0);
    psx_bh_sb(cpu, 0x80063100, R(A0) + 3u, V1, A0);
    R(A3) = (R(A3) << 16) | (R(A2) & 0xFFFFu);
    steps(cpu, 3);
    psx_bh_sw(cpu, 0x80063110, R(A0) + 16u, A3, A0);
    psx_bh_lw(cpu, R(A1), V0, A1);
    psx_bh_sw(cpu, 0x80063118, R(A0) + 12u, V0, A0);
    psx_bh_lw(cpu, R(A1) + 4u, V0, A1);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sw(cpu, 0x80063120, R(A0) + 20u, V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Builds a RAM-to-VRAM load packet at a0 for the rectangle a1 (at most 12
// pixel words, else length 0); the closing word goes at the stored length,
// whose address is returned.
void func_80063124(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80063124);

    PSX_BH_BLOCK(cpu, 0x80063124, 13);
    psx_bh_lh(cpu, R(A1) + 4u, V0, A1);
    psx_bh_lh(cpu, R(A1) + 6u, V1, A1);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));  // mult
    {
        const i64 p = static_cast<i64>(static_cast<i32>(R(V0))) * static_cast<i32>(R(V1));
        cpu->hi = static_cast<u32>(static_cast<u64>(p) >> 32);
        cpu->lo = static_cast<u32>(p);
        psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(R(V0))));
    }
    step(cpu, PSX_RM(V0));  // mflo
    R(V0) = cpu->lo;
    psx_muldiv_stall(cpu);
    R(V0) += 1u;
    step(cpu, PSX_RM(V0));
    R(V1) = R(V0) >> 31;
    step(cpu, PSX_RM(V1) | PSX_RM(V0));
    R(V0) += R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    R(V0) = static_cast<u32>(static_cast<i32>(R(V0)) >> 1);
    step(cpu, PSX_RM(V0));
    R(T0) = R(V0) <= kMaxLoadWords ? 1u : 0u;
    step(cpu, PSX_RM(T0) | PSX_RM(V0));
    step(cpu, PSX_RM(T0));
    PSX_BRANCH_BEGIN(R(T0) != 0)
        R(V1) = R(V0) + 4u;
        step(cpu, PSX_RM(V1) | PSX_RM(V0));
    PSX_BRANCH_END(cpu, 0x8006315C, 0x80063158)

    PSX_BH_BLOCK(cpu, 0x80063158, 1);
    R(V1) = 0;
    step(cpu, PSX_RM(V1));
    PSX_RUN_ON(cpu, 0x8006315C);

    PSX_BH_BLOCK(cpu, 0x8006315C, 13);
    psx_bh_sb(cpu, 0x8006315C, R(A0) + 3u, V1, A0);
    R(V0) = kVramLoad;
    step(cpu, PSX_RM(V0));
    psx_bh_sw(cpu, 0x80063164, R(A0) + 4u, V0, A0);
    psx_bh_lw(cpu, R(A1), V0, A1);
    psx_bh_sw(cpu, 0x8006316C, R(A0) + 8u, V0, A0);
    psx_bh_lw(cpu, R(A1) + 4u, V0, A1);
    psx_bh_sw(cpu, 0x80063174, R(A0) + 12u, V0, A0);
    R(V1) <<= 2;
    step(cpu, PSX_RM(V1));
    R(V0) = R(A0) + R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(A0) | PSX_RM(V1));
    R(V1) = kClearCache;
    steps(cpu, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sw(cpu, 0x8006318C, R(V0), V1, V0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Merges the packet a1 into a0 (a1's link word becomes a zero command
// word): 0, or -1 when the merged packet would pass 16 command words.
void func_80063190(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80063190);

    PSX_BH_BLOCK(cpu, 0x80063190, 8);
    psx_bh_lbu(cpu, R(A0) + 3u, V0, A0);
    psx_bh_lbu(cpu, R(A1) + 3u, V1, A1);
    steps(cpu, 1);
    R(V0) += R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    R(V1) = R(V0) + 1u;
    step(cpu, PSX_RM(V1) | PSX_RM(V0));
    R(V0) = static_cast<i32>(R(V1)) <= static_cast<i32>(kMaxMergedLength) ? 1u : 0u;
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        R(V0) = 0;
        step(cpu, PSX_RM(V0));
    PSX_BRANCH_END(cpu, 0x800631BC, 0x800631B0)

    PSX_BH_BLOCK(cpu, 0x800631B0, 3);
    R(V0) = 0xFFFFFFFFu;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x800631BC, 1);
    psx_bh_sb(cpu, 0x800631BC, R(A0) + 3u, V1, A0);
    PSX_RUN_ON(cpu, 0x800631C0);

    PSX_BH_BLOCK(cpu, 0x800631C0, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sw(cpu, 0x800631C4, R(A1), 0, A1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// A print through the debug print routine: format in a0, the routine read
// again from the state block; v1 holds the routine.
static inline void pkt_print_setup(CPUState* cpu, u32 format) {
    step(cpu, PSX_RM(V1));
    psx_bh_lw(cpu, kDebugPrint, V1, V1);
    R(A0) = format;
    steps(cpu, 1);
    step(cpu, PSX_RM(V1) | PSX_RM(RA));
    steps(cpu, 1);
}

// Four signed halfwords of the record at s0 + off into a1..a3 and the
// first stack argument word.
static inline void pkt_four_halves(CPUState* cpu, u32 pc, u32 off) {
    psx_bh_lh(cpu, R(S0) + off, A1, S0);
    psx_bh_lh(cpu, R(S0) + off + 2u, A2, S0);
    psx_bh_lh(cpu, R(S0) + off + 4u, A3, S0);
    psx_bh_lh(cpu, R(S0) + off + 6u, V0, S0);
    steps(cpu, 1);
    psx_bh_sw(cpu, pc, R(SP) + 16u, V0, SP);
}

static inline void pkt_dump_open(CPUState* cpu, u32 pc) {
    R(SP) -= 32u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, pc + 4u, R(SP) + 16u, S0, SP);
    R(S0) = R(A0);
    step(cpu, PSX_RM(S0) | PSX_RM(A0));
    psx_bh_sw(cpu, pc + 12u, R(SP) + 20u, RA, SP);
}

static inline void pkt_dump_close(CPUState* cpu) {
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(RA));
}

// Prints a drawing environment field by field, its texture page decoded by
// the GPU type's layout.
void func_800631C8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800631C8);

    PSX_BH_BLOCK(cpu, 0x800631C8, 14);
    pkt_dump_open(cpu, 0x800631C8);
    pkt_four_halves(cpu, 0x800631E8, 0);
    pkt_print_setup(cpu, kTextArea);
    PSX_CALL_REG(cpu, V1, 0x80063200);

    PSX_BH_BLOCK(cpu, 0x80063200, 8);
    psx_bh_lh(cpu, R(S0) + 8u, A1, S0);
    psx_bh_lh(cpu, R(S0) + 10u, A2, S0);
    steps(cpu, 1);
    pkt_print_setup(cpu, kTextOffset);
    PSX_CALL_REG(cpu, V1, 0x80063220);

    PSX_BH_BLOCK(cpu, 0x80063220, 10);
    pkt_four_halves(cpu, 0x80063234, 12);
    pkt_print_setup(cpu, kTextWindow);
    PSX_CALL_REG(cpu, V1, 0x80063248);

    PSX_BH_BLOCK(cpu, 0x80063248, 7);
    psx_bh_lbu(cpu, R(S0) + 22u, A1, S0);
    steps(cpu, 1);
    pkt_print_setup(cpu, kTextDither);
    PSX_CALL_REG(cpu, V1, 0x80063264);

    PSX_BH_BLOCK(cpu, 0x80063264, 7);
    psx_bh_lbu(cpu, R(S0) + 23u, A1, S0);
    steps(cpu, 1);
    pkt_print_setup(cpu, kTextDfe);
    PSX_CALL_REG(cpu, V1, 0x80063280);

    PSX_BH_BLOCK(cpu, 0x80063280, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kGpuTypeCall, 0x80063288);

    PSX_BH_BLOCK(cpu, 0x80063288, 3);
    R(V1) = 1;
    step(cpu, PSX_RM(V1));
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V0) == 1u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800632A8, 0x80063294)

    PSX_BH_BLOCK(cpu, 0x80063294, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kGpuTypeCall, 0x8006329C);

    PSX_BH_BLOCK(cpu, 0x8006329C, 3);
    R(V1) = 2;
    step(cpu, PSX_RM(V1));
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V0) != 2u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800632EC, 0x800632A8)

    // Texture page, types 1 and 2.
    PSX_BH_BLOCK(cpu, 0x800632A8, 15);
    {
        const u32 w = psx_bh_lhu(cpu, R(S0) + 20u, V0, S0);
        R(A1) = (w >> 9) & 3u;
        R(A2) = (w >> 7) & 3u;
        R(A3) = (w << 6) & 0x7C0u;
        R(V0) = (w << 3) & 0x300u;
        steps(cpu, 8);
        psx_bh_sw(cpu, 0x800632CC, R(SP) + 16u, V0, SP);
        pkt_print_setup(cpu, kTextTpage);
    }
    PSX_CALL_REG(cpu, V1, 0x800632E4);

    PSX_BH_BLOCK(cpu, 0x800632E4, 2);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x80063334);

    // Texture page, every other type.
    PSX_BH_BLOCK(cpu, 0x800632EC, 18);
    {
        const u32 w = psx_bh_lhu(cpu, R(S0) + 20u, V0, S0);
        R(A1) = (w >> 7) & 3u;
        R(A2) = (w >> 5) & 3u;
        R(A3) = (w << 6) & 0x7C0u;
        R(V0) = ((w << 4) & 0x100u) + ((w >> 2) & 0x200u);
        steps(cpu, 11);
        psx_bh_sw(cpu, 0x8006331C, R(SP) + 16u, V0, SP);
        pkt_print_setup(cpu, kTextTpage);
    }
    PSX_CALL_REG(cpu, V1, 0x80063334);

    PSX_BH_BLOCK(cpu, 0x80063334, 5);
    pkt_dump_close(cpu);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Prints a display environment field by field.
void func_80063348(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80063348);

    PSX_BH_BLOCK(cpu, 0x80063348, 14);
    pkt_dump_open(cpu, 0x80063348);
    pkt_four_halves(cpu, 0x80063368, 0);
    pkt_print_setup(cpu, kTextDisplay);
    PSX_CALL_REG(cpu, V1, 0x80063380);

    PSX_BH_BLOCK(cpu, 0x80063380, 10);
    pkt_four_halves(cpu, 0x80063394, 8);
    pkt_print_setup(cpu, kTextRange);
    PSX_CALL_REG(cpu, V1, 0x800633A8);

    PSX_BH_BLOCK(cpu, 0x800633A8, 7);
    psx_bh_lbu(cpu, R(S0) + 16u, A1, S0);
    steps(cpu, 1);
    pkt_print_setup(cpu, kTextInterlace);
    PSX_CALL_REG(cpu, V1, 0x800633C4);

    PSX_BH_BLOCK(cpu, 0x800633C4, 7);
    psx_bh_lbu(cpu, R(S0) + 17u, A1, S0);
    steps(cpu, 1);
    pkt_print_setup(cpu, kText24Bit);
    PSX_CALL_REG(cpu, V1, 0x800633E0);

    PSX_BH_BLOCK(cpu, 0x800633E0, 5);
    pkt_dump_close(cpu);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// A routine of the GpuRoutineTable into v0 (the table read again).
static inline void pkt_slot(CPUState* cpu, u32 slot) {
    psx_bh_lw(cpu, kRoutineTable, V0, S0);
    steps(cpu, 1);
    psx_bh_lw(cpu, R(V0) + slot, V0, V0);
}

// Stores the reverse flag (low byte of a0) and sends the display mode with
// bit 7 added when it is set (and, for GPU type 2, the horizontal start
// mirror setting); returns the previous flag.
void func_80063578(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80063578);

    PSX_BH_BLOCK(cpu, 0x80063578, 13);
    R(SP) -= 32u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8006357C, R(SP) + 24u, S2, SP);
    psx_bh_sw(cpu, 0x80063580, R(SP) + 20u, S1, SP);
    R(S1) = R(A0);
    step(cpu, PSX_RM(S1) | PSX_RM(A0));
    psx_bh_sw(cpu, 0x80063588, R(SP) + 16u, S0, SP);
    psx_bh_sw(cpu, 0x8006358C, R(SP) + 28u, RA, SP);
    R(S0) = 0x800A0000u;
    step(cpu, PSX_RM(S0));
    psx_bh_lbu(cpu, kReverse, S2, S0);
    psx_bh_lbu(cpu, kDebugLevel, V0, S0);
    steps(cpu, 1);
    R(V0) = R(V0) < 2u ? 1u : 0u;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800635C8, 0x800635AC)

    PSX_BH_BLOCK(cpu, 0x800635AC, 7);
    psx_bh_lw(cpu, kDebugPrint, V0, S0);
    R(A0) = kTextReverse;
    steps(cpu, 2);
    R(A1) = R(S1);
    step(cpu, PSX_RM(A1) | PSX_RM(S1));
    step(cpu, PSX_RM(V0) | PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL_REG(cpu, V0, 0x800635C8);

    // The flag stored; the display mode's shadow asked for.
    PSX_BH_BLOCK(cpu, 0x800635C8, 7);
    psx_bh_sb(cpu, 0x800635C8, kReverse, S1, S0);
    pkt_slot(cpu, kSlotGp1Shadow);
    R(A0) = 8;
    step(cpu, PSX_RM(A0));
    step(cpu, PSX_RM(V0) | PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL_REG(cpu, V0, 0x800635E4);

    PSX_BH_BLOCK(cpu, 0x800635E4, 4);
    psx_bh_lbu(cpu, kReverse, V1, S0);
    R(AT) = 0x08000000u;
    step(cpu, PSX_RM(AT));
    step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V1) == 0)
        R(A0) = R(V0) | R(AT);
        step(cpu, PSX_RM(A0) | PSX_RM(V0) | PSX_RM(AT));
    PSX_BRANCH_END(cpu, 0x80063600, 0x800635F4)

    PSX_BH_BLOCK(cpu, 0x800635F4, 3);
    R(A0) |= 0x80u;
    step(cpu, PSX_RM(A0));
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x80063604);

    PSX_BH_BLOCK(cpu, 0x80063600, 1);
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x80063604);

    PSX_BH_BLOCK(cpu, 0x80063604, 8);
    pkt_slot(cpu, kSlotGp1Write);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0) | PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL_REG(cpu, V0, 0x80063624);

    // GPU type 2: the horizontal start setting as well.
    PSX_BH_BLOCK(cpu, 0x80063624, 5);
    psx_bh_lbu(cpu, kGpuType, V1, S0);
    steps(cpu, 1);
    R(V0) = 2;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(V1) | PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V1) != 2u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80063670, 0x80063638)

    PSX_BH_BLOCK(cpu, 0x80063638, 7);
    psx_bh_lbu(cpu, kReverse, V0, S0);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    {
        const bool off = R(V0) == 0;
        R(A0) = 0x20000000u;
        step(cpu, PSX_RM(A0));
        if (off) PSX_GOTO(cpu, 0x80063654);
    }
    R(A0) |= 0x501u;
    step(cpu, PSX_RM(A0));
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x8006365C);

    PSX_BH_BLOCK(cpu, 0x80063654, 2);
    R(A0) |= 0x504u;
    step(cpu, PSX_RM(A0));
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x8006365C);

    PSX_BH_BLOCK(cpu, 0x8006365C, 4);
    pkt_slot(cpu, kSlotGp1Write);
    step(cpu, PSX_RM(V0) | PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL_REG(cpu, V0, 0x8006366C);

    PSX_BH_BLOCK(cpu, 0x8006366C, 1);
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x80063670);

    PSX_BH_BLOCK(cpu, 0x80063670, 7);
    R(V0) = R(S2);
    step(cpu, PSX_RM(V0) | PSX_RM(S2));
    psx_bh_lw(cpu, R(SP) + 28u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
