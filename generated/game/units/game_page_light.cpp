// The game's paged-menu unit "game_page", fragment "light": the room's
// three lights for a model's position. A directional light goes to the
// geometry library as it is; a positional one becomes the direction from
// the light to the position, its colour faded by the horizontal distance
// over the light's range.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0x7FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_page_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kRoomData = 0x800CAB10u;
constexpr u32 kLights = 12u, kLightBytes = 20u, kLightCount = 3u;
enum : u32 { kLx = 0u, kLy = 4u, kLz = 8u, kRed = 12u, kKind = 16u, kRange = 18u };
constexpr u32 kFrame = 56u, kSource = 16u;
constexpr u32 kFnSqrt = 0x8006BD74u, kFnSetLight = 0x80068068u;

// s2 = the record of light s1 (RoomDataPointer read anew).
inline void light_record(CPUState* cpu) {
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kRoomData, V1, AT);
    R(S2) = R(V1) + kLights + kLightBytes * R(S1);
}
inline void frame_regs(CPUState* cpu, bool store, u32 pc) {
    static constexpr u32 regs[6] = {S0, S1, S2, S3, S4, RA};
    for (u32 k = 0; k < 6; ++k) {
        if (store) psx_bh_sw(cpu, pc + 4u * k, R(SP) + 32u + 4u * k, regs[k], SP);
        else psx_bh_lw(cpu, R(SP) + 32u + 4u * k, regs[k], SP);
    }
}
}  // namespace

// a0 = the position (three s32 words): lights 0, 1 and 2 in turn.
void func_8002A8E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002A8E4);

    PSX_BH_BLOCK(cpu, 0x8002A8E4, 8);
    R(SP) = R(SP) - kFrame;
    frame_regs(cpu, true, 0x8002A8E8);
    R(S0) = R(A0);
    R(S1) = 0;
    PSX_RUN_ON(cpu, 0x8002A904);

    PSX_BH_BLOCK(cpu, 0x8002A904, 8);
    light_record(cpu);
    psx_bh_lhu(cpu, R(S2) + kKind, V0, S2);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002A938, 0x8002A924)

    // Directional: the record itself is the light source.
    PSX_BH_BLOCK(cpu, 0x8002A924, 3);
    R(A0) = R(S1);
    R(A1) = R(S2);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnSetLight, 0x8002A930);

    PSX_BH_BLOCK(cpu, 0x8002A930, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002AAC0);

    // Positional: the direction from the light, the horizontal distance.
    PSX_BH_BLOCK(cpu, 0x8002A938, 26);
    psx_bh_lw(cpu, R(S0) + 0u, T0, S0);
    psx_bh_lw(cpu, R(S2) + kLx, T1, S2);
    R(T0) = R(T0) - R(T1);
    psx_bh_sw(cpu, 0x8002A944, R(SP) + kSource + 0u, T0, SP);
    psx_bh_lw(cpu, R(S0) + 4u, T2, S0);
    psx_bh_lw(cpu, R(S2) + kLy, T1, S2);
    R(T2) = R(T2) - R(T1);
    psx_bh_sw(cpu, 0x8002A954, R(SP) + kSource + 4u, T2, SP);
    psx_bh_lw(cpu, R(S0) + 8u, T3, S0);
    psx_bh_lw(cpu, R(S2) + kLz, T1, S2);
    R(T3) = R(T3) - R(T1);
    psx_bh_sw(cpu, 0x8002A964, R(SP) + kSource + 8u, T3, SP);
    R(A0) = mul32(R(T0), R(T0)) + mul32(R(T3), R(T3));
    PSX_CYC_ESTIMATE(12);
    PSX_CALL(cpu, kFnSqrt, 0x8002A9A0);

    PSX_BH_BLOCK(cpu, 0x8002A9A0, 10);
    light_record(cpu);
    psx_bh_lhu(cpu, R(S2) + kRange, S3, S2);
    R(S4) = R(S3) - R(V0);
    if (static_cast<i32>(R(S4)) < 0) R(S4) = 0;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(S3) == 0)
    PSX_BRANCH_END(cpu, 0x8002AA7C, 0x8002A9C8)

    // Each colour byte faded: colour x f / range, red, green, blue.
    PSX_BH_BLOCK(cpu, 0x8002A9C8, 45);
    for (u32 c = 0; c < 3; ++c) {
        psx_bh_lbu(cpu, R(S2) + kRed + c, T0, S2);
        const PsxHiLo q = psx_div(mul32(R(T0), R(S4)), R(S3));
        cpu->hi = q.hi;
        cpu->lo = q.lo;
        psx_muldiv_set(cpu, 37);
        psx_muldiv_stall(cpu);
        R(T0) = q.lo;
        psx_bh_sb(cpu, 0x8002A9E0 + 0x3Cu * c, R(SP) + kSource + 12u + c, T0, SP);
        PSX_CYC_ESTIMATE(10);
    }
    PSX_GOTO(cpu, 0x8002AA90);

    PSX_BH_BLOCK(cpu, 0x8002AA7C, 5);
    psx_bh_sb(cpu, 0x8002AA7C, R(SP) + kSource + 12u, ZR, SP);
    psx_bh_sb(cpu, 0x8002AA80, R(SP) + kSource + 13u, ZR, SP);
    psx_bh_sb(cpu, 0x8002AA84, R(SP) + kSource + 14u, ZR, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002AA90);

    PSX_BH_BLOCK(cpu, 0x8002AA90, 4);
    R(A0) = R(S1);
    R(A1) = R(SP) + kSource;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSetLight, 0x8002AAA0);

    PSX_BH_BLOCK(cpu, 0x8002AAA0, 8);
    PSX_CYC_ESTIMATE(8);
    PSX_RUN_ON(cpu, 0x8002AAC0);

    PSX_BH_BLOCK(cpu, 0x8002AAC0, 3);
    R(S1) = R(S1) + 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S1) < kLightCount)
    PSX_BRANCH_END(cpu, 0x8002A904, 0x8002AACC)

    PSX_BH_BLOCK(cpu, 0x8002AACC, 9);
    frame_regs(cpu, false, 0x8002AACC);
    R(SP) = R(SP) + kFrame;
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
