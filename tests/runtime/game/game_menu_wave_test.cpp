// The hit-value wave panel, its band sprite, keyframe lookup and shaded
// segment through the dispatcher. The line sorters record the scratch line
// records; the random number and the shape, colour, keyframe and frame
// tables are seeded by the tests.
#include <gmock/gmock.h>

#include <array>

#include "game_menu_fixture.h"

namespace gmenutest {
namespace {

using testing::ElementsAre;

constexpr u32 kFnWave = 0x80054EACu, kFnBand = 0x80054D04u, kFnKeys = 0x80055AC0u, kFnSegment = 0x80055B00u;
constexpr u32 kFnRandom = 0x8005FD28u;
constexpr u32 kLine = 0x1F8003B8u, kShaded = 0x1F8003A4u;
constexpr u32 kShapes = 0x800D1000u;

struct Line {
    i32 x0, y0, x1, y1;
    u32 r, g, b, r1, g1, b1;
    bool operator==(const Line&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << "(" << l.x0 << "," << l.y0 << ")-(" << l.x1 << "," << l.y1 << ") " << l.r << "," << l.g << ","
              << l.b;
}

struct Wave {
    Unit u;
    std::vector<Line> flat, shaded;
    u32 random = 0;
    Wave() {
        u.stub_all({kFnBand});
        u.h.stub(kFnRandom, [this](CPUState& cpu) { cpu.gpr[V0] = random; });
        u.h.stub(kFnSortLine, [this](CPUState& cpu) { flat.push_back(read(cpu, kLine)); });
        u.h.stub(kFnSortShadedLine, [this](CPUState& cpu) { shaded.push_back(read(cpu, kShaded)); });
        for (u32 i = 0; i < 20; ++i) u.h.write_word(0x80091720u + 4 * i, kShapes + 0x40 * i);
        for (u32 i = 0; i < 12; ++i) put_byte(u.h, 0x80091770u + i, 10 * (i + 1));
    }
    static Line read(CPUState& cpu, u32 rec) {
        auto h16 = [&](u32 a) { return static_cast<i32>(static_cast<i16>(cpu.read_half(a))); };
        auto b8 = [&](u32 a) { return cpu.read_byte(a) & 0xFFu; };
        return Line{h16(rec + 4), h16(rec + 6), h16(rec + 8), h16(rec + 10), b8(rec + 12), b8(rec + 13),
                    b8(rec + 14), b8(rec + 15), b8(rec + 16), b8(rec + 17)};
    }
    void shape(u32 index, std::vector<std::array<i32, 4>> points) {
        for (u32 i = 0; i < points.size(); ++i)
            for (u32 k = 0; k < 4; ++k) put_byte(u.h, kShapes + 0x40 * index + 4 * i + k, static_cast<u32>(points[i][k]));
    }
};

TEST(GameMenuWave, BandFromTheHitValue) {
    struct Case {
        i32 hit;
        u32 max, band;
    };
    const Case cases[] = {{0, 100, 0},  {1, 100, 0},  {25, 100, 0}, {26, 100, 1}, {50, 100, 1},
                          {51, 100, 2}, {76, 100, 3}, {100, 100, 3}, {101, 100, 3}, {2, 3, 3}};
    for (const Case& c : cases) {
        Wave w;
        w.u.b(kWaveState, 1);
        put_half(w.u.h, kPeriod, 0x83);
        put_half(w.u.h, kTailCount, 0x40);
        put_half(w.u.h, kHitValue, static_cast<u32>(c.hit));
        w.u.b(kHitMax, c.max);
        w.u.b(kLastShape, 0xFF);
        w.random = 3;  // variant 3 against 0xFF's 3: variant 0
        RunReport r;
        w.u.call(kFnWave, {}, &r);
        EXPECT_EQ(w.u.b(kWaveSet), c.band) << c.hit << " " << c.max;
        EXPECT_EQ(w.u.b(kWaveColour), 10u * (3 * c.band + 1));
        EXPECT_EQ(w.u.b(kLastShape), 4u * c.band);
        EXPECT_EQ(w.u.h.read_word(kShape), kShapes + 0x100u * c.band);
        EXPECT_EQ(half(w.u.h, kPeriod), 0x35u);
    }
}

TEST(GameMenuWave, ConditionPicksTheFifthSet) {
    Wave w;
    w.u.b(kWaveState, 0);
    put_half(w.u.h, kHitValue, 60);
    w.u.b(kHitMax, 100);
    w.u.b(kCondition, 0x20);
    w.u.b(kLastShape, 0x11);
    w.random = 1;  // odd: set 4; variant 1 equals the last: 2
    RunReport r;
    w.u.call(kFnWave, {}, &r);
    EXPECT_EQ(w.u.b(kWaveSet), 4u);
    EXPECT_EQ(w.u.b(kWaveColour), 70u);  // band 2's colour
    EXPECT_EQ(w.u.b(kLastShape), 18u);
    EXPECT_THAT(targets(r), ElementsAre(kFnRandom, kFnRandom, kFnBand));
    EXPECT_EQ(r.calls[2].args[0], 4u);
    EXPECT_EQ(r.calls[2].args[1], GuestHarness::kStackTop - 0x60u + 0x10u);
    EXPECT_EQ(half(w.u.h, kSpX), 100u);
    EXPECT_EQ(half(w.u.h, kSpClutY), 484u);
}

TEST(GameMenuWave, LeadPolyline) {
    {
        Wave w;
        // Current shape (set 0 variant 0): the 4-point shape; the interval
        // [0x6A, 0x79]. The tail stays out of the window.
        w.shape(0, {{{47, 47, 0, 0}, {30, 47, 0, 0}, {28, 30, -10, 5}, {0, 28, -10, 0}}});
        w.u.b(kWaveState, 1);
        w.u.h.write_word(kShape, kShapes);
        put_half(w.u.h, kPeriod, 0x69);
        put_half(w.u.h, kTailCount, 0x20);
        put_byte(w.u.h, kWaveColour, 9);
        w.u.call(kFnWave);
        EXPECT_THAT(w.flat, ElementsAre(Line{0x79, 0xA2, 0x72, 0xA2, 9, 0, 0, 0, 0, 0},
                                        Line{0x72, 0xA2, 0x70, 0x98, 9, 0, 0, 0, 0, 0},
                                        Line{0x70, 0x98, 0x6A, 0x98, 9, 0, 0, 0, 0, 0}));
    }
    // Within one span (from X 0x60, Y 0xA2, slope 2): the left end keeps
    // the point's y.
    Wave v;
    v.shape(0, {{{12, 20, 0, 2}, {0, 12, 0, 0}}});
    v.u.b(kWaveState, 1);
    v.u.h.write_word(kShape, kShapes);
    put_half(v.u.h, kPeriod, 0x61);
    put_half(v.u.h, kTailCount, 0x20);
    v.u.call(kFnWave);
    ASSERT_EQ(v.flat.size(), 1u);
    EXPECT_EQ(v.flat[0].x0, 0x71);
    EXPECT_EQ(v.flat[0].y0, 0xA2 + 2 * 0x11);
    EXPECT_EQ(v.flat[0].x1, 0x62);
    EXPECT_EQ(v.flat[0].y1, 0xA2);
}

TEST(GameMenuWave, TailColourBeyondTheWindow) {
    Wave w;
    w.shape(1, {{{47, 47, 0, 0}, {0, 47, 0, 0}}});
    w.u.b(kWaveState, 1);
    w.u.h.write_word(kShape, kShapes);
    w.u.h.write_word(kTailShape, kShapes + 0x40);
    put_half(w.u.h, kPeriod, 0x20);  // the lead left of the window
    put_half(w.u.h, kTailCount, 0x68);  // tail end 0x88
    const u8 tail[3] = {224, 96, 32};
    w.u.h.write_ram(kTailColour, tail, 3);
    w.u.call(kFnWave);
    EXPECT_TRUE(w.flat.empty());
    // Colour at 0x83: c - (c >> 5) x 5. The first point lies at R: an
    // empty span, then the span to L = 0x69 (26 pixels).
    EXPECT_THAT(w.shaded, ElementsAre(Line{0x83, 0xA2, 0x83, 0xA2, 189, 81, 27, 189, 81, 27},
                                      Line{0x83, 0xA2, 0x69, 0xA2, 189, 81, 27, 7, 3, 1}));
}

TEST(GameMenuWave, ClosingSweep) {
    struct Case {
        u32 y, flags;
        std::vector<u32> rows;
        u32 first_level;
    };
    const Case cases[] = {
        {0xAF, 0x20, {0xAF}, 0xFF},
        {0xA1, 0x30, {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF}, 0xFF},
        {0x91, 0x10, {0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F}, 0xEF},
        {0x85, 0x30, {0x92, 0x93}, 0x2F},
    };
    for (const Case& c : cases) {
        Wave w;
        w.u.b(kWaveState, 3);
        put_half(w.u.h, kLeadEnd, c.y);
        w.u.b(kReq, c.flags | 0x80);
        w.u.call(kFnWave);
        ASSERT_EQ(w.flat.size(), c.rows.size()) << std::hex << c.y;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(w.flat[i].y0, static_cast<i32>(c.rows[i]));
            EXPECT_EQ(w.flat[i].y1, static_cast<i32>(c.rows[i]));
            EXPECT_EQ(w.flat[i].x0, 0x54);
            EXPECT_EQ(w.flat[i].x1, 0x83);
            const u32 level = c.first_level - 16 * i;
            const bool white = (c.flags & 0x30) == 0x30, green = (c.flags & 0x30) == 0x20;
            EXPECT_EQ(w.flat[i].r, white ? level : 0u);
            EXPECT_EQ(w.flat[i].g, white || green ? level : 0u);
            EXPECT_EQ(w.flat[i].b, white || !green ? level : 0u);
        }
        EXPECT_EQ(w.u.h.read_word(kLine), 0x50000000u);
        EXPECT_EQ(half(w.u.h, kLeadEnd), c.y - 2);
        EXPECT_EQ(w.u.b(kWaveSet), c.first_level);
    }
    // Below 0x84: the panel restarts, busy byte and bits 0x30 cleared.
    {
        Wave w;
        w.u.b(kWaveState, 3);
        put_half(w.u.h, kLeadEnd, 0x83);
        w.u.b(kReq, 0xB1);
        w.u.b(kBusy, 0xFF);
        w.u.call(kFnWave);
        EXPECT_TRUE(w.flat.empty());
        EXPECT_EQ(w.u.b(kWaveState), 0u);
        EXPECT_EQ(w.u.b(kBusy), 0u);
        EXPECT_EQ(w.u.b(kReq), 0x81u);
    }
    // State 2 starts the sweep at 0xAF in the same call.
    Wave s;
    s.u.b(kWaveState, 2);
    s.u.b(kReq, 0x20);
    s.u.call(kFnWave);
    EXPECT_EQ(s.u.b(kWaveState), 3u);
    EXPECT_EQ(s.flat.size(), 1u);
    EXPECT_EQ(half(s.u.h, kLeadEnd), 0xADu);
}

TEST(GameMenuWave, ShadedSegmentCarriesItsColour) {
    Wave w;
    GuestHarness& h = w.u.h;
    put_half(h, kShaded + 4, 0x83);
    put_half(h, kShaded + 8, 0x7B);
    const u8 c0[3] = {200, 100, 50};
    h.write_ram(kShaded + 12, c0, 3);
    w.u.call(kFnSegment, {1, 2, 3});
    ASSERT_EQ(w.shaded.size(), 1u);
    EXPECT_EQ(w.shaded[0].r1, 192u);
    EXPECT_EQ(w.shaded[0].g1, 84u);
    EXPECT_EQ(w.shaded[0].b1, 26u);
    EXPECT_EQ(byte(h, kShaded + 12), 192u);
    EXPECT_EQ(byte(h, kShaded + 13), 84u);
    EXPECT_EQ(byte(h, kShaded + 14), 26u);
    put_half(h, kShaded + 4, 0x7B);
    put_half(h, kShaded + 8, 0x77);
    w.u.call(kFnSegment, {1, 2, 3});
    EXPECT_EQ(byte(h, kShaded + 12), 188u);
    EXPECT_EQ(byte(h, kShaded + 13), 76u);
    EXPECT_EQ(byte(h, kShaded + 14), 14u);
}

TEST(GameMenuWave, KeyframeLookupAndBandSprite) {
    Wave w;
    GuestHarness& h = w.u.h;
    const u8 keys[3] = {10, 40, 255};
    h.write_ram(0x80091784u, keys, 3);
    for (auto [counter, index] : {std::pair{53u, 0u}, {63u, 1u}, {131u, 2u}}) {
        put_half(h, kPeriod, counter);
        EXPECT_EQ(w.u.call(kFnKeys, {0x80091784u}), index);
    }
}

TEST(GameMenuWave, BandSpriteInTwoTableLayouts) {
    const u8 keys[3] = {10, 40, 255};
    const u8 frames[3] = {2, 0, 5};
    struct Case {
        u32 entry, counter;
        bool drawn;
        u32 v, out;
    };
    // Period time 45: index 2, frame 5; period time 20: index 1, frame 0.
    const Case cases[] = {
        {0x80054D3Cu, 53 + 45, true, 48 + 40, 5}, {0x80054E24u, 53 + 45, true, 64 + 40, 5},
        {0x80054D3Cu, 53 + 20, false, 0, 0},      {0x80054DECu, 53 + 20, true, 0, 0xEE},
    };
    for (const Case& c : cases) {
        Unit u;
        u.stub_all({});
        u.h.write_ram(0x80091784u, keys, 3);
        u.h.write_ram(0x80091798u, frames, 3);
        u.h.write_word(0x800108BCu + 4, c.entry);
        put_half(u.h, kPeriod, c.counter);
        put_byte(u.h, 0x80100000u, 0xEE);
        u.b(kSpV, 0x33);
        u.call(kFnBand, {0x101, 0x80100000u});
        ASSERT_EQ(u.sprites.size(), c.drawn ? 1u : 0u) << std::hex << c.entry;
        if (c.drawn) {
            EXPECT_EQ(u.sprites[0].v, c.v);
            EXPECT_EQ(u.sprites[0].depth, 4u);
        }
        EXPECT_EQ(byte(u.h, 0x80100000u), c.out);
    }
    // Wave set 5: nothing drawn, nothing written.
    Unit u;
    u.stub_all({});
    put_byte(u.h, 0x80100000u, 0xEE);
    u.call(kFnBand, {5, 0x80100000u});
    EXPECT_TRUE(u.sprites.empty());
    EXPECT_EQ(byte(u.h, 0x80100000u), 0xEEu);
}

}  // namespace
}  // namespace gmenutest
