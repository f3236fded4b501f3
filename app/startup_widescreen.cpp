// The widescreen tables of game.toml handed to the GPU's widescreen layer:
// the mode and target aspect, the HUD and scene options, the native-wide
// options, every culling-site list, the aspect cone, the angle and backdrop
// sites, and the local viewport of a netplay split screen.
#include <cstdio>
#include <vector>

#include "app/startup.h"
#include "config/game_config.h"
#include "render/gl/gl_renderer.h"
#include "runtime/core/gte.h"
#include "runtime/gpu/ws_bg2d.h"
#include "runtime/gpu/ws_tags.h"

namespace {

int count_of(const CorvaneV4::AddressList& l) { return static_cast<int>(l.size()); }

template <class T, class F>
std::vector<u32> column(const std::vector<T>& records, F field) {
    std::vector<u32> out;
    out.reserve(records.size());
    for (const T& r : records) out.push_back(static_cast<u32>(field(r)));
    return out;
}

// Whether the game's configuration gives any site the interpreter must ask
// about, or switches an automatic detector on. Without one every lookup of
// the site hooks answers no, so the interpreter runs without them (their
// presence keeps every instruction off its fast path).
bool interpreter_sites_configured(const CorvaneV4::GameConfig& g) {
    const size_t lists = g.local_viewport_width_sites.size() + g.signed_x_bound.size() + g.bias_sites.size() +
                         g.slti_sites.size() + g.range_sites.size() + g.slti_lower_sites.size() +
                         g.bias_lower_sites.size() + g.negsub_sites.size() + g.vxrange_sites.size() +
                         g.depth_sites.size() + g.plane_nx_sites.size() + g.xclip_load_sites.size() +
                         g.bltz_sites.size() + g.bgez_sites.size() + g.branch_keep_sites.size() +
                         g.clip_edge_x_load_sites.size() + g.keep.size() + g.masked_reject.size() + g.scale.size() +
                         g.angle.size() + g.aspect_cone_sites.size() + g.x_sites.size();
    return lists > 0 || g.auto_screen_x || g.auto_backdrop;
}

}  // namespace

void apply_widescreen_config(const CorvaneV4::GameConfig& g) {
    using namespace CorvaneV4;
    const int num = g.runtime.aspect_width, den = g.runtime.aspect_height;
    const bool wide = num * 3 != den * 4;
    const int mode = !wide ? 0 : (g.native_wide ? 2 : 1);
    gte_set_display_aspect(mode == 1 ? num : 4, mode == 1 ? den : 3);
    gpu_ws_configure(num, den, g.sprite_anchor_addr, g.hud_sprt_squash ? 1 : 0, mode);

    // Netplay split screen.
    gpu_ws_set_local_viewport_width_sites(g.local_viewport_width_sites.data(), count_of(g.local_viewport_width_sites));
    gpu_ws_set_local_viewport_native_wide(g.local_viewport == "vertical_split" && g.local_viewport_renderer != "projection");
    gpu_ws_set_local_viewport_state_gate(g.local_viewport_state_addr, g.local_viewport_state_values.data(),
                                         count_of(g.local_viewport_state_values));

    // Presentation, HUD and scene options.
    gpu_ws_set_auto_ui_squash(g.auto_ui_squash);
    gpu_ws_set_auto_ui_in_place(g.auto_ui_anchor);
    gpu_ws_set_auto_ui_proportional(g.auto_ui_size);
    gpu_ws_set_full_2d(g.full_2d);
    gpu_ws_bg2d_configure(g.layer_base, g.ring_base, g.map_size_addr, g.layer_stride_addr,
                          static_cast<i32>(g.ring_cols), g.layer_count, static_cast<i32>(g.layer_struct_stride),
                          static_cast<i32>(g.packet_cap));
    gpu_ws_set_gte_game_mode(g.gte_game_mode);
    gpu_ws_set_precise_nclip(g.precise_nclip);
    gpu_ws_set_gameplay_state_gate(g.gameplay_state_addr, g.gameplay_state_values.data(),
                                   count_of(g.gameplay_state_values));
    gpu_ws_set_nw_hud_corners(g.nw_hud_corners);
    gpu_ws_set_nw_left_hud_packet_range(g.nw_left_hud_packet_lo, g.nw_left_hud_packet_hi);
    gpu_ws_set_nw_backdrop(g.nw_backdrop);
    gpu_ws_set_nw_flat_backdrop(g.nw_flat_backdrop);
    gpu_ws_set_nw_phase_backdrop(g.nw_phase_backdrop);
    gpu_ws_set_nw_textured_edges(g.nw_textured_edges, g.nw_textured_edge_scale);
    gl_renderer_set_wide_fast(g.nw_full_mirror ? 0 : 1);
    const std::vector<u32> sx_pcs = column(g.signed_x_bound, [](const WidescreenSignedBoundSite& s) { return s.address; });
    const std::vector<u32> sx_ins = column(g.signed_x_bound, [](const WidescreenSignedBoundSite& s) { return s.expected; });
    gpu_ws_set_signed_x_bound_sites(sx_pcs.data(), sx_ins.data(), static_cast<int>(sx_pcs.size()));
    gpu_ws_set_clear_reveal(g.clear_reveal);
    gpu_ws_set_cull_guard_pixels(g.guard_pixels);
    gpu_ws_set_activation_guard_pixels(g.activation_guard_pixels);

    // Culling sites.
    gpu_ws_set_explicit_cull_sites(g.bias_sites.data(), count_of(g.bias_sites), g.slti_sites.data(),
                                   count_of(g.slti_sites), g.range_sites.data(), count_of(g.range_sites));
    gpu_ws_set_slti_lower_cull_sites(g.slti_lower_sites.data(), count_of(g.slti_lower_sites));
    gpu_ws_set_bias_lower_cull_sites(g.bias_lower_sites.data(), count_of(g.bias_lower_sites));
    gpu_ws_set_negsub_cull_sites(g.negsub_sites.data(), count_of(g.negsub_sites));
    gpu_ws_set_vxrange_cull_sites(g.vxrange_sites.data(), count_of(g.vxrange_sites));
    gpu_ws_set_depth_cull_sites(g.depth_sites.data(), count_of(g.depth_sites));
    gpu_ws_set_plane_nx_sites(g.plane_nx_sites.data(), count_of(g.plane_nx_sites));
    gpu_ws_set_xclip_load_sites(g.xclip_load_sites.data(), count_of(g.xclip_load_sites));
    gpu_ws_set_branch_cull_sites(g.bltz_sites.data(), count_of(g.bltz_sites), g.bgez_sites.data(),
                                 count_of(g.bgez_sites), g.branch_keep_sites.data(), count_of(g.branch_keep_sites));
    const u32 edge_width = g.clip_edge_width ? g.clip_edge_width : (g.screen_w_imms.empty() ? 320u : g.screen_w_imms[0]);
    gpu_ws_set_clip_edge_x_load_sites(g.clip_edge_x_load_sites.data(), count_of(g.clip_edge_x_load_sites), edge_width);
    const auto keep_pc = column(g.keep, [](const WidescreenCullKeepSite& s) { return s.address; });
    const auto keep_in = column(g.keep, [](const WidescreenCullKeepSite& s) { return s.expected; });
    const auto keep_v = column(g.keep, [](const WidescreenCullKeepSite& s) { return s.result; });
    gpu_ws_set_cull_keep_sites(keep_pc.data(), keep_in.data(), keep_v.data(), static_cast<int>(keep_pc.size()));
    const auto mr_pc = column(g.masked_reject, [](const WidescreenMaskedRejectSite& s) { return s.address; });
    const auto mr_in = column(g.masked_reject, [](const WidescreenMaskedRejectSite& s) { return s.expected; });
    const auto mr_m = column(g.masked_reject, [](const WidescreenMaskedRejectSite& s) { return s.reject_mask; });
    gpu_ws_set_masked_reject_sites(mr_pc.data(), mr_in.data(), mr_m.data(), static_cast<int>(mr_pc.size()));
    const auto sc_pc = column(g.scale, [](const WidescreenCullScaleSite& s) { return s.address; });
    const auto sc_in = column(g.scale, [](const WidescreenCullScaleSite& s) { return s.expected; });
    const auto sc_side = column(g.scale, [](const WidescreenCullScaleSite& s) { return s.operand; });
    std::vector<i32> sc_w;
    for (const WidescreenCullScaleSite& s : g.scale) sc_w.push_back(s.half_extent);
    gpu_ws_set_cull_scale_sites(sc_pc.data(), sc_in.data(), sc_side.data(), sc_w.data(), static_cast<int>(sc_pc.size()));
    const auto an_pc = column(g.angle, [](const WidescreenAngleSite& s) { return s.address; });
    const auto an_in = column(g.angle, [](const WidescreenAngleSite& s) { return s.expected; });
    gpu_ws_set_angle_sites(an_pc.data(), an_in.data(), static_cast<int>(an_pc.size()));

    // Aspect cone.
    const auto& cs = g.aspect_cone_sites;
    const auto c_pc = column(cs, [](const WidescreenAspectConeSite& s) { return s.address; });
    const auto c_in = column(cs, [](const WidescreenAspectConeSite& s) { return s.expected; });
    std::vector<i32> c_g, c_o, c_x, c_y, c_z, c_q;
    for (const WidescreenAspectConeSite& s : cs) {
        c_g.push_back(s.cosine_threshold);
        c_o.push_back(s.object_reg);
        c_x.push_back(s.x_reg);
        c_y.push_back(s.y_reg);
        c_z.push_back(s.z_reg);
        c_q.push_back(s.queue_guard ? 1 : 0);
    }
    u32 caps[3];
    for (int q = 0; q < 3; ++q) caps[q] = static_cast<u32>(g.queue_capacities[q]);
    gpu_ws_set_aspect_cone(c_pc.data(), c_in.data(), c_g.data(), c_o.data(), c_x.data(), c_y.data(), c_z.data(),
                           c_q.data(), static_cast<int>(cs.size()), g.forward_addr, g.object_type_offset,
                           g.hysteresis_pixels, static_cast<u32>(g.queue_reserve), g.queue_count_addrs.data(), caps,
                           g.queue_type_masks.data());
    gpu_ws_set_auto_hooks(g.auto_screen_x, g.auto_backdrop);
    if (!g.screen_w_imms.empty() || !g.screen_h_imms.empty())
        gpu_ws_set_cull_imms(g.screen_w_imms.data(), count_of(g.screen_w_imms), g.screen_h_imms.data(),
                             count_of(g.screen_h_imms));
    if (!g.x_sites.empty()) psx_ws_set_backdrop_sites(g.x_sites.data(), count_of(g.x_sites));
    if (interpreter_sites_configured(g)) ws_install_interpreter_sites();
}
