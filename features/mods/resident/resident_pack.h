// Resident disc packs: the complete contents of chosen files of the mounted
// disc (as the mod runtime presents them) plus data derived from them, held
// in host memory as content-addressed blobs and cached on disk as one pack
// file per request. Queries answer from the pack without touching the disc;
// a ring records reads served from packs; two JSON reports feed the debug
// server.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace CorvaneV4 {

// Largest pack data (and largest accepted pack file).
constexpr std::uint64_t kResidentPackLimit = 0x80000000ull;
constexpr std::uint32_t kResidentSector = 2048;
constexpr std::uint32_t kResidentEventSlots = 8192;

struct ResidentFileRec {
    std::uint32_t lba = 0, size = 0, stored = 0, stock = 0, blob = 0;
};
struct ResidentDerivedRec {
    std::uint32_t file = 0, kind = 0;
    std::uint8_t tag[16] = {};
    std::uint32_t blob = 0;
};
struct ResidentBlob {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
    std::uint8_t sha256[32] = {};
};

}  // namespace CorvaneV4

struct PSXResidentPack {
    std::vector<std::uint8_t> data;
    std::vector<CorvaneV4::ResidentFileRec> files;
    std::vector<CorvaneV4::ResidentDerivedRec> derived;
    std::vector<CorvaneV4::ResidentBlob> blobs;
    std::vector<std::uint32_t> lba_index;
    std::uint32_t modified = 0;
};

struct PSXResidentSink {
    PSXResidentPack* pack = nullptr;
    std::map<std::string, std::uint32_t> by_digest;  // 32-byte digest -> blob
    std::uint32_t file_count = 0;
    std::string error;
};

extern "C" {

struct PSXResidentGuestRange {
    std::uint32_t start, end;
};

typedef int (*PSXResidentDeriveFn)(PSXResidentSink* sink, std::uint32_t file, const std::uint8_t* bytes,
                                   std::uint32_t stored, std::uint32_t stock, void* user);

struct PSXResidentFileSpec {
    const char* name;
    std::uint32_t size;
    const char* sha256;
};

struct PSXResidentSpec {
    std::uint32_t struct_size;
    const char* title;
    const char* format;
    const PSXResidentFileSpec* files;
    std::uint32_t file_count;
    std::uint32_t require_original;
    std::uint32_t max_file_bytes;
    PSXResidentDeriveFn derive;
    void* user;
    std::uint32_t keep_packs;
};

int psx_resident_emit(PSXResidentSink* sink, std::uint32_t file, std::uint32_t kind, const std::uint8_t* tag,
                      const void* bytes, std::uint32_t length);
PSXResidentPack* psx_resident_prepare(const PSXResidentSpec* request);

std::uint32_t psx_resident_file_count(const PSXResidentPack* pack);
const std::uint8_t* psx_resident_file(const PSXResidentPack* pack, std::uint32_t index, std::uint32_t* size,
                                      std::uint32_t* stored);
std::uint32_t psx_resident_file_lba(const PSXResidentPack* pack, std::uint32_t index);
std::uint32_t psx_resident_file_stock(const PSXResidentPack* pack, std::uint32_t index);
std::uint32_t psx_resident_modified_files(const PSXResidentPack* pack);
const std::uint8_t* psx_resident_find_lba(const PSXResidentPack* pack, std::uint32_t lba, std::uint32_t length,
                                          std::uint32_t* file);
std::uint32_t psx_resident_derived_count(const PSXResidentPack* pack);
const std::uint8_t* psx_resident_derived(const PSXResidentPack* pack, std::uint32_t index, std::uint32_t* file,
                                         std::uint32_t* kind, std::uint8_t* tag, std::uint32_t* size);
int psx_resident_guest_ranges_match(const PSXResidentGuestRange* ranges, std::uint32_t count, const char* hex);
int psx_resident_record(const char* op, std::int32_t file, std::uint32_t lba, std::uint32_t bytes, int served);
int psx_resident_status_json(char* out, std::uint32_t out_size);
int psx_resident_events_json(char* out, std::uint32_t out_size, std::uint64_t first_frame, std::uint64_t last_frame,
                             std::uint32_t most);

}  // extern "C"

namespace CorvaneV4 {

// The blob store: stores bytes once per digest; throws std::runtime_error
// "pack size limit" when the data would pass its limit.
std::uint32_t resident_add_blob(PSXResidentSink& sink, const std::uint8_t* bytes, std::uint32_t length);
void resident_index_lba(PSXResidentPack& pack);
void resident_put32(std::vector<std::uint8_t>& out, std::uint32_t value);

// The pack file: header and tables, their digest, then the data.
std::vector<std::uint8_t> resident_pack_header(const PSXResidentPack& pack, const std::uint8_t identity[32]);
bool resident_write_pack(std::ostream& out, const PSXResidentPack& pack, const std::uint8_t identity[32]);
// Null when the file breaks any rule of the format.
std::unique_ptr<PSXResidentPack> resident_read_pack(const std::filesystem::path& path, std::uint32_t file_count,
                                                    const std::uint8_t identity[32]);
// The same rules over bytes in memory (the fuzz target's entry).
std::unique_ptr<PSXResidentPack> resident_parse_pack(const std::uint8_t* bytes, std::size_t size,
                                                     std::uint32_t file_count, const std::uint8_t identity[32]);

// Removes older cache files "<format>-*.pack" beside `current`, keeping the
// newest `keep`; follows no symlink and removes only regular files.
void resident_prune(const std::filesystem::path& current, const std::string& format, std::uint32_t keep);

// Drops every preparation record (tests; the records otherwise live to exit).
void resident_reset_for_test();
void resident_events_reset_for_test();

}  // namespace CorvaneV4
