// Hardware devices (serial port, DMA, root counters, MDEC, SPU, interrupt
// controller) until they are built: register files that store what is
// written, and event timers that tests can set.
#include "diagnostics/fatal.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/core/cycles.h"
#include "runtime/core/pending_services.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/mdec.h"
#include "runtime/devices/sio.h"
#include "runtime/devices/spu.h"
#include "runtime/devices/timers.h"
#include "runtime/fakes/fake_log.h"

static const char* const k_names[FAKE_DEVICE_COUNT] = {"sio", "cdrom", "dma", "timers", "vblank", "spu"};
static const char* const k_event_names[FAKE_DEVICE_COUNT] = {"sio_event", "cdrom_event", "dma_event",
                                                             "timers_event", "vblank_event", "spu_event"};
static u32 s_period[FAKE_DEVICE_COUNT];
static u32 s_left[FAKE_DEVICE_COUNT];

void fake_device_set_period(FakeDevice dev, u32 period) {
    s_period[dev] = period;
    s_left[dev] = period;
}

void fake_devices_reset() {
    for (int i = 0; i < FAKE_DEVICE_COUNT; ++i) s_period[i] = s_left[i] = 0;
}

static u32 device_cycles_to_event(FakeDevice dev) { return s_period[dev] ? s_left[dev] : 0xFFFFFFFFu; }

static void device_advance(FakeDevice dev, u32 cycles) {
    fake_log_note(k_names[dev], cycles, 0);
    if (!s_period[dev]) return;
    while (cycles) {
        u32 step = cycles < s_left[dev] ? cycles : s_left[dev];
        s_left[dev] -= step;
        cycles -= step;
        if (s_left[dev] == 0) {
            fake_log_note(k_event_names[dev], 0, 0);
            s_left[dev] = s_period[dev];
        }
    }
}

// Serial port.
u32 sio_read(u32 phys) { fake_log_note("sio_read", phys, 0); return fake_register_get(phys); }
void sio_write(u32 phys, u32 value) { fake_log_note("sio_write", phys, value); fake_register_set(phys, value); }
void sio_tick(u32 cycles) { fake_log_note("sio_tick", cycles, 0); }
void sio_advance(u32 cycles) { device_advance(FAKE_SIO, cycles); }
u32 sio_cycles_to_irq(u32) { return device_cycles_to_event(FAKE_SIO); }
void sio_card_handoff_on_imask(u32 old_mask, u32 new_mask) { fake_log_note("sio_card_handoff_on_imask", old_mask, new_mask); }

// DMA.
u32 dma_read(u32 phys) { fake_log_note("dma_read", phys, 0); return fake_register_get(phys); }
void dma_write(u32 phys, u32 value) { fake_log_note("dma_write", phys, value); fake_register_set(phys, value); }
void dma_write_masked(u32 phys, u32 value, u32 mask) {
    fake_log_note("dma_write_masked", phys, value);
    fake_register_set(phys, (fake_register_get(phys) & ~mask) | (value & mask));
}
void dma_advance(u32 cycles) { device_advance(FAKE_DMA, cycles); }
u32 dma_cycles_to_internal_event() { return device_cycles_to_event(FAKE_DMA); }

// Root counters.
u32 timers_read(u32 phys) { fake_log_note("timers_read", phys, 0); return fake_register_get(phys); }
void timers_write(u32 phys, u32 value) { fake_log_note("timers_write", phys, value); fake_register_set(phys, value); }
void timers_advance(u32 cycles) { device_advance(FAKE_TIMERS, cycles); }
u32 timers_cycles_to_irq(u32) { return device_cycles_to_event(FAKE_TIMERS); }

// MDEC.
u32 mdec_read(u32 phys) { fake_log_note("mdec_read", phys, 0); return fake_register_get(phys); }
void mdec_write(u32 phys, u32 value) { fake_log_note("mdec_write", phys, value); fake_register_set(phys, value); }

// SPU.
u16 spu_read(u32 phys) { fake_log_note("spu_read", phys, 0); return static_cast<u16>(fake_register_get(phys)); }
void spu_write(u32 phys, u16 value) { fake_log_note("spu_write", phys, value); fake_register_set(phys, value); }
u32 psx_spu_sample_event_cycles_to_next() { return device_cycles_to_event(FAKE_SPU); }
void psx_spu_sample_event_service() { fake_log_note("spu_service", 0, 0); }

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
u32 interrupts_cycles_to_vblank() { return device_cycles_to_event(FAKE_VBLANK); }
void interrupts_advance_cycles(u32 cycles) { device_advance(FAKE_VBLANK, cycles); }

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
