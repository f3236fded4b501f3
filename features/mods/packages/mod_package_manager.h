// The package manager of one mods root: the catalogue of package versions
// found under "bundled" and "installed", the user's selections and shared
// source bindings (state.toml), and the edits of those selections.
#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "features/mods/packages/mod_package.h"
#include "features/mods/packages/mod_plan.h"

namespace CorvaneV4 {

using ModCatalogue = std::map<std::string, std::map<std::string, ModPackage>>;

class ModPackageManager {
public:
    std::filesystem::path root;
    bool developer_channel_available = true;
    std::vector<std::string> ignored_manifests;
    ModCatalogue packages;
    std::map<std::string, ModSelection> selections;
    std::map<std::string, std::filesystem::path> sources;

    explicit ModPackageManager(std::filesystem::path mods_root = {});
    void set_root(std::filesystem::path mods_root);
    std::filesystem::path bundled_root() const;
    std::filesystem::path installed_root() const;

    // Reads and validates one manifest.toml; on failure `error` gets the path, ": " and the reason.
    static bool read_manifest(const std::filesystem::path& manifest, ModPackage& out, std::string* error);

    // Rebuilds the catalogue (and ignored_manifests) from disk.
    bool scan(std::string* error);
    bool load_state(std::string* error);
    bool save_state(std::string* error) const;

    const ModPackage* selected_package(const std::string& package_id) const;
    const ModFeature* selected_feature(const std::string& package_id, const std::string& feature_id) const;
    bool set_enabled(const std::string& package_id, bool enabled, std::string* error);
    bool select_version(const std::string& package_id, const std::string& version, std::string* error);
    bool set_option(const std::string& package_id, const std::string& option_id, const std::string& value,
                    std::string* error);
    bool set_feature_enabled(const std::string& package_id, const std::string& feature_id, bool enabled,
                             std::string* error);
    bool set_feature_option(const std::string& package_id, const std::string& feature_id,
                            const std::string& option_id, const std::string& value, std::string* error);
    bool set_feature_resource_path(const std::string& package_id, const std::string& feature_id,
                                   const std::string& resource_id, const std::filesystem::path& path,
                                   std::string* error);

    // The user's selections with every cross-package feature requirement of an
    // active feature applied; unmet requirements go to the lists that are given.
    std::map<std::string, ModSelection> effective_selections(std::vector<ModResolution::ImplicitFeature>* implicit,
                                                             std::vector<ModResolution::Diagnostic>* diagnostics,
                                                             std::vector<std::string>* errors) const;
    bool feature_enabled(const std::string& package_id, const std::string& feature_id) const;
    bool feature_implicitly_enabled(const std::string& package_id, const std::string& feature_id) const;
    // Selected package ids that have no installed version.
    std::vector<std::string> dormant_selections() const;
    std::string feature_option_value(const std::string& package_id, const std::string& feature_id,
                                     const std::string& option_id) const;
    std::string feature_option_value(const ModResolution& plan, const std::string& package_id,
                                     const std::string& feature_id, const std::string& option_id) const;
    std::filesystem::path feature_resource_path(const std::string& package_id, const std::string& feature_id,
                                                const std::string& resource_id) const;

    // Runs the media preparers of the selected packages; all or nothing.
    bool prepare_resources(const std::string& game_id, const std::filesystem::path& disc_path,
                           const std::filesystem::path& imports_dir, std::string* error, bool alternate);
    // The mod plan for a game and its executable and disc digests.
    ModResolution resolve(const std::string& game_id, const std::string& exe_sha256, const std::string& disc_sha256,
                          bool omit_provider_resources) const;

    // Unpacks a package archive into installed/id/version; never replaces anything.
    bool install_archive(const std::filesystem::path& archive, std::string* package_id, std::string* version,
                         std::string* error);
    // Deletes an installed version unless the current selections need it.
    bool remove_version(const std::string& package_id, const std::string& version, std::string* error);

private:
    bool scan_root(const std::filesystem::path& folder, ModPackageOrigin origin, std::string* error);
    void migrate_legacy_root();
    bool keep_candidate(const std::string& package_id, const ModPackage& package, const std::string& feature_id,
                        ModSelection& candidate, std::string* error);
};

// Switches on, with their required values, the features that `feature_id`
// requires within its own package, and theirs in turn.
bool apply_feature_requirements(const ModPackage& package, ModSelection& selection, const std::string& feature_id,
                                std::set<std::string>& applying, std::string* error);
// The path bound to a feature resource in one selection, or the package's
// default when it stays inside the package folder; empty when none.
std::filesystem::path effective_resource_path(const ModPackage& package, const ModSelection& selection,
                                              const std::string& feature_id, const std::string& resource_id);
// Removes developer-channel features and everything they own; false when no feature is left.
bool strip_developer_features(ModPackage& package);
// The version a selection names, or the newest by version order when it names none.
const ModPackage* find_selected(const ModCatalogue& packages, const std::string& id, const ModSelection& selection);
// A TOML basic string; false for a text that is not UTF-8.
bool quote_toml(const std::string& text, std::string& out);

}  // namespace CorvaneV4
