// Disc media of a mod plan: the decoder run, the raw image behind a cue
// sheet, stock overlay ranges, donor media, and plan installation.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "features/mods/plan/plan_build.h"
#include "features/mods/runtime/disc_media.h"
#include "features/mods/runtime/runtime_mods.h"
#include "mods_test_util.h"
#include "runtime/cdrom/digest.h"

using namespace CorvaneV4;
namespace fs = std::filesystem;

namespace {

std::string sha_of(const std::string& bytes) { return fingerprint_text(bytes); }

fs::path script(const fs::path& p, const std::string& body) {
    mods_test::write_file(p, "#!/bin/sh\n" + body);
    ::chmod(p.c_str(), 0755);
    return p;
}

TEST(ModDecoder, ArgumentsArriveLiterallyAndAHangingDecoderIsKilled) {
    mods_test::TempDir dir;
    const fs::path odd = dir.path() / "a b \"q\" $HOME ; x";
    fs::create_directories(odd);
    const fs::path log = dir.path() / "argv.log";
    const fs::path decoder = script(dir.path() / "dec", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                                            log.string() + "'\n");
    std::string error;
    ASSERT_TRUE(run_xdelta_decode(decoder, odd / "src.bin", odd / "p;rm -rf x", odd / "out $(id)", &error)) << error;
    EXPECT_EQ(mods_test::read_text(log), "-f\n-n\n-d\n-s\n" + (odd / "src.bin").string() + "\n" +
                                             (odd / "p;rm -rf x").string() + "\n" + (odd / "out $(id)").string() + "\n");

    EXPECT_FALSE(run_xdelta_decode(script(dir.path() / "fails", "exit 3\n"), "s", "p", "o", &error));
    EXPECT_EQ(error, "trusted xdelta3 decoder failed with exit code 3");
    set_xdelta_time_limit_for_tests(1);
    EXPECT_FALSE(run_xdelta_decode(script(dir.path() / "sleeps", "exec sleep 30\n"), "s", "p", "o", &error));
    set_xdelta_time_limit_for_tests(600);
    EXPECT_EQ(error, "trusted xdelta3 decoder timed out");
}

TEST(ModDiscMedia, CueSheetsNameTheirRawImage) {
    mods_test::TempDir dir;
    std::string error;
    const fs::path cue = mods_test::write_file(dir.path() / "g.CUE", "REM x\n  FILE \"broken\n\tfile \"d/../Game (1).bin\" BINARY\n");
    EXPECT_EQ(raw_image_path(cue, &error), dir.path() / "Game (1).bin");
    const fs::path none = mods_test::write_file(dir.path() / "n.cue", "TRACK 01 MODE2/2352\n");
    EXPECT_TRUE(raw_image_path(none, &error).empty());
    EXPECT_EQ(error, "disc CUE has no source file: " + none.string());
    EXPECT_EQ(raw_image_path(dir.path() / "x.iso", &error), dir.path() / "x.iso");
}

TEST(ModDiscMedia, StockOverlayRangesSkipRawSectorHeaders) {
    mods_test::TempDir dir;
    std::string image(3 * 2352, '\0');
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 31);
    mods_test::write_file(dir.path() / "g.bin", image);
    const fs::path cue = mods_test::write_file(dir.path() / "g.cue", "FILE \"g.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
    const fs::path iso = mods_test::write_file(dir.path() / "g.iso", image);
    ModResolution plan;
    ModResolution::Overlay o;
    o.target = ModPatchTarget::disc_user, o.offset = 2044, o.payload.resize(10), o.package_id = "p", o.feature_id = "f";
    // Raw image: 4 bytes at 2068, then 6 at 2376; a 2048-byte image: 10 at 2044.
    o.expected_sha256 = sha_of(image.substr(2068, 4) + image.substr(2376, 6));
    plan.overlays = {o};
    std::string error;
    EXPECT_TRUE(verify_stock_overlays(plan, cue, &error)) << error;
    EXPECT_FALSE(verify_stock_overlays(plan, iso, &error));
    EXPECT_EQ(error, "p/f: stock overlay range checksum failed");
    plan.overlays[0].expected_sha256 = sha_of(image.substr(2044, 10));
    EXPECT_TRUE(verify_stock_overlays(plan, iso, &error)) << error;
    plan.overlays[0].target = ModPatchTarget::disc_raw;
    plan.overlays[0].offset = image.size() - 9;
    EXPECT_FALSE(verify_stock_overlays(plan, iso, &error));
    EXPECT_EQ(error, "overlay expected range exceeds stock image");
}

TEST(ModDiscMedia, DonorFilesAreCheckedAndN64RomsNormalised) {
    mods_test::TempDir dir;
    std::string rom(64, '\0');
    const char word_reversed[4] = {0x40, 0x12, 0x37, static_cast<char>(0x80)};
    rom.replace(0, 4, word_reversed, 4);
    const fs::path path = mods_test::write_file(dir.path() / "rom.z64", rom);
    std::string big_endian = rom;
    big_endian.replace(0, 4, "\x80\x37\x12\x40", 4);
    std::shared_ptr<const std::vector<std::uint8_t>> media;
    std::string error;
    ASSERT_TRUE(load_mod_media(path, "n64-rom", 64, sha_of(big_endian), media, &error)) << error;
    EXPECT_EQ((*media)[0], 0x80);
    struct Case {
        std::string format;
        std::uint64_t size;
        std::string sha;
        const char* message;
    } cases[] = {
        {"file", 64, std::string(64, 'A'), "invalid donor size or SHA-256"},
        {"file", 63, sha_of(rom), "donor file size does not match"},
        {"file", 64, sha_of(big_endian), "donor SHA-256 does not match"},
        {"tape", 64, sha_of(rom), "unsupported donor media format"},
        {"psx-disc", 64, sha_of(rom), "cannot read donor volume sector"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(load_mod_media(path, c.format, c.size, c.sha, media, &error));
        EXPECT_EQ(error, c.message);
        EXPECT_FALSE(media);
    }
}

TEST(ModInstall, ARefusedPlanKeepsTheCommittedOneAndIndexesFollowTheFirstByte) {
    RuntimeMods state;
    ModResolution good;
    good.ok = true;
    good.fingerprint = "fp";
    ModResolution::Write w;
    w.target = ModPatchTarget::disc_raw, w.address = 4703, w.expected = {1, 2}, w.replace = {3, 4};
    good.writes = {w};
    ModResolution::Overlay o;
    o.target = ModPatchTarget::disc_raw, o.offset = 2000, o.payload.resize(3000);
    good.overlays = {o};
    std::string error;
    ASSERT_TRUE(install_plan(state, good, false, false, &error)) << error;
    EXPECT_EQ(state.raw_write_index.size(), 1u);
    EXPECT_EQ(state.raw_write_index.count(1), 1u);
    EXPECT_EQ(state.raw_overlay_index.size(), 3u);

    ModResolution refused;
    refused.errors = {"first", "second"};
    refused.implicit_features.push_back({"q", "b", "p", "a"});
    testing::internal::CaptureStdout();
    EXPECT_FALSE(install_plan(state, refused, false, false, &error));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "corvane: mod feature q/b activated implicitly (required by p/a)\n");
    EXPECT_EQ(error, "first\nsecond");
    EXPECT_EQ(state.plan.fingerprint, "fp");
    EXPECT_EQ(state.last_plan.errors.size(), 2u);
}

TEST(ModInstall, CommitBeforeInitialisationInstallsNothing) {
    std::string error;
    EXPECT_TRUE(mod_runtime_commit("/nonexistent.iso", &error, true));
    EXPECT_TRUE(mod_runtime_effective_disc_path().empty());
    EXPECT_FALSE(mod_runtime_try_prepare_cached("/nonexistent.iso"));
}

TEST(ModInstall, UnreadableStateMakesModsUnavailableAndIsLeftAlone) {
    mods_test::TempDir dir;
    const fs::path state = mods_test::write_file(dir.path() / "mods/state.toml", "format_version = [\n");
    std::string error;
    EXPECT_FALSE(mod_runtime_initialize(dir.path() / "mods", "GAME", 0x80010000, "", &error));
    EXPECT_EQ(error.rfind(state.string() + ": ", 0), 0u);
    EXPECT_EQ(mods_test::read_text(state), "format_version = [\n");
    EXPECT_TRUE(mod_runtime_commit("/nonexistent.iso", &error, true));
}

TEST(ModInstall, TexturePackFoldersAreMadeForHdTexturePackages) {
    mods_test::TempDir dir;
    mods_test::write_file(dir.path() / "mods/installed/hd/1.0.0/manifest.toml",
                          "format_version = 5\nid = \"hd\"\nversion = \"1.0.0\"\nname = \"HD\"\n[[target]]\ngame_id = \"*\"\n"
                          "[[feature]]\nid = \"main\"\nname = \"Main\"\n"
                          "[[plugin]]\nfeature = \"main\"\nid = \"psx.hd-textures\"\n"
                          "[[resource]]\nfeature = \"main\"\nid = \"pack\"\nlabel = \"Pack\"\nformat = \"folder\"\n");
    std::string error;
    ASSERT_TRUE(mod_runtime_initialize(dir.path() / "mods", "SLUS:1 2", 0, "", &error)) << error;
    const fs::path folder = fs::absolute(dir.path() / "mods/texture-packs/SLUS_1_2");
    EXPECT_TRUE(fs::is_directory(folder / "replacements"));
    EXPECT_TRUE(fs::is_directory(folder / "dumps"));
    EXPECT_EQ(mod_runtime_state().manager.feature_resource_path("hd", "main", "pack"), folder);
}

}  // namespace

namespace {

// A derived disc from a cue sheet keeps the sheet's audio track; from a CHD it is refused.
TEST(ModDerivedDisc, CueSheetAudioTracksStayAndChdImagesAreRefused) {
    mods_test::TempDir dir;
    const std::string data(4 * 2352, 'd'), variant = std::string(4 * 2352, 'e');
    mods_test::write_file(dir.path() / "disc/data.bin", data);
    mods_test::write_file(dir.path() / "disc/audio.bin", std::string(2352, 'a'));
    const fs::path cue = mods_test::write_file(
        dir.path() / "disc/game.cue",
        "FILE \"data.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"
        "FILE \"audio.bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n");
    const fs::path variant_path = mods_test::write_file(dir.path() / "variant.bin", variant);
    const fs::path patch = dir.path() / "p.vcdiff";
    ASSERT_EQ(std::system(("xdelta3 -e -f -s '" + (dir.path() / "disc/data.bin").string() + "' '" +
                           variant_path.string() + "' '" + patch.string() + "'")
                              .c_str()),
              0);
    ModResolution::DerivedDisc d;
    d.patch = patch;
    ASSERT_TRUE(sha256_file(patch, d.patch_sha256, nullptr));
    d.output_size = variant.size();
    d.output_sha256 = sha_of(variant);
    d.package_id = "pkg";
    const fs::path mods = dir.path() / "mods";
    fs::path effective;
    std::string error;
    testing::internal::CaptureStdout();
    const bool built = build_derived_disc(mods, "fp", d, cue, effective, &error);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(built) << error;
    EXPECT_EQ(effective, mods / "cache/fp.cue");
    EXPECT_EQ(mods_test::read_text(mods / "cache/fp.bin"), variant);
    EXPECT_EQ(mods_test::read_text(effective),
              "FILE \"fp.bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n    INDEX 01 00:00:00\r\n"
              "FILE \"fp.track1.bin\" BINARY\r\n  TRACK 02 AUDIO\r\n    INDEX 01 00:00:00\r\n");
    EXPECT_EQ(mods_test::read_text(mods / "cache/fp.track1.bin"), std::string(2352, 'a'));

    // A decoder whose output has the wrong size or the wrong bytes publishes nothing.
    struct Bad {
        std::string body;
        const char* message;
    } bad[] = {{"printf x > \"$7\"\n", "pkg: derived disc has the wrong output size"},
               {"head -c " + std::to_string(variant.size()) + " /dev/zero > \"$7\"\n", "pkg: derived disc checksum failed"}};
    for (const Bad& b : bad) {
        ::setenv("CORVANE_XDELTA3", script(dir.path() / "bad-decoder", b.body).c_str(), 1);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(build_derived_disc(mods, "other", d, cue, effective, &error));
        testing::internal::GetCapturedStdout();
        ::unsetenv("CORVANE_XDELTA3");
        EXPECT_EQ(error, b.message);
        EXPECT_FALSE(fs::exists(mods / "cache/other.bin"));
        EXPECT_FALSE(fs::exists(mods / ("cache/other.tmp." + std::to_string(::getpid()))));
    }

    const fs::path chd = mods_test::write_file(dir.path() / "g.CHD", "x");
    EXPECT_FALSE(build_derived_disc(mods, "fp2", d, chd, effective, &error));
    EXPECT_EQ(error, "pkg: a derived disc cannot be built from a CHD image; use a cue/bin image");
    d.patch_sha256 = std::string(64, '0');
    EXPECT_FALSE(build_derived_disc(mods, "fp", d, cue, effective, &error));
    EXPECT_EQ(error, "pkg: derived-disc patch checksum failed");
}

}  // namespace

namespace {

// A CHD is fingerprinted and range-checked through its decoded sectors (at
// least 160 sectors: chdman fails on smaller images).
TEST(ModDiscMedia, ChdImagesAreReadThroughTheirSectors) {
    mods_test::TempDir dir;
    std::string image(200 * 2352, '\0');
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 13 + i / 2352);
    mods_test::write_file(dir.path() / "g.bin", image);
    mods_test::write_file(dir.path() / "g.cue", "FILE \"g.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
    const fs::path chd = dir.path() / "g.CHD";
    ASSERT_EQ(std::system(("chdman createcd -i '" + (dir.path() / "g.cue").string() + "' -o '" + chd.string() +
                           "' > /dev/null 2>&1")
                              .c_str()),
              0);
    std::string digest, error;
    ASSERT_TRUE(sha256_file(chd, digest, &error)) << error;
    EXPECT_EQ(digest, sha_of(image));

    ModResolution plan;
    ModResolution::Overlay o;
    o.target = ModPatchTarget::disc_user, o.offset = 2044, o.payload.resize(10), o.package_id = "p", o.feature_id = "f";
    o.expected_sha256 = sha_of(image.substr(2068, 4) + image.substr(2376, 6));
    plan.overlays = {o};
    EXPECT_TRUE(verify_stock_overlays(plan, chd, &error)) << error;
    plan.overlays[0].target = ModPatchTarget::disc_raw;
    plan.overlays[0].offset = image.size() - 4;
    EXPECT_FALSE(verify_stock_overlays(plan, chd, &error));
    EXPECT_EQ(error, "overlay expected range exceeds stock CHD");
}

}  // namespace
