// Dirty-RAM dispatch: runs a guest address that no compiled BIOS code
// serves, through compiled game code (when its text still matches RAM), a
// native overlay, a mod hook, or the interpreter one instruction at a time
// until execution reaches code a faster path can take over. Also the span
// runner, the precise slices and the interpreted-entry diagnostics.
//
// Escapes (scheduler, exception) may long-jump across these frames: the
// code below keeps only trivially destructible locals.
#include "runtime/core/dirty_ram.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diagnostics/diag_services.h"
#include "diagnostics/fatal.h"
#include "features/mods/mod_runtime.h"
#include "features/overlays/overlay_loader.h"
#include "platform/env.h"
#include "runtime/bios/bios_dispatch.h"
#include "runtime/bios/bios_unit.h"
#include "runtime/core/bios_hle.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/cycles.h"
#include "runtime/core/dispatch_table.h"
#include "runtime/core/interpreter.h"
#include "runtime/core/memory.h"
#include "runtime/core/scheduler.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/interrupts.h"

namespace {
constexpr u32 k_phys_mask = 0x1FFFFFFFu;
constexpr u32 k_kernel_ram_end = 0x10000u;   // kernel RAM: always interpreted with care
constexpr u32 k_site_a954 = 0x8001A954u;
constexpr u32 k_site_6264 = 0x80046264u;
constexpr u32 k_no_frame = 0xFFFFFFFFu;
constexpr int k_default_recursion_limit = 256;
constexpr int k_min_recursion_limit = 32;
constexpr u32 k_page_mask = 0xFFFu;            // the dispatcher's page (4 KiB)
constexpr u32 k_last_page = 0xFFFFF000u;
constexpr u32 k_mtc0_sr_mask = 0xFFE0F000u;
constexpr u32 k_mtc0_sr_word = 0x40806000u;
constexpr u32 k_detail_tail = 24;
}  // namespace

int g_dirty_interp_active = 0;
int g_exec_phase = 0;
int g_dirty_straight_runs = 1;

u64 g_dirty_ram_insns_run = 0;
u64 g_dirty_ram_blocks_run = 0;
u64 g_dirty_window_dispatches = 0;
u64 g_dirty_ram_native_handoffs = 0;
u64 g_dirty_ram_guard_yields = 0;
u64 g_dirty_ram_unsupported_midblock = 0;
u64 g_dirty_pump_count = 0;
u64 g_dirty_pump_max_gap_insns = 0;
u64 g_pczero_count = 0;
u64 g_sentinel_reach_dirty = 0;
u64 g_sentinel_reach_traps = 0;
u64 g_async_rfe_fire_count = 0;
u32 g_sentinel_reach_async = 0;
u32 g_dirty_ram_last_unsupported_entry = 0;
u32 g_dirty_ram_last_unsupported_entry_ra = 0;
u32 g_dirty_ram_last_unsupported_entry_sp = 0;
u32 g_dirty_ram_last_unsupported_insns = 0;
u32 g_dirty_ram_last_unsupported_pc = 0;
u32 g_dirty_ram_last_unsupported_insn = 0;
const char* g_dirty_ram_last_unsupported_reason = nullptr;
int g_pczero_latched = 0;
u32 g_pczero_addr = 0, g_pczero_ra = 0, g_pczero_in_exc = 0, g_pczero_async_rfe = 0, g_pczero_dirty_safe = 0;

u32 g_dirty_safe_resume_pc = 0;
int g_cosim_dirty_pump_site = 0;
u32 g_dirty_interp_chain_target = 0;

DirtyRamPcEntry g_dirty_ram_pc_table[PSX_DIRTY_PC_TABLE_SIZE];
PsxSiteRecord g_site_dd954;
PsxSiteRecord g_site_dd264;

int g_precise_mode = 0;
u64 g_slice_fired = 0, g_slice_irq_taken = 0;
u32 g_slice_entry_deliverable = 0, g_slice_last_block = 0, g_slice_last_first_pc = 0, g_slice_last_first_insn = 0;
u32 g_slice_last_istat = 0, g_slice_last_imask = 0, g_slice_last_sr = 0;
u32 g_slice_exit_pc = 0, g_slice_exit_reason = 0, g_slice_exit_iter = 0, g_slice_exit_dispatchable = 0;
u32 g_slice_exit_dirty = 0, g_slice_exit_in_text = 0, g_slice_exit_want = 0;

int g_xprobe_frame_trip = 0, g_xprobe_stk_kb = 0, g_xprobe_warmup = 0;
XprobeSummary g_xsum[PSX_XPROBE_SUMMARY];
XprobeDetail g_xdet[PSX_XPROBE_DETAIL];

u32 g_insn_freeze_addr = 0;
int g_insn_freeze_nth = 0, g_insn_freeze_count = 0, g_insn_log_frozen = 0;
DirtyRamInsnLogRecord g_dirty_ram_insn_log[1];
u64 g_dirty_ram_insn_log_seq = 0;

static int s_interp_entry_poll = 0;
static u64 s_last_dirty_irq_pump_insns = 0;
static int s_recursion_tripped = 0;
static u32 s_span_lo = 0, s_span_hi = 0;
static DirtyRamSpanFailure s_span_failure;

// ---------------------------------------------------------------- switches

static int parse_int_text(const char* text, long long fallback, long long* out) {
    if (!text || !*text) {
        *out = fallback;
        return 0;
    }
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0') {
        *out = fallback;
        return 0;
    }
    *out = v;
    return 1;
}

int dirty_ram_recursion_limit_parse(const char* text) {
    long long v;
    parse_int_text(text, k_default_recursion_limit, &v);
    if (v < k_min_recursion_limit + 1) return k_min_recursion_limit;
    return v > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(v);
}

int dirty_ram_entry_poll_parse(const char* text) { return !(text && text[0] == '0'); }

static int recursion_limit() {
    static int s_limit = -1;
    if (s_limit < 0) s_limit = dirty_ram_recursion_limit_parse(host_env_text("PSX_RECURSION_LIMIT"));
    return s_limit;
}

static int entry_poll_enabled() {
    static int s_on = -1;
    if (s_on < 0) s_on = dirty_ram_entry_poll_parse(host_env_text("PSX_DIRTY_ENTRY_POLL"));
    return s_on;
}

// ---------------------------------------------------------------- small helpers

int psx_exec_phase() { return g_exec_phase; }
int dirty_ram_interp_is_active() { return g_dirty_interp_active; }

void dirty_ram_irq_ambient_resync_after_restore() {
    s_last_dirty_irq_pump_insns = g_dirty_ram_insns_run;
    s_interp_entry_poll = 0;
}

u64 dirty_ram_insns_since_pump() {
    return g_dirty_ram_insns_run > s_last_dirty_irq_pump_insns ? g_dirty_ram_insns_run - s_last_dirty_irq_pump_insns
                                                              : 0;
}

static inline void note_pump() { s_last_dirty_irq_pump_insns = g_dirty_ram_insns_run; }

void dirty_ram_note_pump() { note_pump(); }

static u32 frame_now() { return psx_sched_frame_counter(); }

static int in_span_phys(u32 phys) { return s_span_hi != 0 && phys >= s_span_lo && phys < s_span_hi; }

int dirty_ram_span_contains(u32 pc) { return in_span_phys(pc & k_phys_mask); }

static int load_delay_pending() {
    DirtyRamLdDelay d;
    dirty_ram_ld_delay_save(&d);
    return d.armed != 0;
}

// An interrupt check with the resume pc and the pump site published for
// the exception delivery; both are put back afterwards.
static void pump_check(CPUState* cpu, u32 resume, int site) {
    const u32 saved_safe = g_dirty_safe_resume_pc;
    const int saved_site = g_cosim_dirty_pump_site;
    g_dirty_safe_resume_pc = resume;
    g_cosim_dirty_pump_site = site;
    note_pump();
    psx_check_interrupts(cpu);
    g_dirty_safe_resume_pc = saved_safe;
    g_cosim_dirty_pump_site = saved_site;
}

// The record of a physical entry pc, created when absent (null when its
// probe window is full).
static DirtyRamPcEntry* pc_table_record(u32 phys) {
    if (phys == 0) return nullptr;
    const u32 home = (phys * 227761u) & (PSX_DIRTY_PC_TABLE_SIZE - 1);
    for (u32 i = 0; i < PSX_DIRTY_PC_TABLE_PROBES; ++i) {
        DirtyRamPcEntry* e = &g_dirty_ram_pc_table[(home + i) & (PSX_DIRTY_PC_TABLE_SIZE - 1)];
        if (e->pc == phys) return e;
        if (e->pc == 0) {
            e->pc = phys;
            return e;
        }
    }
    return nullptr;
}

const DirtyRamPcEntry* dirty_ram_pc_table_find(u32 phys) {
    if (phys == 0) return nullptr;
    const u32 home = (phys * 227761u) & (PSX_DIRTY_PC_TABLE_SIZE - 1);
    for (u32 i = 0; i < PSX_DIRTY_PC_TABLE_PROBES; ++i) {
        const DirtyRamPcEntry* e = &g_dirty_ram_pc_table[(home + i) & (PSX_DIRTY_PC_TABLE_SIZE - 1)];
        if (e->pc == phys) return e;
        if (e->pc == 0) return nullptr;
    }
    return nullptr;
}

// Sets the entry's bits in the dispatch bitmaps (and its page's bit in the
// executed-page bitmap, so that a store into the page clears them again).
static void mark_dispatch_bits(u32 pc, u32 mphys) {
    if (mphys >= g_psx_ram_size) return;
    const u32 el = mphys >> 7;
    const u32 bit = 1u << ((pc >> 2) & 31u);
    g_dirty_ram_dispatch_pc_bitmap[el] |= bit;
    const u32 top = pc >> 29;
    if (pc < 0x20000000u) g_dirty_ram_dispatch_seg_bitmap[0][el] |= bit;
    else if (top == 4) g_dirty_ram_dispatch_seg_bitmap[1][el] |= bit;
    else if (top == 5) g_dirty_ram_dispatch_seg_bitmap[2][el] |= bit;
    g_dirty_ram_exec_page_bitmap[mphys >> 17] |= 1u << ((mphys >> 12) & 31u);
}

static void note_refusal(CPUState* cpu, u32 entry, u64 n, u32 pc, u32 insn, const char* reason) {
    g_dirty_ram_last_unsupported_entry = entry;
    g_dirty_ram_last_unsupported_entry_ra = cpu->gpr[PSX_REG_RA];
    g_dirty_ram_last_unsupported_entry_sp = cpu->gpr[PSX_REG_SP];
    g_dirty_ram_last_unsupported_insns = static_cast<u32>(n);
    g_dirty_ram_last_unsupported_pc = pc;
    g_dirty_ram_last_unsupported_insn = insn;
    g_dirty_ram_last_unsupported_reason = reason;
}

void dirty_ram_reset_after_escape() {
    g_dirty_interp_active = 0;
    g_exec_phase = 0;
    g_precise_mode = 0;
    g_mixed_depth = 0;
    g_dirty_safe_resume_pc = 0;
    g_cosim_dirty_pump_site = 0;
    s_span_lo = s_span_hi = 0;
}

// ---------------------------------------------------------------- dispatch

// The common exit: pc-zero accounting (entry = the dispatched address), the rationed interrupt check when
// many instructions ran since the last one, and the flags put back.
static int dispatch_exit(CPUState* cpu, u32 entry, int saved_active, int saved_phase) {
    if (cpu->pc == 0) {
        ++g_pczero_count;
        if (!g_pczero_latched) {
            g_pczero_latched = 1;
            g_pczero_addr = entry;
            g_pczero_ra = cpu->gpr[PSX_REG_RA];
            g_pczero_in_exc = static_cast<u32>(psx_get_in_exception());
            g_pczero_async_rfe = g_async_rfe_resume_pc;
            g_pczero_dirty_safe = g_dirty_safe_resume_pc;
        }
    }
    const u64 gap = dirty_ram_insns_since_pump();
    if (gap > g_dirty_pump_max_gap_insns) g_dirty_pump_max_gap_insns = gap;
    if (gap >= PSX_DIRTY_PUMP_GAP) {
        ++g_dirty_pump_count;
        const u32 pc = cpu->pc;
        pump_check(cpu, pc, PSX_PUMP_EXIT);
        if (cpu->pc == 0 && pc != 0) {
            cpu->pc = pc;
            ++g_async_rfe_fire_count;
        }
        g_dirty_safe_resume_pc = 0;
    }
    g_dirty_interp_active = saved_active;
    g_exec_phase = saved_phase;
    return 1;
}

static int dispatch_decline(int saved_active, int saved_phase) {
    g_dirty_interp_active = saved_active;
    g_exec_phase = saved_phase;
    return 0;
}

static void recursion_guard() {
    if (g_psx_dispatch_depth > recursion_limit() && !s_recursion_tripped) {
        s_recursion_tripped = 1;
        psx_fatal_halt(
            "dispatch recursion guard tripped \xE2\x80\x94 runaway self-call (see dispatch_depth + dirty_block cycle "
            "for the recursing PC)");
    }
}

// 1 when a transfer from game text to the clean game-text address t may go
// on in this interpretation: the dispatch loop would bring t straight back
// here, since no BIOS row, guest-function mod, shell-window rule or
// high-level-emulation hook can claim it (the built-in hook answers only the
// call vectors and the shell's entry; any other hook sees every address).
// Compiled rows, overlays and mod entry hooks are still offered t by the
// transfer path.
static inline int in_shell_window(u32 phys) { return phys >= PSX_BIOS_SHELL_RAM_LO && phys < PSX_BIOS_SHELL_RAM_HI; }

static int text_target_stays(u32 t, u32 tm) {
    const u32 phys = t & k_phys_mask;
    return !g_psx_mod_guest_functions && (!g_psx_bios_hle_hook || g_psx_bios_hle_hook == &bios_hle_dispatch) &&
           !in_shell_window(phys) && !in_shell_window(tm) &&
           psx_game_address_in_text(t) && !in_span_phys(phys);
}

int dirty_ram_dispatch(CPUState* cpu, u32 pc, u32 stop_pc) {
    recursion_guard();
    if (pc == k_site_6264) psx_site_record_note(&g_site_dd264, frame_now());
    else if (pc == k_site_a954) psx_site_record_note(&g_site_dd954, frame_now());

    const int saved_active = g_dirty_interp_active;
    const int saved_phase = g_exec_phase;
    g_dirty_interp_active = 1;
    g_exec_phase = PSX_PHASE_INTERP;
    const u32 phys = pc & k_phys_mask;
    const u32 mphys = psx_fold_phys(pc);

    // The exception-return sentinel: leave the exception, or resume where
    // an asynchronous return asked to.
    if (pc == PSX_DIRTY_SENTINEL) {
        ++g_sentinel_reach_dirty;
        const int in_exc = psx_get_in_exception();
        if (!in_exc) ++g_sentinel_reach_traps;
        g_sentinel_reach_async = g_async_rfe_resume_pc;
        cpu->pc = 0;
        if (in_exc) psx_exception_longjmp();
        if (g_async_rfe_resume_pc) {
            ++g_async_rfe_fire_count;
            cpu->pc = g_async_rfe_resume_pc;
        }
        return dispatch_exit(cpu, pc, saved_active, saved_phase);
    }

    const int in_span = in_span_phys(phys);
    int in_text = 1;
    if (!in_span) {
        if (psx_game_text_native_ok(pc)) {
            ++g_mixed_depth;
            g_exec_phase = PSX_PHASE_COMPILED;
            const int ran = psx_dispatch_game_compiled(cpu, pc);
            g_exec_phase = PSX_PHASE_INTERP;
            --g_mixed_depth;
            if (ran) return dispatch_exit(cpu, pc, saved_active, saved_phase);
        }
        in_text = psx_game_address_in_text(pc);
        if (overlay_loader_dispatch(cpu, pc)) return dispatch_exit(cpu, pc, saved_active, saved_phase);
    }

    const int dirty = dirty_ram_is_dirty(phys);
    if (!dirty && !in_text) return dispatch_decline(saved_active, saved_phase);

    DirtyRamPcEntry* rec = nullptr;
    g_unsupported_seen = 0;
    if (!in_span) {
        if (phys < k_kernel_ram_end || phys >= g_overlay_region_floor || dirty) ++g_dirty_window_dispatches;
        if (g_psx_mod_function_entry_hooks && psx_mod_function_entry(cpu, pc))
            return dispatch_exit(cpu, pc, saved_active, saved_phase);
        rec = pc_table_record(mphys);
        if (rec) ++rec->entries;
        mark_dispatch_bits(pc, mphys);
        if (pc != g_dirty_interp_chain_target && rec) {
            ++rec->fresh;
            u32 flag = 0;
            rec->crc = psx_overlay_resident_crc_at(phys, &flag);
            rec->crc_flag = static_cast<u8>(flag);
            rec->ra = cpu->gpr[PSX_REG_RA];
        }
    }
    g_dirty_interp_chain_target = 0;

    // Entry poll: at once when an enabled interrupt is pending, else on
    // every 64th entry.
    if (entry_poll_enabled()) {
        const u32 sr = cpu->cop0[PSX_COP0_SR];
        int poll = 0;
        if ((i_stat & i_mask) != 0 && !psx_get_in_exception() && (sr & 0x401u) == 0x401u) poll = 1;
        else if (((++s_interp_entry_poll) & 63) == 0) poll = 1;
        if (poll) {
            cpu->pc = pc;
            note_pump();
            psx_check_interrupts_at(cpu, pc);
            if (cpu->pc == 0) cpu->pc = pc;
            if ((cpu->pc ^ pc) & k_phys_mask) {
                ++g_dirty_ram_blocks_run;
                g_dirty_interp_chain_target = cpu->pc;
                dirty_ram_ld_delay_flush(cpu->gpr);
                return dispatch_exit(cpu, pc, saved_active, saved_phase);
            }
        }
    }

    // Interpretation.
    const int began_in_text = !in_span && in_text;
    const int began_low = in_span || mphys < k_kernel_ram_end;
    u32 p = pc;
    u64 n = 0;
    u32 page = mphys >> 12;
    int page_dirty = dirty;
    u32 last_t = 0, last_t_gen = 0;  // the last transfer target's dirty test
    int last_t_dirty = 0;
    for (;;) {
        u32 word, next;
        int r;
        if ((page << 12) >= k_kernel_ram_end && p < k_last_page && g_dirty_straight_runs &&
            (page_dirty || psx_game_address_in_text(p))) {
            // Straight runs within a page above the kernel RAM, dirty or of
            // the game text, where each sequential step below would go on at
            // the next word: not at the stop pc, not past the page, not at a
            // compiled row (began_in_text, or a clean text page, where the
            // steps go on exactly while no row starts at the next word), and
            // short of the instruction guard.
            u32 end = (p & ~k_page_mask) + k_page_mask + 1u;
            if (stop_pc > p && stop_pc < end) end = stop_pc;
            InterpRun run;
            exec_run_straight(cpu, p, end, static_cast<u32>(PSX_DIRTY_INSN_GUARD - 1 - n), began_in_text || !page_dirty,
                              &run);
            p = run.pc;
            word = run.insn;
            next = run.next;
            r = run.r;
            n += run.count - 1u;
        } else {
            word = fetch_word(p);
            next = p + 4;
            r = exec_one_fetched(cpu, p, word, &next);
        }
        if (g_unsupported_seen) {
            if (n == 0) return dispatch_decline(saved_active, saved_phase);
            ++g_dirty_ram_unsupported_midblock;
            note_refusal(cpu, pc, n, g_unsupported_pc, g_unsupported_insn, g_unsupported_reason);
            cpu->pc = 0;
            break;
        }
        ++g_dirty_ram_insns_run;
        if ((word & k_mtc0_sr_mask) == k_mtc0_sr_word) {
            const u32 sr = cpu->cop0[PSX_COP0_SR];
            if ((sr & cpu->cop0[PSX_COP0_CAUSE] & 0x300u) && (sr & 1u)) {
                // A software interrupt just became deliverable: the check
                // resumes after the MTC0 (or at the transfer it made).
                const u32 resume = (r && cpu->pc) ? cpu->pc : (next ? next : p + 4);
                const u32 saved_safe = g_dirty_safe_resume_pc;
                cpu->pc = resume;
                g_dirty_safe_resume_pc = resume;
                dirty_ram_ld_delay_flush(cpu->gpr);
                note_pump();
                psx_check_interrupts(cpu);
                g_dirty_safe_resume_pc = saved_safe;
                // An interrupt that moved the pc is followed like a control
                // transfer: going on at the next instruction would drop it.
                if (!r && cpu->pc != 0 && ((cpu->pc ^ resume) & k_phys_mask)) r = 1;
            }
        }
        ++n;

        u32 cont;
        if (r) {
            if (g_psx_call_bail) break;
            if (g_rfe_escape_pending) psx_rfe_escape_check(cpu);
            const u32 t = cpu->pc;
            if (t == 0) break;
            const int settled = psx_check_interrupts_settled(cpu);
            if (settled == 1) note_pump();
            else if (settled == 0) pump_check(cpu, t, PSX_PUMP_TRANSFER);
            if (g_psx_call_bail) break;
            if (cpu->pc == 0) {
                cpu->pc = t;
                ++g_async_rfe_fire_count;
            }
            if ((cpu->pc ^ t) & k_phys_mask) break;
            cpu->pc = t;
            const u32 tm = psx_fold_phys(t);
            if (t == stop_pc || began_low || tm < k_kernel_ram_end) break;
            // (A target on a wholly dirty page needs no call; a loop's target
            // comes back pass after pass: its answer is kept while no page
            // has been marked as code since.)
            if (dirty_ram_page_wholly_dirty(tm)) {
                last_t_dirty = 1;
                last_t = 0;
            } else if (t != last_t || g_dirty_ram_code_gen != last_t_gen) {
                last_t = t;
                last_t_gen = g_dirty_ram_code_gen;
                last_t_dirty = dirty_ram_is_dirty(t);
            }
            const int t_dirty = last_t_dirty;
            if (!t_dirty && !(began_in_text && text_target_stays(t, tm))) break;
            if (overlay_loader_is_candidate(t & k_phys_mask) && overlay_loader_dispatch(cpu, t)) {
                ++g_dirty_ram_native_handoffs;
                break;
            }
            // (interp_enter_compiled does nothing for an address without a
            // row but note the 0x8001A954 site: the inline lookup spares the
            // call.)
            if (began_in_text && (t == k_site_a954 || psx_game_lookup_inline(t)) && interp_enter_compiled(cpu, t)) {
                ++g_dirty_ram_native_handoffs;
                break;
            }
            if (g_psx_mod_function_entry_hooks && psx_mod_function_entry(cpu, t)) break;
            cont = t;
            page = tm >> 12;
            page_dirty = t_dirty;
            if (n % PSX_DIRTY_PUMP_GAP == 0) {
                debug_server_poll();
                debug_server_wait_if_paused();
            }
        } else {
            const u32 q = next;
            const u32 qm = psx_fold_phys(q);
            if (began_in_text && psx_game_lookup_inline(q) && psx_game_text_native_ok_full(q) &&
                interp_enter_compiled(cpu, q)) {
                ++g_dirty_ram_native_handoffs;
                break;
            }
            if (stop_pc != 0 && q == stop_pc) {
                cpu->pc = stop_pc;
                if (!psx_interrupts_checked_at_current_cycle()) {
                    pump_check(cpu, stop_pc, PSX_PUMP_STOP_PC);
                    if (cpu->pc == 0) {
                        cpu->pc = stop_pc;
                        ++g_async_rfe_fire_count;
                    }
                }
                break;
            }
            if (qm < k_kernel_ram_end && !load_delay_pending() && psx_kernel_patch_range_ends_at(qm) &&
                psx_kernel_bless_dispatchable(qm)) {
                cpu->pc = q;
                ++g_dirty_ram_native_handoffs;
                break;
            }
            if (page_dirty && (qm >> 12) == page) {
                cont = q;
            } else if (dirty_ram_is_dirty(q)) {
                page = qm >> 12;
                page_dirty = 1;
                cont = q;
            } else if (psx_game_address_in_text(q) && !psx_game_text_native_ok(q)) {
                page = qm >> 12;
                page_dirty = 0;
                cont = q;
            } else {
                // Clean code a faster path can run: leave through the
                // boundary's interrupt check.
                cpu->pc = q;
                dirty_ram_pump_boundary(cpu, q, PSX_PUMP_BOUNDARY);
                break;
            }
        }

        if (n >= PSX_DIRTY_INSN_GUARD) {
            // A runaway interpretation yields; the caller's loop goes on at cont.
            note_refusal(cpu, pc, n, p, word, "instruction guard");
            ++g_dirty_ram_guard_yields;
            ++g_dirty_ram_blocks_run;
            if (rec) rec->insns += PSX_DIRTY_INSN_GUARD;
            cpu->pc = cont;
            g_dirty_interp_chain_target = cont;
            if (dirty_ram_insns_since_pump() >= PSX_DIRTY_PUMP_GAP) {
                dirty_ram_ld_delay_flush(cpu->gpr);
                pump_check(cpu, cont, PSX_PUMP_GUARD);
                if (cpu->pc == 0) {
                    cpu->pc = cont;
                    ++g_async_rfe_fire_count;
                }
                g_dirty_safe_resume_pc = 0;
            }
            dirty_ram_ld_delay_flush(cpu->gpr);
            return dispatch_exit(cpu, pc, saved_active, saved_phase);
        }
        p = cont;
    }

    ++g_dirty_ram_blocks_run;
    if (rec) rec->insns += n + 1;
    g_dirty_interp_chain_target = cpu->pc;
    dirty_ram_ld_delay_flush(cpu->gpr);
    return dispatch_exit(cpu, pc, saved_active, saved_phase);
}

// ---------------------------------------------------------------- span runner

void dirty_ram_span_get(u32* lo, u32* hi) {
    if (lo) *lo = s_span_lo;
    if (hi) *hi = s_span_hi;
}

void dirty_ram_span_set(u32 lo, u32 hi) {
    // The span holds physical bounds: any segment form of them is accepted.
    s_span_lo = lo & 0x1FFFFFFFu;
    s_span_hi = hi & 0x1FFFFFFFu;
}

void dirty_ram_span_last_failure(DirtyRamSpanFailure* out) {
    if (out) *out = s_span_failure;
}

static int span_fail(CPUState* cpu, u32 reason, u32 start, u32 end, u32 returned, u64 used) {
    s_span_failure.reason = reason;
    s_span_failure.pc = cpu ? cpu->pc : 0;
    s_span_failure.span_start = start;
    s_span_failure.span_end = end;
    s_span_failure.ra = cpu ? cpu->gpr[PSX_REG_RA] : 0;
    s_span_failure.returned_pc = returned;
    s_span_failure.insns = used;
    return 0;
}

static int is_call_word(u32 w) {
    const u32 op = w >> 26;
    return op == 3 || (op == 0 && (w & 63u) == 9);
}

int dirty_ram_run_span(CPUState* cpu, u32 start, u32 end, u64 max_insns) {
    const u32 ps = start & k_phys_mask, pe = end & k_phys_mask;
    // Only RAM can be interpreted: bounds outside it are invalid too.
    if (!cpu || s_span_hi != 0 || (start >> 29) != (end >> 29) || (start & 3u) || (end & 3u) || ps >= pe ||
        pe > g_psx_ram_size)
        return span_fail(cpu, PSX_SPAN_INVALID, start, end, 0, 0);

    s_span_lo = ps;
    s_span_hi = pe;
    cpu->pc = start;
    const u64 base = g_dirty_ram_insns_run;
    u32 reason = PSX_SPAN_OK, returned = 0;
    for (;;) {
        const u32 p = cpu->pc;
        if (p == end) break;
        if (p == 0) {
            reason = PSX_SPAN_PC_ZERO;
            break;
        }
        if (g_psx_call_bail) {
            reason = PSX_SPAN_BAIL;
            break;
        }
        if (in_span_phys(p & k_phys_mask)) {
            if (g_dirty_ram_insns_run - base > max_insns) {
                reason = PSX_SPAN_BUDGET;
                break;
            }
            if (!dirty_ram_dispatch(cpu, p, end)) {
                reason = PSX_SPAN_DECLINED;
                break;
            }
            continue;
        }
        // Outside the span only a call made from inside it may run.
        const u32 link = cpu->gpr[PSX_REG_RA];
        const u32 site = link - 8;
        if (!in_span_phys(site & k_phys_mask) || !(link == end || in_span_phys(link & k_phys_mask)) ||
            !is_call_word(fetch_word(site))) {
            reason = PSX_SPAN_LEFT;
            break;
        }
        cpu->pc = 0;
        psx_dispatch_call(cpu, p, link);
        if (g_psx_call_bail) {
            reason = PSX_SPAN_BAIL;
            break;
        }
        if (cpu->pc != 0 && cpu->pc != link) {
            returned = cpu->pc;
            reason = PSX_SPAN_BAD_RETURN;
            break;
        }
        cpu->pc = link;
    }
    const u64 used = g_dirty_ram_insns_run - base;
    s_span_lo = s_span_hi = 0;
    dirty_ram_ld_delay_flush(cpu->gpr);
    if (reason != PSX_SPAN_OK) return span_fail(cpu, reason, start, end, returned, used);
    return 1;
}

// ---------------------------------------------------------------- precise slices

void psx_precise_slice_init_from_env() { g_psx_precise_slice = host_env_on_if_one("PSX_PRECISE_SLICE") ? 1 : 0; }

static int precise_always() {
    static int s_on = -1;
    if (s_on < 0) s_on = host_env_on_if_one("PSX_PRECISE_ALWAYS") ? 1 : 0;
    return s_on;
}

static u32 precise_margin() {
    static long long s_margin = -1;
    if (s_margin < 0) {
        long long v = host_env_int("PSX_PRECISE_MARGIN", 0);
        s_margin = v < 0 ? 0 : (v > 0xFFFFFFFFll ? 0xFFFFFFFFll : v);
    }
    return static_cast<u32>(s_margin);
}

static int slice_deliverable(const CPUState* cpu) {
    const u32 sr = cpu->cop0[PSX_COP0_SR];
    const u32 sw = sr & cpu->cop0[PSX_COP0_CAUSE] & 0x300u;
    return (sw || (i_stat & i_mask)) && (sr & 1u) && !psx_get_in_exception() && ((sr & 0x400u) || sw);
}

// An address the dispatcher serves better than the slice: outside the
// game text, on a dirty page, or the start of a compiled block.
static int slice_dispatchable(u32 addr) {
    return !psx_game_address_in_text(addr) || dirty_ram_is_dirty(addr) || psx_game_is_function_entry(addr);
}

int psx_slice_block_impl(CPUState* cpu, u32 block_pc, u32 block_insns, int force) {
    if (!g_psx_precise_slice || g_precise_mode || psx_get_in_exception()) return 0;
    const int always = precise_always();
    const u32 margin = precise_margin();
    const int deliverable = slice_deliverable(cpu);
    if (!deliverable && !always && !force) {
        u32 need = block_insns + margin;
        if (need < block_insns) need = 0xFFFFFFFFu;
        if (need < cycles_to_next_event()) return 0;
    }

    ++g_slice_fired;
    const int saved_active = g_dirty_interp_active;
    const int saved_phase = g_exec_phase;
    g_precise_mode = 1;
    g_dirty_interp_active = 1;
    g_exec_phase = PSX_PHASE_INTERP;
    g_unsupported_seen = 0;
    g_slice_entry_deliverable = static_cast<u32>(deliverable);
    g_slice_last_block = block_pc;
    g_slice_last_first_pc = block_pc;
    g_slice_last_first_insn = fetch_word(block_pc);
    g_slice_last_istat = i_stat;
    g_slice_last_imask = i_mask;
    g_slice_last_sr = cpu->cop0[PSX_COP0_SR];
    cpu->pc = block_pc;

    u32 p = block_pc, reason = PSX_SLICE_LIMIT, iter = 0;
    int just_taken = 0;
    while (iter < PSX_SLICE_MAX_INSNS) {
        if (!just_taken && slice_deliverable(cpu)) {
            cpu->pc = p;
            pump_check(cpu, p, PSX_PUMP_SLICE);
            if (cpu->pc == 0) cpu->pc = p;
            if ((cpu->pc ^ p) & k_phys_mask) {
                ++g_slice_irq_taken;
                just_taken = 1;
                p = cpu->pc;
                if (slice_dispatchable(p)) {
                    reason = PSX_SLICE_DISPATCHABLE;
                    break;
                }
                continue;
            }
        }
        just_taken = 0;
        const u32 word = fetch_word(p);
        u32 next = p + 4;
        const int r = exec_one_fetched(cpu, p, word, &next);
        if (g_unsupported_seen) {
            cpu->pc = p;
            reason = PSX_SLICE_REFUSED;
            break;
        }
        ++iter;
        ++g_dirty_ram_insns_run;
        if (g_psx_call_bail) {
            reason = PSX_SLICE_BAIL;
            break;
        }
        if (!r) {
            p = next;
            cpu->pc = p;
            continue;
        }
        const u32 t = cpu->pc;
        if (t == 0 || slice_dispatchable(t)) {
            reason = PSX_SLICE_DISPATCHABLE;
            break;
        }
        p = t;
    }
    if (reason == PSX_SLICE_LIMIT) cpu->pc = p;
    dirty_ram_ld_delay_flush(cpu->gpr);
    // Nothing ran when the block's first instruction was refused: the
    // compiled block runs it instead (skipping it would retry for ever).
    const int ran_nothing = reason == PSX_SLICE_REFUSED && iter == 0 && p == block_pc;

    const u32 exit_pc = cpu->pc;
    g_slice_exit_pc = exit_pc;
    g_slice_exit_reason = reason;
    g_slice_exit_iter = iter;
    g_slice_exit_dispatchable = exit_pc ? static_cast<u32>(slice_dispatchable(exit_pc)) : 0;
    g_slice_exit_dirty = exit_pc ? static_cast<u32>(dirty_ram_is_dirty(exit_pc)) : 0;
    g_slice_exit_in_text = static_cast<u32>(psx_game_address_in_text(exit_pc));
    g_slice_exit_want = static_cast<u32>(slice_deliverable(cpu));
    g_precise_mode = 0;
    g_dirty_interp_active = saved_active;
    g_exec_phase = saved_phase;
    if (ran_nothing) cpu->pc = 0;
    return ran_nothing ? 0 : 1;
}

// ---------------------------------------------------------------- boundary probe

static u32 s_watch[PSX_XPROBE_WATCH_MAX];
static int s_watch_count = 0;
static int s_watch_loaded = 0;
static u8 s_xprobe_tripped = 0;
static u32 s_trip_frame = 0;
static int s_first_depth_latched = 0;
static u32 s_first_depth_frame = 0;
static u64 s_first_depth_cycle = 0;
static u64 s_xsum_seq = 0, s_xdet_seq = 0;
// Figures of the frame being counted (frame = k_no_frame before the first).
static XprobeSummary s_xcur = {k_no_frame, 0, 0, 0, 0, 0};
static u64 s_xcur_start = 0;

static void watch_parse(const char* text) {
    s_watch_count = 0;
    s_watch_loaded = 1;
    if (!text) return;
    const char* s = text;
    while (*s && s_watch_count < static_cast<int>(PSX_XPROBE_WATCH_MAX)) {
        while (*s == '\t' || *s == ' ' || *s == ',' || *s == ';') ++s;
        if (!*s) break;
        char* end = nullptr;
        const unsigned long v = std::strtoul(s, &end, 0);
        if (end == s) {  // not a number: skip to the next separator
            while (*s && *s != '\t' && *s != ' ' && *s != ',' && *s != ';') ++s;
            continue;
        }
        s_watch[s_watch_count++] = static_cast<u32>(v) & k_phys_mask;
        s = end;
    }
}

static void watch_ensure() {
    if (!s_watch_loaded) watch_parse(host_env_text("PSX_XPROBE_WATCH"));
}

void dirty_ram_xprobe_watch_set(const char* text) { watch_parse(text); }

int dirty_ram_xprobe_watch_count() {
    watch_ensure();
    return s_watch_count;
}

int dirty_ram_xprobe_watch_get(int i, u32* out) {
    watch_ensure();
    if (i < 0 || i >= s_watch_count) return 0;
    if (out) *out = s_watch[i];
    return 1;
}

int g_xprobe_watch(u32 pc) {
    watch_ensure();
    const u32 p = pc & k_phys_mask;
    for (int i = 0; i < s_watch_count; ++i)
        if (s_watch[i] == p) return 1;
    return 0;
}

void dirty_ram_xprobe_arm(int frame_trip, int stk_kb, int warmup) {
    g_xprobe_frame_trip = frame_trip;
    g_xprobe_stk_kb = stk_kb;
    g_xprobe_warmup = warmup;
}

// Thresholds from the environment override the armed ones (read once).
static int xprobe_env_threshold(const char* name, int armed, int* cache, int* cached) {
    if (!*cached) {
        *cached = 1;
        const char* v = host_env_text(name);
        *cache = (v && *v) ? std::atoi(v) : -0x7FFFFFFF;
    }
    return *cache == -0x7FFFFFFF ? armed : *cache;
}

static void xprobe_close_frame() {
    if (s_xcur.frame == k_no_frame) return;
    XprobeSummary s = s_xcur;
    s.cycles = psx_cycle_count - s_xcur_start;
    g_xsum[s_xsum_seq % PSX_XPROBE_SUMMARY] = s;
    ++s_xsum_seq;
}

static void xprobe_start_frame(u32 frame) {
    s_xcur = XprobeSummary{frame, 0, 0, 0, 0, 0};
    s_xcur_start = psx_cycle_count;
}

int dirty_ram_xprobe_call_note(CPUState* cpu, u32 target, u32 source, u8 site) {
    if (!g_xprobe_watch(target)) return 0;
    static int s_ft, s_sk, s_wu, s_ft_c = 0, s_sk_c = 0, s_wu_c = 0;
    const int frame_trip = xprobe_env_threshold("PSX_XPROBE_FRAME_TRIP", g_xprobe_frame_trip, &s_ft, &s_ft_c);
    const int stk_trip = xprobe_env_threshold("PSX_XPROBE_STK_KB", g_xprobe_stk_kb, &s_sk, &s_sk_c);
    const int warmup = xprobe_env_threshold("PSX_XPROBE_WARMUP", g_xprobe_warmup, &s_wu, &s_wu_c);

    const u32 frame = frame_now();
    if (frame != s_xcur.frame) {
        xprobe_close_frame();
        xprobe_start_frame(frame);
    }
    ++s_xcur.crossings;
    if (target == k_site_a954) ++s_xcur.a954;
    if (g_mixed_depth > s_xcur.max_depth) s_xcur.max_depth = g_mixed_depth;
    if (g_mixed_depth > 0 && !s_first_depth_latched) {
        s_first_depth_latched = 1;
        s_first_depth_frame = frame;
        s_first_depth_cycle = psx_cycle_count;
    }
    const u32 stk = psx_host_stack_used_bytes() / 1024;
    if (stk > s_xcur.max_stk_kb) s_xcur.max_stk_kb = stk;

    XprobeDetail& d = g_xdet[s_xdet_seq % PSX_XPROBE_DETAIL];
    d.frame = frame;
    d.cycle = psx_cycle_count;
    d.src = source;
    d.tgt = target;
    d.reg = cpu ? cpu->gpr[site == 0 ? PSX_REG_A0 : PSX_REG_V0] : 0;
    d.sp = cpu ? cpu->gpr[PSX_REG_SP] : 0;
    d.ra = cpu ? cpu->gpr[PSX_REG_RA] : 0;
    d.stk_kb = stk;
    d.istat = i_stat;
    d.imask = i_mask;
    d.depth = static_cast<u16>(g_mixed_depth < 0 ? 0 : (g_mixed_depth > 0xFFFF ? 0xFFFF : g_mixed_depth));
    d.op = PSX_XOP_RES;
    d.site = static_cast<u8>(site + 20);
    ++s_xdet_seq;

    if (!s_xprobe_tripped && static_cast<long long>(frame) >= warmup) {
        if ((frame_trip > 0 && s_xcur.crossings > static_cast<u32>(frame_trip)) ||
            (stk_trip > 0 && stk > static_cast<u32>(stk_trip))) {
            s_xprobe_tripped = 1;
            s_trip_frame = frame;
            psx_fatal_halt(
                "xprobe: interp<->compiled boundary onset trip (per-frame crossings/host-stack over armed threshold "
                "\xE2\x80\x94 see xprobe rings)");
        }
    }
    return 1;
}

// Bounded JSON text: appends while room remains, always terminated.
struct JsonOut {
    char* buf;
    int size;
    int len;
};

static void jo_printf(JsonOut* o, const char* fmt, ...) {
    if (o->len >= o->size - 1) return;
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(o->buf + o->len, static_cast<size_t>(o->size - o->len), fmt, ap);
    va_end(ap);
    if (n < 0) return;
    o->len = (n >= o->size - o->len) ? o->size - 1 : o->len + n;
}

static int jo_left(const JsonOut* o) { return o->size - o->len; }

static const char* xop_name(u8 op, int watched_list) {
    static const char* const k_names[] = {"JAL", "JALR", "JR", "J", "DD", "BR"};
    if (op < 6) return k_names[op];
    return (op == PSX_XOP_RES && watched_list) ? "RES" : "?";
}

static void xdet_entry(JsonOut* o, const XprobeDetail& d, int watched_list, int with_irq, int first) {
    jo_printf(o,
              "%s{\"f\":%u,\"cyc\":%llu,\"op\":\"%s\",\"site\":%u,\"src\":\"0x%08X\",\"tgt\":\"0x%08X\","
              "\"ds\":\"0x%08X\",\"sp\":\"0x%08X\",\"ra\":\"0x%08X\",\"d\":%u,\"stk\":%u",
              first ? "" : ",", d.frame, static_cast<unsigned long long>(d.cycle), xop_name(d.op, watched_list),
              d.site, d.src, d.tgt, d.reg, d.sp, d.ra, d.depth, d.stk_kb);
    if (with_irq) jo_printf(o, ",\"ist\":\"0x%X\",\"imk\":\"0x%X\"", d.istat, d.imask);
    jo_printf(o, "}");
}

int dirty_ram_xprobe_json(char* buf, int size) {
    if (!buf || size <= 0) return 0;
    buf[0] = '\0';
    // A query changes nothing: the frame being counted is shown as the
    // summary's last entry, as it would be closed now, but stays open.
    const bool open_frame = s_xcur.frame != k_no_frame;
    XprobeSummary cur = s_xcur;
    cur.cycles = psx_cycle_count - s_xcur_start;
    static int s_ft, s_sk, s_wu, s_ft_c = 0, s_sk_c = 0, s_wu_c = 0;
    JsonOut o{buf, size, 0};
    jo_printf(&o,
              "{\"tripped\":%d,\"trip_frame\":%u,\"mixed_depth_now\":%d,\"first_depth_frame\":%u,"
              "\"first_depth_cycle\":%llu,\"frame_trip\":%d,\"stk_kb_trip\":%d,\"warmup\":%d,",
              s_xprobe_tripped ? 1 : 0, s_trip_frame, g_mixed_depth, s_first_depth_frame,
              static_cast<unsigned long long>(s_first_depth_cycle),
              xprobe_env_threshold("PSX_XPROBE_FRAME_TRIP", g_xprobe_frame_trip, &s_ft, &s_ft_c),
              xprobe_env_threshold("PSX_XPROBE_STK_KB", g_xprobe_stk_kb, &s_sk, &s_sk_c),
              xprobe_env_threshold("PSX_XPROBE_WARMUP", g_xprobe_warmup, &s_wu, &s_wu_c));

    const u64 det_n = s_xdet_seq < PSX_XPROBE_DETAIL ? s_xdet_seq : PSX_XPROBE_DETAIL;
    const u64 det_first = s_xdet_seq - det_n;
    jo_printf(&o, "\"watched\":[");
    int first = 1;
    for (u64 s = det_first; s < s_xdet_seq && jo_left(&o) >= 240; ++s) {
        const XprobeDetail& d = g_xdet[s % PSX_XPROBE_DETAIL];
        if (d.op != PSX_XOP_RES && !g_xprobe_watch(d.tgt)) continue;
        xdet_entry(&o, d, 1, 0, first);
        first = 0;
    }
    jo_printf(&o, "],\"summary\":[");
    const u64 sum_room = open_frame ? PSX_XPROBE_SUMMARY - 1 : PSX_XPROBE_SUMMARY;
    const u64 sum_n = s_xsum_seq < sum_room ? s_xsum_seq : sum_room;
    first = 1;
    for (u64 s = s_xsum_seq - sum_n; s < s_xsum_seq + (open_frame ? 1 : 0) && jo_left(&o) >= 160; ++s) {
        const XprobeSummary& e = s < s_xsum_seq ? g_xsum[s % PSX_XPROBE_SUMMARY] : cur;
        jo_printf(&o, "%s{\"f\":%u,\"cr\":%u,\"a954\":%u,\"dmax\":%d,\"stk\":%u,\"cyc\":%llu}", first ? "" : ",",
                  e.frame, e.crossings, e.a954, e.max_depth, e.max_stk_kb, static_cast<unsigned long long>(e.cycles));
        first = 0;
    }
    // Detail: from a little before the trip frame's first entry, or the tail.
    u64 from = s_xdet_seq > k_detail_tail ? s_xdet_seq - k_detail_tail : 0;
    if (s_xprobe_tripped) {
        for (u64 s = det_first; s < s_xdet_seq; ++s) {
            if (g_xdet[s % PSX_XPROBE_DETAIL].frame == s_trip_frame) {
                from = s > det_first + k_detail_tail ? s - k_detail_tail : det_first;
                break;
            }
        }
    }
    if (from < det_first) from = det_first;
    jo_printf(&o, "],\"detail\":[");
    first = 1;
    for (u64 s = from; s < s_xdet_seq && jo_left(&o) >= 240; ++s) {
        xdet_entry(&o, g_xdet[s % PSX_XPROBE_DETAIL], 0, 1, first);
        first = 0;
    }
    jo_printf(&o, "]}");
    return o.len;
}

int site_json(char* buf, int size, const char* name, const PsxSiteRecord* rec) {
    if (!buf || size <= 0 || !rec) return 0;
    buf[0] = '\0';
    JsonOut o{buf, size, 0};
    jo_printf(&o, "  \"%s\": {\"max_per_frame\":%u,\"cur_frame\":%u,\"cur_count\":%u,\"history\":[", name ? name : "",
              rec->max_per_frame, rec->cur_frame, rec->cur_count);
    const u64 n = rec->seq < 32 ? rec->seq : 32;
    int first = 1;
    for (u64 s = rec->seq - n; s < rec->seq && jo_left(&o) >= 96; ++s) {
        const PsxSiteRingEntry& e = rec->ring[s & 31u];
        jo_printf(&o, "%s{\"f\":%u,\"n\":%u,\"cyc\":%llu}", first ? "" : ",", e.frame, e.count,
                  static_cast<unsigned long long>(e.cycle));
        first = 0;
    }
    jo_printf(&o, "]},\n");
    return o.len;
}

// Three report members, each "key: object" ending in ",\n": the report
// writer copies them into its own object as they are.
int dirty_ram_re954_json(char* buf, int size) {
    if (!buf || size <= 0) return 0;
    buf[0] = '\0';
    int len = 0;
    len += site_json(buf + len, size - len, "reentry_interp_8001A954", &g_site_interp);
    len += site_json(buf + len, size - len, "dispatch_8001A954", &g_site_dd954);
    len += site_json(buf + len, size - len, "dispatch_80046264", &g_site_dd264);
    return len;
}

// ---------------------------------------------------------------- instruction log

void dirty_ram_log_marker(u32 pc, u32 value, u8 kind) {
    if (g_insn_log_frozen) return;
    DirtyRamInsnLogRecord& r = g_dirty_ram_insn_log[0];
    std::memset(&r, 0, sizeof r);
    r.seq = g_dirty_ram_insn_log_seq++;
    r.pc = pc;
    r.target = value;
    r.frame = frame_now();
    r.transferred = static_cast<u8>(kind - 0x38);
}

// The inert interpreter debugging interface.
void interp_init() {}
int interp_step(CPUState*) { return 0; }
int interp_run(CPUState*, u32) { return 0; }
int interp_hit_breakpoint(u32) { return 0; }
int interp_break_add(u32) { return -1; }
int interp_break_remove(u32) { return 0; }
void interp_break_clear_all() {}
void interp_trace_enable(int) {}
int interp_trace_count() { return 0; }
int interp_trace_get(int, u32*, u32*) { return 0; }

// ---------------------------------------------------------------- reset

void dirty_ram_dispatch_reset() {
    g_dirty_interp_active = 0;
    g_exec_phase = 0;
    g_dirty_ram_insns_run = g_dirty_ram_blocks_run = g_dirty_window_dispatches = 0;
    g_dirty_ram_native_handoffs = g_dirty_ram_guard_yields = g_dirty_ram_unsupported_midblock = 0;
    g_dirty_pump_count = g_dirty_pump_max_gap_insns = g_pczero_count = 0;
    g_sentinel_reach_dirty = g_sentinel_reach_traps = g_async_rfe_fire_count = 0;
    g_sentinel_reach_async = 0;
    g_dirty_ram_last_unsupported_entry = g_dirty_ram_last_unsupported_entry_ra = 0;
    g_dirty_ram_last_unsupported_entry_sp = g_dirty_ram_last_unsupported_insns = 0;
    g_dirty_ram_last_unsupported_pc = g_dirty_ram_last_unsupported_insn = 0;
    g_dirty_ram_last_unsupported_reason = nullptr;
    g_pczero_latched = 0;
    g_pczero_addr = g_pczero_ra = g_pczero_in_exc = g_pczero_async_rfe = g_pczero_dirty_safe = 0;
    g_dirty_safe_resume_pc = 0;
    g_cosim_dirty_pump_site = 0;
    g_dirty_interp_chain_target = 0;
    psx_mem_zero(g_dirty_ram_pc_table, sizeof g_dirty_ram_pc_table);
    psx_site_record_reset(&g_site_dd954);
    psx_site_record_reset(&g_site_dd264);
    s_interp_entry_poll = 0;
    s_last_dirty_irq_pump_insns = 0;
    s_recursion_tripped = 0;
    s_span_lo = s_span_hi = 0;
    std::memset(&s_span_failure, 0, sizeof s_span_failure);
    g_precise_mode = 0;
    g_slice_fired = g_slice_irq_taken = 0;
    g_slice_entry_deliverable = g_slice_last_block = g_slice_last_first_pc = g_slice_last_first_insn = 0;
    g_slice_last_istat = g_slice_last_imask = g_slice_last_sr = 0;
    g_slice_exit_pc = g_slice_exit_reason = g_slice_exit_iter = g_slice_exit_dispatchable = 0;
    g_slice_exit_dirty = g_slice_exit_in_text = g_slice_exit_want = 0;
    g_xprobe_frame_trip = g_xprobe_stk_kb = g_xprobe_warmup = 0;
    s_xprobe_tripped = 0;
    s_trip_frame = 0;
    s_first_depth_latched = 0;
    s_first_depth_frame = 0;
    s_first_depth_cycle = 0;
    s_xsum_seq = s_xdet_seq = 0;
    s_xcur = XprobeSummary{k_no_frame, 0, 0, 0, 0, 0};
    g_insn_freeze_addr = 0;
    g_insn_freeze_nth = g_insn_freeze_count = g_insn_log_frozen = 0;
    std::memset(g_dirty_ram_insn_log, 0, sizeof g_dirty_ram_insn_log);
    g_dirty_ram_insn_log_seq = 0;
}
