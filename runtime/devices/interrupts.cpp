// Interrupt controller and interrupt checks: I_STAT/I_MASK requests, the
// CPU's IP2 mirror in CAUSE, and the check that compiled code, the
// dispatchers and the interpreter call at block exits. The check commits
// the cycle batch, runs the periodic polls, lets the idle skip move time,
// and hands a deliverable interrupt to the exception delivery.
//
// The check may leave by long jump (exception escapes, thread switches):
// plain C-style code only in these frames.
#include "runtime/devices/interrupts.h"

#include "diagnostics/diag_services.h"
#include "features/mods/mod_runtime.h"
#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/idle_skip.h"
#include "runtime/core/pending_services.h"
#include "runtime/devices/device_services.h"
#include "runtime/devices/exceptions.h"
#include "runtime/devices/video_timing.h"
#include "runtime/gpu/gpu.h"

int dispatch_count = 0;
u64 g_irq_deliver_count = 0;
u64 g_vblank_deliver_count = 0;
u64 g_cdrom_deliver_count = 0;

static u32* s_cause_ptr = nullptr;
static u32 s_compiled_interrupt_resume_pc = 0;
static u32 s_last_interrupt_check_pc = 0;
static u64 s_last_interrupt_check_cycle = ~0ull;
static u64 total_checks = 0;
static u32 s_fast_maintenance = 0;
static u64 s_irq_path_entry = 0, s_irq_path_fast_sr = 0, s_irq_path_fast_none = 0, s_irq_path_eval = 0;
static u64 s_need_defer = 0, s_need_irq = 0, s_skip_none = 0, s_skip_sr = 0, s_skip_cooldown = 0,
           s_skip_nested = 0;
static u64 g_nestgate_depth = 0, g_nestgate_rfepend = 0, g_nestgate_escreason = 0, g_nestgate_iec = 0;
static u16 s_last_outcome = 0xFFFF;
static u32 s_last_istat = 0;
static PsxIrqCheckObserver s_observer = nullptr;
static void* s_observer_user = nullptr;

// Polls run once per this many fast-path or full checks (low 14 bits 0).
constexpr u64 k_poll_period_mask = 0x3FFFu;
constexpr u32 k_cause_ip2 = 1u << 10;
constexpr u32 k_sr_iec = 1u << 0;
constexpr u32 k_sr_im2 = 1u << 10;
constexpr u32 k_sw_irq_bits = 0x300u;

// Outcome codes of an evaluation.
enum : u16 {
    OUT_NONE = 0, OUT_DELIVER = 0x100, OUT_NESTED = 0x201, OUT_COOLDOWN = 0x202, OUT_IEC_CLEAR = 0x203,
    OUT_MASKED_BY_SR = 0x204,
};
// Device-event ring kinds.
enum : u16 { EV_DELIVERED = 1, EV_REFUSED = 2, EV_ISTAT_CHANGED = 4 };

// ---------------------------------------------------------------- controller

void psx_irq_refresh_cause_ip2() {
    if (!s_cause_ptr) return;
    if (i_stat & i_mask & PSX_IRQ_BITS) *s_cause_ptr |= k_cause_ip2;
    else *s_cause_ptr &= ~k_cause_ip2;
}

void psx_irq_set_cause_ptr(u32* cause) {
    s_cause_ptr = cause;
    psx_irq_refresh_cause_ip2();
}

void psx_irq_raise(u32 bits) {
    i_stat |= bits & PSX_IRQ_BITS;
    psx_irq_refresh_cause_ip2();
}

void psx_irq_raise(int line, int source) {
    if (line < 0 || line > 31) return;
    i_stat |= 1u << line;
    psx_irq_refresh_cause_ip2();
    device_trace_note(line, source);
}

void psx_irq_arm_compiled_resume_pc(u32 pc) {
    if (pc == 0 || (pc & 3u)) return;
    s_compiled_interrupt_resume_pc = pc;
    s_last_interrupt_check_pc = pc;
}

void interrupts_clear_compiled_resume_pc() { s_compiled_interrupt_resume_pc = 0; }

void psx_irq_set_check_observer(PsxIrqCheckObserver observer, void* user) {
    s_observer = observer;
    s_observer_user = user;
}

// ---------------------------------------------------------------- checks

static inline int pending() { return (i_stat & i_mask & PSX_IRQ_BITS) != 0; }
static inline int sr_allows_hw(u32 sr) { return (sr & (k_sr_iec | k_sr_im2)) == (k_sr_iec | k_sr_im2); }
static inline u32 resume_pc() { return g_dirty_safe_resume_pc ? g_dirty_safe_resume_pc : s_compiled_interrupt_resume_pc; }

static void polls(CPUState* cpu, u32 pc) {
    savestate_poll(cpu, pc);
    psx_netplay_poll_snap(cpu, pc);
    psx_selfcheck_poll(cpu, pc);
    psx_rewind_poll(cpu, pc);
    debug_server_poll();
}

static void record_outcome(u16 outcome, u32 resume) {
    if (outcome == s_last_outcome) return;
    s_last_outcome = outcome;
    if (outcome == OUT_DELIVER) event_ring_record_aux(EV_DELIVERED, 0, resume);
    else if (outcome >= OUT_NESTED) event_ring_record(EV_REFUSED, static_cast<u8>(outcome - 0x200));
}

static void note_check(u32 pc) {
    s_last_interrupt_check_pc = pc;
    s_last_interrupt_check_cycle = psx_get_cycle_count();
}

// Step 11: decide whether the interrupt can be taken now.
static void evaluate(CPUState* cpu, int sw_pending) {
    ++s_irq_path_eval;
    const u32 sr = cpu->cop0[PSX_COP0_SR];
    const u32 resume = resume_pc();
    if (!pending() && !sw_pending) {
        record_outcome(OUT_NONE, resume);
        return;
    }
    if (in_exception) {
        int refused = 1;
        if (exception_nest_depth >= 2) ++g_nestgate_depth;
        else if (g_rfe_escape_pending) ++g_nestgate_rfepend;
        else if (g_exc_escape_reason) ++g_nestgate_escreason;
        else if (!(sr & k_sr_iec)) ++g_nestgate_iec;
        else refused = 0;
        if (refused) {
            ++exception_reentry_blocks;
            record_outcome(OUT_NESTED, resume);
            return;
        }
    }
    if (post_exception_cooldown_until) {
        if (psx_get_cycle_count() < post_exception_cooldown_until) {
            record_outcome(OUT_COOLDOWN, resume);
            return;
        }
        post_exception_cooldown_until = 0;
    }
    if (!(sr & k_sr_iec)) {
        record_outcome(OUT_IEC_CLEAR, resume);
        return;
    }
    if (((sr & k_sr_im2) && pending()) || sw_pending) {
        s_last_outcome = OUT_DELIVER;  // the delivery records its own event
        psx_exception_deliver(cpu, resume);
        return;
    }
    record_outcome(OUT_MASKED_BY_SR, resume);
}

// The check proper (steps 3-11); the batch is already committed.
static void check_body(CPUState* cpu) {
    ++s_irq_path_entry;
    const u32 sr = cpu->cop0[PSX_COP0_SR];
    // Step 5: interrupts disabled in SR, nothing else to do.
    if (!in_exception && !s_defer_switch_pending && pending() && !sr_allows_hw(sr)) {
        ++s_irq_path_fast_sr;
        if ((++s_fast_maintenance & k_poll_period_mask) == 0) polls(cpu, s_compiled_interrupt_resume_pc);
        return;
    }
    int sw_pending = (cpu->cop0[PSX_COP0_CAUSE] & sr & k_sw_irq_bits) != 0;
    // Step 7.
    if (in_exception) {
        if (!(sr & k_sr_iec)) return;
    } else {
        // Step 8: nothing pending.
        if (!pending() && !sw_pending && !s_defer_switch_pending) {
            if (psx_idle_skip_is_enabled()) {
                note_check(resume_pc());
                psx_idle_note_check(cpu, resume_pc());
            }
            if (pending()) {
                sw_pending = 0;
            } else {
                ++s_irq_path_fast_none;
                if ((++s_fast_maintenance & k_poll_period_mask) == 0) polls(cpu, s_compiled_interrupt_resume_pc);
                return;
            }
        }
        // Step 9: a plain hardware interrupt skips the full maintenance.
        if (!s_defer_switch_pending && !(sw_pending && !pending())) {
            note_check(resume_pc());
            ++g_ls_suppress_record;
            if ((++total_checks & k_poll_period_mask) == 0) polls(cpu, resume_pc());
            evaluate(cpu, sw_pending);
            return;
        }
    }
    // Step 10: full maintenance.
    note_check(resume_pc());
    ++g_ls_suppress_record;
    if ((++total_checks & k_poll_period_mask) == 0) debug_server_poll();
    interrupts_service_scheduled_events();
    if (!pending()) psx_idle_note_check(cpu, s_last_interrupt_check_pc);
    if (!in_exception) {
        const u32 pc = s_last_interrupt_check_pc;
        savestate_poll(cpu, pc);
        psx_netplay_poll_snap(cpu, pc);
        psx_selfcheck_poll(cpu, pc);
        psx_rewind_poll(cpu, pc);
        if (s_defer_switch_pending && !psx_exception_complete_deferred_switch(cpu, pc)) return;
        ++dispatch_count;
    }
    if (i_stat != s_last_istat) {
        s_last_istat = i_stat;
        event_ring_record(EV_ISTAT_CHANGED, 0);
    }
    evaluate(cpu, sw_pending);
}

// The common outcome of a check (step 8 with the idle skip off): outside an
// exception, no thread switch waiting, no hardware request unmasked in
// I_MASK and no software interrupt enabled in SR. Only the counters move.
static inline int quiet(const CPUState* cpu) {
    return (in_exception | s_defer_switch_pending) == 0 && (i_stat & i_mask & PSX_IRQ_BITS) == 0 &&
           (cpu->cop0[PSX_COP0_CAUSE] & cpu->cop0[PSX_COP0_SR] & k_sw_irq_bits) == 0 && g_idle_skip_enabled == 0;
}

static __attribute__((noinline)) void quiet_polls(CPUState* cpu, u32 pc) { polls(cpu, pc); }

// The whole check when it is quiet and has nothing to commit or show: the
// frozen-time return, or the quiet path's counting (with the periodic
// polls at `poll_pc`, the resume latch the full check would hold). 0 when
// the full check must run; nothing has changed then.
static inline __attribute__((always_inline)) int check_quick(CPUState* cpu, int observed, u32 poll_pc) {
    if (g_psx_guest_time_frozen) return 1;
    if (g_psx_cyc_batch != 0 || g_psx_cyc_local_acc != nullptr || (observed && s_observer) || !quiet(cpu)) return 0;
    ++s_irq_path_entry;
    ++s_irq_path_fast_none;
    if (__builtin_expect((++s_fast_maintenance & k_poll_period_mask) == 0, 0)) quiet_polls(cpu, poll_pc);
    return 1;
}

static __attribute__((noinline)) void check(CPUState* cpu, u32 observed_pc, int observed) {
    if (g_psx_guest_time_frozen) return;
    psx_cyc_batch_flush_g();
    if (observed && s_observer) s_observer(cpu, observed_pc, s_observer_user);
    if (quiet(cpu)) {
        ++s_irq_path_entry;
        ++s_irq_path_fast_none;
        if ((++s_fast_maintenance & k_poll_period_mask) == 0) polls(cpu, s_compiled_interrupt_resume_pc);
        return;
    }
    const int suppress_before = g_ls_suppress_record;
    check_body(cpu);
    // Step 12: every return takes back the suppression the check added.
    if (g_ls_suppress_record > suppress_before) g_ls_suppress_record = suppress_before;
}

void psx_check_interrupts(CPUState* cpu) {
    if (check_quick(cpu, 1, s_compiled_interrupt_resume_pc)) return;
    check(cpu, resume_pc() ? resume_pc() : cpu->pc, 1);
}

void psx_check_interrupts_at(CPUState* cpu, u32 pc) {
    if (check_quick(cpu, 1, pc)) return;
    const u32 saved = s_compiled_interrupt_resume_pc;
    s_compiled_interrupt_resume_pc = pc;
    check(cpu, pc, 1);
    s_compiled_interrupt_resume_pc = saved;
}

// The current cycle as psx_get_cycle_count gives it, without the call.
static inline u64 cycle_now() {
    u64 now = psx_cycle_count + g_psx_cyc_batch;
    if (g_psx_cyc_local_acc) now += *g_psx_cyc_local_acc;
    return now;
}

int psx_interrupts_checked_at_current_cycle() { return s_last_interrupt_check_cycle == cycle_now(); }

int psx_interrupts_checked_at_current_cycle(u32 pc) {
    return s_last_interrupt_check_cycle == cycle_now() &&
           ((s_last_interrupt_check_pc ^ pc) & 0x1FFFFFFFu) == 0;
}

int psx_check_interrupts_settled(CPUState* cpu) {
    if (s_last_interrupt_check_cycle == cycle_now()) return 2;
    if (g_psx_guest_time_frozen) return 1;
    if (g_psx_cyc_batch != 0 || g_psx_cyc_local_acc != nullptr || s_observer || !quiet(cpu)) return 0;
    // The check that runs the periodic polls is left to the caller's full
    // form, which publishes its resume pc for them.
    if (((s_fast_maintenance + 1u) & k_poll_period_mask) == 0) return 0;
    ++s_irq_path_entry;
    ++s_irq_path_fast_none;
    ++s_fast_maintenance;
    return 1;
}

void psx_check_interrupts_dispatch_entry(CPUState* cpu, u32 pc) {
    if (psx_interrupts_checked_at_current_cycle(pc)) return;
    if (check_quick(cpu, 0, pc)) return;
    const u32 saved = s_compiled_interrupt_resume_pc;
    s_compiled_interrupt_resume_pc = pc;
    check(cpu, pc, 0);
    s_compiled_interrupt_resume_pc = saved;
}

int psx_interrupt_delivery_needed(CPUState* cpu) {
    if (g_psx_guest_time_frozen) return 0;
    if (s_defer_switch_pending) {
        ++s_need_defer;
        return 1;
    }
    if (!pending()) {
        ++s_skip_none;
        return 0;
    }
    if (!sr_allows_hw(cpu->cop0[PSX_COP0_SR])) {
        ++s_skip_sr;
        return 0;
    }
    if (post_exception_cooldown_until && psx_get_cycle_count() < post_exception_cooldown_until) {
        ++s_skip_cooldown;
        return 0;
    }
    if (in_exception && (exception_nest_depth >= 2 || g_rfe_escape_pending || g_exc_escape_reason)) {
        ++s_skip_nested;
        return 0;
    }
    ++s_need_irq;
    return 1;
}

// ---------------------------------------------------------------- lifecycle

static void latches_clear() {
    s_compiled_interrupt_resume_pc = 0;
    s_last_interrupt_check_pc = 0;
    s_last_interrupt_check_cycle = ~0ull;
    total_checks = 0;
    s_fast_maintenance = 0;
    dispatch_count = 0;
    g_dirty_safe_resume_pc = 0;
    exceptions_reset();
}

void interrupts_init() {
    i_stat = 0;
    i_mask = 0;
    interrupts_set_cycles_since_vblank(0);
    latches_clear();
    g_irq_deliver_count = g_vblank_deliver_count = g_cdrom_deliver_count = 0;
    s_irq_path_entry = s_irq_path_fast_sr = s_irq_path_fast_none = s_irq_path_eval = 0;
    s_need_defer = s_need_irq = s_skip_none = s_skip_sr = s_skip_cooldown = s_skip_nested = 0;
    g_nestgate_depth = g_nestgate_rfepend = g_nestgate_escreason = g_nestgate_iec = 0;
    s_last_outcome = 0xFFFF;
    s_last_istat = 0;
    video_timing_reset();
}

void interrupts_resync_after_restore() {
    latches_clear();
    g_ls_suppress_record = 0;
    video_timing_mark_sio_progress();
    gpu_vblank_clear_deferred_present();
}

// ---------------------------------------------------------------- views

u32 psx_last_irq_check_pc() { return s_last_interrupt_check_pc; }
u32 psx_compiled_irq_resume_pc() { return s_compiled_interrupt_resume_pc; }
u64 psx_last_irq_check_cycle() { return s_last_interrupt_check_cycle; }
u64 psx_interrupt_total_checks() { return total_checks; }
u32 psx_interrupt_fast_maintenance() { return s_fast_maintenance; }

void psx_get_freeze_diag(u64* checks, int* dcount, int* in_exc, u64* cooldown_left, u64* entries,
                         u64* reentry_blocks) {
    if (checks) *checks = total_checks;
    if (dcount) *dcount = dispatch_count;
    if (in_exc) *in_exc = in_exception;
    if (cooldown_left) {
        const u64 now = psx_get_cycle_count();
        *cooldown_left = post_exception_cooldown_until > now ? post_exception_cooldown_until - now : 0;
    }
    if (entries) *entries = exception_entries_total;
    if (reentry_blocks) *reentry_blocks = exception_reentry_blocks;
}

void psx_interrupt_delivery_diag(u64 out[6]) {
    out[0] = s_need_defer;
    out[1] = s_need_irq;
    out[2] = s_skip_none;
    out[3] = s_skip_sr;
    out[4] = s_skip_cooldown;
    out[5] = s_skip_nested;
}

void psx_interrupt_check_path_diag(u64 out[6]) {
    out[0] = s_irq_path_entry;
    out[1] = s_irq_path_fast_sr;
    out[2] = s_irq_path_fast_none;
    out[3] = total_checks;
    out[4] = s_irq_path_eval;
    out[5] = g_irq_deliver_count;
}

// ---------------------------------------------------------------- snapshot

static void put_u32(u8* p, u32 v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}
static u32 get_u32(const u8* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<u32>(p[3]) << 24); }

u32 interrupts_snapshot_write(u8* out, u32 cap) {
    if (!out || cap < PSX_IRQ_SNAPSHOT_BYTES) return 0;
    put_u32(out, i_stat);
    put_u32(out + 4, i_mask);
    put_u32(out + 8, interrupts_get_cycles_since_vblank());
    return PSX_IRQ_SNAPSHOT_BYTES;
}

// The VBlank phase runs past a frame only while the VBlank is held back (at
// most ten frames behind a memory-card transfer, or a guest handler): a
// phase beyond this did not come from a save and would raise thousands of
// VBlanks at once.
constexpr u32 k_max_vblank_phase = 16 * PSX_PAL_FRAME_CYCLES;

// Both registers hold the eleven interrupt lines.
int interrupts_snapshot_validate(const u8* in, u32 len) {
    if (!in || (len != 8 && len != PSX_IRQ_SNAPSHOT_BYTES)) return 0;
    if ((get_u32(in) & ~PSX_IRQ_BITS) || (get_u32(in + 4) & ~PSX_IRQ_BITS)) return 0;
    return len == 8 || get_u32(in + 8) < k_max_vblank_phase;
}

int interrupts_snapshot_read(const u8* in, u32 len) {
    if (!interrupts_snapshot_validate(in, len)) return 0;
    i_stat = get_u32(in);
    i_mask = get_u32(in + 4);
    interrupts_set_cycles_since_vblank(len == PSX_IRQ_SNAPSHOT_BYTES ? get_u32(in + 8) : 0);
    return 1;
}
