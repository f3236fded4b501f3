// The render-pass functions plug-ins and mods call: planning and running the
// in-between passes of a guest frame, stereo pairs, local views, and inside a
// pass the camera pose, view offset and guest spans. Every function checks
// its arguments and answers 0 on refusal.
#include "runtime/core/render_pass_mods.h"

#include <cstring>

#include "features/overlays/overlay_loader.h"
#include "render/gl/gl_diag.h"
#include "render/gl/gl_render_pass.h"
#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/gte.h"
#include "runtime/core/memory.h"
#include "runtime/devices/video_timing.h"

namespace {

constexpr int k_max_span = 8;
constexpr int k_frame_phases = 16;
constexpr int k_stereo_sheds = 30;
constexpr double k_cycles_per_ms = 33868.8;
constexpr u64 k_span_insns = 1000000;

StereoPairStats s_stereo = {};
int s_pair_busy = 0;
int s_pair_retry = 0;

struct EyeContext {
    RenderStereoEyeCallback callback;
    void* user;
    u32 eye;
};

int stereo_eye_draw(CPUState* cpu, void* eye_context, u32) {
    const EyeContext* e = static_cast<const EyeContext*>(eye_context);
    return e->callback(cpu, e->user, e->eye);
}

bool rect_inside(u16 x, u16 y, u16 w, u16 h) { return x + w <= 1024 && y + h <= 512; }

}  // namespace

// ---- in-between frames ----------------------------------------------------------------

int psx_mod_render_pass_plan(u32 span, u32 lead, u32* alphas, u32 capacity) {
    render_pass_close_generation();
    if (lead > k_max_span || span == 0 || span > k_max_span || !alphas || capacity == 0 ||
        transaction_status(RP_STATUS_KIND_PASS) != 0)
        return 0;
    int wanted = 0;
    const int count = gl_renderer_pass_plan(static_cast<int>(span), static_cast<int>(lead), alphas,
                                            static_cast<int>(capacity), &wanted);
    render_pass_note_plan(0, static_cast<u64>(wanted), 0);
    if (count <= 0) {
        if (wanted) render_pass_note_plan(0, 0, 1);
        return 0;
    }
    render_pass_note_plan(1, 0, 0);
    render_pass_count_planned(static_cast<u64>(count));
    render_pass_open_generation(span);
    return count;
}

int psx_mod_render_pass(CPUState* cpu, const RenderPassRequest* request, RenderPassCallback callback, void* user) {
    return render_transaction(cpu, request, callback, user, RP_KIND_PASS);
}

int psx_mod_render_pass_frame(CPUState* cpu, const RenderPassFrameRequest* request, RenderPassCallback callback,
                              void* user) {
    if (!request || !cpu || !callback || request->struct_size < 20 || !request->span_frames || !request->w ||
        !request->h)
        return 0;
    u32 alphas[k_frame_phases];
    const int n = psx_mod_render_pass_plan(request->span_frames, request->lead_frames, alphas, k_frame_phases);
    int committed = 0;
    for (int i = 0; i < n; ++i) {
        const RenderPassRequest r{16, alphas[i], request->x, request->y, request->w, request->h};
        committed += psx_mod_render_pass(cpu, &r, callback, user);
    }
    return committed;
}

int psx_mod_set_render_pass_flip(u32 mode) {
    if (mode > 1) return 0;
    gl_renderer_pass_set_flip_shown(mode == 1);
    return 1;
}

int psx_mod_set_render_pass_netplay(int allowed) {
    render_pass_set_netplay_allowed(allowed);
    return 1;
}

int render_pass_netplay_enabled() { return render_pass_netplay_allowed(); }
int psx_mod_render_pass_status() { return transaction_status(RP_STATUS_KIND_PASS); }

// ---- stereo -------------------------------------------------------------------------------

int psx_mod_render_stereo(CPUState* cpu, const RenderPassRequest* request, RenderStereoEyeCallback eye_callback,
                          void* user) {
    if (s_pair_busy) return 0;
    ++s_stereo.attempts;
    s_stereo.last_eye = -1;
    if (!cpu || !request || !eye_callback || request->struct_size < 16 || !request->w || !request->h ||
        request->alpha_q16 < 1 || request->alpha_q16 > k_max_span ||
        !rect_inside(request->x, request->y, request->w, request->h)) {
        ++s_stereo.refused;
        s_stereo.last_failure = "arguments";
        return 0;
    }
    if (transaction_status(RP_STATUS_KIND_EYE) != 0) {
        ++s_stereo.refused;
        s_stereo.last_failure = "status";
        return 0;
    }
    const double budget_ms = g_psx_vblank_cycles * static_cast<double>(request->alpha_q16) / k_cycles_per_ms * 0.8;
    if (s_stereo.avg_pair_ms > budget_ms && s_pair_retry + 1 < k_stereo_sheds) {
        ++s_stereo.shed;
        ++s_pair_retry;
        return 0;
    }
    s_pair_retry = 0;
    if (g_overlay_flush_pending_cycles) g_overlay_flush_pending_cycles();
    const u64 cycle = psx_cycle_count, stores = g_guest_store_count;
    RenderPassStats before{};
    render_pass_get_stats(&before);
    s_stereo.last_failure = nullptr;
    std::memset(s_stereo.eye_cycles, 0, sizeof(s_stereo.eye_cycles));
    std::memset(s_stereo.eye_hashes, 0, sizeof(s_stereo.eye_hashes));
    gl_renderer_stereo_stage_reset();
    const RenderPassRequest eye_request{16, 0, request->x, request->y, request->w, request->h};
    s_pair_busy = 1;
    render_pass_next_plan_serial();
    const u64 t0 = gl_renderer_perf_ticks();
    bool ok = true;
    for (u32 eye = 0; eye < 2 && ok; ++eye) {
        s_stereo.last_eye = static_cast<i32>(eye);
        if (psx_cycle_count != cycle || g_guest_store_count != stores) {
            s_stereo.last_failure = "checkpoint_changed";
            ok = false;
            break;
        }
        EyeContext ctx{eye_callback, user, eye};
        const int r = render_transaction(cpu, &eye_request, stereo_eye_draw, &ctx, static_cast<int>(eye));
        const RenderPassEyeStats* es = render_pass_eye_stats();
        s_stereo.eye_cycles[eye] = es->start_cycle[eye];
        s_stereo.eye_hashes[eye] = es->hash_before[eye];
        for (int k = 0; k < 3; ++k) s_stereo.eye_view[eye][k] = es->view[eye][k];
        if (!r) {
            RenderPassStats now{};
            render_pass_get_stats(&now);
            s_stereo.last_failure = es->failure ? es->failure
                                                : (now.aborted > before.aborted ? "eye_abort" : "eye_refused_or_discarded");
            ok = false;
        }
    }
    if (ok) {
        RenderPassStats now{};
        render_pass_get_stats(&now);
        if (now.verify_mismatch > before.verify_mismatch || s_stereo.eye_cycles[0] != s_stereo.eye_cycles[1] ||
            (verify_on() && s_stereo.eye_hashes[0] != s_stereo.eye_hashes[1])) {
            s_stereo.last_failure = "eye_checkpoint_mismatch";
            ok = false;
        }
    }
    const u64 f = gl_renderer_perf_frequency();
    s_stereo.last_pair_ms = f ? static_cast<double>(gl_renderer_perf_ticks() - t0) * 1000.0 / static_cast<double>(f) : 0.0;
    s_stereo.avg_pair_ms =
        s_stereo.avg_pair_ms <= 0.0 ? s_stereo.last_pair_ms : 0.1 * s_stereo.last_pair_ms + 0.9 * s_stereo.avg_pair_ms;
    if (ok) {
        GlStereoViews views{};
        std::memcpy(views.view, s_stereo.eye_view, sizeof(views.view));
        if (gl_renderer_stereo_publish(s_stereo.attempts, cycle, &views)) {
            ++s_stereo.pairs;
            s_stereo.last_pair_id = s_stereo.attempts;
            s_stereo.last_guest_cycle = cycle;
            s_pair_busy = 0;
            return 1;
        }
        s_stereo.last_failure = "pair_publish";
    }
    ++s_stereo.failed;
    s_stereo.last_failed_attempt = s_stereo.attempts;
    s_stereo.last_failed_eye = s_stereo.last_eye;
    s_stereo.retained_pair_id = s_stereo.last_pair_id;
    s_stereo.last_failed_reason = s_stereo.last_failure;
    gl_renderer_stereo_stage_reset();
    s_pair_busy = 0;
    return 0;
}

int psx_mod_render_stereo_status() { return s_pair_busy ? RP_STATUS_BUSY : transaction_status(RP_STATUS_KIND_EYE); }

int psx_mod_set_stereo_presentation(u32 mode) {
    if (mode > 1) return 0;
    return gl_renderer_stereo_set_presentation(static_cast<int>(mode));
}

void render_stereo_get_stats(StereoPairStats* out) {
    if (out) *out = s_stereo;
}

void render_stereo_reset_stats() {
    s_stereo = StereoPairStats{};
    s_stereo.last_eye = -1;
    s_pair_busy = 0;
    s_pair_retry = 0;
}

// ---- local views -------------------------------------------------------------------------

int psx_mod_render_local_view(CPUState* cpu, const RenderPassRequest* view, RenderPassCallback callback, void* user) {
    render_pass_count_local_attempt();
    if (!view || view->struct_size < 16 || !rect_inside(view->x, view->y, view->w, view->h)) {
        render_pass_refuse_arguments(transaction_status(RP_STATUS_KIND_LOCAL));
        return 0;
    }
    RenderPassRequest r = *view;
    r.struct_size = 16;
    r.alpha_q16 = 0;
    return render_transaction(cpu, &r, callback, user, RP_KIND_LOCAL);
}

int psx_mod_render_local_view_status() { return transaction_status(RP_STATUS_KIND_LOCAL); }
int psx_mod_local_view_scope() { return render_pass_local_scope(); }

// ---- inside a pass -------------------------------------------------------------------------

int psx_mod_render_view(const RenderPose* pose) {
    if (!g_psx_render_pass_active || !pose || pose->struct_size < 76) return 0;
    for (i32 r : pose->rotation)
        if (r < -4096 || r > 4096) return 0;
    for (i32 t : pose->translation)
        if (t < -65536 || t > 65536) return 0;
    if (pose->projection_mode > 1 || pose->projection_param > 65535) return 0;
    if (pose->projection_mode == 1 && (pose->scale_x <= 0 || pose->scale_y <= 0)) return 0;
    GteRenderPose g{};
    g.w[0] = 1;
    for (int i = 0; i < 9; ++i) g.w[1 + i] = pose->rotation[i];
    for (int i = 0; i < 3; ++i) g.w[10 + i] = pose->translation[i];
    g.w[13] = static_cast<i32>(pose->projection_mode);
    g.w[14] = static_cast<i32>(pose->projection_param);
    g.w[15] = pose->scale_x;
    g.w[16] = pose->scale_y;
    g.w[17] = pose->extra[0];
    g.w[18] = pose->extra[1];
    gte_render_pose_set(&g);
    return 1;
}

int psx_mod_render_view_offset(i32 x, i32 y, i32 z) {
    if (!g_psx_render_pass_active) return 0;
    const GteRenderView v{x, y, z};
    gte_render_view_set(&v);
    return 1;
}

int psx_mod_run_guest_span(CPUState* cpu, u32 start, u32 stop) {
    if (!g_psx_render_pass_active || !cpu) return 0;
    const int ok = dirty_ram_run_span(cpu, start, stop, k_span_insns);
    render_pass_count_span(ok != 0);
    return ok ? 1 : 0;
}
