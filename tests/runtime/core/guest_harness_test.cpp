// The guest-function harness itself: one alive at a time, writers routed by
// the memory map, logs that stay bounded on long runs.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "demo_rows.h"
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

}  // namespace
