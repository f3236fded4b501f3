// The replacements-folder texture pack in process: file names and hashes,
// pack creation over folders made per test, config.yaml lines and aliases.
#include <gtest/gtest.h>

#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "features/textures/duck_texture_pack.h"
#include "features/textures/duck_texture_pack_internal.h"

namespace fs = std::filesystem;

namespace {

const char kP4[] = "texupload-P4-00000000000000AB-00000000000000CD-16x16-0-0-64x16-P0-15";

struct NameCase {
    std::string name;
    bool ok;
};

TEST(DuckTextureNames, ParsesTheGrammarAndRefusesEverythingElse) {
    const std::string p4 = kP4;
    const NameCase cases[] = {
        {p4 + ".png", true},
        {p4, true},
        {p4 + ".tar.png", true},  // cut at the first dot
        {p4 + ".PNG", true},
        {p4 + ".webp", true},
        {p4 + ".gif", false},
        {".png", false},
        {"texupload-P4-00000000000000AB-00000000000000CD-16x16-0-0-64x16-P0-16.png", false},  // P4 max > 15
        {"texupload-P4-00000000000000AB-00000000000000CD-16x16-0-0-62x16-P0-15.png", false},  // width % 4
        {"texupload-C16-00000000000000AB-32x32-0-0-32x32", true},
        {"texupload-C16-00000000000000AB-00000000000000CD-32x32-0-0-32x32-P0-15", false},
        {"texpage-P8-00000000000000AB-00000000000000CD-128x256-0-0-256x256-P0-255.png", true},
        {"texpage-P8-00000000000000AB-00000000000000CD-64x256-0-0-256x256-P0-255.png", false},
        {"texupload-STP8-00000000000000ab-00000000000000cd-16x16-0-0-32x16-P0-255.png", true},
        {"texupload-ST-00000000000000AB-32x32-0-0-32x32", false},
        {"texupload-C16-00000000000000AB-32X32-0-0-32x32", false},     // upper-case X
        {"texupload-C16-00000000000000AB-0x32-0-0-32x32", false},      // zero width
        {"texupload-C16-0000000000000AB-32x32-0-0-32x32", false},      // 15 digits
        {"texupload-C16-00000000000000AB-32x32-+0-0-32x32", false},    // sign
        {"texupload-C16-00000000000000AB-32x32-0-0-33x32", false},     // past the source
        {"texupload-C16-00000000000000AB-1025x1-0-0-1x1", false},
        {"Texupload-C16-00000000000000AB-32x32-0-0-32x32", false},
        {"texupload-C16-00000000000000AB-32x32-0-0-32x32-", false},    // 8 fields
        {"sub/texupload-C16-00000000000000AB-32x32-0-0-32x32", false},
        {"vram-write-00000000000000AB-32x32-0-0-32x32.png", false},
    };
    for (const NameCase& c : cases) {
        DuckTextureKey key;
        EXPECT_EQ(duck_texture_parse_name(c.name.c_str(), &key), c.ok ? 1 : 0) << c.name;
    }
}

TEST(DuckTextureNames, FieldsAndCanonicalForm) {
    DuckTextureKey key;
    ASSERT_EQ(duck_texture_parse_name("texupload-STP8-00000000000000ab-00000000000000cd-016x16-2-3-24x12-P1-200.jpeg",
                                      &key),
              1);
    EXPECT_EQ(key.texture_hash, 0xABu);
    EXPECT_EQ(key.palette_hash, 0xCDu);
    EXPECT_EQ(key.source_width, 16);
    EXPECT_EQ(key.offset_x, 2);
    EXPECT_EQ(key.offset_y, 3);
    EXPECT_EQ(key.width, 24);
    EXPECT_EQ(key.height, 12);
    EXPECT_EQ(key.mode, DUCK_TEXTURE_MODE_P8);
    EXPECT_EQ(key.semi_transparent, 1);
    EXPECT_EQ(key.palette_min, 1);
    EXPECT_EQ(key.palette_max, 200);
    char name[DUCK_TEXTURE_NAME_MAX];
    ASSERT_EQ(duck_texture_format_name(&key, name, sizeof name), 1);
    const std::string canonical = "texupload-STP8-00000000000000AB-00000000000000CD-16x16-2-3-24x12-P1-200";
    EXPECT_EQ(name, canonical);
    DuckTextureKey again;
    ASSERT_EQ(duck_texture_parse_name(name, &again), 1);
    EXPECT_TRUE(duck_key_equal(again, key));
    // A buffer one byte too short.
    EXPECT_EQ(duck_texture_format_name(&key, name, canonical.size()), 0);
    EXPECT_EQ(duck_texture_format_name(&key, name, canonical.size() + 1), 1);
    // 193 bytes: refused even though the grammar would accept it.
    std::string name192 = std::string(kP4) + "." + std::string(192 - std::strlen(kP4) - 5, 'a') + ".png";
    ASSERT_EQ(name192.size(), 192u);
    EXPECT_EQ(duck_texture_parse_name(name192.c_str(), &key), 1);
    std::string name193 = std::string(kP4) + ".a" + name192.substr(std::strlen(kP4) + 1);
    ASSERT_EQ(name193.size(), 193u);
    EXPECT_EQ(duck_texture_parse_name(name193.c_str(), &key), 0);
    EXPECT_EQ(duck_texture_parse_name(nullptr, &key), 0);
}

TEST(DuckTextureNames, HashesAreXxh3OfLittleEndianWords) {
    std::vector<u16> vram(DUCK_TEXTURE_VRAM_HALFWORDS);
    for (std::size_t i = 0; i < vram.size(); ++i) vram[i] = static_cast<u16>(i * 2654435761u >> 7);
    // Rectangle (1000, 7, 24, 3) hashed row by row equals the packed copy.
    std::vector<u8> bytes;
    for (u32 row = 7; row < 10; ++row) {
        for (u32 col = 1000; col < 1024; ++col) {
            u16 v = vram[row * 1024 + col];
            bytes.push_back(static_cast<u8>(v));
            bytes.push_back(static_cast<u8>(v >> 8));
        }
    }
    EXPECT_EQ(duck_texture_hash_rect(vram.data(), vram.size(), 1000, 7, 24, 3), XXH3_64bits(bytes.data(), bytes.size()));
    EXPECT_EQ(duck_texture_hash_rect(vram.data(), vram.size(), 1000, 7, 25, 3), 0u);
    EXPECT_EQ(duck_texture_hash_rect(vram.data(), vram.size() - 1, 0, 0, 4, 4), 0u);
    EXPECT_EQ(duck_texture_hash_rect(vram.data(), vram.size(), 0, 511, 1, 2), 0u);
    EXPECT_EQ(duck_texture_hash_words_le(nullptr, 0), XXH3_64bits(nullptr, 0));
    EXPECT_EQ(duck_texture_hash_words_le(nullptr, 1), 0u);
    EXPECT_NE(duck_texture_hash_words_le(vram.data(), 524288), 0u);
    EXPECT_EQ(duck_texture_hash_words_le(vram.data(), 524289), 0u);
}

// A pack folder per test, removed at the end.
class DuckPackDir : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/duck_pack_test_XXXXXX";
        root_ = mkdtemp(tmpl);
        fs::create_directories(root_ / "replacements");
    }
    void TearDown() override {
        duck_texture_pack_destroy(pack_);
        std::error_code ec;
        fs::permissions(root_ / "dumps", fs::perms::owner_all, ec);
        fs::remove_all(root_, ec);
    }
    void touch(const fs::path& relative, const std::string& text = "x") {
        fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void write_config(const std::string& text) { std::ofstream(root_ / "config.yaml", std::ios::binary) << text; }
    bool create(const fs::path& root) {
        duck_texture_pack_destroy(pack_);
        pack_ = nullptr;
        error_[0] = 0;
        return duck_texture_pack_create(root.c_str(), &pack_, error_, sizeof error_) == 1;
    }
    DuckTexturePackInfo info() {
        DuckTexturePackInfo out;
        duck_texture_pack_get_info(pack_, &out);
        return out;
    }
    std::string notes() const { return pack_ ? pack_->notes : std::string(); }

    fs::path root_;
    DuckTexturePack* pack_ = nullptr;
    char error_[256] = {};
};

TEST_F(DuckPackDir, CreationLayoutAndRootErrors) {
    // A root naming the replacements folder: the base is its parent.
    ASSERT_TRUE(create(root_ / "Replacements" / ".." / "replacements"));
    EXPECT_EQ(pack_->root_text, root_.string());
    EXPECT_EQ(pack_->dumps_dir, root_ / "dumps");
    EXPECT_EQ(duck_texture_pack_revision(pack_), 1u);
    // A missing root is accepted with no entries.
    ASSERT_TRUE(create(root_ / "absent"));
    EXPECT_EQ(info().replacements, 0u);
    touch("file");
    EXPECT_FALSE(create(root_ / "file"));
    EXPECT_STREQ(error_, "texture pack root is not a directory");
    EXPECT_EQ(pack_, nullptr);
    EXPECT_EQ(duck_texture_pack_create("", &pack_, error_, sizeof error_), 0);
    EXPECT_STREQ(error_, "texture pack root is unset");
    EXPECT_EQ(duck_texture_pack_create("x", nullptr, error_, sizeof error_), 0);
    EXPECT_STREQ(error_, "texture pack root is unset");
    DuckTexturePackInfo null_info;
    duck_texture_pack_get_info(nullptr, &null_info);
    EXPECT_EQ(null_info.root, nullptr);
    EXPECT_EQ(null_info.replacements, 0u);
    char untouched[8] = "keep";
    EXPECT_EQ(duck_texture_pack_flush_dumps(nullptr, untouched, sizeof untouched), -1);
    EXPECT_STREQ(untouched, "keep");
}

TEST_F(DuckPackDir, ScanNotesDuplicatesAndNesting) {
    const std::string c16 = "texupload-C16-00000000000000AB-32x32-0-0-32x32";
    touch("replacements/readme.txt");
    touch("replacements/vram-dump.png");
    touch("replacements/vram-write-00000000000000AB-32x32-0-0-32x32.png");
    touch("replacements/texupload-whatever.bmp");
    touch("replacements/" + c16 + ".png");
    touch("replacements/a/texupload-C16-00000000000000ab-32x32-0-0-32x32.png");
    touch("replacements/b/" + c16 + ".jpg");
    // Depth 16 is seen (with a note), deeper files are not.
    fs::path deep = "replacements";
    for (int i = 0; i < 16; ++i) deep /= "d";
    touch(deep / "texupload-C16-0000000000000001-8x8-0-0-8x8.png");
    touch(deep / "d" / "texupload-C16-0000000000000002-8x8-0-0-8x8.png");
    ASSERT_TRUE(create(root_)) << error_;
    DuckTexturePackInfo i = info();
    EXPECT_EQ(i.replacements, 2u);
    EXPECT_EQ(i.ambiguous, 1u);
    // One format note, nesting notes for the file and the directory at depth
    // 16, one name note (the vram-write file).
    EXPECT_EQ(i.ignored, 4u);
    for (const char* note : {"unsupported replacement image format", "replacement nesting exceeds 16 levels",
                             "invalid or unsupported replacement filename"}) {
        EXPECT_NE(notes().find(note), std::string::npos) << note;
    }
    EXPECT_EQ(pack_->name_index.count("texupload-C16-0000000000000001-8x8-0-0-8x8"), 1u);
    // The first path in sorted order is kept.
    EXPECT_EQ(pack_->entries[pack_->name_index.at(c16)].path, (root_ / "replacements/a/texupload-C16-00000000000000ab-32x32-0-0-32x32.png").string());
    EXPECT_TRUE(pack_->entries[pack_->name_index.at(c16)].ambiguous);
}

TEST_F(DuckPackDir, LinksAreFollowedToFilesButNotIntoDirectories) {
    const std::string name = "texupload-C16-0000000000000001-8x8-0-0-8x8.png";
    touch("art/" + name);
    fs::create_directory_symlink(root_ / "replacements", root_ / "replacements/loop");
    fs::create_directory_symlink(root_ / "art", root_ / "replacements/art");
    fs::create_symlink(root_ / "art" / name, root_ / "replacements" / name);
    fs::create_symlink("texupload-C16-0000000000000003-8x8-0-0-8x8.png",
                       root_ / "replacements/texupload-C16-0000000000000002-8x8-0-0-8x8.png");
    fs::create_symlink("texupload-C16-0000000000000002-8x8-0-0-8x8.png",
                       root_ / "replacements/texupload-C16-0000000000000003-8x8-0-0-8x8.png");
    ASSERT_TRUE(create(root_)) << error_;
    EXPECT_EQ(info().replacements, 1u);
    EXPECT_EQ(info().ignored, 0u);
    EXPECT_EQ(pack_->entries[0].path, (root_ / "replacements" / name).string());
}

TEST_F(DuckPackDir, NotesStopGrowingPastTheirLimit) {
    DuckTexturePack pack;
    for (int i = 0; i < 200; ++i) duck_note(pack, "unsupported replacement image format");
    EXPECT_EQ(pack.note_count, 200u);
    EXPECT_GT(pack.notes.size(), 2047u);
    EXPECT_LT(pack.notes.size(), 2047u + 40u);
}

TEST_F(DuckPackDir, StalePartialDumpsAreRemovedAtCreation) {
    touch("dumps/texupload-C16-00000000000000AB-32x32-0-0-32x32.png.partial-17");
    touch("dumps/keep.png");
    touch("dumps/keep.partial-x");
    ASSERT_TRUE(create(root_));
    EXPECT_FALSE(fs::exists(root_ / "dumps/texupload-C16-00000000000000AB-32x32-0-0-32x32.png.partial-17"));
    EXPECT_TRUE(fs::exists(root_ / "dumps/keep.png"));
    EXPECT_TRUE(fs::exists(root_ / "dumps/keep.partial-x"));
}

struct ConfigCase {
    const char* text;
    const char* note;  // expected notes text ("" none)
    u16 splits;
    bool pages;
};

TEST_F(DuckPackDir, ConfigLines) {
    const ConfigCase cases[] = {
        {"MaxVRAMWriteSplits: 3\n", "", 3, false},
        {"MaxVRAMWriteSplits: +3\n", "invalid config.yaml integer: MaxVRAMWriteSplits", 0, false},
        {"MaxVRAMWriteSplits: 70000\n", "invalid config.yaml integer: MaxVRAMWriteSplits", 0, false},
        {"MaxVRAMWriteSplits:\n", "invalid config.yaml integer: MaxVRAMWriteSplits", 0, false},
        {"MaxVRAMWriteSplits: 2\r\nMaxVRAMWriteSplits: 5 # later wins\r\n", "", 5, false},
        {"DumpTexturePages: Yes\n", "", 0, true},
        {"DumpTexturePages: 'on'\n", "", 0, true},
        {"DumpTexturePages: \"true\" # note\n", "invalid config.yaml boolean: DumpTexturePages", 0, false},
        {"  DumpTexturePages: true\n", "unsupported nested config.yaml option: DumpTexturePages", 0, false},
        {"dumptexturepages: true\n", "unsupported config.yaml option: dumptexturepages", 0, false},
        {"---\n", "unsupported config.yaml syntax", 0, false},
        {"# comment\n\n   \nDumpTexturePages: on\n", "", 0, true},
        {"\xEF\xBB\xBF" "DumpTexturePages: on\n", "unsupported config.yaml option: \xEF\xBB\xBF" "DumpTexturePages", 0,
         false},
        {"MaxHashCacheEntries: x\n", "invalid config.yaml cache limit: MaxHashCacheEntries", 0, false},
    };
    for (const ConfigCase& c : cases) {
        write_config(c.text);
        ASSERT_TRUE(create(root_)) << error_;
        DuckTexturePackConfig cfg;
        duck_texture_pack_get_config(pack_, &cfg);
        EXPECT_EQ(notes(), c.note) << c.text;
        EXPECT_EQ(cfg.MaxVRAMWriteSplits, c.splits) << c.text;
        EXPECT_EQ(cfg.DumpTexturePages, c.pages) << c.text;
    }
}

TEST_F(DuckPackDir, ConfigCacheLimitsAndSizeLimit) {
    write_config("ReducePaletteRange: false # keep all\nMaxHashCacheEntries: 100000\nMaxHashCacheVRAMUsageMB: 100\n"
                 "MaxReplacementCacheVRAMUsage: 16\nReplacementScaleLinearFilter: 1\n");
    ASSERT_TRUE(create(root_));
    EXPECT_EQ(notes(), "");
    EXPECT_FALSE(pack_->config.ReducePaletteRange);
    EXPECT_EQ(pack_->rect_hash_limit, 4096u);
    EXPECT_EQ(pack_->capture_budget, 64u << 20);
    EXPECT_EQ(pack_->worker.decode_budget, 16u << 20);
    EXPECT_EQ(duck_texture_pack_linear_filter(pack_), 1);

    std::string big = "DumpTexturePages: on\n";
    big.resize(1048577, '#');
    write_config(big);
    ASSERT_TRUE(create(root_));
    EXPECT_EQ(notes(), "config.yaml exceeds 1 MiB");
    EXPECT_FALSE(pack_->config.DumpTexturePages);

    write_config(std::string(5000, 'a') + ": 1\n");
    ASSERT_TRUE(create(root_));
    EXPECT_EQ(notes(), "oversized config.yaml line");
}

TEST(DuckTextureConfig, TrimUnquoteAndAliasPaths) {
    EXPECT_EQ(duck_config_unquote("  'a # b'  "), "a # b");
    EXPECT_EQ(duck_config_unquote("\"x\" # c"), "\"x\"");
    EXPECT_EQ(duck_config_unquote("v # c"), "v");
    EXPECT_EQ(duck_config_unquote("'"), "'");
    EXPECT_EQ(duck_config_trim("\t x \r\n"), "x");
    const std::pair<const char*, bool> paths[] = {
        {"a.png", true},   {"sub/a.png", true}, {"../x.png", false}, {"/x.png", false}, {"C:/x.png", false},
        {"c:x.png", false}, {"a\\b.png", false}, {"", false},        {"a/../b.png", false}, {"./a.png", true},
    };
    for (const auto& [path, safe] : paths) EXPECT_EQ(duck_alias_path_safe(path), safe) << path;
}

TEST_F(DuckPackDir, Aliases) {
    const std::string key1 = "texupload-C16-0000000000000001-8x8-0-0-8x8";
    const std::string key2 = "texupload-C16-0000000000000002-8x8-0-0-8x8";
    const std::string key3 = "texupload-C16-0000000000000003-8x8-0-0-8x8";
    touch("replacements/" + key1 + ".png");
    touch("replacements/art/shared.png");
    write_config("Aliases:\n"
                 "  " + key2 + ": art/shared.png\n"
                 "  " + key2 + ".png: art/shared.png\n"       // same name again: ignored
                 "  " + key1 + ": art/shared.png\n"           // a file wins
                 "  " + key3 + ": |\n"
                 "      art/shared.png\n"
                 "  bad-name: art/shared.png\n"
                 "  " + key3 + ": ../x.png\n"
                 "  " + key3 + ": C:/x.png\n"
                 "  " + key3 + ": art/missing.png\n"
                 "  " + key3 + ": >\n"
                 "    \n"                                     // blanks only: empty value
                 "  " + key3 + ": |-\n"
                 "  art/shared.png\n"                         // two blanks: lost
                 "DumpTexturePages: nope\n"
                 "  " + key3 + ": art/shared.png\n");
    ASSERT_TRUE(create(root_)) << error_;
    EXPECT_EQ(info().replacements, 3u);
    EXPECT_EQ(info().ambiguous, 0u);
    EXPECT_EQ(pack_->entries[pack_->name_index.at(key2)].path, (root_ / "replacements/art/shared.png").string());
    EXPECT_EQ(pack_->entries[pack_->name_index.at(key3)].path, (root_ / "replacements/art/shared.png").string());
    EXPECT_EQ(notes(),
              "invalid alias key; unsupported alias path; unsupported alias path; alias target missing; "
              "unsupported alias path; unsupported alias block; invalid config.yaml boolean: DumpTexturePages; "
              "unsupported nested config.yaml option: " + key3);
}

}  // namespace
