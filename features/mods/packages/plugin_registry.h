// Process-wide registries of code compiled into the program that mod packages
// name by id: in-process plug-ins (callbacks and hooks), media preparers and
// builtin resolvers; and the audit of registered plug-ins against manifests.
// Registration happens from static constructors and start-up; nothing is
// ever unregistered while the program runs.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "features/mods/packages/mod_package.h"
#include "features/mods/packages/mod_plan.h"
#include "runtime/core/cpu_state.h"

namespace CorvaneV4 {

using ModPluginCallback = void (*)();
using ModHookCallback = void (*)(CPUState* cpu, std::uint32_t address);
using ModFilterCallback = std::int32_t (*)(CPUState* cpu, std::uint32_t address);

struct ModFunctionEntryHook {
    std::uint32_t address = 0;
    ModHookCallback entry = nullptr;
    ModFilterCallback filter = nullptr;
};

struct ModInstructionHook {
    std::uint32_t address = 0;  // physical, word-aligned, below 0x800000
    std::uint32_t expected = 0;
    ModHookCallback callback = nullptr;
};

struct RegisteredPlugin {
    ModPluginCallback savestate = nullptr;
    ModPluginCallback activation = nullptr;
    ModPluginCallback vblank = nullptr;
    std::vector<ModFunctionEntryHook> function_entry_hooks;
    std::vector<ModFunctionEntryHook> guest_functions;
    std::vector<ModInstructionHook> instruction_hooks;
};

struct ModPrepareContext {
    const ModPackage* package = nullptr;
    std::string feature_id;
    std::filesystem::path disc_path;
    std::filesystem::path imports_dir;
    std::filesystem::path base_dir;
    std::map<std::string, std::filesystem::path> inputs;
};

using ModPrepareFunction =
    std::function<bool(const ModPrepareContext&, std::map<std::string, std::filesystem::path>&, std::string&)>;

struct MediaPreparer {
    ModPrepareFunction prepare;
    ModPrepareFunction prepare_alternate;  // may be empty
};

struct ModBuiltinResolverContext {
    const std::map<std::string, const ModPackage*>* packages = nullptr;
    const std::map<std::string, ModSelection>* selections = nullptr;
};

using ModBuiltinResolver =
    std::function<bool(const ModPackage&, const ModSelection&, const ModBuiltinResolverContext&,
                       std::vector<ModResolution::Write>&, std::vector<std::string>&)>;

struct ModPluginAudit {
    std::vector<std::string> undeclared;
    std::vector<std::string> declared;
    std::vector<std::string> errors;
    std::uint64_t manifests = 0;
};

bool mod_register_activation_plugin(const std::string& id, ModPluginCallback callback);
bool mod_register_vblank_plugin(const std::string& id, ModPluginCallback callback);
bool mod_register_savestate_plugin(const std::string& id, ModPluginCallback callback);
bool mod_register_function_entry_plugin(const std::string& id, std::uint32_t address, ModHookCallback entry);
bool mod_register_function_filter_plugin(const std::string& id, std::uint32_t address, ModFilterCallback filter);
bool mod_register_guest_function_plugin(const std::string& id, std::uint32_t address, ModHookCallback callback);
bool mod_register_instruction_plugin(const std::string& id, std::uint32_t address, std::uint32_t expected,
                                     ModHookCallback callback);
bool mod_register_media_preparer(const std::string& id, ModPrepareFunction prepare,
                                 ModPrepareFunction prepare_alternate);
bool mod_register_builtin_resolver(const std::string& id, ModBuiltinResolver resolver);

bool mod_plugin_registered(const std::string& id);
std::vector<std::string> mod_registered_plugin_ids();
std::vector<ModFunctionEntryHook> mod_function_entry_hooks(const std::string& id);
std::vector<ModFunctionEntryHook> mod_guest_functions(const std::string& id);
std::vector<ModInstructionHook> mod_instruction_hooks(const std::string& id);
void mod_invoke_activation_plugin(const std::string& id);
void mod_invoke_vblank_plugin(const std::string& id);
void mod_invoke_savestate_plugin(const std::string& id);
// The registered entries by id, or null.
const MediaPreparer* mod_find_media_preparer(const std::string& id);
const ModBuiltinResolver* mod_find_builtin_resolver(const std::string& id);

ModPluginAudit mod_audit_registered_plugins(const std::vector<std::filesystem::path>& folders);

void mod_clear_plugins_for_tests();
void mod_clear_builtin_resolvers_for_tests();

}  // namespace CorvaneV4

// Plain entry points for plug-in code: 1 when stored, 0 for a null id or a refusal.
extern "C" {
int psx_mod_register_activation_plugin(const char* id, void (*callback)());
int psx_mod_register_vblank_plugin(const char* id, void (*callback)());
int psx_mod_register_savestate_plugin(const char* id, void (*callback)());
}
