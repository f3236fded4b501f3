// The debug-text print: stream choice, the capacity, and its formatter.
#include <gmock/gmock.h>

#include <string>

#include "sdk_fixture.h"

namespace sdktest {
namespace {

constexpr u32 kPrint = 0x80062728u;
constexpr u32 kStreams = 0x800A689Cu, kOpenCount = 0x800A6A1Cu, kCurrent = 0x800A6A20u;
constexpr u32 kDigitPtr = 0x800A7428u, kConvTable = 0x80010D10u;
constexpr u32 kDigitText = 0x80100000u, kFormat = 0x80100100u, kText = 0x80100200u;
constexpr u32 kBuf0 = 0x800AF2B8u, kBuf1 = 0x800AF300u;
constexpr u32 kDecimal = 0x800628DCu, kHex = 0x8006295Cu, kChar = 0x800629D4u, kString = 0x800629F4u,
              kJoin = 0x80062A14u;

u32 rec(u32 i) { return kStreams + 48u * i; }

// Two open streams of capacity 64 (stream 1's buffer at kBuf1), stream 0
// current; the conversion table: d, x, c, s, every other letter to the join
// point; digits "0123456789abcdef".
void setup(GuestHarness& h) {
    load(h);
    for (u32 k = 0; k < 33; ++k) {
        const char c = static_cast<char>(0x58 + k);
        h.write_word(kConvTable + 4 * k, c == 'd' ? kDecimal : c == 'x' ? kHex : c == 'c' ? kChar
                                                                 : c == 's' ? kString : kJoin);
    }
    const char digits[] = "0123456789abcdef";
    h.write_ram(kDigitText, digits, 16);
    h.write_word(kDigitPtr, kDigitText);
    h.write_word(kOpenCount, 2);
    h.write_word(kCurrent, 0);
    for (u32 i = 0; i < 2; ++i) {
        h.write_word(rec(i) + 0x1C, 64);
        h.write_word(rec(i) + 0x24, i ? kBuf1 : kBuf0);
        h.write_word(rec(i) + 0x28, 0);
    }
}

// Prints the format on stream 0 (a0 = 0) with up to four argument words:
// two in a2, a3, the rest on the stack.
RunReport print(GuestHarness& h, const std::string& fmt, std::vector<u32> args = {}) {
    h.write_ram(kFormat, fmt.data(), static_cast<u32>(fmt.size()));
    h.write_ram(kFormat + static_cast<u32>(fmt.size()), "\0", 1);
    std::vector<u32> regs = {0, kFormat};
    for (size_t i = 0; i < args.size(); ++i) {
        if (i < 2) regs.push_back(args[i]);
        else h.write_word(GuestHarness::kStackTop + 16 + 4 * static_cast<u32>(i - 2), args[i]);
    }
    RunReport r = h.call(kPrint, regs);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    return r;
}

std::string text(GuestHarness& h, u32 stream) {
    const u32 n = h.read_word(rec(stream) + 0x28);
    std::string s(n, '\0');
    h.read_ram(h.read_word(rec(stream) + 0x24), s.data(), n);
    return s;
}

TEST(SdkGfxDebugPrint, Conversions) {
    struct Case {
        const char* fmt;
        std::vector<u32> args;
        std::string out;
    } cases[] = {
        {"AB\ncd", {}, "AB\ncd"},
        {"%5d|%05d|%d|%d", {static_cast<u32>(-42), 42, 0, 0x80000000u}, "  -42|   42|0|-2147483648"},
        {"%x|%04x|%4x|%x", {0, 0x1F, 0x1F, 0xFFFFFFFFu}, "0|001f|  1f|ffffffff"},
        {"%s|%s|%3s|%6s", {kText + 8, 0, kText, kText + 5}, " | |ABCD|   xyz"},
        {"%c%c|", {0x141, 0}, std::string("A\0|", 3)},
        {"%%%0d", {7}, "%7"},
        {"%3x", {0xABC}, "abc"},
        {"%Y|", {0}, " |"},  // no handler: the caller's a2 (0) as the length
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fmt);
        GuestHarness h;
        setup(h);
        h.write_ram(kText, "ABCD\0xyz\0", 9);
        print(h, k.fmt, k.args);
        EXPECT_EQ(h.cpu().gpr[V0], k.out.size());
        EXPECT_EQ(text(h, 0), k.out);
        u8 zero = 1;
        h.read_ram(kBuf0 + static_cast<u32>(k.out.size()), &zero, 1);
        EXPECT_EQ(zero, 0u);
    }
}

TEST(SdkGfxDebugPrint, CallsAppendUntilTheFlush) {
    GuestHarness h;
    setup(h);
    print(h, "ab");
    EXPECT_EQ(h.cpu().gpr[V0], 2u);
    print(h, "cd");
    EXPECT_EQ(h.cpu().gpr[V0], 4u);
    EXPECT_EQ(text(h, 0), "abcd");
    print(h, "");
    EXPECT_EQ(h.cpu().gpr[V0], 4u);
}

TEST(SdkGfxDebugPrint, StreamChoice) {
    GuestHarness h;
    setup(h);
    h.write_ram(kFormat, "%d\0", 3);
    // a0 = 1: stream 1, format in a1, argument in a2.
    expect_returned(h.call(kPrint, {1, kFormat, 5}));
    EXPECT_EQ(text(h, 1), "5");
    // a0 = 2 and a KSEG0 address: the format at a0 on the current stream.
    h.write_ram(0x80010000u + 0xC, "%d\0", 3);
    h.write_word(kCurrent, 1);
    expect_returned(h.call(kPrint, {0x8001000Cu, 6}));
    EXPECT_EQ(text(h, 1), "56");
    EXPECT_EQ(text(h, 0), "");
    // With no stream open every a0 is a format address.
    h.write_word(kOpenCount, 0);
    expect_returned(h.call(kPrint, {kFormat, 7}));
    EXPECT_EQ(text(h, 1), "567");
    // The current stream not open: -1, nothing stored.
    h.write_word(rec(1) + 0x24, 0);
    expect_returned(h.call(kPrint, {kFormat, 8}));
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
    EXPECT_EQ(h.read_word(rec(1) + 0x28), 3u);
}

TEST(SdkGfxDebugPrint, OverflowStoresAtIndexCapacity) {
    GuestHarness h;
    setup(h);
    h.write_word(rec(0) + 0x1C, 10);
    h.write_word(rec(0) + 0x28, 10);
    h.write_word(kBuf0 + 8, 0x5A5A5A5Au);
    print(h, "A");
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
    EXPECT_EQ(h.read_word(rec(0) + 0x28), 11u);
    EXPECT_EQ(h.read_word(kBuf0 + 8), 0x5A41'5A5Au);  // at index 10, no zero byte after it
    print(h, "B");
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
    EXPECT_EQ(h.read_word(rec(0) + 0x28), 11u);
    EXPECT_EQ(h.read_word(kBuf0 + 8), 0x5A41'5A5Au);

    h.write_word(rec(0) + 0x28, 9);
    h.write_word(kBuf0 + 8, 0x5A5A5A5Au);
    print(h, "A");
    EXPECT_EQ(h.cpu().gpr[V0], 10u);
    EXPECT_EQ(h.read_word(kBuf0 + 8), 0x5A00'415Au);  // the zero byte at index 10

    // Within one call: the characters before the overflow stay.
    h.write_word(rec(0) + 0x28, 8);
    print(h, "%d", {12345});
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
    EXPECT_EQ(h.read_word(rec(0) + 0x28), 11u);
    EXPECT_EQ(h.read_word(kBuf0 + 8), 0x5A33'3231u);
}

}  // namespace
}  // namespace sdktest
