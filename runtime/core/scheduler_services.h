// Services of other subsystems that the scheduler calls after an escape
// or when a run would end.
#pragma once
#include "runtime/core/cpu_state.h"

// Forgets host calls into guest code abandoned by an escape.
void psx_snapshot_host_call_reset();
// Netplay rollback's chance to supply a pc when the run would end (0 = none).
int psx_netplay_rb_recover_null_pc(CPUState* cpu, u32* pc);
// The host frame counter (low 32 bits).
u32 psx_sched_frame_counter();
// Host frames presented so far (the host frontend's count).
extern u32 s_frame_count;
