// Instruction cache and execution-unit latencies (MULT/DIV, GTE).
#pragma once
#include "runtime/core/cpu_state.h"

// Tag words of the 4 KiB instruction cache, one per instruction word,
// indexed by address bits 2-11. A tag holds the line address plus 4 x the
// word's index in its 16-byte line, plus 2 while the word is invalid; a
// word hits exactly when its tag equals the fetch address.
constexpr u32 PSX_ICACHE_WORDS = 1024;
extern u32 g_psx_icache_tv[PSX_ICACHE_WORDS];
// The model switch in force: -1 until the first fetch or reset, then 0/1.
extern int g_psx_icache_active;

// MULT latencies by leading-zero count; GTE command latencies by opcode.
extern const u8 PSX_MULT_TAB24[24];
extern const u8 PSX_GTE_LAT_M1[64];
// Latency of DIV and DIVU.
constexpr u32 PSX_DIV_LATENCY = 37;

// PSX_ICACHE, read once: 1 unless the value begins with '0'.
int psx_icache_enabled();
// Charges the instruction fetch at pc (repeated fetches of a cached line are free).
void psx_icache_fetch(CPUState* cpu, u32 pc);
// The cache model after a failed tag comparison: refill or uncached fetch.
void psx_icache_fetch_miss(CPUState* cpu, u32 pc);
// Start-up: takes the switch and invalidates every tag.
void psx_icache_reset();
// A store made while SR.IsC is set; cache_control is the value of 0xFFFE0130.
void psx_icache_isc_store(u32 cache_control, u32 address, u32 value);
// Shadow copies of the tags for native overlay replays.
int psx_icache_shadow_record_begin();
int psx_icache_shadow_replay_begin();
void psx_icache_shadow_replay_end();
void psx_icache_shadow_abort();

// MULT/DIV unit.
u32 psx_mult_latency_s(i32 rs);
u32 psx_mult_latency_u(u32 rs);
// Starts a MULT/DIV result latency; returns the cycle at which it is ready.
u64 psx_muldiv_set(CPUState* cpu, u32 latency);
// MFHI/MFLO: waits until the MULT/DIV result is ready.
void psx_muldiv_stall(CPUState* cpu);

// GTE busy time.
u32 psx_gte_cmd_latency(u32 command);
// Called by the GTE at the end of every command; returns the ready cycle.
u64 psx_gte_set(CPUState* cpu, u32 latency);
// Waits out the GTE's busy time before a GTE transfer.
void psx_gte_stall(CPUState* cpu);
// MFC2/CFC2: waits out the GTE and arms the destination like a load.
void psx_gte_read(CPUState* cpu, u32 rt);
