// Render-pass checkpoint: what a pass changes comes back bit-exactly, the
// state hash sees RAM changes until the restore, and the nesting checks
// report host state a pass left unbalanced.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "features/overlays/overlay_loader.h"
#include "runtime/core/cycles.h"
#include "runtime/core/memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/core/render_pass.h"
#include "runtime/devices/interrupts.h"

namespace {

class RenderPassCheckpoint : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static std::vector<u8> rom(PSX_ROM_SIZE, 0);
        ASSERT_EQ(memory_init_with_rom(rom.data(), PSX_ROM_SIZE), 1);
    }
    CPUState cpu{};
};

TEST_F(RenderPassCheckpoint, RestoreIsBitExactAndHashFollows) {
    u8* ram = memory_get_ram_ptr();
    for (u32 i = 0; i < 4096; ++i) ram[i * 97 % memory_get_ram_bytes()] = static_cast<u8>(i);
    cpu.gpr[4] = 0x1234;
    const std::vector<u8> ram_before(ram, ram + memory_get_ram_bytes());
    const std::vector<u8> scratch_before(memory_get_scratchpad_ptr(), memory_get_scratchpad_ptr() + 1024);
    // The hash covers the DMA registers once the checkpoint holds their copy.
    ASSERT_EQ(checkpoint_save(&cpu), 1);
    EXPECT_EQ(checkpoint_failure(), nullptr);
    const u64 h0 = state_hash(&cpu);
    EXPECT_EQ(state_hash(&cpu), h0);
    ram[0x1F0000] ^= 0x5A;
    memory_get_scratchpad_ptr()[7] = 0x77;
    cpu.gpr[4] = 0;
    cpu.hi = 9;
    const u32 mask_before = i_mask;
    i_mask ^= 0x3;
    g_guest_store_count += 5;
    EXPECT_NE(state_hash(&cpu), h0);
    checkpoint_restore(&cpu);
    EXPECT_EQ(state_hash(&cpu), h0);
    EXPECT_EQ(std::memcmp(ram, ram_before.data(), ram_before.size()), 0);
    EXPECT_EQ(std::memcmp(memory_get_scratchpad_ptr(), scratch_before.data(), 1024), 0);
    EXPECT_EQ(cpu.gpr[4], 0x1234u);
    EXPECT_EQ(cpu.hi, 0u);
    EXPECT_EQ(i_mask, mask_before);
}

TEST_F(RenderPassCheckpoint, HashWordsAndTail) {
    // Eight bytes mix as one little-endian word, the rest byte by byte.
    const u8 bytes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    u64 want = RP_HASH_START;
    want = (want ^ 0x0807060504030201ull) * 0x100000001B3ull;
    want = (want ^ 9ull) * 0x100000001B3ull;
    EXPECT_EQ(render_pass_hash_bytes(RP_HASH_START, bytes, 9), want);
}

TEST_F(RenderPassCheckpoint, RamGrowthKeepsTheLargerCopy) {
    ASSERT_EQ(psx_mod_set_main_ram_8mb(1), 1);
    psx_ram_apply_size_request();
    ASSERT_EQ(memory_get_ram_bytes(), 0x800000u);
    u8* ram = memory_get_ram_ptr();
    ram[0x7FFFFF] = 0x42;
    ASSERT_EQ(checkpoint_save(&cpu), 1);
    ram[0x7FFFFF] = 0;
    checkpoint_restore(&cpu);
    EXPECT_EQ(ram[0x7FFFFF], 0x42);
    psx_mod_set_main_ram_8mb(0);
    psx_ram_apply_size_request();
    ASSERT_EQ(memory_get_ram_bytes(), 0x200000u);
    ram[5] = 1;
    ASSERT_EQ(checkpoint_save(&cpu), 1);
    ram[5] = 2;
    checkpoint_restore(&cpu);
    EXPECT_EQ(ram[5], 1);
}

TEST_F(RenderPassCheckpoint, NestingChecks) {
    ASSERT_EQ(checkpoint_save(&cpu), 1);
    EXPECT_EQ(nesting_balanced(), 1);
    // The DMA channel and the safe resume point are not compared.
    const int channel = g_dma_cur_ch;
    g_dma_cur_ch = 3;
    EXPECT_EQ(nesting_balanced(), 1);
    ++g_call_unit_depth;
    EXPECT_EQ(nesting_balanced(), 0);
    EXPECT_EQ(nesting_describe(static_cast<u32>(g_psx_cyc_bb_defer)), 1);
    EXPECT_STREQ(render_pass_abort_detail(), "call unit +1");
    ++g_host_store_depth;
    EXPECT_EQ(nesting_describe(static_cast<u32>(g_psx_cyc_bb_defer) - 2), 3);
    EXPECT_STREQ(render_pass_abort_detail(), "cycle deferral +2, call unit +1, host store depth +1");
    checkpoint_restore(&cpu);
    EXPECT_EQ(nesting_balanced(), 1);
    EXPECT_EQ(g_dma_cur_ch, channel);
}

}  // namespace
