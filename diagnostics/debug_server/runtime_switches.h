// Services of the execution core, the text translation and the lockstep
// verifier that the runtime-switch commands read and steer.
#pragma once
#include <cstddef>
#include "runtime/core/cpu_state.h"

#include "runtime/core/data_shards.h"
#include "runtime/core/vsync_query.h"
#include "runtime/core/lockstep.h"
#include "runtime/core/segment_miss.h"
int text_xlate_debug_json(const char* sub, char* buf, std::size_t size);
