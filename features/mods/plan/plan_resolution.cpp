// Plan resolution: the catalogue and the effective selections become one mod
// plan with its fingerprint, or a plan that lists every error of the phase
// that failed. Gate errors (targets, dependencies, conflicts, constraints,
// option values, resolvers, cycles) stop before any payload is read.
#include <algorithm>

#include "features/mods/packages/mod_package_manager.h"
#include "features/mods/packages/mod_rules.h"
#include "features/mods/packages/plugin_registry.h"
#include "features/mods/plan/plan_build.h"

namespace fs = std::filesystem;

namespace CorvaneV4 {
namespace {

enum class Visit { unseen, on_path, done };

const ModSelection& selection_of(const std::map<std::string, ModSelection>& map, const std::string& id) {
    static const ModSelection empty;
    auto it = map.find(id);
    return it == map.end() ? empty : it->second;
}

bool feature_on(const ModPackage& p, const ModSelection& s, const std::string& feature_id) {
    const ModFeature* f = find_feature(p, feature_id);
    return f && feature_selected(*f, s);
}

bool integer_test(const ModPatch& patch, const std::string& value) {
    std::int64_t n = 0;
    if (!parse_canonical_int64(value, n)) return false;
    const std::int64_t v = patch.when_integer_value;
    switch (patch.when_integer_op) {
        case ModIntegerPredicateOp::eq: return n == v;
        case ModIntegerPredicateOp::ne: return n != v;
        case ModIntegerPredicateOp::lt: return n < v;
        case ModIntegerPredicateOp::le: return n <= v;
        case ModIntegerPredicateOp::gt: return n > v;
        default: return n >= v;
    }
}

template <typename T>
std::vector<const T*> sorted_by_order(std::vector<const T*> list) {
    std::stable_sort(list.begin(), list.end(), [](const T* a, const T* b) { return a->order < b->order; });
    return list;
}

struct Resolver {
    const ModPackageManager& manager;
    const std::string& game_id;
    const std::string& exe_sha256;
    const std::string& disc_sha256;
    bool omit_provider_resources;
    ModResolution plan;
    std::map<std::string, ModSelection> effective;
    std::map<std::string, const ModPackage*> active;
    std::map<std::string, Visit> visits;

    void active_packages() {
        for (const auto& [id, versions] : manager.packages) {
            const bool has_entry = effective.count(id) > 0;
            const ModSelection& s = selection_of(effective, id);
            const ModPackage* p = find_selected(manager.packages, id, s);
            if (!p) {
                if (has_entry) plan.errors.push_back("selected package/version is not installed: " + id);
                continue;
            }
            bool any_on = false;
            for (const ModFeature& f : p->features)
                if (feature_selected(f, s)) {
                    any_on = true;
                    break;
                }
            if (!any_on) continue;
            bool targeted = false;
            for (const ModTarget& t : p->targets)
                if ((t.game_id == "*" || t.game_id == game_id) && (t.exe_sha256.empty() || t.exe_sha256 == exe_sha256) &&
                    (t.disc_sha256.empty() || t.disc_sha256 == disc_sha256))
                    targeted = true;
            if (targeted)
                active[id] = p;
            else
                plan.errors.push_back("package does not target this game/image: " + id);
        }
    }

    void gates() {
        for (const auto& [id, p] : active) {
            for (const ModRequirement& d : p->dependencies) {
                auto it = active.find(d.id);
                if (it == active.end())
                    plan.errors.push_back(id + " requires enabled package " + d.id);
                else if (!version_satisfies(it->second->version, d.version))
                    plan.errors.push_back(id + " requires " + d.id + " " + d.version);
            }
            for (const std::string& c : p->conflicts)
                if (active.count(c)) plan.errors.push_back(id + " conflicts with " + c);
            const ModSelection& s = selection_of(effective, id);
            std::string failed_feature, message;
            if (!package_constraints_satisfied(*p, s, &failed_feature, &message))
                plan.errors.push_back(id + "/" + failed_feature + ": " + message);
            if (effective.count(id)) {
                for (const ModOption& o : p->options) {
                    const ModFeature* f = find_feature(*p, o.feature);
                    if (!f || !feature_selected(*f, s)) continue;
                    const std::map<std::string, std::string>* values = nullptr;
                    if (f->legacy) {
                        values = &s.values;
                    } else if (const ModFeatureSelection* fs = find_feature_selection(*p, s, f->id)) {
                        values = &fs->values;
                    }
                    if (!values) continue;
                    auto v = values->find(o.id);
                    if (v != values->end() && !valid_option_value(o, v->second))
                        plan.errors.push_back(id + "/" + f->id + ": invalid value for " + o.id);
                }
            }
            if (p->resolver.rfind("builtin:", 0) == 0) {
                const std::string resolver_id = p->resolver.substr(8);
                if (!mod_find_builtin_resolver(resolver_id))
                    plan.errors.push_back(id + ": built-in resolver is unavailable: " + resolver_id);
            }
        }
    }

    void visit(const std::string& id) {
        Visit& v = visits[id];
        if (v == Visit::done) return;
        if (v == Visit::on_path) {
            plan.errors.push_back("dependency cycle includes " + id);
            return;
        }
        v = Visit::on_path;
        const ModPackage* p = active.at(id);
        std::vector<std::string> deps;
        for (const ModRequirement& d : p->dependencies)
            if (active.count(d.id)) deps.push_back(d.id);
        std::sort(deps.begin(), deps.end());
        for (const std::string& d : deps) visit(d);
        visits[id] = Visit::done;
        plan.packages.push_back(p);
    }

    void collect(const ModPackage& p) {
        const ModSelection& s = selection_of(effective, p.id);
        if (p.resolver == "declarative") {
            if (!p.features.empty() && p.features[0].legacy && s.enabled) {
                for (const ModDerivedDisc& d : p.derived_discs) {
                    if (!conditions_match(p, s, "legacy", d.conditions)) continue;
                    ModResolution::DerivedDisc out;
                    out.kind = d.kind;
                    out.patch = d.patch;
                    out.patch_sha256 = d.patch_sha256;
                    out.output_size = static_cast<std::uint64_t>(d.output_size);
                    out.output_sha256 = d.output_sha256;
                    out.package_id = p.id;
                    plan.derived_discs.push_back(std::move(out));
                }
            }
            std::vector<const ModPatch*> patches;
            for (const ModPatch& patch : p.patches) {
                if (!feature_on(p, s, patch.feature) || !conditions_match(p, s, patch.feature, patch.conditions)) continue;
                if (patch.has_when_integer &&
                    !integer_test(patch, effective_option_value(p, s, patch.feature, patch.when_integer_option)))
                    continue;
                patches.push_back(&patch);
            }
            for (const ModPatch* patch : sorted_by_order(patches)) encode_patch(p, s, *patch, plan.writes, plan.errors);
        } else if (p.resolver.rfind("builtin:", 0) == 0) {
            const ModBuiltinResolver* resolver = mod_find_builtin_resolver(p.resolver.substr(8));
            ModBuiltinResolverContext context;
            context.packages = &active;
            context.selections = &effective;
            // A resolver that throws fails the plan with its message instead of
            // leaving the launch without any plan.
            bool ok = false;
            try {
                ok = resolver && *resolver && (*resolver)(p, s, context, plan.writes, plan.errors);
            } catch (const std::exception& e) {
                plan.errors.push_back(p.id + ": built-in resolver failed: " + e.what());
                ok = true;
            }
            if (!ok && plan.errors.empty()) plan.errors.push_back(p.id + ": built-in resolver failed");
        }

        std::vector<const ModOverlay*> overlays;
        for (const ModOverlay& o : p.overlays) {
            if (!feature_on(p, s, o.feature) || !conditions_match(p, s, o.feature, o.conditions)) continue;
            if (o.has_when_feature) {
                bool state = false;
                auto it = active.find(o.when_feature_package);
                if (it != active.end())
                    state = feature_on(*it->second, selection_of(effective, it->first), o.when_feature_id);
                if (state != o.when_feature_enabled) continue;
            }
            overlays.push_back(&o);
        }
        for (const ModOverlay* o : sorted_by_order(overlays)) {
            std::vector<std::uint8_t> bytes;
            std::string why;
            if (!read_file(o->file, bytes, &why)) {
                plan.errors.push_back(p.id + "/" + o->feature + ": " + why);
                continue;
            }
            if (bytes.size() != o->size ||
                fingerprint_text(std::string(bytes.begin(), bytes.end())) != o->sha256) {
                plan.errors.push_back(p.id + "/" + o->feature + ": overlay payload changed after installation");
                continue;
            }
            ModResolution::Overlay out;
            out.target = o->target;
            out.offset = static_cast<std::uint64_t>(o->offset);
            out.payload = std::move(bytes);
            out.sha256 = o->sha256;
            out.expected_sha256 = o->expected_sha256;
            out.package_id = p.id;
            out.feature_id = o->feature;
            plan.overlays.push_back(std::move(out));
        }

        std::vector<const ModPlugin*> plugins;
        for (const ModPlugin& g : p.plugins)
            if (feature_on(p, s, g.feature) && conditions_match(p, s, g.feature, g.conditions)) plugins.push_back(&g);
        for (const ModPlugin* g : sorted_by_order(plugins)) {
            if (!mod_plugin_registered(g->id)) {
                plan.errors.push_back(p.id + "/" + g->feature + ": trusted plugin is unavailable: " + g->id);
                continue;
            }
            plan.plugins.push_back(
                {g->id, p.id, g->feature, g->netplay_local_view, g->netplay_input, g->netplay_host_output});
        }

        for (const ModResource& r : p.resources) {
            if (r.input_only || (omit_provider_resources && !p.prepare.empty()) || !feature_on(p, s, r.feature))
                continue;
            const fs::path path = effective_resource_path(p, s, r.feature, r.id);
            if (path.empty()) {
                if (r.required)
                    plan.errors.push_back(p.id + "/" + r.feature + ": required resource not selected: " + r.id);
                continue;
            }
            ModResolution::Resource out{p.id, r.feature, r.id, path, r.format, r.sha256, nullptr};
            if (!r.sha256.empty()) {
                std::string why;
                if (!load_mod_media(path, r.format, static_cast<std::uint64_t>(r.size), r.sha256, out.media, &why)) {
                    plan.errors.push_back(p.id + "/" + r.feature + ": " + r.id + ": " + why);
                    continue;
                }
            }
            plan.resources.push_back(std::move(out));
        }
    }

    void run() {
        effective = manager.effective_selections(&plan.implicit_features, &plan.diagnostics, &plan.errors);
        active_packages();
        gates();
        for (const auto& [id, p] : active) visit(id);
        if (!plan.errors.empty()) {
            plan.packages.clear();
            return;
        }
        for (const ModPackage* p : plan.packages) collect(*p);
        if (plan.derived_discs.size() > 1) {
            std::string ids;
            for (const ModResolution::DerivedDisc& d : plan.derived_discs) ids += (ids.empty() ? "" : ", ") + d.package_id;
            plan.errors.push_back("more than one derived-disc provider is active: " + ids);
        }
        check_plan_collisions(plan);
        if (plan.errors.empty()) {
            plan.selections = effective;
            plan.fingerprint = mod_plan_fingerprint(plan, disc_sha256);
            plan.ok = true;
            return;
        }
        plan.packages.clear();
        plan.writes.clear();
        plan.overlays.clear();
        plan.derived_discs.clear();
        plan.plugins.clear();
        plan.resources.clear();
    }
};

}  // namespace

ModResolution ModPackageManager::resolve(const std::string& game_id, const std::string& exe_sha256,
                                         const std::string& disc_sha256, bool omit_provider_resources) const {
    Resolver r{*this, game_id, exe_sha256, disc_sha256, omit_provider_resources, {}, {}, {}, {}};
    r.run();
    return std::move(r.plan);
}

}  // namespace CorvaneV4
