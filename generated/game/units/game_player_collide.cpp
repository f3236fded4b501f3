// The game unit "game_player", fragment "collide": contact between the
// movers and the solid room objects. The collision pass pushes entities
// and the player out of every active object, lets the player push an
// object after nine frames of walking into it (accepted unless the room's
// boxes or another object stop it), shoves the other objects out of the way
// of a moved one and runs the trigger probe for each object; the pair
// tests overlap boxes on each axis (contact included) and push along the
// axis with the larger weighted difference; the engagement test picks the
// object in front of the player that faces it.
#include "game_task_frame.h"
#include "game_player_rows.h"
#include "game_player_room.h"

using namespace gtask;

namespace {

constexpr u32 kFnTriggerProbe = 0x80038DE0u;
constexpr u32 kPassFrame = 48u;
constexpr u32 kProbeFrame = 24u;
constexpr u32 kEngageFrame = 32u;
constexpr u32 kProbeAhead = 470u;

// One axis overlaps when d + h, unsigned, is not above 2h, unsigned.
inline bool overlaps(u32 d, u32 h) { return d + h <= h + h; }
// The absolute value of a 32-bit product's low word (0x80000000 stays).
inline u32 abs_low(u32 v) { return static_cast<i32>(v) < 0 ? 0u - v : v; }
// The push goes along x when |dz*hx| < |dx*hz| (signed), else along z.
inline bool along_x(u32 dx, u32 dz, u32 hx, u32 hz) {
    const u32 a = abs_low(psx_mult(dx, hz).lo);
    const u32 b = abs_low(psx_mult(dz, hx).lo);
    return static_cast<i32>(b) < static_cast<i32>(a);
}
// The engagement's closeness of two facings: |d| - 300, as an unsigned
// halfword, below 3497 means not close.
inline bool not_close(u32 d) { return ((abs_low(d) - 300u) & 0xFFFFu) < 3497u; }

}  // namespace

// s0 = object index, s1 = object, s2 = push mark, s3/s4 = start x/z,
// s5 = entity record or second index, s6 = entities left to visit.
void func_800395E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800395E4);

    PSX_BH_BLOCK(cpu, 0x800395E4, 16);
    R(SP) = R(SP) - kPassFrame;
    psx_bh_sw(cpu, 0x800395EC, R(SP) + 44u, RA, SP);
    for (u32 s = 0; s < 7u; ++s) psx_bh_sw(cpu, 0x800395F0 + 4u * s, R(SP) + 16u + 4u * s, S0 + s, SP);
    R(S2) = 0;
    R(S0) = 0;
    LWA(kRoomDataPointer, V0);
    psx_bh_lbu(cpu, R(V0) + 2u, V0, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800399C0, 0x80039614)

    // Object loop head: the count is read again at every step.
    PSX_BH_BLOCK(cpu, 0x80039614, 6);
    LWA(kRoomDataPointer, V0);
    psx_bh_lbu(cpu, R(V0) + 2u, V0, V0);
    R(V0) = R(S0) < R(V0) ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800399C0, 0x80039630)

    PSX_BH_BLOCK(cpu, 0x80039630, 5);
    R(V0) = R(S0) << 2;
    R(AT) = hi16(kRoomObjectList) + R(V0);
    psx_bh_lw(cpu, kRoomObjectList + R(V0), S1, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S1) == 0)
    PSX_BRANCH_END(cpu, 0x800399AC, 0x80039648)

    PSX_BH_BLOCK(cpu, 0x80039648, 4);
    psx_bh_lbu(cpu, R(S1), V0, S1);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800399AC, 0x80039658)

    // Entities out of the object: the active ones, as many as the count.
    PSX_BH_BLOCK(cpu, 0x80039658, 4);
    LBUA(kEntityCount, S6);
    R(S5) = kEntityArray;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80039668);

    PSX_BH_BLOCK(cpu, 0x80039668, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S6) == 0)
    PSX_BRANCH_END(cpu, 0x800396A4, 0x80039670)

    PSX_BH_BLOCK(cpu, 0x80039670, 4);
    psx_bh_lbu(cpu, R(S5), V0, S5);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80039698, 0x80039680)

    PSX_BH_BLOCK(cpu, 0x80039680, 6);
    R(S6) = R(S6) - 1u;
    R(A0) = R(S5);
    R(A1) = R(S1);
    R(A2) = 0;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnMoverTest, 0x80039698);

    PSX_BH_BLOCK(cpu, 0x80039698, 3);
    R(S5) = R(S5) + kEntityBytes;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80039668);

    // Player contact: the trial push, then the push counter.
    PSX_BH_BLOCK(cpu, 0x800396A4, 7);
    psx_bh_lw(cpu, R(S1) + 52u, S3, S1);
    psx_bh_lw(cpu, R(S1) + 60u, S4, S1);
    R(A0) = kPlayerActor;
    R(A1) = R(S1);
    R(A2) = 1;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnMoverTest, 0x800396C0);

    PSX_BH_BLOCK(cpu, 0x800396C0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80039710, 0x800396C8)

    PSX_BH_BLOCK(cpu, 0x800396C8, 4);
    LHUA(kMappedHeld, V0);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80039710, 0x800396D8)

    PSX_BH_BLOCK(cpu, 0x800396D8, 3);
    R(A0) = R(S1);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnProbeTest, 0x800396E4);

    PSX_BH_BLOCK(cpu, 0x800396E4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80039710, 0x800396EC)

    PSX_BH_BLOCK(cpu, 0x800396EC, 5);
    psx_bh_lhu(cpu, R(S1) + kObjPushCounter, V0, S1);
    R(V0) = (R(V0) + 1u) & 0xFFFFu;
    psx_bh_sh(cpu, 0x800396F8, R(S1) + kObjPushCounter, V0, S1);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80039718);

    PSX_BH_BLOCK(cpu, 0x80039710, 2);
    psx_bh_sh(cpu, 0x80039710, R(S1) + kObjPushCounter, ZR, S1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80039718);

    // No push unless the object can be pushed and the counter reads 9.
    PSX_BH_BLOCK(cpu, 0x80039718, 4);
    psx_bh_lbu(cpu, R(S1), V0, S1);
    R(V0) = R(V0) & 0x20u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80039900, 0x80039728)

    PSX_BH_BLOCK(cpu, 0x80039728, 4);
    psx_bh_lhu(cpu, R(S1) + kObjPushCounter, V0, S1);
    R(V1) = 9;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x80039900, 0x80039738)

    // The push fires: the room boxes first.
    PSX_BH_BLOCK(cpu, 0x80039738, 5);
    SWA(0x80039738, kCurrentActorPointer, S1);
    psx_bh_lbu(cpu, R(S1), V0, S1);
    R(V0) = R(V0) & 4u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80039768, 0x8003974C)

    PSX_BH_BLOCK(cpu, 0x8003974C, 4);
    R(A0) = R(S1) + 148u;
    R(A1) = R(S1) + 156u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnRoomBoxes, 0x8003975C);

    PSX_BH_BLOCK(cpu, 0x8003975C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800398E0, 0x80039768)

    // Accepted: the mark, counter 8, the pointer, the facing snapped to
    // the nearest quarter turn; then the entities in the way.
    PSX_BH_BLOCK(cpu, 0x80039768, 14);
    R(S2) = 1;
    R(V0) = 8;
    psx_bh_sh(cpu, 0x80039770, R(S1) + kObjPushCounter, V0, S1);
    SWA(0x80039778, kPushedRoomObject, S1);
    LHUA(kPlayerActor + kActorFacing, V0);
    R(V0) = (R(V0) + 512u) & 3072u;
    SHA(0x8003978C, kPlayerActor + kActorFacing, V0);
    LBUA(kEntityCount, S6);
    R(S5) = kEntityArray;
    PSX_CYC_ESTIMATE(6);
    PSX_RUN_ON(cpu, 0x800397A0);

    PSX_BH_BLOCK(cpu, 0x800397A0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S6) == 0)
    PSX_BRANCH_END(cpu, 0x80039800, 0x800397A8)

    PSX_BH_BLOCK(cpu, 0x800397A8, 4);
    psx_bh_lbu(cpu, R(S5), V0, S5);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800397F4, 0x800397B8)

    PSX_BH_BLOCK(cpu, 0x800397B8, 6);
    R(S6) = R(S6) - 1u;
    R(A0) = R(S5);
    R(A1) = R(S1);
    R(A2) = 1;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnMoverTest, 0x800397D0);

    PSX_BH_BLOCK(cpu, 0x800397D0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800397F4, 0x800397D8)

    PSX_BH_BLOCK(cpu, 0x800397D8, 2);
    R(V0) = 10;
    psx_bh_sh(cpu, 0x800397DC, R(S1) + kObjPushCounter, V0, S1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800397F4);

    PSX_BH_BLOCK(cpu, 0x800397F4, 3);
    R(S5) = R(S5) + kEntityBytes;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800397A0);

    // The other objects: the first that pushes this one back blocks it.
    PSX_BH_BLOCK(cpu, 0x80039800, 1);
    R(S5) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80039808);

    PSX_BH_BLOCK(cpu, 0x80039808, 6);
    LWA(kRoomDataPointer, V0);
    psx_bh_lbu(cpu, R(V0) + 2u, V0, V0);
    R(V0) = R(S5) < R(V0) ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80039880, 0x80039824)

    PSX_BH_BLOCK(cpu, 0x80039824, 7);
    R(V0) = R(S5) << 2;
    R(AT) = hi16(kRoomObjectList) + R(V0);
    psx_bh_lw(cpu, kRoomObjectList + R(V0), A0, AT);
    psx_bh_lbu(cpu, R(A0), V0, A0);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80039874, 0x80039840)

    PSX_BH_BLOCK(cpu, 0x80039840, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(A0) == R(S1))
    PSX_BRANCH_END(cpu, 0x80039874, 0x80039848)

    PSX_BH_BLOCK(cpu, 0x80039848, 3);
    R(A1) = R(S1);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnObjectTest, 0x80039854);

    PSX_BH_BLOCK(cpu, 0x80039854, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800398E0, 0x80039874)

    PSX_BH_BLOCK(cpu, 0x80039874, 3);
    R(S5) = R(S5) + 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80039808);

    // Kept while the player pushes (state 16) or is hit; else undone.
    PSX_BH_BLOCK(cpu, 0x80039880, 4);
    LBUA(kPlayerActor + kPlayerHit, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80039910, 0x80039890)

    PSX_BH_BLOCK(cpu, 0x80039890, 4);
    LBUA(kPlayerActor + kPlayerAction, V0);
    R(V1) = 16;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x80039910, 0x800398A0)

    PSX_BH_BLOCK(cpu, 0x800398A0, 6);
    LHUA(kControlFlags, V0);
    R(V0) = R(V0) & 0xFFBFu;
    SHA(0x800398AC, kControlFlags, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80039900);

    // Blocked: counter 10, no pushed object, the start position back.
    PSX_BH_BLOCK(cpu, 0x800398E0, 5);
    R(V0) = 10;
    psx_bh_sh(cpu, 0x800398E4, R(S1) + kObjPushCounter, V0, S1);
    SWA(0x800398EC, kPushedRoomObject, ZR);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80039900);

    PSX_BH_BLOCK(cpu, 0x80039900, 2);
    psx_bh_sw(cpu, 0x80039900, R(S1) + 52u, S3, S1);
    psx_bh_sw(cpu, 0x80039904, R(S1) + 60u, S4, S1);
    PSX_RUN_ON(cpu, 0x80039910);

    // The player out of the object.
    PSX_BH_BLOCK(cpu, 0x80039910, 5);
    R(A0) = kPlayerActor;
    R(A1) = R(S1);
    R(A2) = 0;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnMoverTest, 0x80039924);

    // Away from its recorded position: shove the others, record it.
    PSX_BH_BLOCK(cpu, 0x80039924, 4);
    psx_bh_lw(cpu, R(S1) + 52u, V0, S1);
    psx_bh_lh(cpu, R(S1) + kObjCopyX, V1, S1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x80039948, 0x80039934)

    PSX_BH_BLOCK(cpu, 0x80039934, 4);
    psx_bh_lw(cpu, R(S1) + 60u, V0, S1);
    psx_bh_lh(cpu, R(S1) + kObjCopyZ, V1, S1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x800399A0, 0x80039948)

    PSX_BH_BLOCK(cpu, 0x80039948, 1);
    R(S5) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80039950);

    PSX_BH_BLOCK(cpu, 0x80039950, 4);
    LWA(kRoomDataPointer, V0);
    psx_bh_lbu(cpu, R(V0) + 2u, V0, V0);
    R(V0) = R(S5) < R(V0) ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80039990, 0x80039960)

    PSX_BH_BLOCK(cpu, 0x80039960, 4);
    R(V0) = R(S5) << 2;
    R(AT) = hi16(kRoomObjectList) + R(V0);
    psx_bh_lw(cpu, kRoomObjectList + R(V0), A1, AT);
    psx_bh_lbu(cpu, R(A1), V0, A1);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80039988, 0x80039970)

    PSX_BH_BLOCK(cpu, 0x80039970, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(A1) == R(S1))
    PSX_BRANCH_END(cpu, 0x80039988, 0x80039978)

    PSX_BH_BLOCK(cpu, 0x80039978, 3);
    R(A0) = R(S1);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnObjectTest, 0x80039988);

    PSX_BH_BLOCK(cpu, 0x80039988, 2);
    R(S5) = R(S5) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80039950);

    PSX_BH_BLOCK(cpu, 0x80039990, 4);
    psx_bh_lw(cpu, R(S1) + 52u, V0, S1);
    psx_bh_sh(cpu, 0x80039994, R(S1) + kObjCopyX, V0, S1);
    psx_bh_lw(cpu, R(S1) + 60u, V0, S1);
    psx_bh_sh(cpu, 0x8003999C, R(S1) + kObjCopyZ, V0, S1);
    PSX_RUN_ON(cpu, 0x800399A0);

    // The trigger probe with kind mask 4.
    PSX_BH_BLOCK(cpu, 0x800399A0, 3);
    R(A0) = R(S1);
    R(A1) = 4;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnTriggerProbe, 0x800399AC);

    PSX_BH_BLOCK(cpu, 0x800399AC, 2);
    R(S0) = R(S0) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80039614);

    // The frame flag: set after a push, cleared (handing back control bit
    // 0x0040) in the first pass without one.
    PSX_BH_BLOCK(cpu, 0x800399C0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S2) == 0)
    PSX_BRANCH_END(cpu, 0x800399D4, 0x800399C8)

    PSX_BH_BLOCK(cpu, 0x800399C8, 4);
    LWA(kGameFlagWords, V0);
    R(V0) = R(V0) | 0x40u;
    SWA(0x800399D0, kGameFlagWords, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800399E8);

    PSX_BH_BLOCK(cpu, 0x800399D4, 3);
    LWA(kGameFlagWords, V0);
    R(V1) = R(V0) & 0x40u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x800399E8, 0x800399DC)

    PSX_BH_BLOCK(cpu, 0x800399DC, 3);
    R(V0) = R(V0) & ~0x40u;
    SWA(0x800399DC, kGameFlagWords, V0);
    LHUA(kControlFlags, V0);
    R(V0) = R(V0) | 0x40u;
    SHA(0x800399E4, kControlFlags, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x800399E8);

    PSX_BH_BLOCK(cpu, 0x800399E8, 8);
    psx_bh_lw(cpu, R(SP) + 44u, RA, SP);
    for (u32 s = 0; s < 7u; ++s) psx_bh_lw(cpu, R(SP) + 16u + 4u * s, S0 + s, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kPassFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// a0 = mover, a1 = room object, a2 = push mode; v0 = pushes of the object.
// t0 = first part record, t1 = part record i, t2 = offset entry i, t3 =
// the object's box; t4..t9 the differences and summed half-extents.
void func_80039A08(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80039A08);

    PSX_BH_BLOCK(cpu, 0x80039A08, 4);
    R(V0) = 0;
    psx_bh_lbu(cpu, R(A0), V1, A0);
    R(V1) = R(V1) & 8u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x80039BF0, 0x80039A18)

    PSX_BH_BLOCK(cpu, 0x80039A18, 4);
    psx_bh_lbu(cpu, R(A1), V1, A1);
    R(V1) = R(V1) & 2u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x80039BF0, 0x80039A28)

    PSX_BH_BLOCK(cpu, 0x80039A28, 6);
    psx_bh_lw(cpu, R(A0) + 4u, T0, A0);
    R(T1) = R(T0);
    psx_bh_lw(cpu, R(A0) + 8u, T2, A0);
    psx_bh_lw(cpu, R(A1) + kObjBox, T3, A1);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80039A40);

    // Part i: x.
    PSX_BH_BLOCK(cpu, 0x80039A40, 16);
    psx_bh_lh(cpu, R(T2), V1, T2);
    psx_bh_lw(cpu, R(A0) + 52u, T4, A0);
    R(T4) = R(T4) + R(V1);
    psx_bh_lw(cpu, R(A1) + 52u, V1, A1);
    R(T4) = R(V1) - R(T4);
    psx_bh_lhu(cpu, R(T0) + 10u, T5, T0);
    psx_bh_lh(cpu, R(T3) + 2u, V1, T3);
    R(T6) = R(T5) + R(V1);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(!overlaps(R(T4), R(T6)))
    PSX_BRANCH_END(cpu, 0x80039BD0, 0x80039A80)

    // y.
    PSX_BH_BLOCK(cpu, 0x80039A80, 12);
    psx_bh_lh(cpu, R(T2) + 2u, V1, T2);
    psx_bh_lw(cpu, R(A0) + 56u, T7, A0);
    R(T7) = R(T7) + R(V1);
    psx_bh_lw(cpu, R(A1) + 56u, V1, A1);
    R(T7) = R(V1) - R(T7);
    psx_bh_lhu(cpu, R(T0) + 8u, T8, T0);
    psx_bh_lh(cpu, R(T3) + 4u, V1, T3);
    R(T8) = R(T8) + R(V1);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(!overlaps(R(T7), R(T8)))
    PSX_BRANCH_END(cpu, 0x80039BD0, 0x80039AB0)

    // z.
    PSX_BH_BLOCK(cpu, 0x80039AB0, 12);
    psx_bh_lh(cpu, R(T2) + 4u, V1, T2);
    psx_bh_lw(cpu, R(A0) + 60u, T7, A0);
    R(T7) = R(T7) + R(V1);
    psx_bh_lw(cpu, R(A1) + 60u, V1, A1);
    R(T7) = R(V1) - R(T7);
    psx_bh_lh(cpu, R(T3) + 6u, V1, T3);
    R(T8) = R(T5) + R(V1);
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(!overlaps(R(T7), R(T8)))
    PSX_BRANCH_END(cpu, 0x80039BD0, 0x80039AE0)

    // The axis: |dx*hz| against |dz*hx|.
    PSX_BH_BLOCK(cpu, 0x80039AE0, 12);
    {
        const PsxHiLo p = psx_mult(R(T7), R(T6));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, psx_mult_latency_s(R(T7)));
        psx_muldiv_stall(cpu);
    }
    R(T9) = along_x(R(T4), R(T7), R(T6), R(T8)) ? 1u : 0u;
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(T9) == 0)
    PSX_BRANCH_END(cpu, 0x80039B60, 0x80039B10)

    PSX_BH_BLOCK(cpu, 0x80039B10, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(A2) == 0)
    PSX_BRANCH_END(cpu, 0x80039B40, 0x80039B18)

    // Along x, the object moved: to the mover's x + P0.x +/- hx.
    PSX_BH_BLOCK(cpu, 0x80039B18, 9);
    psx_bh_lw(cpu, R(A0) + 52u, V1, A0);
    psx_bh_lh(cpu, R(T0) + 2u, T9, T0);
    R(V1) = R(V1) + R(T9);
    R(V1) = static_cast<i32>(R(T4)) >= 0 ? R(V1) + R(T6) : R(V1) - R(T6);
    psx_bh_sw(cpu, 0x80039B30, R(A1) + 52u, V1, A1);
    R(V0) = R(V0) + 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x80039BD0);

    // Along x, the mover moved: to the object's x -/+ hx.
    PSX_BH_BLOCK(cpu, 0x80039B40, 7);
    psx_bh_lw(cpu, R(A1) + 52u, V1, A1);
    R(V1) = static_cast<i32>(R(T4)) >= 0 ? R(V1) - R(T6) : R(V1) + R(T6);
    psx_bh_sw(cpu, 0x80039B54, R(A0) + 52u, V1, A0);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x80039BD0);

    PSX_BH_BLOCK(cpu, 0x80039B60, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(A2) == 0)
    PSX_BRANCH_END(cpu, 0x80039BA8, 0x80039B68)

    // Along z, the object moved.
    PSX_BH_BLOCK(cpu, 0x80039B68, 9);
    psx_bh_lw(cpu, R(A0) + 60u, V1, A0);
    psx_bh_lh(cpu, R(T0) + 6u, T9, T0);
    R(V1) = R(V1) + R(T9);
    R(V1) = static_cast<i32>(R(T7)) >= 0 ? R(V1) + R(T8) : R(V1) - R(T8);
    psx_bh_sw(cpu, 0x80039B80, R(A1) + 60u, V1, A1);
    R(V0) = R(V0) + 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x80039BD0);

    // Along z, the mover moved.
    PSX_BH_BLOCK(cpu, 0x80039BA8, 7);
    psx_bh_lw(cpu, R(A1) + 60u, V1, A1);
    R(V1) = static_cast<i32>(R(T7)) >= 0 ? R(V1) - R(T8) : R(V1) + R(T8);
    psx_bh_sw(cpu, 0x80039BBC, R(A0) + 60u, V1, A0);
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x80039BD0);

    // The next part, unless record i carries the end mark.
    PSX_BH_BLOCK(cpu, 0x80039BD0, 5);
    psx_bh_lh(cpu, R(T1), V1, T1);
    R(T1) = R(T1) + 12u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) >= 0)
        R(T2) = R(T2) + 6u;
    PSX_BRANCH_END(cpu, 0x80039A40, 0x80039BF0)

    PSX_BH_BLOCK(cpu, 0x80039BF0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// a0 = room object A (stays), a1 = room object B (moved one unit beyond
// contact); v0 = 1 when B was pushed.
void func_80039BFC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80039BFC);

    PSX_BH_BLOCK(cpu, 0x80039BFC, 4);
    R(V0) = 0;
    psx_bh_lbu(cpu, R(A0), V1, A0);
    R(V1) = R(V1) & 8u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x80039CF4, 0x80039C0C)

    PSX_BH_BLOCK(cpu, 0x80039C0C, 4);
    psx_bh_lbu(cpu, R(A1), V1, A1);
    R(V1) = R(V1) & 8u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x80039CF4, 0x80039C1C)

    PSX_BH_BLOCK(cpu, 0x80039C1C, 18);
    psx_bh_lw(cpu, R(A0) + 52u, T0, A0);
    psx_bh_lw(cpu, R(A1) + 52u, T4, A1);
    R(T4) = R(T4) - R(T0);
    psx_bh_lw(cpu, R(A0) + 60u, T1, A0);
    psx_bh_lw(cpu, R(A1) + 60u, T7, A1);
    R(T7) = R(T7) - R(T1);
    psx_bh_lw(cpu, R(A0) + kObjBox, T2, A0);
    psx_bh_lw(cpu, R(A1) + kObjBox, T3, A1);
    psx_bh_lh(cpu, R(T2) + 2u, T6, T2);
    psx_bh_lh(cpu, R(T3) + 2u, V1, T3);
    R(T6) = R(T6) + R(V1);
    psx_bh_lh(cpu, R(T2) + 6u, T8, T2);
    psx_bh_lh(cpu, R(T3) + 6u, V1, T3);
    R(T8) = R(T8) + R(V1);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(!overlaps(R(T4), R(T6)))
    PSX_BRANCH_END(cpu, 0x80039CF4, 0x80039C64)

    PSX_BH_BLOCK(cpu, 0x80039C64, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(!overlaps(R(T7), R(T8)))
    PSX_BRANCH_END(cpu, 0x80039CF4, 0x80039C74)

    PSX_BH_BLOCK(cpu, 0x80039C74, 11);
    {
        const PsxHiLo p = psx_mult(R(T7), R(T6));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, psx_mult_latency_s(R(T7)));
        psx_muldiv_stall(cpu);
    }
    R(T9) = along_x(R(T4), R(T7), R(T6), R(T8)) ? 1u : 0u;
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(T9) == 0)
    PSX_BRANCH_END(cpu, 0x80039CC4, 0x80039CA0)

    PSX_BH_BLOCK(cpu, 0x80039CA0, 9);
    R(V1) = static_cast<i32>(R(T4)) >= 0 ? R(T0) + R(T6) + 1u : R(T0) - R(T6) - 1u;
    psx_bh_sw(cpu, 0x80039CB8, R(A1) + 52u, V1, A1);
    PSX_CYC_ESTIMATE(6);
    PSX_GOTO(cpu, 0x80039CE4);

    PSX_BH_BLOCK(cpu, 0x80039CC4, 8);
    R(V1) = static_cast<i32>(R(T7)) >= 0 ? R(T1) + R(T8) + 1u : R(T1) - R(T8) - 1u;
    psx_bh_sw(cpu, 0x80039CDC, R(A1) + 60u, V1, A1);
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0x80039CE4);

    PSX_BH_BLOCK(cpu, 0x80039CE4, 2);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80039CF4);

    PSX_BH_BLOCK(cpu, 0x80039CF4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// v0 = 1 when an object was engaged or the engaged one re-faced.
// s0 = list index, s1 = candidate object, t0 = the flag word read first.
void func_80039DD0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80039DD0);

    PSX_BH_BLOCK(cpu, 0x80039DD0, 9);
    R(SP) = R(SP) - kEngageFrame;
    psx_bh_sw(cpu, 0x80039DD4, R(SP) + 28u, RA, SP);
    psx_bh_sw(cpu, 0x80039DD8, R(SP) + 16u, S0, SP);
    psx_bh_sw(cpu, 0x80039DDC, R(SP) + 20u, S1, SP);
    LWA(kGameFlagWords, T0);
    R(V0) = R(T0) & 0x80u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80039E3C, 0x80039DE8)

    // Engaged: facing close to the object's own facing?
    PSX_BH_BLOCK(cpu, 0x80039DE8, 12);
    LWA(kEngagedRoomObject, V1);
    LHA(kPlayerActor + kActorFacing, V0);
    psx_bh_lh(cpu, R(V1) + kObjFacing, V1, V1);
    R(V0) = R(V0) - R(V1);
    R(V1) = not_close(R(V0)) ? 1u : 0u;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x80039F58, 0x80039E1C)

    PSX_BH_BLOCK(cpu, 0x80039E1C, 8);
    R(V0) = R(T0) & ~0x80u;
    SWA(0x80039E20, kGameFlagWords, V0);
    LBUA(kPlayerActor + kPlayerFlags3, V0);
    R(V0) = R(V0) | 0x10u;
    SBA(0x80039E30, kPlayerActor + kPlayerFlags3, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80039F14);

    // The scan, from the highest index down.
    PSX_BH_BLOCK(cpu, 0x80039E3C, 5);
    LBUA(kRoomObjectCount, V0);
    R(S0) = R(V0) - 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80039F58, 0x80039E50)

    PSX_BH_BLOCK(cpu, 0x80039E50, 8);
    R(V0) = R(S0) << 2;
    R(AT) = hi16(kRoomObjectList) + R(V0);
    psx_bh_lw(cpu, kRoomObjectList + R(V0), S1, AT);
    psx_bh_lbu(cpu, R(S1), V0, S1);
    R(V0) = R(V0) & 0x40u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80039EF0, 0x80039E70)

    PSX_BH_BLOCK(cpu, 0x80039E70, 3);
    R(A0) = R(S1);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnProbeTest, 0x80039E7C);

    PSX_BH_BLOCK(cpu, 0x80039E7C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80039EF0, 0x80039E84)

    PSX_BH_BLOCK(cpu, 0x80039E84, 12);
    LHA(kPlayerActor + kActorFacing, V0);
    R(V0) = (R(V0) + 2048u) & 4095u;
    psx_bh_lh(cpu, R(S1) + kObjFacing, V1, S1);
    R(V0) = R(V0) - R(V1);
    R(V1) = not_close(R(V0)) ? 1u : 0u;
    PSX_CYC_ESTIMATE(7);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x80039EF0, 0x80039EB8)

    PSX_BH_BLOCK(cpu, 0x80039EB8, 12);
    SWA(0x80039EBC, kEngagedRoomObject, S1);
    LWA(kGameFlagWords, V0);
    R(V0) = R(V0) | 0x80u;
    SWA(0x80039ECC, kGameFlagWords, V0);
    LBUA(kPlayerActor + kPlayerFlags3, V0);
    R(V0) = R(V0) & 0xEFu;
    SBA(0x80039EDC, kPlayerActor + kPlayerFlags3, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80039F14);

    PSX_BH_BLOCK(cpu, 0x80039EF0, 2);
    R(S0) = R(S0) - 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S0)) >= 0)
    PSX_BRANCH_END(cpu, 0x80039E50, 0x80039F00)

    PSX_BH_BLOCK(cpu, 0x80039F00, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80039F58);

    // +196 = +1 for a facing of 1536..3583 (mod 4096), else -1.
    PSX_BH_BLOCK(cpu, 0x80039F14, 10);
    LHUA(kPlayerActor + kActorFacing, V0);
    R(V0) = (R(V0) + 512u) & 0x800u;
    R(V1) = R(V0) != 0 ? 1u : 0xFFFFFFFFu;
    SHA(0x80039F30, kPlayerActor + kPlayerCounter, V1);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(6);
    PSX_GOTO(cpu, 0x80039F60);

    PSX_BH_BLOCK(cpu, 0x80039F58, 1);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80039F60);

    PSX_BH_BLOCK(cpu, 0x80039F60, 4);
    psx_bh_lw(cpu, R(SP) + 28u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kEngageFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// a0 = room object; v0 = 1 when the point 470 ahead of the player lies in
// its x/z footprint. The sums wrap to 16 bits. s0 = the object.
void func_80039F70(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80039F70);

    PSX_BH_BLOCK(cpu, 0x80039F70, 14);
    R(SP) = R(SP) - kProbeFrame;
    psx_bh_sw(cpu, 0x80039F74, R(SP) + 20u, RA, SP);
    psx_bh_sw(cpu, 0x80039F78, R(SP) + 16u, S0, SP);
    R(S0) = R(A0);
    R(V0) = kProbeAhead;
    SHA(0x80039F88, kProbeOffset, V0);
    SHA(0x80039F8C, kProbeOffset + 4u, ZR);
    LHA(kPlayerActor + kActorFacing, A0);
    R(A1) = kProbeOffset;
    R(A2) = kProbeOffset;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnTurnVector, 0x80039FA8);

    PSX_BH_BLOCK(cpu, 0x80039FA8, 26);
    LHA(kProbeOffset, V0);
    LWA(kPlayerActor + kActorX, V1);
    R(V0) = psx_sext16((R(V0) + R(V1)) & 0xFFFFu);
    SHA(0x80039FBC, kProbeOffset, V0);
    LHA(kProbeOffset + 4u, T0);
    LWA(kPlayerActor + kActorZ, V1);
    R(T0) = psx_sext16((R(T0) + R(V1)) & 0xFFFFu);
    SHA(0x80039FD4, kProbeOffset + 4u, T0);
    psx_bh_lw(cpu, R(S0) + 52u, V1, S0);
    R(V0) = R(V0) - R(V1);
    psx_bh_lh(cpu, R(S0) + 138u, V1, S0);
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(!overlaps(R(V0), R(V1)))
    PSX_BRANCH_END(cpu, 0x8003A068, 0x8003A040)

    PSX_BH_BLOCK(cpu, 0x8003A040, 6);
    psx_bh_lw(cpu, R(S0) + 60u, V1, S0);
    R(T0) = R(T0) - R(V1);
    psx_bh_lh(cpu, R(S0) + 142u, V1, S0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(!overlaps(R(T0), R(V1)))
    PSX_BRANCH_END(cpu, 0x8003A068, 0x8003A058)

    PSX_BH_BLOCK(cpu, 0x8003A058, 2);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003A070);

    PSX_BH_BLOCK(cpu, 0x8003A068, 1);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003A070);

    PSX_BH_BLOCK(cpu, 0x8003A070, 4);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kProbeFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
