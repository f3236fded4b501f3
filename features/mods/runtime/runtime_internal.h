// Pieces the mod runtime's units share: the committed-plan test, the
// current-plug-in context guard and the sector patcher.
#pragma once
#include <cstdint>

#include "features/mods/runtime/runtime_mods.h"

namespace CorvaneV4 {

// A plan counts as committed once the runtime is initialised and holds an ok plan.
inline bool mod_plan_committed(const RuntimeMods& s) { return s.initialized && s.plan.ok; }

// Saves the current-plug-in context, sets it for a callee and puts the saved
// values back when it leaves scope, also when the callee throws.
class ModPluginContext {
public:
    ModPluginContext(RuntimeMods& s, const ModResolution::Plugin* plugin, CPUState* cpu)
        : s_(s), plugin_(s.current_plugin), cpu_(s.current_cpu), finish_(s.finish_requested) {
        s.current_plugin = plugin;
        s.current_cpu = cpu;
        s.finish_requested = false;
    }
    ~ModPluginContext() {
        s_.current_plugin = plugin_;
        s_.current_cpu = cpu_;
        s_.finish_requested = finish_;
    }
    ModPluginContext(const ModPluginContext&) = delete;
    ModPluginContext& operator=(const ModPluginContext&) = delete;

private:
    RuntimeMods& s_;
    const ModResolution::Plugin* plugin_;
    CPUState* cpu_;
    bool finish_;
};

// Applies the committed plan's disc writes and overlays to one sector just
// read (2048 user bytes, or 2352 raw bytes with the Form 1 user pass), whether
// or not the drive's hooks are on.
void mod_patch_sector(RuntimeMods& s, std::uint32_t lba, bool raw, std::uint8_t* buffer, std::uint32_t length);

// Drops the committed plan and the plan before it, with their sector indexes.
void mod_forget_plan(RuntimeMods& s);

// The image the drive mounts: the derived disc when there is one, else the stock disc.
const std::filesystem::path& mod_mounted_image(const RuntimeMods& s);

}  // namespace CorvaneV4
