// Guest exception delivery. The interrupt check hands over a deliverable
// interrupt; the CPU enters exception mode as the R3000A does, the
// dispatcher runs the guest's handler nested on the host stack, and the
// handler's return from exception (RFE, a thread-context restore, or the
// sentinel 0x80000048) long-jumps back here. The interrupted registers are
// put back when the handler resumed the same thread at the EPC; a handler
// that switched guest threads escapes to the scheduler (or defers that
// switch to a later check when a nested dispatch is active).
//
// Every frame between the jump buffer and the escape is plain C-style
// code: no object with a non-trivial destructor lives there.
#include "runtime/devices/exceptions.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diagnostics/diag_services.h"
#include "diagnostics/fatal.h"
#include "features/mods/mod_runtime.h"
#include "features/overlays/overlay_loader.h"
#include "platform/env.h"
#include "platform/fiber.h"
#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/guest_threads.h"
#include "runtime/core/memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/core/scheduler.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/device_services.h"
#include "runtime/devices/dma.h"

u8 in_exception = 0;
int exception_nest_depth = 0;
int g_rfe_escape_pending = 0;
u32 g_exc_escape_reason = 0;
u32 g_async_rfe_resume_pc = 0;
std::jmp_buf exception_jmpbuf;
int g_exception_jmpbuf_armed = 0;
u64 g_exc_setjmp_epoch = 0;
void* g_exception_owner_fiber = nullptr;
int g_pending_exception_longjmp = 0;
u32 g_exception_real_epc = 0;
u64 post_exception_cooldown_until = 0;
u8 s_defer_switch_pending = 0;
u32 s_defer_switch_from = 0, s_defer_switch_target = 0;
u64 exception_entries_total = 0;
u64 exception_reentry_blocks = 0;
u64 g_irqctx_seq = 0;
u64 g_exc_cycles_total = 0, g_exc_exits_total = 0;
u64 g_exc_src_deliveries[12], g_exc_src_cycles[12];
u64 g_psx_bail_anomaly = 0;
PsxIrqCtxRecord g_irqctx_ring[PSX_IRQCTX_RING_SIZE];

static int s_snapshot_host_call_depth = 0;

namespace {
constexpr u32 k_vector = 0x80000080u;
constexpr u32 k_rom_handler = 0xBFC00180u;
constexpr u32 k_sr_bev = 1u << 22;
constexpr u32 k_game_word = 0x80079D44u;  // a game variable kept for diagnosis
constexpr u32 k_cause_code_clear = 0xFFFFFF83u;
constexpr u32 k_cause_ip2 = 1u << 10;
constexpr u64 k_cooldown_unacked = 8192;
constexpr u64 k_cooldown_default = 128;
constexpr u32 k_sio_bit = 1u << 7;
constexpr u32 k_reason_rfe = 1, k_reason_restore = 2, k_reason_sentinel = 3;
// Debug-server thread events of the switch a handler causes.
constexpr u32 k_ev_switch_now = 0x1E, k_ev_switch_deferred = 0x1F, k_ev_deferred_done = 0x20,
              k_ev_deferred_cancel = 0x21;

// What the delivery keeps on the host stack for the handler's run.
struct DeliveryFrame {
    u32 gpr[32], hi, lo, sr_entry;
    u32 istat_entry, pending_entry;
    u32 tcb_before;
    u32 epc, outer_real_epc;  // this delivery's EPC; the one in force before it
    u64 cycle_entry;
    u8 prev_in_exception;
    void* owner_fiber;
    int pending_longjmp;
    int interp_active;
    int cleared_latch;
    u32 safe_resume_pc;
    int exec_phase;
    int dispatch_depth;
    int host_call_depth;
    int jmpbuf_armed;
    std::jmp_buf outer;
    ModFunctionEntryContext mod_ctx;
    PsxIrqCtxRecord* rec;
};

u32 sr_push(u32 sr) { return (sr & ~0x3Fu) | ((sr & 0xFu) << 2); }
u32 sr_pop(u32 sr) { return (sr & ~0x3Fu) | ((sr >> 2) & 0xFu); }
int word_aligned(u32 pc) { return (pc & 3u) == 0; }
int in_rom(u32 pc) { return (pc & 0x1FF80000u) == 0x1FC00000u; }
int in_ram(u32 pc) { return (pc & 0x1FFFFFFFu) < g_psx_ram_size; }
}  // namespace

int exceptions_same_thread_mode_parse(const char* text) {
    if (!text || !text[0]) return -1;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < -1 || v > 3) return -1;
    return static_cast<int>(v);
}

int exceptions_clear_resume_latch_parse(const char* text) {
    if (!text || !text[0]) return 1;
    return std::atoi(text);
}

static int same_thread_mode() {
    static int s_mode = -2;
    if (s_mode == -2) s_mode = exceptions_same_thread_mode_parse(host_env_text("PSX_SAME_THREAD_RESTORE"));
    if (s_mode >= 0) return s_mode;
    if (psx_netplay_active() || psx_selfcheck_enabled()) return 3;
    return 1;
}

static int clear_resume_latch() {
    static int s_value = -1000;
    if (s_value == -1000) s_value = exceptions_clear_resume_latch_parse(host_env_text("PSX_EXC_CLEAR_RESUME_LATCH"));
    return s_value != 0;
}

int defer_switch_enabled() {
    static int s_on = -1;
    if (s_on < 0) {
        const char* v = host_env_text("PSX_DEFER_SWITCH");
        s_on = (v && v[0] == '0') ? 0 : 1;
    }
    return s_on;
}

u64 psx_exception_setjmp_epoch() { return g_exc_setjmp_epoch; }
int psx_get_in_exception() { return in_exception; }

// ---------------------------------------------------------------- escapes

void psx_rfe_mark_escape() {
    if (!in_exception) return;
    g_rfe_escape_pending = 1;
    if (g_exc_escape_reason != k_reason_sentinel) g_exc_escape_reason = k_reason_rfe;
}

void psx_rfe_escape_check(CPUState* cpu) {
    if (!g_rfe_escape_pending || !in_exception || !g_exception_jmpbuf_armed) return;
    if (cpu->pc == PSX_EXCEPTION_RETURN_SENTINEL) return;
    if (psx_fiber_current() != g_exception_owner_fiber) return;
    g_rfe_escape_pending = 0;
    if (g_exc_escape_reason == k_reason_sentinel) g_exc_escape_reason = k_reason_rfe;
    overlay_loader_shadow_escape_fixup(g_exc_setjmp_epoch);
    std::longjmp(exception_jmpbuf, 1);
}

// Long-jumps with code on the fiber that owns the jump buffer (switching
// to it first when another fiber asks).
[[noreturn]] static void escape_with(int code) {
    overlay_loader_shadow_escape_fixup(g_exc_setjmp_epoch);
    if (!g_exception_jmpbuf_armed) psx_fatal_halt("exception escape with no exception in progress");
    if (g_exception_owner_fiber && psx_fiber_current() != g_exception_owner_fiber) {
        g_pending_exception_longjmp = code;
        psx_fiber_switch(g_exception_owner_fiber);
        psx_fatal_halt("exception escape: the owner fiber returned control");
    }
    std::longjmp(exception_jmpbuf, code);
}

void psx_exception_longjmp() {
    debug_server_log_restore_event(2, debug_cpu_ptr ? debug_cpu_ptr->pc : 0, 1);
    escape_with(1);
}

void psx_restore_state_escape() {
    if (!in_exception) return;
    debug_server_log_restore_event(1, debug_cpu_ptr ? debug_cpu_ptr->pc : 0, 2);
    escape_with(2);
}

// ---------------------------------------------------------------- delivery

// Chooses the EPC (step 5): the check's resume pc, or the CPU's pc when the
// scheduler resumes at top level; the sentinel when neither can resume.
static u32 choose_epc(CPUState* cpu, u32 resume, u32* candidate_out) {
    u32 candidate = resume;
    const u32 pc = cpu->pc;
    if (candidate == 0 && psx_scheduler_top_level_resume_active() && pc != 0 && word_aligned(pc) &&
        (in_rom(pc) || in_ram(pc)))
        candidate = pc;
    *candidate_out = candidate;
    if (candidate && word_aligned(candidate) &&
        (in_ram(candidate) || (in_rom(candidate) && psx_is_dispatchable(candidate)))) {
        g_exc_escape_reason = 0;
        return candidate;
    }
    psx_host_write_word(PSX_EXCEPTION_RETURN_SENTINEL, 0);
    g_exc_escape_reason = k_reason_sentinel;
    return PSX_EXCEPTION_RETURN_SENTINEL;
}

static u32 handler_address(CPUState* cpu) {
    if (cpu->cop0[PSX_COP0_SR] & k_sr_bev) return k_rom_handler;
    const u32 w0 = cpu->read_word(k_vector);
    const u32 w1 = cpu->read_word(k_vector + 4);
    const u32 handler = (w0 << 16) + static_cast<u32>(static_cast<int32_t>(static_cast<int16_t>(w1 & 0xFFFFu)));
    const u32 reg = (w1 >> 16) & 31u;
    if (reg) cpu->gpr[reg] = handler;
    return handler;
}

// Runs the handler until it ends: 0 when it returned, else the escape code.
// Code 2 (a guest context restore) dispatches again at the restored pc.
static int run_handler(CPUState* cpu, u32 handler, DeliveryFrame* f) {
    volatile u32 target = handler;
    for (;;) {
        const int code = setjmp(exception_jmpbuf);
        if (code == 0) {
            psx_dispatch(cpu, target);
            return 0;
        }
        mod_runtime_function_entry_context_restore(&f->mod_ctx);
        s_snapshot_host_call_depth = f->host_call_depth;
        g_psx_dispatch_depth = 0;
        if (code == 2) {
            ++f->rec->redispatches;
            debug_server_log_restore_event(3, cpu->pc, 2);
            target = cpu->pc;
            continue;
        }
        debug_server_log_restore_event(4, cpu->pc, 1);
        return code;
    }
}

static void save_host_state(DeliveryFrame* f) {
    f->owner_fiber = g_exception_owner_fiber;
    f->pending_longjmp = g_pending_exception_longjmp;
    g_exception_owner_fiber = psx_fiber_current();
    g_pending_exception_longjmp = 0;
    if (g_psx_call_bail) {
        ++g_psx_bail_anomaly;
        g_psx_call_bail = 0;
    }
    f->interp_active = g_dirty_interp_active;
    g_dirty_interp_active = 0;
    f->cleared_latch = clear_resume_latch();
    f->safe_resume_pc = g_dirty_safe_resume_pc;
    if (f->cleared_latch) g_dirty_safe_resume_pc = 0;
    f->exec_phase = g_exec_phase;
    g_exec_phase = PSX_PHASE_COMPILED;
    f->dispatch_depth = g_psx_dispatch_depth;
    g_psx_dispatch_depth = 0;
    std::memcpy(&f->outer, &exception_jmpbuf, sizeof(std::jmp_buf));
    f->jmpbuf_armed = g_exception_jmpbuf_armed;
    mod_runtime_function_entry_context_save(&f->mod_ctx);
    f->host_call_depth = s_snapshot_host_call_depth;
}

static void restore_host_state(const DeliveryFrame* f) {
    g_exception_owner_fiber = f->owner_fiber;
    g_pending_exception_longjmp = f->pending_longjmp;
    g_dirty_interp_active = f->interp_active;
    std::memcpy(&exception_jmpbuf, &f->outer, sizeof(std::jmp_buf));
    g_exception_jmpbuf_armed = f->jmpbuf_armed;
    if (f->cleared_latch) g_dirty_safe_resume_pc = f->safe_resume_pc;
    g_exec_phase = f->exec_phase;
    g_psx_dispatch_depth = f->dispatch_depth;
}

static void restore_registers(CPUState* cpu, const DeliveryFrame* f) {
    std::memcpy(cpu->gpr, f->gpr, sizeof f->gpr);
    cpu->gpr[0] = 0;
    cpu->hi = f->hi;
    cpu->lo = f->lo;
}

// Step 11: whether the interrupted registers are put back.
static int same_thread_decision(CPUState* cpu, u32 before, u32 after) {
    const u32 reason = g_exc_escape_reason;
    const u32 epc = g_exception_real_epc;
    const int same_tcb = before == after && before != 0;
    const int at_epc = epc != 0 && reason != k_reason_sentinel && ((cpu->pc ^ epc) & 0x1FFFFFFFu) == 0;
    int d = 0;
    switch (same_thread_mode()) {
    case 3: d = (reason == k_reason_rfe || reason == k_reason_restore) && same_tcb; break;
    case 2: d = at_epc && same_tcb; break;
    case 1: d = at_epc; break;
    default: d = 0; break;
    }
    if (same_tcb && epc == PSX_EXCEPTION_RETURN_SENTINEL && (reason == k_reason_rfe || reason == k_reason_restore)) {
        if (psx_scheduler_top_level_resume_active()) {
            const u32 resume = psx_compiled_irq_resume_pc() ? psx_compiled_irq_resume_pc() : psx_last_irq_check_pc();
            if (resume) cpu->pc = resume;
        } else {
            cpu->pc = 0;
        }
        d = 1;
    }
    return d;
}

[[noreturn]] static void escape_to_scheduler(u32 target) {
    g_sched_escape.reason = PSX_ESC_THREAD_SWITCH;
    g_sched_escape.target_tcb = target;
    g_sched_escape.resume_pc = 0;
    std::longjmp(g_scheduler_jmpbuf, 1);
}

// Step 17: the handler made another guest thread current.
static void handler_thread_switch(CPUState* cpu, const DeliveryFrame* f, u32 before, u32 after) {
    if (!before || !after || before == after || !psx_hle_scheduler_enabled()) return;
    if (cpu->read_word(after) != PSX_TCB_IN_USE) return;
    if (overlay_loader_shadow_native_thread_switch_bail()) return;
    const u32 epc = g_exception_real_epc;
    // A call unit or a dispatch nested below the outermost one (depth 1)
    // still has host frames that an escape to the scheduler would drop.
    if (defer_switch_enabled() && (epc & 0x1FFF0000u) && (g_call_unit_depth || g_psx_dispatch_depth > 1) && epc != 0 &&
        epc != PSX_EXCEPTION_RETURN_SENTINEL && word_aligned(epc) && psx_is_dispatchable(epc)) {
        restore_registers(cpu, f);
        cpu->cop0[PSX_COP0_SR] = f->sr_entry;
        cpu->pc = epc;
        psx_sched_set_current_tcb(cpu, before);
        s_defer_switch_from = before;
        s_defer_switch_target = after;
        s_defer_switch_pending = 1;
        interrupts_clear_compiled_resume_pc();
        debug_server_log_thread_event(k_ev_switch_deferred, cpu, before, after, cpu->pc);
        return;
    }
    // Without the scheduler's run loop there is no escape point to go to.
    if (!g_in_scheduler_run) return;
    debug_server_log_thread_event(k_ev_switch_now, cpu, before, after, cpu->pc);
    interrupts_clear_compiled_resume_pc();
    g_dirty_interp_active = 0;
    escape_to_scheduler(after);
}

int psx_exception_complete_deferred_switch(CPUState* cpu, u32 pc) {
    if (!s_defer_switch_pending || !psx_hle_scheduler_enabled()) return 1;
    const u32 from = s_defer_switch_from, target = s_defer_switch_target;
    if (!from || !target || psx_sched_current_tcb(cpu) != from) {
        s_defer_switch_pending = 0;
        debug_server_log_thread_event(k_ev_deferred_cancel, cpu, from, target, pc);
        return 1;
    }
    if (g_cosim_dirty_pump_site != 0 || pc == 0 || !word_aligned(pc) || !psx_is_dispatchable(pc)) return 1;
    if (!g_in_scheduler_run) return 1;
    if (overlay_loader_shadow_native_thread_switch_bail()) return 0;
    s_defer_switch_pending = 0;
    psx_sched_save_context(cpu, from, pc);
    psx_sched_set_current_tcb(cpu, target);
    debug_server_log_thread_event(k_ev_deferred_done, cpu, from, target, pc);
    g_dirty_interp_active = 0;
    interrupts_clear_compiled_resume_pc();
    // The check that completes the switch never returns: take back its
    // lockstep suppression here.
    if (g_ls_suppress_record > 0) --g_ls_suppress_record;
    escape_to_scheduler(target);
}

void psx_exception_deliver(CPUState* cpu, u32 resume) {
    DeliveryFrame f;
    const u32 pend = i_stat & i_mask & PSX_IRQ_BITS;
    // Step 1.
    event_ring_record_aux(1, 0, resume);
    ++g_irq_deliver_count;
    if (pend & 1u) ++g_vblank_deliver_count;
    if (pend & 4u) ++g_cdrom_deliver_count;
    // Step 2: the ring record.
    f.rec = &g_irqctx_ring[g_irqctx_seq % PSX_IRQCTX_RING_SIZE];
    std::memset(f.rec, 0, sizeof *f.rec);
    f.cycle_entry = psx_get_cycle_count();
    f.rec->seq = g_irqctx_seq++;
    f.rec->cycle_entry = f.cycle_entry;
    f.rec->frame = psx_sched_frame_counter();
    f.rec->istat = i_stat;
    f.rec->imask = i_mask;
    f.rec->sr = cpu->cop0[PSX_COP0_SR];
    f.rec->game_word = cpu->read_word(k_game_word);
    f.rec->cdrom_dma_active = static_cast<u32>(dma_cdrom_transfer_active());
    f.rec->vblank_pending = pend & 1u;
    f.rec->dma_depth = static_cast<u32>(g_dma_exec_depth);
    ls_note_exception_entry();
    // Step 3.
    f.prev_in_exception = in_exception;
    ++exception_nest_depth;
    in_exception = 1;
    ++exception_entries_total;
    f.istat_entry = i_stat;
    f.pending_entry = pend;
    // Step 4.
    u32 cause = cpu->cop0[PSX_COP0_CAUSE] & k_cause_code_clear;
    cpu->cop0[PSX_COP0_CAUSE] = pend ? (cause | k_cause_ip2) : (cause & ~k_cause_ip2);
    f.sr_entry = cpu->cop0[PSX_COP0_SR];
    cpu->cop0[PSX_COP0_SR] = sr_push(f.sr_entry);
    // Step 5.
    g_rfe_escape_pending = 0;
    u32 candidate = 0;
    const u32 epc = choose_epc(cpu, resume, &candidate);
    cpu->cop0[PSX_COP0_EPC] = epc;
    f.epc = epc;
    f.outer_real_epc = g_exception_real_epc;
    g_exception_real_epc = epc;
    f.rec->candidate = candidate;
    f.rec->epc = epc;
    f.rec->sp = cpu->gpr[PSX_REG_SP];
    f.rec->pump_site = static_cast<u32>(g_cosim_dirty_pump_site);
    // Step 6.
    std::memcpy(f.gpr, cpu->gpr, sizeof f.gpr);
    f.hi = cpu->hi;
    f.lo = cpu->lo;
    f.tcb_before = psx_sched_current_tcb(cpu);
    // Steps 7-10.
    const u32 handler = handler_address(cpu);
    save_host_state(&f);
    ++g_exc_setjmp_epoch;
    g_exception_jmpbuf_armed = 1;
    run_handler(cpu, handler, &f);
    restore_host_state(&f);
    // A nested delivery inside the handler replaced the real EPC: the
    // decision below is about this delivery's.
    g_exception_real_epc = f.epc;
    // Step 11.
    const u32 after = psx_sched_current_tcb(cpu);
    const int d = same_thread_decision(cpu, f.tcb_before, after);
    // Step 12.
    const u64 now = psx_get_cycle_count();
    const u64 spent = now - f.cycle_entry;
    f.rec->pc_after = cpu->pc;
    f.rec->reason = g_exc_escape_reason;
    f.rec->same_thread = static_cast<u32>(d);
    f.rec->restored = (d || g_exc_escape_reason == k_reason_sentinel) ? 1u : 0u;
    f.rec->v0_after = cpu->gpr[PSX_REG_V0];
    f.rec->v0_saved = f.gpr[PSX_REG_V0];
    f.rec->v1_after = cpu->gpr[PSX_REG_V1];
    f.rec->v1_saved = f.gpr[PSX_REG_V1];
    f.rec->ra_after = cpu->gpr[PSX_REG_RA];
    f.rec->ra_saved = f.gpr[PSX_REG_RA];
    f.rec->cycle_exit = now;
    g_exc_cycles_total += spent;
    ++g_exc_exits_total;
    for (int n = 0; n < 11; ++n)
        if (f.pending_entry & (1u << n)) {
            ++g_exc_src_deliveries[n];
            g_exc_src_cycles[n] += spent;
        }
    if (!f.pending_entry) {
        ++g_exc_src_deliveries[11];
        g_exc_src_cycles[11] += spent;
    }
    // Step 13.
    if (f.rec->restored) restore_registers(cpu, &f);
    // Step 14.
    g_rfe_escape_pending = 0;
    g_exc_escape_reason = 0;
    if (!(cpu->cop0[PSX_COP0_SR] & 1u)) cpu->cop0[PSX_COP0_SR] = sr_pop(cpu->cop0[PSX_COP0_SR]);
    in_exception = f.prev_in_exception;
    if (exception_nest_depth > 0) --exception_nest_depth;
    if (f.prev_in_exception) g_exception_real_epc = f.outer_real_epc;
    // Step 15.
    const u32 pend_now = i_stat & i_mask & PSX_IRQ_BITS;
    const u32 acked = f.istat_entry & ~i_stat;
    if (pend_now && i_stat == f.istat_entry) post_exception_cooldown_until = now + k_cooldown_unacked;
    else if ((pend_now | acked) & k_sio_bit) post_exception_cooldown_until = 0;
    else post_exception_cooldown_until = now + k_cooldown_default;
    // Step 16.
    if (g_ls_suppress_record > 0) --g_ls_suppress_record;
    // Step 17.
    if (!f.prev_in_exception) handler_thread_switch(cpu, &f, f.tcb_before, after);
}

void exceptions_reset() {
    in_exception = 0;
    exception_nest_depth = 0;
    g_rfe_escape_pending = 0;
    g_exc_escape_reason = 0;
    g_async_rfe_resume_pc = 0;
    g_exception_jmpbuf_armed = 0;
    g_exception_owner_fiber = nullptr;
    g_pending_exception_longjmp = 0;
    g_exception_real_epc = 0;
    post_exception_cooldown_until = 0;
    s_defer_switch_pending = 0;
    s_defer_switch_from = s_defer_switch_target = 0;
    exception_entries_total = 0;
    exception_reentry_blocks = 0;
}

// ---------------------------------------------------------------- snapshot safety

void psx_snapshot_host_call_begin() { ++s_snapshot_host_call_depth; }
int psx_snapshot_host_call_end() {
    if (s_snapshot_host_call_depth > 0) --s_snapshot_host_call_depth;
    return s_snapshot_host_call_depth;
}
void psx_snapshot_host_call_reset() { s_snapshot_host_call_depth = 0; }
int psx_snapshot_host_call_depth() { return s_snapshot_host_call_depth; }
void psx_snapshot_host_call_restore(int depth) { s_snapshot_host_call_depth = depth < 0 ? 0 : depth; }

int psx_irq_resume_context_snapshot_safe_at(u32 pc) {
    if (psx_mod_function_entry_active() || s_snapshot_host_call_depth > 0) return 0;
    const int site = g_cosim_dirty_pump_site;
    if (site == 0) return 1;
    if (in_exception || g_call_unit_depth || g_psx_dispatch_depth > 1 || pc == 0 || !word_aligned(pc)) return 0;
    const u32 safe = g_dirty_safe_resume_pc;
    if (safe != 0 && ((safe ^ pc) & 0x1FFFFFFFu) == 0 && site >= 1 && site <= 6) return site != 5;
    return 0;
}

u32 psx_irq_resume_context_snapshot_pc() { return g_dirty_safe_resume_pc; }
int psx_irq_resume_context_snapshot_site() { return g_cosim_dirty_pump_site; }

void interrupts_log_last_vblank_irqctx(const char* label) {
    const u64 n = g_irqctx_seq < PSX_IRQCTX_RING_SIZE ? g_irqctx_seq : PSX_IRQCTX_RING_SIZE;
    for (u64 i = 0; i < n; ++i) {
        const PsxIrqCtxRecord& r = g_irqctx_ring[(g_irqctx_seq - 1 - i) % PSX_IRQCTX_RING_SIZE];
        if (!r.vblank_pending) continue;
        std::fprintf(stderr,
                     "corvane: rb irqctx %s vb seq=%llu cyc=%llu restored=%u same_thr=%u reason=%u exit_pc=%08x "
                     "epc=%08x v0_exit=%08x v0_saved=%08x v1_exit=%08x v1_saved=%08x\n",
                     label ? label : "?", static_cast<unsigned long long>(r.seq),
                     static_cast<unsigned long long>(r.cycle_entry), r.restored, r.same_thread, r.reason, r.pc_after,
                     r.epc, r.v0_after, r.v0_saved, r.v1_after, r.v1_saved);
        std::fflush(stderr);
        return;
    }
}
