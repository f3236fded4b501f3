// One mod package version as read from its manifest.toml, the user's
// selection records, and the small rules the manifest reader shares with the
// rest of the package manager (ids, safe package-relative paths, hex bytes,
// bounded whole-file reads, text fingerprints).
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace CorvaneV4 {

enum class ModChannel : std::uint32_t { stable = 0, experimental = 1, developer = 2 };
enum class ModPackageOrigin : std::uint32_t { bundled = 0, installed = 1 };
enum class ModPatchTarget : std::uint32_t { main_exe = 0, disc_raw = 1, disc_user = 2 };
enum class ModValueEncoding : std::uint32_t { u8 = 0, u16le = 1, u32le = 2, mips_lui_ori_u32 = 3 };
enum class ModIntegerPredicateOp : std::uint32_t { eq = 0, ne = 1, lt = 2, le = 3, gt = 4, ge = 5 };
enum class ModOptionType : std::uint32_t { boolean = 0, choice = 1, integer = 2 };
enum class ModConstraintKind : std::uint32_t { ordered_integer = 0, requires_feature = 1 };
enum class ModOrderDirection : std::uint32_t { nondecreasing = 0, nonincreasing = 1 };

// Conditions of a manifest entry: option id -> value text, ordered by id.
using ModConditions = std::map<std::string, std::string>;

struct ModAuthorLink {
    std::string name;
    std::string url;
};

struct ModTarget {
    std::string game_id;
    std::string exe_sha256;
    std::string disc_sha256;
};

struct ModRequirement {
    std::string id;
    std::string version = "*";
};

struct ModFeature {
    std::string id;
    std::string name;
    std::string author;
    std::string description;
    std::string group = "General";
    ModChannel channel = ModChannel::stable;
    bool default_enabled = false;
    bool hidden = false;
    bool legacy = false;
};

struct ModChoice {
    std::string value;
    std::string label;
};

struct ModOption {
    std::string feature;
    std::string id;
    std::string label;
    std::string description;
    std::string group = "General";
    ModOptionType type = ModOptionType::boolean;
    std::string default_value;
    std::int64_t min = 0;
    std::int64_t max = 0;
    std::int64_t step = 1;
    std::vector<ModChoice> choices;
    std::string disabled_by;
};

struct ModConstraint {
    std::string feature;
    ModConstraintKind kind = ModConstraintKind::ordered_integer;
    ModOrderDirection direction = ModOrderDirection::nondecreasing;
    std::vector<std::string> options;
    std::string requires_feature;
    std::string requires_option;
    std::string requires_value;
};

struct ModFeatureRequirement {
    std::string feature;
    std::string package;
    std::string version = "*";
    std::string requires_feature;
    ModConditions conditions;
};

struct ModPatchField {
    std::int64_t offset = 0;
    std::vector<std::uint8_t> replace;
    std::string option;
    ModValueEncoding encoding = ModValueEncoding::u8;
    std::int64_t addend = 0;
};

struct ModPatch {
    std::string feature;
    ModPatchTarget target = ModPatchTarget::main_exe;
    std::int64_t address = 0;
    std::vector<std::uint8_t> expected;
    std::vector<std::uint8_t> replace;
    std::string replace_from_option;
    ModValueEncoding replace_from_encoding = ModValueEncoding::u8;
    std::int64_t replace_from_offset = 0;
    std::int64_t replace_from_addend = 0;
    bool omit_when_default = false;
    std::string when_option;
    std::string when_value;
    ModConditions conditions;
    bool has_when_integer = false;
    std::string when_integer_option;
    ModIntegerPredicateOp when_integer_op = ModIntegerPredicateOp::eq;
    std::int64_t when_integer_value = 0;
    std::vector<ModPatchField> fields;
    std::int64_t order = 0;
};

struct ModOverlay {
    std::string feature;
    ModPatchTarget target = ModPatchTarget::disc_raw;
    std::int64_t offset = 0;
    std::filesystem::path file;
    std::string sha256;
    std::string expected_sha256;
    std::uint64_t size = 0;
    ModConditions conditions;
    bool has_when_feature = false;
    std::string when_feature_package;
    std::string when_feature_id;
    bool when_feature_enabled = true;
    std::int64_t order = 0;
};

struct ModPlugin {
    std::string feature;
    std::string id;
    ModConditions conditions;
    std::int64_t order = 0;
    bool netplay_local_view = false;
    bool netplay_input = false;
    bool netplay_host_output = false;
};

struct ModResource {
    std::string feature;
    std::string id;
    std::string label;
    std::string description;
    std::string file_patterns;
    std::string file_description;
    std::string format = "file";
    bool required = false;
    std::int64_t size = 0;
    std::string sha256;
    std::string shared_source;
    bool input_only = false;
    bool hidden = false;
    std::string default_path;
};

struct ModDerivedDisc {
    std::string kind = "vcdiff";
    std::filesystem::path patch;
    std::string patch_sha256;
    std::int64_t output_size = 0;
    std::string output_sha256;
    std::string when_option;
    std::string when_value;
    ModConditions conditions;
};

struct ModPackage {
    std::uint32_t format_version = 0;
    std::string id;
    std::string version;
    std::string name;
    std::string author;
    std::vector<ModAuthorLink> author_links;
    std::string description;
    std::string license;
    std::string source_name;
    std::string source_url;
    std::string resolver = "declarative";
    std::string prepare;
    std::string save_compatibility = "shared";
    ModChannel channel = ModChannel::stable;
    ModPackageOrigin origin = ModPackageOrigin::installed;
    std::filesystem::path path;
    std::vector<ModTarget> targets;
    std::vector<ModRequirement> dependencies;
    std::vector<std::string> conflicts;
    std::vector<ModFeature> features;
    std::vector<ModOption> options;
    std::vector<ModConstraint> constraints;
    std::vector<ModFeatureRequirement> requirements;
    std::vector<ModPatch> patches;
    std::vector<ModOverlay> overlays;
    std::vector<ModPlugin> plugins;
    std::vector<ModResource> resources;
    std::vector<ModDerivedDisc> derived_discs;
};

// The user's choice for one feature of a package.
struct ModFeatureSelection {
    bool enabled = false;
    bool explicitly_set = false;  // false: the manifest's default_enabled stands
    std::map<std::string, std::string> values;
    std::map<std::string, std::string> resources;  // resource id -> path text
};

// The user's choice for one package id.
struct ModSelection {
    bool enabled = false;
    std::string version;  // empty: the newest catalogue version
    std::map<std::string, std::string> values;
    std::map<std::string, ModFeatureSelection> features;
};

// Largest file read whole by `read_file` (256 MiB).
inline constexpr std::uint64_t kModMaxFileBytes = 268435456;

const char* mod_channel_name(ModChannel channel);
bool mod_channel_from_name(const std::string& name, ModChannel& out);

// 1 to 96 of a-z 0-9 '-' '.' '_', not beginning or ending with '.'.
bool valid_mod_id(const std::string& id);
bool valid_web_url(const std::string& text);
// A package-relative name that stays inside its folder (no root, drive, "..", empty element).
bool safe_archive_name(const std::string& name);
// Hex digits to bytes; blanks and '_' are skipped; an odd count or another character fails.
bool parse_hex_bytes(const std::string& text, std::vector<std::uint8_t>& out);
// Exactly 64 characters of 0-9 a-f.
bool valid_lower_sha256(const std::string& text);
// Reads a whole regular file of at most kModMaxFileBytes.
bool read_file(const std::filesystem::path& path, std::vector<std::uint8_t>& out, std::string* error);
// SHA-256 of the bytes as 64 lowercase hex digits.
std::string fingerprint_text(const std::string& bytes);

}  // namespace CorvaneV4
