// The game's SPU library unit, fragment "reverb": the reverb attribute
// setter, the reverb register block writer, the voice switch masks and key
// on/off with the B0:0Ah stub in front of them, and the reverb enable, the
// output depth and the work-area guard and clear.
//
// Written in the behavioural form from what the routines read, write and
// call; every loop pass and every branch ends at a block exit.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "spu_lib_rows.h"
#include "spu_lib_common.h"

using namespace spu;

namespace {
// Routines called.
constexpr u32 kOverlapUnits = 0x80089A84u;
constexpr u32 kPresetWriter = 0x8008A00Cu;
constexpr u32 kAreaClear = 0x8008A55Cu;
constexpr u32 kSetRegister = 0x80088FCCu;
constexpr u32 kMaskWriter = 0x80089890u;
constexpr u32 kCommand = 0x80088C34u;
constexpr u32 kWaitEvent = 0x8008A6FCu;

constexpr u32 kTypeCount = 10u;
constexpr u32 kClearFlag = 0x100u;
constexpr u32 kReverbOn = 0x80u, kReverbOffMask = 0xFF7Fu;
constexpr u32 kDelayMask = 0x0C011C00u, kFeedbackMask = 0x80u;
constexpr u32 kWorkAreaIndex = 0xD1u;
constexpr u32 kNoiseLo = 0xCAu, kNoiseHi = 0xCBu;
constexpr u32 kVoiceBits = 0x00FFFFFFu;
constexpr u32 kChunk = 0x400u;
constexpr u32 kType0Start = 0xFFF0u, kType0Size = 0x10u, kSoundRamUnits = 0x10000u;
constexpr u32 kFailed = 0xFFFFFFFFu;

// The setter's frame: the local preset record, the enable bit kept at a
// type change, the saved registers.
constexpr u32 kFrame = 144u;
constexpr u32 kLocal = 16u;
constexpr u32 kKeptEnable = 88u;
constexpr u32 kSaveS0 = 96u;
}  // namespace

#define R(n) cpu->gpr[n]

#define SPU_RETURN(cpu, frame)                     \
    step(cpu, PSX_RM(RA));                         \
    PSX_JUMP_REG_BEGIN(R(RA))                      \
        set(cpu, SP, R(SP) + (frame), PSX_RM(SP)); \
    PSX_JUMP_REG_END(cpu)

// The byte copy of ReverbPresetTable[type] into the local record at sp+16:
// 68 rounds of the 6-instruction loop block at loop_pc, each a block exit;
// the caller's block at loop_pc + 24 follows.
// a0 = source, a1 = destination, a2 = bytes left, v0 = the byte. 1 when a
// slice took a block (the caller leaves).
static int copy_preset(CPUState* cpu, u32 type, u32 loop_pc) {
    set(cpu, A0, kPresetTable + type * kPresetSize, PSX_RM(S7));
    set(cpu, A1, R(SP) + kLocal, PSX_RM(SP));
    set(cpu, A2, kPresetSize);
    if (exit_to(cpu, loop_pc, 6)) return 1;
    for (;;) {
        psx_bh_lbu(cpu, R(A0), V0, A0);
        set(cpu, A0, R(A0) + 1u, PSX_RM(A0));
        set(cpu, A2, R(A2) - 1u, PSX_RM(A2));
        psx_bh_sb(cpu, loop_pc + 12u, R(A1), V0, A1);
        const bool more = R(A2) != 0;
        step(cpu, PSX_RM(A2));  // bne a2, zero, loop
        set(cpu, A1, R(A1) + 1u, PSX_RM(A1));
        if (!more) {
            psx_cu_block_exit(cpu, loop_pc + 24u);  // the block there follows
            return 0;
        }
        if (exit_to(cpu, loop_pc, 6)) return 1;
    }
}
#define SPU_COPY_PRESET(cpu, type, loop_pc) \
    do {                                    \
        if (copy_preset((cpu), (type), (loop_pc))) goto psx_fn_exit; \
    } while (0)

// Signed division by 127 (DIV, then MFLO after the wait).
static u32 div127(CPUState* cpu, u32 rd, u32 n) {
    set(cpu, AT, 127u);
    step(cpu, PSX_RM(AT) | PSX_RM(rd));  // div rd, at
    const PsxHiLo q = psx_div(n, 127u);
    psx_muldiv_set(cpu, 36);
    cpu->hi = q.hi;
    cpu->lo = q.lo;
    psx_muldiv_stall(cpu);
    return set(cpu, rd, cpu->lo);
}

// Local record register i (halfword at sp + 16 + 4 + 2i).
static inline u32 local_reg(CPUState* cpu, u32 i) { return cpu->gpr[SP] + kLocal + 4u + 2u * i; }

// ---------------------------------------------------------------------------
// Reverb attribute setter
// ---------------------------------------------------------------------------

// a0 = ReverbAttributeRecord. s0 = the record, s1 = all, s2 = the type
// flag, s3 = the delay flag, s4 = the feedback flag, s5 = the clear flag,
// s6 = the mask, s7 = the type. v0 = 0, or -1 when refused.
void func_80089AFC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80089AFC);

    PSX_BH_BLOCK(cpu, 0x80089AFC, 24);
    set(cpu, SP, R(SP) - kFrame, PSX_RM(SP));
    {
        static constexpr u32 saved[] = {S0, S1, S2, S3, S4, S5, S6, S7, FP, RA};
        for (u32 k = 0; k < 10; ++k) psx_bh_sw(cpu, 0x80089B00 + 4u * k, R(SP) + kSaveS0 + 4u * k, saved[k], SP);
    }
    set(cpu, S0, R(A0), PSX_RM(A0));
    psx_bh_lw(cpu, R(S0), S6, S0);
    set(cpu, S2, 0);
    set(cpu, S3, 0);
    set(cpu, S4, 0);
    set(cpu, S5, 0);
    set(cpu, S1, psx_sltu(R(S6), 1u), PSX_RM(S6));
    psx_bh_sw(cpu, 0x80089B48, R(SP) + kLocal, ZR, SP);
    {
        SPU_ITEM_OR_GOTO(cpu, S1, R(S1) != 0, (R(S6) & 0x01u) != 0, 0x80089B54, 0x80089B5C, 0x80089CB4);
    }
    psx_bh_lw(cpu, R(S0) + 4u, S7, S0);
    steps(cpu, 1);
    set(cpu, V0, R(S7) & kClearFlag, PSX_RM(S7));
    step(cpu, PSX_RM(V0));  // beq v0, zero, range
    steps(cpu, 1);
    if (R(V0)) {
        SPU_EXIT_TO(cpu, 0x80089B70, 2);
        set(cpu, S7, R(S7) & 0xFFFFFEFFu, PSX_RM(S7));
        set(cpu, S5, 1u);
    } else {
        SPU_EXIT_TO(cpu, 0x80089B78, 6);
    }
    set(cpu, V0, psx_sltu(R(S7), kTypeCount), PSX_RM(S7));
    step(cpu, PSX_RM(V0));  // beq v0, zero, refuse
    steps(cpu, 1);
    if (R(V0) == 0) PSX_GOTO(cpu, 0x80089FD4);
    SPU_EXIT_TO(cpu, 0x80089B84, 5);
    set(cpu, V0, R(S7) << 2, PSX_RM(S7));
    set(cpu, AT, psx_lui((kWorkAreaTable + 0x8000u) >> 16) + R(V0), PSX_RM(V0));
    psx_bh_lw(cpu, kWorkAreaTable + R(V0), A0, AT);
    step(cpu, 0);  // jal
    set(cpu, S2, 1u);
    PSX_CALL(cpu, kOverlapUnits, 0x80089B98);

    PSX_BH_BLOCK(cpu, 0x80089B98, 2);
    step(cpu, PSX_RM(V0));  // bne v0, zero, refuse
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80089FD4, 0x80089BA0)

    // The new type: its work area, its preset, its delay and feedback.
    PSX_BH_BLOCK(cpu, 0x80089BA0, 10);
    sw_abs(cpu, 0x80089BA4, kReverbType, S7);
    set(cpu, V0, R(S7) << 2, PSX_RM(S7));
    set(cpu, AT, psx_lui((kWorkAreaTable + 0x8000u) >> 16) + R(V0), PSX_RM(V0));
    psx_bh_lw(cpu, kWorkAreaTable + R(V0), V1, AT);
    steps(cpu, 1);
    sw_abs(cpu, 0x80089BBC, kReverbAreaStart, V1);
    SPU_COPY_PRESET(cpu, R(S7), 0x80089BC8);

    PSX_BH_BLOCK(cpu, 0x80089BE0, 6);
    {
        const u32 t = R(S7);
        set(cpu, V0, 7u);
        step(cpu, PSX_RM(S7) | PSX_RM(V0));  // bne s7, v0, not 7
        steps(cpu, 1);
        SPU_EXIT_TO(cpu, t == 7u ? 0x80089BE8 : 0x80089C00, 4);
        if (t == 7u) {
            set(cpu, V0, 127u);
            sw_abs(cpu, 0x80089BEC, kReverbFeedback, V0);
            sw_abs(cpu, 0x80089BF4, kReverbDelay, V0);
        } else {
            set(cpu, V0, 8u);
            step(cpu, PSX_RM(S7) | PSX_RM(V0));  // bne s7, v0, other
            steps(cpu, 1);
            SPU_EXIT_TO(cpu, t == 8u ? 0x80089C0C : 0x80089C24, 4);
            sw_abs(cpu, 0x80089C10, kReverbFeedback, ZR);
            set(cpu, V0, t == 8u ? 127u : 0u);
            sw_abs(cpu, 0x80089C1C, kReverbDelay, V0);
        }
        step(cpu, 0);  // j delay
        steps(cpu, 1);
    }
    PSX_GOTO(cpu, 0x80089CB4);

    // Delay: types 7 and 8 only.
    PSX_BH_BLOCK(cpu, 0x80089CB4, 4);
    {
        SPU_ITEM_OR_GOTO(cpu, S1, R(S1) != 0, (R(S6) & 0x08u) != 0, 0x80089CBC, 0x80089CC4, 0x80089DD0);
        const u32 t = lw_abs(cpu, kReverbType, V0);
        set(cpu, V0, psx_sltu(t - 7u, 2u), PSX_RM(V0));
        step(cpu, PSX_RM(V0));  // beq v0, zero, no delay
        steps(cpu, 1);
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80089DC0);
        SPU_EXIT_TO(cpu, 0x80089CE0, 3);
        set(cpu, S3, 1u);
        step(cpu, PSX_RM(S2));  // bne s2, zero, compute
        steps(cpu, 1);
        if (R(S2)) PSX_GOTO(cpu, 0x80089D10);
        SPU_EXIT_TO(cpu, 0x80089CEC, 4);
        set(cpu, S7, t, PSX_RM(V0));
        SPU_COPY_PRESET(cpu, t, 0x80089CF4);
    }

    PSX_BH_BLOCK(cpu, 0x80089D0C, 1);
    set(cpu, V0, kDelayMask);
    psx_bh_sw(cpu, 0x80089D0C, R(SP) + kLocal, V0, SP);
    PSX_RUN_ON(cpu, 0x80089D10);

    PSX_BH_BLOCK(cpu, 0x80089D10, 44);
    {
        const u32 d = psx_bh_lw(cpu, R(S0) + 12u, T0, S0);
        steps(cpu, 1);
        set(cpu, T1, d << 13, PSX_RM(T0));
        const u32 q1 = div127(cpu, T1, R(T1));
        set(cpu, T2, d << 12, PSX_RM(T0));
        const u32 q2 = div127(cpu, T2, R(T2));
        sw_abs(cpu, 0x80089D3C, kReverbDelay, T0);
        struct Edit {
            u32 dst, q, src;
            bool minus;
        } const edits[] = {{10, q1, 0, true}, {11, q2, 1, true}, {16, q2, 17, false},
                           {12, q2, 13, false}, {26, q2, 28, false}, {27, q2, 29, false}};
        u32 pc = 0x80089D40;
        for (const Edit& e : edits) {
            const u32 r = psx_bh_lhu(cpu, local_reg(cpu, e.src), V0, SP);
            set(cpu, V0, e.minus ? e.q - r : e.q + r, PSX_RM(V0) | PSX_RM(e.q == q1 ? T1 : T2));
            psx_bh_sh(cpu, pc + 8u, local_reg(cpu, e.dst), V0, SP);
            pc += 12u;
        }
        step(cpu, 0);  // j feedback
        steps(cpu, 1);
    }
    PSX_GOTO(cpu, 0x80089DD0);

    PSX_BH_BLOCK(cpu, 0x80089DC0, 4);
    sw_abs(cpu, 0x80089DC4, kReverbDelay, ZR);
    steps(cpu, 2);
    PSX_RUN_ON(cpu, 0x80089DD0);

    // Feedback: types 7 and 8 only.
    PSX_BH_BLOCK(cpu, 0x80089DD0, 4);
    {
        SPU_ITEM_OR_GOTO(cpu, S1, R(S1) != 0, (R(S6) & 0x10u) != 0, 0x80089DD8, 0x80089DE0, 0x80089E88);
        const u32 t = lw_abs(cpu, kReverbType, V0);
        set(cpu, V0, psx_sltu(t - 7u, 2u), PSX_RM(V0));
        step(cpu, PSX_RM(V0));  // beq v0, zero, no feedback
        steps(cpu, 1);
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80089E78);
        SPU_EXIT_TO(cpu, 0x80089DFC, 3);
        set(cpu, S4, 1u);
        step(cpu, PSX_RM(S2));  // bne s2, zero, compute
        steps(cpu, 1);
        if (R(S2)) PSX_GOTO(cpu, 0x80089E40);
        SPU_EXIT_TO(cpu, 0x80089E08, 3);
        step(cpu, PSX_RM(S3));  // beq s3, zero, copy
        steps(cpu, 1);
        if (R(S3)) {
            SPU_EXIT_TO(cpu, 0x80089E10, 4);
            psx_bh_lw(cpu, R(SP) + kLocal, V0, SP);
            steps(cpu, 1);
            set(cpu, V0, R(V0) | kFeedbackMask, PSX_RM(V0));
            step(cpu, 0);  // j compute
            psx_bh_sw(cpu, 0x80089E1C, R(SP) + kLocal, V0, SP);
            PSX_GOTO(cpu, 0x80089E40);
        }
        SPU_EXIT_TO(cpu, 0x80089E20, 2);
        set(cpu, S7, t, PSX_RM(V0));
        SPU_COPY_PRESET(cpu, t, 0x80089E24);
    }

    PSX_BH_BLOCK(cpu, 0x80089E3C, 1);
    set(cpu, V0, kFeedbackMask);
    psx_bh_sw(cpu, 0x80089E3C, R(SP) + kLocal, V0, SP);
    PSX_RUN_ON(cpu, 0x80089E40);

    PSX_BH_BLOCK(cpu, 0x80089E40, 14);
    {
        const u32 f = psx_bh_lw(cpu, R(S0) + 16u, T0, S0);
        steps(cpu, 1);
        sw_abs(cpu, 0x80089E4C, kReverbFeedback, T0);
        set(cpu, T1, f << 7, PSX_RM(T0));
        set(cpu, T1, R(T1) + f, PSX_RM(T1) | PSX_RM(T0));
        set(cpu, T1, R(T1) << 8, PSX_RM(T1));
        div127(cpu, T1, R(T1));
        psx_bh_sh(cpu, 0x80089E70, local_reg(cpu, 7), T1, SP);
        step(cpu, 0);  // j depth
        steps(cpu, 1);
    }
    PSX_GOTO(cpu, 0x80089E88);

    PSX_BH_BLOCK(cpu, 0x80089E78, 4);
    sw_abs(cpu, 0x80089E7C, kReverbFeedback, ZR);
    steps(cpu, 2);
    PSX_RUN_ON(cpu, 0x80089E88);

    // Depth: a type change silences it (reverb off around the change).
    PSX_BH_BLOCK(cpu, 0x80089E88, 2);
    step(cpu, PSX_RM(S2));  // beq s2, zero, depth from the record
    PSX_BRANCH_BEGIN(R(S2) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80089EF0, 0x80089E90)

    PSX_BH_BLOCK(cpu, 0x80089E90, 12);
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_lhu(cpu, R(V1) + kRegControl, V0, V1);
    steps(cpu, 1);
    set(cpu, V0, R(V0) & kReverbOn, PSX_RM(V0));
    psx_bh_sw(cpu, 0x80089EA4, R(SP) + kKeptEnable, V0, SP);
    step(cpu, PSX_RM(V0));  // beq v0, zero, silence
    steps(cpu, 1);
    if (R(V0)) {
        SPU_EXIT_TO(cpu, 0x80089EB0, 6);
        lw_abs(cpu, kSpuRegsPtr, V1);
        psx_bh_lhu(cpu, R(V1) + kRegControl, V0, V1);
        steps(cpu, 1);
        set(cpu, V0, R(V0) & kReverbOffMask, PSX_RM(V0));
        psx_bh_sh(cpu, 0x80089EC4, R(V1) + kRegControl, V0, V1);
    } else {
        SPU_EXIT_TO(cpu, 0x80089EC8, 10);
    }
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_sh(cpu, 0x80089ED0, R(V1) + kRegDepthL, ZR, V1);
    psx_bh_sh(cpu, 0x80089ED4, R(V1) + kRegDepthR, ZR, V1);
    sh_abs(cpu, 0x80089EDC, kDepthLeft, ZR);
    sh_abs(cpu, 0x80089EE4, kDepthRight, ZR);
    step(cpu, 0);  // j preset
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x80089F48);

    PSX_BH_BLOCK(cpu, 0x80089EF0, 4);
    {
        int sel;
        SPU_ITEM(cpu, sel, S1, R(S1) != 0, (R(S6) & 0x02u) != 0, 0x80089EF8, 0x80089F00, 0x80089F18);
        if (sel) {
            lw_abs(cpu, kSpuRegsPtr, V1);
            psx_bh_lhu(cpu, R(S0) + 8u, V0, S0);
            steps(cpu, 1);
            psx_bh_sh(cpu, 0x80089F0C, R(V1) + kRegDepthL, V0, V1);
            psx_bh_lhu(cpu, R(S0) + 8u, V0, S0);
            steps(cpu, 1);
            sh_abs(cpu, 0x80089F14, kDepthLeft, V0);
        }
        SPU_ITEM_OR_GOTO(cpu, S1, R(S1) != 0, (R(S6) & 0x04u) != 0, 0x80089F20, 0x80089F28, 0x80089F48);
        {
            lw_abs(cpu, kSpuRegsPtr, V1);
            psx_bh_lhu(cpu, R(S0) + 10u, V0, S0);
            steps(cpu, 1);
            psx_bh_sh(cpu, 0x80089F34, R(V1) + kRegDepthR, V0, V1);
            psx_bh_lhu(cpu, R(S0) + 10u, V0, S0);
            steps(cpu, 1);
            sh_abs(cpu, 0x80089F40, kDepthRight, V0);
        }
    }
    PSX_RUN_ON(cpu, 0x80089F48);

    // The preset registers when the type, the delay or the feedback changed.
    PSX_BH_BLOCK(cpu, 0x80089F48, 6);
    set(cpu, V0, R(S2) | R(S3), PSX_RM(S2) | PSX_RM(S3));
    set(cpu, V0, R(V0) | R(S4), PSX_RM(V0) | PSX_RM(S4));
    step(cpu, PSX_RM(V0));  // beq v0, zero, clear
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80089F68, 0x80089F58)

    PSX_BH_BLOCK(cpu, 0x80089F58, 4);
    steps(cpu, 2);
    step(cpu, 0);  // jal
    set(cpu, A0, R(SP) + kLocal, PSX_RM(SP));
    PSX_CALL(cpu, kPresetWriter, 0x80089F68);

    PSX_BH_BLOCK(cpu, 0x80089F68, 2);
    step(cpu, PSX_RM(S5));  // beq s5, zero, work area
    PSX_BRANCH_BEGIN(R(S5) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80089F80, 0x80089F70)

    PSX_BH_BLOCK(cpu, 0x80089F70, 4);
    lw_abs(cpu, kReverbType, A0);
    steps(cpu, 2);
    PSX_CALL(cpu, kAreaClear, 0x80089F80);

    PSX_BH_BLOCK(cpu, 0x80089F80, 2);
    step(cpu, PSX_RM(S2));  // beq s2, zero, done
    PSX_BRANCH_BEGIN(R(S2) == 0)
        set(cpu, V0, 0);
    PSX_BRANCH_END(cpu, 0x80089FD8, 0x80089F88)

    PSX_BH_BLOCK(cpu, 0x80089F88, 5);
    lw_abs(cpu, kReverbAreaStart, A1);
    set(cpu, A0, kWorkAreaIndex);
    step(cpu, 0);  // jal
    set(cpu, A2, 0);
    PSX_CALL(cpu, kSetRegister, 0x80089F9C);

    PSX_BH_BLOCK(cpu, 0x80089F9C, 4);
    psx_bh_lw(cpu, R(SP) + kKeptEnable, V0, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));  // beq v0, zero, done
    PSX_BRANCH_BEGIN(R(V0) == 0)
        set(cpu, V0, 0);
    PSX_BRANCH_END(cpu, 0x80089FD8, 0x80089FAC)

    PSX_BH_BLOCK(cpu, 0x80089FAC, 10);
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_lhu(cpu, R(V1) + kRegControl, V0, V1);
    steps(cpu, 1);
    set(cpu, V0, R(V0) | kReverbOn, PSX_RM(V0));
    psx_bh_sh(cpu, 0x80089FC4, R(V1) + kRegControl, V0, V1);
    step(cpu, 0);  // j done
    set(cpu, V0, 0);
    PSX_GOTO(cpu, 0x80089FD8);

    PSX_BH_BLOCK(cpu, 0x80089FD4, 1);
    set(cpu, V0, kFailed);
    PSX_RUN_ON(cpu, 0x80089FD8);

    PSX_BH_BLOCK(cpu, 0x80089FD8, 13);
    {
        static constexpr u32 saved[] = {S0, S1, S2, S3, S4, S5, S6, S7, FP, RA};
        for (u32 k = 10; k-- > 0;) psx_bh_lw(cpu, R(SP) + kSaveS0 + 4u * k, saved[k], SP);
    }
    SPU_RETURN(cpu, kFrame);

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Reverb register block writer
// ---------------------------------------------------------------------------

// The 32 reverb registers the record's mask selects (0: all), in ascending
// order. a1 = the mask, a2 = all.
void func_8008A00C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008A00C);

    PSX_BH_BLOCK(cpu, 0x8008A00C, 3);
    psx_bh_lw(cpu, R(A0), A1, A0);
    steps(cpu, 1);
    set(cpu, A2, psx_sltu(R(A1), 1u), PSX_RM(A1));
    for (u32 i = 0; i < 32u; ++i) {
        const u32 sec = 0x8008A018u + 36u * i;
        int sel;
        SPU_ITEM(cpu, sel, A2, R(A2) == 1u, ((R(A1) >> i) & 1u) != 0, sec + 8u, sec + 16u, sec + 36u);
        if (sel) {
            lw_abs(cpu, kSpuRegsPtr, V0);
            psx_bh_lhu(cpu, R(A0) + 4u + 2u * i, V1, A0);
            steps(cpu, 1);
            psx_bh_sh(cpu, sec + 32u, R(V0) + kRegReverb + 2u * i, V1, V0);
        }
    }
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Voice switch masks and key on/off
// ---------------------------------------------------------------------------

// The noise-mode pair: func_80089890(a0, a1, 0xCA, 0xCB).
void func_8008986C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008986C);

    PSX_BH_BLOCK(cpu, 0x8008986C, 5);
    set(cpu, SP, R(SP) - 24u, PSX_RM(SP));
    set(cpu, A2, kNoiseLo);
    psx_bh_sw(cpu, 0x80089874, R(SP) + 16u, RA, SP);
    step(cpu, 0);  // jal
    set(cpu, A3, kNoiseHi);
    PSX_CALL(cpu, kMaskWriter, 0x80089880);

    PSX_BH_BLOCK(cpu, 0x80089880, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    steps(cpu, 1);
    SPU_RETURN(cpu, 24u);

    PSX_FN_END();
}

// A pair of voice-mask registers (a2, a3 = halfword indices): mode a0 0
// clears, 1 sets the bits of mask a1; v0 = the resulting 24-bit mask.
void func_80089890(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80089890);

    PSX_BH_BLOCK(cpu, 0x80089890, 14);
    lw_abs(cpu, kSpuRegsPtr, V0);
    set(cpu, A3, (R(A3) << 1) + R(V0), PSX_RM(A3) | PSX_RM(V0));
    set(cpu, A2, (R(A2) << 1) + R(V0), PSX_RM(A2) | PSX_RM(V0));
    psx_bh_lhu(cpu, R(A3), V1, A3);
    psx_bh_lhu(cpu, R(A2), V0, A2);
    set(cpu, V1, (R(V1) & 0xFFu) << 16, PSX_RM(V1));
    set(cpu, T0, R(V0) | R(V1), PSX_RM(V0) | PSX_RM(V1));
    step(cpu, PSX_RM(A0));  // beq a0, zero, clear
    steps(cpu, 1);
    if (R(A0) == 0) {
        SPU_EXIT_TO(cpu, 0x800898C8, 13);
        set(cpu, V0, R(A1) & kVoiceBits, PSX_RM(A1));
        set(cpu, T0, R(T0) & ~R(V0), PSX_RM(T0) | PSX_RM(V0));
        psx_bh_lhu(cpu, R(A2), V0, A2);
        set(cpu, V0, R(V0) & ~R(A1), PSX_RM(V0) | PSX_RM(A1));
        psx_bh_sh(cpu, 0x800898E0, R(A2), V0, A2);
        psx_bh_lhu(cpu, R(A3), V0, A3);
        set(cpu, V1, (R(A1) >> 16) & 0xFFu, PSX_RM(A1));
        set(cpu, V0, R(V0) & ~R(V1), PSX_RM(V0) | PSX_RM(V1));
        step(cpu, 0);  // j out
        psx_bh_sh(cpu, 0x800898F4, R(A3), V0, A3);
        PSX_GOTO(cpu, 0x80089938);
    }
    SPU_EXIT_TO(cpu, 0x800898F8, 3);
    set(cpu, V0, 1u);
    step(cpu, PSX_RM(A0) | PSX_RM(V0));  // bne a0, v0, out
    steps(cpu, 1);
    if (R(A0) != 1u) PSX_GOTO(cpu, 0x80089938);
    SPU_EXIT_TO(cpu, 0x80089904, 13);
    set(cpu, V0, R(A1) & kVoiceBits, PSX_RM(A1));
    set(cpu, T0, R(T0) | R(V0), PSX_RM(T0) | PSX_RM(V0));
    psx_bh_lhu(cpu, R(A2), V0, A2);
    set(cpu, V0, R(V0) | R(A1), PSX_RM(V0) | PSX_RM(A1));
    psx_bh_sh(cpu, 0x8008991C, R(A2), V0, A2);
    psx_bh_lhu(cpu, R(A3), V0, A3);
    set(cpu, V1, (R(A1) >> 16) & 0xFFu, PSX_RM(A1));
    set(cpu, V0, R(V0) | R(V1), PSX_RM(V0) | PSX_RM(V1));
    psx_bh_sh(cpu, 0x80089934, R(A3), V0, A3);
    PSX_RUN_ON(cpu, 0x80089938);

    PSX_BH_BLOCK(cpu, 0x80089938, 3);
    set(cpu, T0, R(T0) & kVoiceBits, PSX_RM(T0));
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        set(cpu, V0, R(T0), PSX_RM(T0));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// wait for an event: kernel call B0:0Ah.
void func_8008A6FC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008A6FC);

    PSX_BLOCK(cpu, 0x8008A6FC, 3);
    psx_cu_insn(cpu, 0x8008A6FC, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8008A700, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8008A704, PSX_RM(9));  // addiu t1, zero, 0xA (delay slot)
        psx_cu_alu(cpu, 0x2409000A, 9, 0xAu, 0, 0xAu);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8008A708, 1);
    psx_cu_insn(cpu, 0x8008A708, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8008A70C);

    PSX_FN_END();
}

// Key on (a0 = 1) or off (a0 = 0) the voices of mask a1; key_status_mask
// follows with all 32 bits of the mask.
void func_8008A70C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008A70C);

    PSX_BH_BLOCK(cpu, 0x8008A70C, 3);
    set(cpu, V0, 1u);
    step(cpu, PSX_RM(A0) | PSX_RM(V0));  // bne a0, v0, not key on
    PSX_BRANCH_BEGIN(R(A0) != 1u)
        set(cpu, V1, (R(A1) >> 16) & 0xFFu, PSX_RM(A1));
    PSX_BRANCH_END(cpu, 0x8008A74C, 0x8008A718)

    PSX_BH_BLOCK(cpu, 0x8008A718, 13);
    lw_abs(cpu, kKeyStatus, A0);
    lw_abs(cpu, kSpuRegsPtr, V0);
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x8008A72C, R(V0) + kRegKeyOnLo, A1, V0);
    psx_bh_sh(cpu, 0x8008A730, R(V0) + kRegKeyOnHi, V1, V0);
    set(cpu, A0, R(A1) | R(A0), PSX_RM(A1) | PSX_RM(A0));
    step(cpu, 0);  // j out (the store in its delay slot)
    set(cpu, AT, psx_lui((kKeyStatus + 0x8000u) >> 16));
    psx_bh_sw(cpu, 0x8008A744, kKeyStatus, A0, AT);
    PSX_GOTO(cpu, 0x8008A77C);

    PSX_BH_BLOCK(cpu, 0x8008A74C, 2);
    step(cpu, PSX_RM(A0));  // bne a0, zero, out
    PSX_BRANCH_BEGIN(R(A0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008A77C, 0x8008A754)

    PSX_BH_BLOCK(cpu, 0x8008A754, 10);
    lw_abs(cpu, kSpuRegsPtr, V1);
    set(cpu, V0, (R(A1) >> 16) & 0xFFu, PSX_RM(A1));
    psx_bh_sh(cpu, 0x8008A760, R(V1) + kRegKeyOffLo, A1, V1);
    psx_bh_sh(cpu, 0x8008A764, R(V1) + kRegKeyOffHi, V0, V1);
    lw_abs(cpu, kKeyStatus, V0);
    set(cpu, V1, ~R(A1), PSX_RM(A1));
    set(cpu, V0, R(V0) & R(V1), PSX_RM(V0) | PSX_RM(V1));
    sw_abs(cpu, 0x8008A778, kKeyStatus, V0);
    PSX_RUN_ON(cpu, 0x8008A77C);

    PSX_BH_BLOCK(cpu, 0x8008A77C, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Reverb enable, depth and the work area
// ---------------------------------------------------------------------------

// The reverb master enable (a0 = 1 on, 0 off); on is refused, and the
// enable switched off, when an allocated block meets the work area.
// v0 = reverb_enabled. s0 = a0.
void func_80089944(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80089944);

    PSX_BH_BLOCK(cpu, 0x80089944, 6);
    set(cpu, SP, R(SP) - 24u, PSX_RM(SP));
    psx_bh_sw(cpu, 0x80089948, R(SP) + 16u, S0, SP);
    set(cpu, S0, R(A0), PSX_RM(A0));
    psx_bh_sw(cpu, 0x80089950, R(SP) + 20u, RA, SP);
    step(cpu, PSX_RM(S0));  // beq s0, zero, off
    PSX_BRANCH_BEGIN(R(S0) == 0)
        set(cpu, V0, 1u);
    PSX_BRANCH_END(cpu, 0x800899D8, 0x8008995C)

    PSX_BH_BLOCK(cpu, 0x8008995C, 2);
    step(cpu, PSX_RM(S0) | PSX_RM(V0));  // bne s0, v0, out
    PSX_BRANCH_BEGIN(R(S0) != 1u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800899F8, 0x80089964)

    PSX_BH_BLOCK(cpu, 0x80089964, 5);
    lw_abs(cpu, kReverbReserved, V1);
    steps(cpu, 1);
    step(cpu, PSX_RM(V1) | PSX_RM(S0));  // beq v1, s0, on
    PSX_BRANCH_BEGIN(R(V1) == 1u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800899A4, 0x80089978)

    PSX_BH_BLOCK(cpu, 0x80089978, 4);
    lw_abs(cpu, kReverbAreaStart, A0);
    steps(cpu, 1);
    PSX_CALL(cpu, kOverlapUnits, 0x80089990);

    PSX_BH_BLOCK(cpu, 0x80089990, 2);
    step(cpu, PSX_RM(V0));  // bne v0, zero, off
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800899D8, 0x800899A4)

    PSX_BH_BLOCK(cpu, 0x800899A4, 13);
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_lhu(cpu, R(V1) + kRegControl, V0, V1);
    set(cpu, A0, 1u);
    sw_abs(cpu, 0x800899BC, kReverbEnabled, A0);
    set(cpu, V0, R(V0) | kReverbOn, PSX_RM(V0));
    step(cpu, 0);  // j out
    psx_bh_sh(cpu, 0x800899D4, R(V1) + kRegControl, V0, V1);
    PSX_GOTO(cpu, 0x800899F8);

    PSX_BH_BLOCK(cpu, 0x800899D8, 8);
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_lhu(cpu, R(V1) + kRegControl, V0, V1);
    sw_abs(cpu, 0x800899EC, kReverbEnabled, ZR);
    set(cpu, V0, R(V0) & kReverbOffMask, PSX_RM(V0));
    psx_bh_sh(cpu, 0x800899F4, R(V1) + kRegControl, V0, V1);
    PSX_RUN_ON(cpu, 0x800899F8);

    PSX_BH_BLOCK(cpu, 0x800899F8, 7);
    lw_abs(cpu, kReverbEnabled, V0);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    SPU_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Range test with a byte address (a0).
// The walk of the range tests (a0 = the byte address): 1 when an allocated
// entry before the tail starts at or above it or contains it; free entries
// are passed over, the tail ends the walk, no count bounds it.
void func_80089A14(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80089A14);

    PSX_BH_BLOCK(cpu, 0x80089A14, 2);
    lw_abs(cpu, kTable, V1);
    PSX_RUN_ON(cpu, 0x80089A1C);
    PSX_BH_BLOCK(cpu, 0x80089A1C, 6);
    {
        const u32 w = psx_bh_lw(cpu, R(V1), V0, V1);
        steps(cpu, 1);
        step(cpu, PSX_RM(V0));  /* bltz v0, next (free) */
        steps(cpu, 1);
        if (w & 0x80000000u) {
            set(cpu, V1, R(V1) + 8u, PSX_RM(V1));
            PSX_GOTO(cpu, 0x80089A1C);
        }
        SPU_EXIT_TO(cpu, 0x80089A2C, 4);
        set(cpu, A1, w & 0x40000000u, PSX_RM(V0));
        step(cpu, PSX_RM(A1));  /* bne a1, zero, answer 0 */
        steps(cpu, 1);
        if (R(A1)) {
            set(cpu, V0, 0);
            SPU_EXIT_TO(cpu, 0x80089A54, 2);
            goto range_out;
        }
        SPU_EXIT_TO(cpu, 0x80089A34, 6);
        set(cpu, A1, w & 0x0FFFFFFFu, PSX_RM(V0));
        set(cpu, A2, psx_sltu(R(A1), R(A0)), PSX_RM(A1) | PSX_RM(A0));
        step(cpu, PSX_RM(A2));  /* beq a2, zero, answer 1 */
        steps(cpu, 1);
        if (R(A2) == 0) {
            set(cpu, V0, 1u);
            SPU_EXIT_TO(cpu, 0x80089A54, 2);
            goto range_out;
        }
        SPU_EXIT_TO(cpu, 0x80089A44, 5);
        psx_bh_lw(cpu, R(V1) + 4u, A2, V1);
        steps(cpu, 1);
        set(cpu, A2, R(A1) + R(A2), PSX_RM(A1) | PSX_RM(A2));
        set(cpu, A2, psx_sltu(R(A0), R(A2)), PSX_RM(A0) | PSX_RM(A2));
        step(cpu, PSX_RM(A2));  /* beq a2, zero, next */
        set(cpu, V1, R(V1) + 8u, PSX_RM(V1));
        if (R(A2) == 0) PSX_GOTO(cpu, 0x80089A1C);
        set(cpu, V0, 1u);
        SPU_EXIT_TO(cpu, 0x80089A54, 2);
    }
    range_out:
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Range test with an address in units (a0 << address_shift).
void func_80089A84(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80089A84);

    PSX_BH_BLOCK(cpu, 0x80089A84, 6);
    lw_abs(cpu, kAddrShift, V0);
    steps(cpu, 1);
    set(cpu, A0, psx_sll(R(A0), R(V0)), PSX_RM(A0) | PSX_RM(V0));
    lw_abs(cpu, kTable, V1);
    PSX_RUN_ON(cpu, 0x80089AA0);
    PSX_BH_BLOCK(cpu, 0x80089AA0, 6);
    {
        const u32 w = psx_bh_lw(cpu, R(V1), V0, V1);
        steps(cpu, 1);
        step(cpu, PSX_RM(V0));  /* bltz v0, next (free) */
        steps(cpu, 1);
        if (w & 0x80000000u) {
            set(cpu, V1, R(V1) + 8u, PSX_RM(V1));
            PSX_GOTO(cpu, 0x80089AA0);
        }
        SPU_EXIT_TO(cpu, 0x80089AB0, 4);
        set(cpu, A1, w & 0x40000000u, PSX_RM(V0));
        step(cpu, PSX_RM(A1));  /* bne a1, zero, answer 0 */
        steps(cpu, 1);
        if (R(A1)) {
            set(cpu, V0, 0);
            SPU_EXIT_TO(cpu, 0x80089AD8, 2);
            goto range_out;
        }
        SPU_EXIT_TO(cpu, 0x80089AB8, 6);
        set(cpu, A1, w & 0x0FFFFFFFu, PSX_RM(V0));
        set(cpu, A2, psx_sltu(R(A1), R(A0)), PSX_RM(A1) | PSX_RM(A0));
        step(cpu, PSX_RM(A2));  /* beq a2, zero, answer 1 */
        steps(cpu, 1);
        if (R(A2) == 0) {
            set(cpu, V0, 1u);
            SPU_EXIT_TO(cpu, 0x80089AD8, 2);
            goto range_out;
        }
        SPU_EXIT_TO(cpu, 0x80089AC8, 5);
        psx_bh_lw(cpu, R(V1) + 4u, A2, V1);
        steps(cpu, 1);
        set(cpu, A2, R(A1) + R(A2), PSX_RM(A1) | PSX_RM(A2));
        set(cpu, A2, psx_sltu(R(A0), R(A2)), PSX_RM(A0) | PSX_RM(A2));
        step(cpu, PSX_RM(A2));  /* beq a2, zero, next */
        set(cpu, V1, R(V1) + 8u, PSX_RM(V1));
        if (R(A2) == 0) PSX_GOTO(cpu, 0x80089AA0);
        set(cpu, V0, 1u);
        SPU_EXIT_TO(cpu, 0x80089AD8, 2);
    }
    range_out:
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The reverb output depth from a ReverbAttributeRecord (mask bits 0x02,
// 0x04; 0 both). v0 = 0.
void func_8008A4DC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008A4DC);

    PSX_BH_BLOCK(cpu, 0x8008A4DC, 3);
    psx_bh_lw(cpu, R(A0), V1, A0);
    steps(cpu, 1);
    set(cpu, A2, psx_sltu(R(V1), 1u), PSX_RM(V1));
    {
        int sel;
        SPU_ITEM(cpu, sel, A2, R(A2) != 0, (R(V1) & 0x02u) != 0, 0x8008A4F0, 0x8008A4F8, 0x8008A51C);
        if (sel) {
            lw_abs(cpu, kSpuRegsPtr, V0);
            psx_bh_lhu(cpu, R(A0) + 8u, A1, A0);
            steps(cpu, 1);
            psx_bh_sh(cpu, 0x8008A508, R(V0) + kRegDepthL, A1, V0);
            psx_bh_lhu(cpu, R(A0) + 8u, A1, A0);
            sh_abs(cpu, 0x8008A518, kDepthLeft, A1);
        }
        SPU_ITEM(cpu, sel, A2, R(A2) != 0, (R(V1) & 0x04u) != 0, 0x8008A524, 0x8008A52C, 0x8008A550);
        if (sel) {
            lw_abs(cpu, kSpuRegsPtr, V0);
            psx_bh_lhu(cpu, R(A0) + 10u, A1, A0);
            steps(cpu, 1);
            psx_bh_sh(cpu, 0x8008A53C, R(V0) + kRegDepthR, A1, V0);
            psx_bh_lhu(cpu, R(A0) + 10u, A1, A0);
            sh_abs(cpu, 0x8008A54C, kDepthRight, A1);
        }
    }
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        set(cpu, V0, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Clears the work area of reverb type a0 by DMA from zero_block in chunks
// of 1,024 bytes, waiting for the completion event after each. s0 = type,
// s1 = bytes left, s2 = sound-RAM address, s3 = transfer_method on entry,
// s4 = last pass, s5 = chunk; the saved callback at sp+16.
void func_8008A55C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008A55C);

    PSX_BH_BLOCK(cpu, 0x8008A55C, 14);
    set(cpu, SP, R(SP) - 56u, PSX_RM(SP));
    {
        static constexpr u32 saved[] = {S0, S1, S2, S3, S4, S5, RA};
        for (u32 k = 0; k < 7; ++k) psx_bh_sw(cpu, 0x8008A560 + 4u * k, R(SP) + 24u + 4u * k, saved[k], SP);
    }
    set(cpu, S0, R(A0), PSX_RM(A0));
    psx_bh_sw(cpu, 0x8008A580, R(SP) + 16u, ZR, SP);
    set(cpu, V0, psx_sltu(R(S0), kTypeCount), PSX_RM(S0));
    step(cpu, PSX_RM(V0));  // beq v0, zero, refuse
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008A6CC, 0x8008A590)

    PSX_BH_BLOCK(cpu, 0x8008A590, 5);
    set(cpu, V0, R(S0) << 2, PSX_RM(S0));
    set(cpu, AT, psx_lui((kWorkAreaTable + 0x8000u) >> 16) + R(V0), PSX_RM(V0));
    psx_bh_lw(cpu, kWorkAreaTable + R(V0), A0, AT);
    steps(cpu, 1);
    PSX_CALL(cpu, kOverlapUnits, 0x8008A5A4);

    PSX_BH_BLOCK(cpu, 0x8008A5A4, 2);
    step(cpu, PSX_RM(V0));  // bne v0, zero, refuse
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008A6CC, 0x8008A5AC)

    // The area: type 0 the last 128 bytes, else from the start to the end.
    PSX_BH_BLOCK(cpu, 0x8008A5AC, 24);
    {
        const u32 sh = lw_abs(cpu, kAddrShift, V1);
        step(cpu, PSX_RM(S0));  // bne s0, zero, other types
        steps(cpu, 1);
        if (R(S0) == 0) {
            SPU_EXIT_TO(cpu, 0x8008A5BC, 5);
            set(cpu, S2, psx_sll(kType0Start, sh), PSX_RM(V1));
            set(cpu, S1, psx_sll(kType0Size, sh), PSX_RM(V1));
        } else {
            SPU_EXIT_TO(cpu, 0x8008A5D0, 8);
            set(cpu, V0, R(S0) << 2, PSX_RM(S0));
            set(cpu, AT, psx_lui((kWorkAreaTable + 0x8000u) >> 16) + R(V0), PSX_RM(V0));
            const u32 s = psx_bh_lw(cpu, kWorkAreaTable + R(V0), V0, AT);
            set(cpu, S2, psx_sll(s, sh), PSX_RM(V0) | PSX_RM(V1));
            set(cpu, V0, kSoundRamUnits - s, PSX_RM(V0));
            set(cpu, S1, psx_sll(R(V0), sh), PSX_RM(V0) | PSX_RM(V1));
        }
        // transfer_method 1 is replaced by DMA for the clear.
        const u32 m = lw_abs(cpu, kMethod, S3);
        set(cpu, V0, 1u);
        step(cpu, PSX_RM(S3) | PSX_RM(V0));  // bne s3, v0, callback
        steps(cpu, 1);
        SPU_EXIT_TO(cpu, m == 1u ? 0x8008A600 : 0x8008A608, 6);
        if (m == 1u) sw_abs(cpu, 0x8008A604, kMethod, ZR);
        const u32 cb = lw_abs(cpu, kCallback, V0);
        steps(cpu, 1);
        step(cpu, PSX_RM(V0));  // beq v0, zero, loop
        steps(cpu, 1);
        SPU_EXIT_TO(cpu, cb ? 0x8008A618 : 0x8008A624, 3);
        if (cb) {
            psx_bh_sw(cpu, 0x8008A618, R(SP) + 16u, V0, SP);
            sw_abs(cpu, 0x8008A620, kCallback, ZR);
        }
    }
    PSX_RUN_ON(cpu, 0x8008A624);

    // One chunk: commands 2, 1, 3 from zero_block, then the event wait.
    PSX_BH_BLOCK(cpu, 0x8008A624, 9);
    set(cpu, V0, psx_slt(kChunk, R(S1)), PSX_RM(S1));
    set(cpu, S5, kChunk);
    set(cpu, S4, 0);
    if (R(V0) == 0) {
        set(cpu, S5, R(S1), PSX_RM(S1));
        set(cpu, S4, 1u);
    } else {
        steps(cpu, 2);
    }
    set(cpu, A1, R(S2), PSX_RM(S2));
    step(cpu, 0);  // jal
    set(cpu, A0, 2u);
    PSX_CALL(cpu, kCommand, 0x8008A650);

    PSX_BH_BLOCK(cpu, 0x8008A650, 2);
    step(cpu, 0);  // jal
    set(cpu, A0, 1u);
    PSX_CALL(cpu, kCommand, 0x8008A658);

    PSX_BH_BLOCK(cpu, 0x8008A658, 5);
    set(cpu, A0, 3u);
    set(cpu, A1, kZeroBlock);
    step(cpu, 0);  // jal
    set(cpu, A2, R(S5), PSX_RM(S5));
    PSX_CALL(cpu, kCommand, 0x8008A66C);

    PSX_BH_BLOCK(cpu, 0x8008A66C, 6);
    set(cpu, S1, R(S1) - kChunk, PSX_RM(S1));
    set(cpu, S2, R(S2) + kChunk, PSX_RM(S2));
    lw_abs(cpu, kDmaEvent, A0);
    step(cpu, 0);  // jal
    PSX_CALL(cpu, kWaitEvent, 0x8008A684);

    PSX_BH_BLOCK(cpu, 0x8008A684, 2);
    step(cpu, PSX_RM(S4));  // beq s4, zero, chunk
    PSX_BRANCH_BEGIN(R(S4) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008A624, 0x8008A68C)

    // Restore transfer_method and the callback.
    PSX_BH_BLOCK(cpu, 0x8008A68C, 16);
    set(cpu, V0, 1u);
    step(cpu, PSX_RM(S3) | PSX_RM(V0));  // bne s3, v0, callback
    steps(cpu, 1);
    SPU_EXIT_TO(cpu, R(S3) == 1u ? 0x8008A698 : 0x8008A6A4, 6);
    if (R(S3) == 1u) sw_abs(cpu, 0x8008A69C, kMethod, S3);
    psx_bh_lw(cpu, R(SP) + 16u, V0, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));  // beq v0, zero, out
    steps(cpu, 1);
    SPU_EXIT_TO(cpu, R(V0) ? 0x8008A6B4 : 0x8008A6C0, 3);
    if (R(V0)) sw_abs(cpu, 0x8008A6B8, kCallback, V0);
    set(cpu, V0, 0);
    step(cpu, 0);  // j out
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x8008A6D0);

    PSX_BH_BLOCK(cpu, 0x8008A6CC, 1);
    set(cpu, V0, kFailed);
    PSX_RUN_ON(cpu, 0x8008A6D0);

    PSX_BH_BLOCK(cpu, 0x8008A6D0, 11);
    {
        static constexpr u32 saved[] = {S0, S1, S2, S3, S4, S5, RA};
        for (u32 k = 7; k-- > 0;) psx_bh_lw(cpu, R(SP) + 24u + 4u * k, saved[k], SP);
    }
    SPU_RETURN(cpu, 56u);

    PSX_FN_END();
}
