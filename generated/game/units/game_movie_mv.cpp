// The movie and picture routines of the game's movie unit: the
// decoder-output completion callback that moves each decoded movie slice
// into VRAM, the frame-number queries, the CD stream start at a file found
// by name and the restart at a frame, the CD-audio volume, fades and
// stereo routing through the drive's mixer record, the drive recovery that
// resets the read mode and parks the head on file 0, the picture decode
// (whole, or into VRAM one slice at a time through a one-slice buffer) and
// the upload of a decoded picture, and the buffer halves of the host-link
// stream reader.
//
// Registers across calls live in s0-s6, saved in each routine's guest
// stack frame; the drive loops have no bound of their own (every pass
// leaves through the dispatcher, so interrupts and the clock go on).
#include <initializer_list>

#include "runtime/core/compiled_unit.h"
#include "game_movie_rows.h"

#define R(n) cpu->gpr[n]

namespace {

enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, SP = 29, RA = 31,
};

// MovieStreamState.
constexpr u32 kStreamHi = 0x800B0000u;
constexpr u32 kSliceBuffer = 0x800AF120u, kEndFrame = 0x800AF128u, kDepth = 0x800AF12Cu;
constexpr u32 kStartSector = 0x800AF19Cu, kSliceRect = 0x800AF1A0u, kSliceWords = 0x800AF1ACu;
constexpr u32 kSliceCount = 0x800AF1B0u, kSlicesPerFrame = 0x800AF1B4u, kBusy = 0x800AF1B8u;
constexpr u32 kFrameNumber = 0x800AF1BCu, kParkPos = 0x800AF1CCu, kFileRecord = 0x800AF1D0u;
constexpr u32 kMixRecord = 0x800AF1E8u;
constexpr u32 kDeferredFlag = 0x800B7504u;
// CdAudioSettings.
constexpr u32 kSettingsHi = 0x80090000u;
constexpr u32 kVolume = 0x80092B38u, kStereo = 0x80092B3Cu;
// HostStreamState buffer halves.
constexpr u32 kHalf0 = 0x800AF208u, kHalf1 = 0x800AF20Cu;

// Routines called.
constexpr u32 kFnFileSector = 0x800150FCu;
constexpr u32 kFnFadeUp = 0x8005B508u, kFnFadeDown = 0x8005B5C8u, kFnRecover = 0x8005B804u, kFnPark = 0x8005B858u;
constexpr u32 kFnMdecReset = 0x800612B4u, kFnMdecIn = 0x80061420u, kFnMdecOut = 0x8006149Cu;
constexpr u32 kFnMdecOutSync = 0x800614F8u, kFnMdecOutCallback = 0x80061558u, kFnDecodeVlc = 0x80061A48u;
constexpr u32 kFnDrawSync = 0x800638B4u, kFnLoadImage = 0x80063B78u;
constexpr u32 kFnCdSync = 0x80078284u, kFnCdControlF = 0x800782F4u, kFnCdControlB = 0x80078558u;
constexpr u32 kFnCdMix = 0x8007869Cu, kFnIntToPos = 0x80078720u, kFnPosToInt = 0x80078824u;
constexpr u32 kFnStreamRead = 0x8007B010u, kFnStreamClear = 0x8007B0C4u, kFnStreamReady = 0x8007B4CCu;
constexpr u32 kFnVSync = 0x8007C0D4u;

// Drive commands and statuses.
constexpr u32 kCmdPause = 9u, kCmdSetFilter = 13u, kCmdSetMode = 14u, kCmdSeek = 21u;
constexpr u32 kStreamMode = 0x1C8u;
constexpr u32 kStatusDone = 2u, kStatusError = 5u;

inline void sw(CPUState* cpu, u32 pc, u32 addr, u32 rt, u32 base) { psx_bh_sw(cpu, pc, addr, rt, base); }
inline void sh(CPUState* cpu, u32 pc, u32 addr, u32 rt, u32 base) { psx_bh_sh(cpu, pc, addr, rt, base); }
inline void sb(CPUState* cpu, u32 pc, u32 addr, u32 rt, u32 base) { psx_bh_sb(cpu, pc, addr, rt, base); }

// Frame set-up and tear-down: sp moves by `size`, the registers listed
// go to (and come back from) consecutive words from `at`.
inline void push(CPUState* cpu, u32 pc, u32 size, u32 at, std::initializer_list<u32> regs) {
    R(SP) -= size;
    for (u32 r : regs) {
        sw(cpu, pc, R(SP) + at, r, SP);
        at += 4u;
    }
}
inline void pop(CPUState* cpu, u32 at, std::initializer_list<u32> regs) {
    for (u32 r : regs) {
        psx_bh_lw(cpu, R(SP) + at, r, SP);
        at += 4u;
    }
}

// The mixer record for level L: stereo {L, 0, L, 0}, mono four times m.
inline void mix_stereo(CPUState* cpu, u32 pc, u32 level_reg, u32 base) {
    sb(cpu, pc, kMixRecord + 0u, level_reg, base);
    sb(cpu, pc + 4u, kMixRecord + 1u, ZR, base);
    sb(cpu, pc + 8u, kMixRecord + 2u, level_reg, base);
    sb(cpu, pc + 12u, kMixRecord + 3u, ZR, base);
}
inline void mix_mono(CPUState* cpu, u32 pc, u32 half_reg, u32 base) {
    for (u32 i = 0; i < 4u; ++i) sb(cpu, pc + 4u * i, kMixRecord + i, half_reg, base);
}

// Signed 32-bit division by 2, rounding toward zero.
constexpr u32 half_toward_zero(u32 v) { return psx_sra(v + (v >> 31), 1); }

}  // namespace

// v0 = 1 once the frame being shown is at or past the end frame (unsigned).
void func_8005B298(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005B298);
    PSX_BH_BLOCK(cpu, 0x8005B298, 8);
    R(V0) = kStreamHi;
    psx_bh_lw(cpu, kFrameNumber, V0, V0);
    R(V1) = kStreamHi;
    psx_bh_lw(cpu, kEndFrame, V1, V1);
    R(V0) = psx_sltu(R(V0), R(V1)) ^ 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// v0 = the frame number being shown.
void func_8005B2B8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005B2B8);
    PSX_BH_BLOCK(cpu, 0x8005B2B8, 4);
    R(V0) = kStreamHi;
    psx_bh_lw(cpu, kFrameNumber, V0, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Starts the CD stream at the file record 0x800AF1D0 between a fade down
// and a fade up; repeats the command sequence from the wait after any
// failure, through the drive recovery after an error status. v0 = 0.
// Frame: 32 bytes, the filter bytes at +16, ra at +24.
void func_8005B2C8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005B2C8);
    PSX_BH_BLOCK(cpu, 0x8005B2C8, 4);
    push(cpu, 0x8005B2CC, 32u, 24u, {RA});
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFadeDown, 0x8005B2D8);

    PSX_BH_BLOCK(cpu, 0x8005B2D8, 7);
    R(V0) = 1u;
    sb(cpu, 0x8005B2DC, R(SP) + 16u, V0, SP);
    sb(cpu, 0x8005B2E0, R(SP) + 17u, V0, SP);
    R(A0) = kFileRecord;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnPosToInt, 0x8005B2F4);

    PSX_BH_BLOCK(cpu, 0x8005B2F4, 2);
    R(AT) = kStreamHi;
    sw(cpu, 0x8005B2F8, kStartSector, V0, AT);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005B2FC);

    // The wait for the current command.
    PSX_BH_BLOCK(cpu, 0x8005B2FC, 3);
    R(A0) = 0u;
    R(A1) = 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnCdSync, 0x8005B308);

    PSX_BH_BLOCK(cpu, 0x8005B308, 3);
    R(V1) = kStatusError;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    R(A0) = kCmdSetFilter;
    PSX_BRANCH_END(cpu, 0x8005B32C, 0x8005B314)

    // Drive error: recovery until it answers, then the wait again.
    PSX_BH_BLOCK(cpu, 0x8005B314, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRecover, 0x8005B31C);

    PSX_BH_BLOCK(cpu, 0x8005B31C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    R(A0) = 0u;
    PSX_BRANCH_END(cpu, 0x8005B314, 0x8005B324)

    PSX_BH_BLOCK(cpu, 0x8005B324, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8005B2FC);

    // Filter {1, 1}.
    PSX_BH_BLOCK(cpu, 0x8005B32C, 3);
    R(A1) = R(SP) + 16u;
    R(A2) = 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnCdControlB, 0x8005B338);

    PSX_BH_BLOCK(cpu, 0x8005B338, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005B2FC, 0x8005B340)

    // Seek to the file's start.
    PSX_BH_BLOCK(cpu, 0x8005B340, 5);
    R(A0) = kCmdSeek;
    R(A1) = kFileRecord;
    R(A2) = 0u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnCdControlB, 0x8005B354);

    PSX_BH_BLOCK(cpu, 0x8005B354, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005B2FC, 0x8005B35C)

    PSX_BH_BLOCK(cpu, 0x8005B35C, 2);
    R(A0) = kStreamMode;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStreamRead, 0x8005B364);

    PSX_BH_BLOCK(cpu, 0x8005B364, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005B2FC, 0x8005B36C)

    PSX_BH_BLOCK(cpu, 0x8005B36C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFadeUp, 0x8005B374);

    PSX_BH_BLOCK(cpu, 0x8005B374, 4);
    pop(cpu, 24u, {RA});
    R(V0) = 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The decoder-output completion callback: counts the slice, serves a
// deferred stream read, queues the slice's upload and, while slices
// remain, moves the rectangle one slice right and starts the next
// transfer into the same buffer. v0 = the new busy word.
// Frame: 24 bytes, s0 at +16, ra at +20.
void func_8005B388(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005B388);
    PSX_BH_BLOCK(cpu, 0x8005B388, 11);
    push(cpu, 0x8005B38C, 24u, 16u, {S0, RA});
    R(S0) = kStreamHi;
    psx_bh_lw(cpu, kSliceCount, V0, S0);
    R(V0) += 1u;
    sw(cpu, 0x8005B3A0, kSliceCount, V0, S0);
    R(V1) = kStreamHi;
    psx_bh_lw(cpu, kDeferredFlag, V1, V1);
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    PSX_BRANCH_END(cpu, 0x8005B3C4, 0x8005B3B4)

    PSX_BH_BLOCK(cpu, 0x8005B3B4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStreamReady, 0x8005B3BC);

    PSX_BH_BLOCK(cpu, 0x8005B3BC, 2);
    R(AT) = kStreamHi;
    sw(cpu, 0x8005B3C0, kDeferredFlag, ZR, AT);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005B3C4);

    PSX_BH_BLOCK(cpu, 0x8005B3C4, 5);
    psx_bh_lw(cpu, kSliceBuffer, A1, S0);
    R(A0) = kSliceRect;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnLoadImage, 0x8005B3D8);

    PSX_BH_BLOCK(cpu, 0x8005B3D8, 6);
    psx_bh_lw(cpu, kSliceCount, V0, S0);
    psx_bh_lw(cpu, kSlicesPerFrame, V1, S0);
    R(V0) = psx_sltu(R(V0), R(V1));
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005B42C, 0x8005B3F0)

    PSX_BH_BLOCK(cpu, 0x8005B3F0, 4);
    psx_bh_lw(cpu, kDepth, V0, S0);
    R(V1) = 16u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005B404, 0x8005B400)

    PSX_BH_BLOCK(cpu, 0x8005B400, 1);
    R(V1) = 24u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005B404);

    PSX_BH_BLOCK(cpu, 0x8005B404, 7);
    psx_bh_lhu(cpu, kSliceRect, V0, S0);
    R(V0) += R(V1);
    sh(cpu, 0x8005B40C, kSliceRect, V0, S0);
    psx_bh_lw(cpu, kSliceBuffer, A0, S0);
    psx_bh_lw(cpu, kSliceWords, A1, S0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMdecOut, 0x8005B420);

    PSX_BH_BLOCK(cpu, 0x8005B420, 3);
    R(V0) = 1u;
    sw(cpu, 0x8005B428, kBusy, V0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8005B430);

    PSX_BH_BLOCK(cpu, 0x8005B42C, 1);
    sw(cpu, 0x8005B42C, kBusy, ZR, S0);
    PSX_RUN_ON(cpu, 0x8005B430);

    PSX_BH_BLOCK(cpu, 0x8005B430, 4);
    pop(cpu, 16u, {S0, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Restarts the running stream at frame a0: the ring cleared, the position
// start sector + 10 n (computed once), then poll, pause, seek without
// waiting and the streaming read, repeated from the poll after any
// failure. v0 = the streaming read's result.
// Frame: 32 bytes, the position at +16, s0 at +20, ra at +24.
void func_8005B460(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005B460);
    PSX_BH_BLOCK(cpu, 0x8005B460, 5);
    push(cpu, 0x8005B464, 32u, 20u, {S0, RA});
    R(S0) = R(A0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnStreamClear, 0x8005B474);

    PSX_BH_BLOCK(cpu, 0x8005B474, 8);
    R(V0) = kStreamHi;
    psx_bh_lw(cpu, kStartSector, V0, V0);
    R(V1) = ((R(S0) << 2) + R(S0)) << 1;
    R(A0) = R(V0) + R(V1);
    R(A1) = R(SP) + 16u;
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, kFnIntToPos, 0x8005B494);

    // The poll until the current command has completed.
    PSX_BH_BLOCK(cpu, 0x8005B494, 3);
    R(A0) = 1u;
    R(A1) = 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnCdSync, 0x8005B4A0);

    PSX_BH_BLOCK(cpu, 0x8005B4A0, 3);
    R(V1) = kStatusDone;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    R(A0) = kCmdPause;
    PSX_BRANCH_END(cpu, 0x8005B494, 0x8005B4AC)

    PSX_BH_BLOCK(cpu, 0x8005B4AC, 3);
    R(A1) = 0u;
    R(A2) = 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnCdControlB, 0x8005B4B8);

    PSX_BH_BLOCK(cpu, 0x8005B4B8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005B494, 0x8005B4C0)

    PSX_BH_BLOCK(cpu, 0x8005B4C0, 4);
    R(A0) = kCmdSeek;
    R(A1) = R(SP) + 16u;
    R(A2) = 0u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnCdControlF, 0x8005B4D0);

    PSX_BH_BLOCK(cpu, 0x8005B4D0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005B494, 0x8005B4D8)

    PSX_BH_BLOCK(cpu, 0x8005B4D8, 2);
    R(A0) = kStreamMode;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStreamRead, 0x8005B4E0);

    PSX_BH_BLOCK(cpu, 0x8005B4E0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005B494, 0x8005B4E8)

    PSX_BH_BLOCK(cpu, 0x8005B4E8, 4);
    pop(cpu, 20u, {S0, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Fade up: one mixer write per level 0, 1, ..., V (the volume re-read
// after every write, compared unsigned), routed by the stereo flag read
// once at the start. v0 = 1.
// Frame: 32 bytes, s0 (level), s1 (stereo flag), s2 (record base), ra.
void func_8005B508(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005B508);
    PSX_BH_BLOCK(cpu, 0x8005B508, 9);
    push(cpu, 0x8005B50C, 32u, 16u, {S0, S1, S2, RA});
    R(V0) = kSettingsHi;
    psx_bh_lw(cpu, kStereo, S1, V0);
    R(S0) = 0u;
    R(S2) = kStreamHi;
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x8005B52C);

    PSX_BH_BLOCK(cpu, 0x8005B52C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S1) == 0u)
    PSX_BRANCH_END(cpu, 0x8005B548, 0x8005B534)

    PSX_BH_BLOCK(cpu, 0x8005B534, 5);
    mix_stereo(cpu, 0x8005B534, S0, S2);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8005B564);

    PSX_BH_BLOCK(cpu, 0x8005B548, 7);
    R(V0) = half_toward_zero(R(S0));
    mix_mono(cpu, 0x8005B554, V0, S2);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8005B564);

    PSX_BH_BLOCK(cpu, 0x8005B564, 3);
    R(A0) = kMixRecord;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnCdMix, 0x8005B570);

    PSX_BH_BLOCK(cpu, 0x8005B570, 6);
    R(V0) = kSettingsHi;
    psx_bh_lw(cpu, kVolume, V0, V0);
    R(S0) += 1u;
    R(V0) = psx_sltu(R(V0), R(S0));
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005B52C, 0x8005B588)

    PSX_BH_BLOCK(cpu, 0x8005B588, 7);
    R(V0) = 1u;
    pop(cpu, 16u, {S0, S1, S2, RA});
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Fade down: one mixer write per level V, V - 2, ... while the level is
// not negative (V read once, signed; a negative V writes nothing).
// Frame as the fade up.
void func_8005B5C8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005B5C8);
    PSX_BH_BLOCK(cpu, 0x8005B5C8, 11);
    push(cpu, 0x8005B5CC, 32u, 16u, {S0, S1, S2, RA});
    R(V0) = kSettingsHi;
    psx_bh_lw(cpu, kStereo, S1, V0);
    psx_bh_lw(cpu, kVolume, S0, V0);
    R(S2) = kStreamHi;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S0)) < 0)
    PSX_BRANCH_END(cpu, 0x8005B644, 0x8005B5F4)

    PSX_BH_BLOCK(cpu, 0x8005B5F4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S1) == 0u)
    PSX_BRANCH_END(cpu, 0x8005B610, 0x8005B5FC)

    PSX_BH_BLOCK(cpu, 0x8005B5FC, 5);
    mix_stereo(cpu, 0x8005B5FC, S0, S2);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8005B62C);

    PSX_BH_BLOCK(cpu, 0x8005B610, 7);
    R(V0) = half_toward_zero(R(S0));
    mix_mono(cpu, 0x8005B61C, V0, S2);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8005B62C);

    PSX_BH_BLOCK(cpu, 0x8005B62C, 3);
    R(A0) = kMixRecord;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnCdMix, 0x8005B638);

    PSX_BH_BLOCK(cpu, 0x8005B638, 3);
    R(S0) -= 2u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S0)) >= 0)
    PSX_BRANCH_END(cpu, 0x8005B5F4, 0x8005B644)

    PSX_BH_BLOCK(cpu, 0x8005B644, 6);
    pop(cpu, 16u, {S0, S1, S2, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Volume a0, stored and applied with the stored routing. v0 = 1.
// Frame: 24 bytes, ra at +16.
void func_8005B690(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005B690);
    PSX_BH_BLOCK(cpu, 0x8005B690, 8);
    push(cpu, 0x8005B694, 24u, 16u, {RA});
    R(V1) = kSettingsHi;
    sw(cpu, 0x8005B69C, kVolume, A0, V1);
    psx_bh_lw(cpu, kStereo, V0, V1);
    R(V1) = kStreamHi;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005B6C4, 0x8005B6B0)

    PSX_BH_BLOCK(cpu, 0x8005B6B0, 5);
    mix_stereo(cpu, 0x8005B6B0, A0, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8005B6D8);

    PSX_BH_BLOCK(cpu, 0x8005B6C4, 5);
    R(V0) = R(A0) >> 1;
    mix_mono(cpu, 0x8005B6C8, V0, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005B6D8);

    PSX_BH_BLOCK(cpu, 0x8005B6D8, 4);
    R(A0) = kMixRecord;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnCdMix, 0x8005B6E8);

    PSX_BH_BLOCK(cpu, 0x8005B6E8, 4);
    R(V0) = 1u;
    pop(cpu, 16u, {RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Stereo flag a0, stored and applied with the stored volume. v0 = 1.
// Frame: 24 bytes, ra at +16.
void func_8005B718(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005B718);
    PSX_BH_BLOCK(cpu, 0x8005B718, 8);
    push(cpu, 0x8005B71C, 24u, 16u, {RA});
    R(V1) = kSettingsHi;
    sw(cpu, 0x8005B724, kStereo, A0, V1);
    psx_bh_lw(cpu, kVolume, V0, V1);
    R(V1) = kStreamHi;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005B74C, 0x8005B738)

    PSX_BH_BLOCK(cpu, 0x8005B738, 5);
    mix_stereo(cpu, 0x8005B738, V0, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8005B760);

    PSX_BH_BLOCK(cpu, 0x8005B74C, 5);
    R(V0) >>= 1;
    mix_mono(cpu, 0x8005B750, V0, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005B760);

    PSX_BH_BLOCK(cpu, 0x8005B760, 4);
    R(A0) = kMixRecord;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnCdMix, 0x8005B770);

    PSX_BH_BLOCK(cpu, 0x8005B770, 4);
    R(V0) = 1u;
    pop(cpu, 16u, {RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The two recovery routines: set mode with one mode byte; when the drive's
// status byte (response byte 0) is non-zero, three vertical blanks and the
// head parked; v0 = the status byte. Frame: 32 bytes, the parameter byte
// at +16, the response at +20..+27, ra at +28.
// The two drive recovery routines: set mode with one mode byte; when the
// drive's status byte (response byte 0) is non-zero, three vertical blanks
// and the head parked on file 0. Frame: 32 bytes, the parameter byte at
// +16, the response at +20..+27, ra at +28.
// v0 = the drive's status byte after set mode 0x90u (0 returns at once).
void func_8005B7B0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005B7B0);
    PSX_BH_BLOCK(cpu, 0x8005B7B0, 8);
    push(cpu, 0x8005B7B4, 32u, 28u, {RA});
    R(V0) = 0x90u;
    sb(cpu, 0x8005B7BC, R(SP) + 16u, V0, SP);
    R(A0) = kCmdSetMode;
    R(A1) = R(SP) + 16u;
    R(A2) = R(SP) + 20u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnCdControlB, 0x8005B7D0);

    PSX_BH_BLOCK(cpu, 0x8005B7D0, 4);
    psx_bh_lbu(cpu, R(SP) + 20u, V0, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005B7F4, 0x8005B7E0)

    PSX_BH_BLOCK(cpu, 0x8005B7E0, 2);
    R(A0) = 3u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnVSync, 0x8005B7E8);

    PSX_BH_BLOCK(cpu, 0x8005B7E8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPark, 0x8005B7F0);

    PSX_BH_BLOCK(cpu, 0x8005B7F0, 1);
    psx_bh_lbu(cpu, R(SP) + 20u, V0, SP);
    PSX_RUN_ON(cpu, 0x8005B7F4);

    PSX_BH_BLOCK(cpu, 0x8005B7F4, 3);
    pop(cpu, 28u, {RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// v0 = the drive's status byte after set mode 0xA8u (0 returns at once).
void func_8005B804(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005B804);
    PSX_BH_BLOCK(cpu, 0x8005B804, 8);
    push(cpu, 0x8005B808, 32u, 28u, {RA});
    R(V0) = 0xA8u;
    sb(cpu, 0x8005B810, R(SP) + 16u, V0, SP);
    R(A0) = kCmdSetMode;
    R(A1) = R(SP) + 16u;
    R(A2) = R(SP) + 20u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnCdControlB, 0x8005B824);

    PSX_BH_BLOCK(cpu, 0x8005B824, 4);
    psx_bh_lbu(cpu, R(SP) + 20u, V0, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005B848, 0x8005B834)

    PSX_BH_BLOCK(cpu, 0x8005B834, 2);
    R(A0) = 3u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnVSync, 0x8005B83C);

    PSX_BH_BLOCK(cpu, 0x8005B83C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPark, 0x8005B844);

    PSX_BH_BLOCK(cpu, 0x8005B844, 1);
    psx_bh_lbu(cpu, R(SP) + 20u, V0, SP);
    PSX_RUN_ON(cpu, 0x8005B848);

    PSX_BH_BLOCK(cpu, 0x8005B848, 3);
    pop(cpu, 28u, {RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Parks the head on file 0: its sector as a BCD position at 0x800AF1CC,
// then poll, seek and pause, repeated from the poll after any failure.
// v0 = 1. Frame: 24 bytes, the size word at +16, ra at +20.
void func_8005B858(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005B858);
    PSX_BH_BLOCK(cpu, 0x8005B858, 5);
    push(cpu, 0x8005B85C, 24u, 20u, {RA});
    R(A0) = 0u;
    R(A1) = R(SP) + 16u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnFileSector, 0x8005B86C);

    PSX_BH_BLOCK(cpu, 0x8005B86C, 4);
    R(A0) = R(V0);
    R(A1) = kParkPos;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnIntToPos, 0x8005B87C);

    PSX_BH_BLOCK(cpu, 0x8005B87C, 3);
    R(A0) = 1u;
    R(A1) = 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnCdSync, 0x8005B888);

    PSX_BH_BLOCK(cpu, 0x8005B888, 3);
    R(V1) = kStatusDone;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    R(A0) = kCmdSeek;
    PSX_BRANCH_END(cpu, 0x8005B87C, 0x8005B894)

    PSX_BH_BLOCK(cpu, 0x8005B894, 4);
    R(A1) = kParkPos;
    R(A2) = 0u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnCdControlB, 0x8005B8A4);

    PSX_BH_BLOCK(cpu, 0x8005B8A4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    R(A0) = kCmdPause;
    PSX_BRANCH_END(cpu, 0x8005B87C, 0x8005B8AC)

    PSX_BH_BLOCK(cpu, 0x8005B8AC, 3);
    R(A1) = 0u;
    R(A2) = 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnCdControlB, 0x8005B8B8);

    PSX_BH_BLOCK(cpu, 0x8005B8B8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005B87C, 0x8005B8C0)

    PSX_BH_BLOCK(cpu, 0x8005B8C0, 4);
    R(V0) = 1u;
    pop(cpu, 20u, {RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Decodes a whole picture into RAM in one decoder-output transfer:
// a0 = compressed picture, a1 = run-level buffer, a2 = destination,
// a3 = width, caller's sp+16 = height, sp+20 = mode. No result.
// Frame: 40 bytes, s0 (run-level), s1 (destination), s2 (width), s3
// (picture) from +16, ra at +32.
void func_8005B8E0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005B8E0);
    PSX_BH_BLOCK(cpu, 0x8005B8E0, 12);
    push(cpu, 0x8005B8E4, 40u, 16u, {S0, S1, S2, S3, RA});
    R(S3) = R(A0);
    R(S0) = R(A1);
    R(S1) = R(A2);
    R(S2) = R(A3);
    R(A0) = 0u;
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, kFnMdecReset, 0x8005B910);

    PSX_BH_BLOCK(cpu, 0x8005B910, 3);
    R(A0) = R(S3);
    R(A1) = R(S0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnDecodeVlc, 0x8005B91C);

    PSX_BH_BLOCK(cpu, 0x8005B91C, 4);
    R(A0) = R(S0);
    psx_bh_lw(cpu, R(SP) + 60u, A1, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMdecIn, 0x8005B92C);

    PSX_BH_BLOCK(cpu, 0x8005B92C, 7);
    psx_bh_lw(cpu, R(SP) + 56u, V0, SP);
    {
        const PsxHiLo p = psx_mult(R(S2), R(V0));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
    }
    psx_bh_lw(cpu, R(SP) + 60u, V1, SP);
    R(V0) = cpu->lo;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V1) != 0u)
    R(A1) = R(V0) >> 1;
    PSX_BRANCH_END(cpu, 0x8005B950, 0x8005B948)

    PSX_BH_BLOCK(cpu, 0x8005B948, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8005B95C);

    // Three bytes a pixel: (2n + n) >> 2 words.
    PSX_BH_BLOCK(cpu, 0x8005B950, 3);
    R(A1) = ((R(V0) << 1) + R(V0)) >> 2;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8005B95C);

    PSX_BH_BLOCK(cpu, 0x8005B95C, 3);
    R(A0) = R(S1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMdecOut, 0x8005B968);

    PSX_BH_BLOCK(cpu, 0x8005B968, 2);
    R(A0) = 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMdecOutSync, 0x8005B970);

    PSX_BH_BLOCK(cpu, 0x8005B970, 7);
    pop(cpu, 16u, {S0, S1, S2, S3, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 40u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Decodes a picture into VRAM one slice at a time through the one-slice
// buffer: a0 = VramRect, a1 = compressed picture, a2 = run-level buffer,
// a3 = slice buffer, caller's sp+16 = mode. No result.
// Frame: 56 bytes, the slice rectangle at +16, s0 (rect), s1 (picture),
// s2 (run-level), s3 (slice buffer), s4 (slice width S), s5 (VRAM width
// V), s6 (units done k) from +24, ra at +52.
void func_8005B990(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005B990);
    PSX_BH_BLOCK(cpu, 0x8005B990, 15);
    push(cpu, 0x8005B994, 56u, 24u, {S0, S1, S2, S3, S4, S5, S6, RA});
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S2) = R(A2);
    R(S3) = R(A3);
    R(A0) = 0u;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnMdecReset, 0x8005B9CC);

    PSX_BH_BLOCK(cpu, 0x8005B9CC, 2);
    R(A0) = 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMdecOutCallback, 0x8005B9D4);

    PSX_BH_BLOCK(cpu, 0x8005B9D4, 3);
    R(A0) = R(S1);
    R(A1) = R(S2);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnDecodeVlc, 0x8005B9E0);

    PSX_BH_BLOCK(cpu, 0x8005B9E0, 4);
    R(A0) = R(S2);
    psx_bh_lw(cpu, R(SP) + 72u, A1, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMdecIn, 0x8005B9F0);

    PSX_BH_BLOCK(cpu, 0x8005B9F0, 4);
    psx_bh_lw(cpu, R(SP) + 72u, V0, SP);
    R(S4) = 16u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005BA04, 0x8005BA00)

    PSX_BH_BLOCK(cpu, 0x8005BA00, 1);
    R(S4) = 24u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005BA04);

    // The slice rectangle {x, y, S, h}; V = (w S) >> 4.
    PSX_BH_BLOCK(cpu, 0x8005BA04, 13);
    psx_bh_lhu(cpu, R(S0) + 0u, V0, S0);
    sh(cpu, 0x8005BA08, R(SP) + 16u, V0, SP);
    psx_bh_lhu(cpu, R(S0) + 2u, V0, S0);
    sh(cpu, 0x8005BA10, R(SP) + 18u, V0, SP);
    sh(cpu, 0x8005BA14, R(SP) + 20u, S4, SP);
    psx_bh_lhu(cpu, R(S0) + 6u, V0, S0);
    sh(cpu, 0x8005BA1C, R(SP) + 22u, V0, SP);
    psx_bh_lh(cpu, R(S0) + 4u, V0, S0);
    {
        const PsxHiLo p = psx_mult(R(V0), R(S4));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
    }
    R(V0) = cpu->lo;
    R(S5) = R(V0) >> 4;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(S5) == 0u)
    R(S6) = 0u;
    PSX_BRANCH_END(cpu, 0x8005BA90, 0x8005BA38)

    // One slice: decoder output of (S 2h) >> 2 words into the buffer.
    PSX_BH_BLOCK(cpu, 0x8005BA38, 9);
    psx_bh_lh(cpu, R(S0) + 6u, V0, S0);
    R(V0) <<= 1;
    {
        const PsxHiLo p = psx_mult(R(S4), R(V0));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
    }
    R(A1) = cpu->lo >> 2;
    R(A0) = R(S3);
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnMdecOut, 0x8005BA5C);

    PSX_BH_BLOCK(cpu, 0x8005BA5C, 2);
    R(A0) = 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMdecOutSync, 0x8005BA64);

    PSX_BH_BLOCK(cpu, 0x8005BA64, 3);
    R(A0) = R(SP) + 16u;
    R(A1) = R(S3);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnLoadImage, 0x8005BA70);

    PSX_BH_BLOCK(cpu, 0x8005BA70, 2);
    R(A0) = 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDrawSync, 0x8005BA78);

    PSX_BH_BLOCK(cpu, 0x8005BA78, 6);
    R(S6) += R(S4);
    psx_bh_lhu(cpu, R(SP) + 16u, V0, SP);
    R(V0) += R(S4);
    R(V1) = psx_sltu(R(S6), R(S5));
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V1) != 0u)
    sh(cpu, 0x8005BA8C, R(SP) + 16u, V0, SP);
    PSX_BRANCH_END(cpu, 0x8005BA38, 0x8005BA90)

    PSX_BH_BLOCK(cpu, 0x8005BA90, 9);
    pop(cpu, 24u, {S0, S1, S2, S3, S4, S5, S6, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 56u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Uploads a decoded picture slice by slice: a0 = VramRect, a1 = the
// pixels as consecutive slices, a2 = mode. No result.
// Frame: 56 bytes, the slice rectangle at +16, s0 (rect), s1 (source),
// s2 (S), s3 (V), s4 (k), s5 (bytes a slice) from +24, ra at +48.
void func_8005BAB4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005BAB4);
    PSX_BH_BLOCK(cpu, 0x8005BAB4, 13);
    push(cpu, 0x8005BAB8, 56u, 24u, {S0, S1, S2, S3, S4, S5, RA});
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S2) = 16u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(A2) == 0u)
    PSX_BRANCH_END(cpu, 0x8005BAEC, 0x8005BAE8)

    PSX_BH_BLOCK(cpu, 0x8005BAE8, 1);
    R(S2) = 24u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005BAEC);

    PSX_BH_BLOCK(cpu, 0x8005BAEC, 14);
    psx_bh_lhu(cpu, R(S0) + 0u, V0, S0);
    sh(cpu, 0x8005BAF0, R(SP) + 16u, V0, SP);
    psx_bh_lhu(cpu, R(S0) + 2u, V0, S0);
    sh(cpu, 0x8005BAF8, R(SP) + 18u, V0, SP);
    sh(cpu, 0x8005BAFC, R(SP) + 20u, S2, SP);
    psx_bh_lhu(cpu, R(S0) + 6u, V0, S0);
    sh(cpu, 0x8005BB04, R(SP) + 22u, V0, SP);
    psx_bh_lh(cpu, R(S0) + 4u, V0, S0);
    {
        const PsxHiLo p = psx_mult(R(V0), R(S2));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
    }
    R(V0) = cpu->lo;
    R(S3) = R(V0) >> 4;
    psx_bh_lh(cpu, R(S0) + 6u, V1, S0);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(A2) != 0u)
    R(S5) = R(V1) << 5;
    PSX_BRANCH_END(cpu, 0x8005BB2C, 0x8005BB24)

    PSX_BH_BLOCK(cpu, 0x8005BB24, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8005BB4C);

    // 4 ((16h + 32h) / 4), the division signed.
    PSX_BH_BLOCK(cpu, 0x8005BB2C, 8);
    R(V0) = (R(V1) << 4) + (R(V1) << 5);
    R(AT) = psx_srl(psx_sra(R(V0), 31), 30);
    R(V0) = psx_sra(R(V0) + R(AT), 2);
    R(S5) = R(V0) << 2;
    PSX_CYC_ESTIMATE(8);
    PSX_RUN_ON(cpu, 0x8005BB4C);

    PSX_BH_BLOCK(cpu, 0x8005BB4C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S3) == 0u)
    R(S4) = 0u;
    PSX_BRANCH_END(cpu, 0x8005BB88, 0x8005BB54)

    PSX_BH_BLOCK(cpu, 0x8005BB54, 3);
    R(A0) = R(SP) + 16u;
    R(A1) = R(S1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnLoadImage, 0x8005BB60);

    PSX_BH_BLOCK(cpu, 0x8005BB60, 2);
    R(A0) = 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDrawSync, 0x8005BB68);

    PSX_BH_BLOCK(cpu, 0x8005BB68, 8);
    R(S4) += R(S2);
    psx_bh_lhu(cpu, R(SP) + 16u, V0, SP);
    R(S1) += R(S5);
    R(V0) += R(S2);
    sh(cpu, 0x8005BB78, R(SP) + 16u, V0, SP);
    R(V0) = psx_sltu(R(S4), R(S3));
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8005BB54, 0x8005BB88)

    PSX_BH_BLOCK(cpu, 0x8005BB88, 8);
    pop(cpu, 24u, {S0, S1, S2, S3, S4, S5, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 56u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The host-link reader's buffer halves: a0 and a0 + (a1 >> 1) sectors.
void func_8005BBA8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005BBA8);
    PSX_BH_BLOCK(cpu, 0x8005BBA8, 9);
    R(V0) = kStreamHi;
    sw(cpu, 0x8005BBAC, kHalf0, A0, V0);
    R(A1) = R(A0) + ((R(A1) >> 1) << 11);
    sw(cpu, 0x8005BBBC, kHalf1, A1, V0);
    PSX_CYC_ESTIMATE(5);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
