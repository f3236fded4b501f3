// Host key map and pad hotkey codes.
#include "frontend/input/host_keymap.h"

#include <SDL3/SDL.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/frontend_services.h"
#include "frontend/input/player_slots.h"
#include "frontend/mod_setters.h"

namespace {
constexpr unsigned k_ctrl = 0x00C0, k_alt = 0x0300, k_shift = 0x0003;
constexpr int k_max_bindings = 4;
constexpr int k_scancodes = 512;
constexpr int k_axis_threshold = 16000;
constexpr int k_back_button = 4;
constexpr int k_chord_base = 1000;
constexpr int k_chord_buttons = 26;

struct KeyBinding {
    int32_t key;
    int32_t scancode;
    uint32_t mods;
};
struct ActionRecord {
    KeyBinding b[k_max_bindings];
    int32_t count;
    int32_t unbound;
};
struct ActionDefault {
    const char* name;
    int n;
    KeyBinding b[2];
};
const ActionDefault k_actions[ACTION_COUNT] = {
    {"Fullscreen", 2, {{0x0D, 40, k_alt}, {0x66, 9, k_ctrl}}},
    {"Turbo", 1, {{0x09, 43, 0}}},
    {"VolumeUp", 1, {{0x40000057, 87, 0}}},
    {"VolumeDown", 1, {{0x40000056, 86, 0}}},
    {"DisplayPerf", 1, {{0x66, 9, 0}}},
    {"Rewind", 0, {}},
    {"SaveStateMenu", 1, {{0x40000040, 64, 0}}},
    {"Scanlines", 1, {{0x4000003F, 63, 0}}},
    {"TurboToggle", 1, {{0x40000042, 66, 0}}},
    {"CaptureMark", 1, {{0x6D, 16, k_ctrl}}},
};

ActionRecord s_actions[ACTION_COUNT];

unsigned classes(unsigned mods) {
    unsigned c = 0;
    if (mods & k_ctrl) c |= k_ctrl;
    if (mods & k_alt) c |= k_alt;
    if (mods & k_shift) c |= k_shift;
    return c;
}

std::string trim(const std::string& s, const char* ws) {
    const std::size_t a = s.find_first_not_of(ws);
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

bool starts_ci(const std::string& s, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    return s.size() >= n && ieq(s.substr(0, n).c_str(), prefix);
}

void parse_value(ActionRecord& a, std::string value) {
    if (value.size() > 255) value.resize(255);
    std::size_t start = 0;
    while (start <= value.size()) {
        const std::size_t comma = value.find(',', start);
        std::string tok = trim(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start),
                               " \t\r\n");
        start = comma == std::string::npos ? value.size() + 1 : comma + 1;
        if (tok.empty() || ieq(tok.c_str(), "(unbound)") || ieq(tok.c_str(), "none")) continue;
        unsigned mods = 0;
        for (bool more = true; more;) {
            more = false;
            const struct {
                const char* p;
                unsigned m;
            } prefixes[] = {{"Shift+", k_shift}, {"Ctrl+", k_ctrl}, {"Alt+", k_alt}};
            for (const auto& pr : prefixes)
                if (starts_ci(tok, pr.p)) {
                    tok = tok.substr(std::strlen(pr.p));
                    mods |= pr.m;
                    more = true;
                }
        }
        tok = trim(tok, " \t\r\n");
        const SDL_Keycode key = SDL_GetKeyFromName(tok.c_str());
        if (key == 0) {
            std::fprintf(stderr, "host_keymap: unknown key '%s'\n", tok.c_str());
            continue;
        }
        if (a.count >= k_max_bindings) continue;
        a.b[a.count++] = KeyBinding{static_cast<int32_t>(key), static_cast<int32_t>(SDL_GetScancodeFromName(tok.c_str())),
                                    mods};
    }
    if (a.count == 0) a.unbound = 1;
}

bool button(SDL_Gamepad* g, int b) { return SDL_GetGamepadButton(g, static_cast<SDL_GamepadButton>(b)); }
}  // namespace

int32_t g_hotkey_pad_rewind = 1272;
int32_t g_hotkey_pad_save_state_menu = 2040;
int32_t g_hotkey_pad_fast_forward = 1528;
int32_t g_hotkey_pad_fast_forward_toggle = 0;
int g_rewind_enabled = 0;

int ieq(const char* a, const char* b) {
    if (!a || !b) return 0;
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return 0;
    return *a == *b;
}

void host_keymap_load(const char* path) {
    for (ActionRecord& a : s_actions) a = ActionRecord{};
    FILE* f = path && *path ? std::fopen(path, "rb") : nullptr;
    if (f) {
        char buf[512];
        bool in_keymap = false;
        while (std::fgets(buf, sizeof buf, f)) {
            std::string line = buf;
            const std::size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos) continue;
            line = line.substr(first);
            if (line[0] == '#' || line[0] == ';' || line[0] == '\r' || line[0] == '\n') continue;
            if (line[0] == '[') {
                const std::size_t close = line.find(']');
                in_keymap = close != std::string::npos && ieq(line.substr(1, close - 1).c_str(), "KeyMap");
                continue;
            }
            if (!in_keymap) continue;
            const std::size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = trim(line.substr(0, eq), " \t\r\n");
            for (unsigned i = 0; i < ACTION_COUNT; ++i) {
                if (!ieq(key.c_str(), k_actions[i].name)) continue;
                s_actions[i] = ActionRecord{};
                parse_value(s_actions[i], trim(line.substr(eq + 1), " \t\r\n"));
            }
        }
        std::fclose(f);
    }
    for (unsigned i = 0; i < ACTION_COUNT; ++i) {
        ActionRecord& a = s_actions[i];
        if (a.count || a.unbound) continue;
        for (int j = 0; j < k_actions[i].n; ++j) a.b[a.count++] = k_actions[i].b[j];
    }
}

int host_keymap_match_event(unsigned action, int key, int scancode, unsigned mods) {
    if (action >= ACTION_COUNT) return 0;
    const ActionRecord& a = s_actions[action];
    for (int i = 0; i < a.count; ++i) {
        const bool hit = a.b[i].key == key || (scancode > 0 && a.b[i].scancode == scancode);
        if (hit && classes(a.b[i].mods) == classes(mods)) return 1;
    }
    return 0;
}

int host_keymap_match(unsigned action, int key, unsigned mods) {
    if (action >= ACTION_COUNT) return 0;
    const ActionRecord& a = s_actions[action];
    for (int i = 0; i < a.count; ++i)
        if (a.b[i].key == key && classes(a.b[i].mods) == classes(mods)) return 1;
    return 0;
}

int host_keymap_down(unsigned action, const char* keys, unsigned mods) {
    if (action >= ACTION_COUNT || !keys) return 0;
    const ActionRecord& a = s_actions[action];
    for (int i = 0; i < a.count; ++i) {
        const int sc = a.b[i].scancode;
        if (sc >= 1 && sc < k_scancodes && keys[sc] && classes(a.b[i].mods) == classes(mods)) return 1;
    }
    return 0;
}

const char* host_keymap_label(unsigned action, char* buf, size_t size) {
    if (!buf || size == 0) return "";
    buf[0] = '\0';
    if (action >= ACTION_COUNT) return buf;
    const ActionRecord& a = s_actions[action];
    std::string label;
    if (a.count == 0) {
        if (action == ACTION_SAVE_STATE_MENU && !a.unbound) label = "F7";
    } else {
        const KeyBinding& b = a.b[0];
        const unsigned c = classes(b.mods);
        if (c & k_ctrl) label += "Ctrl+";
        if (c & k_alt) label += "Alt+";
        if (c & k_shift) label += "Shift+";
        std::string name = SDL_GetKeyName(static_cast<SDL_Keycode>(b.key));
        if (name.empty()) name = "?";
        if (name.size() == 1) {
            static const struct {
                const char* chars;
                const char* shortname;
            } k_short[] = {{"'\"", "APOS"}, {"+", "PLUS"},  {",<", "COMMA"}, {"-_", "MINUS"}, {".>", "DOT"},
                           {"/?", "SLASH"}, {":;", "SEMI"}, {"=", "EQUAL"},  {"[{", "LBRK"},  {"\\|", "BSLH"},
                           {"]}", "RBRK"},  {"`~", "GRAVE"}};
            for (const auto& s : k_short)
                if (std::strchr(s.chars, name[0])) {
                    name = s.shortname;
                    break;
                }
        }
        for (char ch : name) {
            if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
            else if (ch < 0x20 || ch > 0x5A) ch = '?';
            label += ch;
        }
    }
    std::snprintf(buf, size, "%s", label.c_str());
    return buf;
}

int hotkey_shortcut_down(int action, int code) {
    SDL_Gamepad* g = g_players[0].gamepad;
    if (code == 0 || !g) return 0;
    const bool direct = action >= 0 && action < 4 && (g_direct_shortcut_allowed >> action & 1u) &&
                        (action != 0 || (g_rewind_enabled && !psx_rewind_title_blocked()));
    if (code < 0) return 0;
    if (code < k_chord_base) {
        if (!button(g, k_back_button)) return 0;
        if (code >= 1 && code <= 26) return button(g, code - 1) ? 1 : 0;
        if (code >= 100 && code <= 111) {
            const int axis = (code - 100) / 2;
            const int v = SDL_GetGamepadAxis(g, static_cast<SDL_GamepadAxis>(axis));
            return (code & 1) ? v > k_axis_threshold : v < -k_axis_threshold;
        }
        return 0;
    }
    if (code == k_chord_base) return 0;
    const unsigned chord = static_cast<unsigned>(code - k_chord_base);
    if ((chord & (chord - 1)) == 0 && !direct && !button(g, k_back_button)) return 0;
    if (chord >> k_chord_buttons) return 0;
    for (int b = 0; b < k_chord_buttons; ++b)
        if ((chord >> b & 1u) && !button(g, b)) return 0;
    return 1;
}
