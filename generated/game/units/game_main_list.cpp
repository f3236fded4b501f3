// The list menu of the in-game menus: the driver with its list and
// picture-box modes, the window step, the set-up that loads the list
// picture, and the input step that moves the cursor and the page.
#include "game_common.h"
#include "game_main_rows.h"

using namespace game;

#define R(n) cpu->gpr[n]

namespace {

// ListWindowRecord and its fields.
constexpr u32 kList = 0x800B8B98u;
constexpr u32 kMode = 0u, kStep = 1u, kBoxState = 3u, kPage = 4u, kCursors = 8u, kNeighbours = 12u;
constexpr u32 kPageBits = 13u, kListMode = 15u;

// Menu pictures.
constexpr u32 kPictureTag = 0x800B8C05u, kListTag = 0x80u, kListFiles = 0x8008F408u;
constexpr u32 kPictureBuffer = 0x801E10ECu, kUploadRect = 0x800BAC30u;
constexpr u32 kListRectXY = 0x01000140u, kListRectWH = 0x00880080u;  // x 320, y 256, w 128, h 136
constexpr u32 kClutLine = 28u;

// Pad words and buttons.
constexpr u32 kMappedPressed = 0x800C8682u, kRawPressed = 0x800CF850u;
constexpr u32 kConfirm = 0x4000u, kCancel = 0x8000u;
constexpr u32 kUp = 0x1000u, kRight = 0x2000u, kDown = 0x4000u, kLeft = 0x8000u;

// Sounds of group 3.
constexpr u32 kSoundGroup = 3u, kSoundMove = 4u, kSoundCancel = 5u, kSoundConfirm = 9u;

// Routines of the window drawing, the picture box and other subsystems.
constexpr u32 kFnDraw = 0x80032820u, kFnBoxStep = 0x80032BF0u, kFnSound = 0x800523E4u;
constexpr u32 kFnReadFileSync = 0x8002AE94u, kFnUploadPicture = 0x80033FF0u;

}  // namespace

// The list menu driver, once per frame; v0 = -1 when the menu was cancelled
// from the list mode in this call, else 0.
void func_80032330(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80032330);

    // A cancel press with box state 7 or more ends the box mode first.
    PSX_BH_BLOCK(cpu, 0x80032330, 12);
    {
        Blk b(cpu, 0x80032330u);
        b.set(SP, R(SP) - 24u);
        b.save(S0, 16);
        b.save(RA, 20);
        b.set(S0, kList);
        b.lhu_g(V0, kMappedPressed);
        b.lbu(V1, R(S0) + kBoxState, S0);
        if ((R(V0) & kCancel) && R(V1) >= 7u) b.sb(ZR, R(S0) + kMode, S0);
        b.lbu(V0, R(S0) + kMode, S0);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(R(V0) == 1u)
    PSX_BRANCH_END(cpu, 0x800323B4, 0x80032360)

    PSX_BH_BLOCK(cpu, 0x80032360, 2);
    {
        Blk b(cpu, 0x80032360u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003241C, 0x80032368)

    // List mode: cancel leaves the menu, else the window step and confirm.
    PSX_BH_BLOCK(cpu, 0x80032368, 4);
    {
        Blk b(cpu, 0x80032368u);
        b.lhu_g(V0, kMappedPressed);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN((R(V0) & kCancel) == 0)
    PSX_BRANCH_END(cpu, 0x80032394, 0x80032378)

    PSX_BH_BLOCK(cpu, 0x80032378, 5);
    {
        Blk b(cpu, 0x80032378u);
        b.sw(ZR, R(S0), S0);
        b.set(A0, kSoundGroup);
        b.set(A1, kSoundCancel);
        b.set(A2, 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnSound, 0x8003238C);

    PSX_BH_BLOCK(cpu, 0x8003238C, 2);
    {
        Blk b(cpu, 0x8003238Cu);
        b.set(V0, 0xFFFFFFFFu);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x80032424);

    PSX_BH_BLOCK(cpu, 0x80032394, 2);
    {
        Blk b(cpu, 0x80032394u);
        b.set(A0, R(S0));
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_800324A0, 0x8003239C);

    PSX_BH_BLOCK(cpu, 0x8003239C, 6);
    {
        Blk b(cpu, 0x8003239Cu);
        b.lhu_g(V0, kMappedPressed);
        if (R(V0) & kConfirm) {
            b.set(V0, 1u);
            b.sw(V0, R(S0), S0);
        }
        PSX_CYC_ESTIMATE(3);
    }
    PSX_GOTO(cpu, 0x8003241C);

    // Picture box mode: the box step, then confirm and cancel.
    PSX_BH_BLOCK(cpu, 0x800323B4, 2);
    {
        Blk b(cpu, 0x800323B4u);
        b.set(A0, R(S0));
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnBoxStep, 0x800323BC);

    PSX_BH_BLOCK(cpu, 0x800323BC, 12);
    {
        Blk b(cpu, 0x800323BCu);
        b.lhu_g(V0, kMappedPressed);
        b.lbu(V1, R(S0) + kBoxState, S0);
        const bool go = (R(V0) & kConfirm) && (R(V1) == 0 || R(V1) >= 7u);
        if (go) {
            if (R(V1) == 8u) { b.set(V1, 3u); b.sb(V1, R(S0) + kBoxState, S0); }
            if (b.lbu(V1, R(S0) + kBoxState, S0) == 9u) { b.set(V1, 2u); b.sb(V1, R(S0) + kBoxState, S0); }
        }
        b.set(A0, kSoundGroup);
        b.set(A1, kSoundConfirm);
        b.set(A2, 0u);
        b.set(V0, go ? 1u : 0u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800323F4, 0x800323EC)

    PSX_BH_BLOCK(cpu, 0x800323EC, 2);
    {
        Blk b(cpu, 0x800323ECu);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnSound, 0x800323F4);

    PSX_BH_BLOCK(cpu, 0x800323F4, 8);
    {
        Blk b(cpu, 0x800323F4u);
        b.lhu_g(V0, kMappedPressed);
        b.set(V0, R(V0) & kCancel);
        b.set(V1, 7u);
        if (R(V0)) b.sb(V1, R(S0) + kBoxState, S0);
        b.set(A0, kSoundGroup);
        b.set(A1, kSoundCancel);
        b.set(A2, 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003241C, 0x80032414)

    PSX_BH_BLOCK(cpu, 0x80032414, 2);
    {
        Blk b(cpu, 0x80032414u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnSound, 0x8003241C);

    PSX_BH_BLOCK(cpu, 0x8003241C, 2);
    {
        Blk b(cpu, 0x8003241Cu);
        b.set(V0, 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80032424);

    PSX_BH_BLOCK(cpu, 0x80032424, 5);
    {
        Blk b(cpu, 0x80032424u);
        b.restore(RA, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The window step of the list mode: the set-up on step 0, the input step on
// step 1, nothing on any other step.
void func_800324A0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800324A0);

    PSX_BH_BLOCK(cpu, 0x800324A0, 8);
    {
        Blk b(cpu, 0x800324A0u);
        b.set(SP, R(SP) - 24u);
        b.save(S0, 16);
        b.save(RA, 20);
        b.set(S0, R(A0));
        b.lbu(V0, R(S0) + kStep, S0);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) == 1u)
    PSX_BRANCH_END(cpu, 0x800324E0, 0x800324C0)

    PSX_BH_BLOCK(cpu, 0x800324C0, 2);
    {
        Blk b(cpu, 0x800324C0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800324E8, 0x800324C8)

    // First frame: the set-up, then step 1.
    PSX_BH_BLOCK(cpu, 0x800324C8, 2);
    {
        Blk b(cpu, 0x800324C8u);
        b.set(A0, R(S0));
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_80032508, 0x800324D0);

    PSX_BH_BLOCK(cpu, 0x800324D0, 4);
    {
        Blk b(cpu, 0x800324D0u);
        b.lbu(V0, R(S0) + kStep, S0);
        b.set(V0, R(V0) + 1u);
        b.sb(V0, R(S0) + kStep, S0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x800324E8);

    PSX_BH_BLOCK(cpu, 0x800324E0, 2);
    {
        Blk b(cpu, 0x800324E0u);
        b.set(A0, R(S0));
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_800325D0, 0x800324E8);

    PSX_BH_BLOCK(cpu, 0x800324E8, 5);
    {
        Blk b(cpu, 0x800324E8u);
        b.restore(RA, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The set-up of the list mode: the list picture loaded and uploaded when
// needed, then the draw.
void func_80032508(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80032508);

    // The list picture of the highest page bit, loaded unless VRAM holds it.
    PSX_BH_BLOCK(cpu, 0x80032508, 16);
    {
        Blk b(cpu, 0x80032508u);
        b.set(SP, R(SP) - 32u);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(RA, 24);
        b.set(S0, R(A0));
        b.lbu(V0, R(S0) + kPageBits, S0);
        u32 i = 0;
        for (u32 bit = 0; bit < 4u; ++bit)
            if (R(V0) & (1u << bit)) i = bit;
        b.set(S1, i);
        b.lbu_g(V1, kPictureTag);
        PSX_CYC_ESTIMATE(10);
    }
    PSX_BRANCH_BEGIN(R(V1) == kListTag + R(S1))
    PSX_BRANCH_END(cpu, 0x80032598, 0x80032548)

    PSX_BH_BLOCK(cpu, 0x80032548, 10);
    {
        Blk b(cpu, 0x80032548u);
        b.set(V0, kListTag + R(S1));
        b.sb_g(V0, kPictureTag);
        b.set(V0, kListFiles + 2u * R(S1));
        b.lhu(A0, R(V0), V0);
        b.set(A1, kPictureBuffer);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnReadFileSync, 0x80032570);

    PSX_BH_BLOCK(cpu, 0x80032570, 10);
    {
        Blk b(cpu, 0x80032570u);
        b.set(V0, kListRectXY);
        b.sw_g(V0, kUploadRect);
        b.set(V0, kListRectWH);
        b.sw_g(V0, kUploadRect + 4u);
        b.set(A0, kPictureBuffer);
        b.set(A1, kUploadRect);
        b.set(A2, kClutLine);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnUploadPicture, 0x80032598);

    PSX_BH_BLOCK(cpu, 0x80032598, 2);
    {
        Blk b(cpu, 0x80032598u);
        b.set(A0, R(S0));
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnDraw, 0x800325A0);

    PSX_BH_BLOCK(cpu, 0x800325A0, 6);
    {
        Blk b(cpu, 0x800325A0u);
        b.restore(RA, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The input step of the list mode: cursor and page moves with their
// sounds, then the draw; no input with bit 0 of the list mode byte.
void func_800325D0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800325D0);

    // Up and Down move the cursor of the page when a neighbour exists.
    PSX_BH_BLOCK(cpu, 0x800325D0, 8);
    {
        Blk b(cpu, 0x800325D0u);
        b.set(SP, R(SP) - 24u);
        b.save(S0, 16);
        b.save(RA, 20);
        b.set(S0, R(A0));
        b.lbu(V0, R(S0) + kListMode, S0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN((R(V0) & 1u) != 0)
    PSX_BRANCH_END(cpu, 0x800326F0, 0x800325F0)

    PSX_BH_BLOCK(cpu, 0x800325F0, 12);
    {
        Blk b(cpu, 0x800325F0u);
        b.lhu_g(V0, kRawPressed);
        b.lbu(V1, R(S0) + kNeighbours, S0);
        b.set(V0, ((R(V0) & kUp) && (R(V1) & 1u)) ? 1u : 0u);
        if (R(V0)) {
            b.lb(V1, R(S0) + kPage, S0);
            b.set(T0, R(S0) + kCursors + R(V1));
            b.lbu(V1, R(T0), T0);
            b.set(V1, R(V1) + 1u);
            b.sb(V1, R(T0), T0);
        }
        b.set(A0, kSoundGroup);
        b.set(A1, kSoundMove);
        b.set(A2, 0u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80032628, 0x80032620)

    PSX_BH_BLOCK(cpu, 0x80032620, 2);
    {
        Blk b(cpu, 0x80032620u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnSound, 0x80032628);

    PSX_BH_BLOCK(cpu, 0x80032628, 12);
    {
        Blk b(cpu, 0x80032628u);
        b.lhu_g(V0, kRawPressed);
        b.lbu(V1, R(S0) + kNeighbours, S0);
        b.set(V0, ((R(V0) & kDown) && (R(V1) & 2u)) ? 1u : 0u);
        if (R(V0)) {
            b.lb(V1, R(S0) + kPage, S0);
            b.set(T0, R(S0) + kCursors + R(V1));
            b.lbu(V1, R(T0), T0);
            b.set(V1, R(V1) - 1u);
            b.sb(V1, R(T0), T0);
        }
        b.set(A0, kSoundGroup);
        b.set(A1, kSoundMove);
        b.set(A2, 0u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80032660, 0x80032658)

    PSX_BH_BLOCK(cpu, 0x80032658, 2);
    {
        Blk b(cpu, 0x80032658u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnSound, 0x80032660);

    // Left pages forward, Right back: the order 0, 3, 1, 2 with four pages, else
    // to the next existing page.
    PSX_BH_BLOCK(cpu, 0x80032660, 16);
    {
        Blk b(cpu, 0x80032660u);
        b.lhu_g(V0, kRawPressed);
        b.set(V0, (R(V0) & kLeft) ? 1u : 0u);
        if (R(V0)) {
            b.lbu(T0, R(S0) + kPageBits, S0);
            const i32 p = static_cast<i32>(b.lb(V1, R(S0) + kPage, S0));
            if (R(T0) & 8u) {
                const i32 np = p == 0 ? 3 : p == 3 ? 1 : p == 1 ? 2 : p == 2 ? 2 : -1;
                if (np >= 0) { b.set(V1, static_cast<u32>(np)); b.sb(V1, R(S0) + kPage, S0); }
            } else if (p == 2 || !(psx_srl(R(T0), static_cast<u32>(p + 1)) & 1u)) {
                b.set(V0, 0u);
            } else {
                b.set(V1, static_cast<u32>(p + 1));
                b.sb(V1, R(S0) + kPage, S0);
            }
        }
        b.set(A0, kSoundGroup);
        b.set(A1, kSoundMove);
        b.set(A2, 0u);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800326A8, 0x800326A0)

    PSX_BH_BLOCK(cpu, 0x800326A0, 2);
    {
        Blk b(cpu, 0x800326A0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnSound, 0x800326A8);

    PSX_BH_BLOCK(cpu, 0x800326A8, 16);
    {
        Blk b(cpu, 0x800326A8u);
        b.lhu_g(V0, kRawPressed);
        b.set(V0, (R(V0) & kRight) ? 1u : 0u);
        if (R(V0)) {
            b.lbu(T0, R(S0) + kPageBits, S0);
            const i32 p = static_cast<i32>(b.lb(V1, R(S0) + kPage, S0));
            if (R(T0) & 8u) {
                const i32 np = p == 2 ? 1 : p == 1 ? 3 : p == 3 ? 0 : p == 0 ? 0 : -1;
                if (np >= 0) { b.set(V1, static_cast<u32>(np)); b.sb(V1, R(S0) + kPage, S0); }
            } else if (p == 0 || !(psx_srl(R(T0), static_cast<u32>(p - 1)) & 1u)) {
                b.set(V0, 0u);
            } else {
                b.set(V1, static_cast<u32>(p - 1));
                b.sb(V1, R(S0) + kPage, S0);
            }
        }
        b.set(A0, kSoundGroup);
        b.set(A1, kSoundMove);
        b.set(A2, 0u);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800326F0, 0x800326E8)

    PSX_BH_BLOCK(cpu, 0x800326E8, 2);
    {
        Blk b(cpu, 0x800326E8u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnSound, 0x800326F0);

    PSX_BH_BLOCK(cpu, 0x800326F0, 2);
    {
        Blk b(cpu, 0x800326F0u);
        b.set(A0, R(S0));
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnDraw, 0x800326F8);

    PSX_BH_BLOCK(cpu, 0x800326F8, 5);
    {
        Blk b(cpu, 0x800326F8u);
        b.restore(RA, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
