#include "runtime/core/guest_threads.h"

#include <cstdio>

#include "diagnostics/diag_services.h"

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
