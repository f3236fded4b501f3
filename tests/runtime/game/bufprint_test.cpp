// The formatted print into a buffer: its entry and the formatter's main
// body (literal text, '%%', the end of the output, and each directive's
// flags, width and precision up to the jump through the handler table).
#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "sdk_fixture.h"

namespace sdktest {
namespace {

constexpr u32 kPrint = 0x80060668u;
constexpr u32 kBuf = 0x80100000u, kFormat = 0x80100400u;
constexpr u32 kHandlerTable = 0x80010B98u;
constexpr u32 kDecimal = 0x80060974u, kHex = 0x80060BE0u;

struct ParsedDirective {
    u32 flags_word, width, precision, format_cursor, arg_cursor;
};

void prepare(GuestHarness& h, ParsedDirective& seen) {
    load(h);
    for (u32 i = 0; i < 3; ++i) h.write_word(0x80095744u + 4u * i, 0);  // ConversionDefaults
    for (u32 k = 0; k < 45; ++k) h.write_word(kHandlerTable + 4u * k, 0x80060DC0u);
    h.write_word(kHandlerTable + 4u * ('d' - 0x4C), kDecimal);
    h.write_word(kHandlerTable + 4u * ('x' - 0x4C), kHex);
    for (u32 handler : {kDecimal, kHex})
        h.stub(handler, [&seen](CPUState& c) {
            const u32 f = c.gpr[SP];
            seen = {c.read_word(f + 0x210), c.read_word(f + 0x214), c.read_word(f + 0x218), c.read_word(f + 0x24C),
                    c.read_word(f + 0x220)};
        });
    std::vector<u8> clean(64, 0xEE);
    h.write_ram(kBuf, clean.data(), 64);
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
}

TEST(SdkBufPrint, LiteralTextPercentAndEarlyEnd) {
    struct Case {
        std::string format, stored;
    } cases[] = {{"", ""}, {"abc", "abc"}, {"%%", "%"}, {"a%5%b", "a%b"}, {"ab%!cd", "ab"}, {"ab%", "ab"}, {"x%-", "x"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.format);
        GuestHarness h;
        ParsedDirective seen{};
        prepare(h, seen);
        h.write_ram(kFormat, k.format.c_str(), static_cast<u32>(k.format.size() + 1));
        RunReport r = h.call(kPrint, {kBuf, kFormat});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], k.stored.size());
        std::vector<u8> got(k.stored.size() + 2);
        h.read_ram(kBuf, got.data(), static_cast<u32>(got.size()));
        EXPECT_EQ(std::string(got.begin(), got.begin() + static_cast<long>(k.stored.size())), k.stored);
        EXPECT_EQ(got[k.stored.size()], 0u);
        EXPECT_EQ(got[k.stored.size() + 1], 0xEEu);  // nothing past the terminator
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

// Flags, width and precision as the handler finds them in the frame's
// record, the format cursor on the conversion character.
TEST(SdkBufPrint, DirectiveReachesItsHandlerWithTheParsedDirective) {
    struct Case {
        std::string format;
        std::vector<u32> args;
        u32 handler, flags_word, width, precision, args_taken;
    } cases[] = {
        {"ab%-08.3d", {}, kDecimal, 0x11u, 8, 3, 0},
        {"%*.*d", {0xFFFFFFFAu, 2u}, kDecimal, 0x11u, 6, 2, 2},
        {"% +#5x", {}, kHex, 0x2006u, 5, 0, 0},
        {"%.d", {}, kDecimal, 0x10u, 0, 0, 0},
        {"%.*d", {0xFFFFFFFFu}, kDecimal, 0x00u, 0, 0xFFFFFFFFu, 1},
        {"%012d", {}, kDecimal, 0x08u, 12, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.format);
        GuestHarness h;
        ParsedDirective seen{};
        prepare(h, seen);
        h.write_ram(kFormat, k.format.c_str(), static_cast<u32>(k.format.size() + 1));
        std::vector<u32> args = {kBuf, kFormat};
        args.insert(args.end(), k.args.begin(), k.args.end());
        RunReport r = h.call(kPrint, args);
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        ASSERT_FALSE(r.calls.empty());
        EXPECT_EQ(r.calls.back().target, k.handler);
        EXPECT_EQ(seen.flags_word, k.flags_word);
        EXPECT_EQ(seen.width, k.width);
        EXPECT_EQ(seen.precision, k.precision);
        EXPECT_EQ(seen.format_cursor, kFormat + k.format.size() - 1u);
        EXPECT_EQ(seen.arg_cursor, GuestHarness::kStackTop + 8u + 4u * k.args_taken);
        EXPECT_TRUE(harness::expect_fully_compiled(r));
    }
}

}  // namespace
}  // namespace sdktest
