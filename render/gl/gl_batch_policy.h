// Textured batch policy: the blending class of a textured primitive and
// whether it may share a batch.
#pragma once
#include "runtime/core/types.h"

// Low word: class (-1 opaque, 0..3 a separate mode, 4 merged modes 0, 1, 3);
// bit 32: the primitive may not share a batch.
u64 gl_batch_policy_lle(int semi, int mask_check, int batchable);
u64 gl_batch_policy_hle(int semi, int mask_check, int batchable);
u64 gl_batch_classify(int semi, int mask_check, int batchable);
const char* gl_batch_policy_name();
