// The picture screen's set-up and the close that restores what it changed:
// one opening and closing, a view already 4, an ambient half of 0xFFFF, a
// second set-up without a close, and the close's countdown.
#include <gmock/gmock.h>

#include <vector>

#include "game_scrmod_fixture.h"

namespace gscrtest {
namespace {

constexpr u32 kSetup = 0x80049B78u, kClose = 0x8004C2C4u;
constexpr u32 kRoom = 0x800D0000u, kScreenLights = 0x80091E8Cu;

struct Room {
    std::vector<u32> lights;  // 15 words at room +0x0C
    u32 ambient[3];
};

Room read_room(const GuestHarness& h) {
    Room r;
    for (u32 i = 0; i < 15; ++i) r.lights.push_back(h.read_word(kRoom + 0x0C + 4 * i));
    for (u32 k = 0; k < 3; ++k) r.ambient[k] = half(h, kRoom + 6 + 2 * k);
    return r;
}

struct World {
    GuestHarness h;
    std::vector<std::vector<u32>> ambient_calls;
    std::vector<u32> view_at_test;

    World(u32 view, u32 ambient) {
        prepare(h);
        stub_flags(h);
        h.stub(kAmbient, [this](CPUState& c) { ambient_calls.push_back({c.gpr[A0], c.gpr[A1], c.gpr[A2]}); });
        h.stub(kViewTest, [this](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], 1u);
            view_at_test.push_back(byte(h, kViewIndex));
        });
        h.write_word(kRoomPtr, kRoom);
        for (u32 i = 0; i < 15; ++i) {
            h.write_word(kRoom + 0x0C + 4 * i, 0x11110000u + i);
            h.write_word(kScreenLights + 4 * i, 0x22220000u + i);
        }
        put16(h, kRoom + 6, ambient);
        put16(h, kRoom + 8, 0x0203);
        put16(h, kRoom + 10, 0x0405);
        put8(h, kViewIndex, view);
        put16(h, kControl, 0xF0F0);
        h.write_word(kPlayerY, 0xFFFFF000u);
        put8(h, kCmd0, 0x11);
        put8(h, kCmd1, 0x22);
        h.write_word(kContext, 0x04030202u);
        h.write_word(kContext + 0x10, 0x00050001u);  // close countdown 1
        h.write_word(kScreenFlags + 4, 0x80000000u);
        for (u32 k = 0; k < 4; ++k) {
            const u32 rec = kRecords + kRecSize * k;
            for (u32 i = 0; i < kRecSize; ++i) put8(h, rec + i, 0xA0 + i);
        }
    }
};

TEST(ScrmodSetup, OpensAndTheCloseGivesEverythingBack) {
    for (const u32 view : {2u, 4u}) {
        World w(view, 0xFFFF);
        GuestHarness& h = w.h;
        const Room before = read_room(h);

        RunReport r = h.call(kSetup);
        expect_returned(r);
        EXPECT_EQ(targets(r), (std::vector<u32>{kViewTest, kAmbient}));
        EXPECT_EQ(w.view_at_test, (std::vector<u32>{4}));
        EXPECT_EQ(w.ambient_calls.back(), (std::vector<u32>{1800, 1800, 1800}));
        EXPECT_EQ(h.read_word(kContext), 1u);
        EXPECT_EQ(h.read_word(kContext + 0x0C), 0xFFFFF000u);
        EXPECT_EQ(h.read_word(kPlayerY), 0xFFFFDCD8u);
        EXPECT_EQ(half(h, kControl), 0xF0F0u & 0xFEF8u);
        EXPECT_EQ(byte(h, kSavedView), view);
        EXPECT_EQ(h.read_word(kSavedAmbient), 0x0000FFFFu);
        for (u32 i = 0; i < 15; ++i) EXPECT_EQ(h.read_word(kRoom + 0x0C + 4 * i), 0x22220000u + i);
        for (u32 k = 0; k < 3; ++k) EXPECT_EQ(half(h, kRoom + 6 + 2 * k), 1800u);
        EXPECT_EQ(byte(h, kCmd0), 0x40u);
        EXPECT_EQ(byte(h, kCmd1), 0x40u);
        for (const u32 a : {kFadeR, kFadeG, kFadeB}) EXPECT_EQ(byte(h, a), 0x80u);
        for (u32 k = 0; k < 4; ++k) {
            const u32 rec = kRecords + kRecSize * k;
            EXPECT_EQ(byte(h, rec), 0u);
            EXPECT_EQ(byte(h, rec + 0x10), 0u);
            EXPECT_EQ(half(h, rec + 0x12), 0u);
            EXPECT_EQ(half(h, rec + 0x16), k == 3 ? 1u : 0u);
            EXPECT_EQ(byte(h, rec + 0x11), 0xA0u + 0x11u);  // other fields kept
        }
        EXPECT_EQ(h.read_word(kContext + 0x10), 0x00050001u);

        r = h.call(kClose);
        expect_returned(r);
        EXPECT_EQ(targets(r), (std::vector<u32>{kAmbient, kViewTest, kFlagClear}));
        EXPECT_EQ(w.ambient_calls.back(), (std::vector<u32>{0xFFFF, 0x0203, 0x0405}));
        EXPECT_EQ(w.view_at_test.back(), view);
        const Room after = read_room(h);
        EXPECT_EQ(after.lights, before.lights);
        for (u32 k = 0; k < 3; ++k) EXPECT_EQ(after.ambient[k], before.ambient[k]);
        EXPECT_EQ(byte(h, kViewIndex), view);
        EXPECT_EQ(h.read_word(kPlayerY), 0xFFFFF000u);
        EXPECT_EQ(half(h, kControl), 0xF0F0u | 0x0107u);
        EXPECT_EQ(byte(h, kCmd0), 0x80u);
        EXPECT_EQ(byte(h, kCmd1), 0x80u);
        EXPECT_EQ(h.read_word(kContext), 0u);
        EXPECT_EQ(h.read_word(kScreenFlags + 4), 0u);
    }
}

TEST(ScrmodSetup, SecondSetUpSavesTheScreensOwnValues) {
    World w(2, 0x0100);
    GuestHarness& h = w.h;
    expect_returned(h.call(kSetup));
    expect_returned(h.call(kSetup));
    EXPECT_EQ(byte(h, kSavedView), 4u);
    EXPECT_EQ(h.read_word(kContext + 0x0C), 0xFFFFDCD8u);
    EXPECT_EQ(h.read_word(kSavedAmbient), 1800u);
    for (u32 i = 0; i < 15; ++i) EXPECT_EQ(h.read_word(kSavedLights + 4 * i), 0x22220000u + i);
    expect_returned(h.call(kClose));
    EXPECT_EQ(byte(h, kViewIndex), 4u);
    EXPECT_EQ(h.read_word(kPlayerY), 0xFFFFDCD8u);
}

TEST(ScrmodClose, CountsDownFirst) {
    struct Case {
        u32 start, calls_before;
    };
    for (const Case c : {Case{30, 29}, Case{1, 0}}) {
        World w(2, 0x10);
        GuestHarness& h = w.h;
        put16(h, kContext + 0x10, c.start);
        for (u32 i = 0; i < c.calls_before; ++i) {
            const RunReport r = h.call(kClose);
            ASSERT_EQ(r.stop, Stop::Returned);
            ASSERT_TRUE(r.calls.empty());
        }
        EXPECT_EQ(ctx8(h, 0), 2u);
        expect_returned(h.call(kClose));
        EXPECT_EQ(h.read_word(kContext), 0x04030200u);
        EXPECT_EQ(h.read_word(kScreenFlags + 4), 0u);
    }
    // Entered at 0 the 16-bit countdown wraps and nothing is restored.
    World w(2, 0x10);
    put16(w.h, kContext + 0x10, 0);
    const RunReport r = w.h.call(kClose);
    expect_returned(r);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(ctx16(w.h, 0x10), 0xFFFFu);
    EXPECT_EQ(ctx8(w.h, 0), 2u);
}

}  // namespace
}  // namespace gscrtest
