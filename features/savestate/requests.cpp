// Save and load requests carried out at safe points: a request records what
// is wanted; the interrupt check's poll picks the resume PC, writes the
// slot's files or restores a snapshot (with a rollback copy of the running
// machine), brings the timing back into step and restarts guest execution at
// the restored PC. Outcomes go to the front end and a small status record.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "features/mods/mod_runtime.h"
#include "features/savestate/slots.h"
#include "features/savestate/snapshot.h"
#include "frontend/savestate_hooks.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/core/cycles.h"
#include "runtime/core/render_projection.h"
#include "runtime/core/scheduler.h"
#include "runtime/devices/device_services.h"
#include "runtime/devices/exceptions.h"
#include "runtime/devices/interrupts.h"

int psx_mod_netplay_savestates_supported();
int psx_netplay_is_host();
u32 psx_netplay_rb_sticky_bb_pc();

namespace {
constexpr double k_defer_ms = 2000.0;
constexpr size_t k_path = 600;

int s_pending_save = -1, s_deferred = -1, s_pending_load = -1;
double s_defer_start;
u32 s_last_save_pc;
int s_save_failed, s_load_failed, s_load_completed;
int s_title_blocked;
u8* s_blob;
size_t s_blob_len;
u32 s_generation;
int s_status_pending, s_last_ok, s_last_op_load, s_last_slot = -1;

void finish(int ok) {
    s_status_pending = 0;
    s_last_ok = ok;
    ++s_generation;
}

void release_blob() {
    std::free(s_blob);
    s_blob = nullptr;
    s_blob_len = 0;
}

int refuse(int op, int slot, const char* text) {
    std::fprintf(stderr, "savestate: %s\n", text);
    psx_frontend_on_savestate_refused(op, slot, text);
    return 0;
}

// Title block, netplay support and configuration, in this order.
int admitted(int op, int slot) {
    if (s_title_blocked) return refuse(op, slot, "Save states are unavailable in this game mode");
    if (!psx_mod_netplay_savestates_supported())
        return refuse(op, slot, "Save states are unavailable in this netplay mode");
    if (!savestate_configured()) {
        std::fprintf(stderr, "savestate: not configured\n");
        psx_frontend_on_savestate_refused(op, slot, "Save states are not available yet");
        return 0;
    }
    return 1;
}

int request_save_inner(int slot) {
    if (!admitted(0, slot) || static_cast<unsigned>(slot) >= SAVESTATE_SLOTS) return 0;
    s_save_failed = 0;
    s_last_save_pc = 0;
    s_deferred = -1;
    s_pending_save = slot;
    s_status_pending = 1;
    s_last_op_load = 0;
    s_last_slot = slot;
    return 1;
}

int request_load_inner(int slot) {
    if (!admitted(1, slot) || static_cast<unsigned>(slot) >= SAVESTATE_SLOTS) return 0;
    if (!psx_hle_scheduler_enabled()) {
        std::fprintf(stderr, "savestate: load requires the HLE scheduler (default); PSX_HLE_SCHEDULER=0 run cannot "
                             "load states.\n");
        psx_frontend_on_savestate_refused(1, slot, "Cannot load: this run uses the legacy thread scheduler");
        return 0;
    }
    s_load_failed = s_load_completed = 0;
    s_pending_load = slot;
    s_status_pending = 1;
    s_last_op_load = 1;
    s_last_slot = slot;
    return 1;
}

int netplay_refused() {
    if (!psx_netplay_active()) return 0;
    std::fputs(psx_netplay_is_host() ? "savestate: during netplay use host Shift+F / F (synced path)\n"
                                     : "savestate: netplay guest cannot save/load (host-only)\n",
               stderr);
    return 1;
}

bool is_vector(u32 pc) { return pc == 0x80000000u || pc == 0x80000080u || pc == 0xBFC00180u; }
bool usable_pc(u32 pc) { return pc != 0 && (pc & 3u) == 0 && !is_vector(pc) && psx_is_dispatchable(pc); }

struct Candidates {
    u32 hint, cpu, compiled, last, sticky, ra;
    int safe, site;
};

void log_candidates(const char* what, int slot, const Candidates& c) {
    std::fprintf(stderr,
                 "savestate: %s slot %d — no safe resume PC (hint=0x%08X cpu=0x%08X compiled=0x%08X last=0x%08X "
                 "sticky=0x%08X ra=0x%08X safe=%d site=%d)\n",
                 what, slot, c.hint, c.cpu, c.compiled, c.last, c.sticky, c.ra, c.safe, c.site);
}

Candidates candidates(CPUState* cpu, u32 hint, u32 pc) {
    return Candidates{hint,
                      cpu ? cpu->pc : 0,
                      psx_compiled_irq_resume_pc(),
                      psx_last_irq_check_pc(),
                      psx_netplay_rb_sticky_bb_pc(),
                      cpu ? cpu->gpr[PSX_REG_RA] : 0,
                      psx_irq_resume_context_snapshot_safe_at(pc),
                      psx_irq_resume_context_snapshot_site()};
}

// The resume PC a save would carry, 0 when no candidate is usable.
u32 choose_pc(CPUState* cpu, u32 hint) {
    const u32 list[] = {psx_irq_resume_context_snapshot_site() ? psx_irq_resume_context_snapshot_pc() : 0u,
                        hint,
                        cpu ? cpu->pc : 0u,
                        psx_compiled_irq_resume_pc(),
                        psx_last_irq_check_pc(),
                        psx_netplay_rb_sticky_bb_pc(),
                        cpu ? cpu->gpr[PSX_REG_RA] : 0u};
    for (u32 pc : list)
        if (usable_pc(pc)) return pc;
    return 0;
}

void do_save(CPUState* cpu, u32 hint) {
    const int slot = s_pending_save;
    const u32 pc = choose_pc(cpu, hint);
    const int safe = pc ? psx_irq_resume_context_snapshot_safe_at(pc) : 0;
    const bool matches = cpu && cpu->pc != 0 && ((cpu->pc ^ pc) & 0x1FFFFFFFu) == 0;
    if (pc && (hint != 0 || matches) && safe) {
        s_pending_save = -1;
        s_deferred = -1;
        if (hint == 0) std::fprintf(stderr, "savestate: slot %d resume_pc was 0 — using fallback pc=0x%08X\n", slot, pc);
        char path[k_path];
        int ok = 0;
        if (savestate_slot_path(slot, path, sizeof path)) {
            u32 bios = 0, entry = 0;
            savestate_get_integrity(&bios, &entry);
            CPUState copy = *cpu;
            copy.pc = pc;
            ok = boot_state_save(&copy, bios, entry, path);
            s_last_save_pc = ok ? pc : 0;
            s_save_failed = ok ? 0 : 1;
            if (ok) {
                savestate_capture_thumb(slot);
                savestate_write_hd_residency(slot);
            }
            finish(ok);
            std::fprintf(stderr, "savestate: %s slot %d @ pc=0x%08X -> %s\n", ok ? "SAVED" : "SAVE FAILED", slot, pc,
                         path);
        } else {
            s_last_save_pc = 0;
            s_save_failed = 1;
            finish(0);
        }
        psx_frontend_on_savestate_notify(0, slot, ok);
        return;
    }
    if (slot != s_deferred) {
        s_deferred = slot;
        s_defer_start = boot_state_mono_ms();
        log_candidates("deferring", slot, candidates(cpu, hint, pc));
    }
    if (boot_state_mono_ms() - s_defer_start < k_defer_ms) return;
    s_pending_save = -1;
    s_deferred = -1;
    s_last_save_pc = 0;
    s_save_failed = 1;
    finish(0);
    log_candidates("SAVE FAILED", slot, candidates(cpu, hint, pc));
    psx_frontend_on_savestate_notify(0, slot, 0);
}

// Undoes a failed load from the rollback copy; the copy is released.
void roll_back(u8** rollback, size_t len, CPUState* cpu) {
    if (*rollback) {
        u32 bios = 0, entry = 0;
        savestate_get_integrity(&bios, &entry);
        boot_state_load_buffer(*rollback, len, bios, entry, cpu);
    }
    std::free(*rollback);
    *rollback = nullptr;
}

void load_failed(int slot, u8** rollback) {
    s_load_failed = 1;
    psx_frontend_on_savestate_notify(1, slot, 0);
    std::free(*rollback);
    *rollback = nullptr;
    finish(0);
}

void do_load(CPUState* cpu) {
    const int slot = s_pending_load;
    s_pending_load = -1;
    const double t0 = boot_state_mono_ms();
    u32 bios = 0, entry = 0;
    savestate_get_integrity(&bios, &entry);
    u8* rollback = nullptr;
    size_t rollback_len = 0;
    boot_state_save_buffer_raw(cpu, bios, entry, &rollback, &rollback_len);
    const bool blob = s_blob != nullptr;
    char path[k_path] = "";
    u8* bytes = nullptr;
    size_t len = 0;
    if (blob) {
        bytes = s_blob;
        len = s_blob_len;
        s_blob = nullptr;
        s_blob_len = 0;
    } else if (!savestate_slot_path(slot, path, sizeof path)) {
        std::fprintf(stderr, "savestate: LOAD FAILED slot %d (no path)\n", slot);
    } else if (!boot_state_read_file(path, &bytes, &len)) {
        std::fprintf(stderr, "savestate: LOAD FAILED slot %d %s\n", slot, path);
    }
    if (!bytes) {
        load_failed(slot, &rollback);
        return;
    }
    // A snapshot naming no resume PC is refused before anything is applied.
    u32 named = 0;
    if (boot_state_peek_pc(bytes, len, &named) && (named == 0 || (named & 3u) || is_vector(named))) {
        std::fprintf(stderr, "savestate: LOAD FAILED slot %d — resume pc=0x%08X (null/undispatchable)%s\n", slot,
                     named, blob ? " [blob]" : "");
        std::free(bytes);
        load_failed(slot, &rollback);
        return;
    }
    int ok = boot_state_load_buffer(bytes, len, bios, entry, cpu);
    if (!ok) {
        if (blob) std::fprintf(stderr, "savestate: LOAD FAILED blob (%zu bytes, entry=%08X)\n", len, entry);
        else std::fprintf(stderr, "savestate: LOAD FAILED slot %d %s\n", slot, path);
    }
    std::free(bytes);
    if (!ok) {
        // A device that refused its section after others were applied: the
        // machine goes back to where it was.
        roll_back(&rollback, rollback_len, cpu);
        load_failed(slot, &rollback);
        return;
    }
    const u32 pc = cpu->pc;
    if (!usable_pc(pc)) {
        std::fprintf(stderr, "savestate: LOAD FAILED slot %d — resume pc=0x%08X (null/undispatchable)%s\n", slot, pc,
                     blob ? " [blob]" : "");
        roll_back(&rollback, rollback_len, cpu);
        load_failed(slot, &rollback);
        return;
    }
    std::free(rollback);
    const double t1 = boot_state_mono_ms();
    psx_cycles_resync_after_restore(cpu);
    interrupts_resync_after_restore();
    cdrom_accelerate_after_savestate();
    psx_projection_reset_session();  // recorded transforms belong to the timeline left behind
    s_load_completed = 1;
    finish(1);
    psx_frontend_on_savestate_loaded();
    if (!blob) savestate_read_hd_residency(slot);
    const double t2 = boot_state_mono_ms();
    std::fprintf(stderr, "savestate: LOADED slot %d -> resuming pc=0x%08X (boot=%.1f frontend=%.1f poll_total=%.1f ms)%s\n",
                 slot, pc, t1 - t0, t2 - t1, t2 - t0, blob ? " [blob]" : "");
    psx_frontend_on_savestate_notify(1, slot, 1);
    psx_scheduler_resume_at(pc);
}
}  // namespace

int savestate_request_save(int slot) { return netplay_refused() ? 0 : request_save_inner(slot); }
int savestate_request_load(int slot) { return netplay_refused() ? 0 : request_load_inner(slot); }
int savestate_request_save_protocol(int slot) { return request_save_inner(slot); }

int savestate_request_load_protocol(int slot) {
    release_blob();
    return request_load_inner(slot);
}

int savestate_request_load_blob_protocol(const u8* bytes, size_t len) {
    if (s_title_blocked) return refuse(1, -1, "Save states are unavailable in this game mode");
    if (!psx_mod_netplay_savestates_supported())
        return refuse(1, -1, "Save states are unavailable in this netplay mode");
    if (!savestate_configured()) {
        std::fprintf(stderr, "savestate: load_blob — not configured\n");
        return 0;
    }
    if (!bytes || len == 0 || len > BOOT_STATE_MAX_BYTES) return 0;
    if (!psx_hle_scheduler_enabled()) {
        std::fprintf(stderr, "savestate: load_blob requires the HLE scheduler\n");
        return 0;
    }
    u8* copy = static_cast<u8*>(std::malloc(len));
    if (!copy) {
        std::fprintf(stderr, "savestate: load_blob malloc(%zu) failed\n", len);
        return 0;
    }
    std::memcpy(copy, bytes, len);
    release_blob();
    s_blob = copy;
    s_blob_len = len;
    s_load_failed = s_load_completed = 0;
    s_pending_load = 0;
    return 1;
}

int savestate_set_title_blocked(bool blocked) {
    s_title_blocked = blocked ? 1 : 0;
    if (blocked) {
        if (s_pending_save >= 0 || s_deferred >= 0) s_save_failed = 1;
        if (s_pending_load >= 0) s_load_failed = 1;
        s_pending_save = s_deferred = s_pending_load = -1;
        s_last_save_pc = 0;
        s_status_pending = 0;
        release_blob();
    }
    return s_title_blocked;
}

bool savestate_title_blocked() { return s_title_blocked != 0; }
int savestate_pending() { return s_pending_save >= 0 || s_pending_load >= 0 ? 1 : 0; }

int savestate_status_json(char* buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    return std::snprintf(buffer, size, "\"generation\":%u,\"pending\":%d,\"last_ok\":%d,\"last_op\":\"%s\",\"last_slot\":%d",
                         s_generation, s_status_pending, s_last_ok, s_last_op_load ? "load" : "save", s_last_slot);
}

int savestate_take_load_completed() {
    const int v = s_load_completed;
    s_load_completed = 0;
    return v;
}
int savestate_take_load_failed() {
    const int v = s_load_failed;
    s_load_failed = 0;
    return v;
}
int savestate_take_save_failed() {
    const int v = s_save_failed;
    s_save_failed = 0;
    return v;
}
u32 savestate_last_save_pc() { return s_last_save_pc; }

void savestate_poll(CPUState* cpu, u32 hint) {
    if ((s_pending_save < 0 && s_pending_load < 0) || psx_mod_function_entry_active()) return;
    if (s_pending_save >= 0) {
        do_save(cpu, hint);
        if (s_pending_save >= 0) return;  // deferred: a pending load waits too
    }
    if (s_pending_load >= 0 && cpu) do_load(cpu);
}
