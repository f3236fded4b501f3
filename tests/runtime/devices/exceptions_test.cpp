// Interrupt checks and guest exception delivery with real guest handlers
// run by the interpreter: Cause/EPC/SR at entry, the handler address from
// the RAM vector's LUI/ADDIU pair (or BEV), the RFE escape, the return
// sentinel, a nested interrupt, the nesting limit, cooldowns and the
// context-restore escape. The README's test command also runs them built
// with the sanitizers (CORVANE_SANITIZE), which check the long jumps
// across host frames.
#include "runtime/devices/exceptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/guest_threads.h"
#include "runtime/core/idle_skip.h"
#include "runtime/core/scheduler.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/video_timing.h"
#include "tests/harness/guest_harness.h"
#include "tests/harness/mips_asm.h"

namespace {

using namespace mips_asm;

constexpr u32 kHandler = 0x80100000u;
constexpr u32 kRecord = 0x80000200u;   // the handler's records: count, then EPC, Cause, SR per entry
constexpr u32 kResume = 0x80031294u;
constexpr u32 rfe = 0x42000010u;
constexpr u32 IO = 0x1F80u;

const PsxIrqCtxRecord& last_record() { return g_irqctx_ring[(g_irqctx_seq - 1) % PSX_IRQCTX_RING_SIZE]; }

class ExceptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        cpu = &h.cpu();
        psx_cpu_init(cpu);
        cpu->gpr[SP] = 0x801FFF00u;
        // RAM vector: lui k0, 0x8010 ; addiu k0, k0, 0 ; jr k0 ; nop
        h.write_word(0x80000080u, lui(K0, kHandler >> 16));
        h.write_word(0x80000084u, addiu(K0, K0, kHandler & 0xFFFFu));
        h.write_word(0x80000088u, jr(K0));
        h.write_word(0x8000008Cu, nop);
    }
    void TearDown() override { g_psx_bios_hle_hook = nullptr; }
    void code(u32 addr, const std::vector<u32>& words) {
        for (size_t i = 0; i < words.size(); ++i) h.write_word(addr + 4 * static_cast<u32>(i), words[i]);
        dirty_ram_mark_executable_range(addr & 0x1FFFFFFFu, 4 * static_cast<u32>(words.size()));
    }
    // Entry n's records (n from 1).
    u32 entries() { return h.read_word(kRecord); }
    u32 epc_of(u32 n) { return h.read_word(kRecord + 4 * n); }
    u32 cause_of(u32 n) { return h.read_word(kRecord + 0x20 + 4 * n); }
    u32 sr_of(u32 n) { return h.read_word(kRecord + 0x40 + 4 * n); }
    // The common prologue: counts the entry in t1, records EPC, Cause and
    // SR, keeps the EPC in s0.
    static std::vector<u32> prologue() {
        return {
            lui(K1, kRecord >> 16), lw(T1, kRecord & 0xFFFF, K1), nop, addiu(T1, T1, 1), sw(T1, kRecord & 0xFFFF, K1),
            sll(T3, T1, 2), addu(T3, T3, K1), mfc0(S0, PSX_COP0_EPC), nop, sw(S0, kRecord & 0xFFFF, T3),
            mfc0(T2, PSX_COP0_CAUSE), nop, sw(T2, (kRecord + 0x20) & 0xFFFF, T3), mfc0(T2, PSX_COP0_SR), nop,
            sw(T2, (kRecord + 0x40) & 0xFFFF, T3),
        };
    }
    // Handler: acknowledge every line (if ack) and return with RFE.
    void simple_handler(bool ack) {
        std::vector<u32> c = prologue();
        if (ack) {
            c.push_back(lui(T0, IO));
            c.push_back(sw(ZERO, 0x1070, T0));
        }
        c.insert(c.end(), {jr(S0), rfe});
        code(kHandler, c);
    }
    harness::GuestHarness h;
    CPUState* cpu = nullptr;
};

TEST_F(ExceptionsTest, InterruptEntersTheHandlerAndRfeResumesAtTheCheckPc) {
    simple_handler(true);
    for (u32 r = 1; r < 32; ++r) cpu->gpr[r] = 0x1000u + r;
    cpu->gpr[SP] = 0x801FFF00u;
    cpu->hi = 0x11;
    cpu->lo = 0x22;
    cpu->cop0[PSX_COP0_SR] = 0x401;
    i_mask = 0x10;
    psx_irq_raise(PSX_IRQ_TIMER0, 0);
    ASSERT_NE(cpu->cop0[PSX_COP0_CAUSE] & 0x400u, 0u);
    psx_check_interrupts_at(cpu, kResume);

    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(epc_of(1), kResume);
    EXPECT_EQ(cause_of(1) & 0x7Cu, 0u);       // exception code 0: interrupt
    EXPECT_NE(cause_of(1) & 0x400u, 0u);      // IP2
    EXPECT_EQ(sr_of(1), 0x404u);              // kernel mode, interrupts off, previous = 0x1
    EXPECT_EQ(cpu->cop0[PSX_COP0_SR], 0x401u);  // popped back by RFE
    EXPECT_EQ(cpu->cop0[PSX_COP0_EPC], kResume);
    // Registers as before the interrupt (the handler used t0-t3, s0, k0, k1).
    for (u32 r = 1; r < 32; ++r)
        if (r != SP) { EXPECT_EQ(cpu->gpr[r], 0x1000u + r) << "r" << r; }
    EXPECT_EQ(cpu->hi, 0x11u);
    EXPECT_EQ(cpu->lo, 0x22u);
    EXPECT_EQ(cpu->pc, kResume);
    EXPECT_EQ(in_exception, 0);
    EXPECT_EQ(exception_nest_depth, 0);
    EXPECT_EQ(g_irq_deliver_count, 1u);
    const PsxIrqCtxRecord& rec = last_record();
    EXPECT_EQ(rec.epc, kResume);
    EXPECT_EQ(rec.reason, 1u);
    EXPECT_EQ(rec.restored, 1u);
    // The handler acknowledged: a short cooldown.
    EXPECT_EQ(post_exception_cooldown_until, psx_get_cycle_count() + 128);
}

TEST_F(ExceptionsTest, SameThreadRestoreZeroKeepsTheHandlersRegistersExceptForTheSentinel) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("PSX_SAME_THREAD_RESTORE", "0", 1);
            simple_handler(true);
            cpu->gpr[S0] = 0x1234;
            cpu->cop0[PSX_COP0_SR] = 0x401;
            i_mask = 1;
            psx_irq_raise(PSX_IRQ_VBLANK, 0);
            psx_check_interrupts_at(cpu, kResume);
            if (cpu->gpr[S0] != kResume) std::exit(3);  // the handler's s0 (its EPC) stays
            // With no resumable pc (reason 3) the registers come back all the same.
            cpu->gpr[S0] = 0x1234;
            post_exception_cooldown_until = 0;
            psx_irq_raise(PSX_IRQ_VBLANK, 0);
            psx_check_interrupts_at(cpu, 0);
            if (cpu->gpr[S0] != 0x1234) std::exit(4);
            std::exit(42);
        },
        ::testing::ExitedWithCode(42), "");
}

TEST_F(ExceptionsTest, NoResumablePcUsesTheSentinelAndAlwaysRestores) {
    simple_handler(true);
    h.write_word(PSX_EXCEPTION_RETURN_SENTINEL, 0xDEADBEEFu);
    cpu->gpr[T1] = 0x77;
    cpu->cop0[PSX_COP0_SR] = 0x401;
    i_mask = 1;
    psx_irq_raise(PSX_IRQ_VBLANK, 0);
    psx_check_interrupts_at(cpu, 0);
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(epc_of(1), PSX_EXCEPTION_RETURN_SENTINEL);
    EXPECT_EQ(h.read_word(PSX_EXCEPTION_RETURN_SENTINEL), 0u);  // a NOP to return to
    EXPECT_EQ(cpu->gpr[T1], 0x77u);
    EXPECT_EQ(last_record().reason, 3u);
    EXPECT_EQ(in_exception, 0);
}

int bev_hook(CPUState* cpu, u32 phys) {
    static u32 seen = 0;
    if (cpu == nullptr) return static_cast<int>(seen);
    seen = phys;
    cpu->gpr[RA] = 0;  // the "handler" returns: the dispatch chain ends
    return 1;
}

TEST_F(ExceptionsTest, BevTakesTheRomVectorWithoutReadingTheRamOne) {
    cpu->gpr[K0] = 0x5555;
    cpu->cop0[PSX_COP0_SR] = 0x00400401u;
    i_mask = 1;
    psx_irq_raise(PSX_IRQ_VBLANK, 0);
    g_psx_bios_hle_hook = bev_hook;
    psx_check_interrupts_at(cpu, kResume);
    EXPECT_EQ(static_cast<u32>(bev_hook(nullptr, 0)), 0x1FC00180u);
    EXPECT_EQ(g_irq_deliver_count, 1u);
    EXPECT_EQ(in_exception, 0);
    // A handler that returned without RFE: the mode stack is popped here.
    EXPECT_EQ(cpu->cop0[PSX_COP0_SR], 0x00400401u);
}

TEST_F(ExceptionsTest, HandlerAddressIsWhatTheLuiAddiuPairComputes) {
    // addiu with a negative immediate: 0x8011 << 16 + (-0x10) = 0x8010FFF0.
    h.write_word(0x80000080u, lui(K1, 0x8011));
    h.write_word(0x80000084u, addiu(K1, K1, static_cast<u32>(-0x10)));
    std::vector<u32> c = prologue();
    c.insert(c.end(), {lui(T0, IO), sw(ZERO, 0x1070, T0), jr(S0), rfe});
    code(0x8010FFF0u, c);
    cpu->cop0[PSX_COP0_SR] = 0x401;
    i_mask = 1;
    psx_irq_raise(PSX_IRQ_VBLANK, 0);
    psx_check_interrupts_at(cpu, kResume);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(ExceptionsTest, NestedInterruptIsTakenAtDepthOneAndReturnsIntoTheOuterHandler) {
    // Entry 1 acknowledges line 4, raises the DMA interrupt (DICR force),
    // re-enables interrupts and branches: the check there takes the nested
    // interrupt. Entry 2 clears both and returns into entry 1, which returns.
    std::vector<u32> c = prologue();
    const u32 first_block = static_cast<u32>(c.size()) + 3;
    c.insert(c.end(), {addiu(T4, ZERO, 1), bne(T1, T4, 12), nop});
    EXPECT_EQ(first_block, c.size());
    c.insert(c.end(), {
                          lui(T0, IO), addiu(T2, ZERO, static_cast<u32>(-17)), sw(T2, 0x1070, T0),
                          ori(T2, ZERO, 0x8000), sw(T2, 0x10F4, T0), mfc0(T2, PSX_COP0_SR), nop, ori(T2, T2, 1),
                          mtc0(T2, PSX_COP0_SR), beq(ZERO, ZERO, 4), nop,
                          // second entry
                          lui(T0, IO), sw(ZERO, 0x10F4, T0), sw(ZERO, 0x1070, T0),
                          // out:
                          jr(S0), rfe,
                      });
    code(kHandler, c);
    const u32 out = kHandler + 4 * static_cast<u32>(c.size() - 2);
    cpu->gpr[S0] = 0xABCD;
    cpu->cop0[PSX_COP0_SR] = 0x401;
    i_mask = 0x18;
    psx_irq_raise(PSX_IRQ_TIMER0, 0);
    psx_check_interrupts_at(cpu, kResume);

    ASSERT_EQ(entries(), 2u);
    EXPECT_EQ(epc_of(1), kResume);
    EXPECT_EQ(epc_of(2), out);
    EXPECT_EQ(sr_of(1), 0x404u);
    EXPECT_EQ(sr_of(2), 0x414u);
    // Two RFEs after two pushes leave the old level as the nested push set
    // it, as on the console (a kernel that nests saves SR itself).
    EXPECT_EQ(cpu->cop0[PSX_COP0_SR], 0x415u);
    // The outer delivery still knows its own EPC after the nested one, so
    // the interrupted registers come back.
    EXPECT_EQ(cpu->gpr[S0], 0xABCDu);
    EXPECT_EQ(g_irqctx_ring[(g_irqctx_seq - 2) % PSX_IRQCTX_RING_SIZE].restored, 1u);
    EXPECT_EQ(cpu->pc, kResume);
    EXPECT_EQ(g_irq_deliver_count, 2u);
    EXPECT_EQ(in_exception, 0);
    EXPECT_EQ(exception_nest_depth, 0);
    EXPECT_EQ(i_stat, 0u);
}

TEST_F(ExceptionsTest, DeliveryInsideAnExceptionIsRefusedAtDepthTwo) {
    in_exception = 1;
    exception_nest_depth = 2;
    cpu->cop0[PSX_COP0_SR] = 0x401;
    i_mask = 1;
    psx_irq_raise(PSX_IRQ_VBLANK, 0);
    psx_check_interrupts_at(cpu, kResume);
    EXPECT_EQ(g_irq_deliver_count, 0u);
    EXPECT_EQ(exception_reentry_blocks, 1u);
    in_exception = 0;
    exception_nest_depth = 0;
}

TEST_F(ExceptionsTest, CooldownFollowsWhatTheHandlerAcknowledged) {
    // Nothing acknowledged while the line stays pending: 8,192 cycles.
    simple_handler(false);
    cpu->cop0[PSX_COP0_SR] = 0x401;
    i_mask = 0x10;
    psx_irq_raise(PSX_IRQ_TIMER0, 0);
    psx_check_interrupts_at(cpu, kResume);
    EXPECT_EQ(post_exception_cooldown_until, psx_get_cycle_count() + 8192);
    psx_check_interrupts_at(cpu, kResume);
    EXPECT_EQ(g_irq_deliver_count, 1u);  // held back by the cooldown
    psx_advance_cycles_g(8192);
    psx_check_interrupts_at(cpu, kResume);
    EXPECT_EQ(g_irq_deliver_count, 2u);
    // A handler that acknowledges the serial-port line: no cooldown at all.
    simple_handler(true);
    i_stat = 0;
    i_mask = 0x80;
    post_exception_cooldown_until = 0;
    psx_irq_raise(PSX_IRQ_SIO, 0);
    psx_check_interrupts_at(cpu, kResume);
    EXPECT_EQ(post_exception_cooldown_until, 0u);
}

TEST_F(ExceptionsTest, SoftwareInterruptIsDeliveredWithNothingInIStat) {
    simple_handler(false);
    cpu->cop0[PSX_COP0_SR] = 0x101;
    cpu->cop0[PSX_COP0_CAUSE] = 0x100;
    psx_check_interrupts_at(cpu, kResume);
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(g_exc_src_deliveries[11], 1u);
}

TEST_F(ExceptionsTest, FastPathsCountWithoutEvaluating) {
    u64 before[6], after[6];
    psx_interrupt_check_path_diag(before);
    i_mask = 1;
    psx_irq_raise(PSX_IRQ_VBLANK, 0);
    cpu->cop0[PSX_COP0_SR] = 0x400;  // IEc clear
    for (int i = 0; i < 10; ++i) psx_check_interrupts_at(cpu, kResume);
    i_stat = 0;
    cpu->cop0[PSX_COP0_SR] = 0x401;
    for (int i = 0; i < 5; ++i) psx_check_interrupts_at(cpu, kResume);
    psx_interrupt_check_path_diag(after);
    EXPECT_EQ(after[0] - before[0], 15u);  // entries
    EXPECT_EQ(after[1] - before[1], 10u);  // fast SR
    EXPECT_EQ(after[2] - before[2], 5u);   // fast none
    EXPECT_EQ(after[4] - before[4], 0u);   // evaluations
    EXPECT_EQ(psx_interrupt_fast_maintenance(), 15u);
}

// The transfer check's first steps: 2 after a full check at this cycle, 1
// for the quiet case (counted as the full check counts it), 0 whenever the
// full check must run: something pending and enabled, an observer, or the
// periodic polls due. Nothing is counted when the answer is 0 or 2.
void ignore_check(CPUState*, u32, void*) {}

TEST_F(ExceptionsTest, SettledTransferCheckTakesOnlyTheQuietCase) {
    cpu->cop0[PSX_COP0_SR] = 0x401;
    psx_idle_skip_set_enabled(0);  // (unread, the setting leaves every check to the full form)
    u64 a[6], b[6];
    auto counted = [&](int expect, u64 entries) {
        psx_interrupt_check_path_diag(a);
        const u32 fm = psx_interrupt_fast_maintenance();
        EXPECT_EQ(psx_check_interrupts_settled(cpu), expect);
        psx_interrupt_check_path_diag(b);
        EXPECT_EQ(b[0] - a[0], entries);
        EXPECT_EQ(b[2] - a[2], entries);  // fast none
        EXPECT_EQ(psx_interrupt_fast_maintenance() - fm, entries);
    };
    {
        SCOPED_TRACE("quiet");
        counted(1, 1);
    }
    {
        SCOPED_TRACE("observer");
        psx_irq_set_check_observer(&ignore_check, nullptr);
        counted(0, 0);
        psx_irq_set_check_observer(nullptr, nullptr);
    }
    {
        SCOPED_TRACE("polls due");
        while (((psx_interrupt_fast_maintenance() + 1u) & 0x3FFFu) != 0) psx_check_interrupts_settled(cpu);
        counted(0, 0);
    }
    {
        SCOPED_TRACE("pending and enabled");
        i_mask = 0x10;
        post_exception_cooldown_until = ~0ull;  // evaluated, not delivered
        psx_irq_raise(PSX_IRQ_TIMER0, 0);
        counted(0, 0);
    }
    {
        SCOPED_TRACE("full check at this cycle");
        psx_check_interrupts_at(cpu, kResume);
        counted(2, 0);
    }
}

TEST_F(ExceptionsTest, DispatchEntryCheckRunsOncePerCycleAndPc) {
    cpu->cop0[PSX_COP0_SR] = 0x401;
    i_mask = 0x10;
    post_exception_cooldown_until = ~0ull;  // evaluated, not delivered
    psx_irq_raise(PSX_IRQ_TIMER0, 0);
    u64 a[6], b[6];
    psx_check_interrupts_dispatch_entry(cpu, kResume);
    psx_interrupt_check_path_diag(a);
    EXPECT_TRUE(psx_interrupts_checked_at_current_cycle(kResume));
    EXPECT_TRUE(psx_interrupts_checked_at_current_cycle(kResume & 0x1FFFFFFFu));
    psx_check_interrupts_dispatch_entry(cpu, kResume);
    psx_interrupt_check_path_diag(b);
    EXPECT_EQ(b[0], a[0]);
    psx_check_interrupts_dispatch_entry(cpu, kResume + 4);
    psx_interrupt_check_path_diag(b);
    EXPECT_EQ(b[0], a[0] + 1);
}

// A guest long-jump routine restoring a context inside the handler: the
// dispatcher is entered again at its target, still inside the exception.
constexpr u32 kLongjmpTarget = 0x80123400u;
int restore_hook(CPUState* cpu, u32 phys) {
    if (phys == (kHandler & 0x1FFFFFFFu)) {
        cpu->pc = kLongjmpTarget;
        psx_restore_state_escape();
    }
    if (phys == (kLongjmpTarget & 0x1FFFFFFFu)) {
        EXPECT_EQ(in_exception, 1);
        cpu->gpr[RA] = 0;
        return 1;
    }
    return 0;
}

TEST_F(ExceptionsTest, ContextRestoreEscapeDispatchesAgainInsideTheException) {
    cpu->cop0[PSX_COP0_SR] = 0x401;
    i_mask = 1;
    psx_irq_raise(PSX_IRQ_VBLANK, 0);
    g_psx_bios_hle_hook = restore_hook;
    psx_check_interrupts_at(cpu, kResume);
    EXPECT_EQ(last_record().redispatches, 1u);
    EXPECT_EQ(in_exception, 0);
    EXPECT_EQ(g_psx_dispatch_depth, 0);
}

TEST_F(ExceptionsTest, DeliveryPredictionForOverlayWrappers) {
    struct Case {
        const char* name;
        u32 sr, pending;
        u64 cooldown;
        int in_exc, depth, frozen, deferred, expect;
    };
    const Case cases[] = {
        {"deliverable", 0x401, 1, 0, 0, 0, 0, 0, 1},
        {"nothing_pending", 0x401, 0, 0, 0, 0, 0, 0, 0},
        {"iec_clear", 0x400, 1, 0, 0, 0, 0, 0, 0},
        {"im2_clear", 0x001, 1, 0, 0, 0, 0, 0, 0},
        {"cooldown", 0x401, 1, ~0ull, 0, 0, 0, 0, 0},
        {"nested_depth_2", 0x401, 1, 0, 1, 2, 0, 0, 0},
        {"nested_depth_1", 0x401, 1, 0, 1, 1, 0, 0, 1},
        {"frozen", 0x401, 1, 0, 0, 0, 1, 0, 0},
        {"deferred_switch", 0x000, 0, 0, 0, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cpu->cop0[PSX_COP0_SR] = c.sr;
        i_mask = 1;
        i_stat = c.pending;
        post_exception_cooldown_until = c.cooldown;
        in_exception = static_cast<u8>(c.in_exc);
        exception_nest_depth = c.depth;
        g_psx_guest_time_frozen = c.frozen;
        s_defer_switch_pending = static_cast<u8>(c.deferred);
        EXPECT_EQ(psx_interrupt_delivery_needed(cpu), c.expect);
    }
    exceptions_reset();
    g_psx_guest_time_frozen = 0;
}

TEST_F(ExceptionsTest, EnvironmentSwitchesParse) {
    struct Case {
        const char* text;
        int mode;
    };
    for (const Case& c : {Case{nullptr, -1}, Case{"", -1}, Case{"0", 0}, Case{"3", 3}, Case{"-1", -1}, Case{"4", -1},
                          Case{"2x", -1}}) {
        SCOPED_TRACE(c.text ? c.text : "(unset)");
        EXPECT_EQ(exceptions_same_thread_mode_parse(c.text), c.mode);
    }
    EXPECT_EQ(exceptions_clear_resume_latch_parse(nullptr), 1);
    EXPECT_EQ(exceptions_clear_resume_latch_parse("0"), 0);
    EXPECT_EQ(exceptions_clear_resume_latch_parse("5"), 5);
}

TEST_F(ExceptionsTest, ControllerSnapshotTakesTwelveOrEightBytes) {
    i_stat = 0x41;
    i_mask = 0x7FF;
    interrupts_set_cycles_since_vblank(1234);
    u8 body[12];
    ASSERT_EQ(interrupts_snapshot_write(body, sizeof body), 12u);
    interrupts_init();
    EXPECT_EQ(interrupts_snapshot_read(body, 11), 0);
    EXPECT_EQ(i_mask, 0u);
    ASSERT_EQ(interrupts_snapshot_read(body, 12), 1);
    EXPECT_EQ(i_stat, 0x41u);
    EXPECT_EQ(i_mask, 0x7FFu);
    EXPECT_EQ(interrupts_get_cycles_since_vblank(), 1234u);
    ASSERT_EQ(interrupts_snapshot_read(body, 8), 1);
    EXPECT_EQ(interrupts_get_cycles_since_vblank(), 0u);
}

}  // namespace

// ------------------------------------------------------------------ thread switch by a handler

namespace {

constexpr u32 kPcb = 0x80001000u;
constexpr u32 kTcbA = 0x80002000u;
constexpr u32 kTcbB = kTcbA + PSX_TCB_SIZE;
constexpr u32 kCodeA = 0x80100400u, kCodeB = 0x80100800u;

// Thread A waits for the flag at 0x300, then marks 0x304 and ends its chain.
// Thread B sets the flag, marks 0x308 and ends its chain. The VBlank
// handler saves A's resume pc in its control block, makes B current and
// returns: the handler woke thread B.
int compiled_thread_a(CPUState* cpu, u32 phys) {
    if (phys != (kCodeA & 0x1FFFFFFFu)) return 0;
    psx_check_interrupts_at(cpu, kCodeA + 8);
    ADD_FAILURE() << "the deferred switch did not escape";
    cpu->gpr[RA] = 0;
    return 1;
}

class HandlerThreadSwitchTest : public ExceptionsTest {
protected:
    void SetUp() override {
        ExceptionsTest::SetUp();
        h.write_word(PSX_KT_PROCESS_BLOCK, kPcb);
        h.write_word(PSX_KT_TCB_ARRAY, kTcbA);
        h.write_word(PSX_KT_TCB_ARRAY_SIZE, 2 * PSX_TCB_SIZE);
        h.write_word(kPcb, kTcbA);
        for (u32 t : {kTcbA, kTcbB}) h.write_word(t + PSX_TCB_STATUS, PSX_TCB_IN_USE);
        h.write_word(kTcbA + PSX_TCB_RESUME_PC, kCodeA);
        h.write_word(kTcbB + PSX_TCB_RESUME_PC, kCodeB);
        code(kHandler, {lui(K1, 0x8000), mfc0(K0, PSX_COP0_EPC), nop,
                        sw(K0, (kTcbA + PSX_TCB_RESUME_PC) & 0xFFFF, K1), lui(T0, IO), sw(ZERO, 0x1070, T0),
                        lui(T0, kTcbB >> 16), ori(T0, T0, kTcbB & 0xFFFF), sw(T0, kPcb & 0xFFFF, K1),
                        mfc0(K0, PSX_COP0_EPC), nop, jr(K0), rfe});
        code(kCodeA, {addiu(T2, ZERO, 0x401), mtc0(T2, PSX_COP0_SR), lui(T1, 0x8000), lw(T0, 0x300, T1), nop,
                      beq(T0, ZERO, -4), nop, addiu(T0, ZERO, 0xA), sw(T0, 0x304, T1), jr(ZERO), nop});
        code(kCodeB, {lui(T1, 0x8000), addiu(T0, ZERO, 1), sw(T0, 0x300, T1), addiu(T0, ZERO, 0xB),
                      sw(T0, 0x308, T1), jr(ZERO), nop});
        i_mask = 1;
    }
};

TEST_F(HandlerThreadSwitchTest, AtTopLevelTheHandlerSwitchEscapesToTheScheduler) {
    ASSERT_EQ(psx_hle_scheduler_enabled(), 1);
    interrupts_set_cycles_since_vblank(g_psx_vblank_cycles - 3000);
    psx_devices_recompute_deadline();
    cpu->pc = kCodeA;
    psx_scheduler_run(cpu);
    // B ran after the interrupt; nothing brought A back (B ended its chain).
    EXPECT_EQ(h.read_word(0x80000308u), 0xBu);
    EXPECT_EQ(h.read_word(0x80000304u), 0u);
    EXPECT_EQ(h.read_word(kPcb), kTcbB);
    EXPECT_EQ(g_irq_deliver_count, 1u);
    EXPECT_EQ(s_defer_switch_pending, 0);
    EXPECT_EQ(in_exception, 0);
}

TEST_F(HandlerThreadSwitchTest, InsideANestedDispatchTheSwitchWaitsForTheNextCheck) {
    // The interrupt is taken while a dispatch below the outermost one runs.
    cpu->cop0[PSX_COP0_SR] = 0x401;
    cpu->gpr[S3] = 0x5353;
    psx_irq_raise(PSX_IRQ_VBLANK, 0);
    g_psx_dispatch_depth = 2;
    psx_check_interrupts_at(cpu, kCodeA + 12);
    g_psx_dispatch_depth = 0;
    ASSERT_EQ(s_defer_switch_pending, 1);
    EXPECT_EQ(s_defer_switch_from, kTcbA);
    EXPECT_EQ(s_defer_switch_target, kTcbB);
    EXPECT_EQ(h.read_word(kPcb), kTcbA);  // the old thread stays current for now
    EXPECT_EQ(cpu->pc, kCodeA + 12);
    EXPECT_EQ(cpu->gpr[S3], 0x5353u);
    EXPECT_EQ(cpu->cop0[PSX_COP0_SR], 0x401u);
    // A resumes as compiled code (a hook stands in for it) whose next block
    // exit checks at kCodeA + 8: that full check completes the switch, A is
    // saved at that pc and B runs.
    h.write_word(kTcbA + PSX_TCB_RESUME_PC, kCodeA);
    g_psx_bios_hle_hook = compiled_thread_a;
    psx_scheduler_run(cpu);
    g_psx_bios_hle_hook = nullptr;
    EXPECT_EQ(s_defer_switch_pending, 0);
    EXPECT_EQ(h.read_word(0x80000308u), 0xBu);
    EXPECT_EQ(h.read_word(kPcb), kTcbB);
    EXPECT_EQ(h.read_word(kTcbA + PSX_TCB_RESUME_PC), kCodeA + 8);
}

TEST_F(HandlerThreadSwitchTest, DeferredSwitchIsCancelledWhenItsThreadIsNoLongerCurrent) {
    cpu->cop0[PSX_COP0_SR] = 0x401;
    psx_irq_raise(PSX_IRQ_VBLANK, 0);
    g_psx_dispatch_depth = 2;
    psx_check_interrupts_at(cpu, kCodeA + 12);
    g_psx_dispatch_depth = 0;
    ASSERT_EQ(s_defer_switch_pending, 1);
    h.write_word(kPcb, kTcbB);  // something else switched threads meanwhile
    psx_check_interrupts_at(cpu, kCodeA + 12);
    EXPECT_EQ(s_defer_switch_pending, 0);
}

}  // namespace
