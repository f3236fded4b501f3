// GTE and precision tracking until they are built: the register files as
// plain storage, commands logged but not executed, precision hooks no-ops.
#include "runtime/core/gte.h"
#include "runtime/core/pgxp.h"
#include "runtime/fakes/fake_log.h"

// GTE registers as plain storage; commands are not executed yet.
void gte_execute(CPUState*, u32 command) { fake_log_note("gte_execute", command, 0); }
u32 gte_read_data(CPUState* cpu, u32 reg) { return reg < 32 ? cpu->gte_data[reg] : 0; }
u32 gte_read_ctrl(CPUState* cpu, u32 reg) { return reg < 32 ? cpu->gte_ctrl[reg] : 0; }
void gte_write_data(CPUState* cpu, u32 reg, u32 value) {
    if (reg < 32) cpu->gte_data[reg] = value;
}
void gte_write_ctrl(CPUState* cpu, u32 reg, u32 value) {
    if (reg < 32) cpu->gte_ctrl[reg] = value;
}
void gte_precision_store_word(u32, u32) {}

void psx_pgxp_alu(CPUState*, u32, u32, u32, u32) {}
void psx_pgxp_load(CPUState*, u32, u32, u32) {}
void psx_pgxp_store(CPUState*, u32, u32, u32) {}
void psx_pgxp_cop2(CPUState*, u32, u32, u32) {}
void psx_pgxp_muldiv(CPUState*, u32, u32, u32, u32, u32) {}
void pgxp_invalidate_word(u32) {}
int g_pgxp_active = 0;
