// Audio output pump and the SDL audio stream.
#include "frontend/audio/audio_output.h"

#include <SDL3/SDL.h>

#include <cstdlib>
#include <cstring>

#include "features/mods/mod_runtime.h"
#include "frontend/frontend_services.h"
#include "frontend/osd.h"
#include "runtime/devices/spu.h"

namespace {
constexpr int k_pump_frames = 2048;
constexpr int k_feed_chunk = 16384;
constexpr uint32_t k_legacy_queue_limit = 35281;  // 8,820 frames: 200 ms at 44.1 kHz
constexpr double k_spu_rate = 44100.0;
constexpr int k_fade_frames = 1764;
constexpr double k_bytes_per_second = 176400.0;
constexpr double k_default_target_ms = 180.0;
constexpr double k_buffer_ms = 280.0;

SDL_AudioStream* s_audio_stream = nullptr;
void (*s_audio_callback)(void*, uint8_t*, int) = nullptr;
void* s_audio_userdata = nullptr;
int16_t sdl_audio_buf[k_pump_frames * 2];
bool s_had_audio = false;
uint64_t s_prev_underruns = 0;
int s_legacy_cache = -1;
bool s_audio_started = false;

void SDLCALL psx_sdl3_audio_feed(void*, SDL_AudioStream* stream, int additional, int) {
    alignas(4) uint8_t scratch[k_feed_chunk];
    int remaining = additional;
    while (s_audio_callback && remaining > 0) {
        const int chunk = remaining < k_feed_chunk ? remaining : k_feed_chunk;
        s_audio_callback(s_audio_userdata, scratch, chunk);
        audio_trace_pcm(2, reinterpret_cast<const int16_t*>(scratch), chunk / 4);  // what the host plays
        if (!SDL_PutAudioStreamData(stream, scratch, chunk)) break;
        remaining -= chunk;
    }
}
}  // namespace

int32_t s_audio_gate = 0;
uint32_t sdl_audio_device = 0;
RabState s_drc{};
bool s_drc_ready = false;
int32_t sdl_audio_fadein_left = 0;
uint64_t g_turbo_audio_sink_frames = 0;
bool g_audio_cycle_resync = false;
int32_t g_audio_unmute_resync = 0;
uint64_t g_legacy_underruns = 0;
int32_t g_audio_freq = 44100;
int32_t g_audio_host_rate = 44100;

bool audio_legacy_mode() {
    if (s_legacy_cache < 0) {
        const char* v = std::getenv("CORVANE_AUDIO_LEGACY");
        s_legacy_cache = v && *v && v[0] != '0' ? 1 : 0;
    }
    return s_legacy_cache != 0;
}

void audio_output_reset_for_tests() { s_legacy_cache = -1; }

uint32_t psx_sdl_audio_open(const AudioStreamRequest* request, AudioStreamResult* result) {
    if (!request || s_audio_stream) return 0;
    s_audio_callback = request->callback;
    s_audio_userdata = request->userdata;
    SDL_AudioSpec format{};
    format.format = static_cast<SDL_AudioFormat>(request->format);
    format.channels = request->channels;
    format.freq = request->rate;
    if (request->rate > 0) audio_trace_set_tap_rate(2, static_cast<u32>(request->rate));
    s_audio_stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &format,
                                               request->callback ? psx_sdl3_audio_feed : nullptr, nullptr);
    if (!s_audio_stream) {
        s_audio_callback = nullptr;
        s_audio_userdata = nullptr;
        return 0;
    }
    if (result) {
        *result = AudioStreamResult{};
        result->rate = request->rate;
        result->format = request->format;
        result->channels = request->channels;
    }
    return SDL_GetAudioStreamDevice(s_audio_stream);
}

int psx_sdl_audio_resume(int) {
    if (!s_audio_stream) return -1;
    return SDL_ResumeAudioStreamDevice(s_audio_stream) ? 0 : -1;
}

void psx_sdl_audio_close() {
    if (s_audio_stream) SDL_DestroyAudioStream(s_audio_stream);
    s_audio_stream = nullptr;
    s_audio_callback = nullptr;
    s_audio_userdata = nullptr;
}

void psx_sdl_audio_clear() {
    if (s_audio_stream) SDL_ClearAudioStream(s_audio_stream);
}

uint32_t psx_sdl_audio_queued_size() {
    if (!s_audio_stream) return 0;
    const int q = SDL_GetAudioStreamQueued(s_audio_stream);
    return q > 0 ? static_cast<uint32_t>(q) : 0;
}

int psx_sdl_audio_queue(int, const void* bytes, uint32_t size) {
    if (!s_audio_stream) return -1;
    return SDL_PutAudioStreamData(s_audio_stream, bytes, static_cast<int>(size)) ? 0 : -1;
}

void psx_sdl_audio_lock(int) {
    if (s_audio_stream) SDL_LockAudioStream(s_audio_stream);
}

void psx_sdl_audio_unlock(int) {
    if (s_audio_stream) SDL_UnlockAudioStream(s_audio_stream);
}

void sdl_drc_callback(void*, uint8_t* buffer, int bytes) {
    if (!s_drc_ready) {
        std::memset(buffer, 0, static_cast<size_t>(bytes));
        return;
    }
    rab_pull(&s_drc, reinterpret_cast<int16_t*>(buffer), bytes / 4);
}

void audio_apply_fadein_and_volume(int16_t* frames, int count, int32_t* fadein_left, int volume) {
    int32_t left = *fadein_left;
    if (left > 0) {
        const int m = left < count ? left : count;
        for (int i = 0; i < m; ++i) {
            const float g = 1.0f - static_cast<float>(left - i) / static_cast<float>(k_fade_frames);
            frames[2 * i] = static_cast<int16_t>(static_cast<float>(frames[2 * i]) * g);
            frames[2 * i + 1] = static_cast<int16_t>(static_cast<float>(frames[2 * i + 1]) * g);
        }
        *fadein_left = left - m;
    }
    if (volume < 100)
        for (int i = 0; i < count * 2; ++i) frames[i] = static_cast<int16_t>(frames[i] * volume / 100);
}

void sdl_audio_pump(bool sink) {
    const bool legacy = audio_legacy_mode();
    bool can_output = false;
    uint32_t trace_value = 0;
    if (!sink) {
        if (legacy && sdl_audio_device) {
            const uint32_t queued = psx_sdl_audio_queued_size();
            if (queued == 0 && s_had_audio) {
                ++g_legacy_underruns;
                audio_trace_event(4, 0, 0);
                can_output = true;
            } else {
                can_output = queued < k_legacy_queue_limit;
                if (!can_output) audio_trace_event(3, queued, 0);
            }
            trace_value = queued;
        } else if (!legacy && sdl_audio_device && s_drc_ready) {
            const uint64_t u = s_drc.stats.underrun_frames;
            if (g_audio_unmute_resync) {
                s_prev_underruns = u;
                g_audio_unmute_resync = 0;
            } else if (u > s_prev_underruns) {
                audio_trace_event(4, static_cast<u32>(u - s_prev_underruns), 1);
                s_prev_underruns = u;
            }
            can_output = true;
            trace_value = static_cast<uint32_t>(rab_fill_ms(&s_drc));
        }
    }
    spu_catch_up();
    if (g_audio_cycle_resync) {
        spu_output_flush();
        g_audio_cycle_resync = false;
        if (legacy && sdl_audio_device) psx_sdl_audio_clear();
        else g_audio_unmute_resync = 1;
        return;
    }
    int n = static_cast<int>(spu_output_available());
    if (n <= 0) return;
    if (n > k_pump_frames) {
        spu_output_drop(static_cast<u32>(n - k_pump_frames));
        if (sink) g_turbo_audio_sink_frames += static_cast<uint64_t>(n - k_pump_frames);
        n = k_pump_frames;
    }
    audio_trace_event(2, static_cast<u32>(n), trace_value);
    const int count = static_cast<int>(spu_output_pop(sdl_audio_buf, static_cast<u32>(n)));
    if (sink) {
        g_turbo_audio_sink_frames += static_cast<uint64_t>(count);
        audio_trace_event(10, static_cast<u32>(count), 0);
        return;
    }
    if (!can_output || !sdl_audio_device) return;
    audio_apply_fadein_and_volume(sdl_audio_buf, count, &sdl_audio_fadein_left, host_volume_get());
    if (legacy) {
        psx_sdl_audio_queue(0, sdl_audio_buf, static_cast<uint32_t>(count) * 4);
        s_had_audio = true;
    } else {
        psx_sdl_audio_lock(0);
        rab_push(&s_drc, sdl_audio_buf, count);
        psx_sdl_audio_unlock(0);
    }
}

void sdl_audio_pump_midframe() {
    if (s_audio_gate == 1) return;
    sdl_audio_pump(s_audio_gate == 2);
}

int spu_output_suppressed() {
    return ((psx_netplay_active() && psx_netplay_is_resimulating()) || psx_selfcheck_resim_active() || s_audio_gate == 1)
               ? 1
               : 0;
}

int psx_audio_out_stats(double* fill_ms, double* target_ms, uint64_t* underruns, uint64_t* overflows,
                        double* ratio_adjust, int* legacy, int* host_rate) {
    const bool leg = audio_legacy_mode();
    if (legacy) *legacy = leg ? 1 : 0;
    if (host_rate) *host_rate = g_audio_host_rate;
    if (!leg && s_drc_ready) {
        if (fill_ms) *fill_ms = rab_fill_ms(&s_drc);
        if (target_ms) *target_ms = s_drc.cfg.target_ms;
        if (underruns) *underruns = s_drc.stats.underrun_frames;
        if (overflows) *overflows = s_drc.stats.overflow_frames;
        if (ratio_adjust) *ratio_adjust = s_drc.adjust;
        return 1;
    }
    if (fill_ms) *fill_ms = sdl_audio_device ? psx_sdl_audio_queued_size() / k_bytes_per_second * 1000.0 : 0.0;
    if (target_ms) *target_ms = 0.0;
    if (underruns) *underruns = g_legacy_underruns;
    if (overflows) *overflows = 0;
    if (ratio_adjust) *ratio_adjust = 0.0;
    return sdl_audio_device ? 1 : 0;
}

void audio_output_start(double target_ms) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO)) {
        s_audio_started = true;
        AudioStreamRequest req{};
        req.rate = g_audio_freq;
        req.format = SDL_AUDIO_S16LE;
        req.channels = 2;
        req.callback = audio_legacy_mode() ? nullptr : sdl_drc_callback;
        AudioStreamResult res{};
        sdl_audio_device = psx_sdl_audio_open(&req, &res);
        if (sdl_audio_device) {
            if (!audio_legacy_mode()) {
                RabConfig cfg;
                rab_config_defaults(&cfg);
                cfg.channels = 2;
                cfg.in_rate = k_spu_rate;
                cfg.out_rate = res.rate;
                cfg.target_ms = target_ms > 0.0 ? target_ms : k_default_target_ms;
                cfg.buffer_ms = k_buffer_ms;
                s_drc_ready = rab_init(&s_drc, &cfg) == RAB_OK;
            }
            g_audio_host_rate = res.rate;
            psx_sdl_audio_resume(0);
        }
    }
    psx_set_midframe_audio_pump(sdl_audio_pump_midframe);
    spu_set_output_gate(spu_output_suppressed);
    if (s_audio_gate != 1) sdl_audio_pump(s_audio_gate == 2);
}

void audio_output_shutdown() {
    psx_set_midframe_audio_pump(nullptr);
    spu_set_output_gate(nullptr);
    psx_sdl_audio_clear();
    psx_sdl_audio_close();
    sdl_audio_device = 0;
    s_drc_ready = false;
    rab_free(&s_drc);
    if (s_audio_started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s_audio_started = false;
}
