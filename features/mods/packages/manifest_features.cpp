// Manifest tables of features, options, constraints, feature requirements and
// the conditions that make an entry apply only for certain option values.
#include <algorithm>

#include "features/mods/packages/manifest_reader.h"
#include "features/mods/packages/mod_rules.h"

namespace CorvaneV4 {
namespace {

void read_integer_option(const TomlValue& e, ModOption& o) {
    o.type = ModOptionType::integer;
    o.min = toml_integer(e, "min");
    o.max = toml_integer(e, "max");
    o.step = manifest_lenient_integer(e, "step", 1);
    const std::int64_t def = toml_integer(e, "default");
    bool ok = o.min <= o.max && o.step > 0 && o.min <= def && def <= o.max;
    if (ok) {
        const std::uint64_t span = static_cast<std::uint64_t>(def) - static_cast<std::uint64_t>(o.min);
        ok = span % static_cast<std::uint64_t>(o.step) == 0;
    }
    if (!ok) manifest_fail("invalid integer bounds/default");
    o.default_value = std::to_string(def);
}

void read_choice_option(const TomlValue& e, ModOption& o) {
    o.type = ModOptionType::choice;
    o.step = 1;
    o.default_value = toml_string(e, "default");
    const TomlArray* choices = manifest_list_table(e, "choice");
    if (!choices) {
        (void)toml_at(e, "choice");  // the library's missing-key error
        throw std::runtime_error("choice is missing");
    }
    for (const TomlValue& c : *choices) {
        ModChoice choice;
        choice.value = toml_string(c, "value");
        choice.label = toml_string(c, "label");
        o.choices.push_back(std::move(choice));
    }
    const bool declared = std::any_of(o.choices.begin(), o.choices.end(),
                                      [&](const ModChoice& c) { return c.value == o.default_value; });
    if (!declared) manifest_fail("choice default is not declared");
}

}  // namespace

void read_manifest_features_and_options(const TomlValue& doc, ModPackage& pkg, bool feature_style) {
    if (!feature_style) {
        ModFeature legacy;
        legacy.id = "legacy";
        legacy.name = pkg.name;
        legacy.author = pkg.author;
        legacy.description = pkg.description;
        legacy.channel = pkg.channel;
        legacy.legacy = true;
        pkg.features.push_back(std::move(legacy));
    } else {
        for (const TomlValue& e : *manifest_list_table(doc, "feature")) {
            ModFeature f;
            f.id = toml_string(e, "id");
            f.name = toml_string(e, "name");
            f.author = manifest_opt_string(e, "author", "");
            f.description = manifest_opt_string(e, "description", "");
            f.group = manifest_opt_string(e, "group", "General");
            f.default_enabled = manifest_lenient_bool(e, "default_enabled", false);
            f.hidden = manifest_lenient_bool(e, "hidden", false);
            f.channel = pkg.channel;
            if (toml_has(e, "channel")) {
                const std::string channel = toml_string(e, "channel");
                if (pkg.format_version < 6) manifest_fail("per-feature channel requires format_version 6");
                if (!mod_channel_from_name(channel, f.channel))
                    manifest_fail("channel must be stable, experimental or developer");
            }
            if (!valid_mod_id(f.id) || find_feature(pkg, f.id)) manifest_fail("invalid or duplicate feature id");
            if (f.name.empty()) manifest_fail("feature name is empty");
            pkg.features.push_back(std::move(f));
        }
        if (pkg.features.empty()) manifest_fail("package has no [[feature]] entries");
    }

    if (const TomlArray* options = manifest_list_table(doc, "option")) {
        for (const TomlValue& e : *options) {
            ModOption o;
            o.feature = feature_style ? toml_string(e, "feature") : "legacy";
            o.id = toml_string(e, "id");
            o.label = toml_string(e, "label");
            o.description = manifest_opt_string(e, "description", "");
            o.group = manifest_opt_string(e, "group", "General");
            o.disabled_by = manifest_opt_string(e, "disabled_by", "");
            const std::string type = toml_string(e, "type");
            if (!find_feature(pkg, o.feature)) manifest_fail("option references unknown feature");
            if (!valid_mod_id(o.id) || find_option(pkg, o.feature, o.id))
                manifest_fail("invalid or duplicate option id");
            if (type == "integer") {
                read_integer_option(e, o);
            } else if (type == "choice") {
                read_choice_option(e, o);
            } else if (type == "boolean") {
                o.type = ModOptionType::boolean;
                o.default_value = manifest_lenient_string(e, "default", "false");
                if (o.default_value != "true" && o.default_value != "false")
                    manifest_fail("boolean default must be true or false");
            } else {
                manifest_fail("unknown option type");
            }
            pkg.options.push_back(std::move(o));
        }
    }
    for (const ModOption& o : pkg.options) {
        if (o.disabled_by.empty()) continue;
        if (o.disabled_by == o.id) manifest_fail("option disabled_by references itself");
        const ModOption* by = find_option(pkg, o.feature, o.disabled_by);
        if (!by || by->type != ModOptionType::boolean)
            manifest_fail("option disabled_by must name a boolean option in the same feature");
    }
}

void read_manifest_constraints_and_requirements(const TomlValue& doc, ModPackage& pkg, bool feature_style) {
    if (const TomlArray* constraints = manifest_list_table(doc, "constraint")) {
        if (pkg.format_version < 3) manifest_fail("constraints require format_version 3");
        for (const TomlValue& e : *constraints) {
            ModConstraint c;
            c.feature = toml_string(e, "feature");
            const std::string kind = toml_string(e, "kind");
            if (!find_feature(pkg, c.feature)) manifest_fail("constraint references unknown feature");
            if (kind == "ordered_integer") {
                c.kind = ModConstraintKind::ordered_integer;
                const std::string direction = toml_string(e, "direction");
                c.options = toml_string_array(e, "options");
                if (direction == "nondecreasing") c.direction = ModOrderDirection::nondecreasing;
                else if (direction == "nonincreasing") c.direction = ModOrderDirection::nonincreasing;
                else manifest_fail("ordered_integer direction must be nondecreasing or nonincreasing");
                if (c.options.size() < 2) manifest_fail("ordered_integer requires at least two options");
                for (std::size_t i = 0; i < c.options.size(); ++i) {
                    const ModOption* o = find_option(pkg, c.feature, c.options[i]);
                    if (!o || o->type != ModOptionType::integer)
                        manifest_fail("ordered_integer must reference same-feature integer options");
                    if (std::find(c.options.begin(), c.options.begin() + i, c.options[i]) != c.options.begin() + i)
                        manifest_fail("ordered_integer contains a duplicate option");
                }
                std::string why;
                const bool ok = constraint_satisfied(
                    pkg, c,
                    [&](const std::string& id) {
                        const ModOption* o = find_option(pkg, c.feature, id);
                        return o ? o->default_value : std::string();
                    },
                    &why);
                if (!ok) manifest_fail("constraint defaults are invalid: " + why);
            } else if (kind == "requires_feature") {
                c.kind = ModConstraintKind::requires_feature;
                if (pkg.format_version < 4) manifest_fail("requires_feature constraints require format_version 4");
                c.requires_feature = toml_string(e, "requires_feature");
                if (!find_feature(pkg, c.requires_feature)) manifest_fail("requires_feature references unknown feature");
                c.requires_option = manifest_lenient_string(e, "requires_option", "");
                c.requires_value = manifest_lenient_string(e, "requires_value", "");
                if (c.requires_option.empty() != c.requires_value.empty())
                    manifest_fail("requires_feature option constraint requires both requires_option and requires_value");
                if (!c.requires_option.empty()) {
                    const ModOption* o = find_option(pkg, c.requires_feature, c.requires_option);
                    if (!o) manifest_fail("requires_feature references unknown option");
                    if (!valid_option_value(*o, c.requires_value))
                        manifest_fail("requires_feature references invalid option value");
                }
            } else {
                manifest_fail("unknown constraint kind");
            }
            pkg.constraints.push_back(std::move(c));
        }
    }

    const TomlArray* requirements = manifest_list_table(doc, "requirement");
    if (!requirements) return;
    if (!feature_style) manifest_fail("requirements require explicit [[feature]] ownership");
    if (pkg.format_version < 7) manifest_fail("requirements require format_version 7");
    for (const TomlValue& e : *requirements) {
        manifest_check_keys(e, {"feature", "package", "version", "requires_feature", "when_option", "when_value", "when"},
                            "requirement has unknown field: ");
        ModFeatureRequirement r;
        r.feature = toml_string(e, "feature");
        if (!find_feature(pkg, r.feature)) manifest_fail("requirement references unknown feature");
        r.package = toml_string(e, "package");
        r.requires_feature = toml_string(e, "requires_feature");
        r.version = manifest_lenient_string(e, "version", "*");
        if (!valid_mod_id(r.package) || !valid_mod_id(r.requires_feature))
            manifest_fail("requirement references an invalid id");
        if (r.package == pkg.id)
            manifest_fail("requirement names its own package; use a requires_feature [[constraint]] instead");
        if (r.version.empty()) manifest_fail("requirement version is empty");
        read_conditions(e, pkg, r.feature, r.conditions, "requirement");
        pkg.requirements.push_back(std::move(r));
    }
}

void read_conditions(const TomlValue& entry, const ModPackage& pkg, const std::string& feature_id, ModConditions& out,
                     const std::string& entry_name) {
    const std::string option = manifest_opt_string(entry, "when_option", "");
    const std::string value = manifest_opt_string(entry, "when_value", "");
    if (option.empty() != value.empty()) manifest_fail(entry_name + " condition requires both when_option and when_value");
    if (!option.empty()) out[option] = value;
    if (toml_has(entry, "when")) {
        const TomlValue& when = toml_at(entry, "when");
        for (const std::string& key : toml_table_keys(when)) {
            const std::string& v = toml_as_string(toml_at(when, key));
            auto it = out.find(key);
            if (it != out.end() && it->second != v) manifest_fail(entry_name + " has conflicting conditions for " + key);
            out[key] = v;
        }
    }
    for (const auto& [id, v] : out) {
        const ModOption* o = find_option(pkg, feature_id, id);
        if (!o) manifest_fail(entry_name + " references unknown option");
        if (!valid_option_value(*o, v)) manifest_fail(entry_name + " condition has invalid option value");
    }
}

}  // namespace CorvaneV4
