// Hit reaction handlers of the hit pass: effect objects in the hit
// entity's frame at the hit offset, more of them on a killing hit, and the
// body parts painted grey or olive, or tinted red, on death.
#include "game_common.h"
#include "game_low_rows.h"

using namespace game;

#define R(n) cpu->gpr[n]

namespace {

// Frame of the four handlers: the outgoing fifth and sixth arguments at
// +16 and +20, s0 = entity, s1 = saved current actor, ra.
constexpr u32 kFrame = 40u;
constexpr u32 kEffectNone = 1u;
constexpr u32 kBumpX = 150u;

inline void open_frame(Blk& b) {
    CPUState* cpu = b.cpu;
    b.set(SP, R(SP) - kFrame);
    b.save(S0, 24);
    b.save(S1, 28);
    b.save(RA, 32);
    b.set(S0, R(A0));
    b.lw_g(V0, kSpEffect);
}
inline void close_frame(Blk& b) {
    b.restore(RA, 32);
    b.restore(S1, 28);
    b.restore(S0, 24);
}

// t0 = the response entry of the hit's type and attack kind.
inline u32 response_entry(Blk& b) {
    CPUState* cpu = b.cpu;
    b.lw_g(V1, kSpType);
    b.lw_g(V0, kSpKind);
    return b.set(T0, kHitResponseTable + R(V1) * 120u + R(V0) * 12u);
}

// The offset adjustment: for an entry x of 150 with the player's zone bit
// 0x20, offset y + 1000, or -300 when part 1 stands at -999 or higher.
inline void offset_adjust(Blk& b) {
    CPUState* cpu = b.cpu;
    response_entry(b);
    if (b.lh(T1, R(T0), T0) != kBumpX) return;
    if (!(b.lbu_g(V0, kPlayer + kActFlags) & 0x20u)) return;
    b.set(AT, hi_of(kSpOffset));
    b.lw(V0, kSpOffset + 4u, AT);
    b.set(V0, R(V0) + 1000u);
    b.sw(V0, kSpOffset + 4u, AT);
    b.lw(V1, R(S0) + kActParts, S0);
    b.lw(V1, R(V1) + 216u, V1);
    if (static_cast<i32>(R(V1)) >= -999) {
        b.set(V0, 0u - 300u);
        b.sw(V0, kSpOffset + 4u, AT);
    }
}

// The offset vector's x, y, z words.
inline void offset_xyz(Blk& b, u32 x, u32 y, u32 z) {
    b.set(AT, hi_of(kSpOffset));
    b.set(V0, y);
    b.sw(V0, kSpOffset + 4u, AT);
    b.set(V0, x);
    b.sw(V0, kSpOffset, AT);
    b.set(V0, z);
    b.sw(V0, kSpOffset + 8u, AT);
}
inline void offset_xz(Blk& b, u32 x, u32 z) {
    b.set(AT, hi_of(kSpOffset));
    b.set(V0, x);
    b.sw(V0, kSpOffset, AT);
    b.set(V0, z);
    b.sw(V0, kSpOffset + 8u, AT);
}
inline void offset_y_add(Blk& b, u32 delta) {
    CPUState* cpu = b.cpu;
    b.set(AT, hi_of(kSpOffset));
    b.lw(V0, kSpOffset + 4u, AT);
    b.set(V0, R(V0) + delta);
    b.sw(V0, kSpOffset + 4u, AT);
}

// Paint(i, c0, c1, c2) with i the loop counter 0x1F80001C.
inline void paint_args(Blk& b, u32 c0, u32 c1, u32 c2) {
    CPUState* cpu = b.cpu;
    b.lw_g(V0, kSpCounter);
    b.lw(A0, R(S0) + kActParts, S0);
    b.mul(V0, R(V0), kPartSize);
    b.set(A0, R(A0) + R(V0));
    b.set(A1, c0);
    b.set(A2, c1);
    b.set(A3, c2);
}

// The counter 0x1F80001C lowered by one and stored; v0 = the new value.
inline void count_down(Blk& b) {
    CPUState* cpu = b.cpu;
    b.set(AT, hi_of(kSpCounter));
    b.lw(V0, kSpCounter, AT);
    b.set(V0, R(V0) - 1u);
    b.sw(V0, kSpCounter, AT);
}

inline void store_counter(Blk& b, u32 v) {
    b.set(V0, v);
    b.sw_g(V0, kSpCounter);
}

// The part count n, stored, then n - 1 stored; the current actor set to
// the entity first.
inline void paint_open(Blk& b) {
    CPUState* cpu = b.cpu;
    b.sw_g(S0, kCurrentActor);
    b.lbu(V0, R(S0) + kActPartCount, S0);
    b.sw_g(V0, kSpCounter);
    b.set(V0, R(V0) - 1u);
    b.sw_g(V0, kSpCounter);
}

}  // namespace

// ---------------------------------------------------------------------------
// Grey death
// ---------------------------------------------------------------------------

// a0 = hit entity: objects (14, sub-code) and (9, 13), a second pair 500
// lower for most types; on a killing hit with effect code 14 the death
// rows and the grey paint.
void func_8001271C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001271C);

    PSX_BH_BLOCK(cpu, 0x8001271C, 8);
    {
        Blk b(cpu, 0x8001271Cu);
        open_frame(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == kEffectNone)
    PSX_BRANCH_END(cpu, 0x80012BF0, 0x8001273C)

    PSX_BH_BLOCK(cpu, 0x8001273C, 14);
    {
        Blk b(cpu, 0x8001273Cu);
        offset_adjust(b);
        b.set(A0, 14u);
        b.set(A1, b.lw_g(A1, kSpSubEffect));
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x800127B4);

    PSX_BH_BLOCK(cpu, 0x800127B4, 14);
    {
        Blk b(cpu, 0x800127B4u);
        b.set(A0, 9u);
        b.set(A1, 13u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x800127F4);

    PSX_BH_BLOCK(cpu, 0x800127F4, 4);
    {
        Blk b(cpu, 0x800127F4u);
        b.lw_g(V0, kSpType);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 7u || R(V0) == 10u || R(V0) == 8u)
    PSX_BRANCH_END(cpu, 0x80012880, 0x80012804)

    PSX_BH_BLOCK(cpu, 0x80012804, 14);
    {
        Blk b(cpu, 0x80012804u);
        offset_y_add(b, 0u - 500u);
        b.set(A0, 14u);
        b.set(A1, 3u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80012844);

    PSX_BH_BLOCK(cpu, 0x80012844, 14);
    {
        Blk b(cpu, 0x80012844u);
        b.set(A0, 9u);
        b.set(A1, 13u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80012880);

    // A killing hit (hit value below 0) with effect code 14.
    PSX_BH_BLOCK(cpu, 0x80012880, 4);
    {
        Blk b(cpu, 0x80012880u);
        b.lh(V0, R(S0) + kActHitValue, S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
    PSX_BRANCH_END(cpu, 0x80012BF0, 0x80012890)

    PSX_BH_BLOCK(cpu, 0x80012890, 3);
    {
        Blk b(cpu, 0x80012890u);
        b.lw_g(V0, kSpEffect);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) != 14u)
    PSX_BRANCH_END(cpu, 0x80012BF0, 0x8001289C)

    PSX_BH_BLOCK(cpu, 0x8001289C, 4);
    {
        Blk b(cpu, 0x8001289Cu);
        b.lw_g(V0, kSpType);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 5u || R(V0) == 7u || R(V0) == 10u)
    PSX_BRANCH_END(cpu, 0x80012B00, 0x800128AC)

    PSX_BH_BLOCK(cpu, 0x800128AC, 14);
    {
        Blk b(cpu, 0x800128ACu);
        offset_xyz(b, 0u - 100u, 0u, 0u - 300u);
        b.set(A0, 14u);
        b.set(A1, 6u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x800128EC);

    PSX_BH_BLOCK(cpu, 0x800128EC, 14);
    {
        Blk b(cpu, 0x800128ECu);
        b.set(A0, 9u);
        b.set(A1, 13u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x8001292C);

    PSX_BH_BLOCK(cpu, 0x8001292C, 14);
    {
        Blk b(cpu, 0x8001292Cu);
        offset_xz(b, 100u, 300u);
        b.set(A0, 14u);
        b.set(A1, 6u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x8001296C);

    PSX_BH_BLOCK(cpu, 0x8001296C, 14);
    {
        Blk b(cpu, 0x8001296Cu);
        b.set(A0, 9u);
        b.set(A1, 13u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x800129AC);

    // The entry x read again: 150 adds the high death row.
    PSX_BH_BLOCK(cpu, 0x800129AC, 8);
    {
        Blk b(cpu, 0x800129ACu);
        response_entry(b);
        b.lh(T1, R(T0), T0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(T1) != kBumpX)
    PSX_BRANCH_END(cpu, 0x80012B00, 0x800129CC)

    PSX_BH_BLOCK(cpu, 0x800129CC, 14);
    {
        Blk b(cpu, 0x800129CCu);
        offset_xyz(b, 0u - 100u, 0u - 1000u, 0u - 300u);
        b.set(A0, 14u);
        b.set(A1, 6u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80012A0C);

    PSX_BH_BLOCK(cpu, 0x80012A0C, 14);
    {
        Blk b(cpu, 0x80012A0Cu);
        b.set(A0, 9u);
        b.set(A1, 13u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80012A4C);

    PSX_BH_BLOCK(cpu, 0x80012A4C, 14);
    {
        Blk b(cpu, 0x80012A4Cu);
        offset_xz(b, 100u, 300u);
        b.set(A0, 14u);
        b.set(A1, 6u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80012A8C);

    PSX_BH_BLOCK(cpu, 0x80012A8C, 14);
    {
        Blk b(cpu, 0x80012A8Cu);
        b.set(A0, 9u);
        b.set(A1, 13u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80012B00);

    // Paint every part, n - 1 down to 0; entity type 0 takes the second set.
    PSX_BH_BLOCK(cpu, 0x80012B00, 10);
    {
        Blk b(cpu, 0x80012B00u);
        paint_open(b);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0xFFFFFFFFu)
    PSX_BRANCH_END(cpu, 0x80012BF0, 0x80012B28)

    PSX_BH_BLOCK(cpu, 0x80012B28, 10);
    {
        Blk b(cpu, 0x80012B28u);
        paint_args(b, 0x202020u, 0x101010u, 0x303030u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnPaintPart, 0x80012B50);

    PSX_BH_BLOCK(cpu, 0x80012B50, 4);
    {
        Blk b(cpu, 0x80012B50u);
        b.lw_g(V0, kSpType);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80012B80, 0x80012B60)

    PSX_BH_BLOCK(cpu, 0x80012B60, 8);
    {
        Blk b(cpu, 0x80012B60u);
        paint_args(b, 0x202020u, 0x101010u, 0x0A0A0Au);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnPaintPart, 0x80012B80);

    PSX_BH_BLOCK(cpu, 0x80012B80, 8);
    {
        Blk b(cpu, 0x80012B80u);
        count_down(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0xFFFFFFFFu)
    PSX_BRANCH_END(cpu, 0x80012B28, 0x80012BF0)

    PSX_BH_BLOCK(cpu, 0x80012BF0, 6);
    {
        Blk b(cpu, 0x80012BF0u);
        close_frame(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Red tint
// ---------------------------------------------------------------------------

// a0 = hit entity: objects (14, 7) and two (9, 13); except for type 8,
// three (9, 13) 200 lower; on a killing hit with effect code 0 and a part
// list for the type, three (9, 13) at y -500 and the red tint on the six
// listed parts or on the last five.
void func_80012C20(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80012C20);

    PSX_BH_BLOCK(cpu, 0x80012C20, 8);
    {
        Blk b(cpu, 0x80012C20u);
        open_frame(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == kEffectNone)
    PSX_BRANCH_END(cpu, 0x80012FF0, 0x80012C40)

    PSX_BH_BLOCK(cpu, 0x80012C40, 14);
    {
        Blk b(cpu, 0x80012C40u);
        offset_adjust(b);
        b.set(A0, 14u);
        b.set(A1, 7u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80012CA8);

    PSX_BH_BLOCK(cpu, 0x80012CA8, 14);
    {
        Blk b(cpu, 0x80012CA8u);
        b.set(A0, 9u);
        b.set(A1, 13u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80012CE8);

    PSX_BH_BLOCK(cpu, 0x80012CE8, 14);
    {
        Blk b(cpu, 0x80012CE8u);
        b.set(A0, 9u);
        b.set(A1, 13u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80012D28);

    PSX_BH_BLOCK(cpu, 0x80012D28, 4);
    {
        Blk b(cpu, 0x80012D28u);
        b.lw_g(V0, kSpType);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 8u)
    PSX_BRANCH_END(cpu, 0x80012FF0, 0x80012D38)

    PSX_BH_BLOCK(cpu, 0x80012D38, 8);
    {
        Blk b(cpu, 0x80012D38u);
        store_counter(b, 2u);
        offset_y_add(b, 0u - 200u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80012D58);

    PSX_BH_BLOCK(cpu, 0x80012D58, 14);
    {
        Blk b(cpu, 0x80012D58u);
        b.set(A0, 9u);
        b.set(A1, 13u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80012D98);

    PSX_BH_BLOCK(cpu, 0x80012D98, 6);
    {
        Blk b(cpu, 0x80012D98u);
        count_down(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0xFFFFFFFFu)
    PSX_BRANCH_END(cpu, 0x80012D58, 0x80012DB0)

    // A killing hit with effect code 0 and a part list for the type.
    PSX_BH_BLOCK(cpu, 0x80012DB0, 4);
    {
        Blk b(cpu, 0x80012DB0u);
        b.lh(V0, R(S0) + kActHitValue, S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
    PSX_BRANCH_END(cpu, 0x80012FF0, 0x80012DC0)

    PSX_BH_BLOCK(cpu, 0x80012DC0, 3);
    {
        Blk b(cpu, 0x80012DC0u);
        b.lw_g(V0, kSpEffect);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80012FF0, 0x80012DCC)

    PSX_BH_BLOCK(cpu, 0x80012DCC, 6);
    {
        Blk b(cpu, 0x80012DCCu);
        b.lw_g(V0, kSpType);
        b.set(V0, R(V0) * 6u + kHitPartListTable);
        b.lbu(V0, R(V0), V0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80012FF0, 0x80012DE4)

    PSX_BH_BLOCK(cpu, 0x80012DE4, 6);
    {
        Blk b(cpu, 0x80012DE4u);
        b.set(V0, 0u - 500u);
        b.sw_g(V0, kSpOffset + 4u);
        store_counter(b, 2u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80012DFC);

    PSX_BH_BLOCK(cpu, 0x80012DFC, 14);
    {
        Blk b(cpu, 0x80012DFCu);
        b.set(A0, 9u);
        b.set(A1, 13u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80012E3C);

    PSX_BH_BLOCK(cpu, 0x80012E3C, 6);
    {
        Blk b(cpu, 0x80012E3Cu);
        count_down(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0xFFFFFFFFu)
    PSX_BRANCH_END(cpu, 0x80012DFC, 0x80012E54)

    // m = (bit 0 of the entry's damage field) x (bit 0x02 of the entity's
    // byte +2); the current actor saved and set to the entity.
    PSX_BH_BLOCK(cpu, 0x80012E54, 20);
    {
        Blk b(cpu, 0x80012E54u);
        response_entry(b);
        b.lhu(T1, R(T0) + 6u, T0);
        b.lbu(V1, R(S0) + kActFlags2, S0);
        b.mul(V1, R(T1) & 1u, R(V1) & 2u);
        b.lw_g(S1, kCurrentActor);
        b.sw_g(S0, kCurrentActor);
        b.sw_g(V1, kSpHitBefore);
        b.lbu_g(V0, kPlayer + kActFlags);
        b.set(V0, R(V0) & 0x20u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0 || R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x80012EA4, 0x80012F00)

    // The six listed parts, row bytes 5 down to 0.
    PSX_BH_BLOCK(cpu, 0x80012EA4, 2);
    {
        Blk b(cpu, 0x80012EA4u);
        store_counter(b, 5u);
    }
    PSX_RUN_ON(cpu, 0x80012EAC);

    PSX_BH_BLOCK(cpu, 0x80012EAC, 12);
    {
        Blk b(cpu, 0x80012EACu);
        b.lw_g(V0, kSpCounter);
        b.lw_g(V1, kSpType);
        b.set(V1, R(V1) * 6u + R(V0) + kHitPartListTable);
        b.lbu(V1, R(V1), V1);
        b.lw(A0, R(S0) + kActParts, S0);
        b.mul(V1, R(V1), kPartSize);
        b.set(A0, R(A0) + R(V1));
        b.set(A1, 30u);
        b.set(A2, 2u);
        b.set(A3, 3u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnTintPart, 0x80012EDC);

    PSX_BH_BLOCK(cpu, 0x80012EDC, 6);
    {
        Blk b(cpu, 0x80012EDCu);
        count_down(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0xFFFFFFFFu)
    PSX_BRANCH_END(cpu, 0x80012EAC, 0x80012FE0)

    // The last five parts: n - 1 down to n - 5, n read at each test.
    PSX_BH_BLOCK(cpu, 0x80012F00, 6);
    {
        Blk b(cpu, 0x80012F00u);
        b.lbu(V0, R(S0) + kActPartCount, S0);
        b.set(V0, R(V0) - 1u);
        b.sw_g(V0, kSpCounter);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80012F18);

    PSX_BH_BLOCK(cpu, 0x80012F18, 8);
    {
        Blk b(cpu, 0x80012F18u);
        b.lw_g(V0, kSpCounter);
        b.lbu(V1, R(S0) + kActPartCount, S0);
        b.set(V1, psx_slt(R(V0), R(V1) - 5u));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x80012FE0, 0x80012F38)

    PSX_BH_BLOCK(cpu, 0x80012F38, 8);
    {
        Blk b(cpu, 0x80012F38u);
        b.lw(A0, R(S0) + kActParts, S0);
        b.mul(V1, R(V0), kPartSize);
        b.set(A0, R(A0) + R(V1));
        b.set(A1, 30u);
        b.set(A2, 2u);
        b.set(A3, 3u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnTintPart, 0x80012F58);

    PSX_BH_BLOCK(cpu, 0x80012F58, 6);
    {
        Blk b(cpu, 0x80012F58u);
        count_down(b);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x80012F18);

    PSX_BH_BLOCK(cpu, 0x80012FE0, 2);
    {
        Blk b(cpu, 0x80012FE0u);
        b.sw_g(S1, kCurrentActor);
    }
    PSX_RUN_ON(cpu, 0x80012FF0);

    PSX_BH_BLOCK(cpu, 0x80012FF0, 8);
    {
        Blk b(cpu, 0x80012FF0u);
        close_frame(b);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Olive death
// ---------------------------------------------------------------------------

// a0 = hit entity: three objects (9, 0); on a killing hit with effect code
// 9, the death rows (9, 0), (9, 1) unless the type is 5, 7, 10 or 8, and
// the olive paint.
void func_8001305C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001305C);

    PSX_BH_BLOCK(cpu, 0x8001305C, 8);
    {
        Blk b(cpu, 0x8001305Cu);
        open_frame(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == kEffectNone)
    PSX_BRANCH_END(cpu, 0x80013350, 0x8001307C)

    PSX_BH_BLOCK(cpu, 0x8001307C, 20);
    {
        Blk b(cpu, 0x8001307Cu);
        offset_adjust(b);
        store_counter(b, 2u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_RUN_ON(cpu, 0x800130CC);

    PSX_BH_BLOCK(cpu, 0x800130CC, 14);
    {
        Blk b(cpu, 0x800130CCu);
        b.set(A0, 9u);
        b.set(A1, 0u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x8001310C);

    PSX_BH_BLOCK(cpu, 0x8001310C, 6);
    {
        Blk b(cpu, 0x8001310Cu);
        count_down(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0xFFFFFFFFu)
    PSX_BRANCH_END(cpu, 0x800130CC, 0x80013124)

    PSX_BH_BLOCK(cpu, 0x80013124, 4);
    {
        Blk b(cpu, 0x80013124u);
        b.lh(V0, R(S0) + kActHitValue, S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
    PSX_BRANCH_END(cpu, 0x80013350, 0x80013134)

    PSX_BH_BLOCK(cpu, 0x80013134, 3);
    {
        Blk b(cpu, 0x80013134u);
        b.lw_g(V0, kSpEffect);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) != 9u)
    PSX_BRANCH_END(cpu, 0x80013350, 0x80013140)

    PSX_BH_BLOCK(cpu, 0x80013140, 4);
    {
        Blk b(cpu, 0x80013140u);
        b.lw_g(V0, kSpType);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 5u || R(V0) == 7u || R(V0) == 10u || R(V0) == 8u)
    PSX_BRANCH_END(cpu, 0x80013260, 0x80013150)

    PSX_BH_BLOCK(cpu, 0x80013150, 14);
    {
        Blk b(cpu, 0x80013150u);
        offset_xyz(b, 0u - 100u, 0u, 0u - 300u);
        b.set(A0, 9u);
        b.set(A1, 0u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80013190);

    PSX_BH_BLOCK(cpu, 0x80013190, 14);
    {
        Blk b(cpu, 0x80013190u);
        b.set(A0, 9u);
        b.set(A1, 1u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x800131D0);

    PSX_BH_BLOCK(cpu, 0x800131D0, 14);
    {
        Blk b(cpu, 0x800131D0u);
        offset_xz(b, 100u, 300u);
        b.set(A0, 9u);
        b.set(A1, 0u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80013210);

    PSX_BH_BLOCK(cpu, 0x80013210, 14);
    {
        Blk b(cpu, 0x80013210u);
        b.set(A0, 9u);
        b.set(A1, 1u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80013260);

    // Paint every part, n - 1 down to 0; entity type 0 takes the second set.
    PSX_BH_BLOCK(cpu, 0x80013260, 10);
    {
        Blk b(cpu, 0x80013260u);
        paint_open(b);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0xFFFFFFFFu)
    PSX_BRANCH_END(cpu, 0x80013350, 0x80013288)

    PSX_BH_BLOCK(cpu, 0x80013288, 10);
    {
        Blk b(cpu, 0x80013288u);
        paint_args(b, 0x004040u, 0x001010u, 0x003030u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnPaintPart, 0x800132B0);

    PSX_BH_BLOCK(cpu, 0x800132B0, 4);
    {
        Blk b(cpu, 0x800132B0u);
        b.lw_g(V0, kSpType);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800132E0, 0x800132C0)

    PSX_BH_BLOCK(cpu, 0x800132C0, 8);
    {
        Blk b(cpu, 0x800132C0u);
        paint_args(b, 0x002020u, 0x001010u, 0x000A0Au);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnPaintPart, 0x800132E0);

    PSX_BH_BLOCK(cpu, 0x800132E0, 8);
    {
        Blk b(cpu, 0x800132E0u);
        count_down(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0xFFFFFFFFu)
    PSX_BRANCH_END(cpu, 0x80013288, 0x80013350)

    PSX_BH_BLOCK(cpu, 0x80013350, 6);
    {
        Blk b(cpu, 0x80013350u);
        close_frame(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Grey death, then the red tint
// ---------------------------------------------------------------------------

// a0 = hit entity: the steps of the grey death, a living entity or effect
// code 2 going straight to the red tint routine, which ends every path but
// that of effect code 1.
void func_8001338C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001338C);

    PSX_BH_BLOCK(cpu, 0x8001338C, 8);
    {
        Blk b(cpu, 0x8001338Cu);
        open_frame(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == kEffectNone)
    PSX_BRANCH_END(cpu, 0x80013860, 0x800133AC)

    PSX_BH_BLOCK(cpu, 0x800133AC, 14);
    {
        Blk b(cpu, 0x800133ACu);
        offset_adjust(b);
        b.set(A0, 14u);
        b.set(A1, b.lw_g(A1, kSpSubEffect));
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80013424);

    PSX_BH_BLOCK(cpu, 0x80013424, 14);
    {
        Blk b(cpu, 0x80013424u);
        b.set(A0, 9u);
        b.set(A1, 13u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80013464);

    PSX_BH_BLOCK(cpu, 0x80013464, 4);
    {
        Blk b(cpu, 0x80013464u);
        b.lw_g(V0, kSpType);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 7u || R(V0) == 10u || R(V0) == 8u)
    PSX_BRANCH_END(cpu, 0x800134F0, 0x80013474)

    PSX_BH_BLOCK(cpu, 0x80013474, 14);
    {
        Blk b(cpu, 0x80013474u);
        offset_y_add(b, 0u - 500u);
        b.set(A0, 14u);
        b.set(A1, 3u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x800134B4);

    PSX_BH_BLOCK(cpu, 0x800134B4, 14);
    {
        Blk b(cpu, 0x800134B4u);
        b.set(A0, 9u);
        b.set(A1, 13u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x800134F0);

    PSX_BH_BLOCK(cpu, 0x800134F0, 4);
    {
        Blk b(cpu, 0x800134F0u);
        b.lh(V0, R(S0) + kActHitValue, S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
    PSX_BRANCH_END(cpu, 0x80013850, 0x80013500)

    PSX_BH_BLOCK(cpu, 0x80013500, 3);
    {
        Blk b(cpu, 0x80013500u);
        b.lw_g(V0, kSpEffect);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 2u)
    PSX_BRANCH_END(cpu, 0x80013850, 0x8001350C)

    PSX_BH_BLOCK(cpu, 0x8001350C, 4);
    {
        Blk b(cpu, 0x8001350Cu);
        b.lw_g(V0, kSpType);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 5u || R(V0) == 7u || R(V0) == 10u)
    PSX_BRANCH_END(cpu, 0x80013770, 0x8001351C)

    PSX_BH_BLOCK(cpu, 0x8001351C, 14);
    {
        Blk b(cpu, 0x8001351Cu);
        offset_xyz(b, 0u - 100u, 0u, 0u - 300u);
        b.set(A0, 14u);
        b.set(A1, 6u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x8001355C);

    PSX_BH_BLOCK(cpu, 0x8001355C, 14);
    {
        Blk b(cpu, 0x8001355Cu);
        b.set(A0, 9u);
        b.set(A1, 13u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x8001359C);

    PSX_BH_BLOCK(cpu, 0x8001359C, 14);
    {
        Blk b(cpu, 0x8001359Cu);
        offset_xz(b, 100u, 300u);
        b.set(A0, 14u);
        b.set(A1, 6u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x800135DC);

    PSX_BH_BLOCK(cpu, 0x800135DC, 14);
    {
        Blk b(cpu, 0x800135DCu);
        b.set(A0, 9u);
        b.set(A1, 13u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x8001361C);

    PSX_BH_BLOCK(cpu, 0x8001361C, 8);
    {
        Blk b(cpu, 0x8001361Cu);
        response_entry(b);
        b.lh(T1, R(T0), T0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(T1) != kBumpX)
    PSX_BRANCH_END(cpu, 0x80013770, 0x8001363C)

    PSX_BH_BLOCK(cpu, 0x8001363C, 14);
    {
        Blk b(cpu, 0x8001363Cu);
        offset_xyz(b, 0u - 100u, 0u - 1000u, 0u - 300u);
        b.set(A0, 14u);
        b.set(A1, 6u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x8001367C);

    PSX_BH_BLOCK(cpu, 0x8001367C, 14);
    {
        Blk b(cpu, 0x8001367Cu);
        b.set(A0, 9u);
        b.set(A1, 13u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x800136BC);

    PSX_BH_BLOCK(cpu, 0x800136BC, 14);
    {
        Blk b(cpu, 0x800136BCu);
        offset_xz(b, 100u, 300u);
        b.set(A0, 14u);
        b.set(A1, 6u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x800136FC);

    PSX_BH_BLOCK(cpu, 0x800136FC, 14);
    {
        Blk b(cpu, 0x800136FCu);
        b.set(A0, 9u);
        b.set(A1, 13u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80013770);

    // Paint every part, n - 1 down to 0; entity type 0 takes the second set.
    PSX_BH_BLOCK(cpu, 0x80013770, 10);
    {
        Blk b(cpu, 0x80013770u);
        paint_open(b);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0xFFFFFFFFu)
    PSX_BRANCH_END(cpu, 0x80013850, 0x80013798)

    PSX_BH_BLOCK(cpu, 0x80013798, 10);
    {
        Blk b(cpu, 0x80013798u);
        paint_args(b, 0x202020u, 0x101010u, 0x303030u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnPaintPart, 0x800137C0);

    PSX_BH_BLOCK(cpu, 0x800137C0, 4);
    {
        Blk b(cpu, 0x800137C0u);
        b.lw_g(V0, kSpType);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800137F0, 0x800137D0)

    PSX_BH_BLOCK(cpu, 0x800137D0, 8);
    {
        Blk b(cpu, 0x800137D0u);
        paint_args(b, 0x202020u, 0x101010u, 0x0A0A0Au);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnPaintPart, 0x800137F0);

    PSX_BH_BLOCK(cpu, 0x800137F0, 8);
    {
        Blk b(cpu, 0x800137F0u);
        count_down(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0xFFFFFFFFu)
    PSX_BRANCH_END(cpu, 0x80013798, 0x80013850)

    // The red tint routine on the same entity.
    PSX_BH_BLOCK(cpu, 0x80013850, 2);
    R(A0) = R(S0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, PSX_ENTRY_func_80012C20, 0x80013858);

    PSX_BH_BLOCK(cpu, 0x80013858, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80013860);

    PSX_BH_BLOCK(cpu, 0x80013860, 6);
    {
        Blk b(cpu, 0x80013860u);
        close_frame(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
