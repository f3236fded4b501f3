// The audio trace: four level taps along the audio path (0 "spu_out", the
// SPU mixer's blocks; 1 "cd_in", frames pushed into the CD audio ring;
// 2 "host", what the host audio callback plays; 3 the SPU's dry voice sum)
// and a ring of audio events fed by the SPU, the CD-ROM drive, the DMA
// controller and the host audio pump. Diagnostics only.
#pragma once
#include "runtime/core/types.h"

constexpr u32 AUDIO_TRACE_TAPS = 4;
constexpr u32 AUDIO_TRACE_EVENTS = 524288;

enum AudioTraceKind : u16 {
    AUDIO_EV_REG = 1, AUDIO_EV_RENDER = 2, AUDIO_EV_SKIP = 3, AUDIO_EV_UNDERRUN = 4, AUDIO_EV_MUTE = 5,
    AUDIO_EV_UNMUTE = 6, AUDIO_EV_CD_PUSH = 7, AUDIO_EV_DMA = 8, AUDIO_EV_XA_ZERO = 9, AUDIO_EV_SINK_DROP = 10,
    AUDIO_EV_DMA_READ = 11,
};

struct AudioTraceEvent {
    u64 seq;
    u64 sample;  // tap 0 frames when the event was written
    u32 frame;   // the frame noted last
    u16 kind;
    u16 zero;
    u32 a;
    u32 b;
};

struct AudioTraceStats {
    u64 frames[AUDIO_TRACE_TAPS];
    u64 nonzero[AUDIO_TRACE_TAPS];
    u64 audible[AUDIO_TRACE_TAPS];
    i32 peak[AUDIO_TRACE_TAPS];
    u64 pump_calls, pump_skips, underruns;
    u32 queue_hiwater, queue_lowater;  // low-water 0 when none yet
    u64 mutes, unmutes, events_total;
};

void audio_trace_init();
void audio_trace_set_tap_rate(u32 tap, u32 rate);
u32 audio_trace_tap_rate(u32 tap);
// Stereo frames (left, right); ignored for a null pointer, tap > 3 or n <= 0.
void audio_trace_pcm(u32 tap, const i16* frames, int n);
void audio_trace_event(u32 kind, u32 a, u32 b);
void audio_trace_note_frame(u32 frame);
void audio_trace_get_stats(AudioTraceStats* out);
u64 audio_trace_tap_total(u32 tap);
u64 audio_trace_events_total();
u32 audio_trace_events_get(AudioTraceEvent* out, u32 n);
// Writing a tap to a WAV file is not available: always -1.
int audio_trace_dump_wav(u32 tap, const char* path);
const char* audio_trace_kind_name(u32 kind);
