// The SPU start-up and hardware reset on the real SPU and DMA registers,
// with the kernel, the system library and the print stubbed: what mode 0
// and mode 1 leave, the reset block in sound RAM, the event opened once,
// and a status that never clears.
#include <gmock/gmock.h>

#include <cstring>

#include "spu_lib_fixture.h"

namespace spulibtest {
namespace {

constexpr u32 kStartup = 0x80087C38u, kShutdown = 0x80089118u;
constexpr u32 kHandler = 0x80088898u;
constexpr u32 kDescriptor = 0xF1000003u;
constexpr u8 kResetBytes[16] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                                0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x0F};

void stub_neighbours(GuestHarness& h) {
    for (u32 a : {kIrqRestart, kEnterCritical, kLeaveCritical, kEnableEvent, kSetDmaCallbackSys, kPrint}) h.stub(a);
    h.stub(kOpenEvent, [](CPUState& c) { c.gpr[V0] = kDescriptor; });
    h.kernel_stub(0xB0, 0x09, [](CPUState& c) { c.gpr[V0] = 1; });
    h.kernel_stub(0xB0, 0x0D, [](CPUState& c) { c.gpr[V0] = 1; });
}

struct Started {
    GuestHarness h;
    explicit Started() {
        prepare(h);
        stub_neighbours(h);
        h.write_ram(kResetBlock, kResetBytes, 16);
    }
};

TEST(SpuLibStart, ModeZeroResetsTheSpuAndTheState) {
    Started s;
    GuestHarness& h = s.h;
    spu_write(0x1F801D8Au, 0x1200);  // key-on high: bits 8-15 survive
    spu_write(0x1F801D94u, 0x0F0F);
    const u32 dpcr = h.cpu().read_word(kDpcr);
    RunReport r = h.call(kStartup, {0});
    expect_returned(r);

    // The neighbours in order, with their arguments.
    ASSERT_GE(r.calls.size(), 6u);
    EXPECT_EQ(r.calls[0].target, kIrqRestart);
    EXPECT_EQ(r.calls[0].args[0], 0u);
    EXPECT_EQ(r.calls[1].target, kEnterCritical);
    EXPECT_EQ(r.calls[2].target, kSetDmaCallbackSys);
    EXPECT_EQ((std::vector<u32>{r.calls[2].args[0], r.calls[2].args[1]}), (std::vector<u32>{4, kHandler}));
    EXPECT_EQ(r.calls[3].target, kOpenEvent);
    EXPECT_EQ((std::vector<u32>(r.calls[3].args, r.calls[3].args + 4)),
              (std::vector<u32>{0xF0000009u, 0x20, 0x2000, 0}));
    EXPECT_EQ(r.calls[4].target, kEnableEvent);
    EXPECT_EQ(r.calls[4].args[0], kDescriptor);
    EXPECT_EQ(r.calls[5].target, kLeaveCritical);
    EXPECT_EQ(calls_to(r, kPrint), 0u);

    // Hardware.
    EXPECT_EQ(spu_read(kSpuControl), 0xC000u);
    EXPECT_EQ(h.cpu().read_word(kDpcr), dpcr | 0x000B0000u);
    EXPECT_EQ(spu_read(0x1F801DACu), 4u);
    EXPECT_EQ(spu_read(0x1F801DA2u), kWorkAreas[0]);
    EXPECT_EQ(spu_read(0x1F801D94u), 0u);
    EXPECT_THAT(writes_to(r, 0x1F801D8Au), testing::ElementsAre(0x12FFu));
    EXPECT_THAT(writes_to(r, 0x1F801D8Cu), testing::ElementsAre(0xFFFFu, 0xFFFFu));
    for (u32 v = 0; v < 24; ++v) {
        EXPECT_EQ(spu_read(kSpu + 16u * v + 4u), 0x3FFFu) << v;
        EXPECT_EQ(spu_read(kSpu + 16u * v + 6u), 0x200u) << v;
    }
    u8 ram[16];
    std::memcpy(ram, spu_get_ram() + 0x1000, 16);
    EXPECT_EQ(std::memcmp(ram, kResetBytes, 16), 0);
    EXPECT_EQ(writes_to(r, 0x1F801DA8u).size(), 8u);

    // The state block.
    EXPECT_EQ(h.read_word(kEventOpen), 1u);
    EXPECT_EQ(h.read_word(kDmaEvent), kDescriptor);
    EXPECT_EQ(h.read_word(kTransferDone), 1u);
    EXPECT_EQ(half(h, kTransferAddress), 0x200u);
    EXPECT_EQ(h.read_word(kAreaStart), kWorkAreas[0]);
    EXPECT_EQ(h.read_word(kAddrAlign), 2u);
    EXPECT_EQ(h.read_word(kAddrShift), 3u);
    EXPECT_EQ(h.read_word(kAddrUnit), 8u);
    EXPECT_EQ(h.read_word(kAddrMask), 7u);
    EXPECT_EQ(h.read_word(kWaitCount), 0u);
    for (u32 a : {kMethodCode, kReverbEnabled, kReserved, kReverbType, kDelay, kFeedback, kKeyStatus, kMethod,
                  kAddrConvert, kCallback})
        EXPECT_EQ(h.read_word(a), 0u) << std::hex << a;
    EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);

    // A second start-up runs the reset again but opens nothing.
    RunReport again = h.call(kStartup, {0});
    expect_returned(again);
    EXPECT_EQ(calls_to(again, kOpenEvent) + calls_to(again, kSetDmaCallbackSys) + calls_to(again, kEnterCritical), 0u);
    EXPECT_EQ(h.read_word(kDmaEvent), kDescriptor);
}

TEST(SpuLibStart, ModeOneKeepsVoicesInputsAndSoundRam) {
    Started s;
    GuestHarness& h = s.h;
    for (u32 reg : {0x1F801D90u, 0x1F801D96u, 0x1F801DB0u, 0x1F801DB6u}) spu_write(reg, 0x1234);
    spu_write(kSpu + 4u, 0x0777);
    RunReport r = h.call(kStartup, {1});
    expect_returned(r);
    for (u32 reg : {0x1F801D90u, 0x1F801D96u, 0x1F801DB0u, 0x1F801DB6u}) EXPECT_EQ(spu_read(reg), 0x1234u);
    EXPECT_EQ(spu_read(kSpu + 4u), 0x0777u);
    EXPECT_TRUE(writes_to(r, 0x1F801DA8u).empty());
    EXPECT_TRUE(writes_to(r, 0x1F801D88u).empty());
    EXPECT_THAT(writes_to(r, 0x1F801D8Cu), testing::ElementsAre(0xFFFFu));
    EXPECT_EQ(half(h, kTransferAddress), 0u);
    EXPECT_EQ(spu_read(kSpuControl), 0xC000u);
    EXPECT_EQ(h.read_word(kTransferDone), 1u);
}

TEST(SpuLibStart, StuckStatusPrintsOnceAndCarriesOn) {
    Started s;
    GuestHarness& h = s.h;
    // A register file in RAM whose status never clears.
    constexpr u32 kFakeRegs = 0x80120000u;
    h.write_word(kSpuRegsPtr, kFakeRegs);
    put_half(h, kFakeRegs + 0x1AEu, 0x07FF);
    RunReport r = h.call(kStartup, {1});
    expect_returned(r);
    ASSERT_EQ(calls_to(r, kPrint), 1u);
    for (const GuestCall& c : r.calls)
        if (c.target == kPrint) { EXPECT_EQ((std::vector<u32>{c.args[0], c.args[1]}), (std::vector<u32>{0x80011C20u, 0x80011C30u})); }
    EXPECT_EQ(h.read_word(kWaitCount), 5001u);
    EXPECT_EQ(half(h, kFakeRegs + 0x1AAu), 0xC000u);
    EXPECT_EQ(h.read_word(kAddrShift), 3u);
}

TEST(SpuLibStart, ShutDownClosesTheEventOnceAndStartUpOpensANewOne) {
    Started s;
    GuestHarness& h = s.h;
    expect_returned(h.call(kStartup, {0}));
    h.write_word(kCallback, 0x80123450u);
    RunReport r = h.call(kShutdown);
    expect_returned(r);
    ASSERT_EQ(r.calls.size(), 5u);
    EXPECT_EQ(r.calls[1].target, kSetDmaCallbackSys);
    EXPECT_EQ(r.calls[1].args[1], 0u);
    EXPECT_EQ((std::vector<u32>{r.calls[2].target, r.calls[2].function, r.calls[2].args[0]}),
              (std::vector<u32>{0xB0, 0x09, kDescriptor}));
    EXPECT_EQ((std::vector<u32>{r.calls[3].target, r.calls[3].function, r.calls[3].args[0]}),
              (std::vector<u32>{0xB0, 0x0D, kDescriptor}));
    EXPECT_EQ(h.read_word(kEventOpen), 0u);
    EXPECT_EQ(h.read_word(kCallback), 0u);
    EXPECT_EQ(h.read_word(kDmaEvent), kDescriptor);
    RunReport again = h.call(kShutdown);
    expect_returned(again);
    EXPECT_TRUE(again.calls.empty());
    RunReport start = h.call(kStartup, {0});
    expect_returned(start);
    EXPECT_EQ(calls_to(start, kOpenEvent), 1u);
}

TEST(SpuLibStart, ControlWriteGoesThroughTheCallersV1AndSettles) {
    Started s;
    GuestHarness& h = s.h;
    constexpr u32 kElsewhere = 0x80120000u;
    h.cpu().gpr[V1] = kElsewhere;
    RunReport r = h.call(0x80087D94u, {0xFFFFu});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(half(h, kElsewhere + 0x1AAu), 0x7FCFu);
    EXPECT_THAT(writes_to(r, kSpuControl), testing::ElementsAre(0xFFCFu));
    // 240 rounds of the delay loop, each ending at a block exit.
    u32 rounds = 0;
    for (u32 pc : r.irq_check_pcs) rounds += pc == 0x80087DC4u;
    EXPECT_EQ(rounds, 240u);
    EXPECT_GE(r.cycles, 8u + 240u * 16u);
}

}  // namespace
}  // namespace spulibtest
