// The MIPS R3000A interpreter. One call runs one fetched instruction: the
// kernel-region load delay, the mod hook, the draw-distance clamp, the
// executed-code bitmaps, the instruction cache, the cycle step, the
// backdrop sites, then the instruction itself with its widescreen sites,
// precision-tracking notes and guest exceptions.
//
// This file is an escape frame (interrupt checks, calls into compiled code
// and traps may long-jump across it): plain C-style code only, no objects
// with destructors.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Every guest-state global this unit touches is defined in the same
// program: declaring them hidden lets the compiler address them directly
// instead of through the global offset table on the per-instruction path.
#pragma GCC visibility push(hidden)
#include "runtime/core/interpreter.h"

#include "diagnostics/diag_services.h"
#include "features/mods/mod_runtime.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/compiled_unit.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/dispatch_table.h"
#include "runtime/core/gte.h"
#include "runtime/core/icache.h"
#include "runtime/core/interp_calls.h"
#include "runtime/core/mips_decode.h"
#include "runtime/core/pending_services.h"
#include "runtime/core/traps.h"
#include "runtime/devices/interrupts.h"
#pragma GCC visibility pop

#define INTERP_LIKELY(x) __builtin_expect(!!(x), 1)
#define INTERP_UNLIKELY(x) __builtin_expect(!!(x), 0)
#define INTERP_COLD static __attribute__((noinline, cold))
// Instruction classes kept out of the dispatch function so that its own
// frame stays small; the dispatcher reaches them by tail call.
#define INTERP_HANDLER static __attribute__((noinline))

u8 g_unsupported_seen = 0;
u32 g_unsupported_pc = 0;
u32 g_unsupported_insn = 0;
const char* g_unsupported_reason = nullptr;
u64 g_dirty_ram_aborts = 0;

const char* const PSX_UNSUPPORTED_DELAY_SLOT_CT = "control-transfer in delay slot";
const char* const PSX_UNSUPPORTED_PRIMARY = "primary opcode";
const char* const PSX_UNSUPPORTED_REGIMM = "REGIMM rt";
const char* const PSX_UNSUPPORTED_COP2 = "COP2 op";
const char* const PSX_UNSUPPORTED_COP0 = "COP0 op";

const PsxInterpSiteHooks* g_interp_site_hooks = nullptr;

// Kernel-region load delay: one loaded value waiting for its delay slot to
// pass. Age 0 while the load's delay slot executes, 1 after it.
static int s_ld_pend_armed = 0;
static int s_ld_pend_age = 0;
static u32 s_ld_pend_rt = 0;
static u32 s_ld_pend_val = 0;
// Set whenever the interpreter raises an address error, so that a branch
// notices an exception taken by its delay slot.
static int s_exc_raised = 0;

// Code below this (folded) physical address is kernel RAM.
constexpr u32 k_kernel_ram_end = 0x10000u;
// The BIOS ROM region (physical address masked with k_rom_region_mask).
constexpr u32 k_rom_phys = 0x1FC00000u;
constexpr u32 k_rom_region_mask = 0x1FF80000u;
constexpr u32 k_phys_mask = 0x1FFFFFFFu;
constexpr u32 k_ram_window = 0x800000u;
// Exception entry.
constexpr u32 k_exc_vector = 0x80000080u;
constexpr u32 k_exc_vector_bev = 0xBFC00180u;
constexpr u32 k_sr_bev = 1u << 22;
constexpr u32 k_sr_iec = 1u;
constexpr u32 k_sr_sw_int = 0x300u;
constexpr u32 k_cause_keep_on_exc = 0x7FFFFF83u;
constexpr u32 k_cause_bd = 0x80000000u;
constexpr u32 k_exc_adel = 4;
constexpr u32 k_exc_ades = 5;

// ============================================================ report

INTERP_COLD int refuse(u32 pc, u32 insn, const char* reason) {
    g_unsupported_seen = 1;
    g_unsupported_pc = pc;
    g_unsupported_insn = insn;
    g_unsupported_reason = reason;
    ++g_dirty_ram_aborts;
    return 1;
}

// Address error: BadVAddr, Cause code, the SR interrupt/mode stack pushed,
// EPC at the faulting instruction, pc at the vector.
INTERP_COLD int raise_address_error(CPUState* cpu, u32 pc, u32 addr, u32 code) {
    u32* c0 = cpu->cop0;
    c0[PSX_COP0_BADVADDR] = addr;
    c0[PSX_COP0_CAUSE] = (c0[PSX_COP0_CAUSE] & k_cause_keep_on_exc) | (code << 2);
    u32 sr = c0[PSX_COP0_SR];
    c0[PSX_COP0_SR] = (sr & ~0x3Fu) | ((sr & 0xFu) << 2);
    c0[PSX_COP0_EPC] = pc;
    cpu->pc = (c0[PSX_COP0_SR] & k_sr_bev) ? k_exc_vector_bev : k_exc_vector;
    s_exc_raised = 1;
    return 1;
}

// ============================================================ decodability

int dirty_ram_word_looks_decodable(u32 word) {
    if (word == 0xFFFFFFFFu || word == 0xFFFFFFFDu) return 0;
    u32 op = mips_op(word);
    if (op > 0x3A) return 0;
    if ((op >= 0x02 && op <= 0x10) || op == 0x12 || (op >= 0x20 && op <= 0x26) || (op >= 0x28 && op <= 0x2B) ||
        op == 0x2E || op == 0x30 || op == 0x32 || op == 0x38 || op == 0x3A)
        return 1;
    if (op == MIPS_OP_SPECIAL) {
        u32 f = mips_funct(word);
        return (f == 0x00 || (f >= 0x02 && f <= 0x04) || (f >= 0x06 && f <= 0x09) || f == 0x0C || f == 0x0D ||
                (f >= 0x10 && f <= 0x13) || (f >= 0x18 && f <= 0x1B) || (f >= 0x20 && f <= 0x27) || f == 0x2A ||
                f == 0x2B)
                   ? 1
                   : 0;
    }
    if (op == MIPS_OP_REGIMM) {
        u32 rt = mips_rt(word);
        return (rt == 0 || rt == 1 || rt == 16 || rt == 17) ? 1 : 0;
    }
    return 0;
}

// ============================================================ load delay

static inline void ld_pend_commit(u32* regs) {
    s_ld_pend_armed = 0;
    s_ld_pend_age = 0;
    if (s_ld_pend_rt & 31u) regs[s_ld_pend_rt & 31u] = s_ld_pend_val;
    regs[0] = 0;
}

void dirty_ram_ld_delay_flush(u32* regs) {
    if (!regs) return;
    if (s_ld_pend_armed) ld_pend_commit(regs);
    regs[0] = 0;
}

void dirty_ram_ld_delay_discard() {
    s_ld_pend_armed = 0;
    s_ld_pend_age = 0;
    s_ld_pend_rt = 0;
    s_ld_pend_val = 0;
}

void dirty_ram_ld_delay_save(DirtyRamLdDelay* out) {
    if (!out) return;
    out->rt = s_ld_pend_rt;
    out->val = s_ld_pend_val;
    out->age = static_cast<u32>(s_ld_pend_age);
    out->armed = static_cast<u32>(s_ld_pend_armed);
}

void dirty_ram_ld_delay_restore(const DirtyRamLdDelay* in) {
    if (!in) return;
    s_ld_pend_rt = in->rt & 31u;
    s_ld_pend_val = in->val;
    s_ld_pend_age = in->age ? 1 : 0;
    s_ld_pend_armed = in->armed ? 1 : 0;
}

void interp_reset() {
    dirty_ram_ld_delay_discard();
    s_exc_raised = 0;
    g_unsupported_seen = 0;
    g_unsupported_pc = 0;
    g_unsupported_insn = 0;
    g_unsupported_reason = nullptr;
    g_dirty_ram_aborts = 0;
}

// Commit side, at the start of every instruction.
static inline void ld_delay_commit_side(CPUState* cpu, u32 insn) {
    if (s_ld_pend_age) {
        ld_pend_commit(cpu->gpr);
        return;
    }
    u32 op = mips_op(insn);
    if ((op == MIPS_OP_LWL || op == MIPS_OP_LWR) && mips_rt(insn) == s_ld_pend_rt) {
        // LWL/LWR in the delay slot merge into the value being loaded.
        ld_pend_commit(cpu->gpr);
        return;
    }
    s_ld_pend_age = 1;
}

// 1 when a load at pc takes the kernel-region load delay: its physical
// address (not folded: code in a RAM mirror runs without it) lies in the
// kernel RAM or the BIOS ROM.
static constexpr int ld_delay_region(u32 pc) {
    const u32 phys = pc & k_phys_mask;
    return phys < k_kernel_ram_end || (phys & k_rom_region_mask) == k_rom_phys;
}

// Pend side, after a kernel-region load wrote rt (old = rt before it). A
// value pending for the same register is dropped even when the new value
// happens to equal the old one, so a stale value never surfaces later.
static void ld_delay_pend_side(CPUState* cpu, u32 rt, u32 old) {
    u32 now = cpu->gpr[rt];
    int same_pending = s_ld_pend_armed && s_ld_pend_rt == rt;
    if (now == old && !same_pending) return;
    if (s_ld_pend_armed && !same_pending) ld_pend_commit(cpu->gpr);
    cpu->gpr[rt] = old;
    s_ld_pend_armed = 1;
    s_ld_pend_age = 0;
    s_ld_pend_rt = rt;
    s_ld_pend_val = now;
}

// ============================================================ cycles

// The interpreter's one-cycle charge: none during a lockstep replay; scaled
// while the guest-cycle scale is not 1; a plain addition while it stays
// within a non-zero fast limit (and conservative stepping is off); else a
// commit together with the open batch that services devices when due.
static void interp_charge_one() {
    if (g_ls_replay_active) return;
    if (g_psx_gcs_recip_q16 != PSX_GCS_ONE) {
        psx_cpu_charge(1);
        return;
    }
    if (!g_event_step_conservative && g_psx_cycle_fast_limit != 0 && psx_cycle_count + 1 <= g_psx_cycle_fast_limit) {
        ++psx_cycle_count;
        return;
    }
    psx_advance_cycles(1);
}

// Decoded form of an instruction at an address, for the shortcut path and
// the cycle step: the countdown slots its step clears (the registers of its
// role mask, r0 excluded; unused slots name the "no register" slot 32,
// whose value the step puts back; no role mask names more than three
// registers), its class, its register fields and operand, and where its
// executed-word bit lives. The cache is indexed by pc and checked against
// both the pc and the word.
struct alignas(32) InterpDecoded {
    u32 insn, pc;       // what the entry decodes
    const u32* mark;    // executed-word bitmap element holding pc's bit (mark_element)
    u32 mark_bit;       // pc's bit in it
    u32 imm;            // operand (operand_of)
    u8 clear[3];        // countdown slots the step clears
    u8 kind;            // class on the shortcut path
    u8 rs, rt, dst;     // dst: rd for SPECIAL, rt otherwise
    u8 kernel_delay;    // 1 when a load here takes the kernel-region load delay
};
constexpr u32 k_decode_entries = 4096;
// Executed-word bitmap element of an instruction, located when it is
// decoded: for an aligned pc below the RAM window its element (whose bit
// mark_executed sets while the word is RAM), else a word with every bit
// set (mark_executed never marks such a pc).
static const u32 s_never_marked = 0xFFFFFFFFu;
static constexpr const u32* mark_element(u32 pc) {
    const u32 phys = pc & k_phys_mask;
    return !(pc & 3u) && phys < k_ram_window ? &g_dirty_ram_exec_pc_bitmap[phys >> 7] : &s_never_marked;
}

// Instruction classes of the shortcut path, one handler each. Loads do
// their cycle step in their timing; COP0 takes the general path (it reads
// its register before the step); every other class is stepped first. An
// ALU instruction whose destination is r0 changes nothing: a plain step.
enum : u8 {
    k_kind_general,
    k_kind_lb, k_kind_lh, k_kind_lwl, k_kind_lw, k_kind_lbu, k_kind_lhu, k_kind_lwr,
    k_kind_nop,
    k_kind_sll, k_kind_srl, k_kind_sra, k_kind_sllv, k_kind_srlv, k_kind_srav,
    k_kind_addu, k_kind_subu, k_kind_and, k_kind_or, k_kind_xor, k_kind_nor, k_kind_slt, k_kind_sltu,
    k_kind_addiu, k_kind_slti, k_kind_sltiu, k_kind_andi, k_kind_ori, k_kind_xori, k_kind_lui,
    k_kind_beq, k_kind_bne, k_kind_blez, k_kind_bgtz, k_kind_j,
    k_kind_sb, k_kind_sh, k_kind_sw,
    k_kind_other,
    k_kind_count
};

static constexpr u8 alu_kind(u32 dst, u8 kind) { return dst != 0 ? kind : static_cast<u8>(k_kind_nop); }

static constexpr u8 fast_kind(u32 insn) {
    const u32 rt = mips_rt(insn), rd = mips_rd(insn);
    switch (mips_op(insn)) {
    case MIPS_OP_SPECIAL:
        switch (mips_funct(insn)) {
        case MIPS_FN_SLL: return alu_kind(rd, k_kind_sll);
        case MIPS_FN_SRL: return alu_kind(rd, k_kind_srl);
        case MIPS_FN_SRA: return alu_kind(rd, k_kind_sra);
        case MIPS_FN_SLLV: return alu_kind(rd, k_kind_sllv);
        case MIPS_FN_SRLV: return alu_kind(rd, k_kind_srlv);
        case MIPS_FN_SRAV: return alu_kind(rd, k_kind_srav);
        case MIPS_FN_ADD:  // no overflow trap
        case MIPS_FN_ADDU: return alu_kind(rd, k_kind_addu);
        case MIPS_FN_SUB:  // no overflow trap
        case MIPS_FN_SUBU: return alu_kind(rd, k_kind_subu);
        case MIPS_FN_AND: return alu_kind(rd, k_kind_and);
        case MIPS_FN_OR: return alu_kind(rd, k_kind_or);
        case MIPS_FN_XOR: return alu_kind(rd, k_kind_xor);
        case MIPS_FN_NOR: return alu_kind(rd, k_kind_nor);
        case MIPS_FN_SLT: return alu_kind(rd, k_kind_slt);
        case MIPS_FN_SLTU: return alu_kind(rd, k_kind_sltu);
        default: return k_kind_other;
        }
    case MIPS_OP_ADDI:  // no overflow trap
    case MIPS_OP_ADDIU: return alu_kind(rt, k_kind_addiu);
    case MIPS_OP_SLTI: return alu_kind(rt, k_kind_slti);
    case MIPS_OP_SLTIU: return alu_kind(rt, k_kind_sltiu);
    case MIPS_OP_ANDI: return alu_kind(rt, k_kind_andi);
    case MIPS_OP_ORI: return alu_kind(rt, k_kind_ori);
    case MIPS_OP_XORI: return alu_kind(rt, k_kind_xori);
    case MIPS_OP_LUI: return alu_kind(rt, k_kind_lui);
    case MIPS_OP_BEQ: return k_kind_beq;
    case MIPS_OP_BNE: return k_kind_bne;
    case MIPS_OP_BLEZ: return k_kind_blez;
    case MIPS_OP_BGTZ: return k_kind_bgtz;
    case MIPS_OP_J: return k_kind_j;
    case MIPS_OP_LB: return k_kind_lb;
    case MIPS_OP_LH: return k_kind_lh;
    case MIPS_OP_LWL: return k_kind_lwl;
    case MIPS_OP_LW: return k_kind_lw;
    case MIPS_OP_LBU: return k_kind_lbu;
    case MIPS_OP_LHU: return k_kind_lhu;
    case MIPS_OP_LWR: return k_kind_lwr;
    case MIPS_OP_SB: return k_kind_sb;
    case MIPS_OP_SH: return k_kind_sh;
    case MIPS_OP_SW: return k_kind_sw;
    case MIPS_OP_COP0: return k_kind_general;
    default: return k_kind_other;
    }
}

// The operand a class uses: the sign- or zero-extended immediate, LUI's
// value, a shift amount, or the target of a branch or J (the entry is for
// one pc).
static constexpr u32 operand_of(u8 kind, u32 pc, u32 insn) {
    switch (kind) {
    case k_kind_sll:
    case k_kind_srl:
    case k_kind_sra: return mips_sa(insn);
    case k_kind_andi:
    case k_kind_ori:
    case k_kind_xori: return mips_imm(insn);
    case k_kind_lui: return mips_imm(insn) << 16;
    case k_kind_beq:
    case k_kind_bne:
    case k_kind_blez:
    case k_kind_bgtz: return mips_branch_target(pc, insn);
    case k_kind_j: return mips_jump_target(pc, insn);
    default: return mips_simm(insn);
    }
}

static constexpr InterpDecoded decode_insn(u32 pc, u32 insn) {
    const u8 kind = fast_kind(insn);
    InterpDecoded d{insn,
                    pc,
                    mark_element(pc),
                    1u << ((pc >> 2) & 31u),
                    operand_of(kind, pc, insn),
                    {PSX_LD_NONE, PSX_LD_NONE, PSX_LD_NONE},
                    kind,
                    static_cast<u8>(mips_rs(insn)),
                    static_cast<u8>(mips_rt(insn)),
                    static_cast<u8>(mips_op(insn) == MIPS_OP_SPECIAL ? mips_rd(insn) : mips_rt(insn)),
                    static_cast<u8>(ld_delay_region(pc))};
    // The mask holds only registers named by roles: at most three.
    u32 mask = psx_cyc_dep_res_mask(insn);
    for (u32 i = 0; mask != 0 && i < 3; ++i, mask &= mask - 1u) d.clear[i] = static_cast<u8>(__builtin_ctz(mask));
    return d;
}

struct InterpDecodeCache {
    InterpDecoded e[k_decode_entries];
    constexpr InterpDecodeCache() : e() {
        for (u32 i = 0; i < k_decode_entries; ++i) e[i] = decode_insn(i << 2, 0);
    }
};
static InterpDecodeCache s_decode;

static_assert(sizeof(InterpDecoded) == 32, "decode entries are addressed as pc * 8");
static inline InterpDecoded* decode_slot(u32 pc) {
    // &s_decode.e[(pc >> 2) % k_decode_entries], in one shift and mask.
    const u32 offset = (pc << 3) & ((k_decode_entries - 1u) * sizeof(InterpDecoded));
    return reinterpret_cast<InterpDecoded*>(reinterpret_cast<char*>(s_decode.e) + offset);
}

static inline const InterpDecoded* decoded(u32 pc, u32 insn) {
    InterpDecoded* d = decode_slot(pc);
    if (INTERP_UNLIKELY(d->insn != insn || d->pc != pc)) *d = decode_insn(pc, insn);
    return d;
}

// Second half of the step: clear the named registers' countdowns and
// commit the pending load (its register becomes the shadow).
static inline void interp_step_clear_and_commit(CPUState* cpu, const InterpDecoded* d) {
    u8* c = cpu->ld_countdown;
    const u8 keep = c[PSX_LD_NONE];
    c[d->clear[0]] = 0;
    c[d->clear[1]] = 0;
    c[d->clear[2]] = 0;
    c[PSX_LD_NONE] = keep;
    u8 p = cpu->ld_pending;
    if (INTERP_UNLIKELY(p > PSX_LD_NONE)) p = PSX_LD_NONE;
    c[p] = static_cast<u8>(cpu->ld_latency);
    cpu->ld_last = p;
    cpu->ld_current = static_cast<u8>(cpu->ld_current | (p & 31u));
    cpu->ld_pending = PSX_LD_NONE;
}

// The per-instruction step of the cycle model: the shadow's countdown
// absorbs the cycle or one is charged, the named registers' countdowns are
// cleared and the pending load is committed (making it the shadow).
static inline void interp_cycle_step(CPUState* cpu, const InterpDecoded* d) {
    u8* c = cpu->ld_countdown;
    u8* cd = &c[cpu->ld_current & 31u];
    if (*cd)
        --*cd;
    else
        interp_charge_one();
    interp_step_clear_and_commit(cpu, d);
}

// Instruction cache, skipped during a lockstep replay.
static inline void interp_icache(CPUState* cpu, u32 pc) {
    if (INTERP_UNLIKELY(g_ls_replay_active)) return;
    const int active = g_psx_icache_active;
    if (INTERP_UNLIKELY(active < 0))
        psx_icache_fetch(cpu, pc);
    else if (active > 0 && g_psx_icache_tv[(pc & 0xFFCu) >> 2] != pc)
        psx_icache_fetch_miss(cpu, pc);
}

// ============================================================ site hooks

// Branch sites: the keep sites, then the masked-reject (BNE) or NCLIP
// (BLEZ, BGTZ, REGIMM) hooks.
INTERP_COLD int ws_branch(const PsxInterpSiteHooks* h, u32 pc, u32 insn, u32 rsv, int taken) {
    if (taken && h->ws_is_cull_branch_keep_site && h->ws_x_margin && h->ws_is_cull_branch_keep_site(pc) &&
        h->ws_x_margin() > 0)
        taken = 0;
    u32 op = mips_op(insn);
    if (op == MIPS_OP_BEQ) return taken;
    if (op == MIPS_OP_BNE) return h->ws_masked_reject_site ? (h->ws_masked_reject_site(pc, insn, rsv, taken) != 0) : taken;
    return h->ws_nclip_branch ? (h->ws_nclip_branch(pc, insn, static_cast<i32>(rsv), taken) != 0) : taken;
}

INTERP_COLD int ws_bltz_flag(const PsxInterpSiteHooks* h, u32 pc, u32 rsv) {
    i32 x = static_cast<i32>(rsv);
    if (h->ws_cull_bltz && ((h->ws_is_cull_bltz_site && h->ws_is_cull_bltz_site(pc)) ||
                            (h->ws_auto_cull_on && h->ws_cull_bltz_site && h->ws_auto_cull_on() && h->ws_cull_bltz_site(pc))))
        return h->ws_cull_bltz(x) != 0;
    return x < 0;
}

INTERP_COLD int ws_bgez_flag(const PsxInterpSiteHooks* h, u32 pc, u32 rsv) {
    i32 x = static_cast<i32>(rsv);
    if (h->ws_cull_bgez && h->ws_is_cull_bgez_site && h->ws_is_cull_bgez_site(pc)) return h->ws_cull_bgez(x) != 0;
    return x >= 0;
}

// ADDI and ADDIU (the signed x bound applies to ADDIU only).
INTERP_COLD u32 ws_addi(const PsxInterpSiteHooks* h, u32 pc, u32 insn, u32 rsv, int addiu) {
    int out = 0;
    if (h->ws_angle_site && h->ws_angle_site(pc, insn, &out)) return static_cast<u32>(out);
    if (addiu && mips_rs(insn) == 0 && mips_rt(insn) != 0 && h->ws_is_signed_x_bound_site && h->ws_screen_x_bound &&
        h->ws_is_signed_x_bound_site(pc, insn))
        return static_cast<u32>(h->ws_screen_x_bound(static_cast<i32>(mips_simm(insn))));
    u32 r = rsv + mips_simm(insn);
    if (h->ws_activation_margin) {
        if (h->ws_is_cull_bias_lower_site && h->ws_is_cull_bias_lower_site(pc))
            r -= static_cast<u32>(h->ws_activation_margin());
        if (h->ws_is_cull_bias_site && h->ws_is_cull_bias_site(pc)) r += static_cast<u32>(h->ws_activation_margin());
    }
    return r;
}

INTERP_COLD u32 ws_ori(const PsxInterpSiteHooks* h, u32 pc, u32 insn, u32 plain) {
    if (mips_rs(insn) == 0 && mips_rt(insn) != 0 && h->ws_is_signed_x_bound_site && h->ws_screen_x_bound &&
        h->ws_is_signed_x_bound_site(pc, insn))
        return static_cast<u32>(h->ws_screen_x_bound(static_cast<i32>(mips_imm(insn))));
    return plain;
}

INTERP_COLD u32 ws_lui(const PsxInterpSiteHooks* h, u32 pc, u32 insn, u32 plain) {
    if (h->ws_is_signed_x_bound_site && h->ws_player_x_bound && h->ws_is_signed_x_bound_site(pc, insn))
        return static_cast<u32>(h->ws_player_x_bound(static_cast<i32>(plain)));
    return plain;
}

INTERP_COLD u32 ws_slti(CPUState* cpu, const PsxInterpSiteHooks* h, u32 pc, u32 insn, u32 rsv, u32 plain) {
    int out = 0;
    if (h->ws_aspect_cone_site && h->ws_aspect_cone_site(cpu->gpr, pc, insn, static_cast<int>(plain), &out))
        return out ? 1u : 0u;
    if (h->ws_cull_keep_site && h->ws_cull_keep_site(pc, insn, static_cast<int>(plain), &out)) return out ? 1u : 0u;
    i32 x = static_cast<i32>(rsv);
    u32 zimm = mips_imm(insn);
    if (h->ws_is_cull_depth_site && h->ws_depth_bound && h->ws_is_cull_depth_site(pc))
        return x < h->ws_depth_bound(static_cast<i32>(mips_simm(insn))) ? 1u : 0u;
    if (h->ws_is_cull_slti_lower_site && h->ws_cull_slti_lower && h->ws_is_cull_slti_lower_site(pc))
        return h->ws_cull_slti_lower(x, zimm) ? 1u : 0u;
    if (h->ws_cull_slti &&
        ((h->ws_is_cull_slti_site && h->ws_is_cull_slti_site(pc)) ||
         (h->ws_auto_cull_on && h->ws_is_cull_w_imm && h->ws_cull_site && h->ws_auto_cull_on() &&
          h->ws_is_cull_w_imm(zimm) && h->ws_cull_site(pc))))
        return h->ws_cull_slti(x, static_cast<i32>(zimm)) ? 1u : 0u;
    return plain;
}

INTERP_COLD u32 ws_sltiu(const PsxInterpSiteHooks* h, u32 pc, u32 insn, u32 rsv, u32 plain) {
    int out = 0;
    if (h->ws_cull_keep_site && h->ws_cull_keep_site(pc, insn, static_cast<int>(plain), &out)) return out ? 1u : 0u;
    u32 zimm = mips_imm(insn);
    if (h->ws_is_cull_depth_site && h->ws_depth_bound && h->ws_is_cull_depth_site(pc))
        return rsv < static_cast<u32>(h->ws_depth_bound(static_cast<i32>(mips_simm(insn)))) ? 1u : 0u;
    if (h->ws_is_cull_vxrange_site && h->ws_cull_vxrange && h->ws_is_cull_vxrange_site(pc))
        return h->ws_cull_vxrange(rsv, zimm) ? 1u : 0u;
    if (h->ws_is_cull_range_site && h->ws_activation_margin && h->ws_is_cull_range_site(pc))
        return rsv < mips_simm(insn) + 2u * static_cast<u32>(h->ws_activation_margin()) ? 1u : 0u;
    if (h->ws_cull_sltiu && h->ws_auto_cull_on && h->ws_is_cull_w_imm && h->ws_cull_site && h->ws_auto_cull_on() &&
        h->ws_is_cull_w_imm(zimm) && h->ws_cull_site(pc))
        return h->ws_cull_sltiu(static_cast<i32>(rsv), zimm) ? 1u : 0u;
    return plain;
}

// SLT (aspect cone allowed) and SLTU.
INTERP_COLD u32 ws_slt(CPUState* cpu, const PsxInterpSiteHooks* h, u32 pc, u32 insn, u32 rsv, u32 rtv, u32 plain,
                       int is_slt) {
    int out = 0;
    if (h->ws_cull_scale_site &&
        h->ws_cull_scale_site(pc, insn, static_cast<i32>(rsv), static_cast<i32>(rtv), &out))
        return out ? 1u : 0u;
    if (is_slt && h->ws_aspect_cone_site && h->ws_aspect_cone_site(cpu->gpr, pc, insn, static_cast<int>(plain), &out))
        return out ? 1u : 0u;
    if (h->ws_cull_keep_site && h->ws_cull_keep_site(pc, insn, static_cast<int>(plain), &out)) return out ? 1u : 0u;
    return plain;
}

INTERP_COLD u32 ws_lw(const PsxInterpSiteHooks* h, u32 pc, u32 v) {
    if (h->ws_is_local_viewport_width_site && h->ws_local_viewport_width && h->ws_is_local_viewport_width_site(pc))
        return h->ws_local_viewport_width(v);
    if (h->ws_is_cull_plane_nx_site && h->ws_plane_nx && h->ws_is_cull_plane_nx_site(pc))
        return static_cast<u32>(h->ws_plane_nx(static_cast<i32>(v)));
    if (h->ws_is_cull_xclip_load_site && h->ws_xclip_bound && h->ws_is_cull_xclip_load_site(pc))
        return h->ws_xclip_bound(v);
    return h->ws_clip_edge_load ? static_cast<u32>(h->ws_clip_edge_load(pc, static_cast<i32>(v))) : v;
}

INTERP_COLD void draw_distance_clamp(CPUState* cpu, const PsxInterpSiteHooks* h, u32 pc, u32 insn) {
    u32 reg = 0;
    i32 limit = 0;
    if (!h->draw_distance_clamp_find(pc, insn, &reg, &limit) || !psx_game_address_in_text(pc)) return;
    reg &= 31u;
    if (static_cast<i32>(cpu->gpr[reg]) > limit) cpu->gpr[reg] = static_cast<u32>(limit);
    cpu->gpr[0] = 0;
}

INTERP_COLD int backdrop_site(CPUState* cpu, const PsxInterpSiteHooks* h, u32 pc, u32 insn) {
    return h->ws_backdrop_preload && h->ws_backdrop_site && h->ws_backdrop_preload() &&
           h->ws_backdrop_site(cpu, pc, insn);
}

// Precision tracking: every hook does nothing while tracking is inactive,
// so the calls are skipped then.
#define INTERP_PGXP(call)                          \
    do {                                           \
        if (INTERP_UNLIKELY(g_pgxp_active)) call;  \
    } while (0)

// ============================================================ instruction classes

static inline void delay_slot(CPUState* cpu, u32 slot_pc) {
    const u32 w = fetch_word(slot_pc);
    if (INTERP_UNLIKELY(mips_is_control_transfer(w))) {
        refuse(slot_pc, w, PSX_UNSUPPORTED_DELAY_SLOT_CT);
        return;
    }
    u32 ignored;
    exec_one_fetched(cpu, slot_pc, w, &ignored);
    ++g_dirty_ram_insns_run;
}

void exec_delay_slot(CPUState* cpu, u32 slot_pc) { delay_slot(cpu, slot_pc); }

// Runs the delay slot of the transfer at pc. Returns 1 when the slot took
// an address error: the exception stands (the transfer is abandoned) and
// EPC names the transfer with Cause.BD set, so the handler's return runs
// the transfer again.
static inline int run_slot(CPUState* cpu, u32 pc) {
    s_exc_raised = 0;
    delay_slot(cpu, pc + 4u);
    if (INTERP_LIKELY(!s_exc_raised)) return 0;
    s_exc_raised = 0;
    cpu->cop0[PSX_COP0_EPC] = pc;
    cpu->cop0[PSX_COP0_CAUSE] |= k_cause_bd;
    return 1;
}

static inline int conditional_branch(CPUState* cpu, u32 pc, u32 insn, int taken) {
    u32 target = mips_branch_target(pc, insn);
    if (run_slot(cpu, pc)) return 1;
    cpu->pc = taken ? target : pc + 8u;
    return 1;
}

// After a write to SR or Cause: a pending, enabled software interrupt is
// taken at once.
static int cop0_after_write(CPUState* cpu, u32 pc) {
    u32 sr = cpu->cop0[PSX_COP0_SR];
    if (!(sr & cpu->cop0[PSX_COP0_CAUSE] & k_sr_sw_int) || !(sr & k_sr_iec)) return 0;
    u32 resume = pc + 4u;
    g_dirty_safe_resume_pc = resume;
    cpu->pc = resume;
    psx_check_interrupts(cpu);
    g_dirty_safe_resume_pc = 0;
    return cpu->pc != resume ? 1 : 0;
}

INTERP_HANDLER int exec_cop0(CPUState* cpu, u32 pc, u32 insn, u32 cop0_value) {
    u32 rs = mips_rs(insn), rt = mips_rt(insn), rd = mips_rd(insn);
    switch (rs) {
    case MIPS_COP_MF:
    case MIPS_COP_CF:
        cpu->gpr[rt] = cop0_value;
        cpu->gpr[0] = 0;
        cpu->ld_pending = static_cast<u8>(rt);
        cpu->ld_latency = 0;
        return 0;
    case MIPS_COP_MT:
    case MIPS_COP_CT: {
        u32 v = cpu->gpr[rt];
        if (rd == PSX_COP0_CAUSE)
            cpu->cop0[rd] = (cpu->cop0[rd] & ~k_sr_sw_int) | (v & k_sr_sw_int);
        else
            cpu->cop0[rd] = v;
        if (rd == PSX_COP0_SR || rd == PSX_COP0_CAUSE) return cop0_after_write(cpu, pc);
        return 0;
    }
    default:
        // Every rs with the coprocessor-operation bit (16-31) is RFE when
        // funct is 0x10.
        if (rs >= MIPS_COP_CO && mips_funct(insn) == MIPS_COP0_FN_RFE) {
            u32 sr = cpu->cop0[PSX_COP0_SR];
            cpu->cop0[PSX_COP0_SR] = (sr & ~0xFu) | ((sr >> 2) & 0xFu);
            psx_rfe_mark_escape();
            return 0;
        }
        return refuse(pc, insn, PSX_UNSUPPORTED_COP0);
    }
}

INTERP_HANDLER int exec_cop2(CPUState* cpu, u32 pc, u32 insn) {
    u32 rs = mips_rs(insn), rt = mips_rt(insn), rd = mips_rd(insn);
    u32 v;
    switch (rs) {
    case MIPS_COP_MF:
        psx_gte_read(cpu, rt);
        v = gte_read_data(cpu, rd);
        cpu->gpr[rt] = v;
        cpu->gpr[0] = 0;
        break;
    case MIPS_COP_CF:
        psx_gte_read(cpu, rt);
        v = gte_read_ctrl(cpu, rd);
        cpu->gpr[rt] = v;
        cpu->gpr[0] = 0;
        break;
    case MIPS_COP_MT:
        psx_gte_stall(cpu);
        v = cpu->gpr[rt];
        gte_write_data(cpu, rd, v);
        break;
    case MIPS_COP_CT:
        psx_gte_stall(cpu);
        v = cpu->gpr[rt];
        gte_write_ctrl(cpu, rd, v);
        break;
    default:
        if (rs >= MIPS_COP_CO) {
            gte_execute(cpu, mips_cop2_command(insn));
            return 0;
        }
        return refuse(pc, insn, PSX_UNSUPPORTED_COP2);
    }
    INTERP_PGXP(psx_pgxp_cop2(cpu, insn, v, 0));
    return 0;
}

// psx_cyc_load_byte for the common case, kept in this unit like the word
// and halfword loads: a main-RAM byte while nothing records or watches
// loads and no extra poll-proof cycles are set. Other cases go to the
// memory map's version, which applies the full load-timing model.
static inline u32 interp_load_byte(CPUState* cpu, u32 addr, u32 rt, u32 mask) {
    const u32 phys = addr & k_phys_mask;
    if (INTERP_LIKELY((g_psx_poll_proof | g_ram_read_watch_active | g_dma_exec_depth | g_ls_replay_active) == 0 &&
                      addr < 0xC0000000u && psx_cu_load_is_fast(phys))) {
        psx_cu_load_delay_timing(cpu, rt, mask);
        return g_psx_ram[phys & g_psx_ram_mask];
    }
    return psx_cyc_load_byte(cpu, addr, rt, mask);
}

// psx_cyc_load_word of the compiled-code units, inlined here.
static inline __attribute__((always_inline)) u32 interp_load_word(CPUState* cpu, u32 addr, u32 rt, u32 mask) {
    const u32 phys = addr & k_phys_mask;
    if (INTERP_UNLIKELY(!psx_cu_load_is_fast(phys))) return psx_cyc_load_word_slow(cpu, addr, rt, mask);
    psx_cu_load_delay_timing(cpu, rt, mask);
    u32 v;
    std::memcpy(&v, g_psx_ram + (phys & g_psx_ram_mask), sizeof v);
    return v;
}

// The general-register loads (op 0x20-0x26), with their widescreen sites
// and the kernel-region load delay.
INTERP_HANDLER int exec_load(CPUState* cpu, u32 pc, u32 insn, const PsxInterpSiteHooks* h) {
    u32* r = cpu->gpr;
    u32 op = mips_op(insn), rs = mips_rs(insn), rt = mips_rt(insn);
    u32 addr = r[rs] + mips_simm(insn);
    u32 mask = 1u << rs;
    int delayed = rt != 0 && ld_delay_region(pc);
    u32 old = r[rt];
    u32 v;
    switch (op) {
    case MIPS_OP_LB:
        v = psx_sext8(interp_load_byte(cpu, addr, rt, mask));
        break;
    case MIPS_OP_LBU:
        v = interp_load_byte(cpu, addr, rt, mask);
        break;
    case MIPS_OP_LH:
    case MIPS_OP_LHU:
        if (addr & 1u) return raise_address_error(cpu, pc, addr, k_exc_adel);
        v = psx_cyc_load_half(cpu, addr, rt, mask);
        if (op == MIPS_OP_LH) v = psx_sext16(v);
        if (INTERP_UNLIKELY(h != nullptr) && h->ws_clip_edge_load)
            v = static_cast<u32>(h->ws_clip_edge_load(pc, static_cast<i32>(v)));
        break;
    default: {  // LW, LWL, LWR: one timed word load at the aligned address
        if (op == MIPS_OP_LW && (addr & 3u)) return raise_address_error(cpu, pc, addr, k_exc_adel);
        const u32 w = interp_load_word(cpu, addr & ~3u, rt, mask);
        if (op == MIPS_OP_LW) {
            v = INTERP_UNLIKELY(h != nullptr) ? ws_lw(h, pc, w) : w;
        } else if (op == MIPS_OP_LWL) {
            v = psx_lwl_merge(r[rt], w, addr & 3u);
        } else {
            v = psx_lwr_merge(r[rt], w, addr & 3u);
        }
        break;
    }
    }
    r[rt] = v;
    r[0] = 0;
    INTERP_PGXP(psx_pgxp_load(cpu, insn, addr, v));
    if (delayed) ld_delay_pend_side(cpu, rt, old);
    return 0;
}

INTERP_HANDLER int exec_store(CPUState* cpu, u32 pc, u32 insn, const PsxInterpSiteHooks* h) {
    u32 op = mips_op(insn);
    u32 addr = cpu->gpr[mips_rs(insn)] + mips_simm(insn);
    u32 v = cpu->gpr[mips_rt(insn)];
    switch (op) {
    case MIPS_OP_SB:
        g_debug_last_store_pc = pc;
        cpu->write_byte(addr, v & 0xFFu);
        break;
    case MIPS_OP_SH:
        if (addr & 1u) return raise_address_error(cpu, pc, addr, k_exc_ades);
        g_debug_last_store_pc = pc;
        if (INTERP_UNLIKELY(h != nullptr) && h->ws_is_backdrop_site && h->ws_backdrop_x && h->ws_is_backdrop_site(pc))
            v = static_cast<u32>(h->ws_backdrop_x(static_cast<i16>(v & 0xFFFFu)));
        cpu->write_half(addr, v & 0xFFFFu);
        break;
    case MIPS_OP_SW:
        if (addr & 3u) return raise_address_error(cpu, pc, addr, k_exc_ades);
        g_debug_last_store_pc = pc;
        cpu->write_word(addr, v);
        break;
    case MIPS_OP_SWL:
        g_debug_last_store_pc = pc;
        cpu->write_word(addr & ~3u, psx_swl_merge(cpu->read_word(addr & ~3u), v, addr & 3u));
        break;
    default:  // SWR
        g_debug_last_store_pc = pc;
        cpu->write_word(addr & ~3u, psx_swr_merge(cpu->read_word(addr & ~3u), v, addr & 3u));
        break;
    }
    INTERP_PGXP(psx_pgxp_store(cpu, insn, addr, v));
    return 0;
}

// Writes an ALU result and tells the precision tracking.
static inline void alu_set(CPUState* cpu, u32 insn, u32 dst, u32 v, u32 a, u32 b) {
    cpu->gpr[dst] = v;
    cpu->gpr[0] = 0;
    INTERP_PGXP(psx_pgxp_alu(cpu, insn, v, a, b));
}

// The SPECIAL functions other than the ALU and shift operations.
INTERP_HANDLER int exec_special_other(CPUState* cpu, u32 pc, u32 insn, u32* next_pc) {
    u32* r = cpu->gpr;
    const u32 rd = mips_rd(insn);
    const u32 a = r[mips_rs(insn)], b = r[mips_rt(insn)];
    switch (mips_funct(insn)) {
    case MIPS_FN_JR:
        if (a & 3u) return raise_address_error(cpu, pc, a, k_exc_adel);
        if (run_slot(cpu, pc)) return 1;
        cpu->pc = a;
        return 1;
    case MIPS_FN_JALR:
        if (a & 3u) return raise_address_error(cpu, pc, a, k_exc_adel);
        if (rd) r[rd] = pc + 8u;
        if (run_slot(cpu, pc)) return 1;
        return interp_call_handle(cpu, pc, a, 1, rd, next_pc);
    case MIPS_FN_SYSCALL:
        cpu->pc = pc;
        psx_syscall(cpu, mips_code20(insn));
        return cpu->pc != 0 ? 1 : 0;
    case MIPS_FN_BREAK:
        psx_break(cpu, mips_code20(insn), pc);
        cpu->pc = 0;
        return 1;
    case MIPS_FN_MFHI:
        psx_muldiv_stall(cpu);
        alu_set(cpu, insn, rd, cpu->hi, cpu->hi, 0);
        return 0;
    case MIPS_FN_MFLO:
        psx_muldiv_stall(cpu);
        alu_set(cpu, insn, rd, cpu->lo, cpu->lo, 0);
        return 0;
    case MIPS_FN_MTHI:
        cpu->hi = a;
        INTERP_PGXP(psx_pgxp_alu(cpu, insn, a, a, 0));
        return 0;
    case MIPS_FN_MTLO:
        cpu->lo = a;
        INTERP_PGXP(psx_pgxp_alu(cpu, insn, a, a, 0));
        return 0;
    case MIPS_FN_MULT:
    case MIPS_FN_MULTU: {
        const int is_signed = mips_funct(insn) == MIPS_FN_MULT;
        const PsxHiLo p = is_signed ? psx_mult(a, b) : psx_multu(a, b);
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        INTERP_PGXP(psx_pgxp_muldiv(cpu, insn, p.hi, p.lo, a, b));
        psx_muldiv_set(cpu, is_signed ? psx_mult_latency_s(static_cast<i32>(a)) : psx_mult_latency_u(a));
        return 0;
    }
    case MIPS_FN_DIV:
    case MIPS_FN_DIVU: {
        const PsxHiLo p = mips_funct(insn) == MIPS_FN_DIV ? psx_div(a, b) : psx_divu(a, b);
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        INTERP_PGXP(psx_pgxp_muldiv(cpu, insn, p.hi, p.lo, a, b));
        psx_muldiv_set(cpu, PSX_DIV_LATENCY);
        return 0;
    }
    default:
        // Not an R3000A instruction: a silent no-op.
        return 0;
    }
}

INTERP_HANDLER int exec_regimm(CPUState* cpu, u32 pc, u32 insn, const PsxInterpSiteHooks* h) {
    u32 rt = mips_rt(insn);
    if (rt != MIPS_RI_BLTZ && rt != MIPS_RI_BGEZ && rt != MIPS_RI_BLTZAL && rt != MIPS_RI_BGEZAL)
        return refuse(pc, insn, PSX_UNSUPPORTED_REGIMM);
    u32 v = cpu->gpr[mips_rs(insn)];
    int taken;
    if (INTERP_UNLIKELY(h != nullptr)) {
        if (rt == MIPS_RI_BLTZ)
            taken = ws_bltz_flag(h, pc, v);
        else if (rt == MIPS_RI_BGEZ)
            taken = ws_bgez_flag(h, pc, v);
        else
            taken = (rt & 1u) ? static_cast<i32>(v) >= 0 : static_cast<i32>(v) < 0;
        taken = ws_branch(h, pc, insn, v, taken);
    } else {
        taken = (rt & 1u) ? static_cast<i32>(v) >= 0 : static_cast<i32>(v) < 0;
    }
    if (rt & 0x10u) cpu->gpr[31] = pc + 8u;
    return conditional_branch(cpu, pc, insn, taken);
}

INTERP_HANDLER int exec_jump(CPUState* cpu, u32 pc, u32 insn, u32* next_pc) {
    const u32 target = mips_jump_target(pc, insn);
    if (mips_op(insn) == MIPS_OP_JAL) {
        cpu->gpr[31] = pc + 8u;
        if (run_slot(cpu, pc)) return 1;
        return interp_call_handle(cpu, pc, target, 0, 31, next_pc);
    }
    if (run_slot(cpu, pc)) return 1;
    cpu->pc = target;
    return 1;
}

// BEQ, BNE, BLEZ, BGTZ.
INTERP_HANDLER int exec_branch(CPUState* cpu, u32 pc, u32 insn) {
    const u32 op = mips_op(insn);
    const u32 a = cpu->gpr[mips_rs(insn)];
    int taken;
    if (op <= MIPS_OP_BNE)
        taken = (a == cpu->gpr[mips_rt(insn)]) == (op == MIPS_OP_BEQ);
    else
        taken = (static_cast<i32>(a) <= 0) == (op == MIPS_OP_BLEZ);
    if (const PsxInterpSiteHooks* h = g_interp_site_hooks) taken = ws_branch(h, pc, insn, a, taken);
    return conditional_branch(cpu, pc, insn, taken);
}

// The rare steps before an instruction: the kernel-region load delay's
// commit side, the mod instruction hook and the draw-distance clamp.
INTERP_COLD void exec_prologue_rare(CPUState* cpu, u32 pc, u32 insn) {
    if (s_ld_pend_armed) ld_delay_commit_side(cpu, insn);
    if (g_psx_mod_instruction_hooks != 0) psx_mod_instruction(cpu, pc, insn);
    const PsxInterpSiteHooks* h = g_interp_site_hooks;
    if (h && h->draw_distance_clamp_find) draw_distance_clamp(cpu, h, pc, insn);
}

// MFC0/CFC0 read their register before the fetch and the step, which can
// service devices.
INTERP_HANDLER int exec_cop0_instruction(CPUState* cpu, u32 pc, u32 insn) {
    const u32 cop0_value = cpu->cop0[mips_rd(insn)];
    interp_icache(cpu, pc);
    interp_cycle_step(cpu, decoded(pc, insn));
    return exec_cop0(cpu, pc, insn, cop0_value);
}

// ============================================================ one instruction

// Dispatch index: the primary opcode, or 64 + funct for SPECIAL.
constexpr u32 k_special_base = 64;
constexpr u32 dispatch_kind(u32 insn) {
    return mips_op(insn) != MIPS_OP_SPECIAL ? mips_op(insn) : k_special_base + mips_funct(insn);
}

// The plain result of an ALU or shift instruction: its destination, value
// and the two operands the precision tracking is told.
struct AluResult {
    u32 dst, v, op1, op2;
};

// 1 when kind is an ALU or shift instruction, with its plain result.
static inline __attribute__((always_inline)) int plain_alu(u32 kind, u32 insn, u32 a, u32 b, AluResult* o) {
    const u32 rd = mips_rd(insn), rt = mips_rt(insn), sa = mips_sa(insn);
    const u32 simm = mips_simm(insn), zimm = mips_imm(insn);
    switch (kind) {
    case k_special_base + MIPS_FN_SLL: *o = {rd, b << sa, b, sa}; return 1;
    case k_special_base + MIPS_FN_SRL: *o = {rd, b >> sa, b, sa}; return 1;
    case k_special_base + MIPS_FN_SRA: *o = {rd, psx_sra(b, sa), b, sa}; return 1;
    case k_special_base + MIPS_FN_SLLV: *o = {rd, b << (a & 31u), b, a}; return 1;
    case k_special_base + MIPS_FN_SRLV: *o = {rd, b >> (a & 31u), b, a}; return 1;
    case k_special_base + MIPS_FN_SRAV: *o = {rd, psx_sra(b, a), b, a}; return 1;
    case k_special_base + MIPS_FN_ADD:  // no overflow trap
    case k_special_base + MIPS_FN_ADDU: *o = {rd, a + b, a, b}; return 1;
    case k_special_base + MIPS_FN_SUB:  // no overflow trap
    case k_special_base + MIPS_FN_SUBU: *o = {rd, a - b, a, b}; return 1;
    case k_special_base + MIPS_FN_AND: *o = {rd, a & b, a, b}; return 1;
    case k_special_base + MIPS_FN_OR: *o = {rd, a | b, a, b}; return 1;
    case k_special_base + MIPS_FN_XOR: *o = {rd, a ^ b, a, b}; return 1;
    case k_special_base + MIPS_FN_NOR: *o = {rd, ~(a | b), a, b}; return 1;
    case k_special_base + MIPS_FN_SLT: *o = {rd, psx_slt(a, b), a, b}; return 1;
    case k_special_base + MIPS_FN_SLTU: *o = {rd, psx_sltu(a, b), a, b}; return 1;
    case MIPS_OP_ADDI:  // no overflow trap
    case MIPS_OP_ADDIU: *o = {rt, a + simm, a, simm}; return 1;
    case MIPS_OP_SLTI: *o = {rt, psx_slt(a, simm), a, simm}; return 1;
    case MIPS_OP_SLTIU: *o = {rt, psx_sltu(a, simm), a, simm}; return 1;
    case MIPS_OP_ANDI: *o = {rt, a & zimm, a, zimm}; return 1;
    case MIPS_OP_ORI: *o = {rt, a | zimm, a, zimm}; return 1;
    case MIPS_OP_XORI: *o = {rt, a ^ zimm, a, zimm}; return 1;
    case MIPS_OP_LUI: *o = {rt, zimm << 16, a, zimm}; return 1;
    default: return 0;
    }
}

// The widescreen sites of the ALU instructions replace the plain value.
INTERP_COLD void ws_alu(CPUState* cpu, const PsxInterpSiteHooks* h, u32 pc, u32 kind, u32 insn, u32 a, u32 b,
                        AluResult* o) {
    switch (kind) {
    case MIPS_OP_ADDI: o->v = ws_addi(h, pc, insn, a, 0); break;
    case MIPS_OP_ADDIU: o->v = ws_addi(h, pc, insn, a, 1); break;
    case MIPS_OP_SLTI: o->v = ws_slti(cpu, h, pc, insn, a, o->v); break;
    case MIPS_OP_SLTIU: o->v = ws_sltiu(h, pc, insn, a, o->v); break;
    case MIPS_OP_ORI: o->v = ws_ori(h, pc, insn, o->v); break;
    case MIPS_OP_LUI: o->v = ws_lui(h, pc, insn, o->v); break;
    case k_special_base + MIPS_FN_SLT: o->v = ws_slt(cpu, h, pc, insn, a, b, o->v, 1); break;
    case k_special_base + MIPS_FN_SLTU: o->v = ws_slt(cpu, h, pc, insn, a, b, o->v, 0); break;
    case k_special_base + MIPS_FN_SUB:
    case k_special_base + MIPS_FN_SUBU:
        if (mips_rs(insn) == 0 && h->ws_is_cull_negsub_site && h->ws_x_margin && h->ws_is_cull_negsub_site(pc))
            o->v = 0u - (b + static_cast<u32>(h->ws_x_margin()));
        break;
    default: break;
    }
}

// LWC2 and SWC2.
INTERP_HANDLER int exec_cop2_memory(CPUState* cpu, u32 pc, u32 insn) {
    const u32 addr = cpu->gpr[mips_rs(insn)] + mips_simm(insn);
    const u32 rt = mips_rt(insn);
    psx_gte_stall(cpu);
    u32 v;
    if (mips_op(insn) == MIPS_OP_LWC2) {
        v = psx_cyc_lwc2_read(cpu, addr);
        gte_write_data(cpu, rt, v);
    } else {
        g_debug_last_store_pc = pc;
        v = gte_read_data(cpu, rt);
        cpu->write_word(addr, v);
        gte_precision_store_word(addr, rt);
    }
    INTERP_PGXP(psx_pgxp_cop2(cpu, insn, v, addr));
    return 0;
}

// Every instruction other than the ALU, shifts, loads and COP0, after its
// cycle step.
INTERP_HANDLER int exec_after_step(CPUState* cpu, u32 pc, u32 insn, u32* next_pc, u32 kind) {
    switch (kind) {
    case MIPS_OP_REGIMM: return exec_regimm(cpu, pc, insn, g_interp_site_hooks);
    case MIPS_OP_J:
    case MIPS_OP_JAL: return exec_jump(cpu, pc, insn, next_pc);
    case MIPS_OP_BEQ:
    case MIPS_OP_BNE:
    case MIPS_OP_BLEZ:
    case MIPS_OP_BGTZ: return exec_branch(cpu, pc, insn);
    case MIPS_OP_COP2: return exec_cop2(cpu, pc, insn);
    case MIPS_OP_SB:
    case MIPS_OP_SH:
    case MIPS_OP_SWL:
    case MIPS_OP_SW:
    case MIPS_OP_SWR: return exec_store(cpu, pc, insn, g_interp_site_hooks);
    case MIPS_OP_LWC2:
    case MIPS_OP_SWC2: return exec_cop2_memory(cpu, pc, insn);
    default:
        if (kind >= k_special_base) return exec_special_other(cpu, pc, insn, next_pc);
        return refuse(pc, insn, PSX_UNSUPPORTED_PRIMARY);
    }
}

// Executed-code marking.
static inline void mark_executed(u32 pc) {
    const u32 phys = pc & k_phys_mask;
    if (INTERP_LIKELY(!(pc & 3u) && phys < g_psx_ram_size)) {
        u32* word = &g_dirty_ram_exec_pc_bitmap[phys >> 7];
        if (INTERP_UNLIKELY(!((*word >> ((pc >> 2) & 31u)) & 1u))) {
            *word |= 1u << ((pc >> 2) & 31u);
            g_dirty_ram_exec_page_bitmap[phys >> 17] |= 1u << ((pc >> 12) & 31u);
        }
    }
}

// Every step of an instruction, in the order the model gives them.
INTERP_HANDLER int exec_one_general(CPUState* cpu, u32 pc, u32 insn, u32* next_pc) {
    if ((s_ld_pend_armed | g_psx_mod_instruction_hooks) != 0 || g_interp_site_hooks != nullptr)
        exec_prologue_rare(cpu, pc, insn);
    mark_executed(pc);
    *next_pc = pc + 4u;
    const u32 op = mips_op(insn);
    if (op == MIPS_OP_COP0) return exec_cop0_instruction(cpu, pc, insn);
    interp_icache(cpu, pc);
    // Loads step inside their load helpers (their decoded form is cached
    // too, so that the fast path takes them next time).
    const InterpDecoded* d = decoded(pc, insn);
    if (op - MIPS_OP_LB <= MIPS_OP_LWR - MIPS_OP_LB) return exec_load(cpu, pc, insn, g_interp_site_hooks);
    interp_cycle_step(cpu, d);

    const u32 kind = dispatch_kind(insn);
    const PsxInterpSiteHooks* h = g_interp_site_hooks;
    if (h != nullptr &&
        (kind == MIPS_OP_ADDI || kind == MIPS_OP_ADDIU || kind == k_special_base + MIPS_FN_ADDU ||
         kind == k_special_base + MIPS_FN_OR) &&
        backdrop_site(cpu, h, pc, insn))
        return 0;
    const u32 a = cpu->gpr[mips_rs(insn)], b = cpu->gpr[mips_rt(insn)];
    AluResult o;
    if (plain_alu(kind, insn, a, b, &o)) {
        if (h != nullptr) ws_alu(cpu, h, pc, kind, insn, a, b, &o);
        alu_set(cpu, insn, o.dst, o.v, o.op1, o.op2);
        return 0;
    }
    return exec_after_step(cpu, pc, insn, next_pc, kind);
}


// ============================================================ shortcut path

// The common case needs no call before the instruction itself: nothing
// rare is pending or installed (no kernel-region load value, mod hook,
// lockstep replay, precision tracking, conservative stepping, guest-cycle
// scale, site table or fast limit), the fetch hits the instruction cache
// (or the cache is off), the instruction's cycle commits short of the
// device service point, and its decoded form is cached. Each class then
// has its own handler, reached by one indirect tail call, which runs the
// same steps as the general path for that case.
using InterpFastHandler = int (*)(CPUState* cpu, const InterpDecoded* d, u64 commit_to, u32* next_pc);

// The tag word of the instruction cache for pc (bits 2-11 index it).
static inline u32 icache_tag(u32 pc) {
    u32 tag;
    std::memcpy(&tag, reinterpret_cast<const char*>(g_psx_icache_tv) + (pc & 0xFFCu), sizeof tag);
    return tag;
}

// The cycle step. Under the shortcut conditions the one-cycle charge is
// the commit of the open batch plus this cycle (commit_to), short of the
// device service point.
static inline __attribute__((always_inline)) void fast_step(CPUState* cpu, const InterpDecoded* d, u64 commit_to) {
    u8* c = cpu->ld_countdown;
    u8* cd = &c[cpu->ld_current & 31u];
    if (*cd) {
        --*cd;
    } else {
        psx_cycle_count = commit_to;
        g_psx_cyc_batch = 0;
        g_psx_cyc_batch_limit = 0;
    }
    if (INTERP_LIKELY(cpu->ld_pending == PSX_LD_NONE)) {
        // Nothing to commit: the "no register" slot takes the latency word
        // and the shadow stays as it is.
        c[d->clear[0]] = 0;
        c[d->clear[1]] = 0;
        c[d->clear[2]] = 0;
        c[PSX_LD_NONE] = static_cast<u8>(cpu->ld_latency);
        cpu->ld_last = PSX_LD_NONE;
    } else {
        interp_step_clear_and_commit(cpu, d);
    }
}

// ALU instructions: with no site table and no precision tracking their
// results are the plain ones.
template <u8 K>
static int fast_alu(CPUState* cpu, const InterpDecoded* d, u64 commit_to, u32*) {
    fast_step(cpu, d, commit_to);
    u32* r = cpu->gpr;
    const u32 a = r[d->rs], b = r[d->rt], imm = d->imm;
    u32 v;
    switch (K) {
    case k_kind_sll: v = b << imm; break;
    case k_kind_srl: v = b >> imm; break;
    case k_kind_sra: v = psx_sra(b, imm); break;
    case k_kind_sllv: v = b << (a & 31u); break;
    case k_kind_srlv: v = b >> (a & 31u); break;
    case k_kind_srav: v = psx_sra(b, a); break;
    case k_kind_addu: v = a + b; break;
    case k_kind_subu: v = a - b; break;
    case k_kind_and: v = a & b; break;
    case k_kind_or: v = a | b; break;
    case k_kind_xor: v = a ^ b; break;
    case k_kind_nor: v = ~(a | b); break;
    case k_kind_slt: v = psx_slt(a, b); break;
    case k_kind_sltu: v = psx_sltu(a, b); break;
    case k_kind_addiu: v = a + imm; break;
    case k_kind_slti: v = psx_slt(a, imm); break;
    case k_kind_sltiu: v = psx_sltu(a, imm); break;
    case k_kind_andi: v = a & imm; break;
    case k_kind_ori: v = a | imm; break;
    case k_kind_xori: v = a ^ imm; break;
    default: v = imm; break;  // LUI
    }
    r[d->dst] = v;
    r[0] = 0;
    return 0;
}

// An ALU instruction writing r0 (NOP among them).
static int fast_nop(CPUState* cpu, const InterpDecoded* d, u64 commit_to, u32*) {
    fast_step(cpu, d, commit_to);
    cpu->gpr[0] = 0;
    return 0;
}

// run_slot for a transfer on the shortcut path. Nothing has run since the
// transfer passed the shortcut's tests but its own step, so the slot needs
// only the tests of its own: its decoded form, its fetch and its cycle.
static inline __attribute__((always_inline)) int fast_run_slot(CPUState* cpu, u32 pc);

// BEQ, BNE, BLEZ, BGTZ (no site table to consult) and J: the condition
// before the delay slot, then the slot, then the transfer.
template <u8 K>
static int fast_branch(CPUState* cpu, const InterpDecoded* d, u64 commit_to, u32*) {
    fast_step(cpu, d, commit_to);
    const u32 a = cpu->gpr[d->rs], b = cpu->gpr[d->rt];
    const u32 pc = d->pc, target = d->imm;
    int taken;
    switch (K) {
    case k_kind_beq: taken = a == b; break;
    case k_kind_bne: taken = a != b; break;
    case k_kind_blez: taken = static_cast<i32>(a) <= 0; break;
    case k_kind_bgtz: taken = static_cast<i32>(a) > 0; break;
    default: taken = 1; break;  // J
    }
    if (fast_run_slot(cpu, pc)) return 1;
    cpu->pc = taken ? target : pc + 8u;
    return 1;
}

// SB, SH, SW (no site table to consult) through the CPU's write accessors.
template <u8 K>
static int fast_store(CPUState* cpu, const InterpDecoded* d, u64 commit_to, u32*) {
    fast_step(cpu, d, commit_to);
    // The entry is not read after the store: a device the store reaches
    // may interpret other code, which can reuse it.
    const u32 pc = d->pc, insn = d->insn;
    const u32 addr = cpu->gpr[d->rs] + d->imm;
    const u32 v = cpu->gpr[d->rt];
    if (K == k_kind_sb) {
        g_debug_last_store_pc = pc;
        cpu->write_byte(addr, v & 0xFFu);
    } else if (K == k_kind_sh) {
        if (addr & 1u) return raise_address_error(cpu, pc, addr, k_exc_ades);
        g_debug_last_store_pc = pc;
        cpu->write_half(addr, v & 0xFFFFu);
    } else {
        if (addr & 3u) return raise_address_error(cpu, pc, addr, k_exc_ades);
        g_debug_last_store_pc = pc;
        cpu->write_word(addr, v);
    }
    INTERP_PGXP(psx_pgxp_store(cpu, insn, addr, v));
    return 0;
}

// Every other instruction after its step, and COP0 (the general path).
static int fast_other(CPUState* cpu, const InterpDecoded* d, u64 commit_to, u32* next_pc) {
    fast_step(cpu, d, commit_to);
    const u32 insn = d->insn;
    return exec_after_step(cpu, d->pc, insn, next_pc, dispatch_kind(insn));
}

static int fast_general(CPUState* cpu, const InterpDecoded* d, u64, u32* next_pc) {
    return exec_one_general(cpu, d->pc, d->insn, next_pc);
}

// The batch after psx_cyc_charge(n), when that charge only adds to the
// batch (opening it if needed); 0 when it would need psx_cu_charge_slow.
// Valid while the scale is 1 and no replay, conservative stepping, device
// service or local accumulator is in force.
struct BatchState {
    u32 batch, limit;
};
static inline __attribute__((always_inline)) int batch_add(BatchState* st, u32 n) {
    const u32 b = st->batch;
    const u32 s = b + n;
    if (INTERP_UNLIKELY(s < b)) return 0;
    if (g_psx_cyc_bb_defer > 0 || (b != 0 && s < st->limit)) {
        st->batch = s;
        return 1;
    }
    if (b == 0 && psx_next_service_cycle > psx_cycle_count) {
        const u64 left = psx_next_service_cycle - psx_cycle_count;
        const u32 limit = left < PSX_CYC_BATCH_MAX ? static_cast<u32>(left) : PSX_CYC_BATCH_MAX;
        if (s < limit) {
            st->batch = s;
            st->limit = limit;
            return 1;
        }
    }
    return 0;
}

// Set by every load that left the main-RAM shortcut (the full load, a
// misaligned address, the precision or kernel-delay tail): only such a
// load can change the rare state, which a straight run then reads again.
static u8 s_load_left_shortcut = 1;

// The loads that leave the shortcut before anything has changed.
INTERP_HANDLER int fast_load_full(CPUState* cpu, const InterpDecoded* d) {
    s_load_left_shortcut = 1;
    return exec_load(cpu, d->pc, d->insn, nullptr);
}

INTERP_HANDLER int fast_load_misaligned(CPUState* cpu, const InterpDecoded* d, u32 addr) {
    s_load_left_shortcut = 1;
    return raise_address_error(cpu, d->pc, addr, k_exc_adel);
}

// The end of a load when precision tracking is on or the kernel-region
// load delay may apply: old is rt before the load.
INTERP_HANDLER int fast_load_tail(CPUState* cpu, const InterpDecoded* d, u32 addr, u32 old) {
    s_load_left_shortcut = 1;
    const u32 rt = d->rt;
    const int delayed = rt != 0 && d->kernel_delay;
    INTERP_PGXP(psx_pgxp_load(cpu, d->insn, addr, cpu->gpr[rt]));
    if (delayed) ld_delay_pend_side(cpu, rt, old);
    return 0;
}

// psx_cu_ram_load_timing of a load of rt based on rs, when both its
// charges only add to the batch; 0 (nothing changed) otherwise.
static inline __attribute__((always_inline)) int fast_load_timing(CPUState* cpu, u32 rs, u32 rt) {
    u8* c = cpu->ld_countdown;
    u8* cd = &c[cpu->ld_current & 31u];
    // A pending load of the same register is dropped into the r0 slot.
    u8 e = cpu->ld_pending;
    if (e == rt) e = 0;
    BatchState st{g_psx_cyc_batch, g_psx_cyc_batch_limit};
    if (INTERP_UNLIKELY((*cd == 0 && !batch_add(&st, 1)) ||
                        !batch_add(&st, e == PSX_LD_NONE ? PSX_LD_RAM_CHARGE_FIRST : PSX_LD_RAM_CHARGE_PENDING)))
        return 0;
    if (*cd) --*cd;
    if ((PSX_CU_LOAD_CLEAR_MASK >> rs) & 1u) c[rs] = 0;  // the base register's countdown
    c[e] = static_cast<u8>(cpu->ld_latency);
    cpu->ld_last = e;
    c[(e & 31u) | (cpu->ld_current & 31u)] = 0;
    cpu->ld_current = 0;
    cpu->ld_latency = PSX_LD_RAM_LATENCY;
    g_psx_cyc_batch = st.batch;
    g_psx_cyc_batch_limit = st.limit;
    cpu->ld_pending = static_cast<u8>(rt);
    return 1;
}

// The loads. A main-RAM load while nothing records or watches loads and
// its two charges (psx_cu_ram_load_timing's) only add to the batch is
// timed and read here; every other load takes exec_load before anything
// has changed.
template <u8 K>
static int fast_load(CPUState* cpu, const InterpDecoded* d, u64, u32*) {
    const u32 addr = cpu->gpr[d->rs] + d->imm;
    // Main RAM: the physical address is below the RAM window.
    constexpr u32 k_above_ram = k_phys_mask & ~(PSX_CU_RAM_WINDOW - 1u);
    if (INTERP_UNLIKELY((static_cast<u32>(g_ls_mode) | static_cast<u32>(g_ds_recording) |
                         static_cast<u32>(psx_in_device_service) | (addr & k_above_ram)) != 0 ||
                        g_psx_cyc_local_acc != nullptr || g_psx_load_delay < 0))
        return fast_load_full(cpu, d);
    if (K == k_kind_lb || K == k_kind_lbu) {
        // psx_cyc_load_byte reads RAM directly only under conditions of its own.
        if (INTERP_UNLIKELY((g_psx_poll_proof | g_ram_read_watch_active | g_dma_exec_depth) != 0 ||
                            addr >= 0xC0000000u))
            return fast_load_full(cpu, d);
    } else if (K == k_kind_lh || K == k_kind_lhu) {
        if (INTERP_UNLIKELY(addr & 1u)) return fast_load_misaligned(cpu, d, addr);
    } else if (K == k_kind_lw) {
        if (INTERP_UNLIKELY(addr & 3u)) return fast_load_misaligned(cpu, d, addr);
    }
    if (INTERP_LIKELY(g_psx_load_delay != 0) && INTERP_UNLIKELY(!fast_load_timing(cpu, d->rs, d->rt)))
        return fast_load_full(cpu, d);
    const u32 phys = addr & k_phys_mask;
    u32* rt = &cpu->gpr[d->rt];
    const u32 old = *rt;
    u32 v;
    if (K == k_kind_lb) {
        v = psx_sext8(g_psx_ram[phys & g_psx_ram_mask]);
    } else if (K == k_kind_lbu) {
        v = g_psx_ram[phys & g_psx_ram_mask];
    } else if (K == k_kind_lh || K == k_kind_lhu) {
        u16 hw;
        std::memcpy(&hw, g_psx_ram + (phys & g_psx_ram_mask), sizeof hw);
        v = K == k_kind_lh ? psx_sext16(hw) : hw;
    } else {
        u32 w;
        std::memcpy(&w, g_psx_ram + (phys & ~3u & g_psx_ram_mask), sizeof w);
        if (K == k_kind_lw)
            v = w;
        else if (K == k_kind_lwl)
            v = psx_lwl_merge(old, w, addr & 3u);
        else
            v = psx_lwr_merge(old, w, addr & 3u);
    }
    *rt = v;
    cpu->gpr[0] = 0;
    if (INTERP_UNLIKELY(g_pgxp_active != 0 || d->kernel_delay)) return fast_load_tail(cpu, d, addr, old);
    return 0;
}

// One handler per class, in the order of the class numbers.
static constexpr InterpFastHandler k_fast_handlers[] = {
    fast_general,
    fast_load<k_kind_lb>, fast_load<k_kind_lh>, fast_load<k_kind_lwl>, fast_load<k_kind_lw>,
    fast_load<k_kind_lbu>, fast_load<k_kind_lhu>, fast_load<k_kind_lwr>,
    fast_nop,
    fast_alu<k_kind_sll>, fast_alu<k_kind_srl>, fast_alu<k_kind_sra>,
    fast_alu<k_kind_sllv>, fast_alu<k_kind_srlv>, fast_alu<k_kind_srav>,
    fast_alu<k_kind_addu>, fast_alu<k_kind_subu>, fast_alu<k_kind_and>, fast_alu<k_kind_or>,
    fast_alu<k_kind_xor>, fast_alu<k_kind_nor>, fast_alu<k_kind_slt>, fast_alu<k_kind_sltu>,
    fast_alu<k_kind_addiu>, fast_alu<k_kind_slti>, fast_alu<k_kind_sltiu>, fast_alu<k_kind_andi>,
    fast_alu<k_kind_ori>, fast_alu<k_kind_xori>, fast_alu<k_kind_lui>,
    fast_branch<k_kind_beq>, fast_branch<k_kind_bne>, fast_branch<k_kind_blez>, fast_branch<k_kind_bgtz>,
    fast_branch<k_kind_j>,
    fast_store<k_kind_sb>, fast_store<k_kind_sh>, fast_store<k_kind_sw>,
    fast_other,
};
static_assert(sizeof k_fast_handlers / sizeof k_fast_handlers[0] == k_kind_count, "one handler per class");

INTERP_HANDLER int fast_mark_then_run(CPUState* cpu, const InterpDecoded* d, u64 commit_to, u32* next_pc) {
    mark_executed(d->pc);
    return k_fast_handlers[d->kind](cpu, d, commit_to, next_pc);
}

static inline __attribute__((always_inline)) int fast_run_slot(CPUState* cpu, u32 pc) {
    const u32 slot_pc = pc + 4u;
    s_exc_raised = 0;
    const u32 w = fetch_word(slot_pc);
    if (INTERP_UNLIKELY(mips_is_control_transfer(w))) {
        refuse(slot_pc, w, PSX_UNSUPPORTED_DELAY_SLOT_CT);
    } else {
        const InterpDecoded* d = decode_slot(slot_pc);
        const u64 commit_to = psx_cycle_count + g_psx_cyc_batch + 1u;
        u32 ignored;
        if (INTERP_LIKELY(d->insn == w && d->pc == slot_pc && commit_to < psx_next_service_cycle &&
                          (g_psx_icache_active == 0 || icache_tag(slot_pc) == slot_pc) &&
                          (*d->mark & d->mark_bit) != 0)) {
            ignored = slot_pc + 4u;
            k_fast_handlers[d->kind](cpu, d, commit_to, &ignored);
        } else {
            exec_one_fetched(cpu, slot_pc, w, &ignored);
        }
        ++g_dirty_ram_insns_run;
    }
    if (INTERP_LIKELY(!s_exc_raised)) return 0;
    s_exc_raised = 0;
    cpu->cop0[PSX_COP0_EPC] = pc;
    cpu->cop0[PSX_COP0_CAUSE] |= k_cause_bd;
    return 1;
}

// 1 while any rare state is pending or installed that keeps every
// instruction off the shortcut path: a kernel-region load value, a mod
// hook, a lockstep replay, precision tracking, conservative stepping, a
// guest-cycle scale other than 1, a site table, a fast limit or the
// instruction cache's full model. Only code that calls out of the
// interpreter (loads and stores reaching devices, the general path) can
// change it.
static inline __attribute__((always_inline)) int rare_state_set() {
    const u32 rare = static_cast<u32>(s_ld_pend_armed | g_psx_mod_instruction_hooks | g_ls_replay_active |
                                      g_pgxp_active | g_event_step_conservative) |
                     (g_psx_gcs_recip_q16 ^ PSX_GCS_ONE);
    const u64 rare_wide = reinterpret_cast<uintptr_t>(g_interp_site_hooks) | g_psx_cycle_fast_limit;
    return rare != 0 || rare_wide != 0 || g_psx_icache_active < 0;
}

// The shortcut's per-instruction tests once the rare state is known clear:
// the instruction's cycle commits short of the device service point, its
// decoded form is cached and its fetch hits the instruction cache (or the
// cache is off).
static inline __attribute__((always_inline)) int shortcut_ok(const InterpDecoded* d, u32 pc, u32 insn,
                                                             u64 commit_to) {
    return commit_to < psx_next_service_cycle && d->insn == insn && d->pc == pc &&
           (g_psx_icache_active == 0 || icache_tag(pc) == pc);
}

// exec_one_fetched's body. *kind is set to the instruction's class when it
// took the shortcut path, else to k_kind_count.
static inline __attribute__((always_inline)) int exec_one(CPUState* cpu, u32 pc, u32 insn, u32* next_pc,
                                                          u8* kind) {
    const InterpDecoded* d = decode_slot(pc);
    const u64 commit_to = psx_cycle_count + g_psx_cyc_batch + 1u;
    *kind = k_kind_count;
    if (INTERP_UNLIKELY(rare_state_set() || !shortcut_ok(d, pc, insn, commit_to)))
        return exec_one_general(cpu, pc, insn, next_pc);
    *next_pc = pc + 4u;
    // The class is read before the handler runs: a store may reach a device
    // that interprets other code, which can reuse the entry.
    const u8 k = d->kind;
    *kind = k;
    // A word not yet marked as executed (or a RAM mirror above the RAM
    // size, which mark_executed never marks) takes the marking first.
    if (INTERP_UNLIKELY(!(*d->mark & d->mark_bit))) return fast_mark_then_run(cpu, d, commit_to, next_pc);
    return k_fast_handlers[k](cpu, d, commit_to, next_pc);
}

int exec_one_fetched(CPUState* cpu, u32 pc, u32 insn, u32* next_pc) {
    u8 kind;
    return exec_one(cpu, pc, insn, next_pc, &kind);
}

// 1 for the classes whose handlers go on at pc + 4 unless they return 1:
// the loads, the ALU instructions and the stores (never a transfer, a call
// or COP0).
static constexpr int straight_kind(u8 kind) {
    return (kind >= k_kind_lb && kind <= k_kind_lui) || (kind >= k_kind_sb && kind <= k_kind_sw);
}
// 1 for the ALU classes (NOP among them), which change no state outside
// the CPU registers and the cycle model.
static constexpr int alu_only_kind(u8 kind) { return kind >= k_kind_nop && kind <= k_kind_lui; }
// 1 for the load classes.
static constexpr int load_kind(u8 kind) { return kind >= k_kind_lb && kind <= k_kind_lwr; }

// Where a straight run finds its words and its compiled rows, located
// once per run (it stays within one 4 KiB page): the host address of pc's
// word when pc lies in RAM or the BIOS ROM (null otherwise: fetch_word
// reads each word), and the row index entry of
// pc's word with the number of indexed words from pc on (null when pc is
// outside the window: each next pc is then looked up in full).
struct RunWindow {
    const u8* code;
    const u16* rows;
    u32 row_words;
    int rows_unknown;  // rows null, yet the run may reach the window: look each pc up
};

static inline __attribute__((always_inline)) void run_window(u32 pc, int check_rows, RunWindow* w) {
    const u32 phys = pc & k_phys_mask;
    if (phys < k_ram_window)
        w->code = g_psx_ram + (phys & g_psx_ram_mask);
    else if ((phys & k_rom_region_mask) == k_rom_phys)
        w->code = bios_rom + (phys & (PSX_ROM_SIZE - 1u));
    else
        w->code = nullptr;
    w->rows = nullptr;
    w->row_words = 0;
    w->rows_unknown = 0;
    if (check_rows) {
        const PsxDispatchTables* t = g_psx_dispatch_tables;
        const u32 word = (phys - t->window_lo_phys) >> 2;
        if (!(pc & 3u) && word < t->window_words) {
            w->rows = t->index + word;
            w->row_words = t->window_words - word;
        } else {
            // Below the window the run may still reach it within its page;
            // above it (or misaligned) no word has a row.
            const u64 lo = t->window_lo_phys;
            w->rows_unknown = t->window_words != 0 && phys < lo && static_cast<u64>(phys) + 0x1000u > lo;
        }
    }
}

// 1 when a compiled row starts at q, the i-th word after the run's first.
static inline __attribute__((always_inline)) int run_row_at(const RunWindow* w, u32 i, u32 q) {
    if (w->rows == nullptr) return w->rows_unknown && psx_game_lookup_inline(q) != nullptr;
    return i < w->row_words && w->rows[i] != 0 && psx_game_lookup_inline(q) != nullptr;
}

// The shortcut handler of a class, called directly so that the small ones
// are inlined into the run.
static inline __attribute__((always_inline)) int run_fast(u8 kind, CPUState* cpu, const InterpDecoded* d,
                                                          u64 commit_to, u32* next_pc) {
    switch (kind) {
    case k_kind_nop: return fast_nop(cpu, d, commit_to, next_pc);
    case k_kind_sll: return fast_alu<k_kind_sll>(cpu, d, commit_to, next_pc);
    case k_kind_srl: return fast_alu<k_kind_srl>(cpu, d, commit_to, next_pc);
    case k_kind_sra: return fast_alu<k_kind_sra>(cpu, d, commit_to, next_pc);
    case k_kind_addu: return fast_alu<k_kind_addu>(cpu, d, commit_to, next_pc);
    case k_kind_subu: return fast_alu<k_kind_subu>(cpu, d, commit_to, next_pc);
    case k_kind_and: return fast_alu<k_kind_and>(cpu, d, commit_to, next_pc);
    case k_kind_or: return fast_alu<k_kind_or>(cpu, d, commit_to, next_pc);
    case k_kind_xor: return fast_alu<k_kind_xor>(cpu, d, commit_to, next_pc);
    case k_kind_slt: return fast_alu<k_kind_slt>(cpu, d, commit_to, next_pc);
    case k_kind_sltu: return fast_alu<k_kind_sltu>(cpu, d, commit_to, next_pc);
    case k_kind_addiu: return fast_alu<k_kind_addiu>(cpu, d, commit_to, next_pc);
    case k_kind_slti: return fast_alu<k_kind_slti>(cpu, d, commit_to, next_pc);
    case k_kind_sltiu: return fast_alu<k_kind_sltiu>(cpu, d, commit_to, next_pc);
    case k_kind_andi: return fast_alu<k_kind_andi>(cpu, d, commit_to, next_pc);
    case k_kind_ori: return fast_alu<k_kind_ori>(cpu, d, commit_to, next_pc);
    case k_kind_lui: return fast_alu<k_kind_lui>(cpu, d, commit_to, next_pc);
    case k_kind_lw: return fast_load<k_kind_lw>(cpu, d, commit_to, next_pc);
    case k_kind_lbu: return fast_load<k_kind_lbu>(cpu, d, commit_to, next_pc);
    default: return k_fast_handlers[kind](cpu, d, commit_to, next_pc);
    }
}

void exec_run_straight(CPUState* cpu, u32 pc, u32 end, u32 budget, int check_rows, InterpRun* out) {
    RunWindow w;
    run_window(pc, check_rows, &w);
    const int rows = w.rows != nullptr || w.rows_unknown;
    // The run ends once count reaches limit: the budget, or the word at end.
    const u32 words = end > pc ? (end - pc) >> 2 : 0;
    const u32 limit = budget < words ? budget : words;
    u32 count = 0;
    int rare = rare_state_set();
    for (;;) {
        u32 insn;
        if (INTERP_LIKELY(w.code != nullptr))
            std::memcpy(&insn, w.code + 4u * count, sizeof insn);
        else
            insn = fetch_word(pc);
        u32 next = pc + 4u;
        const InterpDecoded* d = decode_slot(pc);
        const u64 commit_to = psx_cycle_count + g_psx_cyc_batch + 1u;
        int r;
        u8 kind;
        // 1 when the instruction may have changed the rare state or seen a
        // refusal: it is read again if the run goes on.
        int called_out = 1;
        if (INTERP_LIKELY(!rare && shortcut_ok(d, pc, insn, commit_to) && (*d->mark & d->mark_bit))) {
            // exec_one's shortcut with the rare state known clear: an ALU
            // instruction leaves it so, and refuses nothing; so does a load
            // that stayed on the main-RAM shortcut.
            kind = d->kind;
            if (load_kind(kind)) {
                s_load_left_shortcut = 0;
                r = run_fast(kind, cpu, d, commit_to, &next);
                called_out = s_load_left_shortcut;
            } else {
                r = run_fast(kind, cpu, d, commit_to, &next);
                called_out = !alu_only_kind(kind);
            }
        } else {
            r = exec_one(cpu, pc, insn, &next, &kind);
            // An instruction that left the general path is classed by its word.
            if (kind == k_kind_count) kind = fast_kind(insn);
        }
        ++count;
        const u32 q = pc + 4u;
        // A refusal ends the run: the next one starts with the general
        // path's tests. (An instruction that did not call out refuses
        // nothing.)
        if (r != 0 || !straight_kind(kind) || count >= limit || (called_out && g_unsupported_seen) ||
            (rows && run_row_at(&w, count, q))) {
            out->pc = pc;
            out->insn = insn;
            out->next = next;
            out->r = r;
            out->count = count;
            return;
        }
        // The run goes on: the rare state is read again only after a call out.
        if (called_out) rare = rare_state_set();
        ++g_dirty_ram_insns_run;
        pc = q;
    }
}
