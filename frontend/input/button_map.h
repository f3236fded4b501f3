// Gamepad button maps: for each of the 24 PS1 inputs (16 buttons and the 8
// stick half-axes) a list of host gamepad sources, any of which asserts it.
// One default map and optional per-GUID maps, read from "input.ini".
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct PlayerInput;

struct ControllerSource {
    uint32_t kind;  // 0 none, 1 gamepad button, 2 axis positive half, 3 axis negative half
    int32_t index;  // SDL gamepad button or axis number
};

enum : uint32_t { SOURCE_NONE = 0, SOURCE_BUTTON = 1, SOURCE_AXIS_POS = 2, SOURCE_AXIS_NEG = 3 };

struct PsxButtonMap {
    uint16_t mask;  // pad bit cleared in the active-low word; 0 for the stick half-axes
    const char* name;
    std::vector<ControllerSource> sources;
    uint16_t digital_alias;  // d-pad bit a digital pad also clears (left stick only)
};

constexpr int k_pad_inputs = 24;
using ControllerMap = std::array<PsxButtonMap, k_pad_inputs>;

// Input rows of the map (also the keyboard bindings' row order).
enum PadInputRow : int {
    ROW_UP, ROW_DOWN, ROW_LEFT, ROW_RIGHT, ROW_CROSS, ROW_CIRCLE, ROW_SQUARE, ROW_TRIANGLE,
    ROW_L1, ROW_R1, ROW_L2, ROW_R2, ROW_L3, ROW_R3, ROW_START, ROW_SELECT,
    ROW_LS_UP, ROW_LS_DOWN, ROW_LS_LEFT, ROW_LS_RIGHT, ROW_RS_UP, ROW_RS_DOWN, ROW_RS_LEFT, ROW_RS_RIGHT
};

extern ControllerMap controller_map;
extern std::unordered_map<std::string, ControllerMap> controller_maps_by_guid;
extern int32_t controller_deadzone;       // SDL axis units, 0..32767
extern int32_t controller_anti_deadzone;  // minimum output just outside the deadzone

// Builds the default and per-GUID maps from "input.ini" beside the program
// (created with the default text when missing), then the keyboard bindings.
void load_input_config(const char* argv0);
// The same with an explicit file path (the keybinds are not touched).
void load_input_config_file(const std::string& path);
std::vector<ControllerSource> parse_source_list(const std::string& text);
void apply_sources_to_map(ControllerMap& map, const std::string& name, const std::string& sources);
const ControllerMap& controller_map_for(const PlayerInput& player);
std::string trim_copy(const std::string& s);
// The default "input.ini" text.
const std::string& input_ini_default_text();
// The map with the default sources.
ControllerMap controller_map_defaults();
