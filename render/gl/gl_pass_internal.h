// Shared pieces of the render-pass transaction, its image generations and
// stereo capture inside the OpenGL renderer.
#pragma once
#include "render/gl/gl_api.h"
#include "render/gl/gl_render_pass.h"

// The open pass's rectangle, the writes refused outside it and the writes
// journaled.
extern i32 s_pass_x, s_pass_y, s_pass_w, s_pass_h;
extern u32 s_pass_leaks;
extern u64 s_pj_total;

// The capture area of a pass: origin and extent in VRAM pixels, the size in
// pixels at the internal scale, and whether it is a widescreen strip.
struct GlCapture {
    i32 x, y, w, h;
    i32 px, py;
    i32 wide;
};

int pass_make_color_fbo(GLuint* tex, GLuint* rb, GLuint* fbo, i32* aw, i32* ah, i32 w, i32 h, GLenum internal,
                        GLenum format, GLenum type);
void pass_blit(GLuint src, GLuint dst, i32 sx, i32 sy, i32 dx, i32 dy, i32 w, i32 h, GLbitfield mask);
GLuint pass_wide_fbo_for(i32 x);
GlPassBeginDiag* gl_pass_begin_diag_record();
const GlPassInterp* gl_pass_interp();
int gl_pass_refusal_on();
int gl_pass_begin_eye(i32 x, i32 y, i32 w, i32 h, int reuse_allowed);

// Generations.
void gl_pass_count_alloc();
void gl_pass_mark_allocs_begin();
void gl_pgen_choose_write_slot();
void gl_pgen_note_diag(GlPassBeginDiag* d);
const char* gl_pgen_open(const GlCapture* cap, i32 x, i32 y, i32 w, i32 h, i32 flips);
const char* gl_pgen_check_continue(i32 x, i32 y, i32 w, i32 h);
void gl_pgen_add_pass(u32 phase, int keep);
void gl_pgen_destroy();

// Stereo.
int gl_stereo_unavailable_now();
