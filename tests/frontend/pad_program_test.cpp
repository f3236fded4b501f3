// Our pad-reading guest program runs under the program's own start-up path
// (start_host with its input set-up, the VBlank host frame, the serial
// port): an SDL virtual gamepad plays player 1 and the keyboard player 2,
// and the pad replies the guest reads must match the pressed buttons. Keys
// pushed as SDL events act as hotkeys, the controller menu (answered
// through the dialog seam: message boxes block) switches player 2 to
// digital, and after a restart of the host side the choice still holds,
// read back from "tessary-port.ini". The test drives SDL in its own
// process, which it cannot do for the separate program binary.
#include <gtest/gtest.h>


#include <SDL3/SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/startup.h"
#include "frontend/mod_setters.h"
#include "frontend/host_frame.h"
#include "frontend/input/pad_sampling.h"
#include "frontend/input/player_slots.h"
#include "frontend/input/host_keymap.h"
#include "frontend/menus/dialogs.h"
#include "frontend/menus/savestate_menu.h"
#include "frontend/osd.h"
#include "frontend/port_ini.h"
#include "runtime/devices/video_timing.h"
#include "tests/frontend/xvfb.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include "tests/harness/guest_harness.h"

namespace fs = std::filesystem;
using harness::GuestHarness;

namespace {

constexpr u32 kLoad = 0x80010000u;
constexpr u8 kIdAnalog = 0x73, kIdDigital = 0x41;

u32 sym(const char* name) { return GuestHarness::fixture_symbol("pad_prog.sym", name); }

struct PadReply {
    u32 n = 0;
    u8 id = 0;
    u16 buttons = 0;
    u8 lx = 0;
};

#if defined(__SANITIZE_ADDRESS__)
struct LeakCheckOff {
    LeakCheckOff() { __lsan_disable(); }
    ~LeakCheckOff() { __lsan_enable(); }
};
#else
struct LeakCheckOff {};
#endif

class PadProgram : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb = start_xvfb();
        ASSERT_GT(xvfb, 0) << "no display for Xvfb";
        dir = fs::temp_directory_path() / ("corvane-padprog-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        module = (dir / "corvane").string();
        exe_paths_set_module_name_for_tests(module.c_str());
        image = GuestHarness::read_fixture("pad_prog.bin");
        // Message boxes block: none is ever shown here.
        tessary_dialog_set_seam([](const std::string&, const std::string&, const std::vector<std::string>&) {
            return -1;
        });
    }
    void TearDown() override {
        tessary_dialog_set_seam(nullptr);
        input_set_keyboard_state_for_tests(nullptr);
        exe_paths_set_module_name_for_tests(nullptr);
        std::error_code ec;
        fs::remove_all(dir, ec);
        stop_xvfb(xvfb);
    }

    // The host side as the program starts it: SDL with the virtual gamepad
    // already plugged in, the window, audio and input.
    void boot(GuestHarness&) {
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "x11");
        SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "dummy");
        ASSERT_TRUE(sdl_init_on_xvfb([] { return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD); })) << SDL_GetError();
        SDL_VirtualJoystickDesc desc;
        SDL_INIT_INTERFACE(&desc);
        desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
        desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
        desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
        desc.name = "Corvane test pad";
        joystick_id = SDL_AttachVirtualJoystick(&desc);
        ASSERT_NE(joystick_id, 0u) << SDL_GetError();
        joystick = SDL_OpenJoystick(joystick_id);
        ASSERT_NE(joystick, nullptr);
        tessary_port.load(dir / "tessary-port.ini");
        StartupSettings s;
        s.p1_device = "auto";
        s.p2_device = "keyboard";
        s.p1_mode = s.p2_mode = 1;
        g_headless = false;
        g_hidden_window = true;
        // A fresh process: no input guard left from a closed dialog, the
        // host key map loaded as the main routine loads it.
        g_savestate_input_guard_min_until = g_savestate_input_guard_max_until = 0;
        host_keymap_load(nullptr);
        {
            // The window's presenter loads the system's GL driver, whose one-time
            // set-up stays allocated after SDL unloads it at exit: the sanitizer
            // build would report it as this process's leak.
            [[maybe_unused]] LeakCheckOff off;
            ASSERT_EQ(start_host(s), 0);
        }
        input_set_keyboard_state_for_tests(keys);
    }
    void shutdown() {
        SDL_CloseJoystick(joystick);
        joystick = nullptr;
        shutdown_host();  // closes the gamepads and SDL
    }

    // Runs the program for `frames` frames; the replies of the last one.
    std::pair<PadReply, PadReply> run(GuestHarness& h, int frames) {
        h.load_text(kLoad, image);
        h.use_tables(&harness::k_no_compiled_code);
        h.write_word(sym("prog_frames"), static_cast<u32>(frames));
        h.set_dispatch_budget(50000000);
        h.set_cycle_budget(static_cast<u64>(frames + 2) * g_psx_vblank_cycles);
        h.call(sym("prog_main"));
        EXPECT_EQ(h.read_word(sym("prog_done")), 1u);
        auto reply = [&](const char* bytes, const char* count) {
            PadReply r;
            r.n = h.read_word(sym(count));
            const u32 a = sym(bytes);
            auto byte = [&](u32 i) { return static_cast<u8>(h.read_word((a + i) & ~3u) >> (8 * ((a + i) & 3u))); };
            r.id = byte(1);
            r.buttons = static_cast<u16>(byte(3) | byte(4) << 8);
            r.lx = byte(7);
            return r;
        };
        return {reply("prog_pad0", "prog_pad0_n"), reply("prog_pad1", "prog_pad1_n")};
    }

    void push_key(SDL_Keycode key, SDL_Scancode sc) {
        SDL_Event e{};
        e.type = SDL_EVENT_KEY_DOWN;
        e.key.key = key;
        e.key.scancode = sc;
        e.key.down = true;
        ASSERT_TRUE(SDL_PushEvent(&e));
    }

    pid_t xvfb = -1;
    fs::path dir;
    std::string module;
    std::vector<u8> image;
    bool keys[SDL_SCANCODE_COUNT] = {};
    SDL_JoystickID joystick_id = 0;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(PadProgram, GamepadKeyboardHotkeysAndMenuChoiceAcrossARestart) {
    {
        GuestHarness h;
        boot(h);
        ASSERT_NE(g_players[0].gamepad, nullptr);

        // Player 1 holds Cross and pushes the left stick right on the
        // gamepad; the keyboard holds Return (Start, bound for both players).
        SDL_SetJoystickVirtualButton(joystick, SDL_GAMEPAD_BUTTON_SOUTH, true);
        SDL_SetJoystickVirtualAxis(joystick, SDL_GAMEPAD_AXIS_LEFTX, 32767);
        keys[SDL_SCANCODE_RETURN] = true;
        auto [p0, p1] = run(h, 3);
        EXPECT_EQ(p0.n, 9u);
        EXPECT_EQ(p0.id, kIdAnalog);
        EXPECT_EQ(p0.buttons, 0xFFFF & ~0x4000 & ~0x0008);
        EXPECT_EQ(p0.lx, 255);
        EXPECT_EQ(p1.id, kIdAnalog);
        EXPECT_EQ(p1.buttons, 0xFFFF & ~0x0008);

        // Everything released; the keyboard's Z (Square) for player 2.
        SDL_SetJoystickVirtualButton(joystick, SDL_GAMEPAD_BUTTON_SOUTH, false);
        SDL_SetJoystickVirtualAxis(joystick, SDL_GAMEPAD_AXIS_LEFTX, 0);
        keys[SDL_SCANCODE_RETURN] = false;
        keys[SDL_SCANCODE_Z] = true;
        // Hotkeys: F6 toggles the scanlines, keypad minus lowers the volume.
        const int volume = host_volume_get();
        const bool scanlines = g_video_scanlines;
        push_key(SDLK_F6, SDL_SCANCODE_F6);
        push_key(SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS);
        std::tie(p0, p1) = run(h, 3);
        EXPECT_EQ(p0.buttons, 0xFFFF & ~0x8000);  // player 1's keyboard bindings press too
        EXPECT_EQ(p0.lx, 0x80);
        EXPECT_EQ(p1.buttons, 0xFFFF & ~0x8000);
        EXPECT_NE(g_video_scanlines, scanlines);
        EXPECT_EQ(host_volume_get(), volume - 5);

        // F8: Player 2, Pad mode, Digital, Back.
        static std::vector<int> answers;
        answers = {1, 2, 1, 4};
        tessary_dialog_set_seam([](const std::string&, const std::string&, const std::vector<std::string>&) {
            if (answers.empty()) return -1;
            const int a = answers.front();
            answers.erase(answers.begin());
            return a;
        });
        keys[SDL_SCANCODE_Z] = false;
        push_key(SDLK_F8, SDL_SCANCODE_F8);
        std::tie(p0, p1) = run(h, 3);
        EXPECT_TRUE(answers.empty());
        EXPECT_EQ(p1.id, kIdDigital);
        EXPECT_EQ(p1.buttons, 0xFFFF);
        shutdown();
    }
    std::ifstream in(dir / "tessary-port.ini");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("player1.mode=2\n"), std::string::npos) << text.str();
    EXPECT_TRUE(fs::exists(dir / "input.ini"));
    EXPECT_TRUE(fs::exists(dir / "keybinds.ini"));

    // A restart: the configured mode is analog, the stored choice wins.
    {
        GuestHarness h;
        boot(h);
        keys[SDL_SCANCODE_A] = true;  // Triangle
        auto [p0, p1] = run(h, 3);
        EXPECT_EQ(p0.id, kIdAnalog);
        EXPECT_EQ(p1.id, kIdDigital);
        EXPECT_EQ(p1.buttons, 0xFFFF & ~0x1000);
        keys[SDL_SCANCODE_A] = false;
        shutdown();
    }
}

}  // namespace
