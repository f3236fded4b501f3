// Plug-in activation, VBlank callbacks, the plug-ins' option and resource
// queries, and the runtime hook tables: function-entry and filter hooks,
// guest functions, instruction hooks and the game netplay hooks.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "app/launch_timing.h"
#include "features/mods/mod_plugin_api.h"
#include "features/mods/mod_runtime.h"
#include "features/mods/packages/plugin_registry.h"
#include "features/mods/runtime/runtime_internal.h"
#include "runtime/core/fntrace.h"
#include "runtime/core/memory.h"
#include "runtime/core/render_projection.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/widescreen.h"

int g_psx_mod_function_entry_hooks = 0;
int g_psx_mod_guest_functions = 0;
int g_psx_mod_instruction_hooks = 0;
u64 g_mod_vblanks = 0;

namespace CorvaneV4 {
namespace {

struct ActiveFunctionEntryHook {
    std::uint32_t address;
    ModHookCallback entry;
    ModFilterCallback filter;
    const ModResolution::Plugin* plugin;
};

struct ActiveInstructionHook {
    std::uint32_t address;
    std::uint32_t expected;
    ModHookCallback callback;
    const ModResolution::Plugin* plugin;
};

std::vector<ActiveFunctionEntryHook>& active_function_entry_hooks() {
    static std::vector<ActiveFunctionEntryHook> table;
    return table;
}
std::vector<ActiveFunctionEntryHook>& game_netplay_entry_hooks() {
    static std::vector<ActiveFunctionEntryHook> table;
    return table;
}
std::vector<ActiveFunctionEntryHook>& active_guest_functions() {
    static std::vector<ActiveFunctionEntryHook> table;
    return table;
}
std::vector<ActiveInstructionHook>& active_instruction_hooks() {
    static std::vector<ActiveInstructionHook> table;
    return table;
}

int function_entry_depth = 0;
int offline_probe = -1;

unsigned update_function_entry_count() {
    const std::size_t n = active_function_entry_hooks().size() + game_netplay_entry_hooks().size();
    g_psx_mod_function_entry_hooks = static_cast<int>(n);
    return static_cast<unsigned>(n);
}

template <typename T>
std::pair<typename std::vector<T>::const_iterator, typename std::vector<T>::const_iterator> hooks_at(
    const std::vector<T>& table, std::uint32_t address) {
    const std::uint32_t phys = address & 0x1FFFFFFFu;
    auto first = std::lower_bound(table.begin(), table.end(), phys,
                                  [](const T& h, std::uint32_t a) { return h.address < a; });
    auto last = first;
    while (last != table.end() && last->address == phys) ++last;
    return {first, last};
}

template <typename T>
void sort_by_address(std::vector<T>& table) {
    std::stable_sort(table.begin(), table.end(), [](const T& a, const T& b) { return a.address < b.address; });
}

// An exception leaving plug-in code ends the process at the hook boundary:
// it must never unwind through the dispatcher's frames.
[[noreturn]] void plugin_fault(const ModResolution::Plugin* plugin, const char* what) {
    std::fprintf(stderr, "corvane: fatal: mod plug-in %s: %s\n", plugin ? plugin->id.c_str() : "?", what);
    std::fflush(stderr);
    std::abort();
}

template <typename F>
auto guarded(const ModResolution::Plugin* plugin, F&& call) -> decltype(call()) {
    try {
        return call();
    } catch (const std::exception& e) {
        plugin_fault(plugin, e.what());
    } catch (...) {
        plugin_fault(plugin, "unknown exception");
    }
}

void build_hook_tables(RuntimeMods& s) {
    auto& entries = active_function_entry_hooks();
    for (const ModResolution::Plugin& p : s.plan.plugins)
        for (const ModFunctionEntryHook& h : mod_function_entry_hooks(p.id))
            entries.push_back({h.address & 0x1FFFFFFFu, h.entry, h.filter, &p});
    sort_by_address(entries);
    update_function_entry_count();
    auto& guests = active_guest_functions();
    for (const ModResolution::Plugin& p : s.plan.plugins)
        for (const ModFunctionEntryHook& h : mod_guest_functions(p.id))
            guests.push_back({h.address & 0x1FFFFFFFu, h.entry, nullptr, &p});
    sort_by_address(guests);
    g_psx_mod_guest_functions = static_cast<int>(guests.size());
    auto& insns = active_instruction_hooks();
    for (const ModResolution::Plugin& p : s.plan.plugins)
        for (const ModInstructionHook& h : mod_instruction_hooks(p.id))
            insns.push_back({h.address & 0x1FFFFFFFu, h.expected, h.callback, &p});
    sort_by_address(insns);
    g_psx_mod_instruction_hooks = static_cast<int>(insns.size());
}

int game_netplay_function_entry(CPUState* cpu, u32 pc) {
    const auto& table = game_netplay_entry_hooks();
    if (table.empty()) return 0;
    if (!psx_netplay_active()) {
        if (offline_probe < 0) {
            const char* v = std::getenv("PSX_GAME_FILTER_OFFLINE_PROBE");
            offline_probe = v && std::strcmp(v, "1") == 0 ? 1 : 0;
        }
        if (offline_probe == 0) return 0;
    }
    const auto [first, last] = hooks_at(table, pc);
    for (auto it = first; it != last; ++it) {
        if (it->entry) it->entry(cpu, pc);
        if (it->filter && it->filter(cpu, pc)) {
            cpu->pc = cpu->gpr[PSX_REG_RA];
            return 1;
        }
    }
    return 0;
}

int register_game_netplay_hook(std::uint32_t address, ModHookCallback entry, ModFilterCallback filter) {
    if (address == 0 || (!entry && !filter)) return 0;
    const std::uint32_t phys = address & 0x1FFFFFFFu;
    auto& table = game_netplay_entry_hooks();
    for (const ActiveFunctionEntryHook& h : table)
        if (h.address == phys && h.entry == entry && h.filter == filter) return 1;
    table.push_back({phys, entry, filter, nullptr});
    sort_by_address(table);
    update_function_entry_count();
    return 1;
}

int copy_text(const std::string& text, char* out, std::uint32_t size) {
    if (text.empty() || text.size() + 1 > size) return 0;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 1;
}

// Host-output entry hooks of an own-view plan run on a shadow CPU whose
// stores are dropped.
int s_host_output_depth = 0;
u32 ho_peek_word(u32 addr) {
    u32 v = 0;
    return psx_peek_word(addr & ~3u, &v) ? v : 0;
}
u32 ho_peek_half(u32 addr) { return (ho_peek_word(addr) >> (addr & 2u ? 16 : 0)) & 0xFFFFu; }
u32 ho_peek_byte(u32 addr) { return (ho_peek_word(addr) >> (8 * (addr & 3u))) & 0xFFu; }
void ho_drop(u32, u32) {}

}  // namespace

void clear_function_entry_hooks() {
    active_function_entry_hooks().clear();
    active_guest_functions().clear();
    active_instruction_hooks().clear();
    update_function_entry_count();
    g_psx_mod_guest_functions = 0;
    g_psx_mod_instruction_hooks = 0;
}

int mod_host_output_depth() { return s_host_output_depth; }

}  // namespace CorvaneV4

using CorvaneV4::ModPluginContext;
using CorvaneV4::RuntimeMods;
using CorvaneV4::mod_runtime_state;

void mod_runtime_activate_plugins() {
    CorvaneV4::HostLaunchTimingScope activation(kLaunchStagePluginActivation);
    psx_projection_reset_session();
    gpu_ws_set_native_scene_predicate(nullptr);
    psx_ram_reset_size_request();
    gpu_hd_textures_shutdown();
    RuntimeMods& s = mod_runtime_state();
    const bool committed = CorvaneV4::mod_plan_committed(s);
    if (committed) {
        s.disc_extents.clear();
        s.audio_tracks.clear();
        s.extent_start = 0;
        s.appends_open = true;
        try {
            for (const CorvaneV4::ModResolution::Plugin& p : s.plan.plugins) {
                CorvaneV4::HostLaunchTimingScope callback(kLaunchStagePluginCallback, p.package_id.c_str(),
                                                          p.feature_id.c_str());
                ModPluginContext context(s, &p, nullptr);
                CorvaneV4::mod_invoke_activation_plugin(p.id);
                callback.record().ok = 1;
            }
        } catch (...) {
            s.appends_open = false;
            throw;
        }
        s.appends_open = false;
    }
    CorvaneV4::clear_function_entry_hooks();
    if (committed) CorvaneV4::build_hook_tables(s);
    activation.record().ok = 1;
}

void mod_runtime_on_vblank() {
    ++g_mod_vblanks;
    RuntimeMods& s = mod_runtime_state();
    if (!CorvaneV4::mod_plan_committed(s) || s.netplay_view_committed || s.plan.plugins.empty()) return;
    for (const CorvaneV4::ModResolution::Plugin& p : s.plan.plugins) {
        ModPluginContext context(s, &p, nullptr);
        CorvaneV4::guarded(&p, [&] { CorvaneV4::mod_invoke_vblank_plugin(p.id); });
    }
}

extern "C" int psx_mod_game_started() { return fntrace_is_game_started() ? 1 : 0; }

extern "C" int psx_mod_option_value(const char* package_id, const char* feature_id, const char* option_id, char* out,
                                    std::uint32_t size) {
    if (out && size) out[0] = '\0';
    if (!out || !package_id || !feature_id || !option_id || size == 0) return 0;
    const RuntimeMods& s = mod_runtime_state();
    if (!CorvaneV4::mod_plan_committed(s)) return 0;
    return CorvaneV4::copy_text(s.manager.feature_option_value(s.plan, package_id, feature_id, option_id), out, size);
}

extern "C" int psx_mod_current_option_value(const char* option_id, char* out, std::uint32_t size) {
    if (out && size) out[0] = '\0';
    const RuntimeMods& s = mod_runtime_state();
    if (!s.current_plugin) return 0;
    return psx_mod_option_value(s.current_plugin->package_id.c_str(), s.current_plugin->feature_id.c_str(), option_id,
                                out, size);
}

extern "C" int psx_mod_current_resource_path(const char* resource_id, char* out, std::uint32_t size) {
    if (out && size) out[0] = '\0';
    if (!resource_id || !out || size == 0 || !*resource_id) return 0;
    const RuntimeMods& s = mod_runtime_state();
    if (!s.current_plugin || !CorvaneV4::mod_plan_committed(s)) return 0;
    for (const CorvaneV4::ModResolution::Resource& r : s.plan.resources) {
        if (r.package_id != s.current_plugin->package_id || r.feature_id != s.current_plugin->feature_id ||
            r.resource_id != resource_id)
            continue;
        return CorvaneV4::copy_text(r.path.string(), out, size);
    }
    return 0;
}

// Registration of hooks by plug-in code; they take effect at activation.
extern "C" int psx_mod_register_function_entry_plugin(const char* id, std::uint32_t address,
                                                      void (*entry)(CPUState*, std::uint32_t)) {
    if (address == 0 || !id || !entry) return 0;
    return CorvaneV4::mod_register_function_entry_plugin(id, address, entry) ? 1 : 0;
}
extern "C" int psx_mod_register_function_filter_plugin(const char* id, std::uint32_t address,
                                                       std::int32_t (*filter)(CPUState*, std::uint32_t)) {
    if (address == 0 || !id || !filter) return 0;
    return CorvaneV4::mod_register_function_filter_plugin(id, address, filter) ? 1 : 0;
}
extern "C" int psx_mod_register_guest_function_plugin(const char* id, std::uint32_t address,
                                                      void (*body)(CPUState*, std::uint32_t)) {
    if (!id) return 0;
    return CorvaneV4::mod_register_guest_function_plugin(id, address, body) ? 1 : 0;
}
extern "C" int psx_mod_register_instruction_plugin(const char* id, std::uint32_t address, std::uint32_t expected,
                                                   void (*callback)(CPUState*, std::uint32_t)) {
    if (!id) return 0;
    return CorvaneV4::mod_register_instruction_plugin(id, address, expected, callback) ? 1 : 0;
}
extern "C" int psx_game_register_netplay_function_entry(std::uint32_t address, void (*entry)(CPUState*, std::uint32_t)) {
    return entry ? CorvaneV4::register_game_netplay_hook(address, entry, nullptr) : 0;
}
extern "C" int psx_game_register_netplay_function_filter(std::uint32_t address,
                                                         std::int32_t (*filter)(CPUState*, std::uint32_t)) {
    return filter ? CorvaneV4::register_game_netplay_hook(address, nullptr, filter) : 0;
}

extern "C" int psx_mod_finish_function(CPUState* cpu) {
    RuntimeMods& s = mod_runtime_state();
    if (CorvaneV4::s_host_output_depth > 0 && s.netplay_view_committed) return 0;
    if (!cpu || cpu != s.current_cpu || !s.current_plugin) return 0;
    s.finish_requested = true;
    return 1;
}

int psx_mod_function_entry_active() { return CorvaneV4::function_entry_depth != 0 ? 1 : 0; }

int psx_mod_host_output_scope() {
    return CorvaneV4::s_host_output_depth > 0 && mod_runtime_state().netplay_view_committed ? 1 : 0;
}

int psx_mod_function_entry(CPUState* cpu, u32 pc) {
    if (!cpu || g_psx_mod_function_entry_hooks == 0) return 0;
    RuntimeMods& s = mod_runtime_state();
    const auto [first, last] = CorvaneV4::hooks_at(CorvaneV4::active_function_entry_hooks(), pc);
    if (s.netplay_view_committed && !psx_mod_local_view_scope()) {
        for (auto it = first; it != last; ++it) {
            if (!it->plugin || !it->plugin->netplay_host_output || !it->entry) continue;
            CPUState shadow = *cpu;
            shadow.read_word = CorvaneV4::ho_peek_word;
            shadow.read_half = CorvaneV4::ho_peek_half;
            shadow.read_byte = CorvaneV4::ho_peek_byte;
            shadow.write_word = CorvaneV4::ho_drop;
            shadow.write_half = CorvaneV4::ho_drop;
            shadow.write_byte = CorvaneV4::ho_drop;
            ModPluginContext context(s, it->plugin, &shadow);
            ++CorvaneV4::s_host_output_depth;
            CorvaneV4::guarded(it->plugin, [&] { it->entry(&shadow, pc); });
            --CorvaneV4::s_host_output_depth;
        }
        return CorvaneV4::game_netplay_function_entry(cpu, pc);
    }
    for (auto it = first; it != last; ++it) {
        ModPluginContext context(s, it->plugin, cpu);
        ++CorvaneV4::function_entry_depth;
        if (it->entry) {
            CorvaneV4::guarded(it->plugin, [&] { it->entry(cpu, pc); });
            if (s.finish_requested) {
                --CorvaneV4::function_entry_depth;
                cpu->pc = cpu->gpr[PSX_REG_RA];
                return 1;
            }
        }
        const int skip = it->filter ? CorvaneV4::guarded(it->plugin, [&] { return it->filter(cpu, pc); }) : 0;
        --CorvaneV4::function_entry_depth;
        if (skip) {
            cpu->pc = cpu->gpr[PSX_REG_RA];
            return 1;
        }
    }
    return CorvaneV4::game_netplay_function_entry(cpu, pc);
}

int psx_mod_dispatch_guest_function(CPUState* cpu, u32 pc) {
    if (pc > 0xBFFFFFFFu || !cpu || g_psx_mod_guest_functions == 0) return 0;
    RuntimeMods& s = mod_runtime_state();
    if (s.netplay_view_committed && !psx_mod_local_view_scope()) return 0;
    const auto [first, last] = CorvaneV4::hooks_at(CorvaneV4::active_guest_functions(), pc);
    if (first == last) return 0;
    const auto hook = first;  // a structured binding cannot be captured (clang)
    ModPluginContext context(s, hook->plugin, cpu);
    if (hook->entry) CorvaneV4::guarded(hook->plugin, [&] { hook->entry(cpu, pc); });
    cpu->pc = cpu->gpr[PSX_REG_RA];
    return 1;
}

void psx_mod_instruction(CPUState* cpu, u32 pc, u32 insn) {
    if (pc > 0xBFFFFFFFu || !cpu || g_psx_mod_instruction_hooks == 0) return;
    RuntimeMods& s = mod_runtime_state();
    if (s.netplay_view_committed && !psx_mod_local_view_scope()) return;
    const auto [first, last] = CorvaneV4::hooks_at(CorvaneV4::active_instruction_hooks(), pc);
    for (auto it = first; it != last; ++it) {
        if (it->expected != insn || psx_mod_read_word(pc) != insn) continue;
        ModPluginContext context(s, it->plugin, nullptr);
        const u32 next = cpu->pc;
        CorvaneV4::guarded(it->plugin, [&] { it->callback(cpu, pc); });
        if (cpu->pc != next) CorvaneV4::plugin_fault(it->plugin, "an instruction callback changed the PC");
        cpu->gpr[0] = 0;
    }
}

u32 mod_runtime_function_entry_context_save(ModFunctionEntryContext* ctx) {
    const RuntimeMods& s = mod_runtime_state();
    if (!ctx) return s.finish_requested ? 1 : 0;
    ctx->depth = CorvaneV4::function_entry_depth;
    ctx->plugin = s.current_plugin;
    ctx->cpu = s.current_cpu;
    ctx->finish = s.finish_requested ? 1 : 0;
    return static_cast<u32>(ctx->finish);
}

void mod_runtime_function_entry_context_restore(const ModFunctionEntryContext* ctx) {
    if (!ctx) return;
    RuntimeMods& s = mod_runtime_state();
    CorvaneV4::function_entry_depth = ctx->depth;
    s.current_plugin = static_cast<const CorvaneV4::ModResolution::Plugin*>(ctx->plugin);
    s.current_cpu = ctx->cpu;
    s.finish_requested = ctx->finish != 0;
}
