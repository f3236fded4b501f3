// Commands that read and switch the OpenGL renderer's settings and look
// into its GPU-side VRAM: post-processing switches (anti-aliasing, movie
// chroma smoothing, texture level of detail and filter, accurate blending,
// dithering, texture-window batching, bloom, the widescreen ablation mode and
// fast path), the draw-batch flush sites,
// the frame-performance report, a pixel peek and a whole-VRAM comparison of
// the GPU and CPU copies. Every switch answers with the value in force.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diagnostics/debug_server/command_text.h"
#include "diagnostics/debug_server/debug_server.h"
#include "render/gl/gl_batch.h"
#include "render/gl/gl_diag.h"
#include "render/gl/gl_postfx.h"
#include "render/gl/gl_renderer.h"
#include "runtime/gpu/gpu_backend.h"

namespace {

using ull = unsigned long long;

constexpr int k_peek_max = 128;
constexpr int k_sites = 128;
constexpr std::size_t k_sites_text = 8192, k_sites_stop = 8127;

// The field's value when present and 0 or more, else -1.
int switch_value(const char* line, const char* key) {
    int v = -1;
    if (!json_get_int(line, key, &v) || v < 0) return -1;
    return v;
}

void handle_post_aa(int id, const char* line) {
    const int mode = switch_value(line, "mode");
    if (mode >= 0) gl_renderer_set_post_aa(mode);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"mode\":%d,\"passes\":%llu,\"gpu_us\":%.1f}", id, gl_renderer_post_aa(),
                          static_cast<ull>(gl_renderer_post_aa_passes()), static_cast<double>(gl_renderer_post_aa_gpu_us()));
}

void handle_fmv_chroma(int id, const char* line) {
    const int on = switch_value(line, "on");
    if (on >= 0) gl_renderer_set_fmv_chroma_smoothing(on != 0);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"on\":%d,\"frames\":%llu}", id, gl_renderer_fmv_chroma_smoothing() ? 1 : 0,
                          static_cast<ull>(gl_renderer_fmv_chroma_frames()));
}

void handle_texture_lod(int id, const char* line) {
    int mode = switch_value(line, "mode"), aniso = switch_value(line, "aniso");
    if (mode >= 0 || aniso >= 0) {
        if (mode < 0) mode = gl_renderer_texture_lod();
        if (aniso < 0) aniso = gl_renderer_anisotropy();
        gl_renderer_set_texture_lod(mode, aniso);
    }
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"mode\":%d,\"aniso\":%d}", id, gl_renderer_texture_lod(),
                          gl_renderer_anisotropy());
}

void handle_accurate_blending(int id, const char* line) {
    const int on = switch_value(line, "on");
    if (on >= 0) gl_renderer_set_accurate_blending(on != 0);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"on\":%d}", id, gl_renderer_accurate_blending());
}

void handle_texture_filter(int id, const char* line) {
    const int mode = switch_value(line, "mode");
    if (mode >= 0) gr_set_texture_filter(mode);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"mode\":%d}", id, gr_texture_filter());
}

void handle_dithering(int id, const char* line) {
    const int mode = switch_value(line, "mode");
    if (mode >= 0) gl_renderer_set_dithering(mode);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"mode\":%d}", id, gl_renderer_dithering());
}

void handle_gl_texwin_batch(int id, const char* line) {
    const int on = switch_value(line, "on");
    if (on >= 0) gl_renderer_set_texture_window_batching(on != 0);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"on\":%d}", id, gl_renderer_get_texture_window_batching());
}

// "key": then strtod of the text after the first colon; -1 when absent.
double float_field(const char* line, const char* key) {
    char quoted[64];
    std::snprintf(quoted, sizeof quoted, "\"%s\"", key);
    const char* p = std::strstr(line, quoted);
    if (!p) return -1.0;
    p = std::strchr(p + std::strlen(quoted), ':');
    return p ? std::strtod(p + 1, nullptr) : -1.0;
}

void handle_bloom(int id, const char* line) {
    const double strength = float_field(line, "strength"), threshold = float_field(line, "threshold");
    (void)cmd_int_field(line, "time", -1);  // read; the renderer times no passes
    GlBloomDebug r{};
    gl_renderer_bloom_debug(static_cast<float>(strength), static_cast<float>(threshold), &r);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"strength\":%.3f,\"threshold\":%.3f,\"passes\":%llu,\"timed\":%llu,"
                          "\"us_mean\":%.1f,\"gen_timed\":%llu,\"gen_us_mean\":%.1f,\"reused\":%llu}",
                          id, static_cast<double>(r.strength), static_cast<double>(r.threshold), static_cast<ull>(r.runs), 0ull,
                          0.0, 0ull, 0.0, static_cast<ull>(r.reused));
}

void handle_batch_sites(int id, const char*) {
    char buf[k_sites_text];
    CommandText t{buf, sizeof buf};
    buf[0] = '\0';
    t.put("{\"id\":%d,\"ok\":true", id);
    static const struct {
        const char* name;
        int flat;
    } kTables[2] = {{"tex", 0}, {"flat", 1}};
    for (const auto& table : kTables) {
        u32 sites[k_sites];
        u64 counts[k_sites];
        const int n = gl_renderer_batch_sites(table.flat, sites, counts, k_sites);
        t.put(",\"%s\":[", table.name);
        for (int i = 0; i < n && t.len <= k_sites_stop; ++i)
            t.put("%s[%d,%llu]", i ? "," : "", static_cast<int>(sites[i]), static_cast<ull>(counts[i]));
        t.put("]");
    }
    t.put("}");
    debug_server_send_fmt("%s", buf);
}

void handle_frame_perf(int id, const char*) {
    GlPerfAggregate all{}, wide{}, narrow{};
    const int samples = gl_renderer_perf_aggregate(-1, &all);
    gl_renderer_perf_aggregate(1, &wide);
    gl_renderer_perf_aggregate(0, &narrow);
    if (samples <= 0) return debug_send_error(id, "no frame_perf samples (GL timer queries unavailable, or no GL frames yet)");
    double tex_frac = 0;
    gl_renderer_perf_prim_split(&tex_frac);
    u64 b[9];
    gl_renderer_batch_diag(b);
    const auto per_prim = [](const GlPerfAggregate& a) { return a.prims_avg > 0 ? 1000.0 * a.scene_gpu_avg_ms / a.prims_avg : 0.0; };
    // The renderer keeps no mirror-pass, flush or batch timings: those
    // fields of the report are 0.
    debug_server_send_fmt(
        "{\"id\":%d,\"ok\":true,\"samples\":%d,\"wide_frames\":%d,\"frames_4_3\":%d,\"tex_frac\":%.3f,\"ws_ablate\":%d,"
        "\"batch_diag\":[%llu,%llu,%llu,%llu,%llu,%llu,%llu,%llu,%llu],\"all\":{\"total_ms_avg\":%.3f,\"total_ms_max\":%.3f,"
        "\"emu_cpu_ms_avg\":%.3f,\"present_wall_ms_avg\":%.3f,\"scene_gpu_ms_avg\":%.3f,\"scene_gpu_ms_max\":%.3f,"
        "\"present_gpu_ms_avg\":%.3f,\"present_gpu_ms_max\":%.3f,\"prims_avg\":%.0f},\"wide_16_9\":{\"n\":%d,"
        "\"total_ms_avg\":%.3f,\"emu_cpu_ms_avg\":%.3f,\"scene_gpu_ms_avg\":%.3f,\"scene_gpu_ms_max\":%.3f,"
        "\"present_gpu_ms_avg\":%.3f,\"prims_avg\":%.0f,\"per_prim_us\":%.3f,\"mirror_gpu_ms_avg\":0.000,"
        "\"mirror_gpu_ms_max\":0.000,\"canon_gpu_ms_avg\":%.3f,\"mirror_passes_avg\":0.0,\"mirror_pass_us\":0.000,"
        "\"cpu_flush_ms_avg\":0.000,\"cpu_wide_ms_avg\":0.000,\"batches_avg\":0.0,\"wide_sets_avg\":0.0,"
        "\"fbo_creates_avg\":0.00},\"a4_3\":{\"n\":%d,\"total_ms_avg\":%.3f,\"emu_cpu_ms_avg\":%.3f,\"scene_gpu_ms_avg\":%.3f,"
        "\"scene_gpu_ms_max\":%.3f,\"present_gpu_ms_avg\":%.3f,\"prims_avg\":%.0f,\"per_prim_us\":%.3f,"
        "\"cpu_flush_ms_avg\":0.000,\"batches_avg\":0.0}}",
        id, samples, static_cast<int>(wide.frames), static_cast<int>(narrow.frames), tex_frac, 0, static_cast<ull>(b[0]),
        static_cast<ull>(b[1]), static_cast<ull>(b[2]), static_cast<ull>(b[3]), static_cast<ull>(b[4]), static_cast<ull>(b[5]),
        static_cast<ull>(b[6]), static_cast<ull>(b[7]), static_cast<ull>(b[8]), all.total_avg_ms, all.total_max_ms,
        all.cpu_avg_ms, all.present_avg_ms, all.scene_gpu_avg_ms, all.scene_gpu_max_ms, all.present_gpu_avg_ms,
        all.present_gpu_max_ms, all.prims_avg, static_cast<int>(wide.frames), wide.total_avg_ms, wide.cpu_avg_ms,
        wide.scene_gpu_avg_ms, wide.scene_gpu_max_ms, wide.present_gpu_avg_ms, wide.prims_avg, per_prim(wide),
        wide.scene_gpu_avg_ms > 0 ? wide.scene_gpu_avg_ms : 0.0, static_cast<int>(narrow.frames), narrow.total_avg_ms,
        narrow.cpu_avg_ms, narrow.scene_gpu_avg_ms, narrow.scene_gpu_max_ms, narrow.present_gpu_avg_ms, narrow.prims_avg,
        per_prim(narrow));
}

void handle_gl_fbo_peek(int id, const char* line) {
    const int x = cmd_int_field(line, "x", 0), y = cmd_int_field(line, "y", 0);
    const int w = cmd_clamp(cmd_int_field(line, "w", 8), 1, k_peek_max), h = cmd_clamp(cmd_int_field(line, "h", 1), 1, k_peek_max);
    static u16 px[k_peek_max * k_peek_max];
    if (!gl_renderer_fbo_peek(x, y, w, h, px)) return debug_send_error(id, "GL pipeline inactive or rect out of range");
    i32 dirty = 0, pending[5] = {}, pack[5] = {};
    gl_renderer_diag(&dirty, pending, pack);
    const std::size_t n = static_cast<std::size_t>(w) * h;
    char* hex = static_cast<char*>(std::malloc(n * 4 + 1));
    if (!hex) return debug_send_error(id, "alloc failed");
    for (std::size_t i = 0; i < n; ++i) std::snprintf(hex + 4 * i, 5, "%04x", px[i]);
    hex[n * 4] = '\0';
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"x\":%d,\"y\":%d,\"w\":%d,\"h\":%d,\"gpu_dirty\":%d,\"pending\":[%d,%d,%d,%d,%d],"
                          "\"pack\":[%d,%d,%d,%d,%d],\"hex\":\"%s\"}",
                          id, x, y, w, h, dirty, pending[0], pending[1], pending[2], pending[3], pending[4], pack[0], pack[1],
                          pack[2], pack[3], pack[4], hex);
    std::free(hex);
}

void handle_gl_vram_diff(int id, const char*) {
    u32 count = 0;
    VramDiffBox box{1024, 512, -1, -1};
    i32 pos[16] = {};
    u16 values[16] = {};
    const int got = gl_renderer_vram_diff(&count, &box, pos, values);
    if (got <= 0) return debug_send_error(id, "GL pipeline inactive");
    i32 dirty = 0, pending[5], pack[5];
    gl_renderer_diag(&dirty, pending, pack);
    char samples[512];
    CommandText t{samples, sizeof samples};
    samples[0] = '\0';
    for (int i = 0; i + 1 < got && i < 8; ++i)
        t.put("%s[%d,%d,\"0x%04X\",\"0x%04X\"]", i ? "," : "", pos[2 * i], pos[2 * i + 1], values[2 * i], values[2 * i + 1]);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"mismatches\":%u,\"bbox\":[%d,%d,%d,%d],\"gpu_dirty\":%d,"
                          "\"samples_xy_fbo_cpu\":[%s]}",
                          id, count, box.x0, box.y0, box.x1, box.y1, dirty, samples);
}

void handle_gl_ws_ablate(int id, const char* line) {
    const int mode = switch_value(line, "mode");
    if (mode >= 0) gl_renderer_set_ws_ablate(mode);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"mode\":%d}", id, gl_renderer_get_ws_ablate());
}

void handle_gl_wide_fast(int id, const char* line) {
    const int on = switch_value(line, "on");
    if (on >= 0) gl_renderer_set_wide_fast(on != 0);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"on\":%d}", id, gl_renderer_get_wide_fast());
}

// Answers nothing: the client gets no bytes before the connection closes.
void handle_synth_recurse(int, const char*) {}

}  // namespace

void debug_command_group_renderer_switches() {
    debug_command_register("post_aa", handle_post_aa);
    debug_command_register("fmv_chroma", handle_fmv_chroma);
    debug_command_register("texture_lod", handle_texture_lod);
    debug_command_register("accurate_blending", handle_accurate_blending);
    debug_command_register("texture_filter", handle_texture_filter);
    debug_command_register("dithering", handle_dithering);
    debug_command_register("gl_texwin_batch", handle_gl_texwin_batch);
    debug_command_register("bloom", handle_bloom);
    debug_command_register("batch_sites", handle_batch_sites);
    debug_command_register("frame_perf", handle_frame_perf);
    debug_command_register("gl_fbo_peek", handle_gl_fbo_peek);
    debug_command_register("gl_vram_diff", handle_gl_vram_diff);
    debug_command_register("synth_recurse", handle_synth_recurse);
    debug_command_register("gl_ws_ablate", handle_gl_ws_ablate);
    debug_command_register("gl_wide_fast", handle_gl_wide_fast);
}
