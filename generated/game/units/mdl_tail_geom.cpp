// The geometry library's routines at the head of the unit that goes on with
// the CD-ROM library: the packet writer of the textured Gouraud
// quadrilateral chain, the two-argument arctangent and the exception-handler
// patch run by the geometry start-up. Unlike the CD-ROM library's fragments
// of the unit, these keep the runtime's load rule: a load clears the
// load-delay countdowns of every register it names.
#include "runtime/core/compiled_unit.h"
#include "unit_d_rows.h"
#include "mdl_clip_common.h"

using namespace clip;

namespace {
// The arctangent's table: 1,025 signed halves, the angle whose tangent is q / 1024.
constexpr u32 kAtanTable = 0x800AC550u;
// A magnitude with none of these bits can be shifted left by 10 within 31 bits.
constexpr u32 kAtanWideMask = 0x7FE00000u;
constexpr u32 kQuarterTurn = 1024, kHalfTurn = 2048;

// The patch: fourteen words after the routine, copied over the kernel's
// exception handler (C0 table entry 6).
constexpr u32 kPatchRaSlot = 0x800AECDCu;
constexpr u32 kPatchWords = 0x80077FB8u, kPatchEnd = 0x80077FF0u;
constexpr u32 kC0HandlerSlot = 6 * 4;
constexpr u32 kEnterCritical = 0x8005F6C8u, kExitCritical = 0x8005F6D8u, kFlushCache = 0x8005FCE8u;
constexpr u32 kGetC0Table = 0x56u;

// div rs, rt with the processor's results for a zero divisor and
// 0x80000000 / -1, and the divider's latency.
inline void div(Ins& I, u32 rs, u32 rt) {
    I.op(PSX_RM(rs) | PSX_RM(rt));
    const PsxHiLo q = psx_div(I.r(rs), I.r(rt));
    I.cpu->hi = q.hi;
    I.cpu->lo = q.lo;
    psx_pgxp_muldiv(I.cpu, (rs << 21) | (rt << 16) | 0x1Au, q.hi, q.lo, I.r(rs), I.r(rt));
    psx_muldiv_set(I.cpu, PSX_DIV_LATENCY);
}

// The octant's quotient: dividend v0 and divisor v1 chosen by the mask test.
inline bool atan_operands(CPUState* cpu, u32 pc, u32 small, u32 large) {
    Ins I(cpu, pc, 3);
    and_(I, AT, small, V1);
    const bool wide = I.r(AT) != 0;
    branch(I, PSX_RM(AT));
    addu(I, V1, large, ZR);
    done(I);
    return wide;
}

// mflo, then the table entry for the quotient into v0.
inline void atan_lookup(Ins& I) {
    I.mflo(V0);
    lui(I, AT, hi_of(kAtanTable) >> 16);
    sll(I, V0, V0, 1);
    addu(I, AT, AT, V0);
    I.lh(V0, AT, kAtanTable - hi_of(kAtanTable));
}
}  // namespace

// Chain 4v-4, packet writer: the 13-word textured Gouraud quadrilateral.
void func_80077D1C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80077D1C);
    PSX_BH_BLOCK(cpu, 0x80077D1C, 43);
    writer(cpu, 0x80077D1Cu, 43, kGTex4);
    PSX_LEAVE(cpu, cpu->gpr[RA]);
    PSX_FN_END();
}

// Two-argument arctangent: v0 = the 12-bit angle of (x = a1, y = a0), from
// -2048 to 2048; a1 keeps |x|. The vector is folded into the first octant,
// the smaller magnitude divided by the larger in 10-bit fixed point, the
// quotient looked up in the angle table and the angle unfolded.
void func_80077DD0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80077DD0);

    PSX_BH_BLOCK(cpu, 0x80077DD0, 2);  // x < 0?
    {
        bool pos;
        {
            Ins I(cpu, 0x80077DD0u, 2);
            pos = static_cast<i32>(I.r(A1)) >= 0;
            branch(I, PSX_RM(A1));
            addu(I, A2, ZR, ZR);
            done(I);
        }
        if (pos) PSX_GOTO(cpu, 0x80077DE0);
    }
    PSX_GOTO(cpu, 0x80077DD8);
    PSX_BH_BLOCK(cpu, 0x80077DD8, 2);
    {
        Ins I(cpu, 0x80077DD8u, 2);
        subu(I, A1, ZR, A1);
        addiu(I, A2, ZR, 1);
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80077DE0);
    PSX_BH_BLOCK(cpu, 0x80077DE0, 2);  // y < 0?
    {
        bool pos;
        {
            Ins I(cpu, 0x80077DE0u, 2);
            pos = static_cast<i32>(I.r(A0)) >= 0;
            branch(I, PSX_RM(A0));
            addu(I, A3, ZR, ZR);
            done(I);
        }
        if (pos) PSX_GOTO(cpu, 0x80077DF0);
    }
    PSX_GOTO(cpu, 0x80077DE8);
    PSX_BH_BLOCK(cpu, 0x80077DE8, 2);
    {
        Ins I(cpu, 0x80077DE8u, 2);
        subu(I, A0, ZR, A0);
        addiu(I, A3, ZR, 1);
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80077DF0);
    PSX_BH_BLOCK(cpu, 0x80077DF0, 2);  // the zero vector
    {
        const bool nz = cpu->gpr[A1] != 0;
        {
            Ins I(cpu, 0x80077DF0u, 2);
            branch(I, PSX_RM(A1));
            nop(I);
            done(I);
        }
        if (nz) PSX_GOTO(cpu, 0x80077E08);
    }
    PSX_GOTO(cpu, 0x80077DF8);
    PSX_BH_BLOCK(cpu, 0x80077DF8, 2);
    {
        const bool nz = cpu->gpr[A0] != 0;
        {
            Ins I(cpu, 0x80077DF8u, 2);
            branch(I, PSX_RM(A0));
            nop(I);
            done(I);
        }
        if (nz) PSX_GOTO(cpu, 0x80077E08);
    }
    PSX_GOTO(cpu, 0x80077E00);
    PSX_BH_BLOCK(cpu, 0x80077E00, 2);
    {
        Ins I(cpu, 0x80077E00u, 2);
        branch(I, PSX_RM(RA));
        addu(I, V0, ZR, ZR);
        done(I);
    }
    PSX_LEAVE(cpu, cpu->gpr[RA]);

    PSX_BH_BLOCK(cpu, 0x80077E08, 3);  // octant: y < x?
    {
        bool below;
        {
            Ins I(cpu, 0x80077E08u, 3);
            slt(I, AT, A0, A1);
            below = I.r(AT) != 0;
            branch(I, PSX_RM(AT));
            lui(I, V1, kAtanWideMask >> 16);
            done(I);
        }
        if (!below) PSX_GOTO(cpu, 0x80077E74);
    }
    PSX_GOTO(cpu, 0x80077E14);

    // y < x: q = (y << 10) / x, or y / (x >> 10) for a wide y; angle = T[q].
    PSX_BH_BLOCK(cpu, 0x80077E14, 3);
    if (atan_operands(cpu, 0x80077E14u, A0, A1)) PSX_GOTO(cpu, 0x80077E28);
    PSX_GOTO(cpu, 0x80077E20);
    PSX_BH_BLOCK(cpu, 0x80077E20, 2);
    {
        Ins I(cpu, 0x80077E20u, 2);
        branch(I, 0);
        sll(I, V0, A0, 10);
        done(I);
    }
    PSX_GOTO(cpu, 0x80077E30);
    PSX_BH_BLOCK(cpu, 0x80077E28, 2);
    {
        Ins I(cpu, 0x80077E28u, 2);
        sra(I, V1, A1, 10);
        addu(I, V0, A0, ZR);
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80077E30);
    PSX_BH_BLOCK(cpu, 0x80077E30, 3);  // the division and its zero test
    {
        bool nz;
        {
            Ins I(cpu, 0x80077E30u, 3);
            div(I, V0, V1);
            nz = I.r(V1) != 0;
            branch(I, PSX_RM(V1));
            nop(I);
            done(I);
        }
        if (nz) PSX_GOTO(cpu, 0x80077E40);
    }
    PSX_GOTO(cpu, 0x80077E3C);
    PSX_BH_BLOCK(cpu, 0x80077E3C, 1);  // the zero-divisor trap: a no-op here
    {
        Ins I(cpu, 0x80077E3Cu, 1);
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80077E40);
    PSX_BH_BLOCK(cpu, 0x80077E40, 3);  // the overflow test
    {
        bool other;
        {
            Ins I(cpu, 0x80077E40u, 3);
            addiu(I, AT, ZR, 0xFFFFu);
            other = I.r(V1) != I.r(AT);
            branch(I, PSX_RM(V1) | PSX_RM(AT));
            lui(I, AT, 0x8000u);
            done(I);
        }
        if (other) PSX_GOTO(cpu, 0x80077E58);
    }
    PSX_GOTO(cpu, 0x80077E4C);
    PSX_BH_BLOCK(cpu, 0x80077E4C, 2);
    {
        bool other;
        {
            Ins I(cpu, 0x80077E4Cu, 2);
            other = I.r(V0) != I.r(AT);
            branch(I, PSX_RM(V0) | PSX_RM(AT));
            nop(I);
            done(I);
        }
        if (other) PSX_GOTO(cpu, 0x80077E58);
    }
    PSX_GOTO(cpu, 0x80077E54);
    PSX_BH_BLOCK(cpu, 0x80077E54, 1);  // the overflow trap: a no-op here
    {
        Ins I(cpu, 0x80077E54u, 1);
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80077E58);
    PSX_BH_BLOCK(cpu, 0x80077E58, 7);
    {
        Ins I(cpu, 0x80077E58u, 7);
        atan_lookup(I);
        branch(I, 0);
        nop(I);
        done(I);
    }
    PSX_GOTO(cpu, 0x80077ED4);

    // y >= x: q = (x << 10) / y, or x / (y >> 10); angle = 1024 - T[q].
    PSX_BH_BLOCK(cpu, 0x80077E74, 3);
    if (atan_operands(cpu, 0x80077E74u, A1, A0)) PSX_GOTO(cpu, 0x80077E88);
    PSX_GOTO(cpu, 0x80077E80);
    PSX_BH_BLOCK(cpu, 0x80077E80, 2);
    {
        Ins I(cpu, 0x80077E80u, 2);
        branch(I, 0);
        sll(I, V0, A1, 10);
        done(I);
    }
    PSX_GOTO(cpu, 0x80077E90);
    PSX_BH_BLOCK(cpu, 0x80077E88, 2);
    {
        Ins I(cpu, 0x80077E88u, 2);
        sra(I, V1, A0, 10);
        addu(I, V0, A1, ZR);
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80077E90);
    PSX_BH_BLOCK(cpu, 0x80077E90, 3);
    {
        bool nz;
        {
            Ins I(cpu, 0x80077E90u, 3);
            div(I, V0, V1);
            nz = I.r(V1) != 0;
            branch(I, PSX_RM(V1));
            nop(I);
            done(I);
        }
        if (nz) PSX_GOTO(cpu, 0x80077EA0);
    }
    PSX_GOTO(cpu, 0x80077E9C);
    PSX_BH_BLOCK(cpu, 0x80077E9C, 1);
    {
        Ins I(cpu, 0x80077E9Cu, 1);
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80077EA0);
    PSX_BH_BLOCK(cpu, 0x80077EA0, 3);
    {
        bool other;
        {
            Ins I(cpu, 0x80077EA0u, 3);
            addiu(I, AT, ZR, 0xFFFFu);
            other = I.r(V1) != I.r(AT);
            branch(I, PSX_RM(V1) | PSX_RM(AT));
            lui(I, AT, 0x8000u);
            done(I);
        }
        if (other) PSX_GOTO(cpu, 0x80077EB8);
    }
    PSX_GOTO(cpu, 0x80077EAC);
    PSX_BH_BLOCK(cpu, 0x80077EAC, 2);
    {
        bool other;
        {
            Ins I(cpu, 0x80077EACu, 2);
            other = I.r(V0) != I.r(AT);
            branch(I, PSX_RM(V0) | PSX_RM(AT));
            nop(I);
            done(I);
        }
        if (other) PSX_GOTO(cpu, 0x80077EB8);
    }
    PSX_GOTO(cpu, 0x80077EB4);
    PSX_BH_BLOCK(cpu, 0x80077EB4, 1);
    {
        Ins I(cpu, 0x80077EB4u, 1);
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80077EB8);
    PSX_BH_BLOCK(cpu, 0x80077EB8, 7);
    {
        Ins I(cpu, 0x80077EB8u, 7);
        atan_lookup(I);
        addiu(I, AT, ZR, kQuarterTurn);
        subu(I, V0, AT, V0);
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80077ED4);

    PSX_BH_BLOCK(cpu, 0x80077ED4, 2);  // quadrant: x was negative
    {
        const bool keep = cpu->gpr[A2] == 0;
        {
            Ins I(cpu, 0x80077ED4u, 2);
            branch(I, PSX_RM(A2));
            nop(I);
            done(I);
        }
        if (keep) PSX_GOTO(cpu, 0x80077EE4);
    }
    PSX_GOTO(cpu, 0x80077EDC);
    PSX_BH_BLOCK(cpu, 0x80077EDC, 2);
    {
        Ins I(cpu, 0x80077EDCu, 2);
        addiu(I, AT, ZR, kHalfTurn);
        subu(I, V0, AT, V0);
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80077EE4);
    PSX_BH_BLOCK(cpu, 0x80077EE4, 2);  // y was negative
    {
        const bool keep = cpu->gpr[A3] == 0;
        {
            Ins I(cpu, 0x80077EE4u, 2);
            branch(I, PSX_RM(A3));
            nop(I);
            done(I);
        }
        if (keep) PSX_GOTO(cpu, 0x80077EF0);
    }
    PSX_GOTO(cpu, 0x80077EEC);
    PSX_BH_BLOCK(cpu, 0x80077EEC, 1);
    {
        Ins I(cpu, 0x80077EECu, 1);
        subu(I, V0, ZR, V0);
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80077EF0);
    PSX_BH_BLOCK(cpu, 0x80077EF0, 2);
    {
        Ins I(cpu, 0x80077EF0u, 2);
        branch(I, PSX_RM(RA));
        nop(I);
        done(I);
    }
    PSX_LEAVE(cpu, cpu->gpr[RA]);

    PSX_FN_END();
}

// Exception-handler patch: ra kept in a static word, a critical section
// around the copy of the fourteen patch words over the handler that C0
// table entry 6 names and the instruction-cache flush.
void func_80077F50(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80077F50);

    PSX_BH_BLOCK(cpu, 0x80077F50, 4);
    {
        Ins I(cpu, 0x80077F50u, 4);
        lui(I, AT, hi_of(kPatchRaSlot) >> 16);
        I.sw(RA, AT, kPatchRaSlot - hi_of(kPatchRaSlot));
        branch(I, 0);
        nop(I);
        done(I);
    }
    PSX_CALL(cpu, kEnterCritical, 0x80077F60);

    PSX_BH_BLOCK(cpu, 0x80077F60, 3);  // B0:56h, the C0 table
    {
        Ins I(cpu, 0x80077F60u, 3);
        addiu(I, T2, ZR, 0xB0u);
        branch(I, PSX_RM(T2));
        addiu(I, T1, ZR, kGetC0Table);
        done(I);
    }
    PSX_KCALL(cpu, T2, 0xB0, kGetC0Table, 0x80077F6C);

    PSX_BH_BLOCK(cpu, 0x80077F6C, 5);  // destination, source, end
    {
        Ins I(cpu, 0x80077F6Cu, 5);
        I.lw(A1, V0, kC0HandlerSlot);
        lui(I, A0, hi_of(kPatchWords) >> 16);
        addiu(I, A0, A0, kPatchWords - hi_of(kPatchWords));
        lui(I, V1, hi_of(kPatchEnd) >> 16);
        addiu(I, V1, V1, kPatchEnd - hi_of(kPatchEnd));
        done(I);
    }
    PSX_RUN_ON(cpu, 0x80077F80);

    PSX_BH_BLOCK(cpu, 0x80077F80, 5);  // copy loop, tested after the advance
    {
        bool more;
        {
            Ins I(cpu, 0x80077F80u, 5);
            I.lw(T4, A0, 0);
            addiu(I, A0, A0, 4);
            addiu(I, A1, A1, 4);
            more = I.r(A0) != I.r(V1);
            branch(I, PSX_RM(A0) | PSX_RM(V1));
            I.sw(T4, A1, 0xFFFCu);
            done(I);
        }
        if (more) PSX_GOTO(cpu, 0x80077F80);
    }
    PSX_GOTO(cpu, 0x80077F94);

    PSX_BH_BLOCK(cpu, 0x80077F94, 2);
    {
        Ins I(cpu, 0x80077F94u, 2);
        branch(I, 0);
        nop(I);
        done(I);
    }
    PSX_CALL(cpu, kFlushCache, 0x80077F9C);

    PSX_BH_BLOCK(cpu, 0x80077F9C, 2);
    {
        Ins I(cpu, 0x80077F9Cu, 2);
        branch(I, 0);
        nop(I);
        done(I);
    }
    PSX_CALL(cpu, kExitCritical, 0x80077FA4);

    PSX_BH_BLOCK(cpu, 0x80077FA4, 5);
    {
        Ins I(cpu, 0x80077FA4u, 5);
        lui(I, AT, hi_of(kPatchRaSlot) >> 16);
        I.lw(RA, AT, kPatchRaSlot - hi_of(kPatchRaSlot));
        nop(I);
        branch(I, PSX_RM(RA));
        nop(I);
        done(I);
    }
    PSX_LEAVE(cpu, cpu->gpr[RA]);

    PSX_FN_END();
}
