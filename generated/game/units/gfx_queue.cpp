// The game's graphics library unit "gfx", fragment "queue": the GPU command
// queue. Requests (a routine, its parameter block and one argument) run at
// once or wait in a ring of 64 entries; the server, installed as DMA
// channel 2's completion callback, runs the next one each time a transfer
// ends and calls the draw-sync callback once the burst is done; draw
// synchronisation waits for the queue and the GPU or reports what is left.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "gfx_rows.h"
#include "gfx_common.h"

using namespace gfx;

#define R(n) cpu->gpr[n]

// The three-argument form: queues without copying a parameter block.
void func_8006594C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006594C);

    PSX_BH_BLOCK(cpu, 0x8006594C, 5);
    {
        Blk B(cpu, 0x8006594Cu, 5);
        B.set(SP, R(SP) - 24u, PSX_RM(SP));
        B.save(RA, 16);
        B.set(A3, R(A2), PSX_RM(A2));
        B.op(PSX_RM(RA));
        B.set(A2, 0);
        B.pad();
    }
    PSX_CALL(cpu, kFnRunOrQueue, 0x80065960);

    PSX_BH_BLOCK(cpu, 0x80065960, 4);
    {
        Blk B(cpu, 0x80065960u, 4);
        B.restore(RA, 16);
        B.op(0);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 24u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Runs the request (a0 routine, a1 parameter, a2 size, a3 argument) at once
// or queues it; 0, the number still waiting, or -1 after a time-out.
void func_80065970(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80065970);

    PSX_BH_BLOCK(cpu, 0x80065970, 11);
    {
        Blk B(cpu, 0x80065970u, 11);
        B.set(SP, R(SP) - 40u, PSX_RM(SP));
        B.save(S3, 28);
        B.set(S3, R(A0), PSX_RM(A0));
        B.save(S0, 16);
        B.set(S0, R(A1), PSX_RM(A1));
        B.save(S1, 20);
        B.set(S1, R(A2), PSX_RM(A2));
        B.save(S2, 24);
        B.save(RA, 32);
        B.op(PSX_RM(RA));
        B.set(S2, R(A3), PSX_RM(A3));
        B.pad();
    }
    PSX_CALL(cpu, kFnArm, 0x8006599C);

    PSX_BH_BLOCK(cpu, 0x8006599C, 2);
    {
        Blk B(cpu, 0x8006599Cu, 2);
        B.pad();
    }
    PSX_GOTO(cpu, 0x800659BC);

    // Waiting for a free entry: the time-out check, then a pass of the server.
    PSX_BH_BLOCK(cpu, 0x800659A4, 2);
    {
        Blk B(cpu, 0x800659A4u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnCheck, 0x800659AC);

    PSX_BH_BLOCK(cpu, 0x800659AC, 2);
    {
        Blk B(cpu, 0x800659ACu, 2);
        const bool expired = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.set(V0, 0xFFFFFFFFu);
        B.pad();
        PSX_BRANCH_BEGIN(expired)
        PSX_BRANCH_END(cpu, 0x80065C30, 0x800659B4)
    }

    PSX_BH_BLOCK(cpu, 0x800659B4, 2);
    {
        Blk B(cpu, 0x800659B4u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnServer, 0x800659BC);

    PSX_BH_BLOCK(cpu, 0x800659BC, 8);
    {
        Blk B(cpu, 0x800659BCu, 8);
        B.lw(V0, kWriteIndex);
        B.lw(V1, kReadIndex);
        B.set(V0, (R(V0) + 1u) & kIndexMask, PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
        PSX_BRANCH_END(cpu, 0x800659A4, 0x800659DC)
    }

    PSX_BH_BLOCK(cpu, 0x800659DC, 2);
    {
        Blk B(cpu, 0x800659DCu, 2);
        B.op(PSX_RM(RA));
        B.set(A0, 0);
        B.pad();
    }
    PSX_CALL(cpu, kFnIrqMask, 0x800659E4);

    PSX_BH_BLOCK(cpu, 0x800659E4, 9);
    {
        Blk B(cpu, 0x800659E4u, 9);
        B.lbu(V1, kQueueMode);
        B.sw(V0, kQueueMask);
        B.set(V0, 1);
        B.sw(V0, kRequestFlag);
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) == 0)
        PSX_BRANCH_END(cpu, 0x80065A58, 0x80065A08)
    }

    // Queue mode non-zero: queue behind waiting requests, a busy channel or
    // a draw-sync callback.
    PSX_BH_BLOCK(cpu, 0x80065A08, 7);
    {
        Blk B(cpu, 0x80065A08u, 7);
        B.lw(V1, kWriteIndex);
        B.lw(V0, kReadIndex);
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != R(V0))
        PSX_BRANCH_END(cpu, 0x80065AB8, 0x80065A24)
    }

    PSX_BH_BLOCK(cpu, 0x80065A24, 8);
    {
        Blk B(cpu, 0x80065A24u, 8);
        B.reg_read(V0, kPtrChcr2);
        B.set(V0, R(V0) & kChcrBusy, PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80065AB8, 0x80065A44)
    }

    PSX_BH_BLOCK(cpu, 0x80065A44, 5);
    {
        Blk B(cpu, 0x80065A44u, 5);
        B.lw(V0, kSyncCallback);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80065AB8, 0x80065A58)
    }

    // Run at once, once the GPU takes a command word.
    PSX_BH_BLOCK(cpu, 0x80065A58, 3);
    {
        Blk B(cpu, 0x80065A58u, 3);
        B.lw(V1, kPtrGp1);
        B.set(A0, kStatReady);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80065A64);

    PSX_BH_BLOCK(cpu, 0x80065A64, 5);
    {
        Blk B(cpu, 0x80065A64u, 5);
        B.lw(V0, R(V1), V1);
        B.set(V0, R(V0) & R(A0), PSX_RM(V0) | PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80065A64, 0x80065A78)
    }

    PSX_BH_BLOCK(cpu, 0x80065A78, 3);
    {
        Blk B(cpu, 0x80065A78u, 3);
        B.set(A0, R(S0), PSX_RM(S0));
        B.op(PSX_RM(S3) | PSX_RM(RA));
        B.set(A1, R(S2), PSX_RM(S2));
        B.pad();
    }
    PSX_CALL_REG(cpu, S3, 0x80065A84);

    PSX_BH_BLOCK(cpu, 0x80065A84, 11);
    {
        Blk B(cpu, 0x80065A84u, 11);
        B.lw(A0, kQueueMask);
        B.sw(S3, kLastRoutine);
        B.sw(S0, kLastParam);
        B.sw(S2, kLastArg);
        B.pad();
    }
    PSX_CALL(cpu, kFnIrqMask, 0x80065AB0);

    PSX_BH_BLOCK(cpu, 0x80065AB0, 2);
    {
        Blk B(cpu, 0x80065AB0u, 2);
        B.op(0);
        B.set(V0, 0);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80065C30);

    // Queue: the server becomes the completion callback of channel 2.
    PSX_BH_BLOCK(cpu, 0x80065AB8, 4);
    {
        Blk B(cpu, 0x80065AB8u, 4);
        B.set(A1, kFnServer);
        B.op(0);
        B.op(PSX_RM(RA));
        B.set(A0, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnDmaCallback, 0x80065AC8);

    PSX_BH_BLOCK(cpu, 0x80065AC8, 2);
    {
        Blk B(cpu, 0x80065AC8u, 2);
        const bool none = R(S1) == 0;
        B.op(PSX_RM(S1));
        B.set(A2, 0);
        B.pad();
        PSX_BRANCH_BEGIN(none)
        PSX_BRANCH_END(cpu, 0x80065B78, 0x80065AD0)
    }

    PSX_BH_BLOCK(cpu, 0x80065AD0, 4);
    {
        Blk B(cpu, 0x80065AD0u, 4);
        B.set(T0, kQueueCopy);
        B.set(A3, R(S0), PSX_RM(S0));
        B.set(V0, R(S1), PSX_RM(S1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80065AE0);

    // The copy loop: S / 4 words, rounded toward zero.
    PSX_BH_BLOCK(cpu, 0x80065AE0, 2);
    {
        Blk B(cpu, 0x80065AE0u, 2);
        B.pad();
        PSX_BRANCH_BEGIN(!lt(R(V0), 0))
        PSX_BRANCH_END(cpu, 0x80065AEC, 0x80065AE8)
    }

    PSX_BH_BLOCK(cpu, 0x80065AE8, 1);
    {
        Blk B(cpu, 0x80065AE8u, 1);
        B.set(V0, R(V0) + 3u, PSX_RM(V0));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80065AEC);

    PSX_BH_BLOCK(cpu, 0x80065AEC, 4);
    {
        Blk B(cpu, 0x80065AECu, 4);
        B.set(V0, psx_sra(R(V0), 2), PSX_RM(V0));
        B.set(V0, lt(R(A2), R(V0)) ? 1u : 0u, PSX_RM(A2) | PSX_RM(V0));
        const bool done = R(V0) == 0;
        B.op(PSX_RM(V0));
        B.set(A0, R(A2) << 2, PSX_RM(A2));
        B.pad();
        PSX_BRANCH_BEGIN(done)
        PSX_BRANCH_END(cpu, 0x80065B30, 0x80065AFC)
    }

    PSX_BH_BLOCK(cpu, 0x80065AFC, 13);
    {
        Blk B(cpu, 0x80065AFCu, 13);
        B.lw(A1, R(A3), A3);
        B.set(A3, R(A3) + 4u, PSX_RM(A3));
        B.lw(V1, kWriteIndex);
        B.set(A2, R(A2) + 1u, PSX_RM(A2));
        B.set(A0, R(A0) + R(V1) * kEntryBytes + kQueueCopy, PSX_RM(A0) | PSX_RM(V1));
        B.sw(A1, R(A0), A0);
        B.pad();
        R(V0) = R(S1);
    }
    PSX_GOTO(cpu, 0x80065AE0);

    PSX_BH_BLOCK(cpu, 0x80065B30, 18);
    {
        Blk B(cpu, 0x80065B30u, 18);
        B.lw(V1, kWriteIndex);
        B.set(V0, R(V1) * kEntryBytes + kQueueCopy, PSX_RM(V1));
        B.set(V1, R(V1) * kEntryBytes + kQueueBase, PSX_RM(V1));
        B.sw(V0, R(V1) + 4u, V1);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80065B9C);

    PSX_BH_BLOCK(cpu, 0x80065B78, 9);
    {
        Blk B(cpu, 0x80065B78u, 9);
        B.lw(V1, kWriteIndex);
        B.set(V1, R(V1) * kEntryBytes + kQueueBase, PSX_RM(V1));
        B.sw(S0, R(V1) + 4u, V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80065B9C);

    // Argument, then routine (written last), the write index advanced.
    PSX_BH_BLOCK(cpu, 0x80065B9C, 28);
    {
        Blk B(cpu, 0x80065B9Cu, 28);
        B.lw(V1, kWriteIndex);
        B.set(V1, R(V1) * kEntryBytes + kQueueBase, PSX_RM(V1));
        B.sw(S2, R(V1) + 8u, V1);
        B.lw(V1, kWriteIndex);
        B.set(V1, R(V1) * kEntryBytes + kQueueBase, PSX_RM(V1));
        B.sw(S3, R(V1), V1);
        B.lw(A0, kQueueMask);
        B.lw(V0, kWriteIndex);
        B.set(V0, (R(V0) + 1u) & kIndexMask, PSX_RM(V0));
        B.sw(V0, kWriteIndex);
        B.pad();
    }
    PSX_CALL(cpu, kFnIrqMask, 0x80065C0C);

    PSX_BH_BLOCK(cpu, 0x80065C0C, 2);
    {
        Blk B(cpu, 0x80065C0Cu, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnServer, 0x80065C14);

    PSX_BH_BLOCK(cpu, 0x80065C14, 7);
    {
        Blk B(cpu, 0x80065C14u, 7);
        B.lw(V0, kWriteIndex);
        B.lw(V1, kReadIndex);
        B.set(V0, (R(V0) - R(V1)) & kIndexMask, PSX_RM(V0) | PSX_RM(V1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80065C30);

    PSX_BH_BLOCK(cpu, 0x80065C30, 8);
    {
        Blk B(cpu, 0x80065C30u, 8);
        B.restore(RA, 32);
        B.restore(S3, 28);
        B.restore(S2, 24);
        B.restore(S1, 20);
        B.restore(S0, 16);
        B.op(0);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 40u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The queue server and DMA channel 2 completion callback: 1 when the
// channel is busy, else the number of requests still waiting.
void func_80065C50(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80065C50);

    PSX_BH_BLOCK(cpu, 0x80065C50, 10);
    {
        Blk B(cpu, 0x80065C50u, 10);
        B.set(SP, R(SP) - 24u, PSX_RM(SP));
        B.save(RA, 20);
        B.save(S0, 16);
        B.set(S0, kChcrBusy);
        B.reg_read(V0, kPtrChcr2);
        B.set(V0, R(V0) & R(S0), PSX_RM(V0) | PSX_RM(S0));
        const bool busy = R(V0) != 0;
        B.pad();
        R(V0) = 1;
        PSX_BRANCH_BEGIN(busy)
        PSX_BRANCH_END(cpu, 0x80065F28, 0x80065C78)
    }

    PSX_BH_BLOCK(cpu, 0x80065C78, 2);
    {
        Blk B(cpu, 0x80065C78u, 2);
        B.op(PSX_RM(RA));
        B.set(A0, 0);
        B.pad();
    }
    PSX_CALL(cpu, kFnIrqMask, 0x80065C80);

    PSX_BH_BLOCK(cpu, 0x80065C80, 8);
    {
        Blk B(cpu, 0x80065C80u, 8);
        B.lw(A0, kWriteIndex);
        B.lw(V1, kReadIndex);
        B.sw(V0, kServerMask);
        B.pad();
        PSX_BRANCH_BEGIN(R(A0) == R(V1))
        PSX_BRANCH_END(cpu, 0x80065E88, 0x80065CA0)
    }

    PSX_BH_BLOCK(cpu, 0x80065CA0, 8);
    {
        Blk B(cpu, 0x80065CA0u, 8);
        B.reg_read(V0, kPtrChcr2);
        B.set(V0, R(V0) & R(S0), PSX_RM(V0) | PSX_RM(S0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80065E88, 0x80065CC0)
    }

    PSX_BH_BLOCK(cpu, 0x80065CC0, 2);
    {
        Blk B(cpu, 0x80065CC0u, 2);
        B.set(S0, kLastRoutine);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80065CC8);

    // One request per pass.
    PSX_BH_BLOCK(cpu, 0x80065CC8, 8);
    {
        Blk B(cpu, 0x80065CC8u, 8);
        B.lw(V0, kReadIndex);
        B.lw(V1, kWriteIndex);
        B.set(V0, (R(V0) + 1u) & kIndexMask, PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != R(V1))
        PSX_BRANCH_END(cpu, 0x80065D04, 0x80065CE8)
    }

    PSX_BH_BLOCK(cpu, 0x80065CE8, 5);
    {
        Blk B(cpu, 0x80065CE8u, 5);
        B.lw(V0, kSyncCallback);
        B.pad();
        R(A0) = 2;
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80065D04, 0x80065CFC)
    }

    PSX_BH_BLOCK(cpu, 0x80065CFC, 2);
    {
        Blk B(cpu, 0x80065CFCu, 2);
        B.op(PSX_RM(RA));
        B.set(A1, 0);
        B.pad();
    }
    PSX_CALL(cpu, kFnDmaCallback, 0x80065D04);

    PSX_BH_BLOCK(cpu, 0x80065D04, 8);
    {
        Blk B(cpu, 0x80065D04u, 8);
        B.lw(A0, kPtrGp1);
        B.lw(V0, R(A0), A0);
        B.set(V0, R(V0) & kStatReady, PSX_RM(V0));
        B.pad();
        R(V1) = R(A0);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80065D3C, 0x80065D24)
    }

    PSX_BH_BLOCK(cpu, 0x80065D24, 1);
    {
        Blk B(cpu, 0x80065D24u, 1);
        B.set(A0, kStatReady);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80065D28);

    PSX_BH_BLOCK(cpu, 0x80065D28, 5);
    {
        Blk B(cpu, 0x80065D28u, 5);
        B.lw(V0, R(V1), V1);
        B.set(V0, R(V0) & R(A0), PSX_RM(V0) | PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80065D28, 0x80065D3C)
    }

    PSX_BH_BLOCK(cpu, 0x80065D3C, 28);
    {
        Blk B(cpu, 0x80065D3Cu, 28);
        B.lw(V1, kReadIndex);
        B.set(V1, R(V1) * kEntryBytes + kQueueBase, PSX_RM(V1));
        B.lw(A0, R(V1) + 4u, V1);
        B.lw(V1, kReadIndex);
        B.set(V1, R(V1) * kEntryBytes + kQueueBase, PSX_RM(V1));
        B.lw(A1, R(V1) + 8u, V1);
        B.lw(V1, kReadIndex);
        B.set(V1, R(V1) * kEntryBytes + kQueueBase, PSX_RM(V1));
        B.lw(V0, R(V1), V1);
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x80065DAC);

    PSX_BH_BLOCK(cpu, 0x80065DAC, 47);
    {
        Blk B(cpu, 0x80065DACu, 47);
        B.lw(V1, kReadIndex);
        B.set(V1, R(V1) * kEntryBytes + kQueueBase, PSX_RM(V1));
        B.lw(V0, R(V1), V1);
        B.sw(V0, R(S0), S0);
        B.lw(V1, kReadIndex);
        B.set(V1, R(V1) * kEntryBytes + kQueueBase, PSX_RM(V1));
        B.lw(V0, R(V1) + 4u, V1);
        B.sw(V0, kLastParam);
        B.lw(V1, kReadIndex);
        B.set(V1, R(V1) * kEntryBytes + kQueueBase, PSX_RM(V1));
        B.lw(V0, R(V1) + 8u, V1);
        B.sw(V0, kLastArg);
        B.lw(V0, kReadIndex);
        B.set(V0, (R(V0) + 1u) & kIndexMask, PSX_RM(V0));
        B.sw(V0, kReadIndex);
        B.lw(V1, kWriteIndex);
        B.lw(V0, kReadIndex);
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) == R(V0))
        PSX_BRANCH_END(cpu, 0x80065E88, 0x80065E68)
    }

    PSX_BH_BLOCK(cpu, 0x80065E68, 8);
    {
        Blk B(cpu, 0x80065E68u, 8);
        B.reg_read(V0, kPtrChcr2);
        B.set(V0, R(V0) & kChcrBusy, PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80065CC8, 0x80065E88)
    }

    PSX_BH_BLOCK(cpu, 0x80065E88, 4);
    {
        Blk B(cpu, 0x80065E88u, 4);
        B.lw(A0, kServerMask);
        B.pad();
    }
    PSX_CALL(cpu, kFnIrqMask, 0x80065E98);

    // Draw-sync completion: queue empty, channel idle, flag set, callback set.
    PSX_BH_BLOCK(cpu, 0x80065E98, 7);
    {
        Blk B(cpu, 0x80065E98u, 7);
        B.lw(V1, kWriteIndex);
        B.lw(V0, kReadIndex);
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != R(V0))
        PSX_BRANCH_END(cpu, 0x80065F0C, 0x80065EB4)
    }

    PSX_BH_BLOCK(cpu, 0x80065EB4, 8);
    {
        Blk B(cpu, 0x80065EB4u, 8);
        B.reg_read(V0, kPtrChcr2);
        B.set(V0, R(V0) & kChcrBusy, PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80065F0C, 0x80065ED4)
    }

    PSX_BH_BLOCK(cpu, 0x80065ED4, 6);
    {
        Blk B(cpu, 0x80065ED4u, 6);
        B.set(V1, kRequestFlag);
        B.lw(V0, kRequestFlag, V1);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80065F0C, 0x80065EEC)
    }

    PSX_BH_BLOCK(cpu, 0x80065EEC, 5);
    {
        Blk B(cpu, 0x80065EECu, 5);
        B.lw(V0, kSyncCallback);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80065F0C, 0x80065F00)
    }

    PSX_BH_BLOCK(cpu, 0x80065F00, 3);
    {
        Blk B(cpu, 0x80065F00u, 3);
        B.sw(ZR, kRequestFlag, V1);
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x80065F0C);

    PSX_BH_BLOCK(cpu, 0x80065F0C, 7);
    {
        Blk B(cpu, 0x80065F0Cu, 7);
        B.lw(V0, kWriteIndex);
        B.lw(V1, kReadIndex);
        B.set(V0, (R(V0) - R(V1)) & kIndexMask, PSX_RM(V0) | PSX_RM(V1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80065F28);

    PSX_BH_BLOCK(cpu, 0x80065F28, 5);
    {
        Blk B(cpu, 0x80065F28u, 5);
        B.restore(RA, 20);
        B.restore(S0, 16);
        B.op(0);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 24u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Draw synchronisation: mode 0 waits (0, or -1 after a time-out); other
// modes report the work left.
void func_80066098(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80066098);

    PSX_BH_BLOCK(cpu, 0x80066098, 4);
    {
        Blk B(cpu, 0x80066098u, 4);
        B.set(SP, R(SP) - 24u, PSX_RM(SP));
        B.save(RA, 20);
        const bool poll = R(A0) != 0;
        B.op(PSX_RM(A0));
        B.save(S0, 16);
        B.pad();
        PSX_BRANCH_BEGIN(poll)
        PSX_BRANCH_END(cpu, 0x8006614C, 0x800660A8)
    }

    PSX_BH_BLOCK(cpu, 0x800660A8, 2);
    {
        Blk B(cpu, 0x800660A8u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnArm, 0x800660B0);

    PSX_BH_BLOCK(cpu, 0x800660B0, 2);
    {
        Blk B(cpu, 0x800660B0u, 2);
        B.pad();
    }
    PSX_GOTO(cpu, 0x800660D0);

    PSX_BH_BLOCK(cpu, 0x800660B8, 2);
    {
        Blk B(cpu, 0x800660B8u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnServer, 0x800660C0);

    PSX_BH_BLOCK(cpu, 0x800660C0, 2);
    {
        Blk B(cpu, 0x800660C0u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnCheck, 0x800660C8);

    PSX_BH_BLOCK(cpu, 0x800660C8, 2);
    {
        Blk B(cpu, 0x800660C8u, 2);
        const bool expired = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.set(V0, 0xFFFFFFFFu);
        B.pad();
        PSX_BRANCH_BEGIN(expired)
        PSX_BRANCH_END(cpu, 0x800661CC, 0x800660D0)
    }

    PSX_BH_BLOCK(cpu, 0x800660D0, 7);
    {
        Blk B(cpu, 0x800660D0u, 7);
        B.lw(V1, kWriteIndex);
        B.lw(V0, kReadIndex);
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) == R(V0))
        PSX_BRANCH_END(cpu, 0x80066104, 0x800660EC)
    }

    PSX_BH_BLOCK(cpu, 0x800660EC, 2);
    {
        Blk B(cpu, 0x800660ECu, 2);
        B.pad();
    }
    PSX_GOTO(cpu, 0x800660B8);

    PSX_BH_BLOCK(cpu, 0x800660F4, 2);
    {
        Blk B(cpu, 0x800660F4u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnCheck, 0x800660FC);

    PSX_BH_BLOCK(cpu, 0x800660FC, 2);
    {
        Blk B(cpu, 0x800660FCu, 2);
        const bool expired = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.set(V0, 0xFFFFFFFFu);
        B.pad();
        PSX_BRANCH_BEGIN(expired)
        PSX_BRANCH_END(cpu, 0x800661CC, 0x80066104)
    }

    PSX_BH_BLOCK(cpu, 0x80066104, 8);
    {
        Blk B(cpu, 0x80066104u, 8);
        B.reg_read(V0, kPtrChcr2);
        B.set(V0, R(V0) & kChcrBusy, PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800660F4, 0x80066124)
    }

    PSX_BH_BLOCK(cpu, 0x80066124, 8);
    {
        Blk B(cpu, 0x80066124u, 8);
        B.reg_read(V0, kPtrGp1);
        B.set(V0, R(V0) & kStatReady, PSX_RM(V0));
        const bool clear = R(V0) == 0;
        B.pad();
        R(V0) = 0;
        PSX_BRANCH_BEGIN(clear)
        PSX_BRANCH_END(cpu, 0x800660F4, 0x80066144)
    }

    PSX_BH_BLOCK(cpu, 0x80066144, 2);
    {
        Blk B(cpu, 0x80066144u, 2);
        B.pad();
    }
    PSX_GOTO(cpu, 0x800661CC);

    // Poll: the count before one pass of the server.
    PSX_BH_BLOCK(cpu, 0x8006614C, 9);
    {
        Blk B(cpu, 0x8006614Cu, 9);
        B.lw(V0, kWriteIndex);
        B.lw(V1, kReadIndex);
        B.set(S0, (R(V0) - R(V1)) & kIndexMask, PSX_RM(V0) | PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(R(S0) == 0)
        PSX_BRANCH_END(cpu, 0x80066178, 0x80066170)
    }

    PSX_BH_BLOCK(cpu, 0x80066170, 2);
    {
        Blk B(cpu, 0x80066170u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnServer, 0x80066178);

    PSX_BH_BLOCK(cpu, 0x80066178, 8);
    {
        Blk B(cpu, 0x80066178u, 8);
        B.reg_read(V0, kPtrChcr2);
        B.set(V0, R(V0) & kChcrBusy, PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800661B8, 0x80066198)
    }

    PSX_BH_BLOCK(cpu, 0x80066198, 8);
    {
        Blk B(cpu, 0x80066198u, 8);
        B.reg_read(V0, kPtrGp1);
        B.set(V0, R(V0) & kStatReady, PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800661C8, 0x800661B8)
    }

    PSX_BH_BLOCK(cpu, 0x800661B8, 2);
    {
        Blk B(cpu, 0x800661B8u, 2);
        const bool waiting = R(S0) != 0;
        B.op(PSX_RM(S0));
        B.set(V0, R(S0), PSX_RM(S0));
        B.pad();
        PSX_BRANCH_BEGIN(waiting)
        PSX_BRANCH_END(cpu, 0x800661CC, 0x800661C0)
    }

    PSX_BH_BLOCK(cpu, 0x800661C0, 2);
    {
        Blk B(cpu, 0x800661C0u, 2);
        B.op(0);
        B.set(V0, 1);
        B.pad();
    }
    PSX_GOTO(cpu, 0x800661CC);

    PSX_BH_BLOCK(cpu, 0x800661C8, 1);
    {
        Blk B(cpu, 0x800661C8u, 1);
        B.set(V0, R(S0), PSX_RM(S0));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800661CC);

    PSX_BH_BLOCK(cpu, 0x800661CC, 5);
    {
        Blk B(cpu, 0x800661CCu, 5);
        B.restore(RA, 20);
        B.restore(S0, 16);
        B.op(0);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 24u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
