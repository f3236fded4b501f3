// Replay of a recorded real frame into the generation surface with every
// triangle moved to the phase of the generated frame, and composition of
// the result into the window with the present's output rectangle.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/gl/gl_backend.h"
#include "render/gl/gl_batch.h"
#include "render/gl/gl_draw.h"
#include "render/gl/gl_fg_hud.h"
#include "render/gl/gl_fg_state.h"
#include "render/gl/gl_hiw.h"
#include "render/gl/gl_pfx.h"
#include "render/gl/gl_postfx.h"
#include "render/gl/gl_present.h"
#include "render/gl/gl_state.h"
#include "runtime/gpu/sw_renderer.h"

namespace {
float fw(u32 v) {
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

void clear_one_shots() { g_gl.pc_valid = g_gl.pq_valid = g_gl.projected_uv_valid = g_gl.pz_valid = 0; }

bool grow_positions(u32 prims) {
    const u32 need = prims * 3 + 3;
    if (g_fg.pos_cap >= need) return true;
    void* x = std::realloc(g_fg.px, static_cast<size_t>(need) * sizeof(float));
    if (x) g_fg.px = static_cast<float*>(x);
    void* y = std::realloc(g_fg.py, static_cast<size_t>(need) * sizeof(float));
    if (y) g_fg.py = static_cast<float*>(y);
    if (!x || !y) return false;
    g_fg.pos_cap = need;
    return true;
}
}  // namespace

void fg_replay(const FgFrameRecord* O, const FgFrameRecord* L, double t, GLuint wide_fbo) {
    std::memset(&g_fg.margin, 0, sizeof g_fg.margin);
    bool positions = false;
    const u32 np = L->prims.count;
    if (grow_positions(np) && g_fg.verts && g_fg.verts_cap >= np * 3) {
        fg_cam_place(&L->prims, &g_fg.fit, g_fg.verts, t, g_fg.px, g_fg.py, &g_fg.margin);
        if (O) fg_hud_lerp(&L->prims, &O->prims, 1.0 - t, g_fg.px, g_fg.py, FG_HUD_TOLERANCE);
        positions = true;
    }
    // Start state: the renderer state at the start of the source frame.
    fg_state_apply(L->snapshot, 0);
    g_gl.wide_cur = L->snapshot[18] && L->snapshot[19] == L->disp_x ? static_cast<i32>(wide_fbo) : 0;
    clear_one_shots();
    const GpuBackend& b = GL_BACKEND;
    const i32 x = L->disp_x, y = L->disp_y, w = L->disp_w, h = L->disp_h;
    bool drawn = false;
    for (u32 c = 0; c < L->count; ++c) {
        FgLoggedCommand head;
        std::memcpy(&head, L->log + L->offsets[c], sizeof head);
        const u8* p = L->log + L->offsets[c] + sizeof head;
        u32 wd[20] = {};
        std::memcpy(wd, p, std::min<size_t>(sizeof wd, head.size));
        auto i = [&wd](int k) { return static_cast<i32>(wd[k]); };
        auto h16 = [&wd](int k) { return static_cast<u16>(wd[k]); };
        const bool in_view = g_gl.area_x2 >= x && g_gl.area_x1 < x + w && g_gl.area_y2 >= y && g_gl.area_y1 < y + h;
        switch (head.opcode) {
            case 1: b.set_semi_transparency(i(0), i(1)); break;
            case 2: glb_set_mask_bits(i(0), i(1)); break;
            case 3: b.set_texture_window(wd[0]); break;
            case 4: b.set_color_modulation(i(0), i(1), i(2), i(3)); break;
            case 6: glb_set_perspective_triangle(i(0), fw(wd[1]), fw(wd[2]), fw(wd[3])); break;
            case 7:
                if (drawn && i(0) < x + w && i(0) + i(2) > x && i(1) < y + h && i(1) + i(3) > y)
                    glb_fill_rect(i(0), i(1), i(2), i(3), h16(4));
                break;
            case 13:
                if (in_view) b.draw_flat_rect(i(0), i(1), i(2), i(3), h16(4));
                drawn |= in_view;
                break;
            case 14:
                if (in_view) b.draw_textured_rect(i(0), i(1), i(2), i(3), i(4), i(5), h16(6), h16(7), h16(8));
                drawn |= in_view;
                break;
            case 15:
                if (in_view)
                    b.draw_textured_rect_scaled(i(0), i(1), i(2), i(3), i(4), i(5), i(6), i(7), h16(8), h16(9), h16(10));
                drawn |= in_view;
                break;
            case 16:
                if (in_view) b.draw_line(i(0), i(1), i(2), i(3), h16(4));
                drawn |= in_view;
                break;
            case 17:
                if (in_view) b.draw_shaded_line(i(0), i(1), h16(2), i(3), i(4), h16(5));
                drawn |= in_view;
                break;
            case 20: glb_set_draw_area(i(0), i(1), i(2), i(3)); break;
            case 21: glb_set_draw_offset(i(0), i(1)); break;
            case 23: glb_wide_set_view(i(0), i(1), i(2), i(3)); break;
            case 24:
                GL_FLUSH_BOTH();
                g_gl.wide_cur = i(0) == x ? static_cast<i32>(wide_fbo) : 0;
                g_gl.wide_cur_base = i(0);
                break;
            case 25:
                GL_FLUSH_BOTH();
                g_gl.wide_cur = 0;
                break;
            case 39: glb_set_depth_triangle_valid(i(0), fw(wd[1]), fw(wd[2]), fw(wd[3])); break;
            case 41: glb_set_dither(i(0)); break;
            case 9:
            case 10:
            case 11:
            case 12:
            case 28: {
                const i32 prim = L->cmd_to_prim && c < L->cmd_to_prim_cap ? L->cmd_to_prim[c] : -1;
                if (prim < 0) {
                    clear_one_shots();
                    break;
                }
                float nx[3], ny[3];
                const FgPrim& pr = L->prims.items[prim];
                bool nan = false;
                for (int k = 0; k < 3; ++k) {
                    nx[k] = positions ? g_fg.px[3 * prim + k] : pr.sx[k];
                    ny[k] = positions ? g_fg.py[3 * prim + k] : pr.sy[k];
                    nan |= std::isnan(nx[k]);
                }
                if (nan) {
                    clear_one_shots();
                    break;
                }
                float ux[3], uy[3];
                i32 sx[3], sy[3];
                bool fractional = false;
                for (int k = 0; k < 3; ++k) {
                    ux[k] = nx[k] + static_cast<float>(x);
                    uy[k] = ny[k] + static_cast<float>(y);
                    sx[k] = static_cast<i32>(std::floor(ux[k] + 0.5f));
                    sy[k] = static_cast<i32>(std::floor(uy[k] + 0.5f));
                    fractional |= static_cast<float>(sx[k]) != ux[k] || static_cast<float>(sy[k]) != uy[k];
                }
                if (head.opcode == 28) {
                    double v[24];
                    std::memcpy(v, p, sizeof v);
                    for (int k = 0; k < 3; ++k) {
                        v[8 * k] = ux[k];
                        v[8 * k + 1] = uy[k];
                    }
                    u32 tail[6];
                    std::memcpy(tail, p + sizeof v, sizeof tail);
                    gl_renderer_draw_projected_triangle(v, tail[0] & 0xFFFFu, tail[1] & 0xFFFFu, tail[2] & 0xFFFFu,
                                                        static_cast<i32>(tail[3]), static_cast<i32>(tail[4]),
                                                        static_cast<i32>(tail[5]));
                } else {
                    if (fractional || g_gl.pz_valid)
                        glb_set_precise_triangle(1, static_cast<i32>(std::lrintf(ux[0] * 65536.0f)),
                                                 static_cast<i32>(std::lrintf(uy[0] * 65536.0f)),
                                                 static_cast<i32>(std::lrintf(ux[1] * 65536.0f)),
                                                 static_cast<i32>(std::lrintf(uy[1] * 65536.0f)),
                                                 static_cast<i32>(std::lrintf(ux[2] * 65536.0f)),
                                                 static_cast<i32>(std::lrintf(uy[2] * 65536.0f)));
                    switch (head.opcode) {
                        case 9: b.draw_flat_triangle(sx[0], sy[0], sx[1], sy[1], sx[2], sy[2], h16(6)); break;
                        case 10:
                            b.draw_gouraud_triangle(sx[0], sy[0], h16(2), sx[1], sy[1], h16(5), sx[2], sy[2], h16(8));
                            break;
                        case 11:
                            b.draw_textured_triangle(sx[0], sy[0], i(2), i(3), sx[1], sy[1], i(6), i(7), sx[2], sy[2],
                                                     i(10), i(11), h16(12), h16(13), h16(14));
                            break;
                        default:
                            b.draw_shaded_textured_triangle(sx[0], sy[0], i(2), i(3), wd[4], sx[1], sy[1], i(7), i(8),
                                                            wd[9], sx[2], sy[2], i(12), i(13), wd[14], h16(15), h16(16),
                                                            h16(17), i(18));
                            break;
                    }
                }
                clear_one_shots();
                drawn = true;
                break;
            }
            default: break;
        }
    }
    flush_line_batch();
    GL_FLUSH_BOTH();
    hiw_flush_queue();
}

void fg_compose(const FgFrameRecord* L, GLuint, GLuint, int linear, int fixed_aspect) {
    i32 W = 0, H = 0;
    if (!g_gl.win || !SDL_GetWindowSizeInPixels(g_gl.win, &W, &H) || W <= 0 || H <= 0) return;
    // The same output rectangle as the present of a real frame.
    const GlRect rect = present_image_rect(W, H, fixed_aspect);
    gl_bind_fb_redirect(GL_DRAW_FRAMEBUFFER, 0);
    p_glDisable(GL_SCISSOR_TEST);
    p_glViewport(0, 0, W, H);
    if (rect.x != 0 || rect.y != 0 || rect.w != W || rect.h != H) {
        p_glClearColor(0, 0, 0, 1);
        p_glClear(GL_COLOR_BUFFER_BIT);
    }
    present_bezel(W, H, rect);
    const i32 S = std::max(g_fg.hr_S, 1);
    const i32 scale = std::max(g_gl.out_scale, 1);
    present_target_quad(g_gl.hr_tex, GL_VRAM_W * S / scale, GL_VRAM_H * S / scale, L->disp_x, L->disp_y, L->disp_w,
                        L->disp_h, linear, rect.x, rect.y, rect.w, rect.h, 1, 1, scale);
    if (gl_renderer_get_bloom() > 0.0f || pfx_user_path()[0] || gl_renderer_post_aa() == 1 ||
        gl_renderer_post_aa() == 2) {
        postfx_note_source(g_gl.hr_fbo, g_gl.hr_tex, GL_VRAM_W, GL_VRAM_H, L->disp_x, L->disp_y, L->disp_w, L->disp_h);
        postfx_present(0, 0, rect.x, rect.y, rect.w, rect.h);
    }
}
