// A plug-in linked into a test build of the program: on activation it
// prepares a resident pack of two files of the mounted disc, so the program
// test can see the pack cached, verified and rebuilt through the debug port.
#include <cstdio>

#include "features/mods/packages/plugin_registry.h"
#include "features/mods/resident/resident_pack.h"

namespace {

int derive_head(PSXResidentSink* sink, std::uint32_t file, const std::uint8_t* bytes, std::uint32_t stored,
                std::uint32_t, void*) {
    return psx_resident_emit(sink, file, 1, nullptr, bytes, stored < 16 ? stored : 16);
}

void prepare_pack() {
    static const PSXResidentFileSpec files[] = {{"SYSTEM.CNF", 0, nullptr}, {"DATA.BIN", 16384, nullptr}};
    PSXResidentSpec request{sizeof(PSXResidentSpec), "corvane-test", "files", files, 2, 0, 0, derive_head, nullptr, 0};
    const PSXResidentPack* pack = psx_resident_prepare(&request);
    std::printf("resident probe: %s\n", pack ? "ready" : "failed");
    std::fflush(stdout);
}

const bool s_registered = [] {
    psx_mod_register_activation_plugin("test.resident-pack", prepare_pack);
    return true;
}();

}  // namespace
