// Text glyph sprites and name texts: texts drawn as 8 by 14 glyph sprites
// cut from the font sheet in texture pages 30 and 31, one sorter call per
// glyph into the current buffer's first ordering layer, and the name text
// of an id with the item names gated by their flags.
#include "game_text_frame.h"
#include "game_text_rows.h"

using namespace game;
using namespace game::gtext;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kTextRecords = 0x80090218u;
constexpr u32 kNameTexts = 0x80090DB4u;
constexpr u32 kItemInfoByte3 = 0x8008E8A7u;
constexpr u32 kAltNames = 0x80090F6Cu;
constexpr u32 kGateFlags = 0x800C86FCu;
constexpr u32 kGatedNames = 77u;

// Depth from the style byte's high nibble, 2 when it is 0.
inline u32 style_depth(u32 style) {
    const u32 d = (style & 0xFFu) >> 4;
    return d == 0u ? 2u : d;
}

}  // namespace

// a0 = record id into the counted text records: segments of (count,
// palette, x / 2, y / 2) and glyph entries, ended by a count byte of 0.
// s0 = the text pointer, s1 = the entries left, s2 = the record, s3 = 2.
void func_800346F0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800346F0);

    PSX_BH_BLOCK(cpu, 0x800346F0, 32);
    {
        Blk b(cpu, 0x800346F0u);
        open_draw_frame(b);
        fill_fixed(b);
        b.set(S3, 2u);
        b.set(V0, kTextRecords + 4u * (R(A0) & 0xFFFFu));
        b.lw(S0, R(V0), V0);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x80034780);

    // Segment: count, palette, position; p past the header.
    PSX_BH_BLOCK(cpu, 0x80034780, 24);
    {
        Blk b(cpu, 0x80034780u);
        b.lbu(S1, R(S0), S0);
        const u32 p = b.lbu(V1, R(S0) + 1u, S0);
        fill_clut(b, p);
        const u32 hx = b.lbu(V0, R(S0) + 2u, S0);
        const u32 cx = b.lhu_g(V1, kScreenCentreX);
        b.set(V0, 2u * hx - cx);
        b.sh(V0, kRecX, S2);
        const u32 hy = b.lbu(V0, R(S0) + 3u, S0);
        const u32 cy = b.lhu_g(V1, kScreenCentreY);
        b.set(V0, 2u * hy - cy);
        b.sh(V0, kRecY, S2);
        b.set(S0, R(S0) + 4u);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_RUN_ON(cpu, 0x80034800);

    // Entry: one byte, or a prefix and its glyph.
    PSX_BH_BLOCK(cpu, 0x80034800, 40);
    {
        Blk b(cpu, 0x80034800u);
        const u32 c = b.lbu(V1, R(S0), S0);
        GlyphArea area = kPlain;
        bool draw = true;
        if (c == 249u || c == 250u || c == 248u) {
            area = c == 249u ? kAreaB : (c == 250u ? kAreaC : kAreaA);
            b.set(S0, R(S0) + 1u);
            b.lbu(V1, R(S0), S0);
        } else if (c == 255u) {
            advance_x(b, 4u);
            draw = false;
        } else if (c == 0u) {
            advance_x(b, 8u);
            draw = false;
        }
        PSX_CYC_ESTIMATE(6);
        if (!draw) PSX_GOTO(cpu, 0x800349B0);
        glyph_step(b, V1, area, S3);
    }
    PSX_CALL(cpu, kFnSpriteSort, 0x80034990);

    PSX_BH_BLOCK(cpu, 0x80034990, 4);
    {
        Blk b(cpu, 0x80034990u);
        advance_x(b, 8u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x800349B0);

    // Past the entry; the next entry of the segment, the next segment or
    // the end of the record.
    PSX_BH_BLOCK(cpu, 0x800349B0, 6);
    {
        Blk b(cpu, 0x800349B0u);
        b.set(S0, R(S0) + 1u);
        b.set(S1, (R(S1) - 1u) & 0xFFu);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(S1) != 0u)
    PSX_BRANCH_END(cpu, 0x80034800, 0x800349C8)

    PSX_BH_BLOCK(cpu, 0x800349C8, 3);
    {
        Blk b(cpu, 0x800349C8u);
        b.lbu(V0, R(S0), S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80034780, 0x800349E0)

    PSX_BH_BLOCK(cpu, 0x800349E0, 7);
    {
        Blk b(cpu, 0x800349E0u);
        close_draw_frame(b);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kDrawFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// a0 = name id, a1 = style byte, a2 = x, a3 = y (sorter coordinates): the
// name text, ended by 7. s0 = the text pointer, s1 = the id, s2 = the
// record, s3 = the depth.
void func_80034A08(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80034A08);

    PSX_BH_BLOCK(cpu, 0x80034A08, 3);
    {
        Blk b(cpu, 0x80034A08u);
        b.set(A0, R(A0) & 0xFFu);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(A0) == 0u)
    PSX_BRANCH_END(cpu, 0x80034CDC, 0x80034A14)

    PSX_BH_BLOCK(cpu, 0x80034A14, 36);
    {
        Blk b(cpu, 0x80034A14u);
        open_draw_frame(b);
        b.set(S1, R(A0));
        b.set(S3, style_depth(R(A1)));
        fill_fixed(b);
        fill_clut(b, R(A1) & 0xFu);
        b.sh(A2, kRecX, S2);
        b.sh(A3, kRecY, S2);
        b.set(A0, R(S1));
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, 0x80034CE4u, 0x80034AA4);

    PSX_BH_BLOCK(cpu, 0x80034AA4, 2);
    R(S0) = R(V0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80034AAC);

    // One text byte: 7 ends; 249, 248, 250 take the next byte from their
    // area; 255 draws glyph 255 four pixels to the left.
    PSX_BH_BLOCK(cpu, 0x80034AAC, 40);
    {
        Blk b(cpu, 0x80034AACu);
        const u32 c = b.lbu(V1, R(S0), S0);
        PSX_CYC_ESTIMATE(2);
        if (c == 7u) PSX_GOTO(cpu, 0x80034CC4);
        GlyphArea area = kPlain;
        if (c == 249u || c == 248u || c == 250u) {
            area = c == 249u ? kAreaB : (c == 248u ? kAreaA : kAreaC);
            b.set(S0, R(S0) + 1u);
            b.lbu(V1, R(S0), S0);
        } else if (c == 255u) {
            b.lhu(V0, kRecX, S2);
            b.set(V0, R(V0) - 4u);
            b.sh(V0, kRecX, S2);
        }
        PSX_CYC_ESTIMATE(6);
        glyph_step(b, V1, area, S3);
    }
    PSX_CALL(cpu, kFnSpriteSort, 0x80034CA4);

    PSX_BH_BLOCK(cpu, 0x80034CA4, 5);
    {
        Blk b(cpu, 0x80034CA4u);
        advance_x(b, 8u);
        b.set(S0, R(S0) + 1u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x80034AAC);

    PSX_BH_BLOCK(cpu, 0x80034CC4, 6);
    {
        Blk b(cpu, 0x80034CC4u);
        close_draw_frame(b);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kDrawFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x80034CDC, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// a0 = name id: v0 = its name text, or for items 1 to 77 whose gating
// flag is clear the substitute name. s0 = the name, s1 = the flag number.
void func_80034CE4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80034CE4);

    PSX_BH_BLOCK(cpu, 0x80034CE4, 16);
    {
        Blk b(cpu, 0x80034CE4u);
        b.set(SP, R(SP) - 32u);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(RA, 24);
        b.set(V1, (R(A0) - 1u) & 0xFFu);
        b.set(V0, kNameTexts + 4u * R(V1));
        b.lw(S0, R(V0), V0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V1) >= kGatedNames)
    PSX_BRANCH_END(cpu, 0x80034D64, 0x80034D24)

    PSX_BH_BLOCK(cpu, 0x80034D24, 6);
    {
        Blk b(cpu, 0x80034D24u);
        b.set(V0, kItemInfoByte3 + 4u * R(V1));
        b.lbu(S1, R(V0), V0);
        b.set(V0, R(S1) & 0x80u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80034D64, 0x80034D3C)

    PSX_BH_BLOCK(cpu, 0x80034D3C, 4);
    {
        Blk b(cpu, 0x80034D3Cu);
        b.set(A0, kGateFlags);
        b.set(A1, R(S1));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFlagTest, 0x80034D4C);

    PSX_BH_BLOCK(cpu, 0x80034D4C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80034D64, 0x80034D54)

    PSX_BH_BLOCK(cpu, 0x80034D54, 4);
    {
        Blk b(cpu, 0x80034D54u);
        b.set(V0, kAltNames + 4u * R(S1));
        b.lw(S0, R(V0), V0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80034D64);

    PSX_BH_BLOCK(cpu, 0x80034D64, 6);
    {
        Blk b(cpu, 0x80034D64u);
        b.set(V0, R(S0));
        b.restore(RA, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// a0 = screen x, a1 = screen y, a2 = style byte, a3 = the text: 0 and 255
// are 8- and 4-pixel spaces, 251 is skipped, 1 and 7 end the text.
// s0 = the text pointer, s2 = the record, s3 = the depth.
void func_80034D80(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80034D80);

    PSX_BH_BLOCK(cpu, 0x80034D80, 40);
    {
        Blk b(cpu, 0x80034D80u);
        open_draw_frame(b);
        b.set(S0, R(A3));
        b.set(S3, style_depth(R(A2)));
        fill_fixed(b);
        fill_clut(b, R(A2) & 0xFu);
        const u32 cx = b.lhu_g(V0, kScreenCentreX);
        b.set(V0, R(A0) - cx);
        b.sh(V0, kRecX, S2);
        const u32 cy = b.lhu_g(V0, kScreenCentreY);
        b.set(V0, R(A1) - cy);
        b.sh(V0, kRecY, S2);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_RUN_ON(cpu, 0x80034E20);

    // The next byte: 1 ends the text.
    PSX_BH_BLOCK(cpu, 0x80034E20, 4);
    {
        Blk b(cpu, 0x80034E20u);
        b.lbu(V1, R(S0), S0);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V1) == 1u)
    PSX_BRANCH_END(cpu, 0x80035078, 0x80034E30)

    PSX_BH_BLOCK(cpu, 0x80034E30, 40);
    {
        Blk b(cpu, 0x80034E30u);
        const u32 c = R(V1);
        PSX_CYC_ESTIMATE(4);
        if (c == 7u) PSX_GOTO(cpu, 0x80035078);
        if (c == 0u || c == 255u) {
            advance_x(b, c == 0u ? 8u : 4u);
            PSX_GOTO(cpu, 0x80035068);
        }
        if (c == 251u) PSX_GOTO(cpu, 0x80035068);
        GlyphArea area = kPlain;
        if (c == 249u || c == 250u || c == 248u) {
            area = c == 249u ? kAreaB : (c == 250u ? kAreaC : kAreaA);
            b.set(S0, R(S0) + 1u);
            b.lbu(V1, R(S0), S0);
        }
        glyph_step(b, V1, area, S3);
    }
    PSX_CALL(cpu, kFnSpriteSort, 0x80035058);

    PSX_BH_BLOCK(cpu, 0x80035058, 4);
    {
        Blk b(cpu, 0x80035058u);
        advance_x(b, 8u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80035068);

    PSX_BH_BLOCK(cpu, 0x80035068, 2);
    R(S0) = R(S0) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80034E20);

    PSX_BH_BLOCK(cpu, 0x80035078, 7);
    {
        Blk b(cpu, 0x80035078u);
        close_draw_frame(b);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kDrawFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
