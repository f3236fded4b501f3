// Game options: the declaration reader, arming with the values file (octal,
// hex, blanks, ranges, versions), the store hook, saving and the status JSON.
#include <gtest/gtest.h>

#include "config/game_options.h"
#include "config/toml_adapter.h"
#include "config_test_util.h"
#include "tests/harness/guest_harness.h"

namespace {
using namespace CorvaneV4;
using config_test::TempProject;
using config_test::thrown;

TEST(GameOptionsReader, DeclarationsAndMessages) {
    TempProject p;
    EXPECT_TRUE(load_game_options("").options.empty());
    EXPECT_TRUE(load_game_options(p.path("none.toml")).options.empty());
    auto f = p.write("game_options.toml",
                     "[[option]]\nname='a'\naddr='80010001'\nsize=2\ninit_store_pc='80020000'\n"
                     "[[option]]\nname='b'\naddr='0x1000'\nsize=1\nmax=3\n[[option]]\nname='c'\naddr='1'\nsize=1\n"
                     "min=5\n[other]\nx=1\n");
    GameOptions o = load_game_options(f);
    ASSERT_EQ(o.options.size(), 3u);
    EXPECT_EQ(o.options[0].addr, 0x80010001u);
    EXPECT_EQ(o.options[0].size, 2u);
    EXPECT_EQ(o.options[0].init_store_pc, 0x80020000u);
    EXPECT_TRUE(o.options[1].has_range);
    EXPECT_EQ(o.options[1].min, 0);
    EXPECT_EQ(o.options[1].max, 3);
    EXPECT_FALSE(o.options[2].has_range);  // min without max is not read
    struct {
        std::string text, message;
    } bad[] = {
        {"[[option]]\nname='a'\naddr='1'\nsize=3\n", "game_options [[option]] 'a' size must be 1 or 2: 3"},
        {"[[option]]\nname='a'\naddr='1'\nsize=1\nmax=1\nmin=2\n", "game_options 'a' max (1) < min (2)"},
        {"[[option]]\nname='a'\naddr='x'\nsize=1\n",
         "config field 'game_options [[option]] 'a' addr': expected hex string, got 'x' (no hexadecimal digits)"},
        {"[[option]]\nname='a'\naddr='1'\nsize=1\ninit_store_pc=''\n",
         "config field 'game_options 'a' init_store_pc': expected hex string, got '' (no hexadecimal digits)"},
    };
    for (const auto& b : bad) EXPECT_EQ(thrown([&] { load_game_options(p.write("o.toml", b.text)); }), b.message);
    EXPECT_NE(thrown([&] { load_game_options(p.write("o.toml", "option = 3\n")); }), "");
    EXPECT_NE(thrown([&] { load_game_options(p.write("o.toml", "[[option]]\naddr='1'\nsize=1\n")); }), "");
    EXPECT_THROW(load_game_options(p.write("o.toml", "[[option]\n")), TomlSyntaxError);
}

class GameOptionsModule : public ::testing::Test {
protected:
    void arm(const std::vector<std::uint32_t>& addrs, const std::vector<std::uint8_t>& sizes,
             const std::vector<const char*>& names, const std::int32_t* mins = nullptr,
             const std::int32_t* maxs = nullptr) {
        game_options_configure(values_.c_str(), addrs.data(), sizes.data(), names.data(), mins, maxs, int(addrs.size()));
    }
    std::string json() {
        char buf[3072];
        game_options_debug_json(buf, sizeof buf);
        return buf;
    }
    void TearDown() override { game_options_configure(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0); }

    harness::GuestHarness h_;
    TempProject p_;
    std::string values_ = p_.path("game.options").string();
};

TEST_F(GameOptionsModule, LoadsValuesWithCNotation) {
    p_.write("game.options",
             "# Persistent game options (issue #5). Written by the runtime on exit.\r\nformat_version=0\r\n"
             "hex=0x10\noct=010\n blank = 5\nranged=5\nneg=-1\nunknown=3\nnoequals\n\nhex=0x11\n");
    const std::int32_t mins[] = {INT32_MIN, INT32_MIN, INT32_MIN, 0, 0};
    const std::int32_t maxs[] = {INT32_MAX, INT32_MAX, INT32_MAX, 3, 10};
    arm({0x80010000u, 0x80010004u, 0x80010008u, 0x8001000Cu, 0x80010010u}, {1, 2, 1, 1, 1},
        {"hex", "oct", "blank", "ranged", "neg"}, mins, maxs);
    EXPECT_EQ(psx_game_option_store(0x80010000u, 99), 0x11u);  // the last accepted line wins
    EXPECT_EQ(psx_game_option_store(0xA0010004u, 99), 8u);      // KSEG1 view of the armed address
    EXPECT_EQ(psx_game_option_store(0x80010008u, 99), 99u);     // " blank " does not match "blank"
    EXPECT_EQ(psx_game_option_store(0x8001000Cu, 99), 99u);     // 5 is outside 0..3
    EXPECT_EQ(psx_game_option_store(0x80010010u, 99), 99u);     // -1 is outside 0..10
    EXPECT_EQ(psx_game_option_store(0x80020000u, 7), 7u);
    const std::string j = json();
    EXPECT_NE(j.find("\"count\":5,\"have_file\":1,\"fopen\":1,\"matched\":3,\"rejected\":2,\"version_rejected\":0"),
              std::string::npos);
}

TEST_F(GameOptionsModule, NewerFormatVersionIgnoresTheWholeFile) {
    p_.write("game.options", "a=1\nformat_version=2\n");
    arm({0x80010000u}, {1}, {"a"});
    EXPECT_EQ(psx_game_option_store(0x80010000u, 9), 9u);
    EXPECT_NE(json().find("\"matched\":0,\"rejected\":0,\"version_rejected\":1"), std::string::npos);
}

TEST_F(GameOptionsModule, SavesFieldsFromGuestRam) {
    arm({0x80010001u, 0x80010010u}, {2, 1}, {"wide", "narrow"});
    game_options_save_now();  // all fields 0 and no file loaded: nothing written
    EXPECT_FALSE(std::filesystem::exists(values_));
    const std::uint8_t bytes[] = {0x34, 0x12};
    h_.write_ram(0x80010001u, bytes, 2);
    game_options_save_now();
    EXPECT_EQ(p_.read("game.options"),
              "# Persistent game options (issue #5). Written by the runtime on exit.\nformat_version=1\n"
              "wide=4660\nnarrow=0\n");
    // A loaded file is rewritten even when every field reads 0.
    arm({0x80020000u}, {1}, {"wide"});
    EXPECT_NE(json().find("\"have_file\":1"), std::string::npos);
    game_options_save_now();
    EXPECT_NE(p_.read("game.options").find("wide=0\n"), std::string::npos);
}

TEST_F(GameOptionsModule, UnreadableValuesFileIsNeverOverwritten) {
    std::filesystem::create_directories(values_);  // exists, cannot be read as a file
    arm({0x80010000u}, {1}, {"a"});
    const std::uint8_t one = 1;
    h_.write_ram(0x80010000u, &one, 1);
    game_options_save_now();
    EXPECT_TRUE(std::filesystem::is_directory(values_));
    EXPECT_NE(json().find("\"fopen\":0"), std::string::npos);
}

TEST_F(GameOptionsModule, ArmsAtMost32AndReportsValidJson) {
    std::vector<std::uint32_t> addrs;
    std::vector<std::uint8_t> sizes(40, 1);
    std::vector<const char*> names(40, "q\"uote\\");
    for (int i = 0; i < 40; ++i) addrs.push_back(0x80010000u + std::uint32_t(i));
    values_ = p_.path("dir\\x.options").string();
    arm(addrs, sizes, names);
    const std::string j = json();
    EXPECT_EQ(j.rfind("{\"count\":32,", 0), 0u);
    EXPECT_NE(j.find("\"name\":\"q\\\"uote\\\\\""), std::string::npos);
    EXPECT_NE(j.find("dir/x.options"), std::string::npos);
    EXPECT_EQ(j.substr(j.size() - 2), "]}");
    // Balanced brackets outside strings, strings closed.
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (in_string) {
            if (j[i] == '\\') ++i;
            else if (j[i] == '"') in_string = false;
        } else if (j[i] == '"') {
            in_string = true;
        } else if (j[i] == '{' || j[i] == '[') {
            ++depth;
        } else if (j[i] == '}' || j[i] == ']') {
            --depth;
        }
    }
    EXPECT_EQ(depth, 0);
    EXPECT_FALSE(in_string);
    char full[8192];
    EXPECT_GT(game_options_debug_json(full, sizeof full), 3072);  // 32 fields do not fit the server's buffer...
    EXPECT_EQ(int(j.size()) < 3072, true);                        // ...which still gets whole fields and "]}"
    char tiny[8];
    EXPECT_GT(game_options_debug_json(tiny, sizeof tiny), 8);
    EXPECT_EQ(std::strlen(tiny), sizeof tiny - 1);
}

}  // namespace
