// The game's geometry unit, fragment "stack": twenty saved transforms
// (GTE control registers 0-7 as a 32-byte guest matrix each) in the
// library's data. The guards read the depth into t6 and either branch to
// the second half (a compiled function of its own, entered through the
// dispatcher, which goes on from t6) or print a message with their return
// address parked in a global word.
#include "runtime/core/compiled_unit.h"
#include "geom_rows.h"
#include "geom_common.h"

using namespace geom;

namespace {
constexpr u32 kSaveRa = 0x800A8240u;
constexpr u32 kDepth = 0x800A824Cu;
constexpr u32 kEntries = 0x800A8250u;
constexpr u32 kOverflowMessage = 0x800A84D0u;
constexpr u32 kUnderflowMessage = 0x800A8501u;
constexpr u32 kFull = 640u, kEntrySize = 32u;
constexpr u32 kPrint = 0x8005FE10u;

// t6 = the depth (via at).
void read_depth(Ins& I) {
    I.set(AT, hi_of(kDepth));
    I.lw(T6, AT, kDepth - hi_of(kDepth));
    I.op(0);
}
// t7 = the address of entry t6 / 32.
void entry_address(Ins& I) {
    I.set(T7, hi_of(kEntries));
    I.set(T7, I.r(T7) + I.r(T6), PSX_RM(T7) | PSX_RM(T6));
    I.set(T7, I.r(T7) + (kEntries - hi_of(kEntries)), PSX_RM(T7));
}
// The message path: ra to the save word, a0 = the message, then the call.
void park_and_message(Ins& I, u32 message) {
    I.sw(RA, AT, kSaveRa - hi_of(kSaveRa));
    I.set(A0, hi_of(message));
    I.op(0);  // the call
    I.set(A0, message, PSX_RM(A0));
}
// ra back from the save word.
void restore_ra(Ins& I) {
    I.set(AT, hi_of(kSaveRa));
    I.lw(RA, AT, kSaveRa - hi_of(kSaveRa));
    I.op(0);
    I.op(PSX_RM(RA));
}
}  // namespace

#define R(n) cpu->gpr[n]

// Push guard: below 640 on to the push proper, else the overflow message.
void func_8006C7A4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006C7A4);

    PSX_BH_BLOCK(cpu, 0x8006C7A4, 6);
    {
        bool room;
        {
            Ins I(cpu, 0x8006C7A4u, 6);
            read_depth(I);
            I.set(AT, static_cast<i32>(I.r(T6)) < static_cast<i32>(kFull) ? 1u : 0u, PSX_RM(T6));
            room = I.r(AT) != 0;
            I.op(PSX_RM(AT));
            I.set(AT, hi_of(kSaveRa));
        }
        if (room) PSX_LEAVE(cpu, 0x8006C7E0u);
    }
    PSX_GOTO(cpu, 0x8006C7BC);

    PSX_BH_BLOCK(cpu, 0x8006C7BC, 4);
    {
        Ins I(cpu, 0x8006C7BCu, 4);
        park_and_message(I, kOverflowMessage);
    }
    PSX_CALL(cpu, kPrint, 0x8006C7CCu);

    PSX_BH_BLOCK(cpu, 0x8006C7CC, 5);
    {
        Ins I(cpu, 0x8006C7CCu, 4);
        restore_ra(I);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Push proper: control registers 0-7 to entry t6 / 32 (RT33 as read,
// sign-extended), then the depth raised by 32.
void func_8006C7E0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006C7E0);
    PSX_BH_BLOCK(cpu, 0x8006C7E0, 25);
    {
        Ins I(cpu, 0x8006C7E0u, 24);
        entry_address(I);
        I.cfc2(T0, C_RT0);
        I.cfc2(T1, C_RT1);
        I.sw(T0, T7, 0);
        I.sw(T1, T7, 4);
        I.cfc2(T0, C_RT2);
        I.cfc2(T1, C_RT3);
        I.sw(T0, T7, 8);
        I.sw(T1, T7, 12);
        I.cfc2(T0, C_RT33);
        I.sw(T0, T7, 16);
        I.cfc2(T0, C_TRX);
        I.cfc2(T1, C_TRY);
        I.cfc2(T2, C_TRZ);
        I.sw(T0, T7, 20);
        I.sw(T1, T7, 24);
        I.sw(T2, T7, 28);
        I.set(T6, I.r(T6) + kEntrySize, PSX_RM(T6));
        I.set(AT, hi_of(kDepth));
        I.sw(T6, AT, kDepth - hi_of(kDepth));
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Pop guard: above 0 on to the pop proper, else the underflow message.
void func_8006C844(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006C844);

    PSX_BH_BLOCK(cpu, 0x8006C844, 5);
    {
        bool some;
        {
            Ins I(cpu, 0x8006C844u, 5);
            read_depth(I);
            some = static_cast<i32>(I.r(T6)) > 0;
            I.op(PSX_RM(T6));
            I.set(AT, hi_of(kSaveRa));
        }
        if (some) PSX_LEAVE(cpu, 0x8006C87Cu);
    }
    PSX_GOTO(cpu, 0x8006C858);

    PSX_BH_BLOCK(cpu, 0x8006C858, 4);
    {
        Ins I(cpu, 0x8006C858u, 4);
        park_and_message(I, kUnderflowMessage);
    }
    PSX_CALL(cpu, kPrint, 0x8006C868u);

    PSX_BH_BLOCK(cpu, 0x8006C868, 5);
    {
        Ins I(cpu, 0x8006C868u, 4);
        restore_ra(I);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Pop proper: the depth lowered by 32 first, then entry t6 / 32 into
// control registers 0-7.
void func_8006C87C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006C87C);
    PSX_BH_BLOCK(cpu, 0x8006C87C, 26);
    {
        Ins I(cpu, 0x8006C87Cu, 25);
        I.set(T6, I.r(T6) - kEntrySize, PSX_RM(T6));
        I.set(AT, hi_of(kDepth));
        I.sw(T6, AT, kDepth - hi_of(kDepth));
        entry_address(I);
        I.lw(T0, T7, 0);
        I.lw(T1, T7, 4);
        I.ctc2(T0, C_RT0);
        I.ctc2(T1, C_RT1);
        I.lw(T0, T7, 8);
        I.lw(T1, T7, 12);
        I.ctc2(T0, C_RT2);
        I.ctc2(T1, C_RT3);
        I.lw(T0, T7, 16);
        I.ctc2(T0, C_RT33);
        I.lw(T0, T7, 20);
        I.lw(T1, T7, 24);
        I.lw(T2, T7, 28);
        I.ctc2(T0, C_TRX);
        I.ctc2(T1, C_TRY);
        I.ctc2(T2, C_TRZ);
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
