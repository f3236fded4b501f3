// The compiled console layer: the character output's tab and line-end
// rules, the character reads, the string output, printf's argument list,
// and our console device writing through the file layer to the guest
// console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel_fixture.h"

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

namespace {

constexpr u32 kRead = 0xBFC04840, kWrite = 0xBFC04974, kPutc = 0xBFC04D1C, kGetc = 0xBFC04DA0,
              kFdGetc = 0xBFC04CBC, kPuts = 0xBFC04F1C, kPrintf = 0xBFC04F64, kCore = 0xBFC088F0,
              kStartup = 0xBFC04080, kOpen = 0xBFC046C0, kGets = 0xBFC04DCC;
constexpr u32 kColumn = 0x800064F8u;
constexpr u32 kText = 0x80120000u;

struct Console {
    GuestHarness h;
    std::vector<std::pair<u32, u32>> writes;  // (descriptor, byte)
    Console() {
        kernel_test::boot_kernel(h);
        h.stub(kWrite, [this](CPUState& c) {
            u8 b = 0;
            h.read_ram(c.gpr[5], &b, 1);
            writes.push_back({c.gpr[4], b});
            c.gpr[2] = 1;
        });
    }
    void run(u32 fn, std::vector<u32> args) {
        const RunReport r = h.call(fn, std::move(args));
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
    }
    std::string bytes() const {
        std::string s;
        for (auto& w : writes) s += static_cast<char>(w.second);
        return s;
    }
};

TEST(ConsoleOutput, TabsLineEndsAndColumns) {
    const struct { u32 ch, column; const char* out; u32 column_after; } cases[] = {
        {9, 0, "        ", 8},
        {9, 7, " ", 8},
        {9, 8, "        ", 16},
        {10, 5, "\r", 0},
        {13, 5, "\r", 6},
        {8, 5, "\b", 6},
        {0x109, 3, "\t", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ch);
        Console k;
        k.h.write_word(kColumn, c.column);
        k.run(kPutc, {c.ch});
        EXPECT_EQ(k.bytes(), c.out);
        for (auto& w : k.writes) EXPECT_EQ(w.first, 1u);
        EXPECT_EQ(k.h.read_word(kColumn), c.column_after);
    }
}

TEST(ConsoleOutput, StringOutputWritesNoLineEnd) {
    {
        Console k;
        k.h.write_ram(kText, "ab\tc", 5);
        k.run(kPuts, {kText});
        EXPECT_EQ(k.bytes(), "ab      c");
    }
    Console n;
    n.run(kPuts, {0});
    EXPECT_EQ(n.bytes(), "<0>");
}

// Character reads: 7 bits from the console, a signed byte (or -1) from a descriptor.
TEST(ConsoleInput, CharacterReads) {
    const struct { u32 fn; u8 byte; u32 read_result, result; } cases[] = {
        {kGetc, 0xC1, 1, 0x41},
        {kFdGetc, 0x41, 1, 0x41},
        {kFdGetc, 0xFF, 1, 0xFFFFFFFFu},
        {kFdGetc, 0x41, 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        Console k;
        u32 fd_seen = 99;
        k.h.stub(kRead, [&, b = c.byte, res = c.read_result](CPUState& cpu) {
            fd_seen = cpu.gpr[4];
            k.h.write_ram(cpu.gpr[5], &b, 1);
            cpu.gpr[2] = res;
        });
        k.run(c.fn, {3});
        EXPECT_EQ(k.h.cpu().gpr[2], c.result);
        EXPECT_EQ(fd_seen, c.fn == kGetc ? 0u : 3u);
    }
}

// printf stores a1-a3 in its caller's home slots and hands the core the
// output routine, the format and the word array at the caller's sp + 4.
TEST(ConsolePrintf, ArgumentsReachTheCoreAsOneArray) {
    Console k;
    k.h.stub(kCore, [](CPUState& c) { c.gpr[2] = 42; });
    const RunReport r = k.h.call(kPrintf, {kText, 11, 22, 33});
    ASSERT_EQ(r.stop, Stop::Returned);
    EXPECT_EQ(k.h.cpu().gpr[2], 42u);
    ASSERT_EQ(r.calls.size(), 1u);
    const u32 caller_sp = GuestHarness::kStackTop;
    EXPECT_EQ(r.calls[0].args[0], 0xBFC04668u);
    EXPECT_EQ(r.calls[0].args[1], 0u);
    EXPECT_EQ(r.calls[0].args[2], kText);
    EXPECT_EQ(r.calls[0].args[3], caller_sp + 4);
    EXPECT_EQ(k.h.read_word(caller_sp + 4), 11u);
    EXPECT_EQ(k.h.read_word(caller_sp + 8), 22u);
    EXPECT_EQ(k.h.read_word(caller_sp + 12), 33u);
}

// Line input: editing keys, literal next, tab, the 125-character limit.
TEST(ConsoleInput, LineInputEditsAndEchoes) {
    const std::string full(125, 'x');
    const struct { std::string keys, line, echo; } cases[] = {
        {"abc\b\b\r", "a", "abc\b \b\b \b\r"},
        {"\x7f\n", "\x7f", "\x7f\r"},
        {"\bq\r", "q", "\aq\r"},
        {"a\x16\nb\r", "a\nb", "a\rb\r"},
        {"a\tb\x01\r", "a b", "a b\a\r"},
        {full + "yz\r", full, full + "\a\a\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Console k;
        size_t next = 0;
        k.h.stub(kRead, [&](CPUState& cpu) {
            const u8 b = next < c.keys.size() ? static_cast<u8>(c.keys[next++]) : 13;
            k.h.write_ram(cpu.gpr[5], &b, 1);
            cpu.gpr[2] = 1;
        });
        std::vector<u8> fill(130, 0xEE);
        k.h.write_ram(kText, fill.data(), 130);
        k.h.write_word(kColumn, 9);
        k.run(kGets, {kText});
        EXPECT_EQ(k.h.cpu().gpr[2], kText);
        std::vector<char> got(130);
        k.h.read_ram(kText, got.data(), 130);
        EXPECT_EQ(std::string(got.data(), c.line.size()), c.line);
        EXPECT_EQ(got[c.line.size()], 0);
        // A line feed reaches descriptor 1 as a carriage return.
        EXPECT_EQ(k.bytes(), c.echo);
        EXPECT_EQ(k.h.read_word(kColumn), 0u);
    }
}

std::string tty_text() {
    std::vector<u8> buf(4096);
    u64 total = 0;
    const u64 n = psx_guest_tty_snapshot(buf.data(), buf.size(), &total);
    return std::string(buf.begin(), buf.begin() + static_cast<long>(n));
}

// The whole path: the start-up installs our console for choice 0 with
// descriptors 0 and 1 on it, and bytes written to descriptor 1 reach the
// guest console, a carriage return as the line end.
TEST(ConsoleDevice, StartupOpensTheConsoleAndWritesReachTheGuestConsole) {
    GuestHarness h;
    kernel_test::boot_kernel(h);
    // The call vectors and the A0 table as the boot installs them.
    const std::vector<u8> rom = kernel_test::shipped_image();
    h.write_ram(0x800000A0u, rom.data() + 0x6960, 0x30);
    h.write_ram(0x80000200u, rom.data() + 0x1E4D4 + (0x464C - 0x500), 0xC0 * 4);
    psx_guest_tty_reset();
    h.kernel_stub(0xA0, 0x96, [](CPUState& c) { c.gpr[2] = 1; });
    RunReport r = h.call(kStartup, {0});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(h.read_word(0x80006238u), 1u);           // descriptor 0 read
    EXPECT_EQ(h.read_word(0x80006238u + 44), 2u);      // descriptor 1 write
    EXPECT_EQ(h.read_word(0x80005F18u), 0xBFC097A8u);  // the console device's name
    h.write_ram(kText, "hi\r", 4);
    r = h.call(kWrite, {1, kText, 3});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_TRUE(harness::expect_fully_compiled(r));
    EXPECT_EQ(h.cpu().gpr[2], 3u);
    r = h.call(kPutc, {'\n'});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(tty_text(), "hi\n\n");
    h.write_ram(kText, "nodev:x", 8);
    r = h.call(kOpen, {kText, 1});
    EXPECT_EQ(h.cpu().gpr[2], 0xFFFFFFFFu);
}

}  // namespace
