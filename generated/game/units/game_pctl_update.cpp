// The game unit "game_pctl", fragment "update": the player update (the
// main-state routine, then the collision shape, the separation and the box
// collision, the zone flag and the attached drawing), the player set-up
// for a room or a new game with the record reset, the main-state routines
// (reset, controlled with its health, hit and damage-over-time checks,
// hit reaction, dying, dead) and the state-group routines.
#include "game_pctl_frame.h"
#include "game_pctl_rows.h"

using namespace gpctl;

namespace {

constexpr u32 kFnAim = 0x80042110u;
constexpr u32 kFnPartOffsets = 0x80037C6Cu;
constexpr u32 kFnSeparate = 0x8005CD64u;
constexpr u32 kFnRoomBoxes = 0x8004FA64u;
constexpr u32 kFnZoneTest = 0x80017FF8u;
constexpr u32 kFnDrawQuad = 0x8003E120u;
constexpr u32 kFnMirrorVisible = 0x80030104u;
constexpr u32 kFnDrawMirror = 0x800301C8u;
constexpr u32 kFnDrawExtraPart = 0x80030E0Cu;
constexpr u32 kFnBuildQuad = 0x8003DDFCu;
constexpr u32 kFnExtraPartOff = 0x80030DF0u;
constexpr u32 kFnReactions = 0x8003B9A0u;
constexpr u32 kFnDying = 0x80041D30u;
constexpr u32 kFnResetRecord = 0x8003B17Cu;
constexpr u32 kFnLoadModel = 0x8002F6B0u;
constexpr u32 kFnInitCoord = 0x80067AC0u;
constexpr u32 kFnKeepPartModel = 0x80041F94u;
constexpr u32 kFnItemModel = 0x80023E8Cu;
constexpr u32 kFnSelect = 0x8003BADCu;
constexpr u32 kFnActions = 0x8003B614u;

constexpr u32 kColourWord = 0x1F80001Cu;
constexpr u32 kSlotPage = 0x800CAB04u, kSlotClut = 0x800CAB05u;
constexpr u32 kItemSelection = 0x800C8689u, kItemListIds = 0x800C8782u;
constexpr u32 kItemLoadBuffer = 0x800EA800u, kItemWorkBuffer = 0x800F2200u;
constexpr u32 kPlayerCoord = 0x800C5140u;
constexpr u32 kHeldPart = 14u, kPartBytes = 124u, kPartStates = 152u;
constexpr u32 kDotTimer = 372u;
constexpr u32 kGroupTable0 = 0x800CAA18u, kGroupTable1 = 0x800CAA64u, kGroupTable2 = 0x800CAAB0u;
constexpr u32 kFrameBytes = 24u;

}  // namespace

void func_8003AD38(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003AD38);

    PSX_BH_BLOCK(cpu, 0x8003AD38, 10);
    FRAME_PUSH(0x8003AD3C, kFrameBytes);
    R(V0) = kPlayer;
    SWA(0x8003AD44, kCurrentActorPointer, V0);
    LHUA(kControlFlags, V0);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003AD80, 0x8003AD58)

    // The main state's routine, then the aiming step.
    PSX_BH_BLOCK(cpu, 0x8003AD58, 7);
    LBUP(kMain, V0);
    R(V0) = R(V0) << 2;
    R(AT) = hi16(kMainStateTable) + R(V0);
    psx_bh_lw(cpu, kMainStateTable + R(V0), V0, AT);
    R(A0) = kPlayer;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL_REG(cpu, V0, 0x8003AD74);

    PSX_BH_BLOCK(cpu, 0x8003AD74, 3);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnAim, 0x8003AD80);

    PSX_BH_BLOCK(cpu, 0x8003AD80, 3);
    R(A0) = kPlayer;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnPartOffsets, 0x8003AD8C);

    // Separation and box collision, except in main state 5 or action 17.
    PSX_BH_BLOCK(cpu, 0x8003AD8C, 4);
    LBUP(kMain, V0);
    R(V1) = 5;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003ADD0, 0x8003AD9C)

    PSX_BH_BLOCK(cpu, 0x8003AD9C, 4);
    LBUP(kAction, V0);
    R(V1) = 17;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003ADD0, 0x8003ADAC)

    PSX_BH_BLOCK(cpu, 0x8003ADAC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSeparate, 0x8003ADB4);

    PSX_BH_BLOCK(cpu, 0x8003ADB4, 7);
    LWP(kPartList, V0);
    psx_bh_lhu(cpu, R(V0) + 10u, A1, V0);
    R(A0) = P(kX);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnRoomBoxes, 0x8003ADD0);

    // The coordinate record stale, the zone flag into bit 0 of +3.
    PSX_BH_BLOCK(cpu, 0x8003ADD0, 10);
    SWP(0x8003ADD4, kCoordFlag, ZR);
    LBUP(kFlags3, V0);
    R(V0) = R(V0) & 0xFEu;
    SBP(0x8003ADE0, kFlags3, V0);
    R(A0) = P(kX);
    LWA(kZonePointer, A1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnZoneTest, 0x8003ADF8);

    PSX_BH_BLOCK(cpu, 0x8003ADF8, 8);
    LBUP(kFlags3, V1);
    R(V1) = R(V1) | R(V0);
    SBP(0x8003AE00, kFlags3, V1);
    R(V1) = R(V1) & 0x7Fu;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8003AE40, 0x8003AE10)

    PSX_BH_BLOCK(cpu, 0x8003AE10, 4);
    LHUP(kQuadFlags, V0);
    R(V0) = R(V0) & 0x40u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003AE40, 0x8003AE20)

    PSX_BH_BLOCK(cpu, 0x8003AE20, 8);
    R(A0) = P(kX);
    R(A1) = P(kQuad);
    LHP(kHeight, A2);
    LHP(kFacing, A3);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnDrawQuad, 0x8003AE40);

    // The mirror image in a room with a mirror line.
    PSX_BH_BLOCK(cpu, 0x8003AE40, 4);
    LWA(kGameFlags0, V1);
    R(V0) = R(V1) & 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003AEB0, 0x8003AE50)

    PSX_BH_BLOCK(cpu, 0x8003AE50, 13);
    LBUA(kGameViewIndex, V0);
    {
        const PsxHiLo p = psx_mult(R(V0), 44u);
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, psx_mult_latency_s(R(V0)));
        psx_muldiv_stall(cpu);
        R(V0) = p.lo;
    }
    LWA(kRoomDataPointer, A0);
    R(A0) = R(A0) + 156u + R(V0);
    R(A1) = (R(V1) & 2u) >> 1;
    R(A2) = P(kX);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnMirrorVisible, 0x8003AE84);

    PSX_BH_BLOCK(cpu, 0x8003AE84, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003AEB0, 0x8003AE8C)

    PSX_BH_BLOCK(cpu, 0x8003AE8C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDrawMirror, 0x8003AEB0);

    PSX_BH_BLOCK(cpu, 0x8003AEB0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDrawExtraPart, 0x8003AEB8);

    PSX_BH_BLOCK(cpu, 0x8003AEB8, 3);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kFrameBytes);

    PSX_FN_END();
}

// Main state 0: the mapped held word cleared, main state 1, the ground
// quad rebuilt, the first pose of animation 0, part 0's offset, the
// position copies, the flags cleared, the extra part off.
void func_8003AEF0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003AEF0);

    PSX_BH_BLOCK(cpu, 0x8003AEF0, 20);
    FRAME_PUSH(0x8003AEF4, kFrameBytes);
    SHA(0x8003AEFC, kMappedHeld, ZR);
    SWPI(0x8003AF04, kMain, 1u, V0);
    SHA(0x8003AF0C, kSpVector + 4u, ZR);
    SHA(0x8003AF10, kSpVector + 2u, ZR);
    SHA(0x8003AF14, kSpVector, ZR);
    R(V0) = 0x00808080u;
    SWA(0x8003AF20, kColourWord, V0);
    R(A0) = kSpVector;
    R(A1) = P(kQuad);
    R(A2) = 500;
    R(A3) = 700;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnBuildQuad, 0x8003AF40);

    PSX_BH_BLOCK(cpu, 0x8003AF40, 14);
    LWA(kCurrentActorPointer, V0);
    psx_bh_sb(cpu, 0x8003AF48, R(V0) + kBlend, ZR, V0);
    psx_bh_sb(cpu, 0x8003AF4C, R(V0) + kAnimNo, ZR, V0);
    psx_bh_sb(cpu, 0x8003AF50, R(V0) + kFrameNo, ZR, V0);
    psx_bh_sb(cpu, 0x8003AF54, R(V0) + kHold, ZR, V0);
    ANIM_STEP(kPose, 0x400u, 0x8003AF78);

    PSX_BH_BLOCK(cpu, 0x8003AF78, 28);
    LWP(kPartList, V0);
    psx_bh_lhu(cpu, R(V0) + 4u, V1, V0);
    LWP(kPartOffsets, V0);
    psx_bh_sh(cpu, 0x8003AF88, R(V0), ZR, V0);
    psx_bh_sh(cpu, 0x8003AF8C, R(V0) + 4u, ZR, V0);
    psx_bh_sh(cpu, 0x8003AF90, R(V0) + 2u, V1, V0);
    LWP(kX, V0);
    SHP(0x8003AF9C, kCopyX, V0);
    LWP(kY, V0);
    SHP(0x8003AFA4, kCopyY, V0);
    LWP(kZ, V0);
    SHP(0x8003AFAC, kCopyZ, V0);
    SBP(0x8003AFB0, kFlags3, ZR);
    SBP(0x8003AFB4, kHit, ZR);
    SHP(0x8003AFB8, kCountdown, ZR);
    LBUP(kStatus, V0);
    R(V0) = R(V0) | 0x10u;
    SBP(0x8003AFC4, kStatus, V0);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnExtraPartOff, 0x8003AFE8);

    PSX_BH_BLOCK(cpu, 0x8003AFE8, 3);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kFrameBytes);

    PSX_FN_END();
}

void func_8003B050(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003B050);

    PSX_BH_BLOCK(cpu, 0x8003B050, 6);
    FRAME_PUSH(0x8003B054, kFrameBytes);
    R(V0) = kPlayer;
    SWA(0x8003B05C, kCurrentActorPointer, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnResetRecord, 0x8003B068);

    PSX_BH_BLOCK(cpu, 0x8003B068, 6);
    R(V0) = 7;
    SBA(0x8003B06C, kSlotClut, V0);
    R(V0) = 22;
    SBA(0x8003B074, kSlotPage, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnLoadModel, 0x8003B080);

    PSX_BH_BLOCK(cpu, 0x8003B080, 4);
    R(A0) = 0;
    R(A1) = kPlayerCoord;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnInitCoord, 0x8003B090);

    PSX_BH_BLOCK(cpu, 0x8003B090, 3);
    R(A0) = kHeldPart;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnKeepPartModel, 0x8003B09C);

    // The selected item's id, or 0.
    PSX_BH_BLOCK(cpu, 0x8003B09C, 5);
    SBP(0x8003B09C, kItem, ZR);
    LBUA(kItemSelection, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003B0C8, 0x8003B0B0)

    PSX_BH_BLOCK(cpu, 0x8003B0B0, 6);
    R(V0) = R(V0) << 1;
    R(AT) = hi16(kItemListIds) + R(V0);
    psx_bh_lbu(cpu, kItemListIds + R(V0), V0, AT);
    SBP(0x8003B0C0, kItem, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8003B0C8);

    PSX_BH_BLOCK(cpu, 0x8003B0C8, 8);
    LBUP(kItem, A0);
    R(A1) = kHeldPart;
    R(A2) = kItemLoadBuffer;
    R(A3) = kItemWorkBuffer;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnItemModel, 0x8003B0E8);

    // Placement on the floor, part 1's extra fields, the part list.
    PSX_BH_BLOCK(cpu, 0x8003B0E8, 32);
    SWP(0x8003B0E8, kY, ZR);
    SHP(0x8003B0EC, kHeight, ZR);
    LHP(kCopyX, V0);
    SWP(0x8003B0F8, kX, V0);
    LHP(kCopyZ, V0);
    SWP(0x8003B104, kZ, V0);
    LWP(kPartStates, V0);
    psx_bh_sh(cpu, 0x8003B10C, R(V0) + kPartBytes + 118u, ZR, V0);
    psx_bh_sh(cpu, 0x8003B110, R(V0) + kPartBytes + 120u, ZR, V0);
    R(V1) = 16;
    psx_bh_sh(cpu, 0x8003B118, R(V0) + kPartBytes + 122u, V1, V0);
    LBUP(kType, V0);
    R(V0) = (R(V0) & 1u) << 3;
    R(AT) = hi16(kPartListTable) + R(V0);
    psx_bh_lw(cpu, kPartListTable + R(V0), V0, AT);
    SWP(0x8003B138, kPartList, V0);
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnExtraPartOff, 0x8003B168);

    PSX_BH_BLOCK(cpu, 0x8003B168, 3);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kFrameBytes);

    PSX_FN_END();
}

// One straight run of stores: flags, coordinate pointer, identity
// rotation, angles and step, state word, hit flag, motion bytes, speed.
void func_8003B17C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003B17C);

    PSX_BH_BLOCK(cpu, 0x8003B17C, 62);
    SBPI(0x8003B180, kFlags, 1u, V0);
    SBP(0x8003B184, kFlags3, V0);
    SWPI(0x8003B18C, 16u, kPlayerCoord, V0);
    R(V0) = 4096;
    SHP(0x8003B194, 32u, V0);
    SHP(0x8003B198, 40u, V0);
    SHP(0x8003B19C, 48u, V0);
    static constexpr u32 kOffDiagonal[6] = {34u, 36u, 38u, 42u, 44u, 46u};
    for (u32 f : kOffDiagonal) SHP(0x8003B1A0 + (f - 34u) * 2u, f, ZR);
    static constexpr u32 kMotion[5] = {kAngleX, kAngleZ, kStepX, kStepY, kStepZ};
    for (u32 f : kMotion) SHP(0x8003B1C0 + (f - kAngleX) * 2u, f, ZR);
    SWP(0x8003B1F0, kMain, ZR);
    SBP(0x8003B1F4, kHit, ZR);
    for (u32 f = 188u; f <= 193u; ++f) SBP(0x8003B1F8 + (f - 188u) * 4u, f, ZR);
    SHP(0x8003B210, kSpeed, ZR);
    SHP(0x8003B214, 202u, ZR);
    SBP(0x8003B218, 216u, ZR);
    PSX_CYC_ESTIMATE(6);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Main state 1: dying on a negative health, the reaction on a pending hit,
// damage over time, the countdown, then the state group's routine.
void func_8003B274(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003B274);

    PSX_BH_BLOCK(cpu, 0x8003B274, 5);
    FRAME_PUSH(0x8003B278, kFrameBytes);
    LHP(kHealth, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) >= 0)
    PSX_BRANCH_END(cpu, 0x8003B2D8, 0x8003B288)

    PSX_BH_BLOCK(cpu, 0x8003B288, 4);
    LHP(kCounter, V0);
    R(V1) = 0x7FFF;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003B2A8, 0x8003B298)

    // The half turn, not masked to 12 bits.
    PSX_BH_BLOCK(cpu, 0x8003B298, 4);
    LHUP(kFacing, V0);
    R(V0) = R(V0) + 2048u;
    SHP(0x8003B2A0, kFacing, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003B2A8);

    PSX_BH_BLOCK(cpu, 0x8003B2A8, 9);
    SWPI(0x8003B2AC, kMain, 3u, V0);
    SBPI(0x8003B2B4, kAction, 200u, V0);
    SBPI(0x8003B2BC, kHit, 1u, V0);
    LWA(kGameFlags1, V0);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003B3F0, 0x8003B2CC)

    PSX_BH_BLOCK(cpu, 0x8003B2CC, 3);
    SHPI(0x8003B2D0, kHealth, 1u, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8003B3F0);

    PSX_BH_BLOCK(cpu, 0x8003B2D8, 4);
    LBUP(kHit, V0);
    R(V0) = R(V0) & 0x3Fu;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003B300, 0x8003B2E8)

    PSX_BH_BLOCK(cpu, 0x8003B2E8, 5);
    SHPI(0x8003B2EC, kMain, 2u, V0);
    SBP(0x8003B2F0, kSub, ZR);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B3F0);

    // Damage over time: 2 every 121 frames (every 8 with bit 0x40).
    PSX_BH_BLOCK(cpu, 0x8003B300, 4);
    LBUP(kStatus, V0);
    R(V0) = R(V0) & 0x62u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003B388, 0x8003B310)

    PSX_BH_BLOCK(cpu, 0x8003B310, 5);
    LBUP(kDotTimer, V0);
    R(T0) = R(V0) - 1u;
    SBP(0x8003B318, kDotTimer, T0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003B388, 0x8003B324)

    PSX_BH_BLOCK(cpu, 0x8003B324, 22);
    LBUP(kStatus, T1);
    R(T1) = R(T1) & 0x40u;
    R(V0) = R(T1) != 0 ? 7u : 120u;
    SBP(0x8003B340, kDotTimer, V0);
    LHP(kHealth, V0);
    R(V0) = R(V0) - 2u;
    SHP(0x8003B350, kHealth, V0);
    R(V0) = psx_sext16(R(V0) & 0xFFFFu);
    R(V0) = (static_cast<i32>(R(V0)) < 0 && R(T1) == 0) ? 1u : 0u;
    PSX_CYC_ESTIMATE(12);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003B388, 0x8003B37C)

    PSX_BH_BLOCK(cpu, 0x8003B37C, 3);
    SHPI(0x8003B380, kHealth, 1u, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003B388);

    PSX_BH_BLOCK(cpu, 0x8003B388, 3);
    LHP(kCountdown, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003B3A4, 0x8003B394)

    PSX_BH_BLOCK(cpu, 0x8003B394, 3);
    R(V0) = R(V0) - 1u;
    SHP(0x8003B398, kCountdown, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003B3A4);

    PSX_BH_BLOCK(cpu, 0x8003B3A4, 7);
    LBUP(kGroup, V0);
    R(V0) = R(V0) << 2;
    R(AT) = hi16(kStateGroupTable) + R(V0);
    psx_bh_lw(cpu, kStateGroupTable + R(V0), V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL_REG(cpu, V0, 0x8003B3F0);

    PSX_BH_BLOCK(cpu, 0x8003B3F0, 3);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kFrameBytes);

    PSX_FN_END();
}

void func_8003B404(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003B404);

    PSX_BH_BLOCK(cpu, 0x8003B404, 5);
    FRAME_PUSH(0x8003B408, kFrameBytes);
    LBUP(kGroup, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003B41C, 0x8003B414)

    PSX_BH_BLOCK(cpu, 0x8003B414, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnReactions, 0x8003B41C);

    PSX_BH_BLOCK(cpu, 0x8003B41C, 3);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kFrameBytes);

    PSX_FN_END();
}

void func_8003B430(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003B430);

    PSX_BH_BLOCK(cpu, 0x8003B430, 4);
    FRAME_PUSH(0x8003B434, kFrameBytes);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDying, 0x8003B440);

    PSX_BH_BLOCK(cpu, 0x8003B440, 3);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kFrameBytes);

    PSX_FN_END();
}

// Main state 4: every bit of ControlFlags cleared.
void func_8003B450(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003B450);

    PSX_BH_BLOCK(cpu, 0x8003B450, 4);
    SHA(0x8003B454, kControlFlags, ZR);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The twins: on the state's first frame ControlFlags bit 0x0040 is set
// when a request for state 16 is pending or a trigger action was running,
// and the trigger action's mark is dropped; then the routine of the state
// group from the twin's table.

void func_8003B460(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003B460);
    PSX_BH_BLOCK(cpu, 0x8003B460, 5);
    FRAME_PUSH(0x8003B464, kFrameBytes);
    LBUP(kSub, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003B4C8, 0x8003B474)
    PSX_BH_BLOCK(cpu, 0x8003B474, 5);
    LWA(kGameFlags0, V0);
    R(V0) = R(V0) & 0x40u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003B49C, 0x8003B488)
    PSX_BH_BLOCK(cpu, 0x8003B488, 5);
    LBUP(kStatus, V0);
    R(V0) = R(V0) & 0x80u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003B4B0, 0x8003B49C)
    PSX_BH_BLOCK(cpu, 0x8003B49C, 5);
    LHUA(kControlFlags, V0);
    R(V0) = R(V0) | 0x40u;
    SHA(0x8003B4A8, kControlFlags, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003B4B0);
    PSX_BH_BLOCK(cpu, 0x8003B4B0, 5);
    LBUP(kStatus, V0);
    R(V0) = R(V0) & 0x7Fu;
    SBP(0x8003B4BC, kStatus, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003B4C8);
    PSX_BH_BLOCK(cpu, 0x8003B4C8, 7);
    LBUP(kGroup, V0);
    R(V0) = R(V0) << 2;
    R(AT) = hi16(kGroupTable0) + R(V0);
    psx_bh_lw(cpu, (kGroupTable0) + R(V0), V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL_REG(cpu, V0, 0x8003B4F8);
    PSX_BH_BLOCK(cpu, 0x8003B4F8, 3);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kFrameBytes);
    PSX_FN_END();
}
void func_8003B508(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003B508);
    PSX_BH_BLOCK(cpu, 0x8003B508, 5);
    FRAME_PUSH(0x8003B50C, kFrameBytes);
    LBUP(kSub, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003B570, 0x8003B51C)
    PSX_BH_BLOCK(cpu, 0x8003B51C, 5);
    LWA(kGameFlags0, V0);
    R(V0) = R(V0) & 0x40u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003B544, 0x8003B530)
    PSX_BH_BLOCK(cpu, 0x8003B530, 5);
    LBUP(kStatus, V0);
    R(V0) = R(V0) & 0x80u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003B558, 0x8003B544)
    PSX_BH_BLOCK(cpu, 0x8003B544, 5);
    LHUA(kControlFlags, V0);
    R(V0) = R(V0) | 0x40u;
    SHA(0x8003B550, kControlFlags, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003B558);
    PSX_BH_BLOCK(cpu, 0x8003B558, 5);
    LBUP(kStatus, V0);
    R(V0) = R(V0) & 0x7Fu;
    SBP(0x8003B564, kStatus, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003B570);
    PSX_BH_BLOCK(cpu, 0x8003B570, 7);
    LBUP(kGroup, V0);
    R(V0) = R(V0) << 2;
    R(AT) = hi16(kGroupTable1) + R(V0);
    psx_bh_lw(cpu, (kGroupTable1) + R(V0), V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL_REG(cpu, V0, 0x8003B5A0);
    PSX_BH_BLOCK(cpu, 0x8003B5A0, 3);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kFrameBytes);
    PSX_FN_END();
}

void func_8003B5B0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003B5B0);

    PSX_BH_BLOCK(cpu, 0x8003B5B0, 9);
    FRAME_PUSH(0x8003B5B4, kFrameBytes);
    LBUP(kGroup, V0);
    R(V0) = R(V0) << 2;
    R(AT) = hi16(kGroupTable2) + R(V0);
    psx_bh_lw(cpu, kGroupTable2 + R(V0), V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL_REG(cpu, V0, 0x8003B5DC);

    PSX_BH_BLOCK(cpu, 0x8003B5DC, 3);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kFrameBytes);

    PSX_FN_END();
}

void func_8003B5EC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003B5EC);

    PSX_BH_BLOCK(cpu, 0x8003B5EC, 4);
    FRAME_PUSH(0x8003B5F0, kFrameBytes);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSelect, 0x8003B5FC);

    PSX_BH_BLOCK(cpu, 0x8003B5FC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnActions, 0x8003B604);

    PSX_BH_BLOCK(cpu, 0x8003B604, 3);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kFrameBytes);

    PSX_FN_END();
}
