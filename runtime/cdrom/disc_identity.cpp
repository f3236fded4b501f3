// Disc identity. Reads files only; every problem ends as flags and a text in the record.
#include "runtime/cdrom/disc_identity.h"

#include <sys/types.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "runtime/cdrom/cue_sheet.h"
#include "runtime/cdrom/digest.h"
#include "runtime/cdrom/disc_path.h"
#include "runtime/cdrom/iso_reader.h"

namespace fs = std::filesystem;

namespace CorvaneV4 {

static constexpr size_t k_scan_bytes = 16u << 20;
static constexpr uint32_t k_scan_sectors = 8192;
static constexpr size_t k_chunk = 1u << 20;

static std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

static bool is_pvd(const uint8_t* s) { return s[0] == 1 && std::memcmp(s + 1, "CD001", 5) == 0 && s[6] == 1; }

static std::string pvd_volume_id(const uint8_t* s) {
    std::string v(reinterpret_cast<const char*>(s + 40), 32);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.pop_back();
    return v;
}

std::string scan_boot_serial(const std::vector<uint8_t>& b) {
    for (size_t i = 0; i + 6 < b.size(); ++i) {
        static const char k_tag[] = "CDROM:";
        bool hit = true;
        for (int k = 0; k < 6 && hit; ++k) hit = std::toupper(b[i + k]) == k_tag[k];
        if (!hit) continue;
        size_t p = i + 6;
        while (p < b.size() && (b[p] == '\\' || b[p] == '/')) ++p;
        std::string text;
        while (p < b.size() && text.size() <= 32) {
            const uint8_t c = b[p];
            if (c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ';') break;
            text.push_back(static_cast<char>(c));
            ++p;
        }
        const size_t cut = text.find_last_of("\\/");
        if (cut != std::string::npos) text = text.substr(cut + 1);
        std::string keep;
        for (char c : text)
            if (std::isalnum(static_cast<unsigned char>(c))) keep.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        if (keep.size() < 9) continue;
        bool form = true;
        for (int k = 0; k < 4; ++k) form = form && std::isalpha(static_cast<unsigned char>(keep[k]));
        for (int k = 4; k < 9; ++k) form = form && std::isdigit(static_cast<unsigned char>(keep[k]));
        if (form) return keep.substr(0, 4) + "-" + keep.substr(4, 5);
    }
    return {};
}

std::string region_from_serial(const std::string& serial) {
    if (serial.size() < 4) return {};
    const std::string p = upper(serial.substr(0, 4));
    if (p == "SCUS" || p == "SLUS" || p == "LSP9") return "NTSC-U";
    if (p == "SCES" || p == "SLES" || p == "SCED" || p == "SLED") return "PAL";
    if (p == "SCPS" || p == "SLPS" || p == "SLPM" || p == "SCPM" || p == "ESPM") return "NTSC-J";
    return {};
}

static bool contains(const std::vector<uint8_t>& hay, const std::string& needle) {
    if (needle.empty() || hay.empty()) return false;
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

static void serial_match(DiscIdentity& id, const std::string& expected, const std::vector<uint8_t>& buf) {
    const std::string up = upper(expected);
    std::string file_form = up;
    if (up.size() == 10 && up[4] == '-') file_form = up.substr(0, 4) + "_" + up.substr(5, 3) + "." + up.substr(8, 2);
    id.serial_match = contains(buf, up) || contains(buf, file_form) || (!id.serial.empty() && id.serial == up);
    id.serial_check = id.serial_match ? DiscCheck::passed : DiscCheck::failed;
}

void apply_netplay_disc_expect(DiscIdentity& id, const NetplayDiscExpect& e) {
    id.netplay_ok = true;
    id.netplay_error.clear();
    id.netplay_check = DiscCheck::passed;
    char text[160];
    auto fail = [&](const std::string& why) {
        id.netplay_ok = false;
        id.netplay_error = why;
        id.netplay_check = DiscCheck::failed;
    };
    if (!id.toc_opened) fail("Disc TOC could not be opened for netplay.");
    else if (e.require_cue && (id.fell_back || !id.from_cue))
        fail("Netplay requires the full .cue (with all track files), not a bare .bin / incomplete dump.");
    else if (e.required_tracks > 0 && e.required_tracks != id.tracks) {
        std::snprintf(text, sizeof text, "Disc has %d track(s); netplay requires %d (use the supported multi-track .cue dump).",
                      id.tracks, e.required_tracks);
        fail(text);
    } else if (e.has_required_leadout && id.leadout_lba != e.required_leadout_lba) {
        std::snprintf(text, sizeof text, "Disc lead-out LBA %u != required %u.", id.leadout_lba, e.required_leadout_lba);
        fail(text);
    } else if (!e.required_disc_fp.empty() && e.required_disc_fp != id.toc_fingerprint)
        fail("Disc TOC fingerprint does not match this build's required dump.");
}

static std::string toc_text(PS1::ISOReader& r, int32_t tracks, uint32_t leadout) {
    std::string t = "corvane-toc-v1\ntracks=" + std::to_string(tracks) + "\nleadout=" + std::to_string(leadout) + "\n";
    for (int32_t i = 1; i <= tracks; ++i) {
        bool known = false;
        for (const PS1::CDTrack& tr : r.Tracks()) known = known || tr.number == i;
        t += "t=" + std::to_string(i) + ",a=" + (known && r.TrackIsAudio(i) ? "1" : "0") +
             ",start=" + std::to_string(known ? r.TrackStartLBA(i) : 0u) +
             ",pregap=" + std::to_string(known ? r.TrackPregapLBA(i) : 0u) + "\n";
    }
    return t;
}

// Track-table stage: serial from SYSTEM.CNF, track count, lead-out, fingerprint.
static void toc_stage(DiscIdentity& id, const fs::path& mount) {
    PS1::ISOReader r;
    if (!r.Open(mount.string())) {
        if (id.error.empty())
            id.error = "Could not mount the disc image for TOC inspection (missing track FILE or unreadable cue).";
        return;
    }
    id.toc_opened = true;
    uint8_t s[PS1::k_sector_user];
    if (r.ReadSector(16, s) && is_pvd(s)) {
        std::vector<uint8_t> cnf(4096);
        cnf.resize(r.ReadFile("SYSTEM.CNF", cnf.data(), cnf.size()));
        id.serial = scan_boot_serial(cnf);
    }
    id.tracks = std::max<int32_t>(1, r.TrackCount());
    id.leadout_lba = r.GetSectorCount();
    const std::string text = toc_text(r, id.tracks, id.leadout_lba);
    uint8_t digest[32];
    psx_sha256_compute(text.data(), text.size(), digest);
    id.toc_fingerprint = psx_digest_hex(digest, 32);
}

static void finish_checksum(DiscIdentity& id, uint32_t running, uint32_t expected) {
    id.crc32 = ~running;
    id.checksum_computed = true;
    if (id.checksum_expected) {
        id.checksum_match = id.crc32 == expected;
        id.checksum_check = id.checksum_match ? DiscCheck::passed : DiscCheck::failed;
    }
}

// Sets every asked check that has not run to "unknown" (never success).
static void settle_checks(DiscIdentity& id, const NetplayDiscExpect* netplay) {
    if (id.serial_expected && id.serial_check == DiscCheck::not_asked) id.serial_check = DiscCheck::unknown;
    if (id.checksum_expected && id.checksum_check == DiscCheck::not_asked) id.checksum_check = DiscCheck::unknown;
    if (netplay && id.netplay_check == DiscCheck::not_asked) {
        id.netplay_check = DiscCheck::unknown;
        id.netplay_ok = false;
    }
}

static void chd_stage(DiscIdentity& id, const fs::path& mount, const std::string& expected_serial, uint32_t expected_crc,
                      bool compute_crc, const NetplayDiscExpect* netplay) {
    PS1::ISOReader r;
    if (!r.Open(mount.string())) {
        id.error = "Could not open or decode the CHD disc image.";
        return;
    }
    id.image_opened = true;
    uint8_t s[PS1::k_sector_user];
    // The track table was read through the same reader kind: the netplay expectation applies
    // to a CHD as to any image, a CHD counting as a complete dump.
    if (netplay) {
        NetplayDiscExpect e = *netplay;
        e.require_cue = false;
        apply_netplay_disc_expect(id, e);
    }
    if (!r.ReadSector(16, s) || !is_pvd(s)) {
        id.error = "No ISO9660 CD001 header was found in the CHD data track.";
        id.region = region_from_serial(expected_serial);
        return;
    }
    id.has_iso9660 = true;
    id.volume_id = pvd_volume_id(s);
    const uint32_t n = std::min(r.GetSectorCount(), k_scan_sectors);
    std::vector<uint8_t> buf(static_cast<size_t>(n) * PS1::k_sector_user);
    bool ok = true;
    for (uint32_t i = 0; i < n && ok; ++i) ok = r.ReadSector(i, buf.data() + static_cast<size_t>(i) * PS1::k_sector_user);
    if (!ok) id.error = "The CHD header is present, but its data track could not be scanned.";
    else {
        if (id.serial.empty()) id.serial = scan_boot_serial(buf);
        if (id.serial_expected) serial_match(id, expected_serial, buf);
    }
    id.region = region_from_serial(id.serial.empty() ? expected_serial : id.serial);
    if (compute_crc) {
        uint32_t crc = 0xFFFFFFFFu;
        uint8_t raw[PS1::k_sector_raw];
        for (uint32_t i = 0, total = r.GetSectorCount(); i < total; ++i) {
            if (!r.ReadRawSector(i, raw)) {
                id.error = "The CHD opened, but a raw sector could not be decoded.";
                return;
            }
            crc = crc32_update(crc, raw, sizeof raw);
        }
        finish_checksum(id, crc, expected_crc);
    }
}

static bool read_exact(std::FILE* f, uint64_t offset, uint8_t* out, size_t size) {
    if (fseeko(f, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    return std::fread(out, 1, size, f) == size;
}

static void file_stage(DiscIdentity& id, const DiscPathResolution& res, const std::string& expected_serial,
                       uint32_t expected_crc, bool compute_crc, const NetplayDiscExpect* netplay) {
    std::error_code ec;
    std::FILE* f = fs::is_regular_file(res.data_path, ec) ? std::fopen(res.data_path.string().c_str(), "rb") : nullptr;
    off_t end = -1;
    if (f && fseeko(f, 0, SEEK_END) == 0) end = ftello(f);
    if (!f || end < 0) {
        if (f) std::fclose(f);
        id.error = !res.note.empty() ? res.note : "Could not open the disc image or its CUE-referenced BIN file.";
        if (netplay) apply_netplay_disc_expect(id, *netplay);
        else if (!id.toc_opened) id.netplay_ok = false;
        return;
    }
    const uint64_t size = static_cast<uint64_t>(end);
    id.image_opened = true;
    uint8_t s[PS1::k_sector_user];
    bool found = size >= 39704 && read_exact(f, 37656, s, sizeof s) && is_pvd(s);
    if (!found) found = size >= 34816 && read_exact(f, 32768, s, sizeof s) && is_pvd(s);
    if (!found) {
        std::fclose(f);
        id.error = "No ISO9660 CD001 header was found at the standard PS1 disc locations.";
        id.region = region_from_serial(expected_serial);
        if (netplay) apply_netplay_disc_expect(id, *netplay);
        return;
    }
    id.has_iso9660 = true;
    id.volume_id = pvd_volume_id(s);
    std::vector<uint8_t> buf(static_cast<size_t>(std::min<uint64_t>(size, k_scan_bytes)));
    if (!read_exact(f, 0, buf.data(), buf.size()))
        id.error = "The ISO header is present, but the image could not be scanned.";
    else {
        if (id.serial.empty()) id.serial = scan_boot_serial(buf);
        if (id.serial_expected) serial_match(id, expected_serial, buf);
    }
    id.region = region_from_serial(id.serial.empty() ? expected_serial : id.serial);
    if (compute_crc && fseeko(f, 0, SEEK_SET) == 0) {
        std::vector<uint8_t> chunk(k_chunk);
        uint32_t crc = 0xFFFFFFFFu;
        for (;;) {
            const size_t got = std::fread(chunk.data(), 1, chunk.size(), f);
            crc = crc32_update(crc, chunk.data(), got);
            if (got == 0 || got < chunk.size()) break;
        }
        if (!std::ferror(f)) finish_checksum(id, crc, expected_crc);
    }
    std::fclose(f);
    if (netplay) apply_netplay_disc_expect(id, *netplay);
}

DiscIdentity identify_disc(const fs::path& disc, const std::string& expected_serial, uint32_t expected_crc,
                           bool check_crc, bool compute_crc, const NetplayDiscExpect* netplay) {
    DiscIdentity id;
    id.serial_expected = !expected_serial.empty();
    id.checksum_expected = check_crc;
    const DiscPathResolution res = resolve_disc_path(disc);
    id.from_cue = res.from_cue;
    id.fell_back = res.fell_back;
    id.found_owning_cue = res.found_owning_cue;
    toc_stage(id, res.mount_path);
    std::string ext = res.mount_path.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".chd") chd_stage(id, res.mount_path, expected_serial, expected_crc, compute_crc, netplay);
    else file_stage(id, res, expected_serial, expected_crc, compute_crc, netplay);
    settle_checks(id, netplay);
    return id;
}

}  // namespace CorvaneV4
