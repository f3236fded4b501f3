// The game's graphics library unit "gfx", fragment "disp": the display
// environment. Applying a DispEnvRecord sends GP1 0x05 (display start) on
// every call and GP1 0x06/0x07 (display ranges) and 0x08 (display mode)
// only when what they depend on differs from the cached copy of the last
// record applied; the cache is then refreshed. Also the copy-out of the
// cache and the interlace field report.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "gfx_rows.h"
#include "gfx_common.h"

using namespace gfx;

namespace {
constexpr u32 kReverseFlag = 0x800A747Fu;
constexpr u32 kTextApply = 0x80011034u;
constexpr u32 kGp1Mode = 0x08000000u;
constexpr u32 kDispEnvBytes = 20u;
constexpr u32 kSlotStatus = 56u;
constexpr u32 kFnDisplayStart = 0x80064F78u, kFnVideoMode = 0x8007CE90u, kFnByteCopy = 0x80066498u;
}  // namespace

#define R(n) cpu->gpr[n]

// Applies the display environment a0; returns a0. Register roles: s0 the
// record, s3 the display-mode word being built, v1/a2 the horizontal range
// and s1/s2 the vertical range until they are sent.
void func_80064180(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80064180);

    PSX_BH_BLOCK(cpu, 0x80064180, 12);
    {
        Blk B(cpu, 0x80064180u, 12);
        B.set(SP, R(SP) - 40u, PSX_RM(SP));
        B.save(S0, 16);
        B.set(S0, R(A0), PSX_RM(A0));
        B.save(S3, 28);
        B.set(S3, kGp1Mode);
        B.save(S2, 24);
        B.save(S1, 20);
        B.save(RA, 32);
        B.lbu(V0, kDebugLevel);
        B.set(V0, R(V0) < 2u ? 1u : 0u, PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800641CC, 0x800641B0)
    }

    PSX_BH_BLOCK(cpu, 0x800641B0, 7);
    {
        Blk B(cpu, 0x800641B0u, 7);
        B.lw(V0, kPrintPtr);
        B.set(A0, kTextApply);
        B.set(A1, R(S0), PSX_RM(S0));
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x800641CC);

    PSX_BH_BLOCK(cpu, 0x800641CC, 7);
    {
        Blk B(cpu, 0x800641CCu, 7);
        B.lbu(V0, kGpuType);
        B.set(V0, R(V0) - 1u, PSX_RM(V0));
        B.set(V0, R(V0) < 2u ? 1u : 0u, PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x8006420C, 0x800641E8)
    }

    PSX_BH_BLOCK(cpu, 0x800641E8, 2);
    {
        Blk B(cpu, 0x800641E8u, 2);
        B.op(PSX_RM(RA));
        B.set(A0, R(S0), PSX_RM(S0));
        B.pad();
    }
    PSX_CALL(cpu, kFnDisplayStart, 0x800641F0);

    PSX_BH_BLOCK(cpu, 0x800641F0, 7);
    {
        Blk B(cpu, 0x800641F0u, 7);
        B.lhu(V1, R(S0) + 2u, S0);
        B.set(V1, (R(V1) & 0xFFFu) << 12, PSX_RM(V1));
        B.set(V0, R(V0) & 0xFFFu, PSX_RM(V0));
        B.set(A0, R(V1) | R(V0) | 0x05000000u, PSX_RM(V1) | PSX_RM(V0));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80064228);

    PSX_BH_BLOCK(cpu, 0x8006420C, 7);
    {
        Blk B(cpu, 0x8006420Cu, 7);
        B.lhu(V1, R(S0) + 2u, S0);
        B.lhu(V0, R(S0), S0);
        B.set(V1, (R(V1) & 0x3FFu) << 10, PSX_RM(V1));
        B.set(V0, R(V0) & 0x3FFu, PSX_RM(V0));
        B.set(A0, R(V1) | R(V0) | 0x05000000u, PSX_RM(V1) | PSX_RM(V0));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064228);

    PSX_BH_BLOCK(cpu, 0x80064228, 8);
    {
        Blk B(cpu, 0x80064228u, 8);
        B.lw(V0, kTablePtr);
        B.lw(V0, R(V0) + kSlotGp1, V0);
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x80064248);

    PSX_BH_BLOCK(cpu, 0x80064248, 8);
    {
        Blk B(cpu, 0x80064248u, 8);
        B.lh(V0, R(S0) + 8u, S0);
        B.lh(V1, kDispEnvCache + 8u);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != R(V1))
        PSX_BRANCH_END(cpu, 0x800642BC, 0x80064268)
    }

    PSX_BH_BLOCK(cpu, 0x80064268, 7);
    {
        Blk B(cpu, 0x80064268u, 7);
        B.lh(V0, R(S0) + 10u, S0);
        B.lh(V1, kDispEnvCache + 10u);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != R(V1))
        PSX_BRANCH_END(cpu, 0x800642BC, 0x80064284)
    }

    PSX_BH_BLOCK(cpu, 0x80064284, 7);
    {
        Blk B(cpu, 0x80064284u, 7);
        B.lh(V0, R(S0) + 12u, S0);
        B.lh(V1, kDispEnvCache + 12u);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != R(V1))
        PSX_BRANCH_END(cpu, 0x800642BC, 0x800642A0)
    }

    PSX_BH_BLOCK(cpu, 0x800642A0, 7);
    {
        Blk B(cpu, 0x800642A0u, 7);
        B.lh(V0, R(S0) + 14u, S0);
        B.lh(V1, kDispEnvCache + 14u);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != R(V1))
        PSX_BRANCH_END(cpu, 0x800642BC, 0x80064484)
    }

    PSX_BH_BLOCK(cpu, 0x800642BC, 2);
    {
        Blk B(cpu, 0x800642BCu, 2);
        B.op(PSX_RM(RA));
        B.op(0);
        B.pad();
    }
    PSX_CALL(cpu, kFnVideoMode, 0x800642C4);

    PSX_BH_BLOCK(cpu, 0x800642C4, 9);
    {
        Blk B(cpu, 0x800642C4u, 9);
        B.sb(V0, R(S0) + 18u, S0);
        B.lh(V1, R(S0) + 8u, S0);
        B.set(V1, R(V1) * 10u + 608u, PSX_RM(V1));
        B.lh(T0, R(S0) + 12u, S0);
        const bool sized = R(T0) != 0;
        B.set(T0, R(T0) * 10u, PSX_RM(T0));
        B.pad();
        PSX_BRANCH_BEGIN(sized)
        PSX_BRANCH_END(cpu, 0x800642F0, 0x800642E8)
    }

    PSX_BH_BLOCK(cpu, 0x800642E8, 2);
    {
        Blk B(cpu, 0x800642E8u, 2);
        B.op(0);
        B.set(A2, R(V1) + 2560u, PSX_RM(V1));
        B.pad();
    }
    PSX_GOTO(cpu, 0x800642F4);

    PSX_BH_BLOCK(cpu, 0x800642F0, 1);
    {
        Blk B(cpu, 0x800642F0u, 1);
        B.set(A2, R(V1) + R(T0), PSX_RM(V1) | PSX_RM(T0));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800642F4);

    PSX_BH_BLOCK(cpu, 0x800642F4, 4);
    {
        Blk B(cpu, 0x800642F4u, 4);
        B.set(V0, lt(R(V1), 500u) ? 1u : 0u, PSX_RM(V1));
        const bool low = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.set(T1, 500u);
        B.pad();
        PSX_BRANCH_BEGIN(low)
        PSX_BRANCH_END(cpu, 0x80064314, 0x80064304)
    }

    PSX_BH_BLOCK(cpu, 0x80064304, 4);
    {
        Blk B(cpu, 0x80064304u, 4);
        B.set(V0, lt(R(V1), 3291u) ? 1u : 0u, PSX_RM(V1));
        const bool inside = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.set(T1, 3290u);
        B.pad();
        PSX_BRANCH_BEGIN(inside)
        PSX_BRANCH_END(cpu, 0x80064318, 0x80064314)
    }

    PSX_BH_BLOCK(cpu, 0x80064314, 1);
    {
        Blk B(cpu, 0x80064314u, 1);
        B.set(V1, R(T1), PSX_RM(T1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064318);

    PSX_BH_BLOCK(cpu, 0x80064318, 4);
    {
        Blk B(cpu, 0x80064318u, 4);
        B.set(T2, R(V1) + 80u, PSX_RM(V1));
        B.set(V0, lt(R(A2), R(T2)) ? 1u : 0u, PSX_RM(A2) | PSX_RM(T2));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80064328, 0x8006432C)
    }

    PSX_BH_BLOCK(cpu, 0x80064328, 1);
    {
        Blk B(cpu, 0x80064328u, 1);
        B.set(A2, R(T2), PSX_RM(T2));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80064340);

    PSX_BH_BLOCK(cpu, 0x8006432C, 3);
    {
        Blk B(cpu, 0x8006432Cu, 3);
        B.set(V0, lt(R(A2), 3291u) ? 1u : 0u, PSX_RM(A2));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80064340, 0x80064338)
    }

    PSX_BH_BLOCK(cpu, 0x80064338, 2);
    {
        Blk B(cpu, 0x80064338u, 2);
        B.set(A2, 3290u);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064340);

    PSX_BH_BLOCK(cpu, 0x80064340, 2);
    {
        Blk B(cpu, 0x80064340u, 2);
        B.lbu(V0, R(S0) + 18u, S0);
        const bool pal = R(V0) != 0;
        R(T3) = 19u;
        B.pad();
        PSX_BRANCH_BEGIN(pal)
        PSX_BRANCH_END(cpu, 0x8006434C, 0x80064348)
    }

    PSX_BH_BLOCK(cpu, 0x80064348, 1);
    {
        Blk B(cpu, 0x80064348u, 1);
        B.set(T3, 16u);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8006434C);

    PSX_BH_BLOCK(cpu, 0x8006434C, 5);
    {
        Blk B(cpu, 0x8006434Cu, 5);
        B.lh(S1, R(S0) + 10u, S0);
        B.set(S1, R(S1) + R(T3), PSX_RM(S1) | PSX_RM(T3));
        B.lh(T4, R(S0) + 14u, S0);
        B.pad();
        PSX_BRANCH_BEGIN(R(T4) != 0)
        PSX_BRANCH_END(cpu, 0x8006436C, 0x80064360)
    }

    PSX_BH_BLOCK(cpu, 0x80064360, 3);
    {
        Blk B(cpu, 0x80064360u, 3);
        B.set(S2, R(S1) + 240u, PSX_RM(S1));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80064370);

    PSX_BH_BLOCK(cpu, 0x8006436C, 1);
    {
        Blk B(cpu, 0x8006436Cu, 1);
        B.set(S2, R(S1) + R(T4), PSX_RM(S1) | PSX_RM(T4));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064370);

    PSX_BH_BLOCK(cpu, 0x80064370, 1);
    {
        Blk B(cpu, 0x80064370u, 1);
        B.set(V0, lt(R(S1), 16u) ? 1u : 0u, PSX_RM(S1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064374);

    PSX_BH_BLOCK(cpu, 0x80064374, 2);
    {
        Blk B(cpu, 0x80064374u, 2);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800643C0, 0x8006437C)
    }

    PSX_BH_BLOCK(cpu, 0x8006437C, 4);
    {
        Blk B(cpu, 0x8006437Cu, 4);
        B.lbu(V0, R(S0) + 18u, S0);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x8006439C, 0x8006438C)
    }

    PSX_BH_BLOCK(cpu, 0x8006438C, 2);
    {
        Blk B(cpu, 0x8006438Cu, 2);
        B.set(V0, lt(R(S1), 257u) ? 1u : 0u, PSX_RM(S1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800643CC, 0x80064394)
    }

    PSX_BH_BLOCK(cpu, 0x80064394, 2);
    {
        Blk B(cpu, 0x80064394u, 2);
        B.op(0);
        B.set(T5, 256u);
        B.pad();
    }
    PSX_GOTO(cpu, 0x800643C8);

    PSX_BH_BLOCK(cpu, 0x8006439C, 3);
    {
        Blk B(cpu, 0x8006439Cu, 3);
        B.set(V0, lt(R(S1), 311u) ? 1u : 0u, PSX_RM(S1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800643CC, 0x800643A8)
    }

    PSX_BH_BLOCK(cpu, 0x800643A8, 4);
    {
        Blk B(cpu, 0x800643A8u, 4);
        B.set(T5, 310u);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800643B8);

    PSX_BH_BLOCK(cpu, 0x800643B8, 2);
    {
        Blk B(cpu, 0x800643B8u, 2);
        B.pad();
    }
    PSX_GOTO(cpu, 0x800643C8);

    PSX_BH_BLOCK(cpu, 0x800643C0, 2);
    {
        Blk B(cpu, 0x800643C0u, 2);
        B.op(0);
        B.set(T5, 16u);
        B.pad();
    }
    PSX_GOTO(cpu, 0x800643C8);

    PSX_BH_BLOCK(cpu, 0x800643C8, 1);
    {
        Blk B(cpu, 0x800643C8u, 1);
        B.set(S1, R(T5), PSX_RM(T5));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800643CC);

    PSX_BH_BLOCK(cpu, 0x800643CC, 5);
    {
        Blk B(cpu, 0x800643CCu, 5);
        B.set(T6, R(S1) + 2u, PSX_RM(S1));
        B.set(V0, lt(R(S2), R(T6)) ? 1u : 0u, PSX_RM(S2) | PSX_RM(T6));
        R(T7) = R(T6);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x8006441C, 0x800643E0)
    }

    PSX_BH_BLOCK(cpu, 0x800643E0, 4);
    {
        Blk B(cpu, 0x800643E0u, 4);
        B.lbu(V0, R(S0) + 18u, S0);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80064400, 0x800643F0)
    }

    PSX_BH_BLOCK(cpu, 0x800643F0, 2);
    {
        Blk B(cpu, 0x800643F0u, 2);
        B.set(V0, lt(R(S2), 259u) ? 1u : 0u, PSX_RM(S2));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80064428, 0x800643F8)
    }

    PSX_BH_BLOCK(cpu, 0x800643F8, 2);
    {
        Blk B(cpu, 0x800643F8u, 2);
        B.op(0);
        B.set(T7, 258u);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80064424);

    PSX_BH_BLOCK(cpu, 0x80064400, 3);
    {
        Blk B(cpu, 0x80064400u, 3);
        B.set(V0, lt(R(S2), 313u) ? 1u : 0u, PSX_RM(S2));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80064428, 0x8006440C)
    }

    PSX_BH_BLOCK(cpu, 0x8006440C, 4);
    {
        Blk B(cpu, 0x8006440Cu, 4);
        B.set(T7, 312u);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80064424);

    PSX_BH_BLOCK(cpu, 0x8006441C, 2);
    {
        Blk B(cpu, 0x8006441Cu, 2);
        B.op(PSX_RM(T6));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064424);

    PSX_BH_BLOCK(cpu, 0x80064424, 1);
    {
        Blk B(cpu, 0x80064424u, 1);
        B.set(S2, R(T7), PSX_RM(T7));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064428);

    PSX_BH_BLOCK(cpu, 0x80064428, 12);
    {
        Blk B(cpu, 0x80064428u, 12);
        B.set(A2, (R(A2) & 0xFFFu) << 12, PSX_RM(A2));
        B.set(V1, R(V1) & 0xFFFu, PSX_RM(V1));
        B.set(A0, R(A2) | R(V1) | 0x06000000u, PSX_RM(A2) | PSX_RM(V1));
        B.lw(V0, kTablePtr);
        B.lw(V0, R(V0) + kSlotGp1, V0);
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x80064458);

    PSX_BH_BLOCK(cpu, 0x80064458, 11);
    {
        Blk B(cpu, 0x80064458u, 11);
        B.set(V1, (R(S2) & 0x3FFu) << 10, PSX_RM(S2));
        B.set(V0, R(S1) & 0x3FFu, PSX_RM(S1));
        B.set(A0, R(V1) | R(V0) | 0x07000000u, PSX_RM(V1) | PSX_RM(V0));
        B.lw(V0, kTablePtr);
        B.lw(V0, R(V0) + kSlotGp1, V0);
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x80064484);

    PSX_BH_BLOCK(cpu, 0x80064484, 6);
    {
        Blk B(cpu, 0x80064484u, 6);
        B.lw(V0, R(S0) + 16u, S0);
        B.lw(V1, kDispEnvCache + 16u);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != R(V1))
        PSX_BRANCH_END(cpu, 0x8006450C, 0x8006449C)
    }

    PSX_BH_BLOCK(cpu, 0x8006449C, 7);
    {
        Blk B(cpu, 0x8006449Cu, 7);
        B.lh(V0, R(S0) + 0u, S0);
        B.lh(V1, kDispEnvCache + 0u);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != R(V1))
        PSX_BRANCH_END(cpu, 0x8006450C, 0x800644B8)
    }

    PSX_BH_BLOCK(cpu, 0x800644B8, 7);
    {
        Blk B(cpu, 0x800644B8u, 7);
        B.lh(V0, R(S0) + 2u, S0);
        B.lh(V1, kDispEnvCache + 2u);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != R(V1))
        PSX_BRANCH_END(cpu, 0x8006450C, 0x800644D4)
    }

    PSX_BH_BLOCK(cpu, 0x800644D4, 7);
    {
        Blk B(cpu, 0x800644D4u, 7);
        B.lh(V0, R(S0) + 4u, S0);
        B.lh(V1, kDispEnvCache + 4u);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != R(V1))
        PSX_BRANCH_END(cpu, 0x8006450C, 0x800644F0)
    }

    PSX_BH_BLOCK(cpu, 0x800644F0, 7);
    {
        Blk B(cpu, 0x800644F0u, 7);
        B.lh(V0, R(S0) + 6u, S0);
        B.lh(V1, kDispEnvCache + 6u);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != R(V1))
        PSX_BRANCH_END(cpu, 0x8006450C, 0x800645F0)
    }

    PSX_BH_BLOCK(cpu, 0x8006450C, 2);
    {
        Blk B(cpu, 0x8006450Cu, 2);
        B.op(PSX_RM(RA));
        B.op(0);
        B.pad();
    }
    PSX_CALL(cpu, kFnVideoMode, 0x80064514);

    PSX_BH_BLOCK(cpu, 0x80064514, 5);
    {
        Blk B(cpu, 0x80064514u, 5);
        B.sb(V0, R(S0) + 18u, S0);
        B.lbu(V1, R(S0) + 18u, S0);
        B.set(V0, 1);
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != R(V0))
        PSX_BRANCH_END(cpu, 0x8006452C, 0x80064528)
    }

    PSX_BH_BLOCK(cpu, 0x80064528, 1);
    {
        Blk B(cpu, 0x80064528u, 1);
        B.set(S3, R(S3) | 0x08u, PSX_RM(S3));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8006452C);

    PSX_BH_BLOCK(cpu, 0x8006452C, 4);
    {
        Blk B(cpu, 0x8006452Cu, 4);
        B.lbu(V0, R(S0) + 17u, S0);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80064540, 0x8006453C)
    }

    PSX_BH_BLOCK(cpu, 0x8006453C, 1);
    {
        Blk B(cpu, 0x8006453Cu, 1);
        B.set(S3, R(S3) | 0x10u, PSX_RM(S3));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064540);

    PSX_BH_BLOCK(cpu, 0x80064540, 4);
    {
        Blk B(cpu, 0x80064540u, 4);
        B.lbu(V0, R(S0) + 16u, S0);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80064554, 0x80064550)
    }

    PSX_BH_BLOCK(cpu, 0x80064550, 1);
    {
        Blk B(cpu, 0x80064550u, 1);
        B.set(S3, R(S3) | 0x20u, PSX_RM(S3));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064554);

    PSX_BH_BLOCK(cpu, 0x80064554, 5);
    {
        Blk B(cpu, 0x80064554u, 5);
        B.lbu(V0, kReverseFlag);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x8006456C, 0x80064568)
    }

    PSX_BH_BLOCK(cpu, 0x80064568, 1);
    {
        Blk B(cpu, 0x80064568u, 1);
        B.set(S3, R(S3) | 0x80u, PSX_RM(S3));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8006456C);

    PSX_BH_BLOCK(cpu, 0x8006456C, 5);
    {
        Blk B(cpu, 0x8006456Cu, 5);
        B.lh(V1, R(S0) + 4u, S0);
        B.set(V0, lt(R(V1), 281u) ? 1u : 0u, PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800645B4, 0x80064580)
    }

    PSX_BH_BLOCK(cpu, 0x80064580, 2);
    {
        Blk B(cpu, 0x80064580u, 2);
        B.set(V0, lt(R(V1), 353u) ? 1u : 0u, PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800645B0, 0x80064588)
    }

    PSX_BH_BLOCK(cpu, 0x80064588, 2);
    {
        Blk B(cpu, 0x80064588u, 2);
        B.set(V0, lt(R(V1), 401u) ? 1u : 0u, PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800645A8, 0x80064590)
    }

    PSX_BH_BLOCK(cpu, 0x80064590, 2);
    {
        Blk B(cpu, 0x80064590u, 2);
        B.set(V0, lt(R(V1), 561u) ? 1u : 0u, PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800645A0, 0x80064598)
    }

    PSX_BH_BLOCK(cpu, 0x80064598, 2);
    {
        Blk B(cpu, 0x80064598u, 2);
        B.op(0);
        B.set(S3, R(S3) | 3u, PSX_RM(S3));
        B.pad();
    }
    PSX_GOTO(cpu, 0x800645B4);

    PSX_BH_BLOCK(cpu, 0x800645A0, 2);
    {
        Blk B(cpu, 0x800645A0u, 2);
        B.op(0);
        B.set(S3, R(S3) | 2u, PSX_RM(S3));
        B.pad();
    }
    PSX_GOTO(cpu, 0x800645B4);

    PSX_BH_BLOCK(cpu, 0x800645A8, 2);
    {
        Blk B(cpu, 0x800645A8u, 2);
        B.op(0);
        B.set(S3, R(S3) | 0x40u, PSX_RM(S3));
        B.pad();
    }
    PSX_GOTO(cpu, 0x800645B4);

    PSX_BH_BLOCK(cpu, 0x800645B0, 1);
    {
        Blk B(cpu, 0x800645B0u, 1);
        B.set(S3, R(S3) | 1u, PSX_RM(S3));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800645B4);

    PSX_BH_BLOCK(cpu, 0x800645B4, 4);
    {
        Blk B(cpu, 0x800645B4u, 4);
        B.lbu(V0, R(S0) + 18u, S0);
        B.lh(V1, R(S0) + 6u, S0);
        const bool pal = R(V0) != 0;
        B.set(A1, 257u);
        B.pad();
        PSX_BRANCH_BEGIN(!pal)
        PSX_BRANCH_END(cpu, 0x800645C8, 0x800645C4)
    }

    PSX_BH_BLOCK(cpu, 0x800645C4, 1);
    {
        Blk B(cpu, 0x800645C4u, 1);
        B.set(A1, 289u);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800645C8);

    PSX_BH_BLOCK(cpu, 0x800645C8, 2);
    {
        Blk B(cpu, 0x800645C8u, 2);
        B.set(V0, lt(R(V1), R(A1)) ? 1u : 0u, PSX_RM(V1) | PSX_RM(A1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800645D4, 0x800645D0)
    }

    PSX_BH_BLOCK(cpu, 0x800645D0, 1);
    {
        Blk B(cpu, 0x800645D0u, 1);
        B.set(S3, R(S3) | 0x24u, PSX_RM(S3));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800645D4);

    PSX_BH_BLOCK(cpu, 0x800645D4, 7);
    {
        Blk B(cpu, 0x800645D4u, 7);
        B.lw(V0, kTablePtr);
        B.lw(V0, R(V0) + kSlotGp1, V0);
        B.set(A0, R(S3), PSX_RM(S3));
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x800645F0);

    PSX_BH_BLOCK(cpu, 0x800645F0, 5);
    {
        Blk B(cpu, 0x800645F0u, 5);
        B.set(A0, kDispEnvCache);
        B.set(A1, R(S0), PSX_RM(S0));
        B.op(PSX_RM(RA));
        B.set(A2, kDispEnvBytes);
        B.pad();
    }
    PSX_CALL(cpu, kFnByteCopy, 0x80064604);

    PSX_BH_BLOCK(cpu, 0x80064604, 9);
    {
        Blk B(cpu, 0x80064604u, 9);
        B.set(V0, R(S0), PSX_RM(S0));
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

// Copies the cached display environment to a0; returns a0.
void func_80064628(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80064628);

    PSX_BH_BLOCK(cpu, 0x80064628, 8);
    {
        Blk B(cpu, 0x80064628u, 8);
        B.set(SP, R(SP) - 24u, PSX_RM(SP));
        B.save(S0, 16);
        B.set(S0, R(A0), PSX_RM(A0));
        B.save(RA, 20);
        B.set(A1, kDispEnvCache);
        B.op(PSX_RM(RA));
        B.set(A2, kDispEnvBytes);
        B.pad();
    }
    PSX_CALL(cpu, kFnByteCopy, 0x80064648);

    PSX_BH_BLOCK(cpu, 0x80064648, 6);
    {
        Blk B(cpu, 0x80064648u, 6);
        B.set(V0, R(S0), PSX_RM(S0));
        B.restore(RA, 20);
        B.restore(S0, 16);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 24u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The interlace field: bit 31 of the status word from slot +56.
void func_80064660(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80064660);

    PSX_BH_BLOCK(cpu, 0x80064660, 8);
    {
        Blk B(cpu, 0x80064660u, 8);
        B.set(SP, R(SP) - 24u, PSX_RM(SP));
        B.save(RA, 16);
        B.lw(V0, kTablePtr);
        B.lw(V0, R(V0) + kSlotStatus, V0);
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x80064680);

    PSX_BH_BLOCK(cpu, 0x80064680, 4);
    {
        Blk B(cpu, 0x80064680u, 4);
        B.restore(RA, 16);
        B.set(V0, R(V0) >> 31, PSX_RM(V0));
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 24u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
