// The frame of the motion-trail routines (the trail record set-up at the
// end of the actor-helper unit, the history update and ribbon drawing at
// the start of the SDK library unit): guest register names, the globals
// both routines use, and an instruction cursor.
//
// The cursor writes each guest instruction the routines execute with its
// own instruction word: every load and store goes through the timed
// accessors with the word (so the precision tracking sees it), every
// arithmetic instruction steps with the registers its word names and
// reports its result to the precision tracking, and every instruction is
// fetched through the instruction cache first. Instructions of a block the
// routine's description does not spell out (address arithmetic of the
// compiler, load-delay fillers) set their registers without a step (let)
// and are charged with one estimate per block (fill_to), never 0.
//
// Both units keep the default frame parameters (word and halfword loads
// clear the countdowns of every named register but r0; run-ons are no
// block exits).
#pragma once
#include "runtime/core/compiled_unit.h"
#include "runtime/core/mips_decode.h"

namespace gtrail {

// Guest registers by their names.
enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, GP = 28, SP = 29, FP = 30, RA = 31,
};

// The loop index both routines keep in the first scratchpad word.
constexpr u32 kScratchIndex = 0x1F800000u;
// WorkBufferPointer: the room work area's next free byte.
constexpr u32 kWorkBufferPointer = 0x800CAB1Cu;
// DisplayBufferState's buffer byte and the second ordering-table layer:
// one 20-byte header per buffer whose word +4 is its entry array.
constexpr u32 kBufferIndex = 0x800C3010u;
constexpr u32 kOtEntryArray = 0x800C88CCu;
constexpr u32 kOtHeaderSize = 20u;
// The pointer to the view matrix the gameplay set-up installs.
constexpr u32 kViewMatrixPtr = 0x801FEC14u;

// TrailRecord layout (256 bytes a record).
constexpr u32 kRecordShift = 8u;
constexpr u32 kPacketSize = 0x24u;
constexpr u32 kQuadOffset = 0x0Cu;
constexpr u32 kSecondSegment = 0x48u;
constexpr u32 kMatA = 0x90u, kMatB = 0xB0u, kMatM = 0xD0u;
constexpr u32 kVec1 = 0xF0u, kVec2 = 0xF8u;

// Library routines.
constexpr u32 kFnQuadInit = 0x80062E8Cu;    // flat quadrilateral tag and command
constexpr u32 kFnSemiTrans = 0x80062DECu;   // semi-transparency bit
constexpr u32 kFnMergePrim = 0x80063190u;   // merge two packets
constexpr u32 kFnLinkPrim = 0x80062D38u;    // link a packet into an ordering table
constexpr u32 kFnGpuType = 0x8006379Cu;     // the GPU type byte
constexpr u32 kFnDrawMode = 0x800647C0u;    // draw-mode packet
constexpr u32 kFnApplyMatrix = 0x8006CB54u; // rotation times a short vector
constexpr u32 kFnSetRotation = 0x8006CD14u;
constexpr u32 kFnSetTranslation = 0x8006CDA4u;
constexpr u32 kFnProject4 = 0x8006D164u;    // four vertices projected, averaged depth

// Instruction words.
constexpr u32 enc_i(u32 op, u32 rs, u32 rt, u32 imm) {
    return (op << 26) | ((rs & 31u) << 21) | ((rt & 31u) << 16) | (imm & 0xFFFFu);
}
constexpr u32 enc_r(u32 rs, u32 rt, u32 rd, u32 sa, u32 fn) {
    return ((rs & 31u) << 21) | ((rt & 31u) << 16) | ((rd & 31u) << 11) | ((sa & 31u) << 6) | fn;
}

// The block-size check: the first block whose instructions ran past its
// end (the tests check it stays 0).
inline u32 g_trail_block_overrun = 0;

namespace {

struct Ins {
    CPUState* cpu;
    u32 pc;
    u32 start;
    u32 end;

    Ins(CPUState* c, u32 block, u32 ninsns) : cpu(c), pc(block), start(block), end(block + 4u * ninsns) {}

    u32& r(u32 i) { return cpu->gpr[i & 31u]; }
    void next() {
        pc += 4u;
        if (pc > end && !g_trail_block_overrun) g_trail_block_overrun = start;
    }
    // An instruction that only steps (branches, jumps, nops), its word
    // naming the registers the step sees.
    void step(u32 word) {
        psx_cu_insn(cpu, pc, psx_cyc_dep_res_mask(word));
        next();
    }
    void nop() { step(0); }
    // The block's instructions up to guest address `at` that the routine's
    // description leaves to the compiler: fetched, charged as one estimate.
    void fill_to(u32 at) {
        if (at <= pc) return;
        const u32 n = (at - pc) / 4u;
        for (u32 a = pc; a < at; a = (a | 0xFu) + 1u) psx_icache_fetch(cpu, a);
        PSX_CYC_ESTIMATE(n);
        pc = at;
        if (pc > end && !g_trail_block_overrun) g_trail_block_overrun = start;
    }
    // The rest of the block but for the last `keep` instructions.
    void fill(u32 keep = 0) { fill_to(end - 4u * keep); }

    // A register value the compiler's address arithmetic produces; its
    // instructions are part of the block's estimate (fill_to).
    u32 let(u32 rd, u32 v) {
        psx_cu_set(cpu, rd, v);
        return v;
    }

    // Arithmetic.
    u32 alu(u32 word, u32 rd, u32 v, u32 a, u32 b) {
        psx_cu_insn(cpu, pc, psx_cyc_dep_res_mask(word));
        psx_cu_alu(cpu, word, rd, v, a, b);
        next();
        return v;
    }
    u32 addiu(u32 rt, u32 rs, u32 imm) {
        const u32 a = r(rs), k = psx_sext16(imm & 0xFFFFu);
        return alu(enc_i(0x09, rs, rt, imm), rt, a + k, a, k);
    }
    u32 andi(u32 rt, u32 rs, u32 imm) { return alu(enc_i(0x0C, rs, rt, imm), rt, r(rs) & (imm & 0xFFFFu), r(rs), imm & 0xFFFFu); }
    u32 lui(u32 rt, u32 imm) { return alu(enc_i(0x0F, 0, rt, imm), rt, (imm & 0xFFFFu) << 16, 0, 0); }
    u32 sltiu(u32 rt, u32 rs, u32 imm) {
        const u32 k = psx_sext16(imm & 0xFFFFu);
        return alu(enc_i(0x0B, rs, rt, imm), rt, r(rs) < k ? 1u : 0u, r(rs), k);
    }
    u32 addu(u32 rd, u32 rs, u32 rt) { return alu(enc_r(rs, rt, rd, 0, 0x21), rd, r(rs) + r(rt), r(rs), r(rt)); }
    u32 subu(u32 rd, u32 rs, u32 rt) { return alu(enc_r(rs, rt, rd, 0, 0x23), rd, r(rs) - r(rt), r(rs), r(rt)); }
    u32 move(u32 rd, u32 rs) { return addu(rd, rs, ZR); }
    u32 sll(u32 rd, u32 rt, u32 sa) { return alu(enc_r(0, rt, rd, sa, 0x00), rd, r(rt) << (sa & 31u), 0, r(rt)); }
    u32 srl(u32 rd, u32 rt, u32 sa) { return alu(enc_r(0, rt, rd, sa, 0x02), rd, r(rt) >> (sa & 31u), 0, r(rt)); }
    u32 sra(u32 rd, u32 rt, u32 sa) { return alu(enc_r(0, rt, rd, sa, 0x03), rd, psx_sra(r(rt), sa & 31u), 0, r(rt)); }

    // Loads and stores: rt, a signed 16-bit offset, the base register.
    void load(u32 op, u32 rt, u32 off, u32 base) {
        psx_cu_load(cpu, pc, enc_i(op, base, rt, off));
        next();
    }
    void store(u32 op, u32 rt, u32 off, u32 base) {
        psx_cu_store(cpu, pc, enc_i(op, base, rt, off));
        next();
    }
    u32 lw(u32 rt, u32 off, u32 base) { load(PSX_OP_LW, rt, off, base); return r(rt); }
    u32 lh(u32 rt, u32 off, u32 base) { load(PSX_OP_LH, rt, off, base); return r(rt); }
    u32 lbu(u32 rt, u32 off, u32 base) { load(PSX_OP_LBU, rt, off, base); return r(rt); }
    u32 lwl(u32 rt, u32 off, u32 base) { load(PSX_OP_LWL, rt, off, base); return r(rt); }
    u32 lwr(u32 rt, u32 off, u32 base) { load(PSX_OP_LWR, rt, off, base); return r(rt); }
    void sw(u32 rt, u32 off, u32 base) { store(PSX_OP_SW, rt, off, base); }
    void sh(u32 rt, u32 off, u32 base) { store(PSX_OP_SH, rt, off, base); }
    void sb(u32 rt, u32 off, u32 base) { store(PSX_OP_SB, rt, off, base); }
    void swl(u32 rt, u32 off, u32 base) { store(PSX_OP_SWL, rt, off, base); }
    void swr(u32 rt, u32 off, u32 base) { store(PSX_OP_SWR, rt, off, base); }

    // Control transfers: the instruction itself (its delay slot follows).
    void jal(u32 target) {
        step(0x0C000000u | ((target >> 2) & 0x03FFFFFFu));
        cpu->gpr[RA] = pc + 4u;  // pc is already past the jal: return after the slot
    }
    void jr_ra() { step(enc_r(RA, 0, 0, 0, 0x08)); }
    void j(u32 target) { step(0x08000000u | ((target >> 2) & 0x03FFFFFFu)); }
    void beq(u32 rs, u32 rt) { step(enc_i(0x04, rs, rt, 0)); }
    void bne(u32 rs, u32 rt) { step(enc_i(0x05, rs, rt, 0)); }

    // Guest arithmetic of the routines: the index re-read from the scratch
    // word (its address in register sb) into rd and the record address of
    // that index from the array base in register base into rrec.
    u32 index(u32 rd, u32 sb) { return lw(rd, 0, sb); }
    u32 record(u32 rrec, u32 base, u32 ri) {
        sll(rrec, ri, kRecordShift);
        return addu(rrec, base, rrec);
    }
};

}  // namespace
}  // namespace gtrail
