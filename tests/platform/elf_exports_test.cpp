// The ELF export reader: a shared object's exported names from its bytes,
// every offset bounded by the data; anything malformed is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/elf_exports.h"

namespace {

std::vector<unsigned char> read_lib() {
    std::ifstream in("/lib/x86_64-linux-gnu/libz.so.1", std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

TEST(ElfExports, ListsTheDefinedExportsAndRefusesMalformedFiles) {
    const std::vector<unsigned char> lib = read_lib();
    if (lib.empty()) GTEST_SKIP() << "no zlib shared object to read";
    std::vector<std::string> names;
    std::string error;
    ASSERT_TRUE(host_elf_dynsym_exports(lib.data(), lib.size(), &names, &error)) << error;
    EXPECT_NE(std::find(names.begin(), names.end(), "crc32"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "memcpy"), names.end()) << "imports are not exports";

    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"header only", std::vector<unsigned char>(lib.begin(), lib.begin() + 64)});
    cases.push_back({"cut before the section headers", std::vector<unsigned char>(lib.begin(), lib.end() - 100)});
    auto patched = [&](std::size_t at, std::vector<unsigned char> bytes) {
        std::vector<unsigned char> b = lib;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(at));
        return b;
    };
    cases.push_back({"not ELF", patched(0, {'M', 'Z'})});
    cases.push_back({"32-bit class", patched(4, {1})});
    cases.push_back({"big-endian", patched(5, {2})});
    cases.push_back({"an executable", patched(16, {2, 0})});
    cases.push_back({"another machine", patched(18, {40, 0})});
    cases.push_back({"section headers far away", patched(40, {0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})});
    cases.push_back({"a bad section entry size", patched(58, {63, 0})});
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(host_elf_dynsym_exports(c.bytes.data(), c.bytes.size(), &names, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace
