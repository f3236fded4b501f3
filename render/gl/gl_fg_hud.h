// Screen-fixed primitives (no 3-D source) between two real frames: each one
// of the source frame is matched with the same-looking primitive of the
// other frame near the same place in the draw order, and moved part of the
// way towards it when it moved a little.
#pragma once
#include "render/gl/gl_fg_prims.h"

constexpr float FG_HUD_TOLERANCE = 24.0f;

// Returns the number of source primitives, or 0 when x >= 1, x <= 0 or a list is missing.
i32 fg_hud_lerp(const FgPrimList* src, const FgPrimList* other, double x, float* xs, float* ys, float tolerance);
// One flag per source primitive: 1 for a small screen-fixed primitive that would move.
void fg_hud_match(const FgPrimList* src, const FgPrimList* other, float tolerance, u8* flags);
