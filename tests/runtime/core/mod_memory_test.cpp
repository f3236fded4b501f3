// Mod memory arenas: allocation, guest visibility of the used bytes, the
// snapshot section, and the render-pass page log.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/core/cycles.h"
#include "runtime/core/memory.h"
#include "runtime/core/mod_memory.h"

namespace {

struct ModMemory : testing::Test {
    void SetUp() override { psx_mod_memory_reset(); }
    void TearDown() override {
        g_psx_render_pass_active = 0;
        psx_mod_memory_reset();
    }
};

TEST_F(ModMemory, AllocationAlignsGrowsAndRefuses) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(psx_mod_memory_alloc(4, 3), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "corvane: mod rejected: psx_mod_memory_alloc(len 4, align 3)\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(psx_mod_memory_alloc(16, 0), 0x9F000000u);
    EXPECT_EQ(psx_mod_memory_alloc(8, 16), 0x9F000010u);
    EXPECT_EQ(psx_mod_memory_alloc(0, 0), 0u);
    EXPECT_EQ(psx_mod_memory_alloc(4, 3), 0u);
    EXPECT_EQ(psx_mod_memory_alloc(4, 8192), 0u);
    psx_mod_memory_reset();
    EXPECT_EQ(psx_mod_memory_alloc(0x100001, 0), 0u);
    EXPECT_EQ(psx_mod_memory_alloc(0x100000, 0), 0x9F000000u);
    EXPECT_EQ(psx_mod_memory_alloc(1, 0), 0u);
    EXPECT_EQ(psx_mod_gpu_dma_memory_alloc(64, 4), 0x80800000u);
    EXPECT_EQ(psx_mod_gpu_dma_memory_alloc(0x800000, 0), 0u);
    (void)testing::internal::GetCapturedStderr();
}

TEST_F(ModMemory, GuestSeesOnlyTheUsedBytesAndPacketKeysNameTheArena) {
    ASSERT_EQ(psx_mod_gpu_dma_memory_alloc(8, 0), 0x80800000u);
    psx_write_word(0x80800004u, 0x12345678u);
    EXPECT_EQ(psx_read_word(0x80800004u), 0x12345678u);
    EXPECT_EQ(psx_read_word(0x80800008u), 0u);  // beyond the used size: not the arena
    EXPECT_EQ(psx_gpu_packet_key(0x80800004u), 0x800004u);
    EXPECT_EQ(psx_gpu_packet_key(0x80800008u), 0x800008u & g_psx_ram_mask & 0x7FFFFCu);
    EXPECT_EQ(psx_mod_gpu_dma_resolve_address(0x800006u), 0x800004u);
    EXPECT_EQ(psx_mod_gpu_dma_memory_contains(0x80800000u, 8), 1);
    EXPECT_EQ(psx_mod_gpu_dma_memory_contains(0x80800004u, 8), 0);
    EXPECT_EQ(psx_mod_gpu_dma_memory_contains(0x80800000u, 0), 0);
}

TEST_F(ModMemory, SnapshotRoundTripsAndRefusesAForeignLayout) {
    EXPECT_EQ(psx_mod_memory_snapshot_bytes(), 0u);
    EXPECT_EQ(psx_mod_memory_layout_cookie(), 0u);
    ASSERT_NE(psx_mod_memory_alloc(4, 0), 0u);
    ASSERT_NE(psx_mod_gpu_dma_memory_alloc(8, 0), 0u);
    mod_memory[0] = 0xAA;
    mod_gpu_dma_memory[7] = 0xBB;
    ASSERT_EQ(psx_mod_memory_snapshot_bytes(), 28u);
    EXPECT_EQ(psx_mod_memory_layout_cookie(), (4u * 0x01000193u) ^ 8u ^ 0x4D4F4402u);
    std::vector<u8> body(28);
    psx_mod_memory_snapshot_write(body.data());
    EXPECT_EQ(body[16], 0xAA);
    EXPECT_EQ(body[27], 0xBB);
    mod_memory[0] = 0;
    mod_gpu_dma_memory[7] = 0;
    ASSERT_EQ(psx_mod_memory_snapshot_read(body.data(), 28), 1);
    EXPECT_EQ(mod_memory[0], 0xAA);
    EXPECT_EQ(mod_gpu_dma_memory[7], 0xBB);

    mod_memory[0] = 0x11;
    std::vector<u8> bad = body;
    bad[6] = 0;  // second word not 0x800000
    EXPECT_EQ(psx_mod_memory_snapshot_validate(bad.data(), 28), 0);
    EXPECT_EQ(psx_mod_memory_snapshot_read(bad.data(), 28), 0);
    EXPECT_EQ(psx_mod_memory_snapshot_read(body.data(), 27), 0);
    bad = body;
    bad[8] = 5;  // another general arena size
    EXPECT_EQ(psx_mod_memory_snapshot_read(bad.data(), 28), 0);
    EXPECT_EQ(mod_memory[0], 0x11);  // nothing changed by the refusals
}

TEST_F(ModMemory, RenderPassLogsAPageOnceAndRollsItBack) {
    ASSERT_NE(psx_mod_memory_alloc(0x2000, 0), 0u);
    mod_memory[0x10] = 0x5A;
    const u64 pages = g_render_pass_mod_pages;
    const u64 before = render_pass_mod_arenas_hash();
    g_psx_render_pass_active = 1;
    EXPECT_EQ(render_pass_store(0x9F000010u, 0x01020304u, 4), 1);
    EXPECT_EQ(render_pass_store(0x9F000020u, 0xFFu, 1), 1);
    EXPECT_EQ(g_render_pass_mod_pages - pages, 1u);
    EXPECT_EQ(mod_memory[0x10], 0x04);
    EXPECT_NE(render_pass_mod_arenas_hash(), before);
    render_pass_mod_arenas_rollback();
    g_psx_render_pass_active = 0;
    EXPECT_EQ(mod_memory[0x10], 0x5A);
    EXPECT_EQ(mod_memory[0x20], 0);
    EXPECT_EQ(render_pass_mod_arenas_hash(), before);
}

}  // namespace
