// The mod plan: everything the mod runtime does to the running game, in a
// fixed order, and its fingerprint (SHA-256 of the canonical plan text).
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "features/mods/packages/mod_package.h"

namespace CorvaneV4 {

struct ModResolution {
    struct Write {
        struct Field {
            std::uint64_t offset = 0;
            std::vector<std::uint8_t> bytes;
        };
        ModPatchTarget target = ModPatchTarget::main_exe;
        std::uint64_t address = 0;
        std::vector<std::uint8_t> expected;
        std::vector<std::uint8_t> replace;  // whole write; empty in a sparse one
        std::vector<Field> fields;          // sparse write; empty in a whole one
        std::string package_id;
        std::string feature_id;
    };
    struct Overlay {
        ModPatchTarget target = ModPatchTarget::disc_raw;
        std::uint64_t offset = 0;
        std::vector<std::uint8_t> payload;
        std::string sha256;
        std::string expected_sha256;
        std::string package_id;
        std::string feature_id;
    };
    struct DerivedDisc {
        std::string kind = "vcdiff";
        std::filesystem::path patch;
        std::string patch_sha256;
        std::uint64_t output_size = 0;
        std::string output_sha256;
        std::string package_id;
    };
    struct Plugin {
        std::string id;
        std::string package_id;
        std::string feature_id;
        bool netplay_local_view = false;
        bool netplay_input = false;
        bool netplay_host_output = false;
    };
    struct Resource {
        std::string package_id;
        std::string feature_id;
        std::string resource_id;
        std::filesystem::path path;
        std::string format;
        std::string sha256;
        std::shared_ptr<const std::vector<std::uint8_t>> media;  // verified media only
    };
    struct Diagnostic {
        std::string message;
        std::string resource;
        std::string package_id;
        std::string feature_id;
        std::string other_package_id;
        std::string other_feature_id;
    };
    struct ImplicitFeature {
        std::string package_id;
        std::string feature_id;
        std::string required_by_package;
        std::string required_by_feature;
    };

    bool ok = false;
    std::string fingerprint;
    std::vector<const ModPackage*> packages;  // not owned: the resolving manager's catalogue
    std::vector<Write> writes;
    std::vector<Overlay> overlays;
    std::vector<DerivedDisc> derived_discs;
    std::vector<Plugin> plugins;
    std::vector<Resource> resources;
    std::vector<Diagnostic> diagnostics;
    std::vector<ImplicitFeature> implicit_features;
    std::map<std::string, ModSelection> selections;
    std::vector<std::string> errors;
};

// "main_exe:0x1f-0x20": a target name and one byte's half-open range.
std::string byte_resource(ModPatchTarget target, std::uint64_t address);
// Two lowercase hex digits per byte, no separators.
std::string hex_bytes(const std::vector<std::uint8_t>& bytes);
// The canonical text of a finished plan for the given source disc digest;
// feature states and option values come from the plan's selections.
std::string mod_plan_canonical_text(const ModResolution& plan, const std::string& source_disc);
// fingerprint_text of the canonical text.
std::string mod_plan_fingerprint(const ModResolution& plan, const std::string& source_disc);

}  // namespace CorvaneV4
