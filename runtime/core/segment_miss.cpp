// Segment-miss ledger and draw-distance clamp sites.
#include "runtime/core/segment_miss.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
constexpr u32 k_phys = 0x1FFFFFFFu;
constexpr u32 k_kseg0 = 0x80000000u, k_kseg1 = 0xA0000000u;
constexpr u32 k_probes = 512;

struct Unique {
    u32 addr, home, kind;
    u64 count;
};
PsxSegmentMiss s_ring[PSX_SEGMENT_MISS_RING];
u64 s_seq = 0;
Unique s_unique[PSX_SEGMENT_MISS_UNIQUE];
u32 s_unique_count = 0;

PsxDrawDistanceClampSite s_sites[PSX_DRAW_DISTANCE_SITES_MAX];
int s_site_count = 0;

void record(u32 addr, u32 home, u32 ra, u32 sp, u32 frame, u32 kind) {
    s_ring[s_seq & (PSX_SEGMENT_MISS_RING - 1)] = {s_seq, addr, home, ra, sp, frame, kind};
    ++s_seq;
    if (!addr) return;
    for (u32 i = 0; i < k_probes; ++i) {
        const u32 h = static_cast<u16>((addr >> 2) + 2 * i) & (PSX_SEGMENT_MISS_UNIQUE - 1);
        for (u32 slot : {h, (h + 1) & (PSX_SEGMENT_MISS_UNIQUE - 1)}) {
            Unique& u = s_unique[slot];
            if (u.addr == addr) {
                ++u.count;
                return;
            }
            if (!u.addr) {
                u = {addr, home, kind, 1};
                ++s_unique_count;
                return;
            }
        }
    }
}

// Entry order of the summary: count descending, then address ascending.
bool before(const Unique& a, const Unique& b) { return a.count != b.count ? a.count > b.count : a.addr < b.addr; }
}  // namespace

u32 psx_segment_miss_home(u32 addr, int (*has_body)(u32)) {
    if (!has_body || has_body(addr)) return 0;
    const u32 phys = addr & k_phys;
    if (addr >= 0x20000000u && has_body(phys)) return phys;
    if (addr != phys + k_kseg0 && has_body(phys + k_kseg0)) return phys + k_kseg0;
    if (addr != phys + k_kseg1 && has_body(phys + k_kseg1)) return phys + k_kseg1;
    return 0;
}

u32 psx_segment_miss_note(u32 addr, int (*has_body)(u32), u32 ra, u32 sp, u32 frame) {
    const u32 home = psx_segment_miss_home(addr, has_body);
    if (home) record(addr, home, ra, sp, frame, 0);
    return home;
}

void psx_segment_miss_record_kind(u32 addr, u32 home, u32 ra, u32 sp, u32 frame, int kind) {
    record(addr, home, ra, sp, frame, static_cast<u32>(kind));
}
void psx_segment_miss_record(u32 addr, u32 home, u32 ra, u32 sp, u32 frame) { record(addr, home, ra, sp, frame, 0); }
u64 psx_segment_miss_total() { return s_seq; }
u32 psx_segment_miss_unique() { return s_unique_count; }
PsxSegmentMiss psx_segment_miss_get(u32 i) { return s_ring[i & (PSX_SEGMENT_MISS_RING - 1)]; }
const char* psx_segment_miss_kind_name(int kind) { return kind == 1 ? "bios" : "game"; }

void psx_segment_miss_reset() {
    std::memset(s_ring, 0, sizeof s_ring);
    std::memset(s_unique, 0, sizeof s_unique);
    s_seq = 0;
    s_unique_count = 0;
}

u32 psx_segment_miss_summary(u32* addrs, u32* homes, u64* counts, u32* kinds, u32 n) {
    const Unique* prev = nullptr;
    u32 filled = 0;
    while (filled < n) {
        const Unique* best = nullptr;
        for (const Unique& u : s_unique) {
            if (!u.addr || (prev && !before(*prev, u))) continue;
            if (!best || before(u, *best)) best = &u;
        }
        if (!best) break;
        if (addrs) addrs[filled] = best->addr;
        if (homes) homes[filled] = best->home;
        if (counts) counts[filled] = best->count;
        if (kinds) kinds[filled] = best->kind;
        ++filled;
        prev = best;
    }
    return filled;
}

// ---------------------------------------------------------------- clamp sites

int g_psx_draw_distance_clamp = 0;
int g_psx_draw_distance_clamp_live = 0;

void psx_draw_distance_set_clamp_sites(const PsxDrawDistanceClampSite* sites, int n) {
    s_site_count = 0;
    if (sites && n > 0) {
        if (n > PSX_DRAW_DISTANCE_SITES_MAX) {
            std::fprintf(stderr, "corvane: [[draw_distance.clamp]] lists %d sites; keeping the first %d\n", n,
                         PSX_DRAW_DISTANCE_SITES_MAX);
            n = PSX_DRAW_DISTANCE_SITES_MAX;
        }
        for (int i = 0; i < n; ++i) {
            s_sites[i] = sites[i];
            s_sites[i].address &= k_phys;
        }
        std::sort(s_sites, s_sites + n, [](const PsxDrawDistanceClampSite& a, const PsxDrawDistanceClampSite& b) {
            return a.address < b.address;
        });
        s_site_count = n;
    }
    g_psx_draw_distance_clamp_live = g_psx_draw_distance_clamp && s_site_count > 0;
}

int psx_draw_distance_clamp_site_count() { return s_site_count; }

const PsxDrawDistanceClampSite* psx_draw_distance_clamp_find(u32 pc, u32 word) {
    const u32 key = pc & k_phys;
    const PsxDrawDistanceClampSite* it =
        std::lower_bound(s_sites, s_sites + s_site_count, key,
                         [](const PsxDrawDistanceClampSite& s, u32 k) { return s.address < k; });
    if (it == s_sites + s_site_count || it->address != key || it->expected != word) return nullptr;
    return it;
}

void psx_mod_set_draw_distance_clamp(int on) {
    g_psx_draw_distance_clamp = on != 0;
    g_psx_draw_distance_clamp_live = g_psx_draw_distance_clamp && s_site_count > 0;
}
int psx_mod_draw_distance_clamp_enabled() { return g_psx_draw_distance_clamp; }

int psx_draw_distance_clamp_lookup(u32 pc, u32 insn, u32* reg, i32* limit) {
    if (!g_psx_draw_distance_clamp_live) return 0;
    const PsxDrawDistanceClampSite* s = psx_draw_distance_clamp_find(pc, insn);
    if (!s) return 0;
    *reg = s->reg;
    *limit = s->max;
    return 1;
}
