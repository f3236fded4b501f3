// Disc path resolution: the user's disc path (CHD, cue sheet or a bare track file)
// becomes the file to mount and the file holding the data track, preferring a complete
// cue sheet, with a note that explains any substitution or refusal.
#pragma once
#include <filesystem>
#include <string>

namespace CorvaneV4 {

struct DiscPathResolution {
    std::filesystem::path requested;
    std::filesystem::path mount_path;
    std::filesystem::path data_path;
    bool from_cue = false;
    bool found_owning_cue = false;
    bool fell_back = false;
    std::string note;
};

DiscPathResolution resolve_disc_path(const std::filesystem::path& path);

}  // namespace CorvaneV4
