// A guest program run fully interpreted and again with compiled versions of
// three of its functions: both runs must end in the same state and charge
// exactly the same guest time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "tests/harness/guest_harness.h"
#include "mixed_rows.h"  // k_mixed_tables


namespace {

using harness::GuestHarness;
using harness::Stop;

TEST(MixedProgram, CompiledFunctionsEndInTheInterpretersState) {
    const u32 entry = GuestHarness::fixture_symbol("mixed.sym", "sample_main");
    const u32 totals = GuestHarness::fixture_symbol("mixed.sym", "totals");
    auto runs = harness::run_interpreted_and_compiled(0x80030000u, GuestHarness::read_fixture("mixed.bin"), entry,
                                                      k_mixed_tables);
    const auto& in = runs.interpreted;
    const auto& co = runs.compiled;
    ASSERT_EQ(in.report.stop, Stop::Returned) << in.report.fatal_reason;
    ASSERT_EQ(co.report.stop, Stop::Returned) << co.report.fatal_reason;

    // The program's own result: totals[0] + totals[3] + the number of calls.
    const u32 off = totals & 0x1FFFFFu;
    i32 t[4];
    std::memcpy(t, &in.ram[off], sizeof t);
    EXPECT_EQ(t[0], 11 + 9 + 60 - 42 + 60 - 31 + 60 + 38);
    EXPECT_EQ(in.gpr[2], static_cast<u32>(t[0] + t[3] + 20));

    // Same registers, memory, calls and exactly the same guest cycles. The
    // interrupt checks sit where each form puts them (the interpreter at
    // control transfers, once per cycle; compiled code at every block exit
    // and dispatch entry), so their pcs are not compared here.
    EXPECT_THAT(harness::run_differences(runs, {.irq_checks = false}), testing::IsEmpty());

    // The compiled run interpreted only fill_totals and sample_main: 4
    // loop passes of 8 instructions, their set-up and returns.
    EXPECT_GT(in.report.interpreted, 200u);
    EXPECT_LT(co.report.interpreted, 60u);
    EXPECT_GT(co.report.interpreted, 30u);
}

TEST(MixedProgram, EveryResumeRowTakesTheResumePath) {
    GuestHarness h;
    h.load_text(0x80030000u, GuestHarness::read_fixture("mixed.bin"));
    EXPECT_TRUE(harness::rows_not_resumed(h, k_mixed_tables).empty());
}

}  // namespace
