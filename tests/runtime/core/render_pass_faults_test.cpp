// Render-pass faults: the guest-cycle watchdog's limit from the environment,
// and eight faults (watchdog overruns, leaked VRAM writes, refused device
// reads) switching passes off until the session is reset.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/core/render_pass.h"

namespace {

TEST(RenderPassFaults, WatchdogLimitFromTheEnvironment) {
    // Read once per process: 999 and 8000000 keep the default, 5000 lowers it.
    setenv("PSX_RENDER_PASS_WATCHDOG", "5000", 1);
    EXPECT_EQ(watchdog_cycles(), 5000u);
    setenv("PSX_RENDER_PASS_WATCHDOG", "999", 1);
    EXPECT_EQ(watchdog_cycles(), 5000u);
    unsetenv("PSX_RENDER_PASS_WATCHDOG");
}

TEST(RenderPassFaults, EightFaultsDisablePassesUntilReset) {
    render_pass_reset_session();
    for (int i = 0; i < 7; ++i) {
        watchdog_overrun(0);  // outside a pass: counted, nothing to abort
        note_fault("guest-cycle watchdog");
    }
    RenderPassStats s{};
    render_pass_get_stats(&s);
    EXPECT_EQ(s.watchdog, 7u);
    EXPECT_EQ(s.aborted, 7u);
    EXPECT_EQ(s.disabled, 0u);
    EXPECT_NE(transaction_status(RP_STATUS_KIND_PASS), RP_STATUS_DISABLED);
    watchdog_overrun(0);
    note_fault("guest-cycle watchdog");
    render_pass_get_stats(&s);
    EXPECT_EQ(s.disabled, 1u);
    for (int k : {RP_STATUS_KIND_PASS, RP_STATUS_KIND_EYE, RP_STATUS_KIND_LOCAL})
        EXPECT_EQ(transaction_status(k), RP_STATUS_DISABLED);
    render_pass_reset_session();
    render_pass_get_stats(&s);
    EXPECT_EQ(s.disabled, 0u);
    EXPECT_EQ(s.watchdog, 0u);
    EXPECT_NE(transaction_status(RP_STATUS_KIND_PASS), RP_STATUS_DISABLED);
}

}  // namespace
