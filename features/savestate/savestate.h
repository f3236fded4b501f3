// Save states and rewind as start-up configures them.
#pragma once
#include <cstdint>

// Used by other devices; stand-in until built.
void savestate_set_disc_scope(int disc);
void savestate_configure(const char* state_dir, std::uint32_t bios_checksum, std::uint32_t entry_pc,
                         const char* bios_label, std::uint32_t bios_wordsum);
// 1 when a load of the slot (0..11) was staged for the first VBlank.
int savestate_request_load(int slot);
void psx_rewind_set_enabled(int on);
void psx_rewind_set_depth(int depth);
void psx_rewind_set_interval(int frames);
void psx_rewind_configure(std::uint32_t bios_checksum, std::uint32_t entry_pc);
void psx_rewind_shutdown();
// Writes the boot save state, when one was requested, at the moment the game starts.
struct CPUState;
void boot_state_trigger_capture(CPUState* cpu);
