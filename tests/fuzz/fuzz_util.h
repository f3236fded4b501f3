// Shared pieces of the fuzz targets: invariant checks, a work folder inside the run's
// temporary folder, small ISO 9660 images built in memory, and the seed hook.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// An invariant of the code under test: a violation names itself and aborts, which
// libFuzzer reports as a crash with the input.
#define FUZZ_CHECK(condition) ::fuzz::check_or_abort((condition), #condition, __FILE__, __LINE__)

namespace fuzz {

void check_or_abort(bool ok, const char* what, const char* file, int line);

// A folder of this process inside TMPDIR (the runner removes TMPDIR afterwards).
const std::filesystem::path& work_dir();
std::filesystem::path write_file(const std::string& name, const std::uint8_t* data, std::size_t size);
std::filesystem::path write_file(const std::string& name, const std::vector<std::uint8_t>& bytes);

struct IsoFile {
    std::string name;
    std::vector<std::uint8_t> data;
    bool dir = false;  // a directory whose records are the files in `children`
    std::vector<IsoFile> children;
};
// A 2,048-byte-sector image: volume descriptor at 16, root directory at 18, then each
// directory and file in order.
std::vector<std::uint8_t> make_iso(const std::vector<IsoFile>& root);

// The seeds the fuzzer starts from: when CORVANE_FUZZ_SEEDS names a folder, `write`
// fills it and the process ends.
void seeds_if_asked(void (*write)(const std::filesystem::path& folder));
void write_seed(const std::filesystem::path& folder, const std::string& name, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> bytes_of(const std::string& text);

}  // namespace fuzz
