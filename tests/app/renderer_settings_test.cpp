// Picture-setting grammars and the render scale of an internal-resolution target.
#include <gtest/gtest.h>

#include "app/startup.h"

TEST(RendererSettings, SupersampleText) {
    struct Case {
        const char* text;
        int milli;
    } cases[] = {{"2", 2000},      {"1.5x", 1500}, {"2.25", 2250}, {"4.0001", 4000}, {"1X", 1000}, {"0.5", 0},
                 {"5", 0},         {"x2", 0},      {"2xx", 0},     {"", 0},          {"101", 0},   {"3.", 3000},
                 {"2.5 ", 0},      {".5", 0}};
    for (const Case& c : cases) EXPECT_EQ(psx_ss_parse_milli(c.text), c.milli) << c.text;
    EXPECT_EQ(psx_ss_parse_milli(nullptr), 0);
}

TEST(RendererSettings, InternalResolutionScale) {
    // target, supersample, reference lines, OpenGL, display height -> scale
    struct Case {
        int target, ss, ref;
        bool gl;
        int height, scale;
    } cases[] = {
        {-1, 1000, 240, true, 2160, 9},  {-1, 1000, 240, false, 2160, 4}, {-1, 1000, 240, true, 0, 1},
        {1080, 2000, 240, true, 0, 9},   {1, 2000, 240, true, 0, 1},      {720, 1000, 240, true, 0, 3},
        {240, 1000, 240, true, 0, 1},    {241, 1000, 240, true, 0, 2},    {8640, 4000, 0, true, 0, 32},
        {1080, 1000, 0, true, 0, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(internal_resolution_scale(c.target, c.ss, c.ref, c.gl, c.height), c.scale)
            << c.target << " " << c.ss << " " << c.height;
    EXPECT_STREQ(psx_ir_label_for(2160), "4K");
    EXPECT_STREQ(psx_ir_label_for(-1), "Match display");
    EXPECT_EQ(psx_ir_label_for(900), nullptr);
}
