// [video] fov_scale: accepted values, the reasons a value is ignored, and
// files that cannot be read.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "config/projection_scale.h"

namespace {

struct Case {
    const char* toml;
    double scale;
    const char* message;  // nullptr: nothing printed
};

TEST(ProjectionScale, ReadsTheValueOrFallsBackToFaithful) {
    const Case cases[] = {
        {"[game]\nname = \"x\"\n", 1.0, nullptr},
        {"[video]\nscale = 2\n", 1.0, nullptr},
        {"[video]\nfov_scale = 2\n", 2.0, nullptr},
        {"[video]\nfov_scale = 1.25\n", 1.25, nullptr},
        {"[video]\nfov_scale = 8.0\n", 8.0, nullptr},
        {"[video]\nfov_scale = \"wide\"\n", 1.0, "(must be a number)"},
        {"[video]\nfov_scale = 0\n", 1.0, "(must be > 0 and <= 8)"},
        {"[video]\nfov_scale = 8.5\n", 1.0, "(must be > 0 and <= 8)"},
        {"[video]\nfov_scale = nan\n", 1.0, "(must be > 0 and <= 8)"},
        {"[video\nfov_scale = 2\n", 1.0, "fov_scale ignored ("},
    };
    const std::string path = ::testing::TempDir() + "projection_scale_" + std::to_string(::getpid()) + ".toml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toml);
        std::ofstream(path) << c.toml;
        ::testing::internal::CaptureStderr();
        const double scale = psx_projection_scale_load_config(path);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(scale, c.scale);
        if (c.message) {
            EXPECT_NE(err.find("corvane: [video] fov_scale ignored "), std::string::npos) << err;
            EXPECT_NE(err.find(c.message), std::string::npos) << err;
            EXPECT_NE(err.find("; using 1.0 (faithful)\n"), std::string::npos) << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
    std::remove(path.c_str());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(psx_projection_scale_load_config(path), 1.0);  // a missing file
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("fov_scale ignored"), std::string::npos);
}

}  // namespace
