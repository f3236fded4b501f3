// The compiled RAM kernel's interrupt chains and the chain routines hung on
// them: linking and unlinking nodes, the hardware-event routine that turns
// pending interrupt lines into kernel events, and the root counters (their
// interrupt and acknowledge routines, set-up and the counter API).
#include "kernel_core.h"
#include "kernel_chains_rows.h"

using namespace psx_kernel;

namespace {

// Hardware-event acknowledge flags, one word per line (0x650C + 4n).
constexpr u32 kIrqAckFlags = 0x650Cu;
constexpr u32 kIrqAckFlagsEnd = 0x6538u;
constexpr u32 kHwEventNode = 0x462Cu;
// Root-counter acknowledge flags (0x64FC + 4n) and the four counter nodes.
constexpr u32 kRcntAckFlags = 0x64FCu;
constexpr u32 kRcntNodes = 0x45ECu;
constexpr u32 kRcntMaskTable = 0xBFC0A2CCu;  // ROM: I_MASK bits of counter n
constexpr u32 kRcntBase = 0xBF801100u;        // counter n at + 16n: count, mode +4, target +8

// Hardware-event routine, one line (the line's code is 20 instructions):
// s0 = 0xBF800000, v0 = I_MASK & I_STAT & bit.
inline u32 hw_test(CPUState* cpu, u32 bit) {
    R(S0) = kIoBase;
    psx_bh_lw(cpu, kIMask, V0, S0);
    psx_bh_lw(cpu, kIStat, V1, S0);
    R(V0) = R(V0) & R(V1) & bit;
    PSX_CYC_ESTIMATE(6);
    return R(V0);
}
inline void hw_event_args(CPUState* cpu, u32 cls) {
    R(A0) = cls;
    R(A1) = 0x1000u;
    PSX_CYC_ESTIMATE(4);
}
inline u32 hw_flag(CPUState* cpu, u32 flag) {
    psx_bh_lw(cpu, flag, V0, ZR);
    PSX_CYC_ESTIMATE(3);
    return R(V0);
}
// I_STAT = I_STAT with the line's bit cleared (store at store_pc).
inline void hw_ack(CPUState* cpu, u32 bit, u32 store_pc) {
    psx_bh_lw(cpu, kIStat, V0, S0);
    R(V1) = ~bit;
    R(V0) &= R(V1);
    PSX_CYC_ESTIMATE(2);
    psx_bh_sw(cpu, store_pc, kIStat, V0, S0);
}

// Root-counter acknowledge routine, its second half: frame, I_STAT value,
// then the call of the return from exception (never comes back). 0 when
// the frame store was refused as misaligned (the routine then exits).
inline int rcnt_ack_write(CPUState* cpu, u32 value, u32 ra_pc, u32 stat_pc) {
    R(SP) -= 0x18u;
    if (!psx_bh_sw_checked(cpu, ra_pc, R(SP) + 0x14u, RA, SP)) return 0;
    R(V0) = kIoBase;
    R(V1) = value;
    PSX_CYC_ESTIMATE(3);
    psx_bh_sw(cpu, stat_pc, kIStat, V1, V0);
    return 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Chain link and unlink
// ---------------------------------------------------------------------------

// RAM 0x1EB8: pushes node a1 at the head of priority a0; v0 = 0.
void VidaVIVO_func_00001EB8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001EB8);
    PSX_BH_BLOCK(cpu, 0xBFC1FE8C, 9);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FE8Cu, kTableChainHeads, T0, ZR);
    R(T1) = R(A0) << 3;
    R(T0) += R(T1);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FE8Cu, R(T0), T2, T0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FEA0, R(T0), A1, T0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FEA4, R(A1), T2, A1);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(5);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// RAM 0x1EDC: unlinks node a1 from priority a0; v0 = a1 when found, else 0.
void VidaVIVO_func_00001EDC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001EDC);

    PSX_BH_BLOCK(cpu, 0xBFC1FEB0, 8);  // h = table + 8 * a0 (t0), p = first node (t1)
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FEB0u, kTableChainHeads, T0, ZR);
    R(T1) = R(A0) << 3;
    R(T0) += R(T1);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FEB0u, R(T0), T1, T0);
    PSX_CYC_ESTIMATE(6);
    if (R(T1) == 0) PSX_GOTO(cpu, 0xBFC1FF38);

    PSX_BH_BLOCK(cpu, 0xBFC1FED0, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(T1) != R(A1)) PSX_GOTO(cpu, 0xBFC1FEEC);

    PSX_BH_BLOCK(cpu, 0xBFC1FED8, 5);  // the head itself: h = a1's successor
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FED8u, R(A1), T2, A1);
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FEE0, R(T0), T2, T0);
    R(V0) = R(A1);
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(RA));

    PSX_BH_BLOCK(cpu, 0xBFC1FEEC, 2);  // prev = t1, cur = t3
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FEECu, R(T1), T3, T1);
    PSX_CYC_ESTIMATE(1);

    PSX_BH_BLOCK(cpu, 0xBFC1FEF4, 4);
    PSX_CYC_ESTIMATE(4);
    if (R(T3) == 0) PSX_GOTO(cpu, 0xBFC1FF38);
    if (R(T3) == R(A1)) PSX_GOTO(cpu, 0xBFC1FF1C);

    PSX_BH_BLOCK(cpu, 0xBFC1FF04, 4);
    R(T1) = R(T3);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FF04u, R(T3), T3, T3);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC1FEF4);

    PSX_BH_BLOCK(cpu, 0xBFC1FF1C, 5);  // prev's link = a1's successor
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FF1Cu, R(A1), T2, A1);
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FF24, R(T1), T2, T1);
    R(V0) = R(A1);
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(RA));

    PSX_BH_BLOCK(cpu, 0xBFC1FF38, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Hardware-event routine (RAM 0x16E4-0x1A73), its set-up and flag setter.
// Line k's code (20 instructions) starts at 0x16F0 + 0x50 * k.
// ---------------------------------------------------------------------------

void VidaVIVO_func_000016E4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000016E4);

    PSX_BH_BLOCK(cpu, 0xBFC1F6B8, 3);
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC1F6BC, R(SP) + 0x10u, S0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC1F6C0, R(SP) + 0x14u, RA, SP);
    PSX_CYC_ESTIMATE(1);

    // Line bit 0x004: class 0xF0000003, flag word 0x6514.
    PSX_BH_BLOCK(cpu, 0xBFC1F6C4, 12);
    if (!hw_test(cpu, 0x004u)) PSX_GOTO(cpu, 0xBFC1F714);
    hw_event_args(cpu, 0xF0000003u);
    PSX_CALL(cpu, kDeliverEvent, 0x1720u);
    PSX_BH_BLOCK(cpu, 0xBFC1F6F4, 8);
    if (!hw_flag(cpu, 0x6514u)) PSX_GOTO(cpu, 0xBFC1F714);
    hw_ack(cpu, 0x004u, 0xBFC1F710);

    // Line bit 0x200: class 0xF0000009, flag word 0x6530.
    PSX_BH_BLOCK(cpu, 0xBFC1F714, 12);
    if (!hw_test(cpu, 0x200u)) PSX_GOTO(cpu, 0xBFC1F764);
    hw_event_args(cpu, 0xF0000009u);
    PSX_CALL(cpu, kDeliverEvent, 0x1770u);
    PSX_BH_BLOCK(cpu, 0xBFC1F744, 8);
    if (!hw_flag(cpu, 0x6530u)) PSX_GOTO(cpu, 0xBFC1F764);
    hw_ack(cpu, 0x200u, 0xBFC1F760);

    // Line bit 0x002: class 0xF0000002, flag word 0x6510.
    PSX_BH_BLOCK(cpu, 0xBFC1F764, 12);
    if (!hw_test(cpu, 0x002u)) PSX_GOTO(cpu, 0xBFC1F7B4);
    hw_event_args(cpu, 0xF0000002u);
    PSX_CALL(cpu, kDeliverEvent, 0x17C0u);
    PSX_BH_BLOCK(cpu, 0xBFC1F794, 8);
    if (!hw_flag(cpu, 0x6510u)) PSX_GOTO(cpu, 0xBFC1F7B4);
    hw_ack(cpu, 0x002u, 0xBFC1F7B0);

    // Line bit 0x400 (class 0xF000000A, flag 0x6534): its test; the rest is
    // in the functions from 0x1800 on.
    PSX_BH_BLOCK(cpu, 0xBFC1F7B4, 8);
    if (!hw_test(cpu, 0x400u)) PSX_LEAVE(cpu, 0x1830u);
    PSX_K_NEXT(cpu, 0x1800u);

    PSX_FN_END();
}

void VidaVIVO_func_00001800(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001800);
    PSX_BH_BLOCK(cpu, 0xBFC1F7D4, 1);  // lui a0, 0xF000
    R(A0) = 0xF0000000u;
    PSX_CYC_ESTIMATE(1);
    PSX_K_NEXT(cpu, 0x1804u);
    PSX_FN_END();
}

void VidaVIVO_func_00001804(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001804);
    PSX_BH_BLOCK(cpu, 0xBFC1F7D8, 1);  // ori a0, a0, 0x0A
    R(A0) |= 0x0Au;
    PSX_CYC_ESTIMATE(1);
    PSX_K_NEXT(cpu, 0x1808u);
    PSX_FN_END();
}

void VidaVIVO_func_00001808(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001808);
    PSX_BH_BLOCK(cpu, 0xBFC1F7DC, 2);  // jal 0x2610; ori a1, zero, 0x1000
    R(A1) = 0x1000u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kDeliverEvent, 0x1810u);
    PSX_FN_END();
}

void VidaVIVO_func_0000180C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_0000180C);
    PSX_BH_BLOCK(cpu, 0xBFC1F7E0, 1);  // ori a1, zero, 0x1000
    R(A1) = 0x1000u;
    PSX_CYC_ESTIMATE(1);
    PSX_K_NEXT(cpu, 0x1810u);
    PSX_FN_END();
}

void VidaVIVO_func_00001810(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001810);
    PSX_BH_BLOCK(cpu, 0xBFC1F7E4, 1);  // lw v0, 0x6534(zero)
    PSX_BH_LW_CHECKED(cpu, 0xBFC1F7E4u, 0x6534u, V0, ZR);
    PSX_K_NEXT(cpu, 0x1814u);
    PSX_FN_END();
}

void VidaVIVO_func_00001814(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001814);
    PSX_BH_BLOCK(cpu, 0xBFC1F7E8, 1);  // nop
    PSX_CYC_ESTIMATE(1);
    PSX_K_NEXT(cpu, 0x1818u);
    PSX_FN_END();
}

void VidaVIVO_func_00001818(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001818);
    PSX_BH_BLOCK(cpu, 0xBFC1F7EC, 2);  // beq v0, zero, 0x1830; nop
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(V0) != 0 ? 0x1820u : 0x1830u);
    PSX_FN_END();
}

void VidaVIVO_func_00001820(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001820);
    PSX_BH_BLOCK(cpu, 0xBFC1F7F4, 4);
    hw_ack(cpu, 0x400u, 0xBFC1F800);
    PSX_K_NEXT(cpu, 0x1830u);
    PSX_FN_END();
}

// Line bit 0x100 (class 0xF000000B, flag 0x652C), 0x1830-0x187F.
void VidaVIVO_func_00001830(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001830);
    PSX_BH_BLOCK(cpu, 0xBFC1F804, 1);  // lui s0, 0xBF80
    R(S0) = kIoBase;
    PSX_CYC_ESTIMATE(1);
    PSX_K_NEXT(cpu, 0x1834u);
    PSX_FN_END();
}

void VidaVIVO_func_00001834(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001834);
    PSX_BH_BLOCK(cpu, 0xBFC1F808, 1);  // lw v0, 0x1074(s0)
    PSX_BH_LW_CHECKED(cpu, 0xBFC1F808u, kIMask, V0, S0);
    PSX_K_NEXT(cpu, 0x1838u);
    PSX_FN_END();
}

void VidaVIVO_func_00001838(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001838);
    PSX_BH_BLOCK(cpu, 0xBFC1F80C, 2);  // lw v1, 0x1070(s0); nop
    PSX_BH_LW_CHECKED(cpu, 0xBFC1F80Cu, kIStat, V1, S0);
    PSX_CYC_ESTIMATE(1);
    PSX_K_NEXT(cpu, 0x1840u);
    PSX_FN_END();
}

void VidaVIVO_func_00001840(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001840);
    PSX_BH_BLOCK(cpu, 0xBFC1F814, 1);  // and v0, v0, v1
    R(V0) &= R(V1);
    PSX_CYC_ESTIMATE(1);
    PSX_K_NEXT(cpu, 0x1844u);
    PSX_FN_END();
}

void VidaVIVO_func_00001844(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001844);
    PSX_BH_BLOCK(cpu, 0xBFC1F818, 1);  // andi v0, v0, 0x100
    R(V0) &= 0x100u;
    PSX_CYC_ESTIMATE(1);
    PSX_K_NEXT(cpu, 0x1848u);
    PSX_FN_END();
}

void VidaVIVO_func_00001848(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001848);
    PSX_BH_BLOCK(cpu, 0xBFC1F81C, 2);  // beq v0, zero, 0x1880; nop
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(V0) != 0 ? 0x1850u : 0x1880u);
    PSX_FN_END();
}

void VidaVIVO_func_00001850(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001850);
    PSX_BH_BLOCK(cpu, 0xBFC1F824, 4);  // a0 = 0xF000000B; jal 0x2610; a1 = 0x1000
    hw_event_args(cpu, 0xF000000Bu);
    PSX_CALL(cpu, kDeliverEvent, 0x1860u);
    PSX_FN_END();
}

void VidaVIVO_func_00001860(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001860);
    PSX_BH_BLOCK(cpu, 0xBFC1F834, 4);  // lw v0, 0x652C(zero); nop; beq v0, zero, 0x1880; nop
    hw_flag(cpu, 0x652Cu);
    PSX_LEAVE(cpu, R(V0) != 0 ? 0x1870u : 0x1880u);
    PSX_FN_END();
}

void VidaVIVO_func_00001870(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001870);
    PSX_BH_BLOCK(cpu, 0xBFC1F844, 2);  // lw v0, 0x1070(s0); addiu v1, zero, ~0x100
    PSX_BH_LW_CHECKED(cpu, 0xBFC1F844u, kIStat, V0, S0);
    R(V1) = ~0x100u;
    PSX_CYC_ESTIMATE(1);
    PSX_K_NEXT(cpu, 0x1878u);
    PSX_FN_END();
}

void VidaVIVO_func_00001878(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001878);
    PSX_BH_BLOCK(cpu, 0xBFC1F84C, 2);  // and v0, v0, v1; sw v0, 0x1070(s0)
    R(V0) &= R(V1);
    PSX_CYC_ESTIMATE(1);
    PSX_BH_SW_CHECKED(cpu, 0xBFC1F850, kIStat, V0, S0);
    PSX_K_NEXT(cpu, 0x1880u);
    PSX_FN_END();
}

// Lines of order 6-11, then the frame closes; v0 = 0.
void VidaVIVO_func_00001880(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001880);

    // Line bit 0x001: class 0xF0000001, flag word 0x650C.
    PSX_BH_BLOCK(cpu, 0xBFC1F854, 12);
    if (!hw_test(cpu, 0x001u)) PSX_GOTO(cpu, 0xBFC1F8A4);
    hw_event_args(cpu, 0xF0000001u);
    PSX_CALL(cpu, kDeliverEvent, 0x18B0u);
    PSX_BH_BLOCK(cpu, 0xBFC1F884, 8);
    if (!hw_flag(cpu, 0x650Cu)) PSX_GOTO(cpu, 0xBFC1F8A4);
    hw_ack(cpu, 0x001u, 0xBFC1F8A0);

    // Line bit 0x010: class 0xF0000005, flag word 0x651C.
    PSX_BH_BLOCK(cpu, 0xBFC1F8A4, 12);
    if (!hw_test(cpu, 0x010u)) PSX_GOTO(cpu, 0xBFC1F8F4);
    hw_event_args(cpu, 0xF0000005u);
    PSX_CALL(cpu, kDeliverEvent, 0x1900u);
    PSX_BH_BLOCK(cpu, 0xBFC1F8D4, 8);
    if (!hw_flag(cpu, 0x651Cu)) PSX_GOTO(cpu, 0xBFC1F8F4);
    hw_ack(cpu, 0x010u, 0xBFC1F8F0);

    // Line bit 0x020: class 0xF0000006, flag word 0x6520.
    PSX_BH_BLOCK(cpu, 0xBFC1F8F4, 12);
    if (!hw_test(cpu, 0x020u)) PSX_GOTO(cpu, 0xBFC1F944);
    hw_event_args(cpu, 0xF0000006u);
    PSX_CALL(cpu, kDeliverEvent, 0x1950u);
    PSX_BH_BLOCK(cpu, 0xBFC1F924, 8);
    if (!hw_flag(cpu, 0x6520u)) PSX_GOTO(cpu, 0xBFC1F944);
    hw_ack(cpu, 0x020u, 0xBFC1F940);

    // Line bit 0x040: class 0xF0000006, flag word 0x6524.
    PSX_BH_BLOCK(cpu, 0xBFC1F944, 12);
    if (!hw_test(cpu, 0x040u)) PSX_GOTO(cpu, 0xBFC1F994);
    hw_event_args(cpu, 0xF0000006u);
    PSX_CALL(cpu, kDeliverEvent, 0x19A0u);
    PSX_BH_BLOCK(cpu, 0xBFC1F974, 8);
    if (!hw_flag(cpu, 0x6524u)) PSX_GOTO(cpu, 0xBFC1F994);
    hw_ack(cpu, 0x040u, 0xBFC1F990);

    // Line bit 0x080: class 0xF0000008, flag word 0x6528.
    PSX_BH_BLOCK(cpu, 0xBFC1F994, 12);
    if (!hw_test(cpu, 0x080u)) PSX_GOTO(cpu, 0xBFC1F9E4);
    hw_event_args(cpu, 0xF0000008u);
    PSX_CALL(cpu, kDeliverEvent, 0x19F0u);
    PSX_BH_BLOCK(cpu, 0xBFC1F9C4, 8);
    if (!hw_flag(cpu, 0x6528u)) PSX_GOTO(cpu, 0xBFC1F9E4);
    hw_ack(cpu, 0x080u, 0xBFC1F9E0);

    // Line bit 0x008: class 0xF0000004, flag word 0x6518.
    PSX_BH_BLOCK(cpu, 0xBFC1F9E4, 12);
    if (!hw_test(cpu, 0x008u)) PSX_GOTO(cpu, 0xBFC1FA34);
    hw_event_args(cpu, 0xF0000004u);
    PSX_CALL(cpu, kDeliverEvent, 0x1A40u);
    PSX_BH_BLOCK(cpu, 0xBFC1FA14, 8);
    if (!hw_flag(cpu, 0x6518u)) PSX_GOTO(cpu, 0xBFC1FA34);
    hw_ack(cpu, 0x008u, 0xBFC1FA30);

    PSX_BH_BLOCK(cpu, 0xBFC1FA34, 5);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FA34u, R(SP) + 0x14u, RA, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FA34u, R(SP) + 0x10u, S0, SP);
    R(V0) = 0;
    R(SP) += 0x18u;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(RA));

    PSX_FN_END();
}

// RAM 0x1CA0: every flag byte 0x650C-0x6537 to 0, then the node 0x462C is
// linked at priority a0.
void VidaVIVO_func_00001CA0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001CA0);

    PSX_BH_BLOCK(cpu, 0xBFC1FC74, 2);
    R(V0) = kIrqAckFlags;
    R(V1) = kIrqAckFlagsEnd;
    PSX_CYC_ESTIMATE(2);

    PSX_BH_BLOCK(cpu, 0xBFC1FC7C, 4);  // sb zero, 0(v0); addiu v0, v0, 1; bne v0, v1; nop
    psx_bh_sb(cpu, 0xBFC1FC7C, R(V0), ZR, V0);
    R(V0) += 1u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != R(V1)) PSX_GOTO(cpu, 0xBFC1FC7C);

    PSX_BH_BLOCK(cpu, 0xBFC1FC8C, 2);  // j 0x1EB8; addiu a1, zero, 0x462C
    R(A1) = kHwEventNode;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, kChainLink);

    PSX_FN_END();
}

// RAM 0x1CC8: flag word of line a0 = a1 (v0 keeps 0x650C).
void VidaVIVO_func_00001CC8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001CC8);
    PSX_BH_BLOCK(cpu, 0xBFC1FC9C, 6);
    R(V1) = R(A0) << 2;
    R(V0) = kIrqAckFlags;
    R(V1) += R(V0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FCA8, R(V1), A1, V1);
    PSX_CYC_ESTIMATE(5);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Root counters: interrupt routines (counter 3 = VBlank, 2, 1, 0)
// ---------------------------------------------------------------------------

// RAM 0x1A74: counter 3: delivers 0xF2000003/2 when line 0x01 is enabled and pending; v0 = 1, else 0.
void VidaVIVO_func_00001A74(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001A74);
    PSX_BH_BLOCK(cpu, 0xBFC1FA48, 6);
    R(T0) = kIoBase;
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FA48u, kIMask, V0, T0);
    R(V0) &= 0x01u;
    PSX_CYC_ESTIMATE(5);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC1FA94);
    PSX_BH_BLOCK(cpu, 0xBFC1FA60, 5);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FA60u, kIStat, V0, T0);
    R(V0) &= 0x01u;
    R(A0) = 0xF2000000u;  // delay slot of the branch
    PSX_CYC_ESTIMATE(4);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC1FA94);
    PSX_BH_BLOCK(cpu, 0xBFC1FA74, 5);
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FA78, R(SP) + 0x14u, RA, SP);
    R(A0) |= 3u;
    R(A1) = 2;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kDeliverEvent, 0x1AB4u);
    PSX_BH_BLOCK(cpu, 0xBFC1FA88, 3);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FA88u, R(SP) + 0x14u, RA, SP);
    R(V0) = 1;
    R(SP) += 0x18u;
    PSX_CYC_ESTIMATE(2);
    // jr ra; nop (also the return with v0 = 0: v0 holds the zero test result)
    PSX_BH_BLOCK(cpu, 0xBFC1FA94, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// RAM 0x1ACC: counter 2: delivers 0xF2000002/2 when line 0x40 is enabled and pending; v0 = 1, else 0.
void VidaVIVO_func_00001ACC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001ACC);
    PSX_BH_BLOCK(cpu, 0xBFC1FAA0, 6);
    R(T0) = kIoBase;
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FAA0u, kIMask, V0, T0);
    R(V0) &= 0x40u;
    PSX_CYC_ESTIMATE(5);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC1FAEC);
    PSX_BH_BLOCK(cpu, 0xBFC1FAB8, 5);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FAB8u, kIStat, V0, T0);
    R(V0) &= 0x40u;
    R(A0) = 0xF2000000u;  // delay slot of the branch
    PSX_CYC_ESTIMATE(4);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC1FAEC);
    PSX_BH_BLOCK(cpu, 0xBFC1FACC, 5);
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FAD0, R(SP) + 0x14u, RA, SP);
    R(A0) |= 2u;
    R(A1) = 2;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kDeliverEvent, 0x1B0Cu);
    PSX_BH_BLOCK(cpu, 0xBFC1FAE0, 3);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FAE0u, R(SP) + 0x14u, RA, SP);
    R(V0) = 1;
    R(SP) += 0x18u;
    PSX_CYC_ESTIMATE(2);
    // jr ra; nop (also the return with v0 = 0: v0 holds the zero test result)
    PSX_BH_BLOCK(cpu, 0xBFC1FAEC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// RAM 0x1B24: counter 1: delivers 0xF2000001/2 when line 0x20 is enabled and pending; v0 = 1, else 0.
void VidaVIVO_func_00001B24(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001B24);
    PSX_BH_BLOCK(cpu, 0xBFC1FAF8, 6);
    R(T0) = kIoBase;
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FAF8u, kIMask, V0, T0);
    R(V0) &= 0x20u;
    PSX_CYC_ESTIMATE(5);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC1FB44);
    PSX_BH_BLOCK(cpu, 0xBFC1FB10, 5);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FB10u, kIStat, V0, T0);
    R(V0) &= 0x20u;
    R(A0) = 0xF2000000u;  // delay slot of the branch
    PSX_CYC_ESTIMATE(4);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC1FB44);
    PSX_BH_BLOCK(cpu, 0xBFC1FB24, 5);
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FB28, R(SP) + 0x14u, RA, SP);
    R(A0) |= 1u;
    R(A1) = 2;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kDeliverEvent, 0x1B64u);
    PSX_BH_BLOCK(cpu, 0xBFC1FB38, 3);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FB38u, R(SP) + 0x14u, RA, SP);
    R(V0) = 1;
    R(SP) += 0x18u;
    PSX_CYC_ESTIMATE(2);
    // jr ra; nop (also the return with v0 = 0: v0 holds the zero test result)
    PSX_BH_BLOCK(cpu, 0xBFC1FB44, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// RAM 0x1B7C: counter 0: delivers 0xF2000000/2 when line 0x10 is enabled and pending; v0 = 1, else 0.
void VidaVIVO_func_00001B7C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001B7C);
    PSX_BH_BLOCK(cpu, 0xBFC1FB50, 6);
    R(T0) = kIoBase;
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FB50u, kIMask, V0, T0);
    R(V0) &= 0x10u;
    PSX_CYC_ESTIMATE(5);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC1FB9C);
    PSX_BH_BLOCK(cpu, 0xBFC1FB68, 5);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FB68u, kIStat, V0, T0);
    R(V0) &= 0x10u;
    R(A0) = 0xF2000000u;  // delay slot of the branch
    PSX_CYC_ESTIMATE(4);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC1FB9C);
    PSX_BH_BLOCK(cpu, 0xBFC1FB7C, 5);
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FB80, R(SP) + 0x14u, RA, SP);
    R(A0) |= 0u;
    R(A1) = 2;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kDeliverEvent, 0x1BBCu);
    PSX_BH_BLOCK(cpu, 0xBFC1FB90, 3);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FB90u, R(SP) + 0x14u, RA, SP);
    R(V0) = 1;
    R(SP) += 0x18u;
    PSX_CYC_ESTIMATE(2);
    // jr ra; nop (also the return with v0 = 0: v0 holds the zero test result)
    PSX_BH_BLOCK(cpu, 0xBFC1FB9C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Root counters: acknowledge routines 0x1BD0 (counter 3), 0x1C04 (2),
// 0x1C38 (1), 0x1C6C (0), each 13 instructions: the flag, a return when it
// is 0, else the frame, the I_STAT write and the return from exception.
// ---------------------------------------------------------------------------

void VidaVIVO_func_00001BD0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001BD0);
    PSX_BH_BLOCK(cpu, 0xBFC1FBA4, 4);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FBA4u, kRcntAckFlags + 12u, V0, ZR);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC1FBBC);
    PSX_BH_BLOCK(cpu, 0xBFC1FBB4, 2);  // jr ra; nop
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_BH_BLOCK(cpu, 0xBFC1FBBC, 6);
    if (!rcnt_ack_write(cpu, 0xFFFFFFFEu, 0xBFC1FBC0, 0xBFC1FBCC)) PSX_FN_EXIT();
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kReturnFromException, 0x1C04u);
    PSX_FN_END();
}

void VidaVIVO_func_00001C00(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001C00);
    PSX_BH_BLOCK(cpu, 0xBFC1FBD4, 1);  // nop
    PSX_CYC_ESTIMATE(1);
    PSX_K_NEXT(cpu, 0x1C04u);
    PSX_FN_END();
}

void VidaVIVO_func_00001C04(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001C04);
    PSX_BH_BLOCK(cpu, 0xBFC1FBD8, 4);
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FBD8u, kRcntAckFlags + 8u, V0, ZR);
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(V0) != 0 ? 0x1C1Cu : 0x1C14u);
    PSX_FN_END();
}

void VidaVIVO_func_00001C14(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001C14);
    PSX_BH_BLOCK(cpu, 0xBFC1FBE8, 2);  // jr ra; nop
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

void VidaVIVO_func_00001C18(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001C18);
    PSX_BH_BLOCK(cpu, 0xBFC1FBEC, 1);  // nop
    PSX_CYC_ESTIMATE(1);
    PSX_K_NEXT(cpu, 0x1C1Cu);
    PSX_FN_END();
}

void VidaVIVO_func_00001C1C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001C1C);
    PSX_BH_BLOCK(cpu, 0xBFC1FBF0, 7);
    if (!rcnt_ack_write(cpu, 0xFFFFFFBFu, 0xBFC1FBF4, 0xBFC1FC00)) PSX_FN_EXIT();
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kReturnFromException, 0x1C38u);
    PSX_FN_END();
}

void VidaVIVO_func_00001C34(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001C34);
    PSX_BH_BLOCK(cpu, 0xBFC1FC08, 1);  // nop
    PSX_CYC_ESTIMATE(1);
    PSX_K_NEXT(cpu, 0x1C38u);
    PSX_FN_END();
}

void VidaVIVO_func_00001C38(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001C38);
    PSX_BH_BLOCK(cpu, 0xBFC1FC0C, 4);  // lw v0, flag; nop; bne v0, zero, 0x1C50; nop (0x1C44)
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FC0Cu, kRcntAckFlags + 4u, V0, ZR);
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(V0) != 0 ? 0x1C50u : 0x1C48u);
    PSX_FN_END();
}

void VidaVIVO_func_00001C44(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001C44);
    PSX_BH_BLOCK(cpu, 0xBFC1FC18, 1);  // nop
    PSX_CYC_ESTIMATE(1);
    PSX_K_NEXT(cpu, 0x1C48u);
    PSX_FN_END();
}

void VidaVIVO_func_00001C48(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001C48);
    PSX_BH_BLOCK(cpu, 0xBFC1FC1C, 2);  // jr ra; nop
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

void VidaVIVO_func_00001C4C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001C4C);
    PSX_BH_BLOCK(cpu, 0xBFC1FC20, 1);  // nop
    PSX_CYC_ESTIMATE(1);
    PSX_BH_BLOCK(cpu, 0xBFC1FC24, 2);  // the frame
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FC28, R(SP) + 0x14u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_K_NEXT(cpu, 0x1C58u);
    PSX_FN_END();
}

void VidaVIVO_func_00001C58(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001C58);
    PSX_BH_BLOCK(cpu, 0xBFC1FC2C, 5);
    R(V0) = kIoBase;
    R(V1) = 0xFFFFFFDFu;
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FC34, kIStat, V1, V0);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kReturnFromException, 0x1C6Cu);
    PSX_FN_END();
}

void VidaVIVO_func_00001C6C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001C6C);
    PSX_BH_BLOCK(cpu, 0xBFC1FC40, 1);  // lw v0, flag
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FC40u, kRcntAckFlags, V0, ZR);
    PSX_K_NEXT(cpu, 0x1C70u);
    PSX_FN_END();
}

void VidaVIVO_func_00001C70(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001C70);
    PSX_BH_BLOCK(cpu, 0xBFC1FC44, 3);  // nop; bne v0, zero, 0x1C84; nop (0x1C78)
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(V0) != 0 ? 0x1C84u : 0x1C7Cu);
    PSX_FN_END();
}

void VidaVIVO_func_00001C78(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001C78);
    PSX_BH_BLOCK(cpu, 0xBFC1FC4C, 1);  // nop
    PSX_CYC_ESTIMATE(1);
    PSX_BH_BLOCK(cpu, 0xBFC1FC50, 2);  // jr ra; nop
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_BH_BLOCK(cpu, 0xBFC1FC58, 7);
    if (!rcnt_ack_write(cpu, 0xFFFFFFEFu, 0xBFC1FC5C, 0xBFC1FC68)) PSX_FN_EXIT();
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kReturnFromException, 0x1CA0u);
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Root counters: set-up and API
// ---------------------------------------------------------------------------

// RAM 0x1CE0: counter lines masked, the four flags set and nodes linked at
// priority a0, the three hardware counters cleared; v0 = 0.
void VidaVIVO_func_00001CE0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001CE0);

    PSX_BH_BLOCK(cpu, 0xBFC1FCB4, 11);
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FCB8, R(SP) + 0x14u, RA, SP);
    R(V0) = kIoBase;
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FCB4u, kIMask, V1, V0);
    R(T0) = 0xFFFFFF8Eu;
    R(V1) &= R(T0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FCCC, kIMask, V1, V0);
    PSX_CYC_ESTIMATE(3);
    R(V0) = 1;
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FCD4, kRcntAckFlags + 0u, V0, ZR);
    R(A1) = kRcntNodes + 0x00u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kChainLink, 0x1D0Cu);

    PSX_BH_BLOCK(cpu, 0xBFC1FCE0, 4);
    R(V0) = 1;
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FCE4, kRcntAckFlags + 4u, V0, ZR);
    R(A1) = kRcntNodes + 0x10u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kChainLink, 0x1D1Cu);

    PSX_BH_BLOCK(cpu, 0xBFC1FCF0, 4);
    R(V0) = 1;
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FCF4, kRcntAckFlags + 8u, V0, ZR);
    R(A1) = kRcntNodes + 0x20u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kChainLink, 0x1D2Cu);

    PSX_BH_BLOCK(cpu, 0xBFC1FD00, 4);
    R(V0) = 1;
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FD04, kRcntAckFlags + 12u, V0, ZR);
    R(A1) = kRcntNodes + 0x30u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kChainLink, 0x1D3Cu);

    // Mode, target and count of counters 0, 1, 2 to 0 (halfword stores).
    PSX_BH_BLOCK(cpu, 0xBFC1FD10, 14);
    R(V0) = kIoBase;
    PSX_CYC_ESTIMATE(1);
    {
        u32 pc = 0xBFC1FD14;
        for (u32 n = 0; n < 3; ++n) {
            const u32 base = kRcntBase + 16u * n;
            PSX_BH_SH_CHECKED(cpu, pc, base + 4u, ZR, V0);
            PSX_BH_SH_CHECKED(cpu, pc + 4u, base + 8u, ZR, V0);
            PSX_BH_SH_CHECKED(cpu, pc + 8u, base, ZR, V0);
            pc += 12u;
        }
    }
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FD10u, R(SP) + 0x14u, RA, SP);
    R(V0) = 0;
    R(SP) += 0x18u;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(RA));

    PSX_FN_END();
}

// RAM 0x1D84: exchanges the acknowledge flag of counter a0 with a1.
void VidaVIVO_func_00001D84(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001D84);
    PSX_BH_BLOCK(cpu, 0xBFC1FD58, 6);
    R(T0) = R(A0) << 2;
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FD58u, R(T0) + kRcntAckFlags, V0, T0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FD60, R(T0) + kRcntAckFlags, A1, T0);
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// RAM 0x1DA0: count of counter a0 (0-2), else 0.
void VidaVIVO_func_00001DA0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001DA0);
    PSX_BH_BLOCK(cpu, 0xBFC1FD74, 3);
    R(T0) = R(A0) < 3u ? 1u : 0u;
    R(T1) = R(A0) << 4;  // delay slot
    PSX_CYC_ESTIMATE(3);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC1FD90);
    PSX_BH_BLOCK(cpu, 0xBFC1FD80, 4);
    R(T2) = kIoBase + R(T1);
    PSX_BH_LHU_CHECKED(cpu, 0xBFC1FD80u, R(T2) + 0x1100u, V0, T2);
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(RA));
    PSX_BH_BLOCK(cpu, 0xBFC1FD90, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// RAM 0x1DC4: programs counter a0 & 0xFFFF with target a1 and mode flags a2.
void VidaVIVO_func_00001DC4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001DC4);
    PSX_BH_BLOCK(cpu, 0xBFC1FD98, 4);
    R(T0) = R(A0) & 0xFFFFu;
    R(T1) = R(T0) < 3u ? 1u : 0u;
    PSX_CYC_ESTIMATE(4);
    if (R(T1) == 0) PSX_GOTO(cpu, 0xBFC1FDF0);

    PSX_BH_BLOCK(cpu, 0xBFC1FDA8, 18);
    R(T2) = 0x48u;
    if (R(A2) & 0x10u) R(T2) |= 0x01u;
    if (R(A2) & 0x01u) R(T2) |= 0x100u;
    if (R(A2) & 0x1000u) R(T2) |= 0x10u;
    R(T3) = kRcntBase + (R(T0) << 4);
    PSX_CYC_ESTIMATE(13);
    PSX_BH_SH_CHECKED(cpu, 0xBFC1FDE0, R(T3) + 4u, ZR, T3);
    PSX_BH_SH_CHECKED(cpu, 0xBFC1FDE4, R(T3) + 8u, A1, T3);
    PSX_BH_SH_CHECKED(cpu, 0xBFC1FDE8, R(T3) + 4u, T2, T3);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(1);
    PSX_LEAVE(cpu, R(RA));

    PSX_BH_BLOCK(cpu, 0xBFC1FDF0, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// RAM 0x1E24: I_MASK |= table word of counter a0 & 0xFFFF; v0 = n < 3.
void VidaVIVO_func_00001E24(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001E24);
    PSX_BH_BLOCK(cpu, 0xBFC1FDF8, 13);
    R(T0) = R(A0) & 0xFFFFu;
    R(T1) = (R(T0) << 2) + kRcntMaskTable;
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FDF8u, R(T1), T2, T1);
    R(V1) = kIoBase;
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FDF8u, kIMask, T3, V1);
    R(T3) |= R(T2);
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FE1C, kIMask, T3, V1);
    R(V0) = R(T0) < 3u ? 1u : 0u;
    PSX_CYC_ESTIMATE(8);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// RAM 0x1E58: I_MASK &= ~table word of counter a0 & 0xFFFF; v0 = 1.
void VidaVIVO_func_00001E58(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001E58);
    PSX_BH_BLOCK(cpu, 0xBFC1FE2C, 13);
    R(T0) = R(A0) & 0xFFFFu;
    R(T1) = (R(T0) << 2) + kRcntMaskTable;
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FE2Cu, R(T1), T2, T1);
    R(V1) = kIoBase;
    PSX_BH_LW_CHECKED(cpu, 0xBFC1FE2Cu, kIMask, T3, V1);
    R(T2) = ~R(T2);
    R(T3) &= R(T2);
    PSX_BH_SW_CHECKED(cpu, 0xBFC1FE54, kIMask, T3, V1);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(7);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// RAM 0x1E8C: count of counter a0 & 0xFFFF to 0; v0 = 1, or 0 for n >= 3.
void VidaVIVO_func_00001E8C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001E8C);
    PSX_BH_BLOCK(cpu, 0xBFC1FE60, 4);
    R(T0) = R(A0) & 0xFFFFu;
    R(T1) = R(T0) < 3u ? 1u : 0u;
    PSX_CYC_ESTIMATE(4);
    if (R(T1) == 0) PSX_GOTO(cpu, 0xBFC1FE84);
    PSX_BH_BLOCK(cpu, 0xBFC1FE70, 5);
    R(T3) = kRcntBase + (R(T0) << 4);
    PSX_BH_SH_CHECKED(cpu, 0xBFC1FE78, R(T3), ZR, T3);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, R(RA));
    PSX_BH_BLOCK(cpu, 0xBFC1FE84, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}
