// The ROM's C library (byte copies, compare, fill, text to integer and the
// Shell sort) of the shipped image, in the guest-function harness.
#include <gtest/gtest.h>

#include <algorithm>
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

constexpr u32 V0 = 2, A0 = 4, A1 = 5;
constexpr u32 MEMCPY = 0xBFC085D8, MEMMOVE = 0xBFC08604, MEMCMP = 0xBFC08674, MEMSET = 0xBFC086C4;
constexpr u32 STRTOL = 0xBFC086E8, QSORT = 0xBFC08478;
constexpr u32 BUF = 0x80001000, TEXT = 0x80002000, ENDP = 0x80002100, ERR_TARGET = 0x80002200;
constexpr u32 ERRNO_WORD = 0x4C74, ERRNO_POINTER = 0x4B88;
constexpr u32 CMP = 0x80003000;  // the sort's comparison routine (a stub)

class CLib : public ::testing::Test {
protected:
    void SetUp() override {
        psx_bios_activate(psx_bios_bundled());
        std::ifstream in(CORVANE_BIOS_IMAGE, std::ios::binary);
        rom_.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_EQ(rom_.size(), 0x80000u);
        h_.set_rom(rom_);
    }
    void put(u32 addr, const std::string& s) { h_.write_ram(addr, s.data(), static_cast<u32>(s.size())); }
    std::string bytes(u32 addr, u32 n) {
        std::string s(n, '\0');
        h_.read_ram(addr, s.data(), n);
        return s;
    }
    RunReport run(u32 entry, std::vector<u32> args) {
        RunReport r = h_.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        return r;
    }
    u32 call(u32 entry, std::vector<u32> args) {
        run(entry, std::move(args));
        return h_.cpu().gpr[V0];
    }
    std::vector<u8> rom_;
    GuestHarness h_;
};

TEST_F(CLib, CopiesCompareAndFill) {
    put(BUF, "abcdefgh");
    EXPECT_EQ(call(MEMCPY, {BUF + 1, BUF, 5}), BUF + 1);  // forward copy from below repeats
    EXPECT_EQ(bytes(BUF, 8), "aaaaaagh");

    put(BUF, "abcdefgh");
    EXPECT_EQ(call(MEMMOVE, {BUF + 2, BUF, 5}), BUF + 2);  // destination above: from the end
    EXPECT_EQ(bytes(BUF, 8), "ababcdeh");
    put(BUF, "abcdefgh");
    EXPECT_EQ(call(MEMMOVE, {BUF, BUF + 3, 5}), BUF);
    EXPECT_EQ(bytes(BUF, 8), "defghfgh");
    const RunReport same = run(MEMMOVE, {BUF, BUF, 8});
    EXPECT_TRUE(same.ram_diff.empty());
    EXPECT_EQ(h_.cpu().gpr[V0], BUF);
    EXPECT_EQ(call(MEMCPY, {BUF, BUF + 4, 0}), BUF);
    EXPECT_EQ(call(MEMMOVE, {BUF + 4, BUF, 0}), BUF + 4);

    put(BUF, "\x80zz");
    put(BUF + 0x10, "\x7Fzz");
    EXPECT_EQ(call(MEMCMP, {BUF, BUF + 0x10, 3}), 1u);  // unsigned bytes
    EXPECT_EQ(call(MEMCMP, {BUF + 0x10, BUF, 3}), 0xFFFFFFFFu);
    EXPECT_EQ(call(MEMCMP, {BUF + 1, BUF + 0x11, 2}), 0u);
    EXPECT_EQ(call(MEMCMP, {BUF, BUF + 0x10, 0}), 0u);

    put(BUF, "--------");
    EXPECT_EQ(call(MEMSET, {BUF + 1, 0x1234, 3}), BUF + 1);
    EXPECT_EQ(bytes(BUF, 6), "-\x34\x34\x34--");
}

TEST_F(CLib, TextToInteger) {
    // end: offset of the end pointer from the text, or -1 when untouched;
    // err: the error number stored, or 0 when the error words stay.
    const struct {
        const char* text;
        u32 base, value;
        int end;
        u32 err;
    } cases[] = {
        {"  -42", 10, static_cast<u32>(-42), 6, 0},
        {"+7", 10, 7, 3, 0},
        {"\t\n 5", 10, 5, 5, 0},
        {"12 34", 10, 12, 3, 0},
        {"- 5", 10, 0, 2, 0},
        {"--5", 10, 0, 2, 0},
        {"017", 0, 15, 4, 0},
        {"0x1A", 0, 6, 5, 0},
        {"0x1f", 0, 11, 5, 0},
        {"00x1f", 0, 11, 6, 0},
        {"08", 0, 0, 2, 0},
        {"0X1A", 0, 0, 2, 0},
        {"0x", 0, 0, 3, 0},
        {"0x1A", 16, 3334, 5, 0},
        {"ff", 16, 0x7FFFFFFF, 1, 34},
        {"FF", 16, 0x7FFFFFFF, 1, 34},
        {"zz", 36, 555, 3, 0},
        {"5a", 10, 40, 3, 0},
        {"a", 10, 0x7FFFFFFF, 1, 34},
        {"k", 10, 0, 2, 0},  // 'k' is the digit 0: the NUL ends the scan
        {"2147483646", 10, 0x7FFFFFFE, 11, 0},
        {"2147483647", 10, 0x7FFFFFFF, 10, 34},
        {"-2147483646", 10, static_cast<u32>(-2147483646), 12, 0},
        {"-2147483647", 10, 0x80000000u, 11, 34},
        {"4294967296", 10, 0x7FFFFFFF, 10, 34},
        {"5000000000", 10, static_cast<u32>(5000000000ull), 11, 0},
        {"\xB5", 10, 0, 1, 0},
        {"12", 1, 0, -1, 22},
        {"12", 37, 0, -1, 22},
        {"12", 0xFFFFFFFF, 0, -1, 22},
    };
    for (const auto& c : cases) {
        const std::string text = c.text;
        put(TEXT, text + '\0');
        h_.write_word(ENDP, 0xDEADBEEF);
        h_.write_word(ERRNO_WORD, 0x5A5A);
        h_.write_word(ERRNO_POINTER, ERR_TARGET);
        h_.write_word(ERR_TARGET, 0x5A5A);
        EXPECT_EQ(call(STRTOL, {TEXT, ENDP, c.base}), c.value) << c.text << " base " << c.base;
        EXPECT_EQ(h_.read_word(ENDP), c.end < 0 ? 0xDEADBEEF : TEXT + static_cast<u32>(c.end)) << c.text;
        const u32 err = c.err ? c.err : 0x5A5A;
        EXPECT_EQ(h_.read_word(ERRNO_WORD), err) << c.text;
        EXPECT_EQ(h_.read_word(ERR_TARGET), err) << c.text;
    }
    // Without an end-pointer word nothing is stored for it.
    put(TEXT, std::string("99", 3));
    const RunReport r = run(STRTOL, {TEXT, 0, 10});
    EXPECT_EQ(h_.cpu().gpr[V0], 99u);
    EXPECT_TRUE(r.ram_diff.empty() || std::all_of(r.ram_diff.begin(), r.ram_diff.end(),
                                                  [](const harness::ByteDiff& d) { return d.addr >= 0x801F0000u; }));
}

class Sort : public CLib {
protected:
    // Sorts words through a comparison stub (lower word > upper word: 1).
    RunReport sort(std::vector<u32>& words, u32 size = 4, int fixed = 2) {
        h_.write_ram(BUF, words.data(), static_cast<u32>(words.size() * 4));
        h_.stub(CMP, [this, fixed](CPUState& cpu) {
            if (fixed != 2) {
                cpu.gpr[V0] = static_cast<u32>(fixed);
                return;
            }
            const i32 a = static_cast<i32>(h_.read_word(cpu.gpr[A0]));
            const i32 b = static_cast<i32>(h_.read_word(cpu.gpr[A1]));
            cpu.gpr[V0] = a > b ? 1u : (a < b ? 0xFFFFFFFFu : 0u);
        });
        RunReport r = run(QSORT, {BUF, static_cast<u32>(words.size() * 4 / (size ? size : 4)), size, CMP});
        h_.read_ram(BUF, words.data(), static_cast<u32>(words.size() * 4));
        return r;
    }
};

TEST_F(Sort, SmallCountsAndZeroSizeAreLeftAlone) {
    const u32 words[4] = {9, 7, 5, 3};
    h_.stub(CMP, [](CPUState& cpu) { cpu.gpr[V0] = 1; });
    const struct {
        u32 count, size;
    } cases[] = {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 0}};
    for (const auto& c : cases) {
        h_.write_ram(BUF, words, sizeof words);
        const RunReport r = run(QSORT, {BUF, c.count, c.size, CMP});
        EXPECT_EQ(r.call_count, 0u) << c.count << " " << c.size;
        u32 after[4];
        h_.read_ram(BUF, after, sizeof after);
        EXPECT_EQ(std::memcmp(after, words, sizeof words), 0) << c.count;
    }
}

TEST_F(Sort, FourDescendingTakesSixComparisons) {
    std::vector<u32> w = {4, 3, 2, 1};
    const RunReport r = sort(w);
    EXPECT_EQ(w, (std::vector<u32>{1, 2, 3, 4}));
    EXPECT_EQ(r.call_count, 6u);
    for (const auto& c : r.calls) {
        EXPECT_EQ(c.args[1] - c.args[0], 4u);  // the lower element first, one gap apart
        EXPECT_EQ(c.ra, 0xBFC08550u);
    }
    EXPECT_EQ(h_.cpu().gpr[29], GuestHarness::kStackTop);
}

TEST_F(Sort, LongArraySortsAndRefusingCompareKeepsOrder) {
    std::vector<u32> w;
    u32 x = 12345;
    for (int i = 0; i < 50; ++i) {
        x = x * 1103515245u + 12345u;
        w.push_back((x >> 8) - 0x400000u);
    }
    std::vector<u32> want = w;
    std::sort(want.begin(), want.end(), [](u32 a, u32 b) { return static_cast<i32>(a) < static_cast<i32>(b); });
    sort(w);
    EXPECT_EQ(w, want);

    std::vector<u32> v = {5, 1, 4, 2, 8, 7, 3, 6};
    const std::vector<u32> before = v;
    const RunReport r = sort(v, 4, 0);
    EXPECT_EQ(v, before);
    EXPECT_GT(r.call_count, 0u);
    // Elements of 8 bytes move whole.
    std::vector<u32> pairs = {3, 30, 1, 10, 2, 20, 0, 0};
    sort(pairs, 8);
    EXPECT_EQ(pairs, (std::vector<u32>{0, 0, 1, 10, 2, 20, 3, 30}));
}

}  // namespace
