// Primitive submission into the two batches: the flat-primitive writer
// (triangles, lines, flat rectangles) and the textured-triangle path with
// the textured rectangle split.
#pragma once
#include "render/gl/gl_state.h"

constexpr int GL_PRIM_LINES = 1;
constexpr int GL_PRIM_TRIANGLES = 4;

// Marks the area of a primitive (bounding box clipped to the draw area).
void mark_prim_dirty(const i32* xs, const i32* ys, int count);
void gpu_geometry(int prim, const i32* xs, const i32* ys, const u16* colours, int count, i32 semi);
void flush_line_batch();
void gpu_textured_triangle(const i32* xs, const i32* ys, const i32* us, const i32* vs, const float* colours,
                           u16 texpage, u16 clut_x, u16 clut_y, i32 raw, i32 semi, const i32* bounds);
void gpu_textured_rect(i32 x, i32 y, i32 w, i32 h, i32 u0, i32 v0, i32 u1, i32 v1, u16 clut_x, u16 clut_y,
                       u16 texpage, i32 semi);
// 1 when projected triangles can be drawn: the GL raster path is up, a
// native-wide target is current and the CPU copy is not authoritative.
int gl_renderer_projective_supported();
// A triangle in clip coordinates, three vertices of X, Y, W, U, V, R, G, B
// (colours 0..1): clipped against the near plane and the drawable area,
// then drawn as a fan of textured triangles with precise positions and,
// with the perspective flag, perspective weights 1/W.
void gl_renderer_draw_projected_triangle(const double* vertices, u32 texpage, u32 clut_x, u32 clut_y, int raw,
                                         int semi, int perspective);
