// The game's extended graphics library unit "xgfx", fragment "model": a
// loaded model block mapped once (object-record offsets to addresses), an
// object handle linked to one object, and a texture image's header read
// into an image-information record.
#include "runtime/core/compiled_unit.h"
#include "xgfx_rows.h"
#include "xgfx_common.h"

using namespace xgfx;

#define R(n) cpu->gpr[n]

// Maps the model block a0 unless its flag bit 0 says it is mapped: the
// vertex, primitive and normal offsets of every object record become
// addresses (offsets count from object record 0, the block + 8).
void func_80067FD0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80067FD0);

    PSX_BH_BLOCK(cpu, 0x80067FD0, 5);
    {
        Blk B(cpu, 0x80067FD0u, 5);
        B.frame(8u);
        B.lw(V0, R(A0), A0);
        B.op(0);
        B.set(V1, R(V0) & 1u, PSX_RM(V0));
        B.op(PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != 0)
        PSX_BRANCH_END(cpu, 0x8006803C, 0x80067FE4)
    }

    PSX_BH_BLOCK(cpu, 0x80067FE4, 8);
    {
        Blk B(cpu, 0x80067FE4u, 8);
        B.set(V0, R(V0) | 1u, PSX_RM(V0));
        B.sw(V0, R(A0), A0);
        B.lw(A1, R(A0) + 4u, A0);
        B.set(A2, R(A0) + 8u, PSX_RM(A0));
        B.set(T0, R(A2), PSX_RM(A2));
        B.op(PSX_RM(A1));
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(A1)) <= 0)
        PSX_BRANCH_END(cpu, 0x8006803C, 0x80068004)
    }

    PSX_BH_BLOCK(cpu, 0x80068004, 1);
    {
        Blk B(cpu, 0x80068004u, 1);
        B.set(V1, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068008);

    PSX_BH_BLOCK(cpu, 0x80068008, 13);
    {
        Blk B(cpu, 0x80068008u, 13);
        B.set(V1, R(V1) + 1u, PSX_RM(V1));
        for (u32 off : {0u, 16u, 8u}) {
            B.lw(T1, R(T0) + off, T0);
            B.set(T1, R(T1) + R(A2), PSX_RM(T1) | PSX_RM(A2));
            B.sw(T1, R(T0) + off, T0);
        }
        B.set(V0, static_cast<i32>(R(V1)) < static_cast<i32>(R(A1)) ? 1u : 0u, PSX_RM(V1) | PSX_RM(A1));
        B.op(PSX_RM(V0));
        B.set(T0, R(T0) + 28u, PSX_RM(T0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80068008, 0x8006803C)
    }

    PSX_BH_BLOCK(cpu, 0x8006803C, 3);
    {
        Blk B(cpu, 0x8006803Cu, 3);
        B.op(PSX_RM(RA));
        B.unframe(8u);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// Links handle a1 to object a2 of the mapped block whose record 0 is at a0
// and resets the handle's attribute.
void func_80069504(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80069504);

    PSX_BH_BLOCK(cpu, 0x80069504, 7);
    {
        Blk B(cpu, 0x80069504u, 7);
        B.set(V0, R(A2) << 3, PSX_RM(A2));
        B.set(V0, R(V0) - R(A2), PSX_RM(V0) | PSX_RM(A2));
        B.set(V0, R(V0) << 2, PSX_RM(V0));
        B.set(V0, R(V0) + R(A0), PSX_RM(V0) | PSX_RM(A0));
        B.sw(V0, R(A1) + 8u, A1);
        B.op(PSX_RM(RA));
        B.sw(ZR, R(A1), A1);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

namespace {

// The x, y, w, h halfwords of a block's rectangle (at src + 4) into dst,
// then the data address (src + 12) into the word at ptr.
inline void copy_rect(Blk& B, u32 dst, u32 src, u32 ptr) {
    for (u32 k = 0; k < 8u; k += 2u) {
        B.lhu(V0, src + 4u + k, A2);
        B.sh(V0, dst + k, A1);
    }
    [[maybe_unused]] CPUState* cpu = B.cpu;
    B.set(V0, src + 12u, PSX_RM(A2));
    B.sw(V0, ptr, A1);
}

}  // namespace

// Reads the header of texture image a0 (its flags word) into the image
// information record a1: the pixel block, and the CLUT block when flag bit
// 3 says one comes first.
void func_80068754(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80068754);

    PSX_BH_BLOCK(cpu, 0x80068754, 7);
    {
        Blk B(cpu, 0x80068754u, 7);
        B.lw(V0, R(A0), A0);
        B.op(0);
        B.sw(V0, R(A1), A1);
        B.set(V1, R(V0) & 8u, PSX_RM(V0));
        B.op(PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) == 0)
        PSX_BRANCH_END(cpu, 0x800687F8, 0x80068770)
    }

    PSX_BH_BLOCK(cpu, 0x80068770, 34);
    {
        Blk B(cpu, 0x80068770u, 34);
        B.set(A2, R(A0) + 4u, PSX_RM(A0));
        B.lw(V1, R(A2), A2);
        copy_rect(B, R(A1) + 16u, R(A2), R(A1) + 24u);
        B.set(V1, R(V1) & ~3u, PSX_RM(V1));
        B.set(A2, R(A2) + R(V1), PSX_RM(A2) | PSX_RM(V1));
        copy_rect(B, R(A1) + 4u, R(A2), R(A1) + 12u);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80068830);

    PSX_BH_BLOCK(cpu, 0x800687F8, 14);
    {
        Blk B(cpu, 0x800687F8u, 14);
        B.set(A2, R(A0) + 4u, PSX_RM(A0));
        copy_rect(B, R(A1) + 4u, R(A2), R(A1) + 12u);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068830);

    PSX_BH_BLOCK(cpu, 0x80068830, 2);
    {
        Blk B(cpu, 0x80068830u, 2);
        B.op(PSX_RM(RA));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}
