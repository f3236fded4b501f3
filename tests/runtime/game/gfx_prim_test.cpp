// Primitive packets: the ordering-table links, the command-byte flags and
// the 21 initialisers.
#include <gmock/gmock.h>

#include "sdk_fixture.h"

namespace sdktest {
namespace {

constexpr u32 kPacket = 0x80100000u, kEntry = 0x80100100u;

TEST(SdkGfxPrim, InitialisersStampLengthAndCommandOnly) {
    struct Case {
        u32 entry, length, command;
        bool poly_line;
    } cases[] = {
        {0x80062E3C, 4, 0x20, false}, {0x80062E50, 7, 0x24, false}, {0x80062E64, 6, 0x30, false},
        {0x80062E78, 9, 0x34, false}, {0x80062E8C, 5, 0x28, false}, {0x80062EA0, 9, 0x2C, false},
        {0x80062EB4, 8, 0x38, false}, {0x80062EC8, 12, 0x3C, false}, {0x80062EDC, 3, 0x74, false},
        {0x80062EF0, 3, 0x7C, false}, {0x80062F04, 4, 0x64, false}, {0x80062F18, 2, 0x68, false},
        {0x80062F2C, 2, 0x70, false}, {0x80062F40, 2, 0x78, false}, {0x80062F54, 3, 0x60, false},
        {0x80062F68, 3, 0x40, false}, {0x80062F7C, 4, 0x50, false}, {0x80062F90, 5, 0x48, true},
        {0x80062FB0, 7, 0x58, true},  {0x80062FD0, 6, 0x4C, true},  {0x80062FF0, 9, 0x5C, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.entry);
        GuestHarness h;
        load(h);
        h.write_word(kPacket, 0x00FFFFFFu);
        h.write_word(kPacket + 4, 0x00808080u);
        for (u32 i = 2; i < 16; ++i) h.write_word(kPacket + 4 * i, 0xCCCCCCCCu);
        h.cpu().gpr[V1] = 0x1234u;
        for (int twice = 0; twice < 2; ++twice) {
            RunReport r = h.call(k.entry, {kPacket});
            expect_returned(r);
        }
        EXPECT_EQ(h.read_word(kPacket), (k.length << 24) | 0xFFFFFFu);
        EXPECT_EQ(h.read_word(kPacket + 4), (k.command << 24) | 0x808080u);
        for (u32 i = 2; i < 16; ++i)
            EXPECT_EQ(h.read_word(kPacket + 4 * i), k.poly_line && i == k.length ? 0x55555555u : 0xCCCCCCCCu) << i;
        EXPECT_EQ(h.cpu().gpr[V0], k.command);
        EXPECT_EQ(h.cpu().gpr[V1], k.poly_line ? 0x55555555u : 0x1234u);
    }
}

TEST(SdkGfxPrim, HeadInsertionKeepsTopBytes) {
    GuestHarness h;
    load(h);
    constexpr u32 kP = 0x801FFF00u, kQ = 0x80100010u;
    h.write_word(kEntry, 0xABFFFFFFu);
    h.write_word(kP, 0x04000000u);
    h.write_word(kQ, 0x03123456u);
    expect_returned(h.call(0x80062D38u, {kEntry, kP}));
    EXPECT_EQ(h.read_word(kP), 0x04FFFFFFu);
    EXPECT_EQ(h.read_word(kEntry), 0xAB1FFF00u);
    expect_returned(h.call(0x80062D38u, {kEntry, kQ}));
    EXPECT_EQ(h.read_word(kQ), 0x031FFF00u);
    EXPECT_EQ(h.read_word(kEntry), 0xAB100010u);
    EXPECT_EQ(h.cpu().gpr[V0], 0xAB100010u);
    EXPECT_EQ(h.cpu().gpr[V1], 0x031FFF00u);
    EXPECT_EQ((std::vector<u32>{h.cpu().gpr[A1], h.cpu().gpr[A2], h.cpu().gpr[A3]}),
              (std::vector<u32>{0x100010u, 0x00FFFFFFu, 0xFF000000u}));

    // A run first..last goes in front as a whole.
    constexpr u32 kFirst = 0x80100020u, kLast = 0x80100030u;
    h.write_word(kFirst, 0x02000000u | (kLast & 0xFFFFFFu));
    h.write_word(kLast, 0x05FFFFFFu);
    expect_returned(h.call(0x80062D74u, {kEntry, kFirst, kLast}));
    EXPECT_EQ(h.read_word(kLast), 0x05100010u);
    EXPECT_EQ(h.read_word(kEntry), 0xAB100020u);
    EXPECT_EQ(h.read_word(kFirst), 0x02100030u);
    EXPECT_EQ(h.cpu().gpr[V1], 0x05100010u);
    EXPECT_EQ(h.cpu().gpr[8], 0xFF000000u);
}

TEST(SdkGfxPrim, LinkAndEnd) {
    GuestHarness h;
    load(h);
    h.write_word(kPacket, 0x09123456u);
    expect_returned(h.call(0x80062DB0u, {kPacket, 0x80ABCDEFu}));
    EXPECT_EQ(h.read_word(kPacket), 0x09ABCDEFu);
    EXPECT_EQ(h.cpu().gpr[V0], 0x09ABCDEFu);
    expect_returned(h.call(0x80062DD4u, {kPacket}));
    EXPECT_EQ(h.read_word(kPacket), 0x09FFFFFFu);
    EXPECT_EQ(h.cpu().gpr[V1], 0x00FFFFFFu);
}

TEST(SdkGfxPrim, CommandByteFlags) {
    struct Case {
        u32 entry, before, flag, after;
    } cases[] = {{0x80062DEC, 0x2C, 1, 0x2E},          {0x80062E14, 0x2C, 1, 0x2D}, {0x80062DEC, 0x2F, 0, 0x2D},
                 {0x80062E14, 0x2F, 0, 0x2E},          {0x80062DEC, 0x2C, 0x100, 0x2E},
                 {0x80062DEC, 0x2E, 0xFFFFFFFFu, 0x2E}, {0x80062E14, 0x2C, 0, 0x2C}};
    for (const Case& k : cases) {
        GuestHarness h;
        load(h);
        h.write_word(kPacket, 0x05FFFFFFu);
        h.write_word(kPacket + 4, (k.before << 24) | 0x808080u);
        expect_returned(h.call(k.entry, {kPacket, k.flag}));
        EXPECT_EQ(h.read_word(kPacket + 4), (k.after << 24) | 0x808080u);
        EXPECT_EQ(h.read_word(kPacket), 0x05FFFFFFu);
        EXPECT_EQ(h.cpu().gpr[V0], k.after);
    }
}

}  // namespace
}  // namespace sdktest
