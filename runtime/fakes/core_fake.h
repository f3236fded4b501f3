// Test reset of the execution core's periphery (core_fake.cpp).
#pragma once

// Restores the game-start flag, the lockstep state and the mod arenas to
// their start-up state and detaches the debug server's CPU.
void fake_pending_reset();
