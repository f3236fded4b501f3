// Guest-cycle scale: the live factor follows the configured N, the mod
// gate and the RAM predicates; the charge paths of the cycle accounting
// read g_psx_gcs_recip_q16 and carry g_psx_gcs_frac.
#include "runtime/core/guest_cycle_scale.h"

#include "runtime/core/compiled_unit.h"
#include "runtime/core/cycles.h"
#include "features/mods/mod_runtime.h"
#include "runtime/core/cycles_pending.h"

namespace {
struct RamPredicate { u32 addr, size, mask, value; };
constexpr u32 k_max_predicates = 8;
constexpr u32 k_max_scale = 64;

u32 s_psx_gcs_cfg = 1;
u32 s_psx_gcs_live = 1;
int s_psx_gcs_gated = 0;
RamPredicate s_psx_gcs_ram[k_max_predicates];
u32 s_psx_gcs_ram_n = 0;
PsxGcsRamReader s_psx_gcs_ram_read = nullptr;

u32 size_mask(u32 size) { return size >= 4 ? 0xFFFFFFFFu : ((1u << (8 * size)) - 1u); }

// The live-scale rule.
void apply_rule() {
    u32 n = s_psx_gcs_cfg;
    if (s_psx_gcs_gated && !g_psx_gcs_mod_gate_open) n = 1;
    else if (s_psx_gcs_ram_n && !g_psx_gcs_ram_gate_open) n = 1;
    if (n == s_psx_gcs_live) return;
    s_psx_gcs_live = n;
    g_psx_gcs_recip_q16 = n == 1 ? PSX_GCS_ONE : (PSX_GCS_ONE + n / 2) / n;
    g_psx_gcs_frac = 0;
}
}  // namespace

// Called by the cycle accounting after the gate flags were restored.
void psx_guest_cycle_scale_refresh() { apply_rule(); }

void psx_guest_cycle_scale_set(u32 n) {
    s_psx_gcs_cfg = n < 1 ? 1 : (n > k_max_scale ? k_max_scale : n);
    apply_rule();
}

void psx_guest_cycle_scale_set_gated(int gated) {
    s_psx_gcs_gated = gated ? 1 : 0;
    apply_rule();
}

void psx_guest_cycle_scale_set_ram_reader(PsxGcsRamReader reader) { s_psx_gcs_ram_read = reader; }

int psx_guest_cycle_scale_ram_gate_add(u32 address, u32 size, u32 mask, u32 value) {
    if (s_psx_gcs_ram_n >= k_max_predicates) return 0;
    if (size != 1 && size != 2 && size != 4) return 0;
    if ((address & 0x1FFFFFFFu) & ((size - 1) | 0x1F800000u)) return 0;
    const u32 m = mask & size_mask(size);
    s_psx_gcs_ram[s_psx_gcs_ram_n++] = RamPredicate{address & 0x1FFFFFFFu, size, m, value & m};
    g_psx_gcs_ram_gate_open = 0;
    apply_rule();
    return 1;
}

void psx_guest_cycle_scale_ram_gate_clear() {
    s_psx_gcs_ram_n = 0;
    g_psx_gcs_ram_gate_open = 0;
    apply_rule();
}

void psx_guest_cycle_scale_vblank() {
    if (!s_psx_gcs_ram_n || !s_psx_gcs_ram_read) return;
    int open = 1;
    for (u32 i = 0; i < s_psx_gcs_ram_n && open; ++i) {
        const RamPredicate& p = s_psx_gcs_ram[i];
        if ((s_psx_gcs_ram_read(p.addr, p.size) & p.mask) != p.value) open = 0;
    }
    if (open == g_psx_gcs_ram_gate_open) return;
    g_psx_gcs_ram_gate_open = open;
    apply_rule();
}

int psx_mod_set_guest_cycle_scale_gate(int open) {
    const int scope = psx_mod_host_output_scope();
    if (scope) return scope;
    g_psx_gcs_mod_gate_open = open ? 1 : 0;
    apply_rule();
    return 0;
}

u32 psx_guest_cycle_scale_config() { return s_psx_gcs_cfg; }
u32 psx_guest_cycle_scale_live() { return s_psx_gcs_live; }

void psx_guest_cycle_scale_snapshot(u32 out[3]) {
    out[0] = g_psx_gcs_frac & 0xFFFFu;
    out[1] = g_psx_gcs_mod_gate_open ? 1u : 0u;
    out[2] = g_psx_gcs_ram_gate_open ? 1u : 0u;
}

void psx_guest_cycle_scale_restore(const u32 in[3]) {
    g_psx_gcs_mod_gate_open = in[1] ? 1 : 0;
    g_psx_gcs_ram_gate_open = in[2] ? 1 : 0;
    apply_rule();
    g_psx_gcs_frac = g_psx_gcs_recip_q16 != PSX_GCS_ONE ? (in[0] & 0xFFFFu) : 0;
}

void psx_guest_cycle_scale_reset() {
    s_psx_gcs_cfg = 1;
    s_psx_gcs_gated = 0;
    s_psx_gcs_ram_n = 0;
    s_psx_gcs_ram_read = nullptr;
    g_psx_gcs_mod_gate_open = 0;
    g_psx_gcs_ram_gate_open = 0;
    s_psx_gcs_live = 1;
    g_psx_gcs_recip_q16 = PSX_GCS_ONE;
    g_psx_gcs_frac = 0;
}
