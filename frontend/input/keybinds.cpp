// Keyboard bindings and "keybinds.ini".
#include "frontend/input/keybinds.h"

#include <SDL3/SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <sys/stat.h>
#include <vector>

#include "frontend/input/button_map.h"
#include "platform/files.h"

namespace {
constexpr int k_rows = k_pad_inputs;
constexpr int k_path_max = 1023;
constexpr int k_scancodes = 512;

struct KeyRow {
    const char* key;
    const char* label;
    uint16_t mask;
    int default_code;
};
constexpr KeyRow s_buttons[k_rows] = {
    {"up", "Up", 0x0010, 82},          {"down", "Down", 0x0040, 81},
    {"left", "Left", 0x0080, 80},      {"right", "Right", 0x0020, 79},
    {"cross", "Cross (X)", 0x4000, 27}, {"circle", "Circle (O)", 0x2000, 22},
    {"square", "Square", 0x8000, 29},  {"triangle", "Triangle", 0x1000, 4},
    {"l1", "L1", 0x0400, 20},          {"r1", "R1", 0x0800, 26},
    {"l2", "L2", 0x0100, 8},           {"r2", "R2", 0x0200, 21},
    {"l3", "L3 (stick)", 0x0002, 23},  {"r3", "R3 (stick)", 0x0004, 28},
    {"start", "Start", 0x0008, 40},    {"select", "Select", 0x0001, 229},
    {"ls_up", "L-Stick Up", 0, 82},    {"ls_down", "L-Stick Down", 0, 81},
    {"ls_left", "L-Stick Left", 0, 80}, {"ls_right", "L-Stick Right", 0, 79},
    {"rs_up", "R-Stick Up", 0, 0},     {"rs_down", "R-Stick Down", 0, 0},
    {"rs_left", "R-Stick Left", 0, 0}, {"rs_right", "R-Stick Right", 0, 0},
};

int32_t s_binds[k_keybind_players][k_rows];
int32_t s_alt_binds[k_keybind_players][k_rows];
bool s_suppressed[k_keybind_players][k_keybind_code_max + 1];
std::string s_ini_path;
uint32_t (*s_mouse_read)() = nullptr;

const char* const k_header =
    "# Corvane Keyboard Keybinds (keyboard -> DualShock).\n"
    "# Edit values and restart, or rebind live in the launcher's Controls page.\n"
    "# Use SDL key names. Common: A B C ... Z, 0-9, F1-F12, Up Down Left Right,\n"
    "# Return, Tab, Space, Left Shift, Right Shift, Left Ctrl, Right Ctrl,\n"
    "# Backspace, Escape, Backslash. Use \"None\" to leave an input unbound.\n"
    "# Mouse buttons also bind: Mouse1 (left), Mouse2 (middle), Mouse3 (right),\n"
    "# Mouse4/Mouse5 (side); aliases LMB, MMB, RMB.\n"
    "# Each input accepts an optional SECOND binding after a comma - both\n"
    "# assert the input:  cross = X, Mouse1\n"
    "#\n"
    "# Buttons: up/down/left/right, cross/circle/square/triangle, l1/r1/l2/r2,\n"
    "# l3/r3 (stick clicks), start/select. ls_* / rs_* are the left/right\n"
    "# analog-stick DIRECTIONS driven from the keyboard (analog pad modes).\n"
    "#\n"
    "# Every player slot defaults to the same keyboard map. Rebind per slot\n"
    "# for simultaneous multi-keyboard play (route a port to \"Keyboard\").\n"
    "\n";

bool player_ok(unsigned p) { return p >= 1 && p <= k_keybind_players; }

void defaults_for(int p) {
    for (int r = 0; r < k_rows; ++r) s_binds[p][r] = s_buttons[r].default_code;
}

void ensure_defaults() {
    static bool done = false;
    if (done) return;
    done = true;
    for (int p = 0; p < k_keybind_players; ++p) defaults_for(p);
}

uint32_t mouse_buttons() {
    if (s_mouse_read) return s_mouse_read();
    return static_cast<uint32_t>(SDL_GetMouseState(nullptr, nullptr));
}

bool code_down(const char* keys, int code) {
    if (code > k_keybind_mouse_base && code <= k_keybind_code_max)
        return (mouse_buttons() >> (code - k_keybind_mouse_base - 1)) & 1u;
    if (code >= 1 && code < k_scancodes) return keys[code] != 0;
    return false;
}

// One row held for one player (index 0..4); a suppressed control counts only
// after it has been released once.
bool row_held(const char* keys, int p, int row) {
    bool held = false;
    const int m = s_binds[p][row];
    if (m >= 1 && m <= k_keybind_code_max && s_suppressed[p][m]) {
        if (!code_down(keys, m)) s_suppressed[p][m] = false;
    } else if (code_down(keys, m)) {
        held = true;
    }
    const int a = s_alt_binds[p][row];
    if (a >= 1 && a <= k_keybind_code_max && s_suppressed[p][a]) {
        if (!code_down(keys, a)) s_suppressed[p][a] = false;
        return held;
    }
    return held || code_down(keys, a);
}

std::string code_name(int code) {
    if (code == 0) return "None";
    if (code > k_keybind_mouse_base && code <= k_keybind_code_max)
        return "Mouse" + std::to_string(code - k_keybind_mouse_base);
    const char* n = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
    return n && *n ? n : "None";
}

int write_ini() {
    std::string text = k_header;
    char line[128];
    for (int p = 0; p < k_keybind_players; ++p) {
        std::snprintf(line, sizeof line, "[player%d]\n", p + 1);
        text += line;
        for (int r = 0; r < k_rows; ++r) {
            if (s_alt_binds[p][r])
                std::snprintf(line, sizeof line, "%-9s = %s, %s\n", s_buttons[r].key, code_name(s_binds[p][r]).c_str(),
                              code_name(s_alt_binds[p][r]).c_str());
            else
                std::snprintf(line, sizeof line, "%-9s = %s\n", s_buttons[r].key, code_name(s_binds[p][r]).c_str());
            text += line;
        }
        text += "\n";
    }
    if (!host_write_file_atomic(s_ini_path, text.data(), text.size())) return 0;
    std::printf("[Keybinds] Wrote %s\n", s_ini_path.c_str());
    return 1;
}

std::string trim(const std::string& s) { return trim_copy(s); }
}  // namespace

std::string keybinds_program_folder(const char* path) {
    if (!path || !*path) return "";
    const std::string a = path;
    const std::size_t sep = a.find_last_of("/\\");
    if (sep == a.size() - 1) return a;
    const std::string last = sep == std::string::npos ? a : a.substr(sep + 1);
    if (last.find('.') == std::string::npos) {
        // A dot-less last component is a folder only when it is one: a Linux
        // program has no extension, and its bindings belong beside it.
        struct stat st {};
        if (::stat(a.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return a.size() < k_path_max ? a + "/" : "";
    }
    if (sep == std::string::npos) return "";
    return a.substr(0, sep + 1).substr(0, k_path_max);
}

int name_to_scancode(const char* name) {
    if (!name || !*name) return 0;
    const SDL_Scancode sc = SDL_GetScancodeFromName(name);
    if (sc != SDL_SCANCODE_UNKNOWN) return static_cast<int>(sc);
    std::string l(name);
    if (l.size() > 31) l.resize(31);
    for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Alias {
        const char* name;
        int code;
    };
    static const Alias aliases[] = {
        {"enter", 40},  {"return", 40},   {"tab", 43},      {"space", 44},        {"lshift", 225},
        {"rshift", 229}, {"lctrl", 224},  {"rctrl", 228},   {"lalt", 226},        {"ralt", 230},
        {"backslash", 49}, {"esc", 41},   {"escape", 41},   {"backspace", 42},    {"none", 0},
        {"lmb", 513},   {"mouse left", 513}, {"mmb", 514},  {"mouse middle", 514}, {"rmb", 515},
        {"mouse right", 515}, {"mouse x1", 516}, {"mouse x2", 517},
    };
    for (const Alias& al : aliases)
        if (l == al.name) return al.code;
    if (l.size() == 6 && l.compare(0, 5, "mouse") == 0 && l[5] >= '1' && l[5] <= '5')
        return k_keybind_mouse_base + (l[5] - '0');
    return 0;
}

extern "C" {
void psx_keybinds_init(const char* program_path) {
    ensure_defaults();
    for (int p = 0; p < k_keybind_players; ++p) {
        defaults_for(p);
        for (int r = 0; r < k_rows; ++r) s_alt_binds[p][r] = 0;
    }
    s_ini_path = keybinds_program_folder(program_path) + "keybinds.ini";
    std::vector<unsigned char> bytes;
    const HostReadResult rr = host_read_file(s_ini_path, &bytes);
    if (rr == HostReadResult::missing) {
        write_ini();
        return;
    }
    // A file that exists but cannot be read keeps its contents: the defaults
    // are used and nothing is written over it.
    if (rr != HostReadResult::ok) return;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    int player = -1;
    while (std::getline(in, line)) {
        if (line.size() > 255) line.resize(255);
        line = trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            std::string name = line.substr(1, line.find(']') == std::string::npos ? std::string::npos
                                                                                   : line.find(']') - 1);
            player = -1;
            if (name.compare(0, 6, "player") == 0) {
                const int n = std::atoi(name.c_str() + 6);
                if (n >= 1 && n <= k_keybind_players) player = n - 1;
            }
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || player < 0) continue;
        std::string key = trim(line.substr(0, eq));
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string value = trim(line.substr(eq + 1));
        const std::size_t comma = value.find(',');
        const std::string main = trim(value.substr(0, comma));
        for (int r = 0; r < k_rows; ++r) {
            if (key != s_buttons[r].key) continue;
            s_binds[player][r] = name_to_scancode(main.c_str());
            s_alt_binds[player][r] =
                comma == std::string::npos ? 0 : name_to_scancode(trim(value.substr(comma + 1)).c_str());
        }
    }
    for (int p = 0; p < k_keybind_players; ++p) {
        bool any = false;
        for (int r = 0; r < k_rows; ++r) any = any || s_binds[p][r] != 0;
        if (!any) defaults_for(p);
    }
    std::printf("[Keybinds] Loaded %s\n", s_ini_path.c_str());
}

int psx_keybinds_save() {
    ensure_defaults();
    if (s_ini_path.empty()) s_ini_path = "keybinds.ini";
    return write_ini();
}

const int32_t* psx_keybinds_get() {
    ensure_defaults();
    return &s_binds[0][0];
}

uint16_t psx_keybinds_pad_word(const char* keys, unsigned player) {
    ensure_defaults();
    if (!keys || !player_ok(player)) return 0xFFFF;
    uint16_t word = 0xFFFF;
    for (int r = 0; r < 16; ++r)
        if (row_held(keys, static_cast<int>(player) - 1, r)) word = static_cast<uint16_t>(word & ~s_buttons[r].mask);
    return word;
}

void psx_keybinds_sticks(const char* keys, unsigned player, uint8_t sticks[4]) {
    ensure_defaults();
    if (!keys || !player_ok(player) || !sticks) return;
    const int p = static_cast<int>(player) - 1;
    struct Dir {
        int row, byte;
        uint8_t value;
    };
    static constexpr Dir dirs[] = {{ROW_LS_LEFT, 0, 0},  {ROW_LS_RIGHT, 0, 255}, {ROW_LS_UP, 1, 0},
                                   {ROW_LS_DOWN, 1, 255}, {ROW_RS_LEFT, 2, 0},  {ROW_RS_RIGHT, 2, 255},
                                   {ROW_RS_UP, 3, 0},    {ROW_RS_DOWN, 3, 255}};
    for (const Dir& d : dirs)
        if (row_held(keys, p, d.row)) sticks[d.byte] = d.value;
}

int psx_keybinds_dpad_active(const char* keys, unsigned player) {
    ensure_defaults();
    if (!keys || !player_ok(player)) return 0;
    for (int r = 0; r < 4; ++r)
        if (row_held(keys, static_cast<int>(player) - 1, r)) return 1;
    return 0;
}

void psx_keybinds_host_keys(const void* keys, char* out) {
    if (!out) return;
    if (!keys) {
        std::memset(out, 0, k_scancodes);
        return;
    }
    std::memcpy(out, keys, k_scancodes);
    for (int c = 1; c < k_scancodes; ++c)
        if (s_suppressed[0][c]) out[c] = 0;
}

void psx_keybinds_suppress_control(unsigned player, unsigned code) {
    if (player_ok(player) && code >= 1 && code <= k_keybind_code_max) s_suppressed[player - 1][code] = true;
}
void psx_keybinds_release_control(unsigned player, unsigned code) {
    if (player_ok(player) && code >= 1 && code <= k_keybind_code_max) s_suppressed[player - 1][code] = false;
}
int psx_keybinds_control_suppressed(unsigned player, unsigned code) {
    if (!player_ok(player) || code < 1 || code > k_keybind_code_max) return 0;
    return s_suppressed[player - 1][code] ? 1 : 0;
}

int psx_keybinds_button_count() { return k_rows; }
const char* psx_keybinds_button_name(unsigned row) { return row < k_rows ? s_buttons[row].key : "?"; }
const char* psx_keybinds_button_label(unsigned row) { return row < k_rows ? s_buttons[row].label : "?"; }

int psx_keybinds_get_button(unsigned player, unsigned row) {
    ensure_defaults();
    return player_ok(player) && row < k_rows ? s_binds[player - 1][row] : 0;
}
int psx_keybinds_get_button_alt(unsigned player, unsigned row) {
    return player_ok(player) && row < k_rows ? s_alt_binds[player - 1][row] : 0;
}

void psx_keybinds_set_button(unsigned player, unsigned row, int code) {
    ensure_defaults();
    if (!player_ok(player) || row >= k_rows || code < 0 || code > k_keybind_code_max) return;
    const int p = static_cast<int>(player) - 1;
    if (code)
        for (int r = 0; r < k_rows; ++r) {
            if (r != static_cast<int>(row) && s_binds[p][r] == code) s_binds[p][r] = 0;
            if (s_alt_binds[p][r] == code) s_alt_binds[p][r] = 0;
        }
    s_binds[p][row] = code;
}

void psx_keybinds_set_button_alt(unsigned player, unsigned row, int code) {
    ensure_defaults();
    if (!player_ok(player) || row >= k_rows || code < 0 || code > k_keybind_code_max) return;
    const int p = static_cast<int>(player) - 1;
    if (code)
        for (int r = 0; r < k_rows; ++r) {
            if (s_binds[p][r] == code) s_binds[p][r] = 0;
            if (r != static_cast<int>(row) && s_alt_binds[p][r] == code) s_alt_binds[p][r] = 0;
        }
    s_alt_binds[p][row] = code;
}

void psx_keybinds_reset_player(unsigned player) {
    if (!player_ok(player)) return;
    defaults_for(static_cast<int>(player) - 1);
    for (int r = 0; r < k_rows; ++r) s_alt_binds[player - 1][r] = 0;
}
}

const char* psx_keybinds_path() { return s_ini_path.c_str(); }
void psx_keybinds_set_mouse_state_for_tests(uint32_t (*read)()) { s_mouse_read = read; }
