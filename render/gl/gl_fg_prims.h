// Frame generation's primitive lists: what one finished real frame looks
// like to the camera fit, the vertex placement and the HUD matching. Each
// entry is one triangle of the frame with its screen vertices relative to the
// display origin, the source keys that tie its vertices to the geometry
// transformation that produced them, and their camera-space positions.
#pragma once
#include "runtime/core/types.h"

constexpr u32 FG_FNV_BASIS = 2166136261u;
constexpr u32 FG_FNV_PRIME = 16777619u;

struct FgPrim {
    u32 cmd;             // index of the draw in the frame's command log
    u32 look;            // draw key chained over the view rectangle
    u32 view;            // view key: the view rectangle hashed from the basis
    float view_rect[4];  // drawing area relative to the display origin (x1, y1, x2, y2)
    u32 src[3];          // source keys of vertices 0..2 (0 = no projection)
    float sx[3], sy[3];  // screen vertices relative to the display origin
    float cam[3][3];     // camera-space x, y, z of vertices 0..2
    float dist[3];       // projection distance of vertices 0..2
};

struct FgPrimList {
    FgPrim* items;
    u32 count;
    u32 cap;
};

// FNV-1a over n 32-bit words, each taken lowest byte first; n <= 0 returns the seed.
u32 fg_hash(u32 seed, const u32* words, int n);

void fg_prims_reset(FgPrimList* list);
void fg_prims_free(FgPrimList* list);
// Appends a copy of the entry; 0 (list unchanged) when growing fails.
i32 fg_prims_add(FgPrimList* list, const FgPrim* entry);

// A primitive drawn without any 3-D source: menus, gauges, text, sprites.
inline bool fg_prim_screen_fixed(const FgPrim& p) { return p.src[0] == 0 && p.src[1] == 0 && p.src[2] == 0; }
