// Dispatch of guest addresses to native overlay functions, the framing of a
// native call, the entry points native code calls back through the runtime
// table, and the loader's start-up with its environment switches.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "features/overlays/overlay_internal.h"
#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/cycles.h"
#include "runtime/core/data_shards.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/idle_skip.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/interrupts.h"

void (*g_overlay_flush_pending_cycles)() = nullptr;
int g_call_unit_depth = 0;
int s_active_stack[64];
int s_active_depth = 0;
u32 s_native_inprogress = 0;
int s_native_exec = 1;
int g_native_bad_entry = 0;
int s_suppress_irq = 0;
u64 s_irq_callcount = 0;
u64 s_irq_suppressed = 0;
u64 s_interior_gated = 0;

namespace {

struct NativeRingRecord {
    u32 address, crc, frame;
    u64 seq;
    i32 returned;
};
constexpr u32 k_nring = 16384;
NativeRingRecord s_nring[k_nring];
u64 s_nring_seq = 0;

struct HotSlot {
    u32 addr;
    u64 count;
};
HotSlot s_native_hot[256];
int s_perf_diag = 0;

u64 s_dispatch_native = 0, s_dispatch_interp = 0, s_native_calls = 0, s_would_run_native = 0;
u64 s_segment_native = 0, s_segment_alias_interp = 0;

// The CPS probe: how the range path handles one physical address.
struct CpsProbe {
    u32 pc;
    u64 count;
    u32 chosen;
    int ci, nranges, validated, outcome, covering;
} s_cps = {0, 0, 0, -2, -1, -1, -1, 0};

std::vector<u32> s_native_block;
u64 s_native_block_hits = 0;

// Interrupt-check control of native code.
u32 s_irq_ratelimit = 0;
u32 s_irq_budget_cycles = 0;
i64 s_irq_last_check_cycle = -1;
int s_irq_no_cdrom = 0, s_irq_defer_cdrom = 0, s_irq_post_pump = 0;
u64 s_ci_skip_unit = 0, s_ci_skip_supp = 0, s_ci_skip_none = 0, s_ci_skip_sr = 0, s_ci_skip_deliv = 0, s_ci_enter = 0;
int s_unit_defer = -1;

int s_bad_owner = -1;
u32 s_bad_pc = 0;
u64 s_bad_count = 0;

bool env_flag(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && *v != '0';
}

// Unsigned 32-bit number with a base prefix; beyond 32 bits 0xFFFFFFFF.
u32 env_number(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    unsigned base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        base = 8;
    }
    u64 v = 0;
    for (;; ++p) {
        int d;
        if (*p >= '0' && *p <= '9') d = *p - '0';
        else if (*p >= 'a' && *p <= 'f') d = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F') d = *p - 'A' + 10;
        else break;
        if (static_cast<unsigned>(d) >= base) break;
        v = v * base + static_cast<unsigned>(d);
        if (v > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    }
    return static_cast<u32>(v);
}

bool in_dynamic_ram(u32 p) { return p < 0x10000u || p >= g_overlay_region_floor || dirty_ram_is_dirty(p); }

int native_call(CPUState* cpu, int ci, u32 ring_addr) {
    OverlayCandidate& x = s_cand[ci];
    NativeRingRecord& rec = s_nring[s_nring_seq % k_nring];
    rec = {ring_addr, x.crc, s_frame_count, ++s_nring_seq, 0};
    const u32 prev_inprogress = s_native_inprogress;
    ++s_native_calls;
    s_native_inprogress = x.entry;
    if (s_perf_diag) {
        HotSlot& h = s_native_hot[((x.entry >> 2) * 177u) & 255u];
        if (h.addr == x.entry) ++h.count;
        else h = {x.entry, 1};
    }
    const bool pushed = s_active_depth < 64;
    if (pushed) s_active_stack[s_active_depth++] = ci;
    ++s_dispatch_native;
    void (*const saved_flush)() = g_overlay_flush_pending_cycles;
    const int saved_phase = g_exec_phase;
    if (saved_flush) saved_flush();
    g_overlay_flush_pending_cycles = x.owner >= 0 && x.owner < MAX_LOADED_DLLS ? s_dll_flush[x.owner] : nullptr;
    g_exec_phase = PSX_PHASE_OVERLAY;
    x.function(cpu);
    if (g_overlay_flush_pending_cycles) g_overlay_flush_pending_cycles();
    g_overlay_flush_pending_cycles = saved_flush;
    g_exec_phase = saved_phase;
    if (s_irq_post_pump) {
        const u64 now = psx_get_cycle_count();
        if (s_irq_budget_cycles && s_irq_last_check_cycle >= 0 &&
            now - static_cast<u64>(s_irq_last_check_cycle) < s_irq_budget_cycles) {
            ++s_irq_suppressed;
        } else {
            s_irq_last_check_cycle = static_cast<i64>(now);
            if (cpu->pc) psx_check_interrupts_at(cpu, cpu->pc);
            else psx_check_interrupts(cpu);
        }
    }
    if (pushed) --s_active_depth;
    rec.returned = 1;
    s_native_inprogress = prev_inprogress;
    if (g_native_bad_entry) {
        g_native_bad_entry = 0;
        --s_dispatch_native;
        ++s_dispatch_interp;
        if ((ring_addr & 0xE0000000u) != OVL_SEG_KSEG0) ++s_segment_alias_interp;
        return 0;
    }
    if ((ring_addr & 0xE0000000u) != OVL_SEG_KSEG0) ++s_segment_native;
    return 1;
}

void cps_probe_begin(u32 p, int r) {
    ++s_cps.count;
    s_cps.covering = 0;
    for (int i = 0; i < s_cand_n; ++i) {
        if (s_cand[i].state == 2) continue;
        for (int k = 0; k < s_cand[i].count; ++k)
            if (p >= s_cand[i].start[k] && u64(p) < u64(s_cand[i].start[k]) + s_cand[i].length[k]) {
                ++s_cps.covering;
                break;
            }
    }
    s_cps.ci = r;
    s_cps.chosen = r >= 0 ? s_cand[r].entry : 0;
    s_cps.nranges = r >= 0 ? s_cand[r].count : -1;
    s_cps.validated = -1;
    s_cps.outcome = r >= 0 ? -1 : 0;
}

int interpret(u32 a) {
    ++s_dispatch_interp;
    if ((a & 0xE0000000u) != OVL_SEG_KSEG0) ++s_segment_alias_interp;
    return 0;
}

bool blocked_phys(u32 phys) {
    for (u32 b : s_native_block)
        if (b == phys) return true;
    return false;
}

// Steps 1 to 5 of the interrupt-check wrapper; true when the check goes on.
bool ci_gate() {
    if (g_call_unit_depth > 0) {
        ++s_ci_skip_unit;
        return false;
    }
    bool suppressed = s_in_shadow != 0;
    if (!suppressed && s_suppress_irq) {
        if (s_irq_ratelimit == 0) suppressed = true;
        else suppressed = (++s_irq_callcount % s_irq_ratelimit) != 0;
    }
    if (!suppressed && s_irq_no_cdrom && (i_stat & i_mask & PSX_IRQ_BITS) == (1u << PSX_IRQ_CDROM)) suppressed = true;
    if (!suppressed && s_irq_budget_cycles) {
        const u64 now = psx_get_cycle_count();
        if (s_irq_last_check_cycle >= 0 && now - static_cast<u64>(s_irq_last_check_cycle) < s_irq_budget_cycles)
            suppressed = true;
        else s_irq_last_check_cycle = static_cast<i64>(now);
    }
    if (suppressed) {
        ++s_irq_suppressed;
        ++s_ci_skip_supp;
        return false;
    }
    if (!(i_stat & i_mask & PSX_IRQ_BITS)) {
        ++s_ci_skip_none;
        return false;
    }
    return true;
}

template <typename F>
void deliver(CPUState* c, F check) {
    if (!psx_interrupt_delivery_needed(c)) {
        ++s_ci_skip_deliv;
        return;
    }
    ++s_ci_enter;
    const u32 cd = 1u << PSX_IRQ_CDROM;
    if (s_irq_defer_cdrom && (i_stat & cd)) {
        i_stat &= ~cd;
        check();
        i_stat |= cd;
    } else {
        check();
    }
}

bool sr_enabled(const CPUState* c) {
    const u32 sr = c->cop0[12];
    return (sr & 1u) && (sr & 0x400u);
}

}  // namespace

int overlay_loader_dispatch(CPUState* cpu, u32 a) {
    if (!s_loader_active) return 0;
    const u32 s = a & 0xE0000000u, p = a & 0x1FFFFFFFu;
    if (s != OVL_SEG_KUSEG && s != OVL_SEG_KSEG0 && s != OVL_SEG_KSEG1) return interpret(a);
    const bool dyn = in_dynamic_ram(p);
    if (dyn && overlay_miss_cached(a)) return interpret(a);
    bool allow_load = true;
    for (;;) {
        const int first = overlay_idx_first(p);
        if (first >= 0) {
            int x = -1;
            for (int ci = first; ci >= 0; ci = s_cand[ci].next) {
                if (s_cand[ci].segment != s || s_cand[ci].state == 2) continue;
                if (overlay_cand_validate(ci, OVL_VALIDATE_EXACT)) {
                    x = ci;
                    break;
                }
            }
            if (x >= 0) {
                if (s_cand[x].device_touch) return interpret(a);
                if (s_diff_mode && p >= 0x10000u && !s_in_shadow &&
                    (s_diff_addr ? overlay_shadow_related(x) : s_cand[x].diff_passes <= 31)) {
                    if (in_exception) {
                        ++s_interior_gated;
                        return interpret(a);
                    }
                    overlay_shadow_run(cpu, x, a);
                    return 1;
                }
                if (!s_native_exec) {
                    ++s_would_run_native;
                    return interpret(a);
                }
                if (blocked_phys(s_cand[x].entry)) {
                    ++s_native_block_hits;
                    ++s_would_run_native;
                    return interpret(a);
                }
                return native_call(cpu, x, s_cand[x].entry | s);
            }
        } else {
            int r = -1;
            if (dyn) {
                const int lz = lazy_find_exact(a);
                r = overlay_find_by_range(s, p);
                const bool flagged = lz >= 0 && (r < 0 || s_cand[r].device_touch);
                if (allow_load && (r < 0 || flagged) && try_load_region(s, p)) {
                    allow_load = false;
                    continue;
                }
            }
            if (r < 0) r = overlay_find_by_range(s, p);
            const bool probe = s_cps.pc && p == s_cps.pc;
            if (probe) cps_probe_begin(p, r);
            if (r >= 0 && overlay_cand_validate(r, OVL_VALIDATE_DISPATCH_RANGE)) {
                if (probe) s_cps.validated = 1;
                if (s_cand[r].device_touch) {
                    if (probe) s_cps.outcome = 3;
                    return interpret(a);
                }
                if (s_in_shadow && s_shadow_cand == r) {  // the replay re-enters x at a return point
                    cpu->pc = a;
                    return native_call(cpu, r, a);
                }
                if (s_diff_mode && p >= 0x10000u &&
                    (s_diff_addr ? overlay_shadow_related(r) : s_cand[r].diff_passes <= 31)) {
                    ++s_interior_gated;
                    if (probe) s_cps.outcome = 5;
                    return interpret(a);
                }
                bool block = blocked_phys(s_cand[r].entry);
                if (!block) block = blocked_phys(p);
                if (block) ++s_native_block_hits;
                if (!s_native_exec || block) {
                    ++s_would_run_native;
                    if (probe) s_cps.outcome = 4;
                    return interpret(a);
                }
                if (probe) s_cps.outcome = 2;
                cpu->pc = a;
                return native_call(cpu, r, a);
            }
            if (probe && r >= 0) {
                s_cps.validated = 0;
                s_cps.outcome = 1;
            }
        }
        if (allow_load && dyn && try_load_region(s, p)) {
            allow_load = false;
            continue;
        }
        if (dyn) overlay_miss_store(a);
        return interpret(a);
    }
}

int overlay_unit_defer_enabled() {
    if (s_unit_defer < 0) {
        const char* v = std::getenv("PSX_OVERLAY_UNIT_DEFER");
        s_unit_defer = (v && (*v == '0' || *v == 'n' || *v == 'N')) ? 0 : 1;
    }
    return s_unit_defer;
}

int overlay_loader_call_native(CPUState* cpu, u32 a) {
    if (!s_loader_active || !s_native_exec) return 0;
    const u32 s = a & 0xE0000000u, p = a & 0x1FFFFFFFu;
    if (s != OVL_SEG_KUSEG && s != OVL_SEG_KSEG0 && s != OVL_SEG_KSEG1) return 0;
    bool known = false;
    for (int ci = overlay_idx_first(p); ci >= 0 && !known; ci = s_cand[ci].next) known = s_cand[ci].segment == s;
    if (!known && lazy_find_exact(a) < 0) return 0;
    u32 snap[34];
    const int fp = overlay_fp_enabled();
    if (fp) overlay_regs_snap(snap, cpu);
    const int defer = overlay_unit_defer_enabled();
    const int saved = g_call_unit_depth;
    if (defer) ++g_call_unit_depth;
    const int r = overlay_loader_dispatch(cpu, a);
    g_call_unit_depth = saved;
    if (fp && r == 1) overlay_fp_log(a, snap, cpu, 1);
    return r;
}

u32 overlay_loader_native_inprogress() { return s_native_inprogress; }
u32 overlay_loader_get_inprogress() { return s_native_inprogress; }

int overlay_loader_native_block_add(u32 pc) {
    const u32 phys = pc & 0x1FFFFFFFu;
    if (blocked_phys(phys)) return static_cast<int>(s_native_block.size());
    if (s_native_block.size() >= 64) return -1;
    s_native_block.push_back(phys);
    return static_cast<int>(s_native_block.size());
}
int overlay_loader_native_block_clear() {
    s_native_block.clear();
    s_native_block_hits = 0;
    return 0;
}
int overlay_loader_native_block_list(u32* out, int capacity) {
    for (int i = 0; i < capacity && i < static_cast<int>(s_native_block.size()); ++i) out[i] = s_native_block[static_cast<std::size_t>(i)];
    return static_cast<int>(s_native_block.size());
}
u64 overlay_loader_native_block_hits() { return s_native_block_hits; }
int overlay_native_blocked(u32 addr) {
    if (!blocked_phys(addr & 0x1FFFFFFFu)) return 0;
    ++s_native_block_hits;
    return 1;
}
int overlay_loader_set_native_exec(int on) { return s_native_exec = on ? 1 : 0; }
int overlay_loader_get_native_exec() { return s_native_exec; }
void overlay_loader_native_nesting(int* depth, u32* inprogress) {
    if (depth) *depth = s_active_depth;
    if (inprogress) *inprogress = s_native_inprogress;
}
void overlay_loader_set_native_nesting(int depth, u32 inprogress) {
    if (depth >= 0 && depth <= 64) s_active_depth = depth;
    s_native_inprogress = inprogress;
}
u64 overlay_loader_segment_native() { return s_segment_native; }
u64 overlay_loader_segment_alias_interp() { return s_segment_alias_interp; }
int overlay_loader_active() { return s_loader_active; }

// ---------------------------------------------------------------- callbacks

int overlay_dispatch_call_probed(CPUState* cpu, u32 t, u32 r) {
    dirty_ram_xprobe_call_note(cpu, t, r, 0);
    const int saved = g_exec_phase;
    g_exec_phase = PSX_PHASE_COMPILED;
    psx_dispatch_call(cpu, t, r);
    g_exec_phase = saved;
    return dirty_ram_xprobe_call_note(cpu, t, r, 1);
}

void overlay_ci_wrapper(CPUState* c) {
    if (!ci_gate()) return;
    if (!sr_enabled(c)) {
        ++s_ci_skip_sr;
        return;
    }
    deliver(c, [c] { psx_check_interrupts(c); });
}

void overlay_ci_at_wrapper(CPUState* c, u32 t) {
    if (!ci_gate()) return;
    if (!sr_enabled(c)) {
        ++s_ci_skip_sr;
        return;
    }
    bool quiet = t == c->gpr[31];
    if (!quiet && s_active_depth > 0) {
        const OverlayCandidate& x = s_cand[s_active_stack[s_active_depth - 1]];
        const u32 tp = t & 0x1FFFFFFFu;
        if ((t & 0xE0000000u) == x.segment)
            for (int r = 0; r < x.count; ++r)
                if (tp >= x.start[r] && u64(tp) < u64(x.start[r]) + x.length[r]) quiet = true;
    }
    deliver(c, [c, t, quiet] {
        if (quiet) ++g_idle_note_suppress;
        psx_check_interrupts_at(c, t);
        if (quiet) --g_idle_note_suppress;
    });
}

void overlay_cpu_charge(u32 n) { psx_cpu_charge_g(n); }

void psx_native_bad_entry(CPUState*, int owner, u32 pc) {
    g_native_bad_entry = 1;
    s_bad_owner = owner;
    s_bad_pc = pc;
    ++s_bad_count;
}

int overlay_loader_set_irq_suppress(int on, u32 rate_limit) {
    s_suppress_irq = on ? 1 : 0;
    s_irq_ratelimit = rate_limit;
    s_irq_callcount = 0;
    s_irq_suppressed = 0;
    return s_suppress_irq;
}
void overlay_loader_get_irq_suppress(int* on, u32* rate_limit, u64* suppressed) {
    if (on) *on = s_suppress_irq;
    if (rate_limit) *rate_limit = s_irq_ratelimit;
    if (suppressed) *suppressed = s_irq_suppressed;
}
void overlay_loader_get_ci_skip_diag(u64* unit, u64* supp, u64* none, u64* sr, u64* deliv, u64* enter) {
    if (unit) *unit = s_ci_skip_unit;
    if (supp) *supp = s_ci_skip_supp;
    if (none) *none = s_ci_skip_none;
    if (sr) *sr = s_ci_skip_sr;
    if (deliv) *deliv = s_ci_skip_deliv;
    if (enter) *enter = s_ci_enter;
}
int overlay_loader_call_unit_depth() { return g_call_unit_depth; }
void overlay_loader_bad_entry_stats(int* owner, u32* pc, u64* count) {
    if (owner) *owner = s_bad_owner;
    if (pc) *pc = s_bad_pc;
    if (count) *count = s_bad_count;
}

void overlay_loader_get_stats(OverlayDispatchStats* o) {
    *o = OverlayDispatchStats{};
    o->dispatch_native = s_dispatch_native;
    o->dispatch_interp = s_dispatch_interp;
    o->native_calls = s_native_calls;
    o->would_run_native = s_would_run_native;
    o->segment_native = s_segment_native;
    o->segment_alias_interp = s_segment_alias_interp;
    o->interior_gated = s_interior_gated;
    o->candidates = s_cand_n;
    o->valid = s_valid_count;
    o->libraries = s_ndlls;
    o->cache_entries = static_cast<int>(s_cache_idx.size());
    o->lazy_records = static_cast<int>(s_lazy_man.size());
    o->rehashes = s_cc.rehashes;
    o->rehash_misses = s_cc.rehash_misses;
    o->invalidations = s_cc.invalidations;
    o->revalidations = s_cc.revalidations;
    o->gen_fastpath = s_cc.gen_fastpath;
    o->selfmod = s_cc.selfmod;
    o->candidate_overflow = s_cand_overflow;
    o->pair_aliases = s_pair_aliases;
    o->stale_blocked = s_cc.stale_blocked;
    o->no_manifest_exports = s_no_manifest_exports;
    o->selfmod_pc = s_cc.selfmod_pc;
    o->selfmod_addr = s_cc.selfmod_addr;
    o->selfmod_size = s_cc.selfmod_size;
}

// ---------------------------------------------------------------- start-up

void overlay_loader_init(const char* cache_root, const char* game_id, u32 config_hash) {
    s_perf_diag = env_flag("PSX_RUNTIME_PERF_DIAG");
    overlay_candidates_reset();
    s_cache_dir = std::string(cache_root ? cache_root : "").substr(0, 511);
    s_game_id = std::string(game_id ? game_id : "").substr(0, 63);
    s_config_hash = config_hash;
    overlay_cache_root_forget();
    if (cache_root && game_id) ds_init(cache_root, game_id);
    overlay_callbacks_fill();
    scan_cache_dir();
    load_bios_resident_shards();
    // Library images are mapped on first use; no background pre-load.
    if (const char* v = std::getenv("PSX_NATIVE_BLOCK"); v && *v) {
        const char* p = v;
        while (*p) {
            while (*p == ' ' || *p == '\t' || *p == ',') ++p;
            if (!*p) break;
            const u32 n = env_number(p);
            if (n) overlay_loader_native_block_add(n);
            while (*p && *p != ' ' && *p != '\t' && *p != ',') ++p;
        }
        const int c = static_cast<int>(s_native_block.size());
        loader_log("PSX_NATIVE_BLOCK seeded %d native-block entr%s from '%s'", c, c == 1 ? "y" : "ies", v);
    }
    if (env_flag("PSX_OVERLAY_NATIVE_OFF")) {
        s_native_exec = 0;
        loader_log("PSX_OVERLAY_NATIVE_OFF set: native overlay exec OFF from boot");
    }
    if (env_flag("PSX_OVERLAY_IRQ_SUPPRESS")) {
        overlay_loader_set_irq_suppress(1, 0);
        loader_log("PSX_OVERLAY_IRQ_SUPPRESS set: native overlay IRQ checks suppressed from boot");
    } else if (const char* v = std::getenv("PSX_OVERLAY_IRQ_RATELIMIT"); v && *v) {
        u32 n = env_number(v);
        if (!n) n = 1;
        overlay_loader_set_irq_suppress(1, n);
        loader_log("PSX_OVERLAY_IRQ_RATELIMIT set: native overlay IRQ checks every %u call(s)", n);
    }
    if (const char* v = std::getenv("PSX_OVERLAY_IRQ_BUDGET"); v && *v) {
        s_irq_budget_cycles = env_number(v);
        s_irq_last_check_cycle = -1;
        loader_log("PSX_OVERLAY_IRQ_BUDGET set: native overlay IRQ checks every %u guest cycle(s)", s_irq_budget_cycles);
    }
    if (env_flag("PSX_OVERLAY_IRQ_NO_CDROM")) {
        s_irq_no_cdrom = 1;
        loader_log("PSX_OVERLAY_IRQ_NO_CDROM set: native overlay CDROM-only IRQ checks suppressed");
    }
    if (env_flag("PSX_OVERLAY_IRQ_DEFER_CDROM")) {
        s_irq_defer_cdrom = 1;
        loader_log("PSX_OVERLAY_IRQ_DEFER_CDROM set: native overlay CDROM IRQ delivery deferred");
    }
    if (env_flag("PSX_OVERLAY_IRQ_POST_PUMP")) {
        s_irq_post_pump = 1;
        s_irq_last_check_cycle = -1;
        loader_log("PSX_OVERLAY_IRQ_POST_PUMP set: native overlay dispatch-return IRQ pump enabled");
    }
    if (env_flag("PSX_OVERLAY_DIFF")) {
        s_diff_mode = 1;
        loader_log("PSX_OVERLAY_DIFF set: native/interp shadow diff ON from boot");
    }
    if (const char* v = std::getenv("PSX_OVERLAY_DIFF_ADDR"); v && *v) {
        s_diff_addr = env_number(v);
        if (s_diff_addr) loader_log("PSX_OVERLAY_DIFF_ADDR set: shadow diff restricted to 0x%08X", s_diff_addr);
    }
    s_loader_active = 1;
}

int overlay_loader_dump_native_ring(char* buf, int size) {
    if (!buf || size <= 0) return 0;
    int len = std::snprintf(buf, static_cast<std::size_t>(size),
                            "{\"native_exec\":%d,\"calls_total\":%llu,\"would_run\":%llu,\"in_progress\":\"0x%08X\",\"recent\":[",
                            s_native_exec, static_cast<unsigned long long>(s_native_calls),
                            static_cast<unsigned long long>(s_would_run_native), s_native_inprogress);
    if (len >= size) return size - 1;
    for (u32 i = 0; i < k_nring && s_nring_seq > i && size - len >= 140; ++i) {
        const NativeRingRecord& r = s_nring[(s_nring_seq - 1 - i) % k_nring];
        if (!r.seq) break;
        len += std::snprintf(buf + len, static_cast<std::size_t>(size - len),
                             "%s{\"addr\":\"0x%08X\",\"crc\":\"0x%08X\",\"frame\":%u,\"seq\":%llu,\"returned\":%d}",
                             i ? "," : "", r.address, r.crc, r.frame, static_cast<unsigned long long>(r.seq), r.returned);
    }
    if (size - len > 2) len += std::snprintf(buf + len, static_cast<std::size_t>(size - len), "]}");
    return len;
}

void overlay_loader_get_status_text(const char** cache_root, const char** game_id, u32* regions, int capacity, int* n,
                                    u32* last_crc) {
    if (cache_root) *cache_root = s_cache_dir.c_str();
    if (game_id) *game_id = s_game_id.c_str();
    if (n) *n = static_cast<int>(s_checked.size());
    for (int i = 0; regions && i < capacity && i < static_cast<int>(s_checked.size()); ++i)
        regions[i] = s_checked[static_cast<std::size_t>(i)];
    if (last_crc) *last_crc = s_last_crc;
}

// Back to the state before start-up: no library, candidate or cache entry is
// known (libraries already mapped stay mapped). Used between test cases.
void overlay_loader_reset() {
    s_loader_active = 0;
    overlay_candidates_clear_all();
    overlay_library_clear_all();
    s_cache_idx.clear();
    s_active_depth = 0;
    s_native_inprogress = 0;
    s_native_exec = 1;
    g_native_bad_entry = 0;
    g_overlay_flush_pending_cycles = nullptr;
    g_call_unit_depth = 0;
    s_native_block.clear();
    s_native_block_hits = 0;
    s_dispatch_native = s_dispatch_interp = s_native_calls = s_would_run_native = 0;
    s_segment_native = s_segment_alias_interp = s_interior_gated = 0;
    overlay_shadow_reset();
    s_cps = {0, 0, 0, -2, -1, -1, -1, 0};
    s_suppress_irq = s_irq_no_cdrom = s_irq_defer_cdrom = s_irq_post_pump = 0;
    s_irq_ratelimit = s_irq_budget_cycles = 0;
    s_irq_last_check_cycle = -1;
    s_irq_callcount = s_irq_suppressed = 0;
    s_ci_skip_unit = s_ci_skip_supp = s_ci_skip_none = s_ci_skip_sr = s_ci_skip_deliv = s_ci_enter = 0;
    s_bad_owner = -1;
    s_bad_pc = 0;
    s_bad_count = 0;
}

void overlay_loader_cps_probe_set(u32 addr) { s_cps = {addr & 0x1FFFFFFFu, 0, 0, -2, -1, -1, -1, 0}; }

void overlay_loader_cps_probe_get(u32* pc, u64* count, u32* chosen, int* ci, int* nranges, int* validated,
                                  int* outcome, int* covering) {
    if (pc) *pc = s_cps.pc;
    if (count) *count = s_cps.count;
    if (chosen) *chosen = s_cps.chosen;
    if (ci) *ci = s_cps.ci;
    if (nranges) *nranges = s_cps.nranges;
    if (validated) *validated = s_cps.validated;
    if (outcome) *outcome = s_cps.outcome;
    if (covering) *covering = s_cps.covering;
}

// ---------------------------------------------------------------- getters

void overlay_loader_get_counters(u32* loads, u32* invalidations, u32* unregistered, u64* native, u64* interp,
                                 u64* stale_blocked, u32* write_pc, u32* write_addr, u32* write_size, u32* regions,
                                 u32* revalidations) {
    if (loads) *loads = static_cast<u32>(s_ndlls);
    if (invalidations) *invalidations = static_cast<u32>(s_cc.invalidations);
    if (unregistered) *unregistered = static_cast<u32>(s_no_manifest_exports);
    if (native) *native = s_dispatch_native;
    if (interp) *interp = s_dispatch_interp;
    if (stale_blocked) *stale_blocked = s_cc.stale_blocked;
    if (write_pc) *write_pc = s_cc.selfmod_pc;
    if (write_addr) *write_addr = s_cc.selfmod_addr;
    if (write_size) *write_size = s_cc.selfmod_size;
    if (regions) *regions = static_cast<u32>(s_ndlls);
    if (revalidations) *revalidations = static_cast<u32>(s_cc.revalidations);
}

void overlay_loader_get_status(int* active, int* valid, int* regions_checked, char* root, int root_size, char* game,
                               int game_size, u32* regions, int capacity, int* nregions, u32* last_crc,
                               int* file_found) {
    if (active) *active = s_loader_active;
    if (valid) *valid = s_valid_count;
    if (regions_checked) *regions_checked = static_cast<int>(s_checked.size());
    if (root && root_size > 0) std::snprintf(root, static_cast<std::size_t>(root_size), "%s", s_cache_dir.c_str());
    if (game && game_size > 0) std::snprintf(game, static_cast<std::size_t>(game_size), "%s", s_game_id.c_str());
    int n = 0;
    for (; regions && n < capacity && n < static_cast<int>(s_checked.size()); ++n)
        regions[n] = s_checked[static_cast<std::size_t>(n)];
    if (nregions) *nregions = n;
    if (last_crc) *last_crc = s_last_crc;
    if (file_found) overlay_loader_get_index_stats(nullptr, nullptr, nullptr, file_found);
}

void overlay_loader_take_hot_native(u32* addr, u64* count) {
    u32 best_addr = 0;
    u64 best = 0;
    if (s_perf_diag) {
        for (HotSlot& h : s_native_hot) {
            if (h.count > best) {
                best = h.count;
                best_addr = h.addr;
            }
            h.count = 0;
        }
    }
    if (addr) *addr = best_addr;
    if (count) *count = best;
}
