// Guest exception delivery: the guest's exception handler runs nested on
// the host stack inside the interrupt check and is left by long jump (RFE,
// a guest context restore, or the exception-return sentinel). Also the
// guest thread switch a handler can cause, and when snapshots are safe.
//
// Escapes cross the frames of the dispatcher, the interpreter, compiled
// code and device callbacks: no object with a non-trivial destructor may
// live in any of them.
#pragma once
#include "runtime/devices/interrupts.h"

extern u64 g_exc_setjmp_epoch;          // incremented at every delivery
extern void* g_exception_owner_fiber;   // host fiber that took the exception
extern int g_pending_exception_longjmp; // escape asked for on another fiber (1 or 2)
extern u32 g_exception_real_epc;        // the EPC given at entry
extern u64 post_exception_cooldown_until;
extern u8 s_defer_switch_pending;
extern u32 s_defer_switch_from, s_defer_switch_target;
extern u64 exception_entries_total;
extern u64 exception_reentry_blocks;
extern u64 g_irqctx_seq;
extern u64 g_exc_cycles_total, g_exc_exits_total;
extern u64 g_exc_src_deliveries[12], g_exc_src_cycles[12];

// One record per delivery, ring of 4096 (slot = sequence mod 4096).
struct PsxIrqCtxRecord {
    u64 seq, cycle_entry;
    u32 frame, istat, imask, sr, game_word, cdrom_dma_active, vblank_pending, dma_depth;
    u32 candidate, epc, pc_after, reason, same_thread, restored;
    u32 v0_after, v0_saved, v1_after, v1_saved, ra_after, ra_saved;
    u32 redispatches, sp, pump_site, zero;
    u64 cycle_exit;
};
constexpr u32 PSX_IRQCTX_RING_SIZE = 4096;
extern PsxIrqCtxRecord g_irqctx_ring[PSX_IRQCTX_RING_SIZE];

// The delivery (outcome 0x100 of the check); resume_pc is the check's.
void psx_exception_deliver(CPUState* cpu, u32 resume_pc);
// Completes a deferred thread switch at a full check outside an exception
// (may leave by long jump to the scheduler). 0 when the overlay loader
// asked the check to return at once.
int psx_exception_complete_deferred_switch(CPUState* cpu, u32 pc);
// Forgets the compiled code's resume pc (a thread switch abandons it).
void interrupts_clear_compiled_resume_pc();
// Clears the exception state (in-exception, depth, cooldown, escapes,
// reason, real EPC, pending jump, deferred switch, counters).
void exceptions_reset();

// Escape out of the exception with code 2 after a guest context restore
// (the kernel's and the game's long-jump routines); only inside one.
void psx_restore_state_escape();
u64 psx_exception_setjmp_epoch();
int defer_switch_enabled();

// Host calls into guest code during which snapshots are unsafe.
void psx_snapshot_host_call_begin();
int psx_snapshot_host_call_end();
void psx_snapshot_host_call_reset();
int psx_snapshot_host_call_depth();
void psx_snapshot_host_call_restore(int depth);
int psx_irq_resume_context_snapshot_safe_at(u32 pc);
u32 psx_irq_resume_context_snapshot_pc();
int psx_irq_resume_context_snapshot_site();
void interrupts_log_last_vblank_irqctx(const char* label);

// PSX_SAME_THREAD_RESTORE and PSX_EXC_CLEAR_RESUME_LATCH from their texts
// (null = unset).
int exceptions_same_thread_mode_parse(const char* text);
int exceptions_clear_resume_latch_parse(const char* text);
