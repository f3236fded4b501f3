// MIPS R3000A instruction decoding shared by the interpreter, the cycle
// model, compiled code (its per-instruction step masks), the trap and
// trampoline recognisers and the diagnostics: instruction fields, opcode
// numbers, control-transfer and load/store classification, and the
// register-role tables from which the cycle step's register masks are built.
// Everything here is constexpr so that masks can be compile-time constants.
#pragma once
#include "runtime/core/types.h"

// ---------------------------------------------------------------- fields
constexpr u32 mips_op(u32 insn) { return insn >> 26; }
constexpr u32 mips_rs(u32 insn) { return (insn >> 21) & 31u; }
constexpr u32 mips_rt(u32 insn) { return (insn >> 16) & 31u; }
constexpr u32 mips_rd(u32 insn) { return (insn >> 11) & 31u; }
constexpr u32 mips_sa(u32 insn) { return (insn >> 6) & 31u; }
constexpr u32 mips_funct(u32 insn) { return insn & 63u; }
constexpr u32 mips_imm(u32 insn) { return insn & 0xFFFFu; }  // zero-extended
constexpr u32 mips_simm(u32 insn) { return static_cast<u32>(static_cast<i32>(static_cast<i16>(insn & 0xFFFFu))); }
constexpr u32 mips_target(u32 insn) { return insn & 0x03FFFFFFu; }
// SYSCALL/BREAK code field (bits 6-25).
constexpr u32 mips_code20(u32 insn) { return (insn >> 6) & 0xFFFFFu; }
// COP2 command word as the GTE takes it (bits 0-24).
constexpr u32 mips_cop2_command(u32 insn) { return insn & 0x01FFFFFFu; }

// Branch target of a conditional branch at pc.
constexpr u32 mips_branch_target(u32 pc, u32 insn) { return pc + 4u + (mips_simm(insn) << 2); }
// Target of J/JAL at pc (the delay slot's 256 MiB region).
constexpr u32 mips_jump_target(u32 pc, u32 insn) { return ((pc + 4u) & 0xF0000000u) | (mips_target(insn) << 2); }

// ---------------------------------------------------------------- opcodes
enum : u32 {
    MIPS_OP_SPECIAL = 0x00, MIPS_OP_REGIMM = 0x01, MIPS_OP_J = 0x02, MIPS_OP_JAL = 0x03,
    MIPS_OP_BEQ = 0x04, MIPS_OP_BNE = 0x05, MIPS_OP_BLEZ = 0x06, MIPS_OP_BGTZ = 0x07,
    MIPS_OP_ADDI = 0x08, MIPS_OP_ADDIU = 0x09, MIPS_OP_SLTI = 0x0A, MIPS_OP_SLTIU = 0x0B,
    MIPS_OP_ANDI = 0x0C, MIPS_OP_ORI = 0x0D, MIPS_OP_XORI = 0x0E, MIPS_OP_LUI = 0x0F,
    MIPS_OP_COP0 = 0x10, MIPS_OP_COP1 = 0x11, MIPS_OP_COP2 = 0x12, MIPS_OP_COP3 = 0x13,
    MIPS_OP_LB = 0x20, MIPS_OP_LH = 0x21, MIPS_OP_LWL = 0x22, MIPS_OP_LW = 0x23,
    MIPS_OP_LBU = 0x24, MIPS_OP_LHU = 0x25, MIPS_OP_LWR = 0x26,
    MIPS_OP_SB = 0x28, MIPS_OP_SH = 0x29, MIPS_OP_SWL = 0x2A, MIPS_OP_SW = 0x2B, MIPS_OP_SWR = 0x2E,
    MIPS_OP_LWC0 = 0x30, MIPS_OP_LWC2 = 0x32, MIPS_OP_SWC0 = 0x38, MIPS_OP_SWC2 = 0x3A,
};
// SPECIAL function codes.
enum : u32 {
    MIPS_FN_SLL = 0x00, MIPS_FN_SRL = 0x02, MIPS_FN_SRA = 0x03,
    MIPS_FN_SLLV = 0x04, MIPS_FN_SRLV = 0x06, MIPS_FN_SRAV = 0x07,
    MIPS_FN_JR = 0x08, MIPS_FN_JALR = 0x09, MIPS_FN_SYSCALL = 0x0C, MIPS_FN_BREAK = 0x0D,
    MIPS_FN_MFHI = 0x10, MIPS_FN_MTHI = 0x11, MIPS_FN_MFLO = 0x12, MIPS_FN_MTLO = 0x13,
    MIPS_FN_MULT = 0x18, MIPS_FN_MULTU = 0x19, MIPS_FN_DIV = 0x1A, MIPS_FN_DIVU = 0x1B,
    MIPS_FN_ADD = 0x20, MIPS_FN_ADDU = 0x21, MIPS_FN_SUB = 0x22, MIPS_FN_SUBU = 0x23,
    MIPS_FN_AND = 0x24, MIPS_FN_OR = 0x25, MIPS_FN_XOR = 0x26, MIPS_FN_NOR = 0x27,
    MIPS_FN_SLT = 0x2A, MIPS_FN_SLTU = 0x2B,
};
// REGIMM rt codes.
enum : u32 { MIPS_RI_BLTZ = 0x00, MIPS_RI_BGEZ = 0x01, MIPS_RI_BLTZAL = 0x10, MIPS_RI_BGEZAL = 0x11 };
// Coprocessor rs codes (COP0 and COP2).
enum : u32 {
    MIPS_COP_MF = 0x00, MIPS_COP_CF = 0x02, MIPS_COP_MT = 0x04, MIPS_COP_CT = 0x06, MIPS_COP_CO = 0x10,
};
// COP0 RFE (rs 0x10, funct 0x10).
constexpr u32 MIPS_COP0_FN_RFE = 0x10;

// ---------------------------------------------------------------- classes
// J, JAL, BEQ, BNE, BLEZ, BGTZ, any REGIMM, JR and JALR.
constexpr bool mips_is_control_transfer(u32 insn) {
    u32 op = mips_op(insn);
    if (op >= MIPS_OP_REGIMM && op <= MIPS_OP_BGTZ) return true;
    return op == MIPS_OP_SPECIAL && (mips_funct(insn) == MIPS_FN_JR || mips_funct(insn) == MIPS_FN_JALR);
}
// LB, LH, LWL, LW, LBU, LHU, LWR (general-register loads).
constexpr bool mips_is_load(u32 insn) { return mips_op(insn) >= MIPS_OP_LB && mips_op(insn) <= MIPS_OP_LWR; }
// SB, SH, SWL, SW, SWR (general-register stores).
constexpr bool mips_is_store(u32 insn) {
    u32 op = mips_op(insn);
    return (op >= MIPS_OP_SB && op <= MIPS_OP_SW) || op == MIPS_OP_SWR;
}
// The register a call instruction links into: 31 for JAL, BLTZAL and
// BGEZAL, rd for JALR; 0 for every other instruction (and for JALR r0).
constexpr u32 mips_link_reg(u32 insn) {
    u32 op = mips_op(insn);
    if (op == MIPS_OP_JAL) return 31;
    if (op == MIPS_OP_REGIMM && (mips_rt(insn) & 0x1Eu) == 0x10u) return 31;
    if (op == MIPS_OP_SPECIAL && mips_funct(insn) == MIPS_FN_JALR) return mips_rd(insn);
    return 0;
}

// ---------------------------------------------------------------- roles
// Register roles of the cycle step: bit 0 = rs, bit 1 = rt, bit 2 = rd,
// bit 3 = r31. Loads name only rs (their load helper handles rt) and the
// coprocessor instructions name none, as the cycle model expects.
enum : u8 { MIPS_ROLE_RS = 1, MIPS_ROLE_RT = 2, MIPS_ROLE_RD = 4, MIPS_ROLE_R31 = 8 };

// Roles by primary opcode; 0x00 defers to the SPECIAL table, 0x01 adds r31
// only for the linking forms (rt & 0x1E = 0x10).
inline constexpr u8 op_roles[64] = {
    0, MIPS_ROLE_RS, 0, MIPS_ROLE_R31,                                                       // 00-03
    MIPS_ROLE_RS | MIPS_ROLE_RT, MIPS_ROLE_RS | MIPS_ROLE_RT, MIPS_ROLE_RS, MIPS_ROLE_RS,     // 04-07
    MIPS_ROLE_RS | MIPS_ROLE_RT, MIPS_ROLE_RS | MIPS_ROLE_RT, MIPS_ROLE_RS | MIPS_ROLE_RT,    // 08-0A
    MIPS_ROLE_RS | MIPS_ROLE_RT, MIPS_ROLE_RS | MIPS_ROLE_RT, MIPS_ROLE_RS | MIPS_ROLE_RT,    // 0B-0D
    MIPS_ROLE_RS | MIPS_ROLE_RT, MIPS_ROLE_RT,                                                // 0E-0F
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                                            // 10-1F
    MIPS_ROLE_RS, MIPS_ROLE_RS, MIPS_ROLE_RS, MIPS_ROLE_RS,                                   // 20-23
    MIPS_ROLE_RS, MIPS_ROLE_RS, MIPS_ROLE_RS, 0,                                              // 24-27
    MIPS_ROLE_RS | MIPS_ROLE_RT, MIPS_ROLE_RS | MIPS_ROLE_RT, MIPS_ROLE_RS | MIPS_ROLE_RT,    // 28-2A
    MIPS_ROLE_RS | MIPS_ROLE_RT, 0, 0, MIPS_ROLE_RS | MIPS_ROLE_RT, 0,                        // 2B-2F
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                                            // 30-3F
};

// Roles by SPECIAL function.
inline constexpr u8 special_roles[64] = {
    MIPS_ROLE_RT | MIPS_ROLE_RD, 0, MIPS_ROLE_RT | MIPS_ROLE_RD, MIPS_ROLE_RT | MIPS_ROLE_RD,  // 00-03
    MIPS_ROLE_RS | MIPS_ROLE_RT | MIPS_ROLE_RD, 0,                                            // 04-05
    MIPS_ROLE_RS | MIPS_ROLE_RT | MIPS_ROLE_RD, MIPS_ROLE_RS | MIPS_ROLE_RT | MIPS_ROLE_RD,    // 06-07
    MIPS_ROLE_RS | MIPS_ROLE_RD, MIPS_ROLE_RS | MIPS_ROLE_RD, 0, 0, 0, 0, 0, 0,                // 08-0F
    MIPS_ROLE_RD, MIPS_ROLE_RS, MIPS_ROLE_RD, MIPS_ROLE_RS, 0, 0, 0, 0,                       // 10-17
    MIPS_ROLE_RS | MIPS_ROLE_RT, MIPS_ROLE_RS | MIPS_ROLE_RT,                                 // 18-19
    MIPS_ROLE_RS | MIPS_ROLE_RT, MIPS_ROLE_RS | MIPS_ROLE_RT, 0, 0, 0, 0,                     // 1A-1F
    7, 7, 7, 7, 7, 7, 7, 7,                                                                   // 20-27
    0, 0, 7, 7, 0, 0, 0, 0,                                                                   // 28-2F
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                                            // 30-3F
};

// Role byte of an instruction (written without branches: the interpreter
// builds a mask for every instruction it runs).
constexpr u32 mips_roles(u32 insn) {
    const u32 op = mips_op(insn);
    const u32 table = op == MIPS_OP_SPECIAL ? special_roles[mips_funct(insn)] : op_roles[op];
    const u32 links = static_cast<u32>(op == MIPS_OP_REGIMM) & static_cast<u32>((mips_rt(insn) & 0x1Eu) == 0x10u);
    return table | (links << 3);
}

// The register mask of the per-instruction cycle step: bit n for every
// register the role byte names, r0 removed.
constexpr u32 psx_cyc_dep_res_mask(u32 insn) {
    const u32 roles = mips_roles(insn);
    const u32 mask = ((roles & 1u) << mips_rs(insn)) | (((roles >> 1) & 1u) << mips_rt(insn)) |
                     (((roles >> 2) & 1u) << mips_rd(insn)) | (((roles >> 3) & 1u) << 31);
    return mask & ~1u;
}

// General registers an instruction reads (r0 removed). Unlike the step
// roles this is the full data flow: loads read rs (LWL/LWR also rt),
// stores read rs and rt, MTC0/MTC2/CTC2 read rt.
constexpr u32 mips_read_mask(u32 insn) {
    u32 op = mips_op(insn), rs = 1u << mips_rs(insn), rt = 1u << mips_rt(insn), m = 0;
    switch (op) {
    case MIPS_OP_SPECIAL:
        switch (mips_funct(insn)) {
        case MIPS_FN_SLL: case MIPS_FN_SRL: case MIPS_FN_SRA: m = rt; break;
        case MIPS_FN_JR: case MIPS_FN_JALR: case MIPS_FN_MTHI: case MIPS_FN_MTLO: m = rs; break;
        case MIPS_FN_SLLV: case MIPS_FN_SRLV: case MIPS_FN_SRAV:
        case MIPS_FN_MULT: case MIPS_FN_MULTU: case MIPS_FN_DIV: case MIPS_FN_DIVU:
        case MIPS_FN_ADD: case MIPS_FN_ADDU: case MIPS_FN_SUB: case MIPS_FN_SUBU:
        case MIPS_FN_AND: case MIPS_FN_OR: case MIPS_FN_XOR: case MIPS_FN_NOR:
        case MIPS_FN_SLT: case MIPS_FN_SLTU: m = rs | rt; break;
        default: break;
        }
        break;
    case MIPS_OP_REGIMM: case MIPS_OP_BLEZ: case MIPS_OP_BGTZ:
    case MIPS_OP_ADDI: case MIPS_OP_ADDIU: case MIPS_OP_SLTI: case MIPS_OP_SLTIU:
    case MIPS_OP_ANDI: case MIPS_OP_ORI: case MIPS_OP_XORI:
    case MIPS_OP_LB: case MIPS_OP_LH: case MIPS_OP_LW: case MIPS_OP_LBU: case MIPS_OP_LHU:
    case MIPS_OP_LWC2: case MIPS_OP_SWC2: m = rs; break;
    case MIPS_OP_BEQ: case MIPS_OP_BNE: case MIPS_OP_LWL: case MIPS_OP_LWR:
    case MIPS_OP_SB: case MIPS_OP_SH: case MIPS_OP_SWL: case MIPS_OP_SW: case MIPS_OP_SWR: m = rs | rt; break;
    case MIPS_OP_COP0: case MIPS_OP_COP2:
        if (mips_rs(insn) == MIPS_COP_MT || mips_rs(insn) == MIPS_COP_CT) m = rt;
        break;
    default: break;
    }
    return m & ~1u;
}

// General registers an instruction writes (r0 removed): ALU and load
// destinations, MFHI/MFLO, MFC0/CFC0/MFC2/CFC2 targets and link registers.
constexpr u32 mips_write_mask(u32 insn) {
    u32 op = mips_op(insn), m = 0;
    switch (op) {
    case MIPS_OP_SPECIAL:
        switch (mips_funct(insn)) {
        case MIPS_FN_SLL: case MIPS_FN_SRL: case MIPS_FN_SRA: case MIPS_FN_SLLV: case MIPS_FN_SRLV:
        case MIPS_FN_SRAV: case MIPS_FN_JALR: case MIPS_FN_MFHI: case MIPS_FN_MFLO:
        case MIPS_FN_ADD: case MIPS_FN_ADDU: case MIPS_FN_SUB: case MIPS_FN_SUBU:
        case MIPS_FN_AND: case MIPS_FN_OR: case MIPS_FN_XOR: case MIPS_FN_NOR:
        case MIPS_FN_SLT: case MIPS_FN_SLTU: m = 1u << mips_rd(insn); break;
        default: break;
        }
        break;
    case MIPS_OP_REGIMM: m = (mips_rt(insn) & 0x1Eu) == 0x10u ? 1u << 31 : 0; break;
    case MIPS_OP_JAL: m = 1u << 31; break;
    case MIPS_OP_ADDI: case MIPS_OP_ADDIU: case MIPS_OP_SLTI: case MIPS_OP_SLTIU: case MIPS_OP_ANDI:
    case MIPS_OP_ORI: case MIPS_OP_XORI: case MIPS_OP_LUI:
    case MIPS_OP_LB: case MIPS_OP_LH: case MIPS_OP_LWL: case MIPS_OP_LW:
    case MIPS_OP_LBU: case MIPS_OP_LHU: case MIPS_OP_LWR: m = 1u << mips_rt(insn); break;
    case MIPS_OP_COP0: case MIPS_OP_COP2:
        if (mips_rs(insn) == MIPS_COP_MF || mips_rs(insn) == MIPS_COP_CF) m = 1u << mips_rt(insn);
        break;
    default: break;
    }
    return m & ~1u;
}
