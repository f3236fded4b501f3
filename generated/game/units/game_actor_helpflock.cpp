// The swarm creature pass: each member of the owner's swarm (word +184,
// a0 members of 396 bytes) becomes the current actor in turn, is
// zone-tested, and either drawn as its stain quad (crushed) or measured
// against the player, run through its behaviour state (crush check, then
// wander, rest or leap through the state switch), turned, stepped,
// collided with the room boxes and drawn. The owner is the current actor
// again at the end. The prologue is the function; everything after it is
// the shared body the six state-switch cases enter.
#include "runtime/core/compiled_unit.h"
#include "game_actor_rows.h"
#include "game_actor_helpframe.h"

using namespace ghelp;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kActorHi = 0x800D0000u, kScrHi = 0x1F800000u, kGameHi = 0x800C0000u;
constexpr u32 kControlBits = 0x800CAB00u, kZonePointer = 0x800CAB0Cu, kWorldScreen = 0x800B8B70u;
constexpr u32 kPlayerX = 0x800C5158u, kPlayerZ = 0x800C5160u, kPlayerSpeed = 0x800C51E6u;
constexpr u32 kPlayerHit = 0x800C51ACu, kPlayerByte134 = 0x800C51AAu, kPlayerHitFlag = 0x800C51AEu;
constexpr u32 kBufferIndex = 0x800C3010u, kOtLayer2 = 0x800C88C8u, kStateTable = 0x80010944u;
constexpr u32 kScrDistance = 0x1F800000u, kScrHeader = 0x1F800038u, kScrOffset = 0x1F8003D0u;
constexpr u32 kMemberSize = 396u, kOwnerMembers = 184u;
constexpr u32 kInView = 3u, kCircles = 4u, kModel = 20u, kPackets = 24u, kAngles = 114u;
constexpr u32 kBoxX = 108u, kState = 132u, kShy = 135u, kLeapCount = 188u, kCountdown = 196u;
constexpr u32 kQuad = 228u, kDrift = 364u, kStruck = 368u, kWobble = 370u, kHoldOff = 372u;
constexpr u32 kFnZone = 0x80017FF8u, kFnSpawn = 0x8002202Cu, kFnQuadSetUp = 0x8003DDFCu, kFnQuadDraw = 0x8003E120u;
constexpr u32 kFnBoxes = 0x8004FA64u, kFnSound = 0x800526E0u, kFnJump = 0x8005C140u, kFnTurnTest = 0x8005C6D4u;
constexpr u32 kFnStep = 0x8005DB20u, kFnRandom = 0x8005FD28u, kFnSetMatrix = 0x80067B68u;
constexpr u32 kFnCompose = 0x80067C68u, kFnRotation = 0x8006D234u, kFnSortTriangles = 0x8006FA14u;
constexpr u32 abs32(u32 v) { return static_cast<i32>(v) < 0 ? 0u - v : v; }

inline void current(CPUState* cpu, u32 reg) {
    R(reg) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, reg, reg);
}

// The zero offset of the spawned objects and the spawn's stack arguments.
inline void spawn_args(CPUState* cpu, u32 pc, u32 subtype) {
    R(AT) = kScrHi;
    for (u32 k = 0; k < 3u; ++k) sw(cpu, pc + 4u * k, kScrOffset + 4u * k, ZR, AT);
    current(cpu, V1);
    R(A0) = 0u;
    R(A1) = subtype;
    R(A2) = 0u;
    R(A3) = R(V1) + kActMatrix;
    R(V0) = kScrOffset;
    sw(cpu, pc + 16u, R(SP) + 16u, V0, SP);
    sw(cpu, pc + 20u, R(SP) + 20u, ZR, SP);
}
}  // namespace

// a0 = member count (low byte). Frame: 48 bytes, the callees' stack
// arguments +16..+27, s0 (owner) +28, s1 (members left) +32, ra +40.
void func_8005DE44(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005DE44);
    PSX_BH_BLOCK(cpu, 0x8005DE44, 10);
    push(cpu, 0x8005DE48, 48u, 28u, {S0, S1});
    sw(cpu, 0x8005DE50, R(SP) + 40u, RA, SP);
    current(cpu, S0);
    psx_bh_lw(cpu, R(S0) + kOwnerMembers, V0, S0);
    R(AT) = kActorHi;
    sw(cpu, 0x8005DE60, kCurrentActor, V0, AT);
    R(S1) = R(A0) & 0xFFu;
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, 0x8005DE6Cu);
    PSX_FN_END();
}

void psx_alias_body_8005DE44(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_8005DE44, entry);

    // A member: the zone test.
    PSX_BH_BLOCK(cpu, 0x8005DE6C, 5);
    current(cpu, V1);
    R(A0) = R(V1) + kActX;
    R(A1) = kActorHi;
    psx_bh_lw(cpu, kZonePointer, A1, A1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnZone, 0x8005DE80);

    PSX_BH_BLOCK(cpu, 0x8005DE80, 5);
    current(cpu, V1);
    sb(cpu, 0x8005DE88, R(V1) + kInView, V0, V1);
    psx_bh_lbu(cpu, R(V1), V0, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8005DEBC, 0x8005DE94)

    // Crushed: the stain quad while in view.
    PSX_BH_BLOCK(cpu, 0x8005DE94, 3);
    psx_bh_lbu(cpu, R(V1) + kInView, V0, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005E3F0, 0x8005DEA0)

    PSX_BH_BLOCK(cpu, 0x8005DEA0, 5);
    R(A0) = R(V1) + kActX;
    R(A1) = R(V1) + kQuad;
    R(A2) = 0u;
    psx_bh_lh(cpu, R(V1) + kActFacing, A3, V1);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnQuadDraw, 0x8005DEB4);

    PSX_BH_BLOCK(cpu, 0x8005DEB4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8005E3F0);

    // Live: acts only while the game lets it.
    PSX_BH_BLOCK(cpu, 0x8005DEBC, 4);
    R(V0) = kActorHi;
    psx_bh_lhu(cpu, kControlBits, V0, V0);
    R(V0) &= 4u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005E368, 0x8005DECC)

    PSX_BH_BLOCK(cpu, 0x8005DECC, 17);
    R(V0) = kGameHi;
    psx_bh_lw(cpu, kPlayerX, T0, V0);
    psx_bh_lw(cpu, R(V1) + kActX, A0, V1);
    psx_bh_lw(cpu, kPlayerZ, T1, V0);
    psx_bh_lw(cpu, R(V1) + kActZ, A1, V1);
    R(T0) = abs32(R(T0) - R(A0)) + abs32(R(T1) - R(A1));
    R(AT) = kScrHi;
    sw(cpu, 0x8005DEFC, kScrDistance, T0, AT);
    psx_bh_lhu(cpu, R(V1) + kHoldOff, V0, V1);
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    R(V0) -= 1u;
    PSX_BRANCH_END(cpu, 0x8005DF18, 0x8005DF10)

    PSX_BH_BLOCK(cpu, 0x8005DF10, 2);
    sh(cpu, 0x8005DF10, R(V1) + kHoldOff, V0, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005DF18);

    // The crush check.
    PSX_BH_BLOCK(cpu, 0x8005DF18, 4);
    R(AT) = kScrHi;
    psx_bh_lw(cpu, kScrDistance, V0, AT);
    R(T0) = psx_slt(R(V0), 400u);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005DFF4, 0x8005DF28)

    PSX_BH_BLOCK(cpu, 0x8005DF28, 4);
    R(V0) = kGameHi;
    psx_bh_lh(cpu, kPlayerSpeed, V0, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005DFF4, 0x8005DF38)

    PSX_BH_BLOCK(cpu, 0x8005DF38, 4);
    current(cpu, V1);
    psx_bh_lbu(cpu, R(V1) + kState, V0, V1);
    R(T1) = 5u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == R(T1))
    PSX_BRANCH_END(cpu, 0x8005DFF4, 0x8005DF48)

    PSX_BH_BLOCK(cpu, 0x8005DF48, 16);
    sb(cpu, 0x8005DF48, R(V1), ZR, V1);
    R(V0) = 0x00FF55DFu;
    R(AT) = kScrHi;
    sw(cpu, 0x8005DF54, kScrWord, V0, AT);
    sh(cpu, 0x8005DF58, kScrShort, ZR, AT);
    sh(cpu, 0x8005DF5C, kScrShort + 2u, ZR, AT);
    sh(cpu, 0x8005DF60, kScrShort + 4u, ZR, AT);
    R(A0) = kScrShort;
    R(A1) = R(V1) + kQuad;
    R(A2) = 300u;
    R(A3) = 300u;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnQuadSetUp, 0x8005DF88);

    PSX_BH_BLOCK(cpu, 0x8005DF88, 14);
    spawn_args(cpu, 0x8005DF88, 10u);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnSpawn, 0x8005DFC0);

    PSX_BH_BLOCK(cpu, 0x8005DFC0, 5);
    current(cpu, V1);
    psx_bh_lhu(cpu, R(V1) + kHoldOff, V0, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8005DFE8, 0x8005DFD4)

    PSX_BH_BLOCK(cpu, 0x8005DFD4, 3);
    R(A0) = 6u;
    R(A1) = 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSound, 0x8005DFE0);

    PSX_BH_BLOCK(cpu, 0x8005DFE0, 2);
    current(cpu, V1);
    R(V0) = 45u;
    sh(cpu, 0x8005DFE4, R(V1) + kHoldOff, V0, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005DFE8);

    PSX_BH_BLOCK(cpu, 0x8005DFE8, 3);
    current(cpu, V1);
    R(V0) = 6u;
    sb(cpu, 0x8005DFF0, R(V1) + kState, V0, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005DFF4);

    // The state switch.
    PSX_BH_BLOCK(cpu, 0x8005DFF4, 5);
    current(cpu, V1);
    psx_bh_lbu(cpu, R(V1) + kState, V0, V1);
    R(T0) = psx_sltu(R(V0), 6u);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T0) == 0u)
    R(V0) <<= 2;
    PSX_BRANCH_END(cpu, 0x8005E340, 0x8005E008)

    PSX_BH_BLOCK(cpu, 0x8005E008, 4);
    R(AT) = 0x80010000u + R(V0);
    psx_bh_lw(cpu, R(AT) + (kStateTable - 0x80010000u), V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_TABLE(R(V0))
    PSX_TABLE_CASE(cpu, 0x8005E08C)
    PSX_TABLE_CASE(cpu, 0x8005E0F4)
    PSX_TABLE_CASE(cpu, 0x8005E1A4)
    PSX_TABLE_CASE(cpu, 0x8005E1D0)
    PSX_TABLE_CASE(cpu, 0x8005E1F8)
    PSX_TABLE_CASE(cpu, 0x8005E23C)
    PSX_JUMP_TABLE_END(cpu)

    // State 0: a wander starts (countdown, drift, drift sign, speed).
    PSX_BH_BLOCK(cpu, 0x8005E08C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRandom, 0x8005E094);

    PSX_BH_BLOCK(cpu, 0x8005E094, 5);
    current(cpu, V1);
    R(V0) &= 63u;
    sh(cpu, 0x8005E09C, R(V1) + kCountdown, V0, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnRandom, 0x8005E0A8);

    PSX_BH_BLOCK(cpu, 0x8005E0A8, 4);
    current(cpu, V1);
    R(V0) &= 63u;
    sh(cpu, 0x8005E0B0, R(V1) + kDrift, V0, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRandom, 0x8005E0B8);

    PSX_BH_BLOCK(cpu, 0x8005E0B8, 9);
    current(cpu, V1);
    R(V0) &= 1u;
    psx_bh_lh(cpu, R(V1) + kDrift, T0, V1);
    {
        const PsxHiLo p = psx_mult(0u - R(T0), R(V0));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
    }
    R(T0) = cpu->lo;
    sh(cpu, 0x8005E0CC, R(V1) + kDrift, T0, V1);
    R(V0) = 1u;
    sb(cpu, 0x8005E0D4, R(V1) + kState, V0, V1);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnRandom, 0x8005E0DC);

    PSX_BH_BLOCK(cpu, 0x8005E0DC, 6);
    current(cpu, V1);
    R(V0) = (R(V0) & 31u) + 100u;
    sh(cpu, 0x8005E0E4, R(V1) + kActSpeed, V0, V1);
    R(V0) = 128u;
    sh(cpu, 0x8005E0EC, R(V1) + kWobble, V0, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8005E0F4);

    // State 1: wander.
    PSX_BH_BLOCK(cpu, 0x8005E0F4, 4);
    R(A0) = kPlayerX;
    R(A1) = 62u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnTurnTest, 0x8005E104);

    PSX_BH_BLOCK(cpu, 0x8005E104, 6);
    R(V0) = psx_sext16(R(V0));
    R(AT) = kScrHi;
    sw(cpu, 0x8005E10C, kScrWord, V0, AT);
    R(T0) = kGameHi;
    psx_bh_lh(cpu, kPlayerSpeed, T0, T0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005E134, 0x8005E11C)

    PSX_BH_BLOCK(cpu, 0x8005E11C, 4);
    current(cpu, V1);
    psx_bh_lbu(cpu, R(V1) + kShy, T1, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T1) == 0u)
    PSX_BRANCH_END(cpu, 0x8005E134, 0x8005E12C)

    PSX_BH_BLOCK(cpu, 0x8005E12C, 2);
    R(V0) = 0u - R(V0);
    sw(cpu, 0x8005E130, kScrWord, V0, AT);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005E134);

    PSX_BH_BLOCK(cpu, 0x8005E134, 16);
    current(cpu, V1);
    R(AT) = kScrHi;
    psx_bh_lhu(cpu, R(V1) + kActFacing, T0, V1);
    psx_bh_lhu(cpu, R(V1) + kDrift, T1, V1);
    psx_bh_lw(cpu, kScrWord, T2, AT);
    psx_bh_lhu(cpu, R(V1) + kWobble, T3, V1);
    R(T0) = R(T0) + R(T1) + R(T2) + R(T3);
    sh(cpu, 0x8005E150, R(V1) + kActFacing, T0, V1);
    R(T3) = 0u - R(T3);
    sh(cpu, 0x8005E158, R(V1) + kWobble, T3, V1);
    psx_bh_lhu(cpu, R(V1) + kCountdown, V0, V1);
    R(T4) = R(V0) - 1u;
    sh(cpu, 0x8005E164, R(V1) + kCountdown, T4, V1);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8005E340, 0x8005E174)

    PSX_BH_BLOCK(cpu, 0x8005E174, 4);
    psx_bh_lw(cpu, kScrWord, T0, AT);
    R(V0) = 4u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005E18C, 0x8005E184)

    PSX_BH_BLOCK(cpu, 0x8005E184, 2);
    R(V0) = 2u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005E18C);

    PSX_BH_BLOCK(cpu, 0x8005E18C, 3);
    sb(cpu, 0x8005E18C, R(V1) + kState, V0, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8005E340);

    // State 2: a rest starts.
    PSX_BH_BLOCK(cpu, 0x8005E1A4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRandom, 0x8005E1AC);

    PSX_BH_BLOCK(cpu, 0x8005E1AC, 9);
    current(cpu, V1);
    R(V0) &= 31u;
    sh(cpu, 0x8005E1B4, R(V1) + kCountdown, V0, V1);
    R(V0) = 3u;
    sb(cpu, 0x8005E1BC, R(V1) + kState, V0, V1);
    sh(cpu, 0x8005E1C0, R(V1) + kActSpeed, ZR, V1);
    sh(cpu, 0x8005E1C4, R(V1) + kWobble, ZR, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8005E1D0);

    // State 3: rest.
    PSX_BH_BLOCK(cpu, 0x8005E1D0, 7);
    current(cpu, V1);
    psx_bh_lhu(cpu, R(V1) + kCountdown, V0, V1);
    R(T0) = R(V0) - 1u;
    sh(cpu, 0x8005E1E0, R(V1) + kCountdown, T0, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8005E340, 0x8005E1EC)

    PSX_BH_BLOCK(cpu, 0x8005E1EC, 2);
    PSX_CYC_ESTIMATE(1);
    sb(cpu, 0x8005E1F0, R(V1) + kState, ZR, V1);
    PSX_GOTO(cpu, 0x8005E340);

    // State 4: a leap starts.
    PSX_BH_BLOCK(cpu, 0x8005E1F8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRandom, 0x8005E200);

    PSX_BH_BLOCK(cpu, 0x8005E200, 8);
    current(cpu, V1);
    R(V0) = (R(V0) & 31u) + 140u;
    sh(cpu, 0x8005E208, R(V1) + kActSpeed, V0, V1);
    R(V0) = 5u;
    sb(cpu, 0x8005E210, R(V1) + kState, V0, V1);
    sb(cpu, 0x8005E214, R(V1) + kLeapCount, ZR, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnRandom, 0x8005E220);

    PSX_BH_BLOCK(cpu, 0x8005E220, 7);
    current(cpu, V1);
    R(V0) = (R(V0) & 127u) + 100u;
    sh(cpu, 0x8005E228, R(V1) + kDrift, V0, V1);
    sh(cpu, 0x8005E22C, R(V1) + kStruck, ZR, V1);
    sh(cpu, 0x8005E230, R(V1) + kWobble, ZR, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8005E23C);

    // State 5: leap; one strike when near.
    PSX_BH_BLOCK(cpu, 0x8005E23C, 7);
    current(cpu, V1);
    psx_bh_lh(cpu, R(V1) + kActSpeed, A0, V1);
    psx_bh_lh(cpu, R(V1) + kDrift, A1, V1);
    R(A2) = 0xFFFFFFE2u;
    R(A3) = 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnJump, 0x8005E258);

    PSX_BH_BLOCK(cpu, 0x8005E258, 4);
    R(V0) &= 0xFFFFu;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005E274, 0x8005E268)

    PSX_BH_BLOCK(cpu, 0x8005E268, 3);
    current(cpu, V1);
    R(V0) = 2u;
    sb(cpu, 0x8005E270, R(V1) + kState, V0, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005E274);

    PSX_BH_BLOCK(cpu, 0x8005E274, 4);
    R(AT) = kScrHi;
    psx_bh_lw(cpu, kScrDistance, V0, AT);
    R(T0) = psx_slt(R(V0), 800u);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005E340, 0x8005E284)

    PSX_BH_BLOCK(cpu, 0x8005E284, 4);
    current(cpu, V1);
    psx_bh_lhu(cpu, R(V1) + kStruck, V0, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8005E340, 0x8005E294)

    PSX_BH_BLOCK(cpu, 0x8005E294, 16);
    R(V0) = 1u;
    sh(cpu, 0x8005E298, R(V1) + kStruck, V0, V1);
    psx_bh_lhu(cpu, R(V1) + kActFacing, V0, V1);
    R(V0) += 1024u;
    sh(cpu, 0x8005E2A4, R(V1) + kActFacing, V0, V1);
    spawn_args(cpu, 0x8005E2A8, 0u);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnSpawn, 0x8005E2D4);

    PSX_BH_BLOCK(cpu, 0x8005E2D4, 10);
    current(cpu, V1);
    psx_bh_lhu(cpu, R(V1) + kActSpeed, V0, V1);
    R(V0) -= 60u;
    sh(cpu, 0x8005E2E0, R(V1) + kActSpeed, V0, V1);
    R(T0) = kGameHi;
    psx_bh_lhu(cpu, kPlayerHit, V0, T0);
    R(V0) -= 3u;
    sh(cpu, 0x8005E2F0, kPlayerHit, V0, T0);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(static_cast<i32>(psx_sext16(R(V0))) >= 0)
    PSX_BRANCH_END(cpu, 0x8005E304, 0x8005E2FC)

    PSX_BH_BLOCK(cpu, 0x8005E2FC, 2);
    R(V0) = 1u;
    sh(cpu, 0x8005E300, kPlayerHit, V0, T0);
    PSX_RUN_ON(cpu, 0x8005E304);

    PSX_BH_BLOCK(cpu, 0x8005E304, 5);
    R(V0) = 100u;
    sb(cpu, 0x8005E308, kPlayerByte134, V0, T0);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(2);
    sb(cpu, 0x8005E310, kPlayerHitFlag, V0, T0);
    PSX_GOTO(cpu, 0x8005E340);

    // After the behaviour: the rotation, the forward step.
    PSX_BH_BLOCK(cpu, 0x8005E340, 4);
    current(cpu, V1);
    R(A0) = R(V1) + kAngles;
    R(A1) = R(V1) + kActMatrix;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRotation, 0x8005E350);

    PSX_BH_BLOCK(cpu, 0x8005E350, 4);
    current(cpu, V1);
    psx_bh_lbu(cpu, R(V1) + kState, V0, V1);
    R(V0) = psx_sltu(R(V0), 6u);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005E368, 0x8005E360)

    PSX_BH_BLOCK(cpu, 0x8005E360, 2);
    psx_bh_lh(cpu, R(V1) + kWobble, A0, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnStep, 0x8005E368);

    // The room boxes, then the drawing.
    PSX_BH_BLOCK(cpu, 0x8005E368, 6);
    current(cpu, V1);
    R(A0) = R(V1) + kActX;
    psx_bh_lw(cpu, R(V1) + kCircles, V0, V1);
    psx_bh_lhu(cpu, R(V0) + 10u, A1, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnBoxes, 0x8005E380);

    PSX_BH_BLOCK(cpu, 0x8005E380, 12);
    current(cpu, V1);
    for (u32 k = 0; k < 3u; ++k) {
        psx_bh_lw(cpu, R(V1) + kActX + 4u * k, V0, V1);
        sh(cpu, 0x8005E388 + 8u * k, R(V1) + kBoxX + 2u * k, V0, V1);
    }
    R(A0) = kWorldScreen;
    R(A1) = R(V1) + kActMatrix;
    R(A2) = kScrMatrix;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnCompose, 0x8005E3B0);

    PSX_BH_BLOCK(cpu, 0x8005E3B0, 5);
    current(cpu, V1);
    psx_bh_lw(cpu, R(V1) + kModel, V0, V1);
    R(AT) = kScrHi;
    sw(cpu, 0x8005E3BC, kScrHeader, V0, AT);
    R(A0) = kScrMatrix;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSetMatrix, 0x8005E3C4);

    PSX_BH_BLOCK(cpu, 0x8005E3C4, 3);
    current(cpu, V1);
    psx_bh_lbu(cpu, R(V1) + kInView, V0, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005E3F0, 0x8005E3D0)

    PSX_BH_BLOCK(cpu, 0x8005E3D0, 8);
    R(AT) = kScrHi;
    psx_bh_lw(cpu, kScrHeader, T0, AT);
    R(T1) = kGameHi;
    psx_bh_lbu(cpu, kBufferIndex, T1, T1);
    psx_bh_lw(cpu, R(T0) + 16u, A0, T0);
    psx_bh_lw(cpu, R(T0) + 0u, A1, T0);
    psx_bh_lw(cpu, R(T0) + 8u, A2, T0);
    psx_bh_lw(cpu, R(V1) + kPackets, A3, V1);
    R(A3) += R(T1) * 40u + 8u;
    psx_bh_lw(cpu, R(T0) + 20u, V0, T0);
    sw(cpu, 0x8005E3E0, R(SP) + 16u, V0, SP);
    R(V0) = 4u;
    sw(cpu, 0x8005E3E4, R(SP) + 20u, V0, SP);
    R(V0) = kOtLayer2 + R(T1) * 20u;
    sw(cpu, 0x8005E3E8, R(SP) + 24u, V0, SP);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnSortTriangles, 0x8005E3F0);

    // The next member.
    PSX_BH_BLOCK(cpu, 0x8005E3F0, 6);
    current(cpu, V0);
    R(V0) += kMemberSize;
    R(AT) = kActorHi;
    sw(cpu, 0x8005E3FC, kCurrentActor, V0, AT);
    R(S1) = (R(S1) - 1u) & 0xFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S1) != 0u)
    PSX_BRANCH_END(cpu, 0x8005DE6C, 0x8005E408)

    PSX_BH_BLOCK(cpu, 0x8005E408, 7);
    R(AT) = kActorHi;
    sw(cpu, 0x8005E408, kCurrentActor, S0, AT);
    psx_bh_lw(cpu, R(SP) + 40u, RA, SP);
    pop(cpu, 28u, {S0, S1});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 48u;
    PSX_JUMP_REG_END(cpu)
    PSX_ALIAS_END();
}
