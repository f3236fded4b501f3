// Queries on a resident pack, the guest-memory digest check, the ring of
// reads served from packs and the two JSON reports.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "features/mods/mod_plugin_api.h"
#include "features/mods/resident/resident_pack.h"
#include "features/mods/resident/resident_records.h"
#include "runtime/cdrom/digest.h"
#include "runtime/core/cycles.h"
#include "runtime/core/scheduler_services.h"

namespace {

using CorvaneV4::kResidentEventSlots;
using CorvaneV4::kResidentSector;

struct Event {
    std::uint64_t seq, frame, cycle;
    const char* op;
    std::int32_t file;
    std::uint32_t lba, bytes, served;
};

Event g_events[kResidentEventSlots];
std::uint64_t g_event_total = 0;

void json_string(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

int copy_out(const std::string& text, char* out, std::uint32_t out_size) {
    if (!out || text.size() >= out_size) return 0;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 1;
}

}  // namespace

namespace CorvaneV4 {
void resident_events_reset_for_test() {
    std::memset(g_events, 0, sizeof g_events);
    g_event_total = 0;
}
}  // namespace CorvaneV4

extern "C" {

std::uint32_t psx_resident_file_count(const PSXResidentPack* pack) {
    return pack ? static_cast<std::uint32_t>(pack->files.size()) : 0;
}

const std::uint8_t* psx_resident_file(const PSXResidentPack* pack, std::uint32_t index, std::uint32_t* size,
                                      std::uint32_t* stored) {
    if (!pack || index >= pack->files.size()) return nullptr;
    const auto& f = pack->files[index];
    if (size) *size = f.size;
    if (stored) *stored = f.stored;
    return pack->data.data() + pack->blobs[f.blob].offset;
}

std::uint32_t psx_resident_file_lba(const PSXResidentPack* pack, std::uint32_t index) {
    return pack && index < pack->files.size() ? pack->files[index].lba : 0;
}

std::uint32_t psx_resident_file_stock(const PSXResidentPack* pack, std::uint32_t index) {
    return pack && index < pack->files.size() ? pack->files[index].stock : 0;
}

std::uint32_t psx_resident_modified_files(const PSXResidentPack* pack) { return pack ? pack->modified : 0; }

const std::uint8_t* psx_resident_find_lba(const PSXResidentPack* pack, std::uint32_t lba, std::uint32_t length,
                                          std::uint32_t* file) {
    if (!pack || pack->files.empty()) return nullptr;
    const auto& idx = pack->lba_index;
    const auto after = std::upper_bound(idx.begin(), idx.end(), lba, [&](std::uint32_t v, std::uint32_t i) {
        return v < pack->files[i].lba;
    });
    if (after == idx.begin()) return nullptr;
    const std::uint32_t i = *(after - 1);
    const auto& f = pack->files[i];
    const std::uint64_t offset = static_cast<std::uint64_t>(lba - f.lba) * kResidentSector;
    if (offset > f.stored || length > f.stored - offset) return nullptr;
    if (file) *file = i;
    return pack->data.data() + pack->blobs[f.blob].offset + offset;
}

std::uint32_t psx_resident_derived_count(const PSXResidentPack* pack) {
    return pack ? static_cast<std::uint32_t>(pack->derived.size()) : 0;
}

const std::uint8_t* psx_resident_derived(const PSXResidentPack* pack, std::uint32_t index, std::uint32_t* file,
                                         std::uint32_t* kind, std::uint8_t* tag, std::uint32_t* size) {
    if (!pack || index >= pack->derived.size()) return nullptr;
    const auto& d = pack->derived[index];
    if (file) *file = d.file;
    if (kind) *kind = d.kind;
    if (tag) std::memcpy(tag, d.tag, 16);
    if (size) *size = pack->blobs[d.blob].size;
    return pack->data.data() + pack->blobs[d.blob].offset;
}

int psx_resident_guest_ranges_match(const PSXResidentGuestRange* ranges, std::uint32_t count, const char* hex) {
    if (!count || !ranges || !hex) return 0;
    PsxSha256Ctx ctx;
    psx_sha256_init(&ctx);
    for (std::uint32_t r = 0; r < count; ++r) {
        if (ranges[r].end < ranges[r].start) return 0;
        std::uint8_t chunk[256];
        for (std::uint32_t a = ranges[r].start; a < ranges[r].end;) {
            const std::uint32_t n = std::min<std::uint32_t>(256, ranges[r].end - a);
            for (std::uint32_t i = 0; i < n; ++i) chunk[i] = static_cast<std::uint8_t>(psx_mod_read_byte(a + i));
            psx_sha256_update(&ctx, chunk, n);
            a += n;
        }
    }
    std::uint8_t digest[32];
    psx_sha256_final(&ctx, digest);
    char text[65];
    for (int i = 0; i < 32; ++i) std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
    return std::strlen(hex) == 64 && std::strcmp(hex, text) == 0 ? 1 : 0;
}

int psx_resident_record(const char* op, std::int32_t file, std::uint32_t lba, std::uint32_t bytes, int served) {
    const std::uint64_t seq = g_event_total++;
    g_events[seq % kResidentEventSlots] = {seq,  s_frame_count, psx_get_cycle_count(), op && *op ? op : "?",
                                           file, lba,           bytes,                 served ? 1u : 0u};
    return served ? 1 : 0;
}

int psx_resident_status_json(char* out, std::uint32_t out_size) {
    std::string text = "[";
    bool first = true;
    for (const auto& r : CorvaneV4::resident_records()) {
        if (!first) text += ',';
        first = false;
        text += "{\"title\":";
        json_string(text, r.title);
        text += ",\"format\":";
        json_string(text, r.format);
        text += ",\"state\":";
        json_string(text, r.state);
        text += ",\"error\":";
        json_string(text, r.error);
        text += ",\"path\":";
        json_string(text, r.path);
        const PSXResidentPack* p = r.pack.get();
        char nums[200];
        std::snprintf(nums, sizeof nums, ",\"files\":%u,\"modified\":%u,\"derived\":%u,\"blobs\":%u,\"bytes\":%llu,\"ms\":%.1f}",
                      p ? static_cast<unsigned>(p->files.size()) : 0u, p ? p->modified : 0u,
                      p ? static_cast<unsigned>(p->derived.size()) : 0u, p ? static_cast<unsigned>(p->blobs.size()) : 0u,
                      p ? static_cast<unsigned long long>(p->data.size()) : 0ull, r.ms);
        text += nums;
    }
    text += "]";
    return copy_out(text, out, out_size);
}

int psx_resident_events_json(char* out, std::uint32_t out_size, std::uint64_t first_frame, std::uint64_t last_frame,
                             std::uint32_t most) {
    const std::uint64_t span = std::min<std::uint64_t>(g_event_total, kResidentEventSlots);
    std::vector<const Event*> kept;
    for (std::uint64_t k = 0; k < span && kept.size() < most; ++k) {
        const Event& e = g_events[(g_event_total - 1 - k) % kResidentEventSlots];
        if (e.frame >= first_frame && e.frame <= last_frame) kept.push_back(&e);
    }
    char head[96];
    std::snprintf(head, sizeof head, "{\"total\":%llu,\"capacity\":%u,\"entries\":[",
                  static_cast<unsigned long long>(g_event_total), kResidentEventSlots);
    std::string text = head;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        const Event& e = **it;
        char nums[96];
        std::snprintf(nums, sizeof nums, "{\"seq\":%llu,\"frame\":%llu,\"cycle\":%llu,\"op\":",
                      static_cast<unsigned long long>(e.seq), static_cast<unsigned long long>(e.frame),
                      static_cast<unsigned long long>(e.cycle));
        text += nums;
        json_string(text, e.op);
        std::snprintf(nums, sizeof nums, ",\"file\":%d,\"lba\":%u,\"bytes\":%u,\"served\":%u}", e.file, e.lba, e.bytes,
                      e.served);
        text += nums;
        if (it + 1 != kept.rend()) text += ',';
    }
    text += "]}";
    return copy_out(text, out, out_size);
}

}  // extern "C"
