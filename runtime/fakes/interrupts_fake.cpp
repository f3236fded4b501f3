// Interrupt controller, VBlank schedule, guest exception state and the DMA
// transfer the memory map reads, until they are built.
#include "diagnostics/fatal.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/core/cycles.h"
#include "runtime/core/pending_services.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/sio.h"
#include "runtime/devices/timers.h"
#include "runtime/fakes/fake_log.h"

// Interrupt controller: checks flush the batch and give scripted
// interrupts their turn; nothing is delivered without a script.
static FakeIrqCheckHook s_irq_hook = nullptr;
static void* s_irq_user = nullptr;
static u32* s_cause = nullptr;

void fake_irq_set_check_hook(FakeIrqCheckHook hook, void* user) {
    s_irq_hook = hook;
    s_irq_user = user;
}

void psx_check_interrupts_at(CPUState* cpu, u32 pc) {
    psx_cyc_batch_flush_g();
    fake_log_note("irq_check", pc, 0);
    if (s_irq_hook) s_irq_hook(cpu, pc, s_irq_user);
}
void psx_check_interrupts(CPUState* cpu) { psx_check_interrupts_at(cpu, cpu->pc); }
void psx_check_interrupts_dispatch_entry(CPUState* cpu, u32 pc) { fake_log_note("irq_check_entry", pc, 0); }
int psx_interrupts_checked_at_current_cycle() { return 0; }
void psx_irq_raise(u32 bits) { i_stat |= bits & 0x7FFu; psx_irq_refresh_cause_ip2(); }
void psx_irq_refresh_cause_ip2() {
    if (!s_cause) return;
    if (i_stat & i_mask) *s_cause |= 0x400u;
    else *s_cause &= ~0x400u;
}
void psx_irq_set_cause_ptr(u32* cause) { s_cause = cause; }
void psx_irq_arm_compiled_resume_pc(u32 pc) { fake_log_note("irq_arm_resume", pc, 0); }
void interrupts_service_scheduled_events() {}
u32 interrupts_cycles_to_vblank() { return fake_device_cycles_to_event(FAKE_VBLANK); }
void interrupts_advance_cycles(u32 cycles) { fake_device_advance(FAKE_VBLANK, cycles); }

// Guest exception delivery: no host calls into guest code are tracked yet.
void psx_snapshot_host_call_reset() {}

// Guest exception state: no delivery runs yet, so nothing enters an
// exception unless a test sets the flag and arms exception_jmpbuf.
u8 in_exception = 0;
int g_rfe_escape_pending = 0;
u32 g_exc_escape_reason = 0;
u32 g_async_rfe_resume_pc = 0;
std::jmp_buf exception_jmpbuf;
int g_exception_jmpbuf_armed = 0;
int psx_get_in_exception() { return in_exception; }
void psx_rfe_mark_escape() {
    if (!in_exception) return;
    g_rfe_escape_pending = 1;
    if (g_exc_escape_reason != 3) g_exc_escape_reason = 1;
}
void psx_exception_longjmp() {
    fake_log_note("exception_longjmp", 0, 0);
    if (!g_exception_jmpbuf_armed) psx_fatal_halt("exception escape with no exception in progress");
    std::longjmp(exception_jmpbuf, 1);
}
void psx_rfe_escape_check(CPUState* cpu) {
    if (!g_rfe_escape_pending || !in_exception || cpu->pc == 0x80000048u || !g_exception_jmpbuf_armed) return;
    g_rfe_escape_pending = 0;
    if (g_exc_escape_reason == 3) g_exc_escape_reason = 1;
    fake_log_note("rfe_escape", cpu->pc, 0);
    std::longjmp(exception_jmpbuf, 1);
}
u32 cycles_to_next_event() {
    u32 best = (i_mask & 1u) ? interrupts_cycles_to_vblank() : 0xFFFFFFFFu;
    u32 c = timers_cycles_to_irq(i_mask);
    if (c < best) best = c;
    c = cdrom_cycles_to_irq(i_mask);
    if (c < best) best = c;
    c = sio_cycles_to_irq(i_mask);
    if (c < best) best = c;
    return best;
}

// DMA transfer in progress, as the memory map reads it (none yet).
int g_dma_exec_depth = 0;
int g_dma_cur_ch = -1;
u32 g_dma_cur_madr = 0;
u32 g_dma_cur_bcr = 0;
u32 g_dma_initiator_pc = 0;

// Video timing: remembers the standard the GPU asked for.
static int s_video_pal = 0;
int psx_video_timing_set_pal(int pal) {
    pal = pal ? 1 : 0;
    if (pal == s_video_pal) return 0;
    s_video_pal = pal;
    return 1;
}
