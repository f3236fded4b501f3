// The game's object behaviour unit "game_obj", fragment "settle": the
// height-zero settling behaviours and the random re-roll countdown. Every
// routine works on the ObjectTable slot named by CurrentObjectIndex and
// forms its address again after each guest call.
#include "game_obj_frame.h"
#include "game_obj_rows.h"

using namespace gobj;

#define R(n) cpu->gpr[n]

namespace {

// The height test: a0 = world y + velocity y (32 bits); the branch to
// `out` is taken while it is negative.
inline void height_sum(Blk& B) {
    CPUState* cpu = B.cpu;
    B.lh(A0, R(V1) + kWorld + 2u, V1);
    B.lh(A2, R(V1) + kVelY, V1);
    B.op();
    B.set(A0, R(A0) + R(A2), PSX_RM(A0) | PSX_RM(A2));
    B.op(PSX_RM(A0));
}

// Base y and translation y read for the snap (into a2 and a3).
inline void snap_read(Blk& B) {
    CPUState* cpu = B.cpu;
    B.lh(A2, R(V1) + kBase + 2u, V1);
    B.lw(A3, R(V1) + kTrans + 4u, V1);
}
// +26 := -(base y + translation y), low 16 bits.
inline void snap_store(Blk& B) {
    CPUState* cpu = B.cpu;
    B.set(A2, R(A2) + R(A3), PSX_RM(A2) | PSX_RM(A3));
    B.set(A2, 0u - R(A2), PSX_RM(A2));
    B.sh(A2, R(V1) + kLocal + 2u, V1);
}
// The stop: accelerations and velocities cleared, in the guest's order.
inline void stop(Blk& B) {
    CPUState* cpu = B.cpu;
    for (u32 off : {12u, 10u, 8u, 20u, 18u, 16u}) B.sh(ZR, R(V1) + off, V1);
}

// r mod 2 of the non-negative random number in v0, into rd.
inline void mod2(Blk& B, u32 rd) {
    CPUState* cpu = B.cpu;
    B.set(V1, R(V0) >> 31, PSX_RM(V0));
    B.set(V1, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
    B.set(V1, psx_sra(R(V1), 1), PSX_RM(V1));
    B.set(V1, R(V1) << 1, PSX_RM(V1));
    B.set(rd, R(V0) - R(V1), PSX_RM(V0) | PSX_RM(V1));
}
// r mod 6 of v0 into rd, with the multiply-high by 0x2AAAAAAB held in s0.
inline void mod6(Blk& B, u32 rd) {
    CPUState* cpu = B.cpu;
    B.mult(V0, S0);
    B.set(V1, psx_sra(R(V0), 31), PSX_RM(V0));
    B.mfhi(T0);
    B.set(T0, R(T0) - R(V1), PSX_RM(T0) | PSX_RM(V1));
    B.set(V1, R(T0) << 1, PSX_RM(T0));
    B.set(V1, R(V1) + R(T0), PSX_RM(V1) | PSX_RM(T0));
    B.set(V1, R(V1) << 1, PSX_RM(V1));
    B.set(rd, R(V0) - R(V1), PSX_RM(V0) | PSX_RM(V1));
}

}  // namespace

// --- Height-zero settling ------------------------------------------------------

// Settles at height 0: behaviour 47, second behaviour 0, snap, then spawns
// the group +4/+5 and adds the current size byte less 3 to the size byte of
// the slot the spawn step returns (its result used unchecked: -1 reaches the
// byte before the table, 0 slot 0).
void func_8001DA70(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001DA70);
    PSX_BH_BLOCK(cpu, 0x8001DA70, 21);
    {
        Blk B(cpu, 0x8001DA70u, 21);
        B.frame(24u);
        B.save(S0, 16u);
        B.set(S0, kCurrentIndex);
        B.save(RA, 20u);
        B.reslot(V1, S0);
        height_sum(B);
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x8001DB88, 0x8001DAC4)
    }
    PSX_BH_BLOCK(cpu, 0x8001DAC4, 29);
    {
        Blk B(cpu, 0x8001DAC4u, 29);
        B.set(A0, 47u);
        B.sb(A0, R(V1) + kBeh, V1);
        B.reslot(V1, S0);
        B.sb(ZR, R(V1) + kBeh2, V1);
        B.reslot(V1, S0);
        snap_read(B);
        snap_store(B);
        B.pad();
    }
    PSX_CALL(cpu, kFnSpawnStep, 0x8001DB38);
    PSX_BH_BLOCK(cpu, 0x8001DB38, 20);
    {
        Blk B(cpu, 0x8001DB38u, 20);
        B.set(AT, 0x1F800000u);
        B.lw(A1, kResultWord, AT);
        B.reslot(V1, S0);
        B.lbu(A2, R(V1) + kSize, V1);
        B.set(A0, R(A1) << 5, PSX_RM(A1));
        B.set(A0, R(A0) + R(A1), PSX_RM(A0) | PSX_RM(A1));
        B.set(A0, R(A0) << 2, PSX_RM(A0));
        B.set(AT, hi(kObjectTable));
        B.set(A0, R(A0) + kObjectTable, PSX_RM(A0) | PSX_RM(AT));
        B.lbu(A3, R(A0) + kSize, A0);
        B.set(A2, R(A2) + 253u, PSX_RM(A2));
        B.set(A3, R(A3) + R(A2), PSX_RM(A3) | PSX_RM(A2));
        B.sb(A3, R(A0) + kSize, A0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001DB88);
    PSX_BH_BLOCK(cpu, 0x8001DB88, 5);
    {
        Blk B(cpu, 0x8001DB88u, 5);
        B.restore(RA, 20u);
        B.restore(S0, 16u);
        GOBJ_RETURN(B, B.unframe(24u));
    }
    PSX_FN_END();
}

// Settles at height 0: behaviour 47, flags 0x4007, stop, snap.
void func_8001DB9C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001DB9C);
    PSX_BH_BLOCK(cpu, 0x8001DB9C, 18);
    {
        Blk B(cpu, 0x8001DB9Cu, 18);
        B.slot(V1, A1);
        height_sum(B);
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x8001DC84, 0x8001DBE4)
    }
    PSX_BH_BLOCK(cpu, 0x8001DBE4, 40);
    {
        Blk B(cpu, 0x8001DBE4u, 40);
        snap_read(B);
        B.set(A0, 47u);
        B.sb(A0, R(V1) + kBeh, V1);
        B.reslot(V1, A1);
        B.set(A0, 0x4007u);
        B.sh(A0, R(V1) + kFlags, V1);
        stop(B);
        snap_store(B);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001DC84);
    PSX_BH_BLOCK(cpu, 0x8001DC84, 2);
    {
        Blk B(cpu, 0x8001DC84u, 2);
        GOBJ_RETURN(B, B.op());
    }
    PSX_FN_END();
}

// Settles at height 0: stop, snap, then the entry of +4 and the next command.
void func_8001DC8C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001DC8C);
    PSX_BH_BLOCK(cpu, 0x8001DC8C, 17);
    {
        Blk B(cpu, 0x8001DC8Cu, 17);
        B.frame(24u);
        B.save(RA, 16u);
        B.slot(V1, A1);
        height_sum(B);
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x8001DD54, 0x8001DCD0)
    }
    PSX_BH_BLOCK(cpu, 0x8001DCD0, 31);
    {
        Blk B(cpu, 0x8001DCD0u, 31);
        B.reslot(V1, A1);
        snap_read(B);
        stop(B);
        snap_store(B);
        B.pad();
    }
    PSX_CALL(cpu, kFnSelectEntry, 0x8001DD4C);
    PSX_BH_BLOCK(cpu, 0x8001DD4C, 2);
    {
        Blk B(cpu, 0x8001DD4Cu, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnReadCommand, 0x8001DD54);
    PSX_BH_BLOCK(cpu, 0x8001DD54, 4);
    {
        Blk B(cpu, 0x8001DD54u, 4);
        B.restore(RA, 16u);
        B.op();
        GOBJ_RETURN(B, B.unframe(24u));
    }
    PSX_FN_END();
}

// Settles at height 0: behaviour 47, second behaviour 0, flags 0x0006, stop, snap.
void func_8001DD64(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001DD64);
    PSX_BH_BLOCK(cpu, 0x8001DD64, 18);
    {
        Blk B(cpu, 0x8001DD64u, 18);
        B.slot(V1, A1);
        height_sum(B);
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x8001DE6C, 0x8001DDAC)
    }
    PSX_BH_BLOCK(cpu, 0x8001DDAC, 48);
    {
        Blk B(cpu, 0x8001DDACu, 48);
        snap_read(B);
        B.set(A0, 47u);
        B.sb(A0, R(V1) + kBeh, V1);
        B.reslot(V1, A1);
        B.sb(ZR, R(V1) + kBeh2, V1);
        B.reslot(V1, A1);
        B.set(A0, 0x0006u);
        B.sh(A0, R(V1) + kFlags, V1);
        stop(B);
        snap_store(B);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001DE6C);
    PSX_BH_BLOCK(cpu, 0x8001DE6C, 2);
    {
        Blk B(cpu, 0x8001DE6Cu, 2);
        GOBJ_RETURN(B, B.op());
    }
    PSX_FN_END();
}

// --- Random re-roll countdown --------------------------------------------------

// Counts +7 down; while it had not run out, six draws give the object a
// fresh look (flag 0x80, velocity x, acceleration y, size, heading, entry
// of +4); when it has, one last copy of the source matrix, base-matrix
// mode 2 and behaviour 17.
void func_8001DE74(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001DE74);
    PSX_BH_BLOCK(cpu, 0x8001DE74, 21);
    {
        Blk B(cpu, 0x8001DE74u, 21);
        B.frame(32u);
        B.save(S1, 20u);
        B.set(S1, kCurrentIndex);
        B.save(RA, 24u);
        B.save(S0, 16u);
        B.reslot(V1, S1);
        B.lbu(A0, R(V1) + kWait7, V1);
        B.op();
        B.set(A1, R(A0) + 255u, PSX_RM(A0));
        B.sb(A1, R(V1) + kWait7, V1);
        B.op(PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(R(A0) == 0)
        PSX_BRANCH_END(cpu, 0x8001E0EC, 0x8001DEC8)
    }
    PSX_BH_BLOCK(cpu, 0x8001DEC8, 2);
    {
        Blk B(cpu, 0x8001DEC8u, 2);
        B.op();
        B.set(S0, 0x2AAA0000u);
    }
    PSX_CALL(cpu, kFnRandom, 0x8001DED0);
    PSX_BH_BLOCK(cpu, 0x8001DED0, 20);
    {
        Blk B(cpu, 0x8001DED0u, 20);
        mod2(B, A0);
        B.set(A0, R(A0) << 7, PSX_RM(A0));
        B.reslot(V1, S1);
        B.lhu(A1, R(V1) + kFlags, V1);
        B.op();
        B.set(A1, R(A1) | R(A0), PSX_RM(A1) | PSX_RM(A0));
        B.sh(A1, R(V1) + kFlags, V1);
        B.pad(1);
        B.set(S0, R(S0) | 0xAAABu, PSX_RM(S0));  // the call's delay slot
    }
    PSX_CALL(cpu, kFnRandom, 0x8001DF20);
    PSX_BH_BLOCK(cpu, 0x8001DF20, 29);
    {
        Blk B(cpu, 0x8001DF20u, 29);
        mod6(B, A0);
        // 120 - 50 m
        B.set(A1, R(A0) << 1, PSX_RM(A0));
        B.set(A1, R(A1) + R(A0), PSX_RM(A1) | PSX_RM(A0));
        B.set(A1, R(A1) << 3, PSX_RM(A1));
        B.set(A1, R(A1) + R(A0), PSX_RM(A1) | PSX_RM(A0));
        B.set(A1, R(A1) << 1, PSX_RM(A1));
        B.set(A1, 120u - R(A1), PSX_RM(A1));
        B.reslot(V1, S1);
        B.lb(A2, R(V1) + kWait6, V1);
        B.op();
        B.mult(A1, A2);
        B.mflo(A1);
        B.sh(A1, R(V1) + kVel, V1);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001DF94);
    PSX_BH_BLOCK(cpu, 0x8001DF94, 19);
    {
        Blk B(cpu, 0x8001DF94u, 19);
        mod6(B, A0);
        B.set(A0, 0xFFFFFFF8u - R(A0), PSX_RM(A0));
        B.reslot(V1, S1);
        B.sh(A0, R(V1) + kAccel + 2u, V1);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001DFE0);
    PSX_BH_BLOCK(cpu, 0x8001DFE0, 19);
    {
        Blk B(cpu, 0x8001DFE0u, 19);
        mod2(B, A0);
        B.reslot(V1, S1);
        B.lbu(A1, R(V1) + kSize, V1);
        B.op();
        B.set(A1, R(A1) - R(A0), PSX_RM(A1) | PSX_RM(A0));
        B.sb(A1, R(V1) + kSize, V1);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001E02C);
    PSX_BH_BLOCK(cpu, 0x8001E02C, 29);
    {
        Blk B(cpu, 0x8001E02Cu, 29);
        mod6(B, A0);
        // (m x 245760) / 360 through the multiply-high by 0xB60B60B7.
        B.set(A1, R(A0) << 4, PSX_RM(A0));
        B.set(A1, R(A1) - R(A0), PSX_RM(A1) | PSX_RM(A0));
        B.set(A1, R(A1) << 14, PSX_RM(A1));
        B.set(AT, 0xB60B0000u);
        B.set(AT, R(AT) | 0x60B7u, PSX_RM(AT));
        B.mult(A1, AT);
        B.set(A2, psx_sra(R(A1), 31), PSX_RM(A1));
        B.mfhi(A3);
        B.set(A3, R(A3) + R(A1), PSX_RM(A3) | PSX_RM(A1));
        B.set(A3, psx_sra(R(A3), 8), PSX_RM(A3));
        B.set(A3, R(A3) - R(A2), PSX_RM(A3) | PSX_RM(A2));
        B.reslot(V1, S1);
        B.sh(A3, R(V1) + kHeading, V1);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001E0A0);
    PSX_BH_BLOCK(cpu, 0x8001E0A0, 17);
    {
        Blk B(cpu, 0x8001E0A0u, 17);
        mod6(B, A0);
        B.reslot(V1, S1);
        B.sb(A0, R(V1) + kArg4, V1);
        B.pad();
    }
    PSX_CALL(cpu, kFnSelectEntry, 0x8001E0E4);
    PSX_BH_BLOCK(cpu, 0x8001E0E4, 2);
    {
        Blk B(cpu, 0x8001E0E4u, 2);
        B.pad();
        PSX_GOTO(cpu, 0x8001E1F4);
    }
    PSX_BH_BLOCK(cpu, 0x8001E0EC, 66);
    {
        Blk B(cpu, 0x8001E0ECu, 66);
        B.set(A0, 17u);
        B.sb(A0, R(V1) + kBeh, V1);
        B.reslot(V1, S1);
        B.sb(ZR, R(V1) + kWait7, V1);
        B.reslot(V1, S1);
        B.set(A0, 2u);
        B.sb(A0, R(V1) + kMatMode, V1);
        B.reslot(V1, S1);
        B.lw(T0, R(V1) + kSrcMatrix, V1);
        for (u32 run = 0; run < 32u; run += 16u) {
            B.lw(A0, R(T0) + run + 0u, T0);
            B.lw(A1, R(T0) + run + 4u, T0);
            B.lw(A2, R(T0) + run + 8u, T0);
            B.lw(A3, R(T0) + run + 12u, T0);
            B.sw(A0, R(V1) + kMatrix + run + 0u, V1);
            B.sw(A1, R(V1) + kMatrix + run + 4u, V1);
            B.sw(A2, R(V1) + kMatrix + run + 8u, V1);
            B.sw(A3, R(V1) + kMatrix + run + 12u, V1);
        }
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001E1F4);
    PSX_BH_BLOCK(cpu, 0x8001E1F4, 6);
    {
        Blk B(cpu, 0x8001E1F4u, 6);
        B.restore(RA, 24u);
        B.restore(S1, 20u);
        B.restore(S0, 16u);
        GOBJ_RETURN(B, B.unframe(32u));
    }
    PSX_FN_END();
}

// --- Landing with random re-launch ---------------------------------------------

namespace {
constexpr u32 kGameFlagWords = 0x800C3004u;
constexpr u32 kRoomObjectList = 0x800B88C8u;
constexpr u32 kLevelAddr = kPlayerActor + 142u;

// +14 |= 0x400B.
inline void landed_flags(Blk& B) {
    CPUState* cpu = B.cpu;
    B.lhu(A0, R(V1) + kFlags, V1);
    B.op();
    B.set(A0, R(A0) | 0x400Bu, PSX_RM(A0));
    B.sh(A0, R(V1) + kFlags, V1);
}
// +26 := landing level - (base y + translation y), low 16 bits.
inline void level_snap(Blk& B) {
    CPUState* cpu = B.cpu;
    B.lh(A2, R(V1) + kBase + 2u, V1);
    B.lw(A3, R(V1) + kTrans + 4u, V1);
    B.set(AT, hi(kLevelAddr));
    B.lhu(A0, kLevelAddr, AT);
    B.set(A2, R(A2) + R(A3), PSX_RM(A2) | PSX_RM(A3));
    B.set(A0, R(A0) - R(A2), PSX_RM(A0) | PSX_RM(A2));
    B.sh(A0, R(V1) + kLocal + 2u, V1);
}
// The world position into the point record (the fourth word kept).
inline void point_from_world(Blk& B) {
    CPUState* cpu = B.cpu;
    B.set(AT, 0x1F800000u);
    for (u32 k = 0; k < 3u; ++k) {
        B.lh(A0, R(V1) + kWorld + 2u * k, V1);
        B.sw(A0, kPosRecord + 4u * k, AT);
    }
}
// (r AND the frame random mask) DIV +5: r in t1, s0 = &mask, slot in v1;
// the masked draw is left in v0.
inline void masked_div(Blk& B) {
    CPUState* cpu = B.cpu;
    B.lhu(A0, kFrameRandom, S0);
    B.lbu(A1, R(V1) + kArg5, V1);
    B.set(V0, R(T1) & R(A0), PSX_RM(T1) | PSX_RM(A0));
    B.div(V0, A1);
    B.op(PSX_RM(A1));
}
}  // namespace

// Waits for world y + velocity y to pass a landing height. With bit 0 of
// GameFlagWords set (room-object mode, against the first room object's
// height): held at the landing level, behaviours 47 and 0, and an object
// of type 23, variant 8, size 5 spawned at its place. With the bit clear
// (re-launch mode, against the landing level): the stream moves on by
// 1 + a random choice of +5 commands, whose command gives the second
// behaviour, the velocity (z with 10 x a second choice added) and a turn;
// velocity x mirrored while +6 is set; the landing sound when the sound
// key matches. The divisions trap nothing: +5 = 0 leaves the masked draw
// itself as the remainder. A BREAK of the divisor checks only costs its
// cycle and falls through.
void func_8001D5E0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001D5E0);
    PSX_BH_BLOCK(cpu, 0x8001D5E0, 8);
    {
        Blk B(cpu, 0x8001D5E0u, 8);
        B.frame(40u);
        B.save(S0, 24u);
        B.save(S1, 28u);
        B.save(RA, 32u);
        B.set(AT, hi(kGameFlagWords));
        B.lw(V0, kGameFlagWords, AT);
        B.set(V0, R(V0) & 1u, PSX_RM(V0));
        B.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x8001D750, 0x8001D600)
    }
    PSX_BH_BLOCK(cpu, 0x8001D600, 22);
    {
        Blk B(cpu, 0x8001D600u, 22);
        B.slot(V1, A1);
        B.set(AT, hi(kRoomObjectList));
        B.lw(A2, kRoomObjectList, AT);
        B.op();
        B.lw(A2, R(A2) + 56u, A2);
        B.lh(A0, R(V1) + kWorld + 2u, V1);
        B.lh(A3, R(V1) + kVelY, V1);
        B.op();
        B.set(A0, R(A0) + R(A3), PSX_RM(A0) | PSX_RM(A3));
        B.set(A2, static_cast<i32>(R(A2)) < static_cast<i32>(R(A0)) ? 1u : 0u, PSX_RM(A2) | PSX_RM(A0));
        B.op(PSX_RM(A2));
        B.pad();
        PSX_BRANCH_BEGIN(R(A2) == 0)
        PSX_BRANCH_END(cpu, 0x8001DA58, 0x8001D658)
    }
    PSX_BH_BLOCK(cpu, 0x8001D658, 60);
    {
        Blk B(cpu, 0x8001D658u, 60);
        landed_flags(B);
        B.set(A0, 47u);
        B.sb(A0, R(V1) + kBeh, V1);
        B.reslot(V1, A1);
        B.sb(ZR, R(V1) + kBeh2, V1);
        B.reslot(V1, A1);
        level_snap(B);
        point_from_world(B);
        B.set(A0, 23u);
        B.set(A1, 8u);
        B.lh(A2, R(V1) + kHeading, V1);
        B.set(A3, 0u);
        B.set(V0, kPosRecord);
        B.sw(V0, R(SP) + 16u, SP);
        B.set(V0, 5u);
        B.sw(V0, R(SP) + 20u, SP);
        B.pad();
    }
    PSX_CALL(cpu, kFnAllocate, 0x8001D748);
    PSX_BH_BLOCK(cpu, 0x8001D748, 2);
    {
        Blk B(cpu, 0x8001D748u, 2);
        B.pad();
        PSX_GOTO(cpu, 0x8001DA58);
    }
    PSX_BH_BLOCK(cpu, 0x8001D750, 19);
    {
        Blk B(cpu, 0x8001D750u, 19);
        B.set(S1, kCurrentIndex);
        B.reslot(V1, S1);
        B.set(AT, hi(kLevelAddr));
        B.lh(A2, kLevelAddr, AT);
        B.lh(A0, R(V1) + kWorld + 2u, V1);
        B.lh(A3, R(V1) + kVelY, V1);
        B.op();
        B.set(A0, R(A0) + R(A3), PSX_RM(A0) | PSX_RM(A3));
        B.set(A2, static_cast<i32>(R(A2)) < static_cast<i32>(R(A0)) ? 1u : 0u, PSX_RM(A2) | PSX_RM(A0));
        B.op(PSX_RM(A2));
        B.pad();
        PSX_BRANCH_BEGIN(R(A2) == 0)
        PSX_BRANCH_END(cpu, 0x8001DA58, 0x8001D79C)
    }
    PSX_BH_BLOCK(cpu, 0x8001D79C, 16);
    {
        Blk B(cpu, 0x8001D79Cu, 16);
        landed_flags(B);
        B.lw(A0, R(V1) + kCmdCur, V1);
        B.op();
        B.set(A0, R(A0) + kCommandSize, PSX_RM(A0));
        B.sw(A0, R(V1) + kCmdCur, V1);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001D7DC);
    PSX_BH_BLOCK(cpu, 0x8001D7DC, 13);
    {
        Blk B(cpu, 0x8001D7DCu, 13);
        B.set(T1, R(V0), PSX_RM(V0));
        B.reslot(V1, S1);
        B.set(S0, kFrameRandom);
        masked_div(B);
        B.pad();
        PSX_BRANCH_BEGIN(R(A1) != 0)
        PSX_BRANCH_END(cpu, 0x8001D814, 0x8001D810)
    }
    PSX_BH_BLOCK(cpu, 0x8001D810, 1);
    {
        Blk B(cpu, 0x8001D810u, 1);
        B.op();  // BREAK: its cycle only
    }
    PSX_RUN_ON(cpu, 0x8001D814);
    PSX_BH_BLOCK(cpu, 0x8001D814, 3);
    {
        Blk B(cpu, 0x8001D814u, 3);
        B.set(AT, 0xFFFFFFFFu);
        B.op(PSX_RM(A1) | PSX_RM(AT));
        PSX_BRANCH_BEGIN(R(A1) != R(AT))
        B.set(AT, 0x80000000u);
        PSX_BRANCH_END(cpu, 0x8001D82C, 0x8001D820)
    }
    PSX_BH_BLOCK(cpu, 0x8001D820, 2);
    {
        Blk B(cpu, 0x8001D820u, 2);
        B.op(PSX_RM(V0) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != R(AT))
        PSX_BRANCH_END(cpu, 0x8001D82C, 0x8001D828)
    }
    PSX_BH_BLOCK(cpu, 0x8001D828, 1);
    {
        Blk B(cpu, 0x8001D828u, 1);
        B.op();  // BREAK: its cycle only
    }
    PSX_RUN_ON(cpu, 0x8001D82C);
    PSX_BH_BLOCK(cpu, 0x8001D82C, 37);
    {
        Blk B(cpu, 0x8001D82Cu, 37);
        B.mfhi(A0);
        B.reslot(V1, S1);
        B.set(A2, R(A0) << 1, PSX_RM(A0));
        B.set(A2, R(A2) + R(A0), PSX_RM(A2) | PSX_RM(A0));
        B.set(A2, R(A2) << 3, PSX_RM(A2));
        B.lw(A3, R(V1) + kCmdCur, V1);
        B.op();
        B.set(A3, R(A3) + R(A2), PSX_RM(A3) | PSX_RM(A2));
        B.sw(A3, R(V1) + kCmdCur, V1);
        B.lbu(A0, R(A3) + 1u, A3);
        B.op();
        B.sb(A0, R(V1) + kBeh2, V1);
        B.lhu(A0, R(A3) + 16u, A3);
        B.op();
        B.sh(A0, R(V1) + kVel, V1);
        B.lhu(A0, R(A3) + 18u, A3);
        B.op();
        B.sh(A0, R(V1) + kVelY, V1);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001D8C0);
    PSX_BH_BLOCK(cpu, 0x8001D8C0, 13);
    {
        Blk B(cpu, 0x8001D8C0u, 13);
        B.set(T1, R(V0), PSX_RM(V0));
        B.reslot(V1, S1);
        masked_div(B);
        B.pad();
        PSX_BRANCH_BEGIN(R(A1) != 0)
        PSX_BRANCH_END(cpu, 0x8001D8F8, 0x8001D8F4)
    }
    PSX_BH_BLOCK(cpu, 0x8001D8F4, 1);
    {
        Blk B(cpu, 0x8001D8F4u, 1);
        B.op();  // BREAK: its cycle only
    }
    PSX_RUN_ON(cpu, 0x8001D8F8);
    PSX_BH_BLOCK(cpu, 0x8001D8F8, 3);
    {
        Blk B(cpu, 0x8001D8F8u, 3);
        B.set(AT, 0xFFFFFFFFu);
        B.op(PSX_RM(A1) | PSX_RM(AT));
        PSX_BRANCH_BEGIN(R(A1) != R(AT))
        B.set(AT, 0x80000000u);
        PSX_BRANCH_END(cpu, 0x8001D910, 0x8001D904)
    }
    PSX_BH_BLOCK(cpu, 0x8001D904, 2);
    {
        Blk B(cpu, 0x8001D904u, 2);
        B.op(PSX_RM(V0) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != R(AT))
        PSX_BRANCH_END(cpu, 0x8001D910, 0x8001D90C)
    }
    PSX_BH_BLOCK(cpu, 0x8001D90C, 1);
    {
        Blk B(cpu, 0x8001D90Cu, 1);
        B.op();  // BREAK: its cycle only
    }
    PSX_RUN_ON(cpu, 0x8001D910);
    PSX_BH_BLOCK(cpu, 0x8001D910, 41);
    {
        Blk B(cpu, 0x8001D910u, 41);
        B.mfhi(A0);
        B.reslot(V1, S1);
        B.lw(A3, R(V1) + kCmdCur, V1);
        B.set(A2, R(A0) << 2, PSX_RM(A0));
        B.set(A2, R(A2) + R(A0), PSX_RM(A2) | PSX_RM(A0));
        B.set(A2, R(A2) << 1, PSX_RM(A2));
        B.lhu(A0, R(A3) + 20u, A3);
        B.op();
        B.set(A0, R(A0) + R(A2), PSX_RM(A0) | PSX_RM(A2));
        B.sh(A0, R(V1) + kVelZ, V1);
        B.lhu(A0, R(V1) + kHeading, V1);
        B.lhu(A2, R(A3) + 22u, A3);
        B.op();
        B.set(A0, R(A0) + R(A2), PSX_RM(A0) | PSX_RM(A2));
        B.sh(A0, R(V1) + kHeading, V1);
        level_snap(B);
        B.lbu(A0, R(V1) + kWait6, V1);
        B.op();
        B.op(PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(R(A0) == 0)
        PSX_BRANCH_END(cpu, 0x8001D9D4, 0x8001D9B4)
    }
    PSX_BH_BLOCK(cpu, 0x8001D9B4, 8);
    {
        Blk B(cpu, 0x8001D9B4u, 8);
        B.lhu(A0, R(V1) + kVel, V1);
        B.op();
        B.set(A0, 0u - R(A0), PSX_RM(A0));
        B.sh(A0, R(V1) + kVel, V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001D9D4);
    PSX_BH_BLOCK(cpu, 0x8001D9D4, 13);
    {
        Blk B(cpu, 0x8001D9D4u, 13);
        B.reslot(V1, S1);
        B.set(AT, hi(kPlayerActor + 2u));
        B.lbu(A1, kPlayerActor + 2u, AT);
        B.lbu(A0, R(V1) + kWait7, V1);
        B.set(A1, R(A1) - 2u, PSX_RM(A1));
        B.op(PSX_RM(A0) | PSX_RM(A1));
        B.pad();
        PSX_BRANCH_BEGIN(R(A0) != R(A1))
        PSX_BRANCH_END(cpu, 0x8001DA58, 0x8001DA08)
    }
    PSX_BH_BLOCK(cpu, 0x8001DA08, 20);
    {
        Blk B(cpu, 0x8001DA08u, 20);
        B.reslot(V1, S1);
        point_from_world(B);
        B.set(A0, 1u);
        B.set(A1, 10u);
        B.set(A2, 0u);
        B.set(A3, kPosRecord);
        B.pad();
    }
    PSX_CALL(cpu, kFnSound, 0x8001DA58);
    PSX_BH_BLOCK(cpu, 0x8001DA58, 6);
    {
        Blk B(cpu, 0x8001DA58u, 6);
        B.restore(RA, 32u);
        B.restore(S1, 28u);
        B.restore(S0, 24u);
        GOBJ_RETURN(B, B.unframe(40u));
    }
    PSX_FN_END();
}
