// The catalogue of package versions under a mods root: the scan of the
// bundled and installed folders, the one-time move of the legacy "packages"
// layout, developer-channel stripping and the lookup of a selected version.
#include <algorithm>
#include <set>

#include "features/mods/packages/mod_package_manager.h"
#include "features/mods/packages/mod_rules.h"

namespace fs = std::filesystem;

namespace CorvaneV4 {

ModPackageManager::ModPackageManager(fs::path mods_root) : root(std::move(mods_root)) {}

void ModPackageManager::set_root(fs::path mods_root) {
    root = std::move(mods_root);
    packages.clear();
    selections.clear();
    sources.clear();
}

fs::path ModPackageManager::bundled_root() const { return root / "bundled"; }
fs::path ModPackageManager::installed_root() const { return root / "installed"; }

bool ModPackageManager::scan(std::string* error) {
    packages.clear();
    ignored_manifests.clear();
    try {
        migrate_legacy_root();
        if (!scan_root(bundled_root(), ModPackageOrigin::bundled, error)) return false;
        return scan_root(installed_root(), ModPackageOrigin::installed, error);
    } catch (const std::exception& e) {
        // A file-system failure on one entry (its type, a manifest check) ends the scan as one failure.
        if (error) *error = std::string("cannot scan packages: ") + e.what();
        return false;
    }
}

bool ModPackageManager::scan_root(const fs::path& folder, ModPackageOrigin origin, std::string* error) {
    std::error_code ec;
    if (!fs::exists(fs::status(folder, ec)) || ec) return true;
    auto fail = [&](const std::error_code& e) {
        if (error) *error = "cannot scan packages: " + e.message();
        return false;
    };
    fs::directory_iterator ids(folder, ec);
    if (ec) return fail(ec);
    for (const fs::directory_entry& id_dir : ids) {
        if (!id_dir.is_directory()) continue;
        fs::directory_iterator versions(id_dir.path(), ec);
        if (ec) return fail(ec);
        for (const fs::directory_entry& version_dir : versions) {
            if (!version_dir.is_directory()) continue;
            const fs::path manifest = version_dir.path() / "manifest.toml";
            if (!fs::exists(fs::symlink_status(manifest))) continue;
            ModPackage package;
            std::string why;
            if (!read_manifest(manifest, package, &why)) {
                ignored_manifests.push_back(manifest.string() + ": " + why);
                continue;
            }
            if (id_dir.path().filename().string() != package.id ||
                version_dir.path().filename().string() != package.version) {
                ignored_manifests.push_back(manifest.string() + ": package path does not match manifest id/version");
                continue;
            }
            if (!developer_channel_available && !strip_developer_features(package)) continue;
            package.origin = origin;
            const std::string id = package.id, version = package.version;
            packages[id][version] = std::move(package);
        }
    }
    return true;
}

void ModPackageManager::migrate_legacy_root() {
    const fs::path legacy = root / "packages";
    std::error_code ec;
    if (!fs::exists(fs::status(legacy, ec)) || ec) return;
    std::size_t failures = 0;
    bool listing_failed = false;
    fs::directory_iterator ids(legacy, ec);
    if (ec) listing_failed = true;
    for (; !listing_failed && ids != fs::directory_iterator(); ids.increment(ec)) {
        if (ec) {
            listing_failed = true;
            break;
        }
        if (!ids->is_directory(ec)) continue;
        const std::string id = ids->path().filename().string();
        fs::directory_iterator versions(ids->path(), ec);
        if (ec) {
            listing_failed = true;
            break;
        }
        for (; versions != fs::directory_iterator(); versions.increment(ec)) {
            if (ec) {
                listing_failed = true;
                break;
            }
            if (!versions->is_directory(ec)) continue;
            const fs::path from = versions->path();
            const std::string version = from.filename().string();
            std::error_code ignored;
            if (fs::exists(bundled_root() / id / version, ignored) || fs::exists(installed_root() / id / version, ignored)) {
                fs::remove_all(from, ignored);
                continue;
            }
            const fs::path to = installed_root() / id / version;
            fs::create_directories(installed_root() / id, ec);
            if (ec) {
                ++failures;
                continue;
            }
            fs::rename(from, to, ec);
            if (!ec) continue;
            fs::copy(from, to, fs::copy_options::recursive, ec);
            if (ec) {
                // A half copy would look like an installed version at the next scan.
                fs::remove_all(to, ignored);
                ++failures;
                continue;
            }
            fs::remove_all(from, ignored);
        }
        if (listing_failed) break;
    }
    if (failures || listing_failed) {
        ignored_manifests.push_back(legacy.string() + ": could not migrate " + std::to_string(failures) +
                                    " package version(s) to " + installed_root().string() +
                                    "; the old catalog was left in place");
        return;
    }
    fs::remove_all(legacy, ec);
}

bool strip_developer_features(ModPackage& package) {
    std::set<std::string> dev;
    for (const ModFeature& f : package.features)
        if (f.channel == ModChannel::developer) dev.insert(f.id);
    if (!dev.empty()) {
        auto strip = [&](auto& list, auto owner) {
            list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& e) { return dev.count(owner(e)) > 0; }),
                       list.end());
        };
        strip(package.features, [](const ModFeature& f) { return f.id; });
        strip(package.options, [](const ModOption& e) { return e.feature; });
        strip(package.constraints, [](const ModConstraint& e) { return e.feature; });
        strip(package.requirements, [](const ModFeatureRequirement& e) { return e.feature; });
        strip(package.patches, [](const ModPatch& e) { return e.feature; });
        strip(package.overlays, [](const ModOverlay& e) { return e.feature; });
        strip(package.plugins, [](const ModPlugin& e) { return e.feature; });
        strip(package.resources, [](const ModResource& e) { return e.feature; });
    }
    return !package.features.empty();
}

const ModPackage* find_selected(const ModCatalogue& packages, const std::string& id, const ModSelection& selection) {
    auto it = packages.find(id);
    if (it == packages.end() || it->second.empty()) return nullptr;
    if (selection.version.empty()) {
        const ModPackage* best = nullptr;
        const std::string* best_version = nullptr;
        for (const auto& [version, package] : it->second)
            if (!best || compare_semver(version, *best_version) > 0) {
                best = &package;
                best_version = &version;
            }
        return best;
    }
    auto v = it->second.find(selection.version);
    return v == it->second.end() ? nullptr : &v->second;
}

}  // namespace CorvaneV4
