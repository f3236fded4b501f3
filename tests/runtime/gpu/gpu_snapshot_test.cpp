// After a snapshot load the renderer draws with the loaded drawing state:
// the mask bits and the texture window reach it, not only the GPU's
// registers.
#include <vector>

#include "gpu_test_util.h"

namespace {

class GpuSnapshotTest : public GpuTest {
protected:
    static std::vector<u8> take() {
        std::vector<u8> b(gpu_snapshot_bytes());
        gpu_snapshot_write(b.data());
        return b;
    }
    static void load(const std::vector<u8>& b) { ASSERT_EQ(gpu_snapshot_read(b.data(), static_cast<u32>(b.size())), 1); }
};

TEST_F(GpuSnapshotTest, LoadedMaskBitsReachTheRenderer) {
    open_area();
    gp0({0xE6000003u});  // set and check the mask bit
    const std::vector<u8> masked = take();
    gp0({0xE6000000u});
    load(masked);
    set_px(6, 5, 0x8000u | 0x1234u);
    gp0({0x680000F8u, 5u << 16 | 5u});  // 1x1 red at (5,5)
    gp0({0x680000F8u, 5u << 16 | 6u});  // and at (6,5), which is masked
    EXPECT_EQ(px(5, 5), 0x8000u | 0x1Fu);
    EXPECT_EQ(px(6, 5), 0x8000u | 0x1234u);
}

TEST_F(GpuSnapshotTest, LoadedTextureWindowReachesTheRenderer) {
    open_area();
    set_px(0, 0, 0x0111u);
    set_px(8, 0, 0x0222u);
    gp0({0xE1000100u});        // 15-bit texels from the page at (0,0)
    gp0({0xE200001Fu});        // window: u keeps its low three bits
    const std::vector<u8> windowed = take();
    gp0({0xE2000000u});
    load(windowed);
    gp0({0x6D000000u, 100u << 16 | 100u, 0u << 8 | 8u});  // 1x1 raw texture at u = 8
    EXPECT_EQ(px(100, 100), 0x0111u);
}

}  // namespace
