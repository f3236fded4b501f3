// Thread contexts in the kernel's TCBs: what a save writes, what a restore
// puts back, and the context ring both append to.
#include "runtime/core/guest_threads.h"

#include <gtest/gtest.h>

#include "runtime/core/scheduler.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestHarness;

constexpr u32 kTcb = 0x2000;

class GuestThreadsTest : public ::testing::Test {
protected:
    void SetUp() override { g_thread_ctx_ring_seq = 0; }
    GuestHarness h;
};

TEST_F(GuestThreadsTest, SaveThenRestoreRoundTripsTheContext) {
    CPUState& cpu = h.cpu();
    for (u32 n = 1; n < 32; ++n) cpu.gpr[n] = 0x1000u + n;
    cpu.hi = 0xAAAA0001u;
    cpu.lo = 0xBBBB0002u;
    cpu.cop0[PSX_COP0_SR] = 0x40000435u;  // bits 4-5 set, bits 0-3 = 0x5
    cpu.cop0[PSX_COP0_CAUSE] = 0x400u;
    cpu.cop0[PSX_COP0_EPC] = 0x80012340u;

    psx_save_context_to_tcb(&cpu, kTcb, 0x80030000u);
    EXPECT_EQ(h.read_word(kTcb + PSX_TCB_REG0 + 4 * 1), 0x1001u);
    EXPECT_EQ(h.read_word(kTcb + PSX_TCB_REG0 + 4 * 31), 0x101Fu);
    EXPECT_EQ(h.read_word(kTcb + PSX_TCB_REG0 + 4 * PSX_REG_K0), 0u);  // k0 is not saved
    EXPECT_EQ(h.read_word(kTcb + PSX_TCB_RESUME_PC), 0x80030000u);
    EXPECT_EQ(h.read_word(kTcb + PSX_TCB_SR), 0x40000414u);  // as after an exception entry
    EXPECT_EQ(h.read_word(kTcb + PSX_TCB_CAUSE), 0x400u);
    ASSERT_EQ(g_thread_ctx_ring_seq, 1u);
    const PsxThreadCtxRingEntry& saved = g_thread_ctx_ring[0];
    EXPECT_EQ(saved.kind, PSX_THREAD_CTX_SAVE);
    EXPECT_EQ(saved.tcb, kTcb);
    EXPECT_EQ(saved.resume_pc, 0x80030000u);
    EXPECT_EQ(saved.sp, 0x101Du);
    EXPECT_EQ(saved.ra, 0x101Fu);
    EXPECT_EQ(saved.epc, 0x80012340u);

    for (u32 n = 1; n < 32; ++n) cpu.gpr[n] = 0;
    cpu.hi = cpu.lo = 0;
    cpu.cop0[PSX_COP0_SR] = 0xFFFFFFFFu;
    EXPECT_EQ(psx_restore_context_from_tcb(&cpu, kTcb), 0x80030000u);
    EXPECT_EQ(cpu.gpr[1], 0x1001u);
    EXPECT_EQ(cpu.gpr[31], 0x101Fu);
    EXPECT_EQ(cpu.gpr[PSX_REG_K0], 0x80030000u);  // k0 receives the resume pc
    EXPECT_EQ(cpu.hi, 0xAAAA0001u);
    EXPECT_EQ(cpu.lo, 0xBBBB0002u);
    EXPECT_EQ(cpu.cop0[PSX_COP0_SR] & 0x3Fu, 0x5u);  // bits 0-3 back, bits 4-5 clear
    EXPECT_EQ(cpu.cop0[PSX_COP0_SR] & ~0x3Fu, 0x40000400u);
    ASSERT_EQ(g_thread_ctx_ring_seq, 2u);
    const PsxThreadCtxRingEntry& restored = g_thread_ctx_ring[1];
    EXPECT_EQ(restored.seq, 1u);
    EXPECT_EQ(restored.kind, PSX_THREAD_CTX_RESTORE);
    EXPECT_EQ(restored.tcb, kTcb);
    EXPECT_EQ(restored.resume_pc, 0x80030000u);
    EXPECT_EQ(restored.sr, cpu.cop0[PSX_COP0_SR]);
}

TEST_F(GuestThreadsTest, TheRingWrapsAfter256Entries) {
    for (u32 i = 0; i < 257; ++i) psx_sched_save_context(&h.cpu(), kTcb, 0x80030000u + 4 * i);
    EXPECT_EQ(g_thread_ctx_ring_seq, 257u);
    EXPECT_EQ(g_thread_ctx_ring[0].seq, 256u);
    EXPECT_EQ(g_thread_ctx_ring[0].resume_pc, 0x80030400u);
    EXPECT_EQ(g_thread_ctx_ring[1].seq, 1u);
}

// The switch is read once per process, so each case runs in its own.
TEST(HleSchedulerMode, ASetNonEmptyValueDecidesElseTheDefault) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* value;  // null = unset
        int fallback;
        int on;
    };
    const Case cases[] = {
        {nullptr, 1, 1}, {nullptr, 0, 0}, {"", 0, 0}, {"", 1, 1},
        {"0", 1, 0},     {"1", 0, 1},     {"yes", 0, 1}, {"2", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.value ? c.value : "(unset)") << " default " << c.fallback);
        EXPECT_EXIT(
            {
                if (c.value) setenv("PSX_HLE_SCHEDULER", c.value, 1);
                else unsetenv("PSX_HLE_SCHEDULER");
                psx_hle_scheduler_set_default(c.fallback);
                std::exit(10 + psx_hle_scheduler_enabled());
            },
            ::testing::ExitedWithCode(10 + c.on), "");
    }
}

}  // namespace
