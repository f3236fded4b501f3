// Range manifests of overlay libraries, library file names and the loader's
// last message.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "features/overlays/overlay_internal.h"

namespace {

char s_last_msg[256];

constexpr std::size_t k_line_keep = 159;
constexpr std::size_t k_line_limit = 128;
constexpr const char* k_provenance_prefix = "# corvane overlay provenance ";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the next blank-separated token as 1..max_digits hexadecimal digits.
// Returns 1 and advances, 0 for a missing or malformed number.
int read_hex(const char*& p, const char* end, int max_digits, u64* out) {
    while (p < end && is_blank(*p)) ++p;
    const char* b = p;
    while (p < end && !is_blank(*p)) ++p;
    const long n = p - b;
    if (n < 1 || n > max_digits) return 0;
    u64 v = 0;
    for (const char* q = b; q < p; ++q) {
        const int d = hex_digit(*q);
        if (d < 0) return 0;
        v = (v << 4) | static_cast<u64>(d);
    }
    *out = v;
    return 1;
}

// Nothing but blanks up to the end.
bool rest_blank(const char* p, const char* end) {
    while (p < end && is_blank(*p)) ++p;
    return p == end;
}

struct ManifestReader {
    std::vector<OverlayManifestEntry> entries;
    bool invalid = false;
    bool seen_segment = false, seen_pair = false, seen_provenance = false;
    int provenance = 0;
    u32 segment = OVL_SEG_KSEG0;
    u64 pair_id = 0;
    bool has_pair = false;

    void line(const char* s, std::size_t len, bool overlong) {
        if (overlong) {
            invalid = true;
            return;
        }
        std::size_t before_cr = len;
        for (std::size_t i = 0; i < len; ++i) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            if (c == 0 || c >= 0x80) {
                invalid = true;
                return;
            }
            if (c == '\r' && before_cr == len) before_cr = i;
        }
        if (before_cr > k_line_limit) {
            invalid = true;
            return;
        }
        const std::size_t plen = std::strlen(k_provenance_prefix);
        if (len >= plen && std::memcmp(s, k_provenance_prefix, plen) == 0) {
            std::size_t rl = len - plen;
            if (rl && s[plen + rl - 1] == '\r') --rl;
            const char* r = s + plen;
            int v = -1;
            if (rl == 9 && std::memcmp(r, "hosted-v1", 9) == 0) v = 1;
            else if (rl == 9 && std::memcmp(r, "orphan-v1", 9) == 0) v = 2;
            provenance = seen_provenance ? -1 : v;
            seen_provenance = true;
            return;
        }
        const char* p = s;
        const char* end = s + len;
        while (p < end && is_blank(*p)) ++p;
        if (p == end) return;
        const char k = *p;
        if (k != 'F' && k != 'P' && k != 'R' && k != 'S') return;
        if (p + 1 < end && !is_blank(p[1])) return;
        ++p;
        u64 a = 0, b = 0;
        switch (k) {
        case 'S':
            if (seen_segment || !entries.empty() || !read_hex(p, end, 8, &a) || !rest_blank(p, end) ||
                (a != OVL_SEG_KUSEG && a != OVL_SEG_KSEG0 && a != OVL_SEG_KSEG1)) {
                invalid = true;
                return;
            }
            seen_segment = true;
            segment = static_cast<u32>(a);
            return;
        case 'P':
            if (seen_pair || !read_hex(p, end, 16, &a) || !rest_blank(p, end)) {
                invalid = true;
                return;
            }
            seen_pair = has_pair = true;
            pair_id = a;
            return;
        case 'F': {
            if (!read_hex(p, end, 8, &a) || !read_hex(p, end, 8, &b) || !rest_blank(p, end) ||
                (static_cast<u32>(a) & 0xE0000000u) != segment) {
                invalid = true;
                return;
            }
            OverlayManifestEntry e{};
            e.entry = static_cast<u32>(a);
            e.crc = static_cast<u32>(b);
            e.present = 1;
            entries.push_back(e);
            return;
        }
        default: {  // 'R'
            if (!read_hex(p, end, 8, &a) || !read_hex(p, end, 8, &b) || !rest_blank(p, end)) {
                invalid = true;
                return;
            }
            if (entries.empty()) return;
            OverlayManifestEntry& e = entries.back();
            if (e.count >= OVL_MAX_RANGES || b == 0) {
                invalid = true;
                return;
            }
            e.start[e.count] = static_cast<u32>(a);
            e.length[e.count] = static_cast<u32>(b);
            ++e.count;
            return;
        }
        }
    }

    bool accepted() const {
        if (invalid || entries.empty() || !man_structurally_valid(&entries.back())) return false;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const OverlayManifestEntry& e = entries[i];
            if (!e.present || e.count < 1) return false;
            const u32 pe = e.entry & 0x1FFFFFFFu;
            bool inside = false;
            for (int r = 0; r < e.count; ++r) {
                const u32 ps = e.start[r] & 0x1FFFFFFFu;
                if (ps > 0x7FFFFFu || u64(ps) + e.length[r] > 0x800000u) return false;
                if (pe >= ps && u64(pe) < u64(ps) + e.length[r]) inside = true;
            }
            if (!inside) return false;
            for (std::size_t j = 0; j < i; ++j)
                if ((entries[j].entry & 0x1FFFFFFFu) == pe) return false;
        }
        return true;
    }
};

OverlayManifestEntry* finish(ManifestReader& m, int* count, u64* pair_id, int* has_pair_id, int* provenance,
                             u32* segment) {
    if (pair_id && m.has_pair) *pair_id = m.pair_id;
    if (has_pair_id && m.has_pair) *has_pair_id = 1;
    if (!m.accepted()) return nullptr;
    auto* out = static_cast<OverlayManifestEntry*>(std::malloc(m.entries.size() * sizeof(OverlayManifestEntry)));
    if (!out) return nullptr;
    std::memcpy(out, m.entries.data(), m.entries.size() * sizeof(OverlayManifestEntry));
    *count = static_cast<int>(m.entries.size());
    *segment = m.segment;
    if (provenance) *provenance = m.provenance;
    return out;
}

void start(int* count, u64* pair_id, int* has_pair_id, int* provenance, u32* segment) {
    *count = 0;
    *segment = OVL_SEG_KSEG0;
    if (pair_id) *pair_id = 0;
    if (has_pair_id) *has_pair_id = 0;
    if (provenance) *provenance = 0;
}

}  // namespace

OverlayManifestEntry* parse_manifest_bytes(const char* data, std::size_t size, int* count, u64* pair_id,
                                           int* has_pair_id, int* provenance, u32* segment) {
    start(count, pair_id, has_pair_id, provenance, segment);
    ManifestReader m;
    std::size_t i = 0;
    while (i < size) {
        std::size_t j = i;
        while (j < size && data[j] != '\n') ++j;
        const std::size_t len = j - i;
        m.line(data + i, len > k_line_keep ? k_line_keep : len, len > k_line_keep);
        i = j + 1;
    }
    return finish(m, count, pair_id, has_pair_id, provenance, segment);
}

OverlayManifestEntry* parse_manifest(const char* path, int* count, u64* pair_id, int* has_pair_id, int* provenance,
                                     u32* segment) {
    start(count, pair_id, has_pair_id, provenance, segment);
    if (!path) return nullptr;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return nullptr;
    ManifestReader m;
    m.entries.reserve(1024);
    char buf[k_line_keep];
    for (;;) {
        std::size_t len = 0;
        bool overlong = false, any = false;
        int c;
        while ((c = std::fgetc(f)) != EOF) {
            any = true;
            if (c == '\n') break;
            if (len < k_line_keep) buf[len++] = static_cast<char>(c);
            else overlong = true;
        }
        if (!any) break;
        m.line(buf, len, overlong);
        if (c == EOF) break;
    }
    std::fclose(f);
    return finish(m, count, pair_id, has_pair_id, provenance, segment);
}

int man_structurally_valid(const OverlayManifestEntry* e) {
    if (!e || !e->present || e->count < 1 || e->count > OVL_MAX_RANGES) return 0;
    const u32 seg = e->entry >> 29;
    if (seg != 0 && seg != 4 && seg != 5) return 0;
    const u32 pe = e->entry & 0x1FFFFFFFu;
    if (pe >= 0x800000u || (pe & 3u)) return 0;
    bool inside = false;
    for (int r = 0; r < e->count; ++r) {
        const u32 s = e->start[r], l = e->length[r];
        if (s < 0x80000000u || s > 0x807FFFFFu || (s & 3u)) return 0;
        if (l < 4 || (l & 3u)) return 0;
        const u64 ps = s - 0x80000000u;
        if (ps + l > 0x800000u) return 0;
        for (int q = 0; q < r; ++q) {
            const u64 qs = e->start[q] - 0x80000000u;
            if (ps < qs + e->length[q] && qs < ps + l) return 0;
        }
        if (pe >= ps && u64(pe) + 4 <= ps + l) inside = true;
    }
    return inside ? 1 : 0;
}

int parse_hex8(const char* text, u32* out) {
    if (!text) return 0;
    u32 v = 0;
    for (int i = 0; i < 8; ++i) {
        const int d = hex_digit(text[i]);
        if (d < 0) return 0;
        v = (v << 4) | static_cast<u32>(d);
    }
    if (out) *out = v;
    return 1;
}

int psx_overlay_cache_name_parse(const char* name, u32* region, u32* crc) {
    if (!name) return 0;
    const std::size_t n = std::strlen(name);
    if (n != 20 && n != 29) return 0;
    if (name[8] != '_' || std::strcmp(name + n - 3, ".so") != 0) return 0;
    u32 r = 0, c = 0, x = 0;
    if (!parse_hex8(name, &r) || !parse_hex8(name + 9, &c)) return 0;
    if (n == 29 && (name[17] != '_' || !parse_hex8(name + 18, &x))) return 0;
    if (region) *region = r;
    if (crc) *crc = c;
    return 1;
}

std::string overlay_manifest_path(const std::string& p) {
    if (p.size() < 3 || p.compare(p.size() - 3, 3, ".so") != 0) return {};
    return p.substr(0, p.size() - 3) + ".ranges";
}

void loader_log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(s_last_msg, sizeof s_last_msg, fmt, ap);
    va_end(ap);
}

const char* overlay_loader_last_msg() { return s_last_msg; }

int overlay_path_same(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = *a, y = *b;
        if (x == '\\') x = '/';
        if (y == '\\') y = '/';
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return 0;
        if (!x) return 1;
    }
}
