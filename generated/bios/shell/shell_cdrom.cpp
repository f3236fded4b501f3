// The intro shell's own polled CD-ROM driver: Init twice, GetTN, GetID,
// Setmode 0, Setloc 00:02:16, ReadN and a one-sector DMA of the volume
// descriptor; then Setloc to the root directory, its first sector the same
// way, and a scan of it for the two boot names of the shell image. No
// interrupts: each poll reads the controller's flags and the DMA state and
// makes one step. Errors and failed checks schedule a retry counted in
// polls. Also the shell's byte fill.
//
// The poll is one guest routine: its 56-byte frame (s0-s5 at sp+0x18..0x2C,
// ra at sp+0x30) stays open while the response handlers, reached through
// the jump tables of the shell image, run as bodies of their own and leave
// through the common exit 0x80030E78. The handlers prepare a new state in
// v0 or a command byte in v1 for the shared tails.
#include "generated/bios/shell/shell_common.h"
#include "shell_cdrom_rows.h"

using namespace boot;

namespace {
constexpr u32 STATE = 0x80043D8Cu, BUFFER = 0x80043D90u, BUFFER_END = 0x80044590u;
constexpr u32 ERRORS = 0x80044590u, RETRY = 0x80044594u;
constexpr u32 BOOT_NAME_1 = 0x800434E8u, BOOT_NAME_2 = 0x800434F4u;
constexpr u32 TYPE_TABLE = 0x800435B4u, COMPLETE_TABLE = 0x800435C8u, ACK_TABLE = 0x800435FCu;
constexpr u32 CD_INDEX = 0x1F801800u, CD_CMD = 0x1F801801u, CD_PARAM = 0x1F801802u, CD_REQ = 0x1F801803u;
constexpr u32 CD_RESPONSE = 0xBF801801u, CD_FLAGS = 0xBF801803u;
constexpr u32 COM_CDROM = 0x1F801018u, COM_DELAY = 0x1F801020u;
constexpr u32 MADR3 = 0x1F8010B0u, BCR3 = 0x1F8010B4u, CHCR3 = 0x1F8010B8u, DPCR = 0x1F8010F0u, DICR = 0x1F8010F4u;
constexpr u32 CHCR_BUSY = 0x01000000u;
constexpr u32 CMD_SETLOC = 0x02, CMD_READN = 0x06, CMD_PAUSE = 0x09, CMD_INIT = 0x0A, CMD_SETMODE = 0x0E,
              CMD_GETTN = 0x13, CMD_GETID = 0x1A;
constexpr u32 POLL_FRAME = 56u;
// Poll routine entries (RAM).
constexpr u32 POLL_EXIT = 0x80030E78u, STATE12_CHECK = 0x80030E9Cu, RETRY_LATER = 0x80030ED4u,
              SEND_GETID = 0x80030EE0u, RESTART = 0x80030EECu, DISPATCH = 0x80030F10u, STORE_STATE_EXIT = 0x80030FC8u,
              SEND_CMD_EXIT = 0x80031030u, SEND_GETTN = 0x80031048u, STATE1_RETRY = 0x800310FCu,
              STORE_RETRY_EXIT = 0x80031104u, SCAN_COMPARE = 0x800311F0u,
              SCAN_HEAD = 0x80031270u, SCAN_END = 0x80031288u, STORE_STATE_READN = 0x80031358u,
              STORE_STATE_CONTINUE = 0x80030E24u, DRIVER_START = 0x80030D18u, SECTOR_DMA = 0x80030C84u;
constexpr u32 KCALL_STRNCMP = 0x18u;

inline void sb(CPUState* cpu, u32 pc, u32 addr, u32 value) {
    R(T9) = value;
    psx_bh_sb(cpu, pc, addr, T9, T8);
}
inline void sw(CPUState* cpu, u32 pc, u32 addr, u32 value) {
    R(T9) = value;
    psx_bh_sw(cpu, pc, addr, T9, T8);
}
inline void index(CPUState* cpu, u32 pc, u32 i) { sb(cpu, pc, CD_INDEX, i); }
inline u32 response(CPUState* cpu, u32 addr = CD_RESPONSE) { return psx_bh_lbu(cpu, addr, T9, T8); }
inline u32 state(CPUState* cpu) { return psx_bh_lw(cpu, STATE, V0, ZERO); }
// One BCD byte of a value below 100 (the divisor is a constant: the guard's
// break cannot be reached).
inline u32 bcd(CPUState* cpu, u32 v) {
    const PsxHiLo q = shell::divu(cpu, v, 10u);
    return (q.lo << 4) + q.hi;
}
}  // namespace

// Byte fill (a0 = destination, a1 = byte, a2 = count) -> a0.
void VidaVIVO_func_1FC0B160(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B160);
    SHELL_BLOCK(cpu, 0xBFC0B160, 3);
    R(V0) = R(A0);
    R(A2) = R(A0) + R(A2);
    R(V1) = R(A0);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC0B16C);
    SHELL_BLOCK(cpu, 0xBFC0B16C, 5);
    PSX_CYC_ESTIMATE(2);
    if (R(V1) == R(A2)) BOOT_RETURN(cpu);
    psx_bh_sb(cpu, 0x80030C74, R(V1), A1, V1);
    R(V1) = R(V1) + 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC0B16C);
    PSX_FN_END();
}

// Sector DMA start: bus timing, data request, channel 3 enabled and started
// for 2,048 bytes into the buffer, then Pause.
void VidaVIVO_func_1FC0B184(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B184);
    SHELL_BLOCK(cpu, 0xBFC0B184, 37);
    sw(cpu, 0x80030C8C, COM_CDROM, 0x00020943u);
    sw(cpu, 0x80030C98, COM_DELAY, 0x0000132Cu);
    index(cpu, 0x80030CA0, 0);
    psx_bh_lbu(cpu, CD_INDEX, V0, T8);
    sb(cpu, 0x80030CA8, CD_REQ, 0x00);
    psx_bh_lbu(cpu, CD_REQ, V0, T8);
    index(cpu, 0x80030CB0, 0);
    sb(cpu, 0x80030CB8, CD_REQ, 0x80);
    sw(cpu, 0x80030CD0, DICR, (psx_bh_lw(cpu, DICR, V0, T8) & 0x00FFFFFFu) | 0x00880000u);
    sw(cpu, 0x80030CE0, DPCR, psx_bh_lw(cpu, DPCR, V0, T8) | 0x8000u);
    sw(cpu, 0x80030CEC, MADR3, BUFFER);
    sw(cpu, 0x80030CF8, BCR3, 0x00010200u);
    sw(cpu, 0x80030D04, CHCR3, 0x11000000u);
    index(cpu, 0x80030D08, 0);
    sb(cpu, 0x80030D10, CD_CMD, CMD_PAUSE);
    PSX_CYC_ESTIMATE(37);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Driver start: acknowledge and enable the controller's interrupts, Init,
// state 1.
void VidaVIVO_func_1FC0B218(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B218);
    SHELL_BLOCK(cpu, 0xBFC0B218, 14);
    index(cpu, 0x80030D1C, 1);
    sb(cpu, 0x80030D24, CD_REQ, 0x1F);
    index(cpu, 0x80030D28, 1);
    sb(cpu, 0x80030D30, CD_PARAM, 0x1F);
    index(cpu, 0x80030D34, 0);
    sb(cpu, 0x80030D3C, CD_CMD, CMD_INIT);
    sw(cpu, 0x80030D48, STATE, 1);
    PSX_CYC_ESTIMATE(14);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Finished-or-failing query: state 0 or at least ten errors.
void VidaVIVO_func_1FC0B250(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B250);
    SHELL_BLOCK(cpu, 0xBFC0B250, 10);
    {
        const u32 s = state(cpu);
        const u32 e = psx_bh_lw(cpu, ERRORS, V1, ZERO);
        R(V0) = (s == 0 || e >= 10u) ? 1u : 0u;
    }
    PSX_CYC_ESTIMATE(10);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Boot-name query: state 14 or 15.
void VidaVIVO_func_1FC0B280(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B280);
    SHELL_BLOCK(cpu, 0xBFC0B280, 6);
    R(V0) = (state(cpu) - 14u) < 2u ? 1u : 0u;
    PSX_CYC_ESTIMATE(6);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// State-15 query.
void VidaVIVO_func_1FC0B298(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B298);
    SHELL_BLOCK(cpu, 0xBFC0B298, 6);
    R(V0) = state(cpu) == 15u ? 1u : 0u;
    PSX_CYC_ESTIMATE(6);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Poll (a0 = retry delay length; 0 = a pending retry does not advance).
void VidaVIVO_func_1FC0B2B0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B2B0);
    SHELL_BLOCK(cpu, 0xBFC0B2B0, 12);
    R(SP) = R(SP) - POLL_FRAME;
    for (u32 i = 0; i < 6; ++i) psx_bh_sw(cpu, 0x80030DB4 + 4u * i, R(SP) + 0x18u + 4u * i, S0 + i, SP);
    psx_bh_sw(cpu, 0x80030DCC, R(SP) + 0x30u, RA, SP);
    R(S0) = R(A0);
    state(cpu);
    PSX_CYC_ESTIMATE(12);
    if (R(V0) == 12u) PSX_LEAVE(cpu, STATE12_CHECK);
    if (R(V0) != 8u) PSX_GOTO(cpu, 0xBFC0B330);
    // State 8: the volume descriptor's DMA.
    SHELL_BLOCK(cpu, 0xBFC0B2F0, 10);
    PSX_CYC_ESTIMATE(4);
    if ((psx_bh_lw(cpu, CHCR3, V1, T8) & CHCR_BUSY) != 0) PSX_GOTO(cpu, 0xBFC0B330);
    sw(cpu, 0x80030E10, DICR, (psx_bh_lw(cpu, DICR, V1, T8) & 0x00FFFFFFu) | 0x88000000u);
    R(V0) = 9;
    PSX_CYC_ESTIMATE(6);
    PSX_GOTO(cpu, 0xBFC0B324);
    // Stores the new state in v0 and goes on.
    SHELL_BLOCK(cpu, 0xBFC0B324, 3);
    psx_bh_sw(cpu, 0x80030E24, STATE, V0, ZERO);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC0B330);
    SHELL_BLOCK(cpu, 0xBFC0B330, 18);
    PSX_CYC_ESTIMATE(4);
    if (state(cpu) == 14u) PSX_LEAVE(cpu, POLL_EXIT);
    {
        const u32 delay = psx_bh_lw(cpu, RETRY, V1, ZERO);
        if (delay == 0) {
            R(A1) = 1;
            PSX_CYC_ESTIMATE(3);
            PSX_LEAVE(cpu, DISPATCH);
        }
        if (R(S0) == 0) PSX_LEAVE(cpu, POLL_EXIT);
        if (delay < R(S0)) {
            sw(cpu, 0x80030E5C, RETRY, delay + 1u);
            PSX_CYC_ESTIMATE(4);
            PSX_LEAVE(cpu, POLL_EXIT);
        }
    }
    // The retry is due.
    psx_bh_sw(cpu, 0x80030E64, RETRY, ZERO, ZERO);
    {
        const u32 s = state(cpu);
        PSX_CYC_ESTIMATE(8);
        if (s == 1u || s == 2u) PSX_LEAVE(cpu, RESTART);
        if (s == 3u) PSX_LEAVE(cpu, SEND_GETTN);
    }
    PSX_LEAVE(cpu, RETRY_LATER);
    PSX_FN_END();
}

// The poll's common exit.
void VidaVIVO_func_1FC0B378(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B378);
    SHELL_BLOCK(cpu, 0xBFC0B378, 9);
    psx_bh_lw(cpu, R(SP) + 0x30u, RA, SP);
    for (u32 i = 0; i < 6; ++i) psx_bh_lw(cpu, R(SP) + 0x18u + 4u * i, S0 + i, SP);
    PSX_CYC_ESTIMATE(9);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + POLL_FRAME;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// State 12: the root directory's DMA; second entry: the retry of GetID in
// state 4 (later states re-send nothing).
void VidaVIVO_func_1FC0B39C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B39C);
    SHELL_BLOCK(cpu, 0xBFC0B39C, 10);
    PSX_CYC_ESTIMATE(4);
    if ((psx_bh_lw(cpu, CHCR3, V1, T8) & CHCR_BUSY) != 0) PSX_LEAVE(cpu, shell::ram_of(0xBFC0B330));
    sw(cpu, 0x80030EC8, DICR, (psx_bh_lw(cpu, DICR, V1, T8) & 0x00FFFFFFu) | 0x88000000u);
    R(V0) = 13;
    PSX_CYC_ESTIMATE(6);
    PSX_LEAVE(cpu, STORE_STATE_CONTINUE);
    SHELL_BLOCK(cpu, 0xBFC0B3D4, 3);
    PSX_CYC_ESTIMATE(3);
    if (state(cpu) == 4u) PSX_LEAVE(cpu, SEND_GETID);
    PSX_LEAVE(cpu, POLL_EXIT);
    PSX_FN_END();
}

// Sends GetID and exits; second entry: releases the poll's frame and runs
// the driver start, which returns to the poll's caller.
void VidaVIVO_func_1FC0B3E0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B3E0);
    SHELL_BLOCK(cpu, 0xBFC0B3E0, 3);
    index(cpu, 0x80030EE0, 0);
    R(V1) = CMD_GETID;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, SEND_CMD_EXIT);
    SHELL_BLOCK(cpu, 0xBFC0B3EC, 9);
    psx_bh_lw(cpu, R(SP) + 0x30u, RA, SP);
    for (u32 i = 0; i < 6; ++i) psx_bh_lw(cpu, R(SP) + 0x18u + 4u * i, S0 + i, SP);
    R(SP) = R(SP) + POLL_FRAME;
    PSX_CYC_ESTIMATE(9);
    PSX_LEAVE(cpu, DRIVER_START);
    PSX_FN_END();
}

// Interrupt dispatch (a1 = 1): flags read and acknowledged, then the
// handler of the response type.
void VidaVIVO_func_1FC0B410(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B410);
    SHELL_BLOCK(cpu, 0xBFC0B410, 29);
    psx_bh_sb(cpu, 0x80030F10, CD_INDEX, A1, T8);
    {
        const u32 flags = psx_bh_lbu(cpu, CD_FLAGS, S1, T8);
        const u32 type = flags & 7u;
        if (type != 0) {
            index(cpu, 0x80030F2C, 1);
            sb(cpu, 0x80030F34, CD_REQ, 7);
        }
        if ((flags & 0x18u) != 0) {
            index(cpu, 0x80030F44, 1);
            sb(cpu, 0x80030F4C, CD_REQ, flags & 0x18u);
        }
        PSX_CYC_ESTIMATE(29);
        if (((type - 1u) & 0xFFu) >= 5u) PSX_LEAVE(cpu, POLL_EXIT);
        psx_bh_lw(cpu, TYPE_TABLE + 4u * (type - 1u), V0, ZERO);
    }
    PSX_LEAVE(cpu, R(V0));
    PSX_FN_END();
}

// Data ready: one byte; in state 7 or 11 the sector's DMA, then state 8 or
// 12. The tail at 0x80030FC8 stores the state in v0 and exits.
void VidaVIVO_func_1FC0B484(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B484);
    SHELL_BLOCK(cpu, 0xBFC0B484, 10);
    index(cpu, 0x80030F84, 0);
    response(cpu);
    {
        const u32 s = state(cpu);
        PSX_CYC_ESTIMATE(10);
        if (s != 7u && s != 11u) PSX_LEAVE(cpu, POLL_EXIT);
        R(S1) = s + 1u;
    }
    SHELL_CALL(cpu, SECTOR_DMA, 0xBFC0B4C0);
    SHELL_BLOCK(cpu, 0xBFC0B4C0, 2);
    R(V0) = R(S1);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC0B4C8);
    SHELL_BLOCK(cpu, 0xBFC0B4C8, 2);
    psx_bh_sw(cpu, 0x80030FC8, STATE, V0, ZERO);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, POLL_EXIT);
    PSX_FN_END();
}

// Complete dispatcher: the status byte, then the handler of the state.
void VidaVIVO_func_1FC0B4D0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B4D0);
    SHELL_BLOCK(cpu, 0xBFC0B4D0, 14);
    index(cpu, 0x80030FD0, 0);
    response(cpu);
    {
        const u32 s = state(cpu);
        PSX_CYC_ESTIMATE(14);
        if (s - 1u >= 13u) PSX_LEAVE(cpu, POLL_EXIT);
        psx_bh_lw(cpu, COMPLETE_TABLE + 4u * (s - 1u), V0, ZERO);
    }
    PSX_LEAVE(cpu, R(V0));
    PSX_FN_END();
}

// Complete in state 1: the second Init. The tail at 0x80031030 writes the
// command in v1 and exits.
void VidaVIVO_func_1FC0B514(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B514);
    SHELL_BLOCK(cpu, 0xBFC0B514, 7);
    sw(cpu, 0x80031018, STATE, 2);
    psx_bh_sw(cpu, 0x80031020, ERRORS, ZERO, ZERO);
    index(cpu, 0x80031024, 0);
    R(V1) = CMD_INIT;
    PSX_CYC_ESTIMATE(7);
    PSX_GOTO(cpu, 0xBFC0B530);
    SHELL_BLOCK(cpu, 0xBFC0B530, 2);
    psx_bh_sb(cpu, 0x80031030, CD_CMD, V1, T8);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, POLL_EXIT);
    PSX_FN_END();
}

// Complete in state 2: GetTN, state 3; second entry: sends GetTN only.
void VidaVIVO_func_1FC0B538(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B538);
    SHELL_BLOCK(cpu, 0xBFC0B538, 4);
    sw(cpu, 0x8003103C, STATE, 3);
    psx_bh_sw(cpu, 0x80031044, ERRORS, ZERO, ZERO);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC0B548);
    SHELL_BLOCK(cpu, 0xBFC0B548, 4);
    index(cpu, 0x80031048, 0);
    R(V1) = CMD_GETTN;
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, SEND_CMD_EXIT);
    PSX_FN_END();
}

// Complete in state 4: the rest of the identification, Setmode 0, state 5.
void VidaVIVO_func_1FC0B558(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B558);
    SHELL_BLOCK(cpu, 0xBFC0B558, 3);
    index(cpu, 0x80031058, 0);
    R(S2) = 7;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC0B564);
    SHELL_BLOCK(cpu, 0xBFC0B564, 4);
    response(cpu);
    R(S2) = R(S2) - 1u;
    PSX_CYC_ESTIMATE(4);
    if (R(S2) != 0) PSX_GOTO(cpu, 0xBFC0B564);
    SHELL_BLOCK(cpu, 0xBFC0B574, 8);
    index(cpu, 0x80031074, 0);
    sb(cpu, 0x8003107C, CD_PARAM, 0x00);
    sb(cpu, 0x80031084, CD_CMD, CMD_SETMODE);
    sw(cpu, 0x8003108C, STATE, 5);
    PSX_CYC_ESTIMATE(8);
    PSX_LEAVE(cpu, POLL_EXIT);
    PSX_FN_END();
}

// Complete in state 9: the volume descriptor's check and Setloc to the root
// directory, state 10. Also the tails that schedule retries and the
// comparison half of the directory scan (s2 = found, s3 = record).
void VidaVIVO_func_1FC0B594(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B594);
    SHELL_BLOCK(cpu, 0xBFC0B594, 26);
    {
        static constexpr u8 ID[6] = {0x43, 0x44, 0x30, 0x30, 0x31, 0x01};  // "CD001", version 1
        for (u32 i = 0; i < 6; ++i) {
            PSX_CYC_ESTIMATE(4);
            if (psx_bh_lbu(cpu, BUFFER + 1u + i, V1, ZERO) != ID[i]) PSX_GOTO(cpu, 0xBFC0B5FC);
        }
    }
    PSX_GOTO(cpu, 0xBFC0B60C);
    // State 1 with a retry; then the retry value in v0 stored.
    SHELL_BLOCK(cpu, 0xBFC0B5FC, 2);
    sw(cpu, 0x800310FC, STATE, 1);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC0B604);
    SHELL_BLOCK(cpu, 0xBFC0B604, 2);
    psx_bh_sw(cpu, 0x80031104, RETRY, V0, ZERO);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, POLL_EXIT);
    // The root directory's location as minute, second, frame in BCD.
    SHELL_BLOCK(cpu, 0xBFC0B60C, 60);
    {
        const u32 lo = psx_bh_lhu(cpu, 0x80043E2Eu, V0, ZERO);
        const u32 hi = psx_bh_lhu(cpu, 0x80043E30u, V1, ZERO);
        R(V0) = lo | (hi << 16);
        psx_bh_sw(cpu, 0x8003111C, R(SP) + 0x10u, V0, SP);
        const u32 t = psx_bh_lw(cpu, R(SP) + 0x10u, V0, SP) + 150u;
        const PsxHiLo mr = shell::divu(cpu, t, 4500u);
        const u32 minute = mr.lo, r = mr.hi;
        const u32 second = shell::divu(cpu, r, 75u).lo, frame = shell::divu(cpu, r, 75u).hi;
        const u32 second_tens = shell::divu(cpu, r, 750u).lo;
        const u32 m = bcd(cpu, minute);
        const u32 s = (second_tens << 4) + shell::divu(cpu, second, 10u).hi;
        const u32 f = bcd(cpu, frame);
        index(cpu, 0x800311C0, 0);
        sb(cpu, 0x800311C8, CD_PARAM, m);
        sb(cpu, 0x800311CC, CD_PARAM, s);
        sb(cpu, 0x800311D0, CD_PARAM, f);
        sb(cpu, 0x800311D8, CD_CMD, CMD_SETLOC);
        sw(cpu, 0x800311E4, STATE, 10);
    }
    PSX_CYC_ESTIMATE(60);
    PSX_LEAVE(cpu, POLL_EXIT);
    // Directory scan: a record's name against the boot name of its length.
    SHELL_BLOCK(cpu, 0xBFC0B6F0, 12);
    {
        const u32 n = psx_bh_lbu(cpu, R(S3) + 32u, V0, S3);
        PSX_CYC_ESTIMATE(6);
        if (n != 9u && n != 12u) PSX_GOTO(cpu, 0xBFC0B740);
        R(A0) = R(S3) + 33u;
        R(A1) = n == 9u ? BOOT_NAME_1 : BOOT_NAME_2;
        R(A2) = n;
        PSX_CYC_ESTIMATE(4);
        PSX_KCALL(cpu, T2, KCALL_A0, KCALL_STRNCMP, shell::ram_of(0xBFC0B730));
    }
    SHELL_BLOCK(cpu, 0xBFC0B730, 3);
    R(S2) = R(V0) == 0 ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC0B740);
    SHELL_BLOCK(cpu, 0xBFC0B740, 6);
    R(S3) = R(S3) + psx_bh_lbu(cpu, R(S3), V0, S3);
    PSX_CYC_ESTIMATE(6);
    if (R(S3) < BUFFER_END) PSX_LEAVE(cpu, SCAN_HEAD);
    PSX_LEAVE(cpu, SCAN_END);
    PSX_FN_END();
}

// Complete in state 13: the directory scan's start, loop head and end.
void VidaVIVO_func_1FC0B760(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B760);
    SHELL_BLOCK(cpu, 0xBFC0B760, 2);
    R(S2) = 0;
    R(S3) = BUFFER;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC0B770);
    SHELL_BLOCK(cpu, 0xBFC0B770, 6);
    PSX_CYC_ESTIMATE(4);
    if (psx_bh_lbu(cpu, R(S3), V0, S3) == 0) PSX_GOTO(cpu, 0xBFC0B788);
    if (R(S2) != 0) {
        R(V0) = 14;
        PSX_LEAVE(cpu, STORE_STATE_EXIT);
    }
    PSX_LEAVE(cpu, SCAN_COMPARE);
    SHELL_BLOCK(cpu, 0xBFC0B788, 6);
    PSX_CYC_ESTIMATE(4);
    if (R(S2) == 0) PSX_LEAVE(cpu, STATE1_RETRY);
    R(V0) = 14;
    PSX_LEAVE(cpu, STORE_STATE_EXIT);
    PSX_FN_END();
}

// Acknowledge dispatcher: the handler of the state (no byte read here).
void VidaVIVO_func_1FC0B7A0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B7A0);
    SHELL_BLOCK(cpu, 0xBFC0B7A0, 12);
    {
        const u32 s = state(cpu);
        PSX_CYC_ESTIMATE(12);
        if (s - 1u >= 10u) PSX_LEAVE(cpu, POLL_EXIT);
        psx_bh_lw(cpu, ACK_TABLE + 4u * (s - 1u), V0, ZERO);
    }
    PSX_LEAVE(cpu, R(V0));
    PSX_FN_END();
}

// Reads one response byte and exits.
void VidaVIVO_func_1FC0B7D4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B7D4);
    SHELL_BLOCK(cpu, 0xBFC0B7D4, 5);
    index(cpu, 0x800312D4, 0);
    response(cpu);
    PSX_CYC_ESTIMATE(5);
    PSX_LEAVE(cpu, POLL_EXIT);
    PSX_FN_END();
}

// Acknowledge in state 3: GetTN's status and tracks, then GetID, state 4.
void VidaVIVO_func_1FC0B7EC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B7EC);
    SHELL_BLOCK(cpu, 0xBFC0B7EC, 9);
    index(cpu, 0x800312EC, 0);
    response(cpu);
    response(cpu, 0x1F801801u);
    response(cpu, 0x1F801801u);
    sw(cpu, 0x80031304, STATE, 4);
    PSX_CYC_ESTIMATE(9);
    PSX_LEAVE(cpu, SEND_GETID);
    PSX_FN_END();
}

// Acknowledge in state 5: Setloc 00:02:16 (sector 16), state 6.
void VidaVIVO_func_1FC0B810(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B810);
    SHELL_BLOCK(cpu, 0xBFC0B810, 13);
    index(cpu, 0x80031310, 0);
    response(cpu);
    index(cpu, 0x8003131C, 0);
    sb(cpu, 0x80031324, CD_PARAM, 0x00);
    sb(cpu, 0x8003132C, CD_PARAM, 0x02);
    sb(cpu, 0x80031334, CD_PARAM, 0x16);
    sb(cpu, 0x8003133C, CD_CMD, CMD_SETLOC);
    sw(cpu, 0x80031340, STATE, 6);
    PSX_CYC_ESTIMATE(13);
    PSX_LEAVE(cpu, POLL_EXIT);
    PSX_FN_END();
}

// Acknowledge in state 6: ReadN, state 7; second entry: stores the state in
// v0 and sends ReadN.
void VidaVIVO_func_1FC0B844(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B844);
    SHELL_BLOCK(cpu, 0xBFC0B844, 5);
    index(cpu, 0x80031344, 0);
    response(cpu);
    R(V0) = 7;
    PSX_CYC_ESTIMATE(5);
    PSX_GOTO(cpu, 0xBFC0B858);
    SHELL_BLOCK(cpu, 0xBFC0B858, 4);
    psx_bh_sw(cpu, 0x80031358, STATE, V0, ZERO);
    index(cpu, 0x8003135C, 0);
    sb(cpu, 0x80031360, CD_CMD, CMD_READN);
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, POLL_EXIT);
    PSX_FN_END();
}

// Acknowledge in state 10: ReadN, state 11.
void VidaVIVO_func_1FC0B868(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B868);
    SHELL_BLOCK(cpu, 0xBFC0B868, 5);
    index(cpu, 0x80031368, 0);
    response(cpu);
    R(V0) = 11;
    PSX_CYC_ESTIMATE(5);
    PSX_LEAVE(cpu, STORE_STATE_READN);
    PSX_FN_END();
}

// State 0 and exit.
void VidaVIVO_func_1FC0B880(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B880);
    SHELL_BLOCK(cpu, 0xBFC0B880, 2);
    psx_bh_sw(cpu, 0x80031380, STATE, ZERO, ZERO);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, POLL_EXIT);
    PSX_FN_END();
}

// Error: status and code read, the count raised; the twenty-first error
// since the last reset sends the driver back to state 1; a retry always.
void VidaVIVO_func_1FC0B888(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B888);
    SHELL_BLOCK(cpu, 0xBFC0B888, 16);
    index(cpu, 0x80031388, 0);
    response(cpu);
    response(cpu);
    {
        const u32 n = psx_bh_lw(cpu, ERRORS, V1, ZERO);
        sw(cpu, 0x800313A8, ERRORS, n + 1u);
        if (n == 20u) sw(cpu, 0x800313B4, STATE, 1);
    }
    R(V0) = 1;
    PSX_CYC_ESTIMATE(16);
    PSX_LEAVE(cpu, STORE_RETRY_EXIT);
    PSX_FN_END();
}
