// BIOS modules: native libraries built once from a user's retail BIOS image
// by an external toolchain beside the program, cached, loaded, checked and
// registered as BIOS backends. Everything here runs at start-up.
#pragma once
#include "runtime/bios/bios_backend.h"

// The module library contract.
constexpr u32 PSX_BIOS_MODULE_ABI = 0x00020002u;
// The code-generation hash of this build: modules built for another build
// carry another hash and are refused (and, where allowed, rebuilt).
constexpr u32 PSX_CODEGEN_HASH = 0x5C0DE002u;
constexpr u32 PSX_BIOS_MODULE_SIZE = 0x80000u;
// Time limit for one module build, in seconds.
constexpr unsigned PSX_BIOS_MODULE_BUILD_TIMEOUT = 3600;

// The four retail images a module can be built from.
struct PsxKnownBiosImage {
    const char* id;     // names the module file
    const char* model;  // shown to users
    u32 crc32;
    u32 size;
};
extern const PsxKnownBiosImage psx_known_bios_images[4];

// The services and variables handed to a module's initialisation (24 slots
// of 8 bytes; slot 0 holds the table's size).
struct PsxBiosModuleCallbacks {
    u64 size;
    void* slots[23];
};
static_assert(sizeof(PsxBiosModuleCallbacks) == 192);

using PsxBiosModuleProgressFn = void (*)(void* ctx, float fraction, const char* text);

// Nonzero when a built-in backend is registered and the toolchain beside
// `root` (the program's folder) can build modules.
int psx_bios_module_supported(const char* root);
// The model text of a known retail image, or null.
const char* psx_bios_module_known_id(u32 crc32, u32 size);
// Formats the cache path of a module; 1 when it fits the buffer.
int psx_bios_module_cache_path(const char* root, const char* id, u32 crc32, char* buf, u32 buf_size);
// Nonzero when the file is a known image whose module is already cached.
int psx_bios_module_is_cached(const char* bios_path, const char* root);
// The backend for a known retail image: already registered, loaded from the
// cache, or (when `build_allowed`) built first. Null with a message.
const PsxBiosBackend* psx_bios_module_acquire(const char* bios_path, const char* root, int build_allowed,
                                              char* err, u32 err_size);
// Loads, checks and registers one module library. Null with a message.
const PsxBiosBackend* psx_bios_module_load(const char* module_path, char* err, u32 err_size);
void psx_bios_module_fill_callbacks(PsxBiosModuleCallbacks* table);
void psx_bios_module_set_progress(PsxBiosModuleProgressFn fn, void* ctx);
const char* psx_bios_module_last_message();

// The progress a builder output line reports (-1 for none) and the text
// shown for it; exposed for tests.
float psx_bios_module_line_progress(const char* line, char* text, u32 text_size);
