#include "config/projection_scale.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "config/toml_adapter.h"

using namespace CorvaneV4;

static double ignored(const std::string& reason) {
    std::fprintf(stderr, "corvane: [video] fov_scale ignored (%s); using 1.0 (faithful)\n", reason.c_str());
    return 1.0;
}

double psx_projection_scale_load_config(const std::filesystem::path& game_toml) {
    try {
        const TomlValue root = toml_parse_file(game_toml);
        if (!toml_is_table(root) || !toml_has(root, "video")) return 1.0;
        const TomlValue& video = toml_at(root, "video");
        if (!toml_is_table(video) || !toml_has(video, "fov_scale")) return 1.0;
        const TomlValue& v = toml_at(video, "fov_scale");
        double scale;
        if (toml_is_integer(v)) scale = static_cast<double>(toml_as_integer(v));
        else if (toml_is_float(v)) scale = toml_as_float(v);
        else return ignored("must be a number");
        if (!(scale > 0.0) || !std::isfinite(scale) || scale > 8.0) return ignored("must be > 0 and <= 8");
        return scale;
    } catch (const std::exception& e) {
        return ignored(e.what());
    }
}
