// Frame-generation controls and status (emulation thread), and the source
// note a triangle's preparation sends ahead of its draw.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/gl/gl_fg.h"
#include "render/gl/gl_fg_state.h"
#include "render/gl/gl_present.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_rt_cost.h"
#include "render/gl/gl_state.h"
#include "runtime/gpu/gpu_backend.h"


namespace {
constexpr double k_short_hold_s = 0.05;
constexpr double k_default_hold_s = 0.1;

void reset_all() {
    fg_reset_records();
    g_fg.pending = false;
    // Time spent off is no late guest frame.
    g_fg.pace = FgPaceNote{};
    g_fg.late.store(0);
}
}  // namespace

void gl_renderer_set_frame_generation(int on) {
    gl_rth_acquire("frame_generation");
    g_fg.on.store(on != 0 ? 1 : 0);
    const char* f = std::getenv("PSX_FRAME_GEN_FORCE");
    g_fg.force = f && f[0] == '1' ? 1 : 0;
    if (!on && g_gl.ctx) fg_free_surfaces();
    reset_all();
}

int gl_renderer_frame_generation() { return g_fg.on.load(std::memory_order_relaxed); }

void gl_renderer_set_frame_generation_method(int method) {
    gl_rth_acquire("frame_generation_method");
    const i32 m = method == 1 ? 1 : 0;
    if (m == g_fg.reproject.load()) return;
    g_fg.reproject.store(m);
    reset_all();
}

int gl_renderer_frame_generation_method() { return g_fg.reproject.load(std::memory_order_relaxed); }

void gl_renderer_frame_gen_configure(double refresh_hz, double guest_hz) {
    g_fg.refresh_hz.store(refresh_hz, std::memory_order_relaxed);
    if (guest_hz > 1.0) g_fg.guest_hz.store(guest_hz, std::memory_order_relaxed);
}

void gl_renderer_frame_gen_hold(int kind, double seconds) {
    if (!g_fg.on.load()) return;
    const bool reproject = g_fg.reproject.load() == 1;
    if (kind == 1 && reproject) return;
    g_fg.hold_reason.store(kind == 1 ? "dynres over budget" : "dynres stepped down");
    if (seconds <= 0.0) seconds = k_default_hold_s;
    if (reproject) seconds = std::min(seconds, k_short_hold_s);
    const u64 until = rt_now_ns() + static_cast<u64>(seconds * 1e9);
    u64 cur = g_fg.hold_until.load();
    while (until > cur && !g_fg.hold_until.compare_exchange_weak(cur, until)) {
    }
}

void gl_renderer_frame_gen_counts(u64* generated, u64* real) {
    if (generated) *generated = g_fg.generated.load();
    if (real) *real = g_fg.real_presents.load();
}

void gl_renderer_frame_gen_costs(u64* generated, u64* measured, u64* cost_ns) {
    u64 m = 0, c = 0;
    for (;;) {
        const u32 s0 = g_fg.gen_cost_seq.load(std::memory_order_acquire);
        if (s0 & 1u) continue;
        m = g_fg.gen_measured;
        c = g_fg.gen_cost_ns;
        if (g_fg.gen_cost_seq.load(std::memory_order_acquire) == s0) break;
    }
    if (generated) *generated = g_fg.generated.load();
    if (measured) *measured = m;
    if (cost_ns) *cost_ns = c;
}

double gl_renderer_frame_gen_real_share() {
    const double guest = g_fg.guest_hz.load() > 1.0 ? g_fg.guest_hz.load() : 59.94;
    const double interval = g_fg.flip_vb / guest, refresh = g_fg.refresh_hz.load();
    if (!g_fg.on.load() || !rth_record_mode_peek() || g_fg.flip_vb <= 1 || interval <= 0.0 || refresh <= 0.0)
        return 1.0;
    const i32 slots = fg_slots(interval, refresh);
    const double c = g_fg.cost_ema_pub.load();
    if (!(c > 0.0) || slots <= 1) return 1.0;
    const double swap = gl_swap_mean_s();
    const double share = (0.85 * interval - (c + swap) * (slots - 1)) / interval;
    return share > 1.0 ? 1.0 : std::max(share, 0.35);
}

i32 gl_renderer_frame_gen_json(char* buf, u64 size) {
    const double now = static_cast<double>(rt_now_ns()) * 1e-9;
    const bool brk_made = g_fg.brk_method >= 0;
    const bool open = !brk_made || now >= g_fg.brk.open_until;
    const i32 on = g_fg.on.load();
    const FgCamView& v0 = g_fg.fit.view[0];
    const double held = std::max(0.0, static_cast<double>(g_fg.hold_until.load()) * 1e-9 - now);
    const double swap = gl_swap_mean_s();
    const double t_len = std::sqrt(v0.translation[0] * v0.translation[0] + v0.translation[1] * v0.translation[1] +
                                   v0.translation[2] * v0.translation[2]);
    using ull = unsigned long long;
    const int n = std::snprintf(
        buf, size,
        "\"enabled\":%d,\"active\":%d,\"forced\":%d,\"generated\":%llu,\"real\":%llu,\"flips\":%llu,\"dups\":%llu,"
        "\"flushed\":%llu,\"not_planned\":%llu,\"last_n\":%d,\"slots\":%d,\"flip_vblanks\":%d,\"refresh_hz\":%.1f,"
        "\"real_ms\":%.3f,\"gen_ms\":%.3f,\"gen_cpu_ms\":%.3f,\"gen_gpu_ms\":%.3f,\"swap_ms\":%.3f,\"match_ms\":%.3f,"
        "\"prims\":%u,\"views\":%u,\"pairs\":%u,\"inliers\":%u,\"src_triangles\":%u,\"breaker_s\":%.2f,"
        "\"trips\":%u,\"last_trip\":\"%s\",\"held_s\":%.2f,\"last_hold\":\"%s\",\"swaps\":%llu,\"gen_samples\":%u,"
        "\"gen_cold\":%u,\"gen_probes\":%u,\"ignored_late\":%llu,\"ignored_bp\":%llu,\"real_cpu_ms\":%.3f,"
        "\"real_gpu_ms\":%.3f,\"ceiling\":%d,\"trips_late\":%u,\"trips_backed_up\":%u,\"trips_behind\":%u,"
        "\"place_camera\":%u,\"place_object\":%u,\"place_neighbour\":%u,\"place_unchanged\":%u,\"clamped\":%u,"
        "\"guessed\":%u,\"cam_angle_deg\":%.3f,\"cam_shift\":%.1f,\"verdict_ok\":%u,\"rejected\":%llu,"
        "\"reject_why\":\"%s\",\"noplan_why\":\"%s\",\"rp_ms\":[0,0.000,0.000],\"rp_zn\":0,\"reprojected\":0,"
        "\"reproject_fallback\":0,\"reproject\":%d,\"np\":[%llu,%llu,%llu,%llu],\"end_ahead\":%llu,\"end_bp\":%llu,"
        "\"end_phase\":%llu",
        on, on && rth_record_mode_peek() && open ? 1 : 0, g_fg.force, static_cast<ull>(g_fg.generated.load()),
        static_cast<ull>(g_fg.real_presents.load()), static_cast<ull>(g_fg.flips), static_cast<ull>(g_fg.dups),
        static_cast<ull>(g_fg.flushed), static_cast<ull>(g_fg.skipped_plan), g_fg.last_n, g_fg.last_slots,
        g_fg.flip_vb, g_fg.refresh_hz.load(), rthf_real_mean_s(0) * 1e3, g_fg.cost_ema_pub.load() * 1e3, g_fg.gen_cpu_ms,
        g_fg.gen_gpu_ms, swap * 1e3, g_fg.last_match_ms, g_fg.fit.prims, g_fg.fit.views, v0.pairs, v0.inliers,
        g_fg.src_seen, open ? 0.0 : g_fg.brk.open_until - now, brk_made ? g_fg.brk.trips : 0u,
        brk_made && g_fg.brk.reason ? g_fg.brk.reason : "", held, g_fg.hold_why,
        static_cast<ull>(gl_swaps_total()), g_fg.cost.samples, g_fg.cost.cold_skipped, g_fg.cost.probes,
        static_cast<ull>(g_fg.ignored_late), static_cast<ull>(g_fg.ignored_bp), rthf_real_mean_s(0) * 1e3,
        rthf_real_mean_s(1) * 1e3, g_fg.ceil_ready ? g_fg.ceil.current : 15, g_fg.trip_late, g_fg.trip_bp,
        g_fg.trip_behind, g_fg.fit.place_camera, g_fg.fit.place_object, g_fg.fit.place_neighbour,
        g_fg.fit.place_unchanged, g_fg.fit.clamped, g_fg.fit.guessed,
        2.0 * std::acos(std::min(std::fabs(v0.rotation[0]), 1.0)) * 57.29578, t_len,
        g_fg.fit.ok, static_cast<ull>(g_fg.rejected), g_fg.reject_why ? g_fg.reject_why : "", g_fg.noplan_why,
        g_fg.reproject.load(), static_cast<ull>(g_fg.np_brk), static_cast<ull>(g_fg.np_stale),
        static_cast<ull>(g_fg.np_held), static_cast<ull>(g_fg.np_room), static_cast<ull>(g_fg.end_ahead),
        static_cast<ull>(g_fg.end_bp), static_cast<ull>(g_fg.end_phase));
    return n < 0 ? 0 : static_cast<i32>(std::min<u64>(static_cast<u64>(n), size ? size - 1 : 0));
}

void gl_renderer_fg_source(const u32 ids[3], const i32 pos[3][3], const u32 dist[3], const int* xs, const int* ys) {
    if (!g_fg.on.load(std::memory_order_relaxed) || !rth_record_mode_peek()) return;
    u8* p = static_cast<u8*>(rt_cmd_begin(FG_OP_SOURCE_NOTE, 0, FG_NOTE_BYTES));
    if (!p) return;
    FgSourceNote note{};
    for (int k = 0; k < 3; ++k) {
        note.keys[k] = ids[k];
        note.xy[2 * k] = xs[k];
        note.xy[2 * k + 1] = ys[k];
        for (int c = 0; c < 3; ++c) note.cam[3 * k + c] = pos[k][c];
        note.cam[9 + k] = static_cast<i32>(dist[k]);
    }
    std::memcpy(p, &note, FG_NOTE_BYTES);
    rt_cmd_commit();
}
