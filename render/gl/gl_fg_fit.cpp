// Camera-motion fit between two real frames: gathering, matching, robust
// sampling with a fixed generator, refinement, acceptance and classification.
#include "render/gl/gl_fg_fit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {
constexpr u32 k_seed_mix = 0x9E3779B9u;
constexpr u32 k_lcg_mul = 1664525u;
constexpr u32 k_lcg_add = 1013904223u;
constexpr int k_jacobi_sweeps = 50;
constexpr int k_depth_bins = 64;

struct Pair {
    FgSrcPoint a, b;
    u32 b_index;
    u8 inlier;
};

double len3(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void apply(const FgRigid& r, const double m[9], const FgSrcPoint& a, double out[3]) {
    const double p[3] = {a.x, a.y, a.z};
    for (int i = 0; i < 3; ++i) out[i] = m[3 * i] * p[0] + m[3 * i + 1] * p[1] + m[3 * i + 2] * p[2] + r.t[i];
}

bool is_inlier(const FgRigid& r, const double m[9], const Pair& p, float inlier_px) {
    double q[3];
    apply(r, m, p.a, q);
    const double d[3] = {q[0] - p.b.x, q[1] - p.b.y, q[2] - p.b.z};
    const double res2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double thr = inlier_px * std::max(std::fabs(static_cast<double>(p.b.z)), 1.0) /
                       std::max(static_cast<double>(p.b.dist), 1.0);
    return res2 < thr * thr;
}

u32 count_inliers(const FgRigid& r, const std::vector<Pair>& pairs, float inlier_px, std::vector<u32>* which) {
    double m[9];
    fg_quat_matrix(r.q, m);
    u32 n = 0;
    if (which) which->clear();
    for (u32 i = 0; i < pairs.size(); ++i)
        if (is_inlier(r, m, pairs[i], inlier_px)) {
            ++n;
            if (which) which->push_back(i);
        }
    return n;
}

bool prim_has_source(const FgPrim& p) { return !fg_prim_screen_fixed(p); }

double median_depth(const FgSrcPoint* pts, u32 n) {
    if (n == 0) return 0.0;
    float lo = pts[0].z, hi = pts[0].z;
    for (u32 i = 1; i < n; ++i) {
        lo = std::min(lo, pts[i].z);
        hi = std::max(hi, pts[i].z);
    }
    if (lo == hi) return lo;
    u32 bins[k_depth_bins] = {};
    for (u32 i = 0; i < n; ++i) {
        int b = static_cast<int>((pts[i].z - lo) / (hi - lo) * 63.999f);
        bins[std::clamp(b, 0, k_depth_bins - 1)]++;
    }
    u32 run = 0;
    for (int b = 0; b < k_depth_bins; ++b) {
        run += bins[b];
        if (2 * run >= n) return lo + (static_cast<double>(hi) - lo) * (b + 0.5) / k_depth_bins;
    }
    return hi;
}

// Fits one view; returns its failure reason or nullptr when accepted.
const char* fit_view(const FgPrimList* first, const FgPrimList* second, const FgCamParams* prm, u32 vi,
                     FgCamView* view, FgVertexPlace* places) {
    std::vector<FgSrcPoint> A(static_cast<size_t>(first->count) * 3), B(static_cast<size_t>(second->count) * 3);
    const u32 na = gather(first, view->key, A.data());
    const u32 nb = gather(second, view->key, B.data());
    view->points = nb;
    std::vector<Pair> pairs;
    for (u32 i = 0; i < nb; ++i) {
        const FgSrcPoint& b = B[i];
        const FgSrcPoint* lo = std::lower_bound(A.data(), A.data() + na, b.key,
                                                [](const FgSrcPoint& p, u32 key) { return p.key < key; });
        double best = -1.0, second_best = -1.0;
        const FgSrcPoint* nearest = nullptr;
        for (const FgSrcPoint* a = lo; a < A.data() + na && a->key == b.key; ++a) {
            const double d[3] = {static_cast<double>(a->x) - b.x, static_cast<double>(a->y) - b.y,
                                 static_cast<double>(a->z) - b.z};
            const double dist = len3(d);
            if (!nearest || dist < best) {
                second_best = nearest ? best : second_best;
                best = dist;
                nearest = a;
            } else if (second_best < 0.0 || dist < second_best) {
                second_best = dist;
            }
        }
        if (nearest && (second_best < 0.0 || best <= 0.5 * second_best)) pairs.push_back(Pair{*nearest, b, i, 0});
    }
    view->pairs = static_cast<u32>(pairs.size());
    if (view->pairs < prm->min_pairs) return "few pairs";
    if (prm->iterations < 1) return "no consistent camera";

    std::vector<FgSrcPoint> pa(pairs.size()), pb(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
        pa[i] = pairs[i].a;
        pb[i] = pairs[i].b;
    }
    const u32 np = view->pairs;
    u32 state = np ^ k_seed_mix;
    FgRigid best{};
    u32 best_n = 0;
    bool have = false;
    for (i32 it = 0; it < prm->iterations; ++it) {
        const u32 x1 = k_lcg_mul * state + k_lcg_add;
        const u32 x2 = k_lcg_mul * x1 + k_lcg_add;
        const u32 x3 = k_lcg_mul * x2 + k_lcg_add;
        state = x3;
        const u32 idx[3] = {(x1 >> 8) % np, (x2 >> 8) % np, (x3 >> 8) % np};
        if (idx[0] == idx[1] || idx[1] == idx[2] || idx[0] == idx[2]) continue;
        FgRigid r;
        if (!fit_rigid(pa.data(), pb.data(), idx, 3, &r)) continue;
        const u32 n = count_inliers(r, pairs, prm->inlier_px, nullptr);
        if (!have || n > best_n) {
            best = r;
            best_n = n;
            have = true;
        }
    }
    if (!have || best_n < 3) return "no consistent camera";
    std::vector<u32> in;
    count_inliers(best, pairs, prm->inlier_px, &in);
    FgRigid r;
    if (in.size() >= 3 && fit_rigid(pa.data(), pb.data(), in.data(), static_cast<u32>(in.size()), &r)) best = r;
    count_inliers(best, pairs, prm->inlier_px, &in);
    if (in.size() > 2 && fit_rigid(pa.data(), pb.data(), in.data(), static_cast<u32>(in.size()), &r)) best = r;
    const u32 inliers = count_inliers(best, pairs, prm->inlier_px, &in);
    for (u32 i : in) pairs[i].inlier = 1;
    view->inliers = inliers;
    std::memcpy(view->rotation, best.q, sizeof best.q);
    std::memcpy(view->translation, best.t, sizeof best.t);

    const double median = median_depth(B.data(), nb);
    if (static_cast<float>(view->pairs) * prm->min_inlier_share > static_cast<float>(inliers) ||
        inliers < prm->min_pairs)
        return "few inliers";
    if (2.0 * std::acos(std::min(std::fabs(best.q[0]), 1.0)) > prm->max_turn) return "camera turned too far";
    if (median > 0.0 && len3(best.t) > median * prm->max_move) return "camera moved too far";

    // Classification of the accepted view's vertices.
    for (u32 p = 0; p < second->count; ++p) {
        const FgPrim& pr = second->items[p];
        if (pr.view != view->key) continue;
        for (int k = 0; k < 3; ++k) {
            if (pr.src[k] == 0) continue;
            FgVertexPlace& pl = places[3 * p + k];
            pl.kind = FG_PLACE_CAMERA;
            pl.view = static_cast<u8>(vi);
            const FgSrcPoint probe{pr.src[k], pr.cam[k][0], pr.cam[k][1], pr.cam[k][2], pr.dist[k]};
            const Pair* hit = nullptr;
            size_t lo = 0, hi = pairs.size();
            while (lo < hi) {
                const size_t mid = (lo + hi) / 2;
                const i32 c = src_cmp(&pairs[mid].b, &probe);
                if (c == 0) {
                    hit = &pairs[mid];
                    break;
                }
                if (c < 0) lo = mid + 1;
                else hi = mid;
            }
            if (!hit) {
                pl.paired = 0;
                continue;
            }
            pl.paired = 1;
            const double d[3] = {static_cast<double>(hit->a.x) - hit->b.x, static_cast<double>(hit->a.y) - hit->b.y,
                                 static_cast<double>(hit->a.z) - hit->b.z};
            if (!hit->inlier && len3(d) < std::fabs(hit->b.z) * prm->object_tol + 1.0) {
                pl.kind = FG_PLACE_OBJECT;
                pl.x = hit->a.x;
                pl.y = hit->a.y;
                pl.z = hit->a.z;
            }
        }
    }
    return nullptr;
}
}  // namespace

void fg_cam_defaults(FgCamParams* p) {
    p->iterations = 64;
    p->inlier_px = 1.0f;
    p->min_inlier_share = 0.5f;
    p->min_pairs = 24;
    p->max_turn = 0.35f;
    p->max_move = 0.5f;
    p->object_tol = 0.25f;
    p->keep_partial = 0;
    p->method = 0;
}

void fg_quat_matrix(const double q[4], double m[9]) {
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    m[0] = 1 - 2 * (y * y + z * z);
    m[1] = 2 * (x * y - w * z);
    m[2] = 2 * (x * z + w * y);
    m[3] = 2 * (x * y + w * z);
    m[4] = 1 - 2 * (x * x + z * z);
    m[5] = 2 * (y * z - w * x);
    m[6] = 2 * (x * z - w * y);
    m[7] = 2 * (y * z + w * x);
    m[8] = 1 - 2 * (x * x + y * y);
}

i32 src_cmp(const FgSrcPoint* a, const FgSrcPoint* b) {
    if (a->key != b->key) return a->key < b->key ? -1 : 1;
    const float av[3] = {a->x, a->y, a->z}, bv[3] = {b->x, b->y, b->z};
    for (int i = 0; i < 3; ++i) {
        if (av[i] < bv[i]) return -1;
        if (av[i] > bv[i]) return 1;
        if (!(av[i] == bv[i])) return 1;
    }
    return 0;
}

u32 gather(const FgPrimList* list, u32 view_key, FgSrcPoint* out) {
    u32 n = 0;
    for (u32 p = 0; p < list->count; ++p) {
        const FgPrim& pr = list->items[p];
        if (pr.view != view_key) continue;
        for (int k = 0; k < 3; ++k)
            if (pr.src[k] != 0) out[n++] = FgSrcPoint{pr.src[k], pr.cam[k][0], pr.cam[k][1], pr.cam[k][2], pr.dist[k]};
    }
    std::sort(out, out + n, [](const FgSrcPoint& a, const FgSrcPoint& b) { return src_cmp(&a, &b) < 0; });
    u32 kept = 0;
    for (u32 i = 0; i < n; ++i) {
        if (kept > 0) {
            const FgSrcPoint& prev = out[kept - 1];
            if (prev.key == out[i].key && prev.x == out[i].x && prev.y == out[i].y && prev.z == out[i].z) continue;
        }
        out[kept++] = out[i];
    }
    return kept;
}

i32 fit_rigid(const FgSrcPoint* first, const FgSrcPoint* second, const u32* idx, u32 n, FgRigid* out) {
    if (n == 0) return 0;
    double ca[3] = {}, cb[3] = {};
    for (u32 i = 0; i < n; ++i) {
        const FgSrcPoint &a = first[idx[i]], &b = second[idx[i]];
        ca[0] += a.x, ca[1] += a.y, ca[2] += a.z;
        cb[0] += b.x, cb[1] += b.y, cb[2] += b.z;
    }
    for (int k = 0; k < 3; ++k) ca[k] /= n, cb[k] /= n;
    double S[3][3] = {};
    for (u32 i = 0; i < n; ++i) {
        const FgSrcPoint &a = first[idx[i]], &b = second[idx[i]];
        const double da[3] = {a.x - ca[0], a.y - ca[1], a.z - ca[2]};
        const double db[3] = {b.x - cb[0], b.y - cb[1], b.z - cb[2]};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) S[r][c] += da[r] * db[c];
    }
    const double sxx = S[0][0], sxy = S[0][1], sxz = S[0][2], syx = S[1][0], syy = S[1][1], syz = S[1][2],
                 szx = S[2][0], szy = S[2][1], szz = S[2][2];
    double N[4][4] = {
        {sxx + syy + szz, syz - szy, szx - sxz, sxy - syx},
        {syz - szy, sxx - syy - szz, sxy + syx, szx + sxz},
        {szx - sxz, sxy + syx, -sxx + syy - szz, syz + szy},
        {sxy - syx, szx + sxz, syz + szy, -sxx - syy + szz},
    };
    double V[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int sweep = 0; sweep < k_jacobi_sweeps; ++sweep) {
        double off = 0.0;
        for (int p = 0; p < 4; ++p)
            for (int q = p + 1; q < 4; ++q) off += N[p][q] * N[p][q];
        if (off < 1e-30) break;
        for (int p = 0; p < 4; ++p)
            for (int q = p + 1; q < 4; ++q) {
                if (std::fabs(N[p][q]) < 1e-300) continue;
                const double theta = (N[q][q] - N[p][p]) / (2.0 * N[p][q]);
                const double sgn = theta < 0.0 ? -1.0 : 1.0;
                const double t = sgn / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
                for (int k = 0; k < 4; ++k) {
                    const double kp = N[k][p], kq = N[k][q];
                    N[k][p] = c * kp - s * kq;
                    N[k][q] = s * kp + c * kq;
                }
                for (int k = 0; k < 4; ++k) {
                    const double pk = N[p][k], qk = N[q][k];
                    N[p][k] = c * pk - s * qk;
                    N[q][k] = s * pk + c * qk;
                }
                for (int k = 0; k < 4; ++k) {
                    const double kp = V[k][p], kq = V[k][q];
                    V[k][p] = c * kp - s * kq;
                    V[k][q] = s * kp + c * kq;
                }
            }
    }
    int j = 0;
    for (int k = 1; k < 4; ++k)
        if (N[k][k] > N[j][j]) j = k;
    double q[4] = {V[0][j], V[1][j], V[2][j], V[3][j]};
    const double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (!(len > 0.0)) return 0;
    for (double& v : q) v /= len;
    if (q[0] < 0.0)
        for (double& v : q) v = -v;
    double m[9];
    fg_quat_matrix(q, m);
    std::memcpy(out->q, q, sizeof q);
    for (int i = 0; i < 3; ++i) out->t[i] = cb[i] - (m[3 * i] * ca[0] + m[3 * i + 1] * ca[1] + m[3 * i + 2] * ca[2]);
    return 1;
}

i32 fg_cam_fit(const FgPrimList* first, const FgPrimList* second, const FgCamParams* prm, FgCamFit* res,
               FgVertexPlace* places) {
    *res = FgCamFit{};
    res->reason = "";
    res->method = prm->method;
    res->prims = second ? second->count : 0;
    for (u32 i = 0; i < res->prims * 3; ++i) places[i] = FgVertexPlace{FG_PLACE_UNCHANGED, FG_NO_VIEW, 0, 0, 0, 0};
    auto fail = [res](const char* why) {
        res->ok = 0;
        res->reason = why;
        return 0;
    };
    if (!first || !second || second->count == 0) return fail("no projections");
    u32 keys[FG_MAX_VIEWS] = {}, nprims[FG_MAX_VIEWS] = {};
    u32 nviews = 0;
    for (u32 p = 0; p < second->count; ++p) {
        const FgPrim& pr = second->items[p];
        if (!prim_has_source(pr)) continue;
        u32 v = 0;
        while (v < nviews && keys[v] != pr.view) ++v;
        if (v == nviews) {
            if (nviews == FG_MAX_VIEWS) return fail("too many views");
            keys[nviews] = pr.view;
            std::memcpy(res->view[nviews].rect, pr.view_rect, sizeof pr.view_rect);
            ++nviews;
        }
        ++nprims[v];
    }
    if (nviews == 0) return fail("no projections");
    res->views = nviews;
    res->ok = 1;
    u32 accepted = 0;
    for (u32 v = 0; v < nviews; ++v) {
        FgCamView& view = res->view[v];
        view.key = keys[v];
        view.reason = "";
        view.rotation[0] = 1.0;
        const char* why;
        try {
            why = fit_view(first, second, prm, v, &view, places);
        } catch (const std::bad_alloc&) {
            why = "out of memory";
        }
        if (!why) {
            view.ok = 1;
            ++accepted;
            continue;
        }
        view.reason = why;
        if (nprims[v] >= prm->min_pairs && res->ok) {
            res->ok = 0;
            res->reason = why;
        }
    }
    const u32 nv = second->count * 3;
    if (!res->ok) {
        if (prm->keep_partial && accepted > 0) {
            for (u32 i = 0; i < nv; ++i)
                if (places[i].view != FG_NO_VIEW && !res->view[places[i].view].ok) {
                    places[i].kind = FG_PLACE_UNCHANGED;
                    places[i].view = FG_NO_VIEW;
                }
            res->ok = 1;
        } else {
            for (u32 i = 0; i < nv; ++i) places[i].kind = FG_PLACE_UNCHANGED;
            return 0;
        }
    }
    for (u32 p = 0; p < second->count; ++p) {
        FgVertexPlace* t = places + 3 * p;
        const FgPrim& pr = second->items[p];
        if (t[0].kind == FG_PLACE_OBJECT || t[1].kind == FG_PLACE_OBJECT || t[2].kind == FG_PLACE_OBJECT)
            for (int k = 0; k < 3; ++k)
                if (t[k].kind == FG_PLACE_CAMERA && !t[k].paired) t[k].kind = FG_PLACE_NEIGHBOUR;
        const int moved = (t[0].kind != 0) + (t[1].kind != 0) + (t[2].kind != 0);
        if (moved == 1 || moved == 2) {
            const u8 view = t[2].view != FG_NO_VIEW ? t[2].view : t[1].view != FG_NO_VIEW ? t[1].view : t[0].view;
            for (int k = 0; k < 3; ++k)
                if (t[k].kind == FG_PLACE_UNCHANGED && pr.src[k] == 0) {
                    t[k].kind = FG_PLACE_NEIGHBOUR;
                    t[k].view = view;
                }
        }
    }
    for (u32 i = 0; i < nv; ++i) {
        switch (places[i].kind) {
            case FG_PLACE_CAMERA: ++res->place_camera; break;
            case FG_PLACE_OBJECT: ++res->place_object; break;
            case FG_PLACE_NEIGHBOUR: ++res->place_neighbour; break;
            default: ++res->place_unchanged; break;
        }
    }
    return 1;
}
