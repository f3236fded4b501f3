// GTE register moves: extension rules, derived registers (SXYP, IRGB/ORGB,
// LZCR), the FLAG summary bit and the screen FIFO.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/core/gte.h"
#include "runtime/core/gte_state.h"

using namespace Corvane::GTE;

namespace {

struct GteRegisters : ::testing::Test {
    CPUState cpu{};
};

TEST_F(GteRegisters, DataWritesExtendAsTheConsoleReadsBack) {
    struct Case { u32 reg, value, read; };
    const Case cases[] = {
        {0, 0x80017FFFu, 0x80017FFFu},  // VXY0 raw
        {1, 0x12348765u, 0xFFFF8765u},  // VZ0 sign-extended
        {5, 0xFFFF1234u, 0x00001234u},  // VZ2
        {6, 0xA1B2C3D4u, 0xA1B2C3D4u},  // RGBC raw
        {7, 0xFFFF8001u, 0x00008001u},  // OTZ zero-extended
        {8, 0x0001F000u, 0xFFFFF000u},  // IR0 sign-extended
        {11, 0x00007FFFu, 0x00007FFFu},
        {16, 0xFFFFFFFFu, 0x0000FFFFu},  // SZ0 zero-extended
        {19, 0x12345678u, 0x00005678u},
        {20, 0xDEADBEEFu, 0xDEADBEEFu},  // RGB0 raw
        {23, 0xCAFEBABEu, 0xCAFEBABEu},  // RES1 raw
        {24, 0x80000000u, 0x80000000u},  // MAC0 raw
        {30, 0xFFFF0000u, 0xFFFF0000u},  // LZCS raw
    };
    for (const Case& c : cases) {
        gte_write_data(&cpu, c.reg, c.value);
        EXPECT_EQ(gte_read_data(&cpu, c.reg), c.read) << c.reg;
        EXPECT_EQ(cpu.gte_data[c.reg], c.read) << "stored word of " << c.reg;
    }
}

TEST_F(GteRegisters, LeadingBitCount) {
    struct Case { u32 lzcs, lzcr; };
    const Case cases[] = {{0, 32}, {0xFFFFFFFFu, 32}, {1, 31}, {0x40000000u, 1}, {0xFFFF0000u, 16},
                          {0x80000000u, 1}, {0x7FFFFFFFu, 1}, {0x0000FFFFu, 16}};
    for (const Case& c : cases) {
        gte_write_data(&cpu, 30, c.lzcs);
        EXPECT_EQ(gte_read_data(&cpu, 31), c.lzcr) << std::hex << c.lzcs;
        EXPECT_EQ(cpu.gte_data[31], c.lzcr);
    }
    gte_write_data(&cpu, 31, 5);  // LZCR is read-only
    EXPECT_EQ(gte_read_data(&cpu, 31), 16u);
}

TEST_F(GteRegisters, IrgbExpandsAndOrgbIsReadOnly) {
    gte_write_data(&cpu, 28, 0xFFFFu);
    EXPECT_EQ(gte_read_data(&cpu, 9), 0xF80u);
    EXPECT_EQ(gte_read_data(&cpu, 10), 0xF80u);
    EXPECT_EQ(gte_read_data(&cpu, 11), 0xF80u);
    EXPECT_EQ(gte_read_data(&cpu, 28), 0x7FFFu);
    EXPECT_EQ(gte_read_data(&cpu, 29), 0x7FFFu);
    const CPUState before = cpu;
    gte_write_data(&cpu, 29, 0x1234u);
    EXPECT_EQ(0, std::memcmp(before.gte_data, cpu.gte_data, sizeof cpu.gte_data));

    gte_write_data(&cpu, 9, 0x1000u);
    gte_write_data(&cpu, 10, static_cast<u32>(-5));
    gte_write_data(&cpu, 11, 0x0F7Fu);
    EXPECT_EQ(gte_read_data(&cpu, 28), 0x781Fu);
    EXPECT_EQ(gte_read_data(&cpu, 29), 0x781Fu);
    EXPECT_EQ(cpu.gte_data[28], 0x781Fu);
}

TEST_F(GteRegisters, ScreenFifoPushesThroughSxyp) {
    gte_write_data(&cpu, 15, 0x00010002u);
    gte_write_data(&cpu, 15, 0x00030004u);
    gte_write_data(&cpu, 15, 0x00050006u);
    EXPECT_EQ(gte_read_data(&cpu, 12), 0x00010002u);
    EXPECT_EQ(gte_read_data(&cpu, 13), 0x00030004u);
    EXPECT_EQ(gte_read_data(&cpu, 14), 0x00050006u);
    EXPECT_EQ(gte_read_data(&cpu, 15), 0x00050006u);
    gte_write_data(&cpu, 14, 0x7777u);  // SXY2 writes SXYP too, without a push
    EXPECT_EQ(gte_read_data(&cpu, 13), 0x00030004u);
    EXPECT_EQ(gte_read_data(&cpu, 15), 0x7777u);
}

TEST_F(GteRegisters, ControlWritesAndTheFlagSummary) {
    gte_write_ctrl(&cpu, 26, 0x8000u);
    EXPECT_EQ(cpu.gte_ctrl[26], 0xFFFF8000u);
    EXPECT_EQ(gte_read_ctrl(&cpu, 26), 0xFFFF8000u);
    for (u32 reg : {4u, 12u, 20u, 27u, 29u, 30u}) {
        gte_write_ctrl(&cpu, reg, 0x1234F000u);
        EXPECT_EQ(gte_read_ctrl(&cpu, reg), 0xFFFFF000u) << reg;
    }
    for (u32 reg : {0u, 5u, 13u, 24u, 28u}) {
        gte_write_ctrl(&cpu, reg, 0x1234F000u);
        EXPECT_EQ(gte_read_ctrl(&cpu, reg), 0x1234F000u) << reg;
    }
    struct Case { u32 value, stored; };
    const Case flags[] = {{0x00000FFFu, 0}, {0x00002000u, 0x80002000u}, {0x00800000u, 0x80800000u},
                          {0x00040000u, 0x80040000u}, {0x00001000u, 0x00001000u}, {0x00080000u, 0x00080000u},
                          {0x00400000u, 0x00400000u}, {0xFFFFFFFFu, 0xFFFFF000u}, {0x80000000u, 0}};
    for (const Case& c : flags) {
        gte_write_ctrl(&cpu, 31, c.value);
        EXPECT_EQ(gte_read_ctrl(&cpu, 31), c.stored) << std::hex << c.value;
    }
}

TEST_F(GteRegisters, RegistersAbove31ReadZeroAndIgnoreWrites) {
    gte_write_data(&cpu, 3, 5);
    const CPUState before = cpu;
    gte_write_data(&cpu, 32, 0xFFFFFFFFu);
    gte_write_ctrl(&cpu, 200, 0xFFFFFFFFu);
    EXPECT_EQ(0, std::memcmp(&before, &cpu, sizeof cpu));
    EXPECT_EQ(gte_read_data(&cpu, 32), 0u);
    EXPECT_EQ(gte_read_ctrl(&cpu, 255), 0u);
    // Only the low 8 bits name the register.
    gte_write_data(&cpu, 0x103, 9);
    EXPECT_EQ(gte_read_data(&cpu, 3), 9u);
}

TEST_F(GteRegisters, AnyWriteLeavesEveryWordCanonical) {
    // Words written behind the functions' back (a save state) come back in
    // canonical form on the next register write.
    cpu.gte_data[1] = 0x12348000u;
    cpu.gte_data[7] = 0xFFFF0001u;
    cpu.gte_data[15] = 0x1u;
    cpu.gte_data[14] = 0x2u;
    cpu.gte_ctrl[26] = 0x00008000u;
    gte_write_data(&cpu, 0, 0);
    EXPECT_EQ(cpu.gte_data[1], 0xFFFF8000u);
    EXPECT_EQ(cpu.gte_data[7], 0x1u);
    EXPECT_EQ(cpu.gte_data[15], 0x2u);
    EXPECT_EQ(cpu.gte_ctrl[26], 0xFFFF8000u);
    cpu.gte_data[9] = 0x10000F80u;
    gte_canonicalize_cpu_state(&cpu);
    EXPECT_EQ(cpu.gte_data[28], 31u);
    EXPECT_EQ(cpu.gte_data[29], 31u);
}

TEST_F(GteRegisters, StateMovesFollowTheSameRules) {
    GTEState s{};
    gte_mtc2(&s, 28, 0x7FFFu);
    EXPECT_EQ(s.IR[1], 0xF80);
    EXPECT_EQ(gte_mfc2(&s, 29), 0x7FFFu);
    gte_mtc2(&s, 15, 0x11u);
    gte_mtc2(&s, 15, 0x22u);
    EXPECT_EQ(s.SXY[1], 0x11u);
    EXPECT_EQ(gte_mfc2(&s, 15), 0x22u);
    gte_ctc2(&s, 26, 0xFFFFu);
    EXPECT_EQ(s.H, 0xFFFFu);
    EXPECT_EQ(gte_cfc2(&s, 26), 0xFFFFFFFFu);
    EXPECT_EQ(gte_mfc2(&s, 40), 0u);
}

}  // namespace
