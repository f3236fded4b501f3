// The compiled BIOS unit: its dispatch table (generated from the unit
// manifests by tools/gen_bios_dispatch.py), its dispatch loop and the
// built-in backend that names them.
#pragma once
#include "runtime/bios/bios_backend.h"
#include "runtime/core/dispatch_table.h"

// One row of the BIOS dispatch table: a dispatch key and the native
// function (a compiled function, a continuation entry or an unknown-dispatch
// entry) that serves it.
struct PsxBiosDispatchEntry {
    u32 key;
    PsxNativeFn function;
};

extern const PsxBiosDispatchEntry VidaVIVO_psx_dispatch_table[];
extern const u32 VidaVIVO_psx_dispatch_table_count;
// Keys strictly between these two rows have none (the table's widest gap).
extern const u32 VidaVIVO_psx_dispatch_gap_lo;
extern const u32 VidaVIVO_psx_dispatch_gap_hi;
extern const PsxBiosKernelBody VidaVIVO_psx_bios_kernel_bodies[];
extern const u32 VidaVIVO_psx_bios_kernel_body_count;
extern const PsxBiosPatchRange VidaVIVO_psx_bios_kernel_patch_ranges[];
extern const u32 VidaVIVO_psx_bios_kernel_patch_range_count;

// Windows of the built-in image the key rule folds (physical addresses).
constexpr u32 PSX_BIOS_KERNEL_ROM_LO = 0x1FC1E4D4u;  // ROM bytes of the RAM kernel
constexpr u32 PSX_BIOS_KERNEL_ROM_HI = 0x1FC22B74u;
constexpr u32 PSX_BIOS_KERNEL_RAM_LO = 0x500u;
constexpr u32 PSX_BIOS_KERNEL_RAM_HI = 0x4BA0u;
constexpr u32 PSX_BIOS_SHELL_RAM_LO = 0x30000u;       // the intro shell's RAM window
constexpr u32 PSX_BIOS_SHELL_RAM_HI = 0x43D44u;
constexpr u32 PSX_BIOS_SHELL_ROM_LO = 0x1FC0A500u;    // its ROM storage address

// The dispatch key of a guest pc: every segment alias and RAM mirror of an
// address gives the same key; the ROM copy of the RAM kernel folds onto the
// RAM kernel and the shell's RAM window onto its ROM storage.
u32 psx_bios_dispatch_key(u32 pc);
// The row serving key, or null.
const PsxBiosDispatchEntry* psx_bios_dispatch_lookup(u32 key);

// The built-in backend's entry points.
void VidaVIVO_psx_dispatch(CPUState* ctx, u32 pc);
void VidaVIVO_psx_dispatch_call(CPUState* ctx, u32 pc, u32 ret);

extern u64 g_dispatch_static_hits;   // table rows run
extern u64 g_psx_bail_flattened;     // bails that reached the outermost loop
