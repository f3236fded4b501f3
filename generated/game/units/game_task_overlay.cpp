// The game unit "game_task", fragment "overlay": the room's overlay
// sprites built for the current view, drawn each frame into the middle ordering-table layer by their
// depth keys, and their groups hidden and shown. The number of records in
// use is byte +0 of the room block, read again on every pass.
#include "game_task_frame.h"
#include "game_task_rows.h"

using namespace gtask;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kOverlaySprites = 0x800B7FC8u, kSpriteBytes = 36u;
constexpr u32 kSpriteEnable = 32u, kSpriteId = 33u, kSpriteDepth = 34u;
constexpr u32 kRoomDataPointer = 0x800CAB10u;
constexpr u32 kGameFlagWord1 = 0x800C3004u, kRoomChangeBit = 0x02000000u;
constexpr u32 kBufferIndex = 0x800C3010u;
constexpr u32 kMiddleLayer = 0x800C88C8u, kLayerBytes = 20u;
constexpr u32 kLastSlot = 1023u;
constexpr u32 kFnSortSprite = 0x80066D14u;
constexpr u32 kFnUploadPicture = 0x8005A7C4u;
constexpr u32 kGameViewIndex = 0x800C8662u;
constexpr u32 kViewRecords = 148u, kViewRecordBytes = 44u, kViewPicture = 4u;
constexpr u32 kTexPageSlot = 0x800CAB04u, kClutRowSlot = 0x800CAB05u;
constexpr u32 kClutRowBase = 480u, kScreenHalfW = 160u, kScreenHalfH = 120u;

}  // namespace

// The current view's record in the room block into v0.
inline void view_record(CPUState* cpu) {
    R(AT) = hi16(kRoomDataPointer);
    psx_bh_lw(cpu, kRoomDataPointer, V0, AT);
    R(AT) = hi16(kGameViewIndex);
    psx_bh_lbu(cpu, kGameViewIndex, V1, AT);
    R(V1) = R(V1) * kViewRecordBytes;
    R(V0) = R(V0) + R(V1) + kViewRecords;
}

// Set-up for the current view: every sprite entry of every group of the
// view's overlay list into records 0..k-1 (enabled, id = group number),
// the count k into the room block's byte +0, and the view's overlay
// picture uploaded when k is not 0. The list is trusted, as the game does.
// s0 = list, s1 = group, s2 = group header, s3 = entry, s4 = k, s5 = the
// group's entries left, s6 = record.
void func_800373EC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800373EC);

    PSX_BH_BLOCK(cpu, 0x800373EC, 16);
    R(SP) = R(SP) - 48u;
    psx_bh_sw(cpu, 0x800373F0, R(SP) + 44u, RA, SP);
    for (u32 i = 0; i < 7; ++i) psx_bh_sw(cpu, 0x800373F4u + 4u * i, R(SP) + 16u + 4u * i, S0 + i, SP);
    view_record(cpu);
    psx_bh_lw(cpu, R(V0), S0, V0);
    R(S4) = 0;
    R(S6) = kOverlaySprites;
    psx_bh_lw(cpu, R(S0), V0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80037564, 0x8003742C)

    PSX_BH_BLOCK(cpu, 0x8003742C, 6);
    R(S1) = 0;
    R(S2) = R(S0) + 4u;
    psx_bh_lw(cpu, R(S0), V0, S0);
    R(S3) = R(S2) + (R(V0) << 3);
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x80037444);

    // A group: its sprite count.
    PSX_BH_BLOCK(cpu, 0x80037444, 4);
    psx_bh_lhu(cpu, R(S2), S5, S2);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S5) == 0)
    PSX_BRANCH_END(cpu, 0x80037544, 0x80037454)

    // One entry into record s6.
    PSX_BH_BLOCK(cpu, 0x80037454, 60);
    R(V0) = 1;
    psx_bh_sb(cpu, 0x80037458, R(S6) + kSpriteEnable, V0, S6);
    R(V0) = R(S1) + 1u;
    psx_bh_sb(cpu, 0x80037460, R(S6) + kSpriteId, V0, S6);
    psx_bh_lhu(cpu, R(S2) + 2u, V0, S2);
    R(V0) = (R(V0) & 0x3Fu) << 4;
    psx_bh_sh(cpu, 0x80037470, R(S6) + 16u, V0, S6);
    R(AT) = hi16(kClutRowSlot);
    psx_bh_lbu(cpu, kClutRowSlot, V0, AT);
    R(V0) = R(V0) + kClutRowBase;
    psx_bh_sh(cpu, 0x80037480, R(S6) + 18u, V0, S6);
    psx_bh_lbu(cpu, R(S3), V0, S3);
    psx_bh_sb(cpu, 0x80037488, R(S6) + 14u, V0, S6);
    psx_bh_lbu(cpu, R(S3) + 1u, V0, S3);
    psx_bh_sb(cpu, 0x80037490, R(S6) + 15u, V0, S6);
    psx_bh_lbu(cpu, R(S3) + 2u, V0, S3);
    psx_bh_lhu(cpu, R(S2) + 4u, V1, S2);
    R(V0) = R(V0) + R(V1) - kScreenHalfW;
    psx_bh_sh(cpu, 0x800374A4, R(S6) + 4u, V0, S6);
    psx_bh_lbu(cpu, R(S3) + 3u, V0, S3);
    psx_bh_lhu(cpu, R(S2) + 6u, V1, S2);
    R(V0) = R(V0) + R(V1) - kScreenHalfH;
    psx_bh_sh(cpu, 0x800374B8, R(S6) + 6u, V0, S6);
    psx_bh_lhu(cpu, R(S3) + 4u, V0, S3);
    psx_bh_sh(cpu, 0x800374C0, R(S6) + kSpriteDepth, V0, S6);
    psx_bh_lhu(cpu, R(S3) + 6u, A0, S3);
    R(AT) = hi16(kTexPageSlot);
    psx_bh_lbu(cpu, kTexPageSlot, V0, AT);
    R(V0) = R(V0) + (R(A0) & 0x1Fu);
    psx_bh_sh(cpu, 0x800374D4, R(S6) + 12u, V0, S6);
    R(A1) = R(A0) >> 12;
    if (R(A1) != 0) {
        R(V0) = R(A1) << 3;
        R(V1) = R(V0);
        R(A2) = 8;
    } else {
        psx_bh_lhu(cpu, R(S3) + 8u, V0, S3);
        psx_bh_lhu(cpu, R(S3) + 10u, V1, S3);
        R(A2) = 12;
    }
    psx_bh_sh(cpu, 0x800374F8, R(S6) + 8u, V0, S6);
    psx_bh_sh(cpu, 0x800374FC, R(S6) + 10u, V1, S6);
    psx_bh_lw(cpu, R(S6), V0, S6);
    R(V0) = R(V0) | 0x40u | (((R(A0) >> 7) & 3u) << 24) | (((R(A0) >> 5) & 3u) << 28);
    if (((R(A0) >> 10) & 3u) == 0) R(V0) = R(V0) | 0x08000000u;
    psx_bh_sw(cpu, 0x80037520, R(S6), V0, S6);
    R(S3) = R(S3) + R(A2);
    R(S4) = R(S4) + 1u;
    R(S6) = R(S6) + kSpriteBytes;
    R(S5) = R(S5) - 1u;
    PSX_CYC_ESTIMATE(16);
    PSX_BRANCH_BEGIN(R(S5) != 0)
    PSX_BRANCH_END(cpu, 0x80037454, 0x80037544)

    // Next group while g < G (re-read).
    PSX_BH_BLOCK(cpu, 0x80037544, 8);
    R(S1) = R(S1) + 1u;
    R(S2) = R(S2) + 8u;
    psx_bh_lw(cpu, R(S0), V0, S0);
    R(V0) = static_cast<i32>(R(S1)) < static_cast<i32>(R(V0)) ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80037444, 0x80037564)

    // The count; the picture when there is any sprite.
    PSX_BH_BLOCK(cpu, 0x80037564, 8);
    R(AT) = hi16(kRoomDataPointer);
    psx_bh_lw(cpu, kRoomDataPointer, V0, AT);
    psx_bh_sb(cpu, 0x8003756C, R(V0), S4, V0);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(S4) == 0)
    PSX_BRANCH_END(cpu, 0x8003759C, 0x80037584)

    PSX_BH_BLOCK(cpu, 0x80037584, 6);
    view_record(cpu);
    psx_bh_lw(cpu, R(V0) + kViewPicture, A0, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnUploadPicture, 0x8003759C);

    PSX_BH_BLOCK(cpu, 0x8003759C, 80);
    psx_bh_lw(cpu, R(SP) + 44u, RA, SP);
    for (u32 i = 0; i < 7; ++i) psx_bh_lw(cpu, R(SP) + 16u + 4u * i, S0 + i, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 48u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Draw: nothing while a room change is requested; else every enabled
// record in use, sorted at slot = depth key >> 2 (at most 1023) into the
// middle layer of the current buffer. s0 = index, s1 = record.
void func_800376DC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800376DC);

    PSX_BH_BLOCK(cpu, 0x800376DC, 10);
    R(SP) = R(SP) - 32u;
    psx_bh_sw(cpu, 0x800376E0, R(SP) + 24u, RA, SP);
    psx_bh_sw(cpu, 0x800376E4, R(SP) + 20u, S1, SP);
    psx_bh_sw(cpu, 0x800376E8, R(SP) + 16u, S0, SP);
    R(AT) = hi16(kGameFlagWord1);
    psx_bh_lw(cpu, kGameFlagWord1, V0, AT);
    R(V1) = kRoomChangeBit;
    R(V0) = R(V0) & R(V1);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80037780, 0x80037704)

    PSX_BH_BLOCK(cpu, 0x80037704, 4);
    R(S0) = 0;
    R(S1) = kOverlaySprites;
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x80037714);

    PSX_BH_BLOCK(cpu, 0x80037714, 5);
    R(AT) = hi16(kRoomDataPointer);
    psx_bh_lw(cpu, kRoomDataPointer, V0, AT);
    psx_bh_lbu(cpu, R(V0), V0, V0);
    R(V0) = static_cast<i32>(R(S0)) < static_cast<i32>(R(V0)) ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80037780, 0x80037728)

    PSX_BH_BLOCK(cpu, 0x80037728, 3);
    psx_bh_lbu(cpu, R(S1) + kSpriteEnable, V0, S1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003776C, 0x80037734)

    PSX_BH_BLOCK(cpu, 0x80037734, 14);
    psx_bh_lhu(cpu, R(S1) + kSpriteDepth, A2, S1);
    R(A2) = R(A2) >> 2;
    R(V1) = R(A2) < kLastSlot + 1u ? 1u : 0u;
    if (!R(V1)) R(A2) = kLastSlot;
    R(AT) = hi16(kBufferIndex);
    psx_bh_lbu(cpu, kBufferIndex, V1, AT);
    R(A1) = kMiddleLayer + R(V1) * kLayerBytes;
    R(A0) = R(S1);
    PSX_CYC_ESTIMATE(9);
    PSX_CALL(cpu, kFnSortSprite, 0x8003776C);

    PSX_BH_BLOCK(cpu, 0x8003776C, 5);
    R(S0) = R(S0) + 1u;
    R(S1) = R(S1) + kSpriteBytes;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80037714);

    PSX_BH_BLOCK(cpu, 0x80037780, 17);
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Hide of the overlay sprites whose id (group number) is the low byte of
// a0: the enable byte of every matching record in use set to 0.
void func_800377C4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800377C4);

    PSX_BH_BLOCK(cpu, 0x800377C4, 6);
    R(AT) = hi16(kRoomDataPointer);
    psx_bh_lw(cpu, kRoomDataPointer, V0, AT);
    psx_bh_lbu(cpu, R(V0), V0, V0);
    R(A0) = R(A0) & 0xFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003782C, 0x800377DC)

    PSX_BH_BLOCK(cpu, 0x800377DC, 3);
    R(V1) = 0;
    R(A1) = kOverlaySprites;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x800377E8);

    PSX_BH_BLOCK(cpu, 0x800377E8, 5);
    psx_bh_lbu(cpu, R(A1) + kSpriteId, V0, A1);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != R(A0))
    PSX_BRANCH_END(cpu, 0x80037804, 0x800377FC)

    PSX_BH_BLOCK(cpu, 0x800377FC, 2);
    
    psx_bh_sb(cpu, 0x80037800, R(A1) + kSpriteEnable, ZR, A1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80037804);

    PSX_BH_BLOCK(cpu, 0x80037804, 10);
    R(V1) = R(V1) + 1u;
    R(A1) = R(A1) + kSpriteBytes;
    R(AT) = hi16(kRoomDataPointer);
    psx_bh_lw(cpu, kRoomDataPointer, V0, AT);
    psx_bh_lbu(cpu, R(V0), V0, V0);
    R(V0) = static_cast<i32>(R(V1)) < static_cast<i32>(R(V0)) ? 1u : 0u;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800377E8, 0x8003782C)

    PSX_BH_BLOCK(cpu, 0x8003782C, 4);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Show of the overlay sprites whose id (group number) is the low byte of
// a0: the enable byte of every matching record in use set to 1.
void func_8003783C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003783C);

    PSX_BH_BLOCK(cpu, 0x8003783C, 6);
    R(AT) = hi16(kRoomDataPointer);
    psx_bh_lw(cpu, kRoomDataPointer, V0, AT);
    psx_bh_lbu(cpu, R(V0), V0, V0);
    R(A0) = R(A0) & 0xFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800378A4, 0x80037854)

    PSX_BH_BLOCK(cpu, 0x80037854, 3);
    R(V1) = 0;
    R(A1) = kOverlaySprites;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x80037860);

    PSX_BH_BLOCK(cpu, 0x80037860, 5);
    psx_bh_lbu(cpu, R(A1) + kSpriteId, V0, A1);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != R(A0))
    PSX_BRANCH_END(cpu, 0x8003787C, 0x80037874)

    PSX_BH_BLOCK(cpu, 0x80037874, 2);
    R(V0) = 1;
    psx_bh_sb(cpu, 0x80037878, R(A1) + kSpriteEnable, V0, A1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003787C);

    PSX_BH_BLOCK(cpu, 0x8003787C, 10);
    R(V1) = R(V1) + 1u;
    R(A1) = R(A1) + kSpriteBytes;
    R(AT) = hi16(kRoomDataPointer);
    psx_bh_lw(cpu, kRoomDataPointer, V0, AT);
    psx_bh_lbu(cpu, R(V0), V0, V0);
    R(V0) = static_cast<i32>(R(V1)) < static_cast<i32>(R(V0)) ? 1u : 0u;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80037860, 0x800378A4)

    PSX_BH_BLOCK(cpu, 0x800378A4, 5);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
