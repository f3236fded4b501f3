// The stage entry with the stage program's load into task 2 (the room work
// area behind its text, its entity behaviour table patched through the
// unchecked word at 0x801FEC1C), and the in-game menu screen's preparation.
#include "game_snd_frame.h"
#include "game_snd_rows.h"

using namespace gsnd;

namespace {

constexpr u32 kPrevRoom = 0x800C8663u, kStageByte = 0x800C8660u, kRoomByte = 0x800C8661u;
constexpr u32 kMusicStates = 0x800CF870u, kMusicStateTable = 0x800C879Cu, kStageWork = 0x80105400u;
constexpr u32 kRoomWorkBase = 0x800CAB20u, kStageFiles = 0x8009266Cu, kTask2TextSize = 0x801FED44u;
constexpr u32 kBehaviourTable = 0x801FEC1Cu;
constexpr u32 fnLoadImage = 0x80063B78u, fnRoomEntry = 0x800446E4u, fnProgramLoad = 0x800365F4u;
// The menu.
constexpr u32 kFrameStep = 0x800C301Cu, kSaveRect = 0x1F800368u, kSaveRam = 0x801F6900u;
constexpr u32 kFadeMode = 0x800CF86Fu, kFadeStepScreen = 0x800CAB0Au, kMenuPage = 0x800B8BF8u;
constexpr u32 kMenuMode = 0x800B8BF9u, kMenuCursor = 0x800B8C03u, kPictureEntry = 0x800B8C05u;
constexpr u32 kPictureGroup = 0x800B8C06u, kMenuFlagByte = 0x800B8C07u, kPickupEntry = 0x800C8666u;
constexpr u32 kTriggerState = 0x800B89E4u, kPlayerType = 0x800C5125u, kFlagBits0 = 0x800C8700u;
constexpr u32 kFlagBits1 = 0x800C8694u, kAuxView = 0x800B69E8u, kMenuLights = 0x800B7F28u;
constexpr u32 fnPauseTask = 0x800369F0u, fnGfxReset = 0x800633F4u, fnScreen = 0x800672CCu;
constexpr u32 fnGeomOffset = 0x8006CE14u, fnScreenOffsets = 0x800321B8u, fnStoreImage = 0x80063BDCu;
constexpr u32 fnFadeSnap = 0x800272A0u, fnItemGraphics = 0x8002D8D4u, fnPictureLoad = 0x80054C28u;
constexpr u32 fnFlagTest = 0x80048F54u, fnProjection = 0x80068048u, fnViewpoint = 0x80068848u;
constexpr u32 fnAmbient = 0x80068688u, fnLightMode = 0x800685FCu;

}  // namespace

// Stage entry: the previous room 31, the stage's music row, the music stopped
// when a sequence is open and marked none, the stage program loaded with the
// room work area behind its text, a replay run's room silenced, the stage
// image queued for VRAM (960, 452, 64 x 56), then the room entry.
void func_80053214(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80053214);
    PSX_BH_BLOCK(cpu, 0x80053214, 13);
    {
        Blk b(cpu, 0x80053214u, 6);
        b.frame(40);
        b.save(RA, 32);
        b.set(V0, 31);
        b.sb_g(V0, kPrevRoom);
        b.lbu_g(V0, kStageByte);
        b.set(V0, kMusicStateTable + (R(V0) << 5));
        b.sw_g(V0, kMusicStates);
        b.lb_g(V0, kSeqSlot);
        PSX_BRANCH_BEGIN(s32v(R(V0)) < 0)
        PSX_BRANCH_END(cpu, 0x80053258, 0x80053250)
    }
    PSX_BH_BLOCK(cpu, 0x80053250, 2);
    {
        Blk b(cpu, 0x80053250u, 2);
        PSX_CALL(cpu, 0x80052EB0u, 0x80053258);
    }
    PSX_BH_BLOCK(cpu, 0x80053258, 6);
    {
        Blk b(cpu, 0x80053258u, 2);
        b.set(V0, 255);
        b.sw_g(V0, kMusicWord);
        b.set(V0, kStageWork);
        b.sw_g(V0, kWorkBuffer);
        PSX_CALL(cpu, 0x80053318u, 0x80053270);
    }
    PSX_BH_BLOCK(cpu, 0x80053270, 8);
    {
        Blk b(cpu, 0x80053270u, 3);
        b.lw_g(V0, kWorkBuffer);
        b.sw_g(V0, kRoomWorkBase);
        b.lw_g(V0, kFlags1);
        b.set(V1, R(V0) & 0x10000000u);
        PSX_BRANCH_BEGIN(R(V1) == 0)
        PSX_BRANCH_END(cpu, 0x800532B0, 0x80053290)
    }
    PSX_BH_BLOCK(cpu, 0x80053290, 8);
    {
        Blk b(cpu, 0x80053290u, 3);
        b.lw_g(V0, kMusicStates);
        b.lbu_g(V1, kRoomByte);
        b.set(V0, R(V0) + R(V1));
        b.set(V1, 255);
        b.sb(V1, R(V0), V0);
        PSX_RUN_ON(cpu, 0x800532B0);
    }
    PSX_BH_BLOCK(cpu, 0x800532B0, 10);
    {
        Blk b(cpu, 0x800532B0u, 4);
        b.set(V0, 960);
        b.sh(V0, R(SP) + 16u, SP);
        b.set(V0, 452);
        b.sh(V0, R(SP) + 18u, SP);
        b.set(V0, 64);
        b.sh(V0, R(SP) + 20u, SP);
        b.set(V0, 56);
        b.sh(V0, R(SP) + 22u, SP);
        b.set(A0, R(SP) + 16u);
        b.lw_g(A1, kWorkBuffer);
        PSX_CALL(cpu, fnLoadImage, 0x800532D8);
    }
    PSX_BH_BLOCK(cpu, 0x800532D8, 2);
    {
        Blk b(cpu, 0x800532D8u, 2);
        PSX_CALL(cpu, fnRoomEntry, 0x800532E0);
    }
    PSX_BH_BLOCK(cpu, 0x800532E0, 3);
    {
        Blk b(cpu, 0x800532E0u, 2);
        b.restore(RA, 32);
        SND_RETURN(40u);
    }
    PSX_FN_END();
}

// Stage program load into task 2: the work area behind its text, one frame
// for the program's first run, then entry 19 and entries 23 to 47 of its
// entity behaviour table (its address at 0x801FEC1C, unchecked) set to the
// main program's routines.
void func_80053318(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80053318);
    PSX_BH_BLOCK(cpu, 0x80053318, 8);
    {
        Blk b(cpu, 0x80053318u, 4);
        b.frame(24);
        b.save(RA, 16);
        b.lbu_g(V0, kStageByte);
        b.set(AT, hi_of(kStageFiles) + (R(V0) << 1));
        b.lhu(A1, R(AT) + (kStageFiles - hi_of(kStageFiles)), AT);
        b.set(A0, 2);
        PSX_CALL(cpu, fnProgramLoad, 0x80053338);
    }
    PSX_BH_BLOCK(cpu, 0x80053338, 6);
    {
        Blk b(cpu, 0x80053338u, 3);
        b.lw_g(V0, kTask2TextSize);
        b.set(V0, R(V0) + kStageWork);
        b.sw_g(V0, kWorkBuffer);
        b.set(A0, 1);
        PSX_CALL(cpu, fnSleep, 0x80053350);
    }
    PSX_BH_BLOCK(cpu, 0x80053350, 34);
    {
        Blk b(cpu, 0x80053350u, 6);
        b.lw_g(V1, kBehaviourTable);
        b.set(V0, 0x8002355Cu);
        b.sw(V0, R(V1) + 0x4Cu, V1);
        b.set(V0, 0x800591C0u);
        for (u32 e = 23; e <= 47; ++e) b.sw(V0, R(V1) + 4u * e, V1);
        b.restore(RA, 16);
        SND_RETURN(24u);
    }
    PSX_FN_END();
}

// Menu screen preparation (a0 = the caller's page-bit word): task 0 paused,
// the screen set up for the menu, the VRAM block (384, 256, 64 x 256) queued
// for saving at 0x801F6900, the fade snapped, one frame; then (unless the
// early-path bit 0x100 is set) the page from the request bits, its graphics,
// the state bytes from the player's type and three flag bits, and the 3-D
// settings of the menu's views.
void func_800533F4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800533F4);
    PSX_BH_BLOCK(cpu, 0x800533F4, 8);
    {
        Blk b(cpu, 0x800533F4u, 4);
        b.frame(40);
        b.save(S0, 24);
        b.save(S1, 28);
        b.save(RA, 32);
        b.set(S0, R(A0));
        b.sb_g(ZR, kFrameStep);
        b.set(A0, 0);
        PSX_CALL(cpu, fnPauseTask, 0x80053414);
    }
    PSX_BH_BLOCK(cpu, 0x80053414, 2);
    {
        Blk b(cpu, 0x80053414u, 2);
        b.set(A0, 1);
        PSX_CALL(cpu, fnGfxReset, 0x8005341C);
    }
    PSX_BH_BLOCK(cpu, 0x8005341C, 6);
    {
        Blk b(cpu, 0x8005341Cu, 5);
        b.set(A0, 320);
        b.set(A1, 240);
        b.set(A2, 4);
        b.set(A3, 0);
        b.sw(ZR, R(SP) + 16u, SP);
        PSX_CALL(cpu, fnScreen, 0x80053434);
    }
    PSX_BH_BLOCK(cpu, 0x80053434, 3);
    {
        Blk b(cpu, 0x80053434u, 3);
        b.set(A0, 112);
        b.set(A1, 76);
        PSX_CALL(cpu, fnGeomOffset, 0x80053440);
    }
    PSX_BH_BLOCK(cpu, 0x80053440, 2);
    {
        Blk b(cpu, 0x80053440u, 2);
        PSX_CALL(cpu, fnScreenOffsets, 0x80053448);
    }
    PSX_BH_BLOCK(cpu, 0x80053448, 10);
    {
        Blk b(cpu, 0x80053448u, 6);
        b.set(V0, 384);
        b.sh_g(V0, kSaveRect);
        b.set(V0, 256);
        b.sh_g(V0, kSaveRect + 2u);
        b.set(V0, 64);
        b.sh_g(V0, kSaveRect + 4u);
        b.set(V0, 256);
        b.sh_g(V0, kSaveRect + 6u);
        b.set(A0, kSaveRect);
        b.set(A1, kSaveRam);
        PSX_RUN_ON(cpu, 0x80053470);
    }
    PSX_BH_BLOCK(cpu, 0x80053470, 2);
    {
        Blk b(cpu, 0x80053470u, 2);
        PSX_CALL(cpu, fnStoreImage, 0x80053478);
    }
    PSX_BH_BLOCK(cpu, 0x80053478, 10);
    {
        Blk b(cpu, 0x80053478u, 4);
        b.set(V0, 2);
        b.sb_g(V0, kFadeMode);
        b.sb_g(ZR, 0x800C3011u);
        b.sb_g(ZR, 0x800C3012u);
        b.sb_g(ZR, 0x800C3013u);
        b.set(V0, 0xFFFFE800u);
        b.sh_g(V0, kFadeStepScreen);
        PSX_RUN_ON(cpu, 0x800534A0);
    }
    PSX_BH_BLOCK(cpu, 0x800534A0, 2);
    {
        Blk b(cpu, 0x800534A0u, 2);
        PSX_CALL(cpu, fnFadeSnap, 0x800534A8);
    }
    PSX_BH_BLOCK(cpu, 0x800534A8, 2);
    {
        Blk b(cpu, 0x800534A8u, 2);
        b.set(A0, 1);
        PSX_CALL(cpu, fnSleep, 0x800534B0);
    }
    PSX_BH_BLOCK(cpu, 0x800534B0, 4);
    {
        Blk b(cpu, 0x800534B0u, 3);
        b.lw_g(V0, kFlags0);
        b.set(V0, R(V0) & 0x100u);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x800534CC, 0x800534C0)
    }
    PSX_BH_BLOCK(cpu, 0x800534C0, 3);
    {
        Blk b(cpu, 0x800534C0u, 2);
        b.set(V0, 8);
        b.sb_g(V0, kMenuMode);
        PSX_GOTO(cpu, 0x80053758);
    }
    PSX_BH_BLOCK(cpu, 0x800534CC, 6);
    {
        Blk b(cpu, 0x800534CCu, 3);
        b.set(V0, 0x4000u);
        b.sw(V0, R(S0), S0);
        b.set(V0, 5);
        b.sb_g(V0, kMenuPage);
        PSX_RUN_ON(cpu, 0x800534E4);
    }
    PSX_BH_BLOCK(cpu, 0x800534E4, 8);
    {
        Blk b(cpu, 0x800534E4u, 4);
        b.lw_g(V0, kFlags0);
        b.lw(V1, R(S0), S0);
        b.lbu_g(A0, kMenuPage);
        b.set(V1, psx_srl(R(V1), R(A0)));
        b.set(V0, R(V0) & R(V1));
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80053520, 0x80053504)
    }
    PSX_BH_BLOCK(cpu, 0x80053504, 7);
    {
        Blk b(cpu, 0x80053504u, 4);
        b.lbu_g(V0, kMenuPage);
        b.set(V0, R(V0) - 1u);
        b.sb_g(V0, kMenuPage);
        b.set(V0, R(V0) & 0xFFu);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800534E4, 0x80053520)
    }
    PSX_BH_BLOCK(cpu, 0x80053520, 9);
    {
        Blk b(cpu, 0x80053520u, 1);
        b.sb_g(ZR, kMenuMode);
        b.sb_g(ZR, 0x800B8C31u);
        b.sb_g(ZR, 0x800B8C32u);
        b.set(V0, 8);
        b.sb_g(V0, 0x800B8C0Bu);
        b.sb_g(ZR, kPictureEntry);
        b.sb_g(ZR, kPictureGroup);
        b.lbu_g(V1, kMenuPage);
        PSX_RUN_ON(cpu, 0x80053544);
    }
    PSX_BH_BLOCK(cpu, 0x80053544, 3);
    {
        Blk b(cpu, 0x80053544u, 3);
        b.set(V0, 1);
        PSX_BRANCH_BEGIN(R(V1) == R(V0))
        PSX_BRANCH_END(cpu, 0x80053588, 0x80053550)
    }
    PSX_BH_BLOCK(cpu, 0x80053550, 3);
    {
        Blk b(cpu, 0x80053550u, 3);
        b.set(V0, 2);
        PSX_BRANCH_BEGIN(R(V1) == R(V0))
        PSX_BRANCH_END(cpu, 0x800535AC, 0x8005355C)
    }
    PSX_BH_BLOCK(cpu, 0x8005355C, 3);
    {
        Blk b(cpu, 0x8005355Cu, 3);
        b.set(V0, psx_sltu(R(V1) - 3u, 2));
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x800535E0, 0x80053568)
    }
    PSX_BH_BLOCK(cpu, 0x80053568, 8);
    {
        Blk b(cpu, 0x80053568u, 4);
        b.lw_g(V0, kTriggerState);
        b.lw(V0, R(V0) + 8u, V0);
        b.lbu(V0, R(V0) + 8u, V0);
        b.sb_g(V0, kMenuCursor);
        PSX_CALL(cpu, fnPictureLoad, 0x800535E0);
    }
    PSX_BH_BLOCK(cpu, 0x80053588, 4);
    {
        Blk b(cpu, 0x80053588u, 3);
        b.lbu_g(V0, kPickupEntry);
        b.set(V1, psx_sltu(R(V0), 51));
        PSX_BRANCH_BEGIN(R(V1) != 0)
        PSX_BRANCH_END(cpu, 0x800535E0, 0x80053598)
    }
    PSX_BH_BLOCK(cpu, 0x80053598, 5);
    {
        Blk b(cpu, 0x80053598u, 2);
        b.set(V1, 6);
        b.sb_g(V1, kMenuPage);
        b.sb_g(V0, kMenuCursor);
        PSX_CALL(cpu, fnPictureLoad, 0x800535E0);
    }
    PSX_BH_BLOCK(cpu, 0x800535AC, 2);
    {
        Blk b(cpu, 0x800535ACu, 2);
        PSX_CALL(cpu, fnItemGraphics, 0x800535E0);
    }
    PSX_BH_BLOCK(cpu, 0x800535E0, 10);
    {
        Blk b(cpu, 0x800535E0u, 8);
        b.lbu_g(V0, kPlayerType);
        b.set(V1, ((R(V0) & 3u) + 1u) & 2u);
        b.set(A0, R(V1) | (R(V0) & 1u));
        b.sb_g(A0, 0x800B8C01u);
        b.set(A0, R(V1) + 6u);
        b.sb_g(A0, 0x800B8C02u);
        b.set(S1, R(V0) & 3u);
        b.set(V0, 3);
        PSX_RUN_ON(cpu, 0x80053608);
    }
    PSX_BH_BLOCK(cpu, 0x80053608, 2);
    {
        Blk b(cpu, 0x80053608u, 2);
        PSX_BRANCH_BEGIN(R(S1) == R(V0))
        PSX_BRANCH_END(cpu, 0x80053640, 0x80053610)
    }
    PSX_BH_BLOCK(cpu, 0x80053610, 4);
    {
        Blk b(cpu, 0x80053610u, 4);
        b.set(A0, kFlagBits0);
        b.set(A1, 127);
        PSX_CALL(cpu, fnFlagTest, 0x80053620);
    }
    PSX_BH_BLOCK(cpu, 0x80053620, 3);
    {
        Blk b(cpu, 0x80053620u, 2);
        b.sb_g(V0, kMenuFlagByte);
        PSX_GOTO(cpu, 0x80053698);
    }
    PSX_BH_BLOCK(cpu, 0x80053640, 5);
    {
        Blk b(cpu, 0x80053640u, 3);
        b.sb_g(ZR, kMenuFlagByte);
        b.set(A0, kFlagBits0);
        b.set(A1, 127);
        PSX_CALL(cpu, fnFlagTest, 0x80053654);
    }
    PSX_BH_BLOCK(cpu, 0x80053654, 2);
    {
        Blk b(cpu, 0x80053654u, 2);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80053698, 0x8005365C)
    }
    PSX_BH_BLOCK(cpu, 0x8005365C, 4);
    {
        Blk b(cpu, 0x8005365Cu, 4);
        b.set(A0, kFlagBits1);
        b.set(A1, 56);
        PSX_CALL(cpu, fnFlagTest, 0x8005366C);
    }
    PSX_BH_BLOCK(cpu, 0x8005366C, 2);
    {
        Blk b(cpu, 0x8005366Cu, 2);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80053698, 0x80053674)
    }
    PSX_BH_BLOCK(cpu, 0x80053674, 4);
    {
        Blk b(cpu, 0x80053674u, 4);
        b.set(A0, kFlagBits1);
        b.set(A1, 34);
        PSX_CALL(cpu, fnFlagTest, 0x80053684);
    }
    PSX_BH_BLOCK(cpu, 0x80053684, 2);
    {
        Blk b(cpu, 0x80053684u, 2);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80053698, 0x8005368C)
    }
    PSX_BH_BLOCK(cpu, 0x8005368C, 3);
    {
        Blk b(cpu, 0x8005368Cu, 2);
        b.set(V0, 1);
        b.sb_g(V0, kMenuFlagByte);
        PSX_RUN_ON(cpu, 0x80053698);
    }
    PSX_BH_BLOCK(cpu, 0x80053698, 5);
    {
        Blk b(cpu, 0x80053698u, 3);
        b.sb_g(ZR, 0x800B8BFAu);
        b.sb_g(ZR, 0x800B8BFBu);
        b.set(A0, 192);
        PSX_CALL(cpu, fnProjection, 0x800536AC);
    }
    PSX_BH_BLOCK(cpu, 0x800536AC, 18);
    {
        Blk b(cpu, 0x800536ACu, 4);
        b.set(V0, 15000);
        b.sw_g(V0, kAuxView);
        for (u32 k = 1; k < 8; ++k) b.sw_g(ZR, kAuxView + 4u * k);
        b.set(A0, kAuxView);
        PSX_RUN_ON(cpu, 0x800536F4);
    }
    PSX_BH_BLOCK(cpu, 0x800536F4, 2);
    {
        Blk b(cpu, 0x800536F4u, 2);
        PSX_CALL(cpu, fnViewpoint, 0x800536FC);
    }
    PSX_BH_BLOCK(cpu, 0x800536FC, 20);
    {
        Blk b(cpu, 0x800536FCu, 6);
        const u32 dirs[9] = {100u, 80u, 80u, static_cast<u32>(-100), 80u, 80u, 0u, static_cast<u32>(-100), 80u};
        for (u32 k = 0; k < 9; ++k) {
            b.set(V0, dirs[k]);
            b.sw_g(V0, kMenuLights + 16u * (k / 3) + 4u * (k % 3));
        }
        b.set(A0, 409);
        b.set(A1, 409);
        b.set(A2, 409);
        PSX_CALL(cpu, fnAmbient, 0x80053750);
    }
    PSX_BH_BLOCK(cpu, 0x80053750, 2);
    {
        Blk b(cpu, 0x80053750u, 2);
        b.set(A0, 0);
        PSX_CALL(cpu, fnLightMode, 0x80053758);
    }
    PSX_BH_BLOCK(cpu, 0x80053758, 5);
    {
        Blk b(cpu, 0x80053758u, 2);
        b.restore(RA, 32);
        b.restore(S1, 28);
        b.restore(S0, 24);
        SND_RETURN(40u);
    }
    PSX_FN_END();
}

