// Overlay capture snapshots: regions loaded by DMA, evidence preserved
// before a transfer overwrites executed code, and the snapshot files (the
// capture store, its content-addressed folder and the durable history).
#include "features/overlays/overlay_capture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "features/overlays/overlay_internal.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/fntrace.h"
#include "runtime/core/memory.h"

namespace {

constexpr std::size_t k_path_limit = 768;
constexpr int k_region_cap = 4096;
constexpr u32 k_word_bitmap_words = 0x800000u >> 7;

struct OverlayDmaRegion {
    u32 address, length;
    std::vector<u8> bytes;
    bool has_copy;
};

std::string s_capture_path;
std::mutex& s_commit_mutex = *new std::mutex;  // writers may still hold it at exit
bool s_enabled = false;
bool s_active = false;
std::vector<OverlayDmaRegion> s_entries;
std::atomic<u32> s_snapshot_seq{0};
u64 s_latest_commit_seq = 0;
bool s_history_enabled = false;
std::string s_history_persist_dir, s_history_addendum, s_history_game_id, s_history_session;
u32 s_history_sequence = 0;
u64 s_history_last_sig = 0;
bool s_history_written = false;

bool bit(const u32* bm, u32 phys) { return (bm[phys >> 7] >> ((phys >> 2) & 31u)) & 1u; }

const char k_b64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void put_b64(std::FILE* f, const u8* p, std::size_t n) {
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const u32 v = (u32(p[i]) << 16) | (u32(p[i + 1]) << 8) | p[i + 2];
        std::fputc(k_b64[(v >> 18) & 63], f);
        std::fputc(k_b64[(v >> 12) & 63], f);
        std::fputc(k_b64[(v >> 6) & 63], f);
        std::fputc(k_b64[v & 63], f);
    }
    if (n - i == 1) {
        const u32 v = u32(p[i]) << 16;
        std::fputc(k_b64[(v >> 18) & 63], f);
        std::fputc(k_b64[(v >> 12) & 63], f);
        std::fputs("==", f);
    } else if (n - i == 2) {
        const u32 v = (u32(p[i]) << 16) | (u32(p[i + 1]) << 8);
        std::fputc(k_b64[(v >> 18) & 63], f);
        std::fputc(k_b64[(v >> 12) & 63], f);
        std::fputc(k_b64[(v >> 6) & 63], f);
        std::fputc('=', f);
    }
}

// Words of [lo, hi) whose bit is set in every given bitmap, as addresses | or.
void put_list(std::FILE* f, u32 lo, u32 hi, const u32* a, const u32* b, u32 orv) {
    bool first = true;
    for (u32 w = lo; w < hi; w += 4) {
        if (!bit(a, w) || (b && !bit(b, w))) continue;
        std::fprintf(f, "%s\"0x%08X\"", first ? "" : ", ", w | orv);
        first = false;
    }
}

void write_json_window(std::FILE* f, u32 first_page, u32 end_page, bool* first_object, const u32* page_bits,
                       const u32* dispatch, const u32* segments, const u32* executed, const u8* ram) {
    const u32 ram_size = g_psx_ram_size;
    u32 p = first_page;
    while (p < end_page) {
        if (!((page_bits[p >> 5] >> (p & 31u)) & 1u)) {
            ++p;
            continue;
        }
        u32 e = p;
        while (e < end_page && ((page_bits[e >> 5] >> (e & 31u)) & 1u)) ++e;
        const u32 start = p << 12;
        u32 size = (e - p) << 12;
        u32 guard = 0;
        if (start + size <= ram_size - 4) {
            size += 4;
            guard = 4;
        }
        if (start + size > ram_size) size = ram_size - start;
        bool any = false;
        for (u32 w = start; w < start + size && !any; w += 4) any = bit(executed, w) || bit(dispatch, w);
        if (any) {
            if (!*first_object) std::fputs(",\n", f);
            *first_object = false;
            std::fputs("  {\n    \"schema\": \"corvane overlay capture v3\",\n", f);
            std::fprintf(f, "    \"load_addr\": \"0x%08X\",\n", (start & g_psx_ram_mask & 0x7FF000u) | 0x80000000u);
            std::fprintf(f, "    \"size\": %u,\n    \"guard_bytes\": %u,\n    \"bytes_b64\": \"", size, guard);
            put_b64(f, ram + start, size);
            std::fputs("\",\n    \"executed_pcs\": [", f);
            put_list(f, start, start + size, executed, nullptr, 0x80000000u);
            std::fputs("],\n    \"dispatch_entry_pcs\": [", f);
            put_list(f, start, start + size, dispatch, nullptr, 0x80000000u);
            std::fputs("],\n    \"dispatch_entry_segments\": {", f);
            const char* names[3] = {"kuseg", "kseg0", "kseg1"};
            const u32 ors[3] = {0, 0x80000000u, 0xA0000000u};
            for (int s = 0; s < 3; ++s) {
                std::fprintf(f, "%s\"%s\": [", s ? ", " : "", names[s]);
                put_list(f, start, start + size, dispatch, segments + static_cast<std::size_t>(s) * k_word_bitmap_words,
                         ors[s]);
                std::fputs("]", f);
            }
            std::fputs("},\n    \"function_entry_pcs\": [],\n    \"seeds\": [", f);
            put_list(f, start, start + size, dispatch, nullptr, 0x80000000u);
            std::fputs("]\n  }", f);
        }
        p = e;
    }
}

bool read_file(const std::string& path, std::vector<u8>* out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out->clear();
    u8 buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Copies bytes to tmp, syncs it and renames it over target.
bool write_replace(const std::string& target, const std::string& tmp, const std::vector<u8>& bytes) {
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w <= 0) break;
        done += static_cast<std::size_t>(w);
    }
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok || std::rename(tmp.c_str(), target.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

std::string folder_of(const std::string& p) {
    const std::size_t s = p.find_last_of("/\\");
    return s == std::string::npos ? std::string(".") : p.substr(0, s).substr(0, 511);
}

void append_addendum(const std::string& line) {
    struct stat st {};
    bool need_nl = false;
    if (::stat(s_history_addendum.c_str(), &st) == 0 && st.st_size > 0) {
        std::FILE* r = std::fopen(s_history_addendum.c_str(), "rb");
        if (r) {
            std::fseek(r, -1, SEEK_END);
            need_nl = std::fgetc(r) != '\n';
            std::fclose(r);
        }
    }
    std::FILE* f = std::fopen(s_history_addendum.c_str(), "ab");
    bool ok = f != nullptr;
    if (ok) {
        if (need_nl) std::fputc('\n', f);
        std::fputs(line.c_str(), f);
        std::fputc('\n', f);
        ok = std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
        ok = (std::fclose(f) == 0) && ok;
    }
    if (!ok) std::fprintf(stderr, "corvane: failed to append overlay capture history %s\n", s_history_addendum.c_str());
}

// The snapshot array with every whitespace character outside strings removed.
std::string compact(const std::vector<u8>& json) {
    std::string out;
    bool in_string = false, escaped = false;
    for (u8 c : json) {
        if (in_string) {
            out += static_cast<char>(c);
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
            out += '"';
        } else if (c != ' ' && c != '\n' && c != '\t' && c != '\r' && c != '\v' && c != '\f') {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void history_enter(const std::string& entry, const std::vector<u8>& json, u64 hash, const char* reason) {
    if (s_history_written && hash == s_history_last_sig) return;
    ++s_history_sequence;
    const char* why = reason && *reason ? reason : "snapshot";
    char head[512];
    bool copied = false;
    std::string hist;
    if (!s_history_persist_dir.empty()) {
        char name[1200];
        std::snprintf(name, sizeof name, "%s/%s_%s_%04u_%016llX.json", s_history_persist_dir.c_str(),
                      s_history_game_id.c_str(), s_history_session.c_str(), s_history_sequence,
                      static_cast<unsigned long long>(hash));
        hist = name;
        char tmp[1300];
        std::snprintf(tmp, sizeof tmp, "%s.tmp-p%d", name, static_cast<int>(::getpid()));
        copied = write_replace(hist, tmp, json);
        if (!copied) std::fprintf(stderr, "corvane: failed to persist overlay capture snapshot %s\n", name);
    }
    (void)entry;
    std::string line;
    if (copied) {
        std::snprintf(head, sizeof head,
                      "{\"schema\":\"corvane overlay capture addendum v2\",\"game\":\"%s\",\"session\":\"%s\","
                      "\"sequence\":%u,\"reason\":\"%s\",\"fnv64\":\"%016llX\",\"snapshot\":\"",
                      s_history_game_id.c_str(), s_history_session.c_str(), s_history_sequence, why,
                      static_cast<unsigned long long>(hash));
        line = head;
        for (char c : hist) {
            char u[8];
            if (static_cast<unsigned char>(c) < 0x20) {
                std::snprintf(u, sizeof u, "\\u%04X", static_cast<unsigned char>(c));
                line += u;
            } else {
                if (c == '"' || c == '\\') line += '\\';
                line += c;
            }
        }
        line += "\"}";
    } else {
        std::snprintf(head, sizeof head,
                      "{\"schema\":\"corvane overlay capture addendum v1\",\"game\":\"%s\",\"session\":\"%s\","
                      "\"sequence\":%u,\"reason\":\"%s\",\"fnv64\":\"%016llX\",\"captures\":",
                      s_history_game_id.c_str(), s_history_session.c_str(), s_history_sequence, why,
                      static_cast<unsigned long long>(hash));
        line = head + compact(json) + "}";
    }
    append_addendum(line);
    if (copied || s_history_persist_dir.empty()) {
        s_history_last_sig = hash;
        s_history_written = true;
    }
}

}  // namespace

u64 overlay_capture_fnv(const u8* data, std::size_t size, u64 h) {
    for (std::size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 0x100000001B3ull;
    }
    return h;
}

int overlay_capture_set_path(const char* path) {
    const std::string p = path && *path ? path : "overlay_captures.json";
    if (p.size() >= k_path_limit) {
        std::fprintf(stderr, "corvane: overlay capture path is too long (%zu bytes)\n", p.size());
        return 0;
    }
    s_capture_path = p;
    preserve_writer_start();
    return 1;
}
const std::string& overlay_capture_configured_path() { return s_capture_path; }
void overlay_capture_set_enabled(int on) { s_enabled = on != 0; }
int overlay_capture_count() { return static_cast<int>(s_entries.size()); }
int overlay_capture_active() { return s_active ? 1 : 0; }

void overlay_capture_configure_history(int on, const char* folder, const char* game_id) {
    s_history_enabled = on != 0;
    s_history_persist_dir.clear();
    s_history_sequence = 0;
    s_history_last_sig = 0;
    s_history_written = false;
    std::string id = game_id && *game_id ? game_id : "UNKNOWN";
    id = id.substr(0, 63);
    for (char& c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
    s_history_game_id = id;
    if (folder && *folder) s_history_persist_dir = std::string(folder).substr(0, 599);
    s_history_addendum = folder_of(s_capture_path) + "/overlay_captures.addendum.jsonl";
    char ts[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    gmtime_r(&now, &tm);
    std::strftime(ts, sizeof ts, "%Y%m%dT%H%M%SZ", &tm);
    char session[64];
    std::snprintf(session, sizeof session, "%s-p%d", ts, static_cast<int>(::getpid()));
    s_history_session = session;
    if (s_history_enabled)
        std::printf("corvane: durable overlay capture history enabled (%s%s%s)\n", s_history_addendum.c_str(),
                    s_history_persist_dir.empty() ? "" : "; immutable dir=", s_history_persist_dir.c_str());
}

void overlay_capture_on_dma(u32 address, u32 length, const u8* data) {
    if (!length || !s_enabled || !data) return;
    if (!s_active) {
        if (!fntrace_is_game_started()) return;
        s_active = true;
    }
    for (OverlayDmaRegion& r : s_entries) {
        if (r.address != address) continue;
        if (r.length == length && r.has_copy && std::memcmp(r.bytes.data(), data, length) == 0) return;
        try {
            r.bytes.assign(data, data + length);
        } catch (...) {
            return;
        }
        r.length = length;
        r.has_copy = true;
        return;
    }
    if (s_entries.size() >= k_region_cap) return;
    try {
        s_entries.push_back({address, length, std::vector<u8>(data, data + length), true});
    } catch (...) {
        return;
    }
}

void capture_executed_pages(u32* out, u32 words, const u32* executed, u32 start, u32 end, int extend) {
    std::memset(out, 0, words * sizeof(u32));
    if (end > g_psx_ram_size) end = g_psx_ram_size;
    if (start >= end) return;
    u32 first = start >> 12, last = (end - 1) >> 12;
    if (extend) {
        if (first > 0) --first;
        if (((last + 1) << 12) < g_psx_ram_size) ++last;
    }
    for (u32 p = first; p <= last && p < words * 32; ++p) {
        const u32* w = executed + p * 32;  // 1,024 words of a page: 32 bitmap words
        bool any = false;
        for (int i = 0; i < 32 && !any; ++i) any = w[i] != 0;
        if (any) out[p >> 5] |= 1u << (p & 31u);
    }
}

OverlayCaptureSnapshot* capture_snapshot_create(u32 start, u32 end) {
    if (!g_psx_ram) return nullptr;
    OverlayCaptureSnapshot* s = nullptr;
    try {
        s = new OverlayCaptureSnapshot;
        s->ram.assign(g_psx_ram, g_psx_ram + g_psx_ram_size);
        s->dispatch_bits.assign(g_dirty_ram_dispatch_pc_bitmap, g_dirty_ram_dispatch_pc_bitmap + k_word_bitmap_words);
        s->segment_bits.resize(3 * k_word_bitmap_words);
        for (int k = 0; k < 3; ++k)
            std::memcpy(s->segment_bits.data() + k * k_word_bitmap_words, g_dirty_ram_dispatch_seg_bitmap[k],
                        k_word_bitmap_words * sizeof(u32));
        s->executed_bits.assign(g_dirty_ram_exec_pc_bitmap, g_dirty_ram_exec_pc_bitmap + k_word_bitmap_words);
        s->word_count = dirty_ram_get_bitmap_word_count();
        s->page_bits.assign(s->word_count, 0);
    } catch (...) {
        delete s;
        return nullptr;
    }
    capture_executed_pages(s->page_bits.data(), s->word_count, s->executed_bits.data(), start, end, 1);
    s->sequence = ++s_snapshot_seq;
    return s;
}

OverlayCaptureSnapshot* capture_snapshot_copy(const OverlayCaptureSnapshot& s) {
    try {
        auto* c = new OverlayCaptureSnapshot(s);
        c->next = nullptr;
        return c;
    } catch (...) {
        return nullptr;
    }
}

u64 write_and_commit_snapshot(u32 word_count, const u32* page_bits, const u32* dispatch, const u32* segments,
                              const u32* executed, const u8* ram, const char* reason, u64 sequence) {
    if (s_capture_path.empty()) return 0;
    char tmp[k_path_limit + 64];
    std::snprintf(tmp, sizeof tmp, "%s.%lu.%llu.tmp", s_capture_path.c_str(), static_cast<unsigned long>(::getpid()),
                  static_cast<unsigned long long>(sequence));
    std::FILE* f = std::fopen(tmp, "wb");
    if (!f) return 0;
    std::fputs("[\n", f);
    bool first = true;
    const u32 pages = word_count * 32;
    u32 floor_page = g_overlay_region_floor >> 12;
    if (floor_page < 16) floor_page = 16;
    if (floor_page > pages) floor_page = pages;
    write_json_window(f, 0, 16 < pages ? 16 : pages, &first, page_bits, dispatch, segments, executed, ram);
    write_json_window(f, 16, floor_page, &first, page_bits, dispatch, segments, executed, ram);
    write_json_window(f, floor_page, pages, &first, page_bits, dispatch, segments, executed, ram);
    std::fputs("\n]\n", f);
    bool ok = !std::ferror(f) && std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
    ok = (std::fclose(f) == 0) && ok;
    std::vector<u8> json;
    if (!ok || !read_file(tmp, &json)) {
        std::remove(tmp);
        return 0;
    }
    const u64 hash = overlay_capture_fnv(json.data(), json.size(), OVL_CAPTURE_FNV_START);
    if (!hash) {
        std::remove(tmp);
        return 0;
    }
    bool entry_ok = false;
    std::string entry;
    {
        std::lock_guard<std::mutex> g(s_commit_mutex);
        const std::string folder = s_capture_path + ".d";
        ::mkdir(folder.c_str(), 0755);
        for (u32 suffix = 0; suffix < 1000000; ++suffix) {
            char name[k_path_limit + 64];
            if (!suffix) std::snprintf(name, sizeof name, "%s/%016llX.json", folder.c_str(), static_cast<unsigned long long>(hash));
            else std::snprintf(name, sizeof name, "%s/%016llX-%u.json", folder.c_str(), static_cast<unsigned long long>(hash), suffix);
            std::vector<u8> have;
            if (read_file(name, &have)) {
                if (have == json) {
                    entry = name;
                    entry_ok = true;
                    break;
                }
                continue;
            }
            entry = name;
            char etmp[k_path_limit + 128];
            std::snprintf(etmp, sizeof etmp, "%s.%lu.%llu.tmp", name, static_cast<unsigned long>(::getpid()),
                          static_cast<unsigned long long>(sequence));
            entry_ok = write_replace(entry, etmp, json);
            if (!entry_ok) std::fprintf(stderr, "corvane: ERROR: additive capture history write failed: %s\n", name);
            break;
        }
        if (sequence < s_latest_commit_seq) {
            std::remove(tmp);
        } else if (std::rename(tmp, s_capture_path.c_str()) == 0) {
            s_latest_commit_seq = sequence;
        } else {
            std::remove(tmp);
            std::fprintf(stderr, "corvane: ERROR: latest capture write failed: %s\n", s_capture_path.c_str());
        }
    }
    if (!entry_ok) return 0;
    if (s_history_enabled) history_enter(entry, json, hash, reason);
    return hash;
}

u64 overlay_capture_write_current(const char* reason, u32 start, u32 end, int extend) {
    if (!s_active || !g_psx_ram) return 0;
    const u32 words = dirty_ram_get_bitmap_word_count();
    std::vector<u32> pages(words, 0);
    capture_executed_pages(pages.data(), words, g_dirty_ram_exec_pc_bitmap, start, end, extend);
    std::vector<u32> segments(3 * k_word_bitmap_words);
    for (int k = 0; k < 3; ++k)
        std::memcpy(segments.data() + k * k_word_bitmap_words, g_dirty_ram_dispatch_seg_bitmap[k],
                    k_word_bitmap_words * sizeof(u32));
    return write_and_commit_snapshot(words, pages.data(), g_dirty_ram_dispatch_pc_bitmap, segments.data(),
                                     g_dirty_ram_exec_pc_bitmap, g_psx_ram, reason, ++s_snapshot_seq);
}

u64 overlay_capture_write_json() { return overlay_capture_write_current("shutdown-or-manual", 0, g_psx_ram_size, 0); }

void overlay_capture_before_dma(u32 address, u32 length) {
    if (!length || !s_enabled || !s_active || !g_psx_ram) return;
    const u32 start = address & g_psx_ram_mask & 0x7FFFFFu;
    if (start >= g_psx_ram_size) return;
    const u64 sum = u64(start) + length;
    const u32 end = static_cast<u32>((sum > g_psx_ram_size ? g_psx_ram_size : sum) - 1);
    const u32 lo = (start >> 12) << 12, hi = ((end >> 12) + 1) << 12;
    bool any = false;
    for (u32 w = lo >> 7; w < (hi >> 7) && !any; ++w) any = g_dirty_ram_exec_pc_bitmap[w] != 0;
    if (!any) return;
    OverlayCaptureSnapshot* s = preserve_writer_start() ? capture_snapshot_create(lo, hi) : nullptr;
    if (s) {
        preserve_writer_queue(s);
    } else if (!overlay_capture_write_current("preserve-sync-fallback", lo, hi, 1)) {
        std::fprintf(stderr, "corvane: ERROR: could not preserve outgoing overlay evidence; discarding stale epoch\n");
    }
    const std::size_t from = lo >> 7, count = (hi - lo) >> 7;
    std::memset(g_dirty_ram_exec_pc_bitmap + from, 0, count * sizeof(u32));
    std::memset(g_dirty_ram_dispatch_pc_bitmap + from, 0, count * sizeof(u32));
    for (auto& seg : g_dirty_ram_dispatch_seg_bitmap) std::memset(seg + from, 0, count * sizeof(u32));
    for (u32 p = lo >> 12; p < hi >> 12; ++p) g_dirty_ram_exec_page_bitmap[p >> 5] &= ~(1u << (p & 31u));
}
