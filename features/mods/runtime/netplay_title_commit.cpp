// The netplay session of a title with a registered netplay profile: no
// package content runs; the plan holds the title's simulation plug-in (and
// its renderer plug-in when needed) and the options of the title's settings
// feature, whose settings fingerprint must equal the host's.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "features/mods/packages/plugin_registry.h"
#include "features/mods/runtime/netplay_mods.h"
#include "features/mods/runtime/runtime_mods.h"

namespace CorvaneV4 {
namespace {

// Names this kind of fingerprint and its version; every peer writes the same text.
constexpr char kSettingsFingerprintTag[] = "corvane-netplay-opts-v1";
static_assert(sizeof kSettingsFingerprintTag == 23 + 1);

bool fail(std::string* error, const char* text) {
    if (error) *error = text;
    return false;
}

bool offer_used(const PsxLobbyMatchCaps* caps) { return caps && caps->valid && caps->package_count != 0; }

template <std::size_t N>
std::string field_text(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

}  // namespace

bool prepare_profile_settings(const PSXModNetplayProfile& profile, const PsxLobbyMatchCaps* caps, ModResolution& plan,
                              std::string& fingerprint, std::string* error) {
    const RuntimeMods& s = mod_runtime_state();
    if (!s.initialized) return fail(error, "Title netplay settings catalog is not initialized");
    fingerprint.clear();
    if (!profile.settings_package) return true;
    const std::string package_id = profile.settings_package;
    const std::string feature_id = profile.settings_feature;
    const ModPackage* package = s.manager.selected_package(package_id);
    const bool has_feature = package && std::any_of(package->features.begin(), package->features.end(),
                                                    [&](const ModFeature& f) { return f.id == feature_id; });
    if (!has_feature) return fail(error, "Title netplay settings feature is not installed");
    ModPackageManager scratch = s.manager;
    std::string why;
    if (!scratch.set_feature_enabled(package_id, feature_id, true, &why)) return fail(error, why.c_str());
    const bool use_offer = offer_used(caps);
    std::string offered_list;
    if (use_offer) {
        const PsxLobbyPackageOffer& entry = caps->packages[0];
        if (caps->package_count != 1 || field_text(entry.package_id) != package->id ||
            field_text(entry.version) != package->version)
            return fail(error, "Title netplay profile accepts only its declared settings package");
        offered_list = field_text(entry.features);
        std::string first, options;
        feat_token_split(offered_list.substr(0, offered_list.find(',')), first, options);
        if (first != feature_id || offered_list.find(',') != std::string::npos)
            return fail(error, "Title netplay profile accepts only its declared settings feature");
    }
    for (const ModOption& o : package->options) {
        if (o.feature != feature_id) continue;
        const std::string value =
            use_offer ? o.default_value : s.manager.feature_option_value(package_id, feature_id, o.id);
        if (!scratch.set_feature_option(package_id, feature_id, o.id, value, &why)) return fail(error, why.c_str());
    }
    if (use_offer && !feat_csv_apply_options(scratch, package_id, feature_id, offered_list.c_str(), error))
        return false;

    ModSelection selection;
    selection.version = package->version;
    ModFeatureSelection& feature = selection.features[feature_id];
    feature.enabled = feature.explicitly_set = true;
    for (const ModOption& o : package->options)
        if (o.feature == feature_id) feature.values[o.id] = scratch.feature_option_value(package_id, feature_id, o.id);
    plan.selections[package_id] = selection;

    std::string text = std::string(kSettingsFingerprintTag) + "\n" + package_id + "\n" + package->version + "\n" +
                       feature_id + "\n";
    for (const auto& [option, value] : feature.values) text += option + "=" + value + "\n";  // ascending by id
    fingerprint = fingerprint_text(text);
    return true;
}

bool mod_runtime_netplay_settings_fingerprint(const PsxLobbyMatchCaps& caps, std::string& fingerprint,
                                              std::string* error) {
    fingerprint.clear();
    const PSXModNetplayProfile* p = psx_mod_netplay_profile();
    if (!p || !p->settings_package || !caps.valid || caps.package_count != 1)
        return fail(error, "Title netplay settings offer is missing");
    ModResolution scratch;
    return prepare_profile_settings(*p, &caps, scratch, fingerprint, error);
}

bool mod_runtime_commit_netplay(const std::filesystem::path& disc_path, std::string* error) {
    mod_runtime_clear_for_netplay(error);
    const PSXModNetplayProfile* profile = psx_mod_netplay_profile();
    if (!profile) return true;
    const PSXModNetplayProfile& p = *profile;
    RuntimeMods& s = mod_runtime_state();
    if (!s.initialized || !mod_plugin_registered(p.simulation_plugin))
        return fail(error, "Title netplay simulation plugin is not registered");
    ModResolution plan;
    std::string fingerprint;
    const PsxLobbyMatchCaps* caps = netplay_match_caps();
    if (!prepare_profile_settings(p, caps, plan, fingerprint, error)) return false;
    if (p.settings_package && offer_used(caps) && fingerprint != field_text(caps->fingerprint))
        return fail(error, "Title netplay settings fingerprint does not match the host offer");
    const bool renderer_needed =
        psx_mod_netplay_aspect() != 0 ||
        (p.renderer_option &&
         s.manager.feature_option_value(plan, p.settings_package, p.settings_feature, p.renderer_option) ==
             p.renderer_option_value);
    if (renderer_needed && p.renderer_plugin && !mod_plugin_registered(p.renderer_plugin))
        return fail(error, "Title netplay renderer plugin is not registered");
    if (offer_used(caps) && !p.settings_package)
        return fail(error, "Title netplay profile does not accept package mod plans");
    if (!psx_mod_netplay_set_options_identity(fingerprint.c_str()))
        return fail(error, "Title netplay settings identity is invalid");

    plan.ok = true;
    if (fingerprint.empty()) {
        plan.fingerprint = p.version;
    } else {
        char identity[65];
        plan.fingerprint = psx_mod_netplay_content_identity("", identity) ? identity : "";
    }
    ModResolution::Plugin simulation;
    simulation.id = p.simulation_plugin;
    simulation.package_id = p.settings_package ? p.settings_package : "";
    simulation.feature_id = p.settings_feature ? p.settings_feature : "";
    plan.plugins.push_back(simulation);
    if (renderer_needed && p.renderer_plugin) {
        ModResolution::Plugin renderer;
        renderer.id = p.renderer_plugin;
        plan.plugins.push_back(renderer);
    }
    s.stock_disc_path = disc_path;
    s.plan = std::move(plan);
    mod_runtime_session_plan_fp().clear();
    psx_mod_netplay_set_active(1);
    std::printf("corvane: title netplay profile %s (%s)\n", p.version, p.simulation_plugin);
    std::fflush(stdout);
    return true;
}

}  // namespace CorvaneV4
