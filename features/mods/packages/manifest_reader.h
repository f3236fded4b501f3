// Shared steps of the manifest reader: typed key reads in the three reading
// modes, strict key lists, and the per-table readers. Every violation throws
// ManifestError with its one message; read_manifest turns it into the result.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/toml_adapter.h"
#include "features/mods/packages/mod_package.h"

namespace CorvaneV4 {

struct ManifestError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] void manifest_fail(const std::string& message);

// required: present with the type, else the library's error; optional: a
// default when absent, the library's error for another type; lenient: a
// default when absent or of another type.
std::string manifest_opt_string(const TomlValue& t, const char* key, const std::string& fallback);
std::string manifest_lenient_string(const TomlValue& t, const char* key, const std::string& fallback);
std::int64_t manifest_opt_integer(const TomlValue& t, const char* key, std::int64_t fallback);
std::int64_t manifest_lenient_integer(const TomlValue& t, const char* key, std::int64_t fallback);
bool manifest_lenient_bool(const TomlValue& t, const char* key, bool fallback);
// An array of tables under `key`, or null when the key is absent.
const TomlArray* manifest_list_table(const TomlValue& t, const char* key);
// Fails with `prefix` and the first key (ascending) that `allowed` lacks.
void manifest_check_keys(const TomlValue& t, const std::vector<std::string>& allowed, const std::string& prefix);

// A payload or asset named in the manifest must resolve inside the package
// folder, also after links are followed.
bool manifest_path_inside(const std::filesystem::path& package_dir, const std::filesystem::path& file);

// The encoding names "u8", "u16le", "u32le", "mips_lui_ori_u32" and the
// comparison names "eq", "ne", "lt", "le", "gt", "ge" (exact).
bool parse_value_encoding(const std::string& text, ModValueEncoding& out);
bool parse_integer_predicate_op(const std::string& text, ModIntegerPredicateOp& out);

// Feature-style packages declare [[feature]] tables.
void read_manifest_features_and_options(const TomlValue& doc, ModPackage& pkg, bool feature_style);
void read_manifest_constraints_and_requirements(const TomlValue& doc, ModPackage& pkg, bool feature_style);
void read_conditions(const TomlValue& entry, const ModPackage& pkg, const std::string& feature_id,
                     ModConditions& out, const std::string& entry_name);
void read_manifest_patches(const TomlValue& doc, ModPackage& pkg, bool feature_style);
void read_manifest_resources(const TomlValue& doc, ModPackage& pkg, bool feature_style);
void read_manifest_overlays_and_plugins(const TomlValue& doc, ModPackage& pkg, bool feature_style);
void read_manifest_derived_discs(const TomlValue& doc, ModPackage& pkg, bool feature_style);

}  // namespace CorvaneV4
