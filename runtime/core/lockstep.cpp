// Lockstep verification: the shared access trace, its record and replay
// hooks, shadow verification, and the block and function checks with
// their divergence reports.
#include "runtime/core/lockstep.h"

#include <cstdio>
#include <cstring>

#include "diagnostics/diag_services.h"
#include "runtime/core/cycles.h"
#include "runtime/core/interpreter.h"
#include "runtime/core/memory.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/interrupts.h"

int g_ls_suppress_record = 0;

namespace {
constexpr u32 k_phys = 0x1FFFFFFFu;
constexpr u32 k_low_ram = 0x10000u;
constexpr u32 k_kseg0 = 0x80000000u;

enum MismatchKind { k_m_read_addr = 1, k_m_write_addr = 2, k_m_write_val = 3 };
enum ShadowOwner { k_owner_none = 0, k_owner_record = 1, k_owner_replay = 2 };

LsTraceRecord s_ls_trace[PSX_LS_TRACE_RECORDS];
int s_ls_trace_n = 0;
int s_ls_trace_idx = 0;
u8 s_ls_overflow = 0, s_ls_unreplayable = 0, s_ls_replay_done = 0, s_ls_mismatch = 0;
int s_ls_m_kind = 0;
u32 s_ls_m_pc = 0, s_ls_m_addr = 0, s_ls_m_exp = 0, s_ls_m_act = 0;
u32 s_ls_cur_pc = 0;
int s_ls_shadow_owner = k_owner_none;
u8 s_ls_shadow_saw_exception = 0;

// Block level.
u32 s_ls_frame_lo = 0, s_ls_frame_hi = 0;
int s_ls_record_only = 0;
CPUState s_ls_R0;
u32 s_ls_block = 0;
u8 s_ls_prev_valid = 0;
struct BlockDivergence {
    u8 found;
    int kind;
    u32 frame, block, pc, addr, interp_expected, compiled_actual;
    u64 blocks_checked;
} s_ls_div;
int s_ls_div_idx = 0;
LsTraceRecord s_ls_div_trace[PSX_LS_DIV_TRACE];
int s_ls_div_trace_n = 0;

// Function level.
u32 s_lsf_frame_lo = 0, s_lsf_frame_hi = 0;
int s_lsf_record_only = 0;
u8 s_lsf_active = 0, s_lsf_saw_irq = 0, s_lsf_recording = 0;
u32 s_lsf_dispatch_entry = 0, s_lsf_entry = 0, s_lsf_frame = 0;
CPUState s_lsf_R0;
struct FuncDivergence {
    int found;
    int kind;
    u32 frame, entry, pc, addr, interp_expected, compiled_actual, reg;
    u64 segments_checked, skipped_irq, skipped_overflow, skipped_unhandled, skipped_conflict, skipped_disabled;
    u32 trace_ops, replay_ops, steps;
} s_lsf_div;
int s_lsf_div_idx = 0;
LsTraceRecord s_lsf_div_trace[PSX_LS_DIV_TRACE];
int s_lsf_div_trace_n = 0;

const char* const k_block_kinds[10] = {"none",      "reg",       "hi",         "lo",
                                       "write-val", "read-addr", "write-addr", "trace-exhausted",
                                       "compiled-extra-ops", "path-cap"};
const char* const k_func_kinds[12] = {"none",      "gpr",        "hi",
                                      "lo",        "pc",         "write-val",
                                      "read-addr", "write-addr", "trace-exhausted",
                                      "trace-leftover", "path-cap", "unsupported"};

void append(u8 is_write, int size, u32 addr, u32 value) {
    if (s_ls_trace_n >= PSX_LS_TRACE_RECORDS) {
        s_ls_overflow = 1;
        return;
    }
    s_ls_trace[s_ls_trace_n++] = {is_write, static_cast<u8>(size), addr, value};
}

void clear_trace() {
    s_ls_trace_n = 0;
    s_ls_trace_idx = 0;
    s_ls_overflow = s_ls_unreplayable = s_ls_replay_done = s_ls_mismatch = 0;
    s_ls_m_kind = 0;
    s_ls_m_pc = s_ls_m_addr = s_ls_m_exp = s_ls_m_act = 0;
}

void reset_replay() {
    s_ls_trace_idx = 0;
    s_ls_replay_done = s_ls_mismatch = 0;
    s_ls_m_kind = 0;
}

void capture(int kind, u32 addr, u32 expected, u32 actual) {
    if (s_ls_mismatch) return;
    s_ls_mismatch = 1;
    s_ls_m_kind = kind;
    s_ls_m_pc = s_ls_cur_pc;
    s_ls_m_addr = addr;
    s_ls_m_exp = expected;
    s_ls_m_act = actual;
}

bool guest_in_exception() { return psx_get_in_exception() != 0; }

// The saved state around an interpreted replay: the unsupported report and
// the two debug globals the interpreter writes.
struct ReplayGuard {
    u8 seen;
    u32 upc, uinsn;
    const char* ureason;
    u32 store_pc, func_addr;
    int mode, replay_active;
};
void replay_enter(ReplayGuard* g) {
    g->seen = g_unsupported_seen;
    g->upc = g_unsupported_pc;
    g->uinsn = g_unsupported_insn;
    g->ureason = g_unsupported_reason;
    g->store_pc = g_debug_last_store_pc;
    g->func_addr = g_debug_current_func_addr;
    g->mode = g_ls_mode;
    g->replay_active = g_ls_replay_active;
    g_unsupported_seen = 0;
    g_ls_replay_active = 1;
    g_ls_mode = 2;
}
void replay_leave(const ReplayGuard* g) {
    g_unsupported_seen = g->seen;
    g_unsupported_pc = g->upc;
    g_unsupported_insn = g->uinsn;
    g_unsupported_reason = g->ureason;
    g_debug_last_store_pc = g->store_pc;
    g_debug_current_func_addr = g->func_addr;
    g_ls_mode = 0;
    g_ls_replay_active = 0;
}

// One interpreted step of a replay: the next pc, or 0 when the
// interpreter refused the instruction (the report then names it).
u32 replay_step(CPUState* cpu, u32 pc) {
    s_ls_cur_pc = pc;
    const u32 insn = fetch_word(pc);
    u32 next = pc + 4;
    const int r = exec_one_fetched(cpu, pc, insn, &next);
    if (g_unsupported_seen) return 0;
    return r == 0 ? next : cpu->pc;
}

void copy_div_trace(LsTraceRecord* dst, int* n) {
    const int m = s_ls_trace_n < PSX_LS_DIV_TRACE ? s_ls_trace_n : PSX_LS_DIV_TRACE;
    std::memcpy(dst, s_ls_trace, sizeof(LsTraceRecord) * static_cast<unsigned>(m));
    *n = m;
}

bool frame_in(u32 lo, u32 hi) {
    const u32 f = s_frame_count;
    return f >= lo && f <= hi;
}

// Appends the "trace" array and the closing "]}" to a JSON text.
int append_trace_json(char* buf, int size, int len, const LsTraceRecord* t, int n) {
    auto room = [&]() { return len < size ? size - len : 0; };
    int w = std::snprintf(buf + len, static_cast<size_t>(room()), "\"trace\":[");
    if (w > 0) len += w;
    for (int i = 0; i < n && room() >= 48; ++i) {
        w = std::snprintf(buf + len, static_cast<size_t>(room()), "%s\"%c%u:%08X=%08X\"", i ? "," : "",
                          t[i].is_write ? 'W' : 'R', static_cast<unsigned>(t[i].size), t[i].addr, t[i].value);
        if (w > 0) len += w;
    }
    w = std::snprintf(buf + len, static_cast<size_t>(room()), "]}");
    if (w > 0) len += w;
    return len < size ? len : (size > 0 ? size - 1 : 0);
}
}  // namespace

// ---------------------------------------------------------------- hooks

u32 ls_read_hook(u32 addr, int size, u32 value) {
    if (g_ls_mode == 1) {
        append(0, size, addr, value);
        return value;
    }
    if (g_ls_mode != 2) return value;
    if (s_ls_trace_idx >= s_ls_trace_n) {
        s_ls_replay_done = 1;
        return 0;
    }
    const LsTraceRecord& r = s_ls_trace[s_ls_trace_idx];
    if (!r.is_write && r.size == size && r.addr == addr) {
        ++s_ls_trace_idx;
        return r.value;
    }
    capture(k_m_read_addr, addr, addr, r.addr);
    return 0;
}

void ls_write_hook(u32 addr, int size, u32 value) {
    if (g_ls_mode == 1) {
        append(1, size, addr, value);
        return;
    }
    if (g_ls_mode != 2) return;
    if (s_ls_trace_idx >= s_ls_trace_n) {
        s_ls_replay_done = 1;
        return;
    }
    const LsTraceRecord& r = s_ls_trace[s_ls_trace_idx];
    if (r.is_write && r.size == size && r.addr == addr) {
        ++s_ls_trace_idx;
        if (r.value != value) capture(k_m_write_val, addr, value, r.value);
        return;
    }
    capture(k_m_write_addr, addr, addr, r.addr);
}

void ls_set_cur_pc(u32 pc) { s_ls_cur_pc = pc; }

// ---------------------------------------------------------------- shadow

int ls_shadow_record_begin() {
    if (s_ls_shadow_owner != k_owner_none || g_ls_mode != 0 || s_lsf_active || s_ls_prev_valid) return 0;
    clear_trace();
    s_ls_shadow_saw_exception = 0;
    s_ls_shadow_owner = k_owner_record;
    g_ls_mode = 1;
    return 1;
}

int ls_shadow_record_end(int* count, int* saw_exception) {
    if (s_ls_shadow_owner != k_owner_record) return 0;
    g_ls_mode = 0;
    s_ls_shadow_owner = k_owner_none;
    if (count) *count = s_ls_trace_n;
    if (saw_exception) *saw_exception = s_ls_shadow_saw_exception;
    return !s_ls_overflow && !s_ls_unreplayable;
}

void ls_shadow_record_unreplayable() { s_ls_unreplayable = 1; }

int ls_shadow_replay_begin() {
    if (s_ls_shadow_owner != k_owner_none || g_ls_mode != 0 || g_ls_replay_active) return 0;
    if (s_ls_overflow || s_ls_unreplayable) return 0;
    reset_replay();
    s_ls_shadow_owner = k_owner_replay;
    g_ls_replay_active = 1;
    g_ls_mode = 2;
    return 1;
}

int ls_shadow_replay_end(int* position, int* kind, u32* pc, u32* addr, u32* expected, u32* actual) {
    if (s_ls_shadow_owner != k_owner_replay) return 0;
    g_ls_mode = 0;
    g_ls_replay_active = 0;
    s_ls_shadow_owner = k_owner_none;
    if (position) *position = s_ls_trace_idx;
    if (kind) *kind = s_ls_mismatch ? s_ls_m_kind : 0;
    if (pc) *pc = s_ls_m_pc;
    if (addr) *addr = s_ls_m_addr;
    if (expected) *expected = s_ls_m_exp;
    if (actual) *actual = s_ls_m_act;
    return s_ls_trace_idx == s_ls_trace_n && !s_ls_replay_done && !s_ls_mismatch;
}

void ls_shadow_abort() {
    g_ls_mode = 0;
    g_ls_replay_active = 0;
    s_ls_shadow_owner = k_owner_none;
    s_ls_shadow_saw_exception = 0;
}

void ls_note_exception_entry() {
    if (s_lsf_active) s_lsf_saw_irq = 1;
    if (s_ls_shadow_owner == k_owner_record) s_ls_shadow_saw_exception = 1;
}

void ls_suppress_begin() { ++g_ls_suppress_record; }
void ls_suppress_end() {
    if (g_ls_suppress_record > 0) --g_ls_suppress_record;
}

// ---------------------------------------------------------------- windows

void ls_set_window(u32 lo, u32 hi) {
    s_ls_frame_lo = lo;
    s_ls_frame_hi = hi;
}
void ls_set_record_only(int on) { s_ls_record_only = on; }
void ls_func_set_window(u32 lo, u32 hi) {
    s_lsf_frame_lo = lo;
    s_lsf_frame_hi = hi;
}
void ls_func_set_record_only(int on) { s_lsf_record_only = on; }

const char* ls_block_kind_name(int kind) { return kind >= 0 && kind < 10 ? k_block_kinds[kind] : "none"; }
const char* ls_func_kind_name(int kind) { return kind >= 0 && kind < 12 ? k_func_kinds[kind] : "none"; }

// ---------------------------------------------------------------- function checks

void ls_func_enter(u32 target, int is_entry) {
    if (!is_entry || s_lsf_frame_hi == 0 || s_lsf_div.found) return;
    if (g_ls_replay_active || g_ls_mode != 0 || s_lsf_active) {
        ++s_lsf_div.skipped_conflict;
        return;
    }
    if (guest_in_exception()) {
        ++s_lsf_div.skipped_irq;
        return;
    }
    if (!frame_in(s_lsf_frame_lo, s_lsf_frame_hi)) {
        ++s_lsf_div.skipped_disabled;
        return;
    }
    const u32 phys = target & k_phys;
    if (phys < k_low_ram || phys >= g_psx_ram_size) return;
    s_lsf_dispatch_entry = s_lsf_entry = target;
    s_lsf_frame = s_frame_count;
    s_lsf_saw_irq = 0;
    s_lsf_recording = 0;
    s_lsf_active = 1;
}

static void block_check(u32 pc, const CPUState* cpu);

void ls_at_leader(u32 pc, const CPUState* cpu) {
    if (s_lsf_active) {
        if (cpu && !s_lsf_recording && !s_lsf_div.found && g_ls_mode == 0) {
            s_lsf_R0 = *cpu;
            s_lsf_entry = pc | k_kseg0;
            clear_trace();
            s_lsf_recording = 1;
            g_ls_mode = 1;
        }
        return;
    }
    block_check(pc, cpu);
}

void ls_func_exit(u32 target, CPUState* cpu, int ran) {
    if (!s_lsf_active) return;
    g_ls_mode = 0;
    s_lsf_active = 0;
    if (target != s_lsf_dispatch_entry) {
        ++s_lsf_div.skipped_conflict;
    } else if (!s_lsf_recording || !cpu || !ran) {
        ++s_lsf_div.skipped_unhandled;
    } else if (s_lsf_saw_irq) {
        ++s_lsf_div.skipped_irq;
    } else if (s_ls_overflow) {
        ++s_lsf_div.skipped_overflow;
    } else if (s_lsf_record_only) {
        ++s_lsf_div.segments_checked;
    } else {
        lsf_replay_and_compare(cpu, s_lsf_frame, s_lsf_entry);
    }
    s_lsf_recording = 0;
}

void lsf_replay_and_compare(CPUState* compiled, u32 frame, u32 entry) {
    CPUState cpu = s_lsf_R0;
    reset_replay();
    ReplayGuard guard;
    replay_enter(&guard);
    const u32 exit_pc = compiled ? compiled->pc : 0;
    u32 pc = entry;
    u32 steps = 0;
    bool refused = false, capped = false, reached = false;
    u32 refused_pc = 0, refused_word = 0;
    for (;;) {
        if (exit_pc && (pc & k_phys) == (exit_pc & k_phys) && s_ls_trace_idx == s_ls_trace_n) {
            reached = true;
            break;
        }
        if (steps >= PSX_LSF_STEP_CAP) {
            capped = true;
            break;
        }
        const u32 next = replay_step(&cpu, pc);
        ++steps;
        if (g_unsupported_seen) {
            refused = true;
            refused_pc = g_unsupported_pc;
            refused_word = g_unsupported_insn;
            break;
        }
        if (s_ls_mismatch || s_ls_replay_done) break;
        pc = next;
    }
    (void)reached;
    replay_leave(&guard);
    ++s_lsf_div.segments_checked;
    if (s_lsf_div.found || !compiled) return;
    FuncDivergence& d = s_lsf_div;
    int kind = 0;
    u32 dpc = pc, daddr = 0, dexp = 0, dact = 0, reg = 0;
    if (refused) {
        kind = 11;
        dpc = refused_pc;
        dact = refused_word;
    } else if (s_ls_mismatch) {
        kind = s_ls_m_kind == k_m_read_addr ? 6 : s_ls_m_kind == k_m_write_addr ? 7 : 5;
        dpc = s_ls_m_pc;
        daddr = s_ls_m_addr;
        dexp = s_ls_m_exp;
        dact = s_ls_m_act;
    } else if (s_ls_replay_done) {
        kind = 8;
        dpc = s_ls_cur_pc;
        dexp = static_cast<u32>(s_ls_trace_n);
        dact = static_cast<u32>(s_ls_trace_idx);
    } else if (capped) {
        kind = 10;
        dexp = exit_pc;
        dact = pc;
    } else if (s_ls_trace_idx != s_ls_trace_n) {
        kind = 9;
        dexp = static_cast<u32>(s_ls_trace_n);
        dact = static_cast<u32>(s_ls_trace_idx);
    } else if ((pc & k_phys) != (compiled->pc & k_phys)) {
        kind = 4;
        dexp = pc;
        dact = compiled->pc;
    } else {
        for (u32 r = 0; r < 32 && !kind; ++r)
            if (cpu.gpr[r] != compiled->gpr[r]) {
                kind = 1;
                reg = r;
                dexp = cpu.gpr[r];
                dact = compiled->gpr[r];
            }
        if (!kind && cpu.hi != compiled->hi) {
            kind = 2;
            dexp = cpu.hi;
            dact = compiled->hi;
        } else if (!kind && cpu.lo != compiled->lo) {
            kind = 3;
            dexp = cpu.lo;
            dact = compiled->lo;
        }
    }
    if (!kind) return;
    d.found = 1;
    d.kind = kind;
    d.frame = frame;
    d.entry = entry;
    d.pc = dpc;
    d.addr = daddr;
    d.interp_expected = dexp;
    d.compiled_actual = dact;
    d.reg = reg;
    d.trace_ops = static_cast<u32>(s_ls_trace_n);
    d.replay_ops = static_cast<u32>(s_ls_trace_idx);
    d.steps = steps;
    s_lsf_div_idx = s_ls_trace_idx;
    copy_div_trace(s_lsf_div_trace, &s_lsf_div_trace_n);
}

// ---------------------------------------------------------------- block checks

static void block_check(u32 pc, const CPUState* cpu) {
    if (!cpu || s_ls_frame_hi == 0 || s_ls_div.found || g_ls_mode == 2) return;
    if (!frame_in(s_ls_frame_lo, s_ls_frame_hi)) {
        if (g_ls_mode == 1 && s_ls_prev_valid) {
            g_ls_mode = 0;
            s_ls_prev_valid = 0;
        }
        return;
    }
    if (s_ls_prev_valid) {
        g_ls_mode = 0;
        s_ls_prev_valid = 0;
        if (s_ls_record_only) {
            ++s_ls_div.blocks_checked;
        } else {
            CPUState copy = s_ls_R0;
            reset_replay();
            ReplayGuard guard;
            replay_enter(&guard);
            u32 at = s_ls_block | k_kseg0;
            for (u32 n = 0; n < PSX_LS_BLOCK_STEP_CAP; ++n) {
                s_ls_cur_pc = at;
                const u32 insn = fetch_word(at);
                u32 next = at + 4;
                const int r = exec_one_fetched(&copy, at, insn, &next);
                if (r != 0 || g_unsupported_seen || s_ls_mismatch || s_ls_replay_done) break;
                at = next;
                if ((at & k_phys) == (pc & k_phys)) break;
            }
            replay_leave(&guard);
            ++s_ls_div.blocks_checked;
            if (s_ls_mismatch) {
                copy_div_trace(s_ls_div_trace, &s_ls_div_trace_n);
                s_ls_div_idx = s_ls_trace_idx;
                if (!s_ls_div.found) {
                    s_ls_div.found = 1;
                    s_ls_div.kind = s_ls_m_kind == k_m_read_addr    ? 5
                                    : s_ls_m_kind == k_m_write_addr ? 6
                                    : s_ls_m_kind == k_m_write_val  ? 4
                                                                    : 7;
                    s_ls_div.frame = s_frame_count;
                    s_ls_div.block = s_ls_block;
                    s_ls_div.pc = s_ls_m_pc;
                    s_ls_div.addr = s_ls_m_addr;
                    s_ls_div.interp_expected = s_ls_m_exp;
                    s_ls_div.compiled_actual = s_ls_m_act;
                }
                return;
            }
        }
        if (s_ls_div.found) return;
    }
    const u32 phys = pc & k_phys;
    if (phys < k_low_ram || phys >= g_psx_ram_size) return;
    s_ls_R0 = *cpu;
    s_ls_block = phys;
    clear_trace();
    s_ls_prev_valid = 1;
    g_ls_mode = 1;
}

// ---------------------------------------------------------------- reports

int ls_get_diverge_json(char* buf, int size) {
    if (!buf || size <= 0) return 0;
    const BlockDivergence& d = s_ls_div;
    int len = std::snprintf(
        buf, static_cast<size_t>(size),
        "{\"found\":%d,\"kind\":\"%s\",\"frame\":%u,\"block\":\"0x%08X\",\"pc\":\"0x%08X\",\"addr\":\"0x%08X\","
        "\"interp_expected\":\"0x%08X\",\"compiled_actual\":\"0x%08X\",\"reg\":%d,\"blocks_checked\":%llu,"
        "\"window\":[%u,%u],\"div_idx\":%d,",
        d.found, ls_block_kind_name(d.kind), d.frame, d.block, d.pc, d.addr, d.interp_expected, d.compiled_actual, 0,
        static_cast<unsigned long long>(d.blocks_checked), s_ls_frame_lo, s_ls_frame_hi, s_ls_div_idx);
    if (len < 0) return 0;
    if (len >= size) return size - 1;
    return append_trace_json(buf, size, len, s_ls_div_trace, s_ls_div_trace_n);
}

int ls_get_func_json(char* buf, int size) {
    if (!buf || size <= 0) return 0;
    const FuncDivergence& d = s_lsf_div;
    int len = std::snprintf(
        buf, static_cast<size_t>(size),
        "{\"found\":%d,\"kind\":\"%s\",\"frame\":%u,\"entry\":\"0x%08X\",\"pc\":\"0x%08X\",\"addr\":\"0x%08X\","
        "\"interp_expected\":\"0x%08X\",\"compiled_actual\":\"0x%08X\",\"reg\":%d,\"segments_checked\":%llu,"
        "\"skipped_irq\":%llu,\"skipped_overflow\":%llu,\"skipped_unhandled\":%llu,\"skipped_conflict\":%llu,"
        "\"skipped_disabled\":%llu,\"window\":[%u,%u],\"trace_ops\":%u,\"replay_ops\":%u,\"steps\":%u,\"div_idx\":%d,",
        d.found, ls_func_kind_name(d.kind), d.frame, d.entry, d.pc, d.addr, d.interp_expected, d.compiled_actual,
        static_cast<int>(d.reg), static_cast<unsigned long long>(d.segments_checked),
        static_cast<unsigned long long>(d.skipped_irq), static_cast<unsigned long long>(d.skipped_overflow),
        static_cast<unsigned long long>(d.skipped_unhandled), static_cast<unsigned long long>(d.skipped_conflict),
        static_cast<unsigned long long>(d.skipped_disabled), s_lsf_frame_lo, s_lsf_frame_hi, d.trace_ops, d.replay_ops,
        d.steps, s_lsf_div_idx);
    if (len < 0) return 0;
    if (len >= size) return size - 1;
    return append_trace_json(buf, size, len, s_lsf_div_trace, s_lsf_div_trace_n);
}

void ls_reset() {
    clear_trace();
    g_ls_mode = 0;
    g_ls_replay_active = 0;
    g_ls_suppress_record = 0;
    s_ls_cur_pc = 0;
    s_ls_shadow_owner = k_owner_none;
    s_ls_shadow_saw_exception = 0;
    s_ls_frame_lo = s_ls_frame_hi = 0;
    s_ls_record_only = 0;
    s_ls_block = 0;
    s_ls_prev_valid = 0;
    s_ls_div = BlockDivergence{};
    s_ls_div_idx = s_ls_div_trace_n = 0;
    s_lsf_frame_lo = s_lsf_frame_hi = 0;
    s_lsf_record_only = 0;
    s_lsf_active = s_lsf_saw_irq = s_lsf_recording = 0;
    s_lsf_dispatch_entry = s_lsf_entry = s_lsf_frame = 0;
    s_lsf_div = FuncDivergence{};
    s_lsf_div_idx = s_lsf_div_trace_n = 0;
}
