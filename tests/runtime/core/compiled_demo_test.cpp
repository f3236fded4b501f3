// A hand-written compiled function running through the dispatcher against
// the text of a guest program built by the cross toolchain.
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/core/dispatch_table.h"
#include "runtime/core/memory.h"
#include "tests/harness/guest_harness.h"
#include "demo_rows.h"  // k_demo_tables


namespace {

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

constexpr u32 kSum = 0x80020024u;     // demo_sum_scaled
constexpr u32 kScale = 0x8002006Cu;   // demo_scale (stubbed)
constexpr u32 kWords = 0x80020080u;   // demo_words
constexpr u32 kResult = 0x80020090u;  // demo_result

class CompiledDemo : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(GuestHarness::fixture_symbol("demo.sym", "demo_sum_scaled"), kSum);
        ASSERT_EQ(GuestHarness::fixture_symbol("demo.sym", "demo_scale"), kScale);
        ASSERT_EQ(GuestHarness::fixture_symbol("demo.sym", "demo_words"), kWords);
        ASSERT_EQ(GuestHarness::fixture_symbol("demo.sym", "demo_result"), kResult);
        h.load_text(0x80020000u, GuestHarness::read_fixture("demo.bin"));
        h.use_tables(&k_demo_tables);
        h.stub(kScale, [](CPUState& c) { c.gpr[PSX_REG_V0] = c.gpr[PSX_REG_A0] * c.gpr[PSX_REG_A1]; });
    }
    GuestHarness h;
};

TEST_F(CompiledDemo, RunsThroughTheDispatcherWithAStubbedCallee) {
    h.cpu().gpr[PSX_REG_S0] = 0x5A5A5A5Au;
    RunReport r = h.call(kSum, {kWords, 4});

    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(h.cpu().gpr[PSX_REG_V0], 30u);  // (1 + 2 + 3 + 4) * 3
    EXPECT_EQ(h.read_word(kResult), 30u);
    EXPECT_EQ(h.cpu().gpr[PSX_REG_SP], GuestHarness::kStackTop);
    EXPECT_EQ(h.cpu().gpr[PSX_REG_S0], 0x5A5A5A5Au);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].target, kScale);
    EXPECT_EQ(r.calls[0].args[0], 10u);
    EXPECT_EQ(r.calls[0].args[1], 3u);
    EXPECT_EQ(r.calls[0].ra, 0x80020054u);
    EXPECT_EQ(r.calls[0].sp, GuestHarness::kStackTop - 24);
    EXPECT_TRUE(harness::expect_fully_compiled(r));
    // Three loop back-edges, the fall-through, the call and the return, then
    // the dispatcher's own check as the outermost call finishes.
    EXPECT_EQ(r.irq_check_pcs, (std::vector<u32>{0x80020034u, 0x80020034u, 0x80020034u, 0x80020048u, kScale,
                                                 GuestHarness::kSentinel, GuestHarness::kSentinel}));
    EXPECT_EQ(r.dispatches, (std::vector<u32>{kSum, kScale, 0x80020054u}));
    EXPECT_EQ(r.dispatch_count, 3u);
    // The frame's saved words and the result changed; nothing else.
    std::vector<u32> changed;
    for (const auto& d : r.ram_diff) changed.push_back(d.addr & ~3u);
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    EXPECT_EQ(changed, (std::vector<u32>{kResult, GuestHarness::kStackTop - 8, GuestHarness::kStackTop - 4}));
    EXPECT_GT(r.cycles, 18u);
}

TEST_F(CompiledDemo, IsFoundOnlyByItsExactKseg0Address) {
    EXPECT_NE(psx_game_lookup(kSum), nullptr);
    EXPECT_EQ(psx_game_lookup(0xA0020024u), nullptr);
    EXPECT_EQ(psx_game_lookup(0x00020024u), nullptr);
    EXPECT_EQ(psx_game_lookup(kSum + 4), nullptr);
}

TEST_F(CompiledDemo, IsRefusedAfterAOneByteTextChangeAndAcceptedWhenRestored) {
    EXPECT_EQ(psx_game_text_native_ok(kSum), 1);
    const u8 original = psx_read_byte(0x80020038u);
    psx_write_byte(0x80020038u, original ^ 0x01u);  // addiu a1, a1, -1 becomes -2
    EXPECT_EQ(psx_game_text_native_ok(kSum), 0);
    EXPECT_EQ(psx_game_text_native_ok(0x80020054u), 0);
    EXPECT_EQ(psx_dispatch_game_compiled(&h.cpu(), kSum), 0);

    psx_write_byte(0x80020038u, original);
    EXPECT_EQ(psx_game_text_native_ok(kSum), 1);
    RunReport r = h.call(kSum, {kWords, 4});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(h.read_word(kResult), 30u);
}

TEST_F(CompiledDemo, EveryResumeRowTakesTheResumePath) {
    EXPECT_TRUE(harness::rows_not_resumed(h, k_demo_tables).empty());
}

TEST_F(CompiledDemo, AnEndlessLoopEndsAtTheCycleBudget) {
    // With a count of 0 the loop's counter wraps and runs for 2^32 passes.
    h.set_cycle_budget(20000);
    RunReport r = h.call(kSum, {kWords, 0});
    EXPECT_EQ(r.stop, Stop::CycleBudget);
    EXPECT_GE(r.cycles, 20000u);
}

TEST_F(CompiledDemo, ScriptedInterruptChecksSeeEveryBlockExit) {
    std::vector<u32> seen;
    h.script_irq_checks([&](CPUState& c, u32 pc, u32 index) {
        seen.push_back(index);
        if (index == 0) c.gpr[PSX_REG_S0] += 100;  // a handler that touched s0
    });
    RunReport r = h.call(kSum, {kWords, 4});
    ASSERT_EQ(r.stop, Stop::Returned);
    EXPECT_EQ(seen.size(), r.irq_check_pcs.size());
    EXPECT_EQ(r.calls.at(0).args[0], 110u);
}

}  // namespace
