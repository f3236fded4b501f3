// Switches of the stand-ins in core_fake.cpp that tests set.
#pragma once

// Makes fntrace_is_game_started() report a started game (default 0).
void fake_pending_set_game_started(int started);
// Restores every stand-in to its default (also empties the mod arenas).
void fake_pending_reset();
// The pc of the last dispatch step (the dispatcher clears the context's pc
// before it offers the address to its hooks).
u32 fake_fntrace_last_pc();
