// Test reset of the execution core's periphery: the game-start flag, the
// lockstep trace and the mod arenas back to their start-up state.
#include "runtime/core/fntrace.h"
#include "runtime/core/lockstep.h"
#include "runtime/core/mod_memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/fakes/core_fake.h"

void fake_pending_reset() {
    fntrace_restore_game_started(0);
    ls_reset();
    psx_mod_memory_reset();
    debug_cpu_ptr = nullptr;
}
