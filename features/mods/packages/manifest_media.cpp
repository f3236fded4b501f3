// Manifest [[resource]], [[overlay]], [[plugin]] and [[derived_disc]] entries.
#include <limits>

#include "features/mods/packages/manifest_reader.h"
#include "features/mods/packages/mod_rules.h"

namespace CorvaneV4 {
namespace {

constexpr std::int64_t kMaxVerifiedMediaBytes = 536870912;

bool is_resource_format(const std::string& f) {
    return f == "file" || f == "folder" || f == "directory" || f == "psx-disc" || f == "n64-rom";
}

}  // namespace

void read_manifest_resources(const TomlValue& doc, ModPackage& pkg, bool feature_style) {
    const TomlArray* resources = manifest_list_table(doc, "resource");
    if (!resources) return;
    if (pkg.format_version < 5) manifest_fail("resources require format_version 5");
    for (const TomlValue& e : *resources) {
        ModResource r;
        r.feature = feature_style ? toml_string(e, "feature") : "legacy";
        r.id = toml_string(e, "id");
        r.label = toml_string(e, "label");
        r.description = manifest_lenient_string(e, "description", "");
        r.file_patterns = manifest_lenient_string(e, "file_patterns", "");
        r.file_description = manifest_lenient_string(e, "file_description", "");
        r.format = manifest_lenient_string(e, "format", "file");
        r.required = manifest_lenient_bool(e, "required", false);
        if (toml_has(e, "size") || toml_has(e, "sha256") || r.format == "psx-disc" || r.format == "n64-rom") {
            if (pkg.format_version < 8) manifest_fail("verified media requires format_version 8");
            r.size = toml_integer(e, "size");
            r.sha256 = toml_string(e, "sha256");
            if (r.size < 1 || r.size > kMaxVerifiedMediaBytes || !valid_lower_sha256(r.sha256) ||
                (r.format != "file" && r.format != "psx-disc" && r.format != "n64-rom"))
                manifest_fail("invalid verified media identity or format");
        }
        r.shared_source = manifest_lenient_string(e, "shared_source", "");
        r.input_only = manifest_lenient_bool(e, "input_only", false);
        r.hidden = manifest_lenient_bool(e, "hidden", false);
        r.default_path = manifest_lenient_string(e, "default", "");
        if (!r.default_path.empty() &&
            (!safe_archive_name(r.default_path) || !r.sha256.empty() || r.input_only || !r.shared_source.empty() ||
             (r.format != "file" && r.format != "folder" && r.format != "directory")))
            manifest_fail("resource default must be a safe package-relative file or folder");
        if ((r.input_only || r.hidden || !r.shared_source.empty()) && pkg.format_version < 9)
            manifest_fail("source bindings require format_version 9");
        if (!r.shared_source.empty() && (!r.input_only || !valid_mod_id(r.shared_source)))
            manifest_fail("shared_source requires an input resource and valid id");
        if (r.input_only && pkg.prepare.empty()) manifest_fail("source inputs require a trusted preparer");
        if (!find_feature(pkg, r.feature)) manifest_fail("resource references unknown feature");
        if (!valid_mod_id(r.id) || find_resource(pkg, r.feature, r.id)) manifest_fail("invalid or duplicate resource id");
        if (r.label.empty()) manifest_fail("resource label is empty");
        if (!is_resource_format(r.format)) manifest_fail("unsupported resource format");
        pkg.resources.push_back(std::move(r));
    }
}

void read_manifest_overlays_and_plugins(const TomlValue& doc, ModPackage& pkg, bool feature_style) {
    if (const TomlArray* overlays = manifest_list_table(doc, "overlay")) {
        if (!feature_style) manifest_fail("disc overlays require explicit [[feature]] ownership");
        std::int64_t position = 0;
        for (const TomlValue& e : *overlays) {
            ModOverlay o;
            o.feature = toml_string(e, "feature");
            if (!find_feature(pkg, o.feature)) manifest_fail("overlay references unknown feature");
            const std::string target = toml_string(e, "target");
            if (target == "disc_raw") o.target = ModPatchTarget::disc_raw;
            else if (target == "disc_user") o.target = ModPatchTarget::disc_user;
            else manifest_fail("overlay target must be disc_raw or disc_user");
            o.offset = toml_integer(e, "offset");
            if (o.offset < 0) manifest_fail("overlay offset is negative");
            const std::string file = toml_string(e, "file");
            if (!safe_archive_name(file)) manifest_fail("overlay file path is unsafe");
            o.file = pkg.path / file;
            if (!manifest_path_inside(pkg.path, o.file)) manifest_fail("overlay file path is unsafe");
            o.sha256 = toml_string(e, "sha256");
            o.expected_sha256 = manifest_opt_string(e, "expected_sha256", "");
            if (!valid_lower_sha256(o.sha256) || (!o.expected_sha256.empty() && !valid_lower_sha256(o.expected_sha256)))
                manifest_fail("overlay hashes must be lowercase SHA-256");
            std::vector<std::uint8_t> payload;
            std::string why;
            if (!read_file(o.file, payload, &why)) manifest_fail(why);
            if (payload.empty()) manifest_fail("overlay payload is empty");
            if (fingerprint_text(std::string(payload.begin(), payload.end())) != o.sha256)
                manifest_fail("overlay payload checksum failed");
            o.size = payload.size();
            if (static_cast<std::uint64_t>(o.offset) > std::numeric_limits<std::uint64_t>::max() - o.size)
                manifest_fail("overlay range overflows");
            o.order = manifest_lenient_integer(e, "order", position);
            read_conditions(e, pkg, o.feature, o.conditions, "overlay");
            if (toml_has(e, "when_feature")) {
                if (pkg.format_version < 4) manifest_fail("overlay when_feature requires format_version 4");
                const TomlValue& w = toml_at(e, "when_feature");
                if (!toml_is_table(w)) throw std::runtime_error("when_feature must be a table");
                manifest_check_keys(w, {"package", "feature", "enabled"}, "overlay when_feature has unknown field: ");
                o.has_when_feature = true;
                o.when_feature_package = toml_string(w, "package");
                o.when_feature_id = toml_string(w, "feature");
                o.when_feature_enabled = toml_bool(w, "enabled");
                if (!valid_mod_id(o.when_feature_package) || !valid_mod_id(o.when_feature_id))
                    manifest_fail("overlay when_feature references an invalid id");
            }
            pkg.overlays.push_back(std::move(o));
            ++position;
        }
        if (!pkg.overlays.empty())
            for (const ModTarget& t : pkg.targets)
                if (!valid_lower_sha256(t.disc_sha256))
                    manifest_fail("feature disc overlays require an exact disc_sha256 on every [[target]]");
    }

    const TomlArray* plugins = manifest_list_table(doc, "plugin");
    if (!plugins) return;
    if (!feature_style) manifest_fail("plugins require explicit [[feature]] ownership");
    if (pkg.format_version < 5) manifest_fail("plugins require format_version 5");
    std::int64_t position = 0;
    for (const TomlValue& e : *plugins) {
        ModPlugin p;
        p.feature = toml_string(e, "feature");
        if (!find_feature(pkg, p.feature)) manifest_fail("plugin references unknown feature");
        p.id = toml_string(e, "id");
        if (!valid_mod_id(p.id)) manifest_fail("invalid plugin id");
        p.order = manifest_lenient_integer(e, "order", position);
        const std::string role = manifest_lenient_string(e, "netplay", "");
        if (role == "local_view") p.netplay_local_view = true;
        else if (role == "input") p.netplay_input = true;
        else if (role == "host_output") p.netplay_host_output = true;
        else if (!role.empty()) manifest_fail("plugin netplay must be \"local_view\", \"input\" or \"host_output\"");
        read_conditions(e, pkg, p.feature, p.conditions, "plugin");
        pkg.plugins.push_back(std::move(p));
        ++position;
    }
}

void read_manifest_derived_discs(const TomlValue& doc, ModPackage& pkg, bool feature_style) {
    const TomlArray* discs = manifest_list_table(doc, "derived_disc");
    if (!discs) return;
    if (feature_style)
        manifest_fail("derived_disc is a legacy conversion artifact and may not be used by feature-style packages");
    for (const TomlValue& e : *discs) {
        ModDerivedDisc d;
        d.kind = manifest_lenient_string(e, "kind", "vcdiff");
        const std::string patch = toml_string(e, "patch");
        d.patch_sha256 = toml_string(e, "patch_sha256");
        d.output_size = toml_integer(e, "output_size");
        d.output_sha256 = toml_string(e, "output_sha256");
        if (d.kind != "vcdiff") manifest_fail("derived_disc kind must be vcdiff");
        d.patch = pkg.path / patch;
        if (!safe_archive_name(patch) || !manifest_path_inside(pkg.path, d.patch))
            manifest_fail("derived_disc patch path is unsafe");
        if (!valid_lower_sha256(d.patch_sha256) || !valid_lower_sha256(d.output_sha256))
            manifest_fail("derived_disc hashes must be lowercase SHA-256");
        if (d.output_size <= 0) manifest_fail("derived_disc output_size must be positive");
        read_conditions(e, pkg, "legacy", d.conditions, "derived_disc");
        if (!d.conditions.empty()) {
            d.when_option = d.conditions.begin()->first;
            d.when_value = d.conditions.begin()->second;
        }
        std::error_code ec;
        if (!std::filesystem::is_regular_file(d.patch, ec)) manifest_fail("derived_disc patch asset is missing: " + patch);
        pkg.derived_discs.push_back(std::move(d));
    }
}

}  // namespace CorvaneV4
