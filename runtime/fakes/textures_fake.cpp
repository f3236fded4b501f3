// Texture replacement until it is built: no pack is loaded; calls are
// logged like the other stand-ins.
#include "runtime/fakes/fake_log.h"
#include "runtime/fakes/textures_fake.h"
#include "runtime/gpu/gpu_backend.h"

#include <cstdio>
#include <cstring>

static int s_active = 0, s_dump = 0;

void fake_textures_set(int active, int dump) {
    s_active = active;
    s_dump = dump;
}

i32 gpu_hd_textures_active() { return s_active; }
i32 gpu_hd_textures_dump_enabled() { return s_dump; }
void gpu_hd_textures_begin_copy(i32 sx, i32 sy, i32, i32, i32, i32) {
    fake_log_note("gpu_hd_textures_begin_copy", static_cast<u32>(sx), static_cast<u32>(sy));
}
void gpu_hd_textures_end_copy() { fake_log_note("gpu_hd_textures_end_copy", 0, 0); }
void gpu_hd_textures_begin_upload(i32 x, i32 y, i32, i32) {
    fake_log_note("gpu_hd_textures_begin_upload", static_cast<u32>(x), static_cast<u32>(y));
}
void gpu_hd_textures_invalidate(i32 x, i32 y, i32 w, i32 h) {
    fake_log_note("gpu_hd_textures_invalidate", static_cast<u32>(x) | static_cast<u32>(y) << 16,
                  static_cast<u32>(w) | static_cast<u32>(h) << 16);
}
// The observed texel rectangle is logged as (u_min | v_min << 16, u_max | v_max << 16).
void gpu_hd_textures_observe_draw(i32, i32, i32, const i32* uv, i32, i32) {
    fake_log_note("gpu_hd_textures_observe_draw", static_cast<u32>(uv[0]) | static_cast<u32>(uv[1]) << 16,
                  static_cast<u32>(uv[2]) | static_cast<u32>(uv[3]) << 16);
}
void gpu_hd_textures_set_vram(u16*) {}
void gpu_hd_textures_track_upload(i32 x, i32 y, i32, i32) {
    fake_log_note("gpu_hd_textures_track_upload", static_cast<u32>(x), static_cast<u32>(y));
}
// No texture pack: no residency to save or restore.
int gpu_hd_textures_residency_save(u8** blob, size_t* size) {
    *blob = nullptr;
    *size = 0;
    return 0;
}
int gpu_hd_textures_residency_load(const u8*, size_t) { return 0; }

// Replacement images that tests hand to the renderer, and the counts of
// what it reported.
static GpuHdTextureImage s_image{};
static int s_image_set = 0;
static FakeHdCounts s_counts{};
void fake_textures_set_image(const GpuHdTextureImage* image) {
    s_image_set = image != nullptr;
    s_image = image ? *image : GpuHdTextureImage{};
}
FakeHdCounts& fake_textures_counts() { return s_counts; }
int gpu_hd_textures_acquire_gl_draw(u16, u16, u16, const i32*, u32, int, GpuHdTextureImage* out) {
    ++s_counts.acquired;
    *out = s_image_set ? s_image : GpuHdTextureImage{};
    return s_image_set;
}
void gpu_hd_textures_release_image(GpuHdTextureImage* image) {
    if (!image) return;
    ++s_counts.released;
    std::memset(image, 0, sizeof *image);
}
void gpu_hd_textures_note_applied() { ++s_counts.applied; }
void gpu_hd_textures_note_gl_cache(int evicted) { ++(evicted ? s_counts.evicted : s_counts.created); }
// No texture pack can be opened until texture replacement is built.
int gpu_hd_textures_configure(const char*, int, int, char* error, size_t error_size) {
    if (error && error_size) std::snprintf(error, error_size, "%s", "texture replacement is not built");
    return 0;
}
void gpu_hd_textures_shutdown() {}
int gpu_hd_textures_reload(char* error, size_t error_size) {
    if (error && error_size) std::snprintf(error, error_size, "%s", "no texture pack is open");
    return 0;
}
void gpu_hd_textures_set_dump_enabled(int on) { s_dump = on ? 1 : 0; }
