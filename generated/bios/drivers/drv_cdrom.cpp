// The RAM kernel's CD-ROM driver (RAM 0x6F8-0x16E3): the event clearing,
// the sector DMA start, the re-initialisation and saved-state steps, the
// CD-ROM and DMA interrupt-chain routines, the five response handlers with
// their shared tails, the four issue routines and the start-up. All state
// lives in the driver's fixed guest words (0x4BE8, 0x5ED8-0x5F13); the
// response-type and acknowledge tables are image data read at run time.
#include <cstdio>

#include "drv_common.h"
#include "runtime/core/scheduler.h"
#include "drv_cdrom_rows.h"

using namespace psx_kernel;
using namespace psx_drv;

namespace {
// Controller registers (index 0/1 banks) and their base.
constexpr u32 kIo = 0x1F800000u;
constexpr u32 kCdIndex = 0x1F801800u;  // write: index; read: status
constexpr u32 kCd1 = 0x1F801801u;      // command (index 0) / response FIFO
constexpr u32 kCd2 = 0x1F801802u;      // parameter FIFO (0) / interrupt enable (1)
constexpr u32 kCd3 = 0x1F801803u;      // request (0) / interrupt flags (1)
constexpr u32 kParamReady = 0x10u;     // status bit: the parameter FIFO takes bytes
// Memory control and DMA channel 3.
constexpr u32 kMemCtrlCd = 0x1F801018u, kMemCtrlCom = 0x1F801020u;
constexpr u32 kMadr3 = 0x1F8010B0u, kBcr3 = 0x1F8010B4u, kChcr3 = 0x1F8010B8u;
constexpr u32 kDpcr = 0x1F8010F0u, kDicr = 0x1F8010F4u;
// Driver words.
constexpr u32 kReport = 0x4BE8u;
constexpr u32 kAckCdFlag = 0x5ED8u, kAckDmaFlag = 0x5EDCu, kIrqFlags = 0x5EE0u;
constexpr u32 kFirstTrack = 0x5EE1u, kLastTrack = 0x5EE2u, kNextTrack = 0x5EE3u;
constexpr u32 kInitResult = 0x5EE4u, kRecovery = 0x5EE8u, kErrCode = 0x5EECu, kErrStatus = 0x5EEDu;
constexpr u32 kMode = 0x5EF0u, kDest = 0x5EF4u, kLeft = 0x5EF8u, kToStart = 0x5EFCu;
constexpr u32 kStatusPtr = 0x5F00u, kWordsPerSector = 0x5F04u, kReadAcked = 0x5F08u;
constexpr u32 kSaved = 0x5F0Cu, kState = 0x5F10u;
// Image tables.
constexpr u32 kTypeTable = 0xBFC0A070u, kAckTable = 0xBFC0A084u;
// Events and states.
constexpr u32 kCdClass = 0xF0000003u;
constexpr u32 kIdle = 0xFFFFu;
constexpr u32 kStartPolls = 30000u;
constexpr u32 kVectorB0 = 0xB0u;

bool read_state(u32 s) { return s == 0xF6u || s == 0xFBu; }
bool event_read_state(u32 s) { return s == 0xE6u || s == 0xEBu; }
u32 bcd_value(u32 b) { return (b >> 4) * 10u + (b & 0x0Fu); }
u32 to_bcd(u32 n) { return (n / 10u) * 16u + n % 10u; }

// Pops one response byte into rt (index 1 selected by the interrupt routine).
inline u32 pop(CPUState* cpu, u32 rt, u32 base) { return psx_bh_lbu(cpu, kCd1, rt, base); }

// The paths whose bytes have no destination in this kernel halt the run.
[[noreturn]] void cd_halt(const char* what, u32 state) {
    char text[128];
    std::snprintf(text, sizeof text, "CD-ROM driver: %s in command state 0x%X has no handler", what, state);
    trap_crash(text);
}
}  // namespace

// ---------------------------------------------------------------------------
// Event clearing A (0x6F8): B0:20h for specs 0x20, 0x80, 0x8000, 0x100, then
// 0x200 as the final jump.
// ---------------------------------------------------------------------------
void VidaVIVO_func_000006F8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000006F8);
    PSX_BH_BLOCK(cpu, 0xBFC1E6CC, 5);
    R(SP) -= 0x20u;
    R(T1) = 0x20u;
    PSX_BH_SW_CHECKED(cpu, rom(0x700), R(SP) + 0x1Cu, RA, SP);
    PSX_BH_SW_CHECKED(cpu, rom(0x704), R(SP) + 0x18u, S1, SP);
    PSX_BH_SW_CHECKED(cpu, rom(0x708), R(SP) + 0x14u, S0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1E6E0);
    PSX_BH_BLOCK(cpu, 0xBFC1E6E0, 5);
    R(S1) = 0xF0000000u;
    R(S0) = kVectorB0;
    R(A0) = R(S1) | 3u;
    R(A1) = 0x20u;
    PSX_CYC_ESTIMATE(6);
    PSX_KCALL(cpu, S0, 0xB0, 0x20, 0x720u);
    PSX_BH_BLOCK(cpu, 0xBFC1E6F4, 4);
    R(A0) = R(S1) | 3u;
    R(A1) = 0x80u;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, S0, 0xB0, 0x20, 0x730u);
    PSX_BH_BLOCK(cpu, 0xBFC1E704, 4);
    R(A0) = R(S1) | 3u;
    R(A1) = 0x8000u;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, S0, 0xB0, 0x20, 0x740u);
    PSX_BH_BLOCK(cpu, 0xBFC1E714, 4);
    R(A0) = R(S1) | 3u;
    R(A1) = 0x100u;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, S0, 0xB0, 0x20, 0x750u);
    PSX_BH_BLOCK(cpu, 0xBFC1E724, 9);
    R(A0) = R(S1) | 3u;
    R(A1) = 0x200u;
    PSX_BH_LW_CHECKED(cpu, rom(0x758), R(SP) + 0x1Cu, RA, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x75C), R(SP) + 0x18u, S1, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x760), R(SP) + 0x14u, S0, SP);
    R(SP) += 0x20u;
    PSX_CYC_ESTIMATE(5);
    PSX_KCALL(cpu, T9, 0xB0, 0x20, R(RA));
    PSX_FN_END();
}

// Event clearing B (0x774): specs 0x40, 0x10, 0x20, 0x80, 0x8000, 0x100,
// then 0x200 as the final jump.
void VidaVIVO_func_00000774(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00000774);
    PSX_BH_BLOCK(cpu, 0xBFC1E748, 10);
    R(SP) -= 0x20u;
    R(T1) = 0x20u;
    PSX_BH_SW_CHECKED(cpu, rom(0x77C), R(SP) + 0x1Cu, RA, SP);
    PSX_BH_SW_CHECKED(cpu, rom(0x780), R(SP) + 0x18u, S1, SP);
    PSX_BH_SW_CHECKED(cpu, rom(0x784), R(SP) + 0x14u, S0, SP);
    R(S1) = 0xF0000000u;
    R(S0) = kVectorB0;
    R(A0) = R(S1) | 3u;
    R(A1) = 0x40u;
    PSX_CYC_ESTIMATE(6);
    PSX_KCALL(cpu, S0, 0xB0, 0x20, 0x79Cu);
    PSX_BH_BLOCK(cpu, 0xBFC1E770, 4);
    R(A0) = R(S1) | 3u;
    R(A1) = 0x10u;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, S0, 0xB0, 0x20, 0x7ACu);
    PSX_BH_BLOCK(cpu, 0xBFC1E780, 4);
    R(A0) = R(S1) | 3u;
    R(A1) = 0x20u;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, S0, 0xB0, 0x20, 0x7BCu);
    PSX_BH_BLOCK(cpu, 0xBFC1E790, 4);
    R(A0) = R(S1) | 3u;
    R(A1) = 0x80u;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, S0, 0xB0, 0x20, 0x7CCu);
    PSX_BH_BLOCK(cpu, 0xBFC1E7A0, 4);
    R(A0) = R(S1) | 3u;
    R(A1) = 0x8000u;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, S0, 0xB0, 0x20, 0x7DCu);
    PSX_BH_BLOCK(cpu, 0xBFC1E7B0, 4);
    R(A0) = R(S1) | 3u;
    R(A1) = 0x100u;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, S0, 0xB0, 0x20, 0x7ECu);
    PSX_BH_BLOCK(cpu, 0xBFC1E7C0, 5);
    PSX_BH_LW_CHECKED(cpu, rom(0x7EC), R(SP) + 0x1Cu, RA, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x7F0), R(SP) + 0x18u, S1, SP);
    R(T9) = kVectorB0;
    R(A0) = 0xF0000003u;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0xBFC1E7D4);
    PSX_BH_BLOCK(cpu, 0xBFC1E7D4, 2);
    PSX_BH_LW_CHECKED(cpu, rom(0x800), R(SP) + 0x14u, S0, SP);
    R(A1) = 0x200u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1E7DC);
    PSX_BH_BLOCK(cpu, 0xBFC1E7DC, 2);  // the frame freed; the last clearing returns to the caller
    R(SP) += 0x20u;
    PSX_CYC_ESTIMATE(2);
    PSX_KCALL(cpu, T9, 0xB0, 0x20, R(RA));
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Sector DMA start (0x810): one sector of the read to the buffer by DMA
// channel 3; pause after the last sector's start.
// ---------------------------------------------------------------------------
void VidaVIVO_func_00000810(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00000810);
    PSX_BH_BLOCK(cpu, 0xBFC1E7E4, 5);
    R(V1) = 0;
    psx_bh_lw(cpu, kToStart, V0, V1);
    PSX_CYC_ESTIMATE(2);
    {
        const bool zero = R(V0) == 0;
        R(V0) = 0xFFFFFFFFu;
        if (zero) PSX_GOTO(cpu, 0xBFC1E7F8);
    }
    PSX_GOTO(cpu, 0xBFC1E7FC);

    PSX_BH_BLOCK(cpu, 0xBFC1E7F8, 1);
    psx_bh_sw(cpu, rom(0x824), kToStart, V0, V1);
    PSX_RUN_ON(cpu, 0xBFC1E7FC);

    PSX_BH_BLOCK(cpu, 0xBFC1E7FC, 52);
    R(V0) = kIo;
    psx_bh_sb(cpu, rom(0x82C), kCdIndex, ZR, V0);
    psx_bh_lbu(cpu, kCdIndex, A0, V0);
    psx_bh_sb(cpu, rom(0x834), kCd3, ZR, V0);
    psx_bh_lbu(cpu, kCd3, A0, V0);
    R(A0) = 0xFFFFFF80u;
    psx_bh_sb(cpu, rom(0x840), kCdIndex, ZR, V0);
    psx_bh_sb(cpu, rom(0x844), kCd3, A0, V0);
    sw_imm(cpu, 0x84C, kMemCtrlCd, A1, 0x00020943u, V0);
    sw_imm(cpu, 0x858, kMemCtrlCom, A1, 0x0000132Cu, V0);
    psx_bh_lw(cpu, kToStart, A0, V1);
    R(A0) -= 1u;
    psx_bh_sw(cpu, rom(0x864), kToStart, A0, V1);
    psx_bh_lw(cpu, kDicr, A0, V0);
    R(A3) = 0x00FFFFFFu;
    R(A0) = (R(A0) & R(A3)) | 0x00880000u;
    psx_bh_sw(cpu, rom(0x880), kDicr, A0, V0);
    psx_bh_lw(cpu, kDpcr, A0, V0);
    R(A0) |= 0x8000u;
    psx_bh_sw(cpu, rom(0x890), kDpcr, A0, V0);
    psx_bh_lw(cpu, kDest, A1, V1);
    psx_bh_sw(cpu, rom(0x89C), kMadr3, A1, V0);
    psx_bh_lw(cpu, kWordsPerSector, A2, V1);
    R(A0) = 0x00010000u | R(A2);
    psx_bh_sw(cpu, rom(0x8AC), kBcr3, A0, V0);
    sw_imm(cpu, 0x8B4, kChcr3, A0, 0x11000000u, V0);
    R(A2) <<= 2;
    R(A1) += R(A2);
    psx_bh_sw(cpu, rom(0x8C0), kDest, A1, V1);
    psx_bh_lw(cpu, kToStart, A0, V1);
    PSX_CYC_ESTIMATE(14);
    if (R(A0) != 0) PSX_GOTO(cpu, 0xBFC1E8C4);
    PSX_GOTO(cpu, 0xBFC1E8A8);

    PSX_BH_BLOCK(cpu, 0xBFC1E8A8, 7);  // the last sector: pause, state 0xFFF
    psx_bh_sb(cpu, rom(0x8D4), kCdIndex, ZR, V0);
    sb_imm(cpu, 0x8DC, kCd1, A0, 0x09u, V0);
    sw_imm(cpu, 0x8E4, kState, A0, 0xFFFu, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0xBFC1E8C4);

    PSX_BH_BLOCK(cpu, 0xBFC1E8C4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// Drive re-initialisation (0x8F8): initialise sent, state 0xDDD, error
// bytes 0x01/0x80, recovery flag set; v0 = 0.
void VidaVIVO_func_000008F8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000008F8);
    PSX_BH_BLOCK(cpu, 0xBFC1E8CC, 18);
    R(V0) = kIo;
    psx_bh_sb(cpu, rom(0x8FC), kCdIndex, ZR, V0);
    sb_imm(cpu, 0x904, kCd1, V1, 0x0Au, V0);
    sw_imm(cpu, 0x90C, kState, V1, 0xDDDu, ZR);
    sw_imm(cpu, 0x914, kSaved, V1, kIdle, ZR);
    sb_imm(cpu, 0x91C, kErrStatus, V1, 0x01u, ZR);
    sb_imm(cpu, 0x924, kErrCode, V1, 0x80u, ZR);
    sw_imm(cpu, 0x92C, kRecovery, V1, 1u, ZR);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(9);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// Saved-state completion (0x948): state := saved, saved := idle, then
// B0:07h (0xF0000003, 0x20) as a tail call.
void VidaVIVO_func_00000948(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00000948);
    PSX_BH_BLOCK(cpu, 0xBFC1E91C, 10);
    psx_bh_lw(cpu, kSaved, V0, ZR);
    psx_bh_sw(cpu, rom(0x950), kState, V0, ZR);
    sw_imm(cpu, 0x958, kSaved, V1, kIdle, ZR);
    R(A0) = kCdClass;
    R(A1) = 0x20u;
    PSX_CYC_ESTIMATE(5);
    PSX_KCALL(cpu, T2, 0xB0, 0x07, R(RA));
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Interrupt-chain routines
// ---------------------------------------------------------------------------

// DMA routine (0x978): channel 3 acknowledged in DICR, one sector counted
// down; event 0x10 on the step to zero.
void VidaVIVO_func_00000978(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00000978);
    PSX_BH_BLOCK(cpu, 0xBFC1E94C, 5);
    R(V1) = kIoBase;
    psx_bh_lw(cpu, kIMask, V0, V1);
    R(V0) &= 8u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC1E9E0);
    PSX_GOTO(cpu, 0xBFC1E964);

    PSX_BH_BLOCK(cpu, 0xBFC1E964, 4);
    psx_bh_lw(cpu, kIStat, V0, V1);
    R(V0) &= 8u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC1E9E0);
    PSX_GOTO(cpu, 0xBFC1E974);

    PSX_BH_BLOCK(cpu, 0xBFC1E974, 16);
    R(A0) = kIo;
    psx_bh_lw(cpu, kDicr, V0, A0);
    R(V1) = 0x00FFFFFFu;
    R(V0) = (R(V0) & R(V1)) | 0x88000000u;
    psx_bh_sw(cpu, rom(0x9BC), kDicr, V0, A0);
    psx_bh_lw(cpu, kLeft, V0, ZR);
    R(V0) -= 1u;
    psx_bh_sw(cpu, rom(0x9CC), kLeft, V0, ZR);
    PSX_CYC_ESTIMATE(8);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC1E9D8);
    PSX_GOTO(cpu, 0xBFC1E9B4);

    PSX_BH_BLOCK(cpu, 0xBFC1E9B4, 6);  // the last sector's transfer: event 0x10
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, rom(0x9E4), R(SP) + 0x14u, RA, SP);
    R(A0) = kCdClass;
    R(A1) = 0x10u;
    PSX_CYC_ESTIMATE(5);
    PSX_KCALL(cpu, T2, 0xB0, 0x07, 0x9F8u);

    PSX_BH_BLOCK(cpu, 0xBFC1E9CC, 3);
    PSX_BH_LW_CHECKED(cpu, rom(0x9F8), R(SP) + 0x14u, RA, SP);
    R(SP) += 0x18u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC1E9D8);

    PSX_BH_BLOCK(cpu, 0xBFC1E9D8, 2);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));

    PSX_BH_BLOCK(cpu, 0xBFC1E9E0, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// CD-ROM acknowledge routine (0xA14): with word 0x5ED8 set, I_STAT bit 2
// acknowledged and the exception left through B0:17h; else v0 = 0.
void VidaVIVO_func_00000A14(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00000A14);
    PSX_BH_BLOCK(cpu, 0xBFC1E9E8, 4);
    psx_bh_lw(cpu, kAckCdFlag, V0, ZR);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC1EA20);
    PSX_GOTO(cpu, 0xBFC1E9F8);

    PSX_BH_BLOCK(cpu, 0xBFC1E9F8, 9);
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, rom(0xA28), R(SP) + 0x14u, RA, SP);
    R(V0) = kIoBase;
    sw_imm(cpu, 0xA34, kIStat, V1, 0xFFFFFFFBu, V0);
    PSX_CYC_ESTIMATE(5);
    PSX_KCALL(cpu, T2, 0xB0, 0x17, 0xA48u);

    PSX_BH_BLOCK(cpu, 0xBFC1EA1C, 1);  // B0:17h does not come back
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1EA20);
    PSX_BH_BLOCK(cpu, 0xBFC1EA20, 1);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// DMA acknowledge routine (0xA50): the same with word 0x5EDC and bit 3.
void VidaVIVO_func_00000A50(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00000A50);
    PSX_BH_BLOCK(cpu, 0xBFC1EA24, 4);
    psx_bh_lw(cpu, kAckDmaFlag, V0, ZR);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC1EA5C);
    PSX_GOTO(cpu, 0xBFC1EA34);

    PSX_BH_BLOCK(cpu, 0xBFC1EA34, 9);
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, rom(0xA64), R(SP) + 0x14u, RA, SP);
    R(V0) = kIoBase;
    sw_imm(cpu, 0xA70, kIStat, V1, 0xFFFFFFF7u, V0);
    PSX_CYC_ESTIMATE(5);
    PSX_KCALL(cpu, T2, 0xB0, 0x17, 0xA84u);

    PSX_BH_BLOCK(cpu, 0xBFC1EA58, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1EA5C);
    PSX_BH_BLOCK(cpu, 0xBFC1EA5C, 1);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// CD-ROM interrupt routine (0xA8C): flags read and acknowledged in the
// controller, then the response handler of the type from the image table,
// inside a 0x20-byte frame (ra, s1, s0).
void VidaVIVO_func_00000A8C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00000A8C);
    PSX_BH_BLOCK(cpu, 0xBFC1EA60, 6);
    R(V1) = kIoBase;
    psx_bh_lw(cpu, kIMask, V0, V1);
    R(V0) &= 4u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_LEAVE(cpu, 0x12B4u);
    PSX_GOTO(cpu, 0xBFC1EA78);

    PSX_BH_BLOCK(cpu, 0xBFC1EA78, 5);
    psx_bh_lw(cpu, kIStat, V0, V1);
    R(V0) &= 4u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_LEAVE(cpu, 0x12B4u);
    PSX_GOTO(cpu, 0xBFC1EA8C);

    PSX_BH_BLOCK(cpu, 0xBFC1EA8C, 9);  // flags to 0x5EE0; response types acknowledged
    R(A0) = kIo;
    sb_imm(cpu, 0xABC, kCdIndex, V0, 1u, A0);
    psx_bh_lbu(cpu, kCd3, V0, A0);
    psx_bh_sb(cpu, rom(0xAC8), kIrqFlags, V0, ZR);
    R(V0) &= 7u;
    PSX_CYC_ESTIMATE(4);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC1EAC4);
    PSX_GOTO(cpu, 0xBFC1EAB0);

    PSX_BH_BLOCK(cpu, 0xBFC1EAB0, 8);
    sb_imm(cpu, 0xAE0, kCdIndex, V0, 1u, A0);
    sb_imm(cpu, 0xAE8, kCd3, V0, 7u, A0);
    for (u32 i = 0; i < 4; ++i) psx_bh_sw(cpu, rom(0xAEC), 0u, ZR, ZR);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC1EAC4);

    PSX_BH_BLOCK(cpu, 0xBFC1EAC4, 5);  // bits 3-4 acknowledged on their own
    psx_bh_lbu(cpu, kIrqFlags, V0, ZR);
    R(V0) &= 0x18u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC1EB04);
    PSX_GOTO(cpu, 0xBFC1EAD8);

    PSX_BH_BLOCK(cpu, 0xBFC1EAD8, 11);
    sb_imm(cpu, 0xB08, kCdIndex, V0, 1u, A0);
    psx_bh_lbu(cpu, kIrqFlags, V0, ZR);
    R(V0) &= 0x18u;
    psx_bh_sb(cpu, rom(0xB18), kCd3, V0, A0);
    for (u32 i = 0; i < 4; ++i) psx_bh_sw(cpu, rom(0xB1C), 0u, ZR, ZR);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0xBFC1EB04);

    PSX_BH_BLOCK(cpu, 0xBFC1EB04, 7);  // handler index = type - 1
    psx_bh_lbu(cpu, kIrqFlags, V0, ZR);
    R(V0) = ((R(V0) & 7u) - 1u) & 0xFFu;
    R(V1) = R(V0) < 5u ? 1u : 0u;
    PSX_CYC_ESTIMATE(6);
    if (R(V1) == 0) PSX_LEAVE(cpu, 0x12B0u);
    PSX_GOTO(cpu, 0xBFC1EB20);

    PSX_BH_BLOCK(cpu, 0xBFC1EB20, 10);
    R(V0) = (R(V0) << 2) + kTypeTable;
    PSX_BH_LW_CHECKED(cpu, rom(0xB58), R(V0), V0, V0);
    R(SP) -= 0x20u;
    PSX_BH_SW_CHECKED(cpu, rom(0xB60), R(SP) + 0x1Cu, RA, SP);
    PSX_BH_SW_CHECKED(cpu, rom(0xB64), R(SP) + 0x18u, S1, SP);
    PSX_BH_SW_CHECKED(cpu, rom(0xB6C), R(SP) + 0x14u, S0, SP);
    PSX_CYC_ESTIMATE(5);
    PSX_LEAVE(cpu, R(V0));
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Data-ready handler (0xB7C): a sector of a transferring read goes to DMA,
// a sector of an event read or a play report becomes event 0x40, anything
// else event 0x200. The saved state is tested first.
// ---------------------------------------------------------------------------
void VidaVIVO_func_00000B7C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00000B7C);
    PSX_BH_BLOCK(cpu, 0xBFC1EB50, 12);
    R(A0) = kIo;
    pop(cpu, S1, A0);
    psx_bh_lw(cpu, kSaved, V1, ZR);
    PSX_CYC_ESTIMATE(4);
    if (read_state(R(V1))) PSX_GOTO(cpu, 0xBFC1EBCC);
    if (event_read_state(R(V1))) PSX_LEAVE(cpu, 0xC24u);
    psx_bh_lw(cpu, kState, V0, ZR);
    PSX_CYC_ESTIMATE(6);
    if (read_state(R(V0))) PSX_GOTO(cpu, 0xBFC1EBCC);
    if (event_read_state(R(V0))) PSX_LEAVE(cpu, 0xC24u);
    if (R(V0) - 3u < 3u) PSX_LEAVE(cpu, 0xC64u);
    PSX_GOTO(cpu, 0xBFC1EBB4);

    PSX_BH_BLOCK(cpu, 0xBFC1EBB4, 1);  // tail: event 0x200
    R(T1) = 7u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1EBB8);
    PSX_BH_BLOCK(cpu, 0xBFC1EBB8, 2);
    R(A1) = 0x200u;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, 0xC2Cu);

    PSX_BH_BLOCK(cpu, 0xBFC1EBCC, 2);  // one sector's transfer; returns to the epilogue
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x810u, 0xC00u);
    PSX_FN_END();
}

// The handlers' epilogue (0xC00) and the event tails 0xC24/0xC28/0xC2C, the
// play report (0xC64).
void VidaVIVO_func_00000C00(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00000C00);
    PSX_BH_BLOCK(cpu, 0xBFC1EBD4, 1);
    PSX_BH_LW_CHECKED(cpu, rom(0xC00), R(SP) + 0x1Cu, RA, SP);
    PSX_RUN_ON(cpu, 0xBFC1EBD8);
    PSX_BH_BLOCK(cpu, 0xBFC1EBD8, 1);
    PSX_BH_LW_CHECKED(cpu, rom(0xC04), R(SP) + 0x18u, S1, SP);
    PSX_RUN_ON(cpu, 0xBFC1EBDC);
    PSX_BH_BLOCK(cpu, 0xBFC1EBDC, 4);
    PSX_BH_LW_CHECKED(cpu, rom(0xC08), R(SP) + 0x14u, S0, SP);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x20u;
    PSX_JUMP_REG_END(cpu)
    PSX_BH_BLOCK(cpu, 0xBFC1EBE8, 1);  // the return's delay slot entered on its own
    R(SP) += 0x20u;
    PSX_CYC_ESTIMATE(1);
    PSX_LEAVE(cpu, 0xC18u);
    PSX_BH_BLOCK(cpu, 0xBFC1EBEC, 1);  // data-ready decision: read states 0xE6/0xEB
    R(V1) = 0xE6u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1EBF0);
    PSX_BH_BLOCK(cpu, 0xBFC1EBF0, 2);
    R(T1) = 7u;
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == R(V1)) PSX_GOTO(cpu, 0xBFC1EBF8);
    PSX_LEAVE(cpu, 0xBE4u);

    PSX_BH_BLOCK(cpu, 0xBFC1EBF8, 1);
    R(T1) = 7u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1EBFC);
    PSX_BH_BLOCK(cpu, 0xBFC1EBFC, 1);
    R(A1) = 0x40u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1EC00);
    PSX_BH_BLOCK(cpu, 0xBFC1EC00, 4);  // B0:07h (0xF0000003, a1)
    R(A0) = 0xF0000000u;
    PSX_CYC_ESTIMATE(3);
    R(A0) += 3u;
    PSX_KCALL(cpu, T2, 0xB0, 0x07, 0xC3Cu);
    PSX_BH_BLOCK(cpu, 0xBFC1EC0C, 1);  // the call's delay slot entered on its own
    R(A0) += 3u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1EC10);
    PSX_BH_BLOCK(cpu, 0xBFC1EC10, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC1EBD4);
    PSX_BH_BLOCK(cpu, 0xBFC1EC18, 2);  // data-ready decision: 0xF6 and 0xFB transfer
    R(V1) = 0xF6u;
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == R(V1)) PSX_LEAVE(cpu, 0xBF8u);
    PSX_GOTO(cpu, 0xBFC1EC24);
    PSX_BH_BLOCK(cpu, 0xBFC1EC24, 3);
    R(V1) = 0xFBu;
    R(T1) = 7u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == R(V1)) PSX_LEAVE(cpu, 0xBF8u);
    PSX_GOTO(cpu, 0xBFC1EC30);
    PSX_BH_BLOCK(cpu, 0xBFC1EC30, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, 0xBE4u);

    PSX_BH_BLOCK(cpu, 0xBFC1EC38, 25);  // play report: status byte and seven more
    psx_bh_sb(cpu, rom(0xC64), kReport, S1, ZR);
    for (u32 i = 1; i < 8; ++i) {
        pop(cpu, V0, A0);
        psx_bh_sb(cpu, rom(0xC70 + 8 * i), kReport + i, V0, ZR);
    }
    PSX_CYC_ESTIMATE(8);
    PSX_GOTO(cpu, 0xBFC1EBF8);
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Command-complete handler (0xCC0) and its tails 0xD08 (idle + event 0x20),
// 0xD0C, 0xD10, 0xD48 (start-up result), 0xD74 (command byte), 0xDE0
// (state + event 0x8000).
// ---------------------------------------------------------------------------
void VidaVIVO_func_00000CC0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00000CC0);
    PSX_BH_BLOCK(cpu, 0xBFC1EC94, 3);
    R(A0) = kIo;
    R(V1) = 0;
    pop(cpu, V0, A0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC1ECA0);

    PSX_BH_BLOCK(cpu, 0xBFC1ECA0, 14);
    psx_bh_lw(cpu, kState, V0, V1);
    PSX_CYC_ESTIMATE(8);
    switch (R(V0)) {
        case 0x1Au: cd_halt("command complete", 0x1Au);
        case 0x08u: case 0x09u: case 0x15u: case 0x16u: PSX_GOTO(cpu, 0xBFC1ED54);
        case 0x12u: PSX_GOTO(cpu, 0xBFC1ED24);
        case 0xDDDu: PSX_GOTO(cpu, 0xBFC1ED9C);
        case 0xCCCu: PSX_GOTO(cpu, 0xBFC1ECF8);
        case kIdle: PSX_LEAVE(cpu, 0xBE0u);
        default: PSX_GOTO(cpu, 0xBFC1ECDC);
    }

    PSX_BH_BLOCK(cpu, 0xBFC1ECDC, 1);
    R(V0) = kIdle;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1ECE0);
    PSX_BH_BLOCK(cpu, 0xBFC1ECE0, 1);
    psx_bh_sw(cpu, rom(0xD0C), kState, V0, V1);
    PSX_RUN_ON(cpu, 0xBFC1ECE4);
    PSX_BH_BLOCK(cpu, 0xBFC1ECE4, 3);
    R(T1) = 7u;
    R(A1) = 0x20u;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, 0xC2Cu);

    PSX_BH_BLOCK(cpu, 0xBFC1ECF8, 9);  // the start-up's initialise completed
    sw_imm(cpu, 0xD28, kState, V0, kIdle, V1);
    R(V1) = 1u;
    R(V0) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC1ED1C);
    PSX_BH_BLOCK(cpu, 0xBFC1ED1C, 2);
    psx_bh_sw(cpu, rom(0xD48), kInitResult, V1, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_LEAVE(cpu, 0xC00u);

    PSX_BH_BLOCK(cpu, 0xBFC1ED24, 5);  // after state 0x12: track data of track 0
    psx_bh_lbu(cpu, kCdIndex, V0, A0);
    R(V0) &= kParamReady;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_LEAVE(cpu, 0x1070u);
    PSX_GOTO(cpu, 0xBFC1ED38);
    PSX_BH_BLOCK(cpu, 0xBFC1ED38, 4);
    sw_imm(cpu, 0xD64, kState, V0, 0xF14u, V1);
    psx_bh_sb(cpu, rom(0xD68), kCdIndex, ZR, A0);
    psx_bh_sb(cpu, rom(0xD6C), kCd2, ZR, A0);
    R(V0) = 0x14u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC1ED48);
    PSX_BH_BLOCK(cpu, 0xBFC1ED48, 2);  // tail: command byte v0
    psx_bh_sb(cpu, rom(0xD74), kCd1, V0, A0);
    PSX_CYC_ESTIMATE(1);
    PSX_LEAVE(cpu, 0xC00u);

    PSX_BH_BLOCK(cpu, 0xBFC1ED54, 12);  // stop, pause or seek: a saved read or play is dropped
    psx_bh_lw(cpu, kSaved, V0, V1);
    PSX_CYC_ESTIMATE(8);
    if (event_read_state(R(V0)) || R(V0) - 3u < 3u) PSX_GOTO(cpu, 0xBFC1ED88);
    PSX_GOTO(cpu, 0xBFC1ECDC);
    PSX_BH_BLOCK(cpu, 0xBFC1ED88, 3);
    sw_imm(cpu, 0xDB8, kSaved, V0, kIdle, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC1ECDC);

    PSX_BH_BLOCK(cpu, 0xBFC1ED9C, 4);  // the recovery initialise completed
    psx_bh_sw(cpu, rom(0xDC8), kRecovery, ZR, V1);
    R(V0) = kIdle;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0xBFC1EDB4);
    PSX_BH_BLOCK(cpu, 0xBFC1EDB4, 4);  // tail: state v0, event 0x8000
    psx_bh_sw(cpu, rom(0xDE0), kState, V0, V1);
    R(T1) = 7u;
    R(A1) = 0x8000u;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, 0xC2Cu);
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Acknowledge handler (0xDF0): the first response to a command, by state:
// follow-up commands of set location and read start, the image table's
// action for states 1-25, the track-count and track-data steps.
// ---------------------------------------------------------------------------
void VidaVIVO_func_00000DF0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00000DF0);
    PSX_BH_BLOCK(cpu, 0xBFC1EDC4, 12);
    R(V1) = 0;
    psx_bh_lw(cpu, kState, V0, V1);
    PSX_CYC_ESTIMATE(4);
    if (R(V0) == 0x10u || R(V0) == 0x11u) {
        R(A0) = kIo;
        if (R(V0) == 0x11u) {
            psx_bh_lw(cpu, kSaved, V0, V1);
            psx_bh_sw(cpu, rom(0xE08), kState, V0, V1);
            for (u32 i = 0; i < 5; ++i) pop(cpu, A1, A0);
            cd_halt("acknowledge", 0x11u);
        }
        pop(cpu, A1, A0);
        cd_halt("acknowledge", 0x10u);
    }
    R(A0) = kIo;
    pop(cpu, A1, A0);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) < 26u) {
        if (R(V0) == 0) PSX_LEAVE(cpu, 0xC00u);
        PSX_GOTO(cpu, 0xBFC1EE14);
    }
    if (R(V0) >= 0xFFu) PSX_GOTO(cpu, 0xBFC1EEE0);
    if (R(V0) >= 0xE6u && R(V0) <= 0xFEu) {
        R(A3) = 1u;
        R(T0) = 1u << (R(V0) - 0xE6u);
        PSX_CYC_ESTIMATE(4);
        if (R(T0) & 0x00210021u) PSX_GOTO(cpu, 0xBFC1F08C);
        if (R(T0) & 0x01000100u) PSX_GOTO(cpu, 0xBFC1F098);
        if (R(V0) == 0xF2u) PSX_GOTO(cpu, 0xBFC1EEB4);
        PSX_LEAVE(cpu, 0xC00u);
    }
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0x50u) PSX_GOTO(cpu, 0xBFC1F07C);
    if (R(V0) == 0xE2u) PSX_GOTO(cpu, 0xBFC1EEBC);
    PSX_LEAVE(cpu, 0xC00u);

    PSX_BH_BLOCK(cpu, 0xBFC1EE14, 6);  // states 1-25: the acknowledge table's action
    R(A0) = kAckTable;
    R(T0) = ((R(V0) - 1u) << 2) + R(A0);
    PSX_BH_LW_CHECKED(cpu, rom(0xE4C), R(T0), T0, T0);
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, R(T0));

    PSX_BH_BLOCK(cpu, 0xBFC1EEB4, 2);  // set location answered: seek 0x15
    R(V0) = 0x15u;
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC1EEC4);
    PSX_BH_BLOCK(cpu, 0xBFC1EEBC, 2);  // 0xE2: seek 0x16
    R(V0) = 0x16u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1EEC4);
    PSX_BH_BLOCK(cpu, 0xBFC1EEC4, 4);
    psx_bh_sw(cpu, rom(0xEF0), kState, V0, V1);
    R(A0) = kIo;
    psx_bh_sb(cpu, rom(0xEF8), kCdIndex, ZR, A0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1EED4);
    PSX_BH_BLOCK(cpu, 0xBFC1EED4, 3);
    psx_bh_lw(cpu, kState, V0, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, 0xD74u);

    PSX_BH_BLOCK(cpu, 0xBFC1EEE0, 7);  // states from 0xFF up
    R(V1) = 0xF14u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0xF14u) PSX_GOTO(cpu, 0xBFC1F0F0);
    R(V1) = kIdle;
    if (R(V0) != kIdle) PSX_LEAVE(cpu, 0xC00u);
    R(T1) = 7u;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, 0xBE4u);

    PSX_BH_BLOCK(cpu, 0xBFC1EEFC, 2);  // table action without a destination
    psx_bh_lbu(cpu, 1u, V0, ZR);
    cd_halt("acknowledge action 0xF28", 0);

    PSX_BH_BLOCK(cpu, 0xBFC1EF04, 4);  // read acknowledged, event 0x20
    psx_bh_sw(cpu, rom(0xF30), kReadAcked, A3, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, 0xD10u);

    PSX_BH_BLOCK(cpu, 0xBFC1EF14, 4);  // get status: the status byte to its place
    psx_bh_lw(cpu, kStatusPtr, V0, V1);
    psx_bh_sb(cpu, rom(0xF48), R(V0), A1, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, 0xD08u);

    PSX_BH_BLOCK(cpu, 0xBFC1EF24, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x948u, 0xF58u);
    PSX_BH_BLOCK(cpu, 0xBFC1EF2C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, 0xC00u);

    PSX_BH_BLOCK(cpu, 0xBFC1EF34, 20);  // track data: row of track n - 1, next track
    R(A0) = kIo;
    psx_bh_lbu(cpu, kNextTrack, A2, ZR);
    R(T0) = 3u * R(A2);
    pop(cpu, V0, A0);
    psx_bh_sb(cpu, rom(0xF74), R(T0) - 3u, V0, T0);
    pop(cpu, V0, A0);
    psx_bh_sb(cpu, rom(0xF7C), R(T0) - 2u, V0, T0);
    psx_bh_lbu(cpu, kLastTrack, V0, ZR);
    PSX_CYC_ESTIMATE(6);
    if (R(V0) < R(A2)) PSX_LEAVE(cpu, 0xD08u);
    psx_bh_lbu(cpu, kCdIndex, V0, A0);
    R(V0) &= kParamReady;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC1F044);
    psx_bh_sb(cpu, rom(0xFA8), kCdIndex, ZR, A0);
    sb_imm(cpu, 0xFB0, kNextTrack, V0, (R(A2) + 1u) & 0xFFu, ZR);
    sb_imm(cpu, 0xFDC, kCd2, V0, to_bcd(R(A2)), A0);
    R(V0) = 0x14u;
    PSX_CYC_ESTIMATE(12);
    PSX_RUN_ON(cpu, 0xBFC1EFC4);
    PSX_BH_BLOCK(cpu, 0xBFC1EFC4, 2);
    psx_bh_sw(cpu, rom(0xFF0), kState, V0, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_LEAVE(cpu, 0xD74u);

    PSX_BH_BLOCK(cpu, 0xBFC1EFCC, 4);  // table action without a destination
    pop(cpu, V0, A0);
    cd_halt("acknowledge action 0xFF8", 0);

    PSX_BH_BLOCK(cpu, 0xBFC1EFDC, 26);  // track count: first and last track, then track data
    R(A1) = kIo;
    pop(cpu, A3, A1);
    sb_imm(cpu, 0x1018, kFirstTrack, V0, bcd_value(R(A3)) & 0xFFu, ZR);
    pop(cpu, V0, A1);
    sb_imm(cpu, 0x1038, kLastTrack, V0, bcd_value(R(V0)) & 0xFFu, ZR);
    psx_bh_lbu(cpu, kCdIndex, V0, A1);
    R(V0) &= kParamReady;
    PSX_CYC_ESTIMATE(14);
    if (R(V0) == 0) {
        sb_imm(cpu, 0x1064, kNextTrack, V0, bcd_value(R(A3)) & 0xFFu, ZR);
        PSX_CYC_ESTIMATE(1);
        PSX_GOTO(cpu, 0xBFC1F044);
    }
    psx_bh_sb(cpu, rom(0x1080), kCdIndex, ZR, A1);
    psx_bh_lbu(cpu, kFirstTrack, V0, ZR);
    R(V0) = (R(V0) + 1u) & 0xFFu;
    psx_bh_sb(cpu, rom(0x108C), kNextTrack, V0, ZR);
    psx_bh_sb(cpu, rom(0x1090), kCd2, A3, A1);
    sw_imm(cpu, 0x1098, kState, V0, 0x14u, V1);
    psx_bh_sb(cpu, rom(0x109C), kCd1, V0, A1);
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, 0xC00u);

    PSX_BH_BLOCK(cpu, 0xBFC1F044, 2);  // the parameter FIFO is full: re-initialise
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x8F8u, 0x1078u);
    PSX_BH_BLOCK(cpu, 0xBFC1F04C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, 0xC00u);

    PSX_BH_BLOCK(cpu, 0xBFC1F07C, 2);  // state 0x50: the saved state back
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x948u, 0x10B0u);
    PSX_BH_BLOCK(cpu, 0xBFC1F084, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, 0xC00u);

    PSX_BH_BLOCK(cpu, 0xBFC1F08C, 3);  // read command acknowledged
    psx_bh_sw(cpu, rom(0x10B8), kReadAcked, A3, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, 0xC00u);

    PSX_BH_BLOCK(cpu, 0xBFC1F098, 11);  // read start's set mode answered: the read command
    R(A0) = kIo;
    psx_bh_sb(cpu, rom(0x10C8), kCdIndex, ZR, A0);
    psx_bh_lw(cpu, kMode, A2, V1);
    psx_bh_lw(cpu, kState, V0, V1);
    PSX_CYC_ESTIMATE(5);
    if (R(A2) & 0x100u) PSX_GOTO(cpu, 0xBFC1F0D4);
    sw_imm(cpu, 0x10E8, kState, V0, R(V0) == 0xFEu ? 0xF6u : 0xE6u, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1F0C4);
    PSX_BH_BLOCK(cpu, 0xBFC1F0C4, 4);
    sb_imm(cpu, 0x10F4, kCd1, V0, 0x06u, A0);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, 0xC00u);
    PSX_BH_BLOCK(cpu, 0xBFC1F0D4, 7);
    sw_imm(cpu, 0x1108, kState, V0, R(V0) == 0xFEu ? 0xFBu : 0xEBu, V1);
    sb_imm(cpu, 0x1110, kCd1, V0, 0x1Bu, A0);
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, 0xC00u);

    PSX_BH_BLOCK(cpu, 0xBFC1F0F0, 3);  // state 0xF14: one more byte, no destination
    pop(cpu, V0, A0);
    cd_halt("acknowledge", 0xF14u);
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Data-end handler (0x1128): a read or play ends; event 0x80 while sectors
// are still expected (or in a play state), 0x200 otherwise.
// ---------------------------------------------------------------------------
void VidaVIVO_func_00001128(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001128);
    PSX_BH_BLOCK(cpu, 0xBFC1F0FC, 14);
    R(S1) = 0;
    R(S0) = 0;
    psx_bh_lw(cpu, kSaved, V0, S1);
    psx_bh_lw(cpu, kState, V1, S0);
    PSX_CYC_ESTIMATE(10);
    if (read_state(R(V0)) || read_state(R(V1))) PSX_GOTO(cpu, 0xBFC1F134);
    PSX_GOTO(cpu, 0xBFC1F178);

    PSX_BH_BLOCK(cpu, 0xBFC1F134, 5);
    psx_bh_lw(cpu, kLeft, V0, ZR);
    PSX_CYC_ESTIMATE(3);
    if (static_cast<i32>(R(V0)) > 0) PSX_GOTO(cpu, 0xBFC1F148);
    PSX_GOTO(cpu, 0xBFC1F15C);
    PSX_BH_BLOCK(cpu, 0xBFC1F148, 5);  // data ended early: event 0x80
    R(A0) = kCdClass;
    R(A1) = 0x80u;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, T2, 0xB0, 0x07, 0x1188u);

    PSX_BH_BLOCK(cpu, 0xBFC1F15C, 7);
    psx_bh_lw(cpu, kState, V1, S0);
    PSX_CYC_ESTIMATE(5);
    if (read_state(R(V1))) {
        sw_imm(cpu, 0x11A0, kState, V1, kIdle, S0);
        PSX_CYC_ESTIMATE(1);
        PSX_GOTO(cpu, 0xBFC1F194);
    }
    sw_imm(cpu, 0x119C, kSaved, V0, kIdle, S1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1F178);

    PSX_BH_BLOCK(cpu, 0xBFC1F178, 7);  // an event read ends: idle, event 0x200
    PSX_CYC_ESTIMATE(5);
    if (!event_read_state(R(V1))) PSX_GOTO(cpu, 0xBFC1F194);
    sw_imm(cpu, 0x11B8, kState, V0, kIdle, S0);
    PSX_LEAVE(cpu, 0xBE0u);

    PSX_BH_BLOCK(cpu, 0xBFC1F194, 6);
    psx_bh_lw(cpu, kSaved, V0, S1);
    PSX_CYC_ESTIMATE(4);
    if (event_read_state(R(V0))) sw_imm(cpu, 0x11CC, kSaved, V0, kIdle, S1);
    PSX_CYC_ESTIMATE(2);
    if (R(V1) - 3u >= 3u) PSX_LEAVE(cpu, 0xBE0u);
    PSX_GOTO(cpu, 0xBFC1F1AC);

    PSX_BH_BLOCK(cpu, 0xBFC1F1AC, 5);  // a play ends: event 0x80, idle
    R(A0) = kCdClass;
    R(A1) = 0x80u;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, T2, 0xB0, 0x07, 0x11ECu);
    PSX_BH_BLOCK(cpu, 0xBFC1F1C0, 4);
    sw_imm(cpu, 0x11F0, kState, V0, kIdle, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, 0xC00u);
    PSX_FN_END();
}

// Error handler (0x121C): status and error code recorded; the start-up's
// initialise fails, a first error re-initialises the drive, a second one
// ends the recovery with event 0x8000. 0x12B0/0x12B4 are the interrupt
// routine's exits without a handler.
void VidaVIVO_func_0000121C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_0000121C);
    PSX_BH_BLOCK(cpu, 0xBFC1F1F0, 14);
    R(A0) = kIo;
    pop(cpu, V0, A0);
    psx_bh_sb(cpu, rom(0x1224), kErrStatus, V0, ZR);
    pop(cpu, V0, A0);
    psx_bh_sb(cpu, rom(0x122C), kErrCode, V0, ZR);
    R(V1) = 0;
    psx_bh_lw(cpu, kState, V0, V1);
    PSX_CYC_ESTIMATE(6);
    if (R(V0) == 0x1Au) cd_halt("error response", 0x1Au);
    if (R(V0) == 0xCCCu) {
        R(V1) = 2u;
        R(V0) = 0;
        PSX_CYC_ESTIMATE(2);
        PSX_LEAVE(cpu, 0xD48u);
    }
    psx_bh_lw(cpu, kRecovery, V0, ZR);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC1F26C);
    PSX_GOTO(cpu, 0xBFC1F244);

    PSX_BH_BLOCK(cpu, 0xBFC1F244, 10);  // first error: re-initialise
    sw_imm(cpu, 0x1274, kRecovery, V0, 1u, ZR);
    sw_imm(cpu, 0x127C, kSaved, V0, kIdle, ZR);
    psx_bh_sb(cpu, rom(0x1280), kCdIndex, ZR, A0);
    sb_imm(cpu, 0x1288, kCd1, V0, 0x0Au, A0);
    sw_imm(cpu, 0x1290, kState, V0, 0xDDDu, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_LEAVE(cpu, 0xC00u);

    PSX_BH_BLOCK(cpu, 0xBFC1F26C, 6);  // error during the recovery: it ends
    psx_bh_sw(cpu, rom(0x1298), kRecovery, ZR, ZR);
    sw_imm(cpu, 0x12A0, kSaved, V0, kIdle, ZR);
    R(V1) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, 0xDE0u);

    PSX_BH_BLOCK(cpu, 0xBFC1F284, 1);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1F288);
    PSX_BH_BLOCK(cpu, 0xBFC1F288, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Issue routines (thread context, 24-byte frame: s0 at +16, ra at +20)
// ---------------------------------------------------------------------------

// The frame every issue routine opens: s0 saved and cleared, ra saved.
#define DRV_ISSUE_FRAME(at)                                                  \
    R(SP) -= 0x18u;                                                          \
    PSX_BH_SW_CHECKED(cpu, rom(at + 4), R(SP) + 0x10u, S0, SP);              \
    PSX_BH_SW_CHECKED(cpu, rom(at + 8), R(SP) + 0x14u, RA, SP);              \
    R(S0) = 0

// Set location (0x12BC): a0 = three position bytes; 1 sent, 0 refused.
void VidaVIVO_func_000012BC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000012BC);
    PSX_BH_BLOCK(cpu, 0xBFC1F290, 16);
    DRV_ISSUE_FRAME(0x12BC);
    psx_bh_lw(cpu, kState, V0, S0);
    PSX_CYC_ESTIMATE(8);
    if (event_read_state(R(V0))) {
        psx_bh_lw(cpu, kReadAcked, V1, S0);
        PSX_CYC_ESTIMATE(2);
        if (R(V1) == 0) PSX_GOTO(cpu, 0xBFC1F358);
        PSX_GOTO(cpu, 0xBFC1F2DC);
    }
    if (R(V0) != kIdle) PSX_GOTO(cpu, 0xBFC1F358);
    PSX_GOTO(cpu, 0xBFC1F2DC);

    PSX_BH_BLOCK(cpu, 0xBFC1F2DC, 10);
    R(V1) = kIo;
    psx_bh_lbu(cpu, kCdIndex, V0, V1);
    R(V0) &= kParamReady;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC1F358);
    PSX_BH_SW_CHECKED(cpu, rom(0x1320), R(SP) + 0x18u, A0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x6F8u, 0x1330u);

    PSX_BH_BLOCK(cpu, 0xBFC1F304, 21);
    PSX_BH_LW_CHECKED(cpu, rom(0x1330), R(SP) + 0x18u, A0, SP);
    psx_bh_lw(cpu, kState, V0, S0);
    PSX_CYC_ESTIMATE(6);
    if (event_read_state(R(V0))) psx_bh_sw(cpu, rom(0x134C), kSaved, V0, S0);
    R(V1) = kIo;
    psx_bh_sb(cpu, rom(0x1354), kCdIndex, ZR, V1);
    for (u32 i = 0; i < 3; ++i) {
        psx_bh_lbu(cpu, R(A0) + i, V0, A0);
        psx_bh_sb(cpu, rom(0x135C + 8 * i), kCd2, V0, V1);
    }
    sb_imm(cpu, 0x1374, kCd1, V0, 0x02u, V1);
    sw_imm(cpu, 0x137C, kState, V0, 0xF2u, S0);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC1F35C);

    PSX_BH_BLOCK(cpu, 0xBFC1F358, 1);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1F35C);
    PSX_BH_BLOCK(cpu, 0xBFC1F35C, 4);
    PSX_BH_LW_CHECKED(cpu, rom(0x1388), R(SP) + 0x14u, RA, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x138C), R(SP) + 0x10u, S0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x18u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Get status (0x1398): a0 = where the status byte goes.
void VidaVIVO_func_00001398(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001398);
    PSX_BH_BLOCK(cpu, 0xBFC1F36C, 10);
    DRV_ISSUE_FRAME(0x1398);
    psx_bh_lw(cpu, kState, V0, S0);
    PSX_CYC_ESTIMATE(5);
    if (R(V0) != kIdle) PSX_GOTO(cpu, 0xBFC1F3B4);
    PSX_BH_SW_CHECKED(cpu, rom(0x13B8), R(SP) + 0x18u, A0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, 0x774u, 0x13C0u);

    PSX_BH_BLOCK(cpu, 0xBFC1F394, 8);
    R(V1) = kIo;
    psx_bh_sb(cpu, rom(0x13C4), kCdIndex, ZR, V1);
    sw_imm(cpu, 0x13CC, kState, V0, 1u, S0);
    psx_bh_sb(cpu, rom(0x13D0), kCd1, V0, V1);
    PSX_BH_LW_CHECKED(cpu, rom(0x13D4), R(SP) + 0x18u, A0, SP);
    psx_bh_sw(cpu, rom(0x13D8), kStatusPtr, A0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC1F3B8);

    PSX_BH_BLOCK(cpu, 0xBFC1F3B4, 1);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1F3B8);
    PSX_BH_BLOCK(cpu, 0xBFC1F3B8, 4);
    PSX_BH_LW_CHECKED(cpu, rom(0x13E4), R(SP) + 0x14u, RA, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x13E8), R(SP) + 0x10u, S0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x18u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Read start (0x13F4): a0 = sector count (signed), a1 = buffer, a2 = mode;
// the driver words of the read, then set mode as the read's first step.
void VidaVIVO_func_000013F4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000013F4);
    PSX_BH_BLOCK(cpu, 0xBFC1F3C8, 7);
    DRV_ISSUE_FRAME(0x13F4);
    psx_bh_lw(cpu, kState, V0, S0);
    PSX_CYC_ESTIMATE(4);
    if (R(V0) == kIdle) PSX_GOTO(cpu, 0xBFC1F3F8);
    PSX_GOTO(cpu, 0xBFC1F3E4);

    PSX_BH_BLOCK(cpu, 0xBFC1F3E4, 1);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1F3E8);
    PSX_BH_BLOCK(cpu, 0xBFC1F3E8, 4);
    PSX_BH_LW_CHECKED(cpu, rom(0x1414), R(SP) + 0x14u, RA, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x1418), R(SP) + 0x10u, S0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x18u;
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0xBFC1F3F8, 4);  // a count of 0 or below is refused
    {
        const bool refuse = static_cast<i32>(R(A0)) <= 0;
        R(V0) = 0;
        PSX_CYC_ESTIMATE(2);
        if (refuse) PSX_GOTO(cpu, 0xBFC1F3E8);
    }
    PSX_GOTO(cpu, 0xBFC1F408);

    PSX_BH_BLOCK(cpu, 0xBFC1F408, 4);
    PSX_BH_SW_CHECKED(cpu, rom(0x142C), R(SP) + 0x18u, A0, SP);
    PSX_BH_SW_CHECKED(cpu, rom(0x1430), R(SP) + 0x1Cu, A1, SP);
    PSX_BH_SW_CHECKED(cpu, rom(0x1438), R(SP) + 0x20u, A2, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, 0x774u, 0x143Cu);

    PSX_BH_BLOCK(cpu, 0xBFC1F410, 36);
    PSX_BH_LW_CHECKED(cpu, rom(0x143C), R(SP) + 0x18u, A0, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x1440), R(SP) + 0x1Cu, A1, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x1444), R(SP) + 0x20u, A2, SP);
    R(V1) = (R(A2) & 0x10u) ? 0x246u : (R(A2) & 0x20u) ? 0x249u : 0x200u;
    psx_bh_sw(cpu, rom(0x1470), kReadAcked, ZR, S0);
    psx_bh_sw(cpu, rom(0x1474), kWordsPerSector, V1, S0);
    psx_bh_sw(cpu, rom(0x1478), kToStart, A0, S0);
    psx_bh_sw(cpu, rom(0x147C), kLeft, A0, S0);
    psx_bh_sw(cpu, rom(0x1480), kDest, A1, S0);
    psx_bh_sw(cpu, rom(0x1484), kMode, A2, S0);
    R(V1) = kIo;
    psx_bh_lbu(cpu, kCdIndex, V0, V1);
    R(V0) &= kParamReady;
    PSX_CYC_ESTIMATE(12);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC1F3E4);
    sw_imm(cpu, 0x14A0, kState, V0, 0xFEu, S0);
    psx_bh_sb(cpu, rom(0x14A4), kCdIndex, ZR, V1);
    psx_bh_sb(cpu, rom(0x14A8), kCd2, A2, V1);
    sb_imm(cpu, 0x14B0, kCd1, V0, 0x0Eu, V1);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC1F3E8);
    PSX_FN_END();
}

// Set mode (0x14C8): a0 = mode word.
void VidaVIVO_func_000014C8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000014C8);
    PSX_BH_BLOCK(cpu, 0xBFC1F49C, 12);
    DRV_ISSUE_FRAME(0x14C8);
    psx_bh_lw(cpu, kState, V0, S0);
    PSX_CYC_ESTIMATE(5);
    if (R(V0) != kIdle) PSX_GOTO(cpu, 0xBFC1F4FC);
    PSX_BH_SW_CHECKED(cpu, rom(0x14F8), R(SP) + 0x18u, A0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, 0x774u, 0x1500u);

    PSX_BH_BLOCK(cpu, 0xBFC1F4D4, 10);
    PSX_BH_LW_CHECKED(cpu, rom(0x1500), R(SP) + 0x18u, A0, SP);
    psx_bh_sw(cpu, rom(0x1504), kMode, A0, S0);
    R(V1) = kIo;
    psx_bh_lbu(cpu, kCdIndex, V0, V1);
    R(V0) &= kParamReady;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC1F4FC);
    psx_bh_sb(cpu, rom(0x1510), kCdIndex, ZR, V1);
    psx_bh_sb(cpu, rom(0x1514), kCd2, A0, V1);
    sw_imm(cpu, 0x151C, kState, V0, 0x0Eu, S0);
    psx_bh_sb(cpu, rom(0x1520), kCd1, V0, V1);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC1F500);

    PSX_BH_BLOCK(cpu, 0xBFC1F4FC, 1);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1F500);
    PSX_BH_BLOCK(cpu, 0xBFC1F500, 4);
    PSX_BH_LW_CHECKED(cpu, rom(0x152C), R(SP) + 0x14u, RA, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x1530), R(SP) + 0x10u, S0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x18u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
#undef DRV_ISSUE_FRAME

// ---------------------------------------------------------------------------
// Start-up (0x1594) with its two subroutines
// ---------------------------------------------------------------------------

// All five drive interrupt flags acknowledged; then the words 0..3 stored
// at guest address 0 (v0 = 0, v1 = 3 on return).
void VidaVIVO_func_0000153C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_0000153C);
    PSX_BH_BLOCK(cpu, 0xBFC1F510, 15);
    R(V0) = kIo;
    sb_imm(cpu, 0x1544, kCdIndex, V1, 1u, V0);
    sb_imm(cpu, 0x154C, kCd3, V1, 0x1Fu, V0);
    R(V0) = 0;
    for (u32 i = 0; i < 4; ++i) sw_imm(cpu, 0x1554 + 8 * i, 0u, V1, i, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// All five drive interrupts enabled (v0 = 0x1F800000, v1 = 0x1F on return).
void VidaVIVO_func_00001578(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001578);
    PSX_BH_BLOCK(cpu, 0xBFC1F54C, 7);
    R(V0) = kIo;
    sb_imm(cpu, 0x1580, kCdIndex, V1, 1u, V0);
    sb_imm(cpu, 0x1588, kCd2, V1, 0x1Fu, V0);
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// Start-up: the drive, the interrupt controller and DMA into the driver's
// initial state, initialise sent, then up to 30000 polls of 0x5EE4.
// v0 = 1 when the drive completed the initialise, else 0.
void VidaVIVO_func_00001594(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00001594);
    PSX_BH_BLOCK(cpu, 0xBFC1F568, 48);
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, rom(0x1598), R(SP) + 0x14u, RA, SP);
    psx_bh_sw(cpu, rom(0x159C), kInitResult, ZR, ZR);
    psx_bh_sw(cpu, rom(0x15A0), kRecovery, ZR, ZR);
    R(A0) = 1u;
    PSX_CYC_ESTIMATE(3);
    psx_cu_insn(cpu, rom(0x15B0), 0);
    cpu->pc = 0x15B0u;
    if (psx_syscall(cpu, 0)) PSX_FN_EXIT();
    R(A0) = kIoBase;
    psx_bh_lw(cpu, kIMask, V0, A0);
    R(V0) &= 0xFFFFFFFBu;
    psx_bh_sw(cpu, rom(0x15C0), kIMask, V0, A0);
    psx_bh_lw(cpu, kIMask, V0, A0);
    R(V0) &= 0xFFFFFFF7u;
    psx_bh_sw(cpu, rom(0x15D0), kIMask, V0, A0);
    psx_bh_lw(cpu, kIStat, V0, A0);
    R(V0) &= 0xFFFFFFFBu;
    psx_bh_sw(cpu, rom(0x15E0), kIStat, V0, A0);
    psx_bh_lw(cpu, kIStat, V0, A0);
    R(V0) &= 0xFFFFFFF7u;
    psx_bh_sw(cpu, rom(0x15F0), kIStat, V0, A0);
    R(V1) = kAckCdFlag;
    sw_imm(cpu, 0x15FC, kAckCdFlag, V0, 1u, V1);
    psx_bh_sw(cpu, rom(0x1600), kAckDmaFlag, V0, V1);
    R(A1) = kIo;
    sw_imm(cpu, 0x160C, kDpcr, V0, 0x00009099u, A1);
    psx_bh_lw(cpu, kDicr, V0, A1);
    R(V0) = (R(V0) & 0x00FFFFFFu) | 0x88000000u;
    psx_bh_sw(cpu, rom(0x1628), kDicr, V0, A1);
    sw_imm(cpu, 0x1630, kSaved, V0, kIdle, ZR);
    sw_imm(cpu, 0x1638, kState, V0, 0xCCCu, ZR);
    psx_bh_sw(cpu, rom(0x163C), kReadAcked, ZR, ZR);
    PSX_CYC_ESTIMATE(14);
    PSX_CALL(cpu, 0x153Cu, 0x1658u);

    PSX_BH_BLOCK(cpu, 0xBFC1F62C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x1578u, 0x1660u);

    PSX_BH_BLOCK(cpu, 0xBFC1F634, 18);
    R(A0) = kIoBase;
    psx_bh_lw(cpu, kIStat, V0, A0);
    R(V0) &= 0xFFFFFFFBu;
    psx_bh_sw(cpu, rom(0x166C), kIStat, V0, A0);
    psx_bh_lw(cpu, kIMask, V0, A0);
    R(V0) |= 4u;
    psx_bh_sw(cpu, rom(0x167C), kIMask, V0, A0);
    psx_bh_lw(cpu, kIMask, V0, A0);
    R(V0) |= 8u;
    psx_bh_sw(cpu, rom(0x168C), kIMask, V0, A0);
    R(A0) = 2u;
    PSX_CYC_ESTIMATE(4);
    psx_cu_insn(cpu, rom(0x1694), 0);
    cpu->pc = 0x1694u;
    if (psx_syscall(cpu, 0)) PSX_FN_EXIT();
    R(A1) = kIo;
    psx_bh_sb(cpu, rom(0x1698), kCdIndex, ZR, A1);
    sb_imm(cpu, 0x16A0, kCd1, V0, 0x0Au, A1);
    R(A3) = 0;
    R(A2) = kStartPolls;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC1F67C);

    PSX_BH_BLOCK(cpu, 0xBFC1F67C, 4);  // poll: 2 fails, 1 succeeds
    psx_bh_lw(cpu, kInitResult, V0, A3);
    R(V1) = 1u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == R(A0)) PSX_GOTO(cpu, 0xBFC1F6A0);
    PSX_GOTO(cpu, 0xBFC1F68C);
    PSX_BH_BLOCK(cpu, 0xBFC1F68C, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == R(V1)) PSX_GOTO(cpu, 0xBFC1F6A8);
    PSX_GOTO(cpu, 0xBFC1F694);
    PSX_BH_BLOCK(cpu, 0xBFC1F694, 3);
    R(A2) -= 1u;
    PSX_CYC_ESTIMATE(3);
    if (R(A2) != 0) PSX_GOTO(cpu, 0xBFC1F67C);
    PSX_GOTO(cpu, 0xBFC1F6A0);

    PSX_BH_BLOCK(cpu, 0xBFC1F6A0, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC1F6AC);
    PSX_BH_BLOCK(cpu, 0xBFC1F6A8, 1);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC1F6AC);
    PSX_BH_BLOCK(cpu, 0xBFC1F6AC, 3);
    PSX_BH_LW_CHECKED(cpu, rom(0x16D8), R(SP) + 0x14u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x18u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
