// Vertex placement: camera vertices follow the interpolated rigid motion,
// object vertices their own match, neighbour vertices the geometry around
// them, and coincident vertices are welded so that no cracks open.
#include "render/gl/gl_fg_place.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {
constexpr float k_cell = 16.0f;
constexpr int k_cell_min = -64, k_cell_max = 128;
constexpr long k_edge_cells = 4096;
constexpr float k_edge_reach = 0.75f;
constexpr float k_small_view = 0.15f;

struct ViewMotion {
    double r[9];   // full rotation
    double rx[9];  // rotation at the fraction
    double t[3];
    double xt[3];
};

void mat_vec(const double m[9], const double v[3], double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = m[3 * i] * v[0] + m[3 * i + 1] * v[1] + m[3 * i + 2] * v[2];
}

void partial_rotation(const double q[4], double x, double out[9]) {
    const double w = q[0];
    const double a = std::acos(std::min(std::fabs(w), 1.0));
    const double s = std::sqrt(std::max(1.0 - w * w, 0.0));
    if (!(s > 1e-9)) {
        const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(out, id, sizeof id);
        return;
    }
    double axis[3] = {q[1] / s, q[2] / s, q[3] / s};
    if (w < 0)
        for (double& c : axis) c = -c;
    const double sa = std::sin(a * x);
    const double qx[4] = {std::cos(a * x), axis[0] * sa, axis[1] * sa, axis[2] * sa};
    fg_quat_matrix(qx, out);
}

ViewMotion motion(const FgCamView& v, double x) {
    ViewMotion m;
    fg_quat_matrix(v.rotation, m.r);
    partial_rotation(v.rotation, x, m.rx);
    for (int i = 0; i < 3; ++i) {
        m.t[i] = v.translation[i];
        m.xt[i] = x * v.translation[i];
    }
    return m;
}

long fixed16(float v) { return std::lround(static_cast<double>(v) * 16.0); }

u64 pos_key(long x, long y) { return (static_cast<u64>(static_cast<u32>(x)) << 32) | static_cast<u32>(y); }

struct Acc {
    double x = 0, y = 0;
    u32 n = 0;
};

bool moved_kind(u8 k) { return k == FG_PLACE_CAMERA || k == FG_PLACE_OBJECT; }
}  // namespace

void fg_cam_place(const FgPrimList* src, FgCamFit* fit, const FgVertexPlace* pl, double x, float* xs, float* ys,
                  FgMargins* margins) {
    if (margins) std::memset(margins, 0, sizeof *margins);
    const u32 np = src ? src->count : 0, nv = np * 3;
    for (u32 p = 0; p < np; ++p)
        for (int k = 0; k < 3; ++k) {
            xs[3 * p + k] = src->items[p].sx[k];
            ys[3 * p + k] = src->items[p].sy[k];
        }
    if (!fit) return;
    fit->clamped = fit->guessed = 0;
    if (x >= 1.0 || !fit->ok) return;
    x = std::max(x, 0.0);
    ViewMotion vm[FG_MAX_VIEWS];
    for (u32 v = 0; v < fit->views && v < FG_MAX_VIEWS; ++v) vm[v] = motion(fit->view[v], x);

    std::vector<float> dx(nv, 0.0f), dy(nv, 0.0f);
    for (u32 p = 0; p < np; ++p) {
        const FgPrim& pr = src->items[p];
        for (int k = 0; k < 3; ++k) {
            const u32 i = 3 * p + k;
            const FgVertexPlace& v = pl[i];
            if (!moved_kind(v.kind)) continue;
            const double B[3] = {pr.cam[k][0], pr.cam[k][1], pr.cam[k][2]};
            if (B[2] < 1.0) continue;
            double P[3];
            if (v.kind == FG_PLACE_CAMERA) {
                if (v.view >= fit->views) continue;
                const ViewMotion& m = vm[v.view];
                const double d[3] = {B[0] - m.t[0], B[1] - m.t[1], B[2] - m.t[2]};
                // A = R^T (B - t)
                const double A[3] = {m.r[0] * d[0] + m.r[3] * d[1] + m.r[6] * d[2],
                                     m.r[1] * d[0] + m.r[4] * d[1] + m.r[7] * d[2],
                                     m.r[2] * d[0] + m.r[5] * d[1] + m.r[8] * d[2]};
                mat_vec(m.rx, A, P);
                for (int c = 0; c < 3; ++c) P[c] += m.xt[c];
            } else {
                const double a[3] = {v.x, v.y, v.z};
                for (int c = 0; c < 3; ++c) P[c] = a[c] + (B[c] - a[c]) * x;
            }
            const double lo = std::max(0.25 * B[2], 16.0);
            if (P[2] < lo) {
                P[2] = lo;
                ++fit->clamped;
            }
            const double d = pr.dist[k];
            dx[i] = static_cast<float>(P[0] * d / P[2] - B[0] * d / B[2]);
            dy[i] = static_cast<float>(P[1] * d / P[2] - B[1] * d / B[2]);
        }
    }

    // Neighbour vertices along the edges between moved vertices.
    std::vector<u8> done(nv, 0);
    bool any_neighbour = false;
    for (u32 i = 0; i < nv; ++i) any_neighbour |= pl[i].kind == FG_PLACE_NEIGHBOUR;
    if (any_neighbour && np > 0) {
        auto cell = [](float c) {
            return std::clamp(static_cast<int>(std::floor(c / k_cell)), k_cell_min, k_cell_max);
        };
        int cx0 = k_cell_max, cy0 = k_cell_max, cx1 = k_cell_min, cy1 = k_cell_min;
        for (u32 i = 0; i < nv; ++i) {
            cx0 = std::min(cx0, cell(xs[i]));
            cx1 = std::max(cx1, cell(xs[i]));
            cy0 = std::min(cy0, cell(ys[i]));
            cy1 = std::max(cy1, cell(ys[i]));
        }
        const int gw = cx1 - cx0 + 1, gh = cy1 - cy0 + 1;
        std::vector<std::vector<u32>> grid(static_cast<size_t>(gw) * gh);
        for (u32 i = 0; i < nv; ++i)
            if (pl[i].kind == FG_PLACE_NEIGHBOUR)
                grid[static_cast<size_t>(cell(ys[i]) - cy0) * gw + (cell(xs[i]) - cx0)].push_back(i);
        std::vector<float> best(nv, k_edge_reach);
        for (u32 p = 0; p < np; ++p)
            for (int k = 0; k < 3; ++k) {
                const u32 ia = 3 * p + k, ib = 3 * p + (k + 1) % 3;
                if (!moved_kind(pl[ia].kind) || !moved_kind(pl[ib].kind)) continue;
                const float ax = xs[ia], ay = ys[ia], bx = xs[ib], by = ys[ib];
                const float ex = bx - ax, ey = by - ay, l2 = ex * ex + ey * ey;
                if (l2 < 1.0f) continue;
                const int x0 = cell(std::min(ax, bx)), x1 = cell(std::max(ax, bx));
                const int y0 = cell(std::min(ay, by)), y1 = cell(std::max(ay, by));
                if (static_cast<long>(x1 - x0 + 1) * (y1 - y0 + 1) > k_edge_cells) continue;
                for (int cy = y0; cy <= y1; ++cy)
                    for (int cx = x0; cx <= x1; ++cx)
                        for (u32 n : grid[static_cast<size_t>(cy - cy0) * gw + (cx - cx0)]) {
                            const float u = ((xs[n] - ax) * ex + (ys[n] - ay) * ey) / l2;
                            if (!(u > 0.0f && u < 1.0f)) continue;
                            const float qx = ax + u * ex - xs[n], qy = ay + u * ey - ys[n];
                            const float dist = std::sqrt(qx * qx + qy * qy);
                            if (dist < best[n]) {
                                best[n] = dist;
                                dx[n] = dx[ia] + (dx[ib] - dx[ia]) * u;
                                dy[n] = dy[ia] + (dy[ib] - dy[ia]) * u;
                                done[n] = 1;
                            }
                        }
            }
        // The rest by the mean motion of the primitives they share a position with.
        std::unordered_map<u64, Acc> acc;
        for (u32 p = 0; p < np; ++p) {
            double mx = 0, my = 0;
            u32 m = 0;
            for (int k = 0; k < 3; ++k) {
                const u32 i = 3 * p + k;
                if (moved_kind(pl[i].kind) && std::isfinite(dx[i]) && std::isfinite(dy[i])) {
                    mx += dx[i];
                    my += dy[i];
                    ++m;
                }
            }
            if (m == 0) continue;
            mx /= m;
            my /= m;
            double spread = 0;
            for (int k = 0; k < 3; ++k) {
                const u32 i = 3 * p + k;
                if (moved_kind(pl[i].kind) && std::isfinite(dx[i]) && std::isfinite(dy[i]))
                    spread = std::max(spread, (dx[i] - mx) * (dx[i] - mx) + (dy[i] - my) * (dy[i] - my));
            }
            for (int k = 0; k < 3; ++k) {
                const u32 i = 3 * p + k;
                if (pl[i].kind != FG_PLACE_NEIGHBOUR || done[i]) continue;
                Acc& a = acc[pos_key(fixed16(xs[i]), fixed16(ys[i]))];
                a.x += mx;
                a.y += my;
                ++a.n;
                if (spread > 1.0) ++fit->guessed;
            }
        }
        for (u32 i = 0; i < nv; ++i) {
            if (pl[i].kind != FG_PLACE_NEIGHBOUR || done[i]) continue;
            const auto it = acc.find(pos_key(fixed16(xs[i]), fixed16(ys[i])));
            if (it == acc.end() || it->second.n == 0) continue;
            dx[i] = static_cast<float>(it->second.x / it->second.n);
            dy[i] = static_cast<float>(it->second.y / it->second.n);
        }
    }

    // Welding: vertices at the same position in the same view move alike.
    {
        std::unordered_map<u64, Acc> weld;
        auto key = [&](u32 i) { return pos_key(fixed16(xs[i]) ^ (static_cast<long>(pl[i].view) << 24), fixed16(ys[i])); };
        for (u32 i = 0; i < nv; ++i) {
            if (pl[i].kind == FG_PLACE_UNCHANGED) continue;
            Acc& a = weld[key(i)];
            a.x += dx[i];
            a.y += dy[i];
            ++a.n;
        }
        for (u32 i = 0; i < nv; ++i) {
            if (pl[i].kind == FG_PLACE_UNCHANGED) continue;
            const Acc& a = weld[key(i)];
            dx[i] = static_cast<float>(a.x / a.n);
            dy[i] = static_cast<float>(a.y / a.n);
        }
    }

    if (fit->method == 1) {
        float area[FG_MAX_VIEWS] = {}, largest = 0.0f;
        for (u32 v = 0; v < fit->views && v < FG_MAX_VIEWS; ++v) {
            const float* r = fit->view[v].rect;
            area[v] = (r[2] - r[0]) * (r[3] - r[1]);
            largest = std::max(largest, area[v]);
        }
        for (u32 i = 0; i < nv; ++i)
            if (pl[i].view < fit->views && area[pl[i].view] < k_small_view * largest) dx[i] = dy[i] = 0.0f;
    }

    for (u32 i = 0; i < nv; ++i) {
        const float px = xs[i], py = ys[i];
        xs[i] += dx[i];
        ys[i] += dy[i];
        if (!margins || pl[i].kind == FG_PLACE_UNCHANGED || pl[i].view >= fit->views) continue;
        if (!std::isfinite(dx[i]) || !std::isfinite(dy[i])) continue;
        const float* r = fit->view[pl[i].view].rect;
        float* m = margins->edge[pl[i].view];
        if (r[0] + 1.0f >= px) m[0] = std::max(m[0], dx[i] + px - r[0]);
        if (r[1] + 1.0f >= py) m[1] = std::max(m[1], dy[i] + py - r[1]);
        if (r[2] - 1.0f <= px) m[2] = std::max(m[2], r[2] - (px + dx[i]));
        if (r[3] - 1.0f <= py) m[3] = std::max(m[3], r[3] - (py + dy[i]));
    }
}

i32 fg_view_affine(const FgCamFit* fit, u32 view, double x, float m[9], float o[3]) {
    if (!fit || view >= fit->views || view >= static_cast<u32>(FG_MAX_VIEWS)) return 0;
    const ViewMotion vm = motion(fit->view[view], x);
    double M[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)  // Rx · R^T
            M[3 * r + c] = vm.rx[3 * r] * vm.r[3 * c] + vm.rx[3 * r + 1] * vm.r[3 * c + 1] + vm.rx[3 * r + 2] * vm.r[3 * c + 2];
    double Mt[3];
    mat_vec(M, vm.t, Mt);
    for (int i = 0; i < 9; ++i) m[i] = static_cast<float>(M[i]);
    for (int i = 0; i < 3; ++i) o[i] = static_cast<float>(vm.xt[i] - Mt[i]);
    return 1;
}
