// Interpreted calls: at every JAL (and JALR linking through r31) the
// interpreter hands the callee to compiled or native code where it can and
// resumes interpreting at the return address once the callee completed
// the call in host terms; otherwise it interprets the callee or runs it
// through the general call dispatcher.
//
// Escapes may long-jump across these frames: only trivially destructible
// locals live here.
#include "runtime/core/interp_calls.h"

#include <pthread.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "diagnostics/diag_services.h"
#include "features/overlays/overlay_loader.h"
#include "platform/env.h"
#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/dispatch_table.h"
#include "runtime/core/interpreter.h"
#include "runtime/core/memory.h"
#include "runtime/core/scheduler.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/core/traps.h"
#include "runtime/devices/interrupts.h"

namespace {
constexpr u32 k_phys_mask = 0x1FFFFFFFu;
constexpr u32 k_site_a954 = 0x8001A954u;
constexpr u32 k_default_stack_kb = 700;
constexpr u32 k_min_stack_kb = 64;
constexpr u32 k_no_frame = 0xFFFFFFFFu;
}  // namespace

u64 g_psx_bail_first = 0;
u64 g_psx_bail_resolved = 0;
int g_nl_exit_code = 0;
int g_mixed_depth = 0;
PsxSiteRecord g_site_interp;
u32 g_callret_lo = 0, g_callret_hi = 0;
u64 g_callret_seq = 0;
PsxCallRetRecord g_callret_ring[PSX_CALLRET_RING];

// ---------------------------------------------------------------- site records

void psx_site_record_reset(PsxSiteRecord* rec) {
    std::memset(rec, 0, sizeof *rec);
    rec->cur_frame = k_no_frame;
}

void psx_site_record_note(PsxSiteRecord* rec, u32 frame) {
    if (rec->cur_frame == frame) {
        ++rec->cur_count;
        return;
    }
    if (rec->cur_frame != k_no_frame) {
        rec->ring[rec->seq & 31u] = PsxSiteRingEntry{rec->cur_frame, rec->cur_count, psx_cycle_count};
        ++rec->seq;
        if (rec->cur_count > rec->max_per_frame) rec->max_per_frame = rec->cur_count;
    }
    rec->cur_frame = frame;
    rec->cur_count = 1;
}

// ---------------------------------------------------------------- switches

u32 interp_mixed_stack_kb_parse(const char* text) {
    if (!text || !*text) return k_default_stack_kb;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0') return k_default_stack_kb;
    if (v < static_cast<long long>(k_min_stack_kb) + 1) return k_min_stack_kb;
    return v > 0x3FFFFF ? 0x3FFFFFu : static_cast<u32>(v);  // at most 4 GiB of stack in bytes
}

int interp_mixed_owner_parse(const char* text) { return !(text && text[0] == '0'); }

static int mixed_owner_on() {
    static int s_on = -1;
    if (s_on < 0) s_on = interp_mixed_owner_parse(host_env_text("PSX_MIXED_OWNER"));
    return s_on;
}

static u32 mixed_stack_kb() {
    static u32 s_kb = 0;
    if (!s_kb) s_kb = interp_mixed_stack_kb_parse(host_env_text("PSX_MIXED_STACK_KB"));
    return s_kb;
}

// ---------------------------------------------------------------- host stack

u32 psx_host_stack_used_bytes() {
    // The calling thread's stack top, found once per thread.
    static thread_local uintptr_t s_top = 0;
    static thread_local int s_known = -1;
    if (s_known < 0) {
        s_known = 0;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            void* lo = nullptr;
            size_t size = 0;
            if (pthread_attr_getstack(&attr, &lo, &size) == 0 && lo) {
                s_top = reinterpret_cast<uintptr_t>(lo) + size;
                s_known = 1;
            }
            pthread_attr_destroy(&attr);
        }
    }
    if (!s_known) return 0;
    const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (here >= s_top) return 0;
    const uintptr_t used = s_top - here;
    return used > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(used);
}

// ---------------------------------------------------------------- entry into compiled code

int interp_enter_compiled(CPUState* cpu, u32 target) {
    if (target == k_site_a954) psx_site_record_note(&g_site_interp, psx_sched_frame_counter());
    if (!psx_game_text_native_ok(target)) return 0;
    if (mixed_owner_on() && psx_host_stack_used_bytes() > mixed_stack_kb() * 1024u) {
        // Too deep: unwind every level and let the outermost one run the
        // call on a shallow stack.
        cpu->pc = target;
        g_psx_call_bail = 1;
        return 1;
    }
    ++g_mixed_depth;
    const int saved_phase = g_exec_phase;
    g_exec_phase = PSX_PHASE_COMPILED;
    const int ran = psx_dispatch_game_compiled(cpu, target);
    g_exec_phase = saved_phase;
    --g_mixed_depth;
    return ran;
}

int psx_call_contract(CPUState* cpu, u32 link, u32 sp_at_call) {
    if (g_psx_call_bail) {
        if (cpu->pc == link && cpu->gpr[PSX_REG_SP] == sp_at_call) {
            ++g_psx_bail_resolved;
            g_psx_call_bail = 0;
            cpu->pc = 0;
            return 0;
        }
        return 1;
    }
    if (cpu->gpr[PSX_REG_SP] == sp_at_call && cpu->gpr[PSX_REG_RA] == link) return 0;
    g_psx_call_bail = 1;
    ++g_psx_bail_first;
    psx_bail_record(link, sp_at_call, cpu->gpr[PSX_REG_RA], cpu->gpr[PSX_REG_SP]);
    cpu->pc = cpu->gpr[PSX_REG_RA];
    return 1;
}

// ---------------------------------------------------------------- return completion

enum ReturnMode { RETURN_FINISH, RETURN_NONLOCAL, RETURN_BOUNDARY };

// The interrupt check at a return point or boundary and the decision
// whether execution may go on there.
static int return_tail(CPUState* cpu, u32 link, int site, ReturnMode mode, u32* next_pc) {
    const u32 remembered = cpu->pc;
    if (mode != RETURN_BOUNDARY) cpu->pc = link;
    dirty_ram_note_pump();
    if (!psx_interrupts_checked_at_current_cycle()) {
        const u32 saved_safe = g_dirty_safe_resume_pc;
        const int saved_site = g_cosim_dirty_pump_site;
        g_dirty_safe_resume_pc = link;
        g_cosim_dirty_pump_site = site;
        psx_check_interrupts(cpu);
        g_dirty_safe_resume_pc = saved_safe;
        g_cosim_dirty_pump_site = saved_site;
    }
    if (g_psx_call_bail) return 1;
    if (cpu->pc == 0 && link != 0) {
        cpu->pc = link;
        ++g_async_rfe_fire_count;
    }
    if ((cpu->pc ^ link) & k_phys_mask) return 1;
    if (mode == RETURN_FINISH) cpu->pc = remembered;
    else if (mode == RETURN_NONLOCAL) cpu->pc = 0;
    else cpu->pc = link;
    if (mode != RETURN_BOUNDARY && next_pc) *next_pc = link;
    return 0;
}

int dirty_ram_finish_call_return(CPUState* cpu, u32 link, u32* next_pc) {
    return return_tail(cpu, link, PSX_PUMP_CALL_RETURN, RETURN_FINISH, next_pc);
}

int dirty_ram_pump_boundary(CPUState* cpu, u32 pc, int site) {
    return return_tail(cpu, pc, site, RETURN_BOUNDARY, nullptr);
}

int dispatch_nonlocal_call(CPUState* cpu, u32 target, u32 link, u32* next_pc) {
    cpu->pc = 0;
    const int saved_phase = g_exec_phase;
    g_exec_phase = PSX_PHASE_COMPILED;
    psx_dispatch_call(cpu, target, link);
    g_exec_phase = saved_phase;
    if (g_psx_call_bail) {
        g_nl_exit_code = PSX_NL_BAIL;
        return 1;
    }
    if (cpu->pc != 0) {
        g_nl_exit_code = PSX_NL_LEFT_PC;
        return 1;
    }
    g_nl_exit_code = PSX_NL_RETURNED;
    return return_tail(cpu, link, PSX_PUMP_CALL_RETURN, RETURN_NONLOCAL, next_pc);
}

int is_local_dirty_target(u32 target) {
    const u32 phys = target & k_phys_mask;
    const u32 folded = phys < 0x800000u ? (phys & g_psx_ram_mask) : phys;
    if (folded < 0x10000u) return 0;
    return dirty_ram_is_dirty(phys);
}

// ---------------------------------------------------------------- the call hand-over

// Settles a callee that native code ran: the bail, a left pc, the
// contract, then the return completion. `base` is the callee's first path code.
static int settle_native_call(CPUState* cpu, u32 link, u32 sp_at_call, u32* next_pc, int base, int* path) {
    if (g_psx_call_bail) {
        *path = base;
        return 1;
    }
    if (cpu->pc != 0) {
        *path = base + 1;
        return 1;
    }
    if (psx_call_contract(cpu, link, sp_at_call)) {
        *path = base + 2;
        return 1;
    }
    const int r = dirty_ram_finish_call_return(cpu, link, next_pc);
    *path = base + 3 + 256 * r;
    return r;
}

int interp_call_handle(CPUState* cpu, u32 call_pc, u32 target, int is_jalr, u32 rd, u32* next_pc) {
    const u32 link = call_pc + 8;
    const u32 sp_at_call = cpu->gpr[PSX_REG_SP];
    const u32 slot = is_jalr ? callret_begin(cpu, call_pc, target) : PSX_CALLRET_NONE;
    int path;
    int result;
    if (g_ls_replay_active || g_precise_mode || dirty_ram_span_contains(call_pc)) {
        cpu->pc = target;
        result = 1;
        path = PSX_CALLPATH_STAYED;
    } else if (is_jalr && rd != PSX_REG_RA) {
        cpu->pc = target;
        result = 1;
        path = PSX_CALLPATH_INTERPRETED;
    } else {
        cpu->pc = 0;
        if (interp_enter_compiled(cpu, target)) {
            result = settle_native_call(cpu, link, sp_at_call, next_pc, PSX_CALLPATH_BAIL, &path);
        } else {
            cpu->pc = 0;
            if (overlay_loader_call_native(cpu, target)) {
                result = settle_native_call(cpu, link, sp_at_call, next_pc, PSX_CALLPATH_NATIVE_BASE, &path);
            } else if (is_local_dirty_target(target) &&
                       (is_jalr || dirty_ram_word_looks_decodable(fetch_word(target & 0x1FFFFFFCu)))) {
                cpu->pc = target;
                result = 1;
                path = PSX_CALLPATH_INTERPRETED;
            } else {
                result = dispatch_nonlocal_call(cpu, target, link, next_pc);
                path = g_nl_exit_code + ((g_nl_exit_code == PSX_NL_RETURNED && result == 1) ? 256 : 0);
            }
        }
    }
    if (is_jalr) callret_end(slot, cpu, path);
    return result;
}

// ---------------------------------------------------------------- call/return watch

int callret_armed() { return g_callret_lo < g_callret_hi; }

u32 callret_begin(CPUState* cpu, u32 call_pc, u32 target) {
    if (!(g_callret_lo < g_callret_hi && g_callret_lo <= call_pc && call_pc < g_callret_hi)) return PSX_CALLRET_NONE;
    const u32 slot = static_cast<u32>(g_callret_seq & (PSX_CALLRET_RING - 1));
    ++g_callret_seq;
    PsxCallRetRecord& r = g_callret_ring[slot];
    std::memset(&r, 0, sizeof r);
    r.cyc = psx_cycle_count;
    r.f = psx_sched_frame_counter();
    r.pc = call_pc;
    r.tgt = target;
    r.sp_b = cpu->gpr[PSX_REG_SP];
    r.ra_b = cpu->gpr[PSX_REG_RA];
    r.s0_b = cpu->gpr[16];
    r.s3_b = cpu->gpr[19];
    r.dstatic = 0;  // the BIOS dispatcher keeps no static-hit count yet
    r.dblocks = static_cast<u32>(g_dirty_ram_blocks_run);
    r.dexc = 0;     // nor does the exception delivery count its entries yet
    return slot;
}

void callret_end(u32 slot, CPUState* cpu, int path) {
    if (slot >= PSX_CALLRET_RING) return;
    PsxCallRetRecord& r = g_callret_ring[slot];
    r.path = static_cast<u32>(path);
    r.pc_a = cpu->pc;
    r.ra_a = cpu->gpr[PSX_REG_RA];
    r.sp_a = cpu->gpr[PSX_REG_SP];
    r.s0_a = cpu->gpr[16];
    r.s3_a = cpu->gpr[19];
    r.v0_a = cpu->gpr[PSX_REG_V0];
    r.bail = static_cast<u32>(g_psx_call_bail);
    r.rfe = static_cast<u32>(g_rfe_escape_pending);
    r.esc = g_exc_escape_reason;
    r.in_exc = static_cast<u32>(psx_get_in_exception());
    r.dstatic = 0;
    r.dblocks = static_cast<u32>(g_dirty_ram_blocks_run) - r.dblocks;
    r.dexc = 0;
    r.last_func = g_debug_current_func_addr;
}

void callret_reset() {
    g_callret_lo = g_callret_hi = 0;
    g_callret_seq = 0;
    std::memset(g_callret_ring, 0, sizeof g_callret_ring);
}

void interp_calls_reset() {
    g_psx_bail_first = g_psx_bail_resolved = 0;
    g_nl_exit_code = 0;
    g_mixed_depth = 0;
    psx_site_record_reset(&g_site_interp);
    callret_reset();
}
