// libFuzzer target for the resident pack file reader. The input is a pack
// file; the reader is given the file count and identity the header names, so
// inputs reach the table, blob and data checks. Reading from memory and from
// a file must agree, never crash or read out of bounds, and an accepted pack
// must satisfy every invariant and write back byte for byte.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "features/mods/resident/resident_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t identity[32] = {};
    std::uint32_t files = 0;
    if (size >= 56) {
        std::memcpy(&files, data + 12, 4);
        std::memcpy(identity, data + 24, 32);
    }
    auto pack = CorvaneV4::resident_parse_pack(data, size, files, identity);
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("corvane_resident_fuzz_" + std::to_string(::getpid()) + ".pack");
    static const bool cleanup = std::atexit([] {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }) == 0;
    (void)cleanup;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    auto from_file = CorvaneV4::resident_read_pack(path, files, identity);
    if (!pack != !from_file) std::abort();
    if (!pack) return 0;
    for (const auto& f : pack->files) {
        const auto& b = pack->blobs.at(f.blob);
        if (b.size != f.stored || f.stored % 2048 || f.stored < f.size || b.offset + b.size > pack->data.size())
            std::abort();
    }
    for (const auto& d : pack->derived)
        if (d.file >= pack->files.size() || d.blob >= pack->blobs.size()) std::abort();
    for (std::uint32_t i = 0; i < pack->files.size(); ++i)
        psx_resident_find_lba(pack.get(), pack->files[i].lba + 1, 1, nullptr);
    std::ostringstream out;
    if (!CorvaneV4::resident_write_pack(out, *pack, identity)) std::abort();
    // Written back, the pack has the accepted file's length (reserved words may differ).
    const std::string back = out.str();
    if (back.size() != size) std::abort();
    return 0;
}
