// Overlay loader until it is built: no native overlay library is loaded.
#include "features/overlays/overlay_loader.h"
#include "platform/process.h"

void (*g_overlay_flush_pending_cycles)() = nullptr;
int g_call_unit_depth = 0;

int overlay_loader_dispatch(CPUState*, u32) { return 0; }
int overlay_loader_call_native(CPUState*, u32) { return 0; }
int overlay_loader_is_candidate(u32) { return 0; }
u32 overlay_loader_native_inprogress() { return 0; }
u32 psx_overlay_resident_crc_at(u32, u32* crc) {
    if (crc) *crc = 0;
    return 0;
}
void overlay_loader_note_code_write() {}
void overlay_loader_active_write_check(u32, u32) {}
void overlay_loader_resync_validation_after_restore() {}
int overlay_loader_shadow_native_thread_switch_bail() { return 0; }
void overlay_loader_shadow_scheduler_escape_fixup() {}

const char* overlay_loader_arch_abi() { return "linux-x64"; }
static void* s_callbacks[64];
void* overlay_loader_callbacks() { return s_callbacks; }
int autocompile_toolchain_available() {
    static int s_answer = -1;
    if (s_answer < 0)
        s_answer = host_program_on_path("gcc") || host_program_on_path("cc") || host_program_on_path("clang");
    return s_answer;
}
int psx_overlay_shadow_diff_active() { return 0; }
void overlay_loader_shadow_escape_fixup(u64) {}
void overlay_capture_before_dma(u32, u32) {}
void overlay_capture_on_dma(u32, u32, const u8*) {}
