// Compiled game code: the generated dispatch tables and the lookups that
// find the native function serving a guest address.
#pragma once
#include "runtime/core/cpu_state.h"

using PsxNativeFn = void (*)(CPUState* cpu);

// One row of the generated dispatch table (24 bytes).
struct PsxDispatchRow {
    u32 addr;        // KSEG0 guest address of the row
    u32 resume_pc;   // 0 for a function entry, else the row's own address
    u32 range_index; // first code range in the ranges table
    u32 range_count; // ranges to check (0 = never run)
    PsxNativeFn fn;
};
static_assert(sizeof(PsxDispatchRow) == 24);

// A complete set of generated tables. The game's set is generated from
// the compiled units' manifests; tests generate and install their own.
struct PsxDispatchTables {
    const PsxDispatchRow* rows;
    u32 row_count;
    const u16* index;      // 1-based row number per guest word of the window
    u32 window_lo_phys;    // physical address of the first indexed word
    u32 window_words;      // number of indexed words
    const u32* ranges;     // (start, length) pairs, ended by (0, 0)
    u32 range_count;
};

// The game's generated tables.
extern const PsxDispatchRow k_psx_game_dispatch[];
extern const u32 k_psx_game_dispatch_count;
extern const u16 k_psx_game_dispatch_index[];
extern const u32 k_psx_game_code_ranges[];
extern const u32 k_psx_game_code_range_count;
extern const PsxDispatchTables k_psx_game_tables;

// The tables the lookups use (the game's unless a test installed others).
extern const PsxDispatchTables* g_psx_dispatch_tables;
void psx_dispatch_tables_install(const PsxDispatchTables* tables);  // null = the game's

extern int g_psx_cps_mode;

// The row serving addr exactly (KSEG0 only), or null.
const PsxDispatchRow* psx_game_lookup(u32 addr);
// The same lookup inline, for the interpreter's per-instruction tests.
inline const PsxDispatchRow* psx_game_lookup_inline(u32 addr) {
    const PsxDispatchTables* t = g_psx_dispatch_tables;
    if (addr & 3u) return nullptr;
    const u32 word = ((addr & 0x1FFFFFFFu) - t->window_lo_phys) >> 2;  // wraps below the window
    if (word >= t->window_words) return nullptr;
    const u32 n = t->index[word];
    if (n == 0 || n > t->row_count) return nullptr;
    const PsxDispatchRow* row = &t->rows[n - 1];
    return row->addr == addr ? row : nullptr;
}
// 1 when addr lies on a physical page of the game's text (any segment);
// inline, for the dispatcher's per-transfer tests.
inline int psx_game_address_in_text(u32 addr) {
    constexpr u32 k_text_page_first = 0x10000;
    constexpr u32 k_text_page_span = 0xAF000 - k_text_page_first;
    return ((addr & 0x1FFFF000u) - k_text_page_first) < k_text_page_span;
}
int psx_game_is_function_entry(u32 addr);
int psx_game_text_native_ok(u32 addr);
int psx_game_text_native_ok_full(u32 addr);
int psx_dispatch_game_compiled(CPUState* cpu, u32 addr);
void psx_cps_mark_game_ctor();

// Answers a vertical-sync query without running the function (0 = not answered).
int psx_vsync_query_hle_try(CPUState* cpu, u32 addr);
