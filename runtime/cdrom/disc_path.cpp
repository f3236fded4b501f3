// Disc path resolution. Looks at the file system and parses cue sheets; opens no image.
#include "runtime/cdrom/disc_path.h"

#include "runtime/cdrom/cue_sheet.h"

namespace fs = std::filesystem;

namespace CorvaneV4 {

static const char* const k_bare_exts[4] = {".bin", ".img", ".iso", ".car"};

static fs::path absolute_or_self(const fs::path& p) {
    if (cue_path_is_absolute(p.string())) return p;
    std::error_code ec;
    fs::path a = fs::absolute(p, ec);
    return ec ? p : a;
}

static bool is_present_file(const fs::path& p) {
    std::error_code ec;
    const fs::file_status st = fs::status(p, ec);
    return !ec && fs::exists(st) && !fs::is_directory(st);
}

static bool same_file_path(const fs::path& a, const fs::path& b) {
    std::error_code ec1, ec2, ec3;
    if (fs::exists(a, ec1) && fs::exists(b, ec2)) {
        const bool same = fs::equivalent(a, b, ec3);
        if (!ec3) return same;
    }
    return a.lexically_normal() == b.lexically_normal();
}

static bool owns(const CueSheet& sheet, const fs::path& image) {
    if (!sheet.usable()) return false;
    for (const CueFileRef& f : sheet.files)
        if (same_file_path(f.path, image)) return true;
    return false;
}

static bool is_bare_ext(const fs::path& p) {
    for (const char* e : k_bare_exts)
        if (path_has_extension_ci(p, e)) return true;
    return false;
}

DiscPathResolution resolve_disc_path(const fs::path& path) {
    DiscPathResolution r;
    r.requested = path.empty() ? path : absolute_or_self(path);
    r.mount_path = r.data_path = r.requested;
    if (r.requested.empty()) return r;
    const std::string G = r.requested.filename().string();
    if (path_has_extension_ci(r.requested, ".chd")) return r;

    if (path_has_extension_ci(r.requested, ".cue")) {
        const CueSheet sheet = parse_cue_sheet(r.requested);
        const uint64_t di = sheet.data_file_index();
        if (sheet.usable()) {
            r.from_cue = true;
            r.data_path = di < sheet.files.size() ? sheet.files[di].path : r.requested;
            return r;
        }
        fs::path repl;
        if (di < sheet.files.size() && sheet.files[di].is_binary && sheet.files[di].exists) repl = sheet.files[di].path;
        for (size_t i = 0; repl.empty() && i < sheet.files.size(); ++i)
            if (sheet.files[i].is_binary && sheet.files[i].exists) repl = sheet.files[i].path;
        for (const char* e : k_bare_exts) {
            if (!repl.empty()) break;
            fs::path cand = r.requested;
            cand.replace_extension(e);
            if (is_present_file(cand)) repl = cand;
        }
        const fs::path folder = r.requested.parent_path();
        std::error_code ec;
        if (repl.empty() && fs::is_directory(folder, ec)) {
            const fs::path stem = r.requested.stem();
            fs::directory_iterator it(folder, ec), end;
            for (; !ec && it != end; it.increment(ec))
                if (it->path().stem() == stem && is_bare_ext(it->path())) {
                    repl = it->path();
                    break;
                }
        }
        if (!repl.empty()) {
            r.mount_path = r.data_path = absolute_or_self(repl);
            r.fell_back = true;
            r.note = "The cue sheet \"" + G + "\" does not resolve to a usable BINARY payload; falling back to \"" +
                     r.mount_path.filename().string() +
                     "\". CD audio tracks described by the cue will not be available.";
            return r;
        }
        if (!sheet.ok) r.note = "The cue sheet \"" + G + "\" could not be read.";
        else if (sheet.has_non_binary_file())
            r.note = "The cue sheet \"" + G +
                     "\" references a non-BINARY track payload (WAVE/MP3), which has no fixed sector geometry and "
                     "cannot be mounted.";
        else if (sheet.files.empty()) r.note = "The cue sheet \"" + G + "\" names no FILE.";
        else {
            std::string list;
            for (const CueFileRef& f : sheet.files) {
                if (f.exists) continue;
                if (!list.empty()) list += ", ";
                list += "\"" + f.name + "\"";
            }
            r.note = "The cue sheet \"" + G + "\" references files that are not next to it: " + list + ".";
        }
        return r;
    }

    if (is_bare_ext(r.requested)) {
        fs::path sibling = r.requested;
        sibling.replace_extension(".cue");
        fs::path owner;
        if (is_present_file(sibling) && owns(parse_cue_sheet(sibling), r.requested)) owner = sibling;
        const fs::path folder = r.requested.parent_path();
        std::error_code ec;
        if (owner.empty() && fs::is_directory(folder, ec)) {
            fs::directory_iterator it(folder, ec), end;
            for (; !ec && it != end; it.increment(ec)) {
                const fs::path p = it->path();
                if (!path_has_extension_ci(p, ".cue") || same_file_path(p, sibling)) continue;
                if (owns(parse_cue_sheet(p), r.requested)) {
                    owner = p;
                    break;
                }
            }
        }
        if (!owner.empty()) {
            const CueSheet sheet = parse_cue_sheet(owner);
            r.mount_path = absolute_or_self(owner);
            const uint64_t di = sheet.data_file_index();
            r.data_path = di < sheet.files.size() ? sheet.files[di].path : r.requested;
            r.from_cue = r.found_owning_cue = true;
            if (sheet.tracks.size() > 1)
                r.note = "Mounting \"" + r.mount_path.filename().string() + "\" instead of \"" + G + "\" so the disc's " +
                         std::to_string(sheet.tracks.size()) + " tracks (including CD audio) are available.";
        }
    }
    return r;
}

}  // namespace CorvaneV4
