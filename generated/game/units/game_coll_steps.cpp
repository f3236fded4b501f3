// The unit "game_coll", fragment "steps": the screen module's step list
// (the runner with its start-up, update and draw passes, and the slot
// allocator) and the routines that give the steps their behaviour: four
// handlers calling the sub-state routine their table holds, the set-up,
// turn, watch, spawn, slide, growth, hold and end routines. The spawners
// write the new step through whatever address the allocator returns, 0
// when all nine slots are taken, as the game does.
#include "game_coll_frame.h"
#include "game_coll_rows.h"

using namespace gcoll;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kSteps = 0x800AEF40u;          // nine 48-byte StepRecords
constexpr u32 kStepSize = 48u;
constexpr u32 kCurrentStep = 0x800AF0F0u;    // CurrentStepPointer
constexpr u32 kStepPhase = 0x800B8B68u;      // StepListPhase
constexpr u32 kStepHandlers = 0x800924C8u;   // StepHandlerTable
constexpr u32 kFlagWord0 = 0x800C3000u;
constexpr u32 kCdAudioBit = 0x20000u;
constexpr u32 kBufferIndex = 0x800C3010u;
constexpr u32 kLayer1 = 0x800C88A0u;
constexpr u32 kSprite = 0x1F800380u;
constexpr u32 kFnAlloc = 0x8004F124u;
constexpr u32 kFnQuarter = 0x8004E890u;
constexpr u32 kFnSlide = 0x8004E9E4u;
constexpr u32 kFnCdAudio = 0x80014C60u;
constexpr u32 kFnSortRotated = 0x80066818u;

// StepRecord fields.
enum : u32 {
    kActive = 0u, kHandler = 1u, kSub = 2u, kSx = 8u, kSy = 12u, kCount = 20u, kStatus = 22u,
    kParent = 24u, kU = 28u, kV = 29u, kWidth = 30u, kHeight = 32u, kDepth = 34u,
    kPivX = 36u, kPivY = 38u, kScX = 40u, kScY = 42u, kAngle = 44u,
};

// The step at CurrentStepPointer into register rd.
inline u32 step(Blk& b, u32 rd) { return b.lw_g(rd, kCurrentStep); }

// Advance: sub-state + 1 (8 bits) of the step in register s.
inline void advance(Blk& b, u32 s) {
    CPUState* cpu = b.cpu;
    b.lbu(V0, R(s) + kSub, s);
    b.set(V0, R(V0) + 1u);
    b.sb(V0, R(s) + kSub, s);
}

// Turn: angle + 15, then 0 when the sum is exactly 360. Leaves the sum's
// test in v0 (non-zero: no wrap).
inline void turn_sum(Blk& b, u32 s) {
    CPUState* cpu = b.cpu;
    b.lw(V0, R(s) + kAngle, s);
    b.set(V0, R(V0) + 15u);
    b.sw(V0, R(s) + kAngle, s);
    b.set(V0, R(V0) ^ 360u);
}

// The sprite fields a set-up routine writes.
inline void sprite_fields(Blk& b, u32 s, u32 u, u32 v, u32 w, u32 h, u32 px, u32 py, u32 depth) {
    CPUState* cpu = b.cpu;
    b.set(V0, u);
    b.sb(V0, R(s) + kU, s);
    b.set(V0, v);
    b.sb(V0, R(s) + kV, s);
    b.set(V0, w);
    b.sh(V0, R(s) + kWidth, s);
    b.set(V0, h);
    b.sh(V0, R(s) + kHeight, s);
    b.set(V0, px);
    b.sh(V0, R(s) + kPivX, s);
    b.set(V0, py);
    b.sh(V0, R(s) + kPivY, s);
    b.set(V0, 4096);
    b.sh(V0, R(s) + kScX, s);
    b.sh(V0, R(s) + kScY, s);
    b.set(V0, depth);
    b.sh(V0, R(s) + kDepth, s);
}

// The new step (v0) takes this step's (a0) x, y, itself as parent, angle.
inline void hand_over(Blk& b) {
    CPUState* cpu = b.cpu;
    step(b, A0);
    b.lw(V1, R(A0) + kSx, A0);
    b.sw(V1, R(V0) + kSx, V0);
    b.lw(V1, R(A0) + kSy, A0);
    b.sw(V1, R(V0) + kSy, V0);
    b.sw(A0, R(V0) + kParent, V0);
    b.lw(V1, R(A0) + kAngle, A0);
    b.sw(V1, R(V0) + kAngle, V0);
}

inline void frame_in(Blk& b) {
    CPUState* cpu = b.cpu;
    b.set(SP, R(SP) - 24u);
    b.save(RA, 16u);
}
inline void frame_out(Blk& b) {
    CPUState* cpu = b.cpu;
    b.restore(RA, 16u);
    b.set(SP, R(SP) + 24u);
}

}  // namespace

// ---------------------------------------------------------------------------
// The runner. s0 = slot, s1 = slot index; CurrentStepPointer follows s0,
// so that after a pass it holds the address behind the last slot. Frame 32: s0 sp+16, s1 sp+20,
// ra sp+24.
// ---------------------------------------------------------------------------
void func_8004E470(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004E470);

    PSX_BH_BLOCK(cpu, 0x8004E470, 8);
    {
        Blk b(cpu, 0x8004E470);
        b.set(SP, R(SP) - 32u);
        b.save(S0, 16u);
        b.save(S1, 20u);
        b.save(RA, 24u);
        b.lbu_g(V0, kStepPhase);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004E51C, 0x8004E490)

    PSX_BH_BLOCK(cpu, 0x8004E490, 2);
    R(S0) = kSteps;
    R(S1) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8004E498);

    PSX_BH_BLOCK(cpu, 0x8004E498, 9);
    {
        Blk b(cpu, 0x8004E498);
        b.sw_g(S0, kCurrentStep);
        b.sb(ZR, R(S0) + kActive, S0);
        b.sb(ZR, R(S0) + kSub, S0);
        b.set(S0, R(S0) + kStepSize);
        b.sw_g(S0, kCurrentStep);
        b.set(S1, R(S1) + 1u);
        b.set(V0, static_cast<i32>(R(S1)) < 9 ? 1u : 0u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004E498, 0x8004E4BC)

    PSX_BH_BLOCK(cpu, 0x8004E4BC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnAlloc, 0x8004E4C4);

    PSX_BH_BLOCK(cpu, 0x8004E4C4, 12);
    {
        Blk b(cpu, 0x8004E4C4);
        b.sw_g(V0, kCurrentStep);
        b.sb(ZR, R(V0) + kHandler, V0);
        b.sw(ZR, R(V0) + kSx, V0);
        b.set(V1, 0xFFD50000u);
        b.sw(V1, R(V0) + kSy, V0);
        b.set(A0, 1);
        b.set(A1, 183);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnCdAudio, 0x8004E4F4);

    PSX_BH_BLOCK(cpu, 0x8004E4F4, 10);
    {
        Blk b(cpu, 0x8004E4F4);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, R(V0) | kCdAudioBit);
        b.sw_g(V0, kFlagWord0);
        b.lbu_g(V0, kStepPhase);
        b.set(V0, R(V0) + 1u);
        b.sb_g(V0, kStepPhase);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x8004E51C);

    PSX_BH_BLOCK(cpu, 0x8004E51C, 2);
    R(S0) = kSteps;
    R(S1) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8004E524);

    PSX_BH_BLOCK(cpu, 0x8004E524, 4);
    {
        Blk b(cpu, 0x8004E524);
        b.sw_g(S0, kCurrentStep);
        b.lbu(V0, R(S0) + kActive, S0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004E550, 0x8004E534)

    PSX_BH_BLOCK(cpu, 0x8004E534, 7);
    {
        Blk b(cpu, 0x8004E534);
        b.lbu(V0, R(S0) + kHandler, S0);
        b.set(AT, hi_of(kStepHandlers) + (R(V0) << 2));
        b.lw(V0, R(AT) + (kStepHandlers - hi_of(kStepHandlers)), AT);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL_REG(cpu, V0, 0x8004E550);

    PSX_BH_BLOCK(cpu, 0x8004E550, 6);
    {
        Blk b(cpu, 0x8004E550);
        b.set(S0, R(S0) + kStepSize);
        b.sw_g(S0, kCurrentStep);
        b.set(S1, R(S1) + 1u);
        b.set(V0, static_cast<i32>(R(S1)) < 9 ? 1u : 0u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004E524, 0x8004E568)

    PSX_BH_BLOCK(cpu, 0x8004E568, 8);
    {
        Blk b(cpu, 0x8004E568);
        b.set(AT, hi_of(kSprite));
        b.set(V0, 0x01000040u);
        b.sw(V0, kSprite + 0u, AT);
        b.sh(ZR, kSprite + 16u, AT);
        b.set(S0, kSteps);
        b.set(S1, 0);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x8004E588);

    PSX_BH_BLOCK(cpu, 0x8004E588, 4);
    {
        Blk b(cpu, 0x8004E588);
        b.sw_g(S0, kCurrentStep);
        b.lbu(V0, R(S0) + kActive, S0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004E648, 0x8004E598)

    PSX_BH_BLOCK(cpu, 0x8004E598, 44);
    {
        Blk b(cpu, 0x8004E598);
        b.set(AT, hi_of(kSprite));
        b.lh(V0, R(S0) + kSx + 2u, S0);
        b.sh(V0, kSprite + 4u, AT);
        b.lh(V0, R(S0) + kSy + 2u, S0);
        b.sh(V0, kSprite + 6u, AT);
        b.lhu(V0, R(S0) + kWidth, S0);
        b.sh(V0, kSprite + 8u, AT);
        b.lhu(V0, R(S0) + kHeight, S0);
        b.sh(V0, kSprite + 10u, AT);
        b.set(V0, 11);
        b.sh(V0, kSprite + 12u, AT);
        b.lbu(V0, R(S0) + kU, S0);
        b.sb(V0, kSprite + 14u, AT);
        b.lbu(V0, R(S0) + kV, S0);
        b.sb(V0, kSprite + 15u, AT);
        b.set(V0, 493);
        b.sh(V0, kSprite + 18u, AT);
        b.lh(V0, R(S0) + kPivX, S0);
        b.sh(V0, kSprite + 24u, AT);
        b.lh(V0, R(S0) + kPivY, S0);
        b.sh(V0, kSprite + 26u, AT);
        b.lh(V0, R(S0) + kScX, S0);
        b.sh(V0, kSprite + 28u, AT);
        b.lh(V0, R(S0) + kScY, S0);
        b.sh(V0, kSprite + 30u, AT);
        b.lw(V0, R(S0) + kAngle, S0);
        b.set(V0, R(V0) << 12);
        b.sw(V0, kSprite + 32u, AT);
        b.lbu_g(V0, kBufferIndex);
        b.set(A0, kSprite);
        b.set(A1, kLayer1 + R(V0) * 20u);
        b.lhu(A2, R(S0) + kDepth, S0);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_CALL(cpu, kFnSortRotated, 0x8004E648);

    PSX_BH_BLOCK(cpu, 0x8004E648, 6);
    {
        Blk b(cpu, 0x8004E648);
        b.set(S0, R(S0) + kStepSize);
        b.sw_g(S0, kCurrentStep);
        b.set(S1, R(S1) + 1u);
        b.set(V0, static_cast<i32>(R(S1)) < 9 ? 1u : 0u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004E588, 0x8004E660)

    PSX_BH_BLOCK(cpu, 0x8004E660, 46);
    {
        Blk b(cpu, 0x8004E660);
        b.restore(RA, 24u);
        b.restore(S1, 20u);
        b.restore(S0, 16u);
        b.set(SP, R(SP) + 32u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// The allocator: the first free slot, active with sub-state 0, or 0. Uses
// only v0, v1, a0 and a1 and no stack.
// ---------------------------------------------------------------------------
void func_8004F124(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004F124);

    PSX_BH_BLOCK(cpu, 0x8004F124, 3);
    R(V0) = kSteps;
    R(V1) = 0;
    R(A1) = 9;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8004F130);

    PSX_BH_BLOCK(cpu, 0x8004F130, 3);
    {
        Blk b(cpu, 0x8004F130);
        b.lbu(A0, R(V0) + kActive, V0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(A0) != 0)
    PSX_BRANCH_END(cpu, 0x8004F150, 0x8004F13C)

    PSX_BH_BLOCK(cpu, 0x8004F13C, 5);
    {
        Blk b(cpu, 0x8004F13C);
        b.set(A0, 1);
        b.sb(A0, R(V0) + kActive, V0);
        b.sb(ZR, R(V0) + kSub, V0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8004F150, 5);
    R(V1) = R(V1) + 1u;
    R(V0) = R(V0) + kStepSize;
    R(A0) = static_cast<i32>(R(V1)) < static_cast<i32>(R(A1)) ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(A0) != 0)
    PSX_BRANCH_END(cpu, 0x8004F130, 0x8004F164)

    PSX_BH_BLOCK(cpu, 0x8004F164, 3);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Handler: the sub-state routine of the table at 0x800924D8, then the turn.
void func_8004E718(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004E718);

    PSX_BH_BLOCK(cpu, 0x8004E718, 10);
    {
        Blk b(cpu, 0x8004E718);
        frame_in(b);
        step(b, V0);
        b.lbu(V0, R(V0) + kSub, V0);
        b.set(AT, hi_of(0x800924D8u) + (R(V0) << 2));
        b.lw(V0, R(AT) + (0x800924D8u - hi_of(0x800924D8u)), AT);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL_REG(cpu, V0, 0x8004E740);

    PSX_BH_BLOCK(cpu, 0x8004E740, 8);
    {
        Blk b(cpu, 0x8004E740);
        step(b, V1);
        turn_sum(b, V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004E764, 0x8004E760)

    PSX_BH_BLOCK(cpu, 0x8004E760, 1);
    {
        Blk b(cpu, 0x8004E760);
        b.sw(ZR, R(V1) + kAngle, V1);
    }
    PSX_RUN_ON(cpu, 0x8004E764);

    PSX_BH_BLOCK(cpu, 0x8004E764, 7);
    {
        Blk b(cpu, 0x8004E764);
        frame_out(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Set-up: the first sprite, angle 0, counter 2.
void func_8004E780(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004E780);

    PSX_BH_BLOCK(cpu, 0x8004E780, 32);
    {
        Blk b(cpu, 0x8004E780);
        step(b, V1);
        advance(b, V1);
        sprite_fields(b, V1, 32, 24, 32, 40, 16, 40, 5);
        b.sw(ZR, R(V1) + kAngle, V1);
        b.set(V0, 2);
        b.sh(V0, R(V1) + kCount, V1);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Counted full turns, then the quarter-turn routine and a handler-3 step.
void func_8004E800(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004E800);

    PSX_BH_BLOCK(cpu, 0x8004E800, 8);
    {
        Blk b(cpu, 0x8004E800);
        frame_in(b);
        step(b, V1);
        b.lw(V0, R(V1) + kAngle, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004E878, 0x8004E820)

    PSX_BH_BLOCK(cpu, 0x8004E820, 6);
    {
        Blk b(cpu, 0x8004E820);
        b.lhu(V0, R(V1) + kCount, V1);
        b.set(V0, R(V0) - 1u);
        b.sh(V0, R(V1) + kCount, V1);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004E878, 0x8004E838)

    PSX_BH_BLOCK(cpu, 0x8004E838, 8);
    {
        Blk b(cpu, 0x8004E838);
        advance(b, V1);
        b.set(V0, 4);
        b.sh(V0, R(V1) + kCount, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnQuarter, 0x8004E858);

    PSX_BH_BLOCK(cpu, 0x8004E858, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnAlloc, 0x8004E860);

    PSX_BH_BLOCK(cpu, 0x8004E860, 6);
    {
        Blk b(cpu, 0x8004E860);
        b.set(V1, 3);
        b.sb(V1, R(V0) + kHandler, V0);
        step(b, A0);
        b.sw(A0, R(V0) + kParent, V0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8004E878);

    PSX_BH_BLOCK(cpu, 0x8004E878, 6);
    {
        Blk b(cpu, 0x8004E878);
        frame_out(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Counted quarter turns: a handler-1 copy at each, a handler-2 copy (status
// 0, counter 3, advance) at the last.
void func_8004E890(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004E890);

    PSX_BH_BLOCK(cpu, 0x8004E890, 12);
    {
        Blk b(cpu, 0x8004E890);
        frame_in(b);
        step(b, V1);
        b.lw(V0, R(V1) + kAngle, V1);
        b.rem(V0, R(V0), 90);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004E944, 0x8004E8C0)

    PSX_BH_BLOCK(cpu, 0x8004E8C0, 6);
    {
        Blk b(cpu, 0x8004E8C0);
        b.lhu(V0, R(V1) + kCount, V1);
        b.set(V0, R(V0) - 1u);
        b.sh(V0, R(V1) + kCount, V1);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004E90C, 0x8004E8D8)

    PSX_BH_BLOCK(cpu, 0x8004E8D8, 9);
    {
        Blk b(cpu, 0x8004E8D8);
        advance(b, V1);
        b.set(V0, 3);
        b.sh(V0, R(V1) + kCount, V1);
        b.sh(ZR, R(V1) + kStatus, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnAlloc, 0x8004E8FC);

    PSX_BH_BLOCK(cpu, 0x8004E8FC, 4);
    {
        Blk b(cpu, 0x8004E8FC);
        b.set(V1, 2);
        b.sb(V1, R(V0) + kHandler, V0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x8004E91C);

    PSX_BH_BLOCK(cpu, 0x8004E90C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnAlloc, 0x8004E914);

    PSX_BH_BLOCK(cpu, 0x8004E914, 2);
    {
        Blk b(cpu, 0x8004E914);
        b.set(V1, 1);
        b.sb(V1, R(V0) + kHandler, V0);
    }
    PSX_RUN_ON(cpu, 0x8004E91C);

    PSX_BH_BLOCK(cpu, 0x8004E91C, 10);
    {
        Blk b(cpu, 0x8004E91C);
        hand_over(b);
    }
    PSX_RUN_ON(cpu, 0x8004E944);

    PSX_BH_BLOCK(cpu, 0x8004E944, 16);
    {
        Blk b(cpu, 0x8004E944);
        frame_out(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Counted full turns, then status 1.
void func_8004E984(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004E984);

    PSX_BH_BLOCK(cpu, 0x8004E984, 4);
    {
        Blk b(cpu, 0x8004E984);
        step(b, V1);
        b.lw(V0, R(V1) + kAngle, V1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004E9C4, 0x8004E994)

    PSX_BH_BLOCK(cpu, 0x8004E994, 6);
    {
        Blk b(cpu, 0x8004E994);
        b.lhu(V0, R(V1) + kCount, V1);
        b.set(V0, R(V0) - 1u);
        b.sh(V0, R(V1) + kCount, V1);
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004E9C4, 0x8004E9AC)

    PSX_BH_BLOCK(cpu, 0x8004E9AC, 6);
    {
        Blk b(cpu, 0x8004E9AC);
        advance(b, V1);
        b.set(V0, 1);
        b.sh(V0, R(V1) + kStatus, V1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8004E9C4);

    PSX_BH_BLOCK(cpu, 0x8004E9C4, 8);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Slide left by 3.0 and shrink by 208 down to x -42.0, then advance.
void func_8004E9E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004E9E4);

    PSX_BH_BLOCK(cpu, 0x8004E9E4, 6);
    {
        Blk b(cpu, 0x8004E9E4);
        step(b, V1);
        b.lw(A0, R(V1) + kSx, V1);
        b.set(V0, static_cast<i32>(0xFFD60000u) < static_cast<i32>(R(A0)) ? 1u : 0u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004EA28, 0x8004E9FC)

    PSX_BH_BLOCK(cpu, 0x8004E9FC, 11);
    {
        Blk b(cpu, 0x8004E9FC);
        b.set(A0, R(A0) + 0xFFFD0000u);
        b.sw(A0, R(V1) + kSx, V1);
        b.lhu(V0, R(V1) + kScX, V1);
        b.set(V0, R(V0) - 208u);
        b.sh(V0, R(V1) + kScX, V1);
        b.lhu(V0, R(V1) + kScY, V1);
        b.set(V0, R(V0) - 208u);
        b.sh(V0, R(V1) + kScY, V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8004EA28, 9);
    {
        Blk b(cpu, 0x8004EA28);
        advance(b, V1);
        b.set(V0, 0xFFD60000u);
        b.sw(V0, R(V1) + kSx, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// End with status 2 when the angle + 15 is a multiple of 90.
void func_8004EA4C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004EA4C);

    PSX_BH_BLOCK(cpu, 0x8004EA4C, 8);
    {
        Blk b(cpu, 0x8004EA4C);
        step(b, V1);
        b.lw(V0, R(V1) + kAngle, V1);
        b.rem(V0, R(V0) + 15u, 90);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004EA7C, 0x8004EA6C)

    PSX_BH_BLOCK(cpu, 0x8004EA6C, 4);
    {
        Blk b(cpu, 0x8004EA6C);
        b.sb(ZR, R(V1) + kActive, V1);
        b.set(V0, 2);
        b.sh(V0, R(V1) + kStatus, V1);
        b.sb(ZR, R(V1) + kSub, V1);
    }
    PSX_RUN_ON(cpu, 0x8004EA7C);

    PSX_BH_BLOCK(cpu, 0x8004EA7C, 14);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// At the parent's angle 270: status 0, advance, and a handler-2 copy.
void func_8004EB6C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004EB6C);

    PSX_BH_BLOCK(cpu, 0x8004EB6C, 10);
    {
        Blk b(cpu, 0x8004EB6C);
        frame_in(b);
        step(b, V1);
        b.lw(V0, R(V1) + kParent, V1);
        b.lw(V0, R(V0) + kAngle, V0);
        b.set(A0, 270);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(A0))
    PSX_BRANCH_END(cpu, 0x8004EBDC, 0x8004EB94)

    PSX_BH_BLOCK(cpu, 0x8004EB94, 6);
    {
        Blk b(cpu, 0x8004EB94);
        advance(b, V1);
        b.sh(ZR, R(V1) + kStatus, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnAlloc, 0x8004EBAC);

    PSX_BH_BLOCK(cpu, 0x8004EBAC, 12);
    {
        Blk b(cpu, 0x8004EBAC);
        b.set(V1, 2);
        b.sb(V1, R(V0) + kHandler, V0);
        hand_over(b);
    }
    PSX_RUN_ON(cpu, 0x8004EBDC);

    PSX_BH_BLOCK(cpu, 0x8004EBDC, 9);
    {
        Blk b(cpu, 0x8004EBDC);
        frame_out(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Handler: the sub-state routine of the table at 0x800924F0.
void func_8004EAB4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004EAB4);

    PSX_BH_BLOCK(cpu, 0x8004EAB4, 10);
    {
        Blk b(cpu, 0x8004EAB4);
        frame_in(b);
        step(b, V0);
        b.lbu(V0, R(V0) + kSub, V0);
        b.set(AT, hi_of(0x800924F0u) + (R(V0) << 2));
        b.lw(V0, R(AT) + (0x800924F0u - hi_of(0x800924F0u)), AT);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL_REG(cpu, V0, 0x8004EADC);

    PSX_BH_BLOCK(cpu, 0x8004EADC, 7);
    {
        Blk b(cpu, 0x8004EADC);
        frame_out(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Set-up: the sprite of handler 1.
void func_8004EAF8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004EAF8);

    PSX_BH_BLOCK(cpu, 0x8004EAF8, 29);
    {
        Blk b(cpu, 0x8004EAF8);
        step(b, V1);
        advance(b, V1);
        sprite_fields(b, V1, 32, 24, 32, 40, 16, 40, 5);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Turn, then on the parent's status 1: advance, own status 1.
void func_8004EC00(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004EC00);

    PSX_BH_BLOCK(cpu, 0x8004EC00, 8);
    {
        Blk b(cpu, 0x8004EC00);
        step(b, V1);
        b.lw(A0, R(V1) + kParent, V1);
        turn_sum(b, V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004EC24, 0x8004EC20)

    PSX_BH_BLOCK(cpu, 0x8004EC20, 1);
    {
        Blk b(cpu, 0x8004EC20);
        b.sw(ZR, R(V1) + kAngle, V1);
    }
    PSX_RUN_ON(cpu, 0x8004EC24);

    PSX_BH_BLOCK(cpu, 0x8004EC24, 4);
    {
        Blk b(cpu, 0x8004EC24);
        b.lh(V0, R(A0) + kStatus, A0);
        b.set(A1, 1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(A1))
    PSX_BRANCH_END(cpu, 0x8004EC4C, 0x8004EC34)

    PSX_BH_BLOCK(cpu, 0x8004EC34, 6);
    {
        Blk b(cpu, 0x8004EC34);
        advance(b, V1);
        b.set(V0, 1);
        b.sh(V0, R(V1) + kStatus, V1);
    }
    PSX_RUN_ON(cpu, 0x8004EC4C);

    PSX_BH_BLOCK(cpu, 0x8004EC4C, 7);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Turn, then slide left and shrink.
void func_8004EC68(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004EC68);

    PSX_BH_BLOCK(cpu, 0x8004EC68, 9);
    {
        Blk b(cpu, 0x8004EC68);
        frame_in(b);
        step(b, V1);
        turn_sum(b, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004EC90, 0x8004EC8C)

    PSX_BH_BLOCK(cpu, 0x8004EC8C, 1);
    {
        Blk b(cpu, 0x8004EC8C);
        b.sw(ZR, R(V1) + kAngle, V1);
    }
    PSX_RUN_ON(cpu, 0x8004EC90);

    PSX_BH_BLOCK(cpu, 0x8004EC90, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSlide, 0x8004EC98);

    PSX_BH_BLOCK(cpu, 0x8004EC98, 4);
    {
        Blk b(cpu, 0x8004EC98);
        frame_out(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Turn, then on the parent's status 2: end, own status 2.
void func_8004ECA8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004ECA8);

    PSX_BH_BLOCK(cpu, 0x8004ECA8, 8);
    {
        Blk b(cpu, 0x8004ECA8);
        step(b, V1);
        b.lw(A0, R(V1) + kParent, V1);
        turn_sum(b, V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004ECCC, 0x8004ECC8)

    PSX_BH_BLOCK(cpu, 0x8004ECC8, 1);
    {
        Blk b(cpu, 0x8004ECC8);
        b.sw(ZR, R(V1) + kAngle, V1);
    }
    PSX_RUN_ON(cpu, 0x8004ECCC);

    PSX_BH_BLOCK(cpu, 0x8004ECCC, 4);
    {
        Blk b(cpu, 0x8004ECCC);
        b.lh(V0, R(A0) + kStatus, A0);
        b.set(A1, 2);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(A1))
    PSX_BRANCH_END(cpu, 0x8004ECF4, 0x8004ECDC)

    PSX_BH_BLOCK(cpu, 0x8004ECDC, 6);
    {
        Blk b(cpu, 0x8004ECDC);
        b.sb(ZR, R(V1) + kActive, V1);
        b.sb(ZR, R(V1) + kSub, V1);
        b.set(V0, 2);
        b.sh(V0, R(V1) + kStatus, V1);
    }
    PSX_RUN_ON(cpu, 0x8004ECF4);

    PSX_BH_BLOCK(cpu, 0x8004ECF4, 4);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Handler: the sub-state routine of the table at 0x80092504.
void func_8004ED04(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004ED04);

    PSX_BH_BLOCK(cpu, 0x8004ED04, 10);
    {
        Blk b(cpu, 0x8004ED04);
        frame_in(b);
        step(b, V0);
        b.lbu(V0, R(V0) + kSub, V0);
        b.set(AT, hi_of(0x80092504u) + (R(V0) << 2));
        b.lw(V0, R(AT) + (0x80092504u - hi_of(0x80092504u)), AT);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL_REG(cpu, V0, 0x8004ED2C);

    PSX_BH_BLOCK(cpu, 0x8004ED2C, 7);
    {
        Blk b(cpu, 0x8004ED2C);
        frame_out(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Set-up: the sprite of handler 2.
void func_8004ED48(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004ED48);

    PSX_BH_BLOCK(cpu, 0x8004ED48, 29);
    {
        Blk b(cpu, 0x8004ED48);
        step(b, V1);
        advance(b, V1);
        sprite_fields(b, V1, 0, 24, 32, 40, 16, 40, 5);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Fall behind the parent: advance when its angle is this angle + 45.
void func_8004EDBC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004EDBC);

    PSX_BH_BLOCK(cpu, 0x8004EDBC, 8);
    {
        Blk b(cpu, 0x8004EDBC);
        step(b, V1);
        b.lw(V0, R(V1) + kParent, V1);
        b.lw(V0, R(V0) + kAngle, V0);
        b.lw(A0, R(V1) + kAngle, V1);
        b.set(A0, R(A0) + 45u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(A0))
    PSX_BRANCH_END(cpu, 0x8004EDE8, 0x8004EDDC)

    PSX_BH_BLOCK(cpu, 0x8004EDDC, 3);
    {
        Blk b(cpu, 0x8004EDDC);
        advance(b, V1);
    }
    PSX_RUN_ON(cpu, 0x8004EDE8);

    PSX_BH_BLOCK(cpu, 0x8004EDE8, 4);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Turn, then on the parent's status 1: advance.
void func_8004EDF8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004EDF8);

    PSX_BH_BLOCK(cpu, 0x8004EDF8, 8);
    {
        Blk b(cpu, 0x8004EDF8);
        step(b, V1);
        b.lw(A0, R(V1) + kParent, V1);
        turn_sum(b, V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004EE1C, 0x8004EE18)

    PSX_BH_BLOCK(cpu, 0x8004EE18, 1);
    {
        Blk b(cpu, 0x8004EE18);
        b.sw(ZR, R(V1) + kAngle, V1);
    }
    PSX_RUN_ON(cpu, 0x8004EE1C);

    PSX_BH_BLOCK(cpu, 0x8004EE1C, 4);
    {
        Blk b(cpu, 0x8004EE1C);
        b.lh(V0, R(A0) + kStatus, A0);
        b.set(A1, 1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(A1))
    PSX_BRANCH_END(cpu, 0x8004EE44, 0x8004EE2C)

    PSX_BH_BLOCK(cpu, 0x8004EE2C, 6);
    {
        Blk b(cpu, 0x8004EE2C);
        advance(b, V1);
    }
    PSX_RUN_ON(cpu, 0x8004EE44);

    PSX_BH_BLOCK(cpu, 0x8004EE44, 3);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Handler: the sub-state routine of the table at 0x80092518.
void func_8004EE50(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004EE50);

    PSX_BH_BLOCK(cpu, 0x8004EE50, 10);
    {
        Blk b(cpu, 0x8004EE50);
        frame_in(b);
        step(b, V0);
        b.lbu(V0, R(V0) + kSub, V0);
        b.set(AT, hi_of(0x80092518u) + (R(V0) << 2));
        b.lw(V0, R(AT) + (0x80092518u - hi_of(0x80092518u)), AT);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL_REG(cpu, V0, 0x8004EE78);

    PSX_BH_BLOCK(cpu, 0x8004EE78, 7);
    {
        Blk b(cpu, 0x8004EE78);
        frame_out(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Set-up: the bar at (59, -55), angle 0.
void func_8004EE94(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004EE94);

    PSX_BH_BLOCK(cpu, 0x8004EE94, 33);
    {
        Blk b(cpu, 0x8004EE94);
        step(b, V1);
        advance(b, V1);
        sprite_fields(b, V1, 24, 0, 0, 24, 0, 0, 4);
        b.set(V0, 0x003B0000u);
        b.sw(V0, R(V1) + kSx, V1);
        b.set(V0, 0xFFC90000u);
        b.sw(V0, R(V1) + kSy, V1);
        b.sw(ZR, R(V1) + kAngle, V1);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Bar growth to the left: x - 1.125, width 59 - n; at n < -30 advance and
// x -30.0.
void func_8004EF18(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004EF18);

    PSX_BH_BLOCK(cpu, 0x8004EF18, 12);
    {
        Blk b(cpu, 0x8004EF18);
        step(b, V1);
        b.lw(V0, R(V1) + kSx, V1);
        b.set(V0, R(V0) + 0xFFFEE000u);
        b.sw(V0, R(V1) + kSx, V1);
        b.set(A0, psx_sra(R(V0), 16));
        b.set(V0, 59u - R(A0));
        b.sh(V0, R(V1) + kWidth, V1);
        b.set(V0, static_cast<i32>(R(A0)) < -30 ? 1u : 0u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004EF60, 0x8004EF48)

    PSX_BH_BLOCK(cpu, 0x8004EF48, 6);
    {
        Blk b(cpu, 0x8004EF48);
        advance(b, V1);
        b.set(V0, 0xFFE20000u);
        b.sw(V0, R(V1) + kSx, V1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8004EF60);

    PSX_BH_BLOCK(cpu, 0x8004EF60, 5);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// On the parent's status 2: advance; x -54.0, width 112, u 0, counter 75.
void func_8004EF74(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004EF74);

    PSX_BH_BLOCK(cpu, 0x8004EF74, 6);
    {
        Blk b(cpu, 0x8004EF74);
        step(b, V1);
        b.lw(V0, R(V1) + kParent, V1);
        b.lh(V0, R(V0) + kStatus, V0);
        b.set(A0, 2);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(A0))
    PSX_BRANCH_END(cpu, 0x8004EFBC, 0x8004EF8C)

    PSX_BH_BLOCK(cpu, 0x8004EF8C, 12);
    {
        Blk b(cpu, 0x8004EF8C);
        advance(b, V1);
        b.set(V0, 0xFFCA0000u);
        b.sw(V0, R(V1) + kSx, V1);
        b.set(V0, 112);
        b.sh(V0, R(V1) + kWidth, V1);
        b.sb(ZR, R(V1) + kU, V1);
        b.set(V0, 75);
        b.sh(V0, R(V1) + kCount, V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8004EFBC);

    PSX_BH_BLOCK(cpu, 0x8004EFBC, 8);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Hold while the counter runs, then wait for the CD audio to stop.
void func_8004EFDC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004EFDC);

    PSX_BH_BLOCK(cpu, 0x8004EFDC, 5);
    {
        Blk b(cpu, 0x8004EFDC);
        step(b, V1);
        b.lh(V0, R(V1) + kCount, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) <= 0)
    PSX_BRANCH_END(cpu, 0x8004EFF4, 0x8004EFF0)

    PSX_BH_BLOCK(cpu, 0x8004EFF0, 1);
    R(V0) = R(V0) - 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8004EFF4);

    PSX_BH_BLOCK(cpu, 0x8004EFF4, 4);
    {
        Blk b(cpu, 0x8004EFF4);
        b.sh(V0, R(V1) + kCount, V1);
        b.lh(V0, R(V1) + kCount, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) > 0)
    PSX_BRANCH_END(cpu, 0x8004F078, 0x8004F004)

    PSX_BH_BLOCK(cpu, 0x8004F004, 5);
    {
        Blk b(cpu, 0x8004F004);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, R(V0) & kCdAudioBit);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004F078, 0x8004F018)

    PSX_BH_BLOCK(cpu, 0x8004F018, 24);
    {
        Blk b(cpu, 0x8004F018);
        advance(b, V1);
        b.set(V0, 112);
        b.sh(V0, R(V1) + kWidth, V1);
        b.sb(ZR, R(V1) + kU, V1);
        b.set(V0, 0x00020000u);
        b.sw(V0, R(V1) + kSx, V1);
        b.lw(V0, R(V1) + kSy, V1);
        b.set(V0, R(V0) + 0x000C0000u);
        b.sw(V0, R(V1) + kSy, V1);
        b.set(V0, 56);
        b.sh(V0, R(V1) + kPivX, V1);
        b.set(V0, 12);
        b.sh(V0, R(V1) + kPivY, V1);
        b.set(V0, 4096);
        b.sh(V0, R(V1) + kScX, V1);
        b.sh(V0, R(V1) + kScY, V1);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_RUN_ON(cpu, 0x8004F078);

    PSX_BH_BLOCK(cpu, 0x8004F078, 7);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Shrink to 2730 and sink by 1.0; at y -18 the step and the list end.
void func_8004F094(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004F094);

    PSX_BH_BLOCK(cpu, 0x8004F094, 6);
    {
        Blk b(cpu, 0x8004F094);
        step(b, V1);
        b.lh(V0, R(V1) + kScX, V1);
        b.set(A0, static_cast<i32>(R(V0)) < 2731 ? 1u : 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(A0) != 0)
    PSX_BRANCH_END(cpu, 0x8004F0C8, 0x8004F0AC)

    PSX_BH_BLOCK(cpu, 0x8004F0AC, 7);
    {
        Blk b(cpu, 0x8004F0AC);
        b.set(V0, R(V0) - 50u);
        b.sh(V0, R(V1) + kScX, V1);
        b.lhu(V0, R(V1) + kScY, V1);
        b.set(V0, R(V0) - 50u);
        b.sh(V0, R(V1) + kScY, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x8004F0D4);

    PSX_BH_BLOCK(cpu, 0x8004F0C8, 3);
    {
        Blk b(cpu, 0x8004F0C8);
        b.set(V0, 2730);
        b.sh(V0, R(V1) + kScX, V1);
        b.sh(V0, R(V1) + kScY, V1);
    }
    PSX_RUN_ON(cpu, 0x8004F0D4);

    PSX_BH_BLOCK(cpu, 0x8004F0D4, 7);
    {
        Blk b(cpu, 0x8004F0D4);
        b.lw(V0, R(V1) + kSy, V1);
        b.set(V0, R(V0) + 0x00010000u);
        b.sw(V0, R(V1) + kSy, V1);
        b.set(V0, psx_sra(R(V0), 16));
        b.set(V0, static_cast<i32>(R(V0)) < -18 ? 1u : 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004F110, 0x8004F0F0)

    PSX_BH_BLOCK(cpu, 0x8004F0F0, 8);
    {
        Blk b(cpu, 0x8004F0F0);
        b.set(V0, 0xFFEE0000u);
        b.sw(V0, R(V1) + kSy, V1);
        b.sb(ZR, R(V1) + kActive, V1);
        b.set(V0, 2);
        b.sb_g(V0, kStepPhase);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x8004F110);

    PSX_BH_BLOCK(cpu, 0x8004F110, 5);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
