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
