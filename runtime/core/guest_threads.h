// Guest threads: the kernel's thread control blocks (TCBs) in guest RAM
// and the context save and restore the scheduler performs on them.
#pragma once
#include "runtime/core/cpu_state.h"

// TCB layout (192 bytes).
constexpr u32 PSX_TCB_STATUS = 0;
constexpr u32 PSX_TCB_REG0 = 8;       // register n at PSX_TCB_REG0 + 4n
constexpr u32 PSX_TCB_RESUME_PC = 136;
constexpr u32 PSX_TCB_HI = 140;
constexpr u32 PSX_TCB_LO = 144;
constexpr u32 PSX_TCB_SR = 148;
constexpr u32 PSX_TCB_CAUSE = 152;
constexpr u32 PSX_TCB_IN_USE = 0x4000;
constexpr u32 PSX_TCB_FREE = 0x1000;
// Thread events reported to the debug server.
constexpr u32 PSX_THREAD_EVENT_SAVED = 1;
constexpr u32 PSX_THREAD_EVENT_RESTORED = 2;

// Ring of context saves and restores, read by diagnostics:
// entry = sequence & 0xFF.
constexpr u8 PSX_THREAD_CTX_SAVE = 0;
constexpr u8 PSX_THREAD_CTX_RESTORE = 1;
struct PsxThreadCtxRingEntry {
    u32 seq;    // low 32 bits of the sequence number
    u32 frame;  // host frame counter
    u8 kind;    // PSX_THREAD_CTX_SAVE or PSX_THREAD_CTX_RESTORE
    u32 tcb, resume_pc, sp, ra, sr, epc;
};
extern PsxThreadCtxRingEntry g_thread_ctx_ring[256];
extern u64 g_thread_ctx_ring_seq;

void psx_save_context_to_tcb(CPUState* cpu, u32 tcb, u32 resume_pc);
void psx_sched_save_context(CPUState* cpu, u32 tcb, u32 resume_pc);  // the same operation
u32 psx_restore_context_from_tcb(CPUState* cpu, u32 tcb);
void psx_sched_set_current_tcb(CPUState* cpu, u32 tcb);
u32 psx_sched_current_tcb(CPUState* cpu);
u32 psx_tcb_state(CPUState* cpu, u32 tcb);

// Guest threads on host fibers (when the HLE scheduler is off): one fiber
// per guest thread, all on the emulation thread.
struct PsxHostThread {
    u32 tcb;
    void* fiber;
    void* return_fiber;
    u32 return_tcb;
    CPUState* cpu;
    u32 in_use, owns_fiber, finished;
};
constexpr u32 PSX_HOST_THREADS = 32;
extern PsxHostThread s_host_threads[PSX_HOST_THREADS];
PsxHostThread* psx_find_host_thread(u32 tcb);
// The first free entry, zeroed and in use; a full table is fatal.
PsxHostThread* psx_alloc_host_thread();
// ChangeThread from cur to next (both valid TCBs, next in use, next != cur)
// in fiber mode: switches to next's fiber and returns when this thread is
// switched back to (cpu->pc 0, g_pc0_reason 2). 1 when the overlay loader
// asked for a bail instead.
int psx_fiber_change_thread(CPUState* cpu, u32 cur, u32 next);
// PSX_FIBER_STACK_KB from its text (null = unset): KiB, default 1024, at least 256.
u32 psx_fiber_stack_kb_parse(const char* text);
// Frees every thread fiber and empties the table (tests, shutdown).
void psx_host_threads_reset();
// The CPU's read-word accessor, as the parity trace takes it.
u32 traps_parity_rw(CPUState* cpu, u32 addr);
