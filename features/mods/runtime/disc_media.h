// The user's own media in a mod plan: file fingerprints of disc images, the
// raw image behind a cue sheet, the derived-disc cache built by the external
// xdelta3 decoder, and the stock overlay range checks.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "features/mods/packages/mod_plan.h"

namespace CorvaneV4 {

// SHA-256 of a disc image (a CHD by its decoded sectors, anything else by the
// bytes of its data-track file) or any file; an empty path gives an empty digest.
bool sha256_file(const std::filesystem::path& path, std::string& digest, std::string* error);
// The file whose bytes a derived-disc patch applies to: a cue sheet's first FILE.
std::filesystem::path raw_image_path(const std::filesystem::path& stock_disc, std::string* error);
bool valid_cached_disc(const std::filesystem::path& path, const ModResolution::DerivedDisc& disc);
// The decoder: CORVANE_XDELTA3, else "xdelta3" beside the mods root, else on PATH.
std::filesystem::path xdelta_decoder_path(const std::filesystem::path& mods_root);
// Runs `decoder -f -n -d -s SOURCE PATCH OUTPUT` by argument vector, with a time limit.
bool run_xdelta_decode(const std::filesystem::path& decoder, const std::filesystem::path& source,
                       const std::filesystem::path& patch, const std::filesystem::path& output, std::string* error);
// Seconds the decoder may run (600); tests shorten it.
void set_xdelta_time_limit_for_tests(unsigned seconds);
// Verifies the plan's derived-disc patch and returns the cached or newly built
// image to mount (a cue sheet beside it when the stock disc is a cue sheet).
bool build_derived_disc(const std::filesystem::path& mods_root, const std::string& fingerprint,
                        const ModResolution::DerivedDisc& disc, const std::filesystem::path& stock_disc,
                        std::filesystem::path& effective, std::string* error);
// Checks every overlay that names the SHA-256 of the stock bytes it covers.
bool verify_stock_overlays(const ModResolution& plan, const std::filesystem::path& stock_disc, std::string* error);

}  // namespace CorvaneV4
