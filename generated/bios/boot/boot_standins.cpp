// Compiled stand-in rows for the ROM routines of other BIOS areas that the
// boot calls and that are not built yet: the debug-port formatter.
// Each does the least the boot needs (runtime/fakes/bios_services_fake.cpp)
// and returns to ra. This file and its manifest go when those areas land.
#include "generated/bios/boot/boot_common.h"
#include "runtime/fakes/bios_services_fake.h"
#include "boot_standins_rows.h"

using namespace boot;

// The debug-port formatter (a0 = format, values in a1-a3 and the stack):
// to the guest console, as printf.
void VidaVIVO_func_1FC091EC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC091EC);
    BOOT_BLOCK(cpu, 0xBFC091EC, 2);
    bios_fake_printf(cpu);
    PSX_CYC_ESTIMATE(200);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}
