// The renderer's GL resource set: programs, VRAM surfaces, vertex layouts,
// the scale decision under the GPU's limits and a memory budget, and the
// helpers that make textures, programs and framebuffers.
#pragma once
#include "render/gl/gl_state.h"

GLuint make_tex(GLenum internal_format, i32 width, i32 height, GLenum format, GLenum type);
// Compiles and links; 0 (with the driver's log printed) on failure.
GLuint build_program_ex(const char* vs, const char* fs, int dual_source);
// Creates *fbo with the colour texture and optional depth-stencil buffer;
// 0 when incomplete.
int make_fbo(GLuint* fbo, GLuint colour, GLuint depth_stencil);

// Present texture, present and interpolation programs and their textures.
int gl_resources_create_present();
// The scale decision from the requested scale, the GPU limits and the
// environment (PSX_GL_MAX_DIM, PSX_GL_VRAM_BUDGET_MB, PSX_GL_HIRES_WINDOW).
struct GlScaleLimits {
    i32 max_texture, max_renderbuffer, max_viewport_w, max_viewport_h;
};
struct GlScaleDecision {
    i32 max_dim;
    u64 budget;
    i32 surface_scale;  // N
    i32 window_scale;   // W, 0 when none
    i32 use_window;
    i32 out_scale, hr_scale, reason;
};
GlScaleDecision gl_decide_scale(i32 requested, const GlScaleLimits& limits, const char* env_max_dim,
                                const char* env_budget, const char* env_window);
// Reads the limits from the driver and applies the decision to g_gl.
void gl_resources_decide_scale();
// Allocates the high-resolution surface and the scratch at scale s into
// g_gl (the previous objects must have been taken out); 0 on failure, with
// nothing left allocated.
int gl_resources_alloc_surface(i32 s);
// The drawing and copy programs; 0 when any fails.
int gl_resources_create_programs();
// Conversion buffer, upload and mirror textures, the surface (with its
// retries at lower scales) and the mirror framebuffer; 0 on failure.
int gl_resources_create_targets();
// Uniform start values, vertex arrays, surface clear and bookkeeping reset.
void gl_resources_start_state();
// Deletes every GL object the resource set holds (context current).
void gl_resources_destroy();
// Sub-pixel shift for a scale.
float gl_shift_for(i32 scale);
// Grows an RGBA8 scratch texture; 0 when refused (message once per flag).
int stage_tex_grow(GLuint tex, i32* width, i32* height, i32 need_w, i32 need_h, const char* label, int* logged);
