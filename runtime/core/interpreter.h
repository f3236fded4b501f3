// The MIPS R3000A interpreter: runs one already fetched guest instruction
// against the shared CPUState for code that has no valid compiled body.
// It charges the same cycles as compiled code, calls the same hooks, and
// models load delay slots exactly for code in kernel RAM and the BIOS ROM.
#pragma once
#include <cstring>

#include "runtime/core/cpu_state.h"
#include "runtime/core/memory.h"

// ---------------------------------------------------------------- report
// Unsupported-instruction report, shared with the dirty-RAM dispatch and
// the lockstep verifier. The dispatcher clears g_unsupported_seen before
// each run; a refused instruction sets all four fields.
extern u8 g_unsupported_seen;
extern u32 g_unsupported_pc;
extern u32 g_unsupported_insn;
extern const char* g_unsupported_reason;
extern u64 g_dirty_ram_aborts;     // refusals
// Delay slots the interpreter runs itself are counted in
// g_dirty_ram_insns_run (dirty_ram.h); the dispatcher counts the others.

// Refusal reasons.
extern const char* const PSX_UNSUPPORTED_DELAY_SLOT_CT;  // "control-transfer in delay slot"
extern const char* const PSX_UNSUPPORTED_PRIMARY;        // "primary opcode"
extern const char* const PSX_UNSUPPORTED_REGIMM;         // "REGIMM rt"
extern const char* const PSX_UNSUPPORTED_COP2;           // "COP2 op"
extern const char* const PSX_UNSUPPORTED_COP0;           // "COP0 op"

// ---------------------------------------------------------------- execution
// Executes insn, fetched from guest address pc. *next_pc is set to pc + 4
// first. Returns 0 to continue at *next_pc (a completed call may have
// changed it), 1 when control left the straight line: cpu->pc then holds
// the next guest pc (branch or jump target, exception vector, resume
// point), or 0 when a lower level took over (a bail or an escape). A
// refused instruction is not executed and returns 1 with the report set.
int exec_one_fetched(CPUState* cpu, u32 pc, u32 insn, u32* next_pc);
// A straight run: executes the instructions from pc on, each exactly as
// exec_one_fetched would, and goes on to the next word while the last one
// was a load, an ALU instruction or a store that returned 0 with nothing
// refused, fewer than budget ran, the next pc lies below end and (with
// check_rows) no compiled row starts there. Every instruction but the last
// is counted in g_dirty_ram_insns_run; out describes the last one as
// exec_one_fetched's caller would see it. The dispatcher gives end and
// budget so that it would have gone on at each of those next pcs itself.
struct InterpRun {
    u32 pc;     // the last instruction run
    u32 insn;   // its word
    u32 next;   // its *next_pc
    int r;      // its result
    u32 count;  // instructions run (at least 1)
};
void exec_run_straight(CPUState* cpu, u32 pc, u32 end, u32 budget, int check_rows, InterpRun* out);
// Runs the delay slot at slot_pc (a control transfer there is refused).
void exec_delay_slot(CPUState* cpu, u32 slot_pc);
// Raw instruction fetch: the word at addr's physical address, RAM mirrors
// folded; the scratchpad and the BIOS ROM are read from their arrays and
// every other address gives 0. No cycles, no MMIO; addr is word aligned
// (the low two bits are ignored). Never reads outside the guest arrays.
inline u32 fetch_word(u32 addr) {
    const u32 phys = addr & 0x1FFFFFFCu;
    const u8* src;
    if (phys < 0x800000u)
        src = g_psx_ram + (phys & g_psx_ram_mask);
    else if ((phys & ~(PSX_SCRATCH_SIZE - 1u)) == 0x1F800000u)
        src = scratchpad + (phys & (PSX_SCRATCH_SIZE - 1u));
    else if ((phys & 0x1FF80000u) == 0x1FC00000u)
        src = bios_rom + (phys & (PSX_ROM_SIZE - 1u));
    else
        return 0;
    u32 w;
    std::memcpy(&w, src, sizeof w);
    return w;
}
// 1 when word plausibly encodes an instruction the interpreter runs.
int dirty_ram_word_looks_decodable(u32 word);

// ---------------------------------------------------------------- load delay
// The kernel-region load delay (one pending register value), shared with
// the dirty-RAM dispatch, which flushes, discards, saves and restores it.
struct DirtyRamLdDelay {
    u32 rt;
    u32 val;
    u32 age;
    u32 armed;
};
// Writes a pending value into regs (when armed) and forces regs[0] to 0.
void dirty_ram_ld_delay_flush(u32* regs);
void dirty_ram_ld_delay_discard();
void dirty_ram_ld_delay_save(DirtyRamLdDelay* out);
void dirty_ram_ld_delay_restore(const DirtyRamLdDelay* in);

// ---------------------------------------------------------------- sites
// Per-site replacements that the widescreen, draw-distance and backdrop
// components apply to interpreted code. The owners install one table; with
// none installed (null) every instruction keeps its plain result and the
// interpreter pays a single test per instruction. Null members count as
// "no site".
struct PsxInterpSiteHooks {
    // Draw-distance clamp: 1 when (pc, insn) is a live clamp site; gives
    // the register and its limit.
    int (*draw_distance_clamp_find)(u32 pc, u32 insn, u32* reg, i32* limit);
    // Widescreen margins.
    i32 (*ws_x_margin)();
    i32 (*ws_activation_margin)();
    int (*ws_auto_cull_on)();
    // Branches.
    int (*ws_is_cull_branch_keep_site)(u32 pc);
    int (*ws_masked_reject_site)(u32 pc, u32 insn, u32 v, int taken);
    int (*ws_nclip_branch)(u32 pc, u32 insn, i32 v, int taken);
    int (*ws_is_cull_bltz_site)(u32 pc);
    int (*ws_cull_bltz)(i32 x);
    int (*ws_cull_bltz_site)(u32 pc);
    int (*ws_is_cull_bgez_site)(u32 pc);
    int (*ws_cull_bgez)(i32 x);
    // ALU.
    int (*ws_angle_site)(u32 pc, u32 insn, int* out);
    int (*ws_is_signed_x_bound_site)(u32 pc, u32 insn);
    i32 (*ws_screen_x_bound)(i32 imm);
    i32 (*ws_player_x_bound)(i32 v);
    int (*ws_is_cull_bias_lower_site)(u32 pc);
    int (*ws_is_cull_bias_site)(u32 pc);
    int (*ws_aspect_cone_site)(const u32 gpr[32], u32 pc, u32 insn, int vanilla, int* out);
    int (*ws_cull_keep_site)(u32 pc, u32 insn, int vanilla, int* out);
    int (*ws_cull_scale_site)(u32 pc, u32 insn, i32 a, i32 b, int* out);
    int (*ws_is_cull_depth_site)(u32 pc);
    i32 (*ws_depth_bound)(i32 imm);
    int (*ws_is_cull_slti_lower_site)(u32 pc);
    int (*ws_cull_slti_lower)(i32 x, u32 insn);
    int (*ws_is_cull_slti_site)(u32 pc);
    int (*ws_is_cull_w_imm)(u32 imm);
    int (*ws_cull_site)(u32 pc);
    int (*ws_cull_slti)(i32 x, i32 imm);
    int (*ws_is_cull_vxrange_site)(u32 pc);
    int (*ws_cull_vxrange)(u32 x, u32 insn);
    int (*ws_is_cull_range_site)(u32 pc);
    int (*ws_cull_sltiu)(i32 x, u32 imm);
    int (*ws_is_cull_negsub_site)(u32 pc);
    // Loads and stores.
    int (*ws_is_local_viewport_width_site)(u32 pc);
    u32 (*ws_local_viewport_width)(u32 v);
    int (*ws_is_cull_plane_nx_site)(u32 pc);
    i32 (*ws_plane_nx)(i32 v);
    int (*ws_is_cull_xclip_load_site)(u32 pc);
    u32 (*ws_xclip_bound)(u32 v);
    i32 (*ws_clip_edge_load)(u32 pc, i32 v);
    int (*ws_is_backdrop_site)(u32 pc);
    i32 (*ws_backdrop_x)(i32 half);
    // Backdrop sites (ADDI, ADDIU, ADDU, OR while the preload is on): 1
    // when pc is a backdrop site and its value was written instead of
    // executing the instruction.
    int (*ws_backdrop_preload)();
    int (*ws_backdrop_site)(CPUState* cpu, u32 pc, u32 insn);
};
extern const PsxInterpSiteHooks* g_interp_site_hooks;

// Clears the load delay and the unsupported report (test and boot resets).
void interp_reset();
