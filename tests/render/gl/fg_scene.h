// Synthetic primitive lists for the frame-generation tests: a cloud of
// model points seen by a pinhole camera, triangulated into primitives whose
// vertices carry source keys, camera-space positions and screen positions,
// and moved between frames by a known rigid motion.
#pragma once
#include <cmath>
#include <vector>

#include "render/gl/gl_fg_fit.h"

namespace fg_scene {

constexpr float k_dist = 256.0f;  // projection distance
constexpr float k_cx = 160.0f, k_cy = 120.0f;

struct Point {
    u32 key;
    double x, y, z;
};

struct Motion {
    double q[4] = {1, 0, 0, 0};
    double t[3] = {0, 0, 0};
};

inline Motion turn_y(double angle, double tx = 0, double ty = 0, double tz = 0) {
    Motion m;
    m.q[0] = std::cos(angle / 2);
    m.q[2] = std::sin(angle / 2);
    m.t[0] = tx, m.t[1] = ty, m.t[2] = tz;
    return m;
}

inline Point apply(const Motion& m, const Point& p) {
    double r[9];
    fg_quat_matrix(m.q, r);
    return Point{p.key, r[0] * p.x + r[1] * p.y + r[2] * p.z + m.t[0], r[3] * p.x + r[4] * p.y + r[5] * p.z + m.t[1],
                 r[6] * p.x + r[7] * p.y + r[8] * p.z + m.t[2]};
}

inline float screen_x(const Point& p) { return static_cast<float>(k_cx + p.x * k_dist / p.z); }
inline float screen_y(const Point& p) { return static_cast<float>(k_cy + p.y * k_dist / p.z); }

// A grid of cols x rows points on a wall at depth z, keys from first_key.
inline std::vector<Point> wall(int cols, int rows, double z, u32 first_key = 1, double spacing = 20.0,
                                double relief = 3.0) {
    std::vector<Point> pts;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            pts.push_back(Point{first_key + static_cast<u32>(r * cols + c), (c - (cols - 1) / 2.0) * spacing,
                                (r - (rows - 1) / 2.0) * spacing, z + relief * ((r * 7 + c * 3) % 5)});
    return pts;
}

// A list with its storage; rect is the view rectangle of every primitive.
struct List {
    std::vector<FgPrim> items;
    FgPrimList view() { return FgPrimList{items.data(), static_cast<u32>(items.size()), static_cast<u32>(items.size())}; }
};

inline FgPrim prim_of(const Point* v[3], const float rect[4], u32 look_seed = 0) {
    FgPrim p{};
    u32 r[4];
    for (int k = 0; k < 4; ++k) r[k] = static_cast<u32>(static_cast<i32>(rect[k]));
    p.view = fg_hash(FG_FNV_BASIS, r, 4);
    p.look = fg_hash(look_seed, r, 4);
    for (int k = 0; k < 4; ++k) p.view_rect[k] = rect[k];
    for (int k = 0; k < 3; ++k) {
        p.src[k] = v[k]->key;
        p.sx[k] = screen_x(*v[k]);
        p.sy[k] = screen_y(*v[k]);
        p.cam[k][0] = static_cast<float>(v[k]->x);
        p.cam[k][1] = static_cast<float>(v[k]->y);
        p.cam[k][2] = static_cast<float>(v[k]->z);
        p.dist[k] = k_dist;
    }
    return p;
}

// Two triangles per grid cell of a cols x rows point grid.
inline void add_grid(List& list, const std::vector<Point>& pts, int cols, int rows, const float rect[4]) {
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < cols; ++c) {
            const Point* a = &pts[r * cols + c];
            const Point* b = &pts[r * cols + c + 1];
            const Point* d = &pts[(r + 1) * cols + c];
            const Point* e = &pts[(r + 1) * cols + c + 1];
            const Point* t1[3] = {a, b, d};
            const Point* t2[3] = {b, e, d};
            list.items.push_back(prim_of(t1, rect));
            list.items.push_back(prim_of(t2, rect));
        }
}

// A screen-fixed quad (two triangles) at (x, y) of size w x h with a look seed.
inline void add_hud(List& list, float x, float y, float w, float h, u32 look, const float rect[4]) {
    for (int t = 0; t < 2; ++t) {
        FgPrim p{};
        u32 r[4];
        for (int k = 0; k < 4; ++k) r[k] = static_cast<u32>(static_cast<i32>(rect[k]));
        p.view = fg_hash(FG_FNV_BASIS, r, 4);
        p.look = fg_hash(look, r, 4);
        for (int k = 0; k < 4; ++k) p.view_rect[k] = rect[k];
        const float xs[2][3] = {{x, x + w, x}, {x + w, x + w, x}};
        const float ys[2][3] = {{y, y, y + h}, {y, y + h, y + h}};
        for (int k = 0; k < 3; ++k) {
            p.sx[k] = xs[t][k];
            p.sy[k] = ys[t][k];
        }
        list.items.push_back(p);
    }
}

inline std::vector<Point> moved(const std::vector<Point>& pts, const Motion& m) {
    std::vector<Point> out;
    for (const Point& p : pts) out.push_back(apply(m, p));
    return out;
}

constexpr float k_full[4] = {0, 0, 319, 239};

}  // namespace fg_scene
