// The built-in plug-ins over the bundled manifests: a plan committed from a
// mods root holding them, option values set in the committed selections
// (values the manifests' option types would refuse in state.toml
// included), and the requests each activation callback makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "features/mods/mod_runtime.h"
#include "frontend/mod_setters.h"

namespace fs = std::filesystem;

namespace {

class BuiltinPlugins : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("builtin_plugins_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        fs::copy(CORVANE_BUNDLED_MODS, root / "bundled", fs::copy_options::recursive);
        std::string state = "format_version = 2\n";
        for (const char* f : {"fast-loading", "cd-speed"})
            state += std::string("[[package]]\nid = \"psx.enhancement.") + f + "\"\nenabled = true\n[[feature]]\n"
                     "package_id = \"psx.enhancement." + f + "\"\nid = \"" + f + "\"\nenabled = true\n";
        std::ofstream(root / "state.toml") << state;
        std::string error;
        ASSERT_TRUE(CorvaneV4::mod_runtime_initialize(root, "G", 0x80010000u, root / "none.exe", &error)) << error;
        ASSERT_TRUE(CorvaneV4::mod_runtime_commit(root / "none.iso", &error, false)) << error;
        ASSERT_TRUE(CorvaneV4::mod_runtime_state().plan.ok);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Activates the plan with the given option values of one feature.
    void activate(const std::string& package, const std::string& feature,
                  const std::map<std::string, std::string>& values) {
        auto& selection = CorvaneV4::mod_runtime_state().plan.selections[package].features[feature];
        selection.values = values;
        mod_setters_reset_mod_values();
        mod_runtime_activate_plugins();
    }
    fs::path root;
};

TEST_F(BuiltinPlugins, CdSpeedOptionsBecomeTheDiscSpeedRequest) {
    struct Case {
        std::map<std::string, std::string> values;
        int divisor, instant_rate;
    };
    const Case cases[] = {
        {{{"multiplier", "8"}}, 8, -1},
        {{{"multiplier", "8x"}}, 4, -1},
        {{{"multiplier", "0"}}, 4, -1},
        {{{"multiplier", "-3"}}, 4, -1},
        {{{"multiplier", "2000"}}, -1, -1},  // refused by the setter
        {{{"instant", "True"}}, 4, -1},
        {{{"instant", "true"}}, 0, 32},
        {{{"instant", "true"}, {"instant_budget", "300"}}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.begin()->second);
        ::testing::internal::CaptureStderr();
        activate("psx.enhancement.cd-speed", "cd-speed", c.values);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_mod_disc_speed_divisor, c.divisor);
        EXPECT_EQ(g_mod_disc_instant_rate, c.instant_rate);
        EXPECT_EQ(err.find("corvane: mod rejected disc speed") != std::string::npos, c.divisor < 0) << err;
    }
}

TEST_F(BuiltinPlugins, FastLoadingOptionsBecomeTheLoadAcceleration) {
    const struct {
        std::map<std::string, std::string> values;
        int multiplier;
    } cases[] = {{{{"multiplier", "8"}}, 8}, {{{"multiplier", "8x"}}, 4}, {{{"uncapped", "true"}}, 0},
                 {{{"uncapped", "True"}}, 4}, {{{"multiplier", "2000"}}, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values.begin()->second);
        ::testing::internal::CaptureStderr();
        activate("psx.enhancement.fast-loading", "fast-loading", c.values);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_mod_load_wall_multiplier, c.multiplier);
    }
}

}  // namespace
