// The event-script interpreter: script start, the per-frame pass over the
// eight contexts and the twenty handlers of its control and basic opcodes,
// which form the interpreter's shared body (their entries are the targets
// of the game's two opcode tables).
#include "game_ent_rows.h"
#include "game_run_frame.h"

using namespace grun;

namespace {
constexpr u32 kInterpFrame = 40u;
constexpr u32 kFirstControl = 0xF6u;
constexpr u32 kBasicCount = 10u;
constexpr u32 kEndByte = 0xFFu;
constexpr u32 kBusyIndexLimit = 7u;   // contexts searched for a free one; 7 is the fallback
constexpr u32 kMessageWaitFlag = 14u; // GameFlagWords bit that holds the message wait
constexpr u32 kMessageActive = 0x80u;
constexpr u32 kRunsFlag = 0x80u;
// Owner record bytes set by the switch to opcode set 2.
constexpr u32 kOwnerMode = 133u, kOwnerAction = 134u, kOwnerStep = 135u;
// Opcode routines.
constexpr u32 kActorSet = 0x80026324u, kMotionSet = 0x80026B68u, kOwnerSet = 0x80026AE8u;
constexpr u32 kBasic4 = 0x8002704Cu, kBasic5 = 0x8002713Cu, kBasic6 = 0x800271D8u, kBasic7 = 0x80027234u;
constexpr u32 kBasic8 = 0x800271A4u;
constexpr u32 kStart = 0x80025C70u;

// Context field address for the signed depth d: byte offset of entry d of
// an array of elements of `size` bytes at `base`.
constexpr u32 at_depth(u32 ctx, u32 base, u32 size, u32 depth) {
    return ctx + base + size * psx_sext8(depth);
}
}  // namespace

// Start script a1 in the context at a0: running, opcode set 0, the current
// actor as owner, no nesting, pc from the script table. v0 = -1.
void func_80025C70(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80025C70);
    PSX_BH_BLOCK(cpu, 0x80025C70, 15);
    {
        Blk b(cpu, 0x80025C70);
        b.set(V0, 1);
        b.sb(V0, R(A0) + kRunState, A0);
        b.sh(ZR, R(A0) + kSet, A0);
        b.lw_abs(V0, kCurrentActor);
        b.sw(V0, R(A0) + kOwner, A0);
        b.set(V0, 0xFFFFFFFFu);
        b.sb(V0, R(A0) + kDepth, A0);
        b.lw_abs(V1, kScriptTablePtr);
        b.set(A1, R(A1) << 2, PSX_RM(A1));
        b.set(V1, R(V1) + R(A1), PSX_RM(V1) | PSX_RM(A1));
        b.lw(V1, R(V1), V1);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.sw(V1, R(A0) + kPc, A0);
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

// Start script a1 in context a0 (0-7), or for a0 >= 8 in the first idle
// context of 0-6, else in context 7 whatever its state.
void func_80025CAC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80025CAC);
    PSX_BH_BLOCK(cpu, 0x80025CAC, 3);
    {
        Blk b(cpu, 0x80025CAC);
        b.set(V0, R(A0) < kContextCount ? 1u : 0u, PSX_RM(A0));
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80025CE4, 0x80025CB8)
    }

    PSX_BH_BLOCK(cpu, 0x80025CB8, 3);
    {
        Blk b(cpu, 0x80025CB8);
        b.li(A2, kContexts + kRunState);
        b.set(A0, 0);
    }
    PSX_RUN_ON(cpu, 0x80025CC4);

    PSX_BH_BLOCK(cpu, 0x80025CC4, 4);
    {
        Blk b(cpu, 0x80025CC4);
        b.lbu(V0, R(A2), A2);
        b.op();
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80025CE4, 0x80025CD4)
    }

    PSX_BH_BLOCK(cpu, 0x80025CD4, 4);
    {
        Blk b(cpu, 0x80025CD4);
        b.set(A0, R(A0) + 1u, PSX_RM(A0));
        b.set(V0, static_cast<i32>(R(A0)) < static_cast<i32>(kBusyIndexLimit) ? 1u : 0u, PSX_RM(A0));
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.set(A2, R(A2) + kContextSize, PSX_RM(A2));
        PSX_BRANCH_END(cpu, 0x80025CC4, 0x80025CE4)
    }

    PSX_BH_BLOCK(cpu, 0x80025CE4, 10);
    {
        Blk b(cpu, 0x80025CE4);
        b.set(V0, R(A0) << 1, PSX_RM(A0));
        b.set(V0, R(V0) + R(A0), PSX_RM(V0) | PSX_RM(A0));
        b.set(V0, R(V0) << 2, PSX_RM(V0));
        b.set(V0, R(V0) + R(A0), PSX_RM(V0) | PSX_RM(A0));
        b.set(V0, R(V0) << 2, PSX_RM(V0));  // 52 x index
        b.li(V1, kContexts);
        b.set(A0, R(V1) + R(V0), PSX_RM(V1) | PSX_RM(V0));
        b.op();
        b.op();
    }
    PSX_LEAVE(cpu, kStart);
    PSX_FN_END();
}

// The interpreter's saved registers.
#define INTERP_SAVES {{S0, 16}, {S1, 20}, {S2, 24}, {S3, 28}, {RA, 32}}
// One frame of the interpreter: with bit 0x80 of the control halfword set,
// each running context runs until it yields. The context loop is held by
// the shared body, in which the set-up runs on.
void func_80025D30(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80025D30);
    PSX_BH_BLOCK(cpu, 0x80025D30, 10);
    {
        Blk b(cpu, 0x80025D30);
        b.set(SP, R(SP) - kInterpFrame, PSX_RM(SP));
        b.sw(RA, R(SP) + 32, SP);
        b.sw(S3, R(SP) + 28, SP);
        b.sw(S2, R(SP) + 24, SP);
        b.lhu_abs(V0, kScriptControl);
        b.set(V0, R(V0) & kRunsFlag, PSX_RM(V0));
        b.sw(S0, R(SP) + 16, SP);
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.sw(S1, R(SP) + 20, SP);
        PSX_BRANCH_END(cpu, 0x800262F4, 0x80025D58)
    }

    PSX_BH_BLOCK(cpu, 0x80025D58, 5);
    {
        Blk b(cpu, 0x80025D58);
        b.li(S0, kCurrentContext);
        b.set(S1, 0);
        b.set(S2, 0);
        b.set(S3, 2);
    }
    // The set-up runs on into the context loop, which the shared body holds.
    cpu->pc = 0x80025D6Cu;
    psx_alias_body_80025D30(cpu, 0x80025DDCu);
    PSX_FN_EXIT();

    PSX_BH_BLOCK(cpu, 0x800262F4, 7);
    {
        Blk b(cpu, 0x800262F4);
        b.pop(INTERP_SAVES);
        GRUN_RETURN(b, kInterpFrame);
    }
    PSX_FN_END();
}

// The jump-table transfer to a handler of the shared body.
#define INTERP_HANDLERS(cpu)                                                                               \
    PSX_TABLE_CASE(cpu, 0x80025DDC)                                                                        \
    PSX_TABLE_CASE(cpu, 0x80025E0C)                                                                        \
    PSX_TABLE_CASE(cpu, 0x80025E64)                                                                        \
    PSX_TABLE_CASE(cpu, 0x80025EAC)                                                                        \
    PSX_TABLE_CASE(cpu, 0x80025F00)                                                                        \
    PSX_TABLE_CASE(cpu, 0x80025F58)                                                                        \
    PSX_TABLE_CASE(cpu, 0x80025FC8)                                                                        \
    PSX_TABLE_CASE(cpu, 0x80026024)                                                                        \
    PSX_TABLE_CASE(cpu, 0x800260BC)                                                                        \
    PSX_TABLE_CASE(cpu, 0x8002612C)                                                                        \
    PSX_TABLE_CASE(cpu, 0x8002613C)                                                                        \
    PSX_TABLE_CASE(cpu, 0x8002614C)                                                                        \
    PSX_TABLE_CASE(cpu, 0x8002619C)                                                                        \
    PSX_TABLE_CASE(cpu, 0x800261C4)                                                                        \
    PSX_TABLE_CASE(cpu, 0x800261D4)                                                                        \
    PSX_TABLE_CASE(cpu, 0x800261E4)                                                                        \
    PSX_TABLE_CASE(cpu, 0x800261F4)                                                                        \
    PSX_TABLE_CASE(cpu, 0x80026204)                                                                        \
    PSX_TABLE_CASE(cpu, 0x80026214)                                                                        \
    PSX_TABLE_CASE(cpu, 0x800262B0)

void psx_alias_body_80025D30(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80025D30, entry);

    // ---- The context loop.
    PSX_BH_BLOCK(cpu, 0x80025D6C, 7);
    {
        Blk b(cpu, 0x80025D6C);
        b.li(V0, kContexts);
        b.set(V0, R(S1) + R(V0), PSX_RM(S1) | PSX_RM(V0));
        b.sw(V0, R(S0), S0);
        b.lbu(V1, R(V0) + kRunState, V0);
        b.op(PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(V1) == 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x800262E0, 0x80025D88)
    }

    // Fetch: the current context's opcode byte.
    PSX_BH_BLOCK(cpu, 0x80025D88, 6);
    {
        Blk b(cpu, 0x80025D88);
        b.lw(A1, R(S0), S0);
        b.lw(V0, R(A1) + kPc, A1);
        b.lbu(A0, R(V0), V0);
        b.set(V1, R(A0) < kFirstControl ? 1u : 0u, PSX_RM(A0));
        b.op(PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(V1) != 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x800260D8, 0x80025DA0)
    }

    // Control opcodes 0xF6-0xFF through their table.
    PSX_BH_BLOCK(cpu, 0x80025DA0, 7);
    {
        Blk b(cpu, 0x80025DA0);
        b.set(V0, R(A0) - kFirstControl, PSX_RM(A0));
        b.set(V0, R(V0) << 2, PSX_RM(V0));
        b.set(AT, hi(kControlTable));
        b.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        b.lw(V0, R(AT) + (kControlTable - hi(kControlTable)), AT);
        b.op(PSX_RM(V0));
        b.op();
        PSX_JUMP_TABLE(R(V0))
        INTERP_HANDLERS(cpu)
        PSX_JUMP_TABLE_END(cpu)
    }

    // ---- Control handlers.
    // Message wait, first opcode: takes a nesting level, then waits.
    PSX_BH_BLOCK(cpu, 0x80025DDC, 12);
    {
        Blk b(cpu, 0x80025DDC);
        b.lw(V1, R(S0), S0);
        b.lbu(V0, R(V1) + kDepth, V1);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.sb(V0, R(V1) + kDepth, V1);
        b.lw(V0, R(V1) + kPc, V1);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.sw(V0, R(V1) + kPc, V1);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_RUN_ON(cpu, 0x80025E0C);

    // Message wait: yields while the flag bit or a message box holds it.
    PSX_BH_BLOCK(cpu, 0x80025E0C, 4);
    {
        Blk b(cpu, 0x80025E0C);
        b.li(A0, kGameFlagWords);
        b.op(PSX_RM(RA));
        b.set(A1, kMessageWaitFlag);
    }
    PSX_CALL(cpu, kFlagTest, 0x80025E1C);

    PSX_BH_BLOCK(cpu, 0x80025E1C, 2);
    {
        Blk b(cpu, 0x80025E1C);
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x800262C4, 0x80025E24)
    }

    PSX_BH_BLOCK(cpu, 0x80025E24, 5);
    {
        Blk b(cpu, 0x80025E24);
        b.lbu_abs(V0, kMessageState);
        b.set(V0, R(V0) & kMessageActive, PSX_RM(V0));
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x800262C4, 0x80025E38)
    }

    PSX_BH_BLOCK(cpu, 0x80025E38, 8);
    {
        Blk b(cpu, 0x80025E38);
        b.lw(V1, R(S0), S0);
        b.lbu(V0, R(V1) + kDepth, V1);
        b.set(V0, R(V0) - 1u, PSX_RM(V0));
        b.sb(V0, R(V1) + kDepth, V1);
        b.lw(V0, R(V1) + kPc, V1);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.op();
        b.sw(V0, R(V1) + kPc, V1);
        PSX_GOTO(cpu, 0x800262C4);
    }

    // Wait N frames, first opcode: a nesting level with its counter from
    // the instruction, then the wait.
    PSX_BH_BLOCK(cpu, 0x80025E64, 18);
    {
        Blk b(cpu, 0x80025E64);
        b.lw(V1, R(S0), S0);
        b.lbu(V0, R(V1) + kDepth, V1);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.sb(V0, R(V1) + kDepth, V1);
        b.set(V0, R(V0) << 24, PSX_RM(V0));
        b.set(V0, psx_sra(R(V0), 23), PSX_RM(V0));
        b.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.lw(A2, R(V1) + kPc, V1);
        b.lbu(T0, R(A2) + 2u, A2);
        b.lbu(T1, R(A2) + 3u, A2);
        b.set(T1, R(T1) << 8, PSX_RM(T1));
        b.set(T0, R(T0) | R(T1), PSX_RM(T0) | PSX_RM(T1));
        b.sh(T0, R(V0) + kCounter, V0);
        b.set(A2, R(A2) + 1u, PSX_RM(A2));
        b.sw(A2, R(V1) + kPc, V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80025EAC);

    // Wait N frames: one frame less; at 0 the level ends and pc moves on.
    PSX_BH_BLOCK(cpu, 0x80025EAC, 12);
    {
        Blk b(cpu, 0x80025EAC);
        b.lw(V1, R(S0), S0);
        b.lb(V0, R(V1) + kDepth, V1);
        b.set(V0, R(V0) << 1, PSX_RM(V0));
        b.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.lhu(A2, R(V0) + kCounter, V0);
        b.set(A2, R(A2) - 1u, PSX_RM(A2));
        b.sh(A2, R(V0) + kCounter, V0);
        b.set(A2, R(A2) & 0xFFFFu, PSX_RM(A2));
        b.op(PSX_RM(A2));
        PSX_BRANCH_BEGIN(R(A2) != 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x800262C4, 0x80025EDC)
    }

    PSX_BH_BLOCK(cpu, 0x80025EDC, 9);
    {
        Blk b(cpu, 0x80025EDC);
        b.lbu(V0, R(V1) + kDepth, V1);
        b.set(V0, R(V0) - 1u, PSX_RM(V0));
        b.sb(V0, R(V1) + kDepth, V1);
        b.lw(V0, R(V1) + kPc, V1);
        b.set(V0, R(V0) + 3u, PSX_RM(V0));
        b.op();
        b.sw(V0, R(V1) + kPc, V1);
        PSX_CYC_ESTIMATE(2);
        PSX_GOTO(cpu, 0x800262C4);
    }

    // Counted loop start: a level with the pass count; the body follows.
    PSX_BH_BLOCK(cpu, 0x80025F00, 22);
    {
        Blk b(cpu, 0x80025F00);
        b.lw(V1, R(S0), S0);
        b.lbu(V0, R(V1) + kDepth, V1);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.sb(V0, R(V1) + kDepth, V1);
        b.lw(A2, R(V1) + kPc, V1);
        b.lbu(T0, R(A2) + 2u, A2);
        b.lbu(T1, R(A2) + 3u, A2);
        b.set(T1, R(T1) << 8, PSX_RM(T1));
        b.set(T0, R(T0) | R(T1), PSX_RM(T0) | PSX_RM(T1));
        b.sh(T0, at_depth(R(V1), kCounter, 2, R(V0)), V1);
        b.set(A2, R(A2) + 4u, PSX_RM(A2));
        b.sw(A2, R(V1) + kPc, V1);
        b.sw(A2, at_depth(R(V1), kBodyStart, 4, R(V0)), V1);
        PSX_CYC_ESTIMATE(7);
        PSX_GOTO(cpu, 0x80025D88);
    }

    // Counted loop end: back to the body while passes are left.
    PSX_BH_BLOCK(cpu, 0x80025F58, 12);
    {
        Blk b(cpu, 0x80025F58);
        b.lw(V1, R(S0), S0);
        b.lb(V0, R(V1) + kDepth, V1);
        b.set(A2, R(V0) << 1, PSX_RM(V0));
        b.set(A2, R(A2) + R(V1), PSX_RM(A2) | PSX_RM(V1));
        b.lhu(T0, R(A2) + kCounter, A2);
        b.set(T0, R(T0) - 1u, PSX_RM(T0));
        b.sh(T0, R(A2) + kCounter, A2);
        b.set(T0, R(T0) & 0xFFFFu, PSX_RM(T0));
        b.op(PSX_RM(T0));
        PSX_BRANCH_BEGIN(R(T0) != 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80025FA8, 0x80025F88)
    }

    PSX_BH_BLOCK(cpu, 0x80025F88, 8);
    {
        Blk b(cpu, 0x80025F88);
        b.set(V0, R(V0) - 1u, PSX_RM(V0));
        b.sb(V0, R(V1) + kDepth, V1);
        b.lw(V0, R(V1) + kPc, V1);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.op();
        b.sw(V0, R(V1) + kPc, V1);
        PSX_CYC_ESTIMATE(2);
        PSX_GOTO(cpu, 0x80025D88);
    }

    PSX_BH_BLOCK(cpu, 0x80025FA8, 8);
    {
        Blk b(cpu, 0x80025FA8);
        b.set(A2, R(V0) << 2, PSX_RM(V0));
        b.set(A2, R(A2) + R(V1), PSX_RM(A2) | PSX_RM(V1));
        b.lw(T0, R(A2) + kBodyStart, A2);
        b.op();
        b.sw(T0, R(V1) + kPc, V1);
        PSX_CYC_ESTIMATE(3);
        PSX_GOTO(cpu, 0x80025D88);
    }

    // Condition loop start: a level holding the condition instruction
    // (at +2) and the body (at + the offset byte).
    PSX_BH_BLOCK(cpu, 0x80025FC8, 23);
    {
        Blk b(cpu, 0x80025FC8);
        b.lw(V1, R(S0), S0);
        b.lbu(V0, R(V1) + kDepth, V1);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.sb(V0, R(V1) + kDepth, V1);
        b.lw(A2, R(V1) + kPc, V1);
        b.set(T0, R(A2) + 2u, PSX_RM(A2));
        b.sw(T0, at_depth(R(V1), kCondition, 4, R(V0)), V1);
        b.lbu(T1, R(A2) + 1u, A2);
        b.set(A2, R(A2) + R(T1), PSX_RM(A2) | PSX_RM(T1));
        b.sw(A2, R(V1) + kPc, V1);
        b.sw(A2, at_depth(R(V1), kBodyStart, 4, R(V0)), V1);
        PSX_CYC_ESTIMATE(10);
        PSX_GOTO(cpu, 0x80025D88);
    }

    // Condition loop end: the condition's room-script handler decides
    // whether the body runs again.
    PSX_BH_BLOCK(cpu, 0x80026024, 15);
    {
        Blk b(cpu, 0x80026024);
        b.lw(V1, R(S0), S0);
        b.lb(V0, R(V1) + kDepth, V1);
        b.set(V0, R(V0) << 2, PSX_RM(V0));
        b.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.lw(A2, R(V0) + kCondition, V0);
        b.sw_abs(A2, kRoomScriptPointer);
        b.lbu(V0, R(A2), A2);
        b.set(V0, R(V0) << 2, PSX_RM(V0));
        b.set(AT, hi(kRoomScriptHandlers));
        b.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        b.lw(V0, R(AT) + (kRoomScriptHandlers - hi(kRoomScriptHandlers)), AT);
        b.op(PSX_RM(V0) | PSX_RM(RA));
        b.op();
    }
    PSX_CALL_REG(cpu, V0, 0x80026060);

    PSX_BH_BLOCK(cpu, 0x80026060, 4);
    {
        Blk b(cpu, 0x80026060);
        b.lw(V1, R(S0), S0);
        b.lb(A2, R(V1) + kDepth, V1);
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80026090, 0x80026070)
    }

    PSX_BH_BLOCK(cpu, 0x80026070, 8);
    {
        Blk b(cpu, 0x80026070);
        b.set(V0, R(A2) << 2, PSX_RM(A2));
        b.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.lw(T0, R(V0) + kBodyStart, V0);
        b.op();
        b.sw(T0, R(V1) + kPc, V1);
        PSX_CYC_ESTIMATE(3);
        PSX_GOTO(cpu, 0x80025D88);
    }

    PSX_BH_BLOCK(cpu, 0x80026090, 11);
    {
        Blk b(cpu, 0x80026090);
        b.set(A2, R(A2) - 1u, PSX_RM(A2));
        b.sb(A2, R(V1) + kDepth, V1);
        b.lw(V0, R(V1) + kPc, V1);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.op();
        b.sw(V0, R(V1) + kPc, V1);
        PSX_CYC_ESTIMATE(5);
        PSX_GOTO(cpu, 0x80025D88);
    }

    // End of script.
    PSX_BH_BLOCK(cpu, 0x800260BC, 7);
    {
        Blk b(cpu, 0x800260BC);
        b.lw(V1, R(S0), S0);
        b.sb(ZR, R(V1) + kRunState, V1);
        b.lw(V0, R(V1) + kPc, V1);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.op();
        b.sw(V0, R(V1) + kPc, V1);
        PSX_CYC_ESTIMATE(1);
        PSX_GOTO(cpu, 0x800262C4);
    }

    // ---- Opcodes below 0xF6 by the context's opcode set.
    PSX_BH_BLOCK(cpu, 0x800260D8, 4);
    {
        Blk b(cpu, 0x800260D8);
        b.lbu(V0, R(A1) + kSet, A1);
        b.set(V1, 1);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(V0) != R(V1))
            b.op();
        PSX_BRANCH_END(cpu, 0x80026100, 0x800260E8)
    }

    PSX_BH_BLOCK(cpu, 0x800260E8, 2);
    {
        Blk b(cpu, 0x800260E8);
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kActorSet, 0x800260F0);

    PSX_BH_BLOCK(cpu, 0x800260F0, 2);
    {
        Blk b(cpu, 0x800260F0);
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80025D88, 0x800260F8)
    }

    PSX_BH_BLOCK(cpu, 0x800260F8, 2);
    {
        Blk b(cpu, 0x800260F8);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x800262C4);
    }

    PSX_BH_BLOCK(cpu, 0x80026100, 2);
    {
        Blk b(cpu, 0x80026100);
        b.op(PSX_RM(V0) | PSX_RM(S3));
        PSX_BRANCH_BEGIN(R(V0) != R(S3))
            b.op();
        PSX_BRANCH_END(cpu, 0x80026254, 0x80026108)
    }

    PSX_BH_BLOCK(cpu, 0x80026108, 2);
    {
        Blk b(cpu, 0x80026108);
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kMotionSet, 0x80026110);

    PSX_BH_BLOCK(cpu, 0x80026110, 2);
    {
        Blk b(cpu, 0x80026110);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x80025D88);
    }

    // ---- Basic handlers (opcode set 0).
    // No operation (also the tail of the set switches): pc past the opcode.
    PSX_BH_BLOCK(cpu, 0x8002612C, 4);
    {
        Blk b(cpu, 0x8002612C);
        b.lw(V0, R(A1) + kPc, A1);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.op();
        b.sw(V0, R(A1) + kPc, A1);
        PSX_GOTO(cpu, 0x80025D88);
    }

    PSX_BH_BLOCK(cpu, 0x8002613C, 3);
    {
        Blk b(cpu, 0x8002613C);
        b.set(V0, 1);
        b.op();
        b.sb(V0, R(A1) + kSet, A1);
        PSX_GOTO(cpu, 0x8002612C);
    }

    // Opcode set 2 for the context, its owner put in mode 2 with action 0.
    PSX_BH_BLOCK(cpu, 0x8002614C, 7);
    {
        Blk b(cpu, 0x8002614C);
        b.sb(S3, R(A1) + kSet, A1);
        b.lw(V0, R(A1) + kOwner, A1);
        b.op();
        b.sb(S3, R(V0) + kOwnerMode, V0);
        b.sb(ZR, R(V0) + kOwnerAction, V0);
        b.op();
        b.sb(ZR, R(V0) + kOwnerStep, V0);
        PSX_GOTO(cpu, 0x8002612C);
    }

    PSX_BH_BLOCK(cpu, 0x8002619C, 2);
    {
        Blk b(cpu, 0x8002619C);
        b.op();
        b.sb(S3, R(A1) + kSet, A1);
        PSX_GOTO(cpu, 0x8002612C);
    }

    PSX_BH_BLOCK(cpu, 0x800261C4, 2);
    {
        Blk b(cpu, 0x800261C4);
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kBasic4, 0x800261CC);
    PSX_BH_BLOCK(cpu, 0x800261CC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80025D88);

    PSX_BH_BLOCK(cpu, 0x800261D4, 2);
    {
        Blk b(cpu, 0x800261D4);
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kBasic5, 0x800261DC);
    PSX_BH_BLOCK(cpu, 0x800261DC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80025D88);

    PSX_BH_BLOCK(cpu, 0x800261E4, 2);
    {
        Blk b(cpu, 0x800261E4);
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kBasic6, 0x800261EC);
    PSX_BH_BLOCK(cpu, 0x800261EC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80025D88);

    PSX_BH_BLOCK(cpu, 0x800261F4, 2);
    {
        Blk b(cpu, 0x800261F4);
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kBasic7, 0x800261FC);
    PSX_BH_BLOCK(cpu, 0x800261FC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80025D88);

    PSX_BH_BLOCK(cpu, 0x80026204, 2);
    {
        Blk b(cpu, 0x80026204);
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kBasic8, 0x8002620C);
    PSX_BH_BLOCK(cpu, 0x8002620C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800262C4);

    // Stop context n (the byte after the opcode; not bounded).
    PSX_BH_BLOCK(cpu, 0x80026214, 14);
    {
        Blk b(cpu, 0x80026214);
        b.lw(V0, R(A1) + kPc, A1);
        b.lbu(V1, R(V0) + 1u, V0);
        b.set(V0, R(V1) << 1, PSX_RM(V1));
        b.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.set(V0, R(V0) << 2, PSX_RM(V0));
        b.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.set(V0, R(V0) << 2, PSX_RM(V0));  // 52 x n
        b.set(AT, hi(kContexts + kRunState));
        b.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        b.sb(ZR, R(AT) + (kContexts + kRunState - hi(kContexts + kRunState)), AT);
        b.lw(V0, R(A1) + kPc, A1);
        b.set(V0, R(V0) + 2u, PSX_RM(V0));
        b.op();
        b.sw(V0, R(A1) + kPc, A1);
        PSX_GOTO(cpu, 0x80025D88);
    }

    // Sets 3 and above, and the basic set.
    PSX_BH_BLOCK(cpu, 0x80026254, 3);
    {
        Blk b(cpu, 0x80026254);
        b.set(V1, 3);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(V0) != R(V1))
            b.op();
        PSX_BRANCH_END(cpu, 0x80026278, 0x80026260)
    }

    PSX_BH_BLOCK(cpu, 0x80026260, 2);
    {
        Blk b(cpu, 0x80026260);
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kOwnerSet, 0x80026268);

    PSX_BH_BLOCK(cpu, 0x80026268, 2);
    {
        Blk b(cpu, 0x80026268);
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80025D88, 0x80026270)
    }

    PSX_BH_BLOCK(cpu, 0x80026270, 2);
    {
        Blk b(cpu, 0x80026270);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x800262C4);
    }

    // An opcode set above 3 fetches the same opcode again, without end, as
    // the game does.
    PSX_BH_BLOCK(cpu, 0x80026278, 2);
    {
        Blk b(cpu, 0x80026278);
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80025D88, 0x80026280)
    }

    PSX_BH_BLOCK(cpu, 0x80026280, 3);
    {
        Blk b(cpu, 0x80026280);
        b.set(V0, R(A0) < kBasicCount ? 1u : 0u, PSX_RM(A0));
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x800262A4, 0x8002628C)
    }

    PSX_BH_BLOCK(cpu, 0x8002628C, 6);
    {
        Blk b(cpu, 0x8002628C);
        b.set(V0, R(A0) << 2, PSX_RM(A0));
        b.set(AT, hi(kBasicTable));
        b.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        b.lw(V0, R(AT) + (kBasicTable - hi(kBasicTable)), AT);
        b.op(PSX_RM(V0));
        b.op();
        PSX_JUMP_TABLE(R(V0))
        INTERP_HANDLERS(cpu)
        PSX_JUMP_TABLE_END(cpu)
    }

    // A basic opcode of 10 or more ends the context and the frame's pass.
    PSX_BH_BLOCK(cpu, 0x800262A4, 3);
    {
        Blk b(cpu, 0x800262A4);
        b.sb(ZR, R(A1) + kRunState, A1);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x800262F4);
    }

    // Wait one frame.
    PSX_BH_BLOCK(cpu, 0x800262B0, 5);
    {
        Blk b(cpu, 0x800262B0);
        b.lw(V1, R(S0), S0);
        b.lw(V0, R(V1) + kPc, V1);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.op();
        b.sw(V0, R(V1) + kPc, V1);
    }
    PSX_RUN_ON(cpu, 0x800262C4);

    // ---- Yield: a context whose next byte is the end byte is finished.
    PSX_BH_BLOCK(cpu, 0x800262C4, 6);
    {
        Blk b(cpu, 0x800262C4);
        b.lw(V1, R(S0), S0);
        b.lw(V0, R(V1) + kPc, V1);
        b.lbu(V0, R(V0), V0);
        b.set(AT, kEndByte);
        b.op(PSX_RM(V0) | PSX_RM(AT));
        PSX_BRANCH_BEGIN(R(V0) != R(AT))
            b.op();
        PSX_BRANCH_END(cpu, 0x800262E0, 0x800262DC)
    }

    PSX_BH_BLOCK(cpu, 0x800262DC, 1);
    {
        Blk b(cpu, 0x800262DC);
        b.sb(ZR, R(V1) + kRunState, V1);
    }
    PSX_RUN_ON(cpu, 0x800262E0);

    // Next context.
    PSX_BH_BLOCK(cpu, 0x800262E0, 5);
    {
        Blk b(cpu, 0x800262E0);
        b.set(S2, R(S2) + 1u, PSX_RM(S2));
        b.set(V0, static_cast<i32>(R(S2)) < static_cast<i32>(kContextCount) ? 1u : 0u, PSX_RM(S2));
        b.op();
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.set(S1, R(S1) + kContextSize, PSX_RM(S1));
        PSX_BRANCH_END(cpu, 0x80025D6C, 0x800262F4)
    }

    PSX_BH_BLOCK(cpu, 0x800262F4, 7);
    {
        Blk b(cpu, 0x800262F4);
        b.pop(INTERP_SAVES);
        GRUN_RETURN(b, kInterpFrame);
    }
    PSX_ALIAS_END();
}
