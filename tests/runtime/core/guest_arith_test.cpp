// Guest arithmetic with the console's results, edge operands included.
#include "runtime/core/guest_arith.h"

#include <gtest/gtest.h>

namespace {

enum Op { ADD, SUB, ADD_OVF, SUB_OVF, SLT, SLTU, SLL, SRL, SRA, SEXT8, SEXT16, LUI, EA };

struct BinCase {
    const char* name;
    Op op;
    u32 a, b;
    u32 expect;
};

u32 run(Op op, u32 a, u32 b) {
    switch (op) {
        case ADD: return psx_add(a, b);
        case SUB: return psx_sub(a, b);
        case ADD_OVF: return static_cast<u32>(psx_add_overflows(a, b));
        case SUB_OVF: return static_cast<u32>(psx_sub_overflows(a, b));
        case SLT: return psx_slt(a, b);
        case SLTU: return psx_sltu(a, b);
        case SLL: return psx_sll(a, b);
        case SRL: return psx_srl(a, b);
        case SRA: return psx_sra(a, b);
        case SEXT8: return psx_sext8(a);
        case SEXT16: return psx_sext16(a);
        case LUI: return psx_lui(a);
        case EA: return psx_ea(a, b);
    }
    return 0;
}

const BinCase k_bin_cases[] = {
    {"add_wraps", ADD, 0xFFFFFFFFu, 2, 1},
    {"sub_wraps", SUB, 0, 1, 0xFFFFFFFFu},
    {"add_overflow_positive", ADD_OVF, 0x7FFFFFFFu, 1, 1},
    {"add_overflow_negative", ADD_OVF, 0x80000000u, 0xFFFFFFFFu, 1},
    {"add_no_overflow_mixed_signs", ADD_OVF, 0x7FFFFFFFu, 0x80000000u, 0},
    {"add_no_overflow_unsigned_carry", ADD_OVF, 0xFFFFFFFFu, 1, 0},
    {"sub_overflow", SUB_OVF, 0x80000000u, 1, 1},
    {"sub_overflow_negating_min", SUB_OVF, 0, 0x80000000u, 1},
    {"sub_no_overflow", SUB_OVF, 5, 7, 0},
    {"slt_signed", SLT, 0xFFFFFFFFu, 0, 1},
    {"slt_equal", SLT, 3, 3, 0},
    {"sltu_unsigned", SLTU, 0xFFFFFFFFu, 0, 0},
    {"sltu_less", SLTU, 1, 2, 1},
    {"sll_amount_mod_32", SLL, 1, 33, 2},
    {"srl_amount_mod_32", SRL, 0x80000000u, 63, 1},
    {"sra_negative", SRA, 0x80000000u, 4, 0xF8000000u},
    {"sra_by_31", SRA, 0x80000000u, 31, 0xFFFFFFFFu},
    {"sra_by_32_is_by_0", SRA, 0x80000000u, 32, 0x80000000u},
    {"sra_positive", SRA, 0x40000000u, 30, 1},
    {"sext8", SEXT8, 0x1234FF80u, 0, 0xFFFFFF80u},
    {"sext8_positive", SEXT8, 0x7F, 0, 0x7F},
    {"sext16", SEXT16, 0x00018000u, 0, 0xFFFF8000u},
    {"lui", LUI, 0x1F80, 0, 0x1F800000u},
    {"ea_negative_offset", EA, 0x80000010u, 0xFFF0, 0x80000000u},
    {"ea_wraps", EA, 0xFFFFFFFCu, 8, 4},
};

TEST(GuestArithTest, AluTable) {
    for (const BinCase& c : k_bin_cases) EXPECT_EQ(run(c.op, c.a, c.b), c.expect) << c.name;
}

struct MulDivCase {
    const char* name;
    int kind;   // 0 MULT, 1 MULTU, 2 DIV, 3 DIVU
    u32 rs, rt;
    u32 hi, lo;
};

const MulDivCase k_muldiv_cases[] = {
    {"mult_negative", 0, 0xFFFFFFFFu, 2, 0xFFFFFFFFu, 0xFFFFFFFEu},
    {"mult_min_squared", 0, 0x80000000u, 0x80000000u, 0x40000000u, 0},
    {"multu_max_squared", 1, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFEu, 1},
    {"div_truncates_toward_zero", 2, static_cast<u32>(-7), 2, static_cast<u32>(-1), static_cast<u32>(-3)},
    {"div_by_zero_non_negative", 2, 5, 0, 5, 0xFFFFFFFFu},
    {"div_zero_by_zero", 2, 0, 0, 0, 0xFFFFFFFFu},
    {"div_by_zero_negative", 2, static_cast<u32>(-5), 0, static_cast<u32>(-5), 1},
    {"div_min_by_minus_one", 2, 0x80000000u, 0xFFFFFFFFu, 0, 0x80000000u},
    {"divu", 3, 0xFFFFFFFFu, 0x10, 0xF, 0x0FFFFFFFu},
    {"divu_by_zero", 3, 0x80000000u, 0, 0x80000000u, 0xFFFFFFFFu},
};

TEST(GuestArithTest, MultiplyDivideTable) {
    for (const MulDivCase& c : k_muldiv_cases) {
        PsxHiLo r{};
        switch (c.kind) {
            case 0: r = psx_mult(c.rs, c.rt); break;
            case 1: r = psx_multu(c.rs, c.rt); break;
            case 2: r = psx_div(c.rs, c.rt); break;
            default: r = psx_divu(c.rs, c.rt); break;
        }
        EXPECT_EQ(r.hi, c.hi) << c.name;
        EXPECT_EQ(r.lo, c.lo) << c.name;
    }
}

// Register 0x11223344, memory word 0xAABBCCDD (bytes DD CC BB AA upwards).
struct MergeCase {
    u32 k;
    u32 lwl, lwr, swl, swr;
};

const MergeCase k_merge_cases[] = {
    {0, 0xDD223344u, 0xAABBCCDDu, 0xAABBCC11u, 0x11223344u},
    {1, 0xCCDD3344u, 0x11AABBCCu, 0xAABB1122u, 0x223344DDu},
    {2, 0xBBCCDD44u, 0x1122AABBu, 0xAA112233u, 0x3344CCDDu},
    {3, 0xAABBCCDDu, 0x112233AAu, 0x11223344u, 0x44BBCCDDu},
};

TEST(GuestArithTest, UnalignedMergesTable) {
    for (const MergeCase& c : k_merge_cases) {
        EXPECT_EQ(psx_lwl_merge(0x11223344u, 0xAABBCCDDu, c.k), c.lwl) << c.k;
        EXPECT_EQ(psx_lwr_merge(0x11223344u, 0xAABBCCDDu, c.k), c.lwr) << c.k;
        EXPECT_EQ(psx_swl_merge(0xAABBCCDDu, 0x11223344u, c.k), c.swl) << c.k;
        EXPECT_EQ(psx_swr_merge(0xAABBCCDDu, 0x11223344u, c.k), c.swr) << c.k;
    }
    // An LWR/LWL pair over one unaligned word reads it whole.
    const u32 lo = 0x44332211u, hi = 0x88776655u;   // bytes 11 22 .. 88
    u32 r = psx_lwr_merge(0, lo, 1);
    r = psx_lwl_merge(r, hi, 0);
    EXPECT_EQ(r, 0x55443322u);
}

}  // namespace
