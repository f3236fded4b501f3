// Presentation: the displayed part of VRAM, a CPU-made image or a blank
// frame drawn into the window with the letterbox/aspect rules, the skip of
// unchanged frames, the present record ring, the hold texture for
// re-presents, and the swap sequence with the host overlays and present
// screenshots.
#pragma once
#include "render/gl/gl_state.h"

// Present paths.
enum GlPresentPath : i32 {
    PRESENT_PATH_NONE = -1,
    PRESENT_PATH_VRAM = 0,
    PRESENT_PATH_WIDE = 1,
    PRESENT_PATH_CPU = 2,
    PRESENT_PATH_BLANK = 3,
    PRESENT_PATH_INTERP = 4,
    PRESENT_PATH_STEREO = 5,
};

// One entry of the present ring.
struct GlPresentRecord {
    u32 frame;
    u32 ticks;
    u8 path;
    u8 probe_r, probe_g, probe_b;
    u16 gl_error;
    i16 src_x, src_y, src_w, src_h;
    i16 rect_x, rect_y, rect_w, rect_h;
    u8 hr_r, hr_g, hr_b;
    u8 hr_valid;
};
constexpr u32 GL_PRESENT_RING = 4096;
constexpr int GL_FORCED_PRESENTS = 8;

// An image rectangle in the window (drawable pixels, origin lower left).
struct GlRect {
    i32 x, y, w, h;
};

// The image rectangle of a window for an aspect: the whole window with
// fill-screen or a non-positive term, else the largest centred rectangle
// of that aspect.
GlRect letterbox_rect_aspect(i32 win_w, i32 win_h, i32 num, i32 den, int fill_screen);
// The aspect a present uses: 4:3 on the classic path, else the display
// aspect; "PS1_TESSARY_OUTPUT_ASPECT" ("16:9", "21:9") overrides both.
void present_aspect(int classic, const char* output_aspect_env, i32 display_num, i32 display_den, i32* num, i32* den);
// The present's image rectangle for the current window, aspect and
// environment (read at every present).
GlRect present_image_rect(i32 win_w, i32 win_h, int classic);

// Draws a source rectangle of a texture (native-pixel sizes, converted by
// scale) into a window rectangle with the present program.
void present_target_quad(GLuint tex, i32 tex_w, i32 tex_h, i32 sx, i32 sy, i32 sw, i32 sh, int smooth, i32 dx, i32 dy,
                         i32 dw, i32 dh, int top_down, int gamma, i32 scale);
// Writes a present record (printing a "TESSARY_PRESENT" line when the path
// or rectangle changed).
void pres_record(i32 path, i32 sx, i32 sy, i32 sw, i32 sh, const GlRect& rect);
// Hold texture for re-presents.
void hold_ensure_tex(i32 w, i32 h);
void hold_capture_drawable();

// Public operations.
int gl_renderer_present_vram(int x, int y, int w, int h, int smooth, int classic);
// Presents rows y to y + h - 1 of the native-wide target based at the VRAM
// column base, at its full width; 1 when presented, recorded or skipped, 0
// when no target has that base (the caller then presents otherwise).
int gl_renderer_present_wide_fbo(int base, int y, int h, int smooth);
int gl_renderer_present(const u32* pixels, int width, int height, int smooth, int classic, int visible_w);
int gl_renderer_present_blank();
int gl_renderer_present_hold_last();
void gl_renderer_invalidate_present();
void gl_renderer_set_display_aspect(int num, int den);
// Sets every present-dirty tile, forgets the last path and the hold and
// forces at least the given number of presents (a setting changed the picture).
void gl_present_force(int presents);

// Diagnostics: the present counters, the last path and the record of a
// present sequence number (0 when it is no longer in the ring).
struct GlPresentStats {
    u64 swaps, skips, dirty_marks, seq;
    i32 last_path, forced_remaining;
};
GlPresentStats gl_present_stats();
// Reads and zeroes the skip, swap and dirty-mark counters (outputs optional);
// forced is the present-forcing countdown, read only.
void gl_present_probe_take(u64* skipped, u64* swaps, u64* dirty_marks, i32* forced);
// The present tracking a render pass backs up and restores: the forced
// present countdown, the last present path and its destination rectangle.
struct GlPresentTrack {
    i32 force_present, last_path, dx, dy, dw, dh;
};
void gl_present_track_save(GlPresentTrack* out);
void gl_present_track_restore(const GlPresentTrack* in);
int gl_present_record_get(u64 seq, GlPresentRecord* out);
// Resets the present state (context creation and shutdown).
void gl_present_reset();
// Deletes the present's GL objects (context current).
void gl_present_destroy();

// The swap sequence: overlays, present screenshots, then the swap.
void gl_swap_with_osd();
void gl_swap_now();
// Draws a BGRA overlay image at (x, y) from the window's top-left corner.
void gl_draw_osd_image(const u32* pixels, i32 img_w, i32 img_h, i32 dst_w, i32 dst_h, i32 x, i32 y, i32 win_w,
                       i32 win_h);
// Overlay scale k and margin for a window height.
i32 osd_scale_for_height(i32 win_h);
int gl_renderer_set_bezel(const u8* rgba, int width, int height);
int gl_renderer_has_bezel();
void present_bezel(i32 win_w, i32 win_h, const GlRect& image);
u64 gl_swaps_total();
// Mean seconds of a swap; 0 before the first.
double gl_swap_mean_s();
// Takes the present screenshots due for the window's current image (the held real frame).
void gl_present_screenshots_now();
// Deletes the swap sequence's GL objects (context current).
void gl_swap_destroy();
