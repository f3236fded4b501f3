// Gamepad button maps and "input.ini".
#include "frontend/input/button_map.h"

#include <SDL3/SDL.h>

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "frontend/input/keybinds.h"
#include "frontend/input/player_slots.h"
#include "platform/files.h"

namespace {
constexpr int32_t k_axis_max = 32767;

struct MapRow {
    const char* name;
    uint16_t mask;
    uint16_t alias;
    const char* source;
};
constexpr MapRow k_rows[k_pad_inputs] = {
    {"up", 0x0010, 0, "dpup"},           {"down", 0x0040, 0, "dpdown"},
    {"left", 0x0080, 0, "dpleft"},       {"right", 0x0020, 0, "dpright"},
    {"cross", 0x4000, 0, "a"},           {"circle", 0x2000, 0, "b"},
    {"square", 0x8000, 0, "x"},          {"triangle", 0x1000, 0, "y"},
    {"l1", 0x0400, 0, "leftshoulder"},   {"r1", 0x0800, 0, "rightshoulder"},
    {"l2", 0x0100, 0, "lefttrigger"},    {"r2", 0x0200, 0, "righttrigger"},
    {"l3", 0x0002, 0, "leftstick"},      {"r3", 0x0004, 0, "rightstick"},
    {"start", 0x0008, 0, "start"},       {"select", 0x0001, 0, "back"},
    {"ls_up", 0, 0x0010, "lefty-"},      {"ls_down", 0, 0x0040, "lefty+"},
    {"ls_left", 0, 0x0080, "leftx-"},    {"ls_right", 0, 0x0020, "leftx+"},
    {"rs_up", 0, 0, "righty-"},          {"rs_down", 0, 0, "righty+"},
    {"rs_left", 0, 0, "rightx-"},        {"rs_right", 0, 0, "rightx+"},
};

ControllerMap empty_map() {
    ControllerMap m;
    for (int i = 0; i < k_pad_inputs; ++i) m[i] = PsxButtonMap{k_rows[i].mask, k_rows[i].name, {}, k_rows[i].alias};
    return m;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct NamedButton {
    const char* name;
    int button;
};
constexpr NamedButton k_button_names[] = {
    {"a", 0},          {"b", 1},          {"x", 2},           {"y", 3},           {"back", 4},
    {"view", 4},       {"select", 4},     {"guide", 5},       {"start", 6},       {"menu", 6},
    {"leftstick", 7},  {"rightstick", 8}, {"leftshoulder", 9}, {"lb", 9},         {"l1", 9},
    {"rightshoulder", 10}, {"rb", 10},    {"r1", 10},         {"dpup", 11},       {"dpadup", 11},
    {"dpdown", 12},    {"dpaddown", 12},  {"dpleft", 13},     {"dpadleft", 13},   {"dpright", 14},
    {"dpadright", 14},
};
struct NamedHalf {
    const char* name;
    int axis;
    uint32_t kind;
};
constexpr NamedHalf k_stick_dirs[] = {
    {"lsright", 0, SOURCE_AXIS_POS}, {"lsleft", 0, SOURCE_AXIS_NEG}, {"lsdown", 1, SOURCE_AXIS_POS},
    {"lsup", 1, SOURCE_AXIS_NEG},    {"rsright", 2, SOURCE_AXIS_POS}, {"rsleft", 2, SOURCE_AXIS_NEG},
    {"rsdown", 3, SOURCE_AXIS_POS},  {"rsup", 3, SOURCE_AXIS_NEG},
};

ControllerSource source_for(std::string token) {
    char sign = 0;
    if (token.size() >= 2 && (token.back() == '+' || token.back() == '-')) {
        const unsigned char prev = static_cast<unsigned char>(token[token.size() - 2]);
        if (std::isalnum(prev) || prev == '_') {
            sign = token.back();
            token.pop_back();
        }
    }
    for (const NamedButton& b : k_button_names)
        if (token == b.name) return {SOURCE_BUTTON, b.button};
    const uint32_t half = sign == '-' ? SOURCE_AXIS_NEG : SOURCE_AXIS_POS;
    if (token == "lefttrigger" || token == "lt" || token == "l2") return {half, 4};
    if (token == "righttrigger" || token == "rt" || token == "r2") return {half, 5};
    const char* sticks[] = {"leftx", "lefty", "rightx", "righty"};
    for (int i = 0; i < 4; ++i)
        if (token == sticks[i]) return sign ? ControllerSource{half, i} : ControllerSource{SOURCE_NONE, 0};
    for (const NamedHalf& h : k_stick_dirs)
        if (token == h.name) return {h.kind, h.axis};
    const SDL_GamepadButton b = SDL_GetGamepadButtonFromString(token.c_str());
    if (b != SDL_GAMEPAD_BUTTON_INVALID) return {SOURCE_BUTTON, static_cast<int32_t>(b)};
    const SDL_GamepadAxis a = SDL_GetGamepadAxisFromString(token.c_str());
    if (a != SDL_GAMEPAD_AXIS_INVALID) return {half, static_cast<int32_t>(a)};
    return {SOURCE_NONE, 0};
}

std::string build_default_text() {
    std::string t =
        "; Corvane input mapping. PSX buttons are active when any listed source is pressed.\n"
        "; Sources use SDL/Xbox names: a,b,x,y,back,start,leftshoulder,rightshoulder,\n"
        "; lefttrigger[/+],righttrigger[/+],leftstick,rightstick (stick clicks -> L3/R3),\n"
        "; dpup,dpdown,dpleft,dpright,leftx-/leftx+/lefty-/lefty+.\n"
        "; Axis capture may append +/\xE2\x88\x92; both forms are accepted. PSX slots are digital.\n"
        "; Optional per-device overrides: [mapping.<sdl-guid>].\n"
        "\n"
        "[controller]\nenabled = true\ndevice = 0\ndeadzone = 3277\n\n[mapping]\n";
    for (const MapRow& r : k_rows) t += std::string(r.name) + " = " + r.source + "\n";
    return t;
}

ControllerMap* find_guid_map_or_copy(const std::string& guid) {
    auto it = controller_maps_by_guid.find(guid);
    if (it == controller_maps_by_guid.end()) it = controller_maps_by_guid.emplace(guid, controller_map).first;
    return &it->second;
}

int name_index(const std::string& name) {
    for (int i = 0; i < k_pad_inputs; ++i)
        if (name == k_rows[i].name) return i;
    return -1;
}
}  // namespace

ControllerMap controller_map = empty_map();
std::unordered_map<std::string, ControllerMap> controller_maps_by_guid;
int32_t controller_deadzone = 3277;
int32_t controller_anti_deadzone = 0;

std::string trim_copy(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

std::vector<ControllerSource> parse_source_list(const std::string& text) {
    std::vector<ControllerSource> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        const std::string token = lower(trim_copy(text.substr(start, comma == std::string::npos ? std::string::npos
                                                                                               : comma - start)));
        if (!token.empty() && token != "none" && token != "disabled") {
            const ControllerSource s = source_for(token);
            if (s.kind != SOURCE_NONE) out.push_back(s);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

void apply_sources_to_map(ControllerMap& map, const std::string& name, const std::string& sources) {
    for (PsxButtonMap& e : map)
        if (name == e.name) {
            e.sources = parse_source_list(sources);
            return;
        }
}

ControllerMap controller_map_defaults() {
    ControllerMap m = empty_map();
    for (const MapRow& r : k_rows) apply_sources_to_map(m, r.name, r.source);
    return m;
}

const ControllerMap& controller_map_for(const PlayerInput& player) {
    if (player.guid[0] == '\0') return controller_map;
    auto it = controller_maps_by_guid.find(player.guid);
    return it == controller_maps_by_guid.end() ? controller_map : it->second;
}

const std::string& input_ini_default_text() {
    static const std::string text = build_default_text();
    return text;
}

void load_input_config_file(const std::string& path) {
    controller_map = controller_map_defaults();
    controller_maps_by_guid.clear();
    std::vector<unsigned char> bytes;
    const HostReadResult r = host_read_file(path, &bytes);
    if (r == HostReadResult::missing) {
        // Created only when it does not exist; a failure is silent and the defaults stand.
        const std::string& t = input_ini_default_text();
        host_write_file_atomic(path, t.data(), t.size());
        return;
    }
    if (r != HostReadResult::ok) return;  // exists but unreadable: defaults, the file is left alone
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line, section;
    ControllerMap* guid_map = nullptr;
    bool enabled = true;
    while (std::getline(in, line)) {
        const std::size_t cut = line.find_first_of("#;");
        if (cut != std::string::npos) line.resize(cut);
        line = trim_copy(line);
        if (line.empty()) continue;
        if (line.front() == '[' && line.back() == ']') {
            section = lower(trim_copy(line.substr(1, line.size() - 2)));
            guid_map = nullptr;
            if (section.size() >= 9 && section.compare(0, 8, "mapping.") == 0)
                guid_map = find_guid_map_or_copy(section.substr(8));
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = lower(trim_copy(line.substr(0, eq)));
        const std::string value = trim_copy(line.substr(eq + 1));
        if (section == "mapping") {
            const int i = name_index(key);
            if (i >= 0) controller_map[i].sources = parse_source_list(value);
        } else if (section == "controller") {
            if (key == "deadzone") {
                int v = std::atoi(value.c_str());
                controller_deadzone = v < 1 ? 0 : (v > k_axis_max ? k_axis_max : v);
            } else if (key == "enabled") {
                const std::string v = lower(value);
                if (v == "1" || v == "true" || v == "yes" || v == "on") enabled = true;
                else if (v == "0" || v == "false" || v == "no" || v == "off") enabled = false;
            }
        } else if (guid_map) {
            const int i = name_index(key);
            if (i >= 0) (*guid_map)[i].sources = parse_source_list(value);
        }
    }
    if (!enabled) {
        for (PsxButtonMap& e : controller_map) e.sources.clear();
        for (auto& [guid, map] : controller_maps_by_guid)
            for (PsxButtonMap& e : map) e.sources.clear();
    }
}

void load_input_config(const char* argv0) {
    load_input_config_file(keybinds_program_folder(argv0) + "input.ini");
    psx_keybinds_init(argv0);
}
