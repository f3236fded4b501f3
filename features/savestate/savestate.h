// Save states as the rest of the program sees them: slot configuration at
// start-up, save and load requests carried out at the next safe point, the
// title block, the status and the one-shot outcome flags; rewind as start-up
// configures it.
#pragma once
#include <cstddef>
#include <cstdint>

// Slots (slots.cpp): the root folder, BIOS identity, game entry, the BIOS
// folder name and the built-in image's word sum; the disc of a multi-disc
// game (0 or less: none).
void savestate_set_disc_scope(int disc);
void savestate_configure(const char* state_dir, std::uint32_t bios_checksum, std::uint32_t entry_pc,
                         const char* bios_label, std::uint32_t bios_wordsum);

// Requests (requests.cpp): 1 when accepted; the work happens at the next
// safe point of the interrupt check.
int savestate_request_save(int slot);
int savestate_request_load(int slot);
int savestate_request_save_protocol(int slot);
int savestate_request_load_protocol(int slot);
int savestate_request_load_blob_protocol(const std::uint8_t* bytes, std::size_t len);
int savestate_set_title_blocked(bool blocked);
bool savestate_title_blocked();
int savestate_pending();
int savestate_status_json(char* buffer, std::size_t size);
int savestate_take_load_completed();
int savestate_take_load_failed();
int savestate_take_save_failed();
std::uint32_t savestate_last_save_pc();

// The determinism self-check (PSX_RB_SELFCHECK and its settings), for the
// run's CPU state and snapshot identities; nothing when it is not asked for.
struct CPUState;
void psx_selfcheck_init(CPUState* cpu, std::uint32_t bios_checksum, std::uint32_t entry_pc);
int psx_selfcheck_defer_present();

void psx_rewind_set_enabled(int on);
void psx_rewind_set_depth(int depth);
void psx_rewind_set_interval(int frames);
void psx_rewind_configure(std::uint32_t bios_checksum, std::uint32_t entry_pc);
void psx_rewind_shutdown();
// Writes the boot save state, when one was requested, at the moment the game starts.
struct CPUState;
void boot_state_trigger_capture(CPUState* cpu);
