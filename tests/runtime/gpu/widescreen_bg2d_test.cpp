// Background column streaming: the site hooks widen the game's column loop
// by the native-wide view, and the refill writes the ring columns the
// reveal needs from the game's page maps (or clears those left of x = 0).
#include <vector>

#include "runtime/core/memory.h"
#include "runtime/gpu/ws_bg2d.h"
#include "tests/runtime/gpu/gpu_test_util.h"

namespace {

constexpr u32 kLayers = 0x80050000u, kRing = 0x80060000u, kMapSize = 0x80070000u, kStride = 0x80070004u;
constexpr u32 kMaps = 0x80071000u, kTiles = 0x80080000u;

u16 ring(u32 col, u32 row) { return psx_read_half(kRing + (col + row * 64u) * 2u); }
u16 tile(u32 id, u32 row, u32 col) { return static_cast<u16>(id << 12 | row << 4 | col); }

class WidescreenBg2d : public GpuTest {
protected:
    void SetUp() override {
        rom_.assign(PSX_ROM_SIZE, 0);
        ASSERT_EQ(memory_init_with_rom(rom_.data(), PSX_ROM_SIZE), 1);
        GpuTest::SetUp();
        gpu_write_gp1(0x08000001u);
        gpu_write_gp1(0x06000000u | (0xC60u << 12) | 0x260u);
        gpu_write_gp1(0x07000000u | (256u << 10) | 16u);
        gpu_ws_bg2d_configure(kLayers, kRing, kMapSize, kStride, 64, 1, 84, 1000);
        g_ryl6_refill_frame = 0xFFFFFFFFu;  // no refill yet in this frame
        // One layer of two pages (0..511), camera at x 0, y 16; page ids 1 and 2 on both map rows.
        psx_write_half(kLayers + 10, 0);
        psx_write_half(kLayers + 14, 16);
        psx_write_byte(kLayers + 77, 0);
        psx_write_byte(kLayers + 78, 1);
        psx_write_byte(kLayers + 82, 0x80);
        psx_write_byte(kMapSize, 4);
        psx_write_half(kStride, 0x100);
        psx_write_word(0x1F800004u, kMaps);
        psx_write_word(0x1F800008u, kTiles);
        for (u32 row = 0; row < 2; ++row) {
            psx_write_byte(kMaps + row * 4, 1);
            psx_write_byte(kMaps + row * 4 + 1, 2);
        }
        for (u32 id = 1; id <= 2; ++id)
            for (u32 r = 0; r < 16; ++r)
                for (u32 c = 0; c < 16; ++c) psx_write_half(kTiles + id * 512 + r * 32 + c * 2, tile(id, r, c));
    }
    void TearDown() override {
        gpu_ws_configure(4, 3, 0, 0, 0);
        gpu_ws_set_full_2d(0);
        gpu_ws_bg2d_configure(0, 0, 0, 0, 64, 0, 84, 1000);
        gpu_ws_bg2d_set_host_arena(0, 0);
        GpuTest::TearDown();
    }
    std::vector<u8> rom_;
};

TEST_F(WidescreenBg2d, HooksAddFourColumnsEachSideAtSixteenByNine) {
    struct Hook {
        const char* what;
        i32 at_43, at_169;
        i32 (*run)();
    };
    const Hook hooks[] = {
        {"column count", 20, 28, [] { return psx_ws_bg2d_cols(20); }},
        {"start column", 5, 1, [] { return psx_ws_bg2d_startcol(5, 63); }},
        {"start x", 100, 36, [] { return psx_ws_bg2d_startx(100); }},
        {"stream right", 100, 164, [] { return psx_ws_bg2d_stream_right(100); }},
        {"packet cap", 0, 1, [] { return psx_ws_bg2d_undercap(999, 500) ? 1 : 0; }},
    };
    for (int wide : {0, 1}) {
        gpu_ws_set_full_2d(1);
        gpu_ws_configure(wide ? 16 : 4, wide ? 9 : 3, 0, 0, 2);
        for (const Hook& h : hooks) {
            SCOPED_TRACE(h.what);
            EXPECT_EQ(h.run(), wide ? h.at_169 : h.at_43);
        }
    }
}

TEST_F(WidescreenBg2d, FillWrapsWithinTheLayerAndRefillClearsLeftOfZero) {
    EXPECT_EQ(bg2d_fill_column(0, 48, 0, 0, 1, nullptr, nullptr), 1);
    for (u32 r = 0; r < 18; ++r) EXPECT_EQ(ring(3, r), tile(1, r & 15, 3)) << r;
    // Page 2 lies past the last page: wraps to page 0 while the camera is inside...
    EXPECT_EQ(bg2d_fill_column(0, 512 + 32, 0, 100, 1, nullptr, nullptr), 1);
    EXPECT_EQ(ring(34, 0), tile(1, 0, 2));
    // ...and is left alone once the camera is past the layer's end.
    psx_write_half(kRing + (35 + 0 * 64) * 2, 0xBEEF);
    EXPECT_EQ(bg2d_fill_column(0, 512 + 48, 0, 600, 1, nullptr, nullptr), 2);
    EXPECT_EQ(ring(35, 0), 0xBEEF);

    // The refill: columns left of x = 0 are cleared, the others read.
    for (u32 r = 0; r < 32; ++r) psx_write_half(kRing + (63 + r * 64) * 2, 0xFFFF);
    gpu_ws_set_full_2d(1);
    gpu_ws_configure(16, 9, 0, 0, 2);
    psx_ws_bg2d_cols(20);
    EXPECT_EQ(ring(63, 0), 0u);
    EXPECT_EQ(ring(63, 16), 0u);
    EXPECT_EQ(gpu_ws_ryl6_refill_cols(), 24u);  // columns 0 .. 23 of the 28
    i32 bad = -1;
    EXPECT_EQ(gpu_ws_ryl6_validate(&bad), 20 * 18);
    EXPECT_EQ(bad, 0);
}

TEST_F(WidescreenBg2d, MisalignedHostArenaIsIgnored) {
    gpu_ws_bg2d_set_host_arena(0x80090010u, 4096);
    EXPECT_EQ(g_bg2d_host_size, 0u);
    gpu_ws_bg2d_set_host_arena(0x80090020u, 4096);
    EXPECT_EQ(g_bg2d_host_size, 4096u);
    EXPECT_EQ(g_bg2d_host_base, 0x00090020u);
}

}  // namespace
