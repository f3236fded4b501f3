// Plan resolution over hand-built catalogues: effective selections with
// implicit features, patch encoding, collision checks, the complete error
// lists of the gates, and the fingerprint of an ok plan.
#include <gtest/gtest.h>

#include <cstdio>

#include "features/mods/packages/mod_package_manager.h"
#include "features/mods/packages/plugin_registry.h"
#include "features/mods/plan/plan_build.h"
#include "mods_test_util.h"

using namespace CorvaneV4;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

namespace {

std::string python_sha256(const std::string& text) {
    mods_test::TempDir dir;
    const auto file = mods_test::write_file(dir.path() / "plan.txt", text);
    const std::string command = std::string(CORVANE_PYTHON) +
                                " -c \"import hashlib,sys; print(hashlib.sha256(open(sys.argv[1],'rb').read()).hexdigest())\" " +
                                file.string();
    FILE* pipe = popen(command.c_str(), "r");
    char buf[128] = {};
    const std::size_t n = pipe ? fread(buf, 1, sizeof buf - 1, pipe) : 0;
    if (pipe) pclose(pipe);
    std::string out(buf, n);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

ModPackage package(const std::string& id, const std::string& version = "1.0.0") {
    ModPackage p;
    p.id = id;
    p.version = version;
    p.name = id;
    p.targets = {{"*", "", ""}};
    ModFeature main;
    main.id = "main";
    main.default_enabled = true;
    p.features = {main};
    return p;
}

ModPatch patch(std::uint64_t address, Bytes expected, Bytes replace) {
    ModPatch m;
    m.feature = "main";
    m.address = static_cast<std::int64_t>(address);
    m.expected = std::move(expected);
    m.replace = std::move(replace);
    return m;
}

void add(ModPackageManager& m, const ModPackage& p) { m.packages[p.id][p.version] = p; }

TEST(ModResolve, GatesReportEveryErrorAndStopBeforeCollection) {
    ModPackageManager m;
    ModPackage a = package("a"), b = package("b"), c = package("c"), d = package("d"), off = package("off");
    a.dependencies = {{"b", "*"}};
    b.dependencies = {{"a", ">=2.0.0"}};
    c.conflicts = {"a"};
    d.dependencies = {{"zz", "*"}};
    d.overlays.push_back({});
    d.overlays.back().feature = "main";
    d.overlays.back().file = "/nonexistent/payload.bin";  // never read: the gates fail first
    off.features[0].default_enabled = false;
    off.targets = {{"OTHER", "", ""}};
    for (const ModPackage* p : {&a, &b, &c, &d, &off}) add(m, *p);
    m.selections["ghost"].version = "9.9.9";
    const ModResolution plan = m.resolve("GAME", "", "", false);
    EXPECT_FALSE(plan.ok);
    EXPECT_EQ(plan.errors, (std::vector<std::string>{"b requires a >=2.0.0", "c conflicts with a",
                                                     "d requires enabled package zz", "dependency cycle includes a"}));
    EXPECT_TRUE(plan.packages.empty());
    EXPECT_TRUE(plan.fingerprint.empty());
}

TEST(ModResolve, CollisionsAreAllReportedWithBothParties) {
    ModPackageManager m;
    ModPackage p = package("p"), q = package("q"), r = package("r");
    p.patches = {patch(0x80010000, {1, 2, 3, 4}, {9, 9, 9, 9})};
    q.patches = {patch(0x80010002, {3, 4}, {9, 8}), patch(0x80010000, {1, 2, 3, 4}, {9, 9, 9, 9})};
    r.patches = {patch(0x80010003, {5}, {6})};
    for (const ModPackage* x : {&p, &q, &r}) add(m, *x);
    const ModResolution plan = m.resolve("GAME", "", "", false);
    EXPECT_FALSE(plan.ok);
    EXPECT_EQ(plan.errors,
              (std::vector<std::string>{"q/main collides at main_exe:0x80010003-0x80010004 with p/main",
                                        "r/main has an incompatible guard at main_exe:0x80010003-0x80010004 with p/main"}));
    ASSERT_EQ(plan.diagnostics.size(), 2u);
    EXPECT_EQ(plan.diagnostics[0].resource, "main_exe:0x80010003-0x80010004");
    EXPECT_EQ(plan.diagnostics[0].other_package_id, "p");
    EXPECT_TRUE(plan.writes.empty());
}

TEST(ModResolve, OkPlanFingerprintIsTheShaOfItsCanonicalText) {
    mods_test::TempDir dir;
    mods_test::write_file(dir.path() / "o.bin", "abc");
    mod_register_activation_plugin("resolve-test.plugin", [] {});
    ModPackageManager m;
    ModPackage base = package("base", "1.2.0"), top = package("top");
    ModFeature core;
    core.id = "core";
    base.features.push_back(core);
    ModOption level;
    level.feature = "core", level.id = "level", level.type = ModOptionType::integer, level.default_value = "2";
    level.max = 1000;
    base.options = {level};
    ModPatch from_option = patch(0x10, {0, 0}, {});
    from_option.feature = "core";
    from_option.replace_from_option = "level";
    from_option.replace_from_encoding = ModValueEncoding::u16le;
    base.patches = {from_option};
    top.dependencies = {{"base", ">=1.0.0"}};
    top.requirements.push_back({"main", "base", ">=1.0.0", "core", {}});
    ModOverlay o;
    o.feature = "main", o.target = ModPatchTarget::disc_user, o.offset = 0x9c40, o.file = dir.path() / "o.bin";
    o.sha256 = mods_test::kShaAbc, o.size = 3;
    top.overlays = {o};
    ModPlugin plugin;
    plugin.feature = "main", plugin.id = "resolve-test.plugin";
    top.plugins = {plugin, plugin};  // the same id from the same feature: listed once
    add(m, base);
    add(m, top);
    m.selections["base"].features["core"].values["level"] = "513";

    const ModResolution plan = m.resolve("GAME", "", "d15c", false);
    ASSERT_TRUE(plan.ok) << (plan.errors.empty() ? "" : plan.errors[0]);
    ASSERT_EQ(plan.implicit_features.size(), 1u);
    EXPECT_EQ(plan.implicit_features[0].feature_id, "core");
    EXPECT_EQ(plan.implicit_features[0].required_by_package, "top");
    EXPECT_FALSE(m.feature_enabled("base", "core"));
    EXPECT_TRUE(m.feature_implicitly_enabled("base", "core"));
    const std::string text =
        "source_disc=d15c\n"
        "base@1.2.0\nfeature:main=enabled\nfeature:core=enabled\nfeature:core:level=513\n"
        "top@1.0.0\nfeature:main=enabled\n"
        "main_exe@10:0000>0102:base:core\n"
        "disc_user_overlay@9c40:" + mods_test::kShaAbc + "::top:main\n"
        "plugin:resolve-test.plugin:top:main\n";
    EXPECT_EQ(plan.fingerprint, python_sha256(text));
}

TEST(ModResolve, UnmetRequirementsAreReportedOnceWithTheirReason) {
    ModPackageManager m;
    ModPackage p = package("p"), q = package("q", "1.0.0");
    p.requirements = {{"main", "q", ">=2.0.0", "core", {}}, {"main", "absent", "*", "x", {}}};
    add(m, p);
    add(m, q);
    std::vector<ModResolution::Diagnostic> diagnostics;
    std::vector<std::string> errors;
    m.effective_selections(nullptr, &diagnostics, &errors);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "p/main requires q/core, but q 1.0.0 does not satisfy >=2.0.0",
                          "p/main requires absent/x, but package absent is not in this build's mod catalog"}));
    ASSERT_EQ(diagnostics.size(), 2u);
    EXPECT_EQ(diagnostics[1].resource, "requirement:absent/x");
}

struct EncodeCase {
    const char* what;
    ModValueEncoding encoding;
    std::string value;
    std::int64_t addend;
    Bytes expected;
    Bytes replace;  // empty: no write
    bool error;
};

TEST(ModResolve, PatchEncodingTable) {
    const Bytes lui_ori = {0x34, 0x12, 0x08, 0x3c, 0x78, 0x56, 0x08, 0x35};
    const EncodeCase cases[] = {
        {"u8 with addend", ModValueEncoding::u8, "300", -100, {0}, {200}, false},
        {"u8 negative", ModValueEncoding::u8, "-1", 0, {0}, {}, true},
        {"u8 too large", ModValueEncoding::u8, "256", 0, {0}, {}, true},
        {"not canonical", ModValueEncoding::u8, "+5", 0, {0}, {}, true},
        {"equal to the guard", ModValueEncoding::u16le, "513", 0, {1, 2}, {}, false},
        {"lui/ori", ModValueEncoding::mips_lui_ori_u32, "65538", 0, lui_ori, {1, 0, 8, 0x3c, 2, 0, 8, 0x35}, false},
    };
    for (const EncodeCase& c : cases) {
        ModPackage p = package("p");
        ModOption o;
        o.feature = "main", o.id = "v", o.type = ModOptionType::integer, o.default_value = "0";
        p.options = {o};
        ModPatch m = patch(0, c.expected, {});
        m.replace_from_option = "v", m.replace_from_encoding = c.encoding, m.replace_from_addend = c.addend;
        ModSelection s;
        s.features["main"].values["v"] = c.value;
        std::vector<ModResolution::Write> writes;
        std::vector<std::string> errors;
        encode_patch(p, s, m, writes, errors);
        EXPECT_EQ(errors.size(), c.error ? 1u : 0u) << c.what;
        EXPECT_EQ(writes.empty() ? Bytes{} : writes[0].replace, c.replace) << c.what;
    }
}

TEST(ModResolve, SparseFieldsKeepOnlyChangedRunsAndFailWhole) {
    ModPackage p = package("p");
    ModOption o;
    o.feature = "main", o.id = "v", o.type = ModOptionType::integer, o.default_value = "7";
    p.options = {o};
    ModPatch m = patch(0x100, {1, 2, 3, 4, 5, 6}, {});
    m.fields = {{0, {1}, "", ModValueEncoding::u8, 0}, {3, {}, "v", ModValueEncoding::u8, 0}};
    std::vector<ModResolution::Write> writes;
    std::vector<std::string> errors;
    encode_patch(p, ModSelection{}, m, writes, errors);
    ASSERT_EQ(writes.size(), 1u);
    ASSERT_EQ(writes[0].fields.size(), 1u);
    EXPECT_EQ(writes[0].fields[0].offset, 3u);
    EXPECT_EQ(writes[0].fields[0].bytes, Bytes{7});

    ModSelection bad;
    bad.features["main"].values["v"] = "x";
    writes.clear();
    encode_patch(p, bad, m, writes, errors);
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(errors, std::vector<std::string>{"p/main: could not encode sparse field option v"});
}

TEST(ModResolve, SparseWritesSharingAGuardAndMatchingOverlaysDoNotCollide) {
    ModResolution plan;
    ModResolution::Write a, b, invalid;
    a.address = b.address = 0x40;
    a.expected = b.expected = {1, 2, 3, 4, 5, 6};
    a.fields = {{0, {9, 9}}};
    b.fields = {{4, {8, 8}}};
    a.package_id = "a", b.package_id = "b", a.feature_id = b.feature_id = "f";
    invalid = a;
    invalid.fields.clear();
    invalid.replace = {1};
    invalid.package_id = "bad";
    ModResolution::Write disc;
    disc.target = ModPatchTarget::disc_user, disc.address = 10, disc.expected = {0, 0}, disc.replace = {7, 7};
    plan.writes = {a, b, invalid, disc};
    ModResolution::Overlay o;
    o.target = ModPatchTarget::disc_user, o.offset = 9, o.payload = {5, 7, 7};
    plan.overlays = {o, o};
    check_plan_collisions(plan);
    EXPECT_EQ(plan.errors, std::vector<std::string>{"bad/f: resolver emitted invalid write"});
    EXPECT_EQ(plan.writes.size(), 3u);
    EXPECT_EQ(plan.overlays.size(), 1u);
}

TEST(ModResolve, AThrowingBuiltinResolverFailsThePlan) {
    mod_register_builtin_resolver("resolve-test.throws", [](const ModPackage&, const ModSelection&,
                                                              const ModBuiltinResolverContext&,
                                                              std::vector<ModResolution::Write>&,
                                                              std::vector<std::string>&) -> bool {
        throw std::runtime_error("boom");
    });
    ModPackageManager m;
    ModPackage p = package("p");
    p.resolver = "builtin:resolve-test.throws";
    add(m, p);
    const ModResolution plan = m.resolve("GAME", "", "", false);
    EXPECT_EQ(plan.errors, std::vector<std::string>{"p: built-in resolver failed: boom"});
}

}  // namespace

namespace {

// Media preparers: outputs are bound only when every preparer of the call succeeded.
TEST(ModPrepare, OutputsAreBoundAllOrNothing) {
    mods_test::TempDir dir;
    mod_register_media_preparer(
        "prepare-test.ok",
        [](const ModPrepareContext& c, std::map<std::string, fs::path>& out, std::string&) {
            out["made"] = c.imports_dir / (c.package->id + ".bin");
            return true;
        },
        nullptr);
    mod_register_media_preparer(
        "prepare-test.throws",
        [](const ModPrepareContext&, std::map<std::string, fs::path>&, std::string&) -> bool {
            throw std::runtime_error("preparer broke");
        },
        nullptr);
    ModPackageManager m(dir.path() / "mods");
    ModPackage a = package("a"), b = package("b");
    a.prepare = "prepare-test.ok";
    ModResource made;
    made.feature = "main", made.id = "made", made.label = "Made", made.sha256 = mods_test::kShaAbc, made.size = 3;
    made.required = true;
    a.resources = {made};
    b.prepare = "prepare-test.throws";
    add(m, a);
    const fs::path imports = dir.path() / "imports";
    std::string error;
    ASSERT_TRUE(m.prepare_resources("GAME", "", imports, &error, false)) << error;
    const std::string expected = (imports / "a.bin").string();
    EXPECT_EQ(m.selections["a"].features["main"].resources["made"], expected);
    EXPECT_EQ(fs::status(imports).permissions() & fs::perms::all, fs::perms::owner_all);

    m.selections.clear();
    add(m, b);
    EXPECT_FALSE(m.prepare_resources("GAME", "", imports, &error, false));
    EXPECT_EQ(error, "preparer broke");
    EXPECT_TRUE(m.selections.empty());
    EXPECT_FALSE(m.prepare_resources("GAME", "", imports, &error, true));
    EXPECT_EQ(error, "a: ");
}

}  // namespace
