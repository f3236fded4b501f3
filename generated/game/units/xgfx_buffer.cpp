// The game's extended graphics library unit "xgfx", fragment "buffer": the
// double buffer (origins, index, swap), the clip area and drawing offset of
// the current buffer by either offset road, the 3-D screen centre, the
// screen clear (a packet linked at a table's head, or a direct VRAM fill),
// and the ordering-table headers with the packet work area's pointer.
#include "runtime/core/compiled_unit.h"
#include "xgfx_rows.h"
#include "xgfx_common.h"

using namespace xgfx;

#define R(n) cpu->gpr[n]

namespace {

// v0 = buffer index i, t0 = 2i.
inline void read_index(Blk& B) {
    [[maybe_unused]] CPUState* cpu = B.cpu;
    B.set(AT, 0x800C0000u);
    B.lh(V0, kBufferIndex);
    B.set(T0, R(V0) << 1, PSX_RM(V0));
}

// The return of a routine with a 24-byte frame, ra at sp+16.
inline void leave24(Blk& B) {
    [[maybe_unused]] CPUState* cpu = B.cpu;
    B.restore(RA, 16);
    B.op(PSX_RM(RA));
    B.unframe(24u);
    B.pad();
}

// The return of the offset routines: ra, s1, s0 from a 32-byte frame.
inline void leave32(Blk& B) {
    [[maybe_unused]] CPUState* cpu = B.cpu;
    B.restore(RA, 24);
    B.restore(S1, 20);
    B.restore(S0, 16);
    B.op(PSX_RM(RA));
    B.unframe(32u);
    B.pad();
}

// Drawing-environment road: sorting offset (0, 0), the record's offset
// (s0 + ox, s1 + oy), a0 = the record.
inline void drawenv_offset(Blk& B) {
    [[maybe_unused]] CPUState* cpu = B.cpu;
    B.set(AT, 0x800B0000u);
    B.sh(ZR, kSortOffsetY);
    B.sh(ZR, kSortOffsetX);
    read_index(B);
    B.lh(V1, kOriginX + R(T0), T0);
    B.set(V1, R(V1) + R(S0), PSX_RM(V1) | PSX_RM(S0));
    B.sh(V1, kDrawEnv + 8u, T0);
    B.lh(V1, kOriginY + R(T0), T0);
    B.set(V1, R(V1) + R(S1), PSX_RM(V1) | PSX_RM(S1));
    B.sh(V1, kDrawEnv + 10u, T0);
    B.set(A0, kDrawEnv);
}

}  // namespace

// Defines the origins of buffer 0 (a0, a1) and buffer 1 (a2, a3), their
// copies (0 in drawing-environment offset mode), then applies the clip area
// and drawing offset of the current buffer.
void func_80067EB8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80067EB8);

    PSX_BH_BLOCK(cpu, 0x80067EB8, 14);
    {
        Blk B(cpu, 0x80067EB8u, 14);
        B.set(AT, 0x800C0000u);
        B.lh(V0, kOffsetMode);
        B.frame(24u);
        B.save(RA, 16);
        B.set(AT, 0x800B0000u);
        B.sh(A0, kOriginX);
        B.sh(A2, kOriginX + 2u);
        B.sh(A1, kOriginY);
        B.sh(A3, kOriginY + 2u);
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80067F18, 0x80067EF0)
    }

    PSX_BH_BLOCK(cpu, 0x80067EF0, 10);
    {
        Blk B(cpu, 0x80067EF0u, 10);
        B.set(AT, 0x800B0000u);
        B.sh(ZR, kOriginCopyX);
        B.sh(ZR, kOriginCopyX + 2u);
        B.sh(ZR, kOriginCopyY);
        B.sh(ZR, kOriginCopyY + 2u);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80067F38);

    PSX_BH_BLOCK(cpu, 0x80067F18, 8);
    {
        Blk B(cpu, 0x80067F18u, 8);
        B.set(AT, 0x800B0000u);
        B.sh(A0, kOriginCopyX);
        B.sh(A2, kOriginCopyX + 2u);
        B.sh(A1, kOriginCopyY);
        B.sh(A3, kOriginCopyY + 2u);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80067F38);

    PSX_BH_BLOCK(cpu, 0x80067F38, 2);
    {
        Blk B(cpu, 0x80067F38u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnClipArea, 0x80067F40);

    PSX_BH_BLOCK(cpu, 0x80067F40, 2);
    {
        Blk B(cpu, 0x80067F40u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnCentreOffset, 0x80067F48);

    PSX_BH_BLOCK(cpu, 0x80067F48, 4);
    {
        Blk B(cpu, 0x80067F48u, 4);
        leave24(B);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// v0 = the current buffer index, sign-extended.
void func_800676E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800676E4);

    PSX_BH_BLOCK(cpu, 0x800676E4, 4);
    {
        Blk B(cpu, 0x800676E4u, 4);
        B.set(AT, 0x800C0000u);
        B.lh(V0, kBufferIndex);
        B.op(PSX_RM(RA));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// The swap: the current buffer goes on display, the display is turned on,
// the counter advances (never 0), the other buffer becomes current with its
// clip area and drawing offset.
void func_80067990(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80067990);

    PSX_BH_BLOCK(cpu, 0x80067990, 18);
    {
        Blk B(cpu, 0x80067990u, 18);
        B.frame(24u);
        B.save(RA, 16);
        read_index(B);
        B.lh(V1, kOriginX + R(T0), T0);
        B.set(AT, 0x800B0000u);
        B.sh(V1, kDispEnv);
        B.lh(V1, kOriginY + R(T0), T0);
        B.sh(V1, kDispEnv + 2u);
        B.set(A0, kDispEnv);
        B.pad();
    }
    PSX_CALL(cpu, kFnPutDispEnv, 0x800679D8);

    PSX_BH_BLOCK(cpu, 0x800679D8, 2);
    {
        Blk B(cpu, 0x800679D8u, 2);
        B.set(A0, 1u);
        B.pad();
    }
    PSX_CALL(cpu, kFnDisplayOn, 0x800679E0);

    PSX_BH_BLOCK(cpu, 0x800679E0, 9);
    {
        Blk B(cpu, 0x800679E0u, 9);
        B.set(AT, 0x800C0000u);
        B.lw(V0, kSwapCounter);
        B.set(V0, R(V0) + 1u, PSX_RM(V0));
        B.sw(V0, kSwapCounter);
        B.set(V1, 1u);
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80067A08, 0x80067A04)
    }

    PSX_BH_BLOCK(cpu, 0x80067A04, 1);
    {
        Blk B(cpu, 0x80067A04u, 1);
        B.sw(V1, kSwapCounter);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80067A08);

    PSX_BH_BLOCK(cpu, 0x80067A08, 9);
    {
        Blk B(cpu, 0x80067A08u, 9);
        B.set(AT, 0x800C0000u);
        B.lh(V0, kBufferIndex);
        B.set(V0, R(V0) == 0 ? 1u : 0u, PSX_RM(V0));
        B.sh(V0, kBufferIndex);
        B.pad();
    }
    PSX_CALL(cpu, kFnClipArea, 0x80067A2C);

    PSX_BH_BLOCK(cpu, 0x80067A2C, 2);
    {
        Blk B(cpu, 0x80067A2Cu, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnCentreOffset, 0x80067A34);

    PSX_BH_BLOCK(cpu, 0x80067A34, 4);
    {
        Blk B(cpu, 0x80067A34u, 4);
        leave24(B);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// Clip area of the current buffer: the clip rectangle moved by the buffer
// origin, applied through the drawing environment.
void func_80067808(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80067808);

    PSX_BH_BLOCK(cpu, 0x80067808, 32);
    {
        Blk B(cpu, 0x80067808u, 32);
        B.frame(24u);
        B.save(RA, 16);
        read_index(B);
        B.set(AT, 0x800B0000u);
        B.lh(V1, kClipX);
        B.lh(A1, kOriginX + R(T0), T0);
        B.set(V1, R(V1) + R(A1), PSX_RM(V1) | PSX_RM(A1));
        B.sh(V1, kDrawEnv + 0u);
        B.lh(V1, kClipY);
        B.lh(A1, kOriginY + R(T0), T0);
        B.set(V1, R(V1) + R(A1), PSX_RM(V1) | PSX_RM(A1));
        B.sh(V1, kDrawEnv + 2u);
        B.lhu(V1, kClipW);
        B.sh(V1, kDrawEnv + 4u);
        B.lhu(V1, kClipH);
        B.sh(V1, kDrawEnv + 6u);
        B.set(A0, kDrawEnv);
        B.pad();
    }
    PSX_CALL(cpu, kFnPutDrawEnv, 0x80067888);

    PSX_BH_BLOCK(cpu, 0x80067888, 4);
    {
        Blk B(cpu, 0x80067888u, 4);
        leave24(B);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// Drawing offset of the current buffer: origin plus the screen centre, by
// the road of the offset mode.
void func_800676F4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800676F4);

    PSX_BH_BLOCK(cpu, 0x800676F4, 7);
    {
        Blk B(cpu, 0x800676F4u, 7);
        B.frame(32u);
        B.save(S0, 16);
        B.save(S1, 20);
        B.save(RA, 24);
        B.set(AT, 0x800C0000u);
        B.lh(V0, kOffsetMode);
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80067784, 0x80067710)
    }

    PSX_BH_BLOCK(cpu, 0x80067710, 27);
    {
        Blk B(cpu, 0x80067710u, 27);
        B.set(AT, 0x800B0000u);
        B.lh(S0, kCentreX);
        B.lh(S1, kCentreY);
        drawenv_offset(B);
        B.pad();
    }
    PSX_CALL(cpu, kFnPutDrawEnv, 0x8006777C);

    PSX_BH_BLOCK(cpu, 0x8006777C, 2);
    {
        Blk B(cpu, 0x8006777Cu, 2);
        B.pad();
    }
    PSX_GOTO(cpu, 0x800677F0);

    // Geometry-unit road: the origin by testing the index against 0.
    PSX_BH_BLOCK(cpu, 0x80067784, 8);
    {
        Blk B(cpu, 0x80067784u, 8);
        B.set(AT, 0x800B0000u);
        B.lh(S0, kCentreX);
        B.lh(S1, kCentreY);
        B.set(AT, 0x800C0000u);
        B.lh(V1, kBufferIndex);
        B.set(AT, 0x800B0000u);
        B.lh(V0, kOriginX);
        B.op(PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) == 0)
        PSX_BRANCH_END(cpu, 0x800677A8, 0x800677A4)
    }

    PSX_BH_BLOCK(cpu, 0x800677A4, 1);
    {
        Blk B(cpu, 0x800677A4u, 1);
        B.lh(V0, kOriginX + 2u);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800677A8);

    PSX_BH_BLOCK(cpu, 0x800677A8, 8);
    {
        Blk B(cpu, 0x800677A8u, 8);
        B.set(S0, R(S0) + R(V0), PSX_RM(S0) | PSX_RM(V0));
        B.set(AT, 0x800C0000u);
        B.lh(V1, kBufferIndex);
        B.set(AT, 0x800B0000u);
        B.lh(V0, kOriginY);
        B.op(PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) == 0)
        PSX_BRANCH_END(cpu, 0x800677CC, 0x800677C8)
    }

    PSX_BH_BLOCK(cpu, 0x800677C8, 1);
    {
        Blk B(cpu, 0x800677C8u, 1);
        B.lh(V0, kOriginY + 2u);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800677CC);

    PSX_BH_BLOCK(cpu, 0x800677CC, 5);
    {
        Blk B(cpu, 0x800677CCu, 5);
        B.set(S1, R(S1) + R(V0), PSX_RM(S1) | PSX_RM(V0));
        B.set(A0, R(S0), PSX_RM(S0));
        B.set(A1, R(S1), PSX_RM(S1));
        B.pad();
    }
    PSX_CALL(cpu, kFnGeomOffset, 0x800677E0);

    PSX_BH_BLOCK(cpu, 0x800677E0, 4);
    {
        Blk B(cpu, 0x800677E0u, 4);
        B.set(AT, 0x800B0000u);
        B.sh(S0, kSortOffsetX);
        B.sh(S1, kSortOffsetY);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800677F0);

    PSX_BH_BLOCK(cpu, 0x800677F0, 6);
    {
        Blk B(cpu, 0x800677F0u, 6);
        leave32(B);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// Drawing offset of the current buffer: origin plus (a0, a1), by the road
// of the offset mode.
void func_80067898(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80067898);

    PSX_BH_BLOCK(cpu, 0x80067898, 8);
    {
        Blk B(cpu, 0x80067898u, 8);
        B.frame(32u);
        B.save(S0, 16);
        B.set(S0, R(A0), PSX_RM(A0));
        B.save(S1, 20);
        B.set(S1, R(A1), PSX_RM(A1));
        B.save(RA, 24);
        B.set(AT, 0x800C0000u);
        B.lh(V0, kOffsetMode);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80067920, 0x800678B8)
    }

    PSX_BH_BLOCK(cpu, 0x800678B8, 24);
    {
        Blk B(cpu, 0x800678B8u, 24);
        drawenv_offset(B);
        B.pad();
    }
    PSX_CALL(cpu, kFnPutDrawEnv, 0x80067918);

    PSX_BH_BLOCK(cpu, 0x80067918, 2);
    {
        Blk B(cpu, 0x80067918u, 2);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80067978);

    PSX_BH_BLOCK(cpu, 0x80067920, 6);
    {
        Blk B(cpu, 0x80067920u, 6);
        B.set(AT, 0x800C0000u);
        B.lh(V1, kBufferIndex);
        B.set(AT, 0x800B0000u);
        B.lh(V0, kOriginX);
        B.op(PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) == 0)
        PSX_BRANCH_END(cpu, 0x8006793C, 0x80067938)
    }

    PSX_BH_BLOCK(cpu, 0x80067938, 1);
    {
        Blk B(cpu, 0x80067938u, 1);
        B.lh(V0, kOriginX + 2u);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8006793C);

    PSX_BH_BLOCK(cpu, 0x8006793C, 5);
    {
        Blk B(cpu, 0x8006793Cu, 5);
        B.set(S0, R(S0) + R(V0), PSX_RM(S0) | PSX_RM(V0));
        B.lh(V1, kBufferIndex + 0u);
        B.lh(V0, kOriginY);
        B.op(PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) == 0)
        PSX_BRANCH_END(cpu, 0x80067954, 0x80067950)
    }

    PSX_BH_BLOCK(cpu, 0x80067950, 1);
    {
        Blk B(cpu, 0x80067950u, 1);
        B.lh(V0, kOriginY + 2u);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80067954);

    PSX_BH_BLOCK(cpu, 0x80067954, 5);
    {
        Blk B(cpu, 0x80067954u, 5);
        B.set(S1, R(S1) + R(V0), PSX_RM(S1) | PSX_RM(V0));
        B.set(A0, R(S0), PSX_RM(S0));
        B.set(A1, R(S1), PSX_RM(S1));
        B.pad();
    }
    PSX_CALL(cpu, kFnGeomOffset, 0x80067968);

    PSX_BH_BLOCK(cpu, 0x80067968, 4);
    {
        Blk B(cpu, 0x80067968u, 4);
        B.set(AT, 0x800B0000u);
        B.sh(S0, kSortOffsetX);
        B.sh(S1, kSortOffsetY);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80067978);

    PSX_BH_BLOCK(cpu, 0x80067978, 6);
    {
        Blk B(cpu, 0x80067978u, 6);
        leave32(B);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// 3-D screen centre at half the screen size, the drawing offset, and the
// 3-D defaults; v0 = 0x3FFF.
void func_80067F58(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80067F58);

    PSX_BH_BLOCK(cpu, 0x80067F58, 18);
    {
        Blk B(cpu, 0x80067F58u, 18);
        B.frame(24u);
        B.save(RA, 16);
        B.set(AT, 0x800B0000u);
        B.lw(V0, kScreenW);
        B.set(V1, R(V0) >> 31, PSX_RM(V0));
        B.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        B.set(V0, psx_sra(R(V0), 1), PSX_RM(V0));
        B.sh(V0, kCentreX);
        B.lw(V0, kScreenH);
        B.set(V1, R(V0) >> 31, PSX_RM(V0));
        B.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        B.set(V0, psx_sra(R(V0), 1), PSX_RM(V0));
        B.sh(V0, kCentreY);
        B.pad();
    }
    PSX_CALL(cpu, kFnCentreOffset, 0x80067FA0);

    PSX_BH_BLOCK(cpu, 0x80067FA0, 12);
    {
        Blk B(cpu, 0x80067FA0u, 12);
        B.set(V0, 10u);
        B.set(AT, 0x800C0000u);
        B.sw(V0, kSetting);
        B.sw(ZR, kLightMode);
        B.set(V0, 0x3FFFu);
        B.set(AT, 0x800B0000u);
        B.sw(V0, kDefault3FFF);
        leave24(B);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// Screen clear: the current buffer's fill packet (colour, origin, size; a
// 24-bit display fills 3/2 of the width) linked at the head of the table
// whose header is a3.
void func_800675A8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800675A8);

    PSX_BH_BLOCK(cpu, 0x800675A8, 49);
    {
        Blk B(cpu, 0x800675A8u, 49);
        B.frame(24u);
        B.save(RA, 16);
        read_index(B);
        B.set(V1, R(V0) << 4, PSX_RM(V0));
        B.set(V1, R(V1) + kClearPackets, PSX_RM(V1));
        B.sb(A0, R(V1) + 4u, V1);
        B.sb(A1, R(V1) + 5u, V1);
        B.sb(A2, R(V1) + 6u, V1);
        B.set(AT, 0x800B0000u);
        B.lh(V0, kOriginX + R(T0), T0);
        B.sh(V0, R(V1) + 8u, V1);
        B.lh(V0, kOriginY + R(T0), T0);
        B.sh(V0, R(V1) + 10u, V1);
        B.lw(V0, kScreenH);
        B.sh(V0, R(V1) + 14u, V1);
        B.lbu(V0, kDispEnv + 17u);
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x800676A0, 0x8006766C)
    }

    PSX_BH_BLOCK(cpu, 0x8006766C, 13);
    {
        Blk B(cpu, 0x8006766Cu, 13);
        B.set(AT, 0x800B0000u);
        B.lw(V0, kScreenW);
        B.set(A0, R(V0) << 1, PSX_RM(V0));
        B.set(A0, R(A0) + R(V0), PSX_RM(A0) | PSX_RM(V0));
        B.set(V0, R(A0) >> 31, PSX_RM(A0));
        B.set(A0, R(A0) + R(V0), PSX_RM(A0) | PSX_RM(V0));
        B.set(A0, psx_sra(R(A0), 1), PSX_RM(A0));
        B.sh(A0, R(V1) + 12u, V1);
        B.pad();
    }
    PSX_GOTO(cpu, 0x800676B4);

    PSX_BH_BLOCK(cpu, 0x800676A0, 5);
    {
        Blk B(cpu, 0x800676A0u, 5);
        B.set(AT, 0x800B0000u);
        B.lw(V0, kScreenW);
        B.sh(V0, R(V1) + 12u, V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800676B4);

    PSX_BH_BLOCK(cpu, 0x800676B4, 8);
    {
        Blk B(cpu, 0x800676B4u, 8);
        B.lw(A0, R(A3) + 16u, A3);
        B.set(A1, R(V1), PSX_RM(V1));
        B.pad();
    }
    PSX_CALL(cpu, kFnOtLink, 0x800676D4);

    PSX_BH_BLOCK(cpu, 0x800676D4, 4);
    {
        Blk B(cpu, 0x800676D4u, 4);
        leave24(B);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// Whole-buffer fill at once: the current buffer's rectangle on the stack,
// the colour masked to bytes.
void func_80067A44(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80067A44);

    PSX_BH_BLOCK(cpu, 0x80067A44, 27);
    {
        Blk B(cpu, 0x80067A44u, 27);
        B.frame(32u);
        B.save(RA, 24);
        read_index(B);
        B.set(AT, 0x800B0000u);
        B.lh(V1, kOriginX + R(T0), T0);
        B.sh(V1, R(SP) + 16u, SP);
        B.lh(V1, kOriginY + R(T0), T0);
        B.sh(V1, R(SP) + 18u, SP);
        B.lw(V1, kScreenW);
        B.sh(V1, R(SP) + 20u, SP);
        B.lw(V1, kScreenH);
        B.sh(V1, R(SP) + 22u, SP);
        B.set(A3, R(A2) & 0xFFu, PSX_RM(A2));
        B.set(A2, R(A1) & 0xFFu, PSX_RM(A1));
        B.set(A1, R(A0) & 0xFFu, PSX_RM(A0));
        B.set(A0, R(SP) + 16u, PSX_RM(SP));
        B.pad();
    }
    PSX_CALL(cpu, kFnVramFill, 0x80067AB0);

    PSX_BH_BLOCK(cpu, 0x80067AB0, 4);
    {
        Blk B(cpu, 0x80067AB0u, 4);
        B.restore(RA, 24);
        B.op(PSX_RM(RA));
        B.unframe(32u);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// Initialises an ordering-table header (offset a0, point a1, header a2):
// the tag at the last entry, then the table cleared in reverse.
void func_800686B0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800686B0);

    PSX_BH_BLOCK(cpu, 0x800686B0, 18);
    {
        Blk B(cpu, 0x800686B0u, 18);
        B.frame(24u);
        B.save(RA, 16);
        B.set(A0, R(A0) & 0xFFFFu, PSX_RM(A0));
        B.sw(A0, R(A2) + 8u, A2);
        B.set(A1, R(A1) & 0xFFFFu, PSX_RM(A1));
        B.sw(A1, R(A2) + 12u, A2);
        B.lw(V1, R(A2), A2);
        B.lw(A0, R(A2) + 4u, A2);
        B.set(A1, 1u);
        B.set(A1, psx_sll(R(A1), R(V1)), PSX_RM(A1) | PSX_RM(V1));
        B.set(V0, 4u);
        B.set(V0, psx_sll(R(V0), R(V1)), PSX_RM(V0) | PSX_RM(V1));
        B.set(V0, R(V0) + R(A0), PSX_RM(V0) | PSX_RM(A0));
        B.set(V0, R(V0) - 4u, PSX_RM(V0));
        B.sw(V0, R(A2) + 16u, A2);
        B.pad();
    }
    PSX_CALL(cpu, kFnOtClear, 0x800686F8);

    PSX_BH_BLOCK(cpu, 0x800686F8, 4);
    {
        Blk B(cpu, 0x800686F8u, 4);
        leave24(B);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// Sets the packet work area's current pointer.
void func_80068838(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80068838);

    PSX_BH_BLOCK(cpu, 0x80068838, 4);
    {
        Blk B(cpu, 0x80068838u, 4);
        B.set(AT, 0x800B0000u);
        B.sw(A0, kPacketPtr);
        B.op(PSX_RM(RA));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}
