// State shared by the GTE's own files (register file, command arithmetic,
// side tables). Not for other subsystems: they use gte.h.
#pragma once
#include "runtime/core/gte.h"
#include "runtime/core/gte_state.h"

// Set while guest code is replayed without side effects.
extern bool g_gte_replay_sandbox;

// Projection and widescreen settings read by RTPS/RTPT.
struct GteProjectionSettings {
    u32 h_num = 1, h_den = 1;          // field-of-view fraction on H
    u32 ws_xnum = 1, ws_xden = 1;      // widescreen horizontal factor
    u32 dome_num = 1, dome_den = 1;    // far-geometry factor
    bool dome_on = false;
    bool ws_suppress = false;
    i32 far_threshold = 900;
    bool dome_site_gte = false;        // a configured dome site equals the GTE's key
    bool dome_probe_on = false;
    i32 dome_probe_thr = 4000;
    bool render_rotate = false;        // render pose rotates
    bool pose_projection = false;      // render pose projection override
    i32 pose[19] = {};
    i32 view[3] = {};                  // view offset
    bool all_default = true;           // every setting above at its default
};
// Recomputes all_default after a setting changed.
void gte_projection_settings_changed();
extern GteProjectionSettings g_gte_proj;

// Side-table notes made by the projection and NCLIP (gte_side.cpp).
void gte_side_far_stat(u32 sz3);
void gte_side_far_count();
void gte_side_dome_probe(u32 sz3);
void gte_side_geom_record(i32 sx2, i32 sy2, i64 sx, i64 sy);
bool gte_side_geom_enabled();
bool gte_side_fg_enabled();
void gte_side_fg_note(const Corvane::GTE::GTEState* s, u32 sxy, u32 site, const i16* v);
// NCLIP record step (Part of the NCLIP command after the integer area).
i32 gte_side_nclip_after(const Corvane::GTE::GTEState* s, i32 m);

// The reciprocal table of the division, built before the first projection.
extern u8 g_gte_div_table[257];
extern bool g_gte_div_table_ready;
void gte_div_table_build();
// The console's division of H by SZ3 (16.16); table must be ready.
inline u32 gte_divide_inline(u32 h, u32 sz3, bool* overflow) {
    if (h >= 2 * sz3) {
        *overflow = true;
        return 0x1FFFFu;
    }
    *overflow = false;
    const u32 n = static_cast<u32>(__builtin_clz(sz3)) - 16u;  // sz3 is 1..0xFFFF here
    const u32 d = sz3 << n;                                    // 0x8000..0xFFFF
    const u32 u = g_gte_div_table[(d - 0x7FC0u) >> 7] + 0x101u;  // 0x101..0x200
    const u32 d1 = (0x2000080u - d * u) >> 8;                  // 0x10000..0x20000
    const u32 u1 = (0x80u + d1 * u) >> 8;
    const u64 q = ((static_cast<u64>(h) << n) * u1 + 0x8000u) >> 16;
    return q < 0x1FFFFu ? static_cast<u32>(q) : 0x1FFFFu;
}
// Geometry-correction cells are recorded (the table exists and is on).
extern bool g_gte_geom_on;
// Frame-generation sources are noted (the tables exist).
extern bool g_gte_fg_on;

// Fast paths on the packed words (gte_fast.cpp): RTPS/RTPT with every
// projection setting at its default and nothing to note, and NCCS/NCCT.
// They leave the words they do not produce for the caller to canonicalize.
namespace Corvane::GTE {
// Each returns false (and changes nothing) when its preconditions fail.
bool gte_fast_rtp(u32* data, u32* ctrl, u32 command, bool triple);
bool gte_fast_ncc(u32* data, u32* ctrl, u32 command, bool triple);
}
// Every projection setting (field of view, widescreen, dome, render pose and
// view, dome probe) is at its default.
bool gte_projection_settings_default();
