// Memory-card read summary and data-write audit.
#include <gtest/gtest.h>

#include "runtime/core/card_audit.h"
#include "runtime/core/memory.h"

namespace {

TEST(CardAudit, TheReadSummaryStopsAtThirtyTwoAndRestartsAfterAReset) {
    card_read_summary_reset();
    u8 data[128];
    for (int i = 0; i < 128; ++i) data[i] = static_cast<u8>(i);
    for (u16 s = 0; s < 33; ++s) card_read_summary_record(1, 'R', s, 0x5A, 3, data);
    CardReadSummary* r = nullptr;
    ASSERT_EQ(card_read_summary_get(&r), 32u);
    EXPECT_EQ(r[31].sector, 31u);
    EXPECT_EQ(r[31].seq, 31u);
    EXPECT_EQ(r[0].data[15], 15u);
    card_read_summary_set_dest(0x80012340u);
    EXPECT_EQ(r[31].dest, 0x80012340u);
    card_read_summary_reset();
    card_read_summary_record(0, 'R', 7, 0, 0, nullptr);
    ASSERT_EQ(card_read_summary_get(&r), 1u);
    EXPECT_EQ(r[0].seq, 0u);
    EXPECT_EQ(r[0].data[0], 0u);
}

TEST(CardAudit, TheNextStoreOfTheArmedByteIsRecordedOnce) {
    card_data_writes_reset();
    card_data_writes_arm(0x34, 11, 5, 1);
    psx_write_byte(0x80001000u, 0x12);      // another value: still armed
    psx_write_half(0x80001002u, 0x1234);    // low byte matches
    psx_write_byte(0x80001004u, 0x34);      // disarmed by then
    CardDataWrite* ring = nullptr;
    u64 total = 0;
    u32 head = 0;
    ASSERT_EQ(card_data_writes_get(&ring, &total, &head), 1u);
    EXPECT_EQ(total, 1u);
    EXPECT_EQ(head, 1u);
    EXPECT_EQ(ring[0].addr, 0x1002u);  // the RAM store path reports physical addresses
    EXPECT_EQ(ring[0].value, 0x1234u);
    EXPECT_EQ(ring[0].size, 2u);
    EXPECT_EQ(ring[0].state, 11u);
    EXPECT_EQ(ring[0].idx, 5u);
    EXPECT_EQ(ring[0].slot, 1u);

    card_data_writes_reset();
    for (u32 i = 0; i < 4100; ++i) {
        card_data_writes_arm(static_cast<u8>(i), 10, 0, 0);
        EXPECT_EQ(card_data_writes_check(0x80002000u + i, i, 1), 1);
    }
    EXPECT_EQ(card_data_writes_get(&ring, &total, &head), 4096u);
    EXPECT_EQ(total, 4100u);
    EXPECT_EQ(head, 4u);
    EXPECT_EQ(ring[3].seq, 4099u);
    EXPECT_EQ(ring[4].seq, 4u);
    card_data_writes_reset();
}

}  // namespace
