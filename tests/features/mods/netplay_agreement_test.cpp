// The mod plan of a netplay session over a hand-built catalogue: a lobby
// room's offer reaches the commits through the match-caps seam; equal plans
// commit, a plan with another fingerprint is refused, and the player's own
// selections come back after the session. The title-profile and own-view
// commits run over the same runtime.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "features/mods/packages/plugin_registry.h"
#include "features/mods/runtime/netplay_mods.h"
#include "features/mods/runtime/runtime_mods.h"
#include "mods_test_util.h"

using namespace CorvaneV4;
namespace fs = std::filesystem;

namespace {

void no_op() {}

using Selections = std::map<std::string, ModSelection>;

// The selections as text, so that two of them compare (and print) whole.
std::string describe(const Selections& selections) {
    std::string out;
    for (const auto& [id, sel] : selections) {
        out += id + (sel.enabled ? " on " : " off ") + sel.version + ";";
        for (const auto& [k, v] : sel.values) out += k + "=" + v + ";";
        for (const auto& [fid, f] : sel.features) {
            out += " " + fid + (f.enabled ? "+" : "-") + (f.explicitly_set ? "!" : "");
            for (const auto& [k, v] : f.values) out += k + "=" + v + ",";
        }
        out += "\n";
    }
    return out;
}

PsxLobbyMatchCaps g_caps;
const PsxLobbyMatchCaps* injected_caps() { return &g_caps; }

ModOption option(const std::string& feature, const std::string& id, ModOptionType type, const std::string& fallback,
                 std::int64_t max = 0) {
    ModOption o;
    o.feature = feature;
    o.id = id;
    o.type = type;
    o.default_value = fallback;
    o.max = max;
    return o;
}

ModPlugin plugin(const std::string& feature, const std::string& id, bool local_view = false, bool input = false) {
    ModPlugin p;
    p.feature = feature;
    p.id = id;
    p.netplay_local_view = local_view;
    p.netplay_input = input;
    return p;
}

ModFeature feature(const std::string& id, bool on, bool legacy = false) {
    ModFeature f;
    f.id = id;
    f.default_enabled = on;
    f.legacy = legacy;
    return f;
}

ModPackage package(const std::string& id, const std::string& version) {
    ModPackage p;
    p.id = id;
    p.version = version;
    p.name = id;
    p.targets = {{"*", "", ""}};
    return p;
}

// "hud" (two versions; features hud and colors with options), "extra" (one
// legacy feature) and "view" (an own-view feature beside one with a write).
ModCatalogue catalogue() {
    ModCatalogue c;
    for (const char* version : {"1.0.0", "1.1.0"}) {
        ModPackage hud = package("hud", version);
        hud.features = {feature("hud", true), feature("colors", false)};
        hud.options = {option("colors", "level", ModOptionType::integer, "1", 5),
                       option("colors", "warm", ModOptionType::boolean, "false")};
        hud.plugins = {plugin("hud", "test.hud"), plugin("colors", "test.colors")};
        c["hud"][version] = hud;
    }
    ModPackage extra = package("extra", "2.0.0");
    extra.features = {feature("legacy", false, true)};
    extra.plugins = {plugin("legacy", "test.extra")};
    c["extra"]["2.0.0"] = extra;
    ModPackage view = package("view", "1.0.0");
    view.features = {feature("map", true), feature("pad", true), feature("cheat", true), feature("plain", true)};
    view.plugins = {plugin("map", "test.map", true), plugin("pad", "test.pad", false, true), plugin("pad", "test.pad2"),
                    plugin("cheat", "test.cheat", true), plugin("plain", "test.plain")};
    ModPatch write;
    write.feature = "cheat";
    write.address = 0x10;
    write.expected = {0x00};
    write.replace = {0x01};
    view.patches = {write};
    c["view"]["1.0.0"] = view;
    return c;
}

void set_offer(int index, const char* id, const char* version, const char* features) {
    PsxLobbyPackageOffer& o = g_caps.packages[index];
    std::snprintf(o.package_id, sizeof o.package_id, "%s", id);
    std::snprintf(o.version, sizeof o.version, "%s", version);
    std::snprintf(o.features, sizeof o.features, "%s", features);
    g_caps.package_count = std::max(g_caps.package_count, index + 1);
}

class NetplayAgreement : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* id : {"test.hud", "test.colors", "test.extra", "test.map", "test.pad", "test.pad2",
                               "test.cheat", "test.plain"})
            mod_register_vblank_plugin(id, no_op);
        disc_ = mods_test::write_file(dir_.path() / "disc.bin", std::string(4096, '\0'));
        std::string error;
        ASSERT_TRUE(mod_runtime_initialize(dir_.path() / "mods", "GAME", 0x80010000u, dir_.path() / "none.exe", &error))
            << error;
        RuntimeMods& s = mod_runtime_state();
        s.manager.packages = catalogue();
        // The player's own choice: extra on, view off, hud at 1.0.0 with colors level 4.
        ASSERT_TRUE(s.manager.set_enabled("extra", true, &error)) << error;
        for (const char* f : {"map", "pad", "cheat", "plain"}) ASSERT_TRUE(s.manager.set_feature_enabled("view", f, false, &error));
        ASSERT_TRUE(s.manager.select_version("hud", "1.0.0", &error)) << error;
        ASSERT_TRUE(s.manager.set_feature_enabled("hud", "colors", true, &error)) << error;
        ASSERT_TRUE(s.manager.set_feature_option("hud", "colors", "level", "4", &error)) << error;
        own_ = describe(s.manager.selections);
        g_caps = PsxLobbyMatchCaps{};
        mod_runtime_set_match_caps_source(injected_caps);
        mod_runtime_set_netplay_content_negotiation(true);
    }
    void TearDown() override {
        mod_runtime_set_match_caps_source(nullptr);
        mod_runtime_set_netplay_content_negotiation(false);
        mod_runtime_state() = RuntimeMods();
        mod_clear_plugins_for_tests();
    }

    // What a host with these selections publishes: its portable fingerprint.
    std::string host_fingerprint(const std::function<void(ModPackageManager&)>& choose) {
        RuntimeMods& s = mod_runtime_state();
        const auto mine = s.manager.selections;
        choose(s.manager);
        const std::string fp = mod_runtime_plan_fingerprint_portable();
        s.manager.selections = mine;
        return fp;
    }

    std::vector<std::string> plugin_ids() const {
        std::vector<std::string> ids;
        for (const auto& p : mod_runtime_state().plan.plugins) ids.push_back(p.id);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    mods_test::TempDir dir_;
    fs::path disc_;
    std::string own_;
};

// The host plays hud 1.1.0 with colors at level 2 and warm, nothing else.
void host_choice(ModPackageManager& m) {
    std::string e;
    m.selections.clear();
    m.select_version("hud", "1.1.0", &e);
    m.set_feature_enabled("hud", "colors", true, &e);
    m.set_feature_option("hud", "colors", "level", "2", &e);
    m.set_feature_option("hud", "colors", "warm", "true", &e);
    for (const char* f : {"map", "pad", "cheat", "plain"}) m.set_feature_enabled("view", f, false, &e);
}

TEST_F(NetplayAgreement, LobbyOfferTable) {
    const std::string host = host_fingerprint(host_choice);
    ASSERT_EQ(host.size(), 64u);
    const std::string here_own = host_fingerprint([](ModPackageManager&) {});
    struct Case {
        const char* name;
        const char* version;
        const char* features;
        std::string fingerprint;
        bool ok;
        std::string error;
    } cases[] = {
        {"equal plans commit", "1.1.0", "hud,colors=level~2+warm~true", host, true, ""},
        {"a trailing plus and comma add nothing", "1.1.0", "hud,colors=level~2+warm~true+,", host, true, ""},
        {"another option value is another plan", "1.1.0", "hud,colors=level~3+warm~true", host, false,
         "this machine resolves the session's mods differently from the host (host " + host.substr(0, 16) +
             ", here "},
        {"the host's fingerprint of another plan", "1.1.0", "hud,colors=level~2+warm~true", here_own, false,
         "this machine resolves the session's mods differently from the host (host " + here_own.substr(0, 16)},
        {"an empty version keeps the local one", "", "hud,colors=level~2+warm~true", host, false,
         "this machine resolves the session's mods differently"},
        {"no fingerprint", "1.1.0", "hud", "", false, "Netplay mod plan is missing its fingerprint."},
        {"a leading comma", "1.1.0", ",hud", host, false, "hud: unknown netplay feature "},
        {"two commas in a row", "1.1.0", "hud,,colors", host, false, "hud: unknown netplay feature "},
        {"an unknown feature", "1.1.0", "hud,radar", host, false, "hud: unknown netplay feature radar"},
        {"an item without a tilde", "1.1.0", "colors=level", host, false,
         "hud/colors: malformed option in netplay mod plan"},
        {"an item beginning with a tilde", "1.1.0", "colors=~2", host, false,
         "hud/colors: malformed option in netplay mod plan"},
        {"a refused option value", "1.1.0", "colors=level~9", host, false, "invalid feature option value"},
        {"a version that is not installed", "9.9.9", "hud", host, false, "package version is not installed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_caps = PsxLobbyMatchCaps{};
        g_caps.valid = 1;
        std::snprintf(g_caps.fingerprint, sizeof g_caps.fingerprint, "%s", c.fingerprint.c_str());
        set_offer(0, "hud", c.version, c.features);
        std::string error = "untouched";
        const bool ok = mod_runtime_commit_for_netplay(disc_, &error);
        EXPECT_EQ(ok, c.ok) << error;
        RuntimeMods& s = mod_runtime_state();
        if (c.ok) {
            EXPECT_EQ(mod_runtime_session_plan_fp(), host);
            EXPECT_EQ(plugin_ids(), (std::vector<std::string>{"test.colors", "test.hud"}));  // extra switched off
            EXPECT_EQ(s.manager.feature_option_value(s.plan, "hud", "colors", "level"), "2");
        } else {
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
            EXPECT_EQ(describe(s.manager.selections), own_);
            EXPECT_TRUE(mod_runtime_session_plan_fp().empty());
        }
        mod_runtime_end_netplay();
        EXPECT_EQ(describe(s.manager.selections), own_);
        EXPECT_TRUE(mod_runtime_session_plan_fp().empty());
    }
}

TEST_F(NetplayAgreement, SessionKeepsTheSelectionsOfBeforeTheFirstCommitUntilItEnds) {
    const std::string host = host_fingerprint(host_choice);
    g_caps.valid = 1;
    std::snprintf(g_caps.fingerprint, sizeof g_caps.fingerprint, "%s", host.c_str());
    set_offer(0, "hud", "1.1.0", "hud,colors=level~2+warm~true");
    std::string error;
    ASSERT_TRUE(mod_runtime_commit_for_netplay(disc_, &error)) << error;
    ASSERT_TRUE(mod_runtime_commit_for_netplay(disc_, &error)) << error;
    EXPECT_NE(describe(mod_runtime_state().manager.selections), own_);
    mod_runtime_end_netplay();
    RuntimeMods& s = mod_runtime_state();
    EXPECT_EQ(describe(s.manager.selections), own_);
    EXPECT_TRUE(s.plan.plugins.empty());
    EXPECT_TRUE(s.last_plan.ok);
    EXPECT_EQ(s.manager.feature_option_value(s.last_plan, "hud", "colors", "level"), "4");

    // A vanilla room clears the mods and the session fingerprint.
    g_caps.package_count = 0;
    ASSERT_TRUE(mod_runtime_commit_for_netplay(disc_, &error));
    EXPECT_TRUE(mod_runtime_state().plan.plugins.empty());
    EXPECT_TRUE(mod_runtime_session_plan_fp().empty());
}

TEST_F(NetplayAgreement, DirectConnectionUsesThisMachinesPortablePlan) {
    g_caps = PsxLobbyMatchCaps{};  // no room: a direct connection
    std::string error;
    ASSERT_TRUE(mod_runtime_commit_for_launch(disc_, true, &error)) << error;
    const std::string portable = mod_runtime_plan_fingerprint_portable();
    EXPECT_EQ(portable.size(), 64u);
    EXPECT_EQ(mod_runtime_session_plan_fp(), portable);
    EXPECT_NE(mod_runtime_state().plan.fingerprint, portable);  // the committed plan includes the disc digest
    EXPECT_TRUE(mod_runtime_verify_session_plan_fp(&error));

    mod_runtime_set_session_plan_fp(std::string(64, 'a'));
    EXPECT_FALSE(mod_runtime_verify_session_plan_fp(&error));
    EXPECT_EQ(error, "this machine resolves the session's mods differently from the host (host aaaaaaaaaaaaaaaa, here " +
                         portable.substr(0, 16) + ")");
    mod_runtime_end_netplay();
    EXPECT_EQ(describe(mod_runtime_state().manager.selections), own_);
}

TEST_F(NetplayAgreement, OwnViewFeatures) {
    std::string error;
    RuntimeMods& s = mod_runtime_state();
    for (const char* f : {"map", "pad", "cheat", "plain"}) ASSERT_TRUE(s.manager.set_feature_enabled("view", f, true, &error));
    own_ = describe(s.manager.selections);
    const ModResolution plan = s.manager.resolve("GAME", "", "", false);
    ASSERT_TRUE(plan.ok) << (plan.errors.empty() ? "" : plan.errors[0]);
    // pad: an input plug-in ANDed with one without a role; cheat: a write; plain: no role.
    EXPECT_EQ(mod_runtime_netplay_view_features(plan), std::vector<std::string>{"view/map"});
    ModResolution derived = plan;
    derived.derived_discs.push_back({});
    derived.derived_discs.back().package_id = "view";
    EXPECT_TRUE(mod_runtime_netplay_view_features(derived).empty());

    mod_runtime_set_netplay_content_negotiation(false);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(mod_runtime_commit_for_launch(disc_, true, &error));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("corvane: mods cleared for netplay (vanilla session)\n"
                       "corvane: netplay keeps view/map for this player's own view only\n"),
              std::string::npos)
        << out;
    // The legacy package stays as the player selected it.
    EXPECT_EQ(plugin_ids(), (std::vector<std::string>{"test.extra", "test.map"}));
    EXPECT_TRUE(mod_runtime_netplay_view_active());
    EXPECT_FALSE(mod_runtime_netplay_input_active());
    EXPECT_EQ(describe(s.manager.selections), own_);
    // The own-view commit saves nothing to restore.
    mod_runtime_end_netplay();
    EXPECT_EQ(plugin_ids(), (std::vector<std::string>{"test.extra", "test.map"}));
}

// One title profile per process (it cannot be unregistered); this test
// registers it, so it runs last in its file and alone under ctest.
TEST_F(NetplayAgreement, TitleProfileCommit) {
    static const PSXModNetplayProfile profile{"test.hud", "title-1.2", 1, 0, 0, 0, "test.colors", nullptr, 0,
                                              "hud", "colors", "warm", "true"};
    std::string error;
    EXPECT_TRUE(mod_runtime_commit_netplay(disc_, &error));  // no profile: cleared, no mods
    EXPECT_TRUE(mod_runtime_state().plan.plugins.empty());
    ASSERT_EQ(psx_mod_register_netplay_profile(&profile), 1);

    // Without an offer the player's own values count: level 4, not warm.
    ASSERT_TRUE(mod_runtime_commit_for_launch(disc_, true, &error)) << error;
    EXPECT_TRUE(psx_mod_netplay_is_active());
    EXPECT_EQ(plugin_ids(), std::vector<std::string>{"test.hud"});
    const std::string own_fp = psx_mod_netplay_options_identity();
    EXPECT_EQ(own_fp.size(), 64u);
    char identity[65];
    ASSERT_EQ(psx_mod_netplay_content_identity("", identity), 1);
    EXPECT_EQ(mod_runtime_state().plan.fingerprint, identity);

    // With an offer the values start from the defaults; warm=true needs the renderer.
    g_caps.valid = 1;
    set_offer(0, "hud", "1.0.0", "colors=warm~true+level~4");
    std::string offered_fp;
    ASSERT_TRUE(mod_runtime_netplay_settings_fingerprint(g_caps, offered_fp, &error)) << error;
    set_offer(0, "hud", "1.0.0", "colors=level~4+warm~true");
    std::string reordered_fp;
    ASSERT_TRUE(mod_runtime_netplay_settings_fingerprint(g_caps, reordered_fp, &error)) << error;
    EXPECT_EQ(offered_fp, reordered_fp);
    EXPECT_NE(offered_fp, own_fp);
    std::snprintf(g_caps.fingerprint, sizeof g_caps.fingerprint, "%s", offered_fp.c_str());
    ASSERT_TRUE(mod_runtime_commit_for_launch(disc_, true, &error)) << error;
    EXPECT_EQ(plugin_ids(), (std::vector<std::string>{"test.colors", "test.hud"}));

    struct Case {
        const char* name;
        const char* package;
        const char* version;
        const char* features;
        const char* fingerprint;
        const char* error;
    } cases[] = {
        {"another fingerprint", "hud", "1.0.0", "colors=level~4", offered_fp.c_str(),
         "Title netplay settings fingerprint does not match the host offer"},
        {"another version", "hud", "1.1.0", "colors", offered_fp.c_str(),
         "Title netplay profile accepts only its declared settings package"},
        {"another package", "extra", "2.0.0", "colors", offered_fp.c_str(),
         "Title netplay profile accepts only its declared settings package"},
        {"a second token", "hud", "1.0.0", "colors,hud", offered_fp.c_str(),
         "Title netplay profile accepts only its declared settings feature"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_caps = PsxLobbyMatchCaps{};
        g_caps.valid = 1;
        std::snprintf(g_caps.fingerprint, sizeof g_caps.fingerprint, "%s", c.fingerprint);
        set_offer(0, c.package, c.version, c.features);
        EXPECT_FALSE(mod_runtime_commit_netplay(disc_, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(psx_mod_netplay_is_active());
    }
    mod_runtime_end_netplay();
    EXPECT_EQ(describe(mod_runtime_state().manager.selections), own_);
}

}  // namespace
