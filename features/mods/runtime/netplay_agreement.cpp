// The mod plan both machines of a netplay session agree on: a lobby room's
// offer (this machine's selections changed to it, refused unless it resolves
// to the host's portable fingerprint) or, on a direct connection, each
// machine's own plan with a portable fingerprint. Mods are cleared for a
// vanilla session, and the player's selections saved before the first
// netplay commit come back when the session ends.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "features/mods/runtime/netplay_mods.h"
#include "features/mods/runtime/runtime_internal.h"
#include "features/mods/runtime/runtime_mods.h"

extern int g_psx_mod_function_entry_hooks;
extern int g_psx_mod_instruction_hooks;
extern int g_psx_mod_guest_functions;

namespace CorvaneV4 {
namespace {

constexpr int kMaxSwitchPasses = 8;
constexpr std::size_t kFingerprintPrefix = 16;
constexpr std::size_t kDigestDigits = 64;

NetplayMatchCapsSource s_caps_source = nullptr;
std::optional<ModPackageManager> s_offline_manager_before_netplay;
bool s_content_negotiation = false;

void set_error(std::string* error, const std::string& text) {
    if (error) *error = text;
}

bool refuse(std::string* error, const std::string& text) {
    set_error(error, text);
    return false;
}

// A C text of a fixed-size record field, never read past its end.
template <std::size_t N>
std::string field_text(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos || end + 1 == text.size()) break;  // a separator at the very end ends the list
        start = end + 1;
    }
    return out;
}

bool only_legacy_feature(const ModPackage& p) { return p.features.size() == 1 && p.features[0].legacy; }

const PsxLobbyPackageOffer* find_offer(const PsxLobbyMatchCaps& caps, const std::string& package_id) {
    const int count = std::min(caps.package_count, kPsxLobbyMaxPackages);
    for (int i = 0; i < count; ++i)
        if (field_text(caps.packages[i].package_id) == package_id) return &caps.packages[i];
    return nullptr;
}

// Switches off what the offer does not name; repeats while a pass changed
// something, since switching one feature can move another's state.
bool switch_off_unoffered(ModPackageManager& m, const PsxLobbyMatchCaps& caps, std::string* error) {
    for (int pass = 0; pass < kMaxSwitchPasses; ++pass) {
        bool changed = false;
        for (const auto& [id, versions] : m.packages) {
            const ModPackage* p = m.selected_package(id);
            if (!p) continue;
            const PsxLobbyPackageOffer* offer = find_offer(caps, id);
            if (only_legacy_feature(*p)) {
                const bool wanted = offer != nullptr;
                if (m.feature_enabled(id, p->features[0].id) == wanted) continue;
                std::string why;
                const bool ok = m.set_enabled(id, wanted, &why);
                if (!ok && wanted) return refuse(error, why);
                changed = true;
                continue;
            }
            const std::string list = offer ? field_text(offer->features) : std::string();
            for (const ModFeature& f : p->features) {
                const bool wanted = offer && feat_csv_wants(list.c_str(), f.id);
                if (m.feature_enabled(id, f.id) == wanted) continue;
                std::string why;
                if (m.set_feature_enabled(id, f.id, wanted, &why))
                    changed = true;
                else if (wanted)
                    return refuse(error, why);
            }
        }
        if (!changed) break;
    }
    return true;
}

bool switch_on_offered(ModPackageManager& m, const PsxLobbyMatchCaps& caps, std::string* error) {
    const int count = std::min(caps.package_count, kPsxLobbyMaxPackages);
    for (int i = 0; i < count; ++i) {
        const PsxLobbyPackageOffer& offer = caps.packages[i];
        const std::string id = field_text(offer.package_id);
        if (id.empty()) continue;
        const ModPackage* p = m.selected_package(id);
        if (!p) return refuse(error, id + " is not installed");
        std::string why;
        if (only_legacy_feature(*p)) {
            if (!m.set_enabled(id, true, &why)) return refuse(error, why);
            continue;
        }
        const std::string list = field_text(offer.features);
        for (const std::string& token : split(list, ',')) {
            std::string feature, options;
            feat_token_split(token, feature, options);
            bool known = false;
            for (const ModFeature& f : p->features) known = known || f.id == feature;
            if (!known) return refuse(error, p->id + ": unknown netplay feature " + feature);
        }
        const std::vector<ModFeature> features = p->features;
        for (const ModFeature& f : features) {
            const bool wanted = feat_csv_wants(list.c_str(), f.id);
            if (!m.set_feature_enabled(id, f.id, wanted, &why) && wanted) return refuse(error, why);
            if (wanted && !feat_csv_apply_options(m, id, f.id, list.c_str(), error)) return false;
        }
    }
    return true;
}

bool change_selections_to_offer(ModPackageManager& m, const PsxLobbyMatchCaps& caps, std::string* error) {
    const int count = std::min(caps.package_count, kPsxLobbyMaxPackages);
    for (int i = 0; i < count; ++i) {
        const std::string id = field_text(caps.packages[i].package_id);
        const std::string version = field_text(caps.packages[i].version);
        if (id.empty() || version.empty()) continue;
        std::string why;
        if (!m.select_version(id, version, &why))
            return refuse(error, why.empty() ? id + " " + version + " is not installed" : why);
    }
    return switch_off_unoffered(m, caps, error) && switch_on_offered(m, caps, error);
}

}  // namespace

void mod_runtime_set_match_caps_source(NetplayMatchCapsSource source) { s_caps_source = source; }

// The lobby room's match capabilities through the seam.
const PsxLobbyMatchCaps* netplay_match_caps() { return s_caps_source ? s_caps_source() : psx_lobby_match_caps(); }

void mod_runtime_set_netplay_content_negotiation(bool enabled) { s_content_negotiation = enabled; }
bool mod_runtime_netplay_content_negotiation() { return s_content_negotiation; }

void mod_runtime_forget_offline_manager() { s_offline_manager_before_netplay.reset(); }

bool mod_runtime_clear_for_netplay(std::string* error) {
    psx_mod_netplay_set_active(0);
    psx_mod_netplay_set_options_identity("");
    RuntimeMods& s = mod_runtime_state();
    if (!s.initialized) {
        if (error) error->clear();
        return true;
    }
    // The plan's hooks go with their tables (a later recount would otherwise
    // bring them back); the title's own netplay hooks stay counted.
    clear_function_entry_hooks();
    mod_forget_plan(s);
    s.effective_disc_path.clear();
    s.main_writes_handled = s.disc_patches_enabled = s.disc_patches_rejected = s.netplay_view_committed = false;
    s.last_error.clear();
    if (error) error->clear();
    std::printf("corvane: mods cleared for netplay (vanilla session)\n");
    std::fflush(stdout);
    return true;
}

void feat_token_split(const std::string& token, std::string& feature_id, std::string& options) {
    const std::size_t eq = token.find('=');
    feature_id = token.substr(0, eq);
    options = eq == std::string::npos ? std::string() : token.substr(eq + 1);
}

bool feat_csv_wants(const char* list, const std::string& feature_id) {
    if (!list) return false;
    for (const std::string& token : split(list, ',')) {
        std::string feature, options;
        feat_token_split(token, feature, options);
        if (feature == feature_id) return true;
    }
    return false;
}

bool feat_csv_apply_options(ModPackageManager& m, const std::string& package_id, const std::string& feature_id,
                            const char* list, std::string* error) {
    if (!list || !*list) return true;
    std::string options;
    bool found = false;
    for (const std::string& token : split(list, ',')) {
        std::string feature;
        feat_token_split(token, feature, options);
        if (feature == feature_id) {
            found = true;
            break;
        }
    }
    if (!found || options.empty()) return true;
    for (const std::string& item : split(options, '+')) {
        const std::size_t tilde = item.find('~');
        if (tilde == std::string::npos || tilde == 0)
            return refuse(error, package_id + "/" + feature_id + ": malformed option in netplay mod plan");
        const std::string option = item.substr(0, tilde);
        std::string why;
        if (!m.set_feature_option(package_id, feature_id, option, item.substr(tilde + 1), &why))
            return refuse(error,
                          why.empty() ? package_id + "/" + feature_id + ": unsupported netplay option " + option : why);
    }
    return true;
}

bool mod_runtime_commit_for_netplay(const std::filesystem::path& disc_path, std::string* error) {
    if (psx_mod_netplay_profile()) return mod_runtime_commit_netplay(disc_path, error);
    const PsxLobbyMatchCaps* caps = netplay_match_caps();
    if (!caps || !caps->valid) return mod_runtime_commit_for_direct_netplay(disc_path, error);
    if (caps->package_count <= 0) {
        mod_runtime_session_plan_fp().clear();
        return mod_runtime_clear_for_netplay(error);
    }
    const std::string host_fp = field_text(caps->fingerprint);
    if (host_fp.empty()) return refuse(error, "Netplay mod plan is missing its fingerprint.");
    RuntimeMods& s = mod_runtime_state();
    ModPackageManager saved = s.manager;
    const std::string saved_fp = mod_runtime_session_plan_fp();
    mod_runtime_set_session_plan_fp(host_fp);
    bool ok = !s.initialized || change_selections_to_offer(s.manager, *caps, error);
    ok = ok && mod_runtime_commit(disc_path, error, false);
    if (!ok) {
        s.manager = std::move(saved);
        mod_runtime_set_session_plan_fp(saved_fp);
        return false;
    }
    if (!s_offline_manager_before_netplay) s_offline_manager_before_netplay = std::move(saved);
    return true;
}

std::string mod_runtime_plan_fingerprint_portable() {
    const RuntimeMods& s = mod_runtime_state();
    if (!s.initialized) return {};
    const ModResolution plan = s.manager.resolve(s.game_id, s.exe_sha256, std::string(), false);
    if (!plan.ok) return {};
    for (const ModResolution::Resource& r : plan.resources)
        if (!r.media || r.sha256.size() != kDigestDigits) return {};
    return plan.fingerprint;
}

bool mod_runtime_commit_for_direct_netplay(const std::filesystem::path& disc_path, std::string* error) {
    if (psx_mod_netplay_profile()) return mod_runtime_commit_netplay(disc_path, error);
    RuntimeMods& s = mod_runtime_state();
    if (!s.initialized) {
        mod_runtime_session_plan_fp().clear();
        return true;
    }
    ModPackageManager saved = s.manager;
    const std::string saved_fp = mod_runtime_session_plan_fp();
    mod_runtime_session_plan_fp().clear();
    if (!mod_runtime_commit(disc_path, error, false)) {
        s.manager = std::move(saved);
        mod_runtime_set_session_plan_fp(saved_fp);
        return false;
    }
    const std::string portable = mod_runtime_plan_fingerprint_portable();
    if (portable.size() == kDigestDigits) {
        mod_runtime_set_session_plan_fp(portable);
        if (!s_offline_manager_before_netplay) s_offline_manager_before_netplay = std::move(saved);
        return true;
    }
    set_error(error, "LAN mods did not produce a verified content fingerprint.");
    s.manager = std::move(saved);
    mod_runtime_set_session_plan_fp(saved_fp);
    return false;
}

bool mod_runtime_verify_session_plan_fp(std::string* error) {
    const std::string session = mod_runtime_session_plan_fp();
    if (session.empty()) return true;
    const std::string local = mod_runtime_plan_fingerprint_portable();
    if (!local.empty() && local == session) return true;
    if (error) {
        *error = "this machine resolves the session's mods differently from the host";
        if (!local.empty())
            *error += " (host " + session.substr(0, kFingerprintPrefix) + ", here " +
                      local.substr(0, kFingerprintPrefix) + ")";
    }
    return false;
}

void mod_runtime_end_netplay() {
    if (psx_mod_netplay_is_active()) mod_runtime_clear_for_netplay(nullptr);
    if (!s_offline_manager_before_netplay) return;
    mod_runtime_clear_for_netplay(nullptr);
    RuntimeMods& s = mod_runtime_state();
    s.manager = std::move(*s_offline_manager_before_netplay);
    s_offline_manager_before_netplay.reset();
    mod_runtime_session_plan_fp().clear();
    s.last_plan = s.manager.resolve(s.game_id, s.exe_sha256, s.disc_sha256, true);
}

bool mod_runtime_commit_for_launch(const std::filesystem::path& disc_path, bool netplay, std::string* error) {
    if (!netplay) return mod_runtime_commit(disc_path, error, true);
    if (psx_mod_netplay_profile()) return mod_runtime_commit_netplay(disc_path, error);
    if (!s_content_negotiation) return mod_runtime_commit_netplay_view(disc_path, error);
    const PsxLobbyMatchCaps* caps = netplay_match_caps();
    if (caps && caps->valid) return mod_runtime_commit_for_netplay(disc_path, error);
    return mod_runtime_commit_for_direct_netplay(disc_path, error);
}

}  // namespace CorvaneV4
