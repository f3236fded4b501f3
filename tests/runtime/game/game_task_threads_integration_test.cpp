// The cooperative tasks on the compiled RAM kernel's threads: the set-up,
// two start requests and the scheduler's passes run compiled, the kernel's
// open, close and change-thread calls are the kernel's own, and the thread
// switches are the runtime's, once with the HLE scheduler and once with
// host fibers. Each task is a small guest loop that logs its number and
// sleeps (1 and 2 frames); the main thread logs 0 after each pass. The log
// shows the order the scheduler's passes give: task 0 in every pass, task 1
// in every second one, task 0 before task 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game_machine_fixture.h"
#include "game_task_fixture.h"
#include "runtime/core/guest_threads.h"
#include "runtime/core/scheduler.h"

namespace gtaskthreads {
namespace {

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace gtask;

constexpr u32 kSetup = 0x8003639Cu, kPass = 0x800364D8u, kStart = 0x80036878u, kSleep = 0x800368A0u;
// Guest code of the test: the two task loops, the main loop, and the
// harness's driver that runs the main thread under the scheduler.
constexpr u32 kTaskCode = 0x80118000u, kMainCode = 0x80118100u, kDriver = 0x80118200u;
constexpr u32 kLog = 0x80120400u;  // count, then one byte per entry
constexpr u32 kThreadTable = 0x80007100u, kThreadBlocks = 4;
constexpr u32 kPasses = 6;

std::vector<u32> task_loop(u32 entry, u32 id, u32 frames) {
    namespace a = mips_asm;
    return {a::lui(a::T0, kLog >> 16),
            a::lw(a::T1, kLog & 0xFFFFu, a::T0),
            a::nop,
            a::addu(a::T2, a::T0, a::T1),
            a::addiu(a::T3, a::ZERO, id),
            a::sb(a::T3, (kLog & 0xFFFFu) + 4u, a::T2),
            a::addiu(a::T1, a::T1, 1),
            a::sw(a::T1, kLog & 0xFFFFu, a::T0),
            a::jal(kSleep),
            a::addiu(a::A0, a::ZERO, frames),
            a::j(entry),
            a::nop};
}

// kPasses scheduler passes, each followed by a 0 in the log, then a return
// to the harness.
std::vector<u32> main_loop() {
    namespace a = mips_asm;
    return {a::addiu(a::S0, a::ZERO, kPasses),
            a::jal(kPass),  // +4
            a::nop,
            a::lui(a::T0, kLog >> 16),
            a::lw(a::T1, kLog & 0xFFFFu, a::T0),
            a::nop,
            a::addu(a::T2, a::T0, a::T1),
            a::sb(a::ZERO, (kLog & 0xFFFFu) + 4u, a::T2),
            a::addiu(a::T1, a::T1, 1),
            a::sw(a::T1, kLog & 0xFFFFu, a::T0),
            a::addiu(a::S0, a::S0, 0xFFFF),
            a::bne(a::S0, a::ZERO, -11),
            a::nop,
            a::lui(a::T0, GuestHarness::kSentinel >> 16),
            a::ori(a::T0, a::T0, GuestHarness::kSentinel & 0xFFFFu),
            a::jr(a::T0),
            a::nop};
}

void put_code(GuestHarness& h, u32 at, const std::vector<u32>& words) {
    for (u32 i = 0; i < words.size(); ++i) h.write_word(at + 4u * i, words[i]);
}

// Runs the scenario and returns the log, or a description of the failure.
std::string run_tasks() {
    GuestHarness h;
    gamemachine::prepare(h, 0x80011000u);
    gamemachine::stub_missing_kernel(h);
    if (::testing::Test::HasFatalFailure()) return "machine set-up failed";
    for (const auto& [table, n] :
         {std::pair{gamemachine::kKernelB0, 0x0Eu}, {gamemachine::kKernelB0, 0x0Fu}, {gamemachine::kKernelB0, 0x10u}})
        if (!gamemachine::kernel_serves(h, table, n)) return "kernel call B0:" + std::to_string(n) + " not compiled";
    h.set_dispatch_budget(2000000);
    h.set_cycle_budget(200000000);
    // The kernel's thread table: block 0 the main thread, blocks 1-3 free.
    h.write_word(0x80000110u, kThreadTable & 0x1FFFFFFFu);
    h.write_word(0x80000114u, kThreadBlocks * 192u);
    for (u32 b = 1; b < kThreadBlocks; ++b) h.write_word(kThreadTable + 192u * b, PSX_TCB_FREE);
    put_code(h, kTaskCode, task_loop(kTaskCode, 1, 1));
    put_code(h, kTaskCode + 0x40u, task_loop(kTaskCode + 0x40u, 2, 2));
    put_code(h, kMainCode, main_loop());
    h.write_word(kLog, 0);
    h.cpu().cop0[PSX_COP0_SR] = 0x401u;

    RunReport r = h.call(kSetup);
    if (r.stop != Stop::Returned) return "set-up: " + r.fatal_reason;
    for (u32 task = 0; task < 2; ++task) {
        r = h.call(kStart, {task, kTaskCode + 0x40u * task});
        if (r.stop != Stop::Returned) return "start: " + r.fatal_reason;
    }
    // The main thread enters the scheduler with its block naming the main
    // loop; the main loop's return to the harness ends the run.
    h.write_word(kThreadTable + PSX_TCB_RESUME_PC, kMainCode);
    h.write_word(kThreadTable + PSX_TCB_REG0 + 4u * 29, GuestHarness::kStackTop);
    h.write_word(kThreadTable + PSX_TCB_REG0 + 4u * 28, h.read_word(kTaskRecord0 + kTaskGp));
    h.write_word(kThreadTable + PSX_TCB_SR, 0x404u);
    h.stub(kDriver, [](CPUState& c) { psx_scheduler_run(&c); });
    r = h.call(kDriver);
    g_in_scheduler_run = 0;
    if (r.stop != Stop::Returned) return "run stopped: " + r.fatal_reason;
    std::string log;
    const u32 n = h.read_word(kLog);
    if (n > 64) return "log overran";
    for (u32 i = 0; i < n; ++i) {
        u8 b;
        h.read_ram(kLog + 4u + i, &b, 1);
        log += static_cast<char>('0' + b);
    }
    // Both tasks are asleep on their own threads, the main thread is current.
    if (h.read_word(0x80000000u | h.read_word(0x80000108u)) != (kThreadTable & 0x1FFFFFFFu)) {
        log += " (main thread not current)";
    }
    return log;
}

// Task 0 (logs 1) sleeps one frame and runs in every pass; task 1 (logs 2)
// sleeps two and runs in every second pass, after task 0.
constexpr const char* kWanted = "120101201012010";

void scenario(int hle) {
    psx_hle_scheduler_set_default(hle);
    const std::string log = run_tasks();
    psx_host_threads_reset();
    if (log != kWanted) {
        std::fprintf(stderr, "log %s, wanted %s\n", log.c_str(), kWanted);
        std::exit(1);
    }
    std::exit(0);
}

// Each mode is decided once per process, so each runs in a process of its own.
TEST(GameTaskThreads, TwoTasksAlternateUnderTheHleScheduler) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(scenario(1), ::testing::ExitedWithCode(0), "");
}

TEST(GameTaskThreads, TwoTasksAlternateOnHostFibers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(scenario(0), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace gtaskthreads
