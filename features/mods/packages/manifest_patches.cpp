// Manifest [[patch]] entries: guarded byte writes to the main executable or
// the disc, with literal, option-driven or sparse replacements.
#include <limits>

#include "features/mods/packages/manifest_reader.h"
#include "features/mods/packages/mod_rules.h"

namespace CorvaneV4 {

bool parse_value_encoding(const std::string& text, ModValueEncoding& out) {
    if (text == "u8") out = ModValueEncoding::u8;
    else if (text == "u16le") out = ModValueEncoding::u16le;
    else if (text == "u32le") out = ModValueEncoding::u32le;
    else if (text == "mips_lui_ori_u32") out = ModValueEncoding::mips_lui_ori_u32;
    else return false;
    return true;
}

bool parse_integer_predicate_op(const std::string& text, ModIntegerPredicateOp& out) {
    static const char* const names[] = {"eq", "ne", "lt", "le", "gt", "ge"};
    for (std::uint32_t i = 0; i < 6; ++i)
        if (text == names[i]) {
            out = static_cast<ModIntegerPredicateOp>(i);
            return true;
        }
    return false;
}

namespace {

constexpr std::int64_t kRawSectorBytes = 2352;
constexpr std::int64_t kUserSectorBytes = 2048;
constexpr std::uint64_t kGuestSpace = 1ull << 32;

// Guard bytes an encoding covers.
std::uint64_t encoding_width(ModValueEncoding e) {
    switch (e) {
        case ModValueEncoding::u8: return 1;
        case ModValueEncoding::u16le: return 2;
        case ModValueEncoding::u32le: return 4;
        default: return 8;
    }
}

std::int64_t encoding_largest(ModValueEncoding e) {
    switch (e) {
        case ModValueEncoding::u8: return 0xFF;
        case ModValueEncoding::u16le: return 0xFFFF;
        default: return 0xFFFFFFFFll;
    }
}

bool range_fits(const ModOption& o, std::int64_t addend, ModValueEncoding e) {
    std::int64_t lo = 0, hi = 0;
    if (__builtin_add_overflow(o.min, addend, &lo) || __builtin_add_overflow(o.max, addend, &hi)) return false;
    return lo >= 0 && hi <= encoding_largest(e);
}

// LUI rN, hi then ORI rN, rN, lo (rN not r0), as two little-endian words.
bool linked_lui_ori(const std::uint8_t* b) {
    const std::uint32_t lui = b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    const std::uint32_t ori = b[4] | b[5] << 8 | b[6] << 16 | static_cast<std::uint32_t>(b[7]) << 24;
    const std::uint32_t rt = (lui >> 16) & 0x1F;
    return (b[3] & 0xFC) == 0x3C && ((lui >> 21) & 0x1F) == 0 && rt != 0 && (b[7] & 0xFC) == 0x34 &&
           ((ori >> 21) & 0x1F) == rt && ((ori >> 16) & 0x1F) == rt;
}

const ModOption* integer_option(const ModPackage& pkg, const std::string& feature, const std::string& id) {
    const ModOption* o = find_option(pkg, feature, id);
    return o && o->type == ModOptionType::integer ? o : nullptr;
}

bool fits_in_guard(std::int64_t offset, std::uint64_t width, std::size_t guard) {
    return static_cast<std::uint64_t>(offset) <= guard && width <= guard - static_cast<std::uint64_t>(offset);
}

void read_replace_from(const TomlValue& e, const ModPackage& pkg, ModPatch& p) {
    if (pkg.format_version < 2) manifest_fail("replace_from requires format_version 2");
    const TomlValue& t = toml_at(e, "replace_from");
    if (!toml_is_table(t)) throw std::runtime_error("replace_from must be a table");
    manifest_check_keys(t, {"option", "offset", "addend", "encoding", "omit_when_default"},
                        "replace_from has unknown field: ");
    p.replace_from_option = toml_string(t, "option");
    const std::string encoding = toml_string(t, "encoding");
    p.replace_from_offset = manifest_lenient_integer(t, "offset", 0);
    if (p.replace_from_offset < 0) manifest_fail("replace_from offset must not be negative");
    p.replace_from_addend = manifest_lenient_integer(t, "addend", 0);
    p.omit_when_default = manifest_lenient_bool(t, "omit_when_default", false);
    if (!parse_value_encoding(encoding, p.replace_from_encoding)) manifest_fail("replace_from encoding is unsupported");
    const bool mips = p.replace_from_encoding == ModValueEncoding::mips_lui_ori_u32;
    if ((mips || p.omit_when_default) && pkg.format_version < 3)
        manifest_fail("typed MIPS encodings and omit_when_default require format_version 3");
    const ModOption* o = integer_option(pkg, p.feature, p.replace_from_option);
    if (!o) manifest_fail("replace_from must reference a same-feature integer option");
    if (!fits_in_guard(p.replace_from_offset, encoding_width(p.replace_from_encoding), p.expected.size()))
        manifest_fail("replace_from value exceeds expected byte range");
    if (!range_fits(*o, p.replace_from_addend, p.replace_from_encoding))
        manifest_fail("replace_from option range/addend does not fit encoding");
    if (mips) {
        if (p.target != ModPatchTarget::main_exe || p.expected.size() != 8 || p.replace_from_addend != 0 ||
            p.replace_from_offset != 0 || p.address % 4 != 0)
            manifest_fail("typed MIPS LUI/ORI encoding requires one aligned complete main_exe instruction pair at "
                          "offset zero without an addend");
        if (!linked_lui_ori(p.expected.data()))
            manifest_fail("typed MIPS encoding guard is not a linked LUI/ORI register pair");
    }
}

void read_fields(const TomlValue& e, const ModPackage& pkg, ModPatch& p) {
    if (pkg.format_version < 4) manifest_fail("sparse patch fields require format_version 4");
    const TomlArray& list = toml_as_array(toml_at(e, "fields"));
    if (list.empty()) manifest_fail("sparse patch fields must not be empty");
    std::vector<bool> written(p.expected.size(), false);
    for (const TomlValue& f : list) {
        if (!toml_is_table(f)) throw std::runtime_error("sparse patch fields must be tables");
        manifest_check_keys(f, {"offset", "option", "addend", "replace", "encoding"},
                            "sparse patch field has unknown field: ");
        ModPatchField field;
        field.offset = manifest_opt_integer(f, "offset", 0);
        if (field.offset < 0) manifest_fail("sparse patch field offset must not be negative");
        const bool has_option = toml_has(f, "option"), has_replace = toml_has(f, "replace");
        const bool has_encoding = toml_has(f, "encoding"), has_addend = toml_has(f, "addend");
        const char* exactly_one = "sparse patch field requires exactly one of literal replace or option encoding";
        if (has_option && has_replace) manifest_fail(exactly_one);
        if (!has_option && has_replace && (has_encoding || has_addend)) manifest_fail(exactly_one);
        if (!has_option && !has_replace && !has_encoding && !has_addend) manifest_fail(exactly_one);
        const bool dynamic = !has_replace;
        std::uint64_t width = 0;
        if (dynamic) {
            if (!has_option || !has_encoding) manifest_fail("sparse dynamic field requires option and encoding");
            field.option = toml_string(f, "option");
            const std::string encoding = toml_string(f, "encoding");
            if (!parse_value_encoding(encoding, field.encoding)) manifest_fail("sparse dynamic field encoding is unsupported");
            field.addend = manifest_lenient_integer(f, "addend", 0);
            const ModOption* o = integer_option(pkg, p.feature, field.option);
            if (!o) manifest_fail("sparse dynamic field must reference a same-feature integer option");
            if (!range_fits(*o, field.addend, field.encoding))
                manifest_fail("sparse dynamic field option range/addend does not fit encoding");
            if (field.encoding == ModValueEncoding::mips_lui_ori_u32) {
                const std::uint64_t at = static_cast<std::uint64_t>(p.address) + static_cast<std::uint64_t>(field.offset);
                if (field.addend != 0 || p.target != ModPatchTarget::main_exe || at % 4 != 0 ||
                    !fits_in_guard(field.offset, 8, p.expected.size()) ||
                    !linked_lui_ori(p.expected.data() + field.offset))
                    manifest_fail("sparse typed MIPS field requires an aligned linked main_exe LUI/ORI guard without "
                                  "an addend");
            }
            width = encoding_width(field.encoding);
        } else {
            if (!parse_hex_bytes(toml_string(f, "replace"), field.replace) || field.replace.empty())
                manifest_fail("sparse patch literal field must be non-empty hex");
            width = field.replace.size();
        }
        if (!fits_in_guard(field.offset, width, p.expected.size())) manifest_fail("sparse patch field exceeds expected guard");
        // The bytes this field writes: a LUI/ORI pair writes only its two immediates.
        std::vector<std::pair<std::uint64_t, std::uint64_t>> runs;
        const std::uint64_t start = static_cast<std::uint64_t>(field.offset);
        if (dynamic && field.encoding == ModValueEncoding::mips_lui_ori_u32) runs = {{start, 2}, {start + 4, 2}};
        else runs = {{start, width}};
        for (const auto& [at, n] : runs)
            for (std::uint64_t i = at; i < at + n; ++i) {
                if (written[i]) manifest_fail("sparse patch fields overlap");
                written[i] = true;
            }
        p.fields.push_back(std::move(field));
    }
}

void read_when_integer(const TomlValue& e, const ModPackage& pkg, ModPatch& p) {
    if (pkg.format_version < 4) manifest_fail("when_integer requires format_version 4");
    const TomlValue& t = toml_at(e, "when_integer");
    if (!toml_is_table(t)) throw std::runtime_error("when_integer must be a table");
    manifest_check_keys(t, {"op", "value", "option"}, "when_integer has unknown field: ");
    p.has_when_integer = true;
    p.when_integer_option = toml_string(t, "option");
    if (!parse_integer_predicate_op(toml_string(t, "op"), p.when_integer_op))
        manifest_fail("when_integer op must be eq, ne, lt, le, gt, or ge");
    p.when_integer_value = toml_integer(t, "value");
    const ModOption* o = integer_option(pkg, p.feature, p.when_integer_option);
    if (!o) manifest_fail("when_integer must reference a same-feature integer option");
    if (p.when_integer_value < o->min || p.when_integer_value > o->max)
        manifest_fail("when_integer value is outside option bounds");
    const bool equality = p.when_integer_op == ModIntegerPredicateOp::eq || p.when_integer_op == ModIntegerPredicateOp::ne;
    const std::uint64_t span = static_cast<std::uint64_t>(p.when_integer_value) - static_cast<std::uint64_t>(o->min);
    if (equality && (o->step <= 0 || span % static_cast<std::uint64_t>(o->step) != 0))
        manifest_fail("when_integer equality value is not selectable");
}

}  // namespace

void read_manifest_patches(const TomlValue& doc, ModPackage& pkg, bool feature_style) {
    const TomlArray* patches = manifest_list_table(doc, "patch");
    if (!patches) return;
    std::int64_t position = 0;
    for (const TomlValue& e : *patches) {
        ModPatch p;
        p.feature = feature_style ? toml_string(e, "feature") : "legacy";
        if (!find_feature(pkg, p.feature)) manifest_fail("patch references unknown feature");
        const std::string target = toml_string(e, "target");
        if (target == "main_exe") p.target = ModPatchTarget::main_exe;
        else if (target == "disc_raw" || target == "disc") p.target = ModPatchTarget::disc_raw;
        else if (target == "disc_user") p.target = ModPatchTarget::disc_user;
        else manifest_fail("patch target must be main_exe, disc_raw, or disc_user");
        if (p.target == ModPatchTarget::main_exe) {
            p.address = toml_integer(e, "address");
            if (p.address < 0) manifest_fail("patch address is negative");
        } else {
            p.address = toml_integer(e, "offset");
            if (p.address < 0) manifest_fail("patch offset is negative");
        }
        if (!parse_hex_bytes(toml_string(e, "expected"), p.expected) || p.expected.empty())
            manifest_fail("patch expected must be non-empty hex");
        const int forms = int(toml_has(e, "replace")) + int(toml_has(e, "replace_from")) + int(toml_has(e, "fields"));
        if (forms != 1) manifest_fail("patch requires exactly one of replace, replace_from, or fields");
        if (toml_has(e, "replace")) {
            if (!parse_hex_bytes(toml_string(e, "replace"), p.replace) || p.replace.size() != p.expected.size())
                manifest_fail("patch expected/replace must be equal-length non-empty hex");
        } else if (toml_has(e, "replace_from")) {
            read_replace_from(e, pkg, p);
        } else {
            read_fields(e, pkg, p);
        }
        const std::uint64_t len = p.expected.size();
        const std::uint64_t address = static_cast<std::uint64_t>(p.address);
        if (p.target == ModPatchTarget::main_exe) {
            if (address >= kGuestSpace || len > kGuestSpace - address)
                manifest_fail("main_exe patch exceeds 32-bit guest address space");
        } else {
            const std::uint64_t sector = p.target == ModPatchTarget::disc_raw ? kRawSectorBytes : kUserSectorBytes;
            if (address % sector + len > sector) manifest_fail("disc patch may not cross a sector boundary");
            if (address / sector >= kGuestSpace) manifest_fail("disc patch LBA exceeds runtime index range");
        }
        p.order = manifest_lenient_integer(e, "order", position);
        read_conditions(e, pkg, p.feature, p.conditions, "patch");
        if (!p.conditions.empty()) {
            p.when_option = p.conditions.begin()->first;
            p.when_value = p.conditions.begin()->second;
        }
        if (toml_has(e, "when_integer")) read_when_integer(e, pkg, p);
        pkg.patches.push_back(std::move(p));
        ++position;
    }
}

}  // namespace CorvaneV4
