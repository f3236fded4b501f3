// In-game menus and hotkeys: the display menu's writes to
// "tessary-port.ini" (answered through the dialog seam), the event drain's
// F-key and hotkey rules, the save-state menu's keys, and the window's
// screen modes in a real X server (Xvfb).
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "frontend/host_frame.h"
#include "frontend/input/host_keymap.h"
#include "frontend/menus/dialogs.h"
#include "frontend/menus/event_drain.h"
#include "frontend/menus/savestate_menu.h"
#include "frontend/osd.h"
#include "frontend/port_ini.h"
#include "frontend/window.h"
#include "tests/frontend/xvfb.h"

namespace fs = std::filesystem;

namespace {

std::vector<int> s_answers;
std::vector<std::string> s_titles;
int s_notices = 0;

// Notices ("OK" alone) are counted and answered; other dialogs take the next scripted answer.
int scripted(const std::string& title, const std::string&, const std::vector<std::string>& buttons) {
    if (buttons.size() == 1 && buttons[0] == "OK") {
        ++s_notices;
        return 0;
    }
    s_titles.push_back(title);
    if (s_answers.empty()) return -1;
    const int a = s_answers.front();
    s_answers.erase(s_answers.begin());
    return a;
}

class DisplayMenu : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("corvane-menus-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        s_answers.clear();
        s_titles.clear();
        s_notices = 0;
        tessary_dialog_set_seam(scripted);
    }
    void TearDown() override {
        tessary_dialog_set_seam(nullptr);
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(DisplayMenu, ChoicesWriteTheirKeys) {
    struct Case {
        const char* what;
        std::vector<int> answers;
        std::map<std::string, std::string> before, want;
        int notices;
    } cases[] = {
        {"1440p 21:9", {0, 2, 5}, {}, {{"resolution", "1440p"}, {"width", "3440"}, {"height", "1440"}, {"aspect", "21:9"}}, 1},
        {"4K", {0, 3, 5}, {}, {{"resolution", "4k"}, {"width", "3840"}, {"aspect", "16:9"}}, 1},
        {"fill keeps aspect", {2, 0, 5}, {{"aspect", "16:9"}}, {{"fill", "1"}, {"aspect", "16:9"}}, 0},
        {"original proportions", {2, 1, 5}, {{"aspect", "16:9"}}, {{"fill", "0"}, {"aspect", "native"}}, 0},
        {"desktop refresh", {3, 0, 5}, {{"fullscreen", "1"}}, {{"refresh", "0"}, {"fullscreen", "1"}}, 1},
        {"144 Hz", {3, 3, 5}, {{"fullscreen", "1"}}, {{"refresh", "144"}, {"fullscreen", "2"}}, 1},
        {"bloom medium", {4, 4, 2, 5, 5}, {}, {{"bloom", "0.25"}}, 1},
        {"cancelled sub-dialog", {0, -1, 5}, {}, {}, 0},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / (std::string(c.what) + ".ini");
        tessary_port.load(file);
        for (const auto& [k, v] : c.before) tessary_port.set(k, v);
        s_answers = c.answers;
        s_notices = 0;
        tessary_display_menu();
        EXPECT_TRUE(s_answers.empty()) << c.what;
        EXPECT_EQ(s_notices, c.notices) << c.what;
        TessaryPortConfig back;
        back.load(file);
        for (const auto& [k, v] : c.want) EXPECT_EQ(back.get(k, "?"), v) << c.what << " " << k;
        if (c.want.empty()) {
            EXPECT_FALSE(fs::exists(file)) << c.what;
        }
    }
}

TEST_F(DisplayMenu, ImageFitReachesThePresenterWithoutTheEnvironment) {
    ::unsetenv("PS1_TESSARY_OUTPUT_ASPECT");
    tessary_port.load(dir / "tessary-port.ini");
    const unsigned before = tessary_env_generation();
    s_answers = {2, 2, 5};  // Image fit, Fit 16:9, Back
    tessary_display_menu();
    std::string v;
    ASSERT_TRUE(tessary_env_get("PS1_TESSARY_OUTPUT_ASPECT", &v));
    EXPECT_EQ(v, "16:9");
    EXPECT_NE(tessary_env_generation(), before);
    EXPECT_EQ(std::getenv("PS1_TESSARY_OUTPUT_ASPECT"), nullptr);  // no setenv while the program runs
}

TEST_F(DisplayMenu, FailedSaveIsReportedAndTheMenuGoesOn) {
    std::ofstream(dir / "file") << "x";
    tessary_port.load(dir / "file" / "tessary-port.ini");  // its folder is a file: never writable
    s_answers = {2, 1, 3, 0, 5};                             // Image fit, Original, Refresh, Desktop, Back
    tessary_display_menu();
    EXPECT_TRUE(s_answers.empty());
    EXPECT_EQ(s_notices, 2);
    EXPECT_EQ(tessary_port.get("refresh", ""), "0");  // kept in memory for the next save
}

SDL_Event key(SDL_Keycode k, SDL_Scancode sc, SDL_Keymod mod, bool repeat) {
    SDL_Event e{};
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.key = k;
    e.key.scancode = sc;
    e.key.mod = mod;
    e.key.repeat = repeat;
    e.key.down = true;
    return e;
}

TEST_F(DisplayMenu, FKeysAndHotkeysInTheEventDrain) {
    tessary_port.load(dir / "tessary-port.ini");
    host_keymap_load(nullptr);
    struct Case {
        SDL_Event e;
        bool opens;
    } cases[] = {
        {key(SDLK_F2, SDL_SCANCODE_F2, SDL_KMOD_LSHIFT, false), true},
        {key(SDLK_F2, SDL_SCANCODE_F2, SDL_KMOD_LCTRL, false), false},
        {key(SDLK_F2, SDL_SCANCODE_F2, SDL_KMOD_LALT, false), false},
        {key(SDLK_F2, SDL_SCANCODE_F2, SDL_KMOD_NONE, true), false},
    };
    for (const Case& c : cases) {
        s_titles.clear();
        drain_host_event(c.e);
        EXPECT_EQ(!s_titles.empty() && s_titles[0] == "Display settings", c.opens);
    }
    host_volume_set(50);
    drain_host_event(key(SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, SDL_KMOD_NONE, false));
    drain_host_event(key(SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, SDL_KMOD_NONE, true));
    EXPECT_EQ(host_volume_get(), 60);

    savestate_menu_open = false;
    drain_host_event(key(SDLK_F7, SDL_SCANCODE_F7, SDL_KMOD_NONE, false));
    EXPECT_TRUE(savestate_menu_open);
    EXPECT_EQ(savestate_menu_open_key, static_cast<int>(SDLK_F7));
    EXPECT_FALSE(savestate_menu_key(SDLK_F7, false, 0));  // the opening key, still held
    savestate_menu_open_key = 0;
    struct SlotCase {
        SDL_Keycode k;
        int slot;
    } slots[] = {{'0', 9}, {'=', 11}, {'1', 0}, {SDLK_LEFT, 11}, {SDLK_DOWN, 0}};
    for (const SlotCase& c : slots) {
        EXPECT_TRUE(savestate_menu_key(static_cast<int>(c.k), false, 0));
        EXPECT_EQ(savestate_menu_slot, c.slot) << c.k;
    }
    EXPECT_FALSE(savestate_menu_key('5', true, 0));  // auto-repeat
    EXPECT_TRUE(savestate_menu_key(SDLK_ESCAPE, false, 0));
    EXPECT_FALSE(savestate_menu_open);
}

TEST(FastForwardToggle, MultiplierFromTheEnvironment) {
    ::setenv("PSX_FAST_FORWARD_SPEED", "17", 1);
    EXPECT_EQ(fast_forward_toggle_multiplier(), 4);  // read once, out of range: the default
}

class WindowModes : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb = start_xvfb();
        ASSERT_GT(xvfb, 0);
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "x11");
        ASSERT_TRUE(sdl_init_on_xvfb([] { return SDL_Init(SDL_INIT_VIDEO); })) << SDL_GetError();
    }
    void TearDown() override {
        SDL_Quit();
        stop_xvfb(xvfb);
    }
    pid_t xvfb = -1;
};

TEST_F(WindowModes, FullscreenSwitchesKeepTheWindowedGeometry) {
    int w = 0, h = 0;
    clamp_window_aspect(&w, &h, 4, 3);  // usable height below 1080 lines
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    w = 500;
    clamp_window_aspect(&w, &h, 4, 3);
    EXPECT_EQ(w, 640);

    SDL_Window* win = SDL_CreateWindow("modes", 800, 600, SDL_WINDOW_RESIZABLE);
    ASSERT_NE(win, nullptr);
    SDL_SetWindowPosition(win, 40, 30);
    SDL_SyncWindow(win);
    psx_window_fullscreen_init();
    ASSERT_EQ(psx_window_fullscreen_set(win, 1), 0);
    EXPECT_EQ(psx_window_fullscreen_mode(), 1);
    SDL_GetWindowSize(win, &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 1024);
    EXPECT_TRUE(SDL_GetWindowFlags(win) & SDL_WINDOW_BORDERLESS);
    ASSERT_EQ(psx_window_fullscreen_set(win, 2), 0);
    EXPECT_EQ(psx_window_fullscreen_mode(), 2);
    ASSERT_EQ(psx_window_fullscreen_set(win, 2), 0);  // already current
    ASSERT_EQ(psx_window_fullscreen_set(win, 0), 0);
    EXPECT_EQ(psx_window_fullscreen_mode(), 0);
    SDL_GetWindowSize(win, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_FALSE(SDL_GetWindowFlags(win) & SDL_WINDOW_BORDERLESS);
    EXPECT_EQ(psx_window_fullscreen_set(win, 3), -1);
    EXPECT_EQ(psx_window_fullscreen_set(nullptr, 1), -1);
    SDL_DestroyWindow(win);
}

}  // namespace

namespace {

// The pause loop reads its keys from SDL's queue until the menu closes.
TEST(SaveStateMenuLoop, KeysPickASlotAndEscapeCloses) {
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "dummy");
    ASSERT_TRUE(sdl_init_on_xvfb([] { return SDL_Init(SDL_INIT_VIDEO); })) << SDL_GetError();
    savestate_menu_slot = 0;
    savestate_menu_set_open(true, SDLK_F7);
    for (SDL_Keycode k : {SDLK_F7, SDLK_3, SDLK_RIGHT, SDLK_L, SDLK_ESCAPE}) {
        SDL_Event e = key(k, SDL_SCANCODE_UNKNOWN, SDL_KMOD_NONE, false);
        ASSERT_TRUE(SDL_PushEvent(&e));
    }
    savestate_menu_host_pause_loop();
    EXPECT_FALSE(savestate_menu_open);
    EXPECT_EQ(savestate_menu_slot, 3);  // "3", then one to the right; loading the empty slot keeps it open
    EXPECT_GT(g_savestate_input_guard_max_until, 0u);  // the closing key does not reach the game
    g_savestate_input_guard_min_until = g_savestate_input_guard_max_until = 0;
    SDL_Quit();
}

}  // namespace
