// The player's falling part: part 15 of the player's model, launched from
// part 14, falling and spinning under its three state handlers (launch,
// first fall with the crossing spawn and the bounce, second fall), and
// drawn every frame as a lit model part while its run goes on.
#include "game_text_frame.h"
#include "game_anim_rows.h"

using namespace game;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kPlayerParts = kPlayer + kActParts;  // 0x800C51BC
constexpr u32 kFallOffset = 1860u, kPart14Offset = 1736u;
constexpr u32 kPlayerByte3 = kPlayer + 3u, kPlayerY = kPlayer + kActY;
constexpr u32 kHandlers = 0x8008F388u, kRoomObjects = 0x800B88C8u;
constexpr u32 kLightPtr = 0x801FEC0Cu, kIdentityPtr = 0x801FEC10u, kViewPtr = 0x801FEC14u;
constexpr u32 kSpObject = 0x1F800038u, kSpPos = 0x1F8003D0u, kLayer1 = 0x800C88C8u;

// Record fields.
constexpr u32 kAngX = 4u, kAngY = 6u, kAngZ = 8u, kObj = 20u, kPackets = 24u, kLocal = 36u;
constexpr u32 kLocalT = 56u, kBase = 68u, kBaseT = 88u, kSpeed = 112u, kHeight = 114u;
constexpr u32 kActive = 116u, kState = 118u, kCrossed = 120u, kFloor = 122u;

constexpr u32 kFnLights = 0x8002A8E4u, kFnRotAngles = 0x8006D234u, kFnCompose = 0x80067C68u;
constexpr u32 kFnMulRotTrans = 0x8006C4E4u, kFnMulRot = 0x8006C3D4u, kFnSetLight = 0x8006CD44u;
constexpr u32 kFnSetRotTrans = 0x80067B68u, kFnDrawLit = 0x8006FB30u;
constexpr u32 kFnSpawnObj = 0x8002202Cu, kFnSound = 0x80052210u;

inline i32 s16v(u32 v) { return static_cast<i16>(v & 0xFFFFu); }

// reg = the falling part's record (the word read afresh).
inline void load_record(Blk& b, u32 reg) {
    b.lw_g(reg, kPlayerParts);
    b.set(reg, b.r(reg) + kFallOffset);
}

// A 16-bit field += d.
inline void add16(Blk& b, u32 rec, u32 off, u32 d) {
    b.lhu(V0, b.r(rec) + off, rec);
    b.set(V0, b.r(V0) + d);
    b.sh(V0, b.r(rec) + off, rec);
}
inline void add32(Blk& b, u32 rec, u32 off, u32 d) {
    b.lw(V0, b.r(rec) + off, rec);
    b.set(V0, b.r(V0) + d);
    b.sw(V0, b.r(rec) + off, rec);
}
inline void put16(Blk& b, u32 rec, u32 off, u32 v) {
    b.set(V0, v);
    b.sh(V0, b.r(rec) + off, rec);
}

}  // namespace

// Stops any run.
void func_80030DF0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80030DF0);

    PSX_BH_BLOCK(cpu, 0x80030DF0, 7);
    {
        Blk b(cpu, 0x80030DF0u);
        load_record(b, V0);
        b.sh(ZR, R(V0) + kActive, V0);
        b.sh(ZR, R(V0) + kState, V0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The per-frame step: the speed, the state's handler, then the drawing.
// s0 = the record.
void func_80030E0C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80030E0C);

    PSX_BH_BLOCK(cpu, 0x80030E0C, 14);
    {
        Blk b(cpu, 0x80030E0Cu);
        b.set(SP, R(SP) - 88u);
        b.save(S0, 64);
        b.save(S1, 68);
        b.save(S2, 72);
        b.save(S3, 76);
        b.save(RA, 80);
        load_record(b, S0);
        const u32 m = b.lbu_g(V0, kPlayerByte3);
        PSX_CYC_ESTIMATE(3);
        if ((m & 0x7Fu) == 0u) PSX_GOTO(cpu, 0x80030F60);
        const u32 act = b.lh(V0, R(S0) + kActive, S0);
        PSX_CYC_ESTIMATE(1);
        if (act == 0u) PSX_GOTO(cpu, 0x80030F60);
        const u32 sp = b.lh(V1, R(S0) + kSpeed, S0);
        add32(b, S0, kBaseT, sp);
        add16(b, S0, kHeight, sp);
        const u32 st = b.lh(V0, R(S0) + kState, S0);
        b.set(V0, kHandlers + 4u * st);
        b.lw(V0, R(V0), V0);
        b.set(A0, R(S0));
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL_REG(cpu, V0, 0x80030E7C);

    PSX_BH_BLOCK(cpu, 0x80030E7C, 3);
    {
        Blk b(cpu, 0x80030E7Cu);
        b.set(A0, kPlayer + kActX);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnLights, 0x80030E88);

    PSX_BH_BLOCK(cpu, 0x80030E88, 4);
    {
        Blk b(cpu, 0x80030E88u);
        b.set(A0, R(S0) + kAngX);
        b.set(A1, R(S0) + kLocal);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnRotAngles, 0x80030E98);

    PSX_BH_BLOCK(cpu, 0x80030E98, 5);
    {
        Blk b(cpu, 0x80030E98u);
        b.set(A0, R(S0) + kBase);
        b.set(A1, R(S0) + kLocal);
        b.set(A2, R(SP) + 32u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnCompose, 0x80030EAC);

    PSX_BH_BLOCK(cpu, 0x80030EAC, 6);
    {
        Blk b(cpu, 0x80030EACu);
        b.lw_g(A0, kViewPtr);
        b.set(A1, R(SP) + 32u);
        b.set(A2, kSpMatrix);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnMulRotTrans, 0x80030EC4);

    PSX_BH_BLOCK(cpu, 0x80030EC4, 6);
    {
        Blk b(cpu, 0x80030EC4u);
        b.lw_g(A0, kLightPtr);
        b.set(A1, R(S0) + kBase);
        b.set(A2, R(SP) + 32u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnMulRot, 0x80030EDC);

    PSX_BH_BLOCK(cpu, 0x80030EDC, 5);
    {
        Blk b(cpu, 0x80030EDCu);
        b.lw(V0, R(S0) + kObj, S0);
        b.sw_g(V0, kSpObject);
        b.set(A0, R(SP) + 32u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnSetLight, 0x80030EF0);

    PSX_BH_BLOCK(cpu, 0x80030EF0, 3);
    {
        Blk b(cpu, 0x80030EF0u);
        b.set(A0, kSpMatrix);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnSetRotTrans, 0x80030EFC);

    PSX_BH_BLOCK(cpu, 0x80030EFC, 25);
    {
        Blk b(cpu, 0x80030EFCu);
        b.lw_g(T0, kSpObject);
        const u32 buf = b.lbu_g(T1, kBufferIndex);
        b.lw(A0, R(T0) + 16u, T0);
        b.lw(A1, R(T0) + 0u, T0);
        b.lw(A2, R(T0) + 8u, T0);
        b.lw(A3, R(S0) + kPackets, S0);
        b.set(A3, R(A3) + 8u + 40u * buf);
        b.lw(V0, R(T0) + 20u, T0);
        b.sw(V0, R(SP) + 16u, SP);
        b.set(V0, 4u);
        b.sw(V0, R(SP) + 20u, SP);
        b.set(V0, kLayer1 + 20u * buf);
        b.sw(V0, R(SP) + 24u, SP);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnDrawLit, 0x80030F60);

    PSX_BH_BLOCK(cpu, 0x80030F60, 7);
    {
        Blk b(cpu, 0x80030F60u);
        b.restore(RA, 80);
        b.restore(S3, 76);
        b.restore(S2, 72);
        b.restore(S1, 68);
        b.restore(S0, 64);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 88u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// State 0, launch from part 14: a0 = the record.
void func_80030F84(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80030F84);

    PSX_BH_BLOCK(cpu, 0x80030F84, 50);
    {
        Blk b(cpu, 0x80030F84u);
        add16(b, A0, kState, 1u);
        b.lw_g(A1, kPlayerParts);
        b.set(A1, R(A1) + kPart14Offset);
        for (u32 i = 0; i < 32u; i += 4u) {
            b.lw(V0, R(A1) + kBase + i, A1);
            b.sw(V0, R(A0) + kBase + i, A0);
        }
        for (u32 i = 0; i < 12u; i += 4u) b.sw(ZR, R(A0) + kLocalT + i, A0);
        for (u32 i = 0; i < 8u; i += 4u) {
            b.lw(V0, R(A1) + kAngX + i, A1);
            b.sw(V0, R(A0) + kAngX + i, A0);
        }
        put16(b, A0, kAngZ, 1024u);
        b.sh(ZR, R(A0) + kAngX, A0);
        b.sh(ZR, R(A0) + kAngY, A0);
        put16(b, A0, kSpeed, 80u);
        b.sh(ZR, R(A0) + kCrossed, A0);
        const u32 lt = b.lw(V0, R(A0) + kLocalT + 4u, A0);
        const u32 bt = b.lw(V1, R(A0) + kBaseT + 4u, A0);
        b.set(V0, lt + bt);
        b.sh(V0, R(A0) + kHeight, A0);
        b.lw_g(V0, kPlayerY);
        b.sh(V0, R(A0) + kFloor, A0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// State 1, first fall: gravity and spin by the crossing flag, the
// crossing spawn (once), the floor bounce with its sound. s0 = the
// record.
void func_8003104C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003104C);

    PSX_BH_BLOCK(cpu, 0x8003104C, 22);
    {
        Blk b(cpu, 0x8003104Cu);
        b.set(SP, R(SP) - 32u);
        b.save(S0, 24);
        b.save(RA, 28);
        b.set(S0, R(A0));
        const u32 k = b.lh(V1, R(S0) + kCrossed, S0);
        add16(b, S0, kSpeed, 20u - 20u * k);
        add16(b, S0, kAngX, 16u + 16u * k);
        PSX_CYC_ESTIMATE(6);
        if (k != 0u) PSX_GOTO(cpu, 0x80031108);
        const u32 f = b.lw_g(V0, kFlagWord1);
        PSX_CYC_ESTIMATE(1);
        if ((f & 1u) == 0u) PSX_GOTO(cpu, 0x80031108);
        b.lw_g(V0, kRoomObjects);
        const u32 level = b.lw(V0, R(V0) + 56u, V0);
        const u32 h = b.lh(V1, R(S0) + kHeight, S0);
        PSX_CYC_ESTIMATE(2);
        if (static_cast<i32>(level) >= static_cast<i32>(h)) PSX_GOTO(cpu, 0x80031108);
        b.lw_g(V1, kIdentityPtr);
        b.set(T0, kSpPos);
        for (u32 i = 0; i < 16u; i += 4u) {
            b.lw(V0, R(V1) + 20u + i, V1);
            b.sw(V0, kSpPos + i, T0);
        }
        b.set(A0, 23u);
        b.set(A1, 8u);
        b.set(A2, 0u);
        b.lw_g(A3, kIdentityPtr);
        b.set(V0, R(S0) + kBaseT);
        b.sw(V0, R(SP) + 16u, SP);
        b.sw(ZR, R(SP) + 20u, SP);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSpawnObj, 0x800310F8);

    PSX_BH_BLOCK(cpu, 0x800310F8, 3);
    {
        Blk b(cpu, 0x800310F8u);
        put16(b, S0, kCrossed, 1u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x800311CC);

    // The floor test and the bounce.
    PSX_BH_BLOCK(cpu, 0x80031108, 40);
    {
        Blk b(cpu, 0x80031108u);
        const u32 fl = b.lh(V0, R(S0) + kFloor, S0);
        const u32 h = b.lh(V1, R(S0) + kHeight, S0);
        PSX_CYC_ESTIMATE(2);
        if (s16v(fl) >= s16v(h)) PSX_GOTO(cpu, 0x800311CC);
        put16(b, S0, kSpeed, 0u - 80u);
        add16(b, S0, kState, 1u);
        b.lhu(V0, R(S0) + kFloor, S0);
        b.sh(V0, R(S0) + kHeight, S0);
        const u32 fy = b.lh(V0, R(S0) + kFloor, S0);
        const u32 ly = b.lw(V1, R(S0) + kLocalT + 4u, S0);
        b.set(V0, fy - ly);
        b.sw(V0, R(S0) + kBaseT + 4u, S0);
        b.set(T0, kSpPos);
        for (u32 i = 0; i < 12u; i += 4u) {
            const u32 l = b.lw(V0, R(S0) + kLocalT + i, S0);
            const u32 t = b.lw(V1, R(S0) + kBaseT + i, S0);
            b.set(V0, l + t);
            b.sw(V0, kSpPos + i, T0);
        }
        b.set(A0, 2u);
        b.set(A1, 21u);
        b.set(A2, 0u);
        b.set(A3, kSpPos);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnSound, 0x800311CC);

    PSX_BH_BLOCK(cpu, 0x800311CC, 5);
    {
        Blk b(cpu, 0x800311CCu);
        b.restore(RA, 28);
        b.restore(S0, 24);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// State 2, second fall: drift, spin, gravity; the run ends below the floor.
void func_800311E0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800311E0);

    PSX_BH_BLOCK(cpu, 0x800311E0, 30);
    {
        Blk b(cpu, 0x800311E0u);
        const u32 h = b.lh(T0, R(A0) + kHeight, A0);
        const u32 k = b.lh(T1, R(A0) + kCrossed, A0);
        add32(b, A0, kBaseT + 8u, 10u);
        add32(b, A0, kBaseT, 20u);
        add16(b, A0, kAngY, 128u - 64u * k);
        add16(b, A0, kAngX, 256u - 128u * k);
        add16(b, A0, kSpeed, 15u + 15u * k);
        const u32 fl = b.lh(V0, R(A0) + kFloor, A0);
        PSX_CYC_ESTIMATE(6);
        if (static_cast<i32>(fl) < static_cast<i32>(h)) b.sh(ZR, R(A0) + kActive, A0);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Starts a run unless one is going; v0 = 1 either way.
void func_80031264(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80031264);

    PSX_BH_BLOCK(cpu, 0x80031264, 12);
    {
        Blk b(cpu, 0x80031264u);
        load_record(b, V1);
        const u32 act = b.lh(V0, R(V1) + kActive, V1);
        if (act == 0u) {
            put16(b, V1, kActive, 1u);
            b.sh(ZR, R(V1) + kState, V1);
        }
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
