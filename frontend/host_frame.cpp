// The VBlank host frame: one call per guest VBlank on the emulation thread,
// in a fixed order (video standard, events and hotkeys, pads, rumble, turbo
// loading, movie skip and audio, mod hooks, display aspect, cadence, fast
// forward, pacing, the present-path choice and the present).
#include "frontend/host_frame.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "diagnostics/debug_server/debug_hooks.h"
#include "diagnostics/diag_rings.h"
#include "features/mods/mod_runtime.h"
#include "features/overlays/overlay_autocompile.h"
#include "features/overlays/overlay_capture.h"
#include "frontend/frame_speed.h"
#include "frontend/frontend_services.h"
#include "frontend/input/input_frame.h"
#include "frontend/input/pad_sampling.h"
#include "frontend/menus/event_drain.h"
#include "frontend/menus/savestate_menu.h"
#include "frontend/mod_setters.h"
#include "frontend/netplay_present.h"
#include "frontend/osd.h"
#include "frontend/present_cadence.h"
#include "frontend/present_diag.h"
#include "frontend/presenter.h"
#include "frontend/screenshot.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/core/pending_services.h"
#include "runtime/core/scheduler.h"
#include "runtime/devices/audio_trace.h"
#include "runtime/devices/mdec.h"
#include "runtime/devices/pad.h"
#include "runtime/devices/sio.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/ws_seam.h"
#include "render/gl/gl_dynres_host.h"
#include "render/gl/gl_fg.h"
#include "render/gl/gl_present.h"
#include "render/gl/gl_present_thread.h"
#include "render/gl/gl_render_thread.h"

namespace {
constexpr int k_hotkey_code_base = 1000;
constexpr int k_pad_buttons = 26;
constexpr uint16_t k_all_released = 0xFFFF;
constexpr int k_multitap_pads = 3;
constexpr int k_keymap_fast_forward = 1;
constexpr uint32_t k_netplay_movie_frames = 8;
constexpr unsigned k_netplay_default_divisor = 2;

bool s_disabled_frame_presented = false;
bool s_force_present_after_load = false;
int s_presentation_fast_forward = 0;
bool s_hotkey_prev[4] = {};
void (*s_quit_action)() = nullptr;

bool window_has_focus() {
    return !sdl_window || (SDL_GetWindowFlags(sdl_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool live_input_context() {
    return !g_headless && !psx_netplay_active() && !psx_selfcheck_input_locked() && !psx_selfcheck_resim_active() &&
           !psx_savestate_menu_needs_present() && !psx_rewind_is_open();
}

bool native_wide_active() { return ws_mode() == 2 && gr_wide_supported(); }

// Step 19: with netplay, a 24-bit movie is presented on every divisor-th
// frame only ("PSX_NET_FMV_PRESENT_DIV", 1..8, default 2); true ends the
// frame without a present (the netplay tail still paces it).
int s_netplay_depth24_present_skip = 0;
bool netplay_depth24_divisor_skip() {
    static unsigned s_divisor = 0;
    if (!psx_netplay_active() || !gpu_display_is_depth24() || !mdec_recently_active(k_netplay_movie_frames)) {
        s_netplay_depth24_present_skip = 0;
        return false;
    }
    if (s_divisor == 0) {
        unsigned v = 0;
        const char* text = std::getenv("PSX_NET_FMV_PRESENT_DIV");
        s_divisor = text && std::sscanf(text, "%u", &v) == 1 && v >= 1 && v <= 8 ? v : k_netplay_default_divisor;
    }
    if (s_divisor < 2) {
        s_netplay_depth24_present_skip = 0;
        return false;
    }
    if (s_netplay_depth24_present_skip > 0) {
        --s_netplay_depth24_present_skip;
        return true;
    }
    s_netplay_depth24_present_skip = static_cast<int>(s_divisor) - 1;
    return false;
}

// Step 7's hotkey edges and pause loops; false when the program must stop.
bool events_and_hotkeys() {
    input_begin_frame(live_input_context() ? 1 : 0);
    if (sdl_drain_events()) {
        if (s_quit_action) s_quit_action();
        return false;
    }
    bool down[4];
    for (int i = 0; i < 4; ++i) down[i] = menus_hotkey_down(i) != 0;
    const bool rewind_open = psx_rewind_is_open() != 0;
    if (down[1] && !s_hotkey_prev[1] && !rewind_open) {
        input_reset_local_mouse();
        savestate_menu_set_open(!savestate_menu_open, 0);
    }
    if (down[0] && !s_hotkey_prev[0] && !rewind_open) {
        input_reset_local_mouse();
        psx_rewind_toggle();
    }
    if (down[3] && !s_hotkey_prev[3]) fast_forward_toggle_flip();
    for (int i = 0; i < 4; ++i) s_hotkey_prev[i] = down[i];
    psx_rewind_note_frame();
    psx_rewind_present_tick(static_cast<uint32_t>(SDL_GetTicks()));
    if (psx_savestate_menu_needs_present()) savestate_menu_pause_loop();
    if (psx_rewind_is_open()) rewind_pause_loop();
    return true;
}

// Input the debug server injects (press, set_input, input routes, the
// host layer) takes the place of what was sampled for pads 1 and 2.
static void apply_debug_pad_overrides() {
    const int word = debug_server_get_input_override();
    if (word >= 0) {
        apply_input_override_to_sio(static_cast<uint16_t>(word));
    } else {
        uint16_t buttons = 0;
        if (debug_server_get_host_pad(&buttons, nullptr, nullptr, nullptr)) apply_input_override_to_sio(buttons);
    }
    const int word2 = debug_server_get_input_override_port2();
    if (word2 >= 0) {
        sio_set_pad_connected(1, 1);
        sio_set_pad_state_slot(1, static_cast<uint16_t>(word2));
    }
}

void pads_into_serial_port(VBlankFrameResult* out) {
    out->netplay = psx_netplay_active() ? 1 : 0;
    out->barrier_arg = -1;
    if (out->netplay) {
        psx_netplay_finish_frame();
        return;
    }
    const bool multitap_wanted = g_offline_pad_count >= k_multitap_pads;
    if (multitap_wanted && fntrace_is_game_started() && !sio_get_multitap()) sio_set_multitap(1);
    if (!psx_selfcheck_replay_input()) {
        if (g_headless) {
            uint16_t word = 0;
            if (psx_selfcheck_mash_override(&word)) {
                apply_input_override_to_sio(word);
            } else {
                sio_set_pad_state_slot(0, k_all_released);
                sio_set_pad_state_slot(1, k_all_released);
            }
        } else {
            input_sample_pads();
        }
        apply_debug_pad_overrides();
        input_apply_env_pad_hold();
    }
    psx_selfcheck_finish_frame(multitap_wanted && !sio_get_multitap() ? 1 : 0);
}

void present_blank(const GpuDisplayInfo& d) {
    smooth_60_reset();
    present_ring_commit(PRESENT_BLANK, static_cast<uint16_t>(d.width), static_cast<uint16_t>(d.height), 0);
    if (s_disabled_frame_presented && !s_force_present_after_load) return;
    s_disabled_frame_presented = true;
    s_force_present_after_load = false;
    if (g_gl_active) gl_renderer_present_blank();
    else if (!g_vk_active) sdl_present_blank();
}

void present_frame(const GpuDisplayInfo& d) {
    if (d.disabled || d.width == 0 || d.height == 0) {
        present_blank(d);
        return;
    }
    s_disabled_frame_presented = false;
    s_force_present_after_load = false;
    const int present_h = d.depth24 && d.frame_height ? d.frame_height : d.height;
    const bool classic = d.depth24 || g_ws_engaged || gpu_ws_present_native_43();
    const bool wide = !d.depth24 && !classic && !g_ws_engaged && native_wide_active();
    const int presented_w = d.width;  // the native-wide layer adds no extra columns yet
    const int s = present_staging_scale();
    const int rows = present_h > d.height ? present_h : d.height;
    if (!ensure_sdl_pixel_buf_capacity(static_cast<uint64_t>(presented_w) * rows * s * s)) return;
    bool wide_projection = false;
    if (!g_ws_engaged) wide_projection = g_ws_native_wide != 0;
    PresentRecord* rec = present_ring_commit(classic ? PRESENT_NATIVE_4_3 : (wide ? PRESENT_WIDE : PRESENT_NORMAL),
                                             static_cast<uint16_t>(d.width), static_cast<uint16_t>(present_h),
                                             static_cast<uint16_t>(presented_w));
    const bool direct_gl = g_gl_active && !g_gl_fbo_present;
    // A native-wide frame is shown straight from its wide target; when the
    // renderer has no target for this base the CPU-image path takes over.
    if (direct_gl && !d.depth24 && wide &&
        gl_renderer_present_wide_fbo(d.display_x, d.display_y, d.height, g_video_aa)) {
        netplay_note_present();
        return;
    }
    if (direct_gl && !d.depth24 && !wide) {
        gl_renderer_present_vram(d.display_x, d.display_y, presented_w, d.height, g_video_aa,
                                 classic || wide_projection ? 1 : 0);
        netplay_note_present();
        return;
    }
    if (g_gl_active && !d.depth24) gl_renderer_sync_cpu();
    CpuPresentRequest r{};
    r.d = d;
    r.present_h = present_h;
    r.presented_w = presented_w;
    r.classic = classic;
    r.wide = wide;
    r.wide_projection = wide_projection;
    r.present_kind = &rec->kind;
    r.fallback = &rec->fallback;
    r.record_width = &rec->presented_width;
    cpu_image_present(r);
}
}  // namespace

SDL_Window* sdl_window = nullptr;
bool g_gl_active = false;
bool g_vk_active = false;
bool g_gl_fbo_present = false;
int g_video_aa = 1;
int g_video_scale = 1;
bool g_ws_engaged = false;
int g_netplay_local_viewport = 0;
int g_netplay_local_viewport_projection = 0;
int g_low_latency_input = 0;
int g_offline_pad_count = 2;
int g_render_thread = 0;
int g_render_thread_frames = 2;
int g_present_thread = 0;
int g_present_thread_slots = 3;
int g_frame_generation = 0;
int g_frame_generation_method = 0;
uint32_t g_p1_claim_latched = 0;
uint32_t g_p1_claimed_buttons = 0;

void host_frame_set_quit_action(void (*action)()) { s_quit_action = action; }

void host_frame_quit_now() {
    if (s_quit_action) s_quit_action();
    std::exit(0);
}
int psx_presentation_fast_forward() { return s_presentation_fast_forward; }
void host_frame_force_present_after_load(bool on) { s_force_present_after_load = on; }
bool host_frame_force_present_pending() { return s_force_present_after_load; }
bool host_frame_disabled_frame_presented() { return s_disabled_frame_presented; }

void host_frame_note_state_loaded() {
    s_disabled_frame_presented = false;
    s_force_present_after_load = true;
}

void host_frame_reset_for_tests() {
    s_disabled_frame_presented = false;
    s_force_present_after_load = false;
    s_presentation_fast_forward = 0;
    savestate_menu_open = false;
    for (bool& b : s_hotkey_prev) b = false;
    g_p1_claim_latched = g_p1_claimed_buttons = 0;
}

void host_frame_update_shortcut_claims(uint32_t held, const int codes[4], uint32_t allowed_mask, bool rewind_usable) {
    uint32_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        const int c = codes[i] - k_hotkey_code_base;
        if (codes[i] < k_hotkey_code_base || c <= 0 || (c & (c - 1)) != 0 || c >= (1 << k_pad_buttons)) continue;
        if (!(allowed_mask & (1u << i))) continue;
        if (i == 0 && !rewind_usable) continue;
        mask |= static_cast<uint32_t>(c);
    }
    const uint32_t old = g_p1_claim_latched;
    g_p1_claim_latched = held & (mask | old);
    g_p1_claimed_buttons = mask | (held & old);
}

void sdl_vblank_present_body(VBlankFrameResult* out) {
    out->netplay = 0;
    out->skip_present = 0;
    out->barrier_arg = -1;
    psx_scheduler_top_level_resume_clear();
    ++s_frame_count;
    audio_trace_note_frame(s_frame_count);
    input_begin_frame(live_input_context() ? 1 : 0);
    runtime_perf_frame_begin();
    frame_report_tick();
    fps_telemetry_tick();
    stack_profile_tick();

    int codes[4];
    input_pad_hotkey_codes(codes);
    host_frame_update_shortcut_claims(input_p1_gamepad_buttons(), codes, g_direct_shortcut_allowed,
                                      !psx_rewind_title_blocked());

    if (!g_headless && !events_and_hotkeys()) return;
    pads_into_serial_port(out);
    if (!g_headless || std::getenv("PSX_RUMBLE_TRACE")) rumble_tick();
    if (!psx_netplay_active() && !psx_selfcheck_resim_active()) cdrom_savestate_boost_vblank();

    bool turbo = false, gate_closed = false;
    speed_turbo_and_audio_tick(&turbo, &gate_closed);
    s_presentation_fast_forward = turbo || gate_closed ? 1 : 0;
    mod_run_frame_hooks();
    overlay_autocapture_tick();
    code_provider_active()->poll();  // commits one published overlay library, collects a finished compile
    adaptive_display_aspect();
    if (!g_ws_engaged) {
        refresh_widescreen_projection();
    } else if (fntrace_is_game_started()) {
        g_ws_engaged = false;
        g_ws_projection_mode = -1;
        refresh_widescreen_projection();
    }
    if (g_headless) {
        out->skip_present = 1;
        return;
    }
    refresh_host_display_cadence(0, 0);
    latency_ring_frame_begin();

    const bool ff_held = (window_has_focus() && input_keymap_action_down(k_keymap_fast_forward)) ||
                         g_manual_turbo_latched || menus_hotkey_down(2);
    bool ff_paced = false;
    if (ff_held) s_presentation_fast_forward = 1;
    if (fast_forward_tick(ff_held, &ff_paced)) {
        out->skip_present = 1;
        return;
    }
    bool turbo_paced = false;
    if (turbo_present_skip_tick(turbo, gate_closed, &turbo_paced)) {
        out->skip_present = 1;
        return;
    }
    if (netplay_depth24_divisor_skip()) return;
    if (!psx_netplay_active() && !psx_selfcheck_resim_active()) {
        if (!ff_held && !turbo_paced && present_should_wall_pace()) {
            const uint64_t t0 = SDL_GetPerformanceCounter();
            frame_pacer_wait(&s_frame_pacer, g_frame_period_ms);
            const uint64_t waited = SDL_GetPerformanceCounter() - t0;
            g_frame_report_wait_ticks += waited;
            runtime_perf_add_pacer(waited);
        }
        latency_ring_mark(1);
        if (g_low_latency_input && !psx_selfcheck_input_locked()) {
            input_update_gamepads();
            SDL_PumpEvents();
            input_sample_pads();
            input_apply_env_pad_hold();
            latency_ring_restamp_input();
        }
    }
    if (gpu_depth24_present_hold_tick()) return;
    if (s_force_present_after_load && g_gl_active) gl_renderer_flush_cpu_uploads();
    GpuDisplayInfo d{};
    gpu_get_display_info(&d);
    depth24_cutover_tick(d.depth24);
    present_shot_env_tick(s_frame_count);
    latency_ring_mark(2);
    present_frame(d);
    latency_ring_mark(3);
}

// The render thread: started once on the first frame when it is asked for,
// then one frame boundary per VBlank.
void render_thread_step() {
    static bool s_render_thread_tried = false;
    if (!g_render_thread) return;
    if (!s_render_thread_tried) {
        s_render_thread_tried = true;
        gl_renderer_set_present_thread(g_present_thread, g_present_thread_slots);
        const int frames = g_render_thread_frames < 1 ? 2 : g_render_thread_frames;
        if (g_gl_active && gr_backend() == 1 && gl_renderer_render_thread_start(frames)) {
            std::printf("corvane: render thread on (OpenGL, %d frame(s) in flight)\n", frames < 2 ? 1 : (frames > 8 ? 8 : frames));
            if (g_frame_generation) {
                gl_renderer_set_frame_generation_method(g_frame_generation_method);
                gl_renderer_set_frame_generation(1);
                std::printf("corvane: Smooth motion (frame generation) on (render thread, from surplus only)\n");
            }
        } else {
            std::printf("corvane: render thread requested but not started (needs the OpenGL backend without netplay, "
                        "frame interpolation or a 24-bit display)\n");
            if (g_frame_generation) std::printf("corvane: Smooth motion (frame generation) needs the render thread; off\n");
        }
        std::fflush(stdout);
    }
    if (g_frame_generation) {
        const double refresh = g_video_vsync == 2 && g_host_refresh_max_hz > 0.0 ? g_host_refresh_max_hz : g_host_refresh_hz;
        gl_renderer_frame_gen_configure(refresh, g_guest_frame_period_ms > 0.0 ? 1000.0 / g_guest_frame_period_ms : 0.0);
    }
    gl_renderer_render_thread_frame_boundary();
}

void sdl_vblank_present() {
    present_cadence_follow_video_standard();
    VBlankFrameResult r{};
    sdl_vblank_present_body(&r);
    render_thread_step();
    dynres_vblank_sample();
    runtime_perf_frame_end();
    psx_selfcheck_flush_load();
    if (!r.netplay) return;
    if (!psx_return_to_lobby_requested()) netplay_barrier_admit(r.barrier_arg);
    if (r.skip_present || psx_return_to_lobby_requested() || psx_netplay_is_resimulating()) return;
    GpuDisplayInfo d{};
    gpu_get_display_info(&d);
    if (!d.depth24 && psx_netplay_catchup_budget() >= 1) {
        psx_netplay_catchup_consume_frame();
        return;
    }
    if (present_should_wall_pace()) {
        const uint64_t t0 = SDL_GetPerformanceCounter();
        frame_pacer_wait(&s_frame_pacer, g_frame_period_ms);
        runtime_perf_add_pacer(SDL_GetPerformanceCounter() - t0);
    }
}
