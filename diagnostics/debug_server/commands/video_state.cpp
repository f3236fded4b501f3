// Commands of the video side: one line gathering the resolution, renderer
// and window state, the dynamic-resolution report and its forced level, and
// a check that stepping the internal resolution leaves VRAM unchanged.
#include <cstdlib>
#include <cstring>

#include "diagnostics/debug_server/command_text.h"
#include "diagnostics/debug_server/debug_server.h"
#include "frontend/window.h"
#include "render/gl/gl_diag.h"
#include "render/gl/gl_dynres.h"
#include "render/gl/gl_dynres_host.h"
#include "render/gl/gl_renderer.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"

namespace {

constexpr u64 k_vram_hash_seed = 0x14650FB0739D0383ull;
constexpr u64 k_fnv_prime = 0x100000001B3ull;
constexpr std::size_t k_steps_text = 4096, k_steps_stop = 3936;

const char* backend_name() {
    const int b = gr_backend();
    return b == 1 ? "opengl" : b == 2 ? "vulkan" : "software";
}

void handle_video_info(int id, const char*) {
    int dynamic = 0, level = 0, floor = 0, ceiling = 0;
    psx_dynres_summary(&dynamic, &level, &floor, &ceiling);
    int preset = 0, ref = 0, requested = 0, hidpi = 0, ww = 0, wh = 0, dw = 0, dh = 0;
    psx_video_resolution_info(&preset, &ref, &requested, &hidpi, &ww, &wh, &dw, &dh);
    ScaleInfo s{};
    const int gl = gl_renderer_scale_info(&s);
    GpuDisplayInfo d{};
    gpu_get_display_info(&d);
    const int scale = gr_scale();
    const u32 lines = static_cast<u32>(scale > 1 ? scale : 1) * static_cast<u32>(d.height > 0 ? d.height : 0);
    debug_server_send_fmt(
        "{\"id\":%d,\"ok\":true,\"dynamic\":%d,\"level\":%d,\"floor\":%d,\"alloc_scale\":%d,\"backend\":\"%s\",\"preset\":%d,"
        "\"reference_lines\":%d,\"requested_scale\":%d,\"effective_scale\":%d,\"texture_filter\":%d,\"internal_lines\":%u,"
        "\"gl\":%d,\"gl_max_dim\":%d,\"gl_max_scale\":%d,\"gl_swap_interval\":%d,\"gl_clamp_reason\":%d,"
        "\"gl_alloc_retries\":%d,\"gl_budget_mib\":%d,\"fbo_w\":%d,\"fbo_h\":%d,\"hidpi_window\":%d,\"window_w\":%d,"
        "\"window_h\":%d,\"drawable_w\":%d,\"drawable_h\":%d,\"display_x\":%u,\"display_y\":%u,\"display_w\":%u,"
        "\"display_h\":%u,\"hr_scale\":%d,\"windowed\":%d,\"hires_window_x\":%d,\"hires_window_w\":%d,\"hires_fbo_w\":%d,"
        "\"hires_fbo_h\":%d,\"hires_window_grows\":%d,\"hires_window_tiles\":%d,\"hires_window_mib\":%d}",
        id, dynamic, level, floor, gl ? s.effective : 0, backend_name(), preset, ref, requested, scale, gr_texture_filter(),
        lines, gl, s.gpu_limit, s.max_scale, gl_renderer_get_swap_interval(), s.clamp_reason, s.alloc_retries, s.budget_mib,
        s.surface_w, s.surface_h, hidpi, ww, wh, dw, dh, static_cast<u32>(d.display_x), static_cast<u32>(d.display_y),
        static_cast<u32>(d.width), static_cast<u32>(d.height), s.current, s.tiles_on, s.tile_x0, s.tile_w, s.tile_scaled_w,
        s.tile_scaled_h, s.tile_grows, s.tile_count, s.tile_mib);
}

void handle_dynres(int id, const char*) {
    char text[2048] = "";
    psx_dynres_status_json(text, sizeof text);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,%s}", id, text);
}

void handle_dynres_force(int id, const char* line) {
    int scale = -1;
    if (!json_get_int(line, "scale", &scale) || scale < 0) return debug_send_error(id, "need scale (0 releases)");
    const int level = psx_dynres_force(scale);
    if (level < 0) return debug_send_error(id, "dynamic resolution is not on");
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"level\":%d,\"forced\":%d}", id, level, scale ? 1 : 0);
}

// FNV-1a over the CPU-side VRAM, low byte then high byte of each pixel.
u64 vram_hash() {
    u64 h = k_vram_hash_seed;
    for (u32 y = 0; y < 512; ++y)
        for (u32 x = 0; x < 1024; ++x) {
            const u16 p = gpu_vram_peek(x, y);
            h = (h ^ (p & 0xFFu)) * k_fnv_prime;
            h = (h ^ (p >> 8)) * k_fnv_prime;
        }
    return h;
}

void handle_dynres_check(int id, const char* line) {
    char seq[256];
    if (!json_get_str(line, "seq", seq, sizeof seq)) return debug_send_error(id, "need seq");
    DynresStats st{};
    gl_renderer_dynres_stats(&st);
    if (st.steps < 2) return debug_send_error(id, "runtime scale steps are not available");
    const int restored = st.level;
    gl_renderer_sync_cpu();
    const u64 hash0 = vram_hash();
    char steps[k_steps_text];
    CommandText t{steps, sizeof steps};
    steps[0] = '\0';
    t.put("[");
    int mismatches = 0;
    bool first = true;
    for (char* save = nullptr, *tok = strtok_r(seq, ",", &save); tok && t.len < k_steps_stop; tok = strtok_r(nullptr, ",", &save)) {
        const int to = std::atoi(tok);
        const int ok = gl_renderer_step_internal_scale_now(to);
        gl_renderer_dynres_stats(&st);
        gl_renderer_sync_cpu();
        const bool same = vram_hash() == hash0;
        mismatches += same ? 0 : 1;
        t.put("%s{\"to\":%d,\"ok\":%d,\"level\":%d,\"same\":%d,\"ms\":%.3f,\"rects\":%d}", first ? "" : ",", to, ok, st.level,
              same ? 1 : 0, st.total_ms, st.kept_areas);
        first = false;
    }
    t.put("]");
    gl_renderer_step_internal_scale_now(restored);
    gl_renderer_sync_cpu();
    if (vram_hash() != hash0) ++mismatches;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"hash0\":\"%016llx\",\"mismatches\":%d,\"restored\":%d,\"steps\":%s}", id,
                          static_cast<unsigned long long>(hash0), mismatches, restored, steps);
}

}  // namespace

void debug_command_group_video_state() {
    debug_command_register("video_info", handle_video_info);
    debug_command_register("dynres", handle_dynres);
    debug_command_register("dynres_force", handle_dynres_force);
    debug_command_register("dynres_check", handle_dynres_check);
}
