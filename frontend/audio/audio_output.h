// Audio output: the SDL3 audio stream on the default playback device and
// the pump that drains the SPU output ring once per VBlank and between
// VBlanks. Resampler mode (default): the stream pulls resampled frames from
// the rate-adaptive resampler through a callback; legacy mode
// ("CORVANE_AUDIO_LEGACY"): the pump queues SPU frames straight into the stream.
#pragma once
#include <cstdint>

#include "frontend/audio/resampler.h"

struct AudioStreamRequest {
    int32_t rate;
    int32_t format;  // an SDL audio format
    uint8_t channels;
    void (*callback)(void* userdata, uint8_t* buffer, int bytes);
    void* userdata;
};
struct AudioStreamResult {
    int32_t rate;
    int32_t format;
    uint8_t channels;
};

extern int32_t s_audio_gate;  // 0 normal, 1 muted, 2 turbo sink
extern uint32_t sdl_audio_device;
extern RabState s_drc;
extern bool s_drc_ready;
extern int32_t sdl_audio_fadein_left;
extern uint64_t g_turbo_audio_sink_frames;
extern bool g_audio_cycle_resync;
extern int32_t g_audio_unmute_resync;
extern uint64_t g_legacy_underruns;
extern int32_t g_audio_freq;
extern int32_t g_audio_host_rate;

bool audio_legacy_mode();
uint32_t psx_sdl_audio_open(const AudioStreamRequest* request, AudioStreamResult* result);
int psx_sdl_audio_resume(int ignored);
void psx_sdl_audio_close();
void psx_sdl_audio_clear();
uint32_t psx_sdl_audio_queued_size();
int psx_sdl_audio_queue(int ignored, const void* bytes, uint32_t size);
void psx_sdl_audio_lock(int ignored);
void psx_sdl_audio_unlock(int ignored);
void sdl_drc_callback(void* userdata, uint8_t* buffer, int bytes);
void sdl_audio_pump(bool sink);
void sdl_audio_pump_midframe();
int spu_output_suppressed();
int psx_audio_out_stats(double* fill_ms, double* target_ms, uint64_t* underruns, uint64_t* overflows,
                        double* ratio_adjust, int* legacy, int* host_rate);

// Start-up of the audio output (SDL audio, the stream, the resampler, the
// SPU's pump and gate); target_ms is the configured buffer length.
void audio_output_start(double target_ms);
// Shutdown: clears and closes the stream, frees the resampler.
void audio_output_shutdown();
// The pump's fade-in and volume steps over count stereo frames (in place).
void audio_apply_fadein_and_volume(int16_t* frames, int count, int32_t* fadein_left, int volume);
// Test seam: forget the cached legacy-mode answer.
void audio_output_reset_for_tests();
