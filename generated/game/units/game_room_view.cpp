// The view-zone, view-camera and room-object angle opcodes, the entity
// byte latch and actor level opcodes, the room lighting instruction, the
// deferred hiding of overlay sprite groups, the trigger data byte
// transfer, and the player level step and tint instructions.
#include "game_room_frame.h"
#include "game_room_rows.h"

using namespace game;
using namespace game::groom;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kStateBytes = 0x800C8660u;
constexpr u32 kHideMask = 0x800AEDF0u;
constexpr u32 kOverlaySprites = 0x800B7FC8u, kOverlaySize = 36u;
constexpr u32 kFnAmbient = 0x80068688u;
constexpr u32 kFnItemSearch = 0x8002CD00u;
constexpr u32 kFnRecolourPart = 0x8005D3ECu;
constexpr u32 kItemsPtr = 0x800BAC20u;

inline void advance(Blk& b, u32 n) {
    b.lw_g(V0, kScriptPtr);
    b.set(V0, b.r(V0) + n);
    b.sw_g(V0, kScriptPtr);
}

}  // namespace

// Zone N: owning view +2, then target view +0 (bytes stored as halfwords).
void func_8004859C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004859C);

    PSX_BH_BLOCK(cpu, 0x8004859C, 24);
    {
        Blk b(cpu, 0x8004859Cu);
        b.lw_g(V1, kScriptPtr);
        b.lw_g(A2, kRoomData);
        b.lbu(A0, b.r(V1) + 1u, V1);
        b.lbu(A1, b.r(V1) + 2u, V1);
        b.lw(V0, b.r(A2) + 72u, A2);
        b.set(V0, b.r(V0) + 20u * b.r(A0));
        b.sh(A1, b.r(V0) + 2u, V0);
        b.lbu(A0, b.r(V1) + 1u, V1);
        b.lbu(A1, b.r(V1) + 3u, V1);
        b.lw(V0, b.r(A2) + 72u, A2);
        b.set(V0, b.r(V0) + 20u * b.r(A0));
        b.sh(A1, b.r(V0), V0);
        b.set(V0, 1u);
        b.set(V1, b.r(V1) + 4u);
        b.sw_g(V1, kScriptPtr);
        PSX_CYC_ESTIMATE(6);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Room-object angles x and z, only for an object whose flags are set.
void func_80048600(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80048600);

    PSX_BH_BLOCK(cpu, 0x80048600, 14);
    {
        Blk b(cpu, 0x80048600u);
        b.set(SP, b.r(SP) - 8u);
        b.lw_g(V1, kScriptPtr);
        b.lhu(A0, b.r(V1), V1);
        b.set(V0, b.r(V1) + 2u);
        b.sw_g(V0, kScriptPtr);
        const u32 sel = b.r(A0) >> 8;
        b.set(V0, (sel & 0x80u) ? kObjList + 4u * (sel & 0x7Fu) : kObjList2 + 4u * sel);
        b.lw(A1, b.r(V0), V0);
        b.lbu(V0, b.r(A1), A1);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80048660, 0x80048638)

    PSX_BH_BLOCK(cpu, 0x80048638, 4);
    {
        Blk b(cpu, 0x80048638u);
        advance(b, 4u);
    }
    PSX_GOTO(cpu, 0x800486BC);

    PSX_BH_BLOCK(cpu, 0x80048660, 16);
    {
        Blk b(cpu, 0x80048660u);
        b.lw_g(V1, kScriptPtr);
        b.lhu(V0, b.r(V1), V1);
        b.sh(V0, b.r(A1) + 114u, A1);
        b.set(V1, b.r(V1) + 2u);
        b.sw_g(V1, kScriptPtr);
        b.lhu(V0, b.r(V1), V1);
        b.sh(V0, b.r(A1) + 118u, A1);
        b.set(V1, b.r(V1) + 2u);
        b.sw_g(V1, kScriptPtr);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x800486BC);

    PSX_BH_BLOCK(cpu, 0x800486BC, 2);
    R(V0) = 1u;
    GROOM_RETURN(cpu, 8u);

    PSX_FN_END();
}

// View camera N (signed): eye, reference point and projection distance.
void func_80048838(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80048838);

    PSX_BH_BLOCK(cpu, 0x80048838, 40);
    {
        Blk b(cpu, 0x80048838u);
        b.lw_g(V1, kScriptPtr);
        b.set(V0, b.r(V1) + 16u);
        b.sw_g(V0, kScriptPtr);
        b.lh(A0, b.r(V1), V1);
        b.set(A0, static_cast<u32>(static_cast<i32>(b.r(A0)) >> 8));
        b.lw_g(A1, kRoomData);
        b.set(A1, b.r(A1) + 148u + 44u * b.r(A0));
        static constexpr u32 kDst[7] = {8u, 12u, 16u, 20u, 24u, 28u, 40u};
        for (u32 k = 0; k < 7u; ++k) {
            b.lh(V0, b.r(V1) + 2u + 2u * k, V1);
            b.sw(V0, b.r(A1) + kDst[k], A1);
        }
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(6);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Entity byte latch: GameStateBytes byte 10 = byte +2 of entity N.
void func_80048548(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80048548);

    PSX_BH_BLOCK(cpu, 0x80048548, 14);
    {
        Blk b(cpu, 0x80048548u);
        b.lw_g(V1, kScriptPtr);
        b.lhu(V0, b.r(V1), V1);
        b.set(V0, 0x800C52A6u + kActorSize * (b.r(V0) >> 8));
        b.lbu(A0, b.r(V0), V0);
        b.set(V1, b.r(V1) + 2u);
        b.sw_g(V1, kScriptPtr);
        b.sb_g(A0, kStateBytes + 10u);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(4);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Actor level: the player (S = 0) or entity S - 1.
void func_800488E0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800488E0);

    PSX_BH_BLOCK(cpu, 0x800488E0, 18);
    {
        Blk b(cpu, 0x800488E0u);
        b.lw_g(V1, kScriptPtr);
        b.lhu(A0, b.r(V1), V1);
        b.set(V0, b.r(V1) + 2u);
        b.sw_g(V0, kScriptPtr);
        b.lhu(A1, b.r(V1) + 2u, V1);
        const u32 s = b.r(A0) >> 8;
        b.set(V0, s == 0u ? 0x800C51B2u : 0x800C51A6u + kActorSize * s);
        b.sh(A1, b.r(V0), V0);
        advance(b, 2u);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(5);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Player level += the signed step.
void func_8004895C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004895C);

    PSX_BH_BLOCK(cpu, 0x8004895C, 14);
    {
        Blk b(cpu, 0x8004895Cu);
        b.lw_g(V1, kScriptPtr);
        b.lh(A0, b.r(V1), V1);
        b.set(V1, b.r(V1) + 2u);
        b.sw_g(V1, kScriptPtr);
        b.set(A0, static_cast<u32>(static_cast<i32>(b.r(A0)) >> 8));
        b.lhu_g(V0, kPlayer + 142u);
        b.set(V0, b.r(V0) + b.r(A0));
        b.sh_g(V0, kPlayer + 142u);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(4);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Room lighting: three light records and the ambient colour of the room
// block, the ambient loaded through the geometry unit.
void func_80048998(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80048998);

    PSX_BH_BLOCK(cpu, 0x80048998, 70);
    {
        Blk b(cpu, 0x80048998u);
        b.set(SP, b.r(SP) - kHFrame);
        b.save(RA, 16);
        advance(b, 2u);
        for (u32 k = 0; k < 3u; ++k) {
            b.lw_g(V1, kScriptPtr);
            b.lw_g(A0, kRoomData);
            b.set(A0, b.r(A0) + 12u + 20u * k);
            for (u32 c = 0; c < 3u; ++c) {
                b.lh(V0, b.r(V1) + 2u * c, V1);
                b.sw(V0, b.r(A0) + 4u * c, A0);
            }
            for (u32 c = 0; c < 3u; ++c) {
                b.lbu(V0, b.r(V1) + 6u + c, V1);
                b.sb(V0, b.r(A0) + 12u + c, A0);
            }
            b.lbu(V0, b.r(V1) + 9u, V1);
            b.sh(V0, b.r(A0) + 16u, A0);
            b.lhu(V0, b.r(V1) + 10u, V1);
            b.sh(V0, b.r(A0) + 18u, A0);
            b.set(V1, b.r(V1) + 12u);
            b.sw_g(V1, kScriptPtr);
            PSX_CYC_ESTIMATE(4);
        }
        for (u32 c = 0; c < 3u; ++c) {
            b.lw_g(V1, kScriptPtr);
            b.lhu(V0, b.r(V1), V1);
            b.lw_g(A0, kRoomData);
            b.sh(V0, b.r(A0) + 6u + 2u * c, A0);
            b.set(V1, b.r(V1) + 2u);
            b.sw_g(V1, kScriptPtr);
        }
        b.lw_g(V0, kRoomData);
        b.lhu(A0, b.r(V0) + 6u, V0);
        b.lhu(A1, b.r(V0) + 8u, V0);
        b.lhu(A2, b.r(V0) + 10u, V0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnAmbient, 0x80048AB8);

    PSX_BH_BLOCK(cpu, 0x80048AB8, 4);
    {
        Blk b(cpu, 0x80048AB8u);
        b.restore(RA, 16);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(1);
    }
    GROOM_RETURN(cpu, kHFrame);

    PSX_FN_END();
}

// Applies the hide mask to the current overlay sprite records, then
// empties it. a0 = the working mask, a1 = the group id b, a2 = the record.
void func_80048AD0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80048AD0);

    PSX_BH_BLOCK(cpu, 0x80048AD0, 4);
    {
        Blk b(cpu, 0x80048AD0u);
        b.lhu_g(A0, kHideMask);
        b.set(A1, 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80048AE0);

    PSX_BH_BLOCK(cpu, 0x80048AE0, 2);
    {
        Blk b(cpu, 0x80048AE0u);
        b.set(V0, b.r(A0) & 1u);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    R(A2) = 0u;
    PSX_BRANCH_END(cpu, 0x80048B50, 0x80048AF0)

    PSX_BH_BLOCK(cpu, 0x80048AF0, 5);
    {
        Blk b(cpu, 0x80048AF0u);
        b.lw_g(V0, kRoomData);
        b.lbu(V0, b.r(V0), V0);
        b.set(V0, b.r(A2) < b.r(V0) ? 1u : 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80048B50, 0x80048B04)

    PSX_BH_BLOCK(cpu, 0x80048B04, 4);
    {
        Blk b(cpu, 0x80048B04u);
        b.set(V1, kOverlaySprites + kOverlaySize * b.r(A2));
        b.lbu(V0, b.r(V1) + 33u, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(A1))
    PSX_BRANCH_END(cpu, 0x80048B1C, 0x80048B14)

    PSX_BH_BLOCK(cpu, 0x80048B14, 2);
    {
        Blk b(cpu, 0x80048B14u);
        b.sb(ZR, b.r(V1) + 32u, V1);
    }
    PSX_RUN_ON(cpu, 0x80048B1C);

    PSX_BH_BLOCK(cpu, 0x80048B1C, 2);
    R(A2) = R(A2) + 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80048AF0);

    PSX_BH_BLOCK(cpu, 0x80048B50, 4);
    {
        Blk b(cpu, 0x80048B50u);
        b.set(A0, b.r(A0) >> 1);
        b.set(A1, b.r(A1) + 1u);
        b.set(V0, b.r(A1) < 16u ? 1u : 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80048AE0, 0x80048B60)

    PSX_BH_BLOCK(cpu, 0x80048B60, 4);
    {
        Blk b(cpu, 0x80048B60u);
        b.sh_g(ZR, kHideMask);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(1);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Hide request: n = 255 empties the mask, else bit n mod 32 (16-bit store).
void func_80048B80(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80048B80);

    PSX_BH_BLOCK(cpu, 0x80048B80, 16);
    {
        Blk b(cpu, 0x80048B80u);
        b.lw_g(V1, kScriptPtr);
        b.lhu(A0, b.r(V1), V1);
        b.set(V1, b.r(V1) + 2u);
        b.sw_g(V1, kScriptPtr);
        const u32 n = b.r(A0) >> 8;
        if (n == 255u) {
            b.sh_g(ZR, kHideMask);
        } else {
            b.lhu_g(V0, kHideMask);
            b.set(V0, b.r(V0) | (1u << (n & 31u)));
            b.sh_g(V0, kHideMask);
        }
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(5);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Trigger data byte transfer: s0 = P; mode 0 data +9 to state byte S,
// 1 the reverse, 2 both from the held count of the data's item.
void func_80048BE0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80048BE0);

    PSX_BH_BLOCK(cpu, 0x80048BE0, 10);
    {
        Blk b(cpu, 0x80048BE0u);
        open_hframe(b);
        load_p(b);
        b.lhu(V0, b.r(S0), S0);
        b.set(A0, b.r(V0) >> 8);
        b.lhu(V0, b.r(S0) + 2u, S0);
        b.set(A1, kTriggers + 8u + 12u * (b.r(V0) & 0xFFu));
        b.set(A2, kStateBytes + (b.r(V0) >> 8));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(A0) == 0u)
    PSX_BRANCH_END(cpu, 0x80048C20, 0x80048C08)

    PSX_BH_BLOCK(cpu, 0x80048C08, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(A0) == 1u)
    PSX_BRANCH_END(cpu, 0x80048C40, 0x80048C10)

    PSX_BH_BLOCK(cpu, 0x80048C10, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(A0) == 2u)
    PSX_BRANCH_END(cpu, 0x80048C60, 0x80048D18)

    PSX_BH_BLOCK(cpu, 0x80048C20, 4);
    {
        Blk b(cpu, 0x80048C20u);
        b.lw(V0, b.r(A1), A1);
        b.lbu(V0, b.r(V0) + 9u, V0);
        b.sb(V0, b.r(A2), A2);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x80048D18);

    PSX_BH_BLOCK(cpu, 0x80048C40, 4);
    {
        Blk b(cpu, 0x80048C40u);
        b.lw(V1, b.r(A1), A1);
        b.lbu(V0, b.r(A2), A2);
        b.sb(V0, b.r(V1) + 9u, V1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x80048D18);

    PSX_BH_BLOCK(cpu, 0x80048C60, 3);
    {
        Blk b(cpu, 0x80048C60u);
        b.lw(V0, b.r(A1), A1);
        b.lbu(A0, b.r(V0) + 8u, V0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnItemSearch, 0x80048C80);

    PSX_BH_BLOCK(cpu, 0x80048C80, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) < 0)
    PSX_BRANCH_END(cpu, 0x80048D18, 0x80048C88)

    PSX_BH_BLOCK(cpu, 0x80048C88, 16);
    {
        Blk b(cpu, 0x80048C88u);
        b.lw_g(V1, kItemsPtr);
        b.set(V1, b.r(V1) + 2u * b.r(V0) + 1u);
        b.lbu(A3, b.r(V1), V1);
        b.lhu(V0, b.r(S0) + 2u, S0);
        b.set(A1, kTriggers + 8u + 12u * (b.r(V0) & 0xFFu));
        b.lw(V1, b.r(A1), A1);
        b.set(A2, kStateBytes + (b.r(V0) >> 8));
        b.sb(A3, b.r(A2), A2);
        b.sb(A3, b.r(V1) + 9u, V1);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_RUN_ON(cpu, 0x80048D18);

    PSX_BH_BLOCK(cpu, 0x80048D18, 8);
    {
        Blk b(cpu, 0x80048D18u);
        advance(b, 4u);
        close_hframe(b);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(1);
    }
    GROOM_RETURN(cpu, kHFrame);

    PSX_FN_END();
}

// Player tint: part states 0 to 13 recoloured with three fixed colours.
// s0 = the part states, s1 = k.
void func_80048D38(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80048D38);

    PSX_BH_BLOCK(cpu, 0x80048D38, 6);
    {
        Blk b(cpu, 0x80048D38u);
        b.set(SP, b.r(SP) - 32u);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(RA, 24);
        b.lw_g(S0, kPlayer + kActParts);
        b.set(S1, 0u);
    }
    PSX_RUN_ON(cpu, 0x80048D50);

    PSX_BH_BLOCK(cpu, 0x80048D50, 8);
    {
        Blk b(cpu, 0x80048D50u);
        b.set(A0, b.r(S0) + kPartSize * b.r(S1));
        b.set(A1, 0x000030u);
        b.set(A2, 0x080820u);
        b.set(A3, 0x606060u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnRecolourPart, 0x80048D70);

    PSX_BH_BLOCK(cpu, 0x80048D70, 3);
    {
        Blk b(cpu, 0x80048D70u);
        b.set(S1, b.r(S1) + 1u);
        b.set(V0, b.r(S1) < 14u ? 1u : 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80048D50, 0x80048D7C)

    PSX_BH_BLOCK(cpu, 0x80048D7C, 10);
    {
        Blk b(cpu, 0x80048D7Cu);
        advance(b, 2u);
        b.restore(RA, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(1);
    }
    GROOM_RETURN(cpu, 32u);

    PSX_FN_END();
}
