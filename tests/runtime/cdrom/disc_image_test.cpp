// The disc image reader on images made by xorriso, our raw wrapping and chdman: ISO 9660
// lookup through every format, the LBA layout of cue sheets and CHDs, CHD against BIN/CUE
// for every LBA, Q subchannel records, refusals, and the disc access interface.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "disc_fixture.h"
#include <libchdr/chd.h>
#include "features/mods/mod_plugin_api.h"
#include "runtime/cdrom/disc_access.h"
#include "runtime/cdrom/iso_reader.h"
#include "tests/features/mods/mod_runtime_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kDataSectors = 378;  // the ISO as made (padded to at least 160 sectors)

class DiscImageTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string err;
        if (disc_fixture::dir(&err).empty()) FAIL() << err;
    }
};

TEST_P(DiscImageTest, IsoLookupThroughEveryFormat) {
    PS1::ISOReader r;
    ASSERT_TRUE(r.Open(disc_fixture::path(GetParam())));
    EXPECT_EQ(r.GetVolumeID(), "MYDISC");
    PS1::ISOFileEntry e;
    for (const char* p : {"SYSTEM.CNF", "system.cnf", "/SYSTEM.CNF", "\\SYSTEM.CNF"}) {
        ASSERT_TRUE(r.FindFile(p, &e)) << p;
        EXPECT_EQ(e.name, "SYSTEM.CNF");
        EXPECT_FALSE(e.is_dir);
    }
    EXPECT_FALSE(r.FindFile("SYSTEM.CNF;1", &e));
    std::vector<uint8_t> cnf(200);
    cnf.resize(r.ReadFile("SYSTEM.CNF", cnf.data(), cnf.size()));
    EXPECT_EQ(std::string(cnf.begin(), cnf.begin() + 28), "BOOT = cdrom:\\ABCD_123.45;1\r");

    ASSERT_TRUE(r.FindFile("data/file.bin", &e));
    EXPECT_EQ(e.size, 5000u);
    EXPECT_TRUE(r.FindFile("DATA", &e) && e.is_dir);
    EXPECT_TRUE(r.FindFile("DATA/SUB", &e) && e.is_dir);
    EXPECT_FALSE(r.FindFile("DATA/SUB/DEEP.BIN", &e));  // one directory level only

    std::vector<uint8_t> buf(10000, 0xEE);
    EXPECT_EQ(r.ReadFile("DATA/FILE.BIN", buf.data(), 100), 100u);
    EXPECT_EQ(buf[100], 0xEE);
    ASSERT_EQ(r.ReadFile("DATA/FILE.BIN", buf.data(), buf.size()), 5000u);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(buf[i], static_cast<uint8_t>(i * 7 + 3)) << i;
    EXPECT_EQ(r.GetFileSize("ABCD_123.45"), 6000u);
    EXPECT_EQ(r.GetFileSize("NOPE.BIN"), 0u);

    // BIGDIR's records span several sectors; every entry is listed once, in order.
    const auto big = r.ListFiles("bigdir");
    ASSERT_EQ(big.size(), 120u);
    EXPECT_TRUE(r.FindFile("BIGDIR", &e));
    EXPECT_GT(e.size, 2048u * 2);
    for (int i = 0; i < 120; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "ENTRY_WITH_A_LONG_NAME_%03d.DAT", i);
        EXPECT_EQ(big[i].name, name);
        EXPECT_EQ(big[i].size, static_cast<uint32_t>(i + 1));
    }
    // PATTERN.BIN's blocks arrive in order through ReadSector at its extent.
    ASSERT_TRUE(r.FindFile("PATTERN.BIN", &e));
    uint8_t s[2048];
    for (uint32_t b = 0; b < 64; ++b) {
        ASSERT_TRUE(r.ReadSector(e.extent_lba + b, s));
        char want[16];
        std::snprintf(want, sizeof want, "BLK%05u", b);
        ASSERT_EQ(std::string(reinterpret_cast<char*>(s), 8), want);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DiscImageTest,
                         ::testing::Values("game.iso", "game.bin", "single.cue", "multi.cue", "single.chd",
                                           "multi.chd"),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (c == '.') c = '_';
                             return n;
                         });

struct TrackWant {
    int32_t number;
    bool audio;
    uint32_t start, pregap;
};

void expect_tracks(PS1::ISOReader& r, const std::vector<TrackWant>& want, uint32_t sectors) {
    ASSERT_EQ(r.TrackCount(), static_cast<int32_t>(want.size()));
    for (const TrackWant& t : want) {
        EXPECT_EQ(r.TrackIsAudio(t.number), t.audio) << t.number;
        EXPECT_EQ(r.TrackStartLBA(t.number), t.start) << t.number;
        EXPECT_EQ(r.TrackPregapLBA(t.number), t.pregap) << t.number;
    }
    EXPECT_EQ(r.GetSectorCount(), sectors);
}

TEST(DiscLayout, CueSheetsAndChdsPlaceTracksAlike) {
    ASSERT_FALSE(disc_fixture::dir().empty());
    const uint32_t n = kDataSectors;
    // One file: INDEX 00 at n stored in the file, INDEX 01 150 later.
    const std::vector<TrackWant> single = {{1, false, 0, 0}, {2, true, n + 150, n}};
    // One file per track: POSTGAP 150 after track 1; track 2 INDEX 00/01 inside its file;
    // track 3 behind an unstored PREGAP of 150.
    const uint32_t t2 = n + 150, t3 = t2 + 450;
    const std::vector<TrackWant> multi = {{1, false, 0, 0}, {2, true, t2 + 150, t2}, {3, true, t3 + 150, t3}};
    for (const char* name : {"single.cue", "single.chd"}) {
        PS1::ISOReader r;
        ASSERT_TRUE(r.Open(disc_fixture::path(name))) << name;
        SCOPED_TRACE(name);
        expect_tracks(r, single, n + 450);
    }
    for (const char* name : {"multi.cue", "multi.chd"}) {
        PS1::ISOReader r;
        ASSERT_TRUE(r.Open(disc_fixture::path(name))) << name;
        SCOPED_TRACE(name);
        expect_tracks(r, multi, t3 + 150 + 200);
    }
    PS1::ISOReader r;
    ASSERT_TRUE(r.Open(disc_fixture::path("single.cue")));
    ASSERT_EQ(r.Spans().size(), 2u);
    EXPECT_EQ(r.Spans()[1].first_lba, n);
    EXPECT_EQ(r.Spans()[1].file_sector, n);
}

TEST(DiscLayout, EveryChdSectorEqualsTheCueSheets) {
    ASSERT_FALSE(disc_fixture::dir().empty());
    for (const char* base : {"single", "multi"}) {
        PS1::ISOReader cue, chd;
        ASSERT_TRUE(cue.Open(disc_fixture::path((std::string(base) + ".cue").c_str())));
        ASSERT_TRUE(chd.Open(disc_fixture::path((std::string(base) + ".chd").c_str())));
        ASSERT_EQ(cue.GetSectorCount(), chd.GetSectorCount());
        uint8_t a[2352], b[2352];
        for (uint32_t lba = 0; lba < cue.GetSectorCount(); ++lba) {
            ASSERT_TRUE(cue.ReadRawSector(lba, a)) << base << " " << lba;
            ASSERT_TRUE(chd.ReadRawSector(lba, b)) << base << " " << lba;
            ASSERT_EQ(std::memcmp(a, b, 2352), 0) << base << " raw LBA " << lba;
            ASSERT_TRUE(cue.ReadSector(lba, a) && chd.ReadSector(lba, b)) << lba;
            ASSERT_EQ(std::memcmp(a, b, 2048), 0) << base << " user LBA " << lba;
        }
        EXPECT_FALSE(chd.ReadRawSector(chd.GetSectorCount(), b));
    }
}

TEST(DiscLayout, AudioSamplesGapsAndPlainImages) {
    ASSERT_FALSE(disc_fixture::dir().empty());
    PS1::ISOReader r;
    ASSERT_TRUE(r.Open(disc_fixture::path("multi.chd")));
    uint8_t s[2352];
    const uint32_t t3 = kDataSectors + 150 + 450 + 150;
    ASSERT_TRUE(r.ReadRawSector(t3 + 5, s));  // little-endian samples as on the disc
    const int left = (3 << 12) + 5 * 7;
    EXPECT_EQ(s[0] | (s[1] << 8), left);
    EXPECT_EQ(static_cast<int16_t>(s[2] | (s[3] << 8)), -left);
    ASSERT_TRUE(r.ReadRawSector(kDataSectors + 10, s));  // inside the POSTGAP: zeros
    EXPECT_EQ(std::count(s, s + 2352, 0), 2352);

    PS1::ISOReader iso;
    ASSERT_TRUE(iso.Open(disc_fixture::path("game.iso")));
    EXPECT_EQ(iso.TrackCount(), 1);
    EXPECT_FALSE(iso.ReadRawSector(16, s));
    EXPECT_TRUE(iso.ReadSector(16, s));
    bool raw = true;
    ASSERT_TRUE(PS1::ISOReader::FirstFileIsRaw(disc_fixture::path("game.iso"), &raw));
    EXPECT_FALSE(raw);
    ASSERT_TRUE(PS1::ISOReader::FirstFileIsRaw(disc_fixture::path("single.cue"), &raw));
    EXPECT_TRUE(raw);
}

TEST(DiscLayout, SubchannelQRecords) {
    ASSERT_FALSE(disc_fixture::dir().empty());
    PS1::ISOReader r;
    ASSERT_TRUE(r.Open(disc_fixture::path("single.cue")));
    uint8_t q[12];
    bool computed = false;
    ASSERT_TRUE(r.ReadSubChannelQ(0, q, &computed));
    EXPECT_TRUE(computed);
    const uint8_t lba0[12] = {0x41, 0x01, 0x01, 0, 0, 0, 0, 0x02, 0, 0, 0x30, 0x20};
    EXPECT_EQ(std::memcmp(q, lba0, 12), 0);
    ASSERT_TRUE(r.ReadSubChannelQ(kDataSectors + 10, q, &computed));  // track 2's pregap: track 1
    EXPECT_EQ(q[0], 0x41);
    EXPECT_EQ(q[1], 0x01);
    PS1::ISOReader closed;
    EXPECT_FALSE(closed.ReadSubChannelQ(0, q, &computed));
    EXPECT_EQ(closed.GetSectorCount(), 0u);
}

class DiscRefusals : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(testing::TempDir()) / ("refuse_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string write(const char* name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    fs::path dir;
};

TEST_F(DiscRefusals, BadImagesFailToMountAndLeaveTheReaderClosed) {
    const std::string bin = write("t.bin", std::string(2352 * 4, '\0'));
    PS1::ISOReader r;
    EXPECT_FALSE(r.Open((dir / "missing.bin").string()));
    EXPECT_FALSE(r.Open(write("empty.bin", "")));
    EXPECT_FALSE(r.Open(dir.string()));  // a folder
    EXPECT_FALSE(r.Open(write("a.cue", "FILE t.bin BINARY\n TRACK 01 MODE2/2336\n  INDEX 01 00:00:00\n")));
    EXPECT_FALSE(r.Open(write("b.cue", "FILE t.bin BINARY\n TRACK 01 MODE2/2352\n  INDEX 01 00:00:00\n"
                                       " TRACK 02 MODE1/2048\n  INDEX 01 00:00:01\n")));
    EXPECT_FALSE(r.Open(write("c.cue", "FILE t.wav WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n")));
    EXPECT_FALSE(r.Open(write("d.cue", "REM nothing\n")));
    EXPECT_FALSE(r.Open(write("e.cue", "FILE \"../t.bin\" BINARY\n TRACK 01 MODE2/2352\n  INDEX 01 00:00:00\n")));
    EXPECT_FALSE(r.Open(write("junk.chd", "MComprHD not really")));
    EXPECT_FALSE(r.IsOpen());
    uint8_t s[2352];
    EXPECT_FALSE(r.ReadSector(0, s));
    // A declared MODE1/2048 file is read as 2,048-byte sectors even with a sync pattern.
    std::string synced(2048 * 3, '\0');
    for (int i = 1; i < 11; ++i) synced[i] = '\xFF';
    write("s.bin", synced);
    ASSERT_TRUE(r.Open(write("f.cue", "FILE s.bin BINARY\n TRACK 01 MODE1/2048\n  INDEX 01 00:00:00\n")));
    EXPECT_EQ(r.GetSectorCount(), 3u);
}

// A directory record claiming a size far beyond the image is refused before any buffer is
// sized from it, and a record length running past the directory ends the listing.
TEST_F(DiscRefusals, DirectorySizesAreBoundedByTheImage) {
    std::string img(2048 * 20, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) img[at + i] = static_cast<char>(v >> (8 * i));
    };
    const size_t pvd = 16 * 2048;
    img[pvd] = 1;
    std::memcpy(&img[pvd + 1], "CD001", 5);
    img[pvd + 6] = 1;
    put32(pvd + 156 + 2, 18);
    put32(pvd + 156 + 10, 2048);
    // Root at LBA 18: one subdirectory HUGE whose size is 4 GiB - 1.
    size_t at = 18 * 2048;
    img[at] = 40;
    put32(at + 2, 19);
    put32(at + 10, 0xFFFFFFFFu);
    img[at + 25] = 2;
    img[at + 32] = 4;
    std::memcpy(&img[at + 33], "HUGE", 4);
    // LBA 19 (the subdirectory) starts with a record whose length runs past the sector.
    img[19 * 2048] = static_cast<char>(0xFF);
    const std::string path = write("bounded.iso", img);
    PS1::ISOReader r;
    ASSERT_TRUE(r.Open(path));
    EXPECT_TRUE(r.ListFiles("HUGE").empty());
    EXPECT_TRUE(r.ListFilesByLBA(19, 0xFFFFFFFFu).empty());
    EXPECT_TRUE(r.ListFilesByLBA(0xFFFFFFF0u, 4096).empty());
    EXPECT_TRUE(r.ListFilesByLBA(19, 2048).empty());
    EXPECT_EQ(r.ListFiles("").size(), 1u);
}

// A cue sheet's gap reads as zeros without taking room in a file: a directory is bounded
// by the sectors the files hold, so a 42 KiB image cannot make the lookup allocate and
// read 256 MiB through a PREGAP of 99,999 minutes.
TEST_F(DiscRefusals, DirectorySizesAreBoundedByTheSectorsTheFilesHold) {
    std::string img(2048 * 21, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) img[at + i] = static_cast<char>(v >> (8 * i));
    };
    auto record = [&](size_t at, uint32_t lba, uint32_t size, bool dir, const char* name) {
        const size_t n = std::strlen(name);
        img[at] = static_cast<char>(33 + n + (n % 2 == 0));
        put32(at + 2, lba);
        put32(at + 10, size);
        img[at + 25] = dir ? 2 : 0;
        img[at + 32] = static_cast<char>(n);
        std::memcpy(&img[at + 33], name, n);
    };
    const size_t pvd = 16 * 2048;
    img[pvd] = 1;
    std::memcpy(&img[pvd + 1], "CD001", 5);
    put32(pvd + 156 + 2, 18);
    put32(pvd + 156 + 10, 2048);
    record(18 * 2048, 19, 0x10000000u, true, "BIG");  // 256 MiB
    record(19 * 2048, 20, 2048, false, "A");
    write("small.bin", img);
    const std::string cue = write("gap.cue",
                                  "FILE small.bin BINARY\n TRACK 01 MODE1/2048\n  INDEX 01 00:00:00\n"
                                  " TRACK 02 MODE1/2048\n  PREGAP 99999:00:00\n  INDEX 01 00:00:20\n");
    PS1::ISOReader r;
    ASSERT_TRUE(r.Open(cue));
    ASSERT_GT(r.GetSectorCount(), 0x10000000u / 2048);
    EXPECT_EQ(r.GetHeldSectorCount(), 21u);
    EXPECT_EQ(r.ListFiles("").size(), 1u);
    EXPECT_TRUE(r.ListFiles("BIG").empty());
    EXPECT_EQ(r.ListFilesByLBA(19, 2048).size(), 1u);  // the same records, at their real size
}

// A CHD's header, hunk map and hunks are bounded before libchdr sizes or reads anything
// from them: a claimed disc far beyond a CD, a map length beyond the file, and a data
// hunk whose base part is longer than its block are refused, not allocated or decoded.
TEST_F(DiscRefusals, ChdSizesAreBoundedBeforeLibchdrUsesThem) {
    std::string err;
    ASSERT_FALSE(disc_fixture::dir(&err).empty()) << err;
    std::ifstream in(disc_fixture::path("single.chd"), std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(good.size(), 64u);
    auto be = [](const std::string& b, size_t at, int n) {
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
        return v;
    };
    auto put_be = [](std::string& b, size_t at, int n, uint64_t v) {
        for (int i = n - 1; i >= 0; --i, v >>= 8) b[at + i] = static_cast<char>(v & 0xFF);
    };
    PS1::ISOReader r;
    ASSERT_TRUE(r.Open(write("good.chd", good)));
    uint8_t sector[2048];
    ASSERT_TRUE(r.ReadSector(0, sector));

    std::string huge = good;
    put_be(huge, 32, 8, 1ull << 40);  // logical size: 1 TiB
    EXPECT_FALSE(r.Open(write("huge.chd", huge)));

    std::string map = good;
    put_be(map, be(good, 40, 8), 4, 0xF0000000u);  // compressed map length: 3.75 GiB
    EXPECT_FALSE(r.Open(write("map.chd", map)));

    // The first hunk is a CD data block: its ECC bitmap byte, then the base part's length.
    std::string hunk = good;
    {
        chd_file* f = nullptr;
        ASSERT_EQ(chd_open((dir / "good.chd").c_str(), CHD_OPEN_READ, nullptr, &f), CHDERR_NONE);
        const chd_header* h = chd_get_header(f);
        ASSERT_EQ(h->mapentrybytes, 12u);
        ASSERT_LT(h->rawmap[0], 4);
        const uint32_t codec = h->compression[h->rawmap[0]];
        ASSERT_TRUE(codec == CHD_CODEC_CD_ZLIB || codec == CHD_CODEC_CD_LZMA);
        const uint64_t offset = be(std::string(reinterpret_cast<const char*>(h->rawmap), 12), 4, 6);
        put_be(hunk, offset + 1, 2, 0xFFFF);
        chd_close(f);
    }
    ASSERT_TRUE(r.Open(write("hunk.chd", hunk)));
    EXPECT_FALSE(r.ReadSector(0, sector));
    EXPECT_TRUE(r.ReadSector(static_cast<uint32_t>(r.GetSectorCount() - 1), sector));  // other hunks still read
}

// Track files larger than 4 GiB are read at 64-bit offsets (a sparse file).
TEST_F(DiscRefusals, SectorsBeyondFourGibibytesAreReadAtTheirOffset) {
    const fs::path big = dir / "big.iso";
    const uint64_t lba = 2500000;  // byte offset 5,120,000,000
    {
        std::ofstream out(big, std::ios::binary);
        out.seekp(static_cast<std::streamoff>(lba * 2048));
        out << "FAR SECTOR";
        out.seekp(static_cast<std::streamoff>((lba + 1) * 2048 - 1));
        out.put('\0');
    }
    PS1::ISOReader r;
    ASSERT_TRUE(r.Open(big.string()));
    EXPECT_EQ(r.GetSectorCount(), lba + 1);
    uint8_t s[2048];
    ASSERT_TRUE(r.ReadSector(static_cast<uint32_t>(lba), s));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s), 10), "FAR SECTOR");
}

// A mod's appended extent shows as one more data track with its own Q records.
TEST_F(DiscRefusals, ModExtentsAddADataTrack) {
    {
        std::ofstream out(dir / "x.bin", std::ios::binary);
        out.seekp(2352 * 1000 - 1);
        out.put('\0');
    }
    const std::string cue =
        write("x.cue", "FILE x.bin BINARY\n TRACK 01 MODE2/2352\n  INDEX 01 00:00:00\n"
                       " TRACK 02 AUDIO\n  INDEX 01 00:10:00\n");
    IsoHandle* h = iso_open(cue.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(iso_sector_count(h), 1000u);
    EXPECT_EQ(iso_track_count(h), 2);
    mods_test::fresh_runtime(cue);
    CorvaneV4::ModResolution plan = mods_test::plan_with_plugin();
    mods_test::add_resource(plan, "extent", mods_test::extent_sectors(50));
    mods_test::install(std::move(plan));
    u32 lba = 0;
    mods_test::as_activating_plugin([&] { ASSERT_EQ(psx_mod_append_disc_extent("extent", 0, 50, &lba), 1); });
    EXPECT_EQ(lba, 1000u);
    mod_runtime_enable_disc_patches();
    EXPECT_EQ(iso_sector_count(h), 1050u);
    EXPECT_EQ(iso_track_count(h), 3);
    EXPECT_EQ(iso_track_start_lba(h, 3), 1000u);
    EXPECT_EQ(iso_track_pregap_lba(h, 3), 1000u);
    EXPECT_EQ(iso_track_is_audio(h, 3), 0);
    uint8_t q[12];
    int32_t flag = 0;
    ASSERT_EQ(iso_read_subq(h, 1005, q, 12, &flag), 1);
    const uint8_t want[12] = {0x41, 0x03, 0x01, 0x00, 0x00, 0x05, 0x00, 0x15, 0x30, 0x00, 0x66, 0x06};
    EXPECT_EQ(std::memcmp(q, want, 12), 0);
    EXPECT_EQ(flag, 1);
    mods_test::reset_runtime();
    iso_close(h);
}

TEST(DiscAccess, NullHandleAndShortBuffersAnswerAsAnEmptyDrive) {
    uint8_t s[2352];
    int32_t flag = 0;
    EXPECT_EQ(iso_track_count(nullptr), 1);
    EXPECT_EQ(iso_sector_count(nullptr), 0u);
    EXPECT_EQ(iso_cdda_track_count(nullptr), 1);
    iso_close(nullptr);
    EXPECT_EQ(iso_open("/nonexistent/disc.cue"), nullptr);
    ASSERT_FALSE(disc_fixture::dir().empty());
    IsoHandle* h = iso_open(disc_fixture::path("multi.cue").c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(iso_read_sector(h, 16, s, 2047), 0);
    EXPECT_EQ(iso_read_sector(h, 16, s, 2048), 1);
    EXPECT_EQ(iso_read_raw_sector(h, 16, s, 2351), 0);
    EXPECT_EQ(iso_read_subq(h, 0, s, 11, &flag), 0);
    EXPECT_EQ(iso_read_subq(h, 0, s, 12, &flag), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(iso_track_count(h), 3);
    EXPECT_EQ(iso_cdda_track_count(h), 3);
    EXPECT_EQ(iso_cdda_track_is_audio(h, 2), 1);
    EXPECT_EQ(iso_track_is_audio(h, 1), 0);
    EXPECT_EQ(iso_cdda_sector_count(h), iso_sector_count(h));
    iso_close(h);
}

}  // namespace
