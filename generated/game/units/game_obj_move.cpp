// The game's object behaviour unit "game_obj", fragment "move": the random
// command branch with its tail, the fixed base-matrix set-up, the room-box
// contact test and bounce, and the ground and level landings. Every routine
// works on the ObjectTable slot named by CurrentObjectIndex and forms its
// address again after each guest call.
#include "game_obj_frame.h"
#include "game_obj_rows.h"

using namespace gobj;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kSizeTable = 0x8001015Cu;  // ten size bytes in the game's data
constexpr u32 kLandingLevel = kPlayerActor + 142u;
constexpr u32 kPlayerKey = kPlayerActor + 2u;

// The base-matrix refresh: the eight words at slot +100 into +48..+79, in
// two runs of four (slot address in register sl).
inline void refresh_matrix(Blk& B, u32 sl) {
    CPUState* cpu = B.cpu;
    B.lw(T0, R(sl) + kSrcMatrix, sl);
    for (u32 run = 0; run < 32u; run += 16u) {
        B.lw(A0, R(T0) + run + 0u, T0);
        B.lw(A1, R(T0) + run + 4u, T0);
        B.lw(A2, R(T0) + run + 8u, T0);
        B.lw(A3, R(T0) + run + 12u, T0);
        B.sw(A0, R(sl) + kMatrix + run + 0u, sl);
        B.sw(A1, R(sl) + kMatrix + run + 4u, sl);
        B.sw(A2, R(sl) + kMatrix + run + 8u, sl);
        B.sw(A3, R(sl) + kMatrix + run + 12u, sl);
    }
}

// v1 = the slot address from CurrentObjectIndex (address in s0) and the
// table's start (in s1).
inline void slot_s(Blk& B) {
    CPUState* cpu = B.cpu;
    B.lbu(V0, kCurrentIndex, S0);
    B.set(V1, R(V0) << 5, PSX_RM(V0));
    B.set(V1, R(V1) + R(V0), PSX_RM(V1) | PSX_RM(V0));
    B.set(V1, R(V1) << 2, PSX_RM(V1));
    B.set(V1, R(V1) + R(S1), PSX_RM(V1) | PSX_RM(S1));
}

// The first block of the contact routines up to the box test call: the
// frame, s0 = &CurrentObjectIndex, s1 = ObjectTable, the world position
// into the point record with the offset cleared between y and z, and the
// arguments (point, offset, margin 4).
inline void contact_setup(Blk& B, u32 frame, std::initializer_list<u32> saved) {
    CPUState* cpu = B.cpu;
    B.frame(frame);
    u32 off = 16u;
    for (u32 r : saved) {
        B.save(r, off);
        off += 4u;
    }
    B.set(S0, kCurrentIndex);
    B.set(S1, kObjectTable);
    slot_s(B);
    B.set(AT, 0x1F800000u);
    B.lh(V0, R(V1) + kWorld, V1);
    B.sw(V0, kPosRecord, AT);
    B.lh(V0, R(V1) + kWorld + 2u, V1);
    B.sw(V0, kPosRecord + 4u, AT);
    B.sh(ZR, kPosOffset, AT);
    B.sh(ZR, kPosOffset + 2u, AT);
    B.sh(ZR, kPosOffset + 4u, AT);
    B.lh(V0, R(V1) + kWorld + 4u, V1);
    B.sw(V0, kPosRecord + 8u, AT);
    B.set(A0, kPosRecord);
    B.set(A1, kPosOffset);
    B.set(A2, 4u);
}
}  // namespace

// --- Random command branch ---------------------------------------------------

// Selects the sequence entry of the current command, then makes the command
// at +24 (bit 0 of the frame random halfword clear) or +48 (set) current,
// stepping the stream past both; the tail keeps the wait and size bytes and
// turns the heading by the chosen command's heading.
void func_8001CB8C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001CB8C);
    PSX_BH_BLOCK(cpu, 0x8001CB8C, 4);
    {
        Blk B(cpu, 0x8001CB8Cu, 4);
        B.frame(24u);
        B.save(RA, 16u);
        B.pad();
    }
    PSX_CALL(cpu, kFnSelectEntry, 0x8001CB9C);
    PSX_BH_BLOCK(cpu, 0x8001CB9C, 29);
    {
        Blk B(cpu, 0x8001CB9Cu, 29);
        B.slot(V1, A0);
        B.lw(A1, R(V1) + kCmdCur, V1);
        B.lhu(T2, R(V1) + kHeading, V1);
        B.lbu(T1, R(V1) + kWait7, V1);
        B.set(V0, R(A1) + kCommandSize, PSX_RM(A1));
        B.sw(V0, R(V1) + kCmdCur, V1);
        B.set(AT, hi(kFrameRandom));
        B.lhu(A2, kFrameRandom, AT);
        B.lbu(T3, R(V1) + kSize, V1);
        B.set(A2, R(A2) & 1u, PSX_RM(A2));
        B.op(PSX_RM(A2));
        B.pad();
        PSX_BRANCH_BEGIN(R(A2) == 0)
        PSX_BRANCH_END(cpu, 0x8001CC88, 0x8001CC10)
    }
    PSX_BH_BLOCK(cpu, 0x8001CC10, 30);
    {
        Blk B(cpu, 0x8001CC10u, 30);
        B.set(A1, R(A1) + 2u * kCommandSize, PSX_RM(A1));
        B.sw(A1, R(V1) + kCmdCur, V1);
        for (u32 k = 0; k < kCommandSize; k += 4u) B.move_unaligned(A3, R(V1) + k, V1, R(A1) + k, A1);
        B.pad();
        PSX_GOTO(cpu, 0x8001CD20);
    }
    PSX_BH_BLOCK(cpu, 0x8001CC88, 38);
    {
        Blk B(cpu, 0x8001CC88u, 38);
        B.set(A1, R(A1) + kCommandSize, PSX_RM(A1));
        for (u32 k = 0; k < kCommandSize; k += 4u) B.move_unaligned(A3, R(V1) + k, V1, R(A1) + k, A1);
        B.reslot(V1, A0);
        B.lw(A1, R(V1) + kCmdCur, V1);
        B.op();
        B.set(A1, R(A1) + kCommandSize, PSX_RM(A1));
        B.sw(A1, R(V1) + kCmdCur, V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001CD20);
    PSX_BH_BLOCK(cpu, 0x8001CD20, 8);
    {
        Blk B(cpu, 0x8001CD20u, 8);
        B.set(A0, kCurrentIndex);
        B.lbu(V0, kCurrentIndex, A0);
        B.set(V1, R(V0) << 5, PSX_RM(V0));
        B.set(V1, R(V1) + R(V0), PSX_RM(V1) | PSX_RM(V0));
        B.set(V0, R(V1) << 2, PSX_RM(V1));
        B.set(AT, 0x800C0000u);
        B.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        B.pad();
    }
    PSX_FALL_THROUGH(cpu, func_8001CD40);
    PSX_FN_END();
}

// The tail of the random branch: at = 0x800C0000 + slot offset, v0 = slot
// offset, a0 = &CurrentObjectIndex, t1/t2/t3 = the wait byte, heading and
// size byte from before the branch; closes func_8001CB8C's frame.
void func_8001CD40(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001CD40);
    PSX_BH_BLOCK(cpu, 0x8001CD40, 61);
    {
        Blk B(cpu, 0x8001CD40u, 61);
        constexpr u32 kLow = kObjectTable & 0xFFFFu;
        B.lhu(V1, R(AT) + kLow + kHeading, AT);
        B.sb(T1, R(AT) + kLow + kWait7, AT);
        B.set(V1, R(V1) + R(T2), PSX_RM(V1) | PSX_RM(T2));
        B.sh(V1, R(AT) + kLow + kHeading, AT);
        B.reslot(V1, A0);
        B.sb(T3, R(V1) + kSize, V1);
        B.reslot(V1, A0);
        refresh_matrix(B, V1);
        B.restore(RA, 16u);
        B.op();
        GOBJ_RETURN(B, B.unframe(24u));
    }
    PSX_FN_END();
}

// --- Fixed base-matrix set-up --------------------------------------------------

// Second behaviour 1, base-matrix mode 2, one fresh copy of the base matrix,
// and the size byte from the ten-byte table by +4 (copied to the frame
// first; the index is not bounded).
void func_8001CE34(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001CE34);
    PSX_BH_BLOCK(cpu, 0x8001CE34, 93);
    {
        Blk B(cpu, 0x8001CE34u, 93);
        B.frame(16u);
        B.set(AT, hi(kSizeTable));
        B.set(AT, R(AT) + (kSizeTable - hi(kSizeTable)), PSX_RM(AT));
        B.move_unaligned(V0, R(SP), SP, R(AT), AT);
        B.move_unaligned(V0, R(SP) + 4u, SP, R(AT) + 4u, AT);
        B.lbu(V0, R(AT) + 8u, AT);
        B.sb(V0, R(SP) + 8u, SP);
        B.lbu(V0, R(AT) + 9u, AT);
        B.sb(V0, R(SP) + 9u, SP);
        B.slot(V1, A1);
        B.set(A0, 1u);
        B.sb(A0, R(V1) + kBeh2, V1);
        B.reslot(V1, A1);
        B.set(A0, 2u);
        B.sb(A0, R(V1) + kMatMode, V1);
        B.reslot(V1, A1);
        refresh_matrix(B, V1);
        B.reslot(V1, A1);
        B.lbu(A0, R(V1) + kArg4, V1);
        B.op();
        B.set(A0, R(SP) + R(A0), PSX_RM(SP) | PSX_RM(A0));
        B.lbu(A0, R(A0), A0);
        B.reslot(V1, A1);
        B.sb(A0, R(V1) + kSize, V1);
        GOBJ_RETURN(B, B.unframe(16u));
    }
    PSX_FN_END();
}

// --- Room-box contact --------------------------------------------------------

// Contact test with stop: on contact the velocity is cleared, the slot goes
// to behaviour 1 and v0 = 1; otherwise v0 = 0 and nothing changes.
void func_8001D114(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001D114);
    PSX_BH_BLOCK(cpu, 0x8001D114, 39);
    {
        Blk B(cpu, 0x8001D114u, 39);
        contact_setup(B, 32u, {S0, S1, RA});
        B.pad();
    }
    PSX_CALL(cpu, kFnBoxTest, 0x8001D1B0);
    PSX_BH_BLOCK(cpu, 0x8001D1B0, 2);
    {
        Blk B(cpu, 0x8001D1B0u, 2);
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x8001D1FC, 0x8001D1B8)
    }
    PSX_BH_BLOCK(cpu, 0x8001D1B8, 17);
    {
        Blk B(cpu, 0x8001D1B8u, 17);
        slot_s(B);
        B.sh(ZR, R(V1) + kVelZ, V1);
        B.sh(ZR, R(V1) + kVelY, V1);
        B.sh(ZR, R(V1) + kVel, V1);
        B.set(V0, 1u);
        B.sb(V0, R(V1) + kBeh, V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001D1FC);
    PSX_BH_BLOCK(cpu, 0x8001D1FC, 6);
    {
        Blk B(cpu, 0x8001D1FCu, 6);
        B.restore(RA, 24u);
        B.restore(S1, 20u);
        B.restore(S0, 16u);
        GOBJ_RETURN(B, B.unframe(32u));
    }
    PSX_FN_END();
}

// Bounce behaviour: on contact behaviour 1 with +4 = 2 and +6 = 1, velocity
// x reversed, and the contact sound (group 1, number 10) at the object when
// the player's byte +2 less 2 equals the sound key +7.
void func_8001D214(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001D214);
    PSX_BH_BLOCK(cpu, 0x8001D214, 41);
    {
        Blk B(cpu, 0x8001D214u, 41);
        contact_setup(B, 32u, {S0, S1, S2, RA});
        B.set(S2, kPosRecord);
        B.pad();
    }
    PSX_CALL(cpu, kFnBoxTest, 0x8001D2B8);
    PSX_BH_BLOCK(cpu, 0x8001D2B8, 2);
    {
        Blk B(cpu, 0x8001D2B8u, 2);
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x8001D3C0, 0x8001D2C0)
    }
    PSX_BH_BLOCK(cpu, 0x8001D2C0, 45);
    {
        Blk B(cpu, 0x8001D2C0u, 45);
        slot_s(B);
        B.set(A0, 1u);
        B.sb(A0, R(V1) + kBeh, V1);
        slot_s(B);
        B.set(A0, 2u);
        B.sb(A0, R(V1) + kArg4, V1);
        slot_s(B);
        B.set(A0, 1u);
        B.sb(A0, R(V1) + kWait6, V1);
        slot_s(B);
        B.lhu(A0, R(V1) + kVel, V1);
        B.op();
        B.set(A0, 0u - R(A0), PSX_RM(A0));
        B.sh(A0, R(V1) + kVel, V1);
        B.set(AT, hi(kPlayerKey));
        B.lbu(A1, kPlayerKey, AT);
        B.lbu(A0, R(V1) + kWait7, V1);
        B.set(A1, R(A1) - 2u, PSX_RM(A1));
        B.op(PSX_RM(A0) | PSX_RM(A1));
        B.pad();
        PSX_BRANCH_BEGIN(R(A0) != R(A1))
        PSX_BRANCH_END(cpu, 0x8001D3C0, 0x8001D374)
    }
    PSX_BH_BLOCK(cpu, 0x8001D374, 19);
    {
        Blk B(cpu, 0x8001D374u, 19);
        slot_s(B);
        for (u32 k = 0; k < 3u; ++k) {
            B.lh(V0, R(V1) + kWorld + 2u * k, V1);
            B.sw(V0, R(S2) + 4u * k, S2);
        }
        B.set(A0, 1u);
        B.set(A1, 10u);
        B.set(A2, 0u);
        B.set(A3, R(S2), PSX_RM(S2));
        B.pad();
    }
    PSX_CALL(cpu, kFnSound, 0x8001D3C0);
    PSX_BH_BLOCK(cpu, 0x8001D3C0, 7);
    {
        Blk B(cpu, 0x8001D3C0u, 7);
        B.restore(RA, 28u);
        B.restore(S2, 24u);
        B.restore(S1, 20u);
        B.restore(S0, 16u);
        GOBJ_RETURN(B, B.unframe(32u));
    }
    PSX_FN_END();
}

// --- Landings ----------------------------------------------------------------

// Ground landing: once world y + velocity y (32 bits) reaches 0, the object
// stops, world y is held at 0, the offset y is snapped so base, translation
// and offset add up to 0, and the slot goes to behaviours 1 and 1.
void func_8001D3DC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001D3DC);
    PSX_BH_BLOCK(cpu, 0x8001D3DC, 18);
    {
        Blk B(cpu, 0x8001D3DCu, 18);
        B.slot(V1, A1);
        B.lh(A0, R(V1) + kWorld + 2u, V1);
        B.lh(A2, R(V1) + kVelY, V1);
        B.op();
        B.set(A0, R(A0) + R(A2), PSX_RM(A0) | PSX_RM(A2));
        B.op(PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x8001D4F0, 0x8001D424)
    }
    PSX_BH_BLOCK(cpu, 0x8001D424, 51);
    {
        Blk B(cpu, 0x8001D424u, 51);
        B.set(A0, 1u);
        B.sb(A0, R(V1) + kBeh, V1);
        B.reslot(V1, A1);
        B.set(A0, 1u);
        B.sb(A0, R(V1) + kBeh2, V1);
        B.reslot(V1, A1);
        B.lhu(A2, R(V1) + kFlags, V1);
        B.lh(A3, R(V1) + kBase + 2u, V1);
        B.lw(T0, R(V1) + kTrans + 4u, V1);
        for (u32 off : {12u, 10u, 8u, 20u, 18u, 16u}) B.sh(ZR, R(V1) + off, V1);
        B.set(A2, R(A2) | 0x4007u, PSX_RM(A2));
        B.sh(A2, R(V1) + kFlags, V1);
        B.set(A3, R(A3) + R(T0), PSX_RM(A3) | PSX_RM(T0));
        B.set(A3, 0u - R(A3), PSX_RM(A3));
        B.sh(A3, R(V1) + kLocal + 2u, V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001D4F0);
    PSX_BH_BLOCK(cpu, 0x8001D4F0, 2);
    {
        Blk B(cpu, 0x8001D4F0u, 2);
        GOBJ_RETURN(B, B.op());
    }
    PSX_FN_END();
}

// Level landing: flags 0x4003 on every pass; once world y + velocity y
// passes the landing level (PlayerActor +142, signed), world y is held at
// that level (0x400B), the offset y is snapped to it and the slot goes to
// behaviours 47 and 0; the velocity stays.
void func_8001D4F8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001D4F8);
    PSX_BH_BLOCK(cpu, 0x8001D4F8, 25);
    {
        Blk B(cpu, 0x8001D4F8u, 25);
        B.slot(V1, A1);
        B.lh(A0, R(V1) + kWorld + 2u, V1);
        B.lh(A2, R(V1) + kVelY, V1);
        B.set(A3, 0x4003u);
        B.sh(A3, R(V1) + kFlags, V1);
        B.set(AT, hi(kLandingLevel));
        B.lh(T0, kLandingLevel, AT);
        B.set(A0, R(A0) + R(A2), PSX_RM(A0) | PSX_RM(A2));
        B.set(A2, static_cast<i32>(R(T0)) < static_cast<i32>(R(A0)) ? 1u : 0u, PSX_RM(T0) | PSX_RM(A0));
        B.op(PSX_RM(A2));
        B.pad();
        PSX_BRANCH_BEGIN(R(A2) == 0)
        PSX_BRANCH_END(cpu, 0x8001D5D8, 0x8001D55C)
    }
    PSX_BH_BLOCK(cpu, 0x8001D55C, 31);
    {
        Blk B(cpu, 0x8001D55Cu, 31);
        B.set(A3, 0x400Bu);
        B.sh(A3, R(V1) + kFlags, V1);
        B.set(A0, 47u);
        B.sb(A0, R(V1) + kBeh, V1);
        B.reslot(V1, A1);
        B.sb(ZR, R(V1) + kBeh2, V1);
        B.reslot(V1, A1);
        B.lh(A3, R(V1) + kBase + 2u, V1);
        B.lw(T0, R(V1) + kTrans + 4u, V1);
        B.set(AT, hi(kLandingLevel));
        B.lhu(A0, kLandingLevel, AT);
        B.set(A3, R(A3) + R(T0), PSX_RM(A3) | PSX_RM(T0));
        B.set(A0, R(A0) - R(A3), PSX_RM(A0) | PSX_RM(A3));
        B.sh(A0, R(V1) + kLocal + 2u, V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001D5D8);
    PSX_BH_BLOCK(cpu, 0x8001D5D8, 2);
    {
        Blk B(cpu, 0x8001D5D8u, 2);
        GOBJ_RETURN(B, B.op());
    }
    PSX_FN_END();
}
