// The paged menus driven from the pad, one frame at a time, over the shared
// PagedMenuState block: the frame step (the open menu's step, the cancel,
// confirm and close buttons, the close report), the first paged menu's
// frame (opening or input), its opening and its input step (cursor moves
// with auto-repeat and page-turn requests). The slides, drawing and page
// changes belong to the menus' state machines.
#include "game_ent_rows.h"
#include "game_run_frame.h"

using namespace grun;

namespace {
constexpr u32 kMenuBlock = 0x800B9298u;
// PagedMenuState fields.
enum : u32 {
    kOpen = 0, kPhase = 1, kState = 2, kFade = 3, kPage = 4, kCursor = 5, kMenuIndex = 7, kClosed = 8,
    kBusy = 9, kSpeed = 10, kSlideH = 12, kSlideV = 14, kSecondByte = 16, kRepeat = 19,
};
constexpr u32 kNoRow = 255u;
constexpr u32 kRowTable = 0x8008E44Cu, kPagePictures = 0x8008E010u;
constexpr u32 kFadeColour0 = 0x8008E478u, kFadeColour1 = 0x8008E479u, kFadeColour2 = 0x8008E47Au;
constexpr u32 kRemappedPressed = 0x800C8682u, kRawHeld = 0x800CF84Cu, kRawPressed = 0x800CF850u;
constexpr u32 kCancel = 0x8000u, kConfirm = 0x4000u;
constexpr u32 kPadUp = 0x1000u, kPadRight = 0x2000u, kPadDown = 0x4000u, kPadLeft = 0x8000u;
constexpr u32 kRepeatFrom = 21u, kRepeatEvery = 3u;
constexpr u32 kMenuIndexFlag = 0x00800000u;
constexpr u32 kPictureBase = 144u;
constexpr u32 kStateClose = 2u, kStateNext = 3u, kStatePrevious = 8u, kStateSecondClose = 13u;
constexpr u32 kSoundGroup = 3u, kSoundMove = 4u, kSoundCancel = 5u, kSoundConfirm = 6u;
// Callees.
constexpr u32 kFirstMenuFrame = 0x80027514u, kSecondMenu = 0x800281F0u, kOpening = 0x8002757Cu;
constexpr u32 kInputStep = 0x800276A8u, kStateMachine = 0x8002797Cu, kRowShown = 0x80033FA8u;
constexpr u32 kPagePicture = 0x80028A54u, kRowPlaceholders = 0x800292E4u, kMenuSound = 0x800523E4u;
constexpr u32 kStepFrame = 32u, kOneFrame = 24u, kOpenFrame = 40u, kInputFrame = 40u;
}  // namespace

#define STEP_SAVES {{S0, 16}, {S1, 20}, {S2, 24}, {RA, 28}}
#define ONE_SAVES {{S0, 16}, {RA, 20}}
#define OPEN_SAVES {{S0, 16}, {S1, 20}, {S2, 24}, {RA, 32}}
#define INPUT_SAVES {{S0, 16}, {S1, 20}, {S2, 24}, {S3, 28}, {RA, 32}}

// a0 := the id of row s1 on the current page of the block in s0.
static inline void row_id(Blk& b) {
    b.lb(V0, b.r(S0) + kMenuIndex, S0);
    b.lb(V1, b.r(S0) + kPage, S0);
    b.op();
    b.set(V0, b.r(V0) << 4, PSX_RM(V0));
    b.set(V1, b.r(V1) << 3, PSX_RM(V1));
    b.set(V0, b.r(V0) + b.r(V1), PSX_RM(V0) | PSX_RM(V1));
    b.set(V0, b.r(V0) + b.r(S1), PSX_RM(V0) | PSX_RM(S1));
    b.set(AT, hi(kRowTable));
    b.set(AT, b.r(AT) + b.r(V0), PSX_RM(AT) | PSX_RM(V0));
    b.lbu(A0, b.r(AT) + (kRowTable - hi(kRowTable)), AT);
}

// a0..a2 := the menu sound `effect` of group 3.
static inline void sound_args(Blk& b, u32 effect) {
    b.set(A0, kSoundGroup);
    b.set(A1, effect);
    b.op(PSX_RM(RA));
}

// Paged-menu frame step: returns -1 in a frame whose close has ended.
void func_80027320(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80027320);
    PSX_BH_BLOCK(cpu, 0x80027320, 11);
    {
        Blk b(cpu, 0x80027320);
        b.push(kStepFrame, STEP_SAVES);
        b.li(S0, kMenuBlock);
        b.lbu(V0, R(S0) + kOpen, S0);
        b.op();
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027474, 0x8002734C)
    }

    // First paged menu: cancel.
    PSX_BH_BLOCK(cpu, 0x8002734C, 4);
    {
        Blk b(cpu, 0x8002734C);
        b.lbu(V0, R(S0) + kBusy, S0);
        b.op();
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x800273C4, 0x8002735C)
    }

    PSX_BH_BLOCK(cpu, 0x8002735C, 5);
    {
        Blk b(cpu, 0x8002735C);
        b.lhu_abs(V0, kRemappedPressed);
        b.set(V0, R(V0) & kCancel, PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x800273C4, 0x80027370)
    }

    PSX_BH_BLOCK(cpu, 0x80027370, 6);
    {
        Blk b(cpu, 0x80027370);
        b.lbu(V0, R(S0) + kFade, S0);
        b.op();
        b.set(V0, R(V0) - 1u, PSX_RM(V0));
        b.set(V0, R(V0) < 2u ? 1u : 0u, PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x800273B4, 0x80027388)
    }

    PSX_BH_BLOCK(cpu, 0x80027388, 5);
    {
        Blk b(cpu, 0x80027388);
        sound_args(b, kSoundCancel);
        b.set(A2, 0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kMenuSound, 0x800273B4);

    PSX_BH_BLOCK(cpu, 0x800273B4, 4);
    {
        Blk b(cpu, 0x800273B4);
        b.set(V0, kStateClose);
        b.sb(V0, R(S0) + kState, S0);
        b.set(V0, 1);
        b.sb(V0, R(S0) + kBusy, S0);
    }
    PSX_RUN_ON(cpu, 0x800273C4);

    PSX_BH_BLOCK(cpu, 0x800273C4, 4);
    {
        Blk b(cpu, 0x800273C4);
        b.set(A0, R(S0), PSX_RM(S0));
        b.op();
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kFirstMenuFrame, 0x800273D4);

    // Confirm: idle, not busy, a row under the cursor.
    PSX_BH_BLOCK(cpu, 0x800273D4, 4);
    {
        Blk b(cpu, 0x800273D4);
        b.lbu(V0, R(S0) + kBusy, S0);
        b.op();
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027444, 0x800273E4)
    }

    PSX_BH_BLOCK(cpu, 0x800273E4, 5);
    {
        Blk b(cpu, 0x800273E4);
        b.lhu_abs(V0, kRemappedPressed);
        b.set(V0, R(V0) & kConfirm, PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027444, 0x800273F8)
    }

    PSX_BH_BLOCK(cpu, 0x800273F8, 4);
    {
        Blk b(cpu, 0x800273F8);
        b.lbu(V0, R(S0) + kState, S0);
        b.set(V1, 1);
        PSX_BRANCH_BEGIN(R(V0) != R(V1))
            b.op(PSX_RM(V0) | PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027444, 0x80027408)
    }

    PSX_BH_BLOCK(cpu, 0x80027408, 4);
    {
        Blk b(cpu, 0x80027408);
        b.lbu(V0, R(S0) + kCursor, S0);
        b.set(V1, kNoRow);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
            b.op(PSX_RM(V0) | PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027444, 0x80027418)
    }

    PSX_BH_BLOCK(cpu, 0x80027418, 8);
    {
        Blk b(cpu, 0x80027418);
        b.set(V0, 1);
        b.sb(V0, R(S0) + kFade, S0);
        b.sb(V0, R(S0) + kBusy, S0);
        sound_args(b, kSoundConfirm);
        b.set(A2, 0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kMenuSound, 0x8002743C);

    PSX_BH_BLOCK(cpu, 0x8002743C, 2);
    {
        Blk b(cpu, 0x8002743C);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x80027444);
    }

    // Every open byte: a finished close is reported once.
    PSX_BH_BLOCK(cpu, 0x80027444, 4);
    {
        Blk b(cpu, 0x80027444);
        b.lbu(V1, R(S0) + kClosed, S0);
        b.op();
        PSX_BRANCH_BEGIN(R(V1) == 0)
            b.op(PSX_RM(V1));
            b.set(V0, 0);
        PSX_BRANCH_END(cpu, 0x8002745C, 0x80027454)
    }

    PSX_BH_BLOCK(cpu, 0x80027454, 2);
    {
        Blk b(cpu, 0x80027454);
        b.sb(ZR, R(S0) + kClosed, S0);
        b.set(V0, 0xFFFFFFFFu);
    }
    PSX_RUN_ON(cpu, 0x8002745C);

    PSX_BH_BLOCK(cpu, 0x8002745C, 6);
    {
        Blk b(cpu, 0x8002745C);
        b.pop(STEP_SAVES);
        GRUN_RETURN(b, kStepFrame);
    }

    // Second paged menu.
    PSX_BH_BLOCK(cpu, 0x80027474, 4);
    {
        Blk b(cpu, 0x80027474);
        b.set(V1, 1);
        b.op();
        PSX_BRANCH_BEGIN(R(V0) != R(V1))
            b.op(PSX_RM(V0) | PSX_RM(V1));
            b.set(A0, R(S0), PSX_RM(S0));
        PSX_BRANCH_END(cpu, 0x80027444, 0x80027484)
    }

    PSX_BH_BLOCK(cpu, 0x80027484, 2);
    {
        Blk b(cpu, 0x80027484);
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kSecondMenu, 0x8002748C);

    PSX_BH_BLOCK(cpu, 0x8002748C, 4);
    {
        Blk b(cpu, 0x8002748C);
        b.lbu(V0, R(S0) + kBusy, S0);
        b.op();
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.set(S1, 0);
        PSX_BRANCH_END(cpu, 0x80027444, 0x8002749C)
    }

    PSX_BH_BLOCK(cpu, 0x8002749C, 5);
    {
        Blk b(cpu, 0x8002749C);
        b.lhu_abs(V0, kRemappedPressed);
        b.set(V0, R(V0) & kCancel, PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x800274DC, 0x800274B0)
    }

    // Close request of the second menu: state 13, busy, sound 5.
    PSX_BH_BLOCK(cpu, 0x800274B0, 8);
    {
        Blk b(cpu, 0x800274B0);
        b.set(V0, kStateSecondClose);
        b.sb(V0, R(S0) + kState, S0);
        b.set(V0, 1);
        b.sb(V0, R(S0) + kBusy, S0);
        sound_args(b, kSoundCancel);
        b.set(A2, 0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kMenuSound, 0x800274DC);

    // The second close button is tested once, busy or not.
    PSX_BH_BLOCK(cpu, 0x800274DC, 2);
    {
        Blk b(cpu, 0x800274DC);
        PSX_BRANCH_BEGIN(R(S1) != 0)
            b.op(PSX_RM(S1));
            b.set(S1, 1);
        PSX_BRANCH_END(cpu, 0x80027444, 0x800274E4)
    }

    PSX_BH_BLOCK(cpu, 0x800274E4, 6);
    {
        Blk b(cpu, 0x800274E4);
        b.lhu_abs(V0, kRemappedPressed);
        b.lb(A1, R(S0) + kSecondByte, S0);
        b.set(V0, R(V0) & kConfirm, PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op(PSX_RM(V0));
            b.set(V1, 1);
        PSX_BRANCH_END(cpu, 0x80027444, 0x800274FC)
    }

    PSX_BH_BLOCK(cpu, 0x800274FC, 2);
    {
        Blk b(cpu, 0x800274FC);
        PSX_BRANCH_BEGIN(R(A1) != R(V1))
            b.op(PSX_RM(A1) | PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027444, 0x80027504)
    }

    PSX_BH_BLOCK(cpu, 0x80027504, 2);
    {
        Blk b(cpu, 0x80027504);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x800274B0);
    }
    PSX_FN_END();
}

// First paged menu, one frame: phase 0 opens it (and raises the phase),
// phase 1 runs the input step, other phases nothing.
void func_80027514(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80027514);
    PSX_BH_BLOCK(cpu, 0x80027514, 8);
    {
        Blk b(cpu, 0x80027514);
        b.push(kOneFrame, ONE_SAVES);
        b.lbu(V0, R(A0) + kPhase, A0);
        b.op();
        b.set(S0, R(A0), PSX_RM(A0));
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027554, 0x80027534)
    }

    PSX_BH_BLOCK(cpu, 0x80027534, 3);
    {
        Blk b(cpu, 0x80027534);
        b.op();
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kOpening, 0x80027540);

    PSX_BH_BLOCK(cpu, 0x80027540, 5);
    {
        Blk b(cpu, 0x80027540);
        b.lbu(V0, R(S0) + kPhase, S0);
        b.op();
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.op();
        b.sb(V0, R(S0) + kPhase, S0);
        PSX_GOTO(cpu, 0x80027568);
    }

    PSX_BH_BLOCK(cpu, 0x80027554, 3);
    {
        Blk b(cpu, 0x80027554);
        b.set(V1, 1);
        PSX_BRANCH_BEGIN(R(V0) != R(V1))
            b.op(PSX_RM(V0) | PSX_RM(V1));
            b.set(A0, R(S0), PSX_RM(S0));
        PSX_BRANCH_END(cpu, 0x80027568, 0x80027560)
    }

    PSX_BH_BLOCK(cpu, 0x80027560, 2);
    {
        Blk b(cpu, 0x80027560);
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kInputStep, 0x80027568);

    PSX_BH_BLOCK(cpu, 0x80027568, 4);
    {
        Blk b(cpu, 0x80027568);
        b.pop(ONE_SAVES);
        GRUN_RETURN(b, kOneFrame);
    }
    PSX_FN_END();
}

// First paged menu opening: slide values, menu index, first selectable row
// of page 0, fade colour cleared, page picture, first state-machine step.
void func_8002757C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002757C);
    PSX_BH_BLOCK(cpu, 0x8002757C, 23);
    {
        Blk b(cpu, 0x8002757C);
        b.push(kOpenFrame, OPEN_SAVES);
        b.set(S0, R(A0), PSX_RM(A0));
        b.set(V0, 128);
        b.sh(V0, R(S0) + kSpeed, S0);
        b.sb(ZR, R(S0) + kClosed, S0);
        b.sb(ZR, R(S0) + kPage, S0);
        b.set(V0, 0xFFFFFF81u);
        b.sh(V0, R(S0) + kSlideV, S0);
        b.sh(ZR, R(S0) + kSlideH, S0);
        b.lw_abs(V0, kGameFlagWords);
        b.set(V1, kMenuIndexFlag);
        b.set(V0, R(V0) & R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.set(V0, R(V0) != 0 ? 1u : 0u, PSX_RM(V0));
        b.sb(V0, R(S0) + kMenuIndex, S0);
        b.set(A0, R(S0), PSX_RM(S0));
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kRowPlaceholders, 0x800275D8);

    PSX_BH_BLOCK(cpu, 0x800275D8, 1);
    {
        Blk b(cpu, 0x800275D8);
        b.set(S1, 0);
    }
    PSX_RUN_ON(cpu, 0x800275DC);

    PSX_BH_BLOCK(cpu, 0x800275DC, 12);
    {
        Blk b(cpu, 0x800275DC);
        row_id(b);
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kRowShown, 0x8002760C);

    PSX_BH_BLOCK(cpu, 0x8002760C, 2);
    {
        Blk b(cpu, 0x8002760C);
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027628, 0x80027614)
    }

    PSX_BH_BLOCK(cpu, 0x80027614, 4);
    {
        Blk b(cpu, 0x80027614);
        b.set(S1, R(S1) + 1u, PSX_RM(S1));
        b.set(V0, static_cast<i32>(R(S1)) < 8 ? 1u : 0u, PSX_RM(S1));
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x800275DC, 0x80027624)
    }

    PSX_BH_BLOCK(cpu, 0x80027624, 1);
    {
        Blk b(cpu, 0x80027624);
        b.set(S1, kNoRow);
    }
    PSX_RUN_ON(cpu, 0x80027628);

    PSX_BH_BLOCK(cpu, 0x80027628, 18);
    {
        Blk b(cpu, 0x80027628);
        b.sb(S1, R(S0) + kCursor, S0);
        b.sb_abs(ZR, kFadeColour2);
        b.sb_abs(ZR, kFadeColour1);
        b.sb_abs(ZR, kFadeColour0);
        b.lb(V0, R(S0) + kPage, S0);
        b.op();
        b.set(V1, R(V0) << 1, PSX_RM(V0));
        b.set(AT, hi(kPagePictures));
        b.set(AT, R(AT) + R(V1), PSX_RM(AT) | PSX_RM(V1));
        b.lhu(A0, R(AT) + (kPagePictures - hi(kPagePictures)), AT);
        b.set(A1, R(V0) + kPictureBase, PSX_RM(V0));
        b.op(PSX_RM(RA));
        b.set(A2, 0);
    }
    PSX_CALL(cpu, kPagePicture, 0x80027670);

    PSX_BH_BLOCK(cpu, 0x80027670, 3);
    {
        Blk b(cpu, 0x80027670);
        b.set(A0, R(S0), PSX_RM(S0));
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kStateMachine, 0x8002767C);

    PSX_BH_BLOCK(cpu, 0x8002767C, 6);
    {
        Blk b(cpu, 0x8002767C);
        b.pop(OPEN_SAVES);
        GRUN_RETURN(b, kOpenFrame);
    }
    PSX_FN_END();
}

// First paged menu input step.
void func_800276A8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800276A8);
    PSX_BH_BLOCK(cpu, 0x800276A8, 11);
    {
        Blk b(cpu, 0x800276A8);
        b.push(kInputFrame, INPUT_SAVES);
        b.set(S0, R(A0), PSX_RM(A0));
        b.lbu(V0, R(S0) + kBusy, S0);
        b.op();
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027900, 0x800276D4)
    }

    PSX_BH_BLOCK(cpu, 0x800276D4, 4);
    {
        Blk b(cpu, 0x800276D4);
        b.lbu(V0, R(S0) + kCursor, S0);
        b.set(V1, kNoRow);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
            b.op(PSX_RM(V0) | PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027868, 0x800276E4)
    }

    // Repeat counter: frames up or down has been held.
    PSX_BH_BLOCK(cpu, 0x800276E4, 5);
    {
        Blk b(cpu, 0x800276E4);
        b.lhu_abs(V0, kRawHeld);
        b.set(V0, R(V0) & (kPadUp | kPadDown), PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x8002770C, 0x800276F8)
    }

    PSX_BH_BLOCK(cpu, 0x800276F8, 5);
    {
        Blk b(cpu, 0x800276F8);
        b.lbu(V1, R(S0) + kRepeat, S0);
        b.op();
        b.set(V1, R(V1) + 1u, PSX_RM(V1));
        b.op();
        b.sb(V1, R(S0) + kRepeat, S0);
        PSX_GOTO(cpu, 0x80027710);
    }

    PSX_BH_BLOCK(cpu, 0x8002770C, 1);
    {
        Blk b(cpu, 0x8002770C);
        b.sb(ZR, R(S0) + kRepeat, S0);
    }
    PSX_RUN_ON(cpu, 0x80027710);

    // Direction from the pressed word: down wins over up.
    PSX_BH_BLOCK(cpu, 0x80027710, 7);
    {
        Blk b(cpu, 0x80027710);
        b.lhu_abs(V0, kRawPressed);
        b.set(V1, R(V0) & kPadUp, PSX_RM(V0));
        b.set(S2, R(V1) != 0 ? 1u : 0u, PSX_RM(V1));
        b.set(V1, R(V0) & kPadDown, PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V1) == 0)
            b.op(PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027734, 0x80027730)
    }

    PSX_BH_BLOCK(cpu, 0x80027730, 1);
    {
        Blk b(cpu, 0x80027730);
        b.set(S2, 2);
    }
    PSX_RUN_ON(cpu, 0x80027734);

    PSX_BH_BLOCK(cpu, 0x80027734, 5);
    {
        Blk b(cpu, 0x80027734);
        b.lb(V0, R(S0) + kRepeat, S0);
        b.op();
        b.set(V1, static_cast<i32>(R(V0)) < static_cast<i32>(kRepeatFrom) ? 1u : 0u, PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V1) != 0)
            b.op(PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027784, 0x80027748)
    }

    PSX_BH_BLOCK(cpu, 0x80027748, 5);
    {
        Blk b(cpu, 0x80027748);
        b.set(V1, kRepeatEvery);
        b.op(PSX_RM(V0) | PSX_RM(V1));  // div
        psx_muldiv_set(cpu, 36u);
        psx_muldiv_stall(cpu);
        b.set(V1, static_cast<u32>(static_cast<i32>(R(V0)) % static_cast<i32>(kRepeatEvery)));  // mfhi
        PSX_BRANCH_BEGIN(R(V1) != 0)
            b.op(PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027784, 0x8002775C)
    }

    // A repeat: the held word decides.
    PSX_BH_BLOCK(cpu, 0x8002775C, 8);
    {
        Blk b(cpu, 0x8002775C);
        b.lhu_abs(V0, kRawHeld);
        b.set(V1, R(V0) & kPadUp, PSX_RM(V0));
        b.set(S2, R(V1) != 0 ? 1u : 0u, PSX_RM(V1));
        b.set(V1, R(V0) & kPadDown, PSX_RM(V0));
        b.op();
        PSX_BRANCH_BEGIN(R(V1) == 0)
            b.op(PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027784, 0x8002777C)
    }

    PSX_BH_BLOCK(cpu, 0x8002777C, 2);
    {
        Blk b(cpu, 0x8002777C);
        b.set(S2, 2);
        b.op();
    }
    PSX_RUN_ON(cpu, 0x80027784);

    PSX_BH_BLOCK(cpu, 0x80027784, 3);
    {
        Blk b(cpu, 0x80027784);
        b.set(V0, 1);
        PSX_BRANCH_BEGIN(R(S2) == R(V0))
            b.op(PSX_RM(S2) | PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x800277F4, 0x80027790)
    }

    PSX_BH_BLOCK(cpu, 0x80027790, 3);
    {
        Blk b(cpu, 0x80027790);
        b.set(V0, 2);
        PSX_BRANCH_BEGIN(R(S2) != R(V0))
            b.op(PSX_RM(S2) | PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027868, 0x8002779C)
    }

    // Down: the next selectable row below, no wrap.
    PSX_BH_BLOCK(cpu, 0x8002779C, 3);
    {
        Blk b(cpu, 0x8002779C);
        b.lbu(S1, R(S0) + kCursor, S0);
        b.op();
        b.set(S1, R(S1) + 1u, PSX_RM(S1));
    }
    PSX_RUN_ON(cpu, 0x800277A8);

    PSX_BH_BLOCK(cpu, 0x800277A8, 3);
    {
        Blk b(cpu, 0x800277A8);
        b.set(V0, static_cast<i32>(R(S1)) < 8 ? 1u : 0u, PSX_RM(S1));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027868, 0x800277B4)
    }

    PSX_BH_BLOCK(cpu, 0x800277B4, 12);
    {
        Blk b(cpu, 0x800277B4);
        row_id(b);
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kRowShown, 0x800277E4);

    PSX_BH_BLOCK(cpu, 0x800277E4, 2);
    {
        Blk b(cpu, 0x800277E4);
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027848, 0x800277EC)
    }

    PSX_BH_BLOCK(cpu, 0x800277EC, 2);
    {
        Blk b(cpu, 0x800277EC);
        b.op();
        b.set(S1, R(S1) + 1u, PSX_RM(S1));
        PSX_GOTO(cpu, 0x800277A8);
    }

    // Up: the next selectable row above, no wrap.
    PSX_BH_BLOCK(cpu, 0x800277F4, 3);
    {
        Blk b(cpu, 0x800277F4);
        b.lbu(S1, R(S0) + kCursor, S0);
        b.op();
        b.set(S1, R(S1) - 1u, PSX_RM(S1));
    }
    PSX_RUN_ON(cpu, 0x80027800);

    PSX_BH_BLOCK(cpu, 0x80027800, 2);
    {
        Blk b(cpu, 0x80027800);
        PSX_BRANCH_BEGIN(static_cast<i32>(R(S1)) < 0)
            b.op(PSX_RM(S1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027868, 0x80027808)
    }

    PSX_BH_BLOCK(cpu, 0x80027808, 12);
    {
        Blk b(cpu, 0x80027808);
        row_id(b);
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kRowShown, 0x80027838);

    PSX_BH_BLOCK(cpu, 0x80027838, 2);
    {
        Blk b(cpu, 0x80027838);
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027848, 0x80027840)
    }

    PSX_BH_BLOCK(cpu, 0x80027840, 2);
    {
        Blk b(cpu, 0x80027840);
        b.op();
        b.set(S1, R(S1) - 1u, PSX_RM(S1));
        PSX_GOTO(cpu, 0x80027800);
    }

    // The cursor moves: sound 4.
    PSX_BH_BLOCK(cpu, 0x80027848, 6);
    {
        Blk b(cpu, 0x80027848);
        b.sb(S1, R(S0) + kCursor, S0);
        sound_args(b, kSoundMove);
        b.set(A2, 0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kMenuSound, 0x80027860);

    PSX_BH_BLOCK(cpu, 0x80027860, 2);
    {
        Blk b(cpu, 0x80027860);
        b.op();
        b.op();
    }
    PSX_RUN_ON(cpu, 0x80027868);

    // Page forward (right).
    PSX_BH_BLOCK(cpu, 0x80027868, 5);
    {
        Blk b(cpu, 0x80027868);
        b.lhu_abs(V0, kRawPressed);
        b.set(V0, R(V0) & kPadRight, PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x800278B4, 0x8002787C)
    }

    PSX_BH_BLOCK(cpu, 0x8002787C, 4);
    {
        Blk b(cpu, 0x8002787C);
        b.lb(V0, R(S0) + kPage, S0);
        b.op();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) <= 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027898, 0x8002788C)
    }

    PSX_BH_BLOCK(cpu, 0x8002788C, 3);
    {
        Blk b(cpu, 0x8002788C);
        b.set(V0, 1);
        b.op();
        b.sb(V0, R(S0) + kPage, S0);
        PSX_GOTO(cpu, 0x800278B4);
    }

    PSX_BH_BLOCK(cpu, 0x80027898, 7);
    {
        Blk b(cpu, 0x80027898);
        b.set(V0, kStateNext);
        b.sb(V0, R(S0) + kState, S0);
        sound_args(b, kSoundMove);
        b.set(A2, 0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kMenuSound, 0x800278B4);

    // Page back (left).
    PSX_BH_BLOCK(cpu, 0x800278B4, 5);
    {
        Blk b(cpu, 0x800278B4);
        b.lhu_abs(V0, kRawPressed);
        b.set(V0, R(V0) & kPadLeft, PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027900, 0x800278C8)
    }

    PSX_BH_BLOCK(cpu, 0x800278C8, 4);
    {
        Blk b(cpu, 0x800278C8);
        b.lb(V0, R(S0) + kPage, S0);
        b.op();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) > 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x800278E0, 0x800278D8)
    }

    PSX_BH_BLOCK(cpu, 0x800278D8, 2);
    {
        Blk b(cpu, 0x800278D8);
        b.op();
        b.sb(ZR, R(S0) + kPage, S0);
        PSX_GOTO(cpu, 0x80027900);
    }

    PSX_BH_BLOCK(cpu, 0x800278E0, 7);
    {
        Blk b(cpu, 0x800278E0);
        b.set(V0, kStatePrevious);
        b.sb(V0, R(S0) + kState, S0);
        sound_args(b, kSoundMove);
        b.set(A2, 0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kMenuSound, 0x800278FC);

    PSX_BH_BLOCK(cpu, 0x800278FC, 1);
    {
        Blk b(cpu, 0x800278FC);
        b.op();
    }
    PSX_RUN_ON(cpu, 0x80027900);

    PSX_BH_BLOCK(cpu, 0x80027900, 3);
    {
        Blk b(cpu, 0x80027900);
        b.set(A0, R(S0), PSX_RM(S0));
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kStateMachine, 0x8002790C);

    PSX_BH_BLOCK(cpu, 0x8002790C, 7);
    {
        Blk b(cpu, 0x8002790C);
        b.pop(INPUT_SAVES);
        GRUN_RETURN(b, kInputFrame);
    }
    PSX_FN_END();
}
