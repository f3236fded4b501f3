// The per-tick sequence step, the event reader with the note and program
// events, and the delta-time reader, meta events and pitch bend.
#include "snd_seq_common.h"
#include "snd_seq_rows.h"

using namespace sndseq;

namespace {
constexpr u32 kFrame24 = 24u, kFrame32 = 32u, kFrame40 = 40u;
constexpr u32 kUsPerMinute = 60000000u;
constexpr u32 kMetaEnd = 0x2Fu, kMetaTempo = 0x51u;
constexpr u32 kReqPlay = 0x1u, kReqStop = 0x2u, kReqRewind = 0x4u, kReqResume = 0x8u, kReqEnded = 0x200u;
}  // namespace

// The common epilogue of a function with the frame of the reader (s0..s4, ra).
#define READER_EXIT(b)                                                            \
    do {                                                                          \
        (b).pop({{S0, 16}, {S1, 20}, {S2, 24}, {S3, 28}, {S4, 32}, {RA, 36}});    \
        SEQ_RETURN((b), kFrame40);                                                \
    } while (0)

// The owner id of (seq, sub): seq | sub << 8, as a signed halfword.
static inline u32 owner_of(Blk& b, u32 rd, u32 seq_reg, u32 sub_reg) {
    b.set(rd, b.r(sub_reg) << 8, PSX_RM(sub_reg));
    b.set(rd, b.r(rd) | b.r(seq_reg), PSX_RM(rd) | PSX_RM(seq_reg));
    return b.set(rd, psx_sext16(b.r(rd)), PSX_RM(rd));
}

// ---------------------------------------------------------------------------
// Per-tick step: s0 = record, s1 = seq, s2 = sub, s3 = accumulated time S.
// ---------------------------------------------------------------------------

void func_8007D808(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007D808);
    PSX_BH_BLOCK(cpu, 0x8007D808, 20);
    {
        Blk b(cpu, 0x8007D808);
        b.push(kFrame40, {{S0, 16}, {S1, 20}, {S2, 24}, {S3, 28}, {S4, 32}, {RA, 36}});
        b.sext16(S1, A0);
        b.sext16(S2, A1);
        b.record(S0, S1, S2);
        b.lh(V1, R(S0) + kUnitsPerTick, S0);
        b.lw(V0, R(S0) + kTimeToNext, S0);
        b.set(A0, R(V0) - R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.op(PSX_RM(A0));
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A0)) <= 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007D870, 0x8007D840)

    // Nothing due: count the tick.
    PSX_BH_BLOCK(cpu, 0x8007D840, 3);
    {
        Blk b(cpu, 0x8007D840);
        b.lh(V0, R(S0) + kTickCountdown, S0);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) <= 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007D858, 0x8007D84C)

    PSX_BH_BLOCK(cpu, 0x8007D84C, 3);
    {
        Blk b(cpu, 0x8007D84C);
        b.set(V0, R(V0) - 1u, PSX_RM(V0));
        b.sh(V0, R(S0) + kTickCountdown, S0);
    }
    PSX_GOTO(cpu, 0x8007D8F8);

    PSX_BH_BLOCK(cpu, 0x8007D858, 2);
    psx_cyc_step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007D868, 0x8007D860)

    // Slow mode: reload the countdown, one time unit less.
    PSX_BH_BLOCK(cpu, 0x8007D860, 4);
    {
        Blk b(cpu, 0x8007D860);
        b.sh(V1, R(S0) + kTickCountdown, S0);
        b.lw(V0, R(S0) + kTimeToNext, S0);
        b.set(V0, R(V0) - 1u, PSX_RM(V0));
        b.sw(V0, R(S0) + kTimeToNext, S0);
    }
    PSX_GOTO(cpu, 0x8007D8F8);

    // Fast mode.
    PSX_BH_BLOCK(cpu, 0x8007D868, 2);
    {
        Blk b(cpu, 0x8007D868);
        b.sw(A0, R(S0) + kTimeToNext, S0);
    }
    PSX_GOTO(cpu, 0x8007D8F8);

    PSX_BH_BLOCK(cpu, 0x8007D870, 3);
    {
        Blk b(cpu, 0x8007D870);
        b.set(AT, psx_slt(R(V1), R(V0)), PSX_RM(V1) | PSX_RM(V0));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007D8F8, 0x8007D87C)

    PSX_BH_BLOCK(cpu, 0x8007D87C, 1);
    {
        Blk b(cpu, 0x8007D87C);
        b.set(S3, R(V0), PSX_RM(V0));
    }
    PSX_RUN_ON(cpu, 0x8007D880);

    // The events due in this tick.
    PSX_BH_BLOCK(cpu, 0x8007D880, 4);
    {
        Blk b(cpu, 0x8007D880);
        b.set(A0, R(S1), PSX_RM(S1));
        b.set(A1, R(S2), PSX_RM(S2));
    }
    PSX_CALL(cpu, kReader, 0x8007D890);

    PSX_BH_BLOCK(cpu, 0x8007D890, 3);
    {
        Blk b(cpu, 0x8007D890);
        b.lw(V0, R(S0) + kTimeToNext, S0);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007D880, 0x8007D89C)

    PSX_BH_BLOCK(cpu, 0x8007D89C, 5);
    {
        Blk b(cpu, 0x8007D89C);
        b.set(S3, R(S3) + R(V0), PSX_RM(S3) | PSX_RM(V0));
        b.lh(V1, R(S0) + kUnitsPerTick, S0);
        b.set(AT, psx_slt(R(S3), R(V1)), PSX_RM(S3) | PSX_RM(V1));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007D880, 0x8007D8B0)

    PSX_BH_BLOCK(cpu, 0x8007D8B0, 3);
    {
        Blk b(cpu, 0x8007D8B0);
        b.lh(V1, R(S0) + kUnitsPerTick, S0);
        b.set(V0, R(S3) - R(V1), PSX_RM(S3) | PSX_RM(V1));
        b.sw(V0, R(S0) + kTimeToNext, S0);
    }
    PSX_RUN_ON(cpu, 0x8007D8F8);

    PSX_BH_BLOCK(cpu, 0x8007D8F8, 8);
    {
        Blk b(cpu, 0x8007D8F8);
        READER_EXIT(b);
    }
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Event reader: s0 = record, s1 = seq, s2 = sub, s3/s4 = note and velocity.
// ---------------------------------------------------------------------------

// Reads the byte at read_pointer into rt and advances the pointer.
static inline u32 read_byte(Blk& b, u32 rt) {
    b.lw(V1, b.r(S0) + kReadPtr, S0);
    const u32 v = b.lbu(rt, b.r(V1), V1);
    b.set(V1, b.r(V1) + 1u, PSX_RM(V1));
    b.sw(V1, b.r(S0) + kReadPtr, S0);
    return v;
}

void func_8007D91C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007D91C);
    PSX_BH_BLOCK(cpu, 0x8007D91C, 20);
    {
        Blk b(cpu, 0x8007D91C);
        b.push(kFrame40, {{S0, 16}, {S1, 20}, {S2, 24}, {S3, 28}, {S4, 32}, {RA, 36}});
        b.sext16(S1, A0);
        b.sext16(S2, A1);
        b.record(S0, S1, S2);
        read_byte(b, T0);
        b.set(V0, R(T0) & 0x80u, PSX_RM(T0));
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007DA80, 0x8007D968)

    // A status byte: its channel, then its class.
    PSX_BH_BLOCK(cpu, 0x8007D968, 6);
    {
        Blk b(cpu, 0x8007D968);
        b.set(V0, R(T0) & 0xFu, PSX_RM(T0));
        b.sb(V0, R(S0) + kChannel, S0);
        b.set(T1, R(T0) & 0xF0u, PSX_RM(T0));
        b.op(PSX_RM(T1));
    }
    {
        const u32 cls = R(T1);
        if (cls == 0xC0u) PSX_GOTO(cpu, 0x8007D9A0);
        if (cls == 0x90u) PSX_GOTO(cpu, 0x8007D9C8);
        if (cls == 0xB0u) PSX_GOTO(cpu, 0x8007DA10);
        if (cls == 0xE0u) PSX_GOTO(cpu, 0x8007DA38);
        if (cls == 0xF0u) PSX_GOTO(cpu, 0x8007DA58);
        PSX_GOTO(cpu, 0x8007DB98);
    }

    PSX_BH_BLOCK(cpu, 0x8007D9A0, 10);
    {
        Blk b(cpu, 0x8007D9A0);
        b.set(V0, 0xC0u);
        b.sb(V0, R(S0) + kRunning, S0);
        read_byte(b, A2);
        b.set(A0, R(S1), PSX_RM(S1));
        b.set(A1, R(S2), PSX_RM(S2));
    }
    PSX_CALL(cpu, kProgramChange, 0x8007DB28);

    PSX_BH_BLOCK(cpu, 0x8007D9C8, 14);
    {
        Blk b(cpu, 0x8007D9C8);
        b.set(V0, 0x90u);
        b.sb(V0, R(S0) + kRunning, S0);
        read_byte(b, S3);
        read_byte(b, S4);
        b.set(A0, R(S1), PSX_RM(S1));
        b.set(A1, R(S2), PSX_RM(S2));
    }
    PSX_CALL(cpu, kDelta, 0x8007D9F8);

    PSX_BH_BLOCK(cpu, 0x8007D9F8, 6);
    {
        Blk b(cpu, 0x8007D9F8);
        b.sw(V0, R(S0) + kTimeToNext, S0);
        b.set(A0, R(S1), PSX_RM(S1));
        b.set(A1, R(S2), PSX_RM(S2));
        b.set(A2, R(S3), PSX_RM(S3));
        b.set(A3, R(S4), PSX_RM(S4));
    }
    PSX_CALL(cpu, kNote, 0x8007DB38);

    PSX_BH_BLOCK(cpu, 0x8007DA10, 10);
    {
        Blk b(cpu, 0x8007DA10);
        b.set(V0, 0xB0u);
        b.sb(V0, R(S0) + kRunning, S0);
        read_byte(b, A2);
        b.set(A0, R(S1), PSX_RM(S1));
        b.set(A1, R(S2), PSX_RM(S2));
    }
    PSX_CALL(cpu, kControl, 0x8007DB48);

    PSX_BH_BLOCK(cpu, 0x8007DA38, 8);
    {
        Blk b(cpu, 0x8007DA38);
        b.set(V0, 0xE0u);
        b.sb(V0, R(S0) + kRunning, S0);
        b.lw(V1, R(S0) + kReadPtr, S0);
        b.set(V1, R(V1) + 1u, PSX_RM(V1));
        b.sw(V1, R(S0) + kReadPtr, S0);
        b.set(A0, R(S1), PSX_RM(S1));
        b.set(A1, R(S2), PSX_RM(S2));
    }
    PSX_CALL(cpu, kBend, 0x8007DB58);

    PSX_BH_BLOCK(cpu, 0x8007DA58, 10);
    {
        Blk b(cpu, 0x8007DA58);
        b.set(V0, 0xFFu);
        b.sb(V0, R(S0) + kRunning, S0);
        read_byte(b, A2);
        b.set(A0, R(S1), PSX_RM(S1));
        b.set(A1, R(S2), PSX_RM(S2));
    }
    PSX_CALL(cpu, kMeta, 0x8007DB68);

    // A data byte under the running status.
    PSX_BH_BLOCK(cpu, 0x8007DA80, 3);
    {
        Blk b(cpu, 0x8007DA80);
        b.lbu(V1, R(S0) + kRunning, S0);
        b.set(A0, R(S1), PSX_RM(S1));
        b.set(A1, R(S2), PSX_RM(S2));
    }
    {
        const u32 st = R(V1);
        if (st == 0xC0u) PSX_GOTO(cpu, 0x8007DAB0);
        if (st == 0x90u) PSX_GOTO(cpu, 0x8007DAC0);
        if (st == 0xB0u) PSX_GOTO(cpu, 0x8007DB00);
        if (st == 0xE0u) PSX_GOTO(cpu, 0x8007DB10);
        if (st == 0xFFu) PSX_GOTO(cpu, 0x8007DB18);
        PSX_GOTO(cpu, 0x8007DB98);
    }

    PSX_BH_BLOCK(cpu, 0x8007DAB0, 2);
    psx_cyc_step(cpu, 0);
    psx_cu_set(cpu, A2, R(T0));
    PSX_CALL(cpu, kProgramChange, 0x8007DB78);

    PSX_BH_BLOCK(cpu, 0x8007DAC0, 8);
    {
        Blk b(cpu, 0x8007DAC0);
        b.set(S3, R(T0), PSX_RM(T0));
        read_byte(b, S4);
    }
    PSX_CALL(cpu, kDelta, 0x8007DAE0);

    PSX_BH_BLOCK(cpu, 0x8007DAE0, 6);
    {
        Blk b(cpu, 0x8007DAE0);
        b.sw(V0, R(S0) + kTimeToNext, S0);
        b.set(A0, R(S1), PSX_RM(S1));
        b.set(A1, R(S2), PSX_RM(S2));
        b.set(A2, R(S3), PSX_RM(S3));
        b.set(A3, R(S4), PSX_RM(S4));
    }
    PSX_CALL(cpu, kNote, 0x8007DB80);

    PSX_BH_BLOCK(cpu, 0x8007DB00, 2);
    psx_cyc_step(cpu, 0);
    psx_cu_set(cpu, A2, R(T0));
    PSX_CALL(cpu, kControl, 0x8007DB88);

    PSX_BH_BLOCK(cpu, 0x8007DB10, 2);
    psx_cyc_step(cpu, 0);
    PSX_CALL(cpu, kBend, 0x8007DB90);

    PSX_BH_BLOCK(cpu, 0x8007DB18, 2);
    psx_cyc_step(cpu, 0);
    psx_cu_set(cpu, A2, R(T0));
    PSX_CALL(cpu, kMeta, 0x8007DBA0);

    // The call returns: each leaves through the epilogue.
    PSX_BH_BLOCK(cpu, 0x8007DB28, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007DB98);
    PSX_BH_BLOCK(cpu, 0x8007DB38, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007DB98);
    PSX_BH_BLOCK(cpu, 0x8007DB48, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007DB98);
    PSX_BH_BLOCK(cpu, 0x8007DB58, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007DB98);
    PSX_BH_BLOCK(cpu, 0x8007DB68, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007DB98);
    PSX_BH_BLOCK(cpu, 0x8007DB78, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007DB98);
    PSX_BH_BLOCK(cpu, 0x8007DB80, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007DB98);
    PSX_BH_BLOCK(cpu, 0x8007DB88, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007DB98);
    PSX_BH_BLOCK(cpu, 0x8007DB90, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007DB98);

    PSX_BH_BLOCK(cpu, 0x8007DB98, 8);
    {
        Blk b(cpu, 0x8007DB98);
        READER_EXIT(b);
    }

    PSX_BH_BLOCK(cpu, 0x8007DBA0, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007DB98);
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Note event: a2 = note, a3 = velocity. s0 = record, s1 = velocity.
// ---------------------------------------------------------------------------

void func_8007DBCC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007DBCC);
    PSX_BH_BLOCK(cpu, 0x8007DBCC, 30);
    {
        Blk b(cpu, 0x8007DBCC);
        b.push(kFrame40, {{S0, 24}, {S1, 28}, {S2, 32}, {RA, 36}});
        b.sext16(T0, A0);
        b.sext16(T1, A1);
        b.record(S0, T0, T1);
        b.set(S1, R(A3) & 0xFFu, PSX_RM(A3));
        b.set(A3, R(A2) & 0xFFu, PSX_RM(A2));
        b.lbu(V0, R(S0) + kChannel, S0);
        b.set(S2, R(S0) + R(V0), PSX_RM(S0) | PSX_RM(V0));
        b.set(V1, R(S0) + (R(V0) << 1), PSX_RM(S0) | PSX_RM(V0));
        b.lh(V1, R(V1) + kVolume, V1);
        b.set(T2, div127(psx_mult(R(S1), R(V1)).lo), PSX_RM(S1) | PSX_RM(V1));
        owner_of(b, A0, T0, T1);
        b.lhu(V0, R(S0) + kVolumeLeft, S0);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007DCD0, 0x8007DC40)

    PSX_BH_BLOCK(cpu, 0x8007DC40, 4);
    {
        Blk b(cpu, 0x8007DC40);
        b.lh(A1, R(S0) + kBankId, S0);
        b.lbu(A2, R(S2) + kProgram, S2);
        b.op(PSX_RM(S1));
    }
    PSX_BRANCH_BEGIN(R(S1) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007DC80, 0x8007DC50)

    PSX_BH_BLOCK(cpu, 0x8007DC50, 2);
    psx_cyc_step(cpu, 0);
    PSX_CALL(cpu, kNoteOff, 0x8007DC58);

    PSX_BH_BLOCK(cpu, 0x8007DC58, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007DCD0);

    PSX_BH_BLOCK(cpu, 0x8007DC80, 8);
    {
        Blk b(cpu, 0x8007DC80);
        b.set(T2, R(T2) & 0xFFFFu, PSX_RM(T2));
        b.sw(T2, R(SP) + 16u, SP);
        b.lbu(V0, R(S2) + kPan, S2);
        b.sw(V0, R(SP) + 20u, SP);
    }
    PSX_CALL(cpu, kNoteOn, 0x8007DCB8);

    PSX_BH_BLOCK(cpu, 0x8007DCB8, 2);
    {
        Blk b(cpu, 0x8007DCB8);
        b.sh(S1, R(S0) + kLastVelocity, S0);
    }
    PSX_RUN_ON(cpu, 0x8007DCD0);

    PSX_BH_BLOCK(cpu, 0x8007DCD0, 5);
    {
        Blk b(cpu, 0x8007DCD0);
        b.pop({{S0, 24}, {S1, 28}, {S2, 32}, {RA, 36}});
        SEQ_RETURN(b, kFrame40);
    }
    PSX_FN_END();
}

// Program change: a2 = program. s0 = record.
void func_8007DCE4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007DCE4);
    PSX_BH_BLOCK(cpu, 0x8007DCE4, 16);
    {
        Blk b(cpu, 0x8007DCE4);
        b.push(kFrame24, {{S0, 16}, {RA, 20}});
        b.sext16(A0, A0);
        b.sext16(A1, A1);
        b.record(S0, A0, A1);
        b.lbu(V0, R(S0) + kChannel, S0);
        b.set(V0, R(S0) + R(V0), PSX_RM(S0) | PSX_RM(V0));
        b.sb(A2, R(V0) + kProgram, V0);
    }
    PSX_CALL(cpu, kDelta, 0x8007DD3C);

    PSX_BH_BLOCK(cpu, 0x8007DD3C, 5);
    {
        Blk b(cpu, 0x8007DD3C);
        b.sw(V0, R(S0) + kTimeToNext, S0);
        b.pop({{S0, 16}, {RA, 20}});
        SEQ_RETURN(b, kFrame24);
    }
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Pitch bend: s0 = record, s1 = seq, s2 = sub.
// ---------------------------------------------------------------------------

void func_8007F1C8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007F1C8);
    PSX_BH_BLOCK(cpu, 0x8007F1C8, 24);
    {
        Blk b(cpu, 0x8007F1C8);
        b.push(kFrame32, {{S0, 16}, {S1, 20}, {S2, 24}, {RA, 28}});
        b.sext16(S1, A0);
        b.sext16(S2, A1);
        b.record(S0, S1, S2);
        read_byte(b, A3);
        owner_of(b, A0, S1, S2);
        b.lh(A1, R(S0) + kBankId, S0);
        b.lbu(V0, R(S0) + kChannel, S0);
        b.set(V0, R(S0) + R(V0), PSX_RM(S0) | PSX_RM(V0));
        b.lbu(A2, R(V0) + kProgram, V0);
    }
    PSX_CALL(cpu, kPitchBend, 0x8007F228);

    PSX_BH_BLOCK(cpu, 0x8007F228, 4);
    {
        Blk b(cpu, 0x8007F228);
        b.set(A0, R(S1), PSX_RM(S1));
        b.set(A1, R(S2), PSX_RM(S2));
    }
    PSX_CALL(cpu, kDelta, 0x8007F238);

    PSX_BH_BLOCK(cpu, 0x8007F238, 7);
    {
        Blk b(cpu, 0x8007F238);
        b.sw(V0, R(S0) + kTimeToNext, S0);
        b.pop({{S0, 16}, {S1, 20}, {S2, 24}, {RA, 28}});
        SEQ_RETURN(b, kFrame32);
    }
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Meta event: a2 = type. s0 = record, s1 = seq, s2 = sub.
// ---------------------------------------------------------------------------

void func_8007F278(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007F278);
    PSX_BH_BLOCK(cpu, 0x8007F278, 16);
    {
        Blk b(cpu, 0x8007F278);
        b.push(kFrame32, {{S0, 16}, {S1, 20}, {S2, 24}, {RA, 28}});
        b.sext16(S1, A0);
        b.sext16(S2, A1);
        b.record(S0, S1, S2);
        b.set(V0, R(A2) & 0xFFu, PSX_RM(A2));
        b.set(V1, kMetaEnd);
        b.op(PSX_RM(V0) | PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007F3A0, 0x8007F2A8)

    PSX_BH_BLOCK(cpu, 0x8007F2A8, 3);
    {
        Blk b(cpu, 0x8007F2A8);
        b.set(V1, kMetaTempo);
        b.op(PSX_RM(V0) | PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007F5B8, 0x8007F2B4)

    // Tempo: three bytes, the truncated tempo, the tick quantities.
    PSX_BH_BLOCK(cpu, 0x8007F2B4, 40);
    {
        Blk b(cpu, 0x8007F2B4);
        u32 t = 0;
        for (int i = 0; i < 3; ++i) {
            read_byte(b, V0);
            t = b.set(T1, (t << 8) | R(V0), PSX_RM(V0));
        }
        b.set(T2, psx_div(kUsPerMinute, t).lo, PSX_RM(T1));
        b.sw(T2, R(S0) + kTempo, S0);
        b.lh(V0, R(S0) + kResolution, S0);
        b.set(T0, psx_mult(R(V0), R(T2)).lo, PSX_RM(V0) | PSX_RM(T2));
        b.lw_abs(T1, kTicksPerSecond);
        b.set(T2, psx_mult(R(T0), 10u).lo, PSX_RM(T0));
        b.set(T3, psx_mult(R(T1), 60u).lo, PSX_RM(T1));
        b.set(AT, psx_sltu(R(T2), R(T3)), PSX_RM(T2) | PSX_RM(T3));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007F33C, 0x8007F320)

    PSX_BH_BLOCK(cpu, 0x8007F320, 7);
    {
        Blk b(cpu, 0x8007F320);
        b.set(V0, psx_mult(R(T1), 600u).lo, PSX_RM(T1));
        b.set(V0, psx_divu(R(V0), R(T0)).lo, PSX_RM(V0) | PSX_RM(T0));
        b.sh(V0, R(S0) + kTickCountdown, S0);
        b.sh(V0, R(S0) + kUnitsPerTick, S0);
    }
    PSX_GOTO(cpu, 0x8007F370);

    PSX_BH_BLOCK(cpu, 0x8007F33C, 12);
    {
        Blk b(cpu, 0x8007F33C);
        const PsxHiLo qr = psx_divu(R(T2), R(T3));
        b.set(V0, qr.lo, PSX_RM(T2) | PSX_RM(T3));
        b.set(V1, qr.hi);
        b.set(T4, psx_mult(R(T1), 30u).lo, PSX_RM(T1));
        b.set(AT, psx_sltu(R(T4), R(V1)), PSX_RM(T4) | PSX_RM(V1));
        b.set(V0, R(V0) + R(AT), PSX_RM(V0) | PSX_RM(AT));
        b.set(T5, 0xFFFFFFFFu);
        b.sh(T5, R(S0) + kTickCountdown, S0);
        b.sh(V0, R(S0) + kUnitsPerTick, S0);
    }
    PSX_RUN_ON(cpu, 0x8007F370);

    PSX_BH_BLOCK(cpu, 0x8007F370, 4);
    {
        Blk b(cpu, 0x8007F370);
        b.set(A0, R(S1), PSX_RM(S1));
        b.set(A1, R(S2), PSX_RM(S2));
    }
    PSX_CALL(cpu, kDelta, 0x8007F388);

    PSX_BH_BLOCK(cpu, 0x8007F388, 2);
    {
        Blk b(cpu, 0x8007F388);
        b.sw(V0, R(S0) + kTimeToNext, S0);
    }
    PSX_GOTO(cpu, 0x8007F5B8);

    // End of track.
    PSX_BH_BLOCK(cpu, 0x8007F3A0, 6);
    {
        Blk b(cpu, 0x8007F3A0);
        b.lhu(V0, R(S0) + kPlaysDone, S0);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.sh(V0, R(S0) + kPlaysDone, S0);
        b.lh(V1, R(S0) + kPlayCount, S0);
        b.op(PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(V1) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007F3C8, 0x8007F3B8)

    PSX_BH_BLOCK(cpu, 0x8007F3B8, 3);
    {
        Blk b(cpu, 0x8007F3B8);
        b.set(AT, psx_slt(psx_sext16(R(V0)), R(V1)), PSX_RM(V0) | PSX_RM(V1));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007F3F0, 0x8007F420)

    // Endless: back to the start, read on in this tick.
    PSX_BH_BLOCK(cpu, 0x8007F3C8, 6);
    {
        Blk b(cpu, 0x8007F3C8);
        b.sw(ZR, R(S0) + kPosition, S0);
        b.sb(ZR, R(S0) + kLoopFlag, S0);
        b.sw(ZR, R(S0) + kTimeToNext, S0);
        b.lw(V0, R(S0) + kStartPtr, S0);
        b.sw(V0, R(S0) + kReadPtr, S0);
    }
    PSX_GOTO(cpu, 0x8007F5B8);

    // Another repetition.
    PSX_BH_BLOCK(cpu, 0x8007F3F0, 7);
    {
        Blk b(cpu, 0x8007F3F0);
        b.sw(ZR, R(S0) + kPosition, S0);
        b.sb(ZR, R(S0) + kLoopFlag, S0);
        b.sw(ZR, R(S0) + kTimeToNext, S0);
        b.lw(V0, R(S0) + kStartPtr, S0);
        b.sw(V0, R(S0) + kReadPtr, S0);
        b.sw(V0, R(S0) + kLoopPtr, S0);
    }
    PSX_GOTO(cpu, 0x8007F5B8);

    // The last repetition has ended.
    PSX_BH_BLOCK(cpu, 0x8007F420, 14);
    {
        Blk b(cpu, 0x8007F420);
        b.lw(V0, R(S0) + kRequest, S0);
        b.set(V0, R(V0) & ~(kReqPlay | kReqStop | kReqResume), PSX_RM(V0));
        b.set(V0, R(V0) | kReqRewind | kReqEnded, PSX_RM(V0));
        b.sw(V0, R(S0) + kRequest, S0);
        b.lw(V0, R(S0) + kStartPtr, S0);
        b.sw(V0, R(S0) + kLoopPtr, S0);
        b.sb(ZR, R(S0) + kPlayState, S0);
        b.lbu(A0, R(S0) + kNextSeq, S0);
        b.set(V1, 0xFFu);
        b.op(PSX_RM(A0) | PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(A0) == R(V1))
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007F480, 0x8007F460)

    PSX_BH_BLOCK(cpu, 0x8007F460, 3);
    {
        Blk b(cpu, 0x8007F460);
        b.lbu(A1, R(S0) + kNextSub, S0);
    }
    PSX_CALL(cpu, kPlayOnce, 0x8007F480);

    PSX_BH_BLOCK(cpu, 0x8007F480, 5);
    {
        Blk b(cpu, 0x8007F480);
        owner_of(b, A0, S1, S2);
    }
    PSX_CALL(cpu, kRelease, 0x8007F490);

    PSX_BH_BLOCK(cpu, 0x8007F490, 3);
    {
        Blk b(cpu, 0x8007F490);
        b.lh(V0, R(S0) + kUnitsPerTick, S0);
        b.sw(V0, R(S0) + kTimeToNext, S0);
    }
    PSX_RUN_ON(cpu, 0x8007F5B8);

    PSX_BH_BLOCK(cpu, 0x8007F5B8, 5);
    {
        Blk b(cpu, 0x8007F5B8);
        b.pop({{S0, 16}, {S1, 20}, {S2, 24}, {RA, 28}});
        SEQ_RETURN(b, kFrame32);
    }
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Delta-time reader: the variable-length number × 10, added to position.
// ---------------------------------------------------------------------------

void func_8007F5CC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007F5CC);
    PSX_BH_BLOCK(cpu, 0x8007F5CC, 16);
    {
        Blk b(cpu, 0x8007F5CC);
        b.sext16(A0, A0);
        b.sext16(A1, A1);
        b.record(T0, A0, A1);
        b.lw(V1, R(T0) + kReadPtr, T0);
        b.lbu(V0, R(V1), V1);
        b.set(V1, R(V1) + 1u, PSX_RM(V1));
        b.sw(V1, R(T0) + kReadPtr, T0);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007F60C, 0x8007F604)

    PSX_BH_BLOCK(cpu, 0x8007F604, 2);
    psx_cyc_step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
        psx_cu_set(cpu, V0, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8007F60C, 3);
    {
        Blk b(cpu, 0x8007F60C);
        b.set(T1, R(V0) & 0x80u, PSX_RM(V0));
        b.op(PSX_RM(T1));
    }
    PSX_BRANCH_BEGIN(R(T1) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007F650, 0x8007F618)

    PSX_BH_BLOCK(cpu, 0x8007F618, 2);
    {
        Blk b(cpu, 0x8007F618);
        b.set(V0, R(V0) & 0x7Fu, PSX_RM(V0));
    }
    PSX_RUN_ON(cpu, 0x8007F620);

    PSX_BH_BLOCK(cpu, 0x8007F620, 10);
    {
        Blk b(cpu, 0x8007F620);
        b.lw(V1, R(T0) + kReadPtr, T0);
        b.lbu(T1, R(V1), V1);
        b.set(V1, R(V1) + 1u, PSX_RM(V1));
        b.sw(V1, R(T0) + kReadPtr, T0);
        b.set(V0, (R(V0) << 7) + (R(T1) & 0x7Fu), PSX_RM(V0) | PSX_RM(T1));
        b.set(T1, R(T1) & 0x80u, PSX_RM(T1));
        b.op(PSX_RM(T1));
    }
    PSX_BRANCH_BEGIN(R(T1) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007F620, 0x8007F650)

    PSX_BH_BLOCK(cpu, 0x8007F650, 8);
    {
        Blk b(cpu, 0x8007F650);
        b.set(V0, psx_mult(R(V0), 10u).lo, PSX_RM(V0));
        b.lw(V1, R(T0) + kPosition, T0);
        b.set(V1, R(V1) + R(V0), PSX_RM(V1) | PSX_RM(V0));
        b.sw(V1, R(T0) + kPosition, T0);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
