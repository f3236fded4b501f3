// Guest traps: SYSCALL (with the kernel's critical-section and
// thread-switch calls performed here), BREAK, arithmetic overflow,
// misaligned accesses of compiled BIOS code, and dispatches to addresses
// nothing can run (after trying to follow a small trampoline there). Also
// the bail ledger and the return-address tripwire.
//
// Escapes leave these frames by long jump: plain C-style code only.
#include "runtime/core/traps.h"
#include "runtime/core/data_shards.h"

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "features/overlays/overlay_loader.h"
#include "diagnostics/diag_services.h"
#include "platform/env.h"
#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/guest_threads.h"
#include "runtime/core/memory.h"
#include "runtime/core/mips_decode.h"
#include "runtime/core/scheduler.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/interrupts.h"

namespace {
constexpr u32 k_exception_vector = 0x80000080u;
constexpr u32 k_rom_exception_vector = 0xBFC00180u;
constexpr u32 k_sr_bev = 1u << 22;
constexpr u32 k_syscall_cause = 8u << 2;
constexpr u32 k_kernel_call_slot_phys = 0xE10u;   // a kernel call-table slot nothing serves
constexpr u32 k_callback_table = 0x800DFEE0u;    // the game's callback table, shown in misaligned reports
constexpr u32 k_callback_words = 11;
constexpr u32 k_callback_mask = 0x800DFF0Cu;
constexpr size_t k_misaligned_report = 16384;
constexpr size_t k_scan_limit = 16319;
constexpr u32 k_scan_hits = 16;
// The dispatch tail of the misaligned-target report: at most 32 entries,
// added while the text is shorter than this.
constexpr u32 k_dispatch_tail = 32;
constexpr size_t k_dispatch_tail_limit = 16336;
constexpr size_t k_fail_fast_report = 256;
}  // namespace

int g_pc0_reason = 0;

static PsxBailLedgerSlot s_bail_ledger[PSX_BAIL_LEDGER_SLOTS];
static u32 s_bail_unique = 0;
static int s_bail_first_latched = 0;
u32 g_bail_first_site_ra = 0, g_bail_first_wild_pc = 0, g_bail_first_site_sp = 0, g_bail_first_guest_sp = 0;
u32 g_bail_first_frame = 0, g_bail_first_in_exc = 0;

int g_ra_tw_latched = 0;
u32 g_ra_tw_site = 0, g_ra_tw_pc = 0, g_ra_tw_prev_ra = 0, g_ra_tw_frame = 0, g_ra_tw_in_exc = 0, g_ra_tw_sp = 0;

static int s_unaligned_hits = 0;

// ---------------------------------------------------------------- SYSCALL

// SR's interrupt/mode stack: push (exception entry) and pop (return).
static u32 sr_push(u32 sr) { return (sr & ~0x3Fu) | ((sr & 0xFu) << 2); }
static u32 sr_pop_saved(u32 saved) { return (saved & ~0x3Fu) | ((saved >> 2) & 0xFu); }

// Loads the current thread's saved context (registers, hi, lo, SR, pc) and
// leaves the exception when one is in progress. 1 when the context was
// loaded, 0 when there is no current thread.
static int restore_current_thread(CPUState* cpu) {
    if (cpu->read_word(PSX_KT_PROCESS_BLOCK) == 0) return 0;
    const u32 tcb = psx_sched_current_tcb(cpu);
    if (tcb == 0) return 0;
    for (u32 n = 1; n < 32; ++n) cpu->gpr[n] = cpu->read_word(tcb + PSX_TCB_REG0 + 4 * n);
    cpu->gpr[0] = 0;
    cpu->hi = cpu->read_word(tcb + PSX_TCB_HI);
    cpu->lo = cpu->read_word(tcb + PSX_TCB_LO);
    cpu->cop0[PSX_COP0_SR] = sr_pop_saved(cpu->read_word(tcb + PSX_TCB_SR));
    cpu->pc = cpu->read_word(tcb + PSX_TCB_RESUME_PC);
    if (psx_get_in_exception()) {
        g_exc_escape_reason = 2;
        g_rfe_escape_pending = 0;
        psx_exception_longjmp();
    }
    return 1;
}

// No switch: return from the call as from an exception.
static int plain_return(CPUState* cpu) {
    const u32 sr = cpu->cop0[PSX_COP0_SR];
    cpu->cop0[PSX_COP0_SR] = (sr & ~0xFu) | ((sr >> 2) & 0xFu);
    cpu->pc = cpu->cop0[PSX_COP0_EPC];
    return 1;
}

static int restore_or_return(CPUState* cpu) {
    if (restore_current_thread(cpu)) return 1;
    return plain_return(cpu);
}

static void escape_ring_append(u32 from, u32 to, const CPUState* cpu) {
    PsxSchedEscapeRingEntry& e = g_sched_escape_ring[g_sched_escape_seq & 0xFFu];
    e = PsxSchedEscapeRingEntry{static_cast<u32>(g_sched_escape_seq), psx_sched_frame_counter(), 1, from, to, 0,
                                cpu->pc, cpu->gpr[PSX_REG_RA], cpu->gpr[PSX_REG_SP]};
    ++g_sched_escape_seq;
}

// ChangeThread(a1 = new TCB).
static int change_thread(CPUState* cpu) {
    const u32 cur = psx_sched_current_tcb(cpu);
    const u32 next = cpu->gpr[PSX_REG_A1];
    if (psx_get_in_exception()) {
        if (cpu->read_word(PSX_KT_PROCESS_BLOCK) != 0) return restore_or_return(cpu);
        return plain_return(cpu);
    }
    const int valid = psx_sched_tcb_valid(cpu, cur) && psx_sched_tcb_valid(cpu, next);
    if (!valid) return restore_or_return(cpu);
    if (next == cur) {
        if (!psx_hle_scheduler_enabled()) g_pc0_reason = PSX_PC0_SAME_THREAD;
        cpu->pc = 0;
        return 0;
    }
    if (psx_tcb_state(cpu, next) != PSX_TCB_IN_USE) return restore_or_return(cpu);
    ds_note_thread_switch();
    if (!psx_hle_scheduler_enabled()) return psx_fiber_change_thread(cpu, cur, next);
    if (overlay_loader_shadow_native_thread_switch_bail()) return 1;
    if (!g_in_scheduler_run) trap_crash("ChangeThread: thread switch requested outside the scheduler run");
    if (psx_tcb_state(cpu, cur) == PSX_TCB_IN_USE) psx_save_context_to_tcb(cpu, cur, cpu->gpr[PSX_REG_RA]);
    psx_sched_set_current_tcb(cpu, next);
    g_sched_return_tcb = cur;
    g_sched_escape.target_tcb = next;
    g_sched_escape.resume_pc = 0;
    g_sched_escape.reason = PSX_ESC_THREAD_SWITCH;
    escape_ring_append(cur, next, cpu);
    dirty_ram_reset_after_escape();
    std::longjmp(g_scheduler_jmpbuf, 1);
}

int psx_syscall(CPUState* cpu, u32 code) {
    (void)code;  // the kernel selects the call by a0
    const u32 a0 = cpu->gpr[PSX_REG_A0];
    u32& sr = cpu->cop0[PSX_COP0_SR];
    switch (a0) {
        case 1:  // EnterCriticalSection
            cpu->gpr[PSX_REG_V0] = sr & 1u;
            sr &= ~1u;
            g_pc0_reason = PSX_PC0_CRITICAL_SECTION;
            cpu->pc = 0;
            return 0;
        case 2:  // ExitCriticalSection
            sr |= 0x401u;
            g_pc0_reason = PSX_PC0_CRITICAL_SECTION;
            cpu->pc = 0;
            return 0;
        case 3:
            return change_thread(cpu);
        default:
            break;
    }
    if (psx_read_word_raw(k_exception_vector) == 0) {
        char text[96];
        std::snprintf(text, sizeof text, "SYSCALL %u with no handler @ PC=0x%08X", a0, cpu->pc);
        trap_crash(text);
    }
    cpu->cop0[PSX_COP0_EPC] = cpu->pc;
    cpu->cop0[PSX_COP0_CAUSE] = (cpu->cop0[PSX_COP0_CAUSE] & ~0x7Cu) | k_syscall_cause;
    sr = sr_push(sr);
    psx_dispatch(cpu, (sr & k_sr_bev) ? k_rom_exception_vector : k_exception_vector);
    return 1;
}

// ---------------------------------------------------------------- fatal traps

void psx_break(CPUState* cpu, u32 code, u32 pc) {
    (void)cpu;
    char text[64];
    std::snprintf(text, sizeof text, "BREAK @ PC=0x%08X, code=0x%05X", pc, code);
    trap_crash(text);
}

void psx_arith_overflow(CPUState* cpu) {
    char text[48];
    std::snprintf(text, sizeof text, "OVERFLOW @ PC=0x%08X", cpu->pc);
    trap_crash(text);
}

// Appends printf text to a bounded report.
static size_t report_add(char* buf, size_t cap, size_t len, const char* fmt, ...) __attribute__((format(printf, 4, 5)));
static size_t report_add(char* buf, size_t cap, size_t len, const char* fmt, ...) {
    if (len + 1 >= cap) return len;
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(buf + len, cap - len, fmt, ap);
    va_end(ap);
    if (n < 0) return len;
    return (static_cast<size_t>(n) >= cap - len) ? cap - 1 : len + static_cast<size_t>(n);
}

int psx_unaligned_access(CPUState* cpu, u32 addr, u32 pc) {
    char text[1024];
    size_t len = 0;
    len = report_add(text, sizeof text, len,
                     "ADEL: addr=0x%08X PC=0x%08X ra=0x%08X v0=0x%08X a0=0x%08X t9=0x%08X (hit #%d)\n"
                     "  Callback table at 0x800DFEE0:",
                     addr, pc, cpu->gpr[PSX_REG_RA], cpu->gpr[PSX_REG_V0], cpu->gpr[PSX_REG_A0],
                     cpu->gpr[PSX_REG_T9], ++s_unaligned_hits);
    for (u32 i = 0; i < k_callback_words; ++i)
        len = report_add(text, sizeof text, len, " [%u]=0x%08X", i, cpu->read_word(k_callback_table + 4 * i));
    len = report_add(text, sizeof text, len, "\n  Mask=0x%08X s0=0x%08X s1=0x%08X s2=0x%08X",
                     cpu->read_word(k_callback_mask), cpu->gpr[16], cpu->gpr[17], cpu->gpr[18]);
    trap_crash(text);
}

// ---------------------------------------------------------------- unknown dispatch

static u32 peek(u32 addr) {
    u32 w = 0;
    return psx_peek_word(addr, &w) ? w : 0;
}

static int is_jr(u32 w, u32 rs) {
    return mips_op(w) == MIPS_OP_SPECIAL && mips_funct(w) == MIPS_FN_JR && mips_rs(w) == rs;
}

// Follows a small trampoline at addr: a jump stub, a kernel call-table
// stub, a constant jump or a jump through a table. 1 when cpu->pc was set.
static int follow_trampoline(CPUState* cpu, u32 addr) {
    const u32 w0 = peek(addr), w1 = peek(addr + 4), w2 = peek(addr + 8);
    const u32 op0 = mips_op(w0), rt = mips_rt(w0);
    if (op0 == MIPS_OP_SPECIAL && mips_funct(w0) == MIPS_FN_JR) {
        cpu->pc = cpu->gpr[mips_rs(w0)];
        return 1;
    }
    if (op0 == MIPS_OP_J) {
        cpu->pc = (addr & 0xF0000000u) | (mips_target(w0) << 2);
        return 1;
    }
    if (op0 == MIPS_OP_ADDIU && mips_rs(w0) == 0 && is_jr(w1, rt)) {
        cpu->pc = mips_simm(w0);
        // The kernel call-table stub loads the call number in its delay slot.
        if (mips_op(w2) == MIPS_OP_ADDIU && mips_rs(w2) == 0 && mips_rt(w2) != 0)
            cpu->gpr[mips_rt(w2)] = mips_simm(w2);
        return 1;
    }
    if (op0 != MIPS_OP_LUI || mips_rs(w1) != rt || mips_rt(w1) != rt) return 0;
    u32 value;
    if (mips_op(w1) == MIPS_OP_ORI) value = (mips_imm(w0) << 16) | mips_imm(w1);
    else if (mips_op(w1) == MIPS_OP_ADDIU) value = (mips_imm(w0) << 16) + mips_simm(w1);
    else return 0;
    if (is_jr(w2, rt)) {
        cpu->pc = value;
        return 1;
    }
    // A jump table: sll rd, rx, 2; addu rt, rt, rd; lw rt, off(rt); jr rt.
    const u32 w3 = peek(addr + 12), w4 = peek(addr + 16), w5 = peek(addr + 20);
    if (mips_op(w2) != MIPS_OP_SPECIAL || mips_funct(w2) != MIPS_FN_SLL || mips_sa(w2) != 2) return 0;
    const u32 rd = mips_rd(w2), rx = mips_rt(w2);
    const u32 f3 = mips_funct(w3);
    if (mips_op(w3) != MIPS_OP_SPECIAL || (f3 != MIPS_FN_ADD && f3 != MIPS_FN_ADDU) || mips_rd(w3) != rt) return 0;
    if (!((mips_rs(w3) == rt && mips_rt(w3) == rd) || (mips_rs(w3) == rd && mips_rt(w3) == rt))) return 0;
    if (mips_op(w4) != MIPS_OP_LW || mips_rs(w4) != rt || mips_rt(w4) != rt) return 0;
    if (!is_jr(w5, rt) && !(w5 == 0 && is_jr(peek(addr + 24), rt))) return 0;
    u32 target;
    if (!psx_peek_word(value + 4 * cpu->gpr[rx], &target)) return 0;
    cpu->pc = target;
    return 1;
}

static size_t ram_scan(char* buf, size_t len, u32 value) {
    len = report_add(buf, k_misaligned_report, len, "\n  RAM scan for 0x%08X:\n", value);
    u32 hits = 0;
    for (u32 off = 0; off + 4 <= g_psx_ram_size && hits < k_scan_hits && len <= k_scan_limit; off += 4) {
        u32 w;
        std::memcpy(&w, g_psx_ram + off, sizeof w);
        if (w != value) continue;
        len = report_add(buf, k_misaligned_report, len, "    RAM[0x%08X] = 0x%08X\n", 0x80000000u | off, w);
        ++hits;
    }
    if (!hits) len = report_add(buf, k_misaligned_report, len, "    (not found in live PSX RAM)\n");
    return len;
}

[[noreturn]] static void misaligned_target(CPUState* cpu, u32 addr, u32 phys) {
    static char text[k_misaligned_report];
    size_t len = 0;
    len = report_add(text, sizeof text, len,
                     "DISPATCH FATAL: misaligned target 0x%08X\n  aligned form: 0x%08X\n  physical:     0x%08X\n"
                     "  cpu->pc:      0x%08X\n  $ra:          0x%08X\n  $t9:          0x%08X\n"
                     "  $v0:          0x%08X\n  $a0:          0x%08X\n  $a1:          0x%08X\n"
                     "  $a2:          0x%08X\n  $a3:          0x%08X\n  COP0_EPC:     0x%08X\n"
                     "  COP0_SR:      0x%08X\n  COP0_Cause:   0x%08X\n",
                     addr, addr & ~3u, phys, cpu->pc, cpu->gpr[PSX_REG_RA], cpu->gpr[PSX_REG_T9],
                     cpu->gpr[PSX_REG_V0], cpu->gpr[PSX_REG_A0], cpu->gpr[PSX_REG_A1], cpu->gpr[PSX_REG_A2],
                     cpu->gpr[PSX_REG_A3], cpu->cop0[PSX_COP0_EPC], cpu->cop0[PSX_COP0_SR],
                     cpu->cop0[PSX_COP0_CAUSE]);
    // The last dispatched addresses, from the crash trace's ring.
    const u64 total = crash_trace_dispatch_seq_get();
    const u32 shown = total < k_dispatch_tail ? static_cast<u32>(total) : k_dispatch_tail;
    len = report_add(text, sizeof text, len, "\n  dispatch_tail (last %d of %llu):\n", static_cast<int>(shown),
                     static_cast<unsigned long long>(total));
    for (u32 i = 0; i < shown && len < k_dispatch_tail_limit; ++i) {
        const u16 slot = static_cast<u16>(total - shown + i);
        len = report_add(text, sizeof text, len, "    [%3d] 0x%08X\n", static_cast<int>(i),
                         crash_trace_dispatch_ring_get(slot));
    }
    len = ram_scan(text, len, addr);
    if ((addr & ~3u) != addr) len = ram_scan(text, len, addr & ~3u);
    std::fputs(text, stderr);
    std::fflush(stderr);
    trap_crash(text);
}

int psx_fail_fast_unknown_dispatch_parse(const char* text) { return !(text && text[0] == '0'); }

static int fail_fast_unknown_dispatch() {
    static int s_on = -1;
    if (s_on < 0) s_on = psx_fail_fast_unknown_dispatch_parse(host_env_text("PSX_FAIL_FAST_UNKNOWN_DISPATCH"));
    return s_on;
}

void psx_unknown_dispatch(CPUState* cpu, u32 addr, u32 phys) {
    if (addr == PSX_EXCEPTION_RETURN_SENTINEL) {
        if (psx_get_in_exception()) {
            cpu->pc = 0;
            psx_exception_longjmp();
        }
        ++g_sentinel_reach_traps;
        g_sentinel_reach_async = g_async_rfe_resume_pc;
        if (g_async_rfe_resume_pc) {
            ++g_async_rfe_fire_count;
            cpu->pc = g_async_rfe_resume_pc;
            return;
        }
    } else if (addr == 0) {
        g_pc0_reason = PSX_PC0_DROPPED_DISPATCH;
        cpu->pc = 0;
        return;
    }
    if (phys == k_kernel_call_slot_phys) {
        cpu->pc = 0;
        return;
    }
    if (addr & 3u) misaligned_target(cpu, addr, phys);
    if (follow_trampoline(cpu, addr)) return;

    psx_unknown_dispatch_record(addr, phys, cpu->gpr[PSX_REG_RA], cpu->gpr[PSX_REG_A0], cpu->gpr[PSX_REG_A1]);
    if (!fail_fast_unknown_dispatch()) {
        g_pc0_reason = PSX_PC0_DROPPED_DISPATCH;
        cpu->pc = 0;
        return;
    }
    psx_crash_trace_dump("fail_fast_unknown_dispatch", nullptr);
    // The report is cut to 256 bytes (255 and the terminator).
    char text[512];
    std::snprintf(text, sizeof text,
                  "FAIL-FAST unknown dispatch: addr=0x%08X phys=0x%08X ra=0x%08X a0=0x%08X a1=0x%08X \xE2\x80\x94 see "
                  "psx_last_run_report.json\n(recompiler discovery gap: if addr is BIOS ROM, seed it \xE2\x80\x94 "
                  "recompiler/seeds/ \xE2\x80\x94 and regen; PSX_FAIL_FAST_UNKNOWN_DISPATCH=0 to survive-and-log "
                  "instead)\n",
                  addr, phys, cpu->gpr[PSX_REG_RA], cpu->gpr[PSX_REG_A0], cpu->gpr[PSX_REG_A1]);
    text[k_fail_fast_report - 1] = '\0';
    trap_crash(text);
}

// ---------------------------------------------------------------- bail ledger

void psx_bail_record(u32 site_ra, u32 site_sp, u32 wild_pc, u32 guest_sp) {
    const u32 frame = psx_sched_frame_counter();
    if (!s_bail_first_latched) {
        s_bail_first_latched = 1;
        g_bail_first_site_ra = site_ra;
        g_bail_first_wild_pc = wild_pc;
        g_bail_first_site_sp = site_sp;
        g_bail_first_guest_sp = guest_sp;
        g_bail_first_frame = frame;
        g_bail_first_in_exc = static_cast<u32>(psx_get_in_exception());
    }
    const u32 home = ((site_ra * 433u) ^ (wild_pc * 567u)) & (PSX_BAIL_LEDGER_SLOTS - 1);
    for (u32 i = 0; i < PSX_BAIL_LEDGER_PROBES; ++i) {
        PsxBailLedgerSlot& s = s_bail_ledger[(home + i) & (PSX_BAIL_LEDGER_SLOTS - 1)];
        if (s.used && s.site_ra == site_ra && s.wild_pc == wild_pc) {
            ++s.count;
            return;
        }
        if (!s.used) {
            s = PsxBailLedgerSlot{site_ra, site_sp, wild_pc, guest_sp, 1, frame, 1};
            ++s_bail_unique;
            return;
        }
    }
    ++s_bail_ledger[home].count;
}

void psx_bail_ledger_top(u32* site_ra, u32* wild_pc, u32* site_sp, u32* guest_sp, u64* count, u32* unique) {
    const PsxBailLedgerSlot* best = nullptr;
    for (u32 i = 0; i < PSX_BAIL_LEDGER_SLOTS; ++i) {
        const PsxBailLedgerSlot& s = s_bail_ledger[i];
        if (s.used && (!best || s.count > best->count)) best = &s;
    }
    if (site_ra) *site_ra = best ? best->site_ra : 0;
    if (wild_pc) *wild_pc = best ? best->wild_pc : 0;
    if (site_sp) *site_sp = best ? best->site_sp : 0;
    if (guest_sp) *guest_sp = best ? best->guest_sp : 0;
    if (count) *count = best ? best->count : 0;
    if (unique) *unique = best ? s_bail_unique : 0;
}

// ---------------------------------------------------------------- tripwire

void psx_ra_tripwire(CPUState* cpu, u32 site, u32 pc, u32 prev_ra) {
    if (g_ra_tw_latched || site == 1 || cpu->gpr[PSX_REG_RA] != 1) return;
    g_ra_tw_latched = 1;
    g_ra_tw_site = site;
    g_ra_tw_pc = pc;
    g_ra_tw_prev_ra = prev_ra;
    g_ra_tw_frame = psx_sched_frame_counter();
    g_ra_tw_in_exc = static_cast<u32>(psx_get_in_exception());
    g_ra_tw_sp = cpu->gpr[PSX_REG_SP];
}

void traps_reset() {
    g_pc0_reason = 0;
    std::memset(s_bail_ledger, 0, sizeof s_bail_ledger);
    s_bail_unique = 0;
    s_bail_first_latched = 0;
    g_bail_first_site_ra = g_bail_first_wild_pc = g_bail_first_site_sp = g_bail_first_guest_sp = 0;
    g_bail_first_frame = g_bail_first_in_exc = 0;
    g_ra_tw_latched = 0;
    g_ra_tw_site = g_ra_tw_pc = g_ra_tw_prev_ra = g_ra_tw_frame = g_ra_tw_in_exc = g_ra_tw_sp = 0;
    s_unaligned_hits = 0;
}
