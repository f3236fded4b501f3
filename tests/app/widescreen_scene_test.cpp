// A guest scene of ours (tests/fixtures/widescreen/ws_scene.c) drawn through
// the GPU with game.toml's widescreen tables applied the way start-up applies
// them. At 16:9 (native-wide) the wide surface holds the background grown
// over both reveals, the objects the program's own edge and view-cone tests
// would cull kept inside the widened margin and cone, and the HUD bar moved
// to the left edge; at 4:3
// the picture is exactly the plain drawing. A PNG of both results is written
// beside the test program for a person to compare.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "config/game_config.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/sw_renderer.h"
#include "runtime/gpu/widescreen.h"
#include "runtime/gpu/ws_tags.h"
#include "tests/harness/guest_harness.h"

using harness::GuestHarness;

namespace {

constexpr u32 kEntry = 0x80010000u;
constexpr int kW = 320, kH = 240, kReveal = 53, kWideW = kW + 2 * kReveal;

u16 c15(u32 cmd) {
    return static_cast<u16>(((cmd >> 3) & 0x1Fu) | ((cmd >> 6) & 0x3E0u) | ((cmd >> 9) & 0x7C00u));
}

// A 15-bit picture of width w, and its rectangles clipped to it.
struct Picture {
    int w, h;
    std::vector<u16> px;
    Picture(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, 0) {}
    void rect(int x, int y, int rw, int rh, u16 c) {
        for (int j = std::max(y, 0); j < std::min(y + rh, h); ++j)
            for (int i = std::max(x, 0); i < std::min(x + rw, w); ++i) px[static_cast<size_t>(j) * w + i] = c;
    }
};

// The scene as its commands describe it, with the screen's left edge at
// `edge` and the objects that passed the edge test.
Picture expected(int width, int edge, const std::vector<int>& objects, bool cone_object, int hud_x) {
    Picture p(width, kH);
    p.rect(0, 0, width, kH, c15(0x803020u));
    p.rect(edge + 150, 100, 16, 16, c15(0x00C0FFu));
    p.rect(edge + 170, 110, 16, 16, c15(0xFF40C0u));
    for (int x : objects) p.rect(edge + x, 150, 16, 16, c15(0x00FFFFu));
    if (cone_object) p.rect(edge + 352, 60, 16, 16, c15(0xFF00FFu));
    p.rect(hud_x, 8, 60, 12, c15(0x00E020u));
    return p;
}

struct SceneResult {
    u32 drawn = 0;
    int width = 0, scale = 1;
    std::vector<u32> argb;  // width * scale by kH * scale
};

class WidescreenScene : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/corvane_ws_scene_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        std::filesystem::create_directories(dir_ / "licenses");
        std::ofstream(dir_ / "licenses/corvane-LICENSE") << "";
        try {
            image_ = GuestHarness::read_fixture("ws_scene.bin");
            cull_site_ = GuestHarness::fixture_symbol("ws_scene.sym", "cull_site");
            cone_site_ = GuestHarness::fixture_symbol("ws_scene.sym", "cone_site");
            forward_ = GuestHarness::fixture_symbol("ws_scene.sym", "cone_forward");
            hud_ = GuestHarness::fixture_symbol("ws_scene.sym", "hud");
        } catch (const std::exception& e) {
            GTEST_SKIP() << e.what() << " (the ws_scene fixture is not built in this tree)";
        }
    }
    void TearDown() override {
        gpu_ws_configure(4, 3, 0, 0, 0);
        gpu_ws_set_explicit_cull_sites(nullptr, 0, nullptr, 0, nullptr, 0);
        gpu_ws_set_full_2d(0);
        gpu_ws_set_nw_left_hud_packet_range(0, 0);
        sw_wide_configure(0, 0);
        sw_renderer_set_scale(1);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    CorvaneV4::GameConfig game_config(const char* aspect) {
        u32 cone_insn = 0;
        std::memcpy(&cone_insn, image_.data() + (cone_site_ - kEntry), 4);
        char text[2048];
        std::snprintf(text, sizeof text,
                      "[game]\nname = \"Widescreen scene\"\nexe = \"bin/GAME.EXE\"\nload_address = \"80010000\"\n"
                      "entry_pc = \"0x80010000\"\ntext_size = \"1000\"\nstack_base = \"801FFF00\"\n"
                      "[recompiler]\nseeds = \"seeds.txt\"\n"
                      "[video]\naspect_ratio = \"%s\"\n"
                      "[widescreen]\nfull_2d = true\nnw_left_hud_packet_lo = \"%08X\"\nnw_left_hud_packet_hi = \"%08X\"\n"
                      "[widescreen.cull]\nslti_sites = [\"%08X\"]\n"
                      "[widescreen.cull.aspect_cone]\nforward_addr = \"%08X\"\nobject_type_offset = 0\n"
                      "object_reg = 4\nx_reg = 5\ny_reg = 6\nz_reg = 7\n"
                      "queue_count_addrs = [\"0\", \"0\", \"0\"]\nqueue_capacities = [32, 32, 32]\n"
                      "queue_type_masks = [\"0\", \"0\", \"0\"]\n"
                      "[[widescreen.cull.aspect_cone.sites]]\naddress = \"%08X\"\nexpected = \"%08X\"\n"
                      "cosine_threshold = 724\nqueue_guard = false\n",
                      aspect, hud_, hud_ + 16u, cull_site_, forward_, cone_site_, cone_insn);
        const std::filesystem::path path = dir_ / "game.toml";
        std::ofstream(path) << text;
        return CorvaneV4::load_game_config(path);
    }

    SceneResult run(const char* aspect, int scale) {
        SceneResult r;
        const CorvaneV4::GameConfig g = game_config(aspect);
        GuestHarness h;
        h.use_tables(&harness::k_no_compiled_code);
        h.write_ram(kEntry, image_.data(), static_cast<u32>(image_.size()));
        dirty_ram_mark_executable_range(kEntry & 0x1FFFFFFFu, static_cast<u32>(image_.size()));
        gr_set_backend(0);
        sw_renderer_set_scale(scale);
        sw_wide_configure(0, 0);
        gpu_init();
        apply_widescreen_config(g);
        const harness::RunReport rep = h.call(kEntry);
        EXPECT_EQ(rep.stop, harness::Stop::Returned) << rep.fatal_reason;
        r.drawn = h.cpu().gpr[2];
        r.scale = scale;
        if (sw_wide_width() > 0) {
            r.width = sw_wide_width();
            r.argb.assign(static_cast<size_t>(r.width) * scale * kH * scale, 0);
            EXPECT_GT(gr_render_wide_display(r.argb.data(), r.width * scale * 4, 0, 0, kH), 0);
        } else {
            r.width = kW;
            r.argb.assign(static_cast<size_t>(kW) * scale * kH * scale, 0);
            EXPECT_GT(gr_render_display_hires(r.argb.data(), kW * scale * 4, 0, 0, kW, kH), 0);
        }
        return r;
    }

    static int differences(const SceneResult& r, const Picture& want, int* first) {
        int n = 0;
        *first = -1;
        const int sw = r.width * r.scale;
        for (int y = 0; y < kH * r.scale; ++y)
            for (int x = 0; x < sw; ++x) {
                const u32 w = sw_pixel_to_host(want.px[static_cast<size_t>(y / r.scale) * want.w + x / r.scale]);
                if (r.argb[static_cast<size_t>(y) * sw + x] != w) {
                    if (*first < 0) *first = y * sw + x;
                    ++n;
                }
            }
        return n;
    }

    // The 4:3 frame centred above the 16:9 frame, beside the test program.
    static void write_png(const SceneResult& narrow, const SceneResult& wide, const char* name) {
        const int s = wide.scale, w = wide.width * s, gap = 8 * s, h = kH * s;
        std::vector<u8> rgb(static_cast<size_t>(w) * (2 * h + gap) * 3, 0x40);
        auto put = [&](const SceneResult& r, int x0, int y0) {
            const int rw = r.width * r.scale;
            for (int y = 0; y < kH * r.scale; ++y)
                for (int x = 0; x < rw; ++x) {
                    const u32 p = r.argb[static_cast<size_t>(y) * rw + x];
                    u8* d = &rgb[(static_cast<size_t>(y0 + y) * w + x0 + x) * 3];
                    d[0] = static_cast<u8>(p >> 16);
                    d[1] = static_cast<u8>(p >> 8);
                    d[2] = static_cast<u8>(p);
                }
        };
        put(narrow, (w - narrow.width * narrow.scale) / 2, 0);
        put(wide, 0, h + gap);
        std::error_code ec;
        const std::filesystem::path png = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / name;
        ASSERT_FALSE(ec);
        EXPECT_NE(stbi_write_png(png.c_str(), w, 2 * h + gap, 3, rgb.data(), w * 3), 0);
        std::cout << "4:3 and 16:9 scene written to " << png << "\n";
    }

    std::filesystem::path dir_;
    std::vector<u8> image_;
    u32 cull_site_ = 0, cone_site_ = 0, forward_ = 0, hud_ = 0;
};

TEST_F(WidescreenScene, SixteenByNineFillsTheRevealAtScaleOneAndTwo) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const SceneResult narrow = run("4:3", scale);
        const SceneResult wide = run("16:9", scale);
        ASSERT_FALSE(HasFatalFailure());

        // 4:3: the edge test culls the object at 340, the cone test the one at
        // lateral 1200; the picture is the plain drawing.
        EXPECT_EQ(narrow.drawn, 2u);
        EXPECT_EQ(narrow.width, kW);
        int first = -1;
        EXPECT_EQ(differences(narrow, expected(kW, 0, {100, 312}, false, 8), &first), 0) << "first at index " << first;

        // 16:9: both lie inside the widened margin and cone and are kept; the
        // background covers both reveals, the HUD bar sits at the left edge.
        EXPECT_EQ(wide.drawn, 4u);
        ASSERT_EQ(wide.width, kWideW);
        EXPECT_EQ(differences(wide, expected(kWideW, kReveal, {100, 312, 340}, true, 8), &first), 0)
            << "first at (" << first % (kWideW * scale) << ", " << first / (kWideW * scale) << ")";
        write_png(narrow, wide, scale == 1 ? "widescreen_scene_x1.png" : "widescreen_scene_x2.png");
    }
}

}  // namespace
