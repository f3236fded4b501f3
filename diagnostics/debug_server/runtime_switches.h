// Services of the execution core, the text translation and the lockstep
// verifier that the runtime-switch commands read and steer.
#pragma once
#include <cstddef>
#include "runtime/core/cpu_state.h"

#include "runtime/core/data_shards.h"
void psx_vsync_query_hle_set_enabled(int on);
void psx_vsync_query_hle_set_horizon_enabled(int on);
void psx_vsync_query_hle_set_extra_horizon_enabled(int on);
int psx_vsync_query_hle_stats_json(char* buf, int size);
#include "runtime/core/lockstep.h"
u64 psx_segment_miss_total();
int text_xlate_debug_json(const char* sub, char* buf, std::size_t size);
