// Version texts: parsing, ordering and matching against requirements.
#include <charconv>

#include "features/mods/packages/mod_rules.h"

namespace CorvaneV4 {
namespace {

int compare_text(const std::string& a, const std::string& b) {
    int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool parse_number(const std::string& core, std::size_t& cursor, std::int64_t& out) {
    std::size_t end = core.find('.', cursor);
    if (end == std::string::npos) end = core.size();
    if (end == cursor) return false;
    for (std::size_t i = cursor; i < end; ++i)
        if (core[i] < '0' || core[i] > '9') return false;
    auto r = std::from_chars(core.data() + cursor, core.data() + end, out);
    if (r.ec != std::errc() || r.ptr != core.data() + end) return false;
    cursor = end;
    return true;
}

}  // namespace

std::optional<SemanticVersion> parse_semver(const std::string& text) {
    SemanticVersion v;
    std::string core = text;
    if (std::size_t dash = text.find('-'); dash != std::string::npos) {
        v.prerelease = text.substr(dash + 1);
        core = text.substr(0, dash);
    }
    std::size_t cursor = 0;
    if (!parse_number(core, cursor, v.major) || cursor >= core.size() || core[cursor] != '.') return std::nullopt;
    ++cursor;
    if (!parse_number(core, cursor, v.minor) || cursor >= core.size() || core[cursor] != '.') return std::nullopt;
    ++cursor;
    if (!parse_number(core, cursor, v.patch)) return std::nullopt;
    if (cursor < core.size() && core[cursor] == '.') ++cursor;
    if (cursor != core.size()) return std::nullopt;
    return v;
}

int compare_semver(const std::string& a, const std::string& b) {
    auto va = parse_semver(a);
    auto vb = parse_semver(b);
    if (!va || !vb) return compare_text(a, b);
    if (va->major != vb->major) return va->major < vb->major ? -1 : 1;
    if (va->minor != vb->minor) return va->minor < vb->minor ? -1 : 1;
    if (va->patch != vb->patch) return va->patch < vb->patch ? -1 : 1;
    if (va->prerelease.empty() != vb->prerelease.empty()) return va->prerelease.empty() ? 1 : -1;
    return compare_text(va->prerelease, vb->prerelease);
}

bool version_satisfies(const std::string& version, const std::string& requirement) {
    if (requirement.empty()) return true;
    if (requirement.rfind(">=", 0) == 0) return compare_semver(version, requirement.substr(2)) >= 0;
    if (requirement.rfind("<=", 0) == 0) return compare_semver(version, requirement.substr(2)) <= 0;
    if (requirement == "*") return true;
    if (requirement[0] == '>') return compare_semver(version, requirement.substr(1)) > 0;
    if (requirement[0] == '<') return compare_semver(version, requirement.substr(1)) < 0;
    if (requirement[0] == '^') {
        const std::string rest = requirement.substr(1);
        auto v = parse_semver(version);
        auto r = parse_semver(rest);
        return v && r && v->major == r->major && compare_semver(version, rest) >= 0;
    }
    return version == requirement;
}

}  // namespace CorvaneV4
