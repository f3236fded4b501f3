#include "runtime/core/cpu_state.h"

#include <cstring>

#include "runtime/core/memory.h"
#include "runtime/devices/interrupts.h"

void psx_cpu_reset_load_delay(CPUState* cpu) {
    std::memset(cpu->ld_countdown, 0, sizeof cpu->ld_countdown);
    cpu->ld_current = 0;
    cpu->ld_last = PSX_LD_NONE;
    cpu->ld_pending = PSX_LD_NONE;
}

void psx_cpu_init(CPUState* cpu) {
    std::memset(cpu, 0, sizeof *cpu);
    cpu->pc = 0xBFC00000u;
    cpu->cop0[PSX_COP0_SR] = 0x00400000u;
    psx_install_accessors(cpu);
    memory_set_sr_ptr(&cpu->cop0[PSX_COP0_SR]);
    psx_irq_set_cause_ptr(&cpu->cop0[PSX_COP0_CAUSE]);
}
