// The ROM's C start-up (hooks, banner writer, constructor walk, halt loop)
// and debug-port output of the shipped image, in the guest-function harness.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/bios/bios_backend.h"
#include "tests/harness/guest_harness.h"

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

namespace {

constexpr u32 A0 = 4;
constexpr u32 TEXT = 0x80001000;

class Start : public ::testing::Test {
protected:
    void SetUp() override {
        psx_bios_activate(psx_bios_bundled());
        std::ifstream in(CORVANE_BIOS_IMAGE, std::ios::binary);
        rom_.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_EQ(rom_.size(), 0x80000u);
        h_.set_rom(rom_);
    }
    static std::vector<u32> port_bytes(const RunReport& r) {
        std::vector<u32> out;
        for (const auto& m : r.mmio)
            if (m.write && m.phys == 0x1F802080u) {
                EXPECT_EQ(m.width, 1u);
                out.push_back(m.value);
            }
        return out;
    }
    std::vector<u8> rom_;
    GuestHarness h_;
};

TEST_F(Start, DebugPortWriters) {
    h_.write_ram(TEXT, "ab\xC3", 4);
    EXPECT_EQ(port_bytes(h_.call(0xBFC08338, {TEXT})), (std::vector<u32>{'a', 'b', 0xC3}));
    h_.write_ram(TEXT, "", 1);
    EXPECT_TRUE(port_bytes(h_.call(0xBFC08338, {TEXT})).empty());
    EXPECT_EQ(port_bytes(h_.call(0xBFC08360, {0x141})), (std::vector<u32>{0x41}));
    h_.write_ram(TEXT, "xyz", 3);
    const RunReport buf = h_.call(0xBFC09198, {TEXT, 3});
    EXPECT_EQ(buf.stop, Stop::Returned);
    EXPECT_EQ(port_bytes(buf), (std::vector<u32>{'x', 'y', 'z'}));
    EXPECT_EQ(port_bytes(h_.call(0xBFC091E0, {TEXT + 1})), (std::vector<u32>{'y'}));
}

TEST_F(Start, HooksChangeNothing) {
    for (u32 hook : {0xBFC08330u, 0xBFC08370u, 0xBFC08378u, 0xBFC08380u, 0xBFC08388u, 0xBFC08398u, 0xBFC083A0u,
                     0xBFC083A8u, 0xBFC083B0u}) {
        for (u32 i = 8; i < 29; ++i) h_.cpu().gpr[i] = 0x1000u + i;
        h_.cpu().gpr[2] = 0x55;
        const RunReport r = h_.call(hook, {1, 2, 3, 4});
        EXPECT_EQ(r.stop, Stop::Returned);
        EXPECT_TRUE(r.ram_diff.empty());
        EXPECT_EQ(h_.cpu().gpr[2], 0x55u) << std::hex << hook;
        for (u32 i = 4; i < 8; ++i) EXPECT_EQ(h_.cpu().gpr[i], i - 3) << std::hex << hook;
        for (u32 i = 8; i < 29; ++i) EXPECT_EQ(h_.cpu().gpr[i], 0x1000u + i) << std::hex << hook;
    }
}

// With the shipped zero word the walk calls nothing and ends in the hook
// with the error-number pointer's value; a routine word there is called once.
TEST_F(Start, ConstructorWalk) {
    h_.write_word(0x4B88, 0x80002222);
    const RunReport none = h_.call(0xBFC083B8, {});
    EXPECT_EQ(none.stop, Stop::Returned);
    EXPECT_EQ(none.call_count, 0u);
    EXPECT_EQ(h_.cpu().gpr[A0], 0x80002222u);
    EXPECT_EQ(h_.cpu().gpr[29], GuestHarness::kStackTop);

    const u32 ctor = 0x80020000;
    std::memcpy(&rom_[0x80], &ctor, 4);
    h_.set_rom(rom_);
    h_.stub(ctor);
    const RunReport one = h_.call(0xBFC083B8, {});
    ASSERT_EQ(one.calls.size(), 1u);
    EXPECT_EQ(one.calls[0].target, ctor);
    EXPECT_EQ(one.calls[0].ra, 0xBFC0846Cu);
}

// The start-up routine: hooks, banner, walk and hooks in order, then the
// boot entry with a0-a2 = 0 and the exit routine with its result.
TEST_F(Start, StartUpRoutineOrder) {
    h_.stub(0xBFC00144, [](CPUState& cpu) { cpu.gpr[2] = 7; });
    h_.stub(0xBFC00084);
    h_.stub(0xBFC083B8);
    const RunReport r = h_.call(0xBFC0912C, {9, 9, 9});
    ASSERT_EQ(r.calls.size(), 3u);
    EXPECT_EQ(r.calls[0].target & 0x1FFFFFFFu, 0x1FC083B8u);
    EXPECT_EQ(r.calls[0].ra, 0xBFC09160u);
    EXPECT_EQ(r.calls[1].target & 0x1FFFFFFFu, 0x1FC00144u);
    EXPECT_EQ(r.calls[1].args[0] | r.calls[1].args[1] | r.calls[1].args[2], 0u);
    EXPECT_EQ(r.calls[2].target & 0x1FFFFFFFu, 0x1FC00084u);
    EXPECT_EQ(r.calls[2].args[0], 7u);
    EXPECT_EQ(r.calls[2].ra, 0xBFC09198u);
    std::string banner;
    for (u32 b : port_bytes(r)) banner += static_cast<char>(b);
    EXPECT_FALSE(banner.empty());
    EXPECT_EQ(banner.back(), '\n');
}

TEST_F(Start, HaltLoopKeepsCheckingInterrupts) {
    h_.set_cycle_budget(2000);
    const RunReport r = h_.call(0xBFC08390, {});
    EXPECT_EQ(r.stop, Stop::CycleBudget);
    ASSERT_FALSE(r.irq_check_pcs.empty());
    EXPECT_EQ(r.irq_check_pcs.back(), 0xBFC08390u);
}

}  // namespace
