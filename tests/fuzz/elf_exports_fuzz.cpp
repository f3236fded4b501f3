// libFuzzer target: the ELF reader that lists a library's exports before it
// is loaded. Every name it returns lies inside the input.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "fuzz_util.h"
#include "platform/elf_exports.h"

namespace {

void seeds(const std::filesystem::path& folder) {
    const char* dir = std::getenv("CORVANE_FUZZ_ELF_SEEDS");
    if (!dir) return;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        fuzz::write_seed(folder, e.path().filename().string(),
                         std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::seeds_if_asked(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> names;
    std::string error;
    if (!host_elf_dynsym_exports(data, size, &names, &error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    for (const std::string& n : names) FUZZ_CHECK(n.size() < size);
    return 0;
}
