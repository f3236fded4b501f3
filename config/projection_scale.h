// The game's field-of-view scale for the GTE's projection ([video] fov_scale
// of game.toml), read from the file itself.
#pragma once
#include <filesystem>

// 1.0 when the table or key is missing, the value when it is a number above
// 0 and at most 8; otherwise (and on any TOML error) a line on standard
// error naming the reason, and 1.0.
double psx_projection_scale_load_config(const std::filesystem::path& game_toml);
