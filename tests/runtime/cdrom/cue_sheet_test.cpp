// Cue sheet grammar, file resolution inside the sheet's folder, and the extension test.
#include "runtime/cdrom/cue_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace CorvaneV4;

namespace {

class CueSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(testing::TempDir()) / ("cue_" + std::to_string(getpid()) + "_" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "sub");
        touch("game.bin");
        touch("sub/inner.bin");
    }
    void TearDown() override { fs::remove_all(dir); }
    void touch(const std::string& name) { std::ofstream(dir / name) << "x"; }
    CueSheet parse(const std::string& text) {
        std::ofstream(dir / "disc.cue", std::ios::binary) << text;
        return parse_cue_sheet(dir / "disc.cue");
    }
    fs::path dir;
};

TEST_F(CueSheetTest, FileLines) {
    struct Case {
        const char* line;
        const char* name;  // null: dropped
        bool binary;
    } cases[] = {
        {"FILE \"Game (Track 1).bin\" BINARY", "Game (Track 1).bin", true},
        {"FILE game.bin BINARY", "game.bin", true},
        {"file \"game.bin\" binary", "game.bin", true},
        {"FILE \"game.wav\" WAVE", "game.wav", false},
        {"REM COMMENT \"PROFILE\"", nullptr, false},
        {"FILE \"\" BINARY", nullptr, false},
        {"FILE \"open BINARY", nullptr, false},
    };
    for (const Case& c : cases) {
        const CueSheet s = parse(std::string(c.line) + "\n");
        ASSERT_TRUE(s.ok);
        if (!c.name) {
            EXPECT_TRUE(s.files.empty()) << c.line;
            continue;
        }
        ASSERT_EQ(s.files.size(), 1u) << c.line;
        EXPECT_EQ(s.files[0].name, c.name);
        EXPECT_EQ(s.files[0].is_binary, c.binary) << c.line;
    }
    EXPECT_TRUE(parse("FILE \"game.wav\" WAVE\n").has_non_binary_file());
    EXPECT_FALSE(parse("FILE \"game.wav\" WAVE\n").usable());
}

TEST_F(CueSheetTest, TrackModes) {
    struct Case {
        const char* mode;
        uint32_t size;
        bool audio;
    } cases[] = {{"MODE2/2352", 2352, false}, {"AUDIO", 2352, true}, {"MODE1/2048", 2048, false},
                 {"MODE2/2336", 2336, false}, {"MODE1", 0, false},     {"CDG", 0, false}};
    for (const Case& c : cases) {
        const CueSheet s = parse(std::string("FILE game.bin BINARY\n TRACK 01 ") + c.mode + "\n  INDEX 01 00:00:00\n");
        ASSERT_EQ(s.tracks.size(), 1u) << c.mode;
        EXPECT_EQ(s.tracks[0].sector_size, c.size) << c.mode;
        EXPECT_EQ(s.tracks[0].is_audio, c.audio) << c.mode;
    }
}

TEST_F(CueSheetTest, IndexesGapsAndLineEnds) {
    const std::string lf =
        "FILE \"game.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n    POSTGAP 00:02:00\n"
        "  TRACK 02 AUDIO\n    PREGAP 00:02:00\n    INDEX 00 00:10:00\n    INDEX 01 00:12:00\n    PREGAP 00:05:00\n"
        "  TRACK 03 AUDIO\n    POSTGAP 00:02:00\n    INDEX 01 00:60:00";
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& text : {lf, crlf}) {
        const CueSheet s = parse(text);
        ASSERT_EQ(s.tracks.size(), 3u);
        EXPECT_EQ(s.tracks[0].postgap, 150);
        EXPECT_EQ(s.tracks[1].pregap, 150);  // the PREGAP after INDEX 01 is ignored
        EXPECT_TRUE(s.tracks[1].has_index0);
        EXPECT_EQ(s.tracks[1].index0, 750);
        EXPECT_EQ(s.tracks[1].index1, 900);
        EXPECT_EQ(s.tracks[2].postgap, 0);    // after the next TRACK line, before INDEX 01
        EXPECT_EQ(s.tracks[2].index1, 4500);  // 00:60:00 equals 01:00:00, last line without LF
        EXPECT_EQ(s.data_file_index(), 0u);
    }
}

TEST_F(CueSheetTest, NegativeAndOverflowingTimesAreRefused) {
    const CueSheet s = parse(
        "FILE game.bin BINARY\n TRACK 01 MODE2/2352\n  PREGAP -1:00:00\n  INDEX 01 00:-5:00\n"
        "  INDEX 01 99999999:00:00\n  INDEX 01 00:00:05\n"
        " TRACK 02 AUDIO\n  INDEX 01 477218:40:00\n");
    ASSERT_EQ(s.tracks.size(), 1u);
    EXPECT_EQ(s.tracks[0].pregap, 0);
    EXPECT_EQ(s.tracks[0].index1, 5);
}

TEST_F(CueSheetTest, FilesResolveOnlyInsideTheSheetsFolder) {
    fs::create_directories(dir / "outside");
    const CueSheet s = parse("FILE \"sub\\inner.bin\" BINARY\nFILE \"GAME.BIN\" BINARY\nFILE \"../x.bin\" BINARY\n"
                             "FILE \"/etc/hostname\" BINARY\nFILE \"sub/../game.bin\" BINARY\n");
    ASSERT_EQ(s.files.size(), 5u);
    EXPECT_EQ(s.files[0].path, dir / "sub/inner.bin");
    EXPECT_TRUE(s.files[0].exists);
    EXPECT_EQ(s.files[1].path, dir / "game.bin");  // case-insensitive fallback
    EXPECT_TRUE(s.files[1].exists);
    for (size_t i = 2; i < 5; ++i) {
        EXPECT_TRUE(s.files[i].path.empty()) << s.files[i].name;
        EXPECT_FALSE(s.files[i].exists) << s.files[i].name;
    }
    EXPECT_FALSE(s.usable());
}

TEST_F(CueSheetTest, QueriesAndUnreadableSheets) {
    EXPECT_FALSE(parse_cue_sheet(dir / "missing.cue").ok);
    touch("b.bin");
    const CueSheet s = parse("FILE game.bin BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"
                             "FILE b.bin BINARY\n TRACK 02 MODE2/2352\n  INDEX 01 00:00:00\n");
    EXPECT_TRUE(s.usable());
    EXPECT_EQ(s.data_file_index(), 1u);
    EXPECT_EQ(parse("FILE game.bin BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n").data_file_index(), 0u);
    EXPECT_TRUE(path_has_extension_ci("x/Disc.CUE", ".cue"));
    EXPECT_FALSE(path_has_extension_ci("x/disc.cue.bak", ".cue"));
    EXPECT_FALSE(path_has_extension_ci("x/disc", ".cue"));
}

}  // namespace
