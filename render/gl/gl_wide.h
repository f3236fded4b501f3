// Native-wide (widescreen) targets: up to four surfaces wider than the
// console's display, one per displayed VRAM buffer, into which every
// primitive is drawn a second time with the extra width.
#pragma once
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_state.h"

// Framebuffer of the target for a display base (made when missing); 0 when
// widescreen is off, the table is full or the GPU cannot hold it.
GLuint wide_fbo_for(i32 base);
void wide_free_all();
// The surface based at base without making one (0 when none), and whether
// any surface exists.
GLuint wide_fbo_existing(i32 base);
int wide_any_surface();
// The target based at base without making one: its framebuffer, texture and
// the output scale it was allocated at. 0 when there is none.
struct WideTargetRef {
    GLuint fbo, tex;
    i32 alloc_scale;
};
int wide_target_find(i32 base, WideTargetRef* out);
// The bases of the four target slots (-1 for an empty slot).
void wide_bases(i32 out[4]);
// While set, flushes leave the current wide target out (the full-width
// fill draws there itself).
extern i32 g_gl_wide_suppress;
// Backdrop gate of a primitive (x values of its count vertices): 0 none,
// 1 backdrop stretched across the target, 2 backdrop whose edges only are
// stretched.
int bd_prim_gate(const i32* xs, int count, int textured);
// Stretch of a draw with a gate: x scale and x centre (1 and 0 without).
void wide_stretch_values(int gate, float* xscale, float* xcenter);
// 1 when a batch (count vertices of fpv floats, x first) must also be drawn
// into the current target: not when the fast path leaves a batch inside
// the canonical picture to the centre copy.
int wide_pass_needed(int textured, int gate, const float* v, i32 count, int fpv);
// The fast path's centre copy applies (fast path on, no local viewport
// width, no full-composite background, local view off).
int wide_centre_copy_on();
// Debug ablation mode 0..3 and the fast-path switch.
i32 wide_ablate();
// x translation of the current target.
i32 wide_xoff();
// Binds the current target for a batch drawn now: viewport, scissor from
// the view pads and the draw area's rows, the program's window uniforms
// and the stretch (not bound in ablation mode 3).
void wide_target_begin(GLuint prog, const GlDrawUniforms& u, i32 xoff, float xscale, float xcenter);
void wide_target_end(GLuint prog, const GlDrawUniforms& u);
// Mask stencils of the targets: the stale area a draw leaves (target
// units), a rectangle added directly, the rebuild before a flush with
// check-mask on, and the rebuild of a slot (whole, or only the margins).
void wst_note_draw(GLuint target, const float* v, i32 count, int fpv, i32 xoff, float xscale, float xcenter,
                   i32 check_mask);
void wst_add(int slot, i32 x0, i32 y0, i32 x1, i32 y1);
void wide_stencil_ready();
void wst_rebuild(int slot, int margins_only);
// The stale rectangle of a slot (x0 >= x1 when empty) and the slot of a
// framebuffer (-1 when none).
void wst_get(int slot, i32 out[4]);
int wide_slot_of(GLuint fbo);
// The depth-stencil renderbuffer of a target's framebuffer, 0 when none.
GLuint wide_rb_of(GLuint fbo);
// Rebuilds every target's stencil (whole at scale 1, else its stale area).
void wide_rebuild_target_stencils();
// Copies the canonical picture from the surface into a target's centre
// (fast path), x = VRAM x of the picture.
void wide_blit_center(GLuint target, i32 x);
// Stretched draws since the last present (published there).
u64 wide_bdg_take();
// The full-width fill of a flat rectangle covering the target's native
// window; 0 when it does not apply.
int gl_wide_full_width_fill(i32 x, i32 y, i32 w, i32 h, u16 colour, i32 semi);
