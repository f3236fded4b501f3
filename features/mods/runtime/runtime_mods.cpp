// The mod runtime's start-up half: initialisation (catalogue, selections,
// texture-pack folders, executable digest), the commit of the selected plan
// against the chosen disc, and the installation of a resolved plan, which
// leaves the committed plan untouched when anything refuses it.
#include "features/mods/runtime/runtime_mods.h"

#include <cstdio>
#include <cstdlib>

#include "app/launch_timing.h"
#include "features/mods/packages/mod_rules.h"
#include "features/mods/runtime/disc_media.h"
#include "features/mods/runtime/netplay_mods.h"

namespace fs = std::filesystem;

namespace CorvaneV4 {
namespace {

constexpr const char* kHdTexturesPlugin = "psx.hd-textures";

std::string sanitised_game_id(const std::string& id) {
    std::string out = id;
    for (char& c : out) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!keep) c = '_';
    }
    return out.empty() ? "game" : out;
}

void provide_texture_pack_folders(RuntimeMods& s) {
    for (const auto& [id, versions] : s.manager.packages) {
        const ModPackage* p = s.manager.selected_package(id);
        if (!p) continue;
        bool targeted = false;
        for (const ModTarget& t : p->targets)
            if (t.game_id == s.game_id || t.game_id == "*") targeted = true;
        if (!targeted) continue;
        for (const ModPlugin& plugin : p->plugins) {
            if (plugin.id != kHdTexturesPlugin) continue;
            if (!s.manager.feature_resource_path(id, plugin.feature, "pack").empty()) continue;
            const ModResource* r = find_resource(*p, plugin.feature, "pack");
            if (!r || (r->format != "folder" && r->format != "directory")) continue;
            std::error_code ec;
            const fs::path folder = fs::absolute(s.manager.root / "texture-packs" / sanitised_game_id(s.game_id), ec);
            if (!ec) fs::create_directories(folder / "replacements", ec);
            if (!ec) fs::create_directories(folder / "dumps", ec);
            if (ec) {
                std::fprintf(stderr, "corvane: texture pack folder: %s\n", ec.message().c_str());
                continue;
            }
            std::string why;
            if (!s.manager.set_feature_resource_path(id, plugin.feature, "pack", folder, &why))
                std::fprintf(stderr, "corvane: texture pack folder: %s\n", why.c_str());
        }
    }
}

bool fail_with(RuntimeMods& s, std::string* error) {
    if (error) *error = s.last_error;
    return false;
}

void index_sectors(RuntimeMods& s) {
    s.raw_write_index.clear();
    s.user_write_index.clear();
    s.raw_overlay_index.clear();
    s.user_overlay_index.clear();
    for (std::uint64_t i = 0; i < s.plan.writes.size(); ++i) {
        const ModResolution::Write& w = s.plan.writes[i];
        if (w.target == ModPatchTarget::disc_raw)
            s.raw_write_index[static_cast<std::uint32_t>(w.address / 2352)].push_back(i);
        else if (w.target == ModPatchTarget::disc_user)
            s.user_write_index[static_cast<std::uint32_t>(w.address / 2048)].push_back(i);
    }
    for (std::uint64_t j = 0; j < s.plan.overlays.size(); ++j) {
        const ModResolution::Overlay& o = s.plan.overlays[j];
        if (o.payload.empty()) continue;
        const bool raw = o.target == ModPatchTarget::disc_raw;
        const std::uint64_t size = raw ? 2352 : 2048;
        auto& index = raw ? s.raw_overlay_index : s.user_overlay_index;
        const std::uint64_t last = (o.offset + o.payload.size() - 1) / size;
        for (std::uint64_t sector = o.offset / size; sector <= last; ++sector)
            index[static_cast<std::uint32_t>(sector)].push_back(j);
    }
}

}  // namespace

void mod_forget_plan(RuntimeMods& s) {
    s.plan = ModResolution{};
    s.last_plan = ModResolution{};
    index_sectors(s);  // of the empty plan: no sector is written or overlaid
}

RuntimeMods& mod_runtime_state() {
    static RuntimeMods state;
    return state;
}

std::string& mod_runtime_session_plan_fp() {
    static std::string fp;
    return fp;
}

void mod_runtime_set_session_plan_fp(const std::string& fp) { mod_runtime_session_plan_fp() = fp; }
const std::string& mod_runtime_fingerprint() { return mod_runtime_state().plan.fingerprint; }
const fs::path& mod_runtime_root() { return mod_runtime_state().manager.root; }
const fs::path& mod_runtime_effective_disc_path() { return mod_runtime_state().effective_disc_path; }

fs::path mod_imports_folder() {
    // A private per-user folder, never the shared temporary folder where
    // another user could plant files for a preparer.
    const char* data = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (data && *data == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : ".") / ".local" / "share";
    }
    return base / "corvane" / "imports";
}

bool mod_runtime_initialize(const fs::path& root, const std::string& game_id, std::uint32_t entry_pc,
                            const fs::path& exe_path, std::string* error) {
    RuntimeMods& s = mod_runtime_state();
    mod_runtime_set_session_plan_fp(std::string());
    mod_runtime_forget_offline_manager();
    psx_mod_netplay_set_active(0);
    psx_mod_netplay_set_options_identity("");
    s.manager.set_root(fs::path());
    clear_function_entry_hooks();
    s.disc_extents.clear();
    s.audio_tracks.clear();
    s.extent_start = 0;
    mod_forget_plan(s);
    s.game_id.clear();
    s.last_error.clear();
    s.exe_sha256.clear();
    s.disc_sha256.clear();
    s.stock_disc_path.clear();
    s.effective_disc_path.clear();
    s.entry_pc = 0;
    s.initialized = s.main_writes_handled = s.disc_patches_enabled = s.disc_patches_rejected = false;
    s.netplay_view_committed = false;

    s.manager.set_root(root);
    s.game_id = game_id;
    s.entry_pc = entry_pc & 0x1FFFFFFFu;
    if (!s.manager.scan(&s.last_error) || !s.manager.load_state(&s.last_error)) return fail_with(s, error);
    for (const std::string& ignored : s.manager.ignored_manifests)
        std::fprintf(stderr, "corvane: mod manifest ignored: %s\n", ignored.c_str());
    for (const std::string& id : s.manager.dormant_selections())
        std::printf("corvane: mod selection kept but inactive: %s is not in this build's mod catalog\n", id.c_str());
    provide_texture_pack_folders(s);
    if (!sha256_file(exe_path, s.exe_sha256, &s.last_error)) {
        s.exe_sha256.clear();
        s.last_error.clear();
    }
    s.initialized = true;
    return true;
}

bool mod_runtime_prepare_resources(const fs::path& disc_path, std::string* error) {
    HostLaunchTimingScope scope(kLaunchStagePrepareResources);
    RuntimeMods& s = mod_runtime_state();
    if (!s.initialized) {
        scope.record().ok = 1;
        return true;
    }
    if (!s.manager.prepare_resources(s.game_id, disc_path, mod_imports_folder(), &s.last_error, false))
        return fail_with(s, error);
    scope.record().ok = 1;
    return true;
}

bool install_plan(RuntimeMods& s, ModResolution plan, bool persist_selections, bool netplay_checks,
                  std::string* error) {
    s.last_plan = plan;
    for (const ModResolution::ImplicitFeature& i : plan.implicit_features)
        std::printf("corvane: mod feature %s/%s activated implicitly (required by %s/%s)\n", i.package_id.c_str(),
                    i.feature_id.c_str(), i.required_by_package.c_str(), i.required_by_feature.c_str());
    std::fflush(stdout);
    if (!plan.ok) {
        s.last_error.clear();
        for (std::size_t i = 0; i < plan.errors.size(); ++i) s.last_error += (i ? "\n" : "") + plan.errors[i];
        return fail_with(s, error);
    }
    if (netplay_checks) {
        for (const ModResolution::Resource& r : plan.resources)
            if (!r.media || r.sha256.size() != 64) {
                s.last_error = r.package_id + "/" + r.feature_id +
                               ": netplay requires a verified size and SHA-256 for resource " + r.resource_id;
                return fail_with(s, error);
            }
        if (!mod_runtime_verify_session_plan_fp(&s.last_error)) return fail_with(s, error);
    }
    {
        HostLaunchTimingScope scope(kLaunchStageOverlayVerify);
        if (!verify_stock_overlays(plan, s.stock_disc_path, &s.last_error)) return fail_with(s, error);
        scope.record().ok = 1;
    }
    fs::path derived;
    {
        HostLaunchTimingScope scope(kLaunchStageDerivedDisc);
        if (!plan.derived_discs.empty() &&
            !build_derived_disc(s.manager.root, plan.fingerprint, plan.derived_discs.front(), s.stock_disc_path,
                                derived, &s.last_error))
            return fail_with(s, error);
        scope.record().ok = 1;
    }
    if (persist_selections) {
        HostLaunchTimingScope scope(kLaunchStageSaveState);
        if (!s.manager.save_state(&s.last_error)) return fail_with(s, error);
        scope.record().ok = 1;
    }
    clear_function_entry_hooks();
    s.disc_extents.clear();
    s.audio_tracks.clear();
    s.extent_start = 0;
    s.plan = std::move(plan);
    {
        HostLaunchTimingScope scope(kLaunchStageBuildDiscIndex);
        index_sectors(s);
        scope.record().ok = 1;
    }
    s.effective_disc_path = derived;
    s.main_writes_handled = false;
    s.last_error.clear();
    return true;
}

bool mod_runtime_commit(const fs::path& disc_path, std::string* error, bool persist_selections) {
    HostLaunchTimingScope scope(kLaunchStageCommit);
    RuntimeMods& s = mod_runtime_state();
    s.netplay_view_committed = false;
    if (!s.initialized) {
        scope.record().ok = 1;
        return true;
    }
    if (disc_path != s.stock_disc_path) {
        HostLaunchTimingScope hash(kLaunchStageDiscHash);
        if (!disc_path.empty()) psx_mod_counter_add("startup.disc_hash", 1);
        std::string digest;
        if (sha256_file(disc_path, digest, nullptr))
            hash.record().ok = 1;
        else
            digest.clear();
        s.stock_disc_path = disc_path;
        s.disc_sha256 = digest;
    }
    if (!mod_runtime_prepare_resources(disc_path, error)) return false;
    ModResolution plan;
    {
        HostLaunchTimingScope resolve(kLaunchStageResolve);
        plan = s.manager.resolve(s.game_id, s.exe_sha256, s.disc_sha256, false);
        resolve.record().ok = plan.ok ? 1 : 0;
    }
    const bool ok = install_plan(s, std::move(plan), persist_selections, !persist_selections, error);
    scope.record().ok = ok ? 1 : 0;
    return ok;
}

bool mod_runtime_prepare_for_launcher(const fs::path& disc_path, std::string* error) {
    return mod_runtime_commit(disc_path, error, true);
}

bool mod_runtime_try_prepare_cached(const fs::path&) { return false; }

}  // namespace CorvaneV4
