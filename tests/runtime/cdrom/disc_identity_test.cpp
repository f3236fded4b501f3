// Disc path resolution (cue sheets preferred, fallbacks and notes) and disc identity
// (serial, region, checks, track-table fingerprint, netplay verdict).
#include "runtime/cdrom/disc_identity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "disc_fixture.h"
#include "runtime/cdrom/digest.h"
#include "runtime/cdrom/disc_path.h"

namespace fs = std::filesystem;
using namespace CorvaneV4;

namespace {

class DiscPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(testing::TempDir()) / ("dpath_" + std::to_string(getpid()) + "_" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    fs::path dir;
};

const char* kTwoTracks = "FILE \"game.bin\" BINARY\n TRACK 01 MODE2/2352\n  INDEX 01 00:00:00\n"
                         " TRACK 02 AUDIO\n  INDEX 01 00:00:01\n";

TEST_F(DiscPathTest, ChdAndUsableCueSheets) {
    const DiscPathResolution chd = resolve_disc_path(write("GAME.CHD", "x"));
    EXPECT_EQ(chd.mount_path, dir / "GAME.CHD");
    EXPECT_FALSE(chd.from_cue || chd.fell_back || chd.found_owning_cue);
    write("game.bin", "x");
    const DiscPathResolution cue = resolve_disc_path(write("game.cue", kTwoTracks));
    EXPECT_TRUE(cue.from_cue);
    EXPECT_EQ(cue.mount_path, dir / "game.cue");
    EXPECT_EQ(cue.data_path, dir / "game.bin");
    EXPECT_TRUE(cue.note.empty());
}

TEST_F(DiscPathTest, BareImagesAreRedirectedToTheirOwningCueSheet) {
    const fs::path bin = write("game.bin", "x");
    write("game.cue", kTwoTracks);
    const DiscPathResolution r = resolve_disc_path(bin);
    EXPECT_EQ(r.mount_path, dir / "game.cue");
    EXPECT_EQ(r.data_path, dir / "game.bin");
    EXPECT_TRUE(r.from_cue && r.found_owning_cue);
    EXPECT_EQ(r.note, "Mounting \"game.cue\" instead of \"game.bin\" so the disc's 2 tracks (including CD audio) are "
                      "available.");
    fs::remove(dir / "game.cue");
    write("other name.cue", "FILE \"game.bin\" BINARY\n TRACK 01 MODE2/2352\n  INDEX 01 00:00:00\n");
    const DiscPathResolution scan = resolve_disc_path(bin);
    EXPECT_EQ(scan.mount_path, dir / "other name.cue");
    EXPECT_TRUE(scan.note.empty());
}

TEST_F(DiscPathTest, UnusableCueSheetsFallBackOrExplain) {
    write("data.bin", "x");
    const DiscPathResolution wav = resolve_disc_path(write(
        "a.cue", "FILE data.bin BINARY\n TRACK 01 MODE2/2352\n  INDEX 01 00:00:00\nFILE t2.wav WAVE\n TRACK 02 AUDIO\n"
                 "  INDEX 01 00:00:00\n"));
    EXPECT_TRUE(wav.fell_back);
    EXPECT_EQ(wav.mount_path, dir / "data.bin");
    EXPECT_EQ(wav.note, "The cue sheet \"a.cue\" does not resolve to a usable BINARY payload; falling back to "
                        "\"data.bin\". CD audio tracks described by the cue will not be available.");
    write("b.iso", "x");
    const DiscPathResolution same_stem = resolve_disc_path(write("b.cue", "FILE gone.bin BINARY\n"));
    EXPECT_EQ(same_stem.mount_path, dir / "b.iso");
    const DiscPathResolution missing = resolve_disc_path(write("game.cue", "FILE a.bin BINARY\nFILE b.bin BINARY\n"));
    EXPECT_EQ(missing.note, "The cue sheet \"game.cue\" references files that are not next to it: \"a.bin\", \"b.bin\".");
    EXPECT_EQ(missing.mount_path, dir / "game.cue");
    EXPECT_EQ(resolve_disc_path(write("w.cue", "FILE x.wav WAVE\n")).note,
              "The cue sheet \"w.cue\" references a non-BINARY track payload (WAVE/MP3), which has no fixed sector "
              "geometry and cannot be mounted.");
    EXPECT_EQ(resolve_disc_path(write("n.cue", "REM\n")).note, "The cue sheet \"n.cue\" names no FILE.");
}

TEST(DiscSerial, ScanAndRegion) {
    auto scan = [](const std::string& s) { return scan_boot_serial(std::vector<uint8_t>(s.begin(), s.end())); };
    EXPECT_EQ(scan("BOOT = cdrom:\\ABCD_123.45;1\r\n"), "ABCD-12345");
    EXPECT_EQ(scan("BOOT = cdrom:\\\\ABCD_123.45;1"), "ABCD-12345");
    EXPECT_EQ(scan("BOOT = CDROM:/DIR/ABCD_123.45;1"), "ABCD-12345");
    EXPECT_EQ(scan("cdrom:ABC_123.45"), "");
    EXPECT_EQ(scan("cdrom:ABCD_12345678"), "ABCD-12345");
    EXPECT_EQ(region_from_serial("SCES-00000"), "PAL");
    EXPECT_EQ(region_from_serial("slus-1"), "NTSC-U");
    EXPECT_EQ(region_from_serial("SLPM"), "NTSC-J");
    EXPECT_EQ(region_from_serial("ABC"), "");
    EXPECT_EQ(region_from_serial("ABCD-12345"), "");
}

TEST(DiscIdentity, EveryFormatIdentifiesTheSameDisc) {
    ASSERT_FALSE(disc_fixture::dir().empty());
    std::string fp_single, fp_multi;
    for (const char* name : {"game.iso", "game.bin", "single.cue", "single.chd", "multi.cue", "multi.chd"}) {
        SCOPED_TRACE(name);
        const DiscIdentity id = identify_disc(disc_fixture::path(name), "abcd-12345", 0, false, false, nullptr);
        EXPECT_TRUE(id.image_opened);
        EXPECT_TRUE(id.has_iso9660);
        EXPECT_TRUE(id.toc_opened);
        EXPECT_EQ(id.volume_id, "MY DISC");
        EXPECT_EQ(id.serial, "ABCD-12345");
        EXPECT_TRUE(id.serial_match);
        EXPECT_EQ(id.serial_check, DiscCheck::passed);
        EXPECT_EQ(id.region, "");
        EXPECT_EQ(id.toc_fingerprint.size(), 64u);
        EXPECT_TRUE(id.error.empty()) << id.error;
        if (std::string(name) == "single.cue") fp_single = id.toc_fingerprint;
        // A CHD made from a cue sheet has the same track table, gaps included.
        if (std::string(name) == "multi.cue") fp_multi = id.toc_fingerprint;
        if (std::string(name) == "single.chd") {
            EXPECT_EQ(id.toc_fingerprint, fp_single);
        }
        if (std::string(name) == "multi.chd") {
            EXPECT_EQ(id.toc_fingerprint, fp_multi);
            EXPECT_EQ(id.tracks, 3);
        }
    }
    const DiscIdentity iso = identify_disc(disc_fixture::path("game.iso"), "", 0, false, false, nullptr);
    EXPECT_EQ(iso.tracks, 1);
    const std::string toc = "corvane-toc-v1\ntracks=1\nleadout=" + std::to_string(iso.leadout_lba) +
                            "\nt=1,a=0,start=0,pregap=0\n";
    uint8_t d[32];
    psx_sha256_compute(toc.data(), toc.size(), d);
    EXPECT_EQ(iso.toc_fingerprint, psx_digest_hex(d, 32));
}

TEST(DiscIdentity, ChecksumsAndNetplayVerdicts) {
    ASSERT_FALSE(disc_fixture::dir().empty());
    const auto bytes = disc_fixture::bytes(disc_fixture::path("game.bin"));
    const uint32_t crc = crc32_compute(bytes.data(), bytes.size());
    DiscIdentity id = identify_disc(disc_fixture::path("game.bin"), "", crc, true, true, nullptr);
    EXPECT_TRUE(id.checksum_computed);
    EXPECT_EQ(id.crc32, crc);
    EXPECT_TRUE(id.checksum_match);
    EXPECT_EQ(id.checksum_check, DiscCheck::passed);

    NetplayDiscExpect e;
    e.require_cue = true;
    id = identify_disc(disc_fixture::path("game.bin"), "", 0, false, false, &e);
    EXPECT_FALSE(id.netplay_ok);
    EXPECT_EQ(id.netplay_error,
              "Netplay requires the full .cue (with all track files), not a bare .bin / incomplete dump.");
    id = identify_disc(disc_fixture::path("multi.cue"), "", 0, false, false, &e);
    EXPECT_TRUE(id.netplay_ok) << id.netplay_error;
    e.required_tracks = 2;
    id = identify_disc(disc_fixture::path("multi.cue"), "", 0, false, false, &e);
    EXPECT_EQ(id.netplay_error, "Disc has 3 track(s); netplay requires 2 (use the supported multi-track .cue dump).");
    // A CHD is a complete dump: the expectation applies to it, apart from asking for a cue sheet.
    id = identify_disc(disc_fixture::path("multi.chd"), "", 0, false, false, &e);
    EXPECT_FALSE(id.netplay_ok);
    e.required_tracks = 3;
    e.required_disc_fp = std::string(64, '0');
    id = identify_disc(disc_fixture::path("multi.chd"), "", 0, false, false, &e);
    EXPECT_EQ(id.netplay_error, "Disc TOC fingerprint does not match this build's required dump.");
}

// Checks that cannot run are reported as unknown, never as passed.
TEST_F(DiscPathTest, ChecksThatCannotRunAreUnknown) {
    NetplayDiscExpect any;
    DiscIdentity id = identify_disc(dir / "missing.chd", "SCES-00000", 1, true, true, &any);
    EXPECT_EQ(id.error, "Could not open or decode the CHD disc image.");
    EXPECT_FALSE(id.netplay_ok);
    EXPECT_EQ(id.netplay_check, DiscCheck::unknown);
    EXPECT_EQ(id.serial_check, DiscCheck::unknown);
    EXPECT_EQ(id.checksum_check, DiscCheck::unknown);
    EXPECT_FALSE(id.serial_match || id.checksum_match);

    id = identify_disc(write("short.bin", std::string(1000, 'x')), "SCES-00000", 0, false, false, nullptr);
    EXPECT_TRUE(id.image_opened);
    EXPECT_EQ(id.error, "No ISO9660 CD001 header was found at the standard PS1 disc locations.");
    EXPECT_EQ(id.region, "PAL");
    EXPECT_EQ(id.serial_check, DiscCheck::unknown);

    id = identify_disc(dir / "nothing.bin", "", 0, false, false, nullptr);
    EXPECT_FALSE(id.netplay_ok);
    EXPECT_TRUE(id.netplay_error.empty());

    id = identify_disc(write("w.cue", "FILE x.wav WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"), "", 0, false, false,
                       nullptr);
    EXPECT_TRUE(id.image_opened);
    EXPECT_EQ(id.error, "No ISO9660 CD001 header was found at the standard PS1 disc locations.");
}

}  // namespace
