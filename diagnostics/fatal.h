// Fatal halt and the crash-report entry points.
#pragma once

// Ends the run on an unrecoverable state; never returns.
[[noreturn]] void psx_fatal_halt(const char* reason);
