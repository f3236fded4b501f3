// The first paged menu's state machine, one frame per call: the state byte
// selects an open, idle, close or page-turn step through the game's state
// table, then the common tail runs the fade, blinks the arrows and scroll
// marks and sorts the panel, rows, cursor and marks into the ordering
// table. The state steps and the tail live in a shared body reached through
// the thirteen state entries.
#include "game_run_rows.h"
#include "game_run_frame.h"

using namespace grun;

namespace {
constexpr u32 kMenuFrame = 40u;
// PagedMenuState fields.
enum : u32 {
    kOpenWord = 0, kState = 2, kFade = 3, kPage = 4, kCursor = 5, kMenuIndex = 7, kClosed = 8, kBusy = 9,
    kSpeed = 10, kSlideH = 12, kSlideV = 14, kBlinkPhase = 17, kBlinkCount = 18,
};
constexpr u32 kStates = 13u;
constexpr u32 kStateTable = 0x80010238u;
constexpr u32 kRowTable = 0x8008E44Cu, kPagePictures = 0x8008E010u;
// PagedMenuSprites (36-byte records): x at +4, y at +6, u at +14.
constexpr u32 kSprites = 0x8008E0B8u, kSpriteSize = 36u;
constexpr u32 kPanel = kSprites, kRow0 = kSprites + kSpriteSize, kCursorSprite = kSprites + 10u * kSpriteSize;
constexpr u32 kLeftArrow = kSprites + 11u * kSpriteSize, kRightArrow = kSprites + 12u * kSpriteSize;
constexpr u32 kUpperMark = kSprites + 13u * kSpriteSize, kLowerMark = kSprites + 14u * kSpriteSize;
constexpr u32 kX = 4u, kY = 6u, kU = 14u;
// DisplayBufferState.
constexpr u32 kBufferIndex = 0x800C3010u, kFirstLayer = 0x800C88A0u, kSecondLayer = 0x800C88C8u, kLayerSize = 20u;
constexpr u32 kScreenX = 0x800B748Cu, kScreenY = 0x800B748Eu;
constexpr u32 kPictureBase = 144u, kNoRow = 255u;
// Callees.
constexpr u32 kRowShown = 0x80033FA8u, kPagePicture = 0x80028A54u, kFadeBox = 0x80028D38u;
constexpr u32 kTextDraw = 0x80034A08u, kSortSprite = 0x80066D14u;
}  // namespace

#define MENU_SAVES {{S0, 16}, {S1, 20}, {S2, 24}, {S3, 28}, {S4, 32}, {RA, 36}}

// a0 := the id of row `r` (a register) on the current page of the block in s2.
static inline void row_id(Blk& b, u32 r) {
    b.lb(V0, b.r(S2) + kMenuIndex, S2);
    b.lb(V1, b.r(S2) + kPage, S2);
    b.op();
    b.set(V0, b.r(V0) << 4, PSX_RM(V0));
    b.set(V1, b.r(V1) << 3, PSX_RM(V1));
    b.set(V0, b.r(V0) + b.r(V1), PSX_RM(V0) | PSX_RM(V1));
    b.set(V0, b.r(V0) + b.r(r), PSX_RM(V0) | PSX_RM(r));
    b.set(AT, hi(kRowTable));
    b.set(AT, b.r(AT) + b.r(V0), PSX_RM(AT) | PSX_RM(V0));
    b.lbu(A0, b.r(AT) + (kRowTable - hi(kRowTable)), AT);
}

// The state byte plus 1 (read again, stored as a byte).
static inline void next_state(Blk& b) {
    b.lbu(V0, b.r(S2) + kState, S2);
    b.op();
    b.set(V0, b.r(V0) + 1u, PSX_RM(V0));
    b.sb(V0, b.r(S2) + kState, S2);
}

// speed := speed / 2 rounded toward zero, stored; v0 = the new speed.
static inline void halve_speed(Blk& b) {
    b.lh(V0, b.r(S2) + kSpeed, S2);
    b.op();
    b.set(V1, b.r(V0) >> 31, PSX_RM(V0));
    b.set(V0, b.r(V0) + b.r(V1), PSX_RM(V0) | PSX_RM(V1));
    b.set(V0, static_cast<u32>(static_cast<i32>(b.r(V0)) >> 1), PSX_RM(V0));
    b.sh(V0, b.r(S2) + kSpeed, S2);
}

// offset := offset + sign * speed (stored), speed doubled when `dbl`; v1 =
// the offset read back as a signed halfword.
static inline void slide(Blk& b, u32 field, bool add, bool dbl) {
    if (dbl) {
        b.lh(V0, b.r(S2) + kSpeed, S2);
    }
    b.lh(V1, b.r(S2) + field, S2);
    b.op();
    b.set(V1, add ? b.r(V1) + b.r(V0) : b.r(V1) - b.r(V0), PSX_RM(V1) | PSX_RM(V0));
    b.sh(V1, b.r(S2) + field, S2);
    if (dbl) {
        b.set(V0, b.r(V0) << 1, PSX_RM(V0));
        b.sh(V0, b.r(S2) + kSpeed, S2);
    }
    b.lh(V1, b.r(S2) + field, S2);
    b.op();
}

// The first paged menu's state machine: state 13 and above run the tail
// only; the others jump through the game's state table.
void func_8002797C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002797C);
    PSX_BH_BLOCK(cpu, 0x8002797C, 13);
    {
        Blk b(cpu, 0x8002797C);
        b.push(kMenuFrame, MENU_SAVES);
        b.set(S2, R(A0), PSX_RM(A0));
        b.lbu(V0, R(S2) + kState, S2);
        b.op();
        b.set(AT, R(V0) < kStates ? 1u : 0u, PSX_RM(V0));
        b.op(PSX_RM(AT));
        b.op();
        if (R(AT) == 0) PSX_LEAVE(cpu, 0x80027D00u);
    }
    PSX_RUN_ON(cpu, 0x800279B0);

    PSX_BH_BLOCK(cpu, 0x800279B0, 6);
    {
        Blk b(cpu, 0x800279B0);
        b.set(V0, R(V0) << 2, PSX_RM(V0));
        b.set(AT, hi(kStateTable));
        b.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        b.lw(V0, R(AT) + (kStateTable - hi(kStateTable)), AT);
        b.op(PSX_RM(V0));
        PSX_JUMP_REG_BEGIN(R(V0))
            b.op();
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

void psx_alias_body_8002797C(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_8002797C, entry);

    // State 0, open: slide down into place.
    PSX_BH_BLOCK(cpu, 0x800279C8, 14);
    {
        Blk b(cpu, 0x800279C8);
        halve_speed(b);
        slide(b, kSlideV, true, false);
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) < 0)
            b.op(PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027D00, 0x80027A00)
    }

    PSX_BH_BLOCK(cpu, 0x80027A00, 7);
    {
        Blk b(cpu, 0x80027A00);
        b.sh(ZR, R(S2) + kSlideV, S2);
        b.set(V1, 1);
        b.sh(V1, R(S2) + kSpeed, S2);
        next_state(b);
        PSX_GOTO(cpu, 0x80027D00);
    }

    // State 1, idle.
    PSX_BH_BLOCK(cpu, 0x80027A14, 4);
    {
        Blk b(cpu, 0x80027A14);
        b.sb(ZR, R(S2) + kBusy, S2);
        b.set(V0, 1);
        b.op();
        b.sh(V0, R(S2) + kSpeed, S2);
        PSX_GOTO(cpu, 0x80027D00);
    }

    // State 2, close: slide up out of view.
    PSX_BH_BLOCK(cpu, 0x80027A24, 11);
    {
        Blk b(cpu, 0x80027A24);
        slide(b, kSlideV, false, true);
        b.set(AT, static_cast<i32>(R(V1)) < -103 ? 1u : 0u, PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(AT) == 0)
            b.op(PSX_RM(AT));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027D00, 0x80027A50)
    }

    PSX_BH_BLOCK(cpu, 0x80027A50, 4);
    {
        Blk b(cpu, 0x80027A50);
        b.sw(ZR, R(S2) + kOpenWord, S2);
        b.set(V0, 1);
        b.op();
        b.sb(V0, R(S2) + kClosed, S2);
        PSX_GOTO(cpu, 0x80027D00);
    }

    // State 3, next page: falls into state 4.
    PSX_BH_BLOCK(cpu, 0x80027A60, 7);
    {
        Blk b(cpu, 0x80027A60);
        b.set(V0, 1);
        b.sb(V0, R(S2) + kBusy, S2);
        b.sh(V0, R(S2) + kSpeed, S2);
        next_state(b);
    }
    PSX_RUN_ON(cpu, 0x80027A7C);

    // State 4, out to the left.
    PSX_BH_BLOCK(cpu, 0x80027A7C, 11);
    {
        Blk b(cpu, 0x80027A7C);
        slide(b, kSlideH, false, true);
        b.set(AT, static_cast<i32>(R(V1)) < -119 ? 1u : 0u, PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(AT) == 0)
            b.op(PSX_RM(AT));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027D00, 0x80027AA8)
    }

    PSX_BH_BLOCK(cpu, 0x80027AA8, 9);
    {
        Blk b(cpu, 0x80027AA8);
        b.set(V0, 127);
        b.sh(V0, R(S2) + kSlideH, S2);
        b.set(V0, 128);
        b.sh(V0, R(S2) + kSpeed, S2);
        next_state(b);
        PSX_GOTO(cpu, 0x80027D00);
    }

    // State 5, page + 1 and the cursor.
    PSX_BH_BLOCK(cpu, 0x80027ACC, 4);
    {
        Blk b(cpu, 0x80027ACC);
        b.lbu(V0, R(S2) + kPage, S2);
        b.set(S0, 0);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.sb(V0, R(S2) + kPage, S2);
    }
    PSX_RUN_ON(cpu, 0x80027ADC);
    PSX_BH_BLOCK(cpu, 0x80027ADC, 12);
    {
        Blk b(cpu, 0x80027ADC);
        row_id(b, S0);
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kRowShown, 0x80027B0C);
    PSX_BH_BLOCK(cpu, 0x80027B0C, 2);
    {
        Blk b(cpu, 0x80027B0C);
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027B2C, 0x80027B14)
    }
    PSX_BH_BLOCK(cpu, 0x80027B14, 3);
    {
        Blk b(cpu, 0x80027B14);
        b.set(V1, 7);
        PSX_BRANCH_BEGIN(R(S0) == R(V1))
            b.op(PSX_RM(S0) | PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027B28, 0x80027B20)
    }
    PSX_BH_BLOCK(cpu, 0x80027B20, 2);
    {
        Blk b(cpu, 0x80027B20);
        b.op();
        b.set(S0, R(S0) + 1u, PSX_RM(S0));
        PSX_GOTO(cpu, 0x80027ADC);
    }
    PSX_BH_BLOCK(cpu, 0x80027B28, 1);
    {
        Blk b(cpu, 0x80027B28);
        b.set(S0, kNoRow);
    }
    PSX_RUN_ON(cpu, 0x80027B2C);
    PSX_BH_BLOCK(cpu, 0x80027B2C, 6);
    {
        Blk b(cpu, 0x80027B2C);
        b.sb(S0, R(S2) + kCursor, S2);
        next_state(b);
        PSX_GOTO(cpu, 0x80027D00);
    }

    // State 6, page picture: falls into state 7.
    PSX_BH_BLOCK(cpu, 0x80027B40, 10);
    {
        Blk b(cpu, 0x80027B40);
        b.lb(V1, R(S2) + kPage, S2);
        b.op();
        b.set(V0, R(V1) << 1, PSX_RM(V1));
        b.set(AT, hi(kPagePictures));
        b.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        b.lhu(A0, R(AT) + (kPagePictures - hi(kPagePictures)), AT);
        b.set(A1, R(V1) + kPictureBase, PSX_RM(V1));
        b.op(PSX_RM(RA));
        b.set(A2, 0);
    }
    PSX_CALL(cpu, kPagePicture, 0x80027B68);
    PSX_BH_BLOCK(cpu, 0x80027B68, 4);
    {
        Blk b(cpu, 0x80027B68);
        next_state(b);
    }
    PSX_RUN_ON(cpu, 0x80027B70);

    // State 7, in from the right.
    PSX_BH_BLOCK(cpu, 0x80027B70, 12);
    {
        Blk b(cpu, 0x80027B70);
        halve_speed(b);
        slide(b, kSlideH, false, false);
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) > 0)
            b.op(PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027D00, 0x80027BA0)
    }

    PSX_BH_BLOCK(cpu, 0x80027BA0, 4);
    {
        Blk b(cpu, 0x80027BA0);
        b.sh(ZR, R(S2) + kSlideH, S2);
        b.set(V0, 1);
        b.op();
        b.sb(V0, R(S2) + kState, S2);
        PSX_GOTO(cpu, 0x80027D00);
    }

    // State 8, previous page: falls into state 9.
    PSX_BH_BLOCK(cpu, 0x80027BB0, 7);
    {
        Blk b(cpu, 0x80027BB0);
        b.set(V0, 1);
        b.sb(V0, R(S2) + kBusy, S2);
        b.sh(V0, R(S2) + kSpeed, S2);
        next_state(b);
    }
    PSX_RUN_ON(cpu, 0x80027BCC);

    // State 9, out to the right.
    PSX_BH_BLOCK(cpu, 0x80027BCC, 11);
    {
        Blk b(cpu, 0x80027BCC);
        slide(b, kSlideH, true, true);
        b.set(AT, static_cast<i32>(R(V1)) < 120 ? 1u : 0u, PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(AT) != 0)
            b.op(PSX_RM(AT));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027D00, 0x80027BF8)
    }

    PSX_BH_BLOCK(cpu, 0x80027BF8, 9);
    {
        Blk b(cpu, 0x80027BF8);
        b.set(V0, 0xFFFFFF81u);
        b.sh(V0, R(S2) + kSlideH, S2);
        b.set(V0, 128);
        b.sh(V0, R(S2) + kSpeed, S2);
        next_state(b);
        PSX_GOTO(cpu, 0x80027D00);
    }

    // State 10, page - 1 and the cursor.
    PSX_BH_BLOCK(cpu, 0x80027C1C, 4);
    {
        Blk b(cpu, 0x80027C1C);
        b.lbu(V0, R(S2) + kPage, S2);
        b.set(S0, 0);
        b.set(V0, R(V0) - 1u, PSX_RM(V0));
        b.sb(V0, R(S2) + kPage, S2);
    }
    PSX_RUN_ON(cpu, 0x80027C2C);
    PSX_BH_BLOCK(cpu, 0x80027C2C, 12);
    {
        Blk b(cpu, 0x80027C2C);
        row_id(b, S0);
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kRowShown, 0x80027C5C);
    PSX_BH_BLOCK(cpu, 0x80027C5C, 2);
    {
        Blk b(cpu, 0x80027C5C);
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027C7C, 0x80027C64)
    }
    PSX_BH_BLOCK(cpu, 0x80027C64, 3);
    {
        Blk b(cpu, 0x80027C64);
        b.set(V1, 7);
        PSX_BRANCH_BEGIN(R(S0) == R(V1))
            b.op(PSX_RM(S0) | PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027C78, 0x80027C70)
    }
    PSX_BH_BLOCK(cpu, 0x80027C70, 2);
    {
        Blk b(cpu, 0x80027C70);
        b.op();
        b.set(S0, R(S0) + 1u, PSX_RM(S0));
        PSX_GOTO(cpu, 0x80027C2C);
    }
    PSX_BH_BLOCK(cpu, 0x80027C78, 1);
    {
        Blk b(cpu, 0x80027C78);
        b.set(S0, kNoRow);
    }
    PSX_RUN_ON(cpu, 0x80027C7C);
    PSX_BH_BLOCK(cpu, 0x80027C7C, 6);
    {
        Blk b(cpu, 0x80027C7C);
        b.sb(S0, R(S2) + kCursor, S2);
        next_state(b);
        PSX_GOTO(cpu, 0x80027D00);
    }

    // State 11, page picture: falls into state 12.
    PSX_BH_BLOCK(cpu, 0x80027C90, 10);
    {
        Blk b(cpu, 0x80027C90);
        b.lb(V1, R(S2) + kPage, S2);
        b.op();
        b.set(V0, R(V1) << 1, PSX_RM(V1));
        b.set(AT, hi(kPagePictures));
        b.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        b.lhu(A0, R(AT) + (kPagePictures - hi(kPagePictures)), AT);
        b.set(A1, R(V1) + kPictureBase, PSX_RM(V1));
        b.op(PSX_RM(RA));
        b.set(A2, 0);
    }
    PSX_CALL(cpu, kPagePicture, 0x80027CB8);
    PSX_BH_BLOCK(cpu, 0x80027CB8, 4);
    {
        Blk b(cpu, 0x80027CB8);
        next_state(b);
    }
    PSX_RUN_ON(cpu, 0x80027CC0);

    // State 12, in from the left.
    PSX_BH_BLOCK(cpu, 0x80027CC0, 12);
    {
        Blk b(cpu, 0x80027CC0);
        halve_speed(b);
        slide(b, kSlideH, true, false);
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) < 0)
            b.op(PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027D00, 0x80027CF0)
    }

    PSX_BH_BLOCK(cpu, 0x80027CF0, 4);
    {
        Blk b(cpu, 0x80027CF0);
        b.sh(ZR, R(S2) + kSlideH, S2);
        b.set(V0, 1);
        b.op();
        b.sb(V0, R(S2) + kState, S2);
        PSX_GOTO(cpu, 0x80027D00);
    }

    // Tail: the fade.
    PSX_BH_BLOCK(cpu, 0x80027D00, 5);
    {
        Blk b(cpu, 0x80027D00);
        b.lbu(V0, R(S2) + kFade, S2);
        b.set(V1, 1);
        PSX_BRANCH_BEGIN(R(V0) != R(V1))
            b.op(PSX_RM(V0) | PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027D34, 0x80027D14)
    }

    PSX_BH_BLOCK(cpu, 0x80027D14, 3);
    {
        Blk b(cpu, 0x80027D14);
        b.op(PSX_RM(RA));
        b.set(A0, 0);
    }
    PSX_CALL(cpu, kFadeBox, 0x80027D20);

    PSX_BH_BLOCK(cpu, 0x80027D20, 2);
    {
        Blk b(cpu, 0x80027D20);
        const u32 done = R(V0);
        b.op(PSX_RM(V0));
        b.set(V0, 1);
        PSX_BRANCH_BEGIN(done == 0)
        PSX_BRANCH_END(cpu, 0x80027D2C, 0x80027D28)
    }

    // Fade up done: the second paged menu takes over (word 1).
    PSX_BH_BLOCK(cpu, 0x80027D28, 1);
    {
        Blk b(cpu, 0x80027D28);
        b.sw(V0, R(S2) + kOpenWord, S2);
    }
    PSX_RUN_ON(cpu, 0x80027D2C);

    PSX_BH_BLOCK(cpu, 0x80027D2C, 2);
    {
        Blk b(cpu, 0x80027D2C);
        b.op();
        b.sb(V0, R(S2) + kBusy, S2);
        PSX_GOTO(cpu, 0x80027D68);
    }

    PSX_BH_BLOCK(cpu, 0x80027D34, 3);
    {
        Blk b(cpu, 0x80027D34);
        b.set(V1, 2);
        PSX_BRANCH_BEGIN(R(V0) != R(V1))
            b.op(PSX_RM(V0) | PSX_RM(V1));
            b.set(A0, 1);
        PSX_BRANCH_END(cpu, 0x80027D68, 0x80027D40)
    }

    PSX_BH_BLOCK(cpu, 0x80027D40, 2);
    {
        Blk b(cpu, 0x80027D40);
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kFadeBox, 0x80027D48);

    PSX_BH_BLOCK(cpu, 0x80027D48, 2);
    {
        Blk b(cpu, 0x80027D48);
        const u32 done = R(V0);
        b.op(PSX_RM(V0));
        b.set(V0, 1);
        PSX_BRANCH_BEGIN(done == 0)
        PSX_BRANCH_END(cpu, 0x80027D5C, 0x80027D50)
    }

    // Fade down done: slide offsets and fade mode cleared.
    PSX_BH_BLOCK(cpu, 0x80027D50, 3);
    {
        Blk b(cpu, 0x80027D50);
        b.sh(ZR, R(S2) + kSlideH, S2);
        b.sh(ZR, R(S2) + kSlideV, S2);
        b.sb(ZR, R(S2) + kFade, S2);
    }
    PSX_RUN_ON(cpu, 0x80027D5C);

    PSX_BH_BLOCK(cpu, 0x80027D5C, 2);
    {
        Blk b(cpu, 0x80027D5C);
        b.set(V0, 1);
        b.sb(V0, R(S2) + kBusy, S2);
    }
    PSX_RUN_ON(cpu, 0x80027D68);

    // The layers of the current buffer; arrows only while idle.
    PSX_BH_BLOCK(cpu, 0x80027D68, 12);
    {
        Blk b(cpu, 0x80027D68);
        b.lbu_abs(V0, kBufferIndex);
        b.op();
        b.set(V0, R(V0) * kLayerSize, PSX_RM(V0));
        b.li(S3, kSecondLayer);
        b.set(S3, R(S3) + R(V0), PSX_RM(S3) | PSX_RM(V0));
        b.li(S4, kFirstLayer);
        b.set(S4, R(S4) + R(V0), PSX_RM(S4) | PSX_RM(V0));
        b.lbu(V0, R(S2) + kState, S2);
        b.set(V1, 1);
        PSX_BRANCH_BEGIN(R(V0) != R(V1))
            b.op(PSX_RM(V0) | PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027E10, 0x80027D98)
    }

    PSX_BH_BLOCK(cpu, 0x80027D98, 16);
    {
        Blk b(cpu, 0x80027D98);
        b.lbu(V0, R(S2) + kBlinkCount, S2);
        b.op();
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.sb(V0, R(S2) + kBlinkCount, S2);
        b.set(V0, R(V0) & 0x30u, PSX_RM(V0));
        b.set(S1, R(V0) == 0 ? 1u : 0u, PSX_RM(V0));
        b.sb(S1, R(S2) + kBlinkPhase, S2);
        b.set(V0, R(S1) << 3, PSX_RM(S1));
        b.set(V1, R(V0) + 176u, PSX_RM(V0));
        b.sb_abs(V1, kLeftArrow + kU);
        b.set(V1, R(V0) + 192u, PSX_RM(V0));
        b.sb_abs(V1, kRightArrow + kU);
        b.lb(V0, R(S2) + kPage, S2);
        b.op();
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027DEC, 0x80027DD0)
    }

    PSX_BH_BLOCK(cpu, 0x80027DD0, 5);
    {
        Blk b(cpu, 0x80027DD0);
        b.li(A0, kLeftArrow);
        b.set(A1, R(S3), PSX_RM(S3));
        b.op(PSX_RM(RA));
        b.set(A2, 15u);
    }
    PSX_CALL(cpu, kSortSprite, 0x80027DE4);

    PSX_BH_BLOCK(cpu, 0x80027DE4, 1);
    {
        Blk b(cpu, 0x80027DE4);
        b.op();
    }
    PSX_RUN_ON(cpu, 0x80027DEC);

    PSX_BH_BLOCK(cpu, 0x80027DEC, 4);
    {
        Blk b(cpu, 0x80027DEC);
        b.lb(V0, R(S2) + kPage, S2);
        b.set(V1, 1);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
            b.op(PSX_RM(V0) | PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027E10, 0x80027DFC)
    }

    PSX_BH_BLOCK(cpu, 0x80027DFC, 5);
    {
        Blk b(cpu, 0x80027DFC);
        b.li(A0, kRightArrow);
        b.set(A1, R(S3), PSX_RM(S3));
        b.op(PSX_RM(RA));
        b.set(A2, 15u);
    }
    PSX_CALL(cpu, kSortSprite, 0x80027E10);

    // The panel, in every state.
    PSX_BH_BLOCK(cpu, 0x80027E10, 8);
    {
        Blk b(cpu, 0x80027E10);
        b.lh(V0, R(S2) + kSlideH, S2);
        b.lh(V1, R(S2) + kSlideV, S2);
        b.set(V0, R(V0) + 32u, PSX_RM(V0));
        b.sh_abs(V0, kPanel + kX);
        b.set(V1, R(V1) + 24u, PSX_RM(V1));
        b.sh_abs(V1, kPanel + kY);
    }
    PSX_RUN_ON(cpu, 0x80027E30);
    PSX_BH_BLOCK(cpu, 0x80027E30, 5);
    {
        Blk b(cpu, 0x80027E30);
        b.li(A0, kPanel);
        b.set(A1, R(S3), PSX_RM(S3));
        b.op(PSX_RM(RA));
        b.set(A2, 16u);
    }
    PSX_CALL(cpu, kSortSprite, 0x80027E44);

    PSX_BH_BLOCK(cpu, 0x80027E44, 4);
    {
        Blk b(cpu, 0x80027E44);
        b.lbu(V0, R(S2) + kCursor, S2);
        b.set(V1, kNoRow);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
            b.op(PSX_RM(V0) | PSX_RM(V1));
            b.set(S0, 0);
        PSX_BRANCH_END(cpu, 0x800281CC, 0x80027E54)
    }

    // The shown rows of the page.
    PSX_BH_BLOCK(cpu, 0x80027E54, 12);
    {
        Blk b(cpu, 0x80027E54);
        row_id(b, S0);
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kRowShown, 0x80027E88);

    PSX_BH_BLOCK(cpu, 0x80027E88, 2);
    {
        Blk b(cpu, 0x80027E88);
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027EDC, 0x80027E90)
    }

    PSX_BH_BLOCK(cpu, 0x80027E90, 18);
    {
        Blk b(cpu, 0x80027E90);
        b.set(A0, R(S0) * kSpriteSize, PSX_RM(S0));
        b.li(AT, kRow0);
        b.set(A0, R(A0) + R(AT), PSX_RM(A0) | PSX_RM(AT));
        b.lh(V0, R(S2) + kSlideH, S2);
        b.set(V1, R(S0) >> 1, PSX_RM(S0));
        b.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.set(V0, R(V0) + 140u, PSX_RM(V0));
        b.sh(V0, R(A0) + kX, A0);
        b.lh(V0, R(S2) + kSlideV, S2);
        b.set(V1, R(S0) * 9u, PSX_RM(S0));
        b.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.set(V0, R(V0) + 41u, PSX_RM(V0));
        b.sh(V0, R(A0) + kY, A0);
        b.set(A1, R(S3), PSX_RM(S3));
        b.op(PSX_RM(RA));
        b.set(A2, 15);
    }
    PSX_CALL(cpu, kSortSprite, 0x80027ED8);

    PSX_BH_BLOCK(cpu, 0x80027ED8, 1);
    {
        Blk b(cpu, 0x80027ED8);
        b.op();
    }
    PSX_RUN_ON(cpu, 0x80027EDC);

    PSX_BH_BLOCK(cpu, 0x80027EDC, 4);
    {
        Blk b(cpu, 0x80027EDC);
        b.set(S0, R(S0) + 1u, PSX_RM(S0));
        b.set(V0, R(S0) < 8u ? 1u : 0u, PSX_RM(S0));
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027E54, 0x80027EEC)
    }

    // The cursor, shown row or not.
    PSX_BH_BLOCK(cpu, 0x80027EEC, 16);
    {
        Blk b(cpu, 0x80027EEC);
        b.lbu(S0, R(S2) + kCursor, S2);
        b.lh(V0, R(S2) + kSlideH, S2);
        b.set(V1, R(S0) >> 1, PSX_RM(S0));
        b.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.set(V0, R(V0) + 140u, PSX_RM(V0));
        b.sh_abs(V0, kCursorSprite + kX);
        b.lh(V0, R(S2) + kSlideV, S2);
        b.set(V1, R(S0) * 9u, PSX_RM(S0));
        b.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.set(V0, R(V0) + 41u, PSX_RM(V0));
        b.sh_abs(V0, kCursorSprite + kY);
    }
    PSX_RUN_ON(cpu, 0x80027F18);
    PSX_BH_BLOCK(cpu, 0x80027F18, 5);
    {
        Blk b(cpu, 0x80027F18);
        b.li(A0, kCursorSprite);
        b.set(A1, R(S3), PSX_RM(S3));
        b.op(PSX_RM(RA));
        b.set(A2, 14u);
    }
    PSX_CALL(cpu, kSortSprite, 0x80027F2C);

    PSX_BH_BLOCK(cpu, 0x80027F2C, 4);
    {
        Blk b(cpu, 0x80027F2C);
        b.lbu(V0, R(S2) + kState, S2);
        b.set(V1, 1);
        PSX_BRANCH_BEGIN(R(V0) != R(V1))
            b.op(PSX_RM(V0) | PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x800281CC, 0x80027F3C)
    }

    // The row text under the cursor.
    PSX_BH_BLOCK(cpu, 0x80027F3C, 20);
    {
        Blk b(cpu, 0x80027F3C);
        row_id(b, S0);
        b.set(A0, R(A0) + 95u, PSX_RM(A0));
        b.set(A1, 64);
        b.lh_abs(V0, kScreenX);
        b.set(A2, 34u - R(V0), PSX_RM(V0));
        b.lh_abs(V1, kScreenY);
        b.op(PSX_RM(RA));
        b.set(A3, 193u - R(V1), PSX_RM(V1));
    }
    PSX_CALL(cpu, kTextDraw, 0x80027F94);

    // The scroll marks' texture and place.
    PSX_BH_BLOCK(cpu, 0x80027F94, 18);
    {
        Blk b(cpu, 0x80027F94);
        b.lb(V0, R(S2) + kBlinkPhase, S2);
        b.op();
        b.set(V0, R(V0) << 3, PSX_RM(V0));
        b.set(V1, R(V0) + 208u, PSX_RM(V0));
        b.sb_abs(V1, kUpperMark + kU);
        b.lh_abs(A0, kScreenX);
        b.lh_abs(A1, kScreenY);
        b.set(A0, 103u - R(A0), PSX_RM(A0));
        b.sh_abs(A0, kUpperMark + kX);
        b.set(V1, 183u - R(A1), PSX_RM(A1));
        b.sh_abs(V1, kUpperMark + kY);
        b.sh_abs(A0, kLowerMark + kX);
        b.set(V1, 207u - R(A1), PSX_RM(A1));
        b.sh_abs(V1, kLowerMark + kY);
        b.set(V1, R(V0) + 224u, PSX_RM(V0));
        b.sb_abs(V1, kLowerMark + kU);
        b.set(S1, 1);
    }
    PSX_RUN_ON(cpu, 0x80027FE4);

    // Upper mark: a shown row above the cursor.
    PSX_BH_BLOCK(cpu, 0x80027FE4, 3);
    {
        Blk b(cpu, 0x80027FE4);
        b.lbu(V0, R(S2) + kCursor, S2);
        b.set(S0, R(V0) - R(S1), PSX_RM(V0) | PSX_RM(S1));
        PSX_BRANCH_BEGIN(static_cast<i32>(R(S0)) < 0)
            b.op(PSX_RM(S0));
        PSX_BRANCH_END(cpu, 0x80028060, 0x80027FF0)
    }

    PSX_BH_BLOCK(cpu, 0x80027FF0, 12);
    {
        Blk b(cpu, 0x80027FF0);
        row_id(b, S0);
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kRowShown, 0x80028024);

    PSX_BH_BLOCK(cpu, 0x80028024, 2);
    {
        Blk b(cpu, 0x80028024);
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80028044, 0x8002802C)
    }

    PSX_BH_BLOCK(cpu, 0x8002802C, 4);
    {
        Blk b(cpu, 0x8002802C);
        b.set(S1, R(S1) + 1u, PSX_RM(S1));
        b.set(V0, R(S1) < 9u ? 1u : 0u, PSX_RM(S1));
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80027FE4, 0x8002803C)
    }

    PSX_BH_BLOCK(cpu, 0x8002803C, 2);
    {
        Blk b(cpu, 0x8002803C);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x80028060);
    }

    PSX_BH_BLOCK(cpu, 0x80028044, 5);
    {
        Blk b(cpu, 0x80028044);
        b.li(A0, kUpperMark);
        b.set(A1, R(S4), PSX_RM(S4));
        b.op(PSX_RM(RA));
        b.set(A2, 3u);
    }
    PSX_CALL(cpu, kSortSprite, 0x80028058);

    PSX_BH_BLOCK(cpu, 0x80028058, 1);
    {
        Blk b(cpu, 0x80028058);
        b.op();
    }
    PSX_RUN_ON(cpu, 0x80028060);

    // Lower mark: a shown row below the cursor.
    PSX_BH_BLOCK(cpu, 0x80028060, 1);
    {
        Blk b(cpu, 0x80028060);
        b.set(S1, 1);
    }
    PSX_RUN_ON(cpu, 0x80028064);

    PSX_BH_BLOCK(cpu, 0x80028064, 5);
    {
        Blk b(cpu, 0x80028064);
        b.lbu(V0, R(S2) + kCursor, S2);
        b.set(S0, R(V0) + R(S1), PSX_RM(V0) | PSX_RM(S1));
        b.set(V0, static_cast<i32>(R(S0)) < 8 ? 1u : 0u, PSX_RM(S0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x800281CC, 0x80028078)
    }

    PSX_BH_BLOCK(cpu, 0x80028078, 12);
    {
        Blk b(cpu, 0x80028078);
        row_id(b, S0);
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kRowShown, 0x800280A8);

    PSX_BH_BLOCK(cpu, 0x800280A8, 2);
    {
        Blk b(cpu, 0x800280A8);
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x800280C8, 0x800280B0)
    }

    PSX_BH_BLOCK(cpu, 0x800280B0, 4);
    {
        Blk b(cpu, 0x800280B0);
        b.set(S1, R(S1) + 1u, PSX_RM(S1));
        b.set(V0, R(S1) < 9u ? 1u : 0u, PSX_RM(S1));
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80028064, 0x800280C0)
    }

    PSX_BH_BLOCK(cpu, 0x800280C0, 2);
    {
        Blk b(cpu, 0x800280C0);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x800281CC);
    }

    PSX_BH_BLOCK(cpu, 0x800280C8, 5);
    {
        Blk b(cpu, 0x800280C8);
        b.li(A0, kLowerMark);
        b.set(A1, R(S4), PSX_RM(S4));
        b.op(PSX_RM(RA));
        b.set(A2, 3u);
    }
    PSX_CALL(cpu, kSortSprite, 0x800280DC);

    PSX_BH_BLOCK(cpu, 0x800280DC, 2);
    {
        Blk b(cpu, 0x800280DC);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x800281CC);
    }

    PSX_BH_BLOCK(cpu, 0x800281CC, 8);
    {
        Blk b(cpu, 0x800281CC);
        b.pop(MENU_SAVES);
        GRUN_RETURN(b, kMenuFrame);
    }
    PSX_ALIAS_END();
}
