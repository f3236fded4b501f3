// Collision checks of a collected plan: entries that touch the same plug-in id
// or the same bytes must agree byte for byte; every disagreement is reported
// once, against the first earlier entry it disagrees with, and dropped.
#include "features/mods/plan/plan_build.h"

namespace CorvaneV4 {
namespace {

using Write = ModResolution::Write;
using Overlay = ModResolution::Overlay;

// One written byte range: start address and the new bytes.
struct Span {
    std::uint64_t start;
    const std::vector<std::uint8_t>* bytes;
    std::uint64_t skip;  // index of `start` inside `bytes`
    std::uint64_t size;
};

std::vector<Span> written_spans(const Write& w) {
    std::vector<Span> out;
    if (w.fields.empty()) {
        out.push_back({w.address, &w.replace, 0, w.replace.size()});
    } else {
        for (const Write::Field& f : w.fields) out.push_back({w.address + f.offset, &f.bytes, 0, f.bytes.size()});
    }
    return out;
}

std::uint8_t guard_byte(const Write& w, std::uint64_t address) { return w.expected[address - w.address]; }
std::uint8_t span_byte(const Span& s, std::uint64_t address) { return (*s.bytes)[s.skip + (address - s.start)]; }

bool valid_write(const Write& w) {
    if (w.expected.empty()) return false;
    if (w.fields.empty()) return w.replace.size() == w.expected.size();
    if (!w.replace.empty()) return false;
    std::uint64_t end = 0;
    for (const Write::Field& f : w.fields) {
        if (f.bytes.empty() || f.offset < end) return false;
        if (f.offset > w.expected.size() || f.bytes.size() > w.expected.size() - f.offset) return false;
        end = f.offset + f.bytes.size();
    }
    return true;
}

bool same_write(const Write& a, const Write& b) {
    if (a.address != b.address || a.expected != b.expected || a.replace != b.replace ||
        a.fields.size() != b.fields.size())
        return false;
    for (std::size_t i = 0; i < a.fields.size(); ++i)
        if (a.fields[i].offset != b.fields[i].offset || a.fields[i].bytes != b.fields[i].bytes) return false;
    return true;
}

void collide(ModResolution& plan, const std::string& package, const std::string& feature, const std::string& verb,
             const std::string& resource, const std::string& other_package, const std::string& other_feature) {
    const std::string message =
        package + "/" + feature + verb + resource + " with " + other_package + "/" + other_feature;
    plan.diagnostics.push_back({message, resource, package, feature, other_package, other_feature});
    plan.errors.push_back(message);
}

// Overlapping address range of [a, a+na) and [b, b+nb); false when none.
bool overlap(std::uint64_t a, std::uint64_t na, std::uint64_t b, std::uint64_t nb, std::uint64_t& lo,
             std::uint64_t& hi) {
    lo = a > b ? a : b;
    const std::uint64_t ea = a + na, eb = b + nb;
    hi = ea < eb ? ea : eb;
    return lo < hi;
}

// False when W collides with A (the collision is reported).
bool write_agrees(ModResolution& plan, const Write& w, const Write& a) {
    std::uint64_t lo = 0, hi = 0;
    if (overlap(w.address, w.expected.size(), a.address, a.expected.size(), lo, hi)) {
        for (std::uint64_t x = lo; x < hi; ++x)
            if (guard_byte(w, x) != guard_byte(a, x)) {
                collide(plan, w.package_id, w.feature_id, " has an incompatible guard at ", byte_resource(w.target, x),
                        a.package_id, a.feature_id);
                return false;
            }
    }
    const std::vector<Span> ws = written_spans(w), as = written_spans(a);
    for (const Span& sa : as)
        for (const Span& sw : ws) {
            if (!overlap(sw.start, sw.size, sa.start, sa.size, lo, hi)) continue;
            for (std::uint64_t x = lo; x < hi; ++x)
                if (guard_byte(w, x) != guard_byte(a, x) || span_byte(sw, x) != span_byte(sa, x)) {
                    collide(plan, w.package_id, w.feature_id, " collides at ", byte_resource(w.target, x),
                            a.package_id, a.feature_id);
                    return false;
                }
        }
    return true;
}

}  // namespace

void check_plan_collisions(ModResolution& plan) {
    std::vector<ModResolution::Plugin> plugins;
    for (ModResolution::Plugin& p : plan.plugins) {
        const ModResolution::Plugin* same = nullptr;
        for (const ModResolution::Plugin& k : plugins)
            if (k.id == p.id) {
                same = &k;
                break;
            }
        if (!same) {
            plugins.push_back(std::move(p));
        } else if (same->package_id != p.package_id || same->feature_id != p.feature_id) {
            collide(plan, p.package_id, p.feature_id, " collides at ", "plugin:" + p.id, same->package_id,
                    same->feature_id);
        }
    }
    plan.plugins = std::move(plugins);

    std::vector<Write> writes;
    for (Write& w : plan.writes) {
        if (!valid_write(w)) {
            plan.errors.push_back(w.package_id + "/" + w.feature_id + ": resolver emitted invalid write");
            continue;
        }
        bool keep = true;
        for (const Write& a : writes) {
            if (a.target != w.target) continue;
            if (same_write(a, w)) {
                keep = false;
                break;
            }
            if (!write_agrees(plan, w, a)) {
                keep = false;
                break;
            }
        }
        if (keep) writes.push_back(std::move(w));
    }
    plan.writes = std::move(writes);

    std::vector<Overlay> overlays;
    for (Overlay& o : plan.overlays) {
        bool keep = true;
        std::uint64_t lo = 0, hi = 0;
        for (const Write& w : plan.writes) {
            if (w.target != o.target || !keep) continue;
            for (const Span& s : written_spans(w)) {
                if (!overlap(o.offset, o.payload.size(), s.start, s.size, lo, hi)) continue;
                for (std::uint64_t x = lo; x < hi; ++x)
                    if (o.payload[x - o.offset] != span_byte(s, x)) {
                        collide(plan, o.package_id, o.feature_id, " collides at ", byte_resource(o.target, x),
                                w.package_id, w.feature_id);
                        keep = false;
                        break;
                    }
                if (!keep) break;
            }
        }
        for (const Overlay& a : overlays) {
            if (!keep) break;
            if (a.target != o.target || !overlap(o.offset, o.payload.size(), a.offset, a.payload.size(), lo, hi))
                continue;
            if (a.offset == o.offset && a.payload == o.payload && a.expected_sha256 == o.expected_sha256) {
                keep = false;
                break;
            }
            for (std::uint64_t x = lo; x < hi; ++x)
                if (o.payload[x - o.offset] != a.payload[x - a.offset]) {
                    collide(plan, o.package_id, o.feature_id, " collides at ", byte_resource(o.target, x),
                            a.package_id, a.feature_id);
                    keep = false;
                    break;
                }
        }
        if (keep) overlays.push_back(std::move(o));
    }
    plan.overlays = std::move(overlays);
}

}  // namespace CorvaneV4
