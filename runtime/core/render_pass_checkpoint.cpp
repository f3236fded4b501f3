// The render-pass checkpoint: every piece of machine state guest code can
// change during a pass, saved before it and put back in a fixed order after
// it; the 64-bit state hash that proves the restore complete; and the checks
// of host nesting state a pass (or its abort) must leave as it found it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "features/mods/mod_runtime.h"
#include "features/overlays/overlay_loader.h"
#include "runtime/bios/bios_dispatch.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/gte.h"
#include "runtime/core/guest_cycle_scale.h"
#include "runtime/core/icache.h"
#include "runtime/core/interpreter.h"
#include "runtime/core/memory.h"
#include "runtime/core/mmio.h"
#include "runtime/core/mod_memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/core/render_pass.h"
#include "runtime/core/render_pass_internal.h"
#include "runtime/core/scheduler.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/exceptions.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/mdec.h"
#include "runtime/devices/sio.h"
#include "runtime/devices/spu.h"
#include "runtime/devices/timers.h"
#include "runtime/gpu/gpu.h"

namespace {

struct Nesting {
    DirtyRamLdDelay ld_delay;
    int overlay_depth;
    u32 overlay_inprogress;
    void (*overlay_flush)();
    ModFunctionEntryContext mod_entry;
    int host_call_depth;
    GteRenderPose pose;
    u32 span_lo, span_hi;
};

struct Checkpoint {
    CPUState cpu;
    u32 ram_size;
    u8 scratch[PSX_SCRATCH_SIZE];
    u32 icache[PSX_ICACHE_WORDS];
    u32 i_stat, i_mask;
    u32 since_vblank;
    u16 t_counts[3];
    u32 t_modes[3];
    u16 t_targets[3];
    u32 t_toggles[3];
    u32 t_fracs[3];
    u32 dma_size;
    u64 stores, mmio;
    u32 last_store_pc, last_fn;
    int dispatch_depth, call_bail;
    int call_unit_depth, dma_exec_depth, dma_cur_ch, host_store_depth;
    u32 dma_cur_madr, dma_cur_bcr, dma_initiator_pc;
    int interp_active, exec_phase, precise;
    u32 safe_resume_pc;
    Nesting n;
};

Checkpoint s_ck;
u8* s_ram_copy = nullptr;
u32 s_ram_copy_cap = 0;
u8* s_dma_copy = nullptr;
const char* s_checkpoint_failure = nullptr;
char s_abort_detail[192];

u64 mix_word(u64 h, u64 v) { return (h ^ v) * 0x100000001B3ull; }

void save_nesting(Nesting* n) {
    std::memset(n, 0, sizeof(*n));
    dirty_ram_ld_delay_save(&n->ld_delay);
    overlay_loader_native_nesting(&n->overlay_depth, &n->overlay_inprogress);
    n->overlay_flush = g_overlay_flush_pending_cycles;
    mod_runtime_function_entry_context_save(&n->mod_entry);
    n->host_call_depth = psx_snapshot_host_call_depth();
    gte_render_pose_get(&n->pose);
    dirty_ram_span_get(&n->span_lo, &n->span_hi);
}

template <typename T>
u64 hash_device(u64 h, u32 (*bytes)(), T (*write)(u8*)) {
    const u32 n = bytes();
    if (!n) return h;
    u8* buf = static_cast<u8*>(std::malloc(n));
    if (!buf) return h;
    write(buf);
    h = render_pass_hash_bytes(h, buf, n);
    std::free(buf);
    return h;
}

void append_item(int* count, const char* fmt, long long a = 0, long long b = 0) {
    char item[64];
    std::snprintf(item, sizeof(item), fmt, a, b);
    const std::size_t used = std::strlen(s_abort_detail);
    std::snprintf(s_abort_detail + used, sizeof(s_abort_detail) - used, "%s%s", used ? ", " : "", item);
    ++*count;
}

}  // namespace

const char* checkpoint_failure() { return s_checkpoint_failure; }
char* render_pass_abort_detail_buffer() { return s_abort_detail; }
const char* render_pass_abort_detail() { return s_abort_detail; }

u64 render_pass_hash_bytes(u64 h, const void* data, u64 n) {
    const u8* p = static_cast<const u8*>(data);
    u64 i = 0;
    for (; i + 8 <= n; i += 8) {
        u64 v = 0;
        for (int k = 7; k >= 0; --k) v = (v << 8) | p[i + k];
        h = mix_word(h, v);
    }
    for (; i < n; ++i) h = mix_word(h, p[i]);
    return h;
}

int checkpoint_save(CPUState* cpu) {
    s_checkpoint_failure = nullptr;
    const u32 ram_bytes = memory_get_ram_bytes();
    if (s_ram_copy_cap < ram_bytes) {
        void* grown = std::realloc(s_ram_copy, ram_bytes);
        if (!grown) {
            s_checkpoint_failure = "checkpoint_ram";
            return 0;
        }
        s_ram_copy = static_cast<u8*>(grown);
        s_ram_copy_cap = ram_bytes;
    }
    const u32 dma_bytes = dma_snapshot_bytes();
    if (!s_dma_copy) {
        s_dma_copy = static_cast<u8*>(std::malloc(dma_bytes ? dma_bytes : 1));
        if (!s_dma_copy) {
            s_checkpoint_failure = "checkpoint_dma";
            return 0;
        }
    }
    if (!gpu_pass_checkpoint_save()) {
        s_checkpoint_failure = "checkpoint_gpu";
        return 0;
    }
    if (cpu) s_ck.cpu = *cpu;
    s_ck.ram_size = ram_bytes;
    std::memcpy(s_ram_copy, memory_get_ram_ptr(), ram_bytes);
    std::memcpy(s_ck.scratch, memory_get_scratchpad_ptr(), PSX_SCRATCH_SIZE);
    std::memcpy(s_ck.icache, g_psx_icache_tv, sizeof(s_ck.icache));
    s_ck.i_stat = i_stat;
    s_ck.i_mask = i_mask;
    s_ck.since_vblank = interrupts_get_cycles_since_vblank();
    timers_get_snapshot(s_ck.t_counts, s_ck.t_modes, s_ck.t_targets, s_ck.t_toggles, s_ck.t_fracs);
    s_ck.dma_size = dma_bytes;
    dma_snapshot_write(s_dma_copy);
    s_ck.stores = g_guest_store_count;
    s_ck.mmio = g_mmio_access_count;
    s_ck.last_store_pc = g_debug_last_store_pc;
    s_ck.last_fn = g_psx_last_fn_entry;
    s_ck.dispatch_depth = g_psx_dispatch_depth;
    s_ck.call_bail = g_psx_call_bail;
    s_ck.call_unit_depth = g_call_unit_depth;
    s_ck.dma_exec_depth = g_dma_exec_depth;
    s_ck.dma_cur_ch = g_dma_cur_ch;
    s_ck.host_store_depth = g_host_store_depth;
    s_ck.dma_cur_madr = g_dma_cur_madr;
    s_ck.dma_cur_bcr = g_dma_cur_bcr;
    s_ck.dma_initiator_pc = g_dma_initiator_pc;
    s_ck.interp_active = g_dirty_interp_active;
    s_ck.exec_phase = g_exec_phase;
    s_ck.precise = g_precise_mode;
    s_ck.safe_resume_pc = g_dirty_safe_resume_pc;
    save_nesting(&s_ck.n);
    gte_precision_checkpoint_begin();
    return 1;
}

void checkpoint_restore(CPUState* cpu) {
    gpu_pass_checkpoint_restore();
    if (s_dma_copy) dma_snapshot_read(s_dma_copy, s_ck.dma_size);
    timers_set_snapshot(s_ck.t_counts, s_ck.t_modes, s_ck.t_targets, s_ck.t_toggles, s_ck.t_fracs);
    interrupts_set_cycles_since_vblank(s_ck.since_vblank);
    i_stat = s_ck.i_stat;
    i_mask = s_ck.i_mask;
    if (s_ram_copy) std::memcpy(memory_get_ram_ptr(), s_ram_copy, s_ck.ram_size);
    std::memcpy(memory_get_scratchpad_ptr(), s_ck.scratch, PSX_SCRATCH_SIZE);
    std::memcpy(g_psx_icache_tv, s_ck.icache, sizeof(s_ck.icache));
    if (cpu) *cpu = s_ck.cpu;
    psx_irq_refresh_cause_ip2();
    g_guest_store_count = s_ck.stores;
    g_mmio_access_count = s_ck.mmio;
    g_debug_last_store_pc = s_ck.last_store_pc;
    g_psx_last_fn_entry = s_ck.last_fn;
    g_psx_dispatch_depth = s_ck.dispatch_depth;
    g_psx_call_bail = s_ck.call_bail;
    g_call_unit_depth = s_ck.call_unit_depth;
    g_dma_exec_depth = s_ck.dma_exec_depth;
    g_host_store_depth = s_ck.host_store_depth;
    g_dma_cur_ch = s_ck.dma_cur_ch;
    g_dma_cur_madr = s_ck.dma_cur_madr;
    g_dma_cur_bcr = s_ck.dma_cur_bcr;
    g_dma_initiator_pc = s_ck.dma_initiator_pc;
    g_dirty_interp_active = s_ck.interp_active;
    g_exec_phase = s_ck.exec_phase;
    g_precise_mode = s_ck.precise;
    g_dirty_safe_resume_pc = s_ck.safe_resume_pc;
    dirty_ram_ld_delay_restore(&s_ck.n.ld_delay);
    overlay_loader_set_native_nesting(s_ck.n.overlay_depth, s_ck.n.overlay_inprogress);
    g_overlay_flush_pending_cycles = s_ck.n.overlay_flush;
    mod_runtime_function_entry_context_restore(&s_ck.n.mod_entry);
    psx_snapshot_host_call_restore(s_ck.n.host_call_depth);
    gte_render_pose_set(&s_ck.n.pose);
    dirty_ram_span_set(s_ck.n.span_lo, s_ck.n.span_hi);
    render_pass_mod_arenas_rollback();
    gte_precision_checkpoint_rollback();
}

u64 state_hash(const CPUState* cpu) {
    u64 h = RP_HASH_START;
    if (cpu) {
        h = render_pass_hash_bytes(h, cpu->gpr, sizeof(cpu->gpr));
        h = render_pass_hash_bytes(h, &cpu->hi, 4);
        h = render_pass_hash_bytes(h, &cpu->lo, 4);
        h = render_pass_hash_bytes(h, cpu->cop0, sizeof(cpu->cop0) * 3);  // cop0, GTE data, GTE control
    }
    h = render_pass_hash_bytes(h, memory_get_ram_ptr(), memory_get_ram_bytes());
    h = render_pass_hash_bytes(h, memory_get_scratchpad_ptr(), PSX_SCRATCH_SIZE);
    h = mix_word(h, render_pass_mod_arenas_hash());
    h = render_pass_hash_bytes(h, g_psx_icache_tv, sizeof(g_psx_icache_tv));
    h = render_pass_hash_bytes(h, &i_stat, 4);
    h = render_pass_hash_bytes(h, &i_mask, 4);
    const u32 since = interrupts_get_cycles_since_vblank();
    h = render_pass_hash_bytes(h, &since, 4);
    h = mix_word(h, psx_cycle_count);
    u32 gcs[3];
    psx_guest_cycle_scale_snapshot(gcs);
    h = render_pass_hash_bytes(h, gcs, sizeof(gcs));
    u16 counts[3], targets[3];
    u32 modes[3], toggles[3], fracs[3];
    timers_get_snapshot(counts, modes, targets, toggles, fracs);
    h = render_pass_hash_bytes(h, counts, sizeof(counts));
    h = render_pass_hash_bytes(h, modes, sizeof(modes));
    h = render_pass_hash_bytes(h, targets, sizeof(targets));
    h = render_pass_hash_bytes(h, toggles, sizeof(toggles));
    h = render_pass_hash_bytes(h, fracs, sizeof(fracs));
    if (s_dma_copy) h = hash_device(h, dma_snapshot_bytes, dma_snapshot_write);
    h = mix_word(h, gpu_pass_state_hash());
    h = hash_device(h, cdrom_snapshot_bytes, cdrom_snapshot_write);
    h = hash_device(h, spu_snapshot_bytes, spu_snapshot_write);
    h = hash_device(h, sio_snapshot_bytes, sio_snapshot_write);
    h = hash_device(h, mdec_snapshot_bytes, mdec_snapshot_write);
    return h;
}

int nesting_balanced() {
    Nesting now;
    save_nesting(&now);
    const Nesting& c = s_ck.n;
    return g_call_unit_depth == s_ck.call_unit_depth && g_dma_exec_depth == s_ck.dma_exec_depth &&
           g_host_store_depth == s_ck.host_store_depth && g_dirty_interp_active == s_ck.interp_active &&
           g_exec_phase == s_ck.exec_phase && g_precise_mode == s_ck.precise &&
           now.overlay_depth == c.overlay_depth && now.overlay_flush == c.overlay_flush &&
           now.span_lo == c.span_lo && now.span_hi == c.span_hi &&
           now.mod_entry.depth == c.mod_entry.depth && now.mod_entry.plugin == c.mod_entry.plugin &&
           now.mod_entry.cpu == c.mod_entry.cpu && now.mod_entry.finish == c.mod_entry.finish &&
           now.host_call_depth == c.host_call_depth;
}

int nesting_describe(u32 saved_cycle_deferral) {
    s_abort_detail[0] = 0;
    Nesting now;
    save_nesting(&now);
    const Nesting& c = s_ck.n;
    int n = 0;
    const int defer = g_psx_cyc_bb_defer - static_cast<int>(saved_cycle_deferral);
    if (defer) append_item(&n, "cycle deferral %+lld", defer);
    if (g_call_unit_depth != s_ck.call_unit_depth)
        append_item(&n, "call unit %+lld", g_call_unit_depth - s_ck.call_unit_depth);
    if (now.overlay_depth != c.overlay_depth) append_item(&n, "shard stack %+lld", now.overlay_depth - c.overlay_depth);
    if (now.overlay_flush != c.overlay_flush) append_item(&n, "shard cycle hook");
    if (g_dma_exec_depth != s_ck.dma_exec_depth) append_item(&n, "DMA depth %+lld", g_dma_exec_depth - s_ck.dma_exec_depth);
    if (g_host_store_depth != s_ck.host_store_depth)
        append_item(&n, "host store depth %+lld", g_host_store_depth - s_ck.host_store_depth);
    if (g_dirty_interp_active != s_ck.interp_active) append_item(&n, "interpreter flag");
    if (g_precise_mode != s_ck.precise) append_item(&n, "precise flag");
    if (g_exec_phase != s_ck.exec_phase) append_item(&n, "exec phase %lld->%lld", g_exec_phase, s_ck.exec_phase);
    if (now.ld_delay.armed != c.ld_delay.armed || now.ld_delay.rt != c.ld_delay.rt) append_item(&n, "pending load");
    if (now.mod_entry.depth != c.mod_entry.depth)
        append_item(&n, "mod entries %+lld", static_cast<long long>(now.mod_entry.depth) - c.mod_entry.depth);
    if (now.mod_entry.plugin != c.mod_entry.plugin) append_item(&n, "mod owner");
    if (now.mod_entry.cpu != c.mod_entry.cpu || now.mod_entry.finish != c.mod_entry.finish)
        append_item(&n, "mod completion context");
    if (now.host_call_depth != c.host_call_depth)
        append_item(&n, "host adapter depth %lld->%lld", c.host_call_depth, now.host_call_depth);
    if (now.span_hi != c.span_hi) append_item(&n, "guest span");
    return n;
}
