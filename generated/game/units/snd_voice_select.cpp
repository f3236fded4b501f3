// The game's sound-voice unit "snd_voice", fragment "select": the program
// selection (slot and program made current: the slot's header, program and
// tone tables, and the program's tone block in SndNoteContext) and the
// attribute routines that copy a program's or a tone's fields between the
// bank and a caller's record of the same layout. The attribute routines
// test only the slot's state byte and then copy through whatever selection
// is in force, also when their own selection was refused.
#include "runtime/core/compiled_unit.h"
#include "snd_voice_rows.h"
#include "snd_voice_common.h"

using namespace sndv;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kFnSelect = 0x80082738u;
constexpr u32 kCtxSlot = kCtx + 0x01u, kCtxProgram = kCtx + 0x06u;
constexpr u32 kStateOpen = 1u;
constexpr u32 kProgramBlock = 0x08u;
// Fields of a program record the reader copies: bytes +0..+4, halfword +6.
constexpr u32 kProgramBytes5 = 5u, kProgramHalf = 0x06u;
// Fields of a tone record copied: bytes +0..+0xD, halfwords +0x10..+0x16.
constexpr u32 kToneByteCount = 14u, kToneHalfFirst = 0x10u, kToneHalfCount = 4u;

// The attribute routines' frame: 32 bytes, s0 at +0x10, s1 at +0x14, ra
// at +0x18; s0 = the caller's record, a0 the slot sign-extended (7 or, with
// keep_reg, 8 instructions: s1 = the tone).
inline void attr_prologue(Blk& B, u32 record_reg, int keep_reg) {
    B.set(SP, B.r(SP) - 32u, PSX_RM(SP));
    B.save(S0, 0x10);
    B.save(S1, 0x14);
    B.save(RA, 0x18);
    B.set(S0, B.r(record_reg), PSX_RM(record_reg));
    if (keep_reg >= 0) B.set(S1, B.r(static_cast<u32>(keep_reg)), PSX_RM(static_cast<u32>(keep_reg)));
    B.set(A0, B.r(A0) << 16, PSX_RM(A0));
    B.set(A0, psx_sra(B.r(A0), 16), PSX_RM(A0));
}
// The state byte of the slot in a0 (not range-tested) against 1.
inline bool slot_open(Blk& B) {
    B.set(AT, psx_lui(0x800C), 0);
    B.set(AT, B.r(AT) + B.r(A0), PSX_RM(AT) | PSX_RM(A0));
    B.lbu(V1, kSlotState + B.r(A0));
    B.set(V0, kStateOpen);
    B.op(PSX_RM(V1) | PSX_RM(V0));
    return B.r(V1) == kStateOpen;
}
// The frame restored; returns the return address the jr reads.
inline u32 attr_epilogue(Blk& B) {
    B.restore(RA, 0x18);
    B.restore(S1, 0x14);
    B.restore(S0, 0x10);
    const u32 ret = B.r(RA);
    B.op(PSX_RM(RA));
    B.set(SP, B.r(SP) + 32u, PSX_RM(SP));
    return ret;
}
// The selected tone record of tone s1: SndCurToneTable + 32 * n, n the low
// 16 bits of toneBlock * 16 + tone taken signed; into v1.
inline u32 tone_record(Blk& B) {
    B.set(AT, psx_lui(0x800C), 0);
    B.lbu(V0, kCtxToneBlock);
    B.lw(V1, kCurToneTable);
    B.set(V0, B.r(V0) << 4, PSX_RM(V0));
    B.set(V0, B.r(V0) + B.r(S1), PSX_RM(V0) | PSX_RM(S1));
    B.set(V0, B.r(V0) << 16, PSX_RM(V0));
    B.set(V0, psx_sra(B.r(V0), 16), PSX_RM(V0));
    B.set(V0, B.r(V0) << 5, PSX_RM(V0));
    return B.set(V1, B.r(V1) + B.r(V0), PSX_RM(V1) | PSX_RM(V0));
}
// Copies the tone fields from src (register) to dst (register).
inline void copy_tone(Blk& B, u32 src, u32 dst) {
    for (u32 i = 0; i < kToneByteCount; ++i) {
        B.lbu(V0, B.r(src) + i, src);
        B.sb(V0, B.r(dst) + i, dst);
    }
    for (u32 i = 0; i < kToneHalfCount; ++i) {
        B.lhu(V0, B.r(src) + kToneHalfFirst + 2u * i, src);
        B.sh(V0, B.r(dst) + kToneHalfFirst + 2u * i, dst);
    }
}
}  // namespace

// Program attributes (a0 slot, a1 program, a2 record).
void func_8008262C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008262C);

    PSX_BH_BLOCK(cpu, 0x8008262C, 13);
    {
        Blk B(cpu, 0x8008262Cu, 13);
        attr_prologue(B, A2, -1);
        const bool open = slot_open(B);
        B.pad();
        PSX_BRANCH_BEGIN(open)
        PSX_BRANCH_END(cpu, 0x80082668, 0x80082660)
    }

    PSX_BH_BLOCK(cpu, 0x80082660, 2);
    {
        Blk B(cpu, 0x80082660u, 2);
        B.op(0);
        B.set(V0, 0xFFFFFFFFu);
    }
    PSX_GOTO(cpu, 0x80082720);

    // The program sign-extended, kept in s1 (in the call's slot).
    PSX_BH_BLOCK(cpu, 0x80082668, 4);
    {
        Blk B(cpu, 0x80082668u, 4);
        B.set(A1, R(A1) << 16, PSX_RM(A1));
        B.set(A1, psx_sra(R(A1), 16), PSX_RM(A1));
        B.op(PSX_RM(RA));
        B.set(S1, R(A1), PSX_RM(A1));
    }
    PSX_CALL(cpu, kFnSelect, 0x80082678);

    PSX_BH_BLOCK(cpu, 0x80082678, 42);
    {
        Blk B(cpu, 0x80082678u, 42);
        B.set(AT, psx_lui(0x800B), 0);
        B.lw(V1, kCurProgramTable);
        B.set(V0, R(S1) << 4, PSX_RM(S1));
        B.set(V1, R(V1) + R(V0), PSX_RM(V1) | PSX_RM(V0));
        for (u32 i = 0; i < kProgramBytes5; ++i) {
            B.lbu(V0, R(V1) + i, V1);
            B.sb(V0, R(S0) + i, S0);
        }
        B.lhu(V0, R(V1) + kProgramHalf, V1);
        B.sh(V0, R(S0) + kProgramHalf, S0);
        B.set(V0, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80082720);

    PSX_BH_BLOCK(cpu, 0x80082720, 6);
    {
        Blk B(cpu, 0x80082720u, 6);
        const u32 ret = attr_epilogue(B);
        B.pad();
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// Program selection (a0 slot, a1 program): 0, or -1 with nothing written.
void func_80082738(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80082738);

    PSX_BH_BLOCK(cpu, 0x80082738, 5);
    {
        Blk B(cpu, 0x80082738u, 5);
        B.set(V0, R(A0) & 0xFFFFu, PSX_RM(A0));
        B.set(V0, R(V0) < kSlotCount ? 1u : 0u, PSX_RM(V0));
        const bool out = R(V0) == 0;
        B.op(PSX_RM(V0));
        B.set(T0, R(A0) << 16, PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(out)
        PSX_BRANCH_END(cpu, 0x80082804, 0x8008274C)
    }

    PSX_BH_BLOCK(cpu, 0x8008274C, 9);
    {
        Blk B(cpu, 0x8008274Cu, 9);
        B.set(T0, psx_sra(R(T0), 16), PSX_RM(T0));
        B.set(AT, psx_lui(0x800C), 0);
        B.set(AT, R(AT) + R(T0), PSX_RM(AT) | PSX_RM(T0));
        B.lbu(V1, kSlotState + R(T0));
        B.set(V0, kStateOpen);
        const bool other = R(V1) != kStateOpen;
        B.op(PSX_RM(V1) | PSX_RM(V0));
        B.set(T1, R(A1) << 16, PSX_RM(A1));
        B.pad();
        PSX_BRANCH_BEGIN(other)
        PSX_BRANCH_END(cpu, 0x80082804, 0x80082770)
    }

    PSX_BH_BLOCK(cpu, 0x80082770, 7);
    {
        Blk B(cpu, 0x80082770u, 7);
        B.set(T1, psx_sra(R(T1), 16), PSX_RM(T1));
        B.set(AT, psx_lui(0x800B), 0);
        B.lh(V0, kProgramLimit);
        B.op(0);
        B.set(V0, psx_slt(R(T1), R(V0)), PSX_RM(T1) | PSX_RM(V0));
        const bool below = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.set(V1, R(T0) << 2, PSX_RM(T0));
        PSX_BRANCH_BEGIN(below)
        PSX_BRANCH_END(cpu, 0x80082794, 0x8008278C)
    }

    PSX_BH_BLOCK(cpu, 0x8008278C, 2);
    {
        Blk B(cpu, 0x8008278Cu, 2);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80082804);

    PSX_BH_BLOCK(cpu, 0x80082794, 28);
    {
        Blk B(cpu, 0x80082794u, 28);
        const u32 s4 = R(V1);
        B.set(AT, psx_lui(0x800B), 0);
        B.set(AT, R(AT) + s4, PSX_RM(AT) | PSX_RM(V1));
        B.lw(A2, kSlotHeader + s4);
        B.lw(A3, kSlotProgramTable + s4);
        B.lw(T2, kSlotToneTable + s4);
        B.set(AT, psx_lui(0x800C), 0);
        B.sb(A0, kCtxSlot);
        B.sb(A1, kCtxProgram);
        B.set(AT, psx_lui(0x800B), 0);
        B.sw(T2, kCurToneTable);
        B.sw(A2, kCurBankHeader);
        B.sw(A3, kCurProgramTable);
        B.set(V0, R(T1) << 4, PSX_RM(T1));
        B.set(V0, R(V0) + R(A3), PSX_RM(V0) | PSX_RM(A3));
        B.lbu(V0, R(V0) + kProgramBlock, V0);
        B.set(AT, psx_lui(0x800C), 0);
        B.sb(V0, kCtxToneBlock);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.set(V0, 0);
        B.pad();
        PSX_LEAVE(cpu, ret);
    }

    PSX_BH_BLOCK(cpu, 0x80082804, 2);
    {
        Blk B(cpu, 0x80082804u, 2);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.set(V0, 0xFFFFFFFFu);
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// Tone attributes, read (a0 slot, a1 program, a2 tone, a3 record).
void func_8008280C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008280C);

    PSX_BH_BLOCK(cpu, 0x8008280C, 14);
    {
        Blk B(cpu, 0x8008280Cu, 14);
        attr_prologue(B, A3, A2);
        const bool open = slot_open(B);
        B.pad();
        PSX_BRANCH_BEGIN(open)
        PSX_BRANCH_END(cpu, 0x8008284C, 0x80082844)
    }

    PSX_BH_BLOCK(cpu, 0x80082844, 2);
    {
        Blk B(cpu, 0x80082844u, 2);
        B.op(0);
        B.set(V0, 0xFFFFFFFFu);
    }
    PSX_GOTO(cpu, 0x80082A34);

    PSX_BH_BLOCK(cpu, 0x8008284C, 3);
    {
        Blk B(cpu, 0x8008284Cu, 3);
        B.set(A1, R(A1) << 16, PSX_RM(A1));
        B.op(PSX_RM(RA));
        B.set(A1, psx_sra(R(A1), 16), PSX_RM(A1));
    }
    PSX_CALL(cpu, kFnSelect, 0x80082858);

    PSX_BH_BLOCK(cpu, 0x80082858, 119);
    {
        Blk B(cpu, 0x80082858u, 119);
        tone_record(B);
        copy_tone(B, V1, S0);
        B.set(V0, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80082A34);

    PSX_BH_BLOCK(cpu, 0x80082A34, 6);
    {
        Blk B(cpu, 0x80082A34u, 6);
        const u32 ret = attr_epilogue(B);
        B.pad();
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// Tone attributes, write (a0 slot, a1 program, a2 tone, a3 record).
void func_80082C58(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80082C58);

    PSX_BH_BLOCK(cpu, 0x80082C58, 14);
    {
        Blk B(cpu, 0x80082C58u, 14);
        attr_prologue(B, A3, A2);
        const bool open = slot_open(B);
        B.pad();
        PSX_BRANCH_BEGIN(open)
        PSX_BRANCH_END(cpu, 0x80082C98, 0x80082C90)
    }

    PSX_BH_BLOCK(cpu, 0x80082C90, 2);
    {
        Blk B(cpu, 0x80082C90u, 2);
        B.op(0);
        B.set(V0, 0xFFFFFFFFu);
    }
    PSX_GOTO(cpu, 0x80082E0C);

    PSX_BH_BLOCK(cpu, 0x80082C98, 3);
    {
        Blk B(cpu, 0x80082C98u, 3);
        B.set(A1, R(A1) << 16, PSX_RM(A1));
        B.op(PSX_RM(RA));
        B.set(A1, psx_sra(R(A1), 16), PSX_RM(A1));
    }
    PSX_CALL(cpu, kFnSelect, 0x80082CA4);

    PSX_BH_BLOCK(cpu, 0x80082CA4, 90);
    {
        Blk B(cpu, 0x80082CA4u, 90);
        tone_record(B);
        copy_tone(B, S0, V1);
        B.set(V0, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80082E0C);

    PSX_BH_BLOCK(cpu, 0x80082E0C, 6);
    {
        Blk B(cpu, 0x80082E0Cu, 6);
        const u32 ret = attr_epilogue(B);
        B.pad();
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}
