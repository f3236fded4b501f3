// The game unit "game_pctl", fragment "backrun": walking backward (the
// animation and speed chosen by an entity in the sector ahead, a backward
// move every call), running (the game's request and the action button
// first, the turn, the run start, the running step, the hand-over to
// walking on the run button's release and the four-call stop), an empty
// routine and the crossing action's prologue: the sub-state picks, through
// the game's table, a case of the player-handler unit's shared body, which
// runs with this frame open and closes it.
#include "game_pctl_frame.h"
#include "game_pctl_rows.h"

using namespace gpctl;

namespace {

constexpr u32 kFnSector = 0x8005CBBCu;
constexpr u32 kFnEngage = 0x80039DD0u;
constexpr u32 kFnTriggerAction = 0x80038FB4u;
constexpr u32 kStopCounter = 224u;
constexpr u32 kBackFrame = 32u;
constexpr u32 kFrameBytes = 24u;
constexpr u32 kCrossFrame = 32u;
constexpr u32 kCrossingEpilogue = 0x8003D5A0u;

}  // namespace

// Start action n of group 1 with ControlFlags bit 0x0040 cleared.
#define PCTL_START_ACTION(pc, n)                   \
    SBPI(pc, kGroup, 1u, V0);                      \
    SHPI(pc + 8u, kAction, (n), V0);               \
    LHUA(kControlFlags, V0);                       \
    R(V0) = R(V0) & 0xFFBFu;                       \
    SHA(pc + 0x18u, kControlFlags, V0)

// s0 = entity record, s1 = entities left to visit (a byte), s2 = the OR
// of the sector tests.
void func_8003C6DC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003C6DC);

    PSX_BH_BLOCK(cpu, 0x8003C6DC, 10);
    FRAME_PUSH(0x8003C6E0, kBackFrame);
    psx_bh_sw(cpu, 0x8003C6E4, R(SP) + 16u, S0, SP);
    psx_bh_sw(cpu, 0x8003C6E8, R(SP) + 20u, S1, SP);
    psx_bh_sw(cpu, 0x8003C6EC, R(SP) + 24u, S2, SP);
    LHUA(kMappedHeld, V0);
    R(V0) = R(V0) & 4u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003C704, 0x8003C6FC)

    PSX_BH_BLOCK(cpu, 0x8003C6FC, 2);
    SBPI(0x8003C700, kSub, 2u, V0);
    PSX_RUN_ON(cpu, 0x8003C704);

    PSX_BH_BLOCK(cpu, 0x8003C704, 4);
    LBUP(kSub, V0);
    R(V1) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003C790, 0x8003C714)

    PSX_BH_BLOCK(cpu, 0x8003C714, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003C724, 0x8003C71C)

    PSX_BH_BLOCK(cpu, 0x8003C71C, 2);
    R(V1) = 2;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003C9F8, 0x8003CA18)

    PSX_BH_BLOCK(cpu, 0x8003C724, 12);
    SBPI(0x8003C728, kSub, 1u, V0);
    SBP(0x8003C72C, kFrameNo, ZR);
    SBP(0x8003C730, kHold, ZR);
    SBPI(0x8003C738, kBlend, 3u, V0);
    SBP(0x8003C73C, kHit, ZR);
    SHP(0x8003C740, kCounter, ZR);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003C760);
    PSX_BH_BLOCK(cpu, 0x8003C760, 4);
    LWA(kGameFlags1, V0);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003C790, 0x8003C774)
    PSX_BH_BLOCK(cpu, 0x8003C774, 2);
    R(A0) = (0u);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnStepSound, 0x8003C790);

    // The sector scan over the active entities, as many as the count.
    PSX_BH_BLOCK(cpu, 0x8003C790, 4);
    R(S2) = 0;
    LBUA(kEntityCount, S1);
    R(S0) = kEntityArray;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003C7A0);

    PSX_BH_BLOCK(cpu, 0x8003C7A0, 3);
    R(V0) = R(S1) & 0xFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003C820, 0x8003C7A8)

    PSX_BH_BLOCK(cpu, 0x8003C7A8, 4);
    psx_bh_lbu(cpu, R(S0), V0, S0);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003C810, 0x8003C7B8)

    PSX_BH_BLOCK(cpu, 0x8003C7B8, 3);
    psx_bh_lh(cpu, R(S0) + 136u, V0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) < 0)
    PSX_BRANCH_END(cpu, 0x8003C808, 0x8003C7C4)

    PSX_BH_BLOCK(cpu, 0x8003C7C4, 4);
    psx_bh_lbu(cpu, R(S0) + 2u, V0, S0);
    R(V0) = R(V0) & 0x80u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003C808, 0x8003C7D4)

    PSX_BH_BLOCK(cpu, 0x8003C7D4, 7);
    R(A0) = 512;
    R(A1) = 8000;
    R(A2) = R(S0) + 52u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnSector, 0x8003C7F0);

    PSX_BH_BLOCK(cpu, 0x8003C7F0, 2);
    R(S2) = R(S2) | R(V0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003C808);

    PSX_BH_BLOCK(cpu, 0x8003C808, 2);
    R(S1) = R(S1) - 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003C810);

    PSX_BH_BLOCK(cpu, 0x8003C810, 3);
    R(S0) = R(S0) + kEntityBytes;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8003C7A0);

    PSX_BH_BLOCK(cpu, 0x8003C820, 3);
    R(V0) = R(S2) & 0xFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003C8F0, 0x8003C82C)

    // Nothing ahead: animation 3, sounds at frames 8 and 22, speed 64.
    PSX_BH_BLOCK(cpu, 0x8003C82C, 4);
    LBUP(kAnimNo, V0);
    R(V1) = 3;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003C858, 0x8003C83C)

    PSX_BH_BLOCK(cpu, 0x8003C83C, 7);
    SBP(0x8003C83C, kAnimNo, V1);
    SBP(0x8003C840, kFrameNo, ZR);
    SBP(0x8003C844, kHold, ZR);
    SBP(0x8003C848, kBlend, V1);
    PSX_RUN_ON(cpu, 0x8003C858);

    PSX_BH_BLOCK(cpu, 0x8003C858, 3);
    LHP(kCounter, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003C8D8, 0x8003C864)

    PSX_BH_BLOCK(cpu, 0x8003C864, 5);
    LWA(kCurrentActorPointer, V0);
    psx_bh_lbu(cpu, R(V0) + kFrameNo, V0, V0);
    R(V1) = 8;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003C8B8, 0x8003C878)

    PSX_BH_BLOCK(cpu, 0x8003C878, 2);
    R(V1) = 22;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003C8D8, 0x8003C8B8)

    PSX_BH_BLOCK(cpu, 0x8003C8B8, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnStepSound, 0x8003C8D8);

    PSX_BH_BLOCK(cpu, 0x8003C8D8, 3);
    SHPI(0x8003C8DC, kSpeed, 64u, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8003C988);

    // An entity ahead: animation 2, sounds at frames 7 and 27 on hold 1,
    // speed 60.
    PSX_BH_BLOCK(cpu, 0x8003C8F0, 4);
    LBUP(kAnimNo, V0);
    R(V1) = 2;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003C920, 0x8003C900)

    PSX_BH_BLOCK(cpu, 0x8003C900, 7);
    SBP(0x8003C900, kAnimNo, V1);
    SBP(0x8003C904, kFrameNo, ZR);
    SBP(0x8003C908, kHold, ZR);
    SBPI(0x8003C910, kBlend, 3u, V0);
    PSX_RUN_ON(cpu, 0x8003C920);

    PSX_BH_BLOCK(cpu, 0x8003C920, 5);
    LWA(kCurrentActorPointer, T0);
    psx_bh_lbu(cpu, R(T0) + kFrameNo, V0, T0);
    R(V1) = 7;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003C940, 0x8003C934)

    PSX_BH_BLOCK(cpu, 0x8003C934, 2);
    R(V1) = 27;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003C978, 0x8003C940)

    PSX_BH_BLOCK(cpu, 0x8003C940, 4);
    psx_bh_lbu(cpu, R(T0) + kHold, V0, T0);
    R(V1) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003C978, 0x8003C950)

    PSX_BH_BLOCK(cpu, 0x8003C950, 3);
    LHP(kCounter, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003C978, 0x8003C95C)

    PSX_BH_BLOCK(cpu, 0x8003C95C, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnStepSound, 0x8003C978);

    PSX_BH_BLOCK(cpu, 0x8003C978, 3);
    SHPI(0x8003C97C, kSpeed, 60u, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003C988);

    PSX_BH_BLOCK(cpu, 0x8003C988, 4);
    LWA(kGameFlags1, V0);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003C9B4, 0x8003C998)

    PSX_BH_BLOCK(cpu, 0x8003C998, 6);
    ANIM_STEP(kPose, 0x400u, 0x8003CA18);

    PSX_BH_BLOCK(cpu, 0x8003C9B4, 9);
    LHP(kSpeed, V0);
    R(V0) = psx_sra(R(V0) + (R(V0) >> 31), 1u);
    SHP(0x8003C9C4, kSpeed, V0);
    LHUP(kCounter, V1);
    R(V0) = R(V1) - 1u;
    SHP(0x8003C9D0, kCounter, V0);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x8003CA18, 0x8003C9D8)

    PSX_BH_BLOCK(cpu, 0x8003C9D8, 6);
    ANIM_STEP(kPose, 0x400u, 0x8003C9F0);

    PSX_BH_BLOCK(cpu, 0x8003C9F0, 2);
    SHPI(0x8003C9F0, kCounter, 1u, V0);
    PSX_GOTO(cpu, 0x8003CA18);

    PSX_BH_BLOCK(cpu, 0x8003C9F8, 4);
    SHP(0x8003C9F8, kAction, ZR);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStepSound, 0x8003CA18);

    // The backward move, every call.
    PSX_BH_BLOCK(cpu, 0x8003CA18, 3);
    R(A0) = 2048;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMoveForward, 0x8003CA28);

    PSX_BH_BLOCK(cpu, 0x8003CA28, 6);
    FRAME_POP(kBackFrame);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S2, SP);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kBackFrame);

    PSX_FN_END();
}

void func_8003CA48(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003CA48);

    // The game's request: state 16, nothing else in this call.
    PSX_BH_BLOCK(cpu, 0x8003CA48, 5);
    FRAME_PUSH(0x8003CA4C, kFrameBytes);
    LWA(kGameFlags0, V0);
    R(V0) = R(V0) & 0x40u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003CA88, 0x8003CA5C)

    PSX_BH_BLOCK(cpu, 0x8003CA5C, 5);
    SBPI(0x8003CA60, kGroup, 1u, V0);
    SHPI(0x8003CA68, kAction, 16u, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8003CF40);

    // The action button: engage, trigger, special state.
    PSX_BH_BLOCK(cpu, 0x8003CA88, 4);
    LHUA(kMappedPressed, V0);
    R(V0) = R(V0) & 0x80u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003CB78, 0x8003CA98)

    PSX_BH_BLOCK(cpu, 0x8003CA98, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnEngage, 0x8003CAA0);

    PSX_BH_BLOCK(cpu, 0x8003CAA0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003CAF0, 0x8003CAA8)

    PSX_BH_BLOCK(cpu, 0x8003CAA8, 14);
    SBPI(0x8003CAAC, kHit, 0x80u, V0);
    PCTL_START_ACTION(0x8003CAB0, 10u);
    LWA(kGameFlags0, V0);
    R(V0) = R(V0) | 0x80u;
    SWA(0x8003CAD4, kGameFlags0, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003CF40);

    PSX_BH_BLOCK(cpu, 0x8003CAF0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnTriggerAction, 0x8003CAF8);

    PSX_BH_BLOCK(cpu, 0x8003CAF8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003CB30, 0x8003CB00)

    PSX_BH_BLOCK(cpu, 0x8003CB00, 9);
    PCTL_START_ACTION(0x8003CB00, 12u);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003CF40);

    PSX_BH_BLOCK(cpu, 0x8003CB30, 4);
    LBUP(kFlags3, V0);
    R(V0) = R(V0) & 0x20u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003CB78, 0x8003CB40)

    PSX_BH_BLOCK(cpu, 0x8003CB40, 12);
    SBPI(0x8003CB44, kHit, 0x80u, V0);
    PCTL_START_ACTION(0x8003CB48, 17u);
    LWA(kGameFlags0, V0);
    R(V0) = R(V0) & 0x10u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003CF40, 0x8003CB70)

    PSX_BH_BLOCK(cpu, 0x8003CB70, 2);
    SHPI(0x8003CB70, kAction, 11u, V0);
    PSX_GOTO(cpu, 0x8003CF40);

    // Stop requests, in sub-states 0 and 1 only.
    PSX_BH_BLOCK(cpu, 0x8003CB78, 4);
    LBUP(kSub, V0);
    R(V0) = R(V0) < 2u ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003CBD0, 0x8003CB88)

    PSX_BH_BLOCK(cpu, 0x8003CB88, 4);
    LHUA(kMappedHeld, V0);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003CB9C, 0x8003CB94)

    PSX_BH_BLOCK(cpu, 0x8003CB94, 2);
    SBPI(0x8003CB94, kSub, 2u, V0);
    PSX_RUN_ON(cpu, 0x8003CB9C);

    PSX_BH_BLOCK(cpu, 0x8003CB9C, 4);
    LHUA(kMappedHeld, V0);
    R(V0) = R(V0) & 0x100u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003CBD0, 0x8003CBAC)

    PSX_BH_BLOCK(cpu, 0x8003CBAC, 3);
    LBUP(kItem, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003CBD0, 0x8003CBB8)

    PSX_BH_BLOCK(cpu, 0x8003CBB8, 2);
    SBPI(0x8003CBB8, kSub, 2u, V0);
    PSX_RUN_ON(cpu, 0x8003CBD0);

    // The turn, +48 then -48, kept to 12 bits.
    PSX_BH_BLOCK(cpu, 0x8003CBD0, 5);
    LHUP(kFacing, V1);
    LHUA(kMappedHeld, V0);
    R(V0) = R(V0) & 2u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003CBF0, 0x8003CBE4)

    PSX_BH_BLOCK(cpu, 0x8003CBE4, 3);
    R(V1) = (R(V1) + 48u) & 0xFFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8003CBF0);

    PSX_BH_BLOCK(cpu, 0x8003CBF0, 4);
    LHUA(kMappedHeld, V0);
    R(V0) = R(V0) & 8u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003CC0C, 0x8003CC00)

    PSX_BH_BLOCK(cpu, 0x8003CC00, 3);
    R(V1) = (R(V1) - 48u) & 0xFFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8003CC0C);

    PSX_BH_BLOCK(cpu, 0x8003CC0C, 5);
    SHP(0x8003CC0C, kFacing, V1);
    LBUP(kSub, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003CC50, 0x8003CC20)

    PSX_BH_BLOCK(cpu, 0x8003CC20, 2);
    R(V1) = 1;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003CCD0, 0x8003CC2C)

    PSX_BH_BLOCK(cpu, 0x8003CC2C, 2);
    R(V1) = 2;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003CE48, 0x8003CC38)

    PSX_BH_BLOCK(cpu, 0x8003CC38, 2);
    R(V1) = 3;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003CE88, 0x8003CF28)

    // Run start: speed 210, animation 3 from frame 1, or 12 after a
    // frame of 10..24.
    PSX_BH_BLOCK(cpu, 0x8003CC50, 20);
    LBUP(kFrameNo, T0);
    SHPI(0x8003CC58, kSpeed, 210u, V0);
    SBPI(0x8003CC60, kHold, 1u, V0);
    SBPI(0x8003CC68, kAnimNo, 3u, V0);
    SBPI(0x8003CC70, kSub, 1u, V0);
    SBPI(0x8003CC78, kBlend, 3u, V0);
    SBP(0x8003CC7C, kHit, ZR);
    SBPI(0x8003CC84, kFrameNo, 1u, V0);
    R(V0) = (R(T0) - 10u) < 15u ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003CCB0, 0x8003CCA8)

    PSX_BH_BLOCK(cpu, 0x8003CCA8, 2);
    SBPI(0x8003CCA8, kFrameNo, 12u, V0);
    PSX_RUN_ON(cpu, 0x8003CCB0);

    PSX_BH_BLOCK(cpu, 0x8003CCB0, 2);
    SHP(0x8003CCB0, kCounter, ZR);
    PSX_RUN_ON(cpu, 0x8003CCB8);
    PSX_BH_BLOCK(cpu, 0x8003CCB8, 4);
    LWA(kGameFlags1, V0);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003CCD0, 0x8003CCC8)
    PSX_BH_BLOCK(cpu, 0x8003CCC8, 2);
    R(A0) = (1u);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnStepSound, 0x8003CCD0);

    // Running step: sounds at frames 0 and 10 on the stepping calls.
    PSX_BH_BLOCK(cpu, 0x8003CCD0, 3);
    LHP(kCounter, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003CD40, 0x8003CCDC)

    PSX_BH_BLOCK(cpu, 0x8003CCDC, 5);
    LWA(kCurrentActorPointer, V0);
    psx_bh_lbu(cpu, R(V0) + kFrameNo, V0, V0);
    R(V1) = (0u);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003CCFC, 0x8003CCF0)
    PSX_BH_BLOCK(cpu, 0x8003CCF0, 2);
    R(A0) = (1u);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnStepSound, 0x8003CCFC);
    PSX_BH_BLOCK(cpu, 0x8003CCFC, 5);
    LWA(kCurrentActorPointer, V0);
    psx_bh_lbu(cpu, R(V0) + kFrameNo, V0, V0);
    R(V1) = (10u);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003CD40, 0x8003CD10)
    PSX_BH_BLOCK(cpu, 0x8003CD10, 2);
    R(A0) = (1u);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnStepSound, 0x8003CD40);

    PSX_BH_BLOCK(cpu, 0x8003CD40, 5);
    SHPI(0x8003CD44, kSpeed, 210u, V0);
    LWA(kGameFlags1, V0);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003CD80, 0x8003CD54)

    PSX_BH_BLOCK(cpu, 0x8003CD54, 6);
    ANIM_STEP(kPose2, 0x400u, 0x8003CD6C);

    PSX_BH_BLOCK(cpu, 0x8003CD6C, 2);
    SHP(0x8003CD6C, kCounter, ZR);
    PSX_GOTO(cpu, 0x8003CDC0);

    PSX_BH_BLOCK(cpu, 0x8003CD80, 7);
    SHPI(0x8003CD84, kSpeed, 105u, V0);
    LHUP(kCounter, V1);
    R(V0) = R(V1) - 1u;
    SHP(0x8003CD90, kCounter, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x8003CDC0, 0x8003CD9C)

    PSX_BH_BLOCK(cpu, 0x8003CD9C, 6);
    ANIM_STEP(kPose2, 0x400u, 0x8003CDB4);

    PSX_BH_BLOCK(cpu, 0x8003CDB4, 2);
    SHPI(0x8003CDB4, kCounter, 1u, V0);
    PSX_RUN_ON(cpu, 0x8003CDC0);

    // The run button released: walking (state 1, sub-state 1) with the
    // phase matched.
    PSX_BH_BLOCK(cpu, 0x8003CDC0, 4);
    LHUA(kMappedHeld, V0);
    R(V0) = R(V0) & 0x200u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003CF28, 0x8003CDD0)

    PSX_BH_BLOCK(cpu, 0x8003CDD0, 12);
    SHPI(0x8003CDD4, kAction, 0x0101u, V0);
    SBP(0x8003CDD8, kGroup, ZR);
    LBUP(kFrameNo, T0);
    SBPI(0x8003CDE4, kFrameNo, 10u, V0);
    R(V0) = (R(T0) - 1u) < 11u ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003CE28, 0x8003CE20)

    PSX_BH_BLOCK(cpu, 0x8003CE20, 2);
    SBPI(0x8003CE20, kFrameNo, 25u, V0);
    PSX_RUN_ON(cpu, 0x8003CE28);

    PSX_BH_BLOCK(cpu, 0x8003CE28, 5);
    SBPI(0x8003CE2C, kAnimNo, 2u, V0);
    SBPI(0x8003CE34, kBlend, 3u, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8003CF28);

    // Stop start: base animation 0, the stop counter 0.
    PSX_BH_BLOCK(cpu, 0x8003CE48, 10);
    SBP(0x8003CE48, kFrameNo, ZR);
    SBP(0x8003CE4C, kHold, ZR);
    SBP(0x8003CE50, kAnimNo, ZR);
    SBPI(0x8003CE58, kSub, 3u, V0);
    SBP(0x8003CE5C, kBlend, V0);
    SBP(0x8003CE60, kStopCounter, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003CE88);

    // Stopping: 30 off the speed for three calls; the fourth ends in state
    // 0 and leaves the speed at -30.
    PSX_BH_BLOCK(cpu, 0x8003CE88, 6);
    ANIM_STEP(kPose, 0x400u, 0x8003CEA0);

    PSX_BH_BLOCK(cpu, 0x8003CEA0, 6);
    LBUP(kStopCounter, V0);
    R(V0) = (R(V0) + 1u) & 0xFFu;
    SBP(0x8003CEA8, kStopCounter, V0);
    R(V0) = R(V0) < 4u ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003CF10, 0x8003CEB4)

    PSX_BH_BLOCK(cpu, 0x8003CEB4, 6);
    SBP(0x8003CEB4, kGroup, ZR);
    SHP(0x8003CEB8, kAction, ZR);
    SHP(0x8003CEBC, kSpeed, ZR);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStepSound, 0x8003CF10);

    PSX_BH_BLOCK(cpu, 0x8003CF10, 4);
    LHP(kSpeed, V0);
    R(V0) = R(V0) - 30u;
    SHP(0x8003CF18, kSpeed, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003CF28);

    // The forward move.
    PSX_BH_BLOCK(cpu, 0x8003CF28, 3);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMoveForward, 0x8003CF40);

    PSX_BH_BLOCK(cpu, 0x8003CF40, 3);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kFrameBytes);

    PSX_FN_END();
}

void func_8003CF54(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003CF54);

    PSX_BH_BLOCK(cpu, 0x8003CF54, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The crossing action: a 32-byte frame (s0 at +24, ra at +28), s0 =
// PlayerActor; sub-states 0 to 8 jump through the game's table to the
// cases, which close the frame themselves; 9 and above jump to the shared
// epilogue at 0x8003D5A0, which belongs to the handlers' body.
void func_8003CF5C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003CF5C);

    PSX_BH_BLOCK(cpu, 0x8003CF5C, 7);
    FRAME_PUSH(0x8003CF60, kCrossFrame);
    psx_bh_sw(cpu, 0x8003CF64, R(SP) + 24u, S0, SP);
    R(S0) = kPlayer;
    psx_bh_lbu(cpu, R(S0) + kSub, V0, S0);
    R(V1) = R(V0) < 9u ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8003CF8C, 0x8003CF78)

    PSX_BH_BLOCK(cpu, 0x8003CF78, 5);
    R(V0) = R(V0) << 2;
    R(AT) = hi16(kCrossingTable) + R(V0);
    psx_bh_lw(cpu, kCrossingTable + R(V0), V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8003CF8C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, kCrossingEpilogue);

    PSX_FN_END();
}
