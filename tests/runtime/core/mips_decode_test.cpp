// Instruction fields, classification and the cycle step's register masks.
#include "runtime/core/mips_decode.h"

#include <gtest/gtest.h>

namespace {

constexpr u32 r_type(u32 rs, u32 rt, u32 rd, u32 sa, u32 fn) { return (rs << 21) | (rt << 16) | (rd << 11) | (sa << 6) | fn; }
constexpr u32 i_type(u32 op, u32 rs, u32 rt, u32 imm) { return (op << 26) | (rs << 21) | (rt << 16) | (imm & 0xFFFFu); }

TEST(MipsDecode, FieldsOfAWord) {
    constexpr u32 w = 0x8FA4FFF0u;  // lw a0, -16(sp)
    static_assert(mips_op(w) == MIPS_OP_LW);
    EXPECT_EQ(mips_rs(w), 29u);
    EXPECT_EQ(mips_rt(w), 4u);
    EXPECT_EQ(mips_imm(w), 0xFFF0u);
    EXPECT_EQ(mips_simm(w), 0xFFFFFFF0u);
    constexpr u32 s = r_type(3, 5, 7, 13, MIPS_FN_SRA);
    EXPECT_EQ(mips_rd(s), 7u);
    EXPECT_EQ(mips_sa(s), 13u);
    EXPECT_EQ(mips_funct(s), MIPS_FN_SRA);
    EXPECT_EQ(mips_target(0x0FFFFFFFu), 0x03FFFFFFu);
    EXPECT_EQ(mips_code20(0x0000000Cu | (0xABCDEu << 6)), 0xABCDEu);
}

TEST(MipsDecode, TransferTargets) {
    EXPECT_EQ(mips_branch_target(0x80010000u, i_type(MIPS_OP_BEQ, 0, 0, 0xFFFF)), 0x80010000u);
    EXPECT_EQ(mips_branch_target(0x80010000u, i_type(MIPS_OP_BEQ, 0, 0, 3)), 0x80010010u);
    // J takes the region of the delay slot: a jump in the last word of a region.
    EXPECT_EQ(mips_jump_target(0x8FFFFFFCu, (MIPS_OP_J << 26) | 0x40u), 0x90000100u);
    EXPECT_EQ(mips_jump_target(0x80010000u, (MIPS_OP_JAL << 26) | (0x80020000u >> 2 & 0x03FFFFFFu)), 0x80020000u);
}

TEST(MipsDecode, ControlTransferLoadStoreAndLink) {
    struct Case { u32 insn; bool ct, load, store; u32 link; };
    const Case cases[] = {
        {(MIPS_OP_J << 26), true, false, false, 0},
        {(MIPS_OP_JAL << 26), true, false, false, 31},
        {i_type(MIPS_OP_BEQ, 1, 2, 4), true, false, false, 0},
        {i_type(MIPS_OP_BGTZ, 1, 0, 4), true, false, false, 0},
        {i_type(MIPS_OP_REGIMM, 1, MIPS_RI_BLTZ, 4), true, false, false, 0},
        {i_type(MIPS_OP_REGIMM, 1, MIPS_RI_BGEZAL, 4), true, false, false, 31},
        {i_type(MIPS_OP_REGIMM, 1, 5, 4), true, false, false, 0},  // any REGIMM counts as a transfer
        {r_type(4, 0, 0, 0, MIPS_FN_JR), true, false, false, 0},
        {r_type(4, 0, 9, 0, MIPS_FN_JALR), true, false, false, 9},
        {r_type(4, 5, 6, 0, MIPS_FN_ADDU), false, false, false, 0},
        {i_type(MIPS_OP_LB, 1, 2, 0), false, true, false, 0},
        {i_type(MIPS_OP_LWR, 1, 2, 0), false, true, false, 0},
        {i_type(MIPS_OP_SB, 1, 2, 0), false, false, true, 0},
        {i_type(MIPS_OP_SWR, 1, 2, 0), false, false, true, 0},
        {i_type(0x2C, 1, 2, 0), false, false, false, 0},
        {i_type(MIPS_OP_LWC2, 1, 2, 0), false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.insn);
        EXPECT_EQ(mips_is_control_transfer(c.insn), c.ct);
        EXPECT_EQ(mips_is_load(c.insn), c.load);
        EXPECT_EQ(mips_is_store(c.insn), c.store);
        EXPECT_EQ(mips_link_reg(c.insn), c.link);
    }
}

TEST(MipsDecode, CycleStepMasksFollowTheRoleTables) {
    struct Case { u32 insn; u32 mask; };
    const Case cases[] = {
        {r_type(0, 8, 9, 2, MIPS_FN_SLL), (1u << 8) | (1u << 9)},
        {r_type(10, 8, 9, 0, MIPS_FN_SRAV), (1u << 10) | (1u << 8) | (1u << 9)},
        {r_type(4, 0, 31, 0, MIPS_FN_JALR), (1u << 4) | (1u << 31)},
        {r_type(0, 0, 2, 0, MIPS_FN_MFLO), 1u << 2},
        {r_type(3, 0, 0, 0, MIPS_FN_MTHI), 1u << 3},
        {r_type(3, 4, 0, 0, MIPS_FN_DIV), (1u << 3) | (1u << 4)},
        {r_type(3, 4, 5, 0, MIPS_FN_SLTU), (1u << 3) | (1u << 4) | (1u << 5)},
        {r_type(3, 4, 5, 0, 0x0A), 0},  // not an instruction: no roles
        {i_type(MIPS_OP_REGIMM, 6, MIPS_RI_BLTZ, 1), 1u << 6},
        {i_type(MIPS_OP_REGIMM, 6, MIPS_RI_BLTZAL, 1), (1u << 6) | (1u << 31)},
        {(MIPS_OP_JAL << 26), 1u << 31},
        {(MIPS_OP_J << 26), 0},
        {i_type(MIPS_OP_BNE, 1, 2, 1), (1u << 1) | (1u << 2)},
        {i_type(MIPS_OP_BLEZ, 7, 0, 1), 1u << 7},
        {i_type(MIPS_OP_ADDIU, 29, 29, 0xFFE8), 1u << 29},
        {i_type(MIPS_OP_LUI, 0, 8, 0x8001), 1u << 8},
        {i_type(MIPS_OP_LW, 29, 31, 16), 1u << 29},  // the load helper handles rt
        {i_type(MIPS_OP_SW, 29, 31, 16), (1u << 29) | (1u << 31)},
        {i_type(MIPS_OP_SWR, 4, 5, 3), (1u << 4) | (1u << 5)},
        {i_type(MIPS_OP_COP2, MIPS_COP_MT, 5, 0), 0},
        {i_type(MIPS_OP_ORI, 0, 0, 1), 0},  // r0 is never in a mask
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.insn);
        EXPECT_EQ(psx_cyc_dep_res_mask(c.insn), c.mask);
    }
    static_assert(psx_cyc_dep_res_mask(0x27BDFFE8u) == (1u << 29), "masks are compile-time constants");
}

TEST(MipsDecode, ReadAndWriteMasksGiveTheDataFlow) {
    struct Case { u32 insn; u32 reads, writes; };
    const Case cases[] = {
        {r_type(0, 8, 9, 2, MIPS_FN_SLL), 1u << 8, 1u << 9},
        {r_type(4, 5, 6, 0, MIPS_FN_ADDU), (1u << 4) | (1u << 5), 1u << 6},
        {r_type(4, 5, 0, 0, MIPS_FN_MULT), (1u << 4) | (1u << 5), 0},
        {r_type(0, 0, 7, 0, MIPS_FN_MFHI), 0, 1u << 7},
        {r_type(4, 0, 31, 0, MIPS_FN_JALR), 1u << 4, 1u << 31},
        {i_type(MIPS_OP_LWL, 4, 5, 0), (1u << 4) | (1u << 5), 1u << 5},
        {i_type(MIPS_OP_LW, 4, 5, 0), 1u << 4, 1u << 5},
        {i_type(MIPS_OP_SH, 4, 5, 0), (1u << 4) | (1u << 5), 0},
        {i_type(MIPS_OP_LUI, 0, 5, 1), 0, 1u << 5},
        {i_type(MIPS_OP_REGIMM, 3, MIPS_RI_BGEZAL, 1), 1u << 3, 1u << 31},
        {i_type(MIPS_OP_COP0, MIPS_COP_MF, 2, 0) | (12u << 11), 0, 1u << 2},
        {i_type(MIPS_OP_COP2, MIPS_COP_CT, 2, 0), 1u << 2, 0},
        {i_type(MIPS_OP_LWC2, 4, 5, 0), 1u << 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.insn);
        EXPECT_EQ(mips_read_mask(c.insn), c.reads);
        EXPECT_EQ(mips_write_mask(c.insn), c.writes);
    }
}

}  // namespace
