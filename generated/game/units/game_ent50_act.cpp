// The game's object unit "game_ent", fragment "ent50_act": the breakable
// entity (behaviour routine, set-up, flag-byte update, hit reaction,
// destruction and the empty handler) and the action runner of
// script-driven entities with its walking speed and its two animation
// actions. Behavioural form: entries and call returns are given rows, the
// other block starts are chosen; blocks charge estimates.
#include "game_ent50_common.h"
#include "game_ent_rows.h"

using namespace gent50;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kStateTable = 0x8008D740u, kPointLists = 0x8008D738u, kActionTable = 0x8008D91Cu;
constexpr u32 kRemovalFlags = 0x800C86BCu, kCompletionFlags = 0x800C3008u;
constexpr u32 kPlayerByte1 = 0x800C5125u;
constexpr u32 kScratchCount = 0x1F80001Cu;
constexpr u32 kFnRestPose = 0x8002FD7Cu, kFnQuadBuild = 0x8003DDFCu, kFnQuadDraw = 0x8003E120u;
constexpr u32 kFnPointTurn = 0x80037C6Cu, kFnKeyframe = 0x8002F7E4u, kFnFlagSet = 0x80048F00u;
constexpr u32 kFnHoldParts = 0x80041FCCu;
constexpr u32 kPartBytes = 124u;

inline u32 actor(Bh& b, u32 rd = V1) { return b.lw(rd, kCurrentActorPtr); }
}  // namespace

// ---------------------------------------------------------------------------
// Breakable entity
// ---------------------------------------------------------------------------

// Behaviour: the main state's handler, then the zone test of the entity's
// position (+3 = its result) and, inside, the strip quad at height 0.
void func_8002355C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002355C);

    PSX_BH_BLOCK(cpu, 0x8002355C, 16);
    {
        Bh b(cpu, 0x8002355Cu);
        R(SP) = R(SP) - 24u;
        b.sw(RA, R(SP) + 16u, SP);
        const u32 a = actor(b);
        b.lbu(V0, a + 132u, V1);
        b.lw(V0, kStateTable + 4u * R(V0), V0);
        PSX_CYC_ESTIMATE(10);
    }
    PSX_CALL_REG(cpu, V0, 0x8002359C);

    PSX_BH_BLOCK(cpu, 0x8002359C, 6);
    {
        Bh b(cpu, 0x8002359Cu);
        const u32 a = actor(b);
        b.sw(ZR, a + 28u, V1);
        R(A0) = a + 52u;
        b.lw(A1, kViewZonePtr);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnZone, 0x800235B4);

    PSX_BH_BLOCK(cpu, 0x800235B4, 6);
    {
        Bh b(cpu, 0x800235B4u);
        const u32 a = actor(b);
        b.sb(V0, a + 3u, V1);
        b.lbu(V0, a + 3u, V1);
        PSX_CYC_ESTIMATE(3);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x800235E8, 0x800235CC)
    }

    PSX_BH_BLOCK(cpu, 0x800235CC, 7);
    {
        Bh b(cpu, 0x800235CCu);
        const u32 a = actor(b);
        R(A0) = a + 52u;
        R(A1) = a + 228u;
        R(A2) = 0;
        b.lh(A3, a + 116u, V1);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnQuadDraw, 0x800235E8);

    PSX_BH_BLOCK(cpu, 0x800235E8, 5);
    {
        Bh b(cpu, 0x800235E8u);
        b.lw(RA, R(SP) + 16u, SP);
        PSX_CYC_ESTIMATE(3);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 24u;
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

// Set-up: main state 1, rest pose, the strip quad (20 x 2000, white), health
// 55, the point list by the player's type bit 0, the first key frame of
// animation 0 without blending.
void func_800235FC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800235FC);

    PSX_BH_BLOCK(cpu, 0x800235FC, 11);
    {
        Bh b(cpu, 0x800235FCu);
        R(SP) = R(SP) - 24u;
        b.sw(RA, R(SP) + 16u, SP);
        const u32 a = actor(b);
        b.sw_v(V0, a + 132u, 1u, V1);
        b.sh(ZR, a + 114u, V1);
        b.sh(ZR, a + 118u, V1);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnRestPose, 0x80023628);

    PSX_BH_BLOCK(cpu, 0x80023628, 17);
    {
        Bh b(cpu, 0x80023628u);
        for (u32 c = 0; c < 3u; ++c) b.sh(ZR, kShortVec + 2u * c);
        b.sw_v(V0, kScratchCount, 0x00FFFFFFu);
        const u32 a = actor(b);
        R(A0) = kShortVec;
        R(A1) = a + 228u;
        R(A2) = 10u;
        R(A3) = 1000u;
        PSX_CYC_ESTIMATE(11);
    }
    PSX_CALL(cpu, kFnQuadBuild, 0x8002366C);

    PSX_BH_BLOCK(cpu, 0x8002366C, 15);
    {
        Bh b(cpu, 0x8002366Cu);
        const u32 a = actor(b);
        b.sh_v(V0, a + 136u, 55u, V1);
        b.sh_v(V0, a + 202u, 4096u, V1);
        b.lbu(V0, kPlayerByte1);
        b.lw(V0, kPointLists + 4u * (R(V0) & 1u), V0);
        b.sw(V0, a + 4u, V1);
        R(A0) = a;
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnPointTurn, 0x800236A8);

    PSX_BH_BLOCK(cpu, 0x800236A8, 18);
    {
        Bh b(cpu, 0x800236A8u);
        const u32 a = actor(b);
        b.sb(ZR, a + 189u, V1);
        b.sb(ZR, a + 190u, V1);
        b.sb(ZR, a + 191u, V1);
        b.sb(ZR, a + 140u, V1);
        R(A0) = 0;
        b.lw(A1, a + 144u, V1);
        b.lw(A2, a + 148u, V1);
        R(A3) = 1024u;
        PSX_CYC_ESTIMATE(10);
    }
    PSX_CALL(cpu, kFnKeyframe, 0x800236F0);

    PSX_BH_BLOCK(cpu, 0x800236F0, 5);
    {
        Bh b(cpu, 0x800236F0u);
        b.lw(RA, R(SP) + 16u, SP);
        PSX_CYC_ESTIMATE(3);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 24u;
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

// Flag-byte update: bits 0x20, 0x40 and 0x80 cleared, then 0x40 set.
void func_80023704(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80023704);

    PSX_BH_BLOCK(cpu, 0x80023704, 15);
    {
        Bh b(cpu, 0x80023704u);
        u32 a = actor(b);
        b.lbu(V0, a, V1);
        b.sb_v(V0, a, R(V0) & 0x1Fu, V1);
        a = actor(b);
        b.lbu(V0, a, V1);
        b.sb_v(V0, a, R(V0) | 0x40u, V1);
        PSX_CYC_ESTIMATE(7);
        PSX_JUMP_REG_BEGIN(R(RA))
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

// Hit reaction: main state 1; for hit kinds 1 and 6 and up, the parts from
// 6 - c to 5 lose their flag bytes, c counting the thresholds 50, 40, 30,
// 20 and 10 that the health is below; the hit byte cleared. a0: the part
// records.
void func_80023740(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80023740);

    PSX_BH_BLOCK(cpu, 0x80023740, 11);
    {
        Bh b(cpu, 0x80023740u);
        const u32 a = actor(b);
        b.lbu(V0, a + 138u, V1);
        R(A1) = R(V0) >> 3;
        b.lw(A0, a + 152u, V1);
        b.sw_v(V0, a + 132u, 1u, V1);
        R(V0) = 1u;
        PSX_CYC_ESTIMATE(5);
        PSX_BRANCH_BEGIN(R(A1) == R(V0))
        PSX_BRANCH_END(cpu, 0x80023778, 0x8002376C)
    }

    PSX_BH_BLOCK(cpu, 0x8002376C, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A1) < 6u)
    PSX_BRANCH_END(cpu, 0x8002384C, 0x80023778)

    // The thresholds, each a signed test of the health read anew.
    PSX_BH_BLOCK(cpu, 0x80023778, 7);
    {
        Bh b(cpu, 0x80023778u);
        b.sw(ZR, kScratchCount);
        const u32 a = actor(b);
        b.lh(V0, a + 136u, V1);
        PSX_CYC_ESTIMATE(3);
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 50)
        PSX_BRANCH_END(cpu, 0x80023820, 0x80023794)
    }
    PSX_BH_BLOCK(cpu, 0x80023794, 3);
    {
        Bh b(cpu, 0x80023794u);
        b.sw_v(V0, kScratchCount, 1u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x800237A0);

    PSX_BH_BLOCK(cpu, 0x800237A0, 5);
    {
        Bh b(cpu, 0x800237A0u);
        b.lh(V0, R(V1) + 136u, V1);
        PSX_CYC_ESTIMATE(4);
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 40)
        PSX_BRANCH_END(cpu, 0x80023820, 0x800237B4)
    }
    PSX_BH_BLOCK(cpu, 0x800237B4, 3);
    {
        Bh b(cpu, 0x800237B4u);
        b.sw_v(V0, kScratchCount, 2u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x800237C0);

    PSX_BH_BLOCK(cpu, 0x800237C0, 5);
    {
        Bh b(cpu, 0x800237C0u);
        b.lh(V0, R(V1) + 136u, V1);
        PSX_CYC_ESTIMATE(4);
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 30)
        PSX_BRANCH_END(cpu, 0x80023820, 0x800237D4)
    }
    PSX_BH_BLOCK(cpu, 0x800237D4, 3);
    {
        Bh b(cpu, 0x800237D4u);
        b.sw_v(V0, kScratchCount, 3u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x800237E0);

    PSX_BH_BLOCK(cpu, 0x800237E0, 5);
    {
        Bh b(cpu, 0x800237E0u);
        b.lh(V0, R(V1) + 136u, V1);
        PSX_CYC_ESTIMATE(4);
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 20)
        PSX_BRANCH_END(cpu, 0x80023820, 0x800237F4)
    }
    PSX_BH_BLOCK(cpu, 0x800237F4, 3);
    {
        Bh b(cpu, 0x800237F4u);
        b.sw_v(V0, kScratchCount, 4u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80023800);

    PSX_BH_BLOCK(cpu, 0x80023800, 5);
    {
        Bh b(cpu, 0x80023800u);
        b.lh(V0, R(V1) + 136u, V1);
        PSX_CYC_ESTIMATE(4);
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 10)
        PSX_BRANCH_END(cpu, 0x80023820, 0x80023814)
    }

    PSX_BH_BLOCK(cpu, 0x80023814, 3);
    {
        Bh b(cpu, 0x80023814u);
        b.sw_v(V0, kScratchCount, 5u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80023820);

    // c - 1, then the parts down to the one the count names.
    PSX_BH_BLOCK(cpu, 0x80023820, 5);
    {
        Bh b(cpu, 0x80023820u);
        b.lw(V0, kScratchCount);
        b.sw_v(V0, kScratchCount, R(V0) - 1u);
        PSX_CYC_ESTIMATE(3);
        PSX_BRANCH_BEGIN(R(V0) == 0xFFFFFFFFu)
        PSX_BRANCH_END(cpu, 0x8002384C, 0x80023834)
    }

    PSX_BH_BLOCK(cpu, 0x80023834, 6);
    {
        Bh b(cpu, 0x80023834u);
        b.lw(V0, kScratchCount);
        b.sb(ZR, R(A0) + 620u - kPartBytes * R(V0), A0);
        b.lw(V0, kScratchCount);
        b.sw_v(V0, kScratchCount, R(V0) - 1u);
        PSX_CYC_ESTIMATE(4);
        PSX_BRANCH_BEGIN(R(V0) != 0xFFFFFFFFu)
        PSX_BRANCH_END(cpu, 0x80023834, 0x8002384C)
    }

    PSX_BH_BLOCK(cpu, 0x8002384C, 3);
    {
        Bh b(cpu, 0x8002384Cu);
        const u32 a = actor(b);
        b.sb(ZR, a + 138u, V1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80023858);

    PSX_BH_BLOCK(cpu, 0x80023858, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Destruction: parts 5 down to 0 lose their flag bytes, flag 0x02, the
// entity's removal bit set, main state 4.
void func_80023860(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80023860);

    PSX_BH_BLOCK(cpu, 0x80023860, 6);
    {
        Bh b(cpu, 0x80023860u);
        R(SP) = R(SP) - 24u;
        b.sw(RA, R(SP) + 16u, SP);
        b.sw_v(V0, kScratchCount, 5u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80023878);

    PSX_BH_BLOCK(cpu, 0x80023878, 14);
    {
        Bh b(cpu, 0x80023878u);
        const u32 a = actor(b);
        b.lw(A0, a + 152u, V1);
        b.lw(V0, kScratchCount);
        b.sb(ZR, R(A0) + kPartBytes * R(V0), A0);
        b.lw(V0, kScratchCount);
        b.sw_v(V0, kScratchCount, R(V0) - 1u);
        PSX_CYC_ESTIMATE(8);
        PSX_BRANCH_BEGIN(R(V0) != 0xFFFFFFFFu)
        PSX_BRANCH_END(cpu, 0x80023878, 0x800238B0)
    }

    PSX_BH_BLOCK(cpu, 0x800238B0, 17);
    {
        Bh b(cpu, 0x800238B0u);
        const u32 a = actor(b);
        b.lbu(V0, a, V1);
        b.sb_v(V0, a, R(V0) | 2u, V1);
        R(A0) = kRemovalFlags;
        b.lbu(A1, a + 355u, V1);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_CALL(cpu, kFnFlagSet, 0x800238F4);

    PSX_BH_BLOCK(cpu, 0x800238F4, 8);
    {
        Bh b(cpu, 0x800238F4u);
        const u32 a = actor(b);
        b.sw_v(V0, a + 132u, 4u, V1);
        b.lw(RA, R(SP) + 16u, SP);
        PSX_CYC_ESTIMATE(4);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 24u;
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

// The empty handler.
void func_80023914(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80023914);
    PSX_BH_BLOCK(cpu, 0x80023914, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Action runner and animation actions
// ---------------------------------------------------------------------------

// The current action's handler (+134 through the game's table), again when
// flag 0x0002 asks, then the part-chain hold when flag 0x0004 asks (chain by
// flag 0x0008).
void func_80024104(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80024104);

    PSX_BH_BLOCK(cpu, 0x80024104, 17);
    {
        Bh b(cpu, 0x80024104u);
        R(SP) = R(SP) - 24u;
        b.sw(RA, R(SP) + 16u, SP);
        const u32 a = actor(b);
        b.lbu(V0, a + 134u, V1);
        b.lw(V0, kActionTable + 4u * R(V0), V0);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_CALL_REG(cpu, V0, 0x80024148);

    PSX_BH_BLOCK(cpu, 0x80024148, 6);
    {
        Bh b(cpu, 0x80024148u);
        const u32 a = actor(b);
        b.lhu(V0, a + 224u, V1);
        PSX_CYC_ESTIMATE(4);
        PSX_BRANCH_BEGIN((R(V0) & 2u) == 0)
        PSX_BRANCH_END(cpu, 0x80024188, 0x80024160)
    }

    PSX_BH_BLOCK(cpu, 0x80024160, 10);
    {
        Bh b(cpu, 0x80024160u);
        const u32 a = actor(b);
        b.lbu(V0, a + 134u, V1);
        b.lw(V0, kActionTable + 4u * R(V0), V0);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_CALL_REG(cpu, V0, 0x80024188);

    PSX_BH_BLOCK(cpu, 0x80024188, 5);
    {
        Bh b(cpu, 0x80024188u);
        const u32 a = actor(b);
        b.lhu(V0, a + 224u, V1);
        PSX_CYC_ESTIMATE(3);
        PSX_BRANCH_BEGIN((R(V0) & 4u) == 0)
        PSX_BRANCH_END(cpu, 0x800241AC, 0x8002419C)
    }

    PSX_BH_BLOCK(cpu, 0x8002419C, 4);
    R(A0) = (R(V0) & 8u) ? 1u : 0u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnHoldParts, 0x800241AC);

    PSX_BH_BLOCK(cpu, 0x800241AC, 6);
    {
        Bh b(cpu, 0x800241ACu);
        b.lw(RA, R(SP) + 16u, SP);
        PSX_CYC_ESTIMATE(4);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 24u;
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

// Walking speed a0, lowered during fixed frame ranges of the animation.
void func_800241C4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800241C4);

    PSX_BH_BLOCK(cpu, 0x800241C4, 11);
    {
        Bh b(cpu, 0x800241C4u);
        const u32 a = actor(b);
        b.sh(A0, a + 194u, V1);
        b.lbu(V0, a + 190u, V1);
        PSX_CYC_ESTIMATE(7);
        PSX_BRANCH_BEGIN(R(V0) - 21u >= 7u)
        PSX_BRANCH_END(cpu, 0x800241F8, 0x800241F0)
    }

    PSX_BH_BLOCK(cpu, 0x800241F0, 2);
    {
        Bh b(cpu, 0x800241F0u);
        b.sh_v(V0, R(V1) + 194u, R(A0) - 13u, V1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x800241F8);

    // The three further ranges lower the speed as it stands.
    PSX_BH_BLOCK(cpu, 0x800241F8, 6);
    {
        Bh b(cpu, 0x800241F8u);
        b.lbu(V0, R(V1) + 190u, V1);
        PSX_CYC_ESTIMATE(5);
        PSX_BRANCH_BEGIN(R(V0) - 7u >= 7u)
        PSX_BRANCH_END(cpu, 0x80024224, 0x80024210)
    }

    PSX_BH_BLOCK(cpu, 0x80024210, 5);
    {
        Bh b(cpu, 0x80024210u);
        b.lhu(V0, R(V1) + 194u, V1);
        b.sh_v(V0, R(V1) + 194u, R(V0) - 13u, V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80024224);

    PSX_BH_BLOCK(cpu, 0x80024224, 6);
    {
        Bh b(cpu, 0x80024224u);
        b.lbu(V0, R(V1) + 190u, V1);
        PSX_CYC_ESTIMATE(5);
        PSX_BRANCH_BEGIN(R(V0) - 23u >= 3u)
        PSX_BRANCH_END(cpu, 0x80024250, 0x8002423C)
    }

    PSX_BH_BLOCK(cpu, 0x8002423C, 5);
    {
        Bh b(cpu, 0x8002423Cu);
        b.lhu(V0, R(V1) + 194u, V1);
        b.sh_v(V0, R(V1) + 194u, R(V0) - 14u, V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80024250);

    PSX_BH_BLOCK(cpu, 0x80024250, 6);
    {
        Bh b(cpu, 0x80024250u);
        b.lbu(V0, R(V1) + 190u, V1);
        PSX_CYC_ESTIMATE(5);
        PSX_BRANCH_BEGIN(R(V0) - 9u >= 3u)
        PSX_BRANCH_END(cpu, 0x8002427C, 0x80024268)
    }

    PSX_BH_BLOCK(cpu, 0x80024268, 5);
    {
        Bh b(cpu, 0x80024268u);
        b.lhu(V0, R(V1) + 194u, V1);
        b.sh_v(V0, R(V1) + 194u, R(V0) - 14u, V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8002427C);


    PSX_BH_BLOCK(cpu, 0x8002427C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

namespace {
// The keyframe step's arguments: direction flag, pose data, animation
// table, blend weight 512.
inline void keyframe_args(Bh& b, u32 a) {
    b.lhu(A0, a + 224u, V1);
    b.r(A0) &= 1u;
    b.lw(A1, a + 144u, V1);
    b.lw(A2, a + 148u, V1);
    psx_cu_set(b.cpu, A3, 512u);
}
}  // namespace

// Looping pose action: starts animation 0 with seven blend steps, then
// steps it every call.
void func_8002428C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002428C);

    PSX_BH_BLOCK(cpu, 0x8002428C, 12);
    {
        Bh b(cpu, 0x8002428Cu);
        R(SP) = R(SP) - 24u;
        b.sw(RA, R(SP) + 16u, SP);
        const u32 a = actor(b);
        b.lbu(V0, a + 135u, V1);
        PSX_CYC_ESTIMATE(8);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x800242C8, 0x800242BC)
    }

    PSX_BH_BLOCK(cpu, 0x800242BC, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 1u)
    PSX_BRANCH_END(cpu, 0x800242F0, 0x8002431C)

    PSX_BH_BLOCK(cpu, 0x800242C8, 10);
    {
        Bh b(cpu, 0x800242C8u);
        const u32 a = actor(b);
        b.sb(ZR, a + 190u, V1);
        b.sb(ZR, a + 191u, V1);
        b.sb(ZR, a + 189u, V1);
        b.sb_v(V0, a + 135u, 1u, V1);
        b.sb_v(V0, a + 140u, 7u, V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x800242F0);

    PSX_BH_BLOCK(cpu, 0x800242F0, 5);
    {
        Bh b(cpu, 0x800242F0u);
        actor(b);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x80024304);

    PSX_BH_BLOCK(cpu, 0x80024304, 6);
    {
        Bh b(cpu, 0x80024304u);
        keyframe_args(b, R(V1));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnKeyframe, 0x8002431C);

    PSX_BH_BLOCK(cpu, 0x8002431C, 4);
    {
        Bh b(cpu, 0x8002431Cu);
        b.lw(RA, R(SP) + 16u, SP);
        PSX_CYC_ESTIMATE(2);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 24u;
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

// One-shot animation action: plays the current animation once (every
// second call with flag 0x0080), turns the actor by +222 at its end, then
// sets the completion flag +219 every call (restarting with flag 0x0010).
void func_8002432C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002432C);

    PSX_BH_BLOCK(cpu, 0x8002432C, 13);
    {
        Bh b(cpu, 0x8002432Cu);
        R(SP) = R(SP) - 24u;
        b.sw(RA, R(SP) + 16u, SP);
        const u32 a = actor(b);
        b.lbu(V0, a + 135u, V1);
        PSX_CYC_ESTIMATE(9);
        PSX_BRANCH_BEGIN(R(V0) == 1u)
        PSX_BRANCH_END(cpu, 0x800243A8, 0x80024360)
    }

    PSX_BH_BLOCK(cpu, 0x80024360, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80024370, 0x80024368)

    PSX_BH_BLOCK(cpu, 0x80024368, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 2u)
    PSX_BRANCH_END(cpu, 0x80024460, 0x800244A0)

    // Start: no change of the animation number the script chose.
    PSX_BH_BLOCK(cpu, 0x80024370, 5);
    {
        Bh b(cpu, 0x80024370u);
        const u32 a = actor(b);
        b.sb(ZR, a + 190u, V1);
        b.sb(ZR, a + 191u, V1);
        b.sb_v(V0, a + 135u, 1u, V1);
    }
    PSX_RUN_ON(cpu, 0x80024384);

    PSX_BH_BLOCK(cpu, 0x80024384, 5);
    {
        Bh b(cpu, 0x80024384u);
        const u32 a = R(V1);
        b.sb_v(V0, a + 140u, 7u, V1);
        b.lhu(A0, a + 224u, V1);
        b.sh(ZR, a + 194u, V1);
        PSX_CYC_ESTIMATE(1);
        PSX_BRANCH_BEGIN((R(A0) & 0x20u) == 0)
        PSX_BRANCH_END(cpu, 0x800243A0, 0x80024398)
    }

    PSX_BH_BLOCK(cpu, 0x80024398, 2);
    {
        Bh b(cpu, 0x80024398u);
        b.sb(ZR, R(V1) + 140u, V1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x800243A0);

    PSX_BH_BLOCK(cpu, 0x800243A0, 2);
    {
        Bh b(cpu, 0x800243A0u);
        b.sh_v(V0, R(V1) + 196u, 1u, V1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x800243A8);

    PSX_BH_BLOCK(cpu, 0x800243A8, 5);
    {
        Bh b(cpu, 0x800243A8u);
        const u32 a = actor(b);
        b.lhu(V0, a + 224u, V1);
        PSX_CYC_ESTIMATE(3);
        PSX_BRANCH_BEGIN((R(V0) & 0x80u) == 0)
        PSX_BRANCH_END(cpu, 0x80024414, 0x800243BC)
    }

    PSX_BH_BLOCK(cpu, 0x800243BC, 6);
    {
        Bh b(cpu, 0x800243BCu);
        b.lhu(V0, R(V1) + 196u, V1);
        b.sh_v(A0, R(V1) + 196u, (R(V0) - 1u) & 0xFFFFu, V1);
        PSX_CYC_ESTIMATE(4);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80024414, 0x800243D4)
    }

    PSX_BH_BLOCK(cpu, 0x800243D4, 3);
    {
        Bh b(cpu, 0x800243D4u);
        b.sh_v(V0, R(V1) + 196u, 1u, V1);
        PSX_CYC_ESTIMATE(1);
        PSX_GOTO(cpu, 0x800244A0);
    }

    PSX_BH_BLOCK(cpu, 0x80024414, 4);
    {
        Bh b(cpu, 0x80024414u);
        actor(b);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80024424);

    PSX_BH_BLOCK(cpu, 0x80024424, 5);
    {
        Bh b(cpu, 0x80024424u);
        keyframe_args(b, R(V1));
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnKeyframe, 0x80024438);

    PSX_BH_BLOCK(cpu, 0x80024438, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800244A0, 0x80024440)

    PSX_BH_BLOCK(cpu, 0x80024440, 4);
    {
        Bh b(cpu, 0x80024440u);
        const u32 a = actor(b);
        b.sb_v(V0, a + 135u, 2u, V1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80024450);

    PSX_BH_BLOCK(cpu, 0x80024450, 4);
    {
        Bh b(cpu, 0x80024450u);
        const u32 a = R(V1);
        b.lhu(V0, a + 116u, V1);
        b.lhu(A0, a + 222u, V1);
        b.sh_v(V0, a + 116u, (R(V0) + R(A0)) & 0xFFFFu, V1);
        PSX_CYC_ESTIMATE(1);
        PSX_GOTO(cpu, 0x800244A0);
    }

    // Finished: the completion flag, the turn cleared, a restart on 0x0010.
    PSX_BH_BLOCK(cpu, 0x80024460, 6);
    {
        Bh b(cpu, 0x80024460u);
        const u32 a = actor(b);
        R(A0) = kCompletionFlags;
        b.lbu(A1, a + 219u, V1);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnFlagSet, 0x80024478);

    PSX_BH_BLOCK(cpu, 0x80024478, 7);
    {
        Bh b(cpu, 0x80024478u);
        const u32 a = actor(b);
        b.lhu(V0, a + 224u, V1);
        b.sh(ZR, a + 222u, V1);
        PSX_CYC_ESTIMATE(4);
        PSX_BRANCH_BEGIN((R(V0) & 0x10u) == 0)
        PSX_BRANCH_END(cpu, 0x800244A0, 0x80024494)
    }

    PSX_BH_BLOCK(cpu, 0x80024494, 3);
    {
        Bh b(cpu, 0x80024494u);
        b.sb(ZR, R(V1) + 135u, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x800244A0);

    PSX_BH_BLOCK(cpu, 0x800244A0, 3);
    {
        Bh b(cpu, 0x800244A0u);
        b.lw(RA, R(SP) + 16u, SP);
        PSX_CYC_ESTIMATE(1);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 24u;
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}
