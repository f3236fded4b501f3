// The determinism self-check until it is built: no self-check request is
// ever pending, and it never owns input or re-simulates.
#include <cstdint>

#include "runtime/core/scheduler_services.h"
#include "runtime/devices/device_services.h"

void psx_selfcheck_poll(CPUState*, u32) {}
int psx_selfcheck_enabled() { return 0; }
int psx_selfcheck_input_locked() { return 0; }
int psx_selfcheck_resim_active() { return 0; }
int psx_selfcheck_replay_input() { return 0; }
int psx_selfcheck_mash_override(uint16_t*) { return 0; }
void psx_selfcheck_finish_frame(int) {}
void psx_selfcheck_note_pad(unsigned, int, uint8_t, uint8_t, uint8_t, uint8_t, int) {}
void psx_selfcheck_flush_load() {}
