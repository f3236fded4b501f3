// manifest.toml into one ModPackage: the top level (identity, authorship,
// links, resolver, save compatibility, channel, media preparer), targets,
// dependencies and conflicts, then the other tables in their fixed order.
// The first violation ends the reading with its message.
#include <algorithm>

#include "features/mods/packages/manifest_reader.h"
#include "features/mods/packages/mod_package_manager.h"
#include "features/mods/packages/mod_rules.h"

namespace CorvaneV4 {

void manifest_fail(const std::string& message) { throw ManifestError(message); }

std::string manifest_opt_string(const TomlValue& t, const char* key, const std::string& fallback) {
    return toml_has(t, key) ? toml_as_string(toml_at(t, key)) : fallback;
}
std::string manifest_lenient_string(const TomlValue& t, const char* key, const std::string& fallback) {
    return toml_has(t, key) && toml_is_string(toml_at(t, key)) ? toml_as_string(toml_at(t, key)) : fallback;
}
std::int64_t manifest_opt_integer(const TomlValue& t, const char* key, std::int64_t fallback) {
    return toml_has(t, key) ? toml_as_integer(toml_at(t, key)) : fallback;
}
std::int64_t manifest_lenient_integer(const TomlValue& t, const char* key, std::int64_t fallback) {
    return toml_has(t, key) && toml_is_integer(toml_at(t, key)) ? toml_as_integer(toml_at(t, key)) : fallback;
}
bool manifest_lenient_bool(const TomlValue& t, const char* key, bool fallback) {
    return toml_has(t, key) && toml_is_bool(toml_at(t, key)) ? toml_as_bool(toml_at(t, key)) : fallback;
}

const TomlArray* manifest_list_table(const TomlValue& t, const char* key) {
    if (!toml_has(t, key)) return nullptr;
    const TomlArray& list = toml_as_array(toml_at(t, key));
    for (const TomlValue& e : list)
        if (!toml_is_table(e)) throw std::runtime_error(std::string("[[") + key + "]] entries must be tables");
    return &list;
}

void manifest_check_keys(const TomlValue& t, const std::vector<std::string>& allowed, const std::string& prefix) {
    for (const std::string& key : toml_table_keys(t))
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) manifest_fail(prefix + key);
}

bool manifest_path_inside(const std::filesystem::path& package_dir, const std::filesystem::path& file) {
    std::error_code ec;
    const auto dir = std::filesystem::canonical(package_dir, ec);
    if (ec) return false;
    const auto target = std::filesystem::weakly_canonical(file, ec);
    if (ec) return false;
    const auto rel = target.lexically_relative(dir);
    if (rel.empty() || rel == ".") return false;
    return *rel.begin() != "..";
}

namespace {

void read_top_level(const TomlValue& doc, const std::filesystem::path& manifest, ModPackage& pkg) {
    const std::int64_t format = toml_integer(doc, "format_version");
    pkg.id = toml_string(doc, "id");
    pkg.version = toml_string(doc, "version");
    pkg.name = toml_string(doc, "name");
    pkg.author = manifest_opt_string(doc, "author", "");
    if (const TomlArray* links = manifest_list_table(doc, "author_link")) {
        for (const TomlValue& e : *links) {
            ModAuthorLink link;
            link.name = toml_string(e, "name");
            link.url = toml_string(e, "url");
            const bool repeat = std::any_of(pkg.author_links.begin(), pkg.author_links.end(),
                                            [&](const ModAuthorLink& l) { return l.name == link.name; });
            if (link.name.empty() || repeat) manifest_fail("empty or duplicate author link name");
            if (!valid_web_url(link.url)) manifest_fail("author link URL must use http or https");
            pkg.author_links.push_back(std::move(link));
        }
    }
    pkg.description = manifest_opt_string(doc, "description", "");
    pkg.license = manifest_opt_string(doc, "license", "");
    pkg.source_name = manifest_opt_string(doc, "source_name", "");
    pkg.source_url = manifest_opt_string(doc, "source_url", "");
    if (!pkg.source_url.empty() && !valid_web_url(pkg.source_url)) manifest_fail("source URL must use http or https");
    if (!pkg.source_url.empty() && pkg.source_name.empty()) pkg.source_name = "Project page";
    pkg.resolver = manifest_opt_string(doc, "resolver", "declarative");
    pkg.save_compatibility = manifest_opt_string(doc, "save_compatibility", "shared");
    if (toml_has(doc, "channel") && !mod_channel_from_name(toml_string(doc, "channel"), pkg.channel))
        manifest_fail("channel must be stable, experimental or developer");
    pkg.path = manifest.parent_path();

    if (format < 1 || format > 9) manifest_fail("unsupported format_version");
    pkg.format_version = static_cast<std::uint32_t>(format);
    if (!valid_mod_id(pkg.id)) manifest_fail("invalid package id");
    if (!parse_semver(pkg.version)) manifest_fail("invalid semantic version");
    if (pkg.name.empty()) manifest_fail("package name is empty");
    if (pkg.resolver != "declarative" && pkg.resolver.rfind("builtin:", 0) != 0)
        manifest_fail("resolver must be declarative or builtin:<id>");
    if (pkg.save_compatibility != "shared" && pkg.save_compatibility != "isolated")
        manifest_fail("save_compatibility must be shared or isolated");
    pkg.prepare = manifest_lenient_string(doc, "prepare", "");
    if (!pkg.prepare.empty() && (!valid_mod_id(pkg.prepare) || pkg.format_version < 9))
        manifest_fail("media preparation requires format_version 9 and a valid provider id");

    if (const TomlArray* targets = manifest_list_table(doc, "target")) {
        for (const TomlValue& e : *targets) {
            ModTarget t;
            t.game_id = toml_string(e, "game_id");
            t.exe_sha256 = manifest_opt_string(e, "exe_sha256", "");
            t.disc_sha256 = manifest_opt_string(e, "disc_sha256", "");
            if (t.game_id.empty()) manifest_fail("target game_id is empty");
            pkg.targets.push_back(std::move(t));
        }
    }
    if (pkg.targets.empty()) manifest_fail("package has no [[target]] entries");
    if (const TomlArray* deps = manifest_list_table(doc, "dependency")) {
        for (const TomlValue& e : *deps) {
            ModRequirement d;
            d.id = toml_string(e, "id");
            d.version = manifest_opt_string(e, "version", "*");
            if (!valid_mod_id(d.id)) manifest_fail("invalid dependency id");
            pkg.dependencies.push_back(std::move(d));
        }
    }
    if (toml_has(doc, "conflicts")) {
        for (std::string& id : toml_string_array(doc, "conflicts")) {
            if (!valid_mod_id(id)) manifest_fail("invalid conflict id");
            pkg.conflicts.push_back(std::move(id));
        }
    }
}

}  // namespace

bool ModPackageManager::read_manifest(const std::filesystem::path& manifest, ModPackage& out, std::string* error) {
    try {
        // Only a regular file is opened: a FIFO named manifest.toml would block the reader.
        std::error_code ec;
        const auto status = std::filesystem::status(manifest, ec);
        if (!ec && !std::filesystem::is_regular_file(status)) manifest_fail("cannot open " + manifest.string());
        const TomlValue doc = toml_parse_file(manifest);
        out = ModPackage{};
        read_top_level(doc, manifest, out);
        const bool feature_style = toml_has(doc, "feature");
        read_manifest_features_and_options(doc, out, feature_style);
        read_manifest_resources(doc, out, feature_style);
        read_manifest_constraints_and_requirements(doc, out, feature_style);
        read_manifest_patches(doc, out, feature_style);
        read_manifest_overlays_and_plugins(doc, out, feature_style);
        read_manifest_derived_discs(doc, out, feature_style);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = manifest.string() + ": " + e.what();
        return false;
    }
}

}  // namespace CorvaneV4
