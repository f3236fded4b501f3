// The game's object unit "game_ent", fragment "ent50_obj": the ObjectTable
// allocator with its byte-argument wrapper, the release by key and the zero
// fill. Behavioural form: entries and the wrapper's return are given rows,
// the other block starts are chosen; blocks charge estimates.
#include "game_ent50_common.h"
#include "game_ent_rows.h"

using namespace gent50;

#define R(n) cpu->gpr[n]

// Byte-argument allocator: a0 and a1 to 8 bits, the caller's vector word
// and scale byte passed on, the result sign-extended from bit 7.
void func_80021FF4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80021FF4);

    PSX_BH_BLOCK(cpu, 0x80021FF4, 9);
    {
        Bh b(cpu, 0x80021FF4u);
        R(SP) = R(SP) - 32u;
        b.pc += 4u;
        b.sw(RA, R(SP) + 24u, SP);
        b.lw(T0, R(SP) + 48u, SP);
        b.lbu(T1, R(SP) + 52u, SP);
        R(A0) &= 0xFFu;
        R(A1) &= 0xFFu;
        b.pc += 8u;
        b.sw(T0, R(SP) + 16u, SP);
        b.pc += 4u;
        b.sw(T1, R(SP) + 20u, SP);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnAllocate, 0x80022018);

    PSX_BH_BLOCK(cpu, 0x80022018, 5);
    {
        Bh b(cpu, 0x80022018u);
        b.lw(RA, R(SP) + 24u, SP);
        R(V0) = sext8(R(V0));
        PSX_CYC_ESTIMATE(4);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 32u;
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

// The allocator: one slot per member of the type's spawn group chosen by
// the variant's low three bits, the group's last member first. Registers:
// t0 vector pointer, t1 scale byte, t2 type, t3 first-pass flag, t4 slot
// index, t5 slot address, t6 group, t7 members left, t8 member, t9 counter.
void func_8002202C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002202C);

    PSX_BH_BLOCK(cpu, 0x8002202C, 8);
    {
        Bh b(cpu, 0x8002202Cu);
        b.lw(T0, R(SP) + 16u, SP);
        b.lbu(T1, R(SP) + 20u, SP);
        b.lbu(V1, kFreeCount);
        PSX_CYC_ESTIMATE(5);
        PSX_BRANCH_BEGIN(R(V1) == 0)
            R(V0) = 0;
        PSX_BRANCH_END(cpu, 0x80022484, 0x8002204C)
    }

    PSX_BH_BLOCK(cpu, 0x8002204C, 3);
    R(T2) = R(A0) & 0xFFu;
    R(T3) = 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x80022058);

    // Scan from slot 63 down for a free byte +0.
    PSX_BH_BLOCK(cpu, 0x80022058, 3);
    R(T4) = 63u;
    R(T5) = kObjectTable + kSlotSize * 63u;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x80022064);

    PSX_BH_BLOCK(cpu, 0x80022064, 6);
    {
        Bh b(cpu, 0x80022064u);
        b.lbu(V1, R(T5) + kBeh, T5);
        PSX_CYC_ESTIMATE(3);
        PSX_BRANCH_BEGIN(R(V1) == 0)
        PSX_BRANCH_END(cpu, 0x800220A0, 0x80022080)
    }

    PSX_BH_BLOCK(cpu, 0x80022080, 6);
    R(T4) = R(T4) - 1u;
    R(T5) = R(T5) - kSlotSize;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T4)) >= 0)
    PSX_BRANCH_END(cpu, 0x80022064, 0x80022098)

    // No free slot in this pass.
    PSX_BH_BLOCK(cpu, 0x80022098, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0xFFFFFFFFu;
    PSX_JUMP_REG_END(cpu)

    // Slot taken: the count, then the cleared fields in their order.
    PSX_BH_BLOCK(cpu, 0x800220A0, 26);
    {
        Bh b(cpu, 0x800220A0u);
        const u32 s = R(T5);
        b.lbu(V1, kFreeCount);
        b.sb_v(V1, kFreeCount, (R(V1) - 1u) & 0xFFu);
        for (const u32 off : {28u, 26u, 24u, 36u, 34u, 32u, 52u, 50u, 48u, 58u, 56u, 54u, 64u, 62u, 60u})
            b.sh(ZR, s + off, T5);
        for (const u32 off : {76u, 72u, 68u}) b.sw(ZR, s + off, T5);
        b.sh(ZR, s + kDepth, T5);
        b.sw(ZR, s + 80u, T5);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80022108);

    // Type, variant, origin, reference matrix and vector.
    PSX_BH_BLOCK(cpu, 0x80022108, 22);
    {
        Bh b(cpu, 0x80022108u);
        const u32 s = R(T5);
        b.sb(A0, s + kType, T5);
        b.sb(A1, s + kVariant, T5);
        b.lw(V1, R(T0), T0);
        b.sh(V1, s + kBase, T5);
        b.lw(V1, R(T0) + 4u, T0);
        b.sh(V1, s + kBase + 2u, T5);
        b.sw(A3, s + kSrcMatrix, T5);
        b.lw(V1, R(T0) + 8u, T0);
        b.sh(V1, s + kBase + 4u, T5);
        for (u32 k = 0; k < 4u; ++k) {
            b.lw(V1, R(T0) + 4u * k, T0);
            b.sw(V1, s + kPosCopy + 4u * k, T5);
        }
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80022160);

    // The type's data pointers and the first frame entry.
    PSX_BH_BLOCK(cpu, 0x80022160, 24);
    {
        Bh b(cpu, 0x80022160u);
        const u32 s = R(T5);
        const u32 d = b.lw(V1, kTypeRecords + 4u * R(T2));
        b.sw(V1, s + kTypeRec, T5);
        b.sw_v(V0, s + kSeqCur, d + 8u, T5);
        b.sw(V0, s + kSeqFirst, T5);
        b.lhu(T9, d + 2u, V1);
        b.sw_v(T9, s + kFrameCur, d + 8u + 4u * R(T9), T5);
        b.sw(T9, s + kFrameFirst, T5);
        b.lbu(V0, d + 9u, V1);
        b.sb(V0, s + kHold, T5);
        b.lbu(V0, d + 8u, V1);
        b.sb(V0, s + kStep, T5);
        PSX_CYC_ESTIMATE(10);
        PSX_BRANCH_BEGIN(R(T3) == 0)
        PSX_BRANCH_END(cpu, 0x800221F4, 0x800221C0)
    }

    // First pass: the spawn group and its member count.
    PSX_BH_BLOCK(cpu, 0x800221C0, 13);
    {
        Bh b(cpu, 0x800221C0u);
        b.lw(T6, kStreamBlocks + 4u * R(T2));
        b.lbu(V1, R(T6) + (R(A1) & 7u), T6);
        R(T6) = R(T6) + 4u * R(V1);
        b.lw(T7, R(T6), T6);
        R(T3) = 0;
        PSX_CYC_ESTIMATE(8);
    }
    PSX_RUN_ON(cpu, 0x800221F4);

    // Member R - 1 of the group.
    PSX_BH_BLOCK(cpu, 0x800221F4, 3);
    R(T8) = R(T6) + 4u;
    R(T9) = 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x80022200);

    PSX_BH_BLOCK(cpu, 0x80022200, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(T9) >= R(T7))
    PSX_BRANCH_END(cpu, 0x80022244, 0x80022210)

    PSX_BH_BLOCK(cpu, 0x80022210, 13);
    {
        Bh b(cpu, 0x80022210u);
        b.lw(V1, R(T8), T8);
        R(T8) = R(T8) + 4u + 24u * R(V1);
        R(T9) = R(T9) + 1u;
        PSX_CYC_ESTIMATE(10);
        PSX_GOTO(cpu, 0x80022200);
    }

    // The member's first command into bytes +0..+23.
    PSX_BH_BLOCK(cpu, 0x80022244, 30);
    {
        Bh b(cpu, 0x80022244u);
        const u32 s = R(T5);
        R(V1) = R(T8) + 4u;
        b.sw(V1, s + kCmdCur, T5);
        b.sw(V1, s + kStreamFirst, T5);
        const u32 src = R(V1);
        for (u32 k = 0; k < 6u; ++k) {
            b.lw_any(V0, src + 4u * k, V1);
            b.sw(V0, s + 4u * k, T5);
        }
        PSX_CYC_ESTIMATE(6);
        PSX_BRANCH_BEGIN(R(T1) == 0)
        PSX_BRANCH_END(cpu, 0x800222D4, 0x800222C4)
    }

    PSX_BH_BLOCK(cpu, 0x800222C4, 4);
    {
        Bh b(cpu, 0x800222C4u);
        b.sb(T1, R(T5) + kSize, T5);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x800222D4);

    // Facing plus a2, the follow flag.
    PSX_BH_BLOCK(cpu, 0x800222D4, 12);
    {
        Bh b(cpu, 0x800222D4u);
        const u32 s = R(T5);
        b.lhu(V1, s + kHeading, T5);
        b.sb_v(V0, s + kMatMode, 1u, T5);
        b.sh_v(V1, s + kHeading, R(V1) + R(A2), T5);
        R(T7) = R(T7) - 1u;
        PSX_CYC_ESTIMATE(6);
        PSX_BRANCH_BEGIN(R(A3) != 0)
        PSX_BRANCH_END(cpu, 0x80022318, 0x80022304)
    }

    PSX_BH_BLOCK(cpu, 0x80022304, 5);
    {
        Bh b(cpu, 0x80022304u);
        b.sw_v(V1, R(T5) + kSrcMatrix, kDefaultMatrix, T5);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x80022318);

    PSX_BH_BLOCK(cpu, 0x80022318, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(T7) != 0)
    PSX_BRANCH_END(cpu, 0x80022058, 0x80022328)

    // Result: the slot of the last pass (member 0) as a signed byte.
    PSX_BH_BLOCK(cpu, 0x80022328, 4);
    R(V0) = sext8(R(T4));
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x80022484);

    PSX_BH_BLOCK(cpu, 0x80022484, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Release by key: every slot (used or free) whose keys selected by the mask
// match is counted free and gets +1 and +0 cleared. Registers: t0 matrix
// key, t1 matches, t4 slot index, t5 slot address.
void func_80023470(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80023470);

    PSX_BH_BLOCK(cpu, 0x80023470, 5);
    {
        Bh b(cpu, 0x80023470u);
        b.lw(T0, R(SP) + 16u, SP);
        R(T4) = 63u;
        R(T5) = kObjectTable + kSlotSize * 63u;
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x80023484);

    PSX_BH_BLOCK(cpu, 0x80023484, 3);
    R(T1) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(A0) & 1u) == 0)
    PSX_BRANCH_END(cpu, 0x800234A4, 0x80023490)

    PSX_BH_BLOCK(cpu, 0x80023490, 3);
    {
        Bh b(cpu, 0x80023490u);
        b.lbu(V1, R(T5) + kType, T5);
        PSX_CYC_ESTIMATE(2);
        PSX_BRANCH_BEGIN(R(V1) != (R(A1) & 0xFFu))
        PSX_BRANCH_END(cpu, 0x800234A4, 0x8002349C)
    }
    PSX_BH_BLOCK(cpu, 0x8002349C, 2);
    R(T1) |= 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800234A4);

    PSX_BH_BLOCK(cpu, 0x800234A4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(A0) & 2u) == 0)
    PSX_BRANCH_END(cpu, 0x800234C0, 0x800234AC)

    PSX_BH_BLOCK(cpu, 0x800234AC, 3);
    {
        Bh b(cpu, 0x800234ACu);
        b.lbu(V1, R(T5) + kVariant, T5);
        PSX_CYC_ESTIMATE(2);
        PSX_BRANCH_BEGIN(R(V1) != (R(A2) & 0xFFu))
        PSX_BRANCH_END(cpu, 0x800234C0, 0x800234B8)
    }
    PSX_BH_BLOCK(cpu, 0x800234B8, 2);
    R(T1) |= 2u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800234C0);

    PSX_BH_BLOCK(cpu, 0x800234C0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(A0) & 4u) == 0)
    PSX_BRANCH_END(cpu, 0x800234DC, 0x800234C8)

    PSX_BH_BLOCK(cpu, 0x800234C8, 3);
    {
        Bh b(cpu, 0x800234C8u);
        b.lbu(V1, R(T5) + kWait6, T5);
        PSX_CYC_ESTIMATE(2);
        PSX_BRANCH_BEGIN(R(V1) != (R(A3) & 0xFFu))
        PSX_BRANCH_END(cpu, 0x800234DC, 0x800234D4)
    }
    PSX_BH_BLOCK(cpu, 0x800234D4, 2);
    R(T1) |= 4u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800234DC);

    PSX_BH_BLOCK(cpu, 0x800234DC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(A0) & 8u) == 0)
    PSX_BRANCH_END(cpu, 0x800234F4, 0x800234E4)

    PSX_BH_BLOCK(cpu, 0x800234E4, 2);
    {
        Bh b(cpu, 0x800234E4u);
        b.lw(V1, R(T5) + kSrcMatrix, T5);
        PSX_CYC_ESTIMATE(1);
        if (R(V1) == R(T0)) R(T1) |= 8u;
        PSX_RUN_ON(cpu, 0x800234EC);
    }
    PSX_BH_BLOCK(cpu, 0x800234EC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800234F4);

    PSX_BH_BLOCK(cpu, 0x800234F4, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(A0) & 0xFFu) != R(T1))
    PSX_BRANCH_END(cpu, 0x8002351C, 0x80023500)

    PSX_BH_BLOCK(cpu, 0x80023500, 7);
    {
        Bh b(cpu, 0x80023500u);
        b.lbu(V1, kFreeCount);
        b.sb_v(V1, kFreeCount, (R(V1) + 1u) & 0xFFu);
        b.sb(ZR, R(T5) + kBeh2, T5);
        b.sb(ZR, R(T5) + kBeh, T5);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8002351C);

    PSX_BH_BLOCK(cpu, 0x8002351C, 4);
    R(T4) = R(T4) - 1u;
    R(T5) = R(T5) - kSlotSize;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T4)) >= 0)
    PSX_BRANCH_END(cpu, 0x80023484, 0x8002352C)

    PSX_BH_BLOCK(cpu, 0x8002352C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Zero fill of a1 words from a0.
void func_80023450(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80023450);

    PSX_BH_BLOCK(cpu, 0x80023450, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(A1) == 0)
    PSX_BRANCH_END(cpu, 0x80023468, 0x80023458)

    PSX_BH_BLOCK(cpu, 0x80023458, 4);
    {
        Bh b(cpu, 0x80023458u);
        b.sw(ZR, R(A0), A0);
        R(A1) = R(A1) - 1u;
        PSX_CYC_ESTIMATE(2);
        PSX_BRANCH_BEGIN(R(A1) != 0)
            R(A0) = R(A0) + 4u;
        PSX_BRANCH_END(cpu, 0x80023458, 0x80023468)
    }

    PSX_BH_BLOCK(cpu, 0x80023468, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Sprite frame stepper
// ---------------------------------------------------------------------------

// Counts the current frame entry down; advances, follows a loop marker (its
// target taken as is) or, at the end marker, releases a slot still in use.
void func_800232A0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800232A0);

    PSX_BH_BLOCK(cpu, 0x800232A0, 13);
    {
        Bh b(cpu, 0x800232A0u);
        const u32 s = cur_slot(b, V1);
        b.lbu(V0, s + kHold, V1);
        PSX_CYC_ESTIMATE(10);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80023410, 0x800232D4)
    }

    PSX_BH_BLOCK(cpu, 0x800232D4, 18);
    {
        Bh b(cpu, 0x800232D4u);
        const u32 s = cur_slot(b, V1);
        b.lw(A0, s + kSeqCur, V1);
        R(A0) = R(A0) + 4u;
        b.lbu(V0, s + kStep, V1);
        b.sb_v(V0, s + kStep, (R(V0) + 1u) & 0xFFu, V1);
        b.lbu(A1, R(A0), A0);
        b.lbu(A2, R(A0) + 1u, A0);
        PSX_CYC_ESTIMATE(10);
        PSX_BRANCH_BEGIN((R(A1) | R(A2)) != 0)
            R(AT) = 255u;
        PSX_BRANCH_END(cpu, 0x8002336C, 0x8002331C)
    }

    // End of the list: release unless both routine bytes are already 0.
    PSX_BH_BLOCK(cpu, 0x8002331C, 10);
    {
        Bh b(cpu, 0x8002331Cu);
        const u32 s = cur_slot(b, V1);
        b.lhu(V0, s + kBeh, V1);
        PSX_CYC_ESTIMATE(7);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80023448, 0x80023344)
    }

    PSX_BH_BLOCK(cpu, 0x80023344, 10);
    {
        Bh b(cpu, 0x80023344u);
        b.lbu(V0, kFreeCount);
        b.sb_v(V0, kFreeCount, (R(V0) + 1u) & 0xFFu);
        b.sb(ZR, R(V1) + kBeh2, V1);
        b.sb(ZR, R(V1) + kBeh, V1);
        PSX_CYC_ESTIMATE(6);
        PSX_GOTO(cpu, 0x80023448);
    }

    PSX_BH_BLOCK(cpu, 0x8002336C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(A2) != 255u)
    PSX_BRANCH_END(cpu, 0x800233AC, 0x80023374)

    // Loop marker: on with the entry it names.
    PSX_BH_BLOCK(cpu, 0x80023374, 14);
    {
        Bh b(cpu, 0x80023374u);
        const u32 s = cur_slot(b, V1);
        b.lw(A0, s + kSeqFirst, V1);
        R(A0) = R(A0) + 4u * R(A1);
        b.lbu(V0, R(A0), A0);
        b.sb(V0, s + kStep, V1);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_RUN_ON(cpu, 0x800233AC);

    PSX_BH_BLOCK(cpu, 0x800233AC, 25);
    {
        Bh b(cpu, 0x800233ACu);
        const u32 s = cur_slot(b, V1);
        b.lbu(V0, R(A0) + 1u, A0);
        b.sb(V0, s + kHold, V1);
        b.sw(A0, s + kSeqCur, V1);
        b.lw(A3, s + kFrameFirst, V1);
        b.lbu(V0, R(A0), A0);
        b.sw_v(A3, s + kFrameCur, R(A3) + 4u * R(V0), V1);
        PSX_CYC_ESTIMATE(14);
    }
    PSX_RUN_ON(cpu, 0x80023410);

    PSX_BH_BLOCK(cpu, 0x80023410, 14);
    {
        Bh b(cpu, 0x80023410u);
        const u32 s = cur_slot(b, V1);
        b.lbu(V0, s + kHold, V1);
        b.sb_v(V0, s + kHold, (R(V0) - 1u) & 0xFFu, V1);
        PSX_CYC_ESTIMATE(9);
        PSX_JUMP_REG_BEGIN(R(RA))
        PSX_JUMP_REG_END(cpu)
    }

    PSX_BH_BLOCK(cpu, 0x80023448, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Object drawing pass
// ---------------------------------------------------------------------------

namespace {

// BaseMatrix into ScratchMatrix: words 0..3 read then written, then 4..7;
// a0 and a1 keep words 6 and 7.
inline void copy_base_matrix(Bh& b) {
    for (u32 g = 0; g < 2u; ++g) {
        const u32 regs[4] = {V0, V1, A0, A1};
        for (u32 k = 0; k < 4u; ++k) b.lw(regs[k], kDefaultMatrix + 16u * g + 4u * k, S4);
        for (u32 k = 0; k < 4u; ++k) b.sw(regs[k], kScratchMatrix + 16u * g + 4u * k, S0);
    }
}

// The current view's ViewRecord.
inline u32 view_record(Bh& b) {
    b.lbu(V0, kGameViewIndex, S1);
    b.lw(V1, kRoomData, S2);
    psx_cu_set(b.cpu, A0, b.r(V1) + 44u * b.r(V0) + 156u);
    return b.r(A0);
}

}  // namespace

// Once per frame: every used slot from 63 down to 0 is updated and drawn,
// and with the room's mirror on drawn again as its reflection. s0..s4 hold
// ScratchMatrix, GameViewIndex, RoomDataPointer, CurrentObjectIndex and
// BaseMatrix from entry to exit.
void func_8002248C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002248C);

    PSX_BH_BLOCK(cpu, 0x8002248C, 20);
    {
        Bh b(cpu, 0x8002248Cu);
        R(SP) = R(SP) - 72u;
        b.sw(S3, R(SP) + 60u, SP);
        b.sw(S0, R(SP) + 48u, SP);
        b.sw(S4, R(SP) + 64u, SP);
        b.sw(S2, R(SP) + 56u, SP);
        b.sw(S1, R(SP) + 52u, SP);
        b.sw(RA, R(SP) + 68u, SP);
        R(S0) = kScratchMatrix;
        R(S1) = kGameViewIndex;
        R(S2) = kRoomData;
        R(S3) = kCurrentIndex;
        R(S4) = kDefaultMatrix;
        b.sb_v(V0, kCurrentIndex, 64u, S3);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_RUN_ON(cpu, 0x800224DC);

    PSX_BH_BLOCK(cpu, 0x800224DC, 14);
    {
        Bh b(cpu, 0x800224DCu);
        b.lbu(V0, kCurrentIndex, S3);
        b.sb_v(V0, kCurrentIndex, (R(V0) - 1u) & 0xFFu, S3);
        R(V1) = kObjectTable + kSlotSize * R(V0);
        b.lbu(V0, R(V1) + kBeh, V1);
        PSX_CYC_ESTIMATE(9);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80022644, 0x80022514)
    }

    PSX_BH_BLOCK(cpu, 0x80022514, 17);
    {
        Bh b(cpu, 0x80022514u);
        copy_base_matrix(b);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnUpdate, 0x80022558);

    PSX_BH_BLOCK(cpu, 0x80022558, 6);
    {
        Bh b(cpu, 0x80022558u);
        b.lw(V0, kGameFlags);
        PSX_CYC_ESTIMATE(4);
        PSX_BRANCH_BEGIN((R(V0) & 1u) == 0)
        PSX_BRANCH_END(cpu, 0x80022644, 0x80022570)
    }

    PSX_BH_BLOCK(cpu, 0x80022570, 14);
    {
        Bh b(cpu, 0x80022570u);
        R(T0) = R(V0);
        view_record(b);
        R(A1) = R(SP) + 16u;
        R(A2) = (R(T0) & 2u) >> 1;
        b.lhu(A3, kMirrorPlane);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnMirrorView, 0x800225A8);

    PSX_BH_BLOCK(cpu, 0x800225A8, 2);
    R(A0) = R(SP) + 16u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnViewMatrix, 0x800225B0);

    PSX_BH_BLOCK(cpu, 0x800225B0, 24);
    {
        Bh b(cpu, 0x800225B0u);
        copy_base_matrix(b);
        b.lhu(V0, kScratchMatrix, S0);
        b.sh_v(V0, kScratchMatrix, (0u - R(V0)) & 0xFFFFu, S0);
        R(A0) = R(S0);
        R(A1) = kWorldScreen;
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnCompose, 0x80022610);

    PSX_BH_BLOCK(cpu, 0x80022610, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMirrorDraw, 0x80022618);

    PSX_BH_BLOCK(cpu, 0x80022618, 11);
    {
        Bh b(cpu, 0x80022618u);
        view_record(b);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnViewMatrix, 0x80022644);

    PSX_BH_BLOCK(cpu, 0x80022644, 5);
    {
        Bh b(cpu, 0x80022644u);
        b.lbu(V0, kCurrentIndex, S3);
        PSX_CYC_ESTIMATE(4);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800224DC, 0x80022658)
    }

    PSX_BH_BLOCK(cpu, 0x80022658, 9);
    {
        Bh b(cpu, 0x80022658u);
        b.lw(RA, R(SP) + 68u, SP);
        b.lw(S4, R(SP) + 64u, SP);
        b.lw(S3, R(SP) + 60u, SP);
        b.lw(S2, R(SP) + 56u, SP);
        b.lw(S1, R(SP) + 52u, SP);
        b.lw(S0, R(SP) + 48u, SP);
        PSX_CYC_ESTIMATE(3);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 72u;
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

namespace {

// The sprite emission both drawing routines end with: ScratchSpriteRecord
// filled from the current slot, its frame and part entries and its type,
// the perspective scale from the frame width, the view's projection
// distance, the slot's scale factor and the divisor base q. Returns the
// depth index (D >> 4); the caller sorts when it is below 1024. The colour
// bytes and the rotation word of the record are left as they are. `base`
// is the first instruction's guest address; the saturation test is a
// branch of its own.
inline u32 emit_sprite(CPUState* cpu, u32 base, u32 sx, u32 sy, u32 q, u32 depth) {
    Bh b(cpu, base);
    const u32 s = cur_slot(b, T0);
    const u32 flags = b.lhu(T1, s + kFlags, T0);
    const u32 a = b.lw(T2, s + kTypeRec, T0);
    const u32 p = b.lw(T3, s + kFrameCur, T0);
    const u32 w = b.lhu(T4, a + 4u, T2);
    b.sw_v(V0, kSpriteRec + 0u, ((flags >> 6) << 22) | 0x40u);
    u32 f = b.lw(T5, s + kSeqCur, T0);
    b.lbu(V0, f + 2u, T5);
    b.sh(V0, kSpriteRec + 8u);
    f = b.lw(T5, s + kSeqCur, T0);
    b.lbu(V0, f + 3u, T5);
    b.sh(V0, kSpriteRec + 10u);
    b.lbu(V0, p + 2u, T3);
    b.sh_v(V0, kSpriteRec + 24u, 128u - R(V0));
    b.sh_v(V0, kSpriteRec + 4u, sx);
    b.sh_v(V0, kSpriteRec + 6u, sy);
    b.lbu(V0, p + 3u, T3);
    b.sh_v(V0, kSpriteRec + 26u, 128u - R(V0));
    const u32 a2 = b.lw(T2, s + kTypeRec, T0);
    b.lhu(V0, a2 + 6u, T2);
    b.sh(V0, kSpriteRec + 12u);
    b.lbu(V0, p + 0u, T3);
    b.sb(V0, kSpriteRec + 14u);
    b.sh_v(V0, kSpriteRec + 16u, (w & 0x3Fu) * 16u);
    b.lbu(V0, p + 1u, T3);
    b.sb(V0, kSpriteRec + 15u);
    b.lbu(V0, s + kVariant, T0);
    b.sh_v(V0, kSpriteRec + 18u, (w >> 6) + (R(V0) >> 3));
    // Scale.
    b.lbu(V0, kGameViewIndex);
    b.lw(V1, kRoomData);
    const u32 h = b.lw(T6, R(V1) + 44u * R(V0) + 188u, V1);
    const u32 k = b.lbu(T7, s + kSize, T0);
    const u32 width = b.lbu(T8, f + 2u, T5);
    const u32 n = (width * 256u) * (h * k);
    const PsxHiLo qd = psx_div(n, (q & 0xFFFFu) + 1u);
    cpu->hi = qd.hi;
    cpu->lo = qd.lo;
    psx_cu_set(cpu, V0, qd.lo);
    PSX_CYC_ESTIMATE(30);
    psx_muldiv_set(cpu, 37u);
    psx_muldiv_stall(cpu);
    psx_cu_block_exit(cpu, base + 0x150u);
    psx_bh_fetch(cpu, base + 0x150u, 8);
    const u32 scale = R(V0) > 0x7FFFu ? 0x8000u : R(V0);
    b.pc = base + 0x150u;
    b.sh_v(V0, kSpriteRec + 30u, scale);
    b.sh(V0, kSpriteRec + 28u);
    PSX_CYC_ESTIMATE(4);
    return depth >> 4;
}

}  // namespace

// Per-slot update: the slot's routines, motion and frame step while objects
// are enabled, placement and projection of 3-D objects, then the zone test
// and the sprite. s0 the slot, s1 CurrentObjectIndex's address, s2
// UpdateEnableBits' address.
void func_8002267C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002267C);

    PSX_BH_BLOCK(cpu, 0x8002267C, 14);
    {
        Bh b(cpu, 0x8002267Cu);
        b.lhu(V0, kUpdateEnable);
        R(SP) = R(SP) - 56u;
        b.sw(RA, R(SP) + 52u, SP);
        b.sw(S2, R(SP) + 48u, SP);
        b.sw(S1, R(SP) + 44u, SP);
        b.sw(S0, R(SP) + 40u, SP);
        R(S1) = kCurrentIndex;
        R(S2) = kUpdateEnable;
        PSX_CYC_ESTIMATE(6);
        PSX_BRANCH_BEGIN((R(V0) & 8u) == 0)
        PSX_BRANCH_END(cpu, 0x800226E4, 0x800226B4)
    }

    PSX_BH_BLOCK(cpu, 0x800226B4, 6);
    {
        Bh b(cpu, 0x800226B4u);
        const u32 s = cur_slot(b, S0);
        b.lbu(V0, s + kBeh, S0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x800226CC);

    PSX_BH_BLOCK(cpu, 0x800226CC, 6);
    {
        Bh b(cpu, 0x800226CCu);
        b.lw(V0, kHandlerTable + 4u * R(V0), V0);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL_REG(cpu, V0, 0x800226E4);

    PSX_BH_BLOCK(cpu, 0x800226E4, 7);
    {
        Bh b(cpu, 0x800226E4u);
        const u32 s = cur_slot(b, S0);
        b.lhu(V0, s + kFlags, S0);
        PSX_CYC_ESTIMATE(3);
        PSX_BRANCH_BEGIN((R(V0) & 2u) == 0)
        PSX_BRANCH_END(cpu, 0x80022B80, 0x80022700)
    }

    PSX_BH_BLOCK(cpu, 0x80022700, 13);
    {
        Bh b(cpu, 0x80022700u);
        const u32 s = cur_slot(b, S0);
        b.lh(A0, s + kHeading, S0);
        R(A1) = kScratchMatrix;
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnRotY, 0x80022734);

    PSX_BH_BLOCK(cpu, 0x80022734, 12);
    {
        Bh b(cpu, 0x80022734u);
        const u32 s = cur_slot(b, S0);
        R(A0) = kScratchMatrix;
        R(A1) = s + kLocal;
        R(A2) = kShortVec;
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnRotVecS, 0x80022764);

    PSX_BH_BLOCK(cpu, 0x80022764, 27);
    {
        Bh b(cpu, 0x80022764u);
        const u32 s = cur_slot(b, S0);
        for (u32 c = 0; c < 3u; ++c) {
            b.lhu(V0, kShortVec + 2u * c);
            b.lhu(V1, s + kBase + 2u * c, S0);
            b.sh_v(V0, kShortVec + 2u * c, (R(V0) + R(V1)) & 0xFFFFu);
        }
        PSX_CYC_ESTIMATE(9);
    }
    PSX_RUN_ON(cpu, 0x800227D0);

    PSX_BH_BLOCK(cpu, 0x800227D0, 8);
    {
        Bh b(cpu, 0x800227D0u);
        const u32 s = cur_slot(b, S0);
        b.lbu(V0, s + kMatMode, S0);
        PSX_CYC_ESTIMATE(5);
        PSX_BRANCH_BEGIN(R(V0) != 1u)
        PSX_BRANCH_END(cpu, 0x80022890, 0x800227F0)
    }

    // Follow the reference matrix: words 0..3, then 4..7.
    PSX_BH_BLOCK(cpu, 0x800227F0, 14);
    {
        Bh b(cpu, 0x800227F0u);
        const u32 s = cur_slot(b, S0);
        const u32 m = b.lw(T0, s + kSrcMatrix, S0);
        const u32 regs[4] = {T1, T2, T3, T4};
        for (u32 k = 0; k < 4u; ++k) b.lw(regs[k], m + 4u * k, T0);
        for (u32 k = 0; k < 4u; ++k) b.sw(regs[k], s + kMatrix + 4u * k, S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80022828);

    PSX_BH_BLOCK(cpu, 0x80022828, 26);
    {
        Bh b(cpu, 0x80022828u);
        const u32 s = R(S0);
        const u32 m = R(T0);
        const u32 regs[4] = {T1, T2, T3, T4};
        for (u32 k = 0; k < 4u; ++k) b.lw(regs[k], m + 16u + 4u * k, T0);
        for (u32 k = 0; k < 4u; ++k) b.sw(regs[k], s + kMatrix + 16u + 4u * k, S0);
        PSX_CYC_ESTIMATE(18);
    }
    PSX_RUN_ON(cpu, 0x80022890);

    PSX_BH_BLOCK(cpu, 0x80022890, 9);
    {
        Bh b(cpu, 0x80022890u);
        const u32 s = cur_slot(b, S0);
        R(A0) = s + kMatrix;
        R(A1) = kShortVec;
        R(A2) = kLongVec;
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnRotVecL, 0x800228B4);

    PSX_BH_BLOCK(cpu, 0x800228B4, 25);
    {
        Bh b(cpu, 0x800228B4u);
        const u32 s = cur_slot(b, S0);
        for (u32 c = 0; c < 3u; ++c) {
            b.lw(V0, kLongVec + 4u * c);
            b.lw(V1, s + kTrans + 4u * c, S0);
            const u32 sum = R(V0) + R(V1);
            if (c == 0) R(T9) = sum;  // X, kept for +32
            b.sh_v(V0, kShortVec + 2u * c, sum);
        }
        PSX_CYC_ESTIMATE(12);
    }
    PSX_RUN_ON(cpu, 0x80022918);

    PSX_BH_BLOCK(cpu, 0x80022918, 5);
    {
        Bh b(cpu, 0x80022918u);
        b.lhu(V0, R(S0) + kFlags, S0);
        PSX_CYC_ESTIMATE(3);
        PSX_BRANCH_BEGIN((R(V0) & 4u) == 0)
        PSX_BRANCH_END(cpu, 0x80022938, 0x8002292C)
    }

    PSX_BH_BLOCK(cpu, 0x8002292C, 3);
    {
        Bh b(cpu, 0x8002292Cu);
        b.sh(ZR, kShortVec + 2u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80022938);

    PSX_BH_BLOCK(cpu, 0x80022938, 8);
    {
        Bh b(cpu, 0x80022938u);
        const u32 s = cur_slot(b, S0);
        b.lhu(V0, s + kFlags, S0);
        PSX_CYC_ESTIMATE(4);
        PSX_BRANCH_BEGIN((R(V0) & 8u) == 0)
        PSX_BRANCH_END(cpu, 0x80022968, 0x80022958)
    }

    PSX_BH_BLOCK(cpu, 0x80022958, 4);
    {
        Bh b(cpu, 0x80022958u);
        b.lhu(V0, kPlayerHeight);
        b.sh(V0, kShortVec + 2u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80022968);

    PSX_BH_BLOCK(cpu, 0x80022968, 16);
    {
        Bh b(cpu, 0x80022968u);
        const u32 s = cur_slot(b, S0);
        b.sh_v(V0, s + kWorld, R(T9), S0);
        b.lhu(V0, kShortVec + 2u);
        b.sh(V0, s + kWorld + 2u, S0);
        b.lhu(V0, kShortVec + 4u);
        b.sh(V0, s + kWorld + 4u, S0);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_RUN_ON(cpu, 0x800229A8);

    PSX_BH_BLOCK(cpu, 0x800229A8, 15);
    {
        Bh b(cpu, 0x800229A8u);
        for (u32 c = 0; c < 3u; ++c) {
            b.lh(V0, kShortVec + 2u * c);
            b.sw(V0, R(SP) + 24u + 4u * c, SP);
        }
        R(A0) = kWorldScreen;
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnSetTrans, 0x800229E4);

    PSX_BH_BLOCK(cpu, 0x800229E4, 2);
    R(A0) = kWorldScreen;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSetRot, 0x800229EC);

    PSX_BH_BLOCK(cpu, 0x800229EC, 6);
    R(A0) = kShortVec;
    R(A1) = R(SP) + 16u;
    R(A2) = 0x1F800000u;
    R(A3) = 0x1F800000u;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnProject, 0x80022A04);

    PSX_BH_BLOCK(cpu, 0x80022A04, 24);
    {
        Bh b(cpu, 0x80022A04u);
        const u32 d = R(V0) & 0xFFFFu;
        const u32 s = cur_slot(b, S0);
        b.sw_v(V1, s + 80u, d, S0);
        b.sh_v(V1, s + kDepth, (d * 4u) & 0xFFFFu, S0);
        b.lhu(V0, R(SP) + 16u, SP);
        b.sh_v(V0, R(SP) + 16u, R(V0) - 160u, SP);
        b.lbu(V1, kBufferIndex);
        b.lh(V0, R(SP) + 18u, SP);
        PSX_CYC_ESTIMATE(10);
        PSX_BRANCH_BEGIN(R(V1) != 0)
        PSX_BRANCH_END(cpu, 0x80022A78, 0x80022A64)
    }

    PSX_BH_BLOCK(cpu, 0x80022A64, 5);
    {
        Bh b(cpu, 0x80022A64u);
        b.sh_v(V0, R(SP) + 18u, R(V0) - 360u, SP);
        PSX_CYC_ESTIMATE(4);
        PSX_GOTO(cpu, 0x80022A88);
    }

    PSX_BH_BLOCK(cpu, 0x80022A78, 4);
    {
        Bh b(cpu, 0x80022A78u);
        b.sh_v(V0, R(SP) + 18u, R(V0) - 120u, SP);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80022A88);

    PSX_BH_BLOCK(cpu, 0x80022A88, 4);
    {
        Bh b(cpu, 0x80022A88u);
        b.lhu(V0, kUpdateEnable, S2);
        PSX_CYC_ESTIMATE(3);
        PSX_BRANCH_BEGIN((R(V0) & 8u) == 0)
        PSX_BRANCH_END(cpu, 0x80022BD0, 0x80022A98)
    }

    // Motion: velocity += acceleration, then offset += velocity.
    PSX_BH_BLOCK(cpu, 0x80022A98, 30);
    {
        Bh b(cpu, 0x80022A98u);
        const u32 s = cur_slot(b, S0);
        for (u32 c = 0; c < 3u; ++c) {
            b.lhu(V0, s + kVel + 2u * c, S0);
            b.lhu(V1, s + kAccel + 2u * c, S0);
            b.sh_v(V0, s + kVel + 2u * c, (R(V0) + R(V1)) & 0xFFFFu, S0);
        }
        PSX_CYC_ESTIMATE(12);
    }
    PSX_RUN_ON(cpu, 0x80022B10);

    PSX_BH_BLOCK(cpu, 0x80022B10, 28);
    {
        Bh b(cpu, 0x80022B10u);
        const u32 s = cur_slot(b, S0);
        for (u32 c = 0; c < 3u; ++c) {
            b.lhu(V0, s + kLocal + 2u * c, S0);
            b.lhu(V1, s + kVel + 2u * c, S0);
            b.sh_v(V0, s + kLocal + 2u * c, (R(V0) + R(V1)) & 0xFFFFu, S0);
        }
        PSX_CYC_ESTIMATE(10);
    }
    PSX_RUN_ON(cpu, 0x80022B80);

    // The second routine.
    PSX_BH_BLOCK(cpu, 0x80022B80, 4);
    {
        Bh b(cpu, 0x80022B80u);
        b.lhu(V0, kUpdateEnable, S2);
        PSX_CYC_ESTIMATE(3);
        PSX_BRANCH_BEGIN((R(V0) & 8u) == 0)
        PSX_BRANCH_END(cpu, 0x80022BD0, 0x80022B90)
    }

    PSX_BH_BLOCK(cpu, 0x80022B90, 6);
    {
        Bh b(cpu, 0x80022B90u);
        const u32 s = cur_slot(b, S0);
        b.lbu(V0, s + kBeh2, S0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80022BA8);

    PSX_BH_BLOCK(cpu, 0x80022BA8, 10);
    {
        Bh b(cpu, 0x80022BA8u);
        b.lw(V0, kHandlerTable + 4u * R(V0), V0);
        PSX_CYC_ESTIMATE(9);
    }
    PSX_CALL_REG(cpu, V0, 0x80022BD0);

    // Frame step.
    PSX_BH_BLOCK(cpu, 0x80022BD0, 8);
    {
        Bh b(cpu, 0x80022BD0u);
        const u32 s = cur_slot(b, S0);
        b.lhu(V0, s + kFlags, S0);
        PSX_CYC_ESTIMATE(5);
        PSX_BRANCH_BEGIN((R(V0) & 1u) == 0)
        PSX_BRANCH_END(cpu, 0x80022C24, 0x80022BF0)
    }

    PSX_BH_BLOCK(cpu, 0x80022BF0, 4);
    {
        Bh b(cpu, 0x80022BF0u);
        b.lhu(V0, kUpdateEnable, S2);
        PSX_CYC_ESTIMATE(3);
        PSX_BRANCH_BEGIN((R(V0) & 8u) == 0)
        PSX_BRANCH_END(cpu, 0x80022C24, 0x80022C1C)
    }

    PSX_BH_BLOCK(cpu, 0x80022C1C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFrameStep, 0x80022C24);

    PSX_BH_BLOCK(cpu, 0x80022C24, 8);
    {
        Bh b(cpu, 0x80022C24u);
        const u32 s = cur_slot(b, S0);
        b.lhu(V0, s + kFlags, S0);
        PSX_CYC_ESTIMATE(5);
        PSX_BRANCH_BEGIN((R(V0) & 0x8000u) != 0)
        PSX_BRANCH_END(cpu, 0x80022EB0, 0x80022C44)
    }

    PSX_BH_BLOCK(cpu, 0x80022C44, 9);
    {
        Bh b(cpu, 0x80022C44u);
        R(A0) = R(SP) + 24u;
        b.lw(A1, kViewZonePtr);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_CALL(cpu, kFnZone, 0x80022C68);

    PSX_BH_BLOCK(cpu, 0x80022C68, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80022EB0, 0x80022C70)

    PSX_BH_BLOCK(cpu, 0x80022C70, 84);
    {
        Bh b(cpu, 0x80022C70u);
        const u32 sx = b.lh(A0, R(SP) + 16u, SP);
        const u32 sy = b.lh(A1, R(SP) + 18u, SP);
        const u32 s = cur_slot(b, S0);
        const u32 q = b.lhu(A2, s + kDepth, S0);
        const u32 d = b.lw(A3, s + 80u, S0);
        R(T9) = emit_sprite(cpu, 0x80022C80u, sx, sy, q, d);
    }
    PSX_RUN_ON(cpu, 0x80022E80);

    PSX_BH_BLOCK(cpu, 0x80022E80, 12);
    {
        Bh b(cpu, 0x80022E80u);
        b.lbu(V0, kBufferIndex);
        PSX_CYC_ESTIMATE(4);
        PSX_BRANCH_BEGIN(R(T9) >= 1024u)
        PSX_BRANCH_END(cpu, 0x80022EB0, 0x80022E94)
    }

    PSX_BH_BLOCK(cpu, 0x80022E94, 7);
    R(A0) = kSpriteRec;
    R(A1) = kOtHeaders + 20u * R(V0);
    R(A2) = R(T9) & 0xFFFFu;
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, kFnSortSprite, 0x80022EB0);

    PSX_BH_BLOCK(cpu, 0x80022EB0, 7);
    {
        Bh b(cpu, 0x80022EB0u);
        b.lw(RA, R(SP) + 52u, SP);
        b.lw(S2, R(SP) + 48u, SP);
        b.lw(S1, R(SP) + 44u, SP);
        b.lw(S0, R(SP) + 40u, SP);
        PSX_CYC_ESTIMATE(2);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 56u;
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// Mirrored drawing of the current slot under the mirrored view the pass has
// set: projection of the placed position (s4 = depth d, s5 = 4 d), the
// mirror and zone tests, then the sprite. Without flag 0x0002 the tests and
// the sprite use the stack words and the caller's s4 and s5.
void func_80022ECC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80022ECC);

    PSX_BH_BLOCK(cpu, 0x80022ECC, 11);
    {
        Bh b(cpu, 0x80022ECCu);
        R(SP) = R(SP) - 72u;
        b.sw(S1, R(SP) + 44u, SP);
        b.sw(RA, R(SP) + 64u, SP);
        b.sw(S5, R(SP) + 60u, SP);
        b.sw(S4, R(SP) + 56u, SP);
        b.sw(S3, R(SP) + 52u, SP);
        b.sw(S2, R(SP) + 48u, SP);
        b.sw(S0, R(SP) + 40u, SP);
        R(S1) = kCurrentIndex;
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80022EF8);

    PSX_BH_BLOCK(cpu, 0x80022EF8, 10);
    {
        Bh b(cpu, 0x80022EF8u);
        const u32 s = cur_slot(b, S0);
        b.lhu(V0, s + kFlags, S0);
        PSX_CYC_ESTIMATE(5);
        PSX_BRANCH_BEGIN((R(V0) & 2u) == 0)
        PSX_BRANCH_END(cpu, 0x80022FF0, 0x80022F20)
    }

    PSX_BH_BLOCK(cpu, 0x80022F20, 10);
    {
        Bh b(cpu, 0x80022F20u);
        const u32 s = cur_slot(b, S0);
        for (u32 c = 0; c < 3u; ++c) {
            b.lh(V0, s + kWorld + 2u * c, S0);
            b.sw(V0, R(SP) + 24u + 4u * c, SP);
        }
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80022F48);

    PSX_BH_BLOCK(cpu, 0x80022F48, 8);
    R(A0) = kWorldScreen;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnSetTrans, 0x80022F68);

    PSX_BH_BLOCK(cpu, 0x80022F68, 2);
    R(A0) = kWorldScreen;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSetRot, 0x80022F70);

    PSX_BH_BLOCK(cpu, 0x80022F70, 11);
    {
        Bh b(cpu, 0x80022F70u);
        const u32 s = cur_slot(b, S0);
        R(A0) = s + kWorld;
        R(A1) = R(SP) + 16u;
        R(A2) = 0x1F800000u;
        R(A3) = 0x1F800000u;
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnProject, 0x80022F9C);

    PSX_BH_BLOCK(cpu, 0x80022F9C, 6);
    {
        Bh b(cpu, 0x80022F9Cu);
        R(S4) = R(V0) & 0xFFFFu;
        R(S5) = R(S4) * 4u;
        b.lhu(V0, R(SP) + 16u, SP);
        b.sh_v(V0, R(SP) + 16u, R(V0) - 160u, SP);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x80022FB4);

    PSX_BH_BLOCK(cpu, 0x80022FB4, 7);
    {
        Bh b(cpu, 0x80022FB4u);
        b.lbu(V1, kBufferIndex);
        b.lh(V0, R(SP) + 18u, SP);
        PSX_CYC_ESTIMATE(3);
        PSX_BRANCH_BEGIN(R(V1) != 0)
        PSX_BRANCH_END(cpu, 0x80022FE0, 0x80022FD0)
    }

    PSX_BH_BLOCK(cpu, 0x80022FD0, 4);
    {
        Bh b(cpu, 0x80022FD0u);
        b.sh_v(V0, R(SP) + 18u, R(V0) - 360u, SP);
        PSX_CYC_ESTIMATE(3);
        PSX_GOTO(cpu, 0x80022FF0);
    }

    PSX_BH_BLOCK(cpu, 0x80022FE0, 4);
    {
        Bh b(cpu, 0x80022FE0u);
        b.sh_v(V0, R(SP) + 18u, R(V0) - 120u, SP);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80022FF0);

    PSX_BH_BLOCK(cpu, 0x80022FF0, 4);
    {
        Bh b(cpu, 0x80022FF0u);
        cur_slot(b, S0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80023000);

    PSX_BH_BLOCK(cpu, 0x80023000, 4);
    {
        Bh b(cpu, 0x80023000u);
        b.lhu(V0, R(S0) + kFlags, S0);
        PSX_CYC_ESTIMATE(3);
        PSX_BRANCH_BEGIN((R(V0) & 0x8000u) != 0)
        PSX_BRANCH_END(cpu, 0x80023278, 0x80023010)
    }

    PSX_BH_BLOCK(cpu, 0x80023010, 8);
    {
        Bh b(cpu, 0x80023010u);
        R(S2) = kRoomData;
        R(S3) = kGameViewIndex;
        b.lw(T0, kGameFlags);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_RUN_ON(cpu, 0x80023030);

    PSX_BH_BLOCK(cpu, 0x80023030, 10);
    {
        Bh b(cpu, 0x80023030u);
        b.lbu(V0, kGameViewIndex, S3);
        b.lw(V1, kRoomData, S2);
        R(A0) = R(V1) + 44u * R(V0) + 156u;
        R(A1) = (R(T0) & 2u) >> 1;
        R(A2) = R(SP) + 24u;
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnMirrorTest, 0x80023058);

    PSX_BH_BLOCK(cpu, 0x80023058, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80023278, 0x80023060)

    PSX_BH_BLOCK(cpu, 0x80023060, 4);
    {
        Bh b(cpu, 0x80023060u);
        R(A0) = R(SP) + 24u;
        b.lw(A1, kViewZonePtr);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnZone, 0x80023070);

    PSX_BH_BLOCK(cpu, 0x80023070, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80023278, 0x80023078)

    PSX_BH_BLOCK(cpu, 0x80023078, 2);
    {
        Bh b(cpu, 0x80023078u);
        b.lh(A0, R(SP) + 16u, SP);
        b.lh(A1, R(SP) + 18u, SP);
    }
    PSX_RUN_ON(cpu, 0x80023080);

    PSX_BH_BLOCK(cpu, 0x80023080, 78);
    R(T9) = emit_sprite(cpu, 0x80023080u, R(A0), R(A1), R(S5) & 0xFFFFu, R(S4));
    PSX_RUN_ON(cpu, 0x80023250);

    PSX_BH_BLOCK(cpu, 0x80023250, 6);
    {
        Bh b(cpu, 0x80023250u);
        b.lbu(V0, kBufferIndex);
        PSX_CYC_ESTIMATE(4);
        PSX_BRANCH_BEGIN(R(T9) >= 1024u)
        PSX_BRANCH_END(cpu, 0x80023278, 0x80023264)
    }

    PSX_BH_BLOCK(cpu, 0x80023264, 5);
    R(A0) = kSpriteRec;
    R(A1) = kOtHeaders + 20u * R(V0);
    R(A2) = R(T9) & 0xFFFFu;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnSortSprite, 0x80023278);

    PSX_BH_BLOCK(cpu, 0x80023278, 5);
    {
        Bh b(cpu, 0x80023278u);
        b.lw(RA, R(SP) + 64u, SP);
        b.lw(S5, R(SP) + 60u, SP);
        b.lw(S4, R(SP) + 56u, SP);
        b.lw(S3, R(SP) + 52u, SP);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8002328C);

    PSX_BH_BLOCK(cpu, 0x8002328C, 5);
    {
        Bh b(cpu, 0x8002328Cu);
        b.lw(S2, R(SP) + 48u, SP);
        b.lw(S1, R(SP) + 44u, SP);
        b.lw(S0, R(SP) + 40u, SP);
        PSX_CYC_ESTIMATE(2);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 72u;
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}
