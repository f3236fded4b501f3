// CD audio input: the ring of 44,100 Hz stereo frames that the CD-ROM drive
// fills (CD-DA sectors and decoded XA audio) and the mixer drains, one frame
// per output sample, with its save-state section body.
#include <algorithm>
#include <cstring>

#include "runtime/core/cycles.h"
#include "runtime/devices/spu_internal.h"

using namespace spu_detail;

namespace {
constexpr u32 k_cd_ring_frames = 352800;  // 8 seconds
}

static i16 s_cd_ring[k_cd_ring_frames * 2];
static u32 s_cd_read_pos = 0;
static u32 s_cd_write_pos = 0;
static u32 s_cd_frame_count = 0;
static u64 s_cd_push_frames = 0;
static u64 s_cd_overflow_frames = 0;
static u64 s_cd_underflow_frames = 0;

void spu_cd_audio_push(const i16* frames, int count) {
    spu_catch_up();
    if (count <= 0 || !frames) return;
    u32 n = static_cast<u32>(count);
    if (n > k_cd_ring_frames) {
        const u32 skip = n - k_cd_ring_frames;
        frames += 2 * static_cast<size_t>(skip);
        s_cd_overflow_frames += skip;
        n = k_cd_ring_frames;
    }
    if (s_cd_frame_count + n > k_cd_ring_frames) {
        const u32 excess = s_cd_frame_count + n - k_cd_ring_frames;
        s_cd_read_pos = (s_cd_read_pos + excess) % k_cd_ring_frames;
        s_cd_frame_count -= excess;
        s_cd_overflow_frames += excess;
    }
    u32 done = 0;
    while (done < n) {
        const u32 run = std::min(n - done, k_cd_ring_frames - s_cd_write_pos);
        std::memcpy(&s_cd_ring[2 * static_cast<size_t>(s_cd_write_pos)], frames + 2 * static_cast<size_t>(done),
                    run * 2 * sizeof(i16));
        s_cd_write_pos = (s_cd_write_pos + run) % k_cd_ring_frames;
        done += run;
    }
    s_cd_frame_count += n;
    s_cd_push_frames += n;
    audio_trace_pcm(1, frames, static_cast<int>(n));
    audio_trace_event(AUDIO_EV_CD_PUSH, static_cast<u32>(psx_get_cycle_count()), n);
}

void spu_cd_audio_reset() {
    std::memset(s_cd_ring, 0, sizeof s_cd_ring);
    s_cd_read_pos = s_cd_write_pos = s_cd_frame_count = 0;
    s_cd_push_frames = s_cd_overflow_frames = s_cd_underflow_frames = 0;
}

void spu_detail::spu_cd_audio_take(i16* left, i16* right, int cd_enabled) {
    if (s_cd_frame_count) {
        *left = s_cd_ring[2 * static_cast<size_t>(s_cd_read_pos)];
        *right = s_cd_ring[2 * static_cast<size_t>(s_cd_read_pos) + 1];
        s_cd_read_pos = s_cd_read_pos + 1 == k_cd_ring_frames ? 0 : s_cd_read_pos + 1;
        --s_cd_frame_count;
        return;
    }
    *left = *right = 0;
    if (cd_enabled && s_cd_push_frames) ++s_cd_underflow_frames;
}

void spu_detail::spu_cd_debug_fill(SpuDebugInfo* out) {
    out->cd_frames = s_cd_frame_count;
    out->cd_push_frames = s_cd_push_frames;
    out->cd_overflow_frames = s_cd_overflow_frames;
    out->cd_underflow_frames = s_cd_underflow_frames;
}

u32 spu_cd_snapshot_bytes() { return 4 + 4 * s_cd_frame_count; }

void spu_cd_snapshot_write(u8* buffer) {
    if (!buffer) return;
    const u32 n = s_cd_frame_count;
    for (int i = 0; i < 4; ++i) buffer[i] = static_cast<u8>(n >> (8 * i));
    u8* p = buffer + 4;
    for (u32 k = 0; k < n; ++k) {
        const size_t at = 2 * static_cast<size_t>((s_cd_read_pos + k) % k_cd_ring_frames);
        for (int side = 0; side < 2; ++side) {
            const u16 v = static_cast<u16>(s_cd_ring[at + side]);
            *p++ = static_cast<u8>(v);
            *p++ = static_cast<u8>(v >> 8);
        }
    }
}

int spu_cd_snapshot_read(const u8* buffer, u32 size) {
    if (!buffer || size < 4) return 0;
    const u32 n = buffer[0] | buffer[1] << 8 | buffer[2] << 16 | static_cast<u32>(buffer[3]) << 24;
    if (n > k_cd_ring_frames || size != 4 + 4ull * n) return 0;
    const u8* p = buffer + 4;
    for (u32 k = 0; k < 2 * n; ++k, p += 2) s_cd_ring[k] = static_cast<i16>(static_cast<u16>(p[0] | p[1] << 8));
    s_cd_read_pos = 0;
    s_cd_write_pos = n == k_cd_ring_frames ? 0 : n;
    s_cd_frame_count = n;
    return 1;
}
