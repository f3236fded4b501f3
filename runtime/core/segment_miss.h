// Segment-miss ledger: dispatches that reached a compiled body only through
// another segment alias of the same physical address (a ring of recent
// misses and a table of distinct addresses with counts). Draw-distance
// clamp sites: at a listed instruction a listed register is clamped to a
// maximum before the instruction runs (the interpreter applies them while
// the mod switch is on).
#pragma once
#include "runtime/core/types.h"

constexpr u32 PSX_SEGMENT_MISS_RING = 4096;
constexpr u32 PSX_SEGMENT_MISS_UNIQUE = 1024;
constexpr int PSX_DRAW_DISTANCE_SITES_MAX = 256;

struct PsxSegmentMiss {
    u64 seq;
    u32 addr;   // as dispatched
    u32 home;   // the alias that has the compiled body
    u32 ra, sp, frame;
    u32 kind;   // 1 BIOS, 0 game
};

u32 psx_segment_miss_note(u32 addr, int (*has_body)(u32), u32 ra, u32 sp, u32 frame);
void psx_segment_miss_record_kind(u32 addr, u32 home, u32 ra, u32 sp, u32 frame, int kind);
void psx_segment_miss_record(u32 addr, u32 home, u32 ra, u32 sp, u32 frame);
u32 psx_segment_miss_home(u32 addr, int (*has_body)(u32));
u64 psx_segment_miss_total();
u32 psx_segment_miss_unique();
PsxSegmentMiss psx_segment_miss_get(u32 i);
const char* psx_segment_miss_kind_name(int kind);
void psx_segment_miss_reset();
// Distinct entries by count (highest first), then address; any output may be null.
u32 psx_segment_miss_summary(u32* addrs, u32* homes, u64* counts, u32* kinds, u32 n);

struct PsxDrawDistanceClampSite {
    u32 address;   // stored physical
    u32 expected;  // instruction word
    u32 reg;       // 1..31
    i32 max;
};
extern int g_psx_draw_distance_clamp;
extern int g_psx_draw_distance_clamp_live;
void psx_draw_distance_set_clamp_sites(const PsxDrawDistanceClampSite* sites, int n);
int psx_draw_distance_clamp_site_count();
const PsxDrawDistanceClampSite* psx_draw_distance_clamp_find(u32 pc, u32 word);
void psx_mod_set_draw_distance_clamp(int on);
int psx_mod_draw_distance_clamp_enabled();
// The interpreter's site hook: 1 with the register and limit when the
// clamp is live and (pc, insn) is a site.
int psx_draw_distance_clamp_lookup(u32 pc, u32 insn, u32* reg, i32* limit);
