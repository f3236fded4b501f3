// Fatal halt and the crash report: the one end of every unrecoverable state,
// and the report ("psx_last_run_report.json") that every run leaves behind.
#pragma once

struct PlatformFault;

// Ends the run on an unrecoverable state; never returns. The first call
// writes the crash report and the fatal freeze dump; without a listening
// debug server the process exits with status 1, with one it stays up and
// serves requests.
[[noreturn]] void psx_fatal_halt(const char* reason);
// 1 once a fatal halt has begun: exit handlers of the orderly shutdown
// (memory-card flush, option save) then leave the files as they are.
int psx_fatal_halt_in_progress();

// The reason of the first fatal event (fatal halt, abort, native fault);
// null until then.
extern const char* volatile g_psx_fatal_reason;

// Writes "psx_last_run_report.json" in the working folder (a provisional
// copy first, then the full one); fault is null outside a native fault.
void psx_crash_trace_dump(const char* reason, const PlatformFault* fault = nullptr);
// Why the process is ending (a text that lives until exit; null ignored).
void psx_crash_trace_set_exit_origin(const char* origin);
const char* psx_crash_trace_exit_origin();
// Installs the fatal-signal, abort, soft-exit and exit handlers; start-up
// calls it first, before it reads the command line.
void psx_crash_trace_install_handlers();

// Tests: with a hook set, a fatal halt records its reason and calls the hook
// first (which must not return, e.g. a long jump); the report is not written.
using PsxFatalTestHook = void (*)(const char* reason, void* user);
void psx_fatal_set_test_hook(PsxFatalTestHook hook, void* user);
const char* psx_fatal_last_reason();
