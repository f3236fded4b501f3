// Opcode set 2 of the event scripts: placing, moving and turning the owner.
// The entry fetches the opcode and jumps through the game's table to one of
// twelve handlers; the field setter jumps through a second table to one of
// six setters. The handlers and setters form the shared body.
#include "game_ent_rows.h"
#include "game_run_frame.h"

using namespace grun;

namespace {
constexpr u32 kOpcodeCount = 12u, kSelectorCount = 6u;
constexpr u32 kMotionTable = 0x800101F0u, kFieldTable = 0x80010220u;
// Owner fields.
enum : u32 {
    kPos = 52, kAngles = 114, kPosStep = 120, kAngleStep = 128, kStateBytes = 132, kHits = 136, kHitFlag = 138,
    kParam1 = 198, kParam2 = 200,
};
}  // namespace

// Context in v1, pc in a1, owner in a2.
static inline void load_context(Blk& b) {
    b.lw_abs(V1, kCurrentContext);
    b.lw(A1, b.r(V1) + kPc, V1);
    b.lw(A2, b.r(V1) + kOwner, V1);
}

#define MOTION_RETURN(b, n)                                  \
    do {                                                     \
        (b).set(A1, R(A1) + (n), PSX_RM(A1));                \
        (b).op(PSX_RM(RA));                                  \
        PSX_JUMP_REG_BEGIN(R(RA))                            \
            (b).sw(A1, R(V1) + kPc, V1);                     \
        PSX_JUMP_REG_END(cpu)                                \
    } while (0)

// The opcode fetch: bytes of 12 and more return at once with pc on them.
void func_80026B68(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80026B68);
    PSX_BH_BLOCK(cpu, 0x80026B68, 10);
    {
        Blk b(cpu, 0x80026B68);
        b.lw_abs(V1, kCurrentContext);
        b.lw(V0, R(V1) + kPc, V1);
        b.op();
        b.lbu(V0, R(V0), V0);
        b.set(AT, R(V0) < kOpcodeCount ? 1u : 0u, PSX_RM(V0));
        b.op(PSX_RM(AT));
        PSX_BRANCH_BEGIN(R(AT) == 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80026BA0, 0x80026B90)
    }

    PSX_BH_BLOCK(cpu, 0x80026B90, 4);
    {
        Blk b(cpu, 0x80026B90);
        b.set(V0, R(V0) << 2, PSX_RM(V0));
        b.set(AT, hi(kMotionTable) + R(V0), PSX_RM(V0));
        b.lw(V0, R(AT) + (kMotionTable - hi(kMotionTable)), AT);
        b.op(PSX_RM(V0));
        PSX_JUMP_REG_BEGIN(R(V0))
            b.op();
        PSX_JUMP_REG_END(cpu)
    }

    PSX_BH_BLOCK(cpu, 0x80026BA0, 2);
    {
        Blk b(cpu, 0x80026BA0);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.op();
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

void psx_alias_body_80026B68(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80026B68, entry);

    // Nothing.
    PSX_BH_BLOCK(cpu, 0x80026BA8, 4);
    {
        Blk b(cpu, 0x80026BA8);
        load_context(b);
        MOTION_RETURN(b, 1u);
    }

    // Position += position step (32-bit, wrapping).
    PSX_BH_BLOCK(cpu, 0x80026BB8, 25);
    {
        Blk b(cpu, 0x80026BB8);
        load_context(b);
        for (u32 i = 0; i < 3; ++i) {
            b.lw(A2, R(V1) + kOwner, V1);
            b.lh(T0, R(A2) + kPosStep + 2u * i, A2);
            b.lw(T1, R(A2) + kPos + 4u * i, A2);
            b.set(T1, R(T1) + R(T0), PSX_RM(T1) | PSX_RM(T0));
            b.sw(T1, R(A2) + kPos + 4u * i, A2);
        }
        MOTION_RETURN(b, 1u);
    }

    // Angles += angle step.
    PSX_BH_BLOCK(cpu, 0x80026C1C, 4);
    {
        Blk b(cpu, 0x80026C1C);
        load_context(b);
        PSX_GOTO(cpu, 0x80026C90);
    }

    // Position, then angles.
    PSX_BH_BLOCK(cpu, 0x80026C2C, 25);
    {
        Blk b(cpu, 0x80026C2C);
        load_context(b);
        for (u32 i = 0; i < 3; ++i) {
            b.lw(A2, R(V1) + kOwner, V1);
            b.lh(T0, R(A2) + kPosStep + 2u * i, A2);
            b.lw(T1, R(A2) + kPos + 4u * i, A2);
            b.set(T1, R(T1) + R(T0), PSX_RM(T1) | PSX_RM(T0));
            b.sw(T1, R(A2) + kPos + 4u * i, A2);
        }
    }
    PSX_RUN_ON(cpu, 0x80026C90);

    PSX_BH_BLOCK(cpu, 0x80026C90, 25);
    {
        Blk b(cpu, 0x80026C90);
        for (u32 i = 0; i < 3; ++i) {
            b.lw(A2, R(V1) + kOwner, V1);
            b.lhu(T0, R(A2) + kAngleStep + 2u * i, A2);
            b.lhu(T1, R(A2) + kAngles + 2u * i, A2);
            b.set(T1, R(T1) + R(T0), PSX_RM(T1) | PSX_RM(T0));
            b.sh(T1, R(A2) + kAngles + 2u * i, A2);
        }
        MOTION_RETURN(b, 1u);
    }

    // Position step := three signed bytes.
    PSX_BH_BLOCK(cpu, 0x80026CF4, 27);
    {
        Blk b(cpu, 0x80026CF4);
        load_context(b);
        for (u32 i = 0; i < 3; ++i) {
            b.lw(A2, R(V1) + kOwner, V1);
            b.lb(T0, R(A1) + 1u + i, A1);
            b.sh(T0, R(A2) + kPosStep + 2u * i, A2);
        }
        MOTION_RETURN(b, 4u);
    }

    // Angle step := three signed bytes (the third lands on the state bytes).
    PSX_BH_BLOCK(cpu, 0x80026D60, 27);
    {
        Blk b(cpu, 0x80026D60);
        load_context(b);
        for (u32 i = 0; i < 3; ++i) {
            b.lw(A2, R(V1) + kOwner, V1);
            b.lb(T0, R(A1) + 1u + i, A1);
            b.sh(T0, R(A2) + kAngleStep + 2u * i, A2);
        }
        MOTION_RETURN(b, 4u);
    }

    // Position := three signed halfwords.
    PSX_BH_BLOCK(cpu, 0x80026DCC, 21);
    {
        Blk b(cpu, 0x80026DCC);
        load_context(b);
        for (u32 i = 0; i < 3; ++i) {
            b.lw(A2, R(V1) + kOwner, V1);
            b.lh(T0, R(A1) + 2u + 2u * i, A1);
            b.sw(T0, R(A2) + kPos + 4u * i, A2);
        }
        MOTION_RETURN(b, 8u);
    }

    // Angles := three halfwords.
    PSX_BH_BLOCK(cpu, 0x80026E20, 21);
    {
        Blk b(cpu, 0x80026E20);
        load_context(b);
        for (u32 i = 0; i < 3; ++i) {
            b.lw(A2, R(V1) + kOwner, V1);
            b.lhu(T0, R(A1) + 2u + 2u * i, A1);
            b.sh(T0, R(A2) + kAngles + 2u * i, A2);
        }
        MOTION_RETURN(b, 8u);
    }

    // The byte at owner + 132 + k := v (k not bounded).
    PSX_BH_BLOCK(cpu, 0x80026E74, 14);
    {
        Blk b(cpu, 0x80026E74);
        load_context(b);
        b.lbu(T0, R(A1) + 1u, A1);
        b.lbu(T1, R(A1) + 2u, A1);
        b.set(T0, R(A2) + R(T0), PSX_RM(A2) | PSX_RM(T0));
        b.sb(T1, R(T0) + kStateBytes, T0);
        MOTION_RETURN(b, 3u);
    }

    // Hit flag.
    PSX_BH_BLOCK(cpu, 0x80026EB0, 14);
    {
        Blk b(cpu, 0x80026EB0);
        load_context(b);
        b.lbu(T0, R(A1) + 1u, A1);
        b.sb(T0, R(A2) + kHitFlag, A2);
        MOTION_RETURN(b, 2u);
    }

    // One field by selector; selectors of 6 and more store through a0 as
    // the interpreter left it, as the game does.
    PSX_BH_BLOCK(cpu, 0x80026EE8, 18);
    {
        Blk b(cpu, 0x80026EE8);
        load_context(b);
        b.lhu(T0, R(A1), A1);
        b.set(T0, R(T0) >> 8, PSX_RM(T0));
        b.set(AT, R(T0) < kSelectorCount ? 1u : 0u, PSX_RM(T0));
        b.op(PSX_RM(AT));
        PSX_BRANCH_BEGIN(R(AT) == 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80026FC0, 0x80026F10)
    }

    PSX_BH_BLOCK(cpu, 0x80026F10, 8);
    {
        Blk b(cpu, 0x80026F10);
        b.set(T0, R(T0) << 2, PSX_RM(T0));
        b.set(AT, hi(kFieldTable) + R(T0), PSX_RM(T0));
        b.lw(T0, R(AT) + (kFieldTable - hi(kFieldTable)), AT);
        b.op(PSX_RM(T0));
        b.op();
        PSX_JUMP_TABLE(R(T0))
        PSX_TABLE_CASE(cpu, 0x80026F30)
        PSX_TABLE_CASE(cpu, 0x80026F48)
        PSX_TABLE_CASE(cpu, 0x80026F60)
        PSX_TABLE_CASE(cpu, 0x80026F78)
        PSX_TABLE_CASE(cpu, 0x80026F90)
        PSX_TABLE_CASE(cpu, 0x80026FA8)
        PSX_JUMP_TABLE_END(cpu)
    }

    PSX_BH_BLOCK(cpu, 0x80026F30, 6);
    {
        Blk b(cpu, 0x80026F30);
        b.lw_abs(V1, kCurrentContext);
        b.lw(A2, R(V1) + kOwner, V1);
        b.op();
        b.set(A0, R(A2) + kPos, PSX_RM(A2));
        PSX_GOTO(cpu, 0x80026FC0);
    }
    PSX_BH_BLOCK(cpu, 0x80026F48, 6);
    {
        Blk b(cpu, 0x80026F48);
        b.lw_abs(V1, kCurrentContext);
        b.lw(A2, R(V1) + kOwner, V1);
        b.op();
        b.set(A0, R(A2) + kPos + 4u, PSX_RM(A2));
        PSX_GOTO(cpu, 0x80026FC0);
    }
    PSX_BH_BLOCK(cpu, 0x80026F60, 6);
    {
        Blk b(cpu, 0x80026F60);
        b.lw_abs(V1, kCurrentContext);
        b.lw(A2, R(V1) + kOwner, V1);
        b.op();
        b.set(A0, R(A2) + kPos + 8u, PSX_RM(A2));
        PSX_GOTO(cpu, 0x80026FC0);
    }
    PSX_BH_BLOCK(cpu, 0x80026F78, 6);
    {
        Blk b(cpu, 0x80026F78);
        b.lw_abs(V1, kCurrentContext);
        b.lw(A2, R(V1) + kOwner, V1);
        b.op();
        b.set(A0, R(A2) + kHits, PSX_RM(A2));
        PSX_GOTO(cpu, 0x80026FE0);
    }
    PSX_BH_BLOCK(cpu, 0x80026F90, 6);
    {
        Blk b(cpu, 0x80026F90);
        b.lw_abs(V1, kCurrentContext);
        b.lw(A2, R(V1) + kOwner, V1);
        b.op();
        b.set(A0, R(A2) + kParam1, PSX_RM(A2));
        PSX_GOTO(cpu, 0x80026FE0);
    }
    PSX_BH_BLOCK(cpu, 0x80026FA8, 6);
    {
        Blk b(cpu, 0x80026FA8);
        b.lw_abs(V1, kCurrentContext);
        b.lw(A2, R(V1) + kOwner, V1);
        b.op();
        b.set(A0, R(A2) + kParam2, PSX_RM(A2));
        PSX_GOTO(cpu, 0x80026FE0);
    }

    // 32-bit store of the signed halfword at p + 2, at a0.
    PSX_BH_BLOCK(cpu, 0x80026FC0, 8);
    {
        Blk b(cpu, 0x80026FC0);
        b.lw_abs(V1, kCurrentContext);
        b.lw(A1, R(V1) + kPc, V1);
        b.lh(T0, R(A1) + 2u, A1);
        b.sw(T0, R(A0), A0);
        MOTION_RETURN(b, 4u);
    }

    // 16-bit store of the halfword at p + 2, at a0.
    PSX_BH_BLOCK(cpu, 0x80026FE0, 14);
    {
        Blk b(cpu, 0x80026FE0);
        b.lw_abs(V1, kCurrentContext);
        b.lw(A1, R(V1) + kPc, V1);
        b.lhu(T0, R(A1) + 2u, A1);
        b.sh(T0, R(A0), A0);
        MOTION_RETURN(b, 4u);
    }

    // Back to opcode set 0.
    PSX_BH_BLOCK(cpu, 0x80027018, 12);
    {
        Blk b(cpu, 0x80027018);
        load_context(b);
        b.sb(ZR, R(V1) + kSet, V1);
        MOTION_RETURN(b, 1u);
    }
    PSX_ALIAS_END();
}
