// A guest ordering table built in RAM is walked into the GPU through the
// memory map alone (GP0 and GP1 stores, GPUSTAT and GPUREAD loads); VRAM,
// a VRAM-to-CPU download and the displayed-area read-out match an expected
// image, and the read-out is written as a PNG for a person to look at.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <vector>

#include "runtime/core/memory.h"
#include "tests/harness/guest_harness.h"
#include "tests/harness/mips_asm.h"
#include "tests/runtime/gpu/gpu_test_util.h"

namespace {

constexpr u32 k_gp0 = 0x1F801810u, k_gp1 = 0x1F801814u;
constexpr u32 k_ot = 0x80040000u;      // 8 ordering-table entries
constexpr u32 k_packets = 0x80041000u;
constexpr int k_w = 320, k_h = 240;
constexpr u32 k_end = 0x00FFFFFFu;

// Guest-side builder: packets linked into ordering-table slots.
class OtBuilder {
public:
    OtBuilder() {
        for (u32 i = 0; i < 8; ++i) psx_write_word(k_ot + 4 * i, i == 7 ? k_end : ((k_ot + 4 * (i + 1)) & k_end));
    }
    // Adds a packet of words to slot (drawn in slot order, then insertion).
    void add(u32 slot, std::initializer_list<u32> words) { add(slot, std::vector<u32>(words)); }
    void add(u32 slot, const std::vector<u32>& words) {
        const u32 addr = next_;
        psx_write_word(addr, static_cast<u32>(words.size()) << 24 | (psx_read_word(tail(slot)) & k_end));
        u32 i = 1;
        for (u32 w : words) psx_write_word(addr + 4 * i++, w);
        const u32 t = tail(slot);
        psx_write_word(t, (psx_read_word(t) & 0xFF000000u) | (addr & k_end));
        tails_[slot] = addr;
        next_ += 4 * (static_cast<u32>(words.size()) + 1);
    }

private:
    u32 tail(u32 slot) const { return tails_[slot] ? tails_[slot] : k_ot + 4 * slot; }
    u32 tails_[8] = {};
    u32 next_ = k_packets;
};

// What a guest program does without DMA: walk the list and store every
// packet word to GP0.
void walk_ot_through_gp0(u32 start) {
    u32 addr = start;
    for (int guard = 0; guard < 4096; ++guard) {
        const u32 header = psx_read_word(addr);
        const u32 n = header >> 24;
        for (u32 i = 1; i <= n; ++i) psx_write_word(k_gp0, psx_read_word(addr + 4 * i));
        if ((header & k_end) == k_end) return;
        addr = 0x80000000u | (header & k_end);
    }
    FAIL() << "ordering table does not end";
}

u16 rgb15(int r, int g, int b) { return static_cast<u16>(r | g << 5 | b << 10); }
u32 cmd_colour(int r, int g, int b) { return static_cast<u32>(r << 3 | g << 11 | b << 19); }

class GpuOtTest : public GpuTest {
protected:
    void SetUp() override {
        rom_.assign(PSX_ROM_SIZE, 0);
        ASSERT_EQ(memory_init_with_rom(rom_.data(), PSX_ROM_SIZE), 1);
        GpuTest::SetUp();
    }
    std::vector<u8> rom_;
};

// The scene: display set-up through GP1, then an ordering table of fills,
// an upload of a 4-bit texture and its CLUT, rectangles, a triangle,
// sprites, a line and a polyline. Returns the CLUT for the expectation.
void build_scene(u16 clut[4]) {
    // Display: 320 x 240 NTSC at VRAM (0, 0), enabled.
    for (u32 w : {0x00000000u, 0x08000001u, 0x06C60260u, 0x07040010u, 0x05000000u, 0x03000000u})
        psx_write_word(k_gp1, w);

    // 4-bit texture at page 5 (x 320), 8 x 8 texels of index (u + v) & 3,
    // CLUT at (0, 480): 0 transparent, then red, green, blue with bit 15.
    const u16 k_clut[4] = {0, rgb15(31, 0, 0), rgb15(0, 31, 0), static_cast<u16>(0x8000 | rgb15(0, 0, 31))};
    std::memcpy(clut, k_clut, sizeof k_clut);
    OtBuilder ot;
    ot.add(0, {0xE1000005u, 0xE3000000u, 0xE4000000u | 239u << 10 | 319u, 0xE5000000u, 0xE6000000u});
    ot.add(0, {0x02000000u | cmd_colour(2, 4, 8), 0, static_cast<u32>(k_h) << 16 | k_w});  // background
    {
        // Texture upload: 8 x 8 4-bit texels = 2 x 8 VRAM pixels = 8 words.
        std::vector<u32> words = {0xA0000000u, 320u, 8u << 16 | 2u};
        for (int v = 0; v < 8; ++v) {
            u32 packed = 0;
            for (int u = 0; u < 8; ++u) packed |= static_cast<u32>((u + v) & 3) << (4 * u);
            words.push_back(packed);
        }
        words.push_back(0xA0000000u);
        words.push_back(480u << 16);
        words.push_back(1u << 16 | 4u);
        words.push_back(static_cast<u32>(clut[1]) << 16 | clut[0]);
        words.push_back(static_cast<u32>(clut[3]) << 16 | clut[2]);
        ot.add(1, words);
    }
    ot.add(2, {0x60000000u | cmd_colour(31, 31, 0), 20u << 16 | 10u, 30u << 16 | 40u});  // yellow 40 x 30
    ot.add(3, {0x20000000u | cmd_colour(0, 31, 31), 100u << 16 | 100u, 100u << 16 | 140u, 140u << 16 | 100u});
    // Textured 8 x 8 sprites with the 4-bit texture, CLUT (0, 480), opaque and
    // semi-transparent (mode 1 from E1 bits 5-6 = 0 here: mode 0, average).
    ot.add(4, {0x75808080u, 60u << 16 | 200u, (480u << 6 | 0u) << 16 | 0u});
    ot.add(4, {0x77808080u, 60u << 16 | 220u, (480u << 6 | 0u) << 16 | 0u});
    ot.add(5, {0x40000000u | cmd_colour(31, 31, 31), 200u << 16 | 20u, 200u << 16 | 59u});  // line
    ot.add(6, {0x48000000u | cmd_colour(31, 0, 31), 210u << 16 | 20u, 230u << 16 | 20u, 230u << 16 | 40u, 0x55555555u});
    ot.add(7, {0x62000000u | cmd_colour(8, 8, 8), 150u << 16 | 250u, 20u << 16 | 20u});  // semi rect, mode 0

}

// The expected 320 x 240 display area, built independently from the packets.
std::vector<u16> expected_scene(const u16 clut[4]) {
    // Expected image, built independently from the packet list.
    std::vector<u16> expect(static_cast<size_t>(k_w) * k_h, rgb15(2, 4, 8));
    auto at = [&](int x, int y) -> u16& { return expect[static_cast<size_t>(y) * k_w + x]; };
    for (int y = 20; y < 50; ++y)
        for (int x = 10; x < 50; ++x) at(x, y) = rgb15(31, 31, 0);
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 40 - r; ++c) at(100 + c, 100 + r) = rgb15(0, 31, 31);
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
            const u16 t = clut[(u + v) & 3];
            if (!t) continue;
            at(200 + u, 60 + v) = t & 0x7FFF;
            // Semi-transparent: only texels with bit 15 blend (mode 0).
            const u16 bg = at(220 + u, 60 + v);
            at(220 + u, 60 + v) = (t & 0x8000) ? blend_pixels(bg, t & 0x7FFF, 0) : (t & 0x7FFF);
        }
    for (int x = 20; x <= 59; ++x) at(x, 200) = rgb15(31, 31, 31);
    for (int y = 210; y <= 230; ++y) at(20, y) = rgb15(31, 0, 31);
    for (int x = 20; x <= 40; ++x) at(x, 230) = rgb15(31, 0, 31);
    for (int y = 150; y < 170; ++y)
        for (int x = 250; x < 270; ++x) at(x, y) = blend_pixels(at(x, y), rgb15(8, 8, 8), 0);

    return expect;
}

// VRAM, a VRAM-to-CPU download through the ports and the displayed-area
// read-out all match; the read-out is left in *rgb as RGB bytes.
void check_scene(const std::vector<u16>& expect, std::vector<u8>* rgb_out) {
    auto at = [&](int x, int y) { return expect[static_cast<size_t>(y) * k_w + x]; };
    int mismatches = 0;
    for (int y = 0; y < k_h; ++y)
        for (int x = 0; x < k_w; ++x)
            if (GpuTest::px(x, y) != at(x, y) && ++mismatches < 10)
                ADD_FAILURE() << "VRAM (" << x << ", " << y << ") = " << std::hex << GpuTest::px(x, y) << ", expected " << at(x, y);
    EXPECT_EQ(mismatches, 0);

    // VRAM-to-CPU through the memory map reads back exactly what was drawn.
    psx_write_word(k_gp0, 0xC0000000u);
    psx_write_word(k_gp0, 98u << 16 | 96u);
    psx_write_word(k_gp0, 8u << 16 | 16u);
    EXPECT_NE(psx_read_word(k_gp1) & (1u << 27), 0u);
    for (int y = 98; y < 106; ++y)
        for (int x = 96; x < 112; x += 2) {
            const u32 w = psx_read_word(k_gp0);
            ASSERT_EQ(w & 0xFFFFu, at(x, y)) << x << "," << y;
            ASSERT_EQ(w >> 16, at(x + 1, y)) << x + 1 << "," << y;
        }
    EXPECT_EQ(psx_read_word(k_gp1) & (1u << 27), 0u);

    // Displayed-area read-out.
    GpuDisplayInfo di;
    gpu_get_display_info(&di);
    ASSERT_EQ(di.width, k_w);
    ASSERT_EQ(di.height, k_h);
    std::vector<u32> image(static_cast<size_t>(k_w) * k_h);
    ASSERT_EQ(gr_render_display(image.data(), k_w * 4, di.display_x, di.display_y, di.width, di.height), k_w * k_h);
    for (int y = 0; y < k_h; ++y)
        for (int x = 0; x < k_w; ++x) ASSERT_EQ(image[static_cast<size_t>(y) * k_w + x], sw_pixel_to_host(at(x, y)));

    std::vector<u8>& rgb = *rgb_out;
    rgb.resize(static_cast<size_t>(k_w) * k_h * 3);
    for (size_t i = 0; i < image.size(); ++i) {
        rgb[3 * i] = static_cast<u8>(image[i] >> 16);
        rgb[3 * i + 1] = static_cast<u8>(image[i] >> 8);
        rgb[3 * i + 2] = static_cast<u8>(image[i]);
    }
}

// A guest routine that walks an ordering table (a0 = its first entry) and
// stores every packet word to GP0, as a program without DMA would.
std::vector<u8> ot_walker_code() {
    using namespace mips_asm;
    const u32 code[] = {
        lui(T0, 0x1F80), ori(T0, T0, 0x1810), lui(T3, 0x00FF), ori(T3, T3, 0xFFFF), lui(T4, 0x8000),
        /* 5 loop:  */ lw(T1, 0, A0), nop, srl(T2, T1, 24), addiu(T5, A0, 4),
        /* 9 words: */ beq(T2, ZERO, 6), nop, lw(T6, 0, T5), addiu(T5, T5, 4), sw(T6, 0, T0),
        beq(ZERO, ZERO, -6), addiu(T2, T2, 0xFFFF),
        /* 16 next: */ and_(T7, T1, T3), beq(T7, T3, 3), nop, beq(ZERO, ZERO, -15), or_(A0, T7, T4),
        /* 21 done: */ jr(RA), nop,
    };
    std::vector<u8> bytes(sizeof code);
    std::memcpy(bytes.data(), code, sizeof code);
    return bytes;
}

TEST_F(GpuOtTest, OrderingTableDrawsTheExpectedImage) {
    u16 clut[4];
    build_scene(clut);
    walk_ot_through_gp0(k_ot);
    EXPECT_EQ(psx_read_word(k_gp1) & 0x14000000u, 0x14000000u);  // ready, idle
    std::vector<u8> rgb;
    check_scene(expected_scene(clut), &rgb);
    ASSERT_FALSE(HasFatalFailure());
    // Beside the test program, whatever directory the test runs from.
    std::error_code ec;
    const std::filesystem::path png = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "gpu_ot_scene.png";
    ASSERT_FALSE(ec);
    EXPECT_NE(stbi_write_png(png.c_str(), k_w, k_h, 3, rgb.data(), k_w * 3), 0);
    std::cout << "scene read-out written to " << png << "\n";
}

TEST_F(GpuOtTest, GuestProgramWalksTheTableThroughTheMemoryMap) {
    harness::GuestHarness h;
    gpu_init();
    h.use_tables(&harness::k_no_compiled_code);
    constexpr u32 k_code = 0x80030000u;
    h.load_text(k_code, ot_walker_code());
    u16 clut[4];
    build_scene(clut);
    const harness::RunReport r = h.call(k_code, {k_ot});
    ASSERT_EQ(r.stop, harness::Stop::Returned) << r.fatal_reason;
    EXPECT_GT(r.interpreted, 0u);
    std::vector<u8> rgb;
    check_scene(expected_scene(clut), &rgb);
}

}  // namespace
