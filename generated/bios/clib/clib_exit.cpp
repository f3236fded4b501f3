// The BIOS's exit path, entered from the exit routine with the boot's
// status: a status other than 0 ends in the halt loop; status 0 runs the
// exit hook and then spins at 0xBFC09124 for ever (each pass a block exit,
// so interrupts, the frame and the freeze watchdog go on).
#include "generated/bios/boot/boot_common.h"
#include "clib_exit_rows.h"

using namespace boot;

namespace {
constexpr u32 ROM_EXIT_HOOK = 0xBFC08388u, ROM_HALT_LOOP = 0xBFC08390u;
constexpr u32 EXIT_FRAME = 24u;
}  // namespace

void VidaVIVO_func_1FC09108(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC09108);
    BOOT_BLOCK(cpu, 0xBFC09108, 3);
    R(SP) -= EXIT_FRAME;
    PSX_CYC_ESTIMATE(3);
    {
        const bool ok = R(A0) == 0;
        PSX_BH_SW_CHECKED(cpu, 0xBFC09110, R(SP) + 0x14u, RA, SP);
        if (ok) PSX_GOTO(cpu, 0xBFC09118);
    }
    PSX_GOTO(cpu, 0xBFC09114);
    BOOT_BLOCK(cpu, 0xBFC09114, 2);  // a failure status: the halt loop
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_HALT_LOOP, 0xBFC0911C);
    BOOT_BLOCK(cpu, 0xBFC09118, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_EXIT_HOOK, 0xBFC09124);
    BOOT_BLOCK(cpu, 0xBFC09124, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC09124);
    PSX_FN_END();
}
