#include "tests/harness/hd_textures_spy.h"

#include <cstring>

#include "runtime/fakes/fake_log.h"

extern "C" {
i32 __real_gpu_hd_textures_active();
i32 __real_gpu_hd_textures_dump_enabled();
void __real_gpu_hd_textures_begin_copy(i32 sx, i32 sy, i32 dx, i32 dy, i32 w, i32 h);
void __real_gpu_hd_textures_end_copy();
void __real_gpu_hd_textures_begin_upload(i32 x, i32 y, i32 w, i32 h);
void __real_gpu_hd_textures_invalidate(i32 x, i32 y, i32 w, i32 h);
void __real_gpu_hd_textures_observe_draw(i32 texpage, i32 clut_x, i32 clut_y, const i32* uv, i32 window, i32 semi);
void __real_gpu_hd_textures_track_upload(i32 x, i32 y, i32 w, i32 h);
int __real_gpu_hd_textures_acquire_gl_draw(u16 texpage, u16 clut_x, u16 clut_y, const i32* box, u32 window, int semi,
                                           GpuHdTextureImage* out);
void __real_gpu_hd_textures_release_image(GpuHdTextureImage* image);
void __real_gpu_hd_textures_note_applied();
void __real_gpu_hd_textures_note_gl_cache(int evicted);
}

namespace {
int s_forced = 0, s_active = 0, s_dump = 0;
GpuHdTextureImage s_image{};
int s_image_set = 0;
FakeHdCounts s_counts{};
}  // namespace

void fake_textures_set(int active, int dump) {
    s_forced = 1;
    s_active = active;
    s_dump = dump;
}
void fake_textures_unforce() { s_forced = 0; }
void fake_textures_set_image(const GpuHdTextureImage* image) {
    s_image_set = image != nullptr;
    s_image = image ? *image : GpuHdTextureImage{};
}
FakeHdCounts& fake_textures_counts() { return s_counts; }

extern "C" {

i32 __wrap_gpu_hd_textures_active() { return s_forced ? s_active : __real_gpu_hd_textures_active(); }
i32 __wrap_gpu_hd_textures_dump_enabled() { return s_forced ? s_dump : __real_gpu_hd_textures_dump_enabled(); }
void __wrap_gpu_hd_textures_begin_copy(i32 sx, i32 sy, i32 dx, i32 dy, i32 w, i32 h) {
    fake_log_note("gpu_hd_textures_begin_copy", static_cast<u32>(sx), static_cast<u32>(sy));
    __real_gpu_hd_textures_begin_copy(sx, sy, dx, dy, w, h);
}
void __wrap_gpu_hd_textures_end_copy() {
    fake_log_note("gpu_hd_textures_end_copy", 0, 0);
    __real_gpu_hd_textures_end_copy();
}
void __wrap_gpu_hd_textures_begin_upload(i32 x, i32 y, i32 w, i32 h) {
    fake_log_note("gpu_hd_textures_begin_upload", static_cast<u32>(x), static_cast<u32>(y));
    __real_gpu_hd_textures_begin_upload(x, y, w, h);
}
void __wrap_gpu_hd_textures_invalidate(i32 x, i32 y, i32 w, i32 h) {
    fake_log_note("gpu_hd_textures_invalidate", static_cast<u32>(x) | static_cast<u32>(y) << 16,
                  static_cast<u32>(w) | static_cast<u32>(h) << 16);
    __real_gpu_hd_textures_invalidate(x, y, w, h);
}
// The observed texel rectangle is logged as (u_min | v_min << 16, u_max | v_max << 16).
void __wrap_gpu_hd_textures_observe_draw(i32 texpage, i32 clut_x, i32 clut_y, const i32* uv, i32 window, i32 semi) {
    fake_log_note("gpu_hd_textures_observe_draw", static_cast<u32>(uv[0]) | static_cast<u32>(uv[1]) << 16,
                  static_cast<u32>(uv[2]) | static_cast<u32>(uv[3]) << 16);
    __real_gpu_hd_textures_observe_draw(texpage, clut_x, clut_y, uv, window, semi);
}
void __wrap_gpu_hd_textures_track_upload(i32 x, i32 y, i32 w, i32 h) {
    fake_log_note("gpu_hd_textures_track_upload", static_cast<u32>(x), static_cast<u32>(y));
    __real_gpu_hd_textures_track_upload(x, y, w, h);
}
int __wrap_gpu_hd_textures_acquire_gl_draw(u16 texpage, u16 clut_x, u16 clut_y, const i32* box, u32 window, int semi,
                                           GpuHdTextureImage* out) {
    ++s_counts.acquired;
    if (!s_image_set) return __real_gpu_hd_textures_acquire_gl_draw(texpage, clut_x, clut_y, box, window, semi, out);
    *out = s_image;
    return 1;
}
void __wrap_gpu_hd_textures_release_image(GpuHdTextureImage* image) {
    if (!image) return;
    ++s_counts.released;
    if (image->lease) __real_gpu_hd_textures_release_image(image);
    std::memset(image, 0, sizeof *image);
}
void __wrap_gpu_hd_textures_note_applied() {
    ++s_counts.applied;
    __real_gpu_hd_textures_note_applied();
}
void __wrap_gpu_hd_textures_note_gl_cache(int evicted) {
    ++(evicted ? s_counts.evicted : s_counts.created);
    __real_gpu_hd_textures_note_gl_cache(evicted);
}

}  // extern "C"
