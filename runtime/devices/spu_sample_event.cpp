// SPU sample events of the device scheduler: while the SPU interrupt is
// enabled and a host audio pump is installed, every 768-cycle sample
// boundary gets a device step of its own and the pump runs there, so the
// lazily mixed SPU raises an interrupt on a sample address on time.
// PSX_SPU_SAMPLE_EVENTS=0 turns the events off.
#include <cstring>

#include "platform/env.h"
#include "runtime/core/cycles.h"
#include "runtime/devices/spu_internal.h"
#include "runtime/devices/video_timing.h"

namespace {
struct SpuSampleEventMode {
    int enabled = -1;  // -1 until the environment is read
};
}  // namespace

static SpuSampleEventMode spu_sample_event_mode;

u64 g_spu_sample_deadline_queries = 0;
u64 g_spu_sample_mode_rejects = 0;
u64 g_spu_sample_pump_null_rejects = 0;
u64 g_spu_sample_enabled_queries = 0;
u64 g_spu_sample_ctrl_rejects = 0;
u64 g_spu_sample_service_checks = 0;
u64 g_spu_sample_enabled_services = 0;
u64 g_spu_sample_raw_boundaries = 0;
u64 g_spu_sample_deferred_mismatches = 0;
u64 g_spu_sample_service_pumps = 0;
static u32 s_last_query_phase = 0, s_last_query_delta = 0, s_last_service_phase = 0;

static bool sample_events_on() {
    if (spu_sample_event_mode.enabled < 0) {
        const char* v = host_env_text("PSX_SPU_SAMPLE_EVENTS");
        spu_sample_event_mode.enabled = (v && std::strcmp(v, "0") == 0) ? 0 : 1;
    }
    return spu_sample_event_mode.enabled != 0;
}


u32 psx_spu_sample_event_cycles_to_next() {
    ++g_spu_sample_deadline_queries;
    if (!sample_events_on()) {
        ++g_spu_sample_mode_rejects;
        return 0xFFFFFFFFu;
    }
    if (!psx_midframe_audio_pump()) {
        ++g_spu_sample_pump_null_rejects;
        return 0xFFFFFFFFu;
    }
    if (!(spu_ctrl_read() & SPU_CTRL_IRQ)) {
        ++g_spu_sample_ctrl_rejects;
        return 0xFFFFFFFFu;
    }
    ++g_spu_sample_enabled_queries;
    s_last_query_phase = static_cast<u32>(psx_get_cycle_count() % SPU_CYCLES_PER_SAMPLE);
    s_last_query_delta = SPU_CYCLES_PER_SAMPLE - s_last_query_phase;
    return s_last_query_delta;
}

void psx_spu_sample_event_service() {
    ++g_spu_sample_service_checks;
    if (!sample_events_on() || !psx_midframe_audio_pump()) return;
    const u64 c = psx_cycle_count;
    const bool irq_on = spu_ctrl_read() & SPU_CTRL_IRQ;
    if (irq_on) {
        ++g_spu_sample_enabled_services;
        s_last_service_phase = static_cast<u32>(c % SPU_CYCLES_PER_SAMPLE);
    }
    const bool boundary_now = psx_get_cycle_count() % SPU_CYCLES_PER_SAMPLE == 0;
    if (c % SPU_CYCLES_PER_SAMPLE == 0) {
        ++g_spu_sample_raw_boundaries;
        if (!boundary_now) ++g_spu_sample_deferred_mismatches;
    }
    if (irq_on && boundary_now) {
        ++g_spu_sample_service_pumps;
        psx_midframe_audio_pump()();
    }
}
