// Textured batch policy ("LLE"; the "HLE" rule exists but is not used).
#include "render/gl/gl_batch_policy.h"

static u64 answer(int klass, bool unbatchable) {
    return static_cast<u64>(static_cast<u32>(klass)) | (unbatchable ? (u64{1} << 32) : 0u);
}

u64 gl_batch_policy_lle(int semi, int mask_check, int batchable) {
    if (semi < 0) return answer(-1, false);
    return answer(mask_check || semi == 2 ? semi : 4, batchable == 0);
}

u64 gl_batch_policy_hle(int semi, int mask_check, int batchable) {
    if (semi != 2 && mask_check == 0) return answer(4, false);
    return gl_batch_policy_lle(semi, mask_check, batchable);
}

u64 gl_batch_classify(int semi, int mask_check, int batchable) { return gl_batch_policy_lle(semi, mask_check, batchable); }

const char* gl_batch_policy_name() { return "LLE"; }
