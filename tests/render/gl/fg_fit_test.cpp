// Camera-motion fit between two synthetic frames with known rigid motions:
// acceptance limits, matching, scene cuts, views and determinism.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fg_scene.h"

using namespace fg_scene;

namespace {

struct Fitted {
    FgCamFit fit;
    std::vector<FgVertexPlace> places;
    i32 rc;
};

Fitted run(List& a, List& b, const FgCamParams* prm = nullptr) {
    FgCamParams def;
    fg_cam_defaults(&def);
    Fitted f{};
    f.places.resize(b.items.size() * 3 + 1);
    FgPrimList la = a.view(), lb = b.view();
    f.rc = fg_cam_fit(&la, &lb, prm ? prm : &def, &f.fit, f.places.data());
    return f;
}

void pair_of(List& a, List& b, const std::vector<Point>& pts, int cols, int rows, const Motion& m,
             const float rect[4] = k_full) {
    add_grid(a, pts, cols, rows, rect);
    add_grid(b, moved(pts, m), cols, rows, rect);
}

TEST(FgCamFit, AcceptanceLimits) {
    struct Case {
        const char* name;
        Motion m;
        double z, relief;  // depth of the first frame's wall; the median is taken in the second
        const char* reason;  // empty: accepted
    } cases[] = {
        {"translation within half the median depth", turn_y(0, 0, 0, 10), 20, 0, ""},
        {"translation beyond half the median depth", turn_y(0, 0, 0, 10), 8, 0, "camera moved too far"},
        {"turn of 0.34 rad", turn_y(0.34), 300, 3, ""},
        {"turn of 0.36 rad", turn_y(0.36), 300, 3, "camera turned too far"},
        {"pan with a sideways step", turn_y(0.05, 12, 0, -4), 300, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List a, b;
        pair_of(a, b, wall(8, 6, c.z, 1, 20.0, c.relief), 8, 6, c.m);
        const Fitted f = run(a, b);
        EXPECT_STREQ(f.fit.reason, c.reason);
        EXPECT_EQ(f.rc, c.reason[0] ? 0 : 1);
        EXPECT_EQ(f.fit.views, 1u);
        EXPECT_EQ(f.fit.view[0].pairs, 48u);
        if (c.reason[0]) {
            for (const FgVertexPlace& p : f.places) EXPECT_EQ(p.kind, FG_PLACE_UNCHANGED);
            continue;
        }
        EXPECT_EQ(f.fit.view[0].inliers, 48u);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(f.fit.view[0].rotation[i], c.m.q[i], 1e-6);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(f.fit.view[0].translation[i], c.m.t[i], 1e-3);
        EXPECT_EQ(f.fit.place_camera, b.items.size() * 3);
    }
}

TEST(FgCamFit, PairCountsAndInlierShare) {
    // 24 points, one of which changes its key in the second frame: 23 pairs.
    for (int lost : {0, 1}) {
        SCOPED_TRACE(lost);
        const std::vector<Point> pts = wall(12, 2, 300);
        std::vector<Point> second = moved(pts, turn_y(0.02));
        if (lost) second[5].key += 1000;
        List a, b;
        add_grid(a, pts, 12, 2, k_full);
        add_grid(b, second, 12, 2, k_full);
        const Fitted f = run(a, b);
        EXPECT_EQ(f.fit.view[0].pairs, lost ? 23u : 24u);
        EXPECT_STREQ(f.fit.view[0].reason, lost ? "few pairs" : "");
        // A view of 22 primitives may fail without failing the fit; it moves nothing.
        EXPECT_EQ(f.fit.place_camera, lost ? 0u : 66u);
    }
    // 40 pairs of which 21 move on their own: 19 inliers are too few.
    const std::vector<Point> pts = wall(10, 4, 300);
    std::vector<Point> second = moved(pts, turn_y(0.02));
    for (size_t i = 0; i < 21; ++i) {
        second[i * 40 / 21].x += 7.0 + i;
        second[i * 40 / 21].z -= 5.0 + 2.0 * i;
    }
    List a, b;
    add_grid(a, pts, 10, 4, k_full);
    add_grid(b, second, 10, 4, k_full);
    const Fitted f = run(a, b);
    EXPECT_EQ(f.fit.view[0].pairs, 40u);
    EXPECT_EQ(f.fit.view[0].inliers, 19u);
    EXPECT_STREQ(f.fit.reason, "few inliers");
    EXPECT_EQ(f.rc, 0);
}

TEST(FgCamFit, AmbiguousMatchesNeedTheNearestAtHalfTheSecond) {
    for (double far : {1.9, 2.0}) {
        SCOPED_TRACE(far);
        const std::vector<Point> pts = wall(8, 4, 300);
        List a, b;
        add_grid(a, pts, 8, 4, k_full);
        add_grid(b, pts, 8, 4, k_full);
        // One more key seen twice in the first frame, once in the second.
        const Point p{900, 0, 0, 300}, near{900, 1.0, 0, 300}, other{900, -far, 0, 300};
        const Point* ta[3] = {&near, &other, &pts[0]};
        const Point* tb[3] = {&p, &pts[1], &pts[0]};
        a.items.push_back(prim_of(ta, k_full));
        b.items.push_back(prim_of(tb, k_full));
        const Fitted f = run(a, b);
        EXPECT_EQ(f.fit.view[0].pairs, far < 2.0 ? 32u : 33u);
    }
}

TEST(FgCamFit, SceneCutFails) {
    const std::vector<Point> pts = wall(8, 6, 300);
    struct Case {
        const char* name;
        std::vector<Point> second;
        const char* reason;
    };
    std::vector<Point> shuffled = pts;  // same keys, unrelated places
    for (size_t i = 0; i < shuffled.size(); ++i) {
        shuffled[i].x = pts[(i * 17 + 5) % pts.size()].x * 1.7 + 13.0 * (i % 3);
        shuffled[i].y = pts[(i * 29 + 3) % pts.size()].y * 0.6 - 40.0;
        shuffled[i].z = 150.0 + 11.0 * (i % 7);
    }
    Case cases[] = {
        {"new models", wall(8, 6, 250, 5000), "few pairs"},
        {"same keys elsewhere", shuffled, nullptr},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        List a, b;
        add_grid(a, pts, 8, 6, k_full);
        add_grid(b, c.second, 8, 6, k_full);
        const Fitted f = run(a, b);
        EXPECT_EQ(f.rc, 0);
        EXPECT_EQ(f.fit.ok, 0u);
        if (c.reason) EXPECT_STREQ(f.fit.reason, c.reason);
        else EXPECT_STRNE(f.fit.reason, "");
        for (const FgVertexPlace& p : f.places) EXPECT_EQ(p.kind, FG_PLACE_UNCHANGED);
    }
}

TEST(FgCamFit, ViewsFailAloneOrTogether) {
    const float inset[4] = {240, 10, 310, 60};
    const std::vector<Point> big = wall(8, 4, 300), small = wall(4, 2, 200, 3000);
    // The small view moves inconsistently: its own fit fails.
    std::vector<Point> small2 = small;
    for (size_t i = 0; i < small2.size(); ++i) small2[i].x += (i % 2 ? 30.0 : -25.0) * (i + 1);
    {
        List a, b;
        pair_of(a, b, big, 8, 4, turn_y(0.03));
        add_grid(a, small, 4, 2, inset);
        add_grid(b, small2, 4, 2, inset);
        const Fitted f = run(a, b);
        EXPECT_EQ(f.rc, 1);
        EXPECT_EQ(f.fit.views, 2u);
        EXPECT_EQ(f.fit.view[0].ok, 1u);
        EXPECT_EQ(f.fit.view[1].ok, 0u);
        EXPECT_STRNE(f.fit.view[1].reason, "");
        for (size_t i = 42 * 3; i < b.items.size() * 3; ++i) EXPECT_EQ(f.places[i].kind, FG_PLACE_UNCHANGED);
    }
    // A large failing view fails the fit unless partial fits are kept.
    const std::vector<Point> big2 = wall(8, 6, 250, 6000);
    std::vector<Point> big2b = big2;
    for (size_t i = 0; i < big2b.size(); ++i) big2b[i].y += 9.0 * ((i * 7) % 5);
    for (u32 keep : {0u, 1u}) {
        SCOPED_TRACE(keep);
        List a, b;
        pair_of(a, b, big, 8, 4, turn_y(0.03));
        add_grid(a, big2, 8, 6, inset);
        add_grid(b, big2b, 8, 6, inset);
        FgCamParams prm;
        fg_cam_defaults(&prm);
        prm.keep_partial = keep;
        const Fitted f = run(a, b, &prm);
        EXPECT_EQ(f.rc, static_cast<i32>(keep));
        EXPECT_EQ(f.fit.place_camera, keep ? 42u * 3 : 0u);
        for (size_t i = 42 * 3; i < b.items.size() * 3; ++i) EXPECT_EQ(f.places[i].kind, FG_PLACE_UNCHANGED);
    }
}

TEST(FgCamFit, TooManyViewsAndDeterminism) {
    List a, b;
    for (int v = 0; v < 5; ++v) {
        const float rect[4] = {static_cast<float>(v * 60), 0, static_cast<float>(v * 60 + 59), 239};
        pair_of(a, b, wall(3, 2, 300, 100 * (v + 1)), 3, 2, turn_y(0.0), rect);
    }
    EXPECT_STREQ(run(a, b).fit.reason, "too many views");

    const std::vector<Point> pts = wall(10, 5, 300);
    std::vector<Point> second = moved(pts, turn_y(0.08, 3, 0, 2));
    for (size_t i = 0; i < 12; ++i) second[i * 4].x += 40.0;  // a few independent movers
    List c, d;
    add_grid(c, pts, 10, 5, k_full);
    add_grid(d, second, 10, 5, k_full);
    const Fitted f1 = run(c, d), f2 = run(c, d);
    EXPECT_EQ(f1.rc, 1);
    EXPECT_EQ(0, std::memcmp(f1.fit.view[0].rotation, f2.fit.view[0].rotation, sizeof f1.fit.view[0].rotation));
    EXPECT_EQ(0, std::memcmp(f1.fit.view[0].translation, f2.fit.view[0].translation, sizeof f1.fit.view[0].translation));
    EXPECT_EQ(f1.fit.view[0].inliers, 38u);
}

TEST(FgCamFit, HashOfOneZeroWord) {
    const u32 zero = 0;
    EXPECT_EQ(fg_hash(FG_FNV_BASIS, &zero, 1), 0x4B95F515u);
    EXPECT_EQ(fg_hash(1234u, &zero, 0), 1234u);
}

}  // namespace
