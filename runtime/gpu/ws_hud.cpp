// HUD anchoring and UI transforms: how a 2-D primitive moves or reshapes on
// a wide display. Native-wide mode pushes HUD elements to the edges of the
// wide image and grows full-screen fills and backdrops; projection mode
// squeezes HUD and sprites about an anchor so they keep their shape in the
// stretched image, including the automatically grouped interface.
#include <algorithm>
#include <cmath>

#include "runtime/core/pending_services.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/gpu_regs.h"
#include "runtime/gpu/ws_bg2d.h"
#include "runtime/gpu/ws_tags.h"

i32 ws_shared_ui_copy = -1;
u64 ws_auto_ui_candidate_count = 0, ws_auto_ui_transform_count = 0;

namespace {

constexpr i32 k_join_gap = 24, k_join_vgap = 4;

i32 offset() { return ws_nw_configured_offset(); }
i32 base() { return ws_disp_x(); }
i32 width() { return ws_disp_w(); }
i32 height() {
    GpuDisplayInfo di;
    gpu_get_display_info(&di);
    return di.height ? di.height : 240;
}
i32 sign(i32 v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
i32 div_round_away(i64 num, i64 den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return static_cast<i32>(num < 0 ? -((-num * 2 + den) / (2 * den)) : (num * 2 + den) / (2 * den));
}
i32 squeeze(i32 d) { return div_round_away(static_cast<i64>(d) * ws_xnum, ws_xden); }
i32 squeezed_width(i32 w) { return std::max<i32>(1, (w * ws_xnum + ws_xden / 2) / ws_xden); }
bool has_source() { return gp0_cmd_source_addr != 0xFFFFFFFFu; }
bool squeeze_live() { return ws_squeeze_active() && !gpu_ws_present_native_43(); }
bool nw_explicit_hit() {
    i32 s = 0;
    return ws_mode() == 2 && ws_explicit_hud_anchor(&s);
}

// Covers the viewport, or large: width above W/2 and height above H/4.
bool covers_or_large(i32 x0, i32 x1, i32 y0, i32 y1) {
    const i32 b = base(), w = width(), h = height();
    if (x0 <= b && x1 >= b + w && y0 <= 0 && y1 >= h) return true;
    return x1 - x0 > w / 2 && y1 - y0 > h / 4;
}

void ui_vertex(const WsPrepassItem& it, double s, i32* x, i32* y) {
    const i32 ax = it.anchor_x, ay = it.anchor_y;
    const i32 d = *x - ax;
    *x = ax + (s >= 1 ? squeeze(d) : static_cast<i32>(std::lround(static_cast<double>(ws_xnum) * d / ws_xden * s))) +
         ws_shared_ui_delta();
    if (s < 1 && y) *y = ay + static_cast<i32>(std::lround((*y - ay) * s));
}

i32 find_root(i32* parent, i32 i) {
    i32 r = i;
    while (parent[r] != r) r = parent[r];
    while (parent[i] != r) {
        const i32 next = parent[i];
        parent[i] = r;
        i = next;
    }
    return r;
}

i32 gap(i32 a0, i32 a1, i32 b0, i32 b1) { return a1 < b0 ? b0 - a1 : (b1 < a0 ? a0 - b1 : 0); }

i32 group_anchor(i32 min_x, i32 max_x, i32 w, int in_place) {
    if (in_place) return min_x + (max_x - min_x) / 2;
    const i64 c = (static_cast<i64>(min_x) + max_x) / 2;
    return 6 * c < 2ll * w ? 0 : (6 * c <= 4ll * w ? w / 2 : w);
}

}  // namespace

// ---- native-wide ----

i32 ws_nw_hud_shift(i32 x, i32 w) {
    if (!ws_native_wide_active()) return 0;
    if (g_bg2d_host_size && ws_tagged_world_primitive()) return 0;
    const i32 off = offset();
    if (off <= 0) return 0;
    if (const int side = ws_role_hud_side()) return side * off;
    i32 s = 0;
    if (ws_explicit_hud_anchor(&s)) return sign(s) * off;
    const bool left_hud = ws_nw_left_hud_packet() != 0;
    if (!left_hud && !ws_nw_hud_corners_on()) return 0;
    if (ws_anchor_addr && !ws_nw_hud_tag_rects_on() && psx_ws_prim_is_tagged()) return 0;
    const i64 e = 6ll * x + 3ll * w - 6ll * base();
    const i64 f = width();
    return e < 2 * f ? -off : (e > 4 * f ? off : 0);
}

void ws_nw_hud_shift_vertices(i32* xs, int n) {
    if (n < 1) return;
    i32 shift = 0;
    i32 s = 0;
    if (ws_native_wide_active() && ws_explicit_hud_anchor(&s)) {
        if (offset() > 0 && s != 0) shift = sign(s) * offset();
    } else if (!ws_anchor_addr) {
        const i32 lo = *std::min_element(xs, xs + n), hi = *std::max_element(xs, xs + n);
        shift = ws_nw_hud_shift(lo, hi - lo);
    }
    for (int i = 0; i < n; ++i) xs[i] += shift;
}

void ws_expand_fullscreen_rect(i32* x, i32 y, i32* w, i32 h) {
    if (!ws_native_wide_active()) return;
    const i32 b = base(), wd = width(), off = offset();
    if (*x <= b && *x + *w >= b + wd && y <= 0 && y + h >= height()) {
        *x -= off;
        *w += 2 * off;
    }
}

void ws_nw_backdrop_stretch_quad(i32 xs[4], const i32 us[4]) {
    const i32 off = offset();
    i32 s = 0;
    if (!ws_nw_backdrop_on() || !ws_native_wide_active() || ws_explicit_hud_anchor(&s) || off < 1) return;
    const i32 b = base(), w = width();
    const i32 x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    const i32 u0 = *std::min_element(us, us + 4), u1 = *std::max_element(us, us + 4);
    if (x0 > b + 24 || x1 < b + w - 24 || u1 - u0 <= 63) return;
    for (int i = 0; i < 4; ++i) {
        const bool near_x = xs[i] - x0 <= 24 || x1 - xs[i] <= 24;
        const bool near_u = us[i] - u0 <= 24 || u1 - us[i] <= 24;
        if (!near_x || !near_u) return;
    }
    const i32 c = b + w / 2;
    for (int i = 0; i < 4; ++i) xs[i] = c + div_round_away(static_cast<i64>(xs[i] - c) * (w + 2 * off), w);
}

int ws_nw_radial_mask_transform(i32 xs[4], i32 ys[4]) {
    if (!ws_native_wide_active() || ws_local_view_blocks() || psx_ws_x_margin() <= 0 || !has_source()) return 0;
    const WsRadialTag* e = ws_radial_mask_entry();
    if (!e) return 0;
    const i32 w = width(), h = height();
    const float s = e->scale;
    if (w > 0 && h >= 0 && std::isfinite(s) && s >= 1.0f && s <= 64.0f) {
        for (int i = 0; i < 4; ++i) {
            xs[i] = static_cast<i32>(std::llround((xs[i] - w / 2.0) * s + w / 2.0));
            ys[i] = static_cast<i32>(std::llround((ys[i] - h / 2.0) * s + h / 2.0));
        }
    }
    return 1;
}

// Redrawing clamped textured polygons needs the OpenGL renderer's projected
// triangles; the software renderer always takes the normal path.
int native_wide_projective_draw() { return 0; }

// ---- projection mode ----

int ws_tagged_anchor(i32* anchor) {
    i32 s = 0;
    if (!squeeze_live() || !has_source() || ws_explicit_hud_anchor(&s)) return 0;
    const WsScreenTag* e = ws_live_screen_tag();
    if (!e) return 0;
    if (anchor) *anchor = e->anchor_x;
    return 1;
}

int ws_projection_hud_anchor(i32* anchor) {
    i32 s = 0;
    if (!squeeze_live() || !ws_explicit_hud_anchor(&s)) return 0;
    if (anchor) *anchor = s > 0 ? base() + width() : (s == 0 ? base() + width() / 2 : base());
    return 1;
}

u32 ws_sprt_fixed_transform(i32* x, i32* y, u32 w, i32* h) {
    if (!squeeze_live()) return 0;
    i32 a = 0;
    if (!ws_tagged_anchor(&a)) {
        i32 rx = *x, ry = *y, rw = static_cast<i32>(w), rh = *h;
        if (ws_auto_ui_transform_rect(&rx, &ry, &rw, &rh)) {
            *x = rx;
            *y = ry;
            *h = rh;
            return static_cast<u32>(rw);
        }
        if (!ws_hud_sprt) return 0;
        const i64 e = 6ll * *x + 3ll * static_cast<i32>(w) - 6ll * base();
        const i32 f = width();
        a = e < 2ll * f ? base() : (e > 4ll * f ? base() + f : base() + f / 2);
    }
    *x = a + squeeze(*x - a);
    return static_cast<u32>(squeezed_width(static_cast<i32>(w)));
}

void ws_screen_transform_quad(i32 xs[4]) {
    const WsScreenTag* t = ws_screen_tag();
    if (!t) return;
    if (t->stretch_x0 < t->stretch_x1) {
        const i32 left = t->left_anchor + squeeze(t->stretch_x0 - t->left_anchor);
        const i32 m = t->right_anchor + squeeze(t->stretch_x1 - t->right_anchor) - left;
        for (int i = 0; i < 4; ++i)
            xs[i] = left + div_round_away(static_cast<i64>(xs[i] - t->stretch_x0) * m, t->stretch_x1 - t->stretch_x0);
        return;
    }
    for (int i = 0; i < 4; ++i) xs[i] = t->anchor_x + squeeze(xs[i] - t->anchor_x);
}

double ws_auto_ui_size() {
    if (!ws_auto_ui_proportional || ws_mode() == 2 || ws_xden <= 0) return 1.0;
    const double r = ws_xnum * 4.0 / 3.0 / ws_xden;
    return r < 1 ? std::sqrt(r) : 1.0;
}

i32 ws_ui_x(i32 x, i32 anchor, double s) {
    if (s >= 1) return anchor + squeeze(x - anchor);
    return anchor + static_cast<i32>(std::lround(s * (static_cast<double>(ws_xnum) * (x - anchor) / ws_xden)));
}

i32 ws_shared_ui_delta() {
    if (ws_shared_ui_copy < 0) return 0;
    const i32 w = width();
    return (ws_shared_ui_copy == 1 ? 3 * w : w) / 4 - w / 2;
}

i32 ws_ui_anchor_for_bounds(i32 x, i32 w, i32 wd) {
    const i64 e = 6ll * x + 3ll * w;
    return e < 2ll * wd ? 0 : (e > 4ll * wd ? wd : wd / 2);
}

int ws_auto_ui_transform_part(i32* xs, i32* ys, u32 n) {
    i32 a = 0;
    if (ws_projection_hud_anchor(&a)) {
        for (u32 i = 0; i < n; ++i) xs[i] = a + squeeze(xs[i] - a);
        return 1;
    }
    if (nw_explicit_hit() || psx_ws_prim_is_tagged()) return 0;
    const WsPrepassItem* it = ws_auto_ui_item();
    if (!it) return 0;
    const double s = ws_auto_ui_size();
    for (u32 i = 0; i < n; ++i) ui_vertex(*it, s, &xs[i], &ys[i]);
    ++ws_auto_ui_transform_count;
    return 1;
}

void ws_auto_ui_transform_quad(i32 xs[4], i32 ys[4]) {
    i32 a = 0;
    if (ws_projection_hud_anchor(&a)) {
        for (int i = 0; i < 4; ++i) xs[i] = a + squeeze(xs[i] - a);
        return;
    }
    if (nw_explicit_hit() || psx_ws_prim_is_tagged()) return;
    if (!ws_axis_aligned_quad(xs, ys)) {
        ws_auto_ui_transform_part(xs, ys, 4);
        return;
    }
    const i32 x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    const i32 y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    if (covers_or_large(x0, x1, y0, y1)) return;
    const WsPrepassItem* it = ws_auto_ui_item();
    if (!it) return;
    const double s = ws_auto_ui_size();
    for (int i = 0; i < 4; ++i) ui_vertex(*it, s, &xs[i], &ys[i]);
    ++ws_auto_ui_transform_count;
}

int ws_auto_ui_transform_rect(i32* x, i32* y, i32* w, i32* h) {
    if (*w <= 0) return 0;
    i32 a = 0;
    if (ws_projection_hud_anchor(&a)) {
        *x = a + squeeze(*x - a);
        *w = squeezed_width(*w);
        return 1;
    }
    if (nw_explicit_hit() || psx_ws_prim_is_tagged()) return 0;
    if (covers_or_large(*x, *x + *w, *y, *y + *h)) return 0;
    const WsPrepassItem* it = ws_auto_ui_item();
    if (!it) return 0;
    const double s = ws_auto_ui_size();
    if (s >= 1) {
        *x = it->anchor_x + squeeze(*x - it->anchor_x) + ws_shared_ui_delta();
        *w = squeezed_width(*w);
    } else {
        const i32 x0 = ws_ui_x(*x, it->anchor_x, s), x1 = ws_ui_x(*x + *w, it->anchor_x, s);
        const i32 ay = it->anchor_y;
        const i32 y0 = ay + static_cast<i32>(std::lround((*y - ay) * s));
        const i32 y1 = ay + static_cast<i32>(std::lround((*y + *h - ay) * s));
        *x = x0 + ws_shared_ui_delta();
        *w = std::max(1, x1 - x0);
        *y = y0;
        *h = std::max(1, y1 - y0);
    }
    ++ws_auto_ui_transform_count;
    return 1;
}

void ws_ui_group_assign(WsUiGroupRecord* r, u64 count, i32 wd, int dense, int in_place) {
    if (!r || count == 0 || wd <= 0) return;
    if (dense) {
        for (u64 i = 0; i < count; ++i) {
            r[i].anchor = wd / 2;
            r[i].root = static_cast<i32>(i);
        }
        return;
    }
    // Working memory is fixed (no allocation on the drawing path): more
    // records than it holds are each their own group.
    static i32 parent[WS_PREPASS_ITEMS], lo[WS_PREPASS_ITEMS], hi[WS_PREPASS_ITEMS];
    if (count > WS_PREPASS_ITEMS) {
        for (u64 i = 0; i < count; ++i) {
            r[i].root = static_cast<i32>(i);
            r[i].anchor = group_anchor(r[i].x, r[i].x + r[i].w, wd, in_place);
        }
        return;
    }
    const i32 n = static_cast<i32>(count);
    for (i32 i = 0; i < n; ++i) parent[i] = i;
    for (i32 j = 0; j < n; ++j)
        for (i32 l = j + 1; l < n; ++l) {
            const WsUiGroupRecord &a = r[j], &b = r[l];
            const i32 hg = gap(a.x, a.x + a.w, b.x, b.x + b.w), vg = gap(a.y, a.y + a.h, b.y, b.y + b.h);
            const bool x_overlap = a.x < b.x + b.w && b.x < a.x + a.w;
            const bool join = (x_overlap && vg <= k_join_vgap) || (a.band == b.band && hg <= k_join_gap) ||
                              (l == j + 1 && hg <= k_join_gap && vg <= k_join_vgap);
            if (!join) continue;
            const i32 ra = find_root(parent, j), rb = find_root(parent, l);
            if (ra == rb) continue;
            if (ra < rb) parent[rb] = ra;
            else parent[ra] = rb;
        }
    for (i32 i = 0; i < n; ++i) {
        lo[i] = INT32_MAX;
        hi[i] = INT32_MIN;
    }
    for (i32 i = 0; i < n; ++i) {
        const i32 root = find_root(parent, i);
        lo[root] = std::min(lo[root], r[i].x);
        hi[root] = std::max(hi[root], r[i].x + r[i].w);
    }
    for (i32 i = 0; i < n; ++i) {
        const i32 root = find_root(parent, i);
        r[i].root = root;
        r[i].anchor = group_anchor(lo[root], hi[root], wd, in_place);
    }
}

int ws_axis_aligned_quad(const i32 xs[4], const i32 ys[4]) {
    const i32 x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    const i32 y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    if (x0 == x1 || y0 == y1) return 0;
    int seen = 0;
    for (int i = 0; i < 4; ++i) {
        int bit;
        if (xs[i] == x0 && ys[i] == y0) bit = 1;
        else if (xs[i] == x1 && ys[i] == y0) bit = 2;
        else if (xs[i] == x0 && ys[i] == y1) bit = 4;
        else if (xs[i] == x1 && ys[i] == y1) bit = 8;
        else return 0;
        if (seen & bit) return 0;
        seen |= bit;
    }
    return seen == 15;
}
