// The game unit "game_player", fragment "options": the options screen run
// as cooperative task 1 while the game task is paused (the button-layout
// page, stereo or mono output, leaving), its frame loop jumping through the
// game's table to the five state entries of the shared body, and the two
// helpers: the start of leaving (state 4, a fade to black, the colour-clear
// background) and the backdrop with the three entry boxes.
#include "game_task_frame.h"
#include "game_player_rows.h"
#include "game_player_room.h"

using namespace gtask;

namespace {

constexpr u32 kScreenState = 0x800B8EC0u, kPageStep = 0x800B8EC1u, kCursor = 0x800B8EC3u;
constexpr u32 kRepeatCounter = 0x800B8EC9u, kRepeatHeld = 0x800B8ECAu;
constexpr u32 kKeyConfigByte = 0x800C889Cu;
constexpr u32 kGameFlags1 = 0x800C3004u;
constexpr u32 kFrameStep = 0x800C301Cu, kBufferIndex = 0x800C3010u;
constexpr u32 kFadeMode = 0x800CF86Fu, kFadeStep = 0x800CAB0Au, kFadeLevel = 0x800C8674u;
constexpr u32 kSlotPage = 0x800CAB04u, kSlotClut = 0x800CAB05u;
constexpr u32 kLoadBuffer = 0x801D10ECu;
constexpr u32 kRawHeld = 0x800CF84Cu, kRawPressed = 0x800CF850u;
constexpr u32 kStateTable = 0x800104E8u;
constexpr u32 kLabelMono = 0x800104D8u, kLabelStereo = 0x800104E0u;
constexpr u32 kEntryX = 0x80091028u;
constexpr u32 kOtHeaders = 0x800C88A0u;
constexpr u32 kSprite = 0x1F800380u, kBox = 0x1F800370u, kTextBuffer = 0x1F800040u;

constexpr u32 kFnPauseTask = 0x800369F0u, kFnFadeSet = 0x800272A0u, kFnReadFile = 0x8002AE94u;
constexpr u32 kFnUploadTim = 0x8005A7C4u, kFnSleep = 0x800368A0u, kFnDrawPage = 0x80016758u;
constexpr u32 kFnPageStep = 0x800161ACu, kFnKeyRepeat = 0x80017A70u, kFnSound = 0x800523E4u;
constexpr u32 kFnLeave = 0x8003A770u, kFnBoxes = 0x8003A7C0u, kFnStereo = 0x800513C4u;
constexpr u32 kFnSortSprite = 0x80066E90u, kFnFormat = 0x80060668u, kFnText = 0x8003523Cu;
constexpr u32 kFnAnimStep = 0x8002F7E4u, kFnRestoreView = 0x80017AF8u, kFnResumeTask = 0x80036A14u;
constexpr u32 kFnEndTask = 0x800368D4u, kFnFadeStart = 0x800272E0u, kFnSortBox = 0x80066740u;

constexpr u32 kScreenFrame = 32u;
constexpr u32 kBoxesFrame = 32u;
constexpr u32 kLeaveFrame = 24u;

}  // namespace

// A screen sound: group 3, number n.
#define OPT_SOUND(n, ret)                          \
    R(A0) = 3;                                     \
    R(A1) = (n);                                   \
    R(A2) = 0;                                     \
    PSX_CYC_ESTIMATE(3);                           \
    PSX_CALL(cpu, kFnSound, ret)
// The background mode pair of 0x800C3000 replaced by mode.
#define OPT_BACKGROUND(pc, mode)                   \
    LWA(kGameFlagWords, V0);                       \
    R(V0) = (R(V0) & 0x3FFFFFFFu) | (mode);        \
    SWA(pc, kGameFlagWords, V0)

// The set-up; the frame loop (in the shared body) jumps through the game's
// table to the state's entry, then runs the frame tail, which draws the
// entry boxes and the page except in state 4 and sleeps one frame.
void func_8003A08C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003A08C);

    // Timers stand still; the game task paused.
    PSX_BH_BLOCK(cpu, 0x8003A08C, 7);
    R(SP) = R(SP) - kScreenFrame;
    psx_bh_sw(cpu, 0x8003A090, R(SP) + 28u, RA, SP);
    psx_bh_sw(cpu, 0x8003A094, R(SP) + 16u, S0, SP);
    SBA(0x8003A098, kFrameStep, ZR);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPauseTask, 0x8003A0A4);

    // State 0, cursor 0; bit 0x4 of 0x800C3004 saved in KeyConfigByte 0x10.
    PSX_BH_BLOCK(cpu, 0x8003A0A4, 10);
    SBA(0x8003A0A4, kScreenState, ZR);
    SBA(0x8003A0A8, kCursor, ZR);
    LBUA(kKeyConfigByte, V0);
    R(V0) = R(V0) & 0xEFu;
    SBA(0x8003A0B4, kKeyConfigByte, V0);
    LWA(kGameFlags1, V1);
    R(V1) = R(V1) & 4u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8003A0E0, 0x8003A0C8)

    PSX_BH_BLOCK(cpu, 0x8003A0C8, 6);
    R(V0) = R(V0) | 0x10u;
    SBA(0x8003A0CC, kKeyConfigByte, V0);
    LWA(kGameFlags1, V1);
    R(V1) = R(V1) & ~4u;
    SWA(0x8003A0D8, kGameFlags1, V1);
    PSX_RUN_ON(cpu, 0x8003A0E0);

    // The screen starts black: fade mode 2, step -2048.
    PSX_BH_BLOCK(cpu, 0x8003A0E0, 6);
    R(V0) = 2;
    SBA(0x8003A0E4, kFadeMode, V0);
    R(V0) = 0xFFFFF800u;
    SHA(0x8003A0EC, kFadeStep, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFadeSet, 0x8003A0F8);

    // File 4, the screen's images, uploaded from page 21 and CLUT row 511.
    PSX_BH_BLOCK(cpu, 0x8003A0F8, 10);
    OPT_BACKGROUND(0x8003A108, 0x40000000u);
    R(A0) = 4;
    R(A1) = kLoadBuffer;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnReadFile, 0x8003A120);

    PSX_BH_BLOCK(cpu, 0x8003A120, 7);
    R(V0) = 31;
    SBA(0x8003A124, kSlotClut, V0);
    R(V0) = 21;
    SBA(0x8003A12C, kSlotPage, V0);
    R(A0) = kLoadBuffer;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnUploadTim, 0x8003A13C);

    PSX_BH_BLOCK(cpu, 0x8003A13C, 3);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSleep, 0x8003A148);

    // File 5, the background picture.
    PSX_BH_BLOCK(cpu, 0x8003A148, 10);
    OPT_BACKGROUND(0x8003A158, 0x80000000u);
    R(A0) = 5;
    R(A1) = kLoadBuffer;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnReadFile, 0x8003A170);

    // The frame loop follows: its blocks are those of the shared body,
    // which carries on from its top exactly as this routine's code would.
    PSX_BH_BLOCK(cpu, 0x8003A170, 2);
    PSX_CYC_ESTIMATE(2);
    psx_cu_block_exit(cpu, 0x8003A1D0u);
    cpu->pc = 0x8003A1D0u;
    psx_alias_body_8003A08C(cpu, 0);
    PSX_FN_EXIT();

    PSX_FN_END();
}

void psx_alias_body_8003A08C(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_8003A08C, entry);

    // State 0: wait for the opening fade; then state 1 in the same frame.
    PSX_BH_BLOCK(cpu, 0x8003A200, 4);
    LHA(kFadeLevel, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
    PSX_BRANCH_END(cpu, 0x8003A6A0, 0x8003A210)

    PSX_BH_BLOCK(cpu, 0x8003A210, 3);
    R(V0) = 1;
    SBA(0x8003A210, kScreenState, V0);
    SHA(0x8003A214, kRepeatHeld, ZR);
    PSX_RUN_ON(cpu, 0x8003A21C);

    // State 1: the entry row.
    PSX_BH_BLOCK(cpu, 0x8003A21C, 4);
    LHUA(kRawHeld, V0);
    R(V0) = R(V0) & 0x100u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003A244, 0x8003A22C)

    PSX_BH_BLOCK(cpu, 0x8003A22C, 3);
    LHUA(kRawPressed, V0);
    R(V0) = R(V0) & 0x800u;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003A260, 0x8003A244)

    PSX_BH_BLOCK(cpu, 0x8003A244, 4);
    LHUA(kRawPressed, V0);
    R(V0) = R(V0) & 0x10u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003A290, 0x8003A260)

    PSX_BH_BLOCK(cpu, 0x8003A260, 4);
    OPT_SOUND(5u, 0x8003A270);

    PSX_BH_BLOCK(cpu, 0x8003A270, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnLeave, 0x8003A278);

    PSX_BH_BLOCK(cpu, 0x8003A278, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003A6A0);

    // Cross: choose the entry under the cursor.
    PSX_BH_BLOCK(cpu, 0x8003A290, 3);
    LHUA(kRawPressed, V0);
    R(V0) = R(V0) & 0x40u;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003A300, 0x8003A29C)

    PSX_BH_BLOCK(cpu, 0x8003A29C, 4);
    OPT_SOUND(6u, 0x8003A2AC);

    PSX_BH_BLOCK(cpu, 0x8003A2AC, 3);
    LBUA(kCursor, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003A2C4, 0x8003A2B8)

    PSX_BH_BLOCK(cpu, 0x8003A2B8, 2);
    R(V1) = 1;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003A2D8, 0x8003A2E0)

    PSX_BH_BLOCK(cpu, 0x8003A2C4, 4);
    R(V0) = 2;
    SBA(0x8003A2C8, kScreenState, V0);
    SBA(0x8003A2CC, kPageStep, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8003A6A0);

    PSX_BH_BLOCK(cpu, 0x8003A2D8, 2);
    R(V0) = 3;
    SBA(0x8003A2DC, kScreenState, V0);
    PSX_GOTO(cpu, 0x8003A6A0);

    PSX_BH_BLOCK(cpu, 0x8003A2E0, 2);
    R(V1) = 2;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003A6A0, 0x8003A2EC)

    PSX_BH_BLOCK(cpu, 0x8003A2EC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnLeave, 0x8003A2F4);

    PSX_BH_BLOCK(cpu, 0x8003A2F4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003A6A0);

    // Left and Right with key repeat; Left wins.
    PSX_BH_BLOCK(cpu, 0x8003A300, 6);
    R(A0) = kRepeatCounter;
    R(A1) = kRepeatHeld;
    R(A2) = 0xE6;
    R(A3) = 0xA000;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnKeyRepeat, 0x8003A318);

    PSX_BH_BLOCK(cpu, 0x8003A318, 4);
    R(S0) = R(V0);
    R(V0) = R(V0) & 0xA000u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003A6A0, 0x8003A328)

    PSX_BH_BLOCK(cpu, 0x8003A328, 3);
    OPT_SOUND(4u, 0x8003A334);

    PSX_BH_BLOCK(cpu, 0x8003A334, 4);
    LBUA(kCursor, V0);
    R(V1) = R(S0) & 0x8000u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x8003A350, 0x8003A340)

    PSX_BH_BLOCK(cpu, 0x8003A340, 4);
    R(V0) = R(V0) + 1u;
    R(V0) = R(V0) == 3u ? 0u : R(V0);
    SBA(0x8003A348, kCursor, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003A6A0);

    PSX_BH_BLOCK(cpu, 0x8003A350, 4);
    R(V0) = R(V0) == 0u ? 2u : R(V0) - 1u;
    SBA(0x8003A358, kCursor, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8003A6A0);

    // State 2: the button-layout page until it ends; Start then leaves.
    PSX_BH_BLOCK(cpu, 0x8003A378, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPageStep, 0x8003A380);

    PSX_BH_BLOCK(cpu, 0x8003A380, 2);
    R(V0) = R(V0) & 0xFFu;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003A398, 0x8003A388)

    PSX_BH_BLOCK(cpu, 0x8003A388, 2);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnSleep, 0x8003A390);

    PSX_BH_BLOCK(cpu, 0x8003A390, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003A378);

    PSX_BH_BLOCK(cpu, 0x8003A398, 3);
    LHUA(kRawPressed, V0);
    R(V0) = R(V0) & 0x800u;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003A3B8, 0x8003A3A4)

    PSX_BH_BLOCK(cpu, 0x8003A3A4, 2);
    OPT_SOUND(5u, 0x8003A3AC);

    PSX_BH_BLOCK(cpu, 0x8003A3AC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnLeave, 0x8003A3B4);

    PSX_BH_BLOCK(cpu, 0x8003A3B4, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8003A6A0);

    PSX_BH_BLOCK(cpu, 0x8003A3B8, 3);
    R(V0) = 1;
    SBA(0x8003A3BC, kScreenState, V0);
    SBA(0x8003A3C0, kCursor, ZR);
    PSX_GOTO(cpu, 0x8003A6A0);

    // State 3: the sound output.
    PSX_BH_BLOCK(cpu, 0x8003A3C4, 4);
    LHUA(kRawHeld, V0);
    R(V0) = R(V0) & 0x100u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003A400, 0x8003A3D4)

    PSX_BH_BLOCK(cpu, 0x8003A3D4, 3);
    LHUA(kRawPressed, V0);
    R(V0) = R(V0) & 0x800u;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003A400, 0x8003A3E0)

    PSX_BH_BLOCK(cpu, 0x8003A3E0, 3);
    OPT_SOUND(5u, 0x8003A3EC);

    PSX_BH_BLOCK(cpu, 0x8003A3EC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnLeave, 0x8003A3F4);

    PSX_BH_BLOCK(cpu, 0x8003A3F4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003A6A0);

    PSX_BH_BLOCK(cpu, 0x8003A400, 3);
    LHUA(kRawPressed, V0);
    R(V0) = R(V0) & 0x50u;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003A430, 0x8003A40C)

    PSX_BH_BLOCK(cpu, 0x8003A40C, 6);
    R(V0) = 1;
    SBA(0x8003A410, kScreenState, V0);
    OPT_SOUND(6u, 0x8003A424);

    PSX_BH_BLOCK(cpu, 0x8003A424, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003A6A0);

    PSX_BH_BLOCK(cpu, 0x8003A430, 3);
    LHUA(kRawPressed, V0);
    R(V0) = R(V0) & 0x5000u;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003A4A0, 0x8003A43C)

    PSX_BH_BLOCK(cpu, 0x8003A43C, 3);
    OPT_SOUND(4u, 0x8003A448);

    // Mono bit toggled and applied at once (1 = stereo).
    PSX_BH_BLOCK(cpu, 0x8003A448, 9);
    LBUA(kKeyConfigByte, V0);
    R(V0) = R(V0) ^ 0x80u;
    SBA(0x8003A454, kKeyConfigByte, V0);
    R(A0) = (R(V0) & 0x80u) == 0 ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnStereo, 0x8003A4A0);

    // The two 88x18 frames and the two labels, the chosen one in palette 3.
    PSX_BH_BLOCK(cpu, 0x8003A4A0, 32);
    R(V0) = 0x01000040u;
    SWA(0x8003A4A8, kSprite, V0);
    R(V0) = 0xFFFFFFD4u;
    SHA(0x8003A4B0, kSprite + 4u, V0);
    R(V0) = 0xFFFFFFC0u;
    SHA(0x8003A4B8, kSprite + 6u, V0);
    R(V0) = 88;
    SHA(0x8003A4C0, kSprite + 8u, V0);
    R(V0) = 18;
    SHA(0x8003A4C8, kSprite + 10u, V0);
    R(V0) = 21;
    SHA(0x8003A4D0, kSprite + 12u, V0);
    SBA(0x8003A4D4, kSprite + 14u, ZR);
    R(V0) = 232;
    SBA(0x8003A4DC, kSprite + 15u, V0);
    SHA(0x8003A4E0, kSprite + 16u, ZR);
    R(V0) = 511;
    SHA(0x8003A4E8, kSprite + 18u, V0);
    SBA(0x8003A4EC, kSprite + 20u, ZR);
    SBA(0x8003A4F0, kSprite + 21u, ZR);
    SBA(0x8003A4F4, kSprite + 22u, ZR);
    SHA(0x8003A4F8, kSprite + 24u, ZR);
    SHA(0x8003A4FC, kSprite + 26u, ZR);
    SWA(0x8003A500, kSprite + 32u, ZR);
    LBUA(kBufferIndex, V0);
    R(A1) = kOtHeaders + R(V0) * 20u;
    R(A0) = kSprite;
    R(A2) = 2;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnSortSprite, 0x8003A520);

    PSX_BH_BLOCK(cpu, 0x8003A520, 8);
    R(V0) = 0xFFFFFFD4u;
    SHA(0x8003A524, kSprite + 6u, V0);
    LBUA(kBufferIndex, V0);
    R(A1) = kOtHeaders + R(V0) * 20u;
    R(A0) = kSprite;
    R(A2) = 2;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnSortSprite, 0x8003A538);

    PSX_BH_BLOCK(cpu, 0x8003A538, 6);
    LBUA(kKeyConfigByte, S0);
    R(S0) = R(S0) >> 7;
    R(A0) = kTextBuffer;
    R(A1) = kLabelMono;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFormat, 0x8003A550);

    PSX_BH_BLOCK(cpu, 0x8003A550, 7);
    R(A0) = 136;
    R(A1) = 59;
    R(A2) = R(S0) * 3u;
    R(A3) = 0;
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, kFnText, 0x8003A56C);

    PSX_BH_BLOCK(cpu, 0x8003A56C, 4);
    R(A0) = kTextBuffer;
    R(A1) = kLabelStereo;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFormat, 0x8003A57C);

    PSX_BH_BLOCK(cpu, 0x8003A57C, 7);
    R(A0) = 144;
    R(A1) = 79;
    R(A2) = (1u - R(S0)) * 3u;
    R(A3) = 0;
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, kFnText, 0x8003A598);

    PSX_BH_BLOCK(cpu, 0x8003A598, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003A6A0);

    // State 4: once the fade to black is done, the player posed at frame 0
    // of animation 0 (the actor CurrentActorPointer names), the view's
    // graphics back, the sub-screen bits cleared, bit 0x4 of 0x800C3004
    // back, frame step 2, the game task resumed and this task ended.
    PSX_BH_BLOCK(cpu, 0x8003A5FC, 5);
    LWA(kGameFlagWords, V0);
    R(V1) = 0x20000000u;
    R(V0) = R(V0) & R(V1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003A6A0, 0x8003A610)

    PSX_BH_BLOCK(cpu, 0x8003A610, 12);
    R(AT) = hi16(kPlayerActor);
    psx_bh_sb(cpu, 0x8003A614, kPlayerActor + 140u, ZR, AT);
    psx_bh_sb(cpu, 0x8003A618, kPlayerActor + 190u, ZR, AT);
    psx_bh_sb(cpu, 0x8003A61C, kPlayerActor + 191u, ZR, AT);
    psx_bh_sb(cpu, 0x8003A620, kPlayerActor + 138u, ZR, AT);
    psx_bh_sb(cpu, 0x8003A624, kPlayerActor + 189u, ZR, AT);
    R(V0) = 1;
    psx_bh_sw(cpu, 0x8003A62C, kPlayerActor + 132u, V0, AT);
    psx_bh_lw(cpu, kPlayerActor + 144u, A1, AT);
    psx_bh_lw(cpu, kPlayerActor + 148u, A2, AT);
    R(A0) = 0;
    R(A3) = 0x400;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnAnimStep, 0x8003A640);

    PSX_BH_BLOCK(cpu, 0x8003A640, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRestoreView, 0x8003A648);

    PSX_BH_BLOCK(cpu, 0x8003A648, 9);
    LWA(kGameFlagWords, V0);
    R(V0) = R(V0) & 0xFFFF00FFu;
    SWA(0x8003A654, kGameFlagWords, V0);
    LBUA(kKeyConfigByte, V0);
    R(V1) = R(V0) & 0x10u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8003A680, 0x8003A664)

    PSX_BH_BLOCK(cpu, 0x8003A664, 7);
    R(V0) = R(V0) & 0xEFu;
    SBA(0x8003A668, kKeyConfigByte, V0);
    LWA(kGameFlags1, V0);
    R(V0) = R(V0) | 4u;
    SWA(0x8003A678, kGameFlags1, V0);
    PSX_RUN_ON(cpu, 0x8003A680);

    PSX_BH_BLOCK(cpu, 0x8003A680, 4);
    R(V0) = 2;
    SBA(0x8003A684, kFrameStep, V0);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnResumeTask, 0x8003A690);

    PSX_BH_BLOCK(cpu, 0x8003A690, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnEndTask, 0x8003A698);

    PSX_BH_BLOCK(cpu, 0x8003A698, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003A6A0);

    PSX_BH_BLOCK(cpu, 0x8003A1D0, 5);
    LBUA(kScreenState, V0);
    R(V1) = R(V0) < 5u ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8003A6A0, 0x8003A1E4)
    PSX_BH_BLOCK(cpu, 0x8003A1E4, 6);
    R(V0) = R(V0) << 2;
    R(AT) = hi16(kStateTable) + R(V0);
    psx_bh_lw(cpu, kStateTable + R(V0), V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu)
    PSX_BH_BLOCK(cpu, 0x8003A6A0, 4);
    LBUA(kScreenState, V0);
    R(V1) = 4;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003A700, 0x8003A6B0)
    PSX_BH_BLOCK(cpu, 0x8003A6B0, 16);
    R(V0) = 511;
    SHA(0x8003A6B4, kSprite + 18u, V0);
    SHA(0x8003A6B8, kSprite + 16u, ZR);
    R(V0) = 21;
    SHA(0x8003A6C0, kSprite + 12u, V0);
    SBA(0x8003A6C4, kSprite + 20u, ZR);
    SBA(0x8003A6C8, kSprite + 21u, ZR);
    SBA(0x8003A6CC, kSprite + 22u, ZR);
    SHA(0x8003A6D0, kSprite + 24u, ZR);
    SHA(0x8003A6D4, kSprite + 26u, ZR);
    SWA(0x8003A6D8, kSprite + 32u, ZR);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnBoxes, 0x8003A6F0);
    PSX_BH_BLOCK(cpu, 0x8003A6F0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDrawPage, 0x8003A700);
    PSX_BH_BLOCK(cpu, 0x8003A700, 3);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSleep, 0x8003A70C);
    PSX_BH_BLOCK(cpu, 0x8003A70C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003A1D0);

    PSX_ALIAS_END();
}

// Screen state 4, a fade to black (mode 2, step 2048), the colour-clear
// background.
void func_8003A770(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003A770);

    PSX_BH_BLOCK(cpu, 0x8003A770, 8);
    R(SP) = R(SP) - kLeaveFrame;
    psx_bh_sw(cpu, 0x8003A774, R(SP) + 16u, RA, SP);
    R(V0) = 4;
    SBA(0x8003A77C, kScreenState, V0);
    R(A0) = 2;
    R(A1) = 2048;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnFadeStart, 0x8003A788);

    PSX_BH_BLOCK(cpu, 0x8003A788, 10);
    OPT_BACKGROUND(0x8003A798, 0x40000000u);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kLeaveFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The dark backdrop at depth 3, then entries 2, 1, 0 at depth 2: the
// cursor's entry lit blue (not drawn at all in state 3), the others dark.
// s0 = the entry.
void func_8003A7C0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003A7C0);

    PSX_BH_BLOCK(cpu, 0x8003A7C0, 24);
    R(SP) = R(SP) - kBoxesFrame;
    psx_bh_sw(cpu, 0x8003A7C4, R(SP) + 28u, RA, SP);
    psx_bh_sw(cpu, 0x8003A7C8, R(SP) + 16u, S0, SP);
    R(V0) = 0x60000000u;
    SWA(0x8003A7D0, kBox, V0);
    R(V0) = 0xFFFFFF60u;
    SHA(0x8003A7D8, kBox + 4u, V0);
    R(V0) = 0xFFFFFFB8u;
    SHA(0x8003A7E0, kBox + 6u, V0);
    R(V0) = 320;
    SHA(0x8003A7E8, kBox + 8u, V0);
    R(V0) = 192;
    SHA(0x8003A7F0, kBox + 10u, V0);
    R(V0) = 72;
    SBA(0x8003A7F8, kBox + 12u, V0);
    SBA(0x8003A7FC, kBox + 13u, V0);
    SBA(0x8003A800, kBox + 14u, V0);
    LBUA(kBufferIndex, V0);
    R(A1) = kOtHeaders + R(V0) * 20u;
    R(A0) = kBox;
    R(A2) = 3;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnSortBox, 0x8003A820);

    PSX_BH_BLOCK(cpu, 0x8003A820, 6);
    R(V0) = 0xFFFFFFA1u;
    SHA(0x8003A824, kBox + 6u, V0);
    R(V0) = 14;
    SHA(0x8003A82C, kBox + 10u, V0);
    R(S0) = 2;
    PSX_RUN_ON(cpu, 0x8003A830);

    PSX_BH_BLOCK(cpu, 0x8003A830, 14);
    R(V0) = R(S0) << 1;
    R(AT) = hi16(kEntryX) + R(V0);
    psx_bh_lhu(cpu, kEntryX + R(V0), V0, AT);
    SHA(0x8003A840, kBox + 4u, V0);
    R(V0) = R(S0) == 0 ? 48u : 46u;
    SHA(0x8003A84C, kBox + 8u, V0);
    LBUA(kCursor, V0);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(S0) != R(V0))
    PSX_BRANCH_END(cpu, 0x8003A8A0, 0x8003A860)

    PSX_BH_BLOCK(cpu, 0x8003A860, 4);
    LBUA(kScreenState, V0);
    R(V1) = 3;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003A8E0, 0x8003A870)

    PSX_BH_BLOCK(cpu, 0x8003A870, 10);
    R(V0) = 0x50000000u;
    SWA(0x8003A878, kBox, V0);
    SBA(0x8003A87C, kBox + 12u, ZR);
    SBA(0x8003A880, kBox + 13u, ZR);
    R(V0) = 128;
    SBA(0x8003A888, kBox + 14u, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003A8C0);

    PSX_BH_BLOCK(cpu, 0x8003A8A0, 8);
    R(V0) = 0x60000000u;
    SWA(0x8003A8A8, kBox, V0);
    R(V0) = 48;
    SBA(0x8003A8B0, kBox + 12u, V0);
    SBA(0x8003A8B4, kBox + 13u, V0);
    SBA(0x8003A8B8, kBox + 14u, V0);
    PSX_RUN_ON(cpu, 0x8003A8C0);

    PSX_BH_BLOCK(cpu, 0x8003A8C0, 8);
    LBUA(kBufferIndex, V0);
    R(A1) = kOtHeaders + R(V0) * 20u;
    R(A0) = kBox;
    R(A2) = 2;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnSortBox, 0x8003A8E0);

    PSX_BH_BLOCK(cpu, 0x8003A8E0, 3);
    R(S0) = R(S0) - 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S0)) >= 0)
    PSX_BRANCH_END(cpu, 0x8003A830, 0x8003A8F0)

    PSX_BH_BLOCK(cpu, 0x8003A8F0, 4);
    psx_bh_lw(cpu, R(SP) + 28u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kBoxesFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
