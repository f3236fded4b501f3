// The CD-ROM library's small routines: the default kernel-event callbacks
// and the deliver-event stub, the state queries, the public flush, the
// diagnostic-level setter and name lookups, the public waits' entries and
// the callback setters, the position conversions, the parameter-count
// setter of command 0x19, the controller flush and the plain text print.
#include "cdl_common.h"
#include "unit_d_rows.h"

using namespace cdl;

namespace {

// The common shape of the default callbacks: a 24-byte frame, the event
// class in a0, the specifier in the call's delay slot.
constexpr u32 kFrame24 = 24u;

}  // namespace

// ---------------------------------------------------------------------------
// Kernel events
// ---------------------------------------------------------------------------

// Default sync callback: event 0xF0000003, specifier 0x20.
void func_800780B0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800780B0);
    PSX_BH_BLOCK(cpu, 0x800780B0, 6);
    {
        Blk b(cpu, 0x800780B0, 6);
        b.sp_add(0u - kFrame24);
        b.sw(RA, R(SP) + 16u, SP);
        b.set(A0, kEventClass & 0xFFFF0000u);
        b.set(A0, kEventClass, PSX_RM(A0));
        b.op(PSX_RM(RA));
        b.set(A1, kSpecifierComplete);
    }
    PSX_CALL(cpu, kDeliverEvent, 0x800780C8);
    PSX_BH_BLOCK(cpu, 0x800780C8, 4);
    {
        Blk b(cpu, 0x800780C8, 4);
        b.lw(RA, R(SP) + 16u, SP);
        b.op(0);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kFrame24;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Default ready callback: event 0xF0000003, specifier 0x40.
void func_800780D8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800780D8);
    PSX_BH_BLOCK(cpu, 0x800780D8, 6);
    {
        Blk b(cpu, 0x800780D8, 6);
        b.sp_add(0u - kFrame24);
        b.sw(RA, R(SP) + 16u, SP);
        b.set(A0, kEventClass & 0xFFFF0000u);
        b.set(A0, kEventClass, PSX_RM(A0));
        b.op(PSX_RM(RA));
        b.set(A1, kSpecifierData);
    }
    PSX_CALL(cpu, kDeliverEvent, 0x800780F0);
    PSX_BH_BLOCK(cpu, 0x800780F0, 4);
    {
        Blk b(cpu, 0x800780F0, 4);
        b.lw(RA, R(SP) + 16u, SP);
        b.op(0);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kFrame24;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Default read-done callback: event 0xF0000003, specifier 0x40.
void func_80078100(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80078100);
    PSX_BH_BLOCK(cpu, 0x80078100, 6);
    {
        Blk b(cpu, 0x80078100, 6);
        b.sp_add(0u - kFrame24);
        b.sw(RA, R(SP) + 16u, SP);
        b.set(A0, kEventClass & 0xFFFF0000u);
        b.set(A0, kEventClass, PSX_RM(A0));
        b.op(PSX_RM(RA));
        b.set(A1, kSpecifierData);
    }
    PSX_CALL(cpu, kDeliverEvent, 0x80078118);
    PSX_BH_BLOCK(cpu, 0x80078118, 4);
    {
        Blk b(cpu, 0x80078118, 4);
        b.lw(RA, R(SP) + 16u, SP);
        b.op(0);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kFrame24;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}


// B0:07h, deliver event: t2 := 0xB0, jr t2 with t1 := 7 in the delay slot;
// the kernel returns straight to the caller's ra. Its fourth word, a nop
// nothing reaches, runs on into the status query.
void func_80078128(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80078128);
    PSX_BH_BLOCK(cpu, 0x80078128, 3);
    {
        Blk b(cpu, 0x80078128, 2);
        b.set(T2, 0xB0u);
        b.op(PSX_RM(T2));
    }
    PSX_JUMP_REG_BEGIN(R(T2))
        psx_cyc_step(cpu, PSX_RM(T1));
        R(T1) = 7u;
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x80078134, 1);
    psx_cyc_step(cpu, 0);
    PSX_FALL_THROUGH(cpu, func_80078138);
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// State queries
// ---------------------------------------------------------------------------

// lui v0; lbu v0, lo(v0); jr ra; nop.
static inline void cdl_query_byte(CPUState* cpu, u32 pc, u32 addr) {
    Blk b(cpu, pc, 4);
    b.set(V0, hi(addr));
    b.lbu(V0, addr, V0);
    b.op(PSX_RM(RA));
}

void func_80078138(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80078138);
    PSX_BH_BLOCK(cpu, 0x80078138, 4);
    cdl_query_byte(cpu, 0x80078138, kDriveStatus);
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

void func_80078148(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80078148);
    PSX_BH_BLOCK(cpu, 0x80078148, 4);
    cdl_query_byte(cpu, 0x80078148, kModeByte);
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

void func_80078158(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80078158);
    PSX_BH_BLOCK(cpu, 0x80078158, 4);
    cdl_query_byte(cpu, 0x80078158, kLastCommand);
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// v0 := the address of the last set-location position.
void func_80078168(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80078168);
    PSX_BH_BLOCK(cpu, 0x80078168, 4);
    {
        Blk b(cpu, 0x80078168, 4);
        b.set(V0, hi(kLastPosition));
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0));
        R(V0) = kLastPosition;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Public flush: the controller flush in a 24-byte frame.
void func_800781E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800781E4);
    PSX_BH_BLOCK(cpu, 0x800781E4, 4);
    {
        Blk b(cpu, 0x800781E4, 4);
        b.sp_add(0u - kFrame24);
        b.sw(RA, R(SP) + 16u, SP);
        b.op(PSX_RM(RA));
        b.op(0);
    }
    PSX_CALL(cpu, kFlush, 0x800781F4);
    PSX_BH_BLOCK(cpu, 0x800781F4, 4);
    {
        Blk b(cpu, 0x800781F4, 4);
        b.lw(RA, R(SP) + 16u, SP);
        b.op(0);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kFrame24;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Diagnostic level: v0 := the old level, the word := a0.
void func_80078204(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80078204);
    PSX_BH_BLOCK(cpu, 0x80078204, 6);
    {
        Blk b(cpu, 0x80078204, 6);
        b.lwa(V0, kDiagLevel);
        b.swa(A0, kDiagLevel);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Command name: the table word for a code below 28, else the default
// name, whose upper half is set in the branch's delay slot.
void func_8007821C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007821C);
    PSX_BH_BLOCK(cpu, 0x8007821C, 4);
    {
        Blk b(cpu, 0x8007821C, 4);
        b.set(A0, R(A0) & 0xFFu, PSX_RM(A0));
        b.set(V0, R(A0) < 28u ? 1u : 0u, PSX_RM(A0));
        b.op(PSX_RM(V0));
        const bool in_table = R(V0) != 0;
        b.set(V0, hi(kTextDefaultName));
        if (!in_table) PSX_GOTO(cpu, 0x80078244);
        PSX_GOTO(cpu, 0x8007822C);
    }
    PSX_BH_BLOCK(cpu, 0x8007822C, 6);
    {
        Blk b(cpu, 0x8007822C, 6);
        b.op(PSX_RM(A0));
        b.lw_table(V0, kCommandNames, A0);
        b.pad(2);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_BH_BLOCK(cpu, 0x80078244, 3);
    psx_cyc_step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0));
        R(V0) = kTextDefaultName;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Status name: the table word for a code below 7, else the default
// name, whose upper half is set in the branch's delay slot.
void func_80078250(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80078250);
    PSX_BH_BLOCK(cpu, 0x80078250, 4);
    {
        Blk b(cpu, 0x80078250, 4);
        b.set(A0, R(A0) & 0xFFu, PSX_RM(A0));
        b.set(V0, R(A0) < 7u ? 1u : 0u, PSX_RM(A0));
        b.op(PSX_RM(V0));
        const bool in_table = R(V0) != 0;
        b.set(V0, hi(kTextDefaultName));
        if (!in_table) PSX_GOTO(cpu, 0x80078278);
        PSX_GOTO(cpu, 0x80078260);
    }
    PSX_BH_BLOCK(cpu, 0x80078260, 6);
    {
        Blk b(cpu, 0x80078260, 6);
        b.op(PSX_RM(A0));
        b.lw_table(V0, kStatusNames, A0);
        b.pad(2);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_BH_BLOCK(cpu, 0x80078278, 3);
    psx_cyc_step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0));
        R(V0) = kTextDefaultName;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Public completion wait: the wait itself in a 24-byte frame, a0 and a1 passed on.
void func_80078284(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80078284);
    PSX_BH_BLOCK(cpu, 0x80078284, 4);
    {
        Blk b(cpu, 0x80078284, 4);
        b.sp_add(0u - kFrame24);
        b.sw(RA, R(SP) + 16u, SP);
        b.op(PSX_RM(RA));
        b.op(0);
    }
    PSX_CALL(cpu, kWaitSync, 0x80078294);
    PSX_BH_BLOCK(cpu, 0x80078294, 4);
    {
        Blk b(cpu, 0x80078294, 4);
        b.lw(RA, R(SP) + 16u, SP);
        b.op(0);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kFrame24;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Public data-ready wait: the wait itself in a 24-byte frame, a0 and a1 passed on.
void func_800782A4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800782A4);
    PSX_BH_BLOCK(cpu, 0x800782A4, 4);
    {
        Blk b(cpu, 0x800782A4, 4);
        b.sp_add(0u - kFrame24);
        b.sw(RA, R(SP) + 16u, SP);
        b.op(PSX_RM(RA));
        b.op(0);
    }
    PSX_CALL(cpu, kWaitReady, 0x800782B4);
    PSX_BH_BLOCK(cpu, 0x800782B4, 4);
    {
        Blk b(cpu, 0x800782B4, 4);
        b.lw(RA, R(SP) + 16u, SP);
        b.op(0);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kFrame24;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Sync callback setter: v0 := the old callback, the word := a0.
void func_800782C4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800782C4);
    PSX_BH_BLOCK(cpu, 0x800782C4, 6);
    {
        Blk b(cpu, 0x800782C4, 6);
        b.lwa(V0, kSyncCallback);
        b.swa(A0, kSyncCallback);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Ready callback setter: v0 := the old callback, the word := a0.
void func_800782DC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800782DC);
    PSX_BH_BLOCK(cpu, 0x800782DC, 6);
    {
        Blk b(cpu, 0x800782DC, 6);
        b.lwa(V0, kReadyCallback);
        b.swa(A0, kReadyCallback);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Position conversion
// ---------------------------------------------------------------------------

namespace {
// Signed division by 75, 60 and 10 as multiplications by magic numbers.
constexpr u32 kMagic75 = 0x1B4E81B5u, kShift75 = 3u;
constexpr u32 kMagic60 = 0x88888889u, kShift60 = 5u;
constexpr u32 kMagic10 = 0x66666667u, kShift10 = 2u;
constexpr u32 kFramesPerSecond = 75u, kSecondsPerMinute = 60u, kLeadIn = 150u;

// Two BCD digits of register v (tens x 16 + units) into byte off of a1,
// through t0 (the tens) and t1.
void bcd_store(Blk& b, u32 v, u32 off) {
    b.quotient(T0, v, kMagic10, kShift10, false);
    b.set(T1, b.r(T0) << 4, PSX_RM(T0));
    b.set(T1, b.r(T1) + b.r(v), PSX_RM(T1) | PSX_RM(v));
    b.set(T2, b.r(T0) * 10u, PSX_RM(T0));
    b.set(T1, b.r(T1) - b.r(T2), PSX_RM(T1) | PSX_RM(T2));
    b.sb(T1, b.r(A1) + off, A1);
}
}  // namespace

// Sector number a0 to the BCD position at a1 (bytes 2, 1, 0 in that order);
// v0 := a1.
void func_80078720(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80078720);
    PSX_BH_BLOCK(cpu, 0x80078720, 65);
    {
        Blk b(cpu, 0x80078720, 65);
        b.set(V1, R(A0) + kLeadIn, PSX_RM(A0));
        b.quotient(A2, V1, kMagic75, kShift75, false);                    // seconds in all
        b.set(A3, R(A2) * kFramesPerSecond, PSX_RM(A2));
        b.set(A3, R(V1) - R(A3), PSX_RM(V1));                               // frame
        b.quotient(T3, A2, kMagic60, kShift60, true);                      // minutes
        b.set(T4, R(T3) * kSecondsPerMinute, PSX_RM(T3));
        b.set(A2, R(A2) - R(T4), PSX_RM(T4));                               // second
        bcd_store(b, A3, 2);
        bcd_store(b, A2, 1);
        bcd_store(b, T3, 0);
        b.pad(2);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A1));
        R(V0) = R(A1);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

namespace {
// The value of the BCD byte at off of a0 into rd: (byte >> 4) x 10 + low nibble.
void bcd_load(Blk& b, u32 rd, u32 off) {
    b.lbu(rd, b.r(A0) + off, A0);
    b.set(T0, b.r(rd) >> 4, PSX_RM(rd));
    b.set(T0, b.r(T0) * 10u, PSX_RM(T0));
    b.set(rd, b.r(rd) & 0x0Fu, PSX_RM(rd));
    b.set(rd, b.r(rd) + b.r(T0), PSX_RM(T0));
}
}  // namespace

// BCD position at a0 to the sector number in v0.
void func_80078824(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80078824);
    PSX_BH_BLOCK(cpu, 0x80078824, 32);
    {
        Blk b(cpu, 0x80078824, 32);
        bcd_load(b, V1, 0);
        bcd_load(b, A1, 1);
        bcd_load(b, A2, 2);
        b.set(V0, R(V1) * kSecondsPerMinute, PSX_RM(V1));
        b.set(V0, R(V0) + R(A1), PSX_RM(A1));
        b.set(V0, R(V0) * kFramesPerSecond, PSX_RM(V0));
        b.set(V0, R(V0) + R(A2), PSX_RM(A2));
        b.pad(2);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0));
        R(V0) = R(V0) - kLeadIn;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Controller flush, parameter count, text print
// ---------------------------------------------------------------------------

// Acknowledges every pending interrupt (no bound), then sync status 2,
// ready and data-end status 0, index 0, request register 0, common delay
// 0x1325. No frame; v0 is left holding 0x1325.
void func_8007981C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007981C);
    PSX_BH_BLOCK(cpu, 0x8007981C, 14);
    {
        Blk b(cpu, 0x8007981C, 14);
        b.set(V0, 1u);
        b.sb_reg(V0, kPtrIndex);
        b.lbu_reg(V0, kPtrReg3);
        b.set(V0, R(V0) & 7u, PSX_RM(V0));
        b.pad(2);
        b.op(PSX_RM(V0));
        const bool none = R(V0) == 0;
        b.op(0);
        if (none) PSX_GOTO(cpu, 0x80079894);
        PSX_GOTO(cpu, 0x80079854);
    }
    // One acknowledge pass.
    PSX_BH_BLOCK(cpu, 0x80079854, 16);
    {
        Blk b(cpu, 0x80079854, 16);
        b.set(A0, 1u);
        b.sb_reg(A0, kPtrIndex);
        b.set(V0, 7u);
        b.sb_reg(V0, kPtrReg3);
        b.sb_reg(V0, kPtrReg2);
        b.lbu_reg(V0, kPtrReg3);
        b.set(V0, R(V0) & 7u, PSX_RM(V0));
        b.pad(2);
        b.op(PSX_RM(V0));
        const bool more = R(V0) != 0;
        b.op(0);
        if (more) PSX_GOTO(cpu, 0x80079854);
        PSX_GOTO(cpu, 0x80079894);
    }
    PSX_BH_BLOCK(cpu, 0x80079894, 26);
    {
        Blk b(cpu, 0x80079894, 26);
        b.sba(ZR, kEndStatus);
        b.lbua(V0, kEndStatus);
        b.sba(V0, kReadyStatus);
        b.set(V0, 2u);
        b.sba(V0, kSyncStatus);
        b.sb_reg(ZR, kPtrIndex);
        b.sb_reg(ZR, kPtrReg3);
        b.set(V0, 0x1325u);
        b.lwa(V1, kPtrDelay);
        b.sw(V0, R(V1), V1);
        b.pad(2);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The parameter count of command 0x19 := a0.
void func_80079E98(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80079E98);
    PSX_BH_BLOCK(cpu, 0x80079E98, 4);
    {
        Blk b(cpu, 0x80079E98, 4);
        b.lui_at(kParamCount19);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sw(cpu, 0x80079EA0, kParamCount19, A0, AT);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Prints a zero-terminated text (0 prints the null text) one byte at a
// time through the console character output. s0 walks the text.
void func_80079F8C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80079F8C);
    PSX_BH_BLOCK(cpu, 0x80079F8C, 5);
    {
        Blk b(cpu, 0x80079F8C, 5);
        b.sp_add(0u - kFrame24);
        b.sw(S0, R(SP) + 16u, SP);
        b.sw(RA, R(SP) + 20u, SP);
        b.op(PSX_RM(A0));
        const bool text = R(A0) != 0;
        b.set(S0, R(A0), PSX_RM(A0));
        if (text) PSX_GOTO(cpu, 0x80079FAC);
        PSX_GOTO(cpu, 0x80079FA0);
    }
    PSX_BH_BLOCK(cpu, 0x80079FA0, 3);
    {
        Blk b(cpu, 0x80079FA0, 3);
        b.set(S0, hi(kTextNull));
        b.set(S0, kTextNull, PSX_RM(S0));
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80079FAC);
    // Next byte: 0 ends the print.
    PSX_BH_BLOCK(cpu, 0x80079FAC, 4);
    {
        Blk b(cpu, 0x80079FAC, 4);
        b.lbu(A0, R(S0), S0);
        b.op(0);
        b.op(PSX_RM(A0));
        const bool end = R(A0) == 0;
        b.set(S0, R(S0) + 1u, PSX_RM(S0));
        if (end) PSX_GOTO(cpu, 0x80079FCC);
        PSX_GOTO(cpu, 0x80079FBC);
    }
    PSX_BH_BLOCK(cpu, 0x80079FBC, 2);
    {
        Blk b(cpu, 0x80079FBC, 2);
        b.op(PSX_RM(RA));
        b.op(0);
    }
    PSX_CALL(cpu, kPutchar, 0x80079FC4);
    PSX_BH_BLOCK(cpu, 0x80079FC4, 2);
    {
        Blk b(cpu, 0x80079FC4, 2);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x80079FAC);
    PSX_BH_BLOCK(cpu, 0x80079FCC, 4);
    {
        Blk b(cpu, 0x80079FCC, 4);
        b.lw(RA, R(SP) + 20u, SP);
        b.lw(S0, R(SP) + 16u, SP);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kFrame24;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
