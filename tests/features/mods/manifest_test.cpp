// The manifest reader: what a valid manifest becomes, and one hand-written
// manifest per rejection with the reason it gets.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "features/mods/packages/mod_package_manager.h"
#include "mods_test_util.h"

using namespace CorvaneV4;
using mods_test::kShaAbc;
using mods_test::kShaEmpty;

namespace {

std::string head(int fv, const std::string& extra = "") {
    return "format_version = " + std::to_string(fv) + "\nid = \"demo\"\nversion = \"1.0.0\"\nname = \"Demo\"\n" + extra;
}
const std::string kTarget = "[[target]]\ngame_id = \"SLUS-00001\"\n";
const std::string kDiscTarget = "[[target]]\ngame_id = \"SLUS-00001\"\ndisc_sha256 = \"" + kShaAbc + "\"\n";
const std::string kFeature = "[[feature]]\nid = \"main\"\nname = \"Main\"\n";
const std::string kFeature2 = "[[feature]]\nid = \"extra\"\nname = \"Extra\"\n";
std::string int_option(const std::string& id, long long min, long long max, long long def, const char* feature = "main",
                       long long step = 1) {
    return "[[option]]\nfeature = \"" + std::string(feature) + "\"\nid = \"" + id + "\"\nlabel = \"" + id +
           " label\"\ntype = \"integer\"\nmin = " + std::to_string(min) + "\nmax = " + std::to_string(max) +
           "\nstep = " + std::to_string(step) + "\ndefault = " + std::to_string(def) + "\n";
}
std::string bool_option(const std::string& id, const char* feature = "main") {
    return "[[option]]\nfeature = \"" + std::string(feature) + "\"\nid = \"" + id + "\"\nlabel = \"" + id +
           "\"\ntype = \"boolean\"\n";
}
std::string patch(const std::string& body) { return "[[patch]]\nfeature = \"main\"\n" + body; }
const std::string kLuiOri = "3c 08 12 34 35 08 56 78";  // LUI t0 / ORI t0, t0 as little-endian words
const std::string kLuiBytes = "34 12 08 3c 78 56 08 35";
std::string overlay(const std::string& body) {
    return "[[overlay]]\nfeature = \"main\"\ntarget = \"disc_user\"\noffset = 0\n" + body;
}
std::string payload(const std::string& file, const std::string& sha) {
    return "file = \"" + file + "\"\nsha256 = \"" + sha + "\"\n";
}
std::string resource(const std::string& body) {
    return "[[resource]]\nfeature = \"main\"\nid = \"res\"\nlabel = \"Resource\"\n" + body;
}
std::string disc(const std::string& body) {
    return "[[derived_disc]]\npatch = \"p.vcdiff\"\npatch_sha256 = \"" + kShaAbc + "\"\noutput_size = 10\n"
           "output_sha256 = \"" + kShaAbc + "\"\n" + body;
}

class Manifests : public ::testing::Test {
protected:
    mods_test::TempDir dir;
    std::filesystem::path pkg = dir.path() / "demo" / "1.0.0";

    void SetUp() override {
        mods_test::write_file(pkg / "payload.bin", "abc");
        mods_test::write_file(pkg / "empty.bin", "");
        mods_test::write_file(pkg / "p.vcdiff", "vcd");
    }
    std::filesystem::path manifest() const { return pkg / "manifest.toml"; }
    // The reason of a rejection (the text after "<manifest path>: "), or "" when accepted.
    std::string reason(const std::string& text, ModPackage* out = nullptr) {
        mods_test::write_file(manifest(), text);
        ModPackage p;
        std::string error;
        if (ModPackageManager::read_manifest(manifest(), out ? *out : p, &error)) return "";
        const std::string prefix = manifest().string() + ": ";
        EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
        return error.substr(prefix.size());
    }
};

TEST_F(Manifests, LegacyPackageGetsItsSynthesisedFeatureAndDefaults) {
    ModPackage p;
    ASSERT_EQ(reason(head(3, "author = \"Ann\"\nsource_url = \"https://x\"\nprepare = 7\n") + kTarget +
                         "[[dependency]]\nid = \"base\"\n"
                         "[[option]]\nfeature = \"ignored\"\nid = \"speed\"\nlabel = \"Speed\"\ntype = \"integer\"\n"
                         "min = 0\nmax = 10\nstep = 3\ndefault = 9\n"
                         "[[option]]\nid = \"flag\"\nlabel = \"Flag\"\ntype = \"boolean\"\ndefault = true\n"
                         "[[patch]]\ntarget = \"disc\"\noffset = 2350\nexpected = \"0102\"\nreplace = \"0304\"\n"
                         "when_option = \"speed\"\nwhen_value = \"3\"\nwhen = { speed = \"3\", flag = \"false\" }\n"
                         "[[patch]]\ntarget = \"main_exe\"\naddress = 0xFFFFFFFC\nexpected = \"00000000\"\n"
                         "replace_from = { option = \"speed\", encoding = \"u8\", offset = 1 }\n",
                     &p),
              "");
    EXPECT_EQ(p.format_version, 3u);
    EXPECT_EQ(p.source_name, "Project page");
    EXPECT_EQ(p.prepare, "");
    EXPECT_EQ(p.resolver, "declarative");
    EXPECT_EQ(p.save_compatibility, "shared");
    EXPECT_EQ(p.origin, ModPackageOrigin::installed);
    EXPECT_EQ(p.path, pkg);
    ASSERT_EQ(p.dependencies.size(), 1u);
    EXPECT_EQ(p.dependencies[0].version, "*");
    ASSERT_EQ(p.features.size(), 1u);
    EXPECT_TRUE(p.features[0].legacy);
    EXPECT_EQ(p.features[0].id, "legacy");
    EXPECT_EQ(p.features[0].name, "Demo");
    EXPECT_EQ(p.features[0].author, "Ann");
    ASSERT_EQ(p.options.size(), 2u);
    EXPECT_EQ(p.options[0].feature, "legacy");
    EXPECT_EQ(p.options[0].default_value, "9");
    EXPECT_EQ(p.options[1].default_value, "false");  // a TOML boolean default counts as absent
    ASSERT_EQ(p.patches.size(), 2u);
    EXPECT_EQ(p.patches[0].target, ModPatchTarget::disc_raw);
    EXPECT_EQ(p.patches[0].when_option, "flag");  // first condition in option-id order
    EXPECT_EQ(p.patches[0].when_value, "false");
    EXPECT_EQ(p.patches[0].conditions.size(), 2u);
    EXPECT_EQ(p.patches[0].order, 0);
    EXPECT_EQ(p.patches[1].order, 1);
    EXPECT_EQ(p.patches[1].replace_from_option, "speed");
    EXPECT_EQ(p.patches[1].replace_from_offset, 1);
}

TEST_F(Manifests, FeatureStylePackageReadsEveryTable) {
    ModPackage p;
    ASSERT_EQ(reason(head(9, "channel = \"experimental\"\nprepare = \"prep\"\nconflicts = [\"other\"]\n") +
                         kDiscTarget + kFeature + "default_enabled = true\n" + kFeature2 + "channel = \"developer\"\n" +
                         int_option("lo", -9223372036854775807LL - 1, 9223372036854775807LL, 9223372036854775807LL) +
                         int_option("hi", 0, 100, 10, "main", 10) + int_option("pos", 0, 0xFFFF, 0) +
                         "[[option]]\nfeature = \"extra\"\nid = \"mode\"\nlabel = \"Mode\"\ntype = \"choice\"\n"
                         "default = \"b\"\nchoice = [{ value = \"a\", label = \"A\" }, { value = \"b\", label = \"B\" }]\n" +
                         resource("format = \"psx-disc\"\nsize = 536870912\nsha256 = \"" + kShaAbc + "\"\n") +
                         "[[resource]]\nfeature = \"extra\"\nid = \"res\"\nlabel = \"R\"\nformat = \"folder\"\n"
                         "default = \"data\"\n"
                         "[[resource]]\nfeature = \"extra\"\nid = \"src\"\nlabel = \"S\"\ninput_only = true\n"
                         "shared_source = \"bios\"\n"
                         "[[constraint]]\nfeature = \"main\"\nkind = \"requires_feature\"\nrequires_feature = \"extra\"\n"
                         "requires_option = \"mode\"\nrequires_value = \"a\"\n"
                         "[[requirement]]\nfeature = \"main\"\npackage = \"base\"\nrequires_feature = \"core\"\n" +
                         patch("target = \"main_exe\"\naddress = 0x80010000\nexpected = \"" + kLuiBytes +
                               "\"\nfields = [{ option = \"pos\", encoding = \"mips_lui_ori_u32\" }, "
                               "{ offset = 2, replace = \"aa\" }]\nwhen_integer = { option = \"hi\", op = \"lt\", "
                               "value = 15 }\norder = -4\n") +
                         overlay(payload("payload.bin", kShaAbc) +
                                 "when_feature = { package = \"base\", feature = \"core\", enabled = false }\n") +
                         "[[plugin]]\nfeature = \"main\"\nid = \"fast-load\"\nnetplay = \"input\"\n"
                         "[[plugin]]\nfeature = \"main\"\nid = \"fast-load\"\n",
                     &p),
              "");
    EXPECT_EQ(p.channel, ModChannel::experimental);
    ASSERT_EQ(p.features.size(), 2u);
    EXPECT_EQ(p.features[0].channel, ModChannel::experimental);
    EXPECT_TRUE(p.features[0].default_enabled);
    EXPECT_EQ(p.features[1].channel, ModChannel::developer);
    EXPECT_EQ(p.options[0].default_value, "9223372036854775807");
    EXPECT_EQ(p.options[3].choices.size(), 2u);
    ASSERT_EQ(p.resources.size(), 3u);
    EXPECT_EQ(p.resources[0].size, 536870912);
    EXPECT_EQ(p.resources[1].default_path, "data");
    ASSERT_EQ(p.requirements.size(), 1u);
    EXPECT_EQ(p.requirements[0].version, "*");
    ASSERT_EQ(p.patches.size(), 1u);
    EXPECT_EQ(p.patches[0].fields.size(), 2u);
    EXPECT_TRUE(p.patches[0].has_when_integer);
    EXPECT_EQ(p.patches[0].when_integer_op, ModIntegerPredicateOp::lt);
    EXPECT_EQ(p.patches[0].order, -4);
    ASSERT_EQ(p.overlays.size(), 1u);
    EXPECT_EQ(p.overlays[0].size, 3u);
    EXPECT_EQ(p.overlays[0].file, pkg / "payload.bin");
    EXPECT_FALSE(p.overlays[0].when_feature_enabled);
    ASSERT_EQ(p.plugins.size(), 2u);
    EXPECT_TRUE(p.plugins[0].netplay_input);
    EXPECT_EQ(p.plugins[1].order, 1);
}

struct Rejection {
    const char* what;
    std::string text;
    std::string reason;
};

TEST_F(Manifests, EachViolationGetsItsReason) {
    const std::string F = kFeature;
    const std::string legacy3 = head(3) + kTarget;
    const std::string fs4 = head(4) + kTarget + F;
    const std::string fs9 = head(9) + kDiscTarget + F;
    const std::vector<Rejection> cases = {
        // Top level, targets, dependencies, conflicts.
        {"format 0", head(0) + kTarget, "unsupported format_version"},
        {"format 10", head(10) + kTarget, "unsupported format_version"},
        {"links checked before the format", head(10, "source_url = \"ftp://x\"\n") + kTarget,
         "source URL must use http or https"},
        {"capitalised id", "format_version = 1\nid = \"My-Mod\"\nversion = \"1.0.0\"\nname = \"D\"\n" + kTarget,
         "invalid package id"},
        {"97-character id", "format_version = 1\nid = \"" + std::string(97, 'a') + "\"\nversion = \"1.0.0\"\nname = \"D\"\n" + kTarget,
         "invalid package id"},
        {"id ending in a dot", "format_version = 1\nid = \"a.\"\nversion = \"1.0.0\"\nname = \"D\"\n" + kTarget,
         "invalid package id"},
        {"two-number version", "format_version = 1\nid = \"a\"\nversion = \"1.0\"\nname = \"D\"\n" + kTarget,
         "invalid semantic version"},
        {"empty name", "format_version = 1\nid = \"a\"\nversion = \"1.0.0\"\nname = \"\"\n" + kTarget,
         "package name is empty"},
        {"capitalised resolver", head(1, "resolver = \"Declarative\"\n") + kTarget,
         "resolver must be declarative or builtin:<id>"},
        {"save compatibility", head(1, "save_compatibility = \"none\"\n") + kTarget,
         "save_compatibility must be shared or isolated"},
        {"channel", head(1, "channel = \"beta\"\n") + kTarget, "channel must be stable, experimental or developer"},
        {"prepare before 9", head(8, "prepare = \"prep\"\n") + kTarget,
         "media preparation requires format_version 9 and a valid provider id"},
        {"capitalised scheme", head(1, "source_url = \"HTTPS://x\"\n") + kTarget, "source URL must use http or https"},
        {"duplicate author link",
         head(1) + "[[author_link]]\nname = \"a\"\nurl = \"https://\"\n[[author_link]]\nname = \"a\"\nurl = \"https://y\"\n" + kTarget,
         "empty or duplicate author link name"},
        {"author link scheme", head(1) + "[[author_link]]\nname = \"a\"\nurl = \"ftp://x\"\n" + kTarget,
         "author link URL must use http or https"},
        {"no target", head(1), "package has no [[target]] entries"},
        {"empty target list", head(1, "target = []\n"), "package has no [[target]] entries"},
        {"empty game id", head(1) + "[[target]]\ngame_id = \"\"\n", "target game_id is empty"},
        {"dependency id", head(1) + kTarget + "[[dependency]]\nid = \"Base\"\n", "invalid dependency id"},
        {"conflict id", head(1, "conflicts = [\"ok\", \"Bad\"]\n") + kTarget, "invalid conflict id"},
        // Features and options.
        {"empty feature list", head(1, "feature = []\n") + kTarget, "package has no [[feature]] entries"},
        {"duplicate feature", head(1) + kTarget + F + F, "invalid or duplicate feature id"},
        {"feature name", head(1) + kTarget + "[[feature]]\nid = \"a\"\nname = \"\"\n", "feature name is empty"},
        {"feature channel before 6", head(5) + kTarget + F + "channel = \"stable\"\n",
         "per-feature channel requires format_version 6"},
        {"feature channel", head(6) + kTarget + F + "channel = \"Stable\"\n",
         "channel must be stable, experimental or developer"},
        {"option feature", head(1) + kTarget + F + int_option("a", 0, 1, 0, "nope"), "option references unknown feature"},
        {"duplicate option", head(1) + kTarget + F + int_option("a", 0, 1, 0) + bool_option("a"),
         "invalid or duplicate option id"},
        {"off-step default", head(1) + kTarget + F + int_option("a", 0, 10, 10, "main", 3), "invalid integer bounds/default"},
        {"step 0", head(1) + kTarget + F + int_option("a", 0, 10, 0, "main", 0), "invalid integer bounds/default"},
        {"min above max", head(1) + kTarget + F + int_option("a", 5, 4, 5), "invalid integer bounds/default"},
        {"choice default", head(1) + kTarget + F +
             "[[option]]\nfeature = \"main\"\nid = \"c\"\nlabel = \"C\"\ntype = \"choice\"\ndefault = \"x\"\nchoice = []\n",
         "choice default is not declared"},
        {"boolean default", head(1) + kTarget + F + bool_option("b") + "default = \"True\"\n",
         "boolean default must be true or false"},
        {"option type", head(1) + kTarget + F + "[[option]]\nfeature = \"main\"\nid = \"c\"\nlabel = \"C\"\ntype = \"float\"\n",
         "unknown option type"},
        {"disabled_by itself", head(1) + kTarget + F + bool_option("b") + "disabled_by = \"b\"\n",
         "option disabled_by references itself"},
        {"disabled_by integer", head(1) + kTarget + F + int_option("i", 0, 1, 0) + bool_option("b") + "disabled_by = \"i\"\n",
         "option disabled_by must name a boolean option in the same feature"},
        {"disabled_by other feature", head(1) + kTarget + F + kFeature2 + bool_option("x", "extra") + bool_option("b") +
             "disabled_by = \"x\"\n",
         "option disabled_by must name a boolean option in the same feature"},
        // Constraints.
        {"constraint before 3", head(2) + kTarget + F + "[[constraint]]\nfeature = \"main\"\nkind = \"ordered_integer\"\n",
         "constraints require format_version 3"},
        {"constraint feature", head(3) + kTarget + F + "[[constraint]]\nfeature = \"x\"\nkind = \"ordered_integer\"\n",
         "constraint references unknown feature"},
        {"direction", head(3) + kTarget + F + int_option("a", 0, 9, 1) + int_option("b", 0, 9, 2) +
             "[[constraint]]\nfeature = \"main\"\nkind = \"ordered_integer\"\ndirection = \"up\"\noptions = [\"a\", \"b\"]\n",
         "ordered_integer direction must be nondecreasing or nonincreasing"},
        {"one option", head(3) + kTarget + F + int_option("a", 0, 9, 1) +
             "[[constraint]]\nfeature = \"main\"\nkind = \"ordered_integer\"\ndirection = \"nondecreasing\"\noptions = [\"a\"]\n",
         "ordered_integer requires at least two options"},
        {"boolean in order", head(3) + kTarget + F + int_option("a", 0, 9, 1) + bool_option("b") +
             "[[constraint]]\nfeature = \"main\"\nkind = \"ordered_integer\"\ndirection = \"nondecreasing\"\noptions = [\"a\", \"b\"]\n",
         "ordered_integer must reference same-feature integer options"},
        {"repeat in order", head(3) + kTarget + F + int_option("a", 0, 9, 1) +
             "[[constraint]]\nfeature = \"main\"\nkind = \"ordered_integer\"\ndirection = \"nondecreasing\"\noptions = [\"a\", \"a\"]\n",
         "ordered_integer contains a duplicate option"},
        {"defaults out of order", head(3) + kTarget + F + int_option("a", 0, 9, 5) + int_option("b", 0, 9, 3) +
             "[[constraint]]\nfeature = \"main\"\nkind = \"ordered_integer\"\ndirection = \"nondecreasing\"\noptions = [\"a\", \"b\"]\n",
         "constraint defaults are invalid: a label must be less than or equal to b label"},
        {"requires_feature before 4", head(3) + kTarget + F +
             "[[constraint]]\nfeature = \"main\"\nkind = \"requires_feature\"\nrequires_feature = \"main\"\n",
         "requires_feature constraints require format_version 4"},
        {"required feature", fs4 + "[[constraint]]\nfeature = \"main\"\nkind = \"requires_feature\"\nrequires_feature = \"x\"\n",
         "requires_feature references unknown feature"},
        {"option without value", fs4 + kFeature2 +
             "[[constraint]]\nfeature = \"main\"\nkind = \"requires_feature\"\nrequires_feature = \"extra\"\nrequires_option = \"m\"\n",
         "requires_feature option constraint requires both requires_option and requires_value"},
        {"required option", fs4 + kFeature2 + bool_option("m") +
             "[[constraint]]\nfeature = \"main\"\nkind = \"requires_feature\"\nrequires_feature = \"extra\"\n"
             "requires_option = \"m\"\nrequires_value = \"true\"\n",
         "requires_feature references unknown option"},
        {"required value", fs4 + kFeature2 + bool_option("m", "extra") +
             "[[constraint]]\nfeature = \"main\"\nkind = \"requires_feature\"\nrequires_feature = \"extra\"\n"
             "requires_option = \"m\"\nrequires_value = \"yes\"\n",
         "requires_feature references invalid option value"},
        {"constraint kind", fs4 + "[[constraint]]\nfeature = \"main\"\nkind = \"other\"\n", "unknown constraint kind"},
        // Feature requirements and conditions.
        {"requirement in legacy package", head(9) + kTarget +
             "[[requirement]]\nfeature = \"legacy\"\npackage = \"b\"\nrequires_feature = \"c\"\n",
         "requirements require explicit [[feature]] ownership"},
        {"requirement before 7", head(6) + kTarget + F + "[[requirement]]\nfeature = \"main\"\npackage = \"b\"\nrequires_feature = \"c\"\n",
         "requirements require format_version 7"},
        {"requirement key", fs9 + "[[requirement]]\nfeature = \"main\"\npackage = \"b\"\nrequires_feature = \"c\"\ncomment = \"x\"\n",
         "requirement has unknown field: comment"},
        {"requirement feature", fs9 + "[[requirement]]\nfeature = \"x\"\npackage = \"b\"\nrequires_feature = \"c\"\n",
         "requirement references unknown feature"},
        {"requirement id", fs9 + "[[requirement]]\nfeature = \"main\"\npackage = \"B\"\nrequires_feature = \"c\"\n",
         "requirement references an invalid id"},
        {"own package", fs9 + "[[requirement]]\nfeature = \"main\"\npackage = \"demo\"\nrequires_feature = \"c\"\n",
         "requirement names its own package; use a requires_feature [[constraint]] instead"},
        {"empty version", fs9 + "[[requirement]]\nfeature = \"main\"\npackage = \"b\"\nrequires_feature = \"c\"\nversion = \"\"\n",
         "requirement version is empty"},
        {"half condition", fs4 + int_option("speed", 0, 9, 2) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace = \"01\"\nwhen_option = \"speed\"\n"),
         "patch condition requires both when_option and when_value"},
        {"conflicting conditions", fs4 + int_option("speed", 0, 9, 2) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace = \"01\"\nwhen_option = \"speed\"\n"
                   "when_value = \"2\"\nwhen = { speed = \"3\" }\n"),
         "patch has conflicting conditions for speed"},
        {"condition on another feature's option", fs4 + kFeature2 + int_option("speed", 0, 9, 2, "extra") +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace = \"01\"\nwhen = { speed = \"2\" }\n"),
         "patch references unknown option"},
        {"condition value", fs4 + int_option("speed", 0, 9, 2) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace = \"01\"\nwhen = { speed = \"02\" }\n"),
         "patch condition has invalid option value"},
        // Byte patches.
        {"patch feature", fs4 + "[[patch]]\nfeature = \"x\"\ntarget = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace = \"01\"\n",
         "patch references unknown feature"},
        {"patch target", fs4 + patch("target = \"MAIN_EXE\"\naddress = 0\nexpected = \"00\"\nreplace = \"01\"\n"),
         "patch target must be main_exe, disc_raw, or disc_user"},
        {"negative address", fs4 + patch("target = \"main_exe\"\naddress = -1\nexpected = \"00\"\nreplace = \"01\"\n"),
         "patch address is negative"},
        {"negative offset", fs4 + patch("target = \"disc_user\"\noffset = -1\nexpected = \"00\"\nreplace = \"01\"\n"),
         "patch offset is negative"},
        {"empty guard", fs4 + patch("target = \"main_exe\"\naddress = 0\nexpected = \"\"\nreplace = \"\"\n"),
         "patch expected must be non-empty hex"},
        {"odd guard", fs4 + patch("target = \"main_exe\"\naddress = 0\nexpected = \"abc\"\nreplace = \"01\"\n"),
         "patch expected must be non-empty hex"},
        {"replace and fields", fs4 + patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace = \"01\"\n"
                                           "fields = [{ replace = \"01\" }]\n"),
         "patch requires exactly one of replace, replace_from, or fields"},
        {"no replacement", fs4 + patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\n"),
         "patch requires exactly one of replace, replace_from, or fields"},
        {"short replace", fs4 + patch("target = \"main_exe\"\naddress = 0\nexpected = \"000000\"\nreplace = \"0102\"\n"),
         "patch expected/replace must be equal-length non-empty hex"},
        {"crosses a sector", fs4 + patch("target = \"disc_user\"\noffset = 2046\nexpected = \"000000\"\nreplace = \"010203\"\n"),
         "disc patch may not cross a sector boundary"},
        {"past 4 GiB", fs4 + patch("target = \"main_exe\"\naddress = 0xFFFFFFFC\nexpected = \"0000000000\"\nreplace = \"0102030405\"\n"),
         "main_exe patch exceeds 32-bit guest address space"},
        {"at 4 GiB", fs4 + patch("target = \"main_exe\"\naddress = 0x100000000\nexpected = \"00\"\nreplace = \"01\"\n"),
         "main_exe patch exceeds 32-bit guest address space"},
        {"sector index", fs4 + patch("target = \"disc_user\"\noffset = 8796093022208\nexpected = \"00\"\nreplace = \"01\"\n"),
         "disc patch LBA exceeds runtime index range"},
        {"replace_from before 2", head(1) + kTarget + F + int_option("v", 0, 9, 0) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace_from = { option = \"v\", encoding = \"u8\" }\n"),
         "replace_from requires format_version 2"},
        {"replace_from key", fs4 + int_option("v", 0, 9, 0) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace_from = { option = \"v\", encoding = \"u8\", extra = 1 }\n"),
         "replace_from has unknown field: extra"},
        {"replace_from offset", fs4 + int_option("v", 0, 9, 0) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace_from = { option = \"v\", encoding = \"u8\", offset = -1 }\n"),
         "replace_from offset must not be negative"},
        {"replace_from encoding", fs4 + int_option("v", 0, 9, 0) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace_from = { option = \"v\", encoding = \"U8\" }\n"),
         "replace_from encoding is unsupported"},
        {"omit_when_default before 3", head(2) + kTarget + F + int_option("v", 0, 9, 0) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace_from = { option = \"v\", encoding = \"u8\", omit_when_default = true }\n"),
         "typed MIPS encodings and omit_when_default require format_version 3"},
        {"replace_from boolean", fs4 + bool_option("v") +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace_from = { option = \"v\", encoding = \"u8\" }\n"),
         "replace_from must reference a same-feature integer option"},
        {"replace_from range", fs4 + int_option("v", 0, 9, 0) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00000000\"\nreplace_from = { option = \"v\", encoding = \"u16le\", offset = 3 }\n"),
         "replace_from value exceeds expected byte range"},
        {"u8 too small", fs4 + int_option("v", 0, 300, 0) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace_from = { option = \"v\", encoding = \"u8\" }\n"),
         "replace_from option range/addend does not fit encoding"},
        {"addend below zero", fs4 + int_option("v", 10, 20, 10) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace_from = { option = \"v\", encoding = \"u8\", addend = -11 }\n"),
         "replace_from option range/addend does not fit encoding"},
        {"MIPS pair on the disc", fs4 + int_option("v", 0, 9, 0) +
             patch("target = \"disc_user\"\noffset = 0\nexpected = \"" + kLuiBytes + "\"\nreplace_from = { option = \"v\", encoding = \"mips_lui_ori_u32\" }\n"),
         "typed MIPS LUI/ORI encoding requires one aligned complete main_exe instruction pair at offset zero without an addend"},
        {"MIPS pair unaligned", fs4 + int_option("v", 0, 9, 0) +
             patch("target = \"main_exe\"\naddress = 2\nexpected = \"" + kLuiBytes + "\"\nreplace_from = { option = \"v\", encoding = \"mips_lui_ori_u32\" }\n"),
         "typed MIPS LUI/ORI encoding requires one aligned complete main_exe instruction pair at offset zero without an addend"},
        {"MIPS pair unlinked", fs4 + int_option("v", 0, 9, 0) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"34 12 08 3c 78 56 29 35\"\nreplace_from = { option = \"v\", encoding = \"mips_lui_ori_u32\" }\n"),
         "typed MIPS encoding guard is not a linked LUI/ORI register pair"},
        {"LUI into r0", fs4 + int_option("v", 0, 9, 0) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"34 12 00 3c 78 56 00 34\"\nreplace_from = { option = \"v\", encoding = \"mips_lui_ori_u32\" }\n"),
         "typed MIPS encoding guard is not a linked LUI/ORI register pair"},
        {"fields before 4", head(3) + kTarget + F + patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nfields = [{ replace = \"01\" }]\n"),
         "sparse patch fields require format_version 4"},
        {"no fields", fs4 + patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nfields = []\n"),
         "sparse patch fields must not be empty"},
        {"field key", fs4 + patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nfields = [{ replace = \"01\", note = 1 }]\n"),
         "sparse patch field has unknown field: note"},
        {"field offset", fs4 + patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nfields = [{ offset = -1, replace = \"01\" }]\n"),
         "sparse patch field offset must not be negative"},
        {"option and literal", fs4 + int_option("v", 0, 9, 0) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nfields = [{ option = \"v\", replace = \"01\" }]\n"),
         "sparse patch field requires exactly one of literal replace or option encoding"},
        {"literal with addend", fs4 + patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nfields = [{ replace = \"01\", addend = 1 }]\n"),
         "sparse patch field requires exactly one of literal replace or option encoding"},
        {"encoding alone", fs4 + patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nfields = [{ encoding = \"u8\" }]\n"),
         "sparse dynamic field requires option and encoding"},
        {"field encoding", fs4 + int_option("v", 0, 9, 0) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nfields = [{ option = \"v\", encoding = \"u12\" }]\n"),
         "sparse dynamic field encoding is unsupported"},
        {"field boolean", fs4 + bool_option("v") +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nfields = [{ option = \"v\", encoding = \"u8\" }]\n"),
         "sparse dynamic field must reference a same-feature integer option"},
        {"field range", fs4 + int_option("v", 0, 256, 0) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nfields = [{ option = \"v\", encoding = \"u8\" }]\n"),
         "sparse dynamic field option range/addend does not fit encoding"},
        {"field MIPS pair unaligned", fs4 + int_option("v", 0, 9, 0) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00 00 " + kLuiBytes + "\"\nfields = [{ offset = 2, option = \"v\", encoding = \"mips_lui_ori_u32\" }]\n"),
         "sparse typed MIPS field requires an aligned linked main_exe LUI/ORI guard without an addend"},
        {"empty literal", fs4 + patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nfields = [{ replace = \"\" }]\n"),
         "sparse patch literal field must be non-empty hex"},
        {"field past guard", fs4 + patch("target = \"main_exe\"\naddress = 0\nexpected = \"0000\"\nfields = [{ offset = 1, replace = \"0102\" }]\n"),
         "sparse patch field exceeds expected guard"},
        {"fields overlap", fs4 + int_option("v", 0, 9, 0) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"000000\"\nfields = [{ option = \"v\", encoding = \"u16le\" }, "
                   "{ offset = 1, option = \"v\", encoding = \"u16le\" }]\n"),
         "sparse patch fields overlap"},
        {"immediate overlaps", fs4 + int_option("v", 0, 9, 0) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"" + kLuiBytes + "\"\nfields = [{ option = \"v\", encoding = \"mips_lui_ori_u32\" }, "
                   "{ offset = 4, replace = \"00\" }]\n"),
         "sparse patch fields overlap"},
        {"when_integer before 4", head(3) + kTarget + F + int_option("v", 0, 9, 0) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace = \"01\"\nwhen_integer = { option = \"v\", op = \"eq\", value = 1 }\n"),
         "when_integer requires format_version 4"},
        {"when_integer key", fs4 + int_option("v", 0, 9, 0) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace = \"01\"\nwhen_integer = { option = \"v\", op = \"eq\", value = 1, x = 2 }\n"),
         "when_integer has unknown field: x"},
        {"when_integer op", fs4 + int_option("v", 0, 9, 0) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace = \"01\"\nwhen_integer = { option = \"v\", op = \"EQ\", value = 1 }\n"),
         "when_integer op must be eq, ne, lt, le, gt, or ge"},
        {"when_integer boolean", fs4 + bool_option("v") +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace = \"01\"\nwhen_integer = { option = \"v\", op = \"eq\", value = 1 }\n"),
         "when_integer must reference a same-feature integer option"},
        {"when_integer bounds", fs4 + int_option("v", 0, 9, 0) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace = \"01\"\nwhen_integer = { option = \"v\", op = \"lt\", value = 10 }\n"),
         "when_integer value is outside option bounds"},
        {"when_integer between steps", fs4 + int_option("v", 0, 10, 0, "main", 5) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace = \"01\"\nwhen_integer = { option = \"v\", op = \"eq\", value = 3 }\n"),
         "when_integer equality value is not selectable"},
        // Resources.
        {"resource before 5", head(4) + kTarget + F + resource(""), "resources require format_version 5"},
        {"verified media before 8", head(7) + kTarget + F + resource("format = \"psx-disc\"\n"),
         "verified media requires format_version 8"},
        {"media size 0", head(8) + kTarget + F + resource("size = 0\nsha256 = \"" + kShaAbc + "\"\n"),
         "invalid verified media identity or format"},
        {"media too large", head(8) + kTarget + F + resource("size = 536870913\nsha256 = \"" + kShaAbc + "\"\n"),
         "invalid verified media identity or format"},
        {"media digest case", head(8) + kTarget + F + resource("size = 1\nsha256 = \"" + std::string(64, 'A') + "\"\n"),
         "invalid verified media identity or format"},
        {"media folder", head(8) + kTarget + F + resource("format = \"folder\"\nsize = 1\nsha256 = \"" + kShaAbc + "\"\n"),
         "invalid verified media identity or format"},
        {"default outside", head(5) + kTarget + F + resource("default = \"../x\"\n"),
         "resource default must be a safe package-relative file or folder"},
        {"default of media", head(8) + kTarget + F + resource("default = \"x\"\nsize = 1\nsha256 = \"" + kShaAbc + "\"\n"),
         "resource default must be a safe package-relative file or folder"},
        {"hidden before 9", head(8) + kTarget + F + resource("hidden = true\n"), "source bindings require format_version 9"},
        {"shared source of a plain resource", fs9 + resource("shared_source = \"bios\"\n"),
         "shared_source requires an input resource and valid id"},
        {"input without preparer", fs9 + resource("input_only = true\n"), "source inputs require a trusted preparer"},
        {"resource feature", head(5) + kTarget + F + "[[resource]]\nfeature = \"x\"\nid = \"r\"\nlabel = \"R\"\n",
         "resource references unknown feature"},
        {"duplicate resource", head(5) + kTarget + F + resource("") + resource(""), "invalid or duplicate resource id"},
        {"resource label", head(5) + kTarget + F + "[[resource]]\nfeature = \"main\"\nid = \"r\"\nlabel = \"\"\n",
         "resource label is empty"},
        {"resource format", head(5) + kTarget + F + resource("format = \"zip\"\n"), "unsupported resource format"},
        // Overlays.
        {"overlay in legacy package", head(9) + kDiscTarget +
             "[[overlay]]\nfeature = \"legacy\"\ntarget = \"disc_user\"\noffset = 0\n" + payload("payload.bin", kShaAbc),
         "disc overlays require explicit [[feature]] ownership"},
        {"overlay feature", fs4 + "[[overlay]]\nfeature = \"x\"\ntarget = \"disc_user\"\noffset = 0\n" + payload("payload.bin", kShaAbc),
         "overlay references unknown feature"},
        {"overlay target", fs4 + "[[overlay]]\nfeature = \"main\"\ntarget = \"main_exe\"\noffset = 0\n" + payload("payload.bin", kShaAbc),
         "overlay target must be disc_raw or disc_user"},
        {"overlay offset", fs4 + "[[overlay]]\nfeature = \"main\"\ntarget = \"disc_raw\"\noffset = -1\n" + payload("payload.bin", kShaAbc),
         "overlay offset is negative"},
        {"payload climbs out", fs4 + overlay(payload("../x", kShaAbc)), "overlay file path is unsafe"},
        {"payload absolute", fs4 + overlay(payload("/x", kShaAbc)), "overlay file path is unsafe"},
        {"payload drive", fs4 + overlay(payload("C:x", kShaAbc)), "overlay file path is unsafe"},
        {"payload folder name", fs4 + overlay(payload("a/", kShaAbc)), "overlay file path is unsafe"},
        {"payload digest case", fs4 + overlay(payload("payload.bin", std::string(64, 'A'))), "overlay hashes must be lowercase SHA-256"},
        {"expected digest", fs4 + overlay(payload("payload.bin", kShaAbc) + "expected_sha256 = \"abc\"\n"),
         "overlay hashes must be lowercase SHA-256"},
        {"empty payload", fs4 + overlay(payload("empty.bin", kShaEmpty)), "overlay payload is empty"},
        {"payload checksum", fs4 + overlay(payload("payload.bin", kShaEmpty)), "overlay payload checksum failed"},
        {"when_feature before 4", head(3) + kDiscTarget + F +
             overlay(payload("payload.bin", kShaAbc) + "when_feature = { package = \"b\", feature = \"c\", enabled = true }\n"),
         "overlay when_feature requires format_version 4"},
        {"when_feature key", head(4) + kDiscTarget + F +
             overlay(payload("payload.bin", kShaAbc) + "when_feature = { package = \"b\", feature = \"c\", state = true }\n"),
         "overlay when_feature has unknown field: state"},
        {"when_feature id", head(4) + kDiscTarget + F +
             overlay(payload("payload.bin", kShaAbc) + "when_feature = { package = \"B\", feature = \"c\", enabled = true }\n"),
         "overlay when_feature references an invalid id"},
        {"target without disc digest", fs4 + overlay(payload("payload.bin", kShaAbc)),
         "feature disc overlays require an exact disc_sha256 on every [[target]]"},
        // Plug-ins.
        {"plugin in legacy package", head(5) + kTarget + "[[plugin]]\nfeature = \"legacy\"\nid = \"p\"\n",
         "plugins require explicit [[feature]] ownership"},
        {"plugin before 5", fs4 + "[[plugin]]\nfeature = \"main\"\nid = \"p\"\n", "plugins require format_version 5"},
        {"plugin feature", fs9 + "[[plugin]]\nfeature = \"x\"\nid = \"p\"\n", "plugin references unknown feature"},
        {"plugin id", fs9 + "[[plugin]]\nfeature = \"main\"\nid = \"P\"\n", "invalid plugin id"},
        {"plugin role", fs9 + "[[plugin]]\nfeature = \"main\"\nid = \"p\"\nnetplay = \"Input\"\n",
         "plugin netplay must be \"local_view\", \"input\" or \"host_output\""},
        // Derived discs.
        {"derived disc in feature package", fs4 + disc(""),
         "derived_disc is a legacy conversion artifact and may not be used by feature-style packages"},
        {"derived disc kind", legacy3 + disc("kind = \"bsdiff\"\n"), "derived_disc kind must be vcdiff"},
        {"derived disc patch path", legacy3 + "[[derived_disc]]\npatch = \"../p\"\npatch_sha256 = \"" + kShaAbc +
             "\"\noutput_size = 1\noutput_sha256 = \"" + kShaAbc + "\"\n",
         "derived_disc patch path is unsafe"},
        {"derived disc digest", legacy3 + "[[derived_disc]]\npatch = \"p.vcdiff\"\npatch_sha256 = \"x\"\noutput_size = 1\n"
             "output_sha256 = \"" + kShaAbc + "\"\n",
         "derived_disc hashes must be lowercase SHA-256"},
        {"derived disc size", legacy3 + "[[derived_disc]]\npatch = \"p.vcdiff\"\npatch_sha256 = \"" + kShaAbc +
             "\"\noutput_size = 0\noutput_sha256 = \"" + kShaAbc + "\"\n",
         "derived_disc output_size must be positive"},
        {"derived disc asset", legacy3 + "[[derived_disc]]\npatch = \"gone.vcdiff\"\npatch_sha256 = \"" + kShaAbc +
             "\"\noutput_size = 1\noutput_sha256 = \"" + kShaAbc + "\"\n",
         "derived_disc patch asset is missing: gone.vcdiff"},
    };
    for (const Rejection& c : cases) EXPECT_EQ(reason(c.text), c.reason) << c.what;
}

TEST_F(Manifests, EdgesThatPass) {
    const std::string fs4 = head(4) + kTarget + kFeature;
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"96-character id", "format_version = 1\nid = \"" + std::string(96, 'a') + "\"\nversion = \"1.0.0\"\nname = \"D\"\n" + kTarget},
        {"bare builtin resolver", head(1, "resolver = \"builtin:\"\n") + kTarget},
        {"empty prepare at 1", head(1, "prepare = \"\"\n") + kTarget},
        {"author link to https:// alone", head(1) + "[[author_link]]\nname = \"a\"\nurl = \"https://\"\n" + kTarget},
        {"disc_user at the sector end", fs4 + patch("target = \"disc_user\"\noffset = 2046\nexpected = \"0000\"\nreplace = \"0102\"\n")},
        {"disc_raw at the sector end", fs4 + patch("target = \"disc_raw\"\noffset = 2350\nexpected = \"0000\"\nreplace = \"0102\"\n")},
        {"addend to zero", fs4 + int_option("v", 10, 20, 10) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace_from = { option = \"v\", encoding = \"u8\", addend = -10 }\n")},
        {"immediate beside a byte", fs4 + int_option("v", 0, 9, 0) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"" + kLuiBytes + "\"\nfields = [{ option = \"v\", encoding = \"mips_lui_ori_u32\" }, "
                   "{ offset = 2, option = \"v\", encoding = \"u8\" }]\n")},
        {"when_integer lt between steps", fs4 + int_option("v", 0, 10, 0, "main", 5) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace = \"01\"\nwhen_integer = { option = \"v\", op = \"lt\", value = 3 }\n")},
        {"matching duplicate condition", fs4 + int_option("speed", 0, 9, 2) +
             patch("target = \"main_exe\"\naddress = 0\nexpected = \"00\"\nreplace = \"01\"\nwhen_option = \"speed\"\n"
                   "when_value = \"2\"\nwhen = { speed = \"2\" }\n")},
        {"empty overlay list", fs4 + "overlay = []\n"},
        {"same resource id in two features", head(5) + kTarget + kFeature + kFeature2 + resource("") +
             "[[resource]]\nfeature = \"extra\"\nid = \"res\"\nlabel = \"R\"\n"},
    };
    for (const auto& [what, text] : cases) EXPECT_EQ(reason(text), "") << what;
}

TEST_F(Manifests, MissingOrMistypedKeysFailWithTheReadersError) {
    for (const std::string& text :
         {std::string("id = \"a\"\nversion = \"1.0.0\"\nname = \"n\"\n") + kTarget,
          "format_version = 1\nversion = \"1.0.0\"\nname = \"n\"\n" + kTarget,
          "format_version = \"1\"\nid = \"a\"\nversion = \"1.0.0\"\nname = \"n\"\n" + kTarget,
          head(8) + kTarget + kFeature + resource("format = \"psx-disc\"\nsha256 = \"" + kShaAbc + "\"\n"),
          head(4) + kDiscTarget + kFeature + overlay(payload("payload.bin", kShaAbc) + "when_feature = { package = \"b\", feature = \"c\" }\n"),
          head(4) + kTarget + kFeature + "[[option]]\nid = \"c\"\nlabel = \"C\"\ntype = \"boolean\"\n",
          std::string("format_version = 1\nid = [\n")})
        EXPECT_NE(reason(text), "") << text;
}

TEST_F(Manifests, PayloadsMustStayInsideThePackageAndBeReadable) {
    const std::string fs4 = head(4) + kDiscTarget + kFeature;
    // A link inside the package that leads out of it.
    mods_test::write_file(dir.path() / "outside.bin", "abc");
    std::filesystem::create_symlink(dir.path() / "outside.bin", pkg / "link.bin");
    EXPECT_EQ(reason(fs4 + overlay(payload("link.bin", kShaAbc))), "overlay file path is unsafe");
    std::filesystem::create_directory_symlink(dir.path(), pkg / "up");
    EXPECT_EQ(reason(head(3) + kTarget + "[[derived_disc]]\npatch = \"up/outside.bin\"\npatch_sha256 = \"" + kShaAbc +
                     "\"\noutput_size = 1\noutput_sha256 = \"" + kShaAbc + "\"\n"),
              "derived_disc patch path is unsafe");
    EXPECT_EQ(reason(fs4 + overlay(payload("gone.bin", kShaAbc))), "cannot open " + (pkg / "gone.bin").string());
    ASSERT_EQ(mkfifo((pkg / "fifo.bin").c_str(), 0600), 0);
    EXPECT_EQ(reason(fs4 + overlay(payload("fifo.bin", kShaAbc))), "cannot open " + (pkg / "fifo.bin").string());
    mods_test::write_file(pkg / "big.bin", "");
    std::filesystem::resize_file(pkg / "big.bin", kModMaxFileBytes + 1);
    EXPECT_EQ(reason(fs4 + overlay(payload("big.bin", kShaAbc))), "archive is too large");
}

TEST_F(Manifests, AFifoManifestIsRefusedUnopened) {
    std::filesystem::create_directories(pkg);
    ASSERT_EQ(mkfifo(manifest().c_str(), 0600), 0);
    ModPackage p;
    std::string error;
    EXPECT_FALSE(ModPackageManager::read_manifest(manifest(), p, &error));  // would block if it were opened
    EXPECT_EQ(error, manifest().string() + ": cannot open " + manifest().string());
}

}  // namespace
