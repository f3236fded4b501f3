// Sound-RAM transfers on the real SPU and DMA registers: the transfer
// command routine's block counts and bus timing, the programmed-I/O write,
// the address helpers and the transfer_done flag of the interface.
#include <gmock/gmock.h>

#include <cstring>

#include "spu_lib_fixture.h"

namespace spulibtest {
namespace {

constexpr u32 kCommand = 0x80088C34u, kPioWrite = 0x80088554u, kConvert = 0x80089014u, kSetReg = 0x80088FCCu;
constexpr u32 kWrite = 0x8008A784u, kStartAddr = 0x8008A7E4u, kMethodSel = 0x8008A820u, kCheck = 0x8008A854u;
constexpr u32 kLock = 0x8008A8FCu, kBusy = 0x8008A928u, kBlockWrite = 0x80088EDCu;
constexpr u32 kData = 0x80110000u;

struct Xfer {
    GuestHarness h;
    Xfer() {
        prepare(h);
        plant_address_constants(h);
        h.stub(kPrint);
    }
    u32 call(u32 fn, std::vector<u32> args, RunReport* out = nullptr) {
        RunReport r = h.call(fn, std::move(args));
        expect_returned(r);
        if (out) *out = r;
        return h.cpu().gpr[V0];
    }
};

TEST(SpuLibXfer, CommandThreeCountsWholeBlocks) {
    struct Case {
        u32 size, bcr;
    } cases[] = {{0, 0x10}, {1, 0x00010010}, {64, 0x00010010}, {65, 0x00020010}};
    for (const Case& k : cases) {
        Xfer x;
        spu_write(kSpuControl, 0x20);  // DMA write mode already set
        x.h.write_word(kDirection, 0);
        RunReport r;
        EXPECT_EQ(x.call(kCommand, {3, kData, k.size}, &r), 0u);
        EXPECT_THAT(writes_to(r, kBcr), testing::ElementsAre(k.bcr)) << k.size;
        EXPECT_THAT(writes_to(r, kMadr), testing::ElementsAre(kData));
        EXPECT_EQ(x.h.read_word(kDmaBlockCount), k.bcr >> 16);
        EXPECT_EQ(x.h.read_word(kDmaRamAddress), kData);
        EXPECT_EQ(x.h.read_word(GuestHarness::kStackTop + 8u), k.size);  // the argument words
    }
}

TEST(SpuLibXfer, BusTimingFollowsTheDirection) {
    struct Case {
        u32 mode_command, timing, chcr, direction, control;
    } cases[] = {{0, 0x220931E1u, 0x01000200u, 1, 0x30}, {1, 0x200931E1u, 0x01000201u, 0, 0x20}};
    for (const Case& k : cases) {
        Xfer x;
        x.h.cpu().write_word(kBusTiming, 0x200931E1u);
        EXPECT_EQ(x.call(kCommand, {2, 0x1007}), 0u);
        EXPECT_EQ(half(x.h, kTransferAddress), 0x200u);
        EXPECT_EQ(spu_read(0x1F801DA6u), 0x200u);
        EXPECT_EQ(x.call(kCommand, {k.mode_command}), 0u);
        EXPECT_EQ(x.h.read_word(kDirection), k.direction);
        EXPECT_EQ(spu_read(kSpuControl) & 0x30u, k.control);
        RunReport r;
        EXPECT_EQ(x.call(kCommand, {3, kData, 0x100}, &r), 0u);
        EXPECT_EQ(x.h.cpu().read_word(kBusTiming), k.timing);
        EXPECT_THAT(writes_to(r, kChcr), testing::ElementsAre(k.chcr));
    }
}

TEST(SpuLibXfer, WaitsThatNeverMatchGiveUpAfter3841Reads) {
    Xfer x;
    x.h.write_word(kDirection, 1);
    spu_write(kSpuControl, 0);  // mode 0, expected 3
    RunReport r;
    EXPECT_EQ(x.call(kCommand, {3, kData, 64}, &r), 0xFFFFFFFEu);
    EXPECT_EQ(reads_of(r, kSpuControl), 3841u);
    EXPECT_TRUE(writes_to(r, kChcr).empty());
    // Commands outside 0..3 store their words and touch nothing.
    for (u32 cmd : {5u, 0xFFFFFFFFu}) {
        RunReport q;
        EXPECT_EQ(x.call(kCommand, {cmd, 7, 8, 9}, &q), 0u);
        EXPECT_EQ(q.mmio_count, 0u);
        EXPECT_EQ(x.h.read_word(GuestHarness::kStackTop), cmd);
    }
}

TEST(SpuLibXfer, ProgrammedIoWritesBurstsIntoSoundRam) {
    struct Case {
        u32 size, halfwords, bursts;
    } cases[] = {{16, 8, 1}, {33, 17, 1}, {100, 50, 2}};
    for (const Case& k : cases) {
        Xfer x;
        std::vector<u8> data(128);
        for (u32 i = 0; i < data.size(); ++i) data[i] = static_cast<u8>(i * 7 + 3);
        x.h.write_ram(kData, data.data(), static_cast<u32>(data.size()));
        put_half(x.h, kTransferAddress, 0x300);
        RunReport r;
        x.call(kPioWrite, {kData, k.size}, &r);
        EXPECT_EQ(writes_to(r, 0x1F801DA8u).size(), k.halfwords) << k.size;
        EXPECT_THAT(writes_to(r, 0x1F801DA6u), testing::ElementsAre(0x300u));
        EXPECT_EQ(writes_to(r, kSpuControl).size(), k.bursts + 1u);
        EXPECT_EQ(spu_read(kSpuControl) & 0x30u, 0u);
        EXPECT_EQ(std::memcmp(spu_get_ram() + 0x1800, data.data(), 2u * k.halfwords), 0);
        EXPECT_EQ(calls_to(r, kPrint), 0u);
        EXPECT_EQ(x.h.read_word(kWaitCount), 0u);
    }
}

TEST(SpuLibXfer, ProgrammedIoWaitsThatRunOutPrintAndCarryOn) {
    {  // a busy bit that never clears: one message per burst
        Xfer x;
        constexpr u32 kRegs = 0x80120000u;
        x.h.write_word(kSpuRegsPtr, kRegs);
        put_half(x.h, kRegs + 0x1AE, 0x0400);
        RunReport r;
        x.call(kPioWrite, {kData, 100}, &r);
        ASSERT_EQ(calls_to(r, kPrint), 2u);
        for (const GuestCall& c : r.calls) EXPECT_EQ(c.args[1], 0x80011C40u);
        EXPECT_EQ(x.h.read_word(kWaitCount), 0u);  // the final status matched at once
    }
    {  // transfer mode already on at entry: the final status never matches
        Xfer x;
        spu_write(kSpuControl, 0x0010);
        RunReport r;
        x.call(kPioWrite, {kData, 16}, &r);
        ASSERT_EQ(calls_to(r, kPrint), 1u);
        EXPECT_EQ(r.calls[0].args[1], 0x80011C54u);
        EXPECT_EQ(x.h.read_word(kWaitCount), 5001u);
    }
}

TEST(SpuLibXfer, AddressConversion) {
    Xfer x;
    EXPECT_EQ(x.call(kConvert, {0xFFFFFFFEu, 0x1001}), 0x1008u);
    EXPECT_EQ(x.call(kConvert, {0xFFFFFFFFu, 0x1001}), 0x201u);
    EXPECT_EQ(x.call(kConvert, {0xFFFFFFFFu, 0x1000}), 0x200u);
    EXPECT_EQ(x.call(kConvert, {0xFFFFFFFFu, 0x80000}), 0u);
    EXPECT_EQ(x.call(kConvert, {0xD3, 0x1001}), 0x1008u);
    EXPECT_EQ(spu_read(0x1F801DA6u), 0x201u);
    x.h.write_word(kAddrUnit, 0);  // the division by 0 leaves the dividend as remainder
    EXPECT_EQ(x.call(kConvert, {0xFFFFFFFEu, 0x1001}), 0x1001u & ~7u);
    x.h.write_word(kAddrAlign, 0);
    EXPECT_EQ(x.call(kConvert, {0xFFFFFFFFu, 0x1001}), 0x200u);
    EXPECT_EQ(x.call(kConvert, {0xFFFFFFFEu, 0x1001}), 0x1001u);
    x.call(kSetReg, {0xD1, 0x1234, 0});
    EXPECT_EQ(spu_read(0x1F801DA2u), 0x1234u);
    x.call(kSetReg, {0xD1, 0x1234, 1});
    EXPECT_EQ(spu_read(0x1F801DA2u), 0x246u);
}

TEST(SpuLibXfer, TransferDoneFlag) {
    Xfer x;
    u32 test_result = 0;
    x.h.stub(kTestEvent, [&](CPUState& c) { c.gpr[V0] = test_result; });
    x.h.stub(kBlockWrite, [](CPUState& c) { c.gpr[V0] = c.gpr[A1]; });
    x.h.write_word(kDmaEvent, 0xF1000004u);
    EXPECT_EQ(x.call(kLock, {1}), 1u);
    EXPECT_EQ(x.h.read_word(kTransferDone), 0u);
    EXPECT_EQ(x.call(kBusy, {}), 1u);
    EXPECT_EQ(x.call(kLock, {2}), 1u);
    EXPECT_EQ(x.h.read_word(kTransferDone), 1u);
    EXPECT_EQ(x.call(kBusy, {}), 0u);

    EXPECT_EQ(x.call(kMethodSel, {2}), 0u);
    EXPECT_EQ(x.h.read_word(kMethodCode), 2u);
    EXPECT_EQ(x.call(kStartAddr, {0x1001}), 0x1001u);
    EXPECT_EQ(half(x.h, kTransferAddress), 0x201u);
    RunReport w;
    EXPECT_EQ(x.call(kWrite, {kData, 0x7F001}, &w), 0x7F000u);
    EXPECT_EQ(w.calls.back().args[1], 0x7F000u);
    EXPECT_EQ(x.h.read_word(kTransferDone), 0u);

    RunReport c;
    EXPECT_EQ(x.call(kCheck, {0}, &c), 0u);  // not yet delivered
    EXPECT_EQ(c.calls.back().args[0], 0xF1000004u);
    EXPECT_EQ(x.h.read_word(kTransferDone), 0u);
    test_result = 1;
    EXPECT_EQ(x.call(kCheck, {0}), 1u);
    EXPECT_EQ(x.h.read_word(kTransferDone), 1u);
    EXPECT_EQ(x.call(kCheck, {0}, &c), 1u);  // from the flag now
    EXPECT_EQ(calls_to(c, kTestEvent), 0u);

    // A callback keeps the flag; programmed I/O answers at once.
    x.h.write_word(kCallback, 0x80123450u);
    x.call(kWrite, {kData, 16});
    EXPECT_EQ(x.h.read_word(kTransferDone), 1u);
    EXPECT_EQ(x.call(kMethodSel, {1}), 1u);
    x.h.write_word(kTransferDone, 0);
    EXPECT_EQ(x.call(kCheck, {0}, &c), 1u);
    EXPECT_TRUE(c.calls.empty());
}

TEST(SpuLibXfer, WaitingForAnEventThatNeverComesStaysUnbounded) {
    Xfer x;
    x.h.stub(kTestEvent, [](CPUState& c) { c.gpr[V0] = 0; });
    x.h.write_word(kTransferDone, 0);
    x.h.set_dispatch_budget(20000);
    RunReport r = x.h.call(kCheck, {1});
    EXPECT_EQ(r.stop, Stop::DispatchBudget);
    EXPECT_GT(calls_to(r, kTestEvent), 1000u);
    EXPECT_GT(r.irq_check_count, 2000u);
    EXPECT_EQ(x.h.read_word(kTransferDone), 0u);
}

}  // namespace
}  // namespace spulibtest
