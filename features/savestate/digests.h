// State digests: CRC-32 fingerprints of the emulated machine, one per
// device or group of devices, and their combinations. Equal states give
// equal digests; one differing byte in a covered region changes the digest
// of that region and of every combination holding it. Emulation thread only.
#pragma once
#include "runtime/core/cpu_state.h"
#include "runtime/core/types.h"

struct CoreDigestParts {
    u32 cpu, clk, tim, ram, dirty, mod, core;
};
struct SioDigestParts {
    u32 regs, pads, card, pace, tail;
};

u32 netplay_cdrom_digest();
u32 netplay_av_digest();
void netplay_core_digest_parts(const CPUState* cpu, CoreDigestParts* parts);
u32 netplay_core_digest(const CPUState* cpu);
u32 netplay_spu_regs_digest();
u32 netplay_spu_digest();
u32 netplay_mdec_digest();
u32 netplay_aux_digest();
u32 netplay_spad_digest();
u32 netplay_dma_digest();
u32 netplay_sio_digest();
void netplay_sio_digest_parts(SioDigestParts* parts);
u32 netplay_baseline_ext_digest();
u32 netplay_master_digest(const CPUState* cpu);
