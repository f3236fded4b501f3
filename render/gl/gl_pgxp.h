// Precise geometry in the OpenGL renderer: the depth buffer for triangles
// that carry precise positions and GTE depths (which are tested, when the
// buffer is cleared and why, the depth passes around a batch) and
// perspective-correct colour of those vertices.
#pragma once
#include "render/gl/gl_state.h"

// Depth modes of a batch.
constexpr i32 GL_DEPTH_NONE = 0, GL_DEPTH_TESTED = 1, GL_DEPTH_CLEAR = 2;

// 1 when the triangle with the current precise inputs is depth-tested:
// opaque, depth on, positions and depths valid, all depths at the near
// limit or beyond.
int gl_pgxp_depth_tested(i32 semi);
// The depth terms of a precise 3-D vertex: SZ + 65536 with colour
// perspective, SZ without.
float gl_pgxp_depth_code(int vertex);
// Seam widening of a depth-tested triangle: the width in VRAM pixels for
// the current seam mode and output scale (0 when seams are off).
float gl_pgxp_seam_width();
// Moves the vertices outward by width; 1 when moved, with the barycentric
// weights of each new vertex in the old triangle (three per vertex).
int seam_expand(float* xs, float* ys, float width, float* weights);
// Re-derives components of the moved vertices: values[j * stride + c] for
// vertex j; perspective weights q (null for affine).
void seam_attr(const float* weights, float* values, int stride, int components, const float* q);
// New depths of the moved vertices.
void seam_depths(const float* weights, float* z);
// The PGXP triangle log (PSX_PGXP_TRI_LOG names it; it is written while a
// file of that name plus ".on" exists): one line per precise triangle,
// kind 'T' textured or 'G' flat, with positions after seams and depths.
void pgxp_tri_log_tri(char kind, int depth, int semi, const float* xs, const float* ys);
// 1 with colour perspective on.
int gl_pgxp_color_perspective();
// Before a depth-tested triangle: clears the buffer when it is stale.
void depth_before_tri();
void depth_apply_ex(i32 mode, int textured);
void depth_restore_ex(i32 mode, int textured, i32 count);
// Marks the buffer stale (reasons: 1 draw area, 2 fill, 4 present) when it
// has been used.
void gl_pgxp_invalidate(int reason);

int gl_renderer_set_pgxp_depth(int on);
int gl_renderer_get_pgxp_depth();
int gl_renderer_set_pgxp_color_perspective(int on);
int gl_renderer_get_pgxp_color_perspective();
int gl_renderer_set_pgxp_seam(int mode);
int gl_renderer_get_pgxp_seam();
void gl_renderer_set_pgxp_depth_threshold(float threshold);
void gl_renderer_pgxp_depth_clear_reasons(u64 out[5]);
void gl_renderer_pgxp_render_stats(u64* tris, u64* clears, u64* seams);
// Recomputes whether precise-geometry rendering is wanted (the glow mask
// switch counts too).
void gl_pgxp_recompute_render_wanted();
