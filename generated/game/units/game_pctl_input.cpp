// The game unit "game_pctl", fragment "input": the per-frame input update.
// The raw pad word (or the recorded word of an input replay) becomes the
// raw held and pressed words, and through the key table that
// KeyConfigByte selects the mapped held and pressed words; mapped bit 0
// wins over bit 2 and bit 1 over bit 3. Both remaps use the same table, so
// a table change alone reports no mapped press.
#include "game_pctl_frame.h"
#include "game_pctl_rows.h"

using namespace gpctl;

namespace {
constexpr u32 kFnPadRead = 0x800320F8u;
constexpr u32 kFrame = 32u;
}  // namespace

// s0 = the key table, s1 = the previous frame's mapped word, t2 = the new
// raw word, t0 = the entry index.
void func_8003AB04(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003AB04);

    PSX_BH_BLOCK(cpu, 0x8003AB04, 14);
    FRAME_PUSH(0x8003AB08, kFrame);
    psx_bh_sw(cpu, 0x8003AB0C, R(SP) + 16u, S0, SP);
    psx_bh_sw(cpu, 0x8003AB10, R(SP) + 20u, S1, SP);
    LBUA(kKeyConfigByte, V0);
    R(V0) = (R(V0) & 3u) << 2;
    R(AT) = hi16(kKeyTablePointers) + R(V0);
    psx_bh_lw(cpu, kKeyTablePointers + R(V0), S0, AT);
    R(S1) = 0;
    R(T0) = 15;
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0x8003AB40);

    // The previous raw word through the table, entry 15 down to 0.
    PSX_BH_BLOCK(cpu, 0x8003AB40, 12);
    R(V0) = R(T0) << 1;
    psx_bh_lhu(cpu, R(S0) + R(V0), V1, V0);
    LHUA(kPadHeld16, V0);
    R(V1) = R(V1) & R(V0);
    R(V1) = R(V1) != 0 ? 1u : 0u;
    R(V1) = R(V1) << (R(T0) & 31u);
    R(S1) = R(S1) | R(V1);
    R(T0) = R(T0) - 1u;
    PSX_CYC_ESTIMATE(7);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T0)) >= 0)
    PSX_BRANCH_END(cpu, 0x8003AB40, 0x8003AB70)

    // Exclusion on the previous word; the previous values kept; replay?
    PSX_BH_BLOCK(cpu, 0x8003AB70, 20);
    R(V0) = (R(S1) & 1u) << 2;
    R(S1) = R(S1) & ~R(V0);
    R(V0) = (R(S1) & 2u) << 2;
    R(S1) = R(S1) & ~R(V0);
    LHUA(kMappedHeld, V0);
    SHA(0x8003AB94, kPadPrevMapped, V0);
    LWA(kPadRaw, V0);
    SWA(0x8003ABA4, kPadRawPressed, V0);
    LWA(kGameFlags1, V0);
    R(V1) = 0x10000000u;
    R(V0) = R(V0) & R(V1);
    PSX_CYC_ESTIMATE(10);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003ABD0, 0x8003ABBC)

    PSX_BH_BLOCK(cpu, 0x8003ABBC, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnPadRead, 0x8003ABC4);

    PSX_BH_BLOCK(cpu, 0x8003ABC4, 3);
    R(T2) = R(V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003AC14);

    // Replay: enabled, started, then the recorded word of the counter.
    PSX_BH_BLOCK(cpu, 0x8003ABD0, 5);
    R(T2) = 0;
    LHUA(kControlFlags, V0);
    R(V0) = R(V0) & 0x0200u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003AC14, 0x8003ABE4)

    PSX_BH_BLOCK(cpu, 0x8003ABE4, 3);
    LHUA(kReplayCounter, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003AC14, 0x8003ABF0)

    PSX_BH_BLOCK(cpu, 0x8003ABF0, 9);
    R(V0) = R(V0) << 1;
    R(AT) = hi16(kReplayCounter + 34u) + R(V0);
    psx_bh_lhu(cpu, kReplayCounter + 34u + R(V0), T2, AT);
    PSX_CYC_ESTIMATE(6);
    PSX_RUN_ON(cpu, 0x8003AC14);

    // The raw words: held, pressed, their halves; the mapped word cleared.
    PSX_BH_BLOCK(cpu, 0x8003AC14, 22);
    SWA(0x8003AC18, kPadRaw, T2);
    LWA(kPadRawPressed, V1);
    R(V1) = R(V1) ^ R(T2);
    R(V1) = R(V1) & R(T2);
    SWA(0x8003AC2C, kPadRawPressed, V1);
    SHA(0x8003AC34, kPadHeld16, T2);
    SHA(0x8003AC3C, kPadPressed16, V1);
    R(V0) = R(T2) >> 16;
    SHA(0x8003AC48, kPadHeldHi16, V0);
    R(V0) = R(V1) >> 16;
    SHA(0x8003AC54, kPadPressedHi16, V0);
    SHA(0x8003AC5C, kMappedHeld, ZR);
    R(T0) = 15;
    PSX_CYC_ESTIMATE(8);
    PSX_RUN_ON(cpu, 0x8003AC6C);

    // The new raw word through the table, OR-ed into the mapped word in
    // memory, entry 15 down to 0.
    PSX_BH_BLOCK(cpu, 0x8003AC6C, 6);
    R(V0) = R(T0) << 1;
    psx_bh_lhu(cpu, R(S0) + R(V0), V1, V0);
    R(V1) = R(V1) & R(T2);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8003ACA0, 0x8003AC84)

    PSX_BH_BLOCK(cpu, 0x8003AC84, 7);
    LHUA(kMappedHeld, V0);
    R(V1) = 1u << (R(T0) & 31u);
    R(V0) = R(V0) | R(V1);
    SHA(0x8003AC98, kMappedHeld, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8003ACA0);

    PSX_BH_BLOCK(cpu, 0x8003ACA0, 2);
    R(T0) = R(T0) - 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T0)) >= 0)
    PSX_BRANCH_END(cpu, 0x8003AC6C, 0x8003ACA8)

    // Exclusion in memory: bit 0 over bit 2, then bit 1 over bit 3.
    PSX_BH_BLOCK(cpu, 0x8003ACA8, 4);
    LHUA(kMappedHeld, V0);
    R(V1) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8003ACD0, 0x8003ACB8)

    PSX_BH_BLOCK(cpu, 0x8003ACB8, 6);
    R(V0) = R(V0) & 0xFFFBu;
    SHA(0x8003ACC0, kMappedHeld, V0);
    LHUA(kMappedHeld, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8003ACD0);

    PSX_BH_BLOCK(cpu, 0x8003ACD0, 3);
    R(V1) = R(V0) & 2u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8003ACEC, 0x8003ACDC)

    PSX_BH_BLOCK(cpu, 0x8003ACDC, 4);
    R(V0) = R(V0) & 0xFFF7u;
    SHA(0x8003ACE4, kMappedHeld, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003ACEC);

    // The mapped pressed word: H xor (H and P).
    PSX_BH_BLOCK(cpu, 0x8003ACEC, 16);
    LHUA(kMappedHeld, V1);
    R(V0) = R(V1) & R(S1);
    R(V0) = R(V1) ^ R(V0);
    SHA(0x8003ACFC, kMappedPressed, V0);
    FRAME_POP(kFrame);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(6);
    RETURN_POP(kFrame);

    PSX_FN_END();
}
