// Draw batching: the flat batch (untextured triangles, lines, rectangles)
// and the textured batch, their flushes into the internal-resolution
// surface, the flush-site counters and the pack check before sampling.
#pragma once
#include "render/gl/gl_state.h"

constexpr int GL_FLAT_FLOATS = 6;
constexpr int GL_FLAT_CAPACITY = 10920;
constexpr int GL_TEX_FLOATS = 27;
constexpr int GL_TEX_CAPACITY = 8190;
constexpr int GL_FLAT_LINE_CAPACITY = 1365;

struct GlFlatBatch {
    float v[GL_FLAT_CAPACITY * GL_FLAT_FLOATS];
    i32 n;
    i32 mode, semi, mask, gate, depth, b3d;
};
struct GlTexBatch {
    float v[GL_TEX_CAPACITY * GL_TEX_FLOATS];
    i32 n;
    i32 bank_tex, bank_live_clut, hd_tex, semi, mask, filter, gate, twin[4], depth, b3d;
    i32 sampling_ext;  // some triangle uses a sampling mode beyond nearest and bilinear
};

extern GlFlatBatch g_gl_fb;
extern GlTexBatch g_gl_tb;
extern u64 g_gl_batch_reason[8];
extern u64 g_gl_batch_total;

// Counts one flush request at a site (0 textured, 1 flat) when the batch
// holds something.
void batch_site_note(int kind, u32 site);
void flush_flat_batch_impl();
void flush_tex_batch_impl();
inline void gl_counted_flush_flat(u32 site) {
    batch_site_note(1, site);
    flush_flat_batch_impl();
}
inline void gl_counted_flush_tex(u32 site) {
    batch_site_note(0, site);
    flush_tex_batch_impl();
}
#define GL_FLUSH_FLAT() gl_counted_flush_flat(__LINE__)
#define GL_FLUSH_TEX() gl_counted_flush_tex(__LINE__)
#define GL_FLUSH_BOTH()  \
    do {                 \
        GL_FLUSH_FLAT(); \
        GL_FLUSH_TEX();  \
    } while (0)

void gl_flush_batches_for_upload();
void gl_flush_batches_for_readback();
void gl_batch_reset();

// Binds the surface with the draw-area scissor.
void hr_begin(int scissor);
// Blending for an effective semi mode (-1 opaque).
void gl_apply_blend(i32 semi);
// Mask-bit stencil rule for the set and check flags.
void gl_apply_mask_stencil(i32 mask_set, i32 mask_check);
// Repacks the mirror when a textured draw samples its pending rectangle.
void flush_pack_if_sampling(i32 page_x, i32 page_y, i32 depth, i32 clut_x, i32 clut_y);
// The colour passes of a textured batch for its semi class (program and
// vertices bound); primary 0 for a second draw into a wide target. Then,
// while glowing primitives are marked, the passes that set or clear the
// glow bit under the batch (3-D flag -1 runs both).
void gl_tex_draw_passes(i32 count, i32 semi, i32 mask_set, i32 mask_check, int primary, i32 b3d);
// Stencil bit 1 of every surface marks glowing pixels for bloom.
constexpr GLuint GL_BCLS_BIT = 2;
// Glow marking runs: bloom wants it and no generated frame is drawing.
bool gl_bcls_active();
// The glow passes of a flat draw (flat program and vertices bound): clear
// for an opaque 2-D draw or GL lines, mark unless opaque 2-D without lines
// (b3d -1 for a replay: both passes for an opaque draw); end_point adds a
// line's last pixel as the colour pass did. Then colour writes, the draw's
// blending and its mask stencil again.
void gl_bcls_flat(GLenum prim, i32 count, int end_point, i32 semi, i32 b3d, int lines, i32 mask_set,
                  i32 mask_check);
// Rebuilds stencil bit 0 of the surface and the wide targets from their
// alpha (the mask bit).
void rebuild_mask_stencils();
// The same for a whole target of width x height VRAM pixels at the output
// scale, and for a rectangle of a surface (surface pixels).
void rebuild_target_stencil(GLuint fbo, i32 width, i32 height);
void rebuild_target_stencil_tiled(GLuint fbo, i32 surface_w, i32 surface_h, i32 x, i32 y, i32 w, i32 h);

// Diagnostics and the texture-window batching switch.
void gl_renderer_batch_diag(u64 out[9]);
int gl_renderer_batch_sites(int flat, u32* sites, u64* counts, int max);
int gl_renderer_set_texture_window_batching(int on);
int gl_renderer_get_texture_window_batching();
