// The directional entry triggers and the flag set and clear trigger through
// the dispatcher on prepared RAM: the facing windows of both halves along
// x and z, the crossing set-up and its bit 0x10, and every flag case
// reached through a planted case table (selector i leads to the i-th case
// entry), the bit numbering, set and clear, and a selector past the table.
#include <gmock/gmock.h>

#include "game_task_fixture.h"

namespace gtasktest {
namespace {

constexpr u32 kEntryX = 0x80038160u, kEntryZ = 0x80038274u, kFlag = 0x80038384u;
constexpr u32 kRecord = 0x80100000u, kBox = 0x80100020u, kActor = 0x80130000u;
constexpr u32 kControlBits = 0x800CAB00u, kFlagWord1 = 0x800C3004u;

u32 byte_at(GuestHarness& h, u32 a) {
    u8 b;
    h.read_ram(a, &b, 1);
    return b;
}

TEST(GamePlayerEntry, FacingIntoTheBoxStartsTheCrossing) {
    struct Case {
        const char* what;
        bool z;
        u32 pos;        // box from 1000, size 200: the near half is below 1100
        u32 facing, param1;
        i32 direction;  // 0: no crossing
        u32 flags;      // actor +3 after the call (before: 0x80)
    };
    const Case cases[] = {
        {"x near, facing 4000, odd parameter", false, 1050, 4000, 3, 1, 0x80 | 0x10 | 0x20},
        {"x near, facing 4000, even parameter", false, 1050, 4000, 2, 1, 0x80 | 0x20},
        {"x near, facing 1024: not in", false, 1050, 1024, 3, 0, 0x80 | 0x20},
        {"x exactly at half is far, facing 2048", false, 1100, 2048, 2, -1, 0x80 | 0x10 | 0x20},
        {"x far, facing 1023: not in", false, 1150, 1023, 2, 0, 0x80 | 0x20},
        {"x far, facing 3071, odd parameter", false, 1150, 3071, 1, -1, 0x80 | 0x20},
        {"z near, facing 3072", true, 1000, 3072, 1, 1, 0x80 | 0x10 | 0x60},
        {"z near, facing 2047: not in", true, 1099, 2047, 1, 0, 0x80 | 0x60},
        {"z far, facing 2048: not in", true, 1100, 2048, 1, 0, 0x80 | 0x60},
        {"z far, facing 0", true, 1200, 0, 0, -1, 0x80 | 0x10 | 0x60},
        {"below the box start counts as near", false, 900, 0, 1, 1, 0x80 | 0x10 | 0x20},
    };
    for (const Case& c : cases) {
        Unit u;
        u.h.write_word(kCurrentActorPointer, kActor);
        u.h.write_word(kRecord + kTrigBox, kBox);
        put_half(u.h, kRecord + kTrigParam1, c.param1);
        put_half(u.h, kBox + (c.z ? 2u : 0u), 1000);
        put_half(u.h, kBox + (c.z ? 6u : 4u), 200);
        u.h.write_word(kActor + (c.z ? kActorZ : kActorX), c.pos);
        put_half(u.h, kActor + kActorFacing, c.facing);
        put_byte(u.h, kActor + 3u, 0x90);  // bit 0x10 set before: cleared by a crossing
        if (!c.direction) put_byte(u.h, kActor + 3u, 0x80);
        put_byte(u.h, kActor + 133u, 7);
        put_half(u.h, kActor + 196u, 0x1234);
        put_half(u.h, kControlBits, 0xFFFF);
        u.h.write_word(kFlagWord1, 0x1);
        EXPECT_EQ(u.call(c.z ? kEntryZ : kEntryX, {kRecord}), 0u) << c.what;
        EXPECT_EQ(byte_at(u.h, kActor + 3u), c.flags) << c.what;
        EXPECT_EQ(u.h.read_word(kFlagWord1), 0x00400001u) << c.what;
        if (c.direction) {
            EXPECT_EQ(half(u.h, kActor + 196u), static_cast<u32>(c.direction) & 0xFFFFu) << c.what;
            EXPECT_EQ(byte_at(u.h, kActor + 133u), 0u) << c.what;
            EXPECT_EQ(half(u.h, kControlBits), 0xFFBFu) << c.what;
        } else {
            EXPECT_EQ(half(u.h, kActor + 196u), 0x1234u) << c.what;
            EXPECT_EQ(byte_at(u.h, kActor + 133u), 7u) << c.what;
            EXPECT_EQ(half(u.h, kControlBits), 0xFFFFu) << c.what;
        }
    }
}

TEST(GamePlayerFlag, EveryCaseSetsAndClearsItsBit) {
    const u32 cases[10] = {0x800383B0u, 0x800383C0u, 0x800383D0u, 0x800383E0u, 0x800383F0u,
                           0x80038400u, 0x8003840Cu, 0x80038418u, 0x80038428u, 0x80038438u};
    struct Case {
        const char* what;
        u32 selector, bit, set;
        u32 word, before, after;
    };
    const Case table[] = {
        {"array 0x800C8700, bit 37", 0, 37, 1, 0x800C8704u, 0, 0x04000000u},
        {"array 0x800C8694, bit 0", 1, 0, 1, 0x800C8694u, 1, 0x80000001u},
        {"array 0x800C86B4, bit 31 cleared", 2, 31, 0, 0x800C86B4u, 0xFFFFFFFFu, 0xFFFFFFFEu},
        {"array 0x800C86BC, bit 64", 3, 64, 1, 0x800C86C4u, 0, 0x80000000u},
        {"array 0x800C3008, bit 33", 4, 33, 1, 0x800C300Cu, 0, 0x40000000u},
        {"single word 0x800C3000, bit 37", 5, 37, 1, 0x800C3000u, 0, 0x04000000u},
        {"GameControlBits bit 0x40", 6, 25, 1, 0x800CAB00u, 0, 0x00000040u},
        {"the halfword 0x800CAB02 bit 0x40", 6, 9, 1, 0x800CAB00u, 0, 0x00400000u},
        {"array 0x800C86DC, clear a clear bit", 7, 5, 0, 0x800C86DCu, 0x12345678u & ~0x04000000u,
         0x12345678u & ~0x04000000u},
        {"array 0x800C8710, bit 40", 8, 40, 1, 0x800C8714u, 0, 0x00800000u},
        {"array 0x800B8F60, bit 2", 9, 2, 1, 0x800B8F60u, 0, 0x20000000u},
    };
    for (const Case& c : table) {
        Unit u;
        for (u32 i = 0; i < 10; ++i) u.h.write_word(0x800103F4u + 4u * i, cases[i]);
        put_half(u.h, kRecord + kTrigParam1, c.selector);
        put_half(u.h, kRecord + kTrigParam2, c.bit);
        put_half(u.h, kRecord + kTrigParam3, c.set);
        u.h.write_word(c.word, c.before);
        RunReport r;
        EXPECT_EQ(u.call(kFlag, {kRecord, 0x80100800u}, &r), 0u) << c.what;
        EXPECT_EQ(u.h.read_word(c.word), c.after) << c.what;
        EXPECT_EQ(std::count(r.dispatches.begin(), r.dispatches.end(), cases[c.selector]), 1) << c.what;
        EXPECT_EQ(r.ram_diff.size(), c.before == c.after ? 0u : r.ram_diff.size()) << c.what;
    }
}

TEST(GamePlayerFlag, SelectorPastTheTableChangesTheWordA1Names) {
    Unit u;
    put_half(u.h, kRecord + kTrigParam1, 12);
    put_half(u.h, kRecord + kTrigParam2, 4);
    put_half(u.h, kRecord + kTrigParam3, 1);
    u.h.write_word(0x80100800u, 0x1);
    EXPECT_EQ(u.call(kFlag, {kRecord, 0x80100800u}), 0u);
    EXPECT_EQ(u.h.read_word(0x80100800u), 0x08000001u);
}

}  // namespace
}  // namespace gtasktest
