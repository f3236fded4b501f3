// The example compiled unit: ex_route in the behavioural form and
// ex_helper in the instruction form, each run through the dispatcher and
// compared with the interpreter running the same guest text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "example_rows.h"  // k_example_tables, the functions, their entries
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

constexpr u32 kLoad = 0x80040000u;
constexpr u32 kRoute = PSX_ENTRY_ex_func_8004002C;
constexpr u32 kHelper = PSX_ENTRY_func_800400DC;
constexpr u32 kOut = 0x800401E0u;

std::vector<u8> example_text() { return GuestHarness::read_fixture("example.bin"); }

// The kernel calls ex_route makes, stubbed the same way in every run:
// B0:34h returns a0 ^ 0x55, A0:3Fh returns nothing (and clobbers v0, as a
// kernel routine may).
void stub_kernel(GuestHarness& h) {
    h.kernel_stub(0xB0, 0x34, [](CPUState& c) { c.gpr[PSX_REG_V0] = c.gpr[PSX_REG_A0] ^ 0x55u; });
    h.kernel_stub(0xA0, 0x3F, [](CPUState& c) { c.gpr[PSX_REG_V0] = 0xDEADu; });
}

TEST(ExampleUnit, SymbolsAreWhereTheUnitSaysTheyAre) {
    EXPECT_EQ(GuestHarness::fixture_symbol("example.sym", "ex_route"), kRoute);
    EXPECT_EQ(GuestHarness::fixture_symbol("example.sym", "ex_helper"), kHelper);
    EXPECT_EQ(GuestHarness::fixture_symbol("example.sym", "ex_out"), kOut);
}

// Every case of the jump table ends in the interpreter's state: registers,
// RAM, scratchpad and the kernel calls with their arguments. The
// behavioural form charges estimates, so cycles are not compared.
TEST(ExampleUnit, BehaviouralRouteAgreesWithTheGuestTextInEveryCase) {
    const u32 expected[4] = {8, 14, 7 + 2 + 3 + 4 + 5 * 6, 7 ^ 0x55u};
    for (u32 kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        auto runs = harness::run_interpreted_and_compiled(kLoad, example_text(), kRoute, k_example_tables,
                                                          {kind, 7, kOut}, stub_kernel);
        ASSERT_EQ(runs.compiled.report.stop, Stop::Returned) << runs.compiled.report.fatal_reason;
        EXPECT_EQ(runs.compiled.gpr[PSX_REG_V0], expected[kind]);
        EXPECT_THAT(harness::run_differences(runs, {.irq_checks = false, .cycles = false}), testing::IsEmpty());
        EXPECT_TRUE(harness::expect_fully_compiled(runs.compiled.report));
        EXPECT_GT(runs.compiled.report.cycles, 20u);  // estimates never charge nothing
    }
}

TEST(ExampleUnit, KernelCallsGoThroughTheirVectorsWithTheCallNumberInT1) {
    GuestHarness h;
    h.load_text(kLoad, example_text());
    h.use_tables(&k_example_tables);
    stub_kernel(h);
    RunReport r = h.call(kRoute, {3, 7, kOut});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].target, 0xB0u);
    EXPECT_EQ(r.calls[0].function, 0x34u);
    EXPECT_EQ(r.calls[0].args[0], 7u);
    EXPECT_EQ(r.calls[0].ra, 0x800400B0u);
    EXPECT_EQ(r.calls[1].target, 0xA0u);
    EXPECT_EQ(r.calls[1].function, 0x3Fu);
    EXPECT_EQ(r.calls[1].args[0], 7u ^ 0x55u);
    EXPECT_EQ(r.calls[1].ra, 0x800400C4u);
    // The result is read back from *out after the call clobbered v0.
    EXPECT_EQ(h.cpu().gpr[PSX_REG_V0], 7u ^ 0x55u);
    EXPECT_EQ(h.read_word(kOut), 7u ^ 0x55u);
}

TEST(ExampleUnit, ArgumentsFiveAndSixTravelOnTheGuestStack) {
    GuestHarness h;
    h.load_text(kLoad, example_text());
    h.use_tables(&k_example_tables);
    stub_kernel(h);
    h.stub(kHelper, [](CPUState& c) { c.gpr[PSX_REG_V0] = 1000; });
    h.cpu().gpr[PSX_REG_S0] = 0x5050u;
    h.cpu().gpr[17] = 0x5151u;
    RunReport r = h.call(kRoute, {2, 7, kOut});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    ASSERT_EQ(r.calls.size(), 2u);
    const GuestCall& helper = r.calls[0];
    EXPECT_EQ(helper.target, kHelper);
    EXPECT_EQ(helper.sp, GuestHarness::kStackTop - 40);
    EXPECT_EQ((std::vector<u32>{helper.args, helper.args + 4}), (std::vector<u32>{7, 2, 3, 4}));
    EXPECT_EQ(helper.stack_args[0], 5u);
    EXPECT_EQ(helper.stack_args[1], 6u);
    EXPECT_EQ(helper.ra, 0x80040098u);
    // What survived the calls was kept where the guest keeps it.
    EXPECT_EQ(h.read_word(kOut), 1000u);
    EXPECT_EQ(h.cpu().gpr[PSX_REG_S0], 0x5050u);
    EXPECT_EQ(h.cpu().gpr[17], 0x5151u);
    EXPECT_EQ(h.cpu().gpr[PSX_REG_SP], GuestHarness::kStackTop);
    EXPECT_EQ(h.read_word(GuestHarness::kStackTop - 4), GuestHarness::kSentinel);  // saved ra
}

TEST(ExampleUnit, AnUnknownTableEntryLeavesThroughTheDispatcher) {
    GuestHarness h;
    h.load_text(kLoad, example_text());
    h.use_tables(&k_example_tables);
    h.write_word(0x800401D0u, 0x80050000u);  // table entry 0 now points elsewhere
    h.stub(0x80050000u);
    h.set_dispatch_budget(3);
    RunReport r = h.call(kRoute, {0, 7, kOut});
    ASSERT_FALSE(r.calls.empty());
    EXPECT_EQ(r.calls[0].target, 0x80050000u);
}

// The instruction form agrees with the guest text exactly: state, calls,
// interrupt checks and cycles.
TEST(ExampleUnit, InstructionFormHelperAgreesExactly) {
    auto setup = [](GuestHarness& h) {
        h.write_word(GuestHarness::kStackTop + 16, 5);
        h.write_word(GuestHarness::kStackTop + 20, 6);
    };
    auto runs = harness::run_interpreted_and_compiled(kLoad, example_text(), kHelper, k_example_tables, {1, 2, 3, 4},
                                                      setup);
    ASSERT_EQ(runs.compiled.report.stop, Stop::Returned);
    EXPECT_EQ(runs.compiled.gpr[PSX_REG_V0], 40u);
    EXPECT_THAT(harness::run_differences(runs), testing::IsEmpty());
    EXPECT_TRUE(harness::expect_fully_compiled(runs.compiled.report));
    EXPECT_FALSE(harness::expect_fully_compiled(runs.interpreted.report));
}

TEST(ExampleUnit, EveryResumeRowTakesTheResumePath) {
    GuestHarness h;
    h.load_text(kLoad, example_text());
    EXPECT_THAT(harness::rows_not_resumed(h, k_example_tables), testing::IsEmpty());
}

}  // namespace
