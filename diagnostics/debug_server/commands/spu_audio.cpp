// Commands: the SPU (global registers and mixing counters, the 24 voices,
// sound RAM, the event ring) and the audio path to the host (the audio
// trace's taps and event ring, the host output state). Failures answer with
// the key "err".
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diagnostics/debug_server/command_text.h"
#include "diagnostics/debug_server/debug_server.h"
#include "frontend/audio/audio_output.h"
#include "runtime/devices/audio_trace.h"
#include "runtime/devices/spu.h"

namespace {

constexpr u32 k_spu_ram_bytes = 0x80000;

int clamp_count(const char* line, int def, int max) {
    int v = def;
    json_get_int(line, "count", &v);
    return v < 1 ? 1 : (v > max ? max : v);
}
void send_err(int id, const char* text) { debug_server_send_fmt("{\"id\":%d,\"ok\":false,\"err\":\"%s\"}", id, text); }

// Appends into a fixed buffer; the caller sizes it for the worst case.

void handle_spu_status(int id, const char*) {
    SpuDebugInfo d{};
    spu_debug_info(&d);
    SpuGlobalDebug g{};
    spu_get_global_state(&g);
    debug_server_send_fmt(
        "{\"id\":%d,\"ok\":true,\"ctrl\":\"0x%04X\",\"active_mask\":\"0x%06X\",\"main_l\":%d,\"main_r\":%d,\"cd_l\":%d,"
        "\"cd_r\":%d,\"key_on_count\":%u,\"render_frames\":%llu,\"nonzero_frames\":%llu,\"last_peak\":%d,\"peak\":%d,"
        "\"cd_frames\":%u,\"cd_push_frames\":%llu,\"cd_overflow_frames\":%llu,\"cd_underflow_frames\":%llu,"
        "\"pmon\":\"0x%06X\",\"non\":\"0x%06X\",\"eon\":\"0x%06X\",\"endx\":\"0x%06X\",\"irq_flag\":%u,"
        "\"irq_addr\":\"0x%05X\",\"reverb_on\":%u,\"reverb_mbase\":\"0x%05X\",\"reverb_cur\":\"0x%05X\","
        "\"capture_pos\":\"0x%03X\",\"noise_lfsr\":\"0x%04X\",\"sweep_l_mask\":\"0x%06X\",\"sweep_r_mask\":\"0x%06X\","
        "\"sweep_main\":%u}",
        id, d.ctrl, d.active_mask & 0xFFFFFFu, d.main_l, d.main_r, d.cd_l, d.cd_r, d.key_on_count,
        static_cast<unsigned long long>(d.render_frames), static_cast<unsigned long long>(d.nonzero_frames),
        d.last_peak, d.peak, d.cd_frames, static_cast<unsigned long long>(d.cd_push_frames),
        static_cast<unsigned long long>(d.cd_overflow_frames), static_cast<unsigned long long>(d.cd_underflow_frames),
        g.pmon & 0xFFFFFFu, g.non & 0xFFFFFFu, g.eon & 0xFFFFFFu, g.endx & 0xFFFFFFu, g.irq_flag,
        g.irq_addr & 0xFFFFFu, g.reverb_on, g.reverb_mbase & 0xFFFFFu, g.reverb_cur & 0xFFFFFu,
        g.capture_pos & 0xFFFu, g.noise_lfsr, g.sweep_l_mask & 0xFFFFFFu, g.sweep_r_mask & 0xFFFFFFu, g.sweep_main);
}

void handle_spu_voices(int id, const char*) {
    char* buf = static_cast<char*>(std::malloc(16384));
    if (!buf) return send_err(id, "alloc");
    CommandText t{buf, 16384};
    buf[0] = '\0';
    SpuGlobalDebug g{};
    spu_get_global_state(&g);
    t.put("{\"id\":%d,\"ok\":true,\"ctrl\":\"0x%04X\",\"main_l\":\"0x%04X\",\"main_r\":\"0x%04X\",\"kon\":\"0x%06X\","
          "\"koff\":\"0x%06X\",\"pmon\":\"0x%06X\",\"non\":\"0x%06X\",\"eon\":\"0x%06X\",\"endx\":\"0x%06X\","
          "\"active_mask\":\"0x%06X\",\"voices\":[",
          id, g.ctrl, g.main_l, g.main_r, g.kon, g.koff, g.pmon, g.non, g.eon, g.endx, g.active_mask);
    for (u32 v = 0; v < 24; ++v) {
        SpuVoiceDebug s{};
        spu_get_voice_state(v, &s);
        t.put("%s{\"v\":%u,\"active\":%u,\"vol_l\":\"0x%04X\",\"vol_r\":\"0x%04X\",\"pitch\":\"0x%04X\",\"start\":\"0x%05X\","
              "\"loop\":\"0x%05X\",\"adsr_lo\":\"0x%04X\",\"adsr_hi\":\"0x%04X\",\"cur_addr\":\"0x%05X\","
              "\"repeat_addr\":\"0x%05X\",\"flags\":\"0x%02X\",\"sample_idx\":%d,\"phase\":\"0x%04X\",\"env\":\"0x%04X\","
              "\"env_phase\":%d,\"vol_cur_l\":%d,\"vol_cur_r\":%d}",
              v ? "," : "", v, s.active, s.vol_l, s.vol_r, s.pitch, static_cast<u32>(s.start) * 8u,
              static_cast<u32>(s.loop) * 8u, s.adsr_lo, s.adsr_hi, s.cur_addr, s.repeat_addr, s.flags, s.sample_idx,
              s.phase, s.env, s.env_phase, s.vol_cur_l, s.vol_cur_r);
    }
    t.put("]}");
    debug_server_send_line(buf);
    std::free(buf);
}

void handle_spu_ram(int id, const char* line) {
    int addr = 0, len = 16;
    json_get_int(line, "addr", &addr);
    json_get_int(line, "len", &len);
    len = len < 1 ? 1 : (len > 4096 ? 4096 : len);
    u8 bytes[4096];
    const u32 a = static_cast<u32>(addr);
    const u32 n = a < k_spu_ram_bytes ? spu_ram_peek(a, bytes, static_cast<u32>(len)) : 0;
    char* hex = static_cast<char*>(std::malloc(2 * static_cast<std::size_t>(n) + 1));
    if (!hex) return send_err(id, "alloc");
    for (u32 i = 0; i < n; ++i) std::snprintf(hex + 2 * i, 3, "%02X", bytes[i]);
    hex[2 * n] = '\0';
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"addr\":\"0x%05X\",\"len\":%u,\"hex\":\"%s\"}", id, a, n, hex);
    std::free(hex);
}

const char* spu_kind(u8 k) {
    static const char* names[] = {"?", "KEYON", "KEYOFF", "END_STOP", "END_LOOP", "IRQ"};
    return k < 6 ? names[k] : "?";
}

void handle_spu_events(int id, const char* line) {
    const int count = clamp_count(line, 256, 4096);
    auto* ev = static_cast<SpuEvent*>(std::malloc(static_cast<std::size_t>(count) * sizeof(SpuEvent)));
    const std::size_t size = static_cast<std::size_t>(count) * 256 + 256;
    char* buf = ev ? static_cast<char*>(std::malloc(size)) : nullptr;
    if (!buf) {
        std::free(ev);
        return send_err(id, "alloc");
    }
    const u32 n = spu_event_get(ev, static_cast<u32>(count));
    CommandText t{buf, size};
    t.put("{\"id\":%d,\"ok\":true,\"total\":%llu,\"count\":%u,\"events\":[", id,
          static_cast<unsigned long long>(spu_event_total()), n);
    for (u32 i = 0; i < n; ++i)
        t.put("%s{\"seq\":%llu,\"frame\":%u,\"kind\":\"%s\",\"v\":%d,\"pitch\":\"0x%04X\",\"addr\":\"0x%05X\","
              "\"adsr_lo\":\"0x%04X\",\"adsr_hi\":\"0x%04X\",\"vol_l\":\"0x%04X\",\"vol_r\":\"0x%04X\"}",
              i ? "," : "", static_cast<unsigned long long>(ev[i].seq), ev[i].frame, spu_kind(ev[i].kind), ev[i].voice,
              ev[i].pitch, ev[i].addr, ev[i].adsr1, ev[i].adsr2, ev[i].vol_l, ev[i].vol_r);
    t.put("]}");
    debug_server_send_line(buf);
    std::free(buf);
    std::free(ev);
}

void handle_spu_events_reset(int id, const char*) {
    spu_event_reset();
    debug_server_send_fmt("{\"id\":%d,\"ok\":true}\n", id);
}

void handle_audio_stats(int id, const char*) {
    AudioTraceStats s{};
    audio_trace_get_stats(&s);
    double fill = 0, target = 0, correction = 0;
    uint64_t underruns = 0, overflows = 0;
    int legacy = 0, rate = 0;
    const int active = psx_audio_out_stats(&fill, &target, &underruns, &overflows, &correction, &legacy, &rate);
    char taps[3][192];
    static const char* names[3] = {"spu_out", "cd_in", "host"};
    for (u32 i = 0; i < 3; ++i)
        std::snprintf(taps[i], sizeof taps[i],
                      "{\"name\":\"%s\",\"frames\":%llu,\"nonzero\":%llu,\"audible\":%llu,\"peak\":%d,\"rate\":%u}",
                      names[i], static_cast<unsigned long long>(s.frames[i]),
                      static_cast<unsigned long long>(s.nonzero[i]), static_cast<unsigned long long>(s.audible[i]),
                      s.peak[i], audio_trace_tap_rate(i));
    debug_server_send_fmt(
        "{\"id\":%d,\"ok\":true,\"taps\":[%s,%s,%s],\"pump_calls\":%llu,\"pump_skips\":%llu,\"underruns\":%llu,"
        "\"queue_hiwater\":%u,\"queue_lowater\":%u,\"mutes\":%llu,\"unmutes\":%llu,\"events_total\":%llu,"
        "\"out\":{\"active\":%d,\"mode\":\"%s\",\"host_rate\":%d,\"fill_ms\":%.1f,\"target_ms\":%.1f,\"underruns\":%llu,"
        "\"overflow_drops\":%llu,\"correction\":%.5f},\"spu_out\":{\"queued\":%u,\"drops\":%llu}}",
        id, taps[0], taps[1], taps[2], static_cast<unsigned long long>(s.pump_calls),
        static_cast<unsigned long long>(s.pump_skips), static_cast<unsigned long long>(s.underruns), s.queue_hiwater,
        s.queue_lowater, static_cast<unsigned long long>(s.mutes), static_cast<unsigned long long>(s.unmutes),
        static_cast<unsigned long long>(s.events_total), active, legacy == 1 ? "legacy-push" : "bridge-pull", rate,
        fill, target, static_cast<unsigned long long>(underruns), static_cast<unsigned long long>(overflows),
        correction, spu_output_available(), static_cast<unsigned long long>(spu_output_overflow_drops()));
}

// "start" and "count" as text with base 0 (a bare number arrives as hex
// text), else as a plain number, else the default.
long long number_field(const char* line, const char* key, long long def, bool is_signed) {
    char text[32];
    if (json_get_str(line, key, text, sizeof text))
        return is_signed ? std::strtoll(text, nullptr, 0) : static_cast<long long>(std::strtoull(text, nullptr, 0));
    int v = 0;
    return json_get_int(line, key, &v) ? v : def;
}

void handle_audio_wav(int id, const char* line) {
    char path[512];
    if (!json_get_str(line, "path", path, sizeof path)) return send_err(id, "missing path");
    int tap = 0;
    json_get_int(line, "tap", &tap);
    (void)number_field(line, "start", -1, true);
    (void)number_field(line, "count", 0, false);
    // The audio trace keeps levels, not samples: no WAV can be written.
    const int frames = audio_trace_dump_wav(static_cast<u32>(tap), path);
    if (frames < 0) return send_err(id, "dump failed (bad tap/path or empty ring)");
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"tap\":%d,\"frames\":%lld,\"rate\":%u,\"tap_total\":%llu}", id, tap,
                          static_cast<long long>(frames), audio_trace_tap_rate(static_cast<u32>(tap)),
                          static_cast<unsigned long long>(audio_trace_tap_total(static_cast<u32>(tap))));
}

const char* audio_kind(u16 k) {
    static const char* names[] = {"?", "REG", "RENDER", "SKIP", "UNDERRUN", "MUTE", "UNMUTE", "CD_PUSH", "DMA", "XA_ZERO",
                                  "SINK_DROP"};
    return k < 11 ? names[k] : "?";
}

void handle_audio_events(int id, const char* line) {
    const int count = clamp_count(line, 256, 8192);
    auto* ev = static_cast<AudioTraceEvent*>(std::malloc(static_cast<std::size_t>(count) * sizeof(AudioTraceEvent)));
    const std::size_t size = static_cast<std::size_t>(count) * 192 + 256;
    char* buf = ev ? static_cast<char*>(std::malloc(size)) : nullptr;
    if (!buf) {
        std::free(ev);
        return send_err(id, "alloc");
    }
    const u32 n = audio_trace_events_get(ev, static_cast<u32>(count));
    CommandText t{buf, size};
    t.put("{\"id\":%d,\"ok\":true,\"total\":%llu,\"count\":%u,\"events\":[", id,
          static_cast<unsigned long long>(audio_trace_events_total()), n);
    for (u32 i = 0; i < n; ++i)
        t.put("%s{\"seq\":%llu,\"smp\":%llu,\"frame\":%u,\"kind\":\"%s\",\"a\":\"0x%X\",\"b\":\"0x%X\"}", i ? "," : "",
              static_cast<unsigned long long>(ev[i].seq), static_cast<unsigned long long>(ev[i].sample), ev[i].frame,
              audio_kind(ev[i].kind), ev[i].a, ev[i].b);
    t.put("]}");
    debug_server_send_line(buf);
    std::free(buf);
    std::free(ev);
}

}  // namespace

void debug_command_group_spu_audio() {
    debug_command_register("spu_status", handle_spu_status);
    debug_command_register("spu_voices", handle_spu_voices);
    debug_command_register("spu_ram", handle_spu_ram);
    debug_command_register("spu_events", handle_spu_events);
    debug_command_register("spu_events_reset", handle_spu_events_reset);
    debug_command_register("audio_stats", handle_audio_stats);
    debug_command_register("audio_wav", handle_audio_wav);
    debug_command_register("audio_events", handle_audio_events);
}
