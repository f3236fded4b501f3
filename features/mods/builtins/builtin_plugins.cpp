// The six enhancement plug-ins compiled into the program. Each is an
// activation callback that reads its package's options or resources and
// records a request with the subsystem that implements the enhancement;
// start-up takes the requests up after activation.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "features/mods/mod_plugin_api.h"
#include "features/mods/packages/plugin_registry.h"
#include "frontend/mod_setters.h"
#include "runtime/core/memory.h"
#include "runtime/core/pgxp.h"

namespace {

constexpr unsigned kDefaultMultiplier = 4;
constexpr unsigned kDefaultInstantBudget = 32;

// A boolean option: exactly "true" is true; a missing, empty or over-long
// value gives the default.
bool option_bool(const char* package, const char* feature, const char* id, bool fallback) {
    char buf[16];
    const int found = package ? psx_mod_option_value(package, feature, id, buf, sizeof buf)
                              : psx_mod_current_option_value(id, buf, sizeof buf);
    if (!found) return fallback;
    return std::strcmp(buf, "true") == 0;
}

// A number option: a whole decimal number above 0, else the default.
unsigned option_number(const char* package, const char* feature, const char* id, unsigned fallback) {
    char buf[32];
    if (!psx_mod_option_value(package, feature, id, buf, sizeof buf)) return fallback;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(buf, &end, 10);
    if (end == buf || *end != '\0' || errno == ERANGE || v <= 0 || v > 0xFFFFFFFFll) return fallback;
    return static_cast<unsigned>(v);
}

void builtin_fast_loading_activate() {
    constexpr const char* pkg = "psx.enhancement.fast-loading";
    constexpr const char* feature = "fast-loading";
    if (option_bool(pkg, feature, "uncapped", false)) {
        psx_mod_set_load_acceleration(0, 0);
        return;
    }
    psx_mod_set_load_acceleration(option_number(pkg, feature, "multiplier", kDefaultMultiplier), 0);
}

void builtin_cd_speed_activate() {
    constexpr const char* pkg = "psx.enhancement.cd-speed";
    constexpr const char* feature = "cd-speed";
    if (option_bool(pkg, feature, "instant", false)) {
        psx_mod_set_disc_speed(0, option_number(pkg, feature, "instant_budget", kDefaultInstantBudget));
        return;
    }
    psx_mod_set_disc_speed(option_number(pkg, feature, "multiplier", kDefaultMultiplier), 0);
}

void builtin_pgxp_activate() {
    constexpr const char* pkg = "psx.enhancement.pgxp";
    const bool cpu = option_bool(pkg, "pgxp", "cpu_mode", false);
    const bool culling = option_bool(pkg, "pgxp", "culling", false);
    pgxp_mod_request(1, cpu ? 1 : 0, culling ? 1 : 0);
}

void builtin_bezel_activate() {
    char path[1024];
    if (!psx_mod_current_resource_path("artwork", path, sizeof path)) {
        std::printf("corvane: bezel artwork enabled with no image selected\n");
        std::fflush(stdout);
        return;
    }
    psx_mod_set_bezel_artwork(path);
}

void builtin_8mb_ram_activate() { psx_mod_set_main_ram_8mb(1); }

void builtin_hd_textures_activate() {
    const bool replacements = option_bool(nullptr, nullptr, "replacements", true);
    const bool dump = option_bool(nullptr, nullptr, "dump", false);
    psx_mod_set_hd_texture_pack("pack", replacements ? 1 : 0, dump ? 1 : 0);
}

}  // namespace

void psx_register_builtin_speed_plugins() {
    psx_mod_register_activation_plugin("psx.fast-loading", builtin_fast_loading_activate);
    psx_mod_register_activation_plugin("psx.cd-speed", builtin_cd_speed_activate);
}
void psx_register_builtin_pgxp_plugin() { psx_mod_register_activation_plugin("psx.pgxp", builtin_pgxp_activate); }
void psx_register_builtin_bezel_plugin() { psx_mod_register_activation_plugin("psx.bezel", builtin_bezel_activate); }
void psx_register_builtin_ram_plugins() { psx_mod_register_activation_plugin("psx.8mb-ram", builtin_8mb_ram_activate); }
void psx_register_builtin_hd_textures_plugin() {
    psx_mod_register_activation_plugin("psx.hd-textures", builtin_hd_textures_activate);
}

namespace {
// Registered before the program's main routine runs.
const bool s_registered = [] {
    psx_register_builtin_speed_plugins();
    psx_register_builtin_pgxp_plugin();
    psx_register_builtin_bezel_plugin();
    psx_register_builtin_ram_plugins();
    psx_register_builtin_hd_textures_plugin();
    return true;
}();
}  // namespace
