// Commands: the emulated GPU's display and drawing state with the
// widescreen state, VRAM pixels, the geometry and texture corrections, the
// PGXP switches and counters, the PGXP rings (precise triangles, stores,
// word lookup misses), PGXP shadow records and the precise NCLIP
// statistics. "pgxp" and "nclip_stats" also switch options.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "diagnostics/debug_server/command_text.h"
#include "diagnostics/debug_server/debug_server.h"
#include "render/gl/gl_pgxp.h"
#include "runtime/core/gte.h"
#include "runtime/core/pgxp.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/ws_debug.h"

namespace {


unsigned long long ull(u64 v) { return static_cast<unsigned long long>(v); }

void handle_gpu_state(int id, const char*) {
    GpuDisplayInfo d{};
    gpu_get_display_info(&d);
    int x1 = 0, x2 = 0, y1 = 0, y2 = 0, h1 = 0, h2 = 0;
    gpu_get_crtc_debug(&x1, &x2, &y1, &y2, &h1, &h2);
    u64 nop = 0, fill = 0, draw = 0, env = 0, copy = 0;
    gpu_get_gp0_stats(&nop, &fill, &draw, &env, &copy);
    i32 area[6] = {};
    gpu_get_draw_area(area);
    i32 split = 0, left_age = 0, right_age = 0;
    gpu_vertical_split_debug(&split, &left_age, &right_age);
    WsDebugRecord w{};
    gpu_ws_get_debug(&w);
    char buf[6144];
    CommandText t{buf, sizeof buf};
    buf[0] = '\0';
    t.put("{\"id\":%d,\"ok\":true,\"display_x\":%d,\"display_y\":%d,\"width\":%d,\"height\":%d,\"screen_offset_y\":%d,"
          "\"depth\":%d,\"depth24\":%d,\"disabled\":%d,\"h_display\":[%u,%u],\"v_display\":[%u,%u],\"hres1\":%u,"
          "\"hres2\":%u,\"gpustat\":\"0x%08X\",\"gp0_writes\":%llu,\"gp0_nop\":%llu,\"gp0_fill\":%llu,\"gp0_draw\":%llu,"
          "\"gp0_env\":%llu,\"gp0_copy\":%llu,\"draw_area\":[%u,%u,%u,%u],\"draw_offset\":[%d,%d],"
          "\"vertical_split\":{\"active\":%d,\"left_age\":%d,\"right_age\":%d}",
          id, d.display_x, d.display_y, d.width, d.height, d.screen_offset_y, d.depth24 ? 24 : 15, d.depth24,
          d.disabled, static_cast<u32>(x1), static_cast<u32>(x2), static_cast<u32>(y1), static_cast<u32>(y2),
          static_cast<u32>(h1), static_cast<u32>(h2), gpu_read_gpustat(), ull(gpu_get_gp0_count()), ull(nop),
          ull(fill), ull(draw), ull(env), ull(copy), static_cast<u32>(area[0]), static_cast<u32>(area[1]),
          static_cast<u32>(area[2]), static_cast<u32>(area[3]), area[4], area[5], split, left_age, right_age);
    t.put(",\"ws\":{\"configured\":%d,\"active\":%d,\"game_mode\":%d,\"present_native_43\":%d,\"x_margin\":%d,"
          "\"activation_margin\":%d,\"squash\":[%d,%d],\"mode\":%d,\"nw_extra\":%d,\"view_anchor\":%d,\"view_left\":%d,"
          "\"view_right\":%d,\"view_shift\":%d,\"view_padding\":[%d,%d],\"bg2d_generations\":%u,\"cur_frame\":%llu,"
          "\"last_tag_frame\":%u,\"last_3d_frame\":%u,\"gte_verts\":%u,\"last_world3d_frame\":%u,\"ovh_prims\":%u,"
          "\"last_ovh_frame\":%u",
          w.configured, w.active, w.game_mode, w.present_native_43, w.x_margin, w.activation_margin, w.xnum, w.xden,
          w.mode, w.nw_extra, w.view_anchor, w.view_left, w.view_right, w.view_shift, w.view_pad_left,
          w.view_pad_right, w.bg2d_generations, ull(w.cur_frame), w.last_tag_frame, w.last_3d_frame, w.gte_verts,
          w.last_world3d_frame, w.ovh_prims, w.last_ovh_frame);
    t.put(",\"auto_ui\":{\"configured\":%d,\"in_place\":%d,\"dense\":%d,\"ot_rank\":%u,\"candidates\":%llu,"
          "\"transforms\":%llu},\"aspect_cone\":{\"calls\":%llu,\"identity_43\":%llu,\"vanilla_keep\":%llu,"
          "\"visible_keep\":%llu,\"guard_keep\":%llu,\"hysteresis_keep\":%llu,\"outside_reject\":%llu,"
          "\"queue_reject\":%llu,\"queue_highwater\":[%u,%u,%u]},\"terrain_angle\":{\"calls\":%llu,\"identity_43\":%llu,"
          "\"max_vanilla\":%u,\"max_widened\":%u}",
          w.auto_ui_configured, w.auto_ui_in_place, w.auto_ui_dense, static_cast<u32>(w.ot_rank), ull(w.candidates),
          ull(w.transforms), ull(w.cone[0]), ull(w.cone[1]), ull(w.cone[2]), ull(w.cone[3]), ull(w.cone[4]),
          ull(w.cone[5]), ull(w.cone[6]), ull(w.cone[7]), w.queue_highwater[0], w.queue_highwater[1],
          w.queue_highwater[2], ull(w.angle_calls), ull(w.angle_identity_43), w.angle_max_vanilla, w.angle_max_widened);
    t.put(",\"backdrop\":{\"veto\":%d,\"eval_frame\":%u,\"rects\":%u,\"full\":%d,\"short\":%d,\"x\":[%d,%d],\"reveal\":%d,"
          "\"canon_pct\":%u,\"left_pct\":%u,\"right_pct\":%u,\"last_short\":%u,\"evaluations\":%llu,\"short_frames\":%llu}}}",
          w.veto, w.eval_frame, static_cast<u32>(w.rects), w.full, w.short_, w.x_min, w.x_max, w.reveal,
          static_cast<u32>(w.canon_pct), static_cast<u32>(w.left_pct), static_cast<u32>(w.right_pct), w.last_short,
          ull(w.evaluations), ull(w.short_frames));
    debug_server_send_line(buf);
}

void handle_geom_correction(int id, const char*) {
    int lookups = 0, hits = 0, miss_unrec = 0, miss_ambig = 0;
    gte_geometry_correction_stats(&lookups, &hits, &miss_unrec, &miss_ambig);
    u64 calls = 0, armed = 0, disabled = 0, no_source = 0, misses = 0;
    gpu_texture_correction_stats(&calls, &armed, &disabled, &no_source, &misses);
    u64 p[27] = {};
    pgxp_get_stats(p);
    char buf[3072];
    CommandText t{buf, sizeof buf};
    buf[0] = '\0';
    t.put("{\"id\":%d,\"ok\":true,\"geometry_correction\":%d,\"texture_correction\":%d,\"geometry_vertex_hits\":%u,"
          "\"perspective_triangles\":%u,\"texcorr\":{\"attempts\":%llu,\"armed\":%llu,\"no_correction\":%llu,"
          "\"no_source\":%llu,\"no_depth\":%llu},\"lookups\":%u,\"miss_unrecorded\":%u,\"miss_ambiguous\":%u",
          id, gte_geometry_correction_enabled(), gpu_texture_correction_enabled(), static_cast<u32>(hits),
          static_cast<u32>(gpu_texture_correction_hits()), ull(calls), ull(armed), ull(disabled), ull(no_source),
          ull(misses), static_cast<u32>(lookups), static_cast<u32>(miss_unrec), static_cast<u32>(miss_ambig));
    t.put(",\"pgxp\":{\"enabled\":%d,\"cpu_mode\":%d,\"tolerance\":%.3f,\"position_fallback\":%d,"
          "\"preserve_projection\":%d,\"culling\":%d",
          pgxp_enabled(), pgxp_cpu_mode(), static_cast<double>(pgxp_tolerance()), pgxp_position_fallback(),
          pgxp_preserve_projection(), pgxp_culling());
    static const char* names[21] = {"lookups",         "dataflow_hit",   "fallback_hit",        "native",
                                    "value_mismatch",  "trunc_reject",   "tolerance_reject",    "depth_only",
                                    "w_valid",         "produced",       "swc2_stores",         "ppp_produced",
                                    "ppp_window_fallback", "tri_precise", "tri_mixed",          "tri_native",
                                    "rect_bypass",     "rect_partial",   "nclip_precise",       "nclip_disagree",
                                    "nclip_corrected"};
    for (int i = 0; i < 21; ++i) t.put(",\"%s\":%llu", names[i], ull(p[i]));
    t.put(",\"word\":{\"lookups\":%llu,\"hit\":%llu,\"untracked\":%llu,\"mismatch\":%llu,\"partial\":%llu,\"no_z\":%llu}}}",
          ull(p[21]), ull(p[22]), ull(p[23]), ull(p[24]), ull(p[25]), ull(p[26]));
    debug_server_send_line(buf);
}

// "tolerance": the text after the key (blanks, quotes and colons skipped)
// read as a decimal number when it starts with a digit, '.' or '-'.
bool tolerance_field(const char* line, float* out) {
    const char* p = std::strstr(line, "\"tolerance\"");
    if (!p) return false;
    p += 11;
    while (*p == ' ' || *p == '\t' || *p == '"' || *p == ':') ++p;
    if (!((*p >= '0' && *p <= '9') || *p == '.' || *p == '-')) return false;
    *out = std::strtof(p, nullptr);
    return true;
}

void handle_pgxp(int id, const char* line) {
    int geometry = -1, texture = -1, v = -1;
    const bool geometry_given = json_get_int(line, "geometry", &geometry) && geometry >= 0;
    if (geometry_given) gte_geometry_correction_set(geometry != 0);
    if (json_get_int(line, "texture", &texture) && texture >= 0) gpu_texture_correction_set(texture != 0);
    else if (geometry_given) gpu_texture_correction_set(gpu_texture_correction_enabled());
    if (json_get_int(line, "cpu_mode", &v) && v >= 0) pgxp_set_cpu_mode(v != 0);
    v = -1;
    if (json_get_int(line, "position_fallback", &v) && v >= 0) pgxp_set_position_fallback(v != 0);
    v = -1;
    if (json_get_int(line, "preserve_projection", &v) && v >= 0) pgxp_set_preserve_projection(v != 0);
    v = -1;
    if (json_get_int(line, "culling", &v) && v >= 0) pgxp_set_culling(v != 0);
    float tol = 0;
    if (tolerance_field(line, &tol)) pgxp_set_tolerance(tol);
    u64 tris = 0, clears = 0, seams = 0, reasons[5] = {};
    gl_renderer_pgxp_render_stats(&tris, &clears, &seams);
    gl_renderer_pgxp_depth_clear_reasons(reasons);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"enabled\":%d,\"cpu_mode\":%d,\"tolerance\":%.3f,\"position_fallback\":%d,"
                          "\"preserve_projection\":%d,\"culling\":%d,\"suppress\":%u,\"active\":%d,\"depth_buffer\":%d,"
                          "\"depth_tris\":%llu,\"depth_clears\":%llu,\"seam_tris\":%llu,\"depth_clear_reasons\":{"
                          "\"config\":%llu,\"area\":%llu,\"fill\":%llu,\"threshold\":%llu,\"present\":%llu}}",
                          id, pgxp_enabled(), pgxp_cpu_mode(), static_cast<double>(pgxp_tolerance()),
                          pgxp_position_fallback(), pgxp_preserve_projection(), pgxp_culling(),
                          static_cast<u32>(pgxp_test_suppress_depth()), pgxp_test_active(), gl_renderer_get_pgxp_depth(),
                          ull(tris), ull(clears), ull(seams), ull(reasons[0]), ull(reasons[1]), ull(reasons[2]),
                          ull(reasons[3]), ull(reasons[4]));
}

template <typename T>
T read_at(const u8* b, std::size_t off) {
    T v;
    std::memcpy(&v, b + off, sizeof v);
    return v;
}

void handle_pgxp_tri_ring(int id, const char* line) {
    const int frame = cmd_int_field(line, "frame", -1), pass = cmd_int_field(line, "pass", -1);
    const bool rect = std::strstr(line, "\"x0\"") != nullptr;
    const int x0 = cmd_int_field(line, "x0", -2048), y0 = cmd_int_field(line, "y0", -2048);
    const int x1 = cmd_int_field(line, "x1", 2047), y1 = cmd_int_field(line, "y1", 2047);
    const int count = cmd_clamp(cmd_int_field(line, "count", 4096), 1, 16384);
    PgxpTriangleRecord* ring = nullptr;
    u32 cap = 0;
    const u64 total = pgxp_tri_ring(&ring, &cap);
    std::vector<u64> picked;
    const u64 kept = total < cap ? total : cap;
    for (u64 k = 0; k < kept && picked.size() < static_cast<std::size_t>(count); ++k) {
        const u64 s = total - 1 - k;
        const u8* b = ring[s % cap].bytes;
        if (frame >= 0 && read_at<u32>(b, 8) != static_cast<u32>(frame)) continue;
        if (pass >= 0 && b[17] != (pass & 0xFF)) continue;
        if (rect) {
            bool inside = false;
            for (int v = 0; v < 3; ++v) {
                const int x = read_at<i16>(b, 24 + 2 * v), y = read_at<i16>(b, 30 + 2 * v);
                inside = inside || (x >= x0 && x <= x1 && y >= y0 && y <= y1);
            }
            if (!inside) continue;
        }
        picked.push_back(s);
    }
    const std::size_t size = picked.size() * 400 + 256;
    CommandText t{static_cast<char*>(std::malloc(size)), size};
    if (!t.buf) return debug_send_error(id, "oom");
    t.buf[0] = '\0';
    t.put("{\"id\":%d,\"ok\":true,\"total\":%llu,\"count\":%d,\"tris\":[", id, ull(total), static_cast<int>(picked.size()));
    for (std::size_t i = picked.size(); i-- > 0;) {
        const u8* b = ring[picked[i] % cap].bytes;
        t.put("%s{\"seq\":%llu,\"f\":%u,\"a\":\"0x%08X\",\"op\":\"0x%02X\",\"pass\":%u,\"v\":[", i + 1 < picked.size() ? "," : "",
              ull(read_at<u64>(b, 0)), read_at<u32>(b, 8), read_at<u32>(b, 12), b[16], b[17]);
        for (int v = 0; v < 3; ++v)
            t.put("%s[%u,\"0x%08X\",%d,%d,%d,%d,%u,%u]", v ? "," : "", b[21 + v], read_at<u32>(b, 36 + 4 * v),
                  read_at<i16>(b, 24 + 2 * v), read_at<i16>(b, 30 + 2 * v), read_at<i32>(b, 48 + 4 * v),
                  read_at<i32>(b, 60 + 4 * v), b[18 + v], read_at<u16>(b, 72 + 2 * v));
        t.put("]}");
    }
    t.put("]}");
    debug_server_send_line(t.buf);
    std::free(t.buf);
}

void handle_pgxp_store_ring(int id, const char* line) {
    u32 lo = 0, hi = 0xFFFFFFFFu, pc = 0;
    json_get_hex(line, "addr_lo", &lo);
    json_get_hex(line, "addr_hi", &hi);
    const bool pc_given = json_get_hex(line, "pc", &pc) != 0;
    const int frame = cmd_int_field(line, "frame", -1);
    const int count = cmd_clamp(cmd_int_field(line, "count", 1024), 1, 65536);
    PgxpStoreRecord* ring = nullptr;
    u32 cap = 0;
    const u64 total = pgxp_store_ring(&ring, &cap);
    if (!cap || !ring) return debug_send_error(id, "pgxp store ring not allocated (engine never armed)");
    std::vector<u64> picked;
    const u64 kept = total < cap ? total : cap;
    for (u64 k = 0; k < kept && picked.size() < static_cast<std::size_t>(count); ++k) {
        const u64 s = total - 1 - k;
        const PgxpStoreRecord& r = ring[s % cap];
        if (frame >= 0 && r.frame != static_cast<u32>(frame)) continue;
        if (r.addr < lo || r.addr >= hi) continue;
        if (pc_given && r.pc != pc) continue;
        picked.push_back(s);
    }
    const std::size_t size = picked.size() * 200 + 256;
    CommandText t{static_cast<char*>(std::malloc(size)), size};
    if (!t.buf) return debug_send_error(id, "oom");
    t.buf[0] = '\0';
    t.put("{\"id\":%d,\"ok\":true,\"total\":%llu,\"count\":%d,\"stores\":[", id, ull(total), static_cast<int>(picked.size()));
    for (std::size_t i = picked.size(); i-- > 0;) {
        const PgxpStoreRecord& r = ring[picked[i] % cap];
        t.put("%s{\"seq\":%llu,\"f\":%u,\"pc\":\"0x%08X\",\"a\":\"0x%08X\",\"v\":\"0x%08X\",\"op\":\"0x%02X\",\"reg\":%u,"
              "\"src_live\":%u,\"src_flags\":%u,\"dst_flags\":%u,\"x16\":%d,\"y16\":%d}",
              i + 1 < picked.size() ? "," : "", ull(r.seq), r.frame, r.pc, r.addr, r.value, r.opcode, r.src_reg,
              r.src_current, r.src_flags, r.result_flags, r.x, r.y);
    }
    t.put("]}");
    debug_server_send_line(t.buf);
    std::free(t.buf);
}

char s_shadow_text[28800];

void handle_pgxp_shadow(int id, const char* line) {
    char space[16] = "";
    json_get_str(line, "space", space, sizeof space);
    const int kind = std::strcmp(space, "gpr") == 0 ? 1 : (std::strcmp(space, "gte") == 0 ? 2 : 0);
    const int count = cmd_clamp(cmd_int_field(line, "count", 1), 1, 256);
    u32 key = 0;
    if (kind) key = static_cast<u32>(cmd_int_field(line, "index", 0));
    else json_get_hex(line, "addr", &key);
    CommandText t{s_shadow_text, sizeof s_shadow_text};
    s_shadow_text[0] = '\0';
    t.put("{\"id\":%d,\"ok\":true,\"slots\":[", id);
    for (int i = 0; i < count && t.len <= 28671; ++i, key += kind ? 1u : 4u) {
        int live = 0, raw = 0, flags = 0, x = 0, y = 0;
        int16_t z = 0;
        if (!pgxp_debug_shadow(kind, key, &live, &raw, &flags, &x, &y, &z)) break;
        t.put("%s{\"key\":\"0x%08X\",\"live\":%d,\"value\":\"0x%08X\",\"flags\":%u,\"x16\":%d,\"y16\":%d,\"z\":%u}",
              i ? "," : "", key, live, static_cast<u32>(raw), static_cast<u32>(flags), x, y, static_cast<u16>(z));
    }
    t.put("]}");
    debug_server_send_fmt("%s", s_shadow_text);
}

const char* miss_reason(u8 r) {
    static const char* names[] = {"?", "untracked", "mismatch", "partial", "no_z"};
    return r < 5 ? names[r] : "?";
}

void handle_pgxp_miss_ring(int id, const char* line) {
    int count = cmd_int_field(line, "count", 256);
    if (count < 0) count = 0;
    PgxpWordMissRecord* ring = nullptr;
    u32 cap = 0;
    const u64 total = pgxp_word_miss_ring(&ring, &cap);
    u64 n = total < cap ? total : cap;
    if (n > static_cast<u64>(count)) n = static_cast<u64>(count);
    const std::size_t size = n * 160 + 256;
    CommandText t{static_cast<char*>(std::malloc(size)), size};
    if (!t.buf) return debug_send_error(id, "oom");
    t.buf[0] = '\0';
    t.put("{\"id\":%d,\"ok\":true,\"total\":%llu,\"entries\":[", id, ull(total));
    for (u64 s = total - n, i = 0; s < total; ++s, ++i) {
        const PgxpWordMissRecord& r = ring[s % cap];
        t.put("%s{\"seq\":%llu,\"addr\":\"0x%08X\",\"packet\":\"0x%08X\",\"shadow\":\"0x%08X\",\"flags\":%u,\"live\":%u,"
              "\"reason\":\"%s\"}",
              i ? "," : "", ull(r.seq), r.addr, r.raw_asked, r.raw_recorded, r.flags, r.current, miss_reason(r.reason));
    }
    t.put("]}");
    debug_server_send_line(t.buf);
    std::free(t.buf);
}

GteNclipRecord s_nclip_funcs[256], s_nclip_sites[256];

void handle_nclip_stats(int id, const char* line) {
    const int funcs = gte_nclip_func_stats(s_nclip_funcs, 256), sites = gte_nclip_site_stats(s_nclip_sites, 256);
    u64 hits = 0, fallbacks = 0, disagreements = 0;
    gte_nclip_precise_stats(&hits, &fallbacks, &disagreements);
    const std::size_t size = static_cast<std::size_t>(funcs + sites) * 72 + 256;
    CommandText t{static_cast<char*>(std::malloc(size)), size};
    if (!t.buf) return debug_send_error(id, "alloc failed");
    t.buf[0] = '\0';
    t.put("{\"id\":%d,\"ok\":true,\"enabled\":%d,\"exact\":%d,\"hits\":%llu,\"fallbacks\":%llu,\"disagreements\":%llu,"
          "\"funcs\":[",
          id, gpu_ws_precise_nclip_enabled(), gte_nclip_exact_enabled(), ull(hits), ull(fallbacks), ull(disagreements));
    for (int i = 0; i < funcs; ++i)
        t.put("%s[\"0x%08X\",%u,%u,%u,%u]", i ? "," : "", s_nclip_funcs[i].key, s_nclip_funcs[i].calls,
              s_nclip_funcs[i].count2, s_nclip_funcs[i].count3, s_nclip_funcs[i].frame);
    t.put("],\"sites\":[");
    for (int i = 0; i < sites; ++i)
        t.put("%s[\"0x%08X\",%u,%u,%u,%u]", i ? "," : "", s_nclip_sites[i].key, s_nclip_sites[i].calls,
              s_nclip_sites[i].count2, s_nclip_sites[i].count3, s_nclip_sites[i].frame);
    t.put("]}");
    debug_server_send_fmt("%s", t.buf);
    std::free(t.buf);
    // The answer shows the state before these changes.
    if (cmd_int_field(line, "reset", 0) != 0) gte_nclip_stats_reset();
    int exact = -1;
    if (json_get_int(line, "exact", &exact) && exact >= 0) gte_nclip_exact_set_enabled(exact);
}

void handle_vram_peek(int id, const char* line) {
    const int x = cmd_int_field(line, "x", 0), y = cmd_int_field(line, "y", 0);
    const int w = cmd_clamp(cmd_int_field(line, "w", 8), 1, 128), h = cmd_clamp(cmd_int_field(line, "h", 1), 1, 128);
    char* hex = static_cast<char*>(std::malloc(static_cast<std::size_t>(w * h) * 4 + 1));
    if (!hex) return debug_send_error(id, "alloc failed");
    int pos = 0;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            pos += std::snprintf(hex + pos, 5, "%04x", gpu_vram_peek(static_cast<u32>(x + c), static_cast<u32>(y + r)));
    hex[pos] = '\0';
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"x\":%d,\"y\":%d,\"w\":%d,\"h\":%d,\"hex\":\"%s\"}", id, x, y, w, h, hex);
    std::free(hex);
}

}  // namespace

void debug_command_group_gpu_pgxp() {
    debug_command_register("gpu_state", handle_gpu_state);
    debug_command_register("geom_correction", handle_geom_correction);
    debug_command_register("pgxp", handle_pgxp);
    debug_command_register("pgxp_tri_ring", handle_pgxp_tri_ring);
    debug_command_register("pgxp_store_ring", handle_pgxp_store_ring);
    debug_command_register("pgxp_shadow", handle_pgxp_shadow);
    debug_command_register("pgxp_miss_ring", handle_pgxp_miss_ring);
    debug_command_register("nclip_stats", handle_nclip_stats);
    debug_command_register("vram_peek", handle_vram_peek);
}
