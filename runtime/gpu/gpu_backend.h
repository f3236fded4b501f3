// Renderer backend table and the gr_ call layer through which the GPU core
// reaches whichever renderer is current.
#pragma once
#include "runtime/core/types.h"

struct CPUState;

// 44 slots in fixed order: a name, 40 operations, three hooks. Slots 10-12
// and 33-43 may be empty; the call layer tests them before calling.
struct GpuBackend {
    const char* name;                                                        // 0
    void (*init)(u16* vram);                                                 // 1
    void (*set_scale)(i32 scale);                                            // 2
    i32 (*scale)();                                                          // 3
    void (*set_texture_filter)(i32 mode);                                    // 4
    i32 (*texture_filter)();                                                 // 5
    void (*set_semi_transparency)(i32 enabled, i32 mode);                    // 6
    void (*set_mask_bits)(i32 set_mask, i32 check_mask);                     // 7
    void (*set_texture_window)(u32 value);                                   // 8
    void (*set_color_modulation)(i32 r, i32 g, i32 b, i32 raw);              // 9
    void (*set_precise_triangle)(i32 valid, i32 x0, i32 y0, i32 x1, i32 y1, i32 x2, i32 y2);  // 10 opt
    void (*set_perspective_triangle)(i32 valid, float q0, float q1, float q2);                 // 11 opt
    void (*set_dither)(i32 on);                                              // 12 opt
    void (*fill_rect)(i32 x, i32 y, i32 w, i32 h, u16 colour);               // 13
    void (*copy_rect)(i32 sx, i32 sy, i32 dx, i32 dy, i32 w, i32 h);         // 14
    void (*draw_flat_triangle)(i32, i32, i32, i32, i32, i32, u16);           // 15
    void (*draw_gouraud_triangle)(i32, i32, u16, i32, i32, u16, i32, i32, u16);  // 16
    void (*draw_textured_triangle)(i32 x0, i32 y0, i32 u0, i32 v0, i32 x1, i32 y1, i32 u1, i32 v1,
                                   i32 x2, i32 y2, i32 u2, i32 v2, u16 clut_x, u16 clut_y,
                                   u16 texpage);                             // 17
    void (*draw_shaded_textured_triangle)(i32 x0, i32 y0, i32 u0, i32 v0, u32 c0, i32 x1, i32 y1,
                                          i32 u1, i32 v1, u32 c1, i32 x2, i32 y2, i32 u2, i32 v2,
                                          u32 c2, u16 clut_x, u16 clut_y, u16 texpage,
                                          i32 raw);                          // 18
    void (*draw_flat_rect)(i32 x, i32 y, i32 w, i32 h, u16 colour);          // 19
    void (*draw_textured_rect)(i32 x, i32 y, i32 w, i32 h, i32 u, i32 v, u16 clut_x, u16 clut_y,
                               u16 texpage);                                 // 20
    void (*draw_textured_rect_scaled)(i32 x, i32 y, i32 w, i32 h, i32 u0, i32 v0, i32 u1, i32 v1,
                                      u16 clut_x, u16 clut_y, u16 texpage);  // 21
    void (*draw_line)(i32 x0, i32 y0, i32 x1, i32 y1, u16 colour);           // 22
    void (*draw_shaded_line)(i32 x0, i32 y0, u16 c0, i32 x1, i32 y1, u16 c1);  // 23
    i32 (*render_display)(u32* out, i32 stride_bytes, i32 x, i32 y, i32 w, i32 h);        // 24
    i32 (*render_display_hires)(u32* out, i32 stride_bytes, i32 x, i32 y, i32 w, i32 h);  // 25
    void (*vram_write)(i32 x, i32 y, u16 value);                             // 26
    u16 (*vram_read)(i32 x, i32 y);                                          // 27
    void (*vram_transfer_in)(i32 x, i32 y, i32 w, i32 h, const u16* data);   // 28
    void (*vram_transfer_out)(i32 x, i32 y, i32 w, i32 h, u16* out);         // 29
    void (*set_draw_area)(i32 x1, i32 y1, i32 x2, i32 y2);                   // 30
    void (*get_draw_area)(i32* x1, i32* y1, i32* x2, i32* y2);               // 31
    void (*set_draw_offset)(i32 x, i32 y);                                   // 32
    void (*wide_configure)(i32 width, i32 margin);                           // 33 opt
    void (*wide_set_view)(i32 enabled, i32 shift, i32 pad_left, i32 pad_right);  // 34 opt
    u16* (*wide_set_target)(i32 base_x);                                     // 35 opt
    void (*wide_disable_target)();                                           // 36 opt
    void (*wide_clear)(i32 base_x, i32 y, i32 h, u16 colour);                // 37 opt
    void (*wide_clear_margins)(i32 base_x, i32 y, i32 h, u16 colour, i32 sides);  // 38 opt
    i32 (*render_wide_display)(u32* out, i32 stride_bytes, i32 base_x, i32 y, i32 h);  // 39 opt
    i32 (*wide_dump_full)(u32* out, i32 capacity, u32* width, u32* height, i32 base_x);  // 40 opt
    void (*set_depth_triangle)(i32 valid, float z0, float z1, float z2);     // 41 opt
    void (*hd_texture_note)(i32 kind, i32 a, i32 b, i32 c, i32 d, i32 e, i32 f);  // 42 opt
    void (*vram_upload_open)(i32 open);                                      // 43 opt
};
static_assert(sizeof(GpuBackend) == 44 * sizeof(void*), "GpuBackend has 44 pointer slots");

extern const GpuBackend SW_BACKEND;
extern const GpuBackend* g_b;  // the table every call goes through
extern i32 g_effective;        // 0 software, 1 OpenGL, 2 Vulkan

// Selection.
void gr_set_backend(i32 id);
i32 gr_backend();
void gr_refresh_backend();
void gr_init(u16* vram);

// Call layer: one wrapper per slot, optional slots skipped when empty.
void gr_set_scale(i32 scale);
i32 gr_scale();
void gr_set_texture_filter(i32 mode);
i32 gr_texture_filter();
void gr_set_semi_transparency(int on, int mode);
void gr_set_mask_bits(int set, int check);
void gr_set_texture_window(u32 value);
void gr_set_color_modulation(int r, int g, int b, int raw);
void gr_set_precise_triangle(int on, int x0, int y0, int x1, int y1, int x2, int y2);
void gr_set_perspective_triangle(int on, float w0, float w1, float w2);
void gr_set_depth_triangle(int on, float z0, float z1, float z2);
void gr_set_dither(int on);
void gr_fill_rect(int x, int y, int w, int h, u16 colour);
void gr_copy_rect(int sx, int sy, int dx, int dy, int w, int h);
void gr_draw_flat_triangle(int x0, int y0, int x1, int y1, int x2, int y2, u16 colour);
void gr_draw_gouraud_triangle(int x0, int y0, u16 c0, int x1, int y1, u16 c1, int x2, int y2, u16 c2);
void gr_draw_textured_triangle(int x0, int y0, int u0, int v0, int x1, int y1, int u1, int v1, int x2,
                               int y2, int u2, int v2, u16 clut_x, u16 clut_y, u16 texpage);
void gr_draw_shaded_textured_triangle(int x0, int y0, int u0, int v0, u32 c0, int x1, int y1, int u1,
                                      int v1, u32 c1, int x2, int y2, int u2, int v2, u32 c2,
                                      u16 clut_x, u16 clut_y, u16 texpage, int raw);
void gr_draw_flat_rect(int x, int y, int w, int h, u16 colour);
void gr_draw_textured_rect(int x, int y, int w, int h, int u, int v, u16 clut_x, u16 clut_y, u16 texpage);
void gr_draw_textured_rect_scaled(int x, int y, int w, int h, int u0, int v0, int u1, int v1,
                                  u16 clut_x, u16 clut_y, u16 texpage);
void gr_draw_line(int x0, int y0, int x1, int y1, u16 colour);
void gr_draw_shaded_line(int x0, int y0, u16 c0, int x1, int y1, u16 c1);
i32 gr_render_display(u32* out, i32 stride_bytes, i32 x, i32 y, i32 w, i32 h);
i32 gr_render_display_hires(u32* out, i32 stride_bytes, i32 x, i32 y, i32 w, i32 h);
// The same read-out into a buffer of capacity_bytes: writes nothing and
// returns 0 when the area at the current scale would not fit (a buffer sized
// before a scale change, a stride shorter than a row).
i32 gr_render_display_hires_into(u32* out, size_t capacity_bytes, i32 stride_bytes, i32 x, i32 y, i32 w, i32 h);
void gr_vram_write(int x, int y, u16 value);
u16 gr_vram_read(int x, int y);
void gr_vram_transfer_in(int x, int y, int w, int h, const u16* data);
void gr_vram_transfer_out(int x, int y, int w, int h, u16* out);
void gr_vram_upload_begin(int x, int y, int w, int h);
void gr_vram_upload_commit(int x, int y, int w, int h, const u16* pixels);
void gr_vram_upload_set_open(int open);
void gr_set_draw_area(int left, int top, int right, int bottom);
void gr_get_draw_area(i32* x1, i32* y1, i32* x2, i32* y2);
void gr_set_draw_offset(int x, int y);
i32 gr_wide_supported();
void gr_wide_configure(u32 width, u32 offset);
int gr_wide_set_view(int narrow, i32 shift, i32 pad_left, i32 pad_right);
void gr_wide_set_target(u32 fb_x);
void gr_wide_disable_target();
int gr_wide_clear(int a, int b, int c, int d);
void gr_wide_clear_margins(u32 fb_x, u32 y, u32 rows, u16 colour, int sides);
i32 gr_render_wide_display(u32* out, i32 stride_bytes, i32 base_x, i32 y, i32 h);
i32 gr_wide_dump_full(u32* out, i32 capacity, u32* width, u32* height, i32 base_x);

// Texel rectangles {u_min, v_min, u_max, v_max} (inclusive, 0..255) that
// texture dumping is shown for a rectangle (start and end texel, the end one
// past the last in the direction of travel) and for a triangle.
void gr_texel_rect_of_rect(i32 u0, i32 v0, i32 u1, i32 v1, i32 out[4]);
void gr_texel_rect_of_triangle(const i32* xs, const i32* ys, const i32* us, const i32* vs, i32 out[4]);

// Call-layer state remembered for texture replacement (0 after gr_init).
extern i32 g_hd_texture_window;
extern i32 g_hd_semi;
extern i32 g_hd_perspective;

// Used by other devices; stand-in until built.
// The OpenGL renderer's table for the current thread state (none when the
// renderer is unavailable).
const GpuBackend* gl_backend_get();

// Used by other devices; stand-in until built.
// Questions the GPU's triangle preparation asks the OpenGL renderer, and the
// records it hands it: per-vertex depth wanted, frame generation on, the
// projection sources of the next triangle, a triangle drawn only thanks to
// the native-wide rescue, and mod texture banks (bank 0 = VRAM texture).
int gl_renderer_pgxp_render_wanted();
int gl_renderer_frame_generation();
void gl_renderer_fg_source(const u32 ids[3], const i32 pos[3][3], const u32 dist[3], const int* xs, const int* ys);
void gl_renderer_note_wide_triangle_recovery(int flag);
int gl_renderer_select_texture_bank(u32 bank);
int gl_renderer_select_texture_bank_live_clut(int bank);
int gl_renderer_texture_banks_supported();

// Used by other devices; stand-in until built.
// Texture replacement: the bookkeeping the call layer does around draws,
// uploads and copies whatever renderer is current.
i32 gpu_hd_textures_active();
i32 gpu_hd_textures_dump_enabled();
void gpu_hd_textures_begin_copy(i32 sx, i32 sy, i32 dx, i32 dy, i32 w, i32 h);
void gpu_hd_textures_end_copy();
void gpu_hd_textures_begin_upload(i32 x, i32 y, i32 w, i32 h);
void gpu_hd_textures_invalidate(i32 x, i32 y, i32 w, i32 h);
void gpu_hd_textures_observe_draw(i32 texpage, i32 clut_x, i32 clut_y, const i32* uv_rect, i32 texture_window,
                                  i32 semi);
void gpu_hd_textures_set_vram(u16* vram);
void gpu_hd_textures_track_upload(i32 x, i32 y, i32 w, i32 h);

// A replacement image handed to the OpenGL renderer for one draw. A zeroed
// record means no replacement. The texel rectangle (texel_x, texel_y,
// texel_width, texel_height) of the draw's page maps onto the whole image.
struct Lease;
struct GpuHdTextureImage {
    const u8* pixels;  // RGBA8 rows, top row first; null when the renderer already holds the texture
    u32 width, height, stride;
    u64 key, generation;
    i32 texel_x, texel_y;
    u32 texel_width, texel_height;
    u32 kind;  // 1..4
    Lease* lease;
};
// Asks for the replacement of a textured draw (page word, CLUT position,
// texel box {first column, first row, last column, last row}, texture window
// in GP0 E2 form, semi-transparent); 1 with an image, else 0 (out zeroed).
int gpu_hd_textures_acquire_gl_draw(u16 texpage, u16 clut_x, u16 clut_y, const i32* box, u32 texture_window,
                                    int semi, GpuHdTextureImage* out);
// Releases what the acquire leased and zeroes the record; safe on null.
void gpu_hd_textures_release_image(GpuHdTextureImage* image);
// Counts a draw that used a replacement texture.
void gpu_hd_textures_note_applied();
// Counts a GL texture of the replacement cache created (0) or evicted (1).
void gpu_hd_textures_note_gl_cache(int evicted);
// The texture-pack session: opened (or reopened) on a pack root with the two
// switches, closed, reopened with the current switches, the dump switch.
int gpu_hd_textures_configure(const char* root, int replacements, int dump, char* error, size_t error_size);
void gpu_hd_textures_shutdown();
int gpu_hd_textures_reload(char* error, size_t error_size);
void gpu_hd_textures_set_dump_enabled(int on);
// Text translation re-applies its VRAM patches inside a finished upload.
void text_xlate_vram_upload(int x, int y, int w, int h);
// Text translation's view of every guest function entry the BIOS dispatcher dispatches.
void text_xlate_on_dispatch(CPUState* cpu, u32 target);
