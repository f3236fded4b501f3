// The game's extended graphics library unit "xgfx", fragment "coord": matrix
// composition through the geometry library's products (into a third
// matrix, the second or the first), matrix and light-matrix loading, the
// two debug dumps, and the coordinate systems: record and parameter
// set-up, and the two walkers that give a record's local-to-world and
// local-to-screen matrices with the swap-counter cache.

#include "runtime/core/compiled_unit.h"
#include "xgfx_rows.h"
#include "xgfx_common.h"

using namespace xgfx;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kTextRotation = 0x800110C4u, kTextTranslation = 0x800110E8u;
constexpr u32 kNoChange = 100u;  // the walkers' changed index before a record marked 0

// The return: ra and the saved registers reloaded, jr ra, the frame freed.
inline void leave(Blk& B, u32 frame, u32 ra_off, std::initializer_list<std::pair<u32, u32>> saved) {
    [[maybe_unused]] CPUState* cpu = B.cpu;
    B.restore(RA, ra_off);
    for (const auto& [reg, off] : saved) B.restore(reg, off);
    B.op(PSX_RM(RA));
    B.unframe(frame);
    B.pad();
}

// The walkers' blocks. s0 = out, s1 = level index i, s2 = chain array base
// (later the cursor of the composition), a0 = the current record X, v0 its
// parent, t0 = the changed index c, t2 = X's flag, v1 = the swap counter.
inline void walk_open(Blk& B) {
    [[maybe_unused]] CPUState* cpu = B.cpu;
    B.frame(32u);
    B.save(S0, 16);
    B.save(S1, 20);
    B.save(S2, 24);
    B.save(RA, 28);
    B.set(S0, R(A1), PSX_RM(A1));
    B.set(S1, 0);
    B.set(T0, kNoChange);
    B.set(S2, 0x800B0000u);
    B.set(S2, kChain, PSX_RM(S2));
    B.pad();
}

inline void walk_store(Blk& B) {
    [[maybe_unused]] CPUState* cpu = B.cpu;
    B.set(T1, R(S1) << 2, PSX_RM(S1));
    B.set(T1, R(T1) + R(S2), PSX_RM(T1) | PSX_RM(S2));
    B.sw(A0, R(T1), T1);
    B.lw(V0, R(A0) + 72u, A0);
    B.op(PSX_RM(V0));
    B.pad();
}

inline void walk_flag(Blk& B) {
    [[maybe_unused]] CPUState* cpu = B.cpu;
    B.set(AT, 0x800C0000u);
    B.lw(V1, kSwapCounter);
    B.lw(T2, R(A0), A0);
    B.op(PSX_RM(T2) | PSX_RM(V1));
    B.pad();
}

// Copies the work matrix of record rec into out (s0).
inline void work_to_out(Blk& B, u32 rec_reg) {
    [[maybe_unused]] CPUState* cpu = B.cpu;
    B.copy32(R(S0), R(rec_reg) + 36u, T3, S0, rec_reg);
}

inline void walk_root_refresh(Blk& B) {
    [[maybe_unused]] CPUState* cpu = B.cpu;
    B.copy32(R(A0) + 36u, R(A0) + 4u, T3, A0, A0);
    work_to_out(B, A0);
    B.sw(V1, R(A0), A0);
    B.pad();
}

inline void walk_entry_to_out(Blk& B, u32 level) {
    [[maybe_unused]] CPUState* cpu = B.cpu;
    B.set(T3, R(S2) + 4u * level, PSX_RM(S2));
    B.lw(T3, R(T3), T3);
    work_to_out(B, T3);
    B.pad();
}

inline void walk_compose_call(Blk& B) {
    [[maybe_unused]] CPUState* cpu = B.cpu;
    B.lw(A1, R(S2), S2);
    B.set(A1, R(A1) + 4u, PSX_RM(A1));
    B.set(A0, R(S0), PSX_RM(S0));
    B.pad();
}

inline void walk_compose_store(Blk& B) {
    [[maybe_unused]] CPUState* cpu = B.cpu;
    B.lw(T3, R(S2), S2);
    B.copy32(R(T3) + 36u, R(S0), T4, T3, S0);
    B.set(AT, 0x800C0000u);
    B.lw(V1, kSwapCounter);
    B.sw(V1, R(T3), T3);
    B.set(S1, R(S1) - 1u, PSX_RM(S1));
    B.set(S2, R(S2) - 4u, PSX_RM(S2));
    B.op(PSX_RM(S1));
    B.pad();
}

}  // namespace

// Makes m the geometry unit's current rotation and translation.
void func_80067B68(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80067B68);

    PSX_BH_BLOCK(cpu, 0x80067B68, 5);
    {
        Blk B(cpu, 0x80067B68u, 5);
        B.frame(24u);
        B.save(S0, 16);
        B.save(RA, 20);
        B.set(S0, R(A0), PSX_RM(A0));
        B.pad();
    }
    PSX_CALL(cpu, kFnSetRot, 0x80067B7C);

    PSX_BH_BLOCK(cpu, 0x80067B7C, 2);
    {
        Blk B(cpu, 0x80067B7Cu, 2);
        B.set(A0, R(S0), PSX_RM(S0));
        B.pad();
    }
    PSX_CALL(cpu, kFnSetTrans, 0x80067B84);

    PSX_BH_BLOCK(cpu, 0x80067B84, 5);
    {
        Blk B(cpu, 0x80067B84u, 5);
        leave(B, 24u, 20, {{S0, 16}});
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// m.R = L.R * m.R with the light-direction matrix L, loaded as the light
// matrix; v0 = m.
void func_80067C34(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80067C34);

    PSX_BH_BLOCK(cpu, 0x80067C34, 7);
    {
        Blk B(cpu, 0x80067C34u, 7);
        B.frame(24u);
        B.save(RA, 16);
        B.set(A1, R(A0), PSX_RM(A0));
        B.set(A0, 0x800B0000u);
        B.set(A0, kLightDir, PSX_RM(A0));
        B.pad();
    }
    PSX_CALL(cpu, kFnProductB, 0x80067C50);

    PSX_BH_BLOCK(cpu, 0x80067C50, 2);
    {
        Blk B(cpu, 0x80067C50u, 2);
        B.set(A0, R(V0), PSX_RM(V0));
        B.pad();
    }
    PSX_CALL(cpu, kFnSetLight, 0x80067C58);

    PSX_BH_BLOCK(cpu, 0x80067C58, 4);
    {
        Blk B(cpu, 0x80067C58u, 4);
        leave(B, 24u, 16, {});
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// out = m0 composed with m1 (a2 = out); v0 = out.t.z.
void func_80067C68(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80067C68);

    PSX_BH_BLOCK(cpu, 0x80067C68, 11);
    {
        Blk B(cpu, 0x80067C68u, 11);
        B.frame(32u);
        B.save(S0, 16);
        B.set(S0, R(A2), PSX_RM(A2));
        B.save(S1, 20);
        B.set(S1, R(A0), PSX_RM(A0));
        B.save(S2, 24);
        B.set(S2, R(A1), PSX_RM(A1));
        B.save(RA, 28);
        B.set(A1, R(S2) + 20u, PSX_RM(S2));
        B.set(A2, R(S0) + 20u, PSX_RM(S0));
        B.pad();
    }
    PSX_CALL(cpu, kFnApplyVec, 0x80067C94);

    PSX_BH_BLOCK(cpu, 0x80067C94, 4);
    {
        Blk B(cpu, 0x80067C94u, 4);
        B.set(A0, R(S1), PSX_RM(S1));
        B.set(A1, R(S2), PSX_RM(S2));
        B.set(A2, R(S0), PSX_RM(S0));
        B.pad();
    }
    PSX_CALL(cpu, kFnProduct3, 0x80067CA4);

    PSX_BH_BLOCK(cpu, 0x80067CA4, 22);
    {
        Blk B(cpu, 0x80067CA4u, 22);
        for (u32 k = 0; k < 12u; k += 4u) {
            B.lw(V0, R(S0) + 20u + k, S0);
            B.lw(V1, R(S1) + 20u + k, S1);
            B.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
            B.sw(V0, R(S0) + 20u + k, S0);
        }
        leave(B, 32u, 28, {{S2, 24}, {S1, 20}, {S0, 16}});
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// m1 = m0 composed with m1, in place; v0 = m1.t.z.
void func_80067CFC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80067CFC);

    PSX_BH_BLOCK(cpu, 0x80067CFC, 9);
    {
        Blk B(cpu, 0x80067CFCu, 9);
        B.frame(48u);
        B.save(S0, 32);
        B.set(S0, R(A0), PSX_RM(A0));
        B.save(S1, 36);
        B.set(S1, R(A1), PSX_RM(A1));
        B.save(RA, 40);
        B.set(A1, R(S1) + 20u, PSX_RM(S1));
        B.set(A2, R(SP) + 16u, PSX_RM(SP));
        B.pad();
    }
    PSX_CALL(cpu, kFnApplyVec, 0x80067D20);

    PSX_BH_BLOCK(cpu, 0x80067D20, 3);
    {
        Blk B(cpu, 0x80067D20u, 3);
        B.set(A0, R(S0), PSX_RM(S0));
        B.set(A1, R(S1), PSX_RM(S1));
        B.pad();
    }
    PSX_CALL(cpu, kFnProductB, 0x80067D2C);

    PSX_BH_BLOCK(cpu, 0x80067D2C, 21);
    {
        Blk B(cpu, 0x80067D2Cu, 21);
        for (u32 k = 0; k < 12u; k += 4u) {
            B.lw(V0, R(SP) + 16u + k, SP);
            B.lw(V1, R(S0) + 20u + k, S0);
            B.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
            B.sw(V0, R(S1) + 20u + k, S1);
        }
        leave(B, 48u, 40, {{S1, 36}, {S0, 32}});
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// m0 = m0 composed with m1, in place; v0 = m0.t.z.
void func_80067D80(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80067D80);

    PSX_BH_BLOCK(cpu, 0x80067D80, 9);
    {
        Blk B(cpu, 0x80067D80u, 9);
        B.frame(48u);
        B.save(S0, 32);
        B.set(S0, R(A0), PSX_RM(A0));
        B.save(S1, 36);
        B.set(S1, R(A1), PSX_RM(A1));
        B.save(RA, 40);
        B.set(A1, R(S1) + 20u, PSX_RM(S1));
        B.set(A2, R(SP) + 16u, PSX_RM(SP));
        B.pad();
    }
    PSX_CALL(cpu, kFnApplyVec, 0x80067DA4);

    PSX_BH_BLOCK(cpu, 0x80067DA4, 3);
    {
        Blk B(cpu, 0x80067DA4u, 3);
        B.set(A0, R(S0), PSX_RM(S0));
        B.set(A1, R(S1), PSX_RM(S1));
        B.pad();
    }
    PSX_CALL(cpu, kFnProductA, 0x80067DB0);

    PSX_BH_BLOCK(cpu, 0x80067DB0, 21);
    {
        Blk B(cpu, 0x80067DB0u, 21);
        for (u32 k = 0; k < 12u; k += 4u) {
            B.lw(V0, R(SP) + 16u + k, SP);
            B.lw(V1, R(S0) + 20u + k, S0);
            B.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
            B.sw(V0, R(S0) + 20u + k, S0);
        }
        leave(B, 48u, 40, {{S1, 36}, {S0, 32}});
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// Prints m's nine rotation elements, sign-extended, in row order.
void func_80067E04(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80067E04);

    PSX_BH_BLOCK(cpu, 0x80067E04, 24);
    {
        Blk B(cpu, 0x80067E04u, 24);
        B.frame(48u);
        B.save(RA, 40);
        B.set(V1, R(A0), PSX_RM(A0));
        for (u32 e = 3; e < 9; ++e) {
            B.lh(V0, R(V1) + 2u * e, V1);
            B.sw(V0, R(SP) + 16u + 4u * (e - 3u), SP);
        }
        B.lh(A1, R(V1) + 0u, V1);
        B.lh(A2, R(V1) + 2u, V1);
        B.lh(A3, R(V1) + 4u, V1);
        B.set(A0, 0x80010000u);
        B.set(A0, kTextRotation, PSX_RM(A0));
        B.pad();
    }
    PSX_CALL(cpu, kFnConsolePrint, 0x80067E64);

    PSX_BH_BLOCK(cpu, 0x80067E64, 4);
    {
        Blk B(cpu, 0x80067E64u, 4);
        leave(B, 48u, 40, {});
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// Prints m's translation words.
void func_80067E74(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80067E74);

    PSX_BH_BLOCK(cpu, 0x80067E74, 9);
    {
        Blk B(cpu, 0x80067E74u, 9);
        B.frame(24u);
        B.save(RA, 16);
        B.set(V0, R(A0), PSX_RM(A0));
        B.lw(A1, R(V0) + 20u, V0);
        B.lw(A2, R(V0) + 24u, V0);
        B.lw(A3, R(V0) + 28u, V0);
        B.set(A0, 0x80010000u);
        B.set(A0, kTextTranslation, PSX_RM(A0));
        B.pad();
    }
    PSX_CALL(cpu, kFnConsolePrint, 0x80067E98);

    PSX_BH_BLOCK(cpu, 0x80067E98, 4);
    {
        Blk B(cpu, 0x80067E98u, 4);
        leave(B, 24u, 16, {});
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// Initialises record a1 (identity local matrix, parent a0, flag 0) and
// links it as the parent's newest child unless the parent is 0 or 1.
void func_80067AC0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80067AC0);

    PSX_BH_BLOCK(cpu, 0x80067AC0, 23);
    {
        Blk B(cpu, 0x80067AC0u, 23);
        B.set(AT, 0x800B0000u);
        B.copy32(R(A1) + 4u, kIdentity, V0, A1, AT);
        B.sw(A0, R(A1) + 72u, A1);
        B.sw(ZR, R(A1), A1);
        B.op(PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(R(A0) == 0)
        PSX_BRANCH_END(cpu, 0x80067B34, 0x80067B1C)
    }

    PSX_BH_BLOCK(cpu, 0x80067B1C, 3);
    {
        Blk B(cpu, 0x80067B1Cu, 3);
        B.set(V0, 1u);
        B.op(PSX_RM(A0) | PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(A0) == R(V0))
        PSX_BRANCH_END(cpu, 0x80067B34, 0x80067B28)
    }

    PSX_BH_BLOCK(cpu, 0x80067B28, 3);
    {
        Blk B(cpu, 0x80067B28u, 3);
        B.lw(V0, R(A1) + 72u, A1);
        B.op(0);
        B.sw(A1, R(V0) + 76u, V0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80067B34);

    PSX_BH_BLOCK(cpu, 0x80067B34, 2);
    {
        Blk B(cpu, 0x80067B34u, 2);
        B.op(PSX_RM(RA));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// Coordinate parameters: scale 4096, rotation and translation 0.
void func_80067B3C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80067B3C);

    PSX_BH_BLOCK(cpu, 0x80067B3C, 11);
    {
        Blk B(cpu, 0x80067B3Cu, 11);
        B.set(V0, 4096u);
        B.sw(V0, R(A0) + 0u, A0);
        B.sw(V0, R(A0) + 4u, A0);
        B.sw(V0, R(A0) + 8u, A0);
        B.sh(ZR, R(A0) + 16u, A0);
        B.sh(ZR, R(A0) + 18u, A0);
        B.sh(ZR, R(A0) + 20u, A0);
        B.sw(ZR, R(A0) + 24u, A0);
        B.sw(ZR, R(A0) + 28u, A0);
        B.op(PSX_RM(RA));
        B.sw(ZR, R(A0) + 32u, A0);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// Stores the library's 3-D setting word.
void func_80067EA8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80067EA8);

    PSX_BH_BLOCK(cpu, 0x80067EA8, 4);
    {
        Blk B(cpu, 0x80067EA8u, 4);
        B.set(AT, 0x800C0000u);
        B.sw(A0, kSetting);
        B.op(PSX_RM(RA));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// The local-to-world matrix of record a0 into a1, refreshing the cached
// work matrices below the restart level.
void func_80068F6C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80068F6C);

    PSX_BH_BLOCK(cpu, 0x80068F6C, 12);
    {
        Blk B(cpu, 0x80068F6Cu, 12);
        walk_open(B);
    }
    PSX_RUN_ON(cpu, 0x80068F9C);

    PSX_BH_BLOCK(cpu, 0x80068F9C, 7);
    {
        Blk B(cpu, 0x80068F9Cu, 7);
        walk_store(B);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x8006911C, 0x80068FB8)
    }

    PSX_BH_BLOCK(cpu, 0x80068FB8, 6);
    {
        Blk B(cpu, 0x80068FB8u, 6);
        walk_flag(B);
        PSX_BRANCH_BEGIN(R(T2) == R(V1))
        PSX_BRANCH_END(cpu, 0x80068FD8, 0x80068FD0)
    }

    PSX_BH_BLOCK(cpu, 0x80068FD0, 2);
    {
        Blk B(cpu, 0x80068FD0u, 2);
        B.op(PSX_RM(T2));
        B.pad();
        PSX_BRANCH_BEGIN(R(T2) != 0)
        PSX_BRANCH_END(cpu, 0x80069068, 0x80068FD8)
    }

    PSX_BH_BLOCK(cpu, 0x80068FD8, 36);
    {
        Blk B(cpu, 0x80068FD8u, 36);
        walk_root_refresh(B);
    }
    PSX_GOTO(cpu, 0x80069190);

    PSX_BH_BLOCK(cpu, 0x80069068, 2);
    {
        Blk B(cpu, 0x80069068u, 2);
        B.op(PSX_RM(T0));
        B.set(S1, R(T0) + 1u, PSX_RM(T0));
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != kNoChange)
        PSX_BRANCH_END(cpu, 0x800690C4, 0x80069070)
    }

    PSX_BH_BLOCK(cpu, 0x80069070, 21);
    {
        Blk B(cpu, 0x80069070u, 21);
        B.set(S1, 0);
        walk_entry_to_out(B, 0);
    }
    PSX_GOTO(cpu, 0x80069190);

    PSX_BH_BLOCK(cpu, 0x800690C4, 22);
    {
        Blk B(cpu, 0x800690C4u, 22);
        walk_entry_to_out(B, R(S1));
    }
    PSX_GOTO(cpu, 0x80069190);

    PSX_BH_BLOCK(cpu, 0x8006911C, 6);
    {
        Blk B(cpu, 0x8006911Cu, 6);
        walk_flag(B);
        PSX_BRANCH_BEGIN(R(T2) != R(V1))
        PSX_BRANCH_END(cpu, 0x8006917C, 0x80069134)
    }

    PSX_BH_BLOCK(cpu, 0x80069134, 18);
    {
        Blk B(cpu, 0x80069134u, 18);
        work_to_out(B, A0);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80069190);

    PSX_BH_BLOCK(cpu, 0x8006917C, 2);
    {
        Blk B(cpu, 0x8006917Cu, 2);
        B.op(PSX_RM(T2));
        B.set(A0, R(V0), PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(T2) != 0)
        PSX_BRANCH_END(cpu, 0x80069188, 0x80069184)
    }

    PSX_BH_BLOCK(cpu, 0x80069184, 1);
    {
        Blk B(cpu, 0x80069184u, 1);
        B.set(T0, R(S1), PSX_RM(S1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80069188);

    PSX_BH_BLOCK(cpu, 0x80069188, 2);
    {
        Blk B(cpu, 0x80069188u, 2);
        B.op(0);
        B.set(S1, R(S1) + 1u, PSX_RM(S1));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80068F9C);

    PSX_BH_BLOCK(cpu, 0x80069190, 2);
    {
        Blk B(cpu, 0x80069190u, 2);
        B.op(PSX_RM(S1));
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(S1)) <= 0)
        PSX_BRANCH_END(cpu, 0x80069214, 0x80069198)
    }

    PSX_BH_BLOCK(cpu, 0x80069198, 3);
    {
        Blk B(cpu, 0x80069198u, 3);
        B.set(T1, R(S1) << 2, PSX_RM(S1));
        B.set(S2, R(S2) + R(T1), PSX_RM(S2) | PSX_RM(T1));
        B.set(S2, R(S2) - 4u, PSX_RM(S2));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800691A4);

    PSX_BH_BLOCK(cpu, 0x800691A4, 4);
    {
        Blk B(cpu, 0x800691A4u, 4);
        walk_compose_call(B);
    }
    PSX_CALL(cpu, kFnComposeInto0, 0x800691B4);

    PSX_BH_BLOCK(cpu, 0x800691B4, 24);
    {
        Blk B(cpu, 0x800691B4u, 24);
        walk_compose_store(B);
        PSX_BRANCH_BEGIN(static_cast<i32>(R(S1)) > 0)
        PSX_BRANCH_END(cpu, 0x800691A4, 0x80069214)
    }

    PSX_BH_BLOCK(cpu, 0x80069214, 7);
    {
        Blk B(cpu, 0x80069214u, 7);
        leave(B, 32u, 28, {{S2, 24}, {S1, 20}, {S0, 16}});
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// The local-to-screen matrix of record a0 into a1: the same walk, then the
// viewpoint matrix composed onto the result (never cached).
void func_80069230(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80069230);

    PSX_BH_BLOCK(cpu, 0x80069230, 12);
    {
        Blk B(cpu, 0x80069230u, 12);
        walk_open(B);
    }
    PSX_RUN_ON(cpu, 0x80069260);

    PSX_BH_BLOCK(cpu, 0x80069260, 7);
    {
        Blk B(cpu, 0x80069260u, 7);
        walk_store(B);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800693E0, 0x8006927C)
    }

    PSX_BH_BLOCK(cpu, 0x8006927C, 6);
    {
        Blk B(cpu, 0x8006927Cu, 6);
        walk_flag(B);
        PSX_BRANCH_BEGIN(R(T2) == R(V1))
        PSX_BRANCH_END(cpu, 0x8006929C, 0x80069294)
    }

    PSX_BH_BLOCK(cpu, 0x80069294, 2);
    {
        Blk B(cpu, 0x80069294u, 2);
        B.op(PSX_RM(T2));
        B.pad();
        PSX_BRANCH_BEGIN(R(T2) != 0)
        PSX_BRANCH_END(cpu, 0x8006932C, 0x8006929C)
    }

    PSX_BH_BLOCK(cpu, 0x8006929C, 36);
    {
        Blk B(cpu, 0x8006929Cu, 36);
        walk_root_refresh(B);
    }
    PSX_GOTO(cpu, 0x80069454);

    PSX_BH_BLOCK(cpu, 0x8006932C, 2);
    {
        Blk B(cpu, 0x8006932Cu, 2);
        B.op(PSX_RM(T0));
        B.set(S1, R(T0) + 1u, PSX_RM(T0));
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != kNoChange)
        PSX_BRANCH_END(cpu, 0x80069388, 0x80069334)
    }

    PSX_BH_BLOCK(cpu, 0x80069334, 21);
    {
        Blk B(cpu, 0x80069334u, 21);
        B.set(S1, 0);
        walk_entry_to_out(B, 0);
    }
    PSX_GOTO(cpu, 0x80069454);

    PSX_BH_BLOCK(cpu, 0x80069388, 22);
    {
        Blk B(cpu, 0x80069388u, 22);
        walk_entry_to_out(B, R(S1));
    }
    PSX_GOTO(cpu, 0x80069454);

    PSX_BH_BLOCK(cpu, 0x800693E0, 6);
    {
        Blk B(cpu, 0x800693E0u, 6);
        walk_flag(B);
        PSX_BRANCH_BEGIN(R(T2) != R(V1))
        PSX_BRANCH_END(cpu, 0x80069440, 0x800693F8)
    }

    PSX_BH_BLOCK(cpu, 0x800693F8, 18);
    {
        Blk B(cpu, 0x800693F8u, 18);
        work_to_out(B, A0);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80069454);

    PSX_BH_BLOCK(cpu, 0x80069440, 2);
    {
        Blk B(cpu, 0x80069440u, 2);
        B.op(PSX_RM(T2));
        B.set(A0, R(V0), PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(T2) != 0)
        PSX_BRANCH_END(cpu, 0x8006944C, 0x80069448)
    }

    PSX_BH_BLOCK(cpu, 0x80069448, 1);
    {
        Blk B(cpu, 0x80069448u, 1);
        B.set(T0, R(S1), PSX_RM(S1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8006944C);

    PSX_BH_BLOCK(cpu, 0x8006944C, 2);
    {
        Blk B(cpu, 0x8006944Cu, 2);
        B.op(0);
        B.set(S1, R(S1) + 1u, PSX_RM(S1));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80069260);

    PSX_BH_BLOCK(cpu, 0x80069454, 2);
    {
        Blk B(cpu, 0x80069454u, 2);
        B.op(PSX_RM(S1));
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(S1)) <= 0)
        PSX_BRANCH_END(cpu, 0x800694D8, 0x8006945C)
    }

    PSX_BH_BLOCK(cpu, 0x8006945C, 3);
    {
        Blk B(cpu, 0x8006945Cu, 3);
        B.set(T1, R(S1) << 2, PSX_RM(S1));
        B.set(S2, R(S2) + R(T1), PSX_RM(S2) | PSX_RM(T1));
        B.set(S2, R(S2) - 4u, PSX_RM(S2));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80069468);

    PSX_BH_BLOCK(cpu, 0x80069468, 4);
    {
        Blk B(cpu, 0x80069468u, 4);
        walk_compose_call(B);
    }
    PSX_CALL(cpu, kFnComposeInto0, 0x80069478);

    PSX_BH_BLOCK(cpu, 0x80069478, 24);
    {
        Blk B(cpu, 0x80069478u, 24);
        walk_compose_store(B);
        PSX_BRANCH_BEGIN(static_cast<i32>(R(S1)) > 0)
        PSX_BRANCH_END(cpu, 0x80069468, 0x800694D8)
    }

    // out = viewpoint composed with out.
    PSX_BH_BLOCK(cpu, 0x800694D8, 4);
    {
        Blk B(cpu, 0x800694D8u, 4);
        B.set(A0, 0x800B0000u);
        B.set(A0, kView, PSX_RM(A0));
        B.set(A1, R(S0), PSX_RM(S0));
        B.pad();
    }
    PSX_CALL(cpu, kFnCompose, 0x800694E8);

    PSX_BH_BLOCK(cpu, 0x800694E8, 7);
    {
        Blk B(cpu, 0x800694E8u, 7);
        leave(B, 32u, 28, {{S2, 24}, {S1, 20}, {S0, 16}});
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}
