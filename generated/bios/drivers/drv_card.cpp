// The RAM kernel's memory-card protocols over SIO0: the frame read step
// machine (0x2B5C and its 13 steps), the frame write step machine (0x2F44
// and its 10 steps), the card check (0x330C), the two port-state routines
// and the card service routine that runs one step per SIO0 interrupt and
// ends a transfer with its notification call and card event. The step
// tables are image data read at run time.
#include "drv_common.h"
#include "drv_card_rows.h"

using namespace psx_kernel;
using namespace psx_drv;

namespace {
constexpr u32 kIo = 0x1F800000u;
constexpr u32 kSioData = 0x1F801040u, kSioStat = 0x1F801044u, kSioCtrl = 0x1F80104Au;
constexpr u32 kCheckQuiet = 0x4BFCu, kDelayCount = 0x4C04u, kFrames = 0x4C08u, kCodes = 0x4C10u;
constexpr u32 kRoutines = 0x4C18u, kSums = 0x4C20u, kBuffers = 0x4C28u, kByteSwitch = 0x4C40u;
constexpr u32 kSkipFlags = 0x4C44u, kStep = 0x4C48u, kReqBytes = 0x4C4Cu, kOwnEvent = 0x4C50u;
constexpr u32 kEventPort = 0x4C54u, kCardPort = 0x4C58u, kBusy = 0x4C5Cu, kPortBits = 0x4C60u;
constexpr u32 kWriteFlags = 0xAE94u, kReadSend = 0xAE98u, kCardNode = 0xAEB0u;
constexpr u32 kReadTable = 0xBFC0A324u, kWriteTable = 0xBFC0A358u;
constexpr u32 kReadSteps = 13u, kWriteSteps = 10u;
constexpr u32 kCardClass = 0xF0000011u;
constexpr u32 kUnlink = 0x1EDCu;
constexpr u32 kFail = 0xFFFFFFFFu;

// One byte exchange of a step: the answer to the previous byte into rt,
// then the next byte sent (from register st).
inline void exchange(CPUState* cpu, u32 pc, u32 rt, u32 st) {
    psx_bh_lbu(cpu, kSioData, rt, V1);
    psx_bh_sb(cpu, rom(pc), kSioData, st, V1);
}
// The step's acknowledge: control |= 0x10, I_STAT := 0xFFFFFF7F.
inline void card_ack(CPUState* cpu, u32 pc) {
    psx_bh_lhu(cpu, kSioCtrl, T0, V1);
    R(T0) |= 0x10u;
    psx_bh_sh(cpu, rom(pc), kSioCtrl, T0, V1);
    R(T1) = kIoBase;
    sw_imm(cpu, pc + 8, kIStat, T0, 0xFFFFFF7Fu, T1);
}
// Step 1 of every routine: port select, control, the address byte.
inline void card_select(CPUState* cpu, u32 pc, u32 port_reg, u32 index_reg) {
    R(T2) = R(port_reg) != 0 ? 0x2000u : 0u;
    psx_bh_sw(cpu, rom(pc), kPortBits, T2, ZR);
    sh_imm(cpu, pc + 8, kSioCtrl, T0, 0x1003u | R(T2), V1);
    psx_bh_lw(cpu, kCodes + R(index_reg), T2, index_reg);
    psx_bh_lbu(cpu, kSioData, T0, V1);
    sb_imm(cpu, pc + 20, kSioData, T2, ((R(T2) & 0xFu) - 0x7Fu) & 0xFFu, V1);
    card_ack(cpu, pc + 24);
    sw_imm(cpu, pc + 40, kBusy, T0, 1u, ZR);
}
}  // namespace

// ===========================================================================
// Frame read (0x2B5C): a0 = port, a2 = 4 * port, a3 = 0, v0 = frame number,
// v1 = 0x1F800000 at every step routine; results 0, 1 or -1 in v0.
// ===========================================================================
void VidaVIVO_func_00002B5C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002B5C);
    PSX_BH_BLOCK(cpu, 0xBFC20B30, 13);
    psx_bh_lw(cpu, kCardPort, A0, ZR);
    psx_bh_lw(cpu, kStep, T0, ZR);
    R(A2) = R(A0) << 2;
    R(A3) = 0;
    PSX_BH_LW_CHECKED(cpu, rom(0x2B70), kFrames + R(A2), V0, A2);
    PSX_CYC_ESTIMATE(5);
    if (R(T0) - 1u >= kReadSteps) PSX_LEAVE(cpu, 0x2F38u);
    PSX_GOTO(cpu, 0xBFC20B64);
    PSX_BH_BLOCK(cpu, 0xBFC20B64, 7);
    PSX_BH_LW_CHECKED(cpu, rom(0x2B9C), kReadTable + ((R(T0) - 1u) << 2), A1, T0);
    R(V1) = kIo;
    PSX_CYC_ESTIMATE(5);
    PSX_LEAVE(cpu, R(A1));
    PSX_FN_END();
}

// Step 1: address byte 0x81 + slot; transfer in progress.
void VidaVIVO_func_00002BAC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002BAC);
    PSX_BH_BLOCK(cpu, 0xBFC20B80, 25);
    card_select(cpu, 0x2BB4, A0, A2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(6);
    PSX_LEAVE(cpu, R(RA));
    PSX_BH_BLOCK(cpu, 0xBFC20BE4, 2);  // return 0
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// Step 2: the read command 'R'.
void VidaVIVO_func_00002C18(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002C18);
    PSX_BH_BLOCK(cpu, 0xBFC20BEC, 4);
    R(T2) = 0x52u;
    exchange(cpu, 0x2C20, T0, T2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC20BFC);
    PSX_BH_BLOCK(cpu, 0xBFC20BFC, 9);  // acknowledge, return 0
    card_ack(cpu, 0x2C28);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// Step 3: the flag byte; a new card (bit 3) is reported here.
void VidaVIVO_func_00002C4C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002C4C);
    PSX_BH_BLOCK(cpu, 0xBFC20C20, 15);
    exchange(cpu, 0x2C50, A1, ZR);
    card_ack(cpu, 0x2C54);
    psx_bh_lw(cpu, kSkipFlags, V0, ZR);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC20C5C);
    PSX_GOTO(cpu, 0xBFC20C68);
    PSX_BH_BLOCK(cpu, 0xBFC20C5C, 3);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(RA));
    PSX_BH_BLOCK(cpu, 0xBFC20C68, 14);
    PSX_CYC_ESTIMATE(2);
    if ((R(A1) & 0x08u) == 0) PSX_GOTO(cpu, 0xBFC20C5C);
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, rom(0x2CA4), R(SP) + 0x14u, RA, SP);
    sb_imm(cpu, 0x2CAC, kReqBytes + R(A0), T0, 1u, A0);
    psx_bh_lw(cpu, kCardPort, T0, ZR);
    psx_bh_sw(cpu, rom(0x2CB8), kEventPort, T0, ZR);
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, T2, 0xA0, 0xAA, 0x2CCCu);
    PSX_BH_BLOCK(cpu, 0xBFC20CA0, 4);
    R(A0) = kCardClass;
    R(A1) = 0x2000u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kDeliverEvent, 0x2CDCu);
    PSX_BH_BLOCK(cpu, 0xBFC20CB0, 7);
    PSX_BH_LW_CHECKED(cpu, rom(0x2CDC), R(SP) + 0x14u, RA, SP);
    sw_imm(cpu, 0x2CE4, kOwnEvent, T0, 1u, ZR);
    R(V0) = kFail;
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x18u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Steps 4, 5, 8, 9: the answer must be the expected byte (0 or -1).
#define DRV_EXPECT_STEP(fn, entry, at, send_expr, expected)       \
    void fn(CPUState* cpu) {                                      \
        PSX_BIOS_FN_BEGIN(cpu, fn);                               \
        PSX_BH_BLOCK(cpu, entry, 12);                             \
        R(T2) = (send_expr);                                      \
        exchange(cpu, at, T3, T2);                                \
        card_ack(cpu, at + 4);                                    \
        R(V0) = R(T3) == (expected) ? 0u : kFail;                 \
        PSX_CYC_ESTIMATE(4);                                      \
        PSX_LEAVE(cpu, R(RA));                                    \
        PSX_FN_END();                                             \
    }
// Step 4: 0x5A; its tail 0x2D24 returns -v0 (v0 = 0 or 1).
void VidaVIVO_func_00002CF8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002CF8);
    PSX_BH_BLOCK(cpu, 0xBFC20CCC, 11);
    exchange(cpu, 0x2CFC, T3, ZR);
    card_ack(cpu, 0x2D00);
    R(V0) = R(T3) != 0x5Au ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0xBFC20CF8);
    PSX_BH_BLOCK(cpu, 0xBFC20CF8, 2);
    R(V0) = 0u - R(V0);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}
DRV_EXPECT_STEP(VidaVIVO_func_00002D88, 0xBFC20D5C, 0x2D8C, 0u, 0x5Cu)
DRV_EXPECT_STEP(VidaVIVO_func_00002DB8, 0xBFC20D8C, 0x2DBC, 0u, 0x5Du)
#undef DRV_EXPECT_STEP

// Step 5: the frame number's high byte; the answer must be 0x5D.
void VidaVIVO_func_00002D2C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002D2C);
    PSX_BH_BLOCK(cpu, 0xBFC20D00, 4);
    R(T2) = static_cast<u32>(static_cast<i32>(R(V0)) >> 8);
    exchange(cpu, 0x2D30, V0, T2);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC20D10);
    PSX_BH_BLOCK(cpu, 0xBFC20D10, 9);  // tail of step 5: acknowledge, then the 0x5D test on v0
    card_ack(cpu, 0x2D3C);
    R(V0) = R(V0) == 0x5Du ? 0u : kFail;
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// Steps 6 and 7: the frame number's low byte, then 0x00; no test.
void VidaVIVO_func_00002D60(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002D60);
    PSX_BH_BLOCK(cpu, 0xBFC20D34, 12);
    R(T2) = R(V0) & 0xFFu;
    exchange(cpu, 0x2D64, T3, T2);
    card_ack(cpu, 0x2D68);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

void VidaVIVO_func_00002D74(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002D74);
    PSX_BH_BLOCK(cpu, 0xBFC20D48, 12);
    exchange(cpu, 0x2D78, T3, ZR);
    card_ack(cpu, 0x2D7C);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// Step 10: the confirmed high byte; the checksum seeded.
void VidaVIVO_func_00002DCC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002DCC);
    PSX_BH_BLOCK(cpu, 0xBFC20DA0, 12);
    exchange(cpu, 0x2DD0, T3, ZR);
    card_ack(cpu, 0x2DD4);
    PSX_CYC_ESTIMATE(3);
    if (R(T3) != static_cast<u32>(static_cast<i32>(R(V0)) >> 8)) PSX_LEAVE(cpu, 0x2F38u);
    PSX_GOTO(cpu, 0xBFC20DD4);
    PSX_BH_BLOCK(cpu, 0xBFC20DD4, 10);
    R(T3) = (R(T3) ^ R(V0)) & 0xFFu;
    PSX_BH_SW_CHECKED(cpu, rom(0x2E08), kSums + R(A2), T3, A2);
    psx_bh_sb(cpu, rom(0x2E10), kReadSend + R(A0), ZR, A0);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// Step 11: the confirmed low byte; the byte handler takes the data bytes.
void VidaVIVO_func_00002E28(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002E28);
    PSX_BH_BLOCK(cpu, 0xBFC20DFC, 12);
    psx_bh_lbu(cpu, kReadSend + R(A0), T2, A0);
    exchange(cpu, 0x2E30, T3, T2);
    card_ack(cpu, 0x2E34);
    PSX_CYC_ESTIMATE(3);
    if (R(T3) != (R(V0) & 0xFFu)) PSX_LEAVE(cpu, 0x2F38u);
    PSX_GOTO(cpu, 0xBFC20E3C);
    PSX_BH_BLOCK(cpu, 0xBFC20E3C, 3);
    sw_imm(cpu, 0x2E6C, kByteSwitch, T0, 1u, ZR);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// Step 12: data byte 128 stored and summed.
void VidaVIVO_func_00002E74(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002E74);
    PSX_BH_BLOCK(cpu, 0xBFC20E48, 23);
    exchange(cpu, 0x2E78, T3, ZR);
    card_ack(cpu, 0x2E7C);
    PSX_BH_LW_CHECKED(cpu, rom(0x2E90), kBuffers + R(A2), T2, A2);
    psx_bh_sb(cpu, rom(0x2E98), R(T2) + 0x7Fu, T3, T2);
    PSX_BH_LW_CHECKED(cpu, rom(0x2EA0), kSums + R(A2), T2, A2);
    R(T2) ^= R(T3);
    PSX_BH_SW_CHECKED(cpu, rom(0x2EAC), kSums + R(A2), T2, A2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(6);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// Step 13: the checksum byte, then the end byte awaited in place ('G': 1).
void VidaVIVO_func_00002ED0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002ED0);
    PSX_BH_BLOCK(cpu, 0xBFC20EA4, 17);
    exchange(cpu, 0x2ED4, T3, ZR);
    card_ack(cpu, 0x2ED8);
    PSX_BH_LW_CHECKED(cpu, rom(0x2EF0), kSums + R(A2), T2, A2);
    PSX_CYC_ESTIMATE(4);
    if (R(T3) != R(T2)) PSX_GOTO(cpu, 0xBFC20F0C);
    PSX_GOTO(cpu, 0xBFC20EE8);
    PSX_BH_BLOCK(cpu, 0xBFC20EE8, 5);  // the end byte raises no interrupt: poll for it
    psx_bh_lhu(cpu, kSioStat, T0, V1);
    R(T0) &= 2u;
    PSX_CYC_ESTIMATE(3);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC20EE8);
    PSX_GOTO(cpu, 0xBFC20EFC);
    PSX_BH_BLOCK(cpu, 0xBFC20EFC, 4);
    psx_bh_lbu(cpu, kSioData, T3, V1);
    R(V0) = R(T3) == 0x47u ? 1u : kFail;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC20F10);
    PSX_BH_BLOCK(cpu, 0xBFC20F0C, 1);  // return -1
    R(V0) = kFail;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC20F10);
    PSX_BH_BLOCK(cpu, 0xBFC20F10, 2);  // return v0
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// ===========================================================================
// Frame write (0x2F44): a0 = port, a1 = 4 * port, a3 = 0, v0 = frame
// number, v1 = 0x1F800000 and a 0x18-byte frame (ra at +0x14) at every step.
// ===========================================================================
#define WR_RETURN(cpu, value)                                           \
    do {                                                                \
        R(V0) = (value);                                                \
        PSX_BH_LW_CHECKED(cpu, rom(0x3004), R(SP) + 0x14u, RA, SP);     \
        PSX_CYC_ESTIMATE(3);                                            \
        PSX_JUMP_REG_BEGIN(R(RA))                                       \
            R(SP) += 0x18u;                                             \
        PSX_JUMP_REG_END(cpu)                                           \
    } while (0)

void VidaVIVO_func_00002F44(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002F44);
    PSX_BH_BLOCK(cpu, 0xBFC20F18, 12);
    psx_bh_lw(cpu, kCardPort, A0, ZR);
    psx_bh_lw(cpu, kStep, V1, ZR);
    R(A1) = R(A0) << 2;
    R(A3) = 0;
    PSX_BH_LW_CHECKED(cpu, rom(0x2F58), kFrames + R(A1), V0, A1);
    PSX_CYC_ESTIMATE(5);
    if (R(V1) - 1u >= kWriteSteps) PSX_LEAVE(cpu, 0x3304u);
    PSX_GOTO(cpu, 0xBFC20F4C);
    PSX_BH_BLOCK(cpu, 0xBFC20F4C, 9);
    PSX_BH_LW_CHECKED(cpu, rom(0x2F84), kWriteTable + ((R(V1) - 1u) << 2), T2, V1);
    R(SP) -= 0x18u;
    R(V1) = kIo;
    PSX_BH_SW_CHECKED(cpu, rom(0x2F94), R(SP) + 0x14u, RA, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, R(T2));
    PSX_FN_END();
}

void VidaVIVO_func_00002F9C(CPUState* cpu) {  // step 1, and the steps' shared exits
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002F9C);
    PSX_BH_BLOCK(cpu, 0xBFC20F70, 25);
    card_select(cpu, 0x2FA4, A0, A1);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC20FD4);
    PSX_BH_BLOCK(cpu, 0xBFC20FD4, 1);  // v0 := 0
    R(V0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC20FD8);
    PSX_BH_BLOCK(cpu, 0xBFC20FD8, 1);  // the epilogue: ra back
    PSX_BH_LW_CHECKED(cpu, rom(0x3004), R(SP) + 0x14u, RA, SP);
    PSX_RUN_ON(cpu, 0xBFC20FDC);
    PSX_BH_BLOCK(cpu, 0xBFC20FDC, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC20FE0);
    PSX_BH_BLOCK(cpu, 0xBFC20FE0, 2);  // return, frame released in the delay slot
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x18u;
    PSX_JUMP_REG_END(cpu)
    PSX_BH_BLOCK(cpu, 0xBFC20FE4, 1);  // the delay slot entered on its own
    R(SP) += 0x18u;
    PSX_CYC_ESTIMATE(1);
    PSX_LEAVE(cpu, 0x3014u);
    PSX_FN_END();
}

void VidaVIVO_func_00003014(CPUState* cpu) {  // step 2: the write command 'W'
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00003014);
    PSX_BH_BLOCK(cpu, 0xBFC20FE8, 4);
    R(T2) = 0x57u;
    exchange(cpu, 0x3018, T3, T2);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC20FF8);
    PSX_BH_BLOCK(cpu, 0xBFC20FF8, 3);  // shared tail: acknowledge, return 0
    psx_bh_lhu(cpu, kSioCtrl, T0, V1);
    R(T0) |= 0x10u;
    PSX_RUN_ON(cpu, 0xBFC21004);
    PSX_BH_BLOCK(cpu, 0xBFC21004, 4);
    psx_bh_sh(cpu, rom(0x3030), kSioCtrl, T0, V1);
    R(T1) = kIoBase;
    sw_imm(cpu, 0x3038, kIStat, T0, 0xFFFFFF7Fu, T1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC21014);
    PSX_BH_BLOCK(cpu, 0xBFC21014, 2);
    PSX_CYC_ESTIMATE(2);
    WR_RETURN(cpu, 0u);
    PSX_FN_END();
}

void VidaVIVO_func_00003048(CPUState* cpu) {  // step 3: the flag byte, kept; a new card reported
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00003048);
    PSX_BH_BLOCK(cpu, 0xBFC2101C, 16);
    exchange(cpu, 0x304C, A1, ZR);
    card_ack(cpu, 0x3054);
    psx_bh_sb(cpu, rom(0x3078), kWriteFlags + R(A0), A1, A0);
    psx_bh_lw(cpu, kSkipFlags, T0, ZR);
    PSX_CYC_ESTIMATE(4);
    if (R(T0) != 0 || (R(A1) & 0x08u) == 0) WR_RETURN(cpu, 0u);
    sb_imm(cpu, 0x30A4, kReqBytes + R(A0), T0, 1u, A0);
    psx_bh_lw(cpu, kCardPort, T0, ZR);
    psx_bh_sw(cpu, rom(0x30B0), kEventPort, T0, ZR);
    R(A1) &= 0x08u;
    PSX_CYC_ESTIMATE(2);
    PSX_KCALL(cpu, T2, 0xA0, 0xAA, 0x30C8u);
    PSX_BH_BLOCK(cpu, 0xBFC2109C, 4);
    R(A0) = kCardClass;
    R(A1) = 0x2000u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kDeliverEvent, 0x30D8u);
    PSX_BH_BLOCK(cpu, 0xBFC210AC, 4);
    sw_imm(cpu, 0x30DC, kOwnEvent, T0, 1u, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC210B8);
    PSX_BH_BLOCK(cpu, 0xBFC210B8, 2);  // shared exit: -1
    WR_RETURN(cpu, kFail);
    PSX_FN_END();
}

void VidaVIVO_func_000030EC(CPUState* cpu) {  // step 4: 0x5A
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000030EC);
    PSX_BH_BLOCK(cpu, 0xBFC210C0, 12);
    exchange(cpu, 0x30F0, T3, ZR);
    card_ack(cpu, 0x30F4);
    R(V0) = R(T3) != 0x5Au ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0xBFC210EC);
    PSX_BH_BLOCK(cpu, 0xBFC210EC, 2);  // shared exit: 0 - v0
    WR_RETURN(cpu, 0u - R(V0));
    PSX_FN_END();
}

void VidaVIVO_func_00003120(CPUState* cpu) {  // step 5: high byte of the frame; 0x5D seeds the sum
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00003120);
    PSX_BH_BLOCK(cpu, 0xBFC210F4, 16);
    R(T2) = static_cast<u32>(static_cast<i32>(R(V0)) >> 8);
    exchange(cpu, 0x3124, A2, T2);
    card_ack(cpu, 0x3130);
    PSX_CYC_ESTIMATE(3);
    if (R(A2) != 0x5Du) WR_RETURN(cpu, kFail);
    PSX_BH_SW_CHECKED(cpu, rom(0x3158), kSums + R(A1), T2, A1);
    WR_RETURN(cpu, 0u);
    PSX_FN_END();
}

void VidaVIVO_func_00003168(CPUState* cpu) {  // step 6: low byte; the data phase begins
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00003168);
    PSX_BH_BLOCK(cpu, 0xBFC2113C, 20);
    R(T2) = R(V0) & 0xFFu;
    exchange(cpu, 0x316C, T3, T2);
    card_ack(cpu, 0x3178);
    PSX_BH_LW_CHECKED(cpu, rom(0x3194), kSums + R(A1), T3, A1);
    R(T3) ^= R(T2);
    PSX_BH_SW_CHECKED(cpu, rom(0x31A0), kSums + R(A1), T3, A1);
    sw_imm(cpu, 0x31A8, kByteSwitch, T0, 1u, ZR);
    PSX_CYC_ESTIMATE(3);
    WR_RETURN(cpu, 0u);
    PSX_FN_END();
}

void VidaVIVO_func_000031BC(CPUState* cpu) {  // step 7: the checksum
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000031BC);
    PSX_BH_BLOCK(cpu, 0xBFC21190, 14);
    psx_bh_lbu(cpu, kSioData, T3, V1);
    PSX_BH_LW_CHECKED(cpu, rom(0x31C4), kSums + R(A1), T2, A1);
    exchange(cpu, 0x31C8, T3, T2);
    PSX_CYC_ESTIMATE(1);
    PSX_LEAVE(cpu, 0x3024u);
    PSX_FN_END();
}

void VidaVIVO_func_000031E4(CPUState* cpu) {  // step 8
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000031E4);
    PSX_BH_BLOCK(cpu, 0xBFC211B8, 12);
    exchange(cpu, 0x31E8, T3, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_LEAVE(cpu, 0x3024u);
    PSX_FN_END();
}

void VidaVIVO_func_000031F8(CPUState* cpu) {  // step 9: 0x5C
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000031F8);
    PSX_BH_BLOCK(cpu, 0xBFC211CC, 12);
    exchange(cpu, 0x31FC, T3, ZR);
    card_ack(cpu, 0x3200);
    PSX_CYC_ESTIMATE(3);
    WR_RETURN(cpu, R(T3) == 0x5Cu ? 0u : kFail);
    PSX_FN_END();
}

// Step 10: 0x5D, then the end byte awaited in place; a write error the card
// flagged at step 3 is reported first.
void VidaVIVO_func_00003228(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00003228);
    PSX_BH_BLOCK(cpu, 0xBFC211FC, 12);
    exchange(cpu, 0x322C, A2, ZR);
    card_ack(cpu, 0x3230);
    PSX_CYC_ESTIMATE(3);
    if (R(A2) != 0x5Du) WR_RETURN(cpu, kFail);
    PSX_GOTO(cpu, 0xBFC21238);
    PSX_BH_BLOCK(cpu, 0xBFC21238, 5);
    psx_bh_lhu(cpu, kSioStat, T0, V1);
    R(T0) &= 2u;
    PSX_CYC_ESTIMATE(3);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC21238);
    PSX_GOTO(cpu, 0xBFC2124C);
    PSX_BH_BLOCK(cpu, 0xBFC2124C, 16);
    psx_bh_lw(cpu, kSkipFlags, T0, ZR);
    PSX_CYC_ESTIMATE(2);
    if (R(T0) != 0) PSX_GOTO(cpu, 0xBFC212BC);
    R(A0) = kWriteFlags + R(A0);
    psx_bh_lbu(cpu, R(A0), T0, A0);
    PSX_CYC_ESTIMATE(2);
    if ((R(T0) & 0x04u) == 0) PSX_GOTO(cpu, 0xBFC212BC);
    psx_bh_lw(cpu, kCardPort, T0, ZR);
    psx_bh_sw(cpu, rom(0x32A8), kEventPort, T0, ZR);
    sb_imm(cpu, 0x32B4, kReqBytes + R(T0), T2, 1u, T0);
    R(A1) = kIo;
    PSX_CYC_ESTIMATE(2);
    PSX_KCALL(cpu, T2, 0xA0, 0xAA, 0x32CCu);
    PSX_BH_BLOCK(cpu, 0xBFC212A0, 4);
    R(A0) = kCardClass;
    R(A1) = 0x8001u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kDeliverEvent, 0x32DCu);
    PSX_BH_BLOCK(cpu, 0xBFC212B0, 3);
    sw_imm(cpu, 0x32E0, kOwnEvent, T0, 1u, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC212BC);
    PSX_BH_BLOCK(cpu, 0xBFC212BC, 6);
    R(V1) = kIo;
    psx_bh_lbu(cpu, kSioData, T3, V1);
    PSX_CYC_ESTIMATE(3);
    WR_RETURN(cpu, R(T3) == 0x47u ? 1u : kFail);
    PSX_BH_BLOCK(cpu, 0xBFC212D8, 2);  // step outside 1..10: -1, no frame
    R(V0) = kFail;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}
#undef WR_RETURN

// ===========================================================================
// Card check (0x330C): four steps; flag reports of its own.
// ===========================================================================
void VidaVIVO_func_0000330C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_0000330C);
    PSX_BH_BLOCK(cpu, 0xBFC212E0, 12);
    psx_bh_lw(cpu, kStep, V0, ZR);
    psx_bh_lw(cpu, kCardPort, A0, ZR);
    R(A2) = R(A0) << 2;
    R(V1) = kIo;
    PSX_CYC_ESTIMATE(8);
    {
        const i32 step = static_cast<i32>(R(V0));
        if (step == 3) PSX_GOTO(cpu, 0xBFC213D4);
        if (step == 4) PSX_GOTO(cpu, 0xBFC2143C);
        if (step == 1) PSX_GOTO(cpu, 0xBFC21334);
        if (step == 2) PSX_GOTO(cpu, 0xBFC21394);
    }
    R(V0) = kFail;
    PSX_LEAVE(cpu, R(RA));

    PSX_BH_BLOCK(cpu, 0xBFC21334, 24);  // step 1
    card_select(cpu, 0x3364, A0, A2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, R(RA));
    PSX_BH_BLOCK(cpu, 0xBFC21394, 12);  // step 2: 'R'
    R(T2) = 0x52u;
    exchange(cpu, 0x33C4, T3, T2);
    card_ack(cpu, 0x33CC);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(RA));

    PSX_BH_BLOCK(cpu, 0xBFC213D4, 26);  // step 3: the flag byte
    exchange(cpu, 0x3404, A1, ZR);
    card_ack(cpu, 0x340C);
    psx_bh_lw(cpu, kSkipFlags, T0, ZR);
    PSX_CYC_ESTIMATE(4);
    if (R(T0) != 0 || (R(A1) & 0x0Cu) == 0) {
        R(V0) = 0;
        PSX_LEAVE(cpu, R(RA));
    }
    sb_imm(cpu, 0x3448, kReqBytes + R(A0), T0, 1u, A0);
    psx_bh_lw(cpu, kCardPort, T0, ZR);
    psx_bh_sw(cpu, rom(0x3454), kEventPort, T0, ZR);
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, rom(0x345C), R(SP) + 0x14u, RA, SP);
    PSX_CYC_ESTIMATE(3);
    if ((R(A1) & 0x04u) == 0) PSX_GOTO(cpu, 0xBFC214C4);
    R(A0) = 4u;
    R(A1) &= 0x0Cu;
    PSX_KCALL(cpu, T2, 0xA0, 0xA8, 0x34C8u);

    PSX_BH_BLOCK(cpu, 0xBFC2143C, 16);  // step 4: identification byte 0x5A
    psx_bh_lw(cpu, kCheckQuiet, T2, ZR);
    psx_bh_lbu(cpu, kSioData, T3, V1);
    if (R(T2) == 0) psx_bh_sb(cpu, rom(0x3478), kSioData, ZR, V1);
    card_ack(cpu, 0x347C);
    R(V0) = R(T3) == 0x5Au ? 1u : kFail;
    PSX_CYC_ESTIMATE(5);
    PSX_LEAVE(cpu, R(RA));

    PSX_BH_BLOCK(cpu, 0xBFC2149C, 2);  // after A0:A8h: the failure event
    R(A1) = 0x8000u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC214A4);
    PSX_BH_BLOCK(cpu, 0xBFC214A4, 2);
    R(A0) = kCardClass;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kDeliverEvent, 0x34D8u);
    PSX_BH_BLOCK(cpu, 0xBFC214AC, 6);
    PSX_BH_LW_CHECKED(cpu, rom(0x34D8), R(SP) + 0x14u, RA, SP);
    sw_imm(cpu, 0x34E0, kOwnEvent, T0, 1u, ZR);
    R(V0) = kFail;
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x18u;
    PSX_JUMP_REG_END(cpu)
    PSX_BH_BLOCK(cpu, 0xBFC214C4, 4);  // a new card: A0:AAh, then event 0x2000
    R(A0) = 0;
    R(A1) = 8u;
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, T2, 0xA0, 0xAA, 0x3504u);
    PSX_BH_BLOCK(cpu, 0xBFC214D8, 2);
    R(A1) = 0x2000u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC214A4);
    PSX_FN_END();
}

// 0x350C: v0 = the request byte of port a0.
void VidaVIVO_func_0000350C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_0000350C);
    PSX_BH_BLOCK(cpu, 0xBFC214E0, 4);
    psx_bh_lbu(cpu, kReqBytes + R(A0), V0, A0);
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// 0x3524: waits until port a0's request byte has bit 0 set; v0 = the byte.
void VidaVIVO_func_00003524(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00003524);
    PSX_BH_BLOCK(cpu, 0xBFC214F8, 1);
    R(V1) = kReqBytes + R(A0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC214FC);
    PSX_BH_BLOCK(cpu, 0xBFC214FC, 5);
    psx_bh_lbu(cpu, R(V1), V0, V1);
    R(T0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(3);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC214FC);
    PSX_GOTO(cpu, 0xBFC21510);
    PSX_BH_BLOCK(cpu, 0xBFC21510, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// ===========================================================================
// Card service routine (0x3834-0x3A4B): the port selected, the delay, one
// step of the port's routine, then go on, a success end or an error end.
// ===========================================================================
void VidaVIVO_func_00003834(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00003834);
    PSX_BH_BLOCK(cpu, 0xBFC21808, 4);
    R(SP) -= 0x28u;
    PSX_BH_SW_CHECKED(cpu, rom(0x3838), R(SP) + 0x18u, S2, SP);
    psx_bh_lw(cpu, kCardPort, V0, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC2180C);
    PSX_BH_BLOCK(cpu, 0xBFC2180C, 14);
    sw_imm(cpu, 0x3840, kPortBits, A0, R(V0) != 0 ? 0x2000u : 0u, ZR);
    PSX_BH_SW_CHECKED(cpu, rom(0x3844), R(SP) + 0x24u, RA, SP);
    PSX_BH_SW_CHECKED(cpu, rom(0x3848), R(SP) + 0x20u, S4, SP);
    PSX_BH_SW_CHECKED(cpu, rom(0x384C), R(SP) + 0x1Cu, S3, SP);
    PSX_BH_SW_CHECKED(cpu, rom(0x3850), R(SP) + 0x14u, S1, SP);
    PSX_BH_SW_CHECKED(cpu, rom(0x3854), R(SP) + 0x10u, S0, SP);
    R(A1) = kIo;
    psx_bh_lhu(cpu, kSioCtrl, V1, A1);
    R(S2) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_K_NEXT(cpu, 0x3870u);
    PSX_FN_END();
}

void VidaVIVO_func_00003870(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00003870);
    PSX_BH_BLOCK(cpu, 0xBFC21844, 7);  // port select, delay count
    R(V1) |= R(A0) | 0x12u;
    psx_bh_sh(cpu, rom(0x3878), kSioCtrl, V1, A1);
    psx_bh_lw(cpu, kDelayCount, A0, ZR);
    R(V1) = 0;
    R(S1) = 0;
    R(S0) = 0;
    R(S4) = 0x10000u;
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0xBFC21860);
    PSX_BH_BLOCK(cpu, 0xBFC21860, 2);  // delay loop
    PSX_CYC_ESTIMATE(2);
    if (R(V1) != R(A0)) {
        R(V1) += 1u;
        PSX_CYC_ESTIMATE(2);
        PSX_GOTO(cpu, 0xBFC21860);
    }
    PSX_GOTO(cpu, 0xBFC21868);
    PSX_BH_BLOCK(cpu, 0xBFC21868, 11);  // one step of the port's routine
    psx_bh_lw(cpu, kStep, V0, S0);
    R(V0) += 1u;
    psx_bh_sw(cpu, rom(0x38A0), kStep, V0, S0);
    psx_bh_lw(cpu, kCardPort, V0, S1);
    R(V0) <<= 2;
    PSX_BH_LW_CHECKED(cpu, rom(0x38B0), kRoutines + R(V0), V0, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL_REG(cpu, V0, 0x38C0u);
    PSX_BH_BLOCK(cpu, 0xBFC21894, 8);
    R(S3) = R(V0);
    PSX_CYC_ESTIMATE(4);
    if (R(S3) == 0) PSX_LEAVE(cpu, 0x3970u);
    if (R(S3) == 1u) PSX_LEAVE(cpu, 0x39ACu);
    PSX_GOTO(cpu, 0xBFC218B4);

    PSX_BH_BLOCK(cpu, 0xBFC218B4, 6);  // error end
    psx_bh_sw(cpu, rom(0x38E0), kBusy, ZR, S2);
    R(V0) = kIo;
    psx_bh_sh(cpu, rom(0x38E8), kSioCtrl, ZR, V0);
    psx_bh_lw(cpu, kOwnEvent, V0, S0);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) PSX_LEAVE(cpu, 0x393Cu);
    PSX_GOTO(cpu, 0xBFC218CC);
    PSX_BH_BLOCK(cpu, 0xBFC218CC, 13);
    psx_bh_sw(cpu, rom(0x38F8), kSkipFlags, ZR, S1);
    psx_bh_lw(cpu, kCardPort, V1, S0);
    sb_imm(cpu, 0x3908, kReqBytes + R(V1), A0, 0x21u, V1);
    psx_bh_sw(cpu, rom(0x390C), kEventPort, V1, S2);
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, T2, 0xA0, 0xA8, 0x392Cu);
    PSX_BH_BLOCK(cpu, 0xBFC21900, 3);
    R(A0) = 0xF0000000u | 0x11u;
    R(A1) = 0x8000u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kDeliverEvent, 0x393Cu);
    PSX_FN_END();
}

void VidaVIVO_func_00003938(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00003938);
    PSX_BH_BLOCK(cpu, 0xBFC2190C, 1);
    R(A0) += 0x11u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC21910);
    PSX_BH_BLOCK(cpu, 0xBFC21910, 5);  // the error end's node removal
    psx_bh_sw(cpu, rom(0x393C), kStep, ZR, S1);
    psx_bh_sw(cpu, rom(0x3940), kOwnEvent, ZR, S0);
    R(A0) = 1u;
    R(A1) = R(S4) - 0x5150u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kUnlink, 0x3950u);
    PSX_BH_BLOCK(cpu, 0xBFC21924, 6);  // card interrupt acknowledged and masked
    R(V1) = kIoBase;
    sw_imm(cpu, 0x3954, kIStat, V0, 0xFFFFFF7Fu, V1);
    psx_bh_lw(cpu, kIMask, V0, V1);
    R(V0) &= 0xFFFFFF7Fu;
    psx_bh_sw(cpu, rom(0x3964), kIMask, V0, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC21960);
    PSX_BH_BLOCK(cpu, 0xBFC2193C, 2);  // a pass of the delay loop
    R(V1) += 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, 0x388Cu);
    PSX_BH_BLOCK(cpu, 0xBFC21944, 7);  // go on: the card interrupt acknowledged and enabled
    R(V1) = kIoBase;
    sw_imm(cpu, 0x3974, kIStat, V0, 0xFFFFFF7Fu, V1);
    psx_bh_lw(cpu, kIMask, V0, V1);
    R(V0) |= 0x80u;
    psx_bh_sw(cpu, rom(0x3984), kIMask, V0, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC21960);
    PSX_BH_BLOCK(cpu, 0xBFC21960, 8);  // restore and return
    PSX_BH_LW_CHECKED(cpu, rom(0x398C), R(SP) + 0x24u, RA, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x3990), R(SP) + 0x20u, S4, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x3994), R(SP) + 0x1Cu, S3, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x3998), R(SP) + 0x18u, S2, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x399C), R(SP) + 0x14u, S1, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x39A0), R(SP) + 0x10u, S0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x28u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

void VidaVIVO_func_000039AC(CPUState* cpu) {  // success end
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000039AC);
    PSX_BH_BLOCK(cpu, 0xBFC21980, 6);
    psx_bh_sw(cpu, rom(0x39AC), kBusy, ZR, S2);
    R(V0) = kIo;
    psx_bh_sh(cpu, rom(0x39B4), kSioCtrl, ZR, V0);
    psx_bh_sw(cpu, rom(0x39B8), kStep, ZR, S1);
    R(A0) = 1u;
    R(A1) = kCardNode;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kUnlink, 0x39C4u);
    PSX_BH_BLOCK(cpu, 0xBFC21998, 11);
    R(V1) = kIoBase;
    sw_imm(cpu, 0x39C8, kIStat, V0, 0xFFFFFF7Fu, V1);
    psx_bh_lw(cpu, kIMask, V0, V1);
    R(V0) &= 0xFFFFFF7Fu;
    psx_bh_sw(cpu, rom(0x39D8), kIMask, V0, V1);
    psx_bh_lw(cpu, kOwnEvent, V0, S0);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != 0) PSX_LEAVE(cpu, 0x398Cu);
    PSX_GOTO(cpu, 0xBFC219C4);
    PSX_BH_BLOCK(cpu, 0xBFC219C4, 12);
    psx_bh_sw(cpu, rom(0x39F0), kSkipFlags, ZR, S1);
    psx_bh_lw(cpu, kCardPort, V1, S0);
    psx_bh_sb(cpu, rom(0x3A00), kReqBytes + R(V1), S3, V1);
    psx_bh_sw(cpu, rom(0x3A04), kEventPort, V1, S2);
    R(A0) = 0xFFFFFF7Fu;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, T2, 0xA0, 0xA7, 0x3A20u);
    PSX_BH_BLOCK(cpu, 0xBFC219F4, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_K_NEXT(cpu, 0x3A30u);
    PSX_FN_END();
}

// The success end's last act: registers restored, then a plain jump to the
// event delivery (0xF0000011, 0x0004), which returns to the routine's caller.
void VidaVIVO_func_00003A30(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00003A30);
    PSX_BH_BLOCK(cpu, 0xBFC21A04, 7);
    PSX_BH_LW_CHECKED(cpu, rom(0x3A30), R(SP) + 0x24u, RA, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x3A34), R(SP) + 0x20u, S4, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x3A38), R(SP) + 0x1Cu, S3, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x3A3C), R(SP) + 0x18u, S2, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x3A40), R(SP) + 0x14u, S1, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x3A44), R(SP) + 0x10u, S0, SP);
    R(SP) += 0x28u;
    R(A0) = kCardClass;
    R(A1) = 0x0004u;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, kDeliverEvent);
    PSX_FN_END();
}
