// The preparation records of resident packs, one per (title, format), in
// the order they were first prepared; read by the status report. A deque, so
// a record appended while another preparation runs does not move that one.
#pragma once
#include <deque>
#include <memory>
#include <string>

#include "features/mods/resident/resident_pack.h"

namespace CorvaneV4 {

struct ResidentRecord {
    std::string title, format, state, error, path;
    std::unique_ptr<PSXResidentPack> pack;
    double ms = 0;
};

std::deque<ResidentRecord>& resident_records();

}  // namespace CorvaneV4
