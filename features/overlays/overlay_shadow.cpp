// The shadow comparison: a candidate's guest code runs once in the
// interpreter for real and once natively on a private copy of the CPU
// context replaying the recorded memory accesses; any difference keeps the
// candidate in the interpreter. Also the clean-up when an escape leaves code
// during a comparison, and the comparison's reports.
#include <zlib.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "diagnostics/diag_services.h"
#include "features/overlays/overlay_internal.h"
#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/gte.h"
#include "runtime/core/icache.h"
#include "runtime/core/lockstep.h"
#include "runtime/core/mmio.h"
#include "runtime/core/scheduler.h"
#include "runtime/devices/exceptions.h"
#include "runtime/devices/interrupts.h"

int s_diff_mode = 0;
u32 s_diff_addr = 0;
int s_in_shadow = 0;
int s_shadow_cand = -1;

namespace {

struct ShadowRecord {
    u64 seq;
    u32 addr;
    i32 kind, index;
    u64 cycle_native, cycle_interp;
    u32 trace_ops, replay_ops;
    i32 trace_kind;
    u32 trace_pc, trace_addr, trace_expected, trace_actual;
    i32 reg;
    u32 reg_native, reg_interp;
    i32 hi, lo;
};
constexpr int k_records = 512;
ShadowRecord s_sdiv[k_records];
int s_sdiv_n = 0;

u64 s_shadow_calls = 0, s_divergences = 0, s_skipped_device = 0;
u32 s_escapes = 0, s_escapes_native = 0;
u64 s_epoch = 0;
int s_sched_bail = 0;

// Saved at the start of a comparison.
int s_saved_suppress = 0, s_saved_native = 1, s_saved_phase = 0, s_saved_bail = 0;
u32 s_saved_mmio_watch = 0, s_saved_func = 0;
u64 s_saved_callcount = 0, s_saved_suppressed = 0;

struct Detail {
    int captured;
    u32 addr;
    u32 native[34], interp[34];
} s_detail = {};

const char* k_reg_names[32] = {"zero", "at", "v0", "v1", "a0", "a1", "a2", "a3", "t0", "t1", "t2",
                               "t3",   "t4", "t5", "t6", "t7", "s0", "s1", "s2", "s3", "s4", "s5",
                               "s6",   "s7", "t8", "t9", "k0", "k1", "gp", "sp", "fp", "ra"};

bool ranges_overlap(const OverlayCandidate& a, const OverlayCandidate& b) {
    for (int i = 0; i < a.count; ++i)
        for (int j = 0; j < b.count; ++j)
            if (a.start[i] < u64(b.start[j]) + b.length[j] && b.start[j] < u64(a.start[i]) + a.length[i]) return true;
    return false;
}

// First difference between the interpreted and the native context, in the
// order of the kinds; 0 when none.
int compare(const CPUState& i, const CPUState& n, ShadowRecord* r) {
    r->index = -1;
    r->reg = -1;
    auto diff = [&](int kind, int index, u32 vi, u32 vn) {
        r->kind = kind;
        r->index = index;
        r->reg_interp = vi;
        r->reg_native = vn;
        return kind;
    };
    if (i.pc != n.pc) return diff(1, -1, i.pc, n.pc);
    for (int k = 0; k < 32; ++k)
        if (i.gpr[k] != n.gpr[k]) {
            r->reg = k;
            return diff(2, k, i.gpr[k], n.gpr[k]);
        }
    if (i.hi != n.hi) {
        r->hi = 1;
        return diff(3, -1, i.hi, n.hi);
    }
    if (i.lo != n.lo) {
        r->lo = 1;
        return diff(4, -1, i.lo, n.lo);
    }
    for (int k = 0; k < 32; ++k)
        if (i.cop0[k] != n.cop0[k]) return diff(5, k, i.cop0[k], n.cop0[k]);
    for (int k = 0; k < 32; ++k)
        if (i.gte_data[k] != n.gte_data[k]) return diff(6, k, i.gte_data[k], n.gte_data[k]);
    for (int k = 0; k < 32; ++k)
        if (i.gte_ctrl[k] != n.gte_ctrl[k]) return diff(7, k, i.gte_ctrl[k], n.gte_ctrl[k]);
    if (i.muldiv_ready != n.muldiv_ready)
        return diff(8, -1, static_cast<u32>(i.muldiv_ready), static_cast<u32>(n.muldiv_ready));
    if (i.gte_ready != n.gte_ready) return diff(9, -1, static_cast<u32>(i.gte_ready), static_cast<u32>(n.gte_ready));
    const u8* li = reinterpret_cast<const u8*>(&i) + offsetof(CPUState, ld_countdown);
    const u8* ln = reinterpret_cast<const u8*>(&n) + offsetof(CPUState, ld_countdown);
    for (int k = 0; k < 33; ++k)
        if (li[k] != ln[k]) return diff(10, k, li[k], ln[k]);
    for (int k = 33; k < 37; ++k)
        if (li[k] != ln[k]) return diff(11 + (k - 33), -1, li[k], ln[k]);
    return 0;
}

void restore_after() {
    s_suppress_irq = s_saved_suppress;
    s_in_shadow = 0;
    s_native_exec = s_saved_native;
}

}  // namespace

bool overlay_shadow_related(int ci) {
    const OverlayCandidate& x = s_cand[ci];
    const u32 t = s_diff_addr & 0x1FFFFFFFu;
    if (x.entry == t) return true;
    for (int r = 0; r < x.count; ++r)
        if (t >= x.start[r] && u64(t) < u64(x.start[r]) + x.length[r]) return true;
    for (int c = overlay_idx_first(t); c >= 0; c = s_cand[c].next)
        if (ranges_overlap(s_cand[c], x)) return true;
    return false;
}

int overlay_shadow_run(CPUState* cpu, int ci, u32 a) {
    OverlayCandidate& x = s_cand[ci];
    s_in_shadow = 1;
    s_epoch = psx_exception_setjmp_epoch();
    s_saved_suppress = s_suppress_irq;
    s_suppress_irq = 1;
    s_saved_native = s_native_exec;
    s_native_exec = 0;
    s_saved_mmio_watch = g_shadow_mmio_watch;
    s_saved_phase = g_exec_phase;
    s_saved_bail = g_psx_call_bail;
    s_saved_func = g_debug_current_func_addr;
    s_saved_callcount = s_irq_callcount;
    s_saved_suppressed = s_irq_suppressed;
    s_sched_bail = 0;
    const CPUState before = *cpu;
    const u64 start = psx_get_cycle_count();
    const u32 ra = cpu->gpr[31];

    int count = 0, saw_exception = 0;
    const bool icache = psx_icache_shadow_record_begin() != 0;
    const bool rec = icache && ls_shadow_record_begin() != 0;
    bool complete = false;
    dirty_ram_dispatch(cpu, a, ra);
    if (rec) complete = ls_shadow_record_end(&count, &saw_exception) != 0;
    ++s_shadow_calls;
    const CPUState interpreted = *cpu;
    const u64 end_interp = psx_get_cycle_count();
    if (!rec || !complete || saw_exception) {
        if (rec) ls_shadow_abort();
        ++s_skipped_device;
        psx_icache_shadow_abort();
        restore_after();
        return 1;
    }

    CPUState priv = before;
    bool ran = false;
    u64 end_native = start;
    const bool replay = ls_shadow_replay_begin() != 0;
    const bool icr = replay && psx_icache_shadow_replay_begin() != 0;
    const bool cyc = icr && psx_cycle_replay_begin(start) != 0;
    const bool gte = cyc && gte_replay_side_effects_begin() != 0;
    if (gte) {
        ran = true;
        s_shadow_cand = ci;
        void (*const saved_flush)() = g_overlay_flush_pending_cycles;
        if (saved_flush) saved_flush();
        g_overlay_flush_pending_cycles = x.owner >= 0 && x.owner < MAX_LOADED_DLLS ? s_dll_flush[x.owner] : nullptr;
        g_exec_phase = PSX_PHASE_OVERLAY;
        x.function(&priv);
        if (g_overlay_flush_pending_cycles) g_overlay_flush_pending_cycles();
        g_overlay_flush_pending_cycles = saved_flush;
        for (int steps = 0; priv.pc && !g_psx_call_bail && priv.pc != ra && steps < 8192; ++steps) {
            const u32 t = priv.pc;
            priv.pc = 0;
            g_exec_phase = PSX_PHASE_COMPILED;
            psx_dispatch_call(&priv, t, ra);
            if (!priv.pc || g_psx_call_bail) break;
        }
        s_shadow_cand = -1;
        g_exec_phase = s_saved_phase;
        gte_replay_side_effects_end();
    } else if (gte) {
        gte_replay_side_effects_end();
    }
    if (cyc) end_native = psx_cycle_replay_end();
    if (icr) psx_icache_shadow_replay_end();
    int consumed = 0, tkind = 0;
    u32 tpc = 0, taddr = 0, texp = 0, tact = 0;
    bool matched = false;
    if (replay) matched = ls_shadow_replay_end(&consumed, &tkind, &tpc, &taddr, &texp, &tact) != 0;
    psx_icache_shadow_abort();
    g_debug_current_func_addr = s_saved_func;
    g_psx_call_bail = s_saved_bail;
    s_irq_callcount = s_saved_callcount;
    s_irq_suppressed = s_saved_suppressed;

    ShadowRecord r{};
    r.addr = x.entry;
    r.kind = 0;
    r.index = -1;
    r.reg = -1;
    int kind = 0;
    if (!ran || !matched) {
        kind = r.kind = 16;
    } else {
        kind = compare(interpreted, priv, &r);
        if (!kind && end_native - start != end_interp - start) {
            kind = r.kind = 15;
            r.reg_interp = static_cast<u32>(end_interp - start);
            r.reg_native = static_cast<u32>(end_native - start);
        }
    }
    if (!kind && s_sched_bail) kind = r.kind = 18;
    if (!kind) {
        if (x.diff_passes < 32) ++x.diff_passes;
    } else {
        x.diff_passes = 0;
        x.device_touch = 1;
        ++s_divergences;
        if (s_sched_bail && x.state != 2) {
            x.state = 2;
            if (s_valid_count > 0) --s_valid_count;
            loader_log("blacklist shadow scheduler divergence 0x%08X", x.entry);
        }
        if (!s_detail.captured) {
            s_detail.captured = 1;
            s_detail.addr = x.entry;
            for (int k = 0; k < 32; ++k) {
                s_detail.native[k] = priv.gpr[k];
                s_detail.interp[k] = interpreted.gpr[k];
            }
            s_detail.native[32] = priv.hi;
            s_detail.interp[32] = interpreted.hi;
            s_detail.native[33] = priv.lo;
            s_detail.interp[33] = interpreted.lo;
        }
        int same = 0;
        for (int k = 0; k < s_sdiv_n; ++k) same += s_sdiv[k].addr == x.entry;
        if (s_sdiv_n < k_records && same < 16) {
            r.seq = s_shadow_calls;
            r.cycle_native = end_native - start;
            r.cycle_interp = end_interp - start;
            r.trace_ops = static_cast<u32>(count);
            r.replay_ops = static_cast<u32>(consumed);
            r.trace_kind = tkind;
            r.trace_pc = tpc;
            r.trace_addr = taddr;
            r.trace_expected = texp;
            r.trace_actual = tact;
            s_sdiv[s_sdiv_n++] = r;
        }
    }
    restore_after();
    return 1;
}

// ---------------------------------------------------------------- escapes

void overlay_loader_shadow_escape_fixup(u64 epoch) {
    void (*const f)() = g_overlay_flush_pending_cycles;
    g_overlay_flush_pending_cycles = nullptr;
    if (f) f();
    if (!s_in_shadow || s_epoch < epoch) return;
    if (s_shadow_cand >= 0) {
        s_cand[s_shadow_cand].diff_passes = 0;
        s_cand[s_shadow_cand].device_touch = 1;
        ++s_escapes_native;
        gte_precision_speculative_end();
    }
    gte_replay_side_effects_end();
    psx_cycle_replay_end();
    psx_icache_shadow_abort();
    ls_shadow_abort();
    ++s_escapes;
    g_shadow_mmio_watch = s_saved_mmio_watch;
    s_native_exec = s_saved_native;
    s_suppress_irq = s_saved_suppress;
    g_exec_phase = s_saved_phase;
    g_psx_call_bail = s_saved_bail;
    g_debug_current_func_addr = s_saved_func;
    s_irq_callcount = s_saved_callcount;
    s_irq_suppressed = s_saved_suppressed;
    s_in_shadow = 0;
    s_shadow_cand = -1;
}

void overlay_loader_shadow_scheduler_escape_fixup() {
    const u64 epoch = s_epoch;
    overlay_loader_shadow_escape_fixup(epoch);
}

int overlay_loader_shadow_native_thread_switch_bail() {
    if (s_shadow_cand < 0) return 0;
    s_sched_bail = 1;
    g_psx_call_bail = 1;
    return 1;
}

int psx_overlay_shadow_diff_active() { return s_in_shadow; }

int overlay_loader_set_diff_mode(int on) { return s_diff_mode = on ? 1 : 0; }

void overlay_loader_get_shadow_summary(u64* calls, u64* divergences, u32* last_addr) {
    if (calls) *calls = s_shadow_calls;
    if (divergences) *divergences = s_divergences;
    if (last_addr) *last_addr = s_detail.captured ? s_detail.addr : 0;
}

int overlay_loader_dump_shadow(char* buf, int size) {
    if (!buf || size <= 0) return 0;
    int len = std::snprintf(buf, static_cast<std::size_t>(size),
                            "{\"diff_mode\":%d,\"shadow_calls\":%llu,\"divergences\":%llu,\"skipped_device\":%llu,"
                            "\"interior_gated\":%llu,\"in_shadow\":%d,\"native_exec\":%d,\"escapes\":%u,"
                            "\"escapes_native\":%u,\"records\":[",
                            s_diff_mode, static_cast<unsigned long long>(s_shadow_calls),
                            static_cast<unsigned long long>(s_divergences),
                            static_cast<unsigned long long>(s_skipped_device),
                            static_cast<unsigned long long>(s_interior_gated), s_in_shadow, s_native_exec, s_escapes,
                            s_escapes_native);
    for (int i = 0; i < s_sdiv_n && len < size && size - len >= 200; ++i) {
        const ShadowRecord& r = s_sdiv[i];
        len += std::snprintf(
            buf + len, static_cast<std::size_t>(size - len),
            "%s{\"seq\":%llu,\"addr\":\"0x%08X\",\"kind\":%d,\"index\":%d,\"reg\":%d,\"reg_native\":\"0x%08X\","
            "\"reg_interp\":\"0x%08X\",\"hi\":%d,\"lo\":%d,\"ram_off\":%lld,\"ram_native\":\"0x%08X\",\"ram_interp\":"
            "\"0x%08X\",\"cycle_native\":%llu,\"cycle_interp\":%llu,\"trace_ops\":%u,\"replay_ops\":%u,\"trace_kind\":%d,"
            "\"trace_pc\":\"0x%08X\",\"trace_addr\":\"0x%08X\",\"trace_expected\":\"0x%08X\",\"trace_actual\":\"0x%08X\"}",
            i ? "," : "", static_cast<unsigned long long>(r.seq), r.addr, r.kind, r.index, r.reg, r.reg_native,
            r.reg_interp, r.hi, r.lo, -1LL, 0u, 0u, static_cast<unsigned long long>(r.cycle_native),
            static_cast<unsigned long long>(r.cycle_interp), r.trace_ops, r.replay_ops, r.trace_kind, r.trace_pc,
            r.trace_addr, r.trace_expected, r.trace_actual);
    }
    if (len < size && size - len > 2) len += std::snprintf(buf + len, static_cast<std::size_t>(size - len), "]}");
    return len < size ? len : size - 1;
}

int overlay_loader_dump_shadow_detail(char* buf, int size) {
    if (!buf || size <= 0) return 0;
    int len = std::snprintf(buf, static_cast<std::size_t>(size), "{\"captured\":%d,\"addr\":\"0x%08X\",\"regs\":[",
                            s_detail.captured, s_detail.addr);
    int n = 0;
    for (int k = 0; k < 32 && len < size; ++k) {
        if (s_detail.native[k] == s_detail.interp[k]) continue;
        len += std::snprintf(buf + len, static_cast<std::size_t>(size - len),
                             "%s{\"r\":%d,\"name\":\"%s\",\"native\":\"0x%08X\",\"interp\":\"0x%08X\"}", n++ ? "," : "",
                             k, k_reg_names[k], s_detail.native[k], s_detail.interp[k]);
    }
    if (len < size)
        len += std::snprintf(buf + len, static_cast<std::size_t>(size - len),
                             "],\"hi\":{\"native\":\"0x%08X\",\"interp\":\"0x%08X\"},\"lo\":{\"native\":\"0x%08X\","
                             "\"interp\":\"0x%08X\"}}",
                             s_detail.native[32], s_detail.interp[32], s_detail.native[33], s_detail.interp[33]);
    return len < size ? len : size - 1;
}

void overlay_shadow_reset() {
    s_diff_mode = 0;
    s_diff_addr = 0;
    s_in_shadow = 0;
    s_shadow_cand = -1;
    s_sdiv_n = 0;
    s_shadow_calls = s_divergences = s_skipped_device = 0;
    s_escapes = s_escapes_native = 0;
    s_detail = {};
}

// ---------------------------------------------------------------- fingerprints

namespace {

struct Fingerprint {
    u64 seq, cycle;
    u32 addr, in_crc, out_crc;
    i32 native;
    u32 in_regs[34], out_regs[34];
};
constexpr u32 k_fp_cap = 65536;
Fingerprint* s_fp = nullptr;
u64 s_fp_seq = 0;
int s_fp_enabled = -1;

u32 regs_crc(const u32* regs) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    return static_cast<u32>(::crc32(crc, reinterpret_cast<const Bytef*>(regs + 1), 33 * 4));
}

}  // namespace

int overlay_fp_enabled() {
    if (s_fp_enabled < 0) {
        const char* v = std::getenv("PSX_OVERLAY_FP_LOG");
        s_fp_enabled = (v && *v && *v != '0') ? 1 : 0;
    }
    return s_fp_enabled;
}

void overlay_regs_snap(u32* snap, const CPUState* cpu) {
    std::memcpy(snap, cpu->gpr, 32 * 4);
    snap[32] = cpu->hi;
    snap[33] = cpu->lo;
}

u32 overlay_regs_crc(const CPUState* cpu) {
    u32 r[34];
    overlay_regs_snap(r, cpu);
    return regs_crc(r);
}

u32 overlay_fp_log(u32 addr, const u32* snap, const CPUState* cpu, int native) {
    if (!s_fp) {
        s_fp = new (std::nothrow) Fingerprint[k_fp_cap];
        if (!s_fp) return 0;
    }
    Fingerprint& f = s_fp[s_fp_seq % k_fp_cap];
    f.seq = s_fp_seq++;
    f.cycle = psx_get_cycle_count();
    f.addr = addr & 0x1FFFFFFFu;
    std::memcpy(f.in_regs, snap, sizeof f.in_regs);
    overlay_regs_snap(f.out_regs, cpu);
    f.in_crc = regs_crc(f.in_regs);
    f.out_crc = regs_crc(f.out_regs);
    f.native = native;
    return f.out_crc;
}

long long overlay_loader_write_fp_file(const char* path) {
    std::FILE* out = std::fopen(path, "w");
    if (!out) return -1;
    const u64 n = s_fp ? (s_fp_seq < k_fp_cap ? s_fp_seq : k_fp_cap) : 0;
    std::fputs("[", out);
    for (u64 i = 0; i < n; ++i) {
        const Fingerprint& f = s_fp[(s_fp_seq - n + i) % k_fp_cap];
        std::fprintf(out, "%s{\"seq\":%llu,\"cycle\":%llu,\"addr\":\"0x%08X\",\"in\":\"0x%08X\",\"out\":\"0x%08X\",\"native\":%d,"
                          "\"in_regs\":[",
                     i ? ",\n" : "", static_cast<unsigned long long>(f.seq), static_cast<unsigned long long>(f.cycle), f.addr,
                     f.in_crc, f.out_crc, f.native);
        for (int k = 0; k < 34; ++k) std::fprintf(out, "%s\"0x%08X\"", k ? "," : "", f.in_regs[k]);
        std::fputs("],\"out_regs\":[", out);
        for (int k = 0; k < 34; ++k) std::fprintf(out, "%s\"0x%08X\"", k ? "," : "", f.out_regs[k]);
        std::fputs("]}", out);
    }
    std::fputs("]\n", out);
    const bool ok = !std::ferror(out) && std::fflush(out) == 0;
    if (std::fclose(out) != 0 || !ok) return -1;
    return static_cast<long long>(n);
}
