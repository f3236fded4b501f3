// Save-state front-end hooks.
#include "frontend/savestate_hooks.h"

#include "features/mods/mod_runtime.h"

#include <cstdio>

#include "features/textures/hd_textures.h"
#include "frontend/frontend_services.h"
#include "frontend/input/input_frame.h"
#include "frontend/host_frame.h"
#include "frontend/osd.h"
#include "frontend/present_cadence.h"
#include "frontend/present_diag.h"
#include "frontend/presenter.h"
#include "frontend/audio/audio_output.h"
#include "render/gl/gl_dynres_host.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/devices/mdec.h"
#include "runtime/gpu/gpu.h"

namespace {
constexpr int k_text_chars = 64;
constexpr uint16_t k_result_ms = 2000;
constexpr uint16_t k_refusal_ms = 3000;
constexpr uint32_t k_fmv_recent_frames = 8;

void restage_and_invalidate() {
    if (g_gl_active) {
        gl_renderer_restage_vram_after_savestate();
        gl_renderer_invalidate_present();
    } else {
        // The software renderer draws from the restored image itself; texture
        // replacement still forgets the uploads of the VRAM that was replaced.
        gpu_hd_textures_restage();
    }
}
}  // namespace

void savestate_notify_text(int is_load, int slot, int ok, char* out, int size) {
    const char* fmt = is_load ? (ok ? "Loaded slot %d" : "Load failed slot %d") : (ok ? "Saved slot %d" : "Save failed slot %d");
    std::snprintf(out, static_cast<size_t>(size), fmt, slot + 1);
}

void psx_frontend_on_savestate_notify(int is_load, int slot, int ok) {
    if (!is_load && ok) psx_savestate_menu_note_slots_changed();
    if (is_load && ok) input_reset_local_mouse();
    char text[k_text_chars];
    savestate_notify_text(is_load, slot, ok, text, sizeof text);
    host_osd_push(text, k_result_ms);
}

void psx_frontend_on_savestate_refused(int, int, const char* reason) { host_osd_push(reason, k_refusal_ms); }

void psx_frontend_on_savestate_loaded() {
    dynres_note_savestate_load();
    input_reset_local_mouse();
    host_frame_note_state_loaded();
    smooth_60_reset();
    s_frame_pacer.deadline = 0;
    fps_telemetry_restart();
    g_audio_cycle_resync = true;
    gpu_depth24_on_savestate_loaded();
    depth24_cutover_reset(gpu_display_is_depth24() != 0);
    restage_and_invalidate();
    mod_runtime_on_savestate_loaded();
}

void psx_frontend_on_rb_snap_loaded() {
    const bool fmv = gpu_display_is_depth24() || mdec_recently_active(k_fmv_recent_frames);
    const bool xa = !fmv && cdrom_xa_stream_active();
    g_audio_cycle_resync = true;
    gpu_depth24_on_savestate_loaded();
    depth24_cutover_clear_blank();
    if (fmv || xa) {
        depth24_cutover_reset(gpu_display_is_depth24() || mdec_recently_active(k_fmv_recent_frames));
        host_frame_note_state_loaded();
    }
    restage_and_invalidate();
}
