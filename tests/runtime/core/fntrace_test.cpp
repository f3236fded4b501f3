// Function-entry trace: arming, the entry log and its freeze, the
// stack-domain ring, and game-start detection.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/core/dirty_ram.h"
#include "runtime/core/fntrace.h"
#include "runtime/core/memory.h"

namespace {

struct Fntrace : testing::Test {
    CPUState cpu{};
    void SetUp() override {
        fntrace_reset();
        g_insn_log_frozen = 0;
        cpu.gpr[29] = 0x801FFF00u;
    }
    void TearDown() override {
        fntrace_reset();
        g_insn_log_frozen = 0;
    }
};

TEST_F(Fntrace, NothingArmedLogsNothingAndArmingKeepsThirtyTwoTargets) {
    unsetenv("PSX_FNTRACE_ALL");
    fntrace_record(&cpu, 0x80012340u);
    EXPECT_EQ(g_fntrace_seq, 0u);
    EXPECT_EQ(g_disp_tail_seq, 1u);
    EXPECT_EQ(g_disp_tail[0].target, 0x80012340u);
    for (u32 i = 0; i < 33; ++i) fntrace_arm(static_cast<int>(0x80010000u + 4 * i));
    fntrace_arm(static_cast<int>(0x80010000u));
    EXPECT_EQ(fntrace_arm_count(), 32u);
    EXPECT_EQ(fntrace_arm_get(31), 0x80010000u + 4 * 31);
    EXPECT_EQ(fntrace_arm_get(32), 0u);
    fntrace_arm(0);
    EXPECT_EQ(fntrace_arm_count(), 0u);
}

TEST_F(Fntrace, ADispatchBelow0x40IsLoggedAndFreezesTheLog) {
    fntrace_arm(-1);  // record everything
    cpu.gpr[4] = 0x1111u;
    cpu.gpr[19] = 0x3333u;
    fntrace_record(&cpu, 0x80012340u);
    fntrace_record(&cpu, 0x80000010u);
    fntrace_record(&cpu, 0x80012340u);
    ASSERT_EQ(g_fntrace_seq, 2u);
    EXPECT_EQ(g_fntrace_ring[0][1], 0x80012340u);
    EXPECT_EQ(g_fntrace_ring[0][3], 0x1111u);
    EXPECT_EQ(g_fntrace_ring[0][7], 0x3333u);
    EXPECT_EQ(g_fntrace_ring[0][8], 0x801FFF00u);
    EXPECT_EQ(g_fntrace_ring[1][1], 0x80000010u);
    EXPECT_EQ(g_insn_log_frozen, 1);
}

TEST_F(Fntrace, OnlyStackChangesAboveBit15EnterTheStackDomainRing) {
    psx_write_word(0x80000108u, 0x80002000u);
    psx_write_word(0x80002000u, 0x12345678u);
    fntrace_record(&cpu, 0x80010000u);  // first dispatch: no previous sp
    cpu.gpr[29] = 0x801FFE00u;          // low 16 bits only
    fntrace_record(&cpu, 0x80010000u);
    EXPECT_EQ(g_spdom_seq, 0u);
    cpu.gpr[29] = 0x800F0000u;
    fntrace_record(&cpu, 0x80010004u);
    ASSERT_EQ(g_spdom_seq, 1u);
    EXPECT_EQ(g_spdom_ring[0].prev_sp, 0x801FFE00u);
    EXPECT_EQ(g_spdom_ring[0].sp, 0x800F0000u);
    EXPECT_EQ(g_spdom_ring[0].target, 0x80010004u);
    EXPECT_EQ(g_spdom_ring[0].thread, 0x12345678u);
    psx_write_word(0x80000108u, 0);
    psx_write_word(0x80002000u, 0);
}

TEST_F(Fntrace, TheFirstDispatchToTheEntryMarksTheGameStarted) {
    fntrace_set_game_range(0x80010000u);
    fntrace_record(&cpu, 0x80020000u);
    EXPECT_EQ(fntrace_is_game_started(), 0);
    fntrace_record(&cpu, 0xA0010000u);  // the entry in another segment
    EXPECT_EQ(fntrace_is_game_started(), 1);
    EXPECT_EQ(fntrace_restore_game_started(0), 0);
    fntrace_set_game_range(0);
    fntrace_record(&cpu, 0x80010000u);  // no entry set: no detection
    EXPECT_EQ(fntrace_is_game_started(), 0);
}

TEST_F(Fntrace, ArmingFromTheEnvironmentReadsNumbersAndAll) {
    setenv("PSX_TEST_FNTRACE_ARM", "0x80010000, 12;junk\t010 0x80010000 ALLx", 1);
    fntrace_arm_from_env("PSX_TEST_FNTRACE_ARM");
    EXPECT_EQ(fntrace_arm_count(), 3u);
    EXPECT_EQ(fntrace_arm_get(0), 0x80010000u);
    EXPECT_EQ(fntrace_arm_get(1), 12u);
    EXPECT_EQ(fntrace_arm_get(2), 8u);  // octal
    fntrace_record(&cpu, 0x80020000u);
    EXPECT_EQ(g_fntrace_seq, 0u);  // "ALLx" is not the word all
    setenv("PSX_TEST_FNTRACE_ARM", "all", 1);
    fntrace_arm_from_env("PSX_TEST_FNTRACE_ARM");
    fntrace_record(&cpu, 0x80020000u);
    EXPECT_EQ(g_fntrace_seq, 1u);
    unsetenv("PSX_TEST_FNTRACE_ARM");
}

}  // namespace
