// The formatted-print core of the shipped image (and of a copy with test
// conversion rows), in the guest-function harness, with a stub output
// routine that collects what it is handed.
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

constexpr u32 V0 = 2;
constexpr u32 CORE = 0xBFC088F0;
constexpr u32 OUT = 0x80004000;  // the output routine (a stub)
constexpr u32 FMT = 0x80001000, ARGS = 0x80001800, STR = 0x80001C00, COUNT_AT = 0x80001E00;
constexpr u32 OUT_ARG = 0x12345678;
constexpr u32 ROWS = 0x1E2B0;  // ROM offset of the conversion rows

class Print : public ::testing::Test {
protected:
    void SetUp() override {
        psx_bios_activate(psx_bios_bundled());
        std::ifstream in(CORVANE_BIOS_IMAGE, std::ios::binary);
        rom_.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_EQ(rom_.size(), 0x80000u);
        h_.set_rom(rom_);
        h_.write_ram(STR, "abc", 4);
        h_.stub(OUT, [this](CPUState& cpu) {
            const u32 at = cpu.gpr[4], n = cpu.gpr[5];
            EXPECT_EQ(cpu.gpr[6], OUT_ARG);
            EXPECT_GE(n, 1u);
            std::string s(n, '\0');
            if ((at >> 20) == 0xBFCu)
                std::memcpy(s.data(), &rom_[at & 0x7FFFFu], n);
            else
                h_.read_ram(at, s.data(), n);
            text_ += s;
            runs_.push_back(n);
        });
    }
    // Runs the core on a format and argument words; returns v0.
    i32 print(const std::string& format, std::vector<u32> args = {}) {
        text_.clear();
        runs_.clear();
        h_.write_ram(FMT, format.c_str(), static_cast<u32>(format.size() + 1));
        if (!args.empty()) h_.write_ram(ARGS, args.data(), static_cast<u32>(args.size() * 4));
        report_ = h_.call(CORE, {OUT, OUT_ARG, FMT, ARGS});
        EXPECT_EQ(report_.stop, Stop::Returned) << format << " " << report_.fatal_reason;
        EXPECT_EQ(h_.cpu().gpr[29], GuestHarness::kStackTop) << format;
        return static_cast<i32>(h_.cpu().gpr[V0]);
    }
    void row(u32 index, char c, u32 base, u32 digits, u32 is_signed, u32 prefix, u32 kind) {
        const u32 w[6] = {static_cast<u32>(c), base, digits, is_signed, prefix, kind};
        std::memcpy(&rom_[ROWS + 24 * index], w, sizeof w);
        h_.set_rom(rom_);
    }
    std::vector<u8> rom_;
    GuestHarness h_;
    std::string text_;
    std::vector<u32> runs_;
    RunReport report_;
};

TEST_F(Print, Conversions) {
    const struct {
        const char* format;
        std::vector<u32> args;
        const char* text;
        i32 result;
    } cases[] = {
        {"hello", {}, "hello", 5},
        {"", {}, "", 0},
        {"%d|%i|%u", {static_cast<u32>(-7), 12, 0xFFFFFFFF}, "-7|12|4294967295", 16},
        {"%d", {0x80000000u}, "-2147483648", 11},
        {"%5d", {42}, "   42", 5},
        {"%-5d|", {42}, "42   |", 6},
        {"%=7d|", {42}, "  42   |", 8},
        {"%-=7d|", {42}, "  42   |", 8},
        {"%=*d|", {static_cast<u32>(-7), 42}, "42     |", 8},
        {"%05d", {static_cast<u32>(-42)}, "-0042", 5},
        {"%+d %+ d % d", {42, 42, 42}, "+42 +42  42", 11},
        {"%+u % u", {0xFFFFFFFF, 1}, "4294967295 1", 12},
        {"%x %X %#x %#X", {0xBEEF, 0xBEEF, 0xBEEF, 0xBEEF}, "beef BEEF 0xbeef 0XBEEF", 23},
        {"%#x %#o %#o %o", {0, 8, 0, 8}, "0 010 0 10", 10},
        {"%p", {0x1234}, "  0x1234", 8},
        {"%10p|", {0x1234}, "  0x1234|", 9},
        {"%c%3c%-3c|%.3c", {'A', 'B', 'C', 'D'}, "A  BC  |DDD", 11},
        {"%s|%.2s|%-5s|%5s", {STR, STR, STR, STR}, "abc|ab|abc  |  abc", 18},
        {"%s", {0}, "(null)", 6},
        {"%%|%-3%|%3%", {}, "%|%  |  %", 9},
        {"%.*d|%.d|%.0d", {static_cast<u32>(-7), 5, 0, 0}, "0000005|0|0", 11},
        {"%ld", {5}, "5", 1},
        {"abc%", {}, "abc%", -1},
        {"%-", {}, "%", 1},
        {"%y", {}, "%?", 2},
        {"%4y|", {}, "%?    |", 7},
        {"%3d%y", {123}, "123%?123", 8},
        {"%dxy%y", {5}, "5xy%?x", 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(print(c.format, c.args), c.result) << c.format;
        EXPECT_EQ(text_, c.text) << c.format;
    }
}

TEST_F(Print, RunsAndClamps) {
    EXPECT_EQ(print("plain text"), 10);
    EXPECT_EQ(runs_, (std::vector<u32>{10}));
    EXPECT_EQ(print("%5d", {42}), 5);
    EXPECT_EQ(runs_, (std::vector<u32>{3, 2}));
    // A width of 120 is 90: 89 padding characters, 52 and 37, then the digit.
    EXPECT_EQ(print("%120d", {1}), 90);
    EXPECT_EQ(runs_, (std::vector<u32>{52, 37, 1}));
    EXPECT_EQ(print("%-120d|", {1}), 91);
    EXPECT_EQ(runs_, (std::vector<u32>{1, 52, 37, 1}));
    // A precision of 80 is 60.
    EXPECT_EQ(print("%.80d", {1}), 60);
    EXPECT_EQ(text_, std::string(59, '0') + "1");
    // The count store sees the characters so far.
    EXPECT_EQ(print("ab%ncd", {COUNT_AT}), 4);
    EXPECT_EQ(h_.read_word(COUNT_AT), 2u);
    EXPECT_EQ(text_, "abcd");
}

// Test rows: an ordinal integer, an 8-byte skip, a string with control
// characters shown, a character taken from the format, a two-byte prefix.
TEST_F(Print, TestConversionRows) {
    constexpr u32 LOW = 0xBFC09E40;
    constexpr u32 PREFIX2 = 0xBFC7F000;  // two trap bytes stand in for a prefix text
    std::memcpy(&rom_[0x7F000], "ab", 3);
    row(11, 'r', 10, LOW, 0, 0, 12);
    row(12, 'q', 0, 0, 0, 0, 5);
    row(13, 'v', 0, 0, 0, 0, 6);
    row(14, 'k', 0, 0, 0, 0, 1);
    row(15, 'b', 2, LOW, 0, PREFIX2, 0);
    const struct {
        u32 value;
        const char* text;
    } ordinals[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"}, {12, "12th"}, {13, "13th"},
                    {111, "111th"}, {112, "112th"}, {113, "113th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"},
                    {101, "101st"}};
    for (const auto& o : ordinals) {
        print("%r", {o.value});
        EXPECT_EQ(text_, o.text) << o.value;
    }
    print("%.4r", {1});
    EXPECT_EQ(text_, "01st");  // the precision counts the suffix
    // The skip rounds the cursor up to 8, steps over 8 bytes and converts
    // nothing.
    print("%d%q%d", {1, 0xAAAA, 0xBBBB, 0xCCCC, 2});
    EXPECT_EQ(text_, "112");  // the skip emits the previous text again
    h_.write_ram(STR, "a\x01z\x7F", 5);
    print("%v|%.2v", {STR, STR});
    EXPECT_EQ(text_, "a^Az^_|a^");
    print("%kZ!%3kQ|");
    EXPECT_EQ(text_, "Z!  Q|");
    print("%#b", {5});
    EXPECT_EQ(text_, "ba101");
    // A base of 0 ends in the divide-by-zero break.
    row(16, 'z', 0, LOW, 0, 0, 0);
    h_.write_ram(FMT, "%z", 3);
    const RunReport r = h_.call(CORE, {OUT, OUT_ARG, FMT, ARGS});
    EXPECT_EQ(r.stop, Stop::Fatal);
    EXPECT_NE(r.fatal_reason.find("BREAK"), std::string::npos) << r.fatal_reason;
}

}  // namespace
