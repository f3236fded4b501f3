// Commands that look at how frames reach the screen and adjust the host
// display: the presented-image ring (statistics and PNG export), the render
// thread's and frame generation's reports, the OpenGL coherence and
// presentation rings, the frontend presentation ring, the GPU timeline, and
// the display aspect, window size, scanlines and debug keys.
#include <SDL3/SDL_timer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "diagnostics/debug_server/command_text.h"
#include "diagnostics/debug_server/debug_server.h"
#include "diagnostics/diag_rings.h"
#include "diagnostics/png_writer.h"
#include "frontend/mod_setters.h"
#include "frontend/present_diag.h"
#include "frontend/window.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_diag.h"
#include "render/gl/gl_fg.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_rt_cost.h"
#include "render/gl/gl_state.h"

namespace {

using ull = unsigned long long;

constexpr int k_json = 4096;
constexpr int k_timeline_events = 4096;
constexpr std::size_t k_timeline_buf = 327936, k_timeline_stop = 327807;

// A buffer of size bytes for a ring window; null when it cannot be had.
struct Window {
    char* buf;
    CommandText t;
    explicit Window(std::size_t size) : buf(static_cast<char*>(std::malloc(size))), t{buf, size} {
        if (buf) buf[0] = '\0';
    }
    ~Window() { std::free(buf); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
};

// ------------------------------------------------------------ presented images

void handle_present_image_ring_stats(int id, const char*) {
    gl_renderer_render_thread_sync("present_image_ring");
    u32 lo = 0, hi = 0, n = 0, slo = 0, shi = 0;
    present_image_ring_span(&lo, &hi, &n);
    present_image_ring_sequence_span(&slo, &shi);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"oldest\":%u,\"newest\":%u,\"count\":%d,\"oldest_sequence\":%u,"
                          "\"newest_sequence\":%u,\"frozen\":%d,\"capacity\":%d,\"height\":%d}",
                          id, lo, hi, static_cast<int>(n), slo, shi, present_image_ring_frozen(),
                          static_cast<int>(PRESENT_IMAGE_SLOTS), static_cast<int>(PRESENT_IMAGE_ROWS));
}

void handle_present_image_ring_get(int id, const char* line) {
    gl_renderer_render_thread_sync("present_image_ring");
    const int frame = cmd_int_field(line, "frame", -1), sequence = cmd_int_field(line, "sequence", -1);
    char path[512];
    if ((frame < 0 && sequence < 0) || !json_get_str(line, "path", path, sizeof path))
        return debug_send_error(id, "need frame or sequence and path");
    u8* rgb = nullptr;
    int w = 0, h = 0;
    i32 key = frame;
    const int found = sequence >= 0 ? present_image_ring_get_sequence_rgb(sequence, &rgb, &w, &h, &key)
                                    : present_image_ring_get_rgb(frame, &rgb, &w, &h);
    if (!found || !rgb) {
        std::free(rgb);
        return debug_send_error(id, "image not in presented-image ring");
    }
    const char* why = nullptr;
    const int fd = debug_out_open(path, &why);
    std::FILE* f = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!f && fd >= 0) close(fd);
    bool ok = f && png_write_rgb(f, rgb, static_cast<u32>(w), static_cast<u32>(h));
    if (f) ok = std::fclose(f) == 0 && ok;
    std::free(rgb);
    if (!ok) return debug_send_error(id, "png write failed");
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"frame\":%u,\"sequence\":%d,\"width\":%d,\"height\":%d}", id,
                          static_cast<u32>(key), sequence >= 0 ? sequence : -1, w, h);
}

// ------------------------------------------------------------ render thread, frame generation

void handle_render_thread(int id, const char*) {
    char text[k_json] = "";
    const int n = gl_renderer_render_thread_json(text, sizeof text);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,%s}", id, n > 0 && text[0] ? text : "\"active\":0");
}

void handle_frame_gen(int id, const char*) {
    char text[k_json] = "";
    const int n = gl_renderer_frame_gen_json(text, sizeof text);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,%s}", id, n > 0 && text[0] ? text : "\"enabled\":0");
}

// ------------------------------------------------------------ rings

const char* coh_kind(u32 k) {
    static const char* const names[] = {"?", "flush", "fill", "copy_src", "copy", "draw", "pack", "ensure", "present",
                                        "upload", "peek", "diff"};
    return k < sizeof names / sizeof names[0] ? names[k] : "?";
}

void handle_gl_coh_ring(int id, const char* line) {
    const int n = cmd_clamp(cmd_int_field(line, "n", 200), 1, 8192);
    const int frame_min = cmd_int_field(line, "frame_min", -1);
    gl_renderer_render_thread_sync("gl_coh_ring");
    Window w(static_cast<std::size_t>(n) * 64 + 64);
    if (!w.buf) return debug_send_error(id, "alloc failed");
    const u64 total = gl_renderer_coh_total();
    w.t.put("{\"id\":%d,\"ok\":true,\"total\":%llu,\"events\":[", id, static_cast<ull>(total));
    const std::size_t stop = static_cast<std::size_t>(n) * 64 - 64;
    bool first = true;
    for (u64 s = total > static_cast<u64>(n) ? total - n : 0; s < total && w.t.len < stop; ++s) {
        CohEvent e{};
        if (!gl_renderer_coh_get(s, &e)) continue;
        if (frame_min >= 0 && e.frame < static_cast<u32>(frame_min)) continue;
        w.t.put("%s[%llu,%u,\"%s\",%d,%d,%d,%d]", first ? "" : ",", static_cast<ull>(s), e.frame, coh_kind(e.kind), e.x1, e.y1,
                e.x2, e.y2);
        first = false;
    }
    w.t.put("]}");
    debug_server_send_fmt("%s", w.buf);
}

const char* gl_path_name(u32 p) {
    static const char* const names[] = {"vram", "wide", "cpu", "blank", "interp", "stereo"};
    return p < 6 ? names[p] : "?";
}

void handle_gl_present_ring(int id, const char* line) {
    const int n = cmd_clamp(cmd_int_field(line, "n", 300), 1, 4096);
    gl_renderer_render_thread_sync("gl_present_ring");
    Window w(static_cast<std::size_t>(n) * 112 + 96);
    if (!w.buf) return debug_send_error(id, "alloc failed");
    const u64 total = gl_renderer_pres_total();
    w.t.put("{\"id\":%d,\"ok\":true,\"total\":%llu,\"now_ms\":%u,\"events\":[", id, static_cast<ull>(total),
            static_cast<u32>(SDL_GetTicks()));
    const std::size_t stop = static_cast<std::size_t>(n) * 112 - 64;
    bool first = true;
    for (u64 s = total > static_cast<u64>(n) ? total - n : 0; s < total && w.t.len < stop; ++s) {
        GlPresentRecord r{};
        if (!gl_renderer_pres_get(s, &r)) continue;
        w.t.put("%s[%llu,%u,\"%s\",%u,[%d,%d,%d,%d],[%d,%d,%d,%d],[%u,%u,%u],%u,[%u,%u,%u,%u]]", first ? "" : ",",
                static_cast<ull>(s), r.frame, gl_path_name(r.path), r.ticks, r.src_x, r.src_y, r.src_w, r.src_h, r.rect_x,
                r.rect_y, r.rect_w, r.rect_h, r.probe_r, r.probe_g, r.probe_b, r.gl_error, r.hr_r, r.hr_g, r.hr_b, r.hr_valid);
        first = false;
    }
    w.t.put("]}");
    debug_server_send_fmt("%s", w.buf);
}

const char* present_path_name(u32 p) {
    static const char* const names[] = {"blank", "native43", "wide", "canonical"};
    return p < 4 ? names[p] : "?";
}

void handle_present_ring(int id, const char* line) {
    const int n = cmd_clamp(cmd_int_field(line, "n", 300), 1, 4096);
    Window w(static_cast<std::size_t>(n) * 128 + 96);
    if (!w.buf) return debug_send_error(id, "alloc failed");
    const u64 total = present_ring_total();
    w.t.put("{\"id\":%d,\"ok\":true,\"total\":%llu,\"events\":[", id, static_cast<ull>(total));
    const std::size_t stop = static_cast<std::size_t>(n) * 128 - 32;
    bool first = true;
    for (u64 s = total > static_cast<u64>(n) ? total - n : 0; s < total && w.t.len < stop; ++s) {
        PresentRecord r{};
        if (!present_ring_get(s, &r)) continue;
        w.t.put("%s[%llu,%u,\"%s\",%u,%u,%u,%u,%u,%u,%ld,%u,%u,%u,%u]", first ? "" : ",", static_cast<ull>(s), r.frame,
                present_path_name(r.kind), r.presented_width, r.width, r.height, r.ws_mode, r.native43, 0u,
                static_cast<long>(r.tag_age), r.wide_margin, r.gte_prev_verts, r.ovh_prev, r.bdx_recent);
        first = false;
    }
    w.t.put("]}");
    debug_server_send_fmt("%s", w.buf);
}

void handle_gpu_timeline(int id, const char* line) {
    const u64 total = gpu_timeline_total();
    const u64 kept = total < GPU_TIMELINE_CAPACITY ? total : GPU_TIMELINE_CAPACITY;
    u32 oldest_frame = 0, newest_frame = 0;
    GpuTimelineRecord e{};
    if (total && gpu_timeline_get(total - 1, &e)) newest_frame = e.frame;
    if (kept && gpu_timeline_get(total - kept, &e)) oldest_frame = e.frame;
    const int to = cmd_int_field(line, "to", static_cast<int>(newest_frame));
    int from = cmd_int_field(line, "from", to - 7);
    if (from < 0) from = 0;
    if (to < from) return debug_send_error(id, "to < from");
    Window w(k_timeline_buf);
    if (!w.buf) return debug_send_error(id, "alloc failed");
    w.t.put("{\"id\":%d,\"ok\":true,\"total\":%llu,\"frames\":[%u,%u],\"events\":[", id, static_cast<ull>(total), oldest_frame,
            newest_frame);
    int written = 0;
    for (u64 s = total - kept; s < total && written < k_timeline_events && w.t.len <= k_timeline_stop; ++s) {
        if (!gpu_timeline_get(s, &e)) continue;
        if (e.frame < static_cast<u32>(from) || e.frame > static_cast<u32>(to)) continue;
        w.t.put("%s[%llu,%llu,%u,\"%s\",%u,%u]", written ? "," : "", static_cast<ull>(s), static_cast<ull>(e.cycle), e.frame,
                gpu_timeline_kind_name(e.kind), e.a, e.b);
        ++written;
    }
    w.t.put("],\"truncated\":%s}", written == k_timeline_events ? "true" : "false");
    debug_server_send_fmt("%s", w.buf);
}

// ------------------------------------------------------------ host display

void handle_display_aspect(int id, const char* line) {
    const int num = cmd_int_field(line, "num", -1), den = cmd_int_field(line, "den", -1);
    const int adaptive = cmd_int_field(line, "adaptive", 0) ? 1 : 0;
    if (num < 0 || den < 0 ||
        !psx_debug_display_aspect(static_cast<unsigned>(num), static_cast<unsigned>(den), adaptive))
        return debug_send_error(id, "invalid display aspect (4:3 or wider, terms 1..99)");
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"num\":%d,\"den\":%d,\"adaptive\":%d}", id, num, den, adaptive);
}

void handle_window_size(int id, const char* line) {
    const int w = cmd_int_field(line, "w", -1), h = cmd_int_field(line, "h", -1);
    if (!psx_debug_window_size(w, h)) return debug_send_error(id, "need a window and 64<=w,h<=16384");
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"w\":%d,\"h\":%d}", id, w, h);
}

void handle_scanline(int id, const char* line) {
    const int on = cmd_int_field(line, "on", -1), pct = cmd_int_field(line, "pct", -1);
    float strength = 0;
    const int current = psx_video_get_scanlines(&strength);
    psx_video_set_scanlines(on >= 0 ? on != 0 : current, pct >= 0 && pct <= 100 ? pct / 100.0f : strength);
    const int now = psx_video_get_scanlines(&strength);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"scanlines\":%d,\"strength_pct\":%d}", id, now,
                          static_cast<int>(strength * 100.0f + 0.5f));
}

void handle_debug_key(int id, const char* line) {
    int key = -1;
    char state[256] = "";
    bool ok = false;
    if (json_get_int(line, "key", &key) && ((key >= 0 && key <= 9) || (key >= 110 && key <= 112))) {
        const int ch = key <= 9 ? '0' + key : key - 12;
        ok = psx_debug_toggle_key(ch, state, sizeof state) != 0;
        for (char* p = state; *p; ++p)
            if (*p == '"' || *p == '\\') *p = '\'';
    }
    debug_server_send_fmt("{\"id\":%d,\"ok\":%s,\"state\":\"%s\"}", id, ok ? "true" : "false", state);
}

}  // namespace

void debug_command_group_present_rings() {
    debug_command_register("present_image_ring_stats", handle_present_image_ring_stats);
    debug_command_register("present_image_ring_get", handle_present_image_ring_get);
    debug_command_register("render_thread", handle_render_thread);
    debug_command_register("frame_gen", handle_frame_gen);
    debug_command_register("gl_coh_ring", handle_gl_coh_ring);
    debug_command_register("gl_present_ring", handle_gl_present_ring);
    debug_command_register("present_ring", handle_present_ring);
    debug_command_register("gpu_timeline", handle_gpu_timeline);
    debug_command_register("display_aspect", handle_display_aspect);
    debug_command_register("window_size", handle_window_size);
    debug_command_register("scanline", handle_scanline);
    debug_command_register("debug_key", handle_debug_key);
}
