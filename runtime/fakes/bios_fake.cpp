// BIOS dispatch until the compiled BIOS backend is built: no BIOS image is
// active and no compiled BIOS body exists, so the dispatcher offers every
// address to the HLE hook, then to the dirty-RAM dispatch (compiled game
// code, the interpreter), and reports anything else as an unknown dispatch.
#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/scheduler.h"
#include "runtime/core/traps.h"

static const PsxBiosImage k_no_image = {0, 0, 0, 0, 0, 0, "none"};
const PsxBiosImage* psx_bios_image = &k_no_image;
const PsxBiosKernelBody* psx_bios_kernel_bodies = nullptr;
u32 psx_bios_kernel_body_count = 0;
const PsxBiosPatchRange* psx_bios_kernel_patch_ranges = nullptr;
u32 psx_bios_kernel_patch_range_count = 0;

int g_psx_dispatch_depth = 0;
int (*g_psx_bios_hle_hook)(CPUState* cpu, u32 phys) = nullptr;

// Runs the dispatch loop until pc is 0, pc reaches link (a host-level
// call returned; pc becomes 0) or a lower level asked every level to bail.
static void dispatch_loop(CPUState* cpu, u32 link) {
    ++g_psx_dispatch_depth;
    for (;;) {
        u32 pc = cpu->pc;
        if (g_psx_call_bail) {
            // Every nested level returns; the outermost one resumes at pc.
            if (g_psx_dispatch_depth > 1) break;
            g_psx_call_bail = 0;
            continue;
        }
        if (pc == 0) break;
        if (link != 0 && pc == link) {
            cpu->pc = 0;
            break;
        }
        if (g_psx_bios_hle_hook && g_psx_bios_hle_hook(cpu, pc & 0x1FFFFFFFu)) {
            cpu->pc = cpu->gpr[PSX_REG_RA];
            continue;
        }
        if (dirty_ram_dispatch(cpu, pc, link)) continue;
        psx_unknown_dispatch(cpu, pc, pc & 0x1FFFFFFFu);
    }
    --g_psx_dispatch_depth;
}

void psx_dispatch(CPUState* cpu, u32 pc) {
    cpu->pc = pc;
    dispatch_loop(cpu, 0);
}

void psx_dispatch_call(CPUState* cpu, u32 target, u32 link) {
    cpu->pc = target;
    dispatch_loop(cpu, link);
}
