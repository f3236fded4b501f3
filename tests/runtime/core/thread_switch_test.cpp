// Guest threads switching A -> B -> A -> B -> A with the kernel's
// ChangeThread, run by the interpreter: through the thread control blocks
// with the HLE scheduler, and on host fibers (in a child process, since
// the mode is chosen once per run).
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/guest_threads.h"
#include "runtime/core/scheduler.h"
#include "runtime/core/traps.h"
#include "tests/harness/guest_harness.h"
#include "tests/harness/mips_asm.h"

namespace {

using namespace mips_asm;

constexpr u32 kPcb = 0x80001000u;
constexpr u32 kTcbA = 0x80002000u;
constexpr u32 kTcbB = kTcbA + PSX_TCB_SIZE;
constexpr u32 kCodeA = 0x80100000u, kCodeB = 0x80100400u, kStub = 0x80100800u;
constexpr u32 kLog = 0x80000300u;  // count, then one word per step

std::vector<u32> log_step(u32 n) {
    return {lui(S1, 0x8000), lw(T8, 0x300, S1), nop, sll(T9, T8, 2), addu(T9, T9, S1), addiu(T7, ZERO, n),
            sw(T7, 0x304, T9), addiu(T8, T8, 1), sw(T8, 0x300, S1)};
}
std::vector<u32> change_to(u32 tcb) { return {lui(A1, tcb >> 16), ori(A1, A1, tcb & 0xFFFF), jal(kStub), nop}; }
void append(std::vector<u32>& c, const std::vector<u32>& more) { c.insert(c.end(), more.begin(), more.end()); }

struct ThreadProgram {
    harness::GuestHarness h;
    void code(u32 addr, const std::vector<u32>& w) {
        for (size_t i = 0; i < w.size(); ++i) h.write_word(addr + 4 * static_cast<u32>(i), w[i]);
        dirty_ram_mark_executable_range(addr & 0x1FFFFFFFu, 4 * static_cast<u32>(w.size()));
    }
    ThreadProgram() {
        h.write_word(PSX_KT_PROCESS_BLOCK, kPcb);
        h.write_word(PSX_KT_TCB_ARRAY, kTcbA);
        h.write_word(PSX_KT_TCB_ARRAY_SIZE, 2 * PSX_TCB_SIZE);
        h.write_word(kPcb, kTcbA);
        for (u32 t : {kTcbA, kTcbB}) h.write_word(t + PSX_TCB_STATUS, PSX_TCB_IN_USE);
        h.write_word(kTcbA + PSX_TCB_RESUME_PC, kCodeA);
        h.write_word(kTcbA + PSX_TCB_REG0 + 4 * SP, 0x801FFF00u);
        h.write_word(kTcbB + PSX_TCB_RESUME_PC, kCodeB);
        h.write_word(kTcbB + PSX_TCB_REG0 + 4 * SP, 0x801EFF00u);
        code(kStub, {addiu(A0, ZERO, 3), syscall_(), jr(RA), nop});
        std::vector<u32> a = {addiu(SP, SP, static_cast<u32>(-8)), sw(RA, 0, SP), addiu(S0, ZERO, 0xAAA)};
        append(a, log_step(1));
        append(a, change_to(kTcbB));
        append(a, log_step(3));
        a.push_back(sw(S0, 0x380, S1));
        append(a, change_to(kTcbB));
        append(a, log_step(5));
        append(a, {sw(S0, 0x384, S1), lw(RA, 0, SP), nop, addiu(SP, SP, 8), jr(RA), nop});
        code(kCodeA, a);
        std::vector<u32> b = {addiu(S0, ZERO, 0xBBB)};
        append(b, log_step(2));
        append(b, change_to(kTcbA));
        append(b, log_step(4));
        b.push_back(sw(S0, 0x388, S1));
        append(b, change_to(kTcbA));
        append(b, log_step(6));
        append(b, {jr(ZERO), nop});
        code(kCodeB, b);
        h.cpu().pc = kCodeA;
    }
    std::vector<u32> log() {
        std::vector<u32> out;
        for (u32 i = 0; i < h.read_word(kLog) && i < 16; ++i) out.push_back(h.read_word(kLog + 4 + 4 * i));
        return out;
    }
};

TEST(ThreadSwitchTest, HleSchedulerSwitchesThroughTheControlBlocks) {
    ASSERT_EQ(psx_hle_scheduler_enabled(), 1);
    ThreadProgram p;
    psx_scheduler_run(&p.h.cpu());
    // A ends its chain; the scheduler goes back to B, which finishes too.
    EXPECT_EQ(p.log(), (std::vector<u32>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(p.h.read_word(0x80000380u), 0xAAAu);
    EXPECT_EQ(p.h.read_word(0x80000384u), 0xAAAu);
    EXPECT_EQ(p.h.read_word(0x80000388u), 0xBBBu);
    EXPECT_EQ(p.h.read_word(kTcbB + PSX_TCB_REG0 + 4 * S0), 0xBBBu);
}

TEST(ThreadSwitchTest, HostFibersResumeEachThreadWhereItSwitched) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("PSX_HLE_SCHEDULER", "0", 1);
            ThreadProgram p;
            psx_scheduler_run(&p.h.cpu());
            // A ends the run; B's fiber stays where it switched, for a next switch to B.
            if (p.log() != std::vector<u32>{1, 2, 3, 4, 5}) std::exit(3);
            if (p.h.read_word(0x80000380u) != 0xAAAu || p.h.read_word(0x80000384u) != 0xAAAu) std::exit(4);
            if (p.h.read_word(0x80000388u) != 0xBBBu) std::exit(5);
            PsxHostThread* b = psx_find_host_thread(kTcbB);
            if (!b || !b->fiber || b->finished || !b->owns_fiber) std::exit(6);
            PsxHostThread* a = psx_find_host_thread(kTcbA);
            if (!a || a->owns_fiber) std::exit(7);
            psx_host_threads_reset();
            std::exit(42);
        },
        ::testing::ExitedWithCode(42), "");
}

// Each fiber keeps its own dispatch nesting: a probe called by A, then by
// B on its new fiber, then by A again after the switch back sees the same
// depth every time, however deep A was when it switched.
constexpr u32 kProbe = 0xBFC7FF00u;  // nothing there: the dispatch reaches the probe hook
int s_probe_depths[4];
int s_probes;
int depth_probe(CPUState*, u32 phys) {
    if (phys != (kProbe & 0x1FFFFFFFu)) return 0;
    if (s_probes < 4) s_probe_depths[s_probes] = g_psx_dispatch_depth;
    ++s_probes;
    return 1;
}

// Runs A and B with probe calls in fiber mode; exits 42 when all depths agree.
std::vector<u32> probe() { return {lui(T0, kProbe >> 16), ori(T0, T0, kProbe & 0xFFFF), jalr(RA, T0), nop}; }
void run_depth_probes() {
    setenv("PSX_HLE_SCHEDULER", "0", 1);
    ThreadProgram p;
    std::vector<u32> a = probe();
    append(a, change_to(kTcbB));
    append(a, probe());
    append(a, {jr(ZERO), nop});
    p.code(kCodeA, a);
    std::vector<u32> b = probe();
    append(b, change_to(kTcbA));
    append(b, {jr(ZERO), nop});
    p.code(kCodeB, b);
    g_psx_bios_hle_hook = depth_probe;
    psx_scheduler_run(&p.h.cpu());
    g_psx_bios_hle_hook = nullptr;
    psx_host_threads_reset();
    if (s_probes != 3) std::exit(3);
    if (s_probe_depths[1] != s_probe_depths[0]) std::exit(4);
    if (s_probe_depths[2] != s_probe_depths[0]) std::exit(5);
    std::exit(42);
}

TEST(ThreadSwitchTest, EachFiberKeepsItsOwnDispatchNesting) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_depth_probes(), ::testing::ExitedWithCode(42), "");
}

TEST(ThreadSwitchTest, FiberStackSizeFromTheEnvironment) {
    EXPECT_EQ(psx_fiber_stack_kb_parse(nullptr), 1024u);
    EXPECT_EQ(psx_fiber_stack_kb_parse(""), 1024u);
    EXPECT_EQ(psx_fiber_stack_kb_parse("100"), 256u);
    EXPECT_EQ(psx_fiber_stack_kb_parse("256"), 256u);
    EXPECT_EQ(psx_fiber_stack_kb_parse("300"), 300u);
}

}  // namespace
