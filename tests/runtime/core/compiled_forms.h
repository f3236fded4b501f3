// Compiled functions of the frame's further forms, written once and built
// by each test file under its own unit parameters (compiled_unit_test.cpp
// with the defaults, compiled_frame_params_test.cpp with the others). The
// functions are file-local, like every unit's copies of the frame helpers.
//
//   80005000  addiu a0, a0, 1
//   80005004  addiu a0, a0, 1     runs on into the next block
//   80005008  addiu a0, a0, 1     (a branch target)
//   8000500C  addiu a0, a0, 1     runs on into the entry of 80005010
//
//   80007000  ...                 shared body of the routine at 80007000:
//   80007008  li v0, 1; jr ra     entry
//   80007010  li v0, 2; jr ra     resume row
//   80007018  li v0, 3; ...       entry that ends in the function exit
#pragma once
#include <cstring>
#include <vector>

#include "runtime/core/compiled_unit.h"
#include "runtime/core/memory.h"
#include "runtime/core/icache.h"
#include "runtime/fakes/fake_log.h"

namespace {

constexpr u32 PSX_ENTRY_func_80005010 = 0x80005010u;
#define PSX_RESUME_func_80005010(X)
constexpr u32 PSX_ENTRY_func_80005000 = 0x80005000u;
#define PSX_RESUME_func_80005000(X) X(0x80005008)
#define PSX_RESUME_psx_alias_body_80007000(X) X(0x80007010)
#define PSX_ALIAS_ENTRIES_psx_alias_body_80007000(X) X(0x80007008) X(0x80007018)

[[maybe_unused]] void func_80005010(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80005010);
    PSX_BLOCK(cpu, 0x80005010, 1);
    psx_cu_insn(cpu, 0x80005010, 0);
    PSX_LEAVE(cpu, 0x80006000u);
    PSX_FN_END();
}

[[maybe_unused]] void func_80005000(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80005000);
    PSX_BLOCK(cpu, 0x80005000, 2);
    psx_cu_insn(cpu, 0x80005000, PSX_RM(4));
    cpu->gpr[4] += 1u;
    psx_cu_insn(cpu, 0x80005004, PSX_RM(4));
    cpu->gpr[4] += 1u;
    PSX_RUN_ON(cpu, 0x80005008);
    PSX_BLOCK(cpu, 0x80005008, 2);
    psx_cu_insn(cpu, 0x80005008, PSX_RM(4));
    cpu->gpr[4] += 1u;
    psx_cu_insn(cpu, 0x8000500C, PSX_RM(4));
    cpu->gpr[4] += 1u;
    PSX_FALL_THROUGH(cpu, func_80005010);
    PSX_FN_END();
}

[[maybe_unused]] void psx_alias_body_80007000(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80007000, entry);
    PSX_BLOCK(cpu, 0x80007008, 2);
    cpu->gpr[2] = 1;
    psx_cu_insn(cpu, 0x80007008, PSX_RM(2));
    PSX_LEAVE(cpu, cpu->gpr[31]);
    PSX_BLOCK(cpu, 0x80007010, 2);
    cpu->gpr[2] = 2;
    psx_cu_insn(cpu, 0x80007010, PSX_RM(2));
    PSX_LEAVE(cpu, cpu->gpr[31]);
    PSX_BLOCK(cpu, 0x80007018, 1);
    cpu->gpr[2] = 3;
    psx_cu_insn(cpu, 0x80007018, PSX_RM(2));
    PSX_FN_EXIT();
    PSX_ALIAS_END();
}

// A clean clock, memory and context for the forms above.
[[maybe_unused]] void forms_reset(CPUState* cpu) {
    psx_cycles_reset_for_boot();
    g_psx_gcs_recip_q16 = PSX_GCS_ONE;
    g_event_step_conservative = 0;
    g_ls_replay_active = 0;
    g_ls_mode = 0;
    g_ds_recording = 0;
    fake_devices_reset();
    static std::vector<u8> rom(PSX_ROM_SIZE, 0);
    memory_init_with_rom(rom.data(), PSX_ROM_SIZE);
    g_psx_load_delay = 1;
    g_psx_icache_active = 0;
    std::memset(cpu, 0, sizeof *cpu);
    psx_cpu_reset_load_delay(cpu);
    cpu->ld_latency = 0;
    g_psx_last_fn_entry = 0;
    g_psx_cyc_bb_defer = 0;
    psx_cycle_count = 0;
    psx_devices_service_to_now();
}

}  // namespace
