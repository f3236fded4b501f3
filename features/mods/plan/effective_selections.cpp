// Effective selections: the user's selections with every cross-package
// [[requirement]] of an active feature applied, and the read-only queries over
// selections (feature states, option values, resource paths, dormant ids).
#include <array>
#include <set>

#include "features/mods/packages/mod_package_manager.h"
#include "features/mods/packages/mod_rules.h"

namespace fs = std::filesystem;

namespace CorvaneV4 {
namespace {

const ModSelection& entry_or_default(const std::map<std::string, ModSelection>& map, const std::string& id) {
    static const ModSelection empty;
    auto it = map.find(id);
    return it == map.end() ? empty : it->second;
}

bool has_installed_version(const ModCatalogue& packages, const std::string& id) {
    auto it = packages.find(id);
    return it != packages.end() && !it->second.empty();
}

fs::path utf8_path(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

// Absolute in the sense that leaves the package folder: a root directory, or
// a name beginning with two separators in any mix.
bool leaves_by_root(const std::string& rel) {
    if (rel.empty()) return true;
    if (rel[0] == '/' || rel[0] == '\\') return true;
    if (rel.size() >= 3 && rel[1] == ':' && (rel[2] == '/' || rel[2] == '\\')) return true;
    return false;
}

}  // namespace

std::map<std::string, ModSelection> ModPackageManager::effective_selections(
    std::vector<ModResolution::ImplicitFeature>* implicit, std::vector<ModResolution::Diagnostic>* diagnostics,
    std::vector<std::string>* errors) const {
    std::map<std::string, ModSelection> result = selections;
    std::set<std::array<std::string, 4>> handled;
    for (bool switched = true; switched;) {
        switched = false;
        for (const auto& [package_id, versions] : packages) {
            const ModSelection s = entry_or_default(result, package_id);
            const ModPackage* version = find_selected(packages, package_id, s);
            if (!version) continue;
            for (const ModFeatureRequirement& r : version->requirements) {
                const ModFeature* f = find_feature(*version, r.feature);
                if (!f || !feature_selected(*f, s)) continue;
                bool matches = true;
                for (const auto& [option, value] : r.conditions)
                    if (effective_option_value(*version, s, r.feature, option) != value) matches = false;
                if (!matches) continue;
                if (!handled.insert({package_id, r.feature, r.package, r.requires_feature}).second) continue;
                const std::string& owner = package_id;  // structured bindings are not capturable in C++17 lambdas
                auto report = [&](const std::string& reason) {
                    const std::string message = owner + "/" + r.feature + " requires " + r.package + "/" +
                                                r.requires_feature + ", but " + reason;
                    if (errors) errors->push_back(message);
                    if (diagnostics)
                        diagnostics->push_back({message, "requirement:" + r.package + "/" + r.requires_feature,
                                                owner, r.feature, r.package, r.requires_feature});
                };
                if (!has_installed_version(packages, r.package)) {
                    report("package " + r.package + " is not in this build's mod catalog");
                    continue;
                }
                const ModSelection& t = entry_or_default(result, r.package);
                const ModPackage* required = find_selected(packages, r.package, t);
                if (!required) {
                    report("the selected version of " + r.package + " is not installed");
                    continue;
                }
                if (!version_satisfies(required->version, r.version)) {
                    report(r.package + " " + required->version + " does not satisfy " + r.version);
                    continue;
                }
                const ModFeature* rf = find_feature(*required, r.requires_feature);
                if (!rf || rf->legacy) {
                    report(r.package + " " + required->version + " has no feature " + r.requires_feature);
                    continue;
                }
                if (feature_selected(*rf, t)) continue;
                ModSelection candidate = t;
                ModFeatureSelection& entry = candidate.features[r.requires_feature];
                entry.enabled = true;
                entry.explicitly_set = true;
                std::set<std::string> applying;
                std::string why;
                if (!apply_feature_requirements(*required, candidate, r.requires_feature, applying, &why)) {
                    report(why);
                    continue;
                }
                result[r.package] = std::move(candidate);
                switched = true;
                if (implicit) implicit->push_back({r.package, r.requires_feature, package_id, r.feature});
            }
        }
    }
    return result;
}

bool ModPackageManager::feature_enabled(const std::string& package_id, const std::string& feature_id) const {
    const ModPackage* p = selected_package(package_id);
    const ModFeature* f = p ? find_feature(*p, feature_id) : nullptr;
    return f && feature_selected(*f, entry_or_default(selections, package_id));
}

bool ModPackageManager::feature_implicitly_enabled(const std::string& package_id,
                                                   const std::string& feature_id) const {
    if (feature_enabled(package_id, feature_id)) return false;
    std::vector<ModResolution::ImplicitFeature> implicit;
    effective_selections(&implicit, nullptr, nullptr);
    for (const auto& i : implicit)
        if (i.package_id == package_id && i.feature_id == feature_id) return true;
    return false;
}

std::vector<std::string> ModPackageManager::dormant_selections() const {
    std::vector<std::string> out;
    for (const auto& [id, selection] : selections)
        if (!has_installed_version(packages, id)) out.push_back(id);
    return out;
}

std::string ModPackageManager::feature_option_value(const std::string& package_id, const std::string& feature_id,
                                                    const std::string& option_id) const {
    const ModPackage* p = selected_package(package_id);
    if (!p) return {};
    return effective_option_value(*p, entry_or_default(selections, package_id), feature_id, option_id);
}

std::string ModPackageManager::feature_option_value(const ModResolution& plan, const std::string& package_id,
                                                    const std::string& feature_id,
                                                    const std::string& option_id) const {
    const ModPackage* p = selected_package(package_id);
    if (!p) return {};
    return effective_option_value(*p, entry_or_default(plan.selections, package_id), feature_id, option_id);
}

fs::path effective_resource_path(const ModPackage& package, const ModSelection& selection,
                                 const std::string& feature_id, const std::string& resource_id) {
    const ModFeature* f = find_feature(package, feature_id);
    if (!f || f->legacy) return {};
    if (const ModFeatureSelection* fs = find_feature_selection(package, selection, feature_id)) {
        auto it = fs->resources.find(resource_id);
        if (it != fs->resources.end() && !it->second.empty()) return utf8_path(it->second);
    }
    const ModResource* r = find_resource(package, feature_id, resource_id);
    if (!r || r->default_path.empty() || package.path.empty()) return {};
    const fs::path candidate = package.path / utf8_path(r->default_path);
    std::error_code ec;
    const fs::file_status status = fs::status(candidate, ec);
    const bool folder = r->format == "folder" || r->format == "directory";
    if (ec || !(folder ? fs::is_directory(status) : fs::is_regular_file(status))) return {};
    const fs::path real = fs::canonical(candidate, ec);
    if (ec) return {};
    const fs::path base = fs::canonical(package.path, ec);
    if (ec) return {};
    const fs::path rel = real.lexically_relative(base);
    const std::string rel_text = rel.generic_string();
    if (rel.empty() || leaves_by_root(rel_text) || *rel.begin() == "..") return {};
    return candidate;
}

fs::path ModPackageManager::feature_resource_path(const std::string& package_id, const std::string& feature_id,
                                                  const std::string& resource_id) const {
    const ModPackage* p = selected_package(package_id);
    if (!p) return {};
    const ModResource* r = find_resource(*p, feature_id, resource_id);
    if (r && !r->shared_source.empty()) {
        auto bound = sources.find(r->shared_source);
        if (bound != sources.end()) return bound->second;
        for (const auto& [id, versions] : packages) {
            auto sel = selections.find(id);
            if (sel == selections.end()) continue;
            const ModPackage* other = find_selected(packages, id, sel->second);
            if (!other) continue;
            for (const ModResource& o : other->resources) {
                if (o.shared_source != r->shared_source) continue;
                fs::path path = effective_resource_path(*other, sel->second, o.feature, o.id);
                if (!path.empty()) return path;
            }
        }
        return {};
    }
    return effective_resource_path(*p, entry_or_default(selections, package_id), feature_id, resource_id);
}

}  // namespace CorvaneV4
