// The PNG writer: tightly packed 8-bit RGB rows as one complete PNG stream,
// stored (uncompressed) deflate blocks inside a zlib stream, CRC-32 from the
// project's one table. Screenshots and the diagnostics captures use it.
#include "diagnostics/png_writer.h"

#include <cstdlib>
#include <cstring>

#include "runtime/cdrom/digest.h"

namespace {
constexpr uint32_t k_stored_block = 65535;
constexpr uint32_t k_adler_mod = 65521;
constexpr uint32_t k_adler_run = 5552;
constexpr uint8_t k_png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void put_be32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

uint32_t adler32(const uint8_t* data, uint64_t size) {
    uint32_t a = 1, b = 0;
    while (size > 0) {
        const uint32_t run = size < k_adler_run ? static_cast<uint32_t>(size) : k_adler_run;
        for (uint32_t i = 0; i < run; ++i) {
            a += data[i];
            b += a;
        }
        a %= k_adler_mod;
        b %= k_adler_mod;
        data += run;
        size -= run;
    }
    return b << 16 | a;
}
}  // namespace

void png_chunk(std::FILE* file, const char type[4], const uint8_t* data, uint64_t length) {
    uint8_t head[8];
    put_be32(head, static_cast<uint32_t>(length));
    std::memcpy(head + 4, type, 4);
    std::fwrite(head, 1, sizeof head, file);
    if (length > 0) std::fwrite(data, 1, static_cast<std::size_t>(length), file);
    uint32_t crc = crc32_update(0xFFFFFFFFu, type, 4);
    if (length > 0) crc = crc32_update(crc, data, static_cast<std::size_t>(length));
    uint8_t tail[4];
    put_be32(tail, ~crc);
    std::fwrite(tail, 1, sizeof tail, file);
}

bool png_write_rgb(std::FILE* file, const uint8_t* rgb, uint32_t width, uint32_t height) {
    if (!file) return false;
    std::fwrite(k_png_signature, 1, sizeof k_png_signature, file);
    uint8_t ihdr[13];
    put_be32(ihdr, width);
    put_be32(ihdr + 4, height);
    ihdr[8] = 8;   // bit depth
    ihdr[9] = 2;   // truecolour
    ihdr[10] = 0;  // deflate
    ihdr[11] = 0;  // adaptive filtering
    ihdr[12] = 0;  // no interlace
    png_chunk(file, "IHDR", ihdr, sizeof ihdr);

    const uint64_t row = static_cast<uint64_t>(width) * 3;
    const uint64_t size = static_cast<uint64_t>(height) * (row + 1);
    uint8_t* lines = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!lines) return false;
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* d = lines + y * (row + 1);
        d[0] = 0;  // filter None
        if (row) std::memcpy(d + 1, rgb + y * row, static_cast<std::size_t>(row));
    }
    const uint64_t blocks = (size + k_stored_block - 1) / k_stored_block;
    const uint64_t zsize = size + 5 * blocks + 6 + (blocks == 0 ? 5 : 0);
    uint8_t* z = static_cast<uint8_t*>(std::malloc(zsize));
    if (!z) {
        std::free(lines);
        return false;
    }
    uint64_t at = 0;
    z[at++] = 0x78;
    z[at++] = 0x01;
    uint64_t done = 0;
    do {
        const uint64_t left = size - done;
        const uint32_t n = left > k_stored_block ? k_stored_block : static_cast<uint32_t>(left);
        z[at++] = done + n == size ? 1 : 0;
        z[at++] = static_cast<uint8_t>(n);
        z[at++] = static_cast<uint8_t>(n >> 8);
        z[at++] = static_cast<uint8_t>(~n);
        z[at++] = static_cast<uint8_t>(~n >> 8);
        if (n) std::memcpy(z + at, lines + done, n);
        at += n;
        done += n;
    } while (done < size);
    put_be32(z + at, adler32(lines, size));
    at += 4;
    png_chunk(file, "IDAT", z, at);
    std::free(z);
    std::free(lines);
    png_chunk(file, "IEND", nullptr, 0);
    return std::ferror(file) == 0;
}
