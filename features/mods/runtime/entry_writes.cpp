// The plan's executable writes: checked and written at the first dispatch of
// the game's entry point (all guards hold, or nothing is written), and again
// after a save state is loaded.
#include <cstdio>
#include <map>

#include "features/mods/mod_runtime.h"
#include "features/mods/packages/plugin_registry.h"
#include "features/mods/runtime/runtime_internal.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/memory.h"

namespace CorvaneV4 {
namespace {

bool is_main(const ModResolution::Write& w) { return w.target == ModPatchTarget::main_exe; }

void apply_main_write(const ModResolution::Write& w) {
    const u32 base = static_cast<u32>(w.address);
    if (w.fields.empty()) {
        for (std::size_t i = 0; i < w.replace.size(); ++i) psx_host_write_byte(base + static_cast<u32>(i), w.replace[i]);
        dirty_ram_mark_executable_range(base & 0x1FFFFFFFu, static_cast<u32>(w.replace.size()));
        return;
    }
    for (const ModResolution::Write::Field& f : w.fields) {
        const u32 at = base + static_cast<u32>(f.offset);
        for (std::size_t i = 0; i < f.bytes.size(); ++i) psx_host_write_byte(at + static_cast<u32>(i), f.bytes[i]);
        dirty_ram_mark_executable_range(at & 0x1FFFFFFFu, static_cast<u32>(f.bytes.size()));
    }
}

// The address of the first guard byte that fails, or none. With a tolerance
// map, a byte that already holds what the plan writes there passes too.
bool first_guard_failure(const RuntimeMods& s, const std::map<u32, u8>* written, u32* failed) {
    for (const ModResolution::Write& w : s.plan.writes) {
        if (!is_main(w)) continue;
        for (std::size_t i = 0; i < w.expected.size(); ++i) {
            const u32 at = static_cast<u32>(w.address) + static_cast<u32>(i);
            const u8 b = psx_read_byte(at);
            if (b == w.expected[i]) continue;
            if (written) {
                const auto it = written->find(at);
                if (it != written->end() && it->second == b) continue;
            }
            *failed = at;
            return true;
        }
    }
    return false;
}

std::map<u32, u8> plan_written_bytes(const RuntimeMods& s) {
    std::map<u32, u8> out;
    for (const ModResolution::Write& w : s.plan.writes) {
        if (!is_main(w)) continue;
        const u32 base = static_cast<u32>(w.address);
        if (w.fields.empty()) {
            for (std::size_t i = 0; i < w.replace.size(); ++i) out[base + static_cast<u32>(i)] = w.replace[i];
            continue;
        }
        for (const ModResolution::Write::Field& f : w.fields)
            for (std::size_t i = 0; i < f.bytes.size(); ++i)
                out[base + static_cast<u32>(f.offset) + static_cast<u32>(i)] = f.bytes[i];
    }
    return out;
}

// Whether the plan's executable part was refused at this run's entry: a
// refused plan stays unwritten after every restore.
bool g_entry_refused = false;

}  // namespace
}  // namespace CorvaneV4

using CorvaneV4::RuntimeMods;

void mod_runtime_on_dispatch(u32 pc) {
    RuntimeMods& s = CorvaneV4::mod_runtime_state();
    if (!s.initialized || s.main_writes_handled || (pc & 0x1FFFFFFFu) != s.entry_pc) return;
    CorvaneV4::g_entry_refused = false;
    u32 failed = 0;
    if (CorvaneV4::first_guard_failure(s, nullptr, &failed)) {
        std::fprintf(stderr, "corvane: mod plan %s rejected at 0x%08X (expected-byte guard failed; booting unmodified)\n",
                     s.plan.fingerprint.c_str(), failed);
        s.main_writes_handled = true;
        CorvaneV4::g_entry_refused = true;
        return;
    }
    if (s.plan.writes.empty()) {
        s.main_writes_handled = true;
        return;
    }
    for (const CorvaneV4::ModResolution::Write& w : s.plan.writes)
        if (CorvaneV4::is_main(w)) CorvaneV4::apply_main_write(w);
    s.main_writes_handled = true;
    std::printf("corvane: applied mod plan %s\n", s.plan.fingerprint.c_str());
    std::fflush(stdout);
}

void mod_runtime_on_savestate_loaded() {
    RuntimeMods& s = CorvaneV4::mod_runtime_state();
    if (!s.initialized || !s.plan.ok || s.netplay_view_committed) return;
    bool applied = false;
    if (!(s.main_writes_handled && CorvaneV4::g_entry_refused)) {
        if (!s.main_writes_handled) {
            const std::map<u32, u8> written = CorvaneV4::plan_written_bytes(s);
            u32 failed = 0;
            if (CorvaneV4::first_guard_failure(s, &written, &failed)) {
                std::fprintf(stderr,
                             "corvane: mod plan %s rejected after savestate restore at 0x%08X (expected-byte guard "
                             "failed)\n",
                             s.plan.fingerprint.c_str(), failed);
                return;
            }
        }
        for (const CorvaneV4::ModResolution::Write& w : s.plan.writes) {
            if (!CorvaneV4::is_main(w)) continue;
            CorvaneV4::apply_main_write(w);
            applied = true;
        }
        s.main_writes_handled = true;
        CorvaneV4::g_entry_refused = false;
    }
    for (const CorvaneV4::ModResolution::Plugin& p : s.plan.plugins) {
        CorvaneV4::ModPluginContext context(s, &p, nullptr);
        CorvaneV4::mod_invoke_savestate_plugin(p.id);
    }
    if (applied) {
        std::printf("corvane: reapplied mod plan %s after savestate restore\n", s.plan.fingerprint.c_str());
        std::fflush(stdout);
    }
}
