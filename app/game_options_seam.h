// Persistent game options as start-up uses them, until the configuration's
// own game-options reader and persistence module are merged: the same names
// and record shape. Until then no option is declared (the reader returns an
// empty list), so persistence is never armed and the save does nothing.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace CorvaneV4 {
struct GameOption {
    std::string name;
    std::uint32_t addr = 0;
    std::uint32_t size = 1;
    std::uint32_t init_store_pc = 0;
    bool has_range = false;
    std::int64_t min = 0;
    std::int64_t max = 0;
};
struct GameOptions {
    std::vector<GameOption> options;
};
GameOptions load_game_options(const std::filesystem::path& path);
}  // namespace CorvaneV4

extern "C" {
int game_options_configure(const char* values_path, const std::uint32_t* addrs, const std::uint8_t* sizes,
                           const char* const* names, const std::int32_t* mins, const std::int32_t* maxs, int count);
void game_options_save_now();
}
