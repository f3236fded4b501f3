// Guest traps: the kernel calls SYSCALL performs itself (critical sections,
// ChangeThread with its escape to the scheduler), the guest exception
// entry for other calls, the fatal traps, the unknown-dispatch trampolines
// and reports, and the bail ledger and return-address tripwire.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/compiled_unit.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/guest_threads.h"
#include "runtime/core/interp_calls.h"
#include "runtime/core/interpreter.h"
#include "runtime/core/memory.h"
#include "runtime/core/scheduler.h"
#include "runtime/core/traps.h"
#include "runtime/devices/interrupts.h"
#include "runtime/fakes/fake_log.h"
#include "tests/harness/guest_harness.h"
#include "tests/harness/mips_asm.h"

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

namespace {

using namespace mips_asm;

constexpr u32 kCode = 0x80100000u;  // dirty RAM (above the overlay floor): interpreted

void put(GuestHarness& h, u32 addr, std::initializer_list<u32> words) {
    for (u32 w : words) {
        h.write_word(addr, w);
        addr += 4;
    }
}

// Fatal halts outside a harness run come back here.
std::jmp_buf g_fatal_jmp;
void on_fatal(const char*, void*) { std::longjmp(g_fatal_jmp, 1); }

class TrapsTest : public ::testing::Test {
protected:
    void TearDown() override {
        fake_fatal_set_handler(nullptr, nullptr);
        fake_log_enable(false);
        in_exception = 0;
        g_exception_jmpbuf_armed = 0;
    }
    GuestHarness h;
    CPUState& cpu = h.cpu();
};

// Runs fn expecting a fatal halt; returns its reason ("" when none came).
template <class Fn>
std::string fatal_of(Fn fn) {
    fake_fatal_set_handler(&on_fatal, nullptr);
    if (setjmp(g_fatal_jmp) == 0) {
        fn();
        fake_fatal_set_handler(nullptr, nullptr);
        return "";
    }
    std::string reason = fake_fatal_last_reason();
    fake_fatal_set_handler(nullptr, nullptr);
    return reason;
}

// ------------------------------------------------------------------ SYSCALL

TEST_F(TrapsTest, CriticalSectionCallsChangeSrAndLeaveNoPc) {
    cpu.cop0[PSX_COP0_SR] = 0x401;
    cpu.gpr[A0] = 1;
    EXPECT_EQ(psx_syscall(&cpu, 0), 0);
    EXPECT_EQ(cpu.gpr[V0], 1u);
    EXPECT_EQ(cpu.cop0[PSX_COP0_SR], 0x400u);
    EXPECT_EQ(cpu.pc, 0u);
    EXPECT_EQ(g_pc0_reason, PSX_PC0_CRITICAL_SECTION);
    EXPECT_EQ(psx_syscall(&cpu, 0), 0);
    EXPECT_EQ(cpu.gpr[V0], 0u);

    cpu.gpr[A0] = 2;
    EXPECT_EQ(psx_syscall(&cpu, 0), 0);
    EXPECT_EQ(cpu.cop0[PSX_COP0_SR], 0x401u);
}

TEST_F(TrapsTest, InterpretedCriticalSectionsContinueAfterTheSyscall) {
    put(h, kCode, {addiu(A0, ZERO, 1), syscall_(), addu(S0, V0, ZERO), addiu(A0, ZERO, 2), syscall_(),
                   addiu(S1, ZERO, 9), jr(RA), nop});
    cpu.cop0[PSX_COP0_SR] = 0x401;
    RunReport r = h.call(kCode);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(cpu.gpr[S0], 1u);
    EXPECT_EQ(cpu.gpr[S1], 9u);
    EXPECT_EQ(cpu.cop0[PSX_COP0_SR], 0x401u);
}

TEST_F(TrapsTest, OtherCallsWithoutAHandlerHalt) {
    cpu.gpr[A0] = 5;
    cpu.pc = 0x80100004;
    EXPECT_EQ(fatal_of([&] { psx_syscall(&cpu, 0); }), "SYSCALL 5 with no handler @ PC=0x80100004");
}

TEST_F(TrapsTest, OtherCallsEnterTheKernelHandler) {
    // Handler at the RAM exception vector: v1 = 0x77, then the chain ends.
    dirty_ram_mark_executable_range(0x0, 0x1000);
    put(h, 0x80000080, {addiu(V1, ZERO, 0x77), jr(ZERO), nop});
    put(h, kCode, {addiu(A0, ZERO, 5), syscall_(), addiu(V0, ZERO, 1), jr(RA), nop});
    cpu.cop0[PSX_COP0_SR] = 0x401;
    cpu.cop0[PSX_COP0_CAUSE] = 0x7C;
    RunReport r = h.call(kCode);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(cpu.gpr[V1], 0x77u);
    EXPECT_EQ(cpu.gpr[V0], 1u);  // the caller went on after the call
    EXPECT_EQ(cpu.cop0[PSX_COP0_EPC], kCode + 4);
    EXPECT_EQ(cpu.cop0[PSX_COP0_CAUSE], 0x20u);
    EXPECT_EQ(cpu.cop0[PSX_COP0_SR], 0x404u);  // kernel mode, interrupts off, stack pushed
}

// ------------------------------------------------------------------ ChangeThread

constexpr u32 kPcb = 0x80001000u, kTcbs = 0x80002000u, kTcbA = kTcbs, kTcbB = kTcbs + PSX_TCB_SIZE;

void set_up_threads(GuestHarness& h) {
    h.write_word(PSX_KT_PROCESS_BLOCK, kPcb);
    h.write_word(PSX_KT_TCB_ARRAY, kTcbs);
    h.write_word(PSX_KT_TCB_ARRAY_SIZE, 4 * PSX_TCB_SIZE);
    h.write_word(kPcb, kTcbA);
    h.write_word(kTcbA + PSX_TCB_STATUS, PSX_TCB_IN_USE);
    h.write_word(kTcbB + PSX_TCB_STATUS, PSX_TCB_IN_USE);
}

TEST_F(TrapsTest, ChangeThreadEscapesToTheSchedulerAndComesBack) {
    set_up_threads(h);
    // Thread A: ChangeThread(B); it resumes at its r31 (0x80100010) later.
    h.write_word(kTcbA + PSX_TCB_RESUME_PC, kCode);
    h.write_word(kTcbA + PSX_TCB_REG0 + 4 * RA, kCode + 0x10);
    put(h, kCode, {addiu(A0, ZERO, 3), lui(A1, 0x8000), ori(A1, A1, kTcbB & 0xFFFF), syscall_(),
                   addiu(T0, ZERO, 0xAA), lui(T1, 0x8018), sw(T0, 4, T1), jr(ZERO), nop});
    // Thread B: leaves its mark and ends its chain.
    h.write_word(kTcbB + PSX_TCB_RESUME_PC, kCode + 0x100);
    put(h, kCode + 0x100, {addiu(T0, ZERO, 0xBB), lui(T1, 0x8018), sw(T0, 0, T1), jr(ZERO), nop});
    const u64 seq = g_sched_escape_seq;

    std::string fatal = fatal_of([&] { psx_scheduler_run(&cpu); });
    ASSERT_EQ(fatal, "");
    EXPECT_EQ(h.read_word(0x80180000), 0xBBu);
    EXPECT_EQ(h.read_word(0x80180004), 0xAAu);
    EXPECT_EQ(h.read_word(kTcbA + PSX_TCB_RESUME_PC), kCode + 0x10);
    EXPECT_EQ(psx_sched_current_tcb(&cpu), kTcbA);
    EXPECT_EQ(g_sched_return_tcb, 0u);
    ASSERT_GT(g_sched_escape_seq, seq);
    const PsxSchedEscapeRingEntry& e = g_sched_escape_ring[seq & 0xFF];
    EXPECT_EQ(e.kind, 1u);
    EXPECT_EQ(e.from_tcb, kTcbA);
    EXPECT_EQ(e.to_tcb, kTcbB);
    EXPECT_EQ(g_dirty_interp_active, 0);
}

TEST_F(TrapsTest, ChangeThreadToTheRunningThreadChangesNothing) {
    set_up_threads(h);
    cpu.gpr[A0] = 3;
    cpu.gpr[A1] = kTcbA;
    cpu.pc = kCode;
    EXPECT_EQ(psx_syscall(&cpu, 0), 0);
    EXPECT_EQ(cpu.pc, 0u);
    EXPECT_EQ(psx_sched_current_tcb(&cpu), kTcbA);
}

TEST_F(TrapsTest, ChangeThreadToAnInvalidTcbReloadsTheCurrentThread) {
    set_up_threads(h);
    h.write_word(kTcbA + PSX_TCB_RESUME_PC, 0x80100040);
    h.write_word(kTcbA + PSX_TCB_REG0 + 4 * S0, 0x1234);
    h.write_word(kTcbA + PSX_TCB_REG0 + 4 * 26, 0x5678);
    h.write_word(kTcbA + PSX_TCB_SR, 0x404);
    cpu.gpr[A0] = 3;
    cpu.gpr[A1] = kTcbA + 8;  // not a multiple of the TCB size from the array
    EXPECT_EQ(psx_syscall(&cpu, 0), 1);
    EXPECT_EQ(cpu.pc, 0x80100040u);
    EXPECT_EQ(cpu.gpr[S0], 0x1234u);
    EXPECT_EQ(cpu.gpr[26], 0x5678u);
    EXPECT_EQ(cpu.cop0[PSX_COP0_SR], 0x401u);
    EXPECT_EQ(psx_sched_current_tcb(&cpu), kTcbA);
}

TEST_F(TrapsTest, ChangeThreadWithoutThreadTablesReturnsFromTheException) {
    cpu.gpr[A0] = 3;
    cpu.gpr[A1] = kTcbB;
    cpu.cop0[PSX_COP0_SR] = 0x404;
    cpu.cop0[PSX_COP0_EPC] = 0x80100020;
    EXPECT_EQ(psx_syscall(&cpu, 0), 1);
    EXPECT_EQ(cpu.pc, 0x80100020u);
    EXPECT_EQ(cpu.cop0[PSX_COP0_SR], 0x401u);
}

TEST_F(TrapsTest, ChangeThreadInsideAnExceptionLeavesIt) {
    set_up_threads(h);
    h.write_word(kTcbA + PSX_TCB_RESUME_PC, 0x80100040);
    in_exception = 1;
    g_rfe_escape_pending = 1;
    g_exception_jmpbuf_armed = 1;
    cpu.gpr[A0] = 3;
    cpu.gpr[A1] = kTcbB;
    if (setjmp(exception_jmpbuf) == 0) {
        psx_syscall(&cpu, 0);
        FAIL() << "no escape";
    }
    EXPECT_EQ(g_exc_escape_reason, 2u);
    EXPECT_EQ(g_rfe_escape_pending, 0);
    EXPECT_EQ(cpu.pc, 0x80100040u);
}

TEST_F(TrapsTest, ChangeThreadOnHostFibersRunsTheOtherThreadAndComesBack) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("PSX_HLE_SCHEDULER", "0", 1);
            set_up_threads(h);
            cpu.gpr[A0] = 3;
            cpu.gpr[A1] = kTcbA;
            if (psx_syscall(&cpu, 0) != 0 || g_pc0_reason != PSX_PC0_SAME_THREAD) std::exit(3);
            // B has no resume pc: its fiber ends at once and switches back to A.
            cpu.gpr[A1] = kTcbB;
            if (psx_syscall(&cpu, 0) != 0 || g_pc0_reason != PSX_PC0_FIBER_BACK) std::exit(5);
            std::exit(4);
        },
        ::testing::ExitedWithCode(4), "");
}

// ------------------------------------------------------------------ fatal traps

TEST_F(TrapsTest, BreakOverflowAndMisalignedAccessHalt) {
    EXPECT_EQ(fatal_of([&] { psx_break(&cpu, 5, 0x80100004); }), "BREAK @ PC=0x80100004, code=0x00005");
    cpu.pc = 0x80100008;
    EXPECT_EQ(fatal_of([&] { psx_arith_overflow(&cpu); }), "OVERFLOW @ PC=0x80100008");

    cpu.gpr[RA] = 0x80100100;
    cpu.gpr[S0] = 0x55;
    h.write_word(0x800DFEE4, 0xCAFE0001);
    h.write_word(0x800DFF0C, 0x0000FFFF);
    std::string first = fatal_of([&] { psx_unaligned_access(&cpu, 0x80100001, 0xBFC01234); });
    EXPECT_EQ(first.rfind("ADEL: addr=0x80100001 PC=0xBFC01234 ra=0x80100100 v0=0x00000000 a0=0x00000000 "
                          "t9=0x00000000 (hit #1)\n  Callback table at 0x800DFEE0: [0]=0x00000000 [1]=0xCAFE0001",
                          0),
              0u)
        << first;
    EXPECT_NE(first.find("[10]=0x00000000\n  Mask=0x0000FFFF s0=0x00000055 s1=0x00000000 s2=0x00000000"),
              std::string::npos)
        << first;
    EXPECT_NE(fatal_of([&] { psx_unaligned_access(&cpu, 2, 4); }).find("(hit #2)"), std::string::npos);
}

// A compiled function of the alignment-checking form: lw v0, 0(a0); jr ra; nop.
constexpr u32 PSX_ENTRY_traps_checked_load = 0x80020000u;
#define PSX_RESUME_traps_checked_load(X)
void traps_checked_load(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, traps_checked_load);
    PSX_BLOCK(cpu, 0x80020000, 3);
    PSX_LOAD_CHECKED(cpu, 0x80020000, 0x8C820000);
    psx_cu_insn(cpu, 0x80020004, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(cpu->gpr[31])
        psx_cu_insn(cpu, 0x80020008, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

TEST_F(TrapsTest, CompiledMisalignedLoadStopsTheRunWithItsReport) {
    static const PsxDispatchRow rows[] = {{0x80020000, 0, 0, 1, &traps_checked_load}};
    static const u16 index[1] = {1};
    static const u32 ranges[] = {0x80020000, 12, 0, 0};
    static const PsxDispatchTables tables{rows, 1, index, 0x20000, 1, ranges, 1};
    h.use_tables(&tables);
    h.load_text(0x80020000, {0x00, 0x00, 0x82, 0x8C, 0x08, 0x00, 0xE0, 0x03, 0, 0, 0, 0});
    h.write_word(0x80100000, 0x1234);
    RunReport ok = h.call(0x80020000, {0x80100000});
    ASSERT_EQ(ok.stop, Stop::Returned) << ok.fatal_reason;
    EXPECT_EQ(cpu.gpr[V0], 0x1234u);
    RunReport bad = h.call(0x80020000, {0x80100002});
    EXPECT_EQ(bad.stop, Stop::Fatal);
    EXPECT_EQ(bad.fatal_reason.rfind("ADEL: addr=0x80100002 PC=0x80020000 ", 0), 0u) << bad.fatal_reason;
}

TEST_F(TrapsTest, InterpretedBreakStopsTheRunWithItsReport) {
    put(h, kCode, {addiu(V0, ZERO, 1), break_(0x12), jr(RA), nop});
    RunReport r = h.call(kCode);
    EXPECT_EQ(r.stop, Stop::Fatal);
    EXPECT_EQ(r.fatal_reason, "BREAK @ PC=0x80100004, code=0x00012");
}

// ------------------------------------------------------------------ unknown dispatch

struct TrampolineCase {
    const char* name;
    std::initializer_list<u32> words;
    u32 expect_pc;
};

TEST_F(TrapsTest, UnknownDispatchFollowsTrampolines) {
    constexpr u32 table = 0x80180000;
    h.write_word(table + 8, 0x80123450);  // entry 2 of a jump table
    const TrampolineCase cases[] = {
        {"jr t0", {jr(T0), nop}, 0x80140000},
        {"j", {j(0x80012340), nop}, 0x80012340},
        {"lui/ori/jr", {lui(T1, 0x8004), ori(T1, T1, 0x1234), jr(T1), nop}, 0x80041234},
        {"lui/addiu/jr", {lui(T1, 0x8005), addiu(T1, T1, 0xFFF0), jr(T1), nop}, 0x8004FFF0},
        {"jump table",
         {lui(T1, 0x8018), addiu(T1, T1, 0), sll(T0, A0, 2), addu(T1, T1, T0), lw(T1, 0, T1), jr(T1)},
         0x80123450},
        {"jump table, padded",
         {lui(T1, 0x8018), ori(T1, T1, 0), sll(T0, A0, 2), addu(T1, T0, T1), lw(T1, 0, T1), nop, jr(T1)},
         0x80123450},
    };
    for (const TrampolineCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (u32 i = 0; i < 8; ++i) h.write_word(kCode + 4 * i, 0xFFFFFFFFu);
        put(h, kCode, c.words);
        cpu.gpr[T0] = 0x80140000;
        cpu.gpr[A0] = 2;
        cpu.pc = 0;
        psx_unknown_dispatch(&cpu, kCode, kCode & 0x1FFFFFFF);
        EXPECT_EQ(cpu.pc, c.expect_pc);
    }
}

TEST_F(TrapsTest, KernelCallStubIsFollowedWithItsCallNumber) {
    // A clean kernel-RAM address: the dirty dispatch declines it, the
    // trampoline leads to the kernel call at 0x5E0 with t1 = 0x3F.
    put(h, 0x80000500, {addiu(T0, ZERO, 0x5E0), jr(T0), addiu(T1, ZERO, 0x3F)});
    u32 seen_t1 = 0;
    h.stub(0x5E0, [&](CPUState& c) { seen_t1 = c.gpr[T1]; });
    RunReport r = h.call(0x80000500);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].target, 0x5E0u);
    EXPECT_EQ(seen_t1, 0x3Fu);
}

TEST_F(TrapsTest, UnknownDispatchSpecialAddresses) {
    cpu.pc = 0x1234;
    psx_unknown_dispatch(&cpu, 0, 0);
    EXPECT_EQ(cpu.pc, 0u);
    EXPECT_EQ(g_pc0_reason, PSX_PC0_DROPPED_DISPATCH);

    cpu.pc = 0x1234;
    psx_unknown_dispatch(&cpu, 0x80000E10, 0xE10);
    EXPECT_EQ(cpu.pc, 0u);

    g_async_rfe_resume_pc = 0x80100040;
    psx_unknown_dispatch(&cpu, PSX_EXCEPTION_RETURN_SENTINEL, 0x48);
    EXPECT_EQ(cpu.pc, 0x80100040u);
    EXPECT_EQ(g_sentinel_reach_traps, 1u);
    EXPECT_EQ(g_sentinel_reach_async, 0x80100040u);
    EXPECT_EQ(g_async_rfe_fire_count, 1u);

    in_exception = 1;
    g_exception_jmpbuf_armed = 1;
    if (setjmp(exception_jmpbuf) == 0) {
        psx_unknown_dispatch(&cpu, PSX_EXCEPTION_RETURN_SENTINEL, 0x48);
        FAIL() << "no escape";
    }
    EXPECT_EQ(cpu.pc, 0u);
}

TEST_F(TrapsTest, MisalignedTargetReportScansRamForBothForms) {
    h.write_word(0x80100000, 0x80001000);
    h.write_word(0x80100010, 0x80001000);
    cpu.gpr[RA] = 0x80020010;
    std::remove(h.crash_report_path().c_str());
    EXPECT_NE(fatal_of([&] { psx_unknown_dispatch(&cpu, 0x80001002, 0x1002); }), "");
    // The whole report is in the crash file.
    std::string text;
    if (std::FILE* f = std::fopen(h.crash_report_path().c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    EXPECT_EQ(text.rfind("DISPATCH FATAL: misaligned target 0x80001002\n  aligned form: 0x80001000\n", 0), 0u);
    EXPECT_NE(text.find("  $ra:          0x80020010\n"), std::string::npos);
    EXPECT_NE(text.find("COP0_Cause:   0x00000000\n\n  dispatch_tail (last 0 of 0):\n\n  RAM scan"), std::string::npos);
    EXPECT_NE(text.find("RAM scan for 0x80001002:\n    (not found in live PSX RAM)\n"), std::string::npos);
    EXPECT_NE(text.find("RAM scan for 0x80001000:\n    RAM[0x80100000] = 0x80001000\n    RAM[0x80100010] = "
                        "0x80001000\n"),
              std::string::npos)
        << text;
}

TEST_F(TrapsTest, UnmatchedDispatchFailsFastByDefault) {
    for (u32 i = 0; i < 8; ++i) h.write_word(kCode + 4 * i, 0xFFFFFFFFu);
    cpu.gpr[RA] = 0x80020010;
    cpu.gpr[A0] = 1;
    fake_log_enable(true);
    std::string text = fatal_of([&] { psx_unknown_dispatch(&cpu, kCode, kCode & 0x1FFFFFFF); });
    EXPECT_EQ(text.rfind("FAIL-FAST unknown dispatch: addr=0x80100000 phys=0x00100000 ra=0x80020010 a0=0x00000001 "
                         "a1=0x00000000 \xE2\x80\x94 see psx_last_run_report.json\n",
                         0),
              0u)
        << text;
    EXPECT_LE(text.size(), 255u);
    const u64 seq = crash_trace_unknown_seq_get();
    ASSERT_GT(seq, 0u);
    UnknownDispatchRecord rec{};
    crash_trace_unknown_get(&rec, seq - 1);
    EXPECT_EQ(rec.addr, kCode);
    EXPECT_EQ(rec.ra, 0x80020010u);
}

TEST_F(TrapsTest, UnmatchedDispatchSurvivesWhenFailFastIsOff) {
    EXPECT_EQ(psx_fail_fast_unknown_dispatch_parse("0"), 0);
    EXPECT_EQ(psx_fail_fast_unknown_dispatch_parse(nullptr), 1);
    EXPECT_EQ(psx_fail_fast_unknown_dispatch_parse("1"), 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("PSX_FAIL_FAST_UNKNOWN_DISPATCH", "0", 1);
            for (u32 i = 0; i < 8; ++i) h.write_word(kCode + 4 * i, 0xFFFFFFFFu);
            cpu.pc = kCode;
            psx_unknown_dispatch(&cpu, kCode, kCode & 0x1FFFFFFF);
            std::exit(cpu.pc == 0 && g_pc0_reason == PSX_PC0_DROPPED_DISPATCH ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TrapsTest, RefusedFirstInstructionEndsInTheUnknownDispatchReport) {
    h.write_word(kCode, 0xFC000000u);  // a refused primary opcode
    RunReport r = h.call(kCode);
    EXPECT_EQ(r.stop, Stop::Fatal);
    EXPECT_EQ(r.fatal_reason.rfind("FAIL-FAST unknown dispatch: addr=0x80100000", 0), 0u) << r.fatal_reason;
}

// ------------------------------------------------------------------ ledger and tripwire

TEST_F(TrapsTest, BailLedgerCountsByCallSiteAndWildPc) {
    u32 ra, wild, ssp, gsp, unique;
    u64 count;
    psx_bail_ledger_top(&ra, &wild, &ssp, &gsp, &count, &unique);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(ra, 0u);

    psx_bail_record(0x80020010, 0x801FFF00, 0x80030000, 0x801FFEF8);
    psx_bail_record(0x80020010, 0x801FFF00, 0x80030000, 0x801FFEF0);
    psx_bail_record(0x80020020, 0x801FFF00, 0x80040000, 0x801FFEE0);
    psx_bail_ledger_top(&ra, &wild, &ssp, &gsp, &count, &unique);
    EXPECT_EQ(ra, 0x80020010u);
    EXPECT_EQ(wild, 0x80030000u);
    EXPECT_EQ(ssp, 0x801FFF00u);
    EXPECT_EQ(gsp, 0x801FFEF8u);  // the first sighting's stack pointer
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(unique, 2u);
    EXPECT_EQ(g_bail_first_site_ra, 0x80020010u);
    EXPECT_EQ(g_bail_first_guest_sp, 0x801FFEF8u);
    psx_bail_ledger_top(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);  // null outputs are skipped
}

TEST_F(TrapsTest, BailLedgerWithAFullProbeWindowRaisesTheHomeSlot) {
    // Keys (ra, wild) with ra multiples of 1024 and wild = 0 share one home slot.
    for (u32 k = 0; k < PSX_BAIL_LEDGER_PROBES; ++k) psx_bail_record(0x80000000u + 1024 * (k + 1), 0, 0, 0);
    psx_bail_record(0x80000000u + 1024 * 100, 0, 0, 0);
    psx_bail_record(0x80000000u + 1024 * 101, 0, 0, 0);
    u32 ra, unique;
    u64 count;
    psx_bail_ledger_top(&ra, nullptr, nullptr, nullptr, &count, &unique);
    EXPECT_EQ(unique, PSX_BAIL_LEDGER_PROBES);
    EXPECT_EQ(ra, 0x80000000u + 1024);  // the home slot holds the first key
    EXPECT_EQ(count, 3u);
}

TEST_F(TrapsTest, ReturnAddressTripwireLatchesOnce) {
    cpu.gpr[RA] = 1;
    cpu.gpr[SP] = 0x801FFE00;
    psx_ra_tripwire(&cpu, 1, 0x80100000, 0x80100008);  // site 1 is ignored
    EXPECT_EQ(g_ra_tw_latched, 0);
    psx_ra_tripwire(&cpu, 3, 0x80100010, 0x80100018);
    psx_ra_tripwire(&cpu, 4, 0x80100020, 0x80100028);
    EXPECT_EQ(g_ra_tw_latched, 1);
    EXPECT_EQ(g_ra_tw_site, 3u);
    EXPECT_EQ(g_ra_tw_pc, 0x80100010u);
    EXPECT_EQ(g_ra_tw_prev_ra, 0x80100018u);
    EXPECT_EQ(g_ra_tw_sp, 0x801FFE00u);
}

}  // namespace
