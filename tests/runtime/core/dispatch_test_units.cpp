// Native functions of the test dispatch table. Each selects its resume
// block through the generated PSX_RESUME_ list, the way compiled units do,
// and records what it saw.
#include "tests/runtime/core/dispatch_test_units.h"

#include "test_dispatch_rows.h"

TestDispatchEntry g_test_dispatch_last = {};
int g_test_dispatch_calls = 0;

void test_dispatch_units_reset() {
    g_test_dispatch_last = {};
    g_test_dispatch_calls = 0;
}

#define TEST_RESUME_CASE(addr) case addr:

#define TEST_FUNCTION(NAME, ENTRY)                          \
    void NAME(CPUState* cpu) {                              \
        u32 resume = cpu->pc;                               \
        cpu->pc = 0;                                        \
        u32 at = 0;                                         \
        switch (resume) {                                   \
            PSX_RESUME_##NAME(TEST_RESUME_CASE) at = resume; \
            break;                                          \
        default:                                            \
            break;                                          \
        }                                                   \
        g_test_dispatch_last = {ENTRY, resume, at};         \
        ++g_test_dispatch_calls;                            \
        cpu->pc = k_test_dispatch_next_pc;                  \
    }

TEST_FUNCTION(test_func_80011CA8, 0x80011CA8u)
TEST_FUNCTION(test_func_80020000, 0x80020000u)
TEST_FUNCTION(test_func_80020F80, 0x80020F80u)
TEST_FUNCTION(test_func_800AEF80, 0x800AEF80u)
