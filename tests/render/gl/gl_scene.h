// GPU command fixtures shared by the renderer comparison tests, the 4x
// picture and the benchmark: a starting VRAM image with textures and
// palettes, GP0 word encoders, and the table of command lists.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/types.h"

namespace gl_scene {

// Texture pages and palettes of the starting image.
constexpr int k_page4 = 10;            // 4-bit texels at x 640
constexpr int k_page8 = 11;            // 8-bit texels at x 704
constexpr int k_page15 = 8 | 16;       // 15-bit texels at (512, 256)
constexpr int k_clut_plain_y = 480;    // palettes without STP bits
constexpr int k_clut_stp_y = 482;      // palettes with STP bits
// Background rows 128..191, columns 256..383 carry the mask bit.
constexpr int k_mask_x0 = 256, k_mask_x1 = 384, k_mask_y0 = 128, k_mask_y1 = 192;

inline u32 rng(u32& s) {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
}

inline std::vector<u16> start_image() {
    std::vector<u16> v(1024 * 512);
    u32 s = 12345;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 1024; ++x) {
            u16 p = static_cast<u16>(rng(s) & 0x7FFFu);
            const bool mask = x >= k_mask_x0 && x < k_mask_x1 && y >= k_mask_y0 && y < k_mask_y1;
            if (mask) p |= 0x8000u;
            // 15-bit texels: some transparent, none with STP.
            if (x >= 512 && x < 768 && y >= 256 && (rng(s) & 7u) == 0) p = 0;
            v[y * 1024 + x] = p;
        }
    for (int i = 0; i < 256; ++i) {
        u16 plain = static_cast<u16>(rng(s) & 0x7FFFu), stp = static_cast<u16>(rng(s) & 0x7FFFu);
        if (i % 5 == 0) plain = 0;
        if (i % 5 == 0) stp = 0;
        if (i % 2 == 1) stp |= 0x8000u;
        v[k_clut_plain_y * 1024 + i] = plain;
        v[(k_clut_plain_y + 1) * 1024 + i] = plain;
        v[k_clut_stp_y * 1024 + i] = stp;
    }
    return v;
}

// A starting image meant for the eye: a checkerboard with a diagonal in the
// 4-bit page, an XOR pattern in the 8-bit page, a colour ramp in the 15-bit
// page and a dark backdrop.
inline std::vector<u16> picture_image() {
    std::vector<u16> v(1024 * 512, 0x1084u);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 64; ++x) {
            u16 word = 0;
            for (int n = 0; n < 4; ++n) {
                const int u = x * 4 + n;
                int index = ((u / 16 + y / 16) & 1) ? 1 : 2;
                if (u == y || u == 255 - y) index = 3;
                if (u % 64 == 0 || y % 64 == 0) index = 4;
                word = static_cast<u16>(word | index << (4 * n));
            }
            v[y * 1024 + 640 + x] = word;
        }
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 128; ++x) {
            const int u0 = 2 * x, u1 = 2 * x + 1;
            v[y * 1024 + 704 + x] = static_cast<u16>(((u0 ^ y) & 255) | ((u1 ^ y) & 255) << 8);
        }
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            v[(256 + y) * 1024 + 512 + x] = static_cast<u16>((x / 8) | (y / 8) << 5 | 16 << 10);
    const u16 four[5] = {0, 0x7FFFu, 0x2D6Bu, 0x001Fu, 0x03E0u};
    for (int i = 0; i < 256; ++i) {
        const u16 ramp = static_cast<u16>((i / 8) | ((255 - i) / 8) << 5 | ((i * 3) / 8 % 32) << 10);
        v[k_clut_plain_y * 1024 + i] = i < 5 ? four[i] : ramp;
        v[(k_clut_plain_y + 1) * 1024 + i] = i == 0 ? 0 : ramp;
        v[k_clut_stp_y * 1024 + i] = i == 0 ? 0 : static_cast<u16>(ramp | 0x8000u);
    }
    return v;
}

inline u32 xy(int x, int y) { return (static_cast<u32>(y) & 0xFFFFu) << 16 | (static_cast<u32>(x) & 0xFFFFu); }
inline u32 clut(int x, int y) { return static_cast<u32>(y) << 6 | static_cast<u32>(x / 16); }
// Polygon texture-page field: page, semi mode, depth (0 4-bit, 1 8-bit, 2 15-bit).
inline u32 tpage(int page, int semi, int depth) {
    return static_cast<u32>(page) | static_cast<u32>(semi) << 5 | static_cast<u32>(depth) << 7;
}
inline u32 uv(int u, int v, u32 high) { return high << 16 | static_cast<u32>(v) << 8 | static_cast<u32>(u); }
inline u32 draw_mode(int page, int semi, int depth) { return 0xE1000000u | tpage(page, semi, depth); }

struct Fixture {
    std::string name;
    std::vector<u32> gp0;
    int tolerance;    // per 5-bit channel
    bool stp_texels;  // textured with STP texels: the stored mask bit is not compared
    int filter = 0;   // texture filter (0 nearest, 1 bilinear)
};

inline std::vector<Fixture> fixtures() {
    const u32 c4 = clut(0, k_clut_plain_y), c8 = clut(0, k_clut_plain_y + 1), cs = clut(0, k_clut_stp_y);
    std::vector<Fixture> f;
    f.push_back({"fill", {0x0260A0F0u, xy(16, 8), 40u << 16 | 96u}, 0, false});
    f.push_back({"fill_wrapping_both_edges", {0x02304080u, xy(992, 500), 20u << 16 | 48u}, 0, false});
    f.push_back({"fill_clears_mask_bits", {0xE6000002u, 0x02101010u, xy(k_mask_x0, k_mask_y0), 16u << 16 | 32u}, 0, false});
    f.push_back({"copy_overlapping", {0x80000000u, xy(0, 0), xy(4, 0), 16u << 16 | 64u}, 0, false});
    f.push_back({"copy_mask_bits_and_check",
                 {0x80000000u, xy(k_mask_x0, k_mask_y0), xy(10, 200), 16u << 16 | 32u, 0xE6000002u, 0x80000000u,
                  xy(0, 0), xy(k_mask_x0 - 8, k_mask_y0 - 4), 16u << 16 | 32u},
                 0, false});
    f.push_back({"copy_with_set_mask", {0xE6000001u, 0x80000000u, xy(20, 20), xy(140, 60), 24u << 16 | 40u}, 0, false});
    {
        std::vector<u32> w = {0xA0000000u, xy(300, 40), 4u << 16 | 8u};
        for (u32 i = 0; i < 16; ++i) w.push_back(((i * 0x1357u) & 0x7FFFu) | ((i & 1u) ? 0x80000000u : 0u) | (i * 0x2468u & 0x7FFFu) << 16);
        f.push_back({"upload", w, 0, false});
    }
    {
        std::vector<u32> w = {0xA0000000u, xy(1020, 510), 16u << 16 | 16u};
        for (u32 i = 0; i < 128; ++i) w.push_back(i * 0x01010101u ^ 0x80002A15u);
        f.push_back({"upload_wrapping", w, 0, false});
    }
    // Triangles whose edges run along rows, columns or diagonals, where
    // both rasterisers agree on coverage; textured ones map one texel to
    // one pixel.
    f.push_back({"flat_triangle", {0x2000C0F8u, xy(10, 10), xy(138, 10), xy(10, 138)}, 0, false});
    for (int m = 0; m < 4; ++m)
        f.push_back({"flat_triangle_blend_" + std::to_string(m),
                     {draw_mode(0, m, 0), 0x22406080u, xy(230, 20), xy(30, 220), xy(230, 220)}, 1, false});
    f.push_back({"gouraud_triangle", {0x3080F800u, xy(20, 20), 0x0080F800u, xy(20, 276), 0x008000F8u, xy(276, 20)}, 1, false});
    f.push_back({"gouraud_triangle_add", {draw_mode(0, 1, 0), 0x32802010u, xy(5, 5), 0x00802010u, xy(5, 133),
                                          0x00102080u, xy(133, 5)},
                 1, false});
    f.push_back({"flat_quad", {0x280088F0u, xy(300, 10), xy(480, 10), xy(300, 120), xy(480, 120)}, 0, false});
    f.push_back({"textured_quad_4bit", {0x2C808080u, xy(300, 10), uv(0, 0, c4), xy(364, 10), uv(64, 0, tpage(k_page4, 0, 0)),
                                        xy(300, 74), uv(0, 64, 0), xy(364, 74), uv(64, 64, 0)},
                 0, false});
    f.push_back({"textured_quad_8bit_raw", {0x2D000000u, xy(20, 100), uv(10, 20, c8), xy(148, 100),
                                            uv(138, 20, tpage(k_page8, 0, 1)), xy(20, 164), uv(10, 84, 0), xy(148, 164),
                                            uv(138, 84, 0)},
                 0, false});
    f.push_back({"textured_quad_15bit", {0x2C808080u, xy(200, 200), uv(0, 0, 0), xy(455, 200), uv(255, 0, tpage(k_page15, 0, 2)),
                                         xy(200, 264), uv(0, 64, 0), xy(455, 264), uv(255, 64, 0)},
                 0, false});
    f.push_back({"textured_quad_dark", {0x2C206040u, xy(40, 40), uv(0, 0, c4), xy(104, 40), uv(64, 0, tpage(k_page4, 0, 0)),
                                        xy(40, 104), uv(0, 64, 0), xy(104, 104), uv(64, 64, 0)},
                 1, false});
    for (int m = 0; m < 4; ++m)
        f.push_back({"textured_quad_blend_" + std::to_string(m),
                     {0x2E808080u, xy(30, 30), uv(0, 0, cs), xy(158, 30), uv(128, 0, tpage(k_page8, m, 1)), xy(30, 158),
                      uv(0, 128, 0), xy(158, 158), uv(128, 128, 0)},
                     1, true});
    f.push_back({"sprite_4bit_raw", {draw_mode(k_page4, 0, 0), 0x65000000u, xy(100, 100), uv(8, 16, c4), 48u << 16 | 64u}, 0, false});
    f.push_back({"sprite_8bit_modulated_128", {draw_mode(k_page8, 0, 1), 0x64808080u, xy(200, 20), uv(3, 5, c8), 100u << 16 | 90u},
                 0, false});
    f.push_back({"sprite_15bit_16x16", {draw_mode(k_page15, 0, 2), 0x7D000000u, xy(400, 200), uv(30, 40, 0)}, 0, false});
    f.push_back({"sprite_modulated_dark", {draw_mode(k_page4, 0, 0), 0x64204080u, xy(40, 40), uv(0, 0, c4), 64u << 16 | 64u}, 1, false});
    for (int m = 0; m < 4; ++m)
        f.push_back({"sprite_blend_" + std::to_string(m),
                     {draw_mode(k_page8, m, 1), 0x67000000u, xy(60, 60), uv(0, 0, cs), 80u << 16 | 120u}, 1, true});
    f.push_back({"bilinear_sprite", {draw_mode(k_page15, 0, 2), 0x65000000u, xy(100, 100), uv(8, 16, 0), 64u << 16 | 96u},
                 1, false, 1});
    f.push_back({"bilinear_textured_quad", {0x2C808080u, xy(300, 10), uv(0, 0, clut(0, k_clut_plain_y)), xy(428, 10),
                                            uv(64, 0, tpage(k_page4, 0, 0)), xy(300, 138), uv(0, 64, 0), xy(428, 138),
                                            uv(64, 64, 0)},
                 1, false, 1});
    f.push_back({"lines", {0x40F8F8F8u, xy(10, 10), xy(200, 60), 0x4000F800u, xy(300, 10), xy(310, 200),
                           0x5000F8F8u, xy(20, 100), 0x00F80000u, xy(220, 100)},
                 1, false});
    f.push_back({"flat_rect", {0x6000F0F0u, xy(100, 100), 30u << 16 | 200u}, 0, false});
    f.push_back({"flat_rect_subtract", {draw_mode(0, 2, 0), 0x62404040u, xy(100, 100), 60u << 16 | 200u}, 1, false});
    f.push_back({"mask_set_flat_rect", {0xE6000001u, 0x60102030u, xy(10, 10), 20u << 16 | 40u}, 0, false});
    f.push_back({"mask_check_keeps_masked_pixels",
                 {0xE6000002u, 0x6000F0F0u, xy(k_mask_x0 - 20, k_mask_y0 - 10), 80u << 16 | 100u, draw_mode(k_page4, 0, 0),
                  0x65000000u, xy(k_mask_x1 - 30, k_mask_y1 - 30), uv(0, 0, c4), 60u << 16 | 60u},
                 0, false});
    f.push_back({"blended_sprite_with_mask_check",
                 {0xE6000002u, draw_mode(k_page8, 1, 1), 0x67000000u, xy(k_mask_x0 - 30, k_mask_y0 - 20), uv(0, 0, cs),
                  80u << 16 | 90u},
                 1, true});
    f.push_back({"mask_set_and_check_triangle",
                 {0xE6000003u, 0x20F000F0u, xy(k_mask_x0 - 40, k_mask_y0 - 40), xy(k_mask_x0 + 160, k_mask_y0 - 40),
                  xy(k_mask_x0 - 40, k_mask_y0 + 160)},
                 0, false});
    f.push_back({"texture_window_sprite",
                 {0xE2000000u | 0x18u | 0x1Cu << 5 | 0x08u << 10 | 0x04u << 15, draw_mode(k_page8, 0, 1), 0x65000000u,
                  xy(20, 20), uv(0, 0, c8), 100u << 16 | 160u},
                 0, false});
    f.push_back({"texture_window_quad",
                 {0xE2000000u | 0x1Eu | 0x1Eu << 5 | 0x02u << 10 | 0x06u << 15, 0x2C808080u, xy(20, 20), uv(0, 0, c4),
                  xy(148, 20), uv(128, 0, tpage(k_page4, 0, 0)), xy(20, 148), uv(0, 128, 0), xy(148, 148),
                  uv(128, 128, 0)},
                 0, false});
    f.push_back({"draw_area_and_offset",
                 {0xE3000000u | 20u | 30u << 10, 0xE4000000u | 200u | 150u << 10, 0xE5000000u | 15u | 10u << 11,
                  0x2000F800u, xy(0, 0), xy(300, 0), xy(0, 300), 0x6400FF00u, xy(150, 120), uv(0, 0, c4),
                  60u << 16 | 80u},
                 1, false});
    return f;
}

}  // namespace gl_scene
