// Own-view mods in a netplay session without content negotiation: each
// player keeps only the features whose plug-ins all declare a netplay role
// and that change nothing shared (no executable writes, disc overlays or
// derived disc). The player's own selections are never changed or saved.
#include <algorithm>
#include <cstdio>
#include <map>

#include "features/mods/runtime/disc_media.h"
#include "features/mods/runtime/netplay_mods.h"
#include "features/mods/runtime/runtime_mods.h"

namespace CorvaneV4 {
namespace {

constexpr const char* kWholePackage = "/*";

std::string feature_key(const std::string& package_id, const std::string& feature_id) {
    return package_id + "/" + feature_id;
}

}  // namespace

std::vector<std::string> mod_runtime_netplay_view_features(const ModResolution& plan) {
    std::map<std::string, bool> keep;
    for (const ModResolution::Plugin& p : plan.plugins) {
        bool role = p.netplay_local_view || p.netplay_input || p.netplay_host_output;
        const std::string key = feature_key(p.package_id, p.feature_id);
        if (auto it = keep.find(key); it != keep.end()) role = role && it->second;
        keep[key] = role;
    }
    for (const ModResolution::Write& w : plan.writes) keep[feature_key(w.package_id, w.feature_id)] = false;
    for (const ModResolution::Overlay& o : plan.overlays) keep[feature_key(o.package_id, o.feature_id)] = false;
    for (const ModResolution::DerivedDisc& d : plan.derived_discs) keep[d.package_id + kWholePackage] = false;
    std::vector<std::string> out;
    for (const auto& [key, kept] : keep) {
        if (!kept) continue;
        const std::string package = key.substr(0, key.find('/'));
        if (!keep.count(package + kWholePackage)) out.push_back(key);
    }
    return out;
}

bool mod_runtime_commit_netplay_view(const std::filesystem::path& disc_path, std::string* error) {
    if (psx_mod_netplay_profile()) return mod_runtime_commit_netplay(disc_path, error);
    std::string own_error;
    mod_runtime_clear_for_netplay(&own_error);
    RuntimeMods& s = mod_runtime_state();
    if (!s.initialized) return true;
    if (disc_path != s.stock_disc_path) {
        std::string digest;
        if (!sha256_file(disc_path, digest, nullptr)) digest.clear();
        s.stock_disc_path = disc_path;
        s.disc_sha256 = digest;
    }
    const ModResolution own = s.manager.resolve(s.game_id, s.exe_sha256, s.disc_sha256, false);
    if (!own.ok) return true;
    const std::vector<std::string> features = mod_runtime_netplay_view_features(own);
    if (features.empty()) return true;

    std::map<std::string, ModSelection> filtered = s.manager.selections;
    for (const auto& [id, versions] : s.manager.packages) {
        const ModPackage* p = s.manager.selected_package(id);
        if (!p) continue;
        for (const ModFeature& f : p->features) {
            if (f.legacy) continue;
            ModFeatureSelection& entry = filtered[id].features[f.id];
            if (std::find(features.begin(), features.end(), feature_key(id, f.id)) != features.end()) continue;
            entry.enabled = false;
            entry.explicitly_set = true;
        }
    }
    std::swap(s.manager.selections, filtered);
    ModResolution kept = s.manager.resolve(s.game_id, s.exe_sha256, s.disc_sha256, false);
    std::swap(s.manager.selections, filtered);

    if (install_plan(s, std::move(kept), false, false, &own_error)) {
        s.netplay_view_committed = true;
        for (const std::string& key : features)
            std::printf("corvane: netplay keeps %s for this player's own view only\n", key.c_str());
        std::fflush(stdout);
        if (error) error->clear();
        return true;
    }
    std::fprintf(stderr, "corvane: netplay own-view mods unavailable (%s)\n", own_error.c_str());
    mod_runtime_clear_for_netplay(error);
    return true;
}

bool mod_runtime_netplay_view_active() {
    const RuntimeMods& s = mod_runtime_state();
    return s.plan.ok && s.netplay_view_committed && !s.plan.plugins.empty();
}

bool mod_runtime_netplay_input_active() {
    const RuntimeMods& s = mod_runtime_state();
    if (!s.netplay_view_committed || !s.plan.ok) return false;
    for (const ModResolution::Plugin& p : s.plan.plugins)
        if (p.netplay_input) return true;
    return false;
}

}  // namespace CorvaneV4
