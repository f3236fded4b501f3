// The motion trail's record set-up: for every record of an array, four
// drawing packets (a draw-mode command merged with a semi-transparent flat
// quadrilateral whose colour steps with the record's index), then the room
// work-buffer pointer advanced past the array. The records are filled and
// drawn by the history update at the start of the SDK library unit.
//
// Registers across the calls: s0 the array, s1 the base colour, s2/s3/s5
// its red, green and blue, s4 the scratch word's address (the loop index
// lives there and is read again at every use), s6 and s7 the GPU types 1
// and 2 the texture-page choice compares with; the count is kept in the
// frame at +0x14.
#include "game_actor_rows.h"
#include "game_trail_frame.h"

using namespace gtrail;

namespace {

constexpr u32 kFrame = 64u;
constexpr u32 kCountSlot = 0x14u;
constexpr u32 kPageWide = 0x200u;   // GPU types 1 and 2
constexpr u32 kPageOther = 0x80u;

// a0 = the quadrilateral of packet P of record i.
void quad_init(Ins& t, u32 p) {
    t.index(V0, S4);
    t.nop();
    t.record(V0, S0, V0);
    t.jal(kFnQuadInit);
    t.addiu(A0, V0, p + kQuadOffset);
}

// a0 = the same quadrilateral, a1 = 1.
void semi_trans(Ins& t, u32 p) {
    t.index(V0, S4);
    t.addiu(A1, ZR, 1);
    t.record(V0, S0, V0);
    t.jal(kFnSemiTrans);
    t.addiu(A0, V0, p + kQuadOffset);
}

void gpu_type(Ins& t) {
    t.jal(kFnGpuType);
    t.nop();
}

// a0 = packet P of record i, a1 = a2 = 0, a3 = the texture-page value
// chosen before, the fifth argument (sp + 0x10) = 0.
void draw_mode(Ins& t, u32 p) {
    t.index(V0, S4);
    t.move(A1, ZR);
    t.sll(V0, V0, kRecordShift);
    if (p == 0) {
        t.addu(A0, S0, V0);
    } else {
        t.addu(V0, S0, V0);
        t.addiu(A0, V0, p);
    }
    t.sw(ZR, 0x10u, SP);
    t.jal(kFnDrawMode);
    t.move(A2, ZR);
}

// The quadrilateral's colour bytes (red + 8i, green + 16i, blue + 16i,
// each taken modulo 256 by the byte store), then the merge of the
// quadrilateral into the draw-mode packet.
void colour_and_merge(Ins& t, u32 p) {
    static constexpr struct { u32 reg, shift, off; } kChannels[3] = {{S2, 3, 0x10}, {S3, 4, 0x11}, {S5, 4, 0x12}};
    for (const auto& c : kChannels) {
        t.index(V0, S4);
        t.nop();
        t.record(V1, S0, V0);
        t.sll(V0, V0, c.shift);
        t.addu(V0, c.reg, V0);
        t.sb(V0, p + c.off, V1);
    }
    t.index(V0, S4);
    t.nop();
    t.sll(V0, V0, kRecordShift);
    if (p == 0) {
        t.addu(A0, S0, V0);
        t.jal(kFnMergePrim);
        t.addiu(A1, A0, kQuadOffset);
    } else {
        t.addu(V0, S0, V0);
        t.addiu(A0, V0, p);
        t.jal(kFnMergePrim);
        t.addiu(A1, V0, p + kQuadOffset);
    }
}

}  // namespace

// a0 = record count (low 8 bits), a1 = record 0, a2 = base colour
// (0x00BBGGRR). No result; v0 is left holding WorkBufferPointer's address.
void func_8005E700(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005E700);
    PSX_BH_BLOCK(cpu, 0x8005E700, 19);
    {
        Ins t(cpu, 0x8005E700, 19);
        t.addiu(SP, SP, static_cast<u32>(-static_cast<i32>(kFrame)));
        for (u32 k = 0; k < 8; ++k) t.sw(S0 + k, 0x18u + 4u * k, SP);
        t.sw(RA, 0x38u, SP);
        t.andi(V0, A0, 0xFFu);
        t.sw(V0, kCountSlot, SP);
        t.lui(S4, kScratchIndex >> 16);
        t.addiu(V0, V0, 0xFFFFu);
        t.sw(V0, 0, S4);
        t.addiu(V1, ZR, 0xFFFFu);
        t.move(S0, A1);
        t.beq(V0, V1);
        PSX_BRANCH_BEGIN(cpu->gpr[V0] == cpu->gpr[V1])
            t.move(S1, A2);
        PSX_BRANCH_END(cpu, 0x8005EB04, 0x8005E74C)
    }

    // Loop head: the colour split into its channels and the two GPU types.
    PSX_BH_BLOCK(cpu, 0x8005E74C, 7);
    {
        Ins t(cpu, 0x8005E74C, 7);
        t.andi(S2, S1, 0xFFu);
        t.andi(S3, S1, 0xFF00u);
        t.srl(S3, S3, 8);
        t.srl(S5, S1, 16);
        t.andi(S5, S5, 0xFFu);
        t.addiu(S6, ZR, 1);
        t.addiu(S7, ZR, 2);
    }
    PSX_RUN_ON(cpu, 0x8005E768);

    // Packet +0x00: the quadrilateral's tag and command.
    PSX_BH_BLOCK(cpu, 0x8005E768, 6);
    {
        Ins t(cpu, 0x8005E768, 6);
        quad_init(t, 0x00u);
        PSX_CALL(cpu, kFnQuadInit, 0x8005E780);
    }
    PSX_BH_BLOCK(cpu, 0x8005E780, 6);
    {
        Ins t(cpu, 0x8005E780, 6);
        semi_trans(t, 0x00u);
        PSX_CALL(cpu, kFnSemiTrans, 0x8005E798);
    }
    PSX_BH_BLOCK(cpu, 0x8005E798, 2);
    {
        Ins t(cpu, 0x8005E798, 2);
        gpu_type(t);
        PSX_CALL(cpu, kFnGpuType, 0x8005E7A0);
    }
    PSX_BH_BLOCK(cpu, 0x8005E7A0, 2);
    {
        Ins t(cpu, 0x8005E7A0, 2);
        t.beq(V0, S6);
        PSX_BRANCH_BEGIN(cpu->gpr[V0] == cpu->gpr[S6])
            t.nop();
        PSX_BRANCH_END(cpu, 0x8005E7B8, 0x8005E7A8)
    }
    PSX_BH_BLOCK(cpu, 0x8005E7A8, 2);
    {
        Ins t(cpu, 0x8005E7A8, 2);
        gpu_type(t);
        PSX_CALL(cpu, kFnGpuType, 0x8005E7B0);
    }
    PSX_BH_BLOCK(cpu, 0x8005E7B0, 2);
    {
        Ins t(cpu, 0x8005E7B0, 2);
        t.bne(V0, S7);
        PSX_BRANCH_BEGIN(cpu->gpr[V0] != cpu->gpr[S7])
            t.addiu(A3, ZR, kPageOther);
        PSX_BRANCH_END(cpu, 0x8005E7BC, 0x8005E7B8)
    }
    PSX_BH_BLOCK(cpu, 0x8005E7B8, 1);
    {
        Ins t(cpu, 0x8005E7B8, 1);
        t.addiu(A3, ZR, kPageWide);
    }
    PSX_RUN_ON(cpu, 0x8005E7BC);
    PSX_BH_BLOCK(cpu, 0x8005E7BC, 7);
    {
        Ins t(cpu, 0x8005E7BC, 7);
        draw_mode(t, 0x00u);
        PSX_CALL(cpu, kFnDrawMode, 0x8005E7D8);
    }
    PSX_BH_BLOCK(cpu, 0x8005E7D8, 27);
    {
        Ins t(cpu, 0x8005E7D8, 27);
        colour_and_merge(t, 0x00u);
        PSX_CALL(cpu, kFnMergePrim, 0x8005E844);
    }
    // Packet +0x24: the quadrilateral's tag and command.
    PSX_BH_BLOCK(cpu, 0x8005E844, 6);
    {
        Ins t(cpu, 0x8005E844, 6);
        quad_init(t, 0x24u);
        PSX_CALL(cpu, kFnQuadInit, 0x8005E85C);
    }
    PSX_BH_BLOCK(cpu, 0x8005E85C, 6);
    {
        Ins t(cpu, 0x8005E85C, 6);
        semi_trans(t, 0x24u);
        PSX_CALL(cpu, kFnSemiTrans, 0x8005E874);
    }
    PSX_BH_BLOCK(cpu, 0x8005E874, 2);
    {
        Ins t(cpu, 0x8005E874, 2);
        gpu_type(t);
        PSX_CALL(cpu, kFnGpuType, 0x8005E87C);
    }
    PSX_BH_BLOCK(cpu, 0x8005E87C, 2);
    {
        Ins t(cpu, 0x8005E87C, 2);
        t.beq(V0, S6);
        PSX_BRANCH_BEGIN(cpu->gpr[V0] == cpu->gpr[S6])
            t.nop();
        PSX_BRANCH_END(cpu, 0x8005E894, 0x8005E884)
    }
    PSX_BH_BLOCK(cpu, 0x8005E884, 2);
    {
        Ins t(cpu, 0x8005E884, 2);
        gpu_type(t);
        PSX_CALL(cpu, kFnGpuType, 0x8005E88C);
    }
    PSX_BH_BLOCK(cpu, 0x8005E88C, 2);
    {
        Ins t(cpu, 0x8005E88C, 2);
        t.bne(V0, S7);
        PSX_BRANCH_BEGIN(cpu->gpr[V0] != cpu->gpr[S7])
            t.addiu(A3, ZR, kPageOther);
        PSX_BRANCH_END(cpu, 0x8005E898, 0x8005E894)
    }
    PSX_BH_BLOCK(cpu, 0x8005E894, 1);
    {
        Ins t(cpu, 0x8005E894, 1);
        t.addiu(A3, ZR, kPageWide);
    }
    PSX_RUN_ON(cpu, 0x8005E898);
    PSX_BH_BLOCK(cpu, 0x8005E898, 8);
    {
        Ins t(cpu, 0x8005E898, 8);
        draw_mode(t, 0x24u);
        PSX_CALL(cpu, kFnDrawMode, 0x8005E8B8);
    }
    PSX_BH_BLOCK(cpu, 0x8005E8B8, 28);
    {
        Ins t(cpu, 0x8005E8B8, 28);
        colour_and_merge(t, 0x24u);
        PSX_CALL(cpu, kFnMergePrim, 0x8005E928);
    }
    // Packet +0x48: the quadrilateral's tag and command.
    PSX_BH_BLOCK(cpu, 0x8005E928, 6);
    {
        Ins t(cpu, 0x8005E928, 6);
        quad_init(t, 0x48u);
        PSX_CALL(cpu, kFnQuadInit, 0x8005E940);
    }
    PSX_BH_BLOCK(cpu, 0x8005E940, 6);
    {
        Ins t(cpu, 0x8005E940, 6);
        semi_trans(t, 0x48u);
        PSX_CALL(cpu, kFnSemiTrans, 0x8005E958);
    }
    PSX_BH_BLOCK(cpu, 0x8005E958, 2);
    {
        Ins t(cpu, 0x8005E958, 2);
        gpu_type(t);
        PSX_CALL(cpu, kFnGpuType, 0x8005E960);
    }
    PSX_BH_BLOCK(cpu, 0x8005E960, 2);
    {
        Ins t(cpu, 0x8005E960, 2);
        t.beq(V0, S6);
        PSX_BRANCH_BEGIN(cpu->gpr[V0] == cpu->gpr[S6])
            t.nop();
        PSX_BRANCH_END(cpu, 0x8005E978, 0x8005E968)
    }
    PSX_BH_BLOCK(cpu, 0x8005E968, 2);
    {
        Ins t(cpu, 0x8005E968, 2);
        gpu_type(t);
        PSX_CALL(cpu, kFnGpuType, 0x8005E970);
    }
    PSX_BH_BLOCK(cpu, 0x8005E970, 2);
    {
        Ins t(cpu, 0x8005E970, 2);
        t.bne(V0, S7);
        PSX_BRANCH_BEGIN(cpu->gpr[V0] != cpu->gpr[S7])
            t.addiu(A3, ZR, kPageOther);
        PSX_BRANCH_END(cpu, 0x8005E97C, 0x8005E978)
    }
    PSX_BH_BLOCK(cpu, 0x8005E978, 1);
    {
        Ins t(cpu, 0x8005E978, 1);
        t.addiu(A3, ZR, kPageWide);
    }
    PSX_RUN_ON(cpu, 0x8005E97C);
    PSX_BH_BLOCK(cpu, 0x8005E97C, 8);
    {
        Ins t(cpu, 0x8005E97C, 8);
        draw_mode(t, 0x48u);
        PSX_CALL(cpu, kFnDrawMode, 0x8005E99C);
    }
    PSX_BH_BLOCK(cpu, 0x8005E99C, 28);
    {
        Ins t(cpu, 0x8005E99C, 28);
        colour_and_merge(t, 0x48u);
        PSX_CALL(cpu, kFnMergePrim, 0x8005EA0C);
    }
    // Packet +0x6C: the quadrilateral's tag and command.
    PSX_BH_BLOCK(cpu, 0x8005EA0C, 6);
    {
        Ins t(cpu, 0x8005EA0C, 6);
        quad_init(t, 0x6Cu);
        PSX_CALL(cpu, kFnQuadInit, 0x8005EA24);
    }
    PSX_BH_BLOCK(cpu, 0x8005EA24, 6);
    {
        Ins t(cpu, 0x8005EA24, 6);
        semi_trans(t, 0x6Cu);
        PSX_CALL(cpu, kFnSemiTrans, 0x8005EA3C);
    }
    PSX_BH_BLOCK(cpu, 0x8005EA3C, 2);
    {
        Ins t(cpu, 0x8005EA3C, 2);
        gpu_type(t);
        PSX_CALL(cpu, kFnGpuType, 0x8005EA44);
    }
    PSX_BH_BLOCK(cpu, 0x8005EA44, 2);
    {
        Ins t(cpu, 0x8005EA44, 2);
        t.beq(V0, S6);
        PSX_BRANCH_BEGIN(cpu->gpr[V0] == cpu->gpr[S6])
            t.nop();
        PSX_BRANCH_END(cpu, 0x8005EA5C, 0x8005EA4C)
    }
    PSX_BH_BLOCK(cpu, 0x8005EA4C, 2);
    {
        Ins t(cpu, 0x8005EA4C, 2);
        gpu_type(t);
        PSX_CALL(cpu, kFnGpuType, 0x8005EA54);
    }
    PSX_BH_BLOCK(cpu, 0x8005EA54, 2);
    {
        Ins t(cpu, 0x8005EA54, 2);
        t.bne(V0, S7);
        PSX_BRANCH_BEGIN(cpu->gpr[V0] != cpu->gpr[S7])
            t.addiu(A3, ZR, kPageOther);
        PSX_BRANCH_END(cpu, 0x8005EA60, 0x8005EA5C)
    }
    PSX_BH_BLOCK(cpu, 0x8005EA5C, 1);
    {
        Ins t(cpu, 0x8005EA5C, 1);
        t.addiu(A3, ZR, kPageWide);
    }
    PSX_RUN_ON(cpu, 0x8005EA60);
    PSX_BH_BLOCK(cpu, 0x8005EA60, 8);
    {
        Ins t(cpu, 0x8005EA60, 8);
        draw_mode(t, 0x6Cu);
        PSX_CALL(cpu, kFnDrawMode, 0x8005EA80);
    }
    PSX_BH_BLOCK(cpu, 0x8005EA80, 28);
    {
        Ins t(cpu, 0x8005EA80, 28);
        colour_and_merge(t, 0x6Cu);
        PSX_CALL(cpu, kFnMergePrim, 0x8005EAF0);
    }

    // The index counts down; the loop ends when it reaches -1.
    PSX_BH_BLOCK(cpu, 0x8005EAF0, 5);
    {
        Ins t(cpu, 0x8005EAF0, 5);
        t.index(V0, S4);
        t.addiu(V1, ZR, 0xFFFFu);
        t.addiu(V0, V0, 0xFFFFu);
        t.bne(V0, V1);
        PSX_BRANCH_BEGIN(cpu->gpr[V0] != cpu->gpr[V1])
            t.sw(V0, 0, S4);
        PSX_BRANCH_END(cpu, 0x8005E74C, 0x8005EB04)
    }

    // WorkBufferPointer += count x 256; the frame restored.
    PSX_BH_BLOCK(cpu, 0x8005EB04, 19);
    {
        Ins t(cpu, 0x8005EB04, 19);
        t.lw(V1, kCountSlot, SP);
        t.nop();
        t.lui(V0, (kWorkBufferPointer + 0x8000u) >> 16);
        t.addiu(V0, V0, kWorkBufferPointer & 0xFFFFu);
        t.lw(A0, 0, V0);
        t.sll(V1, V1, kRecordShift);
        t.addu(A0, A0, V1);
        t.sw(A0, 0, V0);
        t.lw(RA, 0x38u, SP);
        for (u32 k = 8; k-- > 0;) t.lw(S0 + k, 0x18u + 4u * k, SP);
        t.jr_ra();
        PSX_JUMP_REG_BEGIN(cpu->gpr[RA])
            t.addiu(SP, SP, kFrame);
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}
