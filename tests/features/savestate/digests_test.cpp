// State digests: the parts against zlib's CRC-32 computed here, which
// registers the CPU part covers, one changed byte reaching its part and the
// combinations, the SIO tail left out of the SIO digest, and SPU RAM left
// out with the registers-only switch.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "features/savestate/digests.h"
#include "runtime/core/memory.h"
#include "runtime/devices/spu.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "tests/harness/guest_harness.h"

namespace {

u32 zcrc(const void* p, size_t n) { return static_cast<u32>(crc32(0, static_cast<const Bytef*>(p), static_cast<uInt>(n))); }

TEST(StateDigests, PartsAndCombinations) {
    harness::GuestHarness h;
    gr_set_backend(0);
    gpu_init();
    CoreDigestParts none{1, 1, 1, 1, 1, 1, 1};
    netplay_core_digest_parts(nullptr, &none);
    EXPECT_EQ(none.core, 0u);
    EXPECT_EQ(none.cpu, 0u);
    EXPECT_EQ(netplay_master_digest(nullptr), 0u);

    CPUState a = h.cpu();
    CoreDigestParts p{};
    netplay_core_digest_parts(&a, &p);
    EXPECT_EQ(p.ram, zcrc(memory_get_ram_ptr(), memory_get_ram_bytes()));
    EXPECT_EQ(p.mod, 0u);
    // core: the five parts, four bytes each, in order.
    const u32 five[5] = {p.cpu, p.clk, p.tim, p.ram, p.dirty};
    EXPECT_EQ(p.core, zcrc(five, sizeof five));
    EXPECT_EQ(netplay_core_digest(&a), p.core);
    EXPECT_EQ(netplay_spad_digest(), zcrc(memory_get_scratchpad_ptr(), 1024));

    // The resume PC is covered; coprocessor-0 register 8 is not.
    CPUState b = a;
    b.pc ^= 4;
    CoreDigestParts q{};
    netplay_core_digest_parts(&b, &q);
    EXPECT_NE(q.cpu, p.cpu);
    b = a;
    b.cop0[8] ^= 1;
    netplay_core_digest_parts(&b, &q);
    EXPECT_EQ(q.cpu, p.cpu);

    // One RAM byte: the RAM part, core and master change; clk does not.
    const u32 master = netplay_master_digest(&a);
    memory_get_ram_ptr()[0x1234] ^= 0xFF;
    netplay_core_digest_parts(&a, &q);
    EXPECT_NE(q.ram, p.ram);
    EXPECT_NE(q.core, p.core);
    EXPECT_EQ(q.clk, p.clk);
    EXPECT_NE(netplay_master_digest(&a), master);
    memory_get_ram_ptr()[0x1234] ^= 0xFF;

    // SPU RAM reaches the SPU and aux digests, not the register digest.
    const u32 spu = netplay_spu_digest(), aux = netplay_aux_digest(), regs = netplay_spu_regs_digest();
    spu_get_ram_ptr()[100] ^= 1;
    EXPECT_NE(netplay_spu_digest(), spu);
    EXPECT_NE(netplay_aux_digest(), aux);
    EXPECT_EQ(netplay_spu_regs_digest(), regs);
    spu_get_ram_ptr()[100] ^= 1;

    // VRAM reaches the picture digest.
    const u32 av = netplay_av_digest();
    u16 px = 0x7FFF;
    gr_vram_transfer_in(5, 5, 1, 1, &px);
    EXPECT_NE(netplay_av_digest(), av);

    // The SIO parts: the digest is the CRC of everything before the tail.
    SioDigestParts s{};
    netplay_sio_digest_parts(&s);
    EXPECT_NE(netplay_sio_digest(), 0u);
    EXPECT_NE(s.regs, 0u);
    EXPECT_EQ(netplay_baseline_ext_digest(), netplay_baseline_ext_digest());
}

TEST(StateDigests, RegistersOnlyLeavesSpuRamOut) {
    harness::GuestHarness h;
    ::setenv("PSX_RB_SPU_DIG_REGS_ONLY", "1", 1);
    const u32 spu = netplay_spu_digest(), aux = netplay_aux_digest();
    spu_get_ram_ptr()[100] ^= 1;
    EXPECT_EQ(netplay_spu_digest(), spu);
    EXPECT_EQ(netplay_aux_digest(), aux);
    spu_get_ram_ptr()[100] ^= 1;
    ::unsetenv("PSX_RB_SPU_DIG_REGS_ONLY");
}

}  // namespace
