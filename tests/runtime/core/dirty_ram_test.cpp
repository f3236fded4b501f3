// Dirty-RAM dispatch: the exception-return sentinel, interpretation and
// its ways out (stop pc, clean compiled text, refusals, the instruction
// guard), the interrupt pump, the recursion guard, the span runner, the
// precise slices, the diagnostics, and a cross-built guest program run
// start to finish by the interpreter through the scheduler.
#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/compiled_unit.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/interp_calls.h"
#include "runtime/core/interpreter.h"
#include "runtime/core/memory.h"
#include "runtime/core/scheduler.h"
#include "runtime/core/traps.h"
#include "runtime/devices/exceptions.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/video_timing.h"
#include "runtime/fakes/fake_log.h"
#include "tests/harness/guest_harness.h"
#include "tests/harness/mips_asm.h"

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

namespace {

using namespace mips_asm;

constexpr u32 kRefused = 0xFC000000u;  // primary opcode 0x3F

constexpr u32 kCode = 0x80100000u;  // above the overlay floor: always dirty

void put(GuestHarness& h, u32 addr, std::initializer_list<u32> words) {
    for (u32 w : words) {
        h.write_word(addr, w);
        addr += 4;
    }
}

// ------------------------------------------------------------------ one compiled function
// At 0x80021000: addiu v1, zero, 0x21; jr ra; nop.
constexpr u32 kWalk = 0x80021000u;
int s_walk_calls = 0;

constexpr u32 PSX_ENTRY_dd_walk = 0x80021000u;
#define PSX_RESUME_dd_walk(X)
void dd_walk(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, dd_walk);
    PSX_BLOCK(cpu, 0x80021000, 3);
    ++s_walk_calls;
    psx_cu_insn(cpu, 0x80021000, PSX_RM(3));
    psx_cu_alu(cpu, 0x24030021, 3, 0x21, 0, 0x21);
    psx_cu_insn(cpu, 0x80021004, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(cpu->gpr[31])
        psx_cu_insn(cpu, 0x80021008, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Tables over 0x80020000-0x80022FFF with the one function.
constexpr u32 kWindowLo = 0x20000, kWindowWords = 0xC00;
std::vector<u16> s_index(kWindowWords, 0);
const PsxDispatchRow k_rows[] = {{kWalk, 0, 0, 1, &dd_walk}};
const u32 k_ranges[] = {kWalk, 12, 0, 0};
PsxDispatchTables s_tables{k_rows, 1, nullptr, kWindowLo, kWindowWords, k_ranges, 1};
const u32 k_walk_text[] = {addiu(V1, ZERO, 0x21), jr(RA), nop};

struct IrqSeen {
    u32 pc;
    int site;
    u32 safe;
};
std::vector<IrqSeen> s_irq_seen;  // the first 1000 checks
IrqSeen s_irq_last;
void record_irq(CPUState*, u32 pc, void*) {
    s_irq_last = {pc, g_cosim_dirty_pump_site, g_dirty_safe_resume_pc};
    if (s_irq_seen.size() < 1000) s_irq_seen.push_back(s_irq_last);
}

std::jmp_buf g_fatal_jmp;
void on_fatal(const char*, void*) { std::longjmp(g_fatal_jmp, 1); }

class DirtyRamTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_walk_calls = 0;
        s_irq_seen.clear();
        std::fill(s_index.begin(), s_index.end(), 0);
        s_index[((kWalk & 0x1FFFFFFF) - kWindowLo) / 4] = 1;
        s_tables.index = s_index.data();
        h.use_tables(&s_tables);
        std::vector<u8> text(0x3000, 0);
        std::memcpy(&text[kWalk - 0x80020000], k_walk_text, sizeof k_walk_text);
        h.load_text(0x80020000, text);
    }
    void TearDown() override {
        psx_irq_set_check_observer(nullptr, nullptr);
        fake_fatal_set_handler(nullptr, nullptr);
        in_exception = 0;
        g_exception_jmpbuf_armed = 0;
        g_psx_precise_slice = 0;
        fake_devices_reset();
    }
    GuestHarness h;
    CPUState& cpu = h.cpu();
};

// ------------------------------------------------------------------ the sentinel

TEST_F(DirtyRamTest, SentinelOutsideAnExceptionEndsWithPcZero) {
    cpu.pc = 0x1234;
    EXPECT_EQ(dirty_ram_dispatch(&cpu, PSX_DIRTY_SENTINEL, 0), 1);
    EXPECT_EQ(cpu.pc, 0u);
    EXPECT_EQ(g_sentinel_reach_dirty, 1u);
    EXPECT_EQ(g_sentinel_reach_traps, 1u);
    EXPECT_EQ(g_pczero_count, 1u);
    EXPECT_EQ(g_pczero_latched, 1);
    EXPECT_EQ(g_pczero_addr, PSX_DIRTY_SENTINEL);

    g_async_rfe_resume_pc = 0x80100040;
    EXPECT_EQ(dirty_ram_dispatch(&cpu, PSX_DIRTY_SENTINEL, 0), 1);
    EXPECT_EQ(cpu.pc, 0x80100040u);
    EXPECT_EQ(g_async_rfe_fire_count, 1u);
    EXPECT_EQ(g_sentinel_reach_async, 0x80100040u);
    EXPECT_EQ(g_dirty_interp_active, 0);
}

TEST_F(DirtyRamTest, SentinelInsideAnExceptionEscapesIt) {
    in_exception = 1;
    g_exception_jmpbuf_armed = 1;
    if (setjmp(exception_jmpbuf) == 0) {
        dirty_ram_dispatch(&cpu, PSX_DIRTY_SENTINEL, 0);
        FAIL() << "no escape";
    }
    EXPECT_EQ(cpu.pc, 0u);
    EXPECT_EQ(g_sentinel_reach_dirty, 1u);
    EXPECT_EQ(g_sentinel_reach_traps, 0u);
}

// ------------------------------------------------------------------ interpretation

TEST_F(DirtyRamTest, InterpretsALoopAndRecordsTheEntry) {
    // v0 = 1 + 2 + ... + 10
    put(h, kCode, {addiu(T0, ZERO, 10), addiu(V0, ZERO, 0), addu(V0, V0, T0), addiu(T0, T0, 0xFFFF),
                   bne(T0, ZERO, -3), nop, jr(RA), nop});
    RunReport r = h.call(kCode);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(cpu.gpr[V0], 55u);
    EXPECT_EQ(g_dirty_interp_active, 0);
    EXPECT_EQ(g_exec_phase, 0);
    const DirtyRamPcEntry* e = dirty_ram_pc_table_find(kCode & 0x1FFFFFFF);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->entries, 1u);
    EXPECT_EQ(e->fresh, 1u);
    EXPECT_EQ(e->ra, GuestHarness::kSentinel);
    // Counted by the dispatcher (delay slots are the interpreter's): two
    // set-up instructions, ten passes of three, the return, plus one.
    EXPECT_EQ(e->insns, 34u);
    const u32 phys = kCode & 0x1FFFFFFF;
    EXPECT_TRUE(g_dirty_ram_dispatch_pc_bitmap[phys >> 7] & (1u << ((kCode >> 2) & 31)));
    EXPECT_TRUE(g_dirty_ram_dispatch_seg_bitmap[1][phys >> 7] & (1u << ((kCode >> 2) & 31)));
    EXPECT_FALSE(g_dirty_ram_dispatch_seg_bitmap[2][phys >> 7]);
    EXPECT_EQ(g_dirty_window_dispatches, 1u);
}

TEST_F(DirtyRamTest, StopsAtTheStopPc) {
    put(h, kCode, {addiu(V0, ZERO, 1), addiu(V0, V0, 1), addiu(V0, V0, 1), addiu(V0, V0, 1)});
    EXPECT_EQ(dirty_ram_dispatch(&cpu, kCode, kCode + 8), 1);
    EXPECT_EQ(cpu.pc, kCode + 8);
    EXPECT_EQ(cpu.gpr[V0], 2u);
    EXPECT_EQ(g_dirty_interp_chain_target, kCode + 8);
}

TEST_F(DirtyRamTest, CleanAddressOutsideTheTextIsDeclined) {
    EXPECT_EQ(dirty_ram_dispatch(&cpu, 0x80005000, 0), 0);  // kernel RAM page not marked
    EXPECT_EQ(dirty_ram_dispatch(&cpu, 0xBFC01000, 0), 0);  // ROM
    EXPECT_EQ(g_dirty_interp_active, 0);
}

TEST_F(DirtyRamTest, MatchingCompiledTextRunsEvenOnADirtyPage) {
    dirty_ram_mark_executable_range(kWalk & 0x1FFFFFFF, 0x1000);
    RunReport r = h.call(kWalk);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(s_walk_calls, 1);
    EXPECT_EQ(g_dirty_ram_insns_run, 0u);

    // One changed word: the same address is interpreted.
    cpu.write_word(kWalk, addiu(V1, ZERO, 0x99));
    r = h.call(kWalk);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(s_walk_calls, 1);
    EXPECT_EQ(cpu.gpr[V1], 0x99u);
}

// Straight-line code running into matching compiled text hands over at its
// row, from a dirty page and from a clean page of the text, where the
// straight run itself must stop short of the row: the row (the same
// compiled function, entered through a second table) lies mid-page, after
// four interpreted instructions, in the text the reference image holds.
TEST(DirtyRamWalk, IntoMatchingCompiledTextHandsOver) {
    constexpr u32 kRow = kWalk + 0x10;
    const PsxDispatchRow rows[] = {{kRow, 0, 0, 1, &dd_walk}};
    const u32 ranges[] = {kRow, 12, 0, 0};
    std::vector<u16> index(kWindowWords, 0);
    index[((kRow & 0x1FFFFFFF) - kWindowLo) / 4] = 1;
    const PsxDispatchTables tables{rows, 1, index.data(), kWindowLo, kWindowWords, ranges, 1};
    const u32 lead[] = {addiu(V0, ZERO, 4), addiu(A0, ZERO, 5), addiu(A1, ZERO, 6), addiu(A2, ZERO, 7)};
    for (const bool dirty : {true, false}) {
        SCOPED_TRACE(dirty ? "dirty page" : "clean text page");
        GuestHarness g;
        g.use_tables(&tables);
        std::vector<u8> text(0x3000, 0);
        std::memcpy(&text[kWalk - 0x80020000], lead, sizeof lead);
        std::memcpy(&text[kRow - 0x80020000], k_walk_text, sizeof k_walk_text);
        g.load_text(0x80020000, text);
        s_walk_calls = 0;
        if (dirty) dirty_ram_mark_executable_range(0x21000, 0x1000);
        RunReport r = g.call(kWalk);
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(g.cpu().gpr[V0], 4u);
        EXPECT_EQ(g.cpu().gpr[A2], 7u);
        EXPECT_EQ(g.cpu().gpr[V1], 0x21u);
        EXPECT_EQ(s_walk_calls, 1);
        EXPECT_EQ(g_dirty_ram_native_handoffs, 1u);
        EXPECT_EQ(g_dirty_ram_insns_run, 4u);
    }
}

TEST_F(DirtyRamTest, RefusedInstructions) {
    h.write_word(kCode, kRefused);
    EXPECT_EQ(dirty_ram_dispatch(&cpu, kCode, 0), 0);  // nothing ran: declined

    put(h, kCode, {addiu(V0, ZERO, 1), addiu(V0, V0, 1), kRefused});
    cpu.gpr[RA] = 0x80100400;
    EXPECT_EQ(dirty_ram_dispatch(&cpu, kCode, 0), 1);
    EXPECT_EQ(cpu.pc, 0u);
    EXPECT_EQ(cpu.gpr[V0], 2u);
    EXPECT_EQ(g_dirty_ram_unsupported_midblock, 1u);
    EXPECT_EQ(g_dirty_ram_last_unsupported_entry, kCode);
    EXPECT_EQ(g_dirty_ram_last_unsupported_entry_ra, 0x80100400u);
    EXPECT_EQ(g_dirty_ram_last_unsupported_insns, 2u);
    EXPECT_EQ(g_dirty_ram_last_unsupported_pc, kCode + 8);
    EXPECT_EQ(g_dirty_ram_last_unsupported_insn, kRefused);
    EXPECT_STREQ(g_dirty_ram_last_unsupported_reason, "primary opcode");
    EXPECT_EQ(g_pczero_count, 1u);
}

TEST_F(DirtyRamTest, InstructionGuardYieldsAndTheNextDispatchContinues) {
    put(h, kCode, {beq(ZERO, ZERO, -1), nop});
    psx_irq_set_check_observer(&record_irq, nullptr);
    EXPECT_EQ(dirty_ram_dispatch(&cpu, kCode, 0), 1);
    EXPECT_EQ(cpu.pc, kCode);
    EXPECT_EQ(g_dirty_ram_guard_yields, 1u);
    EXPECT_EQ(g_dirty_ram_blocks_run, 1u);
    EXPECT_EQ(g_dirty_interp_chain_target, kCode);
    EXPECT_STREQ(g_dirty_ram_last_unsupported_reason, "instruction guard");
    const DirtyRamPcEntry* e = dirty_ram_pc_table_find(kCode & 0x1FFFFFFF);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->insns, PSX_DIRTY_INSN_GUARD);
    // Every loop pass checked interrupts at its branch.
    ASSERT_EQ(s_irq_seen.size(), 1000u);
    EXPECT_EQ(s_irq_last.site, PSX_PUMP_TRANSFER);
    EXPECT_EQ(s_irq_last.safe, kCode);

    s_irq_seen.clear();
    psx_irq_set_check_observer(nullptr, nullptr);
    EXPECT_EQ(dirty_ram_dispatch(&cpu, kCode, 0), 1);  // a continuation, not a fresh entry
    EXPECT_EQ(e->entries, 2u);
    EXPECT_EQ(e->fresh, 1u);
}

TEST_F(DirtyRamTest, LongStraightRunChecksInterruptsOnLeaving) {
    for (u32 i = 0; i < 5000; ++i) h.write_word(kCode + 4 * i, nop);
    h.write_word(kCode + 4 * 5000, kRefused);
    psx_irq_set_check_observer(&record_irq, nullptr);
    EXPECT_EQ(dirty_ram_dispatch(&cpu, kCode, 0), 1);
    EXPECT_EQ(g_dirty_pump_count, 1u);
    EXPECT_GE(g_dirty_pump_max_gap_insns, 5000u);
    ASSERT_FALSE(s_irq_seen.empty());
    EXPECT_EQ(s_irq_last.site, PSX_PUMP_EXIT);
    EXPECT_EQ(g_dirty_safe_resume_pc, 0u);
}

TEST_F(DirtyRamTest, ControlTransfersCheckInterruptsAndMayBeRedirected) {
    put(h, kCode, {j(kCode + 0x10), nop, nop, nop, addiu(V0, ZERO, 1), jr(RA), nop});
    put(h, kCode + 0x80, {addiu(V0, ZERO, 2), jr(RA), nop});
    RunReport plain = h.call(kCode);
    ASSERT_EQ(plain.stop, Stop::Returned) << plain.fatal_reason;
    EXPECT_EQ(cpu.gpr[V0], 1u);
    EXPECT_EQ(plain.irq_check_pcs.front(), kCode + 0x10);

    h.script_irq_checks([](CPUState& c, u32 pc, u32) {
        if (pc == kCode + 0x10 && g_cosim_dirty_pump_site == PSX_PUMP_TRANSFER) c.pc = kCode + 0x80;
    });
    RunReport redirected = h.call(kCode);
    ASSERT_EQ(redirected.stop, Stop::Returned) << redirected.fatal_reason;
    EXPECT_EQ(cpu.gpr[V0], 2u);
}

// A loop on a clean page of the game text: its taken branches stay in the
// one dispatch (each checked for interrupts at its target), unless the
// dispatch loop could serve the target otherwise: in the BIOS shell's RAM
// window, or with a high-level-emulation hook that sees every address.
int decline_all_hook(CPUState*, u32) { return 0; }

TEST_F(DirtyRamTest, TakenBranchesOnCleanTextStayUnlessTheLoopCouldServeThem) {
    struct Case {
        const char* name;
        u32 base;
        int (*hook)(CPUState*, u32);
        bool stays;
    };
    const Case cases[] = {
        {"clean text page", 0x80050000u, nullptr, true},
        {"shell window", 0x80031000u, nullptr, false},
        {"foreign hook", 0x80050000u, &decline_all_hook, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // v0 = 10 + 9 + ... + 1; the stop pc follows the loop.
        put(h, c.base, {addiu(T0, ZERO, 10), addiu(V0, ZERO, 0), addu(V0, V0, T0), addiu(T0, T0, 0xFFFF),
                        bne(T0, ZERO, -3), nop});
        const u32 loop = c.base + 8, stop = c.base + 0x18;
        ASSERT_FALSE(dirty_ram_is_dirty(c.base));
        s_irq_seen.clear();
        psx_irq_set_check_observer(&record_irq, nullptr);
        g_psx_bios_hle_hook = c.hook;
        const int ran = dirty_ram_dispatch(&cpu, c.base, stop);
        g_psx_bios_hle_hook = nullptr;
        psx_irq_set_check_observer(nullptr, nullptr);
        EXPECT_EQ(ran, 1);
        EXPECT_EQ(cpu.pc, c.stays ? stop : loop);
        EXPECT_EQ(cpu.gpr[V0], c.stays ? 55u : 10u);
        const long at_loop = std::count_if(s_irq_seen.begin(), s_irq_seen.end(), [&](const IrqSeen& e) {
            return e.pc == loop && e.site == PSX_PUMP_TRANSFER;
        });
        EXPECT_EQ(at_loop, c.stays ? 9 : 1);
    }
}

TEST_F(DirtyRamTest, EntryPollTakesAPendingInterruptAtOnce) {
    put(h, kCode, {addiu(V0, ZERO, 1)});
    i_stat = i_mask = 1;
    cpu.cop0[PSX_COP0_SR] = 0x401;
    psx_irq_set_check_observer([](CPUState* c, u32, void*) { c->pc = 0x80000080; }, nullptr);
    post_exception_cooldown_until = ~0ull;  // the observer stands in for the delivery
    EXPECT_EQ(dirty_ram_dispatch(&cpu, kCode, 0), 1);
    EXPECT_EQ(cpu.pc, 0x80000080u);
    EXPECT_EQ(cpu.gpr[V0], 0u);  // nothing was interpreted
    EXPECT_EQ(g_dirty_interp_chain_target, 0x80000080u);
    EXPECT_EQ(g_dirty_ram_blocks_run, 1u);
    EXPECT_EQ(dirty_ram_entry_poll_parse("0"), 0);
    EXPECT_EQ(dirty_ram_entry_poll_parse(nullptr), 1);
}

// ------------------------------------------------------------------ recursion guard

TEST_F(DirtyRamTest, RecursionLimitParse) {
    EXPECT_EQ(dirty_ram_recursion_limit_parse(nullptr), 256);
    EXPECT_EQ(dirty_ram_recursion_limit_parse(""), 256);
    EXPECT_EQ(dirty_ram_recursion_limit_parse("junk"), 256);
    EXPECT_EQ(dirty_ram_recursion_limit_parse("10"), 32);
    EXPECT_EQ(dirty_ram_recursion_limit_parse("32"), 32);
    EXPECT_EQ(dirty_ram_recursion_limit_parse("33"), 33);
    EXPECT_EQ(dirty_ram_recursion_limit_parse("1000"), 1000);
}

TEST_F(DirtyRamTest, RecursionGuardHaltsOnce) {
    g_psx_dispatch_depth = 257;
    fake_fatal_set_handler(&on_fatal, nullptr);
    if (setjmp(g_fatal_jmp) == 0) {
        dirty_ram_dispatch(&cpu, PSX_DIRTY_SENTINEL, 0);
        FAIL() << "no halt";
    }
    EXPECT_STREQ(fake_fatal_last_reason(),
                 "dispatch recursion guard tripped \xE2\x80\x94 runaway self-call (see dispatch_depth + dirty_block "
                 "cycle for the recursing PC)");
    EXPECT_EQ(dirty_ram_dispatch(&cpu, PSX_DIRTY_SENTINEL, 0), 1);  // the first time only
    g_psx_dispatch_depth = 0;
}

// ------------------------------------------------------------------ span runner

TEST_F(DirtyRamTest, SpanRunsCallsOutsideItAndEndsAtItsEnd) {
    put(h, kCode, {jal(kCode + 0x1000), nop, addiu(V0, V0, 1)});
    put(h, kCode + 0x1000, {addiu(V0, ZERO, 41), jr(RA), nop});
    EXPECT_EQ(dirty_ram_run_span(&cpu, kCode, kCode + 0xC, 1000), 1);
    EXPECT_EQ(cpu.gpr[V0], 42u);
    EXPECT_EQ(cpu.pc, kCode + 0xC);
    u32 lo = 1, hi = 1;
    dirty_ram_span_get(&lo, &hi);
    EXPECT_EQ(lo, 0u);
    EXPECT_EQ(hi, 0u);
}

TEST_F(DirtyRamTest, SpanBoundsAreTakenInAnySegmentForm) {
    for (u32 seg : {0x00000000u, 0x80000000u, 0xA0000000u}) {
        dirty_ram_span_set(seg | 0x10000u, seg | 0x10100u);
        u32 lo = 0, hi = 0;
        dirty_ram_span_get(&lo, &hi);
        EXPECT_EQ(lo, 0x10000u) << std::hex << seg;
        EXPECT_EQ(hi, 0x10100u) << std::hex << seg;
        EXPECT_EQ(dirty_ram_span_contains(0x80010010u), 1);
        EXPECT_EQ(dirty_ram_span_contains(0xA0010100u), 0);
    }
    dirty_ram_span_set(0, 0);
}

struct SpanFailCase {
    const char* name;
    u32 start, end;
    u64 budget;
    u32 reason;
};

TEST_F(DirtyRamTest, SpanFailuresAreRecorded) {
    put(h, kCode, {j(kCode + 0x1000), nop});                       // leaves the span
    put(h, kCode + 0x100, {beq(ZERO, ZERO, -1), nop});             // never ends
    put(h, kCode + 0x200, {jr(ZERO), nop});                        // pc 0
    h.write_word(kCode + 0x300, kRefused);                          // nothing can run it
    const SpanFailCase cases[] = {
        {"other segment", kCode, 0xA0100010, 100, PSX_SPAN_INVALID},
        {"misaligned", kCode, kCode + 0x12, 100, PSX_SPAN_INVALID},
        {"empty", kCode + 8, kCode, 100, PSX_SPAN_INVALID},
        {"beyond RAM", 0x80300000, 0x80300010, 100, PSX_SPAN_INVALID},
        {"left by a jump", kCode, kCode + 0x10, 100, PSX_SPAN_LEFT},
        {"budget", kCode + 0x100, kCode + 0x110, 100, PSX_SPAN_BUDGET},
        {"pc zero", kCode + 0x200, kCode + 0x210, 100, PSX_SPAN_PC_ZERO},
        {"declined", kCode + 0x300, kCode + 0x310, 100, PSX_SPAN_DECLINED},
    };
    for (const SpanFailCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dirty_ram_run_span(&cpu, c.start, c.end, c.budget), 0);
        DirtyRamSpanFailure f{};
        dirty_ram_span_last_failure(&f);
        EXPECT_EQ(f.reason, c.reason);
        EXPECT_EQ(f.span_start, c.start);
        EXPECT_EQ(f.span_end, c.end);
        u32 lo, hi;
        dirty_ram_span_get(&lo, &hi);
        EXPECT_EQ(hi, 0u);
    }
    EXPECT_EQ(dirty_ram_run_span(nullptr, kCode, kCode + 8, 1), 0);

    g_psx_call_bail = 1;  // a lower level is unwinding
    EXPECT_EQ(dirty_ram_run_span(&cpu, kCode + 0x200, kCode + 0x210, 100), 0);
    DirtyRamSpanFailure f{};
    dirty_ram_span_last_failure(&f);
    EXPECT_EQ(f.reason, static_cast<u32>(PSX_SPAN_BAIL));
    g_psx_call_bail = 0;
}

// ------------------------------------------------------------------ precise slices

TEST_F(DirtyRamTest, PreciseSliceStaysOutOfTheWayUnlessNeeded) {
    put(h, 0x80022000, {addiu(V0, ZERO, 5), nop});
    EXPECT_EQ(psx_slice_block_impl(&cpu, 0x80022000, 2, 1), 0);  // mode off
    g_psx_precise_slice = 1;
    EXPECT_EQ(psx_slice_block_impl(&cpu, 0x80022000, 2, 0), 0);  // no event near, nothing deliverable
    EXPECT_EQ(g_slice_fired, 0u);
    EXPECT_EQ(cpu.gpr[V0], 0u);
}

TEST_F(DirtyRamTest, PreciseSliceInterpretsUntilADispatchableAddress) {
    // Clean text without rows: a branch inside it continues, the jump out stops.
    put(h, 0x80022000,
        {addiu(V0, ZERO, 5), beq(ZERO, ZERO, 2), nop, addiu(V1, ZERO, 0x77), addiu(V1, ZERO, 6), j(kCode), nop});
    g_psx_precise_slice = 1;
    EXPECT_EQ(psx_slice_block_impl(&cpu, 0x80022000, 3, 1), 1);
    EXPECT_EQ(cpu.pc, kCode);
    EXPECT_EQ(cpu.gpr[V0], 5u);
    EXPECT_EQ(cpu.gpr[V1], 6u);
    EXPECT_EQ(g_slice_exit_reason, static_cast<u32>(PSX_SLICE_DISPATCHABLE));
    EXPECT_EQ(g_slice_exit_pc, kCode);
    EXPECT_EQ(g_slice_exit_iter, 4u);
    EXPECT_EQ(g_slice_fired, 1u);
    EXPECT_EQ(g_slice_last_first_insn, addiu(V0, ZERO, 5));
    EXPECT_EQ(g_precise_mode, 0);
    EXPECT_EQ(g_dirty_interp_active, 0);
}

TEST_F(DirtyRamTest, PreciseSliceDeliversInterruptsBetweenInstructions) {
    put(h, 0x80022000, {addiu(V0, ZERO, 5), addiu(V1, ZERO, 6), j(kCode), nop});
    g_psx_precise_slice = 1;
    i_stat = i_mask = 1;
    cpu.cop0[PSX_COP0_SR] = 0x401;
    // The interrupt is taken before the second instruction.
    psx_irq_set_check_observer(
        [](CPUState* c, u32 pc, void*) {
            s_irq_seen.push_back({pc, g_cosim_dirty_pump_site, g_dirty_safe_resume_pc});
            if (pc == 0x80022004) c->pc = 0x80000080;
        },
        nullptr);
    EXPECT_EQ(psx_slice_block_impl(&cpu, 0x80022000, 4, 0), 1);
    EXPECT_EQ(cpu.pc, 0x80000080u);
    EXPECT_EQ(cpu.gpr[V0], 5u);
    EXPECT_EQ(cpu.gpr[V1], 0u);
    EXPECT_EQ(g_slice_irq_taken, 1u);
    EXPECT_EQ(g_slice_entry_deliverable, 1u);
    ASSERT_GE(s_irq_seen.size(), 2u);
    EXPECT_EQ(s_irq_seen[0].site, PSX_PUMP_SLICE);
    EXPECT_EQ(s_irq_seen[0].safe, 0x80022000u);
}

TEST_F(DirtyRamTest, PreciseSliceLeavesARefusedFirstInstructionToTheBlock) {
    h.write_word(0x80022000, kRefused);
    g_psx_precise_slice = 1;
    EXPECT_EQ(psx_slice_block_impl(&cpu, 0x80022000, 1, 1), 0);
    EXPECT_EQ(g_slice_exit_reason, static_cast<u32>(PSX_SLICE_REFUSED));
    EXPECT_EQ(cpu.pc, 0u);
}

TEST_F(DirtyRamTest, CompiledBlockNearAnEventRunsInASlice) {
    g_psx_precise_slice = 1;
    i_mask = 1;
    interrupts_set_cycles_since_vblank(g_psx_vblank_cycles - 2);  // the next event is closer than the block
    RunReport r = h.call(kWalk);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(cpu.gpr[V1], 0x21u);
    EXPECT_EQ(s_walk_calls, 0);  // the block itself was skipped
    EXPECT_EQ(g_slice_fired, 1u);
}

TEST_F(DirtyRamTest, PreciseSliceSwitchFromTheEnvironment) {
    setenv("PSX_PRECISE_SLICE", "1", 1);
    psx_precise_slice_init_from_env();
    EXPECT_EQ(g_psx_precise_slice, 1);
    setenv("PSX_PRECISE_SLICE", "yes", 1);
    psx_precise_slice_init_from_env();
    EXPECT_EQ(g_psx_precise_slice, 0);
    unsetenv("PSX_PRECISE_SLICE");
    psx_precise_slice_init_from_env();
    EXPECT_EQ(g_psx_precise_slice, 0);
}

// ------------------------------------------------------------------ diagnostics

TEST_F(DirtyRamTest, BoundaryProbeWatchListAndJson) {
    dirty_ram_xprobe_watch_set("0x8001A954, 0x80046264;0xA0010000\t12 junk 0x20");
    ASSERT_EQ(dirty_ram_xprobe_watch_count(), 5);
    u32 w = 0;
    EXPECT_TRUE(dirty_ram_xprobe_watch_get(0, &w));
    EXPECT_EQ(w, 0x0001A954u);
    EXPECT_TRUE(dirty_ram_xprobe_watch_get(2, &w));
    EXPECT_EQ(w, 0x00010000u);
    EXPECT_FALSE(dirty_ram_xprobe_watch_get(5, &w));
    EXPECT_EQ(g_xprobe_watch(0x0001A954), 1);
    EXPECT_EQ(g_xprobe_watch(0x80030000), 0);

    cpu.gpr[A0] = 0x1111;
    cpu.gpr[V0] = 0x2222;
    cpu.gpr[29] = 0x801FFE00;
    EXPECT_EQ(dirty_ram_xprobe_call_note(&cpu, 0x80030000, kCode, 0), 0);
    EXPECT_EQ(dirty_ram_xprobe_call_note(&cpu, 0x8001A954, kCode, 0), 1);
    EXPECT_EQ(dirty_ram_xprobe_call_note(&cpu, 0x80046264, kCode + 4, 1), 1);

    std::vector<char> buf(65536);
    const int n = dirty_ram_xprobe_json(buf.data(), static_cast<int>(buf.size()));
    const std::string json(buf.data(), static_cast<size_t>(n));
    EXPECT_EQ(json.rfind("{\"tripped\":0,\"trip_frame\":0,\"mixed_depth_now\":0,", 0), 0u) << json;
    EXPECT_NE(json.find("\"watched\":[{\"f\":0,\"cyc\":"), std::string::npos) << json;
    EXPECT_NE(json.find("\"op\":\"RES\",\"site\":20,\"src\":\"0x80100000\",\"tgt\":\"0x8001A954\",\"ds\":\"0x00001111\","
                        "\"sp\":\"0x801FFE00\""),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"site\":21,\"src\":\"0x80100004\",\"tgt\":\"0x80046264\",\"ds\":\"0x00002222\""),
              std::string::npos);
    EXPECT_NE(json.find("\"summary\":[{\"f\":0,\"cr\":2,\"a954\":1,\"dmax\":0,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"detail\":[{\"f\":0,"), std::string::npos);
    EXPECT_NE(json.find("\"op\":\"?\""), std::string::npos);
    EXPECT_NE(json.find("\"ist\":\"0x0\",\"imk\":\"0x0\""), std::string::npos);
    EXPECT_EQ(json.back(), '}');

    // A small buffer still gives a terminated, closed text.
    char small[300];
    const int m = dirty_ram_xprobe_json(small, sizeof small);
    EXPECT_LT(m, 300);
    EXPECT_EQ(std::strlen(small), static_cast<size_t>(m));
}

TEST_F(DirtyRamTest, BoundaryProbeTripsOverItsThreshold) {
    dirty_ram_xprobe_watch_set("0x8001A954");
    dirty_ram_xprobe_arm(2, 0, 0);
    fake_fatal_set_handler(&on_fatal, nullptr);
    if (setjmp(g_fatal_jmp) == 0) {
        for (int i = 0; i < 3; ++i) dirty_ram_xprobe_call_note(&cpu, 0x8001A954, kCode, 0);
        FAIL() << "no trip";
    }
    EXPECT_STREQ(fake_fatal_last_reason(),
                 "xprobe: interp<->compiled boundary onset trip (per-frame crossings/host-stack over armed threshold "
                 "\xE2\x80\x94 see xprobe rings)");
    char buf[4096];
    dirty_ram_xprobe_json(buf, sizeof buf);
    EXPECT_EQ(std::string(buf).rfind("{\"tripped\":1,\"trip_frame\":0,", 0), 0u);
}

TEST_F(DirtyRamTest, BoundaryProbeQueryChangesNothing) {
    dirty_ram_xprobe_watch_set("0x8001A954");
    dirty_ram_xprobe_arm(3, 0, 0);
    fake_fatal_set_handler(&on_fatal, nullptr);
    // Only plain buffers inside the region the fatal halt long-jumps out of.
    static char first[8192], again[8192], tripped[8192];
    bool trip = false;
    if (setjmp(g_fatal_jmp) == 0) {
        dirty_ram_xprobe_call_note(&cpu, 0x8001A954, kCode, 0);
        dirty_ram_xprobe_call_note(&cpu, 0x8001A954, kCode, 0);
        dirty_ram_xprobe_json(first, sizeof first);
        dirty_ram_xprobe_json(again, sizeof again);
        // Mid-frame queries do not restart the frame's count: the fourth
        // crossing of the frame still trips a threshold of 3.
        dirty_ram_xprobe_call_note(&cpu, 0x8001A954, kCode, 0);
        dirty_ram_xprobe_json(tripped, sizeof tripped);
        dirty_ram_xprobe_call_note(&cpu, 0x8001A954, kCode, 0);
    } else {
        trip = true;
    }
    EXPECT_TRUE(trip);
    auto summary = [](const char* json) {
        const std::string j(json);
        const size_t a = j.find("\"summary\":["), b = j.find("],\"detail\"");
        return j.substr(a, b - a);
    };
    const std::string s1 = summary(first);
    // The open frame is shown once, and asking again shows the same.
    EXPECT_NE(s1.find("{\"f\":0,\"cr\":2,"), std::string::npos) << s1;
    EXPECT_EQ(s1.find("\"f\":0", s1.find("\"f\":0") + 1), std::string::npos) << s1;
    EXPECT_EQ(summary(again), s1);
    EXPECT_NE(summary(tripped).find("{\"f\":0,\"cr\":3,"), std::string::npos);
    char last[8192];
    dirty_ram_xprobe_json(last, sizeof last);
    EXPECT_NE(summary(last).find("{\"f\":0,\"cr\":4,"), std::string::npos);
}

TEST_F(DirtyRamTest, SiteRecordsAndTheirJson) {
    psx_cycle_count = 1000;
    psx_site_record_note(&g_site_dd954, 1);
    psx_site_record_note(&g_site_dd954, 1);
    psx_site_record_note(&g_site_dd954, 2);
    // A dispatch of the site's address counts too (it declines here).
    h.write_word(0x80046264, kRefused);
    dirty_ram_mark_executable_range(0x46000, 0x1000);
    EXPECT_EQ(dirty_ram_dispatch(&cpu, 0x80046264, 0), 0);
    EXPECT_EQ(g_site_dd264.cur_count, 1u);

    // Three members, each ending in ",\n", for the report writer to copy
    // into its own object; the length returned is the whole text.
    char buf[2048];
    const int n = dirty_ram_re954_json(buf, sizeof buf);
    const char* want =
        "  \"reentry_interp_8001A954\": {\"max_per_frame\":0,\"cur_frame\":4294967295,\"cur_count\":0,"
        "\"history\":[]},\n"
        "  \"dispatch_8001A954\": {\"max_per_frame\":2,\"cur_frame\":2,\"cur_count\":1,"
        "\"history\":[{\"f\":1,\"n\":2,\"cyc\":1000}]},\n"
        "  \"dispatch_80046264\": {\"max_per_frame\":0,\"cur_frame\":0,\"cur_count\":1,\"history\":[]},\n";
    EXPECT_STREQ(buf, want);
    EXPECT_EQ(n, static_cast<int>(std::strlen(want)));
}

TEST_F(DirtyRamTest, LogMarkerWritesTheFirstRecordUnlessFrozen) {
    dirty_ram_log_marker(0x80100000, 0x1234, 0x3A);
    EXPECT_EQ(g_dirty_ram_insn_log_seq, 1u);
    EXPECT_EQ(g_dirty_ram_insn_log[0].seq, 0u);
    EXPECT_EQ(g_dirty_ram_insn_log[0].pc, 0x80100000u);
    EXPECT_EQ(g_dirty_ram_insn_log[0].target, 0x1234u);
    EXPECT_EQ(g_dirty_ram_insn_log[0].transferred, 2u);
    g_insn_log_frozen = 1;
    dirty_ram_log_marker(0x80100010, 0, 0x38);
    EXPECT_EQ(g_dirty_ram_insn_log_seq, 1u);
    EXPECT_EQ(g_dirty_ram_insn_log[0].pc, 0x80100000u);
    EXPECT_EQ(interp_break_add(0x80100000), -1);
}

TEST_F(DirtyRamTest, AmbientResyncRestartsThePumpCount) {
    g_dirty_ram_insns_run = 10000;
    dirty_ram_irq_ambient_resync_after_restore();
    EXPECT_EQ(dirty_ram_insns_since_pump(), 0u);
}

// ------------------------------------------------------------------ a whole guest program

std::jmp_buf g_budget_jmp;
u64 s_checks = 0;

TEST_F(DirtyRamTest, GuestProgramRunsStartToFinishInTheInterpreter) {
    std::vector<u8> image;
    try {
        image = GuestHarness::read_fixture("interp_prog.bin");
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what() << " (the interp_prog fixture is not built in this tree)";
    }
    auto sym = [](const char* name) { return GuestHarness::fixture_symbol("interp_prog.sym", name); };
    // No compiled code for the program: an empty table, its pages dirty.
    static const PsxDispatchTables empty{nullptr, 0, nullptr, 0, 0, nullptr, 0};
    h.use_tables(&empty);
    h.write_ram(0x80010000, image.data(), static_cast<u32>(image.size()));
    dirty_ram_mark_executable_range(0x10000, static_cast<u32>(image.size()));
    cpu.pc = 0x80010000;

    s_checks = 0;
    psx_irq_set_check_observer(
        [](CPUState*, u32, void*) {
            if (++s_checks > 5000000) std::longjmp(g_budget_jmp, 1);
        },
        nullptr);
    fake_fatal_set_handler(&on_fatal, nullptr);
    if (setjmp(g_fatal_jmp) != 0) FAIL() << "fatal: " << fake_fatal_last_reason();
    if (setjmp(g_budget_jmp) != 0) FAIL() << "the program did not finish";
    psx_scheduler_run(&cpu);

    EXPECT_EQ(h.read_word(sym("prog_done")), 1u);
    EXPECT_EQ(h.read_word(sym("prog_fib")), 144u);
    EXPECT_EQ(h.read_word(sym("prog_sort_ok")), 1u);
    EXPECT_EQ(h.read_word(sym("prog_sum")), 115u);
    u32 cs = 0;
    for (int i = 0; i < 4; ++i) {
        const unsigned char b = static_cast<unsigned char>(0xF0 + i);
        const signed char sb = static_cast<signed char>(-1 - i);
        const unsigned short hw = static_cast<unsigned short>(0xABC0 + i);
        const short sh = static_cast<short>(-1000 * (i + 1));
        const int w = i * 0x01010101;
        cs = cs * 31 + b + sb + hw + sh + static_cast<u32>(w);
        const u32 rec = sym("prog_recs") + 12 * i;
        EXPECT_EQ(h.read_word(rec), static_cast<u32>(b | (static_cast<u8>(sb) << 8) | (hw << 16)));
        EXPECT_EQ(h.read_word(rec + 4) & 0xFFFF, static_cast<u16>(sh));
        EXPECT_EQ(h.read_word(rec + 8), static_cast<u32>(w));
    }
    EXPECT_EQ(h.read_word(sym("prog_checksum")), cs);
    EXPECT_GT(g_dirty_ram_insns_run, 1000u);
    EXPECT_EQ(g_psx_dispatch_depth, 0);
}


// ------------------------------------------------------------------ straight runs

// Random programs run through the dispatcher twice from the same state,
// with straight runs and stepping every instruction, on dirty pages and on
// clean pages of the game text, must end the same:
// registers, memory (code included), cycles, instruction counts and every
// interrupt check. The programs cross a page boundary, rewrite their own
// code ahead of and behind the running pc (later passes run the new
// words), and are interrupted at block boundaries by a scripted check that
// runs a handler and resumes.
struct StraightRng {
    u32 s;
    explicit StraightRng(u32 seed) : s(seed * 0x9E3779B1u ^ 0x5A5A5A5Au) {
        if (s == 0) s = 1;
    }
    u32 next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    u32 below(u32 n) { return next() % n; }
};

constexpr u32 kStraightData = 0x80180000u;   // S4: the data the programs load and store
constexpr u32 kStraightIrq = 0x80140000u;    // the interrupt handler: count, resume at k1
constexpr u32 kStraightPool[] = {T0, T1, T2, T3, T4, T5, T6, T7, S0, S1, S2, S3};
// Dirty pages above the overlay floor (KSEG0, KSEG1, KUSEG, a mirror), and
// clean pages of the game text window, where a taken branch leaves the
// dispatch and rows of the game's tables end the straight runs.
constexpr u32 kStraightBases[] = {0x80100F00u, 0x80100F00u, 0xA0100F00u, 0x00100F00u,
                                  0x80300F00u, 0x80050F00u, 0x8001FF00u};

struct StraightProgram {
    u32 base = 0;
    std::vector<u32> words;
    u32 gpr[32] = {};
    u8 data[256] = {};
    int icache = 0;
    u32 irq_every = 0, irq_phase = 0;  // interrupt at checks index % every == phase (every 0: none)
};

StraightProgram straight_program(u32 seed) {
    StraightRng r(seed);
    StraightProgram p;
    p.base = kStraightBases[r.below(sizeof kStraightBases / 4)] + 4u * r.below(48);
    p.icache = static_cast<int>(r.below(2));
    p.irq_every = r.below(4) == 0 ? 0 : 2 + r.below(6);
    p.irq_phase = p.irq_every ? r.below(p.irq_every) : 0;
    auto reg = [&] { return kStraightPool[r.below(sizeof kStraightPool / 4)]; };
    auto simple = [&]() -> u32 {
        const u32 k = r.below(24);
        const u32 d = reg(), a = reg(), b = reg(), imm = r.next() & 0xFFFFu;
        switch (k) {
        case 0: return addu(d, a, b);
        case 1: return subu(d, a, b);
        case 2: return and_(d, a, b);
        case 3: return or_(d, a, b);
        case 4: return xor_(d, a, b);
        case 5: return slt(d, a, b);
        case 6: return sltu(d, a, b);
        case 7: return sll(d, a, r.below(32));
        case 8: return srl(d, a, r.below(32));
        case 9: return sra(d, a, r.below(32));
        case 10: return addiu(d, a, imm);
        case 11: return andi(d, a, imm);
        case 12: return ori(d, a, imm);
        case 13: return xori(d, a, imm);
        case 14: return slti(d, a, imm);
        case 15: return lui(d, imm);
        case 16: return lw(d, 4u * r.below(64), S4);
        case 17: return lh(d, 2u * r.below(128), S4);
        case 18: return lhu(d, 2u * r.below(128), S4);
        case 19: return lb(d, r.below(256), S4);
        case 20: return lbu(d, r.below(256), S4);
        case 21: return sw(a, 4u * r.below(64), S4);
        case 22: return sh(a, 2u * r.below(128), S4);
        default: return r.below(2) ? sb(a, r.below(256), S4) : nop;
        }
    };
    // Units: one simple instruction, a multiply and its read (a class the
    // runs leave to the dispatcher), a forward branch or jump with its slot,
    // or a code store (lui, ori, sw through s5 = the code base) of a simple
    // instruction into another word of the body. Branches land on unit
    // starts only, so a code store always writes the word it built.
    const u32 units = 40 + r.below(100);
    std::vector<u32> unit_at;   // word index of each unit
    std::vector<std::pair<u32, u32>> fixups;  // (branch word, target unit)
    std::vector<u32> code_stores;             // word index of each sw into the code
    std::vector<u32>& w = p.words;
    for (u32 u = 0; u < units; ++u) {
        unit_at.push_back(static_cast<u32>(w.size()));
        const u32 k = r.below(100);
        if (k < 15 && u + 1 < units) {
            fixups.push_back({static_cast<u32>(w.size()), u + 1 + r.below(units - u)});
            w.push_back(r.below(7));  // the kind, replaced below
            w.push_back(simple());
        } else if (k < 25) {
            const u32 value = simple();
            w.push_back(lui(AT, value >> 16));
            w.push_back(ori(AT, AT, value & 0xFFFFu));
            code_stores.push_back(static_cast<u32>(w.size()));
            w.push_back(sw(AT, 0, S5));  // offset set below
        } else if (k < 28) {
            w.push_back(mult(reg(), reg()));
            w.push_back(mflo(reg()));
        } else {
            w.push_back(simple());
        }
    }
    unit_at.push_back(static_cast<u32>(w.size()));  // the tail
    const u32 body = static_cast<u32>(w.size());
    for (auto [at, target] : fixups) {
        const i32 off = static_cast<i32>(unit_at[target]) - static_cast<i32>(at + 1);
        const u32 a = reg(), b = reg();
        switch (w[at]) {
        case 0: w[at] = beq(a, b, off); break;
        case 1: w[at] = bne(a, b, off); break;
        case 2: w[at] = blez(a, off); break;
        case 3: w[at] = bgtz(a, off); break;
        case 4: w[at] = bltz(a, off); break;
        case 5: w[at] = bgez(a, off); break;
        default: w[at] = j(p.base + 4u * unit_at[target]); break;
        }
    }
    // A code store rewrites a body word outside the code stores (whose
    // values stay the ones built): often the very next one, else one ahead
    // or behind.
    std::vector<u8> in_store(body, 0);
    for (u32 at : code_stores) in_store[at - 2] = in_store[at - 1] = in_store[at] = 1;
    for (u32 at : code_stores) {
        u32 target = at + 1;
        if (r.below(3) != 0 || target >= body || in_store[target]) {
            do target = r.below(body);
            while (in_store[target]);
        }
        w[at] = sw(AT, 4u * target, S5);
    }
    // The tail: the passes, then the return.
    w.push_back(addiu(S6, S6, 0xFFFF));
    w.push_back(bne(S6, ZERO, -static_cast<i32>(body + 2)));
    w.push_back(nop);
    w.push_back(jr(RA));
    w.push_back(nop);
    for (u32 reg_ : kStraightPool) p.gpr[reg_] = r.next();
    p.gpr[S4] = kStraightData;
    p.gpr[S5] = p.base;
    p.gpr[S6] = 2 + r.below(3);
    for (u8& b : p.data) b = static_cast<u8>(r.next());
    return p;
}

struct StraightOutcome {
    RunReport report;
    u32 gpr[32], hi, lo;
    std::vector<u8> code, data;
    u64 insns_run, blocks_run;
};

StraightOutcome run_straight_program(const StraightProgram& p, int straight_runs) {
    GuestHarness h;
    CPUState& cpu = h.cpu();
    for (u32 i = 0; i < p.words.size(); ++i) h.write_word(p.base + 4u * i, p.words[i]);
    const u32 handler[] = {addiu(S7, S7, 1), jr(K1), nop};
    for (u32 i = 0; i < 3; ++i) h.write_word(kStraightIrq + 4u * i, handler[i]);
    h.write_ram(kStraightData, p.data, sizeof p.data);
    std::memcpy(cpu.gpr, p.gpr, sizeof cpu.gpr);
    g_psx_icache_active = p.icache;
    if (p.irq_every) {
        // An interrupt at a block boundary: the check runs the handler,
        // which resumes where the block went on.
        h.script_irq_checks([&p](CPUState& c, u32, u32 index) {
            const u32 resume = c.pc;
            if (index % p.irq_every != p.irq_phase || resume == 0 || g_cosim_dirty_pump_site != PSX_PUMP_TRANSFER ||
                (resume & 0x1FFFFFFFu) - (kStraightIrq & 0x1FFFFFFFu) < 12u)
                return;
            c.gpr[K1] = resume;
            c.pc = kStraightIrq;
        });
    }
    g_dirty_straight_runs = straight_runs;
    StraightOutcome o;
    o.report = h.call(p.base, {p.gpr[A0], p.gpr[A1], p.gpr[A2], p.gpr[A3]});
    g_dirty_straight_runs = 1;
    std::memcpy(o.gpr, cpu.gpr, sizeof o.gpr);
    o.hi = cpu.hi;
    o.lo = cpu.lo;
    o.code.resize(4 * p.words.size());
    h.read_ram(p.base, o.code.data(), static_cast<u32>(o.code.size()));
    o.data.resize(sizeof p.data);
    h.read_ram(kStraightData, o.data.data(), static_cast<u32>(o.data.size()));
    o.insns_run = g_dirty_ram_insns_run;
    o.blocks_run = g_dirty_ram_blocks_run;
    return o;
}

TEST(DirtyRamStraightRuns, AgreeWithSteppingOnRandomSelfModifyingInterruptedPrograms) {
    u32 failures = 0, rewrote_run_code = 0, interrupted = 0;
    for (u32 seed = 1; seed <= 200 && failures < 3; ++seed) {
        const StraightProgram p = straight_program(seed);
        // Odd seeds run the stepping first, so that the straight runs find
        // the decoded forms of the program cached.
        StraightOutcome stepped, runs;
        if (seed & 1u) stepped = run_straight_program(p, 0);
        runs = run_straight_program(p, 1);
        if (!(seed & 1u)) stepped = run_straight_program(p, 0);
        const RunReport& a = runs.report;
        const RunReport& b = stepped.report;
        ASSERT_EQ(b.stop, Stop::Returned) << "seed " << seed << ": " << b.fatal_reason;
        std::ostringstream diff;
        auto field = [&diff](const char* name, u64 x, u64 y) {
            if (x != y) diff << " " << name << " runs 0x" << std::hex << x << " stepped 0x" << y << std::dec << ";";
        };
        field("stop", static_cast<u64>(a.stop), static_cast<u64>(b.stop));
        field("cycles", a.cycles, b.cycles);
        field("interpreted", a.interpreted, b.interpreted);
        field("insns run", runs.insns_run, stepped.insns_run);
        field("blocks run", runs.blocks_run, stepped.blocks_run);
        field("interrupt checks", a.irq_check_count, b.irq_check_count);
        field("dispatches", a.dispatch_count, b.dispatch_count);
        for (u32 i = 0; i < 32; ++i) field(("r" + std::to_string(i)).c_str(), runs.gpr[i], stepped.gpr[i]);
        field("hi", runs.hi, stepped.hi);
        field("lo", runs.lo, stepped.lo);
        if (a.irq_check_pcs != b.irq_check_pcs) diff << " interrupt check pcs differ;";
        if (a.dispatches != b.dispatches) diff << " dispatched addresses differ;";
        if (runs.code != stepped.code) diff << " code differs;";
        if (runs.data != stepped.data) diff << " data differs;";
        if (!diff.str().empty()) {
            ++failures;
            ADD_FAILURE() << "seed " << seed << std::hex << " (code at 0x" << p.base << ", icache " << p.icache
                          << "):" << diff.str();
        }
        if (stepped.gpr[S7] != 0) ++interrupted;
        if (stepped.code != std::vector<u8>(reinterpret_cast<const u8*>(p.words.data()),
                                            reinterpret_cast<const u8*>(p.words.data()) + 4 * p.words.size()))
            ++rewrote_run_code;
    }
    EXPECT_EQ(failures, 0u);
    // The programs do rewrite their code and are interrupted.
    EXPECT_GT(rewrote_run_code, 100u);
    EXPECT_GT(interrupted, 60u);
}

}  // namespace
