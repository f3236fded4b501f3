// The actor movement helpers (aim through the room's boundary records, the
// doorway test, turn and move), the look settings and the footstep sounds
// (unit "game_movie", fragment "upmove"). The unit's frame is the shared
// header's, with its default load clear.
#include "runtime/core/compiled_unit.h"
#include "game_movie_rows.h"
#include "game_up_common.h"

using namespace gup;

namespace {
constexpr u32 kFnRouteStep = 0x8002B530u, kFnAngleTo = 0x8002C73Cu, kFnSharedEdge = 0x8002C4D4u;
constexpr u32 kFnBlocked = 0x8002C630u, kFnDoorPoint = 0x8002C0F0u, kFnDoorTest = 0x80058B14u;
constexpr u32 kFnTurnVector = 0x80037D6Cu, kFnStepSound = 0x80052588u;
constexpr u32 kRoomBoundaries = 88u, kRecordBytes = 12u;
constexpr u32 kLookYaw = 204u, kLookPitch = 208u, kLookZ = 212u, kLookFlags = 216u;
constexpr u32 kLookYawStep = 217u, kLookPitchStep = 218u, kLookCountdown = 367u, kLookChoices = 368u;

// Countdown to the first random look choice: 24, 28, 32 or 36.
inline u32 first_countdown(u32 r) { return ((r & 0x18u) + 48u) >> 1; }
}  // namespace

void func_800588BC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800588BC);

    PSX_BH_BLOCK(cpu, 0x800588BC, 12);
    frame_open(cpu, 0x800588BC, 40u, 16u, {S0, S1, S2, S3}, 32u);
    actor(cpu, S0);
    gh(cpu, kPlayerX, A0);
    gh(cpu, kPlayerZ, A1);
    R(A2) = R(S0) + kActAimX;
    R(A3) = R(S0) + kActAimZ;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnRouteStep, 0x800588EC);

    PSX_BH_BLOCK(cpu, 0x800588EC, 8);
    actor(cpu, S0);
    sb(cpu, 0x800588EC, S0, kActRoute, V0);
    fbu(cpu, S0, kActRoute, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(V0) & 0x10u) != 0)
    PSX_BRANCH_END(cpu, 0x8005890C, 0x80058930)

    // Same record, or no route: straight at the player.
    PSX_BH_BLOCK(cpu, 0x8005890C, 5);
    gw(cpu, kPlayerX, A0);
    gw(cpu, kPlayerZ, A1);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnAngleTo, 0x80058920);

    PSX_BH_BLOCK(cpu, 0x80058920, 4);
    actor(cpu, S0);
    sh(cpu, 0x80058920, S0, kActAim, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80058AA4);

    PSX_BH_BLOCK(cpu, 0x80058930, 5);
    fbu(cpu, S0, kActRecord, A0);
    fbu(cpu, S0, kActRoute, A1);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnSharedEdge, 0x80058944);

    // Where the line from the actor to the player crosses the edge.
    PSX_BH_BLOCK(cpu, 0x80058944, 14);
    actor(cpu, S0);
    R(S3) = R(V0) & 0xFFu;
    fw(cpu, S0, kActX, T0);
    fw(cpu, S0, kActZ, T1);
    gw(cpu, kPlayerX, T2);
    gw(cpu, kPlayerZ, T3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S3) == 0)
    PSX_BRANCH_END(cpu, 0x8005897C, 0x800589B4)

    PSX_BH_BLOCK(cpu, 0x8005897C, 14);
    gw(cpu, kSpDoorX, S1);
    R(V0) = mult_lo(cpu, R(T3) - R(T1), R(S1) - R(T0));
    R(S2) = div_lo(cpu, R(V0), R(T2) - R(T0)) + R(T1);
    PSX_CYC_ESTIMATE(8);
    PSX_GOTO(cpu, 0x800589E8);

    PSX_BH_BLOCK(cpu, 0x800589B4, 13);
    gw(cpu, kSpDoorZ, S2);
    R(V0) = mult_lo(cpu, R(T2) - R(T0), R(S2) - R(T1));
    R(S1) = div_lo(cpu, R(V0), R(T3) - R(T1)) + R(T0);
    PSX_CYC_ESTIMATE(8);
    PSX_RUN_ON(cpu, 0x800589E8);

    PSX_BH_BLOCK(cpu, 0x800589E8, 6);
    R(A0) = R(S3);
    R(A1) = psx_sext16(R(S1));
    R(A2) = psx_sext16(R(S2));
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnDoorTest, 0x80058A00);

    PSX_BH_BLOCK(cpu, 0x80058A00, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN((R(V0) & 0xFFu) == 0)
    PSX_BRANCH_END(cpu, 0x80058A5C, 0x80058A10)

    PSX_BH_BLOCK(cpu, 0x80058A10, 4);
    R(A0) = psx_sext16(R(S1));
    R(A1) = psx_sext16(R(S2));
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnBlocked, 0x80058A20);

    PSX_BH_BLOCK(cpu, 0x80058A20, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) != 0)
    PSX_BRANCH_END(cpu, 0x80058A5C, 0x80058A30)

    PSX_BH_BLOCK(cpu, 0x80058A30, 4);
    R(A0) = R(S1);
    R(A1) = R(S2);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnAngleTo, 0x80058A40);

    PSX_BH_BLOCK(cpu, 0x80058A40, 7);
    actor(cpu, S0);
    sh(cpu, 0x80058A40, S0, kActAim, V0);
    sh(cpu, 0x80058A40, S0, kActAimX, S1);
    sh(cpu, 0x80058A40, S0, kActAimZ, S2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80058AA4);

    // Outside the doorway or blocked: the doorway point chosen for the actor.
    PSX_BH_BLOCK(cpu, 0x80058A5C, 9);
    actor(cpu, S0);
    fw(cpu, S0, kActX, A0);
    fw(cpu, S0, kActZ, A1);
    fbu(cpu, S0, kActRoute, A2);
    fbu(cpu, S0, kActRecord, A3);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDoorPoint, 0x80058A80);

    PSX_BH_BLOCK(cpu, 0x80058A80, 9);
    actor(cpu, S0);
    sh(cpu, 0x80058A80, S0, kActAim, V0);
    gw(cpu, kSpDoorX, V0);
    sh(cpu, 0x80058A80, S0, kActAimX, V0);
    gw(cpu, kSpDoorZ, V0);
    sh(cpu, 0x80058A80, S0, kActAimZ, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80058AA4);

    PSX_BH_BLOCK(cpu, 0x80058AA4, 8);
    frame_restore(cpu, 16u, {S0, S1, S2, S3}, 32u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 40u);

    PSX_FN_END();
}

void func_80058B14(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80058B14);

    PSX_BH_BLOCK(cpu, 0x80058B14, 1);
    R(T0) = R(A1);
    PSX_CYC_ESTIMATE(1);
    PSX_FALL_THROUGH(cpu, func_80058B18);

    PSX_FN_END();
}

namespace {
// The greater of two unsigned halfwords at a and b, or the smaller.
inline u32 max_half(CPUState* cpu, u32 a, u32 b, u32 off) {
    fhu(cpu, a, off, V0);
    fhu(cpu, b, off, V1);
    return R(V0) > R(V1) ? R(V0) : R(V1);
}
inline u32 min_half(CPUState* cpu, u32 a, u32 b, u32 off) {
    fhu(cpu, a, off, V0);
    fhu(cpu, b, off, V1);
    return R(V0) < R(V1) ? R(V0) : R(V1);
}
}  // namespace

void func_80058B18(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80058B18);

    // The span both records cover along the edge, and its margin.
    PSX_BH_BLOCK(cpu, 0x80058B18, 36);
    frame_open(cpu, 0x80058B18, 48u, 16u, {S0, S1, S2, S3, S4, S5}, 40u);
    R(S0) = R(A0) & 0xFFu;
    R(S1) = R(T0);
    R(S2) = R(A2);
    actor(cpu, T1);
    gw(cpu, kRoomDataPointer, T2);
    fw(cpu, T2, kRoomBoundaries, T2);
    fbu(cpu, T1, kActRecord, T3);
    R(T3) = R(T2) + kRecordBytes * R(T3);
    fbu(cpu, T1, kActRoute, T4);
    R(T4) = R(T2) + kRecordBytes * R(T4);
    {
        const u32 lo_off = R(S0) != 0 ? 2u : 4u;
        R(S3) = max_half(cpu, T3, T4, lo_off);
        R(S4) = min_half(cpu, T3, T4, lo_off + 4u);
    }
    R(S5) = static_cast<u32>(static_cast<i32>(R(S4) - R(S3)) >> 3) + 640u;
    PSX_CYC_ESTIMATE(16);
    PSX_BRANCH_BEGIN(R(S0) == 0)
    PSX_BRANCH_END(cpu, 0x80058BE4, 0x80058BA8)

    PSX_BH_BLOCK(cpu, 0x80058BA8, 4);
    R(A0) = psx_sext16(R(S3));
    R(A1) = psx_sext16(R(S2));
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnBlocked, 0x80058BB8);

    PSX_BH_BLOCK(cpu, 0x80058BB8, 6);
    if (R(V0) & 0xFFFFu) R(S3) = R(S3) + R(S5);
    R(A0) = psx_sext16(R(S4));
    R(A1) = psx_sext16(R(S2));
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnBlocked, 0x80058BD0);

    PSX_BH_BLOCK(cpu, 0x80058BD0, 5);
    if (R(V0) & 0xFFFFu) R(S4) = R(S4) - R(S5);
    R(V1) = R(S1);
    PSX_CYC_ESTIMATE(5);
    PSX_GOTO(cpu, 0x80058C1C);

    PSX_BH_BLOCK(cpu, 0x80058BE4, 4);
    R(A0) = psx_sext16(R(S1));
    R(A1) = psx_sext16(R(S3));
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnBlocked, 0x80058BF4);

    PSX_BH_BLOCK(cpu, 0x80058BF4, 6);
    if (R(V0) & 0xFFFFu) R(S3) = R(S3) + R(S5);
    R(A0) = psx_sext16(R(S1));
    R(A1) = psx_sext16(R(S4));
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnBlocked, 0x80058C0C);

    PSX_BH_BLOCK(cpu, 0x80058C0C, 4);
    if (R(V0) & 0xFFFFu) R(S4) = R(S4) - R(S5);
    R(V1) = R(S2);
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x80058C1C);

    // Inside when lo <= c < hi, as unsigned halfwords.
    PSX_BH_BLOCK(cpu, 0x80058C1C, 14);
    {
        const u32 lo = R(S3) & 0xFFFFu, hi = R(S4) & 0xFFFFu, c = R(V1) & 0xFFFFu;
        R(V0) = (hi >= lo && lo <= c && c < hi) ? 1u : 0u;
    }
    frame_restore(cpu, 16u, {S0, S1, S2, S3, S4, S5}, 40u);
    PSX_CYC_ESTIMATE(6);
    UP_RETURN(cpu, 48u);

    PSX_FN_END();
}

void func_80058CC8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80058CC8);

    PSX_BH_BLOCK(cpu, 0x80058CC8, 14);
    actor(cpu, V1);
    fbu(cpu, V1, kActType, V0);
    R(A0) = psx_sext16(R(A0) + 8u * (R(V0) & 1u));
    fh(cpu, V1, kActAim, A1);
    fh(cpu, V1, kActFacing, A2);
    R(A3) = R(A1) - R(A2);
    PSX_CYC_ESTIMATE(7);
    PSX_BRANCH_BEGIN(R(A3) + R(A0) <= 2u * R(A0))
    PSX_BRANCH_END(cpu, 0x80058D00, 0x80058D0C)

    PSX_BH_BLOCK(cpu, 0x80058D00, 3);
    sh(cpu, 0x80058D00, V1, kActFacing, A1);
    PSX_CYC_ESTIMATE(1);
    UP_RETURN(cpu, 0u);

    // Bit 11 of the difference chooses the direction; then 0..4095.
    PSX_BH_BLOCK(cpu, 0x80058D0C, 10);
    R(V0) = (R(A3) & 0x800u) ? R(A2) - R(A0) : R(A2) + R(A0);
    sh(cpu, 0x80058D0C, V1, kActFacing, V0);
    fhu(cpu, V1, kActFacing, V0);
    R(V0) = R(V0) & 0xFFFu;
    sh(cpu, 0x80058D0C, V1, kActFacing, V0);
    PSX_CYC_ESTIMATE(5);
    UP_RETURN(cpu, 0u);

    PSX_FN_END();
}

void func_80058D58(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80058D58);

    PSX_BH_BLOCK(cpu, 0x80058D58, 14);
    frame_open(cpu, 0x80058D58, 24u, 16u, {}, 16u);
    gsh(cpu, 0x80058D58, kSpVec, A0);
    gsh(cpu, 0x80058D58, kSpVec + 2u, ZR);
    gsh(cpu, 0x80058D58, kSpVec + 4u, ZR);
    actor(cpu, V0);
    fh(cpu, V0, kActFacing, A0);
    R(A1) = kSpVec;
    R(A2) = kSpVec;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnTurnVector, 0x80058D90);

    PSX_BH_BLOCK(cpu, 0x80058D90, 14);
    actor(cpu, V1);
    fw(cpu, V1, kActX, V0);
    gh(cpu, kSpVec, A0);
    R(V0) = R(V0) + R(A0);
    sw(cpu, 0x80058D90, V1, kActX, V0);
    fw(cpu, V1, kActZ, V0);
    gh(cpu, kSpVec + 4u, A0);
    R(V0) = R(V0) + R(A0);
    sw(cpu, 0x80058D90, V1, kActZ, V0);
    frame_restore(cpu, 16u, {}, 16u);
    PSX_CYC_ESTIMATE(3);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_80058DF0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80058DF0);

    PSX_BH_BLOCK(cpu, 0x80058DF0, 4);
    frame_open(cpu, 0x80058DF0, 24u, 16u, {}, 16u);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRandom, 0x80058E00);

    PSX_BH_BLOCK(cpu, 0x80058E00, 22);
    actor(cpu, V1);
    R(V0) = first_countdown(R(V0));
    sb(cpu, 0x80058E00, V1, kLookCountdown, V0);
    sw(cpu, 0x80058E00, V1, kLookChoices, ZR);
    R(V0) = 0x10;
    sb(cpu, 0x80058E00, V1, kLookFlags, V0);
    sw(cpu, 0x80058E00, V1, kLookYaw, ZR);
    sw(cpu, 0x80058E00, V1, kLookPitch, ZR);
    sw(cpu, 0x80058E00, V1, kLookZ, ZR);
    R(V0) = 192;
    sb(cpu, 0x80058E00, V1, kLookYawStep, V0);
    R(V0) = 64;
    sb(cpu, 0x80058E00, V1, kLookPitchStep, V0);
    frame_restore(cpu, 16u, {}, 16u);
    PSX_CYC_ESTIMATE(5);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_80058E5C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80058E5C);

    PSX_BH_BLOCK(cpu, 0x80058E5C, 14);
    frame_open(cpu, 0x80058E5C, 32u, 16u, {S0}, 24u);
    actor(cpu, V1);
    R(V0) = 0x33;
    sb(cpu, 0x80058E5C, V1, kLookFlags, V0);
    R(S0) = (R(A0) & 1u) ? 3u : 7u;
    fbu(cpu, V1, kLookCountdown, V0);
    R(V0) = R(V0) - 1u;
    sb(cpu, 0x80058E5C, V1, kLookCountdown, V0);
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN((R(V0) & 0xFFu) != 0)
    PSX_BRANCH_END(cpu, 0x80058FB8, 0x80058E94)

    PSX_BH_BLOCK(cpu, 0x80058E94, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRandom, 0x80058E9C);

    PSX_BH_BLOCK(cpu, 0x80058E9C, 7);
    actor(cpu, V1);
    R(V0) = (R(V0) & 0x18u) + 48u;
    sb(cpu, 0x80058E9C, V1, kLookCountdown, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnRandom, 0x80058EB8);

    // Pitch, yaw and both steps, each unlike the previous choice.
    PSX_BH_BLOCK(cpu, 0x80058EB8, 64);
    actor(cpu, V1);
    R(T0) = R(V0) & R(S0);
    R(T1) = (R(V0) >> 4) & 7u;
    R(T2) = (R(V0) >> 8) & 0x18u;
    R(T3) = (R(V0) >> 12) & 8u;
    fbu(cpu, V1, kLookChoices, A0);
    if (R(T0) == R(A0) || ((R(T0) & 3u) == 0 && (R(A0) & 3u) == 0)) R(T0) = (R(T0) + 1u) & R(S0);
    sb(cpu, 0x80058EB8, V1, kLookChoices, T0);
    R(A1) = 96u * (R(T0) & 3u);
    sw(cpu, 0x80058EB8, V1, kLookPitch, A1);
    if ((R(T0) & 4u) == 0) {
        R(A1) = 0u - R(A1);
        sw(cpu, 0x80058EB8, V1, kLookPitch, A1);
    }
    R(A1) = R(A1) & 0xFFFu;
    sw(cpu, 0x80058EB8, V1, kLookPitch, A1);
    fbu(cpu, V1, kLookChoices + 1u, A0);
    if (R(T1) == R(A0) || ((R(T1) & 3u) == 0 && (R(A0) & 3u) == 0)) R(T1) = (R(T1) + 1u) & 7u;
    sb(cpu, 0x80058EB8, V1, kLookChoices + 1u, T1);
    R(A1) = 160u * (R(T1) & 3u);
    sw(cpu, 0x80058EB8, V1, kLookYaw, A1);
    if (R(T1) & 4u) {
        R(A1) = 0u - R(A1);
        sw(cpu, 0x80058EB8, V1, kLookYaw, A1);
    }
    R(A1) = R(A1) & 0xFFFu;
    sw(cpu, 0x80058EB8, V1, kLookYaw, A1);
    fbu(cpu, V1, kLookChoices + 2u, A0);
    if (R(T2) == R(A0)) R(T2) = (R(T2) + 8u) & 0x18u;
    sb(cpu, 0x80058EB8, V1, kLookChoices + 2u, T2);
    R(V0) = R(T2) + 20u;
    sb(cpu, 0x80058EB8, V1, kLookPitchStep, V0);
    fbu(cpu, V1, kLookChoices + 3u, A0);
    if (R(T3) == R(A0)) R(T3) = (R(T3) + 8u) & 0x18u;
    sb(cpu, 0x80058EB8, V1, kLookChoices + 3u, T3);
    R(V0) = R(T3) + 40u;
    sb(cpu, 0x80058EB8, V1, kLookYawStep, V0);
    PSX_CYC_ESTIMATE(30);
    PSX_RUN_ON(cpu, 0x80058FB8);

    PSX_BH_BLOCK(cpu, 0x80058FB8, 5);
    frame_restore(cpu, 16u, {S0}, 24u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 32u);

    PSX_FN_END();
}

void func_8005903C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005903C);

    PSX_BH_BLOCK(cpu, 0x8005903C, 8);
    frame_open(cpu, 0x8005903C, 32u, 16u, {S0, S1}, 24u);
    R(S0) = R(A0);
    R(S1) = R(A1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnRandom, 0x8005905C);

    PSX_BH_BLOCK(cpu, 0x8005905C, 26);
    actor(cpu, V1);
    R(V0) = first_countdown(R(V0));
    sb(cpu, 0x8005905C, V1, kLookCountdown, V0);
    sw(cpu, 0x8005905C, V1, kLookChoices, ZR);
    R(V0) = 0x11;
    sb(cpu, 0x8005905C, V1, kLookFlags, V0);
    R(A0) = psx_sext16(R(S0));
    sw(cpu, 0x8005905C, V1, kLookYaw, A0);
    R(A1) = psx_sext16(R(S1));
    sw(cpu, 0x8005905C, V1, kLookZ, A1);
    sw(cpu, 0x8005905C, V1, kLookPitch, ZR);
    R(V0) = 192;
    sb(cpu, 0x8005905C, V1, kLookYawStep, V0);
    R(V0) = 64;
    sb(cpu, 0x8005905C, V1, kLookPitchStep, V0);
    frame_restore(cpu, 16u, {S0, S1}, 24u);
    PSX_CYC_ESTIMATE(8);
    UP_RETURN(cpu, 32u);

    PSX_FN_END();
}

void func_800590D0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800590D0);

    PSX_BH_BLOCK(cpu, 0x800590D0, 8);
    frame_open(cpu, 0x800590D0, 24u, 16u, {}, 16u);
    actor(cpu, V1);
    fbu(cpu, V1, kActAnim, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 7u)
    PSX_BRANCH_END(cpu, 0x80059114, 0x800590F0)

    PSX_BH_BLOCK(cpu, 0x800590F0, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) < 8u)
    PSX_BRANCH_END(cpu, 0x800590FC, 0x80059108)

    PSX_BH_BLOCK(cpu, 0x800590FC, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 3u)
    PSX_BRANCH_END(cpu, 0x80059114, 0x80059174)

    PSX_BH_BLOCK(cpu, 0x80059108, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 8u)
    PSX_BRANCH_END(cpu, 0x80059138, 0x80059174)

    PSX_BH_BLOCK(cpu, 0x80059114, 6);
    fbu(cpu, V1, kActFrame, V0);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 8u)
    PSX_BRANCH_END(cpu, 0x8005915C, 0x8005912C)

    PSX_BH_BLOCK(cpu, 0x8005912C, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 22u)
    PSX_BRANCH_END(cpu, 0x8005915C, 0x80059174)

    PSX_BH_BLOCK(cpu, 0x80059138, 6);
    fbu(cpu, V1, kActFrame, V0);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80059168, 0x80059150)

    PSX_BH_BLOCK(cpu, 0x80059150, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 10u)
    PSX_BRANCH_END(cpu, 0x80059168, 0x80059174)

    PSX_BH_BLOCK(cpu, 0x8005915C, 3);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStepSound, 0x80059174);

    PSX_BH_BLOCK(cpu, 0x80059168, 3);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStepSound, 0x80059174);

    PSX_BH_BLOCK(cpu, 0x80059174, 3);
    frame_restore(cpu, 16u, {}, 16u);
    PSX_CYC_ESTIMATE(1);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}
