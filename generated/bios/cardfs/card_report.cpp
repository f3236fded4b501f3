// The card unit's three reports of an unexpected call: two lines through
// the debug-port print, the break request (byte 0 at 0x1F802081), then the
// guest's endless loop at the loop address. The loop stays a guest loop:
// every pass charges its two instructions, hands the batched cycles to the
// device scheduler and checks interrupts at the loop address, so
// interrupts, the devices and the host's frame go on, and shutdown or a
// state restore leave it through the scheduler's escape.
#include "generated/bios/cardfs/card_common.h"
#include "card_report_rows.h"

using namespace card;

namespace {
constexpr u32 ROM_DEBUG_PRINT = 0xBFC091ECu;
constexpr u32 MSG_UNIT_FORMAT = 0xBFC09638u, MSG_UNIT = 0xBFC09620u, MSG_CALL_FORMAT = 0xBFC09690u,
              MSG_FILE = 0xBFC09684u, MSG_TRANSFER = 0xBFC096C8u, MSG_HALTED = 0xBFC09670u;
constexpr u32 BREAK_PORT = 0x1F802081u;
constexpr u32 UNIT_NUMBER = 5u;
}  // namespace

// First report: the unit text and the number 5; no frame.
void VidaVIVO_func_1FC0153C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0153C);
    B(0xBFC0153C, 5);
    R(A0) = MSG_UNIT_FORMAT;
    R(A1) = MSG_UNIT;
    R(A2) = UNIT_NUMBER;
    CALL(ROM_DEBUG_PRINT, 0xBFC01550);
    B(0xBFC01550, 3);
    R(A0) = MSG_HALTED;
    CALL(ROM_DEBUG_PRINT, 0xBFC0155C);
    B(0xBFC0155C, 3);
    R(AT) = 0x1F800000u;
    SB(0xBFC01560, BREAK_PORT, ZERO, AT);
    GO(0xBFC01568);
    B(0xBFC01568, 2);  // the endless loop
    GO(0xBFC01568);
    PSX_FN_END();
}

// Second and third reports: their text and the caller's return address,
// with a 24-byte frame holding ra.
void VidaVIVO_func_1FC01A44(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC01A44);
    B(0xBFC01A44, 7);
    R(SP) -= 24u;
    SW(0xBFC01A48, R(SP) + 0x14u, RA, SP);
    R(A0) = MSG_CALL_FORMAT;
    R(A1) = MSG_FILE;
    R(A2) = R(RA);
    CALL(ROM_DEBUG_PRINT, 0xBFC01A64);
    B(0xBFC01A64, 3);
    R(A0) = MSG_HALTED;
    CALL(ROM_DEBUG_PRINT, 0xBFC01A70);
    B(0xBFC01A70, 3);
    R(AT) = 0x1F800000u;
    SB(0xBFC01A74, BREAK_PORT, ZERO, AT);
    GO(0xBFC01A7C);
    B(0xBFC01A7C, 2);
    GO(0xBFC01A7C);
    PSX_FN_END();
}

void VidaVIVO_func_1FC02554(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC02554);
    B(0xBFC02554, 7);
    R(SP) -= 24u;
    SW(0xBFC02558, R(SP) + 0x14u, RA, SP);
    R(A0) = MSG_CALL_FORMAT;
    R(A1) = MSG_TRANSFER;
    R(A2) = R(RA);
    CALL(ROM_DEBUG_PRINT, 0xBFC02574);
    B(0xBFC02574, 3);
    R(A0) = MSG_HALTED;
    CALL(ROM_DEBUG_PRINT, 0xBFC02580);
    B(0xBFC02580, 3);
    R(AT) = 0x1F800000u;
    SB(0xBFC02584, BREAK_PORT, ZERO, AT);
    GO(0xBFC0258C);
    B(0xBFC0258C, 2);
    GO(0xBFC0258C);
    PSX_FN_END();
}
