// The movie-decoder library: reset, table copies, callbacks, the output
// limit, block input and output with their bounded waits and the time-out
// report.
#include <gmock/gmock.h>

#include "mdec_fixture.h"
#include "runtime/core/dispatch_table.h"

namespace sdktest {
namespace {

using mdectest::kCh0Base;
using mdectest::kCh0Block;
using mdectest::kCh0Ctrl;
using mdectest::kCh1Base;
using mdectest::kCh1Block;
using mdectest::kCh1Ctrl;
using mdectest::kMdecCmd;
using mdectest::kMdecCtrl;
using mdectest::MmioWrite;

constexpr u32 kReset = 0x8006157Cu, kFrontEnd = 0x800612B4u;
constexpr u32 kPrint = 0x8005FE10u, kCallbackReset = 0x8007C2C8u, kSetDmaCallback = 0x8007C328u;
constexpr u32 kQuantCmd = 0x40000001u, kScaleCmd = 0x60000000u;

std::vector<MmioWrite> writes_of(const RunReport& r) {
    std::vector<MmioWrite> w;
    for (const harness::MmioAccess& a : r.mmio)
        if (a.write) w.push_back({a.phys, a.value});
    return w;
}

void prepare(GuestHarness& h) {
    load(h);
    mdectest::plant_state(h, mdectest::real_registers());
    h.write_word(0x80095758u, kQuantCmd);
    h.write_word(0x800957DCu, kScaleCmd);
    h.stub(kPrint);
    h.stub(kCallbackReset);
    h.stub(kSetDmaCallback, [](CPUState& c) { c.gpr[V0] = 0x80123450u; });
}

TEST(SdkMdecReset, FullResetStopsEverythingAndSendsBothTables) {
    GuestHarness h;
    prepare(h);
    RunReport r = h.call(kReset, {0});
    expect_returned(r);
    const std::vector<MmioWrite> expected = {
        {kMdecCtrl, 0x80000000u}, {kCh0Ctrl, 0}, {kCh1Ctrl, 0}, {kMdecCtrl, 0x60000000u},
        {kDmaControl, 0x07654321u | 0x88u}, {kCh0Base, 0x8009575Cu}, {kCh0Block, 0x00010020u},
        {kMdecCmd, kQuantCmd}, {kCh0Ctrl, 0x01000201u},
        {kDmaControl, 0x07654321u | 0x88u}, {kCh0Base, 0x800957E0u}, {kCh0Block, 0x00010020u},
        {kMdecCmd, kScaleCmd}, {kCh0Ctrl, 0x01000201u},
    };
    EXPECT_EQ(writes_of(r), expected);
    EXPECT_TRUE(r.calls.empty());
}

// Mode 1: the four writes with one read of channel 1's control before the
// last; other modes touch nothing and print the mode.
TEST(SdkMdecReset, OtherModes) {
    for (u32 mode : {1u, 2u, 0xFFFFFFFFu, 0x100u}) {
        SCOPED_TRACE(mode);
        GuestHarness h;
        prepare(h);
        RunReport r = h.call(kReset, {mode});
        expect_returned(r);
        if (mode == 1) {
            std::vector<std::pair<u32, bool>> seen;
            for (const harness::MmioAccess& a : r.mmio) seen.push_back({a.phys, a.write});
            EXPECT_EQ(seen, (std::vector<std::pair<u32, bool>>{
                                {kMdecCtrl, true}, {kCh0Ctrl, true}, {kCh1Ctrl, true}, {kCh1Ctrl, false}, {kMdecCtrl, true}}));
            EXPECT_TRUE(r.calls.empty());
        } else {
            EXPECT_EQ(r.mmio_count, 0u);
            ASSERT_EQ(r.calls.size(), 1u);
            EXPECT_EQ(r.calls[0].target, kPrint);
            EXPECT_EQ(r.calls[0].args[0], 0x80010C4Cu);
            EXPECT_EQ(r.calls[0].args[1], mode);
        }
    }
}

TEST(SdkMdecReset, FrontEndResetsTheCallbacksOnlyForModeZero) {
    for (u32 mode : {0u, 1u, 2u}) {
        GuestHarness h;
        prepare(h);
        h.stub(kReset);
        RunReport r = h.call(kFrontEnd, {mode});
        expect_returned(r);
        std::vector<u32> targets;
        for (const GuestCall& c : r.calls) targets.push_back(c.target);
        if (mode == 0)
            EXPECT_EQ(targets, (std::vector<u32>{kCallbackReset, kReset}));
        else
            EXPECT_EQ(targets, (std::vector<u32>{kReset}));
        EXPECT_EQ(r.calls.back().args[0], mode);
        EXPECT_EQ(h.cpu().gpr[S0], 0u);  // restored
    }
}

TEST(SdkMdecTables, CopyOutAndReplace) {
    GuestHarness h;
    prepare(h);
    for (u32 i = 0; i < 32; ++i) h.write_word(0x8009575Cu + 4 * i, 0x1000u + i);
    for (u32 i = 0; i < 32; ++i) h.write_word(0x800957E0u + 4 * i, 0x2000u + i);
    constexpr u32 kDest = 0x80120000u, kSrc = 0x80121000u;
    RunReport r = h.call(0x800612ECu, {kDest});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], kDest);
    for (u32 i = 0; i < 32; ++i) EXPECT_EQ(h.read_word(kDest + 4 * i), 0x1000u + i);
    for (u32 i = 0; i < 32; ++i) EXPECT_EQ(h.read_word(kDest + 128 + 4 * i), 0x2000u + i);
    EXPECT_EQ(h.cpu().gpr[A1], 0x80095860u);
    EXPECT_EQ(h.cpu().gpr[A2], kDest + 256);
    EXPECT_EQ(h.cpu().gpr[A3], 0xFFFFFFFFu);
    EXPECT_EQ(h.cpu().gpr[V1], 0xFFFFFFFFu);

    for (u32 i = 0; i < 32; ++i) h.write_word(kSrc + 4 * i, 0xAB000000u + i);
    r = h.call(0x80061378u, {kSrc});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], kSrc);
    for (u32 i = 0; i < 32; ++i) EXPECT_EQ(h.read_word(0x8009575Cu + 4 * i), 0xAB000000u + i);
    std::vector<MmioWrite> cmds;
    for (const MmioWrite& w : writes_of(r))
        if (w.phys == kMdecCmd || w.phys == kCh0Base) cmds.push_back(w);
    EXPECT_EQ(cmds, (std::vector<MmioWrite>{{kCh0Base, 0x8009575Cu}, {kMdecCmd, kQuantCmd},
                                            {kCh0Base, 0x800957E0u}, {kMdecCmd, kScaleCmd}}));
}

TEST(SdkMdecCallbacks, ChannelNumberAndPreviousCallback) {
    for (auto [entry, channel] : {std::pair{0x80061534u, 0u}, std::pair{0x80061558u, 1u}}) {
        GuestHarness h;
        prepare(h);
        RunReport r = h.call(entry, {0x80077000u});
        expect_returned(r);
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].target, kSetDmaCallback);
        EXPECT_EQ(r.calls[0].args[0], channel);
        EXPECT_EQ(r.calls[0].args[1], 0x80077000u);
        EXPECT_EQ(h.cpu().gpr[V0], 0x80123450u);
    }
}

// The limit is twice the size, or 0x00FFFFFF for a size of 1 or less; the
// old word comes back. Each case starts from the executable's word (0).
TEST(SdkMdecLimit, StoresTwiceTheSizeOrUnlimited) {
    struct Case {
        u32 n, stored;
    } cases[] = {{0x1000, 0x2000}, {0x800, 0x1000}, {2, 4}, {1, 0xFFFFFF}, {0, 0xFFFFFF},
                 {0xFFFFFFFBu, 0xFFFFFF}, {0x80000000u, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.n);
        GuestHarness h;
        prepare(h);
        ASSERT_TRUE(psx_game_text_native_ok(0x80061A14u));
        RunReport r = h.call(0x80061A14u, {k.n});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0u);
        EXPECT_EQ(h.read_word(0x80061A14u), k.stored);
        EXPECT_EQ(h.cpu().gpr[8], 0x80061A14u);
        EXPECT_EQ(h.cpu().gpr[1], k.stored);
        // A changed word is the routine's own text: the check refuses it.
        EXPECT_EQ(psx_game_text_native_ok(0x80061A14u) != 0, k.stored == 0);
    }
}

// Block input: the mode's two bits in the command word, then channel 0
// (a block count of 0 for 31 words).
TEST(SdkMdecInput, ModeBitsAndChannelZero) {
    struct Case {
        u32 mode, before, after;
    } cases[] = {{0, 0x3000001Fu, 0x3800001Fu}, {1, 0x3800001Fu, 0x3000001Fu},
                 {3, 0x3000001Fu, 0x3200001Fu}, {2, 0x3A00001Fu, 0x3A00001Fu}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        GuestHarness h;
        load(h);
        mdectest::Registers regs = mdectest::ram_registers();
        mdectest::plant_state(h, regs);
        constexpr u32 kBlock = 0x80130000u;
        h.write_word(kBlock, k.before);
        RunReport r = h.call(0x80061420u, {kBlock, k.mode});
        expect_returned(r);
        EXPECT_EQ(h.read_word(kBlock), k.after);
        EXPECT_EQ(h.read_word(regs.mdec_cmd), k.after);
        EXPECT_EQ(h.read_word(regs.ch0_base), kBlock + 4);
        EXPECT_EQ(h.read_word(regs.ch0_block), 0x00000020u);
        EXPECT_EQ(h.read_word(regs.ch0_ctrl), 0x01000201u);
        EXPECT_EQ(h.read_word(regs.dma_ctrl), 0x88u);
        EXPECT_EQ(h.cpu().gpr[A1], 0x1Fu);
        EXPECT_EQ(h.cpu().gpr[A0], 0x01000201u);
    }
}

TEST(SdkMdecOutput, ChannelOneStoppedThenStarted) {
    GuestHarness h;
    prepare(h);
    RunReport r = h.call(0x8006149Cu, {0x80140000u, 0x180});
    expect_returned(r);
    EXPECT_EQ(writes_of(r), (std::vector<MmioWrite>{{kDmaControl, 0x07654321u | 0x88u},
                                                    {kCh1Ctrl, 0},
                                                    {kCh1Base, 0x80140000u},
                                                    {kCh1Block, 0x000C0020u},
                                                    {kCh1Ctrl, 0x01000200u}}));
}

// Polling syncs return one status bit; the output sync's is bit 24.
TEST(SdkMdecSync, PollingModesReturnStatusBits) {
    struct Case {
        u32 entry, mode, status, result;
    } cases[] = {{0x800614BCu, 1, 0x20000000u, 1}, {0x800614BCu, 1, 0xDFFFFFFFu, 0},
                 {0x800614F8u, 7, 0x01000000u, 1}, {0x800614F8u, 7, 0xFEFFFFFFu, 0}};
    for (const Case& k : cases) {
        GuestHarness h;
        load(h);
        mdectest::Registers regs = mdectest::ram_registers();
        mdectest::plant_state(h, regs);
        h.write_word(regs.mdec_ctrl, k.status);
        RunReport r = h.call(k.entry, {k.mode});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], k.result);
    }
}

// A busy bit that never clears: 0x100001 reads, the report, the reset
// without tables, -1. A clear bit: one read, 0.
TEST(SdkMdecSync, StuckBusyBitTimesOut) {
    GuestHarness h;
    load(h);
    mdectest::Registers regs = mdectest::ram_registers();
    mdectest::plant_state(h, regs);
    h.stub(kPrint);
    h.write_word(regs.mdec_ctrl, 0x20000000u);
    h.write_word(regs.ch0_ctrl, 0x01000201u);
    h.write_word(regs.ch0_base, 0x8009575Cu);
    h.write_word(regs.ch1_base, 0x80140000u);
    u64 polls = 0;
    h.script_irq_checks([&polls](CPUState&, u32 pc, u32) { polls += pc == 0x80061804u; });
    h.set_cycle_budget(1ull << 34);
    h.set_dispatch_budget(1ull << 30);
    RunReport r = h.call(0x800614BCu, {0});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
    EXPECT_EQ(polls + 1, 0x100001u);
    ASSERT_EQ(r.calls.size(), 3u);
    EXPECT_EQ((std::vector<u32>{r.calls[0].args[0], r.calls[0].args[1]}), (std::vector<u32>{0x80010CE8u, 0x80010C68u}));
    EXPECT_EQ((std::vector<u32>{r.calls[1].args[0], r.calls[1].args[1], r.calls[1].args[2], r.calls[1].args[3],
                                r.calls[1].stack_args[0]}),
              (std::vector<u32>{0x80010C88u, 1, 0, 0x8009575Cu, 0x80140000u}));
    // Status 0x20000000: output pending (bit 31 clear), busy; the rest 0.
    EXPECT_EQ((std::vector<u32>{r.calls[2].args[0], r.calls[2].args[1], r.calls[2].args[2], r.calls[2].args[3],
                                r.calls[2].stack_args[0], r.calls[2].stack_args[1], r.calls[2].stack_args[2],
                                r.calls[2].stack_args[3]}),
              (std::vector<u32>{0x80010CB0u, 1, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(h.read_word(regs.mdec_ctrl), 0x60000000u);
    EXPECT_EQ(h.read_word(regs.ch0_ctrl), 0u);
    EXPECT_EQ(h.read_word(regs.ch1_ctrl), 0u);

    h.write_word(regs.mdec_ctrl, 0);
    polls = 0;
    r = h.call(0x800614BCu, {0});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(polls, 0u);
    EXPECT_TRUE(r.calls.empty());
}

// The input set-up goes on after a time-out: the report's reset, then the
// command word and channel 0 all the same.
TEST(SdkMdecInput, TimeOutStillStartsTheChannel) {
    GuestHarness h;
    load(h);
    mdectest::Registers regs = mdectest::ram_registers();
    mdectest::plant_state(h, regs);
    h.stub(kPrint, [&h, &regs](CPUState&) { h.write_word(regs.mdec_ctrl, 0x20000000u); });
    h.write_word(regs.mdec_ctrl, 0x20000000u);
    h.write_word(0x80095758u, kQuantCmd);
    h.set_cycle_budget(1ull << 34);
    h.set_dispatch_budget(1ull << 30);
    RunReport r = h.call(0x80061678u, {0x80095758u, 32});
    expect_returned(r);
    EXPECT_EQ(r.calls.size(), 3u);
    EXPECT_EQ(h.read_word(regs.mdec_cmd), kQuantCmd);
    EXPECT_EQ(h.read_word(regs.ch0_ctrl), 0x01000201u);
    EXPECT_EQ(h.read_word(regs.ch0_block), 0x00010020u);
}

}  // namespace
}  // namespace sdktest
