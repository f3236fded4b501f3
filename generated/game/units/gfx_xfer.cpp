// The game's graphics library unit "gfx", fragment "xfer": the low-level
// transfers. The ordering-table clear by DMA channel 6 (waited for with the
// time-out), the VRAM fill (the GPU's fill for 64-aligned rectangles, an
// opaque rectangle primitive otherwise, sent as a packet list by list DMA)
// and the two VRAM copies (tail words by the CPU, whole 16-word blocks by
// DMA channel 2 in block mode).
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "gfx_rows.h"
#include "gfx_common.h"

using namespace gfx;

namespace {
constexpr u32 kDpcrCh6 = 0x08000000u, kChcr6Clear = 0x11000002u;
constexpr u32 kGp1DmaOff = 0x04000000u, kGp0FlushCache = 0x01000000u;
constexpr u32 kGp0ToVram = 0xA0000000u, kGp0FromVram = 0xC0000000u, kGp0Unused = 0xB0000000u;
constexpr u32 kChcrToGpu = 0x01000201u, kChcrFromGpu = 0x01000200u;
}  // namespace

#define R(n) cpu->gpr[n]

// Clears the ordering table a0 of a1 entries by DMA channel 6 and waits;
// returns n, or -1 after a time-out.
void func_80065040(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80065040);

    PSX_BH_BLOCK(cpu, 0x80065040, 31);
    {
        Blk B(cpu, 0x80065040u, 31);
        B.set(SP, R(SP) - 32u, PSX_RM(SP));
        B.save(S0, 16);
        B.set(S0, R(A1), PSX_RM(A1));
        B.save(RA, 24);
        B.save(S1, 20);
        B.reg_read(V0, kPtrDpcr);
        B.set(V0, R(V0) | kDpcrCh6, PSX_RM(V0));
        B.reg_write(V1, kPtrDpcr, V0);
        B.reg_write(V1, kPtrChcr6, ZR);
        B.set(V0, R(A0) + (R(S0) << 2) - 4u, PSX_RM(A0) | PSX_RM(S0));
        B.reg_write(V1, kPtrMadr6, V0);
        B.reg_write(V1, kPtrBcr6, S0);
        B.set(V0, kChcr6Clear);
        B.reg_write(V1, kPtrChcr6, V0);
        B.pad();
    }
    PSX_CALL(cpu, kFnArm, 0x800650BC);

    PSX_BH_BLOCK(cpu, 0x800650BC, 8);
    {
        Blk B(cpu, 0x800650BCu, 8);
        B.reg_read(V0, kPtrChcr6);
        B.set(V0, R(V0) & kChcrBusy, PSX_RM(V0));
        const bool idle = R(V0) == 0;
        B.pad();
        R(V0) = R(S0);
        PSX_BRANCH_BEGIN(idle)
        PSX_BRANCH_END(cpu, 0x80065110, 0x800650DC)
    }

    PSX_BH_BLOCK(cpu, 0x800650DC, 1);
    {
        Blk B(cpu, 0x800650DCu, 1);
        B.set(S1, kChcrBusy);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800650E0);

    PSX_BH_BLOCK(cpu, 0x800650E0, 2);
    {
        Blk B(cpu, 0x800650E0u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnCheck, 0x800650E8);

    PSX_BH_BLOCK(cpu, 0x800650E8, 2);
    {
        Blk B(cpu, 0x800650E8u, 2);
        const bool expired = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.set(V0, 0xFFFFFFFFu);
        B.pad();
        PSX_BRANCH_BEGIN(expired)
        PSX_BRANCH_END(cpu, 0x80065110, 0x800650F0)
    }

    PSX_BH_BLOCK(cpu, 0x800650F0, 8);
    {
        Blk B(cpu, 0x800650F0u, 8);
        B.reg_read(V0, kPtrChcr6);
        B.set(V0, R(V0) & R(S1), PSX_RM(V0) | PSX_RM(S1));
        const bool busy = R(V0) != 0;
        B.pad();
        R(V0) = R(S0);
        PSX_BRANCH_BEGIN(busy)
        PSX_BRANCH_END(cpu, 0x800650E0, 0x80065110)
    }

    PSX_BH_BLOCK(cpu, 0x80065110, 6);
    {
        Blk B(cpu, 0x80065110u, 6);
        B.restore(RA, 24);
        B.restore(S1, 20);
        B.restore(S0, 16);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 32u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The draw-mode word: 0xE1000000 | GPUSTAT bits 0-10 | colour bit 31 at bit 10.
static inline void draw_mode_word(Blk& B, u32 rd) {
    B.reg_read(rd, kPtrGp1);
    B.set(rd, 0xE1000000u | (B.r(rd) & 0x7FFu) | ((B.r(T1) >> 31) << 10), PSX_RM(rd) | PSX_RM(T1));
}

// Fills the rectangle a0 with the colour word a1 (see gfx_common.h's
// FillPacketArea); returns 0 once the list DMA is started.
void func_80065128(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80065128);

    PSX_BH_BLOCK(cpu, 0x80065128, 9);
    {
        Blk B(cpu, 0x80065128u, 9);
        B.set(SP, R(SP) - 64u, PSX_RM(SP));
        B.save(RA, 56);
        B.save(S1, 52);
        B.save(S0, 48);
        B.set(T0, R(A0), PSX_RM(A0));
        B.lh(A0, R(T0) + 4u, T0);
        B.set(T1, R(A1), PSX_RM(A1));
        const bool negative = lt(R(A0), 0);
        B.op(PSX_RM(A0));
        B.lh(A1, R(T0) + 4u, T0);
        B.pad();
        PSX_BRANCH_BEGIN(negative)
        PSX_BRANCH_END(cpu, 0x80065174, 0x8006514C)
    }

    // Width clamped to limit - 1.
    PSX_BH_BLOCK(cpu, 0x8006514C, 8);
    {
        Blk B(cpu, 0x8006514Cu, 8);
        B.lh(V1, kWidthLimit);
        B.set(V0, lt(R(V1) - 1u, R(A0)) ? 1u : 0u, PSX_RM(V1) | PSX_RM(A0));
        const bool over = R(V0) != 0;
        B.pad();
        R(V0) = R(V1) - 1u;
        PSX_BRANCH_BEGIN(over)
        PSX_BRANCH_END(cpu, 0x80065178, 0x8006516C)
    }

    PSX_BH_BLOCK(cpu, 0x8006516C, 2);
    {
        Blk B(cpu, 0x8006516Cu, 2);
        B.op(0);
        B.set(V0, R(A1), PSX_RM(A1));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80065178);

    PSX_BH_BLOCK(cpu, 0x80065174, 1);
    {
        Blk B(cpu, 0x80065174u, 1);
        B.set(V0, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80065178);

    PSX_BH_BLOCK(cpu, 0x80065178, 4);
    {
        Blk B(cpu, 0x80065178u, 4);
        B.lh(A1, R(T0) + 6u, T0);
        B.sh(V0, R(T0) + 4u, T0);
        const bool negative = lt(R(A1), 0);
        B.op(PSX_RM(A1));
        B.lh(A0, R(T0) + 6u, T0);
        B.pad();
        PSX_BRANCH_BEGIN(negative)
        PSX_BRANCH_END(cpu, 0x800651B0, 0x80065188)
    }

    PSX_BH_BLOCK(cpu, 0x80065188, 8);
    {
        Blk B(cpu, 0x80065188u, 8);
        B.lh(V1, kHeightLimit);
        B.set(V0, lt(R(V1) - 1u, R(A0)) ? 1u : 0u, PSX_RM(V1) | PSX_RM(A0));
        const bool over = R(V0) != 0;
        B.pad();
        R(V1) = R(V1) - 1u;
        PSX_BRANCH_BEGIN(over)
        PSX_BRANCH_END(cpu, 0x800651B4, 0x800651A8)
    }

    PSX_BH_BLOCK(cpu, 0x800651A8, 2);
    {
        Blk B(cpu, 0x800651A8u, 2);
        B.op(0);
        B.set(V1, R(A0), PSX_RM(A0));
        B.pad();
    }
    PSX_GOTO(cpu, 0x800651B4);

    PSX_BH_BLOCK(cpu, 0x800651B0, 1);
    {
        Blk B(cpu, 0x800651B0u, 1);
        B.set(V1, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800651B4);

    // x and width multiples of 64: the GPU's own fill.
    PSX_BH_BLOCK(cpu, 0x800651B4, 5);
    {
        Blk B(cpu, 0x800651B4u, 5);
        B.lhu(V0, R(T0), T0);
        B.set(V0, R(V0) & 0x3Fu, PSX_RM(V0));
        const bool odd = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.sh(V1, R(T0) + 6u, T0);
        B.pad();
        PSX_BRANCH_BEGIN(odd)
        PSX_BRANCH_END(cpu, 0x800651DC, 0x800651C8)
    }

    PSX_BH_BLOCK(cpu, 0x800651C8, 5);
    {
        Blk B(cpu, 0x800651C8u, 5);
        B.lhu(V0, R(T0) + 4u, T0);
        B.set(V0, R(V0) & 0x3Fu, PSX_RM(V0));
        const bool odd = R(V0) != 0;
        B.pad();
        R(V0) = 0x05FF0000u;
        PSX_BRANCH_BEGIN(odd)
        PSX_BRANCH_END(cpu, 0x800651DC, 0x800652E0)
    }

    // The rectangle-primitive list: drawing area widened, the rectangle,
    // then the drawing area and offset the GPU reports put back.
    PSX_BH_BLOCK(cpu, 0x800651DC, 49);
    {
        Blk B(cpu, 0x800651DCu, 49);
        B.set(V0, 0x080B36E4u);
        B.sw(V0, kFillPackets + 0u);
        B.set(V0, 0xE6000000u);
        B.sw(V0, kFillPackets + 16u);
        B.set(V0, 0xE3000000u);
        B.sw(V0, kFillPackets + 4u);
        B.set(V0, 0xE4FFFFFFu);
        B.sw(V0, kFillPackets + 8u);
        B.set(V0, 0xE5000000u);
        B.sw(V0, kFillPackets + 12u);
        B.set(V0, (R(T1) & 0x00FFFFFFu) | 0x60000000u, PSX_RM(T1));
        B.sw(V0, kFillPackets + 24u);
        draw_mode_word(B, V1);
        B.sw(V1, kFillPackets + 20u);
        B.lw(V0, R(T0), T0);
        B.sw(V0, kFillPackets + 28u);
        B.set(V0, 0x03FFFFFFu);
        B.sw(V0, kFillPackets + 36u);
        B.lw(V0, R(T0) + 4u, T0);
        B.sw(V0, kFillPackets + 32u);
        B.set(S0, 0xE3000000u);
        B.set(S1, 0xE5000000u);
        B.op(PSX_RM(RA));
        B.set(A0, 3);
        B.pad();
    }
    PSX_CALL(cpu, kFnGpuInfo, 0x800652A0);

    PSX_BH_BLOCK(cpu, 0x800652A0, 5);
    {
        Blk B(cpu, 0x800652A0u, 5);
        B.set(V0, R(V0) | R(S0), PSX_RM(V0) | PSX_RM(S0));
        B.sw(V0, kFillPackets + 40u);
        B.op(PSX_RM(RA));
        B.set(A0, 4);
        B.pad();
    }
    PSX_CALL(cpu, kFnGpuInfo, 0x800652B4);

    PSX_BH_BLOCK(cpu, 0x800652B4, 6);
    {
        Blk B(cpu, 0x800652B4u, 6);
        B.set(V0, R(V0) | 0xE4000000u, PSX_RM(V0));
        B.sw(V0, kFillPackets + 44u);
        B.op(PSX_RM(RA));
        B.set(A0, 5);
        B.pad();
    }
    PSX_CALL(cpu, kFnGpuInfo, 0x800652CC);

    PSX_BH_BLOCK(cpu, 0x800652CC, 5);
    {
        Blk B(cpu, 0x800652CCu, 5);
        B.set(V0, R(V0) | R(S1), PSX_RM(V0) | PSX_RM(S1));
        B.sw(V0, kFillPackets + 48u);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80065358);

    // The VRAM-fill packet: +0, +4, +12, +8, +16, +20.
    PSX_BH_BLOCK(cpu, 0x800652E0, 30);
    {
        Blk B(cpu, 0x800652E0u, 30);
        B.set(V0, R(V0) | 0xFFFFu, PSX_RM(V0));
        B.sw(V0, kFillPackets + 0u);
        B.set(V0, 0xE6000000u);
        B.sw(V0, kFillPackets + 4u);
        B.set(V0, (R(T1) & 0x00FFFFFFu) | 0x02000000u, PSX_RM(T1));
        B.sw(V0, kFillPackets + 12u);
        draw_mode_word(B, V1);
        B.sw(V1, kFillPackets + 8u);
        B.lw(V0, R(T0), T0);
        B.sw(V0, kFillPackets + 16u);
        B.lw(V0, R(T0) + 4u, T0);
        B.sw(V0, kFillPackets + 20u);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80065358);

    PSX_BH_BLOCK(cpu, 0x80065358, 4);
    {
        Blk B(cpu, 0x80065358u, 4);
        B.set(A0, kFillPackets);
        B.pad();
    }
    PSX_CALL(cpu, kFnListDma, 0x80065368);

    PSX_BH_BLOCK(cpu, 0x80065368, 7);
    {
        Blk B(cpu, 0x80065368u, 7);
        B.set(V0, 0);
        B.restore(RA, 56);
        B.restore(S1, 52);
        B.restore(S0, 48);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 64u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}


// Copies RAM at a1 into the VRAM rectangle a0: 0 once under way, -1 for an
// empty rectangle or after a time-out.
void func_80065384(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80065384);

    PSX_BH_BLOCK(cpu, 0x80065384, 11);
    {
        Blk B(cpu, 0x80065384u, 11);
        B.set(SP, R(SP) - 80u, PSX_RM(SP));
        B.save(S1, 52);
        B.set(S1, R(A0), PSX_RM(A0));
        B.save(S2, 56);
        B.set(S2, R(A1), PSX_RM(A1));
        B.save(RA, 72);
        B.save(S5, 68);
        B.save(S4, 64);
        B.save(S3, 60);
        B.op(PSX_RM(RA));
        B.save(S0, 48);
        B.pad();
    }
    PSX_CALL(cpu, kFnArm, 0x800653B0);

    PSX_BH_BLOCK(cpu, 0x800653B0, 4);
    {
        Blk B(cpu, 0x800653B0u, 4);
        B.lh(A1, R(S1) + 4u, S1);
        const bool negative = lt(R(A1), 0);
        B.op(PSX_RM(A1));
        B.set(S5, 0);
        B.lh(V1, R(S1) + 4u, S1);
        B.pad();
        PSX_BRANCH_BEGIN(negative)
        PSX_BRANCH_END(cpu, 0x800653E4, 0x800653C0)
    }
    PSX_BH_BLOCK(cpu, 0x800653C0, 7);
    {
        Blk B(cpu, 0x800653C0u, 7);
        B.lh(A0, kWidthLimit);
        B.set(V0, lt(R(A0), R(A1)) ? 1u : 0u, PSX_RM(A0) | PSX_RM(A1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800653DC, 0x800653E8)
    }
    PSX_BH_BLOCK(cpu, 0x800653DC, 2);
    {
        Blk B(cpu, 0x800653DCu, 2);
        B.op(0);
        B.set(V1, R(A0), PSX_RM(A0));
        B.pad();
    }
    PSX_GOTO(cpu, 0x800653E8);
    PSX_BH_BLOCK(cpu, 0x800653E4, 1);
    {
        Blk B(cpu, 0x800653E4u, 1);
        B.set(V1, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800653E8);
    PSX_BH_BLOCK(cpu, 0x800653E8, 4);
    {
        Blk B(cpu, 0x800653E8u, 4);
        B.lh(A1, R(S1) + 6u, S1);
        B.sh(V1, R(S1) + 4u, S1);
        const bool negative = lt(R(A1), 0);
        B.op(PSX_RM(A1));
        B.lh(V1, R(S1) + 6u, S1);
        B.pad();
        PSX_BRANCH_BEGIN(negative)
        PSX_BRANCH_END(cpu, 0x8006541C, 0x800653F8)
    }
    PSX_BH_BLOCK(cpu, 0x800653F8, 7);
    {
        Blk B(cpu, 0x800653F8u, 7);
        B.set(A0, R(V1), PSX_RM(V1));
        B.lh(V1, kHeightLimit);
        B.set(V0, lt(R(V1), R(A0)) ? 1u : 0u, PSX_RM(V1) | PSX_RM(A0));
        const bool within = R(V0) == 0;
        B.pad();
        R(V0) = R(A0) << 16;
        PSX_BRANCH_BEGIN(within)
        PSX_BRANCH_END(cpu, 0x80065424, 0x80065414)
    }
    PSX_BH_BLOCK(cpu, 0x80065414, 2);
    {
        Blk B(cpu, 0x80065414u, 2);
        B.op(0);
        B.set(A0, R(V1), PSX_RM(V1));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80065420);
    PSX_BH_BLOCK(cpu, 0x8006541C, 1);
    {
        Blk B(cpu, 0x8006541Cu, 1);
        B.set(A0, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80065420);
    PSX_BH_BLOCK(cpu, 0x80065420, 1);
    {
        Blk B(cpu, 0x80065420u, 1);
        B.set(V0, R(A0) << 16, PSX_RM(A0));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80065424);
    PSX_BH_BLOCK(cpu, 0x80065424, 11);
    {
        Blk B(cpu, 0x80065424u, 11);
        B.lh(V1, R(S1) + 4u, S1);
        B.set(V0, psx_sra(R(V0), 16), PSX_RM(V0));
        B.mult(V1, V0);
        B.sh(A0, R(S1) + 6u, S1);
        B.mflo(A2);
        u32 q = R(A2) + 1u;
        if (lt(q, 0)) ++q;
        B.set(A0, psx_sra(q, 1), PSX_RM(A2));
        const bool some = lt(0, R(A0));
        B.pad();
        R(S0) = psx_sra(q, 5);
        PSX_BRANCH_BEGIN(some)
        PSX_BRANCH_END(cpu, 0x80065458, 0x80065450)
    }
    PSX_BH_BLOCK(cpu, 0x80065450, 2);
    {
        Blk B(cpu, 0x80065450u, 2);
        B.op(0);
        B.set(V0, 0xFFFFFFFFu);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80065598);

    // Tail and block counts; wait until the GPU takes a command word.
    PSX_BH_BLOCK(cpu, 0x80065458, 11);
    {
        Blk B(cpu, 0x80065458u, 11);
        B.set(V1, R(S0), PSX_RM(S0));
        B.set(S0, R(A0) - (R(V1) << 4), PSX_RM(A0) | PSX_RM(V1));
        B.set(S4, R(V1), PSX_RM(V1));
        B.reg_read(V0, kPtrGp1);
        B.set(V0, R(V0) & kStatReady, PSX_RM(V0));
        const bool ready = R(V0) != 0;
        B.pad();
        R(A0) = kGp0ToVram;
        PSX_BRANCH_BEGIN(ready)
        PSX_BRANCH_END(cpu, 0x800654B8, 0x80065484)
    }

    PSX_BH_BLOCK(cpu, 0x80065484, 1);
    {
        Blk B(cpu, 0x80065484u, 1);
        B.set(S3, kStatReady);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80065488);

    PSX_BH_BLOCK(cpu, 0x80065488, 2);
    {
        Blk B(cpu, 0x80065488u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnCheck, 0x80065490);

    PSX_BH_BLOCK(cpu, 0x80065490, 2);
    {
        Blk B(cpu, 0x80065490u, 2);
        const bool expired = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.set(V0, 0xFFFFFFFFu);
        B.pad();
        PSX_BRANCH_BEGIN(expired)
        PSX_BRANCH_END(cpu, 0x80065598, 0x80065498)
    }

    PSX_BH_BLOCK(cpu, 0x80065498, 8);
    {
        Blk B(cpu, 0x80065498u, 8);
        B.reg_read(V0, kPtrGp1);
        B.set(V0, R(V0) & R(S3), PSX_RM(V0) | PSX_RM(S3));
        const bool clear = R(V0) == 0;
        B.pad();
        R(A0) = kGp0ToVram;
        PSX_BRANCH_BEGIN(clear)
        PSX_BRANCH_END(cpu, 0x80065488, 0x800654B8)
    }

    PSX_BH_BLOCK(cpu, 0x800654B8, 12);
    {
        Blk B(cpu, 0x800654B8u, 12);
        B.set(V1, kGp1DmaOff);
        B.reg_write(V0, kPtrGp1, V1);
        B.set(V1, kGp0FlushCache);
        B.reg_write(V0, kPtrGp0, V1);
        B.lw(V0, kPtrGp0);
        B.pad();
        PSX_BRANCH_BEGIN(R(S5) == 0)
        PSX_BRANCH_END(cpu, 0x800654EC, 0x800654E8)
    }

    // Reached only with s5 non-zero, which it never is here.
    PSX_BH_BLOCK(cpu, 0x800654E8, 1);
    {
        Blk B(cpu, 0x800654E8u, 1);
        B.set(A0, kGp0Unused);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800654EC);

    PSX_BH_BLOCK(cpu, 0x800654EC, 14);
    {
        Blk B(cpu, 0x800654ECu, 14);
        B.sw(A0, R(V0), V0);
        B.lw(V1, R(S1), S1);
        B.reg_write(V0, kPtrGp0, V1);
        B.lw(V1, R(S1) + 4u, S1);
        B.reg_write(V0, kPtrGp0, V1);
        B.set(S0, R(S0) - 1u, PSX_RM(S0));
        B.set(V0, 0xFFFFFFFFu);
        B.pad();
        PSX_BRANCH_BEGIN(R(S0) == R(V0))
        PSX_BRANCH_END(cpu, 0x80065548, 0x80065524)
    }

    PSX_BH_BLOCK(cpu, 0x80065524, 1);
    {
        Blk B(cpu, 0x80065524u, 1);
        B.set(A0, 0xFFFFFFFFu);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80065528);

    // The tail words by the CPU.
    PSX_BH_BLOCK(cpu, 0x80065528, 8);
    {
        Blk B(cpu, 0x80065528u, 8);
        B.lw(V1, R(S2), S2);
        B.set(S2, R(S2) + 4u, PSX_RM(S2));
        B.set(S0, R(S0) - 1u, PSX_RM(S0));
        B.reg_write(V0, kPtrGp0, V1);
        B.pad();
        PSX_BRANCH_BEGIN(R(S0) != R(A0))
        PSX_BRANCH_END(cpu, 0x80065528, 0x80065548)
    }

    PSX_BH_BLOCK(cpu, 0x80065548, 2);
    {
        Blk B(cpu, 0x80065548u, 2);
        const bool none = R(S4) == 0;
        B.op(PSX_RM(S4));
        B.set(V1, kGp1DmaOff);
        B.pad();
        PSX_BRANCH_BEGIN(none)
        PSX_BRANCH_END(cpu, 0x80065594, 0x80065550)
    }

    // The whole blocks by DMA channel 2 from the next word.
    PSX_BH_BLOCK(cpu, 0x80065550, 17);
    {
        Blk B(cpu, 0x80065550u, 17);
        B.set(V1, R(V1) | 2u, PSX_RM(V1));
        B.reg_write(V0, kPtrGp1, V1);
        B.reg_write(V0, kPtrMadr2, S2);
        B.set(V1, (R(S4) << 16) | 0x10u, PSX_RM(S4));
        B.reg_write(V0, kPtrBcr2, V1);
        B.set(V1, kChcrToGpu);
        B.reg_write(V0, kPtrChcr2, V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80065594);

    PSX_BH_BLOCK(cpu, 0x80065594, 1);
    {
        Blk B(cpu, 0x80065594u, 1);
        B.set(V0, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80065598);

    PSX_BH_BLOCK(cpu, 0x80065598, 10);
    {
        Blk B(cpu, 0x80065598u, 10);
        B.restore(RA, 72);
        B.restore(S5, 68);
        B.restore(S4, 64);
        B.restore(S3, 60);
        B.restore(S2, 56);
        B.restore(S1, 52);
        B.restore(S0, 48);
        B.op(0);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 80u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Copies the VRAM rectangle a0 into RAM at a1: as the upload.
void func_800655C0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800655C0);

    PSX_BH_BLOCK(cpu, 0x800655C0, 10);
    {
        Blk B(cpu, 0x800655C0u, 10);
        B.set(SP, R(SP) - 72u, PSX_RM(SP));
        B.save(S1, 52);
        B.set(S1, R(A0), PSX_RM(A0));
        B.save(S2, 56);
        B.set(S2, R(A1), PSX_RM(A1));
        B.save(RA, 68);
        B.save(S4, 64);
        B.save(S3, 60);
        B.op(PSX_RM(RA));
        B.save(S0, 48);
        B.pad();
    }
    PSX_CALL(cpu, kFnArm, 0x800655E8);

    PSX_BH_BLOCK(cpu, 0x800655E8, 4);
    {
        Blk B(cpu, 0x800655E8u, 4);
        B.lh(A1, R(S1) + 4u, S1);
        const bool negative = lt(R(A1), 0);
        B.op(PSX_RM(A1));
        B.lh(V1, R(S1) + 4u, S1);
        B.pad();
        PSX_BRANCH_BEGIN(negative)
        PSX_BRANCH_END(cpu, 0x8006561C, 0x800655F8)
    }
    PSX_BH_BLOCK(cpu, 0x800655F8, 7);
    {
        Blk B(cpu, 0x800655F8u, 7);
        B.lh(A0, kWidthLimit);
        B.set(V0, lt(R(A0), R(A1)) ? 1u : 0u, PSX_RM(A0) | PSX_RM(A1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80065614, 0x80065620)
    }
    PSX_BH_BLOCK(cpu, 0x80065614, 2);
    {
        Blk B(cpu, 0x80065614u, 2);
        B.op(0);
        B.set(V1, R(A0), PSX_RM(A0));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80065620);
    PSX_BH_BLOCK(cpu, 0x8006561C, 1);
    {
        Blk B(cpu, 0x8006561Cu, 1);
        B.set(V1, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80065620);
    PSX_BH_BLOCK(cpu, 0x80065620, 4);
    {
        Blk B(cpu, 0x80065620u, 4);
        B.lh(A1, R(S1) + 6u, S1);
        B.sh(V1, R(S1) + 4u, S1);
        const bool negative = lt(R(A1), 0);
        B.op(PSX_RM(A1));
        B.lh(V1, R(S1) + 6u, S1);
        B.pad();
        PSX_BRANCH_BEGIN(negative)
        PSX_BRANCH_END(cpu, 0x80065654, 0x80065630)
    }
    PSX_BH_BLOCK(cpu, 0x80065630, 7);
    {
        Blk B(cpu, 0x80065630u, 7);
        B.set(A0, R(V1), PSX_RM(V1));
        B.lh(V1, kHeightLimit);
        B.set(V0, lt(R(V1), R(A0)) ? 1u : 0u, PSX_RM(V1) | PSX_RM(A0));
        const bool within = R(V0) == 0;
        B.pad();
        R(V0) = R(A0) << 16;
        PSX_BRANCH_BEGIN(within)
        PSX_BRANCH_END(cpu, 0x8006565C, 0x8006564C)
    }
    PSX_BH_BLOCK(cpu, 0x8006564C, 2);
    {
        Blk B(cpu, 0x8006564Cu, 2);
        B.op(0);
        B.set(A0, R(V1), PSX_RM(V1));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80065658);
    PSX_BH_BLOCK(cpu, 0x80065654, 1);
    {
        Blk B(cpu, 0x80065654u, 1);
        B.set(A0, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80065658);
    PSX_BH_BLOCK(cpu, 0x80065658, 1);
    {
        Blk B(cpu, 0x80065658u, 1);
        B.set(V0, R(A0) << 16, PSX_RM(A0));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8006565C);
    PSX_BH_BLOCK(cpu, 0x8006565C, 11);
    {
        Blk B(cpu, 0x8006565Cu, 11);
        B.lh(V1, R(S1) + 4u, S1);
        B.set(V0, psx_sra(R(V0), 16), PSX_RM(V0));
        B.mult(V1, V0);
        B.sh(A0, R(S1) + 6u, S1);
        B.mflo(A2);
        u32 q = R(A2) + 1u;
        if (lt(q, 0)) ++q;
        B.set(A0, psx_sra(q, 1), PSX_RM(A2));
        const bool some = lt(0, R(A0));
        B.pad();
        R(S0) = psx_sra(q, 5);
        PSX_BRANCH_BEGIN(some)
        PSX_BRANCH_END(cpu, 0x80065690, 0x80065688)
    }
    PSX_BH_BLOCK(cpu, 0x80065688, 2);
    {
        Blk B(cpu, 0x80065688u, 2);
        B.op(0);
        B.set(V0, 0xFFFFFFFFu);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80065820);

    PSX_BH_BLOCK(cpu, 0x80065690, 11);
    {
        Blk B(cpu, 0x80065690u, 11);
        B.set(V1, R(S0), PSX_RM(S0));
        B.set(S0, R(A0) - (R(V1) << 4), PSX_RM(A0) | PSX_RM(V1));
        B.set(S4, R(V1), PSX_RM(V1));
        B.reg_read(V0, kPtrGp1);
        B.set(V0, R(V0) & kStatReady, PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800656F0, 0x800656BC)
    }

    PSX_BH_BLOCK(cpu, 0x800656BC, 1);
    {
        Blk B(cpu, 0x800656BCu, 1);
        B.set(S3, kStatReady);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800656C0);

    PSX_BH_BLOCK(cpu, 0x800656C0, 2);
    {
        Blk B(cpu, 0x800656C0u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnCheck, 0x800656C8);

    PSX_BH_BLOCK(cpu, 0x800656C8, 2);
    {
        Blk B(cpu, 0x800656C8u, 2);
        const bool expired = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.set(V0, 0xFFFFFFFFu);
        B.pad();
        PSX_BRANCH_BEGIN(expired)
        PSX_BRANCH_END(cpu, 0x80065820, 0x800656D0)
    }

    PSX_BH_BLOCK(cpu, 0x800656D0, 8);
    {
        Blk B(cpu, 0x800656D0u, 8);
        B.reg_read(V0, kPtrGp1);
        B.set(V0, R(V0) & R(S3), PSX_RM(V0) | PSX_RM(S3));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x800656C0, 0x800656F0)
    }

    // The copy command, then a wait for VRAM data.
    PSX_BH_BLOCK(cpu, 0x800656F0, 30);
    {
        Blk B(cpu, 0x800656F0u, 30);
        B.set(V1, kGp1DmaOff);
        B.reg_write(V0, kPtrGp1, V1);
        B.set(V1, kGp0FlushCache);
        B.reg_write(V0, kPtrGp0, V1);
        B.set(V1, kGp0FromVram);
        B.reg_write(V0, kPtrGp0, V1);
        B.lw(V1, R(S1), S1);
        B.reg_write(V0, kPtrGp0, V1);
        B.lw(V1, R(S1) + 4u, S1);
        B.reg_write(V0, kPtrGp0, V1);
        B.reg_read(V0, kPtrGp1);
        B.set(V0, R(V0) & kStatReadReady, PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x8006579C, 0x80065768)
    }

    PSX_BH_BLOCK(cpu, 0x80065768, 1);
    {
        Blk B(cpu, 0x80065768u, 1);
        B.set(S1, kStatReadReady);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8006576C);

    PSX_BH_BLOCK(cpu, 0x8006576C, 2);
    {
        Blk B(cpu, 0x8006576Cu, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnCheck, 0x80065774);

    PSX_BH_BLOCK(cpu, 0x80065774, 2);
    {
        Blk B(cpu, 0x80065774u, 2);
        const bool expired = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.set(V0, 0xFFFFFFFFu);
        B.pad();
        PSX_BRANCH_BEGIN(expired)
        PSX_BRANCH_END(cpu, 0x80065820, 0x8006577C)
    }

    PSX_BH_BLOCK(cpu, 0x8006577C, 8);
    {
        Blk B(cpu, 0x8006577Cu, 8);
        B.reg_read(V0, kPtrGp1);
        B.set(V0, R(V0) & R(S1), PSX_RM(V0) | PSX_RM(S1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x8006576C, 0x8006579C)
    }

    PSX_BH_BLOCK(cpu, 0x8006579C, 4);
    {
        Blk B(cpu, 0x8006579Cu, 4);
        B.set(S0, R(S0) - 1u, PSX_RM(S0));
        B.set(V0, 0xFFFFFFFFu);
        B.pad();
        PSX_BRANCH_BEGIN(R(S0) == R(V0))
        PSX_BRANCH_END(cpu, 0x800657D0, 0x800657AC)
    }

    PSX_BH_BLOCK(cpu, 0x800657AC, 1);
    {
        Blk B(cpu, 0x800657ACu, 1);
        B.set(V1, 0xFFFFFFFFu);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800657B0);

    // The tail words from GPUREAD by the CPU.
    PSX_BH_BLOCK(cpu, 0x800657B0, 8);
    {
        Blk B(cpu, 0x800657B0u, 8);
        B.reg_read(V0, kPtrGp0);
        B.set(S0, R(S0) - 1u, PSX_RM(S0));
        B.sw(V0, R(S2), S2);
        const bool more = R(S0) != R(V1);
        B.pad();
        R(S2) += 4u;
        PSX_BRANCH_BEGIN(more)
        PSX_BRANCH_END(cpu, 0x800657B0, 0x800657D0)
    }

    PSX_BH_BLOCK(cpu, 0x800657D0, 2);
    {
        Blk B(cpu, 0x800657D0u, 2);
        const bool none = R(S4) == 0;
        B.op(PSX_RM(S4));
        B.set(V1, kGp1DmaOff);
        B.pad();
        PSX_BRANCH_BEGIN(none)
        PSX_BRANCH_END(cpu, 0x8006581C, 0x800657D8)
    }

    PSX_BH_BLOCK(cpu, 0x800657D8, 17);
    {
        Blk B(cpu, 0x800657D8u, 17);
        B.set(V1, R(V1) | 3u, PSX_RM(V1));
        B.reg_write(V0, kPtrGp1, V1);
        B.reg_write(V0, kPtrMadr2, S2);
        B.set(V1, (R(S4) << 16) | 0x10u, PSX_RM(S4));
        B.reg_write(V0, kPtrBcr2, V1);
        B.set(V1, kChcrFromGpu);
        B.reg_write(V0, kPtrChcr2, V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8006581C);

    PSX_BH_BLOCK(cpu, 0x8006581C, 1);
    {
        Blk B(cpu, 0x8006581Cu, 1);
        B.set(V0, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80065820);

    PSX_BH_BLOCK(cpu, 0x80065820, 9);
    {
        Blk B(cpu, 0x80065820u, 9);
        B.restore(RA, 68);
        B.restore(S4, 64);
        B.restore(S3, 60);
        B.restore(S2, 56);
        B.restore(S1, 52);
        B.restore(S0, 48);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 72u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
