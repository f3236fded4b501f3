// Game options: small integer fields in guest RAM declared in
// game_options.toml, whose values persist between runs in a values file.
//
// The declaration reader is CorvaneV4::load_game_options. The persistence
// module (plain C-callable functions over file-static state) is armed once at
// start-up, hands loaded values to stores of the armed fields, and writes the
// fields back at exit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace CorvaneV4 {

struct GameOption {
    std::string name;
    std::uint32_t addr = 0;
    std::uint32_t size = 1;           // 1 or 2 bytes
    std::uint32_t init_store_pc = 0;  // 0 when not given
    bool has_range = false;           // `max` was given
    std::int64_t min = 0;
    std::int64_t max = 0;
};

struct GameOptions {
    std::vector<GameOption> options;
};

// An empty or missing path gives no options. Throws on invalid TOML, on the
// library's lookup and type errors, and std::runtime_error for a bad size,
// a reversed range or a bad hexadecimal address.
GameOptions load_game_options(const std::filesystem::path& path);

}  // namespace CorvaneV4

inline constexpr int kGameOptionsMax = 32;

extern "C" {
// Arms the module with `count` fields (at most 32) and loads the values file.
// `sizes` entries of 2 mean two bytes, anything else one; a null name becomes
// "f"; null `mins`/`maxs` mean no bound.
int game_options_configure(const char* path, const std::uint32_t* addrs, const std::uint8_t* sizes,
                           const char* const* names, const std::int32_t* mins, const std::int32_t* maxs, int count);
// The value a guest store of `value` to `address` should write.
std::uint32_t psx_game_option_store(std::uint32_t address, std::uint32_t value);
// Writes the values file from guest RAM (registered to run at exit).
void game_options_save_now(void);
// Status JSON for the debug server; returns the length of the whole text.
int game_options_debug_json(char* buffer, std::size_t size);
}
