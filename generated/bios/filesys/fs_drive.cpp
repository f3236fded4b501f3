// The CD-ROM device's drive layer: the five drive events (set-up and
// teardown), the drive start-up that ends in the volume mount, the status
// wait, the sector read with its location in packed BCD and its retries,
// the copy of the driver's result bytes, the acknowledge-flag setter and
// the installer and remover of the driver's two interrupt-chain nodes.
// The waits poll the events the RAM kernel's CD-ROM driver delivers from
// its interrupt routines: every test is a kernel call, so every pass is a
// block exit at which a pending interrupt is taken.
#include "generated/bios/filesys/fs_common.h"
#include "runtime/core/guest_arith.h"
#include "runtime/core/icache.h"
#include "runtime/core/traps.h"
#include "fs_drive_rows.h"

using namespace fs;

#define LW(pc, addr, rt, base) PSX_BH_LW_CHECKED(cpu, pc, addr, rt, base)
#define SW(pc, addr, rt, base) PSX_BH_SW_CHECKED(cpu, pc, addr, rt, base)

namespace {
constexpr u32 NEG1 = 0xFFFFFFFFu;
// The event handle words, one per specifier.
constexpr u32 EV_DMA_END = 0x4BE4u, EV_DONE = 0x4BE0u, EV_DATA = 0x4BDCu, EV_READ_FAIL = 0x4BD8u,
              EV_ERROR = 0x4BD4u;
constexpr u32 EV_CLASS = 0xF0000003u, EV_MODE_MARK = 0x2000u;
constexpr u32 SPEC_DMA_END = 0x10u, SPEC_DONE = 0x20u, SPEC_DATA = 0x40u, SPEC_READ_FAIL = 0x80u,
              SPEC_ERROR = 0x8000u;
// Kernel call numbers.
constexpr u32 B0_OPEN_EVENT = 0x08u, B0_CLOSE_EVENT = 0x09u, B0_TEST_EVENT = 0x0Bu, B0_ENABLE_EVENT = 0x0Cu;
constexpr u32 A0_LOCATE = 0x78u, A0_STATUS = 0x7Cu, A0_READ = 0x7Eu, A0_DRIVE_START = 0x95u, A0_REPORT = 0xA1u,
              A0_DRIVE_HOOK = 0xA2u, A0_DRIVE_UNHOOK = 0xA3u;
constexpr u32 C0_ADD_NODE = 0x02u, C0_REMOVE_NODE = 0x03u;
constexpr u32 SYS_ENTER_CRITICAL = 1u, SYS_LEAVE_CRITICAL = 2u;
// Error reports: the class and the codes.
constexpr u32 REPORT_CLASS = 0x44u;
constexpr u32 ERR_LOCATE_REFUSED = 0x0Bu, ERR_READ = 0x0Cu, ERR_ATTEMPT = 0x16u, ERR_READ_FAIL = 0x17u,
              ERR_STATUS_REFUSED = 0x1Fu, ERR_STATUS = 0x20u;
constexpr u32 STATUS_CALLS = 9u, REFUSAL_BUDGET = 99999u, READ_ATTEMPTS = 10u;
constexpr u32 READ_MODE = 0x80u;  // 2,048 bytes per sector
constexpr u32 START_WAIT = 49999u;
constexpr u32 ROM_MOUNT = 0xBFC03404u, ROM_EVENT_SETUP = 0xBFC02E70u;
constexpr u32 CURRENT_DIR = 0x5E38u;
// Driver words and the interrupt-chain nodes.
constexpr u32 RESULT_FIRST = 0x5EEDu, RESULT_SECOND = 0x5EECu, ACK_FLAGS = 0x5ED8u;
constexpr u32 NODE_CD = 0x5EC8u, NODE_DMA = 0x5EB8u;
constexpr u32 CD_ACK = 0xA14u, CD_IRQ = 0xA8Cu, DMA_ACK = 0xA50u, DMA_IRQ = 0x978u;
// Location: 150 sectors of lead-in, 75 frames a second, 60 seconds a minute.
constexpr u32 LEAD_IN = 150u, PER_MINUTE = 4500u, PER_SECOND = 75u, TEN = 10u, TEN_SECONDS = 750u;
constexpr u32 BREAK_DIV0 = 7u;

// DIV rs, rt: quotient in lo, remainder in hi, the divide latency.
inline void div_s(CPUState* cpu, u32 rs, u32 rt) {
    const PsxHiLo r = psx_div(R(rs), R(rt));
    cpu->hi = r.hi;
    cpu->lo = r.lo;
    psx_muldiv_set(cpu, PSX_DIV_LATENCY);
}
inline void mflo(CPUState* cpu, u32 rd) {
    psx_muldiv_stall(cpu);
    psx_cu_set(cpu, rd, cpu->lo);
}
inline void mfhi(CPUState* cpu, u32 rd) {
    psx_muldiv_stall(cpu);
    psx_cu_set(cpu, rd, cpu->hi);
}
// A system call at pc with a0 = number.
inline int syscall_at(CPUState* cpu, u32 pc, u32 number) {
    R(A0) = number;
    psx_cu_insn(cpu, pc, 0);
    cpu->pc = pc;
    return psx_syscall(cpu, 0);
}
}  // namespace

// Event teardown: closes the five events inside a critical section it does
// not leave, then kernel call A0:A3h as a tail call.
void VidaVIVO_func_1FC02DEC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC02DEC);
    BOOT_BLOCK(cpu, 0xBFC02DEC, 11);
    R(SP) -= 24u;
    SW(0xBFC02DF0, R(SP) + 20u, RA, SP);
    SW(0xBFC02DF4, R(SP) + 16u, S0, SP);
    if (syscall_at(cpu, 0xBFC02DFC, SYS_ENTER_CRITICAL)) PSX_FN_EXIT();
    R(S0) = KCALL_B0;
    LW(0xBFC02E08, EV_DMA_END, A0, ZERO);
    PSX_CYC_ESTIMATE(11);
    PSX_KCALL(cpu, S0, KCALL_B0, B0_CLOSE_EVENT, 0xBFC02E18);
    BOOT_BLOCK(cpu, 0xBFC02E18, 4);
    LW(0xBFC02E1C, EV_DONE, A0, ZERO);
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, S0, KCALL_B0, B0_CLOSE_EVENT, 0xBFC02E28);
    BOOT_BLOCK(cpu, 0xBFC02E28, 4);
    LW(0xBFC02E2C, EV_DATA, A0, ZERO);
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, S0, KCALL_B0, B0_CLOSE_EVENT, 0xBFC02E38);
    BOOT_BLOCK(cpu, 0xBFC02E38, 4);
    LW(0xBFC02E3C, EV_READ_FAIL, A0, ZERO);
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, S0, KCALL_B0, B0_CLOSE_EVENT, 0xBFC02E48);
    BOOT_BLOCK(cpu, 0xBFC02E48, 4);
    LW(0xBFC02E4C, EV_ERROR, A0, ZERO);
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, S0, KCALL_B0, B0_CLOSE_EVENT, 0xBFC02E58);
    BOOT_BLOCK(cpu, 0xBFC02E58, 6);
    LW(0xBFC02E58, R(SP) + 20u, RA, SP);
    LW(0xBFC02E5C, R(SP) + 16u, S0, SP);
    psx_cu_set(cpu, T0, KCALL_A0);
    R(T1) = A0_DRIVE_UNHOOK;
    PSX_CYC_ESTIMATE(6);
    PSX_JUMP_REG_BEGIN(R(T0))
        R(SP) += 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Event set-up: kernel call A0:A2h, then the five events opened (each
// handle stored right after its call) and enabled, the critical section
// left and the current directory emptied. v0 = 0.
void VidaVIVO_func_1FC02E70(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC02E70);
    BOOT_BLOCK(cpu, 0xBFC02E70, 12);
    R(SP) -= 48u;
    SW(0xBFC02E74, R(SP) + 44u, RA, SP);
    SW(0xBFC02E78, R(SP) + 40u, S5, SP);
    SW(0xBFC02E7C, R(SP) + 36u, S4, SP);
    SW(0xBFC02E80, R(SP) + 32u, S3, SP);
    SW(0xBFC02E84, R(SP) + 28u, S2, SP);
    SW(0xBFC02E88, R(SP) + 24u, S1, SP);
    SW(0xBFC02E8C, R(SP) + 20u, S0, SP);
    R(S0) = KCALL_B0;
    R(S1) = 0;
    R(S2) = 0;
    R(S3) = 0;
    R(S4) = 0;
    R(S5) = 0;
    PSX_CYC_ESTIMATE(12);
    PSX_KCALL(cpu, T2, KCALL_A0, A0_DRIVE_HOOK, 0xBFC02EA0);
    BOOT_BLOCK(cpu, 0xBFC02EA0, 8);
    R(A0) = EV_CLASS;
    R(A1) = SPEC_DMA_END;
    R(A2) = EV_MODE_MARK;
    R(A3) = 0;
    PSX_CYC_ESTIMATE(8);
    PSX_KCALL(cpu, S0, KCALL_B0, B0_OPEN_EVENT, 0xBFC02EC0);
    BOOT_BLOCK(cpu, 0xBFC02EC0, 8);
    SW(0xBFC02EC0, R(S1) + EV_DMA_END, V0, S1);
    R(A0) = EV_CLASS;
    R(A1) = SPEC_DONE;
    R(A2) = EV_MODE_MARK;
    R(A3) = 0;
    PSX_CYC_ESTIMATE(8);
    PSX_KCALL(cpu, S0, KCALL_B0, B0_OPEN_EVENT, 0xBFC02EE0);
    BOOT_BLOCK(cpu, 0xBFC02EE0, 8);
    SW(0xBFC02EE0, R(S2) + EV_DONE, V0, S2);
    R(A0) = EV_CLASS;
    R(A1) = SPEC_DATA;
    R(A2) = EV_MODE_MARK;
    R(A3) = 0;
    PSX_CYC_ESTIMATE(8);
    PSX_KCALL(cpu, S0, KCALL_B0, B0_OPEN_EVENT, 0xBFC02F00);
    BOOT_BLOCK(cpu, 0xBFC02F00, 8);
    SW(0xBFC02F00, R(S3) + EV_DATA, V0, S3);
    R(A0) = EV_CLASS;
    R(A1) = SPEC_READ_FAIL;
    R(A2) = EV_MODE_MARK;
    R(A3) = 0;
    PSX_CYC_ESTIMATE(8);
    PSX_KCALL(cpu, S0, KCALL_B0, B0_OPEN_EVENT, 0xBFC02F20);
    BOOT_BLOCK(cpu, 0xBFC02F20, 8);
    SW(0xBFC02F20, R(S4) + EV_READ_FAIL, V0, S4);
    R(A0) = EV_CLASS;
    R(A1) = SPEC_ERROR;
    R(A2) = EV_MODE_MARK;
    R(A3) = 0;
    PSX_CYC_ESTIMATE(8);
    PSX_KCALL(cpu, S0, KCALL_B0, B0_OPEN_EVENT, 0xBFC02F40);
    BOOT_BLOCK(cpu, 0xBFC02F40, 5);  // the five enabled
    SW(0xBFC02F40, R(S5) + EV_ERROR, V0, S5);
    LW(0xBFC02F44, R(S1) + EV_DMA_END, A0, S1);
    PSX_CYC_ESTIMATE(5);
    PSX_KCALL(cpu, S0, KCALL_B0, B0_ENABLE_EVENT, 0xBFC02F54);
    BOOT_BLOCK(cpu, 0xBFC02F54, 3);
    LW(0xBFC02F54, R(S2) + EV_DONE, A0, S2);
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, S0, KCALL_B0, B0_ENABLE_EVENT, 0xBFC02F60);
    BOOT_BLOCK(cpu, 0xBFC02F60, 3);
    LW(0xBFC02F60, R(S3) + EV_DATA, A0, S3);
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, S0, KCALL_B0, B0_ENABLE_EVENT, 0xBFC02F6C);
    BOOT_BLOCK(cpu, 0xBFC02F6C, 3);
    LW(0xBFC02F6C, R(S4) + EV_READ_FAIL, A0, S4);
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, S0, KCALL_B0, B0_ENABLE_EVENT, 0xBFC02F78);
    BOOT_BLOCK(cpu, 0xBFC02F78, 3);
    LW(0xBFC02F78, R(S5) + EV_ERROR, A0, S5);
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, S0, KCALL_B0, B0_ENABLE_EVENT, 0xBFC02F84);
    BOOT_BLOCK(cpu, 0xBFC02F84, 13);  // out of the critical section; no current directory
    if (syscall_at(cpu, 0xBFC02F88, SYS_LEAVE_CRITICAL)) PSX_FN_EXIT();
    psx_bh_sb(cpu, 0xBFC02F8C, CURRENT_DIR, ZERO, ZERO);
    LW(0xBFC02F90, R(SP) + 44u, RA, SP);
    LW(0xBFC02F94, R(SP) + 40u, S5, SP);
    LW(0xBFC02F98, R(SP) + 36u, S4, SP);
    LW(0xBFC02F9C, R(SP) + 32u, S3, SP);
    LW(0xBFC02FA0, R(SP) + 28u, S2, SP);
    LW(0xBFC02FA4, R(SP) + 24u, S1, SP);
    LW(0xBFC02FA8, R(SP) + 20u, S0, SP);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(13);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 48u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Start-up: the events, the drive started (A0:95h asked until it answers
// non-zero), a busy-wait of 49,999 passes, then the volume mount, whose
// result goes straight back to the caller.
void VidaVIVO_func_1FC02FB8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC02FB8);
    BOOT_BLOCK(cpu, 0xBFC02FB8, 5);
    R(SP) -= 24u;
    SW(0xBFC02FBC, R(SP) + 16u, S0, SP);
    SW(0xBFC02FC0, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_EVENT_SETUP, 0xBFC02FCC);
    BOOT_BLOCK(cpu, 0xBFC02FCC, 3);
    R(S0) = KCALL_A0;
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, S0, KCALL_A0, A0_DRIVE_START, 0xBFC02FD8);
    BOOT_BLOCK(cpu, 0xBFC02FD8, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC02FCC);
    PSX_GOTO(cpu, 0xBFC02FE0);
    BOOT_BLOCK(cpu, 0xBFC02FE0, 1);
    R(V0) = START_WAIT;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC02FE4);
    BOOT_BLOCK(cpu, 0xBFC02FE4, 3);  // the busy-wait
    R(V0) -= 1u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC02FE4);
    PSX_GOTO(cpu, 0xBFC02FF0);
    BOOT_BLOCK(cpu, 0xBFC02FF0, 4);
    LW(0xBFC02FF0, R(SP) + 16u, S0, SP);
    LW(0xBFC02FF4, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(4);
    R(SP) += 24u;
    PSX_LEAVE(cpu, ROM_MOUNT);
    PSX_FN_END();
}

// Status wait: the drive's status byte (0-255), or -1 after the report of
// nine refused requests or of the error event.
void VidaVIVO_func_1FC03000(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC03000);
    BOOT_BLOCK(cpu, 0xBFC03000, 7);
    R(SP) -= 40u;
    SW(0xBFC03004, R(SP) + 24u, S0, SP);
    SW(0xBFC03008, R(SP) + 28u, S1, SP);
    SW(0xBFC0300C, R(SP) + 32u, S2, SP);
    SW(0xBFC03010, R(SP) + 36u, RA, SP);
    R(S0) = KCALL_A0;
    R(S1) = STATUS_CALLS;
    PSX_CYC_ESTIMATE(7);
    PSX_RUN_ON(cpu, 0xBFC0301C);
    BOOT_BLOCK(cpu, 0xBFC0301C, 3);  // the status request
    R(A0) = R(SP) + 16u;
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, S0, KCALL_A0, A0_STATUS, 0xBFC03028);
    BOOT_BLOCK(cpu, 0xBFC03028, 3);
    R(S1) -= 1u;
    PSX_CYC_ESTIMATE(3);
    {
        const bool accepted = R(V0) != 0;
        R(S2) = KCALL_B0;
        if (accepted) PSX_GOTO(cpu, 0xBFC03040);
    }
    PSX_GOTO(cpu, 0xBFC03034);
    BOOT_BLOCK(cpu, 0xBFC03034, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(S1) != 0) PSX_GOTO(cpu, 0xBFC0301C);
    PSX_GOTO(cpu, 0xBFC0303C);
    BOOT_BLOCK(cpu, 0xBFC0303C, 1);  // nine refusals
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC03078);
    BOOT_BLOCK(cpu, 0xBFC03040, 3);  // the done event
    LW(0xBFC03040, EV_DONE, A0, ZERO);
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, S2, KCALL_B0, B0_TEST_EVENT, 0xBFC0304C);
    BOOT_BLOCK(cpu, 0xBFC0304C, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC03090);
    PSX_GOTO(cpu, 0xBFC03054);
    BOOT_BLOCK(cpu, 0xBFC03054, 1);
    psx_bh_lbu(cpu, R(SP) + 16u, V0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC03058);
    BOOT_BLOCK(cpu, 0xBFC03058, 6);
    LW(0xBFC03058, R(SP) + 36u, RA, SP);
    LW(0xBFC0305C, R(SP) + 32u, S2, SP);
    LW(0xBFC03060, R(SP) + 28u, S1, SP);
    LW(0xBFC03064, R(SP) + 24u, S0, SP);
    PSX_CYC_ESTIMATE(6);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 40u;
    PSX_JUMP_REG_END(cpu)
    BOOT_BLOCK(cpu, 0xBFC03078, 4);
    R(A0) = REPORT_CLASS;
    R(A1) = ERR_STATUS_REFUSED;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, S0, KCALL_A0, A0_REPORT, 0xBFC03088);
    BOOT_BLOCK(cpu, 0xBFC03088, 2);
    PSX_CYC_ESTIMATE(2);
    R(V0) = NEG1;
    PSX_GOTO(cpu, 0xBFC03058);
    BOOT_BLOCK(cpu, 0xBFC03090, 3);  // the error event
    LW(0xBFC03090, EV_ERROR, A0, ZERO);
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, S2, KCALL_B0, B0_TEST_EVENT, 0xBFC0309C);
    BOOT_BLOCK(cpu, 0xBFC0309C, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC03040);
    PSX_GOTO(cpu, 0xBFC030A4);
    BOOT_BLOCK(cpu, 0xBFC030A4, 4);
    R(A0) = REPORT_CLASS;
    R(A1) = ERR_STATUS;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, S0, KCALL_A0, A0_REPORT, 0xBFC030B4);
    BOOT_BLOCK(cpu, 0xBFC030B4, 2);
    PSX_CYC_ESTIMATE(2);
    R(V0) = NEG1;
    PSX_GOTO(cpu, 0xBFC03058);
    PSX_FN_END();
}

// Sector read (a0 = count, a1 = first logical sector, a2 = buffer): the
// count, or -1 after its report. The location is built once in packed BCD;
// each of up to ten attempts locates (99,999 refusals allowed), waits, reads
// (99,999 refusals allowed) and waits for done, error or read failure.
void VidaVIVO_func_1FC03A78(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC03A78);
    BOOT_BLOCK(cpu, 0xBFC03A78, 16);
    R(SP) -= 64u;
    SW(0xBFC03A7C, R(SP) + 28u, S0, SP);
    SW(0xBFC03A80, R(SP) + 32u, S1, SP);
    SW(0xBFC03A84, R(SP) + 36u, S2, SP);
    SW(0xBFC03A88, R(SP) + 40u, S3, SP);
    SW(0xBFC03A8C, R(SP) + 44u, S4, SP);
    SW(0xBFC03A90, R(SP) + 48u, S5, SP);
    SW(0xBFC03A94, R(SP) + 52u, S6, SP);
    SW(0xBFC03A98, R(SP) + 56u, S7, SP);
    SW(0xBFC03A9C, R(SP) + 60u, RA, SP);
    SW(0xBFC03AA0, R(SP) + 72u, A2, SP);
    R(T0) = R(A1) + LEAD_IN;
    R(AT) = PER_MINUTE;
    div_s(cpu, T0, AT);
    PSX_CYC_ESTIMATE(16);
    {
        const bool nonzero = R(AT) != 0;
        R(S2) = READ_ATTEMPTS;
        if (nonzero) PSX_GOTO(cpu, 0xBFC03ABC);
    }
    PSX_GOTO(cpu, 0xBFC03AB8);
    BOOT_BLOCK(cpu, 0xBFC03AB8, 1);
    psx_break(cpu, BREAK_DIV0, 0xBFC03AB8);
    PSX_FN_EXIT();
    BOOT_BLOCK(cpu, 0xBFC03ABC, 6);  // minute and rest
    mflo(cpu, T1);
    mfhi(cpu, T2);
    R(AT) = TEN;
    div_s(cpu, T1, AT);
    PSX_CYC_ESTIMATE(6);
    {
        const bool nonzero = R(AT) != 0;
        R(S3) = KCALL_A0;
        if (nonzero) PSX_GOTO(cpu, 0xBFC03AD8);
    }
    PSX_GOTO(cpu, 0xBFC03AD4);
    BOOT_BLOCK(cpu, 0xBFC03AD4, 1);
    psx_break(cpu, BREAK_DIV0, 0xBFC03AD4);
    PSX_FN_EXIT();
    BOOT_BLOCK(cpu, 0xBFC03AD8, 8);  // the minute byte; second and frame
    mflo(cpu, T3);
    mfhi(cpu, T4);
    R(T3) = (R(T3) << 4) + R(T4);
    R(AT) = PER_SECOND;
    div_s(cpu, T2, AT);
    PSX_CYC_ESTIMATE(8);
    {
        const bool nonzero = R(AT) != 0;
        psx_bh_sb(cpu, 0xBFC03AF4, R(SP) + 16u, T3, SP);
        if (nonzero) PSX_GOTO(cpu, 0xBFC03AFC);
    }
    PSX_GOTO(cpu, 0xBFC03AF8);
    BOOT_BLOCK(cpu, 0xBFC03AF8, 1);
    psx_break(cpu, BREAK_DIV0, 0xBFC03AF8);
    PSX_FN_EXIT();
    BOOT_BLOCK(cpu, 0xBFC03AFC, 6);
    mflo(cpu, T5);
    mfhi(cpu, T6);
    R(AT) = TEN;
    div_s(cpu, T5, AT);
    PSX_CYC_ESTIMATE(6);
    {
        const bool nonzero = R(AT) != 0;
        R(S4) = KCALL_B0;
        if (nonzero) PSX_GOTO(cpu, 0xBFC03B18);
    }
    PSX_GOTO(cpu, 0xBFC03B14);
    BOOT_BLOCK(cpu, 0xBFC03B14, 1);
    psx_break(cpu, BREAK_DIV0, 0xBFC03B14);
    PSX_FN_EXIT();
    BOOT_BLOCK(cpu, 0xBFC03B18, 5);  // the second's units; its tens from the rest
    mfhi(cpu, T7);
    R(AT) = TEN_SECONDS;
    div_s(cpu, T2, AT);
    PSX_CYC_ESTIMATE(5);
    {
        const bool nonzero = R(AT) != 0;
        R(S0) = R(A0);
        if (nonzero) PSX_GOTO(cpu, 0xBFC03B30);
    }
    PSX_GOTO(cpu, 0xBFC03B2C);
    BOOT_BLOCK(cpu, 0xBFC03B2C, 1);
    psx_break(cpu, BREAK_DIV0, 0xBFC03B2C);
    PSX_FN_EXIT();
    BOOT_BLOCK(cpu, 0xBFC03B30, 5);
    mflo(cpu, T8);
    R(AT) = TEN;
    div_s(cpu, T6, AT);
    PSX_CYC_ESTIMATE(5);
    {
        const bool nonzero = R(AT) != 0;
        R(T8) <<= 4;
        if (nonzero) PSX_GOTO(cpu, 0xBFC03B48);
    }
    PSX_GOTO(cpu, 0xBFC03B44);
    BOOT_BLOCK(cpu, 0xBFC03B44, 1);
    psx_break(cpu, BREAK_DIV0, 0xBFC03B44);
    PSX_FN_EXIT();
    BOOT_BLOCK(cpu, 0xBFC03B48, 7);  // the second and frame bytes
    R(T8) += R(T7);
    psx_bh_sb(cpu, 0xBFC03B4C, R(SP) + 17u, T8, SP);
    mflo(cpu, T0);
    mfhi(cpu, T1);
    R(T0) = (R(T0) << 4) + R(T1);
    psx_bh_sb(cpu, 0xBFC03B60, R(SP) + 18u, T0, SP);
    PSX_CYC_ESTIMATE(7);
    PSX_RUN_ON(cpu, 0xBFC03B64);
    BOOT_BLOCK(cpu, 0xBFC03B64, 2);  // an attempt: locate
    R(S1) = REFUSAL_BUDGET;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC03B6C);
    BOOT_BLOCK(cpu, 0xBFC03B6C, 3);
    R(A0) = R(SP) + 16u;
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, S3, KCALL_A0, A0_LOCATE, 0xBFC03B78);
    BOOT_BLOCK(cpu, 0xBFC03B78, 3);
    R(S1) -= 1u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC03B90);
    PSX_GOTO(cpu, 0xBFC03B84);
    BOOT_BLOCK(cpu, 0xBFC03B84, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(S1) == 0) PSX_GOTO(cpu, 0xBFC03C28);
    PSX_GOTO(cpu, 0xBFC03B8C);
    BOOT_BLOCK(cpu, 0xBFC03B8C, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC03B6C);
    BOOT_BLOCK(cpu, 0xBFC03B90, 3);  // locate: the done event
    LW(0xBFC03B90, EV_DONE, A0, ZERO);
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, S4, KCALL_B0, B0_TEST_EVENT, 0xBFC03B9C);
    BOOT_BLOCK(cpu, 0xBFC03B9C, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC03C6C);
    PSX_GOTO(cpu, 0xBFC03BA4);
    BOOT_BLOCK(cpu, 0xBFC03BA4, 2);  // read
    R(S1) = REFUSAL_BUDGET;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC03BAC);
    BOOT_BLOCK(cpu, 0xBFC03BAC, 6);
    R(A0) = R(S0);
    LW(0xBFC03BB0, R(SP) + 72u, A1, SP);
    R(A2) = READ_MODE;
    PSX_CYC_ESTIMATE(6);
    PSX_KCALL(cpu, S3, KCALL_A0, A0_READ, 0xBFC03BC4);
    BOOT_BLOCK(cpu, 0xBFC03BC4, 3);
    R(S1) -= 1u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC03BDC);
    PSX_GOTO(cpu, 0xBFC03BD0);
    BOOT_BLOCK(cpu, 0xBFC03BD0, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(S1) != 0) PSX_GOTO(cpu, 0xBFC03BAC);
    PSX_GOTO(cpu, 0xBFC03BD8);
    BOOT_BLOCK(cpu, 0xBFC03BD8, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC03CA0);
    BOOT_BLOCK(cpu, 0xBFC03BDC, 3);  // read: done, error, read failure
    LW(0xBFC03BDC, EV_DONE, A0, ZERO);
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, S4, KCALL_B0, B0_TEST_EVENT, 0xBFC03BE8);
    BOOT_BLOCK(cpu, 0xBFC03BE8, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC03C20);
    PSX_GOTO(cpu, 0xBFC03BF0);
    BOOT_BLOCK(cpu, 0xBFC03BF0, 3);
    LW(0xBFC03BF0, EV_ERROR, A0, ZERO);
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, S4, KCALL_B0, B0_TEST_EVENT, 0xBFC03BFC);
    BOOT_BLOCK(cpu, 0xBFC03BFC, 2);
    PSX_CYC_ESTIMATE(2);
    {
        const bool error = R(V0) != 0;
        R(A0) = REPORT_CLASS;
        if (error) PSX_GOTO(cpu, 0xBFC03CC0);
    }
    PSX_GOTO(cpu, 0xBFC03C04);
    BOOT_BLOCK(cpu, 0xBFC03C04, 3);
    LW(0xBFC03C04, EV_READ_FAIL, A0, ZERO);
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, S4, KCALL_B0, B0_TEST_EVENT, 0xBFC03C10);
    BOOT_BLOCK(cpu, 0xBFC03C10, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC03BDC);
    PSX_GOTO(cpu, 0xBFC03C18);
    BOOT_BLOCK(cpu, 0xBFC03C18, 2);  // read failure
    PSX_CYC_ESTIMATE(2);
    R(A1) = ERR_READ_FAIL;
    PSX_GOTO(cpu, 0xBFC03C84);
    BOOT_BLOCK(cpu, 0xBFC03C20, 2);  // done: the count
    PSX_CYC_ESTIMATE(2);
    R(V0) = R(S0);
    PSX_GOTO(cpu, 0xBFC03C40);
    BOOT_BLOCK(cpu, 0xBFC03C28, 4);  // the locate refused 99,999 times
    R(A0) = REPORT_CLASS;
    R(A1) = ERR_LOCATE_REFUSED;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, S3, KCALL_A0, A0_REPORT, 0xBFC03C38);
    BOOT_BLOCK(cpu, 0xBFC03C38, 2);
    PSX_CYC_ESTIMATE(2);
    R(V0) = NEG1;
    PSX_GOTO(cpu, 0xBFC03C40);
    BOOT_BLOCK(cpu, 0xBFC03C40, 11);
    LW(0xBFC03C40, R(SP) + 60u, RA, SP);
    LW(0xBFC03C44, R(SP) + 56u, S7, SP);
    LW(0xBFC03C48, R(SP) + 52u, S6, SP);
    LW(0xBFC03C4C, R(SP) + 48u, S5, SP);
    LW(0xBFC03C50, R(SP) + 44u, S4, SP);
    LW(0xBFC03C54, R(SP) + 40u, S3, SP);
    LW(0xBFC03C58, R(SP) + 36u, S2, SP);
    LW(0xBFC03C5C, R(SP) + 32u, S1, SP);
    LW(0xBFC03C60, R(SP) + 28u, S0, SP);
    PSX_CYC_ESTIMATE(11);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 64u;
    PSX_JUMP_REG_END(cpu)
    BOOT_BLOCK(cpu, 0xBFC03C6C, 3);  // locate: the error event
    LW(0xBFC03C6C, EV_ERROR, A0, ZERO);
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, S4, KCALL_B0, B0_TEST_EVENT, 0xBFC03C78);
    BOOT_BLOCK(cpu, 0xBFC03C78, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC03B90);
    PSX_GOTO(cpu, 0xBFC03C80);
    BOOT_BLOCK(cpu, 0xBFC03C80, 1);
    R(A1) = ERR_READ;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC03C84);
    BOOT_BLOCK(cpu, 0xBFC03C84, 3);  // the report of a1, then -1
    R(A0) = REPORT_CLASS;
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, S3, KCALL_A0, A0_REPORT, 0xBFC03C90);
    BOOT_BLOCK(cpu, 0xBFC03C90, 2);
    PSX_CYC_ESTIMATE(2);
    R(V0) = NEG1;
    PSX_GOTO(cpu, 0xBFC03C40);
    BOOT_BLOCK(cpu, 0xBFC03CA0, 4);  // the read refused 99,999 times
    R(A0) = REPORT_CLASS;
    R(A1) = ERR_READ;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, S3, KCALL_A0, A0_REPORT, 0xBFC03CB0);
    BOOT_BLOCK(cpu, 0xBFC03CB0, 2);
    PSX_CYC_ESTIMATE(2);
    R(V0) = NEG1;
    PSX_GOTO(cpu, 0xBFC03C40);
    BOOT_BLOCK(cpu, 0xBFC03CC0, 4);  // an attempt ended with the error event
    R(A1) = ERR_ATTEMPT;
    R(S2) -= 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, S3, KCALL_A0, A0_REPORT, 0xBFC03CD0);
    BOOT_BLOCK(cpu, 0xBFC03CD0, 2);
    PSX_CYC_ESTIMATE(2);
    {
        const bool again = R(S2) != 0;
        R(A0) = REPORT_CLASS;
        if (again) PSX_GOTO(cpu, 0xBFC03B64);
    }
    PSX_GOTO(cpu, 0xBFC03CD8);
    BOOT_BLOCK(cpu, 0xBFC03CD8, 3);  // ten attempts failed
    R(A1) = ERR_READ;
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, S3, KCALL_A0, A0_REPORT, 0xBFC03CE4);
    BOOT_BLOCK(cpu, 0xBFC03CE4, 2);
    PSX_CYC_ESTIMATE(2);
    R(V0) = NEG1;
    PSX_GOTO(cpu, 0xBFC03C40);
    PSX_FN_END();
}

// Result bytes (a0, a1): the driver's first result byte to a0, its second
// to a1; v0 = the second.
void VidaVIVO_func_1FC03CEC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC03CEC);
    BOOT_BLOCK(cpu, 0xBFC03CEC, 6);
    psx_bh_lbu(cpu, RESULT_FIRST, V0, ZERO);
    psx_bh_sb(cpu, 0xBFC03CF0, R(A0), V0, A0);
    psx_bh_lbu(cpu, RESULT_SECOND, V0, ZERO);
    PSX_CYC_ESTIMATE(6);
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sb(cpu, 0xBFC03D00, R(A1), V0, A1);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Acknowledge flag (a0 = index, a1 = value): the flag word's old value; the
// index is not checked.
void VidaVIVO_func_1FC03D0C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC03D0C);
    BOOT_BLOCK(cpu, 0xBFC03D0C, 5);
    R(T0) = ACK_FLAGS + (R(A0) << 2);
    LW(0xBFC03D14, R(T0), V0, T0);
    PSX_CYC_ESTIMATE(5);
    PSX_JUMP_REG_BEGIN(R(RA))
        SW(0xBFC03D1C, R(T0), A1, T0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Installer: the CD-ROM node, then the DMA node, each pushed at the head of
// the priority-0 interrupt chain (the second push as a tail call).
void VidaVIVO_func_1FC03D28(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC03D28);
    BOOT_BLOCK(cpu, 0xBFC03D28, 15);
    R(SP) -= 24u;
    SW(0xBFC03D2C, R(SP) + 20u, RA, SP);
    R(T0) = CD_ACK;
    R(T3) = CD_IRQ;
    SW(0xBFC03D38, NODE_CD + 0u, ZERO, ZERO);
    SW(0xBFC03D3C, NODE_CD + 4u, T0, ZERO);
    SW(0xBFC03D40, NODE_CD + 8u, T3, ZERO);
    R(A0) = 0;
    R(A1) = NODE_CD;
    PSX_CYC_ESTIMATE(15);
    PSX_KCALL(cpu, T2, KCALL_C0, C0_ADD_NODE, 0xBFC03D64);
    BOOT_BLOCK(cpu, 0xBFC03D64, 12);
    R(T0) = DMA_ACK;
    R(T3) = DMA_IRQ;
    SW(0xBFC03D6C, NODE_DMA + 0u, ZERO, ZERO);
    SW(0xBFC03D70, NODE_DMA + 4u, T0, ZERO);
    SW(0xBFC03D74, NODE_DMA + 8u, T3, ZERO);
    LW(0xBFC03D78, R(SP) + 20u, RA, SP);
    R(A0) = 0;
    R(A1) = NODE_DMA;
    psx_cu_set(cpu, T2, KCALL_C0);
    R(T1) = C0_ADD_NODE;
    PSX_CYC_ESTIMATE(12);
    PSX_JUMP_REG_BEGIN(R(T2))
        R(SP) += 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Remover: both nodes unlinked from the priority-0 chain (the second as a
// tail call).
void VidaVIVO_func_1FC03DA0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC03DA0);
    BOOT_BLOCK(cpu, 0xBFC03DA0, 8);
    R(SP) -= 24u;
    SW(0xBFC03DA4, R(SP) + 20u, RA, SP);
    R(A0) = 0;
    R(A1) = NODE_CD;
    PSX_CYC_ESTIMATE(8);
    PSX_KCALL(cpu, T2, KCALL_C0, C0_REMOVE_NODE, 0xBFC03DC0);
    BOOT_BLOCK(cpu, 0xBFC03DC0, 7);
    LW(0xBFC03DC0, R(SP) + 20u, RA, SP);
    R(A0) = 0;
    R(A1) = NODE_DMA;
    psx_cu_set(cpu, T2, KCALL_C0);
    R(T1) = C0_REMOVE_NODE;
    PSX_CYC_ESTIMATE(7);
    PSX_JUMP_REG_BEGIN(R(T2))
        R(SP) += 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
