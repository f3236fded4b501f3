// The plug-in, media-preparer and builtin-resolver registries (function-local
// statics, so registration from any static constructor is safe) and the audit.
#include "features/mods/packages/plugin_registry.h"

#include <set>

#include "features/mods/packages/mod_package_manager.h"

namespace fs = std::filesystem;

namespace CorvaneV4 {
namespace {

constexpr std::uint32_t kPhysicalMask = 0x1FFFFFFF;
constexpr std::uint32_t kHighestMappedAddress = 0xBFFFFFFF;
constexpr std::uint32_t kGuestFunctionFirst = 0x0F000000;
constexpr std::uint32_t kGuestFunctionLast = 0x0FFFFFFF;
constexpr std::uint32_t kInstructionHookLimit = 0x800000;

std::map<std::string, RegisteredPlugin>& registered_plugins() {
    static std::map<std::string, RegisteredPlugin> registry;
    return registry;
}
std::map<std::string, MediaPreparer>& media_preparers() {
    static std::map<std::string, MediaPreparer> registry;
    return registry;
}
std::map<std::string, ModBuiltinResolver>& builtin_resolvers() {
    static std::map<std::string, ModBuiltinResolver> registry;
    return registry;
}

bool register_callback(const std::string& id, ModPluginCallback callback, ModPluginCallback RegisteredPlugin::*slot) {
    if (!valid_mod_id(id) || !callback) return false;
    auto it = registered_plugins().find(id);
    if (it != registered_plugins().end() && it->second.*slot) return false;
    registered_plugins()[id].*slot = callback;
    return true;
}

bool register_entry_hook(const std::string& id, std::uint32_t address, ModHookCallback entry, ModFilterCallback filter) {
    if (!valid_mod_id(id) || (!entry && !filter) || address == 0) return false;
    auto it = registered_plugins().find(id);
    if (it != registered_plugins().end())
        for (const ModFunctionEntryHook& h : it->second.function_entry_hooks)
            if ((h.address & kPhysicalMask) == (address & kPhysicalMask)) return false;
    registered_plugins()[id].function_entry_hooks.push_back({address, entry, filter});
    return true;
}

const RegisteredPlugin* lookup(const std::string& id) {
    auto it = registered_plugins().find(id);
    return it == registered_plugins().end() ? nullptr : &it->second;
}

void invoke(const std::string& id, ModPluginCallback RegisteredPlugin::*slot) {
    const RegisteredPlugin* p = lookup(id);
    if (p && p->*slot) (p->*slot)();
}

}  // namespace

bool mod_register_activation_plugin(const std::string& id, ModPluginCallback callback) {
    return register_callback(id, callback, &RegisteredPlugin::activation);
}
bool mod_register_vblank_plugin(const std::string& id, ModPluginCallback callback) {
    return register_callback(id, callback, &RegisteredPlugin::vblank);
}
bool mod_register_savestate_plugin(const std::string& id, ModPluginCallback callback) {
    return register_callback(id, callback, &RegisteredPlugin::savestate);
}

bool mod_register_function_entry_plugin(const std::string& id, std::uint32_t address, ModHookCallback entry) {
    return entry && register_entry_hook(id, address, entry, nullptr);
}

bool mod_register_function_filter_plugin(const std::string& id, std::uint32_t address, ModFilterCallback filter) {
    return filter && register_entry_hook(id, address, nullptr, filter);
}

bool mod_register_guest_function_plugin(const std::string& id, std::uint32_t address, ModHookCallback callback) {
    if (!valid_mod_id(id) || !callback || address > kHighestMappedAddress || address % 4) return false;
    const std::uint32_t physical = address & kPhysicalMask;
    if (physical < kGuestFunctionFirst || physical > kGuestFunctionLast) return false;
    for (const auto& [other, plugin] : registered_plugins())
        for (const ModFunctionEntryHook& h : plugin.guest_functions)
            if (h.address == physical) return false;
    registered_plugins()[id].guest_functions.push_back({physical, callback, nullptr});
    return true;
}

bool mod_register_instruction_plugin(const std::string& id, std::uint32_t address, std::uint32_t expected,
                                     ModHookCallback callback) {
    if (!valid_mod_id(id) || !callback || address % 4 || address > kHighestMappedAddress) return false;
    const std::uint32_t physical = address & 0x1FFFFFFC;
    if (physical >= kInstructionHookLimit) return false;
    if (const RegisteredPlugin* p = lookup(id))
        for (const ModInstructionHook& h : p->instruction_hooks)
            if (h.address == physical) return false;
    registered_plugins()[id].instruction_hooks.push_back({physical, expected, callback});
    return true;
}

bool mod_register_media_preparer(const std::string& id, ModPrepareFunction prepare, ModPrepareFunction prepare_alternate) {
    if (!valid_mod_id(id) || !prepare || media_preparers().count(id)) return false;
    media_preparers()[id] = MediaPreparer{std::move(prepare), std::move(prepare_alternate)};
    return true;
}

bool mod_register_builtin_resolver(const std::string& id, ModBuiltinResolver resolver) {
    if (!valid_mod_id(id) || !resolver || builtin_resolvers().count(id)) return false;
    builtin_resolvers()[id] = std::move(resolver);
    return true;
}

bool mod_plugin_registered(const std::string& id) {
    const RegisteredPlugin* p = lookup(id);
    return p && (p->savestate || p->activation || p->vblank || !p->function_entry_hooks.empty() ||
                 !p->guest_functions.empty() || !p->instruction_hooks.empty());
}

std::vector<std::string> mod_registered_plugin_ids() {
    std::vector<std::string> ids;
    for (const auto& [id, p] : registered_plugins())
        if (p.activation || p.vblank || !p.function_entry_hooks.empty() || !p.guest_functions.empty()) ids.push_back(id);
    return ids;
}

std::vector<ModFunctionEntryHook> mod_function_entry_hooks(const std::string& id) {
    const RegisteredPlugin* p = lookup(id);
    return p ? p->function_entry_hooks : std::vector<ModFunctionEntryHook>{};
}
std::vector<ModFunctionEntryHook> mod_guest_functions(const std::string& id) {
    const RegisteredPlugin* p = lookup(id);
    return p ? p->guest_functions : std::vector<ModFunctionEntryHook>{};
}
std::vector<ModInstructionHook> mod_instruction_hooks(const std::string& id) {
    const RegisteredPlugin* p = lookup(id);
    return p ? p->instruction_hooks : std::vector<ModInstructionHook>{};
}

void mod_invoke_activation_plugin(const std::string& id) { invoke(id, &RegisteredPlugin::activation); }
void mod_invoke_vblank_plugin(const std::string& id) { invoke(id, &RegisteredPlugin::vblank); }
void mod_invoke_savestate_plugin(const std::string& id) { invoke(id, &RegisteredPlugin::savestate); }

const MediaPreparer* mod_find_media_preparer(const std::string& id) {
    auto it = media_preparers().find(id);
    return it == media_preparers().end() ? nullptr : &it->second;
}
const ModBuiltinResolver* mod_find_builtin_resolver(const std::string& id) {
    auto it = builtin_resolvers().find(id);
    return it == builtin_resolvers().end() ? nullptr : &it->second;
}

ModPluginAudit mod_audit_registered_plugins(const std::vector<fs::path>& folders) {
    ModPluginAudit audit;
    std::set<std::string> declared;
    for (const fs::path& folder : folders) {
        std::error_code ec;
        if (!fs::is_directory(fs::status(folder, ec))) {
            audit.errors.push_back(folder.string() + ": not a directory");
            continue;
        }
        fs::recursive_directory_iterator it(folder, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            const fs::file_status status = it->status(ec);
            if (ec) break;
            if (!fs::is_regular_file(status) || it->path().filename() != "manifest.toml") continue;
            ModPackage package;
            std::string why;
            if (ModPackageManager::read_manifest(it->path(), package, &why)) {
                ++audit.manifests;
                for (const ModPlugin& p : package.plugins) declared.insert(p.id);
            } else {
                audit.errors.push_back(it->path().string() + ": " + why);
            }
        }
        if (ec) audit.errors.push_back(folder.string() + ": " + ec.message());
    }
    audit.declared.assign(declared.begin(), declared.end());
    for (const std::string& id : mod_registered_plugin_ids())
        if (!declared.count(id)) audit.undeclared.push_back(id);
    return audit;
}

void mod_clear_plugins_for_tests() { registered_plugins().clear(); }
void mod_clear_builtin_resolvers_for_tests() { builtin_resolvers().clear(); }

}  // namespace CorvaneV4

extern "C" {
int psx_mod_register_activation_plugin(const char* id, void (*callback)()) {
    return id && CorvaneV4::mod_register_activation_plugin(id, callback) ? 1 : 0;
}
int psx_mod_register_vblank_plugin(const char* id, void (*callback)()) {
    return id && CorvaneV4::mod_register_vblank_plugin(id, callback) ? 1 : 0;
}
int psx_mod_register_savestate_plugin(const char* id, void (*callback)()) {
    return id && CorvaneV4::mod_register_savestate_plugin(id, callback) ? 1 : 0;
}
}
