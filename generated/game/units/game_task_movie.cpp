// The game unit "game_task", fragment "movie": one full-screen movie from
// the disc. The start sets the CD-audio volume and mixing, loads the
// movie's subtitles, opens the stream (again and again until it opens) and
// for movies 2-14 a 256 x 240 24-bit screen; each loop pass decodes a
// frame into the drawing buffer, burns in its subtitles, swaps, reads the
// pad and tests the skip buttons (movies 14 and on only from shown frame
// 76); movie 1 has a cut for player type 1. The end restores the screen:
// the picture after movie 0, the view's background with a white (movie 2)
// or black screen after movies 2-13, and two black 480-column buffers after
// movie 1 and movies 14 and on. Index, row and work area are not checked.
#include "game_task_frame.h"
#include "game_task_rows.h"

using namespace gtask;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kMovieTable = 0x80090514u, kRowBytes = 20u;
constexpr u32 kRowFile = 0u, kRowEndFrame = 4u, kRowRing = 6u, kRowSubtitles = 8u, kRowMode = 10u;
constexpr u32 kRowDecodeBytes = 12u, kRowSkip = 16u;
constexpr u32 kNoSubtitles = 255u, kSliceBytes = 11520u, kSectorBytes = 2048u;
constexpr u32 kSubtitleOff = 0x800AEDACu, kCutFlag = 0x800AEDB0u, kOptions = 0x800C889Cu;
constexpr u32 kPlayerType = 0x800C868Bu, kRawPressed = 0x800CF850u, kPicture = 0x801D10ECu;
constexpr u32 kCutFrom = 2695u, kCutTo = 2857u, kLateSkipFrame = 76u, kSecondRow = 240u;
constexpr u32 kFnVolume = 0x8005B690u, kFnMono = 0x8005B718u, kFnOpen = 0x8005AC10u, kFnClose = 0x8005B208u;
constexpr u32 kFnFrameStep = 0x8005AF2Cu, kFnShownFrame = 0x8005B2B8u, kFnReposition = 0x8005B460u;
constexpr u32 kFnMixUp = 0x8005B508u, kFnMixDown = 0x8005B5C8u, kFnCdMix = 0x8007D124u;
constexpr u32 kFnVblank = 0x8007C0D4u, kFnBufferIndex = 0x800676E4u, kFnSwap = 0x80067990u;
constexpr u32 kFnGeometry = 0x800672CCu, kFnScreenDefaults = 0x80067F58u, kFnFill = 0x80063A48u;
constexpr u32 kFnUpload = 0x80063B78u, kFnDrawSync = 0x800638B4u, kFnBackground = 0x80017BFCu;
constexpr u32 kFnViewSetUp = 0x80017B6Cu, kFnPad = 0x8003AB04u;
constexpr u32 kFnSubtitleSet = 0x80037080u, kFnSubtitles = 0x80037150u;

void save_regs(CPUState* cpu) {
    psx_bh_sw(cpu, 0x80036A44, R(SP) + 76u, RA, SP);
    psx_bh_sw(cpu, 0x80036A48, R(SP) + 72u, S4, SP);
    psx_bh_sw(cpu, 0x80036A4C, R(SP) + 68u, S3, SP);
    psx_bh_sw(cpu, 0x80036A50, R(SP) + 64u, S2, SP);
    psx_bh_sw(cpu, 0x80036A54, R(SP) + 60u, S1, SP);
    psx_bh_sw(cpu, 0x80036A58, R(SP) + 56u, S0, SP);
}

void restore_regs(CPUState* cpu) {
    psx_bh_lw(cpu, R(SP) + 76u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 72u, S4, SP);
    psx_bh_lw(cpu, R(SP) + 68u, S3, SP);
    psx_bh_lw(cpu, R(SP) + 64u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 60u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 56u, S0, SP);
}

// The work area of the row: t0 = ring sectors, t1 = R (after the ring),
// t2 = D (the decode buffer size, a multiple of 4).
void work_layout(CPUState* cpu) {
    psx_bh_lhu(cpu, R(S2) + kRowRing, T0, S2);
    R(T1) = R(S1) + R(T0) * kSectorBytes;
    psx_bh_lw(cpu, R(S2) + kRowDecodeBytes, T2, S2);
    R(T2) = R(T2) & ~3u;
}

// Screen geometry (width, 240, 0, 0, the 24-bit flag already at sp+16).
void geometry_args(CPUState* cpu, u32 width) {
    R(A0) = width;
    R(A1) = 240u;
    R(A2) = 0;
    R(A3) = 0;
    PSX_CYC_ESTIMATE(5);
}

// The rectangle (0, Y(b), width, 240) at sp+40, a0 = its address.
void rect(CPUState* cpu, u32 pc, u32 b, u32 width) {
    psx_bh_sh(cpu, pc, R(SP) + 40u, ZR, SP);
    R(V1) = b == 1u ? kSecondRow : 0u;
    psx_bh_sh(cpu, pc + 4u, R(SP) + 42u, V1, SP);
    R(V1) = width;
    psx_bh_sh(cpu, pc + 8u, R(SP) + 44u, V1, SP);
    R(V1) = 240u;
    psx_bh_sh(cpu, pc + 12u, R(SP) + 46u, V1, SP);
    R(A0) = R(SP) + 40u;
}

void fill_colour(CPUState* cpu, u32 level) {
    R(A1) = level;
    R(A2) = level;
    R(A3) = level;
    PSX_CYC_ESTIMATE(4);
}

}  // namespace

// a0 = movie index, a1 = work area B. s0 = the index, s1 = B, s2 = the
// movie's row, s3 = the loop's end, s4 = the buffer index or shown frame.
void func_80036A40(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80036A40);

    PSX_BH_BLOCK(cpu, 0x80036A40, 12);
    R(SP) = R(SP) - 80u;
    save_regs(cpu);
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S2) = kMovieTable + R(A0) * kRowBytes;
    R(A0) = 128u;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnVolume, 0x80036A70);

    PSX_BH_BLOCK(cpu, 0x80036A70, 6);
    R(AT) = hi16(kOptions);
    psx_bh_lbu(cpu, kOptions, V0, AT);
    R(A0) = (R(V0) & 0x80u) == 0 ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMono, 0x80036A88);

    PSX_BH_BLOCK(cpu, 0x80036A88, 5);
    psx_bh_lhu(cpu, R(S2) + kRowSubtitles, A0, S2);
    PSX_CYC_ESTIMATE(2);
    if (R(A0) == kNoSubtitles) {
        R(V0) = 1u;
        R(AT) = hi16(kSubtitleOff);
        psx_bh_sh(cpu, 0x80036A8C, kSubtitleOff, V0, AT);
        PSX_CYC_ESTIMATE(1);
        PSX_GOTO(cpu, 0x80036A9C);
    }
    work_layout(cpu);
    R(A1) = R(T1) + 2u * R(T2) + kSliceBytes;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSubtitleSet, 0x80036A9C);

    PSX_BH_BLOCK(cpu, 0x80036A9C, 6);
    R(A0) = 0;
    R(A1) = 0;
    R(A2) = 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnCdMix, 0x80036AB4);

    PSX_BH_BLOCK(cpu, 0x80036AB4, 16);
    work_layout(cpu);
    psx_bh_sw(cpu, 0x80036AB8, R(SP) + 16u, T0, SP);
    psx_bh_sw(cpu, 0x80036ABC, R(SP) + 20u, T1, SP);
    R(V0) = R(T1) + R(T2);
    psx_bh_sw(cpu, 0x80036AC0, R(SP) + 24u, V0, SP);
    R(V0) = R(V0) + R(T2);
    psx_bh_sw(cpu, 0x80036AC4, R(SP) + 28u, V0, SP);
    psx_bh_lhu(cpu, R(S2) + kRowMode, V0, S2);
    psx_bh_sw(cpu, 0x80036AC8, R(SP) + 32u, V0, SP);
    psx_bh_lw(cpu, R(S2) + kRowFile, A0, S2);
    R(A1) = 2u;
    psx_bh_lhu(cpu, R(S2) + kRowEndFrame, A2, S2);
    R(A3) = R(S1);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnOpen, 0x80036AF4);

    PSX_BH_BLOCK(cpu, 0x80036AF4, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 1u)
    PSX_BRANCH_END(cpu, 0x80036B00, 0x80036B08)

    PSX_BH_BLOCK(cpu, 0x80036B00, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnClose, 0x80036AB4);

    PSX_BH_BLOCK(cpu, 0x80036B08, 6);
    PSX_CYC_ESTIMATE(3);
    if (R(S0) - 2u > 12u) PSX_GOTO(cpu, 0x80036B20);
    R(V0) = 1u;
    psx_bh_sw(cpu, 0x80036B0C, R(SP) + 16u, V0, SP);
    geometry_args(cpu, 256u);
    PSX_CALL(cpu, kFnGeometry, 0x80036B20);

    PSX_BH_BLOCK(cpu, 0x80036B20, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnBufferIndex, 0x80036B28);

    PSX_BH_BLOCK(cpu, 0x80036B28, 6);
    R(A0) = 0;
    R(A1) = R(V0) == 1u ? kSecondRow : 0u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFrameStep, 0x80036B40);

    PSX_BH_BLOCK(cpu, 0x80036B40, 3);
    R(S3) = R(V0);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnVblank, 0x80036B4C);

    PSX_BH_BLOCK(cpu, 0x80036B4C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnShownFrame, 0x80036B54);

    PSX_BH_BLOCK(cpu, 0x80036B54, 10);
    R(S4) = R(V0);
    R(AT) = hi16(kPlayerType);
    psx_bh_lbu(cpu, kPlayerType, V0, AT);
    R(T5) = (R(V0) & 3u) == 1u && R(S0) == 1u;
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(T5) != 0 && R(S4) - kCutFrom < 5u)
    PSX_BRANCH_END(cpu, 0x80036B7C, 0x80036B9C)

    PSX_BH_BLOCK(cpu, 0x80036B7C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMixDown, 0x80036B84);

    PSX_BH_BLOCK(cpu, 0x80036B84, 6);
    R(V0) = 1u;
    R(AT) = hi16(kCutFlag);
    psx_bh_sh(cpu, 0x80036B88, kCutFlag, V0, AT);
    R(A0) = kCutTo;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnReposition, 0x80036B9C);

    PSX_BH_BLOCK(cpu, 0x80036B9C, 12);
    R(AT) = hi16(kPlayerType);
    psx_bh_lbu(cpu, kPlayerType, V0, AT);
    R(AT) = hi16(kCutFlag);
    psx_bh_lhu(cpu, kCutFlag, V1, AT);
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN((R(V0) & 3u) == 1u && R(S0) == 1u && R(V1) == 1u && R(S4) >= kCutTo + 1u)
    PSX_BRANCH_END(cpu, 0x80036BCC, 0x80036BDC)

    PSX_BH_BLOCK(cpu, 0x80036BCC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMixUp, 0x80036BD4);

    PSX_BH_BLOCK(cpu, 0x80036BD4, 2);
    R(AT) = hi16(kCutFlag);
    psx_bh_sh(cpu, 0x80036BD8, kCutFlag, ZR, AT);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80036BDC);

    PSX_BH_BLOCK(cpu, 0x80036BDC, 2);
    R(A0) = R(S4);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSubtitles, 0x80036BE4);

    PSX_BH_BLOCK(cpu, 0x80036BE4, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnVblank, 0x80036BEC);

    PSX_BH_BLOCK(cpu, 0x80036BEC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSwap, 0x80036BF4);

    PSX_BH_BLOCK(cpu, 0x80036BF4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPad, 0x80036BFC);

    PSX_BH_BLOCK(cpu, 0x80036BFC, 16);
    psx_bh_lhu(cpu, R(S2) + kRowSkip, V0, S2);
    R(AT) = hi16(kRawPressed);
    psx_bh_lhu(cpu, kRawPressed, V1, AT);
    PSX_CYC_ESTIMATE(8);
    if ((R(V0) & R(V1)) != 0 && (R(S0) < 14u || R(S4) >= kLateSkipFrame)) R(S3) = 1u;
    if (R(S3) == 0) PSX_GOTO(cpu, 0x80036B20);
    if (R(S0) == 0) PSX_GOTO(cpu, 0x80036C3C);
    PSX_BRANCH_BEGIN(R(S0) - 2u < 12u)
    PSX_BRANCH_END(cpu, 0x80036D04, 0x80036DDC)

    PSX_BH_BLOCK(cpu, 0x80036C3C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnClose, 0x80036C44);

    PSX_BH_BLOCK(cpu, 0x80036C44, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnVblank, 0x80036C4C);

    PSX_BH_BLOCK(cpu, 0x80036C4C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnBufferIndex, 0x80036C54);

    PSX_BH_BLOCK(cpu, 0x80036C54, 6);
    R(S4) = R(V0);
    psx_bh_sw(cpu, 0x80036C58, R(SP) + 16u, ZR, SP);
    geometry_args(cpu, 320u);
    PSX_CALL(cpu, kFnGeometry, 0x80036C6C);

    PSX_BH_BLOCK(cpu, 0x80036C6C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnScreenDefaults, 0x80036C74);

    PSX_BH_BLOCK(cpu, 0x80036C74, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnVblank, 0x80036C7C);

    PSX_BH_BLOCK(cpu, 0x80036C7C, 12);
    rect(cpu, 0x80036C80, R(S4), 320u);
    R(A1) = kPicture;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnUpload, 0x80036CAC);

    PSX_BH_BLOCK(cpu, 0x80036CAC, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDrawSync, 0x80036CB4);

    PSX_BH_BLOCK(cpu, 0x80036CB4, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnVblank, 0x80036CBC);

    PSX_BH_BLOCK(cpu, 0x80036CBC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSwap, 0x80036CC4);

    PSX_BH_BLOCK(cpu, 0x80036CC4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnBufferIndex, 0x80036CCC);

    PSX_BH_BLOCK(cpu, 0x80036CCC, 12);
    rect(cpu, 0x80036CD0, R(V0), 320u);
    R(A1) = kPicture;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnUpload, 0x80036CFC);

    PSX_BH_BLOCK(cpu, 0x80036CFC, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDrawSync, 0x80036E80);

    PSX_BH_BLOCK(cpu, 0x80036D04, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnClose, 0x80036D0C);

    PSX_BH_BLOCK(cpu, 0x80036D0C, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnVblank, 0x80036D14);

    PSX_BH_BLOCK(cpu, 0x80036D14, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnBackground, 0x80036D1C);

    PSX_BH_BLOCK(cpu, 0x80036D1C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnBufferIndex, 0x80036D24);

    PSX_BH_BLOCK(cpu, 0x80036D24, 6);
    R(S4) = R(V0);
    psx_bh_sw(cpu, 0x80036D28, R(SP) + 16u, ZR, SP);
    geometry_args(cpu, 320u);
    PSX_CALL(cpu, kFnGeometry, 0x80036D3C);

    PSX_BH_BLOCK(cpu, 0x80036D3C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnScreenDefaults, 0x80036D44);

    PSX_BH_BLOCK(cpu, 0x80036D44, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnVblank, 0x80036D4C);

    PSX_BH_BLOCK(cpu, 0x80036D4C, 12);
    rect(cpu, 0x80036D50, R(S4), 320u);
    fill_colour(cpu, R(S0) == 2u ? 255u : 0u);
    PSX_CALL(cpu, kFnFill, 0x80036D7C);

    PSX_BH_BLOCK(cpu, 0x80036D7C, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDrawSync, 0x80036D84);

    PSX_BH_BLOCK(cpu, 0x80036D84, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnVblank, 0x80036D8C);

    PSX_BH_BLOCK(cpu, 0x80036D8C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSwap, 0x80036D94);

    PSX_BH_BLOCK(cpu, 0x80036D94, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnBufferIndex, 0x80036D9C);

    PSX_BH_BLOCK(cpu, 0x80036D9C, 12);
    rect(cpu, 0x80036DA0, R(V0), 320u);
    fill_colour(cpu, R(S0) == 2u ? 255u : 0u);
    PSX_CALL(cpu, kFnFill, 0x80036DCC);

    PSX_BH_BLOCK(cpu, 0x80036DCC, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDrawSync, 0x80036DD4);

    PSX_BH_BLOCK(cpu, 0x80036DD4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnViewSetUp, 0x80036E80);

    PSX_BH_BLOCK(cpu, 0x80036DDC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnBufferIndex, 0x80036DE4);

    PSX_BH_BLOCK(cpu, 0x80036DE4, 3);
    R(S4) = R(V0);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnVblank, 0x80036DF0);

    PSX_BH_BLOCK(cpu, 0x80036DF0, 12);
    rect(cpu, 0x80036DF4, R(S4), 480u);
    fill_colour(cpu, 0u);
    PSX_CALL(cpu, kFnFill, 0x80036E20);

    PSX_BH_BLOCK(cpu, 0x80036E20, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDrawSync, 0x80036E28);

    PSX_BH_BLOCK(cpu, 0x80036E28, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnVblank, 0x80036E30);

    PSX_BH_BLOCK(cpu, 0x80036E30, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSwap, 0x80036E38);

    PSX_BH_BLOCK(cpu, 0x80036E38, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnBufferIndex, 0x80036E40);

    PSX_BH_BLOCK(cpu, 0x80036E40, 12);
    rect(cpu, 0x80036E44, R(V0), 480u);
    fill_colour(cpu, 0u);
    PSX_CALL(cpu, kFnFill, 0x80036E70);

    PSX_BH_BLOCK(cpu, 0x80036E70, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDrawSync, 0x80036E78);

    PSX_BH_BLOCK(cpu, 0x80036E78, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnClose, 0x80036E80);

    PSX_BH_BLOCK(cpu, 0x80036E80, 9);
    restore_regs(cpu);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 80u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
