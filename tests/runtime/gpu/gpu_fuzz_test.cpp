// Random GP0/GP1 command streams and random backend calls: nothing may
// write outside VRAM or a host buffer (guard bands past each host buffer;
// the sanitizer build of the suite checks VRAM and the renderer's own
// buffers), the registers stay within what their commands can set, and
// nothing may stall.
#include <algorithm>
#include <chrono>
#include <vector>

#include "runtime/gpu/gpu_regs.h"
#include "tests/runtime/gpu/gpu_test_util.h"

namespace {

struct Rng {
    u64 s;
    u32 next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<u32>(s >> 16);
    }
    u32 below(u32 n) { return next() % n; }
    // A coordinate word: mostly sane, sometimes absurd.
    u32 vertex() {
        switch (below(4)) {
        case 0: return next();
        case 1: return (below(512) << 16) | below(1024);
        default: return ((below(0x800) << 16) | below(0x800)) | (next() & 0xF800F800u);
        }
    }
};

using GpuFuzzTest = GpuTest;

void feed_stream(Rng& r, int words) {
    for (int i = 0; i < words; ++i) {
        const u32 k = r.below(100);
        if (k < 3) {
            // GP1: any command, including ones the console tolerates.
            gpu_write_gp1(r.next());
        } else if (k < 6) {
            gpu_read_gpuread();
            gpu_read_gpustat();
        } else if (k < 8) {
            gpu_write_gp0(r.next());  // raw word: data, stray command or terminator
        } else {
            // A command with plausible but random parameters.
            const u32 op = r.below(256);
            gpu_write_gp0(op << 24 | (r.next() & 0xFFFFFFu));
            const int n = gp0_command_word_count(static_cast<u8>(op));
            const int params = n < 0 ? static_cast<int>(r.below(12)) : (n > 0 ? n - 1 : 0);
            for (int p = 0; p < params; ++p) gpu_write_gp0(r.below(3) ? r.vertex() : r.next());
            if (n < 0 && r.below(2)) gpu_write_gp0(0x55555555u);
            if (op >= 0xA0 && op < 0xC0 && gp0_state == 2 && r.below(4) == 0) {
                // Finish some uploads, leave others open.
                for (u32 w = 0; w < 4096 && gp0_state == 2; ++w) gpu_write_gp0(r.next());
            }
        }
    }
}

TEST_F(GpuFuzzTest, RandomCommandStreamsStayInsideTheirBuffers) {
    const auto start = std::chrono::steady_clock::now();
    for (u64 seed = 1; seed <= 24; ++seed) {
        Rng r{seed * 0x9E3779B97F4A7C15ull};
        sw_renderer_set_scale(static_cast<i32>(1 + seed % 4));
        gpu_init();
        if (seed % 3 == 0) sw_set_texture_filter(1);
        for (int chunk = 0; chunk < 8; ++chunk) {
            feed_stream(r, 500);
            // Every register stays within what its commands can set: the snapshot
            // reader, which refuses anything else, takes the GPU's own body.
            std::vector<u8> body(gpu_snapshot_bytes());
            gpu_snapshot_write(body.data());
            ASSERT_EQ(gpu_snapshot_read(body.data(), static_cast<u32>(body.size())), 1) << "seed " << seed;
        }
        // The GPU is still consistent and answers.
        EXPECT_LE(gp0_state, 4u);
        EXPECT_LE(gp0_words_collected, 16u);
        gpu_write_gp1(0x01000000u);
        gpu_write_gp0(0x020000F8u);
        gpu_write_gp0(0);
        gpu_write_gp0(0x00010010u);
        EXPECT_EQ(px(0, 0), 0x1F) << "seed " << seed;
    }
    // No stream may stall: the whole run is bounded by work, not by input.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120));
}

TEST_F(GpuFuzzTest, RandomBackendCallsStayInsideTheirBuffers) {
    Rng r{0xC0FFEEull};
    auto coord = [&]() -> i32 {
        switch (r.below(8)) {
        case 0: return static_cast<i32>(r.next());
        case 1: return static_cast<i32>(r.below(4096)) - 2048;
        default: return static_cast<i32>(r.below(1100)) - 40;
        }
    };
    // Host buffers with a guard band past what each call may write.
    constexpr u16 kGuard16 = 0xA5A5;
    constexpr u32 kGuard32 = 0xA5A5A5A5u, kGuardWords = 256;
    std::vector<u16> data(8192 * 2 + kGuardWords);
    std::vector<u32> out(4096 * 2048 + kGuardWords);
    auto arm = [&](std::vector<u32>& v, size_t from) { std::fill(v.begin() + static_cast<std::ptrdiff_t>(from), v.end(), kGuard32); };
    auto intact = [&](const std::vector<u32>& v, size_t from) {
        return std::all_of(v.begin() + static_cast<std::ptrdiff_t>(from), v.end(), [&](u32 x) { return x == kGuard32; });
    };
    for (int i = 0; i < 3000; ++i) {
        if (i % 500 == 0) {
            sw_renderer_set_scale(static_cast<i32>(1 + r.below(2)));
            gpu_init();
            sw_wide_configure(static_cast<i32>(r.below(700)) - 50, static_cast<i32>(r.below(200)) - 20);
            sw_wide_set_target(static_cast<i32>(r.below(1024)));
            sw_wide_set_view(1, coord() % 64, static_cast<i32>(r.below(40)), static_cast<i32>(r.below(40)));
        }
        sw_set_semi_transparency(static_cast<i32>(r.below(2)), static_cast<i32>(r.below(4)));
        sw_set_mask_bits(static_cast<i32>(r.below(2)), static_cast<i32>(r.below(2)));
        sw_set_texture_window(r.next());
        sw_set_texture_filter(static_cast<i32>(r.below(2)));
        sw_set_draw_area(coord(), coord(), coord(), coord());
        const u16 page = static_cast<u16>(r.next() & 0x1FF), cx = static_cast<u16>(r.next()), cy = static_cast<u16>(r.next());
        switch (r.below(12)) {
        case 0: sw_draw_flat_triangle(coord(), coord(), coord(), coord(), coord(), coord(), 0x1F); break;
        case 1: sw_draw_gouraud_triangle(coord(), coord(), 1, coord(), coord(), 2, coord(), coord(), 3); break;
        case 2:
            if (r.below(2)) sw_set_perspective_triangle(1, 0.001f + r.below(100), 1.0f, 1e-30f);
            if (r.below(2)) sw_set_precise_triangle(1, coord(), coord(), coord(), coord(), coord(), coord());
            sw_draw_textured_triangle(coord(), coord(), coord(), coord(), coord(), coord(), coord(), coord(), coord(),
                                      coord(), coord(), coord(), cx, cy, page);
            break;
        case 3:
            sw_draw_shaded_textured_triangle(coord(), coord(), coord(), coord(), r.next(), coord(), coord(), coord(),
                                             coord(), r.next(), coord(), coord(), coord(), coord(), r.next(), cx, cy,
                                             page, static_cast<i32>(r.below(2)));
            break;
        case 4: sw_draw_flat_rect(coord(), coord(), coord(), coord(), 7); break;
        case 5: sw_draw_textured_rect(coord(), coord(), coord() % 2048, coord() % 2048, coord(), coord(), cx, cy, page); break;
        case 6:
            sw_draw_textured_rect_scaled(coord(), coord(), coord() % 2048, coord() % 2048, coord(), coord(), coord(),
                                         coord(), cx, cy, page);
            break;
        case 7: sw_draw_line(coord(), coord(), coord(), coord(), 9); break;
        case 8: sw_fill_rect(coord(), coord(), coord(), coord(), 3); break;
        case 9: sw_copy_rect(coord(), coord(), coord(), coord(), coord() % 5000, coord() % 5000); break;
        case 10: {
            const i32 w = static_cast<i32>(r.below(8192)), h = static_cast<i32>(r.below(2));
            const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
            std::fill(data.begin() + static_cast<std::ptrdiff_t>(n), data.end(), kGuard16);
            sw_vram_transfer_in(coord(), coord(), w, h, data.data());
            sw_vram_transfer_out(coord(), coord(), w, h, data.data());
            ASSERT_TRUE(std::all_of(data.begin() + static_cast<std::ptrdiff_t>(n), data.end(),
                                    [](u16 x) { return x == kGuard16; }))
                << "a read-out of " << w << "x" << h << " wrote past its buffer";
            break;
        }
        default: {
            const i32 w = static_cast<i32>(r.below(1025)), h = static_cast<i32>(r.below(513));
            const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
            arm(out, n);
            sw_render_display(out.data(), w * 4, coord(), coord(), w, h);
            ASSERT_TRUE(intact(out, n)) << "a display of " << w << "x" << h << " wrote past its buffer";
            const i32 s = sw_renderer_scale();
            if (s * w <= 4096 && s * h <= 2048) {
                const size_t hn = n * static_cast<size_t>(s) * static_cast<size_t>(s);
                arm(out, hn);
                sw_render_display_hires(out.data(), s * w * 4, coord(), coord(), w, h);
                ASSERT_TRUE(intact(out, hn)) << "a high-resolution display wrote past its buffer";
            }
            sw_wide_clear_margins(static_cast<i32>(r.below(1024)), coord(), coord(), 5, 3);
            arm(out, 4096u * 2048u);
            sw_render_wide_display(out.data(), 4096 * 4, static_cast<i32>(r.below(1024)), coord() % 600, 2);
            ASSERT_TRUE(intact(out, 4096u * 2048u)) << "a wide display wrote past its buffer";
            break;
        }
        }
    }
    sw_wide_configure(0, 0);
}

}  // namespace
