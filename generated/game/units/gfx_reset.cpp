// The game's graphics library unit "gfx", fragment "reset": the low-level
// GPU reset by mode with the GPU type detection, the time-out alarm that
// bounds every wait of the library (armed at VBlank count + 240, expired
// past it or on the 983,042nd check; on expiry a report, the queue emptied
// and DMA channel 2 and the GPU's command buffer reset), the byte fill and
// copy, and the kernel-call stub that sends one GP0 word.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "gfx_rows.h"
#include "gfx_common.h"

using namespace gfx;

namespace {
constexpr u32 kTimeoutFrames = 240u;
constexpr u32 kPollLimit = 0x000F0000u;
constexpr u32 kTextQueueState = 0x8001104Cu, kTextLastRun = 0x80011080u;
constexpr u32 kChcrStop = 0x00000401u, kDpcrCh2 = 0x00000800u;
constexpr u32 kGp1Reset = 0x00000000u, kGp1AckIrq = 0x02000000u, kGp1ResetBuffer = 0x01000000u;
constexpr u32 kGp1Info7 = 0x10000007u, kGp1Type4 = 0x09000001u, kGp1Type2 = 0x20000504u;
constexpr u32 kShadowBytes = 256u;
}  // namespace

#define R(n) cpu->gpr[n]

// DMA channel 2 stopped and enabled: CHCR = 0x401, DPCR |= 0x800.
static inline void stop_channel2(Blk& B) {
    B.set(V0, kChcrStop);
    B.reg_write(V1, kPtrChcr2, V0);
    B.reg_read(V0, kPtrDpcr);
    B.set(V0, B.r(V0) | kDpcrCh2, PSX_RM(V0));
    B.reg_write(V1, kPtrDpcr, V0);
}

// A GP1 word through the pointer word.
static inline void gp1_write(Blk& B, u32 word) {
    B.set(V0, word);
    B.reg_write(V1, kPtrGp1, V0);
}

// The queue indices zeroed with every interrupt masked (v0 = the old mask).
static inline void zero_indices(Blk& B) {
    B.sw(ZR, kReadIndex);
    B.lw(V1, kReadIndex);
    B.sw(V0, kResetMask);
    B.sw(V1, kWriteIndex);
}

// Low-level GPU reset by mode (a0): mode & 7 = 0 returns the GPU type.
void func_80065F3C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80065F3C);

    PSX_BH_BLOCK(cpu, 0x80065F3C, 6);
    {
        Blk B(cpu, 0x80065F3Cu, 6);
        B.set(SP, R(SP) - 24u, PSX_RM(SP));
        B.save(S0, 16);
        B.set(S0, R(A0), PSX_RM(A0));
        B.save(RA, 20);
        B.op(PSX_RM(RA));
        B.set(A0, 0);
        B.pad();
    }
    PSX_CALL(cpu, kFnIrqMask, 0x80065F54);

    PSX_BH_BLOCK(cpu, 0x80065F54, 12);
    {
        Blk B(cpu, 0x80065F54u, 12);
        zero_indices(B);
        B.set(V1, R(S0) & 7u, PSX_RM(S0));
        B.set(V0, 1);
        const bool partial = R(V1) == 1u;
        B.pad();
        R(V0) = lt(R(V1), 2u) ? 1u : 0u;
        PSX_BRANCH_BEGIN(partial)
        PSX_BRANCH_END(cpu, 0x80066014, 0x80065F84)
    }

    PSX_BH_BLOCK(cpu, 0x80065F84, 2);
    {
        Blk B(cpu, 0x80065F84u, 2);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80065F9C, 0x80065F8C)
    }

    PSX_BH_BLOCK(cpu, 0x80065F8C, 2);
    {
        Blk B(cpu, 0x80065F8Cu, 2);
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) == 0)
        PSX_BRANCH_END(cpu, 0x80065FB0, 0x80065F94)
    }

    // Reached by no mode (the low three bits are never negative).
    PSX_BH_BLOCK(cpu, 0x80065F94, 2);
    {
        Blk B(cpu, 0x80065F94u, 2);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80066060);

    PSX_BH_BLOCK(cpu, 0x80065F9C, 3);
    {
        Blk B(cpu, 0x80065F9Cu, 3);
        B.set(V0, 3);
        const bool partial = R(V1) == 3u;
        B.op(PSX_RM(V1) | PSX_RM(V0));
        B.set(V0, 5);
        B.pad();
        PSX_BRANCH_BEGIN(partial)
        PSX_BRANCH_END(cpu, 0x80066014, 0x80065FA8)
    }

    PSX_BH_BLOCK(cpu, 0x80065FA8, 2);
    {
        Blk B(cpu, 0x80065FA8u, 2);
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != R(V0))
        PSX_BRANCH_END(cpu, 0x80066060, 0x80065FB0)
    }

    // Full reset: channel 2 stopped and enabled, GP1 reset, the GP1 shadow
    // and the queue area cleared.
    PSX_BH_BLOCK(cpu, 0x80065FB0, 18);
    {
        Blk B(cpu, 0x80065FB0u, 18);
        stop_channel2(B);
        gp1_write(B, kGp1Reset);
        B.set(A0, kGp1Shadow);
        B.set(A1, 0);
        B.op(PSX_RM(RA));
        B.set(A2, kShadowBytes);
        B.pad();
    }
    PSX_CALL(cpu, kFnByteFill, 0x80065FF8);

    PSX_BH_BLOCK(cpu, 0x80065FF8, 5);
    {
        Blk B(cpu, 0x80065FF8u, 5);
        B.set(A0, kQueueBase);
        B.set(A1, 0);
        B.op(PSX_RM(RA));
        B.set(A2, kQueueBytes);
        B.pad();
    }
    PSX_CALL(cpu, kFnByteFill, 0x8006600C);

    PSX_BH_BLOCK(cpu, 0x8006600C, 2);
    {
        Blk B(cpu, 0x8006600Cu, 2);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80066060);

    // Partial reset: channel 2 stopped and enabled, the GPU interrupt
    // acknowledged and its command buffer reset.
    PSX_BH_BLOCK(cpu, 0x80066014, 19);
    {
        Blk B(cpu, 0x80066014u, 19);
        stop_channel2(B);
        gp1_write(B, kGp1AckIrq);
        gp1_write(B, kGp1ResetBuffer);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80066060);

    PSX_BH_BLOCK(cpu, 0x80066060, 4);
    {
        Blk B(cpu, 0x80066060u, 4);
        B.lw(A0, kResetMask);
        B.pad();
    }
    PSX_CALL(cpu, kFnIrqMask, 0x80066070);

    PSX_BH_BLOCK(cpu, 0x80066070, 3);
    {
        Blk B(cpu, 0x80066070u, 3);
        B.set(V1, R(S0) & 7u, PSX_RM(S0));
        const bool other = R(V1) != 0;
        B.op(PSX_RM(V1));
        B.set(V0, 0);
        B.pad();
        PSX_BRANCH_BEGIN(other)
        PSX_BRANCH_END(cpu, 0x80066084, 0x8006607C)
    }

    PSX_BH_BLOCK(cpu, 0x8006607C, 2);
    {
        Blk B(cpu, 0x8006607Cu, 2);
        B.op(PSX_RM(RA));
        B.set(A0, R(S0), PSX_RM(S0));
        B.pad();
    }
    PSX_CALL(cpu, kFnTypeDetect, 0x80066084);

    PSX_BH_BLOCK(cpu, 0x80066084, 5);
    {
        Blk B(cpu, 0x80066084u, 5);
        B.restore(RA, 20);
        B.restore(S0, 16);
        B.op(0);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 24u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// GPU type detection (a0 bit 3 asks for the extra command): 0 to 4.
void func_80066380(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80066380);

    PSX_BH_BLOCK(cpu, 0x80066380, 14);
    {
        Blk B(cpu, 0x80066380u, 14);
        gp1_write(B, kGp1Info7);
        B.reg_read(V0, kPtrGp0);
        B.set(V0, R(V0) & 0x00FFFFFFu, PSX_RM(V0));
        B.set(V1, 2);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 2u)
        PSX_BRANCH_END(cpu, 0x80066418, 0x800663B8)
    }

    // The draw-mode test: does GPUSTAT bit 12 follow the 0xE1 word?
    PSX_BH_BLOCK(cpu, 0x800663B8, 18);
    {
        Blk B(cpu, 0x800663B8u, 18);
        B.reg_read(V0, kPtrGp1);
        B.set(V0, (R(V0) & 0x3FFFu) | 0xE1001000u, PSX_RM(V0));
        B.reg_write(V1, kPtrGp0, V0);
        B.reg_read(V0, kPtrGp0);
        B.reg_read(V0, kPtrGp1);
        B.set(V0, R(V0) & 0x1000u, PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80066450, 0x80066400)
    }

    PSX_BH_BLOCK(cpu, 0x80066400, 2);
    {
        Blk B(cpu, 0x80066400u, 2);
        B.set(V1, R(A0) & 8u, PSX_RM(A0));
        const bool plain = R(V1) == 0;
        B.op(PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(plain)
        PSX_BRANCH_END(cpu, 0x80066410, 0x80066408)
    }

    PSX_BH_BLOCK(cpu, 0x80066408, 2);
    {
        Blk B(cpu, 0x80066408u, 2);
        B.op(0);
        B.set(V0, 2);
        R(A1) = kGp1Type2;
        B.pad();
    }
    PSX_GOTO(cpu, 0x80066434);

    PSX_BH_BLOCK(cpu, 0x80066410, 2);
    {
        Blk B(cpu, 0x80066410u, 2);
        B.op(0);
        B.set(V0, 1);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80066454);

    // The query answered 2.
    PSX_BH_BLOCK(cpu, 0x80066418, 4);
    {
        Blk B(cpu, 0x80066418u, 4);
        B.set(V1, R(A0) & 8u, PSX_RM(A0));
        const bool plain = R(V1) == 0;
        B.op(PSX_RM(V1));
        B.set(V0, 3);
        B.pad();
        PSX_BRANCH_BEGIN(plain)
        PSX_BRANCH_END(cpu, 0x80066454, 0x80066428)
    }

    PSX_BH_BLOCK(cpu, 0x80066428, 3);
    {
        Blk B(cpu, 0x80066428u, 3);
        B.set(A1, kGp1Type4);
        B.set(V0, 4);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80066434);

    PSX_BH_BLOCK(cpu, 0x80066434, 7);
    {
        Blk B(cpu, 0x80066434u, 7);
        B.reg_write(V1, kPtrGp1, A1);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80066454);

    PSX_BH_BLOCK(cpu, 0x80066450, 1);
    {
        Blk B(cpu, 0x80066450u, 1);
        B.set(V0, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80066454);

    PSX_BH_BLOCK(cpu, 0x80066454, 2);
    {
        Blk B(cpu, 0x80066454u, 2);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Arms the time-out: deadline = VBlank count + 240, poll counter 0.
void func_800661E0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800661E0);

    PSX_BH_BLOCK(cpu, 0x800661E0, 4);
    {
        Blk B(cpu, 0x800661E0u, 4);
        B.set(SP, R(SP) - 24u, PSX_RM(SP));
        B.save(RA, 16);
        B.op(PSX_RM(RA));
        B.set(A0, 0xFFFFFFFFu);
        B.pad();
    }
    PSX_CALL(cpu, kFnVsync, 0x800661F0);

    PSX_BH_BLOCK(cpu, 0x800661F0, 9);
    {
        Blk B(cpu, 0x800661F0u, 9);
        B.set(V0, R(V0) + kTimeoutFrames, PSX_RM(V0));
        B.sw(V0, kDeadline);
        B.sw(ZR, kPollCount);
        B.restore(RA, 16);
        B.pad();
        R(SP) += 24u;
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Checks the time-out: 0 to go on waiting; -1 once expired (reported,
// queue emptied, channel 2 and the GPU's command buffer reset).
void func_80066214(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80066214);

    PSX_BH_BLOCK(cpu, 0x80066214, 4);
    {
        Blk B(cpu, 0x80066214u, 4);
        B.set(SP, R(SP) - 32u, PSX_RM(SP));
        B.save(RA, 24);
        B.op(PSX_RM(RA));
        B.set(A0, 0xFFFFFFFFu);
        B.pad();
    }
    PSX_CALL(cpu, kFnVsync, 0x80066224);

    PSX_BH_BLOCK(cpu, 0x80066224, 6);
    {
        Blk B(cpu, 0x80066224u, 6);
        B.lw(V1, kDeadline);
        B.set(V1, lt(R(V1), R(V0)) ? 1u : 0u, PSX_RM(V1) | PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != 0)
        PSX_BRANCH_END(cpu, 0x80066264, 0x8006623C)
    }

    PSX_BH_BLOCK(cpu, 0x8006623C, 10);
    {
        Blk B(cpu, 0x8006623Cu, 10);
        B.lw(V1, kPollCount);
        B.set(V0, R(V1) + 1u, PSX_RM(V1));
        B.sw(V0, kPollCount);
        B.set(V0, lt(kPollLimit, R(V1)) ? 1u : 0u, PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x8006636C, 0x80066264)
    }

    // The report: queued count, GPUSTAT, CHCR2 and MADR2, then the last run.
    PSX_BH_BLOCK(cpu, 0x80066264, 20);
    {
        Blk B(cpu, 0x80066264u, 20);
        B.reg_read(V0, kPtrGp1);
        B.reg_read(V0, kPtrMadr2);
        B.sw(V0, R(SP) + 16u, SP);
        B.reg_read(A2, kPtrGp1);
        B.reg_read(A3, kPtrChcr2);
        B.lw(V0, kWriteIndex);
        B.lw(V1, kReadIndex);
        B.set(A1, (R(V0) - R(V1)) & kIndexMask, PSX_RM(V0) | PSX_RM(V1));
        B.pad();
        R(A0) = kTextQueueState;
    }
    PSX_CALL(cpu, kFnConsolePrint, 0x800662B4);

    PSX_BH_BLOCK(cpu, 0x800662B4, 11);
    {
        Blk B(cpu, 0x800662B4u, 11);
        B.set(A0, kTextQueueState & 0xFFFF0000u);
        B.lw(A1, kLastRoutine);
        B.lw(A2, kLastParam);
        B.lw(A3, kLastArg);
        B.set(A0, kTextLastRun);
        B.pad();
    }
    PSX_CALL(cpu, kFnConsolePrint, 0x800662E0);

    PSX_BH_BLOCK(cpu, 0x800662E0, 2);
    {
        Blk B(cpu, 0x800662E0u, 2);
        B.op(PSX_RM(RA));
        B.set(A0, 0);
        B.pad();
    }
    PSX_CALL(cpu, kFnIrqMask, 0x800662E8);

    // Recovery, as the partial reset.
    PSX_BH_BLOCK(cpu, 0x800662E8, 31);
    {
        Blk B(cpu, 0x800662E8u, 31);
        zero_indices(B);
        stop_channel2(B);
        gp1_write(B, kGp1AckIrq);
        gp1_write(B, kGp1ResetBuffer);
        B.lw(A0, kResetMask);
        B.pad();
    }
    PSX_CALL(cpu, kFnIrqMask, 0x80066364);

    PSX_BH_BLOCK(cpu, 0x80066364, 2);
    {
        Blk B(cpu, 0x80066364u, 2);
        B.op(0);
        B.set(V0, 0xFFFFFFFFu);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80066370);

    PSX_BH_BLOCK(cpu, 0x8006636C, 1);
    {
        Blk B(cpu, 0x8006636Cu, 1);
        B.set(V0, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80066370);

    PSX_BH_BLOCK(cpu, 0x80066370, 4);
    {
        Blk B(cpu, 0x80066370u, 4);
        B.restore(RA, 24);
        B.op(0);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 32u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Byte fill: n (a2) bytes of the low byte of a1 from a0; v0 = -1.
void func_8006645C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006645C);

    PSX_BH_BLOCK(cpu, 0x8006645C, 3);
    {
        Blk B(cpu, 0x8006645Cu, 3);
        B.set(SP, R(SP) - 8u, PSX_RM(SP));
        const bool none = R(A2) == 0;
        B.op(PSX_RM(A2));
        B.set(A2, R(A2) - 1u, PSX_RM(A2));
        B.pad();
        PSX_BRANCH_BEGIN(none)
        PSX_BRANCH_END(cpu, 0x8006647C, 0x80066468)
    }

    PSX_BH_BLOCK(cpu, 0x80066468, 1);
    {
        Blk B(cpu, 0x80066468u, 1);
        B.set(V1, 0xFFFFFFFFu);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8006646C);

    PSX_BH_BLOCK(cpu, 0x8006646C, 4);
    {
        Blk B(cpu, 0x8006646Cu, 4);
        B.sb(A1, R(A0), A0);
        B.set(A2, R(A2) - 1u, PSX_RM(A2));
        const bool more = R(A2) != R(V1);
        B.op(PSX_RM(A2) | PSX_RM(V1));
        B.set(A0, R(A0) + 1u, PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(more)
        PSX_BRANCH_END(cpu, 0x8006646C, 0x8006647C)
    }

    PSX_BH_BLOCK(cpu, 0x8006647C, 3);
    {
        Blk B(cpu, 0x8006647Cu, 3);
        B.set(V0, 0xFFFFFFFFu);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 8u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Kernel A0 call 49h: one GP0 word (a0); the kernel returns to our caller.
void func_80066488(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80066488);

    PSX_BH_BLOCK(cpu, 0x80066488, 3);
    {
        Blk B(cpu, 0x80066488u, 3);
        B.set(T2, 0xA0u);
        B.op(PSX_RM(T2));
        B.set(T1, 0x49u);
        B.pad();
    }
    PSX_LEAVE(cpu, 0xA0u);

    // A no-op with its own row, running on into the byte copy.
    PSX_BH_BLOCK(cpu, 0x80066494, 1);
    {
        Blk B(cpu, 0x80066494u, 1);
        B.op(0);
        B.pad();
    }
    PSX_FALL_THROUGH(cpu, func_80066498);

    PSX_FN_END();
}

// Byte copy: n (a2, signed) bytes from a1 to a0 upwards; returns a0, or 0
// for a zero destination.
void func_80066498(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80066498);

    PSX_BH_BLOCK(cpu, 0x80066498, 2);
    {
        Blk B(cpu, 0x80066498u, 2);
        const bool none = R(A0) == 0;
        B.op(PSX_RM(A0));
        B.set(V0, R(A0), PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(none)
        PSX_BRANCH_END(cpu, 0x800664C4, 0x800664A0)
    }

    PSX_BH_BLOCK(cpu, 0x800664A0, 2);
    {
        Blk B(cpu, 0x800664A0u, 2);
        const bool none = !lt(0, R(A2));
        B.op(PSX_RM(A2));
        B.op(0);
        B.pad();
        PSX_BRANCH_BEGIN(none)
        PSX_BRANCH_END(cpu, 0x800664C4, 0x800664A8)
    }

    PSX_BH_BLOCK(cpu, 0x800664A8, 6);
    {
        Blk B(cpu, 0x800664A8u, 6);
        B.lbu(T0, R(A1), A1);
        B.set(A1, R(A1) + 1u, PSX_RM(A1));
        B.set(A2, R(A2) - 1u, PSX_RM(A2));
        B.sb(T0, R(A0), A0);
        const bool more = lt(0, R(A2));
        B.op(PSX_RM(A2));
        B.set(A0, R(A0) + 1u, PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(more)
        PSX_BRANCH_END(cpu, 0x800664A8, 0x800664C0)
    }

    PSX_BH_BLOCK(cpu, 0x800664C0, 1);
    {
        Blk B(cpu, 0x800664C0u, 1);
        B.op(PSX_RM(V0));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800664C4);

    PSX_BH_BLOCK(cpu, 0x800664C4, 2);
    {
        Blk B(cpu, 0x800664C4u, 2);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
