// Interpreted calls and re-entry into compiled code: interpreted code
// calling compiled functions and back, compiled code calling interpreted
// code, a compiled function whose text changes mid-call, the calling
// contract and its bail, the host-stack guard, recursion through nested
// host-level calls, the general call dispatcher and the call/return watch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/compiled_unit.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/interp_calls.h"
#include "runtime/core/interpreter.h"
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

void put(GuestHarness& h, u32 addr, std::initializer_list<u32> words) {
    for (u32 w : words) {
        h.write_word(addr, w);
        addr += 4;
    }
}

// ------------------------------------------------------------------ compiled functions
// Guest text of each function lives in k_text below; the native bodies
// follow the compiled-routine form.

constexpr u32 kLeaf = 0x80020000u;      // addiu v0, zero, 7; jr ra
constexpr u32 kHostDone = 0x80020100u;  // completes the call in host terms with v0 = 3
constexpr u32 kBadSp = 0x80020200u;     // completes with sp lowered by 8 and a wild r31
constexpr u32 kRec = 0x80020300u;       // host-level call back into interpreted code
constexpr u32 kCaller = 0x80020400u;    // calls the stub kStub, then v0 += 1
constexpr u32 kCallsInterp = 0x80020500u;  // calls interpreted code at kInterp + 0x100, then v0 += 2
constexpr u32 kStub = 0x80030000u;
constexpr u32 kInterp = 0x80100000u;    // dirty RAM: interpreted
constexpr u32 kWild = 0x80100020u;

int s_leaf_calls = 0;
int s_leaf_depth = -1;
int s_rec_max_depth = 0;

constexpr u32 PSX_ENTRY_ic_leaf = 0x80020000u;
#define PSX_RESUME_ic_leaf(X)
void ic_leaf(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, ic_leaf);
    PSX_BLOCK(cpu, 0x80020000, 3);
    ++s_leaf_calls;
    s_leaf_depth = g_mixed_depth;
    psx_cu_insn(cpu, 0x80020000, PSX_RM(2));  // addiu v0, zero, 7
    psx_cu_alu(cpu, 0x24020007, 2, 7, 0, 7);
    psx_cu_insn(cpu, 0x80020004, PSX_RM(31));  // jr ra
    PSX_JUMP_REG_BEGIN(cpu->gpr[31])
        psx_cu_insn(cpu, 0x80020008, 0);  // nop
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// A service that completes the whole call itself (pc 0 on return).
constexpr u32 PSX_ENTRY_ic_host_done = 0x80020100u;
#define PSX_RESUME_ic_host_done(X)
void ic_host_done(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, ic_host_done);
    PSX_BLOCK(cpu, 0x80020100, 3);
    psx_cu_insn(cpu, 0x80020100, PSX_RM(2));
    psx_cu_alu(cpu, 0x24020003, 2, 3, 0, 3);
    psx_cu_block_exit(cpu, cpu->gpr[31]);
    cpu->pc = 0;
    PSX_FN_END();
}

constexpr u32 PSX_ENTRY_ic_bad_sp = 0x80020200u;
#define PSX_RESUME_ic_bad_sp(X)
void ic_bad_sp(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, ic_bad_sp);
    PSX_BLOCK(cpu, 0x80020200, 3);
    psx_cu_insn(cpu, 0x80020200, PSX_RM(29));
    psx_cu_alu(cpu, 0x27BDFFF8, 29, cpu->gpr[29] - 8u, cpu->gpr[29], 0xFFFFFFF8u);
    cpu->gpr[31] = kWild;
    psx_cu_block_exit(cpu, kWild);
    cpu->pc = 0;
    PSX_FN_END();
}

// Calls the interpreted routine at kInterp + 0x200 through a nested
// host-level call (as a BIOS service calls a guest callback), then
// completes its own call in host terms.
constexpr u32 PSX_ENTRY_ic_rec = 0x80020300u;
#define PSX_RESUME_ic_rec(X)
void ic_rec(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, ic_rec);
    PSX_BLOCK(cpu, 0x80020300, 2);
    {
        const u32 ra = cpu->gpr[31];
        if (g_psx_dispatch_depth > s_rec_max_depth) s_rec_max_depth = g_psx_dispatch_depth;
        psx_cu_block_exit(cpu, kInterp + 0x200);
        cpu->gpr[31] = 0x80020304u;
        psx_dispatch_call(cpu, kInterp + 0x200, 0x80020304u);
        cpu->gpr[31] = ra;
        cpu->pc = 0;
    }
    PSX_FN_END();
}

// addiu sp,-8; sw ra,0(sp); jal kStub; nop; [0x410] lw ra,0(sp); addiu v0,v0,1; jr ra; addiu sp,8
constexpr u32 PSX_ENTRY_ic_caller = 0x80020400u;
#define PSX_RESUME_ic_caller(X) X(0x80020410)
void ic_caller(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, ic_caller);
    PSX_BLOCK(cpu, 0x80020400, 4);
    psx_cu_insn(cpu, 0x80020400, PSX_RM(29));
    psx_cu_alu(cpu, 0x27BDFFF8, 29, cpu->gpr[29] - 8u, cpu->gpr[29], 0xFFFFFFF8u);
    psx_cu_store(cpu, 0x80020404, 0xAFBF0000);
    psx_cu_insn(cpu, 0x80020408, PSX_RM(31));
    PSX_JAL_LINK(cpu, 0x80020408);
    psx_cu_insn(cpu, 0x8002040C, 0);
    PSX_LEAVE(cpu, kStub);
    PSX_BLOCK(cpu, 0x80020410, 4);
    psx_cu_load(cpu, 0x80020410, 0x8FBF0000);
    psx_cu_insn(cpu, 0x80020414, PSX_RM(2));
    psx_cu_alu(cpu, 0x24420001, 2, cpu->gpr[2] + 1u, cpu->gpr[2], 1u);
    psx_cu_insn(cpu, 0x80020418, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(cpu->gpr[31])
        psx_cu_insn(cpu, 0x8002041C, PSX_RM(29));
        psx_cu_alu(cpu, 0x27BD0008, 29, cpu->gpr[29] + 8u, cpu->gpr[29], 8u);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The same shape calling interpreted code, then v0 += 2.
constexpr u32 PSX_ENTRY_ic_calls_interp = 0x80020500u;
#define PSX_RESUME_ic_calls_interp(X) X(0x80020510)
void ic_calls_interp(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, ic_calls_interp);
    PSX_BLOCK(cpu, 0x80020500, 4);
    psx_cu_insn(cpu, 0x80020500, PSX_RM(29));
    psx_cu_alu(cpu, 0x27BDFFF8, 29, cpu->gpr[29] - 8u, cpu->gpr[29], 0xFFFFFFF8u);
    psx_cu_store(cpu, 0x80020504, 0xAFBF0000);
    psx_cu_insn(cpu, 0x80020508, PSX_RM(31));
    PSX_JAL_LINK(cpu, 0x80020508);
    psx_cu_insn(cpu, 0x8002050C, 0);
    PSX_LEAVE(cpu, kInterp + 0x100);
    PSX_BLOCK(cpu, 0x80020510, 4);
    psx_cu_load(cpu, 0x80020510, 0x8FBF0000);
    psx_cu_insn(cpu, 0x80020514, PSX_RM(2));
    psx_cu_alu(cpu, 0x24420002, 2, cpu->gpr[2] + 2u, cpu->gpr[2], 2u);
    psx_cu_insn(cpu, 0x80020518, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(cpu->gpr[31])
        psx_cu_insn(cpu, 0x8002051C, PSX_RM(29));
        psx_cu_alu(cpu, 0x27BD0008, 29, cpu->gpr[29] + 8u, cpu->gpr[29], 8u);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Dispatch tables over 0x80020000-0x80020FFF built by hand.
constexpr u32 kWindowLo = 0x20000, kWindowWords = 0x400;

struct Tables {
    std::vector<PsxDispatchRow> rows;
    std::vector<u16> index = std::vector<u16>(kWindowWords, 0);
    std::vector<u32> ranges;
    std::vector<u8> text = std::vector<u8>(kWindowWords * 4, 0);
    PsxDispatchTables t{};

    void fn(u32 entry, std::initializer_list<u32> words, PsxNativeFn native, std::initializer_list<u32> resumes = {}) {
        const u32 ri = static_cast<u32>(ranges.size() / 2);
        ranges.push_back(entry);
        ranges.push_back(static_cast<u32>(words.size() * 4));
        rows.push_back({entry, 0, ri, 1, native});
        for (u32 a : resumes) rows.push_back({a, a, ri, 1, native});
        u32 off = (entry & 0x1FFFFFFF) - kWindowLo;
        for (u32 w : words) {
            std::memcpy(&text[off], &w, 4);
            off += 4;
        }
    }
    const PsxDispatchTables* build() {
        std::sort(rows.begin(), rows.end(), [](const PsxDispatchRow& a, const PsxDispatchRow& b) { return a.addr < b.addr; });
        for (u32 i = 0; i < rows.size(); ++i) index[((rows[i].addr & 0x1FFFFFFF) - kWindowLo) / 4] = static_cast<u16>(i + 1);
        const u32 n = static_cast<u32>(ranges.size() / 2);
        ranges.push_back(0);
        ranges.push_back(0);
        t = PsxDispatchTables{rows.data(), static_cast<u32>(rows.size()), index.data(), kWindowLo, kWindowWords,
                              ranges.data(), n};
        return &t;
    }
};

struct IrqSeen {
    u32 pc;
    int site;
    u32 safe;
};
std::vector<IrqSeen> s_irq_seen;

class InterpCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_leaf_calls = 0;
        s_leaf_depth = -1;
        s_rec_max_depth = 0;
        s_irq_seen.clear();

        tables.fn(kLeaf, {addiu(V0, ZERO, 7), jr(RA), nop}, &ic_leaf);
        tables.fn(kHostDone, {addiu(V0, ZERO, 3), jr(RA), nop}, &ic_host_done);
        tables.fn(kBadSp, {addiu(SP, SP, 0xFFF8), jr(RA), nop}, &ic_bad_sp);
        tables.fn(kRec, {jr(RA), nop}, &ic_rec);
        tables.fn(kCaller,
                  {addiu(SP, SP, 0xFFF8), sw(RA, 0, SP), jal(kStub), nop, lw(RA, 0, SP), addiu(V0, V0, 1), jr(RA),
                   addiu(SP, SP, 8)},
                  &ic_caller, {0x80020410});
        tables.fn(kCallsInterp,
                  {addiu(SP, SP, 0xFFF8), sw(RA, 0, SP), jal(kInterp + 0x100), nop, lw(RA, 0, SP), addiu(V0, V0, 2),
                   jr(RA), addiu(SP, SP, 8)},
                  &ic_calls_interp, {0x80020510});
        h.use_tables(tables.build());
        h.load_text(0x80020000, tables.text);
    }
    void TearDown() override { g_callret_lo = g_callret_hi = 0; }

    // Records every interrupt check the harness sees with the pump state.
    void watch_irqs() {
        h.script_irq_checks([](CPUState&, u32 pc, u32) {
            s_irq_seen.push_back({pc, g_cosim_dirty_pump_site, g_dirty_safe_resume_pc});
        });
    }

    Tables tables;
    GuestHarness h;
    CPUState& cpu = h.cpu();
};

// ------------------------------------------------------------------ mixed execution

TEST_F(InterpCallsTest, InterpretedCodeCallsCompiledLeafAndContinues) {
    // The callee leaves its return address as the next pc: the interpreter
    // hands back to the dispatcher, which goes on interpreting there.
    put(h, kInterp, {addiu(SP, SP, 0xFFF8), sw(RA, 0, SP), jalr(RA, T9), nop, addiu(V0, V0, 1), lw(RA, 0, SP),
                     jr(RA), addiu(SP, SP, 8)});
    cpu.gpr[T9] = kLeaf;
    g_callret_lo = kInterp;
    g_callret_hi = kInterp + 0x100;
    RunReport r = h.call(kInterp);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(cpu.gpr[V0], 8u);
    EXPECT_EQ(s_leaf_calls, 1);
    EXPECT_EQ(s_leaf_depth, 1);
    EXPECT_EQ(g_mixed_depth, 0);
    EXPECT_EQ(std::count(r.dispatches.begin(), r.dispatches.end(), kLeaf), 0);  // entered from the interpreter
    ASSERT_EQ(g_callret_seq, 1u);
    const PsxCallRetRecord& rec = g_callret_ring[0];
    EXPECT_EQ(rec.path, static_cast<u32>(PSX_CALLPATH_LEFT_PC));
    EXPECT_EQ(rec.pc, kInterp + 8);
    EXPECT_EQ(rec.tgt, kLeaf);
    EXPECT_EQ(rec.ra_b, kInterp + 0x10);
    EXPECT_EQ(rec.pc_a, kInterp + 0x10);
    EXPECT_EQ(rec.sp_b, GuestHarness::kStackTop - 8);
    EXPECT_EQ(rec.v0_a, 7u);
}

TEST_F(InterpCallsTest, CompiledCalleeThatCompletesTheCallResumesAtTheLink) {
    put(h, kInterp, {addu(S0, RA, ZERO), jalr(RA, T9), nop, addiu(V0, V0, 10), jr(S0), nop});
    cpu.gpr[T9] = kHostDone;
    g_callret_lo = kInterp;
    g_callret_hi = kInterp + 0x100;
    watch_irqs();
    RunReport r = h.call(kInterp);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(cpu.gpr[V0], 13u);
    EXPECT_EQ(g_callret_ring[0].path, static_cast<u32>(PSX_CALLPATH_RETURNED));
    // The return point's interrupt check, with the link published.
    bool seen = false;
    for (const IrqSeen& s : s_irq_seen)
        if (s.pc == kInterp + 0xC && s.site == PSX_PUMP_CALL_RETURN && s.safe == kInterp + 0xC) seen = true;
    EXPECT_TRUE(seen);
    EXPECT_EQ(g_dirty_safe_resume_pc, 0u);
}

TEST_F(InterpCallsTest, InterruptAtTheReturnPointRedirects) {
    put(h, kInterp, {addu(S0, RA, ZERO), jal(kHostDone), nop, addiu(V0, V0, 10), jr(S0), nop});
    put(h, kInterp + 0x300, {addiu(V0, ZERO, 0x55), jr(S0), nop});
    h.script_irq_checks([](CPUState& c, u32 pc, u32) {
        if (pc == kInterp + 0xC && g_cosim_dirty_pump_site == PSX_PUMP_CALL_RETURN) c.pc = kInterp + 0x300;
    });
    RunReport r = h.call(kInterp);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(cpu.gpr[V0], 0x55u);
}

TEST_F(InterpCallsTest, CompiledCodeCallsInterpretedCodeAndResumes) {
    put(h, kInterp + 0x100, {addiu(V0, ZERO, 40), jr(RA), nop});
    RunReport r = h.call(kCallsInterp);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(cpu.gpr[V0], 42u);
    EXPECT_EQ(cpu.gpr[SP], GuestHarness::kStackTop);
    // The return point was dispatched back to the compiled resume row.
    EXPECT_NE(std::find(r.dispatches.begin(), r.dispatches.end(), 0x80020510u), r.dispatches.end());
}

TEST_F(InterpCallsTest, CompiledFunctionWhoseTextChangesMidCallResumesInTheInterpreter) {
    h.stub(kStub, [](CPUState& c) { c.gpr[V0] = 5; });
    RunReport plain = h.call(kCaller);
    ASSERT_EQ(plain.stop, Stop::Returned) << plain.fatal_reason;
    EXPECT_EQ(cpu.gpr[V0], 6u);  // compiled resume: v0 + 1

    // The callee rewrites the caller's "addiu v0, v0, 1" with a guest store.
    h.stub(kStub, [](CPUState& c) {
        c.write_word(0x80020414, addiu(V0, V0, 100));
        c.gpr[V0] = 5;
    });
    RunReport changed = h.call(kCaller);
    ASSERT_EQ(changed.stop, Stop::Returned) << changed.fatal_reason;
    EXPECT_EQ(cpu.gpr[V0], 105u);  // the resume point ran in the interpreter
    EXPECT_EQ(cpu.gpr[SP], GuestHarness::kStackTop);
    EXPECT_GT(g_dirty_ram_insns_run, 0u);
}

// ------------------------------------------------------------------ the calling contract

TEST_F(InterpCallsTest, ChangedStackPointerAcrossACallBails) {
    put(h, kInterp, {addu(S0, RA, ZERO), jalr(RA, T9), nop, addiu(V0, ZERO, 1), jr(S0), nop});
    cpu.gpr[T9] = kBadSp;
    g_callret_lo = kInterp;
    g_callret_hi = kInterp + 0x100;
    // The outermost dispatch level resolves the bail and resumes at the
    // wild pc (stubbed here to end the run).
    h.stub(kWild, [](CPUState& c) { c.gpr[RA] = GuestHarness::kSentinel; });
    RunReport r = h.call(kInterp);
    EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(g_psx_call_bail, 0);
    EXPECT_EQ(g_psx_bail_first, 1u);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].target, kWild);
    EXPECT_NE(cpu.gpr[V0], 1u);
    EXPECT_EQ(g_callret_ring[0].path, static_cast<u32>(PSX_CALLPATH_CONTRACT));
    u32 site_ra, wild, site_sp, guest_sp;
    u64 count;
    psx_bail_ledger_top(&site_ra, &wild, &site_sp, &guest_sp, &count, nullptr);
    EXPECT_EQ(site_ra, kInterp + 0xC);
    EXPECT_EQ(wild, kWild);
    EXPECT_EQ(site_sp, GuestHarness::kStackTop);
    EXPECT_EQ(guest_sp, GuestHarness::kStackTop - 8);
    EXPECT_EQ(count, 1u);
    g_psx_call_bail = 0;
}

TEST_F(InterpCallsTest, CallContractWhileABailIsRunning) {
    cpu.gpr[SP] = 0x801FFE00;
    cpu.gpr[RA] = 0x80100010;
    EXPECT_EQ(psx_call_contract(&cpu, 0x80100010, 0x801FFE00), 0);  // honoured

    g_psx_call_bail = 1;
    cpu.pc = 0x80100040;
    EXPECT_EQ(psx_call_contract(&cpu, 0x80100010, 0x801FFE00), 1);  // not yet back
    EXPECT_EQ(g_psx_call_bail, 1);
    cpu.pc = 0x80100010;
    EXPECT_EQ(psx_call_contract(&cpu, 0x80100010, 0x801FFE00), 0);  // resolved here
    EXPECT_EQ(g_psx_call_bail, 0);
    EXPECT_EQ(g_psx_bail_resolved, 1u);
    EXPECT_EQ(cpu.pc, 0u);
}

// ------------------------------------------------------------------ other hand-over paths

TEST_F(InterpCallsTest, JalrThroughAnotherRegisterNeverEntersCompiledCode) {
    put(h, kInterp, {jalr(T0, T9), nop, jr(RA), nop});
    cpu.gpr[T9] = kLeaf;
    g_callret_lo = kInterp;
    g_callret_hi = kInterp + 0x100;
    RunReport r = h.call(kInterp);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(g_callret_ring[0].path, static_cast<u32>(PSX_CALLPATH_INTERPRETED));
    EXPECT_EQ(cpu.gpr[T0], kInterp + 8);
    EXPECT_EQ(cpu.gpr[V0], 7u);
    // The leaf ran only as a dispatch of its own address.
    EXPECT_NE(std::find(r.dispatches.begin(), r.dispatches.end(), kLeaf), r.dispatches.end());
}

TEST_F(InterpCallsTest, JalToAnUndecodableDirtyWordGoesToTheCallDispatcher) {
    h.write_word(0x80101000, 0xFFFFFFFFu);
    h.stub(0x80101000, [](CPUState& c) { c.gpr[V0] = 20; });
    put(h, kInterp, {addu(S0, RA, ZERO), jal(0x80101000), nop, addiu(V0, V0, 1), jr(S0), nop});
    RunReport r = h.call(kInterp);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].target, 0x80101000u);
    EXPECT_EQ(r.calls[0].ra, kInterp + 0xC);
    EXPECT_EQ(g_nl_exit_code, PSX_NL_RETURNED);
    EXPECT_EQ(cpu.gpr[V0], 21u);
}

TEST_F(InterpCallsTest, LocalDirtyTargets) {
    EXPECT_EQ(is_local_dirty_target(0x80100000), 1);  // above the overlay floor: dirty
    EXPECT_EQ(is_local_dirty_target(kLeaf), 0);       // clean game text
    dirty_ram_mark_executable_range(0x0, 0x1000);
    EXPECT_EQ(is_local_dirty_target(0x80000100), 0);  // kernel RAM never counts
    dirty_ram_mark_executable_range(0x20000, 0x1000);
    EXPECT_EQ(is_local_dirty_target(0xA0020010), 1);
}

TEST_F(InterpCallsTest, BoundaryPumpContinuesOrRedirects) {
    cpu.pc = 0x80020000;
    EXPECT_EQ(dirty_ram_pump_boundary(&cpu, 0x80020000, PSX_PUMP_BOUNDARY), 0);
    EXPECT_EQ(cpu.pc, 0x80020000u);
    psx_irq_set_check_observer([](CPUState* c, u32, void*) { c->pc = 0x80000080; }, nullptr);
    EXPECT_EQ(dirty_ram_pump_boundary(&cpu, 0x80020000, PSX_PUMP_BOUNDARY), 1);
    EXPECT_EQ(cpu.pc, 0x80000080u);
    psx_irq_set_check_observer([](CPUState* c, u32, void*) { c->pc = 0; }, nullptr);
    const u64 fired = g_async_rfe_fire_count;
    u32 next = 0;
    cpu.pc = 0;
    EXPECT_EQ(dirty_ram_finish_call_return(&cpu, 0x80100010, &next), 0);  // pc 0 put back to the link
    EXPECT_EQ(next, 0x80100010u);
    EXPECT_EQ(g_async_rfe_fire_count, fired + 1);
    psx_irq_set_check_observer(nullptr, nullptr);
}

// ------------------------------------------------------------------ host stack and recursion

__attribute__((noinline)) int enter_deep(CPUState* cpu, u32 target) {
    volatile char pad[800 * 1024];
    pad[0] = 1;
    pad[sizeof pad - 1] = 1;
    return interp_enter_compiled(cpu, target) + pad[0] + pad[sizeof pad - 1] - 2;
}

TEST_F(InterpCallsTest, DeepHostStackTurnsTheCallIntoABail) {
    cpu.gpr[RA] = 0x80100010;
    EXPECT_EQ(enter_deep(&cpu, kLeaf), 1);
    EXPECT_EQ(g_psx_call_bail, 1);
    EXPECT_EQ(cpu.pc, kLeaf);
    EXPECT_EQ(s_leaf_calls, 0);
    EXPECT_EQ(g_mixed_depth, 0);
    g_psx_call_bail = 0;

    EXPECT_EQ(interp_enter_compiled(&cpu, kLeaf), 1);  // a shallow stack runs it
    EXPECT_EQ(s_leaf_calls, 1);
    EXPECT_EQ(cpu.pc, 0x80100010u);
    EXPECT_EQ(interp_enter_compiled(&cpu, 0x80030000), 0);  // no compiled body
}

TEST_F(InterpCallsTest, MixedOwnerOffDisablesOnlyTheStackGuard) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("PSX_MIXED_OWNER", "0", 1);
            const int ran = enter_deep(&cpu, kLeaf);
            std::exit(ran == 1 && g_psx_call_bail == 0 && s_leaf_calls == 1 ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(InterpCallsTest, StackAndOwnerSwitchesParse) {
    EXPECT_EQ(interp_mixed_stack_kb_parse(nullptr), 700u);
    EXPECT_EQ(interp_mixed_stack_kb_parse(""), 700u);
    EXPECT_EQ(interp_mixed_stack_kb_parse("10"), 64u);
    EXPECT_EQ(interp_mixed_stack_kb_parse("64"), 64u);
    EXPECT_EQ(interp_mixed_stack_kb_parse("65"), 65u);
    EXPECT_EQ(interp_mixed_stack_kb_parse("2048"), 2048u);
    EXPECT_EQ(interp_mixed_stack_kb_parse("lots"), 700u);
    EXPECT_EQ(interp_mixed_owner_parse(nullptr), 1);
    EXPECT_EQ(interp_mixed_owner_parse("0"), 0);
    EXPECT_EQ(interp_mixed_owner_parse("1"), 1);
    EXPECT_GT(psx_host_stack_used_bytes(), 0u);
}

// rec(n): n == 0 ? 0 : ic_rec(n - 1) + 1, where ic_rec calls rec again
// through a nested host-level dispatch.
void put_rec(GuestHarness& h) {
    put(h, kInterp + 0x200, {beq(A0, ZERO, 9), nop, addiu(SP, SP, 0xFFF8), sw(RA, 0, SP), jal(kRec),
                             addiu(A0, A0, 0xFFFF), lw(RA, 0, SP), addiu(V0, V0, 1), jr(RA), addiu(SP, SP, 8), jr(RA),
                             addiu(V0, ZERO, 0)});
}

TEST_F(InterpCallsTest, RecursionThroughNestedHostCalls) {
    put_rec(h);
    RunReport r = h.call(kInterp + 0x200, {5});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(cpu.gpr[V0], 5u);
    EXPECT_EQ(cpu.gpr[SP], GuestHarness::kStackTop);
    EXPECT_EQ(s_rec_max_depth, 5);
    EXPECT_EQ(g_psx_dispatch_depth, 0);
    EXPECT_EQ(g_mixed_depth, 0);
}

TEST_F(InterpCallsTest, RunawayRecursionTripsTheDispatchGuard) {
    put_rec(h);
    RunReport r = h.call(kInterp + 0x200, {400});
    EXPECT_EQ(r.stop, Stop::Fatal);
    EXPECT_EQ(r.fatal_reason.rfind("dispatch recursion guard tripped", 0), 0u) << r.fatal_reason;
    EXPECT_EQ(s_rec_max_depth, 256);
}

TEST_F(InterpCallsTest, RecursionLimitBelow33CountsAs32) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("PSX_RECURSION_LIMIT", "10", 1);
            put_rec(h);
            RunReport ok = h.call(kInterp + 0x200, {30});
            if (ok.stop != Stop::Returned || cpu.gpr[V0] != 30) std::exit(2);
            dirty_ram_dispatch_reset();
            RunReport deep = h.call(kInterp + 0x200, {40});
            const bool tripped = deep.stop == Stop::Fatal &&
                                 deep.fatal_reason.rfind("dispatch recursion guard tripped", 0) == 0;
            std::exit(tripped && s_rec_max_depth == 32 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

// ------------------------------------------------------------------ watch ring

TEST_F(InterpCallsTest, CallReturnWatchRecordsOnlyInsideItsWindow) {
    EXPECT_EQ(callret_armed(), 0);
    EXPECT_EQ(callret_begin(&cpu, kInterp, kLeaf), PSX_CALLRET_NONE);
    callret_end(PSX_CALLRET_NONE, &cpu, 3);  // no effect
    g_callret_lo = kInterp;
    g_callret_hi = kInterp + 0x10;
    EXPECT_EQ(callret_armed(), 1);
    EXPECT_EQ(callret_begin(&cpu, kInterp + 0x10, kLeaf), PSX_CALLRET_NONE);
    for (u32 i = 0; i < PSX_CALLRET_RING + 1; ++i) {
        const u32 slot = callret_begin(&cpu, kInterp + 4, kLeaf);
        EXPECT_EQ(slot, i % PSX_CALLRET_RING);
        callret_end(slot, &cpu, static_cast<int>(i));
    }
    EXPECT_EQ(g_callret_ring[0].path, PSX_CALLRET_RING);  // the oldest record was overwritten
}

}  // namespace
