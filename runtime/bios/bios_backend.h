// BIOS backends: the records that identify a BIOS image and anchor its RAM
// kernel, the registry of backends (the one compiled into the program and
// those built from a user's image) and activation of one of them.
//
// The three record layouts are shared with separately built BIOS module
// libraries, so their offsets and widths are fixed (held by static_asserts).
#pragma once
#include <cstddef>

#include "runtime/core/cpu_state.h"

struct PsxBiosImage {
    u32 kbless_ram_lo;      // first physical RAM address of the RAM-kernel window
    u32 kbless_ram_hi;      // end of the window, exclusive
    u32 kbless_rom_off;     // ROM offset of the byte copied to kbless_ram_lo
    u32 shell_entry_phys;   // physical RAM address of the intro shell's entry; 0 = none
    u32 deliver_event_ret;  // return address event delivery gives handlers; 0 = none
    u32 size;               // image size in bytes
    u32 crc32;              // CRC-32 of the whole image
    u32 image_wordsum;      // wrapping sum of the image's little-endian words
    const char* sha256;     // 64 lower-case hexadecimal digits
    const char* image_id;   // image name (may be null)
    i32 bundled;            // nonzero only for the image compiled into the program
    u32 pad;
};
static_assert(sizeof(PsxBiosImage) == 56);
static_assert(offsetof(PsxBiosImage, sha256) == 32 && offsetof(PsxBiosImage, image_id) == 40 &&
              offsetof(PsxBiosImage, bundled) == 48);

// One row per dispatch key inside the RAM-kernel window, sorted by key:
// the guest range of the compiled function that contains the key.
struct PsxBiosKernelBody {
    u32 key;
    u32 body_start;
    u32 body_end;  // exclusive
};
static_assert(sizeof(PsxBiosKernelBody) == 12);

// A span of RAM-kernel code that is rewritten at run time [lo, hi).
struct PsxBiosPatchRange {
    u32 lo;
    u32 hi;
};
static_assert(sizeof(PsxBiosPatchRange) == 8);

using PsxBiosDispatchFn = void (*)(CPUState* ctx, u32 pc);
using PsxBiosDispatchCallFn = void (*)(CPUState* ctx, u32 pc, u32 ret);

struct PsxBiosBackend {
    const PsxBiosImage* image;
    PsxBiosDispatchFn dispatch;
    PsxBiosDispatchCallFn dispatch_call;
    const PsxBiosKernelBody* kernel_bodies;
    u32 kernel_body_count;
    const PsxBiosPatchRange* patch_ranges;
    u32 patch_range_count;
};
static_assert(sizeof(PsxBiosBackend) == 56);
static_assert(offsetof(PsxBiosBackend, dispatch) == 8 && offsetof(PsxBiosBackend, kernel_bodies) == 24 &&
              offsetof(PsxBiosBackend, kernel_body_count) == 32 && offsetof(PsxBiosBackend, patch_ranges) == 40 &&
              offsetof(PsxBiosBackend, patch_range_count) == 48);

constexpr u32 PSX_BIOS_REGISTRY_MAX = 8;

// Backends compiled into the program (the built-in VidaVIVO backend).
extern const PsxBiosBackend* const psx_bios_builtin_registry[];
extern const u32 psx_bios_builtin_registry_count;
extern const PsxBiosImage VidaVIVO_psx_bios_image;
extern const PsxBiosBackend VidaVIVO_psx_bios_backend;

// The registry: registered backends in registration order. Every operation
// first copies the built-in backends in (once).
extern const PsxBiosBackend* psx_bios_registry[PSX_BIOS_REGISTRY_MAX];
extern u32 psx_bios_registry_count;
u32 psx_bios_registry_seeded_count();
// 1 when added or already registered; 0 for a null backend or image, or a full registry.
int psx_bios_register(const PsxBiosBackend* backend);
// The first registered backend whose image_id equals `image_id` (case-sensitive).
const PsxBiosBackend* psx_bios_find(const char* image_id);
// The first registered backend whose image is the one compiled into the program.
const PsxBiosBackend* psx_bios_bundled();
// 1 when a backend built from a user's image is registered.
int psx_bios_has_selectable();
// The first registered backend serving an image of this size and CRC-32, or null.
const PsxBiosBackend* psx_bios_find_by_size_crc(u32 size, u32 crc32);

// The active backend and copies of its records. Activation copies the image
// record, points at the backend's tables and switches the BIOS high-level
// emulation off; 0 (nothing changed) for a null backend or image.
extern const PsxBiosBackend* psx_bios_active;
extern PsxBiosImage psx_bios_image;
extern const PsxBiosKernelBody* psx_bios_kernel_bodies;
extern u32 psx_bios_kernel_body_count;
extern const PsxBiosPatchRange* psx_bios_kernel_patch_ranges;
extern u32 psx_bios_kernel_patch_range_count;
int psx_bios_activate(const PsxBiosBackend* backend);

// Test seam: empties the registry and the active backend (seeding happens
// again at the next registry operation).
void psx_bios_registry_reset_for_tests();
