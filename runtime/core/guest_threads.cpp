#include "runtime/core/guest_threads.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include "diagnostics/diag_services.h"
#include "features/overlays/overlay_loader.h"
#include "platform/env.h"
#include "platform/fiber.h"
#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/traps.h"
#include "runtime/devices/exceptions.h"

#include "runtime/core/scheduler.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/interrupts.h"

PsxThreadCtxRingEntry g_thread_ctx_ring[256];
u64 g_thread_ctx_ring_seq = 0;

static void ctx_ring_append(const CPUState* cpu, u8 kind, u32 tcb, u32 resume_pc) {
    PsxThreadCtxRingEntry& e = g_thread_ctx_ring[g_thread_ctx_ring_seq & 0xFFu];
    e = PsxThreadCtxRingEntry{static_cast<u32>(g_thread_ctx_ring_seq), psx_sched_frame_counter(), kind, tcb,
                              resume_pc, cpu->gpr[PSX_REG_SP], cpu->gpr[PSX_REG_RA], cpu->cop0[PSX_COP0_SR],
                              cpu->cop0[PSX_COP0_EPC]};
    ++g_thread_ctx_ring_seq;
}

static void sentinel_fatal(u32 tcb, const char* where) {
    char text[160];
    std::snprintf(text, sizeof text, "fatal: exception sentinel 0x%08X persisted in TCB 0x%08X resume PC (%s)",
                  PSX_EXCEPTION_RETURN_SENTINEL, tcb, where);
    trap_crash(text);
}

void psx_save_context_to_tcb(CPUState* cpu, u32 tcb, u32 resume_pc) {
    if (resume_pc == PSX_EXCEPTION_RETURN_SENTINEL) sentinel_fatal(tcb, "save_context_to_tcb");
    for (u32 n = 1; n < 32; ++n) {
        if (n == PSX_REG_K0) continue;
        cpu->write_word(tcb + PSX_TCB_REG0 + 4 * n, cpu->gpr[n]);
    }
    u32 sr = cpu->cop0[PSX_COP0_SR];
    cpu->write_word(tcb + PSX_TCB_RESUME_PC, resume_pc);
    cpu->write_word(tcb + PSX_TCB_HI, cpu->hi);
    cpu->write_word(tcb + PSX_TCB_LO, cpu->lo);
    cpu->write_word(tcb + PSX_TCB_SR, (sr & ~0x3Fu) | ((sr & 0xFu) << 2));
    cpu->write_word(tcb + PSX_TCB_CAUSE, cpu->cop0[PSX_COP0_CAUSE]);
    ctx_ring_append(cpu, PSX_THREAD_CTX_SAVE, tcb, resume_pc);
    debug_server_log_thread_event(PSX_THREAD_EVENT_SAVED, cpu, tcb, tcb, resume_pc);
}

void psx_sched_save_context(CPUState* cpu, u32 tcb, u32 resume_pc) { psx_save_context_to_tcb(cpu, tcb, resume_pc); }

u32 psx_restore_context_from_tcb(CPUState* cpu, u32 tcb) {
    for (u32 n = 1; n < 32; ++n) {
        if (n == PSX_REG_K0) continue;
        cpu->gpr[n] = cpu->read_word(tcb + PSX_TCB_REG0 + 4 * n);
    }
    cpu->hi = cpu->read_word(tcb + PSX_TCB_HI);
    cpu->lo = cpu->read_word(tcb + PSX_TCB_LO);
    u32 saved_sr = cpu->read_word(tcb + PSX_TCB_SR);
    cpu->cop0[PSX_COP0_SR] = (saved_sr & ~0x3Fu) | ((saved_sr >> 2) & 0xFu);
    cpu->cop0[PSX_COP0_CAUSE] = cpu->read_word(tcb + PSX_TCB_CAUSE);
    psx_irq_refresh_cause_ip2();
    u32 resume = cpu->read_word(tcb + PSX_TCB_RESUME_PC);
    cpu->gpr[PSX_REG_K0] = resume;
    cpu->gpr[0] = 0;
    if (resume == PSX_EXCEPTION_RETURN_SENTINEL) sentinel_fatal(tcb, "restore_context_from_tcb");
    ctx_ring_append(cpu, PSX_THREAD_CTX_RESTORE, tcb, resume);
    debug_server_log_thread_event(PSX_THREAD_EVENT_RESTORED, cpu, psx_sched_current_tcb(cpu), tcb, resume);
    return resume;
}

void psx_sched_set_current_tcb(CPUState* cpu, u32 tcb) {
    u32 pcb = cpu->read_word(PSX_KT_PROCESS_BLOCK);
    if (pcb != 0) cpu->write_word(pcb, tcb);
}

u32 psx_sched_current_tcb(CPUState* cpu) {
    u32 pcb = cpu->read_word(PSX_KT_PROCESS_BLOCK);
    return pcb ? cpu->read_word(pcb) : 0;
}

u32 psx_tcb_state(CPUState* cpu, u32 tcb) {
    return psx_sched_tcb_valid(cpu, tcb) ? cpu->read_word(tcb + PSX_TCB_STATUS) : 0;
}

// ---------------------------------------------------------------- fibers

PsxHostThread s_host_threads[PSX_HOST_THREADS];
static void* s_main_fiber = nullptr;

namespace {
// Debug-server thread events of the fiber switch.
constexpr u32 EV_OLD_FREE = 6, EV_SWITCHED = 8, EV_RESUMED = 9, EV_FIBER_START = 10, EV_DISPATCH_ENDED = 11,
              EV_BACK_TO_CREATOR = 12, EV_FIBER_DISPATCH_ENDED = 13, EV_FIBER_DISPATCH_ENDED_IN_EXC = 26;
constexpr u32 k_default_stack_kb = 1024, k_min_stack_kb = 256;
}  // namespace

u32 psx_fiber_stack_kb_parse(const char* text) {
    if (!text || !text[0]) return k_default_stack_kb;
    const long v = std::atol(text);
    return v < static_cast<long>(k_min_stack_kb) + 1 ? k_min_stack_kb : static_cast<u32>(v);
}

static u64 fiber_stack_bytes() {
    static u32 s_kb = 0;
    if (!s_kb) s_kb = psx_fiber_stack_kb_parse(host_env_text("PSX_FIBER_STACK_KB"));
    return static_cast<u64>(s_kb) * 1024u;
}

PsxHostThread* psx_find_host_thread(u32 tcb) {
    for (PsxHostThread& e : s_host_threads)
        if (e.in_use && e.tcb == tcb) return &e;
    return nullptr;
}

PsxHostThread* psx_alloc_host_thread() {
    for (PsxHostThread& e : s_host_threads)
        if (!e.in_use) {
            e = PsxHostThread{};
            e.in_use = 1;
            return &e;
        }
    trap_crash("BIOS thread fiber table full");
}

static void thread_fiber_entry(void* param) {
    PsxHostThread* e = static_cast<PsxHostThread*>(param);
    CPUState* cpu = e->cpu;
    debug_server_log_thread_event(EV_FIBER_START, cpu, psx_sched_current_tcb(cpu), e->tcb, 0);
    psx_sched_set_current_tcb(cpu, e->tcb);
    const u32 resume = cpu->read_word(e->tcb + PSX_TCB_RESUME_PC);
    if (resume == PSX_EXCEPTION_RETURN_SENTINEL) sentinel_fatal(e->tcb, "thread_fiber_entry dispatch");
    const u32 pc = psx_restore_context_from_tcb(cpu, e->tcb);
    g_pc0_reason = PSX_PC0_THREAD_START;
    // A new fiber is a new host stack: its dispatch is the outermost one.
    g_psx_dispatch_depth = 0;
    if (pc) psx_dispatch(cpu, pc);
    debug_server_log_thread_event(psx_get_in_exception() ? EV_FIBER_DISPATCH_ENDED_IN_EXC : EV_FIBER_DISPATCH_ENDED,
                                  cpu, psx_sched_current_tcb(cpu), e->tcb, static_cast<u32>(g_pc0_reason));
    debug_server_log_thread_event(EV_DISPATCH_ENDED, cpu, e->tcb, e->tcb, pc);
    e->finished = 1;
    if (e->return_fiber) {
        if (psx_sched_tcb_valid(cpu, e->return_tcb)) {
            psx_sched_set_current_tcb(cpu, e->return_tcb);
            psx_restore_context_from_tcb(cpu, e->return_tcb);
        }
        debug_server_log_thread_event(EV_BACK_TO_CREATOR, cpu, e->tcb, e->return_tcb, 0);
        psx_fiber_switch(e->return_fiber);
    }
    trap_crash("BIOS thread fiber returned with no scheduler target");
}

int psx_fiber_change_thread(CPUState* cpu, u32 cur, u32 next) {
    if (overlay_loader_shadow_native_thread_switch_bail()) return 1;
    void* converted = psx_fiber_convert_thread();
    if (!converted) trap_crash("psx_fiber_convert_thread failed");
    if (!s_main_fiber) s_main_fiber = converted;
    void* me = psx_fiber_current();
    PsxHostThread* from = psx_find_host_thread(cur);
    if (!from) from = psx_alloc_host_thread();
    from->tcb = cur;
    from->fiber = me;
    from->cpu = cpu;
    from->owns_fiber = me != s_main_fiber;
    from->finished = 0;
    int saved = 0;
    const u32 status = cpu->read_word(cur + PSX_TCB_STATUS);
    if (status == PSX_TCB_IN_USE) {
        psx_save_context_to_tcb(cpu, cur, cpu->gpr[PSX_REG_RA]);
        saved = 1;
    } else if (status == PSX_TCB_FREE) {
        from->finished = 1;
        debug_server_log_thread_event(EV_OLD_FREE, cpu, cur, next, 0);
    }
    PsxHostThread* to = psx_find_host_thread(next);
    if (to && to->fiber && to->finished) {
        if (to->owns_fiber && to->fiber != psx_fiber_current()) psx_fiber_destroy(to->fiber);
        to->fiber = nullptr;
    }
    if (!to || !to->fiber) {
        if (!to) to = psx_alloc_host_thread();
        *to = PsxHostThread{next, nullptr, nullptr, 0, cpu, 1, 1, 0};
        to->fiber = psx_fiber_create(fiber_stack_bytes(), thread_fiber_entry, to);
        if (!to->fiber) trap_crash("psx_fiber_create failed for BIOS thread");
    }
    to->return_fiber = me;
    to->return_tcb = cur;
    psx_sched_set_current_tcb(cpu, next);
    psx_restore_context_from_tcb(cpu, next);
    debug_server_log_thread_event(EV_SWITCHED, cpu, cur, next, cpu->pc);
    // The dispatch nesting belongs to this fiber's host stack: the other
    // fiber keeps its own, and this one's comes back with it.
    const int depth = g_psx_dispatch_depth;
    psx_fiber_switch(to->fiber);
    g_psx_dispatch_depth = depth;
    // This thread was switched back to.
    if (saved && psx_sched_tcb_valid(cpu, cur)) {
        psx_sched_set_current_tcb(cpu, cur);
        psx_restore_context_from_tcb(cpu, cur);
    }
    if (g_pending_exception_longjmp && psx_fiber_current() == g_exception_owner_fiber) {
        const int code = g_pending_exception_longjmp;
        g_pending_exception_longjmp = 0;
        overlay_loader_shadow_escape_fixup(g_exc_setjmp_epoch);
        std::longjmp(exception_jmpbuf, code);
    }
    debug_server_log_thread_event(EV_RESUMED, cpu, next, cur, 0);
    g_pc0_reason = PSX_PC0_FIBER_BACK;
    cpu->pc = 0;
    return 0;
}

void psx_host_threads_reset() {
    void* running = psx_fiber_current();
    for (PsxHostThread& e : s_host_threads) {
        if (e.in_use && e.owns_fiber && e.fiber && e.fiber != running) psx_fiber_destroy(e.fiber);
        e = PsxHostThread{};
    }
}

u32 traps_parity_rw(CPUState* cpu, u32 addr) { return cpu->read_word(addr); }
