// Commands that tune and inspect the widescreen projection and HUD while
// the game runs: the margin override, the GTE display aspect, native
// widescreen and its projection correction, the HUD tag rectangles and tag
// statistics, the far SZ threshold, the dome expansion and its probe, and
// one aspect-cone site. Settings last for the run and are not saved.
#include <cstdio>
#include <utility>

#include "diagnostics/debug_server/debug_server.h"
#include "frontend/mod_setters.h"
#include "runtime/core/gte.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/widescreen.h"
#include "runtime/gpu/ws_debug.h"
#include "runtime/gpu/ws_tags.h"

namespace {

constexpr int k_unset = -123456789;

unsigned long long ull(u64 v) { return static_cast<unsigned long long>(v); }

void handle_ws_margin(int id, const char* line) {
    int value = -2;
    if (!json_get_int(line, "value", &value) || value < -1)
        return debug_send_error(id, "missing value (>=0 to force, -1 to clear)");
    gpu_ws_set_margin_override(value);
    WsDebugRecord w{};
    gpu_ws_get_debug(&w);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"override\":%d,\"x_margin\":%d,\"activation_margin\":%d,\"active\":%d}", id,
                          value, w.x_margin, w.activation_margin, w.active);
}

void handle_ws_hud_mode(int id, const char* line) {
    int v = -1;
    if (!json_get_int(line, "tag_rects", &v) || v < 0) return debug_send_error(id, "missing tag_rects (0|1)");
    gpu_ws_set_nw_hud_tag_rects(v);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"tag_rects\":%d}", id, v ? 1 : 0);
}

void tag_stats_json(const WsTagStats& s, char* out, std::size_t size) {
    std::snprintf(out, size,
                  "{\"tag_calls\":%llu,\"tag_rejected\":%llu,\"hit\":%llu,\"stale\":%llu,\"guard_mismatch\":%llu,"
                  "\"last_tag_frame\":%u,\"last_hit_frame\":%u}",
                  ull(s.calls), ull(s.rejected), ull(s.hits), ull(s.stale), ull(s.guard_mismatch), s.last_tag_frame,
                  s.last_hit_frame);
}

void handle_ws_tag_stats(int id, const char*) {
    WsTagStats hud{}, bg{};
    gpu_ws_get_tag_stats(&hud, &bg);
    char a[320], b[320];
    tag_stats_json(hud, a, sizeof a);
    tag_stats_json(bg, b, sizeof b);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"frame\":%llu,\"hud\":%s,\"background\":%s}", id, ull(s_frame_count), a, b);
}

void handle_ws_aspect_cone_site(int id, const char* line) {
    u32 address = 0;
    if (!json_get_hex(line, "address", &address)) return debug_send_error(id, "missing address");
    u32 out[18] = {};
    if (!gpu_ws_get_aspect_cone_site_debug(address & 0x1FFFFFFFu, out))
        return debug_send_error(id, "aspect-cone site not configured");
    u64 c[8];
    for (int i = 0; i < 8; ++i) c[i] = static_cast<u64>(out[2 + 2 * i]) | static_cast<u64>(out[3 + 2 * i]) << 32;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"address\":\"0x%08X\",\"calls\":%llu,\"identity_43\":%llu,"
                          "\"vanilla_keep\":%llu,\"visible_keep\":%llu,\"guard_keep\":%llu,\"hysteresis_keep\":%llu,"
                          "\"outside_reject\":%llu,\"queue_reject\":%llu}",
                          id, out[0], ull(c[0]), ull(c[1]), ull(c[2]), ull(c[3]), ull(c[4]), ull(c[5]), ull(c[6]),
                          ull(c[7]));
}

void handle_ws_aspect(int id, const char* line) {
    int num = 0, den = 0;
    if (!json_get_int(line, "num", &num) || !json_get_int(line, "den", &den) || num <= 0 || den <= 0)
        return debug_send_error(id, "need num>0 den>0 (4 3 = squash off)");
    gte_set_display_aspect(num, den);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"num\":%d,\"den\":%d}", id, num, den);
}

void handle_ws_nw(int id, const char* line) {
    int on = -1, correction = -1;
    if (json_get_int(line, "on", &on) && on >= 0) psx_ws_set_native_wide(on);
    if (json_get_int(line, "projection_correction", &correction) && correction >= 0)
        psx_mod_set_native_wide_projection_correction(correction);
    WsDebugRecord w{};
    gpu_ws_get_debug(&w);
    u64 vertices = 0;
    const int corr = gpu_ws_native_wide_projection_correction(&vertices);
    // Oversize-triangle recovery is not counted by this renderer: 0.
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"native_wide\":%d,\"mode\":%d,\"nw_extra\":%d,\"projection_correction\":%d,"
                          "\"projection_vertices\":%llu,\"nclip_rescues\":%llu,\"oversize_triangles\":%llu}",
                          id, psx_ws_get_native_wide(), w.mode, w.nw_extra, corr, ull(vertices),
                          ull(gpu_ws_native_wide_nclip_rescues()), 0ull);
}

void handle_ws_far_threshold(int id, const char* line) {
    int t = k_unset;
    if (json_get_int(line, "t", &t) && t != k_unset) gte_ws_set_far_threshold(t);
    int mn = 0, mx = 0, n = 0, far = 0;
    gte_ws_get_sz_stats(&mn, &mx, &n, &far);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"threshold\":%d,\"sz_min\":%d,\"sz_max\":%d,\"sz_n\":%u,\"sz_far\":%u}", id,
                          gte_ws_get_far_threshold(), n ? mn : 0, mx, static_cast<u32>(n), static_cast<u32>(far));
}

void handle_ws_dome(int id, const char* line) {
    int on = 1, num = 16, den = 9;
    json_get_int(line, "on", &on);
    json_get_int(line, "num", &num);
    json_get_int(line, "den", &den);
    gte_ws_set_dome_expand(on, num, den);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"on\":%d,\"num\":%d,\"den\":%d}", id, on ? 1 : 0, num, den);
}

void handle_ws_dome_probe(int id, const char* line) {
    int on = -1, thr = -1;
    json_get_int(line, "on", &on);
    json_get_int(line, "thr", &thr);
    if (on >= 0) gte_dome_probe(on, thr);
    int32_t ra[48], n[48], maxsz[48];
    int count = gte_dome_probe_dump(ra, n, maxsz, 48);
    if (count < 0) count = 0;
    // Stable insertion sort by hit count, largest first.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && n[j] > n[j - 1]; --j) {
            std::swap(ra[j], ra[j - 1]);
            std::swap(n[j], n[j - 1]);
            std::swap(maxsz[j], maxsz[j - 1]);
        }
    char buf[4096];
    int pos = std::snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"n\":%d,\"funcs\":[", id, count);
    for (int i = 0; i < count && pos < 4016; ++i)
        pos += std::snprintf(buf + pos, sizeof buf - static_cast<std::size_t>(pos), "%s{\"ra\":\"0x%08X\",\"n\":%u,\"max_sz\":%d}",
                             i ? "," : "", static_cast<u32>(ra[i]), static_cast<u32>(n[i]), maxsz[i]);
    std::snprintf(buf + pos, sizeof buf - static_cast<std::size_t>(pos), "]}");
    debug_server_send_line(buf);
}

}  // namespace

void debug_command_group_ws_projection() {
    debug_command_register("ws_margin", handle_ws_margin);
    debug_command_register("ws_hud_mode", handle_ws_hud_mode);
    debug_command_register("ws_tag_stats", handle_ws_tag_stats);
    debug_command_register("ws_aspect_cone_site", handle_ws_aspect_cone_site);
    debug_command_register("ws_aspect", handle_ws_aspect);
    debug_command_register("ws_nw", handle_ws_nw);
    debug_command_register("ws_far_threshold", handle_ws_far_threshold);
    debug_command_register("ws_dome", handle_ws_dome);
    debug_command_register("ws_dome_probe", handle_ws_dome_probe);
}
