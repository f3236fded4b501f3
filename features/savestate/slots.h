// Save-state slots: twelve per game, BIOS and disc, each a snapshot file
// with a 128 x 96 thumbnail and a texture-residency sidecar, in a folder per
// BIOS under the memory-card folder.
#pragma once
#include <cstddef>
#include <cstdint>

#include "features/savestate/savestate.h"
#include "runtime/core/types.h"

constexpr int SAVESTATE_SLOTS = 12;
constexpr u32 SAVESTATE_THUMB_MAGIC = 0x48545350u;  // "PSTH"
constexpr int SAVESTATE_THUMB_W = 128;
constexpr int SAVESTATE_THUMB_H = 96;

const char* savestate_dir();
const char* savestate_root_dir();
const char* savestate_bios_token();
u32 savestate_vidavivo_wordsum();
int savestate_configured();
void savestate_get_integrity(u32* bios, u32* entry);
int savestate_slot_path(int slot, char* out, size_t size);
int savestate_slot_exists(int slot);
int savestate_slot_mtime(int slot, long long* out);
int savestate_capture_thumb(int slot);
int savestate_read_thumb(int slot, u32* pixels, int width, int height);
int savestate_slot_compatible(int slot, char* reason, size_t size);
int savestate_read_slot(int slot, u8** out, size_t* out_len);
int savestate_write_slot(int slot, const u8* bytes, size_t len);
void savestate_read_hd_residency(int slot);
// Writes or removes the slot's texture-residency sidecar after a save.
void savestate_write_hd_residency(int slot);
void ensure_dir(const char* path);
