// Helpers of the memory-card tests: a fresh card folder, file contents,
// and the command frames a driver sends.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/devices/memcard.h"

namespace mctest {

// A new empty folder under /tmp.
inline std::string make_dir(const char* tag) {
    std::string t = std::string("/tmp/corvane_") + tag + "_XXXXXX";
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back('\0');
    const char* d = mkdtemp(buf.data());
    return d ? std::string(d) : std::string();
}

// A folder that is removed with everything in it when the object goes.
class TempDir {
public:
    explicit TempDir(const char* tag) : path_(make_dir(tag)) {}
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline std::vector<u8> read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string& path, const std::vector<u8>& data) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

inline std::vector<u8> formatted() {
    std::vector<u8> image(MEMCARD_SIZE);
    memcard_format(image.data());
    return image;
}

inline u8 checksum(u16 sector, const std::vector<u8>& data) {
    u8 x = static_cast<u8>((sector >> 8) ^ (sector & 0xFF));
    for (u8 b : data) x ^= b;
    return x;
}

// Read: 0x81 0x52, two fillers, the address, then 134 fillers (140 bytes).
inline std::vector<u8> read_frame(u16 sector) {
    std::vector<u8> tx = {0x81, 0x52, 0x00, 0x00, static_cast<u8>(sector >> 8), static_cast<u8>(sector)};
    tx.resize(140, 0x00);
    return tx;
}

// Write: 0x81 0x57, two fillers, the address, 128 data bytes, the checksum
// and three fillers (138 bytes).
inline std::vector<u8> write_frame(u16 sector, const std::vector<u8>& data, u8 sum) {
    std::vector<u8> tx(138, 0x00);
    tx[0] = 0x81;
    tx[1] = 0x57;
    tx[4] = static_cast<u8>(sector >> 8);
    tx[5] = static_cast<u8>(sector);
    for (size_t i = 0; i < data.size() && i < 128; ++i) tx[6 + i] = data[i];
    tx[134] = sum;
    return tx;
}

inline std::vector<u8> pattern(u8 seed) {
    std::vector<u8> d(128);
    for (int i = 0; i < 128; ++i) d[i] = static_cast<u8>(seed + i * 3);
    return d;
}

}  // namespace mctest
