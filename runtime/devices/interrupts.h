// Interrupt controller: requests, interrupt checks at compiled block exits,
// guest exception delivery and the VBlank schedule.
#pragma once
#include "runtime/core/cpu_state.h"

// I_STAT and I_MASK (bits 0-10); plain storage owned by the MMIO dispatch.
extern u32 i_stat;
extern u32 i_mask;

// The interrupt check of a compiled block exit; `pc` is where guest
// execution continues. May deliver an interrupt (nested handler run) or
// leave by a long jump to the scheduler.
void psx_check_interrupts_at(CPUState* cpu, u32 pc);
// The same check with the resume address already in cpu->pc.
void psx_check_interrupts(CPUState* cpu);
// The check made before a dispatch runs compiled code at `pc`.
void psx_check_interrupts_dispatch_entry(CPUState* cpu, u32 pc);
// 1 when a check already ran at the current cycle.
int psx_interrupts_checked_at_current_cycle();
// Raises interrupt request bits in I_STAT.
void psx_irq_raise(u32 bits);
// Recomputes Cause.IP2 from I_STAT & I_MASK.
void psx_irq_refresh_cause_ip2();
void psx_irq_set_cause_ptr(u32* cause);
void psx_irq_arm_compiled_resume_pc(u32 pc);

// Scheduled events and VBlank timing, advanced by the device service.
void interrupts_service_scheduled_events();
u32 interrupts_cycles_to_vblank();
void interrupts_advance_cycles(u32 cycles);

// Guest exception state shared with the exception delivery (stand-ins
// until it is built; tests set the flags and arm the jump buffer).
#include <csetjmp>
extern u8 in_exception;               // 1 while a guest exception handler runs
extern int g_rfe_escape_pending;      // the handler executed RFE
extern u32 g_exc_escape_reason;       // 0 real EPC, 1 RFE, 2 context restore, 3 no resumable pc
extern u32 g_async_rfe_resume_pc;     // pc an exception-return sentinel resumes at (0 = none)
extern std::jmp_buf exception_jmpbuf; // escape point of the exception in progress
extern int g_exception_jmpbuf_armed;
int psx_get_in_exception();
// RFE executed by guest code: inside an exception, marks the escape.
void psx_rfe_mark_escape();
// After a dispatch step: leaves the exception by long jump when RFE ran.
void psx_rfe_escape_check(CPUState* cpu);
// Unconditional escape out of the exception in progress (code 1).
[[noreturn]] void psx_exception_longjmp();
// Cycles until the next event that can raise an unmasked interrupt.
u32 cycles_to_next_event();

// Used by other devices; stand-in until built.
// Switches guest video timing to PAL (1) or NTSC (0); 1 when it changed.
int psx_video_timing_set_pal(int pal);
