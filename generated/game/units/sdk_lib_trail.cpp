// The motion trail's history update and ribbon drawing, the first function
// of the SDK library unit (the game's last routine before its console
// libraries). With a count of 0 it stores two matrices, their half-way
// matrix and two short vectors into one record; with a count n >= 1 it
// shifts the matrix history of records 0..n-1 up by one record, stores the
// new matrices into record 0 and links a ribbon of 2n semi-transparent
// quadrilaterals through the samples of records n down to 0 into the
// current display buffer's ordering table.
//
// Registers across the calls: s0 record 0, s1/s2 matrices A and B, s3/s4
// the vector sources of the storing call, s5 its record index, s6 the
// count, s7 the scratch word's address (the loop index lives there and is
// read again at every use). Frame locals: points Pc +0x28, Pd +0x30,
// Pb +0x38, Pa +0x40, the depth-cue word +0x48 and the flag word +0x4C.
#include "sdk_lib_rows.h"
#include "game_trail_frame.h"

using namespace gtrail;

namespace {

constexpr u32 kFrame = 0x108u;
constexpr u32 kSaveBase = 0xE0u;   // s0..s7, fp, ra
constexpr u32 kPc = 0x28u, kPd = 0x30u, kPb = 0x38u, kPa = 0x40u;
constexpr u32 kDepthCue = 0x48u, kFlags = 0x4Cu;
constexpr u32 kTrans = 20u;        // a GuestMatrix's translation words
constexpr u32 kRaiseV1 = 50u, kRaiseV2 = 100u;
constexpr u32 kDepthTop = 0xFF0u;

// Upper and lower halves of an absolute address for lui + offset.
constexpr u32 hi(u32 a) { return (a + 0x8000u) & 0xFFFF0000u; }
constexpr u32 lo(u32 a) { return a & 0xFFFFu; }

// nwords words from src_base + src_off to dst_base + dst_off, two at a time.
void copy_words(Ins& t, u32 dst_base, u32 dst_off, u32 src_base, u32 src_off, u32 nwords) {
    for (u32 w = 0; w < nwords; w += 2) {
        t.lw(T0, src_off + 4u * w, src_base);
        t.lw(T1, src_off + 4u * w + 4u, src_base);
        t.sw(T0, dst_off + 4u * w, dst_base);
        t.sw(T1, dst_off + 4u * w + 4u, dst_base);
    }
}

// One element of the half-way matrix: m = a + (b - a) / 2, the halving
// truncated toward zero; `word` for the translation words.
void halfway_element(Ins& t, bool word, u32 dst_base, u32 dst_off, u32 a_base, u32 b_base, u32 off) {
    if (word) {
        t.lw(T0, off, a_base);
        t.lw(T1, off, b_base);
    } else {
        t.lh(T0, off, a_base);
        t.lh(T1, off, b_base);
    }
    t.subu(T1, T1, T0);
    t.srl(T2, T1, 31);
    t.addu(T1, T1, T2);
    t.sra(T1, T1, 1);
    t.addu(T0, T0, T1);
    if (word)
        t.sw(T0, dst_off + off, dst_base);
    else
        t.sh(T0, dst_off + off, dst_base);
}

// The half-way matrix of the matrices at a_base and b_base into
// dst_base + dst_off: nine rotation halfwords, then the three translation
// words (the spare halfword at +18 is not written).
void halfway(Ins& t, u32 dst_base, u32 dst_off, u32 a_base, u32 b_base) {
    for (u32 e = 0; e < 9; ++e) halfway_element(t, false, dst_base, dst_off, a_base, b_base, 2u * e);
    for (u32 e = 0; e < 3; ++e) halfway_element(t, true, dst_base, dst_off, a_base, b_base, kTrans + 4u * e);
}

// 8 bytes from src_base (any alignment) to dst_base + dst_off through the
// partial-word pairs.
void copy_vector(Ins& t, u32 dst_base, u32 dst_off, u32 src_base) {
    t.lwl(T0, 3, src_base);
    t.lwr(T0, 0, src_base);
    t.lwl(T1, 7, src_base);
    t.lwr(T1, 4, src_base);
    t.swl(T0, dst_off + 3u, dst_base);
    t.swr(T0, dst_off, dst_base);
    t.swl(T1, dst_off + 7u, dst_base);
    t.swr(T1, dst_off + 4u, dst_base);
}

// The point at frame offset p gets the translation of the matrix at
// base + moff added, each component truncated to 16 bits.
void add_translation(Ins& t, u32 p, u32 base, u32 moff) {
    for (u32 c = 0; c < 3; ++c) {
        t.lh(T0, p + 2u * c, SP);
        t.lw(T1, moff + kTrans + 4u * c, base);
        t.addu(T0, T0, T1);
        t.sh(T0, p + 2u * c, SP);
    }
}

// The record of the loop index into v1 (the index read again).
u32 indexed_record(Ins& t) {
    t.index(V0, S7);
    return t.let(V1, t.r(S0) + (t.r(V0) << kRecordShift));
}

// The y of V1 and V2 of the record in v1 moved by d1 and d2 (16-bit wrap).
void move_heights(Ins& t, u32 d1, u32 d2) {
    t.lh(T0, kVec1 + 2u, V1);
    t.addiu(T0, T0, d1);
    t.sh(T0, kVec1 + 2u, V1);
    t.lh(T0, kVec2 + 2u, V1);
    t.addiu(T0, T0, d2);
    t.sh(T0, kVec2 + 2u, V1);
}

// The arguments of the projection of Pc, Pd, Pb, Pa into the packet at
// segment offset `seg` of the current record for the current buffer
// (read afresh): the four screen-position outputs, the depth-cue and the
// flag locals as the fifth to tenth arguments; a0-a2 (a3 goes in the
// call's delay slot).
void project_args(Ins& t, u32 seg) {
    indexed_record(t);
    t.let(AT, hi(kBufferIndex));
    t.lbu(T0, lo(kBufferIndex), AT);
    const u32 q = t.let(T1, t.r(V1) + seg + kPacketSize * t.r(T0));
    for (u32 k = 0; k < 4; ++k) {
        t.let(T2, q + 20u + 4u * k);
        t.sw(T2, 0x10u + 4u * k, SP);
    }
    t.let(T2, t.r(SP) + kDepthCue);
    t.sw(T2, 0x20u, SP);
    t.let(T2, t.r(SP) + kFlags);
    t.sw(T2, 0x24u, SP);
    t.let(A0, t.r(SP) + kPc);
    t.let(A1, t.r(SP) + kPd);
    t.let(A2, t.r(SP) + kPb);
}

// The link of the packet at segment offset `seg` of the current record
// for the current buffer at ordering-table index z / 16 (z in v0, already
// clamped to 0xFF0): a0 = the entry, a1 = the packet (a1 goes in the
// call's delay slot, so only its value is prepared here, in t1).
void link_args(Ins& t, u32 seg) {
    t.let(AT, hi(kBufferIndex));
    t.lbu(T0, lo(kBufferIndex), AT);
    t.let(AT, hi(kOtEntryArray) + kOtHeaderSize * t.r(T0));
    t.lw(T2, lo(kOtEntryArray), AT);
    t.let(A0, t.r(T2) + ((t.r(V0) >> 4) << 2));
    indexed_record(t);
    t.let(AT, hi(kBufferIndex));
    t.lbu(T0, lo(kBufferIndex), AT);
    t.let(T1, t.r(V1) + seg + kPacketSize * t.r(T0));
}

// The view matrix's pointer: a0 is loaded in the call's delay slot.
void view_matrix_base(Ins& t) { t.let(AT, hi(kViewMatrixPtr)); }

}  // namespace

// a0 = record 0, a1 = matrix A, a2 = matrix B, a3 = V1 source, stack
// +0x10 = V2 source, +0x14 = record index k, +0x18 = count n (low bytes).
void func_8005EB50(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005EB50);
    PSX_BH_BLOCK(cpu, 0x8005EB50, 19);
    {
        Ins t(cpu, 0x8005EB50, 19);
        t.addiu(SP, SP, static_cast<u32>(-static_cast<i32>(kFrame)));
        for (u32 k = 0; k < 8; ++k) t.sw(S0 + k, kSaveBase + 4u * k, SP);
        t.sw(FP, kSaveBase + 0x20u, SP);
        t.sw(RA, kSaveBase + 0x24u, SP);
        t.lw(T0, kFrame + 0x10u, SP);
        t.lw(T1, kFrame + 0x14u, SP);
        t.lw(T2, kFrame + 0x18u, SP);
        t.move(S0, A0);
        t.andi(S6, T2, 0xFFu);
        t.andi(S5, T1, 0xFFu);
        t.bne(S6, ZR);
        PSX_BRANCH_BEGIN(cpu->gpr[S6] != 0)
            t.move(S4, T0);
        PSX_BRANCH_END(cpu, 0x8005EE1C, 0x8005EB9C)
    }

    // Count 0: A, B, their half-way matrix and the two vectors into record k.
    PSX_BH_BLOCK(cpu, 0x8005EB9C, 160);
    {
        Ins t(cpu, 0x8005EB9C, 160);
        t.sll(V0, S5, kRecordShift);
        t.addu(T9, S0, V0);
        copy_words(t, T9, kMatA, A1, 0, 8);
        copy_words(t, T9, kMatB, A2, 0, 8);
        halfway(t, T9, kMatM, A1, A2);
        copy_vector(t, T9, kVec1, A3);
        copy_vector(t, T9, kVec2, S4);
        t.fill(2);
        t.j(0x8005F550u);
        t.nop();
        PSX_GOTO(cpu, 0x8005F550);
    }

    // Count n >= 1: the index starts at n - 1.
    PSX_BH_BLOCK(cpu, 0x8005EE1C, 5);
    {
        Ins t(cpu, 0x8005EE1C, 5);
        t.move(S1, A1);
        t.move(S2, A2);
        t.lui(S7, kScratchIndex >> 16);
        t.addiu(V0, S6, 0xFFFFu);
        t.sw(V0, 0, S7);
    }
    PSX_RUN_ON(cpu, 0x8005EE30);

    // History shift: A, B and M of record i move to record i + 1.
    PSX_BH_BLOCK(cpu, 0x8005EE30, 65);
    {
        Ins t(cpu, 0x8005EE30, 65);
        for (u32 m = kMatA; m < kVec1; m += 0x20u) {
            t.index(V0, S7);
            t.nop();
            t.record(V1, S0, V0);
            copy_words(t, V1, m + 0x100u, V1, m, 8);
        }
        t.index(V0, S7);
        t.addiu(V1, ZR, 0xFFFFu);
        t.addiu(V0, V0, 0xFFFFu);
        t.bne(V0, V1);
        PSX_BRANCH_BEGIN(cpu->gpr[V0] != cpu->gpr[V1])
            t.sw(V0, 0, S7);
        PSX_BRANCH_END(cpu, 0x8005EE30, 0x8005EF34)
    }

    // Record 0 takes the new A, B and M; then the oldest sample's first
    // point: Pb = B_n . V1_n.
    PSX_BH_BLOCK(cpu, 0x8005EF34, 142);
    {
        Ins t(cpu, 0x8005EF34, 142);
        copy_words(t, S0, kMatA, S1, 0, 8);
        copy_words(t, S0, kMatB, S2, 0, 8);
        halfway(t, S0, kMatM, S1, S2);
        t.fill(2);
        const u32 rec = t.let(V0, t.r(S0) + (t.r(S6) << kRecordShift));
        t.let(A0, rec + kMatB);
        t.let(A1, rec + kVec1);
        t.jal(kFnApplyMatrix);
        t.addiu(A2, SP, kPb);
        PSX_CALL(cpu, kFnApplyMatrix, 0x8005F16C);
    }

    // Pb gets B_n's translation; Pa = A_n's rotation times V2_n.
    PSX_BH_BLOCK(cpu, 0x8005F16C, 21);
    {
        Ins t(cpu, 0x8005F16C, 21);
        const u32 rec = t.let(V1, t.r(S0) + (t.r(S6) << kRecordShift));
        add_translation(t, kPb, V1, kMatB);
        t.let(A0, rec + kMatA);
        t.let(A1, rec + kVec2);
        t.fill(2);
        t.jal(kFnApplyMatrix);
        t.addiu(A2, SP, kPa);
        PSX_CALL(cpu, kFnApplyMatrix, 0x8005F1C0);
    }

    // Pa gets B_n's translation (the mixed oldest sample); the drawing loop
    // starts at index n - 1.
    PSX_BH_BLOCK(cpu, 0x8005F1C0, 19);
    {
        Ins t(cpu, 0x8005F1C0, 19);
        t.let(V1, t.r(S0) + (t.r(S6) << kRecordShift));
        add_translation(t, kPa, V1, kMatB);
        t.addiu(V0, S6, 0xFFFFu);
        t.sw(V0, 0, S7);
        t.fill();
    }
    PSX_RUN_ON(cpu, 0x8005F20C);

    // Drawing loop: V1.y + 50, V2.y + 100; Pc = M_i . V1_i.
    PSX_BH_BLOCK(cpu, 0x8005F20C, 13);
    {
        Ins t(cpu, 0x8005F20C, 13);
        const u32 rec = indexed_record(t);
        move_heights(t, kRaiseV1, kRaiseV2);
        t.let(A0, rec + kMatM);
        t.let(A1, rec + kVec1);
        t.fill(2);
        t.jal(kFnApplyMatrix);
        t.addiu(A2, SP, kPc);
        PSX_CALL(cpu, kFnApplyMatrix, 0x8005F240);
    }

    // Pc gets M_i's translation; Pd = M_i . V2_i.
    PSX_BH_BLOCK(cpu, 0x8005F240, 19);
    {
        Ins t(cpu, 0x8005F240, 19);
        const u32 rec = indexed_record(t);
        add_translation(t, kPc, V1, kMatM);
        t.let(A0, rec + kMatM);
        t.let(A1, rec + kVec2);
        t.fill(2);
        t.jal(kFnApplyMatrix);
        t.addiu(A2, SP, kPd);
        PSX_CALL(cpu, kFnApplyMatrix, 0x8005F28C);
    }

    // Pd gets M_i's translation; the heights back; the view matrix's
    // rotation into the geometry unit.
    PSX_BH_BLOCK(cpu, 0x8005F28C, 27);
    {
        Ins t(cpu, 0x8005F28C, 27);
        indexed_record(t);
        add_translation(t, kPd, V1, kMatM);
        indexed_record(t);
        move_heights(t, static_cast<u32>(-static_cast<i32>(kRaiseV1)), static_cast<u32>(-static_cast<i32>(kRaiseV2)));
        view_matrix_base(t);
        t.fill(2);
        t.jal(kFnSetRotation);
        t.lw(A0, lo(kViewMatrixPtr), AT);
        PSX_CALL(cpu, kFnSetRotation, 0x8005F2F8);
    }

    // Its translation.
    PSX_BH_BLOCK(cpu, 0x8005F2F8, 3);
    {
        Ins t(cpu, 0x8005F2F8, 3);
        view_matrix_base(t);
        t.fill(2);
        t.jal(kFnSetTranslation);
        t.lw(A0, lo(kViewMatrixPtr), AT);
        PSX_CALL(cpu, kFnSetTranslation, 0x8005F304);
    }

    // First segment: Pc, Pd, Pb, Pa projected into the packet of the
    // current buffer.
    PSX_BH_BLOCK(cpu, 0x8005F304, 23);
    {
        Ins t(cpu, 0x8005F304, 23);
        project_args(t, 0);
        t.fill(2);
        t.jal(kFnProject4);
        t.addiu(A3, SP, kPa);
        PSX_CALL(cpu, kFnProject4, 0x8005F360);
    }

    // The depth clamp (unsigned).
    PSX_BH_BLOCK(cpu, 0x8005F360, 4);
    {
        Ins t(cpu, 0x8005F360, 4);
        t.sltiu(V1, V0, kDepthTop);
        t.fill(2);
        t.bne(V1, ZR);
        PSX_BRANCH_BEGIN(cpu->gpr[V1] != 0)
            t.nop();
        PSX_BRANCH_END(cpu, 0x8005F374, 0x8005F370)
    }
    PSX_BH_BLOCK(cpu, 0x8005F370, 1);
    {
        Ins t(cpu, 0x8005F370, 1);
        t.addiu(V0, ZR, kDepthTop);
    }
    PSX_RUN_ON(cpu, 0x8005F374);

    // The packet linked at index z / 16.
    PSX_BH_BLOCK(cpu, 0x8005F374, 18);
    {
        Ins t(cpu, 0x8005F374, 18);
        link_args(t, 0);
        t.fill(2);
        t.jal(kFnLinkPrim);
        t.move(A1, T1);
        PSX_CALL(cpu, kFnLinkPrim, 0x8005F3BC);
    }

    // Pb = B_i . V1_i.
    PSX_BH_BLOCK(cpu, 0x8005F3BC, 7);
    {
        Ins t(cpu, 0x8005F3BC, 7);
        const u32 rec = indexed_record(t);
        t.let(A0, rec + kMatB);
        t.let(A1, rec + kVec1);
        t.fill(2);
        t.jal(kFnApplyMatrix);
        t.addiu(A2, SP, kPb);
        PSX_CALL(cpu, kFnApplyMatrix, 0x8005F3D8);
    }

    // Pb gets B_i's translation; Pa = B_i . V2_i.
    PSX_BH_BLOCK(cpu, 0x8005F3D8, 19);
    {
        Ins t(cpu, 0x8005F3D8, 19);
        const u32 rec = indexed_record(t);
        add_translation(t, kPb, V1, kMatB);
        t.let(A0, rec + kMatB);
        t.let(A1, rec + kVec2);
        t.fill(2);
        t.jal(kFnApplyMatrix);
        t.addiu(A2, SP, kPa);
        PSX_CALL(cpu, kFnApplyMatrix, 0x8005F424);
    }

    // Pa gets B_i's translation; the view matrix's rotation again.
    PSX_BH_BLOCK(cpu, 0x8005F424, 19);
    {
        Ins t(cpu, 0x8005F424, 19);
        indexed_record(t);
        add_translation(t, kPa, V1, kMatB);
        view_matrix_base(t);
        t.fill(2);
        t.jal(kFnSetRotation);
        t.lw(A0, lo(kViewMatrixPtr), AT);
        PSX_CALL(cpu, kFnSetRotation, 0x8005F470);
    }

    PSX_BH_BLOCK(cpu, 0x8005F470, 3);
    {
        Ins t(cpu, 0x8005F470, 3);
        view_matrix_base(t);
        t.fill(2);
        t.jal(kFnSetTranslation);
        t.lw(A0, lo(kViewMatrixPtr), AT);
        PSX_CALL(cpu, kFnSetTranslation, 0x8005F47C);
    }

    // Second segment: the same points into the second-segment packet.
    PSX_BH_BLOCK(cpu, 0x8005F47C, 24);
    {
        Ins t(cpu, 0x8005F47C, 24);
        project_args(t, kSecondSegment);
        t.fill(2);
        t.jal(kFnProject4);
        t.addiu(A3, SP, kPa);
        PSX_CALL(cpu, kFnProject4, 0x8005F4DC);
    }

    PSX_BH_BLOCK(cpu, 0x8005F4DC, 4);
    {
        Ins t(cpu, 0x8005F4DC, 4);
        t.sltiu(V1, V0, kDepthTop);
        t.fill(2);
        t.bne(V1, ZR);
        PSX_BRANCH_BEGIN(cpu->gpr[V1] != 0)
            t.nop();
        PSX_BRANCH_END(cpu, 0x8005F4F0, 0x8005F4EC)
    }
    PSX_BH_BLOCK(cpu, 0x8005F4EC, 1);
    {
        Ins t(cpu, 0x8005F4EC, 1);
        t.addiu(V0, ZR, kDepthTop);
    }
    PSX_RUN_ON(cpu, 0x8005F4F0);

    PSX_BH_BLOCK(cpu, 0x8005F4F0, 19);
    {
        Ins t(cpu, 0x8005F4F0, 19);
        link_args(t, kSecondSegment);
        t.fill(2);
        t.jal(kFnLinkPrim);
        t.move(A1, T1);
        PSX_CALL(cpu, kFnLinkPrim, 0x8005F53C);
    }

    // The index counts down; the loop ends when it reaches -1.
    PSX_BH_BLOCK(cpu, 0x8005F53C, 5);
    {
        Ins t(cpu, 0x8005F53C, 5);
        t.index(V0, S7);
        t.addiu(V1, ZR, 0xFFFFu);
        t.addiu(V0, V0, 0xFFFFu);
        t.bne(V0, V1);
        PSX_BRANCH_BEGIN(cpu->gpr[V0] != cpu->gpr[V1])
            t.sw(V0, 0, S7);
        PSX_BRANCH_END(cpu, 0x8005F20C, 0x8005F550)
    }

    // The frame restored.
    PSX_BH_BLOCK(cpu, 0x8005F550, 13);
    {
        Ins t(cpu, 0x8005F550, 13);
        t.lw(RA, kSaveBase + 0x24u, SP);
        t.lw(FP, kSaveBase + 0x20u, SP);
        for (u32 k = 8; k-- > 0;) t.lw(S0 + k, kSaveBase + 4u * k, SP);
        t.fill(2);
        t.jr_ra();
        PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
            t.addiu(SP, SP, kFrame);
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}
