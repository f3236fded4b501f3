// Start-up helpers: port settings file, exit trace text, runtime paths,
// option values, disc roster and sidecar files, BIOS file names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/port_ini.h"
#include "app/startup.h"
#include "platform/files.h"
#include "runtime/core/cpu_state.h"
#include "runtime/core/pending_services.h"

namespace fs = std::filesystem;

namespace {
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/corvane_app_XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        dir_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path operator/(const std::string& rel) const { return dir_ / rel; }
    const fs::path& path() const { return dir_; }
    fs::path write(const std::string& rel, const std::string& text) const {
        fs::path p = dir_ / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    std::string read(const std::string& rel) const {
        std::ifstream in(dir_ / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    fs::path dir_;
};

// Points the program folder at a folder of the test.
class ExeDirScope {
public:
    explicit ExeDirScope(const fs::path& dir) : name_((dir / "corvane").string()) {
        exe_paths_set_module_name_for_tests(name_.c_str());
    }
    ~ExeDirScope() { exe_paths_set_module_name_for_tests(nullptr); }

private:
    std::string name_;
};
}  // namespace

// ---------------------------------------------------------------- port settings

TEST(PortIni, LinesKeysAndNumbers) {
    TempDir d;
    d.write("tessary-port.ini", "# c\nfill = 1\naspect=16:9=x\n=v\nwidth=abc\nheight=-1\nrefresh=32767\n"
                                "a=32768\nb=-2\nc=12 \nd=\ne= 7\n");
    TessaryPortConfig c;
    c.load(d / "tessary-port.ini");
    EXPECT_EQ(c.get("fill ", "?"), " 1");
    EXPECT_EQ(c.get("fill", "?"), "?");
    EXPECT_EQ(c.get("aspect", ""), "16:9=x");
    struct Case {
        const char* key;
        int want;
    } cases[] = {{"width", 5}, {"height", -1}, {"refresh", 32767}, {"a", 5}, {"b", 5},
                 {"c", 5},     {"d", 5},       {"e", 7},           {"missing", 5}};
    for (const Case& k : cases) EXPECT_EQ(c.number(k.key, 5), k.want) << k.key;
}

TEST(PortIni, SaveKeepsThePreviousFileAsBackup) {
    TempDir d;
    TessaryPortConfig c;
    c.load(d / "tessary-port.ini");  // missing: empty store
    ASSERT_TRUE(c.save());
    EXPECT_EQ(d.read("tessary-port.ini"), "# Brindlecast native port settings\n");
    c.set("width", "1280");
    c.set("aspect", "16:9");
    ASSERT_TRUE(c.save());
    EXPECT_EQ(d.read("tessary-port.ini"), "# Brindlecast native port settings\naspect=16:9\nwidth=1280\n");
    EXPECT_EQ(d.read("tessary-port.ini.bak"), "# Brindlecast native port settings\n");
    // A full disk leaves the file as it was and reports the failure.
    c.set("fill", "0");
    host_files_set_write_fail_after(4);
    EXPECT_FALSE(c.save());
    host_files_set_write_fail_after(-1);
    EXPECT_EQ(d.read("tessary-port.ini"), "# Brindlecast native port settings\naspect=16:9\nwidth=1280\n");
    TessaryPortConfig back;
    back.load(d / "tessary-port.ini");
    EXPECT_EQ(back.values().size(), 2u);
}

TEST(PortIni, AFileThatCouldNotBeReadIsNotReplaced) {
    TempDir d;
    fs::create_directories(d / "tessary-port.ini");  // exists, cannot be read as a file
    TessaryPortConfig c;
    c.load(d / "tessary-port.ini");
    EXPECT_TRUE(c.values().empty());
    c.set("width", "1280");
    EXPECT_FALSE(c.save());
    EXPECT_TRUE(fs::is_directory(d / "tessary-port.ini"));
    EXPECT_FALSE(fs::exists(d / "tessary-port.ini.bak"));
}

TEST(PortIni, EnvironmentMapping) {
    TempDir d;
    d.write("tessary-port.ini", "width=abc\nresolution=4k\nstyle=vibrant\nfill=\n");
    unsetenv("PS1_TESSARY_TEST_ORIGINAL");
    unsetenv("PS1_TESSARY_FILL_SCREEN");
    unsetenv("PSX_POST_SHADER");
    unsetenv("PSX_INTERNAL_RESOLUTION");
    tessary_port.load(d / "tessary-port.ini");
    tessary_port_environment();
    EXPECT_STREQ(std::getenv("PS1_TESSARY_WINDOW_WIDTH"), "abc");
    EXPECT_STREQ(std::getenv("PSX_INTERNAL_RESOLUTION"), "4k");
    EXPECT_STREQ(std::getenv("PS1_TESSARY_FILL_SCREEN"), "1");
    EXPECT_EQ(fs::path(std::getenv("PSX_POST_SHADER")), d.path() / "tessary-postfx" / "vibrant.pfx");

    // Original-presentation test mode: only the five display rows; no shader.
    d.write("tessary-port.ini", "width=800\nresolution=1080p\nstyle=Vibrant\n");
    unsetenv("PSX_POST_SHADER");
    setenv("PS1_TESSARY_TEST_ORIGINAL", "1", 1);
    tessary_port.load(d / "tessary-port.ini");
    tessary_port_environment();
    EXPECT_STREQ(std::getenv("PS1_TESSARY_WINDOW_WIDTH"), "800");
    EXPECT_STREQ(std::getenv("PSX_INTERNAL_RESOLUTION"), "4k");
    EXPECT_EQ(std::getenv("PSX_POST_SHADER"), nullptr);
    unsetenv("PS1_TESSARY_TEST_ORIGINAL");
    tessary_port.load(d / "tessary-port.ini");
    tessary_port_environment();
    EXPECT_EQ(std::getenv("PSX_POST_SHADER"), nullptr);  // "Vibrant" is not "vibrant"
}

// ---------------------------------------------------------------- exit trace

namespace {
u32 word_of(u32 addr) { return addr ^ 0x5A5A0000u; }
}  // namespace

TEST(ExitTrace, TailAndStackWindow) {
    static CPUState cpu{};
    cpu.pc = 0x80012345u;
    cpu.gpr[PSX_REG_RA] = 0x80010000u;
    cpu.gpr[PSX_REG_SP] = 0x801FFF03u;  // low bits not zero
    cpu.read_word = word_of;
    const u64 saved = g_fntrace_seq;
    for (u32 s = 0; s < 1000; ++s) {
        u32* r = g_fntrace_ring[s];
        r[0] = s / 10;      // frame
        r[1] = 0x1000 + s;  // target
        r[2] = 0x2000 + s;  // ra
        r[3] = 0x3000 + s;  // a0
        r[4] = 0x4000 + s;  // a1
        r[8] = 0x8000 + s;  // sp
    }
    g_fntrace_seq = 5;
    std::string t = exit_trace_text(&cpu);
    EXPECT_EQ(t.find("{\n  \"final_pc\": \"0x80012345\",\n  \"final_ra\": \"0x80010000\",\n  \"final_sp\": "
                     "\"0x801FFF03\",\n  \"fntrace_seq\": 5,\n  \"tail\": [\n    {\"seq\":0,\"frame\":0,"
                     "\"target\":\"0x00001000\",\"ra\":\"0x00002000\",\"sp\":\"0x00008000\",\"a0\":\"0x00003000\","
                     "\"a1\":\"0x00004000\"},\n"),
              0u);
    EXPECT_NE(t.find("{\"seq\":4,\"frame\":0,\"target\":\"0x00001004\",\"ra\":\"0x00002004\",\"sp\":\"0x00008004\","
                     "\"a0\":\"0x00003004\",\"a1\":\"0x00004004\"}\n  ],\n  \"stack\": [\n"),
              std::string::npos);
    EXPECT_NE(t.find("    {\"addr\":\"0x801FFEC0\",\"val\":\"0xDA45FEC0\"},\n"), std::string::npos);
    const std::string tail_end = "    {\"addr\":\"0x801FFF5C\",\"val\":\"0xDA45FF5C\"}\n  ]\n}\n";
    EXPECT_EQ(t.substr(t.size() - tail_end.size()), tail_end);

    g_fntrace_seq = 1000;
    t = exit_trace_text(&cpu);
    EXPECT_NE(t.find("{\"seq\":872,\"frame\":87,"), std::string::npos);
    EXPECT_EQ(t.find("{\"seq\":871,"), std::string::npos);
    EXPECT_NE(t.find("{\"seq\":999,\"frame\":99,\"target\":\"0x000013E7\",\"ra\":\"0x000023E7\",\"sp\":\"0x000083E7\","
                     "\"a0\":\"0x000033E7\",\"a1\":\"0x000043E7\"}\n  ],"),
              std::string::npos);
    g_fntrace_seq = saved;
}

// ---------------------------------------------------------------- paths

TEST(RuntimePaths, ExecutableFolder) {
    TempDir d;
    const std::string folder = (d / "x").string();
    std::string name = folder + "/";
    name += std::string(1039 - name.size(), 'a');
    ASSERT_EQ(name.size(), 1039u);
    exe_paths_set_module_name_for_tests(name.c_str());
    EXPECT_EQ(exe_dir_from_argv("/elsewhere/prog"), fs::path(folder));
    name += "a";  // 1,040: may have been cut
    exe_paths_set_module_name_for_tests(name.c_str());
    unsetenv("APPIMAGE");
    EXPECT_EQ(exe_dir_from_argv("/elsewhere/prog"), fs::path("/elsewhere"));
    setenv("APPIMAGE", "rel/app.AppImage", 1);
    EXPECT_EQ(exe_dir_from_argv("/elsewhere/prog"), fs::current_path() / "rel");
    unsetenv("APPIMAGE");
    EXPECT_EQ(exe_dir_from_argv(nullptr), fs::path("."));
    exe_paths_set_module_name_for_tests(nullptr);
    EXPECT_TRUE(anchor_on_exe_dir(nullptr, "").empty());
}

TEST(RuntimePaths, WorkingFolderThenProgramFolderThenUpwards) {
    TempDir d;
    d.write("top/marker.txt", "");
    d.write("top/prog/here.txt", "");
    d.write("work/here.txt", "");
    ExeDirScope exe(d / "top/prog");
    const fs::path old = fs::current_path();
    fs::current_path(d / "work");
    EXPECT_EQ(resolve_existing_runtime_path("here.txt", nullptr), d / "work/here.txt");
    EXPECT_EQ(resolve_existing_runtime_path("marker.txt", nullptr), d / "top/marker.txt");
    EXPECT_TRUE(resolve_existing_runtime_path("/no/such/file", nullptr).empty());
    EXPECT_TRUE(resolve_existing_runtime_path("", nullptr).empty());
    // game.toml: the program folder's copy wins over the working folder's.
    d.write("work/game.toml", "");
    EXPECT_EQ(resolve_default_game_config(nullptr), d / "work/game.toml");
    d.write("top/prog/game.toml", "");
    EXPECT_EQ(resolve_default_game_config(nullptr), d / "top/prog/game.toml");
    fs::current_path(old);
}

TEST(CommandLine, OptionValuesRejoinSplitPaths) {
    TempDir d;
    d.write("my disc.cue", "");
    d.write("my", "");
    const std::string a = (d / "my").string();
    struct Case {
        std::vector<std::string> args;
        std::string value;
        int last;
    } cases[] = {
        {{"p", "--disc", a, "disc.cue", "x"}, a + " disc.cue", 3},
        {{"p", "--disc", a, "other"}, a, 2},
        {{"p", "--disc", "nope", "nope2"}, "nope", 2},
        {{"p", "--game", "--disc", "f"}, "--disc", 2},
        {{"p", "--disc", a, "--x", "disc.cue"}, a, 2},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        for (const auto& s : c.args) argv.push_back(const_cast<char*>(s.c_str()));
        std::vector<std::string> kept;
        int i = 1;
        const char* v = read_option_value(static_cast<int>(argv.size()), argv.data(), kept, i);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(i, c.last);
        EXPECT_EQ(kept.size(), 1u);
    }
}

TEST(CommandLine, EnvironmentNumbers) {
    setenv("CORVANE_TEST_U32", "0x1F", 1);
    EXPECT_EQ(env_u32_or("CORVANE_TEST_U32", 7), 0x1Fu);
    setenv("CORVANE_TEST_U32", "017z", 1);
    EXPECT_EQ(env_u32_or("CORVANE_TEST_U32", 7), 15u);
    setenv("CORVANE_TEST_U32", "", 1);
    EXPECT_EQ(env_u32_or("CORVANE_TEST_U32", 7), 7u);
    unsetenv("CORVANE_TEST_U32");
    EXPECT_EQ(env_u32_or("CORVANE_TEST_U32", 7), 7u);
}

// ---------------------------------------------------------------- disc roster and sidecars

TEST(DiscChoice, RosterHelpers) {
    const std::vector<fs::path> roster = {"/g/Disc1.cue", "/g/disc2.cue", "/g/DISC3.cue"};
    EXPECT_EQ(resolve_selected_disc(roster, 2, "/copy/DISC2.bin"), fs::path("/copy/DISC2.bin"));
    EXPECT_EQ(resolve_selected_disc(roster, 2, "/copy/disc1.bin"), fs::path("/g/disc2.cue"));
    EXPECT_EQ(resolve_selected_disc(roster, 4, "/x.cue"), fs::path("/x.cue"));
    EXPECT_EQ(resolve_selected_disc({roster[0]}, 1, "/x.cue"), fs::path("/x.cue"));
    EXPECT_EQ(roster_index_for_disc(roster, "/else/disc3.iso"), 2);
    EXPECT_EQ(roster_index_for_disc(roster, "/else/disc4.iso"), -1);
    EXPECT_EQ(roster_index_for_disc(roster, ""), -1);
}

TEST(DiscChoice, SidecarRoundTrip) {
    TempDir d;
    ExeDirScope exe(d.path());
    ASSERT_TRUE(write_cached_path(nullptr, "disc.cfg", d / "discs/game.cue"));
    EXPECT_EQ(d.read("disc.cfg"), "discs/game.cue\n");
    EXPECT_EQ(read_cached_path(nullptr, "disc.cfg"), d / "discs/game.cue");
    ASSERT_TRUE(write_cached_path(nullptr, "disc.cfg", "/elsewhere/game.cue"));
    EXPECT_EQ(d.read("disc.cfg"), "/elsewhere/game.cue\n");
    d.write("disc.cfg", "/abs/game.cue\r\nsecond line\n");
    EXPECT_EQ(read_cached_path(nullptr, "disc.cfg"), fs::path("/abs/game.cue"));
    d.write("disc.cfg", "\n");
    EXPECT_TRUE(read_cached_path(nullptr, "disc.cfg").empty());
    EXPECT_TRUE(read_cached_path(nullptr, "none.cfg").empty());
}

TEST(BiosChoice, ModelTokens) {
    EXPECT_EQ(CorvaneV4::bios_model_token("scph1001.bin"), "SCPH1001");
    EXPECT_EQ(CorvaneV4::bios_model_token("/x/psx-scph1001.rom"), "SCPH1001");
    EXPECT_TRUE(CorvaneV4::bios_name_matches("a/PSX-scph5501.BIN", "SCPH5501"));
    EXPECT_FALSE(CorvaneV4::bios_name_matches("a/scph5501.img", "SCPH5501"));
    EXPECT_FALSE(CorvaneV4::bios_name_matches("a/scph5501.bin", ""));
    TempDir d;
    d.write("bios/psx-scph1001.bin", "x");
    EXPECT_EQ(CorvaneV4::resolve_bios_rom(d / "SCPH1001.BIN"), d / "bios/psx-scph1001.bin");
    EXPECT_EQ(CorvaneV4::resolve_bios_rom(d / "SCPH5500.BIN"), d / "SCPH5500.BIN");
}

// ---------------------------------------------------------------- pickers

namespace {
std::string s_pick_answer;
int s_pick_calls = 0;
bool answer_pick(const std::string&, const std::vector<HostFileFilter>&, std::string& out) {
    ++s_pick_calls;
    if (s_pick_answer.empty()) return false;
    out = s_pick_answer;
    return true;
}
}  // namespace

TEST(DiscChoice, PickedDiscIsRememberedInTheSidecar) {
    TempDir d;
    ExeDirScope exe(d.path());
    const fs::path iso = d / "discs/game.iso";
    d.write("stage/SYSTEM.CNF", "BOOT = cdrom:\\SLUS_000.01;1\r\n");
    d.write("stage/SLUS_000.01", std::string(4096, 'x'));
    fs::create_directories(iso.parent_path());
    const std::string cmd = "xorriso -as mkisofs -quiet -o '" + iso.string() + "' '" + (d / "stage").string() +
                            "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    host_file_dialog_set_override(answer_pick);
    launcher_message_boxes_off_for_tests(true);
    g_headless = false;
    g_hidden_window = false;

    StartupSettings s;
    s.game_config_in_use = true;  // a game needs a disc: no configured disc, no sidecar -> picker
    s_pick_answer = iso.string();
    s_pick_calls = 0;
    EXPECT_EQ(choose_disc(nullptr, s), 0);
    EXPECT_EQ(s_pick_calls, 1);
    EXPECT_EQ(s.chosen_disc, iso);
    EXPECT_EQ(d.read("disc.cfg"), "discs/game.iso\n");

    // The next start finds it through the sidecar without asking.
    StartupSettings again;
    again.game_config_in_use = true;
    EXPECT_EQ(choose_disc(nullptr, again), 0);
    EXPECT_EQ(s_pick_calls, 1);
    EXPECT_EQ(again.chosen_disc, iso);

    // Cancelled picker: no disc, the run must end.
    fs::remove(d / "disc.cfg");
    s_pick_answer.clear();
    StartupSettings cancelled;
    cancelled.game_config_in_use = true;
    EXPECT_EQ(choose_disc(nullptr, cancelled), 1);
    EXPECT_TRUE(cancelled.chosen_disc.empty());
    EXPECT_FALSE(fs::exists(d / "disc.cfg"));

    // Headless: the picker refuses without asking.
    g_headless = true;
    StartupSettings headless;
    headless.game_config_in_use = true;
    EXPECT_EQ(choose_disc(nullptr, headless), 1);
    EXPECT_EQ(s_pick_calls, 2);
    g_headless = false;
    host_file_dialog_set_override(nullptr);
    launcher_message_boxes_off_for_tests(false);
}
