// The mod runtime's at-play half until it is built: no hooks are registered.
#include "features/mods/mod_runtime.h"
#include "runtime/core/memory.h"
#include "runtime/core/pending_services.h"

int g_psx_mod_function_entry_hooks = 0;
int g_psx_mod_instruction_hooks = 0;

int psx_mod_function_entry(CPUState*, u32) { return 0; }
void psx_mod_instruction(CPUState*, u32, u32) {}
void mod_runtime_function_entry_context_restore(const ModFunctionEntryContext*) {}

int g_psx_mod_guest_functions = 0;
int psx_mod_dispatch_guest_function(CPUState*, u32) { return 0; }
// No mod plan: no disc extents, no patches, no replacement CD audio tracks (tests may set
// an extent range [g_fake_mod_extent_start, g_fake_mod_extent_end)).
u32 g_fake_mod_extent_start = 0;
u32 g_fake_mod_extent_end = 0;
u32 mod_runtime_disc_extent_start() { return g_fake_mod_extent_start; }
u32 mod_runtime_disc_sector_count(u32 sector_count) {
    return g_fake_mod_extent_start && g_fake_mod_extent_end > sector_count ? g_fake_mod_extent_end : sector_count;
}
int mod_runtime_read_disc_extent(u32, int, u8*, u32) { return 0; }
void mod_runtime_patch_disc_sector(u32, int, u8*, u32) {}
u32 mod_runtime_cdda_track_count() { return 0; }
u32 mod_runtime_cdda_track_start(u32) { return 0; }
int mod_runtime_read_cdda_sector(u32, u8*, u32, u32*) { return 0; }
void mod_runtime_on_vblank() {}
void mod_runtime_on_dispatch(u32) {}
void mod_runtime_function_entry_context_save(ModFunctionEntryContext* ctx) {
    if (ctx) *ctx = ModFunctionEntryContext{};
}
int psx_mod_function_entry_active() { return 0; }
int psx_mod_host_output_scope() { return 0; }
// Texture banks: a packet placed in the mod GPU-DMA arena names its bank in
// the top bytes of words 3 and 6; no precision extensions are read.
u32 mod_texture_packet_bank(u32 source, const u32* words, int count) {
    if (!words || count != 9 || source == 0xFFFFFFFFu) return 0;
    const u32 op = words[0] >> 24;
    if (op < 0x34u || op > 0x37u) return 0;
    const u32 phys = source & 0x1FFFFFFFu;
    if (phys < PSX_MOD_GPU_DMA_BASE || mod_gpu_dma_memory_used > PSX_MOD_GPU_DMA_SIZE ||
        phys - PSX_MOD_GPU_DMA_BASE > mod_gpu_dma_memory_used || mod_gpu_dma_memory_used - (phys - PSX_MOD_GPU_DMA_BASE) < 36u)
        return 0;
    return (words[6] >> 24) << 8 | (words[3] >> 24);
}
int mod_texture_packet_precision(u32, float*, float*) { return 0; }
// Bank texels that tests define (one bank at a time); no mod allows bank
// batching.
static u32 s_fake_bank = 0;
static const u16* s_fake_bank_px = nullptr;
static int s_fake_bank_w = 0, s_fake_bank_h = 0;
void fake_mod_texture_bank_set(u32 bank, const u16* pixels, int width, int height) {
    s_fake_bank = bank & 0xFFFFu;
    s_fake_bank_px = pixels;
    s_fake_bank_w = width;
    s_fake_bank_h = height;
}
const u16* mod_texture_bank_pixels(u64 key, int* width, int* height) {
    if (!width || !height || (key & 0xFFFFu) == 0) return nullptr;
    const bool hit = s_fake_bank_px && (key & 0xFFFFu) == s_fake_bank;
    *width = hit ? s_fake_bank_w : 0;
    *height = hit ? s_fake_bank_h : 0;
    return hit ? s_fake_bank_px : nullptr;
}
int mod_texture_bank_batchable(int, int, u32) { return 0; }
extern "C" int psx_mod_counter_add(const char*, std::uint64_t) { return 1; }
void mod_runtime_activate_plugins() {}
void mod_runtime_enable_disc_patches() {}
