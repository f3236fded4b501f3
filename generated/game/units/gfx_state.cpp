// The game's graphics library unit "gfx", fragment "state": GPU state
// words (draw mode 0xE1, texture window 0xE2, drawing-area corners 0xE3
// and 0xE4, drawing offset 0xE5), the horizontal display start of the
// wide-layout GPUs, and the five state-primitive initialisers. GPU types 1
// and 2 take the wide layout, every other type the standard one.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "gfx_rows.h"
#include "gfx_common.h"

using namespace gfx;

namespace {
constexpr u32 kReverseFlag = 0x800A747Fu;
constexpr u32 kFnDrawMode = 0x80064CC0u, kFnWindow = 0x80064EF4u, kFnAreaTopLeft = 0x80064D18u;
constexpr u32 kFnAreaBottomRight = 0x80064DE4u, kFnOffset = 0x80064EB0u;
constexpr u32 kPrimLength = 2u;
constexpr u32 kVramSpan = 1024u;
}  // namespace

#define R(n) cpu->gpr[n]

// v0 = 1 for the wide layout: (type - 1) < 2 unsigned.
static inline void wide_layout(Blk& B) {
    CPUState* cpu = B.cpu;
    B.lbu(V0, kGpuType);
    B.set(V0, R(V0) - 1u, PSX_RM(V0));
    B.set(V0, R(V0) < 2u ? 1u : 0u, PSX_RM(V0));
}

// The draw-mode word: a0 draw on display, a1 dither, a2 texture page.
void func_80064CC0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80064CC0);

    PSX_BH_BLOCK(cpu, 0x80064CC0, 7);
    {
        Blk B(cpu, 0x80064CC0u, 7);
        wide_layout(B);
        B.set(V1, 0xE1000000u);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80064CF8, 0x80064CDC)
    }

    PSX_BH_BLOCK(cpu, 0x80064CDC, 2);
    {
        Blk B(cpu, 0x80064CDCu, 2);
        const bool plain = R(A1) == 0;
        B.op(PSX_RM(A1));
        B.set(A2, R(A2) & 0x27FFu, PSX_RM(A2));
        B.pad();
        PSX_BRANCH_BEGIN(plain)
        PSX_BRANCH_END(cpu, 0x80064CE8, 0x80064CE4)
    }

    PSX_BH_BLOCK(cpu, 0x80064CE4, 1);
    {
        Blk B(cpu, 0x80064CE4u, 1);
        B.set(V1, R(V1) | 0x800u, PSX_RM(V1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064CE8);

    PSX_BH_BLOCK(cpu, 0x80064CE8, 2);
    {
        Blk B(cpu, 0x80064CE8u, 2);
        B.pad();
        PSX_BRANCH_BEGIN(R(A0) == 0)
        PSX_BRANCH_END(cpu, 0x80064D10, 0x80064CF0)
    }

    PSX_BH_BLOCK(cpu, 0x80064CF0, 2);
    {
        Blk B(cpu, 0x80064CF0u, 2);
        B.op(0);
        B.set(A2, R(A2) | 0x1000u, PSX_RM(A2));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80064D10);

    PSX_BH_BLOCK(cpu, 0x80064CF8, 2);
    {
        Blk B(cpu, 0x80064CF8u, 2);
        const bool plain = R(A1) == 0;
        B.op(PSX_RM(A1));
        B.set(A2, R(A2) & 0x9FFu, PSX_RM(A2));
        B.pad();
        PSX_BRANCH_BEGIN(plain)
        PSX_BRANCH_END(cpu, 0x80064D04, 0x80064D00)
    }

    PSX_BH_BLOCK(cpu, 0x80064D00, 1);
    {
        Blk B(cpu, 0x80064D00u, 1);
        B.set(V1, R(V1) | 0x200u, PSX_RM(V1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064D04);

    PSX_BH_BLOCK(cpu, 0x80064D04, 2);
    {
        Blk B(cpu, 0x80064D04u, 2);
        B.pad();
        PSX_BRANCH_BEGIN(R(A0) == 0)
        PSX_BRANCH_END(cpu, 0x80064D10, 0x80064D0C)
    }

    PSX_BH_BLOCK(cpu, 0x80064D0C, 1);
    {
        Blk B(cpu, 0x80064D0Cu, 1);
        B.set(A2, R(A2) | 0x400u, PSX_RM(A2));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064D10);

    PSX_BH_BLOCK(cpu, 0x80064D10, 2);
    {
        Blk B(cpu, 0x80064D10u, 2);
        B.op(PSX_RM(RA));
        B.set(V0, R(V1) | R(A2), PSX_RM(V1) | PSX_RM(A2));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Drawing-area top-left word: (a0, a1) clamped to 0..limit - 1.
void func_80064D18(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80064D18);

    PSX_BH_BLOCK(cpu, 0x80064D18, 5);
    {
        Blk B(cpu, 0x80064D18u, 5);
        B.set(SP, R(SP) - 16u, PSX_RM(SP));
        B.set(A0, sext16(R(A0)), PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(lt(R(A0), 0))
        PSX_BRANCH_END(cpu, 0x80064D54, 0x80064D2C)
    }

    PSX_BH_BLOCK(cpu, 0x80064D2C, 8);
    {
        Blk B(cpu, 0x80064D2Cu, 8);
        B.lh(V1, kWidthLimit);
        B.set(V1, R(V1) - 1u, PSX_RM(V1));
        B.set(V0, lt(R(V1), R(A0)) ? 1u : 0u, PSX_RM(V1) | PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80064D58, 0x80064D4C)
    }

    PSX_BH_BLOCK(cpu, 0x80064D4C, 2);
    {
        Blk B(cpu, 0x80064D4Cu, 2);
        B.op(0);
        B.set(A0, R(V1), PSX_RM(V1));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80064D58);

    PSX_BH_BLOCK(cpu, 0x80064D54, 1);
    {
        Blk B(cpu, 0x80064D54u, 1);
        B.set(A0, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064D58);

    PSX_BH_BLOCK(cpu, 0x80064D58, 5);
    {
        Blk B(cpu, 0x80064D58u, 5);
        B.set(A1, sext16(R(A1)), PSX_RM(A1));
        B.pad();
        PSX_BRANCH_BEGIN(lt(R(A1), 0))
        PSX_BRANCH_END(cpu, 0x80064D94, 0x80064D6C)
    }

    PSX_BH_BLOCK(cpu, 0x80064D6C, 8);
    {
        Blk B(cpu, 0x80064D6Cu, 8);
        B.lh(V1, kHeightLimit);
        B.set(V1, R(V1) - 1u, PSX_RM(V1));
        B.set(V0, lt(R(V1), R(A1)) ? 1u : 0u, PSX_RM(V1) | PSX_RM(A1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80064D98, 0x80064D8C)
    }

    PSX_BH_BLOCK(cpu, 0x80064D8C, 2);
    {
        Blk B(cpu, 0x80064D8Cu, 2);
        B.op(0);
        B.set(A1, R(V1), PSX_RM(V1));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80064D98);

    PSX_BH_BLOCK(cpu, 0x80064D94, 1);
    {
        Blk B(cpu, 0x80064D94u, 1);
        B.set(A1, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064D98);

    PSX_BH_BLOCK(cpu, 0x80064D98, 7);
    {
        Blk B(cpu, 0x80064D98u, 7);
        wide_layout(B);
        B.pad();
        R(V1) = 0xE3000000u;
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80064DC4, 0x80064DB4)
    }

    PSX_BH_BLOCK(cpu, 0x80064DB4, 4);
    {
        Blk B(cpu, 0x80064DB4u, 4);
        B.set(V0, (R(A1) & 0xFFFu) << 12, PSX_RM(A1));
        B.op(0);
        B.set(A0, R(A0) & 0xFFFu, PSX_RM(A0));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80064DCC);

    PSX_BH_BLOCK(cpu, 0x80064DC4, 2);
    {
        Blk B(cpu, 0x80064DC4u, 2);
        B.set(V0, (R(A1) & 0x3FFu) << 10, PSX_RM(A1));
        B.set(A0, R(A0) & 0x3FFu, PSX_RM(A0));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064DCC);

    PSX_BH_BLOCK(cpu, 0x80064DCC, 6);
    {
        Blk B(cpu, 0x80064DCCu, 6);
        B.set(V0, R(V0) | R(A0), PSX_RM(V0) | PSX_RM(A0));
        B.set(V0, R(V0) | R(V1), PSX_RM(V0) | PSX_RM(V1));
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 16u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Drawing-area bottom-right word: as the top-left one with 0xE4.
void func_80064DE4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80064DE4);

    PSX_BH_BLOCK(cpu, 0x80064DE4, 5);
    {
        Blk B(cpu, 0x80064DE4u, 5);
        B.set(SP, R(SP) - 16u, PSX_RM(SP));
        B.set(A0, sext16(R(A0)), PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(lt(R(A0), 0))
        PSX_BRANCH_END(cpu, 0x80064E20, 0x80064DF8)
    }

    PSX_BH_BLOCK(cpu, 0x80064DF8, 8);
    {
        Blk B(cpu, 0x80064DF8u, 8);
        B.lh(V1, kWidthLimit);
        B.set(V1, R(V1) - 1u, PSX_RM(V1));
        B.set(V0, lt(R(V1), R(A0)) ? 1u : 0u, PSX_RM(V1) | PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80064E24, 0x80064E18)
    }

    PSX_BH_BLOCK(cpu, 0x80064E18, 2);
    {
        Blk B(cpu, 0x80064E18u, 2);
        B.op(0);
        B.set(A0, R(V1), PSX_RM(V1));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80064E24);

    PSX_BH_BLOCK(cpu, 0x80064E20, 1);
    {
        Blk B(cpu, 0x80064E20u, 1);
        B.set(A0, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064E24);

    PSX_BH_BLOCK(cpu, 0x80064E24, 5);
    {
        Blk B(cpu, 0x80064E24u, 5);
        B.set(A1, sext16(R(A1)), PSX_RM(A1));
        B.pad();
        PSX_BRANCH_BEGIN(lt(R(A1), 0))
        PSX_BRANCH_END(cpu, 0x80064E60, 0x80064E38)
    }

    PSX_BH_BLOCK(cpu, 0x80064E38, 8);
    {
        Blk B(cpu, 0x80064E38u, 8);
        B.lh(V1, kHeightLimit);
        B.set(V1, R(V1) - 1u, PSX_RM(V1));
        B.set(V0, lt(R(V1), R(A1)) ? 1u : 0u, PSX_RM(V1) | PSX_RM(A1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80064E64, 0x80064E58)
    }

    PSX_BH_BLOCK(cpu, 0x80064E58, 2);
    {
        Blk B(cpu, 0x80064E58u, 2);
        B.op(0);
        B.set(A1, R(V1), PSX_RM(V1));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80064E64);

    PSX_BH_BLOCK(cpu, 0x80064E60, 1);
    {
        Blk B(cpu, 0x80064E60u, 1);
        B.set(A1, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064E64);

    PSX_BH_BLOCK(cpu, 0x80064E64, 7);
    {
        Blk B(cpu, 0x80064E64u, 7);
        wide_layout(B);
        B.pad();
        R(V1) = 0xE4000000u;
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80064E90, 0x80064E80)
    }

    PSX_BH_BLOCK(cpu, 0x80064E80, 4);
    {
        Blk B(cpu, 0x80064E80u, 4);
        B.set(V0, (R(A1) & 0xFFFu) << 12, PSX_RM(A1));
        B.op(0);
        B.set(A0, R(A0) & 0xFFFu, PSX_RM(A0));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80064E98);

    PSX_BH_BLOCK(cpu, 0x80064E90, 2);
    {
        Blk B(cpu, 0x80064E90u, 2);
        B.set(V0, (R(A1) & 0x3FFu) << 10, PSX_RM(A1));
        B.set(A0, R(A0) & 0x3FFu, PSX_RM(A0));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064E98);

    PSX_BH_BLOCK(cpu, 0x80064E98, 6);
    {
        Blk B(cpu, 0x80064E98u, 6);
        B.set(V0, R(V0) | R(A0), PSX_RM(V0) | PSX_RM(A0));
        B.set(V0, R(V0) | R(V1), PSX_RM(V0) | PSX_RM(V1));
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 16u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Drawing-offset word: no clamping, fields of 11 (12) bits.
void func_80064EB0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80064EB0);

    PSX_BH_BLOCK(cpu, 0x80064EB0, 7);
    {
        Blk B(cpu, 0x80064EB0u, 7);
        wide_layout(B);
        B.pad();
        R(V1) = 0xE5000000u;
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80064EDC, 0x80064ECC)
    }

    PSX_BH_BLOCK(cpu, 0x80064ECC, 4);
    {
        Blk B(cpu, 0x80064ECCu, 4);
        B.set(V0, (R(A1) & 0xFFFu) << 12, PSX_RM(A1));
        B.op(0);
        B.set(A0, R(A0) & 0xFFFu, PSX_RM(A0));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80064EE4);

    PSX_BH_BLOCK(cpu, 0x80064EDC, 2);
    {
        Blk B(cpu, 0x80064EDCu, 2);
        B.set(V0, (R(A1) & 0x7FFu) << 11, PSX_RM(A1));
        B.set(A0, R(A0) & 0x7FFu, PSX_RM(A0));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064EE4);

    PSX_BH_BLOCK(cpu, 0x80064EE4, 4);
    {
        Blk B(cpu, 0x80064EE4u, 4);
        B.set(V0, R(V0) | R(A0), PSX_RM(V0) | PSX_RM(A0));
        B.op(PSX_RM(RA));
        B.set(V0, R(V0) | R(V1), PSX_RM(V0) | PSX_RM(V1));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Texture-window word of the rectangle at a0 (0 for a null address).
void func_80064EF4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80064EF4);

    PSX_BH_BLOCK(cpu, 0x80064EF4, 2);
    {
        Blk B(cpu, 0x80064EF4u, 2);
        const bool some = R(A0) != 0;
        B.op(PSX_RM(A0));
        B.set(SP, R(SP) - 16u, PSX_RM(SP));
        B.pad();
        PSX_BRANCH_BEGIN(some)
        PSX_BRANCH_END(cpu, 0x80064F04, 0x80064EFC)
    }

    PSX_BH_BLOCK(cpu, 0x80064EFC, 2);
    {
        Blk B(cpu, 0x80064EFCu, 2);
        B.op(0);
        B.set(V0, 0);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80064F6C);

    // Offsets from the low bytes of x and y, masks from -w and -h, all in
    // 8-pixel units; the frame words are written and never read.
    PSX_BH_BLOCK(cpu, 0x80064F04, 26);
    {
        Blk B(cpu, 0x80064F04u, 26);
        B.lbu(V0, R(A0), A0);
        B.set(V0, R(V0) >> 3, PSX_RM(V0));
        B.sw(V0, R(SP), SP);
        B.lh(V1, R(A0) + 4u, A0);
        B.set(V1, ((0u - R(V1)) & 0xFFu) >> 3, PSX_RM(V1));
        B.sw(V1, R(SP) + 8u, SP);
        B.lbu(A1, R(A0) + 2u, A0);
        B.set(A1, R(A1) >> 3, PSX_RM(A1));
        B.sw(A1, R(SP) + 4u, SP);
        B.lh(A2, R(A0) + 6u, A0);
        B.set(A2, ((0u - R(A2)) & 0xFFu) >> 3, PSX_RM(A2));
        B.set(A3, 0xE2000000u | (R(A1) << 15) | (R(V0) << 10) | (R(A2) << 5) | R(V1),
              PSX_RM(A1) | PSX_RM(V0) | PSX_RM(A2) | PSX_RM(V1));
        B.sw(A2, R(SP) + 12u, SP);
        B.set(V0, R(A3), PSX_RM(A3));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064F6C);

    PSX_BH_BLOCK(cpu, 0x80064F6C, 3);
    {
        Blk B(cpu, 0x80064F6Cu, 3);
        B.op(0);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 16u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Horizontal display start of the DispEnvRecord at a0 for GPU types 1 and
// 2 (the reverse flag mirrors it); x for every other type.
void func_80064F78(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80064F78);

    PSX_BH_BLOCK(cpu, 0x80064F78, 5);
    {
        Blk B(cpu, 0x80064F78u, 5);
        B.lbu(V1, kGpuType);
        B.set(V0, 1);
        const bool one = R(V1) == 1u;
        B.op(PSX_RM(V1) | PSX_RM(V0));
        B.set(V0, 2);
        B.pad();
        PSX_BRANCH_BEGIN(one)
        PSX_BRANCH_END(cpu, 0x80064FC4, 0x80064F8C)
    }

    PSX_BH_BLOCK(cpu, 0x80064F8C, 2);
    {
        Blk B(cpu, 0x80064F8Cu, 2);
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) == R(V0))
        PSX_BRANCH_END(cpu, 0x80064F9C, 0x80064F94)
    }

    PSX_BH_BLOCK(cpu, 0x80064F94, 2);
    {
        Blk B(cpu, 0x80064F94u, 2);
        B.pad();
    }
    PSX_GOTO(cpu, 0x8006501C);

    PSX_BH_BLOCK(cpu, 0x80064F9C, 5);
    {
        Blk B(cpu, 0x80064F9Cu, 5);
        B.lbu(V0, kReverseFlag);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80064FFC, 0x80064FB0)
    }

    PSX_BH_BLOCK(cpu, 0x80064FB0, 2);
    {
        Blk B(cpu, 0x80064FB0u, 2);
        B.lh(V0, R(A0), A0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80064FB8);

    PSX_BH_BLOCK(cpu, 0x80064FB8, 3);
    {
        Blk B(cpu, 0x80064FB8u, 3);
        B.set(V1, R(V0) >> 31, PSX_RM(V0));
        B.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        B.set(V0, psx_sra(R(V0), 1), PSX_RM(V0));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80065020);

    PSX_BH_BLOCK(cpu, 0x80064FC4, 5);
    {
        Blk B(cpu, 0x80064FC4u, 5);
        B.lbu(V0, kReverseFlag);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x8006501C, 0x80064FD8)
    }

    // Type 1, reversed: 1024 - w - x.
    PSX_BH_BLOCK(cpu, 0x80064FD8, 9);
    {
        Blk B(cpu, 0x80064FD8u, 9);
        B.lh(V1, R(A0) + 4u, A0);
        B.lh(A1, R(A0), A0);
        B.set(V0, kVramSpan - R(V1), PSX_RM(V1));
        B.set(V0, R(V0) - R(A1), PSX_RM(V0) | PSX_RM(A1));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80065020);

    // Type 2, reversed: 1024 - w / 2 - x.
    PSX_BH_BLOCK(cpu, 0x80064FFC, 8);
    {
        Blk B(cpu, 0x80064FFCu, 8);
        B.lh(V1, R(A0) + 4u, A0);
        B.set(V0, R(V1) >> 31, PSX_RM(V1));
        B.set(V1, psx_sra(R(V1) + R(V0), 1), PSX_RM(V1) | PSX_RM(V0));
        B.lh(A1, R(A0), A0);
        B.set(V0, kVramSpan - R(V1), PSX_RM(V1));
        B.set(V0, R(V0) - R(A1), PSX_RM(V0) | PSX_RM(A1));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80065020);

    PSX_BH_BLOCK(cpu, 0x8006501C, 1);
    {
        Blk B(cpu, 0x8006501Cu, 1);
        B.lh(V0, R(A0), A0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80065020);

    PSX_BH_BLOCK(cpu, 0x80065020, 2);
    {
        Blk B(cpu, 0x80065020u, 2);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Length byte 2 of the primitive at s0.
static inline void prim_length(Blk& B, u32 base) {
    B.set(V0, kPrimLength);
    B.sb(V0, B.r(base) + 3u, base);
}

static inline void open2(Blk& B) {
    CPUState* cpu = B.cpu;
    B.set(SP, R(SP) - 24u, PSX_RM(SP));
    B.save(S0, 16);
    B.set(S0, R(A0), PSX_RM(A0));
    B.save(RA, 20);
}

// Word 1 = v0, word 2 = 0, then the return.
static inline void close2(Blk& B) {
    CPUState* cpu = B.cpu;
    B.sw(V0, R(S0) + 4u, S0);
    B.sw(ZR, R(S0) + 8u, S0);
    B.restore(RA, 20);
    B.restore(S0, 16);
    B.op(PSX_RM(RA));
    B.set(SP, R(SP) + 24u, PSX_RM(SP));
    B.pad();
}

// Texture-window primitive: a0 primitive, a1 rectangle or 0.
void func_80064690(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80064690);

    PSX_BH_BLOCK(cpu, 0x80064690, 8);
    {
        Blk B(cpu, 0x80064690u, 8);
        open2(B);
        B.set(A0, R(A1), PSX_RM(A1));
        B.op(PSX_RM(RA));
        prim_length(B, S0);
        B.pad();
    }
    PSX_CALL(cpu, kFnWindow, 0x800646B0);

    PSX_BH_BLOCK(cpu, 0x800646B0, 7);
    {
        Blk B(cpu, 0x800646B0u, 7);
        close2(B);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Drawing-area primitive: a0 primitive, a1 rectangle.
void func_800646CC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800646CC);

    PSX_BH_BLOCK(cpu, 0x800646CC, 12);
    {
        Blk B(cpu, 0x800646CCu, 12);
        B.set(SP, R(SP) - 32u, PSX_RM(SP));
        B.save(S0, 16);
        B.set(S0, R(A0), PSX_RM(A0));
        B.save(S1, 20);
        B.set(S1, R(A1), PSX_RM(A1));
        B.save(RA, 24);
        prim_length(B, S0);
        B.lh(A0, R(S1), S1);
        B.op(PSX_RM(RA));
        B.lh(A1, R(S1) + 2u, S1);
        B.pad();
    }
    PSX_CALL(cpu, kFnAreaTopLeft, 0x800646FC);

    PSX_BH_BLOCK(cpu, 0x800646FC, 14);
    {
        Blk B(cpu, 0x800646FCu, 14);
        B.sw(V0, R(S0) + 4u, S0);
        B.lhu(A0, R(S1), S1);
        B.lhu(V0, R(S1) + 4u, S1);
        B.lhu(A1, R(S1) + 2u, S1);
        B.lhu(V1, R(S1) + 6u, S1);
        B.set(A0, R(A0) + R(V0) - 1u, PSX_RM(A0) | PSX_RM(V0));
        B.set(A1, R(A1) + R(V1) - 1u, PSX_RM(A1) | PSX_RM(V1));
        B.set(A0, sext16(R(A0)), PSX_RM(A0));
        B.set(A1, sext16(R(A1)), PSX_RM(A1));
        B.pad();
    }
    PSX_CALL(cpu, kFnAreaBottomRight, 0x80064734);

    PSX_BH_BLOCK(cpu, 0x80064734, 7);
    {
        Blk B(cpu, 0x80064734u, 7);
        B.sw(V0, R(S0) + 8u, S0);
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

// Drawing-offset primitive: a0 primitive, a1 point.
void func_80064750(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80064750);

    PSX_BH_BLOCK(cpu, 0x80064750, 10);
    {
        Blk B(cpu, 0x80064750u, 10);
        open2(B);
        prim_length(B, S0);
        B.lh(A0, R(A1), A1);
        B.op(PSX_RM(RA));
        B.lh(A1, R(A1) + 2u, A1);
        B.pad();
    }
    PSX_CALL(cpu, kFnOffset, 0x80064778);

    PSX_BH_BLOCK(cpu, 0x80064778, 7);
    {
        Blk B(cpu, 0x80064778u, 7);
        close2(B);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Mask primitive: a0 primitive, a1 check-mask flag, a2 set-mask flag.
void func_80064794(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80064794);

    PSX_BH_BLOCK(cpu, 0x80064794, 4);
    {
        Blk B(cpu, 0x80064794u, 4);
        prim_length(B, A0);
        const bool plain = R(A1) == 0;
        B.op(PSX_RM(A1));
        B.set(V0, 0xE6000000u);
        B.pad();
        PSX_BRANCH_BEGIN(plain)
        PSX_BRANCH_END(cpu, 0x800647A8, 0x800647A4)
    }

    PSX_BH_BLOCK(cpu, 0x800647A4, 1);
    {
        Blk B(cpu, 0x800647A4u, 1);
        B.set(V0, R(V0) | 2u, PSX_RM(V0));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800647A8);

    PSX_BH_BLOCK(cpu, 0x800647A8, 2);
    {
        Blk B(cpu, 0x800647A8u, 2);
        B.pad();
        PSX_BRANCH_BEGIN(R(A2) == 0)
        PSX_BRANCH_END(cpu, 0x800647B4, 0x800647B0)
    }

    PSX_BH_BLOCK(cpu, 0x800647B0, 1);
    {
        Blk B(cpu, 0x800647B0u, 1);
        B.set(V0, R(V0) | 1u, PSX_RM(V0));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800647B4);

    PSX_BH_BLOCK(cpu, 0x800647B4, 3);
    {
        Blk B(cpu, 0x800647B4u, 3);
        B.sw(V0, R(A0) + 4u, A0);
        B.op(PSX_RM(RA));
        B.sw(ZR, R(A0) + 8u, A0);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Draw-mode primitive: a0 primitive, a1 draw on display, a2 dither, a3
// texture page, fifth argument a texture-window rectangle or 0.
void func_800647C0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800647C0);

    PSX_BH_BLOCK(cpu, 0x800647C0, 12);
    {
        Blk B(cpu, 0x800647C0u, 12);
        B.set(SP, R(SP) - 32u, PSX_RM(SP));
        B.save(S0, 16);
        B.set(S0, R(A0), PSX_RM(A0));
        B.save(S1, 20);
        B.restore(S1, 48);
        B.save(RA, 24);
        B.set(A0, R(A1), PSX_RM(A1));
        B.set(A1, R(A2), PSX_RM(A2));
        B.set(A2, R(A3) & 0xFFFFu, PSX_RM(A3));
        B.set(V0, kPrimLength);
        B.op(PSX_RM(RA));
        B.sb(V0, R(S0) + 3u, S0);
        B.pad();
    }
    PSX_CALL(cpu, kFnDrawMode, 0x800647F0);

    PSX_BH_BLOCK(cpu, 0x800647F0, 3);
    {
        Blk B(cpu, 0x800647F0u, 3);
        B.sw(V0, R(S0) + 4u, S0);
        B.op(PSX_RM(RA));
        B.set(A0, R(S1), PSX_RM(S1));
        B.pad();
    }
    PSX_CALL(cpu, kFnWindow, 0x800647FC);

    PSX_BH_BLOCK(cpu, 0x800647FC, 7);
    {
        Blk B(cpu, 0x800647FCu, 7);
        B.sw(V0, R(S0) + 8u, S0);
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
