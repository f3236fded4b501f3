// The audio trace: level taps and the audio event ring (its 24 MiB are
// allocated at the first event).
#include "runtime/devices/audio_trace.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr u32 k_default_rate = 44100;
constexpr i32 k_audible = 256;
constexpr u32 k_ring_mask = AUDIO_TRACE_EVENTS - 1;

struct AudioTap {
    u64 frames, nonzero, audible;
    i32 peak;
};
AudioTap s_taps[AUDIO_TRACE_TAPS];
u32 s_tap_rate[AUDIO_TRACE_TAPS] = {k_default_rate, k_default_rate, k_default_rate, k_default_rate};
AudioTraceEvent* s_events = nullptr;
bool s_events_failed = false;
u64 s_event_head = 0;
u32 s_noted_frame = 0;
u64 s_pump_calls = 0, s_pump_skips = 0, s_underruns = 0, s_mute_events = 0, s_unmute_events = 0;
u32 s_queue_hiwater = 0, s_queue_lowater = 0xFFFFFFFFu;

const char* const k_kind_names[] = {"?", "REG", "RENDER", "SKIP", "UNDERRUN", "MUTE", "UNMUTE",
                                    "CD_PUSH", "DMA", "XA_ZERO", "SINK_DROP"};
}  // namespace

void audio_trace_init() {
    std::memset(s_taps, 0, sizeof s_taps);
    s_event_head = 0;
    s_noted_frame = 0;
    s_pump_calls = s_pump_skips = s_underruns = s_mute_events = s_unmute_events = 0;
    s_queue_hiwater = 0;
    s_queue_lowater = 0xFFFFFFFFu;
}

void audio_trace_set_tap_rate(u32 tap, u32 rate) {
    if (tap < AUDIO_TRACE_TAPS && rate) s_tap_rate[tap] = rate;
}
u32 audio_trace_tap_rate(u32 tap) { return tap < AUDIO_TRACE_TAPS ? s_tap_rate[tap] : k_default_rate; }

void audio_trace_pcm(u32 tap, const i16* frames, int n) {
    if (!frames || tap >= AUDIO_TRACE_TAPS || n <= 0) return;
    AudioTap& t = s_taps[tap];
    for (int i = 0; i < n; ++i) {
        const i32 l = frames[2 * i], r = frames[2 * i + 1];
        const i32 al = l < 0 ? -l : l, ar = r < 0 ? -r : r;
        const i32 m = al > ar ? al : ar;
        if (m > 0) ++t.nonzero;
        if (m > k_audible) ++t.audible;
        if (m > t.peak) t.peak = m;
    }
    t.frames += static_cast<u64>(n);
}

void audio_trace_event(u32 kind, u32 a, u32 b) {
    if (!s_events && !s_events_failed) {
        s_events = static_cast<AudioTraceEvent*>(std::calloc(AUDIO_TRACE_EVENTS, sizeof(AudioTraceEvent)));
        s_events_failed = !s_events;
    }
    if (s_events) {
        AudioTraceEvent& e = s_events[s_event_head & k_ring_mask];
        e = AudioTraceEvent{s_event_head, s_taps[0].frames, s_noted_frame, static_cast<u16>(kind), 0, a, b};
    }
    ++s_event_head;
    switch (kind) {
    case AUDIO_EV_RENDER:
        ++s_pump_calls;
        if (b > s_queue_hiwater) s_queue_hiwater = b;
        if (b < s_queue_lowater) s_queue_lowater = b;
        break;
    case AUDIO_EV_SKIP: ++s_pump_skips; break;
    case AUDIO_EV_UNDERRUN: ++s_underruns; break;
    case AUDIO_EV_MUTE: ++s_mute_events; break;
    case AUDIO_EV_UNMUTE: ++s_unmute_events; break;
    default: break;
    }
}

void audio_trace_note_frame(u32 frame) { s_noted_frame = frame; }

void audio_trace_get_stats(AudioTraceStats* out) {
    if (!out) return;
    *out = AudioTraceStats{};
    for (u32 t = 0; t < AUDIO_TRACE_TAPS; ++t) {
        out->frames[t] = s_taps[t].frames;
        out->nonzero[t] = s_taps[t].nonzero;
        out->audible[t] = s_taps[t].audible;
        out->peak[t] = s_taps[t].peak;
    }
    out->pump_calls = s_pump_calls;
    out->pump_skips = s_pump_skips;
    out->underruns = s_underruns;
    out->queue_hiwater = s_queue_hiwater;
    out->queue_lowater = s_queue_lowater == 0xFFFFFFFFu ? 0 : s_queue_lowater;
    out->mutes = s_mute_events;
    out->unmutes = s_unmute_events;
    out->events_total = s_event_head;
}

u64 audio_trace_tap_total(u32 tap) { return tap < AUDIO_TRACE_TAPS ? s_taps[tap].frames : 0; }
u64 audio_trace_events_total() { return s_event_head; }

u32 audio_trace_events_get(AudioTraceEvent* out, u32 n) {
    if (!out || !n || !s_events) return 0;
    u64 m = n;
    if (m > s_event_head) m = s_event_head;
    if (m > AUDIO_TRACE_EVENTS) m = AUDIO_TRACE_EVENTS;
    const u64 first = s_event_head - m;
    for (u64 i = 0; i < m; ++i) out[i] = s_events[(first + i) & k_ring_mask];
    return static_cast<u32>(m);
}

int audio_trace_dump_wav(u32, const char*) { return -1; }

const char* audio_trace_kind_name(u32 kind) { return kind >= 1 && kind <= 10 ? k_kind_names[kind] : "?"; }
