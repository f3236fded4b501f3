// Applying the configuration sources in their fixed precedence: game.toml,
// then settings.toml key by key, then the mod-owned clamps, then the
// environment, then the command line (--bios, --disc, --memcard-dir).
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <system_error>
#include <unistd.h>

#include <vector>

#include "app/startup.h"
#include "config/codegen_hash.h"
#include "config/game_options.h"
#include "config/host_paths.h"
#include "config/projection_scale.h"
#include "config/user_settings.h"
#include "features/textures/text_xlate.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/fntrace.h"
#include "runtime/core/gte.h"
#include "runtime/core/guest_cycle_scale.h"
#include "runtime/core/idle_skip.h"
#include "runtime/core/memory.h"
#include "runtime/core/scheduler.h"
#include "runtime/core/segment_miss.h"
#include "runtime/core/vsync_query.h"
#include "runtime/devices/pad.h"
#include "runtime/devices/sio.h"

namespace fs = std::filesystem;

namespace {
// Guest RAM as the guest-cycle scaling's gate reads it (little-endian, wrapped to RAM).
u32 gcs_gate_read_ram(u32 addr, u32 size) {
    const u8* ram = memory_get_ram_ptr();
    const u32 bytes = memory_get_ram_bytes();
    if (!ram || bytes == 0 || size == 0) return 0;
    u32 v = 0;
    for (u32 i = 0; i < size && i < 4; ++i) v |= static_cast<u32>(ram[(addr + i) & (bytes - 1)]) << (8 * i);
    return v;
}

// Runtime services that take game.toml values directly (idle skip, guest-cycle
// scaling, overlay region) and the lines that report them.
void apply_runtime_services(const CorvaneV4::GameConfig& game, const char* path) {
    const CorvaneV4::RuntimeConfig& rt = game.runtime;
    if (rt.has_turbo_loads || rt.has_offer_turbo_loads)
        std::printf("corvane: game.toml [runtime] %s%s%s is DEPRECATED and ignored; load acceleration is off unless "
                    "the player enables the \"Fast Loading (host pacing)\" mod. Remove the key from game.toml.\n",
                    rt.has_turbo_loads ? "turbo_loads" : "", rt.has_turbo_loads && rt.has_offer_turbo_loads ? " / " : "",
                    rt.has_offer_turbo_loads ? "offer_turbo_loads" : "");
    if (rt.turbo_audio_sink) std::printf("corvane: turbo_audio_sink enabled (opt-in)\n");
    const char* idle_env = std::getenv("PSX_IDLE_SKIP");
    const bool idle = idle_env ? idle_env[0] == '1' : rt.idle_skip;
    psx_idle_skip_set_enabled(idle ? 1 : 0);
    std::printf("corvane: idle_skip %s%s\n", idle ? "enabled" : "disabled", idle_env ? " (environment override)" : "");

    psx_guest_cycle_scale_set_gated(rt.guest_cycle_scale_gated ? 1 : 0);
    psx_guest_cycle_scale_ram_gate_clear();
    psx_guest_cycle_scale_set_ram_reader(gcs_gate_read_ram);
    for (const auto& g : rt.guest_cycle_scale_gate) psx_guest_cycle_scale_ram_gate_add(g.addr, g.size, g.mask, g.value);
    psx_guest_cycle_scale_set(rt.guest_cycle_scale);
    if (const char* v = std::getenv("PSX_GUEST_CYCLE_SCALE"))
        if (std::atoi(v) > 0) psx_guest_cycle_scale_set(static_cast<u32>(std::atoi(v)));
    const u32 scale = psx_guest_cycle_scale_config();
    if (scale != 1)
        std::fprintf(stderr,
                     "[timing] guest_cycle_scale %u%s%s (instructions charge 1/%u of their guest cycles; "
                     "VBlank/timers/CD/SPU/DMA unchanged)\n",
                     scale, rt.guest_cycle_scale_gate.empty() ? "" : ", RAM gate",
                     rt.guest_cycle_scale_gated ? ", mod gate" : "", scale);

    const u32 end = (game.load_address + game.text_size) & 0x1FFFFFFFu;
    if (end > 0x10000u) g_overlay_region_floor = end;
    const u32 lo = game.load_address & 0x1FFFFFFFu;
    if (lo > 0x10000u && lo < g_overlay_region_floor) g_text_image_lo = lo;
    if (rt.has_overlay_region_floor && (rt.overlay_region_floor & 0x1FFFFFFFu) >= 0x10000u)
        g_overlay_region_floor = rt.overlay_region_floor & 0x1FFFFFFFu;
    if (const char* v = std::getenv("PSX_OVERLAY_REGION_FLOOR")) {
        if (*v) {
            const u32 floor = static_cast<u32>(std::strtoul(v, nullptr, 0)) & 0x1FFFFFFFu;
            if (floor >= 0x10000u) g_overlay_region_floor = floor;
        }
    }
    std::printf("corvane: overlay_region_floor = 0x%05X (game text end), text_image_lo = 0x%05X\n",
                g_overlay_region_floor, g_text_image_lo);
    gte_ws_configure_dome_sites(game.call_sites.data(), static_cast<unsigned>(game.call_sites.size()));
    {
        std::vector<PsxDrawDistanceClampSite> sites;
        for (const CorvaneV4::DrawDistanceClampSite& c : game.clamp) sites.push_back({c.address, c.expected, c.reg, c.max});
        psx_draw_distance_set_clamp_sites(sites.data(), static_cast<int>(sites.size()));
    }
    fntrace_set_game_range(game.entry_pc);
    for (u32 ra : game.event_horizon_sites) psx_vsync_query_hle_add_event_horizon_site(ra);
    for (u32 ra : game.event_horizon_extra_sites) psx_vsync_query_hle_add_extra_event_horizon_site(ra);
    if (game.event_horizon_any) psx_vsync_query_hle_set_horizon_any(1);
    apply_widescreen_config(game);
    std::printf("corvane: loaded game config %s (%s, %s)\n", path, game.name.c_str(), game.id.c_str());
}
}  // namespace

int apply_game_config(const char* path, CorvaneV4::GameConfig& game, StartupSettings& s) {
    try {
        game = CorvaneV4::load_game_config(path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corvane: failed to load --game %s: %s\n", path, e.what());
        return 1;
    }
    const CorvaneV4::RuntimeConfig& rt = game.runtime;
    s.game_config_in_use = true;
    s.game_name = game.name;
    if (!game.name.empty()) s.picker_name = game.name;
    disc_choice_set_serials(game.discs, game.disc_serials);
    s.game_id = game.id;
    s.roster = game.discs;
    if (!game.discs.empty()) s.configured_disc = game.discs.front();
    if (rt.has_memcard_dir) s.memcard_dir = rt.memcard_dir.string();
    if (rt.has_debug_port && !s.has_debug_port_arg) s.debug_port = rt.debug_port;
    if (rt.has_window_title) s.window_title = rt.window_title;
    text_xlate_init(game.project_root.string().c_str(), rt.language.c_str());
    s.language = rt.language;
    s.renderer = rt.renderer;
    s.fast_boot = rt.fast_boot;
    s.bios_hle = rt.bios_hle;
    s.bios_hle_keep_intro = rt.bios_hle_keep_intro;
    s.vidavivo_allowed = rt.vidavivo;
    s.spu_hq = rt.spu_hq;
    s.p1_mode = rt.p1_mode;
    s.p2_mode = rt.p2_mode;
    if (rt.has_p1_device) s.p1_device = rt.p1_device;
    if (rt.has_p2_device) s.p2_device = rt.p2_device;
    if (rt.has_deadzone) s.p1_deadzone = s.p2_deadzone = static_cast<int>(rt.deadzone);
    if (rt.has_anti_deadzone) s.anti_deadzone = static_cast<int>(rt.anti_deadzone > 32767 ? 32767 : rt.anti_deadzone);
    s.video_scale = static_cast<int>(rt.supersampling);
    s.internal_res = rt.internal_resolution;
    s.ss_milli = rt.supersample;
    s.ref_lines = static_cast<int>(rt.resolution_reference_lines);
    s.dynamic_resolution = rt.dynamic_resolution;
    s.dynres_min = rt.dynamic_resolution_min;
    s.texture_filter = rt.texture_filtering;
    s.antialiasing = rt.antialiasing;
    s.geometry_correction = rt.geometry_correction;
    s.perspective_texturing = rt.perspective_texturing;
    s.pgxp_cpu_mode = rt.pgxp_cpu_mode;
    s.pgxp_tolerance = static_cast<float>(rt.pgxp_tolerance);
    s.pgxp_tolerance_given = rt.has_pgxp_tolerance;
    s.pgxp_position_fallback = rt.pgxp_position_fallback;
    s.pgxp_fallback_given = rt.has_pgxp_position_fallback;
    s.pgxp_preserve_projection = rt.pgxp_preserve_projection;
    s.screen_kind = rt.crt_filter;
    s.native_wide = game.native_wide;
    s.sprite_anchor_addr = game.sprite_anchor_addr;
    s.hud_squash = game.hud_sprt_squash;
    s.offer_vulkan = rt.offer_vulkan || game.offer_vulkan;
    s.auto_skip_fmv = rt.auto_skip_fmv;
    s.frame_interpolation = rt.frame_interpolation;
    s.frame_interpolation_fps = rt.frame_interpolation_fps;
    s.vsync = rt.vsync;
    s.low_latency_input = rt.low_latency_input;
    s.render_thread = rt.render_thread;
    s.present_thread = rt.present_thread;
    s.frame_generation = rt.frame_generation;
    s.frame_generation_method = rt.frame_generation_method;
    s.lock_mode = rt.lock_mode;
    s.game_p1_mode = rt.p1_mode;
    s.game_p2_mode = rt.p2_mode;
    s.aspect_num = rt.aspect_width;
    s.aspect_den = rt.aspect_height;
    s.entry_pc = game.entry_pc;
    if (rt.has_multitap_port) sio_set_multitap_port(rt.multitap_port == 2 ? 1 : 0);
    if (rt.has_multitap_analog) sio_set_multitap_analog(rt.multitap_analog ? 1 : 0);
    sio_set_legacy_cfg(rt.legacy_pad_config ? 1 : 0);
    s.fov_scale = psx_projection_scale_load_config(path);
    apply_runtime_services(game, path);
    if (rt.overlay_cache) s.codegen_tag = CorvaneV4::overlay_codegen_config_hash(game);
    psx_hle_scheduler_set_default(rt.hle_scheduler ? 1 : 0);
    return 0;
}

bool game_config_may_run_commands(const char* argv0, const fs::path& config_path) {
    std::error_code ec1, ec2;
    const fs::path folder = fs::weakly_canonical(fs::absolute(config_path, ec1).parent_path(), ec1);
    const fs::path exe = fs::weakly_canonical(exe_dir_from_argv(argv0), ec2);
    return !ec1 && !ec2 && folder == exe;
}

void drop_foreign_commands(const char* argv0, CorvaneV4::GameConfig& game) {
    CorvaneV4::RuntimeConfig& rt = game.runtime;
    if (!rt.has_overlay_autocompile_cmd && !rt.has_overlay_autocompile_cmd_tcc) return;
    if (game_config_may_run_commands(argv0, game.config_path)) return;
    std::fprintf(stderr,
                 "corvane: %s is not the program folder's game.toml; the overlay compile commands it names are "
                 "ignored\n",
                 game.config_path.string().c_str());
    rt.has_overlay_autocompile_cmd = rt.has_overlay_autocompile_cmd_tcc = false;
    rt.overlay_autocompile_cmd.clear();
    rt.overlay_autocompile_cmd_tcc.clear();
}

// A drive path with a root separator or a path beginning with two
// separators counts as absolute for --memcard-dir; so does a POSIX path.
namespace {
constexpr double k_max_fov_scale = 8.0;
constexpr int k_default_hotkey_pads[4] = {1272, 2040, 1528, 0};
}  // namespace

static bool memcard_dir_is_absolute(const fs::path& p) { return CorvaneV4::host_path_is_absolute(p); }

namespace {
// settings.toml that does not parse is moved aside to the first free name of
// settings.toml.bad, settings.toml.bad2, ...: an earlier broken copy is kept.
constexpr int k_max_set_aside = 1000;

fs::path set_aside_path(const fs::path& settings_path) {
    for (int n = 1; n <= k_max_set_aside; ++n) {
        fs::path bad = settings_path;
        bad += n == 1 ? std::string(".bad") : ".bad" + std::to_string(n);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(bad, ec))) return bad;
    }
    return {};
}

// Renames without replacing anything at the destination.
bool rename_no_replace(const fs::path& from, const fs::path& to) {
    if (to.empty()) return false;
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    if (::unlink(from.c_str()) != 0) {
        ::unlink(to.c_str());
        return false;
    }
    return true;
}
}  // namespace

int apply_user_settings(const char* argv0, StartupSettings& s) {
    const fs::path exe = exe_dir_from_argv(argv0);
    const fs::path settings_path = exe / "settings.toml";
    CorvaneV4::UserSettings u = CorvaneV4::load_user_settings(settings_path);
    if (u.read_failed) {
        // A settings file that could not be read stays where it is, untouched.
        launcher_warning("Settings file ignored", "settings.toml could not be read, so its settings were ignored this "
                                                  "run. The file was left as it is:\n" +
                                                      settings_path.string());
    } else if (u.parse_failed) {
        const fs::path bad = set_aside_path(settings_path);
        const bool moved = rename_no_replace(settings_path, bad);
        std::string where = moved ? "The broken file was preserved as:\n" + bad.string()
                                  : "The broken file was left at:\n" + settings_path.string();
        launcher_warning("Settings file ignored",
                         "settings.toml has a TOML syntax error, so ALL settings in it were ignored this run "
                         "(renderer, BIOS/disc paths, everything).\n\n" +
                             where +
                             "\n\nFix the syntax error and restore the file, or set your options again from the "
                             "launcher (a fresh settings.toml will be written).");
    }

    if (u.renderer.has) {
        s.renderer = u.renderer.value;
        if (s.renderer == 2 && !s.offer_vulkan) {
            std::printf("corvane: settings requested Vulkan, but this game does not offer Vulkan in the launcher; "
                        "using OpenGL.\n");
            s.renderer = 1;
        }
    }
    if (u.supersampling.has) {
        s.video_scale = u.supersampling.value;
        s.internal_res = 0;
    }
    if (u.internal_resolution.has) s.internal_res = u.internal_resolution.value;
    if (u.dynamic_resolution.has) s.dynamic_resolution = u.dynamic_resolution.value;
    if (u.dynamic_resolution_min.has) s.dynres_min = u.dynamic_resolution_min.value;
    if (u.texture_filtering.has) s.texture_filter = u.texture_filtering.value;
    if (u.antialiasing.has) s.antialiasing = u.antialiasing.value;
    if (u.geometry_correction.has) s.geometry_correction = u.geometry_correction.value;
    if (u.perspective_texturing.has) s.perspective_texturing = u.perspective_texturing.value;
    if (u.crt_filter.has) s.screen_kind = u.crt_filter.value;
    if (u.fullscreen.has) s.fullscreen = u.fullscreen.value;
    if (u.fov_scale.has) {
        const double f = u.fov_scale.value;
        if (std::isfinite(f) && f > 0.0 && f <= k_max_fov_scale) s.fov_scale = f;
        else std::fprintf(stderr, "corvane: settings.toml [video] fov_scale %g ignored (must be > 0 and <= 8)\n", f);
    }
    if (const char* v = std::getenv("PSX_GTE_FOV_SCALE")) {
        errno = 0;
        char* end = nullptr;
        const double f = std::strtod(v, &end);
        bool ok = end != v && errno != ERANGE;
        while (ok && *end && std::isspace(static_cast<unsigned char>(*end))) ++end;
        ok = ok && *end == '\0' && f > 0.0 && f <= k_max_fov_scale;
        if (ok) s.fov_scale = f;
        else std::fprintf(stderr, "corvane: PSX_GTE_FOV_SCALE=\"%s\" ignored (must be a number > 0 and <= 8)\n", v);
    }
    if (u.auto_skip_fmv.has) s.auto_skip_fmv = u.auto_skip_fmv.value;
    if (u.turbo_loads.has && u.turbo_loads.value)
        std::printf("corvane: settings.toml [video] turbo_loads = true is DEPRECATED and ignored; enable the \"Fast "
                    "Loading (host pacing)\" mod instead. The stale key is dropped on the next settings save.\n");
    if (u.fast_boot.has) s.fast_boot = u.fast_boot.value;
    if (u.bios_hle.has) s.bios_hle = u.bios_hle.value;
    if (u.aspect_ratio.has) {
        s.aspect_num = u.aspect_ratio.value.width;
        s.aspect_den = u.aspect_ratio.value.height;
    }
    if (u.spu_hq.has) s.spu_hq = u.spu_hq.value;
    if (u.rewind.has) s.rewind_enabled = u.rewind.value;
    if (u.rewind_depth.has) s.rewind_depth = u.rewind_depth.value;
    if (u.rewind_interval.has) s.rewind_interval = u.rewind_interval.value;
    const CorvaneV4::UserSetting<std::int32_t>* pads[4] = {&u.rewind_pad, &u.save_state_menu_pad, &u.fast_forward_pad,
                                                           &u.fast_forward_toggle_pad};
    for (int i = 0; i < 4; ++i) {
        if (!pads[i]->has) continue;
        const int code = pads[i]->value;
        const bool ok = code == 0 || (code >= 1 && code <= 26) || (code >= 100 && code <= 111) || code > 1000;
        s.hotkey_pad[i] = ok ? code : k_default_hotkey_pads[i];
    }

    // BIOS and disc: the command line suppresses the file's paths.
    if (u.bios_path.has && !s.bios_given) {
        s.bios_value = anchor_on_exe_dir(argv0, u.bios_path.value).string();
        s.bios_given = true;
    }
    if (u.disc_path.has && !s.has_disc_arg)
        s.configured_disc = normalize_disc_path_for_launch(CorvaneV4::host_resolve(exe, u.disc_path.value));
    s.disc_number = 1;
    const int roster_size = static_cast<int>(s.roster.size());
    if (roster_size > 0 && u.selected.has)
        s.disc_number = u.selected.value < 1 ? 1 : (u.selected.value > roster_size ? roster_size : u.selected.value);
    if (!s.has_disc_arg && roster_size >= 2) {
        if (u.selected.has) {
            fs::path r = resolve_selected_disc(s.roster, s.disc_number, s.configured_disc);
            if (!r.empty()) s.configured_disc = normalize_disc_path_for_launch(r);
        } else {
            int idx = roster_index_for_disc(s.roster, s.configured_disc);
            if (idx >= 0) s.disc_number = idx + 1;
        }
    }

    if (u.memcard_dir.has) s.memcard_dir = anchor_on_exe_dir(argv0, u.memcard_dir.value).string();
    if (u.card1.has) s.card_path[0] = anchor_on_exe_dir(argv0, u.card1.value).string();
    if (u.card2.has) s.card_path[1] = anchor_on_exe_dir(argv0, u.card2.value).string();
    s.card_enabled[0] = u.enable1.has ? u.enable1.value : 1;
    s.card_enabled[1] = u.enable2.has ? u.enable2.value : 1;
    if (u.multitap_analog.has) sio_set_multitap_analog(u.multitap_analog.value ? 1 : 0);
    if (u.language.has) s.language = u.language.value;
    if (u.device[0].has) s.p1_device = u.device[0].value;
    if (u.device[1].has) s.p2_device = u.device[1].value;
    if (u.pad_mode[0].has) s.p1_mode = u.pad_mode[0].value;
    if (u.pad_mode[1].has) s.p2_mode = u.pad_mode[1].value;
    if (u.player_deadzone[0].has) s.p1_deadzone = u.player_deadzone[0].value;
    if (u.player_deadzone[1].has) s.p2_deadzone = u.player_deadzone[1].value;
    if (u.low_latency_input.has) s.low_latency_input = u.low_latency_input.value;
    if (u.vsync.has) s.vsync = u.vsync.value;
    if (u.render_thread.has) s.render_thread = u.render_thread.value;
    if (u.present_thread.has) s.present_thread = u.present_thread.value;
    if (u.frame_generation.has) s.frame_generation = u.frame_generation.value;
    if (u.frame_interpolation.has) s.frame_interpolation = u.frame_interpolation.value;
    if (u.frame_interpolation_fps.has) s.frame_interpolation_fps = u.frame_interpolation_fps.value;

    // Pad lock of the game, then the settings that mods own in this build.
    if (s.lock_mode) {
        s.p1_mode = s.game_p1_mode;
        s.p2_mode = s.game_p2_mode;
        if (s.game_p1_mode == 2 && s.game_p2_mode == 2) sio_set_multitap_analog(0);
    }
    if (s.auto_skip_fmv) {
        std::printf("corvane: Skip FMVs is mod-owned on PSX; ignoring the legacy Settings value\n");
        s.auto_skip_fmv = 0;
    }
    if (s.frame_interpolation || s.frame_interpolation_fps) {
        std::printf("corvane: Frame interpolation is mod-owned for this title; ignoring the legacy Settings value\n");
        s.frame_interpolation = 0;
        s.frame_interpolation_fps = 0;
    }
    if (s.aspect_num * 3 != s.aspect_den * 4) {
        std::printf("corvane: widescreen is mod-owned on PSX; clamping display aspect %d:%d -> 4:3\n", s.aspect_num,
                    s.aspect_den);
        s.aspect_num = 4;
        s.aspect_den = 3;
    }

    // Environment overrides, after the clamps (so they can switch a value on again).
    if (const char* v = std::getenv("PSX_LOW_LATENCY_INPUT")) s.low_latency_input = std::atoi(v) != 0;
    if (const char* v = std::getenv("PSX_VSYNC")) s.vsync = std::atoi(v);
    if (const char* v = std::getenv("PSX_SMOOTH_60FPS")) s.smooth_60fps = std::atoi(v) != 0;
    if (const char* v = std::getenv("PSX_FRAME_INTERPOLATION")) s.frame_interpolation = std::atoi(v) != 0;
    if (const char* v = std::getenv("PSX_FRAME_INTERPOLATION_FPS")) {
        const int fps = std::atoi(v);
        if (fps == 0 || fps >= 90) s.frame_interpolation_fps = fps;
    }

    // The writable-state folder from the command line replaces every other.
    if (s.has_memcard_dir_arg) {
        fs::path p(s.memcard_dir_arg);
        if (!memcard_dir_is_absolute(p)) p = exe / p;
        p = p.lexically_normal();
        s.memcard_dir = p.string();
        s.card_path[0].clear();
        s.card_path[1].clear();
        std::error_code ec;
        fs::create_directories(p, ec);
        if (ec || !fs::is_directory(p)) {
            std::fprintf(stderr, "corvane: cannot create --memcard-dir %s: %s\n", p.string().c_str(),
                         ec ? ec.message().c_str() : std::strerror(ENOTDIR));
            return 1;
        }
        std::printf("corvane: CLI writable-state directory = %s\n", p.string().c_str());
    }
    if (s.memcard_dir.empty()) s.memcard_dir = exe.string();
    return 0;
}

int arm_game_options(const CorvaneV4::GameConfig& game, const StartupSettings& s) {
    try {
        const fs::path file = game.config_path.parent_path() / "game_options.toml";
        CorvaneV4::GameOptions opts = CorvaneV4::load_game_options(file);
        if (opts.options.empty()) return 0;
        std::vector<std::uint32_t> addrs;
        std::vector<std::uint8_t> sizes;
        std::vector<const char*> names;
        std::vector<std::int32_t> mins, maxs;
        for (const CorvaneV4::GameOption& o : opts.options) {
            addrs.push_back(o.addr);
            sizes.push_back(static_cast<std::uint8_t>(o.size));
            names.push_back(o.name.c_str());
            mins.push_back(o.has_range ? static_cast<std::int32_t>(o.min) : INT32_MIN);
            maxs.push_back(o.has_range ? static_cast<std::int32_t>(o.max) : INT32_MAX);
        }
        const fs::path values = fs::path(s.memcard_dir) / ((s.game_id.empty() ? std::string("game") : s.game_id) + ".options");
        const int count = static_cast<int>(addrs.size());
        game_options_configure(values.string().c_str(), addrs.data(), sizes.data(), names.data(), mins.data(),
                               maxs.data(), count);
        std::printf("corvane: game options persistence armed (%d field(s)) -> %s\n", count, values.string().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corvane: game_options.toml ignored: %s\n", e.what());
    }
    return 0;
}
