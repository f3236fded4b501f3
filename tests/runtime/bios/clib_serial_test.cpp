// The expansion-region serial console device of the shipped image, in the
// guest-function harness. The expansion region reads 0: the poll finds
// nothing and the transmitter never reports ready.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "runtime/bios/bios_backend.h"
#include "tests/harness/guest_harness.h"

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

namespace {

constexpr u32 V0 = 2;
constexpr u32 OPEN = 0xBFC079C8, POLL = 0xBFC07A24, XFER = 0xBFC07A74, IOCTL = 0xBFC07CA4, SETUP = 0xBFC07968;
constexpr u32 FCB = 0x80006238, BUF = 0x80001000;
constexpr u32 QUEUE = 0xAF40, P1 = 0xAF44, P2 = 0xAF48, AREA = 0xAF4C;

class Serial : public ::testing::Test {
protected:
    void SetUp() override {
        psx_bios_activate(psx_bios_bundled());
        std::ifstream in(CORVANE_BIOS_IMAGE, std::ios::binary);
        rom_.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_EQ(rom_.size(), 0x80000u);
        h_.set_rom(rom_);
        h_.call(SETUP, {});
    }
    void fcb(u32 flags, u32 unit, u32 buffer, u32 count) {
        h_.write_word(FCB, flags);
        h_.write_word(FCB + 4, unit);
        h_.write_word(FCB + 8, buffer);
        h_.write_word(FCB + 0xC, count);
        h_.write_word(FCB + 0x18, 0);
    }
    u32 call(u32 entry, std::vector<u32> args, Stop want = Stop::Returned) {
        report_ = h_.call(entry, std::move(args));
        EXPECT_EQ(report_.stop, want) << std::hex << entry << " " << report_.fatal_reason;
        return h_.cpu().gpr[V0];
    }
    std::vector<u8> rom_;
    GuestHarness h_;
    RunReport report_;
};

TEST_F(Serial, SetUpAndOpen) {
    EXPECT_EQ(h_.read_word(0xB050), 0x1F802000u);
    EXPECT_EQ(h_.read_word(0xB04C), 0x1F802030u);
    EXPECT_EQ(h_.read_word(P1), 0u);
    EXPECT_EQ(h_.read_word(P2), 0u);
    for (u32 unit : {0u, 1u}) {
        fcb(3, unit, 0, 0);
        h_.write_word(P1, 0x1234);
        EXPECT_EQ(call(OPEN, {FCB}), 0u);
        EXPECT_EQ(h_.read_word(FCB), 0x1003u);
        EXPECT_EQ(h_.read_word(P1), AREA);
        EXPECT_EQ(h_.read_word(P2), AREA);
    }
    fcb(3, 2, 0, 0);
    h_.write_word(P1, 0x1234);
    EXPECT_EQ(call(OPEN, {FCB}), 0xFFFFFFFFu);
    EXPECT_EQ(h_.read_word(FCB + 0x18), 6u);
    EXPECT_EQ(h_.read_word(P1), 0x1234u);
    bool progress = false;
    for (const auto& m : report_.mmio) progress |= m.write && m.phys == 0x1F802041u && m.value == 0x0C;
    EXPECT_TRUE(progress);
    EXPECT_EQ(call(POLL, {}), 0u);
}

TEST_F(Serial, Reads) {
    // A count of 0 returns without polling.
    fcb(1, 0, BUF, 0);
    EXPECT_EQ(call(XFER, {FCB, 1}), 0u);
    EXPECT_TRUE(report_.mmio.empty());
    // Non-blocking, three characters queued, count 5: the three, count 2.
    const char queued[] = "abc";
    h_.write_word(P1, AREA);
    h_.write_word(P2, AREA + 3);
    h_.write_ram(AREA, queued, 3);
    h_.kernel_stub(0xC0, 0x17, [this](CPUState& cpu) {
        const u32 p = h_.read_word(P1);
        u8 c = 0;
        h_.read_ram(p, &c, 1);
        h_.write_word(P1, p + 1);
        cpu.gpr[V0] = c;
    });
    fcb(1 | 4, 0, BUF, 5);
    EXPECT_EQ(call(XFER, {FCB, 1}), 0u);
    std::vector<char> got(3);
    h_.read_ram(BUF, got.data(), 3);
    EXPECT_EQ(std::string(got.begin(), got.end()), "abc");
    EXPECT_EQ(h_.read_word(FCB + 0xC), 2u);
    EXPECT_EQ(h_.read_word(FCB + 8), BUF + 3);
    // Blocking with an empty queue: waits through C0:16h for ever.
    fcb(1, 0, BUF, 1);
    h_.kernel_stub(0xC0, 0x16);
    h_.set_dispatch_budget(200);
    call(XFER, {FCB, 1}, Stop::DispatchBudget);
    EXPECT_GT(report_.call_count, 10u);
    EXPECT_EQ(report_.calls.back().function, 0x16u);
}

TEST_F(Serial, Writes) {
    h_.kernel_stub(0xC0, 0x19, [](CPUState& cpu) { cpu.gpr[V0] = 0xFFFFFFFFu; });
    h_.kernel_stub(0xC0, 0x16);
    fcb(2, 0, BUF, 0);
    EXPECT_EQ(call(XFER, {FCB, 2}), 0u);
    EXPECT_TRUE(report_.calls.empty());
    // Not opened for writing, or an unknown direction: C0:19h as a tail call.
    for (u32 dir : {2u, 3u}) {
        fcb(1, 0, BUF, 0);
        EXPECT_EQ(call(XFER, {FCB, dir}), 0xFFFFFFFFu);
        ASSERT_EQ(report_.calls.size(), 1u);
        EXPECT_EQ(report_.calls[0].function, 0x19u);
        EXPECT_EQ(report_.calls[0].args[0], 0xBFC09D08u);
        EXPECT_EQ(report_.calls[0].ra, GuestHarness::kSentinel);
        EXPECT_EQ(h_.cpu().gpr[29], GuestHarness::kStackTop);
    }
    // The transmitter never reports ready: the write waits, sending nothing.
    fcb(2, 0, BUF, 3);
    h_.set_dispatch_budget(200);
    call(XFER, {FCB, 2}, Stop::DispatchBudget);
    for (const auto& m : report_.mmio) EXPECT_FALSE(m.write && m.phys == 0x1F802002u);
    EXPECT_EQ(report_.calls.back().function, 0x16u);
    EXPECT_EQ(h_.read_word(FCB + 8), BUF + 1);
}

TEST_F(Serial, Control) {
    fcb(3, 0, 0, 0);
    h_.write_word(QUEUE, 0xF0);
    EXPECT_EQ(call(IOCTL, {FCB, 0x7401, 5}), 0u);
    EXPECT_EQ(h_.read_word(QUEUE), 0xF1u);
    EXPECT_EQ(call(IOCTL, {FCB, 0x7401, 0}), 0u);
    EXPECT_EQ(h_.read_word(QUEUE), 0xF0u);
    h_.write_word(P1, 0);
    EXPECT_EQ(call(IOCTL, {FCB, 0x7402, 0}), 0u);
    EXPECT_EQ(h_.read_word(P1), AREA);
    for (u32 bad : {0x7404u, 0x6601u, 0u}) {
        h_.write_word(FCB + 0x18, 0);
        EXPECT_EQ(call(IOCTL, {FCB, bad, 0}), 0xFFFFFFFFu) << std::hex << bad;
        EXPECT_EQ(h_.read_word(FCB + 0x18), 22u);
    }
    fcb(3, 0, 0, 0);
    EXPECT_EQ(call(IOCTL, {FCB, 0x7403, 0}), 0u);  // the open again
    EXPECT_EQ(h_.read_word(FCB), 0x1003u);
    EXPECT_EQ(call(IOCTL, {FCB, 0x6602, 0}), 0u);  // nothing at the port
    EXPECT_TRUE(report_.calls.empty());
    EXPECT_EQ(h_.cpu().gpr[29], GuestHarness::kStackTop);
}

TEST_F(Serial, StubsAddTheRecords) {
    h_.kernel_stub(0xB0, 0x47);
    call(0xBFC07D94, {});
    ASSERT_EQ(report_.calls.size(), 1u);
    EXPECT_EQ(report_.calls[0].args[0], 0xBFC0A3D0u);
    call(0xBFC07DA8, {});
    ASSERT_EQ(report_.calls.size(), 1u);
    EXPECT_EQ(report_.calls[0].args[0], 0xBFC0A380u);
    EXPECT_EQ(report_.calls[0].ra, GuestHarness::kSentinel);
}

}  // namespace
