#include "config/game_config.h"

#include <optional>
#include <set>
#include <system_error>

#include <fmt/format.h>

#include "config/config_values.h"
#include "config/game_config_internal.h"
#include "config/host_paths.h"
#include "config/ps1_exe.h"

namespace CorvaneV4 {
namespace game_config_detail {

void read_hex_list(const TomlValue& table, const std::string& key, const std::string& field, AddressList& out) {
    if (!toml_has(table, key)) return;
    for (const std::string& s : toml_string_array(table, key)) out.push_back(parse_hex(s, field));
}

}  // namespace game_config_detail

namespace {
using namespace game_config_detail;
using fmt::format;
namespace fs = std::filesystem;

constexpr std::uint32_t kDefaultStackBase = 0x801FFFF0u;

void read_identity(const TomlValue& root, GameConfig& cfg, const std::string& path, std::string* exe_text) {
    const TomlValue* game = nullptr;
    if (toml_has(root, "game"))
        game = &toml_at(root, "game");
    else if (toml_has(root, "program"))
        game = &toml_at(root, "program");
    else
        fail(format("{}: missing [game] (or [program]) block", path));
    const TomlValue& g = *game;
    cfg.name = toml_string(g, "name");
    if (toml_has(g, "id")) cfg.id = toml_string(g, "id");
    if (toml_has(g, "region")) cfg.region = toml_string(g, "region");
    if (toml_has(g, "players")) cfg.players = std::int32_t(toml_integer(g, "players"));
    if (toml_has(g, "exe"))
        *exe_text = toml_string(g, "exe");
    else if (toml_has(g, "rom"))
        *exe_text = toml_string(g, "rom");
    else
        fail(format("{}: [game] missing 'exe' or 'rom' field", path));
    cfg.exe = host_resolve(cfg.project_root, *exe_text);

    std::optional<Corvane::PS1Executable> exe;
    if (!toml_has(g, "load_address") || !toml_has(g, "entry_pc") || !toml_has(g, "text_size") ||
        !toml_has(g, "stack_base")) {
        std::string ignored;
        exe = Corvane::PS1ExeParser::parse_file(cfg.exe, ignored);
    }
    if (toml_has(g, "load_address"))
        cfg.load_address = parse_hex(toml_string(g, "load_address"), "game.load_address");
    else if (exe)
        cfg.load_address = exe->header.load_address();
    else
        fail("game.toml: missing 'load_address' in [game] and could not auto-detect from EXE header");
    if (toml_has(g, "entry_pc"))
        cfg.entry_pc = parse_hex(toml_string(g, "entry_pc"), "game.entry_pc");
    else
        cfg.entry_pc = exe ? exe->header.initial_pc() : cfg.load_address;
    if (toml_has(g, "text_size"))
        cfg.text_size = parse_hex(toml_string(g, "text_size"), "game.text_size");
    else if (exe)
        cfg.text_size = (exe->header.text_size() + 0xFFFu) & ~0xFFFu;
    else
        fail("game.toml: missing 'text_size' in [game] and could not auto-detect from EXE header");
    if (toml_has(g, "stack_base"))
        cfg.stack_base = parse_hex(toml_string(g, "stack_base"), "game.stack_base");
    else
        cfg.stack_base = exe && exe->header.stack_base() != 0 ? exe->header.stack_base() : kDefaultStackBase;

    if (toml_has(g, "discs")) {
        for (const std::string& d : toml_string_array(g, "discs")) cfg.discs.push_back(host_resolve(cfg.project_root, d));
    } else if (toml_has(g, "disc")) {
        cfg.discs.push_back(host_resolve(cfg.project_root, toml_string(g, "disc")));
    }
    if (toml_has(g, "disc_serials")) cfg.disc_serials = toml_string_array(g, "disc_serials");
    if (toml_has(g, "disc_crc")) {
        cfg.disc_crc = parse_hex(toml_string(g, "disc_crc"), "game.disc_crc");
        cfg.has_disc_crc = true;
    }
    if (toml_has(g, "disc_sha1")) cfg.disc_sha1 = ascii_lower(toml_string(g, "disc_sha1"));
}

void read_netplay(const TomlValue& root, GameConfig& cfg) {
    if (!toml_has(root, "netplay")) return;
    const TomlValue& t = toml_at(root, "netplay");
    if (toml_has(t, "content_negotiation")) cfg.content_negotiation = toml_bool(t, "content_negotiation");
    if (toml_has(t, "require_cue")) cfg.require_cue = toml_bool(t, "require_cue");
    if (toml_has(t, "required_tracks")) cfg.required_tracks = std::int32_t(toml_integer(t, "required_tracks"));
    if (toml_has(t, "required_leadout_lba"))
        cfg.required_leadout_lba = std::uint32_t(toml_integer(t, "required_leadout_lba"));
    if (toml_has(t, "required_disc_fp")) cfg.required_disc_fp = ascii_lower(toml_string(t, "required_disc_fp"));
    if (toml_has(t, "required_disc_fps"))
        for (const std::string& s : toml_string_array(t, "required_disc_fps"))
            cfg.required_disc_fps.push_back(ascii_lower(s));
    if (toml_has(t, "local_viewport")) {
        cfg.local_viewport = ascii_lower(toml_string(t, "local_viewport"));
        if (!cfg.local_viewport.empty() && cfg.local_viewport != "vertical_split")
            fail(format("[netplay] local_viewport must be \"vertical_split\", got '{}'", cfg.local_viewport));
    }
    if (toml_has(t, "local_viewport_aspect")) {
        cfg.local_viewport_aspect = ascii_lower(toml_string(t, "local_viewport_aspect"));
        const std::string& a = cfg.local_viewport_aspect;
        if (!a.empty()) {
            if (a != "16:9" && a != "21:9" && a != "fixed" && a != "adaptive")
                fail(format("[netplay] local_viewport_aspect must be \"16:9\", \"21:9\", \"fixed\", or \"adaptive\", "
                            "got '{}'",
                            a));
            if (cfg.local_viewport.empty()) fail("[netplay] local_viewport_aspect requires local_viewport");
        }
    }
    read_hex_list(t, "local_viewport_width_sites", "netplay.local_viewport_width_sites", cfg.local_viewport_width_sites);
    if (toml_has(t, "local_viewport_renderer")) {
        cfg.local_viewport_renderer = ascii_lower(toml_string(t, "local_viewport_renderer"));
        if (cfg.local_viewport_renderer != "native_wide" && cfg.local_viewport_renderer != "projection")
            fail(format("[netplay] local_viewport_renderer must be \"native_wide\" or \"projection\", got '{}'",
                        cfg.local_viewport_renderer));
        if (cfg.local_viewport.empty()) fail("[netplay] local_viewport_renderer requires local_viewport");
    }
    if (!cfg.local_viewport_width_sites.empty()) {
        if (cfg.local_viewport_renderer != "projection")
            fail("[netplay] local_viewport_width_sites requires projection renderer");
        if (cfg.local_viewport_width_sites.size() > 16)
            fail("[netplay] local_viewport_width_sites supports at most 16 sites");
        std::set<std::uint32_t> seen;
        for (std::uint32_t a : cfg.local_viewport_width_sites) {
            std::uint32_t phys = a & 0x1FFFFFFFu;
            if (a % 4 != 0 || phys >= 0x800000u)
                fail("[netplay] local_viewport_width_sites requires aligned main RAM addresses");
            if (!seen.insert(phys).second) fail("[netplay] duplicate local_viewport_width_sites address");
        }
    }
    bool has_addr = toml_has(t, "local_viewport_state_addr"), has_values = toml_has(t, "local_viewport_state_values");
    if (has_addr != has_values)
        fail("[netplay] local_viewport_state_addr and local_viewport_state_values must be set together");
    if (has_addr) {
        if (cfg.local_viewport.empty()) fail("[netplay] local_viewport_state_addr requires local_viewport");
        cfg.local_viewport_state_addr =
            parse_hex(toml_string(t, "local_viewport_state_addr"), "netplay.local_viewport_state_addr");
        read_hex_list(t, "local_viewport_state_values", "netplay.local_viewport_state_values",
                      cfg.local_viewport_state_values);
        if (cfg.local_viewport_state_values.empty()) fail("[netplay] local_viewport_state_values must not be empty");
    }
    cfg.has_required_leadout_lba = toml_has(t, "required_leadout_lba");
}

void read_recompiler(const TomlValue& root, GameConfig& cfg, const std::string& path, const std::string& exe_text) {
    if (!toml_has(root, "recompiler")) fail(format("{}: missing [recompiler] block", path));
    const TomlValue& t = toml_at(root, "recompiler");
    if (!toml_has(t, "seeds")) fail(format("{}: [recompiler] missing 'seeds' field", path));
    cfg.seeds = host_resolve(cfg.project_root, toml_string(t, "seeds"));
    if (toml_has(t, "bios_thunks")) cfg.bios_thunks = host_resolve(cfg.project_root, toml_string(t, "bios_thunks"));
    if (toml_has(t, "bios_config")) cfg.bios_config = host_resolve(cfg.project_root, toml_string(t, "bios_config"));
    cfg.out_dir = host_resolve(cfg.project_root, toml_has(t, "out_dir") ? toml_string(t, "out_dir") : "generated");
    if (toml_has(t, "strict")) cfg.strict = toml_bool(t, "strict");
    if (toml_has(t, "discovery")) {
        cfg.discovery = toml_string(t, "discovery");
        if (cfg.discovery != "whole-image" && cfg.discovery != "reachable")
            fail(format("{}: [recompiler].discovery must be 'whole-image' or 'reachable'", path));
    }
    if (toml_has(t, "out_stem")) {
        cfg.out_stem = toml_string(t, "out_stem");
    } else {
        // The file name of the text as written: after the last '/' or '\'.
        std::size_t cut = exe_text.find_last_of("/\\");
        cfg.out_stem = derive_out_stem(cut == std::string::npos ? exe_text : exe_text.substr(cut + 1));
    }
    if (toml_has(t, "patch")) {
        std::set<std::string> ids;
        std::set<std::uint32_t> physical;
        for (const TomlValue& e : toml_as_array(toml_at(t, "patch"))) {
            RecompilerPatch p;
            p.id = toml_string(e, "id");
            p.address = parse_hex(toml_string(e, "address"), "recompiler.patch.address");
            p.expected = parse_hex(toml_string(e, "expected"), "recompiler.patch.expected");
            p.replacement = parse_hex(toml_string(e, "replacement"), "recompiler.patch.replacement");
            if (toml_has(e, "note")) p.note = toml_string(e, "note");
            if (p.id.empty()) fail("recompiler.patch.id must not be empty");
            if (p.address % 4 != 0)
                fail(format("{}: recompiler patch '{}' address 0x{:08X} is not instruction-aligned", path, p.id,
                            p.address));
            if (!ids.insert(p.id).second) fail(format("{}: duplicate [[recompiler.patch]] id '{}'", path, p.id));
            std::uint32_t phys = p.address & 0x1FFFFFFFu;
            if (!physical.insert(phys).second)
                fail(format("{}: duplicate [[recompiler.patch]] physical address 0x{:08X} (KUSEG/KSEG aliases are one "
                            "site)",
                            path, phys));
            cfg.patch.push_back(std::move(p));
        }
    }
    if (toml_has(root, "video")) {
        const TomlValue& v = toml_at(root, "video");
        if (toml_has(v, "offer_vulkan")) cfg.offer_vulkan = toml_bool(v, "offer_vulkan");
    }
    if (toml_has(root, "data_shards"))
        read_hex_list(toml_at(root, "data_shards"), "funcs", "data_shards.funcs", cfg.data_shards_funcs);
    if (toml_has(t, "mod_instruction_sites"))
        for (const std::string& s : toml_string_array(t, "mod_instruction_sites")) {
            std::uint32_t a = parse_hex(s, "recompiler.mod_instruction_sites");
            if (a > 0xBFFFFFFFu || (a & 0x1F800003u) != 0) fail("mod instruction site must be aligned main RAM");
            cfg.mod_instruction_sites.push_back(a);
        }
    read_hex_list(t, "mod_function_entry_funcs", "recompiler.mod_function_entry_funcs", cfg.mod_function_entry_funcs);
    read_hex_list(t, "hot_funcs", "recompiler.hot_funcs", cfg.hot_funcs);
    if (toml_has(t, "load_charge_batch")) cfg.load_charge_batch = toml_bool(t, "load_charge_batch");
    read_hex_list(t, "load_charge_batch_funcs", "recompiler.load_charge_batch_funcs", cfg.load_charge_batch_funcs);
    if (cfg.load_charge_batch && cfg.load_charge_batch_funcs.empty()) cfg.load_charge_batch_funcs = cfg.hot_funcs;
}

void read_load_accel(const TomlValue& root, GameConfig& cfg, const std::string& path) {
    if (!toml_has(root, "load_accel")) return;
    const TomlValue& la = toml_at(root, "load_accel");
    if (!toml_has(la, "vsync_query")) return;
    const TomlValue& t = toml_at(la, "vsync_query");
    static const char* const kKeys[] = {"func", "counter_addr", "gpustat_ptr_addr", "timer1_ptr_addr",
                                        "timer1_cache_addr"};
    int present = 0;
    for (const char* k : kKeys) present += toml_has(t, k) ? 1 : 0;
    if (present != 0 && present != 5)
        fail(format("{}: [load_accel.vsync_query] func, counter_addr, gpustat_ptr_addr, timer1_ptr_addr, and "
                    "timer1_cache_addr must be set together",
                    path));
    if (present == 0) return;
    std::uint32_t* fields[] = {&cfg.func, &cfg.counter_addr, &cfg.gpustat_ptr_addr, &cfg.timer1_ptr_addr,
                               &cfg.timer1_cache_addr};
    for (int i = 0; i < 5; ++i)
        *fields[i] = parse_hex(toml_string(t, kKeys[i]), std::string("load_accel.vsync_query.") + kKeys[i]);
    read_hex_list(t, "event_horizon_sites", "load_accel.vsync_query.event_horizon_sites", cfg.event_horizon_sites);
    read_hex_list(t, "event_horizon_extra_sites", "load_accel.vsync_query.event_horizon_extra_sites",
                  cfg.event_horizon_extra_sites);
    if (toml_has(t, "event_horizon_any")) cfg.event_horizon_any = toml_bool(t, "event_horizon_any");
}

void read_draw_distance(const TomlValue& root, GameConfig& cfg, const std::string& path) {
    if (!toml_has(root, "draw_distance")) return;
    const TomlValue& dd = toml_at(root, "draw_distance");
    if (!toml_has(dd, "clamp")) return;
    std::set<std::uint32_t> seen;
    for (const TomlValue& e : toml_as_array(toml_at(dd, "clamp"))) {
        std::uint32_t address = parse_hex(toml_string(e, "address"), "draw_distance.clamp.address");
        std::uint32_t expected = parse_hex(toml_string(e, "expected"), "draw_distance.clamp.expected");
        std::int64_t reg = toml_integer(e, "reg");
        std::int64_t max = toml_integer(e, "max");
        if (address % 4 != 0)
            fail(format("{}: draw-distance clamp address 0x{:08X} is not instruction-aligned", path, address));
        if (!seen.insert(address & 0x1FFFFFFCu).second)
            fail(format("{}: duplicate draw-distance clamp address 0x{:08X}", path, address));
        if (reg < 1 || reg > 31) fail(format("{}: draw-distance clamp at 0x{:08X}: reg must be 1..31", path, address));
        if (max < INT32_MIN || max > INT32_MAX)
            fail(format("{}: draw-distance clamp at 0x{:08X}: max is not a signed 32-bit value", path, address));
        if (!draw_distance_clamp_reads(expected, std::uint32_t(reg)))
            fail(format("{}: draw-distance clamp at 0x{:08X}: expected 0x{:08X} must be an ALU instruction that reads "
                        "reg {}",
                        path, address, expected, reg));
        cfg.clamp.push_back({address, expected, std::uint32_t(reg), std::int32_t(max)});
    }
}

}  // namespace

bool draw_distance_clamp_reads(std::uint32_t w, std::uint32_t reg) {
    if (reg < 1 || reg > 31) return false;
    const std::uint32_t op = w >> 26, rs = (w >> 21) & 31, rt = (w >> 16) & 31, fn = w & 63;
    if (op >= 0x08 && op <= 0x0E) return rs == reg;
    if (op != 0) return false;
    if (fn == 0x00 || fn == 0x02 || fn == 0x03) return rt == reg;
    if (fn == 0x04 || fn == 0x06 || fn == 0x07 || (fn >= 0x20 && fn <= 0x27) || fn == 0x2A || fn == 0x2B)
        return rs == reg || rt == reg;
    return false;
}

GameConfig load_game_config(const fs::path& given) {
    GameConfig cfg;
    cfg.config_path = host_make_absolute(given);
    const std::string path = cfg.config_path.string();
    std::error_code ec;
    fs::file_status st = fs::status(cfg.config_path, ec);
    if (st.type() == fs::file_type::not_found || st.type() == fs::file_type::none)
        throw std::runtime_error(format("game config not found: {}", path));
    cfg.project_root = find_project_root(cfg.config_path);
    TomlValue root;
    try {
        root = toml_parse_file(cfg.config_path);
    } catch (const TomlSyntaxError& e) {
        throw std::runtime_error(format("TOML syntax error in {}: {}", path, e.what()));
    }
    std::string exe_text;
    read_identity(root, cfg, path, &exe_text);
    read_netplay(root, cfg);
    read_recompiler(root, cfg, path, exe_text);
    read_load_accel(root, cfg, path);
    game_config_detail::read_widescreen(root, cfg, path);
    cfg.runtime = parse_runtime_block(root, cfg.project_root);
    read_draw_distance(root, cfg, path);
    return cfg;
}

}  // namespace CorvaneV4
