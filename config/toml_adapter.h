// The one adapter between the configuration readers and the TOML library.
//
// Every configuration file is parsed here and every typed lookup goes through
// these helpers, so the library stays behind this header. Lookups and casts
// that fail raise the library's own exceptions (std::exception subclasses);
// callers never depend on their texts.
#pragma once
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <toml.hpp>

namespace CorvaneV4 {

using TomlValue = toml::value;
using TomlArray = std::vector<TomlValue>;

// A document that is not valid TOML (including nesting deeper than the
// readers accept). what() is the parser's description with line and column.
struct TomlSyntaxError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Deepest nesting of arrays, inline tables and dotted-key components
// accepted: deeper input is refused as a syntax error before the recursive
// parser sees it.
inline constexpr int kTomlMaxNesting = 128;
// Largest configuration file read (larger ones are refused unread).
inline constexpr std::uintmax_t kTomlMaxFileBytes = 64u << 20;

// Parses a whole file. A missing or unreadable file throws std::runtime_error
// naming the path; invalid TOML throws TomlSyntaxError.
TomlValue toml_parse_file(const std::filesystem::path& path);
// Parses a document held in memory; `name` is used in error texts.
TomlValue toml_parse_text(const std::string& text, const std::string& name);

// Table queries. `table` must be a TOML table, else the library's type error.
bool toml_has(const TomlValue& table, const std::string& key);
const TomlValue& toml_at(const TomlValue& table, const std::string& key);  // missing: library error

bool toml_is_table(const TomlValue& v);
bool toml_is_array(const TomlValue& v);
bool toml_is_string(const TomlValue& v);
bool toml_is_integer(const TomlValue& v);
bool toml_is_float(const TomlValue& v);
bool toml_is_bool(const TomlValue& v);

// Casts: a value of another type raises the library's type error.
const std::string& toml_as_string(const TomlValue& v);
std::int64_t toml_as_integer(const TomlValue& v);
double toml_as_float(const TomlValue& v);
bool toml_as_bool(const TomlValue& v);
const TomlArray& toml_as_array(const TomlValue& v);

// Keyed reads: missing key or wrong type raises the library's error.
std::string toml_string(const TomlValue& table, const std::string& key);
std::int64_t toml_integer(const TomlValue& table, const std::string& key);
bool toml_bool(const TomlValue& table, const std::string& key);
std::vector<std::string> toml_string_array(const TomlValue& table, const std::string& key);

// --- Added for the mod packages (manifest.toml, state.toml) ---
// The keys of a table in ascending byte order (the library keeps no file
// order). `table` must be a TOML table, else the library's type error.
std::vector<std::string> toml_table_keys(const TomlValue& table);
// --- end of the mod packages' addition ---

}  // namespace CorvaneV4
