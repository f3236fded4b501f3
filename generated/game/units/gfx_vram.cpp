// The game's graphics library unit "gfx", fragment "vram": the VRAM
// rectangle operations. Each hands the rectangle to the rectangle check
// (diagnostics only), then makes one request to the run-or-queue slot: a
// fill (two variants, the second allowing drawing into the displayed
// area), an upload, a download, or a VRAM-to-VRAM copy by a packet.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "gfx_rows.h"
#include "gfx_common.h"

using namespace gfx;

namespace {
constexpr u32 kNameFill = 0x80010F8Cu, kNameUpload = 0x80010F98u, kNameDownload = 0x80010FA4u;
constexpr u32 kNameCopy = 0x80010FB0u;
constexpr u32 kRectBytes = 8u, kCopyPacketBytes = 20u;
constexpr u32 kDisplayAreaBit = 0x80000000u;
}  // namespace

#define R(n) cpu->gpr[n]

// Fill: a0 = rectangle, a1-a3 = red, green, blue; the colour word
// (display-area bit clear) as the request's argument.
void func_80063A48(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80063A48);

    PSX_BH_BLOCK(cpu, 0x80063A48, 14);
    {
        Blk B(cpu, 0x80063A48u, 14);
        B.set(SP, R(SP) - 40u, PSX_RM(SP));
        B.save(S3, 28);
        B.set(S3, R(A0), PSX_RM(A0));
        B.set(A0, kNameFill);
        B.save(S2, 24);
        B.set(S2, R(A1), PSX_RM(A1));
        B.set(A1, R(S3), PSX_RM(S3));
        B.save(S1, 20);
        B.set(S1, R(A2), PSX_RM(A2));
        B.save(S0, 16);
        B.save(RA, 32);
        B.pad();
        R(S0) = R(A3);
    }
    PSX_CALL(cpu, kFnRectCheck, 0x80063A80);

    PSX_BH_BLOCK(cpu, 0x80063A80, 15);
    {
        Blk B(cpu, 0x80063A80u, 15);
        B.set(A1, R(S3), PSX_RM(S3));
        B.set(S0, (R(S0) & 0xFFu) << 16, PSX_RM(S0));
        B.set(S1, (R(S1) & 0xFFu) << 8, PSX_RM(S1));
        B.set(S0, R(S0) | R(S1), PSX_RM(S0) | PSX_RM(S1));
        B.set(S2, R(S2) & 0xFFu, PSX_RM(S2));
        B.lw(V0, kTablePtr);
        B.set(A2, kRectBytes);
        B.lw(A0, R(V0) + kSlotFill, V0);
        B.lw(V0, R(V0) + kSlotRunOrQueue, V0);
        B.pad();
        R(A3) = R(S0) | R(S2);
    }
    PSX_CALL_REG(cpu, V0, 0x80063ABC);

    PSX_BH_BLOCK(cpu, 0x80063ABC, 8);
    {
        Blk B(cpu, 0x80063ABCu, 8);
        B.restore(RA, 32);
        B.restore(S3, 28);
        B.restore(S2, 24);
        B.restore(S1, 20);
        B.restore(S0, 16);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 40u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Fill with the display-area bit set in the colour word.
void func_80063ADC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80063ADC);

    PSX_BH_BLOCK(cpu, 0x80063ADC, 14);
    {
        Blk B(cpu, 0x80063ADCu, 14);
        B.set(SP, R(SP) - 40u, PSX_RM(SP));
        B.save(S3, 28);
        B.set(S3, R(A0), PSX_RM(A0));
        B.set(A0, kNameFill);
        B.save(S2, 24);
        B.set(S2, R(A1), PSX_RM(A1));
        B.set(A1, R(S3), PSX_RM(S3));
        B.save(S0, 16);
        B.set(S0, R(A2), PSX_RM(A2));
        B.save(S1, 20);
        B.save(RA, 32);
        B.pad();
        R(S1) = R(A3);
    }
    PSX_CALL(cpu, kFnRectCheck, 0x80063B14);

    PSX_BH_BLOCK(cpu, 0x80063B14, 17);
    {
        Blk B(cpu, 0x80063B14u, 17);
        B.set(A1, R(S3), PSX_RM(S3));
        B.set(S1, (R(S1) & 0xFFu) << 16, PSX_RM(S1));
        B.set(S0, (R(S0) & 0xFFu) << 8, PSX_RM(S0));
        B.set(S0, R(S0) | kDisplayAreaBit, PSX_RM(S0));
        B.set(S1, R(S1) | R(S0), PSX_RM(S1) | PSX_RM(S0));
        B.set(S2, R(S2) & 0xFFu, PSX_RM(S2));
        B.lw(V1, kTablePtr);
        B.set(A2, kRectBytes);
        B.lw(A0, R(V1) + kSlotFill, V1);
        B.lw(V0, R(V1) + kSlotRunOrQueue, V1);
        B.pad();
        R(A3) = R(S1) | R(S2);
    }
    PSX_CALL_REG(cpu, V0, 0x80063B58);

    PSX_BH_BLOCK(cpu, 0x80063B58, 8);
    {
        Blk B(cpu, 0x80063B58u, 8);
        B.restore(RA, 32);
        B.restore(S3, 28);
        B.restore(S2, 24);
        B.restore(S1, 20);
        B.restore(S0, 16);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 40u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The upload and the download: one routine with two constants.
static inline void transfer_start(Blk& B, u32 name) {
    CPUState* cpu = B.cpu;
    B.set(SP, R(SP) - 32u, PSX_RM(SP));
    B.save(S0, 16);
    B.set(S0, R(A0), PSX_RM(A0));
    B.save(S1, 20);
    B.set(S1, R(A1), PSX_RM(A1));
    B.set(A0, name);
    B.save(RA, 24);
    B.pad();
    R(A1) = R(S0);
}

static inline void transfer_request(Blk& B, u32 slot) {
    CPUState* cpu = B.cpu;
    B.set(A1, R(S0), PSX_RM(S0));
    B.lw(V0, kTablePtr);
    B.set(A2, kRectBytes);
    B.lw(A0, R(V0) + slot, V0);
    B.lw(V0, R(V0) + kSlotRunOrQueue, V0);
    B.pad();
    R(A3) = R(S1);
}

static inline void transfer_exit(Blk& B) {
    CPUState* cpu = B.cpu;
    B.restore(RA, 24);
    B.restore(S1, 20);
    B.restore(S0, 16);
    B.op(PSX_RM(RA));
    B.set(SP, R(SP) + 32u, PSX_RM(SP));
    B.pad();
}

// Upload: a0 = rectangle, a1 = the pixels in RAM.
void func_80063B78(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80063B78);

    PSX_BH_BLOCK(cpu, 0x80063B78, 10);
    {
        Blk B(cpu, 0x80063B78u, 10);
        transfer_start(B, kNameUpload);
        B.pad();
    }
    PSX_CALL(cpu, kFnRectCheck, 0x80063BA0);

    PSX_BH_BLOCK(cpu, 0x80063BA0, 9);
    {
        Blk B(cpu, 0x80063BA0u, 9);
        transfer_request(B, kSlotUpload);
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x80063BC4);

    PSX_BH_BLOCK(cpu, 0x80063BC4, 6);
    {
        Blk B(cpu, 0x80063BC4u, 6);
        transfer_exit(B);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Download: a0 = rectangle, a1 = the RAM that receives the pixels.
void func_80063BDC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80063BDC);

    PSX_BH_BLOCK(cpu, 0x80063BDC, 10);
    {
        Blk B(cpu, 0x80063BDCu, 10);
        transfer_start(B, kNameDownload);
        B.pad();
    }
    PSX_CALL(cpu, kFnRectCheck, 0x80063C04);

    PSX_BH_BLOCK(cpu, 0x80063C04, 9);
    {
        Blk B(cpu, 0x80063C04u, 9);
        transfer_request(B, kSlotDownload);
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x80063C28);

    PSX_BH_BLOCK(cpu, 0x80063C28, 6);
    {
        Blk B(cpu, 0x80063C28u, 6);
        transfer_exit(B);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// VRAM-to-VRAM copy of the rectangle a0 to (a1, a2) through the copy
// packet; -1 without a request when w or h is 0.
void func_80063C40(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80063C40);

    PSX_BH_BLOCK(cpu, 0x80063C40, 12);
    {
        Blk B(cpu, 0x80063C40u, 12);
        B.set(SP, R(SP) - 32u, PSX_RM(SP));
        B.save(S0, 16);
        B.set(S0, R(A0), PSX_RM(A0));
        B.save(S2, 24);
        B.set(S2, R(A1), PSX_RM(A1));
        B.save(S1, 20);
        B.set(S1, R(A2), PSX_RM(A2));
        B.set(A0, kNameCopy);
        B.save(RA, 28);
        B.pad();
        R(A1) = R(S0);
    }
    PSX_CALL(cpu, kFnRectCheck, 0x80063C70);

    PSX_BH_BLOCK(cpu, 0x80063C70, 4);
    {
        Blk B(cpu, 0x80063C70u, 4);
        B.lh(V0, R(S0) + 4u, S0);
        const bool empty = R(V0) == 0;
        B.pad();
        R(V0) = 0xFFFFFFFFu;
        PSX_BRANCH_BEGIN(empty)
        PSX_BRANCH_END(cpu, 0x80063CE8, 0x80063C80)
    }

    PSX_BH_BLOCK(cpu, 0x80063C80, 4);
    {
        Blk B(cpu, 0x80063C80u, 4);
        B.lh(V0, R(S0) + 6u, S0);
        const bool some = R(V0) != 0;
        B.pad();
        R(V0) = R(S1) << 16;
        PSX_BRANCH_BEGIN(some)
        PSX_BRANCH_END(cpu, 0x80063C98, 0x80063C90)
    }

    PSX_BH_BLOCK(cpu, 0x80063C90, 2);
    {
        Blk B(cpu, 0x80063C90u, 2);
        B.op(0);
        B.set(V0, 0xFFFFFFFFu);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80063CE8);

    // Destination, source and size words, then the request.
    PSX_BH_BLOCK(cpu, 0x80063C98, 20);
    {
        Blk B(cpu, 0x80063C98u, 20);
        B.set(V1, R(S2) & 0xFFFFu, PSX_RM(S2));
        B.set(V0, R(V0) | R(V1), PSX_RM(V0) | PSX_RM(V1));
        B.set(A1, kCopyPacket + 8u);
        B.lw(A0, R(S0), S0);
        B.lw(V1, kTablePtr);
        B.set(A2, kCopyPacketBytes);
        B.sw(V0, kCopyPacket + 12u);
        B.sw(A0, kCopyPacket + 8u);
        B.lw(V0, R(S0) + 4u, S0);
        B.set(A3, 0);
        B.sw(V0, kCopyPacket + 16u);
        B.lw(A0, R(V1) + kSlotListDma, V1);
        B.lw(V0, R(V1) + kSlotRunOrQueue, V1);
        B.pad();
        R(A1) = R(A1) - 8u;
    }
    PSX_CALL_REG(cpu, V0, 0x80063CE8);

    PSX_BH_BLOCK(cpu, 0x80063CE8, 7);
    {
        Blk B(cpu, 0x80063CE8u, 7);
        B.restore(RA, 28);
        B.restore(S2, 24);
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
