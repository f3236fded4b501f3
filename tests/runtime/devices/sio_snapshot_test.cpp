// Serial-port snapshot body: a transaction in flight survives a round trip,
// older tails load with their defaults, and bodies with a wrong length or
// an out-of-range index or state are refused whole.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "memcard_test_util.h"
#include "runtime/devices/memcard.h"
#include "runtime/devices/pad.h"
#include "runtime/devices/sio.h"
#include "runtime/devices/sio_state.h"
#include "sio_test_util.h"

using namespace siotest;

namespace {

std::vector<u8> snapshot() {
    std::vector<u8> b(sio_snapshot_bytes());
    sio_snapshot_write(b.data());
    return b;
}

void put32(std::vector<u8>& b, size_t off, u32 v) {
    for (int i = 0; i < 4; ++i) b[off + i] = static_cast<u8>(v >> (8 * i));
}

class SioSnapshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_port();
        sio_set_pad_connected(0, 1);
        sio_set_pad_analog(0, 1, 0x11, 0x22, 0x33, 0x44);
    }
};

TEST_F(SioSnapshotTest, LayoutFacts) {
    EXPECT_EQ(sio_snapshot_bytes(), 565u);
    u32 e[5];
    sio_snapshot_section_ends(&e[0], &e[1], &e[2], &e[3], &e[4]);
    EXPECT_EQ(std::vector<u32>(e, e + 5), (std::vector<u32>{10, 38, 475, 533, 565}));
    sio_write(kMode, 0x1234);
    std::vector<u8> b = snapshot();
    EXPECT_EQ(b[1], 0xFF);          // RX
    EXPECT_EQ(b[2], 0x05);          // status
    EXPECT_EQ(b[4], 0x34);          // mode, little-endian
    EXPECT_EQ(b[5], 0x12);
    EXPECT_EQ(b[10], 1);            // port 0 analog
    EXPECT_EQ(b[12], 1);            // connected mask
    EXPECT_EQ(b[34], 0xFF);         // no type request: -1 as i16
    EXPECT_EQ(b[35], 0xFF);
    EXPECT_EQ(b[184], 0x08);        // FLAG
    EXPECT_EQ(b[185 + 142], 0x08);  // slot 0's parked FLAG
    EXPECT_EQ(b[563], 1);           // analog device of port 0
    sio_snapshot_write(nullptr);    // writes nothing, does not crash
}

TEST_F(SioSnapshotTest, ATransactionInFlightCompletesTheSameAfterRestore) {
    select(0);
    send(0x01);
    sio_write(kData, 0x42);
    sio_write(kData, 0x00);   // waits behind the shifting byte
    sio_advance(500);
    const std::vector<u8> saved = snapshot();

    auto finish = [] {
        std::vector<u32> trace;
        for (int i = 0; i < 8; ++i) {
            sio_advance(300);
            trace.push_back(sio_peek_stat());
            trace.push_back(sio_peek_rx_data());
            trace.push_back(i_stat);
        }
        return trace;
    };
    const std::vector<u32> first = finish();
    const std::vector<u8> after = snapshot();
    reset_port();
    sio_set_pad_sticks(0, 0x11, 0x22, 0x33, 0x44);   // host input is fed again, not restored
    ASSERT_EQ(sio_snapshot_validate(saved.data(), static_cast<u32>(saved.size())), 1);
    ASSERT_EQ(sio_snapshot_read(saved.data(), static_cast<u32>(saved.size())), 1);
    EXPECT_EQ(snapshot(), saved);
    EXPECT_EQ(finish(), first);
    EXPECT_EQ(snapshot(), after);
    EXPECT_EQ(sio_peek_rx_data(), 0x5A);   // the waiting byte got the pad's second reply
}

TEST_F(SioSnapshotTest, OlderTailsLoadWithTheirDefaults) {
    transact(0, {0x01, 0x43, 0x00, 0x01});
    transact(0, {0x01, 0x44, 0x00, 0x01, 0x03});
    transact(0, {0x01, 0x4D, 0x00, 0x01, 0x00});
    transact(0, {0x01, 0x43, 0x00, 0x00});
    transact(0, {0x01, 0x42, 0x00, 0x10, 0x20});
    const std::vector<u8> full = snapshot();
    ASSERT_EQ(sio_get_pad_mode_locked(0), 1);

    ASSERT_EQ(sio_snapshot_read(full.data(), 561), 1);
    EXPECT_EQ(sio_get_pad_mode_locked(0), 0);
    EXPECT_EQ(pad_analog_device[0], PAD_TYPE_ANALOG);
    u8 small = 0, large = 0;
    sio_get_pad_rumble(0, &small, &large);
    EXPECT_EQ(small, 0x20);   // map entry 1 is the small motor, entry 0 the large one
    EXPECT_EQ(large, 0x10);

    ASSERT_EQ(sio_snapshot_read(full.data(), 541), 1);
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(std::vector<u8>(pad_rumble_map[p], pad_rumble_map[p] + 6),
                  (std::vector<u8>{0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}));
        EXPECT_EQ(pad_rumble_small[p], 0);
        EXPECT_EQ(pad_rumble_large[p], 0);
    }

    ASSERT_EQ(sio_snapshot_read(full.data(), 565), 1);
    EXPECT_EQ(sio_get_pad_mode_locked(0), 1);
}

TEST_F(SioSnapshotTest, ResponseLengthAboveEightLeavesTheControllerIdle) {
    select(0);
    send(0x01);
    send(0x42);
    std::vector<u8> b = snapshot();
    b[29] = 9;
    ASSERT_EQ(sio_snapshot_read(b.data(), static_cast<u32>(b.size())), 1);
    EXPECT_EQ(pad_state, 0u);
    EXPECT_EQ(pad_response_len, 0);
}

TEST_F(SioSnapshotTest, SelectedSlotOutOfRangeServesNoPort) {
    std::vector<u8> b = snapshot();
    put32(b, 17, 5);
    ASSERT_EQ(sio_snapshot_read(b.data(), static_cast<u32>(b.size())), 1);
    EXPECT_EQ(pad_active_logical, -1);
    // A controller byte in the replying state with no served port touches nothing out of range.
    b[13] = 2;   // pad_state replying
    b[29] = 8;
    b[30] = 2;
    b[31] = 0x42;
    put32(b, 471, SIO_DEVICE_PAD);
    ASSERT_EQ(sio_snapshot_read(b.data(), static_cast<u32>(b.size())), 1);
    sio_write(kCtrl, kSelect);
    EXPECT_EQ(send(0x00).ack, true);
}

TEST_F(SioSnapshotTest, EveryOtherLengthIsRefusedAndChangesNothing) {
    select(0);
    send(0x01);
    const std::vector<u8> before = snapshot();
    std::vector<u8> junk(700, 0x00);
    for (u32 len = 0; len <= 700; ++len) {
        const bool ok = len == 565 || len == 561 || len == 557 || len == 541;
        EXPECT_EQ(sio_snapshot_validate(junk.data(), len), ok ? 1 : 0) << len;
        if (!ok) {
            EXPECT_EQ(sio_snapshot_read(junk.data(), len), 0) << len;
        }
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(sio_snapshot_validate(nullptr, 565), 0);
    EXPECT_EQ(sio_snapshot_read(nullptr, 565), 0);
}

struct Corruption {
    const char* name;
    size_t offset;
    u32 value;
    int width;   // 1 or 4 (2 for the i16 type requests)
};

TEST_F(SioSnapshotTest, OutOfRangeIndicesAndStatesAreRefusedWhole) {
    const Corruption cases[] = {
        {"pad_type", 10, 4, 1},
        {"pad_state", 13, 3, 4},
        {"type_request", 34, 7, 2},
        {"card_state", 38, 23, 4},
        {"card_state_negative", 38, 0xFFFFFFFFu, 4},
        {"card_slot", 42, 2, 4},
        {"data_index", 179, 129, 4},
        {"parked_state_slot0", 185, 99, 4},
        {"parked_index_slot1", 328 + 137, 0x80000000u, 4},
        {"active_device", 471, 3, 4},
        {"bus_owner", 513, 4, 4},
        {"timing_switch", 475, 2, 4},
        {"shift_countdown", 484, 0x7FFFFFFFu, 4},
        {"ack_countdown_negative", 505, 0x80000000u, 4},
        {"interrupt_countdown", 525, 0x10000, 4},
    };
    select(0);
    send(0x01);
    const std::vector<u8> good = snapshot();
    for (const Corruption& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u8> b = good;
        for (int i = 0; i < c.width; ++i) b[c.offset + i] = static_cast<u8>(c.value >> (8 * i));
        for (u32 len : {565u, 561u, 557u, 541u}) {
            EXPECT_EQ(sio_snapshot_validate(b.data(), len), 0);
            EXPECT_EQ(sio_snapshot_read(b.data(), len), 0);
        }
        EXPECT_EQ(snapshot(), good);
    }
    // A read's data index must point into the sector while it sends data.
    std::vector<u8> b = good;
    put32(b, 38, 10);
    put32(b, 179, 128);
    EXPECT_EQ(sio_snapshot_validate(b.data(), 565), 0);
    put32(b, 179, 127);
    EXPECT_EQ(sio_snapshot_validate(b.data(), 565), 1);
}

TEST_F(SioSnapshotTest, CountdownInterruptCountsRegisterAccesses) {
    std::vector<u8> b = snapshot();
    put32(b, 521, 1);   // pending
    put32(b, 525, 3);   // three accesses
    ASSERT_EQ(sio_snapshot_read(b.data(), static_cast<u32>(b.size())), 1);
    EXPECT_EQ(sio_cycles_to_irq(SIO_IRQ_BIT), 3u);
    sio_read(kMode);
    sio_read(kMode);
    EXPECT_EQ(i_stat, 0u);
    sio_read(kMode);
    EXPECT_EQ(i_stat, SIO_IRQ_BIT);
    EXPECT_EQ(sio_peek_stat() & 0x0285u, 0x0285u);
}

TEST_F(SioSnapshotTest, ByteSequenceFollowsTheRestoredLatch) {
    std::vector<u8> b = snapshot();
    put32(b, 537, 1234);
    ASSERT_EQ(sio_snapshot_read(b.data(), static_cast<u32>(b.size())), 1);
    EXPECT_EQ(sio_get_seq(), 1234u);
}

}  // namespace
