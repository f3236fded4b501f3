// Dialog primitives and the display menu.
#include "frontend/menus/dialogs.h"

#include <SDL3/SDL.h>

#include <cstdlib>

#include "frontend/host_frame.h"
#include "frontend/port_ini.h"
#include "frontend/window.h"

namespace {
DialogSeam s_seam = nullptr;

const char* const k_save_failed = "Could not save settings. Check that this game folder is writable.";

bool save_quiet() {
    if (tessary_port.save()) return true;
    tessary_notice(k_save_failed);
    return false;
}

void resolution_preset() {
    const int g = tessary_dialog("Resolution preset",
                                 "Choose render resolution and presentation ratio. Applies next launch.",
                                 {"1080p 16:9", "1440p 16:9", "1440p 21:9", "4K 16:9", "Cancel"});
    struct Preset {
        const char *resolution, *width, *height, *aspect;
    };
    static const Preset presets[] = {{"1080p", "1920", "1080", "16:9"},
                                     {"1440p", "2560", "1440", "16:9"},
                                     {"1440p", "3440", "1440", "21:9"},
                                     {"4k", "3840", "2160", "16:9"}};
    if (g < 0 || g > 3) return;
    tessary_port.set("resolution", presets[g].resolution);
    tessary_port.set("width", presets[g].width);
    tessary_port.set("height", presets[g].height);
    tessary_port.set("aspect", presets[g].aspect);
    tessary_port_environment_live();
    tessary_saved(true);
}

void screen_mode() {
    const int g = tessary_dialog("Screen mode", "Choose screen mode",
                                 {"Windowed", "Borderless fullscreen", "Exclusive fullscreen", "Cancel"});
    if (g < 0 || g > 2) return;
    if (psx_window_fullscreen_set(sdl_window, g) != 0) {
        tessary_notice(SDL_GetError());
        return;
    }
    g_fullscreen = g;
    tessary_port.set("fullscreen", std::to_string(g));
    save_quiet();
}

void image_fit() {
    const int g = tessary_dialog("Image fit",
                                 "Fill Screen covers the full window and can stretch the picture.\nAspect fit "
                                 "preserves the selected presentation ratio.\nThese choices apply immediately.",
                                 {"Fill Screen", "Original proportions", "Fit 16:9", "Fit 21:9", "Cancel"});
    if (g < 0 || g > 3) return;
    static const char* const aspects[] = {nullptr, "native", "16:9", "21:9"};
    tessary_port.set("fill", g == 0 ? "1" : "0");
    if (g >= 1) tessary_port.set("aspect", aspects[g]);
    tessary_port_environment_live();
    save_quiet();
}

void refresh_rate() {
    const int g = tessary_dialog("Refresh rate",
                                 "Custom rates require exclusive fullscreen. Unsupported modes fall back to desktop "
                                 "refresh. Applies next launch.",
                                 {"Desktop", "60 Hz", "120 Hz", "144 Hz", "165 Hz", "180 Hz", "200 Hz", "240 Hz",
                                  "Cancel"});
    static const int rates[] = {0, 60, 120, 144, 165, 180, 200, 240};
    if (g < 0 || g > 7) return;
    tessary_port.set("refresh", std::to_string(rates[g]));
    if (g > 0) tessary_port.set("fullscreen", "2");
    tessary_saved(true);
}

void picture_quality() {
    struct Choice {
        const char* title;
        std::vector<std::string> buttons;
        const char* key;
        std::vector<const char*> values;
    };
    static const Choice choices[] = {
        {"Antialiasing", {"Off", "FXAA", "FXAA high quality"}, "aa", {"off", "fxaa", "fxaa_hq"}},
        {"Texture filtering", {"Nearest", "Bilinear", "xBR"}, "filter", {"0", "1", "3"}},
        {"VSync", {"Off", "On", "Adaptive"}, "vsync", {"0", "1", "-1"}},
        {"Color style", {"Neutral", "Crisp and vibrant"}, "style", {"neutral", "vibrant"}},
        {"Bloom", {"Off", "Subtle", "Medium"}, "bloom", {"0", "0.1", "0.25"}},
    };
    for (;;) {
        const int g = tessary_dialog("Picture quality", "These settings apply next launch.",
                                     {"Antialiasing", "Texture filtering", "VSync", "Color style", "Bloom", "Back"});
        if (g < 0 || g > 4) return;
        const Choice& c = choices[g];
        std::vector<std::string> buttons = c.buttons;
        buttons.push_back("Cancel");
        const int v = tessary_dialog(c.title, "Choose", buttons);
        if (v < 0 || v >= static_cast<int>(c.values.size())) continue;
        tessary_port.set(c.key, c.values[v]);
        tessary_saved(true);
    }
}
}  // namespace

int g_fullscreen = 0;

void tessary_dialog_set_seam(DialogSeam seam) { s_seam = seam; }

int tessary_dialog(const std::string& title, const std::string& message, const std::vector<std::string>& buttons) {
    if (s_seam) return s_seam(title, message, buttons);
    std::vector<SDL_MessageBoxButtonData> data(buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i)
        data[i] = SDL_MessageBoxButtonData{0, static_cast<int>(i), buttons[i].c_str()};
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = sdl_window;
    box.title = title.c_str();
    box.message = message.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int id = -1;
    if (!SDL_ShowMessageBox(&box, &id)) return -1;
    return id;
}

void tessary_notice(const std::string& message) { tessary_dialog("Brindlecast", message, {"OK"}); }

bool tessary_saved(bool announce) {
    if (!tessary_port.save()) {
        tessary_notice(k_save_failed);
        return false;
    }
    if (announce)
        tessary_notice("Saved. Resolution, refresh rate and filtering apply next time you launch this game.\nYour "
                       "current game will keep running.");
    return true;
}

void tessary_display_menu() {
    for (;;) {
        std::string fill;
        const bool on = tessary_env_get("PS1_TESSARY_FILL_SCREEN", &fill) && !fill.empty() && fill[0] == '1';
        const int g = tessary_dialog("Display settings",
                                     std::string("Fill Screen: ") + (on ? "On" : "Off") +
                                         "\nFill Screen stretches the active image to the entire window.\nAspect fit "
                                         "can leave bars. Resolution does not change the game camera.",
                                     {"Resolution preset", "Screen mode", "Image fit", "Refresh rate",
                                      "Picture quality", "Back"});
        switch (g) {
        case 0: resolution_preset(); break;
        case 1: screen_mode(); break;
        case 2: image_fit(); break;
        case 3: refresh_rate(); break;
        case 4: picture_quality(); break;
        default: return;
        }
    }
}
