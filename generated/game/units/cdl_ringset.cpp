// The stream ring set: the first routine of the CD-ROM library's streaming
// interface, placed before the library's start-up in the first unit.
#include "cdl_common.h"
#include "unit_d_rows.h"

using namespace cdl;

// a0 the ring base, a1 its size in sectors; then the ring clear.
void func_80077FF0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80077FF0);
    PSX_BH_BLOCK(cpu, 0x80077FF0, 8);
    {
        Blk b(cpu, 0x80077FF0, 8);
        b.sp_add(0u - 24u);
        b.sw(RA, R(SP) + 16u, SP);
        b.swa(A0, kRingBase);
        b.swa(A1, kRingSize);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, 0x8007B0C4u, 0x80078010);
    PSX_BH_BLOCK(cpu, 0x80078010, 4);
    {
        Blk b(cpu, 0x80078010, 4);
        b.lw(RA, R(SP) + 16u, SP);
        b.op(0);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
