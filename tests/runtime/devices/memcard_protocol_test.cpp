// Memory-card protocol: read, write and identify frames byte for byte, the
// FLAG byte per slot, checksums and the failure bytes, a transaction cut
// short by deselect, and a write the disk refuses.
#include "runtime/devices/memcard_protocol.h"

#include <gtest/gtest.h>

#include "memcard_test_util.h"
#include "platform/files.h"
#include "runtime/devices/memcard.h"
#include "sio_test_util.h"

using namespace siotest;
using namespace mctest;

namespace {

class McProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_port();
        ASSERT_FALSE(tmp_.path().empty());
        dir_ = tmp_.path();
        memcard_init(dir_.c_str());
    }
    void TearDown() override {
        host_files_set_write_fail_after(-1);
        memcard_init_slots(nullptr, nullptr);
    }
    std::vector<u8> sector_of(int slot, u16 sector) {
        std::vector<u8> out(128);
        memcard_read_sector(slot, sector, out.data());
        return out;
    }
    std::string card(int slot) { return dir_ + "/card" + std::to_string(slot + 1) + ".mcd"; }
    TempDir tmp_{"mcproto"};
    std::string dir_;
};

TEST_F(McProtocolTest, ReadOfAFreshHeaderFrame) {
    const std::vector<Byte> got = transact(0, read_frame(0));
    std::vector<u8> want = {0xFF, 0x08, 0x5A, 0x5D, 0x00, 0x00, 0x5C, 0x5D, 0x00, 0x00, 0x4D, 0x43};
    want.resize(10 + 127, 0x00);
    want.push_back(0x0E);
    want.push_back(0x00);   // checksum
    want.push_back(0x47);
    EXPECT_EQ(rx_of(got), want);
    std::vector<bool> acks(140, true);
    acks.back() = false;
    EXPECT_EQ(acks_of(got), acks);
}

TEST_F(McProtocolTest, ReadBeyondTheCardGivesFFAndEndsWithFF) {
    const std::vector<u8> rx = rx_of(transact(0, read_frame(0x400)));
    EXPECT_EQ(std::vector<u8>(rx.begin() + 10, rx.begin() + 138), std::vector<u8>(128, 0xFF));
    EXPECT_EQ(rx[138], 0x04);
    EXPECT_EQ(rx[139], 0xFF);
}

TEST_F(McProtocolTest, WriteReachesImageAndFileBeforeTheStatusByte) {
    const std::vector<u8> data = pattern(0x10);
    const std::vector<Byte> got = transact(0, write_frame(0x0041, data, checksum(0x0041, data)));
    std::vector<u8> want = {0xFF, 0x08, 0x5A, 0x5D, 0x00, 0x00, 0x41};
    want.resize(7 + 127 + 1, 0x00);
    want.insert(want.end(), {0x5C, 0x5D, 0x47});
    EXPECT_EQ(rx_of(got), want);
    EXPECT_FALSE(got.back().ack);
    EXPECT_EQ(sector_of(0, 0x41), data);
    std::vector<u8> image = formatted();
    std::copy(data.begin(), data.end(), image.begin() + 0x41 * 128);
    EXPECT_EQ(read_file(card(0)), image);
    // Read back through the port.
    const std::vector<u8> rx = rx_of(transact(0, read_frame(0x41)));
    EXPECT_EQ(std::vector<u8>(rx.begin() + 10, rx.begin() + 138), data);
    EXPECT_EQ(rx[138], checksum(0x41, data));
    EXPECT_EQ(rx[139], 0x47);
}

struct WriteFailCase {
    const char* name;
    u16 sector;
    int sum_delta;        // added to the right checksum
    u8 status;
};

TEST_F(McProtocolTest, WriteFailuresAnswerTheirStatusAndStoreNothing) {
    const WriteFailCase cases[] = {
        {"bad_checksum", 0x0042, 1, 0x4E},
        {"bad_sector", 0x0400, 0, 0xFF},
    };
    for (const WriteFailCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<u8> before = read_file(card(0));
        const std::vector<u8> data = pattern(0x77);
        const std::vector<u8> rx =
            rx_of(transact(0, write_frame(c.sector, data, static_cast<u8>(checksum(c.sector, data) + c.sum_delta))));
        EXPECT_EQ(rx.back(), c.status);
        if (c.sector < 1024) {
            EXPECT_EQ(sector_of(0, c.sector), std::vector<u8>(128, 0xFF));
        }
        EXPECT_EQ(read_file(card(0)), before);
    }
}

TEST_F(McProtocolTest, WriteTheDiskRefusesIsReportedAndLeavesCardAndFileIntact) {
    const std::vector<u8> before = read_file(card(0));
    const std::vector<u8> data = pattern(0x20);
    host_files_set_write_fail_after(4096);   // the disk fills up mid-file
    const std::vector<u8> rx = rx_of(transact(0, write_frame(0x50, data, checksum(0x50, data))));
    host_files_set_write_fail_after(-1);
    EXPECT_EQ(rx.back(), MC_STATUS_BAD_CHECKSUM);
    EXPECT_EQ(read_file(card(0)), before);
    EXPECT_EQ(sector_of(0, 0x50), std::vector<u8>(128, 0xFF));   // the image matches the file
    int present = 0, dirty = 1;
    memcard_debug_info(0, nullptr, nullptr, &present, &dirty);
    EXPECT_EQ(present, 1);
    EXPECT_EQ(dirty, 0);
    // The guest retries and succeeds.
    EXPECT_EQ(rx_of(transact(0, write_frame(0x50, data, checksum(0x50, data)))).back(), MC_STATUS_GOOD);
    EXPECT_EQ(sector_of(0, 0x50), data);
}

TEST_F(McProtocolTest, FlagBelongsToTheSlotUntilAWriteCompletes) {
    EXPECT_EQ(rx_of(transact(0, {0x81, 0x53}))[1], 0x08);
    EXPECT_EQ(rx_of(transact(1, {0x81, 0x53}))[1], 0x08);
    const std::vector<u8> data = pattern(1);
    transact(1, write_frame(0x45, data, checksum(0x45, data)));
    EXPECT_EQ(rx_of(transact(1, {0x81, 0x53}))[1], 0x00);
    EXPECT_EQ(rx_of(transact(0, {0x81, 0x53}))[1], 0x08);
}

TEST_F(McProtocolTest, FlagSurvivesAPadByteInTheSameSelectPeriod) {
    const std::vector<u8> data = pattern(2);
    std::vector<u8> tx = write_frame(0x47, data, checksum(0x47, data));
    tx.push_back(0x01);   // the card is idle: a pad byte takes the line over
    const std::vector<Byte> got = transact(0, tx);
    EXPECT_EQ(got[137].rx, 0x47);
    EXPECT_EQ(rx_of(transact(0, {0x81, 0x53}))[1], 0x00);
}

TEST_F(McProtocolTest, IdentifyAndRejectedCommands) {
    const std::vector<Byte> id = transact(0, {0x81, 0x53, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(rx_of(id), (std::vector<u8>{0xFF, 0x08, 0x5A, 0x5D, 0x04, 0x00, 0x00, 0x80}));
    EXPECT_EQ(acks_of(id), (std::vector<bool>{1, 1, 1, 1, 1, 1, 1, 0}));
    const std::vector<Byte> bad = transact(0, {0x81, 0x99, 0x00});
    EXPECT_EQ(rx_of(bad), (std::vector<u8>{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(acks_of(bad), (std::vector<bool>{1, 0, 0}));
}

TEST_F(McProtocolTest, NoCardMeansNoAcknowledgement) {
    MemcardSlotConfig cfg{{nullptr, nullptr}, {1, 0}};
    memcard_init_slots(dir_.c_str(), &cfg);
    const std::vector<Byte> got = transact(1, {0x81, 0x52, 0x00});
    EXPECT_EQ(acks_of(got), (std::vector<bool>{0, 0, 0}));
    EXPECT_EQ(rx_of(got), (std::vector<u8>{0xFF, 0xFF, 0xFF}));
}

TEST_F(McProtocolTest, DeselectBeforeTheChecksumStoresNothing) {
    const std::vector<u8> data = pattern(0x33);
    std::vector<u8> tx = write_frame(0x46, data, checksum(0x46, data));
    tx.resize(134);   // up to the last data byte
    transact(0, tx);
    EXPECT_EQ(sio_card_protocol_active(), 0);
    EXPECT_EQ(sector_of(0, 0x46), std::vector<u8>(128, 0xFF));
    EXPECT_EQ(rx_of(transact(0, {0x81, 0x53}))[1], 0x08);   // no write completed
    // A fresh command afterwards works from its first byte.
    EXPECT_EQ(rx_of(transact(0, read_frame(0))).back(), 0x47);
}

TEST_F(McProtocolTest, TwoCommandsInOneSelectPeriod) {
    select(0);
    std::vector<u8> rx;
    for (u8 b : std::vector<u8>{0x81, 0x53, 0, 0, 0, 0, 0, 0, 0x81, 0x53, 0, 0}) rx.push_back(send(b).rx);
    deselect();
    EXPECT_EQ(rx[8], 0xFF);
    EXPECT_EQ(rx[9], 0x08);
    EXPECT_EQ(rx[11], 0x5D);
}

TEST_F(McProtocolTest, TransactionsAndBytesAreTraced) {
    u64 txns = 0, bytes = 0, irqs = 0;
    sio_get_card_txns(&txns);
    sio_get_trace(&bytes);
    sio_get_irq_ring(&irqs);
    transact(0, read_frame(0x41));
    transact(0, {0x81, 0x52, 0x00, 0x00, 0x00});   // abandoned by deselect
    transact(1, {0x81, 0x99});                     // rejected command
    u64 txns_after = 0, bytes_after = 0, irqs_after = 0;
    const SioCardTxn* t = sio_get_card_txns(&txns_after);
    const SioTraceRecord* tr = sio_get_trace(&bytes_after);
    const SioIrqRecord* ir = sio_get_irq_ring(&irqs_after);
    ASSERT_EQ(txns_after - txns, 3u);
    const SioCardTxn& read = t[txns % SIO_TXN_ENTRIES];
    EXPECT_EQ(read.slot, 0);
    EXPECT_EQ(read.first_cmd, 0x52);
    EXPECT_EQ(read.sector, 0x41);
    EXPECT_EQ(read.bytes, 140);
    EXPECT_EQ(read.acked, 139);
    EXPECT_EQ(read.close_reason, 1);
    EXPECT_EQ(read.rx[139], 0x47);
    const SioCardTxn& cut = t[(txns + 1) % SIO_TXN_ENTRIES];
    EXPECT_EQ(cut.close_reason, 6);
    EXPECT_EQ(cut.sector, -1);
    const SioCardTxn& bad = t[(txns + 2) % SIO_TXN_ENTRIES];
    EXPECT_EQ(bad.slot, 1);
    EXPECT_EQ(bad.close_reason, 5);
    EXPECT_EQ(sio_get_card_txn_live(), nullptr);
    EXPECT_EQ(bytes_after - bytes, 140u + 5u + 2u);
    const SioTraceRecord& last = tr[(bytes_after - 1) % SIO_TRACE_ENTRIES];
    EXPECT_EQ(last.tx, 0x99);
    EXPECT_EQ(last.rx, 0xFF);
    EXPECT_EQ(last.card_state_before, 1);
    EXPECT_EQ(last.card_state_after, 0);
    EXPECT_EQ(irqs_after - irqs, 139u + 5u + 1u);   // one per acknowledged byte
    EXPECT_EQ(ir[(irqs_after - 1) % SIO_IRQ_ENTRIES].source, 1);
    EXPECT_EQ(ir[(irqs_after - 1) % SIO_IRQ_ENTRIES].istat_after & SIO_IRQ_BIT, SIO_IRQ_BIT);
}

}  // namespace
