// libFuzzer target for the package archive reader. The first input byte picks
// the check:
//   0: the rest is compressed by zlib (raw deflate, level from the next byte)
//      and our inflater must give the bytes back exactly;
//   1: the rest is raw deflate data; when both our inflater and zlib's raw
//      inflate accept it, they must agree byte for byte;
//   2: the rest is a ZIP archive; the directory reader and every entry's
//      extraction into memory must end in a result, never out of bounds.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "features/mods/archive/zip_reader.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes zlib_deflate(const std::uint8_t* data, std::size_t size, int level) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
    Bytes out(deflateBound(&z, size) + 16);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// zlib's raw inflate of the whole input; false unless it reaches the stream's end.
bool zlib_inflate(const std::uint8_t* data, std::size_t size, Bytes& out) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) std::abort();
    out.assign(1 << 20, 0);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t mode = data[0] % 3;
    ++data, --size;
    if (mode == 0) {
        if (size < 1) return 0;
        const int level = data[0] % 10;
        ++data, --size;
        const Bytes packed = zlib_deflate(data, size, level);
        Bytes out;
        if (!CorvaneV4::inflate_deflate(packed.data(), packed.size(), size, out)) std::abort();
        if (out != Bytes(data, data + size)) std::abort();
    } else if (mode == 1) {
        Bytes expected;
        if (!zlib_inflate(data, size, expected)) return 0;
        Bytes ours;
        if (CorvaneV4::inflate_deflate(data, size, expected.size(), ours) && ours != expected) std::abort();
    } else {
        const Bytes archive(data, data + size);
        std::vector<CorvaneV4::ZipEntry> entries;
        std::string error;
        if (!CorvaneV4::read_zip_directory(archive, entries, &error)) return 0;
        for (const CorvaneV4::ZipEntry& e : entries) {
            if (e.directory || e.uncompressed_size > (1u << 24)) continue;
            Bytes bytes;
            CorvaneV4::zip_entry_bytes(archive, e, bytes, &error);
        }
    }
    return 0;
}
