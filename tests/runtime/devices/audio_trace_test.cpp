// The audio trace's taps, event ring and counters, and the SPU's debug
// views of its registers and voices.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/core/cycles.h"
#include "runtime/devices/audio_trace.h"
#include "runtime/devices/spu.h"

namespace {

TEST(AudioTrace, TapsCountNonzeroAudibleFramesAndThePeak) {
    audio_trace_init();
    const i16 frames[] = {-32768, 5, 0, 0, 100, -200, 257, 0};
    audio_trace_pcm(1, frames, 4);
    audio_trace_pcm(4, frames, 4);   // no such tap
    audio_trace_pcm(1, nullptr, 4);
    audio_trace_pcm(1, frames, 0);
    AudioTraceStats s;
    audio_trace_get_stats(&s);
    EXPECT_EQ(s.frames[1], 4u);
    EXPECT_EQ(s.nonzero[1], 3u);
    EXPECT_EQ(s.audible[1], 2u);
    EXPECT_EQ(s.peak[1], 32768);
    EXPECT_EQ(s.queue_lowater, 0u);  // none yet
    EXPECT_EQ(audio_trace_tap_total(1), 4u);
    EXPECT_EQ(audio_trace_tap_total(7), 0u);
    EXPECT_EQ(audio_trace_tap_rate(9), 44100u);
    audio_trace_set_tap_rate(2, 48000);
    audio_trace_set_tap_rate(2, 0);
    EXPECT_EQ(audio_trace_tap_rate(2), 48000u);
    EXPECT_EQ(audio_trace_dump_wav(0, "x.wav"), -1);
}

TEST(AudioTrace, EventsKeepTheLatestWindowOldestFirstAndFeedTheCounters) {
    audio_trace_init();
    audio_trace_note_frame(77);
    audio_trace_event(AUDIO_EV_RENDER, 1, 900);
    audio_trace_event(AUDIO_EV_RENDER, 1, 300);
    audio_trace_event(AUDIO_EV_UNDERRUN, 0, 0);
    audio_trace_event(AUDIO_EV_MUTE, 0, 0);
    for (u32 i = 0; i < AUDIO_TRACE_EVENTS; ++i) audio_trace_event(AUDIO_EV_REG, i, 0);
    AudioTraceStats s;
    audio_trace_get_stats(&s);
    EXPECT_EQ(s.pump_calls, 2u);
    EXPECT_EQ(s.queue_hiwater, 900u);
    EXPECT_EQ(s.queue_lowater, 300u);
    EXPECT_EQ(s.underruns, 1u);
    EXPECT_EQ(s.mutes, 1u);
    EXPECT_EQ(s.events_total, AUDIO_TRACE_EVENTS + 4u);
    std::vector<AudioTraceEvent> ev(3);
    ASSERT_EQ(audio_trace_events_get(ev.data(), 3), 3u);
    EXPECT_EQ(ev[0].a, AUDIO_TRACE_EVENTS - 3);
    EXPECT_EQ(ev[2].a, AUDIO_TRACE_EVENTS - 1);
    EXPECT_EQ(ev[2].frame, 77u);
    EXPECT_EQ(ev[2].seq, AUDIO_TRACE_EVENTS + 3u);
    EXPECT_STREQ(audio_trace_kind_name(10), "SINK_DROP");
    EXPECT_STREQ(audio_trace_kind_name(11), "?");
}

TEST(SpuDebugViews, GlobalAndVoiceStateReadTheRegisters) {
    g_psx_cyc_batch = 0;
    g_psx_cyc_local_acc = nullptr;
    psx_cycle_count = 0;
    spu_init();
    spu_write(0x1F801C10u, 0x8040);  // voice 1 left volume sweeps
    spu_write(0x1F801C14u, 0x1234);  // voice 1 pitch
    spu_write(0x1F801D82u, 0x8000);  // main right sweeps
    spu_write(0x1F801DA4u, 0x0100);  // IRQ address
    spu_write(0x1F801DAAu, 0x8080);
    SpuGlobalDebug g;
    spu_get_global_state(&g);
    EXPECT_EQ(g.ctrl, 0x8080u);
    EXPECT_EQ(g.reverb_on, 1u);
    EXPECT_EQ(g.irq_addr, 0x800u);
    EXPECT_EQ(g.sweep_l_mask, 2u);
    EXPECT_EQ(g.sweep_main, 2u);
    SpuVoiceDebug v;
    spu_get_voice_state(1, &v);
    EXPECT_EQ(v.pitch, 0x1234u);
    EXPECT_EQ(v.vol_l, 0x8040u);
    std::memset(&v, 0xFF, sizeof v);
    spu_get_voice_state(30, &v);
    const std::vector<u8> zero(sizeof v, 0);
    EXPECT_EQ(std::memcmp(&v, zero.data(), sizeof v), 0);
}

}  // namespace
