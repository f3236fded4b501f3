#include "platform/elf_exports.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t k_ehdr_size = 64, k_shdr_size = 64, k_sym_size = 24;
constexpr std::uint32_t k_sht_dynsym = 11;
constexpr std::uint16_t k_et_dyn = 3, k_em_x86_64 = 62;
constexpr unsigned k_stb_global = 1, k_stb_weak = 2;
constexpr unsigned k_stt_object = 1, k_stt_func = 2;
constexpr unsigned k_stv_default = 0, k_stv_protected = 3;
constexpr std::size_t k_max_symbols = 1u << 20;
constexpr std::size_t k_max_name = 4096;

template <typename T>
T rd(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// [off, off + len) lies inside the buffer.
bool in_bounds(std::uint64_t off, std::uint64_t len, std::size_t size) { return off <= size && len <= size - off; }

}  // namespace

bool host_elf_dynsym_exports(const unsigned char* d, std::size_t size, std::vector<std::string>* names,
                             std::string* error) {
    if (names) names->clear();
    if (!d || size < k_ehdr_size) return fail(error, "file too short for an ELF header");
    if (std::memcmp(d, "\x7F" "ELF", 4) != 0) return fail(error, "not an ELF file");
    if (d[4] != 2 || d[5] != 1 || d[6] != 1) return fail(error, "not a little-endian ELF64 file");
    if (rd<std::uint16_t>(d + 16) != k_et_dyn) return fail(error, "not a shared object");
    if (rd<std::uint16_t>(d + 18) != k_em_x86_64) return fail(error, "not an x86-64 object");
    const std::uint64_t shoff = rd<std::uint64_t>(d + 40);
    const std::uint16_t shentsize = rd<std::uint16_t>(d + 58);
    const std::uint16_t shnum = rd<std::uint16_t>(d + 60);
    if (shnum == 0 || shentsize != k_shdr_size) return fail(error, "no usable section header table");
    if (!in_bounds(shoff, std::uint64_t(shnum) * k_shdr_size, size)) return fail(error, "section headers past the end");
    const unsigned char* sh = d + shoff;
    for (unsigned i = 0; i < shnum; ++i) {
        const unsigned char* s = sh + std::size_t(i) * k_shdr_size;
        if (rd<std::uint32_t>(s + 4) != k_sht_dynsym) continue;
        const std::uint64_t off = rd<std::uint64_t>(s + 24), len = rd<std::uint64_t>(s + 32);
        const std::uint32_t link = rd<std::uint32_t>(s + 40);
        const std::uint64_t entsize = rd<std::uint64_t>(s + 56);
        if (entsize != k_sym_size || !in_bounds(off, len, size)) return fail(error, ".dynsym outside the file");
        if (link == 0 || link >= shnum) return fail(error, ".dynsym names no string table");
        const unsigned char* ss = sh + std::size_t(link) * k_shdr_size;
        const std::uint64_t stroff = rd<std::uint64_t>(ss + 24), strlen_ = rd<std::uint64_t>(ss + 32);
        if (!in_bounds(stroff, strlen_, size)) return fail(error, ".dynstr outside the file");
        const std::uint64_t count = len / k_sym_size;
        if (count > k_max_symbols) return fail(error, "too many dynamic symbols");
        const char* strtab = reinterpret_cast<const char*>(d + stroff);
        for (std::uint64_t k = 1; k < count; ++k) {
            const unsigned char* sym = d + off + k * k_sym_size;
            const std::uint32_t name = rd<std::uint32_t>(sym);
            const unsigned info = sym[4], other = sym[5];
            const std::uint16_t shndx = rd<std::uint16_t>(sym + 6);
            const unsigned bind = info >> 4, type = info & 15, vis = other & 3;
            if (shndx == 0) continue;  // undefined: imported, not exported
            if (bind != k_stb_global && bind != k_stb_weak) continue;
            if (type != k_stt_func && type != k_stt_object) continue;
            if (vis != k_stv_default && vis != k_stv_protected) continue;
            if (name >= strlen_) return fail(error, "symbol name outside .dynstr");
            const std::size_t room = static_cast<std::size_t>(strlen_ - name);
            const void* nul = std::memchr(strtab + name, 0, room < k_max_name ? room : k_max_name);
            if (!nul) return fail(error, "unterminated symbol name");
            if (names) names->emplace_back(strtab + name, static_cast<const char*>(nul) - (strtab + name));
        }
        return true;
    }
    return fail(error, "no .dynsym section");
}
