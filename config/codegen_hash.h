// The code-generation configuration tag: a 32-bit FNV-1a digest of the parts
// of game.toml that change how guest code is generated (patches, mod hooks,
// batched load charging, widescreen and viewport sites). It names the overlay
// cache folder, so the stream it hashes is an interchange contract with the
// outside compile command and must not change.
#pragma once
#include <cstdint>

#include "config/game_config.h"

namespace CorvaneV4 {

std::uint32_t overlay_codegen_config_hash(const GameConfig& cfg);

}  // namespace CorvaneV4
