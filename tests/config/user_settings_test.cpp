// settings.toml: lenient reading of every key, the writer's layout and round
// trip, and the line-preserving [controller] upsert of game.toml.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "config/config_values.h"
#include "config/toml_adapter.h"
#include "config/user_settings.h"
#include "platform/files.h"
#include "config_test_util.h"

namespace {
using namespace CorvaneV4;
using config_test::TempProject;

UserSettings read_text(const std::string& text) {
    TempProject p;
    return load_user_settings(p.write("settings.toml", text));
}

TEST(UserSettings, MissingEmptyAndBrokenFiles) {
    TempProject p;
    UserSettings none = load_user_settings(p.path("settings.toml"));
    EXPECT_FALSE(none.parse_failed);
    EXPECT_FALSE(none.renderer.has);
    EXPECT_EQ(none.renderer.value, 1);
    EXPECT_EQ(none.device[0].value, "keyboard");
    EXPECT_EQ(none.rewind_pad.value, 1272);
    UserSettings empty = read_text("# only a comment\n");
    EXPECT_FALSE(empty.parse_failed);
    EXPECT_FALSE(empty.window_width.has);
    // The last two once made the TOML parser read past its buffer (invalid UTF-8, a NUL byte).
    for (std::string broken : {std::string("[video]\nrenderer = \"vulkan\"\n[video\n"), std::string("\x7f\x45\x4c\x46\x01"),
                               std::string("a=1\na=2\n"),
                               std::string("\xdf'\xdf'mul+titap'\xff\xff\xff\xff\xff\xff\x00[g\xff" "e\xff\xff\xff]", 29),
                               std::string("key = 'abc\x01'\n")}) {
        UserSettings b = read_text(broken);
        EXPECT_TRUE(b.parse_failed) << broken;
        EXPECT_FALSE(b.renderer.has);
    }
    // A table name bound to a value that is not a table is skipped like any bad value.
    UserSettings odd = read_text("video = 3\ncontroller = 'x'\n[audio]\nfrequency = 48000\n");
    EXPECT_FALSE(odd.parse_failed);
    EXPECT_EQ(odd.frequency.value, 48000);
    EXPECT_FALSE(read_text("[video\n").read_failed);  // read, but not TOML
    // Files that cannot be read, also for root (who reads any mode): a folder
    // and a FIFO, which must not be opened for reading (no writer: it would wait).
    std::filesystem::create_directories(p.path("folder.toml"));
    ASSERT_EQ(mkfifo(p.path("fifo.toml").c_str(), 0644), 0);
    for (const char* name : {"folder.toml", "fifo.toml"}) {
        UserSettings u = load_user_settings(p.path(name));
        EXPECT_TRUE(u.parse_failed) << name;
        EXPECT_TRUE(u.read_failed) << name;
    }
    if (geteuid() != 0) {
        p.write("locked.toml", "[video]\nrenderer='vulkan'\n");
        chmod(p.path("locked.toml").c_str(), 0);
        EXPECT_TRUE(load_user_settings(p.path("locked.toml")).read_failed);
    }
}

TEST(UserSettings, EveryKeyAccepted) {
    UserSettings s = read_text(R"(
[video]
renderer = "vulkan"
supersampling = 4
internal_resolution = "4K"
dynamic_resolution = true
dynamic_resolution_min = "1080"
window_width = 7680
antialiasing = false
texture_filtering = "xbr"
fmv_filter = "bicubic"
geometry_correction = true
perspective_texturing = true
crt_filter = "trinitron"
scanlines = true
scanline_strength = 2
fov_scale = 1.5
auto_skip_fmv = true
turbo_loads = true
fast_boot = true
bios_hle = true
fullscreen = true
low_latency_input = false
render_thread = true
present_thread = true
frame_generation = true
vsync = "vrr"
frame_interpolation = true
frame_interpolation_fps = 120
aspect_ratio = "21:9"
adaptive_view = true
rewind = true
rewind_depth = 126
rewind_interval = 10
[audio]
frequency = 32040
spu_hq = true
[hotkeys]
rewind_pad = 2098151
save_state_menu_pad = 0
fast_forward_pad = 5
fast_forward_toggle_pad = 100
[launcher]
skip_launcher = true
[netplay]
player_name = "Ann \"A\" \\"
lobby_url = "ws://x:8765"
[bios]
path = "bios/scph1001.bin"
[disc]
path = "/discs/game.cue"
selected = -3
[memcard]
dir = "cards"
card1 = "c1.mcd"
card2 = "c2.mcd"
enable1 = false
enable2 = false
[localization]
language = "ja"
[quorrel_timing]
mode = "Permissive"
extra_early = 60
extra_late = 0
[controller]
p1_device = "gamepad0"
p1_mode = "analog"
p1_analog = false
p2_analog = false
p3_mode = "HYBRID"
p2_deadzone = 1000
deadzone = 5000
multitap = false
multitap_analog = false
)");
    EXPECT_FALSE(s.parse_failed);
    EXPECT_EQ(s.renderer.value, 2);
    EXPECT_EQ(s.supersampling.value, 4);
    EXPECT_EQ(s.internal_resolution.value, 2160);
    EXPECT_EQ(s.dynamic_resolution_min.value, 1080);
    EXPECT_EQ(s.window_width.value, 7680);
    EXPECT_EQ(s.texture_filtering.value, 3);
    EXPECT_EQ(s.fmv_filter.value, 3);
    EXPECT_EQ(s.crt_filter.value, 3);
    EXPECT_EQ(s.scanline_strength.value, 1.0);
    EXPECT_EQ(s.fov_scale.value, 1.5);
    EXPECT_TRUE(s.turbo_loads.value);
    EXPECT_EQ(s.fullscreen.value, 1);
    EXPECT_EQ(s.vsync.value, 2);
    EXPECT_EQ(s.frame_interpolation_fps.value, 120);
    EXPECT_EQ(s.aspect_ratio.value.width, 21);
    EXPECT_EQ(s.rewind_depth.value, 150);
    EXPECT_EQ(s.rewind_interval.value, 8);
    EXPECT_EQ(s.frequency.value, 32040);
    EXPECT_EQ(s.rewind_pad.value, 2098151);
    EXPECT_TRUE(s.save_state_menu_pad.has);
    EXPECT_EQ(s.fast_forward_toggle_pad.value, 100);
    EXPECT_TRUE(s.skip_launcher.value);
    EXPECT_EQ(s.player_name.value, "Ann \"A\" \\");
    EXPECT_EQ(s.bios_path.value, "bios/scph1001.bin");
    EXPECT_EQ(s.selected.value, 1);
    EXPECT_TRUE(s.selected.has);
    EXPECT_EQ(s.card2.value, "c2.mcd");
    EXPECT_FALSE(s.enable1.value);
    EXPECT_EQ(s.language.value, "ja");
    EXPECT_EQ(s.timing_mode.value, "permissive");
    EXPECT_EQ(s.extra_early.value, 60);
    EXPECT_EQ(s.device[0].value, "gamepad0");
    EXPECT_EQ(s.pad_mode[0].value, 1);  // the mode key wins over the analog key
    EXPECT_EQ(s.pad_mode[1].value, 2);
    EXPECT_EQ(s.pad_mode[2].value, 1);
    EXPECT_TRUE(s.pad_mode[2].has);
    EXPECT_FALSE(s.pad_mode[3].has);
    EXPECT_EQ(s.player_deadzone[1].value, 1000);
    for (int p : {0, 2, 3, 4}) EXPECT_EQ(s.player_deadzone[p].value, 5000);
    EXPECT_FALSE(s.multitap.value);
}

TEST(UserSettings, RejectedValuesStayAbsent) {
    UserSettings s = read_text(R"(
[video]
renderer = "OpenGL"
supersampling = 33
internal_resolution = 1
dynamic_resolution_min = "1"
window_width = 639
scanline_strength = "0.5"
fullscreen = "yes"
frame_interpolation_fps = 60
aspect_ratio = "5:4"
vsync = "Adaptive"
antialiasing = 1
[audio]
frequency = 22050
[hotkeys]
rewind_pad = -1
fast_forward_pad = 2098152
[netplay]
player_name = ""
[bios]
path = ""
[quorrel_timing]
mode = "fast"
extra_late = 61
[controller]
deadzone = 40000
p1_deadzone = -1
)");
    for (bool has : {s.renderer.has, s.supersampling.has, s.internal_resolution.has, s.dynamic_resolution_min.has,
                     s.window_width.has, s.scanline_strength.has, s.fullscreen.has, s.frame_interpolation_fps.has,
                     s.aspect_ratio.has, s.vsync.has, s.antialiasing.has, s.frequency.has, s.rewind_pad.has,
                     s.fast_forward_pad.has, s.player_name.has, s.bios_path.has, s.timing_mode.has, s.extra_late.has,
                     s.deadzone.has, s.player_deadzone[0].has, s.player_deadzone[1].has})
        EXPECT_FALSE(has);
    UserSettings f = read_text("[video]\nfullscreen = 3\nrewind_depth = -5\nrewind_interval = 2\n");
    EXPECT_TRUE(f.fullscreen.has);
    EXPECT_EQ(f.fullscreen.value, 0);
    EXPECT_EQ(f.rewind_depth.value, 50);
    EXPECT_EQ(f.rewind_interval.value, 1);
    struct {
        int in, depth;
    } depths[] = {{75, 50}, {125, 100}, {126, 150}, {175, 150}, {176, 200}, {1000, 200}};
    for (auto d : depths)
        EXPECT_EQ(read_text("[video]\nrewind_depth = " + std::to_string(d.in) + "\n").rewind_depth.value, d.depth);
}

TEST(UserSettings, PadModeTexts) {
    EXPECT_EQ(pad_mode_from_settings_string("Hybrid", 1), 1);
    EXPECT_EQ(pad_mode_from_settings_string("DIGITAL", 1), 2);
    EXPECT_EQ(pad_mode_from_settings_string("", 7), 7);
    EXPECT_EQ(pad_mode_from_string("", 7), 7);
    EXPECT_EQ(pad_mode_from_string("Digital", 1), 2);
    EXPECT_THROW(pad_mode_from_string("hYbRiD", 1), std::runtime_error);
    EXPECT_STREQ(pad_mode_to_string(2), "digital");
    EXPECT_STREQ(pad_mode_to_string(7), "analog");
}

TEST(UserSettingsWriter, EmptyRecordLayout) {
    TempProject p;
    ASSERT_TRUE(save_user_settings(p.path("sub/settings.toml"), UserSettings{}));
    EXPECT_EQ(p.read("sub/settings.toml"),
              "# corvane user settings - written by the launcher. Safe to hand-edit.\n"
              "# Overrides the bundled game.toml; the command line overrides this file.\n\n[video]\n\n[audio]\n");
}

TEST(UserSettingsWriter, RoundTripKeepsEveryChoice) {
    TempProject p;
    UserSettings s;
    s.renderer.set(0);
    s.internal_resolution.set(-1);
    s.dynamic_resolution_min.set(900);
    s.window_width.set(100);  // written although the reader refuses it
    s.scanline_strength.set(0.5);
    s.fov_scale.set(1.0);
    s.vsync.set(-1);
    s.aspect_ratio.set({16, 9});
    s.frequency.set(48000);
    s.fast_forward_toggle_pad.set(1000);
    s.player_name.set("a \"quoted\" \\ name\t");
    s.lobby_url.set("");
    s.bios_path.set(p.path("bios/scph1001.bin"));
    s.disc_path.set("/elsewhere/disc.cue");
    s.card1.set(p.path("cards/c1.mcd"));
    s.enable2.set(false);
    s.pad_mode[1].set(2);
    s.device[4].set("");
    s.player_deadzone[0].set(1234);
    s.language.set("");
    s.timing_mode.set("easy");
    ASSERT_TRUE(save_user_settings(p.path("settings.toml"), s));
    const std::string text = p.read("settings.toml");
    EXPECT_NE(text.find("scanline_strength = 0.5\n"), std::string::npos);
    EXPECT_NE(text.find("fov_scale         = 1\n"), std::string::npos);
    EXPECT_NE(text.find("path = \"bios/scph1001.bin\"\n"), std::string::npos);
    EXPECT_NE(text.find("p2_mode   = \"digital\"\n"), std::string::npos);
    EXPECT_NE(text.find("deadzone  = 1234\n"), std::string::npos);
    EXPECT_EQ(text.find("lobby_url"), std::string::npos);

    UserSettings r = load_user_settings(p.path("settings.toml"));
    EXPECT_FALSE(r.parse_failed);
    EXPECT_EQ(r.renderer.value, 0);
    EXPECT_EQ(r.internal_resolution.value, -1);
    EXPECT_EQ(r.dynamic_resolution_min.value, 900);
    EXPECT_FALSE(r.window_width.has);
    EXPECT_EQ(r.vsync.value, -1);
    EXPECT_EQ(r.aspect_ratio.value.height, 9);
    EXPECT_EQ(r.fast_forward_toggle_pad.value, 1000);
    EXPECT_EQ(r.player_name.value, s.player_name.value);
    EXPECT_FALSE(r.lobby_url.has);
    EXPECT_EQ(r.bios_path.value, "bios/scph1001.bin");
    EXPECT_EQ(r.disc_path.value, "/elsewhere/disc.cue");
    EXPECT_EQ(r.card1.value, "cards/c1.mcd");
    EXPECT_FALSE(r.enable2.value);
    EXPECT_EQ(r.pad_mode[1].value, 2);
    EXPECT_FALSE(r.device[4].has);  // an empty device text is written but not accepted back
    for (const auto& dz : r.player_deadzone) EXPECT_EQ(dz.value, 1234);
    EXPECT_EQ(r.timing_mode.value, "easy");
}

TEST(UserSettingsWriter, FailedWriteKeepsThePreviousFile) {
    TempProject p;
    p.write("settings.toml", "[video]\nrenderer = \"vulkan\"\n");
    p.write("game.toml", "[controller]\nk = true\n");
    UserSettings s;
    s.renderer.set(0);
    host_files_set_write_fail_after(8);  // the disk fills during the write
    EXPECT_FALSE(save_user_settings(p.path("settings.toml"), s));
    EXPECT_FALSE(upsert_game_toml_controller_bool(p.path("game.toml"), "k", false));
    host_files_set_write_fail_after(-1);
    EXPECT_EQ(p.read("settings.toml"), "[video]\nrenderer = \"vulkan\"\n");
    EXPECT_EQ(p.read("game.toml"), "[controller]\nk = true\n");
}

// Something at the settings path that cannot be read is never replaced
// (a folder and a FIFO, which root cannot read either).
TEST(UserSettingsWriter, NeverReplacesAnUnreadableFile) {
    TempProject p;
    std::filesystem::create_directories(p.path("a/settings.toml"));
    std::filesystem::create_directories(p.path("b"));
    ASSERT_EQ(mkfifo(p.path("b/settings.toml").c_str(), 0644), 0);
    UserSettings s;
    s.renderer.set(0);
    for (const char* path : {"a/settings.toml", "b/settings.toml"}) {
        EXPECT_FALSE(save_user_settings(p.path(path), s)) << path;
        EXPECT_FALSE(std::filesystem::is_regular_file(p.path(path))) << path;
    }
    EXPECT_TRUE(save_user_settings(p.path("c/settings.toml"), s));
}

TEST(ControllerUpsert, EditsOnlyItsLine) {
    TempProject p;
    struct {
        const char* what;
        std::string before, key;
        bool value;
        std::string after;
    } cases[] = {
        {"replace with comment", "[controller]\n  k = false # note\nother = 1\n", "k", true, "[controller]\nk = true\nother = 1\n"},
        {"prefix key inserts", "[controller]\nk_extra = 1\n\n[video]\n", "k", true, "[controller]\nk_extra = 1\nk = true\n\n[video]\n"},
        {"no trailing newline", "[controller]\nk=true", "k", false, "[controller]\nk = false"},
        {"CR LF", "[controller]\r\nk = true\r\n", "k", false, "[controller]\nk = false\n"},
        {"no table", "[game]\nname = 'x'", "k", true, "[game]\nname = 'x'\n\n[controller]\nk = true\n"},
        {"header with comment", "  [controller] # pads\n# k = true\n", "k", true, "  [controller] # pads\n# k = true\nk = true\n"},
        {"other blanks before =", "[controller]\nk\t  = true\n", "k", false, "[controller]\nk = false\n"},
        {"array continuation", "[controller]\nlist = [\n[1],\n]\n[video]\n", "k", true, "[controller]\nlist = [\n[1],\n]\nk = true\n[video]\n"},
        {"sub-table is another table", "[controller.sub]\nk = 1\n", "k", true, "[controller.sub]\nk = 1\n\n[controller]\nk = true\n"},
    };
    for (const auto& c : cases) {
        p.write("game.toml", c.before);
        EXPECT_TRUE(upsert_game_toml_controller_bool(p.path("game.toml"), c.key.c_str(), c.value)) << c.what;
        EXPECT_EQ(p.read("game.toml"), c.after) << c.what;
    }
    std::filesystem::remove(p.path("game.toml"));
    EXPECT_TRUE(upsert_game_toml_controller_bool(p.path("game.toml"), "k", true));
    EXPECT_EQ(p.read("game.toml"), "\n[controller]\nk = true\n");
}

TEST(ControllerUpsert, RefusalsLeaveTheFileAlone) {
    TempProject p;
    p.write("game.toml", "[controller]\nk = true\n");
    EXPECT_FALSE(upsert_game_toml_controller_bool(p.path("game.toml"), "", false));
    EXPECT_FALSE(upsert_game_toml_controller_bool(p.path("game.toml"), nullptr, false));
    // The result would hold the key twice: refused, nothing written.
    p.write("game.toml", "[controller]\nk = true\n\"k\"  = true\n");
    EXPECT_FALSE(upsert_game_toml_controller_bool(p.path("game.toml"), "k", false) &&
                 p.read("game.toml").find("k = false") == std::string::npos);
    p.write("game.toml", "controller = { k = true }\n");
    EXPECT_FALSE(upsert_game_toml_controller_bool(p.path("game.toml"), "k", false));
    EXPECT_EQ(p.read("game.toml"), "controller = { k = true }\n");
    if (geteuid() != 0) {
        p.write("locked.toml", "[controller]\nk = true\n");
        chmod(p.path("locked.toml").c_str(), 0);
        EXPECT_FALSE(upsert_game_toml_controller_bool(p.path("locked.toml"), "k", false));
        chmod(p.path("locked.toml").c_str(), 0600);
        EXPECT_EQ(p.read("locked.toml"), "[controller]\nk = true\n");
    }
    // A folder or a FIFO where the file should be is not a file to replace
    // (and the FIFO is never opened for reading: no writer would come).
    std::filesystem::create_directories(p.path("dir.toml"));
    EXPECT_FALSE(upsert_game_toml_controller_bool(p.path("dir.toml"), "k", false));
    EXPECT_TRUE(std::filesystem::is_directory(p.path("dir.toml")));
    ASSERT_EQ(mkfifo(p.path("fifo.toml").c_str(), 0644), 0);
    EXPECT_FALSE(upsert_game_toml_controller_bool(p.path("fifo.toml"), "k", false));
    EXPECT_FALSE(std::filesystem::is_regular_file(p.path("fifo.toml")));
}

}  // namespace
