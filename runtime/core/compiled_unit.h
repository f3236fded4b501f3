// The compiled-routine frame: what every unit of hand-written compiled
// guest code includes. It gives the unit its own inline copies of the
// cycle helpers (so the hot charges never leave the unit) and the helpers
// and macros that give every compiled function the same shape.
//
// A unit is described by a manifest (tools/gen_dispatch.py documents the
// format) and written in a source file beside it. A unit shared by several
// groups of functions is split into fragments: one manifest and one source
// per group, each manifest naming the same unit and header and its own
// `fragment`; the generator merges them into one unit. Add the manifest
// beside the source (the manifests of a test unit live in their own folder
// under tests/runtime/core/<name>/, the first named <name>_unit.toml; a game
// unit goes to generated/game/units/). The generator writes the unit's
// header: the tables symbol (<prefix>_tables), one PSX_ENTRY_<fn> constant
// and one PSX_RESUME_<fn>(X) list per function, and for every shared body
// its entry list PSX_ALIAS_ENTRIES_<body>(X) and its entry stubs.
// tools/check_units.py (run by ctest) checks every unit against its
// manifest and, where the guest text exists, against that text.
//
// Two forms are written on this frame:
//
// 1. The instruction form, for routines whose guest text is at hand (test
//    fixtures): one call per guest instruction, with its pc, word and
//    register mask, checked against the text by the unit checker:
//
//   void func_80020024(CPUState* cpu) {
//       PSX_FN_BEGIN(cpu, func_80020024);       // entry from the unit header
//       PSX_BLOCK(cpu, 0x80020024, 4);          // 4 instructions in the block
//       psx_cu_insn(cpu, 0x80020024, PSX_RM(29));               // addiu sp, sp, -24
//       psx_cu_alu(cpu, 0x27BDFFE8, 29, cpu->gpr[29] + 0xFFFFFFE8u, cpu->gpr[29], 0xFFFFFFE8u);
//       psx_cu_store(cpu, 0x80020028, 0xAFBF0014);              // sw ra, 20(sp)
//       ...
//       PSX_BLOCK(cpu, 0x80020034, 5);                          // loop head
//       psx_cu_load(cpu, 0x80020034, 0x8C880000);               // lw t0, 0(a0)
//       ...
//       psx_cu_insn(cpu, 0x80020040, PSX_RM(5));                // bne a1, zero, 0x80020034
//       PSX_BRANCH_BEGIN(cpu->gpr[5] != 0)                      // condition before the slot
//           psx_cu_insn(cpu, 0x80020044, PSX_RM(4));            // addiu a0, a0, 4 (delay slot)
//           psx_cu_alu(cpu, 0x24840004, 4, cpu->gpr[4] + 4u, cpu->gpr[4], 4u);
//       PSX_BRANCH_END(cpu, 0x80020034, 0x80020048)             // taken, fall-through
//       PSX_BLOCK(cpu, 0x80020048, 3);
//       ...
//       psx_cu_insn(cpu, 0x8002004C, PSX_RM(31));               // jal 0x8002006C
//       PSX_JAL_LINK(cpu, 0x8002004C);                          // ra = 0x80020054, a row
//       psx_cu_insn(cpu, 0x80020050, PSX_RM(5));                // li a1, 3 (delay slot)
//       psx_cu_alu(cpu, 0x24050003, 5, 3, 0, 3);
//       PSX_LEAVE(cpu, 0x8002006Cu);
//       PSX_BLOCK(cpu, 0x80020054, 6);                          // return point of the call
//       ...
//       PSX_FN_END();
//   }
//
//    (tests/runtime/core/demo/demo_unit.cpp, and ex_helper in
//    tests/runtime/core/example/example_unit.cpp, are whole examples.)
//
// 2. The behavioural form, for routines described by what they read, write
//    and call and in which order (most compiled BIOS and game routines).
//    tests/runtime/core/example/example_unit.cpp (ex_route) is the worked
//    example, with its tests against the guest text in
//    tests/runtime/core/example_unit_test.cpp. Its rules:
//    - Blocks: PSX_BH_BLOCK(cpu, addr, n) at every address where execution
//      can enter or continue: the entry, every branch target, every return
//      row and every jump-table case; n is the block's instruction count in
//      the guest text (the precise slice interprets that many; the checker
//      compares it where the text exists). It fetches the block's cache
//      lines. Exits as in the instruction form: PSX_GOTO(cpu, 0x...) to a
//      block of the same function, PSX_BRANCH_BEGIN/END for a condition,
//      PSX_LEAVE / PSX_CALL / PSX_KCALL / PSX_JUMP_REG_* out of it.
//    - Memory: every guest load through psx_bh_lw/lh/lhu/lb/lbu(cpu,
//      address, rt, base) (timed; the value lands in guest register rt) and
//      every store through psx_bh_sw/sh/sb(cpu, pc, address, rt, base) (the
//      step, g_debug_last_store_pc = pc, the write accessor), in the
//      guest's order and widths. Never read or write g_psx_ram directly.
//    - Registers: compute into the guest registers (cpu->gpr[...]) the
//      guest uses, temporaries included: their values are guest-visible
//      after the routine and to its callees. Guest arithmetic through
//      runtime/core/guest_arith.h (no host traps, no undefined behaviour).
//    - Calls: PSX_CALL(cpu, target, ret) sets r31 = ret and leaves through
//      the dispatcher; PSX_CALL_REG(cpu, reg, ret) calls through a register;
//      PSX_KCALL(cpu, reg, 0xA0/0xB0/0xC0, number, ret) puts the vector in
//      the guest's register reg and the call number in t1 first. ret is a
//      row of the function (given, or chosen in the manifest) and starts a
//      PSX_BH_BLOCK where the routine continues. Arguments 5 and up go to
//      the caller's frame at sp+16, sp+20, ... with psx_bh_sw before the call.
//    - What must survive a call stays where the guest keeps it: in saved
//      registers (s0-s8, saved to and restored from the guest stack frame
//      with psx_bh_sw/psx_bh_lw) or in the guest stack frame itself. No C
//      local survives a call: the function returns to the dispatcher at
//      every call and is entered again at the return row. Locals live only
//      within one block (inside braces; gotos may not jump over an
//      initialised local).
//    - Jump tables inside the function: load the entry with psx_bh_lw, then
//      PSX_JUMP_TABLE(value) PSX_TABLE_CASE(cpu, 0x...) ...
//      PSX_JUMP_TABLE_END(cpu): every case is a block of the function, any
//      other value leaves through the dispatcher as the guest's JR would.
//    - Cycles: the loads and stores charge their own instruction; every
//      other instruction of a block is charged with one
//      PSX_CYC_ESTIMATE(n) per block (or the instruction counts the
//      routine's description gives), never 0
//      for a loop pass. Endless guest loops stay endless, but each pass
//      ends at a block exit (batch flushed, interrupts checked).
//    - PGXP: on vertex and GTE data paths call the psx_pgxp_* hooks with
//      instruction words that encode the operation performed.
//
// Rules of both forms:
// - Block addresses used with PSX_BLOCK, PSX_BH_BLOCK, PSX_GOTO,
//   PSX_TABLE_CASE and PSX_BRANCH_END are bare hexadecimal literals without
//   a suffix (they are pasted into the label names L_0x80011CB8). A block
//   must be written for every resume address of the generated list (the
//   compiler refuses a missing one) and every branch target.
// - Entry and resumption: PSX_FN_BEGIN(cpu, fn) adds 1 to
//   g_psx_cyc_bb_defer, takes the resume pc out of the context (setting it
//   to 0) and jumps to the block of that address through the generated
//   resume list PSX_RESUME_<fn>(X); a pc of 0, or one that names no resume
//   point, enters at the start and records PSX_ENTRY_<fn> in
//   g_psx_last_fn_entry (resumption never writes it). The BIOS form, which
//   records the entry on every entry, uses PSX_BIOS_FN_BEGIN(cpu, fn).
// - Every instruction fetches through the instruction cache first
//   (psx_icache_fetch before each instruction; repeated fetches of a cached
//   line are free). The first instruction of a block is that block's fetch.
// - Every instruction except the timed loads performs the cycle step with
//   the mask of the general registers it reads or writes (psx_cu_insn);
//   the loads step inside psx_cyc_load_word/half and psx_cyc_load_byte.
// - Every block exit, whichever way a branch goes, flushes the cycle batch
//   and checks interrupts at the address where execution continues; a
//   plain run-on into the next block does neither (PSX_RUN_ON marks it;
//   a unit that sets PSX_CU_RUNON_EXIT makes it a block exit).
// - Calls, returns and jumps out of the function set the context's pc and
//   leave through the function exit (PSX_LEAVE); the dispatcher runs the
//   next address. A precise slice taken at a block start leaves without
//   writing pc.
// - No object with a non-trivial destructor in a compiled function: an
//   escape (interrupt delivery, thread switch, fatal halt) may long-jump
//   across its frame.
// - GTE transfers and commands (psx_cu_lwc2, psx_cu_swc2, psx_cu_mtc2,
//   psx_cu_mfc2, psx_cu_cfc2, psx_cu_cop2) step with an empty mask and
//   wait out the GTE's busy time themselves.
// - Cycle charges: the instruction counts the code gives, through the
//   step. Code whose instruction counts are not known charges an estimate
//   through PSX_CYC_ESTIMATE(n), which never charges 0 (a loop pass always
//   costs time).
//
// Further forms:
// - Shared bodies: a guest routine with several entry points (targets of
//   its jump tables) has one shared body psx_alias_body_<owner>(CPUState*,
//   u32 entry), written between PSX_ALIAS_BEGIN(cpu, body, entry) and
//   PSX_ALIAS_END(). It selects its block by the resume pc first, then by
//   the entry argument, and returns at once for an entry it does not hold;
//   it leaves g_psx_cyc_bb_defer and g_psx_last_fn_entry alone. The entry
//   stubs (func_<entry>: record the entry in g_psx_last_fn_entry, continue
//   in the body) are generated from the manifest, never written by hand.
// - Fall-through into the next function: PSX_FALL_THROUGH(cpu, next) at the
//   end of a function whose guest code runs on into the entry of `next`.
// - Run-ons: PSX_RUN_ON(cpu, next) where a block ends without a branch and
//   the next block starts (see PSX_CU_RUNON_EXIT).
// - Block flags: PSX_BLOCK_F / PSX_BH_BLOCK_F take the flag the precise-slice
//   check receives (PSX_SLICE_FORCE for the blocks the routine's description
//   forces; PSX_BLOCK passes 0).
//
// Unit parameters (define before including; a fragment's source defines
// its own where the descriptions of two groups of one unit differ):
// - PSX_CU_LOAD_CLEAR_MASK: which bits of a word load's register mask clear
//   their load-delay countdowns. Default 0xFFFFFFFE (every named register
//   but r0). The BIOS unit uses 0x7FFFFFFE (r31 keeps its countdown).
// - PSX_CU_HALF_LOAD_CLEAR_MASK: the same for halfword loads; default the
//   word mask.
// - PSX_CU_PRECISE_SLICES: 1 (default) when block starts offer the precise
//   slice; the BIOS unit, which has no precise slices, defines 0.
// - PSX_CU_ZERO_COMMIT_SERVICES: 1 when a commit of 0 cycles still runs the
//   service-due test (and, in the slow modes, the slow advance of 0);
//   default 0 (such a commit does nothing).
// - PSX_CU_RUNON_EXIT: 1 when a block that runs on into the next block
//   without a branch is a block exit (PSX_RUN_ON flushes and checks
//   interrupts at the next block); default 0 (PSX_RUN_ON does nothing).
// - PSX_CU_FALL_THROUGH_EXIT: 1 when a fall-through into the next function
//   flushes and checks interrupts at that function's entry first; default 0.
// - PSX_CU_ALIAS_EXIT_FLUSH: 1 when a shared body flushes the cycle batch
//   when it returns; default 0.
#pragma once
#include <cstring>

#include "runtime/core/cpu_state.h"
#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/dispatch_table.h"
#include "runtime/core/gte.h"
#include "runtime/core/guest_arith.h"
#include "runtime/core/icache.h"
#include "runtime/core/memory.h"
#include "runtime/core/pgxp.h"
#include "runtime/core/traps.h"
#include "runtime/devices/interrupts.h"

#ifndef PSX_CU_LOAD_CLEAR_MASK
#define PSX_CU_LOAD_CLEAR_MASK 0xFFFFFFFEu
#endif
#ifndef PSX_CU_HALF_LOAD_CLEAR_MASK
#define PSX_CU_HALF_LOAD_CLEAR_MASK PSX_CU_LOAD_CLEAR_MASK
#endif
#ifndef PSX_CU_PRECISE_SLICES
#define PSX_CU_PRECISE_SLICES 1
#endif
#ifndef PSX_CU_ZERO_COMMIT_SERVICES
#define PSX_CU_ZERO_COMMIT_SERVICES 0
#endif
#ifndef PSX_CU_RUNON_EXIT
#define PSX_CU_RUNON_EXIT 0
#endif
#ifndef PSX_CU_FALL_THROUGH_EXIT
#define PSX_CU_FALL_THROUGH_EXIT 0
#endif
#ifndef PSX_CU_ALIAS_EXIT_FLUSH
#define PSX_CU_ALIAS_EXIT_FLUSH 0
#endif

#define PSX_CU_LIKELY(x) __builtin_expect(!!(x), 1)
#define PSX_CU_UNLIKELY(x) __builtin_expect(!!(x), 0)
#define PSX_CU_NOINLINE static inline __attribute__((noinline))

// Bit of general register r in a register mask.
#define PSX_RM(r) (1u << ((r) & 31u))

// Guest-cycle scale factor meaning 1.0.
constexpr u32 PSX_GCS_ONE = 0x10000u;
// A local accumulator is committed before it would pass this value.
constexpr u32 PSX_CYC_LOCAL_ACC_MAX = 0x0FFFFFFFu;
// Outside compiled functions a batch is committed after at most this many cycles.
constexpr u32 PSX_CYC_BATCH_MAX = 64u;
// Memory-access cost of a RAM load: latency given to the loaded register,
// and the charge with and without a load pending before it.
constexpr u32 PSX_LD_RAM_LATENCY = 5u;
constexpr u32 PSX_LD_RAM_CHARGE_PENDING = 5u;
constexpr u32 PSX_LD_RAM_CHARGE_FIRST = 7u;
// Physical addresses below this are main RAM (all mirrors) for the fast loads.
constexpr u32 PSX_CU_RAM_WINDOW = 0x800000u;

// ---------------------------------------------------------------------------
// Cycle helpers (identical to the runtime's psx_*_g functions)
// ---------------------------------------------------------------------------

// Calls the device service when the next service point has been reached.
static inline void psx_cu_service_if_due() {
    if (!psx_in_device_service && (psx_next_service_cycle == 0 || psx_cycle_count >= psx_next_service_cycle))
        psx_devices_service_to_now();
}

// Commits x cycles to the clock (the conservative and replay modes step
// through the slow commit). A commit of 0 cycles does nothing (it never
// services the devices on its own) unless the unit sets
// PSX_CU_ZERO_COMMIT_SERVICES.
static inline void psx_cu_commit(u32 x) {
    if (!x && !PSX_CU_ZERO_COMMIT_SERVICES) return;
    if (g_ls_replay_active | g_event_step_conservative) {
        psx_advance_cycles_slow(x);
        return;
    }
    psx_cycle_count += x;
    psx_cu_service_if_due();
}

// Commits the open batch together with n cycles, servicing devices when due.
static inline void psx_advance_cycles(u32 n) {
    u32 b = g_psx_cyc_batch;
    if (b) {
        g_psx_cyc_batch = 0;
        g_psx_cyc_batch_limit = 0;
        u32 s = b + n;
        if (s < b) {  // the 32-bit sum overflows: the batch goes first
            psx_cycle_count += b;
            psx_cu_service_if_due();
        } else {
            n = s;
        }
    }
    psx_cu_commit(n);
}

// Charges n CPU cycles through the guest-cycle scale and commits them.
static inline void psx_cpu_charge(u32 n) {
    if (g_psx_gcs_recip_q16 != PSX_GCS_ONE) {
        u64 t = static_cast<u64>(n) * g_psx_gcs_recip_q16 + g_psx_gcs_frac;
        g_psx_gcs_frac = static_cast<u32>(t & 0xFFFFu);
        n = static_cast<u32>(t >> 16);
        if (!n) return;
    }
    psx_advance_cycles(n);
}

// Every case of the charge but the open batch of a compiled function.
PSX_CU_NOINLINE void psx_cu_charge_slow(u32 n) {
    if (g_psx_gcs_recip_q16 != PSX_GCS_ONE) {
        psx_cpu_charge(n);
        return;
    }
    if (g_ls_replay_active | g_event_step_conservative) {
        psx_advance_cycles(n);
        return;
    }
    if (psx_in_device_service) {
        psx_cycle_count += n;
        return;
    }
    if (u32* acc = g_psx_cyc_local_acc) {
        u32 v = *acc + n;
        if (v >= n && v <= PSX_CYC_LOCAL_ACC_MAX) {
            *acc = v;
            return;
        }
        u32 old = *acc;
        *acc = 0;
        g_psx_cyc_local_acc = nullptr;
        if (old) psx_advance_cycles(old);
        g_psx_cyc_local_acc = acc;
        *acc = n;
        return;
    }
    u32 b = g_psx_cyc_batch;
    u32 s = b + n;
    if (s < b) {  // overflow: the old batch, then n
        g_psx_cyc_batch = 0;
        g_psx_cyc_batch_limit = 0;
        psx_cycle_count += b;
        psx_cu_service_if_due();
        psx_cu_commit(n);
        return;
    }
    if (g_psx_cyc_bb_defer > 0) {
        g_psx_cyc_batch = s;
        return;
    }
    if (b) {
        if (s < g_psx_cyc_batch_limit) {
            g_psx_cyc_batch = s;
            return;
        }
        g_psx_cyc_batch = 0;
        g_psx_cyc_batch_limit = 0;
        psx_cu_commit(s);
        return;
    }
    // A new batch: its limit is the distance to the next service point,
    // at most 64, and 1 when that point has been reached.
    u32 limit = 1;
    if (psx_next_service_cycle > psx_cycle_count) {
        u64 left = psx_next_service_cycle - psx_cycle_count;
        limit = left < PSX_CYC_BATCH_MAX ? static_cast<u32>(left) : PSX_CYC_BATCH_MAX;
    }
    if (s < limit) {
        g_psx_cyc_batch_limit = limit;
        g_psx_cyc_batch = s;
        return;
    }
    // Committed at once: no batch is open, so no limit stays behind.
    g_psx_cyc_batch_limit = 0;
    psx_cu_commit(n);
}

// Charges n cycles through the batch. The common cases stay inline: an
// addition to the batch inside a compiled function, or to a batch below
// its limit outside one.
static inline void psx_cyc_charge(u32 n) {
    if (PSX_CU_LIKELY(((g_psx_gcs_recip_q16 ^ PSX_GCS_ONE) | static_cast<u32>(g_ls_replay_active) |
                       static_cast<u32>(g_event_step_conservative) | static_cast<u32>(psx_in_device_service)) == 0 &&
                      g_psx_cyc_local_acc == nullptr)) {
        u32 b = g_psx_cyc_batch;
        u32 s = b + n;
        if (PSX_CU_LIKELY(s >= b) && (g_psx_cyc_bb_defer > 0 || (b != 0 && s < g_psx_cyc_batch_limit))) {
            g_psx_cyc_batch = s;
            return;
        }
    }
    psx_cu_charge_slow(n);
}

// Commits the local accumulator and the batch.
static inline void psx_cyc_batch_flush() {
    u32* acc = g_psx_cyc_local_acc;
    if (PSX_CU_UNLIKELY(acc != nullptr) && *acc) {
        u32 old = *acc;
        *acc = 0;
        g_psx_cyc_local_acc = nullptr;
        psx_advance_cycles(old);
        g_psx_cyc_local_acc = acc;
    }
    u32 b = g_psx_cyc_batch;
    if (b) {
        g_psx_cyc_batch = 0;
        g_psx_cyc_batch_limit = 0;
        psx_cu_commit(b);
    }
}

// The estimate charged for code whose instruction counts are not known;
// never 0, so that every pass of a loop costs guest time.
static inline void psx_cyc_estimate(u32 n) { psx_cyc_charge(n ? n : 1u); }
#define PSX_CYC_ESTIMATE(n) psx_cyc_estimate(static_cast<u32>(n))

// ---------------------------------------------------------------------------
// The load-delay model
// ---------------------------------------------------------------------------

// Step part 1: the instruction runs free in the shadow of an outstanding
// load, or costs one cycle.
static inline void psx_cu_consume(CPUState* cpu) {
    u8* cd = &cpu->ld_countdown[cpu->ld_current & 31u];
    if (*cd)
        --*cd;
    else
        psx_cyc_charge(1);
}

// Clears the countdowns of the registers in mask.
static inline void psx_cu_clear_countdowns(CPUState* cpu, u32 mask) {
    while (mask) {
        cpu->ld_countdown[__builtin_ctz(mask)] = 0;
        mask &= mask - 1;
    }
}

// The per-instruction step: consume, clear the named registers' countdowns,
// commit the pending load (which makes its register the shadow).
static inline void psx_cyc_step(CPUState* cpu, u32 mask) {
    psx_cu_consume(cpu);
    psx_cu_clear_countdowns(cpu, mask & 0xFFFFFFFEu);
    u8 p = cpu->ld_pending;
    cpu->ld_countdown[p] = static_cast<u8>(cpu->ld_latency);
    cpu->ld_last = p;
    cpu->ld_current = static_cast<u8>(cpu->ld_current | (p & 31u));
    cpu->ld_pending = PSX_LD_NONE;
}

// The timing of a RAM load into rt: its step, the commit of the previous
// load (dropped into slot 0 when it names the same register), the end of
// the running shadow, 7 cycles (5 right after another load) and rt pending.
// clear_mask is the unit's mask of the width (word or halfword).
static inline void psx_cu_ram_load_timing(CPUState* cpu, u32 rt, u32 mask, u32 clear_mask) {
    psx_cu_consume(cpu);
    psx_cu_clear_countdowns(cpu, mask & clear_mask);
    u8 e = cpu->ld_pending;
    if (e == rt) e = 0;
    cpu->ld_countdown[e] = static_cast<u8>(cpu->ld_latency);
    cpu->ld_last = e;
    cpu->ld_countdown[(e & 31u) | (cpu->ld_current & 31u)] = 0;
    cpu->ld_pending = PSX_LD_NONE;
    cpu->ld_current = 0;
    cpu->ld_latency = PSX_LD_RAM_LATENCY;
    psx_cyc_charge(cpu->ld_last == PSX_LD_NONE ? PSX_LD_RAM_CHARGE_FIRST : PSX_LD_RAM_CHARGE_PENDING);
    cpu->ld_pending = static_cast<u8>(rt);
}

static inline int psx_cu_load_is_fast(u32 phys) {
    return ((static_cast<u32>(g_ls_mode) | static_cast<u32>(g_ds_recording)) == 0) & (phys < PSX_CU_RAM_WINDOW);
}

static inline void psx_cu_load_delay_timing(CPUState* cpu, u32 rt, u32 mask, u32 clear_mask) {
    if (PSX_CU_UNLIKELY(g_psx_load_delay < 0)) psx_load_delay_enabled();
    if (g_psx_load_delay) psx_cu_ram_load_timing(cpu, rt, mask, clear_mask);
}
// The timing of a word load (the form the interpreter shares).
static inline void psx_cu_load_delay_timing(CPUState* cpu, u32 rt, u32 mask) {
    psx_cu_load_delay_timing(cpu, rt, mask, PSX_CU_LOAD_CLEAR_MASK);
}

// A timed word load (the load's own step included). Main RAM is read
// directly; other addresses and the recording modes take the slow path.
static inline u32 psx_cyc_load_word(CPUState* cpu, u32 addr, u32 rt, u32 mask) {
    u32 phys = addr & 0x1FFFFFFFu;
    if (PSX_CU_UNLIKELY(!psx_cu_load_is_fast(phys))) return psx_cyc_load_word_slow(cpu, addr, rt, mask);
    psx_cu_load_delay_timing(cpu, rt, mask, PSX_CU_LOAD_CLEAR_MASK);
    u32 v;
    std::memcpy(&v, g_psx_ram + (phys & g_psx_ram_mask), sizeof v);
    return v;
}

// A timed halfword load, zero-extended.
static inline u32 psx_cyc_load_half(CPUState* cpu, u32 addr, u32 rt, u32 mask) {
    u32 phys = addr & 0x1FFFFFFFu;
    if (PSX_CU_UNLIKELY(!psx_cu_load_is_fast(phys))) return psx_cyc_load_half_slow(cpu, addr, rt, mask);
    psx_cu_load_delay_timing(cpu, rt, mask, PSX_CU_HALF_LOAD_CLEAR_MASK);
    u16 v;
    std::memcpy(&v, g_psx_ram + (phys & g_psx_ram_mask), sizeof v);
    return v;
}
// Byte loads use the memory map's psx_cyc_load_byte (same arguments).

// ---------------------------------------------------------------------------
// Function frame
// ---------------------------------------------------------------------------

static inline void psx_fn_prologue() { ++g_psx_cyc_bb_defer; }

// Takes the resume pc out of the context (0 = enter at the start).
static inline u32 psx_fn_resume(CPUState* cpu) {
    u32 pc = cpu->pc;
    cpu->pc = 0;
    return pc;
}

static inline void psx_fn_epilogue() {
    if (g_psx_cyc_bb_defer > 0) --g_psx_cyc_bb_defer;
    if (g_psx_cyc_bb_defer == 0) psx_cyc_batch_flush();
}

// One case of the resume switch, for the generated PSX_RESUME_<fn>(X) list.
#define PSX_RESUME_CASE(a) \
    case a:                \
        goto L_##a;

// The function's start: PSX_ENTRY_<fn> and PSX_RESUME_<fn> come from the
// unit's generated header.
#define PSX_FN_BEGIN(cpu, fn)                                       \
    psx_fn_prologue();                                              \
    switch (psx_fn_resume(cpu)) {                                   \
        PSX_RESUME_##fn(PSX_RESUME_CASE) default : break;           \
    }                                                               \
    g_psx_last_fn_entry = PSX_ENTRY_##fn

// The BIOS form: the entry is recorded on every entry, resumption included.
#define PSX_BIOS_FN_BEGIN(cpu, fn)                                  \
    psx_fn_prologue();                                              \
    g_psx_last_fn_entry = PSX_ENTRY_##fn;                           \
    switch (psx_fn_resume(cpu)) {                                   \
        PSX_RESUME_##fn(PSX_RESUME_CASE) default : break;           \
    }                                                               \
    do {                                                            \
    } while (0)

// The start of a shared body psx_alias_body_<owner>(CPUState* cpu, u32
// entry): no nesting count, no entry record (its generated stubs record
// the entry). A resume pc selects its block; else the entry argument does;
// an entry the body does not hold returns at once with pc 0.
#define PSX_ALIAS_BEGIN(cpu, body, entry)                           \
    switch (psx_fn_resume(cpu)) {                                   \
        PSX_RESUME_##body(PSX_RESUME_CASE) default : break;         \
    }                                                               \
    switch (static_cast<u32>(entry)) {                              \
        PSX_ALIAS_ENTRIES_##body(PSX_RESUME_CASE) default : return; \
    }                                                               \
    do {                                                            \
    } while (0)

// The exit of a shared body: the batch stays open for the caller unless
// the unit sets PSX_CU_ALIAS_EXIT_FLUSH.
static inline void psx_alias_epilogue() {
    if (PSX_CU_ALIAS_EXIT_FLUSH) psx_cyc_batch_flush();
}
#define PSX_ALIAS_END()             \
    psx_fn_exit:                    \
    __attribute__((unused));        \
    psx_alias_epilogue();           \
    return

// The function exit every way out goes through.
#define PSX_FN_END()                \
    psx_fn_exit:                    \
    __attribute__((unused));        \
    psx_fn_epilogue();              \
    return

#define PSX_FN_EXIT() goto psx_fn_exit

// The flag a block start passes to the precise-slice check: 0 for an
// ordinary block, PSX_SLICE_FORCE where the routine's description forces a
// slice at that block (a block with a coprocessor-0 move, a named force
// point).
constexpr int PSX_SLICE_FORCE = 1;

// The start of a block: its label and, when precise slices are on, the
// offer of the block to the slice (which may run it elsewhere and leave pc
// where execution goes on). PSX_BLOCK_F passes the block's slice flag.
#if PSX_CU_PRECISE_SLICES
#define PSX_BLOCK_F(cpu, addr, ninsns, flag)                                     \
    L_##addr : __attribute__((unused));                                          \
    if (PSX_CU_UNLIKELY(g_psx_precise_slice) &&                                  \
        psx_slice_block_impl((cpu), (addr), (ninsns), static_cast<int>(flag)))   \
        goto psx_fn_exit
#else
#define PSX_BLOCK_F(cpu, addr, ninsns, flag) \
    L_##addr : __attribute__((unused));      \
    do {                                     \
    } while (0)
#endif
#define PSX_BLOCK(cpu, addr, ninsns) PSX_BLOCK_F(cpu, addr, ninsns, 0)

// A block exit: commit the batch, then the interrupt check at the address
// where execution continues.
static inline void psx_cu_block_exit(CPUState* cpu, u32 next) {
    psx_cyc_batch_flush();
    psx_check_interrupts_at(cpu, next);
}

// Jump to a block of the same function.
#define PSX_GOTO(cpu, target)                              \
    do {                                                   \
        psx_cu_block_exit((cpu), static_cast<u32>(target)); \
        goto L_##target;                                   \
    } while (0)

// A conditional branch: the condition is taken at the branch's step,
// before the delay slot, which is written between the two macros.
#define PSX_BRANCH_BEGIN(cond) { const int psx_take_ = (cond) ? 1 : 0;
#define PSX_BRANCH_END(cpu, taken, fall_through) \
    if (psx_take_) PSX_GOTO(cpu, taken);         \
    PSX_GOTO(cpu, fall_through);                 \
    }

// A block that ends without a branch and runs on into the next block
// (written just before that block's PSX_BLOCK): a block exit at the next
// block when the unit sets PSX_CU_RUNON_EXIT, nothing otherwise.
#define PSX_RUN_ON(cpu, next)                                                    \
    do {                                                                         \
        if (PSX_CU_RUNON_EXIT) psx_cu_block_exit((cpu), static_cast<u32>(next)); \
    } while (0)

// The guest code runs on into the entry of the next function `next` (a
// function or entry stub of the generated header): with
// PSX_CU_FALL_THROUGH_EXIT the block exit at its entry first; then, when
// the guest text there may run natively, the next function is called
// directly (nested, pc 0, it raises the nesting count itself), otherwise
// its entry is left in pc for the dispatcher; then this function's exit.
#define PSX_FALL_THROUGH(cpu, next)                                                      \
    do {                                                                                 \
        if (PSX_CU_FALL_THROUGH_EXIT) psx_cu_block_exit((cpu), PSX_ENTRY_##next);        \
        if (psx_game_text_native_ok(PSX_ENTRY_##next)) {                                 \
            (cpu)->pc = 0;                                                               \
            next(cpu);                                                                   \
        } else {                                                                         \
            (cpu)->pc = PSX_ENTRY_##next;                                                \
        }                                                                                \
        goto psx_fn_exit;                                                                \
    } while (0)

// Leaving the function (call, jump elsewhere, return): block exit, the
// next guest address into pc, function exit.
#define PSX_LEAVE(cpu, target)                  \
    do {                                        \
        const u32 psx_t_ = (target);            \
        psx_cu_block_exit((cpu), psx_t_);       \
        (cpu)->pc = psx_t_;                     \
        goto psx_fn_exit;                       \
    } while (0)

// JAL / JALR: the return address (after the delay slot) into the link register.
#define PSX_JAL_LINK(cpu, jal_pc) ((cpu)->gpr[31] = static_cast<u32>(jal_pc) + 8u)
#define PSX_JALR_LINK(cpu, rd, jalr_pc) psx_cu_set((cpu), (rd), static_cast<u32>(jalr_pc) + 8u)

// A register jump (JR, JALR): the target is read at the jump's step,
// before the delay slot, which is written between the two macros.
#define PSX_JUMP_REG_BEGIN(value) { const u32 psx_jr_target_ = (value);
#define PSX_JUMP_REG_END(cpu) PSX_LEAVE(cpu, psx_jr_target_); }

// ---------------------------------------------------------------------------
// Instructions
// ---------------------------------------------------------------------------

// Instruction word fields.
constexpr u32 psx_insn_op(u32 w) { return w >> 26; }
constexpr u32 psx_insn_rs(u32 w) { return (w >> 21) & 31u; }
constexpr u32 psx_insn_rt(u32 w) { return (w >> 16) & 31u; }
constexpr u32 psx_insn_rd(u32 w) { return (w >> 11) & 31u; }
constexpr u32 psx_insn_imm(u32 w) { return w & 0xFFFFu; }

enum : u32 {
    PSX_OP_LB = 0x20, PSX_OP_LH = 0x21, PSX_OP_LWL = 0x22, PSX_OP_LW = 0x23,
    PSX_OP_LBU = 0x24, PSX_OP_LHU = 0x25, PSX_OP_LWR = 0x26,
    PSX_OP_SB = 0x28, PSX_OP_SH = 0x29, PSX_OP_SWL = 0x2A, PSX_OP_SW = 0x2B, PSX_OP_SWR = 0x2E,
};

// Writes a general register (r0 stays 0).
static inline void psx_cu_set(CPUState* cpu, u32 r, u32 v) {
    if (r & 31u) cpu->gpr[r & 31u] = v;
}

// Fetch and step of an instruction that is not a timed load.
static inline void psx_cu_insn(CPUState* cpu, u32 pc, u32 mask) {
    psx_icache_fetch(cpu, pc);
    psx_cyc_step(cpu, mask);
}

// The result of an ALU instruction: write rd, tell the precision tracking.
static inline void psx_cu_alu(CPUState* cpu, u32 insn, u32 rd, u32 result, u32 op1, u32 op2) {
    psx_cu_set(cpu, rd, result);
    psx_pgxp_alu(cpu, insn, result, op1, op2);
}

// The load of instruction word insn at pc (LB, LBU, LH, LHU, LW, LWL,
// LWR), fetched, timed, written to rt and told to the precision tracking.
// Game units make no alignment check.
static inline void psx_cu_load_body(CPUState* cpu, u32 insn, u32 addr) {
    const u32 rt = psx_insn_rt(insn);
    const u32 mask = PSX_RM(psx_insn_rs(insn));
    u32 v;
    switch (psx_insn_op(insn)) {
        case PSX_OP_LB: v = psx_sext8(psx_cyc_load_byte(cpu, addr, rt, mask)); break;
        case PSX_OP_LBU: v = psx_cyc_load_byte(cpu, addr, rt, mask); break;
        case PSX_OP_LH: v = psx_sext16(psx_cyc_load_half(cpu, addr, rt, mask)); break;
        case PSX_OP_LHU: v = psx_cyc_load_half(cpu, addr, rt, mask); break;
        case PSX_OP_LWL: {
            u32 old = cpu->gpr[rt];
            v = psx_lwl_merge(old, psx_cyc_load_word(cpu, addr & ~3u, rt, mask), addr & 3u);
            break;
        }
        case PSX_OP_LWR: {
            u32 old = cpu->gpr[rt];
            v = psx_lwr_merge(old, psx_cyc_load_word(cpu, addr & ~3u, rt, mask), addr & 3u);
            break;
        }
        default: v = psx_cyc_load_word(cpu, addr, rt, mask); break;
    }
    psx_cu_set(cpu, rt, v);
    psx_pgxp_load(cpu, insn, addr, v);
}

static inline void psx_cu_load(CPUState* cpu, u32 pc, u32 insn) {
    psx_icache_fetch(cpu, pc);
    psx_cu_load_body(cpu, insn, psx_ea(cpu->gpr[psx_insn_rs(insn)], psx_insn_imm(insn)));
}

// Alignment a load or store needs (LWL, LWR, SWL, SWR and bytes need none).
static inline u32 psx_cu_align_mask(u32 insn) {
    switch (psx_insn_op(insn)) {
        case PSX_OP_LH: case PSX_OP_LHU: case PSX_OP_SH: return 1u;
        case PSX_OP_LW: case PSX_OP_SW: return 3u;
        default: return 0u;
    }
}

// The load with the alignment check of the units that make one: a
// misaligned address calls psx_unaligned_access instead of the load and
// returns 0 (the function then exits: PSX_LOAD_CHECKED).
static inline int psx_cu_load_checked(CPUState* cpu, u32 pc, u32 insn) {
    psx_icache_fetch(cpu, pc);
    u32 addr = psx_ea(cpu->gpr[psx_insn_rs(insn)], psx_insn_imm(insn));
    if (addr & psx_cu_align_mask(insn)) {
        psx_unaligned_access(cpu, addr, pc);
        return 0;
    }
    psx_cu_load_body(cpu, insn, addr);
    return 1;
}
#define PSX_LOAD_CHECKED(cpu, pc, insn) \
    do {                                \
        if (!psx_cu_load_checked((cpu), (pc), (insn))) goto psx_fn_exit; \
    } while (0)

static inline void psx_cu_store_body(CPUState* cpu, u32 pc, u32 insn, u32 addr) {
    const u32 v = cpu->gpr[psx_insn_rt(insn)];
    g_debug_last_store_pc = pc;
    switch (psx_insn_op(insn)) {
        case PSX_OP_SB: cpu->write_byte(addr, v & 0xFFu); break;
        case PSX_OP_SH: cpu->write_half(addr, v & 0xFFFFu); break;
        case PSX_OP_SWL: {
            u32 w = cpu->read_word(addr & ~3u);
            cpu->write_word(addr & ~3u, psx_swl_merge(w, v, addr & 3u));
            break;
        }
        case PSX_OP_SWR: {
            u32 w = cpu->read_word(addr & ~3u);
            cpu->write_word(addr & ~3u, psx_swr_merge(w, v, addr & 3u));
            break;
        }
        default: cpu->write_word(addr, v); break;
    }
    psx_pgxp_store(cpu, insn, addr, v);
}

// The store of instruction word insn at pc (SB, SH, SW, SWL, SWR): fetch,
// step with its base and value registers, g_debug_last_store_pc, the write
// accessor (SWL/SWR read the old word through the read accessor, which
// charges nothing), the precision tracking with the whole register.
static inline void psx_cu_store(CPUState* cpu, u32 pc, u32 insn) {
    psx_cu_insn(cpu, pc, PSX_RM(psx_insn_rs(insn)) | PSX_RM(psx_insn_rt(insn)));
    psx_cu_store_body(cpu, pc, insn, psx_ea(cpu->gpr[psx_insn_rs(insn)], psx_insn_imm(insn)));
}

// The store with an alignment check; 0 = misaligned (psx_unaligned_access
// was called and nothing was written).
static inline int psx_cu_store_checked(CPUState* cpu, u32 pc, u32 insn) {
    psx_cu_insn(cpu, pc, PSX_RM(psx_insn_rs(insn)) | PSX_RM(psx_insn_rt(insn)));
    u32 addr = psx_ea(cpu->gpr[psx_insn_rs(insn)], psx_insn_imm(insn));
    if (addr & psx_cu_align_mask(insn)) {
        psx_unaligned_access(cpu, addr, pc);
        return 0;
    }
    psx_cu_store_body(cpu, pc, insn, addr);
    return 1;
}
#define PSX_STORE_CHECKED(cpu, pc, insn) \
    do {                                 \
        if (!psx_cu_store_checked((cpu), (pc), (insn))) goto psx_fn_exit; \
    } while (0)

// ---------------------------------------------------------------------------
// GTE transfers and commands
// ---------------------------------------------------------------------------

enum : u32 { PSX_OP_COP2 = 0x12, PSX_OP_LWC2 = 0x32, PSX_OP_SWC2 = 0x3A };
// GTE data registers moved without the register-file's side effects.
static inline int psx_cu_gte_plain_load_reg(u32 r) { return r == 0 || r == 2 || r == 4 || r == 6; }
static inline int psx_cu_gte_plain_store_reg(u32 r) { return (r >= 12 && r <= 14) || (r >= 20 && r <= 22); }
constexpr u32 PSX_GTE_MAC0 = 24;

// LWC2: wait for the GTE, the timed word read, into the GTE data register.
static inline void psx_cu_lwc2(CPUState* cpu, u32 pc, u32 insn) {
    psx_cu_insn(cpu, pc, 0);
    const u32 addr = psx_ea(cpu->gpr[psx_insn_rs(insn)], psx_insn_imm(insn));
    const u32 r = psx_insn_rt(insn);
    psx_gte_stall(cpu);
    const u32 v = psx_cyc_lwc2_read(cpu, addr);
    if (psx_cu_gte_plain_load_reg(r))
        cpu->gte_data[r] = v;
    else
        gte_write_data(cpu, r, v);
    psx_pgxp_cop2(cpu, insn, v, addr);
}

// SWC2: wait for the GTE, then store the GTE data register.
static inline void psx_cu_swc2(CPUState* cpu, u32 pc, u32 insn) {
    psx_cu_insn(cpu, pc, 0);
    const u32 addr = psx_ea(cpu->gpr[psx_insn_rs(insn)], psx_insn_imm(insn));
    const u32 r = psx_insn_rt(insn);
    psx_gte_stall(cpu);
    g_debug_last_store_pc = pc;
    const u32 v = psx_cu_gte_plain_store_reg(r) ? cpu->gte_data[r] : gte_read_data(cpu, r);
    cpu->write_word(addr, v);
    gte_precision_store_word(addr, r);
    psx_pgxp_cop2(cpu, insn, v, addr);
}

// MTC2: wait for the GTE, write the data register rd from rt.
static inline void psx_cu_mtc2(CPUState* cpu, u32 pc, u32 insn) {
    psx_cu_insn(cpu, pc, 0);
    psx_gte_stall(cpu);
    const u32 v = cpu->gpr[psx_insn_rt(insn)];
    gte_write_data(cpu, psx_insn_rd(insn), v);
    psx_pgxp_cop2(cpu, insn, v, 0);
}

// MFC2: wait for the GTE and arm rt like a load; rt gets data register rd.
static inline void psx_cu_mfc2(CPUState* cpu, u32 pc, u32 insn) {
    psx_cu_insn(cpu, pc, 0);
    const u32 rt = psx_insn_rt(insn), rd = psx_insn_rd(insn);
    psx_gte_read(cpu, rt);
    const u32 v = rd == PSX_GTE_MAC0 ? cpu->gte_data[PSX_GTE_MAC0] : gte_read_data(cpu, rd);
    psx_cu_set(cpu, rt, v);
    psx_pgxp_cop2(cpu, insn, v, 0);
}

// CFC2: as MFC2 for control register rd.
static inline void psx_cu_cfc2(CPUState* cpu, u32 pc, u32 insn) {
    psx_cu_insn(cpu, pc, 0);
    const u32 rt = psx_insn_rt(insn);
    psx_gte_read(cpu, rt);
    const u32 v = gte_read_ctrl(cpu, psx_insn_rd(insn));
    psx_cu_set(cpu, rt, v);
    psx_pgxp_cop2(cpu, insn, v, 0);
}

// A GTE command: the GTE records its busy time for the next transfer.
static inline void psx_cu_cop2(CPUState* cpu, u32 pc, u32 insn) {
    psx_cu_insn(cpu, pc, 0);
    gte_execute(cpu, insn & 0x01FFFFFFu);
}

// SYSCALL at pc: the kernel call is made with the instruction's address in
// the context's pc (the exception entry records it as EPC); execution then
// goes on with the next instruction.
static inline void psx_cu_syscall(CPUState* cpu, u32 pc, u32 code) {
    psx_cu_insn(cpu, pc, 0);
    cpu->pc = pc;
    psx_syscall(cpu, code);
}

// ---------------------------------------------------------------------------
// The behavioural form (see the header comment)
// ---------------------------------------------------------------------------

// The instruction fetches of a block of ninsns instructions at addr: one
// fetch per cache line the block spans (later fetches of a line are free).
static inline void psx_bh_fetch(CPUState* cpu, u32 addr, u32 ninsns) {
    const u32 end = addr + 4u * ninsns;
    for (u32 pc = addr; pc < end; pc = (pc | 0xFu) + 1u) psx_icache_fetch(cpu, pc);
}

// A behavioural block: the label and precise-slice offer of PSX_BLOCK, then
// the block's instruction fetches. ninsns is the block's instruction count
// in the guest text (the checker compares it where the text exists).
#define PSX_BH_BLOCK(cpu, addr, ninsns) \
    PSX_BLOCK(cpu, addr, ninsns);       \
    psx_bh_fetch((cpu), (addr), (ninsns))
#define PSX_BH_BLOCK_F(cpu, addr, ninsns, flag) \
    PSX_BLOCK_F(cpu, addr, ninsns, flag);       \
    psx_bh_fetch((cpu), (addr), (ninsns))

// Guest loads: timed (the load-delay model sees the destination rt and the
// base register), the value written to rt and returned.
static inline u32 psx_bh_lw(CPUState* cpu, u32 addr, u32 rt, u32 base) {
    const u32 v = psx_cyc_load_word(cpu, addr, rt, PSX_RM(base));
    psx_cu_set(cpu, rt, v);
    return v;
}
static inline u32 psx_bh_lhu(CPUState* cpu, u32 addr, u32 rt, u32 base) {
    const u32 v = psx_cyc_load_half(cpu, addr, rt, PSX_RM(base));
    psx_cu_set(cpu, rt, v);
    return v;
}
static inline u32 psx_bh_lh(CPUState* cpu, u32 addr, u32 rt, u32 base) {
    const u32 v = psx_sext16(psx_cyc_load_half(cpu, addr, rt, PSX_RM(base)));
    psx_cu_set(cpu, rt, v);
    return v;
}
static inline u32 psx_bh_lbu(CPUState* cpu, u32 addr, u32 rt, u32 base) {
    const u32 v = psx_cyc_load_byte(cpu, addr, rt, PSX_RM(base));
    psx_cu_set(cpu, rt, v);
    return v;
}
static inline u32 psx_bh_lb(CPUState* cpu, u32 addr, u32 rt, u32 base) {
    const u32 v = psx_sext8(psx_cyc_load_byte(cpu, addr, rt, PSX_RM(base)));
    psx_cu_set(cpu, rt, v);
    return v;
}

// Guest stores of register rt: the step with the base and value registers,
// g_debug_last_store_pc = pc (the store's guest address), the write
// accessor of the width.
static inline void psx_bh_store_step(CPUState* cpu, u32 pc, u32 rt, u32 base) {
    psx_cyc_step(cpu, PSX_RM(base) | PSX_RM(rt));
    g_debug_last_store_pc = pc;
}
static inline void psx_bh_sw(CPUState* cpu, u32 pc, u32 addr, u32 rt, u32 base) {
    psx_bh_store_step(cpu, pc, rt, base);
    cpu->write_word(addr, cpu->gpr[rt & 31u]);
}
static inline void psx_bh_sh(CPUState* cpu, u32 pc, u32 addr, u32 rt, u32 base) {
    psx_bh_store_step(cpu, pc, rt, base);
    cpu->write_half(addr, cpu->gpr[rt & 31u] & 0xFFFFu);
}
static inline void psx_bh_sb(CPUState* cpu, u32 pc, u32 addr, u32 rt, u32 base) {
    psx_bh_store_step(cpu, pc, rt, base);
    cpu->write_byte(addr, cpu->gpr[rt & 31u] & 0xFFu);
}

// A call out of the function: r31 = ret (the call's return row, where a
// PSX_BH_BLOCK continues), then the block exit and the leave to target.
#define PSX_CALL(cpu, target, ret)                     \
    do {                                               \
        (cpu)->gpr[31] = static_cast<u32>(ret);        \
        PSX_LEAVE(cpu, static_cast<u32>(target));      \
    } while (0)

// A call through a register (a function pointer the guest loaded into
// register reg, as JALR reg): the same, with the register's value.
#define PSX_CALL_REG(cpu, reg, ret)                          \
    do {                                                     \
        const u32 psx_call_target_ = (cpu)->gpr[(reg) & 31u]; \
        (cpu)->gpr[31] = static_cast<u32>(ret);              \
        PSX_LEAVE(cpu, psx_call_target_);                    \
    } while (0)

// A kernel call: the vector (0xA0, 0xB0 or 0xC0) in register reg as the
// guest puts it there, the call number in t1, r31 = ret, out through the
// dispatcher to the vector.
#define PSX_KCALL(cpu, reg, vector, number, ret)                 \
    do {                                                         \
        psx_cu_set((cpu), (reg), static_cast<u32>(vector));       \
        (cpu)->gpr[9] = static_cast<u32>(number);                \
        (cpu)->gpr[31] = static_cast<u32>(ret);                  \
        PSX_LEAVE(cpu, static_cast<u32>(vector));                \
    } while (0)

// A register jump through a table inside the function: every case the
// table holds is a block of this function (PSX_TABLE_CASE(cpu, 0x8004....)
// for each, inside PSX_JUMP_TABLE ... PSX_JUMP_TABLE_END); any other
// value leaves through the dispatcher, as the guest's JR would go there.
#define PSX_JUMP_TABLE(target) { const u32 psx_jt_target_ = (target); switch (psx_jt_target_) {
#define PSX_TABLE_CASE(cpu, addr) \
    case addr:                    \
        PSX_GOTO(cpu, addr);
#define PSX_JUMP_TABLE_END(cpu) \
    default:                    \
        PSX_LEAVE(cpu, psx_jt_target_); } }
