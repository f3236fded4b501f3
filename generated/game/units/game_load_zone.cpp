// The game's view-switch zones and point-in-quadrilateral test (fragment
// "zone"): the re-seek of the current view's zone group, the per-frame
// zone test that follows the player from view to view, and the leaf test
// of a ground point against four corners. The seek and the zone walk end
// only where the room data says (as the game has them).
#include "game_load_frame.h"
#include "game_load_rows.h"
#include "runtime/core/icache.h"

using namespace gload;

namespace {
constexpr u32 kViewZonePointer = 0x800CAB0Cu, kRoomDataPointer = 0x800CAB10u, kZoneListField = 72u;
constexpr u32 kZoneRecordSize = 20u, kPlayerPosition = 0x800C5158u;
constexpr u32 kFlagDefer = 0x4u, kFlagDeferred = 0x20u, kFlagViewLocked = 0x100000u;
constexpr u32 fnViewChange = 0x80017AF8u, fnQuadTest = 0x80017FF8u, fnSeek = 0x80017F8Cu;

// MULT rs, rt: hi and lo of the signed product, the multiplier's busy time.
inline u32 mult_lo(CPUState* cpu, u32 rs, u32 rt) {
    const PsxHiLo p = psx_mult(rs, rt);
    cpu->hi = p.hi;
    cpu->lo = p.lo;
    psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(rs)));
    psx_muldiv_stall(cpu);
    return p.lo;
}
}  // namespace

// Point in quadrilateral: a0 = point (x +0, z +8), a1 = corners (u16 x, z
// from +4). v0 = 1 inside or on the boundary. The products are the low 32
// bits of the signed products, so differences over 46,340 wrap.
// t0/t1 = point x/z, t2..t9 = the corners.
void func_80017FF8(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80017FF8);
    (void)pc_;
    PSX_BH_BLOCK(cpu, 0x80017FF8, 20);
    BLOCK_START(0x80017FF8, 20);
    LW(R(A0), T0, A0);
    LW(R(A0) + 8u, T1, A0);
    LHU(R(A1) + 4u, T2, A1);
    LHU(R(A1) + 6u, T3, A1);
    LHU(R(A1) + 8u, T4, A1);
    LHU(R(A1) + 10u, T5, A1);
    SETR(V0, mult_lo(cpu, R(T5) - R(T3), R(T0) - R(T2)));
    SETR(V1, mult_lo(cpu, R(T4) - R(T2), R(T1) - R(T3)));
    PSX_BRANCH_BEGIN(psx_slt(R(V0), R(V1)) != 0)
    PSX_BRANCH_END(cpu, 0x800180D0, 0x80018048)

    PSX_BH_BLOCK(cpu, 0x80018048, 9);

    BLOCK_START(0x80018048, 9);
    LHU(R(A1) + 16u, T8, A1);
    LHU(R(A1) + 18u, T9, A1);
    SETR(V0, mult_lo(cpu, R(T8) - R(T2), R(T1) - R(T3)));
    SETR(V1, mult_lo(cpu, R(T9) - R(T3), R(T0) - R(T2)));
    PSX_BRANCH_BEGIN(psx_slt(R(V0), R(V1)) != 0)
    PSX_BRANCH_END(cpu, 0x800180D0, 0x8001806C)

    PSX_BH_BLOCK(cpu, 0x8001806C, 16);

    BLOCK_START(0x8001806C, 16);
    LHU(R(A1) + 12u, T6, A1);
    LHU(R(A1) + 14u, T7, A1);
    SETR(V0, mult_lo(cpu, R(T4) - R(T6), R(T1) - R(T7)));
    SETR(V1, mult_lo(cpu, R(T5) - R(T7), R(T0) - R(T6)));
    PSX_BRANCH_BEGIN(psx_slt(R(V0), R(V1)) != 0)
    PSX_BRANCH_END(cpu, 0x800180D0, 0x800180AC)

    PSX_BH_BLOCK(cpu, 0x800180AC, 9);

    BLOCK_START(0x800180AC, 9);
    SETR(V0, mult_lo(cpu, R(T9) - R(T7), R(T0) - R(T6)));
    SETR(V1, mult_lo(cpu, R(T8) - R(T6), R(T1) - R(T7)));
    PSX_BRANCH_BEGIN(psx_slt(R(V0), R(V1)) != 0)
        SETR(V0, 1);
    PSX_BRANCH_END(cpu, 0x800180D0, 0x800180D4)

    PSX_BH_BLOCK(cpu, 0x800180D0, 1);

    BLOCK_START(0x800180D0, 1);
    SETR(V0, 0);
    PSX_RUN_ON(cpu, 0x800180D4);

    PSX_BH_BLOCK(cpu, 0x800180D4, 2);

    BLOCK_START(0x800180D4, 2);
    RETURN_POP(0u);
    PSX_FN_END();
}

// Zone test: a0 = apply flag. s0 = record under test, s1 = the flag
// word's address, s2 = the apply flag.
void func_80017EA4(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80017EA4);
    PSX_BH_BLOCK(cpu, 0x80017EA4, 14);
    BLOCK_START(0x80017EA4, 14);
    R(SP) -= 32u;
    SW(R(SP) + 16u, S0, SP);
    SW(R(SP) + 20u, S1, SP);
    SW(R(SP) + 24u, S2, SP);
    SW(R(SP) + 28u, RA, SP);
    SETR(S2, R(A0));
    SETR(S1, kGameFlags0);
    LW(R(S1), V0, S1);
    SETR(V0, R(V0) & kFlagViewLocked);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80017F70, 0x80017EDC)

    PSX_BH_BLOCK(cpu, 0x80017EDC, 6);

    BLOCK_START(0x80017EDC, 6);
    LW(kViewZonePointer, S0, ZR);
    SETR(S0, R(S0) + kZoneRecordSize);
    LHU(R(S0) + 2u, V0, S0);
    LBU(kViewIndex, V1, ZR);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x80017F44, 0x80017EF4)

    PSX_BH_BLOCK(cpu, 0x80017EF4, 2);

    BLOCK_START(0x80017EF4, 2);
    SETR(A0, kPlayerPosition);
    PSX_RUN_ON(cpu, 0x80017EFC);

    PSX_BH_BLOCK(cpu, 0x80017EFC, 3);

    BLOCK_START(0x80017EFC, 3);
    SETR(A1, R(S0));
    PSX_CALL(cpu, fnQuadTest, 0x80017F08);

    PSX_BH_BLOCK(cpu, 0x80017F08, 2);

    BLOCK_START(0x80017F08, 2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80017F2C, 0x80017F10)

    PSX_BH_BLOCK(cpu, 0x80017F10, 7);

    BLOCK_START(0x80017F10, 7);
    SETR(S0, R(S0) + kZoneRecordSize);
    LHU(R(S0) + 2u, V0, S0);
    LBU(kViewIndex, V1, ZR);
    SETR(A0, kPlayerPosition);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x80017EFC, 0x80017F44)

    // A hit: the target view becomes current, now or deferred.
    PSX_BH_BLOCK(cpu, 0x80017F2C, 2);
    BLOCK_START(0x80017F2C, 2);
    LW(R(S1), V1, S1);
    PSX_RUN_ON(cpu, 0x80017F34);

    PSX_BH_BLOCK(cpu, 0x80017F34, 2);

    BLOCK_START(0x80017F34, 2);
    LHU(R(S0), V0, S0);
    SB(kViewIndex, V0, ZR);
    if (R(V1) & kFlagDefer) {
        SETR(V1, R(V1) | kFlagDeferred);
        SW(R(S1), V1, S1);
        PSX_GOTO(cpu, 0x80017F70);
    }
    PSX_CALL(cpu, fnSeek, 0x80017F3C);

    PSX_BH_BLOCK(cpu, 0x80017F3C, 2);

    BLOCK_START(0x80017F3C, 2);
    PSX_GOTO(cpu, 0x80017F70);

    // No hit.
    PSX_BH_BLOCK(cpu, 0x80017F44, 7);
    BLOCK_START(0x80017F44, 7);
    PSX_BRANCH_BEGIN(R(S2) == 0)
    PSX_BRANCH_END(cpu, 0x80017F70, 0x80017F60)

    PSX_BH_BLOCK(cpu, 0x80017F60, 2);

    BLOCK_START(0x80017F60, 2);
    PSX_RUN_ON(cpu, 0x80017F68);

    PSX_BH_BLOCK(cpu, 0x80017F68, 2);

    BLOCK_START(0x80017F68, 2);
    PSX_CALL(cpu, fnViewChange, 0x80017F70);

    PSX_BH_BLOCK(cpu, 0x80017F70, 13);

    BLOCK_START(0x80017F70, 13);
    LW(R(SP) + 28u, RA, SP);
    LW(R(SP) + 24u, S2, SP);
    LW(R(SP) + 20u, S1, SP);
    LW(R(SP) + 16u, S0, SP);
    RETURN_POP(32u);
    PSX_FN_END();
}

// Seek: ViewZonePointer to the first record of the current view's group
// (stored at every step), then the view change.
void func_80017F8C(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80017F8C);
    PSX_BH_BLOCK(cpu, 0x80017F8C, 12);
    BLOCK_START(0x80017F8C, 12);
    R(SP) -= 24u;
    SW(R(SP) + 16u, RA, SP);
    LW(kRoomDataPointer, V0, ZR);
    LW(R(V0) + kZoneListField, V1, V0);
    SW(kViewZonePointer, V1, ZR);
    LBU(kViewIndex, A0, ZR);
    PSX_RUN_ON(cpu, 0x80017FBC);

    PSX_BH_BLOCK(cpu, 0x80017FBC, 1);

    BLOCK_START(0x80017FBC, 1);
    PSX_RUN_ON(cpu, 0x80017FC0);

    PSX_BH_BLOCK(cpu, 0x80017FC0, 8);

    BLOCK_START(0x80017FC0, 8);
    LHU(R(V1) + 2u, V0, V1);
    if (R(V0) == R(A0)) PSX_GOTO(cpu, 0x80017FE0);
    SETR(V1, R(V1) + kZoneRecordSize);
    SW(kViewZonePointer, V1, ZR);
    PSX_GOTO(cpu, 0x80017FC0);

    PSX_BH_BLOCK(cpu, 0x80017FE0, 2);

    BLOCK_START(0x80017FE0, 2);
    PSX_CALL(cpu, fnViewChange, 0x80017FE8);

    PSX_BH_BLOCK(cpu, 0x80017FE8, 4);

    BLOCK_START(0x80017FE8, 4);
    LW(R(SP) + 16u, RA, SP);
    RETURN_POP(24u);
    PSX_FN_END();
}
