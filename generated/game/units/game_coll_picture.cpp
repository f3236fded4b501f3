// The unit "game_coll", fragment "picture": the setter of PictureFormatWord
// and its two companion words, and the upload of the 320 x 240 still
// picture of the load buffer into one half of the frame buffer through the
// graphics library's queued RAM-to-VRAM transfer.
#include "game_coll_frame.h"
#include "game_coll_rows.h"

using namespace gcoll;

#define R(n) cpu->gpr[n]

void func_8004F7D8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004F7D8);

    PSX_BH_BLOCK(cpu, 0x8004F7D8, 8);
    {
        Blk b(cpu, 0x8004F7D8);
        b.sw_g(A0, kPictureWordA);
        b.sw_g(A1, kPictureWordB);
        b.sw_g(A2, kPictureFormat);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The rectangle (x 0, y a0, 320 x 240) is built at sp+16 of the frame.
void func_8004F7F8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004F7F8);

    PSX_BH_BLOCK(cpu, 0x8004F7F8, 8);
    {
        Blk b(cpu, 0x8004F7F8);
        b.set(SP, R(SP) - 32u);
        b.lw_g(V0, kPictureFormat);
        b.set(V1, 1);
        b.save(RA, 24u);
        b.set(A1, kPictureBuffer);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8004F81C, 0x8004F818)

    PSX_BH_BLOCK(cpu, 0x8004F818, 1);
    R(A1) = kPictureBuffer + 20u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8004F81C);

    PSX_BH_BLOCK(cpu, 0x8004F81C, 10);
    {
        Blk b(cpu, 0x8004F81C);
        b.sh(ZR, R(SP) + 16u, SP);
        b.sh(A0, R(SP) + 18u, SP);
        b.set(V0, 320);
        b.sh(V0, R(SP) + 20u, SP);
        b.set(V0, 240);
        b.sh(V0, R(SP) + 22u, SP);
        b.set(A0, R(SP) + 16u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnLoadImage, 0x8004F844);

    PSX_BH_BLOCK(cpu, 0x8004F844, 3);
    {
        Blk b(cpu, 0x8004F844);
        b.restore(RA, 24u);
        b.set(SP, R(SP) + 32u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
