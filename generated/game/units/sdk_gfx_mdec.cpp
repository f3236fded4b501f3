// The game's SDK library unit "sdk_gfx", fragment "mdec": the movie-decoder
// library. Reset of the MDEC and its two DMA channels with the table upload,
// the copy-out and replacement of the tables, the channel callbacks, the
// decoder's output limit, block input over channel 0 and output over
// channel 1 with their bounded waits and the time-out report, and the
// bitstream decoder that turns a compressed picture into run-length data.
// Every register is reached through the pointer words of the library's
// state block in the executable's data.
#include "runtime/core/compiled_unit.h"
#include "sdk_gfx_rows.h"
#include "sdk_common.h"

using namespace sdk;

namespace {
constexpr u32 T5 = 13, T6 = 14, T7 = 15, T8 = 24, T9 = 25;

// MdecLibState.
constexpr u32 kQuantBlock = 0x80095758u;   // command word + luminance and colour tables
constexpr u32 kQuantLuma = 0x8009575Cu, kQuantChroma = 0x8009579Cu;
constexpr u32 kScaleBlock = 0x800957DCu;   // command word + scale table
constexpr u32 kScaleTable = 0x800957E0u;
constexpr u32 kPtrCh0Base = 0x80095860u, kPtrCh0Block = 0x80095864u, kPtrCh0Ctrl = 0x80095868u;
constexpr u32 kPtrCh1Base = 0x8009586Cu, kPtrCh1Block = 0x80095870u, kPtrCh1Ctrl = 0x80095874u;
constexpr u32 kPtrMdecCmd = 0x80095890u, kPtrMdecCtrl = 0x80095894u, kPtrDmaCtrl = 0x80095898u;

constexpr u32 kMdecReset = 0x80000000u, kMdecEnable = 0x60000000u;
constexpr u32 kCh0Start = 0x01000201u, kCh1Start = 0x01000200u;
constexpr u32 kDmaEnableBoth = 0x88u;
constexpr u32 kBusyCommand = 0x20000000u, kBusyChannel = 0x01000000u;
constexpr u32 kWaitPasses = 0x100000u;

// Executable texts the library prints.
constexpr u32 kTextBadMode = 0x80010C4Cu;
constexpr u32 kTitleInput = 0x80010C68u, kTitleOutput = 0x80010C78u;
constexpr u32 kTextReport = 0x80010CE8u, kTextDma = 0x80010C88u, kTextStatus = 0x80010CB0u;

// Callees.
constexpr u32 kConsolePrint = 0x8005FE10u;
constexpr u32 kCallbackReset = 0x8007C2C8u, kDmaCallback = 0x8007C328u;

// The decoder's data.
constexpr u32 kLimitWord = 0x80061A14u;
constexpr u32 kDecodeState = 0x80061D88u;  // VlcDecodeState, nine words
constexpr u32 kAcTable = 0x8009609Cu, kLongTable = 0x800A609Cu;
constexpr u32 kLumaDcTable = kAcTable - 0x800u, kChromaDcTable = kAcTable - 0x400u;
constexpr u32 kEndOfBlock = 0xFE00u, kEscape = 0x7C1Fu;
constexpr u32 kPictureEndFill = 64u;  // the fill loop tests before decrementing: 65 words
constexpr u32 kSrPictureDone = 0x00020000u;
// The registers the decoder keeps in its state record, in record order.
constexpr u32 kStateRegs[9] = {A0, A1, V0, V1, T4, T5, T7, T8, T9};
}  // namespace

#define R(n) cpu->gpr[n]

// rt := the register pointer word at addr of the state block (lui + lw).
static inline u32 mdec_ptr(CPUState* cpu, u32 addr, u32 rt) {
    step(cpu, PSX_RM(rt));
    return psx_bh_lw(cpu, addr, rt, rt);
}

// The frame of a routine that keeps ra at sp + ra_off: open and close.
static inline void frame_open(CPUState* cpu, u32 pc, u32 size, u32 ra_off) {
    R(SP) -= size;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, pc, R(SP) + ra_off, RA, SP);
}

// Re-initialises the interrupt callbacks for mode 0, then the reset proper.
void func_800612B4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800612B4);

    PSX_BH_BLOCK(cpu, 0x800612B4, 5);
    R(SP) -= 24u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x800612B8, R(SP) + 16u, S0, SP);
    psx_bh_sw(cpu, 0x800612BC, R(SP) + 20u, RA, SP);
    step(cpu, PSX_RM(A0));
    PSX_BRANCH_BEGIN(R(A0) != 0)
        R(S0) = R(A0);
        step(cpu, PSX_RM(S0) | PSX_RM(A0));
    PSX_BRANCH_END(cpu, 0x800612D0, 0x800612C8)

    PSX_BH_BLOCK(cpu, 0x800612C8, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kCallbackReset, 0x800612D0);

    PSX_BH_BLOCK(cpu, 0x800612D0, 2);
    step(cpu, PSX_RM(RA));
    R(A0) = R(S0);
    step(cpu, PSX_RM(A0) | PSX_RM(S0));
    PSX_CALL(cpu, 0x8006157C, 0x800612D8);

    PSX_BH_BLOCK(cpu, 0x800612D8, 5);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    R(SP) += 24u;
    step(cpu, PSX_RM(SP));
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// One word-copy pass: v0 = *a1, a1 += 4, v1 -= 1, *a2 = v0; on while v1 != a3.
static inline void mdec_copy_pass(CPUState* cpu, u32 pc, u32 src, u32 dst) {
    psx_bh_lw(cpu, R(src), V0, src);
    R(src) += 4u;
    step(cpu, PSX_RM(src));
    R(V1) -= 1u;
    step(cpu, PSX_RM(V1));
    psx_bh_sw(cpu, pc + 12u, R(dst), V0, dst);
    step(cpu, PSX_RM(V1) | PSX_RM(A3));
}

// Copies the three default tables (256 bytes, no command words) to a0.
void func_800612EC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800612EC);

    PSX_BH_BLOCK(cpu, 0x800612EC, 5);
    R(V1) = 15u;
    R(A3) = 0xFFFFFFFFu;
    R(A1) = kQuantLuma;
    steps(cpu, 4);
    R(A2) = R(A0);
    step(cpu, PSX_RM(A2) | PSX_RM(A0));
    PSX_RUN_ON(cpu, 0x80061300);

    PSX_BH_BLOCK(cpu, 0x80061300, 6);
    mdec_copy_pass(cpu, 0x80061300, A1, A2);
    PSX_BRANCH_BEGIN(R(V1) != R(A3))
        R(A2) += 4u;
        step(cpu, PSX_RM(A2));
    PSX_BRANCH_END(cpu, 0x80061300, 0x80061318)

    PSX_BH_BLOCK(cpu, 0x80061318, 5);
    R(V1) = 15u;
    R(A1) = kQuantChroma;
    steps(cpu, 3);
    R(A2) = R(A0) + 64u;
    step(cpu, PSX_RM(A2) | PSX_RM(A0));
    R(A3) = 0xFFFFFFFFu;
    step(cpu, PSX_RM(A3));
    PSX_RUN_ON(cpu, 0x8006132C);

    PSX_BH_BLOCK(cpu, 0x8006132C, 6);
    mdec_copy_pass(cpu, 0x8006132C, A1, A2);
    PSX_BRANCH_BEGIN(R(V1) != R(A3))
        R(A2) += 4u;
        step(cpu, PSX_RM(A2));
    PSX_BRANCH_END(cpu, 0x8006132C, 0x80061344)

    PSX_BH_BLOCK(cpu, 0x80061344, 5);
    R(V1) = 31u;
    R(A1) = kScaleTable;
    steps(cpu, 3);
    R(A2) = R(A0) + 128u;
    step(cpu, PSX_RM(A2) | PSX_RM(A0));
    R(A3) = 0xFFFFFFFFu;
    step(cpu, PSX_RM(A3));
    PSX_RUN_ON(cpu, 0x80061358);

    PSX_BH_BLOCK(cpu, 0x80061358, 6);
    mdec_copy_pass(cpu, 0x80061358, A1, A2);
    PSX_BRANCH_BEGIN(R(V1) != R(A3))
        R(A2) += 4u;
        step(cpu, PSX_RM(A2));
    PSX_BRANCH_END(cpu, 0x80061358, 0x80061370)

    PSX_BH_BLOCK(cpu, 0x80061370, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = R(A0);
        step(cpu, PSX_RM(V0) | PSX_RM(A0));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Replaces the two quantisation tables with 128 bytes from a0 and sends
// both table blocks to the MDEC again.
void func_80061378(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061378);

    PSX_BH_BLOCK(cpu, 0x80061378, 8);
    R(SP) -= 24u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8006137C, R(SP) + 16u, S0, SP);
    R(S0) = R(A0);
    step(cpu, PSX_RM(S0) | PSX_RM(A0));
    psx_bh_sw(cpu, 0x80061384, R(SP) + 20u, RA, SP);
    R(V1) = 15u;
    R(A3) = 0xFFFFFFFFu;
    R(A2) = kQuantLuma;
    steps(cpu, 4);
    PSX_RUN_ON(cpu, 0x80061398);

    PSX_BH_BLOCK(cpu, 0x80061398, 6);
    mdec_copy_pass(cpu, 0x80061398, A0, A2);
    PSX_BRANCH_BEGIN(R(V1) != R(A3))
        R(A2) += 4u;
        step(cpu, PSX_RM(A2));
    PSX_BRANCH_END(cpu, 0x80061398, 0x800613B0)

    PSX_BH_BLOCK(cpu, 0x800613B0, 5);
    R(V1) = 15u;
    step(cpu, PSX_RM(V1));
    R(A0) = R(S0) + 64u;
    step(cpu, PSX_RM(A0) | PSX_RM(S0));
    R(A2) = kQuantChroma;
    R(A3) = 0xFFFFFFFFu;
    steps(cpu, 3);
    PSX_RUN_ON(cpu, 0x800613C4);

    PSX_BH_BLOCK(cpu, 0x800613C4, 6);
    mdec_copy_pass(cpu, 0x800613C4, A0, A2);
    PSX_BRANCH_BEGIN(R(V1) != R(A3))
        R(A2) += 4u;
        step(cpu, PSX_RM(A2));
    PSX_BRANCH_END(cpu, 0x800613C4, 0x800613DC)

    PSX_BH_BLOCK(cpu, 0x800613DC, 4);
    R(A0) = kQuantBlock;
    steps(cpu, 2);
    step(cpu, PSX_RM(RA));
    R(A1) = 32u;
    step(cpu, PSX_RM(A1));
    PSX_CALL(cpu, 0x80061678, 0x800613EC);

    PSX_BH_BLOCK(cpu, 0x800613EC, 4);
    R(A0) = kScaleBlock;
    steps(cpu, 2);
    step(cpu, PSX_RM(RA));
    R(A1) = 32u;
    step(cpu, PSX_RM(A1));
    PSX_CALL(cpu, 0x80061678, 0x800613FC);

    PSX_BH_BLOCK(cpu, 0x800613FC, 5);
    R(V0) = R(S0);
    step(cpu, PSX_RM(V0) | PSX_RM(S0));
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 24u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The parameter-word count of a run-length block: the low half of word 0.
void func_80061414(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061414);

    PSX_BH_BLOCK(cpu, 0x80061414, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_lhu(cpu, R(A0), V0, A0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Block input: bits 27 and 25 of the block's command word from the mode
// (bit 0 set: 24-bit output, clear: 15-bit; bit 1: the pixel bit-15 flag),
// then the channel 0 set-up for the block.
void func_80061420(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061420);

    PSX_BH_BLOCK(cpu, 0x80061420, 4);
    R(SP) -= 24u;
    step(cpu, PSX_RM(SP));
    R(V0) = R(A1) & 1u;
    step(cpu, PSX_RM(V0) | PSX_RM(A1));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_bh_sw(cpu, 0x8006142C, R(SP) + 16u, RA, SP);
    PSX_BRANCH_END(cpu, 0x80061444, 0x80061430)

    // 24-bit output: bit 27 cleared.
    PSX_BH_BLOCK(cpu, 0x80061430, 5);
    psx_bh_lw(cpu, R(A0), V0, A0);
    R(AT) = 0xF7FFFFFFu;
    steps(cpu, 2);
    step(cpu, 0);
    R(V0) &= R(AT);
    step(cpu, PSX_RM(V0) | PSX_RM(AT));
    PSX_GOTO(cpu, 0x80061450);

    // 15-bit output: bit 27 set.
    PSX_BH_BLOCK(cpu, 0x80061444, 3);
    psx_bh_lw(cpu, R(A0), V0, A0);
    R(AT) = 0x08000000u;
    step(cpu, PSX_RM(AT));
    R(V0) |= R(AT);
    step(cpu, PSX_RM(V0) | PSX_RM(AT));
    PSX_RUN_ON(cpu, 0x80061450);

    PSX_BH_BLOCK(cpu, 0x80061450, 4);
    psx_bh_sw(cpu, 0x80061450, R(A0), V0, A0);
    R(V1) = R(A1) & 2u;
    step(cpu, PSX_RM(V1) | PSX_RM(A1));
    step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V1) == 0)
        psx_bh_lw(cpu, R(A0), V0, A0);
    PSX_BRANCH_END(cpu, 0x8006146C, 0x80061460)

    PSX_BH_BLOCK(cpu, 0x80061460, 3);
    R(AT) = 0x02000000u;
    step(cpu, PSX_RM(AT));
    step(cpu, 0);
    R(V0) |= R(AT);
    step(cpu, PSX_RM(V0) | PSX_RM(AT));
    PSX_GOTO(cpu, 0x8006147C);

    PSX_BH_BLOCK(cpu, 0x8006146C, 4);
    R(AT) = 0xFDFFFFFFu;
    steps(cpu, 2);
    R(V0) &= R(AT);
    step(cpu, PSX_RM(V0) | PSX_RM(AT));
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x8006147C);

    PSX_BH_BLOCK(cpu, 0x8006147C, 4);
    psx_bh_sw(cpu, 0x8006147C, R(A0), V0, A0);
    psx_bh_lhu(cpu, R(A0), A1, A0);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, 0x80061678, 0x8006148C);

    PSX_BH_BLOCK(cpu, 0x8006148C, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    R(SP) += 24u;
    step(cpu, PSX_RM(SP));
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Output: the channel 1 set-up for a0 and a1 words.
void func_8006149C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006149C);

    PSX_BH_BLOCK(cpu, 0x8006149C, 4);
    frame_open(cpu, 0x800614A0, 24u, 16u);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, 0x8006170C, 0x800614AC);

    PSX_BH_BLOCK(cpu, 0x800614AC, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    R(SP) += 24u;
    step(cpu, PSX_RM(SP));
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Input sync: waits for the MDEC (mode 0) or returns its command-busy bit.
void func_800614BC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800614BC);

    PSX_BH_BLOCK(cpu, 0x800614BC, 3);
    R(SP) -= 24u;
    step(cpu, PSX_RM(SP));
    step(cpu, PSX_RM(A0));
    PSX_BRANCH_BEGIN(R(A0) != 0)
        psx_bh_sw(cpu, 0x800614C4, R(SP) + 16u, RA, SP);
    PSX_BRANCH_END(cpu, 0x800614D8, 0x800614C8)

    PSX_BH_BLOCK(cpu, 0x800614C8, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, 0x8006179C, 0x800614D0);

    PSX_BH_BLOCK(cpu, 0x800614D0, 2);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x800614E8);

    PSX_BH_BLOCK(cpu, 0x800614D8, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, 0x800618CC, 0x800614E0);

    PSX_BH_BLOCK(cpu, 0x800614E0, 2);
    R(V0) = (R(V0) >> 29) & 1u;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(V0));
    PSX_RUN_ON(cpu, 0x800614E8);

    PSX_BH_BLOCK(cpu, 0x800614E8, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    R(SP) += 24u;
    step(cpu, PSX_RM(SP));
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Output sync: waits for channel 1 (mode 0) or returns status bit 24 (the
// MDEC's signed-output bit, as the library reads it).
void func_800614F8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800614F8);

    PSX_BH_BLOCK(cpu, 0x800614F8, 3);
    R(SP) -= 24u;
    step(cpu, PSX_RM(SP));
    step(cpu, PSX_RM(A0));
    PSX_BRANCH_BEGIN(R(A0) != 0)
        psx_bh_sw(cpu, 0x80061500, R(SP) + 16u, RA, SP);
    PSX_BRANCH_END(cpu, 0x80061514, 0x80061504)

    PSX_BH_BLOCK(cpu, 0x80061504, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, 0x80061834, 0x8006150C);

    PSX_BH_BLOCK(cpu, 0x8006150C, 2);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x80061524);

    PSX_BH_BLOCK(cpu, 0x80061514, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, 0x800618CC, 0x8006151C);

    PSX_BH_BLOCK(cpu, 0x8006151C, 2);
    R(V0) = (R(V0) >> 24) & 1u;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(V0));
    PSX_RUN_ON(cpu, 0x80061524);

    PSX_BH_BLOCK(cpu, 0x80061524, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    R(SP) += 24u;
    step(cpu, PSX_RM(SP));
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The completion callback of DMA channel 0 (MDEC input).
void func_80061534(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061534);

    PSX_BH_BLOCK(cpu, 0x80061534, 5);
    frame_open(cpu, 0x80061538, 24u, 16u);
    R(A1) = R(A0);
    step(cpu, PSX_RM(A1) | PSX_RM(A0));
    step(cpu, PSX_RM(RA));
    R(A0) = 0;
    step(cpu, PSX_RM(A0));
    PSX_CALL(cpu, kDmaCallback, 0x80061548);

    PSX_BH_BLOCK(cpu, 0x80061548, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    R(SP) += 24u;
    step(cpu, PSX_RM(SP));
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The completion callback of DMA channel 1 (MDEC output).
void func_80061558(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061558);

    PSX_BH_BLOCK(cpu, 0x80061558, 5);
    frame_open(cpu, 0x8006155C, 24u, 16u);
    R(A1) = R(A0);
    step(cpu, PSX_RM(A1) | PSX_RM(A0));
    step(cpu, PSX_RM(RA));
    R(A0) = 1;
    step(cpu, PSX_RM(A0));
    PSX_CALL(cpu, kDmaCallback, 0x8006156C);

    PSX_BH_BLOCK(cpu, 0x8006156C, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    R(SP) += 24u;
    step(cpu, PSX_RM(SP));
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// MDEC reset, both channels stopped, requests enabled.
static inline void mdec_stop_all(CPUState* cpu, u32 pc, bool read_ch1) {
    mdec_ptr(cpu, kPtrMdecCtrl, V0);
    R(V1) = kMdecReset;
    step(cpu, PSX_RM(V1));
    psx_bh_sw(cpu, pc, R(V0), V1, V0);
    mdec_ptr(cpu, kPtrCh0Ctrl, V0);
    psx_bh_sw(cpu, pc + 12u, R(V0), 0, V0);
    mdec_ptr(cpu, kPtrCh1Ctrl, V0);
    psx_bh_sw(cpu, pc + 24u, R(V0), 0, V0);
    if (read_ch1) {
        mdec_ptr(cpu, kPtrCh1Ctrl, V0);
        steps(cpu, 1);
        psx_bh_lw(cpu, R(V0), V0, V0);
    }
    mdec_ptr(cpu, kPtrMdecCtrl, V0);
    R(V1) = kMdecEnable;
    step(cpu, PSX_RM(V1));
    psx_bh_sw(cpu, pc + (read_ch1 ? 56u : 40u), R(V0), V1, V0);
}

// The reset: mode 0 with the table upload, mode 1 without, any other mode
// only a message.
void func_8006157C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006157C);

    PSX_BH_BLOCK(cpu, 0x8006157C, 4);
    R(A1) = R(A0);
    step(cpu, PSX_RM(A1) | PSX_RM(A0));
    R(SP) -= 24u;
    step(cpu, PSX_RM(SP));
    step(cpu, PSX_RM(A1));
    PSX_BRANCH_BEGIN(R(A1) == 0)
        psx_bh_sw(cpu, 0x80061588, R(SP) + 16u, RA, SP);
    PSX_BRANCH_END(cpu, 0x800615A0, 0x8006158C)

    PSX_BH_BLOCK(cpu, 0x8006158C, 3);
    R(V0) = 1;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(A1) | PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(A1) == R(V0))
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80061604, 0x80061598)

    PSX_BH_BLOCK(cpu, 0x80061598, 2);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x80061658);

    // Mode 0: reset, then the quantisation and scale blocks.
    PSX_BH_BLOCK(cpu, 0x800615A0, 19);
    mdec_stop_all(cpu, 0x800615AC, false);
    steps(cpu, 1);
    R(A0) = kQuantBlock;
    steps(cpu, 2);
    step(cpu, PSX_RM(RA));
    R(A1) = 32u;
    step(cpu, PSX_RM(A1));
    PSX_CALL(cpu, 0x80061678, 0x800615EC);

    PSX_BH_BLOCK(cpu, 0x800615EC, 4);
    R(A0) = kScaleBlock;
    steps(cpu, 2);
    step(cpu, PSX_RM(RA));
    R(A1) = 32u;
    step(cpu, PSX_RM(A1));
    PSX_CALL(cpu, 0x80061678, 0x800615FC);

    PSX_BH_BLOCK(cpu, 0x800615FC, 2);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x80061668);

    // Mode 1: the reset alone, with one read of channel 1's control.
    PSX_BH_BLOCK(cpu, 0x80061604, 21);
    mdec_stop_all(cpu, 0x80061610, true);
    steps(cpu, 3);
    PSX_GOTO(cpu, 0x80061668);

    // Any other mode: the message, with the mode in a1.
    PSX_BH_BLOCK(cpu, 0x80061658, 4);
    R(A0) = kTextBadMode;
    steps(cpu, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kConsolePrint, 0x80061668);

    PSX_BH_BLOCK(cpu, 0x80061668, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    R(SP) += 24u;
    step(cpu, PSX_RM(SP));
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Opens the frame of a set-up routine: s0 = a0, s1 = a1, then the wait.
static inline void mdec_setup_open(CPUState* cpu, u32 pc) {
    R(SP) -= 32u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, pc + 4u, R(SP) + 16u, S0, SP);
    R(S0) = R(A0);
    step(cpu, PSX_RM(S0) | PSX_RM(A0));
    psx_bh_sw(cpu, pc + 12u, R(SP) + 20u, S1, SP);
    R(S1) = R(A1);
    step(cpu, PSX_RM(S1) | PSX_RM(A1));
    step(cpu, PSX_RM(RA));
    psx_bh_sw(cpu, pc + 24u, R(SP) + 24u, RA, SP);
}

// DMA control |= 0x88 (both channels' master enables).
static inline void mdec_dma_enable(CPUState* cpu, u32 pc) {
    mdec_ptr(cpu, kPtrDmaCtrl, V1);
    psx_bh_lw(cpu, R(V1), V0, V1);
    R(V0) |= kDmaEnableBoth;
    step(cpu, PSX_RM(V0));
    psx_bh_sw(cpu, pc, R(V1), V0, V1);
}

// The block-control word for n words: n / 32 blocks of 32 words.
static inline void mdec_block_word(CPUState* cpu) {
    R(V1) = R(S1) >> 5;
    step(cpu, PSX_RM(V1) | PSX_RM(S1));
    R(V1) <<= 16;
    step(cpu, PSX_RM(V1));
    R(V1) |= 0x20u;
    step(cpu, PSX_RM(V1));
}

static inline void mdec_setup_close(CPUState* cpu) {
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    step(cpu, PSX_RM(RA));
}

// Block-input set-up: waits for the MDEC (result ignored), then channel 0
// from a0 + 4 for a1 words and the command word by CPU.
void func_80061678(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061678);

    PSX_BH_BLOCK(cpu, 0x80061678, 7);
    mdec_setup_open(cpu, 0x80061678);
    PSX_CALL(cpu, 0x8006179C, 0x80061694);

    PSX_BH_BLOCK(cpu, 0x80061694, 30);
    mdec_dma_enable(cpu, 0x800616A0);
    mdec_ptr(cpu, kPtrCh0Base, V0);
    R(V1) = R(S0) + 4u;
    step(cpu, PSX_RM(V1) | PSX_RM(S0));
    psx_bh_sw(cpu, 0x800616B0, R(V0), V1, V0);
    mdec_block_word(cpu);
    mdec_ptr(cpu, kPtrCh0Block, V0);
    psx_bh_sw(cpu, 0x800616C8, R(V0), V1, V0);
    psx_bh_lw(cpu, R(S0), A0, S0);
    mdec_ptr(cpu, kPtrMdecCmd, V1);
    psx_bh_sw(cpu, 0x800616D4, R(V1), A0, V1);
    mdec_ptr(cpu, kPtrCh0Ctrl, V0);
    R(A0) = kCh0Start;
    steps(cpu, 2);
    psx_bh_sw(cpu, 0x800616E8, R(V0), A0, V0);
    R(A1) = R(S1);
    step(cpu, PSX_RM(A1) | PSX_RM(S1));
    mdec_setup_close(cpu);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Output set-up: waits for channel 1 (result ignored), stops it, then
// channel 1 to a0 for a1 words.
void func_8006170C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006170C);

    PSX_BH_BLOCK(cpu, 0x8006170C, 7);
    mdec_setup_open(cpu, 0x8006170C);
    PSX_CALL(cpu, 0x80061834, 0x80061728);

    PSX_BH_BLOCK(cpu, 0x80061728, 29);
    mdec_dma_enable(cpu, 0x80061734);
    mdec_ptr(cpu, kPtrCh1Ctrl, V0);
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x80061744, R(V0), 0, V0);
    mdec_ptr(cpu, kPtrCh1Base, V0);
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x80061750, R(V0), S0, V0);
    mdec_block_word(cpu);
    mdec_ptr(cpu, kPtrCh1Block, V0);
    psx_bh_sw(cpu, 0x80061768, R(V0), V1, V0);
    mdec_ptr(cpu, kPtrCh1Ctrl, V0);
    R(V1) = kCh1Start;
    steps(cpu, 2);
    psx_bh_sw(cpu, 0x8006177C, R(V0), V1, V0);
    mdec_setup_close(cpu);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The bounded waits: the register behind the pointer word until its mask
// bits clear, 0x100000 passes with the counter in guest memory (volatile),
// then the report and -1. The two differ only in register, mask and title.

// Waits until the MDEC's command-busy bit (status bit 29) clears.
void func_8006179C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006179C);
    PSX_BH_BLOCK(cpu, 0x8006179C, 11);
    R(SP) -= 32u;
    step(cpu, PSX_RM(SP));
    R(V0) = kWaitPasses;
    step(cpu, PSX_RM(V0));
    psx_bh_sw(cpu, 0x800617A4, R(SP) + 24u, RA, SP);
    psx_bh_sw(cpu, 0x800617A8, R(SP) + 16u, V0, SP);
    mdec_ptr(cpu, kPtrMdecCtrl, V0);
    psx_bh_lw(cpu, R(V0), V0, V0);
    R(V1) = kBusyCommand;
    step(cpu, PSX_RM(V1));
    R(V0) &= R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80061824, 0x800617C8)

    PSX_BH_BLOCK(cpu, 0x800617C8, 1);
    R(A0) = 0xFFFFFFFFu;
    step(cpu, PSX_RM(A0));
    PSX_RUN_ON(cpu, 0x800617CC);

    PSX_BH_BLOCK(cpu, 0x800617CC, 8);
    psx_bh_lw(cpu, R(SP) + 16u, V0, SP);
    steps(cpu, 1);
    R(V0) -= 1u;
    step(cpu, PSX_RM(V0));
    psx_bh_sw(cpu, 0x800617D8, R(SP) + 16u, V0, SP);
    psx_bh_lw(cpu, R(SP) + 16u, V0, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0) | PSX_RM(A0));
    PSX_BRANCH_BEGIN(R(V0) != R(A0))
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80061804, 0x800617EC)

    PSX_BH_BLOCK(cpu, 0x800617EC, 4);
    R(A0) = kTitleInput;
    steps(cpu, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, 0x800618E4, 0x800617FC);

    PSX_BH_BLOCK(cpu, 0x800617FC, 2);
    steps(cpu, 1);
    R(V0) = 0xFFFFFFFFu;
    step(cpu, PSX_RM(V0));
    PSX_GOTO(cpu, 0x80061824);

    PSX_BH_BLOCK(cpu, 0x80061804, 8);
    mdec_ptr(cpu, kPtrMdecCtrl, V0);
    steps(cpu, 1);
    psx_bh_lw(cpu, R(V0), V0, V0);
    steps(cpu, 1);
    R(V0) &= R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800617CC, 0x80061824)

    PSX_BH_BLOCK(cpu, 0x80061824, 4);
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    R(SP) += 32u;
    step(cpu, PSX_RM(SP));
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Waits until channel 1's busy bit (control bit 24) clears.
void func_80061834(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061834);
    PSX_BH_BLOCK(cpu, 0x80061834, 11);
    R(SP) -= 32u;
    step(cpu, PSX_RM(SP));
    R(V0) = kWaitPasses;
    step(cpu, PSX_RM(V0));
    psx_bh_sw(cpu, 0x8006183C, R(SP) + 24u, RA, SP);
    psx_bh_sw(cpu, 0x80061840, R(SP) + 16u, V0, SP);
    mdec_ptr(cpu, kPtrCh1Ctrl, V0);
    psx_bh_lw(cpu, R(V0), V0, V0);
    R(V1) = kBusyChannel;
    step(cpu, PSX_RM(V1));
    R(V0) &= R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800618BC, 0x80061860)

    PSX_BH_BLOCK(cpu, 0x80061860, 1);
    R(A0) = 0xFFFFFFFFu;
    step(cpu, PSX_RM(A0));
    PSX_RUN_ON(cpu, 0x80061864);

    PSX_BH_BLOCK(cpu, 0x80061864, 8);
    psx_bh_lw(cpu, R(SP) + 16u, V0, SP);
    steps(cpu, 1);
    R(V0) -= 1u;
    step(cpu, PSX_RM(V0));
    psx_bh_sw(cpu, 0x80061870, R(SP) + 16u, V0, SP);
    psx_bh_lw(cpu, R(SP) + 16u, V0, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0) | PSX_RM(A0));
    PSX_BRANCH_BEGIN(R(V0) != R(A0))
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8006189C, 0x80061884)

    PSX_BH_BLOCK(cpu, 0x80061884, 4);
    R(A0) = kTitleOutput;
    steps(cpu, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, 0x800618E4, 0x80061894);

    PSX_BH_BLOCK(cpu, 0x80061894, 2);
    steps(cpu, 1);
    R(V0) = 0xFFFFFFFFu;
    step(cpu, PSX_RM(V0));
    PSX_GOTO(cpu, 0x800618BC);

    PSX_BH_BLOCK(cpu, 0x8006189C, 8);
    mdec_ptr(cpu, kPtrCh1Ctrl, V0);
    steps(cpu, 1);
    psx_bh_lw(cpu, R(V0), V0, V0);
    steps(cpu, 1);
    R(V0) &= R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80061864, 0x800618BC)

    PSX_BH_BLOCK(cpu, 0x800618BC, 4);
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    R(SP) += 32u;
    step(cpu, PSX_RM(SP));
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// One read of the MDEC status.
void func_800618CC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800618CC);

    PSX_BH_BLOCK(cpu, 0x800618CC, 6);
    mdec_ptr(cpu, kPtrMdecCtrl, V0);
    steps(cpu, 1);
    psx_bh_lw(cpu, R(V0), V0, V0);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// v := (value >> bit) & 1 into register r.
static inline void mdec_bit(CPUState* cpu, u32 r, u32 value, u32 bit) {
    R(r) = value >> bit;
    step(cpu, PSX_RM(r));
    R(r) &= 1u;
    step(cpu, PSX_RM(r));
}

// The time-out report: the title, the channels' busy bits and addresses,
// the MDEC status bits; then the reset of the MDEC and both channels
// without tables. Returns 0.
void func_800618E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800618E4);

    PSX_BH_BLOCK(cpu, 0x800618E4, 7);
    R(SP) -= 40u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x800618E8, R(SP) + 32u, S0, SP);
    psx_bh_sw(cpu, 0x800618EC, R(SP) + 36u, RA, SP);
    R(A1) = R(A0);
    step(cpu, PSX_RM(A1) | PSX_RM(A0));
    R(A0) = kTextReport;
    steps(cpu, 1);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kConsolePrint, 0x80061900);

    // The status (kept in s0), both channels' control words and base addresses.
    PSX_BH_BLOCK(cpu, 0x80061900, 23);
    step(cpu, PSX_RM(V1));
    psx_bh_lw(cpu, kPtrMdecCtrl, V0, V1);
    psx_bh_lw(cpu, R(V0), S0, V0);
    psx_bh_lw(cpu, kPtrCh0Ctrl, V0, V1);
    steps(cpu, 1);
    psx_bh_lw(cpu, R(V0), A1, V0);
    psx_bh_lw(cpu, kPtrCh1Ctrl, V0, V1);
    steps(cpu, 1);
    psx_bh_lw(cpu, R(V0), A2, V0);
    psx_bh_lw(cpu, kPtrCh1Base, V0, V1);
    steps(cpu, 1);
    psx_bh_lw(cpu, R(V0), T0, V0);
    psx_bh_lw(cpu, kPtrCh0Base, V0, V1);
    steps(cpu, 1);
    psx_bh_lw(cpu, R(V0), A3, V0);
    mdec_bit(cpu, A1, R(A1), 24);
    mdec_bit(cpu, A2, R(A2), 24);
    psx_bh_sw(cpu, 0x8006194C, R(SP) + 16u, T0, SP);
    R(A0) = kTextDma;
    steps(cpu, 1);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kConsolePrint, 0x8006195C);

    // The status bits: 31 inverted, 30, 29, 28, 27, 25, 23.
    PSX_BH_BLOCK(cpu, 0x8006195C, 21);
    {
        const u32 st = R(S0);
        R(V0) = ~st;
        step(cpu, PSX_RM(V0) | PSX_RM(S0));
        R(A1) = R(V0) >> 31;
        step(cpu, PSX_RM(A1) | PSX_RM(V0));
        mdec_bit(cpu, A2, st, 30);
        mdec_bit(cpu, A3, st, 29);
        const u32 bits[4] = {28, 27, 25, 23};
        for (u32 i = 0; i < 4; ++i) {
            mdec_bit(cpu, V0, st, bits[i]);
            psx_bh_sw(cpu, 0x8006197C + 12u * i, R(SP) + 16u + 4u * i, V0, SP);
        }
    }
    R(A0) = kTextStatus;
    steps(cpu, 1);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kConsolePrint, 0x800619B0);

    // The reset without tables.
    PSX_BH_BLOCK(cpu, 0x800619B0, 25);
    step(cpu, PSX_RM(V1));
    psx_bh_lw(cpu, kPtrMdecCtrl, A0, V1);
    R(V0) = kMdecReset;
    step(cpu, PSX_RM(V0));
    psx_bh_sw(cpu, 0x800619BC, R(A0), V0, A0);
    psx_bh_lw(cpu, kPtrCh0Ctrl, V0, V1);
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x800619C8, R(V0), 0, V0);
    psx_bh_lw(cpu, kPtrCh1Ctrl, V0, V1);
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x800619D4, R(V0), 0, V0);
    psx_bh_lw(cpu, kPtrCh1Ctrl, V0, V1);
    steps(cpu, 1);
    psx_bh_lw(cpu, R(V0), V0, V0);
    R(V1) = kMdecEnable;
    step(cpu, PSX_RM(V1));
    psx_bh_sw(cpu, 0x800619EC, R(A0), V1, A0);
    R(V0) = 0;
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, R(SP) + 36u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 32u, S0, SP);
    steps(cpu, 3);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 40u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Sets the decoder's output limit (in 16-bit words) to a0 x 2, or to
// 0x00FFFFFF for a0 <= 1 (through the next routine); returns the old
// limit. The routine's first word is the limit itself, executed as the
// no-operation the executable holds there.
void func_80061A14(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061A14);

    PSX_BH_BLOCK(cpu, 0x80061A14, 6);
    steps(cpu, 1);  // the limit word, a no-operation
    R(T0) = kLimitWord;
    steps(cpu, 2);
    R(AT) = R(A0) - 1u;
    step(cpu, PSX_RM(AT) | PSX_RM(A0));
    step(cpu, PSX_RM(AT));
    {
        const bool small = static_cast<i32>(R(AT)) <= 0;
        psx_bh_lw(cpu, R(T0), V0, T0);
        if (small) PSX_LEAVE(cpu, 0x80061A38);
    }
    PSX_GOTO(cpu, 0x80061A2C);

    PSX_BH_BLOCK(cpu, 0x80061A2C, 3);
    R(AT) = R(A0) << 1;
    step(cpu, PSX_RM(AT) | PSX_RM(A0));
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sw(cpu, 0x80061A34, R(T0), AT, T0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The unlimited output: 0x00FFFFFF into the word at t0.
void func_80061A38(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061A38);

    PSX_BH_BLOCK(cpu, 0x80061A38, 4);
    R(AT) = 0x00FFFFFFu;
    steps(cpu, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sw(cpu, 0x80061A44, R(T0), AT, T0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// The bitstream decoder
// ---------------------------------------------------------------------------

// The bit reader: window v0 (next bit = bit 31), consumed count v1, input
// pointer a0. A top-up adds the next halfword once 16 bits are used.
static inline void vlc_topup(CPUState* cpu) {
    R(V1) -= 16u;
    step(cpu, PSX_RM(V1));
    psx_bh_lhu(cpu, R(A0), T3, A0);
    R(A0) += 2u;
    step(cpu, PSX_RM(A0));
    R(T3) <<= (R(V1) & 31u);
    step(cpu, PSX_RM(T3) | PSX_RM(V1));
    R(V0) |= R(T3);
    step(cpu, PSX_RM(V0) | PSX_RM(T3));
}

// Consumes n bits (n <= 16) with the top-up.
static inline void vlc_consume(CPUState* cpu, u32 n) {
    R(V0) <<= (n & 31u);
    step(cpu, PSX_RM(V0));
    R(V1) += n;
    step(cpu, PSX_RM(V1));
    step(cpu, PSX_RM(V1));  // the count test
    if (R(V1) >= 16u) vlc_topup(cpu);
}

// Writes the halfword in register r at a1 and advances a1.
static inline void vlc_put(CPUState* cpu, u32 pc, u32 r) {
    psx_bh_sh(cpu, pc, R(A1), r, A1);
    R(A1) += 2u;
    step(cpu, PSX_RM(A1));
}

// Turns one frame bitstream (a0) into run-length data at a1, or with a0 = 0
// continues the picture the previous call stopped. Returns 0 at the end of
// the picture, 1 when it stopped at the output limit (state saved by the
// next routine). No guard against a missing end code: the guest has none.
void func_80061A48(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061A48);

    // The limit word and the two code-table addresses; new picture or continue.
    PSX_BH_BLOCK(cpu, 0x80061A48, 8);
    R(T0) = kLimitWord;
    steps(cpu, 2);
    psx_bh_lw(cpu, R(T0), T1, T0);
    R(A2) = kAcTable;
    R(A3) = kLongTable;
    steps(cpu, 3);
    step(cpu, PSX_RM(A0));
    PSX_BRANCH_BEGIN(R(A0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80061AA0, 0x80061A68)

    // Continue: the registers from the state record, the limit from the saved output pointer.
    PSX_BH_BLOCK(cpu, 0x80061A68, 14);
    for (u32 i = 0; i < 9; ++i) psx_bh_lw(cpu, R(T0) + (kDecodeState - kLimitWord) + 4u * i, kStateRegs[i], T0);
    R(T1) <<= 1;
    step(cpu, PSX_RM(T1));
    R(T6) = R(A1) + R(T1);
    step(cpu, PSX_RM(T6) | PSX_RM(A1) | PSX_RM(T1));
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x80061BF4);

    // New picture: predictors and block index cleared, the limit address,
    // the header, the two command halfwords copied.
    PSX_BH_BLOCK(cpu, 0x80061AA0, 15);
    R(T5) = 0;
    R(T7) = 0;
    R(T8) = 0;
    R(T9) = 0;
    steps(cpu, 4);
    R(T1) <<= 1;
    step(cpu, PSX_RM(T1));
    R(T6) = R(A1) + R(T1);
    step(cpu, PSX_RM(T6) | PSX_RM(A1) | PSX_RM(T1));
    psx_bh_lhu(cpu, R(A0), T0, A0);
    psx_bh_lhu(cpu, R(A0) + 2u, T1, A0);
    psx_bh_sh(cpu, 0x80061ABC, R(A1), T0, A1);
    psx_bh_sh(cpu, 0x80061AC0, R(A1) + 2u, T1, A1);
    psx_bh_lhu(cpu, R(A0) + 4u, T4, A0);
    psx_bh_lhu(cpu, R(A0) + 6u, T3, A0);
    R(AT) = R(T3) < 3u ? 1u : 0u;
    step(cpu, PSX_RM(AT) | PSX_RM(T3));
    PSX_BRANCH_BEGIN(R(AT) != 0)
        R(T4) <<= 10;
        step(cpu, PSX_RM(T4));
    PSX_BRANCH_END(cpu, 0x80061AE0, 0x80061ADC)

    // Version 3 and later: predicted DC, blocks counted 1..6.
    PSX_BH_BLOCK(cpu, 0x80061ADC, 1);
    R(T5) = 1;
    step(cpu, PSX_RM(T5));
    PSX_RUN_ON(cpu, 0x80061AE0);

    // The bit reader starts at halfword 4; the output after the command word.
    PSX_BH_BLOCK(cpu, 0x80061AE0, 7);
    psx_bh_lhu(cpu, R(A0) + 8u, V0, A0);
    psx_bh_lhu(cpu, R(A0) + 10u, T0, A0);
    R(V0) <<= 16;
    step(cpu, PSX_RM(V0));
    R(V0) |= R(T0);
    step(cpu, PSX_RM(V0) | PSX_RM(T0));
    R(V1) = 0;
    step(cpu, PSX_RM(V1));
    R(A0) += 12u;
    step(cpu, PSX_RM(A0));
    R(A1) += 4u;
    step(cpu, PSX_RM(A1));
    PSX_RUN_ON(cpu, 0x80061AFC);

    // Block step: the top ten bits; fixed or predicted DC.
    PSX_BH_BLOCK(cpu, 0x80061AFC, 2);
    step(cpu, PSX_RM(T5));
    PSX_BRANCH_BEGIN(R(T5) != 0)
        R(T0) = R(V0) >> 22;
        step(cpu, PSX_RM(T0) | PSX_RM(V0));
    PSX_BRANCH_END(cpu, 0x80061B1C, 0x80061B04)

    // Fixed DC: 0x1FF ends the picture.
    PSX_BH_BLOCK(cpu, 0x80061B04, 3);
    R(AT) = 0x1FFu;
    step(cpu, PSX_RM(AT));
    step(cpu, PSX_RM(T0) | PSX_RM(AT));
    PSX_BRANCH_BEGIN(R(T0) == R(AT))
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80061D20, 0x80061B10)

    PSX_BH_BLOCK(cpu, 0x80061B10, 3);
    R(T2) = R(T4) | R(T0);
    step(cpu, PSX_RM(T2) | PSX_RM(T4) | PSX_RM(T0));
    vlc_consume(cpu, 10);
    PSX_GOTO(cpu, 0x80061BD4);

    // Predicted DC: ten 1 bits end the picture.
    PSX_BH_BLOCK(cpu, 0x80061B1C, 1);
    R(AT) = 0x3FFu;
    step(cpu, PSX_RM(AT));
    PSX_RUN_ON(cpu, 0x80061B20);

    // The size table: chrominance for blocks 1 and 2, luminance for 3 to 6.
    PSX_BH_BLOCK(cpu, 0x80061B20, 8);
    step(cpu, PSX_RM(T0) | PSX_RM(AT));
    if (R(T0) == R(AT)) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x80061D20);
    }
    R(T1) = (R(V0) >> 24) << 2;
    steps(cpu, 2);
    R(AT) = R(T5) < 3u ? 1u : 0u;
    step(cpu, PSX_RM(AT) | PSX_RM(T5));
    R(T2) = (R(AT) ? kChromaDcTable : kLumaDcTable) + R(T1);
    steps(cpu, 3);
    PSX_RUN_ON(cpu, 0x80061B40);

    // Code length L and differential size S; L consumed (no top-up yet).
    PSX_BH_BLOCK(cpu, 0x80061B40, 5);
    psx_bh_lhu(cpu, R(T2), T3, T2);
    psx_bh_lhu(cpu, R(T2) + 2u, T1, T2);
    R(V0) <<= (R(T3) & 31u);
    step(cpu, PSX_RM(V0) | PSX_RM(T3));
    step(cpu, PSX_RM(T1));
    PSX_BRANCH_BEGIN(R(T1) == 0)
        R(V1) += R(T3);
        step(cpu, PSX_RM(V1) | PSX_RM(T3));
    PSX_BRANCH_END(cpu, 0x80061B60, 0x80061B54)

    // S bits: a leading 1 gives the value itself.
    PSX_BH_BLOCK(cpu, 0x80061B54, 3);
    R(T3) = 0u - R(T1);
    step(cpu, PSX_RM(T3) | PSX_RM(T1));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) < 0)
        R(T0) = R(V0) >> (R(T3) & 31u);
        step(cpu, PSX_RM(T0) | PSX_RM(V0) | PSX_RM(T3));
    PSX_BRANCH_END(cpu, 0x80061B74, 0x80061B64)

    // S = 0: no differential.
    PSX_BH_BLOCK(cpu, 0x80061B60, 1);
    R(T0) = 0;
    step(cpu, PSX_RM(T0));
    PSX_GOTO(cpu, 0x80061B84);

    // A leading 0: value - (2^S - 1).
    PSX_BH_BLOCK(cpu, 0x80061B64, 4);
    R(T3) = (1u << (R(T1) & 31u)) - 1u;
    steps(cpu, 2);
    R(T0) -= R(T3);
    step(cpu, PSX_RM(T0) | PSX_RM(T3));
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x80061B74);

    // S consumed.
    PSX_BH_BLOCK(cpu, 0x80061B74, 4);
    R(V0) <<= (R(T1) & 31u);
    step(cpu, PSX_RM(V0) | PSX_RM(T1));
    R(V1) += R(T1);
    step(cpu, PSX_RM(V1) | PSX_RM(T1));
    steps(cpu, 2);
    PSX_RUN_ON(cpu, 0x80061B84);

    // One top-up for L + S.
    PSX_BH_BLOCK(cpu, 0x80061B84, 3);
    step(cpu, PSX_RM(V1));
    if (R(V1) >= 16u) vlc_topup(cpu);
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x80061B90);

    // The block's predictor: Cr, Cb or the one of the four luminance blocks.
    PSX_BH_BLOCK(cpu, 0x80061B90, 2);
    R(AT) = R(T5) < 3u ? 1u : 0u;
    step(cpu, PSX_RM(AT) | PSX_RM(T5));
    PSX_BRANCH_BEGIN(R(AT) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80061BAC, 0x80061B98)

    PSX_BH_BLOCK(cpu, 0x80061B98, 3);
    R(AT) = R(T5) ^ 1u;
    step(cpu, PSX_RM(AT) | PSX_RM(T5));
    step(cpu, PSX_RM(AT));
    if (R(AT) != 0) PSX_GOTO(cpu, 0x80061BA4);
    R(T7) += R(T0);
    R(T2) = R(T7);
    step(cpu, PSX_RM(T7) | PSX_RM(T0));
    PSX_GOTO(cpu, 0x80061BB0);

    PSX_BH_BLOCK(cpu, 0x80061BA4, 2);
    R(T8) += R(T0);
    R(T2) = R(T8);
    step(cpu, PSX_RM(T8) | PSX_RM(T0));
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x80061BB0);

    PSX_BH_BLOCK(cpu, 0x80061BAC, 1);
    R(T9) += R(T0);
    R(T2) = R(T9);
    step(cpu, PSX_RM(T9) | PSX_RM(T0));
    PSX_RUN_ON(cpu, 0x80061BB0);

    // DC word = scale term | (4 x predictor) & 0x3FF; block index on, 7 back to 1.
    PSX_BH_BLOCK(cpu, 0x80061BB0, 7);
    R(T2) = (R(T2) << 2) & 0x3FFu;
    steps(cpu, 2);
    R(T2) |= R(T4);
    step(cpu, PSX_RM(T2) | PSX_RM(T4));
    R(T5) += 1u;
    step(cpu, PSX_RM(T5));
    R(AT) = 7u;
    step(cpu, PSX_RM(AT));
    step(cpu, PSX_RM(T5) | PSX_RM(AT));
    PSX_BRANCH_BEGIN(R(T5) != 7u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80061BD4, 0x80061BCC)

    PSX_BH_BLOCK(cpu, 0x80061BCC, 2);
    R(T5) = 1;
    steps(cpu, 2);
    PSX_RUN_ON(cpu, 0x80061BD4);

    // The DC word written.
    PSX_BH_BLOCK(cpu, 0x80061BD4, 3);
    psx_bh_sh(cpu, 0x80061BD4, R(A1), T2, A1);
    R(AT) = R(A1) - R(T6);
    step(cpu, PSX_RM(AT) | PSX_RM(A1) | PSX_RM(T6));
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x80061BE0);

    // The limit check, once per block: stop with the state saved.
    PSX_BH_BLOCK(cpu, 0x80061BE0, 5);
    step(cpu, PSX_RM(AT));
    {
        const bool stop = static_cast<i32>(R(AT)) >= 0;
        R(A1) += 2u;
        step(cpu, PSX_RM(A1));
        if (stop) PSX_LEAVE(cpu, 0x80061D54);
    }
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x80061BF4);

    // AC step: the 13-bit lookup.
    PSX_BH_BLOCK(cpu, 0x80061BF4, 4);
    R(T1) = (R(V0) >> 19) << 3;
    steps(cpu, 2);
    R(T1) += R(A2);
    step(cpu, PSX_RM(T1) | PSX_RM(A2));
    psx_bh_lw(cpu, R(T1), T2, T1);
    PSX_RUN_ON(cpu, 0x80061C04);

    PSX_BH_BLOCK(cpu, 0x80061C04, 2);
    step(cpu, PSX_RM(T2));
    PSX_BRANCH_BEGIN(R(T2) == 0)
        psx_bh_lw(cpu, R(T1) + 4u, T3, T1);
    PSX_BRANCH_END(cpu, 0x80061C0C, 0x80061C34)

    // A long code: eight 0 bits, then the 9-bit lookup.
    PSX_BH_BLOCK(cpu, 0x80061C0C, 3);
    vlc_consume(cpu, 8);
    PSX_RUN_ON(cpu, 0x80061C18);

    PSX_BH_BLOCK(cpu, 0x80061C18, 7);
    R(T1) = (R(V0) >> 23) << 2;
    steps(cpu, 2);
    R(T1) += R(A3);
    step(cpu, PSX_RM(T1) | PSX_RM(A3));
    psx_bh_lw(cpu, R(T1), T2, T1);
    R(T3) = 0;
    step(cpu, PSX_RM(T3));
    steps(cpu, 2);
    PSX_RUN_ON(cpu, 0x80061C34);

    // The entry's bits consumed.
    PSX_BH_BLOCK(cpu, 0x80061C34, 5);
    R(T0) = R(T2) & 0xFFu;
    step(cpu, PSX_RM(T0) | PSX_RM(T2));
    R(V0) <<= (R(T0) & 31u);
    step(cpu, PSX_RM(V0) | PSX_RM(T0));
    R(V1) += R(T0);
    step(cpu, PSX_RM(V1) | PSX_RM(T0));
    steps(cpu, 2);
    PSX_RUN_ON(cpu, 0x80061C48);

    PSX_BH_BLOCK(cpu, 0x80061C48, 4);
    step(cpu, PSX_RM(V1));
    if (R(V1) >= 16u) vlc_topup(cpu);
    steps(cpu, 3);
    PSX_RUN_ON(cpu, 0x80061C58);

    // First output word: escape, or written (end of block ends the block).
    PSX_BH_BLOCK(cpu, 0x80061C58, 7);
    R(T0) = R(T2) >> 16;
    step(cpu, PSX_RM(T0) | PSX_RM(T2));
    R(AT) = kEscape;
    steps(cpu, 5);
    step(cpu, PSX_RM(T0) | PSX_RM(AT));
    if (R(T0) == kEscape) PSX_GOTO(cpu, 0x80061CFC);
    PSX_RUN_ON(cpu, 0x80061C74);

    PSX_BH_BLOCK(cpu, 0x80061C74, 1);
    vlc_put(cpu, 0x80061C74, T0);
    PSX_RUN_ON(cpu, 0x80061C78);

    PSX_BH_BLOCK(cpu, 0x80061C78, 5);
    R(AT) = kEndOfBlock;
    step(cpu, PSX_RM(AT));
    step(cpu, PSX_RM(T0) | PSX_RM(AT));
    if (R(T0) == kEndOfBlock) PSX_GOTO(cpu, 0x80061AFC);
    steps(cpu, 2);
    step(cpu, PSX_RM(T3));
    if (R(T3) == 0) PSX_GOTO(cpu, 0x80061BF4);
    PSX_RUN_ON(cpu, 0x80061C8C);

    // Second output word.
    PSX_BH_BLOCK(cpu, 0x80061C8C, 4);
    R(T0) = R(T3) & 0xFFFFu;
    step(cpu, PSX_RM(T0) | PSX_RM(T3));
    R(AT) = kEscape;
    steps(cpu, 2);
    step(cpu, PSX_RM(T0) | PSX_RM(AT));
    if (R(T0) == kEscape) PSX_GOTO(cpu, 0x80061CFC);
    PSX_RUN_ON(cpu, 0x80061C9C);

    PSX_BH_BLOCK(cpu, 0x80061C9C, 4);
    vlc_put(cpu, 0x80061C9C, T0);
    R(AT) = kEndOfBlock;
    step(cpu, PSX_RM(AT));
    step(cpu, PSX_RM(T0) | PSX_RM(AT));
    if (R(T0) == kEndOfBlock) PSX_GOTO(cpu, 0x80061AFC);
    PSX_RUN_ON(cpu, 0x80061CAC);

    // Third output word, when the high half is not 0.
    PSX_BH_BLOCK(cpu, 0x80061CAC, 2);
    R(T0) = R(T3) >> 16;
    step(cpu, PSX_RM(T0) | PSX_RM(T3));
    step(cpu, PSX_RM(T0));
    if (R(T0) == 0) PSX_GOTO(cpu, 0x80061BF4);
    PSX_RUN_ON(cpu, 0x80061CB4);

    PSX_BH_BLOCK(cpu, 0x80061CB4, 2);
    R(AT) = kEscape;
    step(cpu, PSX_RM(AT));
    step(cpu, PSX_RM(T0) | PSX_RM(AT));
    if (R(T0) == kEscape) PSX_GOTO(cpu, 0x80061CFC);
    PSX_RUN_ON(cpu, 0x80061CBC);

    PSX_BH_BLOCK(cpu, 0x80061CBC, 4);
    vlc_put(cpu, 0x80061CBC, T0);
    R(AT) = kEndOfBlock;
    step(cpu, PSX_RM(AT));
    step(cpu, PSX_RM(T0) | PSX_RM(AT));
    if (R(T0) == kEndOfBlock) PSX_GOTO(cpu, 0x80061AFC);
    PSX_RUN_ON(cpu, 0x80061CCC);

    PSX_BH_BLOCK(cpu, 0x80061CCC, 2);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x80061BF4);

    // (Blocks of the guest's unrolled write paths: each goes back to the AC step.)
    PSX_BH_BLOCK(cpu, 0x80061CD4, 3);
    steps(cpu, 3);
    PSX_GOTO(cpu, 0x80061BF4);
    PSX_BH_BLOCK(cpu, 0x80061CE0, 3);
    steps(cpu, 3);
    PSX_GOTO(cpu, 0x80061BF4);
    PSX_BH_BLOCK(cpu, 0x80061CEC, 2);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x80061BF4);
    PSX_BH_BLOCK(cpu, 0x80061CF4, 2);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x80061BF4);

    // Escape: the next 16 bits are the word itself; the window refilled at once.
    PSX_BH_BLOCK(cpu, 0x80061CFC, 9);
    R(T0) = R(V0) >> 16;
    step(cpu, PSX_RM(T0) | PSX_RM(V0));
    vlc_put(cpu, 0x80061D00, T0);
    psx_bh_lhu(cpu, R(A0), T3, A0);
    R(V0) <<= 16;
    step(cpu, PSX_RM(V0));
    R(T3) <<= (R(V1) & 31u);
    step(cpu, PSX_RM(T3) | PSX_RM(V1));
    R(V0) |= R(T3);
    step(cpu, PSX_RM(V0) | PSX_RM(T3));
    R(A0) += 2u;
    step(cpu, PSX_RM(A0));
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x80061BF4);

    // End of picture: 65 end-of-block words where the DC word would go.
    PSX_BH_BLOCK(cpu, 0x80061D20, 2);
    R(T1) = kPictureEndFill;
    R(T0) = kEndOfBlock;
    steps(cpu, 2);
    PSX_RUN_ON(cpu, 0x80061D28);

    PSX_BH_BLOCK(cpu, 0x80061D28, 4);
    vlc_put(cpu, 0x80061D28, T0);
    step(cpu, PSX_RM(T1));
    PSX_BRANCH_BEGIN(R(T1) != 0)
        R(T1) -= 1u;
        step(cpu, PSX_RM(T1));
    PSX_BRANCH_END(cpu, 0x80061D28, 0x80061D38)

    // Status bit 17 marks the finished picture; v0 = 0.
    PSX_BH_BLOCK_F(cpu, 0x80061D38, 7, PSX_SLICE_FORCE);
    step(cpu, 0);
    R(T0) = cpu->cop0[PSX_COP0_SR];
    cpu->ld_latency = 0;
    cpu->ld_pending = static_cast<u8>(T0);
    R(AT) = kSrPictureDone;
    step(cpu, PSX_RM(AT));
    R(T0) |= R(AT);
    step(cpu, PSX_RM(T0) | PSX_RM(AT));
    step(cpu, 0);
    cpu->cop0[PSX_COP0_SR] = R(T0);
    steps(cpu, 1);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
        step(cpu, PSX_RM(V0));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Saves the decoder's registers in its state record and returns 1 to the
// decoder's caller.
void func_80061D54(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061D54);

    PSX_BH_BLOCK(cpu, 0x80061D54, 13);
    R(T0) = kDecodeState;
    steps(cpu, 2);
    for (u32 i = 0; i < 9; ++i) psx_bh_sw(cpu, 0x80061D5C + 4u * i, R(T0) + 4u * i, kStateRegs[i], T0);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 1;
        step(cpu, PSX_RM(V0));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
