// The room unit "game_rent", fragment "room": the room data set, the room
// block loader (file choice, read, relocation of the stored offsets and
// the published script and table addresses), the room entry sequence and
// the trigger list reset.
#include "game_room_frame.h"
#include "game_rent_rows.h"

using namespace game;
using namespace game::groom;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kWorkStart = 0x800CAB20u;
constexpr u32 kStatus2a = 0x800C3008u, kStatus2b = 0x800C300Cu;
constexpr u32 kEventCtx = 0x800CF68Cu, kEventCtxSize = 52u;
constexpr u32 kTypeRequest = 0x800C8669u;
constexpr u32 kFade2 = 0x800C8676u;
constexpr u32 kSavedSlot = 0x800CAB06u, kLastType = 0x800CAB09u, kZonePtr = 0x800CAB0Cu;
constexpr u32 kViewIndex = 0x800C8662u;
constexpr u32 kEntryScript = 0x800B8F6Cu, kFrameScript = 0x800BAAB4u, kEventTable = 0x800B8F74u;
constexpr u32 kStatusHalf = 0x800CAB00u;
constexpr u32 kClear1 = 0x800B899Cu, kClear2 = 0x800B8BF1u;
constexpr u32 kItemListPtr = 0x800BAC20u, kItemsNormal = 0x800C8784u, kItemsType3 = 0x800C8790u;
constexpr u32 kSelection = 0x800C8689u, kSelectionKept = 0x800C868Au;
constexpr u32 kHitKept = 0x800AEDD0u, kFlagsKept = 0x800AEDD4u;
constexpr u32 kExtraData = 0x800B7488u;
constexpr u32 kTriggerCount = 24u, kTriggerSize = 12u;
constexpr u32 kAltRooms = 0x80010678u, kVariantTable = 0x80091B24u, kBaseTable = 0x800917A4u;

// PlayerActor fields used here.
constexpr u32 kPType = 1u, kPHeld = 2u, kPStates = 132u, kPHit = 136u, kPFlags = 220u, kPFlags224 = 224u;
constexpr u32 kPRoomPose = 356u, kPRoomAnims = 360u, kPMaxHit = 373u;

// Entity fields.
constexpr u32 kEDraw = 20u, kEModel = 144u, kEModel2 = 148u;

// Room block fields.
constexpr u32 kBViews = 1u, kBObj1 = 2u, kBObj2 = 3u, kBAmbient = 6u;
constexpr u32 kBZones = 72u, kBDefs1 = 80u, kBDefs2 = 84u, kBEntry = 96u, kBFrame = 100u, kBEvents = 104u;
constexpr u32 kBPose = 108u, kBAnims = 112u, kBSamples = 144u, kBViewRecs = 148u, kViewRecSize = 44u;
constexpr u32 kRoomObjSize = 164u;

// Routines called.
constexpr u32 kFnFadeReset = 0x80015C30u, kFnTriggerReset = 0x800451CCu, kFnRoomVisited = 0x80033E7Cu;
constexpr u32 kFnTriggerClear = 0x8005C0FCu, kFnScreenReset = 0x800490A0u;
constexpr u32 kFnItemGraphics = 0x8002CC40u, kFnPlayerSetup = 0x8003B050u;
constexpr u32 kFnItemBank = 0x80051570u, kFnPlayerBank = 0x800517A4u;
constexpr u32 kFnBlockLoad = 0x80044DF8u, kFnBoxes = 0x8004F850u, kFnRoomBank = 0x800516B8u;
constexpr u32 kFnObjReset = 0x800219E8u, kFnInterp = 0x80048F78u, kFnEventPass = 0x80025D30u;
constexpr u32 kFnMusic = 0x80051CF0u, kFnModelLoad = 0x8002391Cu, kFnParts = 0x80030000u;
constexpr u32 kFnDrawPrep = 0x8002F778u, kFnPartData = 0x8002FCA4u, kFnParts2 = 0x800303C0u;
constexpr u32 kFnPalCapture = 0x80015C94u, kFnViewZones = 0x80017EA4u, kFnViewSeek = 0x80017F8Cu;
constexpr u32 kFnExtra = 0x8005307Cu, kFnDataSet = 0x80044560u, kFnFileRead = 0x8002ADB8u;
constexpr u32 kFnAmbient = 0x80068688u, kFnLightMode = 0x800685FCu;

constexpr u32 kFrame = 40u;

}  // namespace

// The room data set: the stage, or stage + 7 for a room listed in the
// stage's row of the alternate-room table while bit 0x00020000 of word 1
// of the flag words is set (255 entries never match).
void func_80044560(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80044560);

    PSX_BH_BLOCK(cpu, 0x80044560, 8);
    {
        Blk b(cpu, 0x80044560);
        b.lbu_g(A0, kStageByte);
        b.lbu_g(A1, kRoomByte);
        b.lw_g(V1, kFlagWord1);
        b.set(V1, b.r(V1) & 0x00020000u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    R(V0) = R(A0);
    PSX_BRANCH_END(cpu, 0x800445C0, 0x80044580)

    // a2 = the row, a3 = the entries still to look at.
    PSX_BH_BLOCK(cpu, 0x80044580, 6);
    {
        Blk b(cpu, 0x80044580);
        b.set(V0, (b.r(A0) << 3) + b.r(A0));
        b.set(A2, kAltRooms + b.r(V0));
        b.set(A3, 9u);
        b.set(T0, 255u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x80044598);

    PSX_BH_BLOCK(cpu, 0x80044598, 4);
    {
        Blk b(cpu, 0x80044598);
        b.lbu(V1, b.r(A2), A2);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V1) == R(T0))
    PSX_BRANCH_END(cpu, 0x800445B0, 0x800445A8)

    PSX_BH_BLOCK(cpu, 0x800445A8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == R(A1))
    R(V0) = (R(A0) + 7u) & 0xFFu;
    PSX_BRANCH_END(cpu, 0x800445C0, 0x800445B0)

    PSX_BH_BLOCK(cpu, 0x800445B0, 4);
    R(A3) = R(A3) - 1u;
    R(A2) = R(A2) + 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(A3) != 0u)
    R(V0) = R(A0);
    PSX_BRANCH_END(cpu, 0x80044598, 0x800445C0)

    PSX_BH_BLOCK(cpu, 0x800445C0, 2);
    PSX_CYC_ESTIMATE(2);
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// The room entry: per-room state reset, the pending player type change,
// the room block, room objects carved, the entry script and one event
// pass, the spawned entities' models, the palette capture and the first
// view. s0 = the player, s1 = the entities set up, s2 = the last set-up
// entity, s3 = the entity in hand.
void func_800446E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800446E4);

    PSX_BH_BLOCK(cpu, 0x800446E4, 20);
    {
        Blk b(cpu, 0x800446E4);
        b.set(SP, b.r(SP) - kFrame);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(S2, 24);
        b.save(S3, 28);
        b.save(RA, 32);
        b.set(S0, kPlayer);
        b.lw_g(V0, kWorkStart);
        b.sw_g(V0, kWorkBuffer);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, b.r(V0) & ~0xFu);
        b.sw_g(V0, kFlagWord0);
        b.lw_g(V0, kFlagWord1);
        b.set(V0, b.r(V0) & ~0xFu);
        b.sw_g(V0, kFlagWord1);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnFadeReset, 0x80044734);

    PSX_BH_BLOCK(cpu, 0x80044734, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnTriggerReset, 0x8004473C);

    // Status words cleared; the run state of the eight event contexts.
    PSX_BH_BLOCK(cpu, 0x8004473C, 7);
    {
        Blk b(cpu, 0x8004473C);
        b.sw_g(ZR, kStatus2b);
        b.sw_g(ZR, kStatus2a);
        b.set(V1, kEventCtx);
        b.set(V0, 7u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80044758);

    PSX_BH_BLOCK(cpu, 0x80044758, 4);
    {
        Blk b(cpu, 0x80044758);
        b.sb(ZR, b.r(V1) + 2u, V1);
        b.set(V0, b.r(V0) - 1u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
    R(V1) = R(V1) + kEventCtxSize;
    PSX_BRANCH_END(cpu, 0x80044758, 0x80044768)

    PSX_BH_BLOCK(cpu, 0x80044768, 16);
    {
        Blk b(cpu, 0x80044768);
        b.sh(ZR, b.r(S0) + kPFlags224, S0);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, b.r(V0) & ~0x00100000u);
        b.sw_g(V0, kFlagWord0);
        b.lbu(V0, b.r(S0) + kPFlags, S0);
        b.set(V0, b.r(V0) & 0xBFu);
        b.sb(V0, b.r(S0) + kPFlags, S0);
        b.lbu_g(A0, kStageByte);
        b.lbu_g(A1, kRoomByte);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnRoomVisited, 0x800447A8);

    PSX_BH_BLOCK(cpu, 0x800447A8, 4);
    {
        Blk b(cpu, 0x800447A8);
        b.set(V0, 0xFFFFu);
        b.sh_g(V0, kFade2);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnTriggerClear, 0x800447B8);

    PSX_BH_BLOCK(cpu, 0x800447B8, 3);
    {
        Blk b(cpu, 0x800447B8);
        b.sb_g(ZR, kSavedSlot);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnScreenReset, 0x800447C4);

    // The player type change: a0 = the request t, v1 = the type now.
    PSX_BH_BLOCK(cpu, 0x800447C4, 6);
    {
        Blk b(cpu, 0x800447C4);
        b.lbu_g(A0, kTypeRequest);
        b.lbu(V1, b.r(S0) + kPType, S0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(A0) == R(V1))
    PSX_BRANCH_END(cpu, 0x800449B8, 0x800447DC)

    PSX_BH_BLOCK(cpu, 0x800447DC, 2);
    R(V0) = R(A0) & 8u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80044874, 0x800447E4)

    // Reload: bit 0x04000000 of word 1 recomputed.
    PSX_BH_BLOCK(cpu, 0x800447E4, 5);
    {
        Blk b(cpu, 0x800447E4);
        b.lw_g(V0, kFlagWord1);
        b.set(V0, b.r(V0) & 0x00020000u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80044828, 0x800447F8)

    PSX_BH_BLOCK(cpu, 0x800447F8, 4);
    R(A0) = kFlagsScreen;
    R(A1) = 111u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFlagTest, 0x80044808);

    PSX_BH_BLOCK(cpu, 0x80044808, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80044828, 0x80044810)

    PSX_BH_BLOCK(cpu, 0x80044810, 4);
    R(A0) = kFlagsScreen;
    R(A1) = 112u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFlagTest, 0x80044820);

    PSX_BH_BLOCK(cpu, 0x80044820, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80044844, 0x80044828)

    PSX_BH_BLOCK(cpu, 0x80044828, 7);
    {
        Blk b(cpu, 0x80044828);
        b.lw_g(V0, kFlagWord1);
        b.set(V0, b.r(V0) | 0x04000000u);
        b.sw_g(V0, kFlagWord1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_GOTO(cpu, 0x8004485C);

    PSX_BH_BLOCK(cpu, 0x80044844, 6);
    {
        Blk b(cpu, 0x80044844);
        b.lw_g(V0, kFlagWord1);
        b.set(V0, b.r(V0) & ~0x04000000u);
        b.sw_g(V0, kFlagWord1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x8004485C);

    PSX_BH_BLOCK(cpu, 0x8004485C, 6);
    {
        Blk b(cpu, 0x8004485C);
        b.lbu_g(V0, kTypeRequest);
        b.set(V0, b.r(V0) & 7u);
        b.sb_g(V0, kTypeRequest);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x80044974);

    // A type of 4 or more on either side: the type and its sound bank only.
    PSX_BH_BLOCK(cpu, 0x80044874, 4);
    R(V0) = R(A0) < 4u ? 1u : 0u;
    R(V1) = R(V1) < 4u ? 1u : 0u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0u || R(V1) == 0u)
    PSX_BRANCH_END(cpu, 0x800449A0, 0x80044884)

    PSX_BH_BLOCK(cpu, 0x80044884, 4);
    {
        Blk b(cpu, 0x80044884);
        b.sb(A0, b.r(S0) + kPType, S0);
        b.set(V0, 3u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(A0) != 3u)
    PSX_BRANCH_END(cpu, 0x80044910, 0x80044894)

    // Into type 3: the hit value and flags kept aside, the type's own hit
    // value and item list.
    PSX_BH_BLOCK(cpu, 0x80044894, 12);
    {
        Blk b(cpu, 0x80044894);
        b.lhu(V0, b.r(S0) + kPHit, S0);
        b.sh_g(V0, kHitKept);
        b.lbu(V0, b.r(S0) + kPFlags, S0);
        b.sh_g(V0, kFlagsKept);
        b.lw_g(V1, kFlagWord1);
        b.set(V0, 88u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN((R(V1) & 0x00040000u) == 0u)
    PSX_BRANCH_END(cpu, 0x800448C8, 0x800448C4)

    PSX_BH_BLOCK(cpu, 0x800448C4, 1);
    R(V0) = 140u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800448C8);

    PSX_BH_BLOCK(cpu, 0x800448C8, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(V1) & 0x00020000u) == 0u)
    PSX_BRANCH_END(cpu, 0x800448D8, 0x800448D4)

    PSX_BH_BLOCK(cpu, 0x800448D4, 1);
    R(V0) = 64u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800448D8);

    PSX_BH_BLOCK(cpu, 0x800448D8, 14);
    {
        Blk b(cpu, 0x800448D8);
        b.sh(V0, b.r(S0) + kPHit, S0);
        b.sb(V0, b.r(S0) + kPMaxHit, S0);
        b.sb(ZR, b.r(S0) + kPFlags, S0);
        b.set(V0, kItemsType3);
        b.sw_g(V0, kItemListPtr);
        b.lbu_g(V0, kSelection);
        b.sb_g(V0, kSelectionKept);
        b.sb_g(ZR, kSelection);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x80044974);

    // Back to a type below 3: the maximum, the item list and what was
    // kept aside at the switch to type 3.
    PSX_BH_BLOCK(cpu, 0x80044910, 4);
    {
        Blk b(cpu, 0x80044910);
        b.lw_g(V1, kFlagWord1);
        b.set(V0, 140u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN((R(V1) & 0x00040000u) == 0u)
    PSX_BRANCH_END(cpu, 0x80044924, 0x80044920)

    PSX_BH_BLOCK(cpu, 0x80044920, 1);
    R(V0) = 180u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80044924);

    PSX_BH_BLOCK(cpu, 0x80044924, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(V1) & 0x00020000u) == 0u)
    PSX_BRANCH_END(cpu, 0x80044934, 0x80044930)

    PSX_BH_BLOCK(cpu, 0x80044930, 1);
    R(V0) = 100u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80044934);

    PSX_BH_BLOCK(cpu, 0x80044934, 16);
    {
        Blk b(cpu, 0x80044934);
        b.sb(V0, b.r(S0) + kPMaxHit, S0);
        b.set(V0, kItemsNormal);
        b.sw_g(V0, kItemListPtr);
        b.lbu_g(V0, kFlagsKept);
        b.sb(V0, b.r(S0) + kPFlags, S0);
        b.lhu_g(V0, kHitKept);
        b.sh(V0, b.r(S0) + kPHit, S0);
        b.lbu_g(V0, kSelectionKept);
        b.sb_g(V0, kSelection);
        b.sb_g(ZR, kSelectionKept);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80044974);

    // The full player set-up.
    PSX_BH_BLOCK(cpu, 0x80044974, 3);
    {
        Blk b(cpu, 0x80044974);
        b.lw_g(A0, kWorkBuffer);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnItemGraphics, 0x80044980);

    PSX_BH_BLOCK(cpu, 0x80044980, 3);
    {
        Blk b(cpu, 0x80044980);
        b.sw(ZR, b.r(S0) + kPStates, S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnPlayerSetup, 0x8004498C);

    PSX_BH_BLOCK(cpu, 0x8004498C, 5);
    {
        Blk b(cpu, 0x8004498C);
        b.lbu(A0, b.r(S0) + kPHeld, S0);
        b.lw_g(A1, kWorkBuffer);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnItemBank, 0x800449A0);

    PSX_BH_BLOCK(cpu, 0x800449A0, 6);
    {
        Blk b(cpu, 0x800449A0);
        b.lbu_g(A0, kTypeRequest);
        b.sb(A0, b.r(S0) + kPType, S0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnPlayerBank, 0x800449B8);

    // The room block and what is prepared from it.
    PSX_BH_BLOCK(cpu, 0x800449B8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnBlockLoad, 0x800449C0);

    PSX_BH_BLOCK(cpu, 0x800449C0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnBoxes, 0x800449C8);

    PSX_BH_BLOCK(cpu, 0x800449C8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRoomBank, 0x800449D0);

    PSX_BH_BLOCK(cpu, 0x800449D0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnObjReset, 0x800449D8);

    // The room object records, carved where the sample data was; the
    // count byte is read again before each comparison.
    PSX_BH_BLOCK(cpu, 0x800449D8, 6);
    {
        Blk b(cpu, 0x800449D8);
        b.lw_g(V0, kRoomData);
        b.lw(V0, b.r(V0) + kBSamples, V0);
        b.sw_g(V0, kWorkBuffer);
        b.set(S1, 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x800449F0);

    PSX_BH_BLOCK(cpu, 0x800449F0, 5);
    {
        Blk b(cpu, 0x800449F0);
        b.lw_g(V0, kRoomData);
        b.lbu(V0, b.r(V0) + kBObj1, V0);
        b.set(V0, b.r(S1) < b.r(V0) ? 1u : 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80044A30, 0x80044A04)

    PSX_BH_BLOCK(cpu, 0x80044A04, 11);
    {
        Blk b(cpu, 0x80044A04);
        b.set(V1, b.r(S1) << 2);
        b.lw_g(V0, kWorkBuffer);
        b.sw(V0, kObjList + b.r(V1), V1);
        b.set(A0, b.r(V0) + kRoomObjSize);
        b.sw_g(A0, kWorkBuffer);
        b.sb(ZR, b.r(V0), V0);
        b.set(S1, b.r(S1) + 1u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_GOTO(cpu, 0x800449F0);

    PSX_BH_BLOCK(cpu, 0x80044A30, 1);
    R(S1) = 0u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80044A34);

    PSX_BH_BLOCK(cpu, 0x80044A34, 5);
    {
        Blk b(cpu, 0x80044A34);
        b.lw_g(V0, kRoomData);
        b.lbu(V0, b.r(V0) + kBObj2, V0);
        b.set(V0, b.r(S1) < b.r(V0) ? 1u : 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80044A74, 0x80044A48)

    PSX_BH_BLOCK(cpu, 0x80044A48, 11);
    {
        Blk b(cpu, 0x80044A48);
        b.set(V1, b.r(S1) << 2);
        b.lw_g(V0, kWorkBuffer);
        b.sw(V0, kObjList2 + b.r(V1), V1);
        b.set(A0, b.r(V0) + kRoomObjSize);
        b.sw_g(A0, kWorkBuffer);
        b.sb(ZR, b.r(V0), V0);
        b.set(S1, b.r(S1) + 1u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_GOTO(cpu, 0x80044A34);

    // The entry script.
    PSX_BH_BLOCK(cpu, 0x80044A74, 16);
    {
        Blk b(cpu, 0x80044A74);
        b.set(V0, 0x0A06u);
        b.sh_g(V0, kTexSlot);
        b.sb_g(ZR, kEntityCount);
        b.set(V0, 255u);
        b.sb_g(V0, kLastType);
        b.sb_g(ZR, kClear1);
        b.sb_g(ZR, kClear2);
        b.lw_g(A0, kEntryScript);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnInterp, 0x80044AB4);

    PSX_BH_BLOCK(cpu, 0x80044AB4, 6);
    {
        Blk b(cpu, 0x80044AB4);
        b.lhu_g(V0, kStatusHalf);
        b.set(V0, b.r(V0) | 0x0080u);
        b.sh_g(V0, kStatusHalf);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnEventPass, 0x80044ACC);

    PSX_BH_BLOCK(cpu, 0x80044ACC, 6);
    {
        Blk b(cpu, 0x80044ACC);
        b.lhu_g(V0, kStatusHalf);
        b.set(V0, b.r(V0) & 0xFF7Fu);
        b.sh_g(V0, kStatusHalf);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnMusic, 0x80044AE4);

    PSX_BH_BLOCK(cpu, 0x80044AE4, 14);
    {
        Blk b(cpu, 0x80044AE4);
        b.lw_g(V1, kRoomData);
        b.lw(V0, b.r(V1) + kBPose, V1);
        b.sw(V0, b.r(S0) + kPRoomPose, S0);
        b.lw(V0, b.r(V1) + kBAnims, V1);
        b.sw(V0, b.r(S0) + kPRoomAnims, S0);
        b.set(V0, kEntities);
        b.sw_g(V0, kCurrentActor);
        b.set(V0, 255u);
        b.sb_g(V0, kLastType);
        b.lbu_g(V0, kEntityCount);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    R(S1) = 0u;
    PSX_BRANCH_END(cpu, 0x80044BF0, 0x80044B1C)

    // One EntityArray entry: s3 = the entry.
    PSX_BH_BLOCK(cpu, 0x80044B1C, 6);
    {
        Blk b(cpu, 0x80044B1C);
        b.lw_g(S3, kCurrentActor);
        b.lbu(V0, b.r(S3) + kActFlags, S3);
        b.set(V0, b.r(V0) & 1u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80044BCC, 0x80044B34)

    PSX_BH_BLOCK(cpu, 0x80044B34, 5);
    {
        Blk b(cpu, 0x80044B34);
        b.lbu(A1, b.r(S3) + kActType, S3);
        b.lbu_g(V0, kLastType);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(A1) != R(V0))
    PSX_BRANCH_END(cpu, 0x80044B68, 0x80044B48)

    // The same type as the last one loaded: its model shared.
    PSX_BH_BLOCK(cpu, 0x80044B48, 8);
    {
        Blk b(cpu, 0x80044B48);
        b.lw(V0, b.r(S2) + kEModel, S2);
        b.sw(V0, b.r(S3) + kEModel, S3);
        b.lw(V0, b.r(S2) + kEModel2, S2);
        b.sw(V0, b.r(S3) + kEModel2, S3);
        b.lw(V0, b.r(S2) + kEDraw, S2);
        b.set(V0, b.r(V0) - 12u);
        b.sw(V0, b.r(S3) + kEDraw, S3);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x80044B7C);

    PSX_BH_BLOCK(cpu, 0x80044B68, 5);
    {
        Blk b(cpu, 0x80044B68);
        b.sb_g(A1, kLastType);
        b.set(A0, b.r(S3));
        b.set(A1, b.r(A1) + 4u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnModelLoad, 0x80044B7C);

    PSX_BH_BLOCK(cpu, 0x80044B7C, 3);
    R(A0) = R(S3);
    R(A1) = 124u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnParts, 0x80044B88);

    PSX_BH_BLOCK(cpu, 0x80044B88, 3);
    {
        Blk b(cpu, 0x80044B88);
        b.lw(A0, b.r(S3) + kEDraw, S3);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnDrawPrep, 0x80044B94);

    PSX_BH_BLOCK(cpu, 0x80044B94, 4);
    {
        Blk b(cpu, 0x80044B94);
        b.lw_g(A0, kWorkBuffer);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnPartData, 0x80044BA4);

    PSX_BH_BLOCK(cpu, 0x80044BA4, 7);
    {
        Blk b(cpu, 0x80044BA4);
        b.sw_g(V0, kWorkBuffer);
        b.set(S2, b.r(S3));
        b.lw_g(V0, kFlagWord0);
        b.set(V0, b.r(V0) & 1u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80044BC8, 0x80044BC0)

    PSX_BH_BLOCK(cpu, 0x80044BC0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnParts2, 0x80044BC8);

    PSX_BH_BLOCK(cpu, 0x80044BC8, 1);
    R(S1) = R(S1) + 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80044BCC);

    // The next entry; the walk ends when as many active entries as the
    // count have been set up, with no bound on the array.
    PSX_BH_BLOCK(cpu, 0x80044BCC, 9);
    {
        Blk b(cpu, 0x80044BCC);
        b.lw_g(V0, kCurrentActor);
        b.set(V0, b.r(V0) + kActorSize);
        b.sw_g(V0, kCurrentActor);
        b.lbu_g(V0, kEntityCount);
        b.set(V0, b.r(S1) < b.r(V0) ? 1u : 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80044B1C, 0x80044BF0)

    PSX_BH_BLOCK(cpu, 0x80044BF0, 3);
    {
        Blk b(cpu, 0x80044BF0);
        b.lbu_g(A0, kPalRow);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnPalCapture, 0x80044BFC);

    PSX_BH_BLOCK(cpu, 0x80044BFC, 12);
    {
        Blk b(cpu, 0x80044BFC);
        b.lhu_g(V0, kTexSlot);
        b.sh_g(V0, kSavedSlot);
        b.lw_g(V0, kRoomData);
        b.lw(V0, b.r(V0) + kBZones, V0);
        b.sw_g(V0, kZonePtr);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, b.r(V0) & 0x00100000u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80044C3C, 0x80044C2C)

    PSX_BH_BLOCK(cpu, 0x80044C2C, 4);
    {
        Blk b(cpu, 0x80044C2C);
        b.sb_g(ZR, kViewIndex);
        b.set(A0, 1u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnViewZones, 0x80044C44);

    PSX_BH_BLOCK(cpu, 0x80044C3C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnViewSeek, 0x80044C44);

    // Stage 2, room 3: its extra data after everything else.
    PSX_BH_BLOCK(cpu, 0x80044C44, 5);
    {
        Blk b(cpu, 0x80044C44);
        b.lbu_g(V1, kStageByte);
        b.set(V0, 2u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) != R(V0))
    PSX_BRANCH_END(cpu, 0x80044C8C, 0x80044C58)

    PSX_BH_BLOCK(cpu, 0x80044C58, 5);
    {
        Blk b(cpu, 0x80044C58);
        b.lbu_g(V1, kRoomByte);
        b.set(V0, 3u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) != R(V0))
    PSX_BRANCH_END(cpu, 0x80044C8C, 0x80044C6C)

    PSX_BH_BLOCK(cpu, 0x80044C6C, 4);
    {
        Blk b(cpu, 0x80044C6C);
        b.lw_g(V0, kWorkBuffer);
        b.sw_g(V0, kExtraData);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_CALL(cpu, kFnExtra, 0x80044C7C);

    PSX_BH_BLOCK(cpu, 0x80044C7C, 4);
    {
        Blk b(cpu, 0x80044C7C);
        b.lw_g(V1, kWorkBuffer);
        b.set(V1, b.r(V1) + b.r(V0));
        b.sw_g(V1, kWorkBuffer);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_RUN_ON(cpu, 0x80044C8C);

    PSX_BH_BLOCK(cpu, 0x80044C8C, 7);
    {
        Blk b(cpu, 0x80044C8C);
        b.restore(RA, 32);
        b.restore(S3, 28);
        b.restore(S2, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_FN_END();
}

namespace {

// Adds the block address s0 to the word at addr when `only_nonzero` is
// false or the word is nonzero.
inline void relocate(Blk& b, u32 addr, u32 base, bool only_nonzero) {
    const u32 w = b.lw(V0, addr, base);
    if (only_nonzero && w == 0u) return;
    b.set(V0, w + b.r(S0));
    b.sw(V0, addr, base);
}

}  // namespace

// The room block: file number from the data set, read to the work area,
// stored offsets turned into addresses, scripts and tables published, the
// ambient colour and lighting mode. s0 = the block B, s1 = the set.
void func_80044DF8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80044DF8);

    PSX_BH_BLOCK(cpu, 0x80044DF8, 11);
    {
        Blk b(cpu, 0x80044DF8);
        b.set(SP, b.r(SP) - kFrame);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(S2, 24);
        b.save(RA, 32);
        b.lw_g(S0, kWorkBuffer);
        b.sw_g(S0, kRoomData);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnDataSet, 0x80044E24);

    // The file number.
    PSX_BH_BLOCK(cpu, 0x80044E24, 18);
    {
        Blk b(cpu, 0x80044E24);
        b.set(S1, b.r(V0) & 0xFFu);
        b.lbu_g(A1, kRoomByte);
        b.set(V1, (b.r(S1) << 5) + b.r(A1));
        b.lbu(V0, kVariantTable + b.r(V1), V1);
        b.set(A2, (b.r(S1) << 6) + (b.r(A1) << 1));
        b.lhu(A0, kBaseTable + b.r(A2), A2);
        b.lw_g(V1, kFlagWord0);
        b.set(V1, (b.r(V1) >> 23) & 1u);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80044E90, 0x80044E6C)

    PSX_BH_BLOCK(cpu, 0x80044E6C, 8);
    {
        const u32 s = R(S1);
        R(V0) = (s == 5u || s == 6u || s == 12u || s == 13u) ? 1u : 0u;
        PSX_CYC_ESTIMATE(8);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    R(A0) = R(A0) + R(V1);
    PSX_BRANCH_END(cpu, 0x80044E90, 0x80044E8C)

    PSX_BH_BLOCK(cpu, 0x80044E8C, 1);
    R(A0) = R(A0) + 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80044E90);

    PSX_BH_BLOCK(cpu, 0x80044E90, 2);
    R(A1) = R(S0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFileRead, 0x80044E98);

    // View records: words +0 and +4 of each.
    PSX_BH_BLOCK(cpu, 0x80044E98, 4);
    {
        Blk b(cpu, 0x80044E98);
        b.lbu(S1, b.r(S0) + kBViews, S0);
        b.set(S2, b.r(S0) + kBViewRecs);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(S1) == 0u)
    PSX_BRANCH_END(cpu, 0x80044ED0, 0x80044EA8)

    PSX_BH_BLOCK(cpu, 0x80044EA8, 10);
    {
        Blk b(cpu, 0x80044EA8);
        relocate(b, b.r(S2), S2, false);
        relocate(b, b.r(S2) + 4u, S2, false);
        b.set(S1, b.r(S1) - 1u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(S1) != 0u)
    R(S2) = R(S2) + kViewRecSize;
    PSX_BRANCH_END(cpu, 0x80044EA8, 0x80044ED0)

    // The 19 header words +72 .. +144.
    PSX_BH_BLOCK(cpu, 0x80044ED0, 2);
    R(S2) = R(S0) + kBZones;
    R(S1) = 19u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80044ED8);

    PSX_BH_BLOCK(cpu, 0x80044ED8, 6);
    {
        Blk b(cpu, 0x80044ED8);
        relocate(b, b.r(S2), S2, false);
        b.set(S1, b.r(S1) - 1u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(S1) != 0u)
    R(S2) = R(S2) + 4u;
    PSX_BRANCH_END(cpu, 0x80044ED8, 0x80044EF0)

    // First object list: entries cleared from the last, definitions
    // relocated from the first.
    PSX_BH_BLOCK(cpu, 0x80044EF0, 5);
    {
        Blk b(cpu, 0x80044EF0);
        b.lbu(S1, b.r(S0) + kBObj1, S0);
        b.lw(S2, b.r(S0) + kBDefs1, S0);
        b.set(A2, kObjList);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(S1) == 0u)
    R(A3) = R(S1);
    PSX_BRANCH_END(cpu, 0x80044F3C, 0x80044F04)

    PSX_BH_BLOCK(cpu, 0x80044F04, 14);
    {
        Blk b(cpu, 0x80044F04);
        b.set(A3, b.r(A3) - 1u);
        b.set(V1, b.r(A3) << 2);
        b.set(V1, b.r(V1) + b.r(A2));
        b.sw(ZR, b.r(V1), V1);
        relocate(b, b.r(S2), S2, true);
        relocate(b, b.r(S2) + 4u, S2, true);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(A3) != 0u)
    R(S2) = R(S2) + 8u;
    PSX_BRANCH_END(cpu, 0x80044F04, 0x80044F3C)

    PSX_BH_BLOCK(cpu, 0x80044F3C, 5);
    {
        Blk b(cpu, 0x80044F3C);
        b.lbu(S1, b.r(S0) + kBObj2, S0);
        b.lw(S2, b.r(S0) + kBDefs2, S0);
        b.set(A2, kObjList2);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(S1) == 0u)
    R(A3) = R(S1);
    PSX_BRANCH_END(cpu, 0x80044F88, 0x80044F50)

    PSX_BH_BLOCK(cpu, 0x80044F50, 14);
    {
        Blk b(cpu, 0x80044F50);
        b.set(A3, b.r(A3) - 1u);
        b.set(V1, b.r(A3) << 2);
        b.set(V1, b.r(V1) + b.r(A2));
        b.sw(ZR, b.r(V1), V1);
        relocate(b, b.r(S2), S2, true);
        relocate(b, b.r(S2) + 4u, S2, true);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(A3) != 0u)
    R(S2) = R(S2) + 8u;
    PSX_BRANCH_END(cpu, 0x80044F50, 0x80044F88)

    // Scripts and the event table published; the table's words relocated
    // from its own address up to its 0 word.
    PSX_BH_BLOCK(cpu, 0x80044F88, 12);
    {
        Blk b(cpu, 0x80044F88);
        b.lw(V0, b.r(S0) + kBEntry, S0);
        b.sw_g(V0, kEntryScript);
        b.lw(V0, b.r(S0) + kBFrame, S0);
        b.sw_g(V0, kFrameScript);
        b.lw(A0, b.r(S0) + kBEvents, S0);
        b.sw_g(A0, kEventTable);
        b.set(S2, b.r(A0));
        PSX_CYC_ESTIMATE(0);
    }
    PSX_RUN_ON(cpu, 0x80044FB8);

    PSX_BH_BLOCK(cpu, 0x80044FB8, 3);
    {
        Blk b(cpu, 0x80044FB8);
        b.lw(V0, b.r(S2), S2);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80044FD8, 0x80044FC4)

    PSX_BH_BLOCK(cpu, 0x80044FC4, 5);
    {
        Blk b(cpu, 0x80044FC4);
        b.set(V0, b.r(V0) + b.r(A0));
        b.sw(V0, b.r(S2), S2);
        PSX_CYC_ESTIMATE(3);
    }
    R(S2) = R(S2) + 4u;
    PSX_GOTO(cpu, 0x80044FB8);

    PSX_BH_BLOCK(cpu, 0x80044FD8, 5);
    {
        Blk b(cpu, 0x80044FD8);
        b.lhu(A0, b.r(S0) + kBAmbient, S0);
        b.lhu(A1, b.r(S0) + kBAmbient + 2u, S0);
        b.lhu(A2, b.r(S0) + kBAmbient + 4u, S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnAmbient, 0x80044FEC);

    PSX_BH_BLOCK(cpu, 0x80044FEC, 2);
    R(A0) = 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnLightMode, 0x80044FF4);

    PSX_BH_BLOCK(cpu, 0x80044FF4, 6);
    {
        Blk b(cpu, 0x80044FF4);
        b.restore(RA, 32);
        b.restore(S2, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(2);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_FN_END();
}

// The trigger list reset: every record's kind byte 0, the last-record
// pointer on the first record.
void func_800451CC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800451CC);

    PSX_BH_BLOCK(cpu, 0x800451CC, 3);
    R(V1) = kTriggers;
    R(V0) = kTriggerCount - 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x800451D8);

    PSX_BH_BLOCK(cpu, 0x800451D8, 4);
    {
        Blk b(cpu, 0x800451D8);
        b.sb(ZR, b.r(V1), V1);
        b.set(V0, b.r(V0) - 1u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
    R(V1) = R(V1) + kTriggerSize;
    PSX_BRANCH_END(cpu, 0x800451D8, 0x800451E8)

    PSX_BH_BLOCK(cpu, 0x800451E8, 5);
    {
        Blk b(cpu, 0x800451E8);
        b.set(V0, kTriggers);
        b.sw_g(V0, kTriggerEnd);
        PSX_CYC_ESTIMATE(2);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}
