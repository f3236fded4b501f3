// The executable's entry routine, the kernel-call stubs, the critical
// sections and the root-counter helpers, run through the dispatcher on
// prepared RAM with their callees stubbed.
#include <gmock/gmock.h>

#include <algorithm>

#include "sdk_fixture.h"
#include "sdk_lib_rows.h"
#include "sdk_sys_rows.h"

namespace sdktest {
namespace {

constexpr u32 kEntry = 0x8005F58Cu;
constexpr u32 kMain = 0x80031294u;
constexpr u32 kBss = 0x800AECA8u, kBssEnd = 0x800BAF40u;
constexpr u32 kRamSizeWord = 0x8005F63Cu, kStackSizeWord = 0x800AE310u;
constexpr u32 kRamSize = 0x200000u, kStackSize = 0x8000u;

struct StartUpRun {
    u32 heap_a0 = 0, heap_a1 = 0, heap_calls = 0;
    u32 main_sp = 0, main_fp = 0, main_gp = 0, main_ra = 0;
};

// Start-up over RAM filled with 0xA5; A0:39h and main stubbed, main ending
// the run by returning to the harness.
void prepare_start_up(GuestHarness& h, StartUpRun& out) {
    TextImage t;
    t.word(kRamSizeWord, kRamSize);
    load(h, t);
    std::vector<u8> fill(kBssEnd + 8u - kBss, 0xA5);
    h.write_ram(kBss, fill.data(), static_cast<u32>(fill.size()));
    h.write_word(kStackSizeWord, kStackSize);
    h.kernel_stub(0xA0, 0x39, [&out](CPUState& c) {
        out.heap_a0 = c.gpr[A0];
        out.heap_a1 = c.gpr[A1];
        ++out.heap_calls;
    });
    h.stub(kMain, [&out](CPUState& c) {
        out.main_sp = c.gpr[SP];
        out.main_fp = c.gpr[FP];
        out.main_gp = c.gpr[GP];
        out.main_ra = c.gpr[RA];
        c.gpr[RA] = GuestHarness::kSentinel;
    });
}

TEST(SdkStartUp, ClearsTheDataSetsTheLayoutAndEntersMain) {
    GuestHarness h;
    StartUpRun run;
    prepare_start_up(h, run);
    u32 loop_checks = 0;
    h.script_irq_checks([&](CPUState&, u32 pc, u32) { loop_checks += pc == 0x8005F59Cu; });
    RunReport r = h.call(kEntry);
    expect_returned(r);

    EXPECT_EQ(h.read_word(kBss), GuestHarness::kSentinel);  // the BIOS's return address
    u32 nonzero = 0;
    for (u32 a = kBss + 4u; a < kBssEnd; a += 4) nonzero += h.read_word(a) != 0;
    EXPECT_EQ(nonzero, 0u);
    EXPECT_EQ(h.read_word(kBssEnd), 0xA5A5A5A5u);
    EXPECT_EQ(h.read_word(kStackSizeWord), kStackSize);
    EXPECT_EQ(loop_checks, (kBssEnd - kBss) / 4u - 1u);  // every backward branch of the clear

    EXPECT_EQ(run.heap_calls, 1u);
    EXPECT_EQ(run.heap_a0, 0x800BAF44u);
    EXPECT_EQ(run.heap_a1, kRamSize - kStackSize - 0x000BAF40u);
    EXPECT_EQ(run.main_sp, 0x80000000u | kRamSize);
    EXPECT_EQ(run.main_fp, run.main_sp);
    EXPECT_EQ(run.main_gp, kBss);
    EXPECT_EQ(run.main_ra, 0x8005F634u);
}

// Entered at the clear loop's head (as after an interrupt taken at its
// branch), the clear goes on with the word v0 names.
TEST(SdkStartUp, ClearResumesAtTheLoopHead) {
    GuestHarness h;
    StartUpRun run;
    prepare_start_up(h, run);
    h.cpu().gpr[V0] = kBssEnd - 16u;
    h.cpu().gpr[V1] = kBssEnd;
    h.cpu().gpr[RA] = 0x80010000u;  // the BIOS's return address
    RunReport r = h.run(0x8005F59Cu);
    expect_returned(r);
    EXPECT_EQ(h.read_word(kBssEnd - 20u), 0xA5A5A5A5u);
    for (u32 a = kBssEnd - 16u; a < kBssEnd; a += 4) EXPECT_EQ(h.read_word(a), 0u) << std::hex << a;
    EXPECT_EQ(h.read_word(kBss), 0x80010000u);
    EXPECT_EQ(run.heap_calls, 1u);
}

// Should main come back, the five words after it run and the heap call follows.
TEST(SdkStartUp, ReturnFromMainFallsIntoTheHeapCall) {
    GuestHarness h;
    load(h);
    u32 heap_calls = 0;
    h.kernel_stub(0xA0, 0x39, [&](CPUState& c) {
        if (++heap_calls == 2) c.gpr[RA] = GuestHarness::kSentinel;
    });
    h.cpu().gpr[RA] = 0x8005F634u;
    RunReport r = h.run(0x8005F634u);
    expect_returned(r);
    EXPECT_EQ(heap_calls, 2u);
}

TEST(SdkStartUp, EmptyRoutineChangesNothing) {
    GuestHarness h;
    load(h);
    for (u32 i = 1; i < 31; ++i) h.cpu().gpr[i] = 0x1000u + i;
    const CPUState before = h.cpu();
    RunReport r = h.call(0x8005F584u);
    expect_returned(r);
    for (u32 i = 1; i < 31; ++i) EXPECT_EQ(h.cpu().gpr[i], before.gpr[i]) << i;
    EXPECT_TRUE(r.ram_diff.empty());
}

struct KernelStub {
    u32 entry, vector, number;
};
constexpr KernelStub kStubs[] = {
    {0x8005F648, 0xA0, 0x39}, {0x8005F658, 0xA0, 0x70}, {0x8005F668, 0xB0, 0x08}, {0x8005F678, 0xB0, 0x0B},
    {0x8005F688, 0xB0, 0x0C}, {0x8005F698, 0xB0, 0x0E}, {0x8005F6A8, 0xB0, 0x0F}, {0x8005F6B8, 0xB0, 0x10},
    {0x8005F6E8, 0xB0, 0x32}, {0x8005F6F8, 0xB0, 0x34}, {0x8005F708, 0xB0, 0x35}, {0x8005F718, 0xB0, 0x36},
    {0x8005F728, 0xB0, 0x41}, {0x8005F738, 0xB0, 0x42}, {0x8005F748, 0xB0, 0x43}, {0x8005F758, 0xB0, 0x44},
    {0x8005FBE8, 0xB0, 0x12}, {0x8005FBF8, 0xB0, 0x13}, {0x8005FC08, 0xB0, 0x14}, {0x8005FC18, 0xB0, 0x15},
    {0x8005FC28, 0xB0, 0x5B}, {0x8005FC38, 0xC0, 0x02}, {0x8005FC48, 0xC0, 0x03}, {0x8005FCE8, 0xA0, 0x44},
    {0x8007C0C4, 0xB0, 0x16}, {0x8007C2B8, 0xC0, 0x0A}, {0x8007C9E0, 0xA0, 0x72}, {0x8007C9F8, 0xB0, 0x17},
    {0x8007CA08, 0xB0, 0x18}, {0x8007CA18, 0xB0, 0x19},
};

// Every stub reaches its service with the caller's arguments, stack and
// return address; only t1 and t2 change on the way.
TEST(SdkKernelStubs, EveryStubReachesItsService) {
    GuestHarness h;
    load(h);
    for (const KernelStub& s : kStubs) {
        SCOPED_TRACE(testing::Message() << std::hex << s.entry);
        h.kernel_stub(s.vector, s.number, [s](CPUState& c) { c.gpr[V0] = 0x5000u + s.number; });
        h.cpu().gpr[SP] = GuestHarness::kStackTop;
        RunReport r = h.call(s.entry, {0x11u, 0x22u, 0x33u, 0x44u});
        expect_returned(r);
        ASSERT_EQ(r.calls.size(), 1u);
        const GuestCall& c = r.calls[0];
        EXPECT_EQ(c.target, s.vector);
        EXPECT_EQ(c.function, s.number);
        EXPECT_EQ((std::vector<u32>{c.args[0], c.args[1], c.args[2], c.args[3]}),
                  (std::vector<u32>{0x11u, 0x22u, 0x33u, 0x44u}));
        EXPECT_EQ(c.ra, GuestHarness::kSentinel);
        EXPECT_EQ(c.sp, GuestHarness::kStackTop);
        EXPECT_EQ(h.cpu().gpr[V0], 0x5000u + s.number);
        EXPECT_EQ(h.cpu().gpr[T2], s.vector);
        EXPECT_EQ(h.cpu().gpr[T1], s.number);
        EXPECT_TRUE(r.ram_diff.empty());
    }
}

// Entered at its fourth word a stub runs no kernel call of its own and
// continues with the routine behind it.
TEST(SdkKernelStubs, FourthWordRunsOnIntoTheNextRoutine) {
    GuestHarness h;
    load(h);
    for (const KernelStub& s : kStubs) h.kernel_stub(s.vector, s.number);
    for (size_t i = 0; i + 1 < std::size(kStubs); ++i) {
        const KernelStub& s = kStubs[i];
        const KernelStub& next = kStubs[i + 1];
        const u32 tail = s.entry + 12u;
        const u32 after = s.entry == 0x8007C9E0u ? s.entry + 24u : s.entry + 16u;
        if (after != next.entry) continue;
        SCOPED_TRACE(testing::Message() << std::hex << tail);
        h.cpu().gpr[RA] = GuestHarness::kSentinel;
        RunReport r = h.run(tail);
        expect_returned(r);
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].target, next.vector);
        EXPECT_EQ(r.calls[0].function, next.number);
    }
    // Behind B0:44h: the global-pointer routine.
    h.cpu().gpr[GP] = 0x800AECA8u;
    h.cpu().gpr[RA] = GuestHarness::kSentinel;
    RunReport r = h.run(0x8005F764u);
    expect_returned(r);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(h.cpu().gpr[V0], 0x800AECA8u);
}

TEST(SdkCriticalSection, EnterReportsThePreviousStateAndLeaveEnables) {
    GuestHarness h;
    load(h);
    CPUState& c = h.cpu();
    c.cop0[PSX_COP0_SR] = 0x00000001u;
    expect_returned(h.call(0x8005F6C8u));
    EXPECT_EQ(c.gpr[V0], 1u);
    EXPECT_EQ(c.gpr[A0], 1u);
    EXPECT_EQ(c.cop0[PSX_COP0_SR] & 1u, 0u);
    expect_returned(h.call(0x8005F6C8u));
    EXPECT_EQ(c.gpr[V0], 0u);  // no nesting count

    c.gpr[V0] = 0x77u;
    expect_returned(h.call(0x8005F6D8u));
    EXPECT_EQ(c.cop0[PSX_COP0_SR] & 0x401u, 0x401u);
    EXPECT_EQ(c.gpr[V0], 0x77u);
    EXPECT_EQ(c.gpr[A0], 2u);
}

// ---------------------------------------------------------------------------
// Root counters
// ---------------------------------------------------------------------------

constexpr u32 kCounters = 0x1F801100u;
constexpr u32 kCounterIrqBits[4] = {0x10u, 0x20u, 0x40u, 0x01u};

void plant_counter_data(GuestHarness& h) {
    h.write_word(0x800956A0u, kCounters);
    h.write_word(0x8009569Cu, kIrqStatus);
    for (u32 n = 0; n < 4; ++n) h.write_word(0x800956A4u + 4u * n, kCounterIrqBits[n]);
}

std::vector<harness::MmioAccess> counter_writes(const RunReport& r) {
    std::vector<harness::MmioAccess> out;
    for (const auto& m : r.mmio)
        if (m.write && m.phys >= kCounters && m.phys < kCounters + 0x30u) out.push_back(m);
    return out;
}

TEST(SdkRootCounters, SetUpWritesTheModeWordOfTheRequest) {
    struct Case {
        u32 a0, a2, mode;
    } cases[] = {
        {0xF4000001u, 0x2000u, 0x148u}, {0xF2000002u, 0x1000u, 0x258u}, {0xF2000002u, 0x1011u, 0x58u},
        {0x00000000u, 0x1011u, 0x59u},  {0x00000000u, 0x0010u, 0x149u}, {0x00000001u, 0x0001u, 0x48u},
        {0x00000002u, 0x0000u, 0x248u},
    };
    GuestHarness h;
    load(h);
    plant_counter_data(h);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.a0 << " " << k.a2);
        RunReport r = h.call(0x8005F778u, {k.a0, 0x12345u, k.a2});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 1u);
        const u32 block = kCounters + 16u * (k.a0 & 0xFFFFu);
        auto w = counter_writes(r);
        ASSERT_EQ(w.size(), 3u);
        EXPECT_EQ(w[0].phys, block + 4u);
        EXPECT_EQ(w[0].value, 0u);
        EXPECT_EQ(w[1].phys, block + 8u);
        EXPECT_EQ(w[1].value, 0x2345u);  // the low 16 bits of the target
        EXPECT_EQ(w[2].phys, block + 4u);
        EXPECT_EQ(w[2].value, k.mode);
        for (const auto& m : w) EXPECT_EQ(m.width, 2u);
    }
}

TEST(SdkRootCounters, CounterThreeIsRefusedButItsMaskBitIsTaken) {
    GuestHarness h;
    load(h);
    plant_counter_data(h);
    for (u32 fn : {0x8005F778u, 0x8005F814u, 0x8005F8B8u}) {
        RunReport r = h.call(fn, {0xF2000003u, 5u, 0x1000u});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0u);
        EXPECT_TRUE(counter_writes(r).empty());
    }
    h.cpu().write_word(kIrqMask, 0);
    RunReport r = h.call(0x8005F84Cu, {0xF2000003u});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(h.cpu().read_word(kIrqMask) & 0xFFFFu, kCounterIrqBits[3]);
}

TEST(SdkRootCounters, ReadResetEnableAndDisable) {
    GuestHarness h;
    load(h);
    plant_counter_data(h);
    RunReport r = h.call(0x8005F814u, {0xF4000001u});
    expect_returned(r);
    auto read = std::find_if(r.mmio.begin(), r.mmio.end(), [](const auto& m) { return !m.write && m.phys == kCounters + 0x10u; });
    ASSERT_NE(read, r.mmio.end());
    EXPECT_EQ(read->width, 2u);
    EXPECT_EQ(h.cpu().gpr[V0], read->value & 0xFFFFu);

    r = h.call(0x8005F8B8u, {0xF2000002u});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    auto w = counter_writes(r);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].phys, kCounters + 0x20u);
    EXPECT_EQ(w[0].value, 0u);

    h.cpu().write_word(kIrqMask, 0x0009u);
    r = h.call(0x8005F84Cu, {0xF2000002u});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    EXPECT_EQ(h.cpu().read_word(kIrqMask) & 0xFFFFu, 0x0049u);
    r = h.call(0x8005F880u, {0x00070000u});  // counter 0: only the low half counts
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    EXPECT_EQ(h.cpu().read_word(kIrqMask) & 0xFFFFu, 0x0049u);
    r = h.call(0x8005F880u, {0xF2000002u});
    expect_returned(r);
    EXPECT_EQ(h.cpu().read_word(kIrqMask) & 0xFFFFu, 0x0009u);
}

}  // namespace
}  // namespace sdktest
