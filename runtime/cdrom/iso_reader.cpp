// Disc image reader: CHD through libchdr, cue sheets with BINARY track files, and single
// image files. Every file offset is 64-bit; every failure is a false result.
#include "runtime/cdrom/iso_reader.h"

#include <libchdr/chd.h>
#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "runtime/cdrom/cue_sheet.h"

namespace fs = std::filesystem;

namespace PS1 {

// The image file as libchdr reads it. Closing is idempotent: some of libchdr's failure
// paths close the file twice, which on a plain stdio stream is a double fclose.
struct ChdStream {
    core_file core{};
    std::FILE* f = nullptr;
    ChdStream(const ChdStream&) = delete;
    ChdStream& operator=(const ChdStream&) = delete;
    explicit ChdStream(std::FILE* file);
    ~ChdStream() {
        if (f) std::fclose(f);
    }
};

static std::FILE* stream_of(core_file* c) { return static_cast<ChdStream*>(c->argp)->f; }

ChdStream::ChdStream(std::FILE* file) : f(file) {
    core.argp = this;
    core.fsize = [](core_file* c) -> uint64_t {
        std::FILE* s = stream_of(c);
        if (!s || fseeko(s, 0, SEEK_END) != 0) return static_cast<uint64_t>(-1);
        const off_t end = ftello(s);
        return end < 0 ? static_cast<uint64_t>(-1) : static_cast<uint64_t>(end);
    };
    core.fread = [](void* p, size_t size, size_t n, core_file* c) -> size_t {
        std::FILE* s = stream_of(c);
        return s ? std::fread(p, size, n, s) : 0;
    };
    core.fclose = [](core_file* c) -> int {
        ChdStream* self = static_cast<ChdStream*>(c->argp);
        if (self->f) std::fclose(self->f);
        self->f = nullptr;
        return 0;
    };
    core.fseek = [](core_file* c, int64_t offset, int whence) -> int {
        std::FILE* s = stream_of(c);
        return s ? fseeko(s, static_cast<off_t>(offset), whence) : -1;
    };
}

struct CHDState {
    chd_file* handle = nullptr;
    std::unique_ptr<ChdStream> stream;  // outlives the handle (destroyed after the body below)
    std::string file;
    uint64_t file_size = 0;
    uint32_t hunk_bytes = 0;
    uint32_t frames_per_hunk = 0;
    uint32_t cached_hunk = 0xFFFFFFFFu;
    uint32_t total_sectors = 0;
    std::vector<uint8_t> hunk_buffer;
    std::vector<CHDSpan> spans;
    ~CHDState() {
        if (handle) chd_close(handle);
    }
};

static constexpr uint32_t k_chd_max_hunk_bytes = 1u << 20;
// Frames of the longest disc a CHD may describe: 100 minutes, and the rounding of each
// of up to 99 tracks to a multiple of four frames.
static constexpr uint32_t k_chd_max_frames = 100 * 4500 + 99 * 3;
static const uint8_t k_sync[12] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
static const char* const k_chd_modes[8] = {"MODE1",       "MODE1_RAW",   "MODE2",      "MODE2_FORM1",
                                           "MODE2_FORM2", "MODE2_FORM_MIX", "MODE2_RAW", "AUDIO"};

ISOReader::ISOReader() = default;
ISOReader::~ISOReader() { Close(); }

void ISOReader::Close() {
    chd.reset();
    for (BinSegment& s : segments)
        if (s.stream) std::fclose(s.stream);
    segments.clear();
    spans.clear();
    tracks.clear();
    volume_id.clear();
    bin_path.clear();
    sector_count = 0;
    root_lba = root_size = 0;
    open = false;
}

uint32_t ISOReader::GetSectorCount() const {
    if (!open) return 0;
    return chd ? chd->total_sectors : sector_count;
}

uint32_t ISOReader::GetHeldSectorCount() const {
    if (!open) return 0;
    uint64_t n = 0;
    if (chd) {
        for (const CHDSpan& s : chd->spans)
            if (s.has_data) n += s.count;
    } else {
        for (const BinSpan& s : spans)
            if (s.segment >= 0) n += s.count;
    }
    return n > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
}

static const CDTrack* find_track(const std::vector<CDTrack>& tracks, int32_t n) {
    for (const CDTrack& t : tracks)
        if (t.number == n) return &t;
    return nullptr;
}
uint32_t ISOReader::TrackStartLBA(int32_t n) const {
    const CDTrack* t = find_track(tracks, n);
    return t ? t->start_lba : 0;
}
uint32_t ISOReader::TrackPregapLBA(int32_t n) const {
    const CDTrack* t = find_track(tracks, n);
    return t ? t->pregap_lba : 0;
}
bool ISOReader::TrackIsAudio(int32_t n) const {
    const CDTrack* t = find_track(tracks, n);
    return t && t->is_audio;
}

const BinSpan* ISOReader::SpanForLBA(uint32_t lba) const {
    for (const BinSpan& s : spans)
        if (lba >= s.first_lba && lba - s.first_lba < s.count) return &s;
    return nullptr;
}

bool ISOReader::Open(const std::string& path) {
    Close();
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) return false;
    bool ok;
    if (CorvaneV4::path_has_extension_ci(path, ".chd")) ok = open_chd(path);
    else ok = open_bin(path, CorvaneV4::path_has_extension_ci(path, ".cue"));
    if (!ok) {
        Close();
        return false;
    }
    open = true;
    if (!ParseVolumeDescriptor()) {
        volume_id.clear();
        root_lba = root_size = 0;
    }
    return true;
}

// --- CHD ------------------------------------------------------------------------

static bool chd_mode_from_text(const char* text, CHDTrackMode* mode) {
    for (int i = 0; i < 8; ++i)
        if (std::strcmp(text, k_chd_modes[i]) == 0) {
            *mode = static_cast<CHDTrackMode>(i);
            return true;
        }
    return false;
}

// The hunk size comes from the file: bounded before the hunk buffer is sized from it.
static bool chd_hunk_size_ok(const chd_header& h) {
    return h.hunkbytes != 0 && h.hunkbytes % k_chd_frame == 0 && h.hunkbytes <= k_chd_max_hunk_bytes;
}

// The disc's size comes from the file too, and libchdr sizes its hunk map from it when
// it opens the image: the header alone is read and bounded first, so that a small file
// claiming a huge disc is refused before anything is allocated for it.
static bool chd_disc_size_ok(const chd_header& h) {
    return h.totalhunks <= k_chd_max_frames && h.hunkcount <= k_chd_max_frames &&
           h.logicalbytes <= static_cast<uint64_t>(k_chd_max_frames) * k_chd_frame;
}

// A version 5 image names up to four codecs: CD codecs, each at most once (libchdr keeps
// one state per codec kind and frees it for every slot naming it). An image that needs a
// parent is refused here too: no parent is ever given, and libchdr's early failure paths
// release state that was never set up.
static bool chd_codecs_ok(const chd_header& h) {
    if (h.flags & CHDFLAGS_HAS_PARENT) return false;
    if (h.version < 5) return true;
    for (int i = 0; i < 4; ++i) {
        const uint32_t c = h.compression[i];
        if (c == CHD_CODEC_NONE) continue;
        if (c != CHD_CODEC_CD_ZLIB && c != CHD_CODEC_CD_LZMA && c != CHD_CODEC_CD_FLAC && c != CHD_CODEC_CD_ZSTD)
            return false;
        for (int k = 0; k < i; ++k)
            if (h.compression[k] == c) return false;
    }
    return true;
}

static std::FILE* open_sized(const std::string& path, uint64_t* size);

// A version 5 image with a compressed hunk map stores the map's compressed length in the
// map's own header; libchdr allocates that many bytes before reading them, so the map
// must lie inside the file.
static bool chd_map_inside_file(const std::string& path, const chd_header& h) {
    if (h.version < 5 || h.compression[0] == 0) return true;  // maps sized from the hunk count
    uint64_t size = 0;
    std::FILE* f = open_sized(path, &size);
    if (!f) return false;
    uint8_t b[4] = {};
    const bool read = h.mapoffset <= size && fseeko(f, static_cast<off_t>(h.mapoffset), SEEK_SET) == 0 &&
                      std::fread(b, 1, 4, f) == 4;
    std::fclose(f);
    const uint64_t length = uint64_t(b[0]) << 24 | uint64_t(b[1]) << 16 | uint64_t(b[2]) << 8 | b[3];
    constexpr uint64_t k_map_header = 16;
    return read && length <= size && h.mapoffset + k_map_header + length <= size;
}

bool ISOReader::open_chd(const std::string& path) {
    chd_header peek{};
    if (chd_read_header(path.c_str(), &peek) != CHDERR_NONE || !chd_hunk_size_ok(peek) || !chd_disc_size_ok(peek) ||
        !chd_codecs_ok(peek) || !chd_map_inside_file(path, peek))
        return false;
    auto state = std::make_unique<CHDState>();
    std::FILE* stream = open_sized(path, &state->file_size);
    if (!stream) return false;
    state->stream = std::make_unique<ChdStream>(stream);
    state->file = path;
    if (chd_open_core_file(&state->stream->core, CHD_OPEN_READ, nullptr, &state->handle) != CHDERR_NONE) {
        state->handle = nullptr;
        return false;
    }
    const chd_header* header = chd_get_header(state->handle);
    if (!header || !chd_hunk_size_ok(*header) || !chd_disc_size_ok(*header)) return false;
    state->hunk_bytes = header->hunkbytes;
    state->frames_per_hunk = header->hunkbytes / k_chd_frame;
    state->hunk_buffer.assign(header->hunkbytes, 0);
    std::vector<CDTrack> found;
    uint64_t t = 0, f = 0;
    for (uint32_t i = 0;;) {
        char meta[256] = {};
        uint32_t len = 0;
        int track = 0, frames = 0, pregap = 0, postgap = 0;
        char type[64] = {}, subtype[64] = {}, pgtype[64] = {}, pgsub[64] = {};
        chd_error err = chd_get_metadata(state->handle, CDROM_TRACK_METADATA2_TAG, i, meta, 255, &len, nullptr, nullptr);
        if (err == CHDERR_NONE) {
            if (std::sscanf(meta, "TRACK:%d TYPE:%63s SUBTYPE:%63s FRAMES:%d PREGAP:%d PGTYPE:%63s PGSUB:%63s POSTGAP:%d",
                            &track, type, subtype, &frames, &pregap, pgtype, pgsub, &postgap) != 8)
                return false;
        } else {
            std::memset(meta, 0, sizeof meta);
            err = chd_get_metadata(state->handle, CDROM_TRACK_METADATA_TAG, i, meta, 255, &len, nullptr, nullptr);
            if (err == CHDERR_METADATA_NOT_FOUND) break;
            if (err != CHDERR_NONE) return false;
            if (std::sscanf(meta, "TRACK:%d TYPE:%63s SUBTYPE:%63s FRAMES:%d", &track, type, subtype, &frames) != 4)
                return false;
            pregap = 0;
            postgap = 0;
        }
        if (postgap < 0) return false;
        if (track != static_cast<int>(i) + 1 || frames <= 0) return false;
        CHDTrackMode mode;
        if (!chd_mode_from_text(type, &mode)) return false;
        uint64_t data_start = t, stored_pregap = 0;
        if (pregap > 0) {
            if (pgtype[0] == 'V' || pgtype[0] == 'v') {
                stored_pregap = std::min<uint64_t>(static_cast<uint64_t>(pregap), static_cast<uint64_t>(frames));
            } else {
                state->spans.push_back({static_cast<uint32_t>(t), static_cast<uint32_t>(pregap), 0, mode, false});
                data_start = t + static_cast<uint64_t>(pregap);
            }
        }
        if (data_start + static_cast<uint64_t>(frames) > 0xFFFFFFFFull) return false;  // beyond 32-bit LBAs
        state->spans.push_back({static_cast<uint32_t>(data_start), static_cast<uint32_t>(frames), f, mode, true});
        found.push_back({track, mode == CHDTrackMode::AUDIO, static_cast<uint32_t>(data_start + stored_pregap),
                         static_cast<uint32_t>(t)});
        t = data_start + static_cast<uint64_t>(frames);
        // A POSTGAP is not stored in the CHD either: it reads as zeros, as the same disc's
        // cue sheet does, so both forms of one disc put every sector at the same LBA.
        if (postgap > 0) {
            if (t + static_cast<uint64_t>(postgap) > 0xFFFFFFFFull) return false;
            state->spans.push_back({static_cast<uint32_t>(t), static_cast<uint32_t>(postgap), 0, mode, false});
            t += static_cast<uint64_t>(postgap);
        }
        f += (static_cast<uint64_t>(frames) + 3u) & ~uint64_t{3};
        i = static_cast<uint32_t>(track);
        if (track >= 99) break;
    }
    if (found.empty()) return false;
    state->total_sectors = static_cast<uint32_t>(t);
    bin_path = path;
    tracks = std::move(found);
    chd = std::move(state);
    return true;
}

static uint64_t big_endian(const uint8_t* p, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | p[i];
    return v;
}

// libchdr trusts the lengths inside a version 5 image's hunks: a map entry whose block
// lies outside the file, refers to a later hunk or a parent image, or a CD codec block
// whose base part is longer than the block would make it read outside its buffers. Each
// hunk's entry (and a CD codec block's own header) is checked before the hunk is read.
static bool chd_hunk_readable(const CHDState& s, uint32_t hunk) {
    const chd_header* h = chd_get_header(s.handle);
    if (!h || h->version < 5 || !h->rawmap) return h != nullptr;  // older maps: fixed-size entries
    if (hunk >= h->hunkcount) return false;
    if (h->mapentrybytes == 4) {  // uncompressed image: each entry is the hunk's offset in hunk units
        const uint64_t offset = big_endian(h->rawmap + 4ull * hunk, 4) * h->hunkbytes;
        return offset + h->hunkbytes <= s.file_size;
    }
    if (h->mapentrybytes != 12) return false;
    enum : uint8_t { k_codec_last = 3, k_stored = 4, k_self = 5 };
    const uint8_t* e = h->rawmap + 12ull * hunk;
    uint64_t length = big_endian(e + 1, 3), offset = big_endian(e + 4, 6);
    while (e[0] == k_self) {  // a copy of an earlier hunk
        if (offset >= hunk) return false;
        hunk = static_cast<uint32_t>(offset);
        e = h->rawmap + 12ull * hunk;
        length = big_endian(e + 1, 3);
        offset = big_endian(e + 4, 6);
    }
    if (e[0] == k_stored) return offset + h->hunkbytes <= s.file_size;
    if (e[0] > k_codec_last) return false;  // a parent image, or unknown
    if (length > h->hunkbytes || offset + length > s.file_size) return false;
    const uint32_t codec = h->compression[e[0]];
    if (codec != CHD_CODEC_CD_ZLIB && codec != CHD_CODEC_CD_LZMA && codec != CHD_CODEC_CD_ZSTD) return true;
    // A CD data codec block: the frames' ECC bitmap, the base part's length (2 bytes, 3
    // for hunks of 64 KiB and more), the base part, then the subcode part.
    const uint64_t ecc_bytes = (h->hunkbytes / k_chd_frame + 7) / 8;
    const int length_bytes = h->hunkbytes < 65536 ? 2 : 3;
    if (ecc_bytes + length_bytes > length) return false;
    uint8_t b[3] = {};
    std::FILE* f = std::fopen(s.file.c_str(), "rb");
    if (!f) return false;
    const bool read = fseeko(f, static_cast<off_t>(offset + ecc_bytes), SEEK_SET) == 0 &&
                      std::fread(b, 1, static_cast<size_t>(length_bytes), f) == static_cast<size_t>(length_bytes);
    std::fclose(f);
    return read && ecc_bytes + length_bytes + big_endian(b, length_bytes) <= length;
}

static bool read_chd_raw(CHDState& s, uint32_t lba, uint8_t* buffer, CHDTrackMode* mode) {
    const CHDSpan* span = nullptr;
    for (const CHDSpan& sp : s.spans)
        if (lba >= sp.first_lba && lba - sp.first_lba < sp.count) {
            span = &sp;
            break;
        }
    if (!span) return false;
    if (mode) *mode = span->mode;
    if (!span->has_data) {
        std::memset(buffer, 0, k_sector_raw);
        return true;
    }
    const uint64_t frame = span->first_frame + (lba - span->first_lba);
    const uint64_t hunk = frame / s.frames_per_hunk;
    const uint64_t offset = (frame % s.frames_per_hunk) * k_chd_frame;
    if (hunk > 0xFFFFFFFFull || offset + k_sector_raw > s.hunk_buffer.size()) return false;
    if (hunk != s.cached_hunk) {
        if (!chd_hunk_readable(s, static_cast<uint32_t>(hunk)) ||
            chd_read(s.handle, static_cast<uint32_t>(hunk), s.hunk_buffer.data()) != CHDERR_NONE) {
            s.cached_hunk = 0xFFFFFFFFu;
            return false;
        }
        s.cached_hunk = static_cast<uint32_t>(hunk);
    }
    std::memcpy(buffer, s.hunk_buffer.data() + offset, k_sector_raw);
    if (span->mode == CHDTrackMode::AUDIO)
        for (uint32_t i = 0; i < k_sector_raw; i += 2) std::swap(buffer[i], buffer[i + 1]);
    return true;
}

// --- Cue sheets and plain files -------------------------------------------------------

// Sector size of a track file: 2,352 (raw) or 2,048; false when it cannot be used.
static bool stored_file_is_raw(std::FILE* stream, uint64_t size, uint32_t declared, bool conflict, bool* raw) {
    if (conflict || declared == 2336) return false;
    if (declared == k_sector_raw) { *raw = true; return true; }
    if (declared == k_sector_user) { *raw = false; return true; }
    uint8_t head[12];
    if (fseeko(stream, 0, SEEK_SET) != 0) return false;
    const size_t got = std::fread(head, 1, sizeof head, stream);
    if (got == sizeof head) *raw = std::memcmp(head, k_sync, sizeof head) == 0;
    else *raw = size % k_sector_raw == 0;
    return true;
}

// The first non-zero declared sector size of the file's tracks; `conflict` when two differ.
static uint32_t declared_size(const CorvaneV4::CueSheet* sheet, uint64_t file, bool* conflict) {
    uint32_t d = 0;
    *conflict = false;
    if (!sheet) return 0;
    for (const CorvaneV4::CueTrackRef& t : sheet->tracks) {
        if (t.file_index != file || t.sector_size == 0) continue;
        if (d == 0) d = t.sector_size;
        else if (t.sector_size != d) *conflict = true;
    }
    return d;
}

static std::FILE* open_sized(const std::string& path, uint64_t* size) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return nullptr;  // folders and devices are no track files
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    off_t end = -1;
    if (fseeko(f, 0, SEEK_END) == 0) end = ftello(f);
    if (end < 1) {
        std::fclose(f);
        return nullptr;
    }
    *size = static_cast<uint64_t>(end);
    return f;
}

bool ISOReader::open_bin(const std::string& path, bool is_cue) {
    CorvaneV4::CueSheet sheet;
    std::vector<std::string> files;
    if (is_cue) {
        sheet = CorvaneV4::parse_cue_sheet(path);
        if (!sheet.ok || sheet.files.empty() || sheet.has_non_binary_file()) return false;
        for (const CorvaneV4::CueFileRef& f : sheet.files) {
            if (f.path.empty()) return false;  // a name the sheet may not use
            files.push_back(f.path.string());
        }
    } else {
        files.push_back(path);
    }
    const CorvaneV4::CueSheet* cue = is_cue ? &sheet : nullptr;
    for (size_t i = 0; i < files.size(); ++i) {
        BinSegment seg;
        seg.path = files[i];
        uint64_t size = 0;
        seg.stream = open_sized(files[i], &size);
        if (!seg.stream) return false;
        segments.push_back(seg);
        bool conflict = false;
        const uint32_t declared = declared_size(cue, i, &conflict);
        bool raw = false;
        if (!stored_file_is_raw(segments.back().stream, size, declared, conflict, &raw)) return false;
        const uint64_t count = size / (raw ? k_sector_raw : k_sector_user);
        if (count > 0xFFFFFFFFull) return false;
        segments.back().raw = raw;
        segments.back().sector_count = static_cast<uint32_t>(count);
    }
    // Spans and tracks, in 64-bit arithmetic so that no sum wraps; beyond 32-bit LBAs fails.
    uint64_t lba = 0;
    auto add_span = [&](uint64_t first, uint64_t count, int32_t seg, uint64_t file_sector) {
        if (count == 0) return;
        spans.push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(count), seg,
                         static_cast<uint32_t>(file_sector)});
    };
    for (size_t i = 0; i < segments.size(); ++i) {
        segments[i].first_lba = static_cast<uint32_t>(lba);
        const int64_t N = segments[i].sector_count;
        int64_t p = 0;
        std::vector<const CorvaneV4::CueTrackRef*> own;
        if (cue)
            for (const CorvaneV4::CueTrackRef& t : cue->tracks)
                if (t.file_index == i) own.push_back(&t);
        for (size_t k = 0; k < own.size(); ++k) {
            const CorvaneV4::CueTrackRef& t = *own[k];
            int64_t s = t.has_index0 ? t.index0 : t.index1;
            s = std::max(s, p);
            const int64_t m = std::min(N, s);
            if (m > p) {
                add_span(lba, m - p, static_cast<int32_t>(i), p);
                lba += m - p;
            }
            const uint64_t pregap_lba = lba;
            if (t.pregap > 0) {
                add_span(lba, t.pregap, -1, 0);
                lba += t.pregap;
            }
            const uint64_t start = lba + static_cast<uint64_t>(std::max<int64_t>(0, t.index1 - m));
            if (start > 0xFFFFFFFFull) return false;
            tracks.push_back({t.number, t.is_audio, static_cast<uint32_t>(start), static_cast<uint32_t>(pregap_lba)});
            if (t.postgap > 0) {
                int64_t e = N;
                if (k + 1 < own.size()) {
                    const CorvaneV4::CueTrackRef& nx = *own[k + 1];
                    e = std::min(N, std::max<int64_t>(m, nx.has_index0 ? nx.index0 : nx.index1));
                }
                if (s < e && e > m) {
                    add_span(lba, e - m, static_cast<int32_t>(i), m);
                    lba += e - m;
                }
                add_span(lba, t.postgap, -1, 0);
                lba += t.postgap;
                p = std::max(e, m);
            } else {
                p = m;
            }
            if (lba > 0xFFFFFFFFull) return false;
        }
        if (N > p) {
            add_span(lba, N - p, static_cast<int32_t>(i), p);
            lba += N - p;
        }
        if (lba > 0xFFFFFFFFull) return false;
    }
    sector_count = static_cast<uint32_t>(lba);
    if (tracks.empty()) tracks.push_back({1, false, 0, 0});
    bin_path = segments.front().path;
    return true;
}

// Reads `size` bytes at a 64-bit offset of a track file.
static bool read_at(std::FILE* f, uint64_t offset, uint8_t* out, size_t size) {
    if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
    if (fseeko(f, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    return std::fread(out, 1, size, f) == size;
}

bool ISOReader::ReadSector(uint32_t lba, uint8_t* buffer) {
    if (!buffer || !open) return false;
    if (chd) {
        uint8_t raw[k_sector_raw];
        CHDTrackMode mode = CHDTrackMode::MODE1;
        if (!read_chd_raw(*chd, lba, raw, &mode)) return false;
        const size_t from = (mode == CHDTrackMode::MODE1 || mode == CHDTrackMode::MODE1_RAW) ? 16 : 24;
        std::memcpy(buffer, raw + from, k_sector_user);
        return true;
    }
    const BinSpan* span = SpanForLBA(lba);
    if (!span) return false;
    if (span->segment < 0) {
        std::memset(buffer, 0, k_sector_user);
        return true;
    }
    const BinSegment& seg = segments[static_cast<size_t>(span->segment)];
    const uint64_t sector = static_cast<uint64_t>(lba - span->first_lba) + span->file_sector;
    const uint64_t offset = seg.raw ? sector * k_sector_raw + 24 : sector * k_sector_user;
    return read_at(seg.stream, offset, buffer, k_sector_user);
}

bool ISOReader::ReadRawSector(uint32_t lba, uint8_t* buffer) {
    if (!buffer || !open) return false;
    if (chd) return read_chd_raw(*chd, lba, buffer, nullptr);
    const BinSpan* span = SpanForLBA(lba);
    if (!span) return false;
    if (span->segment < 0) {
        std::memset(buffer, 0, k_sector_raw);
        return true;
    }
    const BinSegment& seg = segments[static_cast<size_t>(span->segment)];
    if (!seg.raw) return false;
    const uint64_t sector = static_cast<uint64_t>(lba - span->first_lba) + span->file_sector;
    return read_at(seg.stream, sector * k_sector_raw, buffer, k_sector_raw);
}

uint16_t cd_crc16(const uint8_t* data, size_t size) {
    struct Table {
        uint16_t t[256];
        Table() {
            for (uint32_t i = 0; i < 256; ++i) {
                uint16_t c = static_cast<uint16_t>(i << 8);
                for (int k = 0; k < 8; ++k) c = static_cast<uint16_t>((c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1);
                t[i] = c;
            }
        }
    };
    static const Table table;  // built once, thread-safe
    uint16_t crc = 0;
    for (size_t i = 0; i < size; ++i) crc = static_cast<uint16_t>((crc << 8) ^ table.t[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}

static uint8_t bcd(uint32_t v) { return static_cast<uint8_t>((v / 10) * 16 + v % 10); }

void cd_fill_q_times(uint8_t* q, uint32_t r, uint32_t a) {
    q[3] = bcd(r / 4500);
    q[4] = bcd((r / 75) % 60);
    q[5] = bcd(r % 75);
    q[6] = bcd(a / 4500);
    q[7] = bcd((a / 75) % 60);
    q[8] = bcd(a % 75);
    q[9] = 0;
    const uint16_t crc = static_cast<uint16_t>(~cd_crc16(q, 10));
    q[10] = static_cast<uint8_t>(crc);
    q[11] = static_cast<uint8_t>(crc >> 8);
}

bool ISOReader::ReadSubChannelQ(uint32_t lba, uint8_t* buffer, bool* computed) {
    if (!computed || !buffer || !open) return false;
    int32_t d = 1;
    if (!tracks.empty() && lba >= tracks.front().start_lba)
        for (const CDTrack& t : tracks) {
            if (t.start_lba > lba) break;
            d = t.number;
        }
    const CDTrack* tr = find_track(tracks, d);
    uint32_t r = lba;
    if (tr) r = lba >= tr->start_lba ? lba - tr->start_lba : 0;
    buffer[0] = (tr && tr->is_audio) ? 0x01 : 0x41;
    buffer[1] = bcd(static_cast<uint32_t>(d) % 100);
    buffer[2] = 0x01;
    cd_fill_q_times(buffer, r, lba + 150);
    *computed = true;
    return true;
}

bool ISOReader::FirstFileIsRaw(const std::string& path, bool* raw) {
    if (!raw) return false;
    std::string file = path;
    uint32_t declared = 0;
    bool conflict = false;
    CorvaneV4::CueSheet sheet;
    if (CorvaneV4::path_has_extension_ci(path, ".cue")) {
        sheet = CorvaneV4::parse_cue_sheet(path);
        if (!sheet.ok || sheet.files.empty() || sheet.files[0].path.empty()) return false;
        file = sheet.files[0].path.string();
        declared = declared_size(&sheet, 0, &conflict);
    }
    uint64_t size = 0;
    std::FILE* f = open_sized(file, &size);
    if (!f) return false;
    const bool ok = stored_file_is_raw(f, size, declared, conflict, raw);
    std::fclose(f);
    return ok;
}

}  // namespace PS1
