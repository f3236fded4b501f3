// In-game text translation: TOML tables under "translations" redirect the
// strings guest code passes in its argument registers to full-width
// Shift-JIS translations, patch texts at fixed guest addresses, replace
// uploaded VRAM rectangles, and keep an inventory of the Japanese strings
// seen so that translators can list what is left.
//
// Entered from start-up (init, language), from every dispatch of the guest
// dispatcher (on_dispatch), from the GPU's end of a CPU-to-VRAM transfer
// (vram_upload) and from the debug server ("xlate" command, debug_json).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/cpu_state.h"

// Start-up: base folder (the project root; "translations" is joined to it)
// and the configured language. PSX_LANG wins over the language,
// PSX_XLATE_CAPTURE ('0'/'1') switches capture of source strings.
void text_xlate_init(const char* base_dir, const char* language);
// The language once settled (after the mod plug-ins); reloads the tables
// only when it changed.
void text_xlate_set_language(const char* language);

// Every pass of the guest dispatcher, before the target runs.
void text_xlate_on_dispatch(CPUState* cpu, u32 target);
// A finished CPU-to-VRAM transfer of the rectangle (x, y, w, h).
void text_xlate_vram_upload(int x, int y, int w, int h);
// JSON report selected by `sub` ("stats", "glyph", "reload", "vpatch",
// "todo", anything else: the whole inventory) written into buf (never
// more than size characters, NUL included); returns the complete length.
int text_xlate_debug_json(const char* sub, char* buf, std::size_t size);

// Pieces shared with the tests.
std::vector<u8> hex_to_bytes(const std::string& text);
std::vector<u16> hex_to_halfwords(const std::string& text);
u64 text_xlate_key_hash(const u8* bytes, std::size_t n);  // FNV-1a, 64-bit
u16 fw_sjis_for_ascii(u32 c);
// Appends the Shift-JIS form of a UTF-8 translation (register redirection).
void sj_transcode(const std::string& utf8, std::vector<u8>& out);
// Forgets every table, the inventory, the counters and the cached
// environment switches (tests; the program keeps its state for the run).
void text_xlate_reset();
