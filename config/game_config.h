// game.toml: the game's identity, code-generation settings, netplay rules,
// load acceleration, widescreen sites, runtime defaults and draw-distance
// clamps, read strictly into one plain record.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "config/runtime_config.h"

namespace CorvaneV4 {

using AddressList = std::vector<std::uint32_t>;

// One instruction replacement of the generated code.
struct RecompilerPatch {
    std::string id;
    std::uint32_t address = 0;
    std::uint32_t expected = 0;
    std::uint32_t replacement = 0;
    std::string note;
};

struct WidescreenSignedBoundSite {
    std::uint32_t address = 0;
    std::uint32_t expected = 0;
};
struct WidescreenMaskedRejectSite {
    std::uint32_t address = 0;
    std::uint32_t expected = 0;
    std::uint32_t reject_mask = 0;
};
struct WidescreenCullKeepSite {
    std::uint32_t address = 0;
    std::uint32_t expected = 0;
    std::int32_t result = 0;
};
struct WidescreenCullScaleSite {
    std::uint32_t address = 0;
    std::uint32_t expected = 0;
    std::int32_t operand = 0;  // 0 rs, 1 rt
    std::int32_t half_extent = 0;
};
struct WidescreenAngleSite {
    std::uint32_t address = 0;
    std::uint32_t expected = 0;
};
struct WidescreenAspectConeSite {
    std::uint32_t address = 0;
    std::uint32_t expected = 0;
    std::int32_t cosine_threshold = 0;
    std::int32_t object_reg = 0;
    std::int32_t x_reg = 0;
    std::int32_t z_reg = 0;
    std::int32_t y_reg = 0;
    bool queue_guard = true;
};

struct DrawDistanceClampSite {
    std::uint32_t address = 0;
    std::uint32_t expected = 0;
    std::uint32_t reg = 0;
    std::int32_t max = 0;
};

struct GameConfig {
    std::filesystem::path config_path;
    std::filesystem::path project_root;
    std::string name;
    std::string id;
    std::string region;
    std::int32_t players = 1;
    std::filesystem::path exe;
    std::uint32_t load_address = 0;
    std::uint32_t entry_pc = 0;
    std::uint32_t text_size = 0;
    std::uint32_t stack_base = 0;
    std::vector<std::filesystem::path> discs;
    std::vector<std::string> disc_serials;
    bool has_disc_crc = false;
    std::uint32_t disc_crc = 0;
    std::string disc_sha1;

    // [netplay]
    bool require_cue = false;
    std::int32_t required_tracks = 0;
    bool has_required_leadout_lba = false;
    std::uint32_t required_leadout_lba = 0;
    std::string required_disc_fp;
    std::vector<std::string> required_disc_fps;
    std::string local_viewport;
    std::string local_viewport_aspect;
    std::string local_viewport_renderer;
    AddressList local_viewport_width_sites;
    std::uint32_t local_viewport_state_addr = 0;
    AddressList local_viewport_state_values;
    bool content_negotiation = false;

    // [recompiler]
    std::filesystem::path seeds;
    std::filesystem::path bios_thunks;
    std::filesystem::path bios_config;
    std::filesystem::path out_dir;
    bool strict = true;
    std::string discovery = "whole-image";
    std::string out_stem;
    std::vector<RecompilerPatch> patch;

    RuntimeConfig runtime;

    // [widescreen], first group
    AddressList sprite_tag_funcs;
    std::uint32_t sprite_anchor_addr = 0;
    bool hud_sprt_squash = false;
    bool auto_ui_squash = false;
    bool auto_ui_anchor = false;  // true: "in_place"
    bool auto_ui_size = false;    // true: "proportional"

    // [data_shards] and the remaining [recompiler] lists
    AddressList data_shards_funcs;
    AddressList mod_function_entry_funcs;
    AddressList mod_instruction_sites;
    AddressList hot_funcs;
    bool load_charge_batch = false;
    AddressList load_charge_batch_funcs;

    // [load_accel.vsync_query]
    std::uint32_t func = 0;
    std::uint32_t counter_addr = 0;
    std::uint32_t gpustat_ptr_addr = 0;
    std::uint32_t timer1_ptr_addr = 0;
    std::uint32_t timer1_cache_addr = 0;
    AddressList event_horizon_sites;
    AddressList event_horizon_extra_sites;
    bool event_horizon_any = false;

    // [widescreen.cull] lists
    AddressList bias_sites, bias_lower_sites, range_sites, a1_sites, screen_x_sites, slti_sites, slti_lower_sites,
        bltz_sites, negsub_sites, vxrange_sites, depth_sites, plane_nx_sites, xclip_load_sites, nclip_keep_sites,
        nclip_exact_sites, branch_keep_sites;

    std::vector<WidescreenCullKeepSite> keep;
    std::vector<WidescreenCullScaleSite> scale;
    std::vector<WidescreenAngleSite> angle;
    std::vector<WidescreenAspectConeSite> aspect_cone_sites;

    // [widescreen.cull.aspect_cone] block
    std::uint32_t forward_addr = 0;
    std::int32_t object_type_offset = 0;
    std::int32_t object_reg = 0;
    std::int32_t x_reg = 0;
    std::int32_t z_reg = 0;
    std::int32_t y_reg = 0;
    std::int32_t hysteresis_pixels = 0;
    std::int32_t queue_reserve = 0;
    std::array<std::uint32_t, 3> queue_count_addrs{};
    std::array<std::int32_t, 3> queue_capacities{};
    std::array<std::uint32_t, 3> queue_type_masks{};

    std::int32_t guard_pixels = 0;
    std::int32_t activation_guard_pixels = 0;
    AddressList screen_w_imms{320, 321};
    AddressList screen_h_imms{224, 241};
    AddressList x_sites;         // [widescreen.backdrop]
    AddressList unsquash_funcs;  // [widescreen.backdrop]
    AddressList call_sites;      // [widescreen.dome]
    bool auto_screen_x = false;
    bool auto_backdrop = false;
    bool full_2d = false;
    bool gte_game_mode = false;
    bool precise_nclip = false;
    std::uint32_t gameplay_state_addr = 0;
    AddressList gameplay_state_values;
    bool native_wide = true;
    bool nw_hud_corners = false;
    std::uint32_t nw_left_hud_packet_lo = 0;
    std::uint32_t nw_left_hud_packet_hi = 0;
    bool nw_backdrop = false;
    bool clear_reveal = false;
    bool nw_flat_backdrop = false;
    bool nw_phase_backdrop = false;
    bool nw_textured_edges = false;
    std::int32_t nw_textured_edge_scale = 0;
    bool nw_full_mirror = false;
    std::vector<WidescreenSignedBoundSite> signed_x_bound;
    bool offer = true;
    bool offer_vulkan = false;
    bool adaptive_view = false;
    bool offer_ultrawide = false;

    // [widescreen.bg2d]
    std::uint32_t count_site = 0;
    std::uint32_t startcol_site = 0;
    std::uint32_t startx_site = 0;
    std::uint32_t stream_left_site = 0;
    std::uint32_t stream_right_site = 0;
    std::uint32_t bufbase_site = 0;
    std::uint32_t cap_site = 0;
    std::uint32_t layer_base = 0x800971F8u;
    std::uint32_t ring_base = 0x800A21B8u;
    std::uint32_t map_size_addr = 0x800CD338u;
    std::uint32_t layer_stride_addr = 0x8008EC10u;
    std::uint32_t ring_cols = 64;
    std::uint32_t layer_count = 3;
    std::uint32_t layer_struct_stride = 84;
    std::uint32_t init_func = 0;
    std::uint32_t packet_cap = 1000;

    AddressList bgez_sites;
    AddressList clip_edge_x_load_sites;
    std::uint32_t clip_edge_width = 0;
    std::vector<WidescreenMaskedRejectSite> masked_reject;

    std::vector<DrawDistanceClampSite> clamp;
};

// Reads game.toml (absolute, or relative to the working folder). Throws
// std::runtime_error at the first problem, in the file's reading order; the
// TOML library's lookup and type errors pass through.
GameConfig load_game_config(const std::filesystem::path& path);

// True when `instruction` is an accepted ALU instruction that reads general
// register `reg` (1..31) as a source operand.
bool draw_distance_clamp_reads(std::uint32_t instruction, std::uint32_t reg);

}  // namespace CorvaneV4
