// The OpenGL renderer's public operations for start-up, the frame loop and
// shutdown.
#pragma once
#include <SDL3/SDL_video.h>

#include "runtime/core/types.h"

// Context, entry points, programs and VRAM targets; 1 when ready, 0 when
// anything failed (no context is left then and the caller keeps the
// software renderer).
int gl_renderer_init_context(SDL_Window* window);
void gl_renderer_shutdown();
void gl_renderer_set_swap_interval(int interval);
int gl_renderer_get_swap_interval();
void gl_renderer_render_thread_stop();
// 1 while the GL pipeline is usable.
int gl_renderer_ready();

// Texture options.
void gl_renderer_set_texture_lod(int lod, int aniso);
int gl_renderer_texture_lod();
int gl_renderer_anisotropy();
void gl_renderer_set_accurate_blending(int on);
int gl_renderer_accurate_blending();
void gl_renderer_set_dithering(int mode);
int gl_renderer_dithering();
int gl_renderer_texture_banks_supported();
int gl_renderer_select_texture_bank(u32 key);
int gl_renderer_select_texture_bank_live_clut(int key);
// Deletes the bank textures and deselects (context destruction).
void gl_bank_textures_destroy();

// Widescreen: the fast path that copies the 4:3 centre into the native-wide
// target instead of drawing every batch there, the debug ablation mode
// (0 normal, 1 no wide pass, 2 set-up only, 3 drawn without binding the
// target) and the count of triangles drawn thanks to the wide rescue.
int gl_renderer_set_wide_fast(int on);
int gl_renderer_get_wide_fast();
int gl_renderer_set_ws_ablate(int mode);
int gl_renderer_get_ws_ablate();
u64 gl_renderer_wide_triangle_recovery_count();

// Coherence services for the frame loop and the debug tools.
void gl_renderer_sync_cpu();
void gl_renderer_flush_cpu_uploads();
void gl_renderer_restage_vram_after_savestate();
int gl_renderer_present_rect_dirty(i32 x, i32 y, i32 w, i32 h);
int gl_renderer_fbo_peek(i32 x, i32 y, i32 w, i32 h, u16* out);

// Reads w x h native pixels of the internal-resolution surface at (x, y)
// as 0xAARRGGBB rows of w·scale pixels (w·scale·h·scale values); 0 without
// a pipeline. Batches and uploads are flushed first.
int gl_renderer_read_surface(i32 x, i32 y, i32 w, i32 h, u32* out);
