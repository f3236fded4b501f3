// The game unit "game_menu", fragment "task": the in-game menu screen run
// as cooperative task 1 while the game task is paused. The set-up prepares
// the screen, then the loop (the shared body) runs one pass per frame:
// the scratch sprite record's colour, pivot and rotation reset, the page
// dispatched through the game's jump table, the main panel drawn and one
// frame slept. Its two closing paths restore the game's screen, resume
// task 0 and end the task. Beside it the three closing helpers.
#include "game_menu_frame.h"
#include "game_menu_rows.h"

using namespace gmenu;

namespace {

constexpr u32 kPageTable = 0x80010840u, kSubTable = 0x80010868u;
constexpr u32 kCurrentActor = 0x800CAB14u, kRoomData = 0x800CAB10u;
constexpr u32 kFnPrepare = 0x800533F4u, kFnPanel = 0x80054014u, kFnItemMenuDraw = 0x8002DA3Cu;
constexpr u32 kFnListCursor = 0x80033878u, kFnPagedReset = 0x80028E94u, kFnListInit = 0x8003429Cu;
constexpr u32 kFnGrid = 0x80055BECu, kFnWave = 0x80054EACu, kFnClose = 0x80053DD0u;
constexpr u32 kFnItemMenu = 0x8002D140u, kFnListWindow = 0x80034084u, kFnPackets = 0x8002FCA4u;
constexpr u32 kFnAnimStep = 0x8002F7E4u, kFnHeldItem = 0x80053F54u, kFnPartModel = 0x80023E8Cu;
constexpr u32 kFnPartRebuild = 0x80030554u, kFnRestore = 0x80053E58u, kFnPagedClear = 0x80029254u;
constexpr u32 kFnPlayerView = 0x80028EC8u;
constexpr u32 kFnFadeStart = 0x800272E0u, kFnLoadImage = 0x80063B78u;
constexpr u32 kFnGpuReset = 0x800633F4u, kFnScreenGeom = 0x800672CCu, kFnBuffers = 0x80067EB8u;
constexpr u32 kFnCentre = 0x80067F58u, kFnOffsets = 0x800321B8u, kFnViewChange = 0x80017AF8u;
constexpr u32 kFnLight = 0x80068068u, kFnAmbient = 0x80068688u, kFnLightMode = 0x800685FCu;
constexpr u32 kFnResumeTask = 0x80036A14u, kFnSoundBank = 0x80051570u;
constexpr u32 kSoundBuffer = 0x801D10ECu;

constexpr u32 kTaskFrame = 48u;

}  // namespace

// A guest table jump to one of the fifteen entries of the task's body.
#define TASK_TABLE_CASES(cpu)                                                          \
    PSX_TABLE_CASE(cpu, 0x80053850) PSX_TABLE_CASE(cpu, 0x80053894)                    \
    PSX_TABLE_CASE(cpu, 0x800538B0) PSX_TABLE_CASE(cpu, 0x800538D0)                    \
    PSX_TABLE_CASE(cpu, 0x800538DC) PSX_TABLE_CASE(cpu, 0x800538EC)                    \
    PSX_TABLE_CASE(cpu, 0x80053908) PSX_TABLE_CASE(cpu, 0x8005393C)                    \
    PSX_TABLE_CASE(cpu, 0x80053A3C) PSX_TABLE_CASE(cpu, 0x80053A64)                    \
    PSX_TABLE_CASE(cpu, 0x80053A80) PSX_TABLE_CASE(cpu, 0x80053A9C)                    \
    PSX_TABLE_CASE(cpu, 0x80053ABC) PSX_TABLE_CASE(cpu, 0x80053AE0)                    \
    PSX_TABLE_CASE(cpu, 0x80053D18)

void func_800537B8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800537B8);

    PSX_BH_BLOCK(cpu, 0x800537B8, 8);
    FRAME_PUSH(0x800537BC, kTaskFrame, 0x2Cu);
    SAVE(0x800537C0, 0x28u, S4);
    SAVE(0x800537C4, 0x24u, S3);
    SAVE(0x800537C8, 0x20u, S2);
    SAVE(0x800537CC, 0x1Cu, S1);
    SAVE(0x800537D0, 0x18u, S0);
    R(A0) = R(SP) + 0x10u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPrepare, 0x800537D8);

    // The registers the whole run keeps; then the loop top.
    PSX_BH_BLOCK(cpu, 0x800537D8, 6);
    R(S3) = 1;
    R(S1) = kPage;
    R(S4) = kModelByte;
    R(S2) = kSubState;
    PSX_CYC_ESTIMATE(6);
    RESUME_BODY(psx_alias_body_800537B8, 0x800537F0u);

    // The epilogue, reached by no branch.
    PSX_BH_BLOCK(cpu, 0x80053DAC, 9);
    RESTORE(0x2Cu, RA);
    RESTORE(0x28u, S4);
    RESTORE(0x24u, S3);
    RESTORE(0x20u, S2);
    RESTORE(0x1Cu, S1);
    RESTORE(0x18u, S0);
    PSX_CYC_ESTIMATE(2);
    RETURN_POP(kTaskFrame);

    PSX_FN_END();
}

void psx_alias_body_800537B8(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_800537B8, entry);

    // Loop top: colour 128, pivot 0, rotation 0; the page dispatched.
    PSX_BH_BLOCK(cpu, 0x800537F0, 20);
    R(V0) = 128;
    SBA(0x800537F8, kSpR, V0);
    SBA(0x800537FC, kSpG, V0);
    SBA(0x80053800, kSpB, V0);
    SHA(0x80053804, kSpPivotX, ZR);
    SHA(0x80053808, kSpPivotY, ZR);
    SWA(0x8005380C, kSpRot, ZR);
    psx_bh_lbu(cpu, R(S1), V1, S1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) >= 9u)
    PSX_BRANCH_END(cpu, 0x80053D6C, 0x80053830)

    PSX_BH_BLOCK(cpu, 0x80053830, 6);
    LWA(kPageTable + 4u * R(V1), V0);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_TABLE(R(V0))
    TASK_TABLE_CASES(cpu)
    PSX_JUMP_TABLE_END(cpu)

    // Opening page: wait for the fade-in, then the sub-state's handler.
    PSX_BH_BLOCK(cpu, 0x80053850, 4);
    LHA(kFadeLevel, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
    PSX_BRANCH_END(cpu, 0x80053D6C, 0x80053860)

    PSX_BH_BLOCK(cpu, 0x80053860, 4);
    psx_bh_lbu(cpu, R(S2), V1, S2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) >= 7u)
    PSX_BRANCH_END(cpu, 0x8005392C, 0x80053870)

    PSX_BH_BLOCK(cpu, 0x80053870, 6);
    LWA(kSubTable + 4u * R(V1), V0);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_TABLE(R(V0))
    TASK_TABLE_CASES(cpu)
    PSX_JUMP_TABLE_END(cpu)

    // Page 1: the list cursor block and the paged menu reset.
    PSX_BH_BLOCK(cpu, 0x80053894, 4);
    psx_bh_sb(cpu, 0x80053894, R(S1), S3, S1);
    SBA(0x80053898, kFocus, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnListCursor, 0x800538A0);

    PSX_BH_BLOCK(cpu, 0x800538A0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPagedReset, 0x800538A8);

    PSX_BH_BLOCK(cpu, 0x800538A8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8005392C);

    // Page 2 with message 0xC4.
    PSX_BH_BLOCK(cpu, 0x800538B0, 5);
    R(V0) = 2;
    psx_bh_sb(cpu, 0x800538B4, R(S1), V0, S1);
    R(A0) = 0xC4;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMessage, 0x800538C4);

    PSX_BH_BLOCK(cpu, 0x800538C4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8005392C);

    // Page 4.
    PSX_BH_BLOCK(cpu, 0x800538D0, 3);
    R(V0) = 4;
    psx_bh_sb(cpu, 0x800538D4, R(S1), V0, S1);
    SBA(0x800538D8, kViewStep, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8005392C);

    // Page 3.
    PSX_BH_BLOCK(cpu, 0x800538DC, 4);
    R(V0) = 3;
    psx_bh_sb(cpu, 0x800538E0, R(S1), V0, S1);
    SBA(0x800538E4, kFocus, ZR);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8005392C);

    // Page 5: the list window set up.
    PSX_BH_BLOCK(cpu, 0x800538EC, 4);
    R(V0) = 5;
    psx_bh_sb(cpu, 0x800538F0, R(S1), V0, S1);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnListInit, 0x800538FC);

    PSX_BH_BLOCK(cpu, 0x800538FC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8005392C);

    // Page 6: as page 1, the view's step cleared after the calls.
    PSX_BH_BLOCK(cpu, 0x80053908, 4);
    R(V0) = 6;
    psx_bh_sb(cpu, 0x8005390C, R(S1), V0, S1);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnListCursor, 0x80053914);

    PSX_BH_BLOCK(cpu, 0x80053914, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPagedReset, 0x8005391C);

    PSX_BH_BLOCK(cpu, 0x8005391C, 4);
    SBA(0x8005391C, kViewStep, ZR);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8005392C);

    // Common end of the opening: the wave panel starts anew.
    PSX_BH_BLOCK(cpu, 0x8005392C, 4);
    SBA(0x8005392C, kWaveState, ZR);
    SBI(0x80053934, kLastShape, 0xFFu);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80053D6C);

    // Main page: the two close tests, the slot grid step, the wave panel.
    PSX_BH_BLOCK(cpu, 0x8005393C, 4);
    LHUA(kMappedPressed, V0);
    R(V0) = R(V0) & 0x8000u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8005395C, 0x8005394C)

    PSX_BH_BLOCK(cpu, 0x8005394C, 4);
    LBUA(kFocus, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == R(S3))
    PSX_BRANCH_END(cpu, 0x80053A14, 0x8005395C)

    PSX_BH_BLOCK(cpu, 0x8005395C, 4);
    LHUA(kRawHeld, V0);
    R(V0) = R(V0) & 0x100u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800539A0, 0x8005396C)

    PSX_BH_BLOCK(cpu, 0x8005396C, 4);
    LHUA(kRawPressed, V0);
    R(V0) = R(V0) & 0x800u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800539A0, 0x8005397C)

    PSX_BH_BLOCK(cpu, 0x8005397C, 4);
    LBUA(kViewState, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800539A0, 0x8005398C)

    PSX_BH_BLOCK(cpu, 0x8005398C, 4);
    LBUA(kBusy, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80053A14, 0x800539A0)

    PSX_BH_BLOCK(cpu, 0x800539A0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnGrid, 0x800539A8);

    PSX_BH_BLOCK(cpu, 0x800539A8, 4);
    LBUA(kReq, V0);
    R(V0) = R(V0) & 0x41u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80053A14, 0x800539B8)

    PSX_BH_BLOCK(cpu, 0x800539B8, 3);
    psx_bh_lbu(cpu, R(S1), V0, S1);
    R(V1) = 7;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x800539D0, 0x800539C4)

    PSX_BH_BLOCK(cpu, 0x800539C4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnWave, 0x800539D0);

    PSX_BH_BLOCK(cpu, 0x800539D0, 4);
    LBUA(kReq, V0);
    R(V0) = R(V0) & 0x41u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80053D6C, 0x80053A14)

    // Sounded close: page 7, sound 3/5, the message byte cleared.
    PSX_BH_BLOCK(cpu, 0x80053A14, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnClose, 0x80053A1C);

    PSX_BH_BLOCK(cpu, 0x80053A1C, 4);
    PLAY_SOUND(3u, 5u, 0x80053A2C);

    PSX_BH_BLOCK(cpu, 0x80053A2C, 4);
    SBA(0x80053A2C, kMessageByte, ZR);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80053D6C);

    // Message page: closes once the message has ended.
    PSX_BH_BLOCK(cpu, 0x80053A3C, 4);
    LBUA(kMessageByte, V0);
    R(V0) = R(V0) & 0x80u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80053A58, 0x80053A4C)

    // The pages that go on: the wave panel, then the tail.
    PSX_BH_BLOCK(cpu, 0x80053A4C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnWave, 0x80053A54);

    PSX_BH_BLOCK(cpu, 0x80053A54, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80053D6C);

    // The pages that end: the close without sound, then the tail.
    PSX_BH_BLOCK(cpu, 0x80053A58, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnClose, 0x80053A60);

    PSX_BH_BLOCK(cpu, 0x80053A60, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80053D6C);

    // 3-D item view; closes when the view ends.
    PSX_BH_BLOCK(cpu, 0x80053A64, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnView3d, 0x80053A6C);

    PSX_BH_BLOCK(cpu, 0x80053A6C, 3);
    R(V0) = R(V0) & 0xFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80053A58, 0x80053A4C)

    // Item menu.
    PSX_BH_BLOCK(cpu, 0x80053A80, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnItemMenu, 0x80053A88);

    PSX_BH_BLOCK(cpu, 0x80053A88, 3);
    R(V0) = R(V0) & 0xFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80053A58, 0x80053A4C)

    // List window.
    PSX_BH_BLOCK(cpu, 0x80053A9C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnListWindow, 0x80053AA4);

    PSX_BH_BLOCK(cpu, 0x80053AA4, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80053A58, 0x80053A4C)

    // 3-D item view that returns to page 1.
    PSX_BH_BLOCK(cpu, 0x80053ABC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnView3d, 0x80053AC4);

    PSX_BH_BLOCK(cpu, 0x80053AC4, 3);
    R(V0) = R(V0) & 0xFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80053A4C, 0x80053AD0)

    PSX_BH_BLOCK(cpu, 0x80053AD0, 4);
    psx_bh_sb(cpu, 0x80053AD0, R(S1), S3, S1);
    psx_bh_sb(cpu, 0x80053AD4, R(S2), ZR, S2);
    SBA(0x80053AD8, kFocus, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80053A4C);

    // Closing sequence: the player's packets, pose and held item; the
    // wait for the fade-out and buffer 0; the game restored; the end.
    PSX_BH_BLOCK(cpu, 0x80053AE0, 3);
    psx_bh_lb(cpu, R(S4), V0, S4);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
    PSX_BRANCH_END(cpu, 0x80053B08, 0x80053AEC)

    PSX_BH_BLOCK(cpu, 0x80053AEC, 7);
    R(V0) = kPlayer;
    SWA(0x80053AF4, kCurrentActor, V0);
    R(A0) = 0x800DCC00u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnPackets, 0x80053B08);

    PSX_BH_BLOCK(cpu, 0x80053B08, 8);
    SBA(0x80053B08, kPlayer + 140u, ZR);
    SBA(0x80053B0C, kPlayer + 190u, ZR);
    SBA(0x80053B10, kPlayer + 191u, ZR);
    SBA(0x80053B14, kPlayer + 138u, ZR);
    LBUA(kReq, V0);
    R(V0) = R(V0) & 0x80u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80053B70, 0x80053B20)

    PSX_BH_BLOCK(cpu, 0x80053B20, 3);
    LBUA(kUsedItem, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) < 0x1Du)
    PSX_BRANCH_END(cpu, 0x80053B70, 0x80053B2C)

    PSX_BH_BLOCK(cpu, 0x80053B2C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) >= 0x1Fu)
    PSX_BRANCH_END(cpu, 0x80053B70, 0x80053B34)

    // Items 0x1D and 0x1E: animation 0x37 from the second keyframe tables.
    PSX_BH_BLOCK(cpu, 0x80053B34, 14);
    SWI(0x80053B3C, kPlayer + 132u, 0x00010008u);
    SBI(0x80053B44, kPlayer + 189u, 0x37u);
    R(V0) = 0x20;
    SHA(0x80053B4C, kPlayer + 224u, V0);
    SBA(0x80053B50, kPlayer + 219u, V0);
    LWA(kPlayer + 356u, A1);
    LWA(kPlayer + 360u, A2);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80053B90);

    PSX_BH_BLOCK(cpu, 0x80053B70, 8);
    SWI(0x80053B74, kPlayer + 132u, 1u);
    SBA(0x80053B78, kPlayer + 189u, ZR);
    LWA(kPlayer + 144u, A1);
    LWA(kPlayer + 148u, A2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80053B90);

    PSX_BH_BLOCK(cpu, 0x80053B90, 4);
    R(A0) = 0;
    R(A3) = 0x400;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnAnimStep, 0x80053BA0);

    // Held item by the sub-state.
    PSX_BH_BLOCK(cpu, 0x80053BA0, 3);
    psx_bh_lbu(cpu, R(S2), V0, S2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80053BC0, 0x80053BAC)

    PSX_BH_BLOCK(cpu, 0x80053BAC, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) < 3u)
    PSX_BRANCH_END(cpu, 0x80053C20, 0x80053C28)

    PSX_BH_BLOCK(cpu, 0x80053BC0, 4);
    LBUA(kReq, V0);
    R(V0) = R(V0) & 0x80u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80053C20, 0x80053BCC)

    PSX_BH_BLOCK(cpu, 0x80053BCC, 3);
    LBUA(kUsedItem, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) < 0x1Du)
    PSX_BRANCH_END(cpu, 0x80053C20, 0x80053BD8)

    PSX_BH_BLOCK(cpu, 0x80053BD8, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) < 0x1Fu)
    PSX_BRANCH_END(cpu, 0x80053BE4, 0x80053BF0)

    PSX_BH_BLOCK(cpu, 0x80053BE4, 3);
    SBA(0x80053BE4, kHeldItem, ZR);
    R(V0) = 0xFF;
    psx_bh_sb(cpu, 0x80053BEC, R(S4), V0, S4);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80053C28);

    PSX_BH_BLOCK(cpu, 0x80053BF0, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) != 0x4Du)
    PSX_BRANCH_END(cpu, 0x80053C20, 0x80053C04)

    PSX_BH_BLOCK(cpu, 0x80053C04, 5);
    SBI(0x80053C08, kHeldItem, 0x0Bu);
    R(V0) = 0xFF;
    psx_bh_sb(cpu, 0x80053C10, R(S4), V0, S4);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80053C28);

    PSX_BH_BLOCK(cpu, 0x80053C20, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnHeldItem, 0x80053C28);

    // The held-item model reloaded while the model byte is not 0.
    PSX_BH_BLOCK(cpu, 0x80053C28, 3);
    psx_bh_lb(cpu, R(S4), V0, S4);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80053C50, 0x80053C34)

    PSX_BH_BLOCK(cpu, 0x80053C34, 7);
    LBUA(kHeldItem, A0);
    R(A1) = 14;
    R(A2) = 0x800EA800u;
    R(A3) = 0x800F2200u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnPartModel, 0x80053C50);

    PSX_BH_BLOCK(cpu, 0x80053C50, 3);
    LWA(kGameFlags0, V0);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80053C68, 0x80053C5C)

    PSX_BH_BLOCK(cpu, 0x80053C5C, 3);
    R(A0) = 14;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPartRebuild, 0x80053C68);

    PSX_BH_BLOCK(cpu, 0x80053C68, 4);
    LWA(kGameFlags0, V0);
    R(V0) = R(V0) & 0x20000000u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80053C84, 0x80053C74)

    PSX_BH_BLOCK(cpu, 0x80053C74, 3);
    LBUA(kBufferIndex, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80053C94, 0x80053C84)

    PSX_BH_BLOCK(cpu, 0x80053C84, 3);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSleep, 0x80053C68);

    PSX_BH_BLOCK(cpu, 0x80053C94, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRestore, 0x80053C9C);

    PSX_BH_BLOCK(cpu, 0x80053C9C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnEndTask, 0x80053CA4);

    // Not reached: the task has ended.
    PSX_BH_BLOCK(cpu, 0x80053CA4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80053D6C);

    // Player view: runs until it reports its end; then the game restored.
    PSX_BH_BLOCK(cpu, 0x80053D18, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPagedClear, 0x80053D20);

    PSX_BH_BLOCK(cpu, 0x80053D20, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPlayerView, 0x80053D28);

    PSX_BH_BLOCK(cpu, 0x80053D28, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80053D3C, 0x80053D30)

    PSX_BH_BLOCK(cpu, 0x80053D30, 3);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSleep, 0x80053D20);

    PSX_BH_BLOCK(cpu, 0x80053D3C, 3);
    LBUA(kBufferIndex, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80053D50, 0x80053D44)

    PSX_BH_BLOCK(cpu, 0x80053D44, 3);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSleep, 0x80053D50);

    PSX_BH_BLOCK(cpu, 0x80053D50, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRestore, 0x80053D58);

    PSX_BH_BLOCK(cpu, 0x80053D58, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnEndTask, 0x80053D60);

    PSX_BH_BLOCK(cpu, 0x80053D60, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80053D6C);

    // Tail: the main panel (and the item menu in sub-state 2) unless the
    // page is 7, then one frame of sleep and the loop top.
    PSX_BH_BLOCK(cpu, 0x80053D6C, 3);
    psx_bh_lbu(cpu, R(S1), V0, S1);
    R(V1) = 7;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x80053D90, 0x80053D78)

    PSX_BH_BLOCK(cpu, 0x80053D78, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPanel, 0x80053D80);

    PSX_BH_BLOCK(cpu, 0x80053D80, 3);
    psx_bh_lbu(cpu, R(S2), V0, S2);
    R(V1) = 2;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x80053D90, 0x80053D88)

    PSX_BH_BLOCK(cpu, 0x80053D88, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnItemMenuDraw, 0x80053D90);

    PSX_BH_BLOCK(cpu, 0x80053D90, 2);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSleep, 0x80053D98);

    PSX_BH_BLOCK(cpu, 0x80053D98, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800537F0);

    PSX_ALIAS_END();
}

// Start of closing: page 7, a fade-out (mode 2, step 0xC00), the saved
// VRAM strip queued back, the screen-clear colour black.
void func_80053DD0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80053DD0);

    PSX_BH_BLOCK(cpu, 0x80053DD0, 8);
    FRAME_PUSH(0x80053DD4, 24u, 16u);
    SBI(0x80053DDC, kPage, 7u);
    R(A0) = 2;
    R(A1) = 0xC00;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnFadeStart, 0x80053DF0);

    PSX_BH_BLOCK(cpu, 0x80053DF0, 12);
    R(V1) = 0x1F800368u;
    R(V0) = 0x180;
    psx_bh_sh(cpu, 0x80053DF8, R(V1), V0, V1);
    R(V0) = 0x100;
    psx_bh_sh(cpu, 0x80053E00, R(V1) + 2u, V0, V1);
    psx_bh_sh(cpu, 0x80053E04, R(V1) + 6u, V0, V1);
    R(V0) = 0x40;
    psx_bh_sh(cpu, 0x80053E0C, R(V1) + 4u, V0, V1);
    R(A0) = R(V1);
    R(A1) = 0x801F6900u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnLoadImage, 0x80053E20);

    PSX_BH_BLOCK(cpu, 0x80053E20, 8);
    SBA(0x80053E24, 0x800C3011u, ZR);
    SBA(0x80053E28, 0x800C3012u, ZR);
    SBA(0x80053E2C, 0x800C3013u, ZR);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    RETURN_POP(24u);

    PSX_FN_END();
}

// The game's screen set-up back: graphics reset, 320 x 240, buffers at
// (0, 0) and (0, 240), screen centre and offsets, a pending view, the
// room's lights (2, 1, 0) and ambient colour, lighting mode 0, frame step
// 2, the screen's flag bits cleared and task 0 resumed.
void func_80053E58(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80053E58);

    PSX_BH_BLOCK(cpu, 0x80053E58, 5);
    FRAME_PUSH(0x80053E5C, 40u, 32u);
    SAVE(0x80053E60, 28u, S1);
    SAVE(0x80053E64, 24u, S0);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnGpuReset, 0x80053E6C);

    PSX_BH_BLOCK(cpu, 0x80053E6C, 6);
    psx_bh_sw(cpu, 0x80053E6C, R(SP) + 16u, ZR, SP);
    R(A0) = 320;
    R(A1) = 240;
    R(A2) = 0;
    R(A3) = 0;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnScreenGeom, 0x80053E84);

    PSX_BH_BLOCK(cpu, 0x80053E84, 5);
    R(A0) = 0;
    R(A1) = 0;
    R(A2) = 0;
    R(A3) = 240;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnBuffers, 0x80053E98);

    PSX_BH_BLOCK(cpu, 0x80053E98, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnCentre, 0x80053EA0);

    PSX_BH_BLOCK(cpu, 0x80053EA0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnOffsets, 0x80053EA8);

    PSX_BH_BLOCK(cpu, 0x80053EA8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnViewChange, 0x80053EB0);

    PSX_BH_BLOCK(cpu, 0x80053EB0, 2);
    R(S1) = 2;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80053EB8);

    PSX_BH_BLOCK(cpu, 0x80053EB8, 5);
    LWA(kRoomData, S0);
    R(A0) = R(S1);
    R(A1) = R(S0) + 12u + 20u * R(S1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnLight, 0x80053ECC);

    PSX_BH_BLOCK(cpu, 0x80053ECC, 3);
    R(S1) = R(S1) - 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S1)) >= 0)
    PSX_BRANCH_END(cpu, 0x80053EB8, 0x80053ED8)

    PSX_BH_BLOCK(cpu, 0x80053ED8, 6);
    LWA(kRoomData, V1);
    psx_bh_lhu(cpu, R(V1) + 6u, A0, V1);
    psx_bh_lhu(cpu, R(V1) + 8u, A1, V1);
    psx_bh_lhu(cpu, R(V1) + 10u, A2, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnAmbient, 0x80053EF0);

    PSX_BH_BLOCK(cpu, 0x80053EF0, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnLightMode, 0x80053EF8);

    PSX_BH_BLOCK(cpu, 0x80053EF8, 12);
    SBI(0x80053EFC, kFrameStep, 2u);
    LWA(kGameFlags0, V0);
    R(V0) = R(V0) & 0xFFFF00FFu;
    SWA(0x80053F14, kGameFlags0, V0);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnResumeTask, 0x80053F30);

    PSX_BH_BLOCK(cpu, 0x80053F30, 6);
    RESTORE(32u, RA);
    RESTORE(28u, S1);
    RESTORE(24u, S0);
    PSX_CYC_ESTIMATE(2);
    RETURN_POP(40u);

    PSX_FN_END();
}

// The held-item byte follows the selected ItemList entry (item 4 held as
// 2 while bit 0x20000 of the second flag word is set), with its sound bank.
void func_80053F54(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80053F54);

    PSX_BH_BLOCK(cpu, 0x80053F54, 5);
    FRAME_PUSH(0x80053F58, 24u, 16u);
    LBUA(kItemSelected, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x80053F8C, 0x80053F64)

    PSX_BH_BLOCK(cpu, 0x80053F64, 3);
    LBUA(kHeldItem, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80053FF8, 0x80053F70)

    PSX_BH_BLOCK(cpu, 0x80053F70, 5);
    SBA(0x80053F70, kHeldItem, ZR);
    SBI(0x80053F78, kModelByte, 0xFFu);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80053FF8);

    PSX_BH_BLOCK(cpu, 0x80053F8C, 6);
    LWA(kItemListPtr, V0);
    psx_bh_lbu(cpu, R(V0) + 2u * R(V1) - 2u, A0, V0);
    LBUA(kHeldItem, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(A0) == R(V0))
    PSX_BRANCH_END(cpu, 0x80053FF8, 0x80053FA0)

    PSX_BH_BLOCK(cpu, 0x80053FA0, 5);
    SBA(0x80053FA0, kHeldItem, A0);
    LWA(kGameFlags1, V0);
    R(V0) = R(V0) & 0x20000u;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80053FCC, 0x80053FB4)

    PSX_BH_BLOCK(cpu, 0x80053FB4, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(A0) != 4u)
    PSX_BRANCH_END(cpu, 0x80053FCC, 0x80053FBC)

    PSX_BH_BLOCK(cpu, 0x80053FBC, 3);
    SBI(0x80053FC0, kHeldItem, 2u);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80053FCC);

    PSX_BH_BLOCK(cpu, 0x80053FCC, 5);
    LBUA(kHeldItem, A0);
    R(A1) = 0x801D10ECu;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSoundBank, 0x80053FE0);

    PSX_BH_BLOCK(cpu, 0x80053FE0, 4);
    SBI(0x80053FE4, kModelByte, 0xFFu);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80053FF8);

    PSX_BH_BLOCK(cpu, 0x80053FF8, 3);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(24u);

    PSX_FN_END();
}
