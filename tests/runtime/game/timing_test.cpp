// The vertical-blank wait and counter, the DMA completion callbacks, the
// one-word controller interface, the video-mode word and the debug-link
// stubs.
#include <gmock/gmock.h>

#include <algorithm>

#include "sdk_fixture.h"

namespace sdktest {
namespace {

constexpr u32 kWait = 0x8007C0D4u;
constexpr u32 kCounter = 0x800AE2DCu;
constexpr u32 kSlots = 0x800AE2BCu;
constexpr u32 kLineSample = 0x800AD218u, kLastWait = 0x800AD21Cu;
// Stand-ins for the GPU status and root counter 1's value, planted in RAM
// through the library's pointer words.
constexpr u32 kGpuWord = 0x80100000u, kTimerWord = 0x80100004u;

struct VsyncRig {
    u32 passes_per_vblank = 0;  // 0: no vertical blank ever
    u32 passes = 0, counter_tests = 0, field_reads = 0, flip_field_after = 0;
};

// Every bounded-wait pass (its loop head) counts; a vertical blank adds 1
// to the counter after passes_per_vblank passes and moves the line timer.
void prepare_vsync(GuestHarness& h, VsyncRig& rig, u32 gpu_status) {
    load(h);
    h.write_word(0x800AD210u, kGpuWord);
    h.write_word(0x800AD214u, kTimerWord);
    h.write_word(kGpuWord, gpu_status);
    h.write_word(kTimerWord, 0x1234u);
    h.write_word(kLineSample, 0x1200u);
    h.stub(0x80079F8Cu);
    h.kernel_stub(0xB0, 0x5B);
    h.kernel_stub(0xC0, 0x0A);
    h.script_irq_checks([&rig](CPUState& c, u32 pc, u32) {
        if (pc == 0x8007C290u) ++rig.counter_tests;
        if (pc == 0x8007C1C4u && ++rig.field_reads == rig.flip_field_after)
            c.write_word(kGpuWord, c.read_word(kGpuWord) ^ 0x80000000u);
        if (pc != 0x8007C244u) return;
        ++rig.passes;
        if (rig.passes_per_vblank && rig.passes % rig.passes_per_vblank == 0) {
            c.write_word(kCounter, c.read_word(kCounter) + 1u);
            c.write_word(kTimerWord, (c.read_word(kTimerWord) + 263u) & 0xFFFFu);
        }
    });
}

TEST(SdkVsync, QueriesChangeNothing) {
    GuestHarness h;
    VsyncRig rig;
    prepare_vsync(h, rig, 0);
    h.write_word(kCounter, 77);
    h.write_word(kLastWait, 70);
    for (u32 mode : {0xFFFFFFFFu, 0xFFFFFFF9u, 1u, 1u}) {
        RunReport r = h.call(kWait, {mode});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], mode == 1 ? 0x34u : 77u);
        EXPECT_EQ(h.cpu().gpr[V1], 0x1200u);
        EXPECT_EQ(h.read_word(kLineSample), 0x1200u);
        EXPECT_EQ(h.read_word(kLastWait), 70u);
        EXPECT_TRUE(r.calls.empty());
    }
}

// (mode, L = the previous wait's counter, counter at the call) -> the
// counter at which the wait returns.
TEST(SdkVsync, WaitsReturnOnTheExpectedVerticalBlank) {
    struct Case {
        u32 mode, last, counter, returns_at;
    } cases[] = {{0, 10, 10, 11}, {0, 10, 14, 15}, {2, 10, 10, 12}, {3, 10, 11, 13}, {3, 10, 15, 16}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << k.mode << " L " << k.last << " C " << k.counter);
        GuestHarness h;
        VsyncRig rig;
        rig.passes_per_vblank = 40;
        prepare_vsync(h, rig, 0);
        h.write_word(kCounter, k.counter);
        h.write_word(kLastWait, k.last);
        RunReport r = h.call(kWait, {k.mode});
        expect_returned(r);
        EXPECT_EQ(h.read_word(kCounter), k.returns_at);
        EXPECT_EQ(h.read_word(kLastWait), k.returns_at);
        EXPECT_EQ(h.read_word(kLineSample), h.read_word(kTimerWord));
        EXPECT_EQ(h.cpu().gpr[V0], 0x34u);  // the lines at entry, not the time waited
        EXPECT_TRUE(r.calls.empty());
        // Returned on the vertical blank itself: no further pass after it.
        EXPECT_EQ(rig.passes, (k.returns_at - k.counter) * rig.passes_per_vblank);
    }
}

// After the set-up ran again (counter back at 0, the reference still
// large), the first wait times out at once; the call still waits for the
// next vertical blank.
TEST(SdkVsync, StaleReferenceTimesOutAtOnce) {
    GuestHarness h;
    VsyncRig rig;
    rig.passes_per_vblank = 40;
    prepare_vsync(h, rig, 0);
    h.write_word(kCounter, 0);
    h.write_word(kLastWait, 100);
    RunReport r = h.call(kWait, {0u});
    expect_returned(r);
    ASSERT_EQ(r.calls.size(), 3u);
    EXPECT_EQ(r.calls[0].target, 0x80079F8Cu);
    EXPECT_EQ(r.calls[0].args[0], 0x800118B0u);
    EXPECT_EQ((std::vector<u32>{r.calls[1].target, r.calls[1].function, r.calls[1].args[0]}),
              (std::vector<u32>{0xB0, 0x5B, 0}));
    EXPECT_EQ((std::vector<u32>{r.calls[2].target, r.calls[2].function, r.calls[2].args[0], r.calls[2].args[1]}),
              (std::vector<u32>{0xC0, 0x0A, 3, 0}));
    EXPECT_EQ(h.read_word(kLastWait), 1u);
}

// No vertical blank reaches the counter: the second wait gives up after
// testing the counter 32,768 times.
TEST(SdkVsync, TimeOutAfter32768Passes) {
    GuestHarness h;
    VsyncRig rig;
    prepare_vsync(h, rig, 0);
    h.write_word(kCounter, 5);
    h.write_word(kLastWait, 5);
    h.kernel_stub(0xC0, 0x0A, [](CPUState& c) { c.gpr[V0] = 1; });
    RunReport r = h.call(kWait, {0u});
    expect_returned(r);
    EXPECT_EQ(rig.counter_tests, 32768u);
    ASSERT_EQ(r.calls.size(), 3u);
    EXPECT_EQ(r.calls[0].target, 0x80079F8Cu);
    EXPECT_EQ(h.read_word(kLastWait), 5u);
    EXPECT_EQ(h.cpu().gpr[V0], 0x34u);
}

TEST(SdkVsync, InterlacedWaitSpinsUntilTheFieldChanges) {
    GuestHarness h;
    VsyncRig rig;
    rig.passes_per_vblank = 40;
    rig.flip_field_after = 5;
    prepare_vsync(h, rig, 1u << 22);
    h.write_word(kCounter, 3);
    h.write_word(kLastWait, 3);
    RunReport r = h.call(kWait, {0u});
    expect_returned(r);
    EXPECT_EQ(rig.field_reads, 5u);
    EXPECT_EQ(h.read_word(kLastWait), 4u);
}

TEST(SdkVsync, HandlerCountsAndCallsTheSlotsInOrder) {
    GuestHarness h;
    load(h);
    std::vector<u32> order;
    const u32 used[] = {0, 3, 4, 7};
    for (u32 i : used) {
        const u32 fn = 0x80100100u + 0x10u * i;
        h.write_word(kSlots + 4u * i, fn);
        h.stub(fn, [&order, i](CPUState& c) {
            order.push_back(i);
            EXPECT_EQ(c.gpr[A0], 0xA0u);
        });
    }
    h.write_word(kCounter, 41);
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
    RunReport r = h.call(0x8007CB00u, {0xA0u});
    expect_returned(r);
    EXPECT_EQ(order, (std::vector<u32>{0, 3, 4, 7}));
    EXPECT_EQ(h.read_word(kCounter), 42u);
    EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
}

TEST(SdkVsync, SetUpAndSlotSetter) {
    GuestHarness h;
    load(h);
    plant_system_data(h);
    h.kernel_stub(0xB0, 0x5B);
    h.kernel_stub(0xC0, 0x0A);
    h.write_word(0x800AD220u, 1);  // the callback system runs
    for (u32 i = 0; i < 8; ++i) h.write_word(kSlots + 4u * i, 0x1111u);
    h.write_word(kCounter, 9);
    RunReport r = h.call(0x8007CAA8u);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0x8007CB78u);
    EXPECT_EQ(h.read_word(kCounter), 0u);
    for (u32 i = 0; i < 8; ++i) EXPECT_EQ(h.read_word(kSlots + 4u * i), 0u);
    EXPECT_EQ(h.read_word(0x800AD224u), 0x8007CB00u);
    auto mode = std::find_if(r.mmio.begin(), r.mmio.end(), [](const auto& m) { return m.write && m.phys == 0x1F801114u; });
    ASSERT_NE(mode, r.mmio.end());
    EXPECT_EQ(mode->value, 0x107u);

    r = h.call(0x8007CB78u, {2u, 0x80100000u});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(h.read_word(kSlots + 8u), 0x80100000u);
    r = h.call(0x8007CB78u, {2u, 0x80100000u});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0x80100000u);
    EXPECT_TRUE(r.ram_diff.empty());
}

// ---------------------------------------------------------------------------
// DMA callbacks
// ---------------------------------------------------------------------------

constexpr u32 kDmaTable = 0x800AE2E8u;
constexpr u32 kRegWord = 0x80100800u;  // the DMA interrupt register, kept in RAM
constexpr u32 kMadrWords = 0x80100900u;

void prepare_dma(GuestHarness& h) {
    load(h);
    h.write_word(0x800AE2E4u, kRegWord);
    h.write_word(0x800AE308u, kMadrWords);
    for (u32 n = 0; n < 7; ++n) h.write_word(kMadrWords + 16u * n, 0x1000u + n);
    h.stub(0x8005FE10u);
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
}

// Flags of channels 2 and 4: each acknowledged alone, its callback called,
// channel 2 first. The register in RAM keeps what is written, so the
// callbacks stand in for the device: channel 2's keeps channel 4's flag
// set, channel 4's clears it.
TEST(SdkDma, HandlerAcknowledgesEachChannelAloneInOrder) {
    GuestHarness h;
    prepare_dma(h);
    h.write_word(kRegWord, 0x14840000u);
    std::vector<std::pair<u32, u32>> seen;  // (channel, register at the callback)
    h.write_word(kDmaTable + 8u, 0x80100100u);
    h.write_word(kDmaTable + 16u, 0x80100200u);
    h.stub(0x80100100u, [&](CPUState& c) {
        seen.emplace_back(2, c.read_word(kRegWord));
        EXPECT_EQ(c.gpr[A0], kRegWord);
        c.write_word(kRegWord, c.read_word(kRegWord) | 0x10000000u);
    });
    h.stub(0x80100200u, [&](CPUState& c) {
        seen.emplace_back(4, c.read_word(kRegWord));
        c.write_word(kRegWord, c.read_word(kRegWord) & ~0x10000000u);
    });
    RunReport r = h.call(0x8007CC20u);
    expect_returned(r);
    EXPECT_EQ(seen, (std::vector<std::pair<u32, u32>>{{2, 0x04840000u}, {4, 0x10840000u}}));
    EXPECT_EQ(r.calls.size(), 2u);  // no diagnostic
}

TEST(SdkDma, ErrorBitOrALoneMasterFlagPrintsTheRegisters) {
    for (u32 reg : {0x00008000u, 0x80000000u}) {
        GuestHarness h;
        prepare_dma(h);
        h.write_word(kRegWord, reg);
        RunReport r = h.call(0x8007CC20u);
        expect_returned(r);
        ASSERT_EQ(r.calls.size(), 8u);
        EXPECT_EQ(r.calls[0].args[0], 0x8001192Cu);
        EXPECT_EQ(r.calls[0].args[1], reg);
        for (u32 n = 0; n < 7; ++n) {
            EXPECT_EQ(r.calls[1 + n].args[0], 0x80011948u);
            EXPECT_EQ(r.calls[1 + n].args[1], n);
            EXPECT_EQ(r.calls[1 + n].args[2], 0x1000u + n);
        }
        EXPECT_EQ(h.read_word(kRegWord), reg);
    }
    GuestHarness h;
    prepare_dma(h);
    RunReport r = h.call(0x8007CC20u);
    expect_returned(r);
    EXPECT_TRUE(r.calls.empty());
    for (const auto& d : r.ram_diff) EXPECT_LT(d.addr, GuestHarness::kStackTop) << std::hex << d.addr;
}

TEST(SdkDma, SetterFollowsTheEntryWithTheEnableBit) {
    GuestHarness h;
    prepare_dma(h);
    h.write_word(kRegWord, 0x04000005u);
    RunReport r = h.call(0x8007CDA4u, {2u, 0x80100100u});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(h.read_word(kDmaTable + 8u), 0x80100100u);
    EXPECT_EQ(h.read_word(kRegWord), 0x00840005u);  // flag written 0, enable 2 and the master enable set

    r = h.call(0x8007CDA4u, {2u, 0x80100100u});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0x80100100u);
    EXPECT_TRUE(r.ram_diff.empty());

    h.write_word(kRegWord, 0x00140005u);
    r = h.call(0x8007CDA4u, {2u, 0u});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0x80100100u);
    EXPECT_EQ(h.read_word(kDmaTable + 8u), 0u);
    EXPECT_EQ(h.read_word(kRegWord), 0x00900005u);
}

TEST(SdkDma, SetUpClearsTheTableAndInstallsTheHandler) {
    GuestHarness h;
    load(h);
    plant_system_data(h);
    h.write_word(0x800AD220u, 1);
    for (u32 n = 0; n < 9; ++n) h.write_word(kDmaTable + 4u * n, 0x2222u);
    RunReport r = h.call(0x8007CBD0u);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0x8007CDA4u);
    for (u32 n = 0; n < 8; ++n) EXPECT_EQ(h.read_word(kDmaTable + 4u * n), 0u);
    EXPECT_EQ(h.read_word(kDmaTable + 32u), 0x2222u);
    EXPECT_EQ(h.read_word(0x800AD220u + 4u + 12u), 0x8007CC20u);
    EXPECT_EQ(h.cpu().read_word(kDicr) & 0x00FFFFFFu, 0u);
    expect_returned(h.call(0x8007CE4Cu, {kDmaTable, 0u}));
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
}

// ---------------------------------------------------------------------------
// One-word controller interface, video mode, debug link
// ---------------------------------------------------------------------------

constexpr u32 kButtons = 0x800B5C60u;

TEST(SdkPadWord, StartReadAndStop) {
    GuestHarness h;
    load(h);
    h.stub(0x8007C2C8u);
    h.stub(0x8005F910u);
    h.stub(0x8005FA58u, [](CPUState& c) { c.gpr[V0] = 1; });
    h.kernel_stub(0xB0, 0x5B, [](CPUState& c) { c.gpr[V0] = 0x5Bu; });
    h.kernel_stub(0xB0, 0x16);

    expect_returned(h.call(0x8007C07Cu));
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);  // before any start

    RunReport r = h.call(0x8007C02Cu, {0xFFFFFFF0u});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0x5Bu);
    EXPECT_EQ(h.read_word(0x800B8B08u), 0xFFFFFFF0u);
    ASSERT_EQ(r.calls.size(), 3u);
    EXPECT_EQ(r.calls[0].target, 0x8007C2C8u);
    EXPECT_EQ(r.calls[1].target, 0x8005F910u);
    EXPECT_EQ(r.calls[1].args[0], 0x20000001u);
    EXPECT_EQ(r.calls[1].args[1], kButtons);
    EXPECT_EQ(r.calls[2].function, 0x5Bu);
    EXPECT_EQ(r.calls[2].args[0], 0u);

    expect_returned(h.call(0x8007C07Cu));
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    h.write_word(kButtons, 0xFFFFBFFEu);
    expect_returned(h.call(0x8007C07Cu));
    EXPECT_EQ(h.cpu().gpr[V0], 0x00004001u);
    expect_returned(h.call(0x8007C0A4u));
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
}

TEST(SdkVideoMode, SetAndRead) {
    GuestHarness h;
    load(h);
    expect_returned(h.call(0x8007CE78u, {1u}));
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    expect_returned(h.call(0x8007CE90u));
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
}

TEST(SdkDebugLink, RequestsReturnWhatTheRegistersHeld) {
    GuestHarness h;
    load(h);
    CPUState& c = h.cpu();
    c.gpr[V0] = 0;
    c.gpr[V1] = 7;
    expect_returned(h.call(0x8007CEA0u, {0x10u, 0x20u}));
    EXPECT_EQ(c.gpr[V0], 7u);
    EXPECT_EQ(c.gpr[A0], 0x10u);
    EXPECT_EQ(c.gpr[A1], 0x10u);
    EXPECT_EQ(c.gpr[A2], 0x20u);
    c.gpr[V0] = 3;
    expect_returned(h.call(0x8007CEA0u, {0x10u, 0x20u}));
    EXPECT_EQ(c.gpr[V0], 0xFFFFFFFFu);
    c.gpr[V0] = 9;
    expect_returned(h.call(0x8007CEC0u, {0x30u}));
    EXPECT_EQ(c.gpr[V0], 9u);
    EXPECT_EQ(c.gpr[A1], 0x30u);
    c.gpr[V0] = 0;
    expect_returned(h.call(0x8007CED0u, {1u, 2u, 3u}));
    EXPECT_EQ(c.gpr[V0], 7u);
    EXPECT_EQ((std::vector<u32>{c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3]}), (std::vector<u32>{1u, 1u, 2u, 3u}));
}

TEST(SdkDebugLink, TransferStopsAtTheFirstShortOrFailedChunk) {
    struct Case {
        u32 count, v1, result, chunk_calls;
    } cases[] = {{0, 0x40, 0, 0},          {0x8001, 0x40, 0xFFFFFFFFu, 1}, {0x100, 0x40, 0x40, 1},
                 {0x100, 0x100, 0x100, 1}, {0x100, 0x200, 0xFFFFFFFFu, 2}, {0x100, 0xFFFFFFFFu, 0xFFFFFFFFu, 1}};
    GuestHarness h;
    load(h);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.count << " " << k.v1);
        h.cpu().gpr[V1] = k.v1;
        h.cpu().gpr[SP] = GuestHarness::kStackTop;
        RunReport r = h.call(0x8007CEF4u, {3u, 0x80100000u, k.count});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], k.result);
        EXPECT_EQ(static_cast<u32>(std::count(r.dispatches.begin(), r.dispatches.end(), 0x8007CFB4u)), k.chunk_calls);
    }
}

}  // namespace
}  // namespace sdktest
