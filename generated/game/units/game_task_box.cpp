// The game unit "game_task", fragment "box": the message box, called once
// a frame while a message is active. func_800355EC prepares the scratch
// sprite's colour, pivot and rotation, reads the box state and jumps
// through the state table to its handler; the handlers are one shared body
// with an entry stub per state. The box reveals the text a character at a
// time, obeys its codes, waits at page breaks and at the end, runs the
// two-option choice, and draws the page at the end of every call that
// neither ends the message nor confirms a choice. The text is trusted:
// bytes 0x09-0x0B and 0xFB-0xFE hold the reading loop on the same byte,
// and a section shown at once that is never closed scans on.
#include "game_task_frame.h"
#include "game_task_rows.h"

using namespace gtask;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kSprite = 0x1F800380u;  // scratch SpriteRecord
constexpr u32 kSprAttr = 0u, kSprX = 4u, kSprY = 6u, kSprW = 8u, kSprH = 10u, kSprPage = 12u;
constexpr u32 kSprU = 14u, kSprV = 15u, kSprClutX = 16u, kSprClutY = 18u, kSprRgb = 20u;
constexpr u32 kSprPivotX = 24u, kSprPivotY = 26u, kSprRotation = 32u;

// MessageState.
constexpr u32 kMessageFlags = 0x800C8665u, kNameId = 0x800C8666u, kBoxState = 0x800CF856u;
constexpr u32 kFastAllowed = 0x800CF857u, kBoxY = 0x800CF85Au, kPageStart = 0x800CF85Cu;
constexpr u32 kReadPointer = 0x800CF860u, kNameReturn = 0x800CF864u, kDelay = 0x800CF869u;
constexpr u32 kCountdown = 0x800CF86Au, kPageColour = 0x800CF86Bu, kColour = 0x800CF86Cu;

constexpr u32 kControlBits = 0x800CAB00u, kControlSaved = 0x800CAB02u;
constexpr u32 kFrameStep = 0x800C301Cu, kBufferIndex = 0x800C3010u, kLayer1 = 0x800C88A0u;
constexpr u32 kScreenXOffset = 0x800B748Cu, kScreenYOffset = 0x800B748Eu;
constexpr u32 kHeld = 0x800C8680u, kPressed = 0x800C8682u, kPrevHeld = 0x800CF854u;
constexpr u32 kRawPressed = 0x800CF850u;
constexpr u32 kStateTable = 0x800103D8u, kStateCount = 7u;
constexpr u32 kChoiceLabels = 0x800103C8u, kTextBuffer = 0x1F800040u;

constexpr u32 kFnDrawPage = 0x80035FECu, kFnChoice = 0x80035F24u, kFnNameText = 0x80034CE4u;
constexpr u32 kFnSortSprite = 0x80066E90u, kFnFormat = 0x80060668u, kFnText = 0x8003523Cu;

constexpr u32 kButtonFast = 0x4000u, kButtonsNext = 0xC000u, kPadRightLeft = 0xA000u;
constexpr u32 kDrawBlock = 0x80035EE0u;

// A count of the text: doubled while the frame-step byte is zero (in v1),
// kept as a byte.
inline u32 scaled(CPUState* cpu, u32 n) { return (R(V1) != 0 ? n : n << 1) & 0xFFu; }

inline void load_frame_step(CPUState* cpu) {
    R(AT) = hi16(kFrameStep);
    psx_bh_lbu(cpu, kFrameStep, V1, AT);
}

inline void store_byte(CPUState* cpu, u32 pc, u32 addr, u32 v) {
    R(V0) = v & 0xFFu;
    R(AT) = hi16(addr);
    psx_bh_sb(cpu, pc, addr, V0, AT);
}

inline void store_pointer(CPUState* cpu, u32 pc, u32 v) {
    R(V0) = v;
    R(AT) = hi16(kReadPointer);
    psx_bh_sw(cpu, pc, kReadPointer, V0, AT);
}

// One prompt sprite of the box: 8 x 14 from page 30 at (u, 28), palette
// (256, 480); a0-a2 for the sorter (the first layer of the current buffer,
// depth 2).
inline void prompt_sprite(CPUState* cpu, u32 pc, u32 x, u32 y, u32 u) {
    R(A0) = kSprite;
    R(V0) = 0x40u;
    psx_bh_sw(cpu, pc, R(A0) + kSprAttr, V0, A0);
    R(V0) = x & 0xFFFFu;
    psx_bh_sh(cpu, pc + 4u, R(A0) + kSprX, V0, A0);
    R(V0) = y & 0xFFFFu;
    psx_bh_sh(cpu, pc + 8u, R(A0) + kSprY, V0, A0);
    R(V0) = 8u;
    psx_bh_sh(cpu, pc + 12u, R(A0) + kSprW, V0, A0);
    R(V0) = 14u;
    psx_bh_sh(cpu, pc + 16u, R(A0) + kSprH, V0, A0);
    R(V0) = 30u;
    psx_bh_sh(cpu, pc + 20u, R(A0) + kSprPage, V0, A0);
    R(V0) = u;
    psx_bh_sb(cpu, pc + 24u, R(A0) + kSprU, V0, A0);
    R(V0) = 28u;
    psx_bh_sb(cpu, pc + 28u, R(A0) + kSprV, V0, A0);
    R(V0) = 256u;
    psx_bh_sh(cpu, pc + 32u, R(A0) + kSprClutX, V0, A0);
    R(V0) = 480u;
    psx_bh_sh(cpu, pc + 36u, R(A0) + kSprClutY, V0, A0);
    R(AT) = hi16(kBufferIndex);
    psx_bh_lbu(cpu, kBufferIndex, V0, AT);
    R(A1) = kLayer1 + R(V0) * 20u;
    R(A2) = 2u;
}

// A new page from the reading pointer: state 1, the countdown given, the
// page colour from the current colour.
inline void new_page(CPUState* cpu, u32 pc, u32 countdown) {
    R(AT) = hi16(kReadPointer);
    psx_bh_lw(cpu, kReadPointer, V0, AT);
    psx_bh_sw(cpu, pc, kPageStart, V0, AT);
    store_byte(cpu, pc + 8u, kBoxState, 1u);
    store_byte(cpu, pc + 16u, kCountdown, countdown);
    R(AT) = hi16(kColour);
    psx_bh_lbu(cpu, kColour, V0, AT);
    psx_bh_sb(cpu, pc + 28u, kPageColour, V0, AT);
}

// The countdown less one, as a byte, stored and left in v0.
inline u32 count_down(CPUState* cpu, u32 pc) {
    R(AT) = hi16(kCountdown);
    psx_bh_lbu(cpu, kCountdown, V0, AT);
    R(V0) = (R(V0) - 1u) & 0xFFu;
    psx_bh_sb(cpu, pc, kCountdown, V0, AT);
    return R(V0);
}

// The blink mask of the prompts: 0x18 with short timing, 0x30 with long.
inline u32 blink_mask(CPUState* cpu) {
    load_frame_step(cpu);
    return R(V1) != 0 ? 0x18u : 0x30u;
}

}  // namespace

// Start of a call: the scratch sprite's colour, pivot and rotation, a frame
// for the handlers, then the state's handler (a state of 7 or more only
// draws the page).
void func_800355EC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800355EC);

    PSX_BH_BLOCK(cpu, 0x800355EC, 17);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x800355F0, R(SP) + 16u, RA, SP);
    R(V1) = kSprite;
    R(V0) = 128u;
    psx_bh_sb(cpu, 0x800355FC, R(V1) + kSprRgb, V0, V1);
    psx_bh_sb(cpu, 0x80035600, R(V1) + kSprRgb + 1u, V0, V1);
    psx_bh_sb(cpu, 0x80035604, R(V1) + kSprRgb + 2u, V0, V1);
    psx_bh_sh(cpu, 0x80035608, R(V1) + kSprPivotX, ZR, V1);
    psx_bh_sh(cpu, 0x8003560C, R(V1) + kSprPivotY, ZR, V1);
    psx_bh_sw(cpu, 0x80035610, R(V1) + kSprRotation, ZR, V1);
    R(AT) = hi16(kBoxState);
    psx_bh_lbu(cpu, kBoxState, V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) >= kStateCount)
    if (psx_take_) PSX_LEAVE(cpu, kDrawBlock);
    PSX_GOTO(cpu, 0x80035630);
    }

    PSX_BH_BLOCK(cpu, 0x80035630, 6);
    R(V0) = R(V0) << 2;
    R(AT) = hi16(kStateTable) + R(V0);
    psx_bh_lw(cpu, kStateTable + R(V0), V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

void psx_alias_body_800355EC(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_800355EC, entry);

    // State 0: the message's timing and colours, the reading pointer at
    // the page start; on into state 1.
    PSX_BH_BLOCK(cpu, 0x80035660, 25);
    store_byte(cpu, 0x80035660, kBoxState, 1u);
    load_frame_step(cpu);
    store_byte(cpu, 0x80035674, kDelay, R(V1) != 0 ? 2u : 4u);
    store_byte(cpu, 0x80035680, kCountdown, R(V1) != 0 ? 1u : 2u);
    store_byte(cpu, 0x8003568C, kPageColour, 0u);
    store_byte(cpu, 0x80035698, kColour, 0u);
    R(AT) = hi16(kPageStart);
    psx_bh_lw(cpu, kPageStart, V0, AT);
    store_pointer(cpu, 0x800356AC, R(V0));
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x800356C4);

    // State 1: the countdown, twice as fast with fast-forward held.
    PSX_BH_BLOCK(cpu, 0x800356C4, 15);
    R(AT) = hi16(kCountdown);
    psx_bh_lbu(cpu, kCountdown, A0, AT);
    R(A0) = (R(A0) - 1u) & 0xFFu;
    R(AT) = hi16(kFastAllowed);
    psx_bh_lbu(cpu, kFastAllowed, V0, AT);
    if (R(V0) != 0 && R(A0) != 0) {
        R(AT) = hi16(kHeld);
        psx_bh_lhu(cpu, kHeld, V0, AT);
        if (R(V0) & kButtonFast) R(A0) = (R(A0) - 1u) & 0xFFu;
        PSX_CYC_ESTIMATE(4);
    }
    R(AT) = hi16(kCountdown);
    psx_bh_sb(cpu, 0x800356F0, kCountdown, A0, AT);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(A0) != 0)
    PSX_BRANCH_END(cpu, 0x80035EE0, 0x80035700)

    // The reading loop: one byte at the reading pointer.
    PSX_BH_BLOCK(cpu, 0x80035700, 12);
    R(AT) = hi16(kReadPointer);
    psx_bh_lw(cpu, kReadPointer, A0, AT);
    psx_bh_lbu(cpu, R(A0), A1, A0);
    psx_bh_lbu(cpu, R(A0) + 1u, A2, A0);
    load_frame_step(cpu);
    PSX_CYC_ESTIMATE(8);
    switch (R(A1)) {
    case 0x00: PSX_GOTO(cpu, 0x80035740);
    case 0x01: PSX_GOTO(cpu, 0x80035880);
    case 0x02: PSX_GOTO(cpu, 0x80035780);
    case 0x03: PSX_GOTO(cpu, 0x800358B0);
    case 0x04: PSX_GOTO(cpu, 0x80035800);
    case 0x05: PSX_GOTO(cpu, 0x80035790);
    case 0x06: PSX_GOTO(cpu, 0x800357B0);
    case 0x07: PSX_GOTO(cpu, 0x800357F0);
    case 0x08: PSX_GOTO(cpu, 0x800358E0);
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0xFB:
    case 0xFC:
    case 0xFD:
    case 0xFE: PSX_GOTO(cpu, 0x80035700);  // no code: the loop stays on it
    case 0xF8:
    case 0xF9:
    case 0xFA: PSX_GOTO(cpu, 0x80035760);
    default: PSX_GOTO(cpu, 0x80035740);
    }

    // A character step of one byte, then the per-character delay.
    PSX_BH_BLOCK(cpu, 0x80035740, 8);
    store_pointer(cpu, 0x80035744, R(A0) + 1u);
    R(AT) = hi16(kDelay);
    psx_bh_lbu(cpu, kDelay, V0, AT);
    psx_bh_sb(cpu, 0x80035754, kCountdown, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80035EE0);

    // A character step of two bytes.
    PSX_BH_BLOCK(cpu, 0x80035760, 8);
    store_pointer(cpu, 0x80035764, R(A0) + 2u);
    R(AT) = hi16(kDelay);
    psx_bh_lbu(cpu, kDelay, V0, AT);
    psx_bh_sb(cpu, 0x80035774, kCountdown, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80035EE0);

    // New line: no time.
    PSX_BH_BLOCK(cpu, 0x80035780, 4);
    store_pointer(cpu, 0x80035784, R(A0) + 1u);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80035700);

    // Colour n.
    PSX_BH_BLOCK(cpu, 0x80035790, 8);
    R(AT) = hi16(kColour);
    psx_bh_sb(cpu, 0x80035794, kColour, A2, AT);
    store_pointer(cpu, 0x8003579C, R(A0) + 2u);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x80035700);

    // Inserted name n (0: the name id byte): its text.
    PSX_BH_BLOCK(cpu, 0x800357B0, 12);
    R(AT) = hi16(kNameReturn);
    psx_bh_sw(cpu, 0x800357B4, kNameReturn, A0, AT);
    R(A0) = R(A2);
    if (R(A0) == 0) {
        R(AT) = hi16(kNameId);
        psx_bh_lbu(cpu, kNameId, A0, AT);
    }
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnNameText, 0x800357E0);

    PSX_BH_BLOCK(cpu, 0x800357E0, 4);
    store_pointer(cpu, 0x800357E4, R(V0));
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80035700);

    // End of an inserted name: two bytes after its 0x06.
    PSX_BH_BLOCK(cpu, 0x800357F0, 4);
    R(AT) = hi16(kNameReturn);
    psx_bh_lw(cpu, kNameReturn, V0, AT);
    store_pointer(cpu, 0x800357F8, R(V0) + 2u);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80035700);

    // Speed n: the delay; 0 opens a section shown at once.
    PSX_BH_BLOCK(cpu, 0x80035800, 12);
    PSX_CYC_ESTIMATE(2);
    if (R(A2) == 0) PSX_GOTO(cpu, 0x80035830);
    store_byte(cpu, 0x80035810, kDelay, scaled(cpu, R(A2)));
    store_pointer(cpu, 0x8003581C, R(A0) + 2u);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x80035700);

    // A section shown at once: straight to its closing 0x04 when it is
    // empty, else the scan.
    PSX_BH_BLOCK(cpu, 0x80035830, 8);
    R(A0) = R(A0) + 2u;
    psx_bh_lbu(cpu, R(A0), V0, A0);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 4u)
    PSX_BRANCH_END(cpu, 0x80035870, 0x80035850)

    // One step of the scan: over the argument of 0x05, 0x06 and the
    // two-byte glyphs, then one byte, until the byte there is 0x04.
    PSX_BH_BLOCK(cpu, 0x80035850, 8);
    psx_bh_lbu(cpu, R(A0), V0, A0);
    if (R(V0) == 0x05u || R(V0) == 0x06u || R(V0) == 0xF8u || R(V0) == 0xF9u || R(V0) == 0xFAu)
        R(A0) = R(A0) + 1u;
    R(A0) = R(A0) + 1u;
    psx_bh_lbu(cpu, R(A0), V0, A0);
    PSX_CYC_ESTIMATE(10);
    PSX_BRANCH_BEGIN(R(V0) != 4u)
    PSX_BRANCH_END(cpu, 0x80035850, 0x80035870)

    // Past the closing 0x04: its byte k becomes the delay.
    PSX_BH_BLOCK(cpu, 0x80035870, 4);
    psx_bh_lbu(cpu, R(A0) + 1u, A2, A0);
    store_byte(cpu, 0x80035874, kDelay, scaled(cpu, R(A2)));
    store_pointer(cpu, 0x8003587C, R(A0) + 2u);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80035700);

    // End of message: the pointer onto n; state 5, or 6 with n counts.
    PSX_BH_BLOCK(cpu, 0x80035880, 12);
    store_pointer(cpu, 0x80035884, R(A0) + 1u);
    if (R(A2) == 0) {
        store_byte(cpu, 0x80035890, kBoxState, 5u);
    } else {
        store_byte(cpu, 0x8003589C, kBoxState, 6u);
        store_byte(cpu, 0x800358A4, kCountdown, scaled(cpu, R(A2)));
    }
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80035EE0);

    // Page break: state 2, or 3 with n counts; the pointer past n.
    PSX_BH_BLOCK(cpu, 0x800358B0, 12);
    if (R(A2) == 0) {
        store_byte(cpu, 0x800358B8, kBoxState, 2u);
    } else {
        store_byte(cpu, 0x800358C4, kBoxState, 3u);
        store_byte(cpu, 0x800358CC, kCountdown, scaled(cpu, R(A2)));
    }
    store_pointer(cpu, 0x800358D4, R(A0) + 2u);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80035EE0);

    // Choice: state 4, the pointer stays on the 0x08.
    PSX_BH_BLOCK(cpu, 0x800358E0, 4);
    store_byte(cpu, 0x800358E4, kBoxState, 4u);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80035EE0);

    // State 2: a button starts the next page; else the blinking prompt.
    PSX_BH_BLOCK(cpu, 0x80035A84, 9);
    R(AT) = hi16(kPressed);
    psx_bh_lhu(cpu, kPressed, V0, AT);
    PSX_CYC_ESTIMATE(6);
    if ((R(V0) & kButtonsNext) != 0) PSX_GOTO(cpu, 0x80035AA8);
    count_down(cpu, 0x80035A98);
    R(A0) = R(V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(A0) & blink_mask(cpu)) != 0)
    PSX_BRANCH_END(cpu, 0x80035AE0, 0x80035EE0)

    PSX_BH_BLOCK(cpu, 0x80035AA8, 14);
    load_frame_step(cpu);
    new_page(cpu, 0x80035AB0, R(V1) != 0 ? 1u : 2u);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x80035EE0);

    // The page prompt.
    PSX_BH_BLOCK(cpu, 0x80035AE0, 24);
    R(AT) = hi16(kScreenXOffset);
    psx_bh_lh(cpu, kScreenXOffset, T0, AT);
    R(AT) = hi16(kBoxY);
    psx_bh_lhu(cpu, kBoxY, T1, AT);
    prompt_sprite(cpu, 0x80035AF0, 153u - R(T0), R(T1) + 30u, 88u);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSortSprite, 0x80035B40);

    PSX_BH_BLOCK(cpu, 0x80035B40, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80035EE0);

    // State 3: the next page once the countdown runs out, at the
    // per-character delay.
    PSX_BH_BLOCK(cpu, 0x80035BF8, 8);
    count_down(cpu, 0x80035C04);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80035EE0, 0x80035C20)

    PSX_BH_BLOCK(cpu, 0x80035C20, 8);
    load_frame_step(cpu);
    R(AT) = hi16(kDelay);
    psx_bh_lbu(cpu, kDelay, A2, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x80035C40);

    PSX_BH_BLOCK(cpu, 0x80035C40, 12);
    new_page(cpu, 0x80035C40, scaled(cpu, R(A2)));
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80035EE0);

    // State 4: the choice. The confirm button closes the message and
    // carries the choice out without drawing.
    PSX_BH_BLOCK(cpu, 0x80035C70, 8);
    R(AT) = hi16(kPressed);
    psx_bh_lhu(cpu, kPressed, V0, AT);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN((R(V0) & kButtonFast) != 0)
    PSX_BRANCH_END(cpu, 0x80035C90, 0x80035CB0)

    PSX_BH_BLOCK(cpu, 0x80035C90, 6);
    R(AT) = hi16(kMessageFlags);
    psx_bh_lbu(cpu, kMessageFlags, V0, AT);
    R(V0) = R(V0) & 0x7Fu;
    psx_bh_sb(cpu, 0x80035C9C, kMessageFlags, V0, AT);
    R(AT) = hi16(kControlSaved);
    psx_bh_lhu(cpu, kControlSaved, V0, AT);
    psx_bh_sh(cpu, 0x80035CA4, kControlBits, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnChoice, 0x80035CA8);

    PSX_BH_BLOCK(cpu, 0x80035CA8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80035EE8);

    // Right or left flips the cursor and shows it at once.
    PSX_BH_BLOCK(cpu, 0x80035CB0, 8);
    R(AT) = hi16(kRawPressed);
    psx_bh_lhu(cpu, kRawPressed, V0, AT);
    PSX_CYC_ESTIMATE(3);
    if ((R(V0) & kPadRightLeft) != 0) {
        store_byte(cpu, 0x80035CC0, kCountdown, 0u);
        R(AT) = hi16(kMessageFlags);
        psx_bh_lbu(cpu, kMessageFlags, V0, AT);
        R(V0) = R(V0) ^ 1u;
        psx_bh_sb(cpu, 0x80035CCC, kMessageFlags, V0, AT);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80035CD0);

    PSX_BH_BLOCK(cpu, 0x80035CD0, 10);
    count_down(cpu, 0x80035CD8);
    R(A0) = R(V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(A0) & blink_mask(cpu)) != 0)
    PSX_BRANCH_END(cpu, 0x80035D30, 0x80035D50)

    // The cursor before the first or the second label.
    PSX_BH_BLOCK(cpu, 0x80035D30, 24);
    R(AT) = hi16(kScreenXOffset);
    psx_bh_lh(cpu, kScreenXOffset, T0, AT);
    R(AT) = hi16(kBoxY);
    psx_bh_lhu(cpu, kBoxY, T1, AT);
    R(AT) = hi16(kMessageFlags);
    psx_bh_lbu(cpu, kMessageFlags, T2, AT);
    prompt_sprite(cpu, 0x80035D30, ((R(T2) & 1u) != 0 ? 248u : 216u) - R(T0), R(T1) + 16u, 16u);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSortSprite, 0x80035D50);

    // The labels, in every call of the state.
    PSX_BH_BLOCK(cpu, 0x80035D50, 6);
    R(A0) = kTextBuffer;
    R(A1) = kChoiceLabels;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnFormat, 0x80035D80);

    PSX_BH_BLOCK(cpu, 0x80035D80, 14);
    R(AT) = hi16(kScreenYOffset);
    psx_bh_lhu(cpu, kScreenYOffset, V0, AT);
    R(AT) = hi16(kBoxY);
    psx_bh_lhu(cpu, kBoxY, V1, AT);
    R(A0) = 224u;
    R(A1) = (R(V1) + R(V0) + 16u) & 0xFFFFu;
    R(A2) = 0;
    R(A3) = 0;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnText, 0x80035EE0);

    // State 5: a button ends the message.
    PSX_BH_BLOCK(cpu, 0x80035E60, 8);
    R(AT) = hi16(kPressed);
    psx_bh_lhu(cpu, kPressed, V0, AT);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN((R(V0) & kButtonsNext) != 0)
    PSX_BRANCH_END(cpu, 0x80035EA0, 0x80035EE0)

    // State 6: the end once the countdown runs out.
    PSX_BH_BLOCK(cpu, 0x80035E80, 8);
    count_down(cpu, 0x80035E88);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80035EA0, 0x80035EE0)

    // End of the message: the active bit cleared; the pad words keep only
    // bits 0xF000 unless the message's control bits hold bit 0; the saved
    // control bits back; no drawing.
    PSX_BH_BLOCK(cpu, 0x80035EA0, 16);
    R(AT) = hi16(kMessageFlags);
    psx_bh_lbu(cpu, kMessageFlags, V0, AT);
    R(V0) = R(V0) & 0x7Fu;
    psx_bh_sb(cpu, 0x80035EAC, kMessageFlags, V0, AT);
    R(AT) = hi16(kControlBits);
    psx_bh_lhu(cpu, kControlBits, V0, AT);
    PSX_CYC_ESTIMATE(4);
    if ((R(V0) & 1u) == 0) {
        R(AT) = hi16(kHeld);
        psx_bh_lhu(cpu, kHeld, V0, AT);
        R(V0) = R(V0) & 0xF000u;
        psx_bh_sh(cpu, 0x80035EC4, kHeld, V0, AT);
        R(AT) = hi16(kPrevHeld);
        psx_bh_lhu(cpu, kPrevHeld, V0, AT);
        R(V0) = R(V0) & 0xF000u;
        psx_bh_sh(cpu, 0x80035ED0, kPrevHeld, V0, AT);
        PSX_CYC_ESTIMATE(2);
    }
    R(AT) = hi16(kControlSaved);
    psx_bh_lhu(cpu, kControlSaved, V0, AT);
    psx_bh_sh(cpu, 0x80035ED8, kControlBits, V0, AT);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80035EE8);

    // The page.
    PSX_BH_BLOCK(cpu, 0x80035EE0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDrawPage, 0x80035EE8);

    PSX_BH_BLOCK(cpu, 0x80035EE8, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}
