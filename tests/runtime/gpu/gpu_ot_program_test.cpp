// A guest program of ours (tests/fixtures/dma/ot_draw.c) builds an ordering
// table with DMA OTC, links a small frame into it and sends it to the GPU
// with one linked-list transfer on DMA channel 2, as a game's libraries do.
// VRAM afterwards must hold exactly the frame, drawn in table order.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/core/code_integrity.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/devices/dma.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/sw_renderer.h"
#include "tests/harness/guest_harness.h"

using harness::GuestHarness;

namespace {

constexpr u32 kEntry = 0x80010000u;

struct Image {
    std::vector<u16> px = std::vector<u16>(1024 * 512, 0);
    void rect(int x, int y, int w, int h, u16 c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) px[j * 1024 + i] = c;
    }
};

TEST(GpuOtProgram, LinkedListFrameReachesVramInTableOrder) {
    std::vector<u8> image;
    try {
        image = GuestHarness::read_fixture("ot_draw.bin");
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what() << " (the ot_draw fixture is not built in this tree)";
    }
    GuestHarness h;
    h.use_tables(&harness::k_no_compiled_code);
    h.write_ram(kEntry, image.data(), static_cast<u32>(image.size()));
    dirty_ram_mark_executable_range(kEntry & 0x1FFFFFFFu, static_cast<u32>(image.size()));
    gr_set_backend(0);
    sw_renderer_set_scale(1);
    gpu_init();
    harness::RunReport r = h.call(kEntry);
    ASSERT_EQ(r.stop, harness::Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(h.cpu().gpr[2], 0x00FFFFFFu);  // the walk ended at the table's end marker
    EXPECT_EQ(dma_channel(DMA_GPU)->chcr & 0x01000000u, 0u);

    // The frame as the commands describe it, in the order the table holds
    // them (slot 7 first): fill, red, upload, copy, green over red, triangle.
    Image want;
    want.rect(16, 16, 64, 32, 0x7C00);
    want.rect(20, 20, 30, 10, 0x001F);
    const u16 up[8] = {0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777, 0x0888};
    for (int k = 0; k < 8; ++k) {
        want.px[(100 + k / 4) * 1024 + 200 + k % 4] = up[k];
        want.px[(100 + k / 4) * 1024 + 300 + k % 4] = up[k];
    }
    want.rect(40, 24, 20, 10, 0x03E0);
    // Right triangle (100,100) (140,100) (100,140): top and left edges are
    // drawn, the hypotenuse x + y = 240 is not.
    for (int y = 100; y < 140; ++y)
        for (int x = 100; x < 140; ++x)
            if (x + y < 240) want.px[y * 1024 + x] = 0x7FFF;

    const u16* vram = gpu_get_vram();
    int differences = 0, first = -1;
    for (int i = 0; i < 1024 * 512; ++i)
        if (vram[i] != want.px[i]) {
            if (first < 0) first = i;
            ++differences;
        }
    EXPECT_EQ(differences, 0) << "first at (" << first % 1024 << ", " << first / 1024 << "): got 0x" << std::hex
                              << (first >= 0 ? vram[first] : 0) << ", want 0x" << (first >= 0 ? want.px[first] : 0);
}

}  // namespace
