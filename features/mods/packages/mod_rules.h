// Stateless rules of the package manager: semantic versions, option values,
// lookups in a package, constraint checks, and a feature's selected state and
// an option's effective value for a user's selection. None of them throws for
// bad data: a text that does not parse is simply not acceptable.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "features/mods/packages/mod_package.h"

namespace CorvaneV4 {

struct SemanticVersion {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t patch = 0;
    std::string prerelease;
};

std::optional<SemanticVersion> parse_semver(const std::string& text);
// Negative, zero or positive; texts that are not versions compare bytewise.
int compare_semver(const std::string& a, const std::string& b);
bool version_satisfies(const std::string& version, const std::string& requirement);

// The whole text is the canonical decimal rendering of a signed 64-bit value.
bool parse_canonical_int64(const std::string& text, std::int64_t& out);
bool valid_option_value(const ModOption& option, const std::string& value);

const ModFeature* find_feature(const ModPackage& package, const std::string& feature_id);
const ModOption* find_option(const ModPackage& package, const std::string& feature_id, const std::string& option_id);
const ModResource* find_resource(const ModPackage& package, const std::string& feature_id,
                                 const std::string& resource_id);

using ModValueLookup = std::function<std::string(const std::string& option_id)>;
// An ordered_integer constraint over the values the lookup gives.
bool constraint_satisfied(const ModPackage& package, const ModConstraint& constraint, const ModValueLookup& value,
                          std::string* error);

// The selection's entry for a non-legacy feature of the package, or null.
const ModFeatureSelection* find_feature_selection(const ModPackage& package, const ModSelection& selection,
                                                  const std::string& feature_id);
bool feature_selected(const ModFeature& feature, const ModSelection& selection);
std::string effective_option_value(const ModPackage& package, const ModSelection& selection,
                                   const std::string& feature_id, const std::string& option_id);
std::string prospective_option_value(const ModPackage& package, const ModSelection& selection,
                                     const std::string& feature_id, const std::string& option_id,
                                     const std::string* override_feature = nullptr,
                                     const std::string* override_option = nullptr,
                                     const std::string* override_value = nullptr);
bool conditions_match(const ModPackage& package, const ModSelection& selection, const std::string& feature_id,
                      const ModConditions& conditions);
bool runtime_constraint_satisfied(const ModPackage& package, const ModSelection& selection,
                                  const ModConstraint& constraint, std::string* error);
bool package_constraints_satisfied(const ModPackage& package, const ModSelection& selection,
                                   std::string* failed_feature, std::string* message);

}  // namespace CorvaneV4
