// Video timing and the VBlank event: a phase counter advances with guest
// time; each time it passes the frame period the VBlank is raised and the
// per-frame work runs. No VBlank is raised while a guest exception handler
// runs, and it is held back (at most ten frames) while a memory-card
// transfer keeps making progress.
#include "runtime/devices/video_timing.h"

#include <cstring>

#include "diagnostics/diag_services.h"
#include "platform/env.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/core/cycles.h"
#include "runtime/core/guest_cycle_scale.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/sio.h"
#include "runtime/devices/spu.h"
#include "runtime/devices/timers.h"
#include "runtime/gpu/gpu.h"

u32 g_psx_vblank_cycles = PSX_NTSC_FRAME_CYCLES;
u32 g_psx_hblank_cycles = PSX_NTSC_LINE_CYCLES;
u32 g_psx_lines_per_frame = 263;
u64 g_vblank_raise_count = 0;

static int s_pal = 0;
static u32 s_generation = 0;
static u32 cycles_since_vblank = 0;
static int last_sio_seq_seen = 0;
static u64 last_sio_progress_cycle = 0;
static void (*s_midframe_audio_pump)(void) = nullptr;

// Frames a progressing memory-card transfer may hold the VBlank back.
constexpr u64 k_card_hold_frames = 10;
// Device-event ring: kind 9 next deadline, 10 event, 3 VBlank raised; sub 16 VBlank.
constexpr u16 k_ev_vblank_raised = 3, k_ev_deadline = 9, k_ev_event = 10;
constexpr u8 k_sub_vblank = 16;

int psx_video_timing_set_pal(int pal) {
    pal = pal ? 1 : 0;
    if (pal == s_pal) return 0;
    s_pal = pal;
    g_psx_vblank_cycles = pal ? PSX_PAL_FRAME_CYCLES : PSX_NTSC_FRAME_CYCLES;
    g_psx_hblank_cycles = pal ? PSX_PAL_LINE_CYCLES : PSX_NTSC_LINE_CYCLES;
    g_psx_lines_per_frame = pal ? 314 : 263;
    ++s_generation;
    return 1;
}

int psx_video_timing_is_pal() { return s_pal; }
u32 psx_video_timing_generation() { return s_generation; }
void psx_set_midframe_audio_pump(void (*pump)(void)) { s_midframe_audio_pump = pump; }

void video_timing_mark_sio_progress() {
    last_sio_seq_seen = sio_get_seq();
    last_sio_progress_cycle = psx_get_cycle_count();
}

void video_timing_reset() {
    cycles_since_vblank = 0;
    g_vblank_raise_count = 0;
    video_timing_mark_sio_progress();
}

u32 interrupts_get_cycles_since_vblank() { return cycles_since_vblank; }
void interrupts_set_cycles_since_vblank(u32 phase) { cycles_since_vblank = phase; }

u32 interrupts_cycles_to_vblank() {
    return cycles_since_vblank >= g_psx_vblank_cycles ? 0 : g_psx_vblank_cycles - cycles_since_vblank;
}

void interrupts_advance_cycles(u32 n) {
    cycles_since_vblank += n;
    interrupts_service_scheduled_events();
}

void interrupts_service_scheduled_events() {
    const int seq = sio_get_seq();
    if (seq != last_sio_seq_seen) {
        last_sio_seq_seen = seq;
        last_sio_progress_cycle = psx_get_cycle_count();
    }
    if (psx_get_in_exception()) return;
    while (cycles_since_vblank >= g_psx_vblank_cycles) {
        const u64 now = psx_get_cycle_count();
        if (sio_card_protocol_active() && now - last_sio_progress_cycle < k_card_hold_frames * g_psx_vblank_cycles)
            return;
        cycles_since_vblank -= g_psx_vblank_cycles;
        dispatch_count = 0;
        event_ring_record_aux(k_ev_event, k_sub_vblank, static_cast<u32>(now));
        event_ring_record_aux(k_ev_deadline, k_sub_vblank, static_cast<u32>(now + g_psx_vblank_cycles));
        psx_irq_raise(PSX_IRQ_VBLANK, 0);
        ++g_vblank_raise_count;
        event_ring_record(k_ev_vblank_raised, 0);
        gpu_vblank_tick();
        psx_guest_cycle_scale_vblank();
        if (s_midframe_audio_pump) s_midframe_audio_pump();
    }
}

// ---------------------------------------------------------------- SPU sample events

u64 g_spu_sample_deadline_queries = 0, g_spu_sample_mode_rejects = 0, g_spu_sample_pump_null_rejects = 0,
    g_spu_sample_enabled_queries = 0, g_spu_sample_ctrl_rejects = 0, g_spu_sample_service_checks = 0,
    g_spu_sample_enabled_services = 0, g_spu_sample_raw_boundaries = 0, g_spu_sample_deferred_mismatches = 0,
    g_spu_sample_service_pumps = 0;
static u32 s_spu_last_query_phase = 0, s_spu_last_query_delta = 0, s_spu_last_service_phase = 0;

int psx_spu_sample_events_parse(const char* text) { return !(text && std::strcmp(text, "0") == 0); }

static int spu_sample_events_on() {
    static int enabled = -1;
    if (enabled < 0) enabled = psx_spu_sample_events_parse(host_env_text("PSX_SPU_SAMPLE_EVENTS"));
    return enabled;
}

static int spu_irq_enabled() { return (spu_ctrl_read() & PSX_SPUCNT_IRQ_ENABLE) != 0; }

u32 psx_spu_sample_event_cycles_to_next() {
    ++g_spu_sample_deadline_queries;
    if (!spu_sample_events_on()) {
        ++g_spu_sample_mode_rejects;
        return 0xFFFFFFFFu;
    }
    if (!s_midframe_audio_pump) {
        ++g_spu_sample_pump_null_rejects;
        return 0xFFFFFFFFu;
    }
    if (!spu_irq_enabled()) {
        ++g_spu_sample_ctrl_rejects;
        return 0xFFFFFFFFu;
    }
    ++g_spu_sample_enabled_queries;
    s_spu_last_query_phase = static_cast<u32>(psx_get_cycle_count() % PSX_SPU_SAMPLE_CYCLES);
    s_spu_last_query_delta = PSX_SPU_SAMPLE_CYCLES - s_spu_last_query_phase;
    return s_spu_last_query_delta;
}

void psx_spu_sample_event_service() {
    ++g_spu_sample_service_checks;
    if (!spu_sample_events_on() || !s_midframe_audio_pump) return;
    const u64 c = psx_cycle_count;
    const int irq_on = spu_irq_enabled();
    if (irq_on) {
        ++g_spu_sample_enabled_services;
        s_spu_last_service_phase = static_cast<u32>(c % PSX_SPU_SAMPLE_CYCLES);
    }
    const int at_now = psx_get_cycle_count() % PSX_SPU_SAMPLE_CYCLES == 0;
    if (c % PSX_SPU_SAMPLE_CYCLES == 0) {
        ++g_spu_sample_raw_boundaries;
        if (!at_now) ++g_spu_sample_deferred_mismatches;
    }
    if (irq_on && at_now) {
        ++g_spu_sample_service_pumps;
        s_midframe_audio_pump();
    }
}

u32 cycles_to_next_event() {
    u32 best = (i_mask & 1u) ? interrupts_cycles_to_vblank() : 0xFFFFFFFFu;
    u32 c = timers_cycles_to_irq(i_mask);
    if (c < best) best = c;
    c = cdrom_cycles_to_irq(i_mask);
    if (c < best) best = c;
    c = dma_cycles_to_irq(i_mask);
    if (c < best) best = c;
    c = sio_cycles_to_irq(i_mask);
    if (c < best) best = c;
    return best;
}
