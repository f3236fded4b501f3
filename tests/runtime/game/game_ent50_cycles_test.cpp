// The object units' cycle routines (the frame's copies): batch limits
// outside compiled functions, the open batch inside them, the overflowing
// batch, the guest-cycle scale, and the load timing with and without a
// pending load, beyond the fast window and with the load-delay model off.
#include "game_ent50_fixture.h"
#include "runtime/core/memory.h"

namespace gent50test {
namespace {

struct Clock {
    GuestHarness h;
    u64 start;
    Clock() {
        g_plp_cycle_diag = 1;
        g_plp_svc_calls = 0;
        start = psx_cycle_count;
    }
    ~Clock() {
        g_plp_cycle_diag = 0;
        g_psx_gcs_recip_q16 = 0x10000u;
        g_psx_gcs_frac = 0;
        g_psx_cyc_bb_defer = 0;
        g_psx_cyc_batch = 0;
        g_psx_cyc_batch_limit = 0;
    }
    u64 committed() const { return psx_cycle_count - start; }
};

TEST(GameEnt50Cycles, BatchLimitsAndOverflow) {
    struct Case {
        u64 ahead;  // deadline distance, 0 = due at once (next service 0)
        u32 n;
        u32 batch, committed;
        bool serviced;
    };
    const Case cases[] = {{10, 9, 9, 0, false}, {10, 10, 0, 10, true}, {0, 1, 0, 1, true}, {200, 63, 63, 0, false}};
    for (const Case& c : cases) {
        Clock k;
        psx_next_service_cycle = c.ahead ? psx_cycle_count + c.ahead : 0;
        psx_cyc_charge(c.n);
        SCOPED_TRACE(testing::Message() << c.ahead << " " << c.n);
        EXPECT_EQ(g_psx_cyc_batch, c.batch);
        EXPECT_EQ(k.committed(), c.committed);
        EXPECT_EQ(g_plp_svc_calls != 0, c.serviced);
    }
    {  // inside a compiled function the batch grows past the deadline until a flush
        Clock k;
        psx_next_service_cycle = psx_cycle_count + 5;
        g_psx_cyc_bb_defer = 1;
        psx_cyc_charge(40);
        psx_cyc_charge(40);
        EXPECT_EQ(g_psx_cyc_batch, 80u);
        EXPECT_EQ(k.committed(), 0u);
        psx_cyc_batch_flush();
        EXPECT_EQ(k.committed(), 80u);
        EXPECT_EQ(g_plp_svc_calls, 1u);
    }
    {  // an overflowing batch is committed alone first, then the charge
        Clock k;
        psx_next_service_cycle = ~0ull;
        g_psx_cyc_bb_defer = 1;
        g_psx_cyc_batch = 0xFFFFFFF0u;
        psx_cyc_charge(0x20);
        EXPECT_EQ(k.committed(), 0xFFFFFFF0ull + 0x20);
        EXPECT_EQ(g_psx_cyc_batch, 0u);
    }
    {  // a scale of one half: the first cycle only sets the fraction
        Clock k;
        psx_next_service_cycle = ~0ull;
        g_psx_gcs_recip_q16 = 0x8000u;
        psx_cyc_charge(1);
        EXPECT_EQ(g_psx_gcs_frac, 0x8000u);
        EXPECT_EQ(k.committed(), 0u);
        psx_cyc_charge(1);
        EXPECT_EQ(g_psx_gcs_frac, 0u);
        EXPECT_EQ(k.committed(), 1u);
    }
}

TEST(GameEnt50Cycles, LoadTiming) {
    Clock k;
    CPUState& cpu = k.h.cpu();
    psx_next_service_cycle = ~0ull;
    g_psx_cyc_bb_defer = 1;
    g_psx_load_delay = 1;
    k.h.write_word(0x80100000u, 0x11223344u);
    cpu.ld_pending = PSX_LD_NONE;
    cpu.ld_current = 0;
    cpu.ld_countdown[0] = 0;
    const u32 b0 = g_psx_cyc_batch;
    EXPECT_EQ(psx_cyc_load_word(&cpu, 0x80100000u, 8, 0), 0x11223344u);  // its own cycle, none pending: 7
    EXPECT_EQ(g_psx_cyc_batch - b0, 1u + 7u);
    EXPECT_EQ(cpu.ld_pending, 8u);
    const u32 b1 = g_psx_cyc_batch;
    psx_cyc_load_half(&cpu, 0x80100000u, 9, 0);  // another register pending: 5
    EXPECT_EQ(g_psx_cyc_batch - b1, 1u + 5u);
    EXPECT_EQ(cpu.ld_last, 8u);
    const u32 b2 = g_psx_cyc_batch;
    psx_cyc_load_word(&cpu, 0x80100000u, 9, 0);  // the same register: into slot 0, 5
    EXPECT_EQ(g_psx_cyc_batch - b2, 1u + 5u);
    EXPECT_EQ(cpu.ld_last, 0u);
    // The scratchpad is beyond the fast window: read through the memory map.
    k.h.write_scratchpad(0x10, "\x78\x56\x34\x12", 4);
    EXPECT_EQ(psx_cyc_load_word(&cpu, 0x1F800010u, 10, 0), 0x12345678u);
    // The model off: fast loads charge nothing.
    g_psx_load_delay = 0;
    const u32 b3 = g_psx_cyc_batch;
    psx_cyc_load_word(&cpu, 0x80100000u, 11, 0);
    EXPECT_EQ(g_psx_cyc_batch, b3);
    g_psx_load_delay = -1;
}

}  // namespace
}  // namespace gent50test
