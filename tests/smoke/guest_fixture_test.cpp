// The guest fixtures from tests/fixtures: MIPS I code linked where the linker script (or
// ADDRESS) says, a symbol map that finds it, and a PS-X EXE whose header and text agree
// with the ELF and with objcopy's raw image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> readFile(const std::string& name) {
    std::ifstream in(std::string(CORVANE_FIXTURE_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open " << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t u32(const std::vector<uint8_t>& b, size_t off) {
    return b.at(off) | b.at(off + 1) << 8 | b.at(off + 2) << 16 | uint32_t(b.at(off + 3)) << 24;
}

struct Symbol {
    uint32_t address;
    char type;
};

std::map<std::string, Symbol> readSymbols(const std::string& name) {
    std::ifstream text(std::string(CORVANE_FIXTURE_DIR) + "/" + name);
    EXPECT_TRUE(text.good()) << "cannot open " << name;
    std::map<std::string, Symbol> symbols;
    std::string address, type, symbol;
    while (text >> address >> type >> symbol) {
        EXPECT_EQ(address.size(), 8u) << "address of " << symbol << " is not 32-bit: " << address;
        symbols[symbol] = {static_cast<uint32_t>(std::stoul(address, nullptr, 16)), type.at(0)};
    }
    return symbols;
}

struct Fixture {
    const char* name;
    uint32_t base;
};

class GuestFixture : public ::testing::TestWithParam<Fixture> {};

TEST_P(GuestFixture, SymbolMapPlacesCodeAndDataAtTheLinkAddress) {
    const Fixture& f = GetParam();
    auto symbols = readSymbols(std::string(f.name) + ".sym");
    ASSERT_TRUE(symbols.count("_start") && symbols.count("add3") && symbols.count("__image_end") &&
                symbols.count("__bss_start") && symbols.count("__bss_end"));
    EXPECT_EQ(symbols["_start"].address, f.base);
    for (const char* fn : {"add3", "fill_series", "sample_main"}) {
        ASSERT_TRUE(symbols.count(fn)) << fn;
        EXPECT_EQ(symbols[fn].type, 'T') << fn;
        EXPECT_GE(symbols[fn].address, f.base) << fn;
        EXPECT_LT(symbols[fn].address, symbols["__image_end"].address) << fn;
        EXPECT_EQ(symbols[fn].address % 4, 0u) << fn;
    }
    EXPECT_EQ(symbols["sample_counter"].type, 'D');
    EXPECT_EQ(symbols["sample_series"].type, 'B');
    EXPECT_GE(symbols["sample_series"].address, symbols["__bss_start"].address);
    EXPECT_EQ(symbols["__bss_end"].address - symbols["sample_series"].address, 8u * 4u);

    const auto bin = readFile(std::string(f.name) + ".bin");
    EXPECT_EQ(bin.size(), symbols["__image_end"].address - f.base);
}

TEST_P(GuestFixture, ElfIsAnAbsoluteMips1Executable) {
    const Fixture& f = GetParam();
    const auto elf = readFile(std::string(f.name) + ".elf");
    ASSERT_GE(elf.size(), 52u);
    EXPECT_EQ(std::memcmp(elf.data(), "\x7f" "ELF\x01\x01", 6), 0);  // ELF32, little-endian
    EXPECT_EQ(elf[18] | elf[19] << 8, 8);                              // EM_MIPS
    const uint32_t flags = u32(elf, 36);
    EXPECT_EQ(flags & 0xf0000000u, 0u) << "not MIPS I";                // EF_MIPS_ARCH_1
    EXPECT_EQ(flags & 0x6u, 0u) << "PIC or abicalls code";             // EF_MIPS_PIC|CPIC
    EXPECT_EQ(u32(elf, 24), f.base);                                   // entry is _start
}

INSTANTIATE_TEST_SUITE_P(Sample, GuestFixture,
                         ::testing::Values(Fixture{"sample", 0x80010000u},
                                           Fixture{"sample_at_80100000", 0x80100000u}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GuestExe, HeaderDescribesTheImage) {
    const auto exe = readFile("sample.exe");
    const auto bin = readFile("sample.bin");
    auto symbols = readSymbols("sample.sym");
    ASSERT_GT(exe.size(), 2048u);
    ASSERT_FALSE(bin.empty());

    EXPECT_EQ(std::string(reinterpret_cast<const char*>(exe.data()), 16),
              std::string("PS-X EXE\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(u32(exe, 0x10), symbols["_start"].address);  // initial PC
    EXPECT_EQ(u32(exe, 0x14), 0u);                          // GP: no small data
    EXPECT_EQ(u32(exe, 0x18), 0x80010000u);                 // text address
    const uint32_t textSize = u32(exe, 0x1C);
    EXPECT_EQ(textSize % 2048, 0u);
    EXPECT_GE(textSize, bin.size());
    EXPECT_LT(textSize - bin.size(), 2048u);
    EXPECT_EQ(exe.size(), 2048u + textSize);
    EXPECT_EQ(u32(exe, 0x20), 0u);
    EXPECT_EQ(u32(exe, 0x24), 0u);
    EXPECT_EQ(u32(exe, 0x28), symbols["__bss_start"].address);
    EXPECT_EQ(u32(exe, 0x2C), symbols["__bss_end"].address - symbols["__bss_start"].address);
    EXPECT_EQ(u32(exe, 0x30), 0x801FFFF0u);
    EXPECT_EQ(u32(exe, 0x34), 0u);

    const std::string marker = "Corvane guest test program";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(exe.data()) + 0x4C, marker.size()), marker);
    for (size_t i = 0x38; i < 2048; ++i) {
        if (i >= 0x4C && i < 0x4C + marker.size()) continue;
        ASSERT_EQ(exe[i], 0) << "header byte " << i;
    }

    // Text = objcopy's raw image, then zeros up to the stated size.
    EXPECT_TRUE(std::equal(bin.begin(), bin.end(), exe.begin() + 2048));
    for (size_t i = 2048 + bin.size(); i < exe.size(); ++i) ASSERT_EQ(exe[i], 0) << "padding byte " << i;
}

}  // namespace
