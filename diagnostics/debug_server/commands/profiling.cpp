// Commands that report where emulated and host time goes: the phase
// sampler's per-second buckets and hot-address tables, the guest cycle
// profile (with its CSV file inside "debug_out/"), the starvation ring and
// the host sampler (both empty here), the frame-latency ring, the host
// stack profile, and two fixed empty reports.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "diagnostics/debug_server/debug_hooks.h"
#include "diagnostics/debug_server/debug_recording.h"
#include "diagnostics/debug_server/command_text.h"
#include "diagnostics/debug_server/debug_server.h"
#include "diagnostics/diag_rings.h"
#include "frontend/mod_setters.h"
#include "platform/clock.h"
#include "runtime/core/scheduler_services.h"

namespace {

unsigned long long ull(u64 v) { return static_cast<unsigned long long>(v); }
double share(u64 part, u64 whole) { return whole ? static_cast<double>(part) / static_cast<double>(whole) : 0.0; }

void handle_phase_profile(int id, const char* line) {
    int window = cmd_int_field(line, "window", 10);
    window = window < 2 ? 1 : (window > 62 ? 62 : window);
    const u64 now = psx_host_mono_ms() / 1000;
    const DebugPhaseBucket* b = debug_phase_buckets();
    u32 total = 0, interp = 0, native = 0, stat = 0, gpu = 0, exc = 0;
    for (int k = 1; k <= window; ++k) {
        const u64 s = now - static_cast<u64>(k);
        const DebugPhaseBucket& q = b[s % PSX_PHASE_BUCKETS];
        if (q.sec != s) continue;
        total += q.total, interp += q.interp, native += q.native, stat += q.stat, gpu += q.gpu, exc += q.exc;
    }
    const u32 other = total - interp - gpu - stat - native;
    u64 all = 0, interp_all = 0;
    debug_phase_totals(&all, &interp_all);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"window_s\":%d,\"samples\":%u,\"interp_samples\":%u,\"interp_share\":%.4f,"
                          "\"native_samples\":%u,\"native_share\":%.4f,\"static_samples\":%u,\"static_share\":%.4f,\"gpu_samples\":%u,"
                          "\"gpu_share\":%.4f,\"other_samples\":%u,\"other_share\":%.4f,\"exc_samples\":%u,\"exc_share\":%.4f,"
                          "\"samples_total\":%llu,\"interp_total\":%llu}",
                          id, window, total, interp, share(interp, total), native, share(native, total), stat, share(stat, total),
                          gpu, share(gpu, total), other, share(other, total), exc, share(exc, total), ull(all), ull(interp_all));
}

void handle_phase_hot(int id, const char* line) {
    int top = cmd_int_field(line, "top", 20);
    top = top < 1 ? 1 : (top > 64 ? 64 : top);
    char set[16] = "native";
    json_get_str(line, "set", set, sizeof set);
    const bool stat = set[0] == 's';
    const DebugHotTable* t = stat ? debug_phase_hot_static() : debug_phase_hot_native();
    u32 idx[64];
    int n = 0;
    for (u32 i = 0; i < PSX_HOT_SLOTS; ++i) {
        if (!t->addr[i]) continue;
        if (n == top && t->count[i] <= t->count[idx[n - 1]]) continue;
        int at = 0;
        while (at < n && t->count[idx[at]] >= t->count[i]) ++at;
        if (n < top) ++n;
        for (int j = n - 1; j > at; --j) idx[j] = idx[j - 1];
        idx[at] = i;
    }
    char buf[4096];
    int pos = std::snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"set\":\"%s\",\"phase_samples_total\":%llu,\"hash_drops\":%llu,\"top\":[",
                            id, stat ? "static" : "native", ull(t->total), ull(t->drops));
    for (int i = 0; i < n && pos < 4000; ++i)
        pos += std::snprintf(buf + pos, sizeof buf - static_cast<std::size_t>(pos), "%s{\"addr\":\"0x%08X\",\"samples\":%llu,\"share\":%.4f}",
                             i ? "," : "", t->addr[idx[i]], ull(t->count[idx[i]]), share(t->count[idx[i]], t->total));
    std::snprintf(buf + pos, sizeof buf - static_cast<std::size_t>(pos), "]}");
    debug_server_send_fmt("%s", buf);
}

u32 gcp_key(const GcpRecord& r, char key) {
    switch (key) {
    case 'r': return r.ra;
    case 'n': return r.native;
    case 'b': return r.block;
    case 'd': return r.disp;
    default: return r.fn;
    }
}

void handle_gcp_ring(int id, const char* line) {
    int lo = cmd_int_field(line, "frame_lo", 0), hi = cmd_int_field(line, "frame_hi", -1);
    if (lo < 0) lo = 0;
    if (hi < 0) hi = -1;
    const u32 frame_lo = static_cast<u32>(lo), frame_hi = static_cast<u32>(hi);
    char path[512] = "", key[16] = "";
    json_get_str(line, "path", path, sizeof path);
    json_get_str(line, "key", key, sizeof key);
    int top = cmd_int_field(line, "top", 32);
    top = top < 1 ? 1 : (top > 256 ? 256 : top);
    const u64 total = guest_cycle_profile_total(), oldest = total > GCP_CAPACITY ? total - GCP_CAPACITY : 0;
    GcpRecord first{}, last{};
    const bool ends = oldest < total && guest_cycle_profile_get(oldest, &first) && guest_cycle_profile_get(total - 1, &last);
    char head[512];
    std::snprintf(head, sizeof head,
                  "\"id\":%d,\"ok\":true,\"period\":%u,\"total\":%llu,\"capacity\":%u,\"oldest_frame\":%u,\"newest_frame\":%u,"
                  "\"oldest_cycle\":%llu,\"newest_cycle\":%llu",
                  id, guest_cycle_profile_period(), ull(total), GCP_CAPACITY, ends ? first.frame : 0, ends ? last.frame : 0,
                  ull(ends ? first.cycle : 0), ull(ends ? last.cycle : 0));
    if (path[0]) {
        // The file goes inside debug_out/; a failed write leaves no file.
        const char* error = nullptr;
        const int fd = debug_out_open(path, &error);
        FILE* f = fd >= 0 ? fdopen(fd, "w") : nullptr;
        if (!f) {
            if (fd >= 0) close(fd);
            return debug_send_error(id, "cannot open path");
        }
        u64 rows = 0, weight = 0;
        const bool ok = guest_cycle_profile_write_csv_to(f, frame_lo, frame_hi, &rows, &weight) != 0;
        if (std::fclose(f) != 0 || !ok) {
            char full[600];
            std::snprintf(full, sizeof full, "debug_out/%s", path);
            unlink(full);
            return debug_send_error(id, "write failed");
        }
        return debug_server_send_fmt("{%s,\"rows\":%llu,\"weight\":%llu}", head, ull(rows), ull(weight));
    }
    if (!key[0]) return debug_server_send_fmt("{%s}", head);
    constexpr u32 k_slots = 16384;
    u32* values = static_cast<u32*>(std::calloc(k_slots, sizeof(u32)));
    u64* weights = static_cast<u64*>(std::calloc(k_slots, sizeof(u64)));
    u8* used = static_cast<u8*>(std::calloc(k_slots, 1));
    const std::size_t size = static_cast<std::size_t>(top) * 96 + 1024;
    char* buf = static_cast<char*>(std::malloc(size));
    if (!values || !weights || !used || !buf) {
        std::free(values), std::free(weights), std::free(used), std::free(buf);
        return debug_send_error(id, "oom");
    }
    u64 rows = 0, weight = 0, drops = 0;
    for (u64 s = oldest; s < total; ++s) {
        GcpRecord r{};
        if (!guest_cycle_profile_get(s, &r) || r.frame < frame_lo || r.frame > frame_hi) continue;
        ++rows;
        weight += r.weight;
        const u32 v = gcp_key(r, key[0]);
        const u32 h = (v >> 2) * 14769u;
        bool placed = false;
        for (u32 k = 0; k < 64 && !placed; ++k) {
            const u32 slot = (h + k) % k_slots;
            if (!used[slot]) {
                used[slot] = 1, values[slot] = v, weights[slot] = r.weight;
                placed = true;
            } else if (values[slot] == v) {
                weights[slot] += r.weight;
                placed = true;
            }
        }
        if (!placed) drops += r.weight;
    }
    int pos = std::snprintf(buf, size, "{%s,\"key\":\"%s\",\"rows\":%llu,\"weight\":%llu,\"drops\":%llu,\"top\":[", head, key, ull(rows),
                            ull(weight), ull(drops));
    for (int n = 0; n < top; ++n) {
        int best = -1;
        for (u32 i = 0; i < k_slots; ++i)
            if (used[i] && (best < 0 || weights[i] > weights[best])) best = static_cast<int>(i);
        if (best < 0) break;
        pos += std::snprintf(buf + pos, size - static_cast<std::size_t>(pos), "%s{\"addr\":\"0x%08X\",\"weight\":%llu,\"share\":%.4f}",
                             n ? "," : "", values[best], ull(weights[best]), share(weights[best], weight));
        used[best] = 0;
    }
    std::snprintf(buf + pos, size - static_cast<std::size_t>(pos), "]}");
    debug_server_send_line(buf);
    std::free(values), std::free(weights), std::free(used), std::free(buf);
}

// The starvation ring records nothing here: every read fails.
void handle_starv_ring(int id, const char* line) {
    int count = cmd_int_field(line, "count", 128);
    count = count < 1 ? 1 : (count > 2048 ? 2048 : count);
    int kind = -1;
    json_get_int(line, "kind", &kind);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"returned\":%d,\"entries\":[]}", id, ull(starvation_ring_total()), 0);
}

// The host sampler takes no samples here.
void handle_host_profile(int id, const char* line) {
    int since = -1, frames = -1, pass = -1;
    json_get_int(line, "since", &since);
    json_get_int(line, "frames", &frames);
    json_get_int(line, "pass", &pass);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"supported\":%d,\"seq\":%llu,\"image_base\":\"0x%llX\",\"samples\":%llu,\"unbinned\":%llu,"
                          "\"top\":[]}",
                          id, host_sampler_supported(), ull(host_sampler_seq()), ull(host_sampler_image_base()), 0ull, 0ull);
}

char s_latency_summary[2048], s_latency_frames[16384];

void handle_latency(int id, const char* line) {
    const int window = cmd_int_field(line, "window", 240), raw = cmd_int_field(line, "raw", 0), count = cmd_int_field(line, "count", 120);
    latency_ring_summary_json(s_latency_summary, sizeof s_latency_summary, window);
    if (!raw) return debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"summary\":%s}", id, s_latency_summary);
    latency_ring_dump_json(s_latency_frames, sizeof s_latency_frames, count);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"summary\":%s,\"frames\":%s}", id, s_latency_summary, s_latency_frames);
}

void handle_vk_perf(int id, const char*) { debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"vk_perf\":[]}", id); }

char s_stack_text[24576];

void handle_stack_profile(int id, const char*) {
    s_stack_text[0] = '\0';
    stack_profile_json(s_stack_text, sizeof s_stack_text);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"sp\":%s}", id, s_stack_text[0] ? s_stack_text : "{}");
}

char s_ce_text[49152];

void handle_ce_profile(int id, const char*) {
    ce_profile_json(s_ce_text, sizeof s_ce_text);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"ce\":%s}", id, s_ce_text);
}

}  // namespace

void debug_command_group_profiling() {
    debug_command_register("phase_profile", handle_phase_profile);
    debug_command_register("phase_hot", handle_phase_hot);
    debug_command_register("gcp_ring", handle_gcp_ring);
    debug_command_register("starv_ring", handle_starv_ring);
    debug_command_register("host_profile", handle_host_profile);
    debug_command_register("latency", handle_latency);
    debug_command_register("vk_perf", handle_vk_perf);
    debug_command_register("stack_profile", handle_stack_profile);
    debug_command_register("ce_profile", handle_ce_profile);
}
