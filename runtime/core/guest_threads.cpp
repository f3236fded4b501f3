#include "runtime/core/guest_threads.h"

#include <cstdio>

#include "runtime/core/scheduler.h"
#include "runtime/devices/interrupts.h"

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
}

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
