// The RAM kernel's SIO0 driver, service side: the byte handler the
// exception entry calls from its call slot, the card and VBlank interrupt
// tests, the pad port release and the port reset, the driver set-up, the
// pad service initialisation, the pad and card service starts and stops,
// and the VBlank service with its two small kernel routines. The driver's
// words are fixed guest words (0x4BFC-0x4C67, 0xAE94-0xAF3D).
#include "drv_common.h"
#include "runtime/devices/interrupts.h"
#include "drv_sio_rows.h"

using namespace psx_kernel;
using namespace psx_drv;

namespace {
constexpr u32 kIo = 0x1F800000u;
constexpr u32 kSioData = 0x1F801040u, kSioMode = 0x1F801048u, kSioCtrl = 0x1F80104Au, kSioBaud = 0x1F80104Eu;
constexpr u32 kIStatPhys = 0x1F801070u, kIMaskPhys = 0x1F801074u;
// Driver words.
constexpr u32 kSkipFlags = 0x4C44u, kStep = 0x4C48u, kReqBytes = 0x4C4Cu, kOwnEvent = 0x4C50u;
constexpr u32 kEventPort = 0x4C54u, kCardPort = 0x4C58u, kBusy = 0x4C5Cu, kResult = 0x4C64u;
constexpr u32 kCount = 0x4C30u, kSumPtr = 0x4C34u, kBufPtr = 0x4C38u, kReqPtr = 0x4C3Cu, kByteSwitch = 0x4C40u;
constexpr u32 kSums = 0x4C20u, kBuffers = 0x4C28u;
constexpr u32 kSetupMark = 0xAEACu, kCardNode = 0xAEB0u, kSendBufs = 0xAEC0u, kAckSwitch = 0xAEC8u;
constexpr u32 kVblNode = 0xAECCu, kRecvBufs = 0xAEDCu, kCardOn = 0xAEE4u, kPadOn = 0xAEE8u;
constexpr u32 kRawSend = 0xAEECu, kReleasePulse = 0xAEF0u, kNoAck = 0xAEF4u;
// Routines.
constexpr u32 kCardEntry = 0x3834u, kCardTest = 0x36D8u, kVblTest = 0x371Cu, kVblService = 0x3E6Cu;
constexpr u32 kPortReset = 0x37C0u, kDelay = 0x2B20u, kPrint = 0x2B14u, kUnlink = 0x1EDCu, kLink = 0x1EB8u;
constexpr u32 kAckSetting = 0x1D84u, kResetEvents = 0x26E4u, kPadExchange = 0x3A4Cu, kPadResult = 0x45A4u;
// The call template in the image and the exception entry's call slot.
constexpr u32 kSlotTemplate = 0xBFC076F4u, kCallSlot = 0x281Cu;
// The byte handler's I_MASK test, a kernel patch range.
constexpr u32 kPatchLo = 0x357Cu;
constexpr u32 kPatchWords[4] = {0x8C621074u, 0x00000000u, 0x30420080u, 0x10400044u};
constexpr u32 kCardClass = 0xF0000011u;
// Texts of the pad service initialisation.
constexpr u32 kPadFormat = 0xBFC09B80u, kPadText = 0xBFC09C70u;

int patch_intact(CPUState* cpu) {
    for (u32 i = 0; i < 4; ++i)
        if (cpu->read_word(kPatchLo + 4u * i) != kPatchWords[i]) return 0;
    return 1;
}

inline void syscall_at(CPUState* cpu, u32 ram) {
    psx_cu_insn(cpu, rom(ram), 0);
    cpu->pc = ram;
}
}  // namespace

#define PATCH_GUARD(cpu, ram) \
    if (!patch_intact(cpu)) PSX_LEAVE(cpu, static_cast<u32>(ram))
#define SYSCALL_AT(cpu, ram, code)                 \
    do {                                           \
        R(A0) = (code);                            \
        syscall_at((cpu), (ram));                  \
        if (psx_syscall((cpu), 0)) PSX_FN_EXIT();  \
    } while (0)

// ---------------------------------------------------------------------------
// Byte handler (0x3554): during a card frame's data phase, one data byte
// per SIO0 interrupt, taken at the exception entry; it leaves the exception
// itself. Otherwise it returns to the entry at once.
// ---------------------------------------------------------------------------
void VidaVIVO_func_00003554(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00003554);
    PSX_BH_BLOCK(cpu, 0xBFC21528, 5);
    R(V1) = kIo;
    psx_bh_lw(cpu, kByteSwitch, V0, ZR);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21670);
    PSX_GOTO(cpu, 0xBFC2153C);

    PSX_BH_BLOCK(cpu, 0xBFC2153C, 9);
    psx_bh_lw(cpu, kIStatPhys, V0, V1);
    R(V0) &= 0x80u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21670);
    // The I_MASK test: run only while the four words are ours.
    PATCH_GUARD(cpu, 0x357C);
    psx_bh_lw(cpu, kIMaskPhys, V0, V1);
    PATCH_GUARD(cpu, 0x3580);
    PSX_CYC_ESTIMATE(1);
    PATCH_GUARD(cpu, 0x3584);
    R(V0) &= 0x80u;
    PSX_CYC_ESTIMATE(1);
    PATCH_GUARD(cpu, 0x3588);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21670);
    PSX_GOTO(cpu, 0xBFC21564);

    PSX_BH_BLOCK(cpu, 0xBFC21564, 7);  // the active port's request byte
    psx_bh_lw(cpu, kReqPtr, AT, ZR);
    psx_bh_lbu(cpu, R(AT), V0, AT);
    R(K0) = 0;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 2u) PSX_GOTO(cpu, 0xBFC21588);
    PSX_GOTO(cpu, 0xBFC21580);
    PSX_BH_BLOCK(cpu, 0xBFC21580, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 4u) PSX_GOTO(cpu, 0xBFC215FC);
    PSX_GOTO(cpu, 0xBFC21678);

    PSX_BH_BLOCK(cpu, 0xBFC21588, 27);  // receive: store, clock the next byte, checksum
    psx_bh_lbu(cpu, kSioData, V0, V1);
    psx_bh_lw(cpu, kBufPtr, AT, ZR);
    psx_bh_sb(cpu, rom(0x35C0), R(AT), V0, AT);
    R(AT) += 1u;
    psx_bh_sw(cpu, rom(0x35C8), kBufPtr, AT, ZR);
    psx_bh_sb(cpu, rom(0x35CC), kSioData, ZR, V1);
    psx_bh_lhu(cpu, kSioCtrl, AT, V1);
    R(AT) |= 0x10u;
    PSX_BH_SH_CHECKED(cpu, rom(0x35DC), kSioCtrl, AT, V1);
    psx_bh_lw(cpu, kSumPtr, AT, ZR);
    PSX_BH_LW_CHECKED(cpu, rom(0x35E4), R(AT), K0, AT);
    R(K0) ^= R(V0);
    PSX_BH_SW_CHECKED(cpu, rom(0x35F0), R(AT), K0, AT);
    sw_imm(cpu, 0x35F8, kIStatPhys, AT, 0xFFFFFF7Fu, V1);
    psx_bh_lw(cpu, kCount, V0, ZR);
    R(V0) += 1u;
    psx_bh_sw(cpu, rom(0x3608), kCount, V0, ZR);
    R(AT) = R(V0) < 0x7Fu ? 1u : 0u;
    PSX_CYC_ESTIMATE(8);
    if (R(AT) != 0) PSX_GOTO(cpu, 0xBFC21678);
    PSX_GOTO(cpu, 0xBFC215F4);
    PSX_BH_BLOCK(cpu, 0xBFC215F4, 2);  // the 127th received byte ends the phase
    psx_bh_sw(cpu, rom(0x3620), kByteSwitch, ZR, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC21678);

    PSX_BH_BLOCK(cpu, 0xBFC215FC, 27);  // send: the next byte of the frame
    psx_bh_lw(cpu, kBufPtr, AT, ZR);
    psx_bh_lbu(cpu, R(AT), V0, AT);
    R(AT) += 1u;
    psx_bh_sw(cpu, rom(0x3638), kBufPtr, AT, ZR);
    psx_bh_lbu(cpu, kSioData, K0, V1);
    psx_bh_sb(cpu, rom(0x3640), kSioData, V0, V1);
    psx_bh_lhu(cpu, kSioCtrl, AT, V1);
    R(AT) |= 0x10u;
    PSX_BH_SH_CHECKED(cpu, rom(0x3650), kSioCtrl, AT, V1);
    psx_bh_lw(cpu, kSumPtr, AT, ZR);
    PSX_BH_LW_CHECKED(cpu, rom(0x3658), R(AT), K0, AT);
    R(K0) ^= R(V0);
    PSX_BH_SW_CHECKED(cpu, rom(0x3664), R(AT), K0, AT);
    sw_imm(cpu, 0x366C, kIStatPhys, AT, 0xFFFFFF7Fu, V1);
    psx_bh_lw(cpu, kCount, V0, ZR);
    R(V0) += 1u;
    psx_bh_sw(cpu, rom(0x367C), kCount, V0, ZR);
    R(AT) = R(V0) < 0x80u ? 1u : 0u;
    PSX_CYC_ESTIMATE(8);
    if (R(AT) != 0) PSX_GOTO(cpu, 0xBFC21678);
    PSX_GOTO(cpu, 0xBFC21668);
    PSX_BH_BLOCK(cpu, 0xBFC21668, 2);  // the 128th sent byte ends the phase
    psx_bh_sw(cpu, rom(0x3694), kByteSwitch, ZR, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC21678);

    PSX_BH_BLOCK(cpu, 0xBFC21670, 2);  // not ours: back to the exception entry
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));

    PSX_BH_BLOCK(cpu, 0xBFC21678, 10);  // leave the exception: at, v0, v1, ra back, RFE
    psx_bh_lw(cpu, kTableProcess, K0, ZR);
    PSX_BH_LW_CHECKED(cpu, rom(0x36AC), R(K0), K0, K0);
    PSX_BH_LW_CHECKED(cpu, rom(0x36B4), R(K0) + kTcbRegs + 4u * V0, V0, K0);
    PSX_BH_LW_CHECKED(cpu, rom(0x36B8), R(K0) + kTcbRegs + 4u * V1, V1, K0);
    PSX_BH_LW_CHECKED(cpu, rom(0x36BC), R(K0) + kTcbRegs + 4u * RA, RA, K0);
    PSX_BH_LW_CHECKED(cpu, rom(0x36C0), R(K0) + kTcbRegs + 4u * AT, AT, K0);
    PSX_BH_LW_CHECKED(cpu, rom(0x36C4), R(K0) + kTcbEpc, K0, K0);
    PSX_CYC_ESTIMATE(3);
    {
        u32& sr = cpu->cop0[PSX_COP0_SR];
        sr = (sr & ~0xFu) | ((sr >> 2) & 0xFu);
    }
    psx_rfe_mark_escape();
    psx_cu_block_exit(cpu, R(K0));
    cpu->pc = R(K0);
    PSX_FN_EXIT();
    PSX_FN_END();
}

// Card interrupt test (0x36D8): 1 for an enabled, pending SIO0 interrupt
// while the byte handler is off.
void VidaVIVO_func_000036D8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000036D8);
    PSX_BH_BLOCK(cpu, 0xBFC216AC, 6);
    R(V1) = kIoBase;
    psx_bh_lw(cpu, kIMask, V0, V1);
    R(V0) &= 0x80u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC216E8);
    PSX_GOTO(cpu, 0xBFC216C4);
    PSX_BH_BLOCK(cpu, 0xBFC216C4, 5);
    psx_bh_lw(cpu, kIStat, V0, V1);
    R(V0) &= 0x80u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC216E8);
    PSX_GOTO(cpu, 0xBFC216D8);
    PSX_BH_BLOCK(cpu, 0xBFC216D8, 4);
    psx_bh_lw(cpu, kByteSwitch, V0, ZR);
    R(V0) = R(V0) == 0 ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(RA));
    PSX_BH_BLOCK(cpu, 0xBFC216E8, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// VBlank interrupt test (0x371C): I_MASK bit 0, then I_STAT & 1.
void VidaVIVO_func_0000371C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_0000371C);
    PSX_BH_BLOCK(cpu, 0xBFC216F0, 6);
    R(V1) = kIoBase;
    psx_bh_lw(cpu, kIMask, V0, V1);
    R(V0) &= 1u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21714);
    PSX_GOTO(cpu, 0xBFC21708);
    PSX_BH_BLOCK(cpu, 0xBFC21708, 3);
    psx_bh_lw(cpu, kIStat, V0, V1);
    R(V0) &= 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_BH_BLOCK(cpu, 0xBFC21714, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// Pad port release (0x3748), a0 = port: status byte 0xFF, port deselected
// (with 0xAEF0 set, after a pulse of the port select).
void VidaVIVO_func_00003748(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00003748);
    PSX_BH_BLOCK(cpu, 0xBFC2171C, 8);
    R(V0) = R(A0) << 2;
    PSX_BH_LW_CHECKED(cpu, rom(0x374C), kRecvBufs + R(V0), V1, V0);
    sb_imm(cpu, 0x3754, R(V1), V0, 0xFFu, V1);
    psx_bh_lw(cpu, kReleasePulse, V0, ZR);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21784);
    PSX_GOTO(cpu, 0xBFC2173C);
    PSX_BH_BLOCK(cpu, 0xBFC2173C, 4);
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, rom(0x376C), R(SP) + 0x14u, RA, SP);
    R(V1) = kIo;
    PSX_CYC_ESTIMATE(2);
    if (R(A0) != 0) PSX_GOTO(cpu, 0xBFC2174C);
    PSX_GOTO(cpu, 0xBFC21758);
    PSX_BH_BLOCK(cpu, 0xBFC2174C, 3);
    R(V0) = 0x2002u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC2175C);
    PSX_BH_BLOCK(cpu, 0xBFC21758, 1);
    R(V0) = 0x0002u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC2175C);
    PSX_BH_BLOCK(cpu, 0xBFC2175C, 4);
    PSX_BH_SH_CHECKED(cpu, rom(0x3788), kSioCtrl, V0, V1);
    R(A0) = 10u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kDelay, 0x3798u);
    PSX_BH_BLOCK(cpu, 0xBFC2176C, 6);
    R(V1) = kIo;
    PSX_BH_SH_CHECKED(cpu, rom(0x379C), kSioCtrl, ZR, V1);
    PSX_BH_LW_CHECKED(cpu, rom(0x37A0), R(SP) + 0x14u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x18u;
    PSX_JUMP_REG_END(cpu)
    PSX_BH_BLOCK(cpu, 0xBFC21784, 4);
    R(V1) = kIo;
    PSX_BH_SH_CHECKED(cpu, rom(0x37B4), kSioCtrl, ZR, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// SIO0 port reset (0x37C0, run on by 0x3810): control 0x40, baud 0x88,
// mode 0x0D, control 0, 2, 0x2002, 0 with delays; word 0x4C44 := 0.
void VidaVIVO_func_000037C0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000037C0);
    PSX_BH_BLOCK(cpu, 0xBFC21794, 14);
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, rom(0x37C4), R(SP) + 0x10u, S0, SP);
    PSX_BH_SW_CHECKED(cpu, rom(0x37C8), R(SP) + 0x14u, RA, SP);
    R(S0) = kIo;
    sh_imm(cpu, 0x37D4, kSioCtrl, V0, 0x40u, S0);
    sh_imm(cpu, 0x37DC, kSioBaud, V0, 0x88u, S0);
    sh_imm(cpu, 0x37E4, kSioMode, V0, 0x0Du, S0);
    psx_bh_sh(cpu, rom(0x37E8), kSioCtrl, ZR, S0);
    R(A0) = 10u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kDelay, 0x37F8u);
    PSX_BH_BLOCK(cpu, 0xBFC217CC, 4);
    sh_imm(cpu, 0x37FC, kSioCtrl, V0, 0x0002u, S0);
    R(A0) = 10u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kDelay, 0x3808u);
    PSX_BH_BLOCK(cpu, 0xBFC217DC, 2);
    sh_imm(cpu, 0x380C, kSioCtrl, V0, 0x2002u, S0);
    PSX_CYC_ESTIMATE(1);
    PSX_K_NEXT(cpu, 0x3810u);
    PSX_FN_END();
}

void VidaVIVO_func_00003810(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00003810);
    PSX_BH_BLOCK(cpu, 0xBFC217E4, 2);
    R(A0) = 10u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kDelay, 0x3818u);
    PSX_BH_BLOCK(cpu, 0xBFC217EC, 7);
    psx_bh_sh(cpu, rom(0x3818), kSioCtrl, ZR, S0);
    PSX_BH_LW_CHECKED(cpu, rom(0x381C), R(SP) + 0x14u, RA, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x3820), R(SP) + 0x10u, S0, SP);
    psx_bh_sw(cpu, rom(0x3824), kSkipFlags, ZR, ZR);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x18u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// VBlank service (0x3E6C): both pads read, the result conversion, the VBlank
// acknowledge, and with the card service on the card events of the last
// frame reset and a card transfer timed out or started.
// ---------------------------------------------------------------------------
void VidaVIVO_func_00003E6C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00003E6C);
    PSX_BH_BLOCK(cpu, 0xBFC21E40, 7);
    psx_bh_lw(cpu, kPadOn, V0, ZR);
    R(SP) -= 0x20u;
    PSX_BH_SW_CHECKED(cpu, rom(0x3E74), R(SP) + 0x1Cu, RA, SP);
    PSX_BH_SW_CHECKED(cpu, rom(0x3E78), R(SP) + 0x18u, S1, SP);
    PSX_BH_SW_CHECKED(cpu, rom(0x3E7C), R(SP) + 0x14u, S0, SP);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21E88);
    PSX_GOTO(cpu, 0xBFC21E5C);

    PSX_BH_BLOCK(cpu, 0xBFC21E5C, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kPadExchange, 0x3E90u);
    PSX_BH_BLOCK(cpu, 0xBFC21E64, 2);
    R(A0) = 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kPadExchange, 0x3E98u);
    PSX_BH_BLOCK(cpu, 0xBFC21E6C, 5);
    psx_bh_lw(cpu, kResult, V0, ZR);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21E88);
    PSX_GOTO(cpu, 0xBFC21E80);
    PSX_BH_BLOCK(cpu, 0xBFC21E80, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kPadResult, 0x3EB4u);

    PSX_BH_BLOCK(cpu, 0xBFC21E88, 5);  // the VBlank acknowledge
    psx_bh_lw(cpu, kNoAck, V0, ZR);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC21EB4);
    PSX_GOTO(cpu, 0xBFC21E9C);
    PSX_BH_BLOCK(cpu, 0xBFC21E9C, 4);
    psx_bh_lw(cpu, kAckSwitch, V0, ZR);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21EB4);
    PSX_GOTO(cpu, 0xBFC21EAC);
    PSX_BH_BLOCK(cpu, 0xBFC21EAC, 2);
    R(V1) = kIoBase;
    sw_imm(cpu, 0x3EDC, kIStat, V0, 0xFFFFFFFEu, V1);
    PSX_RUN_ON(cpu, 0xBFC21EB4);

    PSX_BH_BLOCK(cpu, 0xBFC21EB4, 5);  // the card part
    psx_bh_lw(cpu, kCardOn, V0, ZR);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21FB0);
    PSX_GOTO(cpu, 0xBFC21EC8);
    PSX_BH_BLOCK(cpu, 0xBFC21EC8, 3);
    R(S0) = 0xF0000000u;
    R(A0) = R(S0) | 0x11u;
    R(A1) = 0x0004u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kResetEvents, 0x3F00u);
    PSX_BH_BLOCK(cpu, 0xBFC21ED4, 3);
    R(A0) = R(S0) | 0x11u;
    R(A1) = 0x8000u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kResetEvents, 0x3F0Cu);
    PSX_BH_BLOCK(cpu, 0xBFC21EE0, 3);
    R(A0) = R(S0) | 0x11u;
    R(A1) = 0x0100u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kResetEvents, 0x3F18u);
    PSX_BH_BLOCK(cpu, 0xBFC21EEC, 3);
    R(A0) = R(S0) | 0x11u;
    R(A1) = 0x0200u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kResetEvents, 0x3F24u);
    PSX_BH_BLOCK(cpu, 0xBFC21EF8, 3);
    R(A0) = R(S0) | 0x11u;
    R(A1) = 0x2000u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kResetEvents, 0x3F30u);
    PSX_BH_BLOCK(cpu, 0xBFC21F04, 6);
    psx_bh_lw(cpu, kBusy, V0, ZR);
    PSX_CYC_ESTIMATE(4);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC21FC4);
    PSX_GOTO(cpu, 0xBFC21F1C);

    PSX_BH_BLOCK(cpu, 0xBFC21F1C, 23);  // the transfer of the last frame timed out
    psx_bh_sw(cpu, rom(0x3F48), kBusy, ZR, ZR);
    psx_bh_sw(cpu, rom(0x3F4C), kStep, ZR, ZR);
    R(V1) = kIoBase;
    sw_imm(cpu, 0x3F58, kIStat, V0, 0xFFFFFF7Fu, V1);
    psx_bh_lw(cpu, kIMask, V0, V1);
    R(V0) &= 0xFFFFFF7Fu;
    psx_bh_sw(cpu, rom(0x3F68), kIMask, V0, V1);
    R(V1) = kIo;
    psx_bh_sh(cpu, rom(0x3F70), kSioCtrl, ZR, V1);
    psx_bh_sw(cpu, rom(0x3F74), kSkipFlags, ZR, ZR);
    psx_bh_lw(cpu, kCardPort, V0, ZR);
    sb_imm(cpu, 0x3F84, kReqBytes + R(V0), A0, 0x11u, V0);
    psx_bh_sw(cpu, rom(0x3F88), kEventPort, V0, ZR);
    PSX_CYC_ESTIMATE(6);
    PSX_KCALL(cpu, T2, 0xA0, 0xA9, 0x3FA4u);
    PSX_BH_BLOCK(cpu, 0xBFC21F78, 3);
    R(A0) = kCardClass;
    R(A1) = 0x0100u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kDeliverEvent, 0x3FB0u);
    PSX_BH_BLOCK(cpu, 0xBFC21F84, 4);
    R(A0) = 1u;
    R(A1) = kCardNode;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kUnlink, 0x3FC0u);
    PSX_BH_BLOCK(cpu, 0xBFC21F94, 7);  // SIO0 reset
    R(V1) = kIo;
    sh_imm(cpu, 0x3FC8, kSioCtrl, V0, 0x40u, V1);
    sh_imm(cpu, 0x3FD0, kSioBaud, V0, 0x88u, V1);
    sh_imm(cpu, 0x3FD4, kSioMode, V0, 0x0Du, V1);
    psx_bh_sh(cpu, rom(0x3FD8), kSioCtrl, ZR, V1);
    PSX_RUN_ON(cpu, 0xBFC21FB0);

    PSX_BH_BLOCK(cpu, 0xBFC21FB0, 5);  // return
    PSX_BH_LW_CHECKED(cpu, rom(0x3FDC), R(SP) + 0x1Cu, RA, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x3FE0), R(SP) + 0x18u, S1, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x3FE4), R(SP) + 0x14u, S0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x20u;
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0xBFC21FC4, 4);  // no transfer running: the other port's turn
    psx_bh_lw(cpu, kCardPort, V0, ZR);
    R(V1) = 1u;
    R(S1) = R(V1) - R(V0);
    psx_bh_sw(cpu, rom(0x3FFC), kCardPort, S1, ZR);
    PSX_K_NEXT(cpu, 0x4000u);
    PSX_FN_END();
}

// Step 4b of the VBlank service, a straight run: the port's request is
// started when queued (byte handler words prepared, card node moved to the
// head of priority 1, then the card service routine with a0 = 1).
void VidaVIVO_func_00004000(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00004000);
    PSX_BH_BLOCK(cpu, 0xBFC21FD4, 1);
    R(V1) = kReqBytes + R(S1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC21FD8);
    PSX_BH_BLOCK(cpu, 0xBFC21FD8, 1);
    psx_bh_lbu(cpu, R(V1), V0, V1);
    PSX_RUN_ON(cpu, 0xBFC21FDC);
    PSX_BH_BLOCK(cpu, 0xBFC21FDC, 1);  // load-delay slot
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC21FE0);
    PSX_BH_BLOCK(cpu, 0xBFC21FE0, 1);
    R(V0) &= 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC21FE4);
    PSX_BH_BLOCK(cpu, 0xBFC21FE4, 2);  // nothing queued on the port: return
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) PSX_LEAVE(cpu, 0x3FDCu);
    PSX_GOTO(cpu, 0xBFC21FEC);
    PSX_BH_BLOCK(cpu, 0xBFC21FEC, 2);
    psx_bh_sw(cpu, rom(0x4018), kCount, ZR, ZR);
    psx_bh_sw(cpu, rom(0x401C), kByteSwitch, ZR, ZR);
    PSX_RUN_ON(cpu, 0xBFC21FF4);
    PSX_BH_BLOCK(cpu, 0xBFC21FF4, 4);
    R(V0) = R(S1) << 2;
    PSX_BH_LW_CHECKED(cpu, rom(0x4024), kBuffers + R(V0), V1, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC22004);
    PSX_BH_BLOCK(cpu, 0xBFC22004, 4);
    psx_bh_sw(cpu, rom(0x4030), kBufPtr, V1, ZR);
    R(V1) = kReqBytes + R(S1);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0xBFC22014);
    PSX_BH_BLOCK(cpu, 0xBFC22014, 3);
    psx_bh_sw(cpu, rom(0x4040), kReqPtr, V1, ZR);
    R(V1) = kSums + R(V0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC22020);
    PSX_BH_BLOCK(cpu, 0xBFC22020, 5);
    psx_bh_sw(cpu, rom(0x404C), kSumPtr, V1, ZR);
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0xBFC22034);
    PSX_BH_BLOCK(cpu, 0xBFC22034, 3);  // the card node moved to the head of priority 1
    R(A0) = 1u;
    R(A1) = kCardNode;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kUnlink, 0x406Cu);
    PSX_BH_BLOCK(cpu, 0xBFC22040, 3);
    R(A0) = 1u;
    R(A1) = kCardNode;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kLink, 0x4078u);
    PSX_BH_BLOCK(cpu, 0xBFC2204C, 10);
    PSX_BH_LW_CHECKED(cpu, rom(0x4078), R(SP) + 0x1Cu, RA, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x407C), R(SP) + 0x18u, S1, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x4080), R(SP) + 0x14u, S0, SP);
    R(SP) += 0x20u;
    psx_bh_sw(cpu, rom(0x4088), kStep, ZR, ZR);
    psx_bh_sw(cpu, rom(0x408C), kOwnEvent, ZR, ZR);
    R(A0) = 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, kCardEntry);
    PSX_FN_END();
}

// 0x40A0: v0 = the VBlank acknowledge switch, which becomes a0.
void VidaVIVO_func_000040A0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000040A0);
    PSX_BH_BLOCK(cpu, 0xBFC22074, 4);
    psx_bh_lw(cpu, kAckSwitch, V0, ZR);
    psx_bh_sw(cpu, rom(0x40A8), kAckSwitch, A0, ZR);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// 0x40B0: the pad send buffers (a0 port 0, a2 port 1); v0 = 0xAEC0.
void VidaVIVO_func_000040B0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000040B0);
    PSX_BH_BLOCK(cpu, 0xBFC22084, 5);
    psx_bh_sw(cpu, rom(0x40B0), kSendBufs, A0, ZR);
    psx_bh_sw(cpu, rom(0x40B4), kSendBufs + 4u, A2, ZR);
    R(V0) = kSendBufs;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// The VBlank node rebuilt unlinked: next 0, service, test, spare 0.
#define DRV_VBLANK_NODE(at)                                         \
    psx_bh_sw(cpu, rom(at), kVblNode, ZR, ZR);                      \
    sw_imm(cpu, at + 8, kVblNode + 4u, V0, kVblService, ZR);        \
    sw_imm(cpu, at + 16, kVblNode + 8u, V0, kVblTest, ZR);          \
    psx_bh_sw(cpu, rom(at + 20), kVblNode + 12u, ZR, ZR)

// Pad service initialisation (0x40C4): a0/a1 port-0 receive buffer and its
// size, a2/a3 port 1's; the buffers recorded and cleared, the VBlank node
// rebuilt, pad reading on; v0 = 1.
void VidaVIVO_func_000040C4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000040C4);
    PSX_BH_BLOCK(cpu, 0xBFC22098, 13);
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, rom(0x40C8), R(SP) + 0x18u, A0, SP);
    PSX_BH_SW_CHECKED(cpu, rom(0x40CC), R(SP) + 0x1Cu, A1, SP);
    PSX_BH_SW_CHECKED(cpu, rom(0x40D0), R(SP) + 0x20u, A2, SP);
    PSX_BH_SW_CHECKED(cpu, rom(0x40D4), R(SP) + 0x24u, A3, SP);
    PSX_BH_SW_CHECKED(cpu, rom(0x40D8), R(SP) + 0x14u, RA, SP);
    R(A0) = kPadFormat;
    R(A1) = kPadText;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kPrint, 0x40F8u);

    PSX_BH_BLOCK(cpu, 0xBFC220CC, 14);
    PSX_BH_LW_CHECKED(cpu, rom(0x40F8), R(SP) + 0x18u, A0, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x40FC), R(SP) + 0x1Cu, A1, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x4100), R(SP) + 0x20u, A2, SP);
    PSX_BH_LW_CHECKED(cpu, rom(0x4104), R(SP) + 0x24u, A3, SP);
    psx_bh_sw(cpu, rom(0x4108), kResult, ZR, ZR);
    psx_bh_sw(cpu, rom(0x410C), kSendBufs, ZR, ZR);
    psx_bh_sw(cpu, rom(0x4110), kSendBufs + 4u, ZR, ZR);
    psx_bh_sw(cpu, rom(0x4114), kRecvBufs, A0, ZR);
    psx_bh_sw(cpu, rom(0x4118), kRecvBufs + 4u, A2, ZR);
    PSX_CYC_ESTIMATE(3);
    if (R(A0) == 0 || static_cast<i32>(R(A1)) <= 0) PSX_GOTO(cpu, 0xBFC22118);
    PSX_GOTO(cpu, 0xBFC22104);
    PSX_BH_BLOCK(cpu, 0xBFC22104, 4);  // port 0's buffer cleared byte by byte
    psx_bh_sb(cpu, rom(0x4130), R(A0), ZR, A0);
    R(A0) += 1u;
    R(A1) -= 1u;
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(A1)) > 0) PSX_GOTO(cpu, 0xBFC22104);
    PSX_GOTO(cpu, 0xBFC22118);
    PSX_BH_BLOCK(cpu, 0xBFC22118, 3);
    PSX_CYC_ESTIMATE(3);
    if (R(A2) == 0 || static_cast<i32>(R(A3)) <= 0) PSX_GOTO(cpu, 0xBFC22138);
    PSX_GOTO(cpu, 0xBFC22124);
    PSX_BH_BLOCK(cpu, 0xBFC22124, 4);  // port 1's
    psx_bh_sb(cpu, rom(0x4150), R(A2), ZR, A2);
    R(A2) += 1u;
    R(A3) -= 1u;
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(A3)) > 0) PSX_GOTO(cpu, 0xBFC22124);
    PSX_GOTO(cpu, 0xBFC22138);
    PSX_BH_BLOCK(cpu, 0xBFC22138, 17);
    DRV_VBLANK_NODE(0x4164);
    sw_imm(cpu, 0x4184, kPadOn, V0, 1u, ZR);
    PSX_BH_LW_CHECKED(cpu, rom(0x4188), R(SP) + 0x14u, RA, SP);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x18u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Pad service start (0x41B8): port reset, the VBlank node at the head of
// priority 2, a pending VBlank acknowledged, its line enabled, our
// acknowledge on and the kernel's off; v0 = the kernel's previous setting.
void VidaVIVO_func_000041B8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000041B8);
    PSX_BH_BLOCK(cpu, 0xBFC2218C, 4);
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, rom(0x41BC), R(SP) + 0x10u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kPortReset, 0x41C8u);
    PSX_BH_BLOCK(cpu, 0xBFC2219C, 6);
    SYSCALL_AT(cpu, 0x41CC, 1u);
    R(A0) = 2u;
    R(A1) = kVblNode;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kUnlink, 0x41E0u);
    PSX_BH_BLOCK(cpu, 0xBFC221B4, 3);
    R(A0) = 2u;
    R(A1) = kVblNode;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kLink, 0x41ECu);
    PSX_BH_BLOCK(cpu, 0xBFC221C0, 12);
    R(V1) = kIoBase;
    sw_imm(cpu, 0x41F4, kIStat, V0, 0xFFFFFFFEu, V1);
    psx_bh_lw(cpu, kIMask, V0, V1);
    R(V0) |= 1u;
    psx_bh_sw(cpu, rom(0x4204), kIMask, V0, V1);
    sw_imm(cpu, 0x420C, kAckSwitch, V0, 1u, ZR);
    R(A0) = 3u;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kAckSetting, 0x421Cu);
    PSX_BH_BLOCK(cpu, 0xBFC221F0, 6);
    SYSCALL_AT(cpu, 0x4220, 2u);
    PSX_BH_LW_CHECKED(cpu, rom(0x4224), R(SP) + 0x10u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x18u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Pad service stop (0x4234): the kernel acknowledges VBlank again and the
// VBlank node leaves the chain; v0 = the unlink's result.
void VidaVIVO_func_00004234(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00004234);
    PSX_BH_BLOCK(cpu, 0xBFC22208, 7);
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, rom(0x4238), R(SP) + 0x10u, RA, SP);
    SYSCALL_AT(cpu, 0x4240, 1u);
    R(A0) = 3u;
    R(A1) = 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kAckSetting, 0x4250u);
    PSX_BH_BLOCK(cpu, 0xBFC22224, 4);
    R(A0) = 2u;
    R(A1) = kVblNode;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kUnlink, 0x4260u);
    PSX_BH_BLOCK(cpu, 0xBFC22234, 6);
    SYSCALL_AT(cpu, 0x4264, 2u);
    PSX_BH_LW_CHECKED(cpu, rom(0x4268), R(SP) + 0x10u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x18u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Driver set-up (0x4278), a0 = pad reading switch: both nodes built, no
// transfer, port 0, both request bytes 1, the byte handler's call copied
// into the exception entry's slot, the cache flushed; v0 = the previous
// set-up mark.
void VidaVIVO_func_00004278(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00004278);
    PSX_BH_BLOCK(cpu, 0xBFC2224C, 46);
    DRV_VBLANK_NODE(0x4278);
    psx_bh_sw(cpu, rom(0x4294), kBusy, ZR, ZR);
    psx_bh_sw(cpu, rom(0x4298), kCardPort, ZR, ZR);
    sh_imm(cpu, 0x42A0, kReqBytes, V0, 0x0101u, ZR);
    sw_imm(cpu, 0x42A8, kCardNode + 4u, V0, kCardEntry, ZR);
    sw_imm(cpu, 0x42B0, kCardNode + 8u, V0, kCardTest, ZR);
    psx_bh_sw(cpu, rom(0x42B4), kCardNode, ZR, ZR);
    psx_bh_sw(cpu, rom(0x42B8), kCardNode + 12u, ZR, ZR);
    R(V1) = kSlotTemplate;
    for (u32 i = 0; i < 16; i += 4) {
        PSX_BH_LW_CHECKED(cpu, rom(0x42C0 + 2 * i), R(V1) + i, V0, V1);
        PSX_BH_SW_CHECKED(cpu, rom(0x42C4 + 2 * i), kCallSlot + i, V0, ZR);
    }
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, rom(0x4300), R(SP) + 0x14u, RA, SP);
    PSX_BH_SW_CHECKED(cpu, rom(0x4304), R(SP) + 0x18u, A0, SP);
    PSX_CYC_ESTIMATE(12);
    PSX_KCALL(cpu, T2, 0xA0, 0x44, 0x4334u);
    PSX_BH_BLOCK(cpu, 0xBFC22308, 9);
    PSX_BH_LW_CHECKED(cpu, rom(0x4334), R(SP) + 0x18u, A0, SP);
    psx_bh_lw(cpu, kSetupMark, V0, ZR);
    sw_imm(cpu, 0x4340, kSetupMark, V1, 1u, ZR);
    psx_bh_sw(cpu, rom(0x4344), kPadOn, A0, ZR);
    PSX_BH_LW_CHECKED(cpu, rom(0x4348), R(SP) + 0x14u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x18u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Card service start (0x435C): as the pad start without the I_STAT write,
// then the card part on; v0 = 1.
void VidaVIVO_func_0000435C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_0000435C);
    PSX_BH_BLOCK(cpu, 0xBFC22330, 4);
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, rom(0x4360), R(SP) + 0x10u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kPortReset, 0x436Cu);
    PSX_BH_BLOCK(cpu, 0xBFC22340, 6);
    SYSCALL_AT(cpu, 0x4370, 1u);
    R(A0) = 2u;
    R(A1) = kVblNode;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kUnlink, 0x4384u);
    PSX_BH_BLOCK(cpu, 0xBFC22358, 3);
    R(A0) = 2u;
    R(A1) = kVblNode;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kLink, 0x4390u);
    PSX_BH_BLOCK(cpu, 0xBFC22364, 10);
    R(V1) = kIoBase;
    psx_bh_lw(cpu, kIMask, V0, V1);
    R(V0) |= 1u;
    psx_bh_sw(cpu, rom(0x43A0), kIMask, V0, V1);
    sw_imm(cpu, 0x43A8, kAckSwitch, V0, 1u, ZR);
    R(A0) = 3u;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kAckSetting, 0x43B8u);
    PSX_BH_BLOCK(cpu, 0xBFC2238C, 9);
    sw_imm(cpu, 0x43BC, kCardOn, V0, 1u, ZR);
    SYSCALL_AT(cpu, 0x43C4, 2u);
    PSX_BH_LW_CHECKED(cpu, rom(0x43C8), R(SP) + 0x10u, RA, SP);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x18u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Card service stop (0x43DC, then 0x4414).
void VidaVIVO_func_000043DC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000043DC);
    PSX_BH_BLOCK(cpu, 0xBFC223B0, 7);
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, rom(0x43E0), R(SP) + 0x10u, RA, SP);
    SYSCALL_AT(cpu, 0x43E8, 1u);
    R(A0) = 3u;
    R(A1) = 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kAckSetting, 0x43F8u);
    PSX_BH_BLOCK(cpu, 0xBFC223CC, 4);
    R(A0) = 2u;
    R(A1) = kVblNode;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kUnlink, 0x4408u);
    PSX_BH_BLOCK(cpu, 0xBFC223DC, 3);
    psx_bh_sw(cpu, rom(0x4408), kCardOn, ZR, ZR);
    R(A0) = 2u;
    PSX_CYC_ESTIMATE(2);
    PSX_K_NEXT(cpu, 0x4414u);
    PSX_FN_END();
}

void VidaVIVO_func_00004414(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00004414);
    PSX_BH_BLOCK(cpu, 0xBFC223E8, 5);
    syscall_at(cpu, 0x4414);
    if (psx_syscall(cpu, 0)) PSX_FN_EXIT();
    PSX_BH_LW_CHECKED(cpu, rom(0x4418), R(SP) + 0x10u, RA, SP);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 0x18u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
#undef DRV_VBLANK_NODE
