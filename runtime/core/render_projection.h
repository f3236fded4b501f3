// Projection capture and replay for in-between render passes: every RTPS and
// RTPT of a real guest frame is recorded with its call site, input vertices
// and matrix; at the frame's end each record is matched with the most similar
// one of the previous frame; inside a pass the same transform runs with a
// matrix blended between the two frames at the pass position.
#pragma once
#include <unordered_map>
#include <vector>

#include "runtime/core/cpu_state.h"
#include "runtime/core/render_motion.h"

struct Projection {
    u64 key;
    u32 v0_xy;
    u16 v0_z;
    u32 v1_xy;
    u16 v1_z;
    u32 v2_xy;
    u16 v2_z;
    u32 call_site;
    u32 command;
    PSXMotionMatrix current;
    PSXMotionMatrix previous;
    u8 blend;
};

struct PSXProjectionHistory {
    PSXProjectionHistory* next;
    u32 capacity;
    std::vector<Projection> current;
    std::vector<Projection> previous;
    std::unordered_map<u64, std::vector<u32>> index;
    std::vector<u8> used;
    u32 captured, blended, changed, unmatched, rejected, overflow, replayed;
    u8 capturing, replaying, previous_usable;
    double replay_alpha;
};

struct PSXProjectionStats {
    u32 captured, blended, changed, unmatched, rejected, overflow, replayed;
};

constexpr u32 PSX_PROJECTION_MAX = 262144;

PSXProjectionHistory* psx_projection_create(u32 capacity);
void psx_projection_destroy(PSXProjectionHistory* history);
void psx_projection_invalidate(PSXProjectionHistory* history);
void psx_projection_reset_session();
void psx_projection_capture_begin(PSXProjectionHistory* history);
int psx_projection_command(CPUState* cpu, u32 command);
void psx_projection_capture_end(PSXProjectionHistory* history, u32 max_frames, double max_translation);
void psx_projection_replay_begin(PSXProjectionHistory* history, u32 alpha_q16);
void psx_projection_replay_end(PSXProjectionHistory* history);
void psx_projection_stats(const PSXProjectionHistory* history, PSXProjectionStats* out);
