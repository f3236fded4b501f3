// The catalogue scan under a mods root, the legacy layout's migration,
// developer-channel stripping and the lookup of a selection's version.
#include <gtest/gtest.h>

#include "features/mods/packages/mod_package_manager.h"
#include "mods_test_util.h"

using namespace CorvaneV4;
namespace fs = std::filesystem;

namespace {

std::string manifest_text(const std::string& id, const std::string& version, const std::string& name = "Pkg") {
    return "format_version = 1\nid = \"" + id + "\"\nversion = \"" + version + "\"\nname = \"" + name +
           "\"\n[[target]]\ngame_id = \"G\"\n";
}

void put(const fs::path& folder, const std::string& id, const std::string& version, const std::string& name = "Pkg") {
    mods_test::write_file(folder / id / version / "manifest.toml", manifest_text(id, version, name));
}

TEST(ModCatalogue, EmptyRootScansToNothing) {
    mods_test::TempDir dir;
    ModPackageManager m(dir.path() / "mods");
    std::string error = "untouched";
    EXPECT_TRUE(m.scan(&error));
    EXPECT_EQ(error, "untouched");
    EXPECT_TRUE(m.packages.empty());
    EXPECT_TRUE(m.ignored_manifests.empty());
}

TEST(ModCatalogue, InstalledReplacesBundledAndMismatchesAreReported) {
    mods_test::TempDir dir;
    ModPackageManager m(dir.path());
    put(m.bundled_root(), "alpha", "1.0.0", "Bundled");
    put(m.bundled_root(), "alpha", "0.9.0", "Old");
    put(m.installed_root(), "alpha", "1.0.0", "Installed");
    mods_test::write_file(m.installed_root() / "beta" / "1.0" / "manifest.toml", manifest_text("beta", "1.0.0"));
    mods_test::write_file(m.installed_root() / "gamma" / "1.0.0" / "manifest.toml", "format_version = 0\n");
    fs::create_directories(m.installed_root() / "delta" / "1.0.0");         // no manifest: silently skipped
    mods_test::write_file(m.installed_root() / "loose.txt", "x");           // loose files are ignored
    mods_test::write_file(m.installed_root() / "alpha" / "notes.txt", "x");
    ModSelection keep;
    m.selections["alpha"] = keep;
    ASSERT_TRUE(m.scan(nullptr));
    ASSERT_EQ(m.packages.size(), 1u);
    ASSERT_EQ(m.packages["alpha"].size(), 2u);
    EXPECT_EQ(m.packages["alpha"]["1.0.0"].name, "Installed");
    EXPECT_EQ(m.packages["alpha"]["1.0.0"].origin, ModPackageOrigin::installed);
    EXPECT_EQ(m.packages["alpha"]["0.9.0"].origin, ModPackageOrigin::bundled);
    EXPECT_EQ(m.selections.size(), 1u) << "a scan leaves the selections alone";
    ASSERT_EQ(m.ignored_manifests.size(), 2u);
    std::vector<std::string> texts = m.ignored_manifests;
    std::sort(texts.begin(), texts.end());
    const std::string beta = (m.installed_root() / "beta" / "1.0" / "manifest.toml").string();
    const std::string gamma = (m.installed_root() / "gamma" / "1.0.0" / "manifest.toml").string();
    EXPECT_EQ(texts[0], beta + ": package path does not match manifest id/version");
    EXPECT_EQ(texts[1].rfind(gamma + ": " + gamma + ": ", 0), 0u) << texts[1];
}

TEST(ModCatalogue, UnlistableFolderFailsTheScan) {
    mods_test::TempDir dir;
    ModPackageManager m(dir.path());
    put(m.installed_root(), "alpha", "1.0.0");
    mods_test::write_file(m.bundled_root(), "a file where the folder should be");
    std::string error;
    EXPECT_FALSE(m.scan(&error));
    EXPECT_EQ(error.rfind("cannot scan packages: ", 0), 0u) << error;
    EXPECT_TRUE(m.packages.empty()) << "the installed folder is not read after the bundled one failed";
}

TEST(ModCatalogue, LegacyLayoutMovesIntoInstalledOnce) {
    mods_test::TempDir dir;
    ModPackageManager m(dir.path());
    const fs::path legacy = dir.path() / "packages";
    put(legacy, "moved", "1.0.0", "Moved");
    put(legacy, "shipped", "1.0.0", "Legacy copy");
    put(m.bundled_root(), "shipped", "1.0.0", "Bundled");
    put(legacy, "have", "2.0.0", "Legacy copy");
    put(m.installed_root(), "have", "2.0.0", "Installed");
    mods_test::write_file(legacy / "readme.txt", "x");
    ASSERT_TRUE(m.scan(nullptr));
    EXPECT_FALSE(fs::exists(legacy));
    EXPECT_TRUE(m.ignored_manifests.empty());
    EXPECT_EQ(m.packages["moved"]["1.0.0"].origin, ModPackageOrigin::installed);
    EXPECT_EQ(m.packages["shipped"]["1.0.0"].name, "Bundled");
    EXPECT_FALSE(fs::exists(m.installed_root() / "shipped"));
    EXPECT_EQ(m.packages["have"]["2.0.0"].name, "Installed");
}

TEST(ModCatalogue, FailedMigrationKeepsTheLegacyFolderAndCountsVersions) {
    mods_test::TempDir dir;
    ModPackageManager m(dir.path());
    const fs::path legacy = dir.path() / "packages";
    put(legacy, "one", "1.0.0");
    put(legacy, "two", "1.0.0");
    mods_test::write_file(m.installed_root() / "one", "a file where the id folder should be");
    mods_test::write_file(m.installed_root() / "two", "a file where the id folder should be");
    ASSERT_TRUE(m.scan(nullptr));
    ASSERT_EQ(m.ignored_manifests.size(), 1u);
    EXPECT_EQ(m.ignored_manifests[0], legacy.string() + ": could not migrate 2 package version(s) to " +
                                          m.installed_root().string() + "; the old catalog was left in place");
    EXPECT_TRUE(fs::exists(legacy / "one" / "1.0.0" / "manifest.toml"));
}

TEST(ModCatalogue, FindSelectedPicksTheNewestByVersionOrder) {
    ModCatalogue c;
    c["p"]["1.9.0"].version = "1.9.0";
    c["p"]["1.10.0"].version = "1.10.0";
    c["p"]["1.10.0-rc"].version = "1.10.0-rc";
    ModSelection s;
    ASSERT_NE(find_selected(c, "p", s), nullptr);
    EXPECT_EQ(find_selected(c, "p", s)->version, "1.10.0");
    s.version = "1.9.0";
    EXPECT_EQ(find_selected(c, "p", s)->version, "1.9.0");
    s.version = "2.0.0";
    EXPECT_EQ(find_selected(c, "p", s), nullptr);
    EXPECT_EQ(find_selected(c, "q", ModSelection{}), nullptr);
}

TEST(ModCatalogue, DeveloperFeaturesAreStrippedWithWhatTheyOwn) {
    ModPackage p;
    p.features.resize(2);
    p.features[0].id = "dev", p.features[0].channel = ModChannel::developer;
    p.features[1].id = "main";
    for (const char* f : {"main", "dev", "main"}) {
        ModOption o;
        o.feature = f, o.id = std::string("o") + std::to_string(p.options.size());
        p.options.push_back(o);
        ModPatch patch;
        patch.feature = f;
        p.patches.push_back(patch);
        ModResource r;
        r.feature = f;
        p.resources.push_back(r);
    }
    p.derived_discs.resize(1);
    ASSERT_TRUE(strip_developer_features(p));
    ASSERT_EQ(p.features.size(), 1u);
    EXPECT_EQ(p.features[0].id, "main");
    ASSERT_EQ(p.options.size(), 2u);
    EXPECT_EQ(p.options[0].id, "o0");
    EXPECT_EQ(p.options[1].id, "o2");
    EXPECT_EQ(p.patches.size(), 2u);
    EXPECT_EQ(p.resources.size(), 2u);
    EXPECT_EQ(p.derived_discs.size(), 1u);
    p.features[0].channel = ModChannel::developer;
    EXPECT_FALSE(strip_developer_features(p));
}

}  // namespace
