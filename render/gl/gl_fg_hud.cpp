// HUD matching and interpolation of screen-fixed primitives.
#include "render/gl/gl_fg_hud.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
constexpr int k_scan = 8;
constexpr float k_small = 48.0f;
}  // namespace

i32 fg_hud_lerp(const FgPrimList* src, const FgPrimList* other, double x, float* xs, float* ys, float tol) {
    if (!src || !other || x >= 1.0 || x <= 0.0) return 0;
    u32 c = 0;
    for (u32 r = 0; r < src->count; ++r) {
        const FgPrim& pr = src->items[r];
        if (!fg_prim_screen_fixed(pr)) continue;
        int examined = 0;
        i64 match = -1;
        for (u32 j = c; j < other->count && examined < k_scan; ++j) {
            const FgPrim& o = other->items[j];
            if (!fg_prim_screen_fixed(o)) continue;
            ++examined;
            if (o.look == pr.look && o.view == pr.view) {
                match = j;
                break;
            }
        }
        if (match < 0) continue;
        c = static_cast<u32>(match) + 1;
        const FgPrim& o = other->items[match];
        float d[6];
        bool near = true, all_zero = true;
        for (int k = 0; k < 3; ++k) {
            d[2 * k] = o.sx[k] - pr.sx[k];
            d[2 * k + 1] = o.sy[k] - pr.sy[k];
        }
        for (float v : d) {
            near &= std::fabs(v) <= tol;
            all_zero &= v == 0.0f;
        }
        if (!near || all_zero) continue;
        for (int k = 0; k < 3; ++k) {
            xs[3 * r + k] = static_cast<float>(xs[3 * r + k] + d[2 * k] * x);
            ys[3 * r + k] = static_cast<float>(ys[3 * r + k] + d[2 * k + 1] * x);
        }
    }
    return static_cast<i32>(src->count);
}

void fg_hud_match(const FgPrimList* src, const FgPrimList* other, float tol, u8* flags) {
    if (!src) return;
    std::memset(flags, 0, src->count);
    if (!other) return;
    std::vector<float> xs(static_cast<size_t>(src->count) * 3), ys(xs.size());
    for (u32 p = 0; p < src->count; ++p)
        for (int k = 0; k < 3; ++k) {
            xs[3 * p + k] = src->items[p].sx[k];
            ys[3 * p + k] = src->items[p].sy[k];
        }
    fg_hud_lerp(src, other, 0.5, xs.data(), ys.data(), tol);
    for (u32 p = 0; p < src->count; ++p) {
        const FgPrim& pr = src->items[p];
        const float w = std::max({pr.sx[0], pr.sx[1], pr.sx[2]}) - std::min({pr.sx[0], pr.sx[1], pr.sx[2]});
        const float h = std::max({pr.sy[0], pr.sy[1], pr.sy[2]}) - std::min({pr.sy[0], pr.sy[1], pr.sy[2]});
        if (w > k_small || h > k_small) continue;
        for (int k = 0; k < 3; ++k)
            if (xs[3 * p + k] != pr.sx[k] || ys[3 * p + k] != pr.sy[k]) flags[p] = 1;
    }
}
