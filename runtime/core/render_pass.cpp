// The render-pass transaction: checks that a pass may run, opens it in the
// renderer, checkpoints the machine, freezes guest time, runs the caller's
// guest span under a cycle watchdog with an abort point, lets the renderer
// keep or discard the image, restores the checkpoint and, with verification
// on, proves by hashing that nothing leaked.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "features/overlays/overlay_loader.h"
#include "frontend/frontend_services.h"
#include "frontend/host_frame.h"
#include "features/mods/mod_runtime.h"
#include "render/gl/gl_diag.h"
#include "render/gl/gl_render_pass.h"
#include "runtime/core/cycles.h"
#include "runtime/core/gte.h"
#include "runtime/core/memory.h"
#include "runtime/core/render_pass.h"
#include "runtime/core/render_pass_internal.h"
#include "runtime/core/render_pass_mods.h"
#include "runtime/core/mod_memory.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/interrupts.h"
#include "runtime/gpu/widescreen.h"

namespace {

constexpr u64 k_watchdog_default = 8000000ull;
constexpr u64 k_fault_limit = 8;

RenderPassStats s_stats;
RenderPassAttempt s_attempt;
RenderPassEyeStats s_eye = {-1, {0, 0}, {0, 0}, {}, nullptr};
int s_netplay_allowed = 0;
int s_open_generation = 0;
u64 s_plan_serial = 0;
u32 s_plan_period = 1;
int s_nesting = 0;
int s_device_read_fault = 0;
CPUState* s_pass_cpu = nullptr;
std::jmp_buf s_abort_jmp;
volatile int s_abort_armed = 0;
PsxCycleSnapshot s_freeze;
int s_local_scope = 0;
double s_ms_per_tick = 0.0;
int s_restored_valid = 0;
u64 s_restored_plan = 0, s_restored_cycle = 0, s_restored_stores = 0;
int s_verify = -1;
u64 s_watchdog = 0;

double fold(double avg, double x) { return avg <= 0.0 ? x : 0.1 * x + 0.9 * avg; }

bool env_on(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] && v[0] != '0';
}

int refuse(const char* reason, int status) {
    s_attempt.reason = reason;
    s_attempt.status = static_cast<u32>(status);
    s_stats.last_failure = s_attempt;
    return 0;
}

void fill_gl_diag() {
    GlPassBeginDiag d{};
    gl_renderer_pass_begin_diag(&d);
    RenderPassGlDiag& g = s_attempt.gl;
    g.reason = d.reason;
    g.resource = d.stage;
    g.status = d.status;
    g.active = d.active;
    g.open_gen = d.new_generation;
    g.generation = d.slot;
    g.valid = d.slot_valid;
    g.promoted = d.slot_closed;
    g.hr_scale = d.internal_scale;
    g.out_scale = d.output_scale;
    g.source_path = d.source_path;
    g.wide = d.wide;
    g.requested_w = d.target_w;
    g.requested_h = d.target_h;
    g.capture_w = d.capture_w;
    g.capture_h = d.capture_h;
    for (int i = 0; i < 4; ++i) g.generation_rect[i] = d.capture_rect[i];
    g.fbo_status = d.fbo_status;
    g.gl_error_before = d.gl_error_before;
    g.gl_error = d.gl_error;
}

u64 ticks_now() { return gl_renderer_perf_ticks(); }

}  // namespace

int render_pass_running() { return g_psx_render_pass_active && s_nesting; }

void render_pass_device_read_refused(u32 phys, u32 width) {
    s_device_read_fault = 1;
    ++s_stats.device_reads;
    s_stats.last_device_read = phys;
    s_stats.last_device_read_width = width;
    if (s_stats.device_reads <= 4 && s_pass_cpu)
        std::fprintf(stderr,
                     "corvane: render pass device read=0x%08X pc=0x%08X function=0x%08X ra=0x%08X last_store=0x%08X\n",
                     phys, s_pass_cpu->pc, g_psx_last_fn_entry, s_pass_cpu->gpr[PSX_REG_RA], g_debug_last_store_pc);
    s_attempt.reason = "device_read";
    s_stats.last_failure = s_attempt;
    if (s_abort_armed) {
        s_abort_armed = 0;
        std::longjmp(s_abort_jmp, 1);
    }
}

int verify_on() {
    if (s_verify < 0) s_verify = env_on("PSX_RENDER_PASS_VERIFY") ? 1 : 0;
    return s_verify;
}

u64 watchdog_cycles() {
    if (s_watchdog) return s_watchdog;
    s_watchdog = k_watchdog_default;
    if (const char* v = std::getenv("PSX_RENDER_PASS_WATCHDOG")) {
        char* end = nullptr;
        const unsigned long long n = std::strtoull(v, &end, 10);
        if (end != v && *end == 0 && n >= 1000 && n < k_watchdog_default) {
            s_watchdog = n;
            std::fprintf(stderr, "corvane: render pass watchdog lowered to %llu guest cycles (PSX_RENDER_PASS_WATCHDOG)\n",
                         n);
        }
    }
    return s_watchdog;
}

void watchdog_overrun(u64) {
    ++s_stats.watchdog;
    s_stats.watchdog_fired = 1;
    if (s_stats.watchdog <= 4 && s_pass_cpu)
        std::fprintf(stderr, "corvane: render pass watchdog pc=0x%08X function=0x%08X ra=0x%08X last_store=0x%08X\n",
                     s_pass_cpu->pc, g_psx_last_fn_entry, s_pass_cpu->gpr[PSX_REG_RA], g_debug_last_store_pc);
    if (s_abort_armed) {
        s_abort_armed = 0;
        std::longjmp(s_abort_jmp, 1);
    }
}

void note_fault(const char* reason) {
    ++s_stats.aborted;
    char* detail = render_pass_abort_detail_buffer();
    if (s_stats.aborted <= 4)
        std::fprintf(stderr, "corvane: render pass rolled back (%s%s%s)\n", reason ? reason : "",
                     detail[0] ? "; restored skipped exits: " : "", detail);
    detail[0] = 0;
    if (s_stats.watchdog + s_stats.vram_leaks + s_stats.device_reads >= k_fault_limit && !s_stats.disabled) {
        s_stats.disabled = 1;
        std::fprintf(stderr, "corvane: render passes disabled for this session after %u faults\n",
                     static_cast<unsigned>(k_fault_limit));
    }
}

int transaction_status(int k) {
    if (s_stats.disabled) return RP_STATUS_DISABLED;
    const int netplay = psx_netplay_active();
    const int permitted = k == RP_STATUS_KIND_LOCAL ? netplay : (!netplay || s_netplay_allowed);
    if (!permitted || psx_netplay_is_resimulating() || psx_selfcheck_resim_active() || psx_rewind_is_open() ||
        g_ls_mode != 0 || g_ls_replay_active)
        return RP_STATUS_EXCLUDED;
    if (psx_presentation_fast_forward()) return RP_STATUS_SHED;
    int r;
    if (k == RP_STATUS_KIND_LOCAL) r = gl_renderer_local_view_unavailable();
    else if (k == RP_STATUS_KIND_EYE) r = gl_renderer_stereo_unavailable();
    else r = gl_renderer_pass_unavailable();
    if (r) return r;
    if (s_nesting || g_psx_guest_time_frozen || psx_get_in_exception() || dma_gpu_linked_list_active())
        return RP_STATUS_BUSY;
    return RP_STATUS_OK;
}

int transaction_end(int kind, u32 value, int commit) {
    if (kind >= 0) return gl_renderer_stereo_end(kind, commit);
    if (kind == RP_KIND_LOCAL) return gl_renderer_local_view_end(commit);
    gl_renderer_pass_end(value, commit);
    return 1;
}

int render_transaction(CPUState* cpu, const RenderPassRequest* request, RenderPassCallback callback, void* user,
                       int kind) {
    std::memset(&s_attempt, 0, sizeof(s_attempt));
    s_attempt.attempt = ++s_stats.pass_attempts;
    s_attempt.plan = s_plan_serial;
    s_attempt.guest_cycle = psx_cycle_count;
    if (request) {
        s_attempt.struct_size = request->struct_size;
        if (request->struct_size >= 16) {
            s_attempt.alpha_q16 = request->alpha_q16;
            s_attempt.rect[0] = request->x;
            s_attempt.rect[1] = request->y;
            s_attempt.rect[2] = request->w;
            s_attempt.rect[3] = request->h;
        }
    }
    const int status_kind =
        kind == RP_KIND_LOCAL ? RP_STATUS_KIND_LOCAL : (kind >= 0 ? RP_STATUS_KIND_EYE : RP_STATUS_KIND_PASS);
    const bool args_ok = cpu && request && callback && request->struct_size >= 16 && request->w && request->h &&
                         (kind >= 0 || kind == RP_KIND_LOCAL ||
                          (kind == RP_KIND_PASS && request->alpha_q16 >= 1 && request->alpha_q16 <= 65535)) &&
                         kind <= 1;
    if (!args_ok) {
        ++s_stats.argument_refused;
        return refuse("arguments", transaction_status(status_kind));
    }
    const int st = transaction_status(status_kind);
    if (st) {
        ++s_stats.status_refused;
        return refuse("status", st);
    }
    if (g_overlay_flush_pending_cycles) g_overlay_flush_pending_cycles();
    s_attempt.guest_cycle = psx_cycle_count;
    if (s_ms_per_tick <= 0.0) s_ms_per_tick = 1000.0 / static_cast<double>(gl_renderer_perf_frequency());
    const u64 t_begin = ticks_now();
    const int open = kind == RP_KIND_PASS && s_open_generation;
    const int unchanged = (kind == RP_KIND_LOCAL || open)
                              ? 0
                              : (s_restored_valid && s_restored_plan == s_plan_serial &&
                                 s_restored_cycle == psx_cycle_count && s_restored_stores == g_guest_store_count);
    const i32 x = request->x, y = request->y, w = request->w, h = request->h;
    int began;
    if (kind == RP_KIND_PASS) began = gl_renderer_pass_begin(x, y, w, h, open, static_cast<i32>(s_plan_period), unchanged);
    else if (kind == RP_KIND_LOCAL) began = gl_renderer_local_view_begin(x, y, w, h);
    else began = gl_renderer_stereo_begin(x, y, w, h, unchanged);
    if (!began) {
        fill_gl_diag();
        ++s_stats.begin_refused;
        return refuse(s_attempt.gl.reason ? s_attempt.gl.reason : "gl_begin", s_attempt.gl.status);
    }
    s_open_generation = 0;
    const i32 leaks_before = gl_renderer_pass_leaks();
    if (!checkpoint_save(cpu)) {
        fill_gl_diag();
        ++s_stats.checkpoint_refused;
        const int s = transaction_status(status_kind);
        transaction_end(kind, 0, 0);
        return refuse(checkpoint_failure() ? checkpoint_failure() : "checkpoint", s);
    }
    const u64 hash_before = verify_on() ? state_hash(cpu) : 0;
    const u64 t_run = ticks_now();
    const u64 cycle_before = psx_cycle_count;
    s_nesting = 1;
    s_device_read_fault = 0;
    if (kind >= 0) {
        s_eye.current_eye = kind;
        s_eye.start_cycle[kind] = cycle_before;
        s_eye.hash_before[kind] = hash_before;
        s_eye.failure = nullptr;
    }
    const u32 saved_defer = static_cast<u32>(g_psx_cyc_bb_defer);
    psx_cycle_freeze_begin(&s_freeze, watchdog_cycles(), watchdog_overrun);
    if (kind == RP_KIND_LOCAL) {
        s_local_scope = 1;
        gpu_ws_set_local_view_scope(1);
    }
    volatile int ok = 0;
    if (setjmp(s_abort_jmp) == 0) {
        s_pass_cpu = cpu;
        s_abort_armed = 1;
        const int r = callback(cpu, user, request->alpha_q16);
        s_abort_armed = 0;
        if (!r) ++s_stats.discarded;
        ok = r != 0;
        if (verify_on() && !nesting_balanced()) {
            ++s_stats.verify_mismatch;
            if (kind >= 0) ok = 0;
            std::fprintf(stderr, "corvane: RENDER PASS VERIFY mismatch (host nesting not balanced after the pass)\n");
        }
    } else {
        if (g_overlay_flush_pending_cycles) g_overlay_flush_pending_cycles();
        if (nesting_describe(saved_defer) > 0) ++s_stats.nesting_repairs;
        std::snprintf(s_stats.last_abort_detail, sizeof(s_stats.last_abort_detail), "%s", render_pass_abort_detail());
        ok = 0;
    }
    s_stats.guest_cycles_last = psx_cycle_count - cycle_before;
    if (kind >= 0) {
        GteRenderView v{};
        gte_render_view_get(&v);
        s_eye.view[kind][0] = v.x;
        s_eye.view[kind][1] = v.y;
        s_eye.view[kind][2] = v.z;
    }
    const u64 t_ran = ticks_now();
    s_pass_cpu = nullptr;
    const i32 leaks_after = gl_renderer_pass_leaks();
    const bool leaked = leaks_after != leaks_before;
    const int commit = !leaked && !s_device_read_fault && ok;
    if (leaked) s_stats.vram_leaks += static_cast<u32>(leaks_after - leaks_before);
    int result = transaction_end(kind, commit ? request->alpha_q16 : 0, commit);
    if (!result && kind >= 0) s_eye.failure = "eye_capture";
    result = commit && result;
    const u64 t_ended = ticks_now();
    if (s_local_scope) {
        s_local_scope = 0;
        gpu_ws_set_local_view_scope(0);
    }
    checkpoint_restore(cpu);
    psx_cycle_freeze_end(&s_freeze);
    s_nesting = 0;
    s_restored_valid = !(kind == RP_KIND_LOCAL && result);
    s_restored_plan = s_plan_serial;
    s_restored_cycle = psx_cycle_count;
    s_restored_stores = g_guest_store_count;
    const u64 t_restored = ticks_now();
    s_stats.avg_begin_ms = fold(s_stats.avg_begin_ms, static_cast<double>(t_run - t_begin) * s_ms_per_tick);
    s_stats.avg_guest_ms = fold(s_stats.avg_guest_ms, static_cast<double>(t_ran - t_run) * s_ms_per_tick);
    s_stats.avg_end_ms = fold(s_stats.avg_end_ms, static_cast<double>(t_ended - t_ran) * s_ms_per_tick);
    s_stats.avg_restore_ms = fold(s_stats.avg_restore_ms, static_cast<double>(t_restored - t_ended) * s_ms_per_tick);
    if (verify_on()) {
        const u64 hash_after = state_hash(cpu);
        ++s_stats.verify_checks;
        if (hash_after != hash_before || !gl_renderer_pass_verify_vram()) {
            ++s_stats.verify_mismatch;
            if (kind >= 0) {
                result = 0;
                s_eye.failure = "restore_verify";
            }
            if (s_stats.verify_mismatch <= 8)
                std::fprintf(stderr, "corvane: RENDER PASS VERIFY mismatch (state %016llx -> %016llx)\n",
                             static_cast<unsigned long long>(hash_before), static_cast<unsigned long long>(hash_after));
        }
    }
    const u64 total = ticks_now() - t_begin;
    s_stats.last_pass_ms = static_cast<double>(total) * s_ms_per_tick;
    s_stats.avg_pass_ms = fold(s_stats.avg_pass_ms, s_stats.last_pass_ms);
    if (kind == RP_KIND_PASS) gl_renderer_pass_note_cost(total);
    if (kind == RP_KIND_LOCAL && result) {
        ++s_stats.local_views;
        s_stats.watchdog_fired = 0;
        return 1;
    }
    if (!commit) {
        if (leaked) note_fault("VRAM write outside the pass rect");
        else if (s_stats.watchdog_fired) note_fault("guest-cycle watchdog");
        else if (s_device_read_fault) note_fault("read from an uncheckpointed device");
    } else if (result) {
        ++s_stats.passes;
    }
    s_stats.watchdog_fired = 0;
    if (kind == RP_KIND_PASS) gl_renderer_pass_service_presents();
    return result;
}

void render_pass_get_stats(RenderPassStats* out) {
    if (!out) return;
    *out = s_stats;
    for (int i = 0; i < PSX_RENDER_PASS_DROP_CLASSES && i < 6; ++i) out->dropped[i] = g_render_pass_dropped_writes[i];
}

void render_pass_reset_session() {
    s_netplay_allowed = 0;
    std::memset(&s_stats, 0, sizeof(s_stats));
    for (int i = 0; i < PSX_RENDER_PASS_DROP_CLASSES; ++i) g_render_pass_dropped_writes[i] = 0;
    s_open_generation = 0;
    s_device_read_fault = 0;
    s_restored_valid = 0;
    std::memset(&s_attempt, 0, sizeof(s_attempt));
    s_eye = RenderPassEyeStats{-1, {0, 0}, {0, 0}, {}, nullptr};
    render_stereo_reset_stats();
    gl_renderer_stereo_reset();
    gl_renderer_pass_set_flip_shown(0);
}

void render_pass_set_netplay_allowed(int allowed) { s_netplay_allowed = allowed ? 1 : 0; }
int render_pass_netplay_allowed() { return s_netplay_allowed; }
void render_pass_open_generation(u32 period) {
    s_open_generation = 1;
    s_plan_period = period ? period : 1;
    ++s_plan_serial;
}
void render_pass_close_generation() { s_open_generation = 0; }
void render_pass_note_plan(u64 plans, u64 wanted, u64 refused) {
    s_stats.plans += plans;
    s_stats.wanted += wanted;
    s_stats.refused += refused;
}
void render_pass_count_planned(u64 planned) { s_stats.planned += planned; }
void render_pass_count_local_attempt() { ++s_stats.local_attempts; }
void render_pass_refuse_arguments(int status) {
    std::memset(&s_attempt, 0, sizeof(s_attempt));
    ++s_stats.argument_refused;
    refuse("arguments", status);
}
void render_pass_count_span(int ok) {
    if (ok) ++s_stats.spans;
    else ++s_stats.span_failures;
}
int render_pass_local_scope() { return s_local_scope; }
u64 render_pass_next_plan_serial() { return ++s_plan_serial; }
const RenderPassEyeStats* render_pass_eye_stats() { return &s_eye; }
