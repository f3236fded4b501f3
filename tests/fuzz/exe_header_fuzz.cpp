// libFuzzer target: PS-X EXE files (header and text). An executable the parser accepts
// holds exactly the text its header names, read from the bytes present, and passes its
// own checks; the analysis-guard trailer never counts more bytes than the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/ps1_exe.h"
#include "fuzz_util.h"

namespace {

void seeds(const std::filesystem::path& folder) {
    std::vector<std::uint8_t> exe(Corvane::kPsxExeHeaderSize + 0x800, 0);
    const std::string magic = "PS-X EXE";
    std::copy(magic.begin(), magic.end(), exe.begin());
    Corvane::PS1ExeHeader h;
    std::copy(exe.begin(), exe.begin() + Corvane::kPsxExeHeaderSize, h.bytes.begin());
    h.set_word(0x010, 0x80010000u);
    h.set_word(0x018, 0x80010000u);
    h.set_word(0x01C, 0x800u);
    h.set_word(0x030, 0x801FFF00u);
    std::copy(h.bytes.begin(), h.bytes.end(), exe.begin());
    fuzz::write_seed(folder, "small.exe", exe);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::seeds_if_asked(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::string error;
    auto exe = Corvane::PS1ExeParser::parse_buffer(bytes, error);
    if (!exe) return 0;
    FUZZ_CHECK(exe->text.size() == exe->header.text_size());
    FUZZ_CHECK(Corvane::kPsxExeHeaderSize + exe->text.size() <= size);
    std::string why;
    FUZZ_CHECK(exe->validate(why));
    FUZZ_CHECK(Corvane::decode_analysis_guard_bytes(exe->header, static_cast<std::uint32_t>(exe->text.size())) <=
          exe->text.size());
    const std::uint32_t cut = size > 2 ? (std::uint32_t(data[1]) << 12 | std::uint32_t(data[2]) << 4) : 0;
    const std::size_t before = exe->text.size();
    if (Corvane::apply_static_analysis_bound(*exe, cut, error)) FUZZ_CHECK(exe->text.size() <= before);
    return 0;
}
