// Interrupt controller: requests, interrupt checks at compiled block exits,
// guest exception delivery and the VBlank schedule.
#pragma once
#include "runtime/core/cpu_state.h"

// I_STAT and I_MASK (bits 0-10); plain storage owned by the MMIO dispatch.
extern u32 i_stat;
extern u32 i_mask;

// Interrupt lines.
enum : int {
    PSX_IRQ_VBLANK = 0, PSX_IRQ_CDROM = 2, PSX_IRQ_DMA = 3, PSX_IRQ_TIMER0 = 4,
    PSX_IRQ_SIO = 7, PSX_IRQ_SPU = 9,
};
constexpr u32 PSX_IRQ_BITS = 0x7FFu;

// The interrupt check of a compiled block exit; `pc` is where guest
// execution continues. May deliver an interrupt (nested handler run) or
// leave by a long jump to the scheduler.
void psx_check_interrupts_at(CPUState* cpu, u32 pc);
// The same check with the resume address taken from the check latches.
void psx_check_interrupts(CPUState* cpu);
// The check made before a dispatch runs compiled code at `pc`: nothing when
// a full check already ran at this cycle at the same pc.
void psx_check_interrupts_dispatch_entry(CPUState* cpu, u32 pc);
// The first steps of an interpreter's transfer check: 2 when a full check
// already ran at the current cycle (no check is due), 1 when the check is
// the quiet kind (nothing pending or to commit, no observer, no periodic
// poll due) and has been counted as done, 0 when the caller must run the
// full check.
int psx_check_interrupts_settled(CPUState* cpu);
// 1 when a full check already ran at the current cycle (at `pc`, compared
// in its low 29 bits, for the second form).
int psx_interrupts_checked_at_current_cycle();
int psx_interrupts_checked_at_current_cycle(u32 pc);
// Raises interrupt request bits in I_STAT.
void psx_irq_raise(u32 bits);
// Raises one line and notes (line, source) in the device trace.
void psx_irq_raise(int line, int source);
// Recomputes Cause.IP2 from I_STAT & I_MASK.
void psx_irq_refresh_cause_ip2();
void psx_irq_set_cause_ptr(u32* cause);
void psx_irq_arm_compiled_resume_pc(u32 pc);
// 1 when a check now would deliver (or complete a deferred thread switch);
// software interrupts are not considered.
int psx_interrupt_delivery_needed(CPUState* cpu);

// Start-up and restore.
void interrupts_init();
void interrupts_resync_after_restore();

// Read-only views for diagnostics and the freeze watchdog.
u32 psx_last_irq_check_pc();
u32 psx_compiled_irq_resume_pc();
u64 psx_last_irq_check_cycle();
u64 psx_interrupt_total_checks();
u32 psx_interrupt_fast_maintenance();
void psx_get_freeze_diag(u64* total_checks, int* dispatch_count, int* in_exc, u64* cooldown_left,
                         u64* exception_entries, u64* reentry_blocks);
// need-defer, need-irq, skip-none, skip-sr, skip-cooldown, skip-nested.
void psx_interrupt_delivery_diag(u64 out[6]);
// entries, fast-SR, fast-none, total checks, evaluations, deliveries.
void psx_interrupt_check_path_diag(u64 out[6]);
extern u64 g_irq_deliver_count;
extern u64 g_vblank_deliver_count;
extern u64 g_cdrom_deliver_count;
extern int dispatch_count;  // full checks outside an exception since the last VBlank

// Every check of a block exit, a dispatcher pump or the interpreter (not
// the dispatch-entry check) calls the observer, when set, after committing
// the cycle batch, with the pc the check resumes at: the seam through
// which tests and tracing tools see the checks. It may move cpu->pc.
using PsxIrqCheckObserver = void (*)(CPUState* cpu, u32 pc, void* user);
void psx_irq_set_check_observer(PsxIrqCheckObserver observer, void* user);

// Save-state section 4: u32 I_STAT, u32 I_MASK, u32 VBlank phase. An 8-byte
// body without the phase is accepted too (phase 0).
constexpr u32 PSX_IRQ_SECTION = 4;
constexpr u32 PSX_IRQ_SNAPSHOT_BYTES = 12;
u32 interrupts_snapshot_write(u8* out, u32 cap);
int interrupts_snapshot_validate(const u8* in, u32 len);
int interrupts_snapshot_read(const u8* in, u32 len);

// Scheduled events and VBlank timing, advanced by the device service
// (video_timing.cpp).
void interrupts_service_scheduled_events();
u32 interrupts_cycles_to_vblank();
void interrupts_advance_cycles(u32 cycles);
u32 interrupts_get_cycles_since_vblank();
void interrupts_set_cycles_since_vblank(u32 phase);

// Guest exception state shared with the exception delivery
// (exceptions.cpp, declared in full in exceptions.h).
#include <csetjmp>
extern u8 in_exception;               // 1 while a guest exception handler runs
extern int exception_nest_depth;      // nested deliveries (at most 2)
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

