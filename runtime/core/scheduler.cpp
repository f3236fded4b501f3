#include "runtime/core/scheduler.h"

#include <cstring>

#include <cstdio>

#include "diagnostics/fatal.h"
#include "features/mods/mod_runtime.h"
#include "features/overlays/overlay_loader.h"
#include "platform/env.h"
#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/guest_threads.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/interrupts.h"

PsxSchedEscape g_sched_escape;
std::jmp_buf g_scheduler_jmpbuf;
u8 g_in_scheduler_run = 0;
u32 g_sched_return_tcb = 0;
int g_sched_top_level_resume = 0;
int g_return_to_lobby_req = 0;
PsxSchedEscapeRingEntry g_sched_escape_ring[256];
u64 g_sched_escape_seq = 0;
int g_psx_call_bail = 0;

static int s_hle_sched_default = 1;

int psx_is_dispatchable(u32 pc) { return pc != 0 && pc != PSX_EXCEPTION_RETURN_SENTINEL; }

int psx_sched_tcb_valid(CPUState* cpu, u32 tcb) {
    u32 array = cpu->read_word(PSX_KT_TCB_ARRAY);
    u32 size = cpu->read_word(PSX_KT_TCB_ARRAY_SIZE);
    if (array == 0 || size == 0) return 0;
    u32 off = tcb - array;
    return off < size && off % PSX_TCB_SIZE == 0;
}

// The crash report file: "psx_crash.txt" in the working folder unless a
// path was set (tests give each run its own).
static const char k_crash_default[] = "psx_crash.txt";
static char s_crash_path[4096] = "psx_crash.txt";

int psx_crash_report_set_path(const char* path) {
    if (!path || !*path) path = k_crash_default;
    const size_t n = std::strlen(path);
    if (n >= sizeof s_crash_path) return 0;
    std::memcpy(s_crash_path, path, n + 1);
    return 1;
}

const char* psx_crash_report_path() { return s_crash_path; }

void trap_crash(const char* text) {
    if (std::FILE* f = std::fopen(s_crash_path, "w")) {
        std::fprintf(f, "%s\n", text);
        std::fclose(f);
    }
    psx_fatal_halt(text);
}

static void sched_escape_ring_append(u32 from, u32 to, u32 pc, u32 ra, u32 sp) {
    PsxSchedEscapeRingEntry& e = g_sched_escape_ring[g_sched_escape_seq & 0xFF];
    e = PsxSchedEscapeRingEntry{static_cast<u32>(g_sched_escape_seq), psx_sched_frame_counter(), 1, from, to, 0,
                                pc, ra, sp};
    ++g_sched_escape_seq;
}

// Undoes what host frames abandoned by a long jump left behind.
static void sched_reset_after_escape() {
    dirty_ram_reset_after_escape();
    psx_snapshot_host_call_reset();
    ModFunctionEntryContext zero{};
    mod_runtime_function_entry_context_restore(&zero);
    overlay_loader_shadow_scheduler_escape_fixup();
    g_psx_dispatch_depth = 0;
    g_psx_call_bail = 0;
    psx_in_device_service = 0;
    g_call_unit_depth = 0;
    if (g_psx_cyc_local_acc) {
        *g_psx_cyc_local_acc = 0;
        g_psx_cyc_local_acc = nullptr;
    }
    g_psx_cyc_bb_defer = 0;
    g_psx_cyc_batch = 0;
}

void psx_scheduler_run(CPUState* cpu) {
    g_in_scheduler_run = 1;
    g_sched_escape.reason = PSX_ESC_NONE;
    // Every escape arrives here with a long jump; the loop itself also
    // comes back here (without one) to resume a returning thread.
    // `pc` is read from volatile state only after setjmp returns.
    if (setjmp(g_scheduler_jmpbuf) != 0) sched_reset_after_escape();
    for (;;) {
        u32 reason = g_sched_escape.reason;
        if (reason == PSX_ESC_RUN_ENDED || reason == PSX_ESC_RETURN_TO_LOBBY) {
            g_in_scheduler_run = 0;
            return;
        }
        u32 pc;
        if (reason == PSX_ESC_RESUME_AT && g_sched_escape.resume_pc != 0) {
            pc = g_sched_escape.resume_pc;
            cpu->pc = pc;
            g_sched_escape.reason = PSX_ESC_NONE;
            psx_irq_arm_compiled_resume_pc(pc);
        } else {
            u32 tcb = psx_sched_current_tcb(cpu);
            if (psx_sched_tcb_valid(cpu, tcb)) {
                pc = psx_restore_context_from_tcb(cpu, tcb);
                if (!psx_is_dispatchable(pc)) {
                    char text[128];
                    std::snprintf(text, sizeof text, "scheduler: TCB 0x%08X has non-dispatchable resume PC 0x%08X",
                                  tcb, pc);
                    trap_crash(text);
                }
            } else {
                pc = cpu->pc;
            }
            cpu->pc = pc;
            g_sched_escape.reason = PSX_ESC_NONE;
        }

        psx_dispatch(cpu, pc);

        // A thread switched to by the HLE scheduler has ended its chain:
        // go back to the thread it was switched from.
        u32 back = g_sched_return_tcb;
        u32 current = psx_sched_current_tcb(cpu);
        if (psx_sched_tcb_valid(cpu, back) && back != current) {
            g_sched_return_tcb = 0;
            psx_sched_set_current_tcb(cpu, back);
            g_sched_escape.reason = PSX_ESC_THREAD_SWITCH;
            sched_escape_ring_append(psx_sched_current_tcb(cpu), back, cpu->pc, cpu->gpr[PSX_REG_RA],
                                     cpu->gpr[PSX_REG_SP]);
            continue;
        }
        u32 recovered = 0;
        if (psx_netplay_rb_recover_null_pc(cpu, &recovered) && recovered != 0) {
            g_sched_escape.resume_pc = recovered;
            g_sched_escape.reason = PSX_ESC_RESUME_AT;
            continue;
        }
        g_sched_escape.reason = PSX_ESC_RUN_ENDED;
    }
}

void psx_scheduler_resume_at(u32 pc) {
    if (!psx_is_dispatchable(pc)) {
        char text[96];
        std::snprintf(text, sizeof text, "savestate restore: non-dispatchable resume PC 0x%08X", pc);
        trap_crash(text);
    }
    // Outside the run loop there is no escape point to go back to.
    if (!g_in_scheduler_run) {
        char text[96];
        std::snprintf(text, sizeof text, "scheduler: resume at PC 0x%08X requested outside the run loop", pc);
        trap_crash(text);
    }
    g_sched_escape.resume_pc = pc;
    g_sched_escape.target_tcb = 0;
    g_sched_escape.reason = PSX_ESC_RESUME_AT;
    g_sched_top_level_resume = 1;
    psx_irq_arm_compiled_resume_pc(pc);
    std::longjmp(g_scheduler_jmpbuf, 1);
}

void psx_request_return_to_lobby() {
    g_return_to_lobby_req = 1;
    if (!g_in_scheduler_run) return;
    g_sched_escape.resume_pc = 0;
    g_sched_escape.target_tcb = 0;
    g_sched_escape.reason = PSX_ESC_RETURN_TO_LOBBY;
    std::longjmp(g_scheduler_jmpbuf, 1);
}

int psx_return_to_lobby_requested() { return g_return_to_lobby_req; }
void psx_clear_return_to_lobby() { g_return_to_lobby_req = 0; }
int psx_scheduler_top_level_resume_active() { return g_sched_top_level_resume; }
void psx_scheduler_top_level_resume_clear() { g_sched_top_level_resume = 0; }

void psx_hle_scheduler_set_default(int on) { s_hle_sched_default = on ? 1 : 0; }

int psx_hle_scheduler_enabled() {
    static int s_mode = -1;
    if (s_mode < 0) {
        // A set, non-empty value decides (on unless it begins with '0');
        // otherwise the configured default holds.
        const char* v = host_env_text("PSX_HLE_SCHEDULER");
        s_mode = (v && v[0]) ? (v[0] != '0' ? 1 : 0) : s_hle_sched_default;
    }
    return s_mode;
}
