// Progress flag wrappers: room-entry, area and id bits of the progress
// flag array, set and tested by number through the game's bit helpers
// (a test answers the masked word, not 0 or 1).
#include "game_text_frame.h"
#include "game_text_rows.h"

using namespace game;
using namespace game::gtext;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kProgressFlags = 0x800C8710u;
constexpr u32 kStageFlagBase = 0x8008F428u;
constexpr u32 kAreaCases = 0x80010374u;
constexpr u32 kFnFlagSet = 0x80048F00u;
constexpr u32 kAreaBit = 124u, kIdBit = 130u;

inline void open_frame(Blk& b) {
    b.set(SP, b.r(SP) - 24u);
    b.save(RA, 16);
}

}  // namespace

// a0 = stage, a1 = room: HI:LO = stage * 0xCCCCCCCD, then on into the
// frame-opening entry.
void func_80033E7C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80033E7C);

    PSX_BH_BLOCK(cpu, 0x80033E7C, 4);
    {
        Blk b(cpu, 0x80033E7Cu);
        b.set(A2, R(A0));
        b.set(V0, 0xCCCCCCCDu);
        const u64 p = static_cast<u64>(R(A2)) * 0xCCCCCCCDull;
        cpu->hi = static_cast<u32>(p >> 32);
        cpu->lo = static_cast<u32>(p);
        psx_muldiv_set(cpu, psx_mult_latency_u(R(A2)));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_FALL_THROUGH(cpu, func_80033E8C);

    PSX_FN_END();
}

// a1 = room, a2 = stage, HI = the high word of stage * 0xCCCCCCCD: sets
// bit StageFlagBaseTable[stage mod 5] + room.
void func_80033E8C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80033E8C);

    PSX_BH_BLOCK(cpu, 0x80033E8C, 14);
    {
        Blk b(cpu, 0x80033E8Cu);
        open_frame(b);
        psx_muldiv_stall(cpu);
        b.set(A3, cpu->hi);
        b.set(V1, R(A3) >> 2);
        b.set(A2, R(A2) - 5u * R(V1));
        b.set(V0, kStageFlagBase + R(A2));
        b.lbu(V0, R(V0), V0);
        b.set(A1, R(V0) + R(A1));
        b.set(A0, kProgressFlags);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnFlagSet, 0x80033EC4);

    PSX_BH_BLOCK(cpu, 0x80033EC4, 4);
    {
        Blk b(cpu, 0x80033EC4u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// a0 = k: sets area bit k + 124.
void func_80033ED4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80033ED4);

    PSX_BH_BLOCK(cpu, 0x80033ED4, 5);
    {
        Blk b(cpu, 0x80033ED4u);
        open_frame(b);
        b.set(A1, R(A0) + kAreaBit);
        b.set(A0, kProgressFlags);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFlagSet, 0x80033EEC);

    PSX_BH_BLOCK(cpu, 0x80033EEC, 4);
    {
        Blk b(cpu, 0x80033EECu);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// a0 = id: sets id bit a0 + 130 (the whole word).
void func_80033F80(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80033F80);

    PSX_BH_BLOCK(cpu, 0x80033F80, 5);
    {
        Blk b(cpu, 0x80033F80u);
        open_frame(b);
        b.set(A1, R(A0) + kIdBit);
        b.set(A0, kProgressFlags);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFlagSet, 0x80033F98);

    PSX_BH_BLOCK(cpu, 0x80033F98, 4);
    {
        Blk b(cpu, 0x80033F98u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// a0 = area, a1: the area's bit through the case table for areas 0 to 10,
// bit a1 + 124 for any other area.
void func_80033EFC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80033EFC);

    PSX_BH_BLOCK(cpu, 0x80033EFC, 5);
    {
        Blk b(cpu, 0x80033EFCu);
        open_frame(b);
        b.set(V0, R(A0) < 11u ? 1u : 0u);
        PSX_CYC_ESTIMATE(2);
    }
    // Areas from 11 on test bit a1 + 124 in the shared body's call block.
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    if (psx_take_) PSX_LEAVE(cpu, 0x80033F60u);
    PSX_BRANCH_END(cpu, 0x80033F10, 0x80033F10)

    PSX_BH_BLOCK(cpu, 0x80033F10, 6);
    {
        Blk b(cpu, 0x80033F10u);
        b.set(V0, kAreaCases + 4u * R(A0));
        b.lw(V0, R(V0), V0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The seven case entries of the area test: a1 = 0 to 5 then the test of
// bit a1 + 124 at 0x80033F60, or v0 = 0 without a test; the return after
// the call at 0x80033F70.
void psx_alias_body_80033EFC(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80033EFC, entry);

    PSX_BH_BLOCK(cpu, 0x80033F28, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(true)
    R(A1) = 0u;
    PSX_BRANCH_END(cpu, 0x80033F60, 0x80033F60)

    PSX_BH_BLOCK(cpu, 0x80033F30, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(true)
    R(A1) = 1u;
    PSX_BRANCH_END(cpu, 0x80033F60, 0x80033F60)

    PSX_BH_BLOCK(cpu, 0x80033F38, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(true)
    R(A1) = 2u;
    PSX_BRANCH_END(cpu, 0x80033F60, 0x80033F60)

    PSX_BH_BLOCK(cpu, 0x80033F40, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(true)
    R(A1) = 3u;
    PSX_BRANCH_END(cpu, 0x80033F60, 0x80033F60)

    PSX_BH_BLOCK(cpu, 0x80033F48, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(true)
    R(A1) = 4u;
    PSX_BRANCH_END(cpu, 0x80033F60, 0x80033F60)

    PSX_BH_BLOCK(cpu, 0x80033F50, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(true)
    R(A1) = 5u;
    PSX_BRANCH_END(cpu, 0x80033F60, 0x80033F60)

    PSX_BH_BLOCK(cpu, 0x80033F58, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(true)
    R(V0) = 0u;
    PSX_BRANCH_END(cpu, 0x80033F70, 0x80033F70)

    PSX_BH_BLOCK(cpu, 0x80033F60, 4);
    {
        Blk b(cpu, 0x80033F60u);
        b.set(A0, kProgressFlags);
        b.set(A1, R(A1) + kAreaBit);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFlagTest, 0x80033F70);

    PSX_BH_BLOCK(cpu, 0x80033F70, 4);
    {
        Blk b(cpu, 0x80033F70u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}

// a0 = id: the test of id bit (a0 & 0xFF) + 130; ids 255 and 254 answer
// 0 without a test.
void func_80033FA8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80033FA8);

    PSX_BH_BLOCK(cpu, 0x80033FA8, 5);
    {
        Blk b(cpu, 0x80033FA8u);
        open_frame(b);
        b.set(A1, R(A0) & 0xFFu);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(A1) == 255u || R(A1) == 254u)
    R(V0) = 0u;
    PSX_BRANCH_END(cpu, 0x80033FE0, 0x80033FC8)

    PSX_BH_BLOCK(cpu, 0x80033FC8, 3);
    {
        Blk b(cpu, 0x80033FC8u);
        b.set(A0, kProgressFlags);
        b.set(A1, R(A1) + kIdBit);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnFlagTest, 0x80033FE0);

    PSX_BH_BLOCK(cpu, 0x80033FE0, 4);
    {
        Blk b(cpu, 0x80033FE0u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
