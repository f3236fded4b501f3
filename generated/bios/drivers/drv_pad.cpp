// The RAM kernel's pad exchange (0x3A4C): one controller port read over
// SIO0 by polling, with the controller's acknowledge awaited in bounded
// polls of I_STAT bit 7; and the single-word pad path: its initialisation
// (0x44C8), the result routine (0x45A4) and the reply conversion (0x4428).
#include "drv_common.h"
#include "drv_pad_rows.h"

using namespace psx_kernel;
using namespace psx_drv;

namespace {
constexpr u32 kIo = 0x1F800000u;
constexpr u32 kSioData = 0x1F801040u, kSioStat = 0x1F801044u, kSioCtrl = 0x1F80104Au;
constexpr u32 kPortBits = 0x4C60u, kResult = 0x4C64u;
constexpr u32 kSendBufs = 0xAEC0u, kRecvBufs = 0xAEDCu, kRawSend = 0xAEECu;
constexpr u32 kDataBase = 0x00010000u;  // base register of the data phase's word loads
constexpr u32 kAckPolls = 82u;
constexpr u32 kDelay = 0x2B20u, kPrint = 0x2B14u, kFill = 0x540u, kPadInit = 0x40C4u, kPadStart = 0x41B8u;
constexpr u32 kRelease = 0x3748u, kConvert = 0x4428u;
constexpr u32 kOwnPort0 = 0xAF1Cu, kOwnPort1 = 0xAEF8u, kOwnSize = 34u;
// Messages of the single-word initialisation.
constexpr u32 kTextAccepted = 0xBFC09C88u, kTextOldType = 0xBFC09CB0u, kTextBadType = 0xBFC09CDCu;

// The registers the exchange saves in its 64-byte frame, with their slots.
constexpr u8 kSaved[] = {S0, S1, S2, S3, S4, S5, S6, S7, FP, RA};
}  // namespace

// One byte's tail: control |= 0x10, then I_STAT := 0xFFFFFF7F.
#define PAD_ACK_BYTE(cpu, at)                                    \
    psx_bh_lhu(cpu, kSioCtrl, V0, S7);                           \
    R(V0) |= 0x10u;                                              \
    PSX_BH_SH_CHECKED(cpu, rom(at), kSioCtrl, V0, S7);           \
    sw_imm(cpu, (at) + 8, kIStat, V0, 0xFFFFFF7Fu, FP)

void VidaVIVO_func_00003A4C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00003A4C);
    PSX_BH_BLOCK(cpu, 0xBFC21A20, 30);  // frame, buffer status 0xFF, select, send mask
    R(SP) -= 0x40u;
    for (u32 i = 0; i < sizeof kSaved; ++i)
        PSX_BH_SW_CHECKED(cpu, rom(0x3A50 + 4 * i), R(SP) + 0x18u + 4u * i, kSaved[i], SP);
    R(S6) = R(A0);
    R(S5) = R(A0) << 2;
    R(S4) = kRecvBufs;
    PSX_BH_LW_CHECKED(cpu, rom(0x3A88), R(S4) + R(S5), S2, S4);
    sb_imm(cpu, 0x3A90, R(S2), V0, 0xFFu, S2);
    R(S7) = kIo;
    R(FP) = kIoBase;
    sh_imm(cpu, 0x3AA4, kSioCtrl, V0, (R(S6) << 13) | 0x0002u, S7);
    PSX_BH_LW_CHECKED(cpu, rom(0x3AAC), kSendBufs + R(S5), S3, S5);
    R(S1) = 0;
    PSX_CYC_ESTIMATE(8);
    if (R(S3) == 0) PSX_GOTO(cpu, 0xBFC21AA8);
    PSX_GOTO(cpu, 0xBFC21A98);
    PSX_BH_BLOCK(cpu, 0xBFC21A98, 4);
    psx_bh_lbu(cpu, R(S3), V0, S3);
    R(S1) = R(V0) != 0 ? 0xFFFFFFFFu : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0xBFC21AA8);
    PSX_BH_BLOCK(cpu, 0xBFC21AA8, 5);
    psx_bh_lbu(cpu, kSioData, V0, S7);
    R(A0) = 40u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kDelay, 0x3AE8u);
    PSX_BH_BLOCK(cpu, 0xBFC21ABC, 2);
    sh_imm(cpu, 0x3AEC, kSioCtrl, V0, (R(S6) << 13) | 0x1003u, S7);
    PSX_RUN_ON(cpu, 0xBFC21AC4);
    PSX_BH_BLOCK(cpu, 0xBFC21AC4, 5);  // wait for the transmitter
    psx_bh_lhu(cpu, kSioStat, V0, S7);
    R(V0) &= 1u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21AC4);
    PSX_GOTO(cpu, 0xBFC21AD8);
    PSX_BH_BLOCK(cpu, 0xBFC21AD8, 6);  // byte 1: 0x01
    sw_imm(cpu, 0x3B08, kPortBits, V0, R(S6) << 13, ZR);
    sb_imm(cpu, 0x3B10, kSioData, V0, 0x01u, S7);
    R(A0) = 20u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kDelay, 0x3B1Cu);
    PSX_BH_BLOCK(cpu, 0xBFC21AF0, 7);
    PAD_ACK_BYTE(cpu, 0x3B24);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC21B0C);
    PSX_BH_BLOCK(cpu, 0xBFC21B0C, 5);
    psx_bh_lhu(cpu, kSioStat, V0, S7);
    R(V0) &= 2u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21B0C);
    PSX_GOTO(cpu, 0xBFC21B20);
    PSX_BH_BLOCK(cpu, 0xBFC21B20, 4);
    psx_bh_lbu(cpu, kSioData, V0, S7);
    R(A0) = 40u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kDelay, 0x3B5Cu);
    PSX_BH_BLOCK(cpu, 0xBFC21B30, 1);
    R(V1) = kAckPolls;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC21B34);
    PSX_BH_BLOCK(cpu, 0xBFC21B34, 5);  // acknowledge of byte 1
    psx_bh_lw(cpu, kIStat, V0, FP);
    R(V0) &= 0x80u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21D70);
    PSX_GOTO(cpu, 0xBFC21B48);
    PSX_BH_BLOCK(cpu, 0xBFC21B48, 4);  // byte 2: 0x42
    sb_imm(cpu, 0x3B78, kSioData, V0, 0x42u, S7);
    R(A0) = 25u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kDelay, 0x3B8Cu);
    PSX_BH_BLOCK(cpu, 0xBFC21B60, 6);
    PAD_ACK_BYTE(cpu, 0x3B94);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC21B78);
    PSX_BH_BLOCK(cpu, 0xBFC21B78, 5);
    psx_bh_lhu(cpu, kSioStat, V0, S7);
    R(V0) &= 2u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21B78);
    PSX_GOTO(cpu, 0xBFC21B8C);
    PSX_BH_BLOCK(cpu, 0xBFC21B8C, 6);  // the identification byte; n words
    psx_bh_lbu(cpu, kSioData, V0, S7);
    psx_bh_sb(cpu, rom(0x3BC0), R(S2) + 1u, V0, S2);
    R(S0) = R(V0) & 0xFu;
    PSX_CYC_ESTIMATE(3);
    if (R(S0) != 0) PSX_GOTO(cpu, 0xBFC21BA8);
    PSX_GOTO(cpu, 0xBFC21BA4);
    PSX_BH_BLOCK(cpu, 0xBFC21BA4, 1);
    R(S0) = 16u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC21BA8);
    PSX_BH_BLOCK(cpu, 0xBFC21BA8, 1);
    R(V1) = kAckPolls;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC21BAC);
    PSX_BH_BLOCK(cpu, 0xBFC21BAC, 5);  // acknowledge of byte 2
    psx_bh_lw(cpu, kIStat, V0, FP);
    R(V0) &= 0x80u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21DAC);
    PSX_GOTO(cpu, 0xBFC21BC0);
    PSX_BH_BLOCK(cpu, 0xBFC21BC0, 5);  // byte 3: 0x00
    psx_bh_sb(cpu, rom(0x3BEC), kSioData, ZR, S7);
    R(A0) = 20u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kDelay, 0x3C00u);
    PSX_BH_BLOCK(cpu, 0xBFC21BD4, 6);
    PAD_ACK_BYTE(cpu, 0x3C08);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC21BEC);
    PSX_BH_BLOCK(cpu, 0xBFC21BEC, 5);
    psx_bh_lhu(cpu, kSioStat, V0, S7);
    R(V0) &= 2u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21BEC);
    PSX_GOTO(cpu, 0xBFC21C00);
    PSX_BH_BLOCK(cpu, 0xBFC21C00, 4);  // must be 0x5A
    psx_bh_lbu(cpu, kSioData, V1, S7);
    PSX_CYC_ESTIMATE(3);
    if (R(V1) != 0x5Au) PSX_GOTO(cpu, 0xBFC21D78);
    PSX_GOTO(cpu, 0xBFC21C10);
    PSX_BH_BLOCK(cpu, 0xBFC21C10, 3);
    R(S0) = R(S2) + (R(S0) << 1);
    R(V1) = kAckPolls;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0xBFC21C1C);
    PSX_BH_BLOCK(cpu, 0xBFC21C1C, 5);  // acknowledge of byte 3 and of each data word
    psx_bh_lw(cpu, kIStat, V0, FP);
    R(V0) &= 0x80u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21DBC);
    PSX_GOTO(cpu, 0xBFC21C34);

    PSX_BH_BLOCK(cpu, 0xBFC21C34, 5);  // data word: its first byte
    R(A1) = kDataBase;
    psx_bh_lw(cpu, kRawSend, V0, A1);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21DD4);
    PSX_GOTO(cpu, 0xBFC21C48);
    PSX_BH_BLOCK(cpu, 0xBFC21C48, 3);
    psx_bh_lbu(cpu, R(S3) + 1u, V0, S3);
    R(V0) &= R(S1);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC21C54);
    PSX_BH_BLOCK(cpu, 0xBFC21C54, 5);
    PSX_BH_SW_CHECKED(cpu, rom(0x3C80), R(SP) + 0x10u, A1, SP);
    psx_bh_sb(cpu, rom(0x3C84), kSioData, V0, S7);
    R(A0) = 10u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kDelay, 0x3C94u);
    PSX_BH_BLOCK(cpu, 0xBFC21C68, 8);
    PAD_ACK_BYTE(cpu, 0x3C9C);
    PSX_BH_LW_CHECKED(cpu, rom(0x3CA8), R(SP) + 0x10u, A1, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC21C88);
    PSX_BH_BLOCK(cpu, 0xBFC21C88, 5);  // its reply, unless the acknowledge comes first
    psx_bh_lhu(cpu, kSioStat, V0, S7);
    R(V0) &= 2u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21DFC);
    PSX_GOTO(cpu, 0xBFC21CAC);
    PSX_BH_BLOCK(cpu, 0xBFC21CAC, 5);
    psx_bh_lbu(cpu, kSioData, V0, S7);
    psx_bh_sb(cpu, rom(0x3CE0), R(S2) + 2u, V0, S2);
    R(V1) = kAckPolls;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC21CC0);
    PSX_BH_BLOCK(cpu, 0xBFC21CC0, 5);
    psx_bh_lw(cpu, kIStat, V0, FP);
    R(V0) &= 0x80u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21E20);
    PSX_GOTO(cpu, 0xBFC21CD4);
    PSX_BH_BLOCK(cpu, 0xBFC21CD4, 4);  // its second byte
    psx_bh_lw(cpu, kRawSend, V0, A1);
    R(S3) += 2u;
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21E2C);
    psx_bh_lbu(cpu, R(S3), V0, S3);
    R(V0) &= R(S1);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC21CE4);
    PSX_BH_BLOCK(cpu, 0xBFC21CE4, 3);
    psx_bh_sb(cpu, rom(0x3D10), kSioData, V0, S7);
    R(A0) = 10u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kDelay, 0x3D1Cu);
    PSX_BH_BLOCK(cpu, 0xBFC21CF0, 6);
    PAD_ACK_BYTE(cpu, 0x3D24);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC21D08);
    PSX_BH_BLOCK(cpu, 0xBFC21D08, 5);
    psx_bh_lhu(cpu, kSioStat, V0, S7);
    R(V0) &= 2u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21D08);
    PSX_GOTO(cpu, 0xBFC21D1C);
    PSX_BH_BLOCK(cpu, 0xBFC21D1C, 4);
    psx_bh_lbu(cpu, kSioData, V0, S7);
    R(S2) += 2u;
    psx_bh_sb(cpu, rom(0x3D50), R(S2) + 1u, V0, S2);
    PSX_CYC_ESTIMATE(2);
    if (R(S2) < R(S0)) PSX_GOTO(cpu, 0xBFC21DCC);
    PSX_GOTO(cpu, 0xBFC21D2C);

    PSX_BH_BLOCK(cpu, 0xBFC21D2C, 17);  // success: status 0x00, port deselected
    PSX_BH_LW_CHECKED(cpu, rom(0x3D58), R(S4) + R(S5), V0, S4);
    psx_bh_sb(cpu, rom(0x3D60), R(V0), ZR, V0);
    psx_bh_sh(cpu, rom(0x3D64), kSioCtrl, ZR, S7);
    for (u32 i = 0; i < sizeof kSaved; ++i)
        PSX_BH_LW_CHECKED(cpu, rom(0x3D68 + 4 * i), R(SP) + 0x18u + 4u * i, kSaved[i], SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x40u;
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0xBFC21D70, 2);  // first poll's retry
    R(V1) -= 1u;
    PSX_CYC_ESTIMATE(2);
    if (R(V1) != 0) PSX_GOTO(cpu, 0xBFC21B34);
    PSX_GOTO(cpu, 0xBFC21D78);

    PSX_BH_BLOCK(cpu, 0xBFC21D78, 13);  // failure: frame closed, on to the port release
    for (u32 i = 0; i < sizeof kSaved; ++i)
        if (kSaved[i] != S6) PSX_BH_LW_CHECKED(cpu, rom(0x3DA4 + 4 * i), R(SP) + 0x18u + 4u * i, kSaved[i], SP);
    R(A0) = R(S6);
    PSX_BH_LW_CHECKED(cpu, rom(0x3DCC), R(SP) + 0x30u, S6, SP);
    R(SP) += 0x40u;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, kRelease);

    PSX_BH_BLOCK(cpu, 0xBFC21DAC, 3);  // second poll's retry
    R(V1) -= 1u;
    PSX_CYC_ESTIMATE(3);
    if (R(V1) != 0) PSX_GOTO(cpu, 0xBFC21BAC);
    PSX_GOTO(cpu, 0xBFC21D78);
    PSX_BH_BLOCK(cpu, 0xBFC21DBC, 3);  // third poll's retry
    R(V1) -= 1u;
    PSX_CYC_ESTIMATE(3);
    if (R(V1) != 0) PSX_GOTO(cpu, 0xBFC21C1C);
    PSX_GOTO(cpu, 0xBFC21D78);
    PSX_BH_BLOCK(cpu, 0xBFC21DCC, 2);  // the next data word after its acknowledge
    R(V1) = kAckPolls;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC21C1C);
    PSX_BH_BLOCK(cpu, 0xBFC21DD4, 5);  // first byte without 0xAEEC: 1 for a non-zero byte
    PSX_CYC_ESTIMATE(2);
    if (R(S1) == 0) {
        R(V0) = 0;
        PSX_GOTO(cpu, 0xBFC21C54);
    }
    psx_bh_lbu(cpu, R(S3) + 1u, V0, S3);
    R(V0) = R(V0) != 0 ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC21C54);
    PSX_BH_BLOCK(cpu, 0xBFC21DFC, 4);  // no reply yet: an early acknowledge fails the exchange
    psx_bh_lw(cpu, kIStat, V0, FP);
    R(V0) &= 0x80u;
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21C88);
    PSX_GOTO(cpu, 0xBFC21E14);
    PSX_BH_BLOCK(cpu, 0xBFC21E14, 3);
    psx_bh_lhu(cpu, kSioStat, V0, S7);
    R(V0) &= 2u;
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21E14);
    PSX_GOTO(cpu, 0xBFC21D78);
    PSX_BH_BLOCK(cpu, 0xBFC21E20, 2);  // fourth poll's retry
    R(V1) -= 1u;
    PSX_CYC_ESTIMATE(2);
    if (R(V1) != 0) PSX_GOTO(cpu, 0xBFC21CC0);
    PSX_GOTO(cpu, 0xBFC21D78);
    PSX_BH_BLOCK(cpu, 0xBFC21E2C, 4);  // second byte without 0xAEEC
    PSX_CYC_ESTIMATE(2);
    if (R(S1) == 0) {
        R(V0) = 0;
        PSX_GOTO(cpu, 0xBFC21CE4);
    }
    psx_bh_lbu(cpu, R(S3), V0, S3);
    R(V0) = R(V0) != 0 ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC21CE4);
    PSX_FN_END();
}
#undef PAD_ACK_BYTE

// ---------------------------------------------------------------------------
// The single-word pad path
// ---------------------------------------------------------------------------

// Reply conversion (0x4428): a0 = result halfword, a1 = receive buffer.
void VidaVIVO_func_00004428(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00004428);
    PSX_BH_BLOCK(cpu, 0xBFC223FC, 4);
    psx_bh_lbu(cpu, R(A1), V0, A1);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != 0) PSX_LEAVE(cpu, R(RA));
    PSX_K_NEXT(cpu, 0x4438u);
    PSX_FN_END();
}

void VidaVIVO_func_00004438(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00004438);
    PSX_BH_BLOCK(cpu, 0xBFC2240C, 2);
    psx_bh_lbu(cpu, R(A1) + 1u, A2, A1);
    PSX_CYC_ESTIMATE(1);
    PSX_K_NEXT(cpu, 0x4440u);
    PSX_FN_END();
}

void VidaVIVO_func_00004440(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00004440);
    PSX_BH_BLOCK(cpu, 0xBFC22414, 8);
    PSX_CYC_ESTIMATE(3);
    if (R(A2) != 0x41u && R(A2) != 0x23u) PSX_LEAVE(cpu, R(RA));
    PSX_BH_LHU_CHECKED(cpu, rom(0x4450), R(A1) + 2u, V0, A1);
    R(V0) = ((R(V0) & 0xFFu) << 8) | (R(V0) >> 8);
    PSX_CYC_ESTIMATE(4);
    if (R(A2) == 0x41u) {
        PSX_BH_SH_CHECKED(cpu, rom(0x4464), R(A0), V0, A0);
        PSX_LEAVE(cpu, R(RA));
    }
    R(V0) |= 0x07C7u;
    PSX_BH_SH_CHECKED(cpu, rom(0x4480), R(A0), V0, A0);
    psx_bh_lbu(cpu, R(A1) + 5u, V1, A1);
    PSX_CYC_ESTIMATE(3);
    if (R(V1) >= 0x11u) {
        R(V0) = (R(V0) & ~0x0040u) | 0x0787u;
        PSX_BH_SH_CHECKED(cpu, rom(0x4494), R(A0), V0, A0);
        PSX_CYC_ESTIMATE(2);
    }
    psx_bh_lbu(cpu, R(A1) + 6u, V1, A1);
    PSX_CYC_ESTIMATE(2);
    if (R(V1) >= 0x11u) {
        PSX_BH_LHU_CHECKED(cpu, rom(0x44A8), R(A0), V0, A0);
        R(V0) &= 0xFF7Fu;
        PSX_BH_SH_CHECKED(cpu, rom(0x44B0), R(A0), V0, A0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// Single-word pad initialisation (0x44C8): a0 = type, a1 = result address;
// 2 when the type is accepted, else 0 (with its message).
void VidaVIVO_func_000044C8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000044C8);
    PSX_BH_BLOCK(cpu, 0xBFC2249C, 10);
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, rom(0x44CC), R(SP) + 0x14u, RA, SP);
    PSX_BH_SW_CHECKED(cpu, rom(0x44D0), R(SP) + 0x10u, S0, SP);
    R(S0) = R(A1);
    PSX_CYC_ESTIMATE(4);
    if (R(A0) == 0x10000001u) {
        R(A0) = kTextOldType;
        PSX_CALL(cpu, kPrint, 0x4584u);
    }
    if (R(A0) - 0x20000000u >= 2u) {
        R(A1) = R(A0);
        R(A0) = kTextBadType;
        PSX_CALL(cpu, kPrint, 0x459Cu);
    }
    R(A0) = kTextAccepted;
    PSX_CALL(cpu, kPrint, 0x451Cu);
    PSX_BH_BLOCK(cpu, 0xBFC224F0, 4);
    R(A0) = kOwnPort0;
    R(A1) = 0xFFu;
    R(A2) = kOwnSize;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFill, 0x452Cu);
    PSX_BH_BLOCK(cpu, 0xBFC22500, 4);
    R(A0) = kOwnPort1;
    R(A1) = 0xFFu;
    R(A2) = kOwnSize;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFill, 0x453Cu);
    PSX_BH_BLOCK(cpu, 0xBFC22510, 5);
    R(A0) = kOwnPort0;
    R(A1) = kOwnSize;
    R(A2) = kOwnPort1;
    R(A3) = kOwnSize;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kPadInit, 0x4550u);
    PSX_BH_BLOCK(cpu, 0xBFC22524, 3);
    psx_bh_sw(cpu, rom(0x4550), kResult, S0, ZR);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kPadStart, 0x455Cu);
    PSX_BH_BLOCK(cpu, 0xBFC22530, 5);
    R(V0) = 2u;
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC22544);
    PSX_BH_BLOCK(cpu, 0xBFC22558, 2);  // refused
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC22540);
    PSX_BH_BLOCK(cpu, 0xBFC22570, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC22540);
    PSX_BH_BLOCK(cpu, 0xBFC22540, 1);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC22544);
    PSX_BH_BLOCK(cpu, 0xBFC22544, 5);
    PSX_BH_LW_CHECKED(cpu, rom(0x4570), R(SP) + 0x14u, RA, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x4574), R(SP) + 0x10u, S0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x18u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Result routine (0x45A4): both kernel buffers converted into the word at
// the recorded address; v0 = that word.
void VidaVIVO_func_000045A4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000045A4);
    PSX_BH_BLOCK(cpu, 0xBFC22578, 9);
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, rom(0x45A8), R(SP) + 0x14u, RA, SP);
    psx_bh_lw(cpu, kResult, A3, ZR);
    sw_imm(cpu, 0x45B8, R(A3), V0, 0xFFFFFFFFu, A3);
    R(A0) = R(A3);
    R(A1) = kOwnPort0;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kConvert, 0x45CCu);
    PSX_BH_BLOCK(cpu, 0xBFC225A0, 4);
    R(A0) = R(A3) + 2u;
    R(A1) = kOwnPort1;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kConvert, 0x45DCu);
    PSX_BH_BLOCK(cpu, 0xBFC225B0, 5);
    PSX_BH_LW_CHECKED(cpu, rom(0x45DC), R(A3), V0, A3);
    PSX_BH_LW_CHECKED(cpu, rom(0x45E0), R(SP) + 0x14u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x18u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
