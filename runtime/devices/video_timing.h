// Video timing: cycles per frame, per line and lines per frame of the
// current video standard, the VBlank phase, and the per-frame work that
// each VBlank runs (interrupt 0, the GPU's VBlank tick, the guest-cycle
// scale's RAM predicates, the host's mid-frame audio pump).
#pragma once
#include "runtime/core/types.h"

extern u32 g_psx_vblank_cycles;    // 564,480 NTSC, 677,376 PAL
extern u32 g_psx_hblank_cycles;    // 2,146 NTSC, 2,157 PAL
extern u32 g_psx_lines_per_frame;  // 263 NTSC, 314 PAL
extern u64 g_vblank_raise_count;

constexpr u32 PSX_NTSC_FRAME_CYCLES = 564480u;
constexpr u32 PSX_PAL_FRAME_CYCLES = 677376u;
constexpr u32 PSX_NTSC_LINE_CYCLES = 2146u;
constexpr u32 PSX_PAL_LINE_CYCLES = 2157u;

// 1 when the standard changed (the three numbers and the generation).
int psx_video_timing_set_pal(int pal);
int psx_video_timing_is_pal();
u32 psx_video_timing_generation();
// The host's audio pump, called at every VBlank.
void psx_set_midframe_audio_pump(void (*pump)(void));

// Phase 0, NTSC kept as set, serial progress marked (interrupts_init).
void video_timing_reset();
// Notes the serial port's current activity as progress at this cycle.
void video_timing_mark_sio_progress();

// SPU sample events: while the SPU interrupt is enabled and a pump is
// installed, the device service stops at every 768-cycle sample boundary
// and the pump runs there. Off when PSX_SPU_SAMPLE_EVENTS is exactly "0".
constexpr u32 PSX_SPU_SAMPLE_CYCLES = 768;  // 33,868,800 / 44,100
constexpr u16 PSX_SPUCNT_IRQ_ENABLE = 1u << 6;
int psx_spu_sample_events_parse(const char* text);
extern u64 g_spu_sample_deadline_queries, g_spu_sample_mode_rejects, g_spu_sample_pump_null_rejects,
    g_spu_sample_enabled_queries, g_spu_sample_ctrl_rejects, g_spu_sample_service_checks,
    g_spu_sample_enabled_services, g_spu_sample_raw_boundaries, g_spu_sample_deferred_mismatches,
    g_spu_sample_service_pumps;
