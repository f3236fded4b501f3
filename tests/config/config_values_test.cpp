// Shared value readers: hexadecimal words, output stems, internal-resolution
// presets, aspect ratios and the host path rules.
#include <gtest/gtest.h>

#include "config/config_values.h"
#include "config/host_paths.h"
#include "config_test_util.h"

namespace {
using namespace CorvaneV4;
using config_test::thrown;

TEST(ConfigValues, ParseHex) {
    struct {
        const char* text;
        std::uint32_t value;
    } ok[] = {{"80010000", 0x80010000u}, {"0x80010000", 0x80010000u}, {"  0XaBc", 0xABCu}, {"-1", 0xFFFFFFFFu},
              {"+10", 0x10u},           {"12zz", 0x12u},             {"0xg", 0u},         {"FFFFFFFF", 0xFFFFFFFFu},
              {"000000001", 1u}};
    for (const auto& c : ok) EXPECT_EQ(parse_hex(c.text, "f"), c.value) << c.text;
    EXPECT_EQ(thrown([] { parse_hex("", "game.x"); }), "config field 'game.x': expected hex string, got '' (no hexadecimal digits)");
    EXPECT_EQ(thrown([] { parse_hex("x1", "a"); }), "config field 'a': expected hex string, got 'x1' (no hexadecimal digits)");
    EXPECT_EQ(thrown([] { parse_hex("100000000", "a"); }),
              "config field 'a': expected hex string, got '100000000' (value does not fit in 32 bits)");
    EXPECT_NE(thrown([] { parse_hex(std::string(5000, 'F'), "a"); }), "");
}

TEST(ConfigValues, OutStem) {
    EXPECT_EQ(derive_out_stem("GAME.EXE"), "GAME");
    EXPECT_EQ(derive_out_stem("main.bin"), "main");
    EXPECT_EQ(derive_out_stem("SLUS_000.01"), "SLUS_000.01");
    EXPECT_EQ(derive_out_stem(".exe"), "");
    EXPECT_EQ(derive_out_stem("exe"), "exe");
}

TEST(ConfigValues, InternalResolution) {
    struct {
        const char* text;
        bool ok;
        int value;
    } cases[] = {{"4K", true, 2160}, {"Native", true, 1},  {"display", true, -1}, {"900", true, 900},
                 {"720", true, 720}, {"8640", true, 8640}, {"8641", false, 0},   {"1", false, 0},
                 {"720 ", false, 0}, {"", false, 0},       {"-5", false, 0},     {"99999999999999999999", false, 0}};
    for (const auto& c : cases) {
        int out = 12345;
        EXPECT_EQ(psx_ir_parse(c.text, &out), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.value : 12345) << c.text;
    }
    int out = 0;
    EXPECT_FALSE(psx_ir_parse(nullptr, &out));
}

TEST(ConfigValues, AspectRatio) {
    struct {
        const char* text;
        bool ok;
    } cases[] = {{"4:3", true},    {"16:9", true},  {"32:9", true}, {" 16:9", true}, {"5:4", false},
                 {"33:9", false},  {"16:9:1", false}, {":9", false}, {"16:", false}, {"169", false},
                 {"100:75", false}, {"16 :9", false}, {"-16:-9", false}};
    for (const auto& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(parse_aspect_ratio(c.text, &w, &h), c.ok) << c.text;
    }
    int w = 0, h = 0;
    ASSERT_TRUE(parse_aspect_ratio("32:18", &w, &h));
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 18);  // not reduced
}

TEST(HostPaths, AbsoluteAndRelative) {
    for (const char* p : {"/x", "C:\\games\\x", "c:/x", "\\\\server\\share", "//server/share"})
        EXPECT_TRUE(host_path_is_absolute(p)) << p;
    for (const char* p : {"", "C:x", "\\x", "x/y", "\\\\", "."}) EXPECT_FALSE(host_path_is_absolute(p)) << p;
    EXPECT_EQ(host_resolve("/base", "/abs/f"), "/abs/f");
    EXPECT_EQ(host_resolve("/base", "rel/f"), "/base/rel/f");
    EXPECT_EQ(host_resolve("/base", "C:/x"), "C:/x");
    EXPECT_TRUE(host_resolve("rel", "f").is_absolute());
}

TEST(HostPaths, RelativeToFolder) {
    config_test::TempProject p;
    EXPECT_EQ(relative_to_folder(p.path("bios/scph1001.bin"), p.dir()), "bios/scph1001.bin");
    EXPECT_EQ(relative_to_folder(p.dir(), p.dir()), ".");
    EXPECT_EQ(relative_to_folder("/elsewhere/x", p.dir()), "/elsewhere/x");
    EXPECT_EQ(relative_to_folder("rel/x", p.dir()), "rel/x");
    EXPECT_EQ(relative_to_folder("", p.dir()), "");
}

}  // namespace
