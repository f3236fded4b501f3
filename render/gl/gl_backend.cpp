// GL_BACKEND: state setters and primitive draws, the table itself, and the
// questions the GPU's triangle preparation asks the renderer.
#include "render/gl/gl_backend.h"

#include "render/gl/gl_batch.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_display.h"
#include "render/gl/gl_draw.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_wide.h"
#include "runtime/gpu/sw_renderer.h"

namespace {
i32 effective_semi() { return g_gl.semi_en ? g_gl.semi_mode : -1; }

void clear_one_shots() {
    g_gl.pc_valid = 0;
    g_gl.pq_valid = 0;
    g_gl.projected_uv_valid = 0;
    g_gl.pz_valid = 0;
}

// Untextured draws: the software rasteriser first when it must keep the
// CPU copy, then OpenGL.
template <typename F>
bool untextured_cpu(F sw_draw) {
    ++g_gl.scene_prims;
    depth24_upload_policy();
    if (glb_run_cpu()) {
        const i32 faithful = sw_faithful_authority();
        if (g_gl.hd_native_authority) sw_set_faithful_authority(1);
        sw_draw();
        sw_set_faithful_authority(faithful);
    }
    return g_gl.raster_ok == 1;
}

template <typename Sw, typename Gl>
void textured_draw(Sw sw_draw, Gl gl_draw) {
    ++g_gl.scene_prims;
    ++g_gl.scene_prims_tex;
    depth24_upload_policy();
    const bool cpu = glb_run_cpu();
    if (cpu && !g_gl.hd_native_authority) sw_draw();
    if (g_gl.raster_ok == 1) gl_draw();
    if (cpu && g_gl.hd_native_authority) {
        const i32 faithful = sw_faithful_authority();
        sw_set_faithful_authority(1);
        sw_draw();
        sw_set_faithful_authority(faithful);
    }
}

void submit_triangle(i32 x0, i32 y0, i32 x1, i32 y1, i32 x2, i32 y2, u16 c0, u16 c1, u16 c2) {
    const i32 xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
    const u16 cs[3] = {c0, c1, c2};
    gpu_geometry(GL_PRIM_TRIANGLES, xs, ys, cs, 3, effective_semi());
}

void flat_colours(float* out) {
    for (int i = 0; i < 3; ++i) {
        out[3 * i] = g_gl.mod_r / 255.0f;
        out[3 * i + 1] = g_gl.mod_g / 255.0f;
        out[3 * i + 2] = g_gl.mod_b / 255.0f;
    }
}
}  // namespace

bool glb_run_cpu() {
    return g_gl.raster_ok != 1 || g_gl.depth24_skip_up ||
           ((g_gl.hd_native_authority || g_gl.cpu_auth_dual) && !g_gl.pass_active && !g_gl.fg_drawing);
}

void glb_set_semi_transparency(i32 enable, i32 mode) {
    g_gl.semi_en = enable;
    g_gl.semi_mode = mode & 3;
    sw_set_semi_transparency(enable, mode);
}

void glb_set_dither(i32 on) { g_gl.dither_bit = on != 0; }

void glb_set_mask_bits(i32 set, i32 check) {
    const i32 new_check = check != 0;
    if (new_check != g_gl.mask_check) GL_FLUSH_BOTH();
    if (new_check && !g_gl.mask_check) {
        flush_cpu_upload();
        rebuild_mask_stencils();
    }
    g_gl.mask_set = set != 0;
    g_gl.mask_check = new_check;
    sw_set_mask_bits(set != 0, new_check);
}

void glb_set_texture_window(u32 word) {
    g_gl.tw_mask_x = static_cast<i32>(word & 31u);
    g_gl.tw_mask_y = static_cast<i32>((word >> 5) & 31u);
    g_gl.tw_off_x = static_cast<i32>((word >> 10) & 31u);
    g_gl.tw_off_y = static_cast<i32>((word >> 15) & 31u);
    sw_set_texture_window(word);
}

void glb_set_color_modulation(i32 r, i32 g, i32 b, i32 raw) {
    g_gl.mod_r = r;
    g_gl.mod_g = g;
    g_gl.mod_b = b;
    g_gl.mod_raw = raw;
    sw_set_color_modulation(r, g, b, raw);
}

void glb_set_precise_triangle(i32 valid, i32 x0, i32 y0, i32 x1, i32 y1, i32 x2, i32 y2) {
    g_gl.pc_valid = valid != 0;
    if (valid) {
        const i32 xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
        for (int i = 0; i < 3; ++i) {
            g_gl.pc_x[i] = static_cast<float>(xs[i]) / 65536.0f;
            g_gl.pc_y[i] = static_cast<float>(ys[i]) / 65536.0f;
        }
    }
    sw_set_precise_triangle(valid, x0, y0, x1, y1, x2, y2);
}

void glb_set_perspective_triangle(i32 valid, float w0, float w1, float w2) {
    g_gl.pq_valid = valid != 0 && w0 > 0.0f && w1 > 0.0f && w2 > 0.0f;
    g_gl.pq[0] = w0;
    g_gl.pq[1] = w1;
    g_gl.pq[2] = w2;
    sw_set_perspective_triangle(valid, w0, w1, w2);
}

int glb_set_depth_triangle_valid(i32 valid, float z0, float z1, float z2) {
    g_gl.pz_valid = valid != 0 && z0 > 0.0f && z1 > 0.0f && z2 > 0.0f;
    g_gl.pz[0] = z0;
    g_gl.pz[1] = z1;
    g_gl.pz[2] = z2;
    return g_gl.pz_valid;
}

static void glb_set_depth_triangle(i32 valid, float z0, float z1, float z2) { glb_set_depth_triangle_valid(valid, z0, z1, z2); }

static void glb_draw_flat_triangle(i32 x0, i32 y0, i32 x1, i32 y1, i32 x2, i32 y2, u16 c) {
    if (untextured_cpu([&] { sw_draw_flat_triangle(x0, y0, x1, y1, x2, y2, c); }))
        submit_triangle(x0, y0, x1, y1, x2, y2, c, c, c);
    clear_one_shots();
}

static void glb_draw_gouraud_triangle(i32 x0, i32 y0, u16 c0, i32 x1, i32 y1, u16 c1, i32 x2, i32 y2, u16 c2) {
    if (untextured_cpu([&] { sw_draw_gouraud_triangle(x0, y0, c0, x1, y1, c1, x2, y2, c2); })) {
        g_gl.prim_shaded = 1;
        submit_triangle(x0, y0, x1, y1, x2, y2, c0, c1, c2);
        g_gl.prim_shaded = 0;
    }
    clear_one_shots();
}

static void glb_draw_textured_triangle(i32 x0, i32 y0, i32 u0, i32 v0, i32 x1, i32 y1, i32 u1, i32 v1, i32 x2, i32 y2,
                                       i32 u2, i32 v2, u16 clut_x, u16 clut_y, u16 texpage) {
    textured_draw([&] { sw_draw_textured_triangle(x0, y0, u0, v0, x1, y1, u1, v1, x2, y2, u2, v2, clut_x, clut_y, texpage); },
                  [&] {
                      const i32 xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2}, us[3] = {u0, u1, u2}, vs[3] = {v0, v1, v2};
                      float colours[9];
                      flat_colours(colours);
                      gpu_textured_triangle(xs, ys, us, vs, colours, texpage, clut_x, clut_y, g_gl.mod_raw,
                                            effective_semi(), nullptr);
                  });
    clear_one_shots();
}

static void glb_draw_shaded_textured_triangle(i32 x0, i32 y0, i32 u0, i32 v0, u32 c0, i32 x1, i32 y1, i32 u1, i32 v1,
                                              u32 c1, i32 x2, i32 y2, i32 u2, i32 v2, u32 c2, u16 clut_x, u16 clut_y,
                                              u16 texpage, i32 raw) {
    textured_draw(
        [&] {
            sw_draw_shaded_textured_triangle(x0, y0, u0, v0, c0, x1, y1, u1, v1, c1, x2, y2, u2, v2, c2, clut_x, clut_y,
                                             texpage, raw);
        },
        [&] {
            const i32 xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2}, us[3] = {u0, u1, u2}, vs[3] = {v0, v1, v2};
            const u32 cs[3] = {c0, c1, c2};
            float colours[9];
            for (int i = 0; i < 3; ++i) {
                colours[3 * i] = static_cast<float>(cs[i] & 255u) / 255.0f;
                colours[3 * i + 1] = static_cast<float>((cs[i] >> 8) & 255u) / 255.0f;
                colours[3 * i + 2] = static_cast<float>((cs[i] >> 16) & 255u) / 255.0f;
            }
            gpu_textured_triangle(xs, ys, us, vs, colours, texpage, clut_x, clut_y, raw, effective_semi(), nullptr);
        });
    clear_one_shots();
}

static void glb_draw_flat_rect(i32 x, i32 y, i32 w, i32 h, u16 c) {
    if (!untextured_cpu([&] { sw_draw_flat_rect(x, y, w, h, c); })) return;
    if (w < 1 || h < 1) return;
    if (gl_wide_full_width_fill(x, y, w, h, c, effective_semi())) return;
    const i32 x1 = x + w, y1 = y + h;
    submit_triangle(x, y, x1, y, x, y1, c, c, c);
    submit_triangle(x1, y, x, y1, x1, y1, c, c, c);
}

static void glb_draw_textured_rect(i32 x, i32 y, i32 w, i32 h, i32 u, i32 v, u16 clut_x, u16 clut_y, u16 texpage) {
    textured_draw([&] { sw_draw_textured_rect(x, y, w, h, u, v, clut_x, clut_y, texpage); },
                  [&] {
                      g_gl.prim_rect = 1;
                      gpu_textured_rect(x, y, w, h, u, v, u + w, v + h, clut_x, clut_y, texpage, effective_semi());
                      g_gl.prim_rect = 0;
                  });
}

static void glb_draw_textured_rect_scaled(i32 x, i32 y, i32 w, i32 h, i32 u0, i32 v0, i32 u1, i32 v1, u16 clut_x,
                                          u16 clut_y, u16 texpage) {
    textured_draw([&] { sw_draw_textured_rect_scaled(x, y, w, h, u0, v0, u1, v1, clut_x, clut_y, texpage); },
                  [&] {
                      g_gl.prim_rect = 1;
                      gpu_textured_rect(x, y, w, h, u0, v0, u1, v1, clut_x, clut_y, texpage, effective_semi());
                      g_gl.prim_rect = 0;
                  });
}

static void glb_draw_line(i32 x0, i32 y0, i32 x1, i32 y1, u16 c) {
    if (!untextured_cpu([&] { sw_draw_line(x0, y0, x1, y1, c); })) return;
    const i32 xs[2] = {x0, x1}, ys[2] = {y0, y1};
    const u16 cs[2] = {c, c};
    gpu_geometry(GL_PRIM_LINES, xs, ys, cs, 2, effective_semi());
}

static void glb_draw_shaded_line(i32 x0, i32 y0, u16 c0, i32 x1, i32 y1, u16 c1) {
    if (!untextured_cpu([&] { sw_draw_shaded_line(x0, y0, c0, x1, y1, c1); })) return;
    const i32 xs[2] = {x0, x1}, ys[2] = {y0, y1};
    const u16 cs[2] = {c0, c1};
    g_gl.prim_shaded = 1;
    gpu_geometry(GL_PRIM_LINES, xs, ys, cs, 2, effective_semi());
    g_gl.prim_shaded = 0;
}

const GpuBackend GL_BACKEND = {
    "opengl",
    glb_init,
    glb_set_scale,
    glb_scale,
    glb_set_texture_filter,
    glb_texture_filter,
    glb_set_semi_transparency,
    glb_set_mask_bits,
    glb_set_texture_window,
    glb_set_color_modulation,
    glb_set_precise_triangle,
    glb_set_perspective_triangle,
    glb_set_dither,
    glb_fill_rect,
    glb_copy_rect,
    glb_draw_flat_triangle,
    glb_draw_gouraud_triangle,
    glb_draw_textured_triangle,
    glb_draw_shaded_textured_triangle,
    glb_draw_flat_rect,
    glb_draw_textured_rect,
    glb_draw_textured_rect_scaled,
    glb_draw_line,
    glb_draw_shaded_line,
    glb_render_display,
    glb_render_display_hires,
    glb_vram_write,
    glb_vram_read,
    glb_vram_transfer_in,
    glb_vram_transfer_out,
    glb_set_draw_area,
    glb_get_draw_area,
    glb_set_draw_offset,
    glb_wide_configure,
    glb_wide_set_view,
    glb_wide_set_target,
    glb_wide_disable_target,
    glb_wide_clear,
    glb_wide_clear_margins,
    glb_render_wide_display,
    glb_wide_dump_full,
    glb_set_depth_triangle,
    nullptr,  // hd_texture_note
    nullptr,  // vram_upload_open
};

