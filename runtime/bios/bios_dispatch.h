// BIOS backend dispatcher: runs guest code from a pc through the active
// backend, and the anchors of the active BIOS image.
#pragma once
#include "runtime/core/cpu_state.h"

struct PsxBiosImage {
    u32 kernel_lo;          // RAM-kernel window start (RAM address)
    u32 kernel_hi;          // window end, exclusive
    u32 kernel_rom_offset;  // ROM offset of the window's copy
    u32 shell_entry_phys;   // 0 = none
    u32 event_return_anchor;// 0 = none
    u32 crc32;
    const char* name;
};
struct PsxBiosKernelBody { u32 entry, start, end; };
struct PsxBiosPatchRange { u32 start, end; };

// The active image (never null once a backend is active; a zero record before).
extern const PsxBiosImage* psx_bios_image;
extern const PsxBiosKernelBody* psx_bios_kernel_bodies;
extern u32 psx_bios_kernel_body_count;
extern const PsxBiosPatchRange* psx_bios_kernel_patch_ranges;
extern u32 psx_bios_kernel_patch_range_count;

// Nesting depth of the dispatcher loop.
extern int g_psx_dispatch_depth;
// Offered every address first; non-zero = answered, the pc becomes r31.
extern int (*g_psx_bios_hle_hook)(CPUState* cpu, u32 phys);

// Runs guest code from pc until the dispatch chain ends (pc 0).
void psx_dispatch(CPUState* cpu, u32 pc);
// A host-level call: runs target until execution comes back to link
// (cpu->pc is then 0) or a lower level bails.
void psx_dispatch_call(CPUState* cpu, u32 target, u32 link);
