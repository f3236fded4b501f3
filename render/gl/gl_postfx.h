// Post-processing at present: the settings that shape the picture (bloom,
// post anti-aliasing, movie filter and chroma smoothing, scanlines, present
// gamma), the preset stages run on the image rectangle after a present has
// drawn it, and the glow mask made from the surface's stencil.
#pragma once
#include "render/gl/gl_api.h"
#include "runtime/core/types.h"

int gl_renderer_set_bloom(float strength);
float gl_renderer_get_bloom();
struct GlBloomDebug {
    float strength, threshold;
    u64 runs;
    u8 zero[32];
    u64 reused;
};
void gl_renderer_bloom_debug(float strength, float threshold, GlBloomDebug* out);
int gl_renderer_set_post_aa(int mode);
int gl_renderer_post_aa();
u64 gl_renderer_post_aa_passes();
u64 gl_renderer_post_aa_gpu_us();
void gl_renderer_set_fmv_filter(int mode);
int gl_renderer_fmv_filter();
int gl_renderer_set_fmv_chroma_smoothing(int on);
int gl_renderer_fmv_chroma_smoothing();
u64 gl_renderer_fmv_chroma_frames();
void gl_renderer_fmv_chroma_count();
int gl_renderer_note_present_depth24(int on);
int gl_renderer_present_depth24();
int gl_renderer_set_scanlines(int on, float strength);
int gl_renderer_get_scanlines(float* strength);
void gl_renderer_set_post_gamma(float gamma);
float gl_renderer_get_post_gamma();

// Runs the stages on the window rectangle (x, y, w, h), lower-left origin.
void postfx_present(int real, int full, i32 x, i32 y, i32 w, i32 h);
// The surface region the present showed (sizes in native pixels).
void postfx_note_source(GLuint fbo, GLuint tex, i32 tex_w, i32 tex_h, i32 x, i32 y, i32 w, i32 h);
// For a native-wide present, the band of the picture that comes from the
// main surface: the region (x, y, w, h) of that framebuffer, shown from
// margin to margin + w of the wide width (which must be non-zero). Noted
// after postfx_note_source, which forgets it.
void postfx_note_center(GLuint fbo, GLuint tex, i32 tex_w, i32 tex_h, i32 x, i32 y, i32 w, i32 h, i32 margin,
                        i32 wide_w);
// Whether a centre band is noted for the next post-processing run, with its
// fractions of the wide width.
int postfx_centre_noted(double* x0, double* x1);
// The bloom-source switch: the drawing core marks glowing primitives while it is on.
int postfx_bcls_on();
void postfx_recompute_mask_switch();
int gl_postfx_have_context();
// Stage counters for diagnostics.
struct GlPostfxStats {
    u64 bloom_runs, aa_runs, reused, programs_built, mask_builds;
};
GlPostfxStats gl_postfx_stats();
// Deletes the stages' and the mask's GL objects (context current).
void gl_postfx_destroy();
