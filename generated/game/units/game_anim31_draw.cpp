// Actor part drawing under the room's lights: every part of an actor from
// the last to the first, with the thrown-off and break-apart steps, the
// zone rule and the lit or unlit model drawer; and the relative-matrix
// routine beside it.
#include "game_text_frame.h"
#include "game_anim_rows.h"

using namespace game;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kFrame = 160u, kLocalM = 32u;
constexpr u32 kViewpoint = 0x800B8B70u, kLightSource = 0x800B7F68u;
constexpr u32 kZonePointer = 0x800CAB0Cu, kLayer1 = 0x800C88C8u;
constexpr u32 kSpMode = 0x1F80001Cu, kSpObject = 0x1F800038u, kSpVec = 0x1F8003C8u;
constexpr u32 kPartMatrix = 68u, kPartPos = 88u;

constexpr u32 kFnLights = 0x8002A8E4u, kFnThrown = 0x8005C25Cu, kFnBreak = 0x8005D558u;
constexpr u32 kFnCompose = 0x80067C68u, kFnSetRotTrans = 0x80067B68u;
constexpr u32 kFnMulRot = 0x8006C3D4u, kFnSetLight = 0x8006CD44u, kFnZone = 0x80017FF8u;
constexpr u32 kFnDrawUnlit = 0x8006FA14u, kFnDrawLit = 0x8006FB30u;
constexpr u32 kFnTranspose = 0x8006D1E4u, kFnMulVec = 0x8006C644u;

inline bool lit_by_part(u32 type) { return type == 13u || type == 18u; }

}  // namespace

// a0 = the actor: its parts drawn from the last to the first. s0 = the
// actor, s1 = the part index (8 bits), s2 = the part, s3 = its flags.
void func_80030A18(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80030A18);

    PSX_BH_BLOCK(cpu, 0x80030A18, 18);
    {
        Blk b(cpu, 0x80030A18u);
        b.set(SP, R(SP) - kFrame);
        for (u32 i = 0; i < 7u; ++i) b.save(S0 + i, 128u + 4u * i);
        b.save(RA, 156);
        b.set(S0, R(A0));
        b.lw_g(V1, kCurrentActor);
        const u32 t = b.lbu(V0, R(V1) + kActType, V1);
        const u32 f = lit_by_part(t) ? b.lbu(V0, R(V1) + kActFlags2, V1) : 0u;
        PSX_CYC_ESTIMATE(6);
        if (lit_by_part(t) && f == 1u) PSX_GOTO(cpu, 0x80030D00);
    }
    PSX_RUN_ON(cpu, 0x80030A60);

    PSX_BH_BLOCK(cpu, 0x80030A60, 12);
    {
        Blk b(cpu, 0x80030A60u);
        b.sw_g(ZR, kSpMode);
        const u32 m = b.lbu(V0, R(S0) + 3u, S0);
        if ((m & 0x7Fu) == 0u) {
            b.set(V0, 1u);
            b.sw_g(V0, kSpMode);
        }
        b.set(A0, R(S0) + kActX);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnLights, 0x80030A90);

    PSX_BH_BLOCK(cpu, 0x80030A90, 4);
    {
        Blk b(cpu, 0x80030A90u);
        const u32 n = b.lbu(V0, R(S0) + kActPartCount, S0);
        b.set(S1, (n - 1u) & 0xFFu);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80030AA0);

    // One part: its flags, and for types 13 and 18 the lights at the part.
    PSX_BH_BLOCK(cpu, 0x80030AA0, 14);
    {
        Blk b(cpu, 0x80030AA0u);
        b.lw(V0, R(S0) + kActParts, S0);
        b.set(S2, R(V0) + kPartSize * R(S1));
        b.lbu(S3, R(S2), S2);
        const u32 t = b.lbu(V0, R(S0) + kActType, S0);
        b.set(A0, R(S2) + kPartPos);
        PSX_CYC_ESTIMATE(6);
        if (!lit_by_part(t)) PSX_GOTO(cpu, 0x80030AD8);
    }
    PSX_CALL(cpu, kFnLights, 0x80030AD8);

    // The thrown-off step.
    PSX_BH_BLOCK(cpu, 0x80030AD8, 20);
    {
        Blk b(cpu, 0x80030AD8u);
        PSX_CYC_ESTIMATE(2);
        if ((R(S3) & 0x04u) == 0u) PSX_GOTO(cpu, 0x80030B2C);
        b.set(V0, 0u - 20u);
        b.sh(V0, R(S2) + 4u, S2);
        b.set(V0, 200u);
        b.sh(V0, R(S2) + 6u, S2);
        b.sh(ZR, R(S2) + 8u, S2);
        b.set(V1, kSpVec);
        b.sh(ZR, kSpVec, V1);
        b.set(V0, 30u);
        b.sh(V0, kSpVec + 2u, V1);
        b.sh(ZR, kSpVec + 4u, V1);
        b.set(A0, R(S2));
        b.set(A1, 0u - 35u);
        b.set(A2, 0u - 100u);
        b.set(A3, 1u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnThrown, 0x80030B2C);

    PSX_BH_BLOCK(cpu, 0x80030B2C, 8);
    {
        Blk b(cpu, 0x80030B2Cu);
        PSX_CYC_ESTIMATE(2);
        if ((R(S3) & 0x01u) == 0u) PSX_GOTO(cpu, 0x80030CC0);
        b.set(A0, kViewpoint);
        b.set(A1, R(S2) + kPartMatrix);
        b.set(A2, R(SP) + kLocalM);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnCompose, 0x80030B4C);

    PSX_BH_BLOCK(cpu, 0x80030B4C, 6);
    {
        Blk b(cpu, 0x80030B4Cu);
        b.set(A0, kLightSource);
        b.set(A1, R(S2) + kPartMatrix);
        b.set(A2, kSpMatrix);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnMulRot, 0x80030B64);

    // The zone rule.
    PSX_BH_BLOCK(cpu, 0x80030B64, 14);
    {
        Blk b(cpu, 0x80030B64u);
        const u32 mode = b.lw_g(V1, kSpMode);
        const bool z = (R(S3) & 0x74u) != 0u;
        PSX_CYC_ESTIMATE(4);
        if (!z && mode == 0u) PSX_GOTO(cpu, 0x80030BA4);
        if (!z) PSX_GOTO(cpu, 0x80030CE0);
        b.set(A0, R(S2) + kPartPos);
        b.lw_g(A1, kZonePointer);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnZone, 0x80030B9C);

    PSX_BH_BLOCK(cpu, 0x80030B9C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80030CE0, 0x80030BA4)

    PSX_BH_BLOCK(cpu, 0x80030BA4, 6);
    {
        Blk b(cpu, 0x80030BA4u);
        b.lw(V0, R(S2) + 20u, S2);
        b.sw_g(V0, kSpObject);
        b.set(A0, kSpMatrix);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnSetLight, 0x80030BBC);

    PSX_BH_BLOCK(cpu, 0x80030BBC, 3);
    {
        Blk b(cpu, 0x80030BBCu);
        b.set(A0, R(SP) + kLocalM);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnSetRotTrans, 0x80030BC8);

    // The model drawer for the current buffer, unlit by flag 0x80.
    PSX_BH_BLOCK(cpu, 0x80030BC8, 28);
    {
        Blk b(cpu, 0x80030BC8u);
        b.lw_g(T0, kSpObject);
        const u32 buf = b.lbu_g(T1, kBufferIndex);
        b.lw(A0, R(T0) + 16u, T0);
        b.lw(A1, R(T0) + 0u, T0);
        b.lw(A2, R(T0) + 8u, T0);
        b.lw(A3, R(S2) + 24u, S2);
        b.set(A3, R(A3) + 8u + 40u * buf);
        b.lw(V0, R(T0) + 20u, T0);
        b.sw(V0, R(SP) + 16u, SP);
        b.set(V0, 4u);
        b.sw(V0, R(SP) + 20u, SP);
        b.set(V0, kLayer1 + 20u * buf);
        b.sw(V0, R(SP) + 24u, SP);
        PSX_CYC_ESTIMATE(6);
    }
    if (R(S3) & 0x80u) PSX_CALL(cpu, kFnDrawUnlit, 0x80030C38);
    PSX_CALL(cpu, kFnDrawLit, 0x80030C38);

    PSX_BH_BLOCK(cpu, 0x80030C38, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80030CE0);

    // Not drawn: the break-apart step.
    PSX_BH_BLOCK(cpu, 0x80030CC0, 4);
    {
        Blk b(cpu, 0x80030CC0u);
        b.set(A0, R(S2));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN((R(S3) & 0x20u) == 0u)
    PSX_BRANCH_END(cpu, 0x80030CE0, 0x80030CD0)

    PSX_BH_BLOCK(cpu, 0x80030CD0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnBreak, 0x80030CDC);

    PSX_BH_BLOCK(cpu, 0x80030CDC, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80030CE0);

    // The next lower part, down to part 0.
    PSX_BH_BLOCK(cpu, 0x80030CE0, 4);
    {
        const u32 i = R(S1);
        R(S1) = (i - 1u) & 0xFFu;
        PSX_CYC_ESTIMATE(4);
        if (i != 0u) PSX_GOTO(cpu, 0x80030AA0);
    }
    PSX_RUN_ON(cpu, 0x80030D00);

    PSX_BH_BLOCK(cpu, 0x80030D00, 10);
    {
        Blk b(cpu, 0x80030D00u);
        b.restore(RA, 156);
        for (u32 i = 7u; i-- > 0u;) b.restore(S0 + i, 128u + 4u * i);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// a0 = A, a1 = B, a2 = C: C = A^T B (rotation) and A^T (B.t - A.t)
// (translation). s0 = B, s1 = A, s2 = C; T at sp+16, D at sp+48.
void func_80030D38(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80030D38);

    PSX_BH_BLOCK(cpu, 0x80030D38, 10);
    {
        Blk b(cpu, 0x80030D38u);
        b.set(SP, R(SP) - 80u);
        b.save(S0, 64);
        b.save(S1, 68);
        b.save(S2, 72);
        b.save(RA, 76);
        b.set(S0, R(A1));
        b.set(S1, R(A0));
        b.set(S2, R(A2));
        b.set(A1, R(SP) + 16u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnTranspose, 0x80030D60);

    PSX_BH_BLOCK(cpu, 0x80030D60, 5);
    {
        Blk b(cpu, 0x80030D60u);
        b.set(A0, R(SP) + 16u);
        b.set(A1, R(S0));
        b.set(A2, R(S2));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnMulRot, 0x80030D74);

    PSX_BH_BLOCK(cpu, 0x80030D74, 17);
    {
        Blk b(cpu, 0x80030D74u);
        for (u32 k = 0; k < 3u; ++k) {
            const u32 bv = b.lw(V0, R(S0) + 20u + 4u * k, S0);
            const u32 av = b.lw(V1, R(S1) + 20u + 4u * k, S1);
            b.set(V0, bv - av);
            b.sw(V0, R(SP) + 48u + 4u * k, SP);
        }
        b.set(A0, R(SP) + 16u);
        b.set(A1, R(SP) + 48u);
        b.set(A2, R(SP) + 48u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnMulVec, 0x80030DB8);

    PSX_BH_BLOCK(cpu, 0x80030DB8, 14);
    {
        Blk b(cpu, 0x80030DB8u);
        for (u32 k = 0; k < 3u; ++k) {
            b.lw(V0, R(SP) + 48u + 4u * k, SP);
            b.sw(V0, R(S2) + 20u + 4u * k, S2);
        }
        b.restore(RA, 76);
        b.restore(S2, 72);
        b.restore(S1, 68);
        b.restore(S0, 64);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 80u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
