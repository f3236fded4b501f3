// PS-X EXE headers: the cross-built sample parses; every refusal of the
// header, size and BSS tests, the guard trailer and the analysis bound.
#include <gtest/gtest.h>

#include <fstream>

#include "config/ps1_exe.h"
#include "config_test_util.h"

namespace {
using namespace Corvane;

std::vector<std::uint8_t> read_sample() {
    std::ifstream in(std::string(CORVANE_FIXTURE_DIR) + "/sample.exe", std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void put(std::vector<std::uint8_t>& b, std::size_t off, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[off + i] = std::uint8_t(v >> (8 * i));
}

// A synthetic image: header with the given layout, `size` text bytes of 0x11.
std::vector<std::uint8_t> image(std::uint32_t load, std::uint32_t pc, std::uint32_t size, std::size_t bytes = 0) {
    std::vector<std::uint8_t> b(bytes ? bytes : kPsxExeHeaderSize + size, 0x11);
    std::fill(b.begin(), b.begin() + kPsxExeHeaderSize, 0);
    std::copy_n("PS-X EXE", 8, b.begin());
    put(b, 0x10, pc);
    put(b, 0x18, load);
    put(b, 0x1C, size);
    return b;
}

std::string refusal(const std::vector<std::uint8_t>& b) {
    std::string error;
    auto exe = PS1ExeParser::parse_buffer(b, error);
    return exe ? "" : error;
}

TEST(PsxExe, CrossBuiltSampleParses) {
    std::string error;
    auto exe = PS1ExeParser::parse_file(std::string(CORVANE_FIXTURE_DIR) + "/sample.exe", error);
    ASSERT_TRUE(exe) << error;
    EXPECT_EQ(exe->header.load_address(), 0x80010000u);
    EXPECT_EQ(exe->header.stack_base(), 0x801FFFF0u);
    EXPECT_EQ(exe->text.size(), exe->header.text_size());
    EXPECT_EQ(exe->guard_byte_count, 0u);
}

TEST(PsxExe, EveryRefusal) {
    const std::vector<std::uint8_t> sample = read_sample();
    ASSERT_GT(sample.size(), kPsxExeMinimumSize);
    auto with = [&](std::size_t off, std::uint32_t v) {
        auto b = sample;
        put(b, off, v);
        return b;
    };
    auto magic = sample;
    magic[3] = 'Y';
    struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"short", image(0x80010000u, 0x80010000u, 4, 2051), "Buffer too small: 2051 bytes (minimum 2052 bytes)"},
        {"magic", magic, "Invalid magic identifier. Expected 'PS-X EXE', got 'PS-Y EXE'"},
        {"KSEG2 load", image(0xC0000000u, 0xC0000000u, 4),
         "Invalid load address 0xC0000000. Must be in main RAM: KUSEG 0x00000000-0x007FFFFF, KSEG0 "
         "0x80000000-0x807FFFFF or KSEG1 0xA0000000-0xA07FFFFF"},
        {"past window load", image(0x80800000u, 0x80800000u, 4),
         "Invalid load address 0x80800000. Must be in main RAM: KUSEG 0x00000000-0x007FFFFF, KSEG0 "
         "0x80000000-0x807FFFFF or KSEG1 0xA0000000-0xA07FFFFF"},
        {"zero size", image(0x80010000u, 0x80010000u, 0, 2052), "Invalid file size: 0 bytes"},
        {"huge size", image(0x80010000u, 0x80010000u, 0x800001u, 2052), "Suspicious file size: 8388609 bytes (> 8 MiB main-RAM window)"},
        {"overflow", image(0x80010000u, 0x80010000u, 0x7F0001u, 2052),
         "Load region overflows RAM: 0x80010000-0x80800001 (beyond 0x80800000)"},
        {"size near 4 GiB", image(0x80010000u, 0x80010000u, 0xFFFFFFFCu, 2052),
         "Suspicious file size: 4294967292 bytes (> 8 MiB main-RAM window)"},
        {"entry", image(0x80010000u, 0x00900000u, 4), "Invalid entry point 0x00900000. Must be in main RAM (KUSEG, KSEG0 or KSEG1)"},
        {"segments", image(0x00010000u, 0x80010000u, 4),
         "Entry point 0x80010000 (KSEG0) and load address 0x00010000 (KUSEG) are in different segments; an image has "
         "one link segment"},
        {"size mismatch", image(0x80010000u, 0x80010000u, 8, 2052),
         "File size mismatch: header specifies 2056 bytes total (2048 + 8), got 2052"},
        {"BSS before code", with(0x28, 0x8000F000u),
         ""},  // filled below
        {"BSS over code", with(0x28, 0x80010000u), ""},
    };
    // BSS messages name the header's own numbers.
    const std::uint32_t size = sample[0x1C] | sample[0x1D] << 8 | sample[0x1E] << 16 | std::uint32_t(sample[0x1F]) << 24;
    const std::uint32_t bss_size = sample[0x2C] | sample[0x2D] << 8 | sample[0x2E] << 16 | std::uint32_t(sample[0x2F]) << 24;
    ASSERT_NE(bss_size, 0u);
    char buf[200];
    std::snprintf(buf, sizeof buf, "BSS section [0x8000F000, 0x%08X) begins before code [0x80010000, 0x%08X)",
                  0x8000F000u + bss_size, 0x80010000u + size);
    cases[11].message = buf;
    std::snprintf(buf, sizeof buf, "BSS section [0x80010000, 0x%08X) overlaps non-zero code/data [0x80010000, 0x%08X)",
                  0x80010000u + bss_size, 0x80010000u + size);
    cases[12].message = buf;
    for (const auto& c : cases) EXPECT_EQ(refusal(c.bytes), c.message) << c.what;
}

TEST(PsxExe, EdgesThatPass) {
    EXPECT_EQ(refusal(image(0x80010000u, 0x80010000u, 4)), "");
    EXPECT_EQ(refusal(image(0xA0010000u, 0xA0010000u, 0x7F0000u)), "");
    // BSS at the end of the text: no zero test. BSS inside zero text: accepted. BSS size 0: anywhere.
    auto b = image(0x80010000u, 0x80010000u, 8);
    put(b, 0x28, 0x80010008u);
    put(b, 0x2C, 0x100);
    EXPECT_EQ(refusal(b), "");
    std::fill(b.begin() + kPsxExeHeaderSize + 4, b.end(), 0);
    put(b, 0x28, 0x80010004u);
    EXPECT_EQ(refusal(b), "");
    put(b, 0x28, 0x00000004u);
    put(b, 0x2C, 0);
    EXPECT_EQ(refusal(b), "");
    // Entry outside the text: valid with a warning.
    PS1ExeHeader h;
    std::copy_n(image(0x80010000u, 0x80090000u, 0x10000u, 2052).begin(), kPsxExeHeaderSize, h.bytes.begin());
    std::string warning;
    EXPECT_TRUE(PS1ExeParser::validate_header(h, warning));
    EXPECT_EQ(warning,
              "Warning: Entry point 0x80090000 is outside loaded range [0x80010000, 0x80020000). This may indicate "
              "overlay-based loading.");
}

TEST(PsxExe, FileFailures) {
    config_test::TempProject p;
    std::string error;
    EXPECT_FALSE(PS1ExeParser::parse_file(p.path("none.exe"), error));
    EXPECT_EQ(error, "Failed to open file: " + p.path("none.exe").string());
    p.write("small.exe", std::string(2051, 'x'));
    EXPECT_FALSE(PS1ExeParser::parse_file(p.path("small.exe"), error));
    EXPECT_EQ(error, "File too small: 2051 bytes (minimum 2052 bytes)");
    EXPECT_FALSE(PS1ExeParser::parse_file("/dev/zero", error));  // not a regular file: never read
    EXPECT_EQ(error, "Failed to open file: /dev/zero");
    EXPECT_FALSE(PS1ExeParser::parse_file(p.dir(), error));
    // Larger than any valid executable: only the header is read.
    auto big = image(0x80010000u, 0x80010000u, 16, 2048 + 0x800001);
    std::ofstream(p.path("big.exe"), std::ios::binary).write(reinterpret_cast<const char*>(big.data()), std::streamsize(big.size()));
    EXPECT_FALSE(PS1ExeParser::parse_file(p.path("big.exe"), error));
    EXPECT_EQ(error, "File size mismatch: header specifies 2064 bytes total (2048 + 16), got 8390657");
}

TEST(PsxExe, GuardTrailer) {
    auto header_with = [](const char* id, std::uint32_t count) {
        PS1ExeHeader h;
        std::copy_n(id, 8, h.bytes.begin() + 0x7E0);
        h.set_word(0x7E8, count);
        return h;
    };
    EXPECT_EQ(decode_analysis_guard_bytes(header_with("CRVNGRD1", 64), 1000), 64u);
    EXPECT_EQ(decode_analysis_guard_bytes(header_with("CRVNGRD1", 6), 1000), 0u);
    EXPECT_EQ(decode_analysis_guard_bytes(header_with("CRVNGRD1", 0), 1000), 0u);
    EXPECT_EQ(decode_analysis_guard_bytes(header_with("CRVNGRD1", 4100), 10000), 0u);
    EXPECT_EQ(decode_analysis_guard_bytes(header_with("CRVNGRD1", 64), 67), 0u);
    EXPECT_EQ(decode_analysis_guard_bytes(header_with("CRVNGRD2", 64), 1000), 0u);
}

TEST(PsxExe, StaticAnalysisBound) {
    auto make = [](std::uint32_t pc) {
        std::string error;
        auto exe = PS1ExeParser::parse_buffer(image(0x80010000u, pc, 0x12344u), error);
        EXPECT_TRUE(exe) << error;
        return *exe;
    };
    struct {
        std::uint32_t s, pc;
        const char* message;
        std::uint32_t size_after;
    } cases[] = {
        {0x13000, 0x80010000u, "", 0x12344},
        {0x12344, 0x80010000u, "", 0x12344},
        {0x14000, 0x80010000u, "game.text_size 0x14000 exceeds PS-X EXE size 0x12344 and is not its canonical page-rounded reservation", 0x12344},
        {0x12000, 0x80010000u, "", 0x12000},
        {0x12000, 0x80022000u, "game.text_size 0x12000 excludes entry_pc 0x80022000", 0x12344},
        {0x12100, 0x80010000u, "truncated game.text_size 0x12100 must be 4 KiB page-aligned", 0x12344},
        {0x12346, 0x80010000u, "game.text_size 0x12346 is not instruction-aligned", 0x12344},
        {0, 0x80010000u, "game.text_size must be nonzero", 0x12344},
        {0x7F1000, 0x80010000u, "game.text_size 0x7F1000 extends past PS1 RAM", 0x12344},
    };
    for (const auto& c : cases) {
        PS1Executable exe = make(c.pc);
        std::string error;
        EXPECT_EQ(apply_static_analysis_bound(exe, c.s, error), *c.message == 0) << std::hex << c.s;
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(exe.header.text_size(), c.size_after);
        EXPECT_EQ(exe.text.size(), c.size_after);
    }
}

}  // namespace
