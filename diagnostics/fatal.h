// Fatal halt and the crash-report entry points.
#pragma once

// Ends the run on an unrecoverable state; never returns.
[[noreturn]] void psx_fatal_halt(const char* reason);
// Used by other devices; stand-in until built.
// 1 once a fatal halt has begun: exit handlers of the orderly shutdown
// (memory-card flush, option save) then leave the files as they are.
int psx_fatal_halt_in_progress();
