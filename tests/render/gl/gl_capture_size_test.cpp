// The capture size of frame captures while the displayed area lives in a
// high-resolution window tile: the image rectangle the window shows for
// the aspect, when it is smaller than the size asked for.
#include <gtest/gtest.h>

#include <cstdlib>

#include "render/gl/gl_hiw.h"
#include "render/gl/gl_renderer.h"
#include "runtime/gpu/gpu_backend.h"
#include "tests/render/gl/gl_test_display.h"

namespace {

TEST(GlCaptureSize, TheWindowsImageRectangleInTileMode) {
    SDL_Window* w = gl_test::window();
    ASSERT_NE(w, nullptr);
    i32 cw = 0, ch = 0;
    hiw_capture_size(1280, 960, 1, &cw, &ch);  // no tile mode: unchanged
    EXPECT_EQ(cw, 1280);
    EXPECT_EQ(ch, 960);
    ::setenv("PSX_GL_HIRES_WINDOW", "1", 1);
    gr_set_backend(1);
    gr_set_scale(3);
    ASSERT_EQ(gl_renderer_init_context(w), 1);
    ::unsetenv("PSX_GL_HIRES_WINDOW");
    ASSERT_EQ(g_gl.hiw, 1);
    struct Case {
        const char* aspect;  // PS1_TESSARY_OUTPUT_ASPECT, null = unset
        i32 w, h, out_w, out_h;
    };
    // The hidden window is 320 x 240.
    const Case cases[] = {{nullptr, 1280, 960, 320, 240},
                          {"16:9", 1280, 960, 320, 180},
                          {nullptr, 100, 100, 100, 100}};  // already smaller
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aspect ? c.aspect : "4:3");
        if (c.aspect) ::setenv("PS1_TESSARY_OUTPUT_ASPECT", c.aspect, 1);
        hiw_capture_size(c.w, c.h, 1, &cw, &ch);
        ::unsetenv("PS1_TESSARY_OUTPUT_ASPECT");
        EXPECT_EQ(cw, c.out_w);
        EXPECT_EQ(ch, c.out_h);
    }
    gl_renderer_shutdown();
    gr_set_backend(0);
}

}  // namespace
