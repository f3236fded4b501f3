#include "runtime/fakes/fake_log.h"

#include <unordered_map>

static bool s_enabled = false;
static std::vector<FakeCall> s_log;
static std::unordered_map<u32, u32> s_regs;

void fake_log_enable(bool on) { s_enabled = on; }
void fake_log_clear() { s_log.clear(); }
const std::vector<FakeCall>& fake_log() { return s_log; }
void fake_log_note(const char* fn, u32 a, u32 b) {
    if (s_enabled) s_log.push_back(FakeCall{fn, a, b});
}

void fake_registers_reset() { s_regs.clear(); }
void fake_register_set(u32 phys, u32 value) { s_regs[phys] = value; }
u32 fake_register_get(u32 phys) {
    auto it = s_regs.find(phys);
    return it == s_regs.end() ? 0 : it->second;
}

// Timed fake devices: an event every `period` cycles.
static const char* const k_names[FAKE_DEVICE_COUNT] = {"sio", "cdrom"};
static const char* const k_event_names[FAKE_DEVICE_COUNT] = {"sio_event", "cdrom_event"};
static u32 s_period[FAKE_DEVICE_COUNT];
static u32 s_left[FAKE_DEVICE_COUNT];

void fake_device_set_period(FakeDevice dev, u32 period) {
    s_period[dev] = period;
    s_left[dev] = period;
}

void fake_devices_reset() {
    for (int i = 0; i < FAKE_DEVICE_COUNT; ++i) s_period[i] = s_left[i] = 0;
}

u32 fake_device_cycles_to_event(FakeDevice dev) { return s_period[dev] ? s_left[dev] : 0xFFFFFFFFu; }

void fake_device_advance(FakeDevice dev, u32 cycles) {
    fake_log_note(k_names[dev], cycles, 0);
    if (!s_period[dev]) return;
    while (cycles) {
        u32 step = cycles < s_left[dev] ? cycles : s_left[dev];
        s_left[dev] -= step;
        cycles -= step;
        if (s_left[dev] == 0) {
            fake_log_note(k_event_names[dev], 0, 0);
            s_left[dev] = s_period[dev];
        }
    }
}
