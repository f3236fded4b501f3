// CRC-32 (zlib / IEEE 802.3, slicing by eight) and our own SHA-256 (FIPS 180-4),
// used for disc and BIOS identity, track-table fingerprints and snapshot sections.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" {
// Running CRC-32 without inversion at either end: start at 0xFFFFFFFF, chain, invert.
uint32_t crc32_update(uint32_t crc, const void* data, size_t size);
// CRC-32 of one buffer (inverted).
uint32_t crc32_compute(const void* data, size_t size);

struct PsxSha256Ctx {
    uint32_t state[8];
    uint64_t total_bytes;
    uint8_t buffer[64];
    uint64_t buffered;
};
void psx_sha256_init(PsxSha256Ctx* ctx);
void psx_sha256_update(PsxSha256Ctx* ctx, const void* data, size_t size);
// Writes the 32-byte digest; the context must be initialised again before reuse.
void psx_sha256_final(PsxSha256Ctx* ctx, uint8_t out[32]);
void psx_sha256_compute(const void* data, size_t size, uint8_t out[32]);
}

// SHA-256 of a file: 0 with the digest written, 1 when the file cannot be opened,
// 2 when reading fails (the output is then untouched).
int psx_sha256_file(const std::string& path, uint8_t out[32]);

// Two lower-case hexadecimal digits per byte, first byte first.
std::string psx_digest_hex(const uint8_t* bytes, size_t size);
