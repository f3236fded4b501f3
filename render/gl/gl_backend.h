// GL_BACKEND: the renderer interface table of the OpenGL renderer drawing
// on the calling thread, and its operations.
#pragma once
#include "runtime/gpu/gpu_backend.h"

extern const GpuBackend GL_BACKEND;

// The CPU-authority rule: the software rasteriser also draws when the GL
// rasteriser is unusable or the CPU copy is authoritative.
bool glb_run_cpu();

void glb_init(u16* vram);
void glb_set_scale(i32 scale);
i32 glb_scale();
void glb_set_texture_filter(i32 mode);
i32 glb_texture_filter();
void glb_set_semi_transparency(i32 enable, i32 mode);
void glb_set_mask_bits(i32 set, i32 check);
void glb_set_texture_window(u32 word);
void glb_set_color_modulation(i32 r, i32 g, i32 b, i32 raw);
void glb_set_precise_triangle(i32 valid, i32 x0, i32 y0, i32 x1, i32 y1, i32 x2, i32 y2);
void glb_set_perspective_triangle(i32 valid, float w0, float w1, float w2);
void glb_set_dither(i32 on);
int glb_set_depth_triangle_valid(i32 valid, float z0, float z1, float z2);
void glb_fill_rect(i32 x, i32 y, i32 w, i32 h, u16 colour);
void glb_copy_rect(i32 sx, i32 sy, i32 dx, i32 dy, i32 w, i32 h);
void glb_vram_write(i32 x, i32 y, u16 value);
u16 glb_vram_read(i32 x, i32 y);
void glb_vram_transfer_in(i32 x, i32 y, i32 w, i32 h, const u16* data);
void glb_vram_transfer_out(i32 x, i32 y, i32 w, i32 h, u16* out);
i32 glb_render_display(u32* out, i32 stride_bytes, i32 x, i32 y, i32 w, i32 h);
i32 glb_render_display_hires(u32* out, i32 stride_bytes, i32 x, i32 y, i32 w, i32 h);
void glb_set_draw_area(i32 x1, i32 y1, i32 x2, i32 y2);
void glb_get_draw_area(i32* x1, i32* y1, i32* x2, i32* y2);
void glb_set_draw_offset(i32 x, i32 y);
void glb_wide_configure(i32 width, i32 offset);
void glb_wide_set_view(i32 enabled, i32 shift, i32 pad_left, i32 pad_right);
u16* glb_wide_set_target(i32 base);
void glb_wide_disable_target();
void glb_wide_clear(i32 base, i32 y, i32 h, u16 colour);
void glb_wide_clear_margins(i32 base, i32 y, i32 h, u16 colour, i32 flags);
i32 glb_render_wide_display(u32* out, i32 stride_bytes, i32 base, i32 y, i32 h);
i32 glb_wide_dump_full(u32* out, i32 capacity, u32* width, u32* height, i32 base);
// The render-pass write guard: 1 when the write must not happen.
int pass_refuse_write(const char* name, i32 x, i32 y, i32 w, i32 h);
// Executes a texture-replacement note (kinds 0 to 4).
void hd_note_exec(i32 kind, i32 a, i32 b, i32 c, i32 d, i32 e, i32 f);
