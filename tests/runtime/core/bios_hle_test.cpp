// BIOS event-call HLE: the plan from the six start-up flags, the event
// functions on a guest event table, the shell skip and the call ring.
#include "runtime/core/bios_hle.h"

#include <gtest/gtest.h>

#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/cycles.h"
#include "runtime/core/fntrace.h"
#include "runtime/fakes/core_fake.h"
#include "tests/harness/guest_harness.h"

namespace {

constexpr u32 kTable = 0x80003000u;
constexpr u32 kEvents = 4;

class BiosHleTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = psx_bios_image;
        psx_bios_image = PsxBiosImage{};
        psx_bios_image.shell_entry_phys = 0x30000u;
        psx_bios_image.deliver_event_ret = 0xBFC0DEA0u;
        psx_bios_image.image_id = "test";
        psx_bios_hle_reset();
        psx_bios_hle_configure(1, 1);
        cpu = &h.cpu();
        h.write_word(0x80000120u, kTable);
        h.write_word(0x80000124u, kEvents * PSX_EVCB_SIZE);
    }
    void TearDown() override {
        psx_bios_hle_reset();
        psx_bios_image = saved_;
        fntrace_restore_game_started(0);
    }
    u32 call(u32 fn, u32 a0 = 0, u32 a1 = 0, u32 a2 = 0, u32 a3 = 0) {
        cpu->gpr[9] = fn;
        cpu->gpr[4] = a0;
        cpu->gpr[5] = a1;
        cpu->gpr[6] = a2;
        cpu->gpr[7] = a3;
        EXPECT_EQ(bios_hle_dispatch(cpu, 0xB0), 1) << "function " << fn;
        return cpu->gpr[2];
    }
    u32 status(u32 i) { return h.read_word(kTable + PSX_EVCB_SIZE * i + 4); }
    harness::GuestHarness h;
    CPUState* cpu = nullptr;
    PsxBiosImage saved_{};
};

TEST_F(BiosHleTest, PlanFollowsTheRequestAndTheImageAnchors) {
    struct Case {
        PsxBiosHleRequest in;
        PsxBiosHlePlan out;
    };
    const Case cases[] = {
        {{0, 0, 0, 1, 1, 1}, {0, 0, 0, 0}},
        {{1, 0, 0, 1, 1, 1}, {1, 1, 0, 0}},
        {{1, 1, 0, 1, 1, 1}, {1, 0, 0, 0}},  // keep the intro
        {{1, 0, 0, 0, 1, 1}, {0, 1, 1, 0}},  // no handler-return anchor (the compiled VidaVIVO)
        {{0, 0, 1, 0, 0, 1}, {0, 0, 0, 1}},  // no shell entry
        {{0, 0, 1, 1, 1, 0}, {0, 0, 0, 0}},  // no game entry known
    };
    for (const Case& c : cases) {
        PsxBiosHlePlan p{};
        psx_bios_hle_plan(&p, &c.in);
        EXPECT_EQ(p.call_hle, c.out.call_hle);
        EXPECT_EQ(p.boot_skip, c.out.boot_skip);
        EXPECT_EQ(p.call_hle_unavailable, c.out.call_hle_unavailable);
        EXPECT_EQ(p.boot_skip_unavailable, c.out.boot_skip_unavailable);
    }
    // An image without the anchor leaves the event shortcut off.
    psx_bios_image.deliver_event_ret = 0;
    psx_bios_hle_configure(1, 1);
    EXPECT_EQ(psx_bios_hle_enabled(), 0);
    EXPECT_EQ(psx_bios_hle_boot_skip_enabled(), 1);
    EXPECT_STREQ(psx_bios_hle_backend_name(), "LLE (recompiled BIOS)");
    EXPECT_EQ(bios_hle_dispatch(cpu, 0xB0), 0);
}

TEST_F(BiosHleTest, OpenTestEnableDisableCloseOnTheEventTable) {
    const u64 c0 = psx_get_cycle_count();
    const u32 handle = call(8, 0xF0000003u, 0x20, 0x2000, 0);
    EXPECT_EQ(handle, 0xF1000000u);
    EXPECT_EQ(psx_get_cycle_count() - c0, 46u);
    EXPECT_EQ(status(0), PSX_EV_DISABLED);
    EXPECT_EQ(call(12, handle), 1u);
    EXPECT_EQ(status(0), PSX_EV_ENABLED);
    // DeliverEvent marks a matching "mark" event as fired.
    call(7, 0xF0000003u, 0x20);
    EXPECT_EQ(status(0), PSX_EV_FIRED);
    EXPECT_EQ(call(11, handle), 1u);
    EXPECT_EQ(status(0), PSX_EV_ENABLED);
    EXPECT_EQ(call(11, handle), 0u);
    EXPECT_EQ(call(13, handle), 1u);
    EXPECT_EQ(status(0), PSX_EV_DISABLED);
    EXPECT_EQ(call(9, handle), 1u);
    EXPECT_EQ(status(0), PSX_EV_FREE);
    // WaitEvent and unknown functions go to the compiled BIOS.
    cpu->gpr[9] = 10;
    EXPECT_EQ(bios_hle_dispatch(cpu, 0xB0), 0);
    cpu->gpr[9] = 0x20;
    EXPECT_EQ(bios_hle_dispatch(cpu, 0xB0), 0);
}

TEST_F(BiosHleTest, DeliverEventCallsTheHandlerOfACallEvent) {
    // Handler: increments the word at 0x80000400 and returns.
    constexpr u32 kHandler = 0x80100000u;
    const u32 words[] = {0x3C088000u /* lui t0,0x8000 */, 0x8D090400u /* lw t1,0x400(t0) */, 0,
                         0x25290001u /* addiu t1,t1,1 */, 0xAD090400u /* sw t1,0x400(t0) */,
                         0x03E00008u /* jr ra */, 0};
    for (u32 i = 0; i < 7; ++i) h.write_word(kHandler + 4 * i, words[i]);
    dirty_ram_mark_executable_range(kHandler & 0x1FFFFFFFu, sizeof words);
    const u32 handle = call(8, 0xF2000000u, 2, PSX_EV_MODE_CALL, kHandler);
    call(12, handle);
    cpu->gpr[31] = 0x80012345u;
    call(7, 0xF2000000u, 2);
    EXPECT_EQ(h.read_word(0x80000400u), 1u);
    EXPECT_EQ(cpu->gpr[31], 0x80012345u);  // r31 is put back after the handler
    EXPECT_EQ(status(0), PSX_EV_ENABLED);  // a call event is not marked as fired
    call(7, 0xF2000000u, 3);               // another specifier: no call
    EXPECT_EQ(h.read_word(0x80000400u), 1u);
}

TEST_F(BiosHleTest, OpenEventOnAFullTableFails) {
    for (u32 i = 0; i < kEvents; ++i) EXPECT_EQ(call(8, 1, 2, 0x2000, 0), 0xF1000000u | i);
    const u64 c0 = psx_get_cycle_count();
    EXPECT_EQ(call(8, 1, 2, 0x2000, 0), 0xFFFFFFFFu);
    EXPECT_EQ(psx_get_cycle_count() - c0, 6u * kEvents + 40u);
}

TEST_F(BiosHleTest, UnusableTablePassesTheCallOn) {
    h.write_word(0x80000124u, 0x1C01Cu);
    cpu->gpr[9] = 8;
    EXPECT_EQ(bios_hle_dispatch(cpu, 0xB0), 0);
    h.write_word(0x80000120u, 0);
    h.write_word(0x80000124u, 28);
    EXPECT_EQ(bios_hle_dispatch(cpu, 0xB0), 0);
}

TEST_F(BiosHleTest, ShellIsSkippedOnceAndNeverAfterTheGameStarted) {
    EXPECT_EQ(bios_hle_dispatch(cpu, 0x30000u), 1);
    EXPECT_EQ(bios_hle_dispatch(cpu, 0x30000u), 0);
    psx_bios_hle_configure(1, 1);
    fntrace_restore_game_started(1);
    EXPECT_EQ(bios_hle_dispatch(cpu, 0x30000u), 0);
}

TEST_F(BiosHleTest, RepeatedCallsShareOneRingEntry) {
    const u32 handle = call(8, 1, 2, 0x2000, 0);
    const u64 seq = psx_hle_ring_seq();
    for (int i = 0; i < 10; ++i) call(11, handle);
    EXPECT_EQ(psx_hle_ring_seq(), seq + 1);
    const PsxBiosHleRingEntry* e = psx_hle_ring_entry(seq);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->repeat, 10u);
    EXPECT_EQ(e->function, 11u);
    EXPECT_EQ(e->outcome, 1u);
    EXPECT_EQ(psx_hle_ring_entry(seq + 1), nullptr);
}

}  // namespace
