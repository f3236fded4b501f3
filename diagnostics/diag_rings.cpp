// Diagnostic rings: starvation (no storage), guest-cycle profile, latency,
// present images and the GPU timeline.
#include "diagnostics/diag_rings.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "diagnostics/debug_server/debug_hooks.h"
#include "diagnostics/diag_services.h"
#include "features/overlays/overlay_loader.h"
#include "platform/env.h"
#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/interrupts.h"

// ---------------------------------------------------------------- starvation

void starvation_ring_record(u32, u32, u32) {}
void starvation_watchdog_heartbeat() {}
void starvation_watchdog_check() {}
void starvation_ring_dump(const char*) {}
void starvation_ring_reset() {}
void starvation_ring_pc_sample(u32) {}
u64 starvation_ring_total() { return 0; }
int starvation_ring_get(u64, void*) { return 0; }

// ---------------------------------------------------------------- guest-cycle profile

namespace {
constexpr u32 k_gcp_default_period = 4096;
GcpRecord* s_gcp = nullptr;
u64 s_gcp_total = 0;
u32 s_gcp_period = 0;
}  // namespace

u32 guest_cycle_profile_install() {
    u32 period = k_gcp_default_period;
    const char* v = std::getenv("PSX_GCP_PERIOD");
    if (v && *v) {
        const unsigned long p = std::strtoul(v, nullptr, 0);
        if (p > 0 && p <= 0xFFFFFFFFul) period = static_cast<u32>(p);
    }
    s_gcp_period = period;
    psx_cycle_sample_period = period;
    psx_cycle_sample_hook = gcp_record;
    return period;
}

void gcp_record(u64 cycle, u32 weight) {
    if (!s_gcp) {
        s_gcp = static_cast<GcpRecord*>(std::calloc(GCP_CAPACITY, sizeof(GcpRecord)));
        if (!s_gcp) return;
    }
    GcpRecord& r = s_gcp[s_gcp_total & (GCP_CAPACITY - 1)];
    r.cycle = cycle;
    r.frame = s_frame_count;
    r.block = g_slice_last_block;
    r.fn = g_psx_last_fn_entry;
    r.ra = static_cast<u32>(debug_guest_ra());
    r.native = overlay_loader_native_inprogress();
    r.disp = g_debug_current_func_addr;
    r.weight = weight;
    r.phase = static_cast<u8>(psx_exec_phase());
    r.flags = psx_get_in_exception() ? 1 : 0;
    ++s_gcp_total;
}

u32 guest_cycle_profile_period() { return s_gcp_period; }
u64 guest_cycle_profile_total() { return s_gcp_total; }
u64 guest_cycle_profile_capacity() { return GCP_CAPACITY; }
u64 guest_cycle_profile_oldest() { return s_gcp_total > GCP_CAPACITY ? s_gcp_total - GCP_CAPACITY : 0; }

int guest_cycle_profile_get(u64 seq, GcpRecord* out) {
    if (!s_gcp || seq >= s_gcp_total || s_gcp_total - seq > GCP_CAPACITY) return 0;
    if (out) *out = s_gcp[seq & (GCP_CAPACITY - 1)];
    return 1;
}

int guest_cycle_profile_write_csv_to(std::FILE* f, u32 frame_lo, u32 frame_hi, u64* rows, u64* weight_sum) {
    if (!f) return 0;
    std::fputs("seq,cycle,frame,weight,phase,flags,block,fn,ra,native,disp\n", f);
    u64 n = 0, w = 0;
    for (u64 seq = guest_cycle_profile_oldest(); s_gcp && seq < s_gcp_total; ++seq) {
        const GcpRecord& r = s_gcp[seq & (GCP_CAPACITY - 1)];
        if (r.frame < frame_lo || r.frame > frame_hi) continue;
        std::fprintf(f, "%llu,%llu,%u,%u,%u,%u,%08X,%08X,%08X,%08X,%08X\n", static_cast<unsigned long long>(seq),
                     static_cast<unsigned long long>(r.cycle), r.frame, r.weight, r.phase, r.flags, r.block, r.fn, r.ra,
                     r.native, r.disp);
        ++n;
        w += r.weight;
    }
    if (rows) *rows = n;
    if (weight_sum) *weight_sum = w;
    return std::ferror(f) ? 0 : 1;
}

int guest_cycle_profile_write_csv(const char* path, u32 frame_lo, u32 frame_hi, u64* rows, u64* weight_sum) {
    FILE* f = path ? std::fopen(path, "w") : nullptr;
    if (!f) return 0;
    const int ok = guest_cycle_profile_write_csv_to(f, frame_lo, frame_hi, rows, weight_sum);
    return std::fclose(f) == 0 ? ok : 0;
}

// ---------------------------------------------------------------- latency ring

namespace {
constexpr int k_summary_frames = 240, k_dump_frames = 120;
constexpr int k_dump_room = 128;
struct LatencySlot {
    u64 mark[4];
    u64 frame;
};
LatencySlot s_ring[LATENCY_RING_SLOTS];
u64 s_head = 0;
char s_backend[16] = "";
int s_present_mode = 0;

u64 host_counter() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<u64>(ts.tv_sec) * 1000000000ull + static_cast<u64>(ts.tv_nsec);
}
u64 (*s_counter)() = host_counter;
u64 s_frequency = 1000000000ull;

double to_us(u64 ticks) {
    return s_frequency ? static_cast<double>(ticks) * 1000000.0 / static_cast<double>(s_frequency)
                       : static_cast<double>(ticks) * 1000000.0;
}

const LatencySlot* slot_of(u64 frame) {
    const LatencySlot& s = s_ring[frame & (LATENCY_RING_SLOTS - 1)];
    return s.frame == frame ? &s : nullptr;
}

struct Stat {
    std::vector<double> v;
};
int stat_json(char* buf, int size, const char* name, std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    double sum = 0;
    for (double x : v) sum += x;
    const double mean = n ? sum / static_cast<double>(n) : 0, mn = n ? v.front() : 0, mx = n ? v.back() : 0;
    const double p50 = n ? v[static_cast<size_t>(static_cast<double>(n) * 0.5)] : 0;
    const double p95 = n ? v[n == 1 ? 0 : static_cast<size_t>(static_cast<double>(n) * 0.95)] : 0;
    return std::snprintf(buf, static_cast<size_t>(size),
                         "\"%s\":{\"mean_us\":%.1f,\"min_us\":%.1f,\"max_us\":%.1f,\"p50_us\":%.1f,\"p95_us\":%.1f,"
                         "\"n\":%d}",
                         name, mean, mn, mx, p50, p95, static_cast<int>(n));
}
}  // namespace

void latency_ring_set_counter(u64 (*counter)(), u64 frequency) {
    s_counter = counter ? counter : host_counter;
    s_frequency = counter ? frequency : 1000000000ull;
}

void latency_ring_frame_begin() {
    LatencySlot& s = s_ring[s_head & (LATENCY_RING_SLOTS - 1)];
    s = LatencySlot{};
    s.frame = s_head;
    s.mark[0] = s_counter();
    ++s_head;
}

void latency_ring_mark(int k) {
    if (k < 1 || k > 3 || s_head == 0) return;
    s_ring[(s_head - 1) & (LATENCY_RING_SLOTS - 1)].mark[k] = s_counter();
}

void latency_ring_restamp_input() {
    if (s_head) s_ring[(s_head - 1) & (LATENCY_RING_SLOTS - 1)].mark[0] = s_counter();
}

void latency_ring_set_backend(const char* name) {
    std::snprintf(s_backend, sizeof s_backend, "%s", name ? name : "");
}
void latency_ring_set_present_mode(int mode) { s_present_mode = mode; }

int latency_ring_summary_json(char* buf, int size, int frames) {
    if (!buf || size <= 0) return 0;
    const u64 want = static_cast<u64>(frames > 0 ? frames : k_summary_frames);
    const u64 first = s_head > want ? s_head - want : 0;
    std::vector<double> period, to_swap, swap_block, to_paced;
    for (u64 f = first; f < s_head; ++f) {
        const LatencySlot* s = slot_of(f);
        if (!s) continue;
        auto add = [&](std::vector<double>& v, u64 a, u64 b) {
            if (a && b && b >= a && v.size() < LATENCY_RING_SLOTS) v.push_back(to_us(b - a));
        };
        if (f > 0)
            if (const LatencySlot* p = slot_of(f - 1)) add(period, p->mark[0], s->mark[0]);
        add(to_swap, s->mark[0], s->mark[2]);
        add(swap_block, s->mark[2], s->mark[3]);
        add(to_paced, s->mark[0], s->mark[1]);
    }
    int len = std::snprintf(buf, static_cast<size_t>(size), "{\"backend\":\"%s\",\"present_mode\":%d,\"frames\":%llu,",
                            s_backend, s_present_mode, static_cast<unsigned long long>(s_head));
    struct {
        const char* name;
        std::vector<double>* v;
    } parts[] = {{"frame_period", &period}, {"input_to_swap", &to_swap}, {"swap_block", &swap_block},
                 {"input_to_paced", &to_paced}};
    for (size_t i = 0; i < 4 && len >= 0 && len < size; ++i) {
        if (i && len < size - 1) buf[len++] = ',', buf[len] = 0;
        const int w = stat_json(buf + len, size - len, parts[i].name, *parts[i].v);
        if (w < 0) return 0;
        len += w;
    }
    if (len >= 0 && len < size - 1) buf[len++] = '}', buf[len] = 0;
    return len < size ? len : size - 1;
}

int latency_ring_dump_json(char* buf, int size, int frames) {
    if (!buf || size <= 0) return 0;
    const u64 want = static_cast<u64>(frames > 0 ? frames : k_dump_frames);
    const u64 first = s_head > want ? s_head - want : 0;
    int len = std::snprintf(buf, static_cast<size_t>(size), "[");
    bool any = false;
    for (u64 f = first; f < s_head && size - len >= k_dump_room; ++f) {
        const LatencySlot* s = slot_of(f);
        if (!s) continue;
        auto rel = [&](int k) { return s->mark[k] ? to_us(s->mark[k] - s->mark[0]) : -1.0; };
        len += std::snprintf(buf + len, static_cast<size_t>(size - len),
                             "%s{\"f\":%llu,\"input\":%.1f,\"paced\":%.1f,\"swap_begin\":%.1f,\"swap_end\":%.1f}",
                             any ? "," : "", static_cast<unsigned long long>(f), 0.0, rel(1), rel(2), rel(3));
        any = true;
    }
    if (len < size - 1) buf[len++] = ']', buf[len] = 0;
    return len;
}

// ---------------------------------------------------------------- present-image ring

namespace {
struct PresentSlot {
    i32 key;
    i32 seq;
    u16 width;
    u8 valid;
    u16* pixels;
};
PresentSlot s_slots[PRESENT_IMAGE_SLOTS];
u16* s_store = nullptr;
u32 s_next = 0;
i32 s_push_seq = 0;
int s_frozen = 0;
int s_disabled = -1;  // -1 not read yet

bool ring_enabled() {
    if (s_disabled < 0) {
        const char* v = std::getenv("PSX_PRESENT_IMAGE_RING");
        s_disabled = v && v[0] == '0' ? 1 : 0;
    }
    return !s_disabled;
}

PresentSlot* next_slot(i32 key, u32 width) {
    if (!present_image_ring_accepting() || width < 1 || width > PRESENT_IMAGE_MAX_W) return nullptr;
    PresentSlot& s = s_slots[s_next];
    s.pixels = s_store + static_cast<size_t>(s_next) * PRESENT_IMAGE_MAX_W * PRESENT_IMAGE_ROWS;
    s.key = key;
    s.seq = ++s_push_seq;
    s.width = static_cast<u16>(width);
    s.valid = 1;
    s_next = (s_next + 1) % PRESENT_IMAGE_SLOTS;
    return &s;
}

u16 pack565(u32 r, u32 g, u32 b) { return static_cast<u16>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

int copy_rgb(const PresentSlot& s, u8** out, int* w, int* h) {
    if (!out || !s_store) return 0;
    const size_t n = static_cast<size_t>(s.width) * PRESENT_IMAGE_ROWS;
    u8* buf = static_cast<u8*>(std::malloc(n * 3));
    if (!buf) return 0;
    for (size_t i = 0; i < n; ++i) {
        const u16 p = s.pixels[i];
        buf[3 * i] = static_cast<u8>(((p >> 11) & 0x1F) << 3);
        buf[3 * i + 1] = static_cast<u8>(((p >> 5) & 0x3F) << 2);
        buf[3 * i + 2] = static_cast<u8>((p & 0x1F) << 3);
    }
    *out = buf;
    if (w) *w = s.width;
    if (h) *h = static_cast<int>(PRESENT_IMAGE_ROWS);
    return 1;
}
}  // namespace

int present_image_ring_thumb_w(int w, int h) {
    if (w <= 0 || h <= 0) return 0;
    const long long t = (static_cast<long long>(w) * PRESENT_IMAGE_ROWS + h / 2) / h;
    return static_cast<int>(std::clamp<long long>(t, 1, PRESENT_IMAGE_MAX_W));
}

int present_image_ring_accepting() {
    if (s_frozen || !ring_enabled()) return 0;
    if (!s_store) {
        s_store = static_cast<u16*>(
            std::calloc(static_cast<size_t>(PRESENT_IMAGE_SLOTS) * PRESENT_IMAGE_MAX_W * PRESENT_IMAGE_ROWS, 2));
        if (!s_store) {
            s_disabled = 1;
            return 0;
        }
    }
    return 1;
}

void present_image_ring_push(i32 key, const u8* rgba, u32 width, int row_step_bytes, int flip) {
    if (!rgba) return;
    PresentSlot* s = next_slot(key, width);
    if (!s) return;
    for (u32 y = 0; y < PRESENT_IMAGE_ROWS; ++y) {
        const u32 src_row = flip ? PRESENT_IMAGE_ROWS - 1 - y : y;
        const u8* row = rgba + static_cast<ptrdiff_t>(src_row) * row_step_bytes;
        for (u32 x = 0; x < width; ++x) s->pixels[y * width + x] = pack565(row[4 * x], row[4 * x + 1], row[4 * x + 2]);
    }
}

void present_image_ring_push_argb(i32 key, const u32* argb, int src_w, int src_h, int row_step_pixels) {
    if (!argb || src_w <= 0 || src_h <= 0) return;
    const int tw = present_image_ring_thumb_w(src_w, src_h);
    PresentSlot* s = next_slot(key, static_cast<u32>(tw));
    if (!s) return;
    for (int i = 0; i < static_cast<int>(PRESENT_IMAGE_ROWS); ++i) {
        const long long y0 = static_cast<long long>(src_h) * i / PRESENT_IMAGE_ROWS;
        long long y1 = std::max(y0 + 1, static_cast<long long>(src_h) * (i + 1) / PRESENT_IMAGE_ROWS);
        y1 = std::min<long long>(y1, src_h);
        for (int j = 0; j < tw; ++j) {
            const long long x0 = static_cast<long long>(src_w) * j / tw;
            long long x1 = std::max(x0 + 1, static_cast<long long>(src_w) * (j + 1) / tw);
            x1 = std::min<long long>(x1, src_w);
            u64 r = 0, g = 0, b = 0, n = 0;
            for (long long y = y0; y < y1; ++y)
                for (long long x = x0; x < x1; ++x) {
                    const u32 p = argb[y * row_step_pixels + x];
                    r += (p >> 16) & 0xFF;
                    g += (p >> 8) & 0xFF;
                    b += p & 0xFF;
                    ++n;
                }
            if (!n) {
                s->pixels[i * tw + j] = 0;
                continue;
            }
            s->pixels[i * tw + j] = pack565(static_cast<u32>(r / n), static_cast<u32>(g / n), static_cast<u32>(b / n));
        }
    }
}

void present_image_ring_set_frozen(int frozen) { s_frozen = frozen ? 1 : 0; }
int present_image_ring_frozen() { return s_frozen; }

void present_image_ring_span(u32* lo, u32* hi, u32* n) {
    u32 count = 0, l = 0, h = 0;
    for (const PresentSlot& s : s_slots) {
        if (!s.valid) continue;
        const u32 k = static_cast<u32>(s.key);
        if (!count || k < l) l = k;
        if (!count || k > h) h = k;
        ++count;
    }
    if (lo) *lo = count ? l : 0;
    if (hi) *hi = h;
    if (n) *n = count;
}

u32 present_image_ring_sequence_span(u32* lo, u32* hi) {
    u32 count = 0, l = 0, h = 0;
    for (const PresentSlot& s : s_slots) {
        if (!s.valid) continue;
        const u32 k = static_cast<u32>(s.seq);
        if (!count || k < l) l = k;
        if (!count || k > h) h = k;
        ++count;
    }
    if (lo) *lo = count ? l : 0;
    if (hi) *hi = h;
    return h;
}

int present_image_ring_get_rgb(i32 key, u8** out, int* w, int* h) {
    for (const PresentSlot& s : s_slots)
        if (s.valid && s.key == key) return copy_rgb(s, out, w, h);
    return 0;
}

int present_image_ring_get_sequence_rgb(i32 seq, u8** out, int* w, int* h, i32* key) {
    for (const PresentSlot& s : s_slots)
        if (s.valid && s.seq == seq) {
            if (key) *key = s.key;
            return copy_rgb(s, out, w, h);
        }
    return 0;
}

// ---------------------------------------------------------------- GPU timeline

namespace {
GpuTimelineRecord* s_timeline = nullptr;
u64 s_timeline_total = 0;
int s_timeline_frozen = 0;
const char* const k_timeline_kinds[] = {"?",       "vblank",       "disp_start",   "draw_area", "ll_start",
                                        "ll_end",  "present",      "present_skip", "disp_capture", "fill"};
}  // namespace

void gpu_timeline_note(int kind, u32 a, u32 b) {
    if (s_timeline_frozen) return;
    if (!s_timeline) {
        s_timeline = static_cast<GpuTimelineRecord*>(std::calloc(GPU_TIMELINE_CAPACITY, sizeof(GpuTimelineRecord)));
        if (!s_timeline) return;
    }
    s_timeline[s_timeline_total & (GPU_TIMELINE_CAPACITY - 1)] = {psx_cycle_count, s_frame_count, a, b,
                                                                   static_cast<u8>(kind)};
    ++s_timeline_total;
}

void gpu_timeline_set_frozen(int frozen) { s_timeline_frozen = frozen ? 1 : 0; }
u64 gpu_timeline_total() { return s_timeline_total; }

int gpu_timeline_get(u64 seq, GpuTimelineRecord* out) {
    if (!s_timeline || seq >= s_timeline_total || s_timeline_total - seq > GPU_TIMELINE_CAPACITY) return 0;
    if (out) *out = s_timeline[seq & (GPU_TIMELINE_CAPACITY - 1)];
    return 1;
}

const char* gpu_timeline_kind_name(u32 kind) { return kind >= 1 && kind <= 9 ? k_timeline_kinds[kind] : "?"; }
