// The game's room views (fragment "view"): the key repeat and direction
// lookup of the menus, the view change, the view camera and the loader of
// a view's background picture, which reads the view's 32 KiB slice of the
// room's background file through a temporarily rewritten file-table row,
// checks it (again and again until it passes), decodes it into the
// drawing buffer and reads it back into RAM; and the cursor sprite of the
// save and load screen.
#include "game_load_frame.h"
#include "game_load_rows.h"

using namespace gload;

namespace {
constexpr u32 kPadHeld = 0x800CF84Cu, kPadPressed = 0x800CF850u, kDirectionCodes = 0x8008CF6Cu;
constexpr u32 kTextureSlotCursor = 0x800CAB04u, kViewTextureSlotBase = 0x800CAB06u;
constexpr u32 kRoomDataPointer = 0x800CAB10u, kViewRecords = 148u, kViewRecordSize = 44u;
constexpr u32 kFlagViewOnlySprites = 0x04000000u;
constexpr u32 kBackgroundFileTable = 0x800917A4u, kBackgroundRowBytes = 64u;
constexpr u32 kBackgroundFileBuffer = 0x801F6900u, kBackgroundImage = 0x801D10ECu, kDecodeWork = 0x801D30ECu;
constexpr u32 kPictureBytes = 0x8000u, kPictureSectors = 16u;
constexpr u32 kScreenW = 320u, kScreenH = 240u;
constexpr u32 fnOverlaySprites = 0x800373ECu, fnCamera = 0x80017B6Cu, fnBackground = 0x80017BFCu;
constexpr u32 fnOverlayHide = 0x80048AD0u, fnProjection = 0x80068048u, fnViewMatrix = 0x80068848u;
constexpr u32 fnDrawBufferIndex = 0x800676E4u, fnStageVariant = 0x80044560u, fnReadFile = 0x8002AE94u;
constexpr u32 fnBackgroundCheck = 0x80015214u, fnDecodePicture = 0x8005B990u;
constexpr u32 fnVramDownload = 0x80063BDCu, fnDrawSync = 0x800638B4u, fnVramCopy = 0x80063C40u;
}  // namespace

// Direction lookup: a0 = pad word; v0 = 1 + the highest index of
// KeyConfigDirectionCodes equal to bits 8-15, 0 when none.
void func_80017A20(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80017A20);
    (void)pc_;
    PSX_BH_BLOCK(cpu, 0x80017A20, 4);
    BLOCK_START(0x80017A20, 4);
    SETR(A0, psx_srl(R(A0) & 0xFFFFu, 8));
    SETR(V1, 7);
    PSX_RUN_ON(cpu, 0x80017A30);

    PSX_BH_BLOCK(cpu, 0x80017A30, 8);
    BLOCK_START(0x80017A30, 8);
    LBU(kDirectionCodes + R(V1), V0, V1);
    PSX_BRANCH_BEGIN(R(V0) == R(A0))
    PSX_BRANCH_END(cpu, 0x80017A60, 0x80017A50)

    PSX_BH_BLOCK(cpu, 0x80017A50, 2);
    BLOCK_START(0x80017A50, 2);
    SETR(V1, R(V1) - 1u);
    PSX_RUN_ON(cpu, 0x80017A58);

    PSX_BH_BLOCK(cpu, 0x80017A58, 2);
    BLOCK_START(0x80017A58, 2);
    PSX_BRANCH_BEGIN(psx_slt(R(V1), 0) == 0)
    PSX_BRANCH_END(cpu, 0x80017A30, 0x80017A68)

    PSX_BH_BLOCK(cpu, 0x80017A60, 2);
    BLOCK_START(0x80017A60, 2);
    SETR(V0, (R(V1) + 1u) & 0xFFu);
    RETURN_POP(0u);

    PSX_BH_BLOCK(cpu, 0x80017A68, 2);
    BLOCK_START(0x80017A68, 2);
    SETR(V0, 0);
    RETURN_POP(0u);
    PSX_FN_END();
}

// Key repeat: a0 = countdown byte, a1 = previous held word, a2 = delay
// byte (high nibble initial delay, low nibble period), a3 = button mask.
// v0 = the buttons of the mask to act on.
void func_80017A70(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80017A70);
    PSX_BH_BLOCK(cpu, 0x80017A70, 13);
    BLOCK_START(0x80017A70, 13);
    LHU(kPadPressed, V1, ZR);
    SETR(V0, R(V1) & R(A3));
    LHU(kPadHeld, T0, ZR);
    LHU(R(A1), T1, A1);
    SETR(T1, R(T0) & R(T1) & R(A3));
    PSX_BRANCH_BEGIN(R(T1) == 0)
    PSX_BRANCH_END(cpu, 0x80017AD4, 0x80017AA4)

    PSX_BH_BLOCK(cpu, 0x80017AA4, 7);
    BLOCK_START(0x80017AA4, 7);
    LBU(R(A0), T2, A0);
    SETR(T2, (R(T2) - 1u) & 0xFFu);
    SB(R(A0), T2, A0);
    PSX_BRANCH_BEGIN(R(T2) != 0)
    PSX_BRANCH_END(cpu, 0x80017AE0, 0x80017AC0)

    PSX_BH_BLOCK(cpu, 0x80017AC0, 5);
    BLOCK_START(0x80017AC0, 5);
    SETR(T2, R(A2) & 0x0Fu);
    SB(R(A0), T2, A0);
    LHU(kPadHeld, T0, ZR);
    SETR(V0, R(V0) | (R(T0) & R(A3)));
    PSX_GOTO(cpu, 0x80017AE0);

    PSX_BH_BLOCK(cpu, 0x80017AD4, 3);
    BLOCK_START(0x80017AD4, 3);
    SETR(T2, psx_srl(R(A2) & 0xFFu, 4));
    SB(R(A0), T2, A0);
    PSX_RUN_ON(cpu, 0x80017AE0);

    PSX_BH_BLOCK(cpu, 0x80017AE0, 6);
    BLOCK_START(0x80017AE0, 6);
    LHU(kPadHeld, T0, ZR);
    SH(R(A1), T0, A1);
    SETR(V0, R(V0) & 0xFFFFu);
    RETURN_POP(0u);
    PSX_FN_END();
}

// View change: overlay sprites from the view's texture slots on, then
// (unless only the sprites are asked for) camera, background and the
// overlay hide mask. Nothing while the slot base is not yet taken.
void func_80017AF8(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80017AF8);
    PSX_BH_BLOCK(cpu, 0x80017AF8, 8);
    BLOCK_START(0x80017AF8, 8);
    R(SP) -= 24u;
    SW(R(SP) + 16u, RA, SP);
    LBU(kViewTextureSlotBase, V0, ZR);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80017B5C, 0x80017B18)

    PSX_BH_BLOCK(cpu, 0x80017B18, 5);
    BLOCK_START(0x80017B18, 5);
    LHU(kViewTextureSlotBase, V0, ZR);
    SH(kTextureSlotCursor, V0, ZR);
    PSX_CALL(cpu, fnOverlaySprites, 0x80017B2C);

    PSX_BH_BLOCK(cpu, 0x80017B2C, 6);
    BLOCK_START(0x80017B2C, 6);
    LW(kGameFlags0, V0, ZR);
    SETR(V0, R(V0) & kFlagViewOnlySprites);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80017B5C, 0x80017B44)

    PSX_BH_BLOCK(cpu, 0x80017B44, 2);
    BLOCK_START(0x80017B44, 2);
    PSX_CALL(cpu, fnCamera, 0x80017B4C);

    PSX_BH_BLOCK(cpu, 0x80017B4C, 2);
    BLOCK_START(0x80017B4C, 2);
    PSX_CALL(cpu, fnBackground, 0x80017B54);

    PSX_BH_BLOCK(cpu, 0x80017B54, 2);
    BLOCK_START(0x80017B54, 2);
    PSX_CALL(cpu, fnOverlayHide, 0x80017B5C);

    PSX_BH_BLOCK(cpu, 0x80017B5C, 4);
    BLOCK_START(0x80017B5C, 4);
    LW(R(SP) + 16u, RA, SP);
    RETURN_POP(24u);
    PSX_FN_END();
}

// Camera of the current view: projection distance, then the view matrix
// from the view record's description. s0 = &GameViewIndex, s1 =
// &RoomDataPointer.
void func_80017B6C(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80017B6C);
    PSX_BH_BLOCK(cpu, 0x80017B6C, 19);
    BLOCK_START(0x80017B6C, 19);
    R(SP) -= 32u;
    SW(R(SP) + 16u, S0, SP);
    SW(R(SP) + 20u, S1, SP);
    SW(R(SP) + 24u, RA, SP);
    SETR(S0, kViewIndex);
    SETR(S1, kRoomDataPointer);
    LBU(R(S0), V0, S0);
    LW(R(S1), V1, S1);
    SETR(V0, R(V1) + kViewRecords + R(V0) * kViewRecordSize);
    LW(R(V0) + 40u, A0, V0);
    PSX_CALL(cpu, fnProjection, 0x80017BB8);

    PSX_BH_BLOCK(cpu, 0x80017BB8, 11);
    BLOCK_START(0x80017BB8, 11);
    LBU(R(S0), V0, S0);
    LW(R(S1), V1, S1);
    SETR(A0, R(V1) + kViewRecords + R(V0) * kViewRecordSize + 8u);
    PSX_CALL(cpu, fnViewMatrix, 0x80017BE4);

    PSX_BH_BLOCK(cpu, 0x80017BE4, 6);
    BLOCK_START(0x80017BE4, 6);
    LW(R(SP) + 24u, RA, SP);
    LW(R(SP) + 20u, S1, SP);
    LW(R(SP) + 16u, S0, SP);
    RETURN_POP(32u);
    PSX_FN_END();
}

// Background picture of the current view. s0 = the background table
// entry, s1 = the start sector's adjusted low half with its carry, s2 =
// the background row, s3 = the saved low half.
void func_80017BFC(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80017BFC);
    PSX_BH_BLOCK(cpu, 0x80017BFC, 13);
    BLOCK_START(0x80017BFC, 13);
    R(SP) -= 56u;
    SW(R(SP) + 32u, S0, SP);
    SW(R(SP) + 36u, S1, SP);
    SW(R(SP) + 40u, S2, SP);
    SW(R(SP) + 44u, S3, SP);
    SW(R(SP) + 48u, RA, SP);
    SH(R(SP) + 24u, ZR, SP);
    SH(R(SP) + 26u, ZR, SP);
    SETR(V0, kScreenW);
    SH(R(SP) + 28u, V0, SP);
    SETR(V0, kScreenH);
    SH(R(SP) + 30u, V0, SP);
    PSX_CALL(cpu, fnDrawBufferIndex, 0x80017C30);

    PSX_BH_BLOCK(cpu, 0x80017C30, 2);
    BLOCK_START(0x80017C30, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
        SETR(V0, kScreenH);
    PSX_BRANCH_END(cpu, 0x80017C3C, 0x80017C38)

    PSX_BH_BLOCK(cpu, 0x80017C38, 1);
    BLOCK_START(0x80017C38, 1);
    SH(R(SP) + 26u, V0, SP);
    PSX_RUN_ON(cpu, 0x80017C3C);

    PSX_BH_BLOCK(cpu, 0x80017C3C, 2);
    BLOCK_START(0x80017C3C, 2);
    PSX_CALL(cpu, fnStageVariant, 0x80017C44);

    // Variants 5, 6, 12 and 13 share the rows of 0, 1, 7 and 8.
    PSX_BH_BLOCK(cpu, 0x80017C44, 6);
    BLOCK_START(0x80017C44, 6);
    SETR(S2, R(V0));
    SETR(V1, (R(V0) - 5u) & 0xFFu);
    PSX_BRANCH_BEGIN(psx_sltu(R(V1), 2u) != 0)
    PSX_BRANCH_END(cpu, 0x80017C70, 0x80017C5C)

    PSX_BH_BLOCK(cpu, 0x80017C5C, 5);
    BLOCK_START(0x80017C5C, 5);
    SETR(V1, (R(V0) - 12u) & 0xFFu);
    PSX_BRANCH_BEGIN(psx_sltu(R(V1), 2u) == 0)
    PSX_BRANCH_END(cpu, 0x80017C78, 0x80017C70)

    PSX_BH_BLOCK(cpu, 0x80017C70, 2);
    BLOCK_START(0x80017C70, 2);
    SETR(S2, R(V0) - 5u);
    PSX_RUN_ON(cpu, 0x80017C78);

    // Point the file's row at this view's slice.
    PSX_BH_BLOCK(cpu, 0x80017C78, 60);
    BLOCK_START(0x80017C78, 60);
    LBU(kRoomIndex, V0, ZR);
    SETR(S0, kBackgroundFileTable + (R(S2) & 0xFFu) * kBackgroundRowBytes + psx_sll(R(V0), 1));
    LHU(R(S0), V0, S0);
    SETR(T0, kFileTable + R(V0) * kFileRowSize);
    SETR(V1, kPictureBytes);
    SW(R(T0) + 4u, V1, T0);
    LHU(R(T0), S3, T0);
    LBU(kViewIndex, V1, ZR);
    SETR(S1, R(S3) + R(V1) * kPictureSectors);
    LBU(R(T0) + 8u, V1, T0);
    SETR(V1, R(V1) + psx_srl(R(S1), 16));
    SB(R(T0) + 8u, V1, T0);
    SETR(V1, 1);
    SB(kFileCheckSkip, V1, ZR);
    SH(R(T0), S1, T0);
    PSX_RUN_ON(cpu, 0x80017D68);

    // Read and check until the check passes.
    PSX_BH_BLOCK(cpu, 0x80017D68, 8);
    BLOCK_START(0x80017D68, 8);
    LHU(R(S0), A0, S0);
    SETR(A1, kBackgroundFileBuffer);
    PSX_CALL(cpu, fnReadFile, 0x80017D88);

    PSX_BH_BLOCK(cpu, 0x80017D88, 2);
    BLOCK_START(0x80017D88, 2);
    PSX_CALL(cpu, fnBackgroundCheck, 0x80017D90);

    PSX_BH_BLOCK(cpu, 0x80017D90, 2);
    BLOCK_START(0x80017D90, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80017D68, 0x80017D98)

    // Restore the row, then decode into the drawing buffer.
    PSX_BH_BLOCK(cpu, 0x80017D98, 38);
    BLOCK_START(0x80017D98, 38);
    LHU(R(S0), V0, S0);
    SETR(T0, kFileTable + R(V0) * kFileRowSize);
    SH(R(T0), S3, T0);
    LBU(R(T0) + 8u, V1, T0);
    SETR(V1, R(V1) - psx_srl(R(S1), 16));
    SB(R(T0) + 8u, V1, T0);
    SB(kFileCheckSkip, ZR, ZR);
    SW(R(SP) + 16u, ZR, SP);
    SETR(A0, R(SP) + 24u);
    SETR(A1, kBackgroundFileBuffer);
    SETR(A2, kDecodeWork);
    SETR(A3, kBackgroundImage);
    PSX_CALL(cpu, fnDecodePicture, 0x80017E30);

    PSX_BH_BLOCK(cpu, 0x80017E30, 4);
    BLOCK_START(0x80017E30, 4);
    SETR(A0, R(SP) + 24u);
    SETR(A1, kBackgroundImage);
    PSX_CALL(cpu, fnVramDownload, 0x80017E40);

    PSX_BH_BLOCK(cpu, 0x80017E40, 2);
    BLOCK_START(0x80017E40, 2);
    SETR(A0, 0);
    PSX_CALL(cpu, fnDrawSync, 0x80017E48);

    // The other buffer's area over the drawing buffer's.
    PSX_BH_BLOCK(cpu, 0x80017E48, 13);
    BLOCK_START(0x80017E48, 13);
    LH(R(SP) + 26u, A2, SP);
    SETR(V0, R(A2) == 0 ? kScreenH : 0u);
    SH(R(SP) + 26u, V0, SP);
    SETR(A0, R(SP) + 24u);
    SETR(A1, 0);
    PSX_CALL(cpu, fnVramCopy, 0x80017E7C);

    PSX_BH_BLOCK(cpu, 0x80017E7C, 2);
    BLOCK_START(0x80017E7C, 2);
    SETR(A0, 0);
    PSX_CALL(cpu, fnDrawSync, 0x80017E84);

    PSX_BH_BLOCK(cpu, 0x80017E84, 8);
    BLOCK_START(0x80017E84, 8);
    LW(R(SP) + 48u, RA, SP);
    LW(R(SP) + 44u, S3, SP);
    LW(R(SP) + 40u, S2, SP);
    LW(R(SP) + 36u, S1, SP);
    LW(R(SP) + 32u, S0, SP);
    RETURN_POP(56u);
    PSX_FN_END();
}

// Cursor sprite of the save and load screen: a0, a1 = screen position,
// a2 = hide. Fills the scratchpad sprite record (attribute and colour as
// the screen left them) and sorts it at depth 2.
void func_800180DC(CPUState* cpu) {
    constexpr u32 kSprite = 0x1F800380u, kOtHeaders = 0x800C88A0u, kOtHeaderSize = 20u;
    constexpr u32 kBufferIndex = 0x800C3010u, fnSpriteSort = 0x80066D14u;
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_800180DC);
    PSX_BH_BLOCK(cpu, 0x800180DC, 5);
    BLOCK_START(0x800180DC, 5);
    R(SP) -= 24u;
    SW(R(SP) + 16u, RA, SP);
    PSX_BRANCH_BEGIN(R(A2) != 0)
    PSX_BRANCH_END(cpu, 0x80018170, 0x800180F0)

    PSX_BH_BLOCK(cpu, 0x800180F0, 32);
    BLOCK_START(0x800180F0, 32);
    SETR(V1, kSprite);
    SETR(A0, R(A0) - (kScreenW / 2u));
    SH(R(V1) + 4u, A0, V1);
    SETR(A1, R(A1) - (kScreenH / 2u));
    SH(R(V1) + 6u, A1, V1);
    SETR(V0, 8);
    SH(R(V1) + 8u, V0, V1);
    SETR(V0, 14);
    SH(R(V1) + 10u, V0, V1);
    SETR(V0, 30);
    SH(R(V1) + 12u, V0, V1);
    SETR(V0, 16);
    SB(R(V1) + 14u, V0, V1);
    SETR(V0, 28);
    SB(R(V1) + 15u, V0, V1);
    SETR(V0, 256);
    SH(R(V1) + 16u, V0, V1);
    SETR(V0, 480);
    SH(R(V1) + 18u, V0, V1);
    LBU(kBufferIndex, V0, ZR);
    SETR(A1, kOtHeaders + R(V0) * kOtHeaderSize);
    SETR(A0, R(V1));
    SETR(A2, 2);
    PSX_CALL(cpu, fnSpriteSort, 0x80018170);

    PSX_BH_BLOCK(cpu, 0x80018170, 4);
    BLOCK_START(0x80018170, 4);
    LW(R(SP) + 16u, RA, SP);
    RETURN_POP(24u);
    PSX_FN_END();
}
