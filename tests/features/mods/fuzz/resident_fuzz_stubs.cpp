// What the resident pack queries use from the rest of the program, for the
// fuzzer built without it.
#include "features/mods/resident/resident_records.h"
#include "runtime/core/cycles.h"
#include "runtime/core/scheduler_services.h"

u32 s_frame_count = 0;
u64 psx_get_cycle_count() { return 0; }
extern "C" std::uint32_t psx_mod_read_byte(std::uint32_t) { return 0; }

namespace CorvaneV4 {
std::deque<ResidentRecord>& resident_records() {
    static std::deque<ResidentRecord> records;
    return records;
}
}  // namespace CorvaneV4
