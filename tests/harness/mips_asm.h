// MIPS instruction encoders for hand-assembled guest code in tests.
// Operands follow the GNU assembler's order: lw(rt, offset, base) is
// `lw $rt, offset($base)`, addiu(rt, rs, imm) is `addiu $rt, $rs, imm`,
// sll(rd, rt, sa), sllv(rd, rt, rs), mult(rs, rt), jalr(rd, rs),
// mtc0(rt, rd). Names that are C++ keywords or library functions take a
// trailing underscore (and_, or_, xor_, div_, syscall_, break_). Branch
// offsets are the encoded field: words counted from the delay slot.
// Immediates keep their low 16 bits, so 0xFFFF and -1 encode alike.
#pragma once
#include "runtime/core/types.h"

namespace mips_asm {

// ------------------------------------------------------------ registers
inline constexpr u32 ZERO = 0, AT = 1, V0 = 2, V1 = 3;
inline constexpr u32 A0 = 4, A1 = 5, A2 = 6, A3 = 7;
inline constexpr u32 T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15;
inline constexpr u32 S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23;
inline constexpr u32 T8 = 24, T9 = 25, K0 = 26, K1 = 27, GP = 28, SP = 29, FP = 30, RA = 31;

// ------------------------------------------------------------ raw formats
// I(op, rt, rs, imm) is `op $rt, $rs, imm`; R(funct, rd, rs, rt, sa) is
// `funct $rd, $rs, $rt` (shifts: rs = 0 and the amount in sa).
constexpr u32 I(u32 op, u32 rt, u32 rs, u32 imm) { return (op << 26) | (rs << 21) | (rt << 16) | (imm & 0xFFFFu); }
constexpr u32 R(u32 funct, u32 rd, u32 rs, u32 rt, u32 sa = 0) {
    return (rs << 21) | (rt << 16) | (rd << 11) | (sa << 6) | funct;
}
constexpr u32 J(u32 op, u32 target) { return (op << 26) | ((target >> 2) & 0x03FFFFFFu); }

inline constexpr u32 nop = 0;

// ------------------------------------------------------------ ALU
constexpr u32 add(u32 rd, u32 rs, u32 rt) { return R(0x20, rd, rs, rt); }
constexpr u32 addu(u32 rd, u32 rs, u32 rt) { return R(0x21, rd, rs, rt); }
constexpr u32 sub(u32 rd, u32 rs, u32 rt) { return R(0x22, rd, rs, rt); }
constexpr u32 subu(u32 rd, u32 rs, u32 rt) { return R(0x23, rd, rs, rt); }
constexpr u32 and_(u32 rd, u32 rs, u32 rt) { return R(0x24, rd, rs, rt); }
constexpr u32 or_(u32 rd, u32 rs, u32 rt) { return R(0x25, rd, rs, rt); }
constexpr u32 xor_(u32 rd, u32 rs, u32 rt) { return R(0x26, rd, rs, rt); }
constexpr u32 nor(u32 rd, u32 rs, u32 rt) { return R(0x27, rd, rs, rt); }
constexpr u32 slt(u32 rd, u32 rs, u32 rt) { return R(0x2A, rd, rs, rt); }
constexpr u32 sltu(u32 rd, u32 rs, u32 rt) { return R(0x2B, rd, rs, rt); }
constexpr u32 sll(u32 rd, u32 rt, u32 sa) { return R(0x00, rd, 0, rt, sa); }
constexpr u32 srl(u32 rd, u32 rt, u32 sa) { return R(0x02, rd, 0, rt, sa); }
constexpr u32 sra(u32 rd, u32 rt, u32 sa) { return R(0x03, rd, 0, rt, sa); }
constexpr u32 sllv(u32 rd, u32 rt, u32 rs) { return R(0x04, rd, rs, rt); }
constexpr u32 srlv(u32 rd, u32 rt, u32 rs) { return R(0x06, rd, rs, rt); }
constexpr u32 srav(u32 rd, u32 rt, u32 rs) { return R(0x07, rd, rs, rt); }
constexpr u32 addi(u32 rt, u32 rs, u32 imm) { return I(0x08, rt, rs, imm); }
constexpr u32 addiu(u32 rt, u32 rs, u32 imm) { return I(0x09, rt, rs, imm); }
constexpr u32 slti(u32 rt, u32 rs, u32 imm) { return I(0x0A, rt, rs, imm); }
constexpr u32 sltiu(u32 rt, u32 rs, u32 imm) { return I(0x0B, rt, rs, imm); }
constexpr u32 andi(u32 rt, u32 rs, u32 imm) { return I(0x0C, rt, rs, imm); }
constexpr u32 ori(u32 rt, u32 rs, u32 imm) { return I(0x0D, rt, rs, imm); }
constexpr u32 xori(u32 rt, u32 rs, u32 imm) { return I(0x0E, rt, rs, imm); }
constexpr u32 lui(u32 rt, u32 imm) { return I(0x0F, rt, 0, imm); }

// ------------------------------------------------------------ multiply and divide
constexpr u32 mult(u32 rs, u32 rt) { return R(0x18, 0, rs, rt); }
constexpr u32 multu(u32 rs, u32 rt) { return R(0x19, 0, rs, rt); }
constexpr u32 div_(u32 rs, u32 rt) { return R(0x1A, 0, rs, rt); }
constexpr u32 divu(u32 rs, u32 rt) { return R(0x1B, 0, rs, rt); }
constexpr u32 mfhi(u32 rd) { return R(0x10, rd, 0, 0); }
constexpr u32 mthi(u32 rs) { return R(0x11, 0, rs, 0); }
constexpr u32 mflo(u32 rd) { return R(0x12, rd, 0, 0); }
constexpr u32 mtlo(u32 rs) { return R(0x13, 0, rs, 0); }

// ------------------------------------------------------------ loads and stores
constexpr u32 lb(u32 rt, u32 offset, u32 base) { return I(0x20, rt, base, offset); }
constexpr u32 lh(u32 rt, u32 offset, u32 base) { return I(0x21, rt, base, offset); }
constexpr u32 lwl(u32 rt, u32 offset, u32 base) { return I(0x22, rt, base, offset); }
constexpr u32 lw(u32 rt, u32 offset, u32 base) { return I(0x23, rt, base, offset); }
constexpr u32 lbu(u32 rt, u32 offset, u32 base) { return I(0x24, rt, base, offset); }
constexpr u32 lhu(u32 rt, u32 offset, u32 base) { return I(0x25, rt, base, offset); }
constexpr u32 lwr(u32 rt, u32 offset, u32 base) { return I(0x26, rt, base, offset); }
constexpr u32 sb(u32 rt, u32 offset, u32 base) { return I(0x28, rt, base, offset); }
constexpr u32 sh(u32 rt, u32 offset, u32 base) { return I(0x29, rt, base, offset); }
constexpr u32 swl(u32 rt, u32 offset, u32 base) { return I(0x2A, rt, base, offset); }
constexpr u32 sw(u32 rt, u32 offset, u32 base) { return I(0x2B, rt, base, offset); }
constexpr u32 swr(u32 rt, u32 offset, u32 base) { return I(0x2E, rt, base, offset); }

// ------------------------------------------------------------ branches and jumps
constexpr u32 beq(u32 rs, u32 rt, i32 offset_words) { return I(0x04, rt, rs, static_cast<u32>(offset_words)); }
constexpr u32 bne(u32 rs, u32 rt, i32 offset_words) { return I(0x05, rt, rs, static_cast<u32>(offset_words)); }
constexpr u32 blez(u32 rs, i32 offset_words) { return I(0x06, 0, rs, static_cast<u32>(offset_words)); }
constexpr u32 bgtz(u32 rs, i32 offset_words) { return I(0x07, 0, rs, static_cast<u32>(offset_words)); }
// REGIMM branches (BLTZ 0, BGEZ 1, BLTZAL 16, BGEZAL 17) by their rt code.
constexpr u32 regimm(u32 code, u32 rs, i32 offset_words) {
    return I(0x01, code, rs, static_cast<u32>(offset_words));
}
constexpr u32 bltz(u32 rs, i32 offset_words) { return regimm(0, rs, offset_words); }
constexpr u32 bgez(u32 rs, i32 offset_words) { return regimm(1, rs, offset_words); }
constexpr u32 bltzal(u32 rs, i32 offset_words) { return regimm(16, rs, offset_words); }
constexpr u32 bgezal(u32 rs, i32 offset_words) { return regimm(17, rs, offset_words); }
constexpr u32 j(u32 target) { return J(0x02, target); }
constexpr u32 jal(u32 target) { return J(0x03, target); }
constexpr u32 jr(u32 rs) { return R(0x08, 0, rs, 0); }
constexpr u32 jalr(u32 rd, u32 rs) { return R(0x09, rd, rs, 0); }

// ------------------------------------------------------------ traps
constexpr u32 syscall_() { return 0x0000000Cu; }
constexpr u32 break_(u32 code) { return (code << 6) | 0x0Du; }

// ------------------------------------------------------------ coprocessors
constexpr u32 mfc0(u32 rt, u32 rd) { return I(0x10, rt, 0, rd << 11); }
constexpr u32 mtc0(u32 rt, u32 rd) { return I(0x10, rt, 4, rd << 11); }
// COP2 register moves by their rs code (MFC2 0, CFC2 2, MTC2 4, CTC2 6).
constexpr u32 cop2(u32 code, u32 rt, u32 rd) { return I(0x12, rt, code, rd << 11); }
// GTE data register rt from or to memory.
constexpr u32 lwc2(u32 rt, u32 offset, u32 base) { return I(0x32, rt, base, offset); }
constexpr u32 swc2(u32 rt, u32 offset, u32 base) { return I(0x3A, rt, base, offset); }

}  // namespace mips_asm
