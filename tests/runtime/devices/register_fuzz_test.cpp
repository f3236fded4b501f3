// Any value written to any interrupt, DMA or root-counter register, at any
// width, with guest time moving in between, is handled inside guest memory
// and leaves each device in a state its snapshot reader accepts: at worst a
// transfer length the console cannot do stops the run through the fatal
// halt with its message.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstring>
#include <random>

#include "runtime/core/cycles.h"
#include "runtime/core/mmio.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/timers.h"
#include "runtime/fakes/fake_log.h"
#include "tests/harness/guest_harness.h"

namespace {

std::jmp_buf g_fatal_jmp;
void on_fatal(const char*, void*) { std::longjmp(g_fatal_jmp, 1); }

bool sections_accept_their_own_bodies() {
    u8 dma[PSX_DMA_SNAPSHOT_BYTES], timers[PSX_TIMERS_SNAPSHOT_BYTES], irq[PSX_IRQ_SNAPSHOT_BYTES];
    dma_snapshot_write(dma);
    timers_snapshot_write(timers, sizeof timers);
    interrupts_snapshot_write(irq, sizeof irq);
    return dma_snapshot_read(dma, sizeof dma) && timers_snapshot_read(timers, sizeof timers) &&
           interrupts_snapshot_read(irq, sizeof irq);
}

TEST(RegisterFuzzTest, RandomWritesNeverReachOutsideGuestMemory) {
    harness::GuestHarness h;
    fake_fatal_set_handler(&on_fatal, nullptr);
    std::mt19937 rng(12345);
    volatile int fatals = 0;
    // One write per call: setjmp's frame lives only as long as the write, so no
    // local of the loop is changed between setjmp and the fatal's longjmp.
    auto write_once = [&](int i) -> bool {
        const u32 phys = 0x1F801070u + (rng() % (0x1F801130u - 0x1F801070u));
        const u32 value = rng();
        const u32 kind = rng() % 4;
        if (setjmp(g_fatal_jmp) != 0) {
            fatals = fatals + 1;
            EXPECT_NE(std::strstr(fake_fatal_last_reason(), "insane transfer length"), nullptr)
                << fake_fatal_last_reason();
            dma_init();
            return true;
        }
        if (kind == 0) mmio_write32(phys & ~3u, value);
        else if (kind == 1) mmio_write16(phys & ~1u, static_cast<u16>(value));
        else if (kind == 2) mmio_write8(phys, static_cast<u8>(value));
        else psx_advance_cycles_g(value % 5000);
        (void)mmio_read32(phys & ~3u);
        // The devices never leave the states their snapshot readers accept (every
        // field within what the running program can hold).
        if (i % 64 == 0 && !sections_accept_their_own_bodies()) {
            ADD_FAILURE() << "after write " << i;
            return false;
        }
        return true;
    };
    for (int i = 0; i < 20000; ++i)
        if (!write_once(i)) break;
    fake_fatal_set_handler(nullptr, nullptr);
    // Everything stays within its registers' bits.
    EXPECT_EQ(i_mask & ~0x7FFu, 0u);
    EXPECT_TRUE(sections_accept_their_own_bodies());
    EXPECT_LT(fatals, 20000);
}

}  // namespace
