// The picture screen's set-up on opening (view, room lights and ambient
// colour, player y, the module's globals) and the close that restores
// what the set-up changed and stops the module.
#include "game_scrmod_frame.h"
#include "game_scrmod_rows.h"

using namespace game;
using namespace game::gscr;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kScreenLights = 0x80091E8Cu;
constexpr u32 kAmbientLevel = 1800u;

// Five words from the address in register src to the one in dst.
inline void copy5(Blk& b, u32 src, u32 soff, u32 dst, u32 doff) {
    for (u32 i = 0; i < 5u; ++i) {
        b.lw(V0, b.r(src) + soff + 4u * i, src);
        b.sw(V0, b.r(dst) + doff + 4u * i, dst);
    }
}

}  // namespace

// Set-up: word 1, view 4 (the old one saved), the view test, control bits
// 0x0107 cleared, player y saved and set to -9000, the room's lights and
// ambient saved and replaced, the module's globals reset.
void func_80049B78(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80049B78);

    PSX_BH_BLOCK(cpu, 0x80049B78, 15);
    {
        Blk b(cpu, 0x80049B78u);
        open_frame(b, 24u, 16u);
        ctx(b, V1);
        b.set(V0, 1u);
        b.sw(V0, b.r(V1), V1);
        b.lbu_g(V1, kViewIndex);
        store_b(b, V0, 4u, kViewIndex, AT);
        b.sb_g(V1, kSavedView);
        b.set(A0, 1u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnViewTest, 0x80049BB4);

    PSX_BH_BLOCK(cpu, 0x80049BB4, 111);
    {
        Blk b(cpu, 0x80049BB4u);
        b.lhu_g(V0, kControl);
        b.set(V0, b.r(V0) & 0xFEF8u);
        b.sh_g(V0, kControl);
        ctx(b, V1);
        b.lw_g(V0, kPlayerY);
        b.sw(V0, b.r(V1) + 0x0Cu, V1);
        store_wg(b, V0, 0xFFFFDCD8u, kPlayerY);
        // The room's three light records and ambient halves saved.
        b.set(A1, kSavedLights);
        for (u32 k = 0; k < 3u; ++k) {
            b.lw_g(A0, kRoomPtr);
            copy5(b, A0, 0x0Cu + 20u * k, A1, 20u * k);
        }
        b.lw_g(A0, kRoomPtr);
        for (u32 k = 0; k < 3u; ++k) {
            b.lhu(V0, b.r(A0) + 6u + 2u * k, A0);
            b.sw_g(V0, kSavedAmbient + 4u * k);
        }
        // The screen's own light records over the room's.
        b.set(A1, kScreenLights);
        for (u32 k = 0; k < 3u; ++k) {
            b.lw_g(A0, kRoomPtr);
            copy5(b, A1, 20u * k, A0, 0x0Cu + 20u * k);
        }
        b.lw_g(V1, kRoomPtr);
        b.set(V0, kAmbientLevel);
        for (u32 k = 0; k < 3u; ++k) b.sh(V0, b.r(V1) + 6u + 2u * k, V1);
        b.lhu(A0, b.r(V1) + 6u, V1);
        b.lhu(A1, b.r(V1) + 8u, V1);
        b.set(A2, kAmbientLevel);
        PSX_CYC_ESTIMATE(20);
    }
    PSX_CALL(cpu, kFnAmbient, 0x80049D70);

    PSX_BH_BLOCK(cpu, 0x80049D70, 6);
    {
        Blk b(cpu, 0x80049D70u);
        b.sb_g(ZR, kChosen);
        b.sb_g(ZR, kCursor);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80049D88);

    // Sprite records 0..3: +0x00, +0x10, +0x12, +0x16 cleared.
    PSX_BH_BLOCK(cpu, 0x80049D88, 20);
    {
        Blk b(cpu, 0x80049D88u);
        b.set(V1, kRecords + kRecSize * (b.r(A0) & 0xFFu));
        b.sb(ZR, b.r(V1), V1);
        b.sb(ZR, b.r(V1) + 0x10u, V1);
        b.sh(ZR, b.r(V1) + 0x12u, V1);
        b.sh(ZR, b.r(V1) + 0x16u, V1);
        b.set(A0, (b.r(A0) + 1u) & 0xFFu);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_BRANCH_BEGIN(R(A0) < 4u)
    PSX_BRANCH_END(cpu, 0x80049D88, 0x80049DD8)

    PSX_BH_BLOCK(cpu, 0x80049DD8, 5);
    {
        Blk b(cpu, 0x80049DD8u);
        store_hg(b, V0, 1u, kRec3 + 0x16u);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80049DEC);

    // Text rows 0 and 1: byte +0 cleared.
    PSX_BH_BLOCK(cpu, 0x80049DEC, 11);
    {
        Blk b(cpu, 0x80049DECu);
        b.set(V1, kRows + kRowSize * (b.r(A0) & 0xFFu));
        b.sb(ZR, b.r(V1), V1);
        b.set(A0, (b.r(A0) + 1u) & 0xFFu);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_BRANCH_BEGIN(R(A0) < 2u)
    PSX_BRANCH_END(cpu, 0x80049DEC, 0x80049E18)

    PSX_BH_BLOCK(cpu, 0x80049E18, 16);
    {
        Blk b(cpu, 0x80049E18u);
        b.set(V0, 0x80u);
        b.sb_g(V0, kFadeB);
        b.sb_g(V0, kFadeG);
        b.sb_g(V0, kFadeR);
        store_bg(b, V0, 0x40u, kCmd0);
        b.sb_g(V0, kCmd1);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(4);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Close: a countdown at +0x10; when it runs out, the room's lights and
// ambient colour, the two figures' bytes, byte +0, the control bits, the
// view and the player's y come back and the module's run bit is cleared.
void func_8004C2C4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004C2C4);

    PSX_BH_BLOCK(cpu, 0x8004C2C4, 11);
    {
        Blk b(cpu, 0x8004C2C4u);
        open_frame(b, 24u, 16u);
        ctx(b, V1);
        count_down(b, V1, kCtxTimer);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) != 0u)
    PSX_BRANCH_END(cpu, 0x8004C440, 0x8004C2F0)

    PSX_BH_BLOCK(cpu, 0x8004C2F0, 55);
    {
        Blk b(cpu, 0x8004C2F0u);
        b.set(A1, kSavedLights);
        for (u32 k = 0; k < 3u; ++k) {
            b.lw_g(A0, kRoomPtr);
            copy5(b, A1, 20u * k, A0, 0x0Cu + 20u * k);
        }
        b.lw_g(V1, kRoomPtr);
        for (u32 k = 0; k < 3u; ++k) {
            b.lw_g(V0, kSavedAmbient + 4u * k);
            b.sh(V0, b.r(V1) + 6u + 2u * k, V1);
        }
        b.set(A2, b.r(V0) & 0xFFFFu);
        b.lhu(A0, b.r(V1) + 6u, V1);
        b.lhu(A1, b.r(V1) + 8u, V1);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnAmbient, 0x8004C3CC);

    PSX_BH_BLOCK(cpu, 0x8004C3CC, 19);
    {
        Blk b(cpu, 0x8004C3CCu);
        store_bg(b, V0, 0x80u, kCmd0);
        b.sb_g(V0, kCmd1);
        ctx(b, V1);
        b.sb(ZR, b.r(V1), V1);
        b.lhu_g(V0, kControl);
        b.set(V0, b.r(V0) | 0x0107u);
        b.sh_g(V0, kControl);
        b.lbu_g(V0, kSavedView);
        b.sb_g(V0, kViewIndex);
        b.set(A0, 1u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnViewTest, 0x8004C418);

    PSX_BH_BLOCK(cpu, 0x8004C418, 4);
    {
        Blk b(cpu, 0x8004C418u);
        b.set(A0, kScreenFlags);
        b.set(A1, 32u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFlagClear, 0x8004C428);

    PSX_BH_BLOCK(cpu, 0x8004C428, 6);
    {
        Blk b(cpu, 0x8004C428u);
        ctx(b, V1);
        b.lw(V0, b.r(V1) + 0x0Cu, V1);
        b.sw_g(V0, kPlayerY);
    }
    PSX_RUN_ON(cpu, 0x8004C440);

    PSX_BH_BLOCK(cpu, 0x8004C440, 4);
    {
        Blk b(cpu, 0x8004C440u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}
