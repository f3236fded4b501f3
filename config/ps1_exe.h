// PS-X EXE files: the 2048-byte header, its tests, and the executable.
//
// Every operation reports failure through `error` and a false/empty result;
// none throws except when memory runs out. Nothing is read past the bytes
// actually present.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Corvane {

inline constexpr std::size_t kPsxExeHeaderSize = 2048;
inline constexpr std::size_t kPsxExeMinimumSize = kPsxExeHeaderSize + 4;

// The header as read, byte for byte; words are little-endian.
struct PS1ExeHeader {
    std::array<std::uint8_t, kPsxExeHeaderSize> bytes{};

    std::uint32_t word(std::size_t offset) const {
        return std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 |
               std::uint32_t(bytes[offset + 2]) << 16 | std::uint32_t(bytes[offset + 3]) << 24;
    }
    void set_word(std::size_t offset, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[offset + i] = std::uint8_t(v >> (8 * i));
    }
    std::uint32_t initial_pc() const { return word(0x010); }
    std::uint32_t initial_gp() const { return word(0x014); }
    std::uint32_t load_address() const { return word(0x018); }
    std::uint32_t text_size() const { return word(0x01C); }
    std::uint32_t bss_start() const { return word(0x028); }
    std::uint32_t bss_size() const { return word(0x02C); }
    std::uint32_t stack_base() const { return word(0x030); }
    std::uint32_t stack_offset() const { return word(0x034); }
};

struct PS1Executable {
    PS1ExeHeader header;
    std::vector<std::uint8_t> text;    // exactly text-size bytes after the header
    std::uint32_t guard_byte_count = 0;  // analysis-guard trailer, 0 when none

    // Header and text bytes together.
    bool validate(std::string& error) const;
};

class PS1ExeParser {
public:
    static std::optional<PS1Executable> parse_file(const std::filesystem::path& path, std::string& error);
    static std::optional<PS1Executable> parse_buffer(const std::vector<std::uint8_t>& bytes, std::string& error);
    // The header alone. An entry point outside the text is valid but leaves a
    // warning in `error`.
    static bool validate_header(const PS1ExeHeader& header, std::string& error);
};

// The "CRVNGRD1" trailer's byte count (0 when absent or implausible).
std::uint32_t decode_analysis_guard_bytes(const PS1ExeHeader& header, std::uint32_t text_size);

// Reconciles a text size configured elsewhere with the executable; only a
// page-aligned shorter size changes it (the text is cut to that size).
bool apply_static_analysis_bound(PS1Executable& executable, std::uint32_t text_size, std::string& error);

}  // namespace Corvane
