// The game's object behaviour unit "game_obj", fragment "cmd": the command
// stream reader with its two plain behaviours, the sequence entry selection
// and display steps, spawning and cloning the current object, child object
// spawning and the timed command advances. Every routine works on the
// ObjectTable slot named by CurrentObjectIndex and forms its address again
// after each guest call.
#include "game_obj_frame.h"
#include "game_obj_rows.h"

using namespace gobj;

#define R(n) cpu->gpr[n]

// --- Command stream reader and its behaviours ------------------------------

// Ends the hold of the current sequence entry: the next sequence step moves on.
void func_8001BFA4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001BFA4);
    PSX_BH_BLOCK(cpu, 0x8001BFA4, 11);
    {
        Blk B(cpu, 0x8001BFA4u, 11);
        B.slot(V1);
        B.sb(ZR, R(V1) + kHold, V1);
        GOBJ_RETURN(B, B.op());
    }
    PSX_FN_END();
}

// Timed advance on the wait counter +6: the call that finds it at 0 reads
// the next command (0 - 1 is stored as 255 first).
void func_8001BFD0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001BFD0);
    PSX_BH_BLOCK(cpu, 0x8001BFD0, 17);
    {
        Blk B(cpu, 0x8001BFD0u, 17);
        B.frame(24u);
        B.save(RA, 16u);
        B.slot(V1);
        B.lbu(A0, R(V1) + kWait6, V1);
        B.set(V0, R(A0) - 1u, PSX_RM(A0));
        B.sb(V0, R(V1) + kWait6, V1);
        B.op(PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(R(A0) != 0)
        PSX_BRANCH_END(cpu, 0x8001C01C, 0x8001C014)
    }
    PSX_BH_BLOCK(cpu, 0x8001C014, 2);
    {
        Blk B(cpu, 0x8001C014u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnReadCommand, 0x8001C01C);
    PSX_BH_BLOCK(cpu, 0x8001C01C, 4);
    {
        Blk B(cpu, 0x8001C01Cu, 4);
        B.restore(RA, 16u);
        B.op();
        GOBJ_RETURN(B, B.unframe(24u));
    }
    PSX_FN_END();
}

// Toggles bit 15 of the flag halfword +14.
void func_8001C02C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001C02C);
    PSX_BH_BLOCK(cpu, 0x8001C02C, 16);
    {
        Blk B(cpu, 0x8001C02Cu, 16);
        B.slot(V1);
        B.lhu(V0, R(V1) + kFlags, V1);
        B.op();
        B.set(V0, R(V0) ^ 0x8000u, PSX_RM(V0));
        B.sh(V0, R(V1) + kFlags, V1);
        GOBJ_RETURN(B, B.op());
    }
    PSX_FN_END();
}

// Reads the next command, then lowers its halfword +18 by 24.
void func_8001C06C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001C06C);
    PSX_BH_BLOCK(cpu, 0x8001C06C, 4);
    {
        Blk B(cpu, 0x8001C06Cu, 4);
        B.frame(24u);
        B.save(RA, 16u);
        B.pad();
    }
    PSX_CALL(cpu, kFnReadCommand, 0x8001C07C);
    PSX_BH_BLOCK(cpu, 0x8001C07C, 18);
    {
        Blk B(cpu, 0x8001C07Cu, 18);
        B.slot(V1);
        B.lhu(V0, R(V1) + kVelY, V1);
        B.op();
        B.set(V0, R(V0) - 24u, PSX_RM(V0));
        B.sh(V0, R(V1) + kVelY, V1);
        B.restore(RA, 16u);
        B.op();
        GOBJ_RETURN(B, B.unframe(24u));
    }
    PSX_FN_END();
}

// Moves the current sequence entry on by one and clears the hold count
// (the frame record pointer stays).
void func_8001C0C4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001C0C4);
    PSX_BH_BLOCK(cpu, 0x8001C0C4, 18);
    {
        Blk B(cpu, 0x8001C0C4u, 18);
        B.slot(V1);
        B.lw(A0, R(V1) + kSeqCur, V1);
        B.sb(ZR, R(V1) + kHold, V1);
        B.set(A0, R(A0) + 4u, PSX_RM(A0));
        B.sw(A0, R(V1) + kSeqCur, V1);
        GOBJ_RETURN(B, B.op());
    }
    PSX_FN_END();
}

// The command reader: the next 24-byte command (at any alignment) over slot
// +0..+23, except the size byte +3 and the heading +22, which keep their
// values; +128 then points at it.
void func_8001C10C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001C10C);
    PSX_BH_BLOCK(cpu, 0x8001C10C, 81);
    {
        Blk B(cpu, 0x8001C10Cu, 81);
        B.slot(V1, A3);
        B.lw(A0, R(V1) + kCmdCur, V1);
        B.lhu(T1, R(V1) + kHeading, V1);
        B.lbu(T2, R(V1) + kSize, V1);
        B.set(V0, R(A0) + kCommandSize, PSX_RM(A0));
        B.sw(V0, R(V1) + kCmdCur, V1);
        for (u32 k = 0; k < kCommandSize; k += 4u) {
            const u32 t = (k & 4u) ? A2 : A1;
            B.move_unaligned(t, R(V1) + k, V1, R(A0) + kCommandSize + k, A0);
        }
        B.set(T0, R(V1), PSX_RM(V1));
        B.reslot(V1, A3);
        B.sh(T1, R(V1) + kHeading, V1);
        GOBJ_RETURN(B, B.sb(T2, R(V1) + kSize, V1));
    }
    PSX_FN_END();
}

// --- Sequence entry selection ----------------------------------------------

// Moves the current sequence entry on by 0, 1 or 2 at random and selects it.
void func_8001C250(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001C250);
    PSX_BH_BLOCK(cpu, 0x8001C250, 4);
    {
        Blk B(cpu, 0x8001C250u, 4);
        B.frame(24u);
        B.save(RA, 16u);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001C260);
    PSX_BH_BLOCK(cpu, 0x8001C260, 49);
    {
        Blk B(cpu, 0x8001C260u, 49);
        // r mod 3 through the multiply-high reciprocal.
        B.set(AT, 0x55550000u);
        B.set(AT, R(AT) | 0x5556u, PSX_RM(AT));
        B.mult(V0, AT);
        B.set(V1, psx_sra(R(V0), 31), PSX_RM(V0));
        B.mfhi(T0);
        B.set(T0, R(T0) - R(V1), PSX_RM(T0) | PSX_RM(V1));
        B.set(V1, R(T0) << 1, PSX_RM(T0));
        B.set(V1, R(V1) + R(T0), PSX_RM(V1) | PSX_RM(T0));
        B.set(A0, R(V0) - R(V1), PSX_RM(V0) | PSX_RM(V1) | PSX_RM(A0));
        B.slot(V1, A1);
        B.lw(A2, R(V1) + kSeqCur, V1);
        B.set(A0, R(A0) << 2, PSX_RM(A0));
        B.set(A2, R(A2) + R(A0), PSX_RM(A2) | PSX_RM(A0));
        B.sw(A2, R(V1) + kSeqCur, V1);
        B.lbu(A0, R(A2) + 1u, A2);
        B.op();
        B.sb(A0, R(V1) + kHold, V1);
        B.reslot(V1, A1);
        B.lw(A2, R(V1) + kSeqCur, V1);
        B.op();
        B.lbu(A0, R(A2), A2);
        B.lw(A2, R(V1) + kFrameFirst, V1);
        B.set(A0, R(A0) << 2, PSX_RM(A0));
        B.set(A2, R(A2) + R(A0), PSX_RM(A2) | PSX_RM(A0));
        B.sw(A2, R(V1) + kFrameCur, V1);
        B.restore(RA, 16u);
        B.op();
        GOBJ_RETURN(B, B.unframe(24u));
    }
    PSX_FN_END();
}

// Selects the sequence entry numbered by slot +4.
void func_8001C324(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001C324);
    PSX_BH_BLOCK(cpu, 0x8001C324, 45);
    {
        Blk B(cpu, 0x8001C324u, 45);
        B.slot(V1, A1);
        B.lbu(A0, R(V1) + kArg4, V1);
        B.lw(V0, R(V1) + kSeqFirst, V1);
        B.set(A0, R(A0) << 2, PSX_RM(A0));
        B.sw(V0, R(V1) + kSeqCur, V1);
        B.set(V0, R(V0) + R(A0), PSX_RM(V0) | PSX_RM(A0));
        B.sw(V0, R(V1) + kSeqCur, V1);
        B.lbu(A0, R(V0) + 1u, V0);
        B.op();
        B.sb(A0, R(V1) + kHold, V1);
        B.reslot(V1, A1);
        B.lw(V0, R(V1) + kSeqCur, V1);
        B.op();
        B.lbu(A0, R(V0), V0);
        B.lw(V0, R(V1) + kFrameFirst, V1);
        B.set(A0, R(A0) << 2, PSX_RM(A0));
        B.set(V0, R(V0) + R(A0), PSX_RM(V0) | PSX_RM(A0));
        B.sw(V0, R(V1) + kFrameCur, V1);
        GOBJ_RETURN(B, B.op());
    }
    PSX_FN_END();
}

// --- Spawning and cloning ----------------------------------------------------

// Waits out +6, then asks the allocator for an object of the slot's own type
// and variant at its base position and reads the next command.
void func_8001C3D8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001C3D8);
    PSX_BH_BLOCK(cpu, 0x8001C3D8, 19);
    {
        Blk B(cpu, 0x8001C3D8u, 19);
        B.frame(32u);
        B.save(RA, 24u);
        B.slot(V1, A1);
        B.lbu(A0, R(V1) + kWait6, V1);
        B.set(V0, R(A0) - 1u, PSX_RM(A0));
        B.sb(V0, R(V1) + kWait6, V1);
        B.op(PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(R(A0) != 0)
        PSX_BRANCH_END(cpu, 0x8001C4BC, 0x8001C424)
    }
    PSX_BH_BLOCK(cpu, 0x8001C424, 36);
    {
        Blk B(cpu, 0x8001C424u, 36);
        B.reslot(V1, A1);
        for (u32 k = 0; k < 3u; ++k) {
            B.lh(V0, R(V1) + kBase + 2u * k, V1);
            B.set(AT, 0x1F800000u);
            B.sw(V0, kPosRecord + 4u * k, AT);
        }
        B.lbu(A0, R(V1) + kType, V1);
        B.lbu(A1, R(V1) + kVariant, V1);
        B.lh(A2, R(V1) + kHeading, V1);
        B.lw(A3, R(V1) + kSrcMatrix, V1);
        B.set(V0, kPosRecord);
        B.sw(V0, R(SP) + 16u, SP);
        B.sw(ZR, R(SP) + 20u, SP);
        B.pad();
    }
    PSX_CALL(cpu, kFnAllocate, 0x8001C4B4);
    PSX_BH_BLOCK(cpu, 0x8001C4B4, 2);
    {
        Blk B(cpu, 0x8001C4B4u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnReadCommand, 0x8001C4BC);
    PSX_BH_BLOCK(cpu, 0x8001C4BC, 4);
    {
        Blk B(cpu, 0x8001C4BCu, 4);
        B.restore(RA, 24u);
        B.op();
        GOBJ_RETURN(B, B.unframe(32u));
    }
    PSX_FN_END();
}

// Waits out +4, then clones the current slot S into the highest free slot N
// by hand (N starts on the command after S's current one) and gives S the
// behaviour number 1. The scan trusts the free-slot count: its index is
// only masked to 8 bits, so a count that disagrees with the table walks on
// past slot 0 (every pass ends at a block exit with its interrupt check).
void func_8001C4CC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001C4CC);
    PSX_BH_BLOCK(cpu, 0x8001C4CC, 17);
    {
        Blk B(cpu, 0x8001C4CCu, 17);
        B.slot(V1, A3);
        B.lbu(A0, R(V1) + kArg4, V1);
        B.set(V0, R(A0) - 1u, PSX_RM(A0));
        B.sb(V0, R(V1) + kArg4, V1);
        B.op(PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(R(A0) != 0)
        PSX_BRANCH_END(cpu, 0x8001C920, 0x8001C510)
    }
    PSX_BH_BLOCK(cpu, 0x8001C510, 5);
    {
        Blk B(cpu, 0x8001C510u, 5);
        B.set(AT, hi(kFreeCount));
        B.lbu(A2, kFreeCount, AT);
        B.op();
        B.op(PSX_RM(A2));
        B.pad();
        PSX_BRANCH_BEGIN(R(A2) != 0)
        PSX_BRANCH_END(cpu, 0x8001C548, 0x8001C524)
    }
    PSX_BH_BLOCK(cpu, 0x8001C524, 9);
    {
        Blk B(cpu, 0x8001C524u, 9);
        B.set(V0, 1u);
        B.sb(V0, R(V1) + kBeh, V1);
        B.op();
        B.pad();
        PSX_GOTO(cpu, 0x8001C920);
    }
    PSX_BH_BLOCK(cpu, 0x8001C548, 6);
    {
        Blk B(cpu, 0x8001C548u, 6);
        B.set(T0, 63u);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001C560);
    PSX_BH_BLOCK(cpu, 0x8001C560, 9);
    {
        Blk B(cpu, 0x8001C560u, 9);
        B.set(V0, R(T0) & 0xFFu, PSX_RM(T0));
        B.set(A0, R(V0) << 5, PSX_RM(V0));
        B.set(A0, R(A0) + R(V0), PSX_RM(A0) | PSX_RM(V0));
        B.set(A0, R(A0) << 2, PSX_RM(A0));
        B.set(AT, hi(kObjectTable));
        B.set(A0, R(A0) + R(AT), PSX_RM(A0) | PSX_RM(AT));
        B.lbu(V0, R(A0) + (kObjectTable & 0xFFFFu), A0);
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x8001C594, 0x8001C584)
    }
    PSX_BH_BLOCK(cpu, 0x8001C584, 4);
    {
        Blk B(cpu, 0x8001C584u, 4);
        B.set(V0, R(A2) - 1u, PSX_RM(A2));
        B.set(AT, hi(kFreeCount));
        B.sb(V0, kFreeCount, AT);
        B.set(A1, R(A0) + (kObjectTable & 0xFFFFu), PSX_RM(A0));
    }
    PSX_RUN_ON(cpu, 0x8001C594);
    PSX_BH_BLOCK(cpu, 0x8001C594, 4);
    {
        Blk B(cpu, 0x8001C594u, 4);
        B.set(AT, hi(kFreeCount));
        B.lbu(V0, kFreeCount, AT);
        B.op(PSX_RM(V0) | PSX_RM(A2));
        PSX_BRANCH_BEGIN(R(V0) == R(A2))
        B.set(T0, R(T0) - 1u, PSX_RM(T0));
        PSX_BRANCH_END(cpu, 0x8001C560, 0x8001C5A4)
    }
    PSX_BH_BLOCK(cpu, 0x8001C5A4, 223);
    {
        Blk B(cpu, 0x8001C5A4u, 223);
        const u32 s = R(V1);
        // The working fields a new object starts with at 0.
        for (u32 off : {24u, 26u, 28u, 32u, 34u, 36u, 46u}) B.sh(ZR, R(A1) + off, A1);
        for (u32 off = 48u; off <= 64u; off += 2u) B.sh(ZR, R(A1) + off, A1);
        for (u32 off : {68u, 72u, 76u, 80u}) B.sw(ZR, R(A1) + off, A1);
        B.lbu(V0, s + kType, V1);
        B.sb(V0, R(A1) + kType, A1);
        B.lbu(V0, s + kVariant, V1);
        B.sb(V0, R(A1) + kVariant, A1);
        B.lw(V0, s + kSrcMatrix, V1);
        B.sw(V0, R(A1) + kSrcMatrix, A1);
        for (u32 off = kPosCopy; off < kPosCopy + 16u; off += 4u) {
            B.lw(V0, s + off, V1);
            B.sw(V0, R(A1) + off, A1);
        }
        B.lw(V0, s + kTypeRec, V1);
        B.sw(V0, R(A1) + kTypeRec, A1);
        B.lw(V0, s + kSeqFirst, V1);
        B.sw(V0, R(A1) + kSeqFirst, A1);
        B.sw(V0, R(A1) + kSeqCur, A1);
        B.lw(V0, s + kFrameFirst, V1);
        B.sw(V0, R(A1) + kFrameFirst, A1);
        B.sw(V0, R(A1) + kFrameCur, A1);
        B.lw(V0, s + kStreamFirst, V1);
        B.sw(V0, R(A1) + kStreamFirst, A1);
        for (u32 k = 0; k < 3u; ++k) {
            B.lw(V0, s + kPosCopy + 4u * k, V1);
            B.sh(V0, R(A1) + kBase + 2u * k, A1);
        }
        B.lw(A0, s + kCmdCur, V1);
        B.set(A0, R(A0) + kCommandSize, PSX_RM(A0));
        B.sw(A0, R(A1) + kCmdCur, A1);
        for (u32 k = 0; k < kCommandSize; k += 4u) B.move_unaligned(A2, R(A1) + k, A1, R(A0) + k, A0);
        B.set(V0, 1u);
        B.sb(V0, s + kBeh, V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001C920);
    PSX_BH_BLOCK(cpu, 0x8001C920, 2);
    {
        Blk B(cpu, 0x8001C920u, 2);
        GOBJ_RETURN(B, B.op());
    }
    PSX_FN_END();
}

// --- Child object spawning ---------------------------------------------------

namespace {
// The allocator call of both spawn routines: the slot's world position into
// the position record (the fourth word keeps its value), a0 = +4, a1 = +5,
// a2 = the heading, a3 = 0, sp+16 = the record, sp+20 = 0.
inline void spawn_call_setup(Blk& B) {
    CPUState* cpu = B.cpu;
    B.frame(32u);
    B.save(RA, 24u);
    B.slot(V1, A3);
    for (u32 k = 0; k < 3u; ++k) {
        B.lh(V0, R(V1) + kWorld + 2u * k, V1);
        B.set(AT, 0x1F800000u);
        B.sw(V0, kPosRecord + 4u * k, AT);
    }
    B.lbu(A0, R(V1) + kArg4, V1);
    B.lbu(A1, R(V1) + kArg5, V1);
    B.lh(A2, R(V1) + kHeading, V1);
    B.set(V0, kPosRecord);
    B.sw(V0, R(SP) + 16u, SP);
    B.set(A3, 0u);
    B.sw(ZR, R(SP) + 20u, SP);
    B.pad();
}
}  // namespace

// Spawn step: creates the group +4/+5 at the slot's world position; the
// allocator's result is left in v0 and in the scratchpad word 0x1F800000.
void func_8001C928(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001C928);
    PSX_BH_BLOCK(cpu, 0x8001C928, 36);
    {
        Blk B(cpu, 0x8001C928u, 36);
        spawn_call_setup(B);
    }
    PSX_CALL(cpu, kFnAllocate, 0x8001C9B8);
    PSX_BH_BLOCK(cpu, 0x8001C9B8, 6);
    {
        Blk B(cpu, 0x8001C9B8u, 6);
        B.set(AT, 0x1F800000u);
        B.sw(V0, kResultWord, AT);
        B.restore(RA, 24u);
        B.op();
        GOBJ_RETURN(B, B.unframe(32u));
    }
    PSX_FN_END();
}

// Spawn behaviour: the same creation, then the next command.
void func_8001C9D0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001C9D0);
    PSX_BH_BLOCK(cpu, 0x8001C9D0, 36);
    {
        Blk B(cpu, 0x8001C9D0u, 36);
        spawn_call_setup(B);
    }
    PSX_CALL(cpu, kFnAllocate, 0x8001CA60);
    PSX_BH_BLOCK(cpu, 0x8001CA60, 2);
    {
        Blk B(cpu, 0x8001CA60u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnReadCommand, 0x8001CA68);
    PSX_BH_BLOCK(cpu, 0x8001CA68, 4);
    {
        Blk B(cpu, 0x8001CA68u, 4);
        B.restore(RA, 24u);
        B.op();
        GOBJ_RETURN(B, B.unframe(32u));
    }
    PSX_FN_END();
}

// --- Timed command advances --------------------------------------------------

// Counts the wait byte +7 down; the call that finds it at 0 reads the next
// command and refreshes the slot's base matrix copy from +100.
void func_8001CA78(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001CA78);
    PSX_BH_BLOCK(cpu, 0x8001CA78, 16);
    {
        Blk B(cpu, 0x8001CA78u, 16);
        B.frame(24u);
        B.save(S0, 16u);
        B.set(S0, kCurrentIndex);
        B.save(RA, 20u);
        B.reslot(V1, S0);
        B.lbu(A0, R(V1) + kWait7, V1);
        B.op();
        B.op(PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(R(A0) != 0)
        PSX_BRANCH_END(cpu, 0x8001CB6C, 0x8001CAB8)
    }
    PSX_BH_BLOCK(cpu, 0x8001CAB8, 2);
    {
        Blk B(cpu, 0x8001CAB8u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnReadCommand, 0x8001CAC0);
    PSX_BH_BLOCK(cpu, 0x8001CAC0, 43);
    {
        Blk B(cpu, 0x8001CAC0u, 43);
        B.reslot(V1, S0);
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
        PSX_GOTO(cpu, 0x8001CB78);
    }
    PSX_BH_BLOCK(cpu, 0x8001CB6C, 3);
    {
        Blk B(cpu, 0x8001CB6Cu, 3);
        B.set(A0, R(A0) - 1u, PSX_RM(A0));
        B.sb(A0, R(V1) + kWait7, V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001CB78);
    PSX_BH_BLOCK(cpu, 0x8001CB78, 5);
    {
        Blk B(cpu, 0x8001CB78u, 5);
        B.restore(RA, 20u);
        B.restore(S0, 16u);
        B.op();
        GOBJ_RETURN(B, B.unframe(24u));
    }
    PSX_FN_END();
}

// func_8001CA78, then the player's flags byte into +6 on every call.
void func_8001CFA8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001CFA8);
    PSX_BH_BLOCK(cpu, 0x8001CFA8, 4);
    {
        Blk B(cpu, 0x8001CFA8u, 4);
        B.frame(24u);
        B.save(RA, 16u);
        B.pad();
    }
    PSX_CALL(cpu, kFnTimedMatrix, 0x8001CFB8);
    PSX_BH_BLOCK(cpu, 0x8001CFB8, 15);
    {
        Blk B(cpu, 0x8001CFB8u, 15);
        B.slot(V1, A0);
        B.set(AT, hi(kPlayerActor));
        B.lbu(A1, kPlayerActor, AT);
        B.op();
        B.sb(A1, R(V1) + kWait6, V1);
        B.restore(RA, 16u);
        B.op();
        GOBJ_RETURN(B, B.unframe(24u));
    }
    PSX_FN_END();
}

// Counts +7 down (stored before the test); the call that finds 0 reads the
// next command, then sets the size byte to 30 and moves base x by -250.
void func_8001CFF4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001CFF4);
    PSX_BH_BLOCK(cpu, 0x8001CFF4, 20);
    {
        Blk B(cpu, 0x8001CFF4u, 20);
        B.frame(24u);
        B.save(S0, 16u);
        B.set(S0, kCurrentIndex);
        B.save(RA, 20u);
        B.reslot(V1, S0);
        B.lbu(A0, R(V1) + kWait7, V1);
        B.op();
        B.set(V0, R(A0) + 255u, PSX_RM(A0));
        B.sb(V0, R(V1) + kWait7, V1);
        B.op(PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(R(A0) != 0)
        PSX_BRANCH_END(cpu, 0x8001D0A4, 0x8001D044)
    }
    PSX_BH_BLOCK(cpu, 0x8001D044, 2);
    {
        Blk B(cpu, 0x8001D044u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnReadCommand, 0x8001D04C);
    PSX_BH_BLOCK(cpu, 0x8001D04C, 22);
    {
        Blk B(cpu, 0x8001D04Cu, 22);
        B.reslot(V1, S0);
        B.set(V0, 30u);
        B.sb(V0, R(V1) + kSize, V1);
        B.reslot(V1, S0);
        B.lhu(V0, R(V1) + kBase, V1);
        B.op();
        B.set(V0, R(V0) - 250u, PSX_RM(V0));
        B.sh(V0, R(V1) + kBase, V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001D0A4);
    PSX_BH_BLOCK(cpu, 0x8001D0A4, 5);
    {
        Blk B(cpu, 0x8001D0A4u, 5);
        B.restore(RA, 20u);
        B.restore(S0, 16u);
        B.op();
        GOBJ_RETURN(B, B.unframe(24u));
    }
    PSX_FN_END();
}

// Counts +7 down (stored before the test); the call that finds 0 reads the
// next command.
void func_8001D0B8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001D0B8);
    PSX_BH_BLOCK(cpu, 0x8001D0B8, 17);
    {
        Blk B(cpu, 0x8001D0B8u, 17);
        B.frame(24u);
        B.save(RA, 16u);
        B.slot(V1, A0);
        B.lbu(A1, R(V1) + kWait7, V1);
        B.op();
        B.set(V0, R(A1) + 255u, PSX_RM(A1));
        B.sb(V0, R(V1) + kWait7, V1);
        B.op(PSX_RM(A1));
        B.pad();
        PSX_BRANCH_BEGIN(R(A1) != 0)
        PSX_BRANCH_END(cpu, 0x8001D104, 0x8001D0FC)
    }
    PSX_BH_BLOCK(cpu, 0x8001D0FC, 2);
    {
        Blk B(cpu, 0x8001D0FCu, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnReadCommand, 0x8001D104);
    PSX_BH_BLOCK(cpu, 0x8001D104, 4);
    {
        Blk B(cpu, 0x8001D104u, 4);
        B.restore(RA, 16u);
        B.op();
        GOBJ_RETURN(B, B.unframe(24u));
    }
    PSX_FN_END();
}
