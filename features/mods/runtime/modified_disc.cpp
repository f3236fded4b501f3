// The modified disc: sectors that plug-ins append after the mounted image,
// a replacement CD audio track list, and the committed plan's disc writes
// and overlays applied to every sector the drive reads.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "features/mods/mod_plugin_api.h"
#include "features/mods/mod_runtime.h"
#include "features/mods/runtime/runtime_internal.h"
#include "runtime/cdrom/iso_reader.h"

namespace fs = std::filesystem;

namespace CorvaneV4 {
namespace {

constexpr std::uint32_t kExtentSector = 2336;   // Mode 2 sector without sync and header
constexpr std::uint32_t kRawSector = 2352;
constexpr std::uint32_t kUserSector = 2048;
constexpr std::uint32_t kExtentLimit = 449850;  // end of the last extent, exclusive
constexpr std::uint32_t kAudioLimit = 449849;   // end of the last audio track, exclusive
constexpr std::uint32_t kMaxAudioTracks = 98;   // track numbers 2 to 99
constexpr std::int32_t kMaxImageTracks = 99;

using Index = std::map<std::uint32_t, std::vector<std::uint64_t>>;

// One pass over a sector in one space: guards, writes, then overlays.
// False when a guard failed (nothing of this pass is applied).
bool patch_pass(RuntimeMods& s, std::uint32_t lba, const Index& writes, const Index& overlays, std::uint8_t* buf,
                std::uint32_t len) {
    const std::uint64_t p = static_cast<std::uint64_t>(lba) * len;
    const auto w = writes.find(lba);
    if (w != writes.end()) {
        for (std::uint64_t i : w->second) {
            const ModResolution::Write& wr = s.plan.writes[i];
            if (wr.address < p || wr.address + wr.expected.size() > p + len) continue;
            const std::uint64_t at = wr.address - p;
            if (std::memcmp(buf + at, wr.expected.data(), wr.expected.size()) != 0) {
                std::fprintf(stderr,
                             "corvane: disc mod plan %s rejected at LBA %u+%zu (expected-byte guard failed; disc "
                             "overlay disabled)\n",
                             s.plan.fingerprint.c_str(), lba, static_cast<std::size_t>(at));
                s.disc_patches_rejected = true;
                return false;
            }
        }
        for (std::uint64_t i : w->second) {
            const ModResolution::Write& wr = s.plan.writes[i];
            if (wr.address < p || wr.address + wr.expected.size() > p + len) continue;
            const std::uint64_t at = wr.address - p;
            if (wr.fields.empty()) {
                if (at + wr.replace.size() <= len) std::memcpy(buf + at, wr.replace.data(), wr.replace.size());
                continue;
            }
            for (const ModResolution::Write::Field& f : wr.fields)
                if (at + f.offset + f.bytes.size() <= len) std::memcpy(buf + at + f.offset, f.bytes.data(), f.bytes.size());
        }
    }
    const auto o = overlays.find(lba);
    if (o != overlays.end()) {
        for (std::uint64_t j : o->second) {
            const ModResolution::Overlay& ov = s.plan.overlays[j];
            const std::uint64_t from = std::max<std::uint64_t>(ov.offset, p);
            const std::uint64_t to = std::min<std::uint64_t>(ov.offset + ov.payload.size(), p + len);
            if (from < to) std::memcpy(buf + (from - p), ov.payload.data() + (from - ov.offset), to - from);
        }
    }
    return true;
}

bool hooks_on(const RuntimeMods& s) { return s.disc_patches_enabled; }

std::uint8_t bcd(std::uint32_t v) { return static_cast<std::uint8_t>((v / 10) * 16 + v % 10); }

bool resource_bytes(const char* id, const std::uint8_t** data, std::uint64_t* size) {
    return psx_mod_current_resource_bytes(id, data, size) != 0;
}

// One audio track at the end of the replacement list; false when refused.
bool append_audio_track(RuntimeMods& s, std::uint32_t count, std::uint32_t source_lba, const std::uint8_t* data,
                        std::uint32_t* start_out) {
    if (count == 0 || !s.appends_open || s.audio_tracks.size() >= kMaxAudioTracks) return false;
    const std::uint32_t start =
        s.audio_tracks.empty() ? 150u : s.audio_tracks.back().start_lba + s.audio_tracks.back().sector_count;
    if (static_cast<std::uint64_t>(start) + count > kAudioLimit) return false;
    s.audio_tracks.push_back({start, count, source_lba, data});
    *start_out = start;
    return true;
}

bool append_one_source(RuntimeMods& s, const PSXModCddaTrackSource& src, std::uint32_t* start, std::uint32_t* count) {
    if (src.resource_id) {
        if (src.source_track != 0 || src.sector_count == 0) return false;
        const std::uint8_t* data = nullptr;
        std::uint64_t size = 0;
        if (!resource_bytes(src.resource_id, &data, &size)) return false;
        if (src.offset > size || size - src.offset < static_cast<std::uint64_t>(src.sector_count) * kRawSector)
            return false;
        if (!append_audio_track(s, src.sector_count, 0, data + src.offset, start)) return false;
        *count = src.sector_count;
        return true;
    }
    if (src.offset != 0 || src.sector_count != 0 || src.source_track == 0) return false;
    const fs::path& image = mod_mounted_image(s);
    if (image.empty()) return false;
    PS1::ISOReader reader;
    if (!reader.Open(image.string())) return false;
    const std::int32_t n = src.source_track;
    if (n < 1 || reader.TrackCount() < n || !reader.TrackIsAudio(n)) return false;
    const std::uint32_t first = reader.TrackStartLBA(n);
    const std::uint32_t end = n < reader.TrackCount() ? reader.TrackPregapLBA(n + 1) : reader.GetSectorCount();
    if (first >= end) return false;
    if (!append_audio_track(s, end - first, first, nullptr, start)) return false;
    *count = end - first;
    return true;
}

}  // namespace

const fs::path& mod_mounted_image(const RuntimeMods& s) {
    return s.effective_disc_path.empty() ? s.stock_disc_path : s.effective_disc_path;
}

void mod_patch_sector(RuntimeMods& s, std::uint32_t lba, bool raw, std::uint8_t* buffer, std::uint32_t length) {
    if (!s.initialized || !buffer || length == 0 || s.disc_patches_rejected) return;
    if (!raw) {
        patch_pass(s, lba, s.user_write_index, s.user_overlay_index, buffer, length);
        return;
    }
    if (!patch_pass(s, lba, s.raw_write_index, s.raw_overlay_index, buffer, length)) return;
    // A Mode 2 Form 1 sector's user data is the disc_user space too.
    if (length >= 2072 && buffer[15] == 2 && (buffer[18] & 0x20) == 0)
        patch_pass(s, lba, s.user_write_index, s.user_overlay_index, buffer + 24, kUserSector);
}

}  // namespace CorvaneV4

using CorvaneV4::RuntimeMods;
using CorvaneV4::mod_runtime_state;

extern "C" int psx_mod_current_resource_bytes(const char* resource_id, const std::uint8_t** data,
                                              std::uint64_t* size) {
    if (data) *data = nullptr;
    if (size) *size = 0;
    RuntimeMods& s = mod_runtime_state();
    if (!resource_id || !*resource_id || !data || !size || !s.current_plugin || !CorvaneV4::mod_plan_committed(s))
        return 0;
    for (const CorvaneV4::ModResolution::Resource& r : s.plan.resources) {
        if (r.package_id != s.current_plugin->package_id || r.feature_id != s.current_plugin->feature_id ||
            r.resource_id != resource_id || !r.media)
            continue;
        *data = r.media->data();
        *size = r.media->size();
        return 1;
    }
    return 0;
}

extern "C" int psx_mod_append_disc_extent(const char* resource_id, std::uint64_t offset, std::uint32_t sector_count,
                                          std::uint32_t* lba) {
    try {
        if (!lba) return 0;
        *lba = 0;
        RuntimeMods& s = mod_runtime_state();
        if (sector_count == 0 || !s.appends_open) return 0;
        const std::uint8_t* data = nullptr;
        std::uint64_t size = 0;
        if (!psx_mod_current_resource_bytes(resource_id, &data, &size)) return 0;
        const std::uint64_t need = static_cast<std::uint64_t>(sector_count) * CorvaneV4::kExtentSector;
        if (offset > size || size - offset < need) return 0;
        std::uint32_t start = 0;
        std::uint32_t extent_start = s.extent_start;
        if (s.disc_extents.empty()) {
            const auto& image = CorvaneV4::mod_mounted_image(s);
            if (image.empty()) return 0;
            PS1::ISOReader reader;
            if (!reader.Open(image.string()) || reader.TrackCount() >= CorvaneV4::kMaxImageTracks) return 0;
            start = reader.GetSectorCount();
            if (start == 0) return 0;
            extent_start = start;
        } else {
            start = s.disc_extents.back().lba + s.disc_extents.back().sector_count;
        }
        if (static_cast<std::uint64_t>(start) + sector_count > CorvaneV4::kExtentLimit) return 0;
        const std::uint8_t* first = data + offset;
        for (std::uint32_t i = 0; i < sector_count; ++i) {
            const std::uint8_t* sub = first + static_cast<std::uint64_t>(i) * CorvaneV4::kExtentSector;
            if (std::memcmp(sub, sub + 4, 4) != 0) return 0;
        }
        s.disc_extents.push_back({start, sector_count, first});
        s.extent_start = extent_start;
        *lba = start;
        return 1;
    } catch (...) {
        return 0;
    }
}

extern "C" int psx_mod_append_cdda_tracks(const PSXModCddaTrackSource* sources, std::uint32_t count,
                                          std::uint32_t* starts, std::uint32_t* counts) {
    if (count == 0 || count > CorvaneV4::kMaxAudioTracks || !starts || !counts) return 0;
    std::fill(starts, starts + count, 0u);
    std::fill(counts, counts + count, 0u);
    RuntimeMods& s = mod_runtime_state();
    if (!sources || !s.appends_open || s.audio_tracks.size() + count > CorvaneV4::kMaxAudioTracks) return 0;
    const std::size_t before = s.audio_tracks.size();
    bool ok = true;
    try {
        for (std::uint32_t i = 0; i < count && ok; ++i)
            ok = CorvaneV4::append_one_source(s, sources[i], &starts[i], &counts[i]);
    } catch (...) {
        ok = false;
    }
    if (ok) return 1;
    s.audio_tracks.resize(before);
    std::fill(starts, starts + count, 0u);
    std::fill(counts, counts + count, 0u);
    return 0;
}

void mod_runtime_enable_disc_patches() { mod_runtime_state().disc_patches_enabled = true; }

u32 mod_runtime_disc_extent_start() {
    const RuntimeMods& s = mod_runtime_state();
    return CorvaneV4::hooks_on(s) && !s.disc_extents.empty() ? s.extent_start : 0;
}

u32 mod_runtime_disc_sector_count(u32 sector_count) {
    const RuntimeMods& s = mod_runtime_state();
    if (!CorvaneV4::hooks_on(s) || s.disc_extents.empty() || s.extent_start == 0) return sector_count;
    return std::max(sector_count, s.disc_extents.back().lba + s.disc_extents.back().sector_count);
}

int mod_runtime_read_disc_extent(u32 lba, int raw, u8* buffer, u32 length) {
    const RuntimeMods& s = mod_runtime_state();
    if (!CorvaneV4::hooks_on(s) || s.extent_start == 0 || !buffer) return 0;
    if (length < (raw ? CorvaneV4::kRawSector : CorvaneV4::kUserSector)) return 0;
    for (const RuntimeMods::DiscExtent& e : s.disc_extents) {
        if (lba < e.lba || lba - e.lba >= e.sector_count) continue;
        const u8* src = e.data + static_cast<std::uint64_t>(lba - e.lba) * CorvaneV4::kExtentSector;
        if (!raw) {
            std::memcpy(buffer, src + 8, CorvaneV4::kUserSector);
            return 1;
        }
        buffer[0] = 0x00;
        std::memset(buffer + 1, 0xFF, 10);
        buffer[11] = 0x00;
        const u32 n = lba + 150;
        buffer[12] = CorvaneV4::bcd(n / 4500);
        buffer[13] = CorvaneV4::bcd((n / 75) % 60);
        buffer[14] = CorvaneV4::bcd(n % 75);
        buffer[15] = 2;
        std::memcpy(buffer + 16, src, CorvaneV4::kExtentSector);
        return 1;
    }
    return 0;
}

void mod_runtime_patch_disc_sector(u32 lba, int raw, u8* buffer, u32 length) {
    RuntimeMods& s = mod_runtime_state();
    if (!s.disc_patches_enabled) return;
    CorvaneV4::mod_patch_sector(s, lba, raw != 0, buffer, length);
}

u32 mod_runtime_cdda_track_count() {
    const RuntimeMods& s = mod_runtime_state();
    if (!CorvaneV4::hooks_on(s) || s.audio_tracks.empty()) return 0;
    return static_cast<u32>(s.audio_tracks.size()) + 1;
}

u32 mod_runtime_cdda_track_start(u32 track) {
    const u32 count = mod_runtime_cdda_track_count();
    if (count == 0) return 0;
    const RuntimeMods& s = mod_runtime_state();
    if (track == 0) return s.audio_tracks.back().start_lba + s.audio_tracks.back().sector_count;
    if (track >= 2 && track <= count) return s.audio_tracks[track - 2].start_lba;
    return 0;
}

int mod_runtime_read_cdda_sector(u32 lba, u8* buffer, u32 length, u32* image_lba) {
    if (!mod_runtime_cdda_track_count() || !buffer || length < CorvaneV4::kRawSector || !image_lba) return 0;
    for (const RuntimeMods::AudioTrack& t : mod_runtime_state().audio_tracks) {
        if (lba < t.start_lba || lba - t.start_lba >= t.sector_count) continue;
        if (t.data) {
            std::memcpy(buffer, t.data + static_cast<std::uint64_t>(lba - t.start_lba) * CorvaneV4::kRawSector,
                        CorvaneV4::kRawSector);
            return 1;
        }
        *image_lba = lba - t.start_lba + t.source_lba;
        return 2;
    }
    return 0;
}
