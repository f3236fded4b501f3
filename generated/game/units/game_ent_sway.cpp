// The game's object unit "game_ent", fragment "sway": the two swaying object
// behaviours. Both have the same blocks and steps; they differ only in the
// cycle's velocity x factor (30 or 10 less r mod 4) and acceleration y base
// (-2 or -10), so one body written as a macro serves both.
#include "game_obj_frame.h"
#include "game_ent_rows.h"

using namespace gobj;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kDiv3 = 0x55555556u, kDiv5 = 0x66666667u;

// v1 = the slot address, CurrentObjectIndex read through register ix.
inline void slot_via(Blk& B, u32 ix) { B.reslot(V1, ix); }

// a0 = r mod 4 from a0 = r (or r + 3 for a negative r).
inline void mod4_from(Blk& B) {
    CPUState* cpu = B.cpu;
    B.set(A1, psx_sra(R(A0), 2), PSX_RM(A0));
    B.set(A1, R(A1) << 2, PSX_RM(A1));
    B.set(A0, R(T1) - R(A1), PSX_RM(T1) | PSX_RM(A1));
}
// rd = hi(x * k) for x in register xs, k through at.
inline void mulhi(Blk& B, u32 rd, u32 xs, u32 k) {
    CPUState* cpu = B.cpu;
    B.set(AT, k & 0xFFFF0000u);
    B.set(AT, R(AT) | (k & 0xFFFFu), PSX_RM(AT));
    B.mult(xs, AT);
    B.mfhi(rd);
}
}  // namespace

// One swaying behaviour. The block addresses: A entry, B box call, C box
// result, D negation, E cycle test, F first call, G mod-4 result of r1,
// Gn its negative fix, H r1 store, I mod-4 of r2, In fix, J r2 store,
// K r3, L r4, M r5, X exit.
#define GOBJ_SWAY(fn, A, Bc, C, D, E, F, G, Gn, H, I, In, J, K, L, M, X, VX_BASE, AY_BASE) \
void fn(CPUState* cpu) {                                                              \
    PSX_FN_BEGIN(cpu, fn);                                                            \
    PSX_BH_BLOCK(cpu, A, 38);                                                         \
    {                                                                                 \
        Blk B(cpu, A##u, 38);                                                         \
        B.frame(32u);                                                                 \
        B.save(S0, 16u);                                                              \
        B.set(S0, kCurrentIndex);                                                     \
        B.pad_to(A##u + 16u);                                                         \
        B.save(RA, 24u);                                                              \
        B.save(S1, 20u);                                                              \
        slot_via(B, S0);                                                              \
        B.set(AT, 0x1F800000u);                                                       \
        B.lh(A0, R(V1) + kWorld, V1);                                                 \
        B.pad_to(A##u + 0x3Cu);                                                       \
        B.sw(A0, kPosRecord, AT);                                                     \
        B.lh(A0, R(V1) + kWorld + 2u, V1);                                            \
        B.pad_to(A##u + 0x50u);                                                       \
        B.sw(A0, kPosRecord + 4u, AT);                                                \
        B.pad_to(A##u + 0x64u);                                                       \
        B.sh(ZR, kPosOffset, AT);                                                     \
        B.op();                                                                       \
        B.sh(ZR, kPosOffset + 2u, AT);                                                \
        B.op();                                                                       \
        B.sh(ZR, kPosOffset + 4u, AT);                                                \
        B.lh(A0, R(V1) + kWorld + 4u, V1);                                            \
        B.sw(A0, kPosRecord + 8u, AT);                                                \
        B.lh(A2, R(V1) + kVelY, V1);                                                  \
        B.op();                                                                       \
        B.op(PSX_RM(A2));                                                             \
        B.pad();                                                                      \
        PSX_BRANCH_BEGIN(static_cast<i32>(R(A2)) <= 0)                                \
        PSX_BRANCH_END(cpu, D, Bc)                                                    \
    }                                                                                 \
    PSX_BH_BLOCK(cpu, Bc, 5);                                                         \
    {                                                                                 \
        Blk B(cpu, Bc##u, 5);                                                         \
        B.set(A0, kPosRecord);                                                        \
        B.set(A1, kPosOffset);                                                        \
        B.pad(1);                                                                     \
        B.set(A2, 60u);                                                               \
    }                                                                                 \
    PSX_CALL(cpu, kFnBoxTest, C);                                                     \
    PSX_BH_BLOCK(cpu, C, 2);                                                          \
    {                                                                                 \
        Blk B(cpu, C##u, 2);                                                          \
        B.op(PSX_RM(V0));                                                             \
        PSX_BRANCH_BEGIN(R(V0) == 0)                                                  \
        B.set(S1, 0x800C0000u);                                                       \
        PSX_BRANCH_END(cpu, E, D)                                                     \
    }                                                                                 \
    PSX_BH_BLOCK(cpu, D, 14);                                                         \
    {                                                                                 \
        Blk B(cpu, D##u, 14);                                                         \
        slot_via(B, S0);                                                              \
        B.lhu(A0, R(V1) + kAccel, V1);                                                \
        B.op();                                                                       \
        B.set(A0, 0u - R(A0), PSX_RM(A0));                                            \
        B.pad_to(D##u + 0x30u);                                                       \
        B.sh(A0, R(V1) + kAccel, V1);                                                 \
        B.set(S1, 0x800C0000u);                                                       \
    }                                                                                 \
    PSX_RUN_ON(cpu, E);                                                               \
    PSX_BH_BLOCK(cpu, E, 16);                                                         \
    {                                                                                 \
        Blk B(cpu, E##u, 16);                                                         \
        B.set(S1, R(S1) | 0xF86Eu, PSX_RM(S1));                                       \
        slot_via(B, S1);                                                              \
        B.lh(A0, R(V1) + kVelY, V1);                                                  \
        B.lb(A1, R(V1) + kWait7, V1);                                                 \
        B.op();                                                                       \
        B.set(A0, static_cast<i32>(R(A0)) < static_cast<i32>(R(A1)) ? 1u : 0u,      \
              PSX_RM(A0) | PSX_RM(A1));                                               \
        B.op(PSX_RM(A0));                                                             \
        B.pad();                                                                      \
        PSX_BRANCH_BEGIN(R(A0) == 0)                                                  \
        PSX_BRANCH_END(cpu, X, F)                                                     \
    }                                                                                 \
    PSX_BH_BLOCK(cpu, F, 2);                                                          \
    {                                                                                 \
        Blk B(cpu, F##u, 2);                                                          \
        B.pad();                                                                      \
    }                                                                                 \
    PSX_CALL(cpu, kFnRandom, G);                                                      \
    PSX_BH_BLOCK(cpu, G, 11);                                                         \
    {                                                                                 \
        Blk B(cpu, G##u, 11);                                                         \
        B.set(T1, R(V0), PSX_RM(V0));                                                 \
        slot_via(B, S1);                                                              \
        B.set(A0, R(T1), PSX_RM(T1));                                                 \
        B.op(PSX_RM(T1));                                                             \
        B.pad();                                                                      \
        PSX_BRANCH_BEGIN(static_cast<i32>(R(T1)) >= 0)                                \
        PSX_BRANCH_END(cpu, H, Gn)                                                    \
    }                                                                                 \
    PSX_BH_BLOCK(cpu, Gn, 1);                                                         \
    {                                                                                 \
        Blk B(cpu, Gn##u, 1);                                                         \
        B.set(A0, R(T1) + 3u, PSX_RM(T1));                                            \
    }                                                                                 \
    PSX_RUN_ON(cpu, H);                                                               \
    PSX_BH_BLOCK(cpu, H, 12);                                                         \
    {                                                                                 \
        Blk B(cpu, H##u, 12);                                                         \
        mod4_from(B);                                                                 \
        B.set(A0, (VX_BASE) - R(A0), PSX_RM(A0));                                     \
        B.lb(A2, R(V1) + kWait6, V1);                                                 \
        B.op();                                                                       \
        B.mult(A2, A0);                                                               \
        B.mflo(A0);                                                                   \
        B.pad_to(H##u + 0x24u);                                                       \
        B.sh(A0, R(V1) + kVel, V1);                                                   \
        B.pad();                                                                      \
    }                                                                                 \
    PSX_CALL(cpu, kFnRandom, I);                                                      \
    PSX_BH_BLOCK(cpu, I, 7);                                                          \
    {                                                                                 \
        Blk B(cpu, I##u, 7);                                                          \
        B.set(T1, R(V0), PSX_RM(V0));                                                 \
        B.set(A0, R(T1), PSX_RM(T1));                                                 \
        B.op(PSX_RM(T1));                                                             \
        B.pad();                                                                      \
        PSX_BRANCH_BEGIN(static_cast<i32>(R(T1)) >= 0)                                \
        PSX_BRANCH_END(cpu, J, In)                                                    \
    }                                                                                 \
    PSX_BH_BLOCK(cpu, In, 1);                                                         \
    {                                                                                 \
        Blk B(cpu, In##u, 1);                                                         \
        B.set(A0, R(T1) + 3u, PSX_RM(T1));                                            \
    }                                                                                 \
    PSX_RUN_ON(cpu, J);                                                               \
    PSX_BH_BLOCK(cpu, J, 22);                                                         \
    {                                                                                 \
        Blk B(cpu, J##u, 22);                                                         \
        mod4_from(B);                                                                 \
        B.set(A0, R(A0) << 1, PSX_RM(A0));                                            \
        B.set(A0, 70u - R(A0), PSX_RM(A0));                                           \
        slot_via(B, S1);                                                              \
        B.set(S0, kDiv3);                                                             \
        B.pad_to(J##u + 0x38u);                                                       \
        B.sh(A0, R(V1) + kVelY, V1);                                                  \
        B.mult(A0, S0);                                                               \
        B.set(A1, psx_sra(R(A0), 31), PSX_RM(A0));                                    \
        B.mfhi(A2);                                                                   \
        B.set(A1, R(A1) - R(A2), PSX_RM(A1) | PSX_RM(A2));                            \
        B.sb(A1, R(V1) + kWait7, V1);                                                 \
        B.pad();                                                                      \
    }                                                                                 \
    PSX_CALL(cpu, kFnRandom, K);                                                      \
    PSX_BH_BLOCK(cpu, K, 29);                                                         \
    {                                                                                 \
        Blk B(cpu, K##u, 29);                                                         \
        B.set(T1, R(V0), PSX_RM(V0));                                                 \
        mulhi(B, A0, T1, kDiv5);                                                      \
        B.set(A0, psx_sra(R(A0), 1), PSX_RM(A0));                                     \
        B.set(A1, psx_sra(R(T1), 31), PSX_RM(T1));                                    \
        B.set(A0, R(A0) - R(A1), PSX_RM(A0) | PSX_RM(A1));                            \
        B.set(A1, R(A0) << 2, PSX_RM(A0));                                            \
        B.set(A1, R(A1) + R(A0), PSX_RM(A1) | PSX_RM(A0));                            \
        B.set(A0, R(T1) - R(A1), PSX_RM(T1) | PSX_RM(A1));                            \
        slot_via(B, S1);                                                              \
        B.lb(A2, R(V1) + kWait6, V1);                                                 \
        B.op();                                                                       \
        B.mult(A2, A0);                                                               \
        B.mflo(A0);                                                                   \
        B.lhu(A1, R(V1) + kVelZ, V1);                                                 \
        B.set(A0, R(A0) + R(A1), PSX_RM(A0) | PSX_RM(A1));                            \
        B.pad_to(K##u + 0x68u);                                                       \
        B.sh(A0, R(V1) + kVelZ, V1);                                                  \
        B.pad();                                                                      \
    }                                                                                 \
    PSX_CALL(cpu, kFnRandom, L);                                                      \
    PSX_BH_BLOCK(cpu, L, 22);                                                         \
    {                                                                                 \
        Blk B(cpu, L##u, 22);                                                         \
        B.set(T1, R(V0), PSX_RM(V0));                                                 \
        B.mult(T1, S0);                                                               \
        B.set(A1, psx_sra(R(T1), 31), PSX_RM(T1));                                    \
        B.mfhi(A0);                                                                   \
        B.set(A0, R(A0) - R(A1), PSX_RM(A0) | PSX_RM(A1));                            \
        B.set(A1, R(A0) << 1, PSX_RM(A0));                                            \
        B.set(A1, R(A1) + R(A0), PSX_RM(A1) | PSX_RM(A0));                            \
        B.set(A0, R(T1) - R(A1), PSX_RM(T1) | PSX_RM(A1));                            \
        slot_via(B, S1);                                                              \
        B.lb(A2, R(V1) + kWait6, V1);                                                 \
        B.mult(A2, A0);                                                               \
        B.mflo(A0);                                                                   \
        B.pad_to(L##u + 0x4Cu);                                                       \
        B.sh(A0, R(V1) + kAccel, V1);                                                 \
        B.pad();                                                                      \
    }                                                                                 \
    PSX_CALL(cpu, kFnRandom, M);                                                      \
    PSX_BH_BLOCK(cpu, M, 22);                                                         \
    {                                                                                 \
        Blk B(cpu, M##u, 22);                                                         \
        B.set(A1, R(V0) >> 31, PSX_RM(V0));                                           \
        B.set(A1, R(V0) + R(A1), PSX_RM(V0) | PSX_RM(A1));                            \
        B.set(A1, psx_sra(R(A1), 1), PSX_RM(A1));                                     \
        B.set(A1, R(A1) << 1, PSX_RM(A1));                                            \
        B.set(A0, R(V0) - R(A1), PSX_RM(V0) | PSX_RM(A1));                            \
        B.set(A0, (AY_BASE) - R(A0), PSX_RM(A0));                                     \
        slot_via(B, S1);                                                              \
        B.pad_to(M##u + 0x44u);                                                       \
        B.sh(A0, R(V1) + kAccel + 2u, V1);                                            \
        B.lb(A2, R(V1) + kWait6, V1);                                                 \
        B.op();                                                                       \
        B.set(A2, 0u - R(A2), PSX_RM(A2));                                            \
        B.sb(A2, R(V1) + kWait6, V1);                                                 \
    }                                                                                 \
    PSX_RUN_ON(cpu, X);                                                               \
    PSX_BH_BLOCK(cpu, X, 6);                                                          \
    {                                                                                 \
        Blk B(cpu, X##u, 6);                                                          \
        B.restore(RA, 24u);                                                           \
        B.restore(S1, 20u);                                                           \
        B.restore(S0, 16u);                                                           \
        GOBJ_RETURN(B, B.unframe(32u));                                               \
    }                                                                                 \
    PSX_FN_END();                                                                     \
}

// Swaying flight: cycles of a fresh downward speed, upward pull, sideways
// speed 27..30 times the side factor and a z push, the side factor negated
// at each cycle start; acceleration x negated while moving up or on box
// contact (margin 60) while moving down.
GOBJ_SWAY(func_8001E20C, 0x8001E20C, 0x8001E2A4, 0x8001E2B8, 0x8001E2C0, 0x8001E2F8, 0x8001E338, 0x8001E340,
          0x8001E36C, 0x8001E370, 0x8001E3A0, 0x8001E3BC, 0x8001E3C0, 0x8001E418, 0x8001E48C, 0x8001E4E4,
          0x8001E53C, 30u, 0xFFFFFFFEu)

// The second swaying behaviour: sideways speed 7..10 times the side factor
// and an upward pull of 10 or 11.
GOBJ_SWAY(func_8001F534, 0x8001F534, 0x8001F5CC, 0x8001F5E0, 0x8001F5E8, 0x8001F620, 0x8001F660, 0x8001F668,
          0x8001F694, 0x8001F698, 0x8001F6C8, 0x8001F6E4, 0x8001F6E8, 0x8001F740, 0x8001F7B4, 0x8001F80C,
          0x8001F864, 10u, 0xFFFFFFF6u)
