// Vertex placement along a fitted camera motion and the interpolation of
// screen-fixed primitives, on synthetic frames with known motions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fg_scene.h"
#include "render/gl/gl_fg_hud.h"
#include "render/gl/gl_fg_place.h"

using namespace fg_scene;

namespace {

struct Placed {
    FgCamFit fit{};
    std::vector<FgVertexPlace> places;
    std::vector<float> xs, ys;
};

Placed fit_and_place(List& first, List& second, double x, FgMargins* margins = nullptr) {
    FgCamParams prm;
    fg_cam_defaults(&prm);
    Placed p;
    p.places.resize(second.items.size() * 3);
    p.xs.resize(second.items.size() * 3);
    p.ys.resize(second.items.size() * 3);
    FgPrimList a = first.view(), b = second.view();
    fg_cam_fit(&a, &b, &prm, &p.fit, p.places.data());
    fg_cam_place(&b, &p.fit, p.places.data(), x, p.xs.data(), p.ys.data(), margins);
    return p;
}

// A rigid camera pan between two real frames with a HUD on top: at the
// midpoint every 3-D vertex lies within a pixel of the projection of the
// model point at the half-way camera, and the HUD does not move.
TEST(FgCamPlace, MidpointOfARigidPan) {
    const std::vector<Point> pts = wall(9, 7, 320);
    const double angle = 0.06;
    const Motion full = turn_y(angle, 8, -3, 5), half = turn_y(angle / 2, 4, -1.5, 2.5);
    List a, b;
    add_grid(a, pts, 9, 7, k_full);
    add_hud(a, 10, 200, 60, 12, 77, k_full);
    add_grid(b, moved(pts, full), 9, 7, k_full);
    add_hud(b, 10, 200, 60, 12, 77, k_full);
    const Placed p = fit_and_place(a, b, 0.5);
    ASSERT_EQ(p.fit.ok, 1u);
    const std::vector<Point> mid = moved(pts, half);
    const size_t grid_prims = b.items.size() - 2;
    float worst = 0;
    for (size_t i = 0; i < grid_prims; ++i)
        for (int k = 0; k < 3; ++k) {
            const u32 key = b.items[i].src[k];
            const Point& want = mid[key - 1];
            worst = std::max(worst, std::fabs(p.xs[3 * i + k] - screen_x(want)));
            worst = std::max(worst, std::fabs(p.ys[3 * i + k] - screen_y(want)));
        }
    EXPECT_LT(worst, 1.0f);
    // The real frames differ by several pixels, so the midpoint is not either of them.
    EXPECT_GT(std::fabs(b.items[0].sx[0] - a.items[0].sx[0]), 8.0f);
    for (size_t i = grid_prims; i < b.items.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(p.xs[3 * i + k], b.items[i].sx[k]);
            EXPECT_EQ(p.ys[3 * i + k], b.items[i].sy[k]);
        }
}

TEST(FgCamPlace, EndsOfTheMotion) {
    const std::vector<Point> pts = wall(8, 6, 300);
    const Motion m = turn_y(0.0, 20, 0, 0);
    List a, b;
    add_grid(a, pts, 8, 6, k_full);
    add_grid(b, moved(pts, m), 8, 6, k_full);
    // x = 1 keeps the recorded frame; x = 0 reaches the first frame's projection.
    const Placed one = fit_and_place(a, b, 1.0);
    const Placed zero = fit_and_place(a, b, 0.0);
    const Placed half = fit_and_place(a, b, 0.5);
    for (size_t i = 0; i < b.items.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(one.xs[3 * i + k], b.items[i].sx[k]);
            EXPECT_NEAR(zero.xs[3 * i + k], a.items[i].sx[k], 1e-3);
            EXPECT_NEAR(zero.ys[3 * i + k], a.items[i].sy[k], 1e-3);
            // Half the translation in camera space: 10 units at the vertex's depth.
            const float z = b.items[i].cam[k][2];
            EXPECT_NEAR(half.xs[3 * i + k], b.items[i].sx[k] - 10.0f * k_dist / z, 1e-3);
        }
    // A fit that is not usable moves nothing.
    Placed bad = fit_and_place(a, b, 1.0);
    bad.fit.ok = 0;
    FgPrimList lb = b.view();
    fg_cam_place(&lb, &bad.fit, bad.places.data(), 0.5, bad.xs.data(), bad.ys.data(), nullptr);
    for (size_t i = 0; i < b.items.size(); ++i) EXPECT_EQ(bad.xs[3 * i], b.items[i].sx[0]);
}

// A hand-made fit with one identity view over the whole screen.
FgCamFit identity_fit(u32 method = 0) {
    FgCamFit f{};
    f.ok = 1;
    f.method = method;
    f.views = 1;
    f.view[0].ok = 1;
    f.view[0].rotation[0] = 1.0;
    f.view[0].rect[2] = 319;
    f.view[0].rect[3] = 239;
    return f;
}

FgPrim tri(float x0, float y0, float x1, float y1, float x2, float y2, float z = 100) {
    FgPrim p{};
    const float xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
    for (int k = 0; k < 3; ++k) {
        p.sx[k] = xs[k];
        p.sy[k] = ys[k];
        p.cam[k][0] = (xs[k] - k_cx) * z / k_dist;
        p.cam[k][1] = (ys[k] - k_cy) * z / k_dist;
        p.cam[k][2] = z;
        p.dist[k] = k_dist;
        p.src[k] = 1;
    }
    return p;
}

FgVertexPlace object_at(const FgPrim& p, int k, float z) {
    // The matched first-frame position: same direction of view, another depth.
    return FgVertexPlace{FG_PLACE_OBJECT, 0, 1, p.cam[k][0] + 10.0f, p.cam[k][1], z};
}

TEST(FgCamPlace, DepthClampAtTheNearLimit) {
    struct Case {
        float z, matched_z, placed_z;
        u32 clamped;
    } cases[] = {{40, 5, 16, 1}, {100, 20, 25, 1}, {100, 60, 60, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        List l;
        l.items.push_back(tri(200, 100, 220, 100, 200, 130, c.z));
        std::vector<FgVertexPlace> pl = {object_at(l.items[0], 0, c.matched_z), {}, {}};
        FgCamFit f = identity_fit();
        float xs[3], ys[3];
        FgPrimList lp = l.view();
        fg_cam_place(&lp, &f, pl.data(), 0.0, xs, ys, nullptr);
        const FgPrim& p = l.items[0];
        EXPECT_EQ(f.clamped, c.clamped);
        const float want = (p.cam[0][0] + 10.0f) * k_dist / c.placed_z - p.cam[0][0] * k_dist / c.z;
        EXPECT_NEAR(xs[0] - p.sx[0], want, 1e-3);
    }
}

TEST(FgCamPlace, NeighboursFollowEdgesAndSharedCornersWeld) {
    List l;
    // Triangle 0: two object vertices whose shifts differ, one 2-D vertex.
    l.items.push_back(tri(100, 100, 140, 100, 100, 140));
    // Triangle 1: a 2-D vertex lying on the edge 0-1 of triangle 0 (at u = 0.25).
    l.items.push_back(tri(110, 100.5f, 110, 60, 90, 60));
    // Triangles 2 and 3 share a corner at (200, 200) with different estimates.
    l.items.push_back(tri(200, 200, 230, 200, 200, 230));
    l.items.push_back(tri(200, 200, 170, 200, 200, 170));
    std::vector<FgVertexPlace> pl(12);
    pl[0] = object_at(l.items[0], 0, 90);
    pl[1] = object_at(l.items[0], 1, 80);
    pl[3] = FgVertexPlace{FG_PLACE_NEIGHBOUR, 0, 0, 0, 0, 0};
    pl[6] = object_at(l.items[2], 0, 90);
    pl[9] = object_at(l.items[3], 0, 70);
    FgCamFit f = identity_fit();
    std::vector<float> xs(12), ys(12);
    FgPrimList lp = l.view();
    fg_cam_place(&lp, &f, pl.data(), 0.5, xs.data(), ys.data(), nullptr);
    const float s0 = xs[0] - 100, s1 = xs[1] - 140;
    ASSERT_GT(std::fabs(s0 - s1), 0.5f);
    EXPECT_NEAR(xs[3] - 110, s0 + (s1 - s0) * 0.25f, 1e-3);
    EXPECT_EQ(xs[6], xs[9]);
    EXPECT_EQ(ys[6], ys[9]);
    EXPECT_NE(xs[6], 200.0f);
}

TEST(FgCamPlace, SmallViewsStayWithReprojection) {
    for (u32 method : {0u, 1u}) {
        SCOPED_TRACE(method);
        List l;
        l.items.push_back(tri(100, 100, 140, 100, 100, 140));
        l.items.push_back(tri(10, 10, 20, 10, 10, 20));
        FgCamFit f = identity_fit(method);
        f.views = 2;
        f.view[0].translation[0] = 20;
        f.view[1] = f.view[0];
        const float big[4] = {0, 0, 320, 240}, small[4] = {0, 0, 40, 30};
        std::memcpy(f.view[0].rect, big, sizeof big);
        std::memcpy(f.view[1].rect, small, sizeof small);
        std::vector<FgVertexPlace> pl(6, FgVertexPlace{FG_PLACE_CAMERA, 0, 1, 0, 0, 0});
        for (int k = 3; k < 6; ++k) pl[k].view = 1;
        std::vector<float> xs(6), ys(6);
        FgPrimList lp = l.view();
        fg_cam_place(&lp, &f, pl.data(), 0.5, xs.data(), ys.data(), nullptr);
        EXPECT_NE(xs[0], 100.0f);
        EXPECT_EQ(xs[3] == 10.0f, method == 1);
    }
}

TEST(FgCamPlace, MarginsAndAffine) {
    List l;
    l.items.push_back(tri(0, 100, 40, 100, 0, 140));
    FgCamFit f = identity_fit();
    f.view[0].translation[0] = -20;  // back at the first frame the content lies right: a strip opens on the left
    std::vector<FgVertexPlace> pl(3, FgVertexPlace{FG_PLACE_CAMERA, 0, 1, 0, 0, 0});
    std::vector<float> xs(3), ys(3);
    FgMargins m;
    FgPrimList lp = l.view();
    fg_cam_place(&lp, &f, pl.data(), 0.0, xs.data(), ys.data(), &m);
    EXPECT_NEAR(m.edge[0][0], xs[0], 1e-4);
    EXPECT_GT(m.edge[0][0], 0.0f);
    EXPECT_EQ(m.edge[0][2], 0.0f);

    FgCamFit g = identity_fit();
    const Motion t = turn_y(0.2, 3, 4, 5);
    std::memcpy(g.view[0].rotation, t.q, sizeof t.q);
    std::memcpy(g.view[0].translation, t.t, sizeof t.t);
    float M[9], o[3];
    ASSERT_EQ(fg_view_affine(&g, 0, 1.0, M, o), 1);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(M[i], i % 4 == 0 ? 1.0f : 0.0f, 1e-6);
    for (float v : o) EXPECT_NEAR(v, 0.0f, 1e-5);
    // At x = 0 a second-frame point goes back to its first-frame place.
    ASSERT_EQ(fg_view_affine(&g, 0, 0.0, M, o), 1);
    const Point a{1, 10, -20, 300}, b = apply(t, a);
    const double back[3] = {M[0] * b.x + M[1] * b.y + M[2] * b.z + o[0], M[3] * b.x + M[4] * b.y + M[5] * b.z + o[1],
                            M[6] * b.x + M[7] * b.y + M[8] * b.z + o[2]};
    EXPECT_NEAR(back[0], a.x, 1e-3);
    EXPECT_NEAR(back[1], a.y, 1e-3);
    EXPECT_NEAR(back[2], a.z, 1e-3);
    EXPECT_EQ(fg_view_affine(&g, 1, 0.5, M, o), 0);
}

TEST(FgHud, GaugesMoveAlongTheDrawOrder) {
    struct Case {
        const char* name;
        float moved_by;
        float want;  // x of the gauge at the midpoint
    } cases[] = {{"small slide", 10, 105}, {"jump beyond the tolerance", 30, 100}, {"still", 0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List src, other;
        add_hud(src, 100, 20, 40, 8, 5, k_full);
        add_hud(other, 100 + c.moved_by, 20, 40, 8, 5, k_full);
        std::vector<float> xs(6), ys(6);
        for (int i = 0; i < 6; ++i) xs[i] = src.items[i / 3].sx[i % 3], ys[i] = src.items[i / 3].sy[i % 3];
        FgPrimList a = src.view(), b = other.view();
        EXPECT_EQ(fg_hud_lerp(&a, &b, 0.5, xs.data(), ys.data(), FG_HUD_TOLERANCE), 2);
        EXPECT_FLOAT_EQ(xs[0], c.want);
        std::vector<u8> flags(2, 9);
        fg_hud_match(&a, &b, FG_HUD_TOLERANCE, flags.data());
        EXPECT_EQ(flags[0], c.want != 100 ? 1 : 0);
    }
}

TEST(FgHud, InsertedElementsAndLargePanels) {
    // A line of characters with one new element drawn in front of them.
    List src, other;
    for (int i = 0; i < 6; ++i) add_hud(src, 20.0f + 10 * i, 30, 8, 8, 42, k_full);
    add_hud(other, 300, 200, 8, 8, 7, k_full);
    for (int i = 0; i < 6; ++i) add_hud(other, 24.0f + 10 * i, 30, 8, 8, 42, k_full);
    add_hud(src, 50, 100, 100, 20, 9, k_full);  // a wide panel
    add_hud(other, 60, 100, 100, 20, 9, k_full);
    std::vector<float> xs(src.items.size() * 3), ys(xs.size());
    for (size_t i = 0; i < xs.size(); ++i) xs[i] = src.items[i / 3].sx[i % 3], ys[i] = src.items[i / 3].sy[i % 3];
    FgPrimList a = src.view(), b = other.view();
    fg_hud_lerp(&a, &b, 0.5, xs.data(), ys.data(), FG_HUD_TOLERANCE);
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(xs[3 * 2 * i], 22.0f + 10 * i);
    EXPECT_FLOAT_EQ(xs[3 * 12], 55.0f);
    std::vector<u8> flags(src.items.size());
    fg_hud_match(&a, &b, FG_HUD_TOLERANCE, flags.data());
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[12], 0);
    EXPECT_EQ(fg_hud_lerp(&a, &b, 1.0, xs.data(), ys.data(), FG_HUD_TOLERANCE), 0);
    EXPECT_EQ(fg_hud_lerp(&a, nullptr, 0.5, xs.data(), ys.data(), FG_HUD_TOLERANCE), 0);
}

}  // namespace
