// The location window record: its fill for the player's place (stage
// group, area, marker, cursor columns), the area and row masks from the
// progress flags, the mode from the game flags and the reset to a fixed
// starting place.
#include "game_text_frame.h"
#include "game_text_rows.h"

using namespace game;
using namespace game::gtext;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kLoc = 0x800B8B98u;
constexpr u32 kViewByte = 0x800C8662u;
constexpr u32 kProgressFlags = 0x800C8710u;
constexpr u32 kStageFlagBase = 0x8008F428u, kStageRoomCount = 0x8008F430u;
constexpr u32 kAreaGrid = 0x8008F438u, kAreaRow = 0x8008F448u;
constexpr u32 kFillCases = 0x80010344u, kMaskCases = 0x8001035Cu;
constexpr u32 kFlagsA = 0x800C8694u, kFlagsB = 0x800C8700u;
constexpr u32 kFnAreaMask = 0x80033C2Cu, kFnMode = 0x800343A8u, kFnAreaTest = 0x80033EFCu;

// Record fields.
constexpr u32 kRow = 4u, kGroup = 5u, kArea = 6u, kMarker = 7u, kCols = 8u, kNeighbours = 12u;
constexpr u32 kRowMask = 13u, kScan = 14u, kMode = 15u, kIcon = 16u, kAreaMask = 22u;

inline void sb_imm(Blk& b, u32 base, u32 off, u32 v) {
    b.set(V0, v);
    b.sb(V0, b.r(base) + off, base);
}

// area mask |= bit, through the record in s0.
inline void or_mask(Blk& b, u32 bit) {
    b.lhu(V0, b.r(S0) + kAreaMask, S0);
    b.set(V0, b.r(V0) | bit);
    b.sh(V0, b.r(S0) + kAreaMask, S0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Place fill. s0 = the record.

void func_80033878(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80033878);

    PSX_BH_BLOCK(cpu, 0x80033878, 40);
    {
        Blk b(cpu, 0x80033878u);
        b.set(SP, R(SP) - 24u);
        b.save(S0, 16);
        b.save(RA, 20);
        b.set(S0, kLoc);
        sb_imm(b, S0, kCols + 0u, 1u);
        sb_imm(b, S0, kCols + 1u, 1u);
        sb_imm(b, S0, kCols + 2u, 1u);
        sb_imm(b, S0, kCols + 3u, 3u);
        b.sw(ZR, kLoc, S0);
        const u32 room = b.lbu_g(V0, kRoomByte);
        b.sb(V0, kLoc + kMarker, S0);
        const u32 stage = b.lbu_g(A0, kStageByte);
        const u64 p = static_cast<u64>(stage) * 0xCCCCCCCDull;
        cpu->hi = static_cast<u32>(p >> 32);
        cpu->lo = static_cast<u32>(p);
        psx_muldiv_set(cpu, psx_mult_latency_u(stage));
        psx_muldiv_stall(cpu);
        b.set(V1, cpu->hi >> 2);
        const u32 g = b.set(A0, stage - 5u * R(V1));
        b.sb(A0, kLoc + kGroup, S0);
        b.set(V0, kFillCases + 4u * g);
        b.lw(V0, R(V0), V0);
        b.set(V1, room);
        PSX_CYC_ESTIMATE(10);
    }
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu)

    // After the case: the masks, the columns of the area, the mode.
    PSX_BH_BLOCK(cpu, 0x80033B80, 3);
    {
        Blk b(cpu, 0x80033B80u);
        b.set(A0, kLoc);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnAreaMask, 0x80033B8C);

    PSX_BH_BLOCK(cpu, 0x80033B8C, 40);
    {
        Blk b(cpu, 0x80033B8Cu);
        for (u32 r = 0; r < 4u; ++r) {
            for (u32 c = 0; c < 4u; ++c) {
                const u32 cell = b.lb(V0, kAreaGrid + 4u * r + c, AT);
                const u32 area = b.lb(V1, R(S0) + kArea, S0);
                if (cell == area) {
                    b.set(V0, c);
                    b.sb(V0, R(S0) + kCols + r, S0);
                }
            }
        }
        PSX_CYC_ESTIMATE(40);
    }
    PSX_CALL(cpu, kFnMode, 0x80033BE8);

    PSX_BH_BLOCK(cpu, 0x80033BE8, 16);
    {
        Blk b(cpu, 0x80033BE8u);
        const u32 m = b.lbu(V0, R(S0) + kMode, S0);
        if (m != 0u) {
            b.set(V0, m + 1u);
            b.sb(V0, R(S0) + kMode, S0);
        }
        b.sb(ZR, R(S0) + kIcon, S0);
        const u32 area = b.lb(V0, R(S0) + kArea, S0);
        b.set(V0, kAreaRow + area);
        b.lbu(V0, R(V0), V0);
        b.sb(V0, R(S0) + kRow, S0);
        b.restore(RA, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The five cases of the place fill (v1 = the room): the area, and for the
// special places the marker and the stage group; then on to the masks.
void psx_alias_body_80033878(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80033878, entry);

    PSX_BH_BLOCK(cpu, 0x80033924, 24);
    {
        Blk b(cpu, 0x80033924u);
        const u32 room = R(V1);
        const u32 view = b.lbu_g(A1, kViewByte);
        u32 area = 0u;
        if (room == 7u && view >= 3u && view <= 6u) {
            sb_imm(b, S0, kMarker, 29u);
        } else if (room == 15u && (view == 3u || view == 4u)) {
            sb_imm(b, S0, kMarker, 30u);
        } else if (room == 16u && view == 0u) {
            area = 2u;
            sb_imm(b, S0, kMarker, 30u);
            sb_imm(b, S0, kGroup, 1u);
        }
        sb_imm(b, S0, kArea, area);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_LEAVE(cpu, 0x80033B80u);

    PSX_BH_BLOCK(cpu, 0x800339D0, 24);
    {
        Blk b(cpu, 0x800339D0u);
        const u32 room = R(V1);
        const u32 view = b.lbu_g(A1, kViewByte);
        u32 area;
        if (room == 15u && (view == 2u || view == 5u)) {
            area = 1u;
            sb_imm(b, S0, kMarker, 29u);
        } else if (room == 12u && view >= 4u && view <= 7u) {
            area = 0u;
            sb_imm(b, S0, kMarker, 31u);
            sb_imm(b, S0, kGroup, 0u);
        } else {
            area = room < 26u ? 1u : 2u;
        }
        sb_imm(b, S0, kArea, area);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_LEAVE(cpu, 0x80033B80u);

    PSX_BH_BLOCK(cpu, 0x80033A74, 24);
    {
        Blk b(cpu, 0x80033A74u);
        const u32 room = R(V1);
        const u32 view = b.lbu_g(A1, kViewByte);
        u32 area;
        if (room == 11u && (view == 5u || view == 6u)) {
            area = 4u;
            sb_imm(b, S0, kMarker, 17u);
        } else if (room == 15u && view == 6u) {
            area = 4u;
            sb_imm(b, S0, kMarker, 18u);
        } else {
            area = room < 6u ? 3u : 4u;
        }
        sb_imm(b, S0, kArea, area);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_LEAVE(cpu, 0x80033B80u);

    PSX_BH_BLOCK(cpu, 0x80033B04, 6);
    {
        Blk b(cpu, 0x80033B04u);
        sb_imm(b, S0, kArea, R(V1) < 13u ? 5u : 6u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_LEAVE(cpu, 0x80033B80u);

    PSX_BH_BLOCK(cpu, 0x80033B24, 20);
    {
        Blk b(cpu, 0x80033B24u);
        const u32 room = R(V1);
        const u32 view = b.lbu_g(A1, kViewByte);
        u32 area;
        if (room == 7u && view <= 3u) {
            area = 9u;
            sb_imm(b, S0, kMarker, 22u);
        } else {
            area = room < 2u ? 7u : room < 5u ? 8u : room < 19u ? 9u : 10u;
        }
        sb_imm(b, S0, kArea, area);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_LEAVE(cpu, 0x80033B80u);

    PSX_ALIAS_END();
}

// ---------------------------------------------------------------------------
// Area mask: a0 = the record. s0 = the record, s1 = the stage group, s2 =
// the room, s3 = the area.

void func_80033C2C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80033C2C);

    PSX_BH_BLOCK(cpu, 0x80033C2C, 14);
    {
        Blk b(cpu, 0x80033C2Cu);
        b.set(SP, R(SP) - 56u);
        for (u32 i = 0; i < 6u; ++i) b.save(S0 + i, 24u + 4u * i);
        b.save(RA, 48);
        b.set(S0, R(A0));
        b.sh(ZR, R(S0) + kAreaMask, S0);
        b.set(S1, 0u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80033C64);

    // Group g: from room 0.
    PSX_BH_BLOCK(cpu, 0x80033C64, 2);
    R(S2) = 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80033C6C);

    // Room j of group g, while below the group's count.
    PSX_BH_BLOCK(cpu, 0x80033C6C, 10);
    {
        Blk b(cpu, 0x80033C6Cu);
        b.set(V0, kStageRoomCount + R(S1));
        const u32 n = b.lbu(V0, R(V0), V0);
        PSX_CYC_ESTIMATE(3);
        if (R(S2) >= n) PSX_GOTO(cpu, 0x80033DA0);
        b.set(V0, kStageFlagBase + R(S1));
        b.lbu(V0, R(V0), V0);
        b.set(A0, kProgressFlags);
        b.set(A1, R(V0) + R(S2));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFlagTest, 0x80033C9C);

    PSX_BH_BLOCK(cpu, 0x80033C9C, 6);
    {
        Blk b(cpu, 0x80033C9Cu);
        PSX_CYC_ESTIMATE(2);
        if (R(V0) == 0u) PSX_GOTO(cpu, 0x80033D90);
        b.set(V0, kMaskCases + 4u * R(S1));
        b.lw(V0, R(V0), V0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu)

    // The next room.
    PSX_BH_BLOCK(cpu, 0x80033D90, 2);
    R(S2) = R(S2) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80033C6C);

    // The next group.
    PSX_BH_BLOCK(cpu, 0x80033DA0, 3);
    R(S1) = R(S1) + 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S1) < 5u)
    R(S3) = 0u;
    PSX_BRANCH_END(cpu, 0x80033C64, 0x80033DAC)

    // The area bits of areas 0 to 10.
    PSX_BH_BLOCK(cpu, 0x80033DAC, 2);
    R(A0) = R(S3);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnAreaTest, 0x80033DB4);

    PSX_BH_BLOCK(cpu, 0x80033DB4, 8);
    {
        Blk b(cpu, 0x80033DB4u);
        if (R(V0) != 0u) or_mask(b, 1u << (R(S3) & 31u));
        b.set(S3, R(S3) + 1u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(S3) < 11u)
    PSX_BRANCH_END(cpu, 0x80033DAC, 0x80033DD4)

    // The row mask.
    PSX_BH_BLOCK(cpu, 0x80033DD4, 40);
    {
        Blk b(cpu, 0x80033DD4u);
        const u32 mask = b.lhu(T0, R(S0) + kAreaMask, S0);
        b.sb(ZR, R(S0) + kRowMask, S0);
        for (u32 k = 0; k < 11u; ++k) {
            if (((mask >> k) & 1u) == 0u) continue;
            const u32 row = b.lbu(V1, kAreaRow + k, AT);
            const u32 rm = b.lbu(V0, R(S0) + kRowMask, S0);
            b.set(V0, (rm | (1u << (row & 31u))) & 0xFFu);
            b.sb(V0, R(S0) + kRowMask, S0);
        }
        b.restore(RA, 48);
        for (u32 i = 6u; i-- > 0u;) b.restore(S0 + i, 24u + 4u * i);
        PSX_CYC_ESTIMATE(30);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 56u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The five cases of the room-to-area rule (s2 = the room): the area's bit
// into the mask, then on with the next room.
void psx_alias_body_80033C2C(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80033C2C, entry);

    PSX_BH_BLOCK(cpu, 0x80033CB8, 3);
    {
        Blk b(cpu, 0x80033CB8u);
        or_mask(b, 0x001u);
    }
    PSX_LEAVE(cpu, 0x80033D90u);

    PSX_BH_BLOCK(cpu, 0x80033CC4, 8);
    {
        Blk b(cpu, 0x80033CC4u);
        const u32 j = R(S2);
        or_mask(b, (j < 26u || j == 29u) ? 0x002u : 0x004u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_LEAVE(cpu, 0x80033D90u);

    PSX_BH_BLOCK(cpu, 0x80033CF4, 8);
    {
        Blk b(cpu, 0x80033CF4u);
        const u32 j = R(S2);
        or_mask(b, (j < 6u || j == 16u) ? 0x008u : 0x010u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_LEAVE(cpu, 0x80033D90u);

    PSX_BH_BLOCK(cpu, 0x80033D24, 6);
    {
        Blk b(cpu, 0x80033D24u);
        or_mask(b, R(S2) < 13u ? 0x020u : 0x040u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_LEAVE(cpu, 0x80033D90u);

    PSX_BH_BLOCK(cpu, 0x80033D48, 12);
    {
        Blk b(cpu, 0x80033D48u);
        const u32 j = R(S2);
        or_mask(b, (j < 2u || j == 22u) ? 0x080u : j < 5u ? 0x100u : j < 19u ? 0x200u : 0x400u);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_LEAVE(cpu, 0x80033D90u);

    PSX_ALIAS_END();
}

// ---------------------------------------------------------------------------
// Reset to a starting place. s0 = the record.

void func_8003429C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003429C);

    PSX_BH_BLOCK(cpu, 0x8003429C, 5);
    {
        Blk b(cpu, 0x8003429Cu);
        b.set(SP, R(SP) - 24u);
        b.save(S0, 16);
        b.save(RA, 20);
        b.set(S0, kLoc);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnMode, 0x800342B4);

    PSX_BH_BLOCK(cpu, 0x800342B4, 40);
    {
        Blk b(cpu, 0x800342B4u);
        b.sb(ZR, R(S0), S0);
        const bool one = b.lbu(V0, R(S0) + kMode, S0) == 1u;
        sb_imm(b, S0, kGroup, one ? 1u : 5u);
        sb_imm(b, S0, kArea, one ? 0u : 6u);
        b.sb(ZR, R(S0) + kMarker, S0);
        sb_imm(b, S0, kCols + 0u, 1u);
        sb_imm(b, S0, kCols + 1u, 1u);
        sb_imm(b, S0, kCols + 2u, one ? 1u : 0u);
        sb_imm(b, S0, kCols + 3u, 3u);
        b.lbu(V0, kAreaRow + (one ? 0u : 6u), AT);
        b.sb(V0, R(S0) + kRow, S0);
        b.sb(ZR, R(S0) + kNeighbours, S0);
        b.sb(ZR, R(S0) + kRowMask, S0);
        b.sb(ZR, R(S0) + kScan, S0);
        for (u32 i = 16u; i <= 21u; ++i) b.sb(ZR, R(S0) + i, S0);
        b.sh(ZR, R(S0) + kAreaMask, S0);
        b.set(A0, R(S0));
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnAreaMask, 0x80034384);

    PSX_BH_BLOCK(cpu, 0x80034384, 4);
    {
        Blk b(cpu, 0x80034384u);
        b.restore(RA, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Mode from the game flags. s0 = array A, s1 = the record, s2 = array B.

#define GTEXT_TEST(arr, bit, ret)   \
    do {                            \
        R(A0) = R(arr);             \
        R(A1) = (bit);              \
        PSX_CYC_ESTIMATE(2);        \
        PSX_CALL(cpu, kFnFlagTest, ret); \
    } while (0)

void func_800343A8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800343A8);

    PSX_BH_BLOCK(cpu, 0x800343A8, 14);
    {
        Blk b(cpu, 0x800343A8u);
        b.set(SP, R(SP) - 32u);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(S2, 24);
        b.save(RA, 28);
        b.set(S0, kFlagsA);
        b.set(S1, kLoc);
        b.set(S2, kFlagsB);
        const u32 w = b.lw_g(V0, kFlagWord0);
        PSX_CYC_ESTIMATE(4);
        if (w & 0x00800000u) PSX_GOTO(cpu, 0x80034470);
    }
    GTEXT_TEST(S0, 45u, 0x800343E0);

    PSX_BH_BLOCK(cpu, 0x800343E0, 4);
    PSX_CYC_ESTIMATE(1);
    if (R(V0) == 0u) PSX_GOTO(cpu, 0x80034400);
    GTEXT_TEST(S2, 73u, 0x800343F4);

    PSX_BH_BLOCK(cpu, 0x800343F4, 3);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0u) {
        R(V0) = 1u;
        PSX_GOTO(cpu, 0x800344A0);
    }
    PSX_RUN_ON(cpu, 0x80034400);

    PSX_BH_BLOCK(cpu, 0x80034400, 3);
    GTEXT_TEST(S0, 46u, 0x8003440C);

    PSX_BH_BLOCK(cpu, 0x8003440C, 4);
    PSX_CYC_ESTIMATE(1);
    if (R(V0) == 0u) PSX_GOTO(cpu, 0x80034428);
    GTEXT_TEST(S2, 74u, 0x8003441C);

    PSX_BH_BLOCK(cpu, 0x8003441C, 3);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0u) {
        R(V0) = 1u;
        PSX_GOTO(cpu, 0x800344A0);
    }
    PSX_RUN_ON(cpu, 0x80034428);

    PSX_BH_BLOCK(cpu, 0x80034428, 3);
    GTEXT_TEST(S0, 56u, 0x80034434);

    PSX_BH_BLOCK(cpu, 0x80034434, 4);
    PSX_CYC_ESTIMATE(1);
    if (R(V0) == 0u) PSX_GOTO(cpu, 0x800344A0);
    GTEXT_TEST(S2, 72u, 0x80034444);

    PSX_BH_BLOCK(cpu, 0x80034444, 3);
    PSX_CYC_ESTIMATE(2);
    R(V0) = R(V0) == 0u ? 3u : 0u;
    PSX_GOTO(cpu, 0x800344A0);

    PSX_BH_BLOCK(cpu, 0x80034470, 3);
    GTEXT_TEST(S0, 35u, 0x8003447C);

    PSX_BH_BLOCK(cpu, 0x8003447C, 4);
    PSX_CYC_ESTIMATE(1);
    if (R(V0) == 0u) PSX_GOTO(cpu, 0x800344A0);
    GTEXT_TEST(S2, 73u, 0x8003448C);

    PSX_BH_BLOCK(cpu, 0x8003448C, 3);
    PSX_CYC_ESTIMATE(2);
    R(V0) = R(V0) == 0u ? 1u : 0u;
    PSX_RUN_ON(cpu, 0x800344A0);

    // The mode (v0) into +15.
    PSX_BH_BLOCK(cpu, 0x800344A0, 7);
    {
        Blk b(cpu, 0x800344A0u);
        b.sb(V0, R(S1) + kMode, S1);
        b.restore(RA, 28);
        b.restore(S2, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
