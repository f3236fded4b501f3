// The modified disc on images made here (sparse raw images with Mode 1,
// Form 1 and Form 2 sectors): appended extents and their limits, the
// replacement CD audio list with its rollback, and disc writes applied to
// the sectors the drive reads, through the disc access interface.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "features/mods/mod_plugin_api.h"
#include "runtime/cdrom/disc_access.h"
#include "tests/features/mods/mod_runtime_fixture.h"

namespace fs = std::filesystem;
using CorvaneV4::ModPatchTarget;
using CorvaneV4::ModResolution;

namespace {

constexpr std::uint32_t kMode1 = 20, kForm1 = 21, kForm2 = 22;

std::vector<std::uint8_t> raw_sector(std::uint32_t lba, std::uint8_t mode, std::uint8_t submode) {
    std::vector<std::uint8_t> s(2352);
    s[0] = 0;
    std::memset(s.data() + 1, 0xFF, 10);
    s[15] = mode;
    if (mode == 2) s[16] = s[20] = 1, s[18] = s[22] = submode;
    for (int i = 24; i < 2352; ++i) s[i] = static_cast<std::uint8_t>(lba * 3 + i);
    return s;
}

class ModifiedDisc : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("modified_disc_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        mods_test::reset_runtime();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A sparse raw image of the given sectors with three patterned sectors,
    // and a cue sheet naming it (a second, audio track when audio_from != 0).
    std::string image(const std::string& name, std::uint32_t sectors, std::uint32_t audio_from = 0) {
        const fs::path bin = dir / (name + ".bin");
        {
            std::ofstream out(bin, std::ios::binary);
            for (auto [lba, mode, sub] : {std::tuple{kMode1, 1, 0}, {kForm1, 2, 0x08}, {kForm2, 2, 0x28}}) {
                const auto s = raw_sector(lba, static_cast<std::uint8_t>(mode), static_cast<std::uint8_t>(sub));
                out.seekp(static_cast<std::streamoff>(lba) * 2352);
                out.write(reinterpret_cast<const char*>(s.data()), 2352);
            }
            out.seekp(static_cast<std::streamoff>(sectors) * 2352 - 1);
            out.put('\0');
        }
        std::string cue = "FILE \"" + name + ".bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n";
        if (audio_from) {
            char msf[16];
            std::snprintf(msf, sizeof msf, "%02u:%02u:%02u", audio_from / 4500, audio_from / 75 % 60, audio_from % 75);
            cue += std::string("  TRACK 02 AUDIO\n    INDEX 01 ") + msf + "\n";
        }
        const fs::path path = dir / (name + ".cue");
        std::ofstream(path) << cue;
        return path.string();
    }
    fs::path dir;
};

TEST_F(ModifiedDisc, ExtentsFollowTheImageAsOneDataTrack) {
    const std::string disc = image("big", 200000);
    mods_test::fresh_runtime(disc);
    ModResolution plan = mods_test::plan_with_plugin();
    auto bytes = mods_test::extent_sectors(21);
    bytes[20 * 2336 + 2] = 0x09;  // the 21st sector's two subheader copies differ
    mods_test::add_resource(plan, "ext", bytes);
    mods_test::add_resource(plan, "short", std::vector<std::uint8_t>(23359));
    mods_test::install(std::move(plan));
    std::uint32_t a = 1, b = 1, c = 1, d = 1;
    mods_test::as_activating_plugin([&] {
        EXPECT_EQ(psx_mod_append_disc_extent("ext", 0, 10, &a), 1);
        EXPECT_EQ(psx_mod_append_disc_extent("ext", 10 * 2336, 10, &b), 1);
        EXPECT_EQ(psx_mod_append_disc_extent("short", 0, 10, &c), 0);     // 23,360 bytes needed
        EXPECT_EQ(psx_mod_append_disc_extent("ext", 11 * 2336, 10, &d), 0);  // differing subheaders
    });
    EXPECT_EQ(a, 200000u);
    EXPECT_EQ(b, 200010u);
    EXPECT_EQ(c, 0u);
    EXPECT_EQ(d, 0u);
    std::uint32_t late = 0;
    EXPECT_EQ(psx_mod_append_disc_extent("ext", 0, 1, &late), 0);  // only during activation

    IsoHandle* h = iso_open(disc.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(iso_sector_count(h), 200000u);  // hooks still off
    EXPECT_EQ(mod_runtime_disc_extent_start(), 0u);
    mod_runtime_enable_disc_patches();
    EXPECT_EQ(iso_sector_count(h), 200020u);
    EXPECT_EQ(iso_track_count(h), 2);
    std::uint8_t raw[2352], user[2048];
    ASSERT_EQ(iso_read_raw_sector(h, 200000, raw, sizeof raw), 1);
    const std::uint8_t header[4] = {0x44, 0x28, 0x50, 0x02};
    EXPECT_EQ(std::memcmp(raw + 12, header, 4), 0);
    EXPECT_EQ(std::memcmp(raw + 16, bytes.data(), 2336), 0);
    ASSERT_EQ(iso_read_sector(h, 200011, user, sizeof user), 1);
    EXPECT_EQ(std::memcmp(user, bytes.data() + 11 * 2336 + 8, 2048), 0);
    iso_close(h);
}

TEST_F(ModifiedDisc, TheLastExtentEndsAtSector449850) {
    const std::string disc = image("edge", 449840);
    mods_test::fresh_runtime(disc);
    ModResolution plan = mods_test::plan_with_plugin();
    mods_test::add_resource(plan, "ext", mods_test::extent_sectors(11));
    mods_test::install(std::move(plan));
    std::uint32_t lba = 0;
    mods_test::as_activating_plugin([&] {
        EXPECT_EQ(psx_mod_append_disc_extent("ext", 0, 11, &lba), 0);
        EXPECT_EQ(psx_mod_append_disc_extent("ext", 0, 10, &lba), 1);
    });
    mod_runtime_enable_disc_patches();
    std::uint8_t raw[2352];
    ASSERT_EQ(mod_runtime_read_disc_extent(449849, 1, raw, sizeof raw), 1);
    const std::uint8_t msf[3] = {0x99, 0x59, 0x74};
    EXPECT_EQ(std::memcmp(raw + 12, msf, 3), 0);
    EXPECT_EQ(mod_runtime_read_disc_extent(449850, 1, raw, sizeof raw), 0);
}

TEST_F(ModifiedDisc, AudioTracksAppendAllOrNothing) {
    const std::string disc = image("audio", 3000, 2000);
    mods_test::fresh_runtime(disc);
    ModResolution plan = mods_test::plan_with_plugin();
    mods_test::add_resource(plan, "cdda", std::vector<std::uint8_t>(100 * 2352, 0x5A));
    mods_test::install(std::move(plan));
    std::vector<PSXModCddaTrackSource> sources(98, PSXModCddaTrackSource{"cdda", 0, 1, 0});
    std::uint32_t starts[98], counts[98];
    mods_test::as_activating_plugin([&] {
        // Four good sources and a fifth naming a data track: nothing is kept.
        std::vector<PSXModCddaTrackSource> mixed(5, PSXModCddaTrackSource{"cdda", 0, 2, 0});
        mixed[3] = {nullptr, 0, 0, 1};
        EXPECT_EQ(psx_mod_append_cdda_tracks(mixed.data(), 5, starts, counts), 0);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(starts[i] | counts[i], 0u);
        // A reused image track that is the image's last runs to its end.
        const PSXModCddaTrackSource reused{nullptr, 0, 0, 2};
        EXPECT_EQ(psx_mod_append_cdda_tracks(&reused, 1, starts, counts), 1);
        EXPECT_EQ(starts[0], 150u);
        EXPECT_EQ(counts[0], 1000u);
        EXPECT_EQ(psx_mod_append_cdda_tracks(sources.data(), 97, starts, counts), 1);
        EXPECT_EQ(starts[96], 1150u + 96u);
        EXPECT_EQ(psx_mod_append_cdda_tracks(sources.data(), 1, starts, counts), 0);  // a 99th track
    });
    EXPECT_EQ(mod_runtime_cdda_track_count(), 0u);
    mod_runtime_enable_disc_patches();
    EXPECT_EQ(mod_runtime_cdda_track_count(), 99u);
    EXPECT_EQ(mod_runtime_cdda_track_start(1), 0u);
    EXPECT_EQ(mod_runtime_cdda_track_start(2), 150u);
    EXPECT_EQ(mod_runtime_cdda_track_start(0), 1150u + 97u);
    std::uint8_t sector[2352];
    std::uint32_t image_lba = 0;
    EXPECT_EQ(mod_runtime_read_cdda_sector(155, sector, sizeof sector, &image_lba), 2);
    EXPECT_EQ(image_lba, 2005u);
    EXPECT_EQ(mod_runtime_read_cdda_sector(1150, sector, sizeof sector, &image_lba), 1);
    EXPECT_EQ(sector[100], 0x5A);
}

ModResolution::Write disc_write(ModPatchTarget target, std::uint64_t address, std::vector<std::uint8_t> expected,
                                std::vector<std::uint8_t> replace) {
    ModResolution::Write w;
    w.target = target;
    w.address = address;
    w.expected = std::move(expected);
    w.replace = std::move(replace);
    return w;
}

TEST_F(ModifiedDisc, DiscWritesReachTheReadsOfTheirSpace) {
    const std::string disc = image("patch", 400);
    struct Case {
        const char* name;
        std::uint32_t lba;
        ModPatchTarget target;
        bool user_read_patched, raw_read_patched;
    };
    const Case cases[] = {
        {"disc_user in Mode 1", kMode1, ModPatchTarget::disc_user, true, false},
        {"disc_user in Form 1", kForm1, ModPatchTarget::disc_user, true, true},
        {"disc_user in Form 2", kForm2, ModPatchTarget::disc_user, true, false},
        {"disc_raw in Form 1", kForm1, ModPatchTarget::disc_raw, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stock = raw_sector(c.lba, 0, 0);
        const bool user = c.target == ModPatchTarget::disc_user;
        // User byte 100 is raw byte 124 either way.
        const std::uint64_t address = user ? c.lba * 2048ull + 100 : c.lba * 2352ull + 124;
        mods_test::fresh_runtime(disc);
        ModResolution plan = mods_test::plan_with_plugin();
        plan.writes.push_back(disc_write(c.target, address, {stock[124], stock[125]}, {0xAB, 0xCD}));
        mods_test::install(std::move(plan));
        mod_runtime_enable_disc_patches();
        IsoHandle* h = iso_open(disc.c_str());
        ASSERT_NE(h, nullptr);
        std::uint8_t raw[2352], data[2048];
        ASSERT_EQ(iso_read_sector(h, c.lba, data, sizeof data), 1);
        ASSERT_EQ(iso_read_raw_sector(h, c.lba, raw, sizeof raw), 1);
        EXPECT_EQ(data[100] == 0xAB && data[101] == 0xCD, c.user_read_patched);
        EXPECT_EQ(raw[124] == 0xAB && raw[125] == 0xCD, c.raw_read_patched);
        EXPECT_FALSE(CorvaneV4::mod_runtime_state().disc_patches_rejected);
        iso_close(h);
    }
}

TEST_F(ModifiedDisc, AGuardFailureSwitchesEveryPatchOffOnce) {
    const std::string disc = image("guard", 400);
    const auto form1 = raw_sector(kForm1, 0, 0);
    mods_test::fresh_runtime(disc);
    ModResolution plan = mods_test::plan_with_plugin();
    plan.writes.push_back(disc_write(ModPatchTarget::disc_user, kForm1 * 2048ull + 8, {form1[32]}, {0x11}));
    plan.writes.push_back(disc_write(ModPatchTarget::disc_user, kForm2 * 2048ull, {0xEE}, {0x22}));  // wrong guard
    ModResolution::Overlay overlay;
    overlay.target = ModPatchTarget::disc_user;
    overlay.offset = kMode1 * 2048ull + 2040;  // runs into the next sector
    overlay.payload = std::vector<std::uint8_t>(16, 0x77);
    plan.overlays.push_back(overlay);
    mods_test::install(std::move(plan));
    IsoHandle* h = iso_open(disc.c_str());
    ASSERT_NE(h, nullptr);
    std::uint8_t data[2048];
    ASSERT_EQ(iso_read_sector(h, kForm1, data, sizeof data), 1);
    EXPECT_EQ(data[8], form1[32]);  // hooks off: the image itself
    mod_runtime_enable_disc_patches();
    ASSERT_EQ(iso_read_sector(h, kForm1, data, sizeof data), 1);
    EXPECT_EQ(data[8], 0x11);
    EXPECT_EQ(data[7], 0x77);
    ASSERT_EQ(iso_read_sector(h, kMode1, data, sizeof data), 1);
    EXPECT_EQ(data[2047], 0x77);
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(iso_read_sector(h, kForm2, data, sizeof data), 1);
    ASSERT_EQ(iso_read_sector(h, kForm2, data, sizeof data), 1);
    ASSERT_EQ(iso_read_sector(h, kForm1, data, sizeof data), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "corvane: disc mod plan fp rejected at LBA 22+0 (expected-byte guard failed; disc overlay "
                   "disabled)\n");
    EXPECT_EQ(data[8], form1[32]);
    EXPECT_EQ(data[7], form1[31]);
    iso_close(h);
}

}  // namespace
