// Instruction cache and execution-unit latencies: the 4 KiB instruction
// cache (line refills and uncached fetch time), the MULT/DIV result
// latency and the GTE busy time. Costs go into the shared cycle
// accounting; refill costs and unit latencies follow the guest-cycle scale.
#include "runtime/core/icache.h"

#include <cstring>

#include "platform/env.h"
#include "runtime/core/cycles.h"

// Tags hold their reset value (1, which no fetch address equals) from
// program start, before psx_icache_reset runs.
#define PSX_TAG_RESET_4 1u, 1u, 1u, 1u
#define PSX_TAG_RESET_32 PSX_TAG_RESET_4, PSX_TAG_RESET_4, PSX_TAG_RESET_4, PSX_TAG_RESET_4, \
    PSX_TAG_RESET_4, PSX_TAG_RESET_4, PSX_TAG_RESET_4, PSX_TAG_RESET_4
#define PSX_TAG_RESET_256 PSX_TAG_RESET_32, PSX_TAG_RESET_32, PSX_TAG_RESET_32, PSX_TAG_RESET_32, \
    PSX_TAG_RESET_32, PSX_TAG_RESET_32, PSX_TAG_RESET_32, PSX_TAG_RESET_32
u32 g_psx_icache_tv[PSX_ICACHE_WORDS] = {PSX_TAG_RESET_256, PSX_TAG_RESET_256, PSX_TAG_RESET_256, PSX_TAG_RESET_256};
#undef PSX_TAG_RESET_256
#undef PSX_TAG_RESET_32
#undef PSX_TAG_RESET_4
int g_psx_icache_active = -1;

// Overlay replay shadows: 0 none, 1 entry recorded, 2 replaying.
static int s_icache_shadow_state = 0;
static u32 s_icache_shadow_entry[PSX_ICACHE_WORDS];
static u32 s_icache_shadow_live[PSX_ICACHE_WORDS];

const u8 PSX_MULT_TAB24[24] = {14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14,
                               10, 10, 10, 10, 10, 10, 10, 10, 10, 7, 7, 7};

const u8 PSX_GTE_LAT_M1[64] = {
    14, 14, 0,  0, 0, 0,  7,  0, 0, 0,  0,  0,  5,  0,  0,  0,   // 0x00-0x0F
    7,  7,  7, 18, 12, 0, 43, 0, 0, 0,  7, 16, 10,  0, 13,  0,   // 0x10-0x1F
    29, 0,  0,  0, 0, 0,  0,  0, 4, 7, 16,  0,  0,  4,  4,  0,   // 0x20-0x2F
    22, 0,  0,  0, 0, 0,  0,  0, 0, 0,  0,  0,  0,  4,  4, 38,   // 0x30-0x3F
};

// A tag no fetch address can equal (fetch addresses are word aligned).
constexpr u32 k_tag_reset = 1;
static_assert(sizeof g_psx_icache_tv / sizeof g_psx_icache_tv[0] == PSX_ICACHE_WORDS);
// Tag bit marking a word of a filled line as not yet valid.
constexpr u32 k_tag_invalid = 2;
// Fetch time of uncached code (KSEG1 and above).
constexpr u32 k_uncached_fetch_cycles = 4;
// Refill time of a line entered at its first word.
constexpr u32 k_refill_cycles = 7;
// Cache-control bits: any of the lock/invalidate/tag-test bits, tag test, code cache on.
constexpr u32 k_cc_isolate_bits = 0x7;
constexpr u32 k_cc_tag_test = 0x4;
constexpr u32 k_cc_code_cache = 0x800;

int psx_icache_enabled() {
    static int s = -1;
    if (s < 0) s = host_env_on_unless_zero("PSX_ICACHE") ? 1 : 0;
    return s;
}

static int icache_model_on() {
    if (g_psx_icache_active < 0) g_psx_icache_active = psx_icache_enabled();
    return g_psx_icache_active;
}

// Guest-cycle scale applied to a cost (the fraction carries between calls).
static u32 scale_cycles(u32 cost) {
    if (g_psx_gcs_recip_q16 == 0x10000u) return cost;
    u64 v = static_cast<u64>(cost) * g_psx_gcs_recip_q16 + g_psx_gcs_frac;
    g_psx_gcs_frac = static_cast<u32>(v & 0xFFFFu);
    u64 scaled = v >> 16;
    return scaled > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<u32>(scaled);
}

// Waits are charged together with the open batch.
static void commit_wait(u64 cycles) {
    while (cycles > 0xFFFFFFFFull) {
        psx_advance_cycles_g(0xFFFFFFFFu);
        cycles -= 0xFFFFFFFFull;
    }
    if (cycles) psx_advance_cycles_g(static_cast<u32>(cycles));
}

void psx_icache_fetch_miss(CPUState* cpu, u32 pc) {
    // A refill ends the free-running load shadow.
    cpu->ld_countdown[cpu->ld_current] = 0;
    cpu->ld_current = 0;
    u32 cost;
    if (pc > 0x9FFFFFFFu) {
        cost = k_uncached_fetch_cycles;
    } else {
        u32 line = pc & ~0xFu;
        u32 first = (pc >> 2) & 3u;
        u32* tags = &g_psx_icache_tv[(pc & 0xFF0u) >> 2];
        for (u32 w = 0; w < 4; ++w) tags[w] = line + 4u * w + (w < first ? k_tag_invalid : 0u);
        cost = k_refill_cycles - first;
    }
    cost = scale_cycles(cost);
    if (cost) psx_advance_cycles_g(cost);
}

void psx_icache_fetch(CPUState* cpu, u32 pc) {
    if (g_ls_replay_active && s_icache_shadow_state != 2) return;
    if (!icache_model_on()) return;
    if (g_psx_icache_tv[(pc & 0xFFCu) >> 2] == pc) return;
    psx_icache_fetch_miss(cpu, pc);
}

void psx_icache_reset() {
    g_psx_icache_active = psx_icache_enabled();
    for (u32& t : g_psx_icache_tv) t = k_tag_reset;
    s_icache_shadow_state = 0;
}

void psx_icache_isc_store(u32 cache_control, u32 address, u32 value) {
    if (g_ls_replay_active && s_icache_shadow_state != 2) return;
    if (!(cache_control & k_cc_isolate_bits) || !(cache_control & k_cc_code_cache)) return;
    if (!icache_model_on()) return;
    u32 line = address & ~0xFu;
    u32 valid = 0;
    if (cache_control & k_cc_tag_test) valid = value << (8u * (address & 3u));
    u32* tags = &g_psx_icache_tv[(address & 0xFF0u) >> 2];
    for (u32 w = 0; w < 4; ++w) tags[w] = line + 4u * w + (((valid >> w) & 1u) ? 0u : k_tag_invalid);
}

int psx_icache_shadow_record_begin() {
    if (s_icache_shadow_state != 0) return 0;
    std::memcpy(s_icache_shadow_entry, g_psx_icache_tv, sizeof g_psx_icache_tv);
    s_icache_shadow_state = 1;
    return 1;
}

int psx_icache_shadow_replay_begin() {
    if (s_icache_shadow_state != 1) return 0;
    std::memcpy(s_icache_shadow_live, g_psx_icache_tv, sizeof g_psx_icache_tv);
    std::memcpy(g_psx_icache_tv, s_icache_shadow_entry, sizeof g_psx_icache_tv);
    s_icache_shadow_state = 2;
    return 1;
}

void psx_icache_shadow_replay_end() {
    if (s_icache_shadow_state != 2) return;
    std::memcpy(g_psx_icache_tv, s_icache_shadow_live, sizeof g_psx_icache_tv);
    s_icache_shadow_state = 0;
}

void psx_icache_shadow_abort() {
    if (s_icache_shadow_state == 2) std::memcpy(g_psx_icache_tv, s_icache_shadow_live, sizeof g_psx_icache_tv);
    s_icache_shadow_state = 0;
}

// ------------------------------------------------------------ MULT / DIV

u32 psx_mult_latency_s(i32 rs) {
    u32 v = static_cast<u32>(rs) ^ static_cast<u32>(rs >> 31);
    return PSX_MULT_TAB24[__builtin_clz(v | 0x400u)];
}

u32 psx_mult_latency_u(u32 rs) { return PSX_MULT_TAB24[__builtin_clz(rs | 0x400u)]; }

u64 psx_muldiv_set(CPUState* cpu, u32 latency) {
    psx_cyc_batch_flush_g();
    cpu->muldiv_ready = psx_cycle_count + scale_cycles(latency);
    return cpu->muldiv_ready;
}

void psx_muldiv_stall(CPUState* cpu) {
    psx_cyc_batch_flush_g();
    u64 now = psx_cycle_count;
    if (now >= cpu->muldiv_ready) return;
    if (cpu->muldiv_ready == now + 1) {
        // A one-cycle wait is free.
        cpu->muldiv_ready = now;
        return;
    }
    u64 d = cpu->muldiv_ready - now;
    u8& countdown = cpu->ld_countdown[cpu->ld_current];
    countdown = d >= countdown ? 0 : static_cast<u8>(countdown - d);
    commit_wait(d);
}

// ------------------------------------------------------------ GTE

u32 psx_gte_cmd_latency(u32 command) { return PSX_GTE_LAT_M1[command & 0x3Fu]; }

void psx_gte_stall(CPUState* cpu) {
    psx_cyc_batch_flush_g();
    if (cpu->gte_ready > psx_cycle_count) commit_wait(cpu->gte_ready - psx_cycle_count);
}

void psx_gte_read(CPUState* cpu, u32 rt) {
    psx_cyc_batch_flush_g();
    u64 d = cpu->gte_ready > psx_cycle_count ? cpu->gte_ready - psx_cycle_count : 0;
    cpu->ld_latency = d > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<u32>(d);
    commit_wait(d);
    cpu->ld_pending = static_cast<u8>(rt & 31u);
}

u64 psx_gte_set(CPUState* cpu, u32 latency) {
    psx_gte_stall(cpu);
    cpu->gte_ready = psx_cycle_count + scale_cycles(latency);
    return cpu->gte_ready;
}
