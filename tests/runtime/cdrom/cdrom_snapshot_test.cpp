// The controller's snapshot record (size, golden offsets, round trip with deadlines
// relative to the clock, refusals) and the disc roster with disc swaps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cdrom_test_util.h"
#include "disc_fixture.h"

using namespace cdtest;

namespace {

i32 le32(const std::vector<u8>& b, size_t at) {
    return static_cast<i32>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<u32>(b[at + 3]) << 24));
}

class CdromSnapshot : public CdromFixture {
protected:
    void SetUp() override {
        CdromFixture::SetUp();
        ASSERT_FALSE(disc_fixture::dir().empty());
        cdrom_init(disc_fixture::path("game.bin").c_str());
    }
    std::vector<u8> take() {
        std::vector<u8> b(cdrom_snapshot_bytes(), 0xCC);
        cdrom_snapshot_write(b.data());
        return b;
    }
};

TEST_F(CdromSnapshot, GoldenOffsets) {
    ASSERT_EQ(cdrom_snapshot_bytes(), 4935u);
    first(0x0E, {0x80});
    first(0x0D, {0x01, 0x02});
    first(0x02, {0x00, 0x02, 0x20});  // LBA 20
    first(0x06);
    until_posted();  // INT1 for LBA 20, unacknowledged
    command(0x01);   // queued behind it
    cdrom_set_game_speed(4);
    run(1000);
    const std::vector<u8> b = take();
    EXPECT_EQ(b[1], 0x22);                 // stat: motor on, reading
    EXPECT_EQ(b[4], 1);                    // irq_flag
    EXPECT_EQ(le32(b, 17), 4000);          // presentation 4,000 cycles ahead
    EXPECT_EQ(le32(b, 61), 1);             // response count
    EXPECT_EQ(le32(b, 2413), 2048);        // current slot size
    EXPECT_EQ(le32(b, 4757), 20);          // last_sector_lba
    EXPECT_EQ(le32(b, 4761), 2048);
    EXPECT_EQ(le32(b, 4781), 0);           // frame, always 0
    EXPECT_EQ(b[4786], 1);                 // have raw
    EXPECT_EQ(b[4787], 2);                 // raw mode
    EXPECT_EQ(b[4794], 20);                // seek sector
    EXPECT_EQ(le32(b, 4795), 20);          // setloc LBA
    EXPECT_EQ(le32(b, 4803), 1);           // reading
    EXPECT_EQ(le32(b, 4815), 21);          // next read sector
    EXPECT_EQ(b[4819], 0x80);              // mode
    EXPECT_EQ(b[4820], 0x06);              // read command
    EXPECT_EQ(le32(b, 4821), 225792 - 1000);
    EXPECT_EQ(b[4825], 1);
    EXPECT_EQ(b[4826], 2);
    EXPECT_EQ(b[4876], 0xFF);              // no XA stream
    EXPECT_EQ(le32(b, 4883), 1);
    EXPECT_EQ(le32(b, 4887), 4);
    EXPECT_EQ(le32(b, 4891), 32);
    EXPECT_EQ(b[4908], 0x01);              // queued GetStat
    EXPECT_EQ(le32(b, 4929), 1);
    EXPECT_EQ(b[4933], 0);
    cdrom_set_game_speed(1);
}

TEST_F(CdromSnapshot, RoundTripKeepsDeadlinesRelativeToTheClock) {
    first(0x0E, {0x80});
    first(0x02, {0x00, 0x02, 0x20});
    first(0x06);
    run(100000);
    const std::vector<u8> b = take();
    const u32 left = 451584 - 100000;
    cdrom_init(nullptr);
    psx_cycle_count += 123456789;
    ASSERT_EQ(cdrom_snapshot_read(b.data(), static_cast<u32>(b.size())), 1);
    EXPECT_EQ(take(), b);
    EXPECT_EQ(until_posted(), left);
    EXPECT_EQ(irq_flag(), 1);
    EXPECT_EQ(cdrom_get_delivered_lba(), 20);
    // A response posted 3,000 cycles before the snapshot is presented 2,000 after loading.
    const std::vector<u8> posted = take();
    run(3000);
    const std::vector<u8> later = take();
    clear_line();
    ASSERT_EQ(cdrom_snapshot_read(later.data(), static_cast<u32>(later.size())), 1);
    run(1999);
    EXPECT_FALSE(line());
    run(1);
    EXPECT_TRUE(line());
    (void)posted;
}

TEST_F(CdromSnapshot, BadRecordsChangeNothing) {
    const std::vector<u8> before = take();
    std::vector<u8> b = before;
    b.push_back(0);
    EXPECT_EQ(cdrom_snapshot_read(b.data(), static_cast<u32>(b.size())), 0);
    EXPECT_EQ(cdrom_snapshot_read(b.data(), static_cast<u32>(b.size() - 2)), 0);
    EXPECT_EQ(cdrom_snapshot_read(nullptr, 4935), 0);
    EXPECT_EQ(take(), before);
    // An out-of-range size inside the record refuses all of it.
    b = before;
    b[2413] = 0x88;  // slot size 5,000
    b[2414] = 0x13;
    EXPECT_EQ(cdrom_snapshot_read(b.data(), 4935), 0);
    EXPECT_EQ(take(), before);
}

TEST_F(CdromSnapshot, LidOpenErrorStatusReopensTheLidWithoutANewInt5) {
    debug_force_cd_reinsert();
    const std::vector<u8> b = take();
    ack();
    cdrom_init(nullptr);
    ASSERT_EQ(cdrom_snapshot_read(b.data(), 4935), 1);
    EXPECT_FALSE(cdrom_has_disc());
    ack();
    run(67737600 - 1);
    EXPECT_FALSE(cdrom_has_disc());
    EXPECT_EQ(irq_flag(), 0);
    run(1);
    EXPECT_TRUE(cdrom_has_disc());
}

class CdromRoster : public CdromFixture {};

TEST_F(CdromRoster, RosterKeepsTheFirstEightEntriesAndSkipsInvalidOnes) {
    std::string long_path(1024, 'x');
    std::vector<std::string> names = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    std::vector<const char*> p;
    for (const auto& n : names) p.push_back(n.c_str());
    cdrom_disc_roster_set(p.data(), 10, 3);
    EXPECT_EQ(cdrom_disc_roster_count(), 8);
    EXPECT_STREQ(cdrom_disc_roster_path(8), "h");
    EXPECT_EQ(cdrom_disc_roster_path(9), nullptr);
    EXPECT_EQ(cdrom_disc_selected(), 3);
    p[1] = long_path.c_str();
    p[3] = nullptr;
    cdrom_disc_roster_set(p.data(), 10, 7);
    EXPECT_EQ(cdrom_disc_roster_count(), 6);
    EXPECT_STREQ(cdrom_disc_roster_path(2), "c");  // the next path takes the skipped slot
    EXPECT_EQ(cdrom_disc_selected(), 0);            // beyond the paths stored
}

TEST_F(CdromRoster, SwapRunsTheLidSequenceAndABadPathKeepsTheCurrentDisc) {
    ASSERT_FALSE(disc_fixture::dir().empty());
    const std::string one = disc_fixture::path("game.bin"), two = disc_fixture::path("multi.cue");
    const char* paths[3] = {one.c_str(), two.c_str(), "/nonexistent/disc3.cue"};
    cdrom_disc_roster_set(paths, 3, 1);
    cdrom_init(one.c_str());
    EXPECT_EQ(cdrom_mounted_track_count(), 1);
    EXPECT_EQ(cdrom_disc_select(3), 0);  // cannot be mounted: nothing changes
    EXPECT_EQ(irq_flag(), 0);
    EXPECT_TRUE(cdrom_has_disc());
    EXPECT_EQ(cdrom_disc_selected(), 1);
    EXPECT_EQ(cdrom_mounted_track_count(), 1);
    EXPECT_EQ(cdrom_disc_select(0), 0);
    EXPECT_EQ(cdrom_disc_select(2), 1);
    EXPECT_EQ(cdrom_disc_selected(), 2);
    EXPECT_EQ(cdrom_mounted_track_count(), 3);
    EXPECT_EQ(irq_flag(), 5);
    EXPECT_EQ(response(), (std::vector<u8>{0x11, 0x08}));
    ack();
    EXPECT_FALSE(cdrom_has_disc());
    run(67737600);
    EXPECT_EQ(first(0x01), std::vector<u8>{0x12});
    EXPECT_EQ(first(0x01), std::vector<u8>{0x02});
    EXPECT_EQ(cdrom_get_setloc_lba(), -1);
}

}  // namespace
