// The debug-port formatted print of the shipped image, in the guest-function
// harness: the bytes it writes to the debug port for each conversion, with
// the ROM's own digit and notice texts.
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

constexpr u32 FMT = 0x80001000, STR = 0x80001200, STR2 = 0x80001300;

class DebugPrint : public ::testing::Test {
protected:
    void SetUp() override {
        psx_bios_activate(psx_bios_bundled());
        std::ifstream in(CORVANE_BIOS_IMAGE, std::ios::binary);
        rom_.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_EQ(rom_.size(), 0x80000u);
        h_.set_rom(rom_);
    }
    std::string rom_text(u32 off, u32 n) const { return std::string(reinterpret_cast<const char*>(&rom_[off]), n); }
    // Prints fmt with up to three register values and further stack values;
    // returns the port bytes.
    std::string print(const std::string& fmt, std::vector<u32> values = {}) {
        h_.write_ram(FMT, fmt.c_str(), static_cast<u32>(fmt.size() + 1));
        std::vector<u32> args{FMT};
        for (size_t i = 0; i < values.size() && i < 3; ++i) args.push_back(values[i]);
        for (size_t i = 3; i < values.size(); ++i)
            h_.write_word(GuestHarness::kStackTop + 4u * static_cast<u32>(i + 1), values[i]);
        last_ = h_.call(0xBFC091EC, args);
        EXPECT_EQ(last_.stop, Stop::Returned) << last_.fatal_reason;
        std::string out;
        for (const auto& m : last_.mmio)
            if (m.write && m.phys == 0x1F802080u) {
                EXPECT_EQ(m.width, 1u);
                out += static_cast<char>(m.value);
            }
        return out;
    }
    std::vector<u8> rom_;
    GuestHarness h_;
    RunReport last_;
};

TEST_F(DebugPrint, Conversions) {
    const std::string minus = rom_text(0x9F88, 1), prefix = rom_text(0x9F8C, 2), fill = rom_text(0x9F84, 1);
    const std::string pct = rom_text(0x9F00, 1), hex0 = rom_text(0x9F1C, 1);
    h_.write_ram(STR, "ab", 3);
    h_.write_ram(STR2, "abcdef", 7);
    struct Case {
        std::string fmt;
        std::vector<u32> values;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"plain text", {}, "plain text"},
        {"%5s|%5s|%4s", {STR, STR2, 0}, fill + fill + fill + "ab|abcdef|" + fill + fill + fill + fill},
        {"%8x %x %x", {0x1F, 0, 0xDEADBEEF}, "1f " + hex0 + " deadbeef"},
        {"%d %d %u %i", {static_cast<u32>(-5), 0x80000000u, 0xFFFFFFFFu, 0},
         minus + "5 " + minus + "2147483648 4294967295 0"},
        {"%p %p", {0, 0x00ABCDEF}, prefix + "00000000 " + prefix + "00abcdef"},
        {"[%c]", {0x141}, "[A]"},
        {"100%%", {}, "100" + pct},
        {"end%", {}, "end" + pct},
        {"%X%d", {7}, rom_text(0x9F90, 22) + "X" + rom_text(0x9FA8, 1) + "7"},
        {"%d%d%d%d%d", {1, 2, 3, 4, 5}, "12345"},
    };
    for (const Case& c : cases) EXPECT_EQ(print(c.fmt, c.values), c.want) << c.fmt;
}

// Runs are written with the counted writer: one call per pending run (an
// empty one between adjacent conversions), the end of the format once.
TEST_F(DebugPrint, WriterCallsAndFrame) {
    h_.stub(0xBFC09198);
    h_.stub(0xBFC091E0);
    h_.write_ram(FMT, "ab%%%%cd", 9);
    const RunReport r = h_.call(0xBFC091EC, {FMT, 1, 2, 3});
    ASSERT_EQ(r.stop, Stop::Returned);
    ASSERT_EQ(r.calls.size(), 5u);
    EXPECT_EQ(r.calls[0].target, 0xBFC09198u);
    EXPECT_EQ(r.calls[0].args[0], FMT);
    EXPECT_EQ(r.calls[0].args[1], 2u);
    EXPECT_EQ(r.calls[1].target, 0xBFC091E0u);
    EXPECT_EQ(r.calls[1].args[0], 0xBFC09F00u);
    EXPECT_EQ(r.calls[2].args[1], 0u);  // the empty run between the two conversions
    EXPECT_EQ(r.calls[4].target, 0xBFC09198u);
    EXPECT_EQ(r.calls[4].args[0], FMT + 6);
    EXPECT_EQ(r.calls[4].args[1], 2u);
    // a1-a3 went to the caller's argument slots; sp and the s registers are back.
    EXPECT_EQ(h_.read_word(GuestHarness::kStackTop + 4), 1u);
    EXPECT_EQ(h_.read_word(GuestHarness::kStackTop + 12), 3u);
    EXPECT_EQ(h_.cpu().gpr[29], GuestHarness::kStackTop);

    const RunReport none = h_.call(0xBFC091EC, {0});
    EXPECT_EQ(none.stop, Stop::Returned);
    EXPECT_EQ(none.call_count, 0u);
}

TEST_F(DebugPrint, PreservesSavedRegisters) {
    for (u32 i = 16; i < 24; ++i) h_.cpu().gpr[i] = 0x5000u + i;
    h_.cpu().gpr[30] = 0x6000;
    print("%3s %d %x", {STR, 12, 0x34});
    for (u32 i = 16; i < 24; ++i) EXPECT_EQ(h_.cpu().gpr[i], 0x5000u + i);
    EXPECT_EQ(h_.cpu().gpr[30], 0x6000u);
}

}  // namespace
