// Native-wide (widescreen) targets: up to four surfaces wider than the
// console's display, one per displayed VRAM buffer, into which every
// primitive is drawn a second time with the extra width.
#pragma once
#include "render/gl/gl_state.h"

// Framebuffer of the target for a display base (made when missing); 0 when
// widescreen is off, the table is full or the GPU cannot hold it.
GLuint wide_fbo_for(i32 base);
void wide_free_all();
// While set, flushes leave the current wide target out (the full-width
// fill draws there itself).
extern i32 g_gl_wide_suppress;
// Draws the bound program's vertices once more into the current wide
// target: flat (textured 0) or textured batches of count vertices, with
// the batch's depth mode.
void gl_wide_second_draw(int textured, GLenum prim, i32 count, i32 semi, i32 mask, i32 depth = 0);
// The full-width fill of a flat rectangle covering the target's native
// window; 0 when it does not apply.
int gl_wide_full_width_fill(i32 x, i32 y, i32 w, i32 h, u16 colour, i32 semi);
