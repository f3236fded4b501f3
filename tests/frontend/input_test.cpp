// Host input: button maps and "input.ini", keyboard bindings and
// "keybinds.ini", the host key map, stick conversion, pad sampling from an
// SDL virtual gamepad and an injected keyboard state into the serial port,
// and the controller menu's choices kept in "tessary-port.ini".
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "frontend/host_frame.h"
#include "frontend/input/button_map.h"
#include "frontend/input/host_keymap.h"
#include "frontend/input/keybinds.h"
#include "frontend/input/pad_sampling.h"
#include "frontend/input/player_slots.h"
#include "frontend/input/input_frame.h"
#include "frontend/menus/controller_menu.h"
#include "frontend/menus/savestate_menu.h"
#include "frontend/menus/dialogs.h"
#include "frontend/port_ini.h"
#include "frontend/window.h"
#include "runtime/devices/pad.h"
#include "runtime/devices/sio.h"

namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("corvane-input-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, ec);
        fs::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
    void write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
    std::string read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

ControllerSource src(uint32_t kind, int index) { return ControllerSource{kind, index}; }
bool same(const std::vector<ControllerSource>& a, const std::vector<ControllerSource>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].index != b[i].index) return false;
    return true;
}

TEST(ButtonMap, SourceListGrammar) {
    struct Case {
        const char* text;
        std::vector<ControllerSource> want;
    } cases[] = {
        {"a, rightshoulder", {src(SOURCE_BUTTON, 0), src(SOURCE_BUTTON, 10)}},
        {"lefttrigger+", {src(SOURCE_AXIS_POS, 4)}},
        {"lefttrigger", {src(SOURCE_AXIS_POS, 4)}},
        {"LT-", {src(SOURCE_AXIS_NEG, 4)}},
        {"leftx", {}},
        {"leftx-", {src(SOURCE_AXIS_NEG, 0)}},
        {"none", {}},
        {"disabled", {}},
        {"", {}},
        {"lsup+, view, bogus, a", {src(SOURCE_AXIS_NEG, 1), src(SOURCE_BUTTON, 4), src(SOURCE_BUTTON, 0)}},
    };
    for (const Case& c : cases) EXPECT_TRUE(same(parse_source_list(c.text), c.want)) << c.text;
}

TEST(ButtonMap, MissingFileIsCreatedWithTheDefaultText) {
    TempDir d;
    load_input_config_file(d.file("input.ini"));
    const std::string text = d.read("input.ini");
    EXPECT_EQ(text.size(), 870u);
    EXPECT_EQ(text, input_ini_default_text());
    const ControllerMap defaults = controller_map_defaults();
    load_input_config_file(d.file("input.ini"));
    for (int i = 0; i < k_pad_inputs; ++i) EXPECT_TRUE(same(controller_map[i].sources, defaults[i].sources)) << i;
}

TEST(ButtonMap, SectionsKeysDeadzoneAndEnabled) {
    TempDir d;
    d.write("input.ini",
            "[controller]\ndeadzone = 3000abc\nenabled = maybe\n[Mapping]\nCross = B ; comment\nnosuch = a\n"
            "[MAPPING.ABCDEF0123]\ncircle = x\n[mapping]\nsquare = y\n");
    load_input_config_file(d.file("input.ini"));
    EXPECT_EQ(controller_deadzone, 3000);
    EXPECT_TRUE(same(controller_map[ROW_CROSS].sources, {src(SOURCE_BUTTON, 1)}));
    ASSERT_EQ(controller_maps_by_guid.count("abcdef0123"), 1u);
    const ControllerMap& g = controller_maps_by_guid["abcdef0123"];
    EXPECT_TRUE(same(g[ROW_CIRCLE].sources, {src(SOURCE_BUTTON, 2)}));
    EXPECT_TRUE(same(g[ROW_CROSS].sources, {src(SOURCE_BUTTON, 1)}));    // copied when the section opened
    EXPECT_TRUE(same(g[ROW_SQUARE].sources, {src(SOURCE_BUTTON, 2)}));   // set after it: default kept
    EXPECT_TRUE(same(controller_map[ROW_SQUARE].sources, {src(SOURCE_BUTTON, 3)}));

    for (auto [text, want] : {std::pair{"-5", 0}, std::pair{"40000", 32767}}) {
        d.write("input.ini", std::string("[controller]\ndeadzone = ") + text + "\n");
        load_input_config_file(d.file("input.ini"));
        EXPECT_EQ(controller_deadzone, want);
    }
    d.write("input.ini", "[controller]\nenabled = off\n");
    load_input_config_file(d.file("input.ini"));
    for (const PsxButtonMap& e : controller_map) EXPECT_TRUE(e.sources.empty()) << e.name;
    controller_deadzone = 3277;
}

TEST(ButtonMap, UnreadableFileKeepsDefaultsAndIsNotRewritten) {
    TempDir d;
    fs::create_directories(d.path / "input.ini");  // exists, cannot be read as a file
    load_input_config_file(d.file("input.ini"));
    EXPECT_TRUE(fs::is_directory(d.path / "input.ini"));
    EXPECT_TRUE(same(controller_map[ROW_CROSS].sources, {src(SOURCE_BUTTON, 0)}));
}

TEST(Keybinds, FileCreatedParsedAndSaved) {
    TempDir d;
    psx_keybinds_init((d.path.string() + "/").c_str());
    const std::string text = d.read("keybinds.ini");
    EXPECT_NE(text.find("[player1]\nup        = Up\n"), std::string::npos);
    EXPECT_NE(text.find("[player5]\n"), std::string::npos);

    d.write("keybinds.ini", "[player1]\ncross = X, Mouse1\ncircle = Nosuchkey\n[Player2]\ncross = Q\n"
                            "[player3]\n" + [] {
                                std::string all;
                                for (int r = 0; r < 24; ++r) all += std::string(psx_keybinds_button_name(r)) + " = None\n";
                                return all;
                            }());
    psx_keybinds_init((d.path.string() + "/").c_str());
    EXPECT_EQ(psx_keybinds_get_button(1, ROW_CROSS), SDL_SCANCODE_X);
    EXPECT_EQ(psx_keybinds_get_button_alt(1, ROW_CROSS), 513);
    EXPECT_EQ(psx_keybinds_get_button(1, ROW_CIRCLE), 0);
    EXPECT_EQ(psx_keybinds_get_button(2, ROW_CROSS), SDL_SCANCODE_X);      // "Player2" selects no player
    EXPECT_EQ(psx_keybinds_get_button(3, ROW_UP), SDL_SCANCODE_UP);        // all None: defaults back
    ASSERT_GT(psx_keybinds_save(), 0);
    const std::string saved = d.read("keybinds.ini");
    EXPECT_NE(saved.find("cross     = X, Mouse1\n"), std::string::npos);
    EXPECT_NE(saved.find("circle    = None\n"), std::string::npos);

    psx_keybinds_set_button(1, ROW_CIRCLE, SDL_SCANCODE_X);
    EXPECT_EQ(psx_keybinds_get_button(1, ROW_CIRCLE), SDL_SCANCODE_X);
    EXPECT_EQ(psx_keybinds_get_button(1, ROW_CROSS), 0);
    psx_keybinds_reset_player(1);
}

TEST(Keybinds, ProgramPathRuleAndUnreadableFile) {
    TempDir d;
    fs::create_directories(d.path / "game");
    d.write("corvane", "binary");
    // A Linux program without an extension: the file goes beside it.
    EXPECT_EQ(keybinds_program_folder(d.file("corvane").c_str()), d.path.string() + "/");
    EXPECT_EQ(keybinds_program_folder(d.file("game").c_str()), d.file("game") + "/");
    EXPECT_EQ(keybinds_program_folder("corvane.exe"), "");
    fs::create_directories(d.path / "keybinds.ini");
    psx_keybinds_init((d.path.string() + "/").c_str());
    EXPECT_TRUE(fs::is_directory(d.path / "keybinds.ini"));
}

TEST(Keybinds, WordSticksAndSuppression) {
    bool keys[SDL_SCANCODE_COUNT] = {};
    psx_keybinds_reset_player(1);
    keys[SDL_SCANCODE_X] = true;
    keys[SDL_SCANCODE_LEFT] = keys[SDL_SCANCODE_RIGHT] = true;
    const char* k = reinterpret_cast<const char*>(keys);
    EXPECT_EQ(psx_keybinds_pad_word(k, 1), 0xFFFF & ~0x4000 & ~0x0080 & ~0x0020);
    uint8_t sticks[4] = {0x80, 0x80, 0x80, 0x80};
    psx_keybinds_sticks(k, 1, sticks);
    EXPECT_EQ(sticks[0], 255);
    psx_keybinds_suppress_control(1, SDL_SCANCODE_X);
    EXPECT_EQ(psx_keybinds_pad_word(k, 1) & 0x4000, 0x4000);
    keys[SDL_SCANCODE_X] = false;
    psx_keybinds_pad_word(k, 1);  // released once: the suppression ends
    keys[SDL_SCANCODE_X] = true;
    EXPECT_EQ(psx_keybinds_pad_word(k, 1) & 0x4000, 0);
    EXPECT_EQ(psx_keybinds_pad_word(k, 6), 0xFFFF);

    // An alternate binding on the left mouse button presses the same input.
    keys[SDL_SCANCODE_X] = false;
    psx_keybinds_set_button_alt(1, ROW_CROSS, 513);
    static uint32_t s_mouse = 0;
    psx_keybinds_set_mouse_state_for_tests([] { return s_mouse; });
    EXPECT_EQ(psx_keybinds_pad_word(k, 1) & 0x4000, 0x4000);
    s_mouse = SDL_BUTTON_LMASK;
    EXPECT_EQ(psx_keybinds_pad_word(k, 1) & 0x4000, 0);
    psx_keybinds_set_mouse_state_for_tests(nullptr);
    psx_keybinds_reset_player(1);
}

TEST(HostKeymap, DefaultsFileAndLabels) {
    host_keymap_load(nullptr);
    EXPECT_TRUE(host_keymap_match_event(ACTION_SAVE_STATE_MENU, SDLK_F7, 0, 0));
    EXPECT_TRUE(host_keymap_match_event(ACTION_TURBO, SDLK_TAB, 0, 0));
    EXPECT_TRUE(host_keymap_match_event(ACTION_FULLSCREEN, SDLK_RETURN, 0, SDL_KMOD_LALT));
    EXPECT_FALSE(host_keymap_match_event(ACTION_FULLSCREEN, SDLK_RETURN, 0, 0));
    char buf[32];
    EXPECT_STREQ(host_keymap_label(ACTION_CAPTURE_MARK, buf, sizeof buf), "Ctrl+M");
    EXPECT_STREQ(host_keymap_label(ACTION_REWIND, buf, sizeof buf), "");

    TempDir d;
    d.write("config.ini", "[keymap]\nFullscreen = Ctrl+Shift+Return\nturbo = Tab, Space, Q, E, Z\n"
                          "volumeup = F10\nRewind = none\nScanlines = Nosuchkey\n[Other]\nTurboToggle = F1\n");
    testing::internal::CaptureStderr();
    host_keymap_load(d.file("config.ini").c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "host_keymap: unknown key 'Nosuchkey'\n");
    EXPECT_TRUE(host_keymap_match_event(ACTION_FULLSCREEN, SDLK_RETURN, 0, SDL_KMOD_CTRL | SDL_KMOD_SHIFT));
    EXPECT_FALSE(host_keymap_match_event(ACTION_FULLSCREEN, SDLK_RETURN, 0, SDL_KMOD_CTRL));
    EXPECT_TRUE(host_keymap_match(ACTION_TURBO, SDLK_E, 0));
    EXPECT_FALSE(host_keymap_match(ACTION_TURBO, SDLK_Z, 0));
    EXPECT_TRUE(host_keymap_match(ACTION_VOLUME_UP, SDLK_F10, 0));
    EXPECT_FALSE(host_keymap_match(ACTION_SCANLINES, SDLK_F6, 0));  // unbound, no default
    EXPECT_TRUE(host_keymap_match(ACTION_TURBO_TOGGLE, SDLK_F9, 0)); // other section ignored
    EXPECT_STREQ(host_keymap_label(ACTION_FULLSCREEN, buf, sizeof buf), "Ctrl+Shift+RETURN");
    d.write("config.ini", "[KeyMap]\nTurbo = '\n");
    host_keymap_load(d.file("config.ini").c_str());
    EXPECT_STREQ(host_keymap_label(ACTION_TURBO, buf, sizeof buf), "APOS");
    EXPECT_STREQ(host_keymap_label(ACTION_VOLUME_UP, buf, sizeof buf), "KEYPAD +");
    EXPECT_STREQ(host_keymap_label(ACTION_TURBO, buf, 3), "AP");
    host_keymap_load(nullptr);
}

TEST(Sticks, RadialConversion) {
    struct Case {
        int x, y, dz, anti;
        int lx, ly;
    } cases[] = {
        {32767, 0, 3277, 0, 255, 128},  {-32768, 0, 3277, 0, 0, 128},  {23170, 23170, 3277, 0, 218, 218},
        {3277, 0, 3277, 0, 128, 128},   {3278, 0, 3277, 0, 128, 128},  {3278, 0, 3277, 8000, 159, 128},
        {-3278, 0, 3277, 0, 127, 128},  {16384, 0, 3277, 0, 184, 128}, {16384, 0, 0, 0, 192, 128},
        {32767, 32767, 32767, 0, 128, 128},
    };
    for (const Case& c : cases) {
        uint8_t x = 0, y = 0;
        psx_stick_to_dualshock(c.x, c.y, c.dz, c.anti, &x, &y);
        EXPECT_EQ(x, c.lx) << c.x << "," << c.y;
        EXPECT_EQ(y, c.ly) << c.x << "," << c.y;
    }
}

TEST(Window, InternalScaleRule) {
    EXPECT_EQ(psx_resolve_internal_scale_ss(-1, 240, 1440, 32, 1000), 6u);
    EXPECT_EQ(psx_resolve_internal_scale_ss(-1, 240, 1440, 32, 2000), 12u);
    EXPECT_EQ(psx_resolve_internal_scale_ss(-1, 240, 200, 32, 1000), 1u);
    EXPECT_EQ(psx_resolve_internal_scale_ss(1, 240, 1440, 32, 1000), 1u);
    EXPECT_EQ(psx_resolve_internal_scale_ss(-1, 240, 10000, 32, 4000), 32u);
}

TEST(PlayerSlots, WheelNames) {
    EXPECT_TRUE(psx_controller_name_is_wheel("Logitech g29 Racing"));
    EXPECT_TRUE(psx_controller_name_is_wheel("FANATEC CSL"));
    EXPECT_FALSE(psx_controller_name_is_wheel("Xbox Controller"));
    EXPECT_FALSE(psx_controller_name_is_wheel(nullptr));
}

// A virtual gamepad through SDL and the keyboard state drive the serial
// port's pads; the controller menu's choices land in "tessary-port.ini"
// and come back from it.
class GamepadInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "dummy");
        ASSERT_TRUE(SDL_Init(SDL_INIT_GAMEPAD | SDL_INIT_VIDEO)) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override {
        SDL_VirtualJoystickDesc desc;
        SDL_INIT_INTERFACE(&desc);
        desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
        desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
        desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
        desc.name = "Corvane test pad";
        id = SDL_AttachVirtualJoystick(&desc);
        ASSERT_NE(id, 0u) << SDL_GetError();
        joy = SDL_OpenJoystick(id);
        ASSERT_NE(joy, nullptr);
        controller_map = controller_map_defaults();
        controller_maps_by_guid.clear();
        tessary_port.load(dir.path / "tessary-port.ini");
        input_set_keyboard_state_for_tests(keys);
        sio_init();
        psx_keybinds_reset_player(1);
        psx_keybinds_reset_player(2);
    }
    void TearDown() override {
        close_controller();
        input_set_keyboard_state_for_tests(nullptr);
        tessary_dialog_set_seam(nullptr);
        SDL_CloseJoystick(joy);
        SDL_DetachVirtualJoystick(id);
    }
    void frame() {
        SDL_UpdateJoysticks();
        SDL_UpdateGamepads();
        sample_pad_into_sio(0);
    }
    TempDir dir;
    bool keys[SDL_SCANCODE_COUNT] = {};
    SDL_JoystickID id = 0;
    SDL_Joystick* joy = nullptr;
};

TEST_F(GamepadInput, GamepadAndKeyboardDriveBothPads) {
    player_slot_configure(0, "auto", PAD_MODE_ANALOG);
    player_slot_configure(1, "keyboard", PAD_MODE_DIGITAL);
    tessary_apply_players();
    ASSERT_NE(g_players[0].gamepad, nullptr);
    char guid[40];
    player_guid_text(id, guid);
    EXPECT_STREQ(g_players[0].guid, guid);

    SDL_SetJoystickVirtualButton(joy, SDL_GAMEPAD_BUTTON_SOUTH, true);
    SDL_SetJoystickVirtualAxis(joy, SDL_GAMEPAD_AXIS_LEFTX, 32767);
    keys[SDL_SCANCODE_RETURN] = true;  // Start for players 1 and 2
    frame();
    EXPECT_EQ(sio_get_pad_buttons_slot(0), 0xFFFF & ~0x4000 & ~0x0008);  // Cross, Start; the stick stays analog
    u8 sticks[4];
    sio_get_pad_sticks(0, sticks);
    EXPECT_EQ(sticks[0], 255);
    EXPECT_EQ(sio_get_pad_buttons_slot(1), 0xFFFF & ~0x0008);

    // Digital mode: the left stick presses the d-pad.
    tessary_port.set("player0.mode", "2");
    tessary_apply_players();
    keys[SDL_SCANCODE_RETURN] = false;
    frame();
    EXPECT_EQ(sio_get_pad_buttons_slot(0), 0xFFFF & ~0x4000 & ~0x0020);
    // A claimed hotkey button does not press its PS1 input.
    g_p1_claimed_buttons = 1u << SDL_GAMEPAD_BUTTON_SOUTH;
    frame();
    EXPECT_EQ(sio_get_pad_buttons_slot(0) & 0x4000, 0x4000);
    g_p1_claimed_buttons = 0;
}

TEST_F(GamepadInput, HotkeyCodes) {
    player_slot_configure(0, "auto", PAD_MODE_ANALOG);
    tessary_apply_players();
    ASSERT_NE(g_players[0].gamepad, nullptr);
    SDL_SetJoystickVirtualButton(joy, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, true);
    SDL_UpdateJoysticks();
    EXPECT_FALSE(hotkey_shortcut_down(1, 2040));  // needs Back
    SDL_SetJoystickVirtualButton(joy, SDL_GAMEPAD_BUTTON_BACK, true);
    SDL_UpdateJoysticks();
    EXPECT_TRUE(hotkey_shortcut_down(1, 2040));
    EXPECT_TRUE(hotkey_shortcut_down(1, 1 + SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER));
    SDL_SetJoystickVirtualAxis(joy, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 20000);
    SDL_UpdateJoysticks();
    EXPECT_TRUE(hotkey_shortcut_down(2, 111));
    EXPECT_FALSE(hotkey_shortcut_down(2, 1000));
}

TEST_F(GamepadInput, ControllerMenuChoicesPersistAcrossARestart) {
    player_slot_configure(0, "auto", PAD_MODE_ANALOG);
    tessary_apply_players();
    ASSERT_NE(g_players[0].gamepad, nullptr);
    static std::vector<int> answers;
    static std::vector<std::string> titles;
    answers = {0, 2, 1, 3, 3, 4};  // Player 1, Pad mode, Digital, Deadzone, 20%, Back
    titles.clear();
    tessary_dialog_set_seam([](const std::string& title, const std::string& message, const std::vector<std::string>&) {
        titles.push_back(title + "|" + message);
        if (answers.empty()) return -1;
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    tessary_controller_menu();
    EXPECT_EQ(g_players[0].mode, PAD_MODE_DIGITAL);
    EXPECT_EQ(g_players[0].deadzone, 6553);
    ASSERT_FALSE(titles.empty());
    EXPECT_NE(titles.back().find("Deadzone: 19%"), std::string::npos) << titles.back();
    const std::string text = dir.read("tessary-port.ini");
    EXPECT_NE(text.find("player0.mode=2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("player0.deadzone=6553\n"), std::string::npos) << text;

    // A restart: fresh slots, the file read again.
    close_controller();
    player_slot_configure(0, "auto", PAD_MODE_ANALOG);
    g_players[0].deadzone = 0;
    tessary_port.load(dir.path / "tessary-port.ini");
    tessary_apply_players();
    EXPECT_EQ(g_players[0].mode, PAD_MODE_DIGITAL);
    EXPECT_EQ(g_players[0].deadzone, 6553);
    EXPECT_EQ(sio_get_pad_analog(0), 0);
}

TEST_F(GamepadInput, MappedButtonIsCapturedAfterRelease) {
    player_slot_configure(0, "auto", PAD_MODE_ANALOG);
    tessary_apply_players();
    ASSERT_NE(g_players[0].gamepad, nullptr);
    // Held at Begin: must be released first, then the next press is taken.
    SDL_SetJoystickVirtualButton(joy, SDL_GAMEPAD_BUTTON_NORTH, true);
    SDL_UpdateJoysticks();
    SDL_Thread* t = SDL_CreateThread(
        [](void* p) -> int {
            SDL_Joystick* j = static_cast<SDL_Joystick*>(p);
            SDL_Delay(100);
            SDL_SetJoystickVirtualButton(j, SDL_GAMEPAD_BUTTON_NORTH, false);
            SDL_Delay(100);
            SDL_SetJoystickVirtualButton(j, SDL_GAMEPAD_BUTTON_EAST, true);
            return 0;
        },
        "press", joy);
    const std::string got = controller_menu_capture(0, "cross");
    SDL_WaitThread(t, nullptr);
    EXPECT_EQ(got, "b");
}

}  // namespace

namespace {

SDL_JoystickID attach_pad(const char* name, bool (*rumble)(void*, Uint16, Uint16) = nullptr) {
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
    desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
    desc.name = name;
    desc.Rumble = rumble;
    return SDL_AttachVirtualJoystick(&desc);
}

TEST_F(GamepadInput, TwoPadsOfOneGuidKeepTheirSlots) {
    const SDL_JoystickID second = attach_pad("Corvane test pad");
    ASSERT_NE(second, 0u);
    char guid[40];
    player_guid_text(id, guid);
    player_slot_configure(0, guid, PAD_MODE_ANALOG);
    player_slot_configure(1, guid, PAD_MODE_ANALOG);
    tessary_apply_players();
    ASSERT_NE(g_players[0].gamepad, nullptr);
    ASSERT_NE(g_players[1].gamepad, nullptr);
    const int32_t a = g_players[0].instance_id, b = g_players[1].instance_id;
    EXPECT_NE(a, b);
    close_controller();
    // Refresh slot 0 after slot 1 lost its pad too: each takes its own back.
    refresh_player_devices();
    EXPECT_EQ(g_players[0].instance_id, a);
    EXPECT_EQ(g_players[1].instance_id, b);
    close_controller();
    SDL_DetachVirtualJoystick(second);
}

TEST_F(GamepadInput, SettingsKeysAndWheel) {
    tessary_port.set("player1.kind", "5");
    tessary_port.set("player1.mode", "3");
    tessary_port.set("player1.deadzone", "40000");
    tessary_port.set("player0.kind", "abc");
    tessary_port.set("player0.guid", "feedface");
    tessary_port.set("map.nodot", "a");
    player_slot_configure(0, "keyboard", PAD_MODE_DIGITAL);
    player_slot_configure(1, "none", PAD_MODE_DIGITAL);
    g_players[1].deadzone = 1234;
    tessary_apply_players();
    EXPECT_EQ(g_players[1].kind, PLAYER_GAMEPAD);
    EXPECT_EQ(g_players[1].mode, PAD_MODE_ANALOG);
    EXPECT_EQ(g_players[1].deadzone, 1234);
    EXPECT_EQ(g_players[0].kind, PLAYER_KEYBOARD);  // kind kept, the slot still reconfigured
    EXPECT_STREQ(g_players[0].guid, "feedface");
    EXPECT_EQ(controller_maps_by_guid.count("nodot"), 0u);

    const SDL_JoystickID wheel = attach_pad("Logitech G29 Driving Force");
    ASSERT_NE(wheel, 0u);
    char guid[40];
    player_guid_text(wheel, guid);
    tessary_port.set("player1.guid", guid);
    tessary_port.set("player1.kind", "2");
    tessary_apply_players();
    EXPECT_EQ(g_players[1].instance_id, static_cast<int32_t>(wheel));
    EXPECT_EQ(g_players[1].is_wheel, 1);
    close_controller();
    SDL_DetachVirtualJoystick(wheel);
}

Uint16 s_rumble_low = 1, s_rumble_high = 1;
bool record_rumble(void*, Uint16 low, Uint16 high) {
    s_rumble_low = low;
    s_rumble_high = high;
    return true;
}

TEST_F(GamepadInput, ClosingAVibratingPadStopsIt) {
    const SDL_JoystickID pad = attach_pad("Corvane rumble pad", record_rumble);
    ASSERT_NE(pad, 0u);
    char guid[40];
    player_guid_text(pad, guid);
    player_slot_configure(0, guid, PAD_MODE_ANALOG);
    tessary_apply_players();
    ASSERT_EQ(g_players[0].instance_id, static_cast<int32_t>(pad));
    ASSERT_EQ(input_slot_rumble(1, 0x8000, 0xFF00, 1000), 0);
    EXPECT_EQ(s_rumble_high, 0xFF00);
    close_controller();
    EXPECT_EQ(s_rumble_low, 0);
    EXPECT_EQ(s_rumble_high, 0);
    SDL_DetachVirtualJoystick(pad);
}

TEST_F(GamepadInput, InputGuardHoldsWhileAKeyIsHeld) {
    const uint32_t now = static_cast<uint32_t>(SDL_GetTicks());
    g_savestate_input_guard_min_until = now + 100000;
    g_savestate_input_guard_max_until = now + 200000;
    EXPECT_TRUE(savestate_input_guard_active());   // before the minimum
    g_savestate_input_guard_min_until = now - 1;   // between the two: only while something is held
    keys[SDL_SCANCODE_RETURN] = true;
    EXPECT_TRUE(savestate_input_guard_active());
    keys[SDL_SCANCODE_RETURN] = false;
    EXPECT_FALSE(savestate_input_guard_active());
    EXPECT_EQ(g_savestate_input_guard_max_until, 0u);
    // Past the maximum: over whatever is held.
    keys[SDL_SCANCODE_RETURN] = true;
    g_savestate_input_guard_min_until = now - 2;
    g_savestate_input_guard_max_until = now - 1;
    EXPECT_FALSE(savestate_input_guard_active());
    // Under the guard the resolved pad reads neutral.
    player_slot_configure(0, "keyboard", PAD_MODE_ANALOG);
    tessary_apply_players();
    g_savestate_input_guard_min_until = now + 100000;
    g_savestate_input_guard_max_until = now + 200000;
    frame();
    EXPECT_EQ(sio_get_pad_buttons_slot(0), 0xFFFF);
    g_savestate_input_guard_min_until = g_savestate_input_guard_max_until = 0;
    frame();
    EXPECT_EQ(sio_get_pad_buttons_slot(0), 0xFFFF & ~0x0008);
}

}  // namespace

namespace {

std::vector<std::vector<std::string>> s_lists;
std::vector<int> s_script;
int script_answer(const std::string&, const std::string&, const std::vector<std::string>& buttons) {
    s_lists.push_back(buttons);
    if (s_script.empty()) return -1;
    const int a = s_script.front();
    s_script.erase(s_script.begin());
    return a;
}

TEST_F(GamepadInput, ChooseDeviceListsGamepadsAndWritesTheChoice) {
    const SDL_JoystickID second = attach_pad("Second pad");
    ASSERT_NE(second, 0u);
    player_slot_configure(1, "none", PAD_MODE_ANALOG);
    tessary_dialog_set_seam(script_answer);
    s_lists.clear();
    s_script = {1, 0, 4, 4};  // Player 2, Choose device, the second gamepad, Back
    tessary_controller_menu();
    ASSERT_GE(s_lists.size(), 3u);
    const std::vector<std::string>& devices = s_lists[2];
    ASSERT_EQ(devices.size(), 6u);
    EXPECT_EQ(devices[3], "1: Corvane test pad");
    EXPECT_EQ(devices[4], "2: Second pad");
    EXPECT_EQ(devices[5], "Cancel");
    char guid[40];
    player_guid_text(second, guid);
    EXPECT_EQ(tessary_port.get("player1.kind", ""), "2");
    EXPECT_EQ(tessary_port.get("player1.guid", ""), guid);
    EXPECT_EQ(g_players[1].instance_id, static_cast<int32_t>(second));

    s_script = {1, 0, 1, 4};  // Player 2, Choose device, Keyboard, Back
    tessary_controller_menu();
    EXPECT_EQ(tessary_port.get("player1.kind", ""), "1");
    EXPECT_EQ(tessary_port.get("player1.guid", "?"), "");
    EXPECT_EQ(g_players[1].kind, PLAYER_KEYBOARD);
    EXPECT_EQ(g_players[1].gamepad, nullptr);
    close_controller();
    SDL_DetachVirtualJoystick(second);
}

}  // namespace
