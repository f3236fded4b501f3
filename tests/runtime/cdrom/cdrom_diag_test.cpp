// CD-ROM diagnostics: the trace ring's wrap, command and sector histories, timing records
// and statistics, the last-sector copy and the state snapshot.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cdrom_test_util.h"
#include "disc_fixture.h"

using namespace cdtest;

namespace {

class CdromDiag : public CdromFixture {
protected:
    void SetUp() override {
        CdromFixture::SetUp();
        ASSERT_FALSE(disc_fixture::dir().empty());
        cdrom_init(disc_fixture::path("game.bin").c_str());
    }
};

TEST_F(CdromDiag, TraceRingWrapsBySequence) {
    cdrom_debug_clear_trace();
    for (int i = 0; i < 70000; ++i) cdrom_read(R0);
    const CdromTraceRecord* ring = nullptr;
    EXPECT_EQ(cdrom_debug_get_trace(&ring), 70000u);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring[4463].seq, 69999u);
    EXPECT_EQ(ring[4463].kind, 82);
    EXPECT_EQ(ring[4463].value, static_cast<i32>(R0));
    EXPECT_EQ(ring[4464].seq, 4464u);
}

TEST_F(CdromDiag, HistoriesRecordCommandsAndSectors) {
    first(0x0E, {0x80});
    first(0x02, {0x00, 0x02, 0x16});  // LBA 16
    command(0x06);
    command(0x01);  // queued behind the INT3
    ack();
    ack();
    const CdromCommandRecord* cmds = nullptr;
    const u64 n = cdrom_debug_get_command_history(&cmds);
    ASSERT_EQ(n, 5u);
    EXPECT_EQ(cmds[1].cmd, 0x02);
    EXPECT_EQ(cmds[1].param_count, 3);
    EXPECT_EQ(cmds[1].params[2], 0x16);
    EXPECT_EQ(cmds[3].kind, 81);  // GetStat queued...
    EXPECT_EQ(cmds[4].kind, 67);  // ...then executed
    EXPECT_EQ(cmds[4].cmd, 0x01);
    until_posted();
    const CdromSectorRecord* secs = nullptr;
    ASSERT_EQ(cdrom_debug_get_sector_history(&secs), 1u);
    EXPECT_EQ(secs[0].lba, 16);
    EXPECT_EQ(secs[0].delivered, 1);
    EXPECT_EQ(secs[0].bytes[0], 1);  // the volume descriptor
    EXPECT_EQ(std::memcmp(secs[0].bytes + 1, "CD001", 5), 0);
    u8 out[100];
    CdromLastSectorInfo info;
    EXPECT_EQ(cdrom_debug_copy_last_sector(2000, 100, out, &info), 48);
    EXPECT_EQ(info.lba, 16);
    EXPECT_EQ(info.size, 2048);
    EXPECT_EQ(cdrom_debug_copy_last_sector(2048, 100, out, nullptr), 0);
    CdromDebugSnapshot snap;
    cdrom_debug_snapshot(&snap);
    EXPECT_EQ(snap.irq_flag, 1);
    EXPECT_EQ(snap.reading, 1);
    EXPECT_EQ(snap.has_disc, 1);
    EXPECT_EQ(snap.last_sector_lba, 16);
    ack();
}

TEST_F(CdromDiag, TimingRecordsAndStatistics) {
    cdrom_timing_reset();
    char json[2048];
    cdrom_timing_stats_json(json, sizeof json);
    EXPECT_NE(std::string(json).find("\"data_sectors\":0,"), std::string::npos);
    EXPECT_NE(std::string(json).find("\"data_span_cycles\":0,"), std::string::npos);
    first(0x0E, {0x80});
    first(0x02, {0x00, 0x02, 0x16});
    first(0x06);
    const u64 base = cdrom_timing_total();
    for (int i = 0; i < 3; ++i) {
        until_posted();
        run(5000);  // the line rises: the record is marked exposed
        ack();
    }
    ASSERT_EQ(cdrom_timing_total(), base + 3);
    CdromTimingRecord r;
    ASSERT_EQ(cdrom_timing_record(base + 1, &r), 1);
    EXPECT_EQ(r.lba, 17);
    EXPECT_EQ(r.flags, 0x31);
    EXPECT_EQ(r.delivery, r.due);
    EXPECT_EQ(r.exposed - r.delivery, 5000u);
    EXPECT_EQ(cdrom_timing_record(base + 3, &r), 0);
    EXPECT_EQ(cdrom_timing_record(~0ull, &r), 0);
    cdrom_timing_stats_json(json, sizeof json);
    const std::string s = json;
    EXPECT_NE(s.find("\"stream_starts\":1,\"records\":3,\"dropped\":0,\"data_sectors\":3,\"schedule_exact\":3"),
              std::string::npos)
        << s;
    EXPECT_NE(s.find("\"intc_exposed\":3,\"exposure_delay_avg\":5000"), std::string::npos) << s;
    EXPECT_NE(s.find("\"read_start_count\":1,\"read_start_cycles\":451584"), std::string::npos) << s;
    first(0x09);
}

TEST_F(CdromDiag, DmaWordsLeaveNoTraceWithoutTheSwitch) {
    first(0x0E, {0x80});
    first(0x02, {0x00, 0x02, 0x16});
    first(0x06);
    until_posted();
    ack();
    bank(0);
    cdrom_write(R3, 0x80);
    const u64 before = cdrom_debug_get_trace(nullptr);
    for (int i = 0; i < 10; ++i) cdrom_dma_read();
    EXPECT_EQ(cdrom_debug_get_trace(nullptr), before);
    first(0x09);
}

}  // namespace
