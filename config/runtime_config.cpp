#include "config/runtime_config.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include <fmt/format.h>

#include "config/config_values.h"
#include "config/host_paths.h"

namespace CorvaneV4 {
namespace {

using fmt::format;
[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

// Range test on the TOML integer taken as an unsigned 64-bit value, so that
// negative numbers fail every range.
bool in_range_u(std::int64_t v, std::uint64_t lo, std::uint64_t hi) {
    std::uint64_t u = std::uint64_t(v);
    return u >= lo && u <= hi;
}

// A word table: text -> code, compared byte for byte.
struct Word {
    const char* text;
    std::int32_t code;
};
template <std::size_t N>
bool lookup_word(const std::string& text, const Word (&table)[N], std::int32_t* out) {
    for (const Word& w : table)
        if (text == w.text) {
            *out = w.code;
            return true;
        }
    return false;
}

const Word kAntialiasingModes[] = {{"off", 0}, {"fxaa", 1}, {"fxaa_hq", 2}};
const Word kTextureFilters[] = {{"nearest", 0}, {"bilinear", 1}, {"xbr", 3}};
const Word kFmvFilters[] = {{"nearest", 0}, {"bilinear", 1}, {"sharp", 2}, {"bicubic", 3}};
const Word kRenderers[] = {{"software", 0}, {"opengl", 1}, {"vulkan", 2}};
const Word kTextureLods[] = {{"off", 0}, {"mipmap", 1}};
const Word kDithering[] = {{"off", 0}, {"on", 1}, {"scaled", 1}, {"fine", 2}};
const Word kPgxpSeams[] = {{"off", 0}, {"fine", 1}, {"wide", 2}};
const Word kCrtFilters[] = {{"raw", 0}, {"crt", 1}, {"composite", 2}, {"trinitron", 3}};
const Word kFrameGenMethods[] = {{"redraw", 0}, {"reprojection", 1}};
const Word kVsyncModes[] = {{"off", 0}, {"immediate", 0}, {"on", 1}, {"vsync", 1}, {"vrr", 2}, {"adaptive", -1}};

void read_localization(const TomlValue& t, RuntimeConfig& rc) {
    if (toml_has(t, "language")) rc.language = toml_string(t, "language");
    if (toml_has(t, "default")) rc.language = toml_string(t, "default");
    if (toml_has(t, "languages") && toml_is_array(toml_at(t, "languages"))) {
        for (const TomlValue& e : toml_as_array(toml_at(t, "languages"))) {
            if (!toml_has(e, "code")) continue;
            RuntimeConfig::LanguageOption opt;
            opt.code = toml_string(e, "code");
            opt.label = toml_has(e, "label") ? toml_string(e, "label") : opt.code;
            if (!opt.code.empty()) rc.languages.push_back(std::move(opt));
        }
    }
}

void read_warm_route(RuntimeConfig& rc, const TomlValue& t, const std::string& name) {
    if (!toml_has(t, "arm_lba") || !toml_has(t, "lbas")) fail(name + " arm_lba and lbas are required");
    RuntimeConfig::WarmCdRoute route;
    std::int64_t arm = toml_integer(t, "arm_lba");
    if (!in_range_u(arm, 0, 0x7FFFFFFF)) fail(format("{} arm_lba out of range: {}", name, arm));
    route.arm_lba = std::uint32_t(arm);
    const TomlArray& lbas = toml_as_array(toml_at(t, "lbas"));
    if (lbas.empty() || lbas.size() > 64) fail(name + " lbas must contain 1..64 entries");
    for (const TomlValue& e : lbas) {
        std::int64_t lba = toml_as_integer(e);
        if (!in_range_u(lba, 0, 0x7FFFFFFF)) fail(format("{} LBA out of range: {}", name, lba));
        route.lbas.push_back(std::uint32_t(lba));
    }
    if (toml_has(t, "instant_max_per_frame")) {
        std::int64_t v = toml_integer(t, "instant_max_per_frame");
        if (!in_range_u(v, 1, 4096)) fail(format("{} instant_max_per_frame out of range (1..4096): {}", name, v));
        route.instant_max_per_frame = std::uint32_t(v);
    }
    for (const auto& other : rc.warm_cd_routes)
        if (other.arm_lba == route.arm_lba && other.lbas.front() == route.lbas.front())
            fail(format("{} duplicates route arm {} / first LBA {}", name, route.arm_lba, route.lbas.front()));
    rc.warm_cd_routes.push_back(std::move(route));
}

void check_project_relative(const std::string& text, const char* name) {
    if (text.find('\0') != std::string::npos) fail(format("{} must not contain a NUL byte", name));
    auto sep = [](char c) { return c == '/' || c == '\\'; };
    if (!text.empty()) {
        char c0 = text[0];
        bool letter = (c0 >= 'A' && c0 <= 'Z') || (c0 >= 'a' && c0 <= 'z');
        if (sep(c0) || (text.size() > 1 && text[1] == ':' && (letter || sep(c0))))
            fail(format("{} must be project-relative", name));
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || sep(text[i])) {
            if (text.compare(start, i - start, "..") == 0 && i - start == 2)
                fail(format("{} must stay inside the project", name));
            start = i + 1;
        }
    }
}

void read_runtime(const TomlValue& t, RuntimeConfig& rc, const std::filesystem::path& root) {
    if (toml_has(t, "language")) rc.language = toml_string(t, "language");
    if (toml_has(t, "debug_port")) {
        std::int64_t v = toml_integer(t, "debug_port");
        if (!in_range_u(v, 0, 65535)) fail(format("[runtime] debug_port out of range (0..65535): {}", v));
        rc.debug_port = std::uint16_t(v);
        rc.has_debug_port = true;
    }
    if (toml_has(t, "window_title")) {
        rc.window_title = toml_string(t, "window_title");
        rc.has_window_title = true;
    }
    if (toml_has(t, "controller")) {
        rc.controller = ascii_lower(toml_string(t, "controller"));
        if (rc.controller != "digital" && rc.controller != "dualshock")
            fail(format("[runtime] controller must be 'digital' or 'dualshock', got '{}'", rc.controller));
        rc.has_controller = true;
    }
    if (toml_has(t, "memcard_dir")) {
        rc.memcard_dir = host_resolve(root, toml_string(t, "memcard_dir"));
        rc.has_memcard_dir = true;
    }
    if (toml_has(t, "disc_speed")) {
        rc.disc_speed = toml_string(t, "disc_speed");
        rc.has_disc_speed = true;
    }
    if (toml_has(t, "instant_max_per_frame")) {
        std::int64_t v = toml_integer(t, "instant_max_per_frame");
        if (!in_range_u(v, 1, 4096)) fail(format("[runtime] instant_max_per_frame out of range (1..4096): {}", v));
        rc.instant_max_per_frame = std::uint32_t(v);
        rc.has_instant_max_per_frame = true;
    }
    if (toml_has(t, "warm_cd_route")) {
        std::fputs("corvane: warning: [runtime.warm_cd_route] is deprecated; use [[runtime.warm_cd_routes]]\n",
                   stderr);
        read_warm_route(rc, toml_at(t, "warm_cd_route"), "[runtime.warm_cd_route]");
    }
    if (toml_has(t, "warm_cd_routes")) {
        const TomlValue& routes = toml_at(t, "warm_cd_routes");
        if (!toml_is_array(routes) || toml_as_array(routes).empty() || toml_as_array(routes).size() > 16)
            fail("[[runtime.warm_cd_routes]] must contain 1..16 routes");
        const TomlArray& arr = toml_as_array(routes);
        for (std::size_t i = 0; i < arr.size(); ++i) {
            if (!toml_is_table(arr[i])) fail("[[runtime.warm_cd_routes]] entries must be tables");
            read_warm_route(rc, arr[i], format("[[runtime.warm_cd_routes]] entry {}", i));
        }
    }
    struct {
        const char* key;
        bool* field;
    } bools[] = {{"fast_boot", &rc.fast_boot},
                 {"vidavivo", &rc.vidavivo},
                 {"bios_hle", &rc.bios_hle},
                 {"bios_hle_keep_intro", &rc.bios_hle_keep_intro},
                 {"hide_hidden_mod_features", &rc.hide_hidden_mod_features},
                 {"hle_scheduler", &rc.hle_scheduler},
                 {"overlay_cache", &rc.overlay_cache},
                 {"overlay_capture_history", &rc.overlay_capture_history}};
    for (const auto& b : bools)
        if (toml_has(t, b.key)) *b.field = toml_bool(t, b.key);
    if (toml_has(t, "overlay_capture_persist_dir")) {
        rc.overlay_capture_persist_dir = toml_string(t, "overlay_capture_persist_dir");
        check_project_relative(rc.overlay_capture_persist_dir, "runtime.overlay_capture_persist_dir");
    }
    if (toml_has(t, "turbo_loads")) rc.turbo_loads = toml_bool(t, "turbo_loads"), rc.has_turbo_loads = true;
    if (toml_has(t, "offer_turbo_loads"))
        rc.offer_turbo_loads = toml_bool(t, "offer_turbo_loads"), rc.has_offer_turbo_loads = true;
    if (toml_has(t, "turbo_audio_sink")) rc.turbo_audio_sink = toml_bool(t, "turbo_audio_sink");
    if (toml_has(t, "idle_skip")) rc.idle_skip = toml_bool(t, "idle_skip");
    if (toml_has(t, "overlay_autocompile_cmd")) {
        rc.overlay_autocompile_cmd = toml_string(t, "overlay_autocompile_cmd");
        rc.has_overlay_autocompile_cmd = !rc.overlay_autocompile_cmd.empty();
    }
    if (toml_has(t, "overlay_autocompile_cmd_tcc")) {
        rc.overlay_autocompile_cmd_tcc = toml_string(t, "overlay_autocompile_cmd_tcc");
        rc.has_overlay_autocompile_cmd_tcc = !rc.overlay_autocompile_cmd_tcc.empty();
    }
    if (toml_has(t, "overlay_backend")) rc.overlay_backend = toml_string(t, "overlay_backend");
    if (toml_has(t, "overlay_region_floor")) {
        const TomlValue& v = toml_at(t, "overlay_region_floor");
        std::uint32_t floor = 0;
        if (toml_is_string(v)) {
            floor = parse_hex(toml_as_string(v), "runtime.overlay_region_floor");
        } else {
            std::int64_t i = toml_as_integer(v);  // any other type: the library's type error
            if (!in_range_u(i, 0, 0xFFFFFFFFu))
                fail(format("[runtime] overlay_region_floor out of range (0x10000..0x7FFFFF physical, KSEG0/KSEG1 "
                            "prefix allowed): {}",
                            i));
            floor = std::uint32_t(i);
        }
        std::uint32_t phys = floor & 0x1FFF0000u;
        if (phys < 0x10000u || phys > 0x7F0000u)
            fail(format("[runtime] overlay_region_floor out of range (0x10000..0x7FFFFF physical, KSEG0/KSEG1 prefix "
                        "allowed): 0x{:08X}",
                        floor));
        rc.overlay_region_floor = floor;
        rc.has_overlay_region_floor = true;
    }
    if (toml_has(t, "overlay_native_block"))
        for (const std::string& s : toml_string_array(t, "overlay_native_block"))
            rc.overlay_native_block.push_back(parse_hex(s, "runtime.overlay_native_block"));
}

void read_quorrel_timing(const TomlValue& t, RuntimeConfig& rc) {
    rc.has_quorrel_timing = true;
    if (toml_has(t, "mode")) rc.quorrel_mode = ascii_lower(toml_string(t, "mode"));
    for (auto [key, field] : {std::pair{"extra_early", &rc.extra_early}, std::pair{"extra_late", &rc.extra_late}}) {
        if (!toml_has(t, key)) continue;
        std::int64_t v = toml_integer(t, key);
        if (!in_range_u(v, 0, 60)) fail(format("[quorrel_timing] {} out of range (0..60): {}", key, v));
        *field = std::int32_t(v);
    }
}

void read_timing(const TomlValue& t, RuntimeConfig& rc) {
    if (toml_has(t, "guest_cycle_scale")) {
        std::int64_t v = toml_integer(t, "guest_cycle_scale");
        if (!in_range_u(v, 1, 64)) fail("[timing] guest_cycle_scale must be 1..64");
        rc.guest_cycle_scale = std::uint32_t(v);
    }
    if (toml_has(t, "guest_cycle_scale_gated")) rc.guest_cycle_scale_gated = toml_bool(t, "guest_cycle_scale_gated");
    if (!toml_has(t, "guest_cycle_scale_gate")) return;
    const TomlValue& gate = toml_at(t, "guest_cycle_scale_gate");
    std::vector<const TomlValue*> preds;
    if (toml_is_array(gate)) {
        for (const TomlValue& e : toml_as_array(gate)) preds.push_back(&e);
    } else {
        preds.push_back(&gate);
    }
    if (preds.size() > 8) fail("[timing] guest_cycle_scale_gate: at most 8 predicates");
    auto field = [](const TomlValue& p, const char* key) {
        std::int64_t v = toml_integer(p, key);
        if (!in_range_u(v, 0, 0xFFFFFFFFu))
            fail(format("[timing] guest_cycle_scale_gate: {} must be 0..0xFFFFFFFF", key));
        return std::uint32_t(v);
    };
    for (const TomlValue* p : preds) {
        RuntimeConfig::GuestCycleScaleGatePred pred;
        pred.addr = field(*p, "addr");
        pred.value = field(*p, "value");
        if (toml_has(*p, "size")) pred.size = field(*p, "size");
        if (toml_has(*p, "mask")) pred.mask = field(*p, "mask");
        bool size_ok = pred.size == 1 || pred.size == 2 || pred.size == 4;
        if (!size_ok || pred.addr % pred.size != 0 || (pred.addr & 0x1F800000u) != 0)
            fail("[timing] guest_cycle_scale_gate: addr must be an aligned main-RAM address and size 1, 2 or 4");
        rc.guest_cycle_scale_gate.push_back(pred);
    }
}

// Integer-or-text internal resolution; any other TOML type fails with `message`.
std::int32_t read_resolution(const TomlValue& v, const char* message) {
    if (toml_is_integer(v)) {
        std::int64_t i = toml_as_integer(v);
        if (in_range_u(i, 2, 8640)) return std::int32_t(i);
    } else if (toml_is_string(v)) {
        int out = 0;
        if (psx_ir_parse(toml_as_string(v).c_str(), &out) && toml_as_string(v).find('\0') == std::string::npos)
            return out;
    }
    fail(message);
}

// A float or integer for bloom and supersample; other types raise the library's cast error.
double read_float_or_int(const TomlValue& v) {
    if (toml_is_integer(v)) return double(toml_as_integer(v));
    return toml_as_float(v);
}

void read_video(const TomlValue& t, RuntimeConfig& rc, const std::filesystem::path& root) {
    auto has = [&](const char* k) { return toml_has(t, k); };
    auto ranged = [&](const char* key, std::uint64_t lo, std::uint64_t hi, const char* msg, std::uint32_t* out) {
        if (!has(key)) return;
        std::int64_t v = toml_integer(t, key);
        if (!in_range_u(v, lo, hi)) fail(fmt::format(fmt::runtime(msg), v));
        *out = std::uint32_t(v);
    };
    auto word = [&](const char* key, const auto& table, const char* msg, std::int32_t* out) {
        if (!has(key)) return;
        std::string s = toml_string(t, key);
        if (!lookup_word(s, table, out)) fail(fmt::format(fmt::runtime(msg), s));
    };
    auto boolean = [&](const char* key, bool* out) {
        if (has(key)) *out = toml_bool(t, key);
    };
    ranged("supersampling", 1, 32, "[video] supersampling out of range (1..32): {}", &rc.supersampling);
    ranged("depth24_trailing_margin", 0, 64, "[video] depth24_trailing_margin out of range (0..64): {}",
           &rc.depth24_trailing_margin);
    if (has("internal_resolution"))
        rc.internal_resolution = read_resolution(toml_at(t, "internal_resolution"),
                                                 "[video] internal_resolution must be native, 720p, 1080p, 1440p, "
                                                 "4k, 5k, 8k, display, or a number of lines");
    boolean("dynamic_resolution", &rc.dynamic_resolution);
    if (has("dynamic_resolution_min"))
        rc.dynamic_resolution_min = read_resolution(toml_at(t, "dynamic_resolution_min"),
                                                    "[video] dynamic_resolution_min must be native, 720p, 1080p, "
                                                    "1440p, 4k, 5k, 8k, display, or a number of lines");
    ranged("resolution_reference_lines", 120, 1024, "[video] resolution_reference_lines out of range (120..1024): {}",
           &rc.resolution_reference_lines);
    ranged("window_width", 640, 7680, "[video] window_width out of range (640..7680): {}", &rc.window_width);
    boolean("antialiasing", &rc.antialiasing);
    word("antialiasing_mode", kAntialiasingModes, "[video] antialiasing_mode must be \"off\", \"fxaa\" or \"fxaa_hq\": {}",
         &rc.antialiasing_mode);
    if (has("bloom")) {
        double v = read_float_or_int(toml_at(t, "bloom"));
        if (!(v >= 0.0 && v <= 2.0)) fail(format("[video] bloom out of range (0.0..2.0): {}", v));
        rc.bloom = float(v);
    }
    if (has("post_shader")) {
        std::string s = toml_string(t, "post_shader");
        if (!s.empty()) rc.post_shader = host_resolve(root, s);
    }
    if (has("supersample")) {
        double v = read_float_or_int(toml_at(t, "supersample"));
        if (!(v >= 1.0 && v <= 4.0)) fail(format("[video] supersample out of range (1.0..4.0): {}", v));
        rc.supersample = std::int32_t(v * 1000.0 + 0.5);
    }
    word("texture_filtering", kTextureFilters,
         "[video] texture_filtering must be \"nearest\", \"bilinear\" or \"xbr\": {}", &rc.texture_filtering);
    word("fmv_filter", kFmvFilters, "[video] fmv_filter must be \"nearest\", \"bilinear\", \"sharp\" or \"bicubic\": {}",
         &rc.fmv_filter);
    word("renderer", kRenderers, "[video] renderer must be \"software\", \"opengl\" or \"vulkan\": {}", &rc.renderer);
    boolean("offer_vulkan", &rc.offer_vulkan);
    boolean("geometry_correction", &rc.geometry_correction);
    boolean("perspective_texturing", &rc.perspective_texturing);
    boolean("pgxp_cpu_mode", &rc.pgxp_cpu_mode);
    if (has("pgxp_tolerance")) rc.pgxp_tolerance = toml_number(t, "pgxp_tolerance"), rc.has_pgxp_tolerance = true;
    if (has("pgxp_position_fallback"))
        rc.pgxp_position_fallback = toml_bool(t, "pgxp_position_fallback"), rc.has_pgxp_position_fallback = true;
    boolean("pgxp_preserve_projection", &rc.pgxp_preserve_projection);
    boolean("fmv_chroma_smoothing", &rc.fmv_chroma_smoothing);
    word("texture_lod", kTextureLods, "[video] texture_lod must be \"off\" or \"mipmap\": {}", &rc.texture_lod);
    if (has("anisotropic_filtering")) {
        std::int32_t v = std::int32_t(toml_integer(t, "anisotropic_filtering"));
        if (v < 1 || v > 16) fail(format("[video] anisotropic_filtering must be 1..16: {}", v));
        rc.anisotropic_filtering = v;
    }
    boolean("accurate_blending", &rc.accurate_blending);
    word("dithering", kDithering, "[video] dithering must be \"on\", \"fine\" or \"off\": {}", &rc.dithering);
    boolean("pgxp_depth_buffer", &rc.pgxp_depth_buffer);
    boolean("pgxp_color_correction", &rc.pgxp_color_correction);
    if (has("pgxp_depth_threshold")) rc.pgxp_depth_threshold = toml_number(t, "pgxp_depth_threshold");
    if (has("pgxp_seam")) {
        std::string s = toml_string(t, "pgxp_seam");
        if (!lookup_word(s, kPgxpSeams, &rc.pgxp_seam)) fail("[video] pgxp_seam must be \"off\", \"fine\" or \"wide\"");
    }
    boolean("pgxp_mod_only", &rc.pgxp_mod_only);
    word("crt_filter", kCrtFilters, "[video] crt_filter must be \"raw\"|\"crt\"|\"composite\"|\"trinitron\": {}",
         &rc.crt_filter);
    boolean("scanlines", &rc.scanlines);
    if (has("scanline_strength")) {
        double v = toml_number(t, "scanline_strength");
        rc.scanline_strength = std::isnan(v) ? 0.0 : v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v;
    }
    boolean("auto_skip_fmv", &rc.auto_skip_fmv);
    boolean("offer_skip_fmv", &rc.offer_skip_fmv);
    if (has("fmv_skip_total_table")) rc.fmv_skip_total_table = std::int32_t(toml_integer(t, "fmv_skip_total_table"));
    if (has("fmv_skip_movie_id")) rc.fmv_skip_movie_id = std::int32_t(toml_integer(t, "fmv_skip_movie_id"));
    if (has("fmv_skip_end_total")) rc.fmv_skip_end_total = std::int32_t(toml_integer(t, "fmv_skip_end_total"));
    boolean("fmv_skip_no_xa", &rc.fmv_skip_no_xa);
    if (has("fmv_skip_no_xa_hold")) {
        std::int32_t v = std::int32_t(toml_integer(t, "fmv_skip_no_xa_hold"));
        if (v < 4 || v > 3600) fail("[video] fmv_skip_no_xa_hold must be between 4 and 3600 vblanks");
        rc.fmv_skip_no_xa_hold = v;
    }
    boolean("low_latency_input", &rc.low_latency_input);
    boolean("texture_window_batching", &rc.texture_window_batching);
    boolean("render_thread", &rc.render_thread);
    boolean("present_thread", &rc.present_thread);
    boolean("frame_generation", &rc.frame_generation);
    word("frame_generation_method", kFrameGenMethods,
         "[video] frame_generation_method must be \"redraw\"|\"reprojection\": {}", &rc.frame_generation_method);
    word("vsync", kVsyncModes, "[video] vsync must be \"on\"|\"off\"|\"immediate\"|\"adaptive\"|\"vrr\": {}", &rc.vsync);
    boolean("frame_interpolation", &rc.frame_interpolation);
    if (has("frame_interpolation_fps")) {
        std::int32_t v = std::int32_t(toml_integer(t, "frame_interpolation_fps"));
        if (v != 0 && v < 90) fail("[video] frame_interpolation_fps must be 0 (display) or >= 90");
        rc.frame_interpolation_fps = v;
    }
    boolean("offer_frame_interpolation", &rc.offer_frame_interpolation);
    if (has("aspect_ratio")) {
        std::string s = toml_string(t, "aspect_ratio");
        if (!parse_aspect_ratio(s, &rc.aspect_width, &rc.aspect_height))
            fail(format("[video] aspect_ratio must be \"W:H\", no narrower than 4:3 and no wider than 32:9 (e.g. "
                        "\"4:3\", \"16:9\"): {}",
                        s));
    }
}

void read_audio(const TomlValue& t, RuntimeConfig& rc) {
    if (toml_has(t, "buffer_ms")) {
        std::int64_t v = toml_integer(t, "buffer_ms");
        if (!in_range_u(v, 30, 500)) fail(format("[audio] buffer_ms out of range (30..500): {}", v));
        rc.buffer_ms = std::uint32_t(v);
    }
    if (toml_has(t, "spu_hq")) rc.spu_hq = toml_bool(t, "spu_hq");
}

void read_controller(const TomlValue& t, RuntimeConfig& rc) {
    auto has = [&](const char* k) { return toml_has(t, k); };
    if (has("default_analog")) {
        rc.p1_mode = rc.p2_mode = toml_bool(t, "default_analog") ? kPadModeAnalog : kPadModeDigital;
        rc.has_pad_modes = true;
    }
    if (has("p1_analog")) rc.p1_mode = toml_bool(t, "p1_analog") ? kPadModeAnalog : kPadModeDigital, rc.has_pad_modes = true;
    if (has("p2_analog")) rc.p2_mode = toml_bool(t, "p2_analog") ? kPadModeAnalog : kPadModeDigital, rc.has_pad_modes = true;
    if (has("default_mode")) {
        rc.p1_mode = rc.p2_mode = pad_mode_from_string(toml_string(t, "default_mode"), kPadModeAnalog);
        rc.has_pad_modes = true;
    }
    if (has("p1_mode")) rc.p1_mode = pad_mode_from_string(toml_string(t, "p1_mode"), kPadModeAnalog), rc.has_pad_modes = true;
    if (has("p2_mode")) rc.p2_mode = pad_mode_from_string(toml_string(t, "p2_mode"), kPadModeAnalog), rc.has_pad_modes = true;
    if (has("p1_device")) rc.p1_device = toml_string(t, "p1_device"), rc.has_p1_device = !rc.p1_device.empty();
    if (has("p2_device")) rc.p2_device = toml_string(t, "p2_device"), rc.has_p2_device = !rc.p2_device.empty();
    if (has("lock_mode")) rc.lock_mode = toml_bool(t, "lock_mode");
    if (has("lock_device")) rc.lock_device = toml_bool(t, "lock_device");
    if (has("deadzone")) {
        std::int64_t v = toml_integer(t, "deadzone");
        if (!in_range_u(v, 0, 32767)) fail(format("[controller] deadzone out of range (0..32767): {}", v));
        rc.deadzone = std::uint32_t(v), rc.has_deadzone = true;
    }
    if (has("multitap_port")) {
        std::int64_t v = toml_integer(t, "multitap_port");
        if (!in_range_u(v, 1, 2)) fail(format("[controller] multitap_port must be 1 or 2, got {}", v));
        rc.multitap_port = std::uint32_t(v), rc.has_multitap_port = true;
    }
    if (has("multitap")) rc.multitap = toml_bool(t, "multitap"), rc.has_multitap = true;
    if (has("multitap_analog")) rc.multitap_analog = toml_bool(t, "multitap_analog"), rc.has_multitap_analog = true;
    if (has("legacy_pad_config")) rc.legacy_pad_config = toml_bool(t, "legacy_pad_config");
    if (has("direct_shortcut")) {
        std::string s = toml_string(t, "direct_shortcut");
        if (s != "rewind" && s != "save_state_menu" && s != "fast_forward" && s != "fast_forward_toggle")
            fail(format("[controller] direct_shortcut must be rewind, save_state_menu, fast_forward or "
                        "fast_forward_toggle, got '{}'",
                        s));
        if (!has("direct_shortcut_button")) fail("[controller] direct_shortcut needs direct_shortcut_button");
        rc.direct_shortcut = s;
        rc.direct_shortcut_button = toml_string(t, "direct_shortcut_button");
    }
    if (has("anti_deadzone")) {
        std::int64_t v = toml_integer(t, "anti_deadzone");
        if (!in_range_u(v, 0, 32767)) fail(format("[controller] anti_deadzone out of range (0..32767): {}", v));
        rc.anti_deadzone = std::uint32_t(v), rc.has_anti_deadzone = true;
    }
}

}  // namespace

RuntimeConfig parse_runtime_block(const TomlValue& root, const std::filesystem::path& project_root) {
    RuntimeConfig rc;
    if (toml_has(root, "localization")) read_localization(toml_at(root, "localization"), rc);
    if (toml_has(root, "runtime")) read_runtime(toml_at(root, "runtime"), rc, project_root);
    if (toml_has(root, "quorrel_timing")) read_quorrel_timing(toml_at(root, "quorrel_timing"), rc);
    if (toml_has(root, "timing")) read_timing(toml_at(root, "timing"), rc);
    if (toml_has(root, "video")) read_video(toml_at(root, "video"), rc, project_root);
    if (toml_has(root, "audio")) read_audio(toml_at(root, "audio"), rc);
    if (toml_has(root, "controller")) read_controller(toml_at(root, "controller"), rc);
    return rc;
}

}  // namespace CorvaneV4
