// Option values, lookups and constraint checks of one package version, and a
// feature's selected state and an option's effective value for a selection.
#include <charconv>

#include "features/mods/packages/mod_rules.h"

namespace CorvaneV4 {

bool parse_canonical_int64(const std::string& text, std::int64_t& out) {
    std::int64_t v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    if (std::to_string(v) != text) return false;
    out = v;
    return true;
}

bool valid_option_value(const ModOption& option, const std::string& value) {
    switch (option.type) {
        case ModOptionType::boolean: return value == "true" || value == "false";
        case ModOptionType::choice:
            for (const ModChoice& c : option.choices)
                if (c.value == value) return true;
            return false;
        default: break;
    }
    std::int64_t v = 0;
    if (!parse_canonical_int64(value, v)) return false;
    if (v < option.min || v > option.max || option.step <= 0) return false;
    const std::uint64_t span = static_cast<std::uint64_t>(v) - static_cast<std::uint64_t>(option.min);
    return span % static_cast<std::uint64_t>(option.step) == 0;
}

const ModFeature* find_feature(const ModPackage& package, const std::string& feature_id) {
    for (const ModFeature& f : package.features)
        if (f.id == feature_id) return &f;
    return nullptr;
}

const ModOption* find_option(const ModPackage& package, const std::string& feature_id, const std::string& option_id) {
    for (const ModOption& o : package.options)
        if (o.feature == feature_id && o.id == option_id) return &o;
    return nullptr;
}

const ModResource* find_resource(const ModPackage& package, const std::string& feature_id,
                                 const std::string& resource_id) {
    for (const ModResource& r : package.resources)
        if (r.feature == feature_id && r.id == resource_id) return &r;
    return nullptr;
}

bool constraint_satisfied(const ModPackage& package, const ModConstraint& constraint, const ModValueLookup& value,
                          std::string* error) {
    if (constraint.kind != ModConstraintKind::ordered_integer) return false;
    auto label = [&](const std::string& id) {
        const ModOption* o = find_option(package, constraint.feature, id);
        return o ? o->label : id;
    };
    for (std::size_t i = 1; i < constraint.options.size(); ++i) {
        std::int64_t before = 0, after = 0;
        if (!parse_canonical_int64(value(constraint.options[i - 1]), before) ||
            !parse_canonical_int64(value(constraint.options[i]), after)) {
            if (error) *error = "constraint references a non-integer value";
            return false;
        }
        const bool up = constraint.direction == ModOrderDirection::nondecreasing;
        if (up ? after >= before : after <= before) continue;
        if (error)
            *error = label(constraint.options[i - 1]) +
                     (up ? " must be less than or equal to " : " must be greater than or equal to ") +
                     label(constraint.options[i]);
        return false;
    }
    return true;
}

const ModFeatureSelection* find_feature_selection(const ModPackage& package, const ModSelection& selection,
                                                  const std::string& feature_id) {
    const ModFeature* f = find_feature(package, feature_id);
    if (!f || f->legacy) return nullptr;
    auto it = selection.features.find(feature_id);
    return it == selection.features.end() ? nullptr : &it->second;
}

bool feature_selected(const ModFeature& feature, const ModSelection& selection) {
    if (feature.legacy) return selection.enabled;
    auto it = selection.features.find(feature.id);
    if (it != selection.features.end() && it->second.explicitly_set) return it->second.enabled;
    return feature.default_enabled;
}

std::string effective_option_value(const ModPackage& package, const ModSelection& selection,
                                   const std::string& feature_id, const std::string& option_id) {
    const ModFeature* f = find_feature(package, feature_id);
    if (f && f->legacy) {
        auto it = selection.values.find(option_id);
        if (it != selection.values.end()) return it->second;
    } else if (const ModFeatureSelection* fs = find_feature_selection(package, selection, feature_id)) {
        auto it = fs->values.find(option_id);
        if (it != fs->values.end()) return it->second;
    }
    const ModOption* o = find_option(package, feature_id, option_id);
    return o ? o->default_value : std::string();
}

std::string prospective_option_value(const ModPackage& package, const ModSelection& selection,
                                     const std::string& feature_id, const std::string& option_id,
                                     const std::string* override_feature, const std::string* override_option,
                                     const std::string* override_value) {
    if (override_feature && override_option && override_value && *override_feature == feature_id &&
        *override_option == option_id)
        return *override_value;
    return effective_option_value(package, selection, feature_id, option_id);
}

bool conditions_match(const ModPackage& package, const ModSelection& selection, const std::string& feature_id,
                      const ModConditions& conditions) {
    for (const auto& [option, value] : conditions)
        if (effective_option_value(package, selection, feature_id, option) != value) return false;
    return true;
}

bool runtime_constraint_satisfied(const ModPackage& package, const ModSelection& selection,
                                  const ModConstraint& constraint, std::string* error) {
    const ModFeature* own = find_feature(package, constraint.feature);
    if (!own || !feature_selected(*own, selection)) return true;
    if (constraint.kind == ModConstraintKind::ordered_integer) {
        return constraint_satisfied(
            package, constraint,
            [&](const std::string& id) {
                return prospective_option_value(package, selection, constraint.feature, id);
            },
            error);
    }
    if (constraint.kind != ModConstraintKind::requires_feature) {
        if (error) *error = "unsupported constraint kind";
        return false;
    }
    const ModFeature* target = find_feature(package, constraint.requires_feature);
    const std::string display = target && !target->name.empty() ? target->name : constraint.requires_feature;
    if (!target || !feature_selected(*target, selection)) {
        if (error) *error = "requires " + display + " to be enabled";
        return false;
    }
    if (constraint.requires_option.empty()) return true;
    if (prospective_option_value(package, selection, constraint.requires_feature, constraint.requires_option) ==
        constraint.requires_value)
        return true;
    if (error) {
        const ModOption* o = find_option(package, constraint.requires_feature, constraint.requires_option);
        const std::string label = o && !o->label.empty() ? o->label : constraint.requires_option;
        *error = "requires " + display + " " + label + " = " + constraint.requires_value;
    }
    return false;
}

bool package_constraints_satisfied(const ModPackage& package, const ModSelection& selection,
                                   std::string* failed_feature, std::string* message) {
    for (const ModConstraint& c : package.constraints) {
        std::string text;
        if (runtime_constraint_satisfied(package, selection, c, &text)) continue;
        if (failed_feature) *failed_feature = c.feature;
        if (message) *message = text;
        return false;
    }
    return true;
}

}  // namespace CorvaneV4
