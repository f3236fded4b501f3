// The facing-ray report: for every marked box of the room's reported
// collision list, where the line through the player along the player's
// facing meets the box's nearer face, printed to the debug-text stream.
#include "game_common.h"
#include "game_low_rows.h"

using namespace game;

#define R(n) cpu->gpr[n]

namespace {

// Frame: s0 = record, s1 = list end, s2 = index, s3 = px, s4 = pz, s5 =
// quadrant, s6 = face, s7 = crossing, ra.
constexpr u32 kFrame = 56u;
constexpr u32 kRoomData = 0x800CAB10u;
constexpr u32 kRoomCollision = 76u;
constexpr u32 kBoxSize = 12u;
constexpr u32 kBoxMarked = 0x100u;
constexpr u32 kFnPrint = 0x80062728u;
constexpr u32 kFmtMarkNeg = 0x8001000Cu, kFmtMarkPos = 0x80010028u;
constexpr u32 kFmtCrossing = 0x80010014u, kFmtFace = 0x8001001Cu;

// Faces: x = XM, z = ZM, x = Xm, z = Zm.
enum : u32 { kFaceXMax = 0, kFaceZMax = 1, kFaceXMin = 2, kFaceZMin = 3 };
constexpr u32 kFaceNeg[4] = {kFaceXMax, kFaceZMax, kFaceZMin, kFaceXMin};
constexpr u32 kFacePos[4] = {kFaceZMax, kFaceXMin, kFaceXMax, kFaceZMin};

struct Box {
    i32 xM, zM, xm, zm;
};

// The record's bounds in eighths: t0..t3 = XM, ZM, Xm, Zm.
inline Box box_bounds(Blk& b) {
    CPUState* cpu = b.cpu;
    const u32 xM = b.lhu(T0, R(S0) + 0u, S0) >> 3;
    const u32 zM = b.lhu(T1, R(S0) + 2u, S0) >> 3;
    const u32 xm = b.lhu(T2, R(S0) + 4u, S0) >> 3;
    const u32 zm = b.lhu(T3, R(S0) + 6u, S0) >> 3;
    b.set(T0, xM);
    b.set(T1, zM);
    b.set(T2, xm);
    b.set(T3, zm);
    return Box{static_cast<i32>(xM), static_cast<i32>(zM), static_cast<i32>(xm), static_cast<i32>(zm)};
}

inline bool face_is_x(u32 f) { return f == kFaceXMax || f == kFaceXMin; }

inline u32 face_value(const Box& x, u32 f) {
    switch (f) {
        case kFaceXMax: return static_cast<u32>(x.xM);
        case kFaceZMax: return static_cast<u32>(x.zM);
        case kFaceXMin: return static_cast<u32>(x.xm);
        default: return static_cast<u32>(x.zm);
    }
}

}  // namespace

// No arguments, no result.
void func_80014500(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80014500);

    PSX_BH_BLOCK(cpu, 0x80014500, 24);
    {
        Blk b(cpu, 0x80014500u);
        b.set(SP, R(SP) - kFrame);
        for (u32 i = 0; i < 8u; ++i) b.save(S0 + i, 16u + 4u * i);
        b.save(RA, 48);
        b.set(AT, hi_of(kSpShort));
        b.set(V0, 50u);
        b.sh(V0, kSpShort, AT);
        b.sh(ZR, kSpShort + 4u, AT);
        b.lh_g(A0, kPlayer + kActFacing);
        b.set(A1, kSpShort);
        b.set(A2, kSpShort);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnTurn, 0x80014560);

    // px, pz in eighths; the list from header word 3 to word 4.
    PSX_BH_BLOCK(cpu, 0x80014560, 16);
    {
        Blk b(cpu, 0x80014560u);
        b.lw_g(V0, kPlayer + kActX);
        b.set(S3, psx_sext16(psx_sra(R(V0), 3)));
        b.lw_g(V0, kPlayer + kActZ);
        b.set(S4, psx_sext16(psx_sra(R(V0), 3)));
        b.set(S2, 0u);
        b.lw_g(V0, kRoomData);
        b.lw(V0, R(V0) + kRoomCollision, V0);
        b.lw(S0, R(V0) + 12u, V0);
        b.lw(S1, R(V0) + 16u, V0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_RUN_ON(cpu, 0x800145A0);

    PSX_BH_BLOCK(cpu, 0x800145A0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S0) >= R(S1))
    PSX_BRANCH_END(cpu, 0x80014A80, 0x800145A8)

    PSX_BH_BLOCK(cpu, 0x800145A8, 4);
    {
        Blk b(cpu, 0x800145A8u);
        b.lhu(V0, R(S0) + 10u, S0);
        b.set(V0, R(V0) & kBoxMarked);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80014740, 0x800145C0)

    // Quadrant and near corner; s = cross(P, C - p).
    PSX_BH_BLOCK(cpu, 0x800145C0, 32);
    {
        Blk b(cpu, 0x800145C0u);
        const Box x = box_bounds(b);
        const i32 mid_x = static_cast<i32>(psx_sra(static_cast<u32>(x.xM + x.xm), 1));
        const i32 mid_z = static_cast<i32>(psx_sra(static_cast<u32>(x.zM + x.zm), 1));
        const i32 px = static_cast<i32>(R(S3)), pz = static_cast<i32>(R(S4));
        const u32 q = (pz < mid_z ? 2u : 0u) + (px < mid_x ? 1u : 0u);
        b.set(S5, q);
        const i32 cx = (q & 1u) ? x.xm : x.xM;
        const i32 cz = (q & 2u) ? x.zm : x.zM;
        b.lh_g(A0, kSpShort);
        b.lh_g(A1, kSpShort + 4u);
        b.set(A2, static_cast<u32>(cx) - R(S3));
        b.set(A3, static_cast<u32>(cz) - R(S4));
        PSX_CYC_ESTIMATE(18);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_80014BC8, 0x80014640);

    // The marker and the face of the sign's column.
    PSX_BH_BLOCK(cpu, 0x80014640, 8);
    {
        Blk b(cpu, 0x80014640u);
        const bool neg = static_cast<i32>(R(V0)) < 0;
        b.set(S6, neg ? kFaceNeg[R(S5) & 3u] : kFacePos[R(S5) & 3u]);
        b.set(A0, neg ? kFmtMarkNeg : kFmtMarkPos);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnPrint, 0x80014680);

    PSX_BH_BLOCK(cpu, 0x80014680, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(face_is_x(R(S6)))
    PSX_BRANCH_END(cpu, 0x80014690, 0x800146A8)

    // A face x = F: the z intercept of F - px.
    PSX_BH_BLOCK(cpu, 0x80014690, 6);
    {
        Blk b(cpu, 0x80014690u);
        const Box x = box_bounds(b);
        b.set(A0, psx_sext16(face_value(x, R(S6)) - R(S3)));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_80014B54, 0x800146C0);

    // A face z = F: the x intercept of F - pz.
    PSX_BH_BLOCK(cpu, 0x800146A8, 6);
    {
        Blk b(cpu, 0x800146A8u);
        const Box x = box_bounds(b);
        b.set(A0, psx_sext16(face_value(x, R(S6)) - R(S4)));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_80014ADC, 0x800146C0);

    // The crossing, printed with the box's index.
    PSX_BH_BLOCK(cpu, 0x800146C0, 8);
    {
        Blk b(cpu, 0x800146C0u);
        b.set(S7, R(V0) + (face_is_x(R(S6)) ? R(S4) : R(S3)));
        b.set(A0, kFmtCrossing);
        b.set(A1, R(S2));
        b.set(A2, R(S7));
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnPrint, 0x80014700);

    // The face line: the crossing strictly inside the face's ends and the
    // player strictly outside its plane.
    PSX_BH_BLOCK(cpu, 0x80014700, 12);
    {
        Blk b(cpu, 0x80014700u);
        const Box x = box_bounds(b);
        const i32 c = static_cast<i32>(R(S7));
        const i32 px = static_cast<i32>(R(S3)), pz = static_cast<i32>(R(S4));
        bool on = false;
        switch (R(S6)) {
            case kFaceXMax: on = x.zm < c && c < x.zM && x.xM < px; break;
            case kFaceZMax: on = x.xm < c && c < x.xM && x.zM < pz; break;
            case kFaceXMin: on = x.zm < c && c < x.zM && px < x.xm; break;
            default: on = x.xm < c && c < x.xM && pz < x.zm; break;
        }
        b.set(V0, on ? 1u : 0u);
        b.set(A0, kFmtFace);
        b.set(A1, R(S2));
        PSX_CYC_ESTIMATE(10);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80014740, 0x80014730)

    PSX_BH_BLOCK(cpu, 0x80014730, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPrint, 0x80014740);

    PSX_BH_BLOCK(cpu, 0x80014740, 3);
    R(S2) = R(S2) + 1u;
    R(S0) = R(S0) + kBoxSize;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800145A0);

    PSX_BH_BLOCK(cpu, 0x80014A80, 12);
    {
        Blk b(cpu, 0x80014A80u);
        b.restore(RA, 48);
        for (u32 i = 8; i-- > 0;) b.restore(S0 + i, 16u + 4u * i);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
