// Selection edits: requirement switching, cascades, refusals that keep the
// selection as it was, package-level edits and resource bindings.
#include <gtest/gtest.h>

#include <functional>

#include "features/mods/packages/mod_package_manager.h"
#include "features/mods/packages/mod_rules.h"
#include "mods_test_util.h"

using namespace CorvaneV4;

namespace {

ModFeature feature(const std::string& id) {
    ModFeature f;
    f.id = id;
    f.name = "Feature " + id;
    return f;
}

ModConstraint needs(const std::string& from, const std::string& to, const std::string& option = "",
                       const std::string& value = "") {
    ModConstraint c;
    c.feature = from, c.kind = ModConstraintKind::requires_feature;
    c.requires_feature = to, c.requires_option = option, c.requires_value = value;
    return c;
}

ModOption integer(const std::string& feature, const std::string& id, const std::string& def) {
    ModOption o;
    o.feature = feature, o.id = id, o.label = "Label " + id, o.type = ModOptionType::integer;
    o.min = 0, o.max = 10, o.step = 1, o.default_value = def;
    return o;
}

class Editing : public ::testing::Test {
protected:
    ModPackageManager m;
    void SetUp() override {
        ModPackage& p = m.packages["pkg"]["1.0.0"];
        p.id = "pkg", p.version = "1.0.0";
        for (const char* id : {"a", "b", "c", "d", "e", "f", "g", "x"}) p.features.push_back(feature(id));
        ModOption speed;
        speed.feature = "b", speed.id = "speed", speed.label = "Speed", speed.type = ModOptionType::choice;
        speed.choices = {{"fast", "Fast"}, {"slow", "Slow"}};
        speed.default_value = "slow";
        p.options = {speed, integer("g", "lo", "1"), integer("g", "hi", "5")};
        ModConstraint order;
        order.feature = "g", order.options = {"lo", "hi"};
        p.constraints = {needs("d", "a"), needs("a", "b", "speed", "fast"), needs("b", "c"),
                         needs("e", "f"), needs("f", "e"), needs("x", "missing"), order};
        ModPackage& legacy = m.packages["old"]["1.0.0"];
        legacy.id = "old", legacy.version = "1.0.0";
        ModFeature lf = feature("legacy");
        lf.legacy = true;
        legacy.features = {lf};
        legacy.options = {integer("legacy", "level", "3")};
        m.packages["old"]["2.0.0"] = legacy;
        m.packages["old"]["2.0.0"].version = "2.0.0";
        m.packages["old"]["2.0.0"].options.clear();
    }
    const ModPackage& pkg() { return m.packages["pkg"]["1.0.0"]; }
    bool on(const std::string& id) { return feature_selected(*find_feature(pkg(), id), m.selections["pkg"]); }
};

TEST_F(Editing, SwitchingOnPullsInRequiredFeaturesAndValues) {
    std::string error;
    ASSERT_TRUE(m.set_feature_enabled("pkg", "a", true, &error)) << error;
    EXPECT_TRUE(on("a"));
    EXPECT_TRUE(on("b"));
    EXPECT_TRUE(on("c"));
    EXPECT_TRUE(m.selections["pkg"].features["b"].explicitly_set);
    EXPECT_EQ(effective_option_value(pkg(), m.selections["pkg"], "b", "speed"), "fast");
    ASSERT_TRUE(m.set_feature_enabled("pkg", "e", true, &error)) << "a requirement cycle ends";
    EXPECT_TRUE(on("e"));
    EXPECT_TRUE(on("f"));
}

TEST_F(Editing, SwitchingOffCascadesThroughRequirements) {
    ASSERT_TRUE(m.set_feature_enabled("pkg", "d", true, nullptr));
    ASSERT_TRUE(on("a"));
    ASSERT_TRUE(m.set_feature_enabled("pkg", "b", false, nullptr));
    EXPECT_FALSE(on("b"));
    EXPECT_FALSE(on("a"));
    EXPECT_FALSE(on("d")) << "d required a, which went off in the same cascade";
    EXPECT_TRUE(on("c"));
}

TEST_F(Editing, ChangingARequiredValueSwitchesTheRequirerOff) {
    ASSERT_TRUE(m.set_feature_enabled("pkg", "d", true, nullptr));
    ASSERT_TRUE(m.set_feature_option("pkg", "b", "speed", "slow", nullptr));
    EXPECT_FALSE(on("a"));
    EXPECT_FALSE(on("d"));
    EXPECT_TRUE(on("b"));
}

TEST_F(Editing, RefusedChangesKeepTheSelection) {
    ASSERT_TRUE(m.set_feature_enabled("pkg", "g", true, nullptr));
    ASSERT_TRUE(m.set_feature_option("pkg", "g", "hi", "7", nullptr));
    const std::map<std::string, ModSelection> before = m.selections;
    auto same = [&] {
        ASSERT_EQ(m.selections.size(), before.size());
        const ModSelection& now = m.selections.at("pkg");
        const ModSelection& was = before.at("pkg");
        ASSERT_EQ(now.features.size(), was.features.size());
        for (const auto& [id, f] : was.features) {
            EXPECT_EQ(now.features.at(id).enabled, f.enabled) << id;
            EXPECT_EQ(now.features.at(id).values, f.values) << id;
        }
    };
    struct Case { const char* feature; const char* option; const char* value; std::string error; };
    const Case option_cases[] = {
        {"g", "lo", "9", "pkg/g: Label lo must be less than or equal to Label hi"},
        {"g", "lo", "11", "invalid feature option value"},
        {"g", "nope", "1", "unknown feature option"},
        {"zz", "lo", "1", "unknown feature option"},
    };
    for (const Case& c : option_cases) {
        std::string error;
        EXPECT_FALSE(m.set_feature_option("pkg", c.feature, c.option, c.value, &error)) << c.option;
        EXPECT_EQ(error, c.error);
        same();
    }
    std::string error;
    EXPECT_FALSE(m.set_feature_enabled("pkg", "x", true, &error));
    EXPECT_EQ(error, "x: has an invalid feature requirement");
    same();
    EXPECT_FALSE(m.set_feature_enabled("pkg", "zz", true, &error));
    EXPECT_EQ(error, "unknown package feature");
    EXPECT_FALSE(m.set_feature_enabled("old", "legacy", true, &error));
    EXPECT_EQ(error, "unknown package feature");
    same();
    // An ordered pair violated while the feature is off holds; switching it on is refused.
    ASSERT_TRUE(m.set_feature_enabled("pkg", "g", false, nullptr));
    ModSelection& s = m.selections["pkg"];
    s.features["g"].values["lo"] = "8";
    EXPECT_FALSE(m.set_feature_enabled("pkg", "g", true, &error));
    EXPECT_EQ(error, "pkg/g: Label lo must be less than or equal to Label hi");
    EXPECT_FALSE(m.selections["pkg"].features["g"].enabled);
}

TEST_F(Editing, PackageLevelEdits) {
    struct Case { std::function<bool(std::string*)> call; std::string error; };
    const Case refusals[] = {
        {[&](std::string* e) { return m.set_enabled("none", true, e); }, "package is not installed"},
        {[&](std::string* e) { return m.set_enabled("pkg", true, e); }, "feature-style packages must be enabled per feature"},
        {[&](std::string* e) { return m.select_version("old", "3.0.0", e); }, "package version is not installed"},
        {[&](std::string* e) { return m.select_version("old", "", e); }, "package version is not installed"},
        {[&](std::string* e) { return m.set_option("none", "level", "1", e); }, "package/version is not installed"},
        {[&](std::string* e) { return m.set_option("pkg", "lo", "1", e); }, "feature-style package options must name a feature"},
        {[&](std::string* e) { return m.set_option("old", "nope", "1", e); }, "unknown package option"},
    };
    for (const Case& c : refusals) {
        std::string error;
        EXPECT_FALSE(c.call(&error));
        EXPECT_EQ(error, c.error);
    }
    EXPECT_TRUE(m.selections.empty()) << "refusals create no entry";
    ASSERT_TRUE(m.select_version("old", "1.0.0", nullptr));
    std::string why;
    EXPECT_FALSE(m.set_option("old", "level", "11", &why));
    EXPECT_EQ(why, "invalid option value");
    ASSERT_TRUE(m.set_option("old", "level", "4", nullptr));
    ASSERT_TRUE(m.set_enabled("old", true, nullptr));
    ASSERT_TRUE(m.select_version("old", "2.0.0", nullptr));
    EXPECT_EQ(m.selections["old"].values.at("level"), "4") << "values outlive a version that no longer declares them";
    EXPECT_TRUE(m.selections["old"].enabled);
    m.selections["old"].version = "9.9.9";
    std::string error;
    EXPECT_FALSE(m.set_enabled("old", false, &error));
    EXPECT_EQ(error, "package/version is not installed");
}

TEST_F(Editing, ResourceBindings) {
    mods_test::TempDir dir;
    const auto file = mods_test::write_file(dir.path() / "disc.cue", "x");
    ModPackage& p = m.packages["pkg"]["1.0.0"];
    ModResource r;
    r.feature = "a", r.id = "disc";
    ModResource folder = r;
    folder.id = "art", folder.format = "directory";
    ModResource shared = r;
    shared.id = "bios", shared.shared_source = "bios";
    p.resources = {r, folder, shared};
    struct Case { const char* id; std::filesystem::path path; std::string error; };
    const Case refusals[] = {
        {"disc", dir.path(), "selected resource path is not a file"},
        {"disc", dir.path() / "missing", "selected resource path is not a file"},
        {"art", file, "selected resource path is not a directory"},
        {"disc", "", "resource path is empty"},
        {"nope", file, "unknown feature resource"},
    };
    for (const Case& c : refusals) {
        std::string error;
        EXPECT_FALSE(m.set_feature_resource_path("pkg", "a", c.id, c.path, &error)) << c.id;
        EXPECT_EQ(error, c.error);
    }
    EXPECT_TRUE(m.selections.empty());
    ASSERT_TRUE(m.set_feature_resource_path("pkg", "a", "disc", file, nullptr));
    ASSERT_TRUE(m.set_feature_resource_path("pkg", "a", "art", dir.path(), nullptr));
    const ModFeatureSelection& fs = m.selections["pkg"].features["a"];
    EXPECT_EQ(fs.resources.at("disc"), file.string());
    EXPECT_EQ(fs.resources.at("art"), dir.path().string());
    EXPECT_FALSE(fs.enabled);
    EXPECT_FALSE(fs.explicitly_set);
    ASSERT_TRUE(m.set_feature_resource_path("pkg", "a", "bios", file, nullptr));
    EXPECT_EQ(m.sources.at("bios"), file);
    EXPECT_EQ(m.selections["pkg"].features["a"].resources.count("bios"), 0u);
}

TEST(ModSelectionState, EffectiveValuesAndConstraintMessages) {
    ModPackage p;
    p.features = {feature("main"), feature("other")};
    p.features[1].name = "";
    ModOption choice;
    choice.feature = "main", choice.id = "mode", choice.label = "", choice.type = ModOptionType::choice;
    choice.choices = {{"a", "A"}}, choice.default_value = "a";
    p.options = {choice};
    ModSelection s;
    EXPECT_EQ(effective_option_value(p, s, "main", "mode"), "a");
    EXPECT_EQ(effective_option_value(p, s, "main", "undeclared"), "");
    s.features["main"].values["mode"] = "gone";
    EXPECT_EQ(effective_option_value(p, s, "main", "mode"), "gone") << "stored values are returned unchecked";
    const std::string f = "main", o = "mode", v = "over";
    EXPECT_EQ(prospective_option_value(p, s, "main", "mode", &f, &o, &v), "over");
    EXPECT_TRUE(conditions_match(p, s, "main", {{"mode", "gone"}}));
    EXPECT_FALSE(conditions_match(p, s, "main", {{"mode", "a"}}));
    std::string error;
    ModConstraint c = needs("main", "other", "mode", "a");
    EXPECT_TRUE(runtime_constraint_satisfied(p, s, c, &error)) << "the constraint's own feature is off";
    s.features["main"].enabled = s.features["main"].explicitly_set = true;
    EXPECT_FALSE(runtime_constraint_satisfied(p, s, c, &error));
    EXPECT_EQ(error, "requires other to be enabled");
    p.options[0].feature = "other";
    s.features["other"].enabled = s.features["other"].explicitly_set = true;
    s.features["other"].values["mode"] = "b";
    EXPECT_FALSE(runtime_constraint_satisfied(p, s, c, &error));
    EXPECT_EQ(error, "requires other mode = a");
    ModConstraint odd = c;
    odd.kind = static_cast<ModConstraintKind>(9);
    EXPECT_FALSE(runtime_constraint_satisfied(p, s, odd, &error));
    EXPECT_EQ(error, "unsupported constraint kind");
}

}  // namespace
