// The C library: random numbers, fill, compare, copy, length, byte search,
// case conversion and the console character output.
#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "sdk_fixture.h"

namespace sdktest {
namespace {

constexpr u32 kSeed = 0x800AF2A8u;
constexpr u32 kClassTable = 0x800956C1u;
constexpr u32 kColumn = 0x800AF2B0u;
constexpr u32 kStrA = 0x80100000u, kStrB = 0x80100100u, kBuf = 0x80100200u;

void put_string(GuestHarness& h, u32 addr, const std::string& s) {
    h.write_ram(addr, s.c_str(), static_cast<u32>(s.size() + 1));
}

// Class bits: 0x01 upper case, 0x02 lower case, 0x04 digit, 0x80 the space
// (printing classes are 0x97).
void plant_class_table(GuestHarness& h) {
    u8 table[256] = {};
    for (int c = 'A'; c <= 'Z'; ++c) table[c] = 0x01;
    for (int c = 'a'; c <= 'z'; ++c) table[c] = 0x02;
    for (int c = '0'; c <= '9'; ++c) table[c] = 0x04;
    table[' '] = 0x80;
    table[13] = 0x20;
    h.write_ram(kClassTable, table, sizeof table);
}

TEST(SdkCLib, RandomSequenceFromTheSeed) {
    GuestHarness h;
    load(h);
    const u32 results[] = {0, 21468, 9988, 22117, 3498};
    const u32 seeds[] = {0x00003039u, 0xD3DC167Eu, 0xA70427DFu, 0xD6651C2Cu, 0x0DAA96F5u};
    for (int i = 0; i < 5; ++i) {
        const u32 before = h.read_word(kSeed);
        expect_returned(h.call(0x8005FD28u));
        EXPECT_EQ(h.cpu().gpr[V0], results[i]) << i;
        EXPECT_EQ(h.read_word(kSeed), seeds[i]) << i;
        EXPECT_EQ(h.cpu().gpr[V1], 0x41C64E6Du);
        const i64 product = static_cast<i64>(static_cast<i32>(before)) * 0x41C64E6D;
        EXPECT_EQ(h.cpu().lo, static_cast<u32>(product));
        EXPECT_EQ(h.cpu().hi, static_cast<u32>(static_cast<u64>(product) >> 32));
        EXPECT_EQ(h.cpu().gpr[A0], static_cast<u32>(product));
    }
    h.cpu().gpr[V0] = 0x55u;
    expect_returned(h.call(0x8005FD58u, {1u}));
    EXPECT_EQ(h.cpu().gpr[V0], 0x55u);
    for (u32 expected : {16838u, 5758u, 10113u}) {
        expect_returned(h.call(0x8005FD28u));
        EXPECT_EQ(h.cpu().gpr[V0], expected);
    }
}

TEST(SdkCLib, Fill) {
    struct Case {
        u32 dest, value, count, result, written;
    } cases[] = {{kBuf, 0x1234u, 5, kBuf, 5}, {0, 0x12u, 5, 0, 0}, {kBuf, 0x12u, 0, 0, 0}, {kBuf, 0x12u, 0xFFFFFFFBu, 0, 0}};
    GuestHarness h;
    load(h);
    for (const Case& k : cases) {
        std::vector<u8> clean(16, 0xEE);
        h.write_ram(kBuf, clean.data(), 16);
        RunReport r = h.call(0x8005FCF8u, {k.dest, k.value, k.count});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], k.result);
        u8 got[16];
        h.read_ram(kBuf, got, 16);
        for (u32 i = 0; i < 16; ++i) EXPECT_EQ(got[i], i < k.written ? (k.value & 0xFF) : 0xEE) << i;
        if (k.written) {
            EXPECT_EQ(h.cpu().gpr[A0], kBuf + k.written);
            EXPECT_EQ(h.cpu().gpr[A2], 0u);
        }
    }
}

TEST(SdkCLib, CompareOrdersBytesUnsignedAndNullFirst) {
    struct Case {
        const char* a;
        const char* b;
        i32 result;
    } cases[] = {{"abc", "abd", -1}, {"ab", "abc", -99}, {"abc", "ab", 99}, {"\xE9", "A", 168},
                 {nullptr, nullptr, 0}, {nullptr, "a", -1}, {"a", nullptr, 1}, {"same", "same", 0}};
    GuestHarness h;
    load(h);
    for (const Case& k : cases) {
        if (k.a) put_string(h, kStrA, k.a);
        if (k.b) put_string(h, kStrB, k.b);
        expect_returned(h.call(0x8005FD68u, {k.a ? kStrA : 0u, k.b ? kStrB : 0u}));
        EXPECT_EQ(static_cast<i32>(h.cpu().gpr[V0]), k.result) << (k.a ? k.a : "null") << " " << (k.b ? k.b : "null");
    }
    put_string(h, kStrA, "self");
    expect_returned(h.call(0x8005FD68u, {kStrA, kStrA}));
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
}

TEST(SdkCLib, CopyAndLength) {
    GuestHarness h;
    load(h);
    std::vector<u8> clean(16, 0xEE);
    h.write_ram(kBuf, clean.data(), 16);
    put_string(h, kStrA, "");
    RunReport r = h.call(0x8005FDCCu, {kBuf, kStrA});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], kBuf);
    EXPECT_EQ(r.ram_diff.size(), 1u);  // the terminator alone

    r = h.call(0x8005FDCCu, {kBuf, 0u});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_TRUE(r.ram_diff.empty());

    put_string(h, kStrA, "copy me");
    r = h.call(0x8005FDCCu, {kBuf, kStrA});
    expect_returned(r);
    char got[8];
    h.read_ram(kBuf, got, 8);
    EXPECT_STREQ(got, "copy me");
    EXPECT_EQ(h.cpu().gpr[V1], kBuf);
    EXPECT_EQ(h.cpu().gpr[A1], kStrA + 8u);

    for (const auto& [s, n] : std::vector<std::pair<std::string, u32>>{{"", 0}, {"hello", 5}}) {
        put_string(h, kStrA, s);
        expect_returned(h.call(0x80060638u, {kStrA}));
        EXPECT_EQ(h.cpu().gpr[V0], n);
        EXPECT_EQ(h.cpu().gpr[A0], kStrA + n + 1u);
    }
    expect_returned(h.call(0x80060638u, {0u}));
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
}

TEST(SdkCLib, ByteSearch) {
    GuestHarness h;
    load(h);
    const u8 bytes[] = {'x', 0, 'A', 'B', 'A'};
    h.write_ram(kBuf, bytes, sizeof bytes);
    struct Case {
        u32 buf, value, count, result;
    } cases[] = {{kBuf, 0x141u, 5, kBuf + 2}, {kBuf, 'x', 1, kBuf}, {kBuf + 1, 'A', 1, 0}, {kBuf, 'Z', 5, 0},
                 {0, 'A', 5, 0},               {kBuf, 'A', 0, 0},  {kBuf, 'A', 0xFFFFFFFFu, 0}};
    for (const Case& k : cases) {
        expect_returned(h.call(0x80060534u, {k.buf, k.value, k.count}));
        EXPECT_EQ(h.cpu().gpr[V0], k.result) << std::hex << k.buf << " " << k.value << " " << k.count;
    }
}

TEST(SdkCLib, CaseConversion) {
    struct Case {
        u32 fn, arg, result;
    } cases[] = {{0x800604D4u, 'a', 'A'},         {0x800604D4u, 'A', 'A'},  {0x800604D4u, 0x161u, 0x41u},
                 {0x800604D4u, 0xFFFFFFFFu, 0xFF}, {0x80060504u, 'Q', 'q'}, {0x80060504u, '5', '5'},
                 {0x80060504u, 0x120u, 0x20u}};
    GuestHarness h;
    load(h);
    plant_class_table(h);
    for (const Case& k : cases) {
        expect_returned(h.call(k.fn, {k.arg}));
        EXPECT_EQ(h.cpu().gpr[V0], k.result) << std::hex << k.fn << " " << k.arg;
    }
}

// ---------------------------------------------------------------------------
// Console character output
// ---------------------------------------------------------------------------

struct Console {
    std::string bytes;
    u32 writes = 0;
};

void stub_console(GuestHarness& h, Console& out) {
    h.kernel_stub(0xB0, 0x35, [&out](CPUState& c) {
        EXPECT_EQ(c.gpr[A0], 1u);
        EXPECT_EQ(c.gpr[A2], 1u);
        const char b = static_cast<char>(c.read_byte(c.gpr[A1]));
        out.bytes += b;
        ++out.writes;
        c.gpr[V0] = 0x100u + static_cast<u8>(b);
    });
}

TEST(SdkConsole, TabsNewlinesAndTheColumn) {
    struct Case {
        u32 column, ch;
        std::string written;
        u32 column_after, result;
    } cases[] = {
        {0, 9, std::string(8, ' '), 8, 0},   {5, 9, "   ", 8, 0},          {16, 0x109, std::string(8, ' '), 24, 0},
        {7, 10, "\r\n", 0, 0x10A},          {3, 0x10A, "\r\n", 0, 0x10A}, {3, 0x141, "A", 4, 0x141},
        {3, 13, "\r", 3, 0x10D},            {3, 0, std::string(1, '\0'), 3, 0x100},
    };
    GuestHarness h;
    load(h);
    plant_class_table(h);
    Console out;
    stub_console(h, out);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "column " << k.column << " char " << std::hex << k.ch);
        out = {};
        h.write_word(kColumn, k.column);
        h.cpu().gpr[SP] = GuestHarness::kStackTop;
        RunReport r = h.call(0x80060584u, {k.ch});
        expect_returned(r);
        EXPECT_EQ(out.bytes, k.written);
        EXPECT_EQ(out.writes, k.written.size());
        EXPECT_EQ(h.read_word(kColumn), k.column_after);
        EXPECT_EQ(h.cpu().gpr[V0], k.result);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

}  // namespace
}  // namespace sdktest
