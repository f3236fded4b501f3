// The set-up opcodes: a second-list room object with its trigger, an
// entity placed into the EntityArray (or restored from the carry-over
// table), and a first-list room object with its collision halfwords.
// Both room-object set-ups upload the image and re-target the model
// unless the set-up just before used the same one.
#include "game_room_frame.h"
#include "game_room_rows.h"

using namespace game;
using namespace game::groom;

#define R(n) cpu->gpr[n]

namespace {

// The set-up handlers' 40-byte frame: s0 to s4 at +16..+32, ra at +36.
constexpr u32 kSFrame = 40u;
inline void open_sframe(Blk& b) {
    b.set(SP, b.r(SP) - kSFrame);
    b.save(S0, 16);
    b.save(S1, 20);
    b.save(S2, 24);
    b.save(S3, 28);
    b.save(S4, 32);
    b.save(RA, 36);
}
inline void close_sframe(Blk& b) {
    b.restore(RA, 36);
    b.restore(S4, 32);
    b.restore(S3, 28);
    b.restore(S2, 24);
    b.restore(S1, 20);
    b.restore(S0, 16);
}

// v0 = 1 when the upload is skipped: COUNT not 0 and LAST's image equal
// to E's (s2), or E without an image.
inline void upload_skip(Blk& b, u32 count, u32 last) {
    b.lbu_g(V1, count);
    b.lw(A0, b.r(S2) + 4u, S2);
    u32 skip = b.r(A0) == 0u ? 1u : 0u;
    if (b.r(V1) != 0u) {
        b.lw_g(V0, last);
        b.lw(V0, b.r(V0) + 4u, V0);
        if (b.r(V0) == b.r(A0)) skip = 1u;
    }
    b.set(V0, skip);
    PSX_CYC_ESTIMATE(6);
}

// v0 = 1 when the re-target is skipped: COUNT not 0 and LAST's model
// equal to E's.
inline void retarget_skip(Blk& b, u32 count, u32 last) {
    b.lbu_g(V1, count);
    b.lw(A1, b.r(S2), S2);
    u32 skip = 0u;
    if (b.r(V1) != 0u) {
        b.lw_g(V0, last);
        b.lw(V0, b.r(V0), V0);
        if (b.r(V0) == b.r(A1)) skip = 1u;
    }
    b.set(V0, skip);
    PSX_CYC_ESTIMATE(5);
}

// The upload's arguments and the saved slot bytes.
inline void upload_args(Blk& b, u32 slot, u32 row) {
    b.lbu_g(V0, kTexSlot);
    b.sb_g(V0, slot);
    b.lbu_g(V0, kPalRow);
    b.sb_g(V0, row);
    b.lw(A0, b.r(S2) + 4u, S2);
    PSX_CYC_ESTIMATE(2);
}

// The re-target's arguments: mode 2, E's model, the saved bytes.
inline void retarget_args(Blk& b, u32 slot, u32 row) {
    b.set(A0, 2u);
    b.lw(A1, b.r(S2), S2);
    b.lbu_g(A2, slot);
    b.lbu_g(A3, row);
    PSX_CYC_ESTIMATE(2);
}

// The model set-up's arguments: E's model, R + 12, R + 28.
inline void model_args(Blk& b) {
    b.lw(A0, b.r(S2), S2);
    b.set(A1, b.r(S1) + 12u);
    b.set(A2, b.r(S1) + 28u);
    PSX_CYC_ESTIMATE(2);
}

}  // namespace

// Second-list object and trigger: s0 = P, s1 = R, s2 = E, s3 = the
// anchor, s4 = A AND 0xFFFE.
void func_800464D4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800464D4);

    PSX_BH_BLOCK(cpu, 0x800464D4, 12);
    {
        Blk b(cpu, 0x800464D4u);
        open_sframe(b);
        load_p(b);
        b.set(A0, kFlagsObject);
        b.lbu(A1, b.r(S0) + 22u, S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFlagTest, 0x80046504);

    // Trigger record TR (a1) with kind, flags, A AND 1, I, B and the area.
    PSX_BH_BLOCK(cpu, 0x80046504, 32);
    {
        Blk b(cpu, 0x80046504u);
        b.lbu(V1, b.r(S0) + 1u, S0);
        b.set(V1, b.r(V1) & 0x7Fu);
        b.set(A1, kTriggers + 12u * b.r(V1));
        b.lbu(A2, b.r(S0) + 10u, S0);
        u32 kind = b.r(A2) >= 84u ? 13u : (b.r(A2) >= 78u ? 15u : 4u);
        if (b.r(V0) == 0u) kind = 0u;
        b.set(V1, kind);
        b.sb(V1, b.r(A1), A1);
        b.lhu(V0, b.r(S0) + 24u, S0);
        b.set(S4, b.r(V0) & 0xFFFEu);
        b.set(V0, b.r(V0) & 1u);
        b.sh(V0, b.r(S0) + 24u, S0);
        b.lbu(V0, b.r(S0) + 23u, S0);
        b.sb(V0, b.r(A1) + 1u, A1);
        b.lhu(V0, b.r(S0) + 24u, S0);
        b.sh(V0, b.r(A1) + 2u, A1);
        b.lbu(V0, b.r(S0) + 12u, S0);
        b.sh(V0, b.r(A1) + 4u, A1);
        b.set(V0, b.r(S0) + 2u);
        b.sw(V0, b.r(A1) + 8u, A1);
        b.lbu(V0, b.r(S0) + 22u, S0);
        b.sh(V0, b.r(A1) + 6u, A1);
        b.lw_g(V0, kTriggerEnd);
        b.set(V0, b.r(V0) < b.r(A1) ? 1u : 0u);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80046590, 0x80046588)

    PSX_BH_BLOCK(cpu, 0x80046588, 2);
    {
        Blk b(cpu, 0x80046588u);
        b.sw_g(A1, kTriggerEnd);
    }
    PSX_RUN_ON(cpu, 0x80046590);

    // E, R and the anchor R + 32; no model: R+20 = 0 and on to the effect.
    PSX_BH_BLOCK(cpu, 0x80046590, 14);
    {
        Blk b(cpu, 0x80046590u);
        b.lbu(V1, b.r(S0) + 12u, S0);
        b.lw_g(V0, kRoomData);
        b.lw(V0, b.r(V0) + 84u, V0);
        b.set(S2, b.r(V0) + 8u * b.r(V1));
        b.set(V0, kObjList2 + 4u * b.r(V1));
        b.lw(S1, b.r(V0), V0);
        b.set(S3, b.r(S1) + 32u);
        b.lw(V0, b.r(S2), S2);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x800465D0, 0x800465C8)

    PSX_BH_BLOCK(cpu, 0x800465C8, 2);
    {
        Blk b(cpu, 0x800465C8u);
        b.sw(ZR, b.r(S1) + 20u, S1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x800466A0);

    PSX_BH_BLOCK(cpu, 0x800465D0, 10);
    {
        Blk b(cpu, 0x800465D0u);
        upload_skip(b, kSetupCount2, kSetupLast2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80046610, 0x800465F8)

    PSX_BH_BLOCK(cpu, 0x800465F8, 6);
    {
        Blk b(cpu, 0x800465F8u);
        upload_args(b, kSavedSlot2, kSavedRow2);
    }
    PSX_CALL(cpu, kFnImageUpload, 0x80046610);

    PSX_BH_BLOCK(cpu, 0x80046610, 9);
    {
        Blk b(cpu, 0x80046610u);
        retarget_skip(b, kSetupCount2, kSetupLast2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004664C, 0x80046634)

    PSX_BH_BLOCK(cpu, 0x80046634, 6);
    {
        Blk b(cpu, 0x80046634u);
        retarget_args(b, kSavedSlot2, kSavedRow2);
    }
    PSX_CALL(cpu, kFnRetarget, 0x8004664C);

    PSX_BH_BLOCK(cpu, 0x8004664C, 4);
    {
        Blk b(cpu, 0x8004664Cu);
        model_args(b);
    }
    PSX_CALL(cpu, kFnModelSetup, 0x8004665C);

    // Parent by Q: none, the player, or RoomObjectList entry Q.
    PSX_BH_BLOCK(cpu, 0x8004665C, 12);
    {
        Blk b(cpu, 0x8004665Cu);
        b.lbu(V1, b.r(S0) + 13u, S0);
        if (b.r(V1) == 255u) {
            b.set(A0, 0u);
        } else if (b.r(V1) == 254u) {
            b.set(A0, kPlayerCoord);
            b.set(S3, kPlayerCoord + 4u);
        } else {
            b.set(V0, kObjList + 4u * b.r(V1));
            b.lw(V0, b.r(V0), V0);
            b.set(A0, b.r(V0) + 28u);
            b.set(S3, b.r(V0) + 32u);
        }
        b.sw(A0, b.r(S1) + 100u, S1);
        b.set(A1, b.r(S1) + 28u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnCoordInit, 0x800466A0);

    // Effect object: R+134 = 0, then the flag test again.
    PSX_BH_BLOCK(cpu, 0x800466A0, 5);
    {
        Blk b(cpu, 0x800466A0u);
        b.sh(ZR, b.r(S1) + 134u, S1);
        b.set(A0, kFlagsObject);
        b.lbu(A1, b.r(S0) + 22u, S0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnFlagTest, 0x800466B4);

    PSX_BH_BLOCK(cpu, 0x800466B4, 4);
    {
        Blk b(cpu, 0x800466B4u);
        b.set(V0, (b.r(V0) != 0u && (b.r(S4) & 0x8000u)) ? 1u : 0u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80046760, 0x800466C4)

    // Sub-type S, height H, the position block; the allocator's call.
    PSX_BH_BLOCK(cpu, 0x800466C4, 36);
    {
        Blk b(cpu, 0x800466C4u);
        static constexpr u32 kSub[8] = {3u, 11u, 19u, 27u, 4u, 12u, 20u, 28u};
        const u32 sel = (b.r(S4) & 0xF00u) >> 8;
        b.set(A1, sel < 8u ? kSub[sel] : 20u);
        b.set(V1, (b.r(S4) & 0xF0u) << 1);
        b.lbu(V0, b.r(S0) + 13u, S0);
        b.set(T0, kPosBlock);
        if (b.r(V0) == 255u) {
            b.sw(ZR, kPosBlock, T0);
            b.set(V0, 0u - b.r(V1));
            b.sw(V0, kPosBlock + 4u, T0);
            b.sw(ZR, kPosBlock + 8u, T0);
        } else {
            b.lh(V0, b.r(S0) + 14u, S0);
            b.sw(V0, kPosBlock, T0);
            b.lh(V0, b.r(S0) + 16u, S0);
            b.set(V0, b.r(V0) - b.r(V1));
            b.sw(V0, kPosBlock + 4u, T0);
            b.lh(V0, b.r(S0) + 18u, S0);
            b.sw(V0, kPosBlock + 8u, T0);
        }
        b.set(A0, 11u);
        b.set(A2, 0u);
        b.set(A3, b.r(S3));
        b.sw(T0, b.r(SP) + 16u, SP);
        b.sw(ZR, b.r(SP) + 20u, SP);
        PSX_CYC_ESTIMATE(14);
    }
    PSX_CALL(cpu, kFnObjAlloc, 0x80046754);

    PSX_BH_BLOCK(cpu, 0x80046754, 3);
    {
        Blk b(cpu, 0x80046754u);
        b.sh(V0, b.r(S1) + 134u, S1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80046760);

    PSX_BH_BLOCK(cpu, 0x80046760, 4);
    {
        Blk b(cpu, 0x80046760u);
        b.set(A0, kFlagsObject);
        b.lbu(A1, b.r(S0) + 22u, S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFlagTest, 0x80046770);

    // The record's final fields, LAST, COUNT + 1, P + 26.
    PSX_BH_BLOCK(cpu, 0x80046770, 40);
    {
        Blk b(cpu, 0x80046770u);
        b.set(V0, b.r(V0) != 0u ? 1u : 0u);
        b.sb(V0, b.r(S1), S1);
        b.lbu_g(V1, kSetupCount2);
        b.sb(V1, b.r(S1) + 1u, S1);
        b.sh(ZR, b.r(S1) + 114u, S1);
        b.sh(ZR, b.r(S1) + 118u, S1);
        b.set(V0, 0x40000000u);
        b.sw(V0, b.r(S1) + 12u, S1);
        b.lhu(V0, b.r(S0) + 20u, S0);
        b.sh(V0, b.r(S1) + 116u, S1);
        b.lbu(V0, b.r(S0) + 1u, S0);
        if (b.r(V0) & 0x80u) {
            b.set(V0, 0x40000040u);
            b.sw(V0, b.r(S1) + 12u, S1);
        }
        b.sw_g(S2, kSetupLast2);
        b.lh(V0, b.r(S0) + 14u, S0);
        b.sw(V0, b.r(S1) + 52u, S1);
        b.lh(V0, b.r(S0) + 16u, S0);
        b.sw(V0, b.r(S1) + 56u, S1);
        b.lh(V0, b.r(S0) + 18u, S0);
        b.sw(V0, b.r(S1) + 60u, S1);
        b.set(V1, b.r(V1) + 1u);
        b.sb_g(V1, kSetupCount2);
        finish(b, 26u);
        close_sframe(b);
        PSX_CYC_ESTIMATE(10);
    }
    GROOM_RETURN(cpu, kSFrame);

    PSX_FN_END();
}

// Entity spawn: s0 = P, s1 = E.
void func_800469CC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800469CC);

    PSX_BH_BLOCK(cpu, 0x800469CC, 9);
    {
        Blk b(cpu, 0x800469CCu);
        open_sframe(b);
        load_p(b);
        b.lbu(A1, b.r(S0) + 3u, S0);
        b.set(V0, 255u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(A1) == R(V0))
    PSX_BRANCH_END(cpu, 0x80046A08, 0x800469F0)

    PSX_BH_BLOCK(cpu, 0x800469F0, 2);
    {
        Blk b(cpu, 0x800469F0u);
        b.set(A0, kFlagsEntity);
    }
    PSX_CALL(cpu, kFnFlagTest, 0x800469F8);

    PSX_BH_BLOCK(cpu, 0x800469F8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80046C6C, 0x80046A08)

    // E, CurrentActorPointer, y and +353.
    PSX_BH_BLOCK(cpu, 0x80046A08, 20);
    {
        Blk b(cpu, 0x80046A08u);
        b.lbu(V0, b.r(S0) + 18u, S0);
        b.set(V1, b.r(V0) & 15u);
        b.set(S1, kEntities + kActorSize * b.r(V1));
        b.sw_g(S1, kCurrentActor);
        b.lh(V0, b.r(S0) + 14u, S0);
        b.sw(V0, b.r(S1) + 56u, S1);
        b.sb(V1, b.r(S1) + 353u, S1);
        b.lbu(V0, b.r(S0) + 21u, S0);
        b.set(V0, (b.r(V0) << 4) | b.r(V1));
        b.sb(V0, b.r(S1) + 353u, S1);
        b.lbu(V1, b.r(S0) + 4u, S0);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    PSX_BRANCH_END(cpu, 0x80046A6C, 0x80046A58)

    PSX_BH_BLOCK(cpu, 0x80046A58, 5);
    {
        Blk b(cpu, 0x80046A58u);
        b.lbu(V0, b.r(S1) + 353u, S1);
        b.set(V0, b.r(V0) | 0x80u);
        b.sb(V0, b.r(S1) + 353u, S1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x80046A84);

    PSX_BH_BLOCK(cpu, 0x80046A6C, 2);
    {
        Blk b(cpu, 0x80046A6Cu);
        b.lbu(A0, b.r(S0) + 18u, S0);
    }
    PSX_CALL(cpu, kFnCarryOver, 0x80046A74);

    PSX_BH_BLOCK(cpu, 0x80046A74, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80046B08, 0x80046A84)

    // Filled from the instruction.
    PSX_BH_BLOCK(cpu, 0x80046A84, 30);
    {
        Blk b(cpu, 0x80046A84u);
        b.set(V0, 1u);
        b.sb(V0, b.r(S1), S1);
        b.lbu(V0, b.r(S0) + 2u, S0);
        b.sb(V0, b.r(S1) + 2u, S1);
        b.lhu(V0, b.r(S0) + 8u, S0);
        b.sh(V0, b.r(S1) + 116u, S1);
        b.lhu(V0, b.r(S0) + 12u, S0);
        b.sw(V0, b.r(S1) + 52u, S1);
        b.lhu(V0, b.r(S0) + 16u, S0);
        b.sw(V0, b.r(S1) + 60u, S1);
        b.lw(V0, b.r(S1) + 52u, S1);
        b.sh(V0, b.r(S1) + 108u, S1);
        b.lw(V0, b.r(S1) + 56u, S1);
        b.sh(V0, b.r(S1) + 110u, S1);
        b.lw(V0, b.r(S1) + 60u, S1);
        b.sh(V0, b.r(S1) + 112u, S1);
        b.lbu(V0, b.r(S0) + 19u, S0);
        b.sb(V0, b.r(S1) + 189u, S1);
        b.lbu(V0, b.r(S0) + 20u, S0);
        b.sb(V0, b.r(S1) + 190u, S1);
        b.set(V0, 1u);
        b.sb(V0, b.r(S1) + 191u, S1);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x80046B08);

    PSX_BH_BLOCK(cpu, 0x80046B08, 3);
    {
        Blk b(cpu, 0x80046B08u);
        b.lbu(V0, b.r(S1), S1);
        b.set(V0, b.r(V0) & 1u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80046C6C, 0x80046B14)

    // Completed: state, type, flag number, rotations, bookkeeping, the
    // entity count and the work area.
    PSX_BH_BLOCK(cpu, 0x80046B14, 36);
    {
        Blk b(cpu, 0x80046B14u);
        b.sw(ZR, b.r(S1) + 132u, S1);
        b.lbu(V0, b.r(S0) + 1u, S0);
        b.sb(V0, b.r(S1) + 1u, S1);
        b.lbu(V0, b.r(S0) + 3u, S0);
        b.sb(V0, b.r(S1) + 355u, S1);
        b.lhu(V0, b.r(S0) + 6u, S0);
        b.sh(V0, b.r(S1) + 114u, S1);
        b.sb(ZR, b.r(S1) + 138u, S1);
        b.lhu(V0, b.r(S0) + 10u, S0);
        b.sh(V0, b.r(S1) + 118u, S1);
        b.sh(ZR, b.r(S1) + 202u, S1);
        b.sb(ZR, b.r(S1) + 220u, S1);
        b.sb(ZR, b.r(S1) + 216u, S1);
        b.lw_g(V0, kEntityWord);
        b.sw(V0, b.r(S1) + 4u, S1);
        b.lw_g(V1, kWorkPool);
        b.sw(V1, b.r(S1) + 8u, S1);
        b.lbu_g(V0, kEntityCount);
        b.set(V0, b.r(V0) + 1u);
        b.sb_g(V0, kEntityCount);
        b.lbu(V0, b.r(S0) + 5u, S0);
        b.set(V0, b.r(V1) + 6u * b.r(V0));
        b.sw_g(V0, kWorkPool);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_RUN_ON(cpu, 0x80046C6C);

    PSX_BH_BLOCK(cpu, 0x80046C6C, 6);
    {
        Blk b(cpu, 0x80046C6Cu);
        finish(b, 22u);
        close_sframe(b);
        PSX_CYC_ESTIMATE(2);
    }
    GROOM_RETURN(cpu, kSFrame);

    PSX_FN_END();
}

// First-list object: s0 = P, s1 = R, s2 = E.
void func_80046D4C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80046D4C);

    PSX_BH_BLOCK(cpu, 0x80046D4C, 20);
    {
        Blk b(cpu, 0x80046D4Cu);
        open_sframe(b);
        load_p(b);
        b.lbu(V1, b.r(S0) + 1u, S0);
        b.set(V1, b.r(V1) & 0x3Fu);
        b.lw_g(V0, kRoomData);
        b.lw(V0, b.r(V0) + 80u, V0);
        b.set(S2, b.r(V0) + 8u * b.r(V1));
        b.set(V0, kObjList + 4u * b.r(V1));
        b.lw(S1, b.r(V0), V0);
        b.lw(V0, b.r(S2), S2);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80046DA4, 0x80046D9C)

    PSX_BH_BLOCK(cpu, 0x80046D9C, 2);
    {
        Blk b(cpu, 0x80046D9Cu);
        b.sw(ZR, b.r(S1) + 20u, S1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x80046EA0);

    PSX_BH_BLOCK(cpu, 0x80046DA4, 10);
    {
        Blk b(cpu, 0x80046DA4u);
        upload_skip(b, kSetupCount1, kSetupLast1);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80046DE4, 0x80046DCC)

    PSX_BH_BLOCK(cpu, 0x80046DCC, 6);
    {
        Blk b(cpu, 0x80046DCCu);
        upload_args(b, kSavedSlot1, kSavedRow1);
    }
    PSX_CALL(cpu, kFnImageUpload, 0x80046DE4);

    PSX_BH_BLOCK(cpu, 0x80046DE4, 9);
    {
        Blk b(cpu, 0x80046DE4u);
        retarget_skip(b, kSetupCount1, kSetupLast1);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80046E48, 0x80046E08)

    PSX_BH_BLOCK(cpu, 0x80046E08, 6);
    {
        Blk b(cpu, 0x80046E08u);
        retarget_args(b, kSavedSlot1, kSavedRow1);
    }
    PSX_CALL(cpu, kFnRetarget, 0x80046E20);

    // Palette fade on request: key = byte 1 AND 0xBF.
    PSX_BH_BLOCK(cpu, 0x80046E20, 4);
    {
        Blk b(cpu, 0x80046E20u);
        b.lbu(A1, b.r(S0) + 1u, S0);
        b.set(V0, b.r(A1) & 0x80u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80046E48, 0x80046E30)

    PSX_BH_BLOCK(cpu, 0x80046E30, 3);
    {
        Blk b(cpu, 0x80046E30u);
        b.lbu_g(A0, kSavedRow1);
        b.set(A1, b.r(A1) & 0xBFu);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnFadeQueue, 0x80046E48);

    PSX_BH_BLOCK(cpu, 0x80046E48, 4);
    {
        Blk b(cpu, 0x80046E48u);
        model_args(b);
    }
    PSX_CALL(cpu, kFnModelSetup, 0x80046E58);

    // Parent by Q: none, the player, a room object or an entity.
    PSX_BH_BLOCK(cpu, 0x80046E58, 14);
    {
        Blk b(cpu, 0x80046E58u);
        b.lbu(V1, b.r(S0) + 3u, S0);
        if (b.r(V1) == 255u) {
            b.set(A0, 0u);
        } else if (b.r(V1) == 254u) {
            b.set(A0, kPlayerCoord);
        } else if (b.r(V1) < 128u) {
            b.set(V0, kObjList + 4u * b.r(V1));
            b.lw(V0, b.r(V0), V0);
            b.set(A0, b.r(V0) + 28u);
        } else {
            b.set(A0, kEntityCoord0 + kActorSize * (b.r(V1) & 0x7Fu));
        }
        b.sw(A0, b.r(S1) + 100u, S1);
        b.set(A1, b.r(S1) + 28u);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_CALL(cpu, kFnCoordInit, 0x80046EA0);

    // Attribute, fields, collision halfwords, LAST, COUNT + 1, P + 28.
    PSX_BH_BLOCK(cpu, 0x80046EA0, 70);
    {
        Blk b(cpu, 0x80046EA0u);
        b.lbu(V1, b.r(S0) + 2u, S0);
        b.set(V0, (b.r(V1) & 0x10u) ? 0x40000040u : 0x40000000u);
        b.sw(V0, b.r(S1) + 12u, S1);
        b.sb(V1, b.r(S1), S1);
        b.sh(ZR, b.r(S1) + 114u, S1);
        b.lbu(V0, b.r(S0) + 1u, S0);
        b.set(V0, b.r(V0) & 0x7Fu);
        b.sb(V0, b.r(S1) + 1u, S1);
        b.set(V0, b.r(S1) + 136u);
        b.sw(V0, b.r(S1) + 4u, S1);
        b.sh(ZR, b.r(S1) + 118u, S1);
        b.set(V0, 0x8000u);
        b.sh(V0, b.r(S1) + 136u, S1);
        b.lhu(V0, b.r(S0) + 10u, S0);
        b.sh(V0, b.r(S1) + 126u, S1);
        b.sh(V0, b.r(S1) + 116u, S1);
        struct Col {
            u32 src, dst;
        };
        for (const Col c : {Col{12u, 148u}, Col{14u, 152u}, Col{16u, 156u}, Col{18u, 160u}, Col{20u, 146u},
                            Col{22u, 140u}, Col{22u, 144u}, Col{24u, 138u}, Col{26u, 142u}}) {
            b.lhu(V0, b.r(S0) + c.src, S0);
            b.sh(V0, b.r(S1) + c.dst, S1);
        }
        for (u32 k = 0; k < 3u; ++k) {
            const u32 v = b.lhu(V0, b.r(S0) + 4u + 2u * k, S0);
            store_coord(b, S1, v, 108u + 2u * k, 52u + 4u * k);
        }
        b.sw_g(S2, kSetupLast1);
        b.lbu_g(V0, kSetupCount1);
        b.set(V0, b.r(V0) + 1u);
        b.sb_g(V0, kSetupCount1);
        finish(b, 28u);
        close_sframe(b);
        PSX_CYC_ESTIMATE(16);
    }
    GROOM_RETURN(cpu, kSFrame);

    PSX_FN_END();
}
