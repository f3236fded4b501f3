// Fast forward, turbo loading, movie skip, the audio gate and rumble.
#include "frontend/frame_speed.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "features/mods/mod_runtime.h"
#include "frontend/audio/audio_output.h"
#include "frontend/frontend_services.h"
#include "frontend/input/input_frame.h"
#include "frontend/host_frame.h"
#include "frontend/mod_setters.h"
#include "frontend/osd.h"
#include "frontend/present_cadence.h"
#include "frontend/present_diag.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/core/bios_hle.h"
#include "runtime/core/memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/devices/mdec.h"
#include "runtime/devices/pad.h"
#include "runtime/devices/spu.h"

namespace {
constexpr int k_load_run_cap = 0x100000;
constexpr int k_turbo_after_frames = 3;
constexpr int k_fade_frames = 1764;  // 40 ms at 44.1 kHz
constexpr int k_hangover_frames = 8;
constexpr int k_present_one_in = 30;
constexpr int k_xa_hold_frames = 4;
constexpr uint16_t k_start_pressed = 0xFFF7;
constexpr uint32_t k_mod_rumble_frames = 7;
constexpr uint32_t k_rumble_ms = 100;
constexpr int k_default_ff_multiplier = 4;

struct SlotRumble {
    uint8_t small, large;
    bool sent;
    bool error_reported;
};
SlotRumble s_slot_rumble[2] = {};
int s_rumble_trace = -1;

int load_run = 0, release_run = 0;
int s_turbo_present_skip = 0, s_fmv_skip_present_skip = 0;
uint32_t s_fmv_skip_last_mdec = 0;
int s_fmv_skip_hold = 0;
bool muted = false;
int hangover = 0;
bool sink_was_active = false;
int s_ff_multiplier = -2;
bool turbo_was_down = false;
int turbo_skip = 0;

bool rumble_trace_on() {
    if (s_rumble_trace < 0) {
        const char* v = std::getenv("PSX_RUMBLE_TRACE");
        s_rumble_trace = v && *v && v[0] != '0' ? 1 : 0;
    }
    return s_rumble_trace != 0;
}

bool resimulating() { return (psx_netplay_active() && psx_netplay_is_resimulating()) || psx_selfcheck_resim_active(); }

void unmute_with_fadein(int trace_detail) {
    sdl_audio_fadein_left = k_fade_frames;
    audio_trace_event(6, k_fade_frames, static_cast<u32>(trace_detail));
    g_audio_unmute_resync = 1;
}

// One fade-out of the sound that is still pending when the gate closes.
void fade_out_once() {
    static int16_t buf[k_fade_frames * 2];
    const int volume = host_volume_get();
    spu_catch_up();
    const int n = static_cast<int>(spu_output_pop(buf, k_fade_frames));
    const float start = (1.0f - static_cast<float>(sdl_audio_fadein_left) / k_fade_frames) * volume / 100.0f;
    for (int i = 0; i < n; ++i) {
        const float g = start * (1.0f - static_cast<float>(i) / static_cast<float>(n));
        buf[2 * i] = static_cast<int16_t>(buf[2 * i] * g);
        buf[2 * i + 1] = static_cast<int16_t>(buf[2 * i + 1] * g);
    }
    audio_trace_event(5, static_cast<u32>(n), 0);
    if (sdl_audio_device && n > 0) {
        if (audio_legacy_mode()) {
            psx_sdl_audio_queue(0, buf, static_cast<uint32_t>(n) * 4);
        } else if (s_drc_ready) {
            psx_sdl_audio_lock(0);
            rab_push(&s_drc, buf, n);
            psx_sdl_audio_unlock(0);
        }
    }
    muted = true;
}

bool movie_skip_tick() {
    const uint32_t count = mdec_get_decode_count();
    const bool new_picture = count != s_fmv_skip_last_mdec;
    s_fmv_skip_last_mdec = count;
    const bool skipping = movie_skip_step(new_picture, cdrom_xa_stream_active() != 0);
    if (skipping) {
        if (g_fmv_skip_total_table) {
            const uint8_t movie = psx_read_byte(g_fmv_skip_movie_id);
            psx_host_write_half(g_fmv_skip_total_table + 2u * movie, g_fmv_skip_end_total);
        } else {
            sio_set_pad_state_slot(0, k_start_pressed);
        }
    }
    return skipping;
}

void pace_fraction(int divisor) {
    const uint64_t t0 = SDL_GetPerformanceCounter();
    frame_pacer_wait(&s_frame_pacer, g_frame_period_ms / divisor);
    runtime_perf_add_pacer(SDL_GetPerformanceCounter() - t0);
}
}  // namespace

bool movie_skip_step(bool new_picture, bool xa) {
    if (new_picture && xa) {
        s_fmv_skip_hold = k_xa_hold_frames;
        return true;
    }
    if (new_picture && g_fmv_skip_no_xa) {
        s_fmv_skip_hold = g_fmv_skip_no_xa_hold;
        return s_fmv_skip_hold > 0;
    }
    if (s_fmv_skip_hold > 0) {
        --s_fmv_skip_hold;
        return s_fmv_skip_hold > 0 && (xa || g_fmv_skip_no_xa);
    }
    return false;
}

bool turbo_load_step(bool loading, bool allowed, uint16_t* run) {
    bool turbo = false;
    *run = 0;
    if (!allowed) {
        load_run = release_run = 0;
        return false;
    }
    if (loading) {
        const int prev = load_run;
        if (load_run < k_load_run_cap) ++load_run;
        if (prev >= k_turbo_after_frames || release_run > 0) {
            turbo = true;
            release_run = g_turbo_load_release_frames;
        }
        *run = static_cast<uint16_t>(load_run > 0xFFFF ? 0xFFFF : load_run);
    } else {
        load_run = 0;
        if (release_run > 0) {
            --release_run;
            turbo = true;
        }
    }
    return turbo;
}

int g_turbo_loads_enabled = 0;
int g_turbo_load_release_frames = 6;
int g_turbo_load_wall_multiplier = 0;
uint64_t g_turbo_loads_frames = 0;
int g_fmv_skip_no_xa = 0;
int g_fmv_skip_no_xa_hold = 4;
uint32_t g_fmv_skip_total_table = 0, g_fmv_skip_movie_id = 0;
uint16_t g_fmv_skip_end_total = 0;
int g_turbo_audio_sink_enabled = 0;
int g_turbo_audio_sink_active = 0;
int g_manual_turbo_latched = 0;

void rumble_tick() {
    ++g_rumble_vblank;
    for (int slot = 1; slot <= 2; ++slot) {
        SlotRumble& st = s_slot_rumble[slot - 1];
        u8 small = 0, large = 0;
        sio_get_pad_rumble(slot - 1, &small, &large);
        const ModRumble& m = g_mod_rumble[slot - 1];
        if (m.active && g_rumble_vblank - m.stamp <= k_mod_rumble_frames) {
            if (m.on && small == 0) small = 0xFF;
            if (m.strength > large) large = m.strength;
        }
        const bool has_pad = input_slot_has_gamepad(slot) != 0;
        RumbleCommand cmd{};
        const bool changed = rumble_slot_step(slot, small, large, has_pad, &cmd);
        if (cmd.send && input_slot_rumble(slot, cmd.low, cmd.high, cmd.duration_ms) != 0 && !st.error_reported) {
            st.error_reported = true;
            std::fprintf(stderr, "corvane runtime: controller for slot %d rejected rumble: %s\n", slot, SDL_GetError());
        }
        if (rumble_trace_on() && changed)
            std::printf("corvane rumble: slot=%d small=%u large=%u%s\n", slot, small, large, has_pad ? "" : " host=none");
    }
}

bool rumble_slot_step(int slot, uint8_t small, uint8_t large, bool has_gamepad, RumbleCommand* cmd) {
    SlotRumble& st = s_slot_rumble[slot - 1];
    const bool changed = !st.sent || small != st.small || large != st.large;
    *cmd = RumbleCommand{};
    if (has_gamepad && (small != 0 || large != 0 || (changed && st.sent))) {
        const bool on = small != 0 || large != 0;
        *cmd = RumbleCommand{true, static_cast<uint16_t>(large * 0x101), static_cast<uint16_t>(small ? 0xFFFF : 0),
                             on ? k_rumble_ms : 0};
    }
    st.small = small;
    st.large = large;
    st.sent = true;
    return changed;
}

void speed_turbo_and_audio_tick(bool* turbo_out, bool* gate_closed_out) {
    const bool loading =
        fntrace_is_game_started() && (cdrom_load_in_progress() || cdrom_savestate_cd_wait_active());
    uint16_t run = 0;
    bool turbo = turbo_load_step(loading, g_turbo_loads_enabled && !resimulating(), &run);
    if (psx_bios_hle_boot_turbo_active()) turbo = true;
    load_transition_note(cdrom_data_read_active() != 0, loading, turbo, run);

    bool skipping = false;
    if (g_auto_skip_fmv && !resimulating()) skipping = movie_skip_tick();

    if (!resimulating()) {
        if (!skipping) {
            bool pump = true;
            if (muted) {
                if (hangover > 0) {
                    --hangover;
                    pump = false;
                } else {
                    muted = false;
                    unmute_with_fadein(0);
                }
            }
            if (pump) {
                int gate = 0;
                if (g_turbo_audio_sink_enabled && turbo) {
                    gate = 2;
                    if (!g_turbo_audio_sink_active) audio_trace_event(5, 0, 2);
                    g_turbo_audio_sink_active = 1;
                    sink_was_active = true;
                } else {
                    g_turbo_audio_sink_active = 0;
                    if (sink_was_active) unmute_with_fadein(2);
                    sink_was_active = false;
                }
                s_audio_gate = gate;
                sdl_audio_pump(gate == 2);
            }
        } else {
            if (!muted) fade_out_once();
            s_audio_gate = 1;
            hangover = k_hangover_frames;
        }
    }
    *turbo_out = turbo;
    *gate_closed_out = skipping;
}

int fast_forward_multiplier_parse(const char* text) {
    if (!text || !*text) return k_default_ff_multiplier;
    if (!std::strcmp(text, "max") || !std::strcmp(text, "MAX") || !std::strcmp(text, "0")) return -1;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*end != '\0' || end == text || text[0] == '-' || text[0] == '+') return k_default_ff_multiplier;
    return v >= 2 && v <= 16 ? static_cast<int>(v) : k_default_ff_multiplier;
}

bool fast_forward_tick(bool held, bool* paced) {
    if (s_ff_multiplier == -2) s_ff_multiplier = fast_forward_multiplier_parse(std::getenv("PSX_FAST_FORWARD_SPEED"));
    if (!held) {
        turbo_skip = 0;
        turbo_was_down = false;
        return false;
    }
    *paced = true;
    if (!turbo_was_down && !g_manual_turbo_latched) {
        char text[32];
        if (s_ff_multiplier < 0) std::snprintf(text, sizeof text, "Fast forward: max");
        else std::snprintf(text, sizeof text, "Fast forward: %dx", s_ff_multiplier);
        host_osd_push(text, 900);
    }
    turbo_was_down = true;
    if (s_ff_multiplier >= 2 && g_frame_period_ms > 0.0) pace_fraction(s_ff_multiplier);
    const int mask = (s_ff_multiplier < 0 || s_ff_multiplier >= 5) ? 3 : 1;
    turbo_skip = (turbo_skip + 1) & mask;
    return turbo_skip != 0;
}

bool turbo_present_skip_tick(bool turbo, bool gate_closed, bool* paced) {
    if (turbo) {
        ++g_turbo_loads_frames;
        if (g_turbo_load_wall_multiplier >= 2 && g_frame_period_ms > 0.0) {
            pace_fraction(g_turbo_load_wall_multiplier);
            *paced = true;
        }
        s_turbo_present_skip = (s_turbo_present_skip + 1) % k_present_one_in;
        if (s_turbo_present_skip != 0) return true;
    }
    if (gate_closed) {
        s_fmv_skip_present_skip = (s_fmv_skip_present_skip + 1) % k_present_one_in;
        if (s_fmv_skip_present_skip != 0) return true;
    }
    return false;
}

void frame_speed_reset_for_tests() {
    load_run = release_run = 0;
    s_turbo_present_skip = s_fmv_skip_present_skip = 0;
    s_fmv_skip_last_mdec = 0;
    s_fmv_skip_hold = 0;
    muted = false;
    hangover = 0;
    sink_was_active = false;
    s_ff_multiplier = -2;
    turbo_was_down = false;
    turbo_skip = 0;
    for (SlotRumble& s : s_slot_rumble) s = SlotRumble{};
}
