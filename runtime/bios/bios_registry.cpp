#include <cstring>

#include "runtime/bios/bios_backend.h"
#include "runtime/bios/bios_dispatch.h"

int g_psx_dispatch_depth = 0;
int (*g_psx_bios_hle_hook)(CPUState* cpu, u32 phys) = nullptr;

const PsxBiosBackend* psx_bios_registry[PSX_BIOS_REGISTRY_MAX];
u32 psx_bios_registry_count = 0;
static bool s_registry_seeded = false;

const PsxBiosBackend* psx_bios_active = nullptr;
PsxBiosImage psx_bios_image = {};
const PsxBiosKernelBody* psx_bios_kernel_bodies = nullptr;
u32 psx_bios_kernel_body_count = 0;
const PsxBiosPatchRange* psx_bios_kernel_patch_ranges = nullptr;
u32 psx_bios_kernel_patch_range_count = 0;

static void seed() {
    if (s_registry_seeded) return;
    s_registry_seeded = true;
    u32 n = psx_bios_builtin_registry_count < PSX_BIOS_REGISTRY_MAX ? psx_bios_builtin_registry_count
                                                                       : PSX_BIOS_REGISTRY_MAX;
    for (u32 i = 0; i < n; ++i) {
        const PsxBiosBackend* b = psx_bios_builtin_registry[i];
        if (b && psx_bios_registry_count < PSX_BIOS_REGISTRY_MAX) psx_bios_registry[psx_bios_registry_count++] = b;
    }
}

// The built-in backends are registered before the main routine runs.
static struct PsxBiosRegistryCtor {
    PsxBiosRegistryCtor() { seed(); }
} psx_bios_registry_ctor;

u32 psx_bios_registry_seeded_count() {
    seed();
    return psx_bios_registry_count;
}

int psx_bios_register(const PsxBiosBackend* backend) {
    seed();
    if (!backend || !backend->image) return 0;
    for (u32 i = 0; i < psx_bios_registry_count; ++i)
        if (psx_bios_registry[i] == backend) return 1;
    if (psx_bios_registry_count >= PSX_BIOS_REGISTRY_MAX) return 0;
    psx_bios_registry[psx_bios_registry_count++] = backend;
    return 1;
}

const PsxBiosBackend* psx_bios_find(const char* image_id) {
    seed();
    if (!image_id) return nullptr;
    for (u32 i = 0; i < psx_bios_registry_count; ++i) {
        const char* id = psx_bios_registry[i]->image->image_id;
        if (id && std::strcmp(id, image_id) == 0) return psx_bios_registry[i];
    }
    return nullptr;
}

const PsxBiosBackend* psx_bios_bundled() {
    seed();
    for (u32 i = 0; i < psx_bios_registry_count; ++i)
        if (psx_bios_registry[i]->image->bundled) return psx_bios_registry[i];
    return nullptr;
}

int psx_bios_has_selectable() {
    seed();
    for (u32 i = 0; i < psx_bios_registry_count; ++i)
        if (!psx_bios_registry[i]->image->bundled) return 1;
    return 0;
}

const PsxBiosBackend* psx_bios_find_by_size_crc(u32 size, u32 crc32) {
    seed();
    for (u32 i = 0; i < psx_bios_registry_count; ++i) {
        const PsxBiosImage* img = psx_bios_registry[i]->image;
        if (img->size == size && img->crc32 == crc32) return psx_bios_registry[i];
    }
    return nullptr;
}

int psx_bios_activate(const PsxBiosBackend* backend) {
    if (!backend || !backend->image) return 0;
    psx_bios_active = backend;
    std::memcpy(&psx_bios_image, backend->image, sizeof psx_bios_image);
    psx_bios_kernel_bodies = backend->kernel_bodies;
    psx_bios_kernel_body_count = backend->kernel_body_count;
    psx_bios_kernel_patch_ranges = backend->patch_ranges;
    psx_bios_kernel_patch_range_count = backend->patch_range_count;
    psx_bios_hle_configure(0, 0);
    return 1;
}

void psx_bios_registry_reset_for_tests() {
    for (auto& b : psx_bios_registry) b = nullptr;
    psx_bios_registry_count = 0;
    s_registry_seeded = false;
    psx_bios_active = nullptr;
    psx_bios_image = PsxBiosImage{};
    psx_bios_kernel_bodies = nullptr;
    psx_bios_kernel_body_count = 0;
    psx_bios_kernel_patch_ranges = nullptr;
    psx_bios_kernel_patch_range_count = 0;
}

void psx_dispatch(CPUState* ctx, u32 pc) {
    if (psx_bios_active && psx_bios_active->dispatch) psx_bios_active->dispatch(ctx, pc);
}

void psx_dispatch_call(CPUState* ctx, u32 pc, u32 ret) {
    if (psx_bios_active && psx_bios_active->dispatch_call) psx_bios_active->dispatch_call(ctx, pc, ret);
}
