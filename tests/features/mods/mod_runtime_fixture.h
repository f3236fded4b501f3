// Puts a plan straight into the mod runtime (no catalogue): the runtime is
// marked initialised on a stock disc and the plan installed as a commit
// would; plug-in code runs as a given plug-in of the plan.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "features/mods/mod_runtime.h"
#include "features/mods/runtime/runtime_internal.h"

namespace mods_test {

// Back to the state before any initialisation, hook tables empty.
inline void reset_runtime() {
    CorvaneV4::RuntimeMods fresh;
    CorvaneV4::mod_runtime_state() = std::move(fresh);
    CorvaneV4::clear_function_entry_hooks();
}

inline CorvaneV4::RuntimeMods& fresh_runtime(const std::filesystem::path& disc) {
    CorvaneV4::RuntimeMods& s = CorvaneV4::mod_runtime_state();
    s.initialized = false;
    s.disc_patches_enabled = s.disc_patches_rejected = s.appends_open = false;
    s.netplay_view_committed = false;
    s.stock_disc_path = disc;
    s.effective_disc_path.clear();
    s.initialized = true;
    return s;
}

// A plan with one plug-in ("test.plugin" of package "pkg", feature "main").
inline CorvaneV4::ModResolution plan_with_plugin(const std::string& plugin_id = "test.plugin") {
    CorvaneV4::ModResolution plan;
    plan.ok = true;
    plan.fingerprint = "fp";
    plan.plugins.push_back({plugin_id, "pkg", "main", false, false, false});
    return plan;
}

inline void add_resource(CorvaneV4::ModResolution& plan, const std::string& id, std::vector<std::uint8_t> bytes) {
    CorvaneV4::ModResolution::Resource r;
    r.package_id = "pkg";
    r.feature_id = "main";
    r.resource_id = id;
    r.path = "/res/" + id;
    r.media = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    plan.resources.push_back(r);
}

inline void install(CorvaneV4::ModResolution plan) {
    std::string error;
    ASSERT_TRUE(CorvaneV4::install_plan(CorvaneV4::mod_runtime_state(), std::move(plan), false, false, &error))
        << error;
}

// Runs fn as the plan's first plug-in during activation (appends open).
template <typename F>
void as_activating_plugin(F&& fn) {
    CorvaneV4::RuntimeMods& s = CorvaneV4::mod_runtime_state();
    s.appends_open = true;
    {
        CorvaneV4::ModPluginContext context(s, &s.plan.plugins.front(), nullptr);
        fn();
    }
    s.appends_open = false;
}

// Mode 2 sectors as appended extents hold them: subheader twice, then data.
inline std::vector<std::uint8_t> extent_sectors(std::uint32_t count, std::uint8_t submode = 0x08) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(count) * 2336);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t* s = out.data() + static_cast<std::size_t>(i) * 2336;
        const std::uint8_t sub[4] = {1, 0, submode, 0};
        std::memcpy(s, sub, 4);
        std::memcpy(s + 4, sub, 4);
        for (int b = 0; b < 2048; ++b) s[8 + b] = static_cast<std::uint8_t>(i + b);
    }
    return out;
}

}  // namespace mods_test
