// The picture screen's per-frame handler and its dispatchers, the
// picture reveal (a line widening to full width, growing to full height,
// then a 90-frame flickering countdown) and the step list with the picture
// fade that follows it.
#include "game_scrmod_frame.h"
#include "game_scrmod_rows.h"

using namespace game;
using namespace game::gscr;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kSubTable = 0x800923FCu;
constexpr u32 kStepTable = 0x80092410u;
constexpr u32 kOtLayer0 = 0x800C88A0u;
constexpr u32 kAttrOpaque = 0x01000000u, kAttrSemi = 0x41000000u;

inline void sprite_colour(Blk& b, u32 reg) {
    b.sb_g(reg, kSpSprite + 0x14u);
    b.sb_g(reg, kSpSprite + 0x15u);
    b.sb_g(reg, kSpSprite + 0x16u);
}

}  // namespace

// Per-frame handler: the sub-screen's handler by byte +1, then the record
// fade pass and the playback sequencer.
void func_80049E58(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80049E58);

    PSX_BH_BLOCK(cpu, 0x80049E58, 13);
    {
        Blk b(cpu, 0x80049E58u);
        open_frame(b, 24u, 16u);
        ctx(b, V0);
        b.lbu(V0, b.r(V0) + 1u, V0);
        b.set(AT, hi_of(kSubTable));
        b.lw(V0, kSubTable + (b.r(V0) << 2), AT);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL_REG(cpu, V0, 0x80049E8C);

    PSX_BH_BLOCK(cpu, 0x80049E8C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, PSX_ENTRY_func_8004C450, 0x80049E94);

    PSX_BH_BLOCK(cpu, 0x80049E94, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, PSX_ENTRY_func_8004C69C, 0x80049E9C);

    PSX_BH_BLOCK(cpu, 0x80049E9C, 4);
    {
        Blk b(cpu, 0x80049E9Cu);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Phase pick: the picture routine while byte +2 is 0, else the step list
// and picture fade.
void func_80049EAC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80049EAC);

    PSX_BH_BLOCK(cpu, 0x80049EAC, 8);
    {
        Blk b(cpu, 0x80049EACu);
        open_frame(b, 24u, 16u);
        ctx(b, V0);
        b.lbu(V0, b.r(V0) + 2u, V0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80049EDC, 0x80049ECC)

    PSX_BH_BLOCK(cpu, 0x80049ECC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, PSX_ENTRY_func_80049EF4, 0x80049ED4);

    PSX_BH_BLOCK(cpu, 0x80049ED4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80049EE4);

    PSX_BH_BLOCK(cpu, 0x80049EDC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, PSX_ENTRY_func_8004A2E4, 0x80049EE4);

    PSX_BH_BLOCK(cpu, 0x80049EE4, 4);
    {
        Blk b(cpu, 0x80049EE4u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Picture routine: the step of byte +3, then the sprite block's fixed
// fields and the rotated-sprite draw into ordering-table slot 3.
void func_80049EF4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80049EF4);

    PSX_BH_BLOCK(cpu, 0x80049EF4, 13);
    {
        Blk b(cpu, 0x80049EF4u);
        open_frame(b, 24u, 16u);
        ctx(b, V0);
        b.lbu(V0, b.r(V0) + 3u, V0);
        b.set(AT, hi_of(kStepTable));
        b.lw(V0, kStepTable + (b.r(V0) << 2), AT);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL_REG(cpu, V0, 0x80049F28);

    PSX_BH_BLOCK(cpu, 0x80049F28, 44);
    {
        Blk b(cpu, 0x80049F28u);
        b.set(A0, kSpSprite);
        store_h(b, V0, 7u, kSpSprite + 0x0Cu, A0);
        store_h(b, V0, 491u, kSpSprite + 0x12u, A0);
        store_h(b, V0, 60u, kSpSprite + 0x18u, A0);
        store_h(b, V0, 52u, kSpSprite + 0x1Au, A0);
        store_h(b, V0, static_cast<u32>(-43), kSpSprite + 0x06u, A0);
        store_b(b, V0, 104u, kSpSprite + 0x0Fu, A0);
        store_h(b, V0, 120u, kSpSprite + 0x08u, A0);
        b.sh(ZR, kSpSprite + 0x10u, A0);
        b.sw(ZR, kSpSprite + 0x20u, A0);
        b.sh(ZR, kSpSprite + 0x04u, A0);
        b.sb(ZR, kSpSprite + 0x0Eu, A0);
        store_h(b, V0, 104u, kSpSprite + 0x0Au, A0);
        b.lbu_g(V0, kBufferIndex);
        b.set(A1, kOtLayer0 + 20u * b.r(V0));
        b.set(A2, 3u);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnSprite, 0x80049FD8);

    PSX_BH_BLOCK(cpu, 0x80049FD8, 4);
    {
        Blk b(cpu, 0x80049FD8u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Step 0: a line of no width (scale x 0, y 100), jitter 1, draw state 0x83.
void func_80049FE8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80049FE8);

    PSX_BH_BLOCK(cpu, 0x80049FE8, 22);
    {
        Blk b(cpu, 0x80049FE8u);
        ctx(b, V1);
        raise_byte(b, V1, 3u);
        store_bg(b, V0, 1u, kJitter);
        store_hg(b, V0, 100u, kSpSprite + 0x1Eu);
        b.sh_g(ZR, kSpSprite + 0x1Cu);
        store_bg(b, V0, 0x83u, kDraw4State);
        ctx(b, V1);
        b.sh(ZR, b.r(V1) + kCtxTimer, V1);
        PSX_CYC_ESTIMATE(6);
    }
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Step 1: scale x grows by 0x800 per call; at 0x1000 the next step with
// +0x10 = 100.
void func_8004A040(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004A040);

    PSX_BH_BLOCK(cpu, 0x8004A040, 28);
    {
        Blk b(cpu, 0x8004A040u);
        ctx(b, V1);
        b.lhu(V0, b.r(V1) + kCtxTimer, V1);
        b.set(A0, b.r(V0) + 0x800u);
        b.sh(A0, b.r(V1) + kCtxTimer, V1);
        store_wg(b, V0, kAttrOpaque, kSpSprite);
        b.set(V0, 0x80u);
        sprite_colour(b, V0);
        store_hg(b, V0, 100u, kSpSprite + 0x1Eu);
        b.sh_g(A0, kSpSprite + 0x1Cu);
        b.set(A0, psx_sext16(b.r(A0)));
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A0)) < 0x1000)
    PSX_BRANCH_END(cpu, 0x8004A0D0, 0x8004A0B0)

    PSX_BH_BLOCK(cpu, 0x8004A0B0, 8);
    {
        Blk b(cpu, 0x8004A0B0u);
        ctx(b, V1);
        raise_byte(b, V1, 3u);
        store_h(b, V0, 100u, b.r(V1) + kCtxTimer, V1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8004A0D0);

    PSX_BH_BLOCK(cpu, 0x8004A0D0, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Step 2: scale y grows by 0x800 per call; past 0x1000 it is clamped and
// the countdown of 90 starts.
void func_8004A0D8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004A0D8);

    PSX_BH_BLOCK(cpu, 0x8004A0D8, 12);
    {
        Blk b(cpu, 0x8004A0D8u);
        ctx(b, V1);
        b.lhu(V0, b.r(V1) + kCtxTimer, V1);
        b.set(V0, b.r(V0) + 0x800u);
        b.sh(V0, b.r(V1) + kCtxTimer, V1);
        b.set(V0, psx_sext16(b.r(V0)));
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) <= 0x1000)
    PSX_BRANCH_END(cpu, 0x8004A128, 0x8004A108)

    PSX_BH_BLOCK(cpu, 0x8004A108, 8);
    {
        Blk b(cpu, 0x8004A108u);
        store_h(b, V0, 0x1000u, b.r(V1) + kCtxTimer, V1);
        store_h(b, V0, 90u, b.r(V1) + kCtxCount, V1);
        raise_byte(b, V1, 3u);
        b.sb_g(ZR, kDraw4State);
    }
    PSX_RUN_ON(cpu, 0x8004A128);

    PSX_BH_BLOCK(cpu, 0x8004A128, 13);
    {
        Blk b(cpu, 0x8004A128u);
        store_wg(b, V0, kAttrOpaque, kSpSprite);
        store_hg(b, V0, 0x1000u, kSpSprite + 0x1Cu);
        ctx(b, V1);
        b.lhu(V0, b.r(V1) + kCtxTimer, V1);
        b.sh_g(V0, kSpSprite + 0x1Eu);
        PSX_CYC_ESTIMATE(2);
    }
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Step 3: the 90-frame countdown: flicker (odd opaque, even
// semi-transparent), colour n / 2, the sound at 60, jitter 3 below 30, and
// at 0 the next phase (step 1 at once while confirm or back is held).
void func_8004A15C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004A15C);

    PSX_BH_BLOCK(cpu, 0x8004A15C, 13);
    {
        Blk b(cpu, 0x8004A15Cu);
        open_frame(b, 24u, 16u);
        ctx(b, V1);
        b.lhu(V0, b.r(V1) + kCtxCount, V1);
        b.set(A0, b.r(V0) - 1u);
        b.sh(A0, b.r(V1) + kCtxCount, V1);
        b.set(A1, kAttrSemi);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN((R(A0) & 1u) == 0u)
    PSX_BRANCH_END(cpu, 0x8004A194, 0x8004A190)

    PSX_BH_BLOCK(cpu, 0x8004A190, 1);
    {
        Blk b(cpu, 0x8004A190u);
        b.set(A1, kAttrOpaque);
    }
    PSX_RUN_ON(cpu, 0x8004A194);

    PSX_BH_BLOCK(cpu, 0x8004A194, 36);
    {
        Blk b(cpu, 0x8004A194u);
        b.sw_g(A1, kSpSprite);
        {
            // n / 2 rounded toward zero: the sign bit added before the shift.
            const u32 n = psx_sext16(b.r(A0));
            b.set(V0, static_cast<u32>(static_cast<i32>(n + (n >> 31)) >> 1));
        }
        sprite_colour(b, V0);
        b.set(V0, 0x1000u);
        b.sh_g(V0, kSpSprite + 0x1Cu);
        b.sh_g(V0, kSpSprite + 0x1Eu);
        ctx(b, V1);
        b.lh(V0, b.r(V1) + kCtxCount, V1);
        PSX_CYC_ESTIMATE(14);
    }
    PSX_BRANCH_BEGIN(R(V0) != 60u)
    PSX_BRANCH_END(cpu, 0x8004A230, 0x8004A224)

    PSX_BH_BLOCK(cpu, 0x8004A224, 3);
    {
        Blk b(cpu, 0x8004A224u);
        b.set(A0, 2u);
        b.set(A1, 0x17u);
        b.set(A2, 0u);
    }
    PSX_CALL(cpu, kFnSound, 0x8004A230);

    PSX_BH_BLOCK(cpu, 0x8004A230, 8);
    {
        Blk b(cpu, 0x8004A230u);
        ctx(b, V1);
        b.lh(A0, b.r(V1) + kCtxCount, V1);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(!(static_cast<i32>(R(A0)) < 30))
    PSX_BRANCH_END(cpu, 0x8004A258, 0x8004A250)

    PSX_BH_BLOCK(cpu, 0x8004A250, 2);
    {
        Blk b(cpu, 0x8004A250u);
        store_bg(b, V0, 3u, kJitter);
    }
    PSX_RUN_ON(cpu, 0x8004A258);

    PSX_BH_BLOCK(cpu, 0x8004A258, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(A0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004A2D4, 0x8004A268)

    PSX_BH_BLOCK(cpu, 0x8004A268, 18);
    {
        Blk b(cpu, 0x8004A268u);
        store_bg(b, V0, 1u, kJitter);
        b.sb_g(ZR, kStepProgress);
        ctx(b, V1);
        raise_byte(b, V1, 2u);
        b.sb(ZR, b.r(V1) + 3u, V1);
        b.lhu_g(V0, kMappedHeld);
        b.set(V0, b.r(V0) & 0xC000u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004A2D4, 0x8004A2B0)

    PSX_BH_BLOCK(cpu, 0x8004A2B0, 9);
    {
        Blk b(cpu, 0x8004A2B0u);
        store_bg(b, V0, 1u, kDraw4State);
        ctx(b, V1);
        store_b(b, V0, 1u, b.r(V1) + 3u, V1);
        store_h(b, V0, 30u, b.r(V1) + kCtxTimer, V1);
    }
    PSX_RUN_ON(cpu, 0x8004A2D4);

    PSX_BH_BLOCK(cpu, 0x8004A2D4, 4);
    {
        Blk b(cpu, 0x8004A2D4u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Step list and picture fade: step 0 runs the step list until it has
// finished, step 1 waits 30 frames, step 2 fades down (draw state 2) and
// up, then waits 30 counted frames and moves on to the next sub-screen.
void func_8004A2E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004A2E4);

    PSX_BH_BLOCK(cpu, 0x8004A2E4, 8);
    {
        Blk b(cpu, 0x8004A2E4u);
        open_frame(b, 24u, 16u);
        ctx(b, V1);
        b.lbu(V0, b.r(V1) + 3u, V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 1u)
    PSX_BRANCH_END(cpu, 0x8004A34C, 0x8004A304)

    PSX_BH_BLOCK(cpu, 0x8004A304, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) < 2u)
    PSX_BRANCH_END(cpu, 0x8004A31C, 0x8004A30C)

    PSX_BH_BLOCK(cpu, 0x8004A30C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 2u)
    PSX_BRANCH_END(cpu, 0x8004A39C, 0x8004A314)

    PSX_BH_BLOCK(cpu, 0x8004A314, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8004A420);

    // Step 0.
    PSX_BH_BLOCK(cpu, 0x8004A31C, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnStepList, 0x8004A328);

    PSX_BH_BLOCK(cpu, 0x8004A328, 2);
    {
        Blk b(cpu, 0x8004A328u);
        b.lbu_g(V0, kStepProgress);
    }
    PSX_BRANCH_BEGIN(R(V0) != 2u)
    PSX_BRANCH_END(cpu, 0x8004A420, 0x8004A330)

    PSX_BH_BLOCK(cpu, 0x8004A330, 2);
    {
        Blk b(cpu, 0x8004A330u);
        store_bg(b, V0, 1u, kDraw4State);
    }
    PSX_RUN_ON(cpu, 0x8004A338);

    PSX_BH_BLOCK(cpu, 0x8004A338, 5);
    {
        Blk b(cpu, 0x8004A338u);
        ctx(b, V1);
        raise_byte(b, V1, 3u);
        store_h(b, V0, 30u, b.r(V1) + kCtxTimer, V1);
    }
    PSX_GOTO(cpu, 0x8004A420);

    // Step 1.
    PSX_BH_BLOCK(cpu, 0x8004A34C, 13);
    {
        Blk b(cpu, 0x8004A34Cu);
        count_down(b, V1, kCtxTimer);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) != 0u)
    PSX_BRANCH_END(cpu, 0x8004A420, 0x8004A380)

    PSX_BH_BLOCK(cpu, 0x8004A380, 7);
    {
        Blk b(cpu, 0x8004A380u);
        raise_byte(b, V1, 3u);
        store_h(b, V0, 30u, b.r(V1) + kCtxTimer, V1);
        b.sh(ZR, b.r(V1) + kCtxCount, V1);
    }
    PSX_GOTO(cpu, 0x8004A420);

    // Step 2.
    PSX_BH_BLOCK(cpu, 0x8004A39C, 10);
    {
        Blk b(cpu, 0x8004A39Cu);
        b.set(A0, 8u);
        b.set(A1, 2u);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnFadeStep, 0x8004A3C4);

    PSX_BH_BLOCK(cpu, 0x8004A3C4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(V0) & 0xFFu) == 0u)
    PSX_BRANCH_END(cpu, 0x8004A420, 0x8004A3CC)

    PSX_BH_BLOCK(cpu, 0x8004A3CC, 3);
    {
        Blk b(cpu, 0x8004A3CCu);
        ctx(b, V1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8004A3D8);

    PSX_BH_BLOCK(cpu, 0x8004A3D8, 10);
    {
        Blk b(cpu, 0x8004A3D8u);
        count_down(b, V1, kCtxTimer);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) != 0u)
    PSX_BRANCH_END(cpu, 0x8004A420, 0x8004A400)

    PSX_BH_BLOCK(cpu, 0x8004A400, 8);
    {
        Blk b(cpu, 0x8004A400u);
        raise_byte(b, V1, 1u);
        b.sb(ZR, b.r(V1) + 2u, V1);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x8004A420);

    PSX_BH_BLOCK(cpu, 0x8004A420, 4);
    {
        Blk b(cpu, 0x8004A420u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}
