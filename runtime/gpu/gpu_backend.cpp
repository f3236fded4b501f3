// Renderer backend table, its selection and the gr_ call layer.
#include "runtime/gpu/gpu_backend.h"

#include <algorithm>
#include <cstdio>

#include "runtime/gpu/sw_renderer.h"

const GpuBackend SW_BACKEND = {
    "software",
    sw_renderer_init,
    sw_renderer_set_scale,
    sw_renderer_scale,
    sw_set_texture_filter,
    sw_texture_filter,
    sw_set_semi_transparency,
    sw_set_mask_bits,
    sw_set_texture_window,
    sw_set_color_modulation,
    sw_set_precise_triangle,
    sw_set_perspective_triangle,
    nullptr,  // set_dither: the software renderer does not dither
    sw_fill_rect,
    sw_copy_rect,
    sw_draw_flat_triangle,
    sw_draw_gouraud_triangle,
    sw_draw_textured_triangle,
    sw_draw_shaded_textured_triangle,
    sw_draw_flat_rect,
    sw_draw_textured_rect,
    sw_draw_textured_rect_scaled,
    sw_draw_line,
    sw_draw_shaded_line,
    sw_render_display,
    sw_render_display_hires,
    sw_vram_write,
    sw_vram_read,
    sw_vram_transfer_in,
    sw_vram_transfer_out,
    sw_set_draw_area,
    sw_get_draw_area,
    sw_set_draw_offset,
    sw_wide_configure,
    sw_wide_set_view,
    sw_wide_set_target,
    sw_wide_disable_target,
    sw_wide_clear,
    sw_wide_clear_margins,
    sw_render_wide_display,
    sw_wide_dump_full,
    nullptr,  // set_depth_triangle
    nullptr,  // hd_texture_note
    nullptr,  // vram_upload_open
};

const GpuBackend* g_b = &SW_BACKEND;
i32 g_effective = 0;

i32 g_hd_texture_window = 0;
i32 g_hd_semi = 0;
i32 g_hd_perspective = 0;

// The Vulkan renderer never yields a table in this system (render/gl/gl_xr.cpp).
const GpuBackend* vk_backend_get();

// ---- texture-replacement bookkeeping ----

static bool hd_active() { return gpu_hd_textures_active() != 0; }

static void hd_invalidate(int x, int y, int w, int h) {
    if (!hd_active()) return;
    if (g_b->hd_texture_note) g_b->hd_texture_note(0, x, y, w, h, 0, 0);
    else gpu_hd_textures_invalidate(x, y, w, h);
}

// Invalidates the bounding box of a draw, limited to the drawing area.
static void hd_invalidate_bbox(int x_min, int y_min, int x_max, int y_max) {
    if (!hd_active()) return;
    i32 l, t, r, b;
    g_b->get_draw_area(&l, &t, &r, &b);
    x_min = std::max(x_min, l);
    x_max = std::min(x_max, r);
    y_min = std::max(y_min, t);
    y_max = std::min(y_max, b);
    if (x_max < x_min || y_max < y_min) return;
    hd_invalidate(x_min, y_min, x_max - x_min + 1, y_max - y_min + 1);
}

static void hd_invalidate_tri(const int* xs, const int* ys) {
    hd_invalidate_bbox(std::min({xs[0], xs[1], xs[2]}), std::min({ys[0], ys[1], ys[2]}),
                       std::max({xs[0], xs[1], xs[2]}), std::max({ys[0], ys[1], ys[2]}));
}

// The 256-block rule shared by both texel rectangles.
static void texel_block(i32* lo, i32* hi) {
    if (static_cast<u32>(*lo ^ *hi) > 255u) {
        *lo = 0;
        *hi = 255;
    } else {
        *lo &= 0xFF;
        *hi &= 0xFF;
    }
}

void gr_texel_rect_of_rect(i32 u0, i32 v0, i32 u1, i32 v1, i32 out[4]) {
    const i32 a[2] = {u0, v0}, e[2] = {u1, v1};
    for (int ax = 0; ax < 2; ++ax) {
        i32 lo, hi;
        if (e[ax] > a[ax]) {
            lo = a[ax];
            hi = e[ax] - 1;
        } else if (e[ax] < a[ax]) {
            lo = e[ax] + 1;
            hi = a[ax];
        } else {
            lo = hi = a[ax];
        }
        texel_block(&lo, &hi);
        out[ax] = lo;
        out[ax + 2] = hi;
    }
}

void gr_texel_rect_of_triangle(const i32* xs, const i32* ys, const i32* us, const i32* vs, i32 out[4]) {
    auto w = [](i32 v) { return static_cast<u32>(v); };
    const i32 area = static_cast<i32>((w(xs[1]) - w(xs[0])) * (w(ys[2]) - w(ys[0])) -
                                      (w(xs[2]) - w(xs[0])) * (w(ys[1]) - w(ys[0])));
    const i32* ts[2] = {us, vs};
    for (int ax = 0; ax < 2; ++ax) {
        const i32* t = ts[ax];
        i32 lo = std::min({t[0], t[1], t[2]}), hi = std::max({t[0], t[1], t[2]});
        if (g_hd_perspective != 1) {
            const i32 gx = static_cast<i32>(w(t[0]) * (w(ys[1]) - w(ys[2])) + w(t[1]) * (w(ys[2]) - w(ys[0])) +
                                            w(t[2]) * (w(ys[0]) - w(ys[1])));
            const i32 gy = static_cast<i32>(w(t[0]) * (w(xs[2]) - w(xs[1])) + w(t[1]) * (w(xs[0]) - w(xs[2])) +
                                            w(t[2]) * (w(xs[1]) - w(xs[0])));
            i64 d = 0;
            if (area != 0 && (gx == 0 || gy == 0)) d = static_cast<i64>(gx) + gy;
            if (area < 0) d = -d;
            if (d > 0 && hi > lo) --hi;
            if (d < 0 && hi > lo) ++lo;
        }
        texel_block(&lo, &hi);
        out[ax] = lo;
        out[ax + 2] = hi;
    }
}

// Shows a textured draw to texture dumping before the backend draws it.
static void hd_observe(u16 texpage, u16 clut_x, u16 clut_y, const i32 rect[4]) {
    if (g_effective == 1 || !gpu_hd_textures_dump_enabled()) return;
    if (g_effective == 2) g_b->vram_read(0, 0);
    gpu_hd_textures_observe_draw(texpage, clut_x, clut_y, rect, g_hd_texture_window, g_hd_semi);
}

void gr_set_backend(i32 id) {
    const GpuBackend* table = nullptr;
    if (id == 2) table = vk_backend_get();
    else if (id == 1) table = gl_backend_get();
    else {
        g_b = &SW_BACKEND;
        g_effective = 0;
        return;
    }
    if (table) {
        g_b = table;
        g_effective = id;
        std::printf(id == 1 ? "corvane: renderer = opengl (%s)\n" : "corvane: renderer = vulkan (%s)\n", table->name);
    } else {
        std::fputs(id == 1 ? "corvane: renderer = opengl requested but unavailable \xE2\x80\x94 falling back to software\n"
                           : "corvane: renderer = vulkan requested but unavailable \xE2\x80\x94 falling back to software\n",
                   stdout);
        g_b = &SW_BACKEND;
        g_effective = 0;
    }
    std::fflush(stdout);
}

i32 gr_backend() { return g_effective; }

void gr_refresh_backend() {
    if (g_effective != 1) return;
    if (const GpuBackend* t = gl_backend_get()) g_b = t;
}

void gr_init(u16* vram) {
    gpu_hd_textures_set_vram(vram);
    g_b->init(vram);
    g_hd_texture_window = 0;
    g_hd_perspective = 0;
    g_hd_semi = 0;
}

void gr_set_scale(i32 scale) { g_b->set_scale(scale); }
i32 gr_scale() { return g_b->scale(); }
void gr_set_texture_filter(i32 mode) { g_b->set_texture_filter(mode); }
i32 gr_texture_filter() { return g_b->texture_filter(); }

void gr_set_semi_transparency(int on, int mode) {
    g_b->set_semi_transparency(on, mode);
    g_hd_semi = on;
}

void gr_set_mask_bits(int set, int check) { g_b->set_mask_bits(set, check); }

void gr_set_texture_window(u32 value) {
    g_b->set_texture_window(value);
    g_hd_texture_window = static_cast<i32>(value);
}

void gr_set_color_modulation(int r, int g, int b, int raw) { g_b->set_color_modulation(r, g, b, raw); }

void gr_set_precise_triangle(int on, int x0, int y0, int x1, int y1, int x2, int y2) {
    if (g_b->set_precise_triangle) g_b->set_precise_triangle(on, x0, y0, x1, y1, x2, y2);
}

void gr_set_perspective_triangle(int on, float w0, float w1, float w2) {
    g_hd_perspective = (on && w0 > 0.0f && w1 > 0.0f && w2 > 0.0f) ? 1 : 0;
    if (g_b->set_perspective_triangle) g_b->set_perspective_triangle(on, w0, w1, w2);
}

void gr_set_depth_triangle(int on, float z0, float z1, float z2) {
    if (g_b->set_depth_triangle) g_b->set_depth_triangle(on, z0, z1, z2);
}

void gr_set_dither(int on) {
    if (g_b->set_dither) g_b->set_dither(on);
}

void gr_fill_rect(int x, int y, int w, int h, u16 colour) {
    g_b->fill_rect(x, y, w, h, colour);
    hd_invalidate(x, y, w, h);
}

void gr_copy_rect(int sx, int sy, int dx, int dy, int w, int h) {
    if (!hd_active()) {
        g_b->copy_rect(sx, sy, dx, dy, w, h);
    } else if (g_b->hd_texture_note) {
        g_b->hd_texture_note(3, dx, dy, w, h, sx, sy);
        g_b->copy_rect(sx, sy, dx, dy, w, h);
        g_b->hd_texture_note(4, 0, 0, 0, 0, 0, 0);
    } else {
        if (g_effective == 2) g_b->vram_read(0, 0);
        gpu_hd_textures_begin_copy(sx, sy, dx, dy, w, h);
        g_b->copy_rect(sx, sy, dx, dy, w, h);
        if (g_effective == 2) g_b->vram_read(0, 0);
        gpu_hd_textures_end_copy();
    }
}

void gr_draw_flat_triangle(int x0, int y0, int x1, int y1, int x2, int y2, u16 colour) {
    g_b->draw_flat_triangle(x0, y0, x1, y1, x2, y2, colour);
    const int xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
    hd_invalidate_tri(xs, ys);
    g_hd_perspective = 0;
}

void gr_draw_gouraud_triangle(int x0, int y0, u16 c0, int x1, int y1, u16 c1, int x2, int y2, u16 c2) {
    g_b->draw_gouraud_triangle(x0, y0, c0, x1, y1, c1, x2, y2, c2);
    const int xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
    hd_invalidate_tri(xs, ys);
    g_hd_perspective = 0;
}

void gr_draw_textured_triangle(int x0, int y0, int u0, int v0, int x1, int y1, int u1, int v1, int x2, int y2,
                               int u2, int v2, u16 clut_x, u16 clut_y, u16 texpage) {
    const int xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2}, us[3] = {u0, u1, u2}, vs[3] = {v0, v1, v2};
    if (g_effective != 1 && gpu_hd_textures_dump_enabled()) {
        i32 rect[4];
        gr_texel_rect_of_triangle(xs, ys, us, vs, rect);
        hd_observe(texpage, clut_x, clut_y, rect);
    }
    g_b->draw_textured_triangle(x0, y0, u0, v0, x1, y1, u1, v1, x2, y2, u2, v2, clut_x, clut_y, texpage);
    hd_invalidate_tri(xs, ys);
    g_hd_perspective = 0;
}

void gr_draw_shaded_textured_triangle(int x0, int y0, int u0, int v0, u32 c0, int x1, int y1, int u1, int v1,
                                      u32 c1, int x2, int y2, int u2, int v2, u32 c2, u16 clut_x, u16 clut_y,
                                      u16 texpage, int raw) {
    const int xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2}, us[3] = {u0, u1, u2}, vs[3] = {v0, v1, v2};
    if (g_effective != 1 && gpu_hd_textures_dump_enabled()) {
        i32 rect[4];
        gr_texel_rect_of_triangle(xs, ys, us, vs, rect);
        hd_observe(texpage, clut_x, clut_y, rect);
    }
    g_b->draw_shaded_textured_triangle(x0, y0, u0, v0, c0, x1, y1, u1, v1, c1, x2, y2, u2, v2, c2, clut_x, clut_y,
                                       texpage, raw);
    hd_invalidate_tri(xs, ys);
    g_hd_perspective = 0;
}

static void hd_invalidate_rect_draw(int x, int y, int w, int h) {
    if (w > 0 && h > 0) hd_invalidate_bbox(x, y, x + w - 1, y + h - 1);
}

void gr_draw_flat_rect(int x, int y, int w, int h, u16 colour) {
    g_b->draw_flat_rect(x, y, w, h, colour);
    hd_invalidate_rect_draw(x, y, w, h);
}

void gr_draw_textured_rect(int x, int y, int w, int h, int u, int v, u16 clut_x, u16 clut_y, u16 texpage) {
    if (g_effective != 1 && gpu_hd_textures_dump_enabled()) {
        i32 rect[4];
        gr_texel_rect_of_rect(u, v, u + w, v + h, rect);
        hd_observe(texpage, clut_x, clut_y, rect);
    }
    g_b->draw_textured_rect(x, y, w, h, u, v, clut_x, clut_y, texpage);
    hd_invalidate_rect_draw(x, y, w, h);
}

void gr_draw_textured_rect_scaled(int x, int y, int w, int h, int u0, int v0, int u1, int v1, u16 clut_x,
                                  u16 clut_y, u16 texpage) {
    if (g_effective != 1 && gpu_hd_textures_dump_enabled()) {
        i32 rect[4];
        gr_texel_rect_of_rect(u0, v0, u1, v1, rect);
        hd_observe(texpage, clut_x, clut_y, rect);
    }
    g_b->draw_textured_rect_scaled(x, y, w, h, u0, v0, u1, v1, clut_x, clut_y, texpage);
    hd_invalidate_rect_draw(x, y, w, h);
}

void gr_draw_line(int x0, int y0, int x1, int y1, u16 colour) {
    g_b->draw_line(x0, y0, x1, y1, colour);
    hd_invalidate_bbox(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

void gr_draw_shaded_line(int x0, int y0, u16 c0, int x1, int y1, u16 c1) {
    g_b->draw_shaded_line(x0, y0, c0, x1, y1, c1);
    hd_invalidate_bbox(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

i32 gr_render_display(u32* out, i32 stride_bytes, i32 x, i32 y, i32 w, i32 h) {
    return g_b->render_display(out, stride_bytes, x, y, w, h);
}

i32 gr_render_display_hires(u32* out, i32 stride_bytes, i32 x, i32 y, i32 w, i32 h) {
    return g_b->render_display_hires(out, stride_bytes, x, y, w, h);
}

static void hd_track_upload(int x, int y, int w, int h) {
    if (!hd_active()) return;
    if (g_b->hd_texture_note) g_b->hd_texture_note(1, x, y, w, h, 0, 0);
    else gpu_hd_textures_track_upload(x, y, w, h);
}

i32 gr_render_display_hires_into(u32* out, size_t capacity_bytes, i32 stride_bytes, i32 x, i32 y, i32 w, i32 h) {
    if (!out || w <= 0 || h <= 0 || stride_bytes <= 0) return 0;
    const u64 s = static_cast<u64>(std::max(g_b->scale(), 1));
    const u64 row_bytes = std::min<u64>(static_cast<u64>(w), 1024) * s * 4u;
    const u64 rows = std::min<u64>(static_cast<u64>(h), 512) * s;
    if (static_cast<u64>(stride_bytes) < row_bytes) return 0;
    if ((rows - 1) * static_cast<u64>(stride_bytes) + row_bytes > capacity_bytes) return 0;
    return g_b->render_display_hires(out, stride_bytes, x, y, w, h);
}

void gr_vram_write(int x, int y, u16 value) {
    g_b->vram_write(x, y, value);
    hd_invalidate(x, y, 1, 1);
}
u16 gr_vram_read(int x, int y) { return g_b->vram_read(x, y); }
void gr_vram_transfer_in(int x, int y, int w, int h, const u16* data) {
    g_b->vram_transfer_in(x, y, w, h, data);
    hd_track_upload(x, y, w, h);
}
void gr_vram_transfer_out(int x, int y, int w, int h, u16* out) { g_b->vram_transfer_out(x, y, w, h, out); }

void gr_vram_upload_begin(int x, int y, int w, int h) {
    if (g_b->vram_upload_open) g_b->vram_upload_open(1);
    if (!hd_active()) return;
    if (g_b->hd_texture_note) g_b->hd_texture_note(2, x, y, w, h, 0, 0);
    else gpu_hd_textures_begin_upload(x, y, w, h);
}

void gr_vram_upload_commit(int x, int y, int w, int h, const u16* pixels) {
    g_b->vram_transfer_in(x, y, w, h, pixels);
    hd_track_upload(x, y, w, h);
    if (g_b->vram_upload_open) g_b->vram_upload_open(0);
}

void gr_vram_upload_set_open(int open) {
    if (g_b->vram_upload_open) g_b->vram_upload_open(open != 0);
}

void gr_set_draw_area(int left, int top, int right, int bottom) { g_b->set_draw_area(left, top, right, bottom); }
void gr_get_draw_area(i32* x1, i32* y1, i32* x2, i32* y2) { g_b->get_draw_area(x1, y1, x2, y2); }
void gr_set_draw_offset(int x, int y) { g_b->set_draw_offset(x, y); }

i32 gr_wide_supported() { return g_b->render_wide_display ? 1 : 0; }

void gr_wide_configure(u32 width, u32 offset) {
    if (g_b->wide_configure) g_b->wide_configure(static_cast<i32>(width), static_cast<i32>(offset));
}

int gr_wide_set_view(int narrow, i32 shift, i32 pad_left, i32 pad_right) {
    if (!g_b->wide_set_view) return 0;
    g_b->wide_set_view(narrow, shift, pad_left, pad_right);
    return 1;
}

void gr_wide_set_target(u32 fb_x) {
    if (g_b->wide_set_target) g_b->wide_set_target(static_cast<i32>(fb_x));
}

void gr_wide_disable_target() {
    if (g_b->wide_disable_target) g_b->wide_disable_target();
}

int gr_wide_clear(int a, int b, int c, int d) {
    if (!g_b->wide_clear) return 0;
    g_b->wide_clear(a, b, c, static_cast<u16>(d));
    return 1;
}

void gr_wide_clear_margins(u32 fb_x, u32 y, u32 rows, u16 colour, int sides) {
    if (!g_b->wide_clear_margins) return;
    if (y >= 512u) return;
    if (rows > 512u - y) rows = 512u - y;
    g_b->wide_clear_margins(static_cast<i32>(fb_x), static_cast<i32>(y), static_cast<i32>(rows), colour, sides);
}

i32 gr_render_wide_display(u32* out, i32 stride_bytes, i32 base_x, i32 y, i32 h) {
    return g_b->render_wide_display ? g_b->render_wide_display(out, stride_bytes, base_x, y, h) : 0;
}

i32 gr_wide_dump_full(u32* out, i32 capacity, u32* width, u32* height, i32 base_x) {
    return g_b->wide_dump_full ? g_b->wide_dump_full(out, capacity, width, height, base_x) : 0;
}
