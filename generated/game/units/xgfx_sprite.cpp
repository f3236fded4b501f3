// The game's extended graphics library unit "xgfx", fragment "sprite": a
// 2-D sprite record sorted as a textured quadrilateral (GP0 0x2C..0x2F)
// with left-right and top-bottom mirroring and a pivot, built at the packet
// pointer and linked through the graphics library's 2-D link routine.
#include "runtime/core/compiled_unit.h"
#include "xgfx_rows.h"
#include "xgfx_common.h"

using namespace xgfx;

#define R(n) cpu->gpr[n]

// Registers across the blocks: s0 record, s1 header, s2 depth; t0 X, t1 Y,
// a3 w, t7 h, t2 uL, t3 uR, t4 vT, t5 vB, t6 the packet, v1 the attribute.
void func_80066E90(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80066E90);

    PSX_BH_BLOCK(cpu, 0x80066E90, 11);
    {
        Blk B(cpu, 0x80066E90u, 11);
        B.frame(32u);
        B.save(S0, 16);
        B.set(S0, R(A0), PSX_RM(A0));
        B.save(S1, 20);
        B.set(S1, R(A1), PSX_RM(A1));
        B.save(S2, 24);
        B.set(S2, R(A2), PSX_RM(A2));
        B.save(RA, 28);
        B.lw(V1, R(S0), S0);
        B.op(PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) < 0)
        PSX_BRANCH_END(cpu, 0x800670C8, 0x80066EBC)
    }

    PSX_BH_BLOCK(cpu, 0x80066EBC, 4);
    {
        Blk B(cpu, 0x80066EBCu, 4);
        B.lhu(A3, R(S0) + 8u, S0);
        B.op(PSX_RM(A3));
        B.pad();
        PSX_BRANCH_BEGIN(R(A3) == 0)
        PSX_BRANCH_END(cpu, 0x800670C8, 0x80066ECC)
    }

    PSX_BH_BLOCK(cpu, 0x80066ECC, 4);
    {
        Blk B(cpu, 0x80066ECCu, 4);
        B.lhu(T7, R(S0) + 10u, S0);
        B.op(PSX_RM(T7));
        B.pad();
        PSX_BRANCH_BEGIN(R(T7) == 0)
        PSX_BRANCH_END(cpu, 0x800670C8, 0x80066EDC)
    }

    // Position: record position plus the 2-D sorting offset minus the pivot.
    PSX_BH_BLOCK(cpu, 0x80066EDC, 18);
    {
        Blk B(cpu, 0x80066EDCu, 18);
        B.set(AT, 0x800B0000u);
        B.lw(T6, kPacketPtr);
        B.lh(T0, R(S0) + 4u, S0);
        B.lh(V0, kSortOffsetX);
        B.set(T0, R(T0) + R(V0), PSX_RM(T0) | PSX_RM(V0));
        B.lh(V0, R(S0) + 24u, S0);
        B.set(T0, R(T0) - R(V0), PSX_RM(T0) | PSX_RM(V0));
        B.lh(T1, R(S0) + 6u, S0);
        B.lh(V0, kSortOffsetY);
        B.set(T1, R(T1) + R(V0), PSX_RM(T1) | PSX_RM(V0));
        B.lh(V0, R(S0) + 26u, S0);
        B.set(T1, R(T1) - R(V0), PSX_RM(T1) | PSX_RM(V0));
        B.lbu(T2, R(S0) + 14u, S0);
        B.set(V0, R(V1) & 0x00800000u, PSX_RM(V1));
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80066F3C, 0x80066F24)
    }

    // Left-right mirror.
    PSX_BH_BLOCK(cpu, 0x80066F24, 6);
    {
        Blk B(cpu, 0x80066F24u, 6);
        B.set(T3, (R(T2) - 1u) & 0xFFu, PSX_RM(T2));
        B.set(T2, R(T2) + R(A3), PSX_RM(T2) | PSX_RM(A3));
        B.set(T2, (R(T2) - 1u) & 0xFFu, PSX_RM(T2));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80066F48);

    PSX_BH_BLOCK(cpu, 0x80066F3C, 3);
    {
        Blk B(cpu, 0x80066F3Cu, 3);
        B.set(T3, (R(T2) + R(A3)) & 0xFFu, PSX_RM(T2) | PSX_RM(A3));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80066F48);

    PSX_BH_BLOCK(cpu, 0x80066F48, 4);
    {
        Blk B(cpu, 0x80066F48u, 4);
        B.lbu(T4, R(S0) + 15u, S0);
        B.set(V0, R(V1) & 0x00400000u, PSX_RM(V1));
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80066F74, 0x80066F58)
    }

    // Top-bottom mirror.
    PSX_BH_BLOCK(cpu, 0x80066F58, 7);
    {
        Blk B(cpu, 0x80066F58u, 7);
        B.set(T5, (R(T4) - 1u) & 0xFFu, PSX_RM(T4));
        B.set(T4, R(T4) + R(T7), PSX_RM(T4) | PSX_RM(T7));
        B.set(T4, (R(T4) - 1u) & 0xFFu, PSX_RM(T4));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80066F84);

    PSX_BH_BLOCK(cpu, 0x80066F74, 4);
    {
        Blk B(cpu, 0x80066F74u, 4);
        B.set(T5, (R(T4) + R(T7)) & 0xFFu, PSX_RM(T4) | PSX_RM(T7));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80066F84);

    // The packet's nine GP0 words, then the link.
    PSX_BH_BLOCK(cpu, 0x80066F84, 79);
    {
        Blk B(cpu, 0x80066F84u, 79);
        const u32 p = R(T6);
        // Command and colour.
        B.lbu(V0, R(S0) + 22u, S0);
        B.lbu(A0, R(S0) + 21u, S0);
        B.lbu(A1, R(S0) + 20u, S0);
        B.set(V0, (R(V0) << 16) | (R(A0) << 8) | R(A1), PSX_RM(V0) | PSX_RM(A0) | PSX_RM(A1));
        B.set(A0, 0x2C000000u | ((R(V1) >> 30) & 1u) << 25 | ((R(V1) >> 6) & 1u) << 24, PSX_RM(V1));
        B.set(V0, R(V0) | R(A0), PSX_RM(V0) | PSX_RM(A0));
        B.sw(V0, p + 4u, T6);
        // Corners: (X, Y), (X + w, Y), (X, Y + h), (X + w, Y + h).
        const u32 xl = R(T0) & 0xFFFFu, xr = (R(T0) + R(A3)) & 0xFFFFu;
        const u32 yt = R(T1) << 16, yb = (R(T1) + R(T7)) << 16;
        B.set(A0, yt | xl, PSX_RM(T0) | PSX_RM(T1));
        B.sw(A0, p + 8u, T6);
        B.set(A0, yt | xr, PSX_RM(T0) | PSX_RM(A3));
        B.sw(A0, p + 16u, T6);
        B.set(A0, yb | xl, PSX_RM(T1) | PSX_RM(T7));
        B.sw(A0, p + 24u, T6);
        B.set(A0, yb | xr, PSX_RM(A0));
        B.sw(A0, p + 32u, T6);
        // CLUT and texture page halfwords.
        B.lh(V0, R(S0) + 16u, S0);
        B.lh(A0, R(S0) + 18u, S0);
        B.set(A1, ((R(A0) & 0x3FFu) << 6) | (psx_sra(R(V0), 4) & 0x3Fu), PSX_RM(V0) | PSX_RM(A0));
        B.lhu(V0, R(S0) + 12u, S0);
        B.set(A2, (R(V0) & 0x1Fu) | ((R(V1) >> 28) & 3u) << 5 | ((R(V1) >> 24) & 3u) << 7,
              PSX_RM(V0) | PSX_RM(V1));
        // Texture coordinates.
        B.set(V0, (R(A1) << 16) | (R(T4) << 8) | R(T2), PSX_RM(A1) | PSX_RM(T4) | PSX_RM(T2));
        B.sw(V0, p + 12u, T6);
        B.set(V0, (R(A2) << 16) | (R(T4) << 8) | R(T3), PSX_RM(A2) | PSX_RM(T4) | PSX_RM(T3));
        B.sw(V0, p + 20u, T6);
        B.set(V0, (R(T5) << 8) | R(T2), PSX_RM(T5) | PSX_RM(T2));
        B.sw(V0, p + 28u, T6);
        B.set(V0, (R(T5) << 8) | R(T3), PSX_RM(T5) | PSX_RM(T3));
        B.sw(V0, p + 36u, T6);
        B.set(A0, p, PSX_RM(T6));
        B.set(A1, R(S1), PSX_RM(S1));
        B.set(A2, R(S2) & 0xFFFFu, PSX_RM(S2));
        B.set(A3, 9u);
        B.pad();
    }
    PSX_CALL(cpu, kFnSortLink, 0x800670C0);

    PSX_BH_BLOCK(cpu, 0x800670C0, 2);
    {
        Blk B(cpu, 0x800670C0u, 2);
        B.set(AT, 0x800B0000u);
        B.sw(V0, kPacketPtr);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800670C8);

    PSX_BH_BLOCK(cpu, 0x800670C8, 7);
    {
        Blk B(cpu, 0x800670C8u, 7);
        B.restore(RA, 28);
        B.restore(S2, 24);
        B.restore(S1, 20);
        B.restore(S0, 16);
        B.op(PSX_RM(RA));
        B.unframe(32u);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}
