// state.toml: loading with its checks, the saved layout, a round trip through
// Python's own TOML reader, and saves that fail without touching the old file.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

#include "features/mods/packages/mod_package_manager.h"
#include "features/mods/packages/mod_plan.h"
#include "mods_test_util.h"
#include "platform/files.h"

using namespace CorvaneV4;
namespace fs = std::filesystem;

namespace {

class StateFile : public ::testing::Test {
protected:
    mods_test::TempDir dir;
    ModPackageManager m{dir.path()};
    fs::path state() const { return dir.path() / "state.toml"; }

    // The load's reason (after "<state path>: "), or "" when it succeeded.
    std::string load(const std::string& text) {
        mods_test::write_file(state(), text);
        std::string error;
        if (m.load_state(&error)) return "";
        const std::string prefix = state().string() + ": ";
        EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
        return error.substr(prefix.size());
    }
    void add_package(const std::string& id, bool legacy, bool default_enabled = false) {
        ModPackage& p = m.packages[id]["1.0.0"];
        p.id = id, p.version = "1.0.0";
        ModFeature f;
        f.id = legacy ? "legacy" : "main";
        f.legacy = legacy;
        f.default_enabled = default_enabled;
        p.features.push_back(f);
    }
};

TEST_F(StateFile, MissingFileMeansNoSelections) {
    m.selections["x"] = {};
    m.sources["s"] = "/p";
    EXPECT_TRUE(m.load_state(nullptr));
    EXPECT_TRUE(m.selections.empty());
    EXPECT_TRUE(m.sources.empty());
}

TEST_F(StateFile, ReadsPackagesFeaturesAndSources) {
    ASSERT_EQ(load("format_version = 2\n[sources]\nbios = \"/data/bios.bin\"\n"
                   "[[package]]\nid = \"a\"\nenabled = \"yes\"\nversion = \"1.0.0\"\n"
                   "values = { n = 7, b = true, s = \"fast\" }\n"
                   "[[package]]\nid = \"b\"\nenabled = true\n[[package]]\nid = \"b\"\nversion = 3\n"
                   "[[feature]]\npackage_id = \"c\"\nid = \"main\"\nenabled = true\nvalues = { \"x.y\" = 1 }\n"
                   "resources = { disc = \"/d/game.cue\" }\n"),
              "");
    EXPECT_EQ(m.sources.at("bios"), fs::path("/data/bios.bin"));
    const ModSelection& a = m.selections.at("a");
    EXPECT_FALSE(a.enabled) << "a non-boolean package switch reads as off";
    EXPECT_EQ(a.version, "1.0.0");
    EXPECT_EQ(a.values, (std::map<std::string, std::string>{{"b", "true"}, {"n", "7"}, {"s", "fast"}}));
    const ModSelection& b = m.selections.at("b");
    EXPECT_FALSE(b.enabled) << "the later entry of one id wins";
    EXPECT_EQ(b.version, "");
    const ModSelection& c = m.selections.at("c");
    EXPECT_FALSE(c.enabled);
    ASSERT_EQ(c.features.count("main"), 1u);
    EXPECT_TRUE(c.features.at("main").enabled);
    EXPECT_TRUE(c.features.at("main").explicitly_set);
    EXPECT_EQ(c.features.at("main").values.at("x.y"), "1");
    EXPECT_EQ(c.features.at("main").resources.at("disc"), "/d/game.cue");
    ASSERT_EQ(load("format_version = 1\n[[package]]\nid = \"a\"\n[[feature]]\npackage_id = \"c\"\nid = \"main\"\nenabled = true\n"), "");
    EXPECT_EQ(m.selections.size(), 1u) << "format 1 files have no feature entries";
}

TEST_F(StateFile, BadFilesFailWithPathAndReasonAndStayOnDisk) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"format_version = 3\n", "unsupported state format_version"},
        {"format_version = 2\n[sources]\n\"bios.\" = \"/x\"\n", "invalid shared source binding"},
        {"format_version = 2\n[sources]\nbios = 1\n", "invalid shared source binding"},
        {"format_version = 2\n[[package]]\nid = \"My-Mod\"\n", "invalid state package id"},
        {"format_version = 2\n[[package]]\nid = \"a\"\nvalues = { v = 1.5 }\n", "state option values must be scalar"},
        {"format_version = 2\n[[feature]]\npackage_id = \"a\"\nid = \"B\"\nenabled = true\n", "invalid state feature identity"},
        {"format_version = 2\n[[feature]]\npackage_id = \"a\"\nid = \"b\"\nenabled = true\nvalues = { v = [1] }\n",
         "state feature option values must be scalar"},
        {"format_version = 2\n[[feature]]\npackage_id = \"a\"\nid = \"b\"\nenabled = true\nresources = { R = \"/x\" }\n",
         "invalid state feature resource id"},
        {"format_version = 2\n[[feature]]\npackage_id = \"a\"\nid = \"b\"\nenabled = true\nresources = { r = 1 }\n",
         "state feature resource paths must be strings"},
    };
    for (const auto& [text, why] : cases) {
        EXPECT_EQ(load(text), why) << text;
        EXPECT_EQ(mods_test::read_text(state()), text);
    }
    // The library's own errors: syntax, a missing key, a wrong type.
    for (const char* text : {"format_version = 2\n[[package]\n", "[[package]]\nid = \"a\"\n",
                             "format_version = 2\n[[feature]]\npackage_id = \"a\"\nid = \"b\"\nenabled = \"yes\"\n",
                             "format_version = 2\nsources = 1\n"})
        EXPECT_NE(load(text), "") << text;
}

TEST_F(StateFile, SavedLayoutKeepsPackageFieldsOnlyForLegacyPackages) {
    add_package("legacy-pkg", true);
    add_package("feature-pkg", false, true);
    ModSelection& l = m.selections["legacy-pkg"];
    l.enabled = true;
    l.values["speed"] = "2";
    ModSelection& f = m.selections["feature-pkg"];
    f.enabled = true;
    f.values["gone"] = "1";
    f.features["main"].enabled = false;  // never set explicitly: the manifest default is written
    f.features["main"].resources["disc"] = "/d/x.cue";
    ModSelection& absent = m.selections["absent"];
    absent.version = "9.0.0";
    absent.enabled = true;
    absent.features["f"].enabled = true;
    absent.features["f"].explicitly_set = true;
    ASSERT_TRUE(m.save_state(nullptr));
    EXPECT_EQ(mods_test::read_text(state()),
              "format_version = 2\n"
              "\n[[package]]\nid = \"absent\"\nversion = \"9.0.0\"\n"
              "\n[[package]]\nid = \"feature-pkg\"\n"
              "\n[[package]]\nid = \"legacy-pkg\"\nenabled = true\n[package.values]\n\"speed\" = \"2\"\n"
              "\n[[feature]]\npackage_id = \"absent\"\nid = \"f\"\nenabled = true\n"
              "\n[[feature]]\npackage_id = \"feature-pkg\"\nid = \"main\"\nenabled = true\n"
              "[feature.resources]\n\"disc\" = \"/d/x.cue\"\n");
    ASSERT_TRUE(m.load_state(nullptr));
    EXPECT_FALSE(m.selections.at("feature-pkg").enabled);
    EXPECT_TRUE(m.selections.at("feature-pkg").values.empty());
    EXPECT_TRUE(m.selections.at("feature-pkg").features.at("main").explicitly_set);
    EXPECT_TRUE(m.selections.at("legacy-pkg").enabled);
}

TEST_F(StateFile, PythonReadsTheSavedFileBackUnchanged) {
    add_package("legacy-pkg", true);
    const std::string nasty = std::string("q\"b\\s\rc\nl\t\x01\x1f\x7f") + "\xc3\xa9";
    m.selections["legacy-pkg"].values["opt.with.dots"] = nasty;
    m.selections["other"].features["main"].explicitly_set = true;
    m.selections["other"].features["main"].values["v"] = nasty + "2";
    m.selections["other"].features["main"].resources["r"] = "/path with \"quotes\"";
    m.sources["bios"] = "C:\\bios\\scph.bin";
    ASSERT_TRUE(m.save_state(nullptr));
    // Python prints every string of the file as hex, one "table key=hex" line each.
    const std::string script =
        "import sys, tomllib\n"
        "d = tomllib.load(open(sys.argv[1], 'rb'))\n"
        "out = []\n"
        "for k, v in d.get('sources', {}).items(): out.append('sources ' + k + '=' + v.encode().hex())\n"
        "for p in d.get('package', []):\n"
        "    for k, v in p.get('values', {}).items(): out.append(p['id'] + ' ' + k + '=' + v.encode().hex())\n"
        "for f in d.get('feature', []):\n"
        "    for t in ('values', 'resources'):\n"
        "        for k, v in f.get(t, {}).items(): out.append(f['package_id'] + '/' + f['id'] + ' ' + k + '=' + v.encode().hex())\n"
        "print('\\n'.join(sorted(out)))\n";
    const fs::path script_path = mods_test::write_file(dir.path() / "read.py", script);
    const std::string command = std::string(CORVANE_PYTHON) + " " + script_path.string() + " " + state().string();
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
    ASSERT_EQ(pclose(pipe), 0) << output;
    auto hex = [](const std::string& s) { return hex_bytes(std::vector<std::uint8_t>(s.begin(), s.end())); };
    EXPECT_EQ(output, "legacy-pkg opt.with.dots=" + hex(nasty) + "\n" +
                          "other/main r=" + hex("/path with \"quotes\"") + "\n" +
                          "other/main v=" + hex(nasty + "2") + "\n" +
                          "sources bios=" + hex("C:\\bios\\scph.bin") + "\n");
    // And our own reader agrees.
    ModPackageManager again(dir.path());
    again.packages = m.packages;
    ASSERT_TRUE(again.load_state(nullptr));
    EXPECT_EQ(again.selections.at("legacy-pkg").values, m.selections.at("legacy-pkg").values);
    EXPECT_EQ(again.selections.at("other").features.at("main").values.at("v"), nasty + "2");
}

TEST_F(StateFile, FailedSavesLeaveTheOldFileAlone) {
    const std::string old = "format_version = 2\n# the user's file\n";
    mods_test::write_file(state(), old);
    m.selections["a"].version = "1.0.0";
    host_files_set_write_fail_after(10);
    std::string error;
    EXPECT_FALSE(m.save_state(&error));
    host_files_set_write_fail_after(-1);
    EXPECT_EQ(error.rfind("cannot write " + state().string(), 0), 0u) << error;
    EXPECT_EQ(mods_test::read_text(state()), old);
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename(), "state.toml") << "left behind: " << e.path();

    m.selections["a"].features["f"].values["bad"] = std::string("\xff\xfe");  // not UTF-8: no TOML text
    EXPECT_FALSE(m.save_state(&error));
    EXPECT_NE(error.find(state().string()), std::string::npos) << error;
    EXPECT_EQ(mods_test::read_text(state()), old);

    m.selections["a"].features.clear();
    fs::remove(state());
    fs::create_directory(state());  // exists but cannot be read as a file: never replaced
    EXPECT_FALSE(m.save_state(&error));
    EXPECT_TRUE(fs::is_directory(state()));
    fs::remove(state());
    ASSERT_EQ(mkfifo(state().c_str(), 0600), 0);  // neither opened (it would block) nor replaced
    EXPECT_FALSE(m.save_state(&error));
    EXPECT_FALSE(m.load_state(&error));
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(state())));
}

TEST(ModQuoteToml, EscapesAndRefusesNonUtf8) {
    std::string out;
    ASSERT_TRUE(quote_toml("a\"b\\c\nd\re\tf\x7f", out));
    EXPECT_EQ(out, "\"a\\\"b\\\\c\\nd\\re\\u0009f\\u007F\"");
    for (const char* bad : {"\xc3", "\xc0\x80", "\xed\xa0\x80", "\xf5\x80\x80\x80"}) EXPECT_FALSE(quote_toml(bad, out)) << bad;
    ASSERT_TRUE(quote_toml("\xe2\x82\xac", out));
    EXPECT_EQ(out, "\"\xe2\x82\xac\"");
}

}  // namespace
