// The preparation records of resident packs, one per (title, format), in
// the order they were first prepared; read by the status report.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "features/mods/resident/resident_pack.h"

namespace CorvaneV4 {

struct ResidentRecord {
    std::string title, format, state, error, path;
    std::unique_ptr<PSXResidentPack> pack;
    double ms = 0;
};

std::vector<ResidentRecord>& resident_records();

}  // namespace CorvaneV4
