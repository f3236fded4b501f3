// The game's CD file loader, fragment "file": the file-table lookup, the
// asynchronous read start, the sampled checks of a loaded file and of a
// background picture, the polled read with its sector loop, and the
// wrapper that retries a drive command after waiting for an idle drive.
// Every wait is a loop of guest calls, so each pass ends at a block exit
// where the drive's interrupt can be delivered. Retries have no bound
// unless noted (80 tries of a wrapped command).
#include "game_load_frame.h"
#include "game_load_rows.h"

using namespace gload;

// Empty routine: returns at once.
void func_80014D1C(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80014D1C);
    PSX_BH_BLOCK(cpu, 0x80014D1C, 2);
    BLOCK_START(0x80014D1C, 2);
    (void)pc_;
    RETURN_POP(0u);
    PSX_FN_END();
}

// Lookup: a0 = file number, a1 = size destination or 0; v0 = start sector,
// 0 for a number past the table.
void func_800150FC(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_800150FC);
    PSX_BH_BLOCK(cpu, 0x800150FC, 2);
    BLOCK_START(0x800150FC, 2);
    SETR(V0, psx_sltu(R(A0), kFileRows));
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80015158, 0x80015104)

    PSX_BH_BLOCK(cpu, 0x80015104, 7);

    BLOCK_START(0x80015104, 7);
    SETR(V1, kFileTable + R(A0) * kFileRowSize);
    PSX_BRANCH_BEGIN(R(A1) == 0)
    PSX_BRANCH_END(cpu, 0x8001512C, 0x80015120)

    PSX_BH_BLOCK(cpu, 0x80015120, 3);

    BLOCK_START(0x80015120, 3);
    LW(R(V1) + 4u, V0, V1);
    SW(R(A1), V0, A1);
    PSX_RUN_ON(cpu, 0x8001512C);

    PSX_BH_BLOCK(cpu, 0x8001512C, 11);

    BLOCK_START(0x8001512C, 11);
    LBU(R(V1) + 8u, V0, V1);
    LHU(R(V1), A0, V1);
    SETR(V0, psx_sll(R(V0), 16) | R(A0));
    PSX_GOTO(cpu, 0x8001515C);

    PSX_BH_BLOCK(cpu, 0x80015158, 1);

    BLOCK_START(0x80015158, 1);
    SETR(V0, 0);
    PSX_RUN_ON(cpu, 0x8001515C);

    PSX_BH_BLOCK(cpu, 0x8001515C, 2);

    BLOCK_START(0x8001515C, 2);
    RETURN_POP(0u);
    PSX_FN_END();
}

// Asynchronous read start: a0 = file number, a1 = destination. v0 = 1 when
// the sector read was started, 0 when the motor was off and the reset failed.
void func_80014D24(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80014D24);
    PSX_BH_BLOCK(cpu, 0x80014D24, 20);
    BLOCK_START(0x80014D24, 20);
    R(SP) -= 48u;
    SW(R(SP) + 0x20u, S0, SP);
    SW(R(SP) + 0x24u, S1, SP);
    SW(R(SP) + 0x28u, RA, SP);
    SETR(S0, R(A1));
    SETR(S1, 0);
    SW(kLoaderState, ZR, ZR);
    SW(kReadBuffer, S0, ZR);
    SW(kReadFileNumber, A0, ZR);
    SETR(V0, 1);
    SW(kAsyncMarker, V0, ZR);
    SETR(V0, kDataMode);
    SB(R(SP) + 0x18u, V0, SP);
    SETR(A1, kReadFileSize);
    PSX_CALL(cpu, fnLookup, 0x80014D74);

    PSX_BH_BLOCK(cpu, 0x80014D74, 7);

    BLOCK_START(0x80014D74, 7);
    SW(kCurrentSector, V0, ZR);
    SETR(A0, R(V0));
    SETR(A1, kReadPosition);
    PSX_CALL(cpu, fnCdIntToPos, 0x80014D90);

    PSX_BH_BLOCK(cpu, 0x80014D90, 2);

    BLOCK_START(0x80014D90, 2);
    SB(kReadStatus, ZR, ZR);
    PSX_RUN_ON(cpu, 0x80014D98);

    // An attempt.
    PSX_BH_BLOCK(cpu, 0x80014D98, 10);
    BLOCK_START(0x80014D98, 10);
    LBU(kReadStatus, V0, ZR);
    SETR(V0, R(V0) + 1u);
    SB(kReadStatus, V0, ZR);
    SETR(A0, kCmdGetStatus);
    SETR(A1, 0);
    SETR(A2, 0);
    PSX_CALL(cpu, fnRetry, 0x80014DC0);

    PSX_BH_BLOCK(cpu, 0x80014DC0, 6);

    BLOCK_START(0x80014DC0, 6);
    LBU(kStatusResult, V0, ZR);
    SETR(V0, R(V0) & kStatusMotorOn);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80014DFC, 0x80014DD8)

    PSX_BH_BLOCK(cpu, 0x80014DD8, 2);

    BLOCK_START(0x80014DD8, 2);
    SETR(A0, 0);
    PSX_CALL(cpu, fnCdReset, 0x80014DE0);

    PSX_BH_BLOCK(cpu, 0x80014DE0, 2);

    BLOCK_START(0x80014DE0, 2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80014DFC, 0x80014DE8)

    // The reset failed: no read runs.
    PSX_BH_BLOCK(cpu, 0x80014DE8, 5);
    BLOCK_START(0x80014DE8, 5);
    SETR(V0, 0xFF);
    SB(kDriveStatus, V0, ZR);
    SETR(V0, 0);
    PSX_GOTO(cpu, 0x80014E54);

    PSX_BH_BLOCK(cpu, 0x80014DFC, 1);

    BLOCK_START(0x80014DFC, 1);
    SETR(A0, kCmdSetMode);
    PSX_RUN_ON(cpu, 0x80014E00);

    PSX_BH_BLOCK(cpu, 0x80014E00, 3);

    BLOCK_START(0x80014E00, 3);
    SETR(A1, R(SP) + 0x18u);
    SETR(A2, R(S1));
    PSX_CALL(cpu, fnCdControlB, 0x80014E0C);

    PSX_BH_BLOCK(cpu, 0x80014E0C, 2);

    BLOCK_START(0x80014E0C, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80014D98, 0x80014E14)

    PSX_BH_BLOCK(cpu, 0x80014E14, 4);

    BLOCK_START(0x80014E14, 4);
    SETR(A0, kCmdSetLoc);
    SETR(A1, kReadPosition);
    SETR(A2, R(S1));
    PSX_CALL(cpu, fnCdControlB, 0x80014E24);

    PSX_BH_BLOCK(cpu, 0x80014E24, 2);

    BLOCK_START(0x80014E24, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80014D98, 0x80014E2C)

    PSX_BH_BLOCK(cpu, 0x80014E2C, 6);

    BLOCK_START(0x80014E2C, 6);
    LW(kReadFileSize, V0, ZR);
    SETR(A0, psx_srl(R(V0) + 2047u, 11));
    SETR(A1, R(S0));
    SETR(A2, kDataMode);
    PSX_CALL(cpu, fnCdRead, 0x80014E44);

    PSX_BH_BLOCK(cpu, 0x80014E44, 2);

    BLOCK_START(0x80014E44, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80014D98, 0x80014E4C)

    PSX_BH_BLOCK(cpu, 0x80014E4C, 2);

    BLOCK_START(0x80014E4C, 2);
    SETR(V0, 1);
    PSX_RUN_ON(cpu, 0x80014E54);

    PSX_BH_BLOCK(cpu, 0x80014E54, 6);

    BLOCK_START(0x80014E54, 6);
    LW(R(SP) + 0x28u, RA, SP);
    LW(R(SP) + 0x24u, S1, SP);
    LW(R(SP) + 0x20u, S0, SP);
    RETURN_POP(48u);
    PSX_FN_END();
}

// File check of the current read: XOR of one byte in 512 against the
// row's check byte. v0 = 1 accepted or skipped, 0 on a mismatch.
void func_80015164(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80015164);
    PSX_BH_BLOCK(cpu, 0x80015164, 5);
    BLOCK_START(0x80015164, 5);
    R(SP) -= 32u;
    SW(R(SP) + 0x18u, RA, SP);
    LBU(kFileCheckSkip, V0, ZR);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800151E4, 0x80015178)

    PSX_BH_BLOCK(cpu, 0x80015178, 7);

    BLOCK_START(0x80015178, 7);
    SETR(A1, 0);
    LW(kReadFileSize, V1, ZR);
    LW(kReadBuffer, A0, ZR);
    SETR(T0, 0);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x800151AC, 0x80015194)

    PSX_BH_BLOCK(cpu, 0x80015194, 6);

    BLOCK_START(0x80015194, 6);
    LBU(R(A0), V0, A0);
    SETR(A1, R(A1) ^ R(V0));
    SETR(T0, R(T0) + 512u);
    SETR(A0, R(A0) + 512u);
    PSX_BRANCH_BEGIN(psx_sltu(R(T0), R(V1)) != 0)
    PSX_BRANCH_END(cpu, 0x80015194, 0x800151AC)

    PSX_BH_BLOCK(cpu, 0x800151AC, 12);

    BLOCK_START(0x800151AC, 12);
    LW(kReadFileNumber, V0, ZR);
    SETR(V0, kFileTable + 9u + R(V0) * kFileRowSize);
    LBU(R(V0), A2, V0);
    SETR(A1, R(A1) & 0xFFu);
    PSX_BRANCH_BEGIN(R(A1) == R(A2))
    PSX_BRANCH_END(cpu, 0x800151E4, 0x800151DC)

    PSX_BH_BLOCK(cpu, 0x800151DC, 2);

    BLOCK_START(0x800151DC, 2);
    SETR(A0, kCheckMessage);
    PSX_CALL(cpu, fnPrint, 0x800151F4);

    PSX_BH_BLOCK(cpu, 0x800151E4, 4);

    BLOCK_START(0x800151E4, 4);
    SETR(V0, 1);
    PSX_GOTO(cpu, 0x80015204);

    PSX_BH_BLOCK(cpu, 0x800151F4, 4);

    BLOCK_START(0x800151F4, 4);
    SETR(V0, 0xFF);
    SB(kReadStatus, V0, ZR);
    SETR(V0, 0);
    PSX_RUN_ON(cpu, 0x80015204);

    PSX_BH_BLOCK(cpu, 0x80015204, 4);

    BLOCK_START(0x80015204, 4);
    LW(R(SP) + 0x18u, RA, SP);
    RETURN_POP(32u);
    PSX_FN_END();
}

// Background-picture check: 16 bytes, one in 2,048 of a 32 KiB slice,
// against the expected byte of the room and view.
void func_80015214(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80015214);
    PSX_BH_BLOCK(cpu, 0x80015214, 7);
    BLOCK_START(0x80015214, 7);
    R(SP) -= 24u;
    SW(R(SP) + 0x10u, RA, SP);
    SETR(A1, 0);
    LW(kReadBuffer, A0, ZR);
    SETR(V1, 0);
    PSX_RUN_ON(cpu, 0x80015230);

    PSX_BH_BLOCK(cpu, 0x80015230, 6);

    BLOCK_START(0x80015230, 6);
    LBU(R(A0), V0, A0);
    SETR(A1, R(A1) ^ R(V0));
    SETR(V1, R(V1) + 2048u);
    SETR(A0, R(A0) + 2048u);
    PSX_BRANCH_BEGIN(psx_sltu(R(V1), 32768u) != 0)
    PSX_BRANCH_END(cpu, 0x80015230, 0x80015248)

    PSX_BH_BLOCK(cpu, 0x80015248, 13);

    BLOCK_START(0x80015248, 13);
    LW(kBgCheckTablePtr, V0, ZR);
    LBU(kRoomIndex, V1, ZR);
    LBU(kViewIndex, A0, ZR);
    SETR(V0, R(V0) + psx_sll(R(V1), 3) + R(A0));
    LBU(R(V0), A2, V0);
    SETR(A1, R(A1) & 0xFFu);
    PSX_BRANCH_BEGIN(R(A1) == R(A2))
        SETR(V0, 1);
    PSX_BRANCH_END(cpu, 0x8001529C, 0x8001527C)

    PSX_BH_BLOCK(cpu, 0x8001527C, 4);

    BLOCK_START(0x8001527C, 4);
    SETR(A0, kCheckMessage);
    PSX_CALL(cpu, fnPrint, 0x8001528C);

    PSX_BH_BLOCK(cpu, 0x8001528C, 4);

    BLOCK_START(0x8001528C, 4);
    SETR(V0, 0xFF);
    SB(kReadStatus, V0, ZR);
    SETR(V0, 0);
    PSX_RUN_ON(cpu, 0x8001529C);

    PSX_BH_BLOCK(cpu, 0x8001529C, 4);

    BLOCK_START(0x8001529C, 4);
    LW(R(SP) + 0x10u, RA, SP);
    RETURN_POP(24u);
    PSX_FN_END();
}

// Polled read: a0 = file number, a1 = destination; returns the file's
// start sector once the data has passed its check.
void func_80014E6C(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80014E6C);
    PSX_BH_BLOCK(cpu, 0x80014E6C, 13);
    BLOCK_START(0x80014E6C, 13);
    R(SP) -= 32u;
    SW(R(SP) + 0x10u, S0, SP);
    SW(R(SP) + 0x14u, S1, SP);
    SW(R(SP) + 0x18u, RA, SP);
    SETR(S1, R(A1));
    SW(kLoaderState, ZR, ZR);
    SW(kReadFileNumber, A0, ZR);
    SETR(A1, kReadFileSize);
    PSX_CALL(cpu, fnLookup, 0x80014EA0);

    PSX_BH_BLOCK(cpu, 0x80014EA0, 7);

    BLOCK_START(0x80014EA0, 7);
    SW(kCurrentSector, V0, ZR);
    SETR(A0, R(V0));
    SETR(S0, kReadPosition);
    SETR(A1, R(S0));
    PSX_CALL(cpu, fnCdIntToPos, 0x80014EBC);

    PSX_BH_BLOCK(cpu, 0x80014EBC, 4);

    BLOCK_START(0x80014EBC, 4);
    SETR(A0, kCmdGetStatus);
    SETR(A1, 0);
    SETR(A2, 0);
    PSX_CALL(cpu, fnRetry, 0x80014ECC);

    PSX_BH_BLOCK(cpu, 0x80014ECC, 5);

    BLOCK_START(0x80014ECC, 5);
    SETR(A0, R(S0));
    LW(kReadFileSize, A1, ZR);
    SETR(A2, R(S1));
    PSX_CALL(cpu, fnSectorLoop, 0x80014EE0);

    PSX_BH_BLOCK(cpu, 0x80014EE0, 8);

    BLOCK_START(0x80014EE0, 8);
    LW(kCurrentSector, V0, ZR);
    LW(R(SP) + 0x18u, RA, SP);
    LW(R(SP) + 0x14u, S1, SP);
    LW(R(SP) + 0x10u, S0, SP);
    RETURN_POP(32u);
    PSX_FN_END();
}

// Sector loop of the polled read: a0 = BCD position, a1 = byte count,
// a2 = destination. s0 = destination of the next sector, s1 = bytes left
// (later the words of the last sector, then the words to discard), s2 =
// disk-error flag, s3 = 1, s4 = position, s5 = byte count.
void func_80014F00(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80014F00);
    PSX_BH_BLOCK(cpu, 0x80014F00, 16);
    BLOCK_START(0x80014F00, 16);
    R(SP) -= 88u;
    SW(R(SP) + 0x38u, S0, SP);
    SW(R(SP) + 0x3Cu, S1, SP);
    SW(R(SP) + 0x40u, S2, SP);
    SW(R(SP) + 0x44u, S3, SP);
    SW(R(SP) + 0x48u, S4, SP);
    SW(R(SP) + 0x4Cu, S5, SP);
    SW(R(SP) + 0x50u, RA, SP);
    SETR(S4, R(A0));
    SETR(S5, R(A1));
    SW(kReadBuffer, A2, ZR);
    SB(kReadStatus, ZR, ZR);
    SETR(V0, kDataMode);
    SB(R(SP) + 0x30u, V0, SP);
    SETR(S3, 1);
    PSX_RUN_ON(cpu, 0x80014F40);

    // A new attempt from the file's first sector.
    PSX_BH_BLOCK(cpu, 0x80014F40, 1);
    BLOCK_START(0x80014F40, 1);
    SETR(S1, R(S5));
    PSX_RUN_ON(cpu, 0x80014F44);

    PSX_BH_BLOCK(cpu, 0x80014F44, 1);

    BLOCK_START(0x80014F44, 1);
    LBU(kReadStatus, V0, ZR);
    PSX_RUN_ON(cpu, 0x80014F48);

    PSX_BH_BLOCK(cpu, 0x80014F48, 10);

    BLOCK_START(0x80014F48, 10);
    SETR(V0, R(V0) + 1u);
    SB(kReadStatus, V0, ZR);
    LW(kReadBuffer, S0, ZR);
    SETR(A0, kCmdGetStatus);
    SETR(A1, 0);
    SETR(A2, 0);
    PSX_CALL(cpu, fnRetry, 0x80014F70);

    PSX_BH_BLOCK(cpu, 0x80014F70, 6);

    BLOCK_START(0x80014F70, 6);
    SETR(S2, 0);
    LBU(kStatusResult, V0, ZR);
    SETR(V0, R(V0) & kStatusMotorOn);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80014FA0, 0x80014F88)

    PSX_BH_BLOCK(cpu, 0x80014F88, 2);

    BLOCK_START(0x80014F88, 2);
    SETR(A0, 0);
    PSX_CALL(cpu, fnCdReset, 0x80014F90);

    PSX_BH_BLOCK(cpu, 0x80014F90, 2);

    BLOCK_START(0x80014F90, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80014F88, 0x80014F98)

    PSX_BH_BLOCK(cpu, 0x80014F98, 2);

    BLOCK_START(0x80014F98, 2);
    SETR(V0, 0xFF);
    SB(kDriveStatus, V0, ZR);
    PSX_RUN_ON(cpu, 0x80014FA0);

    PSX_BH_BLOCK(cpu, 0x80014FA0, 4);

    BLOCK_START(0x80014FA0, 4);
    SETR(A0, kCmdSetMode);
    SETR(A1, R(SP) + 0x30u);
    SETR(A2, 0);
    PSX_CALL(cpu, fnCdControlB, 0x80014FB0);

    PSX_BH_BLOCK(cpu, 0x80014FB0, 2);

    BLOCK_START(0x80014FB0, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80014F40, 0x80014FB8)

    PSX_BH_BLOCK(cpu, 0x80014FB8, 3);

    BLOCK_START(0x80014FB8, 3);
    SETR(A0, kCmdSetLoc);
    SETR(A1, R(S4));
    SETR(A2, 0);
    PSX_CALL(cpu, fnCdControlB, 0x80014FC4);

    PSX_BH_BLOCK(cpu, 0x80014FC4, 2);

    BLOCK_START(0x80014FC4, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80014F40, 0x80014FCC)

    PSX_BH_BLOCK(cpu, 0x80014FCC, 3);

    BLOCK_START(0x80014FCC, 3);
    SETR(A0, kCmdReadN);
    SETR(A1, 0);
    SETR(A2, 0);
    PSX_CALL(cpu, fnCdControlF, 0x80014FD8);

    PSX_BH_BLOCK(cpu, 0x80014FD8, 2);

    BLOCK_START(0x80014FD8, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80014F40, 0x80014FE0)

    // Full sectors while more than one sector is left.
    PSX_BH_BLOCK(cpu, 0x80014FE0, 2);
    BLOCK_START(0x80014FE0, 2);
    SETR(V0, psx_sltu(2048u, R(S1)));
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80015024, 0x80014FE8)

    PSX_BH_BLOCK(cpu, 0x80014FE8, 2);

    BLOCK_START(0x80014FE8, 2);
    SETR(A0, 0);
    PSX_RUN_ON(cpu, 0x80014FF0);

    PSX_BH_BLOCK(cpu, 0x80014FF0, 1);

    BLOCK_START(0x80014FF0, 1);
    SETR(A1, 0);
    PSX_RUN_ON(cpu, 0x80014FF4);

    PSX_BH_BLOCK(cpu, 0x80014FF4, 3);

    BLOCK_START(0x80014FF4, 3);
    PSX_CALL(cpu, fnCdReady, 0x80015000);

    PSX_BH_BLOCK(cpu, 0x80015000, 2);

    BLOCK_START(0x80015000, 2);
    PSX_BRANCH_BEGIN(R(V0) != R(S3))
    PSX_BRANCH_END(cpu, 0x80014F40, 0x80015008)

    PSX_BH_BLOCK(cpu, 0x80015008, 2);

    BLOCK_START(0x80015008, 2);
    SETR(A0, R(S0));
    SETR(A1, 512);
    PSX_CALL(cpu, fnCdGetSector, 0x80015010);

    PSX_BH_BLOCK(cpu, 0x80015010, 2);

    BLOCK_START(0x80015010, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80014F40, 0x80015018)

    PSX_BH_BLOCK(cpu, 0x80015018, 3);

    BLOCK_START(0x80015018, 3);
    SETR(S1, R(S1) - 2048u);
    SETR(S0, R(S0) + 2048u);
    PSX_GOTO(cpu, 0x80014FE0);

    // The last sector.
    PSX_BH_BLOCK(cpu, 0x80015024, 1);
    BLOCK_START(0x80015024, 1);
    SETR(A0, 0);
    PSX_RUN_ON(cpu, 0x80015028);

    PSX_BH_BLOCK(cpu, 0x80015028, 2);

    BLOCK_START(0x80015028, 2);
    SETR(A1, 0);
    PSX_CALL(cpu, fnCdReady, 0x80015030);

    PSX_BH_BLOCK(cpu, 0x80015030, 3);

    BLOCK_START(0x80015030, 3);
    PSX_BRANCH_BEGIN(R(V0) != 1u)
    PSX_BRANCH_END(cpu, 0x80014F40, 0x8001503C)

    PSX_BH_BLOCK(cpu, 0x8001503C, 2);

    BLOCK_START(0x8001503C, 2);
    PSX_BRANCH_BEGIN(R(S1) == 0)
    PSX_BRANCH_END(cpu, 0x8001508C, 0x80015044)

    PSX_BH_BLOCK(cpu, 0x80015044, 5);

    BLOCK_START(0x80015044, 5);
    SETR(S1, psx_srl(R(S1) + 3u, 2));
    SETR(A0, R(S0));
    SETR(A1, R(S1));
    PSX_CALL(cpu, fnCdGetSector, 0x80015058);

    PSX_BH_BLOCK(cpu, 0x80015058, 2);

    BLOCK_START(0x80015058, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80014F40, 0x80015060)

    // The rest of the sector, one word at a time (a signed count).
    PSX_BH_BLOCK(cpu, 0x80015060, 3);
    BLOCK_START(0x80015060, 3);
    SETR(S1, 512u - R(S1));
    PSX_BRANCH_BEGIN(psx_slt(0, R(S1)) == 0)
    PSX_BRANCH_END(cpu, 0x8001508C, 0x8001506C)

    PSX_BH_BLOCK(cpu, 0x8001506C, 1);

    BLOCK_START(0x8001506C, 1);
    PSX_RUN_ON(cpu, 0x80015070);

    PSX_BH_BLOCK(cpu, 0x80015070, 2);

    BLOCK_START(0x80015070, 2);
    SETR(A0, R(SP) + 0x34u);
    SETR(A1, 1);
    PSX_CALL(cpu, fnCdGetSector, 0x80015078);

    PSX_BH_BLOCK(cpu, 0x80015078, 2);

    BLOCK_START(0x80015078, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80014F40, 0x80015080)

    PSX_BH_BLOCK(cpu, 0x80015080, 2);

    BLOCK_START(0x80015080, 2);
    SETR(S1, R(S1) - 1u);
    PSX_BRANCH_BEGIN(psx_slt(0, R(S1)) != 0)
    PSX_BRANCH_END(cpu, 0x80015070, 0x80015088)

    PSX_BH_BLOCK(cpu, 0x80015088, 1);

    BLOCK_START(0x80015088, 1);
    PSX_RUN_ON(cpu, 0x8001508C);

    // Pause until the drive takes it.
    PSX_BH_BLOCK(cpu, 0x8001508C, 3);
    BLOCK_START(0x8001508C, 3);
    SETR(A0, kCmdPause);
    SETR(A1, 0);
    SETR(A2, 0);
    PSX_CALL(cpu, fnCdControlB, 0x80015098);

    PSX_BH_BLOCK(cpu, 0x80015098, 2);

    BLOCK_START(0x80015098, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8001508C, 0x800150A0)

    PSX_BH_BLOCK(cpu, 0x800150A0, 3);

    BLOCK_START(0x800150A0, 3);
    SETR(A0, 1);
    SETR(A1, 0);
    PSX_CALL(cpu, fnCdSync, 0x800150AC);

    PSX_BH_BLOCK(cpu, 0x800150AC, 3);

    BLOCK_START(0x800150AC, 3);
    PSX_BRANCH_BEGIN(R(V0) != kDiskError)
    PSX_BRANCH_END(cpu, 0x800150BC, 0x800150B8)

    PSX_BH_BLOCK(cpu, 0x800150B8, 1);

    BLOCK_START(0x800150B8, 1);
    SETR(S2, 1);
    PSX_GOTO(cpu, 0x80014F40);

    PSX_BH_BLOCK(cpu, 0x800150BC, 2);

    BLOCK_START(0x800150BC, 2);
    PSX_RUN_ON(cpu, 0x800150C4);

    PSX_BH_BLOCK(cpu, 0x800150C4, 2);

    BLOCK_START(0x800150C4, 2);
    PSX_CALL(cpu, fnFileCheck, 0x800150CC);

    PSX_BH_BLOCK(cpu, 0x800150CC, 2);

    BLOCK_START(0x800150CC, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80014F40, 0x800150D4)

    PSX_BH_BLOCK(cpu, 0x800150D4, 10);

    BLOCK_START(0x800150D4, 10);
    LW(R(SP) + 0x50u, RA, SP);
    LW(R(SP) + 0x4Cu, S5, SP);
    LW(R(SP) + 0x48u, S4, SP);
    LW(R(SP) + 0x44u, S3, SP);
    LW(R(SP) + 0x40u, S2, SP);
    LW(R(SP) + 0x3Cu, S1, SP);
    LW(R(SP) + 0x38u, S0, SP);
    RETURN_POP(88u);
    PSX_FN_END();
}

// Command retries: a0 = command (low 8 bits), a1 = parameters, a2 = result
// buffer. Waits for an idle drive with the shell closed and no seek, then
// tries the command up to 80 times. v0 = 1 completed, 0 after 80 failures.
void func_80015B64(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80015B64);
    PSX_BH_BLOCK(cpu, 0x80015B64, 8);
    BLOCK_START(0x80015B64, 8);
    R(SP) -= 32u;
    SW(R(SP) + 0x10u, S0, SP);
    SW(R(SP) + 0x14u, S1, SP);
    SW(R(SP) + 0x18u, S2, SP);
    SW(R(SP) + 0x1Cu, RA, SP);
    SETR(S0, R(A0));
    SETR(S1, R(A1));
    SETR(S2, R(A2));
    PSX_RUN_ON(cpu, 0x80015B84);

    PSX_BH_BLOCK(cpu, 0x80015B84, 1);

    BLOCK_START(0x80015B84, 1);
    PSX_RUN_ON(cpu, 0x80015B88);

    // Idle wait: the last command has reported.
    PSX_BH_BLOCK(cpu, 0x80015B88, 2);
    BLOCK_START(0x80015B88, 2);
    SETR(A0, 1);
    SETR(A1, 0);
    PSX_CALL(cpu, fnCdSync, 0x80015B90);

    PSX_BH_BLOCK(cpu, 0x80015B90, 2);

    BLOCK_START(0x80015B90, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80015B88, 0x80015B98)

    PSX_BH_BLOCK(cpu, 0x80015B98, 4);

    BLOCK_START(0x80015B98, 4);
    SETR(A0, kCmdGetStatus);
    SETR(A1, 0);
    SETR(A2, kStatusResult);
    PSX_CALL(cpu, fnCdControlF, 0x80015BA8);

    PSX_BH_BLOCK(cpu, 0x80015BA8, 2);

    BLOCK_START(0x80015BA8, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80015B98, 0x80015BB0)

    PSX_BH_BLOCK(cpu, 0x80015BB0, 7);

    BLOCK_START(0x80015BB0, 7);
    LBU(kStatusResult, V0, ZR);
    SB(kDriveStatus, V0, ZR);
    SETR(V0, R(V0) & (kStatusSeeking | kStatusShellOpen));
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80015B84, 0x80015BCC)

    PSX_BH_BLOCK(cpu, 0x80015BCC, 2);

    BLOCK_START(0x80015BCC, 2);
    SB(kRetryCount, ZR, ZR);
    PSX_RUN_ON(cpu, 0x80015BD4);

    PSX_BH_BLOCK(cpu, 0x80015BD4, 3);

    BLOCK_START(0x80015BD4, 3);
    SETR(A0, R(S0) & 0xFFu);
    SETR(A1, R(S1));
    SETR(A2, R(S2));
    PSX_CALL(cpu, fnCdControlB, 0x80015BE0);

    PSX_BH_BLOCK(cpu, 0x80015BE0, 2);

    BLOCK_START(0x80015BE0, 2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80015C10, 0x80015BE8)

    PSX_BH_BLOCK(cpu, 0x80015BE8, 10);

    BLOCK_START(0x80015BE8, 10);
    LBU(kRetryCount, V0, ZR);
    SETR(V0, R(V0) + 1u);
    SB(kRetryCount, V0, ZR);
    SETR(V0, R(V0) & 0xFFu);
    if (psx_sltu(R(V0), kCommandTries)) PSX_GOTO(cpu, 0x80015BD4);
    SETR(V0, 0);
    PSX_GOTO(cpu, 0x80015C14);

    PSX_BH_BLOCK(cpu, 0x80015C10, 1);

    BLOCK_START(0x80015C10, 1);
    SETR(V0, 1);
    PSX_RUN_ON(cpu, 0x80015C14);

    PSX_BH_BLOCK(cpu, 0x80015C14, 8);

    BLOCK_START(0x80015C14, 8);
    LW(R(SP) + 0x1Cu, RA, SP);
    LW(R(SP) + 0x18u, S2, SP);
    LW(R(SP) + 0x14u, S1, SP);
    LW(R(SP) + 0x10u, S0, SP);
    RETURN_POP(32u);
    PSX_FN_END();
}
