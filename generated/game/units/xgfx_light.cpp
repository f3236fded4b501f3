// The game's extended graphics library unit "xgfx", fragment "light": flat
// lights (direction row and colour column of the library's two light
// matrices), the light matrix for a rotated model, the colour matrix store
// and fetch, the lighting-mode word, the ambient colour and the projection
// distance.
#include "runtime/core/compiled_unit.h"
#include "xgfx_rows.h"
#include "xgfx_common.h"

using namespace xgfx;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kTextBadMode = 0x800110F4u;
constexpr u32 kFnGetColour = 0x800685ACu, kFnSetColour = 0x80068544u;
constexpr u32 kFnSqrt = 0x8006BD74u, kFnPush = 0x8006C7A4u, kFnPop = 0x8006C844u;
constexpr u32 kFnSetColourRegs = 0x8006CD74u, kFnSetBack = 0x8006CDD4u, kFnSetH = 0x8006CE34u;
constexpr u32 kColourScale = 0x80808081u;  // x * 4096 / 255 by the high product

// Registers of func_80068068: s0 the record, s1 the light index, s2..s4
// r, g, b, t0 the length L, t1 the row's address in the working copy D.

// The quotient (-component * 4096) / L of one direction component: the
// dividend into v1, the division, the branch over the zero-divisor trap.
inline void start_division(Blk& B, u32 component) {
    [[maybe_unused]] CPUState* cpu = B.cpu;
    B.lw(V1, R(S0) + component, S0);
    B.set(V1, 0u - R(V1), PSX_RM(V1));
    B.set(V1, R(V1) << 12, PSX_RM(V1));
    B.div(V1, T0);
    B.op(PSX_RM(T0));
}

// f(c) = floor(c * 4096 / 255) of the byte in register c, stored at addr.
inline void store_colour(Blk& B, u32 c, u32 addr) {
    [[maybe_unused]] CPUState* cpu = B.cpu;
    B.set(V1, R(c) << 12, PSX_RM(c));
    B.mult(V1, T2);
    B.mfhi(V0);
    B.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
    B.set(V0, psx_sra(R(V0), 7), PSX_RM(V0));
    B.sh(V0, addr, SP);
}

}  // namespace

// Sets flat light a0 (0 to 2) from the record at a1: its direction row,
// scaled to 4096 and negated, and its colour column; v0 = 0, or -1 for a
// zero direction (nothing changed).
void func_80068068(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80068068);

    PSX_BH_BLOCK(cpu, 0x80068068, 32);
    {
        Blk B(cpu, 0x80068068u, 32);
        B.frame(176u);
        B.save(S0, 152);
        B.save(S1, 156);
        B.save(S2, 160);
        B.save(S3, 164);
        B.save(S4, 168);
        B.save(RA, 172);
        B.set(S0, R(A1), PSX_RM(A1));
        B.set(S1, R(A0), PSX_RM(A0));
        B.lbu(S2, R(S0) + 12u, S0);
        B.lbu(S3, R(S0) + 13u, S0);
        B.lbu(S4, R(S0) + 14u, S0);
        B.set(AT, 0x800B0000u);
        B.copy32(R(SP) + 16u, kLightDir, V0, SP, AT);
        B.set(A0, R(SP) + 48u, PSX_RM(SP));
        B.pad();
    }
    PSX_CALL(cpu, kFnGetColour, 0x800680E8);

    PSX_BH_BLOCK(cpu, 0x800680E8, 15);
    {
        Blk B(cpu, 0x800680E8u, 15);
        B.lw(V0, R(S0), S0);
        B.lw(V1, R(S0) + 4u, S0);
        B.lw(A0, R(S0) + 8u, S0);
        B.mult(V0, V0);
        B.mflo(V0);
        B.mult(V1, V1);
        B.mflo(V1);
        B.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        B.mult(A0, A0);
        B.mflo(V1);
        B.set(A0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        B.pad();
    }
    PSX_CALL(cpu, kFnSqrt, 0x80068124);

    PSX_BH_BLOCK(cpu, 0x80068124, 3);
    {
        Blk B(cpu, 0x80068124u, 3);
        B.set(T0, R(V0), PSX_RM(V0));
        B.op(PSX_RM(V0));
        const bool zero = R(V0) == 0;
        B.set(V0, 0xFFFFFFFFu);
        B.pad();
        PSX_BRANCH_BEGIN(zero)
        PSX_BRANCH_END(cpu, 0x80068520, 0x80068130)
    }

    // The index: 1, below 2 (0, or negative), 2, anything else.
    PSX_BH_BLOCK(cpu, 0x80068130, 2);
    {
        Blk B(cpu, 0x80068130u, 2);
        B.op(PSX_RM(S1));
        B.set(V1, 2u);
        B.pad();
        PSX_BRANCH_BEGIN(R(S1) == 1u)
        PSX_BRANCH_END(cpu, 0x8006828C, 0x80068138)
    }

    PSX_BH_BLOCK(cpu, 0x80068138, 2);
    {
        Blk B(cpu, 0x80068138u, 2);
        B.set(V0, static_cast<i32>(R(S1)) < 2 ? 1u : 0u, PSX_RM(S1));
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80068150, 0x80068140)
    }

    PSX_BH_BLOCK(cpu, 0x80068140, 2);
    {
        Blk B(cpu, 0x80068140u, 2);
        B.op(PSX_RM(S1) | PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(R(S1) == R(V1))
        PSX_BRANCH_END(cpu, 0x800683B0, 0x80068148)
    }

    PSX_BH_BLOCK(cpu, 0x80068148, 2);
    {
        Blk B(cpu, 0x80068148u, 2);
        B.pad();
    }
    PSX_GOTO(cpu, 0x800684CC);

    PSX_BH_BLOCK(cpu, 0x80068150, 2);
    {
        Blk B(cpu, 0x80068150u, 2);
        B.op(PSX_RM(S1));
        B.pad();
        PSX_BRANCH_BEGIN(R(S1) == 0)
        PSX_BRANCH_END(cpu, 0x80068164, 0x80068158)
    }

    PSX_BH_BLOCK(cpu, 0x80068158, 3);
    {
        Blk B(cpu, 0x80068158u, 3);
        B.pad();
    }
    PSX_GOTO(cpu, 0x800684CC);

    PSX_BH_BLOCK(cpu, 0x80068164, 2);
    {
        Blk B(cpu, 0x80068164u, 2);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8006816C);

    // Light 0: its row's three quotients (each division followed by the
    // guards, whose BREAK instructions do nothing), then its colour column.
    PSX_BH_BLOCK(cpu, 0x8006816C, 7);
    {
        Blk B(cpu, 0x8006816Cu, 7);
        B.set(T1, R(SP) + 16u, PSX_RM(SP));
        start_division(B, 0u);
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0)
        PSX_BRANCH_END(cpu, 0x8006818C, 0x80068188)
    }

    PSX_BH_BLOCK(cpu, 0x80068188, 1);
    {
        Blk B(cpu, 0x80068188u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8006818C);

    PSX_BH_BLOCK(cpu, 0x8006818C, 3);
    {
        Blk B(cpu, 0x8006818Cu, 3);
        B.set(AT, 0xFFFFFFFFu);
        B.op(PSX_RM(T0) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0xFFFFFFFFu)
        PSX_BRANCH_END(cpu, 0x800681A4, 0x80068198)
    }

    PSX_BH_BLOCK(cpu, 0x80068198, 2);
    {
        Blk B(cpu, 0x80068198u, 2);
        B.set(AT, 0x80000000u);
        B.op(PSX_RM(V1) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != 0x80000000u)
        PSX_BRANCH_END(cpu, 0x800681A4, 0x800681A0)
    }

    PSX_BH_BLOCK(cpu, 0x800681A0, 1);
    {
        Blk B(cpu, 0x800681A0u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800681A4);

    PSX_BH_BLOCK(cpu, 0x800681A4, 10);
    {
        Blk B(cpu, 0x800681A4u, 10);
        B.mflo(V0);
        B.sh(V0, R(T1) + 0u, T1);
        start_division(B, 4u);
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0)
        PSX_BRANCH_END(cpu, 0x800681D0, 0x800681CC)
    }

    PSX_BH_BLOCK(cpu, 0x800681CC, 1);
    {
        Blk B(cpu, 0x800681CCu, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800681D0);

    PSX_BH_BLOCK(cpu, 0x800681D0, 3);
    {
        Blk B(cpu, 0x800681D0u, 3);
        B.set(AT, 0xFFFFFFFFu);
        B.op(PSX_RM(T0) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0xFFFFFFFFu)
        PSX_BRANCH_END(cpu, 0x800681E8, 0x800681DC)
    }

    PSX_BH_BLOCK(cpu, 0x800681DC, 2);
    {
        Blk B(cpu, 0x800681DCu, 2);
        B.set(AT, 0x80000000u);
        B.op(PSX_RM(V1) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != 0x80000000u)
        PSX_BRANCH_END(cpu, 0x800681E8, 0x800681E4)
    }

    PSX_BH_BLOCK(cpu, 0x800681E4, 1);
    {
        Blk B(cpu, 0x800681E4u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800681E8);

    PSX_BH_BLOCK(cpu, 0x800681E8, 10);
    {
        Blk B(cpu, 0x800681E8u, 10);
        B.mflo(V0);
        B.sh(V0, R(T1) + 2u, T1);
        start_division(B, 8u);
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0)
        PSX_BRANCH_END(cpu, 0x80068214, 0x80068210)
    }

    PSX_BH_BLOCK(cpu, 0x80068210, 1);
    {
        Blk B(cpu, 0x80068210u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068214);

    PSX_BH_BLOCK(cpu, 0x80068214, 3);
    {
        Blk B(cpu, 0x80068214u, 3);
        B.set(AT, 0xFFFFFFFFu);
        B.op(PSX_RM(T0) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0xFFFFFFFFu)
        PSX_BRANCH_END(cpu, 0x8006822C, 0x80068220)
    }

    PSX_BH_BLOCK(cpu, 0x80068220, 2);
    {
        Blk B(cpu, 0x80068220u, 2);
        B.set(AT, 0x80000000u);
        B.op(PSX_RM(V1) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != 0x80000000u)
        PSX_BRANCH_END(cpu, 0x8006822C, 0x80068228)
    }

    PSX_BH_BLOCK(cpu, 0x80068228, 1);
    {
        Blk B(cpu, 0x80068228u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8006822C);

    PSX_BH_BLOCK(cpu, 0x8006822C, 24);
    {
        Blk B(cpu, 0x8006822Cu, 24);
        B.mflo(V0);
        B.sh(V0, R(T1) + 4u, T1);
        B.set(T2, kColourScale);
        store_colour(B, S2, R(SP) + 48u);
        store_colour(B, S3, R(SP) + 54u);
        store_colour(B, S4, R(SP) + 60u);
        B.pad();
    }
    PSX_GOTO(cpu, 0x800684CC);

    // Light 1: its row's three quotients (each division followed by the
    // guards, whose BREAK instructions do nothing), then its colour column.
    PSX_BH_BLOCK(cpu, 0x8006828C, 7);
    {
        Blk B(cpu, 0x8006828Cu, 7);
        B.set(T1, R(SP) + 22u, PSX_RM(SP));
        start_division(B, 0u);
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0)
        PSX_BRANCH_END(cpu, 0x800682AC, 0x800682A8)
    }

    PSX_BH_BLOCK(cpu, 0x800682A8, 1);
    {
        Blk B(cpu, 0x800682A8u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800682AC);

    PSX_BH_BLOCK(cpu, 0x800682AC, 3);
    {
        Blk B(cpu, 0x800682ACu, 3);
        B.set(AT, 0xFFFFFFFFu);
        B.op(PSX_RM(T0) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0xFFFFFFFFu)
        PSX_BRANCH_END(cpu, 0x800682C4, 0x800682B8)
    }

    PSX_BH_BLOCK(cpu, 0x800682B8, 2);
    {
        Blk B(cpu, 0x800682B8u, 2);
        B.set(AT, 0x80000000u);
        B.op(PSX_RM(V1) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != 0x80000000u)
        PSX_BRANCH_END(cpu, 0x800682C4, 0x800682C0)
    }

    PSX_BH_BLOCK(cpu, 0x800682C0, 1);
    {
        Blk B(cpu, 0x800682C0u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800682C4);

    PSX_BH_BLOCK(cpu, 0x800682C4, 10);
    {
        Blk B(cpu, 0x800682C4u, 10);
        B.mflo(V0);
        B.sh(V0, R(T1) + 0u, T1);
        start_division(B, 4u);
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0)
        PSX_BRANCH_END(cpu, 0x800682F0, 0x800682EC)
    }

    PSX_BH_BLOCK(cpu, 0x800682EC, 1);
    {
        Blk B(cpu, 0x800682ECu, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800682F0);

    PSX_BH_BLOCK(cpu, 0x800682F0, 3);
    {
        Blk B(cpu, 0x800682F0u, 3);
        B.set(AT, 0xFFFFFFFFu);
        B.op(PSX_RM(T0) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0xFFFFFFFFu)
        PSX_BRANCH_END(cpu, 0x80068308, 0x800682FC)
    }

    PSX_BH_BLOCK(cpu, 0x800682FC, 2);
    {
        Blk B(cpu, 0x800682FCu, 2);
        B.set(AT, 0x80000000u);
        B.op(PSX_RM(V1) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != 0x80000000u)
        PSX_BRANCH_END(cpu, 0x80068308, 0x80068304)
    }

    PSX_BH_BLOCK(cpu, 0x80068304, 1);
    {
        Blk B(cpu, 0x80068304u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068308);

    PSX_BH_BLOCK(cpu, 0x80068308, 10);
    {
        Blk B(cpu, 0x80068308u, 10);
        B.mflo(V0);
        B.sh(V0, R(T1) + 2u, T1);
        start_division(B, 8u);
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0)
        PSX_BRANCH_END(cpu, 0x80068334, 0x80068330)
    }

    PSX_BH_BLOCK(cpu, 0x80068330, 1);
    {
        Blk B(cpu, 0x80068330u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068334);

    PSX_BH_BLOCK(cpu, 0x80068334, 3);
    {
        Blk B(cpu, 0x80068334u, 3);
        B.set(AT, 0xFFFFFFFFu);
        B.op(PSX_RM(T0) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0xFFFFFFFFu)
        PSX_BRANCH_END(cpu, 0x8006834C, 0x80068340)
    }

    PSX_BH_BLOCK(cpu, 0x80068340, 2);
    {
        Blk B(cpu, 0x80068340u, 2);
        B.set(AT, 0x80000000u);
        B.op(PSX_RM(V1) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != 0x80000000u)
        PSX_BRANCH_END(cpu, 0x8006834C, 0x80068348)
    }

    PSX_BH_BLOCK(cpu, 0x80068348, 1);
    {
        Blk B(cpu, 0x80068348u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8006834C);

    PSX_BH_BLOCK(cpu, 0x8006834C, 25);
    {
        Blk B(cpu, 0x8006834Cu, 25);
        B.mflo(V0);
        B.sh(V0, R(T1) + 4u, T1);
        B.set(T2, kColourScale);
        store_colour(B, S2, R(SP) + 50u);
        store_colour(B, S3, R(SP) + 56u);
        store_colour(B, S4, R(SP) + 62u);
        B.pad();
    }
    PSX_GOTO(cpu, 0x800684CC);

    // Light 2: its row's three quotients (each division followed by the
    // guards, whose BREAK instructions do nothing), then its colour column.
    PSX_BH_BLOCK(cpu, 0x800683B0, 7);
    {
        Blk B(cpu, 0x800683B0u, 7);
        B.set(T1, R(SP) + 28u, PSX_RM(SP));
        start_division(B, 0u);
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0)
        PSX_BRANCH_END(cpu, 0x800683D0, 0x800683CC)
    }

    PSX_BH_BLOCK(cpu, 0x800683CC, 1);
    {
        Blk B(cpu, 0x800683CCu, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800683D0);

    PSX_BH_BLOCK(cpu, 0x800683D0, 3);
    {
        Blk B(cpu, 0x800683D0u, 3);
        B.set(AT, 0xFFFFFFFFu);
        B.op(PSX_RM(T0) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0xFFFFFFFFu)
        PSX_BRANCH_END(cpu, 0x800683E8, 0x800683DC)
    }

    PSX_BH_BLOCK(cpu, 0x800683DC, 2);
    {
        Blk B(cpu, 0x800683DCu, 2);
        B.set(AT, 0x80000000u);
        B.op(PSX_RM(V1) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != 0x80000000u)
        PSX_BRANCH_END(cpu, 0x800683E8, 0x800683E4)
    }

    PSX_BH_BLOCK(cpu, 0x800683E4, 1);
    {
        Blk B(cpu, 0x800683E4u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800683E8);

    PSX_BH_BLOCK(cpu, 0x800683E8, 10);
    {
        Blk B(cpu, 0x800683E8u, 10);
        B.mflo(V0);
        B.sh(V0, R(T1) + 0u, T1);
        start_division(B, 4u);
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0)
        PSX_BRANCH_END(cpu, 0x80068414, 0x80068410)
    }

    PSX_BH_BLOCK(cpu, 0x80068410, 1);
    {
        Blk B(cpu, 0x80068410u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068414);

    PSX_BH_BLOCK(cpu, 0x80068414, 3);
    {
        Blk B(cpu, 0x80068414u, 3);
        B.set(AT, 0xFFFFFFFFu);
        B.op(PSX_RM(T0) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0xFFFFFFFFu)
        PSX_BRANCH_END(cpu, 0x8006842C, 0x80068420)
    }

    PSX_BH_BLOCK(cpu, 0x80068420, 2);
    {
        Blk B(cpu, 0x80068420u, 2);
        B.set(AT, 0x80000000u);
        B.op(PSX_RM(V1) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != 0x80000000u)
        PSX_BRANCH_END(cpu, 0x8006842C, 0x80068428)
    }

    PSX_BH_BLOCK(cpu, 0x80068428, 1);
    {
        Blk B(cpu, 0x80068428u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8006842C);

    PSX_BH_BLOCK(cpu, 0x8006842C, 10);
    {
        Blk B(cpu, 0x8006842Cu, 10);
        B.mflo(V0);
        B.sh(V0, R(T1) + 2u, T1);
        start_division(B, 8u);
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0)
        PSX_BRANCH_END(cpu, 0x80068458, 0x80068454)
    }

    PSX_BH_BLOCK(cpu, 0x80068454, 1);
    {
        Blk B(cpu, 0x80068454u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068458);

    PSX_BH_BLOCK(cpu, 0x80068458, 3);
    {
        Blk B(cpu, 0x80068458u, 3);
        B.set(AT, 0xFFFFFFFFu);
        B.op(PSX_RM(T0) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0xFFFFFFFFu)
        PSX_BRANCH_END(cpu, 0x80068470, 0x80068464)
    }

    PSX_BH_BLOCK(cpu, 0x80068464, 2);
    {
        Blk B(cpu, 0x80068464u, 2);
        B.set(AT, 0x80000000u);
        B.op(PSX_RM(V1) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != 0x80000000u)
        PSX_BRANCH_END(cpu, 0x80068470, 0x8006846C)
    }

    PSX_BH_BLOCK(cpu, 0x8006846C, 1);
    {
        Blk B(cpu, 0x8006846Cu, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068470);

    PSX_BH_BLOCK(cpu, 0x80068470, 23);
    {
        Blk B(cpu, 0x80068470u, 23);
        B.mflo(V0);
        B.sh(V0, R(T1) + 4u, T1);
        B.set(T2, kColourScale);
        store_colour(B, S2, R(SP) + 52u);
        store_colour(B, S3, R(SP) + 58u);
        store_colour(B, S4, R(SP) + 64u);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800684CC);

    // The working copies back: the direction matrix here, the colours
    // through the colour-matrix store (which loads them).
    PSX_BH_BLOCK(cpu, 0x800684CC, 20);
    {
        Blk B(cpu, 0x800684CCu, 20);
        B.set(AT, 0x800B0000u);
        B.copy32(kLightDir, R(SP) + 16u, V0, AT, SP);
        B.set(A0, R(SP) + 48u, PSX_RM(SP));
        B.pad();
    }
    PSX_CALL(cpu, kFnSetColour, 0x8006851C);

    PSX_BH_BLOCK(cpu, 0x8006851C, 1);
    {
        Blk B(cpu, 0x8006851Cu, 1);
        B.set(V0, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068520);

    PSX_BH_BLOCK(cpu, 0x80068520, 9);
    {
        Blk B(cpu, 0x80068520u, 9);
        B.restore(RA, 172);
        B.restore(S4, 168);
        B.restore(S3, 164);
        B.restore(S2, 160);
        B.restore(S1, 156);
        B.restore(S0, 152);
        B.op(PSX_RM(RA));
        B.unframe(176u);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// Light matrix for a rotated model: a copy of the light-direction matrix
// times m, the geometry unit's transform saved around the product.
void func_80067B98(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80067B98);

    PSX_BH_BLOCK(cpu, 0x80067B98, 25);
    {
        Blk B(cpu, 0x80067B98u, 25);
        B.frame(64u);
        B.save(S0, 48);
        B.save(S1, 52);
        B.save(RA, 56);
        B.set(S1, R(A0), PSX_RM(A0));
        B.set(S0, R(SP) + 16u, PSX_RM(SP));
        B.set(AT, 0x800B0000u);
        B.copy32(R(S0), kLightDir, V0, S0, AT);
        B.pad();
    }
    PSX_CALL(cpu, kFnPush, 0x80067BFC);

    PSX_BH_BLOCK(cpu, 0x80067BFC, 4);
    {
        Blk B(cpu, 0x80067BFCu, 4);
        B.set(A0, R(S0), PSX_RM(S0));
        B.set(A1, R(S1), PSX_RM(S1));
        B.pad();
    }
    PSX_CALL(cpu, kFnProductA, 0x80067C0C);

    PSX_BH_BLOCK(cpu, 0x80067C0C, 2);
    {
        Blk B(cpu, 0x80067C0Cu, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnPop, 0x80067C14);

    PSX_BH_BLOCK(cpu, 0x80067C14, 2);
    {
        Blk B(cpu, 0x80067C14u, 2);
        B.set(A0, R(S0), PSX_RM(S0));
        B.pad();
    }
    PSX_CALL(cpu, kFnSetLight, 0x80067C1C);

    PSX_BH_BLOCK(cpu, 0x80067C1C, 6);
    {
        Blk B(cpu, 0x80067C1Cu, 6);
        B.restore(RA, 56);
        B.restore(S1, 52);
        B.restore(S0, 48);
        B.op(PSX_RM(RA));
        B.unframe(64u);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// Stores the light-colour matrix from a0 and loads it (from a0) into the
// geometry unit.
void func_80068544(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80068544);

    PSX_BH_BLOCK(cpu, 0x80068544, 22);
    {
        Blk B(cpu, 0x80068544u, 22);
        B.frame(24u);
        B.save(RA, 16);
        B.set(AT, 0x800B0000u);
        B.copy32(kLightColour, R(A0), V0, AT, A0);
        B.pad();
    }
    PSX_CALL(cpu, kFnSetColourRegs, 0x8006859C);

    PSX_BH_BLOCK(cpu, 0x8006859C, 4);
    {
        Blk B(cpu, 0x8006859Cu, 4);
        B.restore(RA, 16);
        B.op(PSX_RM(RA));
        B.unframe(24u);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// Copies the light-colour matrix to a0.
void func_800685AC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800685AC);

    PSX_BH_BLOCK(cpu, 0x800685AC, 20);
    {
        Blk B(cpu, 0x800685ACu, 20);
        B.set(AT, 0x800B0000u);
        B.copy32(R(A0), kLightColour, V0, A0, AT);
        B.op(PSX_RM(RA));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// The lighting-mode word: 0 to 3 stored, anything else printed and kept.
void func_800685FC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800685FC);

    PSX_BH_BLOCK(cpu, 0x800685FC, 5);
    {
        Blk B(cpu, 0x800685FCu, 5);
        B.frame(24u);
        B.save(RA, 16);
        B.set(A1, R(A0), PSX_RM(A0));
        B.set(V0, 1u);
        B.op(PSX_RM(A1) | PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(A1) == R(V0))
        PSX_BRANCH_END(cpu, 0x80068648, 0x80068610)
    }

    PSX_BH_BLOCK(cpu, 0x80068610, 3);
    {
        Blk B(cpu, 0x80068610u, 3);
        B.set(V1, static_cast<i32>(R(A1)) < 2 ? 1u : 0u, PSX_RM(A1));
        B.op(PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) == 0)
        PSX_BRANCH_END(cpu, 0x8006862C, 0x8006861C)
    }

    PSX_BH_BLOCK(cpu, 0x8006861C, 2);
    {
        Blk B(cpu, 0x8006861Cu, 2);
        B.op(PSX_RM(A1));
        B.pad();
        PSX_BRANCH_BEGIN(R(A1) == 0)
        PSX_BRANCH_END(cpu, 0x80068658, 0x80068624)
    }

    PSX_BH_BLOCK(cpu, 0x80068624, 2);
    {
        Blk B(cpu, 0x80068624u, 2);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80068668);

    PSX_BH_BLOCK(cpu, 0x8006862C, 3);
    {
        Blk B(cpu, 0x8006862Cu, 3);
        B.set(V0, 2u);
        B.op(PSX_RM(A1) | PSX_RM(V0));
        const bool two = R(A1) == R(V0);
        B.set(V0, 3u);
        B.pad();
        PSX_BRANCH_BEGIN(two)
        PSX_BRANCH_END(cpu, 0x80068648, 0x80068638)
    }

    PSX_BH_BLOCK(cpu, 0x80068638, 2);
    {
        Blk B(cpu, 0x80068638u, 2);
        B.op(PSX_RM(A1) | PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(A1) == R(V0))
        PSX_BRANCH_END(cpu, 0x80068648, 0x80068640)
    }

    PSX_BH_BLOCK(cpu, 0x80068640, 2);
    {
        Blk B(cpu, 0x80068640u, 2);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80068668);

    PSX_BH_BLOCK(cpu, 0x80068648, 4);
    {
        Blk B(cpu, 0x80068648u, 4);
        B.set(AT, 0x800C0000u);
        B.sw(A1, kLightMode);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80068678);

    PSX_BH_BLOCK(cpu, 0x80068658, 4);
    {
        Blk B(cpu, 0x80068658u, 4);
        B.set(AT, 0x800C0000u);
        B.sw(ZR, kLightMode);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80068678);

    PSX_BH_BLOCK(cpu, 0x80068668, 4);
    {
        Blk B(cpu, 0x80068668u, 4);
        B.set(A0, 0x80010000u);
        B.set(A0, kTextBadMode, PSX_RM(A0));
        B.pad();
    }
    PSX_CALL(cpu, kFnConsolePrint, 0x80068678);

    PSX_BH_BLOCK(cpu, 0x80068678, 4);
    {
        Blk B(cpu, 0x80068678u, 4);
        B.restore(RA, 16);
        B.op(PSX_RM(RA));
        B.unframe(24u);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// Ambient colour: r, g, b each shifted right by 4 for the background
// colour setter.
void func_80068688(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80068688);

    PSX_BH_BLOCK(cpu, 0x80068688, 6);
    {
        Blk B(cpu, 0x80068688u, 6);
        B.frame(24u);
        B.save(RA, 16);
        B.set(A0, psx_sra(R(A0), 4), PSX_RM(A0));
        B.set(A1, psx_sra(R(A1), 4), PSX_RM(A1));
        B.set(A2, psx_sra(R(A2), 4), PSX_RM(A2));
        B.pad();
    }
    PSX_CALL(cpu, kFnSetBack, 0x800686A0);

    PSX_BH_BLOCK(cpu, 0x800686A0, 4);
    {
        Blk B(cpu, 0x800686A0u, 4);
        B.restore(RA, 16);
        B.op(PSX_RM(RA));
        B.unframe(24u);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// Projection distance: a0 unchanged into H.
void func_80068048(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80068048);

    PSX_BH_BLOCK(cpu, 0x80068048, 4);
    {
        Blk B(cpu, 0x80068048u, 4);
        B.frame(24u);
        B.save(RA, 16);
        B.pad();
    }
    PSX_CALL(cpu, kFnSetH, 0x80068058);

    PSX_BH_BLOCK(cpu, 0x80068058, 4);
    {
        Blk B(cpu, 0x80068058u, 4);
        B.restore(RA, 16);
        B.op(PSX_RM(RA));
        B.unframe(24u);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}
