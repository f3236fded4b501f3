// Function-entry trace and game-start detection.
#include "runtime/core/fntrace.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "diagnostics/diag_services.h"
#include "diagnostics/trace_rings.h"
#include "features/mods/mod_runtime.h"
#include "features/savestate/savestate.h"
#include "runtime/bios/bios_unit.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/dispatch_table.h"
#include "runtime/core/memory.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/core/traps.h"
#include "runtime/gpu/gpu_backend.h"

DispTailRecord g_disp_tail[PSX_DISP_TAIL];
u64 g_disp_tail_seq = 0;
SpdomRecord g_spdom_ring[PSX_SPDOM_RING];
u64 g_spdom_seq = 0;
u64 g_fntrace_seq = 0;
u32 g_fntrace_ring[PSX_FNTRACE_RING_RECORDS][9];

namespace {
constexpr u32 k_phys = 0x1FFFFFFFu;
constexpr u32 k_thread_ptr = 0x108u;  // guest word holding the current thread's address
constexpr u32 k_freeze_below = 0x40u;
constexpr u32 k_domain_bits = 0x10000u;
constexpr u32 k_ram_window = 0x800000u;  // RAM and its mirrors
enum : u32 { A0 = 4, A1 = 5, A2 = 6, A3 = 7, S3 = 19, SP = 29, RA = 31 };

u32 s_spdom_prev_sp = 0;
u8 s_arm_record_all = 0;
u32 s_arm_count = 0;
u32 s_arm_targets[PSX_FNTRACE_ARM_MAX];
int s_trace_all = -1;  // PSX_FNTRACE_ALL, read at the first dispatch
u32 s_game_entry_phys = 0;
int s_game_started = 0;
u64 s_last_flat = 0;

bool armed_target(u32 target) {
    for (u32 i = 0; i < s_arm_count; ++i)
        if (s_arm_targets[i] == target) return true;
    return false;
}

u32 reader(u32 addr, void* ctx) { return parity_rw_cb(static_cast<CPUState*>(ctx), addr); }

bool separator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';'; }
}  // namespace

void fntrace_record(CPUState* cpu, u32 target) {
    mod_runtime_on_dispatch(target);
    const u32 ra = cpu->gpr[RA], sp = cpu->gpr[SP];
    g_disp_tail[g_disp_tail_seq & (PSX_DISP_TAIL - 1)] = {psx_get_cycle_count(), target, ra, sp};
    ++g_disp_tail_seq;
    if (s_spdom_prev_sp && (sp ^ s_spdom_prev_sp) >= k_domain_bits) {
        // Diagnostics only: RAM words read raw, so that a guest pointer into
        // device registers never reads (and disturbs) a device.
        const u32 tcb = psx_read_word_raw(k_thread_ptr);
        const u32 thread = tcb && (tcb & k_phys) < k_ram_window ? psx_read_word_raw(tcb & ~3u) : 0;
        g_spdom_ring[g_spdom_seq & (PSX_SPDOM_RING - 1)] = {g_spdom_seq, psx_get_cycle_count(), s_spdom_prev_sp, sp,
                                                            target,      ra, thread, s_frame_count};
        ++g_spdom_seq;
    }
    s_spdom_prev_sp = sp;
    text_xlate_on_dispatch(cpu, target);
    if (parity_trace_is_armed()) parity_trace_record(0, target, ra, sp, target, reader, cpu);
    if (g_psx_bail_flattened != s_last_flat) {
        s_last_flat = g_psx_bail_flattened;
        psx_bail_record(g_debug_current_func_addr, sp, target, ra);
    }
    if (!s_game_started && s_game_entry_phys) fntrace_maybe_mark_game_started(cpu, target);
    const int frozen = g_insn_log_frozen;
    if ((target & k_phys) < k_freeze_below) g_insn_log_frozen = 1;
    if (s_trace_all < 0) {
        const char* v = std::getenv("PSX_FNTRACE_ALL");
        s_trace_all = v && v[0] && v[0] != '0' ? 1 : 0;
    }
    if (frozen || !(s_trace_all || s_arm_record_all || (s_arm_count && armed_target(target)))) return;
    u32* r = g_fntrace_ring[g_fntrace_seq % PSX_FNTRACE_RING_RECORDS];
    const u32 rec[9] = {s_frame_count, target, ra, cpu->gpr[A0], cpu->gpr[A1], cpu->gpr[A2], cpu->gpr[A3],
                        cpu->gpr[S3], sp};
    std::memcpy(r, rec, sizeof rec);
    ++g_fntrace_seq;
}

void fntrace_set_game_range(u32 entry) {
    s_game_entry_phys = entry & k_phys;
    s_game_started = 0;
}

int fntrace_is_game_started() { return s_game_started; }
int fntrace_restore_game_started(int flag) { return s_game_started = flag ? 1 : 0; }

void fntrace_mark_game_started(CPUState* cpu) {
    if (s_game_started) return;
    s_game_started = 1;
    dirty_ram_clear_image_baseline();
    memory_clear_low_boot_scratch();
    cdrom_notify_game_started();
    boot_state_trigger_capture(cpu);
}

void fntrace_maybe_mark_game_started(CPUState* cpu, u32 target) {
    if (s_game_started || !s_game_entry_phys) return;
    const bool entry = (target & k_phys) == s_game_entry_phys;
    const bool text = dirty_ram_text_image_registered() && psx_game_address_in_text(target) &&
                      psx_game_text_native_ok(target);
    if (entry || text) fntrace_mark_game_started(cpu);
}

void fntrace_arm(int target) {
    const u32 t = static_cast<u32>(target);
    if (t == 0xFFFFFFFFu) {
        s_arm_record_all = 1;
    } else if (t == 0) {
        fntrace_arm_clear();
    } else if (!armed_target(t) && s_arm_count < PSX_FNTRACE_ARM_MAX) {
        s_arm_targets[s_arm_count++] = t;
    }
}

void fntrace_arm_clear() {
    s_arm_count = 0;
    s_arm_record_all = 0;
    std::memset(s_arm_targets, 0, sizeof s_arm_targets);
}

u32 fntrace_arm_count() { return s_arm_count; }
u32 fntrace_arm_get(u32 i) { return i < s_arm_count ? s_arm_targets[i] : 0; }
void fntrace_clear() { g_fntrace_seq = 0; }

void fntrace_arm_from_env(const char* name) {
    const char* v = name ? std::getenv(name) : nullptr;
    if (!v) return;
    const char* p = v;
    while (*p) {
        if (separator(*p)) {
            ++p;
            continue;
        }
        if ((p[0] == 'a' || p[0] == 'A') && (p[1] == 'l' || p[1] == 'L') && (p[2] == 'l' || p[2] == 'L') &&
            (!p[3] || separator(p[3]))) {
            s_arm_record_all = 1;
            p += 3;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(*p))) {
            char* end = nullptr;
            const unsigned long n = std::strtoul(p, &end, 0);
            if (end && end != p && (!*end || separator(*end))) {
                fntrace_arm(static_cast<int>(static_cast<u32>(n)));
                p = end;
                continue;
            }
        }
        while (*p && !separator(*p)) ++p;  // anything else: skipped
    }
}

u32 parity_host_frame() { return s_frame_count; }
u64 parity_host_cycle() { return psx_get_cycle_count(); }
u32 parity_rw_cb(CPUState* cpu, u32 addr) { return cpu && cpu->read_word ? cpu->read_word(addr) : 0; }

void fntrace_reset() {
    std::memset(g_disp_tail, 0, sizeof g_disp_tail);
    std::memset(g_spdom_ring, 0, sizeof g_spdom_ring);
    g_disp_tail_seq = g_spdom_seq = 0;
    g_fntrace_seq = 0;
    s_spdom_prev_sp = 0;
    fntrace_arm_clear();
    s_game_entry_phys = 0;
    s_game_started = 0;
    s_last_flat = g_psx_bail_flattened;
}
