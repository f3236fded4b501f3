// The scheduler run loop: where the first dispatch starts, thread resumes
// from the kernel's TCBs, escapes and their resets, fatal resume pcs.
#include <gtest/gtest.h>

#include <csetjmp>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/cycles.h"
#include "runtime/core/guest_threads.h"
#include "runtime/core/scheduler.h"
#include "runtime/core/fntrace.h"
#include "runtime/fakes/core_fake.h"
#include "runtime/fakes/fake_log.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestHarness;

constexpr u32 kPcb = 0x1000;
constexpr u32 kTcbArray = 0x2000;
constexpr u32 kTcbA = kTcbArray;
constexpr u32 kTcbB = kTcbArray + PSX_TCB_SIZE;

std::vector<u32> s_seen;
int (*s_extra)(CPUState*, u32) = nullptr;
std::jmp_buf s_fatal_jmp;
std::string s_fatal;

// Answers every dispatch at once: the chain ends when r31 is 0.
int record_and_answer(CPUState* cpu, u32) {
    const u32 pc = g_disp_tail[(g_disp_tail_seq - 1) & (PSX_DISP_TAIL - 1)].target;
    s_seen.push_back(pc);
    return s_extra ? s_extra(cpu, pc) : 1;
}

void on_fatal(const char* reason, void*) {
    s_fatal = reason;
    std::longjmp(s_fatal_jmp, 1);
}

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_seen.clear();
        s_extra = nullptr;
        s_fatal.clear();
        g_in_scheduler_run = 0;  // a fatal halt may have left an earlier run
        g_sched_return_tcb = 0;
        g_sched_top_level_resume = 0;
        g_return_to_lobby_req = 0;
        g_sched_escape_seq = 0;
        g_psx_bios_hle_hook = &record_and_answer;
        fake_fatal_set_handler(&on_fatal, nullptr);
        h.cpu().pc = PSX_RESET_VECTOR;
    }
    void TearDown() override {
        g_psx_bios_hle_hook = nullptr;
        fake_fatal_set_handler(nullptr, nullptr);
    }
    // Kernel tables with two TCBs; `current` is made the running thread.
    void kernel_tables(u32 current) {
        h.write_word(PSX_KT_PROCESS_BLOCK, kPcb);
        h.write_word(kPcb, current);
        h.write_word(PSX_KT_TCB_ARRAY, kTcbArray);
        h.write_word(PSX_KT_TCB_ARRAY_SIZE, 2 * PSX_TCB_SIZE);
        h.write_word(kTcbA + PSX_TCB_STATUS, PSX_TCB_IN_USE);
        h.write_word(kTcbB + PSX_TCB_STATUS, PSX_TCB_IN_USE);
    }
    bool run_expect_fatal() {
        if (setjmp(s_fatal_jmp) == 0) {
            psx_scheduler_run(&h.cpu());
            return false;
        }
        return true;
    }
    GuestHarness h;
};

TEST_F(SchedulerTest, WithZeroedRamTheFirstDispatchIsTheResetVector) {
    h.cpu().gpr[PSX_REG_RA] = 0;
    psx_scheduler_run(&h.cpu());
    EXPECT_EQ(s_seen, std::vector<u32>{PSX_RESET_VECTOR});
    EXPECT_EQ(g_in_scheduler_run, 0);
    EXPECT_EQ(g_sched_escape.reason, PSX_ESC_RUN_ENDED);
}

TEST_F(SchedulerTest, AThreadSwitchedToReturnsToTheThreadItCameFrom) {
    kernel_tables(kTcbB);
    h.write_word(kTcbA + PSX_TCB_RESUME_PC, 0x80030000u);
    h.write_word(kTcbB + PSX_TCB_RESUME_PC, 0x80040000u);
    h.write_word(kTcbA + PSX_TCB_REG0 + 4 * 29, 0x801F0000u);  // A's stack pointer
    h.write_word(kTcbB + PSX_TCB_REG0 + 4 * 29, 0x801E0000u);  // B's
    g_sched_return_tcb = kTcbA;

    psx_scheduler_run(&h.cpu());

    EXPECT_EQ(s_seen, (std::vector<u32>{0x80040000u, 0x80030000u}));
    EXPECT_EQ(psx_sched_current_tcb(&h.cpu()), kTcbA);
    EXPECT_EQ(h.cpu().gpr[PSX_REG_SP], 0x801F0000u);
    EXPECT_EQ(h.cpu().gpr[PSX_REG_K0], 0x80030000u);  // k0 receives the resume pc
    EXPECT_EQ(g_sched_return_tcb, 0u);
    ASSERT_EQ(g_sched_escape_seq, 1u);
    // The entry shows the CPU as B's chain left it, after A was made current.
    const PsxSchedEscapeRingEntry& e = g_sched_escape_ring[0];
    EXPECT_EQ(e.kind, 1u);
    EXPECT_EQ(e.from_tcb, kTcbA);
    EXPECT_EQ(e.to_tcb, kTcbA);
    EXPECT_EQ(e.pc, 0u);
    EXPECT_EQ(e.sp, 0x801E0000u);
}

TEST_F(SchedulerTest, AReturnTcbThatIsAlreadyCurrentEndsTheRun) {
    kernel_tables(kTcbA);
    h.write_word(kTcbA + PSX_TCB_RESUME_PC, 0x80030000u);
    g_sched_return_tcb = kTcbA;
    psx_scheduler_run(&h.cpu());
    EXPECT_EQ(s_seen, std::vector<u32>{0x80030000u});
}

TEST_F(SchedulerTest, ResumeAtEscapesResetsAndContinuesThere) {
    h.cpu().gpr[PSX_REG_RA] = 0;
    s_extra = [](CPUState*, u32 pc) {
        if (pc == PSX_RESET_VECTOR) {
            g_psx_dispatch_depth = 7;  // abandoned frames leave state behind
            g_psx_cyc_bb_defer = 3;
            g_psx_cyc_batch = 40;
            g_psx_call_bail = 1;
            psx_scheduler_resume_at(0x80050000u);
        }
        return 1;
    };
    psx_scheduler_run(&h.cpu());
    EXPECT_EQ(s_seen, (std::vector<u32>{PSX_RESET_VECTOR, 0x80050000u}));
    EXPECT_EQ(psx_scheduler_top_level_resume_active(), 1);
    EXPECT_EQ(g_psx_dispatch_depth, 0);
    EXPECT_EQ(g_psx_cyc_bb_defer, 0);
    EXPECT_EQ(g_psx_cyc_batch, 0u);
    EXPECT_EQ(g_psx_call_bail, 0);
}

TEST_F(SchedulerTest, ReturnToLobbyInsideTheRunEndsItOutsideOnlySetsTheFlag) {
    psx_request_return_to_lobby();
    EXPECT_EQ(psx_return_to_lobby_requested(), 1);
    psx_clear_return_to_lobby();

    s_extra = [](CPUState*, u32) -> int {
        psx_request_return_to_lobby();
        return 1;
    };
    h.cpu().gpr[PSX_REG_RA] = 0x80060000u;  // the chain would go on without the escape
    psx_scheduler_run(&h.cpu());
    EXPECT_EQ(s_seen.size(), 1u);
    EXPECT_EQ(g_sched_escape.reason, PSX_ESC_RETURN_TO_LOBBY);
    EXPECT_EQ(psx_return_to_lobby_requested(), 1);
    EXPECT_EQ(g_in_scheduler_run, 0);
}

TEST_F(SchedulerTest, NonDispatchableResumePcsAreFatal) {
    struct Case {
        u32 resume_pc;
        const char* text;
    };
    const Case cases[] = {
        {0, "scheduler: TCB 0x00002000 has non-dispatchable resume PC 0x00000000"},
        {0x80000048u, "fatal: exception sentinel 0x80000048 persisted in TCB 0x00002000 resume PC "
                      "(restore_context_from_tcb)"},
    };
    for (const Case& c : cases) {
        kernel_tables(kTcbA);
        h.write_word(kTcbA + PSX_TCB_RESUME_PC, c.resume_pc);
        EXPECT_TRUE(run_expect_fatal());
        EXPECT_EQ(s_fatal, c.text);
        std::ifstream crash(h.crash_report_path());
        std::string line;
        std::getline(crash, line);
        EXPECT_EQ(line, c.text);
    }
}

TEST_F(SchedulerTest, ResumeAtTheSentinelIsFatal) {
    s_extra = [](CPUState*, u32) -> int { psx_scheduler_resume_at(0x80000048u); };
    EXPECT_TRUE(run_expect_fatal());
    EXPECT_EQ(s_fatal, "savestate restore: non-dispatchable resume PC 0x80000048");
}

TEST_F(SchedulerTest, ResumeAtOutsideTheRunIsFatalInsteadOfJumpingNowhere) {
    if (setjmp(s_fatal_jmp) == 0) {
        psx_scheduler_resume_at(0x80050000u);
        FAIL() << "resume_at returned";
    }
    EXPECT_EQ(s_fatal, "scheduler: resume at PC 0x80050000 requested outside the run loop");
}

TEST(CrashReportPath, IsSetPerHarnessAndRestoredAfter) {
    {
        GuestHarness h;
        EXPECT_EQ(std::string(psx_crash_report_path()), h.crash_report_path());
        EXPECT_EQ(psx_crash_report_set_path(std::string(5000, 'x').c_str()), 0);  // too long: kept
        EXPECT_EQ(std::string(psx_crash_report_path()), h.crash_report_path());
    }
    EXPECT_STREQ(psx_crash_report_path(), "psx_crash.txt");
}

TEST(SchedulerDispatchable, ZeroAndTheSentinelAreNotDispatchable) {
    EXPECT_EQ(psx_is_dispatchable(0), 0);
    EXPECT_EQ(psx_is_dispatchable(0x80000048u), 0);
    EXPECT_EQ(psx_is_dispatchable(0xA0000048u), 1);
    EXPECT_EQ(psx_is_dispatchable(0xBFC00000u), 1);
}

}  // namespace
