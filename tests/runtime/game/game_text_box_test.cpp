// The location window box: opening, hold and closing by scaling, the
// marker's pulsing palette entry, the band and the icon, through the real
// step and drawing routines with the upload, sound and sorters stubbed.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>

#include "game_text_fixture.h"

namespace gtexttest {
namespace {

constexpr u32 kBoxStep = 0x80032EE4u, kBoxDraw = 0x80033570u;
constexpr u32 kUpload = 0x80063B78u, kSound = 0x800523E4u, kSortSprite = 0x80066818u, kFastSort = 0x80066D14u;
constexpr u32 kLoc = 0x800B8B98u, kLevel = 0x800AED78u, kPixel = 0x800AED70u, kRect = 0x800BAC30u;
constexpr u32 kA = 0x8008F5ACu, kB = 0x8008F5D0u, kC = 0x8008F5F4u, kIcon = 0x8008F684u;
constexpr u32 kScan0 = 0x8008F618u;

struct Box {
    GuestHarness h;
    std::vector<u32> sounds, pixels, sorted, icon_frames;
    std::vector<std::pair<u32, u32>> icon_pos;
    std::vector<std::array<u32, 2>> rects;
    Box() {
        prepare(h);
        const u32 steps[10] = {0x80033054u, 0x800330C4u, 0x80033120u, 0x80033194u, 0x800331F0u,
                               0x800332E0u, 0x80033340u, 0x8003337Cu, 0x80033430u, 0x800334ACu};
        for (u32 i = 0; i < 10; ++i) h.write_word(0x8001031Cu + 4u * i, steps[i]);
        put_bytes(h, 0x8008F454u, {0, 1, 1, 2, 2, 3, 3, 4, 4, 4, 4});
        put8(h, kLoc + 5, 9);  // not the area's group: no pulse
        h.stub(kUpload, [this](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], kRect);
            EXPECT_EQ(c.gpr[A1], kPixel);
            pixels.push_back(half(h, kPixel));
            rects.push_back({half(h, kRect), half(h, kRect + 2)});
        });
        h.stub(kSound, [this](CPUState& c) { sounds.push_back(c.gpr[A0] * 100 + c.gpr[A1]); });
        h.stub(kSortSprite, [this](CPUState& c) {
            EXPECT_EQ(c.gpr[A2], 14u);
            sorted.push_back(c.gpr[A0]);
        });
        h.stub(kFastSort, [this](CPUState& c) {
            sorted.push_back(c.gpr[A0]);
            if (c.gpr[A0] == kIcon) {
                icon_frames.push_back(byte(h, kIcon + 14) / 8u);
                icon_pos.emplace_back(half(h, kIcon + 4), half(h, kIcon + 6));
            }
        });
    }
    void step() {
        expect_returned(h.call(kBoxStep, {kLoc}));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
    u32 state() const { return byte(h, kLoc + 3); }
    i32 sx(u32 s) const { return static_cast<i16>(half(h, s + 28)); }
    i32 sy(u32 s) const { return static_cast<i16>(half(h, s + 30)); }
};

TEST(WindowBox, OpensHoldsAndCloses) {
    Box t;
    put8(t.h, kLoc + 15, 3);
    t.h.write_word(kA, 0x10000040u);
    t.step();
    EXPECT_EQ(t.state(), 2u);
    EXPECT_EQ(t.sounds, std::vector<u32>{309});
    EXPECT_EQ((std::vector<u32>{half(t.h, kA + 4), half(t.h, kA + 6), half(t.h, kA + 8)}),
              (std::vector<u32>{0, 2, 161}));
    EXPECT_EQ(half(t.h, kB + 8), 81u);
    EXPECT_EQ(t.sx(kA), 1);
    EXPECT_EQ(t.sy(kC), 200);
    EXPECT_EQ(t.h.read_word(kA), 0x40u);
    u32 calls = 1;
    while (t.state() != 6u && calls < 100) {
        t.step();
        ++calls;
    }
    EXPECT_EQ(calls + 1, 29u);  // open from the 29th call on
    EXPECT_EQ(t.h.read_word(kA), 0x10000040u);
    EXPECT_EQ((std::vector<i32>{t.sx(kA), t.sy(kA), t.sx(kC), t.sy(kB)}), (std::vector<i32>{4096, 4096, 4096, 4096}));
    EXPECT_EQ((std::vector<u32>{half(t.h, kA + 4), half(t.h, kA + 6), half(t.h, kB + 6)}),
              (std::vector<u32>{112, 78, 76}));
    // Three box sprites every call.
    EXPECT_EQ(std::count(t.sorted.begin(), t.sorted.end(), kA), static_cast<long>(calls));

    put8(t.h, kLoc + 3, 7);
    calls = 0;
    while (t.h.read_word(kLoc) != 0x106u && calls < 100) {
        t.step();
        ++calls;
    }
    EXPECT_EQ(calls, 7u + 11u);
    EXPECT_EQ(t.sx(kA), 1);
    EXPECT_EQ(t.sy(kA), 200);
}

TEST(WindowBox, ScaleEdgesAndTheEndWord) {
    {
        Box t;
        put8(t.h, kLoc + 3, 2);
        for (u32 s : {kA, kB, kC}) put16(t.h, s + 28, 1400);
        t.step();
        EXPECT_EQ(t.state(), 3u);
        EXPECT_EQ((std::vector<i32>{t.sx(kA), t.sx(kB), t.sx(kC)}), (std::vector<i32>{4095, 4095, 4095}));
    }
    {
        Box t;
        put8(t.h, kLoc + 3, 9);
        put8(t.h, kLoc + 15, 2);
        for (u32 s : {kA, kB, kC}) put16(t.h, s + 28, 3);
        t.step();
        EXPECT_EQ(t.h.read_word(kLoc), 0x100u);
        EXPECT_EQ(t.sx(kB), 1);
    }
    {
        Box t;  // 10 and above: no step, still drawn
        put8(t.h, kLoc + 3, 12);
        t.step();
        EXPECT_EQ(t.state(), 12u);
        EXPECT_EQ(t.sorted, (std::vector<u32>{kA, kB, kC}));
    }
}

// The pulse: 80 up to 162, down to 78, 84 frames a cycle; red 9 to 20.
TEST(WindowBox, MarkerPulse) {
    Box t;
    put8(t.h, kLoc + 5, 2);
    put8(t.h, kLoc + 6, 4);
    put8(t.h, kLoc + 7, 3);
    put8(t.h, kLoc + 3, 12);
    for (u32 i = 0; i < 85; ++i) t.step();
    ASSERT_EQ(t.pixels.size(), 85u);
    EXPECT_EQ(t.pixels[0], 0x8000u | 10u);
    EXPECT_EQ(t.pixels[84], t.pixels[0]);
    EXPECT_EQ(t.pixels[41], 0x8000u | (162u >> 3));
    EXPECT_EQ(t.pixels[83], 0x8000u | (78u >> 3));
    EXPECT_EQ(t.rects[0], (std::array<u32, 2>{34, 511}));
    EXPECT_EQ(byte(t.h, kLevel), 80u);
    // Phase 3 keeps the level and still uploads.
    put8(t.h, kLoc + 2, 3);
    t.step();
    EXPECT_EQ(byte(t.h, kLevel), 80u);
    EXPECT_EQ(t.pixels.size(), 86u);
}

TEST(WindowBox, BandAndIcon) {
    Box t;
    put8(t.h, kLoc + 3, 6);
    put8(t.h, kLoc + 14, 207);
    expect_returned(t.h.call(kBoxDraw, {kLoc}));
    EXPECT_EQ(half(t.h, kScan0 + 6), 127u);
    EXPECT_EQ((std::vector<u32>{byte(t.h, kScan0 + 15), byte(t.h, kScan0 + 36 + 15), byte(t.h, kScan0 + 72 + 15)}),
              (std::vector<u32>{235, 239, 239}));
    t.sorted.clear();
    expect_returned(t.h.call(kBoxDraw, {kLoc}));
    EXPECT_EQ(t.sorted, (std::vector<u32>{kA, kB, kC}));
    EXPECT_EQ(byte(t.h, kLoc + 14), 209u);

    // Icon: state 4 at count 1 draws frame 0 and pauses.
    put8(t.h, kLoc + 3, 0xFF);
    put8(t.h, kLoc + 15, 2);
    put8(t.h, kLoc + 16, 4);
    put8(t.h, kLoc + 21, 1);
    expect_returned(t.h.call(kBoxDraw, {kLoc}));
    EXPECT_EQ(t.icon_frames, std::vector<u32>{0});
    EXPECT_EQ(byte(t.h, kLoc + 16), 5u);
    EXPECT_EQ(byte(t.h, kLoc + 21), 20u);
    EXPECT_EQ(t.icon_pos.back(), (std::pair<u32, u32>{42, 58}));

    // A whole cycle from state 2: 12 growing, 23 shrinking, 20 pausing.
    put8(t.h, kLoc + 15, 4);
    put8(t.h, kLoc + 16, 2);
    put8(t.h, kLoc + 21, 0);
    t.sounds.clear();
    t.icon_frames.clear();
    std::vector<u32> states;
    for (u32 i = 0; i < 56; ++i) {
        expect_returned(t.h.call(kBoxDraw, {kLoc}));
        states.push_back(byte(t.h, kLoc + 16));
    }
    EXPECT_EQ(t.sounds, (std::vector<u32>{310, 310}));
    EXPECT_EQ(std::count(states.begin(), states.end(), 3u), 11 + 1);  // and the next cycle's first
    EXPECT_EQ(std::count(states.begin(), states.end(), 4u), 23);
    EXPECT_EQ(std::count(states.begin(), states.end(), 5u), 20);
    EXPECT_EQ(t.icon_frames[11], 7u);
    EXPECT_EQ(t.icon_pos.back(), (std::pair<u32, u32>{134, 64}));

    // Mode 0 hides the icon and keeps it.
    put8(t.h, kLoc + 15, 0);
    t.icon_frames.clear();
    const u32 before = byte(t.h, kLoc + 21);
    expect_returned(t.h.call(kBoxDraw, {kLoc}));
    EXPECT_TRUE(t.icon_frames.empty());
    EXPECT_EQ(byte(t.h, kLoc + 21), before);
}

}  // namespace
}  // namespace gtexttest
