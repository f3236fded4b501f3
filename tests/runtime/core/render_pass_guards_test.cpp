// Render-pass guards: which device reads are refused, which guest stores the
// rollback can undo (and the drop class of the others), and the VRAM write
// journal's policy and rollback.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/core/cycles.h"
#include "runtime/core/render_pass.h"

namespace {

TEST(RenderPassGuards, StoreClasses) {
    std::vector<u8> ram(0x800000, 0);
    u8 scratch[1024] = {};
    static std::vector<u32> written;
    written.clear();
    RenderPassStoreContext ctx{ram.data(), 0x200000, scratch, 1024, 0,
                               [](u32 phys, u32, int) { written.push_back(phys); }};
    const struct {
        u32 addr, value, width;
        int want;
    } cases[] = {
        {0x80001000u, 0x11223344u, 4, -1},      // RAM
        {0x1F800010u, 0xAAu, 1, -1},            // scratchpad
        {0x1F8010F0u, 0x01u, 1, -1},            // DPCR byte, passed through
        {0x1F801070u, 0x01u, 4, -1},            // interrupt status
        {0x1F8010A0u, 0x01u, 4, -1},            // GPU DMA channel
        {0x1F8010C0u, 0x01u, 4, RP_DROP_DMA},   // channel 4 MADR
        {0x1F801D80u, 0x3FFFu, 2, RP_DROP_SPU}, // SPU main volume
        {0x1F801801u, 0x01u, 1, RP_DROP_CD},
        {0x1F801104u, 0x01u, 2, RP_DROP_TIMER},
        {0x1F801814u, 0x00000000u, 4, RP_DROP_GPU},  // GP1 reset
        {0x1F801814u, 0x10000007u, 4, -1},           // GP1 info request
        {0x1F801814u, 0x04000000u, 4, -1},           // GP1 DMA direction
        {0x1F801810u, 0x1234u, 2, RP_DROP_GPU},      // GP0 halfword
        {0x1F801810u, 0xE1000000u, 4, -1},           // GP0 word
        {0x1F801050u, 0x01u, 4, RP_DROP_OTHER},      // serial port
        {0xC0000000u, 0x01u, 4, RP_DROP_OTHER},      // above KSEG1
        {0x1F000000u, 0x01u, 4, RP_DROP_OTHER},      // between RAM and the scratchpad
        {0x1F804000u, 0x01u, 4, RP_DROP_OTHER},      // past the I/O window
    };
    for (const auto& c : cases) {
        EXPECT_EQ(render_pass_store_to(&ctx, c.addr, c.value, c.width), c.want) << std::hex << c.addr;
        EXPECT_EQ(render_pass_mmio_class(c.addr & 0x1FFFFFFFu, c.value, c.width),
                  (c.addr & 0x1FFFFFFFu) < 0x1F801000u ? RP_DROP_OTHER : c.want)
            << std::hex << c.addr;
    }
    EXPECT_EQ(ram[0x1000], 0x44);
    EXPECT_EQ(ram[0x1003], 0x11);
    EXPECT_EQ(scratch[0x10], 0xAA);
    EXPECT_EQ(written, (std::vector<u32>{0x1F8010F0u, 0x1F801070u, 0x1F8010A0u, 0x1F801814u, 0x1F801814u,
                                         0x1F801810u}));
}

TEST(RenderPassGuards, RamMirrorsAndIsolatedCache) {
    std::vector<u8> ram(0x800000, 0);
    u8 scratch[1024] = {};
    RenderPassStoreContext ctx{ram.data(), 0x200000, scratch, 1024, 0, nullptr};
    EXPECT_EQ(render_pass_store_to(&ctx, 0x80600000u, 0x5Au, 1), -1);
    EXPECT_EQ(ram[0], 0x5A);
    ctx.ram_size = 0x800000;
    EXPECT_EQ(render_pass_store_to(&ctx, 0x80600000u, 0x6Bu, 1), -1);
    EXPECT_EQ(ram[0x600000], 0x6B);
    // A word straddling the end of the scratchpad keeps only its inside bytes.
    EXPECT_EQ(render_pass_store_to(&ctx, 0x1F8003FEu, 0x44332211u, 4), -1);
    EXPECT_EQ(scratch[0x3FE], 0x11);
    EXPECT_EQ(scratch[0x3FF], 0x22);
    ctx.cache_isolated = 1;
    EXPECT_EQ(render_pass_store_to(&ctx, 0x80000010u, 0xFFu, 1), -1);
    EXPECT_EQ(ram[0x10], 0);
}

TEST(RenderPassGuards, DeviceReadsOutsideAPass) {
    g_psx_render_pass_active = 0;
    EXPECT_EQ(render_pass_mmio_read_allowed(0x1F801040u, 4), 1);
    RenderPassStats st{};
    render_pass_get_stats(&st);
    EXPECT_EQ(st.device_reads, 0u);
}

TEST(RenderPassGuards, JournalPolicyAndRollback) {
    VramWriteJournal j{};
    std::vector<u16> vram(1024 * 512);
    for (std::size_t i = 0; i < vram.size(); ++i) vram[i] = static_cast<u16>(i * 7);
    const std::vector<u16> before = vram;
    // Pass rectangle (100, 100, 50, 50).
    i32 x = 90, y = 120, w = 20, h = 5;  // half inside
    ASSERT_EQ(render_pass_vram_policy(&j, 100, 100, 50, 50, 1024, 512, 1, &x, &y, &w, &h), 1);
    ASSERT_EQ(render_pass_journal_add(&j, vram.data(), 1024, x, y, w, h), 0);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) vram[(y + r) * 1024 + x + c] = 0xFFFF;
    i32 x2 = 92, y2 = 121, w2 = 4, h2 = 2;  // inside the entry
    EXPECT_EQ(render_pass_vram_policy(&j, 100, 100, 50, 50, 1024, 512, 1, &x2, &y2, &w2, &h2), 0);
    i32 x3 = 110, y3 = 110, w3 = 10, h3 = 10;  // inside the pass
    EXPECT_EQ(render_pass_vram_policy(&j, 100, 100, 50, 50, 1024, 512, 1, &x3, &y3, &w3, &h3), 0);
    i32 x4 = 0, y4 = 0, w4 = 4, h4 = 4;
    EXPECT_EQ(render_pass_vram_policy(&j, 100, 100, 50, 50, 1024, 512, 0, &x4, &y4, &w4, &h4), 2);
    // Clipping at the VRAM edge; nothing left is allowed.
    i32 x5 = -10, y5 = 500, w5 = 20, h5 = 40;
    EXPECT_EQ(render_pass_vram_policy(&j, 100, 100, 50, 50, 1024, 512, 1, &x5, &y5, &w5, &h5), 1);
    EXPECT_EQ(x5, 0);
    EXPECT_EQ(w5, 10);
    EXPECT_EQ(h5, 12);
    i32 x6 = 1030, y6 = 0, w6 = 4, h6 = 4;
    EXPECT_EQ(render_pass_vram_policy(&j, 100, 100, 50, 50, 1024, 512, 1, &x6, &y6, &w6, &h6), 0);
    // Fill to 63 entries; the 64th widens to all of VRAM, then nothing more.
    for (int i = 1; i < 63; ++i) ASSERT_EQ(render_pass_journal_add(&j, vram.data(), 1024, i * 2, 0, 1, 1), i);
    i32 x7 = 600, y7 = 10, w7 = 3, h7 = 3;
    ASSERT_EQ(render_pass_vram_policy(&j, 100, 100, 50, 50, 1024, 512, 1, &x7, &y7, &w7, &h7), 1);
    EXPECT_EQ(x7, 0);
    EXPECT_EQ(w7, 1024);
    EXPECT_EQ(h7, 512);
    ASSERT_EQ(render_pass_journal_add(&j, vram.data(), 1024, x7, y7, w7, h7), 63);
    vram[300 * 1024 + 700] = 1;
    i32 x8 = 700, y8 = 300, w8 = 1, h8 = 1;  // inside the whole-VRAM entry
    EXPECT_EQ(render_pass_vram_policy(&j, 100, 100, 50, 50, 1024, 512, 1, &x8, &y8, &w8, &h8), 0);
    EXPECT_EQ(render_pass_journal_add(&j, vram.data(), 1024, 0, 0, 1, 1), -1);
    render_pass_journal_rollback(&j, vram.data(), 1024);
    EXPECT_EQ(j.count, 0);
    EXPECT_TRUE(vram == before);
    render_pass_journal_free(&j);
    EXPECT_EQ(j.pixels[0], nullptr);
    EXPECT_EQ(j.capacity[63], 0u);
}

TEST(RenderPassGuards, JournalFullRefuses) {
    VramWriteJournal j{};
    std::vector<u16> vram(1024 * 512);
    for (int i = 0; i < RP_JOURNAL_MAX; ++i) ASSERT_GE(render_pass_journal_add(&j, vram.data(), 1024, i, 0, 1, 1), 0);
    i32 x = 900, y = 400, w = 2, h = 2;
    EXPECT_EQ(render_pass_vram_policy(&j, 0, 0, 10, 10, 1024, 512, 1, &x, &y, &w, &h), 2);
    render_pass_journal_free(&j);
}

}  // namespace
