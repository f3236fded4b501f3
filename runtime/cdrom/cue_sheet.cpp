// Cue sheet parser. Lines that do not fit the grammar are skipped; a sheet that
// cannot be opened yields an empty record with `ok` false.
#include "runtime/cdrom/cue_sheet.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace fs = std::filesystem;

namespace CorvaneV4 {

static std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool CueSheet::usable() const {
    if (!ok || files.empty()) return false;
    for (const CueFileRef& f : files)
        if (!f.is_binary || !f.exists) return false;
    return true;
}

bool CueSheet::has_non_binary_file() const {
    for (const CueFileRef& f : files)
        if (!f.is_binary) return true;
    return false;
}

uint64_t CueSheet::data_file_index() const {
    for (const CueTrackRef& t : tracks)
        if (!t.is_audio && t.file_index < files.size()) return t.file_index;
    return 0;
}

bool path_has_extension_ci(const fs::path& path, const char* extension) {
    const std::string ext = path.extension().string();
    const std::string want = extension ? extension : "";
    return ext.size() == want.size() && upper(ext) == upper(want);
}

bool cue_path_is_absolute(const std::string& t) {
    if (!t.empty() && (t[0] == '/' || t[0] == '\\')) return true;  // POSIX root, UNC
    return t.size() >= 3 && std::isalpha(static_cast<unsigned char>(t[0])) && t[1] == ':' &&
           (t[2] == '/' || t[2] == '\\');
}

static bool entry_exists(const fs::path& p) {
    std::error_code ec;
    const fs::file_status st = fs::status(p, ec);
    return !ec && fs::exists(st);
}

fs::path resolve_cue_relative_file(const fs::path& base_folder, const std::string& name_in) {
    std::string name = name_in;
    for (char& c : name)
        if (c == '\\') c = '/';
    // Only files inside the sheet's folder: no absolute names, no ".." components.
    if (name.empty() || cue_path_is_absolute(name)) return {};
    for (const fs::path& part : fs::path(name))
        if (part == "..") return {};
    const fs::path candidate = base_folder / name;
    if (entry_exists(candidate)) return candidate;
    const fs::path folder = candidate.parent_path();
    const std::string wanted = upper(candidate.filename().string());
    std::error_code ec;
    if (!fs::is_directory(folder, ec) || ec) return candidate;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (entry.size() == wanted.size() && upper(entry) == wanted) return it->path();
    }
    return candidate;
}

// One decimal number (optional sign) at `p`; false when there is none or it overflows.
static bool read_number(const char*& p, long long* out) {
    while (*p == ' ' || *p == '\t') ++p;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    long long v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        v = v * 10 + (*p++ - '0');
        if (v > INT32_MAX) return false;
    }
    *out = neg ? -v : v;
    return true;
}

// "mm:ss:ff" at `p` in frames (minutes x 4500 + seconds x 75 + frames). Negative parts and
// totals beyond 32 bits are refused.
static bool read_time(const char* p, int32_t* out) {
    long long m = 0, s = 0, f = 0;
    if (!read_number(p, &m) || *p++ != ':' || !read_number(p, &s) || *p++ != ':' || !read_number(p, &f)) return false;
    if (m < 0 || s < 0 || f < 0) return false;
    const long long v = m * 4500 + s * 75 + f;
    if (v > INT32_MAX) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

// The keyword (upper case) after optional leading white space; returns the text after it.
static const char* keyword(const std::string& up, const char* word) {
    const char* p = up.c_str();
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    const size_t n = std::strlen(word);
    if (std::strncmp(p, word, n) != 0) return nullptr;
    return p + n;
}

// Next whitespace-delimited word of `s` from `pos`; advances `pos` past it.
static std::string next_word(const std::string& s, size_t& pos) {
    while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
    const size_t start = pos;
    while (pos < s.size() && !std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
    return s.substr(start, pos - start);
}

CueSheet parse_cue_sheet(const fs::path& path) {
    CueSheet sheet;
    {
        // Only a regular file is opened: a FIFO would wait for a writer.
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) return sheet;
    }
    std::ifstream in(path, std::ios::in);
    if (!in) return sheet;
    sheet.ok = true;
    const fs::path base = path.parent_path();

    int32_t pending_track = -1;
    bool pending_audio = false;
    uint32_t pending_size = 0;
    int32_t pending_index0 = 0;
    bool pending_has_index0 = false;
    int32_t pending_pregap = 0;
    int32_t last_closed = -1;

    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string up = upper(line);
        const size_t file_at = up.find("FILE");
        if (file_at != std::string::npos) {
            const std::string rest = line.substr(file_at + 4);
            std::string name;
            size_t pos = 0;
            bool dropped = false;
            const size_t q = rest.find('"');
            if (q != std::string::npos) {
                const size_t q2 = rest.find('"', q + 1);
                if (q2 == std::string::npos || q2 == q + 1) dropped = true;
                else {
                    name = rest.substr(q + 1, q2 - q - 1);
                    pos = q2 + 1;
                }
            } else {
                name = next_word(rest, pos);
                if (name.empty()) dropped = true;
            }
            if (!dropped) {
                CueFileRef ref;
                ref.name = name;
                ref.is_binary = upper(next_word(rest, pos)) == "BINARY";
                ref.path = resolve_cue_relative_file(base, name);
                if (!ref.path.empty()) {
                    std::error_code ec;
                    const fs::file_status st = fs::status(ref.path, ec);
                    ref.exists = !ec && fs::exists(st) && !fs::is_directory(st);
                }
                sheet.files.push_back(ref);
            }
            pending_track = -1;
            pending_index0 = 0;
            pending_has_index0 = false;
            pending_pregap = 0;
            last_closed = -1;
            continue;
        }
        long long n = 0;
        const char* tr_rest = keyword(up, "TRACK");
        std::string m;
        size_t mpos = 0;
        if (tr_rest && read_number(tr_rest, &n) && !(m = next_word(std::string(tr_rest), mpos)).empty()) {
            if (m.size() > 31) m.resize(31);
            pending_track = static_cast<int32_t>(n);
            pending_audio = m.find("AUDIO") != std::string::npos;
            pending_size = 0;
            if (pending_audio) pending_size = 2352;
            else if (const size_t slash = m.find('/'); slash != std::string::npos) {
                const long v = std::strtol(m.c_str() + slash + 1, nullptr, 10);
                if (v == 2048 || v == 2336 || v == 2352) pending_size = static_cast<uint32_t>(v);
            }
            pending_index0 = 0;
            pending_has_index0 = false;
            pending_pregap = 0;
            last_closed = -1;
            continue;
        }
        int32_t t = 0;
        if (const char* r = keyword(up, "PREGAP")) {
            if (pending_track > 0 && read_time(r, &t)) pending_pregap = t;
            continue;
        }
        if (const char* r = keyword(up, "POSTGAP")) {
            if (last_closed >= 0 && !sheet.tracks.empty() && sheet.tracks.back().number == last_closed &&
                read_time(r, &t))
                sheet.tracks.back().postgap = t;
            continue;
        }
        if (const char* r = keyword(up, "INDEX")) {
            long long idx = 0;
            if (!read_number(r, &idx) || pending_track <= 0 || sheet.files.empty() || !read_time(r, &t)) continue;
            if (idx == 0) {
                pending_index0 = t;
                pending_has_index0 = true;
            } else if (idx == 1) {
                CueTrackRef tr;
                tr.number = pending_track;
                tr.is_audio = pending_audio;
                tr.file_index = sheet.files.size() - 1;
                tr.index1 = t;
                tr.index0 = pending_index0;
                tr.has_index0 = pending_has_index0;
                tr.pregap = pending_pregap;
                tr.sector_size = pending_size;
                sheet.tracks.push_back(tr);
                last_closed = pending_track;
                pending_track = -1;
            }
        }
    }
    return sheet;
}

}  // namespace CorvaneV4
