// The title netplay profile: the answers without one, registration checks,
// aspects, the session id and the options and content identities. A
// profile stays registered for the process, so each test that registers one
// runs in a child process of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "features/netplay/netplay_profile.h"

namespace {

void run_and_exit(void (*body)()) {
    body();
    std::exit(::testing::Test::HasFailure() ? 1 : 0);
}
#define IN_CHILD_PROCESS(...) EXPECT_EXIT(run_and_exit(__VA_ARGS__), ::testing::ExitedWithCode(0), "")

std::uint32_t fnv1a(const std::string& text) {
    std::uint32_t h = 0x811C9DC5u;
    for (unsigned char c : text) h = (h ^ c) * 0x01000193u;
    return h;
}

const std::string kUpper(64, 'A');
const std::string kLower(64, 'a');

std::uint32_t digest_value() { return 0xC0FFEEu; }

TEST(NetplayProfile, AnswersWithoutAProfile) {
    IN_CHILD_PROCESS([] {
        EXPECT_EQ(psx_mod_netplay_profile(), nullptr);
        EXPECT_STREQ(psx_mod_netplay_version("fallback"), "fallback");
        EXPECT_EQ(psx_mod_netplay_rollback_supported(), 1);
        EXPECT_EQ(psx_mod_netplay_savestates_supported(), 1);
        EXPECT_EQ(psx_mod_netplay_renderer_allowed(0), 1);
        EXPECT_EQ(psx_mod_netplay_requires_texture_banks(), 0);
        psx_mod_netplay_set_active(1);
        EXPECT_EQ(psx_mod_netplay_is_active(), 0);
        EXPECT_EQ(psx_mod_netplay_has_state_digest(), 0);
        EXPECT_EQ(psx_mod_netplay_state_digest(), 0u);
        for (std::uint32_t a = 0; a < 4; ++a) EXPECT_EQ(psx_mod_netplay_set_aspect(a), 0);
        EXPECT_EQ(psx_mod_netplay_session_id(1234), 1234u);
        EXPECT_EQ(psx_mod_netplay_set_options_identity(kLower.c_str()), 0);
        EXPECT_EQ(psx_mod_netplay_set_options_identity(""), 1);
        EXPECT_EQ(psx_mod_netplay_set_options_identity(nullptr), 0);
        char out[65] = "stale";
        EXPECT_EQ(psx_mod_netplay_content_identity(kUpper.c_str(), out), 1);
        EXPECT_EQ(std::string(out), kLower);
        EXPECT_EQ(psx_mod_netplay_content_identity(nullptr, out), 1);
        EXPECT_STREQ(out, "");
    });
}

TEST(NetplayProfile, RegistrationChecksEveryField) {
    IN_CHILD_PROCESS([] {
        const std::string v63(63, 'v'), v64(64, 'v');
        using P = PSXModNetplayProfile;
        const P good{"sim", "1.0", 1, 0, 0, 6, "wide", digest_value, 1, "pkg", "settings", "renderer", "on"};
        P bad[] = {good, good, good, good, good, good, good, good, good};
        bad[0].simulation_plugin = "";
        bad[1].version = v64.c_str();
        bad[2].aspect_mask = 8;
        bad[3].renderer_plugin = "";
        bad[4].settings_feature = nullptr;
        bad[5].settings_package = "";
        bad[6].renderer_option_value = nullptr;
        bad[7].renderer_option_value = "";
        bad[8].renderer_plugin = nullptr;  // a renderer option needs the renderer plug-in
        for (const P& p : bad) EXPECT_EQ(psx_mod_register_netplay_profile(&p), 0);
        EXPECT_EQ(psx_mod_register_netplay_profile(nullptr), 0);
        EXPECT_EQ(psx_mod_netplay_profile(), nullptr);

        static P profile = good;
        profile.version = "title-7";
        static const P equal = profile;
        ASSERT_EQ(psx_mod_register_netplay_profile(&profile), 1);
        EXPECT_EQ(psx_mod_register_netplay_profile(&profile), 1);
        EXPECT_EQ(psx_mod_register_netplay_profile(&equal), 0);
        EXPECT_EQ(psx_mod_netplay_profile(), &profile);
        EXPECT_STREQ(psx_mod_netplay_version("x"), "title-7");
        EXPECT_EQ(psx_mod_netplay_rollback_supported(), 1);

        // Mask 6: 16:9 by default; 4:3 and 21:9 only as the mask allows.
        EXPECT_EQ(psx_mod_netplay_aspect(), 1u);
        EXPECT_EQ(psx_mod_netplay_session_id(0x1000), 0x1000u ^ ((fnv1a("title-7") ^ 1u) * 0x01000193u));
        EXPECT_EQ(psx_mod_netplay_set_aspect(0), 0);
        EXPECT_EQ(psx_mod_netplay_set_aspect(3), 0);
        EXPECT_EQ(psx_mod_netplay_set_aspect(2), 1);
        EXPECT_EQ(psx_mod_netplay_aspect(), 2u);

        // Texture banks: only the OpenGL renderer.
        EXPECT_EQ(psx_mod_netplay_requires_texture_banks(), 1);
        EXPECT_EQ(psx_mod_netplay_renderer_allowed(0), 0);
        EXPECT_EQ(psx_mod_netplay_renderer_allowed(kNetplayRendererOpenGL), 1);

        // Save states and the digest follow the active flag.
        EXPECT_EQ(psx_mod_netplay_savestates_supported(), 1);
        EXPECT_EQ(psx_mod_netplay_has_state_digest(), 0);
        psx_mod_netplay_set_active(1);
        EXPECT_EQ(psx_mod_netplay_savestates_supported(), 0);
        EXPECT_EQ(psx_mod_netplay_state_digest(), 0xC0FFEEu);
        psx_mod_netplay_set_active(0);
        EXPECT_EQ(psx_mod_netplay_savestates_supported(), 1);
        EXPECT_EQ(psx_mod_netplay_state_digest(), 0u);

        // The options identity: 64 digits stored in lower case; refusals keep it.
        ASSERT_EQ(psx_mod_netplay_set_options_identity(kUpper.c_str()), 1);
        EXPECT_EQ(std::string(psx_mod_netplay_options_identity()), kLower);
        const std::string bad_char = std::string(63, 'b') + "g";
        for (const std::string& refused : {std::string(63, 'b'), bad_char})
            EXPECT_EQ(psx_mod_netplay_set_options_identity(refused.c_str()), 0);
        EXPECT_EQ(std::string(psx_mod_netplay_options_identity()), kLower);

        // The content identity: the base and the options identity both count.
        char empty_base[65], full_base[65], other_options[65];
        ASSERT_EQ(psx_mod_netplay_content_identity("", empty_base), 1);
        ASSERT_EQ(psx_mod_netplay_content_identity(kUpper.c_str(), full_base), 1);
        EXPECT_EQ(std::strlen(empty_base), 64u);
        EXPECT_EQ(std::strspn(empty_base, "0123456789abcdef"), 64u);
        EXPECT_STRNE(empty_base, full_base);
        ASSERT_EQ(psx_mod_netplay_set_options_identity(std::string(64, '1').c_str()), 1);
        ASSERT_EQ(psx_mod_netplay_content_identity("", other_options), 1);
        EXPECT_STRNE(empty_base, other_options);
        char out[65] = "kept";
        for (const std::string& base : {std::string(1, 'a'), std::string(63, 'a'), std::string(65, 'a')})
            EXPECT_EQ(psx_mod_netplay_content_identity(base.c_str(), out), 0);
        EXPECT_EQ(psx_mod_netplay_content_identity("", nullptr), 0);
        EXPECT_STREQ(out, "kept");
    });
}

TEST(NetplayProfile, WithoutAspectsOrSettings) {
    IN_CHILD_PROCESS([] {
        static const std::string v63(63, 'v');
        static const PSXModNetplayProfile profile{"sim", v63.c_str(), 0, 1, 1, 0, nullptr, nullptr, 0,
                                                  nullptr, nullptr, nullptr, nullptr};
        ASSERT_EQ(psx_mod_register_netplay_profile(&profile), 1);
        EXPECT_EQ(psx_mod_netplay_aspect(), 0u);
        EXPECT_EQ(psx_mod_netplay_set_aspect(0), 0);
        EXPECT_EQ(psx_mod_netplay_session_id(7), 7u ^ fnv1a(v63));  // no aspect step
        EXPECT_EQ(psx_mod_netplay_rollback_supported(), 0);
        EXPECT_EQ(psx_mod_netplay_renderer_allowed(0), 1);
        EXPECT_EQ(psx_mod_netplay_set_options_identity(kLower.c_str()), 0);  // no settings package
        char before[65], after[65];
        ASSERT_EQ(psx_mod_netplay_content_identity("", before), 1);
        psx_mod_netplay_set_active(1);
        EXPECT_EQ(psx_mod_netplay_is_active(), 1);
        EXPECT_EQ(psx_mod_netplay_savestates_supported(), 1);
        EXPECT_EQ(psx_mod_netplay_has_state_digest(), 0);
        ASSERT_EQ(psx_mod_netplay_content_identity("", after), 1);
        EXPECT_STREQ(before, after);
    });
}

}  // namespace
