// Pieces of the game.toml reader shared between its source files.
#pragma once
#include <stdexcept>
#include <string>

#include "config/game_config.h"

namespace CorvaneV4::game_config_detail {

[[noreturn]] inline void fail(const std::string& message) { throw std::runtime_error(message); }

// Range test on a TOML integer taken as unsigned 64 bits (negatives fail).
inline bool in_range_u(std::int64_t v, std::uint64_t lo, std::uint64_t hi) {
    return std::uint64_t(v) >= lo && std::uint64_t(v) <= hi;
}

// Appends each hex string of `table[key]` (when present) to `out`.
void read_hex_list(const TomlValue& table, const std::string& key, const std::string& field, AddressList& out);

// The five passes over [widescreen]; `path` prefixes the messages.
void read_widescreen(const TomlValue& root, GameConfig& cfg, const std::string& path);

}  // namespace CorvaneV4::game_config_detail
