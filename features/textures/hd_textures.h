// The HD texture front end: one process-wide session binding a texture-pack
// directory to a numbered-PNG pack (when the directory is one) and a
// replacements-folder pack, the VRAM hooks that keep both informed, draw
// acquisition for the OpenGL renderer, observation for texture dumping, and
// the residency blob save states keep beside a snapshot.
//
// Control functions run on the emulation thread; hooks and draw acquisition
// on the thread that executes the renderer's commands. Without a session
// every hook returns at once.
#pragma once
#include <cstddef>

#include "runtime/core/types.h"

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
    u32 kind;  // 1 numbered-PNG image, 2 part, 3 semi-transparent part, 4 composition
    Lease* lease;
};

// The diagnostics record; texts stay valid for the session's life.
struct GpuHdTextureDiag {
    const char* root;
    i32 active;
    i32 replacements;
    i32 dump;
    i32 format;  // 1 numbered-PNG pack, 2 replacements folder
    u64 draw_queries;
    u64 matched_draws;
    u64 ready_draws;
    u64 applied_draws;
    u64 dumped_textures;
    u64 replacement_count;
    const char* diagnostic;
    u64 pending_dump_sources;
    u64 composition_hits;
    u64 composition_builds;
    u64 composition_pixels;
    u64 gl_uploads;
    u64 gl_evictions;
    u64 decoded_images;
    u64 decode_evictions;
    u64 decoded_bytes;
};

extern "C" {
// ---- session ----
// Opens (or reopens) a session on `root`; an empty root with both switches
// off closes it. 1 on success; on failure the old session stays.
int gpu_hd_textures_configure(const char* root, int replacements, int dump, char* error, size_t error_size);
void gpu_hd_textures_shutdown();
int gpu_hd_textures_reload(char* error, size_t error_size);
void gpu_hd_textures_set_dump_enabled(int on);
int gpu_hd_textures_replacements_enabled();
i32 gpu_hd_textures_dump_enabled();
// 1 while replacement or dumping is on: the GPU then reports VRAM changes.
i32 gpu_hd_textures_active();
void gpu_hd_textures_get_diag(GpuHdTextureDiag* out);
void gpu_hd_textures_note_applied();
void gpu_hd_textures_note_gl_cache(int evicted);
void gpu_hd_textures_bind_vram(u16* vram);
void gpu_hd_textures_set_vram(u16* vram);
void gpu_hd_textures_suppress_dumps(int on);
void gpu_hd_textures_reset_tracking();

// ---- VRAM hooks and residency ----
void gpu_hd_textures_invalidate(i32 x, i32 y, i32 w, i32 h);
void gpu_hd_textures_begin_upload(i32 x, i32 y, i32 w, i32 h);
void gpu_hd_textures_begin_copy(i32 sx, i32 sy, i32 dx, i32 dy, i32 w, i32 h);
void gpu_hd_textures_end_copy();
void gpu_hd_textures_track_upload(i32 x, i32 y, i32 w, i32 h);
void gpu_hd_textures_restage();
// "PHDR" blob from the heap (free()); 1 with a blob, else 0.
int gpu_hd_textures_residency_save(u8** blob, size_t* size);
int gpu_hd_textures_residency_load(const u8* blob, size_t size);

// ---- draws ----
// Texel box {first column, first row, last column, last row}; texture
// window in GP0 E2 form. 1 with an image, else 0 (out zeroed).
int gpu_hd_textures_acquire_gl_draw(u16 texpage, u16 clut_x, u16 clut_y, const i32* box, u32 texture_window,
                                    int semi, GpuHdTextureImage* out);
int gpu_hd_textures_acquire_draw(u16 texpage, u16 clut_x, u16 clut_y, const i32* box, u32 texture_window, int semi,
                                 GpuHdTextureImage* out);
void gpu_hd_textures_release_image(GpuHdTextureImage* image);
void gpu_hd_textures_observe_draw(i32 texpage, i32 clut_x, i32 clut_y, const i32* uv_rect, i32 texture_window,
                                  i32 semi);
}
