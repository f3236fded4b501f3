// Movie streaming: the opens by path name and by file number, the frame
// step, the close and the upload wait (unit "game_movie", fragment
// "upmovie"). The unit's frame is the shared header's, with its default
// load clear.
#include "runtime/core/compiled_unit.h"
#include "game_movie_rows.h"
#include "game_up_common.h"

using namespace gup;

namespace {
// MovieStreamState.
constexpr u32 kRunLength0 = 0x800AF118u, kRunLength1 = 0x800AF11Cu, kSliceBuffer = 0x800AF120u;
constexpr u32 kEndFrame = 0x800AF128u, kModeWord = 0x800AF12Cu, kRunIndex = 0x800AF130u;
constexpr u32 kHeader = 0x800AF17Cu, kHeaderFrame = 0x800AF184u, kHeaderW = 0x800AF18Cu, kHeaderH = 0x800AF18Eu;
constexpr u32 kStartSector = 0x800AF19Cu;
constexpr u32 kSliceX = 0x800AF1A0u, kSliceY = 0x800AF1A2u, kSliceW = 0x800AF1A4u, kSliceH = 0x800AF1A6u;
constexpr u32 kSliceWords = 0x800AF1ACu, kSlicesDone = 0x800AF1B0u, kSliceCount = 0x800AF1B4u;
constexpr u32 kUploadBusy = 0x800AF1B8u, kFrameNumber = 0x800AF1BCu, kPrevFrame = 0x800AF1C0u;
constexpr u32 kShownW = 0x800AF1C4u, kShownH = 0x800AF1C8u;
constexpr u32 kFileRecord = 0x800AF1D0u, kPositionResult = 0x800AF1ECu, kRingAddress = 0x800AF200u;
constexpr u32 kDecodeOff = 0x80092B40u;
constexpr u32 kSliceCallback = 0x8005B388u;
constexpr u32 kFnDecReset = 0x800612B4u, kFnDecCallback = 0x80061558u, kFnDecIn = 0x80061420u;
constexpr u32 kFnDecOut = 0x8006149Cu, kFnVlc = 0x80061A48u;
constexpr u32 kFnRingSet = 0x80077FF0u, kFnStreamReset = 0x8007B26Cu, kFnFrameGet = 0x8007B3E8u;
constexpr u32 kFnFrameFree = 0x8007B2F4u, kFnStreamRead = 0x8007B010u, kFnCdSync = 0x80078284u;
constexpr u32 kFnCdCommand = 0x80078558u, kFnToBcd = 0x80078720u, kFnFromBcd = 0x80078824u;
constexpr u32 kFnFind = 0x80079FDCu, kFnDataCallback = 0x800786DCu, kFnReadyCallback = 0x800782DCu;
constexpr u32 kFnStreamOff = 0x8007B124u, kFnFileSector = 0x800150FCu, kFnVsync = 0x8007C0D4u;
constexpr u32 kFnFadeDown = 0x8005B5C8u, kFnFadeUp = 0x8005B508u, kFnRecoverA8 = 0x8005B804u;
constexpr u32 kFnRecover90 = 0x8005B7B0u, kFnPathSeek = 0x8005B2C8u;
constexpr u32 kCdSetFilter = 0x0Du, kCdSeek = 0x15u, kCdPosition = 0x11u, kCdPause = 0x08u;
constexpr u32 kCdComplete = 2u, kStreamMode = 0x1C8u;
constexpr u32 kOpenTries = 301u, kPathOpenTries = 601u, kStepTries = 180u;

// A width or height rounded to the nearest multiple of 16 (8 rounds up).
inline u32 rounded(u32 v) { return ((v + 8u) & ~15u) & 0xFFFFu; }

// The state the two opens set from their arguments: a2 the end frame,
// the run-length and slice buffers and the mode word from the caller's
// stack words at args + 4.. (args = the caller's sp + 16).
inline void open_state(CPUState* cpu, u32 pc, u32 args) {
    gsw(cpu, pc, kEndFrame, A2);
    gsw(cpu, pc, kRunIndex, ZR);
    gsw(cpu, pc, kUploadBusy, ZR);
    gsw(cpu, pc, kFrameNumber, ZR);
    gsw(cpu, pc, kPrevFrame, ZR);
    fw(cpu, SP, args + 16u, V0);
    gsw(cpu, pc, kModeWord, V0);
    fw(cpu, SP, args + 4u, V1);
    gsw(cpu, pc, kRunLength0, V1);
    fw(cpu, SP, args + 8u, V1);
    gsw(cpu, pc, kRunLength1, V1);
    fw(cpu, SP, args + 12u, V1);
    gsw(cpu, pc, kSliceBuffer, V1);
    R(V0) = (R(V0) >> 1) & 1u;
    gsw(cpu, pc, kDecodeOff, V0);
}
// The 32-byte sector header at the address in `hdr` into the frame header.
inline void copy_header(CPUState* cpu, u32 pc, u32 hdr) {
    for (u32 i = 0; i < 8u; ++i) {
        fw(cpu, hdr, 4u * i, V0);
        gsw(cpu, pc, kHeader + 4u * i, V0);
    }
}
// The frame header's width and height rounded in place.
inline void round_header(CPUState* cpu, u32 pc) {
    ghu(cpu, kHeaderW, V0);
    R(V0) = rounded(R(V0));
    gsh(cpu, pc, kHeaderW, V0);
    ghu(cpu, kHeaderH, V1);
    R(V1) = rounded(R(V1));
    gsh(cpu, pc, kHeaderH, V1);
}
// Run-length buffer n (0 or 1) into rt.
inline void run_length(CPUState* cpu, u32 n, u32 rt) {
    R(AT) = hi_of(kRunLength0);
    psx_bh_lw(cpu, kRunLength0 + 4u * n, rt, AT);
}
}  // namespace

void func_8005A9E0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005A9E0);

    PSX_BH_BLOCK(cpu, 0x8005A9E0, 28);
    frame_open(cpu, 0x8005A9E0, 56u, 40u, {S0, S1, S2}, 52u);
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S2) = R(A3);
    gsw(cpu, 0x8005A9E0, kRingAddress, A3);
    open_state(cpu, 0x8005A9E0, 56u + 16u);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnDecReset, 0x8005AA50);

    PSX_BH_BLOCK(cpu, 0x8005AA50, 3);
    R(A0) = kSliceCallback;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDecCallback, 0x8005AA5C);

    PSX_BH_BLOCK(cpu, 0x8005AA5C, 5);
    R(A0) = kCdPause;
    R(A1) = 0;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnCdCommand, 0x8005AA70);

    PSX_BH_BLOCK(cpu, 0x8005AA70, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8005AA5C, 0x8005AA7C)

    PSX_BH_BLOCK(cpu, 0x8005AA7C, 4);
    R(A0) = kFileRecord;
    R(A1) = R(S0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnFind, 0x8005AA8C);

    PSX_BH_BLOCK(cpu, 0x8005AA8C, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8005AB90, 0x8005AA98)

    PSX_BH_BLOCK(cpu, 0x8005AA98, 4);
    R(A0) = R(S2);
    fw(cpu, SP, 56u + 16u, A1);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRingSet, 0x8005AAA8);

    PSX_BH_BLOCK(cpu, 0x8005AAA8, 7);
    R(A0) = 1;
    R(A1) = R(S1);
    R(A2) = 0x0FFFFFFFu;
    R(A3) = 0;
    sw(cpu, 0x8005AAA8, SP, 16u, ZR);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnStreamReset, 0x8005AAC4);

    PSX_BH_BLOCK(cpu, 0x8005AAC4, 3);
    R(A0) = R(S0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPathSeek, 0x8005AAD0);

    PSX_BH_BLOCK(cpu, 0x8005AAD0, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8005AB90, 0x8005AADC)

    PSX_BH_BLOCK(cpu, 0x8005AADC, 2);
    R(S1) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005AAE4);

    // Up to 601 tries for the first frame, a vertical blank after each miss.
    PSX_BH_BLOCK(cpu, 0x8005AAE4, 4);
    R(A0) = R(SP) + 32u;
    R(A1) = R(SP) + 36u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnFrameGet, 0x8005AAF4);

    PSX_BH_BLOCK(cpu, 0x8005AAF4, 4);
    R(S1) = R(S1) + 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8005AB1C, 0x8005AB04)

    PSX_BH_BLOCK(cpu, 0x8005AB04, 3);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnVsync, 0x8005AB10);

    PSX_BH_BLOCK(cpu, 0x8005AB10, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S1) < kPathOpenTries)
    PSX_BRANCH_END(cpu, 0x8005AAE4, 0x8005AB90)

    // The first frame's header, rounded; its bitstream into buffer 0.
    PSX_BH_BLOCK(cpu, 0x8005AB1C, 24);
    fw(cpu, SP, 36u, V1);
    copy_header(cpu, 0x8005AB1C, V1);
    round_header(cpu, 0x8005AB1C);
    fw(cpu, SP, 32u, A0);
    run_length(cpu, 0u, A1);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnVlc, 0x8005AB7C);

    PSX_BH_BLOCK(cpu, 0x8005AB7C, 3);
    fw(cpu, SP, 32u, A0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFrameFree, 0x8005AB88);

    PSX_BH_BLOCK(cpu, 0x8005AB88, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8005AB98);

    PSX_BH_BLOCK(cpu, 0x8005AB90, 2);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005AB98);

    PSX_BH_BLOCK(cpu, 0x8005AB98, 10);
    frame_restore(cpu, 40u, {S0, S1, S2}, 52u);
    PSX_CYC_ESTIMATE(5);
    UP_RETURN(cpu, 56u);

    PSX_FN_END();
}

void func_8005AC10(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005AC10);

    PSX_BH_BLOCK(cpu, 0x8005AC10, 30);
    frame_open(cpu, 0x8005AC10, 88u, 64u, {S0, S1, S2, S3, S4}, 84u);
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S2) = R(A3);
    open_state(cpu, 0x8005AC10, 88u + 16u);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnDecReset, 0x8005AC88);

    PSX_BH_BLOCK(cpu, 0x8005AC88, 3);
    R(A0) = kSliceCallback;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDecCallback, 0x8005AC94);

    PSX_BH_BLOCK(cpu, 0x8005AC94, 4);
    R(A0) = R(S2);
    fw(cpu, SP, 88u + 16u, A1);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRingSet, 0x8005ACA4);

    PSX_BH_BLOCK(cpu, 0x8005ACA4, 7);
    R(A0) = 1;
    R(A1) = R(S1);
    R(A2) = 0x0FFFFFFFu;
    R(A3) = 0;
    sw(cpu, 0x8005ACA4, SP, 16u, ZR);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnStreamReset, 0x8005ACC0);

    PSX_BH_BLOCK(cpu, 0x8005ACC0, 4);
    R(A0) = R(S0);
    R(A1) = R(SP) + 48u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFileSector, 0x8005ACD0);

    PSX_BH_BLOCK(cpu, 0x8005ACD0, 6);
    R(S4) = R(V0);
    gsw(cpu, 0x8005ACD0, kStartSector, V0);
    R(A0) = R(V0);
    R(A1) = R(SP) + 24u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnToBcd, 0x8005ACE8);

    PSX_BH_BLOCK(cpu, 0x8005ACE8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFadeDown, 0x8005ACF0);

    PSX_BH_BLOCK(cpu, 0x8005ACF0, 4);
    R(V0) = 1;
    sb(cpu, 0x8005ACF0, SP, 32u, V0);
    sb(cpu, 0x8005ACF0, SP, 33u, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005AD00);

    // The drive sequence, restarted after any failure.
    PSX_BH_BLOCK(cpu, 0x8005AD00, 4);
    R(A0) = 0;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnCdSync, 0x8005AD10);

    PSX_BH_BLOCK(cpu, 0x8005AD10, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == kCdComplete)
    PSX_BRANCH_END(cpu, 0x8005AD30, 0x8005AD1C)

    PSX_BH_BLOCK(cpu, 0x8005AD1C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRecoverA8, 0x8005AD24);

    PSX_BH_BLOCK(cpu, 0x8005AD24, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8005AD1C, 0x8005AD00)

    PSX_BH_BLOCK(cpu, 0x8005AD30, 5);
    R(A0) = kCdSetFilter;
    R(A1) = R(SP) + 32u;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnCdCommand, 0x8005AD44);

    PSX_BH_BLOCK(cpu, 0x8005AD44, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8005AD00, 0x8005AD50)

    PSX_BH_BLOCK(cpu, 0x8005AD50, 5);
    R(A0) = kCdSeek;
    R(A1) = R(SP) + 24u;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnCdCommand, 0x8005AD64);

    PSX_BH_BLOCK(cpu, 0x8005AD64, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8005AD00, 0x8005AD70)

    PSX_BH_BLOCK(cpu, 0x8005AD70, 3);
    R(A0) = kStreamMode;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStreamRead, 0x8005AD7C);

    PSX_BH_BLOCK(cpu, 0x8005AD7C, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8005AD00, 0x8005AD88)

    // Where the drive really is, asked until it answers.
    PSX_BH_BLOCK(cpu, 0x8005AD88, 5);
    R(A0) = kCdPosition;
    R(A1) = 0;
    R(A2) = kPositionResult;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnCdCommand, 0x8005AD9C);

    PSX_BH_BLOCK(cpu, 0x8005AD9C, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8005AD88, 0x8005ADA8)

    PSX_BH_BLOCK(cpu, 0x8005ADA8, 3);
    R(A0) = kPositionResult + 5u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFromBcd, 0x8005ADB4);

    // Outside start - 100 .. start + 5 (unsigned): failure.
    PSX_BH_BLOCK(cpu, 0x8005ADB4, 10);
    R(V1) = (R(V0) < R(S4) - 100u || R(V0) > R(S4) + 5u) ? 1u : 0u;
    PSX_CYC_ESTIMATE(10);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x8005AEB0, 0x8005ADDC)

    PSX_BH_BLOCK(cpu, 0x8005ADDC, 2);
    R(S3) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005ADE4);

    // Up to 301 tries for the first frame, a vertical blank after each miss.
    PSX_BH_BLOCK(cpu, 0x8005ADE4, 4);
    R(A0) = R(SP) + 52u;
    R(A1) = R(SP) + 56u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnFrameGet, 0x8005ADF4);

    PSX_BH_BLOCK(cpu, 0x8005ADF4, 4);
    R(S3) = R(S3) + 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8005AE1C, 0x8005AE04)

    PSX_BH_BLOCK(cpu, 0x8005AE04, 3);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnVsync, 0x8005AE10);

    PSX_BH_BLOCK(cpu, 0x8005AE10, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S3) < kOpenTries)
    PSX_BRANCH_END(cpu, 0x8005ADE4, 0x8005AEB0)

    PSX_BH_BLOCK(cpu, 0x8005AE1C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFadeUp, 0x8005AE24);

    // The first frame's header with its rounded size, the displayed size,
    // its bitstream into buffer 0.
    PSX_BH_BLOCK(cpu, 0x8005AE24, 30);
    fw(cpu, SP, 56u, V1);
    copy_header(cpu, 0x8005AE24, V1);
    round_header(cpu, 0x8005AE24);
    gsw(cpu, 0x8005AE24, kShownW, V0);
    gsw(cpu, 0x8005AE24, kShownH, V1);
    fw(cpu, SP, 52u, A0);
    run_length(cpu, 0u, A1);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnVlc, 0x8005AE9C);

    PSX_BH_BLOCK(cpu, 0x8005AE9C, 3);
    fw(cpu, SP, 52u, A0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFrameFree, 0x8005AEA8);

    PSX_BH_BLOCK(cpu, 0x8005AEA8, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8005AEB8);

    PSX_BH_BLOCK(cpu, 0x8005AEB0, 2);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005AEB8);

    PSX_BH_BLOCK(cpu, 0x8005AEB8, 14);
    frame_restore(cpu, 64u, {S0, S1, S2, S3, S4}, 84u);
    PSX_CYC_ESTIMATE(7);
    UP_RETURN(cpu, 88u);

    PSX_FN_END();
}

void func_8005AF2C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005AF2C);

    PSX_BH_BLOCK(cpu, 0x8005AF2C, 10);
    frame_open(cpu, 0x8005AF2C, 48u, 32u, {S0, S1, S2}, 44u);
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S2) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x8005AF54);

    // Up to 180 tries for the next frame.
    PSX_BH_BLOCK(cpu, 0x8005AF54, 4);
    R(A0) = R(SP) + 24u;
    R(A1) = R(SP) + 28u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnFrameGet, 0x8005AF64);

    PSX_BH_BLOCK(cpu, 0x8005AF64, 4);
    R(S2) = R(S2) + 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8005AF94, 0x8005AF74)

    PSX_BH_BLOCK(cpu, 0x8005AF74, 3);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnVsync, 0x8005AF80);

    PSX_BH_BLOCK(cpu, 0x8005AF80, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S2) < kStepTries)
    PSX_BRANCH_END(cpu, 0x8005AF54, 0x8005AF8C)

    PSX_BH_BLOCK(cpu, 0x8005AF8C, 2);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8005B12C);

    // The current frame (the one prepared last time): its size, number and
    // end test, the decode switch, the slice fields.
    PSX_BH_BLOCK(cpu, 0x8005AF94, 50);
    ghu(cpu, kHeaderW, V0);
    gsw(cpu, 0x8005AF94, kShownW, V0);
    ghu(cpu, kHeaderH, V0);
    gsw(cpu, 0x8005AF94, kShownH, V0);
    gw(cpu, kHeaderFrame, V0);
    gsw(cpu, 0x8005AF94, kFrameNumber, V0);
    gw(cpu, kEndFrame, V1);
    gw(cpu, kPrevFrame, T0);
    R(S2) = (R(V0) >= R(V1) || R(V0) < R(T0)) ? 1u : 0u;
    gsw(cpu, 0x8005AF94, kPrevFrame, V0);
    if (R(S0) & 0x400u) {
        R(V0) = 1;
        gsw(cpu, 0x8005AF94, kDecodeOff, V0);
    }
    if (R(S0) & 0x800u) gsw(cpu, 0x8005AF94, kDecodeOff, ZR);
    R(V0) = R(S0) & 0x3FFu;
    gsh(cpu, 0x8005AF94, kSliceX, V0);
    gsh(cpu, 0x8005AF94, kSliceY, S1);
    gw(cpu, kModeWord, T1);
    R(V0) = R(T1) == 0 ? 16u : 24u;
    gsh(cpu, 0x8005AF94, kSliceW, V0);
    gw(cpu, kShownH, V0);
    gsh(cpu, 0x8005AF94, kSliceH, V0);
    gsw(cpu, 0x8005AF94, kSlicesDone, ZR);
    gw(cpu, kShownW, V0);
    R(V0) = R(V0) >> 4;
    gsw(cpu, 0x8005AF94, kSliceCount, V0);
    ghu(cpu, kHeaderH, V0);
    R(V0) = (R(T1) == 0 ? 8u : 12u) * R(V0);
    gsw(cpu, 0x8005AF94, kSliceWords, V0);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(16);
    PSX_CALL(cpu, kFnDecReset, 0x8005B05C);

    PSX_BH_BLOCK(cpu, 0x8005B05C, 4);
    gw(cpu, kDecodeOff, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8005B0A0, 0x8005B06C)

    // The decoder on the prepared frame, then its first slice.
    PSX_BH_BLOCK(cpu, 0x8005B06C, 8);
    gw(cpu, kRunIndex, V0);
    run_length(cpu, R(V0), A0);
    gw(cpu, kModeWord, A1);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnDecIn, 0x8005B08C);

    PSX_BH_BLOCK(cpu, 0x8005B08C, 5);
    gw(cpu, kSliceBuffer, A0);
    gw(cpu, kSliceWords, A1);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnDecOut, 0x8005B0A0);

    // The other buffer takes the new frame's run-length data.
    PSX_BH_BLOCK(cpu, 0x8005B0A0, 30);
    gw(cpu, kRunIndex, V0);
    R(V0) = R(V0) == 0 ? 1u : 0u;
    gsw(cpu, 0x8005B0A0, kRunIndex, V0);
    fw(cpu, SP, 28u, V1);
    copy_header(cpu, 0x8005B0A0, V1);
    round_header(cpu, 0x8005B0A0);
    fw(cpu, SP, 24u, A0);
    gw(cpu, kRunIndex, V0);
    run_length(cpu, R(V0), A1);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnVlc, 0x8005B118);

    PSX_BH_BLOCK(cpu, 0x8005B118, 3);
    fw(cpu, SP, 24u, A0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFrameFree, 0x8005B124);

    PSX_BH_BLOCK(cpu, 0x8005B124, 2);
    R(V0) = R(S2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005B12C);

    PSX_BH_BLOCK(cpu, 0x8005B12C, 9);
    frame_restore(cpu, 32u, {S0, S1, S2}, 44u);
    PSX_CYC_ESTIMATE(4);
    UP_RETURN(cpu, 48u);

    PSX_FN_END();
}

void func_8005B208(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005B208);

    PSX_BH_BLOCK(cpu, 0x8005B208, 4);
    frame_open(cpu, 0x8005B208, 24u, 16u, {S0}, 20u);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFadeDown, 0x8005B218);

    PSX_BH_BLOCK(cpu, 0x8005B218, 3);
    R(A0) = 0;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnCdSync, 0x8005B224);

    PSX_BH_BLOCK(cpu, 0x8005B224, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == kCdComplete)
    PSX_BRANCH_END(cpu, 0x8005B23C, 0x8005B22C)

    PSX_BH_BLOCK(cpu, 0x8005B22C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRecover90, 0x8005B234);

    PSX_BH_BLOCK(cpu, 0x8005B234, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8005B22C, 0x8005B218)

    PSX_BH_BLOCK(cpu, 0x8005B23C, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDecCallback, 0x8005B244);

    PSX_BH_BLOCK(cpu, 0x8005B244, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDataCallback, 0x8005B24C);

    PSX_BH_BLOCK(cpu, 0x8005B24C, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnReadyCallback, 0x8005B254);

    PSX_BH_BLOCK(cpu, 0x8005B254, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStreamOff, 0x8005B25C);

    PSX_BH_BLOCK(cpu, 0x8005B25C, 4);
    frame_restore(cpu, 16u, {S0}, 20u);
    PSX_CYC_ESTIMATE(1);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_8005B27C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005B27C);

    PSX_BH_BLOCK(cpu, 0x8005B27C, 4);
    gw(cpu, kUploadBusy, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8005B27C, 0x8005B28C)

    PSX_BH_BLOCK(cpu, 0x8005B28C, 3);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 0u);

    PSX_FN_END();
}
