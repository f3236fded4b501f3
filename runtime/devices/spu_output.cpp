// SPU output ring: mixed 44,100 Hz stereo frames waiting for the host audio
// pump. A full ring overwrites its oldest frame, never the new one.
#include <cstring>

#include "runtime/devices/spu_internal.h"

using namespace spu_detail;

namespace {
constexpr u32 k_out_frames = 16384;
constexpr u32 k_out_mask = k_out_frames - 1;
}  // namespace

static i16 s_out[k_out_frames * 2];
static u32 s_out_head = 0;
static u32 s_out_count = 0;
static u64 s_out_drops = 0;
static int (*s_output_suppressed)() = nullptr;

void spu_detail::spu_output_push(const i16* frames, u32 n) {
    for (u32 i = 0; i < n; ++i) {
        if (s_out_count == k_out_frames) {
            s_out_head = (s_out_head + 1) & k_out_mask;
            ++s_out_drops;
            s_out_count = k_out_frames - 1;
        }
        const u32 at = (s_out_head + s_out_count) & k_out_mask;
        s_out[2 * at] = frames[2 * i];
        s_out[2 * at + 1] = frames[2 * i + 1];
        ++s_out_count;
    }
}

int spu_detail::spu_output_gate_closed() { return s_output_suppressed ? s_output_suppressed() : 0; }

u32 spu_output_available() { return s_out_count; }

u32 spu_output_pop(i16* destination, u32 n) {
    if (!destination) return 0;
    const u32 m = n < s_out_count ? n : s_out_count;
    for (u32 i = 0; i < m; ++i) {
        const u32 at = (s_out_head + i) & k_out_mask;
        destination[2 * i] = s_out[2 * at];
        destination[2 * i + 1] = s_out[2 * at + 1];
    }
    s_out_head = (s_out_head + m) & k_out_mask;
    s_out_count -= m;
    return m;
}

void spu_output_drop(u32 n) {
    const u32 m = n < s_out_count ? n : s_out_count;
    s_out_head = (s_out_head + m) & k_out_mask;
    s_out_count -= m;
}

void spu_output_flush() {
    s_out_head = 0;
    s_out_count = 0;
}

u64 spu_output_overflow_drops() { return s_out_drops; }

void spu_set_output_gate(int (*gate)()) { s_output_suppressed = gate; }
