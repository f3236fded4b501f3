// The game's main function and its frame loop: the one-time start, then
// per frame the input and its replay timer, the soft-reset watch, display
// and music requests, either a fade-mode frame (a semi-transparent box
// drawn frame after frame over the frozen picture) or a normal frame
// (tables, tasks, message box, fade box, shade quads, tint box, palette
// fades, waits, swap, background, shake, movie, drawing, CD loader step);
// and the input-replay frame timer.
#include "game_common.h"
#include "game_main_rows.h"

using namespace game;

#define R(n) cpu->gpr[n]

namespace {

// Main's 280-byte frame: the fifth argument at +16, the drawing
// environments of buffers 0 and 1 at +24 and +116, their draw-mode
// primitives at +208 and +220, task 0's kept state at +232, then s0 to s7,
// fp and ra from +240. s0 holds the frame's buffer index, s1 the chosen
// texture page, s7 the fade accumulator of the fade-mode runs.
constexpr u32 kMainFrame = 280u, kSaveArea = 240u;
constexpr u32 kDrawEnv0 = 24u, kDrawEnv1 = 116u, kDrawMode0 = 208u, kTask0State = 232u;
constexpr u32 kTpageWide = 768u, kTpageNarrow = 192u;

// Routines of the libraries and of other game subsystems.
constexpr u32 kFnEmpty = 0x8005F584u, kFnSetDrawEnv = 0x80061F68u, kFnGpuType = 0x8006379Cu;
constexpr u32 kFnSetDrawMode = 0x800647C0u, kFnInputUpdate = 0x8003AB04u, kFnStopTask = 0x8003692Cu;
constexpr u32 kFnFillBlackRect = 0x800580ECu, kFnRequestTask = 0x80036878u, kFnMusicFade = 0x80052CD4u;
constexpr u32 kFnBufferOrigins = 0x80067EB8u, kFnPauseTask = 0x800369F0u, kFnResumeTask = 0x80036A14u;
constexpr u32 kFnSetPacketArea = 0x80068838u, kFnClearOt = 0x800686B0u, kFnSortBox = 0x80066740u;
constexpr u32 kFnRunTasks = 0x800364D8u, kFnDrawSync = 0x800638B4u, kFnVsync = 0x8007C0D4u;
constexpr u32 kFnDrawOt = 0x80063EB4u, kFnCurrentBuffer = 0x800676E4u, kFnMessageBox = 0x800355ECu;
constexpr u32 kFnLinkPrim = 0x80062D38u, kFnPaletteFades = 0x80015E00u, kFnSoundFrame = 0x800527D8u;
constexpr u32 kFnGfxReset = 0x800633F4u, kFnSwap = 0x80067990u, kFnClearRect = 0x800675A8u;
constexpr u32 kFnPictureAlt = 0x8001BE68u, kFnPicture = 0x8004F7F8u, kFnShake = 0x8001BD34u;
constexpr u32 kFnMovie = 0x80036A40u, kFnPutDrawEnv = 0x80063F28u, kFnLoaderStep = 0x800155B4u;

// Flag-word bits.
constexpr u32 kModeMask = 0xFF00u, kModeGame = 0x8000u, kShadeUp = 0x10000u, kMovieRequest = 0x40000u;
constexpr u32 kDisplayRequest = 0x80000u, kNoOverlay = 0x04008000u, kFadeMode = 0x20000000u;
constexpr u32 kClearBackground = 0x40000000u, kShake = 0x2u, kPictureAlt = 0x4u, kReplayOn = 0x10000000u;

// Globals of the loop.
constexpr u32 kClearColour = 0x800C3011u, kShade = 0x800C3014u, kHoldCounter = 0x800C3015u;
constexpr u32 kDrawY = 0x800C845Cu, kTintMasks = 0x800C845Du, kMessageActive = 0x800C8665u;
constexpr u32 kBlendB = 0x800C8668u, kFadeLevelA = 0x800C8674u, kFadeLevelB = 0x800C8676u;
constexpr u32 kFadeStepB = 0x800C8678u, kMappedHeld = 0x800C8680u, kMappedPressed = 0x800C8682u;
constexpr u32 kFadeStepA = 0x800CAB0Au, kBlendA = 0x800CF86Fu, kMusicFade = 0x800CF86Du;
constexpr u32 kMovieNumber = 0x800CF63Bu, kMovieStart = 0x800CF63Cu, kRawHeld = 0x800CF84Cu;
constexpr u32 kTask0Record = 0x801FEC24u, kTaskPaused = 0x40u;
constexpr u32 kLayer1 = 0x800C88A0u, kLayer2 = 0x800C88C8u, kLayer3 = 0x800C88F0u;
constexpr u32 kBox = 0x8008F398u, kQuadP = 0x8008F3A8u, kQuadQ = 0x8008F3D8u;
constexpr u32 kSemiTransparent = 0x40000000u;
constexpr u32 kResetChord = 0x0900u, kResetHold = 121u;
constexpr u32 kReplayControl = 0x800CAB00u, kReplayCounter = 0x800B759Eu, kReplayLength = 0x800B75A0u;

}  // namespace

// The game's main function; it never returns.
void func_80031294(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80031294);

    // One-time start: the set-up, the two drawing environments, the two draw-mode
    // primitives with the texture page the GPU type chooses.
    PSX_BH_BLOCK(cpu, 0x80031294, 14);
    {
        Blk b(cpu, 0x80031294u);
        b.set(SP, R(SP) - kMainFrame);
        b.save(S0 + 0u, kSaveArea + 0u);
        b.save(S0 + 1u, kSaveArea + 4u);
        b.save(S0 + 2u, kSaveArea + 8u);
        b.save(S0 + 3u, kSaveArea + 12u);
        b.save(S0 + 4u, kSaveArea + 16u);
        b.save(S0 + 5u, kSaveArea + 20u);
        b.save(S0 + 6u, kSaveArea + 24u);
        b.save(S0 + 7u, kSaveArea + 28u);
        b.save(FP, kSaveArea + 32u);
        b.save(RA, kSaveArea + 36u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnEmpty, 0x800312CC);

    PSX_BH_BLOCK(cpu, 0x800312CC, 2);
    {
        Blk b(cpu, 0x800312CCu);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_80031CB4, 0x800312D4);

    PSX_BH_BLOCK(cpu, 0x800312D4, 7);
    {
        Blk b(cpu, 0x800312D4u);
        b.set(V0, 240u);
        b.sw(V0, R(SP) + 16u, SP);
        b.set(A0, R(SP) + kDrawEnv0);
        b.set(A1, 0u);
        b.set(A2, 240u);
        b.set(A3, 320u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSetDrawEnv, 0x800312F0);

    PSX_BH_BLOCK(cpu, 0x800312F0, 7);
    {
        Blk b(cpu, 0x800312F0u);
        b.set(V0, 240u);
        b.sw(V0, R(SP) + 16u, SP);
        b.set(A0, R(SP) + kDrawEnv1);
        b.set(A1, 0u);
        b.set(A2, 0u);
        b.set(A3, 320u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSetDrawEnv, 0x8003130C);

    PSX_BH_BLOCK(cpu, 0x8003130C, 2);
    {
        Blk b(cpu, 0x8003130Cu);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnGpuType, 0x80031314);

    PSX_BH_BLOCK(cpu, 0x80031314, 3);
    {
        Blk b(cpu, 0x80031314u);
        b.set(S1, kTpageWide);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 1u)
    PSX_BRANCH_END(cpu, 0x80031334, 0x80031320)

    PSX_BH_BLOCK(cpu, 0x80031320, 2);
    {
        Blk b(cpu, 0x80031320u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnGpuType, 0x80031328);

    PSX_BH_BLOCK(cpu, 0x80031328, 3);
    {
        Blk b(cpu, 0x80031328u);
        b.set(S1, R(V0) == 2u ? kTpageWide : kTpageNarrow);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80031334);

    PSX_BH_BLOCK(cpu, 0x80031334, 7);
    {
        Blk b(cpu, 0x80031334u);
        b.sw(ZR, R(SP) + 16u, SP);
        b.set(A0, R(SP) + kDrawMode0 + 0u);
        b.set(A1, 0u);
        b.set(A2, 0u);
        b.set(A3, R(S1));
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSetDrawMode, 0x80031350);

    PSX_BH_BLOCK(cpu, 0x80031350, 2);
    {
        Blk b(cpu, 0x80031350u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnGpuType, 0x80031358);

    PSX_BH_BLOCK(cpu, 0x80031358, 3);
    {
        Blk b(cpu, 0x80031358u);
        b.set(S1, kTpageWide);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 1u)
    PSX_BRANCH_END(cpu, 0x80031378, 0x80031364)

    PSX_BH_BLOCK(cpu, 0x80031364, 2);
    {
        Blk b(cpu, 0x80031364u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnGpuType, 0x8003136C);

    PSX_BH_BLOCK(cpu, 0x8003136C, 3);
    {
        Blk b(cpu, 0x8003136Cu);
        b.set(S1, R(V0) == 2u ? kTpageWide : kTpageNarrow);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80031378);

    PSX_BH_BLOCK(cpu, 0x80031378, 7);
    {
        Blk b(cpu, 0x80031378u);
        b.sw(ZR, R(SP) + 16u, SP);
        b.set(A0, R(SP) + kDrawMode0 + 12u);
        b.set(A1, 0u);
        b.set(A2, 0u);
        b.set(A3, R(S1));
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSetDrawMode, 0x80031394);

    // The frame loop: input, replay timer, soft-reset watch.
    PSX_BH_BLOCK(cpu, 0x80031394, 2);
    {
        Blk b(cpu, 0x80031394u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnInputUpdate, 0x8003139C);

    PSX_BH_BLOCK(cpu, 0x8003139C, 2);
    {
        Blk b(cpu, 0x8003139Cu);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_80032200, 0x800313A4);

    PSX_BH_BLOCK(cpu, 0x800313A4, 8);
    {
        Blk b(cpu, 0x800313A4u);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, R(V0) & kModeMask);
        b.set(V1, kModeGame);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x80031480, 0x800313C4)

    PSX_BH_BLOCK(cpu, 0x800313C4, 5);
    {
        Blk b(cpu, 0x800313C4u);
        b.lhu_g(V0, kRawHeld);
        b.set(V0, R(V0) & kResetChord);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == kResetChord)
    PSX_BRANCH_END(cpu, 0x800313E4, 0x800313D8)

    PSX_BH_BLOCK(cpu, 0x800313D8, 3);
    {
        Blk b(cpu, 0x800313D8u);
        b.sb_g(ZR, kHoldCounter);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x80031480);

    PSX_BH_BLOCK(cpu, 0x800313E4, 10);
    {
        Blk b(cpu, 0x800313E4u);
        b.lbu_g(V1, kFrameStep);
        b.lbu_g(V0, kHoldCounter);
        b.set(V0, (R(V0) + (R(V1) == 0 ? 1u : 2u)) & 0xFFu);
        b.sb_g(V0, kHoldCounter);
        b.set(V0, psx_sltu(R(V0), kResetHold));
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80031480, 0x8003140C)

    // The soft reset: tasks stopped, message and fades off, display
    // re-initialised, screen-clear background, frame buffer black, task 0
    // requested at its soft-reset entry.
    PSX_BH_BLOCK(cpu, 0x8003140C, 4);
    {
        Blk b(cpu, 0x8003140Cu);
        b.sb_g(ZR, kHoldCounter);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnStopTask, 0x8003141C);

    PSX_BH_BLOCK(cpu, 0x8003141C, 2);
    {
        Blk b(cpu, 0x8003141Cu);
        b.set(A0, 1u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnStopTask, 0x80031424);

    PSX_BH_BLOCK(cpu, 0x80031424, 2);
    {
        Blk b(cpu, 0x80031424u);
        b.set(A0, 2u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnStopTask, 0x8003142C);

    PSX_BH_BLOCK(cpu, 0x8003142C, 8);
    {
        Blk b(cpu, 0x8003142Cu);
        b.sb_g(ZR, kMessageActive);
        b.set(V0, 0xFFFFu);
        b.sh_g(V0, kFadeLevelB);
        b.sh_g(V0, kFadeLevelA);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_8003200C, 0x8003144C);

    PSX_BH_BLOCK(cpu, 0x8003144C, 10);
    {
        Blk b(cpu, 0x8003144Cu);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, (R(V0) & 0x3FFFFFFFu) | kClearBackground);
        b.sw_g(V0, kFlagWord0);
        b.set(A0, 0u);
        b.set(A1, 0u);
        b.set(A2, 480u);
        b.set(A3, 480u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnFillBlackRect, 0x80031474);

    PSX_BH_BLOCK(cpu, 0x80031474, 3);
    {
        Blk b(cpu, 0x80031474u);
        b.set(A0, 0u);
        b.set(A1, PSX_ENTRY_func_80032274);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnRequestTask, 0x80031480);

    // Display re-initialisation request; music fade step; fade mode.
    PSX_BH_BLOCK(cpu, 0x80031480, 5);
    {
        Blk b(cpu, 0x80031480u);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, R(V0) & kDisplayRequest);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003149C, 0x80031494)

    PSX_BH_BLOCK(cpu, 0x80031494, 2);
    {
        Blk b(cpu, 0x80031494u);
        b.set(A0, 1u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_8003200C, 0x8003149C);

    PSX_BH_BLOCK(cpu, 0x8003149C, 4);
    {
        Blk b(cpu, 0x8003149Cu);
        b.lbu_g(V0, kMusicFade);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800314B4, 0x800314AC)

    PSX_BH_BLOCK(cpu, 0x800314AC, 2);
    {
        Blk b(cpu, 0x800314ACu);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnMusicFade, 0x800314B4);

    PSX_BH_BLOCK(cpu, 0x800314B4, 5);
    {
        Blk b(cpu, 0x800314B4u);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, R(V0) & kFadeMode);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80031640, 0x800314C8)

    // Fade-mode frame: the start of a run when level A is negative.
    PSX_BH_BLOCK(cpu, 0x800314C8, 5);
    {
        Blk b(cpu, 0x800314C8u);
        b.lbu_g(S0, kBufferIndex);
        b.lh_g(V0, kFadeLevelA);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
    PSX_BRANCH_END(cpu, 0x80031548, 0x800314DC)

    PSX_BH_BLOCK(cpu, 0x800314DC, 10);
    {
        Blk b(cpu, 0x800314DCu);
        b.lbu_g(V0, kBlendA);
        b.set(V0, (R(V0) << 28) | kSemiTransparent);
        b.sw_g(V0, kBox);
        b.set(S7, 0u);
        b.set(A0, 0u);
        b.set(A1, R(S0) == 0 ? 0u : 240u);
        b.set(A2, 0u);
        b.set(A3, R(S0) == 0 ? 0u : 240u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnBufferOrigins, 0x80031504);

    PSX_BH_BLOCK(cpu, 0x80031504, 12);
    {
        Blk b(cpu, 0x80031504u);
        b.sh(ZR, R(SP) + kTask0State, SP);
        b.lh_g(V0, kFadeStepA);
        b.set(V0, static_cast<i32>(R(V0)) < 1 ? 0x7FFFu : 0u);
        b.sh_g(V0, kFadeLevelA);
        b.lhu_g(V0, kTask0Record);
        b.set(V1, R(V0) & kTaskPaused);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x80031540, 0x80031534)

    PSX_BH_BLOCK(cpu, 0x80031534, 3);
    {
        Blk b(cpu, 0x80031534u);
        b.sh(V0, R(SP) + kTask0State, SP);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x80031548);

    PSX_BH_BLOCK(cpu, 0x80031540, 2);
    {
        Blk b(cpu, 0x80031540u);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnPauseTask, 0x80031548);

    // Box colour from step A and the accumulator; the box over the displayed
    // picture through layer 1.
    PSX_BH_BLOCK(cpu, 0x80031548, 16);
    {
        Blk b(cpu, 0x80031548u);
        b.lhu_g(V0, kFadeStepA);
        u32 c = (R(V0) >> 7) & 0xFFu;
        b.set(V1, R(S7) + R(V0));
        if (((R(V1) & 0xFFFFu) >> 10) == 1u) c = 8u;
        b.set(V0, c);
        b.sb_g(V0, kBox + 12u);
        b.sb_g(V0, kBox + 13u);
        b.sb_g(V0, kBox + 14u);
        b.set(S7, R(V1));
        b.set(V0, kPacketStart0 + 4u * R(S0));
        b.lw(A0, R(V0), V0);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnSetPacketArea, 0x80031588);

    PSX_BH_BLOCK(cpu, 0x80031588, 6);
    {
        Blk b(cpu, 0x80031588u);
        b.set(S7, R(S7) & 0x2FFu);
        b.set(A0, 0u);
        b.set(A1, 0u);
        b.set(A2, kLayer1 + 20u * R(S0));
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnClearOt, 0x800315A0);

    PSX_BH_BLOCK(cpu, 0x800315A0, 4);
    {
        Blk b(cpu, 0x800315A0u);
        b.set(A0, kBox);
        b.set(A1, kLayer1 + 20u * R(S0));
        b.set(A2, 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSortBox, 0x800315B0);

    PSX_BH_BLOCK(cpu, 0x800315B0, 2);
    {
        Blk b(cpu, 0x800315B0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnRunTasks, 0x800315B8);

    PSX_BH_BLOCK(cpu, 0x800315B8, 2);
    {
        Blk b(cpu, 0x800315B8u);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnDrawSync, 0x800315C0);

    PSX_BH_BLOCK(cpu, 0x800315C0, 2);
    {
        Blk b(cpu, 0x800315C0u);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnVsync, 0x800315C8);

    PSX_BH_BLOCK(cpu, 0x800315C8, 4);
    {
        Blk b(cpu, 0x800315C8u);
        b.set(V0, kLayer1 + 16u + 20u * R(S0));
        b.lw(A0, R(V0), V0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnDrawOt, 0x800315D8);

    // Level A advanced; the run goes on while it is 0 or more.
    PSX_BH_BLOCK(cpu, 0x800315D8, 8);
    {
        Blk b(cpu, 0x800315D8u);
        b.lhu_g(V0, kFadeLevelA);
        b.lhu_g(V1, kFadeStepA);
        b.set(V0, R(V0) + R(V1));
        b.sh_g(V0, kFadeLevelA);
        b.lh_g(V0, kFadeLevelA);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
    PSX_BRANCH_END(cpu, 0x80031394, 0x800315F8)

    // The run's end; task 0 resumed when the run paused it; a normal frame
    // follows in the same pass.
    PSX_BH_BLOCK(cpu, 0x800315F8, 12);
    {
        Blk b(cpu, 0x800315F8u);
        b.sh_g(ZR, kFadeStepA);
        b.sh_g(ZR, kFadeLevelA);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, R(V0) & ~kFadeMode);
        b.sw_g(V0, kFlagWord0);
        b.set(A0, 0u);
        b.set(A1, 0u);
        b.set(A2, 0u);
        b.set(A3, 240u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnBufferOrigins, 0x80031628);

    PSX_BH_BLOCK(cpu, 0x80031628, 4);
    {
        Blk b(cpu, 0x80031628u);
        b.lhu(V0, R(SP) + kTask0State, SP);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80031640, 0x80031638)

    PSX_BH_BLOCK(cpu, 0x80031638, 2);
    {
        Blk b(cpu, 0x80031638u);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnResumeTask, 0x80031640);

    // Normal frame: buffer index, packet area, the three layers cleared.
    PSX_BH_BLOCK(cpu, 0x80031640, 2);
    {
        Blk b(cpu, 0x80031640u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnCurrentBuffer, 0x80031648);

    PSX_BH_BLOCK(cpu, 0x80031648, 10);
    {
        Blk b(cpu, 0x80031648u);
        b.set(S0, R(V0));
        b.sb_g(V0, kBufferIndex);
        b.set(V0, R(S0) == 0 ? 240u : 0u);
        b.sb_g(V0, kDrawY);
        b.set(V0, kPacketStart0 + 4u * R(S0));
        b.lw(A0, R(V0), V0);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnSetPacketArea, 0x80031670);

    PSX_BH_BLOCK(cpu, 0x80031670, 4);
    {
        Blk b(cpu, 0x80031670u);
        b.set(A0, 0u);
        b.set(A1, 0u);
        b.set(A2, kLayer2 + 20u * R(S0));
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnClearOt, 0x80031680);

    PSX_BH_BLOCK(cpu, 0x80031680, 4);
    {
        Blk b(cpu, 0x80031680u);
        b.set(A0, 0u);
        b.set(A1, 0u);
        b.set(A2, kLayer3 + 20u * R(S0));
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnClearOt, 0x80031690);

    PSX_BH_BLOCK(cpu, 0x80031690, 4);
    {
        Blk b(cpu, 0x80031690u);
        b.set(A0, 0u);
        b.set(A1, 0u);
        b.set(A2, kLayer1 + 20u * R(S0));
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnClearOt, 0x800316A0);

    // The tasks' turn; the message box.
    PSX_BH_BLOCK(cpu, 0x800316A0, 2);
    {
        Blk b(cpu, 0x800316A0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnRunTasks, 0x800316A8);

    PSX_BH_BLOCK(cpu, 0x800316A8, 4);
    {
        Blk b(cpu, 0x800316A8u);
        b.lbu_g(V0, kMessageActive);
        b.set(V0, R(V0) & 0x80u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800316C0, 0x800316B8)

    PSX_BH_BLOCK(cpu, 0x800316B8, 2);
    {
        Blk b(cpu, 0x800316B8u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnMessageBox, 0x800316C0);

    // Fade box A.
    PSX_BH_BLOCK(cpu, 0x800316C0, 4);
    {
        Blk b(cpu, 0x800316C0u);
        b.lhu_g(V0, kFadeLevelA);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(psx_sext16(R(V0))) < 0)
    PSX_BRANCH_END(cpu, 0x80031720, 0x800316D0)

    PSX_BH_BLOCK(cpu, 0x800316D0, 20);
    {
        Blk b(cpu, 0x800316D0u);
        b.set(V1, (R(V0) >> 7) & 0xFFu);
        b.sb_g(V1, kBox + 12u);
        b.sb_g(V1, kBox + 13u);
        b.sb_g(V1, kBox + 14u);
        b.lbu_g(V1, kBlendA);
        b.set(V1, (R(V1) << 28) | kSemiTransparent);
        b.sw_g(V1, kBox);
        b.lhu_g(V1, kFadeStepA);
        b.set(V0, R(V0) + R(V1));
        b.sh_g(V0, kFadeLevelA);
        b.set(A0, kBox);
        b.set(A1, kLayer1 + 20u * R(S0));
        b.set(A2, 0u);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnSortBox, 0x80031720);

    // The shade ramp and the quads' colours; no shade quads nor tint box
    // with bit 0x04000000 or 0x8000.
    PSX_BH_BLOCK(cpu, 0x80031720, 24);
    {
        Blk b(cpu, 0x80031720u);
        b.lw_g(V0, kFlagWord0);
        b.lbu_g(V1, kShade);
        if (R(V0) & kShadeUp) {
            if (R(V1) < 240u) b.set(V1, R(V1) + 16u);
        } else if (R(V1) >= 16u) {
            b.set(V1, R(V1) - 16u);
        }
        b.sb_g(V1, kShade);
        b.set(T0, kQuadP + 24u * R(S0));
        b.set(T1, kQuadQ + 24u * R(S0));
        for (u32 i = 4; i < 7u; ++i) {
            b.sb(V1, R(T0) + i, T0);
            b.sb(V1, R(T1) + i, T1);
        }
        b.set(V0, R(V0) & kNoOverlay);
        PSX_CYC_ESTIMATE(10);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80031864, 0x80031780)

    PSX_BH_BLOCK(cpu, 0x80031780, 3);
    {
        Blk b(cpu, 0x80031780u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x800317EC, 0x8003178C)

    PSX_BH_BLOCK(cpu, 0x8003178C, 8);
    {
        Blk b(cpu, 0x8003178Cu);
        b.set(V0, kLayer1 + 4u + 20u * R(S0));
        b.lw(A0, R(V0), V0);
        b.set(A0, R(A0) + 16u);
        b.set(A1, R(SP) + kDrawMode0 + 12u * R(S0));
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnLinkPrim, 0x800317AC);

    PSX_BH_BLOCK(cpu, 0x800317AC, 8);
    {
        Blk b(cpu, 0x800317ACu);
        b.set(V0, kLayer1 + 4u + 20u * R(S0));
        b.lw(A0, R(V0), V0);
        b.set(A0, R(A0) + 12u);
        b.set(A1, kQuadP + 24u * R(S0));
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnLinkPrim, 0x800317CC);

    PSX_BH_BLOCK(cpu, 0x800317CC, 8);
    {
        Blk b(cpu, 0x800317CCu);
        b.set(V0, kLayer1 + 4u + 20u * R(S0));
        b.lw(A0, R(V0), V0);
        b.set(A0, R(A0) + 12u);
        b.set(A1, kQuadQ + 24u * R(S0));
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnLinkPrim, 0x800317EC);

    // Tint box B through the colour masks.
    PSX_BH_BLOCK(cpu, 0x800317EC, 4);
    {
        Blk b(cpu, 0x800317ECu);
        b.lhu_g(V0, kFadeLevelB);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(psx_sext16(R(V0))) < 0)
    PSX_BRANCH_END(cpu, 0x80031864, 0x800317FC)

    PSX_BH_BLOCK(cpu, 0x800317FC, 26);
    {
        Blk b(cpu, 0x800317FCu);
        b.set(T0, (R(V0) >> 7) & 0xFFu);
        b.lbu_g(V1, kBlendB);
        b.set(V1, (R(V1) << 28) | kSemiTransparent);
        b.sw_g(V1, kBox);
        for (u32 i = 0; i < 3u; ++i) {
            b.lbu_g(V1, kTintMasks + i);
            b.set(V1, R(V1) & R(T0));
            b.sb_g(V1, kBox + 12u + i);
        }
        b.lhu_g(V1, kFadeStepB);
        b.set(V0, R(V0) + R(V1));
        b.sh_g(V0, kFadeLevelB);
        b.set(A0, kBox);
        b.set(A1, kLayer1 + 20u * R(S0));
        b.set(A2, 5u);
        PSX_CYC_ESTIMATE(10);
    }
    PSX_CALL(cpu, kFnSortBox, 0x80031864);

    // Palette fades, the waits, sound bookkeeping, graphics reset, swap.
    PSX_BH_BLOCK(cpu, 0x80031864, 2);
    {
        Blk b(cpu, 0x80031864u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnPaletteFades, 0x8003186C);

    PSX_BH_BLOCK(cpu, 0x8003186C, 2);
    {
        Blk b(cpu, 0x8003186Cu);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnDrawSync, 0x80031874);

    PSX_BH_BLOCK(cpu, 0x80031874, 3);
    {
        Blk b(cpu, 0x80031874u);
        b.lbu_g(A0, kFrameStep);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnVsync, 0x80031880);

    PSX_BH_BLOCK(cpu, 0x80031880, 2);
    {
        Blk b(cpu, 0x80031880u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnSoundFrame, 0x80031888);

    PSX_BH_BLOCK(cpu, 0x80031888, 2);
    {
        Blk b(cpu, 0x80031888u);
        b.set(A0, 1u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnGfxReset, 0x80031890);

    PSX_BH_BLOCK(cpu, 0x80031890, 2);
    {
        Blk b(cpu, 0x80031890u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnSwap, 0x80031898);

    // The background: the clear rectangle, or a picture.
    PSX_BH_BLOCK(cpu, 0x80031898, 5);
    {
        Blk b(cpu, 0x80031898u);
        b.lw_g(V0, kFlagWord0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN((R(V0) & kClearBackground) == 0)
    PSX_BRANCH_END(cpu, 0x800318DC, 0x800318AC)

    PSX_BH_BLOCK(cpu, 0x800318AC, 12);
    {
        Blk b(cpu, 0x800318ACu);
        b.lbu_g(A0, kClearColour);
        b.lbu_g(A1, kClearColour + 1u);
        b.lbu_g(A2, kClearColour + 2u);
        b.set(A3, kLayer3 + 20u * R(S0));
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnClearRect, 0x8003190C);

    PSX_BH_BLOCK(cpu, 0x800318DC, 3);
    {
        Blk b(cpu, 0x800318DCu);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN((R(V0) & 0x80000000u) == 0)
    PSX_BRANCH_END(cpu, 0x8003190C, 0x800318E8)

    PSX_BH_BLOCK(cpu, 0x800318E8, 4);
    {
        Blk b(cpu, 0x800318E8u);
        b.lw_g(V1, kFlagWord1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN((R(V1) & kPictureAlt) == 0)
    PSX_BRANCH_END(cpu, 0x80031900, 0x800318F8)

    PSX_BH_BLOCK(cpu, 0x800318F8, 2);
    {
        Blk b(cpu, 0x800318F8u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnPictureAlt, 0x8003190C);

    PSX_BH_BLOCK(cpu, 0x80031900, 3);
    {
        Blk b(cpu, 0x80031900u);
        b.set(A0, R(S0) == 0 ? 240u : 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnPicture, 0x8003190C);

    // Screen shake; the wait for the picture transfer; a requested movie.
    PSX_BH_BLOCK(cpu, 0x8003190C, 8);
    {
        Blk b(cpu, 0x8003190Cu);
        b.lw_g(V1, kFlagWord1);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, ((R(V1) & kShake) != 0 && (R(V0) & kModeMask) == 0) ? 1u : 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80031934, 0x8003192C)

    PSX_BH_BLOCK(cpu, 0x8003192C, 2);
    {
        Blk b(cpu, 0x8003192Cu);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnShake, 0x80031934);

    PSX_BH_BLOCK(cpu, 0x80031934, 2);
    {
        Blk b(cpu, 0x80031934u);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnDrawSync, 0x8003193C);

    PSX_BH_BLOCK(cpu, 0x8003193C, 5);
    {
        Blk b(cpu, 0x8003193Cu);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, R(V0) & kMovieRequest);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80031998, 0x80031950)

    PSX_BH_BLOCK(cpu, 0x80031950, 8);
    {
        Blk b(cpu, 0x80031950u);
        b.lbu_g(A0, kMovieNumber);
        b.lw_g(A1, kMovieStart);
        b.set(A2, 1u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnMovie, 0x80031970);

    PSX_BH_BLOCK(cpu, 0x80031970, 10);
    {
        Blk b(cpu, 0x80031970u);
        b.sh_g(ZR, kMappedPressed);
        b.sh_g(ZR, kMappedHeld);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, R(V0) & ~kMovieRequest);
        b.sw_g(V0, kFlagWord0);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x80031998);

    // The layers queued, 3, 2, 1; the drawing environment; the CD loader step.
    PSX_BH_BLOCK(cpu, 0x80031998, 4);
    {
        Blk b(cpu, 0x80031998u);
        b.set(V0, kLayer3 + 16u + 20u * R(S0));
        b.lw(A0, R(V0), V0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnDrawOt, 0x800319A8);

    PSX_BH_BLOCK(cpu, 0x800319A8, 4);
    {
        Blk b(cpu, 0x800319A8u);
        b.set(V0, kLayer2 + 16u + 20u * R(S0));
        b.lw(A0, R(V0), V0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnDrawOt, 0x800319B8);

    PSX_BH_BLOCK(cpu, 0x800319B8, 4);
    {
        Blk b(cpu, 0x800319B8u);
        b.set(V0, kLayer1 + 16u + 20u * R(S0));
        b.lw(A0, R(V0), V0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnDrawOt, 0x800319C8);

    PSX_BH_BLOCK(cpu, 0x800319C8, 3);
    {
        Blk b(cpu, 0x800319C8u);
        b.set(A0, R(SP) + kDrawEnv0 + 92u * R(S0));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnPutDrawEnv, 0x800319D4);

    PSX_BH_BLOCK(cpu, 0x800319D4, 2);
    {
        Blk b(cpu, 0x800319D4u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnLoaderStep, 0x80031C78);

    PSX_BH_BLOCK(cpu, 0x80031C78, 2);
    {
        Blk b(cpu, 0x80031C78u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x80031394);

    PSX_FN_END();
}

// The input-replay frame timer: the counter advances while replay is on
// and not paused, and rests at 0 from length - 1 on.
void func_80032200(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80032200);

    PSX_BH_BLOCK(cpu, 0x80032200, 5);
    {
        Blk b(cpu, 0x80032200u);
        b.lw_g(V0, kFlagWord1);
        b.set(V0, R(V0) & kReplayOn);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80032258, 0x80032214)

    PSX_BH_BLOCK(cpu, 0x80032214, 4);
    {
        Blk b(cpu, 0x80032214u);
        b.lhu_g(V0, kReplayControl);
        b.set(V0, R(V0) & 0x200u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80032258, 0x80032224)

    PSX_BH_BLOCK(cpu, 0x80032224, 3);
    {
        Blk b(cpu, 0x80032224u);
        b.lhu_g(V0, kReplayCounter);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80032258, 0x80032230)

    PSX_BH_BLOCK(cpu, 0x80032230, 8);
    {
        Blk b(cpu, 0x80032230u);
        b.set(V0, (R(V0) + 1u) & 0xFFFFu);
        b.sh_g(V0, kReplayCounter);
        b.lhu_g(V1, kReplayLength);
        b.set(V1, psx_slt(R(V0), R(V1) - 1u));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x80032258, 0x80032250)

    PSX_BH_BLOCK(cpu, 0x80032250, 2);
    {
        Blk b(cpu, 0x80032250u);
        b.sh_g(ZR, kReplayCounter);
    }
    PSX_RUN_ON(cpu, 0x80032258);

    PSX_BH_BLOCK(cpu, 0x80032258, 2);
    {
        Blk b(cpu, 0x80032258u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
