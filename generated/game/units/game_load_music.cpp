// The game's CD file loader, fragment "music": the loader reset, the music
// control (track start and stop), the track start and the streaming read
// start with its five passes, the music volume and CD mixer levels, and
// the per-frame loader service with its three state handlers (idle, track
// starting, track playing). Every stop ramps the mixer down from the music
// volume, pauses the drive through the command retries, returns the state
// to idle and switches the SPU's CD-audio mixing off.
#include "game_load_frame.h"
#include "game_load_rows.h"

using namespace gload;

// Loader reset: starts the CD library (no bound), clears the status bytes,
// volume 128, state idle.
void func_80014C08(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80014C08);
    PSX_BH_BLOCK(cpu, 0x80014C08, 2);
    BLOCK_START(0x80014C08, 2);
    R(SP) -= 24u;
    SW(R(SP) + 0x10u, RA, SP);
    PSX_RUN_ON(cpu, 0x80014C10);

    PSX_BH_BLOCK(cpu, 0x80014C10, 2);

    BLOCK_START(0x80014C10, 2);
    PSX_CALL(cpu, fnCdStart, 0x80014C18);

    PSX_BH_BLOCK(cpu, 0x80014C18, 2);

    BLOCK_START(0x80014C18, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80014C10, 0x80014C20)

    PSX_BH_BLOCK(cpu, 0x80014C20, 10);

    BLOCK_START(0x80014C20, 10);
    SB(kLoaderStatus, ZR, ZR);
    SB(kReadStatus, ZR, ZR);
    SB(kDriveStatus, ZR, ZR);
    SB(kFileCheckSkip, ZR, ZR);
    SETR(A0, 128);
    PSX_CALL(cpu, fnSetVolume, 0x80014C48);

    PSX_BH_BLOCK(cpu, 0x80014C48, 6);

    BLOCK_START(0x80014C48, 6);
    SW(kLoaderState, ZR, ZR);
    LW(R(SP) + 0x10u, RA, SP);
    RETURN_POP(24u);
    PSX_FN_END();
}

// Music control: a0 = mode (1 start track a1, 2 stop), low 16 bits each.
void func_80014C60(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80014C60);
    PSX_BH_BLOCK(cpu, 0x80014C60, 6);
    BLOCK_START(0x80014C60, 6);
    R(SP) -= 40u;
    SW(R(SP) + 0x20u, S0, SP);
    SW(R(SP) + 0x24u, RA, SP);
    SETR(V1, R(A0) & 0xFFFFu);
    SETR(V0, 1);
    PSX_BRANCH_BEGIN(R(V1) == R(V0))
    PSX_BRANCH_END(cpu, 0x80014C8C, 0x80014C78)

    PSX_BH_BLOCK(cpu, 0x80014C78, 3);

    BLOCK_START(0x80014C78, 3);
    SETR(V0, 2);
    PSX_BRANCH_BEGIN(R(V1) == R(V0))
    PSX_BRANCH_END(cpu, 0x80014CA4, 0x80014C84)

    PSX_BH_BLOCK(cpu, 0x80014C84, 2);

    BLOCK_START(0x80014C84, 2);
    PSX_GOTO(cpu, 0x80014D08);

    PSX_BH_BLOCK(cpu, 0x80014C8C, 2);

    BLOCK_START(0x80014C8C, 2);
    SETR(A0, R(A1) & 0xFFFFu);
    PSX_RUN_ON(cpu, 0x80014C94);

    PSX_BH_BLOCK(cpu, 0x80014C94, 2);

    BLOCK_START(0x80014C94, 2);
    PSX_CALL(cpu, fnTrackStart, 0x80014C9C);

    PSX_BH_BLOCK(cpu, 0x80014C9C, 2);

    BLOCK_START(0x80014C9C, 2);
    PSX_GOTO(cpu, 0x80014D08);

    // Stop: the ramp down, silence, pause, idle, music bit cleared.
    PSX_BH_BLOCK(cpu, 0x80014CA4, 5);
    BLOCK_START(0x80014CA4, 5);
    LW(kAudioVolume, S0, ZR);
    PSX_BRANCH_BEGIN(R(S0) == 0)
    PSX_BRANCH_END(cpu, 0x80014CCC, 0x80014CB8)

    PSX_BH_BLOCK(cpu, 0x80014CB8, 2);

    BLOCK_START(0x80014CB8, 2);
    SETR(A0, R(S0) & 0xFFu);
    PSX_CALL(cpu, fnMixLevel, 0x80014CC0);

    PSX_BH_BLOCK(cpu, 0x80014CC0, 3);

    BLOCK_START(0x80014CC0, 3);
    SETR(S0, R(S0) - 1u);
    PSX_BRANCH_BEGIN(R(S0) != 0)
    PSX_BRANCH_END(cpu, 0x80014CB8, 0x80014CCC)

    PSX_BH_BLOCK(cpu, 0x80014CCC, 2);

    BLOCK_START(0x80014CCC, 2);
    SETR(A0, 0);
    PSX_CALL(cpu, fnMixLevel, 0x80014CD4);

    PSX_BH_BLOCK(cpu, 0x80014CD4, 4);

    BLOCK_START(0x80014CD4, 4);
    SETR(A0, kCmdPause);
    SETR(A1, 0);
    SETR(A2, 0);
    PSX_CALL(cpu, fnRetry, 0x80014CE4);

    PSX_BH_BLOCK(cpu, 0x80014CE4, 9);

    BLOCK_START(0x80014CE4, 9);
    SW(kLoaderState, ZR, ZR);
    LW(kGameFlags0, V0, ZR);
    SETR(V0, R(V0) & ~kMusicBit);
    SW(kGameFlags0, V0, ZR);
    PSX_RUN_ON(cpu, 0x80014D08);

    PSX_BH_BLOCK(cpu, 0x80014D08, 5);

    BLOCK_START(0x80014D08, 5);
    LW(R(SP) + 0x24u, RA, SP);
    LW(R(SP) + 0x20u, S0, SP);
    RETURN_POP(40u);
    PSX_FN_END();
}

// Track start: a0 = track number. Walks the track table to the track's
// start word (counting channels), computes the sector range in the stage's
// music file and starts the streaming read.
void func_800152AC(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_800152AC);
    PSX_BH_BLOCK(cpu, 0x800152AC, 9);
    BLOCK_START(0x800152AC, 9);
    R(SP) -= 48u;
    SW(R(SP) + 0x20u, S0, SP);
    SW(R(SP) + 0x24u, S1, SP);
    SW(R(SP) + 0x28u, RA, SP);
    LW(kTrackTablePtr, S0, ZR);
    SETR(S1, 0);
    SW(R(SP) + 0x10u, ZR, SP);
    PSX_BRANCH_BEGIN(R(A0) == 0)
    PSX_BRANCH_END(cpu, 0x80015308, 0x800152D0)

    PSX_BH_BLOCK(cpu, 0x800152D0, 5);

    BLOCK_START(0x800152D0, 5);
    LHU(R(S0), V0, S0);
    SETR(V0, R(V0) & 0x8000u);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800152EC, 0x800152E4)

    // A channel's last track: its end word is skipped.
    PSX_BH_BLOCK(cpu, 0x800152E4, 2);
    BLOCK_START(0x800152E4, 2);
    SETR(S1, R(S1) + 1u);
    SETR(S0, R(S0) + 2u);
    PSX_RUN_ON(cpu, 0x800152EC);

    PSX_BH_BLOCK(cpu, 0x800152EC, 7);

    BLOCK_START(0x800152EC, 7);
    SETR(S0, R(S0) + 2u);
    LW(R(SP) + 0x10u, V0, SP);
    SETR(V0, R(V0) + 1u);
    SW(R(SP) + 0x10u, V0, SP);
    PSX_BRANCH_BEGIN(psx_sltu(R(V0), R(A0)) != 0)
    PSX_BRANCH_END(cpu, 0x800152D0, 0x80015308)

    PSX_BH_BLOCK(cpu, 0x80015308, 13);

    BLOCK_START(0x80015308, 13);
    SETR(V0, 1);
    SB(kFilterRecord, V0, ZR);
    SB(kFilterRecord + 1u, S1, ZR);
    LBU(kStageIndex, V0, ZR);
    SETR(V0, kMusicFileTable + psx_sll(R(V0), 1));
    LHU(R(V0), A0, V0);
    SETR(A1, R(SP) + 0x10u);
    PSX_CALL(cpu, fnLookup, 0x8001533C);

    PSX_BH_BLOCK(cpu, 0x8001533C, 23);

    BLOCK_START(0x8001533C, 23);
    SW(kTrackStartSector, V0, ZR);
    SW(kTrackEndSector, V0, ZR);
    LHU(R(S0), V1, S0);
    SETR(V1, psx_sll(R(V1) & 0x7FFFu, 4) + R(S1));
    SETR(A0, R(V0) + R(V1));
    SW(kTrackStartSector, A0, ZR);
    LHU(R(S0) + 2u, V1, S0);
    SETR(V1, psx_sll(R(V1) & 0x7FFFu, 4) + R(S1));
    SETR(V1, R(V0) + R(V1));
    SW(kTrackEndSector, V1, ZR);
    SETR(A1, kTrackStartPosition);
    PSX_CALL(cpu, fnCdIntToPos, 0x80015398);

    PSX_BH_BLOCK(cpu, 0x80015398, 4);

    BLOCK_START(0x80015398, 4);
    SW(kStartAttempts, ZR, ZR);
    PSX_CALL(cpu, fnStreamStart, 0x800153A8);

    PSX_BH_BLOCK(cpu, 0x800153A8, 6);

    BLOCK_START(0x800153A8, 6);
    LW(R(SP) + 0x28u, RA, SP);
    LW(R(SP) + 0x24u, S1, SP);
    LW(R(SP) + 0x20u, S0, SP);
    RETURN_POP(48u);
    PSX_FN_END();
}

// Streaming read start of the current track: CD-audio mixing on, status,
// then passes of set mode, set filter, seek and ReadS until one succeeds;
// the fifth pass since the track's choice is the last.
void func_800153C0(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_800153C0);
    PSX_BH_BLOCK(cpu, 0x800153C0, 7);
    BLOCK_START(0x800153C0, 7);
    R(SP) -= 32u;
    SW(R(SP) + 0x18u, S0, SP);
    SW(R(SP) + 0x1Cu, RA, SP);
    SETR(A0, 0);
    SETR(A1, 0);
    SETR(A2, 1);
    PSX_CALL(cpu, fnSpuCdSwitch, 0x800153DC);

    PSX_BH_BLOCK(cpu, 0x800153DC, 6);

    BLOCK_START(0x800153DC, 6);
    SETR(A0, kCmdGetStatus);
    SETR(A1, 0);
    SETR(A2, 0);
    PSX_CALL(cpu, fnRetry, 0x800153F4);

    PSX_BH_BLOCK(cpu, 0x800153F4, 9);

    BLOCK_START(0x800153F4, 9);
    SETR(V0, kMusicMode);
    SB(R(SP) + 0x10u, V0, SP);
    PSX_RUN_ON(cpu, 0x80015418);

    // A pass.
    PSX_BH_BLOCK(cpu, 0x80015418, 4);
    BLOCK_START(0x80015418, 4);
    LW(kStartAttempts, V0, ZR);
    SETR(V1, R(V0) + 1u);
    SW(kStartAttempts, V1, ZR);
    if (!psx_sltu(R(V0), kMusicPasses)) {
        SW(kLoaderState, ZR, ZR);
        SETR(V0, 0);
        PSX_GOTO(cpu, 0x800154A0);
    }
    PSX_RUN_ON(cpu, 0x80015428);

    PSX_BH_BLOCK(cpu, 0x80015428, 3);

    BLOCK_START(0x80015428, 3);
    SETR(A0, kCmdSetMode);
    SETR(A1, R(SP) + 0x10u);
    SETR(A2, 0);
    PSX_CALL(cpu, fnCdControlB, 0x80015434);

    PSX_BH_BLOCK(cpu, 0x80015434, 2);

    BLOCK_START(0x80015434, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80015418, 0x8001543C)

    PSX_BH_BLOCK(cpu, 0x8001543C, 4);

    BLOCK_START(0x8001543C, 4);
    SETR(A0, kCmdSetFilter);
    SETR(A1, kFilterRecord);
    SETR(A2, 0);
    PSX_CALL(cpu, fnCdControlB, 0x8001544C);

    PSX_BH_BLOCK(cpu, 0x8001544C, 2);

    BLOCK_START(0x8001544C, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80015418, 0x80015454)

    PSX_BH_BLOCK(cpu, 0x80015454, 5);

    BLOCK_START(0x80015454, 5);
    SETR(S0, kTrackStartPosition);
    SETR(A0, kCmdSeekL);
    SETR(A1, R(S0));
    SETR(A2, 0);
    PSX_CALL(cpu, fnCdControlB, 0x80015468);

    PSX_BH_BLOCK(cpu, 0x80015468, 2);

    BLOCK_START(0x80015468, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80015418, 0x80015470)

    PSX_BH_BLOCK(cpu, 0x80015470, 3);

    BLOCK_START(0x80015470, 3);
    SETR(A0, kCmdReadS);
    SETR(A1, R(S0));
    SETR(A2, 0);
    PSX_CALL(cpu, fnCdControlF, 0x8001547C);

    PSX_BH_BLOCK(cpu, 0x8001547C, 2);

    BLOCK_START(0x8001547C, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80015418, 0x80015484)

    PSX_BH_BLOCK(cpu, 0x80015484, 7);

    BLOCK_START(0x80015484, 7);
    SETR(V0, 1);
    SB(kLoaderStatus, V0, ZR);
    SW(kStreamFrameCount, ZR, ZR);
    SW(kLoaderState, V0, ZR);
    PSX_RUN_ON(cpu, 0x800154A0);

    PSX_BH_BLOCK(cpu, 0x800154A0, 5);

    BLOCK_START(0x800154A0, 5);
    LW(R(SP) + 0x1Cu, RA, SP);
    LW(R(SP) + 0x18u, S0, SP);
    RETURN_POP(32u);
    PSX_FN_END();
}

// Music volume: a0 & 0xFF.
void func_800154B4(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_800154B4);
    PSX_BH_BLOCK(cpu, 0x800154B4, 5);
    BLOCK_START(0x800154B4, 5);
    SETR(A0, R(A0) & 0xFFu);
    SW(kAudioVolume, A0, ZR);
    RETURN_POP(0u);
    PSX_FN_END();
}

// Mixer levels for a0 & 0xFF: L, 0, L, 0 in stereo, L >> 1 on every path
// otherwise; handed to the CD library.
void func_800154C8(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_800154C8);
    PSX_BH_BLOCK(cpu, 0x800154C8, 6);
    BLOCK_START(0x800154C8, 6);
    R(SP) -= 24u;
    SW(R(SP) + 0x10u, RA, SP);
    SETR(A0, R(A0) & 0xFFu);
    LW(kStereoFlag, V1, ZR);
    SETR(V0, 1);
    PSX_BRANCH_BEGIN(R(V1) != R(V0))
    PSX_BRANCH_END(cpu, 0x80015508, 0x800154E0)

    PSX_BH_BLOCK(cpu, 0x800154E0, 10);

    BLOCK_START(0x800154E0, 10);
    SB(kMixRecord + 0u, A0, ZR);
    SB(kMixRecord + 1u, ZR, ZR);
    SB(kMixRecord + 2u, A0, ZR);
    SB(kMixRecord + 3u, ZR, ZR);
    PSX_GOTO(cpu, 0x80015530);

    PSX_BH_BLOCK(cpu, 0x80015508, 10);

    BLOCK_START(0x80015508, 10);
    SETR(V0, psx_srl(R(A0), 1));
    SB(kMixRecord + 0u, V0, ZR);
    SB(kMixRecord + 1u, V0, ZR);
    SB(kMixRecord + 2u, V0, ZR);
    SB(kMixRecord + 3u, V0, ZR);
    PSX_RUN_ON(cpu, 0x80015530);

    PSX_BH_BLOCK(cpu, 0x80015530, 4);

    BLOCK_START(0x80015530, 4);
    SETR(A0, kMixRecord);
    PSX_CALL(cpu, fnCdMix, 0x80015540);

    PSX_BH_BLOCK(cpu, 0x80015540, 4);

    BLOCK_START(0x80015540, 4);
    LW(R(SP) + 0x10u, RA, SP);
    RETURN_POP(24u);
    PSX_FN_END();
}

// Mono mix at the current volume.
void func_80015550(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80015550);
    PSX_BH_BLOCK(cpu, 0x80015550, 8);
    BLOCK_START(0x80015550, 8);
    R(SP) -= 24u;
    SW(R(SP) + 0x10u, RA, SP);
    SW(kStereoFlag, ZR, ZR);
    LBU(kAudioVolume, A0, ZR);
    PSX_CALL(cpu, fnMixLevel, 0x80015570);

    PSX_BH_BLOCK(cpu, 0x80015570, 4);

    BLOCK_START(0x80015570, 4);
    LW(R(SP) + 0x10u, RA, SP);
    RETURN_POP(24u);
    PSX_FN_END();
}

// Stereo mix at the current volume.
void func_80015580(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80015580);
    PSX_BH_BLOCK(cpu, 0x80015580, 9);
    BLOCK_START(0x80015580, 9);
    R(SP) -= 24u;
    SW(R(SP) + 0x10u, RA, SP);
    SETR(V0, 1);
    SW(kStereoFlag, V0, ZR);
    LBU(kAudioVolume, A0, ZR);
    PSX_CALL(cpu, fnMixLevel, 0x800155A4);

    PSX_BH_BLOCK(cpu, 0x800155A4, 4);

    BLOCK_START(0x800155A4, 4);
    LW(R(SP) + 0x10u, RA, SP);
    RETURN_POP(24u);
    PSX_FN_END();
}

// Loader service: repairs a state of 3 or more, then calls the state's
// handler through the game's handler table.
void func_800155B4(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_800155B4);
    PSX_BH_BLOCK(cpu, 0x800155B4, 6);
    BLOCK_START(0x800155B4, 6);
    R(SP) -= 24u;
    SW(R(SP) + 0x10u, RA, SP);
    LW(kLoaderState, V0, ZR);
    SETR(V0, psx_sltu(R(V0), 3u));
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800155E0, 0x800155CC)

    PSX_BH_BLOCK(cpu, 0x800155CC, 5);

    BLOCK_START(0x800155CC, 5);
    SW(kLoaderState, ZR, ZR);
    SETR(V0, 0xFF);
    SB(kLoaderStatus, V0, ZR);
    PSX_RUN_ON(cpu, 0x800155E0);

    PSX_BH_BLOCK(cpu, 0x800155E0, 10);

    BLOCK_START(0x800155E0, 10);
    LW(kLoaderState, V0, ZR);
    SETR(V0, kStateHandlers + psx_sll(R(V0), 2));
    LW(R(V0), V0, V0);
    PSX_CALL_REG(cpu, V0, 0x80015608);

    PSX_BH_BLOCK(cpu, 0x80015608, 4);

    BLOCK_START(0x80015608, 4);
    LW(R(SP) + 0x10u, RA, SP);
    RETURN_POP(24u);
    PSX_FN_END();
}

// State 0, idle: status 0, music bit cleared.
void func_80015618(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80015618);
    PSX_BH_BLOCK(cpu, 0x80015618, 10);
    BLOCK_START(0x80015618, 10);
    SB(kLoaderStatus, ZR, ZR);
    LW(kGameFlags0, V0, ZR);
    SETR(V0, R(V0) & ~kMusicBit);
    SW(kGameFlags0, V0, ZR);
    RETURN_POP(0u);
    PSX_FN_END();
}

// State 1, track starting: polls the streaming read's completion, stops on
// a disk error, then waits for the drive to read (motor on, no seek error,
// reading) and ramps the mixer up; gives up after 181 spinning services or
// on motor off or seek error. The ramps' work word is XaStartFadeLevel.
void func_80015640(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80015640);
    PSX_BH_BLOCK(cpu, 0x80015640, 6);
    BLOCK_START(0x80015640, 6);
    R(SP) -= 24u;
    SW(R(SP) + 0x10u, S0, SP);
    SW(R(SP) + 0x14u, RA, SP);
    SETR(A0, 1);
    SETR(A1, 0);
    PSX_CALL(cpu, fnCdSync, 0x80015658);

    PSX_BH_BLOCK(cpu, 0x80015658, 5);

    BLOCK_START(0x80015658, 5);
    SW(kStartFadeLevel, V0, ZR);
    SETR(V1, kDiskError);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80015870, 0x8001566C)

    PSX_BH_BLOCK(cpu, 0x8001566C, 2);

    BLOCK_START(0x8001566C, 2);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x800156F0, 0x80015674)

    // Disk error: stop, then examine the drive as for a completion.
    PSX_BH_BLOCK(cpu, 0x80015674, 6);
    BLOCK_START(0x80015674, 6);
    LW(kAudioVolume, V0, ZR);
    SW(kStartFadeLevel, V0, ZR);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800156BC, 0x8001568C)

    PSX_BH_BLOCK(cpu, 0x8001568C, 4);

    BLOCK_START(0x8001568C, 4);
    LW(kStartFadeLevel, A0, ZR);
    SETR(A0, R(A0) & 0xFFu);
    PSX_CALL(cpu, fnMixLevel, 0x8001569C);

    PSX_BH_BLOCK(cpu, 0x8001569C, 8);

    BLOCK_START(0x8001569C, 8);
    LW(kStartFadeLevel, V0, ZR);
    SETR(V0, R(V0) - 1u);
    SW(kStartFadeLevel, V0, ZR);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8001568C, 0x800156BC)

    PSX_BH_BLOCK(cpu, 0x800156BC, 2);

    BLOCK_START(0x800156BC, 2);
    SETR(A0, 0);
    PSX_CALL(cpu, fnMixLevel, 0x800156C4);

    PSX_BH_BLOCK(cpu, 0x800156C4, 4);

    BLOCK_START(0x800156C4, 4);
    SETR(A0, kCmdPause);
    SETR(A1, 0);
    SETR(A2, 0);
    PSX_CALL(cpu, fnRetry, 0x800156D4);

    PSX_BH_BLOCK(cpu, 0x800156D4, 6);

    BLOCK_START(0x800156D4, 6);
    SW(kLoaderState, ZR, ZR);
    SETR(A0, 0);
    SETR(A1, 0);
    SETR(A2, 0);
    PSX_CALL(cpu, fnSpuCdSwitch, 0x800156EC);

    PSX_BH_BLOCK(cpu, 0x800156EC, 1);

    BLOCK_START(0x800156EC, 1);
    PSX_RUN_ON(cpu, 0x800156F0);

    PSX_BH_BLOCK(cpu, 0x800156F0, 8);

    BLOCK_START(0x800156F0, 8);
    SETR(V0, 2);
    SB(kLoaderStatus, V0, ZR);
    SETR(S0, kStartStatusResult);
    SETR(A0, kCmdGetStatus);
    SETR(A1, 0);
    SETR(A2, R(S0));
    PSX_CALL(cpu, fnCdControlB, 0x80015710);

    PSX_BH_BLOCK(cpu, 0x80015710, 2);

    BLOCK_START(0x80015710, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80015870, 0x80015718)

    PSX_BH_BLOCK(cpu, 0x80015718, 5);

    BLOCK_START(0x80015718, 5);
    LBU(R(S0), V0, S0);
    SETR(V0, R(V0) & 0x06u);
    PSX_BRANCH_BEGIN(R(V0) != kStatusMotorOn)
    PSX_BRANCH_END(cpu, 0x80015768, 0x8001572C)

    PSX_BH_BLOCK(cpu, 0x8001572C, 9);

    BLOCK_START(0x8001572C, 9);
    LW(kStreamFrameCount, V0, ZR);
    SETR(V1, R(V0) + 1u);
    SW(kStreamFrameCount, V1, ZR);
    SETR(V0, psx_sltu(R(V0), 181u));
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80015768, 0x80015750)

    // Seeking, or not reading yet: try again next service.
    PSX_BH_BLOCK(cpu, 0x80015750, 6);
    BLOCK_START(0x80015750, 6);
    LBU(R(S0), V0, S0);
    if (R(V0) & kStatusSeeking) PSX_GOTO(cpu, 0x80015870);
    SETR(V0, R(V0) & 0x20u);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80015870, 0x800157D0)

    // Give up: stop.
    PSX_BH_BLOCK(cpu, 0x80015768, 4);
    BLOCK_START(0x80015768, 4);
    LW(kAudioVolume, V0, ZR);
    SW(kStartFadeLevel, V0, ZR);
    if (R(V0) == 0) PSX_GOTO(cpu, 0x80015798);
    SETR(A0, R(V0) & 0xFFu);
    PSX_CALL(cpu, fnMixLevel, 0x80015778);

    PSX_BH_BLOCK(cpu, 0x80015778, 8);

    BLOCK_START(0x80015778, 8);
    LW(kStartFadeLevel, V0, ZR);
    SETR(V0, R(V0) - 1u);
    SW(kStartFadeLevel, V0, ZR);
    if (R(V0) == 0) PSX_GOTO(cpu, 0x80015798);
    SETR(A0, R(V0) & 0xFFu);
    PSX_CALL(cpu, fnMixLevel, 0x80015778);

    PSX_BH_BLOCK(cpu, 0x80015798, 2);

    BLOCK_START(0x80015798, 2);
    SETR(A0, 0);
    PSX_CALL(cpu, fnMixLevel, 0x800157A0);

    PSX_BH_BLOCK(cpu, 0x800157A0, 4);

    BLOCK_START(0x800157A0, 4);
    SETR(A0, kCmdPause);
    SETR(A1, 0);
    SETR(A2, 0);
    PSX_CALL(cpu, fnRetry, 0x800157B0);

    PSX_BH_BLOCK(cpu, 0x800157B0, 6);

    BLOCK_START(0x800157B0, 6);
    SW(kLoaderState, ZR, ZR);
    SETR(A0, 0);
    SETR(A1, 0);
    SETR(A2, 0);
    PSX_CALL(cpu, fnSpuCdSwitch, 0x800157C8);

    PSX_BH_BLOCK(cpu, 0x800157C8, 2);

    BLOCK_START(0x800157C8, 2);
    PSX_GOTO(cpu, 0x80015870);

    // The drive reads: ramp up to the volume, state 2, music bit set.
    PSX_BH_BLOCK(cpu, 0x800157D0, 2);
    BLOCK_START(0x800157D0, 2);
    SW(kStartFadeLevel, ZR, ZR);
    PSX_RUN_ON(cpu, 0x800157D8);

    PSX_BH_BLOCK(cpu, 0x800157D8, 2);

    BLOCK_START(0x800157D8, 2);
    LW(kAudioVolume, V0, ZR);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80015834, 0x800157E0)

    PSX_BH_BLOCK(cpu, 0x800157E0, 7);

    BLOCK_START(0x800157E0, 7);
    LW(kStartFadeLevel, A0, ZR);
    PSX_RUN_ON(cpu, 0x800157FC);

    PSX_BH_BLOCK(cpu, 0x800157FC, 4);

    BLOCK_START(0x800157FC, 4);
    SETR(A0, R(A0) & 0xFFu);
    PSX_CALL(cpu, fnMixLevel, 0x8001580C);

    PSX_BH_BLOCK(cpu, 0x8001580C, 10);

    BLOCK_START(0x8001580C, 10);
    LW(kStartFadeLevel, V0, ZR);
    SETR(V0, R(V0) + 1u);
    SW(kStartFadeLevel, V0, ZR);
    LW(kAudioVolume, V1, ZR);
    PSX_BRANCH_BEGIN(psx_sltu(R(V0), R(V1)) != 0)
    PSX_BRANCH_END(cpu, 0x800157E0, 0x80015834)

    PSX_BH_BLOCK(cpu, 0x80015834, 4);

    BLOCK_START(0x80015834, 4);
    LW(kAudioVolume, A0, ZR);
    SETR(A0, R(A0) & 0xFFu);
    PSX_CALL(cpu, fnMixLevel, 0x80015844);

    PSX_BH_BLOCK(cpu, 0x80015844, 11);

    BLOCK_START(0x80015844, 11);
    SW(kStreamFrameCount, ZR, ZR);
    SETR(V0, 2);
    SW(kLoaderState, V0, ZR);
    LW(kGameFlags0, V0, ZR);
    SETR(V0, R(V0) | kMusicBit);
    SW(kGameFlags0, V0, ZR);
    PSX_RUN_ON(cpu, 0x80015870);

    PSX_BH_BLOCK(cpu, 0x80015870, 5);

    BLOCK_START(0x80015870, 5);
    LW(R(SP) + 0x14u, RA, SP);
    LW(R(SP) + 0x10u, S0, SP);
    RETURN_POP(24u);
    PSX_FN_END();
}

// State 2, track playing: every 512 services (at count 256 mod 512) a
// status check, otherwise the play position against the track's end:
// far past it the track restarts, past it the music stops; the count ends
// the track at 2,251 services. The ramps' work word is XaPlayFadeLevel.
void func_80015884(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80015884);
    PSX_BH_BLOCK(cpu, 0x80015884, 11);
    BLOCK_START(0x80015884, 11);
    R(SP) -= 24u;
    SW(R(SP) + 0x10u, S0, SP);
    SW(R(SP) + 0x14u, RA, SP);
    SETR(S0, kPlayResult);
    LW(kStreamFrameCount, V1, ZR);
    SETR(V0, 3);
    SB(kLoaderStatus, V0, ZR);
    SETR(V0, R(V1) & 0x1FFu);
    PSX_BRANCH_BEGIN(R(V0) == 0x100u)
    PSX_BRANCH_END(cpu, 0x800159F4, 0x800158B0)

    PSX_BH_BLOCK(cpu, 0x800158B0, 6);

    BLOCK_START(0x800158B0, 6);
    SETR(A0, kCmdGetPosition);
    SETR(A1, 0);
    SETR(A2, R(S0));
    PSX_CALL(cpu, fnCdControlB, 0x800158C8);

    PSX_BH_BLOCK(cpu, 0x800158C8, 2);

    BLOCK_START(0x800158C8, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80015AAC, 0x800158D0)

    PSX_BH_BLOCK(cpu, 0x800158D0, 4);

    BLOCK_START(0x800158D0, 4);
    SB(R(S0) + 8u, ZR, S0);
    SETR(A0, R(S0) + 5u);
    PSX_CALL(cpu, fnCdPosToInt, 0x800158E0);

    PSX_BH_BLOCK(cpu, 0x800158E0, 9);

    BLOCK_START(0x800158E0, 9);
    SW(kCurrentSector, V0, ZR);
    LW(kTrackEndSector, V1, ZR);
    SETR(A0, R(V1) + 4500u);
    PSX_BRANCH_BEGIN(psx_sltu(R(A0), R(V0)) != 0)
    PSX_BRANCH_END(cpu, 0x80015904, 0x80015968)

    // Far past the end: ramp down and start the track again.
    PSX_BH_BLOCK(cpu, 0x80015904, 6);
    BLOCK_START(0x80015904, 6);
    LW(kAudioVolume, V0, ZR);
    SW(kPlayFadeLevel, V0, ZR);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8001594C, 0x8001591C)

    PSX_BH_BLOCK(cpu, 0x8001591C, 4);

    BLOCK_START(0x8001591C, 4);
    LW(kPlayFadeLevel, A0, ZR);
    SETR(A0, R(A0) & 0xFFu);
    PSX_CALL(cpu, fnMixLevel, 0x8001592C);

    PSX_BH_BLOCK(cpu, 0x8001592C, 8);

    BLOCK_START(0x8001592C, 8);
    LW(kPlayFadeLevel, V0, ZR);
    SETR(V0, R(V0) - 1u);
    SW(kPlayFadeLevel, V0, ZR);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8001591C, 0x8001594C)

    PSX_BH_BLOCK(cpu, 0x8001594C, 2);

    BLOCK_START(0x8001594C, 2);
    PSX_CALL(cpu, fnStreamStart, 0x80015954);

    PSX_BH_BLOCK(cpu, 0x80015954, 5);

    BLOCK_START(0x80015954, 5);
    SETR(V0, 6);
    SB(kLoaderStatus, V0, ZR);
    PSX_GOTO(cpu, 0x80015B50);

    PSX_BH_BLOCK(cpu, 0x80015968, 2);

    BLOCK_START(0x80015968, 2);
    PSX_BRANCH_BEGIN(psx_sltu(R(V1), R(V0)) == 0)
    PSX_BRANCH_END(cpu, 0x80015AAC, 0x80015970)

    // Past the end: stop (status 4 before the pause).
    PSX_BH_BLOCK(cpu, 0x80015970, 6);
    BLOCK_START(0x80015970, 6);
    LW(kAudioVolume, V0, ZR);
    SW(kPlayFadeLevel, V0, ZR);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800159B8, 0x80015988)

    PSX_BH_BLOCK(cpu, 0x80015988, 4);

    BLOCK_START(0x80015988, 4);
    LW(kPlayFadeLevel, A0, ZR);
    SETR(A0, R(A0) & 0xFFu);
    PSX_CALL(cpu, fnMixLevel, 0x80015998);

    PSX_BH_BLOCK(cpu, 0x80015998, 8);

    BLOCK_START(0x80015998, 8);
    LW(kPlayFadeLevel, V0, ZR);
    SETR(V0, R(V0) - 1u);
    SW(kPlayFadeLevel, V0, ZR);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80015988, 0x800159B8)

    PSX_BH_BLOCK(cpu, 0x800159B8, 2);

    BLOCK_START(0x800159B8, 2);
    SETR(A0, 0);
    PSX_CALL(cpu, fnMixLevel, 0x800159C0);

    PSX_BH_BLOCK(cpu, 0x800159C0, 7);

    BLOCK_START(0x800159C0, 7);
    SETR(V0, 4);
    SB(kLoaderStatus, V0, ZR);
    SETR(A0, kCmdPause);
    SETR(A1, 0);
    SETR(A2, 0);
    PSX_CALL(cpu, fnRetry, 0x800159DC);

    PSX_BH_BLOCK(cpu, 0x800159DC, 6);

    BLOCK_START(0x800159DC, 6);
    PSX_GOTO(cpu, 0x80015A90);

    // Status check.
    PSX_BH_BLOCK(cpu, 0x800159F4, 6);
    BLOCK_START(0x800159F4, 6);
    SETR(A0, kCmdGetStatus);
    SETR(A1, 0);
    SETR(A2, R(S0));
    PSX_CALL(cpu, fnCdControlB, 0x80015A0C);

    PSX_BH_BLOCK(cpu, 0x80015A0C, 2);

    BLOCK_START(0x80015A0C, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80015AAC, 0x80015A14)

    PSX_BH_BLOCK(cpu, 0x80015A14, 5);

    BLOCK_START(0x80015A14, 5);
    LBU(R(S0), V0, S0);
    SETR(V0, R(V0) & 0x34u);
    PSX_BRANCH_BEGIN(R(V0) == 0x20u)
    PSX_BRANCH_END(cpu, 0x80015AAC, 0x80015A28)

    PSX_BH_BLOCK(cpu, 0x80015A28, 8);

    BLOCK_START(0x80015A28, 8);
    SETR(V0, 8);
    SB(kLoaderStatus, V0, ZR);
    LW(kAudioVolume, V0, ZR);
    SW(kPlayFadeLevel, V0, ZR);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80015A78, 0x80015A48)

    PSX_BH_BLOCK(cpu, 0x80015A48, 4);

    BLOCK_START(0x80015A48, 4);
    LW(kPlayFadeLevel, A0, ZR);
    SETR(A0, R(A0) & 0xFFu);
    PSX_CALL(cpu, fnMixLevel, 0x80015A58);

    PSX_BH_BLOCK(cpu, 0x80015A58, 8);

    BLOCK_START(0x80015A58, 8);
    LW(kPlayFadeLevel, V0, ZR);
    SETR(V0, R(V0) - 1u);
    SW(kPlayFadeLevel, V0, ZR);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80015A48, 0x80015A78)

    PSX_BH_BLOCK(cpu, 0x80015A78, 2);

    BLOCK_START(0x80015A78, 2);
    SETR(A0, 0);
    PSX_CALL(cpu, fnMixLevel, 0x80015A80);

    PSX_BH_BLOCK(cpu, 0x80015A80, 4);

    BLOCK_START(0x80015A80, 4);
    SETR(A0, kCmdPause);
    SETR(A1, 0);
    SETR(A2, 0);
    PSX_CALL(cpu, fnRetry, 0x80015A90);

    PSX_BH_BLOCK(cpu, 0x80015A90, 5);

    BLOCK_START(0x80015A90, 5);
    SW(kLoaderState, ZR, ZR);
    SETR(A0, 0);
    SETR(A1, 0);
    PSX_RUN_ON(cpu, 0x80015AA4);

    PSX_BH_BLOCK(cpu, 0x80015AA4, 2);

    BLOCK_START(0x80015AA4, 2);
    SETR(A2, 0);
    PSX_CALL(cpu, fnSpuCdSwitch, 0x80015AAC);

    // Count the service; the time limit stops the track.
    PSX_BH_BLOCK(cpu, 0x80015AAC, 9);
    BLOCK_START(0x80015AAC, 9);
    LW(kStreamFrameCount, V0, ZR);
    SETR(V0, R(V0) + 1u);
    SW(kStreamFrameCount, V0, ZR);
    PSX_BRANCH_BEGIN(psx_sltu(R(V0), 2251u) != 0)
    PSX_BRANCH_END(cpu, 0x80015B50, 0x80015AD0)

    PSX_BH_BLOCK(cpu, 0x80015AD0, 8);

    BLOCK_START(0x80015AD0, 8);
    SETR(V0, 5);
    SB(kLoaderStatus, V0, ZR);
    LW(kAudioVolume, V0, ZR);
    SW(kPlayFadeLevel, V0, ZR);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80015B20, 0x80015AF0)

    PSX_BH_BLOCK(cpu, 0x80015AF0, 4);

    BLOCK_START(0x80015AF0, 4);
    LW(kPlayFadeLevel, A0, ZR);
    SETR(A0, R(A0) & 0xFFu);
    PSX_CALL(cpu, fnMixLevel, 0x80015B00);

    PSX_BH_BLOCK(cpu, 0x80015B00, 8);

    BLOCK_START(0x80015B00, 8);
    LW(kPlayFadeLevel, V0, ZR);
    SETR(V0, R(V0) - 1u);
    SW(kPlayFadeLevel, V0, ZR);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80015AF0, 0x80015B20)

    PSX_BH_BLOCK(cpu, 0x80015B20, 2);

    BLOCK_START(0x80015B20, 2);
    SETR(A0, 0);
    PSX_CALL(cpu, fnMixLevel, 0x80015B28);

    PSX_BH_BLOCK(cpu, 0x80015B28, 4);

    BLOCK_START(0x80015B28, 4);
    SETR(A0, kCmdPause);
    SETR(A1, 0);
    SETR(A2, 0);
    PSX_CALL(cpu, fnRetry, 0x80015B38);

    PSX_BH_BLOCK(cpu, 0x80015B38, 6);

    BLOCK_START(0x80015B38, 6);
    SW(kLoaderState, ZR, ZR);
    SETR(A0, 0);
    SETR(A1, 0);
    SETR(A2, 0);
    PSX_CALL(cpu, fnSpuCdSwitch, 0x80015B50);

    PSX_BH_BLOCK(cpu, 0x80015B50, 5);

    BLOCK_START(0x80015B50, 5);
    LW(R(SP) + 0x14u, RA, SP);
    LW(R(SP) + 0x10u, S0, SP);
    RETURN_POP(24u);
    PSX_FN_END();
}
