// Overlay-cache preparation: the capture store's sources, environment files
// only from the project root and the program folder, and the compile command
// as an argument vector.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/overlay_cache.h"
#include "features/overlays/overlay_loader.h"

namespace fs = std::filesystem;

namespace {
class TempTree {
public:
    TempTree() {
        char tmpl[] = "/tmp/corvane_overlay_XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        dir_ = tmpl;
        unsetenv("PSX_OVERLAY_CAPTURES");
        unsetenv("PSX_OVERLAY_CAPTURE_ROOT");
        unsetenv("PSX_OVERLAY_AUTOCOMPILE_CMD");
        unsetenv("PSX_OVERLAY_AUTOCOMPILE_OFF");
        unsetenv("PSX_OVERLAY_AUTOCOMPILE_CWD");
    }
    ~TempTree() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path operator/(const std::string& rel) const { return dir_ / rel; }
    void write(const std::string& rel, const std::string& text) const {
        fs::create_directories((dir_ / rel).parent_path());
        std::ofstream(dir_ / rel, std::ios::binary) << text;
    }

private:
    fs::path dir_;
};
}  // namespace

TEST(OverlayCache, CommandWords) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"python3 compile.py --out x", {"python3", "compile.py", "--out", "x"}},
        {"  \"C:/my tools/py\"  'a b'c \"\" ", {"C:/my tools/py", "a bc", ""}},
        {"echo hi; rm -rf / $(id) `x` | y", {"echo", "hi;", "rm", "-rf", "/", "$(id)", "`x`", "|", "y"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(split_command_words(c.text), c.words) << c.text;
}

TEST(OverlayCache, CaptureStoreSources) {
    TempTree t;
    const fs::path P = t / "project", E = t / "project/build/app";
    fs::create_directories(E);
    EXPECT_EQ(resolve_overlay_capture_path(E, P, "G"), E / "overlay_captures.json");

    // Above the program folder: not consulted.
    t.write("project/build/.corvane.env", "PSX_OVERLAY_CAPTURES=up.json\n");
    EXPECT_EQ(resolve_overlay_capture_path(E, P, "G"), E / "overlay_captures.json");

    t.write("project/build/app/.corvane.env", "# c\n  PSX_OVERLAY_CAPTURES = 'caps/e.json'  \n");
    EXPECT_EQ(resolve_overlay_capture_path(E, P, "G"), E / "caps/e.json");
    EXPECT_TRUE(fs::is_directory(E / "caps"));

    t.write("project/.corvane.env", "OTHER=1\n");  // unrelated keys: the search goes on
    t.write("project/.env", "PSX_OVERLAY_CAPTURE_ROOT=\"roots\"\n");
    EXPECT_EQ(resolve_overlay_capture_path(E, P, "G"), P / "roots/G/overlay_captures.json");

    setenv("PSX_OVERLAY_CAPTURES", "env/s.json", 1);
    EXPECT_EQ(resolve_overlay_capture_path(E, P, "G"), P / "env/s.json");
    unsetenv("PSX_OVERLAY_CAPTURES");
    setenv("PSX_OVERLAY_CAPTURE_ROOT", (t / "abs").c_str(), 1);
    EXPECT_EQ(resolve_overlay_capture_path(E, P, "G"), t / "abs/G/overlay_captures.json");
    unsetenv("PSX_OVERLAY_CAPTURE_ROOT");
}

TEST(OverlayCache, CompileCommandIsAnArgumentVector) {
    TempTree t;
    OverlayCacheInputs in;
    in.project_root = t / "p";
    in.game_id = "G";
    in.cmd_gcc = "/usr/bin/python3 'tools/compile overlays.py' --game x;rm -rf ~";
    in.backend = "gcc";
    prepare_overlay_caches(in);
    const std::vector<std::string> want = {"/usr/bin/python3", "tools/compile overlays.py", "--game", "x;rm", "-rf",
                                           "~"};
    EXPECT_EQ(autocompile_configured_argv(), want);

    setenv("PSX_OVERLAY_AUTOCOMPILE_CMD", "/bin/true --flag", 1);
    prepare_overlay_caches(in);
    EXPECT_EQ(autocompile_configured_argv(), (std::vector<std::string>{"/bin/true", "--flag"}));
    unsetenv("PSX_OVERLAY_AUTOCOMPILE_CMD");
}

TEST(OverlayCache, AnOverlongStoreFallsBackToTheProgramFolder) {
    TempTree t;
    setenv("PSX_OVERLAY_CAPTURES", (std::string(700, 'a') + "/" + std::string(100, 'b')).c_str(), 1);
    OverlayCacheInputs in;
    in.project_root = t / "p";
    EXPECT_NO_THROW(prepare_overlay_caches(in));
    EXPECT_EQ(fs::path(overlay_capture_configured_path()).filename(), "overlay_captures.json");
    EXPECT_LT(overlay_capture_configured_path().size(), 768u);
    unsetenv("PSX_OVERLAY_CAPTURES");
}
