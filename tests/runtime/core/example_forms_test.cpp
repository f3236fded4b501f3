// The example unit's fragment "forms" (example/example_forms.cpp): a shared
// body entered through its generated stubs, a run-on that is a block exit
// in this fragment, a kernel-call stub whose resume row falls through into
// the next routine, a one-word routine overlapping its neighbour, a data
// record inside the unit's span and a forced block, each run through the
// dispatcher and compared with the interpreter running the same guest text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "example_rows.h"  // k_example_tables, the functions and stubs of both fragments
#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/memory.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

constexpr u32 kLoad = 0x80040000u;
constexpr u32 kDispatch = PSX_ENTRY_func_80040100;
constexpr u32 kKstubTail = 0x80040178u;  // the resume row of ex_kstub
constexpr u32 kLoadFn = PSX_ENTRY_func_8004017C;
constexpr u32 kKeep = PSX_ENTRY_func_8004018C;
constexpr u32 kBump = PSX_ENTRY_func_80040190;
constexpr u32 kTwice = PSX_ENTRY_func_800401B4;
constexpr u32 kState = 0x800401ACu;
constexpr u32 kCell = 0x80100000u;  // a word of RAM for ex_load and ex_keep

std::vector<u8> example_text() { return GuestHarness::read_fixture("example.bin"); }

// ex_dispatch's op 2 calls ex_kstub, a kernel call B0:35h: v0 = a0 + 100.
void stub_kernel(GuestHarness& h) {
    h.kernel_stub(0xB0, 0x35, [](CPUState& c) { c.gpr[PSX_REG_V0] = c.gpr[PSX_REG_A0] + 100u; });
}

TEST(ExampleForms, SymbolsAreWhereTheManifestSaysTheyAre) {
    const std::pair<const char*, u32> symbols[] = {
        {"ex_dispatch", kDispatch},          {"ex_op_add", PSX_ENTRY_func_80040120},
        {"ex_op_sub", PSX_ENTRY_func_80040128}, {"ex_op_mix", PSX_ENTRY_func_80040130},
        {"ex_kstub", PSX_ENTRY_func_8004016C}, {"ex_load", kLoadFn},
        {"ex_keep", kKeep},                  {"ex_bump", kBump},
        {"ex_state", kState},                {"ex_twice", kTwice},
    };
    for (const auto& [name, addr] : symbols) EXPECT_EQ(GuestHarness::fixture_symbol("example.sym", name), addr) << name;
}

// Every case of the jump table reaches its stub, and the stub its shared
// body; the result and the whole end state equal the interpreter's.
TEST(ExampleForms, SharedBodyCasesAgreeWithTheGuestText) {
    const u32 a = 7, b = 3;
    const u32 expected[4] = {a + b, a - b, a * b + 100u, a + b};
    const u32 stubs[4] = {0x80040120u, 0x80040128u, 0x80040130u, 0x80040120u};
    for (u32 op = 0; op < 4; ++op) {
        SCOPED_TRACE(op);
        auto runs = harness::run_interpreted_and_compiled(kLoad, example_text(), kDispatch, k_example_tables,
                                                          {op, a, b}, stub_kernel);
        ASSERT_EQ(runs.compiled.report.stop, Stop::Returned) << runs.compiled.report.fatal_reason;
        EXPECT_EQ(runs.compiled.gpr[PSX_REG_V0], expected[op]);
        EXPECT_THAT(harness::run_differences(runs, {.irq_checks = false, .cycles = false}), testing::IsEmpty());
        EXPECT_TRUE(harness::expect_fully_compiled(runs.compiled.report));
        EXPECT_EQ(runs.compiled.report.dispatches.at(1), stubs[op]);
    }
}

// The call made inside the body returns to a resume row that names the
// body's first stub: the stub records its entry, the body resumes by pc.
// The run-on into the loop head is a block exit in this fragment.
TEST(ExampleForms, BodyResumesThroughItsFirstStubAndChecksAtTheRunOn) {
    GuestHarness h;
    h.load_text(kLoad, example_text());
    h.use_tables(&k_example_tables);
    stub_kernel(h);
    RunReport r = h.call(kDispatch, {2, 5, 3});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(h.cpu().gpr[PSX_REG_V0], 115u);
    EXPECT_EQ(r.dispatches, (std::vector<u32>{kDispatch, 0x80040130u, 0x8004016Cu, 0xB0u, 0x80040158u}));
    EXPECT_EQ(g_psx_last_fn_entry, 0x80040120u);  // the resume went through the first stub
    EXPECT_EQ(h.cpu().gpr[PSX_REG_SP], GuestHarness::kStackTop);
    // The run-on, then two taken back edges, each at the loop head.
    EXPECT_EQ(std::count(r.irq_check_pcs.begin(), r.irq_check_pcs.end(), 0x80040140u), 3);
}

// ex_kstub resumed at its fourth word runs it and falls through into
// ex_load natively (no dispatch); ex_keep falls through into ex_bump.
TEST(ExampleForms, FallThroughsAgreeWithTheGuestTextExactly) {
    struct Case {
        const char* name;
        u32 start, v0;
    };
    const Case cases[] = {{"kernel-call stub's resume row into ex_load", kKstubTail, 42u},
                          {"ex_keep into ex_bump", kKeep, 1u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto setup = [](GuestHarness& h) {
            h.write_word(kCell, 41);
            h.cpu().gpr[PSX_REG_V0] = 0x77u;
        };
        auto runs = harness::run_interpreted_and_compiled(kLoad, example_text(), c.start, k_example_tables,
                                                          {kCell}, setup);
        ASSERT_EQ(runs.compiled.report.stop, Stop::Returned) << runs.compiled.report.fatal_reason;
        EXPECT_EQ(runs.compiled.gpr[PSX_REG_V0], c.v0);
        EXPECT_THAT(harness::run_differences(runs), testing::IsEmpty());
        EXPECT_TRUE(harness::expect_fully_compiled(runs.compiled.report));
        EXPECT_EQ(runs.compiled.report.dispatches, (std::vector<u32>{c.start}));
    }
}

// A fall-through into text that no longer matches its compiled form leaves
// the next entry to the dispatcher, which interprets it.
TEST(ExampleForms, FallThroughIntoChangedTextGoesThroughTheDispatcher) {
    GuestHarness h;
    h.load_text(kLoad, example_text());
    h.use_tables(&k_example_tables);
    psx_write_word(0x80040184u, 0x24420002u);  // ex_load: addiu v0, v0, 2
    h.write_word(kCell, 41);
    h.cpu().pc = 0;
    RunReport r = h.call(kKstubTail, {kCell});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(h.cpu().gpr[PSX_REG_V0], 43u);
    EXPECT_EQ(r.dispatches, (std::vector<u32>{kKstubTail, kLoadFn}));
    EXPECT_GT(r.interpreted, 0u);
}

// ex_state lies between two routines: the guest's writes to it never stop
// the routines around it from running compiled.
TEST(ExampleForms, DataInsideTheUnitsSpanIsNotText) {
    GuestHarness h;
    h.load_text(kLoad, example_text());
    h.use_tables(&k_example_tables);
    for (u32 pass = 1; pass <= 2; ++pass) {
        RunReport r = h.call(kBump);
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(h.read_word(kState), pass);
        EXPECT_TRUE(harness::expect_fully_compiled(r));
    }
    EXPECT_EQ(psx_game_text_native_ok(kTwice), 1);
    EXPECT_EQ(psx_game_text_native_ok(kBump), 1);
}

// The forced block offers itself to the precise slice even when nothing
// is due; without precise slices it runs compiled.
TEST(ExampleForms, ForcedBlockTakesThePreciseSlice) {
    for (int precise = 0; precise < 2; ++precise) {
        SCOPED_TRACE(precise);
        GuestHarness h;
        h.load_text(kLoad, example_text());
        h.use_tables(&k_example_tables);
        g_psx_precise_slice = precise;
        RunReport r = h.call(kTwice, {21});
        g_psx_precise_slice = 0;
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(h.cpu().gpr[PSX_REG_V0], 42u);
        EXPECT_EQ(r.interpreted, precise ? 2u : 0u);
    }
}

}  // namespace
