// Stand-ins for the services of subsystems that are not built yet. Each
// does the least its callers need and records what reached it, so tests
// can see the routing and order of calls.
#pragma once
#include "diagnostics/debug_server/debug_recording.h"
#include "diagnostics/fatal.h"
#include <vector>
#include "runtime/core/cpu_state.h"

struct FakeCall {
    const char* fn;  // name of the service called
    u32 a, b;        // its arguments (address/value or cycles)
};

// The call log (off until a test enables it).
void fake_log_enable(bool on);
void fake_log_clear();
const std::vector<FakeCall>& fake_log();
void fake_log_note(const char* fn, u32 a, u32 b);

// Timed fake devices for tests of the device service: once reset, they are
// walked after the console's devices at every service step, in this order.
enum FakeDevice { FAKE_SIO, FAKE_CDROM, FAKE_DMA, FAKE_TIMERS, FAKE_VBLANK, FAKE_SPU, FAKE_DEVICE_COUNT };
// Each fake device has an event every `period` cycles (0 = never) and
// reports the cycles left to it; an event is logged as "<device>_event".
void fake_device_set_period(FakeDevice dev, u32 period);
void fake_devices_reset();
// Cycles to the next event of a fake device (0xFFFFFFFF without one), and
// the advance that logs the device and its events.
u32 fake_device_cycles_to_event(FakeDevice dev);
void fake_device_advance(FakeDevice dev, u32 cycles);

// Register storage behind the fake register files (reads return what was
// written, 0 otherwise).
void fake_registers_reset();
void fake_register_set(u32 phys, u32 value);
u32 fake_register_get(u32 phys);

// Fatal halts in tests: with a handler set it is called first (it must not
// return, e.g. a long jump); without one the real fatal halt runs.
using FakeFatalHandler = void (*)(const char* reason, void* user);
inline void fake_fatal_set_handler(FakeFatalHandler handler, void* user) { psx_fatal_set_test_hook(handler, user); }
inline const char* fake_fatal_last_reason() { return psx_fatal_last_reason(); }

// Every MMIO access as the dispatch reports it to the diagnostics
// (phys, value, width in bytes, write flag).
using FakeMmioTraceHook = DebugMmioObserver;
inline void fake_mmio_set_trace_hook(FakeMmioTraceHook hook, void* user) { debug_server_set_mmio_observer(hook, user); }
