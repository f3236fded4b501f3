// Version order and requirements, option values, ids, safe paths, hex bytes,
// bounded file reads and text fingerprints.
#include <gtest/gtest.h>

#include "features/mods/packages/mod_rules.h"
#include "mods_test_util.h"

using namespace CorvaneV4;

TEST(ModSemver, ParsesOnlyThreeNumbersWithOptionalPrerelease) {
    struct Case { const char* text; bool ok; std::int64_t major, minor, patch; const char* pre; };
    const Case cases[] = {
        {"1.2.3", true, 1, 2, 3, ""},
        {"1.2.3-rc.1", true, 1, 2, 3, "rc.1"},
        {"1.2.3-a-b.c", true, 1, 2, 3, "a-b.c"},
        {"01.2.3", true, 1, 2, 3, ""},
        {"1.2.3.", true, 1, 2, 3, ""},
        {"9223372036854775807.0.0", true, INT64_MAX, 0, 0, ""},
        {"9223372036854775808.0.0", false, 0, 0, 0, ""},
        {"1.2", false, 0, 0, 0, ""},
        {"1.2.3.4", false, 0, 0, 0, ""},
        {"v1.2.3", false, 0, 0, 0, ""},
        {"1.2.3+build", false, 0, 0, 0, ""},
        {"1..3", false, 0, 0, 0, ""},
        {"+1.2.3", false, 0, 0, 0, ""},
        {"", false, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        auto v = parse_semver(c.text);
        ASSERT_EQ(v.has_value(), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(v->major, c.major) << c.text;
        EXPECT_EQ(v->minor, c.minor) << c.text;
        EXPECT_EQ(v->patch, c.patch) << c.text;
        EXPECT_EQ(v->prerelease, c.pre) << c.text;
    }
}

TEST(ModSemver, OrdersNumericallyThenByPrereleaseText) {
    struct Case { const char* a; const char* b; int sign; };
    const Case cases[] = {
        {"1.2.3", "1.2.4", -1},
        {"1.2.4", "1.10.0", -1},
        {"1.0.0-alpha", "1.0.0", -1},
        {"1.0.0-beta.10", "1.0.0-beta.9", -1},
        {"01.2.3", "1.2.3", 0},
        {"2.0.0", "1.99.99", 1},
        {"1.0.0", "abc", -1},  // not a version: bytewise
        {"abc", "abd", -1},
        {"1.0", "1.0.0", -1},
    };
    for (const Case& c : cases) {
        int r = compare_semver(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
        int back = compare_semver(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
    }
}

TEST(ModSemver, MatchesRequirements) {
    struct Case { const char* version; const char* requirement; bool ok; };
    const Case cases[] = {
        {"1.4.0", "^1.2.0", true},   {"2.0.0", "^1.2.0", false}, {"1.1.9", "^1.2.0", false},
        {"0.9.0", "^0.2.0", true},   {"1.0.0", "^0.2.0", false}, {"x", "^x", false},
        {"1.0.0", "1.0.0", true},    {"1.0.0", "1.0", false},    {"1.0.0", "=1.0.0", false},
        {"=1.0.0", "=1.0.0", true},  {"3.0.0", "", true},        {"3.0.0", "*", true},
        {"3.0.0", "**", false},      {"1.2.0", ">=1.2.0", true}, {"1.1.0", ">=1.2.0", false},
        {"1.2.0", "<=1.2.0", true},  {"1.3.0", "<=1.2.0", false}, {"1.2.1", ">1.2.0", true},
        {"1.2.0", ">1.2.0", false},  {"1.1.0", "<1.2.0", true},  {"1.2.0", "<1.2.0", false},
        {"1.10.0", ">1.9.0", true},  // numeric, not text order
        {"2.0.0", ">= 1.0.0", true},  // the blank makes the rest text: "2" orders after " "
    };
    for (const Case& c : cases) EXPECT_EQ(version_satisfies(c.version, c.requirement), c.ok) << c.version << " " << c.requirement;
}

TEST(ModOptionValues, CanonicalIntegersOnly) {
    struct Case { const char* text; bool ok; std::int64_t value; };
    const Case cases[] = {
        {"0", true, 0}, {"-1", true, -1}, {"9223372036854775807", true, INT64_MAX},
        {"-9223372036854775808", true, INT64_MIN}, {"+1", false, 0}, {"007", false, 0}, {"-0", false, 0},
        {" 1", false, 0}, {"1 ", false, 0}, {"9223372036854775808", false, 0}, {"", false, 0}, {"1x", false, 0},
    };
    for (const Case& c : cases) {
        std::int64_t v = 42;
        EXPECT_EQ(parse_canonical_int64(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(ModOptionValues, ByOptionType) {
    ModOption integer;
    integer.type = ModOptionType::integer;
    integer.min = 0, integer.max = 10, integer.step = 5;
    ModOption boolean;
    ModOption choice;
    choice.type = ModOptionType::choice;
    choice.choices = {{"fast", "Fast"}, {"slow", "Slow"}};
    ModOption wide;
    wide.type = ModOptionType::integer;
    wide.min = INT64_MIN, wide.max = INT64_MAX, wide.step = 1;
    struct Case { const ModOption* option; const char* value; bool ok; };
    const Case cases[] = {
        {&integer, "0", true},      {&integer, "5", true},   {&integer, "10", true},  {&integer, "3", false},
        {&integer, "15", false},    {&integer, "05", false}, {&integer, "-5", false}, {&boolean, "true", true},
        {&boolean, "false", true},  {&boolean, "True", false}, {&boolean, "1", false}, {&choice, "slow", true},
        {&choice, "Slow", false},   {&wide, "9223372036854775807", true}, {&wide, "-9223372036854775808", true},
    };
    for (const Case& c : cases) EXPECT_EQ(valid_option_value(*c.option, c.value), c.ok) << c.value;
    ModOption zero_step = integer;
    zero_step.step = 0;
    EXPECT_FALSE(valid_option_value(zero_step, "0"));
}

TEST(ModOptionValues, OrderedIntegerConstraintNamesTheFailingPairByLabel) {
    ModPackage p;
    for (const char* id : {"a", "b", "c"}) {
        ModOption o;
        o.feature = "main", o.id = id, o.label = std::string("Label ") + id, o.type = ModOptionType::integer;
        p.options.push_back(o);
    }
    ModConstraint c;
    c.feature = "main";
    c.options = {"a", "b", "c"};
    std::map<std::string, std::string> values = {{"a", "1"}, {"b", "3"}, {"c", "2"}};
    auto lookup = [&](const std::string& id) { return values[id]; };
    std::string error;
    EXPECT_FALSE(constraint_satisfied(p, c, lookup, &error));
    EXPECT_EQ(error, "Label b must be less than or equal to Label c");
    c.direction = ModOrderDirection::nonincreasing;
    values = {{"a", "3"}, {"b", "3"}, {"c", "4"}};
    EXPECT_FALSE(constraint_satisfied(p, c, lookup, &error));
    EXPECT_EQ(error, "Label b must be greater than or equal to Label c");
    values = {{"a", "3"}, {"b", "x"}, {"c", "1"}};
    EXPECT_FALSE(constraint_satisfied(p, c, lookup, &error));
    EXPECT_EQ(error, "constraint references a non-integer value");
    values = {{"a", "3"}, {"b", "3"}, {"c", "1"}};
    error = "untouched";
    EXPECT_TRUE(constraint_satisfied(p, c, lookup, &error));
    EXPECT_EQ(error, "untouched");
}

TEST(ModPackageRules, Identifiers) {
    const std::string id96(96, 'a');
    for (const std::string& ok : {std::string("a"), std::string("my-mod"), std::string("my_mod.two"), id96,
                                  std::string("a..b"), std::string("0-a_b.c")})
        EXPECT_TRUE(valid_mod_id(ok)) << ok;
    for (const std::string& bad : {std::string(""), id96 + "a", std::string(".a"), std::string("a."),
                                   std::string("My-Mod"), std::string("a b"), std::string("a/b")})
        EXPECT_FALSE(valid_mod_id(bad)) << bad;
}

TEST(ModPackageRules, SafeArchiveNames) {
    for (const char* ok : {"a/b.bin", "a//b", "a/./b", "a/../b", "a\\b", "./a"}) EXPECT_TRUE(safe_archive_name(ok)) << ok;
    for (const char* bad : {"", "/x", "\\x", "C:x", "c:/x", "../a", "a/..", "a/", ".", "a/b/..", "a/."})
        EXPECT_FALSE(safe_archive_name(bad)) << bad;
    EXPECT_TRUE(safe_archive_name(std::string(512, 'a')));
    EXPECT_FALSE(safe_archive_name(std::string(513, 'a')));
}

TEST(ModPackageRules, HexBytes) {
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(parse_hex_bytes("DE AD_be ef", out));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));
    ASSERT_TRUE(parse_hex_bytes("  ", out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(parse_hex_bytes("abc", out));
    EXPECT_FALSE(parse_hex_bytes("0x12", out));
    EXPECT_FALSE(parse_hex_bytes("zz", out));
}

TEST(ModPackageRules, WebUrlsAndChannels) {
    EXPECT_TRUE(valid_web_url("https://"));
    EXPECT_TRUE(valid_web_url("http://x"));
    EXPECT_FALSE(valid_web_url("HTTPS://x"));
    EXPECT_FALSE(valid_web_url("ftp://x"));
    ModChannel c = ModChannel::developer;
    EXPECT_FALSE(mod_channel_from_name("Stable", c));
    EXPECT_EQ(c, ModChannel::developer);
    EXPECT_TRUE(mod_channel_from_name("experimental", c));
    EXPECT_STREQ(mod_channel_name(c), "experimental");
    EXPECT_STREQ(mod_channel_name(static_cast<ModChannel>(7)), "stable");
}

TEST(ModPackageRules, FingerprintOfAbcIsTheStandardVector) {
    EXPECT_EQ(fingerprint_text("abc"), mods_test::kShaAbc);
    EXPECT_EQ(fingerprint_text(""), mods_test::kShaEmpty);
}

TEST(ModPackageRules, ReadFileIsBoundedAndRefusesWhatIsNotAFile) {
    mods_test::TempDir dir;
    std::vector<std::uint8_t> out;
    std::string error;
    const auto limit = mods_test::write_file(dir.path() / "limit.bin", "");
    std::filesystem::resize_file(limit, kModMaxFileBytes);  // sparse: nothing is written
    const auto over = mods_test::write_file(dir.path() / "over.bin", "");
    std::filesystem::resize_file(over, kModMaxFileBytes + 1);
    EXPECT_FALSE(read_file(over, out, &error));
    EXPECT_EQ(error, "archive is too large");
    EXPECT_TRUE(read_file(limit, out, &error));
    EXPECT_EQ(out.size(), kModMaxFileBytes);
    out.clear();
    EXPECT_FALSE(read_file(dir.path() / "missing", out, &error));
    EXPECT_EQ(error, "cannot open " + (dir.path() / "missing").string());
    EXPECT_FALSE(read_file(dir.path(), out, &error));
    EXPECT_EQ(error, "cannot open " + dir.path().string());
    EXPECT_TRUE(read_file(mods_test::write_file(dir.path() / "empty", ""), out, &error));
    EXPECT_TRUE(out.empty());
}
