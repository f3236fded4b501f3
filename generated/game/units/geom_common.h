// Shared helpers of the game's geometry unit (the geometry library core and
// the object sorter): guest register and GTE register numbers, and a cursor
// that steps through the instructions of one block, so that each guest
// instruction is charged once and a block charges exactly its instruction
// count. Included after runtime/core/compiled_unit.h.
#pragma once

namespace geom {

// Guest registers by their names.
enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, GP = 28, SP = 29, FP = 30, RA = 31,
};

// GTE data registers.
enum : u32 {
    G_VXY0 = 0, G_VZ0 = 1, G_VXY1 = 2, G_VZ1 = 3, G_VXY2 = 4, G_VZ2 = 5, G_RGBC = 6, G_OTZ = 7,
    G_IR0 = 8, G_IR1 = 9, G_IR2 = 10, G_IR3 = 11, G_SXY0 = 12, G_SXY1 = 13, G_SXY2 = 14,
    G_SZ0 = 16, G_SZ1 = 17, G_SZ2 = 18, G_SZ3 = 19, G_RGB0 = 20, G_RGB1 = 21, G_RGB2 = 22,
    G_MAC0 = 24, G_MAC1 = 25, G_MAC2 = 26, G_MAC3 = 27, G_LZCS = 30, G_LZCR = 31,
};

// GTE control registers.
enum : u32 {
    C_RT0 = 0, C_RT1 = 1, C_RT2 = 2, C_RT3 = 3, C_RT33 = 4, C_TRX = 5, C_TRY = 6, C_TRZ = 7,
    C_L33 = 12, C_LB3 = 20, C_OFX = 24, C_OFY = 25, C_H = 26, C_DQA = 27, C_DQB = 28,
    C_ZSF3 = 29, C_ZSF4 = 30, C_FLAG = 31,
};

// Control registers whose writes keep 16 bits sign-extended (or, for
// FLAG, go through the register file's own rules).
static inline bool ctrl_write_is_special(u32 r) {
    return r == C_RT33 || r == C_L33 || r == C_LB3 || r == C_H || r == C_DQA || r == C_ZSF3 || r == C_ZSF4 ||
           r == C_FLAG;
}

// Instruction words of the coprocessor-2 transfers and commands, for the
// GTE helpers and the precision hooks.
constexpr u32 mfc2_word(u32 rt, u32 rd) { return 0x48000000u | (rt << 16) | (rd << 11); }
constexpr u32 cfc2_word(u32 rt, u32 rd) { return 0x48400000u | (rt << 16) | (rd << 11); }
constexpr u32 mtc2_word(u32 rt, u32 rd) { return 0x48800000u | (rt << 16) | (rd << 11); }
constexpr u32 ctc2_word(u32 rt, u32 rd) { return 0x48C00000u | (rt << 16) | (rd << 11); }
constexpr u32 cop2_word(u32 cmd) { return 0x4A000000u | (cmd & 0x01FFFFFFu); }
constexpr u32 lwc2_word(u32 rt, u32 base, u32 off) { return 0xC8000000u | (base << 21) | (rt << 16) | (off & 0xFFFFu); }
constexpr u32 swc2_word(u32 rt, u32 base, u32 off) { return 0xE8000000u | (base << 21) | (rt << 16) | (off & 0xFFFFu); }

// The instructions of one block, from its first address on. Each call is
// one guest instruction; pad() charges the block's remaining instructions
// (delay-slot nops and the like) so that the block costs its given count.
struct Ins {
    CPUState* cpu;
    u32 pc;
    u32 end;

    Ins(CPUState* c, u32 start, u32 ninsns) : cpu(c), pc(start), end(start + 4u * ninsns) {}

    u32& r(u32 i) { return cpu->gpr[i & 31u]; }
    // An instruction that reads or writes the registers of mask.
    void op(u32 mask) {
        psx_cyc_step(cpu, mask);
        pc += 4u;
    }
    // An ALU instruction writing v into rd.
    void set(u32 rd, u32 v, u32 mask = 0) {
        op(mask | PSX_RM(rd));
        psx_cu_set(cpu, rd, v);
    }
    // Nops until k instructions of the block are left.
    void pad(u32 k = 0) {
        while (pc + 4u * k < end) op(0);
    }
    // Loads and stores by their instruction words (16-bit signed offsets),
    // timed, through the accessors and told to the precision tracking.
    static constexpr u32 mem_word(u32 op, u32 rt, u32 base, u32 off) {
        return (op << 26) | ((base & 31u) << 21) | ((rt & 31u) << 16) | (off & 0xFFFFu);
    }
    u32 load(u32 op, u32 rt, u32 base, u32 off) {
        psx_cu_load(cpu, pc, mem_word(op, rt, base, off));
        pc += 4u;
        return r(rt);
    }
    u32 lw(u32 rt, u32 base, u32 off) { return load(PSX_OP_LW, rt, base, off); }
    u32 lh(u32 rt, u32 base, u32 off) { return load(PSX_OP_LH, rt, base, off); }
    u32 lhu(u32 rt, u32 base, u32 off) { return load(PSX_OP_LHU, rt, base, off); }
    u32 lbu(u32 rt, u32 base, u32 off) { return load(PSX_OP_LBU, rt, base, off); }
    void sw(u32 rt, u32 base, u32 off) {
        psx_cu_store(cpu, pc, mem_word(PSX_OP_SW, rt, base, off));
        pc += 4u;
    }
    void sb(u32 rt, u32 base, u32 off) {
        psx_cu_store(cpu, pc, mem_word(PSX_OP_SB, rt, base, off));
        pc += 4u;
    }
    void sh(u32 rt, u32 base, u32 off) {
        psx_cu_store(cpu, pc, mem_word(PSX_OP_SH, rt, base, off));
        pc += 4u;
    }
    // A shift or other ALU result told to the precision tracking.
    void alu(u32 insn, u32 rd, u32 v, u32 op1, u32 op2, u32 mask) {
        op(mask | PSX_RM(rd));
        psx_cu_alu(cpu, insn, rd, v, op1, op2);
    }
    void mtc2(u32 rt, u32 rd) {
        psx_cu_mtc2(cpu, pc, mtc2_word(rt, rd));
        pc += 4u;
    }
    void mfc2(u32 rt, u32 rd) {
        psx_cu_mfc2(cpu, pc, mfc2_word(rt, rd));
        pc += 4u;
    }
    void cfc2(u32 rt, u32 rd) {
        psx_cu_cfc2(cpu, pc, cfc2_word(rt, rd));
        pc += 4u;
    }
    // CTC2: wait for the unit; the 16-bit registers go through the
    // register file's write, the others are stored whole.
    void ctc2(u32 rt, u32 rd) {
        psx_cu_insn(cpu, pc, 0);
        psx_gte_stall(cpu);
        const u32 v = r(rt);
        if (ctrl_write_is_special(rd))
            gte_write_ctrl(cpu, rd, v);
        else
            cpu->gte_ctrl[rd] = v;
        psx_pgxp_cop2(cpu, ctc2_word(rt, rd), v, 0);
        pc += 4u;
    }
    void lwc2(u32 rt, u32 base, u32 off) {
        psx_cu_lwc2(cpu, pc, lwc2_word(rt, base, off));
        pc += 4u;
    }
    void swc2(u32 rt, u32 base, u32 off) {
        psx_cu_swc2(cpu, pc, swc2_word(rt, base, off));
        pc += 4u;
    }
    void cop2(u32 cmd) {
        psx_cu_cop2(cpu, pc, cop2_word(cmd));
        pc += 4u;
    }
    // MULTU rs, rt: both halves of the unsigned product, with its latency.
    void multu(u32 rs, u32 rt) {
        op(PSX_RM(rs) | PSX_RM(rt));
        const PsxHiLo p = psx_multu(r(rs), r(rt));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_pgxp_muldiv(cpu, (rs << 21) | (rt << 16) | 0x19u, p.hi, p.lo, r(rs), r(rt));
        psx_muldiv_set(cpu, psx_mult_latency_u(r(rs)));
    }
    // MFLO rd: waits for the multiplier.
    void mflo(u32 rd) {
        op(PSX_RM(rd));
        psx_muldiv_stall(cpu);
        psx_cu_set(cpu, rd, cpu->lo);
    }
};

// The upper half a LUI loads for an address reached with a signed 16-bit
// offset.
constexpr u32 hi_of(u32 a) { return (a + 0x8000u) & 0xFFFF0000u; }

// Arithmetic shift right by 12 (floor of a 4.12 product).
static inline u32 sra12(u32 v) { return psx_sra(v, 12); }
static inline u32 sext16(u32 v) { return psx_sext16(v & 0xFFFFu); }

}  // namespace geom
