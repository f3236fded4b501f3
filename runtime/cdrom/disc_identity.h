// Disc identity: what the user's disc image is (ISO 9660 volume, boot serial, region,
// serial and CRC-32 checks, track table and its SHA-256 fingerprint, netplay verdict).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace CorvaneV4 {

// Outcome of one check: not asked for, could not run, or ran with a result. A check
// that could not run is never reported as passed.
enum class DiscCheck { not_asked, unknown, passed, failed };

struct DiscIdentity {
    bool image_opened = false;
    bool has_iso9660 = false;
    std::string volume_id;
    std::string serial;
    std::string region;
    bool serial_expected = false;
    bool serial_match = false;
    bool checksum_computed = false;
    uint32_t crc32 = 0;
    bool checksum_expected = false;
    bool checksum_match = false;
    bool from_cue = false;
    bool fell_back = false;
    bool found_owning_cue = false;
    bool toc_opened = false;
    int32_t tracks = 0;
    uint32_t leadout_lba = 0;
    std::string toc_fingerprint;
    bool netplay_ok = true;
    std::string netplay_error;
    std::string error;
    DiscCheck serial_check = DiscCheck::not_asked;
    DiscCheck checksum_check = DiscCheck::not_asked;
    DiscCheck netplay_check = DiscCheck::not_asked;
};

struct NetplayDiscExpect {
    bool require_cue = false;
    int32_t required_tracks = 0;
    bool has_required_leadout = false;
    uint32_t required_leadout_lba = 0;
    std::string required_disc_fp;
};

DiscIdentity identify_disc(const std::filesystem::path& disc, const std::string& expected_serial, uint32_t expected_crc,
                           bool check_crc, bool compute_crc, const NetplayDiscExpect* netplay);
void apply_netplay_disc_expect(DiscIdentity& identity, const NetplayDiscExpect& expect);
// The first boot serial ("ABCD-12345") after a "cdrom:" in the bytes, or empty.
std::string scan_boot_serial(const std::vector<uint8_t>& bytes);
std::string region_from_serial(const std::string& serial);

}  // namespace CorvaneV4
