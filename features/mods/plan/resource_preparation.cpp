// Resource preparation: registered media preparers turn a feature's input
// resources into verified output files, which are bound in the selections only
// when every preparer of the call succeeded.
#include "app/launch_timing.h"
#include "features/mods/packages/mod_package_manager.h"
#include "features/mods/packages/mod_rules.h"
#include "features/mods/packages/plugin_registry.h"

namespace fs = std::filesystem;

namespace CorvaneV4 {

bool ModPackageManager::prepare_resources(const std::string& game_id, const fs::path& disc_path,
                                          const fs::path& imports_dir, std::string* error, bool alternate) {
    auto fail = [&](const std::string& text) {
        if (error) *error = text;
        return false;
    };
    try {
        const std::map<std::string, ModSelection> effective = effective_selections(nullptr, nullptr, nullptr);
        std::map<std::string, ModSelection> staged = selections;
        static const ModSelection empty;
        for (const auto& [id, versions] : packages) {
            const ModPackage* p = selected_package(id);
            if (!p || p->prepare.empty()) continue;
            bool targeted = false;
            for (const ModTarget& t : p->targets)
                if (t.game_id == "*" || t.game_id == game_id) targeted = true;
            if (!targeted) continue;
            auto eff = effective.find(id);
            const ModSelection& selection = eff == effective.end() ? empty : eff->second;
            for (const ModFeature& f : p->features) {
                if (!feature_selected(f, selection)) continue;
                const MediaPreparer* preparer = mod_find_media_preparer(p->prepare);
                if (!preparer) return fail(p->name + ": media preparer is not installed");
                ModPrepareContext context;
                context.package = p;
                context.feature_id = f.id;
                context.disc_path = disc_path;
                context.imports_dir = imports_dir;
                context.base_dir = root.parent_path();
                for (const ModResource& r : p->resources) {
                    if (r.feature != f.id || !r.input_only) continue;
                    const fs::path path = feature_resource_path(id, f.id, r.id);
                    if (path.empty() && r.required) return fail(p->name + ": select " + r.label);
                    context.inputs[r.id] = path;
                }
                // Preparers write below a private per-user folder (mode 0700).
                std::error_code ec;
                fs::create_directories(imports_dir, ec);
                if (!ec) fs::permissions(imports_dir, fs::perms::owner_all, fs::perm_options::replace, ec);
                if (ec) return fail("cannot create imports folder: " + ec.message());
                std::map<std::string, fs::path> outputs;
                std::string why;
                const ModPrepareFunction& call = alternate ? preparer->prepare_alternate : preparer->prepare;
                bool ok = false;
                {
                    HostLaunchTimingScope scope(kLaunchStageMediaProvider, id.c_str(), f.id.c_str());
                    ok = call && call(context, outputs, why);
                    scope.record().ok = ok ? 1 : 0;
                }
                if (!ok) return fail(p->name + ": " + why);
                for (const auto& [resource_id, path] : outputs) {
                    const ModResource* r = find_resource(*p, f.id, resource_id);
                    if (!r || r->input_only || r->sha256.empty())
                        return fail("preparer returned an undeclared or unverified output");
                    const std::u8string text = path.u8string();
                    staged[id].features[f.id].resources[resource_id] = std::string(text.begin(), text.end());
                }
                for (const ModResource& r : p->resources)
                    if (r.feature == f.id && !r.input_only && r.required && !outputs.count(r.id))
                        return fail(p->name + ": preparer omitted " + r.label);
            }
        }
        selections = std::move(staged);
        return true;
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

}  // namespace CorvaneV4
