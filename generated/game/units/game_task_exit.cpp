// The game unit "game_task", fragment "exit": the room-exit trigger with
// its lock and key item. An open exit requests the room change at once; a
// locked one opens with the key item from the ItemList (or without one for
// key 254, or by a flag for key 51 and player character 1) with a message
// and a sound, or refuses with a message and a sound. Returns 0.
#include "game_task_frame.h"
#include "game_task_rows.h"

using namespace gtask;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kPlayerType = kPlayerActor + 1u;
constexpr u32 kLockFlags = 0x800C86B4u, kKeyFlags = 0x800C8700u, kKeyFlagBit = 124u;
constexpr u32 kItemRemovalStep = 0x800C8455u;
constexpr u32 kMessageNameId = 0x800C8666u;
constexpr u32 kStage = 0x800C8660u, kRoom = 0x800C8661u;
constexpr u32 kTransitionStep = 0x800C845Bu;
constexpr u32 kRoomChangeSource = 0x800CAAFCu;
constexpr u32 kGameControlBits = 0x800CAB00u;
constexpr u32 kRoomChangeBit = 0x02000000u, kExitsHeld = 0x80u;
constexpr u32 kFnFlagTest = 0x80048F54u, kFnFlagSet = 0x80048F00u, kFnFindItem = 0x8002CD00u;
constexpr u32 kFnSound = 0x800523E4u;

inline void sound(CPUState* cpu, u32 group, u32 number) {
    R(A0) = group;
    R(A1) = number;
    R(A2) = 0;
}

inline void message(CPUState* cpu, u32 id) {
    R(A0) = id;
    R(A1) = kMessageMaskAll;
}

}  // namespace

// s0 = record, s1 = box B, s2 = lock byte L, s3 = key byte K, s4 = player
// character type T, s5 = the refusal's message.
void func_80037E48(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80037E48);

    PSX_BH_BLOCK(cpu, 0x80037E48, 20);
    R(SP) = R(SP) - 48u;
    psx_bh_sw(cpu, 0x80037E48 + 4u, R(SP) + 40u, RA, SP);
    for (u32 i = 0; i < 6; ++i) psx_bh_sw(cpu, 0x80037E48 + 8u + 4u * i, R(SP) + 16u + 4u * i, S0 + i, SP);
    R(S0) = R(A0);
    psx_bh_lw(cpu, R(A0) + kTrigBox, S1, A0);
    psx_bh_lbu(cpu, R(S1) + 12u, S2, S1);
    psx_bh_lbu(cpu, R(S1) + 22u, S3, S1);
    R(AT) = hi16(kPlayerType);
    psx_bh_lbu(cpu, kPlayerType, S4, AT);
    R(S4) = R(S4) & 3u;
    R(AT) = hi16(kGameFlagWords);
    psx_bh_lw(cpu, kGameFlagWords, V0, AT);
    R(V0) = R(V0) & kExitsHeld;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80038060, 0x80037E98)

    // Closed to player character 3.
    PSX_BH_BLOCK(cpu, 0x80037E98, 3);
    R(V0) = R(S2) & 0x40u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80037EC0, 0x80037EA4)

    PSX_BH_BLOCK(cpu, 0x80037EA4, 3);
    R(V0) = 3;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S4) != R(V0))
    PSX_BRANCH_END(cpu, 0x80037EC0, 0x80037EB0)

    PSX_BH_BLOCK(cpu, 0x80037EB0, 4);
    message(cpu, 214);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMessageStart, 0x80038060);

    // Unlocked, or the lock's flag set: the room change.
    PSX_BH_BLOCK(cpu, 0x80037EC0, 3);
    R(V0) = R(S2) & 0x80u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80038038, 0x80037ECC)

    PSX_BH_BLOCK(cpu, 0x80037ECC, 4);
    R(A0) = kLockFlags;
    R(A1) = R(S2) & 0x3Fu;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnFlagTest, 0x80037EDC);

    PSX_BH_BLOCK(cpu, 0x80037EDC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80038038, 0x80037EE4)

    // Locked: the key byte.
    PSX_BH_BLOCK(cpu, 0x80037EE4, 3);
    R(V0) = 51;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S3) != R(V0))
    PSX_BRANCH_END(cpu, 0x80037F28, 0x80037EF0)

    PSX_BH_BLOCK(cpu, 0x80037EF0, 3);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S4) != R(V0))
    PSX_BRANCH_END(cpu, 0x80037F64, 0x80037EFC)

    PSX_BH_BLOCK(cpu, 0x80037EFC, 3);
    R(A0) = kKeyFlags;
    R(A1) = kKeyFlagBit;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFlagTest, 0x80037F08);

    PSX_BH_BLOCK(cpu, 0x80037F08, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80037F20, 0x80037F10)

    PSX_BH_BLOCK(cpu, 0x80037F10, 4);
    R(V0) = 13;
    R(AT) = hi16(kMessageNameId);
    psx_bh_sb(cpu, 0x80037F10 + 8u, kMessageNameId, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80037FBC);

    PSX_BH_BLOCK(cpu, 0x80037F20, 2);
    R(S5) = 213;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80037FA0);

    PSX_BH_BLOCK(cpu, 0x80037F28, 3);
    R(V0) = 254;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S3) != R(V0))
    PSX_BRANCH_END(cpu, 0x80037F50, 0x80037F34)

    // Opens without an item: message 212, sound 2/33, the lock flag.
    PSX_BH_BLOCK(cpu, 0x80037F34, 3);
    message(cpu, 212);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMessageStart, 0x80037F40);

    PSX_BH_BLOCK(cpu, 0x80037F40, 4);
    sound(cpu, 2, 33);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSound, 0x80038028);

    PSX_BH_BLOCK(cpu, 0x80037F50, 3);
    R(V0) = 255;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S3) != R(V0))
    PSX_BRANCH_END(cpu, 0x80037F64, 0x80037F5C)

    PSX_BH_BLOCK(cpu, 0x80037F5C, 2);
    R(S5) = 211;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80037FA0);

    // The key item in the ItemList.
    PSX_BH_BLOCK(cpu, 0x80037F64, 2);
    R(A0) = R(S3);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnFindItem, 0x80037F6C);

    PSX_BH_BLOCK(cpu, 0x80037F6C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) < 0)
    PSX_BRANCH_END(cpu, 0x80037F88, 0x80037F74)

    PSX_BH_BLOCK(cpu, 0x80037F74, 5);
    R(V0) = 1;
    R(AT) = hi16(kItemRemovalStep);
    psx_bh_sb(cpu, 0x80037F74 + 8u, kItemRemovalStep, V0, AT);
    psx_bh_sb(cpu, 0x80037F74 + 12u, kMessageNameId, S3, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80037FBC);

    PSX_BH_BLOCK(cpu, 0x80037F88, 5);
    R(V0) = R(S3) - 51u;
    R(V1) = R(V0) < 10u ? 1u : 0u;
    R(S5) = 210;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x80037FA0, 0x80037F9C)

    PSX_BH_BLOCK(cpu, 0x80037F9C, 1);
    R(S5) = R(V0) + 200u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80037FA0);

    // The refusal: sound 2/20, then the message in s5.
    PSX_BH_BLOCK(cpu, 0x80037FA0, 4);
    sound(cpu, 2, 20);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSound, 0x80037FB0);

    PSX_BH_BLOCK(cpu, 0x80037FB0, 3);
    message(cpu, R(S5));
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMessageStart, 0x80038060);

    // The opening: message 195, the sounds, the lock flag.
    PSX_BH_BLOCK(cpu, 0x80037FBC, 3);
    message(cpu, 195);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMessageStart, 0x80037FC8);

    PSX_BH_BLOCK(cpu, 0x80037FC8, 4);
    R(AT) = hi16(kStage);
    psx_bh_lbu(cpu, kStage, V0, AT);
    R(V1) = 4;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x80038018, 0x80037FD8)

    PSX_BH_BLOCK(cpu, 0x80037FD8, 4);
    R(AT) = hi16(kRoom);
    psx_bh_lbu(cpu, kRoom, V0, AT);
    R(V1) = 5;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x80038018, 0x80037FE8)

    PSX_BH_BLOCK(cpu, 0x80037FE8, 4);
    sound(cpu, 4, 23);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSound, 0x80037FF8);

    PSX_BH_BLOCK(cpu, 0x80037FF8, 4);
    sound(cpu, 4, 24);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSound, 0x80038008);

    PSX_BH_BLOCK(cpu, 0x80038008, 4);
    sound(cpu, 4, 25);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSound, 0x80038028);

    PSX_BH_BLOCK(cpu, 0x80038018, 4);
    sound(cpu, 2, 34);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSound, 0x80038028);

    PSX_BH_BLOCK(cpu, 0x80038028, 4);
    R(A0) = kLockFlags;
    R(A1) = R(S2) & 0x3Fu;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFlagSet, 0x80038060);

    // The room change request: transition, control off, the source box, the bit.
    PSX_BH_BLOCK(cpu, 0x80038038, 10);
    R(V0) = 1;
    R(AT) = hi16(kTransitionStep);
    psx_bh_sb(cpu, 0x80038038 + 8u, kTransitionStep, V0, AT);
    R(AT) = hi16(kGameControlBits);
    psx_bh_sh(cpu, 0x80038038 + 12u, kGameControlBits, ZR, AT);
    R(AT) = hi16(kRoomChangeSource);
    psx_bh_sw(cpu, 0x80038038 + 16u, kRoomChangeSource, S1, AT);
    R(AT) = hi16(kGameFlagWords);
    psx_bh_lw(cpu, kGameFlagWords, V0, AT);
    R(V1) = kRoomChangeBit;
    R(V0) = R(V0) | R(V1);
    psx_bh_sw(cpu, 0x80038038 + 32u, kGameFlagWords, V0, AT);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80038060);

    PSX_BH_BLOCK(cpu, 0x80038060, 15);
    R(V0) = 0;
    psx_bh_lw(cpu, R(SP) + 40u, RA, SP);
    for (u32 i = 0; i < 6; ++i) psx_bh_lw(cpu, R(SP) + 16u + 4u * i, S0 + i, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 48u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
