// Motion capture for in-between render passes: values in guest memory that
// drive the game's motion (matrices, vectors, angles, words) are recorded
// once per guest frame, paired with the previous frame's, and written back
// blended at the pass position before the game's drawing code runs again.
// Rotations blend on the sphere when both are proper rotations.
#pragma once
#include "runtime/core/types.h"

// The guest's matrix layout: 4.12 rotation, row-major, then translation.
struct PSXMotionMatrix {
    i16 rotation[9];
    i16 pad;
    i32 translation[3];
};
static_assert(sizeof(PSXMotionMatrix) == 32, "guest matrix layout");

struct PSXMotionEntry {
    u32 address;
    u32 tag;
    u32 sequence;
    u32 kind;
    i32 values[12];
};

// Kinds: 1 matrix, 2 matrix translation only, 3 three words, 4 three halves,
// 5 three 12-bit angles, 6 one word, 7 nine-half rotation.
enum : u32 {
    PSX_MOTION_MATRIX = 1,
    PSX_MOTION_TRANSLATION = 2,
    PSX_MOTION_VEC32 = 3,
    PSX_MOTION_VEC16 = 4,
    PSX_MOTION_ANGLES = 5,
    PSX_MOTION_WORD = 6,
    PSX_MOTION_ROTATION = 7,
};

struct PSXMotionSet {
    u32 capacity;
    PSXMotionEntry* entries[2];
    u32 count[2];
    u32 frame[2];
    u32 valid[2];
    u32 sorted[2];
    u32 current;
    u32 previous_valid;
    u32 (*pairs)[2];
    u32 pair_count;
    u32 frame_gap;
};

struct PSXMotionLimits {
    double max_translation;  // per frame; 0 or less: no limit
    double max_angle;        // radians; 0 or less: pi
};

struct PSXMotionStats {
    u32 entries, pairs, rejected, unmatched, frame_gap;
};

u32 psx_motion_identity(u32 a, u32 b, u32 c);
PSXMotionSet* psx_motion_set_create(u32 capacity);
void psx_motion_set_destroy(PSXMotionSet* set);
void psx_motion_invalidate(PSXMotionSet* set);
void psx_motion_begin(PSXMotionSet* set, u32 frame_id);
int psx_motion_track(PSXMotionSet* set, u32 kind, u32 address, u32 tag);
void psx_motion_read_matrix(u32 address, PSXMotionMatrix* out);
void psx_motion_write_matrix(u32 address, const PSXMotionMatrix* m, int write_rotation);
u32 psx_motion_prepare(PSXMotionSet* set, const PSXMotionLimits* limits, PSXMotionStats* stats);
void psx_motion_apply(PSXMotionSet* set, double t);
int psx_motion_blend_at(PSXMotionSet* set, u32 kind, u32 address, double t, PSXMotionMatrix* out);
int psx_motion_blend_matrix(const PSXMotionMatrix* from, const PSXMotionMatrix* to, double t, double max_angle,
                            PSXMotionMatrix* out);
// Blends two 4.12 rotations (nine values each); 0 with out = to when refused.
int psx_motion_blend_rotation(const i32* from, const i32* to, double t, double max_angle, i32* out);
