// libchdr as built into the project-local prefix: CHD files made by chdman at test time
// open, describe themselves and read back byte for byte through each codec.
// (No zstd case: chdman 0.251 cannot write zstd hunks.)
#include <libchdr/cdrom.h>
#include <libchdr/chd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A fresh directory per test process, removed afterwards.
struct ScratchDir {
    explicit ScratchDir(const std::string& name)
        : path(fs::path(testing::TempDir()) /
               ("corvane_chdr_" + std::to_string(getpid()) + "_" + name)) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path operator/(const char* name) const { return path / name; }
    fs::path path;
};

void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs chdman with the given arguments; returns its output when it fails.
::testing::AssertionResult chdman(const ScratchDir& dir, const std::string& args) {
    const fs::path log = dir / "chdman.log";
    const std::string cmd = std::string("'") + CORVANE_CHDMAN + "' " + args + " >'" + log.string() + "' 2>&1";
    if (std::system(cmd.c_str()) == 0) return ::testing::AssertionSuccess();
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return ::testing::AssertionFailure() << cmd << "\n" << text.str();
}

// Half compressible runs, half noise, so codecs both compress and store hunks.
std::vector<uint8_t> testData(size_t size, uint32_t seed) {
    std::vector<uint8_t> data(size);
    uint32_t x = seed;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        data[i] = (i / 4096) % 2 ? static_cast<uint8_t>(x >> 24) : static_cast<uint8_t>(i / 64);
    }
    return data;
}

struct Chd {
    ~Chd() { if (file) chd_close(file); }
    chd_file* file = nullptr;
};

TEST(Chdr, MissingFileIsAnError) {
    Chd chd;
    const chd_error err = chd_open("/nonexistent/corvane.chd", CHD_OPEN_READ, nullptr, &chd.file);
    EXPECT_EQ(err, CHDERR_FILE_NOT_FOUND);
    EXPECT_EQ(chd.file, nullptr);
    EXPECT_STRNE(chd_error_string(err), chd_error_string(CHDERR_NONE));
}

struct RawCase {
    const char* codec;
    uint32_t tag;
};

class ChdrRaw : public ::testing::TestWithParam<RawCase> {};

TEST_P(ChdrRaw, RoundTripsThroughCodec) {
    constexpr uint32_t kHunk = 4096, kUnit = 512, kSize = 16 * kHunk;
    const RawCase& c = GetParam();
    const ScratchDir dir(std::string("raw_") + c.codec);
    const std::vector<uint8_t> data = testData(kSize, 0x1234u);
    writeFile(dir / "in.raw", data);
    ASSERT_TRUE(chdman(dir, "createraw -f -i '" + (dir / "in.raw").string() + "' -o '" +
                                (dir / "out.chd").string() + "' -hs 4096 -us 512 -c " + c.codec));

    Chd chd;
    ASSERT_EQ(chd_open((dir / "out.chd").c_str(), CHD_OPEN_READ, nullptr, &chd.file), CHDERR_NONE);
    const chd_header* header = chd_get_header(chd.file);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->version, 5u);
    EXPECT_EQ(header->compression[0], c.tag);
    EXPECT_EQ(header->hunkbytes, kHunk);
    EXPECT_EQ(header->unitbytes, kUnit);
    EXPECT_EQ(header->logicalbytes, kSize);
    ASSERT_EQ(header->totalhunks, kSize / kHunk);

    std::vector<uint8_t> hunk(kHunk);
    for (uint32_t i = 0; i < header->totalhunks; ++i) {
        ASSERT_EQ(chd_read(chd.file, i, hunk.data()), CHDERR_NONE) << "hunk " << i;
        ASSERT_TRUE(std::equal(hunk.begin(), hunk.end(), data.begin() + i * kHunk)) << "hunk " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, ChdrRaw,
                         ::testing::Values(RawCase{"none", CHD_CODEC_NONE},
                                           RawCase{"zlib", CHD_CODEC_ZLIB},
                                           RawCase{"lzma", CHD_CODEC_LZMA},
                                           RawCase{"huff", CHD_CODEC_HUFFMAN},
                                           RawCase{"flac", CHD_CODEC_FLAC}),
                         [](const auto& info) { return std::string(info.param.codec); });

struct CdCase {
    const char* name;
    const char* trackMode;  // as written in the cue sheet
    const char* codecs;     // chdman -c
    uint32_t firstCodec;
    const char* metadataType;
    bool byteSwapped;  // CHD keeps audio samples big-endian
};

class ChdrCd : public ::testing::TestWithParam<CdCase> {};

TEST_P(ChdrCd, TrackRoundTripsWithMetadata) {
    // Debian's chdman 0.251 truncates the hunk map of CD images of 3 to 9 hunks (8 frames
    // each); 20 hunks stay clear of that.
    constexpr uint32_t kFrames = 160;
    const CdCase& c = GetParam();
    const ScratchDir dir(std::string("cd_") + c.name);
    const std::vector<uint8_t> sectors = testData(kFrames * CD_MAX_SECTOR_DATA, 0xbeefu);
    writeFile(dir / "track.bin", sectors);
    {
        std::ofstream cue(dir / "disc.cue");
        cue << "FILE \"track.bin\" BINARY\n  TRACK 01 " << c.trackMode << "\n    INDEX 01 00:00:00\n";
    }
    ASSERT_TRUE(chdman(dir, "createcd -f -i '" + (dir / "disc.cue").string() + "' -o '" +
                                (dir / "disc.chd").string() + "' -c " + c.codecs));

    Chd chd;
    ASSERT_EQ(chd_open((dir / "disc.chd").c_str(), CHD_OPEN_READ, nullptr, &chd.file), CHDERR_NONE);
    const chd_header* header = chd_get_header(chd.file);
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->unitbytes, static_cast<uint32_t>(CD_FRAME_SIZE));
    ASSERT_EQ(header->hunkbytes % CD_FRAME_SIZE, 0u);
    EXPECT_EQ(header->compression[0], c.firstCodec);

    char meta[256] = {};
    uint32_t metaLen = 0;
    ASSERT_EQ(chd_get_metadata(chd.file, CDROM_TRACK_METADATA2_TAG, 0, meta, sizeof(meta) - 1,
                               &metaLen, nullptr, nullptr),
              CHDERR_NONE);
    const std::string track(meta);
    EXPECT_NE(track.find(std::string("TRACK:1 ") + c.metadataType + " "), std::string::npos) << track;
    EXPECT_NE(track.find("FRAMES:160 "), std::string::npos) << track;

    // Each frame is 2352 bytes of sector data followed by 96 bytes of subcode.
    const uint32_t framesPerHunk = header->hunkbytes / CD_FRAME_SIZE;
    std::vector<uint8_t> hunk(header->hunkbytes);
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        if (frame % framesPerHunk == 0) {
            ASSERT_EQ(chd_read(chd.file, frame / framesPerHunk, hunk.data()), CHDERR_NONE);
        }
        const uint8_t* got = hunk.data() + (frame % framesPerHunk) * CD_FRAME_SIZE;
        const uint8_t* want = sectors.data() + frame * CD_MAX_SECTOR_DATA;
        for (uint32_t i = 0; i < CD_MAX_SECTOR_DATA; ++i) {
            ASSERT_EQ(got[i], want[c.byteSwapped ? i ^ 1 : i]) << "frame " << frame << " byte " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, ChdrCd,
    ::testing::Values(CdCase{"Mode2Lzma", "MODE2/2352", "cdlz,cdzl", CHD_CODEC_CD_LZMA, "TYPE:MODE2_RAW", false},
                      CdCase{"Mode2Zlib", "MODE2/2352", "cdzl", CHD_CODEC_CD_ZLIB, "TYPE:MODE2_RAW", false},
                      CdCase{"AudioFlac", "AUDIO", "cdfl", CHD_CODEC_CD_FLAC, "TYPE:AUDIO", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
