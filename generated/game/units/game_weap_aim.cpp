// The player-handler unit "game_weap", fragment "aim": the per-frame aim
// step of one model part of the current actor (turn and tilt toward a
// point, toward preset angles or in a swing, within their limits) and the
// aim rotation applied to that part's world matrix.
#include "game_hand_frame.h"
#include "game_weap_rows.h"

using namespace ghand;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kAimX = 204u, kAimY = 208u, kAimZ = 212u, kAimFlags = 216u, kTurnStepB = 217u;
constexpr u32 kTiltStepB = 218u, kAimPart = 221u;
constexpr u32 kPartTurn = 118u, kPartTilt = 120u, kPartWorld = 68u;
constexpr u32 kIdentity = 0x800B8B18u;
constexpr u32 kFnHeading = 0x8002C73Cu, kFnAtan = 0x8006BC10u;
constexpr u32 kFnRotYZ = 0x8006D4C4u, kFnMatMulRight = 0x8006C4E4u;
constexpr u32 kAimFrame = 40u;

// MIPS division of a by b into lo (quotient) and hi.
inline u32 guest_div(CPUState* cpu, u32 a, u32 b) {
    const PsxHiLo q = psx_div(a, b);
    cpu->hi = q.hi;
    cpu->lo = q.lo;
    psx_muldiv_set(cpu, 37u);
    psx_muldiv_stall(cpu);
    return q.lo;
}

// The turn step toward target t of the aimed part s1 (step s in s2, the
// flags in s3): a snap on arrival (refused outside +-712) with the swing's
// flip, else one step, clamped to 712 / 3384.
inline void turn_step(Blk& b, u32 t) {
    CPUState* cpu = b.cpu;
    const u32 c = b.lh(V1, R(S1) + kPartTurn, S1);
    const u32 s = R(S2) & 0xFFu;
    if (((t - c + s) & 0xFFFu) < 2u * s) {
        b.set(V0, t);
        b.sh(V0, R(S1) + kPartTurn, S1);
        if (((t + 712u) & 0xFFFu) >= 1425u) b.sh(V1, R(S1) + kPartTurn, S1);
        if ((R(S3) & 0x41u) == 0x41u) {
            b.lw(V0, R(S0) + kAimX, S0);
            b.set(V0, 4096u - R(V0));
            b.sw(V0, R(S0) + kAimX, S0);
            b.lw(V0, R(S0) + kAimZ, S0);
            b.set(V0, R(V0) - 1u);
            b.sw(V0, R(S0) + kAimZ, S0);
        }
    } else if (psx_sext16(t & 0xFFFFu) == 0u) {
        b.set(V0, ((c & 0xFFFu) <= 2048u ? c - s : c + s) & 0xFFFu);
        b.sh(V0, R(S1) + kPartTurn, S1);
    } else if (((t - c) & 0xFFFu) < 2048u) {
        const u32 n = b.set(V0, (c + s) & 0xFFFu);
        b.sh(V0, R(S1) + kPartTurn, S1);
        if (((n - 712u) & 0xFFFu) < 2672u) {
            b.set(V0, 712u);
            b.sh(V0, R(S1) + kPartTurn, S1);
        }
    } else {
        const u32 n = b.set(V0, (c - s) & 0xFFFu);
        b.sh(V0, R(S1) + kPartTurn, S1);
        if (((n + 712u) & 0xFFFu) >= 1425u) {
            b.set(V0, 3384u);
            b.sh(V0, R(S1) + kPartTurn, S1);
        }
    }
}

// The tilt step toward target u (step t in s4): a snap on arrival (refused
// outside +-312) with the nod's toggle, else one step, undone past the
// limit.
inline void tilt_step(Blk& b, u32 u) {
    CPUState* cpu = b.cpu;
    const u32 c = b.lh(V1, R(S1) + kPartTilt, S1);
    const u32 t = R(S4) & 0xFFu;
    if (((u - c + t) & 0xFFFu) < 2u * t) {
        b.set(V0, u);
        b.sh(V0, R(S1) + kPartTilt, S1);
        if (((u + 312u) & 0xFFFu) >= 625u) b.sh(V1, R(S1) + kPartTilt, S1);
        if ((R(S3) & 0x41u) == 0x40u) {
            b.lbu(V0, R(S0) + kAimFlags, S0);
            b.set(V0, R(V0) ^ 0x02u);
            b.sb(V0, R(S0) + kAimFlags, S0);
            b.lw(V0, R(S0) + kAimZ, S0);
            b.set(V0, R(V0) - 1u);
            b.sw(V0, R(S0) + kAimZ, S0);
        }
    } else if (((c - u) & 0xFFFu) <= 2048u) {
        const u32 n = b.set(V0, (c - t) & 0xFFFu);
        b.sh(V0, R(S1) + kPartTilt, S1);
        if (((n + 312u) & 0xFFFu) >= 2361u) {
            b.set(V0, n + t);
            b.sh(V0, R(S1) + kPartTilt, S1);
        }
    } else {
        const u32 n = b.set(V0, (c + t) & 0xFFFu);
        b.sh(V0, R(S1) + kPartTilt, S1);
        if (((n - 312u) & 0xFFFu) < 1736u) {
            b.set(V0, n - t);
            b.sh(V0, R(S1) + kPartTilt, S1);
        }
    }
}

}  // namespace

// The aim step. s0 = the actor, s1 = the aimed part, s2 = the turn step,
// s3 = the flags, s4 = the tilt step; the heading or target in s5.
void func_80042110(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80042110);

    PSX_BH_BLOCK(cpu, 0x80042110, 12);
    {
        Blk b(cpu, 0x80042110);
        b.set(SP, R(SP) - kAimFrame);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(S2, 24);
        b.save(S3, 28);
        b.save(S4, 32);
        b.save(RA, 36);
        b.lw_g(S0, kCurrentActor);
        b.lbu(S3, R(S0) + kAimFlags, S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN((R(S3) & 0x10u) == 0u)
    PSX_BRANCH_END(cpu, 0x80042334, 0x80042140)

    // The swing: its counter prepared once (doubled, bit 0x10000, flag
    // 0x20), its end when the count has run out.
    PSX_BH_BLOCK(cpu, 0x80042140, 28);
    {
        Blk b(cpu, 0x80042140);
        if (R(S3) & 0x40u) {
            b.lw(V0, R(S0) + kAimZ, S0);
            if ((R(V0) & 0x10000u) == 0u) {
                b.set(V0, (R(V0) << 1) | 0x10000u);
                b.sw(V0, R(S0) + kAimZ, S0);
                b.set(S3, R(S3) | 0x20u);
                b.sb(S3, R(S0) + kAimFlags, S0);
            }
            b.lbu(S3, R(S0) + kAimFlags, S0);
            b.lw(V0, R(S0) + kAimZ, S0);
            if ((R(S3) & 0x40u) && (R(V0) & 0xFFFFu) == 0u) {
                b.set(S3, R(S3) & 0x1Cu);
                b.sb(S3, R(S0) + kAimFlags, S0);
            }
        }
        // Following the target actor, raised by 2600.
        if (R(S3) & 0x80u) {
            b.lw(V1, R(S0) + kTarget, S0);
            b.lw(V0, R(V1) + kX, V1);
            b.sw(V0, R(S0) + kAimX, S0);
            b.lw(V0, R(V1) + kY, V1);
            b.set(V0, R(V0) - 2600u);
            b.sw(V0, R(S0) + kAimY, S0);
            b.lw(V0, R(V1) + kZ, V1);
            b.sw(V0, R(S0) + kAimZ, S0);
        }
        b.lbu(V0, R(S0) + kAimPart, S0);
        b.lw(S1, R(S0) + kParts, S0);
        b.set(S1, R(S1) + R(V0) * kPartSize);
        b.lbu(S2, R(S0) + kTurnStepB, S0);
        b.lbu(S4, R(S0) + kTiltStepB, S0);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_BRANCH_BEGIN((R(S3) & 0x20u) == 0u)
    PSX_BRANCH_END(cpu, 0x80042210, 0x800421B0)

    // Preset angles.
    PSX_BH_BLOCK(cpu, 0x800421B0, 24);
    {
        Blk b(cpu, 0x800421B0);
        if (R(S3) & 0x01u) {
            b.lw(A0, R(S0) + kAimX, S0);
        } else {
            b.set(A0, 0u);
        }
        turn_step(b, R(A0));
        if (R(S3) & 0x02u) {
            b.lw(A0, R(S0) + kAimY, S0);
        } else {
            b.set(A0, 0u);
        }
        tilt_step(b, R(A0));
        PSX_CYC_ESTIMATE(6);
    }
    PSX_GOTO(cpu, 0x80042334);

    // Toward the point: the heading from the actor to it.
    PSX_BH_BLOCK(cpu, 0x80042210, 5);
    {
        Blk b(cpu, 0x80042210);
        b.lw(A0, R(S0) + kAimX, S0);
        b.lw(A1, R(S0) + kAimZ, S0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnHeading, 0x80042224);

    PSX_BH_BLOCK(cpu, 0x80042224, 26);
    {
        Blk b(cpu, 0x80042224);
        if (R(S3) & 0x01u) {
            b.lh(V1, R(S0) + kFacing, S0);
            b.set(A0, (R(V0) - R(V1)) & 0xFFFu);
        } else {
            b.set(A0, 0u);
        }
        turn_step(b, R(A0));
        // The horizontal distance to the point from the part.
        b.lw(V0, R(S0) + kAimX, S0);
        b.lw(V1, R(S1) + 88u, S1);
        b.set(V0, R(V0) - R(V1));
        b.mul(A0, R(V0), R(V0));
        b.lw(V0, R(S0) + kAimZ, S0);
        b.lw(V1, R(S1) + 96u, S1);
        b.set(V0, R(V0) - R(V1));
        b.mul(V1, R(V0), R(V0));
        b.set(A0, R(A0) + R(V1));
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnIsqrt, 0x8004228C);

    // The height difference; a distance whose low half is 0 gives a
    // quarter turn without the arctangent.
    PSX_BH_BLOCK(cpu, 0x8004228C, 10);
    {
        Blk b(cpu, 0x8004228C);
        b.lw(A0, R(S0) + kAimY, S0);
        b.lw(V1, R(S1) + 92u, S1);
        b.set(A0, psx_sext16((R(A0) - R(V1)) & 0xFFFFu));
        b.set(V0, R(V0) & 0xFFFFu);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x800422C4, 0x800422B4)

    PSX_BH_BLOCK(cpu, 0x800422B4, 4);
    R(V0) = static_cast<i32>(R(A0)) > 0 ? 3072u : 1024u;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x800422DC);

    PSX_BH_BLOCK(cpu, 0x800422C4, 6);
    R(A0) = guest_div(cpu, R(A0) << 12, R(V0));
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnAtan, 0x800422DC);

    PSX_BH_BLOCK(cpu, 0x800422DC, 22);
    {
        Blk b(cpu, 0x800422DC);
        b.set(A0, (R(S3) & 0x02u) ? R(V0) : 0u);
        tilt_step(b, R(A0));
        PSX_CYC_ESTIMATE(6);
    }
    PSX_RUN_ON(cpu, 0x80042334);

    PSX_BH_BLOCK(cpu, 0x80042334, 8);
    {
        Blk b(cpu, 0x80042334);
        b.restore(RA, 36);
        b.restore(S4, 32);
        b.restore(S3, 28);
        b.restore(S2, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kAimFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The aim rotation (0, turn, tilt) applied in the aimed part's own frame.
void func_800425BC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800425BC);

    PSX_BH_BLOCK(cpu, 0x800425BC, 8);
    {
        Blk b(cpu, 0x800425BC);
        b.set(SP, R(SP) - 24u);
        b.save(S0, 16);
        b.save(RA, 20);
        b.lw_g(V1, kCurrentActor);
        b.lbu(V0, R(V1) + kAimFlags, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80042668, 0x800425DC)

    PSX_BH_BLOCK(cpu, 0x800425DC, 30);
    {
        Blk b(cpu, 0x800425DC);
        b.lbu(V0, R(V1) + kAimPart, V1);
        b.lw(S0, R(V1) + kParts, V1);
        b.set(S0, R(S0) + R(V0) * kPartSize);
        b.set(AT, hi_of(kSpShort));
        b.sh(ZR, kSpShort, AT);
        b.lh(V0, R(S0) + kPartTurn, S0);
        b.sh(V0, kSpShort + 2u, AT);
        b.lh(V0, R(S0) + kPartTilt, S0);
        b.sh(V0, kSpShort + 4u, AT);
        for (u32 i = 0; i < 32u; i += 4u) {
            b.set(AT, hi_of(kIdentity));
            b.lw(V0, kIdentity + i, AT);
            b.set(AT, hi_of(kSpMatrix));
            b.sw(V0, kSpMatrix + i, AT);
        }
        b.set(A0, kSpShort);
        b.set(A1, kSpMatrix);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnRotYZ, 0x80042654);

    PSX_BH_BLOCK(cpu, 0x80042654, 5);
    R(A0) = R(S0) + kPartWorld;
    R(A1) = kSpMatrix;
    R(A2) = R(S0) + kPartWorld;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnMatMulRight, 0x80042668);

    PSX_BH_BLOCK(cpu, 0x80042668, 4);
    {
        Blk b(cpu, 0x80042668);
        b.restore(RA, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
