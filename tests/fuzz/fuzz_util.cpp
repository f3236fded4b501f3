#include "fuzz_util.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace fuzz {

namespace fs = std::filesystem;

void check_or_abort(bool ok, const char* what, const char* file, int line) {
    if (ok) return;
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

const fs::path& work_dir() {
    static const fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "corvane_disc_fuzz_XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        return fs::path(tmpl);
    }();
    return dir;
}

fs::path write_file(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const fs::path p = work_dir() / name;
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return p;
}

fs::path write_file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    return write_file(name, bytes.data(), bytes.size());
}

namespace {

constexpr std::size_t k_sector = 2048;

void put_both(std::vector<std::uint8_t>& img, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        img[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        img[at + 7 - i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

std::size_t sectors_of(std::size_t bytes) { return bytes ? (bytes + k_sector - 1) / k_sector : 1; }

// Writes one directory record at `at` and returns its length.
std::size_t record(std::vector<std::uint8_t>& img, std::size_t at, std::uint32_t lba, std::uint32_t size, bool dir,
                   const std::string& name) {
    const std::size_t n = name.size();
    const std::size_t len = 33 + n + (n % 2 == 0 ? 1 : 0);
    img[at] = static_cast<std::uint8_t>(len);
    put_both(img, at + 2, lba);
    put_both(img, at + 10, size);
    img[at + 25] = dir ? 2 : 0;
    img[at + 32] = static_cast<std::uint8_t>(n);
    std::memcpy(&img[at + 33], name.data(), n);
    return len;
}

// Lays out a directory at `lba` (one sector) and its entries after `next`.
void lay_out(std::vector<std::uint8_t>& img, std::uint32_t lba, const std::vector<IsoFile>& entries,
             std::uint32_t& next) {
    std::size_t at = static_cast<std::size_t>(lba) * k_sector;
    at += record(img, at, lba, k_sector, true, std::string(1, '\0'));
    at += record(img, at, lba, k_sector, true, std::string(1, '\1'));
    for (const IsoFile& f : entries) {
        const std::uint32_t where = next;
        const std::size_t sectors = f.dir ? 1 : sectors_of(f.data.size());
        next += static_cast<std::uint32_t>(sectors);
        if (img.size() < static_cast<std::size_t>(next) * k_sector) img.resize(static_cast<std::size_t>(next) * k_sector);
        at += record(img, at, where, f.dir ? static_cast<std::uint32_t>(k_sector) : static_cast<std::uint32_t>(f.data.size()),
                     f.dir, f.dir ? f.name : f.name + ";1");
        if (f.dir) lay_out(img, where, f.children, next);
        else if (!f.data.empty()) std::memcpy(&img[static_cast<std::size_t>(where) * k_sector], f.data.data(), f.data.size());
    }
}

}  // namespace

std::vector<std::uint8_t> make_iso(const std::vector<IsoFile>& root) {
    std::vector<std::uint8_t> img(19 * k_sector, 0);
    const std::size_t pvd = 16 * k_sector;
    img[pvd] = 1;
    std::memcpy(&img[pvd + 1], "CD001", 5);
    img[pvd + 6] = 1;
    std::memcpy(&img[pvd + 40], "FUZZ", 4);
    std::uint32_t next = 19;
    lay_out(img, 18, root, next);
    record(img, pvd + 156, 18, k_sector, true, std::string(1, '\0'));
    img[17 * k_sector] = 0xFF;  // descriptor set terminator
    std::memcpy(&img[17 * k_sector + 1], "CD001", 5);
    return img;
}

void seeds_if_asked(void (*write)(const fs::path& folder)) {
    const char* folder = std::getenv("CORVANE_FUZZ_SEEDS");
    if (!folder || !*folder) return;
    write(folder);
    std::exit(0);
}

void write_seed(const fs::path& folder, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(folder / name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace fuzz
