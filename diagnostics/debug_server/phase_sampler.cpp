// The phase sampler: a thread that looks every millisecond at what the
// emulation thread is doing (interpreter, native overlay code, compiled
// code, GPU) and counts it in one-second buckets and hot-address tables.
#include <pthread.h>
#include <unistd.h>

#include "diagnostics/debug_server/debug_hooks.h"
#include "platform/clock.h"
#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/devices/interrupts.h"

namespace {
DebugPhaseBucket s_buckets[PSX_PHASE_BUCKETS];
u64 s_samples_all = 0, s_interp_all = 0;
DebugHotTable s_hot_native{}, s_hot_static{};
bool s_started = false;

void* sampler_main(void*) {
    pthread_setname_np(pthread_self(), "psx-dbg-phase");
    for (;;) {
        psx_host_sleep_ms(1);
        phase_sampler_sample(psx_host_mono_ms());
    }
    return nullptr;
}
}  // namespace

void phot_add_to(u32* addrs, u64* counts, u64* drops, u32 addr) {
    if (!addr) return;
    const u32 h = static_cast<u32>((static_cast<u64>(addr >> 2) * 2481u) % PSX_HOT_SLOTS);
    for (u32 i = 0; i < 16; ++i) {
        const u32 slot = (h + i) % PSX_HOT_SLOTS;
        if (addrs[slot] == addr) {
            ++counts[slot];
            return;
        }
        if (addrs[slot] == 0) {
            addrs[slot] = addr;
            counts[slot] = 1;
            return;
        }
    }
    ++*drops;
}

void debug_phase_totals(u64* all, u64* interp) {
    if (all) *all = s_samples_all;
    if (interp) *interp = s_interp_all;
}

void phase_sampler_sample(u64 now_ms) {
    const u64 sec = now_ms / 1000;
    DebugPhaseBucket& b = s_buckets[sec % PSX_PHASE_BUCKETS];
    if (b.sec != sec) b = {sec, 0, 0, 0, 0, 0, 0};
    ++b.total;
    ++s_samples_all;
    switch (psx_exec_phase()) {
    case 1:
        ++b.interp;
        ++s_interp_all;
        break;
    case 2:
        ++b.native;
        ++s_hot_native.total;  // no native overlay code runs yet: no address to count
        break;
    case 3:
        ++b.stat;
        ++s_hot_static.total;
        phot_add_to(s_hot_static.addr, s_hot_static.count, &s_hot_static.drops, g_psx_last_fn_entry);
        break;
    case 4: ++b.gpu; break;
    default: break;
    }
    if (psx_get_in_exception()) ++b.exc;
}

void phase_sampler_start() {
    if (s_started) return;
    pthread_t t;
    if (pthread_create(&t, nullptr, sampler_main, nullptr) == 0) {
        pthread_detach(t);
        s_started = true;
    }
}

const DebugPhaseBucket* debug_phase_buckets() { return s_buckets; }
DebugHotTable* debug_phase_hot_native() { return &s_hot_native; }
DebugHotTable* debug_phase_hot_static() { return &s_hot_static; }

// No host-side sampler in this build: no samples are ever taken.
void host_sampler_start() {}
int host_sampler_supported() { return 0; }
u64 host_sampler_seq() { return 0; }
u64 host_sampler_image_base() { return 0; }
int host_sampler_get(u64 index, void*) {
    const u64 count = host_sampler_seq();
    return (index < count && count - index <= 65536) ? 1 : 0;
}
