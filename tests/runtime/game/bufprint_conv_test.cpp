// The buffer formatter's conversions end to end through its entry: the
// main body parses, the shared body converts, places and loops; the string
// length, byte search and byte move run compiled and the formatter resumes
// after each of them.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>

#include "sdk_fixture.h"

namespace sdktest {
namespace {

constexpr u32 kPrint = 0x80060668u;
constexpr u32 kBuf = 0x80100000u, kFormat = 0x80100400u, kText = 0x80100800u, kCount = 0x80100C00u;
constexpr u32 kHandlerTable = 0x80010B98u;

void prepare(GuestHarness& h) {
    load(h);
    for (u32 i = 0; i < 3; ++i) h.write_word(0x80095744u + 4u * i, 0);
    h.write_ram(0x80010B70u, "0123456789abcdef", 16);
    h.write_ram(0x80010B84u, "0123456789ABCDEF", 16);
    for (u32 k = 0; k < 45; ++k) h.write_word(kHandlerTable + 4u * k, 0x80060DC0u);
    const std::pair<char, u32> handlers[] = {
        {'h', 0x80060930u}, {'l', 0x8006093Cu}, {'L', 0x80060948u}, {'d', 0x80060974u}, {'i', 0x80060974u},
        {'u', 0x800609C4u}, {'o', 0x80060ADCu}, {'p', 0x80060BCCu}, {'x', 0x80060BE0u}, {'X', 0x80060BF0u},
        {'c', 0x80060CE8u}, {'s', 0x80060D08u}, {'n', 0x80060D8Cu}};
    for (auto [c, target] : handlers) h.write_word(kHandlerTable + 4u * (static_cast<u32>(c) - 0x4Cu), target);
    std::vector<u8> clean(128, 0xEE);
    h.write_ram(kBuf, clean.data(), 128);
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
}

// Runs the print with up to two register arguments and the rest on the stack.
RunReport print(GuestHarness& h, const std::string& format, const std::vector<u32>& args) {
    h.write_ram(kFormat, format.c_str(), static_cast<u32>(format.size() + 1));
    std::vector<u32> regs = {kBuf, kFormat};
    for (size_t i = 0; i < args.size(); ++i) {
        if (i < 2)
            regs.push_back(args[i]);
        else
            h.write_word(GuestHarness::kStackTop + 16u + 4u * static_cast<u32>(i - 2), args[i]);
    }
    return h.call(kPrint, regs);
}

TEST(SdkBufPrintConversions, Table) {
    const u32 kAbcdef = kText, kAbc = kText + 16, kCounted = kText + 32, kHello = kText + 48;
    struct Case {
        std::string format;
        std::vector<u32> args;
        std::string out;
    } cases[] = {
        {"%5d", {42}, "   42"}, {"%-5d", {42}, "42   "}, {"%05d", {static_cast<u32>(-42)}, "-0042"},
        {"%+d", {0}, "+0"}, {"% d", {7}, " 7"}, {"%+ d", {7}, "+7"}, {"% +d", {7}, "+7"}, {"%-05d", {42}, "42   "},
        {"%d", {0}, "0"}, {"%.0d", {0}, ""}, {"%5.0d", {0}, "     "}, {"%+.0d", {0}, "+"},
        {"%10.4d", {static_cast<u32>(-12)}, "     -0012"}, {"%-+6d", {42}, "+42   "}, {"%#05o", {8}, "00010"},
        {"%u", {0xFFFFFFFFu}, "4294967295"}, {"%#o", {0xFFFFFFFFu}, "037777777777"}, {"%hhd", {0x1FF}, "511"},
        {"%*d", {static_cast<u32>(-6), 42}, "42    "}, {"%.*d", {static_cast<u32>(-1), 42}, "42"},
        {"%hd", {0x18000}, "-32768"}, {"%hu", {0x12345678}, "22136"}, {"%d", {0x80000000u}, "-2147483648"},
        {"%i and %ld", {3, 4}, "3 and 4"}, {"%o", {8}, "10"}, {"%#o", {8}, "010"}, {"%#o", {0}, "0"},
        {"%#.0o", {0}, ""}, {"%#x", {0}, "0x0"}, {"%#06x", {31}, "0x001f"}, {"%#6X", {31}, "  0X1F"},
        {"%x", {0xABCDEF01u}, "abcdef01"}, {"%p", {0x1234}, "00001234"}, {"%#p", {0x1234}, "0p00001234"},
        {"%-3c|", {'A'}, "A  |"}, {"%.3s", {kAbcdef}, "abc"}, {"%.10s", {kAbc}, "abc"}, {"%5s", {0}, "     "},
        {"%#s", {kCounted}, "xyz"}, {"%#.2s", {kCounted}, "xy"}, {"<%-7s>", {kHello}, "<hello  >"},
        {"%s%s", {kAbc, kHello}, "abchello"}, {"%l5d", {42}, ""}, {"a\xE9%5%b", {}, "a\xE9%b"},
        {"%d %d %d %d", {1, 2, 3, 4}, "1 2 3 4"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.format);
        GuestHarness h;
        prepare(h);
        h.write_ram(kAbcdef, "abcdef", 7);
        h.write_ram(kAbc, "abc", 4);
        h.write_ram(kCounted, "\3xyzw", 6);
        h.write_ram(kHello, "hello", 6);
        RunReport r = print(h, k.format, k.args);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], k.out.size());
        std::string got(k.out.size() + 2, '\0');
        h.read_ram(kBuf, got.data(), static_cast<u32>(got.size()));
        EXPECT_EQ(got.substr(0, k.out.size()), k.out);
        EXPECT_EQ(got[k.out.size()], '\0');
        EXPECT_EQ(static_cast<u8>(got[k.out.size() + 1]), 0xEEu);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

// A zero character is written and counted; '%n' and '%hn' store the count.
TEST(SdkBufPrintConversions, ZeroCharacterAndCountStores) {
    GuestHarness h;
    prepare(h);
    RunReport r = print(h, "a%cb", {0});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 3u);
    u8 got[4];
    h.read_ram(kBuf, got, 4);
    EXPECT_EQ(std::vector<u8>(got, got + 4), (std::vector<u8>{'a', 0, 'b', 0}));

    h.write_word(kCount, 0xAAAAAAAAu);
    h.write_word(kCount + 4, 0xAAAAAAAAu);
    r = print(h, "abc%nde%hnf", {kCount, kCount + 4});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 6u);
    EXPECT_EQ(h.read_word(kCount), 3u);
    EXPECT_EQ(h.read_word(kCount + 4), 0xAAAA0005u);
}

// The formatter resumes after each of its three calls, through the shared
// body's rows, all of it compiled.
TEST(SdkBufPrintConversions, ResumesAfterItsCalls) {
    GuestHarness h;
    prepare(h);
    h.write_ram(kText, "abc", 4);
    RunReport r = print(h, "%s|%.2s", {kText, kText});
    expect_returned(r);
    std::string got(6, '\0');
    h.read_ram(kBuf, got.data(), 6);
    EXPECT_EQ(got, std::string("abc|ab\0", 6));
    for (u32 row : {0x80060D64u, 0x80060D78u, 0x80060E38u})
        EXPECT_NE(std::find(r.dispatches.begin(), r.dispatches.end(), row), r.dispatches.end()) << std::hex << row;
}

// A string moved onto itself shifted by one byte arrives intact: ascending
// when the buffer lies below it, descending when above.
TEST(SdkBufPrintConversions, OverlappingMove) {
    for (u32 source : {kBuf + 1u, kBuf - 1u}) {
        SCOPED_TRACE(source);
        GuestHarness h;
        prepare(h);
        h.write_ram(source, "wxyz", 5);
        RunReport r = print(h, "%s", {source});
        expect_returned(r);
        std::string got(5, '\0');
        h.read_ram(kBuf, got.data(), 5);
        EXPECT_EQ(got, std::string("wxyz\0", 5));
    }
}

}  // namespace
}  // namespace sdktest
