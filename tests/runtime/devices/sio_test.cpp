// Serial port timing: the byte shift, the delayed acknowledgement and
// interrupt 7, the waiting second byte, the ACK level's two reads, control
// resets and deselects, the device-service deadline and the presentation
// hold.
#include "runtime/devices/sio.h"

#include <gtest/gtest.h>

#include "runtime/core/cycles.h"
#include "runtime/devices/memcard.h"
#include "runtime/devices/pad.h"
#include "memcard_test_util.h"
#include "runtime/fakes/fake_log.h"
#include "sio_test_util.h"

using namespace siotest;

namespace {

class SioTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake_devices_reset();
        reset_port();
        sio_set_pad_connected(0, 1);
    }
};

TEST_F(SioTest, ResetState) {
    sio_write(kMode, 0x000D);
    sio_write(kBaud, 0x0088);
    sio_init();
    EXPECT_EQ(sio_read(kStat), 0x0005u);
    EXPECT_EQ(sio_read(kData), 0xFFu);
    EXPECT_EQ(sio_read(kCtrl), 0u);
    EXPECT_EQ(sio_read(kMode), 0u);
    EXPECT_EQ(sio_read(kBaud), 0u);
    EXPECT_EQ(sio_read(0x1F80104Cu), 0u);   // no register there
    EXPECT_EQ(g_sio_timing_active, 0);
}

TEST_F(SioTest, ModeAndBaudAreStoredOnly) {
    sio_write(kMode, 0x004D);
    sio_write(kBaud, 0x0001);
    EXPECT_EQ(sio_read(kMode), 0x004Du);
    EXPECT_EQ(sio_read(kBaud), 0x0001u);
    sio_write(kStat, 0xFFFF);   // the status register ignores writes
    EXPECT_EQ(sio_peek_stat(), 0x0005u);
}

TEST_F(SioTest, ByteShiftsThenReplyThenAcknowledgementWithInterrupt) {
    select(0);
    sio_write(kData, 0x01);
    EXPECT_EQ(sio_peek_stat() & (SIO_STAT_TX_IDLE | SIO_STAT_TX_FREE), 0u);
    EXPECT_EQ(sio_cycles_to_irq(0xFFFFFFFFu), static_cast<u32>(SIO_BYTE_CYCLES));
    sio_advance(SIO_BYTE_CYCLES - 1);
    EXPECT_EQ(sio_peek_stat() & SIO_STAT_RX_READY, 0u);
    sio_advance(1);
    EXPECT_EQ(sio_peek_stat(), SIO_STAT_READY);
    EXPECT_EQ(sio_peek_rx_data(), 0xFFu);
    EXPECT_EQ(sio_cycles_to_irq(0xFFFFFFFFu), static_cast<u32>(SIO_ACK_DELAY));
    sio_advance(SIO_ACK_DELAY - 1);
    EXPECT_EQ(i_stat, 0u);
    sio_advance(1);
    EXPECT_EQ(sio_peek_stat(), SIO_STAT_READY | SIO_STAT_ACK | SIO_STAT_IRQ);
    EXPECT_EQ(i_stat, SIO_IRQ_BIT);
    EXPECT_EQ(g_sio_timing_active, 0);
    EXPECT_EQ(sio_cycles_to_irq(0xFFFFFFFFu), 0xFFFFFFFFu);
}

TEST_F(SioTest, AcknowledgementWithoutInterruptWhenDisabled) {
    sio_write(kCtrl, SIO_CTRL_TX_ENABLE | SIO_CTRL_SELECT);
    sio_write(kData, 0x01);
    sio_advance(SIO_BYTE_CYCLES + SIO_ACK_DELAY);
    EXPECT_EQ(sio_peek_stat() & (SIO_STAT_ACK | SIO_STAT_IRQ), SIO_STAT_ACK);
    EXPECT_EQ(i_stat, 0u);
}

TEST_F(SioTest, NoDeviceMeansNoAcknowledgement) {
    sio_set_pad_connected(0, 0);
    select(0);
    const Byte b = send(0x01);
    EXPECT_EQ(b, (Byte{0xFF, false}));
    EXPECT_EQ(i_stat, 0u);
    select(1);
    EXPECT_EQ(send(0x55), (Byte{0xFF, false}));   // no device-select byte
}

TEST_F(SioTest, SecondByteWaitsAndAThirdIsLost) {
    select(0);
    sio_write(kData, 0x01);
    sio_write(kData, 0x42);
    EXPECT_EQ(sio_peek_stat() & SIO_STAT_TX_FREE, 0u);
    sio_write(kData, 0x00);   // dropped
    sio_advance(SIO_BYTE_CYCLES);
    // The first completed; the second started at once.
    EXPECT_EQ(sio_peek_stat() & SIO_STAT_READY, SIO_STAT_RX_READY | SIO_STAT_TX_FREE);
    EXPECT_EQ(sio_read(kData), 0xFFu);
    sio_advance(SIO_BYTE_CYCLES - 1);
    EXPECT_EQ(sio_peek_stat() & SIO_STAT_RX_READY, 0u);
    sio_advance(1);
    EXPECT_EQ(sio_peek_stat() & SIO_STAT_READY, SIO_STAT_READY);
    EXPECT_EQ(sio_read(kData), 0x41u);   // the pad's identification: the 0x42 reached it
    SioPaceState pace;
    sio_get_pace_state(&pace);
    EXPECT_EQ(pace.v[10], 1u);   // one write dropped while busy
}

TEST_F(SioTest, AckLevelIsSeenByExactlyTwoStatusReads) {
    select(0);
    sio_write(kData, 0x01);
    sio_advance(SIO_BYTE_CYCLES + SIO_ACK_DELAY);
    EXPECT_TRUE(sio_read(kStat) & SIO_STAT_ACK);
    EXPECT_TRUE(sio_read(kStat) & SIO_STAT_ACK);
    EXPECT_FALSE(sio_read(kStat) & SIO_STAT_ACK);
    EXPECT_TRUE(sio_peek_stat() & SIO_STAT_IRQ);
    sio_write(kCtrl, kSelect | SIO_CTRL_ACK);
    EXPECT_FALSE(sio_peek_stat() & SIO_STAT_IRQ);

    sio_write(kData, 0x42);
    sio_advance(SIO_BYTE_CYCLES + SIO_ACK_DELAY);
    EXPECT_TRUE(sio_peek_stat() & SIO_STAT_ACK);
    sio_write(kCtrl, kSelect | SIO_CTRL_ACK);   // acknowledge clears both at once
    EXPECT_EQ(sio_peek_stat() & (SIO_STAT_ACK | SIO_STAT_IRQ), 0u);
    EXPECT_EQ(sio_peek_ack_visible_reads(), 0);
}

TEST_F(SioTest, TransmitDisabledDropsTheByte) {
    sio_write(kCtrl, SIO_CTRL_SELECT);
    const u64 gated = sio_get_tx_gated();
    sio_write(kData, 0x01);
    EXPECT_EQ(sio_get_tx_gated() - gated, 1u);
    EXPECT_EQ(sio_peek_stat(), 0x0005u);
    EXPECT_EQ(g_sio_timing_active, 0);
}

TEST_F(SioTest, ResetBitClearsEverything) {
    select(0);
    send(0x01);
    sio_write(kData, 0x42);
    sio_write(kCtrl, kSelect | SIO_CTRL_RESET);
    EXPECT_EQ(sio_peek_ctrl(), 0u);
    EXPECT_EQ(sio_peek_stat(), 0x0005u);
    EXPECT_EQ(g_sio_timing_active, 0);
    EXPECT_EQ(sio_cycles_to_irq(0xFFFFFFFFu), 0xFFFFFFFFu);
    // The pad is idle again: a new transaction starts at the address byte.
    EXPECT_EQ(rx_of(transact(0, {0x01, 0x42})), (std::vector<u8>{0xFF, 0x41}));
}

TEST_F(SioTest, DroppingTransmitEnableAbandonsBytesInFlight) {
    select(0);
    sio_write(kData, 0x01);
    sio_write(kCtrl, SIO_CTRL_SELECT);
    EXPECT_EQ(g_sio_timing_active, 0);
    EXPECT_EQ(sio_peek_stat() & SIO_STAT_RESET, SIO_STAT_RESET);
    sio_advance(5000);
    EXPECT_EQ(sio_peek_rx_data(), 0xFFu);
    EXPECT_EQ(i_stat, 0u);
}

TEST_F(SioTest, InterruptMaskGatesOnlyTheDeadline) {
    select(0);
    sio_write(kData, 0x01);
    EXPECT_EQ(sio_cycles_to_irq(0), 0xFFFFFFFFu);
    EXPECT_EQ(sio_cycles_to_irq(SIO_IRQ_BIT), static_cast<u32>(SIO_BYTE_CYCLES));
    sio_advance(SIO_BYTE_CYCLES);
    EXPECT_EQ(sio_peek_stat() & SIO_STAT_RX_READY, SIO_STAT_RX_READY);
}

TEST_F(SioTest, DeviceServiceStopsAtTheSerialPortsEvents) {
    psx_cycle_count = 500;
    psx_devices_service_to_now();
    select(0);
    sio_write(kData, 0x01);
    EXPECT_EQ(psx_devices_recompute_deadline(), static_cast<u32>(SIO_BYTE_CYCLES));
    // Guest time reaching the deadline completes the byte; the next stop is the acknowledgement.
    psx_cycle_count += SIO_BYTE_CYCLES;
    psx_devices_service_to_now();
    EXPECT_EQ(sio_peek_stat() & SIO_STAT_RX_READY, SIO_STAT_RX_READY);
    EXPECT_EQ(psx_next_service_cycle, psx_cycle_count + SIO_ACK_DELAY);
    psx_cycle_count += SIO_ACK_DELAY;
    psx_devices_service_to_now();
    EXPECT_EQ(i_stat, SIO_IRQ_BIT);
    EXPECT_EQ(psx_next_service_cycle, psx_cycle_count + PSX_SERVICE_MAX_AHEAD);
}

TEST_F(SioTest, ImaskWritesRecordHandOffsOnlyWhileArmed) {
    u32 n = 0;
    sio_get_card_handoff(&n);
    sio_card_handoff_on_imask(0, SIO_IRQ_BIT);
    u32 now = 0;
    const SioCardHandoff* ring = sio_get_card_handoff(&now);
    EXPECT_EQ(now, n);
    select(0);
    sio_write(kData, 0x81);   // a card transaction arms the recording
    EXPECT_EQ(sio_card_handoff_armed(), 1);
    sio_card_handoff_on_imask(0, SIO_IRQ_BIT);
    sio_card_handoff_on_imask(SIO_IRQ_BIT, 0);
    sio_get_card_handoff(&now);
    ASSERT_EQ(now, n + 2);
    EXPECT_EQ(ring[n % sio_card_handoff_cap()].kind, 2);
    EXPECT_EQ(ring[(n + 1) % sio_card_handoff_cap()].kind, 3);
    EXPECT_EQ(ring[(n + 1) % sio_card_handoff_cap()].imask, 0);
}

TEST_F(SioTest, PresentationWaitsOnlyWhileCardBytesKeepMoving) {
    const mctest::TempDir dir("sio_hold");
    ASSERT_FALSE(dir.path().empty());
    memcard_init(dir.path().c_str());
    EXPECT_EQ(sio_hold_present_for_card(), 0);
    select(0);
    send(0x81);
    send(0x52);
    ASSERT_EQ(sio_card_protocol_active(), 1);
    EXPECT_EQ(sio_hold_present_for_card(), 1);
    psx_cycle_count += 5644799;
    EXPECT_EQ(sio_hold_present_for_card(), 1);
    send(0x00);   // progress: the wait starts over
    EXPECT_EQ(sio_hold_present_for_card(), 1);
    psx_cycle_count += 5644799;
    EXPECT_EQ(sio_hold_present_for_card(), 1);
    psx_cycle_count += 1;
    EXPECT_EQ(sio_hold_present_for_card(), 0);
    deselect();
    EXPECT_EQ(sio_card_protocol_active(), 0);
    EXPECT_EQ(sio_hold_present_for_card(), 0);
    memcard_init_slots(nullptr, nullptr);
}

TEST_F(SioTest, MultitapIsAcceptedAndIgnored) {
    sio_set_multitap(1);
    sio_set_multitap_port(1);
    EXPECT_EQ(sio_get_multitap(), 0);
    EXPECT_EQ(sio_get_multitap_port(), 0);
    EXPECT_EQ(sio_pad_on_multitap(0), 0);
    sio_set_multitap_analog(7);
    EXPECT_EQ(sio_get_multitap_analog(), 1);
    sio_set_multitap_analog(0);
    EXPECT_EQ(sio_get_multitap_analog(), 0);
}

}  // namespace

// The immediate controller path, switched on by PSX_SIO_PAD_SYNC_RX, which
// is read once per process: checked in a child process of its own.
namespace {

int immediate_path_failures() {
    setenv("PSX_SIO_PAD_SYNC_RX", "1", 1);
    reset_port();
    sio_set_pad_connected(0, 1);
    sio_set_pad_state(0xFFF7);
    select(0);
    int failures = 0;
    sio_write(kData, 0x01);
    failures += sio_peek_rx_data() != 0xFF;             // the reply is there at once
    failures += g_sio_timing_active != 1;               // and the acknowledgement scheduled
    failures += sio_cycles_to_irq(SIO_IRQ_BIT) != static_cast<u32>(SIO_IMMEDIATE_ACK_DELAY);
    sio_advance(SIO_IMMEDIATE_ACK_DELAY - 1);
    failures += i_stat != 0;
    sio_advance(1);
    failures += i_stat != SIO_IRQ_BIT;
    sio_write(kCtrl, kSelect | SIO_CTRL_ACK);
    sio_write(kData, 0x42);
    failures += sio_read(kData) != 0x41;
    sio_write(kData, 0x00);
    failures += sio_read(kData) != 0x5A;
    sio_write(kData, 0x00);
    failures += sio_read(kData) != 0xF7;
    // A card byte still takes the timed path.
    deselect();
    select(1);
    sio_write(kData, 0x81);
    failures += sio_cycles_to_irq(SIO_IRQ_BIT) != static_cast<u32>(SIO_BYTE_CYCLES);
    const SioImmediateAudit* pad = sio_get_immediate_audit(1);
    failures += pad->bytes != 4 || pad->ack_scheduled != 4 || pad->no_ack != 0;
    return failures;
}

TEST(SioImmediatePath, ControllerBytesAnswerAtTheWrite) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(immediate_path_failures()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
