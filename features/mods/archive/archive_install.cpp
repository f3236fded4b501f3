// Archive installation and version removal. An archive is extracted into a
// private staging folder, its manifest validated there, and the folder
// published under installed/id/version with one rename that never replaces
// anything; a failure removes the staging folder and changes nothing else.
#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "features/mods/archive/zip_reader.h"
#include "features/mods/packages/mod_package_manager.h"
#include "features/mods/packages/mod_rules.h"
#include "runtime/cdrom/digest.h"

namespace fs = std::filesystem;

namespace CorvaneV4 {
namespace {

bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

bool any_feature_on(const ModPackage& p, const ModSelection& s) {
    for (const ModFeature& f : p.features)
        if (feature_selected(f, s)) return true;
    return false;
}

}  // namespace

bool ModPackageManager::install_archive(const fs::path& archive_path, std::string* package_id, std::string* version,
                                        std::string* error) {
    std::vector<std::uint8_t> archive;
    if (!read_file(archive_path, archive, error)) return false;
    std::vector<ZipEntry> entries;
    if (!read_zip_directory(archive, entries, error)) return false;
    bool has_manifest = false;
    for (const ZipEntry& e : entries)
        if (e.name == "manifest.toml" && !e.directory) has_manifest = true;
    if (!has_manifest) return fail(error, "archive root does not contain manifest.toml");

    std::error_code ec;
    const fs::path staging_root = root / ".staging";
    fs::create_directories(staging_root, ec);
    if (ec) return fail(error, "cannot create install staging root: " + ec.message());
    const fs::path staging =
        staging_root / ("install-" + std::to_string(crc32_compute(archive.data(), archive.size())));
    if (fs::exists(fs::symlink_status(staging, ec)))
        return fail(error, "install staging path already exists; remove " + staging.string());
    if (!fs::create_directory(staging, ec) || ec)
        return fail(error, "cannot create staging directory: " + (ec ? ec.message() : std::string("already exists")));
    auto abandon = [&](const std::string& text) {
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        return fail(error, text);
    };
    std::string why;
    for (const ZipEntry& e : entries)
        if (!extract_zip_entry(archive, e, staging, &why)) return abandon(why);
    ModPackage package;
    if (!read_manifest(staging / "manifest.toml", package, &why)) return abandon(why);
    if (!developer_channel_available && !strip_developer_features(package))
        return abandon(
            "this package contains only developer-channel features, which are not available in this build");
    const fs::path target = installed_root() / package.id / package.version;
    if (fs::exists(fs::symlink_status(target, ec))) return abandon("package version is already installed");
    fs::create_directories(target.parent_path(), ec);
    if (ec) return abandon("cannot create package directory: " + ec.message());
    // Publication never replaces: not even an empty folder that appeared since the check.
    if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0)
        return abandon(std::string("cannot publish installed package: ") + std::strerror(errno));
    package.path = target;
    package.origin = ModPackageOrigin::installed;
    if (package_id) *package_id = package.id;
    if (version) *version = package.version;
    const std::string id = package.id, v = package.version;
    packages[id][v] = std::move(package);
    return true;
}

bool ModPackageManager::remove_version(const std::string& package_id, const std::string& version,
                                       std::string* error) {
    std::vector<ModResolution::ImplicitFeature> implicit;
    const std::map<std::string, ModSelection> effective = effective_selections(&implicit, nullptr, nullptr);
    static const ModSelection empty;
    auto selection_of = [&](const std::string& id) -> const ModSelection& {
        auto it = effective.find(id);
        return it == effective.end() ? empty : it->second;
    };
    const ModSelection& own = selection_of(package_id);
    const ModPackage* picked = find_selected(packages, package_id, own);
    if (picked && picked->version == version && any_feature_on(*picked, own)) {
        for (const ModResolution::ImplicitFeature& i : implicit)
            if (i.package_id == package_id)
                return fail(error, "cannot remove a version required by " + i.required_by_package + "/" +
                                       i.required_by_feature);
        return fail(error, "cannot remove an active package version");
    }
    for (const auto& [id, versions] : packages) {
        if (id == package_id) continue;
        const ModSelection& s = selection_of(id);
        const ModPackage* p = find_selected(packages, id, s);
        if (!p || !any_feature_on(*p, s)) continue;
        for (const ModRequirement& d : p->dependencies)
            if (d.id == package_id && version_satisfies(version, d.version))
                return fail(error, "cannot remove a version required by " + id);
    }
    auto it = packages.find(package_id);
    if (it == packages.end() || !it->second.count(version)) return fail(error, "package version is not installed");
    const ModPackage& p = it->second.at(version);
    if (p.origin == ModPackageOrigin::bundled) return fail(error, "cannot remove a bundled package; it ships with the game");
    std::error_code ec;
    fs::remove_all(p.path, ec);
    if (ec) return fail(error, "cannot remove package version: " + ec.message());
    it->second.erase(version);
    if (it->second.empty()) packages.erase(it);
    return true;
}

}  // namespace CorvaneV4
