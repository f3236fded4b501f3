// The memory-card file system's core: the frame checksum and check, the
// chain validator, the write-list tests, the chain frame and the
// broken-frame remap; the probe, the request end, the result reset and the
// two result waits; the transfer completion driver with its steps and the
// three failure callbacks; the card device's registration, start-up and
// auto-format setter; and the card search mode's set and get calls.
//
// Links read from the card image are bounded: the validator treats a link
// outside 0-14, or one that comes back to an entry already walked, as a
// broken chain and frees it; the chain frame ends at such a link. Unit
// numbers above 0x1F reach no per-port word: the probe refuses them and
// the completion driver and the callbacks only raise their flags for them.
#include "generated/bios/cardfs/card_common.h"
#include "card_core_rows.h"

using namespace card;

namespace {
// Bit of directory index k in a walk's visited mask.
inline u32 bit(u32 k) { return 1u << (k & 31u); }
}  // namespace

// ---------------------------------------------------------------------------
// Frame checksum (a0 = frame): byte 127 = XOR of bytes 0-126; v0 = 127.
void VidaVIVO_func_1FC0039C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0039C);
    B(0xBFC0039C, 2);
    R(V0) = 0;
    R(V1) = 0;
    PSX_RUN_ON(cpu, 0xBFC003A4);
    B(0xBFC003A4, 5);
    LBU(R(A0) + R(V0), T0, A0);
    R(V1) ^= R(T0);
    R(V0) += 1u;
    if (R(V0) < 127u) GO(0xBFC003A4);
    GO(0xBFC003B8);
    B(0xBFC003B8, 3);
    SB(0xBFC003B8, R(A0) + 127u, V1, A0);
    RET();
    PSX_FN_END();
}

// Frame check (a0 = frame): v0 = 1 when byte 127 is the XOR of bytes 0-126.
void VidaVIVO_func_1FC003C4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC003C4);
    B(0xBFC003C4, 2);
    R(V0) = 0;
    R(V1) = 0;
    PSX_RUN_ON(cpu, 0xBFC003CC);
    B(0xBFC003CC, 5);
    LBU(R(A0) + R(V0), T0, A0);
    R(V1) ^= R(T0);
    R(V0) += 1u;
    if (R(V0) < 127u) GO(0xBFC003CC);
    GO(0xBFC003E0);
    B(0xBFC003E0, 4);
    LBU(R(A0) + 127u, T0, A0);
    R(V0) = R(T0) == R(V1) ? 1u : 0u;
    RET();
    PSX_FN_END();
}

// Chain validator (a0 = port, a1 = index): frees a chain whose links reach
// the other class, leave the directory or come back on themselves; v0 = 1
// when it did.
void VidaVIVO_func_1FC003F8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC003F8);
    B(0xBFC003F8, 12);
    R(T0) = cache_of(R(A0));
    R(A2) = R(T0) + ENTRY_BYTES * R(A1);
    R(V0) = 0;
    LW(0xBFC00404, R(A2) + E_STATE, T1, A2);
    if (R(T1) == ST_FIRST) {
        R(T2) = ST_FREE;
    } else if (R(T1) == ST_DEL_FIRST) {
        R(T2) = ST_USED;
    } else {
        GO(0xBFC004F8);
    }
    LW(0xBFC00418, R(A2) + E_SIZE, T3, A2);
    R(A3) = blocks_of(R(T3)) - 1u;  // links to follow
    if (neg(R(A3)) || R(A3) == 0) GO(0xBFC004F8);
    LH(0xBFC00428, R(A2) + E_NEXT, T5, A2);
    if (R(T5) == NONE) GO(0xBFC004F8);
    R(T3) = R(T5);  // k
    R(V1) = R(A3);  // left
    R(T4) = bit(R(A1));
    GO(0xBFC00440);
    B(0xBFC00440, 10);  // the walk
    if (R(T3) >= ENTRIES || (R(T4) & bit(R(T3))) != 0) GO(0xBFC00480);
    R(T4) |= bit(R(T3));
    R(T6) = R(T0) + ENTRY_BYTES * R(T3);
    LW(0xBFC0044C, R(T6) + E_STATE, T1, T6);
    if ((R(T1) & ST_CLASS) == R(T2)) GO(0xBFC00480);
    R(V1) -= 1u;
    if (R(V1) == NONE) GO(0xBFC004F8);
    LH(0xBFC00460, R(T6) + E_NEXT, T3, T6);
    if (R(T3) == NONE) GO(0xBFC004F8);
    GO(0xBFC00440);
    B(0xBFC00480, 8);  // the head freed
    SWI(0xBFC00480, R(A2) + E_STATE, T1, ST_FREE, A2);
    SB(0xBFC00488, R(A2) + E_NAME, ZERO, A2);
    SW(0xBFC0048C, R(A2) + E_SIZE, ZERO, A2);
    SHI(0xBFC00490, R(A2) + E_NEXT, T1, NONE, A2);
    R(T3) = R(T5);
    R(V1) = R(A3);
    R(T4) = bit(R(A1));
    R(V0) = 1u;
    GO(0xBFC004A0);
    B(0xBFC004A0, 12);  // each linked entry freed, its name kept
    if (R(T3) >= ENTRIES || (R(T4) & bit(R(T3))) != 0) GO(0xBFC004F8);
    R(T4) |= bit(R(T3));
    R(T6) = R(T0) + ENTRY_BYTES * R(T3);
    LH(0xBFC004AC, R(T6) + E_NEXT, T7, T6);
    SWI(0xBFC004B0, R(T6) + E_STATE, T1, ST_FREE, T6);
    SW(0xBFC004B8, R(T6) + E_SIZE, ZERO, T6);
    SHI(0xBFC004BC, R(T6) + E_NEXT, T1, NONE, T6);
    R(V1) -= 1u;
    if (R(V1) == 0 || R(T7) == NONE) GO(0xBFC004F8);
    R(T3) = R(T7);
    GO(0xBFC004A0);
    B(0xBFC004F8, 2);
    RET();
    PSX_FN_END();
}

// Write-list tests (a0 = list word): v0 = 0 for 0x52 (0x51), else 1.
void VidaVIVO_func_1FC00514(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC00514);
    B(0xBFC00514, 3);
    R(V0) = R(A0) != ST_MIDDLE ? 1u : 0u;
    RET();
    PSX_FN_END();
}
void VidaVIVO_func_1FC00520(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC00520);
    B(0xBFC00520, 3);
    R(V0) = R(A0) != ST_FIRST ? 1u : 0u;
    RET();
    PSX_FN_END();
}

// Chain frame (a0 = port, a1 = first index, a2 = file frame): the card
// frame, or -1 when the chain ends (or leaves the directory) first.
void VidaVIVO_func_1FC02594(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC02594);
    B(0xBFC02594, 2);
    R(T0) = cache_of(R(A0));
    PSX_RUN_ON(cpu, 0xBFC0259C);
    B(0xBFC0259C, 8);
    if (static_cast<i32>(R(A2)) < static_cast<i32>(FRAMES_PER_BLOCK)) GO(0xBFC025D4);
    R(T1) = R(T0) + ENTRY_BYTES * R(A1);
    LH(0xBFC025A8, R(T1) + E_NEXT, A1, T1);
    R(A2) -= FRAMES_PER_BLOCK;
    if (R(A1) >= ENTRIES) GO(0xBFC025C8);
    GO(0xBFC0259C);
    B(0xBFC025C8, 2);
    R(V0) = NONE;
    RET();
    B(0xBFC025D4, 3);
    R(V0) = FRAMES_PER_BLOCK * (R(A1) + 1u) + R(A2);
    RET();
    PSX_FN_END();
}

// Broken-frame remap (a0 = port, a1 = card frame): 36 + the first slot
// holding it, or -1.
void VidaVIVO_func_1FC025EC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC025EC);
    B(0xBFC025EC, 2);
    R(T0) = list_of(R(A0));
    R(V0) = 0;
    PSX_RUN_ON(cpu, 0xBFC025F4);
    B(0xBFC025F4, 6);
    LW(0xBFC025F4, R(T0) + 4u * R(V0), T1, T0);
    if (R(T1) == R(A1)) GO(0xBFC0261C);
    R(V0) += 1u;
    if (R(V0) < SLOTS) GO(0xBFC025F4);
    GO(0xBFC02610);
    B(0xBFC02610, 2);
    R(V0) = NONE;
    RET();
    B(0xBFC0261C, 2);
    R(V0) += SPARE_FRAME;
    RET();
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Probe (a0 = unit): port state 1 and B0:4Dh; v0 = 1 when accepted, else 0
// with the state back at 0.
void VidaVIVO_func_1FC00CFC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC00CFC);
    B(0xBFC00CFC, 8);
    if (unit_bad(R(A0))) {
        R(V0) = 0;
        RET();
    }
    R(SP) -= 24u;
    SW(0xBFC00D00, R(SP) + 0x10u, S0, SP);
    SW(0xBFC00D04, R(SP) + 0x14u, RA, SP);
    R(S0) = PORT_STATE + 4u * port_of(R(A0));
    SWI(0xBFC00D10, R(S0), T0, PS_PROBE, S0);
    KB0(K_PROBE, 0xBFC00D24);
    B(0xBFC00D24, 8);
    if (R(V0) == 0) SW(0xBFC00D28, R(S0), ZERO, S0);
    R(V0) = R(V0) != 0 ? 1u : 0u;
    LW(0xBFC00D34, R(SP) + 0x10u, S0, SP);
    LW(0xBFC00D38, R(SP) + 0x14u, RA, SP);
    R(SP) += 24u;
    RET();
    PSX_FN_END();
}

// Request end (a0 = port, a1 = specifier): the port's state, sub-state and
// counter 0, then the card event delivered (tail call of B0:07h).
void VidaVIVO_func_1FC00E98(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC00E98);
    B(0xBFC00E98, 8);
    R(T0) = 4u * R(A0);
    SW(0xBFC00E9C, PORT_STATE + R(T0), ZERO, T0);
    SW(0xBFC00EA0, LOAD_SUBSTATE + R(T0), ZERO, T0);
    SW(0xBFC00EA4, LOAD_COUNTER + R(T0), ZERO, T0);
    R(A0) = CARD_CLASS;
    TAIL_B0(K_DELIVER);
    PSX_FN_END();
}

// Result reset: the done and failure flags 0, the card events of specs 4,
// 0x8000, 0x2000 and (tail call) 0x100 withdrawn.
void VidaVIVO_func_1FC07578(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC07578);
    B(0xBFC07578, 12);
    R(SP) -= 24u;
    SW(0xBFC0757C, R(SP) + 0x14u, RA, SP);
    psx_bh_sw(cpu, 0xBFC07580, DONE_FLAG, ZERO, ZERO);
    psx_bh_sw(cpu, 0xBFC07584, ERROR_FLAG, ZERO, ZERO);
    psx_bh_sw(cpu, 0xBFC07588, TIMEOUT_FLAG, ZERO, ZERO);
    psx_bh_sw(cpu, 0xBFC0758C, NEWCARD_FLAG, ZERO, ZERO);
    psx_bh_sw(cpu, 0xBFC07590, FOURTH_FLAG, ZERO, ZERO);
    R(A0) = CARD_CLASS;
    R(A1) = SPEC_DONE;
    KB0(K_WITHDRAW, 0xBFC075A8);
    B(0xBFC075A8, 4);
    R(A0) = CARD_CLASS;
    R(A1) = SPEC_ERROR;
    KB0(K_WITHDRAW, 0xBFC075B8);
    B(0xBFC075B8, 4);
    R(A0) = CARD_CLASS;
    R(A1) = SPEC_NEWCARD;
    KB0(K_WITHDRAW, 0xBFC075C8);
    B(0xBFC075C8, 6);
    LW(0xBFC075C8, R(SP) + 0x14u, RA, SP);
    R(SP) += 24u;
    R(A0) = CARD_CLASS;
    R(A1) = SPEC_TIMEOUT;
    TAIL_B0(K_WITHDRAW);
    PSX_FN_END();
}

// Frame wait: spins until the done flag (v0 = 1) or a failure flag (v0 =
// 0) is raised, then resets the results.
void VidaVIVO_func_1FC07604(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC07604);
    B(0xBFC07604, 12);
    psx_bh_lw(cpu, DONE_FLAG, V0, ZERO);
    if (R(V0) != 0) GO(0xBFC07640);
    psx_bh_lw(cpu, ERROR_FLAG, T0, ZERO);
    psx_bh_lw(cpu, TIMEOUT_FLAG, T1, ZERO);
    psx_bh_lw(cpu, NEWCARD_FLAG, T2, ZERO);
    psx_bh_lw(cpu, FOURTH_FLAG, T3, ZERO);
    if ((R(T0) | R(T1) | R(T2) | R(T3)) != 0) GO(0xBFC07654);
    GO(0xBFC07604);
    B(0xBFC07640, 5);  // done
    R(SP) -= 24u;
    SW(0xBFC07644, R(SP) + 0x10u, S0, SP);
    SW(0xBFC07648, R(SP) + 0x14u, RA, SP);
    R(S0) = 1u;
    CALL(RC_RESET, 0xBFC07664);
    B(0xBFC07654, 5);  // failed
    R(SP) -= 24u;
    SW(0xBFC07658, R(SP) + 0x10u, S0, SP);
    SW(0xBFC0765C, R(SP) + 0x14u, RA, SP);
    R(S0) = 0;
    CALL(RC_RESET, 0xBFC07664);
    B(0xBFC07664, 6);
    R(V0) = R(S0);
    LW(0xBFC07668, R(SP) + 0x10u, S0, SP);
    LW(0xBFC0766C, R(SP) + 0x14u, RA, SP);
    R(SP) += 24u;
    RET();
    PSX_FN_END();
}

// Polling wait: the same loop; v0 = 0 for the done flag, 1-4 for the error,
// time-out, new-card and fourth failure flag.
void VidaVIVO_func_1FC0767C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0767C);
    B(0xBFC0767C, 3);
    psx_bh_lw(cpu, DONE_FLAG, V0, ZERO);
    R(V1) = 0;
    if (R(V0) != 0) GO(0xBFC076BC);
    GO(0xBFC07688);
    B(0xBFC07688, 12);
    R(V1) = 1u;
    psx_bh_lw(cpu, ERROR_FLAG, T0, ZERO);
    if (R(T0) != 0) GO(0xBFC076BC);
    R(V1) = 2u;
    psx_bh_lw(cpu, TIMEOUT_FLAG, T0, ZERO);
    if (R(T0) != 0) GO(0xBFC076BC);
    R(V1) = 3u;
    psx_bh_lw(cpu, NEWCARD_FLAG, T0, ZERO);
    if (R(T0) != 0) GO(0xBFC076BC);
    R(V1) = 4u;
    psx_bh_lw(cpu, FOURTH_FLAG, T0, ZERO);
    if (R(T0) != 0) GO(0xBFC076BC);
    GO(0xBFC0767C);
    B(0xBFC076BC, 5);
    R(SP) -= 24u;
    SW(0xBFC076C0, R(SP) + 0x10u, S0, SP);
    SW(0xBFC076C4, R(SP) + 0x14u, RA, SP);
    R(S0) = R(V1);
    CALL(RC_RESET, 0xBFC076D0);
    B(0xBFC076D0, 6);
    R(V0) = R(S0);
    LW(0xBFC076D4, R(SP) + 0x10u, S0, SP);
    LW(0xBFC076D8, R(SP) + 0x14u, RA, SP);
    R(SP) += 24u;
    RET();
    PSX_FN_END();
}

// The exception-entry template after the polling wait: a call of RAM 0x3554
// returning to 0xBFC07704. No card path reaches it.
void VidaVIVO_func_1FC076F4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC076F4);
    B(0xBFC076F4, 4);
    R(V0) = 0x3554u;
    CALL(0x3554u, 0xBFC07704u);
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Completion driver (A0:A7h): done flag 1, the port of the ended transfer,
// then the step of its state word through the ROM step table.
void VidaVIVO_func_1FC00EE0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC00EE0);
    B(0xBFC00EE0, 14);
    R(SP) -= 0x78u;
    save10(cpu, 0xBFC00EE4, 0x50u);
    R(S5) = 0;
    SWI(0xBFC00F0C, R(S5) + DONE_FLAG, T0, 1u, S5);
    KB0(K_CHANNEL, 0xBFC00F1C);
    B(0xBFC00F1C, 14);
    R(S4) = R(V0);
    if (unit_bad(R(S4))) JUMP(RC_PLAIN_RETURN);
    R(S0) = port_of(R(S4));
    R(S1) = 4u * R(S0);
    R(S6) = REQ_FCB;
    LW(0xBFC00F30, R(S6) + R(S1), S2, S6);
    R(S3) = PORT_STATE;
    LW(0xBFC00F38, R(S3) + R(S1), T0, S3);
    if (R(T0) >= STEP_COUNT) JUMP(RC_FAIL_EXIT);
    LW(0xBFC00F48, ROM_STEP_TABLE + 4u * R(T0), T1, T0);
    PSX_JUMP_REG_BEGIN(R(T1))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Write finish (state 7): the file's completion event, the last frame's
// 128 added to the position, then the finish with specifier 4.
void VidaVIVO_func_1FC00F8C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC00F8C);
    B(0xBFC00F8C, 3);
    LW(0xBFC00F8C, R(S2) + FCB_INDEX, A0, S2);
    R(A1) = SPEC_DONE;
    KB0(K_DELIVER, 0xBFC00F9C);
    B(0xBFC00F9C, 4);
    LW(0xBFC00F9C, R(S2) + FCB_POS, T0, S2);
    R(T0) += FRAME_BYTES;
    SW(0xBFC00FA4, R(S2) + FCB_POS, T0, S2);
    JUMP(RC_FINISH4);
    PSX_FN_END();
}

// Finish with specifier 4 (state 1: a probe ended).
void VidaVIVO_func_1FC00FB0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC00FB0);
    B(0xBFC00FB0, 2);
    R(A1) = SPEC_DONE;
    JUMP(RC_FINISH_EXIT);
    PSX_FN_END();
}

// Read step (state 2): the next frame read, or the request's end with the
// card event and the file's completion event. Holds the transfer tail.
void VidaVIVO_func_1FC00FB8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC00FB8);
    B(0xBFC00FB8, 4);
    LW(0xBFC00FB8, REQ_LEFT + R(S1), T0, S1);
    R(T0) -= 1u;
    SW(0xBFC00FC0, REQ_LEFT + R(S1), T0, S1);
    if (R(T0) != 0) GO(0xBFC00FF8);
    GO(0xBFC00FC8);
    B(0xBFC00FC8, 3);  // the last frame is in
    R(A0) = R(S0);
    R(A1) = SPEC_DONE;
    CALL(RC_REQ_END, 0xBFC00FD4);
    B(0xBFC00FD4, 16);
    LW(0xBFC00FD4, R(S6) + R(S1), S2, S6);
    LW(0xBFC00FD8, R(S2) + FCB_INDEX, A0, S2);
    R(A1) = SPEC_DONE;
    load10(cpu, 0x50u);
    R(SP) += 0x78u;
    TAIL_B0(K_DELIVER);
    B(0xBFC00FF8, 14);  // the next frame
    R(S3) = REQ_BUFFER;
    LW(0xBFC00FFC, R(S3) + R(S1), T0, S3);
    R(T0) += FRAME_BYTES;
    SW(0xBFC01004, R(S3) + R(S1), T0, S3);
    LW(0xBFC01008, R(S2) + FCB_POS, T0, S2);
    R(T0) += FRAME_BYTES;
    SW(0xBFC01010, R(S2) + FCB_POS, T0, S2);
    LW(0xBFC01014, REQ_FILE_FRAME + R(S1), A2, S1);
    R(A2) += 1u;
    SW(0xBFC0101C, REQ_FILE_FRAME + R(S1), A2, S1);
    LW(0xBFC01020, R(S2) + FCB_FIRST, A1, S2);
    R(A0) = R(S0);
    CALL(RC_CHAIN, 0xBFC01030);
    B(0xBFC01030, 4);
    if (R(V0) == NONE) JUMP(RC_FAIL_EXIT);  // the chain ended: never past the file
    R(S2) = R(V0);
    R(A0) = R(S0);
    R(A1) = R(V0);
    CALL(RC_REMAP, 0xBFC01044);
    B(0xBFC01044, 4);
    if (R(V0) != NONE) R(S2) = R(V0);
    LW(0xBFC01050, R(S3) + R(S1), A2, S3);
    R(T1) = K_READ;
    GO(0xBFC010A4);
    B(0xBFC010A4, 1);  // transfer tail: frame from s2
    R(A1) = R(S2);
    PSX_RUN_ON(cpu, 0xBFC010A8);
    B(0xBFC010A8, 3);  // a1 = frame, a2 = buffer, t1 = call
    R(A0) = R(S4);
    R(T2) = KCALL_B0;
    CALL(KCALL_B0, 0xBFC010B4);
    B(0xBFC010B4, 3);
    if (R(V0) != 0) JUMP(RC_PLAIN_RETURN);
    R(V1) = 1u;
    JUMP(RC_FAIL_FLAG);
    PSX_FN_END();
}

// State 3 set again, then the write step.
void VidaVIVO_func_1FC010C4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC010C4);
    B(0xBFC010C4, 3);
    SWI(0xBFC010C4, R(S3) + R(S1), T0, PS_WRITE, S3);
    JUMP(RC_WRITE_STEP);
    PSX_FN_END();
}

// Write step (state 3): the next frame, or the closing probe (state 7).
void VidaVIVO_func_1FC010D0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC010D0);
    B(0xBFC010D0, 4);
    LW(0xBFC010D0, REQ_LEFT + R(S1), T0, S1);
    R(T0) -= 1u;
    SW(0xBFC010D8, REQ_LEFT + R(S1), T0, S1);
    if (R(T0) != 0) JUMP(RC_NEXT_WRITE);
    GO(0xBFC010E0);
    B(0xBFC010E0, 3);
    SW(0xBFC010E0, R(S5) + DONE_FLAG, ZERO, S5);
    R(A0) = R(S4);
    CALL(RC_PROBE, 0xBFC010EC);
    B(0xBFC010EC, 3);
    if (R(V0) == 0) GO(0xBFC010FC);
    SWI(0xBFC010F0, R(S3) + R(S1), T0, PS_WRITE_PROBE, S3);
    JUMP(RC_PLAIN_RETURN);
    B(0xBFC010FC, 5);  // the probe refused
    SWI(0xBFC010FC, ERROR_FLAG, T0, 1u, ZERO);
    R(A0) = R(S0);
    R(A1) = SPEC_ERROR;
    CALL(RC_REQ_END, 0xBFC01110);
    B(0xBFC01110, 1);
    JUMP(RC_PLAIN_RETURN);
    PSX_FN_END();
}

// Plain return of the driver.
void VidaVIVO_func_1FC01124(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC01124);
    B(0xBFC01124, 12);
    load10(cpu, 0x50u);
    R(SP) += 0x78u;
    RET();
    PSX_FN_END();
}

// Write of the next frame of an asynchronous write.
void VidaVIVO_func_1FC01154(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC01154);
    B(0xBFC01154, 14);
    R(S3) = REQ_BUFFER;
    LW(0xBFC01158, R(S3) + R(S1), T0, S3);
    R(T0) += FRAME_BYTES;
    SW(0xBFC01160, R(S3) + R(S1), T0, S3);
    LW(0xBFC01164, R(S2) + FCB_POS, T0, S2);
    R(T0) += FRAME_BYTES;
    SW(0xBFC0116C, R(S2) + FCB_POS, T0, S2);
    LW(0xBFC01170, REQ_FILE_FRAME + R(S1), A2, S1);
    R(A2) += 1u;
    SW(0xBFC01178, REQ_FILE_FRAME + R(S1), A2, S1);
    LW(0xBFC0117C, R(S2) + FCB_FIRST, A1, S2);
    R(A0) = R(S0);
    CALL(RC_CHAIN, 0xBFC0118C);
    B(0xBFC0118C, 4);
    if (R(V0) == NONE) JUMP(RC_FAIL_EXIT);  // the chain ended: never past the file
    R(S2) = R(V0);
    R(A0) = R(S0);
    R(A1) = R(V0);
    CALL(RC_REMAP, 0xBFC011A0);
    B(0xBFC011A0, 6);
    if (R(V0) != NONE) R(S2) = R(V0);
    SW(0xBFC011A8, REQ_CARD_FRAME + R(S1), S2, S1);
    R(A1) = R(S2);
    LW(0xBFC011B0, R(S3) + R(S1), A2, S3);
    R(T1) = K_WRITE;
    JUMP(RC_TRANSFER);
    PSX_FN_END();
}

// Interrupt-driven directory load, the step of state 4: one completed
// frame read per call, by sub-state (1 header, 2 directory frames, 3
// broken-frame list frames); it also holds the driver's finish and failure
// exits. The marking walk stops at a link outside 0-14 or one already
// walked.
namespace {
constexpr u32 REF_TABLE = 0x10u;
}  // namespace
void VidaVIVO_func_1FC011E0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC011E0);
    B(0xBFC011E0, 12);
    R(S2) = buffer_of(R(S0));
    R(FP) = cache_of(R(S0));
    R(S3) = list_of(R(S0));
    R(S6) = LOAD_SUBSTATE;
    LW(0xBFC011F0, R(S6) + R(S1), T0, S6);
    if (R(T0) == 2u) GO(0xBFC01380);
    if (R(T0) == 3u) GO(0xBFC01500);
    if (R(T0) == 1u) GO(0xBFC01200);
    JUMP(RC_PLAIN_RETURN);
    B(0xBFC01200, 10);  // frame 0
    LBU(R(S2), T0, S2);
    LBU(R(S2) + 1u, T1, S2);
    if (R(T0) == CH_M && R(T1) == CH_C) GO(0xBFC01218);
    SW(0xBFC0120C, R(S5) + DONE_FLAG, ZERO, S5);
    SWI(0xBFC01210, NEWCARD_FLAG, T0, 1u, ZERO);
    R(A1) = SPEC_NEWCARD;
    GO(0xBFC0127C);
    B(0xBFC01218, 1);
    R(S7) = 0;
    PSX_RUN_ON(cpu, 0xBFC01220);
    B(0xBFC01220, 3);  // every entry free
    R(A0) = R(FP) + ENTRY_BYTES * R(S7);
    R(A1) = ENTRY_BYTES;
    CALL(ROM_CLEAR, 0xBFC01230);
    B(0xBFC01230, 10);
    R(T7) = R(FP) + ENTRY_BYTES * R(S7);
    SW(0xBFC01234, R(T7) + E_SIZE, ZERO, T7);
    SHI(0xBFC01238, R(T7) + E_NEXT, T0, NONE, T7);
    SWI(0xBFC0123C, R(T7) + E_STATE, T0, ST_FREE, T7);
    R(S7) += 1u;
    if (R(S7) < ENTRIES) GO(0xBFC01220);
    R(A0) = R(S4);
    R(A1) = 1u;
    R(A2) = R(S2);
    KB0(K_READ, 0xBFC01260);
    B(0xBFC01260, 4);
    if (R(V0) == 0) GO(0xBFC01300);
    SW(0xBFC01264, LOAD_COUNTER + R(S1), ZERO, S1);
    SWI(0xBFC01268, R(S6) + R(S1), T0, 2u, S6);
    JUMP(RC_PLAIN_RETURN);
    B(0xBFC0127C, 13);  // finish exit: specifier in a1
    R(A0) = R(S0);
    load10(cpu, 0x50u);
    R(SP) += 0x78u;
    JUMP(RC_REQ_END);
    B(0xBFC01300, 2);  // failure exit
    R(V1) = 1u;
    PSX_RUN_ON(cpu, 0xBFC01308);
    B(0xBFC01308, 4);  // v1 = the error flag's value
    SW(0xBFC01308, R(S5) + DONE_FLAG, ZERO, S5);
    psx_bh_sw(cpu, 0xBFC0130C, ERROR_FLAG, V1, ZERO);
    R(A1) = SPEC_ERROR;
    GO(0xBFC0127C);
    B(0xBFC01380, 2);  // a directory frame
    R(A0) = R(S2);
    CALL(RC_CHECK, 0xBFC01388);
    B(0xBFC01388, 6);
    if (R(V0) == 0) GO(0xBFC013A0);
    LW(0xBFC0138C, LOAD_COUNTER + R(S1), T0, S1);
    R(A0) = R(FP) + ENTRY_BYTES * R(T0);
    R(A1) = R(S2);
    R(A2) = ENTRY_BYTES;
    CALL(ROM_MEMCPY, 0xBFC013A0);
    B(0xBFC013A0, 10);
    LW(0xBFC013A0, LOAD_COUNTER + R(S1), T0, S1);
    R(T0) += 1u;
    SW(0xBFC013A8, LOAD_COUNTER + R(S1), T0, S1);
    if (R(T0) >= ENTRIES) GO(0xBFC013B8);
    R(A1) = R(T0) + 1u;
    R(A2) = R(S2);
    R(T1) = K_READ;
    JUMP(RC_TRANSFER);
    B(0xBFC013B8, 1);
    R(S7) = 0;
    PSX_RUN_ON(cpu, 0xBFC013C0);
    B(0xBFC013C0, 3);  // the chains checked
    R(A0) = R(S0);
    R(A1) = R(S7);
    CALL(RC_VALIDATE, 0xBFC013CC);
    B(0xBFC013CC, 20);
    R(S7) += 1u;
    if (R(S7) < ENTRIES) GO(0xBFC013C0);
    for (u32 i = 0; i < ENTRIES; ++i) psx_bh_sw(cpu, 0xBFC013D4 + 4u * i, R(SP) + REF_TABLE + 4u * i, ZERO, SP);
    R(S7) = 0;
    GO(0xBFC01410);
    B(0xBFC01410, 12);  // files in use marked
    R(T7) = R(FP) + ENTRY_BYTES * R(S7);
    LW(0xBFC01414, R(T7) + E_STATE, T0, T7);
    if (R(T0) != ST_FIRST) GO(0xBFC01460);
    R(T1) = R(SP) + REF_TABLE + 4u * R(S7);
    SWI(0xBFC01420, R(T1), T2, 1u, T1);
    LW(0xBFC01428, R(T7) + E_SIZE, T2, T7);
    R(T3) = blocks_of(R(T2)) - 1u;
    LH(0xBFC01430, R(T7) + E_NEXT, T4, T7);
    R(V1) = 1u << R(S7);
    GO(0xBFC01438);
    B(0xBFC01438, 10);
    if (neg(R(T3)) || R(T3) == 0 || R(T4) == NONE) GO(0xBFC01460);
    if (R(T4) >= ENTRIES || (R(V1) & (1u << R(T4))) != 0) GO(0xBFC01460);
    R(V1) |= 1u << R(T4);
    R(T1) = R(SP) + REF_TABLE + 4u * R(T4);
    LW(0xBFC0143C, R(T1), T2, T1);
    R(T2) += 1u;
    SW(0xBFC01444, R(T1), T2, T1);
    R(T5) = R(FP) + ENTRY_BYTES * R(T4);
    LH(0xBFC0144C, R(T5) + E_NEXT, T4, T5);
    R(T3) -= 1u;
    GO(0xBFC01438);
    B(0xBFC01460, 3);
    R(S7) += 1u;
    if (R(S7) < ENTRIES) GO(0xBFC01410);
    R(S7) = 0;
    GO(0xBFC0146C);
    B(0xBFC0146C, 10);  // unreferenced entries made free
    LW(0xBFC0146C, R(SP) + REF_TABLE + 4u * R(S7), T0, SP);
    if (R(T0) == 0) {
        R(T7) = R(FP) + ENTRY_BYTES * R(S7);
        SW(0xBFC01474, R(T7) + E_SIZE, ZERO, T7);
        SWI(0xBFC01478, R(T7) + E_STATE, T1, ST_FREE, T7);
        SHI(0xBFC0147C, R(T7) + E_NEXT, T1, NONE, T7);
    }
    R(S7) += 1u;
    if (R(S7) < ENTRIES) GO(0xBFC0146C);
    GO(0xBFC01484);
    B(0xBFC01484, 24);  // the list emptied, frame 16 read
    R(T0) = NONE;
    for (u32 i = 0; i < SLOTS; ++i) psx_bh_sw(cpu, 0xBFC01488 + 4u * i, R(S3) + 4u * i, T0, S3);
    R(A0) = R(S4);
    R(A1) = LIST_FRAME;
    R(A2) = R(S2);
    KB0(K_READ, 0xBFC014E4);
    B(0xBFC014E4, 3);
    if (R(V0) != 0) GO(0xBFC014F0);
    R(A0) = R(S0);
    R(A1) = SPEC_ERROR;
    CALL(RC_REQ_END, 0xBFC014F0);
    B(0xBFC014F0, 4);
    SW(0xBFC014F0, LOAD_COUNTER + R(S1), ZERO, S1);
    SWI(0xBFC014F4, R(S6) + R(S1), T0, 3u, S6);
    JUMP(RC_PLAIN_RETURN);
    B(0xBFC01500, 2);  // a broken-frame list frame
    R(A0) = R(S2);
    CALL(RC_CHECK, 0xBFC01508);
    B(0xBFC01508, 6);
    if (R(V0) == 0) GO(0xBFC01520);
    LW(0xBFC0150C, LOAD_COUNTER + R(S1), T0, S1);
    R(A0) = R(S3) + 4u * R(T0);
    R(A1) = R(S2);
    R(A2) = 4u;
    CALL(ROM_MEMCPY, 0xBFC01520);
    B(0xBFC01520, 7);
    LW(0xBFC01520, LOAD_COUNTER + R(S1), T0, S1);
    R(T0) += 1u;
    SW(0xBFC01528, LOAD_COUNTER + R(S1), T0, S1);
    if (R(T0) >= SLOTS) JUMP(RC_FINISH4);
    R(A1) = R(T0) + LIST_FRAME;
    R(A2) = R(S2);
    R(T1) = K_READ;
    JUMP(RC_TRANSFER);
    PSX_FN_END();
}

// Interrupt-driven directory load start (a0 = unit): port state 4, frame 0
// read; v0 = 1 and sub-state 1 when the kernel took it, else 0 (idle).
void VidaVIVO_func_1FC016C0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC016C0);
    B(0xBFC016C0, 12);
    if (unit_bad(R(A0))) {
        R(V0) = 0;
        RET();
    }
    R(SP) -= 0x20u;
    SW(0xBFC016C4, R(SP) + 0x10u, S0, SP);
    SW(0xBFC016C8, R(SP) + 0x14u, S1, SP);
    SW(0xBFC016CC, R(SP) + 0x18u, S2, SP);
    SW(0xBFC016D0, R(SP) + 0x1Cu, RA, SP);
    R(S0) = R(A0);
    R(S1) = port_of(R(S0));
    R(S2) = PORT_STATE + 4u * R(S1);
    SWI(0xBFC016E0, R(S2), T0, PS_LOAD, S2);
    R(A1) = 0;
    R(A2) = buffer_of(R(S1));
    KB0(K_READ, 0xBFC016F8);
    B(0xBFC016F8, 6);
    if (R(V0) == 0) {
        SW(0xBFC016FC, R(S2), ZERO, S2);
        GO(0xBFC01720);
    }
    SWI(0xBFC01700, R(S2), T0, PS_LOAD, S2);
    SWI(0xBFC01708, LOAD_SUBSTATE + 4u * R(S1), T0, 1u, S1);
    R(V0) = 1u;
    GO(0xBFC01720);
    B(0xBFC01720, 6);
    LW(0xBFC01720, R(SP) + 0x10u, S0, SP);
    LW(0xBFC01724, R(SP) + 0x14u, S1, SP);
    LW(0xBFC01728, R(SP) + 0x18u, S2, SP);
    LW(0xBFC0172C, R(SP) + 0x1Cu, RA, SP);
    R(SP) += 0x20u;
    RET();
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Failure callbacks (A0:A8h-AAh): the flag raised; a pending request on the
// port ended with the failure's specifier.
namespace {
constexpr u32 k_callback_frame = 24u;
}  // namespace

// E is the entry, RET_ROW the return row of its B0:58h call.
#define CARD_CALLBACK(FN, E, RET_ROW, FLAG, SPECIFIER)                         \
    void FN(CPUState* cpu) {                                             \
        PSX_BIOS_FN_BEGIN(cpu, FN);                                      \
        B(E, 6);                                                         \
        SWI(E, FLAG, T0, 1u, ZERO);                                      \
        R(SP) -= k_callback_frame;                                       \
        SW(E + 12u, R(SP) + 0x14u, RA, SP);                              \
        KB0(K_CHANNEL, RET_ROW);                                         \
        B(RET_ROW, 10);                                                  \
        LW(RET_ROW, R(SP) + 0x14u, RA, SP);                              \
        R(SP) += k_callback_frame;                                       \
        if (unit_bad(R(V0))) RET();                                      \
        R(A0) = port_of(R(V0));                                          \
        LW(RET_ROW + 20u, PORT_STATE + 4u * R(A0), T0, A0);              \
        if (R(T0) == 0) RET();                                           \
        R(A1) = SPECIFIER;                                                    \
        JUMP(RC_REQ_END);                                                \
        PSX_FN_END();                                                    \
    }
CARD_CALLBACK(VidaVIVO_func_1FC01570, 0xBFC01570, 0xBFC01588, ERROR_FLAG, SPEC_ERROR)
CARD_CALLBACK(VidaVIVO_func_1FC015E0, 0xBFC015E0, 0xBFC015F8, TIMEOUT_FLAG, SPEC_TIMEOUT)
CARD_CALLBACK(VidaVIVO_func_1FC01650, 0xBFC01650, 0xBFC01668, NEWCARD_FLAG, SPEC_NEWCARD)
#undef CARD_CALLBACK

// ---------------------------------------------------------------------------
// Card start-up (the device's init slot): ports idle, auto-format off,
// results reset, both caches freed, both cards' directories loaded; v0 = 0.
void VidaVIVO_func_1FC00C48(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC00C48);
    B(0xBFC00C48, 8);
    R(SP) -= 32u;
    SW(0xBFC00C4C, R(SP) + 0x10u, S0, SP);
    SW(0xBFC00C50, R(SP) + 0x14u, S1, SP);
    SW(0xBFC00C54, R(SP) + 0x18u, RA, SP);
    psx_bh_sw(cpu, 0xBFC00C58, PORT_STATE, ZERO, ZERO);
    psx_bh_sw(cpu, 0xBFC00C5C, PORT_STATE + 4u, ZERO, ZERO);
    psx_bh_sw(cpu, 0xBFC00C60, AUTO_FORMAT, ZERO, ZERO);
    CALL(RC_RESET, 0xBFC00C6C);
    B(0xBFC00C6C, 2);
    R(S0) = 0;
    R(S1) = DIR_CACHE;
    PSX_RUN_ON(cpu, 0xBFC00C74);
    B(0xBFC00C74, 3);
    R(A0) = R(S1);
    R(A1) = ENTRY_BYTES;
    CALL(ROM_CLEAR, 0xBFC00C80);
    B(0xBFC00C80, 3);
    R(A0) = R(S1) + CACHE_BYTES;
    R(A1) = ENTRY_BYTES;
    CALL(ROM_CLEAR, 0xBFC00C8C);
    B(0xBFC00C8C, 12);
    SWI(0xBFC00C8C, R(S1) + E_STATE, T0, ST_FREE, S1);
    SWI(0xBFC00C94, R(S1) + CACHE_BYTES + E_STATE, T0, ST_FREE, S1);
    SHI(0xBFC00C98, R(S1) + E_NEXT, T0, NONE, S1);
    SH(0xBFC00C9C, R(S1) + CACHE_BYTES + E_NEXT, T0, S1);
    SW(0xBFC00CA0, R(S1) + E_SIZE, ZERO, S1);
    SW(0xBFC00CA4, R(S1) + CACHE_BYTES + E_SIZE, ZERO, S1);
    R(S0) += 1u;
    R(S1) += ENTRY_BYTES;
    if (R(S0) < ENTRIES) GO(0xBFC00C74);
    GO(0xBFC00CBC);
    B(0xBFC00CBC, 2);
    R(A0) = 0;
    CALL(RC_LOAD, 0xBFC00CC4);
    B(0xBFC00CC4, 2);
    R(A0) = 0x10u;
    CALL(RC_LOAD, 0xBFC00CCC);
    B(0xBFC00CCC, 6);
    R(V0) = 0;
    LW(0xBFC00CD0, R(SP) + 0x10u, S0, SP);
    LW(0xBFC00CD4, R(SP) + 0x14u, S1, SP);
    LW(0xBFC00CD8, R(SP) + 0x18u, RA, SP);
    R(SP) += 32u;
    RET();
    PSX_FN_END();
}

// Auto-format setter (a0 = new value): v0 = the previous value.
void VidaVIVO_func_1FC017C0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC017C0);
    B(0xBFC017C0, 4);
    psx_bh_lw(cpu, AUTO_FORMAT, V0, ZERO);
    psx_bh_sw(cpu, 0xBFC017C4, AUTO_FORMAT, A0, ZERO);
    RET();
    PSX_FN_END();
}

// Card device registration (A0:97h): tail call of B0:47h with the card
// device record.
void VidaVIVO_func_1FC02DD8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC02DD8);
    B(0xBFC02DD8, 4);
    R(A0) = ROM_CARD_DEVICE;
    TAIL_B0(K_ADD_DEVICE);
    PSX_FN_END();
}

// C0:1Ah (a0 = mode): sets the card search mode; C0:1Dh returns it.
void VidaVIVO_func_1FC02DB8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC02DB8);
    B(0xBFC02DB8, 3);
    psx_bh_sw(cpu, 0xBFC02DB8, SEARCH_MODE, A0, ZERO);
    RET();
    PSX_FN_END();
}
void VidaVIVO_func_1FC02DC8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC02DC8);
    B(0xBFC02DC8, 3);
    psx_bh_lw(cpu, SEARCH_MODE, V0, ZERO);
    RET();
    PSX_FN_END();
}
