// State shared by the OpenGL renderer's components: the context, the GPU
// resources, the scales, the coherence records and the drawing state that
// the backend setters keep. One record per process, owned by the thread
// that holds the context.
#pragma once
#include <SDL3/SDL_video.h>

#include "render/gl/gl_api.h"
#include "runtime/core/types.h"

// Inclusive VRAM rectangle with a valid flag.
struct DirtyRect {
    i32 x1, y1, x2, y2;
    i32 valid;
};

// One pending CPU-to-GPU upload (inclusive corners; the fifth word is 1).
struct UploadRect {
    i32 x1, y1, x2, y2;
    i32 one;
};

// One VRAM coherence event.
struct CohEvent {
    u32 frame;
    u8 kind;
    i16 x1, y1, x2, y2;
};

constexpr int GL_VRAM_W = 1024;
constexpr int GL_VRAM_H = 512;
constexpr int GL_MAX_SCALE = 32;
constexpr int GL_UPLOAD_RECTS = 16;
constexpr u32 GL_COH_RING = 65536;

// Uniform locations of one program (-1 when the program lacks it).
struct GlDrawUniforms {
    GLint shift, xoff, xhalf, xscale, xcenter, zbias;
    GLint bcls, badd, dither, accurate;
    GLint hd_texture, vram, palette, semipass, semimode, maskset, aniso;
};
struct GlBlitUniforms {
    GLint src, stp_pass, maskset, src_div, src_off, shift, xoff, xhalf;
};

struct GlRendererState {
    // Context (9.130).
    SDL_Window* win;
    SDL_GLContext ctx;
    i32 raster_ok;
    i32 swap_interval;
    u32 pt_interval_gen;
    i32 present_w, present_h;

    // Scales and limits.
    i32 req_scale, hr_scale, out_scale, hr_alloc, hiw;
    i32 gl_max_dim;
    u64 vram_budget;
    i32 scale_clamp_reason, scale_alloc_retries;
    float shift_hr, shift_hi;

    // GPU resources.
    GLuint up_tex, raw_tex, raw_fbo;
    GLuint hr_tex, hr_rb, hr_fbo;
    GLuint scratch_tex, scratch_fbo;
    i32 scratch_w, scratch_h;
    GLuint present_tex, interp_tex[3], hd_placeholder_tex;
    GLuint present_prog, interp_prog, geo_prog, tex_prog, blit_prog, blit_hi_prog, pack_prog, stencil_prog;
    GlDrawUniforms geo_u, tex_u;
    // The textured program with the extended sampling modes, and the
    // textured variant bound by the batch being drawn.
    GLuint tex_ext_prog;
    GlDrawUniforms tex_ext_u;
    GLuint tex_cur_prog;
    const GlDrawUniforms* tex_cur_u;
    GlBlitUniforms blit_u, blit_hi_u;
    GLint pack_u_hr, pack_u_scale, stencil_u_src, stencil_u_off;
    GLuint geo_vao, geo_vbo, tex_vao, tex_vbo, blit_vao, blit_vbo, empty_vao;
    u32* conv;
    GLenum last_fbo_status;

    // Coherence (9.105).
    u16* vram;
    UploadRect up_rects[GL_UPLOAD_RECTS];
    i32 up_n;
    DirtyRect cpu_dirty, pack_dirty, stencil_stale, d24_skip_fb;
    u64 scene_prims, scene_prims_tex;  // primitives drawn since the last present, textured among them
    u64 last_scene_prims, last_scene_prims_tex;  // the same for the scene the last present showed
    i32 hiw_last_x0, hiw_last_x1;  // the last window range the high-resolution tiles were asked for
    i32 gpu_dirty;
    u64 present_dirty[32];
    u64 probe_dirty_marks;
    CohEvent* coh_ring;
    u64 coh_seq;
    u32 frame_count;
    i32 stencil_valid;

    // Authority flags (read by every draw).
    i32 depth24_skip_up, hd_native_authority, cpu_auth_dual, pass_active, fg_drawing;

    // Drawing state kept by the backend setters (9.201).
    i32 semi_en, semi_mode, dither_bit, mask_set, mask_check;
    i32 tw_mask_x, tw_mask_y, tw_off_x, tw_off_y;
    i32 mod_r, mod_g, mod_b, mod_raw;
    i32 pc_valid;
    float pc_x[3], pc_y[3];
    i32 pq_valid;
    float pq[3];
    i32 pz_valid;
    float pz[3];
    i32 projected_uv_valid;
    float projected_u[3], projected_v[3];
    u8 prim_shaded, prim_rect;
    i32 area_x1, area_y1, area_x2, area_y2;
    i32 off_x, off_y;
    i32 tex_filter;

    // Texture options (9.126).
    i32 tex_lod, tex_aniso, accurate_blend, dither_mode;
    i32 selected_bank_tex, selected_bank_live_clut;
    i32 twin_batching;

    // Native-wide configuration (9.205); targets themselves are not kept.
    i32 wide_w, wide_off, wide_cur, wide_cur_base;
    i32 view_enabled, view_shift, view_pad_left, view_pad_right;
};

extern GlRendererState g_gl;

// Resets the record to its start values (no GL calls).
void gl_state_reset();
