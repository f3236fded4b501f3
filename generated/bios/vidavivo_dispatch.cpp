// The compiled BIOS unit's dispatch loop and the built-in backend.
//
// Every guest pc that runs while the built-in backend is active passes one
// step of this loop: mod replacements and the BIOS high-level emulation
// first, the kernel-call vectors at 0xA0/0xB0/0xC0, the game's own code
// where it has replaced the shell, then the BIOS table (RAM-kernel rows only
// while the kernel's RAM still equals its ROM copy), and everything else
// through the dirty-RAM dispatch.
#define PSX_CU_LOAD_CLEAR_MASK 0x7FFFFFFEu
#define PSX_CU_PRECISE_SLICES 0
#include "runtime/core/compiled_unit.h"

#include "diagnostics/diag_services.h"
#include "features/mods/mod_runtime.h"
#include "runtime/bios/bios_dispatch.h"
#include "runtime/bios/bios_unit.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/interp_calls.h"
#include "runtime/core/pending_services.h"
#include "runtime/core/scheduler.h"
#include "runtime/core/scheduler_services.h"

u64 g_dispatch_static_hits = 0;
u64 g_psx_bail_flattened = 0;

// The built-in image record is generated with the image (tools/bios_image.py),
// the backend record and the built-in registry with the dispatch tables
// (tools/gen_bios_dispatch.py): constant data, nothing filled in at start-up.

// Linking the compiled BIOS marks the program's compiled code as following
// the continuation-passing convention.
static struct PsxCpsMarkBiosCtor {
    PsxCpsMarkBiosCtor() { g_psx_cps_mode = 1; }
} psx_cps_mark_bios_ctor;

u32 psx_bios_dispatch_key(u32 pc) {
    u32 phys = pc & 0x1FFFFFFFu;
    u32 m = phys < 0x800000u ? (phys & g_psx_ram_mask) : phys;
    if (m >= PSX_BIOS_KERNEL_ROM_LO && m < PSX_BIOS_KERNEL_ROM_HI) return m - PSX_BIOS_KERNEL_ROM_LO + PSX_BIOS_KERNEL_RAM_LO;
    if (m >= PSX_BIOS_SHELL_RAM_LO && m < PSX_BIOS_SHELL_RAM_HI) return m - PSX_BIOS_SHELL_RAM_LO + PSX_BIOS_SHELL_ROM_LO;
    return m;
}

const PsxBiosDispatchEntry* psx_bios_dispatch_lookup(u32 key) {
    // Game code in RAM lies in the table's widest gap: no walk for it.
    if (key > VidaVIVO_psx_dispatch_gap_lo && key < VidaVIVO_psx_dispatch_gap_hi) return nullptr;
    int lo = 0, hi = static_cast<int>(VidaVIVO_psx_dispatch_table_count) - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        u32 k = VidaVIVO_psx_dispatch_table[mid].key;
        if (k == key) return &VidaVIVO_psx_dispatch_table[mid];
        if (k > key) hi = mid - 1;
        else lo = mid + 1;
    }
    return nullptr;
}

// The two shapes of the kernel-call vector stubs at 0xA0, 0xB0 and 0xC0: the
// target lands in t0 and the next pc is the target, after the stub's
// instructions are charged as compiled code charges its own.
static bool run_call_vector(CPUState* ctx, u32 pc) {
    u32 w0 = ctx->read_word(pc), w1 = ctx->read_word(pc + 4);
    u32 w2 = ctx->read_word(pc + 8), w3 = ctx->read_word(pc + 12);
    u32 target;
    if ((w0 >> 16) == 0x3C08u && (w1 >> 16) == 0x2508u && w2 == 0x01000008u && w3 == 0) {
        target = (w0 << 16) + static_cast<u32>(static_cast<i32>(static_cast<i16>(w1 & 0xFFFFu)));
        static const u32 masks[4] = {0x100, 0x100, 0x101, 0x001};
        for (u32 i = 0; i < 4; ++i) {
            psx_icache_fetch(ctx, pc + 4 * i);
            psx_cyc_step(ctx, masks[i]);
        }
    } else if ((w0 >> 16) == 0x2408u && w1 == 0x01000008u && w2 == 0 && w3 == 0) {
        target = static_cast<u32>(static_cast<i32>(static_cast<i16>(w0 & 0xFFFFu)));
        static const u32 masks[3] = {0x101, 0x101, 0x001};
        for (u32 i = 0; i < 3; ++i) {
            psx_icache_fetch(ctx, pc + 4 * i);
            psx_cyc_step(ctx, masks[i]);
        }
    } else {
        return false;
    }
    ctx->gpr[PSX_REG_T0] = target;
    ctx->pc = target;
    return true;
}

// A compiled row reached through another segment than its own is noted for
// the diagnostics; it runs all the same.
static void note_segment(CPUState* ctx, u32 pc, u32 key) {
    u32 canonical;
    if (key >= PSX_BIOS_KERNEL_RAM_LO && key < PSX_BIOS_KERNEL_RAM_HI) canonical = key;
    else if (key >= PSX_BIOS_SHELL_ROM_LO && key < PSX_BIOS_SHELL_ROM_LO + (PSX_BIOS_SHELL_RAM_HI - PSX_BIOS_SHELL_RAM_LO))
        canonical = 0x80030000u + (key - PSX_BIOS_SHELL_ROM_LO);
    else if (key >= 0x1FC00000u && key < 0x1FC80000u) canonical = key | 0xA0000000u;
    else return;
    if ((canonical ^ pc) & 0xE0000000u)
        psx_segment_miss_record_kind(pc, canonical, ctx->gpr[PSX_REG_RA], ctx->gpr[PSX_REG_SP],
                                     psx_sched_frame_counter(), 1);
}

// One step: runs whatever serves pc; the next pc is left in the context.
static void dispatch_step(CPUState* ctx, u32 pc, u32 ret) {
    fntrace_record(ctx, pc);
    ctx->pc = 0;
    u32 phys = pc & 0x1FFFFFFFu;
    if (g_psx_mod_guest_functions && psx_mod_dispatch_guest_function(ctx, pc)) return;
    if (g_psx_bios_hle_hook && g_psx_bios_hle_hook(ctx, phys)) {
        ctx->pc = ctx->gpr[PSX_REG_RA];
        return;
    }
    if ((phys == 0xA0u || phys == 0xB0u || phys == 0xC0u) && run_call_vector(ctx, pc)) return;
    bool in_shell = phys >= PSX_BIOS_SHELL_RAM_LO && phys < PSX_BIOS_SHELL_RAM_HI;
    bool in_text = psx_game_address_in_text(pc) != 0;
    // Before the game starts, a shell pc that the game's loaded text does
    // not hold is the BIOS's own shell copy: its compiled body runs.
    bool shell_copy = in_shell && !fntrace_is_game_started() && !dirty_ram_text_covers(phys);
    if (!shell_copy &&
        ((in_shell && fntrace_is_game_started()) || (in_shell && in_text && dirty_ram_text_native_ok(phys)) ||
         (in_text && dirty_ram_is_dirty(phys))) &&
        dirty_ram_dispatch(ctx, pc, ret))
        return;
    u32 key = psx_bios_dispatch_key(pc);
    const PsxBiosDispatchEntry* row = psx_bios_dispatch_lookup(key);
    if (row && key >= PSX_BIOS_KERNEL_RAM_LO && key < PSX_BIOS_KERNEL_RAM_HI && !psx_kernel_bless_dispatchable(key))
        row = nullptr;
    if (row) {
        g_debug_current_func_addr = key;
        debug_server_trace_dispatch(key);
        note_segment(ctx, pc, key);
        row->function(ctx);
        ++g_dispatch_static_hits;
        return;
    }
    if (!dirty_ram_dispatch(ctx, pc, ret)) psx_unknown_dispatch(ctx, pc, key);
}

static void psx_dispatch_impl(CPUState* ctx, u32 pc, u32 ret) {
    const int depth0 = g_psx_dispatch_depth++;
    const bool outermost = depth0 == 0;
    const u32 sp0 = ctx->gpr[PSX_REG_SP];
    bool finished = false;
    for (;;) {
        dispatch_step(ctx, pc, ret);
        psx_rfe_escape_check(ctx);
        if (g_psx_call_bail) {
            if (ret && ctx->pc == ret && ctx->gpr[PSX_REG_SP] == sp0) {
                g_psx_call_bail = 0;
                ++g_psx_bail_resolved;
                finished = true;
                break;
            }
            if (!outermost) break;
            g_psx_call_bail = 0;
            ++g_psx_bail_flattened;
            pc = ctx->pc;
            if (pc == 0) break;
            continue;
        }
        const u32 next = ctx->pc;
        const u32 sp = ctx->gpr[PSX_REG_SP];
        if (next == 0) {
            if (ret == 0) break;
            if (ctx->gpr[PSX_REG_RA] == ret && sp == sp0) {
                finished = true;
                break;
            }
            // The callee left without returning to ret: abandon the call.
            ++g_psx_bail_first;
            g_psx_call_bail = 1;
            ctx->pc = ctx->gpr[PSX_REG_RA];
            if (!outermost) break;
            g_psx_call_bail = 0;
            ++g_psx_bail_flattened;
            pc = ctx->pc;
            if (pc == 0) break;
            continue;
        }
        if (next == ret) {
            auto scratch = [](u32 a) { return a >= 0x1F800000u && a <= 0x1F8003FFu; };
            if (sp == sp0 || (ctx->gpr[PSX_REG_RA] == ret && scratch(sp0) != scratch(sp))) {
                finished = true;
                break;
            }
        }
        pc = next;
    }
    if (finished) ctx->pc = 0;
    --g_psx_dispatch_depth;
    if (!outermost) return;
    if (finished) {
        psx_check_interrupts_at(ctx, ret);
        if (ctx->pc == ret) ctx->pc = 0;
    } else if (ctx->pc == 0 && ret == 0) {
        psx_check_interrupts(ctx);
    }
}

void VidaVIVO_psx_dispatch(CPUState* ctx, u32 pc) { psx_dispatch_impl(ctx, pc, 0); }

void VidaVIVO_psx_dispatch_call(CPUState* ctx, u32 pc, u32 ret) { psx_dispatch_impl(ctx, pc, ret); }
