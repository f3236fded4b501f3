// Native functions of the test dispatch table record how they were entered.
#pragma once
#include "runtime/core/cpu_state.h"

struct TestDispatchEntry {
    u32 fn_entry;     // entry address of the function that ran
    u32 pc_on_entry;  // cpu->pc when it was called (0 = entered at the start)
    u32 resumed_at;   // resume address its resume switch selected, 0 = start
};
extern TestDispatchEntry g_test_dispatch_last;
extern int g_test_dispatch_calls;
// Address each test function leaves in cpu->pc as its next guest address.
constexpr u32 k_test_dispatch_next_pc = 0x80030000;
void test_dispatch_units_reset();
