// The unit "game_coll", fragment "text": draw routine 2 (the two text rows
// of glyph cells, masked rows with the mask tile and text), draw routine 3
// (the blinking cell cursor or bar), draw routine 6 (the two indicator
// sprites) and draw routine 7 (the deferred view switch).
#include "game_coll_frame.h"
#include "game_coll_rows.h"

using namespace gcoll;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kWindows = 0x800AEE2Cu;
constexpr u32 kTextRows = 0x800AEEA0u;  // two 18-byte ScreenTextRows
constexpr u32 kCursor = 0x800AEEC4u;    // ScreenCursorBlock
constexpr u32 kIndicators = 0x800AEE1Cu;
constexpr u32 kPendingView = 0x800AEEF0u, kPendingDelay = 0x800AEEF4u;
constexpr u32 kViewIndex = 0x800C8662u;
constexpr u32 kBufferIndex = 0x800C3010u;
constexpr u32 kLayer1 = 0x800C88A0u;
constexpr u32 kSprite = 0x1F800380u;
constexpr u32 kTextBuffer = 0x1F800040u;
constexpr u32 kMaskText = 0x80010808u;
constexpr u32 kFnFormat = 0x80060668u;
constexpr u32 kFnText = 0x80035094u;
constexpr u32 kFnSortFast = 0x80066D14u;
constexpr u32 kFnRandom = 0x8005FD28u;
constexpr u32 kFnViewZone = 0x80017EA4u;

inline void sort_args(Blk& b, u32 depth) {
    CPUState* cpu = b.cpu;
    b.lbu_g(V0, kBufferIndex);
    b.set(A0, kSprite);
    b.set(A1, kLayer1 + R(V0) * 20u);
    b.set(A2, depth);
}

// The glyph sheet's fields: page 9, CLUT (0, 492), 16 x 16, pivot 0.
inline void glyph_sheet(Blk& b) {
    b.set(AT, hi_of(kSprite));
    b.set(V0, 9);
    b.sh(V0, kSprite + 12u, AT);
    b.set(V0, 492);
    b.sh(V0, kSprite + 18u, AT);
    b.sh(ZR, kSprite + 16u, AT);
    b.set(V0, 16);
    b.sh(V0, kSprite + 8u, AT);
    b.sh(V0, kSprite + 10u, AT);
    b.sh(ZR, kSprite + 24u, AT);
    b.sh(ZR, kSprite + 26u, AT);
}

}  // namespace

// ---------------------------------------------------------------------------
// Draw routine 2. s0 = text row, s1 = row index, s2 = its window record,
// s3 = cell index, s4/s5 = the masked cell's x and y. Frame 56: s0..s5 at
// sp+24.., ra at sp+48.
// ---------------------------------------------------------------------------
void func_8004D868(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004D868);

    PSX_BH_BLOCK(cpu, 0x8004D868, 30);
    {
        Blk b(cpu, 0x8004D868);
        b.set(SP, R(SP) - 56u);
        for (u32 r = S0; r <= S5; ++r) b.save(r, 24u + 4u * (r - S0));
        b.save(RA, 48u);
        glyph_sheet(b);
        b.set(A0, kTextBuffer);
        b.set(A1, kMaskText);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnFormat, 0x8004D8E0);

    PSX_BH_BLOCK(cpu, 0x8004D8E0, 2);
    R(S0) = kTextRows;
    R(S1) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8004D8E8);

    // The attribute follows the row's window before any test.
    PSX_BH_BLOCK(cpu, 0x8004D8E8, 8);
    {
        Blk b(cpu, 0x8004D8E8);
        b.lbu(V0, R(S0) + 1u, S0);
        b.set(S2, kWindows + R(V0) * 28u);
        b.lh(V0, R(S2) + 20u, S2);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004D914, 0x8004D908)

    PSX_BH_BLOCK(cpu, 0x8004D908, 3);
    R(V0) = 0x01000000u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8004D91C);

    PSX_BH_BLOCK(cpu, 0x8004D914, 2);
    R(V0) = 0x41000000u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8004D91C);

    PSX_BH_BLOCK(cpu, 0x8004D91C, 5);
    {
        Blk b(cpu, 0x8004D91C);
        b.sw_g(V0, kSprite + 0u);
        b.lbu(V0, R(S0) + 0u, S0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004DAD4, 0x8004D930)

    PSX_BH_BLOCK(cpu, 0x8004D930, 3);
    {
        Blk b(cpu, 0x8004D930);
        b.lbu(V0, R(S2) + 0u, S2);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004DAD4, 0x8004D93C)

    PSX_BH_BLOCK(cpu, 0x8004D93C, 3);
    {
        Blk b(cpu, 0x8004D93C);
        b.lbu(V0, R(S2) + 16u, S2);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004DAD4, 0x8004D948)

    PSX_BH_BLOCK(cpu, 0x8004D948, 3);
    {
        Blk b(cpu, 0x8004D948);
        b.lh(V0, R(S2) + 18u, S2);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004DAD4, 0x8004D954)

    PSX_BH_BLOCK(cpu, 0x8004D954, 16);
    {
        Blk b(cpu, 0x8004D954);
        b.lh(V0, R(S2) + 2u, S2);
        b.lh(V1, R(S0) + 2u, S0);
        b.set(V0, R(V0) + (R(V1) << 3) + 16u);
        b.sh_g(V0, kSprite + 4u);
        b.lh(V0, R(S2) + 4u, S2);
        b.lh(V1, R(S0) + 4u, S0);
        b.set(V0, R(V0) + (R(V1) << 4) + 16u);
        b.sh_g(V0, kSprite + 6u);
        b.set(S3, 0);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_RUN_ON(cpu, 0x8004D994);

    PSX_BH_BLOCK(cpu, 0x8004D994, 4);
    {
        Blk b(cpu, 0x8004D994);
        b.set(V1, R(S0) + R(S3));
        b.lbu(V0, R(V1) + 6u, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004DAB4, 0x8004D9A4)

    PSX_BH_BLOCK(cpu, 0x8004D9A4, 11);
    {
        Blk b(cpu, 0x8004D9A4);
        b.set(V0, R(V0) - 1u);
        b.set(V1, (R(V0) & 15u) << 4);
        b.sb_g(V1, kSprite + 14u);
        b.set(V1, R(V0) & 16u);
        b.sb_g(V1, kSprite + 15u);
        b.lbu(V0, R(S0) + 15u, S0);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004D9EC, 0x8004D9D0)

    PSX_BH_BLOCK(cpu, 0x8004D9D0, 7);
    {
        Blk b(cpu, 0x8004D9D0);
        sort_args(b, 3);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSortFast, 0x8004DAB4);

    // A masked cell: the mask text, then the mask tile in the cell.
    PSX_BH_BLOCK(cpu, 0x8004D9EC, 8);
    {
        Blk b(cpu, 0x8004D9EC);
        b.set(AT, hi_of(kSprite));
        b.lh(S4, kSprite + 4u, AT);
        b.lh(S5, kSprite + 6u, AT);
        b.set(A0, kTextBuffer);
        b.set(A1, kMaskText);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnFormat, 0x8004DA0C);

    PSX_BH_BLOCK(cpu, 0x8004DA0C, 6);
    R(A0) = R(S4) + 164u;
    R(A1) = R(S5) + 124u;
    R(A2) = 0;
    R(A3) = 0;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnText, 0x8004DA24);

    PSX_BH_BLOCK(cpu, 0x8004DA24, 3);
    {
        Blk b(cpu, 0x8004DA24);
        b.lh(V0, R(S2) + 20u, S2);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004DA3C, 0x8004DA30)

    PSX_BH_BLOCK(cpu, 0x8004DA30, 3);
    R(V0) = 0x01000000u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8004DA44);

    PSX_BH_BLOCK(cpu, 0x8004DA3C, 2);
    R(V0) = 0x41000000u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8004DA44);

    PSX_BH_BLOCK(cpu, 0x8004DA44, 28);
    {
        Blk b(cpu, 0x8004DA44);
        b.set(AT, hi_of(kSprite));
        b.sw(V0, kSprite + 0u, AT);
        b.set(V0, 9);
        b.sh(V0, kSprite + 12u, AT);
        b.set(V0, 492);
        b.sh(V0, kSprite + 18u, AT);
        b.set(V0, 16);
        b.sh(V0, kSprite + 8u, AT);
        b.sh(V0, kSprite + 10u, AT);
        b.set(V0, 176);
        b.sb(V0, kSprite + 14u, AT);
        b.sh(S4, kSprite + 4u, AT);
        b.sh(S5, kSprite + 6u, AT);
        b.sh(ZR, kSprite + 16u, AT);
        b.set(V0, 15);
        b.sb(V0, kSprite + 15u, AT);
        sort_args(b, 3);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_CALL(cpu, kFnSortFast, 0x8004DAB4);

    PSX_BH_BLOCK(cpu, 0x8004DAB4, 8);
    {
        Blk b(cpu, 0x8004DAB4);
        b.set(AT, hi_of(kSprite));
        b.lhu(V0, kSprite + 4u, AT);
        b.set(V0, R(V0) + 16u);
        b.sh(V0, kSprite + 4u, AT);
        b.set(S3, R(S3) + 1u);
        b.set(V0, static_cast<i32>(R(S3)) < 8 ? 1u : 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004D994, 0x8004DAD4)

    PSX_BH_BLOCK(cpu, 0x8004DAD4, 5);
    R(S1) = R(S1) + 1u;
    R(S0) = R(S0) + 18u;
    R(V0) = static_cast<i32>(R(S1)) < 2 ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004D8E8, 0x8004DAE8)

    PSX_BH_BLOCK(cpu, 0x8004DAE8, 38);
    {
        Blk b(cpu, 0x8004DAE8);
        b.restore(RA, 48u);
        for (u32 r = S0; r <= S5; ++r) b.restore(r, 24u + 4u * (r - S0));
        b.set(SP, R(SP) + 56u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Draw routine 3. s0 = the anchoring window record, s1 = bar tile count;
// t4 = position byte, t1 = the cell under the cell cursor, t3 = counter.
// Frame 32: s0 sp+16, s1 sp+20, ra sp+24.
// ---------------------------------------------------------------------------
void func_8004DB80(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004DB80);

    PSX_BH_BLOCK(cpu, 0x8004DB80, 12);
    {
        Blk b(cpu, 0x8004DB80);
        b.set(SP, R(SP) - 32u);
        b.save(S0, 16u);
        b.save(S1, 20u);
        b.save(RA, 24u);
        b.set(T5, hi_of(kCursor));
        b.lbu(V1, kCursor + 1u, T5);
        b.lbu(V0, kCursor + 0u, T5);
        b.lbu(T4, kCursor + 7u, T5);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004DDD4, 0x8004DBB0)

    PSX_BH_BLOCK(cpu, 0x8004DBB0, 6);
    {
        Blk b(cpu, 0x8004DBB0);
        b.set(S0, kWindows + R(V1) * 28u);
        b.lbu(V0, R(S0) + 0u, S0);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004DDD4, 0x8004DBC8)

    PSX_BH_BLOCK(cpu, 0x8004DBC8, 24);
    {
        Blk b(cpu, 0x8004DBC8);
        glyph_sheet(b);
        b.set(V0, 0x01000040u);
        b.sw(V0, kSprite + 0u, AT);
        b.lbu_g(T3, kCursor + 10u);
        b.set(T3, (R(T3) + 1u) & 0xFFu);
        b.sb_g(T3, kCursor + 10u);
        b.lbu_g(V0, kCursor + 6u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004DD0C, 0x8004DC28)

    PSX_BH_BLOCK(cpu, 0x8004DC28, 30);
    {
        Blk b(cpu, 0x8004DC28);
        b.set(AT, hi_of(kSprite));
        b.set(V0, 176);
        b.sb(V0, kSprite + 14u, AT);
        b.set(V0, 16);
        b.sb(V0, kSprite + 15u, AT);
        b.lh(V0, R(S0) + 2u, S0);
        b.lh_g(V1, kCursor + 2u);
        b.set(V0, R(V0) + ((R(V1) + (R(T4) << 1)) << 3) + 16u);
        b.sh_g(V0, kSprite + 4u);
        b.lh(V0, R(S0) + 4u, S0);
        b.lh_g(V1, kCursor + 4u);
        b.set(V0, R(V0) + (R(V1) << 4) + 16u);
        b.sh_g(V0, kSprite + 6u);
        b.lbu_g(V1, kCursor + 9u);
        b.set(V1, 0x800AEEA6u + R(V1) * 18u + R(T4));
        b.lbu(T1, R(V1), V1);
        b.set(V0, R(T3) & 0x10u);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004DCB4, 0x8004DCA0)

    PSX_BH_BLOCK(cpu, 0x8004DCA0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T1) != 0)
    PSX_BRANCH_END(cpu, 0x8004DDD4, 0x8004DCA8)

    PSX_BH_BLOCK(cpu, 0x8004DCA8, 3);
    {
        Blk b(cpu, 0x8004DCA8);
        b.set(V0, 15);
        b.sb_g(V0, kSprite + 15u);
    }
    PSX_RUN_ON(cpu, 0x8004DCB4);

    PSX_BH_BLOCK(cpu, 0x8004DCB4, 3);
    R(V0) = R(T4) ^ 7u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004DCF0, 0x8004DCC0)

    PSX_BH_BLOCK(cpu, 0x8004DCC0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T1) == 0)
    PSX_BRANCH_END(cpu, 0x8004DCF0, 0x8004DCC8)

    // The last cell's underline: one line from v 31 at the cell's bottom.
    PSX_BH_BLOCK(cpu, 0x8004DCC8, 10);
    {
        Blk b(cpu, 0x8004DCC8);
        b.set(AT, hi_of(kSprite));
        b.set(V0, 31);
        b.sb(V0, kSprite + 15u, AT);
        b.set(V0, 1);
        b.sh(V0, kSprite + 10u, AT);
        b.lhu(V0, kSprite + 6u, AT);
        b.set(V0, R(V0) + 15u);
        b.sh(V0, kSprite + 6u, AT);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8004DCF0);

    PSX_BH_BLOCK(cpu, 0x8004DCF0, 7);
    {
        Blk b(cpu, 0x8004DCF0);
        sort_args(b, 3);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSortFast, 0x8004DDD4);

    PSX_BH_BLOCK(cpu, 0x8004DD0C, 3);
    R(V0) = R(T3) & 0x10u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004DDD4, 0x8004DD18)

    PSX_BH_BLOCK(cpu, 0x8004DD18, 30);
    {
        Blk b(cpu, 0x8004DD18);
        b.set(AT, hi_of(kSprite));
        b.set(V0, 0x41000040u);
        b.sw(V0, kSprite + 0u, AT);
        b.set(V0, 192);
        b.sb(V0, kSprite + 14u, AT);
        b.set(V0, 16);
        b.sb(V0, kSprite + 15u, AT);
        b.lh(V0, R(S0) + 2u, S0);
        b.lh_g(V1, kCursor + 2u);
        b.set(V0, R(V0) + (R(V1) << 3) + 8u);
        b.sh_g(V0, kSprite + 4u);
        b.lh(V0, R(S0) + 4u, S0);
        b.lh_g(V1, kCursor + 4u);
        b.set(V0, R(V0) + ((R(V1) + R(T4)) << 4) + 14u);
        b.sh_g(V0, kSprite + 6u);
        b.lbu_g(V0, kCursor + 8u);
        b.set(S1, 0);
        PSX_CYC_ESTIMATE(10);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004DDD4, 0x8004DD90)

    PSX_BH_BLOCK(cpu, 0x8004DD90, 7);
    {
        Blk b(cpu, 0x8004DD90);
        sort_args(b, 3);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSortFast, 0x8004DDAC);

    PSX_BH_BLOCK(cpu, 0x8004DDAC, 10);
    {
        Blk b(cpu, 0x8004DDAC);
        b.set(AT, hi_of(kSprite));
        b.lhu(V0, kSprite + 4u, AT);
        b.set(V0, R(V0) + 16u);
        b.sh(V0, kSprite + 4u, AT);
        b.set(S1, R(S1) + 1u);
        b.lbu_g(V1, kCursor + 8u);
        b.set(V0, static_cast<i32>(R(S1)) < static_cast<i32>(R(V1)) ? 1u : 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004DD90, 0x8004DDD4)

    PSX_BH_BLOCK(cpu, 0x8004DDD4, 40);
    {
        Blk b(cpu, 0x8004DDD4);
        b.restore(RA, 24u);
        b.restore(S1, 20u);
        b.restore(S0, 16u);
        b.set(SP, R(SP) + 32u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Draw routine 6: indicator A steady, indicator B on odd random values.
// Frame 24, ra at sp+16.
// ---------------------------------------------------------------------------
namespace {
inline void indicator(Blk& b, u32 y, u32 v) {
    b.set(AT, hi_of(kSprite));
    b.set(V0, 111);
    b.sh(V0, kSprite + 4u, AT);
    b.set(V0, y);
    b.sh(V0, kSprite + 6u, AT);
    b.set(V0, 232);
    b.sb(V0, kSprite + 14u, AT);
    b.set(V0, v);
    b.sb(V0, kSprite + 15u, AT);
    sort_args(b, 4);
}
}  // namespace

void func_8004E120(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004E120);

    PSX_BH_BLOCK(cpu, 0x8004E120, 28);
    {
        Blk b(cpu, 0x8004E120);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16u);
        b.set(AT, hi_of(kSprite));
        b.set(V0, 0x41000040u);
        b.sw(V0, kSprite + 0u, AT);
        b.set(V0, 7);
        b.sh(V0, kSprite + 12u, AT);
        b.sh(ZR, kSprite + 16u, AT);
        b.set(V0, 491);
        b.sh(V0, kSprite + 18u, AT);
        b.set(V0, 6);
        b.sh(V0, kSprite + 8u, AT);
        b.set(V0, 4);
        b.sh(V0, kSprite + 10u, AT);
        b.sh(ZR, kSprite + 24u, AT);
        b.sh(ZR, kSprite + 26u, AT);
        b.lbu_g(V0, kIndicators);
        b.set(V0, R(V0) & 1u);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004E1D0, 0x8004E190)

    PSX_BH_BLOCK(cpu, 0x8004E190, 16);
    {
        Blk b(cpu, 0x8004E190);
        indicator(b, static_cast<u32>(-40), 136);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnSortFast, 0x8004E1D0);

    PSX_BH_BLOCK(cpu, 0x8004E1D0, 5);
    {
        Blk b(cpu, 0x8004E1D0);
        b.lbu_g(V0, kIndicators);
        b.set(V0, R(V0) & 2u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004E238, 0x8004E1E4)

    PSX_BH_BLOCK(cpu, 0x8004E1E4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRandom, 0x8004E1EC);

    PSX_BH_BLOCK(cpu, 0x8004E1EC, 3);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004E238, 0x8004E1F8)

    PSX_BH_BLOCK(cpu, 0x8004E1F8, 16);
    {
        Blk b(cpu, 0x8004E1F8);
        indicator(b, static_cast<u32>(-35), 152);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnSortFast, 0x8004E238);

    PSX_BH_BLOCK(cpu, 0x8004E238, 20);
    {
        Blk b(cpu, 0x8004E238);
        b.restore(RA, 16u);
        b.set(SP, R(SP) + 24u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Draw routine 7: the deferred view switch. Frame 24, ra at sp+16.
// ---------------------------------------------------------------------------
void func_8004E3F4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004E3F4);

    PSX_BH_BLOCK(cpu, 0x8004E3F4, 6);
    {
        Blk b(cpu, 0x8004E3F4);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16u);
        b.lhu_g(V1, kPendingView);
        b.set(V0, R(V1) & 0x80u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004E454, 0x8004E40C)

    PSX_BH_BLOCK(cpu, 0x8004E40C, 3);
    {
        Blk b(cpu, 0x8004E40C);
        b.lhu_g(V0, kPendingDelay);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004E424, 0x8004E418)

    PSX_BH_BLOCK(cpu, 0x8004E418, 3);
    {
        Blk b(cpu, 0x8004E418);
        b.set(V0, R(V0) - 1u);
        b.sh_g(V0, kPendingDelay);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x8004E454);

    PSX_BH_BLOCK(cpu, 0x8004E424, 5);
    {
        Blk b(cpu, 0x8004E424);
        b.set(V0, R(V1) & 0x7Fu);
        b.sb_g(V0, kViewIndex);
        b.set(A0, 1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnViewZone, 0x8004E438);

    PSX_BH_BLOCK(cpu, 0x8004E438, 7);
    {
        Blk b(cpu, 0x8004E438);
        b.sh_g(ZR, kPendingDelay);
        b.lhu_g(V0, kPendingView);
        b.set(V0, R(V0) & 0x7Fu);
        b.sh_g(V0, kPendingView);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8004E454);

    PSX_BH_BLOCK(cpu, 0x8004E454, 7);
    {
        Blk b(cpu, 0x8004E454);
        b.restore(RA, 16u);
        b.set(SP, R(SP) + 24u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
