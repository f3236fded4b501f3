// The compiled RAM kernel's exception path: a guest interrupt through the
// entry, the chains and the return escape; the register save and restore;
// the default exit; system calls; the patch ranges; the call dispatchers.
#include <gtest/gtest.h>

#include <cstring>

#include "kernel_fixture.h"
#include "runtime/devices/exceptions.h"

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace kernel_test;

namespace {

constexpr u32 kProgram = 0x80010000u;
constexpr u32 kSentinel = GuestHarness::kSentinel;

void write_code(GuestHarness& h, u32 addr, const std::vector<u32>& words) {
    for (size_t i = 0; i < words.size(); ++i) h.write_word(addr + 4 * static_cast<u32>(i), words[i]);
}

// Distinct values for every register the tests compare.
u32 reg_value(u32 r) { return 0x11000000u + (r << 16) + 0x2200u + r; }
const std::vector<u32> kPresetRegs = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                      15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 27, 28, 30};

// A program that sets every preset register, hi and lo, then polls the word
// at `flag` (through t9) until it equals `until`, and returns.
std::vector<u32> poll_program(u32 flag, u32 until) {
    using namespace mips_asm;
    std::vector<u32> p = {lui(T9, 0xABCD), ori(T9, T9, 0x1234), mthi(T9), lui(T9, 0x5678), ori(T9, T9, 0x9ABC), mtlo(T9)};
    for (u32 r : kPresetRegs) {
        p.push_back(lui(r, reg_value(r) >> 16));
        p.push_back(ori(r, r, reg_value(r) & 0xFFFF));
    }
    // loop: lw t9, flag; nop; xori t9, t9, until; bne t9, zero, loop; nop
    const i32 loop = static_cast<i32>(p.size());
    p.push_back(lw(T9, flag & 0xFFFF, ZERO));
    p.push_back(nop);
    p.push_back(xori(T9, T9, until));
    p.push_back(bne(T9, ZERO, loop - static_cast<i32>(p.size()) - 1));
    p.push_back(nop);
    p.push_back(jr(RA));
    p.push_back(nop);
    return p;
}

void expect_presets(GuestHarness& h, const char* what) {
    for (u32 r : kPresetRegs) EXPECT_EQ(h.cpu().gpr[r], reg_value(r)) << what << " r" << r;
    EXPECT_EQ(h.cpu().hi, 0xABCD1234u) << what;
    EXPECT_EQ(h.cpu().lo, 0x56789ABCu) << what;
    EXPECT_EQ(h.cpu().gpr[31], kSentinel) << what;
}

bool dispatched(const RunReport& r, u32 addr) {
    for (u32 pc : r.dispatches)
        if ((pc & 0x1FFFFFFFu) == addr) return true;
    return false;
}

// The main road: a VBlank taken while guest code runs goes through
// the exception entry at 0x27AC (the vector stub decoded), the counter
// chain routines and the return from exception back into that code.
TEST(KernelException, GuestInterruptRunsTheChainsAndReturnsIntoTheInterruptedCode) {
    GuestHarness h;
    boot_kernel(h);
    ASSERT_EQ(h.call(0x1CE0, {1}).stop, Stop::Returned);  // counter nodes, flags 1
    put_event(h, 0, {0xF2000003u, 0x2000, 2, 0x2000, 0});
    write_code(h, kProgram, poll_program(kEvents + 4, 0x4000));
    h.set_dispatch_budget(10000000);
    h.set_cycle_budget(3000000);
    i_stat = 0;
    i_mask = 0x01;
    h.cpu().cop0[PSX_COP0_SR] = 0x401;  // IEc, IM2; exceptions to the RAM vector
    const u32 sp = h.cpu().gpr[29];
    const u64 entries = exception_entries_total;
    RunReport r = h.call(kProgram);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(event_status(h, 0), 0x4000u);
    EXPECT_EQ(exception_entries_total - entries, 1u);
    EXPECT_EQ(in_exception, 0);
    expect_presets(h, "after the interrupt");
    EXPECT_EQ(h.cpu().gpr[29], sp);
    EXPECT_EQ(h.cpu().cop0[PSX_COP0_SR] & 0x3Fu, 0x01u);  // interrupts enabled again
    EXPECT_EQ(i_stat & 1u, 0u);                           // the counter acknowledge
    EXPECT_TRUE(dispatched(r, 0x27AC));
    EXPECT_TRUE(dispatched(r, 0x1A74));
    EXPECT_TRUE(dispatched(r, 0x1BD0));
    EXPECT_TRUE(dispatched(r, 0x29CC));
    EXPECT_FALSE(dispatched(r, 0x27B4));  // the patch range ran compiled
    // The save in the thread's control block.
    for (u32 reg : kPresetRegs) EXPECT_EQ(h.read_word(kTcb + 8 + 4 * reg), reg_value(reg)) << reg;
    EXPECT_EQ(h.read_word(kTcb + 0x8C), 0xABCD1234u);
    EXPECT_EQ(h.read_word(kTcb + 0x90), 0x56789ABCu);
    EXPECT_EQ(h.read_word(kTcb + 0x94) & 0x3Fu, 0x04u);     // SR with the stack pushed
    EXPECT_EQ(h.read_word(kTcb + 0x98) & 0x7Cu, 0u);        // interrupt
    const u32 resume = h.read_word(kTcb + 0x88);
    EXPECT_TRUE((resume & 0x1FFFFFFFu) >= (kProgram & 0x1FFFFFFFu) &&
                (resume & 0x1FFFFFFFu) < (kProgram & 0x1FFFFFFFu) + 0x200)
        << std::hex << resume;
}

// With every chain empty the walk ends in the default exit: the code at the
// jump buffer's ra runs with v0 = 1 and the buffer's registers, still in
// the exception; here it acknowledges VBlank and returns from the exception.
TEST(KernelException, EmptyChainsEndInTheDefaultExit) {
    using namespace mips_asm;
    GuestHarness h;
    boot_kernel(h);
    constexpr u32 kAfter = 0x80011000u;
    write_code(h, kAfter, {sw(S0, 0x7508, ZERO), sw(SP, 0x7504, ZERO), sw(FP, 0x750C, ZERO), sw(GP, 0x7510, ZERO),
                           lui(T0, 0xBF80), addiu(T1, ZERO, 0xFFFE), sw(T1, 0x1070, T0), mfc0(T2, 12),
                           sw(T2, 0x7514, ZERO), j(0x29CC), sw(V0, 0x7500, ZERO)});
    const u32 buffer[12] = {kAfter & 0x1FFFFFFFu, 0x7F00, 0x7F10, 0x5150, 0x5151, 0x5152, 0x5153,
                            0x5154, 0x5155, 0x5156, 0x5157, 0x6060};
    for (u32 i = 0; i < 12; ++i) h.write_word(kJumpBuffer + 4 * i, buffer[i]);
    h.write_word(0x80004BF8u, kJumpBuffer & 0x1FFFFFFFu);
    write_code(h, kProgram, poll_program(0x80007500u, 1));
    h.set_dispatch_budget(10000000);
    h.set_cycle_budget(3000000);
    i_mask = 0x01;
    h.cpu().cop0[PSX_COP0_SR] = 0x401;
    RunReport r = h.call(kProgram);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(h.read_word(0x80007500u), 1u);
    EXPECT_EQ(h.read_word(0x80007504u), 0x7F00u);
    EXPECT_EQ(h.read_word(0x80007508u), 0x5150u);
    EXPECT_EQ(h.read_word(0x8000750Cu), 0x7F10u);
    EXPECT_EQ(h.read_word(0x80007510u), 0x6060u);
    EXPECT_EQ(h.read_word(0x80007514u) & 0x1u, 0u);  // interrupts still disabled there
    expect_presets(h, "after the default exit");
    EXPECT_TRUE(dispatched(r, 0x2970));  // the walk's last delay slot ran 0x296C
    EXPECT_EQ(in_exception, 0);
}

// The entry run directly (as the runtime enters it): every register saved,
// the resume address advanced past an interrupted GTE command only.
TEST(KernelException, EntrySavesEveryRegisterAndSkipsAnInterruptedGteCommand) {
    struct Case {
        const char* name;
        u32 word, cause;
        bool skip;
    } cases[] = {
        {"GTE command", 0x4A180001u, 0x400, true},
        {"GTE register move", 0x48020000u, 0x400, false},
        {"system call at a GTE command", 0x4A180001u, 0x20, false},
        {"plain instruction", 0x00000000u, 0x400, false},
    };
    for (const Case& c : cases) {
        GuestHarness h;
        boot_kernel(h);
        h.write_word(kProgram, c.word);
        h.write_word(0x80004BF8u, kJumpBuffer & 0x1FFFFFFFu);
        h.write_word(kJumpBuffer, kSentinel);  // the default exit "returns"
        h.write_word(kJumpBuffer + 4, h.cpu().gpr[29]);
        CPUState& cpu = h.cpu();
        for (u32 r = 1; r < 32; ++r) cpu.gpr[r] = reg_value(r);
        cpu.gpr[26] = 0x27AC;
        cpu.hi = 0x0102;
        cpu.lo = 0x0304;
        cpu.cop0[PSX_COP0_SR] = 0x404;
        cpu.cop0[PSX_COP0_CAUSE] = c.cause;
        cpu.cop0[PSX_COP0_EPC] = kProgram;
        RunReport r = h.run(0x27AC);
        ASSERT_EQ(r.stop, Stop::Returned) << c.name << " " << r.fatal_reason;
        EXPECT_EQ(r.interpreted, 0u) << c.name;
        EXPECT_EQ(cpu.gpr[2], 1u) << c.name;
        for (u32 reg = 1; reg < 32; ++reg) {
            if (reg == 26) continue;
            EXPECT_EQ(h.read_word(kTcb + 8 + 4 * reg), reg_value(reg)) << c.name << " r" << reg;
        }
        EXPECT_EQ(h.read_word(kTcb + 8), 0u) << "the r0 slot is not written";
        EXPECT_EQ(h.read_word(kTcb + 0x70), 0u) << "the k0 slot is not written";
        EXPECT_EQ(h.read_word(kTcb + 0x88), kProgram + (c.skip ? 4 : 0)) << c.name;
        EXPECT_EQ(h.read_word(kTcb + 0x8C), 0x0102u);
        EXPECT_EQ(h.read_word(kTcb + 0x90), 0x0304u);
        EXPECT_EQ(h.read_word(kTcb + 0x94), 0x404u);
        EXPECT_EQ(h.read_word(kTcb + 0x98), c.cause);
        EXPECT_EQ(h.read_word(kTcb), 0x4000u) << "status word untouched";
    }
}

// The walk: priorities in order, nodes along their links, the second
// routine only after a non-zero first result (with that result in a0).
TEST(KernelException, WalkVisitsEveryNodeAndCallsSecondRoutinesOnNonZero) {
    GuestHarness h;
    boot_kernel(h);
    struct Node {
        u32 addr, prio, first, second, result;
    } nodes[] = {
        {0x80007800u, 2, 0x80008000u, 0x80008100u, 0},      // 0: second not called
        {0x80007810u, 0, 0x80008010u, 0x80008110u, 0x55},   // 1: second called with 0x55
        {0x80007820u, 2, 0x80008020u, 0, 7},                // 2: no second routine
        {0x80007830u, 3, 0, 0x80008130u, 0},                // 3: no first routine
    };
    std::vector<u32> order;
    for (const Node& n : nodes) {
        const u32 result = n.result;
        if (n.first)
            h.stub(n.first, [&order, first = n.first, result](CPUState& cpu) {
                order.push_back(first & 0x1FFFFFFFu);
                cpu.gpr[2] = result;
            });
        if (n.second)
            h.stub(n.second, [&order, second = n.second](CPUState& cpu) {
                order.push_back(second & 0x1FFFFFFFu);
                order.push_back(cpu.gpr[4]);
            });
        RunReport r = h.call(0x1EB8, {n.prio, n.addr & 0x1FFFFFFFu});
        ASSERT_EQ(r.stop, Stop::Returned);
        h.write_word(n.addr + 4, n.second & 0x1FFFFFFFu);
        h.write_word(n.addr + 8, n.first & 0x1FFFFFFFu);
    }
    h.write_word(0x80004BF8u, kJumpBuffer & 0x1FFFFFFFu);
    h.write_word(kJumpBuffer, kSentinel);
    h.write_word(kJumpBuffer + 4, h.cpu().gpr[29]);
    h.cpu().gpr[26] = 0x27AC;
    h.cpu().cop0[PSX_COP0_EPC] = kProgram;
    RunReport r = h.run(0x27AC);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    // Priority 0: node 1; priority 2: node 2 (linked last), then node 0.
    EXPECT_EQ(order, (std::vector<u32>{0x8010, 0x8110, 0x55, 0x8020, 0x8000}));
    EXPECT_EQ(h.cpu().gpr[2], 1u);
    EXPECT_EQ(h.cpu().gpr[29], h.read_word(kJumpBuffer + 4));
}

// A rewritten word in the first patch range runs as guest code; with the
// words restored the entry is all compiled again.
TEST(KernelException, PatchedEntryRunsTheGuestsWords) {
    using namespace mips_asm;
    GuestHarness h;
    boot_kernel(h);
    constexpr u32 kPatch = 0x80011100u;
    // The game's replacement: its own instruction, then the save the range
    // did, and back to the entry after the range.
    write_code(h, kPatch, {addiu(T9, ZERO, 0x77), addiu(K0, ZERO, 0x100), lw(K0, 8, K0), nop, lw(K0, 0, K0), nop,
                           addi(K0, K0, 8), sw(AT, 4, K0), sw(V0, 8, K0), sw(V1, 0xC, K0), sw(RA, 0x7C, K0),
                           j(0x27E4), nop});
    h.write_word(0x800027B4u, j(0x11100));
    h.write_word(0x80004BF8u, kJumpBuffer & 0x1FFFFFFFu);
    h.write_word(kJumpBuffer, kSentinel);
    h.write_word(kJumpBuffer + 4, h.cpu().gpr[29]);
    h.cpu().cop0[PSX_COP0_EPC] = kProgram;
    h.cpu().gpr[26] = 0x27AC;
    RunReport r = h.run(0x27AC);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_GT(r.interpreted, 0u);
    EXPECT_TRUE(dispatched(r, 0x27B4));
    EXPECT_TRUE(dispatched(r, 0x27E4));
    EXPECT_EQ(h.read_word(kTcb + 8 + 4 * 25), 0x77u);  // t9 as the patch left it
    EXPECT_EQ(h.read_word(kTcb + 0x88), kProgram);

    h.write_word(0x800027B4u, 0);
    h.write_word(kJumpBuffer + 4, h.cpu().gpr[29]);
    h.cpu().gpr[26] = 0x27AC;
    r = h.run(0x27AC);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(r.interpreted, 0u);
}

// The return from exception outside a delivery: every register from the
// control block, SR popped, execution at the saved address.
TEST(KernelException, ReturnRestoresTheWholeContext) {
    GuestHarness h;
    boot_kernel(h);
    for (u32 r = 1; r < 32; ++r) h.write_word(kTcb + 8 + 4 * r, reg_value(r));
    h.write_word(kTcb + 0x88, kSentinel);
    h.write_word(kTcb + 0x8C, 0xAAAA0001u);
    h.write_word(kTcb + 0x90, 0xBBBB0002u);
    h.write_word(kTcb + 0x94, 0x40000404u | 0x10u);  // stack: KUo=1, IEp=1
    h.write_word(kTcb + 0x98, 0x12345678u);
    RunReport r = h.run(0x29CC);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    CPUState& cpu = h.cpu();
    for (u32 reg = 1; reg < 32; ++reg) {
        if (reg != 26) {
            EXPECT_EQ(cpu.gpr[reg], reg_value(reg)) << reg;
        }
    }
    EXPECT_EQ(cpu.gpr[26], kSentinel);
    EXPECT_EQ(cpu.hi, 0xAAAA0001u);
    EXPECT_EQ(cpu.lo, 0xBBBB0002u);
    EXPECT_EQ(cpu.cop0[PSX_COP0_SR], 0x40000400u | 0x10u | 0x1u | 0x4u);
    EXPECT_NE(cpu.cop0[PSX_COP0_CAUSE], 0x12345678u);
}

// ---------------------------------------------------------------------------
// System calls and other exceptions
// ---------------------------------------------------------------------------

struct SyscallRun {
    RunReport report;
    bool returned = false;  // reached the return from exception
};

SyscallRun run_exception_routine(GuestHarness& h, u32 cause, u32 code, u32 a1, u32 sr) {
    h.write_word(kTcb + 0x98, cause);
    h.write_word(kTcb + 0x18, code);
    h.write_word(kTcb + 0x1C, a1);
    h.write_word(kTcb + 0x94, sr);
    SyscallRun out;
    h.stub(0x29CC, [&out](CPUState& cpu) {
        out.returned = true;
        cpu.gpr[31] = kSentinel;
    });
    h.stub(0x2610);
    out.report = h.call(0x1F6C);
    EXPECT_EQ(out.report.stop, Stop::Returned) << out.report.fatal_reason;
    return out;
}

TEST(KernelSystemCalls, CodesChangeTheSavedContext) {
    GuestHarness h;
    boot_kernel(h);
    h.write_word(kTcb + 0x88, 0x80010100u);
    h.write_word(kTcb + 0x10, 0x99);  // saved v0

    // An interrupt: 0 at once, nothing touched.
    SyscallRun s = run_exception_routine(h, 0x400, 1, 0, 0x405);
    EXPECT_FALSE(s.returned);
    EXPECT_EQ(h.cpu().gpr[2], 0u);
    EXPECT_EQ(h.read_word(kTcb + 0x88), 0x80010100u);

    // Code 0: only the resume address moves.
    s = run_exception_routine(h, 0x20, 0, 0, 0x405);
    EXPECT_TRUE(s.returned);
    EXPECT_EQ(h.read_word(kTcb + 0x88), 0x80010104u);
    EXPECT_EQ(h.read_word(kTcb + 0x94), 0x405u);
    EXPECT_EQ(h.read_word(kTcb + 0x10), 0x99u);

    // Code 1 twice: 1, then 0; both bits cleared.
    run_exception_routine(h, 0x20, 1, 0, 0x405);
    EXPECT_EQ(h.read_word(kTcb + 0x10), 1u);
    EXPECT_EQ(h.read_word(kTcb + 0x94), 0x001u);
    run_exception_routine(h, 0x20, 1, 0, 0x001);
    EXPECT_EQ(h.read_word(kTcb + 0x10), 0u);

    // Code 2: both bits set, v0 kept.
    h.write_word(kTcb + 0x10, 0x55);
    run_exception_routine(h, 0x20, 2, 0, 0x001);
    EXPECT_EQ(h.read_word(kTcb + 0x94), 0x405u);
    EXPECT_EQ(h.read_word(kTcb + 0x10), 0x55u);

    // Code 3: the process block names the new thread; the caller sees 1.
    run_exception_routine(h, 0x20, 3, kTcb2 & 0x1FFFFFFFu, 0x405);
    EXPECT_EQ(h.read_word(kProcess), kTcb2 & 0x1FFFFFFFu);
    EXPECT_EQ(h.read_word(kTcb + 0x10), 1u);
    h.write_word(kProcess, kTcb & 0x1FFFFFFFu);

    // Code 7: an event 0xF0000010/0x4000, then the return.
    const u32 epc = h.read_word(kTcb + 0x88);
    s = run_exception_routine(h, 0x20, 7, 0, 0x405);
    EXPECT_TRUE(s.returned);
    ASSERT_EQ(s.report.calls.size(), 2u);
    EXPECT_EQ(s.report.calls[0].target, 0x2610u);
    EXPECT_EQ(s.report.calls[0].args[0], 0xF0000010u);
    EXPECT_EQ(s.report.calls[0].args[1], 0x4000u);
    EXPECT_EQ(h.read_word(kTcb + 0x88), epc + 4);
}

TEST(KernelSystemCalls, OtherExceptionsBecomeAnEventAndKernelCallA040) {
    GuestHarness h;
    boot_kernel(h);
    h.write_word(kTcb + 0x88, 0x80010100u);
    bool a040 = false;
    h.kernel_stub(0xA0, 0x40, [&](CPUState&) { a040 = true; });
    SyscallRun s = run_exception_routine(h, 0x10, 0, 0, 0x405);  // address error on load
    EXPECT_FALSE(s.returned);
    EXPECT_TRUE(a040);
    ASSERT_GE(s.report.calls.size(), 1u);
    EXPECT_EQ(s.report.calls[0].args[0], 0xF0000010u);
    EXPECT_EQ(s.report.calls[0].args[1], 0x1000u);
    EXPECT_EQ(h.read_word(kTcb + 0x88), 0x80010100u);
}

// A thread switch by system call 3 followed by the return resumes the
// other thread with its own registers at its own address.
TEST(KernelSystemCalls, ChangeThreadResumesTheOtherThread) {
    GuestHarness h;
    boot_kernel(h);
    h.write_word(kTcb + 0x88, 0x80010100u);
    h.write_word(kTcb + 0x98, 0x20);
    h.write_word(kTcb + 0x18, 3);
    h.write_word(kTcb + 0x1C, kTcb2 & 0x1FFFFFFFu);
    for (u32 r = 1; r < 32; ++r) h.write_word(kTcb2 + 8 + 4 * r, 0x7000u + r);
    h.write_word(kTcb2 + 0x88, kSentinel);
    h.write_word(kTcb2 + 0x94, 0x404);
    RunReport r = h.call(0x1F6C);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(h.cpu().gpr[16], 0x7010u);
    EXPECT_EQ(h.cpu().gpr[29], 0x701Du);
    EXPECT_EQ(h.read_word(kTcb + 0x88), 0x80010104u);
    EXPECT_EQ(h.read_word(kTcb + 0x10), 1u);
}

// ---------------------------------------------------------------------------
// Call dispatchers and small routines
// ---------------------------------------------------------------------------

TEST(KernelCalls, VectorsReachTheirTableEntries) {
    using namespace mips_asm;
    struct Case {
        u32 vector, number, entry_addr, ident;
    } cases[] = {
        {0xA0, 0x3F, 0x800002FCu, 0xA0},
        {0xB0, 0x00, 0x800049CCu, 0xB0},
        {0xC0, 0x1F, 0x800049C8u, 0xC0},
        {0xA0, 0xC0, 0x80000500u, 0xA0},  // past the A0 table: the first kernel word
    };
    for (const Case& c : cases) {
        GuestHarness h;
        boot_kernel(h);
        const u32 dispatcher = c.vector == 0xA0 ? 0x2A80 : c.vector == 0xB0 ? 0x2AA0 : 0x2AC0;
        write_code(h, 0x80000000u + c.vector, {lui(T0, 0), addiu(T0, T0, dispatcher), jr(T0), nop});
        constexpr u32 kTarget = 0x80008100u;
        h.write_word(c.entry_addr, kTarget & 0x1FFFFFFFu);
        GuestCall seen{};
        u32 t0 = 0, t1 = 0;
        h.stub(kTarget, [&](CPUState& cpu) {
            t0 = cpu.gpr[8];
            t1 = cpu.gpr[9];
            seen.ra = cpu.gpr[31];
            for (int i = 0; i < 4; ++i) seen.args[i] = cpu.gpr[4 + i];
        });
        h.cpu().gpr[9] = c.number;
        RunReport r = h.call(c.vector, {1, 2, 3, 4});
        ASSERT_EQ(r.stop, Stop::Returned) << std::hex << c.vector << " " << r.fatal_reason;
        EXPECT_EQ(r.interpreted, 0u);
        EXPECT_EQ(t0, c.ident);
        EXPECT_EQ(t1, c.number);
        EXPECT_EQ(seen.ra, kSentinel);
        EXPECT_EQ(seen.args[3], 4u);
    }
}

TEST(KernelCalls, AnOverflowingCallNumberStopsWithTheOverflowReport) {
    GuestHarness h;
    boot_kernel(h);
    h.cpu().gpr[9] = 0x1FFFFF80u;
    RunReport r = h.call(0x2A80);
    EXPECT_EQ(r.stop, Stop::Fatal);
    EXPECT_NE(r.fatal_reason.find("OVERFLOW"), std::string::npos) << r.fatal_reason;
}

TEST(KernelCalls, ReportTrampolineAndDelay) {
    GuestHarness h;
    boot_kernel(h);
    // Unimplemented-call report: (identifier, number, return address).
    u32 args[3] = {};
    h.stub(0xBFC05C8Cu, [&](CPUState& cpu) {
        for (int i = 0; i < 3; ++i) args[i] = cpu.gpr[4 + i];
    });
    h.cpu().gpr[8] = 0xB0;
    h.cpu().gpr[9] = 0x5B;
    RunReport r = h.call(0x2AFC);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(args[0], 0xB0u);
    EXPECT_EQ(args[1], 0x5Bu);
    EXPECT_EQ(args[2], kSentinel);
    // Print trampoline: kernel call A0:3Fh with the caller's return address.
    u32 ra = 0, a0 = 0;
    h.kernel_stub(0xA0, 0x3F, [&](CPUState& cpu) {
        ra = cpu.gpr[31];
        a0 = cpu.gpr[4];
    });
    r = h.call(0x2B14, {0x1234});
    ASSERT_EQ(r.stop, Stop::Returned);
    EXPECT_EQ(ra, kSentinel);
    EXPECT_EQ(a0, 0x1234u);
    // Delay: count + 1 passes, the home slot left at 0xFFFFFFFF.
    for (u32 count : {0u, 3u}) {
        r = h.call(0x2B20, {count});
        ASSERT_EQ(r.stop, Stop::Returned);
        EXPECT_EQ(h.cpu().gpr[2], 0u);
        EXPECT_EQ(h.read_word(h.cpu().gpr[29]), 0xFFFFFFFFu);
        u32 passes = 0;
        for (u32 pc : r.irq_check_pcs) passes += pc == 0xBFC1E4D4u + 0x2B24u - 0x500u;
        EXPECT_EQ(passes, count) << "a back edge per repeated pass";
    }
}

}  // namespace
