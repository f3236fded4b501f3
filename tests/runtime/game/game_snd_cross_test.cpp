// The crossing test of a move against the room's collision rectangles, with
// the geometry library's cross product and normaliser as exact stand-ins.
#include "game_snd_fixture.h"

namespace gsndtest {
namespace {

constexpr u32 kCross = 0x800507F0u, kCrossFn = 0x8006CFE0u, kNormalise = 0x8006BEA4u;
constexpr u32 kBlock = 0x80140000u, kActor = 0x80160000u, kMove = 0x80170000u, kLastGroup = 0x800B89DCu;

i32 s16of(const GuestHarness& h, u32 a) { return static_cast<i16>(h.read_word(a) & 0xFFFF); }

struct Geometry {
    std::vector<i32> first_n_x;  // x word of the second operand of every first side test
};

void install_geometry(GuestHarness& h, Geometry& g) {
    h.stub(kCrossFn, [&h, &g](CPUState& c) {
        const u32 u = c.gpr[A0], v = c.gpr[A1], out = c.gpr[A2];
        if (u == 0x1F8003D0u && v == c.gpr[SP] + 0x10u) g.first_n_x.push_back(static_cast<i32>(h.read_word(v)));
        const i32 y = s16of(h, u + 8) * s16of(h, v) - s16of(h, u) * s16of(h, v + 8);
        h.write_word(out + 4, static_cast<u32>(y));
    });
    h.stub(kNormalise, [&h](CPUState& c) {
        const u32 v = c.gpr[A0];
        const double x = static_cast<i32>(h.read_word(v)), z = static_cast<i32>(h.read_word(v + 8));
        const double len = std::sqrt(x * x + z * z);
        if (len == 0) return;
        h.write_word(v, static_cast<u32>(static_cast<i32>(x * 4096 / len)));
        h.write_word(v + 8, static_cast<u32>(static_cast<i32>(z * 4096 / len)));
    });
}

// One group (group 1) of records; groups 0, 2 and 3 empty.
void put_group(GuestHarness& h, const std::vector<std::vector<u32>>& records) {
    h.write_word(kRoomData, 0x80150000u);
    h.write_word(0x80150000u + 76, kBlock);
    const u32 first = kBlock + 24, end = first + 12 * static_cast<u32>(records.size());
    h.write_word(kBlock + 4, first);
    h.write_word(kBlock + 8, first);
    h.write_word(kBlock + 12, end);
    h.write_word(kBlock + 16, end);
    h.write_word(kBlock + 20, end);
    for (size_t i = 0; i < records.size(); ++i)
        for (u32 k = 0; k < 6; ++k) put16(h, first + 12 * static_cast<u32>(i) + 2 * k, records[i][k]);
}
void put_actor(GuestHarness& h, u32 type, i32 x, i32 z) {
    h.write_word(kCurrentActor, kActor);
    put8(h, kActor + 1, type);
    h.write_word(kActor + 52, static_cast<u32>(x));
    h.write_word(kActor + 60, static_cast<u32>(z));
}
void put_move(GuestHarness& h, i32 dx, i32 dz) {
    h.write_word(kMove, static_cast<u32>(dx));
    h.write_word(kMove + 4, 12345);
    h.write_word(kMove + 8, static_cast<u32>(dz));
}

TEST(GameSndCross, CrossingByTypeKindAndFlags) {
    // The rectangle 1800..3600 in x and z: divided, 100..200.
    struct Case {
        const char* what;
        u32 type, kind, flags;
        i32 move;
        u32 v0, flags_after;
    } cases[] = {
        {"crossing, flags 0x300", 5, 0, 0x3FF, 5400, 1, 0x300},
        {"short of the diagonal", 5, 0, 0x300, 900, 0, 0x300},
        {"other type without both flag bits", 5, 0, 0x1F0, 5400, 0, 0x100},
        {"type 13 without the flag bits", 13, 0, 0, 5400, 1, 0},
        {"type 18 without the flag bits", 18, 0, 0, 5400, 1, 0},
        {"kind 4 skipped", 13, 4, 0xFFFF, 5400, 0, 0x300},
        {"kind 5 skipped", 13, 5, 0x300, 5400, 0, 0x300},
    };
    for (const Case& k : cases) {
        GuestHarness h;
        Callees c;
        install(h, c);
        Geometry g;
        install_geometry(h, g);
        put_group(h, {{3600, 3600, 1800, 1800, k.kind, k.flags}});
        put_actor(h, k.type, 0, 0);
        put_move(h, k.move, k.move);
        RunReport r = h.call(kCross, {kMove, 0x21});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], k.v0) << k.what;
        EXPECT_EQ(get16(h, kBlock + 24 + 10), k.flags_after) << k.what;
        EXPECT_EQ(h.read_word(kLastGroup), kBlock + 24);
        if (k.v0 == 1) {
            EXPECT_EQ(targets(r), (std::vector<u32>{kCrossFn, kCrossFn, kCrossFn, kNormalise, kCrossFn}));
            EXPECT_EQ(h.read_word(0x1F8003D0u), static_cast<u32>(-100));  // the first diagonal's vector
        }
    }
}

TEST(GameSndCross, EmptyGroup) {
    GuestHarness h;
    Callees c;
    install(h, c);
    Geometry g;
    install_geometry(h, g);
    put_group(h, {});
    put_actor(h, 13, 0, 0);
    put_move(h, 100, 100);
    RunReport r = h.call(kCross, {kMove, 2});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(h.read_word(kLastGroup), kBlock + 24);
    EXPECT_EQ(h.read_word(0x1F8003D0u), 0u);
}

TEST(GameSndCross, DivisionTowardZero) {
    // N.x of the first side test is ax + sx - Xmax (divided): -17 / 18 = 0,
    // -18 / 18 = -1; a corner of 17 divides to 0.
    for (i32 x : {-17, -18}) {
        GuestHarness hh;
        Callees cc;
        install(hh, cc);
        Geometry gg;
        install_geometry(hh, gg);
        put_group(hh, {{17, 3600, 0, 0, 0, 0x300}});
        put_actor(hh, 13, x, 0);
        put_move(hh, 0, 0);
        expect_returned(hh.call(kCross, {kMove, 1}));
        ASSERT_FALSE(gg.first_n_x.empty());
        EXPECT_EQ(gg.first_n_x[0], x == -17 ? 0 : -1) << x;
    }
}

}  // namespace
}  // namespace gsndtest
