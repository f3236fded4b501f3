// The steps that turn selected manifest entries into a mod plan: patch
// encoding into guarded writes, the collision checks, and donor media loading.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "features/mods/packages/mod_package.h"
#include "features/mods/packages/mod_plan.h"

namespace CorvaneV4 {

// Turns one selected [[patch]] into at most one write appended to `writes`;
// encoding failures are appended to `errors`.
void encode_patch(const ModPackage& package, const ModSelection& selection, const ModPatch& patch,
                  std::vector<ModResolution::Write>& writes, std::vector<std::string>& errors);

// Plug-in de-duplication, write validation and collisions, overlay collisions,
// in that order; every collision goes to the plan's errors and diagnostics.
void check_plan_collisions(ModResolution& plan);

// Loads verified donor media ("file", "n64-rom", "psx-disc") and checks its
// declared size and SHA-256.
bool load_mod_media(const std::filesystem::path& path, const std::string& format, std::uint64_t size,
                    const std::string& sha256, std::shared_ptr<const std::vector<std::uint8_t>>& out,
                    std::string* error);

}  // namespace CorvaneV4
