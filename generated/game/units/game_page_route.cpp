// The game's paged-menu unit "game_page", fragment "route": the room floor
// geometry that creature and effect actors find their way with. The route
// waypoint toward a target, the shortest-route search in its ascending and
// descending scan orders, the heading toward a neighbouring floor rectangle
// with its crossing-point choice, the floor rectangle lookup and the common
// edge of two rectangles, the point collision and area attribute tests and
// the two angle helpers.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0x7FFFFFFEu
#include <initializer_list>

#include "runtime/core/compiled_unit.h"
#include "game_page_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kRoomData = 0x800CAB10u;
constexpr u32 kFloorList = 88u, kAreaList = 92u;
constexpr u32 kRecBytes = 12u, kAreaBytes = 10u;
enum : u32 { kX0 = 0u, kZ0 = 2u, kX1 = 4u, kZ1 = 6u, kExtra = 8u, kAdjoin = 10u };
constexpr u32 kEdgeX = 0x1F800000u, kEdgeZ = 0x1F800004u;
constexpr u32 kPath = 0x1F800100u, kBest = 0x1F800110u, kPoints = 0x1F800120u;
constexpr u32 kBoxPos = 0x1F8003D0u, kBoxOffset = 0x1F8003C8u;
constexpr u32 kFnLookup = 0x8002C410u, kFnEdge = 0x8002C4D4u, kFnCross = 0x8002C2D0u;
constexpr u32 kFnPointHit = 0x8002C630u, kFnAngle = 0x8002C69Cu;
constexpr u32 kFnAscending = 0x8002B758u, kFnDescending = 0x8002BC18u;
constexpr u32 kFnBoxTest = 0x80050598u, kFnAtan = 0x8006BC10u, kFnSqrt = 0x8006BD74u;

inline u32 lo16(u32 v) { return v & 0xFFFFu; }
inline u32 s16(u32 v) { return psx_sext16(v); }
inline u32 s8(u32 v) { return psx_sext8(v); }

// Guest stack frames: sp lowered, the saved registers stored (store pcs
// counted from the block's first instruction), and the reverse.
struct Save {
    u32 reg, off;
};
inline void frame_open(CPUState* cpu, u32 pc, u32 size, std::initializer_list<Save> saves) {
    R(SP) = R(SP) - size;
    u32 at = pc + 4u;
    for (const Save& s : saves) {
        psx_bh_sw(cpu, at, R(SP) + s.off, s.reg, SP);
        at += 4u;
    }
}
inline void frame_close(CPUState* cpu, u32 size, std::initializer_list<Save> saves) {
    for (const Save& s : saves) psx_bh_lw(cpu, R(SP) + s.off, s.reg, SP);
    R(SP) = R(SP) + size;
}

// The address of the floor list (RoomDataPointer +88) into rd.
inline u32 floor_list(CPUState* cpu, u32 rd) {
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kRoomData, rd, AT);
    return psx_bh_lw(cpu, R(rd) + kFloorList, rd, rd);
}
inline u32 rec_addr(u32 list, u32 index) { return list + 2u + kRecBytes * index; }
inline u32 rd_u16(CPUState* cpu, u32 addr, u32 rt, u32 base) { return psx_bh_lhu(cpu, addr, rt, base); }

// The squared distance of two points, low 32 bits of each signed square,
// wrapping sum (the square root's argument).
inline u32 sq_sum(u32 dx, u32 dz) { return mul32(dx, dx) + mul32(dz, dz); }
}  // namespace

// ---------------------------------------------------------------------------
// Floor rectangle lookup: a0 = x, a1 = z (low 16 bits). Records from N-1
// down to 0; the first holding the point hands its extra and adjoin mask
// to the scratchpad and returns its index; 255 when none does.
void func_8002C410(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002C410);

    PSX_BH_BLOCK(cpu, 0x8002C410, 9);
    floor_list(cpu, T0);
    R(V1) = psx_bh_lbu(cpu, R(T0), V1, T0) - 1u;  // the counter, 32 bits
    R(A0) = lo16(R(A0));
    R(A1) = lo16(R(A1));
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x8002C434);

    // x test of record v1.
    PSX_BH_BLOCK(cpu, 0x8002C434, 10);
    R(T1) = rec_addr(R(T0), R(V1));
    rd_u16(cpu, R(T1) + kX0, T2, T1);
    rd_u16(cpu, R(T1) + kX1, T3, T1);
    R(T3) = lo16(R(T3) - R(T2));
    R(T2) = lo16(R(A0) - R(T2));
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(T2) >= R(T3))
    PSX_BRANCH_END(cpu, 0x8002C490, 0x8002C45C)

    // z test.
    PSX_BH_BLOCK(cpu, 0x8002C45C, 8);
    rd_u16(cpu, R(T1) + kZ0, T2, T1);
    rd_u16(cpu, R(T1) + kZ1, T3, T1);
    R(T3) = lo16(R(T3) - R(T2));
    R(T2) = lo16(R(A1) - R(T2));
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(T2) >= R(T3))
    PSX_BRANCH_END(cpu, 0x8002C490, 0x8002C47C)

    // Hit: extra and adjoin mask to the scratchpad, the index.
    PSX_BH_BLOCK(cpu, 0x8002C47C, 5);
    rd_u16(cpu, R(T1) + kExtra, T2, T1);
    rd_u16(cpu, R(T1) + kAdjoin, T3, T1);
    R(AT) = 0x1F800000u;
    psx_bh_sw(cpu, 0x8002C488, kEdgeX, T2, AT);
    psx_bh_sw(cpu, 0x8002C48C, kEdgeZ, T3, AT);
    R(V0) = R(V1) & 0xFFu;
    PSX_GOTO(cpu, 0x8002C4C8);

    // Miss: the counter is looked at as a byte before it steps down.
    PSX_BH_BLOCK(cpu, 0x8002C490, 4);
    R(T2) = R(V1) & 0xFFu;
    R(V1) = R(V1) - 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T2) != 0)
    PSX_BRANCH_END(cpu, 0x8002C434, 0x8002C4A0)

    PSX_BH_BLOCK(cpu, 0x8002C4A0, 1);
    R(V0) = 255;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8002C4C8);

    PSX_BH_BLOCK(cpu, 0x8002C4C8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Common edge of records a0 and a1 (16-bit indices): the midpoint into the
// scratchpad words; 0 for an edge at a constant x, else 1.
void func_8002C4D4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002C4D4);

    PSX_BH_BLOCK(cpu, 0x8002C4D4, 14);
    floor_list(cpu, T0);
    R(T1) = rec_addr(R(T0), lo16(R(A0)));  // A
    R(T2) = rec_addr(R(T0), lo16(R(A1)));  // B
    rd_u16(cpu, R(T1) + kX0, T3, T1);
    rd_u16(cpu, R(T2) + kX1, T4, T2);
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(T3) == R(T4))
    PSX_BRANCH_END(cpu, 0x8002C530, 0x8002C510)

    PSX_BH_BLOCK(cpu, 0x8002C510, 5);
    rd_u16(cpu, R(T1) + kX1, T4, T1);
    rd_u16(cpu, R(T2) + kX0, T3, T2);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T3) != R(T4))
    PSX_BRANCH_END(cpu, 0x8002C56C, 0x8002C530)

    // Constant x (in t3): the centre of the z overlap.
    PSX_BH_BLOCK(cpu, 0x8002C530, 15);
    R(AT) = 0x1F800000u;
    psx_bh_sw(cpu, 0x8002C530, kEdgeX, T3, AT);
    rd_u16(cpu, R(T1) + kZ0, T5, T1);
    rd_u16(cpu, R(T2) + kZ0, T6, T2);
    R(T7) = R(T6) < R(T5) ? R(T5) : R(T6);
    rd_u16(cpu, R(T1) + kZ1, T5, T1);
    rd_u16(cpu, R(T2) + kZ1, T6, T2);
    R(T8) = R(T5) < R(T6) ? R(T5) : R(T6);
    R(T7) = (R(T7) + R(T8)) >> 1;
    psx_bh_sw(cpu, 0x8002C564, kEdgeZ, T7, AT);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(8);
    PSX_GOTO(cpu, 0x8002C620);

    // Constant z, when one of the z equalities holds.
    PSX_BH_BLOCK(cpu, 0x8002C56C, 5);
    rd_u16(cpu, R(T1) + kZ0, T3, T1);
    rd_u16(cpu, R(T2) + kZ1, T4, T2);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T3) == R(T4))
    PSX_BRANCH_END(cpu, 0x8002C5A0, 0x8002C580)

    PSX_BH_BLOCK(cpu, 0x8002C580, 5);
    rd_u16(cpu, R(T2) + kZ0, T3, T2);
    rd_u16(cpu, R(T1) + kZ1, T4, T1);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T3) != R(T4))
    PSX_BRANCH_END(cpu, 0x8002C5AC, 0x8002C5A0)

    PSX_BH_BLOCK(cpu, 0x8002C5A0, 3);
    R(AT) = 0x1F800000u;
    psx_bh_sw(cpu, 0x8002C5A4, kEdgeZ, T3, AT);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8002C5AC);

    // The centre of the x overlap.
    PSX_BH_BLOCK(cpu, 0x8002C5AC, 14);
    rd_u16(cpu, R(T1) + kX0, T5, T1);
    rd_u16(cpu, R(T2) + kX0, T6, T2);
    R(T7) = R(T6) < R(T5) ? R(T5) : R(T6);
    rd_u16(cpu, R(T1) + kX1, T5, T1);
    rd_u16(cpu, R(T2) + kX1, T6, T2);
    R(T8) = R(T5) < R(T6) ? R(T5) : R(T6);
    R(T7) = (R(T7) + R(T8)) >> 1;
    R(AT) = 0x1F800000u;
    psx_bh_sw(cpu, 0x8002C5E0, kEdgeX, T7, AT);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(8);
    PSX_RUN_ON(cpu, 0x8002C620);

    PSX_BH_BLOCK(cpu, 0x8002C620, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Point collision: the point (a0, a1) at height 0 with a zero offset to
// the room's box test; its result's low 16 bits.
void func_8002C630(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002C630);

    PSX_BH_BLOCK(cpu, 0x8002C630, 16);
    frame_open(cpu, 0x8002C630, 24, {{RA, 16}});
    R(AT) = 0x1F800000u;
    R(A0) = s16(R(A0));
    R(A1) = s16(R(A1));
    psx_bh_sw(cpu, 0x8002C644, kBoxPos, A0, AT);
    psx_bh_sw(cpu, 0x8002C648, kBoxPos + 4u, ZR, AT);
    psx_bh_sw(cpu, 0x8002C64C, kBoxPos + 8u, A1, AT);
    psx_bh_sh(cpu, 0x8002C650, kBoxOffset, ZR, AT);
    psx_bh_sh(cpu, 0x8002C654, kBoxOffset + 2u, ZR, AT);
    psx_bh_sh(cpu, 0x8002C658, kBoxOffset + 4u, ZR, AT);
    R(A0) = kBoxPos;
    R(A1) = kBoxOffset;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnBoxTest, 0x8002C670);

    PSX_BH_BLOCK(cpu, 0x8002C670, 6);
    R(V0) = lo16(R(V0));
    frame_close(cpu, 24, {{RA, 16}});
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Angle from (a0, a1) to (a2, a3), 12 bits; the differences cut to 16 bits.
void func_8002C69C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002C69C);

    PSX_BH_BLOCK(cpu, 0x8002C69C, 12);
    frame_open(cpu, 0x8002C69C, 24, {{S0, 16}, {RA, 20}});
    R(S0) = s16(R(A2) - R(A0));                         // dx
    R(V1) = psx_sll(s16(R(A3) - R(A1)), 12);             // dz x 4096
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(S0) != 0)
    PSX_BRANCH_END(cpu, 0x8002C6E0, 0x8002C6CC)

    // dx = 0: straight along z.
    PSX_BH_BLOCK(cpu, 0x8002C6CC, 5);
    R(V0) = psx_slt(0, R(V1)) ? 3072u : 1024u;
    PSX_CYC_ESTIMATE(5);
    PSX_GOTO(cpu, 0x8002C71C);

    // The ratio and the arctangent (the division's traps never fire).
    PSX_BH_BLOCK(cpu, 0x8002C6E0, 6);
    {
        const PsxHiLo q = psx_div(R(V1), R(S0));
        cpu->hi = q.hi;
        cpu->lo = q.lo;
        psx_muldiv_set(cpu, 37);
        psx_muldiv_stall(cpu);
        R(A0) = q.lo;
    }
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnAtan, 0x8002C6F8);

    PSX_BH_BLOCK(cpu, 0x8002C6F8, 4);
    R(V1) = 4096u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(psx_slt(0, R(S0)))
    PSX_BRANCH_END(cpu, 0x8002C714, 0x8002C708)

    PSX_BH_BLOCK(cpu, 0x8002C708, 3);
    R(V1) = 2048u;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8002C714);

    PSX_BH_BLOCK(cpu, 0x8002C714, 2);
    R(V0) = (R(V1) - R(V0)) & 0xFFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002C71C);

    PSX_BH_BLOCK(cpu, 0x8002C71C, 6);
    frame_close(cpu, 24, {{S0, 16}, {RA, 20}});
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Angle from the current actor (low halves of x and z) to (a0, a1).
void func_8002C73C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002C73C);

    PSX_BH_BLOCK(cpu, 0x8002C73C, 11);
    frame_open(cpu, 0x8002C73C, 24, {{RA, 16}});
    R(A2) = s16(R(A0));
    R(A3) = s16(R(A1));
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, V0, AT);
    psx_bh_lh(cpu, R(V0) + 52u, A0, V0);
    psx_bh_lh(cpu, R(V0) + 60u, A1, V0);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnAngle, 0x8002C768);

    PSX_BH_BLOCK(cpu, 0x8002C768, 5);
    R(V0) = s16(R(V0));
    frame_close(cpu, 24, {{RA, 16}});
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Area attribute of the point (a0, a1): the first area record holding it.
// The list has no count: the walk ends only at a record that holds it.
void func_8002C77C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002C77C);

    PSX_BH_BLOCK(cpu, 0x8002C77C, 9);
    R(A0) = s16(R(A0));
    R(A1) = s16(R(A1));
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kRoomData, V1, AT);
    psx_bh_lw(cpu, R(V1) + kAreaList, V1, V1);
    R(V1) = R(V1) + 2u;
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0x8002C7A0);

    PSX_BH_BLOCK(cpu, 0x8002C7A0, 6);
    rd_u16(cpu, R(V1) + 0u, T0, V1);
    rd_u16(cpu, R(V1) + 4u, T1, V1);
    R(T0) = R(A0) - R(T0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T0) >= R(T1))
    PSX_BRANCH_END(cpu, 0x8002C7D8, 0x8002C7B8)

    PSX_BH_BLOCK(cpu, 0x8002C7B8, 6);
    rd_u16(cpu, R(V1) + 2u, T0, V1);
    rd_u16(cpu, R(V1) + 6u, T1, V1);
    R(T0) = R(A1) - R(T0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T0) < R(T1))
    PSX_BRANCH_END(cpu, 0x8002C7E0, 0x8002C7D8)

    PSX_BH_BLOCK(cpu, 0x8002C7D8, 2);
    R(V1) = R(V1) + kAreaBytes;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002C7A0);

    PSX_BH_BLOCK(cpu, 0x8002C7E0, 3);
    psx_bh_lbu(cpu, R(V1) + 8u, V0, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Crossing point on a common edge: a0 = c, the position along the edge;
// a1 = the edge's constant coordinate (bit 15: the edge lies at a constant
// z); a2, a3 = its range. An end blocked by a collision box pulls the range
// in by an eighth of its length plus 640; c is clamped to what is left, or
// the middle of it when nothing is left.
void func_8002C2D0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002C2D0);

    PSX_BH_BLOCK(cpu, 0x8002C2D0, 24);
    frame_open(cpu, 0x8002C2D0, 56,
               {{S0, 16}, {S1, 20}, {S2, 24}, {S3, 28}, {S4, 32}, {S5, 36}, {S6, 40}, {S7, 44}, {RA, 48}});
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S2) = R(A2);
    R(S3) = R(A3);
    R(S4) = psx_sra(s16(R(S3)) - s16(R(S2)), 3) + 640u;  // margin
    R(S5) = R(S2);
    R(S6) = R(S3);
    R(S7) = R(S1) & 0x7FFFu;
    if (R(S1) & 0x8000u) {
        R(A0) = s16(R(S2));
        R(A1) = R(S7);
    } else {
        R(A0) = R(S7);
        R(A1) = s16(R(S2));
    }
    PSX_CYC_ESTIMATE(14);
    PSX_CALL(cpu, kFnPointHit, 0x8002C33C);

    PSX_BH_BLOCK(cpu, 0x8002C33C, 12);
    if (lo16(R(V0)) != 0) R(S5) = R(S2) + R(S4);
    if (R(S1) & 0x8000u) {
        R(A0) = s16(R(S3));
        R(A1) = R(S7);
    } else {
        R(A0) = R(S7);
        R(A1) = s16(R(S3));
    }
    PSX_CYC_ESTIMATE(10);
    PSX_CALL(cpu, kFnPointHit, 0x8002C36C);

    PSX_BH_BLOCK(cpu, 0x8002C36C, 8);
    if (lo16(R(V0)) != 0) R(S6) = R(S3) - R(S4);
    R(V1) = s16(R(S5));  // L
    R(A0) = s16(R(S6));  // H
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(!psx_slt(R(V1), R(A0)))
    PSX_BRANCH_END(cpu, 0x8002C3BC, 0x8002C38C)

    // Room left: c clamped to [L, H].
    PSX_BH_BLOCK(cpu, 0x8002C38C, 12);
    R(V0) = s16(R(S0));
    if (psx_slt(R(V0), R(V1))) R(V0) = R(V1);
    else if (psx_slt(R(A0), R(V0))) R(V0) = R(A0);
    PSX_CYC_ESTIMATE(12);
    PSX_GOTO(cpu, 0x8002C3C8);

    // No room: the middle.
    PSX_BH_BLOCK(cpu, 0x8002C3BC, 3);
    R(V0) = psx_sra(R(V1) + R(A0), 1);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8002C3C8);

    PSX_BH_BLOCK(cpu, 0x8002C3C8, 12);
    frame_close(cpu, 56, {{S0, 16}, {S1, 20}, {S2, 24}, {S3, 28}, {S4, 32}, {S5, 36}, {S6, 40}, {S7, 44}, {RA, 48}});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Heading from (a0, a1) into the neighbouring record a2 from the own record
// (a3 bit 7: looked up; else a3 & 15): the crossing point into the
// scratchpad words, the angle to it in v0.
void func_8002C0F0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002C0F0);

    PSX_BH_BLOCK(cpu, 0x8002C0F0, 11);
    frame_open(cpu, 0x8002C0F0, 40, {{S0, 16}, {S1, 20}, {S2, 24}, {S3, 28}, {RA, 32}});
    R(S0) = s16(R(A0));
    R(S1) = s16(R(A1));
    R(S2) = R(A2);
    R(S3) = R(A3);
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN((R(S3) & 0x80u) == 0)
    PSX_BRANCH_END(cpu, 0x8002C12C, 0x8002C11C)

    PSX_BH_BLOCK(cpu, 0x8002C11C, 3);
    R(A0) = R(S0);
    R(A1) = R(S1);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnLookup, 0x8002C128);

    PSX_BH_BLOCK(cpu, 0x8002C128, 1);
    R(V1) = R(V0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8002C134);

    PSX_BH_BLOCK(cpu, 0x8002C12C, 2);
    R(V1) = R(S3) & 15u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002C134);

    // The two records; an edge at a constant x when one x equality holds.
    PSX_BH_BLOCK(cpu, 0x8002C134, 31);
    floor_list(cpu, T0);
    R(T1) = rec_addr(R(T0), s8(R(V1)));      // A
    R(T2) = rec_addr(R(T0), s8(R(S2)));      // B
    rd_u16(cpu, R(T1) + kX0, T3, T1);
    rd_u16(cpu, R(T2) + kX1, T4, T2);
    R(T5) = R(T3) == R(T4) ? 1u : 0u;
    if (!R(T5)) {
        rd_u16(cpu, R(T1) + kX1, T4, T1);
        rd_u16(cpu, R(T2) + kX0, T3, T2);
        R(T5) = R(T3) == R(T4) ? 1u : 0u;
    }
    PSX_CYC_ESTIMATE(14);
    PSX_BRANCH_BEGIN(R(T5) == 0)
    PSX_BRANCH_END(cpu, 0x8002C1F0, 0x8002C1B0)

    // Constant x (t3): the z range; the crossing z.
    PSX_BH_BLOCK(cpu, 0x8002C1B0, 14);
    R(S2) = R(T3);
    rd_u16(cpu, R(T1) + kZ0, T5, T1);
    rd_u16(cpu, R(T2) + kZ0, T6, T2);
    R(A2) = s16(R(T6) < R(T5) ? R(T5) : R(T6));
    rd_u16(cpu, R(T1) + kZ1, T5, T1);
    rd_u16(cpu, R(T2) + kZ1, T6, T2);
    R(A3) = s16(R(T5) < R(T6) ? R(T5) : R(T6));
    R(A0) = R(S1);
    R(A1) = R(S2);
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnCross, 0x8002C1E8);

    PSX_BH_BLOCK(cpu, 0x8002C1E8, 2);
    R(A3) = s16(R(V0));
    R(A2) = s16(R(S2));
    PSX_GOTO(cpu, 0x8002C258);

    // Constant z: A.z0 when it meets B.z1, else B.z0; the x range.
    PSX_BH_BLOCK(cpu, 0x8002C1F0, 20);
    rd_u16(cpu, R(T1) + kZ0, T3, T1);
    rd_u16(cpu, R(T2) + kZ1, T4, T2);
    if (R(T3) != R(T4)) rd_u16(cpu, R(T2) + kZ0, T3, T2);
    R(S2) = R(T3);
    rd_u16(cpu, R(T1) + kX0, T5, T1);
    rd_u16(cpu, R(T2) + kX0, T6, T2);
    R(A2) = s16(R(T6) < R(T5) ? R(T5) : R(T6));
    rd_u16(cpu, R(T1) + kX1, T5, T1);
    rd_u16(cpu, R(T2) + kX1, T6, T2);
    R(A3) = s16(R(T5) < R(T6) ? R(T5) : R(T6));
    R(A0) = R(S0);
    R(A1) = R(S2) | 0x8000u;
    PSX_CYC_ESTIMATE(10);
    PSX_CALL(cpu, kFnCross, 0x8002C240);

    PSX_BH_BLOCK(cpu, 0x8002C240, 6);
    R(A2) = s16(R(V0));
    R(A3) = s16(R(S2));
    PSX_CYC_ESTIMATE(6);
    PSX_RUN_ON(cpu, 0x8002C258);

    // The crossing point to the scratchpad; the angle to it.
    PSX_BH_BLOCK(cpu, 0x8002C258, 7);
    R(AT) = 0x1F800000u;
    psx_bh_sw(cpu, 0x8002C25C, kEdgeX, A2, AT);
    psx_bh_sw(cpu, 0x8002C260, kEdgeZ, A3, AT);
    R(A0) = R(S0);
    R(A1) = R(S1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnAngle, 0x8002C274);

    PSX_BH_BLOCK(cpu, 0x8002C274, 10);
    R(V0) = s16(R(V0));
    frame_close(cpu, 40, {{S0, 16}, {S1, 20}, {S2, 24}, {S3, 28}, {RA, 32}});
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Route waypoint of the current actor toward a target: a0, a1 = the target
// point (a1's low half 0: a0 is a record index), a2, a3 = where the
// waypoint's x and z go. Result: the shared record | 0x10, the first record
// of the best route, or -1.
void func_8002B530(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002B530);

    PSX_BH_BLOCK(cpu, 0x8002B530, 19);
    frame_open(cpu, 0x8002B530, 48,
               {{S0, 16}, {S1, 20}, {S2, 24}, {S3, 28}, {S4, 32}, {S5, 36}, {S6, 40}, {RA, 44}});
    R(S0) = R(A2);
    R(S1) = R(A3);
    R(S2) = R(A0);
    R(S3) = R(A1);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, V0, AT);
    psx_bh_lh(cpu, R(V0) + 52u, A0, V0);
    psx_bh_lh(cpu, R(V0) + 60u, A1, V0);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnLookup, 0x8002B57C);

    PSX_BH_BLOCK(cpu, 0x8002B57C, 4);
    R(S4) = R(V0);  // S
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(lo16(R(S3)) == 0)
    PSX_BRANCH_END(cpu, 0x8002B5B0, 0x8002B58C)

    // Point mode: the target's record.
    PSX_BH_BLOCK(cpu, 0x8002B58C, 6);
    R(A0) = s16(R(S2));
    R(A1) = s16(R(S3));
    R(S5) = R(A0);
    R(S6) = R(A1);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnLookup, 0x8002B5A4);

    PSX_BH_BLOCK(cpu, 0x8002B5A4, 3);
    R(S2) = R(V0);  // T
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8002B5E8);

    // Record mode: the centre of record a0.
    PSX_BH_BLOCK(cpu, 0x8002B5B0, 14);
    floor_list(cpu, T0);
    R(T1) = rec_addr(R(T0), R(S2) & 0xFFu);
    rd_u16(cpu, R(T1) + kX0, T2, T1);
    rd_u16(cpu, R(T1) + kX1, T3, T1);
    R(S5) = (R(T2) + R(T3)) >> 1;
    rd_u16(cpu, R(T1) + kZ0, T2, T1);
    rd_u16(cpu, R(T1) + kZ1, T3, T1);
    R(S6) = (R(T2) + R(T3)) >> 1;
    PSX_CYC_ESTIMATE(6);
    PSX_RUN_ON(cpu, 0x8002B5E8);

    PSX_BH_BLOCK(cpu, 0x8002B5E8, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN((R(S4) & 0xFFu) != (R(S2) & 0xFFu))
    PSX_BRANCH_END(cpu, 0x8002B614, 0x8002B5F8)

    // One record: the target point itself.
    PSX_BH_BLOCK(cpu, 0x8002B5F8, 5);
    psx_bh_sh(cpu, 0x8002B5F8, R(S0), S5, S0);
    psx_bh_sh(cpu, 0x8002B5FC, R(S1), S6, S1);
    R(V0) = s8(R(S4) | 0x10u);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8002B720);

    // The scan order and the search's start entries.
    PSX_BH_BLOCK(cpu, 0x8002B614, 31);
    {
        floor_list(cpu, T0);
        const u32 n = psx_bh_lbu(cpu, R(T0), T1, T0);
        const u32 d = R(S2) - R(S4);
        const u32 f = static_cast<i32>(s8(d)) < 0 ? n + d : d;
        const u32 h = psx_sra(s8(n), 1);
        u32 dir = psx_slt(h, s8(f)) ? 1u : 0xFFFFFFFFu;
        if ((R(S4) & 0xFFu) == 0) dir = 0u - dir;
        R(T2) = dir;
        R(AT) = 0x1F800000u;
        psx_bh_sb(cpu, 0x8002B654, kPath, S4, AT);
        psx_bh_sb(cpu, 0x8002B658, kBest, S4, AT);
        R(AT) = 0x800D0000u;
        psx_bh_lw(cpu, kCurrentActor, V0, AT);
        psx_bh_lw(cpu, R(V0) + 52u, T3, V0);
        psx_bh_lw(cpu, R(V0) + 60u, T4, V0);
        R(AT) = 0x1F800000u;
        psx_bh_sh(cpu, 0x8002B670, kPoints, T3, AT);
        psx_bh_sh(cpu, 0x8002B674, kPoints + 2u, T4, AT);
        R(A0) = R(S4) & 0xFFu;
        R(A1) = R(S2) & 0xFFu;
        R(A2) = s16(R(S5));
        R(A3) = s16(R(S6));
        PSX_CYC_ESTIMATE(18);
        PSX_BRANCH_BEGIN(static_cast<i32>(s8(dir)) <= 0)
        PSX_BRANCH_END(cpu, 0x8002B6A8, 0x8002B690)
    }

    PSX_BH_BLOCK(cpu, 0x8002B690, 5);
    R(T3) = 255u;
    R(AT) = 0x1F800000u;
    psx_bh_sb(cpu, 0x8002B694, kPath + 1u, T3, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnAscending, 0x8002B6A4);

    PSX_BH_BLOCK(cpu, 0x8002B6A4, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8002B6C8);

    PSX_BH_BLOCK(cpu, 0x8002B6A8, 6);
    R(AT) = 0x1F800000u;
    psx_bh_sb(cpu, 0x8002B6AC, kPath + 1u, T1, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnDescending, 0x8002B6C0);

    PSX_BH_BLOCK(cpu, 0x8002B6C0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002B6C8);

    PSX_BH_BLOCK(cpu, 0x8002B6C8, 6);
    R(S3) = s8(R(V0));  // R
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(S3) != 0xFFFFFFFFu)
    PSX_BRANCH_END(cpu, 0x8002B6EC, 0x8002B6E0)

    PSX_BH_BLOCK(cpu, 0x8002B6E0, 3);
    R(V0) = 0xFFFFFFFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8002B720);

    // The midpoint of the edge into the first record of the route.
    PSX_BH_BLOCK(cpu, 0x8002B6EC, 3);
    R(A0) = R(S4) & 0xFFu;
    R(A1) = R(S3) & 0xFFFFu;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnEdge, 0x8002B6F8);

    PSX_BH_BLOCK(cpu, 0x8002B6F8, 10);
    R(AT) = 0x1F800000u;
    psx_bh_lw(cpu, kEdgeX, V0, AT);
    psx_bh_sh(cpu, 0x8002B700, R(S0), V0, S0);
    psx_bh_lw(cpu, kEdgeZ, V0, AT);
    psx_bh_sh(cpu, 0x8002B708, R(S1), V0, S1);
    R(V0) = R(S3);
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0x8002B720);

    PSX_BH_BLOCK(cpu, 0x8002B720, 10);
    frame_close(cpu, 48, {{S0, 16}, {S1, 20}, {S2, 24}, {S3, 28}, {S4, 32}, {S5, 36}, {S6, 40}, {RA, 44}});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Shortest route from path entry 0 to record a1 (target point a2, a3): a
// depth-first search with bound pruning over the adjoin masks, in ascending
// (func_8002B758) or descending (func_8002BC18) index order. Both routines
// share one block layout, at the same offsets from their entries, and the
// work of each block. s0 =
// depth (s8), s1 = length of the current path, s2 = best complete length,
// s3 = target record, s4 and s5 = target point, s6 = RouteScratch, s7 =
// cursor, fp = the list count (descending order).
namespace {

struct RouteOrder {
    u32 base, frame;
    bool descending;
    u32 off_n, off_x, off_z, off_s0;
};
constexpr RouteOrder kAscending{0x8002B758u, 88u, false, 0u, 32u, 40u, 48u};
constexpr RouteOrder kDescending{0x8002BC18u, 96u, true, 32u, 40u, 48u, 56u};

// The saved registers: s0..s7, fp and ra from the order's first save slot.
inline void route_saves(CPUState* cpu, const RouteOrder& o, bool store, u32 pc) {
    static constexpr u32 regs[10] = {S0, S1, S2, S3, S4, S5, S6, S7, FP, RA};
    for (u32 k = 0; k < 10; ++k) {
        const u32 at = R(SP) + o.off_s0 + 4u * k;
        if (store) psx_bh_sw(cpu, pc + 4u * k, at, regs[k], SP);
        else psx_bh_lw(cpu, at, regs[k], SP);
    }
}

inline u32 path_at(CPUState* cpu, u32 k, u32 rt) { return psx_bh_lbu(cpu, R(S6) + (k & 0xFFu), rt, S6); }
inline u32 point_x(CPUState* cpu, u32 k, u32 rt) { return psx_bh_lh(cpu, R(S6) + 0x20u + 4u * (k & 0xFFu), rt, S6); }
inline u32 point_z(CPUState* cpu, u32 k, u32 rt) { return psx_bh_lh(cpu, R(S6) + 0x22u + 4u * (k & 0xFFu), rt, S6); }
inline u32 d_of(CPUState* cpu) { return s8(R(S0)); }

// The square root's argument for a leg, into a0: from point entry k to the
// edge point, from the edge point to the target, between point entries.
inline void leg_point_edge(CPUState* cpu, u32 k) {
    point_x(cpu, k, T0);
    point_z(cpu, k, T1);
    R(AT) = 0x1F800000u;
    psx_bh_lw(cpu, kEdgeX, T2, AT);
    psx_bh_lw(cpu, kEdgeZ, T3, AT);
    R(A0) = sq_sum(R(T0) - R(T2), R(T1) - R(T3));
    PSX_CYC_ESTIMATE(10);
}
inline void leg_edge_target(CPUState* cpu) {
    R(AT) = 0x1F800000u;
    psx_bh_lw(cpu, kEdgeX, T2, AT);
    psx_bh_lw(cpu, kEdgeZ, T3, AT);
    R(A0) = sq_sum(R(T2) - R(S4), R(T3) - R(S5));
    PSX_CYC_ESTIMATE(10);
}
inline void leg_points(CPUState* cpu, u32 k0, u32 k1) {
    point_x(cpu, k0, T0);
    point_z(cpu, k0, T1);
    point_x(cpu, k1, T2);
    point_z(cpu, k1, T3);
    R(A0) = sq_sum(R(T0) - R(T2), R(T1) - R(T3));
    PSX_CYC_ESTIMATE(10);
}

// The work of each block of the search; the native functions below hold the
// blocks themselves and their exits.
void rt_entry(CPUState* cpu, const RouteOrder& o, u32 pc) {
    R(SP) = R(SP) - o.frame;
    route_saves(cpu, o, true, pc + 4u);
    R(S3) = R(A1) & 0xFFu;
    psx_bh_sb(cpu, pc + 48u, R(SP) + 16u, S3, SP);
    R(S6) = kPath;
    R(T0) = kBest;
    psx_bh_sw(cpu, pc + 56u, R(SP) + 24u, T0, SP);
    R(S4) = s16(R(A2));
    R(S5) = s16(R(A3));
    psx_bh_sw(cpu, pc + 64u, R(SP) + o.off_x, S4, SP);
    psx_bh_sw(cpu, pc + 68u, R(SP) + o.off_z, S5, SP);
    if (o.descending) {
        floor_list(cpu, T0);
        R(FP) = psx_bh_lbu(cpu, R(T0), FP, T0);
        psx_bh_sb(cpu, pc + 80u, R(SP) + o.off_n, FP, SP);
    }
    R(S0) = 0;
    R(S1) = 0;
    R(S2) = 0xFFFFFFFFu;
    PSX_CYC_ESTIMATE(8);
}
// Loop top: 0 = the search has ended, 1 = the target adjoins path entry d
// (its mask in t7), 2 = it does not.
u32 rt_loop(CPUState* cpu) {
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(d_of(cpu)) < 0) return 0;
    floor_list(cpu, T0);
    path_at(cpu, d_of(cpu), T1);
    R(T7) = psx_bh_lhu(cpu, rec_addr(R(T0), R(T1)) + kAdjoin, T7, T1);
    R(T2) = psx_srl(R(T7), R(S3)) & 1u;
    PSX_CYC_ESTIMATE(8);
    return R(T2) ? 1u : 2u;
}
// The target adjoins: path entry d+1 = T, the edge between them.
void rt_done(CPUState* cpu, u32 pc) {
    psx_bh_sb(cpu, pc, R(S6) + ((d_of(cpu) + 1u) & 0xFFu), S3, S6);
    R(A0) = path_at(cpu, d_of(cpu), A0);
    R(A1) = R(S3);
    PSX_CYC_ESTIMATE(4);
}
// A complete route measured: a shorter one becomes the best. 0 = the
// search ends (depth 0), 1 = back out of path entry d.
u32 rt_measured(CPUState* cpu, u32 pc) {
    R(S1) = R(S1) + R(V0);
    if (R(S1) < R(S2)) {
        R(S2) = R(S1);
        for (u32 k = (d_of(cpu) + 1u) & 0xFFu; k >= 1u; --k) {
            path_at(cpu, k, T0);
            psx_bh_sb(cpu, pc + 32u, R(S6) + 0x10u + k, T0, S6);
            PSX_CYC_ESTIMATE(4);
        }
    }
    PSX_CYC_ESTIMATE(6);
    if (R(S0) == 0) {
        R(S0) = 0xFFFFFFFFu;
        return 0;
    }
    leg_edge_target(cpu);
    return 1;
}
// Is a candidate left after the cursor? 0 = yes, 1 = no and the search
// ends (depth 0), 2 = no: back out (the leg into entry d in a0).
u32 rt_candidate(CPUState* cpu, const RouteOrder& o) {
    R(S7) = path_at(cpu, d_of(cpu) + 1u, S7);
    const u32 left = o.descending ? (R(T7) & (psx_sll(1u, R(S7)) - 1u)) : (R(T7) & psx_sll(0xFFFFFFFFu, R(S7) + 1u));
    PSX_CYC_ESTIMATE(6);
    if (left != 0) return 0;
    if (R(S0) == 0) {
        R(S0) = 0xFFFFFFFFu;
        return 1;
    }
    leg_points(cpu, d_of(cpu) - 1u, d_of(cpu));
    return 2;
}
// One cursor step (byte); 1 when its bit is set (the cursor stored).
u32 rt_advance(CPUState* cpu, const RouteOrder& o, u32 pc) {
    R(S7) = (o.descending ? R(S7) - 1u : R(S7) + 1u) & 0xFFu;
    R(T2) = psx_srl(R(T7), R(S7)) & 1u;
    PSX_CYC_ESTIMATE(5);
    if (R(T2) == 0) return 0;
    psx_bh_sb(cpu, pc + 28u, R(S6) + ((d_of(cpu) + 1u) & 0xFFu), S7, S6);
    return 1;
}
// 1 when the candidate is already on the path below entry d (skipped);
// else the edge between the candidate and entry d is asked for.
u32 rt_repeat(CPUState* cpu) {
    bool on_path = false;
    for (u32 k = d_of(cpu) - 1u; static_cast<i32>(k) >= 0 && !on_path; --k) {
        on_path = path_at(cpu, k, T0) == R(S7);
        PSX_CYC_ESTIMATE(4);
    }
    if (on_path) return 1;
    R(A0) = R(S7);
    R(A1) = path_at(cpu, d_of(cpu), A1);
    PSX_CYC_ESTIMATE(3);
    return 0;
}
// The leg into the candidate added: 1 = shorter than the best, descend;
// 0 = pruned (the leg again in a0, to take it off).
u32 rt_entered(CPUState* cpu, const RouteOrder& o, u32 pc) {
    R(S1) = R(S1) + R(V0);
    PSX_CYC_ESTIMATE(3);
    if (R(S1) < R(S2)) {
        const u32 k = (d_of(cpu) + 1u) & 0xFFu;
        R(AT) = 0x1F800000u;
        psx_bh_lw(cpu, kEdgeX, T2, AT);
        psx_bh_lw(cpu, kEdgeZ, T3, AT);
        psx_bh_sh(cpu, pc + 24u, R(S6) + 0x20u + 4u * k, T2, S6);
        psx_bh_sh(cpu, pc + 28u, R(S6) + 0x22u + 4u * k, T3, S6);
        R(T4) = o.descending ? R(FP) : 255u;
        psx_bh_sb(cpu, pc + 36u, R(S6) + ((k + 1u) & 0xFFu), T4, S6);
        R(S0) = R(S0) + 1u;
        PSX_CYC_ESTIMATE(6);
        return 1;
    }
    leg_point_edge(cpu, d_of(cpu));
    return 0;
}
void rt_end(CPUState* cpu, const RouteOrder& o, u32 pc) {
    R(V0) = R(S2) == 0xFFFFFFFFu ? 0xFFFFFFFFu : s8(psx_bh_lbu(cpu, R(S6) + 0x11u, V0, S6));
    route_saves(cpu, o, false, pc);
    PSX_CYC_ESTIMATE(6);
}
}  // namespace

// Ascending scan order.
void func_8002B758(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002B758);

    PSX_BH_BLOCK(cpu, 0x8002B758, 24);
    rt_entry(cpu, kAscending, 0x8002B758);
    PSX_RUN_ON(cpu, 0x8002B7B8);

    PSX_BH_BLOCK(cpu, 0x8002B7B8, 16);
    {
        const u32 k = rt_loop(cpu);
        if (k == 0) PSX_GOTO(cpu, 0x8002BAD0);
        PSX_BRANCH_BEGIN(k == 1)
        PSX_BRANCH_END(cpu, 0x8002B7F8, 0x8002B968)
    }

    // The target adjoins path entry d: measure the complete route.
    PSX_BH_BLOCK(cpu, 0x8002B7F8, 8);
    rt_done(cpu, 0x8002B7F8);
    PSX_CALL(cpu, kFnEdge, 0x8002B818);

    PSX_BH_BLOCK(cpu, 0x8002B818, 14);
    leg_point_edge(cpu, d_of(cpu));
    PSX_CALL(cpu, kFnSqrt, 0x8002B850);

    PSX_BH_BLOCK(cpu, 0x8002B850, 12);
    R(S1) = R(S1) + R(V0);
    leg_edge_target(cpu);
    PSX_CALL(cpu, kFnSqrt, 0x8002B880);

    PSX_BH_BLOCK(cpu, 0x8002B880, 30);
    if (rt_measured(cpu, 0x8002B880) == 0) PSX_GOTO(cpu, 0x8002B7B8);
    PSX_CALL(cpu, kFnSqrt, 0x8002B8F8);

    // Backing out of path entry d: its three legs taken off again.
    PSX_BH_BLOCK(cpu, 0x8002B8F8, 12);
    R(S1) = R(S1) - R(V0);
    leg_point_edge(cpu, d_of(cpu));
    PSX_CALL(cpu, kFnSqrt, 0x8002B928);

    PSX_BH_BLOCK(cpu, 0x8002B928, 12);
    R(S1) = R(S1) - R(V0);
    leg_points(cpu, d_of(cpu) - 1u, d_of(cpu));
    PSX_CALL(cpu, kFnSqrt, 0x8002B958);

    PSX_BH_BLOCK(cpu, 0x8002B958, 4);
    R(S1) = R(S1) - R(V0);
    R(S0) = R(S0) - 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002B7B8);

    // The next adjoining record after the cursor.
    PSX_BH_BLOCK(cpu, 0x8002B968, 18);
    {
        const u32 k = rt_candidate(cpu, kAscending);
        if (k == 0) PSX_GOTO(cpu, 0x8002B9C0);
        if (k == 1) PSX_GOTO(cpu, 0x8002B7B8);
    }
    PSX_CALL(cpu, kFnSqrt, 0x8002B9B0);

    PSX_BH_BLOCK(cpu, 0x8002B9B0, 4);
    R(S1) = R(S1) - R(V0);
    R(S0) = R(S0) - 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002B7B8);

    PSX_BH_BLOCK(cpu, 0x8002B9C0, 8);
    {
        const u32 k = rt_advance(cpu, kAscending, 0x8002B9C0);
        PSX_BRANCH_BEGIN(k == 0)
        PSX_BRANCH_END(cpu, 0x8002B9C0, 0x8002B9E0)
    }

    PSX_BH_BLOCK(cpu, 0x8002B9E0, 22);
    if (rt_repeat(cpu) != 0) PSX_GOTO(cpu, 0x8002B7B8);
    PSX_CALL(cpu, kFnEdge, 0x8002BA38);

    PSX_BH_BLOCK(cpu, 0x8002BA38, 12);
    leg_point_edge(cpu, d_of(cpu));
    PSX_CALL(cpu, kFnSqrt, 0x8002BA68);

    PSX_BH_BLOCK(cpu, 0x8002BA68, 22);
    if (rt_entered(cpu, kAscending, 0x8002BA68) != 0) PSX_GOTO(cpu, 0x8002B7B8);
    PSX_CALL(cpu, kFnSqrt, 0x8002BAC0);

    PSX_BH_BLOCK(cpu, 0x8002BAC0, 4);
    R(S1) = R(S1) - R(V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002B7B8);

    PSX_BH_BLOCK(cpu, 0x8002BAD0, 22);
    rt_end(cpu, kAscending, 0x8002BAD0);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kAscending.frame;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Descending scan order.
void func_8002BC18(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002BC18);

    PSX_BH_BLOCK(cpu, 0x8002BC18, 24);
    rt_entry(cpu, kDescending, 0x8002BC18);
    PSX_RUN_ON(cpu, 0x8002BC78);

    PSX_BH_BLOCK(cpu, 0x8002BC78, 16);
    {
        const u32 k = rt_loop(cpu);
        if (k == 0) PSX_GOTO(cpu, 0x8002BF90);
        PSX_BRANCH_BEGIN(k == 1)
        PSX_BRANCH_END(cpu, 0x8002BCB8, 0x8002BE28)
    }

    // The target adjoins path entry d: measure the complete route.
    PSX_BH_BLOCK(cpu, 0x8002BCB8, 8);
    rt_done(cpu, 0x8002BCB8);
    PSX_CALL(cpu, kFnEdge, 0x8002BCD8);

    PSX_BH_BLOCK(cpu, 0x8002BCD8, 14);
    leg_point_edge(cpu, d_of(cpu));
    PSX_CALL(cpu, kFnSqrt, 0x8002BD10);

    PSX_BH_BLOCK(cpu, 0x8002BD10, 12);
    R(S1) = R(S1) + R(V0);
    leg_edge_target(cpu);
    PSX_CALL(cpu, kFnSqrt, 0x8002BD40);

    PSX_BH_BLOCK(cpu, 0x8002BD40, 30);
    if (rt_measured(cpu, 0x8002BD40) == 0) PSX_GOTO(cpu, 0x8002BC78);
    PSX_CALL(cpu, kFnSqrt, 0x8002BDB8);

    // Backing out of path entry d: its three legs taken off again.
    PSX_BH_BLOCK(cpu, 0x8002BDB8, 12);
    R(S1) = R(S1) - R(V0);
    leg_point_edge(cpu, d_of(cpu));
    PSX_CALL(cpu, kFnSqrt, 0x8002BDE8);

    PSX_BH_BLOCK(cpu, 0x8002BDE8, 12);
    R(S1) = R(S1) - R(V0);
    leg_points(cpu, d_of(cpu) - 1u, d_of(cpu));
    PSX_CALL(cpu, kFnSqrt, 0x8002BE18);

    PSX_BH_BLOCK(cpu, 0x8002BE18, 4);
    R(S1) = R(S1) - R(V0);
    R(S0) = R(S0) - 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002BC78);

    // The next adjoining record after the cursor.
    PSX_BH_BLOCK(cpu, 0x8002BE28, 18);
    {
        const u32 k = rt_candidate(cpu, kDescending);
        if (k == 0) PSX_GOTO(cpu, 0x8002BE80);
        if (k == 1) PSX_GOTO(cpu, 0x8002BC78);
    }
    PSX_CALL(cpu, kFnSqrt, 0x8002BE70);

    PSX_BH_BLOCK(cpu, 0x8002BE70, 4);
    R(S1) = R(S1) - R(V0);
    R(S0) = R(S0) - 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002BC78);

    PSX_BH_BLOCK(cpu, 0x8002BE80, 8);
    {
        const u32 k = rt_advance(cpu, kDescending, 0x8002BE80);
        PSX_BRANCH_BEGIN(k == 0)
        PSX_BRANCH_END(cpu, 0x8002BE80, 0x8002BEA0)
    }

    PSX_BH_BLOCK(cpu, 0x8002BEA0, 22);
    if (rt_repeat(cpu) != 0) PSX_GOTO(cpu, 0x8002BC78);
    PSX_CALL(cpu, kFnEdge, 0x8002BEF8);

    PSX_BH_BLOCK(cpu, 0x8002BEF8, 12);
    leg_point_edge(cpu, d_of(cpu));
    PSX_CALL(cpu, kFnSqrt, 0x8002BF28);

    PSX_BH_BLOCK(cpu, 0x8002BF28, 22);
    if (rt_entered(cpu, kDescending, 0x8002BF28) != 0) PSX_GOTO(cpu, 0x8002BC78);
    PSX_CALL(cpu, kFnSqrt, 0x8002BF80);

    PSX_BH_BLOCK(cpu, 0x8002BF80, 4);
    R(S1) = R(S1) - R(V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002BC78);

    PSX_BH_BLOCK(cpu, 0x8002BF90, 22);
    rt_end(cpu, kDescending, 0x8002BF90);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kDescending.frame;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
