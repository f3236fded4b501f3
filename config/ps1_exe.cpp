#include "config/ps1_exe.h"

#include <cstring>
#include <fstream>
#include <system_error>

#include <fmt/format.h>


namespace Corvane {
namespace {

constexpr std::uint32_t kRamWindow = 0x800000;
constexpr std::size_t kGuardIdOffset = 0x7E0;
constexpr std::size_t kGuardCountOffset = 0x7E8;
constexpr std::uint32_t kGuardMaxBytes = 4096;

bool in_main_ram(std::uint32_t a) {
    bool segment = a < 0x20000000u || (a >= 0x80000000u && a <= 0xBFFFFFFFu);
    return segment && (a & 0x1F800000u) == 0;
}

const char* segment_name(std::uint32_t a) {
    if (a < 0x20000000u) return "KUSEG";
    if (a >= 0x80000000u && a <= 0x9FFFFFFFu) return "KSEG0";
    if (a >= 0xA0000000u && a <= 0xBFFFFFFFu) return "KSEG1";
    return "KSEG2";
}

}  // namespace

std::optional<PS1Executable> PS1ExeParser::parse_file(const std::filesystem::path& path, std::string& error) {
    // Only a regular file is read, and never more than the largest valid
    // executable: a device, a pipe or a huge file cannot stall the reader.
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(path, ec);
    std::ifstream in;
    if (regular) in.open(path, std::ios::binary | std::ios::ate);
    if (!regular || !in) {
        error = fmt::format("Failed to open file: {}", path.string());
        return {};
    }
    const std::streamoff end = in.tellg();
    if (end < 0) {
        error = "Failed to read file";
        return {};
    }
    const std::uint64_t size = std::uint64_t(end);
    if (size < kPsxExeMinimumSize) {
        error = fmt::format("File too small: {} bytes (minimum 2052 bytes)", size);
        return {};
    }
    const std::uint64_t largest = kPsxExeHeaderSize + kRamWindow;
    std::vector<std::uint8_t> bytes(std::size_t(size > largest ? kPsxExeHeaderSize : size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) {
        error = "Failed to read file";
        return {};
    }
    if (size > largest) {
        PS1ExeHeader header;
        std::memcpy(header.bytes.data(), bytes.data(), kPsxExeHeaderSize);
        std::string message;
        if (!validate_header(header, message)) {
            error = message;
        } else {
            error = fmt::format("File size mismatch: header specifies {} bytes total (2048 + {}), got {}",
                                kPsxExeHeaderSize + header.text_size(), header.text_size(), size);
        }
        return {};
    }
    return parse_buffer(bytes, error);
}

std::optional<PS1Executable> PS1ExeParser::parse_buffer(const std::vector<std::uint8_t>& bytes, std::string& error) {
    if (bytes.size() < kPsxExeMinimumSize) {
        error = fmt::format("Buffer too small: {} bytes (minimum 2052 bytes)", bytes.size());
        return {};
    }
    PS1Executable exe;
    std::memcpy(exe.header.bytes.data(), bytes.data(), kPsxExeHeaderSize);
    std::string message;
    if (!validate_header(exe.header, message)) {
        error = message;
        return {};
    }
    const std::uint64_t size = exe.header.text_size();
    if (std::uint64_t(bytes.size()) != kPsxExeHeaderSize + size) {
        error = fmt::format("File size mismatch: header specifies {} bytes total (2048 + {}), got {}",
                            kPsxExeHeaderSize + size, size, bytes.size());
        return {};
    }
    exe.text.assign(bytes.begin() + kPsxExeHeaderSize, bytes.end());
    exe.guard_byte_count = decode_analysis_guard_bytes(exe.header, exe.header.text_size());
    message.clear();
    if (!exe.validate(message)) {
        error = message;
        return {};
    }
    return exe;
}

bool PS1ExeParser::validate_header(const PS1ExeHeader& h, std::string& error) {
    if (std::memcmp(h.bytes.data(), "PS-X EXE", 8) != 0) {
        std::string shown(reinterpret_cast<const char*>(h.bytes.data()), 8);
        shown = shown.substr(0, shown.find('\0'));  // shown as text: up to a terminator
        error = fmt::format("Invalid magic identifier. Expected 'PS-X EXE', got '{:.8s}'", shown);
        return false;
    }
    const std::uint32_t load = h.load_address(), size = h.text_size(), pc = h.initial_pc();
    if (!in_main_ram(load)) {
        error = fmt::format(
            "Invalid load address 0x{:08X}. Must be in main RAM: KUSEG 0x00000000-0x007FFFFF, KSEG0 "
            "0x80000000-0x807FFFFF or KSEG1 0xA0000000-0xA07FFFFF",
            load);
        return false;
    }
    if (size == 0) {
        error = "Invalid file size: 0 bytes";
        return false;
    }
    if (size > kRamWindow) {
        error = fmt::format("Suspicious file size: {} bytes (> 8 MiB main-RAM window)", size);
        return false;
    }
    if ((load & 0x7FFFFFu) + size > kRamWindow) {
        error = fmt::format("Load region overflows RAM: 0x{:08X}-0x{:08X} (beyond 0x{:08X})", load, load + size,
                            (load & 0xE0000000u) + kRamWindow);
        return false;
    }
    if (!in_main_ram(pc)) {
        error = fmt::format("Invalid entry point 0x{:08X}. Must be in main RAM (KUSEG, KSEG0 or KSEG1)", pc);
        return false;
    }
    if ((pc & 0xE0000000u) != (load & 0xE0000000u)) {
        error = fmt::format(
            "Entry point 0x{:08X} ({}) and load address 0x{:08X} ({}) are in different segments; an image has one "
            "link segment",
            pc, segment_name(pc), load, segment_name(load));
        return false;
    }
    if (pc < load || pc >= load + size) {
        error = fmt::format(
            "Warning: Entry point 0x{:08X} is outside loaded range [0x{:08X}, 0x{:08X}). This may indicate "
            "overlay-based loading.",
            pc, load, load + size);
    }
    return true;
}

bool PS1Executable::validate(std::string& error) const {
    std::string message;
    if (!PS1ExeParser::validate_header(header, message)) {
        error = message;
        return false;
    }
    const std::uint32_t load = header.load_address(), size = header.text_size();
    if (text.size() != size) {
        error = fmt::format("Code data size mismatch: header specifies {} bytes, got {}", size, text.size());
        return false;
    }
    const std::uint32_t bss = header.bss_start(), bss_size = header.bss_size();
    if (bss_size == 0) return true;
    const std::uint32_t pbss = bss & 0x1FFFFFFFu, pload = load & 0x1FFFFFFFu;
    const std::uint64_t pend = std::uint64_t(pload) + size;
    if (pbss >= pend) return true;
    if (pbss < pload) {
        error = fmt::format("BSS section [0x{:08X}, 0x{:08X}) begins before code [0x{:08X}, 0x{:08X})", bss,
                            bss + bss_size, load, load + size);
        return false;
    }
    for (std::size_t i = pbss - pload; i < text.size(); ++i) {
        if (text[i] != 0) {
            error = fmt::format("BSS section [0x{:08X}, 0x{:08X}) overlaps non-zero code/data [0x{:08X}, 0x{:08X})",
                                bss, bss + bss_size, load, load + size);
            return false;
        }
    }
    return true;
}

std::uint32_t decode_analysis_guard_bytes(const PS1ExeHeader& header, std::uint32_t text_size) {
    if (std::memcmp(header.bytes.data() + kGuardIdOffset, "CRVNGRD1", 8) != 0) return 0;
    const std::uint32_t count = header.word(kGuardCountOffset);
    if (count == 0 || count > kGuardMaxBytes || count % 4 != 0) return 0;
    if (std::uint64_t(text_size) < std::uint64_t(count) + 4) return 0;
    return count;
}

bool apply_static_analysis_bound(PS1Executable& exe, std::uint32_t s, std::string& error) {
    const std::uint32_t load = exe.header.load_address(), t = exe.header.text_size(), pc = exe.header.initial_pc();
    if (s == 0) {
        error = "game.text_size must be nonzero";
        return false;
    }
    if (s % 4 != 0) {
        error = fmt::format("game.text_size 0x{:X} is not instruction-aligned", s);
        return false;
    }
    if (std::uint64_t(load & 0x1FFFFFFFu) + s > kRamWindow) {
        error = fmt::format("game.text_size 0x{:X} extends past PS1 RAM", s);
        return false;
    }
    const std::uint64_t limit = std::uint64_t(load) + (s < t ? s : t);
    if (pc < load || pc >= limit) {
        error = fmt::format("game.text_size 0x{:X} excludes entry_pc 0x{:08X}", s, pc);
        return false;
    }
    if (s > t) {
        if (std::uint64_t(s) == ((std::uint64_t(t) + 0xFFF) & ~std::uint64_t(0xFFF))) return true;
        error = fmt::format(
            "game.text_size 0x{:X} exceeds PS-X EXE size 0x{:X} and is not its canonical page-rounded reservation", s,
            t);
        return false;
    }
    if (s == t) return true;
    if (s % 4096 != 0) {
        error = fmt::format("truncated game.text_size 0x{:X} must be 4 KiB page-aligned", s);
        return false;
    }
    if (exe.text.size() != t) {
        error = fmt::format("cannot apply analysis bound: EXE payload is {} bytes, header is {}", exe.text.size(), t);
        return false;
    }
    exe.header.set_word(0x01C, s);
    exe.text.resize(s);
    exe.guard_byte_count = 0;
    return true;
}

}  // namespace Corvane
