// One mounted disc image (CHD, cue sheet with BINARY track files, or a single raw
// 2,352-byte or 2,048-byte image file): user, raw and Q subchannel reads by LBA, the
// track table, and ISO 9660 lookup of files in the root and one directory below it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace PS1 {

constexpr uint32_t k_sector_user = 2048;
constexpr uint32_t k_sector_raw = 2352;
constexpr uint32_t k_chd_frame = 2448;

struct CDTrack {
    int32_t number = 0;
    bool is_audio = false;
    uint32_t start_lba = 0;   // INDEX 01
    uint32_t pregap_lba = 0;  // where the pregap begins (= start_lba without one)
};

struct BinSegment {
    std::string path;
    std::FILE* stream = nullptr;
    uint32_t first_lba = 0;
    uint32_t sector_count = 0;
    bool raw = false;
};

struct BinSpan {
    uint32_t first_lba = 0;
    uint32_t count = 0;
    int32_t segment = -1;  // -1: a gap that reads as zeros
    uint32_t file_sector = 0;
};

enum class CHDTrackMode : int32_t {
    MODE1 = 0, MODE1_RAW, MODE2, MODE2_FORM1, MODE2_FORM2, MODE2_FORM_MIX, MODE2_RAW, AUDIO
};

struct CHDSpan {
    uint32_t first_lba = 0;
    uint32_t count = 0;
    uint64_t first_frame = 0;
    CHDTrackMode mode = CHDTrackMode::MODE1;
    bool has_data = false;
};

struct CHDState;  // libchdr handle and the cached hunk (iso_reader.cpp)

struct ISOFileEntry {
    std::string name;
    uint32_t extent_lba = 0;
    uint32_t size = 0;
    bool is_dir = false;
};

class ISOReader {
public:
    ISOReader();
    ~ISOReader();
    ISOReader(const ISOReader&) = delete;
    ISOReader& operator=(const ISOReader&) = delete;

    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return open; }
    std::string GetVolumeID() const { return volume_id; }
    std::string GetBinPath() const { return bin_path; }
    uint32_t GetSectorCount() const;
    // Sectors whose data the image files hold (gaps that read as zeros not counted).
    uint32_t GetHeldSectorCount() const;
    int32_t TrackCount() const { return static_cast<int32_t>(tracks.size()); }
    uint32_t TrackStartLBA(int32_t n) const;
    uint32_t TrackPregapLBA(int32_t n) const;
    bool TrackIsAudio(int32_t n) const;
    const BinSpan* SpanForLBA(uint32_t lba) const;
    const std::vector<CDTrack>& Tracks() const { return tracks; }

    bool ReadSector(uint32_t lba, uint8_t* buffer);
    bool ReadRawSector(uint32_t lba, uint8_t* buffer);
    bool ReadSubChannelQ(uint32_t lba, uint8_t* buffer, bool* computed);
    static bool FirstFileIsRaw(const std::string& path, bool* raw);

    // ISO 9660 lookup.
    bool ParseVolumeDescriptor();
    std::pair<uint32_t, uint32_t> GetRootDirectory() const { return {root_lba, root_size}; }
    static uint32_t Read733(const uint8_t* bytes);
    static bool ParseDirectoryRecord(const uint8_t* bytes, ISOFileEntry* entry);
    std::vector<ISOFileEntry> ListFilesByLBA(uint32_t lba, uint32_t size);
    std::vector<ISOFileEntry> ListFiles(const std::string& path);
    bool FindFile(const std::string& path, ISOFileEntry* entry);
    uint64_t ReadFile(const std::string& path, uint8_t* buffer, uint64_t max_bytes);
    uint32_t GetFileSize(const std::string& path);

    // The LBA map of a cue or plain image (tests look at the layout).
    const std::vector<BinSpan>& Spans() const { return spans; }

private:
    bool open_chd(const std::string& path);
    bool open_bin(const std::string& path, bool is_cue);

    bool open = false;
    std::string volume_id;
    std::string bin_path;
    uint32_t root_lba = 0;
    uint32_t root_size = 0;
    std::vector<CDTrack> tracks;
    std::vector<BinSegment> segments;
    std::vector<BinSpan> spans;
    uint32_t sector_count = 0;
    std::unique_ptr<CHDState> chd;
};

// CRC-16/XMODEM (polynomial 0x1021, initial 0) as used by Q subchannel records.
uint16_t cd_crc16(const uint8_t* data, size_t size);
// Fills a Q record's bytes 3-11 from a relative and an absolute position.
void cd_fill_q_times(uint8_t* q, uint32_t relative, uint32_t absolute);

}  // namespace PS1
