// A small ZIP reader for package archives held whole in memory: single-disk
// archives without Zip64, entries stored or deflated, no encryption. Every
// offset and size is checked against the archive before it is used.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace CorvaneV4 {

constexpr std::uint32_t kZipMaxEntries = 4096;
constexpr std::uint64_t kZipMaxExpandedBytes = 0x10000000;

struct ZipEntry {
    std::string name;  // '\' replaced by '/'
    std::uint16_t method = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t compressed_size = 0;
    std::uint32_t uncompressed_size = 0;
    std::uint32_t local_header_offset = 0;
    bool directory = false;
};

struct DeflateHuffman {
    std::uint16_t counts[16] = {};
    std::vector<std::uint16_t> symbols;
};

bool build_huffman(const std::uint8_t* lengths, std::size_t count, DeflateHuffman& out);
// Raw DEFLATE (RFC 1951) that must produce exactly `expected` bytes.
bool inflate_deflate(const std::uint8_t* data, std::size_t size, std::size_t expected, std::vector<std::uint8_t>& out);

// The central directory; false with the reader's message.
bool read_zip_directory(const std::vector<std::uint8_t>& archive, std::vector<ZipEntry>& entries, std::string* error);
// The entry's bytes, inflated and checked against its CRC-32.
bool zip_entry_bytes(const std::vector<std::uint8_t>& archive, const ZipEntry& entry, std::vector<std::uint8_t>& out,
                     std::string* error);
// Extracts one entry below `folder` (which must exist).
bool extract_zip_entry(const std::vector<std::uint8_t>& archive, const ZipEntry& entry,
                       const std::filesystem::path& folder, std::string* error);

}  // namespace CorvaneV4
