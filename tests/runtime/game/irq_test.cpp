// The interrupt-callback system: start-up, set-callback, the dispatcher,
// stop and restart, the callback API, the mask routines and set-jump /
// long-jump.
#include <gmock/gmock.h>

#include "runtime/devices/interrupts.h"
#include "sdk_fixture.h"

namespace sdktest {
namespace {

constexpr u32 kState = 0x800AD220u;
constexpr u32 kInCallback = kState + 2u, kCallbacks = kState + 4u, kEnabled = kState + 48u;
constexpr u32 kJumpBuffer = 0x800AD258u;
constexpr u32 kServiceTable = 0x800AE288u;
constexpr u32 kUnhandled = 0x800AE2B8u;
constexpr u32 kPrint = 0x8005FE10u;
constexpr u32 kStart = 0x8007C2C8u, kSetCallback = 0x8007C724u, kDispatcher = 0x8007C53Cu;

std::vector<std::vector<u32>> kernel_calls(const RunReport& r) {
    std::vector<std::vector<u32>> out;
    for (const GuestCall& c : r.calls) out.push_back({c.target, c.function, c.args[0], c.args[1]});
    return out;
}

void stub_kernel(GuestHarness& h) {
    for (u32 n : {0x17u, 0x18u, 0x19u, 0x5Bu}) h.kernel_stub(0xB0, n);
    h.kernel_stub(0xC0, 0x0A);
    h.kernel_stub(0xA0, 0x72);
}

u32 mask_register(GuestHarness& h) { return h.cpu().read_word(kIrqMask) & 0xFFFFu; }

TEST(SdkIrq, StartUpInstallsTheVblankAndDmaHandlers) {
    GuestHarness h;
    load(h);
    plant_system_data(h);
    stub_kernel(h);
    for (u32 i = 1; i < 1050; ++i) h.write_word(kState + 4u * i, 0xEEEEEEEEu);
    u32 mask_at_a072 = 0;
    h.kernel_stub(0xA0, 0x72, [&](CPUState& c) { mask_at_a072 = c.read_half(kIrqMask); });
    h.cpu().cop0[PSX_COP0_SR] = 0;
    RunReport r = h.call(kStart);
    expect_returned(r);

    EXPECT_EQ(h.cpu().gpr[V0], kState);
    EXPECT_EQ(half(h, kState), 1u);
    for (u32 n = 0; n < 11; ++n) {
        const u32 expected = n == 0 ? 0x8007CB00u : n == 3 ? 0x8007CC20u : 0u;
        EXPECT_EQ(h.read_word(kCallbacks + 4u * n), expected) << n;
    }
    EXPECT_EQ(half(h, kEnabled), 0x0009u);
    EXPECT_EQ(h.read_word(kServiceTable + 4u), 0x8007CDA4u);
    EXPECT_EQ(h.read_word(kServiceTable + 20u), 0x8007CB78u);
    EXPECT_EQ(h.cpu().read_word(kDmaControl), 0x33333333u);
    EXPECT_EQ(mask_at_a072, 0x0009u);
    EXPECT_EQ(h.read_word(kJumpBuffer), 0x8007C4C8u);       // the set-jump's return point
    EXPECT_EQ(h.read_word(kJumpBuffer + 4u), 0x800AE238u);  // the private stack
    EXPECT_EQ(h.cpu().cop0[PSX_COP0_SR] & 1u, 1u);          // critical section left
    bool hooked = false;
    for (const GuestCall& c : r.calls) hooked |= c.target == 0xB0 && c.function == 0x19 && c.args[0] == kJumpBuffer;
    EXPECT_TRUE(hooked);
    // The VBlank handler's installation handed vertical blanks to the library.
    bool ack_off = false, counter_off = false;
    for (const GuestCall& c : r.calls) {
        ack_off |= c.target == 0xB0 && c.function == 0x5B && c.args[0] == 0;
        counter_off |= c.target == 0xC0 && c.function == 0x0A && c.args[0] == 3 && c.args[1] == 0;
    }
    EXPECT_TRUE(ack_off);
    EXPECT_TRUE(counter_off);

    r = h.call(kStart);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_TRUE(r.calls.empty());
    for (const auto& d : r.ram_diff) EXPECT_TRUE(d.addr >= GuestHarness::kStackTop - 0x100u) << std::hex << d.addr;
}

TEST(SdkIrq, SetCallbackTellsTheKernelAboutVblankAndCounters) {
    struct Case {
        u32 source, old_fn, new_fn;
        std::vector<std::vector<u32>> calls;
    } cases[] = {
        {0, 0, 0x80100000u, {{0xB0, 0x5B, 0, 0}, {0xC0, 0x0A, 3, 0}}},
        {0, 0x80100000u, 0, {{0xB0, 0x5B, 1, 0}, {0xC0, 0x0A, 3, 1}}},
        {4, 0, 0x80100000u, {{0xC0, 0x0A, 0, 0}}},
        {5, 0, 0x80100000u, {{0xC0, 0x0A, 1, 0}}},
        {6, 0x80100000u, 0, {{0xC0, 0x0A, 2, 1}}},
        {1, 0, 0x80100000u, {}}, {2, 0, 0x80100000u, {}}, {3, 0, 0x80100000u, {}},
        {7, 0, 0x80100000u, {}}, {10, 0x80100000u, 0, {}},
    };
    GuestHarness h;
    load(h);
    plant_system_data(h);
    stub_kernel(h);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "source " << k.source << " to " << std::hex << k.new_fn);
        h.write_word(kState, 1);  // running
        h.write_word(kCallbacks + 4u * k.source, k.old_fn);
        const u32 bit = 1u << k.source;
        const u32 before = k.old_fn ? bit | 0x100u : 0x100u;
        h.write_word(kEnabled, before);
        h.cpu().write_word(kIrqMask, before);
        u32 mask_during = 0xFFFF;
        h.kernel_stub(0xC0, 0x0A, [&](CPUState& c) { mask_during = c.read_half(kIrqMask); });
        RunReport r = h.call(0x8007C2F8u, {k.source, k.new_fn});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], k.old_fn);
        EXPECT_EQ(h.read_word(kCallbacks + 4u * k.source), k.new_fn);
        const u32 after = k.new_fn ? before | bit : before & ~bit;
        EXPECT_EQ(half(h, kEnabled), after);
        EXPECT_EQ(mask_register(h), after);
        std::vector<std::vector<u32>> kernel;
        for (auto& c : kernel_calls(r))
            if (c[0] == 0xB0 || c[0] == 0xC0) kernel.push_back(c[0] == 0xB0 ? std::vector<u32>{c[0], c[1], c[2], 0} : c);
        EXPECT_EQ(kernel, k.calls);
        if (!k.calls.empty() && k.calls.back()[0] == 0xC0) {
            EXPECT_EQ(mask_during, 0u);
        }
    }
}

TEST(SdkIrq, SetCallbackRefusesTheSameCallbackAndAStoppedSystem) {
    GuestHarness h;
    load(h);
    plant_system_data(h);
    stub_kernel(h);
    h.write_word(kState, 1);
    h.write_word(kCallbacks + 8u, 0x80100000u);
    RunReport r = h.call(kSetCallback, {2u, 0x80100000u});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0x80100000u);
    for (const auto& m : r.mmio) EXPECT_FALSE(m.write && m.phys == kIrqMask);

    h.write_word(kState, 0);
    r = h.call(kSetCallback, {2u, 0x80100040u});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0x80100000u);
    EXPECT_EQ(h.read_word(kCallbacks + 8u), 0x80100000u);
    EXPECT_TRUE(r.calls.empty());
}

// ---------------------------------------------------------------------------
// Dispatcher
// ---------------------------------------------------------------------------

constexpr u32 kCb0 = 0x80100000u, kCb3 = 0x80100010u, kCb5 = 0x80100020u;

struct DispatcherRig {
    std::vector<u32> order;
    std::vector<u32> in_callback;
    int reraise0 = 0;
};

// A running system with callbacks at sources 0, 3 and 5; B0:17h ends the run.
void prepare_dispatcher(GuestHarness& h, DispatcherRig& rig, u32 enabled) {
    load(h);
    plant_system_data(h);
    h.write_word(kState, 1);
    h.write_word(kCallbacks, kCb0);
    h.write_word(kCallbacks + 12u, kCb3);
    h.write_word(kCallbacks + 20u, kCb5);
    h.write_word(kEnabled, enabled);
    h.kernel_stub(0xB0, 0x17, [](CPUState& c) { c.gpr[RA] = GuestHarness::kSentinel; });
    h.stub(kPrint);
    for (u32 cb : {kCb0, kCb3, kCb5})
        h.stub(cb, [&rig, cb](CPUState& c) {
            rig.order.push_back(cb);
            rig.in_callback.push_back(c.read_half(kInCallback));
            if (cb == kCb0 && rig.reraise0 > 0) {
                --rig.reraise0;
                psx_irq_raise(1u);
            }
        });
    h.cpu().gpr[SP] = 0x800AE238u;
}

std::vector<u32> status_writes(const RunReport& r) {
    std::vector<u32> out;
    for (const auto& m : r.mmio)
        if (m.write && m.phys == kIrqStatus) out.push_back(m.value);
    return out;
}

TEST(SdkIrqDispatcher, PendingTimesMaskTimesCallbacks) {
    struct Case {
        u32 pending, mask, enabled;
        std::vector<u32> acks, order;
    } cases[] = {
        {0x0009, 0x0009, 0x0029, {0xFFFE, 0xFFF7}, {kCb0, kCb3}},
        {0x0009, 0x0001, 0x0029, {0xFFFE}, {kCb0}},
        {0x0029, 0xFFFF, 0x0009, {0xFFFE, 0xFFF7}, {kCb0, kCb3}},
        {0x0020, 0x0020, 0x0029, {0xFFDF}, {kCb5}},
        {0x0000, 0xFFFF, 0x0029, {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "pending " << k.pending << " mask " << k.mask);
        GuestHarness h;
        DispatcherRig rig;
        prepare_dispatcher(h, rig, k.enabled);
        h.cpu().write_word(kIrqMask, k.mask);
        psx_irq_raise(k.pending);
        RunReport r = h.call(kDispatcher);
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        std::vector<u32> acks = status_writes(r);
        EXPECT_EQ(acks, k.acks);
        EXPECT_EQ(rig.order, k.order);
        for (u32 f : rig.in_callback) EXPECT_EQ(f, 1u);
        EXPECT_EQ(half(h, kInCallback), 0u);
        EXPECT_EQ(r.calls.back().function, 0x17u);
    }
}

TEST(SdkIrqDispatcher, SourceRaisedDuringItsCallbackGetsASecondPass) {
    GuestHarness h;
    DispatcherRig rig;
    rig.reraise0 = 1;
    prepare_dispatcher(h, rig, 0x0009);
    h.cpu().write_word(kIrqMask, 0x0009);
    psx_irq_raise(0x0009u);
    RunReport r = h.call(kDispatcher);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(rig.order, (std::vector<u32>{kCb0, kCb3, kCb0}));
    EXPECT_EQ(status_writes(r), (std::vector<u32>{0xFFFE, 0xFFF7, 0xFFFE}));
}

// A pending unmasked source without a callback is counted; the 2,050th run
// in a row prints, acknowledges everything and restarts the count.
TEST(SdkIrqDispatcher, UnhandledInterruptIsReportedOnThe2050thRun) {
    GuestHarness h;
    DispatcherRig rig;
    prepare_dispatcher(h, rig, 0x0009);
    h.cpu().write_word(kIrqMask, 0x0004);
    psx_irq_raise(0x0004u);
    RunReport r = h.call(kDispatcher);
    ASSERT_EQ(r.stop, Stop::Returned);
    EXPECT_EQ(h.read_word(kUnhandled), 1u);
    EXPECT_EQ(r.calls.size(), 1u);  // B0:17h only

    h.write_word(kUnhandled, 2048);
    r = h.call(kDispatcher);  // the 2,049th
    EXPECT_EQ(h.read_word(kUnhandled), 2049u);
    EXPECT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(h.cpu().read_word(kIrqStatus) & 4u, 4u);

    r = h.call(kDispatcher);  // the 2,050th
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].target, kPrint);
    EXPECT_EQ(r.calls[0].args[0], 0x80011910u);
    EXPECT_EQ(r.calls[0].args[1] & 4u, 4u);
    EXPECT_EQ(r.calls[0].args[2], 0x0004u);
    EXPECT_EQ(h.read_word(kUnhandled), 0u);
    EXPECT_EQ(h.cpu().read_word(kIrqStatus) & 0xFFFFu, 0u);

    r = h.call(kDispatcher);  // nothing pending: the count stays 0
    EXPECT_EQ(h.read_word(kUnhandled), 0u);
}

TEST(SdkIrqDispatcher, NotRunningPrintsTheStatusAndReturns) {
    GuestHarness h;
    DispatcherRig rig;
    prepare_dispatcher(h, rig, 0x0009);
    h.write_word(kState, 0);
    h.cpu().write_word(kIrqMask, 0x0001);
    psx_irq_raise(0x0001u);
    RunReport r = h.call(kDispatcher);
    ASSERT_EQ(r.stop, Stop::Returned);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].target, kPrint);
    EXPECT_EQ(r.calls[0].args[0], 0x800118F4u);
    EXPECT_EQ(r.calls[0].args[1] & 1u, 1u);
    EXPECT_EQ(r.calls[1].function, 0x17u);
    EXPECT_TRUE(status_writes(r).empty());
    EXPECT_TRUE(rig.order.empty());
    EXPECT_EQ(h.cpu().read_word(kIrqStatus) & 1u, 1u);
}

// ---------------------------------------------------------------------------
// Stop, restart, the callback API and the mask routines
// ---------------------------------------------------------------------------

TEST(SdkIrq, StopAndRestartKeepMaskDmaAndCallbacks) {
    GuestHarness h;
    load(h);
    plant_system_data(h);
    stub_kernel(h);
    expect_returned(h.call(kStart));
    h.cpu().write_word(kIrqMask, 0x000D);
    h.cpu().write_word(kDmaControl, 0x3B333B33u);
    const u32 dma = h.cpu().read_word(kDmaControl);

    RunReport r = h.call(0x8007C3BCu);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], kState);
    EXPECT_EQ(half(h, kState), 0u);
    EXPECT_EQ(mask_register(h), 0u);
    EXPECT_EQ(h.cpu().read_word(kDmaControl), dma & 0x77777777u);
    EXPECT_EQ(h.cpu().cop0[PSX_COP0_SR] & 1u, 0u);  // left inside the critical section
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].function, 0x18u);
    expect_returned(h.call(0x8007C3BCu));
    EXPECT_EQ(h.cpu().gpr[V0], 0u);

    r = h.call(0x8007C3ECu);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], kState);
    EXPECT_EQ(half(h, kState), 1u);
    EXPECT_EQ(mask_register(h), 0x000Du);
    EXPECT_EQ(h.cpu().read_word(kDmaControl), dma);
    EXPECT_EQ(h.cpu().cop0[PSX_COP0_SR] & 1u, 1u);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].function, 0x19u);
    EXPECT_EQ(r.calls[0].args[0], kJumpBuffer);
    EXPECT_EQ(h.read_word(kCallbacks), 0x8007CB00u);
    expect_returned(h.call(0x8007C3ECu));
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
}

TEST(SdkIrq, CallbackApiAndMaskRoutines) {
    GuestHarness h;
    load(h);
    plant_system_data(h);
    constexpr u32 kSlotSetter = 0x80100300u;
    h.write_word(kServiceTable + 20u, kSlotSetter);
    h.stub(kSlotSetter, [](CPUState& c) { c.gpr[V0] = 0xABCu; });
    RunReport r = h.call(0x8007C358u, {0x80100400u});
    expect_returned(r);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].args[0], 4u);
    EXPECT_EQ(r.calls[0].args[1], 0x80100400u);
    EXPECT_EQ(h.cpu().gpr[V0], 0xABCu);
    r = h.call(0x8007C38Cu, {6u, 0x80100500u});
    expect_returned(r);
    EXPECT_EQ(r.calls[0].args[0], 6u);
    EXPECT_EQ(r.calls[0].args[1], 0x80100500u);

    h.cpu().write_word(kIrqMask, 0x0041);
    r = h.call(0x8007C444u, {0x10009u});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0x0041u);
    EXPECT_EQ(mask_register(h), 0x0009u);
    expect_returned(h.call(0x8007C42Cu));
    EXPECT_EQ(h.cpu().gpr[V0], 0x0009u);

    for (u32 flag : {1u, 0u}) {
        h.write_word(kState, flag << 16);
        expect_returned(h.call(0x8007C41Cu));
        EXPECT_EQ(h.cpu().gpr[V0], flag);
    }
}

// ---------------------------------------------------------------------------
// Set-jump and long-jump
// ---------------------------------------------------------------------------

TEST(SdkJump, SetJumpRecordsAndLongJumpResumes) {
    GuestHarness h;
    load(h);
    constexpr u32 kBuf = 0x80100000u;
    CPUState& c = h.cpu();
    for (u32 r = S0; r <= S0 + 7; ++r) c.gpr[r] = 0x1000u * r;
    c.gpr[GP] = 0x800AECA8u;
    c.gpr[SP] = 0x801FF000u;
    c.gpr[FP] = 0x801FF100u;
    RunReport r = h.call(0x8007CA28u, {kBuf});
    expect_returned(r);
    EXPECT_EQ(c.gpr[V0], 0u);
    const u32 expected[12] = {GuestHarness::kSentinel, 0x801FF000u, 0x801FF100u, 0x10000u, 0x11000u, 0x12000u,
                              0x13000u, 0x14000u, 0x15000u, 0x16000u, 0x17000u, 0x800AECA8u};
    for (u32 i = 0; i < 12; ++i) EXPECT_EQ(h.read_word(kBuf + 4u * i), expected[i]) << i;

    for (u32 value : {5u, 0u}) {
        for (u32 reg = 1; reg < 32; ++reg) c.gpr[reg] = 0xDEAD0000u + reg;
        c.gpr[A0] = kBuf;
        c.gpr[A1] = value;
        r = h.run(0x8007CA64u);
        expect_returned(r);
        EXPECT_EQ(c.gpr[V0], value);
        EXPECT_EQ(c.gpr[A0], kBuf);
        EXPECT_EQ(c.gpr[A1], value);
        EXPECT_EQ(c.gpr[V1], 0xDEAD0003u);
        EXPECT_EQ(c.gpr[A2], 0xDEAD0006u);
        EXPECT_EQ(c.gpr[SP], 0x801FF000u);
        EXPECT_EQ(c.gpr[FP], 0x801FF100u);
        EXPECT_EQ(c.gpr[GP], 0x800AECA8u);
        for (u32 reg = S0; reg <= S0 + 7; ++reg) EXPECT_EQ(c.gpr[reg], 0x1000u * reg);
        EXPECT_TRUE(r.ram_diff.empty());
    }
}

}  // namespace
}  // namespace sdktest
