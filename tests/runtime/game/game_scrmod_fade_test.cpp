// The sprite records' fade: the pass over the four records, the start and
// the step, by span and direction.
#include <gmock/gmock.h>

#include <vector>

#include "game_scrmod_fixture.h"

namespace gscrtest {
namespace {

constexpr u32 kPass = 0x8004C450u;

i32 level(const GuestHarness& h, u32 rec) { return static_cast<i16>(half(h, rec + 0x12)); }

TEST(ScrmodRecordFade, EndsOnItsPassBySpanAndDirection) {
    struct Case {
        u32 span, request;
        u32 passes;          // the pass in which the request byte reads 0
        i32 first, second;   // level after passes 1 and 2
        i32 end;             // final level
        u32 semi;            // +0x14 at the end
    };
    const std::vector<Case> cases = {
        {0, 1, 17, 0, 16, 128, 0},          // full span in: 240 then 128
        {1, 1, 17, 0, 8, 128, 0},           // half span in
        {0, 0x81, 17, 255, 239, 0, 1},      // full span out from 255
        {1, 0x81, 17, 128, 120, 0, 1},      // half span out
        {0x0100, 1, 9, 0, 16, 128, 0},      // step 16, limit 128
        {0x0100, 0x81, 9, 128, 112, 0, 1},  // step 16, start 128
    };
    for (const Case& c : cases) {
        GuestHarness h;
        prepare(h);
        const u32 rec = kRecords + 2 * kRecSize;
        put8(h, rec, 1);
        put8(h, rec + 0x10, c.request);
        put16(h, rec + 0x12, 77);
        put16(h, rec + 0x16, c.span);
        u32 pass = 0;
        std::vector<i32> levels;
        while (byte(h, rec + 0x10) != 0 && pass < 40) {
            expect_returned(h.call(kPass));
            levels.push_back(level(h, rec));
            ++pass;
        }
        EXPECT_EQ(pass, c.passes) << c.span << "/" << c.request;
        ASSERT_GE(levels.size(), 2u);
        EXPECT_EQ(levels[0], c.first);
        EXPECT_EQ(levels[1], c.second);
        EXPECT_EQ(levels.back(), c.end);
        if (c.span == 0 && c.request == 1) {
            EXPECT_EQ(levels[levels.size() - 2], 240);
        }
        EXPECT_EQ(half(h, rec + 0x14), c.semi);
        EXPECT_EQ(byte(h, rec + 0x11), 0u);
        EXPECT_EQ(h.read_word(kRecPtr), kRecPtr);
    }
}

TEST(ScrmodRecordFade, HiddenRecordsAndBareDirectionWait) {
    GuestHarness h;
    prepare(h);
    put8(h, kRecords, 0);  // hidden: neither started nor stepped
    put8(h, kRecords + 0x10, 1);
    put16(h, kRecords + 0x12, 50);
    put8(h, kRecords + kRecSize, 1);  // shown, direction bit only
    put8(h, kRecords + kRecSize + 0x10, 0x80);
    put16(h, kRecords + kRecSize + 0x12, 60);
    for (int i = 0; i < 3; ++i) expect_returned(h.call(kPass));
    EXPECT_EQ(byte(h, kRecords + 0x10), 1u);
    EXPECT_EQ(half(h, kRecords + 0x12), 50u);
    EXPECT_EQ(byte(h, kRecords + kRecSize + 0x10), 0x80u);
    EXPECT_EQ(half(h, kRecords + kRecSize + 0x12), 60u);
    EXPECT_EQ(byte(h, kRecords + kRecSize + 0x11), 0u);
}

}  // namespace
}  // namespace gscrtest
