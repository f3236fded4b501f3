// The canonical text of a hand-built plan and its fingerprint.
#include <gtest/gtest.h>

#include <cstdio>

#include "features/mods/packages/mod_plan.h"
#include "mods_test_util.h"

using namespace CorvaneV4;

namespace {

std::string python_sha256(const std::string& text) {
    mods_test::TempDir dir;
    const auto file = mods_test::write_file(dir.path() / "plan.txt", text);
    const std::string command = std::string(CORVANE_PYTHON) +
                                " -c \"import hashlib,sys; print(hashlib.sha256(open(sys.argv[1],'rb').read()).hexdigest())\" " +
                                file.string();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    char buf[128] = {};
    std::size_t n = fread(buf, 1, sizeof buf - 1, pipe);
    pclose(pipe);
    std::string out(buf, n);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

TEST(ModPlan, EmptyPlanIsOneLine) {
    ModResolution plan;
    EXPECT_EQ(mod_plan_canonical_text(plan, "abc"), "source_disc=abc\n");
    EXPECT_EQ(mod_plan_fingerprint(plan, ""), fingerprint_text("source_disc=\n"));
}

TEST(ModPlan, HandBuiltPlanRendersItsCanonicalText) {
    ModPackage legacy;
    legacy.id = "old", legacy.version = "1.2.3";
    ModFeature lf;
    lf.id = "legacy", lf.legacy = true;
    legacy.features = {lf};
    ModOption level;
    level.feature = "legacy", level.id = "level", level.default_value = "3";
    legacy.options = {level};

    ModPackage modern;
    modern.id = "new", modern.version = "2.0.0-rc.1";
    ModFeature a, b;
    a.id = "a", b.id = "b", b.default_enabled = true;
    modern.features = {a, b};
    ModOption speed, mode;
    speed.feature = "a", speed.id = "speed", speed.default_value = "1";
    mode.feature = "b", mode.id = "mode", mode.default_value = "x";
    modern.options = {speed, mode};

    ModResolution plan;
    plan.ok = true;
    plan.packages = {&legacy, &modern};
    plan.selections["old"].enabled = true;
    plan.selections["old"].values["level"] = "7";
    plan.selections["new"].features["a"].values["speed"] = "4";  // stored, feature off
    ModResolution::Write whole;
    whole.target = ModPatchTarget::main_exe, whole.address = 0x80010000;
    whole.expected = {0x00, 0x01}, whole.replace = {0xab, 0xcd};
    whole.package_id = "old", whole.feature_id = "legacy";
    ModResolution::Write sparse;
    sparse.target = ModPatchTarget::disc_user, sparse.address = 0;
    sparse.expected = {1, 2, 3, 4};
    sparse.fields = {{0, {0xff}}};
    sparse.package_id = "new", sparse.feature_id = "b";
    ModResolution::Write two = sparse;
    two.target = ModPatchTarget::disc_raw, two.address = 0x930;
    two.fields = {{0, {0x10}}, {2, {0x20, 0x21}}};
    plan.writes = {whole, sparse, two};
    ModResolution::Overlay o1, o2;
    o1.target = ModPatchTarget::disc_raw, o1.offset = 0x9c40, o1.sha256 = "s1", o1.expected_sha256 = "e1";
    o1.package_id = "new", o1.feature_id = "b";
    o2.target = ModPatchTarget::disc_user, o2.offset = 0, o2.sha256 = "s2";
    o2.package_id = "new", o2.feature_id = "b";
    plan.overlays = {o1, o2};
    ModResolution::DerivedDisc d;
    d.patch_sha256 = "ps", d.output_size = 123456, d.output_sha256 = "os", d.package_id = "old";
    plan.derived_discs = {d};
    ModResolution::Plugin pl;
    pl.id = "fast-load", pl.package_id = "new", pl.feature_id = "b";
    plan.plugins = {pl};
    ModResolution::Resource path_res, media_res;
    path_res.package_id = "new", path_res.feature_id = "b", path_res.resource_id = "art";
    path_res.path = "/home/u/art dir", path_res.format = "folder";
    media_res = path_res;
    media_res.resource_id = "donor", media_res.path = "/elsewhere/donor.bin", media_res.format = "psx-disc";
    media_res.sha256 = "ms";
    media_res.media = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>(5, 0));
    plan.resources = {path_res, media_res};

    const std::string expected =
        "source_disc=d1sc\n"
        "old@1.2.3\n"
        "feature:legacy=enabled\n"
        "feature:legacy:level=7\n"
        "new@2.0.0-rc.1\n"
        "feature:a=disabled\n"
        "feature:a:speed=4\n"
        "feature:b=enabled\n"
        "feature:b:mode=x\n"
        "main_exe@80010000:0001>abcd:old:legacy\n"
        "sparse_disc_user@0:guard=01020304:owned=0=ff,:new:b\n"
        "sparse_disc_raw@930:guard=01020304:owned=0=10,2=2021,:new:b\n"
        "disc_raw_overlay@9c40:s1:e1:new:b\n"
        "disc_user_overlay@0:s2::new:b\n"
        "derived_disc:vcdiff:ps:123456:os:old\n"
        "plugin:fast-load:new:b\n"
        "resource:new:b:art=/home/u/art dir\n"
        "resource:new:b:donor=psx-disc:5:ms\n";
    EXPECT_EQ(mod_plan_canonical_text(plan, "d1sc"), expected);
    const std::string fingerprint = mod_plan_fingerprint(plan, "d1sc");
    EXPECT_EQ(fingerprint.size(), 64u);
    EXPECT_EQ(fingerprint, python_sha256(expected));

    // The same media elsewhere gives the same plan; toggling a feature does not.
    ModResolution moved = plan;
    moved.resources[1].path = "/other/place.bin";
    EXPECT_EQ(mod_plan_fingerprint(moved, "d1sc"), fingerprint);
    moved.selections["new"].features["b"].explicitly_set = true;
    EXPECT_NE(mod_plan_fingerprint(moved, "d1sc"), fingerprint);
}

TEST(ModPlan, ByteNamesAndHex) {
    EXPECT_EQ(byte_resource(ModPatchTarget::disc_user, 0x9C40), "disc_user:0x9c40-0x9c41");
    EXPECT_EQ(byte_resource(ModPatchTarget::main_exe, 0), "main_exe:0x0-0x1");
    EXPECT_EQ(byte_resource(static_cast<ModPatchTarget>(9), 0xff), "disc_user:0xff-0x100");
    EXPECT_EQ(hex_bytes({}), "");
    EXPECT_EQ(hex_bytes({0x00, 0xAB, 0x0f}), "00ab0f");
}

}  // namespace
