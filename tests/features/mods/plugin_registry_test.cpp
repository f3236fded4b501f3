// Registration rules of the plug-in, preparer and resolver registries, the
// lookups and the audit of registered plug-ins against manifests.
#include <gtest/gtest.h>

#include "features/mods/packages/plugin_registry.h"
#include "mods_test_util.h"

using namespace CorvaneV4;

namespace {

int g_calls = 0;
void callback() { ++g_calls; }
void other_callback() { g_calls += 100; }
void hook(CPUState*, std::uint32_t) {}
std::int32_t filter(CPUState*, std::uint32_t) { return 1; }

class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        mod_clear_plugins_for_tests();
        mod_clear_builtin_resolvers_for_tests();
        g_calls = 0;
    }
    void TearDown() override { mod_clear_plugins_for_tests(); }
};

TEST_F(Registry, IdRule) {
    const std::string id96(96, 'a');
    for (const std::string& ok : {std::string("a"), id96, std::string("a..b"), std::string("9-a_b.c")})
        EXPECT_TRUE(mod_register_activation_plugin(ok, callback)) << ok;
    for (const std::string& bad : {std::string(""), id96 + "a", std::string(".a"), std::string("a."), std::string("A"),
                                   std::string("a b"), std::string("a/b")})
        EXPECT_FALSE(mod_register_activation_plugin(bad, callback)) << bad;
    EXPECT_FALSE(mod_register_activation_plugin("z", nullptr));
    EXPECT_EQ(psx_mod_register_vblank_plugin(nullptr, callback), 0);
    EXPECT_EQ(psx_mod_register_vblank_plugin("A", callback), 0);
    EXPECT_EQ(psx_mod_register_vblank_plugin("z", callback), 1);
}

TEST_F(Registry, OneCallbackOfEachKindPerId) {
    ASSERT_TRUE(mod_register_activation_plugin("p", callback));
    EXPECT_FALSE(mod_register_activation_plugin("p", other_callback));
    ASSERT_TRUE(mod_register_vblank_plugin("p", callback));
    EXPECT_FALSE(mod_register_vblank_plugin("p", other_callback));
    ASSERT_EQ(psx_mod_register_savestate_plugin("p", callback), 1);
    EXPECT_EQ(psx_mod_register_savestate_plugin("p", other_callback), 0);
    mod_invoke_activation_plugin("p");
    mod_invoke_vblank_plugin("p");
    mod_invoke_savestate_plugin("p");
    mod_invoke_activation_plugin("unknown");
    EXPECT_EQ(g_calls, 3);
}

TEST_F(Registry, EntryAndFilterHooksShareOnePhysicalAddressPerId) {
    EXPECT_FALSE(mod_register_function_entry_plugin("p", 0, hook));
    EXPECT_FALSE(mod_register_function_entry_plugin("p", 0x80010000, nullptr));
    ASSERT_TRUE(mod_register_function_entry_plugin("p", 0x80010000, hook));
    EXPECT_FALSE(mod_register_function_entry_plugin("p", 0x00010000, hook)) << "KUSEG form of the same address";
    EXPECT_FALSE(mod_register_function_filter_plugin("p", 0xA0010000, filter));
    EXPECT_TRUE(mod_register_function_entry_plugin("q", 0x00010000, hook));
    ASSERT_TRUE(mod_register_function_filter_plugin("p", 0x80020000, filter));
    const auto hooks = mod_function_entry_hooks("p");
    ASSERT_EQ(hooks.size(), 2u);
    EXPECT_EQ(hooks[0].address, 0x80010000u) << "stored as registered";
    EXPECT_EQ(hooks[1].filter, &filter);
    EXPECT_EQ(hooks[1].entry, nullptr);
    EXPECT_TRUE(mod_function_entry_hooks("none").empty());
}

TEST_F(Registry, GuestFunctionsOwnTheirAddressAcrossIds) {
    struct Case { std::uint32_t address; bool ok; };
    const Case cases[] = {
        {0x0F000000, true}, {0x8F000000 + 4, true}, {0xAFFFFFFC, true}, {0x0F000002, false},
        {0xC0000000 + 0x0F000000, false}, {0x0EFFFFFC, false}, {0x10000000, false},
        {0x8F000000, false},  // the KSEG0 form of one already registered
    };
    for (const Case& c : cases) EXPECT_EQ(mod_register_guest_function_plugin("p", c.address, hook), c.ok) << std::hex << c.address;
    EXPECT_FALSE(mod_register_guest_function_plugin("q", 0x8F000004, hook)) << "taken by another id";
    const auto fns = mod_guest_functions("p");
    ASSERT_EQ(fns.size(), 3u);
    EXPECT_EQ(fns[1].address, 0x0F000004u) << "stored as the physical address";
}

TEST_F(Registry, InstructionHooks) {
    struct Case { std::uint32_t address; bool ok; };
    const Case cases[] = {{0x807FFFFC, true}, {0x00800000, false}, {0xA0000000, true}, {0xC0000000, false},
                          {0x80000002, false}, {0x00000000, false} /* physical 0 again, same id */};
    for (const Case& c : cases)
        EXPECT_EQ(mod_register_instruction_plugin("p", c.address, 0x1234, hook), c.ok) << std::hex << c.address;
    EXPECT_TRUE(mod_register_instruction_plugin("q", 0x80000000, 0x1234, hook)) << "another id may hook it too";
    const auto hooks = mod_instruction_hooks("p");
    ASSERT_EQ(hooks.size(), 2u);
    EXPECT_EQ(hooks[0].address, 0x7FFFFCu);
    EXPECT_EQ(hooks[0].expected, 0x1234u);
}

TEST_F(Registry, ListedIdsLeaveOutSavestateAndInstructionOnlyIds) {
    ASSERT_TRUE(mod_register_savestate_plugin("save-only", callback));
    ASSERT_TRUE(mod_register_instruction_plugin("insn-only", 0x80001000, 0, hook));
    ASSERT_TRUE(mod_register_vblank_plugin("vb", callback));
    ASSERT_TRUE(mod_register_guest_function_plugin("gf", 0x0F000000, hook));
    EXPECT_TRUE(mod_plugin_registered("save-only"));
    EXPECT_TRUE(mod_plugin_registered("insn-only"));
    EXPECT_FALSE(mod_plugin_registered("none"));
    EXPECT_EQ(mod_registered_plugin_ids(), (std::vector<std::string>{"gf", "vb"}));
}

TEST_F(Registry, PreparersAndResolvers) {
    auto prepare = [](const ModPrepareContext&, std::map<std::string, std::filesystem::path>&, std::string&) { return true; };
    EXPECT_TRUE(mod_register_media_preparer("prep", prepare, nullptr));
    EXPECT_FALSE(mod_register_media_preparer("prep", prepare, prepare));
    EXPECT_FALSE(mod_register_media_preparer("empty", nullptr, prepare));
    ASSERT_NE(mod_find_media_preparer("prep"), nullptr);
    EXPECT_FALSE(static_cast<bool>(mod_find_media_preparer("prep")->prepare_alternate));
    auto resolve = [](const ModPackage&, const ModSelection&, const ModBuiltinResolverContext&,
                      std::vector<ModResolution::Write>&, std::vector<std::string>&) { return true; };
    EXPECT_TRUE(mod_register_builtin_resolver("res", resolve));
    EXPECT_FALSE(mod_register_builtin_resolver("res", resolve));
    EXPECT_FALSE(mod_register_builtin_resolver("Res", resolve));
    EXPECT_FALSE(mod_register_builtin_resolver("other", nullptr));
    EXPECT_NE(mod_find_builtin_resolver("res"), nullptr);
    mod_clear_builtin_resolvers_for_tests();
    EXPECT_EQ(mod_find_builtin_resolver("res"), nullptr);
}

TEST_F(Registry, AuditListsRegisteredIdsThatNoManifestDeclares) {
    mods_test::TempDir dir;
    const std::string head = "format_version = 5\nid = \"demo\"\nversion = \"1.0.0\"\nname = \"D\"\n"
                             "[[target]]\ngame_id = \"G\"\n[[feature]]\nid = \"main\"\nname = \"Main\"\n";
    mods_test::write_file(dir.path() / "good" / "demo" / "1.0.0" / "manifest.toml",
                          head + "[[plugin]]\nfeature = \"main\"\nid = \"declared\"\n[[plugin]]\nfeature = \"main\"\nid = \"also\"\n");
    mods_test::write_file(dir.path() / "good" / "deep" / "x" / "y" / "manifest.toml",
                          head + "[[plugin]]\nfeature = \"main\"\nid = \"declared\"\n");
    mods_test::write_file(dir.path() / "good" / "skip" / "Manifest.toml", "not read");
    const auto bad = mods_test::write_file(dir.path() / "bad" / "manifest.toml", "format_version = 0\n");
    ASSERT_TRUE(mod_register_activation_plugin("declared", callback));
    ASSERT_TRUE(mod_register_activation_plugin("stray", callback));
    ASSERT_TRUE(mod_register_savestate_plugin("quiet", callback));
    const auto missing = dir.path() / "missing";
    const ModPluginAudit audit = mod_audit_registered_plugins({dir.path() / "good", dir.path() / "bad", missing});
    EXPECT_EQ(audit.manifests, 2u);
    EXPECT_EQ(audit.declared, (std::vector<std::string>{"also", "declared"}));
    EXPECT_EQ(audit.undeclared, (std::vector<std::string>{"stray"}));
    ASSERT_EQ(audit.errors.size(), 2u);
    EXPECT_EQ(audit.errors[0].rfind(bad.string() + ": " + bad.string() + ": ", 0), 0u) << audit.errors[0];
    EXPECT_EQ(audit.errors[1], missing.string() + ": not a directory");
}

}  // namespace
