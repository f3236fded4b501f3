// Load acceleration: instant rates, the consumer wait for a slow guest, warm routes, bursts
// and the post-load boost.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cdrom_test_util.h"
#include "disc_fixture.h"

using namespace cdtest;

namespace {

class CdromAccel : public CdromFixture {
protected:
    void SetUp() override {
        CdromFixture::SetUp();
        ASSERT_FALSE(disc_fixture::dir().empty());
        cdrom_init(disc_fixture::path("game.bin").c_str());
    }
    void TearDown() override {
        cdrom_warm_route_set_enabled(0);
        CdromFixture::TearDown();
    }
    void setloc(u32 lba) {
        const u32 a = lba + 150;
        auto b = [](u32 v) { return static_cast<u8>((v / 10) * 16 + v % 10); };
        first(0x02, {b(a / 4500), b((a / 75) % 60), b(a % 75)});
    }
    u64 period_after_start(u8 mode) {
        setloc(20);
        first(0x0E, {mode});
        first(0x06);
        until_posted();
        ack();
        const u64 p = until_posted();
        ack();
        first(0x09);
        return p;
    }
};

TEST_F(CdromAccel, InstantRatesAndTheirFloor) {
    cdrom_set_speed(0);
    cdrom_set_instant_rate(32);
    EXPECT_EQ(period_after_start(0x80), 17640u);
    cdrom_set_instant_rate(100000);
    EXPECT_EQ(cdrom_get_instant_rate(), 4096);
    EXPECT_EQ(period_after_start(0x80), 500u);  // 564,480 / 4,096 = 137, raised to 500
    cdrom_set_instant_rate(0);
    EXPECT_EQ(cdrom_get_instant_rate(), 1);
}

// At instant speed MotorOn, Stop and both seeks answer after 564,480 / 32 cycles (the
// near seek's 2,048 too), while Pause, Init, GetID and ReadTOC keep their real delays: a
// guest that pauses after every read still waits two frames for each Pause.
TEST_F(CdromAccel, InstantSpeedScalesMotorStopAndSeeksButNeverPauseInitGetIdOrReadToc) {
    struct Case {
        const char* name;
        u8 cmd;
        u64 second_after;
    };
    const Case cases[] = {
        {"MotorOn", 0x07, 17640},  {"Stop", 0x08, 17640},    {"SeekL far", 0x15, 17640},
        {"SeekP near", 0x16, 17640}, {"Pause", 0x09, 2249168}, {"Init", 0x0A, 0x20000},
        {"GetID", 0x1A, 33868},    {"ReadTOC", 0x1E, 30000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cdrom_init(disc_fixture::path("game.bin").c_str());
        cdrom_set_speed(0);
        if (c.cmd == 0x07) {  // the motor must be off first
            first(0x08);
            until_posted();
            ack();
        }
        if (c.cmd == 0x15) setloc(1000);
        if (c.cmd == 0x16) setloc(5);
        if (c.cmd == 0x09) {  // reading at LBA 0, single speed: 2 x 1,124,584
            setloc(0);
            first(0x0E, {0x00});
            first(0x06);
        }
        first(c.cmd);
        EXPECT_EQ(until_posted(), c.second_after);
        EXPECT_EQ(irq_flag(), 2);
        ack();
    }
}

TEST_F(CdromAccel, ASlowGuestStillGetsSectorsAtTheRealPeriodAtLeast) {
    cdrom_set_speed(4);
    setloc(20);
    first(0x0E, {0x80});
    first(0x06);
    until_posted();  // not acknowledged: the accelerated reader waits for the guest...
    const u64 start = psx_cycle_count;
    run(225792 - 1);
    EXPECT_EQ(cdrom_get_delivered_lba(), 20);
    run(225792);  // ...but no longer than one real sector period
    EXPECT_GT(cdrom_get_delivered_lba(), 20);
    EXPECT_LE(psx_cycle_count - start, 2u * 225792);
    ack();
}

TEST_F(CdromAccel, GameSpeedTakesEffectWhenTheGameStarts) {
    cdrom_set_game_speed(2);
    EXPECT_EQ(period_after_start(0x80), 225792u);
    cdrom_notify_game_started();
    EXPECT_EQ(period_after_start(0x80), 112896u);
    cdrom_set_game_speed(1);
    cdrom_notify_game_started();
}

TEST_F(CdromAccel, WarmRoutes) {
    const u32 entries[3] = {100, 200, 300};
    u32 many[65] = {};
    ASSERT_EQ(cdrom_register_warm_route(50, entries, 3, 64), 1);
    EXPECT_EQ(cdrom_register_warm_route(50, many, 65, 64), 0);
    EXPECT_EQ(cdrom_register_warm_route(-1, entries, 3, 64), 0);
    setloc(50);
    setloc(100);
    setloc(200);
    setloc(300);
    char json[512];
    cdrom_warm_route_stats_json(json, sizeof json);
    const std::string s = json;
    EXPECT_NE(s.find("\"active\":1"), std::string::npos) << s;
    EXPECT_NE(s.find("\"matches\":1,\"mismatches\":0"), std::string::npos) << s;
    EXPECT_NE(s.find("\"next_entry\":3,\"rate\":64"), std::string::npos) << s;
    first(0x0E, {0x80});
    first(0x06);
    EXPECT_EQ(until_posted(), 564480u / 64);  // the route's own rate, from the read start
    ack();
    first(0x09);
    setloc(20);  // off the route: a mismatch, normal timing again
    cdrom_warm_route_stats_json(json, sizeof json);
    EXPECT_NE(std::string(json).find("\"active\":0"), std::string::npos);
    EXPECT_NE(std::string(json).find("\"mismatches\":1"), std::string::npos);
    EXPECT_EQ(period_after_start(0x80), 225792u);
    for (int i = 1; i < 16; ++i) EXPECT_EQ(cdrom_register_warm_route(1000 + i, entries, 3, 8), 1);
    EXPECT_EQ(cdrom_register_warm_route(5000, entries, 3, 8), 0);  // a 17th route
}

TEST_F(CdromAccel, BurstsAndLoadState) {
    // (No host frames pass here: every sector joins one burst.)
    period_after_start(0x80);
    const u32 total = cdrom_get_burst_total();
    EXPECT_GE(total, 1u);
    period_after_start(0x80);
    EXPECT_EQ(cdrom_get_burst_total(), total);
    CdromBurst b[2];
    ASSERT_GE(cdrom_get_bursts(b, 2), 1);
    EXPECT_GE(b[0].sectors, 4);
    EXPECT_EQ(b[0].divisor, 1);
    EXPECT_EQ(cdrom_get_bursts(b, 0), 0);
    EXPECT_EQ(cdrom_load_in_progress(), 1);  // the newest burst ended within 30 frames
}

TEST_F(CdromAccel, PostLoadBoostCapsLongWaits) {
    command(0x1E);  // ReadTOC: INT2 after 30,000,000 cycles
    ack();
    cdrom_accelerate_after_savestate();
    EXPECT_EQ(cdrom_savestate_boost_vblanks_remaining(), 180);
    EXPECT_EQ(cdrom_savestate_cd_wait_active(), 1);
    EXPECT_EQ(until_posted(), 4096u);
    EXPECT_EQ(irq_flag(), 2);
    ack();
    for (int i = 0; i < 180; ++i) cdrom_savestate_boost_vblank();
    EXPECT_EQ(cdrom_savestate_boost_vblanks_remaining(), 0);
}

}  // namespace
