// See game_options_seam.h.
#include "app/game_options_seam.h"

CorvaneV4::GameOptions CorvaneV4::load_game_options(const std::filesystem::path&) { return {}; }

extern "C" int game_options_configure(const char*, const std::uint32_t*, const std::uint8_t*, const char* const*,
                                      const std::int32_t*, const std::int32_t*, int) {
    return 0;
}
extern "C" void game_options_save_now() {}
