// BIOS event-call HLE and the boot shortcut.
#include "runtime/core/bios_hle.h"

#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/devices/interrupts.h"

namespace {
constexpr u32 k_evcb_table = 0xA0000120u, k_evcb_table_size = 0xA0000124u;
constexpr u32 k_process_block = 0xA0000108u;
constexpr u32 k_max_table_bytes = 0x1C01Bu;
constexpr u32 k_handle_tag = 0xF1000000u;
constexpr u32 k_look_back = 8;
enum : u32 {
    FN_DELIVER = 7, FN_OPEN = 8, FN_CLOSE = 9, FN_WAIT = 10, FN_TEST = 11, FN_ENABLE = 12, FN_DISABLE = 13,
};
enum : u8 { OUT_PASSED = 0, OUT_ANSWERED = 1, OUT_SHELL_SKIPPED = 2 };

int s_call_hle_on = 0;
int s_boot_skip_on = 0;
int s_shell_skipped = 0;
u32 s_shell_entry = 0;
u32 s_handler_return = 0;
PsxBiosHleRingEntry s_ring[PSX_BIOS_HLE_RING_SIZE];
u64 s_ring_seq = 0;

u32 current_tcb(CPUState* cpu) {
    const u32 pcb = cpu->read_word(k_process_block);
    if (pcb == 0 || (pcb & 0x1FFFFFFFu) >= g_psx_ram_size) return 0;
    return cpu->read_word(0xA0000000u | (pcb & 0x1FFFFFFFu));
}

// The EvCB of a handle.
u32 evcb_of(u32 table, u32 handle) { return table + PSX_EVCB_SIZE * (handle & 0xFFFFu); }

void set_status(CPUState* cpu, u32 evcb, u32 status) { cpu->write_word(evcb + 4, status); }

u32 deliver_event(CPUState* cpu, u32 table, u32 n) {
    const u32 cls = cpu->gpr[PSX_REG_A0], specifier = cpu->gpr[PSX_REG_A1];
    for (u32 i = 0; i < n; ++i) {
        const u32 e = table + PSX_EVCB_SIZE * i;
        if (cpu->read_word(e + 4) != PSX_EV_ENABLED || cpu->read_word(e) != cls || cpu->read_word(e + 8) != specifier)
            continue;
        const u32 mode = cpu->read_word(e + 12);
        if (mode == PSX_EV_MODE_CALL) {
            const u32 handler = cpu->read_word(e + 16);
            if (handler && s_handler_return) {
                const u32 ra = cpu->gpr[PSX_REG_RA];
                const int phase = g_exec_phase;
                cpu->gpr[PSX_REG_RA] = s_handler_return;
                g_exec_phase = PSX_PHASE_COMPILED;
                psx_dispatch_call(cpu, handler, s_handler_return);
                g_exec_phase = phase;
                cpu->gpr[PSX_REG_RA] = ra;
            }
        } else if (mode == PSX_EV_MODE_MARK) {
            set_status(cpu, e, PSX_EV_FIRED);
        }
    }
    return 0;
}
}  // namespace

void psx_bios_hle_plan(PsxBiosHlePlan* out, const PsxBiosHleRequest* in) {
    *out = PsxBiosHlePlan{};
    if (in->call_hle_requested) {
        if (in->image_has_handler_return) out->call_hle = 1;
        else out->call_hle_unavailable = 1;
    }
    const int wants_skip = (in->call_hle_requested && !in->keep_intro) || in->boot_skip_requested;
    if (wants_skip && in->game_entry_known) {
        if (in->image_has_shell_entry) out->boot_skip = 1;
        else out->boot_skip_unavailable = 1;
    }
}

void psx_bios_hle_configure(int call_hle, int boot_skip) {
    s_handler_return = psx_bios_image.deliver_event_ret;
    s_shell_entry = psx_bios_image.shell_entry_phys;
    s_call_hle_on = call_hle && s_handler_return != 0;
    s_boot_skip_on = boot_skip && s_shell_entry != 0;
    s_shell_skipped = 0;
    g_psx_bios_hle_hook = (s_call_hle_on || s_boot_skip_on) ? bios_hle_dispatch : nullptr;
}

int psx_bios_hle_enabled() { return s_call_hle_on; }
int psx_bios_hle_boot_skip_enabled() { return s_boot_skip_on; }
int psx_bios_hle_boot_turbo_active() { return s_boot_skip_on && !fntrace_is_game_started(); }
const char* psx_bios_hle_backend_name() { return s_call_hle_on ? "HLE (LLE fallback)" : "LLE (recompiled BIOS)"; }

int bios_hle_dispatch(CPUState* cpu, u32 phys) {
    if (phys == 0xA0u || phys == 0xC0u) {
        hle_record(phys, cpu->gpr[PSX_REG_T1], cpu, 0, OUT_PASSED);
        return 0;
    }
    if (phys == 0xB0u) {
        const u32 f = cpu->gpr[PSX_REG_T1];
        const u32 table = cpu->read_word(k_evcb_table);
        const u32 size = cpu->read_word(k_evcb_table_size);
        const int usable = table != 0 && size >= PSX_EVCB_SIZE && size <= k_max_table_bytes;
        if (!s_call_hle_on || !usable || f < FN_DELIVER || f > FN_DISABLE || f == FN_WAIT) {
            hle_record(0xB0u, f, cpu, 0, OUT_PASSED);
            return 0;
        }
        const u32 n = size / PSX_EVCB_SIZE;
        const u32 a0 = cpu->gpr[PSX_REG_A0];
        u32 v0 = 0, cycles = 0;
        switch (f) {
        case FN_DELIVER:
            v0 = deliver_event(cpu, table, n);
            cycles = 12 * n + 36;
            break;
        case FN_OPEN: {
            u32 i = 0;
            while (i < n && cpu->read_word(table + PSX_EVCB_SIZE * i + 4) != PSX_EV_FREE) ++i;
            if (i == n) {
                v0 = 0xFFFFFFFFu;
                cycles = 6 * n + 40;
                break;
            }
            const u32 e = table + PSX_EVCB_SIZE * i;
            cpu->write_word(e, a0);
            cpu->write_word(e + 8, cpu->gpr[PSX_REG_A1]);
            cpu->write_word(e + 12, cpu->gpr[PSX_REG_A2]);
            cpu->write_word(e + 16, cpu->gpr[PSX_REG_A3]);
            set_status(cpu, e, PSX_EV_DISABLED);
            v0 = k_handle_tag | i;
            cycles = 6 * (i + 1) + 40;
            break;
        }
        case FN_CLOSE:
            set_status(cpu, evcb_of(table, a0), PSX_EV_FREE);
            v0 = 1;
            cycles = 36;
            break;
        case FN_TEST: {
            const u32 e = evcb_of(table, a0);
            if (cpu->read_word(e + 4) == PSX_EV_FIRED) {
                set_status(cpu, e, PSX_EV_ENABLED);
                v0 = 1;
            }
            cycles = 40;
            break;
        }
        case FN_ENABLE:
        case FN_DISABLE: {
            const u32 e = evcb_of(table, a0);
            if (cpu->read_word(e + 4) != PSX_EV_FREE) set_status(cpu, e, f == FN_ENABLE ? PSX_EV_ENABLED : PSX_EV_DISABLED);
            v0 = 1;
            cycles = 40;
            break;
        }
        default: break;
        }
        cpu->gpr[PSX_REG_V0] = v0;
        psx_cpu_charge_g(cycles);
        hle_record(0xB0u, f, cpu, v0, OUT_ANSWERED);
        return 1;
    }
    if (s_shell_entry && phys == s_shell_entry && s_boot_skip_on && !s_shell_skipped && !fntrace_is_game_started()) {
        s_shell_skipped = 1;
        cpu->gpr[PSX_REG_V0] = 0;
        hle_record(s_shell_entry, 0, cpu, 0, OUT_SHELL_SKIPPED);
        return 1;
    }
    return 0;
}

void hle_record(u32 vector, u32 function, CPUState* cpu, u32 result, u8 outcome) {
    const u32 tcb = current_tcb(cpu);
    const u64 now = psx_get_cycle_count();
    const u8 in_exc = static_cast<u8>(psx_get_in_exception() ? 1 : 0);
    const u32* r = cpu->gpr;
    for (u64 k = 1; k <= k_look_back && k <= s_ring_seq; ++k) {
        PsxBiosHleRingEntry& e = s_ring[(s_ring_seq - k) % PSX_BIOS_HLE_RING_SIZE];
        if (e.vector == vector && e.function == function && e.outcome == outcome && e.a0 == r[PSX_REG_A0] &&
            e.a1 == r[PSX_REG_A1] && e.a2 == r[PSX_REG_A2] && e.a3 == r[PSX_REG_A3] && e.ra == r[PSX_REG_RA] &&
            e.result == result && e.tcb == tcb && e.in_exception == in_exc) {
            ++e.repeat;
            e.last_cycle = now;
            return;
        }
    }
    s_ring[s_ring_seq % PSX_BIOS_HLE_RING_SIZE] =
        PsxBiosHleRingEntry{s_ring_seq, now, now, vector, function, r[PSX_REG_A0], r[PSX_REG_A1], r[PSX_REG_A2],
                            r[PSX_REG_A3], r[PSX_REG_RA], result, 1, tcb, outcome, in_exc};
    ++s_ring_seq;
}

u64 psx_hle_ring_seq() { return s_ring_seq; }

const PsxBiosHleRingEntry* psx_hle_ring_entry(u64 seq) {
    if (seq >= s_ring_seq || s_ring_seq - seq > PSX_BIOS_HLE_RING_SIZE) return nullptr;
    return &s_ring[seq % PSX_BIOS_HLE_RING_SIZE];
}

void psx_bios_hle_reset() {
    s_call_hle_on = s_boot_skip_on = s_shell_skipped = 0;
    s_shell_entry = s_handler_return = 0;
    s_ring_seq = 0;
    if (g_psx_bios_hle_hook == bios_hle_dispatch) g_psx_bios_hle_hook = nullptr;
}
