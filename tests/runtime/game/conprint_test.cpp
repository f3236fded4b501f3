// The formatted console print: its entry, the formatter's main body and its
// shared body reached through the 25 targets of the directive table, with
// the console character output writing through a stubbed kernel B0:35h.
#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "sdk_fixture.h"

namespace sdktest {
namespace {

constexpr u32 kPrint = 0x8005FE10u;
constexpr u32 kFormat = 0x80100400u;
constexpr u32 kAbc = 0x80100800u, kAb = 0x80100810u, kCountCell = 0x80100820u;
constexpr u32 kTable = 0x8001098Cu;

void plant_print_data(GuestHarness& h) {
    u8 cls[256] = {};
    for (int c = '0'; c <= '9'; ++c) cls[c] = 0x04;
    for (int c = 'a'; c <= 'z'; ++c) cls[c] = 0x02;
    for (int c = 'A'; c <= 'Z'; ++c) cls[c] = 0x01;
    cls[' '] = 0x80;
    h.write_ram(0x800956C1u, cls, sizeof cls);
    h.write_ram(0x8001095Cu, "0123456789abcdef", 16);
    h.write_ram(0x80010970u, "(null)", 7);
    h.write_ram(0x80010978u, "0123456789ABCDEF", 16);
    for (u32 c = 0; c < 0x79; ++c) h.write_word(kTable + 4u * c, 0x80060480u);
    const std::pair<std::string, u32> targets[] = {
        {std::string(1, '\0'), 0x8005FEACu}, {" ", 0x8005FF04u}, {"#", 0x8005FF14u}, {"*", 0x8005FF1Cu},
        {"-", 0x8005FF38u}, {"+", 0x8005FF40u}, {".", 0x8005FF48u}, {"0", 0x8005FFD4u},
        {"123456789", 0x8005FFDCu}, {"L", 0x80060034u}, {"h", 0x8006003Cu}, {"l", 0x80060044u},
        {"c", 0x8006004Cu}, {"D", 0x80060068u}, {"di", 0x8006006Cu}, {"n", 0x800600B0u},
        {"O", 0x800600ECu}, {"o", 0x800600F0u}, {"p", 0x80060124u}, {"s", 0x80060134u},
        {"U", 0x80060194u}, {"u", 0x80060198u}, {"X", 0x800601CCu}, {"x", 0x800601D8u},
    };
    for (const auto& [chars, target] : targets)
        for (char c : chars) h.write_word(kTable + 4u * static_cast<u8>(c), target);
    h.write_ram(kAbc, "abc", 4);
    h.write_ram(kAb, "ab", 3);
}

struct Printed {
    std::string text;
    u32 result;
};

Printed print(GuestHarness& h, const char* format, std::vector<u32> args) {
    std::string out;
    h.kernel_stub(0xB0, 0x35, [&out](CPUState& c) {
        out += static_cast<char>(c.read_byte(c.gpr[A1]));
        c.gpr[V0] = 1;
    });
    u32 fmt = 0;
    if (format) {
        h.write_ram(kFormat, format, static_cast<u32>(std::strlen(format) + 1));
        fmt = kFormat;
    }
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
    for (size_t i = 3; i < args.size(); ++i) h.write_word(GuestHarness::kStackTop + 16u + 4u * static_cast<u32>(i - 3), args[i]);
    std::vector<u32> regs = {fmt};
    for (size_t i = 0; i < args.size() && i < 3; ++i) regs.push_back(args[i]);
    RunReport r = h.call(kPrint, regs);
    EXPECT_EQ(r.stop, Stop::Returned) << format << " " << r.fatal_reason;
    EXPECT_TRUE(harness::expect_fully_compiled(r)) << (format ? format : "null");
    EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    return {out, h.cpu().gpr[V0]};
}

TEST(SdkConsolePrint, DirectivesPrintAndCount) {
    struct Case {
        const char* format;
        std::vector<u32> args;
        std::string printed;
        u32 result;
    } cases[] = {
        {nullptr, {}, "", 0},
        {"ab", {}, "ab", 0},
        {"ab%dc", {7}, "ab7c", 1},
        {"%5d", {42}, "   42", 5},
        {"%-5d", {42}, "42   ", 5},
        {"%05d", {0xFFFFFFD6u}, "-0042", 5},
        {"%06.3d", {7}, "   007", 6},
        {"%.5d", {0xFFFFFFD6u}, "-0042", 5},
        {"%.0d", {0}, "", 0},
        {"%3.0d", {0}, "   ", 3},
        {"%d", {0}, "0", 1},
        {"%d", {0x80000000u}, "-2147483648", 11},
        {"%hd", {0x0001FFFFu}, "-1", 2},
        {"%hu", {0x0001FFFFu}, "4294967295", 10},
        {"%hx", {0x0001FFFFu}, "ffffffff", 8},
        {"%ld", {0x0001FFFFu}, "131071", 6},
        {"%#o", {8}, "010", 3},
        {"%#o", {0}, "0", 1},
        {"%#x", {255}, "0xff", 4},
        {"%#X", {255}, "0XFF", 4},
        {"%#x", {0}, "0", 1},
        {"%p", {0x1234}, "1234", 4},
        {"%.0X%x", {0, 255}, "FF", 2},
        {"%*d", {0xFFFFFFFCu, 7}, "7   ", 4},
        {"%.*d", {0xFFFFFFFFu, 5}, "5", 1},
        {"% d", {5}, " 5", 2},
        {"%+d", {5}, "+5", 2},
        {"% +d", {5}, "+5", 2},
        {"%+ d", {5}, "+5", 2},
        {"%+u", {5}, "5", 1},
        {"%s", {0}, "(null)", 6},
        {"%.2s", {kAbc}, "ab", 2},
        {"%.0s", {kAbc}, "", 0},
        {"%05s", {kAb}, "000ab", 5},
        {"%-4s|", {kAb}, "ab  |", 4},
        {"%c", {0x141}, "A", 1},
        {"%5%", {}, "%", 1},
        {"ab%", {}, "ab", 0},
        {"%y", {}, "y", 1},
        {"%d %d %d %d", {1, 22, 333, 4444}, "1 22 333 4444", 10},
    };
    GuestHarness h;
    load(h);
    plant_print_data(h);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.format ? k.format : "null");
        const Printed p = print(h, k.format, k.args);
        EXPECT_EQ(p.text, k.printed);
        EXPECT_EQ(p.result, k.result);
    }
}

TEST(SdkConsolePrint, CountConversionStoresTheCount) {
    GuestHarness h;
    load(h);
    plant_print_data(h);
    for (const auto& [format, halfword] : std::vector<std::pair<const char*, bool>>{
             {"%d%d%n", false}, {"%d%d%hn", true}, {"%d%d%ln", false}, {"%d%d%hln", false}}) {
        SCOPED_TRACE(format);
        h.write_word(kCountCell, 0xAAAAAAAAu);
        const Printed p = print(h, format, {123, 4567, kCountCell});
        EXPECT_EQ(p.text, "1234567");
        EXPECT_EQ(p.result, 7u);
        EXPECT_EQ(h.read_word(kCountCell), halfword ? 0xAAAA0007u : 7u);
    }
}

}  // namespace
}  // namespace sdktest
