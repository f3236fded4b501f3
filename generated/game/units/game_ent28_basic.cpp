// Opcode routines of the event scripts called from the basic handlers and
// for opcode set 3: owner selection, the action-byte items, script starts
// and embedded room-script code.
#include "game_ent_rows.h"
#include "game_run_frame.h"

using namespace grun;

namespace {
constexpr u32 kCallFrame = 24u;
constexpr u32 kPlayerActor = 0x800C5124u;
constexpr u32 kRoomObjects = 0x800B88C8u, kRoomObjects2 = 0x800B7F88u;
constexpr u32 kPadInject = 0x800C8680u;  // u16, read by the per-frame input update
constexpr u32 kPadInjectValue = 0x00FFu;
constexpr u32 kAction = 134u, kStep = 135u;
constexpr u32 kStartIn = 0x80025CACu, kStartAt = 0x80025C70u, kRoomProgram = 0x80048F78u;
}  // namespace

#define CALL_SAVES {{RA, 16}}

// Owner selection: selector (p+1) and index (p+2) name the player, an
// entity or an entry of a room object list; other selectors leave the
// owner. pc += 3; v0 = the new pc.
void func_8002704C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002704C);
    PSX_BH_BLOCK(cpu, 0x8002704C, 9);
    {
        Blk b(cpu, 0x8002704C);
        b.lw_abs(A2, kCurrentContext);
        b.lw(V0, R(A2) + kPc, A2);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.sw(V0, R(A2) + kPc, A2);
        b.lbu(V1, R(V0), V0);
        b.lbu(A0, R(V0) + 1u, V0);
        b.op(PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(V1) == 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x800270AC, 0x80027070)
    }

    PSX_BH_BLOCK(cpu, 0x80027070, 3);
    {
        Blk b(cpu, 0x80027070);
        b.set(AT, 1);
        b.op(PSX_RM(V1) | PSX_RM(AT));
        PSX_BRANCH_BEGIN(R(V1) == R(AT))
            b.op();
        PSX_BRANCH_END(cpu, 0x800270BC, 0x8002707C)
    }

    PSX_BH_BLOCK(cpu, 0x8002707C, 3);
    {
        Blk b(cpu, 0x8002707C);
        b.set(AT, 2);
        b.op(PSX_RM(V1) | PSX_RM(AT));
        PSX_BRANCH_BEGIN(R(V1) == R(AT))
            b.op();
        PSX_BRANCH_END(cpu, 0x800270D8, 0x80027088)
    }

    PSX_BH_BLOCK(cpu, 0x80027088, 3);
    {
        Blk b(cpu, 0x80027088);
        b.set(AT, 3);
        b.op(PSX_RM(V1) | PSX_RM(AT));
        PSX_BRANCH_BEGIN(R(V1) != R(AT))
            b.op();
        PSX_BRANCH_END(cpu, 0x800270F4, 0x80027094)
    }

    PSX_BH_BLOCK(cpu, 0x80027094, 6);
    {
        Blk b(cpu, 0x80027094);
        b.set(A0, R(A0) << 2, PSX_RM(A0));
        b.set(AT, hi(kRoomObjects2));
        b.set(AT, R(AT) + R(A0), PSX_RM(AT) | PSX_RM(A0));
        b.lw(V1, R(AT) + (kRoomObjects2 - hi(kRoomObjects2)), AT);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x800270F0);
    }

    PSX_BH_BLOCK(cpu, 0x800270AC, 4);
    {
        Blk b(cpu, 0x800270AC);
        b.li(V1, kPlayerActor);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x800270F0);
    }

    PSX_BH_BLOCK(cpu, 0x800270BC, 7);
    {
        Blk b(cpu, 0x800270BC);
        b.set(V1, psx_mult(R(A0), kEntitySlotSize).lo, PSX_RM(A0));
        PSX_CYC_ESTIMATE(2);
        b.li(AT, kEntityArray);
        b.set(V1, R(V1) + R(AT), PSX_RM(V1) | PSX_RM(AT));
        b.op();
        PSX_GOTO(cpu, 0x800270F0);
    }

    PSX_BH_BLOCK(cpu, 0x800270D8, 6);
    {
        Blk b(cpu, 0x800270D8);
        b.set(A0, R(A0) << 2, PSX_RM(A0));
        b.set(AT, hi(kRoomObjects));
        b.set(AT, R(AT) + R(A0), PSX_RM(AT) | PSX_RM(A0));
        b.lw(V1, R(AT) + (kRoomObjects - hi(kRoomObjects)), AT);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x800270F0);
    }

    PSX_BH_BLOCK(cpu, 0x800270F0, 1);
    {
        Blk b(cpu, 0x800270F0);
        b.sw(V1, R(A2) + kOwner, A2);
    }
    PSX_RUN_ON(cpu, 0x800270F4);

    PSX_BH_BLOCK(cpu, 0x800270F4, 5);
    {
        Blk b(cpu, 0x800270F4);
        b.lw(V0, R(A2) + kPc, A2);
        b.op();
        b.set(V0, R(V0) + 2u, PSX_RM(V0));
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.sw(V0, R(A2) + kPc, A2);
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

// Opcode set 3 item: the byte at pc becomes the owner's action number
// (its step restarts when the number changes); 0x00FF goes to the input
// update's injected pad word. pc += 2; v0 = 1.
void func_80026AE8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80026AE8);
    PSX_BH_BLOCK(cpu, 0x80026AE8, 12);
    {
        Blk b(cpu, 0x80026AE8);
        b.set(V0, kPadInjectValue);
        b.sh_abs(V0, kPadInject);
        b.lw_abs(A2, kCurrentContext);
        b.lw(A0, R(A2) + kPc, A2);
        b.lw(A1, R(A2) + kOwner, A2);
        b.lbu(V1, R(A0), A0);
        b.lbu(V0, R(A1) + kAction, A1);
        b.op();
        b.op(PSX_RM(V1) | PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V1) == R(V0))
            b.op();
        PSX_BRANCH_END(cpu, 0x80026B1C, 0x80026B18)
    }

    PSX_BH_BLOCK(cpu, 0x80026B18, 1);
    {
        Blk b(cpu, 0x80026B18);
        b.sb(ZR, R(A1) + kStep, A1);
    }
    PSX_RUN_ON(cpu, 0x80026B1C);

    PSX_BH_BLOCK(cpu, 0x80026B1C, 5);
    {
        Blk b(cpu, 0x80026B1C);
        b.sb(V1, R(A1) + kAction, A1);
        b.set(A0, R(A0) + 2u, PSX_RM(A0));
        b.sw(A0, R(A2) + kPc, A2);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(V0, 1);
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

// Start script (p+2) in context (p+1) (8 and more: a free one); pc += 4
// in the running context, 1 before the start and 3 after it.
void func_8002713C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002713C);
    PSX_BH_BLOCK(cpu, 0x8002713C, 15);
    {
        Blk b(cpu, 0x8002713C);
        b.push(kCallFrame, CALL_SAVES);
        b.lw_abs(V1, kCurrentContext);
        b.lw(V0, R(V1) + kPc, V1);
        b.op();
        b.lbu(A0, R(V0) + 1u, V0);
        b.lbu(A1, R(V0) + 2u, V0);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.sw(V0, R(V1) + kPc, V1);
        b.op(PSX_RM(RA));
        b.op();
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kStartIn, 0x80027178);

    PSX_BH_BLOCK(cpu, 0x80027178, 11);
    {
        Blk b(cpu, 0x80027178);
        b.lw_abs(V1, kCurrentContext);
        b.lw(V0, R(V1) + kPc, V1);
        b.op();
        b.set(V0, R(V0) + 3u, PSX_RM(V0));
        b.sw(V0, R(V1) + kPc, V1);
        b.pop(CALL_SAVES);
        PSX_CYC_ESTIMATE(2);
        GRUN_RETURN(b, kCallFrame);
    }
    PSX_FN_END();
}

// Restart the running context on script (p+1).
void func_800271A4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800271A4);
    PSX_BH_BLOCK(cpu, 0x800271A4, 9);
    {
        Blk b(cpu, 0x800271A4);
        b.push(kCallFrame, CALL_SAVES);
        b.lw_abs(A0, kCurrentContext);
        b.lw(V0, R(A0) + kPc, A0);
        b.op();
        b.op(PSX_RM(RA));
        b.lbu(A1, R(V0) + 1u, V0);
    }
    PSX_CALL(cpu, kStartAt, 0x800271C8);

    PSX_BH_BLOCK(cpu, 0x800271C8, 4);
    {
        Blk b(cpu, 0x800271C8);
        b.pop(CALL_SAVES);
        b.op();
        GRUN_RETURN(b, kCallFrame);
    }
    PSX_FN_END();
}

// Run the room-script program embedded at p+2; then pc += L (p+1).
void func_800271D8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800271D8);
    PSX_BH_BLOCK(cpu, 0x800271D8, 10);
    {
        Blk b(cpu, 0x800271D8);
        b.push(kCallFrame, CALL_SAVES);
        b.lw_abs(V0, kCurrentContext);
        b.lw(A0, R(V0) + kPc, V0);
        b.op();
        b.op(PSX_RM(RA));
        b.set(A0, R(A0) + 2u, PSX_RM(A0));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kRoomProgram, 0x80027200);

    PSX_BH_BLOCK(cpu, 0x80027200, 13);
    {
        Blk b(cpu, 0x80027200);
        b.lw_abs(V1, kCurrentContext);
        b.lw(V0, R(V1) + kPc, V1);
        b.op();
        b.lbu(A0, R(V0) + 1u, V0);
        b.set(V0, R(V0) + R(A0), PSX_RM(V0) | PSX_RM(A0));
        b.sw(V0, R(V1) + kPc, V1);
        b.pop(CALL_SAVES);
        PSX_CYC_ESTIMATE(2);
        GRUN_RETURN(b, kCallFrame);
    }
    PSX_FN_END();
}

// Execute the one room-script instruction embedded at p+2 through its
// handler, after pc += L (p+1); v0 = the handler's result.
void func_80027234(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80027234);
    PSX_BH_BLOCK(cpu, 0x80027234, 23);
    {
        Blk b(cpu, 0x80027234);
        b.push(kCallFrame, CALL_SAVES);
        b.lw_abs(A0, kCurrentContext);
        b.lw(A1, R(A0) + kPc, A0);
        b.op();
        b.set(V0, R(A1) + 2u, PSX_RM(A1));
        b.sw_abs(V0, kRoomScriptPointer);
        b.lbu(V1, R(A1) + 1u, A1);
        b.set(V1, R(A1) + R(V1), PSX_RM(A1) | PSX_RM(V1));
        b.sw(V1, R(A0) + kPc, A0);
        b.lbu(V0, R(A1) + 2u, A1);
        b.set(V0, R(V0) << 2, PSX_RM(V0));
        b.set(AT, hi(kRoomScriptHandlers));
        b.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        b.lw(V0, R(AT) + (kRoomScriptHandlers - hi(kRoomScriptHandlers)), AT);
        b.op();
        b.op(PSX_RM(V0) | PSX_RM(RA));
        b.op();
    }
    PSX_CALL_REG(cpu, V0, 0x80027290);

    PSX_BH_BLOCK(cpu, 0x80027290, 4);
    {
        Blk b(cpu, 0x80027290);
        b.pop(CALL_SAVES);
        b.op();
        GRUN_RETURN(b, kCallFrame);
    }
    PSX_FN_END();
}
