// The player-handler unit "game_weap", fragment "cross": the
// viewpoint-crossing effect spawner, compiled as four functions that
// continue into one another (start and test, the second object's x, the
// remaining objects, the common exit), each seam a block exit.
#define PSX_CU_FALL_THROUGH_EXIT 1
#include "game_hand_frame.h"
#include "game_weap_rows.h"

using namespace ghand;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kRoomBlock = 0x800CAB10u, kViewIndex = 0x800C8662u;
constexpr u32 kIdentity = 0x800B8B18u, kAllocMatrix = 0x801FEC10u;
constexpr u32 kSpYaw = 0x1F80001Cu;
constexpr u32 kFnAtan = 0x8006BC10u, kFnRotY = 0x8006D754u, kFnRotShort = 0x8006CB54u;
constexpr u32 kFnRotLong = 0x8006CB04u, kFnRandom = 0x8005FD28u, kFnAlloc = 0x8002202Cu;
constexpr u32 kExit = 0x80043150u;

// The 136-byte frame: the allocator's stack arguments at +16 and +20, the
// axis R at +24, the view record's address at +36, the corners P1 at +40 and P2 at +56, their products C1 at
// +72 and C2 at +88, the eye point E at +100, the saved registers from +112.
constexpr u32 kCrossFrame = 136u;
constexpr u32 kFR = 24u, kFView = 36u, kFP1 = 40u, kFP2 = 56u, kFC1 = 72u, kFC2 = 88u, kFE = 100u;

inline u32 guest_div(CPUState* cpu, u32 a, u32 b) {
    const PsxHiLo q = psx_div(a, b);
    cpu->hi = q.hi;
    cpu->lo = q.lo;
    psx_muldiv_set(cpu, 37u);
    psx_muldiv_stall(cpu);
    return q.lo;
}

// The allocator's arguments: type 5, sub-type 18, 0, the matrix word, the
// position vector and 0 on the stack.
inline void alloc_args(Blk& b) {
    CPUState* cpu = b.cpu;
    b.set(A0, 5u);
    b.set(A1, 18u);
    b.set(A2, 0u);
    b.lw(A3, R(S1), S1);
    b.sw(S0, R(SP) + 16u, SP);
    b.sw(ZR, R(SP) + 20u, SP);
}
// Axis c of the position: + 256 - (r & 511) of the random number in v0.
inline void scatter(Blk& b, u32 c) {
    CPUState* cpu = b.cpu;
    b.lw(V1, R(S0) + 4u * c, S0);
    b.set(V1, R(V1) + 256u - (R(V0) & 511u));
    b.sw(V1, R(S0) + 4u * c, S0);
}
// The first object's axis c: E.c + D.c / 8 + 128 - (r & 255).
inline void first_axis(Blk& b, u32 c) {
    CPUState* cpu = b.cpu;
    b.lw(V1, R(S0) + 4u * c, S0);
    b.set(V1, static_cast<u32>(static_cast<i32>(R(V1)) / 8));
    b.lw(A0, R(SP) + kFE + 4u * c, SP);
    b.set(V1, R(V1) + R(A0) + 128u - (R(V0) & 255u));
    b.sw(V1, R(S0) + 4u * c, S0);
}

}  // namespace

// The start: the view's yaw, the window's corners relative to part 14, the
// part's axis, the crossing test and the first object.
void func_80042AEC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80042AEC);

    PSX_BH_BLOCK(cpu, 0x80042AEC, 12);
    {
        Blk b(cpu, 0x80042AEC);
        b.set(SP, R(SP) - kCrossFrame);
        b.save(S0, 112);
        b.save(S1, 116);
        b.save(S2, 120);
        b.save(S3, 124);
        b.save(S4, 128);
        b.save(RA, 132);
        b.lbu_g(V1, kPlayer + kWeapon);
        b.set(V0, R(V1) < 6u ? 1u : 0u);
        PSX_CYC_ESTIMATE(2);
    }
    if (R(V0) == 0u) {
        R(V0) = 0u;
        PSX_LEAVE(cpu, kExit);
    }
    PSX_GOTO(cpu, 0x80042B1C);

    // w, E, F; dx and dz.
    PSX_BH_BLOCK(cpu, 0x80042B1C, 30);
    {
        Blk b(cpu, 0x80042B1C);
        b.set(S4, R(V1) == 3u ? 1u : 0u);
        b.lw_g(V0, kRoomBlock);
        b.lbu_g(V1, kViewIndex);
        b.set(S2, R(V0) + 148u + R(V1) * 44u);
        b.sw(S2, R(SP) + kFView, SP);
        for (u32 c = 0; c < 3; ++c) {
            b.lw(V0, R(S2) + 8u + 4u * c, S2);
            b.sw(V0, R(SP) + kFE + 4u * c, SP);
        }
        b.lw(V0, R(S2) + 20u, S2);
        b.lw(V1, R(SP) + kFE, SP);
        b.set(S3, R(V0) - R(V1));
        b.lw(V0, R(S2) + 28u, S2);
        b.lw(V1, R(SP) + kFE + 8u, SP);
        b.set(A1, R(V0) - R(V1));
        b.set(V0, static_cast<i32>(R(A1)) > 0 ? 3072u : 1024u);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_BRANCH_BEGIN(R(S3) == 0u)
    PSX_BRANCH_END(cpu, 0x80042BBC, 0x80042B94)

    PSX_BH_BLOCK(cpu, 0x80042B94, 6);
    R(A0) = guest_div(cpu, R(A1) << 12, R(S3));
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnAtan, 0x80042BAC);

    PSX_BH_BLOCK(cpu, 0x80042BAC, 4);
    R(V0) = (static_cast<i32>(R(S3)) > 0 ? 4096u : 2048u) - R(V0);
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x80042BBC);

    // The yaw stored, the identity copy rotated by yaw + 1024.
    PSX_BH_BLOCK(cpu, 0x80042BBC, 20);
    {
        Blk b(cpu, 0x80042BBC);
        b.set(AT, hi_of(kSpYaw));
        b.sw(V0, kSpYaw, AT);
        for (u32 i = 0; i < 32u; i += 4u) {
            b.set(AT, hi_of(kIdentity));
            b.lw(V1, kIdentity + i, AT);
            b.set(AT, hi_of(kSpMatrix));
            b.sw(V1, kSpMatrix + i, AT);
        }
        b.set(A0, R(V0) + 1024u);
        b.set(A1, kSpMatrix);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnRotY, 0x80042C0C);

    // (h, 0, 0) rotated: r.
    PSX_BH_BLOCK(cpu, 0x80042C0C, 8);
    {
        Blk b(cpu, 0x80042C0C);
        b.set(V0, 160u * (1u + R(S4)));
        b.set(AT, hi_of(kSpShort));
        b.sh(V0, kSpShort, AT);
        b.sh(ZR, kSpShort + 2u, AT);
        b.sh(ZR, kSpShort + 4u, AT);
        b.set(A0, kSpMatrix);
        b.set(A1, kSpShort);
        b.set(A2, kSpShort);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_CALL(cpu, kFnRotShort, 0x80042C2C);

    // The corners P1 and P2 relative to part 14's position, each divided
    // by 18; then the part's axis (400w, 1000, 0).
    PSX_BH_BLOCK(cpu, 0x80042C2C, 60);
    {
        Blk b(cpu, 0x80042C2C);
        b.lw_g(V0, kPlayer + kParts);
        b.set(S2, R(V0) + 14u * kPartSize);
        b.set(AT, hi_of(kSpShort));
        const u32 rx = b.lh(T0, kSpShort, AT);
        const u32 rz = b.lh(T1, kSpShort + 4u, AT);
        const u32 ex = b.lw(T2, R(SP) + kFE, SP);
        const u32 ey = b.lw(T3, R(SP) + kFE + 4u, SP);
        const u32 ez = b.lw(T4, R(SP) + kFE + 8u, SP);
        const u32 tx = b.lw(T5, R(S2) + 88u, S2);
        const u32 ty = b.lw(T6, R(S2) + 92u, S2);
        const u32 tz = b.lw(T7, R(S2) + 96u, S2);
        const u32 w160 = 160u * R(S4);
        const u32 p1[3] = {ex + rx - tx, ey + w160 + 160u - ty, ez + rz - tz};
        const u32 p2[3] = {ex - rx - tx, ey + w160 - 160u - ty, ez - rz - tz};
        for (u32 c = 0; c < 3; ++c) {
            b.set(V0, guest_div(cpu, p1[c], 18u));
            b.sw(V0, R(SP) + kFP1 + 4u * c, SP);
            b.set(V0, guest_div(cpu, p2[c], 18u));
            b.sw(V0, R(SP) + kFP2 + 4u * c, SP);
        }
        b.set(V0, 400u * R(S4));
        b.set(AT, hi_of(kSpShort));
        b.sh(V0, kSpShort, AT);
        b.set(V0, 1000u);
        b.sh(V0, kSpShort + 2u, AT);
        b.sh(ZR, kSpShort + 4u, AT);
        b.set(A0, R(S2) + 68u);
        b.set(A1, kSpShort);
        b.set(A2, R(SP) + kFR);
        PSX_CYC_ESTIMATE(14);
    }
    PSX_CALL(cpu, kFnRotLong, 0x80042D1C);

    PSX_BH_BLOCK(cpu, 0x80042D1C, 4);
    R(A0) = R(SP) + kFR;
    R(A1) = R(SP) + kFP1;
    R(A2) = R(SP) + kFC1;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnCross, 0x80042D2C);

    PSX_BH_BLOCK(cpu, 0x80042D2C, 4);
    R(A0) = R(SP) + kFR;
    R(A1) = R(SP) + kFP2;
    R(A2) = R(SP) + kFC2;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnCross, 0x80042D3C);

    // The crossing test: C1.y < 0, C2.y >= 0, x and z of opposite signs.
    PSX_BH_BLOCK(cpu, 0x80042D3C, 16);
    {
        Blk b(cpu, 0x80042D3C);
        const u32 c1x = b.lw(T0, R(SP) + kFC1, SP);
        const u32 c1y = b.lw(T1, R(SP) + kFC1 + 4u, SP);
        const u32 c1z = b.lw(T2, R(SP) + kFC1 + 8u, SP);
        const u32 c2x = b.lw(T3, R(SP) + kFC2, SP);
        const u32 c2y = b.lw(T4, R(SP) + kFC2 + 4u, SP);
        const u32 c2z = b.lw(T5, R(SP) + kFC2 + 8u, SP);
        const bool pass = (c1y >> 31) == 1u && (c2y >> 31) == 0u && ((c1x ^ c2x) >> 31) == 1u &&
                          ((c1z ^ c2z) >> 31) == 1u;
        b.set(V0, pass ? 1u : 0u);
        PSX_CYC_ESTIMATE(10);
    }
    if (R(V0) == 0u) PSX_LEAVE(cpu, kExit);
    PSX_GOTO(cpu, 0x80042D7C);

    // The viewing direction F - E, normalised in place.
    PSX_BH_BLOCK(cpu, 0x80042D7C, 16);
    {
        Blk b(cpu, 0x80042D7C);
        b.set(S0, kSpVector);
        b.set(S1, kAllocMatrix);
        b.lw(V1, R(SP) + kFView, SP);
        for (u32 c = 0; c < 3; ++c) {
            b.lw(V0, R(V1) + 20u + 4u * c, V1);
            b.lw(A0, R(SP) + kFE + 4u * c, SP);
            b.set(V0, R(V0) - R(A0));
            b.sw(V0, R(S0) + 4u * c, S0);
        }
        b.set(A0, R(S0));
        b.set(A1, R(S0));
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnNormalise, 0x80042DBC);

    PSX_BH_BLOCK(cpu, 0x80042DBC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRandom, 0x80042DC4);

    PSX_BH_BLOCK(cpu, 0x80042DC4, 8);
    { Blk b(cpu, 0x80042DC4); first_axis(b, 0); PSX_CYC_ESTIMATE(1); }
    PSX_CALL(cpu, kFnRandom, 0x80042DE4);

    PSX_BH_BLOCK(cpu, 0x80042DE4, 8);
    { Blk b(cpu, 0x80042DE4); first_axis(b, 1); PSX_CYC_ESTIMATE(1); }
    PSX_CALL(cpu, kFnRandom, 0x80042E04);

    PSX_BH_BLOCK(cpu, 0x80042E04, 8);
    { Blk b(cpu, 0x80042E04); first_axis(b, 2); PSX_CYC_ESTIMATE(1); }
    PSX_RUN_ON(cpu, 0x80042E24);

    PSX_BH_BLOCK(cpu, 0x80042E24, 8);
    { Blk b(cpu, 0x80042E24); alloc_args(b); PSX_CYC_ESTIMATE(2); }
    PSX_CALL(cpu, kFnAlloc, 0x80042E44);

    // One object unless item 3.
    PSX_BH_BLOCK(cpu, 0x80042E44, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(S4) == 0u) {
        R(V0) = 1u;
        PSX_LEAVE(cpu, kExit);
    }
    PSX_GOTO(cpu, 0x80042E4C);

    PSX_BH_BLOCK(cpu, 0x80042E4C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRandom, 0x80042E54);

    // The second object's new x into v1.
    PSX_BH_BLOCK(cpu, 0x80042E54, 4);
    {
        Blk b(cpu, 0x80042E54);
        b.lw(V1, R(S0), S0);
        b.set(V1, R(V1) + 256u - (R(V0) & 511u));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_FALL_THROUGH(cpu, func_80042FF0);

    PSX_FN_END();
}

// The second object's x stored, the next random number drawn; its return
// is the entry of the next function.
void func_80042FF0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80042FF0);

    PSX_BH_BLOCK(cpu, 0x80042FF0, 3);
    psx_bh_sw(cpu, 0x80042FF0, R(S0), V1, S0);
    PSX_CYC_ESTIMATE(2);
    R(RA) = 0x80042FFCu;  // the return is the entry of func_80042FFC
    PSX_LEAVE(cpu, kFnRandom);

    PSX_FN_END();
}

// The second object's y and z and its allocation, then the third and the
// fourth object; v0 = 1 into the common exit.
void func_80042FFC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80042FFC);

    PSX_BH_BLOCK(cpu, 0x80042FFC, 5);
    { Blk b(cpu, 0x80042FFC); scatter(b, 1); PSX_CYC_ESTIMATE(2); }
    PSX_CALL(cpu, kFnRandom, 0x80043010);
    PSX_BH_BLOCK(cpu, 0x80043010, 5);
    { Blk b(cpu, 0x80043010); scatter(b, 2); PSX_CYC_ESTIMATE(2); }
    PSX_RUN_ON(cpu, 0x80043024);
    PSX_BH_BLOCK(cpu, 0x80043024, 8);
    { Blk b(cpu, 0x80043024); alloc_args(b); PSX_CYC_ESTIMATE(2); }
    PSX_CALL(cpu, kFnAlloc, 0x80043044);

    PSX_BH_BLOCK(cpu, 0x80043044, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRandom, 0x8004304C);
    PSX_BH_BLOCK(cpu, 0x8004304C, 5);
    { Blk b(cpu, 0x8004304C); scatter(b, 0); PSX_CYC_ESTIMATE(2); }
    PSX_CALL(cpu, kFnRandom, 0x80043060);
    PSX_BH_BLOCK(cpu, 0x80043060, 5);
    { Blk b(cpu, 0x80043060); scatter(b, 1); PSX_CYC_ESTIMATE(2); }
    PSX_CALL(cpu, kFnRandom, 0x80043074);
    PSX_BH_BLOCK(cpu, 0x80043074, 5);
    { Blk b(cpu, 0x80043074); scatter(b, 2); PSX_CYC_ESTIMATE(2); }
    PSX_RUN_ON(cpu, 0x80043088);
    PSX_BH_BLOCK(cpu, 0x80043088, 8);
    { Blk b(cpu, 0x80043088); alloc_args(b); PSX_CYC_ESTIMATE(2); }
    PSX_CALL(cpu, kFnAlloc, 0x800430A8);

    PSX_BH_BLOCK(cpu, 0x800430A8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRandom, 0x800430B0);
    PSX_BH_BLOCK(cpu, 0x800430B0, 5);
    { Blk b(cpu, 0x800430B0); scatter(b, 0); PSX_CYC_ESTIMATE(2); }
    PSX_CALL(cpu, kFnRandom, 0x800430C4);
    PSX_BH_BLOCK(cpu, 0x800430C4, 5);
    { Blk b(cpu, 0x800430C4); scatter(b, 1); PSX_CYC_ESTIMATE(2); }
    PSX_CALL(cpu, kFnRandom, 0x800430D8);
    PSX_BH_BLOCK(cpu, 0x800430D8, 5);
    { Blk b(cpu, 0x800430D8); scatter(b, 2); PSX_CYC_ESTIMATE(2); }
    PSX_RUN_ON(cpu, 0x800430EC);
    PSX_BH_BLOCK(cpu, 0x800430EC, 8);
    { Blk b(cpu, 0x800430EC); alloc_args(b); PSX_CYC_ESTIMATE(2); }
    PSX_CALL(cpu, kFnAlloc, 0x8004310C);

    PSX_BH_BLOCK(cpu, 0x8004310C, 1);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_FALL_THROUGH(cpu, func_80043150);

    PSX_FN_END();
}

// The common exit: ra and s0 to s4 restored, the frame released, v0
// returned.
void func_80043150(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80043150);

    PSX_BH_BLOCK(cpu, 0x80043150, 9);
    {
        Blk b(cpu, 0x80043150);
        b.restore(RA, 132);
        b.restore(S4, 128);
        b.restore(S3, 124);
        b.restore(S2, 120);
        b.restore(S1, 116);
        b.restore(S0, 112);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kCrossFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
