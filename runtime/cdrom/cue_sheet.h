// Cue sheets: FILE and TRACK entries of a disc image description, with track files
// resolved inside the sheet's folder, and the case-insensitive extension test.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace CorvaneV4 {

struct CueFileRef {
    std::string name;            // as written in the sheet (quotes removed)
    std::filesystem::path path;  // resolved location; empty when the name was refused
    bool is_binary = false;      // type word "BINARY" (any case)
    bool exists = false;         // path existed and was not a folder at parse time
};

struct CueTrackRef {
    int32_t number = 0;
    bool is_audio = false;
    uint64_t file_index = 0;  // index into CueSheet::files
    int32_t index1 = 0;       // frames from the start of its file
    int32_t index0 = 0;
    bool has_index0 = false;
    int32_t pregap = 0;       // frames not stored in the file
    int32_t postgap = 0;
    uint32_t sector_size = 0;  // 2048, 2336, 2352 or 0 (undeclared)
};

struct CueSheet {
    bool ok = false;
    std::vector<CueFileRef> files;
    std::vector<CueTrackRef> tracks;

    bool usable() const;
    bool has_non_binary_file() const;
    uint64_t data_file_index() const;
};

CueSheet parse_cue_sheet(const std::filesystem::path& path);
// Resolves a FILE name against the sheet's folder. Names that are absolute or climb
// out of the folder with ".." are refused (an empty path is returned): a cue sheet
// may only point at files inside its own folder.
std::filesystem::path resolve_cue_relative_file(const std::filesystem::path& base_folder, const std::string& name);
// The path's extension (with its dot) equals `extension` ignoring letter case.
bool path_has_extension_ci(const std::filesystem::path& path, const char* extension);
// A POSIX absolute path, a UNC path or a drive letter with a root folder.
bool cue_path_is_absolute(const std::string& text);

}  // namespace CorvaneV4
