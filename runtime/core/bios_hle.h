// BIOS event-call HLE: optional host answers to the kernel's B0 event
// functions (DeliverEvent, OpenEvent, CloseEvent, TestEvent, EnableEvent,
// DisableEvent) on the kernel's event table in guest RAM, and the boot
// shortcut that skips the BIOS intro shell. Every call offered here is
// logged in a ring for diagnostics.
#pragma once
#include "runtime/core/cpu_state.h"

struct PsxBiosHleRequest {
    int call_hle_requested, keep_intro, boot_skip_requested;
    int image_has_handler_return, image_has_shell_entry, game_entry_known;
};
struct PsxBiosHlePlan {
    int call_hle, boot_skip, call_hle_unavailable, boot_skip_unavailable;
};
void psx_bios_hle_plan(PsxBiosHlePlan* out, const PsxBiosHleRequest* in);
// Takes the anchors from the active BIOS image; sets or clears the
// dispatcher's HLE hook.
void psx_bios_hle_configure(int call_hle, int boot_skip);
// 1 when answered here (the dispatcher continues at r31), 0 otherwise.
int bios_hle_dispatch(CPUState* cpu, u32 phys);
int psx_bios_hle_enabled();
int psx_bios_hle_boot_skip_enabled();
int psx_bios_hle_boot_turbo_active();
const char* psx_bios_hle_backend_name();

// EvCB status and mode words.
constexpr u32 PSX_EVCB_SIZE = 28;
constexpr u32 PSX_EV_FREE = 0, PSX_EV_DISABLED = 0x1000, PSX_EV_ENABLED = 0x2000, PSX_EV_FIRED = 0x4000;
constexpr u32 PSX_EV_MODE_CALL = 0x1000, PSX_EV_MODE_MARK = 0x2000;

struct PsxBiosHleRingEntry {
    u64 seq, first_cycle, last_cycle;
    u32 vector, function, a0, a1, a2, a3, ra, result, repeat, tcb;
    u8 outcome;  // 0 passed to the compiled BIOS, 1 answered here, 2 shell skipped
    u8 in_exception;
};
constexpr u32 PSX_BIOS_HLE_RING_SIZE = 16384;
u64 psx_hle_ring_seq();
// Null unless seq is one of the last 16,384 entries.
const PsxBiosHleRingEntry* psx_hle_ring_entry(u64 seq);
void hle_record(u32 vector, u32 function, CPUState* cpu, u32 result, u8 outcome);
// Back to both shortcuts off and an empty ring (tests).
void psx_bios_hle_reset();
