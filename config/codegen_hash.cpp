#include "config/codegen_hash.h"

#include <algorithm>
#include <string_view>
#include <tuple>

namespace CorvaneV4 {
namespace {

constexpr std::uint32_t kSeed = 0x8FA669A6u;
constexpr std::uint32_t kFnvPrime = 0x01000193u;
constexpr std::uint32_t kPhysMask = 0x1FFFFFFFu;
constexpr std::uint32_t kDefaultScreenWidth = 320;

class ConfigHash {
public:
    void byte(std::uint8_t b) { state_ = (state_ ^ b) * kFnvPrime; }
    void label(std::string_view text) {
        for (char c : text) byte(std::uint8_t(c));
        byte(0);
    }
    void word(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) byte(std::uint8_t(v >> (8 * i)));
    }
    void flag(bool b) { word(b ? 1u : 0u); }
    void words(std::string_view text, AddressList list) {
        label(text);
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        word(std::uint32_t(list.size()));
        for (std::uint32_t v : list) word(v);
    }
    // A site block: label, count, then each record's fields in sort order.
    template <typename Site, typename Key, typename Fields>
    void sites(std::string_view text, std::vector<Site> list, Key key, Fields fields) {
        label(text);
        word(std::uint32_t(list.size()));
        std::sort(list.begin(), list.end(), [&](const Site& a, const Site& b) { return key(a) < key(b); });
        for (const Site& s : list) fields(*this, s);
    }
    std::uint32_t state() const { return state_; }

private:
    std::uint32_t state_ = kSeed;
};

}  // namespace

std::uint32_t overlay_codegen_config_hash(const GameConfig& c) {
    ConfigHash h;
    h.words("sprite_tag_funcs", c.sprite_tag_funcs);
    h.words("mod_function_entry_funcs", c.mod_function_entry_funcs);
    if (!c.masked_reject.empty())
        h.sites("cull_masked_reject", c.masked_reject,
                [](const WidescreenMaskedRejectSite& s) { return s.address & kPhysMask; },
                [](ConfigHash& h, const WidescreenMaskedRejectSite& s) {
                    h.word(s.address & kPhysMask), h.word(s.expected), h.word(s.reject_mask);
                });
    if (!c.mod_instruction_sites.empty()) h.words("mod_instruction_sites", c.mod_instruction_sites);
    h.words("cull_bias", c.bias_sites);
    if (!c.bias_lower_sites.empty()) h.words("cull_bias_lower", c.bias_lower_sites);
    h.words("cull_range", c.range_sites);
    h.words("cull_a1", c.a1_sites);
    h.words("cull_screen_x", c.screen_x_sites);
    h.words("cull_slti", c.slti_sites);
    h.words("cull_slti_lower", c.slti_lower_sites);
    h.words("cull_bltz", c.bltz_sites);
    h.words("cull_negsub", c.negsub_sites);
    h.words("cull_vxrange", c.vxrange_sites);
    h.words("cull_depth", c.depth_sites);
    h.words("cull_plane_nx", c.plane_nx_sites);
    h.words("cull_xclip_load", c.xclip_load_sites);
    h.words("cull_nclip_keep", c.nclip_keep_sites);
    h.words("cull_nclip_exact", c.nclip_exact_sites);
    h.words("cull_branch_keep", c.branch_keep_sites);
    h.words("cull_w_imms", c.screen_w_imms);
    h.words("cull_h_imms", c.screen_h_imms);
    h.words("backdrop_x", c.x_sites);
    h.words("backdrop_unsquash", c.unsquash_funcs);
    if (!c.bgez_sites.empty()) h.words("cull_bgez", c.bgez_sites);
    if (!c.clip_edge_x_load_sites.empty()) {
        h.words("cull_clip_edge_x_load", c.clip_edge_x_load_sites);
        h.word(c.clip_edge_width != 0        ? c.clip_edge_width
               : !c.screen_w_imms.empty() ? c.screen_w_imms.front()
                                          : kDefaultScreenWidth);
    }
    if (!c.local_viewport_width_sites.empty()) h.words("local_viewport_width", c.local_viewport_width_sites);
    h.label("flags");
    h.flag(c.auto_screen_x);
    h.flag(c.auto_backdrop);
    h.word(c.init_func);
    h.word(std::uint32_t(c.guard_pixels));
    h.word(std::uint32_t(c.activation_guard_pixels));
    h.sites("signed_x_bounds", c.signed_x_bound,
            [](const WidescreenSignedBoundSite& s) { return std::tuple(s.address, s.expected); },
            [](ConfigHash& h, const WidescreenSignedBoundSite& s) { h.word(s.address), h.word(s.expected); });
    h.sites("cull_keep", c.keep,
            [](const WidescreenCullKeepSite& s) { return std::tuple(s.address, s.expected, std::uint32_t(s.result)); },
            [](ConfigHash& h, const WidescreenCullKeepSite& s) {
                h.word(s.address), h.word(s.expected), h.word(std::uint32_t(s.result));
            });
    if (!c.scale.empty())
        h.sites("cull_scale", c.scale, [](const WidescreenCullScaleSite& s) { return s.address; },
                [](ConfigHash& h, const WidescreenCullScaleSite& s) {
                    h.word(s.address), h.word(s.expected), h.word(std::uint32_t(s.operand)),
                        h.word(std::uint32_t(s.half_extent));
                });
    h.sites("cull_angle", c.angle, [](const WidescreenAngleSite& s) { return std::tuple(s.address, s.expected); },
            [](ConfigHash& h, const WidescreenAngleSite& s) { h.word(s.address), h.word(s.expected); });
    h.sites("aspect_cone", c.aspect_cone_sites,
            [](const WidescreenAspectConeSite& s) { return std::tuple(s.address, s.expected); },
            [](ConfigHash& h, const WidescreenAspectConeSite& s) {
                h.word(s.address), h.word(s.expected), h.word(std::uint32_t(s.cosine_threshold));
                h.word(std::uint32_t(s.object_reg)), h.word(std::uint32_t(s.x_reg)), h.word(std::uint32_t(s.z_reg));
                h.word(std::uint32_t(s.y_reg)), h.flag(s.queue_guard);
            });
    h.word(c.forward_addr);
    for (std::int32_t v : {c.object_type_offset, c.object_reg, c.x_reg, c.z_reg, c.y_reg, c.hysteresis_pixels,
                           c.queue_reserve})
        h.word(std::uint32_t(v));
    for (std::uint32_t v : c.queue_count_addrs) h.word(v);
    for (std::int32_t v : c.queue_capacities) h.word(std::uint32_t(v));
    for (std::uint32_t v : c.queue_type_masks) h.word(v);
    h.sites("instruction_patches", c.patch,
            [](const RecompilerPatch& p) { return std::tuple(p.address & kPhysMask, p.expected, p.replacement); },
            [](ConfigHash& h, const RecompilerPatch& p) {
                h.word(p.address & kPhysMask), h.word(p.expected), h.word(p.replacement);
            });
    h.label("load_charge_batch");
    h.flag(c.load_charge_batch);
    AddressList batch = c.load_charge_batch_funcs;
    std::sort(batch.begin(), batch.end());
    h.word(std::uint32_t(batch.size()));
    for (std::uint32_t v : batch) h.word(v);
    return h.state();
}

}  // namespace CorvaneV4
