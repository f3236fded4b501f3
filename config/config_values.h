// Value readers shared by the configuration files: hexadecimal words,
// numbers, internal-resolution presets, aspect ratios and pad modes.
#pragma once
#include <cstdint>
#include <string>

#include "config/toml_adapter.h"

// Internal-resolution text: "native" 1, "720p"/"720" 720, "1080p"/"1080" 1080,
// "1440p"/"1440" 1440, "4k" 2160, "5k" 2880, "8k" 4320, "display" -1 (any
// case), or a plain decimal number of lines 2..8640. False for anything else,
// including a null or empty text; `out` is then untouched.
bool psx_ir_parse(const char* text, int* out);

namespace CorvaneV4 {

// Pad-mode codes, the same everywhere.
inline constexpr int kPadModeAnalog = 1;
inline constexpr int kPadModeDigital = 2;

// One hexadecimal text (C base-16 conversion: leading blanks, sign, optional
// 0x, stops at the first non-digit) as an unsigned 32-bit value. No digit or
// a magnitude over 32 bits throws std::runtime_error
// "config field '<field>': expected hex string, got '<text>' (<reason>)".
std::uint32_t parse_hex(const std::string& text, const std::string& field);

// File-name stem of a generated output: drops a final ".bin"/".exe" (any
// case) from names longer than three characters.
std::string derive_out_stem(const std::string& name);

// A TOML float or integer as a double; other types raise the library's
// type error, a missing key its lookup error.
double toml_number(const TomlValue& table, const std::string& key);

// "W:H" with W and H 1..99, no narrower than 4:3 and no wider than 32:9.
// Never throws; false leaves the outputs untouched.
bool parse_aspect_ratio(const std::string& text, int* width_out, int* height_out);

// game.toml pad mode: "digital" 2, "analog" 1 (any case), "hybrid" throws
// std::runtime_error, anything else `fallback`.
int pad_mode_from_string(const std::string& text, int fallback);
// settings.toml pad mode: as above, but "hybrid" gives analog; never throws.
int pad_mode_from_settings_string(const std::string& text, int fallback);
// 2 "digital", anything else "analog".
const char* pad_mode_to_string(int mode);

// ASCII lower-casing, byte by byte.
std::string ascii_lower(std::string text);

}  // namespace CorvaneV4
