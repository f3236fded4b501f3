// The RAM kernel's fill routine (RAM 0x540): a run of guest memory set to
// one byte value, byte by byte for short runs and the ends, in 256-byte
// blocks of word stores in between. Its alignment table at 0x5A8 is image
// data read at run time.
#include "drv_common.h"
#include "drv_fill_rows.h"

using namespace psx_kernel;
using namespace psx_drv;

namespace {
constexpr u32 kAlignTable = 0x5A8u;
constexpr u32 kShortFill = 32u;
constexpr u32 kBlockBytes = 0x100u;
constexpr u32 kBlockWords = 64u;
}  // namespace

// a0 = destination, a1 = value, a2 = count; v0 = destination.
void VidaVIVO_func_00000540(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00000540);

    PSX_BH_BLOCK(cpu, 0xBFC1E514, 2);  // v0 = a0; count 0 returns
    R(V0) = R(A0);
    PSX_CYC_ESTIMATE(2);
    if (R(A2) == 0) PSX_GOTO(cpu, 0xBFC1E53C);
    PSX_GOTO(cpu, 0xBFC1E51C);

    PSX_BH_BLOCK(cpu, 0xBFC1E51C, 3);  // count < 32: byte fill; t0 = value copy
    R(V1) = R(A2) < kShortFill ? 1u : 0u;
    R(T0) = R(A1);
    PSX_CYC_ESTIMATE(3);
    if (R(V1) == 0) PSX_GOTO(cpu, 0xBFC1E540);
    PSX_GOTO(cpu, 0xBFC1E528);

    PSX_BH_BLOCK(cpu, 0xBFC1E528, 2);  // a2 = last address
    R(A2) = R(A0) + R(A2) - 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC1E530);

    PSX_BH_BLOCK(cpu, 0xBFC1E530, 3);  // byte loop up to and including a2
    psx_bh_sb(cpu, rom(0x55C), R(A0), A1, A0);
    PSX_CYC_ESTIMATE(2);
    {
        const bool more = R(A0) != R(A2);
        R(A0) += 1u;
        if (more) PSX_GOTO(cpu, 0xBFC1E530);
    }
    PSX_GOTO(cpu, 0xBFC1E53C);

    PSX_BH_BLOCK(cpu, 0xBFC1E53C, 1);  // return after a byte run
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));

    PSX_BH_BLOCK(cpu, 0xBFC1E540, 15);  // word path: pattern, counts, alignment
    R(T1) = (R(T0) << 8) | R(T0);
    R(A1) = R(T1) | (R(T1) << 16);
    R(V1) = R(A0) & 3u;
    R(A2) -= (4u - R(V1)) & 3u;
    R(T0) = R(A2) >> 8;
    R(T2) = kAlignTable + (R(V1) << 2);
    PSX_CYC_ESTIMATE(12);
    PSX_BH_LW_CHECKED(cpu, rom(0x59C), R(T2), T1, T2);
    PSX_CYC_ESTIMATE(2);
    switch (R(T1)) {
        case 0x5B8u: R(T1) = R(A2) & 0xFFu; PSX_GOTO(cpu, 0xBFC1E58C);
        case 0x5C0u: R(T1) = R(A2) & 0xFFu; PSX_GOTO(cpu, 0xBFC1E594);
        case 0x5C8u: R(T1) = R(A2) & 0xFFu; PSX_GOTO(cpu, 0xBFC1E59C);
        case 0x5D0u: R(T1) = R(A2) & 0xFFu; PSX_GOTO(cpu, 0xBFC1E5A4);
        default: PSX_LEAVE(cpu, R(T1));
    }

    PSX_BH_BLOCK(cpu, 0xBFC1E58C, 2);  // three leading bytes
    psx_bh_sb(cpu, rom(0x5B8), R(A0), A1, A0);
    R(A0) += 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1E594);
    PSX_BH_BLOCK(cpu, 0xBFC1E594, 2);  // two
    psx_bh_sb(cpu, rom(0x5C0), R(A0), A1, A0);
    R(A0) += 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1E59C);
    PSX_BH_BLOCK(cpu, 0xBFC1E59C, 2);  // one
    psx_bh_sb(cpu, rom(0x5C8), R(A0), A1, A0);
    R(A0) += 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1E5A4);

    PSX_BH_BLOCK(cpu, 0xBFC1E5A4, 1);  // block test
    PSX_CYC_ESTIMATE(1);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC1E6B4);
    PSX_GOTO(cpu, 0xBFC1E5A8);

    PSX_BH_BLOCK(cpu, 0xBFC1E5A8, 1);  // loop head
    R(T0) -= 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1E5AC);

    PSX_BH_BLOCK(cpu, 0xBFC1E5AC, 66);  // one block of 64 words, then the loop test
    for (u32 i = 0; i < kBlockWords; ++i) PSX_BH_SW_CHECKED(cpu, rom(0x5D8 + 4 * i), R(A0) + 4u * i, A1, A0);
    R(A0) += kBlockBytes;
    PSX_CYC_ESTIMATE(2);
    if (R(T0) != 0) PSX_GOTO(cpu, 0xBFC1E5A8);
    PSX_GOTO(cpu, 0xBFC1E6B4);

    PSX_BH_BLOCK(cpu, 0xBFC1E6B4, 2);  // tail test; a2 = a0 + tail
    {
        const bool none = R(T1) == 0;
        R(A2) = R(A0) + R(T1);
        PSX_CYC_ESTIMATE(2);
        if (none) PSX_GOTO(cpu, 0xBFC1E6C4);
    }
    PSX_GOTO(cpu, 0xBFC1E6BC);

    PSX_BH_BLOCK(cpu, 0xBFC1E6BC, 2);  // the tail through the byte loop
    R(A2) -= 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC1E530);

    PSX_BH_BLOCK(cpu, 0xBFC1E6C4, 2);  // return
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));

    PSX_FN_END();
}
