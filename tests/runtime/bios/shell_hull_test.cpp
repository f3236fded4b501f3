// The intro shell's point hull at its RAM addresses: the orientation test,
// the angle comparison, the record sort and the hull pass on small sets.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/runtime/bios/shell_fixture.h"

namespace {

constexpr u32 ORIENT = 0x80031724, COMPARE = 0x80031788, SORT = 0x8003186C, HULL = 0x800319AC;
constexpr u32 REFERENCE = 0x80044DA0;
constexpr u32 BASE = 0x80002000;
using Pt = std::pair<u32, u32>;

class ShellHull : public shelltest::ShellTest {
protected:
    void put(u32 addr, const std::vector<Pt>& pts) {
        for (size_t i = 0; i < pts.size(); ++i) {
            h_.write_word(addr + 8 * static_cast<u32>(i), pts[i].first);
            h_.write_word(addr + 8 * static_cast<u32>(i) + 4, pts[i].second);
        }
    }
    std::vector<Pt> get(u32 addr, u32 n) {
        std::vector<Pt> out;
        for (u32 i = 0; i < n; ++i) out.emplace_back(h_.read_word(addr + 8 * i), h_.read_word(addr + 8 * i + 4));
        return out;
    }
    u32 orient(Pt a, Pt b, Pt c) {
        h_.write_word(harness::GuestHarness::kStackTop + 16, c.first);
        h_.write_word(harness::GuestHarness::kStackTop + 20, c.second);
        return run(ORIENT, {a.first, a.second, b.first, b.second});
    }
};

TEST_F(ShellHull, Orientation) {
    EXPECT_EQ(orient({0, 0}, {0x20000, 0}, {0x20000, 0x20000}), 0xFFFFFFFFu);
    EXPECT_EQ(orient({0, 0}, {0x20000, 0x20000}, {0x20000, 0}), 1u);
    EXPECT_EQ(orient({0, 0}, {1, 0}, {5, 7}), 0u);  // below one pixel: all the same point
    EXPECT_EQ(orient({0xFFFE0000, 0}, {0, 0xFFFE0000}, {0x20000, 0}), 0xFFFFFFFFu);
    EXPECT_EQ(orient({0x20000, 0}, {0, 0xFFFE0000}, {0xFFFE0000, 0}), 1u);
}

TEST_F(ShellHull, ComparisonWithItselfCallsNothing) {
    h_.stub(ORIENT);
    EXPECT_EQ(run(COMPARE, {BASE + 8, BASE + 8}), 0u);
    EXPECT_EQ(last_.call_count, 0u);
}

TEST_F(ShellHull, ComparisonAboutTheReference) {
    put(BASE, {{0, 0}, {0x40000, 0x40000}, {0x40000, 0x40000}, {0x20000, 0x20000}, {0x40000, 0}});
    h_.write_word(REFERENCE, BASE);
    // Distinct records at one place compare as -1 both ways; nearer first on a line.
    EXPECT_EQ(run(COMPARE, {BASE + 8, BASE + 16}), 0xFFFFFFFFu);
    EXPECT_EQ(run(COMPARE, {BASE + 16, BASE + 8}), 0xFFFFFFFFu);
    EXPECT_EQ(run(COMPARE, {BASE + 8, BASE + 24}), 1u);
    EXPECT_EQ(run(COMPARE, {BASE + 24, BASE + 8}), 0xFFFFFFFFu);
    // (4, 0) lies clockwise of (4, 4) seen from (0, 0): it comes first.
    EXPECT_EQ(run(COMPARE, {BASE + 32, BASE + 8}), 0xFFFFFFFFu);
    EXPECT_EQ(run(COMPARE, {BASE + 8, BASE + 32}), 1u);
}

TEST_F(ShellHull, SortOfNoneOrOneComparesNothing) {
    h_.stub(COMPARE);
    for (u32 n : {0u, 1u}) {
        run(SORT, {BASE, n});
        EXPECT_EQ(last_.call_count, 0u) << n;
    }
}

TEST_F(ShellHull, SortOrdersByAngle) {
    // Around (0, 0): points on a half circle given in scrambled order.
    const std::vector<Pt> sorted = {{0x80000, 0x20000}, {0x60000, 0x40000}, {0x20000, 0x70000},
                                    {0xFFFE0000, 0x70000}, {0xFFFA0000, 0x40000}, {0xFFF80000, 0x20000}};
    const std::vector<Pt> scrambled = {sorted[3], sorted[0], sorted[5], sorted[1], sorted[4], sorted[2]};
    put(BASE, {{0, 0}});
    put(BASE + 8, scrambled);
    h_.write_word(REFERENCE, BASE);
    run(SORT, {BASE + 8, 6});
    EXPECT_EQ(get(BASE + 8, 6), sorted);
}

TEST_F(ShellHull, FivePoints) {
    const Pt p1{0x40000, 0x40000}, p2{0x40000, 0}, p3{0x20000, 0x20000}, p4{0, 0x40000}, p5{0, 0};
    put(BASE, {p1, p2, p3, p4, p5});
    const std::vector<Pt> marker(8, Pt{0xDDDDDDDD, 0xDDDDDDDD});
    put(BASE + 64, marker);
    EXPECT_EQ(run(HULL, {BASE, 5}), 4u);
    EXPECT_EQ(h_.read_word(REFERENCE), BASE);
    EXPECT_EQ(get(BASE + 64, 5), (std::vector<Pt>{p5, p2, p1, p4, marker[4]}));
    EXPECT_EQ(get(BASE, 1)[0], p5);
}

TEST_F(ShellHull, SmallAndCollinearSets) {
    const std::vector<Pt> marker(8, Pt{0xDDDDDDDD, 0xDDDDDDDD});
    for (u32 n : {0u, 1u}) {
        put(BASE + 64, marker);
        EXPECT_EQ(run(HULL, {BASE, n}), 1u) << n;
        EXPECT_EQ(get(BASE + 64, 8), marker);
    }
    put(BASE, {{0x40000, 0x40000}, {0x20000, 0}});
    put(BASE + 64, marker);
    EXPECT_EQ(run(HULL, {BASE, 2}), 2u);
    EXPECT_EQ(get(BASE + 64, 8), marker);
    EXPECT_EQ(get(BASE, 2), (std::vector<Pt>{{0x20000, 0}, {0x40000, 0x40000}}));
    // All on one line with the lowest: two remain.
    put(BASE, {{0x60000, 0x60000}, {0, 0}, {0x20000, 0x20000}, {0x40000, 0x40000}});
    EXPECT_EQ(run(HULL, {BASE, 4}), 2u);
    EXPECT_EQ(get(BASE + 64, 8), marker);
    // Two lowest records: the smaller x wins.
    put(BASE, {{0x40000, 0}, {0x20000, 0x40000}, {0, 0}, {0x20000, 0x20000}});
    EXPECT_EQ(run(HULL, {BASE, 4}), 3u);
    EXPECT_EQ(get(BASE + 64, 3), (std::vector<Pt>{{0, 0}, {0x40000, 0}, {0x20000, 0x40000}}));
}

// Eight corners of a turned cube's projection: the hull is convex, starts
// at the lowest point and keeps every input point on its inner side.
TEST_F(ShellHull, EightCornersStayInside) {
    const std::vector<Pt> pts = {{0x00A00000, 0xFF900000}, {0x01100000, 0x00100000}, {0x00300000, 0x00C00000},
                                 {0xFF800000, 0x00200000}, {0x00500000, 0xFFD00000}, {0x00C00000, 0x00600000},
                                 {0xFFF00000, 0x00800000}, {0xFFC00000, 0xFFA00000}};
    put(BASE, pts);
    const u32 k = run(HULL, {BASE, 8});
    ASSERT_GE(k, 3u);
    ASSERT_LE(k, 8u);
    const std::vector<Pt> hull = get(BASE + 64, k);
    const auto cross = [](Pt a, Pt b, Pt c) {
        const auto X = [](u32 v) { return static_cast<long long>(static_cast<int32_t>(v) >> 17); };
        return (X(b.first) - X(a.first)) * (X(c.second) - X(b.second)) -
               (X(b.second) - X(a.second)) * (X(c.first) - X(b.first));
    };
    for (u32 i = 0; i < k; ++i) {
        EXPECT_GT(cross(hull[i], hull[(i + 1) % k], hull[(i + 2) % k]), 0) << i;
        for (const Pt& p : pts) EXPECT_GE(cross(hull[i], hull[(i + 1) % k], p), 0) << i;
    }
    EXPECT_EQ(hull[0], pts[0]);
}

}  // namespace
