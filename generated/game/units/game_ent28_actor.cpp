// Opcode set 1 of the event scripts: the owner's state, scripted-action
// parameters, animation bytes and turn target. A leaf: every opcode moves
// pc past itself and returns 1; an unknown byte returns 1 with pc where it
// was (the interpreter fetches it again, as the game does).
#include "game_ent_rows.h"
#include "game_run_frame.h"

using namespace grun;

namespace {
// Owner record fields.
enum : u32 {
    kType = 1, kMain = 132, kState = 133, kAction = 134, kStepByte = 135, kHitFlag = 138, kBlend = 140,
    kTurnTarget = 184, kAnim = 189, kFrame = 190, kHold = 191, kSpeed = 194, kTargetX = 198, kTargetZ = 200,
    kTurnValues = 204, kTurnMode = 216, kTurnParamA = 217, kTurnParamB = 218, kDoneFlag = 219,
    kActionFlags = 220, kTurnStep = 222, kOptions = 224,
};
constexpr u32 kPlayerActor = 0x800C5124u;
constexpr u32 kRoomObjects = 0x800B88C8u, kRoomObjects2 = 0x800B7F88u;
constexpr u32 kAnimChain = 0x80091354u;
constexpr u32 kScripted = 8u, kFree = 1u;
constexpr u32 kDefaultTurnStep = 40u;
constexpr u32 kTurnParamADefault = 0xC0u, kTurnParamBDefault = 0x40u;
constexpr u32 kFullTurn = 4096u;
constexpr u32 kKeepGoing = 0x80u;
constexpr u32 kNoBlend = 0x20u;
}  // namespace

// The little-endian halfword at pc + off into rd (two byte loads; a script
// operand need not be aligned), zero-extended.
static inline u32 op_u16(Blk& b, u32 rd, u32 off) {
    b.lbu(rd, b.r(A3) + off, A3);
    b.lbu(T0, b.r(A3) + off + 1u, A3);
    b.set(T0, b.r(T0) << 8, PSX_RM(T0));
    return b.set(rd, b.r(rd) | b.r(T0), PSX_RM(rd) | PSX_RM(T0));
}
static inline u32 op_s16(Blk& b, u32 rd, u32 off) {
    op_u16(b, rd, off);
    b.set(rd, b.r(rd) << 16, PSX_RM(rd));
    return b.set(rd, psx_sra(b.r(rd), 16), PSX_RM(rd));
}
// pc += n (a2 = the context).
static inline void advance(Blk& b, u32 n) {
    b.set(A3, b.r(A3) + n, PSX_RM(A3));
    b.sw(A3, b.r(A2) + kPc, A2);
}

void func_80026324(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80026324);
    // a2 = context, a3 = pc, a0 = opcode, a1 = owner.
    PSX_BH_BLOCK(cpu, 0x80026324, 9);
    {
        Blk b(cpu, 0x80026324);
        b.lw_abs(A2, kCurrentContext);
        b.lw(A3, R(A2) + kPc, A2);
        b.lw(A1, R(A2) + kOwner, A2);
        b.lbu(A0, R(A3), A3);
        b.set(V0, 0x85);
        b.op(PSX_RM(A0) | PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(A0) == R(V0))
            b.set(V0, 1);
        PSX_BRANCH_END(cpu, 0x80026690, 0x80026348)
    }

    PSX_BH_BLOCK(cpu, 0x80026348, 3);
    {
        Blk b(cpu, 0x80026348);
        b.set(V1, R(A0) < 0x86u ? 1u : 0u, PSX_RM(A0));
        b.op(PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(V1) == 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x8002639C, 0x80026354)
    }

    PSX_BH_BLOCK(cpu, 0x80026354, 3);
    {
        Blk b(cpu, 0x80026354);
        b.set(V1, 0x81);
        b.op(PSX_RM(A0) | PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(A0) == R(V1))
            b.op();
        PSX_BRANCH_END(cpu, 0x80026434, 0x80026360)
    }

    PSX_BH_BLOCK(cpu, 0x80026360, 4);
    {
        Blk b(cpu, 0x80026360);
        b.set(V1, R(A0) - 0x82u, PSX_RM(A0));
        b.set(V1, R(V1) < 3u ? 1u : 0u, PSX_RM(V1));
        b.op(PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(V1) == 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80026388, 0x80026370)
    }

    PSX_BH_BLOCK(cpu, 0x80026370, 3);
    {
        Blk b(cpu, 0x80026370);
        b.set(V1, 0x83);
        b.op(PSX_RM(A0) | PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(A0) == R(V1))
            b.op();
        PSX_BRANCH_END(cpu, 0x800265A8, 0x8002637C)
    }

    PSX_BH_BLOCK(cpu, 0x8002637C, 3);
    {
        Blk b(cpu, 0x8002637C);
        b.set(V1, 0x84);
        b.op(PSX_RM(A0) | PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(A0) == R(V1))
            b.op();
        PSX_BRANCH_END(cpu, 0x80026650, 0x80026420)
    }

    PSX_BH_BLOCK(cpu, 0x80026388, 2);
    {
        Blk b(cpu, 0x80026388);
        b.op(PSX_RM(A0));
        PSX_BRANCH_BEGIN(R(A0) == 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x800263F0, 0x80026390)
    }

    PSX_BH_BLOCK(cpu, 0x80026390, 3);
    {
        Blk b(cpu, 0x80026390);
        b.set(V1, 0x80);
        b.op(PSX_RM(A0) | PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(A0) == R(V1))
            b.op();
        PSX_BRANCH_END(cpu, 0x800263FC, 0x80026800)
    }

    PSX_BH_BLOCK(cpu, 0x8002639C, 3);
    {
        Blk b(cpu, 0x8002639C);
        b.set(V1, 0x88);
        b.op(PSX_RM(A0) | PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(A0) == R(V1))
            b.op();
        PSX_BRANCH_END(cpu, 0x80026720, 0x800263A8)
    }

    PSX_BH_BLOCK(cpu, 0x800263A8, 3);
    {
        Blk b(cpu, 0x800263A8);
        b.set(V1, R(A0) < 0x89u ? 1u : 0u, PSX_RM(A0));
        b.op(PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(V1) == 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x800263CC, 0x800263B4)
    }

    PSX_BH_BLOCK(cpu, 0x800263B4, 3);
    {
        Blk b(cpu, 0x800263B4);
        b.set(V1, 0x86);
        b.op(PSX_RM(A0) | PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(A0) == R(V1))
            b.op();
        PSX_BRANCH_END(cpu, 0x800266CC, 0x800263C0)
    }

    PSX_BH_BLOCK(cpu, 0x800263C0, 3);
    {
        Blk b(cpu, 0x800263C0);
        b.set(V1, 0x87);
        b.op(PSX_RM(A0) | PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(A0) == R(V1))
            b.op();
        PSX_BRANCH_END(cpu, 0x800266E8, 0x80026800)
    }

    PSX_BH_BLOCK(cpu, 0x800263CC, 3);
    {
        Blk b(cpu, 0x800263CC);
        b.set(V1, 0x8A);
        b.op(PSX_RM(A0) | PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(A0) == R(V1))
            b.op();
        PSX_BRANCH_END(cpu, 0x80026740, 0x800263D8)
    }

    PSX_BH_BLOCK(cpu, 0x800263D8, 3);
    {
        Blk b(cpu, 0x800263D8);
        b.set(V1, R(A0) < 0x8Au ? 1u : 0u, PSX_RM(A0));
        b.op(PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(V1) != 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80026774, 0x800263E4)
    }

    PSX_BH_BLOCK(cpu, 0x800263E4, 3);
    {
        Blk b(cpu, 0x800263E4);
        b.set(V1, 0x8B);
        b.op(PSX_RM(A0) | PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(A0) == R(V1))
            b.op();
        PSX_BRANCH_END(cpu, 0x80026410, 0x80026800)
    }

    // ---- Opcodes.
    PSX_BH_BLOCK(cpu, 0x800263F0, 3);
    {
        Blk b(cpu, 0x800263F0);
        advance(b, 1);
        PSX_GOTO(cpu, 0x80026800);
    }

    PSX_BH_BLOCK(cpu, 0x800263FC, 5);
    {
        Blk b(cpu, 0x800263FC);
        b.sb(ZR, R(A1) + kState, A1);
        b.sb(ZR, R(A2) + 1u, A2);
        b.sb(ZR, R(A2) + kSet, A2);
        advance(b, 1);
        PSX_GOTO(cpu, 0x80026800);
    }

    PSX_BH_BLOCK(cpu, 0x80026410, 4);
    {
        Blk b(cpu, 0x80026410);
        b.sb(ZR, R(A2) + 1u, A2);
        b.sb(ZR, R(A2) + kSet, A2);
        advance(b, 1);
        PSX_GOTO(cpu, 0x80026800);
    }

    PSX_BH_BLOCK(cpu, 0x80026420, 5);
    {
        Blk b(cpu, 0x80026420);
        b.lbu(V1, R(A1) + kTurnMode, A1);
        b.set(V1, R(V1) & 0xEFu, PSX_RM(V1));
        b.sb(V1, R(A1) + kTurnMode, A1);
        advance(b, 1);
        PSX_GOTO(cpu, 0x80026800);
    }

    // Turn target set-up: mode byte, then (low bits set) an actor
    // reference or three values and the two parameters.
    PSX_BH_BLOCK(cpu, 0x80026434, 7);
    {
        Blk b(cpu, 0x80026434);
        b.lbu(T1, R(A3) + 1u, A3);
        b.sb(T1, R(A1) + kTurnMode, A1);
        advance(b, 2);
        b.set(V1, R(T1) & 0x0Fu, PSX_RM(T1));
        b.op(PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(V1) == 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80026800, 0x80026450)
    }

    PSX_BH_BLOCK(cpu, 0x80026450, 5);
    {
        Blk b(cpu, 0x80026450);
        b.set(A3, R(A3) - 2u, PSX_RM(A3));  // operands from the opcode
        advance(b, 10);
        b.set(A3, R(A3) - 10u, PSX_RM(A3));
        b.set(V1, 0x93);
        PSX_BRANCH_BEGIN(R(T1) != R(V1))
            b.op(PSX_RM(T1) | PSX_RM(V1));
        PSX_BRANCH_END(cpu, 0x80026518, 0x80026464)
    }

    PSX_BH_BLOCK(cpu, 0x80026464, 14);
    {
        Blk b(cpu, 0x80026464);
        op_s16(b, V1, 2);
        op_s16(b, T1, 4);
        PSX_BRANCH_BEGIN(R(V1) == 0)
            b.op(PSX_RM(V1));
        PSX_BRANCH_END(cpu, 0x8002649C, 0x800264AC)
    }

    PSX_BH_BLOCK(cpu, 0x8002649C, 4);
    {
        Blk b(cpu, 0x8002649C);
        b.li(V0, kPlayerActor);
        b.sw(V0, R(A1) + kTurnTarget, A1);
        PSX_GOTO(cpu, 0x80026578);
    }

    PSX_BH_BLOCK(cpu, 0x800264AC, 3);
    {
        Blk b(cpu, 0x800264AC);
        b.set(V0, 1);
        b.op(PSX_RM(V1) | PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V1) == R(V0))
            b.op();
        PSX_BRANCH_END(cpu, 0x800264B8, 0x800264D0)
    }

    PSX_BH_BLOCK(cpu, 0x800264B8, 6);
    {
        Blk b(cpu, 0x800264B8);
        b.set(V0, psx_mult(R(T1), kEntitySlotSize).lo, PSX_RM(T1));
        b.li(T0, kEntityArray);
        b.set(V0, R(V0) + R(T0), PSX_RM(V0) | PSX_RM(T0));
        b.sw(V0, R(A1) + kTurnTarget, A1);
        PSX_GOTO(cpu, 0x80026578);
    }

    PSX_BH_BLOCK(cpu, 0x800264D0, 3);
    {
        Blk b(cpu, 0x800264D0);
        b.set(V0, 2);
        b.op(PSX_RM(V1) | PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V1) == R(V0))
            b.op();
        PSX_BRANCH_END(cpu, 0x800264DC, 0x800264F4)
    }

    PSX_BH_BLOCK(cpu, 0x800264DC, 6);
    {
        Blk b(cpu, 0x800264DC);
        b.set(V0, R(T1) << 2, PSX_RM(T1));
        b.set(AT, hi(kRoomObjects));
        b.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        b.lw(V0, R(AT) + (kRoomObjects - hi(kRoomObjects)), AT);
        b.sw(V0, R(A1) + kTurnTarget, A1);
        PSX_GOTO(cpu, 0x80026578);
    }

    PSX_BH_BLOCK(cpu, 0x800264F4, 3);
    {
        Blk b(cpu, 0x800264F4);
        b.set(V0, 3);
        b.op(PSX_RM(V1) | PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V1) == R(V0))
            b.op();
        PSX_BRANCH_END(cpu, 0x80026500, 0x80026578)
    }

    PSX_BH_BLOCK(cpu, 0x80026500, 6);
    {
        Blk b(cpu, 0x80026500);
        b.set(V0, R(T1) << 2, PSX_RM(T1));
        b.set(AT, hi(kRoomObjects2));
        b.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        b.lw(V0, R(AT) + (kRoomObjects2 - hi(kRoomObjects2)), AT);
        b.sw(V0, R(A1) + kTurnTarget, A1);
        PSX_GOTO(cpu, 0x80026578);
    }

    // Three values; with bit 0x20 the first two negative ones get a full turn added.
    PSX_BH_BLOCK(cpu, 0x80026518, 24);
    {
        Blk b(cpu, 0x80026518);
        const bool wrap = (R(T1) & 0x20u) != 0;
        op_s16(b, V0, 2);
        b.set(V1, R(T1) & 0x20u, PSX_RM(T1));
        if (wrap && static_cast<i32>(R(V0)) < 0) b.set(V0, R(V0) + kFullTurn, PSX_RM(V0));
        else b.op(PSX_RM(V0));
        b.sw(V0, R(A1) + kTurnValues, A1);
        op_s16(b, V0, 4);
        if (wrap && static_cast<i32>(R(V0)) < 0) b.set(V0, R(V0) + kFullTurn, PSX_RM(V0));
        else b.op(PSX_RM(V0));
        b.sw(V0, R(A1) + kTurnValues + 4u, A1);
        op_s16(b, V0, 6);
        b.sw(V0, R(A1) + kTurnValues + 8u, A1);
    }
    PSX_RUN_ON(cpu, 0x80026578);

    PSX_BH_BLOCK(cpu, 0x80026578, 12);
    {
        Blk b(cpu, 0x80026578);
        b.lbu(V0, R(A3) + 8u, A3);
        if (R(V0) == 0) b.set(V0, kTurnParamADefault);
        else b.op(PSX_RM(V0));
        b.sb(V0, R(A1) + kTurnParamA, A1);
        b.lbu(V0, R(A3) + 9u, A3);
        if (R(V0) == 0) b.set(V0, kTurnParamBDefault);
        else b.op(PSX_RM(V0));
        b.sb(V0, R(A1) + kTurnParamB, A1);
        PSX_GOTO(cpu, 0x80026800);
    }

    // Point action with a target.
    PSX_BH_BLOCK(cpu, 0x800265A8, 7);
    {
        Blk b(cpu, 0x800265A8);
        b.set(V1, kScripted);
        b.sh(V1, R(A1) + kMain, A1);
        b.lbu(T1, R(A3) + 1u, A3);
        b.lbu(V1, R(A1) + kActionFlags, A1);
        b.set(T0, R(T1) & 0x10u, PSX_RM(T1));
        PSX_BRANCH_BEGIN(R(T0) != 0)
            b.op(PSX_RM(T0));
        PSX_BRANCH_END(cpu, 0x800265D8, 0x800265C4)
    }

    PSX_BH_BLOCK(cpu, 0x800265C4, 5);
    {
        Blk b(cpu, 0x800265C4);
        b.sh(T1, R(A1) + kAction, A1);
        b.set(V1, R(V1) & 0x7Fu, PSX_RM(V1));
        b.sb(V1, R(A1) + kActionFlags, A1);
        PSX_GOTO(cpu, 0x80026600);
    }

    PSX_BH_BLOCK(cpu, 0x800265D8, 4);
    {
        Blk b(cpu, 0x800265D8);
        b.set(T1, R(T1) & 0x0Fu, PSX_RM(T1));
        b.set(T0, R(V1) & kKeepGoing, PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(T0) != 0)
            b.op(PSX_RM(T0));
        PSX_BRANCH_END(cpu, 0x800265FC, 0x800265E8)
    }

    PSX_BH_BLOCK(cpu, 0x800265E8, 5);
    {
        Blk b(cpu, 0x800265E8);
        b.sh(T1, R(A1) + kAction, A1);
        b.set(V1, R(V1) | kKeepGoing, PSX_RM(V1));
        b.sb(V1, R(A1) + kActionFlags, A1);
        PSX_GOTO(cpu, 0x80026600);
    }

    PSX_BH_BLOCK(cpu, 0x800265FC, 1);
    {
        Blk b(cpu, 0x800265FC);
        b.sb(T1, R(A1) + kAction, A1);
    }
    PSX_RUN_ON(cpu, 0x80026600);

    PSX_BH_BLOCK(cpu, 0x80026600, 20);
    {
        Blk b(cpu, 0x80026600);
        op_u16(b, V1, 2);
        b.sh(V1, R(A1) + kTargetX, A1);
        op_u16(b, V1, 4);
        b.sh(V1, R(A1) + kTargetZ, A1);
        b.lbu(V1, R(A3) + 6u, A3);
        b.sb(V1, R(A1) + kDoneFlag, A1);
        b.set(V1, kDefaultTurnStep);
        b.sh(V1, R(A1) + kTurnStep, A1);
        b.sh(ZR, R(A1) + kOptions, A1);
        advance(b, 7);
        PSX_GOTO(cpu, 0x80026800);
    }

    PSX_BH_BLOCK(cpu, 0x80026650, 16);
    {
        Blk b(cpu, 0x80026650);
        b.set(V1, kScripted);
        b.sh(V1, R(A1) + kMain, A1);
        b.set(V1, 1);
        b.sh(V1, R(A1) + kAction, A1);
        b.lbu(V1, R(A3) + 1u, A3);
        b.sb(V1, R(A1) + kAnim, A1);
        b.lbu(V1, R(A3) + 2u, A3);
        b.sb(V1, R(A1) + kDoneFlag, A1);
        b.lbu(V1, R(A3) + 3u, A3);
        b.set(V1, R(V1) << 2, PSX_RM(V1));
        b.sh(V1, R(A1) + kOptions, A1);
        b.sh(ZR, R(A1) + kTurnStep, A1);
        advance(b, 4);
        PSX_GOTO(cpu, 0x80026800);
    }

    PSX_BH_BLOCK(cpu, 0x80026690, 15);
    {
        Blk b(cpu, 0x80026690);
        b.set(V1, kScripted);
        b.sh(V1, R(A1) + kMain, A1);
        b.lbu(V1, R(A3) + 1u, A3);
        b.sh(V1, R(A1) + kAction, A1);
        b.lbu(V1, R(A3) + 2u, A3);
        b.sb(V1, R(A1) + kAnim, A1);
        b.lbu(V1, R(A3) + 3u, A3);
        b.sb(V1, R(A1) + kDoneFlag, A1);
        b.sh(ZR, R(A1) + kTurnStep, A1);
        b.sh(ZR, R(A1) + kOptions, A1);
        advance(b, 4);
        PSX_GOTO(cpu, 0x80026800);
    }

    PSX_BH_BLOCK(cpu, 0x800266CC, 7);
    {
        Blk b(cpu, 0x800266CC);
        b.set(V1, kFree);
        b.sh(V1, R(A1) + kMain, A1);
        b.sh(ZR, R(A1) + kAction, A1);
        b.sb(ZR, R(A1) + kHitFlag, A1);
        advance(b, 1);
        PSX_GOTO(cpu, 0x80026800);
    }

    PSX_BH_BLOCK(cpu, 0x800266E8, 14);
    {
        Blk b(cpu, 0x800266E8);
        b.lbu(T1, R(A3) + 1u, A3);
        op_u16(b, V1, 2);
        b.lhu(V0, R(A1) + kOptions, A1);
        if (R(T1) == 0) {
            b.set(V0, R(V0) | R(V1), PSX_RM(V0) | PSX_RM(V1));
            b.sh(V0, R(A1) + kOptions, A1);
        } else if (R(T1) == 1) {
            b.sh(V1, R(A1) + kOptions, A1);
        } else if (R(T1) == 2) {
            b.set(V0, R(V0) ^ R(V1), PSX_RM(V0) | PSX_RM(V1));
            b.sh(V0, R(A1) + kOptions, A1);
        } else {
            b.op(PSX_RM(T1));
        }
        advance(b, 4);
        PSX_GOTO(cpu, 0x80026800);
    }

    PSX_BH_BLOCK(cpu, 0x80026720, 8);
    {
        Blk b(cpu, 0x80026720);
        op_u16(b, V1, 2);
        b.sh(V1, R(A1) + kTurnStep, A1);
        advance(b, 4);
        PSX_GOTO(cpu, 0x80026800);
    }

    // Frame set (0x8A, and 0x89 before its chain step).
    PSX_BH_BLOCK(cpu, 0x80026740, 13);
    {
        Blk b(cpu, 0x80026740);
        b.lbu(V1, R(A3) + 1u, A3);
        b.sb(V1, R(A1) + kFrame, A1);
        b.sb(ZR, R(A1) + kHold, A1);
        b.set(V1, 7);
        b.sb(V1, R(A1) + kBlend, A1);
        b.sh(ZR, R(A1) + kSpeed, A1);
        b.lhu(V1, R(A1) + kOptions, A1);
        b.set(V1, R(V1) & kNoBlend, PSX_RM(V1));
        if (R(V1) != 0) b.sb(ZR, R(A1) + kBlend, A1);
        else b.op(PSX_RM(V1));
        advance(b, 2);
        PSX_GOTO(cpu, 0x80026800);
    }

    PSX_BH_BLOCK(cpu, 0x80026774, 13);
    {
        Blk b(cpu, 0x80026774);
        b.lbu(V1, R(A3) + 1u, A3);
        b.sb(V1, R(A1) + kFrame, A1);
        b.sb(ZR, R(A1) + kHold, A1);
        b.set(V1, 7);
        b.sb(V1, R(A1) + kBlend, A1);
        b.sh(ZR, R(A1) + kSpeed, A1);
        b.lhu(V1, R(A1) + kOptions, A1);
        b.set(V1, R(V1) & kNoBlend, PSX_RM(V1));
        if (R(V1) != 0) b.sb(ZR, R(A1) + kBlend, A1);
        else b.op(PSX_RM(V1));
        b.lbu(V1, R(A1) + kType, A1);
        b.set(T0, R(V1) < 32u ? 1u : 0u, PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(T0) == 0)
            b.op(PSX_RM(T0));
        PSX_BRANCH_END(cpu, 0x800267A8, 0x800267B4)
    }

    PSX_BH_BLOCK(cpu, 0x800267A8, 3);
    {
        Blk b(cpu, 0x800267A8);
        b.set(V1, 1);
        b.sb(V1, R(A1) + kStepByte, A1);
        PSX_GOTO(cpu, 0x800267F4);
    }

    PSX_BH_BLOCK(cpu, 0x800267B4, 3);
    {
        Blk b(cpu, 0x800267B4);
        b.lbu(V1, R(A1) + kAnim, A1);
        b.set(T0, R(V1) < 16u ? 1u : 0u, PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(T0) != 0)
            b.op(PSX_RM(T0));
        PSX_BRANCH_END(cpu, 0x800267CC, 0x800267C0)
    }

    PSX_BH_BLOCK(cpu, 0x800267C0, 3);
    {
        Blk b(cpu, 0x800267C0);
        b.set(V1, 3);
        b.sb(V1, R(A1) + kStepByte, A1);
        PSX_GOTO(cpu, 0x800267F4);
    }

    PSX_BH_BLOCK(cpu, 0x800267CC, 10);
    {
        Blk b(cpu, 0x800267CC);
        b.set(V1, R(V1) << 1, PSX_RM(V1));
        b.li(T0, kAnimChain);
        b.set(V1, R(V1) + R(T0), PSX_RM(V1) | PSX_RM(T0));
        b.lbu(T0, R(V1), V1);
        b.set(T0, R(T0) + 1u, PSX_RM(T0));
        b.sb(T0, R(A1) + kStepByte, A1);
        b.lbu(T0, R(V1) + 1u, V1);
        b.sb(T0, R(A1) + kAnim, A1);
    }
    PSX_RUN_ON(cpu, 0x800267F4);

    PSX_BH_BLOCK(cpu, 0x800267F4, 3);
    {
        Blk b(cpu, 0x800267F4);
        advance(b, 2);
    }
    PSX_RUN_ON(cpu, 0x80026800);

    PSX_BH_BLOCK(cpu, 0x80026800, 2);
    {
        Blk b(cpu, 0x80026800);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(V0, 1);
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}
