// The game's extended graphics library unit "xgfx", fragment "screen": the
// screen start-up (graphics-library reset, the library's drawing and
// display environments, geometry-unit defaults, buffer 0, the screen
// parameters with the identity, aspect and cleared light matrices), and
// the later change of screen geometry without a reset.
#include "runtime/core/compiled_unit.h"
#include "xgfx_rows.h"
#include "xgfx_common.h"

using namespace xgfx;

#define R(n) cpu->gpr[n]

// Screen start-up: width, height, mode flags, dither, 24-bit flag (fifth
// argument at sp+16), each as its low 16 bits.
void func_800670E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800670E4);

    PSX_BH_BLOCK(cpu, 0x800670E4, 13);
    {
        Blk B(cpu, 0x800670E4u, 13);
        B.lw(V0, R(SP) + 16u, SP);
        B.frame(40u);
        B.save(S1, 28);
        B.set(S1, R(A0) & 0xFFFFu, PSX_RM(A0));
        B.save(S0, 24);
        B.set(S0, R(A1) & 0xFFFFu, PSX_RM(A1));
        B.save(RA, 32);
        B.set(V0, R(V0) & 0xFFFFu, PSX_RM(V0));
        B.sw(V0, R(SP) + 16u, SP);
        B.set(A0, R(S1), PSX_RM(S1));
        B.set(A1, R(S0), PSX_RM(S0));
        B.set(A2, R(A2) & 0xFFFFu, PSX_RM(A2));
        B.set(A3, R(A3) & 0xFFFFu, PSX_RM(A3));
        B.pad();
    }
    PSX_CALL(cpu, kFnStartEnvs, 0x80067118);

    PSX_BH_BLOCK(cpu, 0x80067118, 2);
    {
        Blk B(cpu, 0x80067118u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnGeomDefaults, 0x80067120);

    PSX_BH_BLOCK(cpu, 0x80067120, 5);
    {
        Blk B(cpu, 0x80067120u, 5);
        B.set(AT, 0x800B0000u);
        B.sh(ZR, kBufferIndex);
        B.set(A0, R(S1), PSX_RM(S1));
        B.set(A1, R(S0), PSX_RM(S0));
        B.pad();
    }
    PSX_CALL(cpu, kFnScreenParams, 0x80067134);

    PSX_BH_BLOCK(cpu, 0x80067134, 2);
    {
        Blk B(cpu, 0x80067134u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnClipArea, 0x8006713C);

    PSX_BH_BLOCK(cpu, 0x8006713C, 2);
    {
        Blk B(cpu, 0x8006713Cu, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnCentreOffset, 0x80067144);

    PSX_BH_BLOCK(cpu, 0x80067144, 6);
    {
        Blk B(cpu, 0x80067144u, 6);
        B.restore(RA, 32);
        B.restore(S1, 28);
        B.restore(S0, 24);
        B.op(PSX_RM(RA));
        B.unframe(40u);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// The library's environments: reset (mode 3 when flag bits 4 and 5 are both
// set), the drawing environment applied, the display environment (PAL
// screen-area y 24) applied.
void func_8006715C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006715C);

    PSX_BH_BLOCK(cpu, 0x8006715C, 21);
    {
        Blk B(cpu, 0x8006715Cu, 21);
        B.frame(48u);
        B.save(S0, 16);
        B.save(S1, 20);
        B.save(S2, 24);
        B.save(S3, 28);
        B.save(S4, 32);
        B.save(S5, 36);
        B.save(RA, 40);
        B.set(S0, R(A0), PSX_RM(A0));
        B.set(S1, R(A1), PSX_RM(A1));
        B.set(S2, R(A2), PSX_RM(A2));
        B.set(S3, R(A3), PSX_RM(A3));
        B.lhu(S4, R(SP) + 64u, SP);
        B.set(V0, R(S2) & 0x30u, PSX_RM(S2));
        B.set(V1, 0x30u);
        B.set(A0, R(V0) == 0x30u ? 3u : 0u, PSX_RM(V0) | PSX_RM(V1));
        B.pad();
    }
    PSX_CALL(cpu, kFnGfxReset, 0x800671B0);

    // The drawing environment, in the guest's order of stores.
    PSX_BH_BLOCK(cpu, 0x800671B0, 23);
    {
        Blk B(cpu, 0x800671B0u, 23);
        B.set(S5, kDrawEnv);
        B.sh(ZR, kDrawEnv + 10u, S5);
        B.sh(ZR, kDrawEnv + 8u, S5);
        B.sh(ZR, kDrawEnv + 18u, S5);
        B.sh(ZR, kDrawEnv + 16u, S5);
        B.sh(ZR, kDrawEnv + 14u, S5);
        B.sh(ZR, kDrawEnv + 12u, S5);
        B.sh(ZR, kDrawEnv + 20u, S5);
        B.sb(S3, kDrawEnv + 22u, S5);
        B.sb(ZR, kDrawEnv + 23u, S5);
        B.sb(ZR, kDrawEnv + 24u, S5);
        B.set(A0, kDrawEnv);
        B.pad();
    }
    PSX_CALL(cpu, kFnPutDrawEnv, 0x8006720C);

    PSX_BH_BLOCK(cpu, 0x8006720C, 19);
    {
        Blk B(cpu, 0x8006720Cu, 19);
        B.set(S5, kDispEnv);
        B.sh(ZR, kDispEnv + 0u, S5);
        B.sh(ZR, kDispEnv + 2u, S5);
        B.sh(S0, kDispEnv + 4u, S5);
        B.sh(S1, kDispEnv + 6u, S5);
        B.sh(ZR, kDispEnv + 8u, S5);
        B.sh(ZR, kDispEnv + 10u, S5);
        B.sh(ZR, kDispEnv + 12u, S5);
        B.sh(ZR, kDispEnv + 14u, S5);
        B.pad();
    }
    PSX_CALL(cpu, kFnVideoMode, 0x80067258);

    PSX_BH_BLOCK(cpu, 0x80067258, 3);
    {
        Blk B(cpu, 0x80067258u, 3);
        B.set(V1, 1u);
        B.op(PSX_RM(V0) | PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != R(V1))
        PSX_BRANCH_END(cpu, 0x80067280, 0x80067264)
    }

    // PAL: the screen area starts 24 lines down.
    PSX_BH_BLOCK(cpu, 0x80067264, 7);
    {
        Blk B(cpu, 0x80067264u, 7);
        B.set(V0, 24u);
        B.sh(V0, kDispEnv + 10u, S5);
        B.sb(V1, kDispEnv + 18u, S5);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80067280);

    PSX_BH_BLOCK(cpu, 0x80067280, 9);
    {
        Blk B(cpu, 0x80067280u, 9);
        B.set(V0, R(S2) & 1u, PSX_RM(S2));
        B.sb(V0, kDispEnv + 16u, S5);
        B.set(V0, R(S2) & 4u, PSX_RM(S2));
        B.set(AT, 0x800C0000u);
        B.sh(V0, kOffsetMode);
        B.sb(S4, kDispEnv + 17u, S5);
        B.set(A0, kDispEnv);
        B.pad();
    }
    PSX_CALL(cpu, kFnPutDispEnv, 0x800672A4);

    PSX_BH_BLOCK(cpu, 0x800672A4, 10);
    {
        Blk B(cpu, 0x800672A4u, 10);
        B.restore(RA, 40);
        B.restore(S5, 36);
        B.restore(S4, 32);
        B.restore(S3, 28);
        B.restore(S2, 24);
        B.restore(S1, 20);
        B.restore(S0, 16);
        B.op(PSX_RM(RA));
        B.unframe(48u);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// Geometry-unit defaults: start-up, far colour black, screen offset (0, 0),
// 2-D sorting offset (0, 0).
void func_80068708(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80068708);

    PSX_BH_BLOCK(cpu, 0x80068708, 4);
    {
        Blk B(cpu, 0x80068708u, 4);
        B.frame(24u);
        B.save(RA, 16);
        B.set(A0, 0);
        B.pad();
    }
    PSX_CALL(cpu, kFnGteStart, 0x80068718);

    PSX_BH_BLOCK(cpu, 0x80068718, 4);
    {
        Blk B(cpu, 0x80068718u, 4);
        B.set(A0, 0);
        B.set(A1, 0);
        B.set(A2, 0);
        B.pad();
    }
    PSX_CALL(cpu, kFnFarColour, 0x80068728);

    PSX_BH_BLOCK(cpu, 0x80068728, 3);
    {
        Blk B(cpu, 0x80068728u, 3);
        B.set(A0, 0);
        B.set(A1, 0);
        B.pad();
    }
    PSX_CALL(cpu, kFnGeomOffset, 0x80068734);

    PSX_BH_BLOCK(cpu, 0x80068734, 8);
    {
        Blk B(cpu, 0x80068734u, 8);
        B.set(AT, 0x800B0000u);
        B.sh(ZR, kSortOffsetY);
        B.sh(ZR, kSortOffsetX);
        B.restore(RA, 16);
        B.op(PSX_RM(RA));
        B.unframe(24u);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// Screen parameters: size words, the identity, aspect and cleared light
// matrices, origin copies, centre and clip rectangle, the clear packets'
// fixed bytes, swap counter 1; v0 = 1.
void func_80067344(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80067344);

    PSX_BH_BLOCK(cpu, 0x80067344, 14);
    {
        Blk B(cpu, 0x80067344u, 14);
        B.set(A1, R(A1) & 0xFFFFu, PSX_RM(A1));
        B.set(AT, 0x800B0000u);
        B.sw(A1, kScreenH);
        B.set(A0, R(A0) & 0xFFFFu, PSX_RM(A0));
        B.sw(A0, kScreenW);
        B.lw(V1, kScreenH);
        B.lw(A2, kScreenW);
        B.set(V1, R(V1) << 14, PSX_RM(V1));
        B.div(V1, A2);
        B.op(PSX_RM(A2));
        B.pad();
        PSX_BRANCH_BEGIN(R(A2) != 0)
        PSX_BRANCH_END(cpu, 0x80067380, 0x8006737C)
    }

    // The divide checks' BREAK instructions do nothing.
    PSX_BH_BLOCK(cpu, 0x8006737C, 1);
    {
        Blk B(cpu, 0x8006737Cu, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80067380);

    PSX_BH_BLOCK(cpu, 0x80067380, 3);
    {
        Blk B(cpu, 0x80067380u, 3);
        B.set(AT, 0xFFFFFFFFu);
        B.op(PSX_RM(A2) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(A2) != 0xFFFFFFFFu)
        PSX_BRANCH_END(cpu, 0x80067398, 0x8006738C)
    }

    PSX_BH_BLOCK(cpu, 0x8006738C, 2);
    {
        Blk B(cpu, 0x8006738Cu, 2);
        B.set(AT, 0x80000000u);
        B.op(PSX_RM(V1) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != 0x80000000u)
        PSX_BRANCH_END(cpu, 0x80067398, 0x80067394)
    }

    PSX_BH_BLOCK(cpu, 0x80067394, 1);
    {
        Blk B(cpu, 0x80067394u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80067398);

    PSX_BH_BLOCK(cpu, 0x80067398, 132);
    {
        Blk B(cpu, 0x80067398u, 132);
        B.mflo(T0);
        // The identity matrix.
        B.set(AT, 0x800B0000u);
        const u32 I = kIdentity;
        for (u32 off : {4u, 2u, 10u, 6u, 14u, 12u}) B.sh(ZR, I + off);
        for (u32 off : {28u, 24u, 20u}) B.sw(ZR, I + off);
        B.set(V0, 4096u);
        for (u32 off : {0u, 8u, 16u}) B.sh(V0, I + off);
        // Its copies: the aspect matrix, the light-direction matrix (its
        // diagonal then cleared) and from that the light-colour matrix.
        B.copy32(kAspect, I, T1);
        B.copy32(kLightDir, I, T1);
        for (u32 off : {16u, 8u, 0u}) B.sh(ZR, kLightDir + off);
        B.copy32(kLightColour, kLightDir, T1);
        B.sh(ZR, kOriginCopyX);
        B.sh(ZR, kOriginCopyX + 2u);
        B.sh(ZR, kOriginCopyY);
        B.sh(ZR, kOriginCopyY + 2u);
        B.sh(ZR, kCentreY);
        B.sh(ZR, kCentreX);
        B.sh(ZR, kClipY);
        // The aspect factor: q / 3 truncated, by the reciprocal product.
        B.set(T1, 0x55555556u);
        B.mult(T0, T1);
        B.mfhi(T1);
        B.set(T2, static_cast<u32>(static_cast<i32>(R(T0)) >> 31), PSX_RM(T0));
        B.set(T1, R(T1) - R(T2), PSX_RM(T1) | PSX_RM(T2));
        B.sh(T1, kAspect + 8u);
        B.sh(ZR, kClipX);
        B.set(V1, 2u);
        B.sb(V1, kClearPackets + 7u);
        B.sb(V1, kClearPackets + 16u + 7u);
        B.sh(A2, kClipW);
        B.lw(V1, kScreenH);
        B.sh(V1, kClipH);
        B.set(V1, 3u);
        B.sb(V1, kClearPackets + 3u);
        B.sb(V1, kClearPackets + 16u + 3u);
        B.set(V0, 1u);
        B.set(AT, 0x800C0000u);
        B.sw(V0, kSwapCounter);
        B.op(PSX_RM(RA));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// A new screen geometry without reset: display size, drawing flags,
// interlace, offset mode, 24-bit byte, then the screen parameters. Neither
// environment is applied here.
void func_800672CC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800672CC);

    PSX_BH_BLOCK(cpu, 0x800672CC, 26);
    {
        Blk B(cpu, 0x800672CCu, 26);
        B.frame(24u);
        B.save(RA, 16);
        B.lhu(T0, R(SP) + 40u, SP);
        B.set(V1, kDispEnv);
        B.sh(A0, kDispEnv + 4u, V1);
        B.sh(A1, kDispEnv + 6u, V1);
        B.set(V0, kDrawEnv);
        B.sh(ZR, kDrawEnv + 20u, V0);
        B.sb(A3, kDrawEnv + 22u, V0);
        B.sb(ZR, kDrawEnv + 23u, V0);
        B.sb(ZR, kDrawEnv + 24u, V0);
        B.set(V0, R(A2) & 1u, PSX_RM(A2));
        B.sb(V0, kDispEnv + 16u, V1);
        B.set(V0, R(A2) & 4u, PSX_RM(A2));
        B.set(AT, 0x800C0000u);
        B.sh(V0, kOffsetMode);
        B.sb(T0, kDispEnv + 17u, V1);
        B.set(A0, R(A0) & 0xFFFFu, PSX_RM(A0));
        B.set(A1, R(A1) & 0xFFFFu, PSX_RM(A1));
        B.pad();
    }
    PSX_CALL(cpu, kFnScreenParams, 0x80067334);

    PSX_BH_BLOCK(cpu, 0x80067334, 4);
    {
        Blk B(cpu, 0x80067334u, 4);
        B.restore(RA, 16);
        B.op(PSX_RM(RA));
        B.unframe(24u);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}
