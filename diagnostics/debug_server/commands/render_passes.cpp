// Commands that report the renderer's render passes, stereo pairs and the
// OpenXR layer (not built into this program: its records stay idle), and
// that arm the pass and stereo image dumps and the debug refusal switch.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "diagnostics/debug_server/command_text.h"
#include "diagnostics/debug_server/debug_server.h"
#include "render/gl/gl_render_pass.h"
#include "render/gl/gl_xr.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/render_pass.h"
#include "runtime/core/render_pass_mods.h"
#include "runtime/devices/pad_ext.h"

namespace {

using ull = unsigned long long;

constexpr std::size_t k_path_max = 400;
constexpr std::size_t k_detail_max = 1152;
constexpr std::size_t k_failure_max = 2048;
constexpr std::size_t k_admission_max = 768;
constexpr std::size_t k_captures_size = 32768;
constexpr int k_captures_max = 100;
constexpr int k_stereo_dump_max = 100;

const char* text(const char* s) { return s ? s : ""; }

// JSON escape into out (size bytes); stops before the first character that
// would not fit.
void escape_json(const char* in, char* out, std::size_t size) {
    std::size_t n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(in); *p; ++p) {
        char piece[8];
        int len;
        if (*p < 0x20) len = std::snprintf(piece, sizeof piece, "\\u%04X", *p);
        else if (*p == '"' || *p == '\\') len = std::snprintf(piece, sizeof piece, "\\%c", *p);
        else {
            piece[0] = static_cast<char>(*p);
            piece[1] = 0;
            len = 1;
        }
        if (n + static_cast<std::size_t>(len) + 1 > size) break;
        std::memcpy(out + n, piece, static_cast<std::size_t>(len));
        n += static_cast<std::size_t>(len);
    }
    out[n] = 0;
}

// A client folder inside "debug_out/": relative, no "." or ".." parts, no
// symbolic link on the way; made when missing. Returns 0 with an error text.
int debug_out_folder(const char* client, char* out, std::size_t size, const char** error) {
    *error = nullptr;
    if (!client[0] || client[0] == '/') {
        *error = "path must be relative";
        return 0;
    }
    char copy[k_path_max + 1];
    std::snprintf(copy, sizeof copy, "%s", client);
    std::size_t len = std::snprintf(out, size, "debug_out");
    mkdir(out, 0755);
    char* save = nullptr;
    for (char* part = strtok_r(copy, "/", &save); part; part = strtok_r(nullptr, "/", &save)) {
        if (!std::strcmp(part, "..") || !std::strcmp(part, ".")) {
            *error = "path may not contain ..";
            return 0;
        }
        len += std::snprintf(out + len, size - len, "/%s", part);
        if (len >= size) {
            *error = "path too long";
            return 0;
        }
        mkdir(out, 0755);
        struct stat st;
        if (lstat(out, &st) != 0 || !S_ISDIR(st.st_mode)) {
            *error = "cannot open folder";
            return 0;
        }
    }
    return 1;
}

void handle_render_pass_stats(int id, const char*) {
    RenderPassStats s{};
    render_pass_get_stats(&s);
    DirtyRamSpanFailure span{};
    dirty_ram_span_last_failure(&span);
    static char detail[k_detail_max];
    escape_json(s.last_abort_detail, detail, sizeof detail);
    static char failure[k_failure_max];
    const RenderPassAttempt& a = s.last_failure;
    if (a.reason) {
        const RenderPassGlDiag& g = a.gl;
        std::snprintf(
            failure, sizeof failure,
            "{\"reason\":\"%s\",\"attempt\":%llu,\"plan\":%llu,\"guest_cycle\":%llu,\"status\":%u,\"alpha_q16\":%u,"
            "\"struct_size\":%u,\"rect\":{\"x\":%u,\"y\":%u,\"w\":%u,\"h\":%u},\"gl\":{\"reason\":\"%s\","
            "\"resource\":\"%s\",\"status\":%u,\"active\":%d,\"open_gen\":%d,\"generation\":%d,\"valid\":%d,"
            "\"promoted\":%d,\"hr_scale\":%d,\"out_scale\":%d,\"source_path\":%d,\"wide\":%d,\"requested_w\":%d,"
            "\"requested_h\":%d,\"capture_w\":%d,\"capture_h\":%d,\"generation_rect\":{\"x\":%d,\"y\":%d,\"w\":%d,"
            "\"h\":%d},\"fbo_status\":%u,\"gl_error_before\":%u,\"gl_error\":%u}}",
            a.reason, static_cast<ull>(a.attempt), static_cast<ull>(a.plan), static_cast<ull>(a.guest_cycle), a.status,
            a.alpha_q16, a.struct_size, a.rect[0], a.rect[1], a.rect[2], a.rect[3], text(g.reason), text(g.resource),
            static_cast<unsigned>(g.status), g.active, g.open_gen, g.generation, g.valid, g.promoted, g.hr_scale,
            g.out_scale, g.source_path, g.wide, g.requested_w, g.requested_h, g.capture_w, g.capture_h,
            g.generation_rect[0], g.generation_rect[1], g.generation_rect[2], g.generation_rect[3],
            static_cast<unsigned>(g.fbo_status), static_cast<unsigned>(g.gl_error_before),
            static_cast<unsigned>(g.gl_error));
    } else {
        std::snprintf(failure, sizeof failure, "null");
    }
    PassPlanDiag p{};
    gl_renderer_pass_plan_diag(&p);
    char admission[k_admission_max];
    std::snprintf(admission, sizeof admission,
                  "{\"plans\":%llu,\"frame\":%llu,\"zero_credit_refusals\":%llu,\"idle_ms\":%.3f,\"present_ms\":%.3f,"
                  "\"prior_pass_ms\":%.3f,\"present_reserve_ms\":%.3f,\"spare_ms\":%.3f,\"frame_ms\":%.3f,"
                  "\"cost_ms\":%.3f,\"budget_ms\":%.3f,\"wanted\":%u,\"planned\":%u}",
                  static_cast<ull>(p.plans), static_cast<ull>(p.frame), static_cast<ull>(p.starved), p.idle_ms,
                  p.present_ms, p.pass_ms, p.present_cost2_ms, p.available_ms, p.interval_ms, p.cost_ms, p.budget_ms,
                  static_cast<unsigned>(p.found), static_cast<unsigned>(p.planned));
    GlPassDiag g{};
    gl_renderer_pass_diag(&g);
    u64 image_bytes = 0;
    const int images = gl_renderer_pass_image_textures(&image_bytes);
    debug_server_send_fmt(
        "{\"id\":%d,\"ok\":true,\"plans\":%llu,\"planned\":%llu,\"wanted\":%llu,\"refused\":%llu,\"passes\":%llu,"
        "\"aborted\":%llu,\"discarded\":%llu,\"watchdog\":%llu,\"vram_leaks\":%llu,\"nesting_repairs\":%llu,"
        "\"device_reads\":%llu,\"last_device_read\":\"0x%08X\",\"last_device_read_width\":%u,\"verify_checks\":%llu,"
        "\"verify_mismatch\":%llu,\"dropped\":{\"spu\":%llu,\"cd\":%llu,\"timer\":%llu,\"dma\":%llu,\"gpu\":%llu,"
        "\"other\":%llu},\"last_pass_ms\":%.3f,\"avg_pass_ms\":%.3f,\"avg_begin_ms\":%.3f,\"avg_guest_ms\":%.3f,"
        "\"avg_end_ms\":%.3f,\"avg_restore_ms\":%.3f,\"guest_cycles_last\":%llu,\"disabled\":%d,\"promotions\":%llu,"
        "\"pass_presents\":%llu,\"blended_presents\":%llu,\"expired\":%llu,\"late_presents\":%llu,"
        "\"unmatched_flips\":%llu,\"early_presents\":%llu,\"cost_us\":%llu,\"cost_rewarms\":%llu,"
        "\"frame_images\":%llu,\"journaled\":%llu,\"image_textures\":%u,\"image_bytes\":%llu,\"status\":%u,"
        "\"backups_reused\":%llu,\"pass_attempts\":%llu,\"argument_refused\":%llu,\"status_refused\":%llu,"
        "\"begin_refused\":%llu,\"checkpoint_refused\":%llu,\"spans\":%llu,\"span_failures\":%llu,"
        "\"local_views\":%llu,\"local_attempts\":%llu,\"local_status\":%u,\"admission\":%s,\"last_failure\":%s,"
        "\"last_abort_detail\":\"%s\",\"span_fail\":{\"reason\":%u,\"pc\":\"0x%08X\",\"start\":\"0x%08X\","
        "\"stop\":\"0x%08X\",\"ra\":\"0x%08X\",\"after\":\"0x%08X\",\"insns\":%llu}}",
        id, static_cast<ull>(s.plans), static_cast<ull>(s.planned), static_cast<ull>(s.wanted),
        static_cast<ull>(s.refused), static_cast<ull>(s.passes), static_cast<ull>(s.aborted),
        static_cast<ull>(s.discarded), static_cast<ull>(s.watchdog), static_cast<ull>(s.vram_leaks),
        static_cast<ull>(s.nesting_repairs), static_cast<ull>(s.device_reads), s.last_device_read,
        s.last_device_read_width, static_cast<ull>(s.verify_checks), static_cast<ull>(s.verify_mismatch),
        static_cast<ull>(s.dropped[0]), static_cast<ull>(s.dropped[1]), static_cast<ull>(s.dropped[2]),
        static_cast<ull>(s.dropped[3]), static_cast<ull>(s.dropped[4]), static_cast<ull>(s.dropped[5]), s.last_pass_ms,
        s.avg_pass_ms, s.avg_begin_ms, s.avg_guest_ms, s.avg_end_ms, s.avg_restore_ms,
        static_cast<ull>(s.guest_cycles_last), static_cast<int>(s.disabled), static_cast<ull>(g.promotions),
        static_cast<ull>(g.presents), static_cast<ull>(g.blends), static_cast<ull>(g.expired), static_cast<ull>(g.late),
        static_cast<ull>(g.unmatched), static_cast<ull>(g.early), static_cast<ull>(g.cost_us),
        static_cast<ull>(g.rewarms), static_cast<ull>(g.current_count), static_cast<ull>(gl_renderer_pass_journaled()),
        static_cast<unsigned>(images), static_cast<ull>(image_bytes), static_cast<unsigned>(psx_mod_render_pass_status()),
        static_cast<ull>(gl_renderer_pass_backups_reused()), static_cast<ull>(s.pass_attempts),
        static_cast<ull>(s.argument_refused), static_cast<ull>(s.status_refused), static_cast<ull>(s.begin_refused),
        static_cast<ull>(s.checkpoint_refused), static_cast<ull>(s.spans), static_cast<ull>(s.span_failures),
        static_cast<ull>(s.local_views), static_cast<ull>(s.local_attempts),
        static_cast<unsigned>(psx_mod_render_local_view_status()), admission, failure, detail, span.reason, span.pc,
        span.span_start, span.span_end, span.ra, span.returned_pc, static_cast<ull>(span.insns));
}

void handle_render_pass_refuse(int id, const char* line) {
    const int on = cmd_int_field(line, "on", 1) != 0 ? 1 : 0;
    gl_renderer_pass_force_refuse(on);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"on\":%d,\"status\":%u}", id, on,
                          static_cast<unsigned>(psx_mod_render_pass_status()));
}

// The client's folder inside debug_out/; 0 after answering the error.
int dump_folder(int id, const char* path, char* folder, std::size_t size) {
    const char* error = nullptr;
    if (debug_out_folder(path, folder, size, &error)) return 1;
    debug_send_error(id, error);
    return 0;
}

void handle_render_pass_dump(int id, const char* line) {
    char path[k_path_max];
    if (!json_get_str(line, "path", path, sizeof path)) {
        debug_send_error(id, "missing path");
        return;
    }
    const int count = cmd_int_field(line, "count", 1);
    char folder[k_path_max + 16] = "";
    if (count > 0 && !dump_folder(id, path, folder, sizeof folder)) return;
    gl_renderer_pass_dump_arm(count > 0 ? folder : nullptr, count);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"count\":%d}", id, count);
}

void handle_stereo_dump(int id, const char* line) {
    char path[k_path_max];
    if (!json_get_str(line, "path", path, sizeof path)) {
        debug_send_error(id, "missing path");
        return;
    }
    const int count = cmd_int_field(line, "count", 1);
    if (count < 1 || count > k_stereo_dump_max) {
        debug_send_error(id, "count must be 1..100");
        return;
    }
    char folder[k_path_max + 16];
    if (!dump_folder(id, path, folder, sizeof folder)) return;
    gl_renderer_stereo_dump_arm(folder, count);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"count\":%d}", id, count);
}

void handle_stereo_stats(int id, const char*) {
    static StereoCaptureRecord recs[k_captures_max];
    const int n = gl_renderer_stereo_capture_records(recs, k_captures_max);
    static char captures[k_captures_size];
    std::size_t len = 1;
    captures[0] = '[';
    for (int i = 0; i < n; ++i) {
        const StereoCaptureRecord& r = recs[i];
        const int w = std::snprintf(
            captures + len, sizeof captures - len,
            "%s{\"pair_id\":%llu,\"guest_cycle\":%llu,\"width\":%u,\"height\":%u,\"left_eye\":0,\"right_eye\":1,"
            "\"view_offset\":[[%d,%d,%d],[%d,%d,%d]]}",
            i ? "," : "", static_cast<ull>(r.frame), static_cast<ull>(r.cycles), static_cast<unsigned>(r.width),
            static_cast<unsigned>(r.height), r.views.view[0][0], r.views.view[0][1], r.views.view[0][2],
            r.views.view[1][0], r.views.view[1][1], r.views.view[1][2]);
        if (w < 0 || len + static_cast<std::size_t>(w) >= sizeof captures - 2) {
            debug_send_error(id, "capture metadata response overflow");
            return;
        }
        len += static_cast<std::size_t>(w);
    }
    captures[len++] = ']';
    captures[len] = 0;
    StereoPairStats s{};
    render_stereo_get_stats(&s);
    StereoDiag d{};
    gl_renderer_stereo_diag(&d);
    debug_server_send_fmt(
        "{\"id\":%d,\"ok\":true,\"attempts\":%llu,\"pairs\":%llu,\"refused\":%llu,\"failed\":%llu,\"shed\":%llu,"
        "\"status\":%u,\"last_pair_id\":%llu,\"last_guest_cycle\":%llu,\"eye_cycles\":[%llu,%llu],"
        "\"eye_hashes\":[\"%016llx\",\"%016llx\"],\"eye_view\":[[%d,%d,%d],[%d,%d,%d]],\"last_eye\":%d,"
        "\"last_failure\":\"%s\",\"last_failed_attempt\":%llu,\"last_failed_eye\":%d,\"last_failed_reason\":\"%s\","
        "\"retained_pair_id\":%llu,\"last_pair_ms\":%.3f,\"avg_pair_ms\":%.3f,\"published\":{\"valid\":%u,"
        "\"pair_id\":%llu,\"guest_cycle\":%llu,\"width\":%u,\"height\":%u,\"staged_mask\":%u,\"mode\":%u,"
        "\"presents\":%llu},\"captures\":%s}",
        id, static_cast<ull>(s.attempts), static_cast<ull>(s.pairs), static_cast<ull>(s.refused),
        static_cast<ull>(s.failed), static_cast<ull>(s.shed), static_cast<unsigned>(psx_mod_render_stereo_status()),
        static_cast<ull>(s.last_pair_id), static_cast<ull>(s.last_guest_cycle), static_cast<ull>(s.eye_cycles[0]),
        static_cast<ull>(s.eye_cycles[1]), static_cast<ull>(s.eye_hashes[0]), static_cast<ull>(s.eye_hashes[1]),
        s.eye_view[0][0], s.eye_view[0][1], s.eye_view[0][2], s.eye_view[1][0], s.eye_view[1][1], s.eye_view[1][2],
        s.last_eye, text(s.last_failure), static_cast<ull>(s.last_failed_attempt), s.last_failed_eye,
        text(s.last_failed_reason), static_cast<ull>(s.retained_pair_id), s.last_pair_ms, s.avg_pair_ms,
        static_cast<unsigned>(d.valid), static_cast<ull>(d.frame), static_cast<ull>(d.cycles),
        static_cast<unsigned>(d.left_w), static_cast<unsigned>(d.left_h), static_cast<unsigned>(d.building_mask),
        static_cast<unsigned>(d.mode), static_cast<ull>(d.presents), captures);
}

void send_openxr_stats(int id) {
    OpenXrStats s{};
    psx_openxr_stats(&s);
    debug_server_send_fmt(
        "{\"id\":%d,\"ok\":true,\"compiled\":%u,\"enabled\":%u,\"initialized\":%u,\"running\":%u,\"state\":%u,"
        "\"tracking\":%u,\"frame_open\":%u,\"result\":%d,\"stage\":\"%s\",\"runtime\":\"%s\",\"last_failure\":\"%s\","
        "\"last_failure_result\":%d,\"view_flags\":%llu,\"waits\":%llu,\"submitted\":%llu,\"empty\":%llu,"
        "\"failures\":%llu,\"predicted_time\":%llu,\"ipd_m\":%.6f,\"units_per_meter\":%.6f,\"gl_version\":%llu,"
        "\"min_gl_version\":%llu,\"max_gl_version\":%llu,\"swapchain_format\":%lld,\"submitted_layer\":%u,"
        "\"quad_submitted\":%llu,\"submitted_source\":%u,\"native_submitted\":%llu,\"submitted_native_frame\":%llu,"
        "\"quad_distance_m\":%.6f,\"quad_width_m\":%.6f,\"quad_height_m\":%.6f,\"losses\":%llu}",
        id, s.compiled, s.enabled, s.initialized, s.running, s.state, s.tracking, s.frame_open, s.result,
        s.stage ? s.stage : "off", text(s.runtime), text(s.last_failure), s.last_failure_result,
        static_cast<ull>(s.view_flags), static_cast<ull>(s.waits), static_cast<ull>(s.submitted),
        static_cast<ull>(s.empty), static_cast<ull>(s.failures), static_cast<ull>(s.predicted_time), s.ipd_m,
        s.units_per_meter, static_cast<ull>(s.gl_version), static_cast<ull>(s.min_gl_version),
        static_cast<ull>(s.max_gl_version), static_cast<long long>(s.swapchain_format), s.submitted_layer,
        static_cast<ull>(s.quad_submitted), s.submitted_source, static_cast<ull>(s.native_submitted),
        static_cast<ull>(s.submitted_native_frame), s.quad_distance_m, s.quad_width_m, s.quad_height_m,
        static_cast<ull>(s.losses));
}

void handle_openxr_stats(int id, const char*) { send_openxr_stats(id); }

void handle_openxr_views(int id, const char*) {
    OpenXrStats s{};
    psx_openxr_stats(&s);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"predicted_time\":%llu,\"submitted_pair_id\":%llu,"
                          "\"submitted_guest_cycle\":%llu,\"submitted_predicted_time\":%llu,\"eyes\":[",
                          id, static_cast<ull>(s.predicted_time), static_cast<ull>(s.submitted_pair_id),
                          static_cast<ull>(s.submitted_guest_cycle), static_cast<ull>(s.submitted_predicted_time));
    for (int e = 0; e < 2; ++e) {
        const OpenXrEyeRecord& r = s.eyes[e];
        debug_server_send_fmt(
            "%s{\"eye\":%d,\"position_m\":[%.6f,%.6f,%.6f],\"orientation_xyzw\":[%.6f,%.6f,%.6f,%.6f],"
            "\"fov_lrud\":[%.6f,%.6f,%.6f,%.6f],\"rotation_q12\":[%d,%d,%d,%d,%d,%d,%d,%d,%d],"
            "\"translation\":[%d,%d,%d],\"projection_q16\":[%d,%d,%d,%d]}",
            e ? "," : "", e, r.position[0], r.position[1], r.position[2], r.orientation[0], r.orientation[1],
            r.orientation[2], r.orientation[3], r.fov[0], r.fov[1], r.fov[2], r.fov[3], r.rotation_q12[0],
            r.rotation_q12[1], r.rotation_q12[2], r.rotation_q12[3], r.rotation_q12[4], r.rotation_q12[5],
            r.rotation_q12[6], r.rotation_q12[7], r.rotation_q12[8], r.translation[0], r.translation[1],
            r.translation[2], r.projection_q16[0], r.projection_q16[1], r.projection_q16[2], r.projection_q16[3]);
    }
    debug_server_send_fmt("]}");
}

void handle_openxr_control(int id, const char* line) {
    int recenter = 0, enable = -1;
    if (json_get_int(line, "recenter", &recenter) && recenter) psx_mod_openxr_recenter();
    if (json_get_int(line, "enable", &enable) && enable >= 0 && !psx_mod_openxr_enable(enable ? 1 : 0)) {
        debug_send_error(id, "OpenXR enable refused (not compiled or rendering)");
        return;
    }
    send_openxr_stats(id);
}

void handle_openxr_input(int id, const char*) {
    OpenXrInput in{};
    psx_openxr_input_snapshot(&in);
    debug_server_send_fmt(
        "{\"id\":%d,\"ok\":true,\"sequence\":%llu,\"synthetic\":%u,\"focused\":%u,\"active\":[%u,%u],"
        "\"stick\":[[%.6f,%.6f],[%.6f,%.6f]],\"trigger\":[%.6f,%.6f],\"squeeze\":[%.6f,%.6f],"
        "\"trigger_active\":[%u,%u],\"squeeze_active\":[%u,%u],\"buttons\":[%u,%u],\"buttons_active\":[%u,%u],"
        "\"p1_source\":%d}",
        id, static_cast<ull>(in.sequence), in.synthetic, in.focused, in.active[0], in.active[1],
        static_cast<double>(in.stick[0][0]), static_cast<double>(in.stick[0][1]), static_cast<double>(in.stick[1][0]),
        static_cast<double>(in.stick[1][1]), static_cast<double>(in.trigger[0]), static_cast<double>(in.trigger[1]),
        static_cast<double>(in.squeeze[0]), static_cast<double>(in.squeeze[1]), in.trigger_active[0],
        in.trigger_active[1], in.squeeze_active[0], in.squeeze_active[1], in.buttons[0], in.buttons[1],
        in.buttons_active[0], in.buttons_active[1], mod_controller_source_present(0) ? 1 : 0);
}

void handle_openxr_hands(int id, const char*) {
    OpenXrHands h{};
    h.struct_size = sizeof(OpenXrHands);
    if (!psx_openxr_hands(&h)) {
        debug_send_error(id, "hand snapshot unavailable");
        return;
    }
    static char buf[4096];
    CommandText t{buf, sizeof buf};
    t.put("{\"id\":%d,\"ok\":true,\"sequence\":%llu,\"synthetic\":%u,\"focused\":%u,\"origin_valid\":%u,"
          "\"predicted_time\":%llu,\"age_ms\":%u,\"origin_position_m\":[%.9f,%.9f,%.9f],"
          "\"origin_orientation_xyzw\":[%.9f,%.9f,%.9f,%.9f],\"pose\":[",
          id, static_cast<ull>(h.sequence), h.synthetic, h.focused, h.origin_valid, static_cast<ull>(h.predicted_time),
          h.age_ms, h.origin_position[0], h.origin_position[1], h.origin_position[2], h.origin_orientation[0],
          h.origin_orientation[1], h.origin_orientation[2], h.origin_orientation[3]);
    for (int hand = 0; hand < 2; ++hand) {
        t.put("%s[", hand ? "," : "");
        for (int k = 0; k < 2; ++k) {
            const OpenXrHandPose& p = h.pose[hand][k];
            t.put("%s{\"active\":%u,\"flags\":%u,\"position_m\":[%.9f,%.9f,%.9f],"
                  "\"orientation_xyzw\":[%.9f,%.9f,%.9f,%.9f]}",
                  k ? "," : "", p.active, p.flags, static_cast<double>(p.position[0]),
                  static_cast<double>(p.position[1]), static_cast<double>(p.position[2]),
                  static_cast<double>(p.orientation[0]), static_cast<double>(p.orientation[1]),
                  static_cast<double>(p.orientation[2]), static_cast<double>(p.orientation[3]));
        }
        t.put("]");
    }
    t.put("]}");
    debug_server_send_line(buf);
}

}  // namespace

void debug_command_group_render_passes() {
    debug_command_register("render_pass_stats", handle_render_pass_stats);
    debug_command_register("render_pass_refuse", handle_render_pass_refuse);
    debug_command_register("render_pass_dump", handle_render_pass_dump);
    debug_command_register("stereo_stats", handle_stereo_stats);
    debug_command_register("stereo_dump", handle_stereo_dump);
    debug_command_register("openxr_stats", handle_openxr_stats);
    debug_command_register("openxr_views", handle_openxr_views);
    debug_command_register("openxr_control", handle_openxr_control);
    debug_command_register("openxr_input", handle_openxr_input);
    debug_command_register("openxr_hands", handle_openxr_hands);
}
