// Patch encoding: a selected [[patch]] entry becomes a whole write (literal or
// option-driven replacement), a sparse write (owned runs inside one guard), or
// nothing when it would not change a byte.
#include <algorithm>
#include <limits>

#include "features/mods/packages/mod_rules.h"
#include "features/mods/plan/plan_build.h"

namespace CorvaneV4 {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Run {
    std::uint64_t offset;
    Bytes bytes;
};

bool add_checked(std::int64_t value, std::int64_t addend, std::int64_t& out) {
    if (addend > 0 && value > std::numeric_limits<std::int64_t>::max() - addend) return false;
    if (addend < 0 && value < std::numeric_limits<std::int64_t>::min() - addend) return false;
    out = value + addend;
    return true;
}

// The option's effective value plus the addend, when it is a canonical integer.
bool integer_option(const ModPackage& package, const ModSelection& selection, const std::string& feature,
                    const std::string& option, std::int64_t addend, std::int64_t& out) {
    std::int64_t value = 0;
    if (!parse_canonical_int64(effective_option_value(package, selection, feature, option), value)) return false;
    return add_checked(value, addend, out);
}

bool in_range(ModValueEncoding encoding, std::int64_t n) {
    if (n < 0) return false;
    switch (encoding) {
        case ModValueEncoding::u8: return n <= 0xFF;
        case ModValueEncoding::u16le: return n <= 0xFFFF;
        default: return n <= 0xFFFFFFFFll;
    }
}

Bytes little_endian(std::uint64_t n, int count) {
    Bytes out;
    for (int i = 0; i < count; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    return out;
}

// The runs an encoded number yields at `offset`.
std::vector<Run> encode_runs(ModValueEncoding encoding, std::uint64_t n, std::uint64_t offset) {
    switch (encoding) {
        case ModValueEncoding::u8: return {{offset, little_endian(n, 1)}};
        case ModValueEncoding::u16le: return {{offset, little_endian(n, 2)}};
        case ModValueEncoding::u32le: return {{offset, little_endian(n, 4)}};
        default: return {{offset, little_endian(n >> 16, 2)}, {offset + 4, little_endian(n & 0xFFFF, 2)}};
    }
}

bool fits(const Bytes& guard, const Run& run) {
    return run.offset <= guard.size() && run.bytes.size() <= guard.size() - run.offset;
}

}  // namespace

void encode_patch(const ModPackage& package, const ModSelection& selection, const ModPatch& patch,
                  std::vector<ModResolution::Write>& writes, std::vector<std::string>& errors) {
    ModResolution::Write w;
    w.target = patch.target;
    w.address = static_cast<std::uint64_t>(patch.address);
    w.expected = patch.expected;
    w.package_id = package.id;
    w.feature_id = patch.feature;

    if (!patch.replace.empty()) {
        w.replace = patch.replace;
        writes.push_back(std::move(w));
        return;
    }
    if (!patch.replace_from_option.empty()) {
        const ModOption* option = find_option(package, patch.feature, patch.replace_from_option);
        const std::string value = effective_option_value(package, selection, patch.feature, patch.replace_from_option);
        if (option && patch.omit_when_default && value == option->default_value) return;
        std::int64_t n = 0;
        if (!integer_option(package, selection, patch.feature, patch.replace_from_option, patch.replace_from_addend, n) ||
            !in_range(patch.replace_from_encoding, n)) {
            errors.push_back(package.id + "/" + patch.feature + ": could not encode replace_from option " +
                             patch.replace_from_option);
            return;
        }
        Bytes replacement = patch.expected;
        const std::uint64_t offset = patch.replace_from_encoding == ModValueEncoding::mips_lui_ori_u32
                                         ? 0
                                         : static_cast<std::uint64_t>(patch.replace_from_offset);
        for (const Run& run : encode_runs(patch.replace_from_encoding, static_cast<std::uint64_t>(n), offset)) {
            // The manifest reader keeps encoded values inside the guard; a run
            // that still does not fit is an encoding failure, never a write past it.
            if (!fits(replacement, run)) {
                errors.push_back(package.id + "/" + patch.feature + ": could not encode replace_from option " +
                                 patch.replace_from_option);
                return;
            }
            std::copy(run.bytes.begin(), run.bytes.end(), replacement.begin() + static_cast<std::ptrdiff_t>(run.offset));
        }
        if (replacement == patch.expected && !patch.omit_when_default) return;
        w.replace = std::move(replacement);
        writes.push_back(std::move(w));
        return;
    }
    if (patch.fields.empty()) return;
    std::vector<ModResolution::Write::Field> fields;
    for (const ModPatchField& field : patch.fields) {
        std::vector<Run> runs;
        const std::uint64_t offset = static_cast<std::uint64_t>(field.offset);
        if (!field.replace.empty()) {
            runs.push_back({offset, field.replace});
        } else {
            std::int64_t n = 0;
            if (!integer_option(package, selection, patch.feature, field.option, field.addend, n) ||
                !in_range(field.encoding, n)) {
                errors.push_back(package.id + "/" + patch.feature + ": could not encode sparse field option " +
                                 field.option);
                return;
            }
            runs = encode_runs(field.encoding, static_cast<std::uint64_t>(n), offset);
        }
        for (Run& run : runs) {
            if (!fits(patch.expected, run)) {
                errors.push_back(package.id + "/" + patch.feature + ": could not encode sparse field option " +
                                 field.option);
                return;
            }
            if (std::equal(run.bytes.begin(), run.bytes.end(),
                           patch.expected.begin() + static_cast<std::ptrdiff_t>(run.offset)))
                continue;
            fields.push_back({run.offset, std::move(run.bytes)});
        }
    }
    if (fields.empty()) return;
    std::stable_sort(fields.begin(), fields.end(),
                     [](const auto& a, const auto& b) { return a.offset < b.offset; });
    w.fields = std::move(fields);
    writes.push_back(std::move(w));
}

}  // namespace CorvaneV4
