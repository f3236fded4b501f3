// The guest-function harness itself: one alive at a time, writers routed by
// the memory map, logs that stay bounded on long runs.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo_rows.h"
#include "runtime/core/cycles.h"
#include "runtime/core/memory.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestHarness;

TEST(GuestHarness, OnlyOneIsAliveAtATime) {
    {
        GuestHarness h;
        EXPECT_THROW(GuestHarness second, std::logic_error);
    }
    GuestHarness again;  // the first one has ended
    SUCCEED();
}

TEST(GuestHarness, StartsWithBevSetAndZeroedMemory) {
    GuestHarness h;
    EXPECT_EQ(h.cpu().cop0[PSX_COP0_SR], 0x00400000u);
    EXPECT_EQ(h.read_word(0x80000080u), 0u);
    EXPECT_EQ(h.cpu().gpr[PSX_REG_SP], GuestHarness::kStackTop);
}

TEST(GuestHarness, WritersRouteByTheMemoryMap) {
    GuestHarness h;
    h.write_word(0x80001000u, 0x11223344u);
    EXPECT_EQ(h.read_word(0xA0001000u), 0x11223344u);  // KSEG1 view of the same RAM
    EXPECT_EQ(h.read_word(0x00201000u), 0x11223344u);  // a RAM mirror
    h.write_word(0x1F800010u, 0x55667788u);
    u32 w;
    std::memcpy(&w, scratchpad + 0x10, 4);
    EXPECT_EQ(w, 0x55667788u);
    EXPECT_EQ(h.read_word(0x9F800010u), 0x55667788u);

    const u32 refused[] = {0xBF800010u, 0x1F801070u, 0xBFC00000u, 0x00800000u, 0xFFFE0130u, 0x1F800400u};
    for (u32 a : refused) {
        SCOPED_TRACE(a);
        EXPECT_THROW(h.write_word(a, 1), std::out_of_range);
        EXPECT_THROW(h.read_word(a), std::out_of_range);
    }
    // A write that runs past the scratchpad writes nothing.
    const u8 bytes[4] = {1, 2, 3, 4};
    EXPECT_THROW(h.write_ram(0x1F8003FEu, bytes, 4), std::out_of_range);
    EXPECT_EQ(scratchpad[0x3FE], 0);
    EXPECT_THROW(h.write_scratchpad(0x3FE, bytes, 4), std::out_of_range);
    EXPECT_EQ(scratchpad[0x3FE], 0);
}

TEST(GuestHarness, LongRunsKeepCountsAndABoundedTail) {
    GuestHarness h;
    h.load_text(0x80020000u, GuestHarness::read_fixture("demo.bin"));
    h.use_tables(&k_demo_tables);
    h.set_cycle_budget(400000);
    // A count of 0 makes demo_sum_scaled's loop run for 2^32 passes.
    harness::RunReport r = h.call(PSX_ENTRY_func_80020024, {0x80020080u, 0});
    EXPECT_EQ(r.stop, harness::Stop::CycleBudget);
    EXPECT_GT(r.irq_check_count, harness::kTail);
    EXPECT_EQ(r.irq_check_pcs.size(), harness::kTail);
    EXPECT_EQ(r.irq_check_pcs.back(), 0x80020034u);
}


// Two functions whose code writes the entry record on every pass (as the
// entry stubs of a shared body do): one resumes at its resume row, the
// other always runs from its entry. Only the second is reported.
void every_pass_resumes(CPUState* cpu) {
    g_psx_last_fn_entry = 0x80050000u;
    const u32 pc = cpu->pc;
    cpu->pc = 0;
    cpu->gpr[PSX_REG_V0] = pc == 0x80050008u ? 2u : 1u;
    cpu->pc = cpu->gpr[PSX_REG_RA];
}
void every_pass_ignores_resume(CPUState* cpu) {
    g_psx_last_fn_entry = 0x80060000u;
    cpu->pc = 0;
    cpu->gpr[PSX_REG_V0] = 1u;
    cpu->pc = cpu->gpr[PSX_REG_RA];
}

TEST(GuestHarness, RowsWrittenOnEveryPassAreCheckedByTheirFirstExit) {
    static const PsxDispatchRow rows[] = {
        {0x80050000u, 0, 0, 1, every_pass_resumes},
        {0x80050008u, 0x80050008u, 0, 1, every_pass_resumes},
        {0x80060000u, 0, 1, 1, every_pass_ignores_resume},
        {0x80060008u, 0x80060008u, 1, 1, every_pass_ignores_resume},
    };
    static const u32 ranges[] = {0x80050000u, 0x10u, 0x80060000u, 0x10u, 0, 0};
    constexpr u32 kWords = (0x60008u - 0x50000u) / 4 + 1;
    static u16 index[kWords] = {};
    index[0] = 1;
    index[2] = 2;
    index[0x4000] = 3;
    index[0x4002] = 4;
    const PsxDispatchTables tables{rows, 4, index, 0x50000u, kWords, ranges, 2};
    GuestHarness h;
    h.load_text(0x80050000u, std::vector<u8>(0x10010, 0));
    EXPECT_EQ(harness::rows_not_resumed(h, tables), (std::vector<std::string>{"0x80060008"}));
}

}  // namespace
