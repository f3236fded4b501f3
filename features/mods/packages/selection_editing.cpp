// Edits of the user's selections, each checked against the selected package
// version's manifest. Feature-level edits work on a copy of the package's
// selection that replaces the stored one only when every constraint holds.
#include <set>

#include "features/mods/packages/mod_package_manager.h"
#include "features/mods/packages/mod_rules.h"

namespace fs = std::filesystem;

namespace CorvaneV4 {
namespace {

bool refuse(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

bool only_legacy(const ModPackage& p) { return p.features.size() == 1 && p.features[0].legacy; }

// Switches off, until nothing changes, every enabled feature whose
// requires_feature constraint no longer holds.
void cascade_unsatisfied_feature_requirements(const ModPackage& package, ModSelection& selection) {
    for (bool changed = true; changed;) {
        changed = false;
        for (const ModConstraint& c : package.constraints) {
            if (c.kind != ModConstraintKind::requires_feature) continue;
            const ModFeature* own = find_feature(package, c.feature);
            if (!own || own->legacy || !feature_selected(*own, selection)) continue;
            if (runtime_constraint_satisfied(package, selection, c, nullptr)) continue;
            ModFeatureSelection& entry = selection.features[c.feature];
            entry.enabled = false;
            entry.explicitly_set = true;
            changed = true;
        }
    }
}

}  // namespace

// A cycle ends at its first repeat.
bool apply_feature_requirements(const ModPackage& package, ModSelection& selection, const std::string& feature_id,
                                std::set<std::string>& applying, std::string* error) {
    if (!applying.insert(feature_id).second) return true;
    for (const ModConstraint& c : package.constraints) {
        if (c.kind != ModConstraintKind::requires_feature || c.feature != feature_id) continue;
        const ModFeature* required = find_feature(package, c.requires_feature);
        if (!required || required->legacy) {
            applying.erase(feature_id);
            return refuse(error, feature_id + ": has an invalid feature requirement");
        }
        ModFeatureSelection& entry = selection.features[c.requires_feature];
        entry.enabled = true;
        entry.explicitly_set = true;
        if (!c.requires_option.empty()) entry.values[c.requires_option] = c.requires_value;
        if (!apply_feature_requirements(package, selection, c.requires_feature, applying, error)) {
            applying.erase(feature_id);
            return false;
        }
    }
    applying.erase(feature_id);
    return true;
}

const ModPackage* ModPackageManager::selected_package(const std::string& package_id) const {
    auto it = selections.find(package_id);
    return find_selected(packages, package_id, it == selections.end() ? ModSelection{} : it->second);
}

const ModFeature* ModPackageManager::selected_feature(const std::string& package_id,
                                                      const std::string& feature_id) const {
    const ModPackage* p = selected_package(package_id);
    return p ? find_feature(*p, feature_id) : nullptr;
}

bool ModPackageManager::set_enabled(const std::string& package_id, bool enabled, std::string* error) {
    if (!packages.count(package_id)) return refuse(error, "package is not installed");
    const ModPackage* p = selected_package(package_id);
    if (!p) return refuse(error, "package/version is not installed");
    if (!only_legacy(*p)) return refuse(error, "feature-style packages must be enabled per feature");
    selections[package_id].enabled = enabled;
    return true;
}

bool ModPackageManager::select_version(const std::string& package_id, const std::string& version,
                                       std::string* error) {
    auto it = packages.find(package_id);
    if (version.empty() || it == packages.end() || !it->second.count(version))
        return refuse(error, "package version is not installed");
    selections[package_id].version = version;
    return true;
}

bool ModPackageManager::set_option(const std::string& package_id, const std::string& option_id,
                                   const std::string& value, std::string* error) {
    const ModPackage* p = selected_package(package_id);
    if (!p) return refuse(error, "package/version is not installed");
    if (!only_legacy(*p)) return refuse(error, "feature-style package options must name a feature");
    const ModOption* o = find_option(*p, "legacy", option_id);
    if (!o) return refuse(error, "unknown package option");
    if (!valid_option_value(*o, value)) return refuse(error, "invalid option value");
    selections[package_id].values[option_id] = value;
    return true;
}

bool ModPackageManager::keep_candidate(const std::string& package_id, const ModPackage& package,
                                       const std::string& feature_id, ModSelection& candidate, std::string* error) {
    std::string failed, message;
    if (!package_constraints_satisfied(package, candidate, &failed, &message))
        return refuse(error, package_id + "/" + (failed.empty() ? feature_id : failed) + ": " + message);
    selections[package_id] = std::move(candidate);
    return true;
}

bool ModPackageManager::set_feature_enabled(const std::string& package_id, const std::string& feature_id,
                                            bool enabled, std::string* error) {
    const ModPackage* p = selected_package(package_id);
    const ModFeature* f = p ? find_feature(*p, feature_id) : nullptr;
    if (!f || f->legacy) return refuse(error, "unknown package feature");
    auto it = selections.find(package_id);
    ModSelection candidate = it == selections.end() ? ModSelection{} : it->second;
    if (enabled) {
        std::set<std::string> applying;
        if (!apply_feature_requirements(*p, candidate, feature_id, applying, error)) return false;
    }
    ModFeatureSelection& entry = candidate.features[feature_id];
    entry.enabled = enabled;
    entry.explicitly_set = true;
    if (!enabled) cascade_unsatisfied_feature_requirements(*p, candidate);
    return keep_candidate(package_id, *p, feature_id, candidate, error);
}

bool ModPackageManager::set_feature_option(const std::string& package_id, const std::string& feature_id,
                                           const std::string& option_id, const std::string& value,
                                           std::string* error) {
    const ModPackage* p = selected_package(package_id);
    const ModFeature* f = p ? find_feature(*p, feature_id) : nullptr;
    const ModOption* o = f ? find_option(*p, feature_id, option_id) : nullptr;
    if (!o || f->legacy) return refuse(error, "unknown feature option");
    if (!valid_option_value(*o, value)) return refuse(error, "invalid feature option value");
    auto it = selections.find(package_id);
    ModSelection candidate = it == selections.end() ? ModSelection{} : it->second;
    candidate.features[feature_id].values[option_id] = value;
    cascade_unsatisfied_feature_requirements(*p, candidate);
    return keep_candidate(package_id, *p, feature_id, candidate, error);
}

bool ModPackageManager::set_feature_resource_path(const std::string& package_id, const std::string& feature_id,
                                                  const std::string& resource_id, const fs::path& path,
                                                  std::string* error) {
    const ModPackage* p = selected_package(package_id);
    const ModFeature* f = p ? find_feature(*p, feature_id) : nullptr;
    const ModResource* r = f ? find_resource(*p, feature_id, resource_id) : nullptr;
    if (!r || f->legacy) return refuse(error, "unknown feature resource");
    if (path.empty()) return refuse(error, "resource path is empty");
    const bool folder = r->format == "folder" || r->format == "directory";
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    const bool matches = !ec && (folder ? fs::is_directory(status) : fs::is_regular_file(status));
    if (!matches)
        return refuse(error, folder ? "selected resource path is not a directory" : "selected resource path is not a file");
    if (!r->shared_source.empty()) {
        sources[r->shared_source] = path;
        return true;
    }
    const std::u8string text = path.u8string();
    selections[package_id].features[feature_id].resources[resource_id] = std::string(text.begin(), text.end());
    return true;
}

}  // namespace CorvaneV4
