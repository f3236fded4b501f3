// The game unit "game_task", fragment "page": the drawing of the message
// box's current page. Every byte from the page start up to the reading
// pointer is walked again each frame; each glyph is one 8 x 14 sprite of
// the glyph atlas (18 cells a row in texture pages 30 and 31) sorted into
// the first ordering-table layer of the current buffer at depth 2, with
// blanks, half blanks, new lines, colour changes and inserted names. The
// walk ends only where it meets the reading pointer.
#include "game_task_frame.h"
#include "game_task_rows.h"

using namespace gtask;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kSprite = 0x1F800380u;  // scratch SpriteRecord
constexpr u32 kSprAttr = 0u, kSprX = 4u, kSprY = 6u, kSprW = 8u, kSprH = 10u, kSprPage = 12u;
constexpr u32 kSprU = 14u, kSprV = 15u, kSprClutX = 16u, kSprClutY = 18u;
constexpr u32 kPageStart = 0x800CF85Cu, kReadPointer = 0x800CF860u, kNameReturn = 0x800CF864u;
constexpr u32 kPageColour = 0x800CF86Bu, kBoxY = 0x800CF85Au, kNameId = 0x800C8666u;
constexpr u32 kScreenXOffset = 0x800B748Cu, kBufferIndex = 0x800C3010u, kLayer1 = 0x800C88A0u;
constexpr u32 kFnNameText = 0x80034CE4u, kFnSortSprite = 0x80066E90u;
constexpr u32 kLineStartX = 32u, kLineStep = 16u, kCellsPerRow = 18u, kCellW = 8u, kCellH = 14u;

// The palette of colour n: VRAM (256 + 16 * (n & 3), 480 + (n >> 2)).
inline void set_palette(CPUState* cpu, u32 pc, u32 n) {
    R(V0) = 256u + 16u * (n & 3u);
    psx_bh_sh(cpu, pc, R(S2) + kSprClutX, V0, S2);
    R(V0) = 480u + (n >> 2);
    psx_bh_sh(cpu, pc + 4u, R(S2) + kSprClutY, V0, S2);
}

// Texture page, u and v of a glyph: column = g mod 18, row = g div 18,
// v = 14 * row + bias as a byte.
inline void set_cell(CPUState* cpu, u32 pc, u32 page, u32 g, u32 bias) {
    R(V0) = page;
    psx_bh_sh(cpu, pc, R(S2) + kSprPage, V0, S2);
    R(V0) = kCellW * (g % kCellsPerRow);
    psx_bh_sb(cpu, pc + 4u, R(S2) + kSprU, V0, S2);
    R(V0) = (kCellH * (g / kCellsPerRow) + bias) & 0xFFu;
    psx_bh_sb(cpu, pc + 8u, R(S2) + kSprV, V0, S2);
}

// The sprite's x moved by dx (a halfword, wrapping).
inline void move_x(CPUState* cpu, u32 pc, u32 dx) {
    psx_bh_lhu(cpu, R(S2) + kSprX, V0, S2);
    R(V0) = R(V0) + dx;
    psx_bh_sh(cpu, pc, R(S2) + kSprX, V0, S2);
}

}  // namespace

// Page drawing. s0 = the byte being drawn, s1 = the return point of an
// inserted name (the box's stored one until a 0x06 is drawn), s2 = the
// scratch sprite, s3 = x of a line start, s4 = the reading pointer, s5 =
// the ordering-table layer.
void func_80035FEC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80035FEC);

    PSX_BH_BLOCK(cpu, 0x80035FEC, 34);
    R(SP) = R(SP) - 48u;
    psx_bh_sw(cpu, 0x80035FF0, R(SP) + 40u, RA, SP);
    psx_bh_sw(cpu, 0x80035FF4, R(SP) + 36u, S5, SP);
    psx_bh_sw(cpu, 0x80035FF8, R(SP) + 32u, S4, SP);
    psx_bh_sw(cpu, 0x80035FFC, R(SP) + 28u, S3, SP);
    psx_bh_sw(cpu, 0x80036000, R(SP) + 24u, S2, SP);
    psx_bh_sw(cpu, 0x80036004, R(SP) + 20u, S1, SP);
    psx_bh_sw(cpu, 0x80036008, R(SP) + 16u, S0, SP);
    R(S2) = kSprite;
    R(V0) = 0x40u;
    psx_bh_sw(cpu, 0x80036014, R(S2) + kSprAttr, V0, S2);
    R(V0) = kCellW;
    psx_bh_sh(cpu, 0x8003601C, R(S2) + kSprW, V0, S2);
    R(V0) = kCellH;
    psx_bh_sh(cpu, 0x80036024, R(S2) + kSprH, V0, S2);
    R(AT) = hi16(kPageColour);
    psx_bh_lbu(cpu, kPageColour, A0, AT);
    set_palette(cpu, 0x80036034, R(A0));
    R(AT) = hi16(kScreenXOffset);
    psx_bh_lh(cpu, kScreenXOffset, V0, AT);
    R(S3) = kLineStartX - R(V0);
    psx_bh_sh(cpu, 0x80036048, R(S2) + kSprX, S3, S2);
    R(AT) = hi16(kBoxY);
    psx_bh_lhu(cpu, kBoxY, V0, AT);
    psx_bh_sh(cpu, 0x80036054, R(S2) + kSprY, V0, S2);
    R(AT) = hi16(kPageStart);
    psx_bh_lw(cpu, kPageStart, S0, AT);
    psx_bh_lw(cpu, kReadPointer, S4, AT);
    psx_bh_lw(cpu, kNameReturn, S1, AT);
    R(AT) = hi16(kBufferIndex);
    psx_bh_lbu(cpu, kBufferIndex, V0, AT);
    R(S5) = kLayer1 + R(V0) * 20u;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(S0) == R(S4))
    PSX_BRANCH_END(cpu, 0x8003628C, 0x80036074)

    // One code or glyph.
    PSX_BH_BLOCK(cpu, 0x80036074, 7);
    psx_bh_lbu(cpu, R(S0), V1, S0);
    PSX_CYC_ESTIMATE(6);
    switch (R(V1)) {
    case 0x00: PSX_GOTO(cpu, 0x80036090);
    case 0x01: PSX_GOTO(cpu, 0x800360A4);
    case 0x02: PSX_GOTO(cpu, 0x800360B0);
    case 0x03:
    case 0x04: PSX_GOTO(cpu, 0x800360D0);
    case 0x05: PSX_GOTO(cpu, 0x800360DC);
    case 0x06: PSX_GOTO(cpu, 0x80036110);
    case 0x07: PSX_GOTO(cpu, 0x8003614C);
    case 0xF8:
    case 0xF9:
    case 0xFA: PSX_GOTO(cpu, 0x80036158);
    case 0xFF: PSX_GOTO(cpu, 0x800361F0);
    default: PSX_GOTO(cpu, 0x80036200);
    }

    // Blank: an 8-pixel gap.
    PSX_BH_BLOCK(cpu, 0x80036090, 5);
    move_x(cpu, 0x80036098, kCellW);
    R(S0) = R(S0) + 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80036280);

    // End of message: nothing drawn.
    PSX_BH_BLOCK(cpu, 0x800360A4, 3);
    R(S0) = R(S0) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80036280);

    // New line.
    PSX_BH_BLOCK(cpu, 0x800360B0, 8);
    psx_bh_sh(cpu, 0x800360B0, R(S2) + kSprX, S3, S2);
    psx_bh_lhu(cpu, R(S2) + kSprY, V0, S2);
    R(V0) = R(V0) + kLineStep;
    psx_bh_sh(cpu, 0x800360BC, R(S2) + kSprY, V0, S2);
    R(S0) = R(S0) + 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80036280);

    // Page break and speed: the code and its argument.
    PSX_BH_BLOCK(cpu, 0x800360D0, 3);
    R(S0) = R(S0) + 2u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80036280);

    // Colour n.
    PSX_BH_BLOCK(cpu, 0x800360DC, 13);
    psx_bh_lbu(cpu, R(S0) + 1u, A0, S0);
    set_palette(cpu, 0x800360E8, R(A0));
    R(S0) = R(S0) + 2u;
    PSX_CYC_ESTIMATE(8);
    PSX_GOTO(cpu, 0x80036280);

    // Inserted name: its text, the byte at 0x800C8666 naming it for id 0.
    PSX_BH_BLOCK(cpu, 0x80036110, 12);
    R(S1) = R(S0);
    psx_bh_lbu(cpu, R(S0) + 1u, A0, S0);
    PSX_CYC_ESTIMATE(3);
    if (R(A0) == 0) {
        R(AT) = hi16(kNameId);
        psx_bh_lbu(cpu, kNameId, A0, AT);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnNameText, 0x80036140);

    PSX_BH_BLOCK(cpu, 0x80036140, 3);
    R(S0) = R(V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80036280);

    // End of an inserted name: on after the 0x06 and its argument.
    PSX_BH_BLOCK(cpu, 0x8003614C, 3);
    R(S0) = R(S1) + 2u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80036280);

    // Two-byte glyph c b.
    PSX_BH_BLOCK(cpu, 0x80036158, 38);
    psx_bh_lbu(cpu, R(S0) + 1u, A0, S0);
    PSX_CYC_ESTIMATE(24);
    if (R(V1) == 0xF8u) {
        set_cell(cpu, 0x800361A0, 30u, R(A0), static_cast<u32>(-46));
    } else if (R(V1) == 0xF9u) {
        set_cell(cpu, 0x800361B4, 31u, R(A0), 0u);
    } else {
        set_cell(cpu, 0x800361C8, 31u, R(A0), static_cast<u32>(-60));
    }
    R(S0) = R(S0) + 2u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80036260);

    // Half blank: a 4-pixel gap.
    PSX_BH_BLOCK(cpu, 0x800361F0, 4);
    move_x(cpu, 0x800361F8, kCellW / 2u);
    R(S0) = R(S0) + 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80036280);

    // One-byte glyph c of page 30.
    PSX_BH_BLOCK(cpu, 0x80036200, 24);
    set_cell(cpu, 0x80036240, 30u, R(V1), 28u);
    R(S0) = R(S0) + 1u;
    PSX_CYC_ESTIMATE(20);
    PSX_RUN_ON(cpu, 0x80036260);

    PSX_BH_BLOCK(cpu, 0x80036260, 4);
    R(A0) = R(S2);
    R(A1) = R(S5);
    R(A2) = 2u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSortSprite, 0x80036270);

    PSX_BH_BLOCK(cpu, 0x80036270, 4);
    move_x(cpu, 0x80036278, kCellW);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80036280);

    // On while the reading pointer is not met.
    PSX_BH_BLOCK(cpu, 0x80036280, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S0) != R(S4))
    PSX_BRANCH_END(cpu, 0x80036074, 0x8003628C)

    PSX_BH_BLOCK(cpu, 0x8003628C, 9);
    psx_bh_lw(cpu, R(SP) + 40u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 36u, S5, SP);
    psx_bh_lw(cpu, R(SP) + 32u, S4, SP);
    psx_bh_lw(cpu, R(SP) + 28u, S3, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 48u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Empty routine: returns at once.
void func_80036394(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80036394);

    PSX_BH_BLOCK(cpu, 0x80036394, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
