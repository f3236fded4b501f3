// Canonical plan text and plan fingerprint.
#include "features/mods/packages/mod_plan.h"
#include "features/mods/packages/mod_rules.h"

namespace CorvaneV4 {
namespace {

std::string hex_number(std::uint64_t v) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), digits[v & 15]);
        v >>= 4;
    } while (v);
    return out;
}

const char* target_name(ModPatchTarget t) {
    switch (t) {
        case ModPatchTarget::main_exe: return "main_exe";
        case ModPatchTarget::disc_raw: return "disc_raw";
        default: return "disc_user";
    }
}

}  // namespace

std::string byte_resource(ModPatchTarget target, std::uint64_t address) {
    return std::string(target_name(target)) + ":0x" + hex_number(address) + "-0x" + hex_number(address + 1);
}

std::string hex_bytes(const std::vector<std::uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string mod_plan_canonical_text(const ModResolution& plan, const std::string& source_disc) {
    std::string t = "source_disc=" + source_disc + "\n";
    for (const ModPackage* p : plan.packages) {
        if (!p) continue;
        auto it = plan.selections.find(p->id);
        const ModSelection empty;
        const ModSelection& s = it == plan.selections.end() ? empty : it->second;
        t += p->id + "@" + p->version + "\n";
        for (const ModFeature& f : p->features) {
            t += "feature:" + f.id + "=" + (feature_selected(f, s) ? "enabled" : "disabled") + "\n";
            for (const ModOption& o : p->options)
                if (o.feature == f.id)
                    t += "feature:" + f.id + ":" + o.id + "=" + effective_option_value(*p, s, f.id, o.id) + "\n";
        }
    }
    for (const ModResolution::Write& w : plan.writes) {
        if (w.fields.empty()) {
            t += std::string(target_name(w.target)) + "@" + hex_number(w.address) + ":" + hex_bytes(w.expected) + ">" +
                 hex_bytes(w.replace);
        } else {
            t += std::string("sparse_") + target_name(w.target) + "@" + hex_number(w.address) +
                 ":guard=" + hex_bytes(w.expected) + ":owned=";
            for (const ModResolution::Write::Field& f : w.fields) t += hex_number(f.offset) + "=" + hex_bytes(f.bytes) + ",";
        }
        t += ":" + w.package_id + ":" + w.feature_id + "\n";
    }
    for (const ModResolution::Overlay& o : plan.overlays)
        t += std::string(o.target == ModPatchTarget::disc_raw ? "disc_raw_overlay" : "disc_user_overlay") + "@" +
             hex_number(o.offset) + ":" + o.sha256 + ":" + o.expected_sha256 + ":" + o.package_id + ":" +
             o.feature_id + "\n";
    for (const ModResolution::DerivedDisc& d : plan.derived_discs)
        t += "derived_disc:" + d.kind + ":" + d.patch_sha256 + ":" + std::to_string(d.output_size) + ":" +
             d.output_sha256 + ":" + d.package_id + "\n";
    for (const ModResolution::Plugin& p : plan.plugins) t += "plugin:" + p.id + ":" + p.package_id + ":" + p.feature_id + "\n";
    for (const ModResolution::Resource& r : plan.resources) {
        t += "resource:" + r.package_id + ":" + r.feature_id + ":" + r.resource_id + "=";
        if (r.media) {
            t += r.format + ":" + std::to_string(r.media->size()) + ":" + r.sha256;
        } else {
            const std::u8string path = r.path.u8string();
            t.append(path.begin(), path.end());
        }
        t += "\n";
    }
    return t;
}

std::string mod_plan_fingerprint(const ModResolution& plan, const std::string& source_disc) {
    return fingerprint_text(mod_plan_canonical_text(plan, source_disc));
}

}  // namespace CorvaneV4
