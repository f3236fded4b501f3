// The placement opcodes (player, entity K, room object K) and the request
// opcodes: movie, CD audio, overlay sprite group and tinted fade.
#include "game_room_frame.h"
#include "game_room_rows.h"

using namespace game;
using namespace game::groom;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kMovieNumber = 0x800CF63Bu, kMovieBuffer = 0x800CF63Cu;
constexpr u32 kFadeLevel = 0x800C8676u, kFadeStep = 0x800C8678u, kFadeMode = 0x800C8668u;
constexpr u32 kMaskR = 0x800C845Du, kMaskG = 0x800C845Eu, kMaskB = 0x800C845Fu;

// The 14-byte placement into the record in a0 (P in v1): rotations,
// then x, y, z as halfwords and sign-extended words; the script pointer
// moves by 14 and v0 = 1.
inline void place(Blk& b) {
    for (u32 k = 0; k < 3u; ++k) {
        b.lhu(V0, b.r(V1) + 2u + 2u * k, V1);
        b.sh(V0, b.r(A0) + 114u + 2u * k, A0);
    }
    for (u32 k = 0; k < 3u; ++k) {
        b.lhu(V0, b.r(V1) + 8u + 2u * k, V1);
        b.sh(V0, b.r(A0) + 108u + 2u * k, A0);
        b.set(V0, psx_sext16(b.r(V0)));
        b.sw(V0, b.r(A0) + 52u + 4u * k, A0);
    }
    b.set(V1, b.r(V1) + 14u);
    b.sw_g(V1, kScriptPtr);
    b.set(V0, 1u);
    PSX_CYC_ESTIMATE(8);
}

// Flag halfword +224 of the actor in a0: bits 2 and 3 cleared.
inline void clear_224(Blk& b) {
    b.lhu(V0, b.r(A0) + 224u, A0);
    b.set(V0, b.r(V0) & 0xFFF3u);
    b.sh(V0, b.r(A0) + 224u, A0);
}

// K: the high byte of the halfword at P, sign-extended.
inline u32 index_k(Blk& b) {
    b.lh(V0, b.r(V1), V1);
    return b.set(V0, static_cast<u32>(static_cast<i32>(b.r(V0)) >> 8));
}

}  // namespace

// Player placement.
void func_800471D8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800471D8);

    PSX_BH_BLOCK(cpu, 0x800471D8, 40);
    {
        Blk b(cpu, 0x800471D8u);
        b.lw_g(V1, kScriptPtr);
        b.set(A0, kPlayer);
        clear_224(b);
        place(b);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Entity K placement (K unchecked, signed).
void func_80047280(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80047280);

    PSX_BH_BLOCK(cpu, 0x80047280, 44);
    {
        Blk b(cpu, 0x80047280u);
        b.lw_g(V1, kScriptPtr);
        const u32 k = index_k(b);
        b.set(A0, kEntities + kActorSize * k);
        clear_224(b);
        place(b);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Room object K placement (RoomObjectList entry K, unchecked, signed).
void func_80047390(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80047390);

    PSX_BH_BLOCK(cpu, 0x80047390, 40);
    {
        Blk b(cpu, 0x80047390u);
        b.lw_g(V1, kScriptPtr);
        const u32 k = index_k(b);
        b.set(A0, kObjList + 4u * k);
        b.lw(A0, b.r(A0), A0);
        place(b);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Movie request: bit 0x40000, the work buffer and the movie number.
void func_80046C88(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80046C88);

    PSX_BH_BLOCK(cpu, 0x80046C88, 16);
    {
        Blk b(cpu, 0x80046C88u);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, b.r(V0) | 0x40000u);
        b.sw_g(V0, kFlagWord0);
        b.lw_g(V0, kWorkBuffer);
        b.sw_g(V0, kMovieBuffer);
        b.lw_g(V1, kScriptPtr);
        b.set(V0, b.r(V1) + 2u);
        b.sw_g(V0, kScriptPtr);
        b.lbu(V0, b.r(V1) + 1u, V1);
        b.sb_g(V0, kMovieNumber);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(3);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// CD audio control with the instruction's mode and value, then the
// CD-audio-active bit, whatever the mode.
void func_80046CDC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80046CDC);

    PSX_BH_BLOCK(cpu, 0x80046CDC, 10);
    {
        Blk b(cpu, 0x80046CDCu);
        b.set(SP, b.r(SP) - kHFrame);
        b.save(RA, 16);
        b.lw_g(V1, kScriptPtr);
        b.lbu(A0, b.r(V1) + 1u, V1);
        b.lhu(A1, b.r(V1) + 2u, V1);
        b.set(V1, b.r(V1) + 2u);
        b.sw_g(V1, kScriptPtr);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnCdAudio, 0x80046D04);

    PSX_BH_BLOCK(cpu, 0x80046D04, 14);
    {
        Blk b(cpu, 0x80046D04u);
        b.lw_g(V1, kScriptPtr);
        b.set(V1, b.r(V1) + 2u);
        b.sw_g(V1, kScriptPtr);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, b.r(V0) | 0x20000u);
        b.sw_g(V0, kFlagWord0);
        b.restore(RA, 16);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(3);
    }
    GROOM_RETURN(cpu, kHFrame);

    PSX_FN_END();
}

// Overlay sprite group S: show when H is 0, else hide.
void func_800470A4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800470A4);

    PSX_BH_BLOCK(cpu, 0x800470A4, 10);
    {
        Blk b(cpu, 0x800470A4u);
        b.set(SP, b.r(SP) - kHFrame);
        b.save(RA, 16);
        b.lw_g(V1, kScriptPtr);
        b.set(V0, b.r(V1) + 2u);
        b.sw_g(V0, kScriptPtr);
        b.lbu(A0, b.r(V1) + 2u, V1);
        b.lbu(V0, b.r(V1) + 3u, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x800470D8, 0x800470D0)

    PSX_BH_BLOCK(cpu, 0x800470D0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnGroupShow, 0x800470E0);

    PSX_BH_BLOCK(cpu, 0x800470D8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnGroupHide, 0x800470E0);

    PSX_BH_BLOCK(cpu, 0x800470E0, 8);
    {
        Blk b(cpu, 0x800470E0u);
        b.lw_g(V1, kScriptPtr);
        b.set(V1, b.r(V1) + 2u);
        b.sw_g(V1, kScriptPtr);
        b.restore(RA, 16);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(2);
    }
    GROOM_RETURN(cpu, kHFrame);

    PSX_FN_END();
}

// Tinted fade: blend mode, step, the three channel masks and the start
// level by the step's sign (a step of 0 leaves the level).
void func_80047114(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80047114);

    PSX_BH_BLOCK(cpu, 0x80047114, 30);
    {
        Blk b(cpu, 0x80047114u);
        b.lw_g(V1, kScriptPtr);
        b.lbu(V0, b.r(V1) + 1u, V1);
        b.sb_g(V0, kFadeMode);
        b.lh(A0, b.r(V1) + 2u, V1);
        b.sh_g(A0, kFadeStep);
        b.sb_g(ZR, kMaskB);
        b.sb_g(ZR, kMaskG);
        b.sb_g(ZR, kMaskR);
        b.lhu(A1, b.r(V1) + 4u, V1);
        b.set(V0, 0xFFu);
        if (b.r(A1) & 1u) b.sb_g(V0, kMaskB);
        if (b.r(A1) & 2u) b.sb_g(V0, kMaskG);
        if (b.r(A1) & 4u) b.sb_g(V0, kMaskR);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_BRANCH_BEGIN(R(A0) == 0u)
    PSX_BRANCH_END(cpu, 0x800471B8, 0x800471A0)

    PSX_BH_BLOCK(cpu, 0x800471A0, 4);
    {
        Blk b(cpu, 0x800471A0u);
        b.set(V0, static_cast<i32>(b.r(A0)) < 0 ? 0x7FFFu : 0u);
        b.sh_g(V0, kFadeLevel);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x800471B8);

    PSX_BH_BLOCK(cpu, 0x800471B8, 5);
    {
        Blk b(cpu, 0x800471B8u);
        b.set(V1, b.r(V1) + 6u);
        b.sw_g(V1, kScriptPtr);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(1);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}
