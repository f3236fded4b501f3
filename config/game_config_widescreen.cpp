// The [widescreen] table of game.toml and its sub-tables, read in five passes:
// presentation/HUD keys and signed X bounds, [widescreen.cull], bg2d,
// backdrop and dome.
#include <set>

#include <fmt/format.h>

#include "config/config_values.h"
#include "config/game_config_internal.h"

namespace CorvaneV4::game_config_detail {
namespace {
using fmt::format;

constexpr std::uint32_t kPhysMask = 0x1FFFFFFFu;
constexpr std::uint32_t kPhysWordMask = 0x1FFFFFFCu;
constexpr std::size_t kMaxMaskedReject = 256;

std::uint32_t hex_key(const TomlValue& t, const char* key, const std::string& field) {
    return parse_hex(toml_string(t, key), field);
}

void read_signed_x_bounds(const TomlValue& ws, GameConfig& cfg, const std::string& path) {
    if (!toml_has(ws, "signed_x_bound")) return;
    std::set<std::uint32_t> seen;
    for (const TomlValue& e : toml_as_array(toml_at(ws, "signed_x_bound"))) {
        WidescreenSignedBoundSite s;
        s.address = hex_key(e, "address", "widescreen.signed_x_bound.address");
        s.expected = hex_key(e, "expected", "widescreen.signed_x_bound.expected");
        const std::uint32_t w = s.expected;
        if ((w & 0xFC000000u) != 0x24000000u && (w & 0xF4000000u) != 0x34000000u)
            fail(format("{}: [[widescreen.signed_x_bound]] expected must be LUI or ADDIU/ORI", path));
        if ((w & 0x2C000000u) == 0x24000000u) {
            if ((w >> 21) & 31) fail(format("{}: [[widescreen.signed_x_bound]] ADDIU/ORI expected must use rs=$zero", path));
            if (((w >> 16) & 31) == 0)
                fail(format("{}: [[widescreen.signed_x_bound]] ADDIU/ORI expected must not write $zero", path));
            if ((w & 0xFFFFu) == 0)
                fail(format("{}: [[widescreen.signed_x_bound]] ADDIU/ORI expected must have a non-zero signed screen "
                            "edge",
                            path));
        }
        if (!seen.insert(s.address & kPhysMask).second)
            fail(format("{}: duplicate [[widescreen.signed_x_bound]] address 0x{:08X}", path, s.address));
        cfg.signed_x_bound.push_back(s);
    }
}

void first_pass(const TomlValue& ws, GameConfig& cfg, const std::string& path) {
    auto has = [&](const char* k) { return toml_has(ws, k); };
    auto boolean = [&](const char* k, bool* out) {
        if (has(k)) *out = toml_bool(ws, k);
    };
    read_hex_list(ws, "sprite_tag_funcs", "widescreen.sprite_tag_funcs", cfg.sprite_tag_funcs);
    if (has("sprite_anchor_addr"))
        cfg.sprite_anchor_addr = hex_key(ws, "sprite_anchor_addr", "widescreen.sprite_anchor_addr");
    if (cfg.sprite_anchor_addr == 0 && !cfg.sprite_tag_funcs.empty())
        fail(format("{}: [widescreen] sprite_tag_funcs requires sprite_anchor_addr", path));
    boolean("hud_sprt_squash", &cfg.hud_sprt_squash);
    boolean("auto_ui_squash", &cfg.auto_ui_squash);
    if (has("auto_ui_anchor")) {
        std::string s = toml_string(ws, "auto_ui_anchor");
        if (s != "edges" && s != "in_place")
            fail(format("{}: [widescreen] auto_ui_anchor must be \"edges\" or \"in_place\", got \"{}\"", path, s));
        cfg.auto_ui_anchor = s == "in_place";
    }
    if (has("auto_ui_size")) {
        std::string s = toml_string(ws, "auto_ui_size");
        if (s != "original" && s != "proportional")
            fail(format("{}: [widescreen] auto_ui_size must be \"original\" or \"proportional\", got \"{}\"", path, s));
        cfg.auto_ui_size = s == "proportional";
    }
    boolean("full_2d", &cfg.full_2d);
    boolean("gte_game_mode", &cfg.gte_game_mode);
    boolean("precise_nclip", &cfg.precise_nclip);
    if (has("gameplay_state_addr") != has("gameplay_state_values"))
        fail(format("{}: [widescreen] gameplay_state_addr and gameplay_state_values must be set together", path));
    if (has("gameplay_state_addr")) {
        cfg.gameplay_state_addr = hex_key(ws, "gameplay_state_addr", "widescreen.gameplay_state_addr");
        read_hex_list(ws, "gameplay_state_values", "widescreen.gameplay_state_values", cfg.gameplay_state_values);
        if (cfg.gameplay_state_values.empty())
            fail(format("{}: [widescreen] gameplay_state_values must not be empty", path));
    }
    boolean("native_wide", &cfg.native_wide);
    boolean("nw_hud_corners", &cfg.nw_hud_corners);
    if (has("nw_left_hud_packet_lo") != has("nw_left_hud_packet_hi"))
        fail(format("{}: [widescreen] nw_left_hud_packet_lo and nw_left_hud_packet_hi must be set together", path));
    if (has("nw_left_hud_packet_lo")) {
        cfg.nw_left_hud_packet_lo = hex_key(ws, "nw_left_hud_packet_lo", "widescreen.nw_left_hud_packet_lo");
        cfg.nw_left_hud_packet_hi = hex_key(ws, "nw_left_hud_packet_hi", "widescreen.nw_left_hud_packet_hi");
        if (!(cfg.nw_left_hud_packet_lo < cfg.nw_left_hud_packet_hi))
            fail(format("{}: [widescreen] nw_left_hud_packet range is empty or reversed", path));
    }
    boolean("nw_backdrop", &cfg.nw_backdrop);
    boolean("clear_reveal", &cfg.clear_reveal);
    boolean("nw_flat_backdrop", &cfg.nw_flat_backdrop);
    boolean("nw_phase_backdrop", &cfg.nw_phase_backdrop);
    boolean("nw_textured_edges", &cfg.nw_textured_edges);
    if (has("nw_textured_edge_scale")) {
        std::int32_t v = std::int32_t(toml_integer(ws, "nw_textured_edge_scale"));
        if (v != 0 && std::uint32_t(v) - 100u > 300u)
            fail(format("{}: [widescreen] nw_textured_edge_scale must be 0 or in [100, 400]", path));
        cfg.nw_textured_edge_scale = v;
    }
    boolean("nw_full_mirror", &cfg.nw_full_mirror);
    read_signed_x_bounds(ws, cfg, path);
    boolean("offer", &cfg.offer);
    boolean("offer_ultrawide", &cfg.offer_ultrawide);
    boolean("adaptive_view", &cfg.adaptive_view);
}

void read_pattern_sites(const TomlValue& cull, GameConfig& cfg, const std::string& path) {
    if (toml_has(cull, "masked_reject")) {
        std::set<std::uint32_t> seen;
        for (const TomlValue& e : toml_as_array(toml_at(cull, "masked_reject"))) {
            WidescreenMaskedRejectSite s;
            s.address = hex_key(e, "address", "widescreen.cull.masked_reject.address");
            s.expected = hex_key(e, "expected", "widescreen.cull.masked_reject.expected");
            s.reject_mask = hex_key(e, "reject_mask", "widescreen.cull.masked_reject.reject_mask");
            bool bne_rs_zero = (s.expected & 0xFC1F0000u) == 0x14000000u && (s.expected & 0x03E00000u) != 0;
            if ((s.address & 3) != 0 || !bne_rs_zero || s.reject_mask == 0)
                fail("masked_reject needs aligned BNE reg,zero and nonzero reject_mask");
            if (!seen.insert(s.address & kPhysWordMask).second) fail("duplicate masked_reject address");
            cfg.masked_reject.push_back(s);
            if (cfg.masked_reject.size() > kMaxMaskedReject) fail("masked_reject supports at most 256 sites");
        }
    }
    if (toml_has(cull, "keep")) {
        std::set<std::uint32_t> seen;
        for (const TomlValue& e : toml_as_array(toml_at(cull, "keep"))) {
            WidescreenCullKeepSite s;
            s.address = hex_key(e, "address", "widescreen.cull.keep.address");
            s.expected = hex_key(e, "expected", "widescreen.cull.keep.expected");
            s.result = std::int32_t(toml_integer(e, "result"));
            if ((s.expected & 0xF8000000u) != 0x28000000u && (s.expected & 0xFC00003Eu) != 0x0000002Au)
                fail(format("{}: [[widescreen.cull.keep]] expected must be SLT/SLTU/SLTI/SLTIU", path));
            if (std::uint32_t(s.result) > 1) fail(format("{}: [[widescreen.cull.keep]] result must be 0 or 1", path));
            if (!seen.insert(s.address & kPhysMask).second)
                fail(format("{}: duplicate [[widescreen.cull.keep]] address 0x{:08X}", path, s.address));
            cfg.keep.push_back(s);
        }
    }
    if (toml_has(cull, "scale")) {
        std::set<std::uint32_t> seen;
        for (const TomlValue& e : toml_as_array(toml_at(cull, "scale"))) {
            WidescreenCullScaleSite s;
            s.address = hex_key(e, "address", "widescreen.cull.scale.address");
            s.expected = hex_key(e, "expected", "widescreen.cull.scale.expected");
            std::string operand = toml_string(e, "operand");
            if (operand != "rs" && operand != "rt")
                fail(format("{}: [[widescreen.cull.scale]] operand must be rs or rt", path));
            s.operand = operand == "rt" ? 1 : 0;
            s.half_extent = std::int32_t(toml_integer(e, "half_extent"));
            if (std::uint32_t(s.half_extent) - 1u > 1023u)
                fail(format("{}: [[widescreen.cull.scale]] half_extent must be 1..1024", path));
            if ((s.expected & 0xFC00003Eu) != 0x0000002Au)
                fail(format("{}: [[widescreen.cull.scale]] expected must be SLT/SLTU", path));
            if (!seen.insert(s.address & kPhysMask).second)
                fail(format("{}: duplicate [[widescreen.cull.scale]] address 0x{:08X}", path, s.address));
            cfg.scale.push_back(s);
        }
    }
    if (toml_has(cull, "angle")) {
        std::set<std::uint32_t> seen;
        for (const TomlValue& e : toml_as_array(toml_at(cull, "angle"))) {
            WidescreenAngleSite s;
            s.address = hex_key(e, "address", "widescreen.cull.angle.address");
            s.expected = hex_key(e, "expected", "widescreen.cull.angle.expected");
            const std::uint32_t op = s.expected >> 26, rs = (s.expected >> 21) & 31;
            const std::int32_t imm = std::int16_t(s.expected & 0xFFFFu);
            if ((op != 0x08 && op != 0x09) || rs != 0 || imm < 1 || imm > 1023)
                fail(format("{}: [[widescreen.cull.angle]] expected must be ADDI/ADDIU rt,zero,imm with imm in [1, "
                            "1023]",
                            path));
            if ((s.address & 3) != 0)
                fail(format("{}: cull-angle address 0x{:08X} is not instruction-aligned", path, s.address));
            if (!seen.insert(s.address & kPhysWordMask).second)
                fail(format("{}: duplicate cull-angle address 0x{:08X}", path, s.address));
            cfg.angle.push_back(s);
        }
    }
}

void read_aspect_cone_triple(const TomlValue& t, const char* key, std::array<std::uint32_t, 3>& out,
                             const std::string& path) {
    const TomlArray& arr = toml_as_array(toml_at(t, key));
    if (arr.size() != 3)
        fail(format("{}: [widescreen.cull.aspect_cone] {} must contain exactly three values", path, key));
    for (int i = 0; i < 3; ++i)
        out[i] = parse_hex(toml_as_string(arr[i]), format("widescreen.cull.aspect_cone.{}", key));
}

std::int32_t read_aspect_cone_register(const TomlValue& site, const char* key, std::int32_t fallback,
                                       const std::string& path) {
    std::int32_t v = toml_has(site, key) ? std::int32_t(toml_integer(site, key)) : fallback;
    if (std::uint32_t(v) > 31)
        fail(format("{}: [[widescreen.cull.aspect_cone.sites]] {} must be in [0, 31]", path, key));
    return v;
}

void read_aspect_cone(const TomlValue& cull, GameConfig& cfg, const std::string& path) {
    if (!toml_has(cull, "aspect_cone")) return;
    const TomlValue& t = toml_at(cull, "aspect_cone");
    const std::string msg = format("{}: [widescreen.cull.aspect_cone] ", path);
    cfg.forward_addr = hex_key(t, "forward_addr", "widescreen.cull.aspect_cone.forward_addr");
    cfg.object_type_offset = std::int32_t(toml_integer(t, "object_type_offset"));
    cfg.object_reg = std::int32_t(toml_integer(t, "object_reg"));
    cfg.x_reg = std::int32_t(toml_integer(t, "x_reg"));
    cfg.z_reg = std::int32_t(toml_integer(t, "z_reg"));
    cfg.y_reg = std::int32_t(toml_integer(t, "y_reg"));
    if (toml_has(t, "hysteresis_pixels")) cfg.hysteresis_pixels = std::int32_t(toml_integer(t, "hysteresis_pixels"));
    if (toml_has(t, "queue_reserve")) cfg.queue_reserve = std::int32_t(toml_integer(t, "queue_reserve"));
    if (std::uint32_t(cfg.object_type_offset) > 65535) fail(msg + "object_type_offset must be in [0, 65535]");
    if (std::uint32_t(cfg.object_reg | cfg.x_reg | cfg.z_reg | cfg.y_reg) >= 32)
        fail(msg + "register indices must be in [0, 31]");
    if (std::uint32_t(cfg.hysteresis_pixels) > 256 || std::uint32_t(cfg.queue_reserve) > 256)
        fail(msg + "hysteresis_pixels and queue_reserve must be in [0, 256]");
    if (cfg.forward_addr & 1) fail(msg + "forward_addr must be halfword-aligned");
    read_aspect_cone_triple(t, "queue_count_addrs", cfg.queue_count_addrs, path);
    const TomlArray& caps = toml_as_array(toml_at(t, "queue_capacities"));
    if (caps.size() != 3) fail(msg + "queue_capacities must contain exactly three values");
    for (int i = 0; i < 3; ++i) {
        std::int32_t c = std::int32_t(toml_as_integer(caps[i]));
        if (c < 0) fail(msg + "queue_capacities values must be non-negative");
        cfg.queue_capacities[i] = c;
    }
    read_aspect_cone_triple(t, "queue_type_masks", cfg.queue_type_masks, path);
    for (int q = 0; q < 3; ++q) {
        if (cfg.queue_count_addrs[q] & 1) fail(msg + "queue_count_addrs values must be halfword-aligned");
        if (cfg.queue_capacities[q] < 1 || cfg.queue_capacities[q] > 32767)
            fail(msg + "queue_capacities values must be in [1, 32767]");
        if (std::uint32_t(cfg.queue_reserve) >= std::uint32_t(cfg.queue_capacities[q]))
            fail(msg + "queue_reserve must be smaller than every queue capacity");
        if (q == 1 && (cfg.queue_type_masks[0] & cfg.queue_type_masks[1]))
            fail(msg + "queue_type_masks must not overlap");
        if (q == 2 && (cfg.queue_type_masks[2] & (cfg.queue_type_masks[0] | cfg.queue_type_masks[1])))
            fail(msg + "queue_type_masks must not overlap");
    }
    if (!toml_has(t, "sites") || toml_as_array(toml_at(t, "sites")).empty())
        fail(msg + "requires at least one [[...sites]] entry");
    std::set<std::uint32_t> seen;
    for (const TomlValue& e : toml_as_array(toml_at(t, "sites"))) {
        WidescreenAspectConeSite s;
        s.address = hex_key(e, "address", "widescreen.cull.aspect_cone.sites.address");
        s.expected = hex_key(e, "expected", "widescreen.cull.aspect_cone.sites.expected");
        const bool slt = (s.expected & 0xFC0007FFu) == 0x0000002Au, slti = (s.expected >> 26) == 0x0A;
        if (!slt && !slti)
            fail(format("{}: [[widescreen.cull.aspect_cone.sites]] expected must be signed SLTI or SLT", path));
        if (toml_has(e, "cosine_threshold"))
            s.cosine_threshold = std::int32_t(toml_integer(e, "cosine_threshold"));
        else
            s.cosine_threshold = slti ? std::int32_t(s.expected & 0xFFFFu) : -1;
        if (s.cosine_threshold < 1 || s.cosine_threshold > 1023)
            fail(format("{}: [[widescreen.cull.aspect_cone.sites]] cosine_threshold must be in [1, 1023] (and is "
                        "required for SLT)",
                        path));
        s.object_reg = read_aspect_cone_register(e, "object_reg", cfg.object_reg, path);
        s.x_reg = read_aspect_cone_register(e, "x_reg", cfg.x_reg, path);
        s.z_reg = read_aspect_cone_register(e, "z_reg", cfg.z_reg, path);
        s.y_reg = read_aspect_cone_register(e, "y_reg", cfg.y_reg, path);
        if (toml_has(e, "queue_guard")) s.queue_guard = toml_bool(e, "queue_guard");
        if (s.address & 3) fail(format("{}: aspect-cone address 0x{:08X} is not instruction-aligned", path, s.address));
        if (!seen.insert(s.address & kPhysWordMask).second)
            fail(format("{}: duplicate aspect-cone address 0x{:08X}", path, s.address));
        cfg.aspect_cone_sites.push_back(s);
    }
}

void read_cull(const TomlValue& cull, GameConfig& cfg, const std::string& path) {
    struct {
        const char* key;
        AddressList* list;
    } lists[] = {{"bias_sites", &cfg.bias_sites},
                 {"bias_lower_sites", &cfg.bias_lower_sites},
                 {"range_sites", &cfg.range_sites},
                 {"a1_sites", &cfg.a1_sites},
                 {"screen_x_sites", &cfg.screen_x_sites},
                 {"slti_sites", &cfg.slti_sites},
                 {"slti_lower_sites", &cfg.slti_lower_sites},
                 {"bltz_sites", &cfg.bltz_sites},
                 {"negsub_sites", &cfg.negsub_sites},
                 {"vxrange_sites", &cfg.vxrange_sites},
                 {"depth_sites", &cfg.depth_sites},
                 {"plane_nx_sites", &cfg.plane_nx_sites},
                 {"xclip_load_sites", &cfg.xclip_load_sites},
                 {"nclip_keep_sites", &cfg.nclip_keep_sites},
                 {"nclip_exact_sites", &cfg.nclip_exact_sites},
                 {"branch_keep_sites", &cfg.branch_keep_sites},
                 {"bgez_sites", &cfg.bgez_sites},
                 {"clip_edge_x_load_sites", &cfg.clip_edge_x_load_sites}};
    for (const auto& l : lists) read_hex_list(cull, l.key, format("widescreen.cull.{}", l.key), *l.list);
    if (toml_has(cull, "clip_edge_width")) {
        std::int64_t v = toml_integer(cull, "clip_edge_width");
        if (!in_range_u(v, 1, 1024)) fail(format("{}: [widescreen.cull] clip_edge_width must be 1..1024", path));
        cfg.clip_edge_width = std::uint32_t(v);
    }
    read_pattern_sites(cull, cfg, path);
    read_aspect_cone(cull, cfg, path);
    // Tested on the whole TOML integer: a value beyond 32 bits is out of range,
    // not its low half.
    for (auto [key, field] : {std::pair{"guard_pixels", &cfg.guard_pixels},
                              std::pair{"activation_guard_pixels", &cfg.activation_guard_pixels}}) {
        if (!toml_has(cull, key)) continue;
        std::int64_t v = toml_integer(cull, key);
        if (!in_range_u(v, 0, 256)) fail(format("{}: [widescreen.cull] {} must be in [0, 256]", path, key));
        *field = std::int32_t(v);
    }
    for (auto [key, list] : {std::pair{"screen_w_imms", &cfg.screen_w_imms}, std::pair{"screen_h_imms", &cfg.screen_h_imms}}) {
        if (!toml_has(cull, key)) continue;
        list->clear();
        read_hex_list(cull, key, format("widescreen.cull.{}", key), *list);
    }
    if (toml_has(cull, "auto_screen_x")) cfg.auto_screen_x = toml_bool(cull, "auto_screen_x");
    if (toml_has(cull, "auto_backdrop")) cfg.auto_backdrop = toml_bool(cull, "auto_backdrop");
}

void read_bg2d(const TomlValue& t, GameConfig& cfg) {
    auto hex = [&](const char* key, std::uint32_t* out) {
        if (toml_has(t, key)) *out = parse_hex(toml_string(t, key), format("widescreen.bg2d.{}", key));
    };
    auto count = [&](const char* key, std::uint32_t* out) {
        if (!toml_has(t, key)) return;
        std::int64_t v = toml_integer(t, key);
        if (!in_range_u(v, 1, 0xFFFFFFFFu)) fail(format("widescreen.bg2d.{} must be a positive 32-bit integer", key));
        *out = std::uint32_t(v);
    };
    hex("count_site", &cfg.count_site);
    hex("startcol_site", &cfg.startcol_site);
    hex("startx_site", &cfg.startx_site);
    hex("stream_left_site", &cfg.stream_left_site);
    hex("stream_right_site", &cfg.stream_right_site);
    hex("bufbase_site", &cfg.bufbase_site);
    hex("cap_site", &cfg.cap_site);
    hex("layer_base", &cfg.layer_base);
    hex("ring_base", &cfg.ring_base);
    hex("map_size_addr", &cfg.map_size_addr);
    hex("layer_stride_addr", &cfg.layer_stride_addr);
    count("ring_cols", &cfg.ring_cols);
    count("layer_count", &cfg.layer_count);
    count("layer_struct_stride", &cfg.layer_struct_stride);
    count("packet_cap", &cfg.packet_cap);
    if (cfg.ring_cols & (cfg.ring_cols - 1)) fail("widescreen.bg2d.ring_cols must be a power of two");
    hex("init_func", &cfg.init_func);
}

}  // namespace

void read_widescreen(const TomlValue& root, GameConfig& cfg, const std::string& path) {
    if (!toml_has(root, "widescreen")) return;
    first_pass(toml_at(root, "widescreen"), cfg, path);
    if (toml_has(toml_at(root, "widescreen"), "cull")) read_cull(toml_at(toml_at(root, "widescreen"), "cull"), cfg, path);
    const TomlValue& ws = toml_at(root, "widescreen");
    if (toml_has(ws, "bg2d")) read_bg2d(toml_at(ws, "bg2d"), cfg);
    if (toml_has(ws, "backdrop")) {
        const TomlValue& b = toml_at(ws, "backdrop");
        read_hex_list(b, "x_sites", "widescreen.backdrop.x_sites", cfg.x_sites);
        read_hex_list(b, "unsquash_funcs", "widescreen.backdrop.unsquash_funcs", cfg.unsquash_funcs);
    }
    if (toml_has(ws, "dome")) read_hex_list(toml_at(ws, "dome"), "call_sites", "widescreen.dome.call_sites", cfg.call_sites);
}

}  // namespace CorvaneV4::game_config_detail
