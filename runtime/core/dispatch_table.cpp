// Lookups over the generated dispatch tables and the entry into compiled
// game code. A guest address finds a row only through its exact KSEG0 form;
// whether the row may run is decided afresh at every dispatch by the text
// integrity check, nothing is cached here.
#include "runtime/core/dispatch_table.h"
#include "runtime/core/lockstep.h"

#include "runtime/core/code_integrity.h"
#include "runtime/devices/interrupts.h"

namespace {
constexpr u32 k_phys_mask = 0x1FFFFFFF;
}  // namespace

const PsxDispatchTables* g_psx_dispatch_tables = &k_psx_game_tables;
int g_psx_cps_mode = 0;

void psx_dispatch_tables_install(const PsxDispatchTables* tables) {
    g_psx_dispatch_tables = tables ? tables : &k_psx_game_tables;
}

void psx_cps_mark_game_ctor() { g_psx_cps_mode = 1; }

const PsxDispatchRow* psx_game_lookup(u32 addr) { return psx_game_lookup_inline(addr); }


int psx_game_is_function_entry(u32 addr) { return psx_game_lookup(addr) != nullptr; }

// The row's code ranges as (start, length) pairs, or null when the row has
// none or names ranges beyond the table.
static const u32* row_ranges(const PsxDispatchRow* row) {
    const PsxDispatchTables* t = g_psx_dispatch_tables;
    if (!row || row->range_count == 0) return nullptr;
    if (row->range_index > t->range_count || row->range_count > t->range_count - row->range_index) return nullptr;
    return &t->ranges[2 * static_cast<u64>(row->range_index)];
}

int psx_game_text_native_ok(u32 addr) {
    const PsxDispatchRow* row = psx_game_lookup(addr);
    const u32* ranges = row_ranges(row);
    return ranges ? dirty_ram_text_native_ok_ranges_from(ranges, row->range_count) : 0;
}

int psx_game_text_native_ok_full(u32 addr) {
    const PsxDispatchRow* row = psx_game_lookup(addr);
    const u32* ranges = row_ranges(row);
    return ranges ? dirty_ram_text_native_ok_ranges(ranges, row->range_count) : 0;
}

int psx_dispatch_game_compiled(CPUState* cpu, u32 addr) {
    const PsxDispatchRow* row = psx_game_lookup(addr);
    const u32* ranges = row_ranges(row);
    if (!ranges || !row->fn) return 0;
    if (!dirty_ram_text_native_ok_ranges_from(ranges, row->range_count)) return 0;
    psx_check_interrupts_dispatch_entry(cpu, addr);
    cpu->pc = row->resume_pc;
    if (psx_vsync_query_hle_try(cpu, addr)) return 1;
    ls_func_enter(addr, row->resume_pc == 0);
    row->fn(cpu);
    ls_func_exit(addr, cpu, 1);
    return 1;
}
