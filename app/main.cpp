// The program's main routine. Start-up so far: the BIOS file is matched to
// a registered backend by size and CRC-32 and that backend activated, then
// the CPU context, the guest memory with its BIOS ROM, then the scheduler.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

#include "platform/files.h"
#include "runtime/bios/bios_backend.h"
#include "runtime/core/cpu_state.h"
#include "runtime/core/exec_core.h"
#include "runtime/core/memory.h"
#include "runtime/core/scheduler.h"

static std::string program_dir(const char* argv0) {
    std::string p = argv0 ? argv0 : "";
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
}

// Activates the backend whose image has the file's size and CRC-32.
static bool activate_bios_for_file(const std::string& path) {
    std::vector<unsigned char> data;
    unsigned long long size = 0;
    u32 crc = 0;
    if (host_read_file(path, &data) == HostReadResult::ok) {
        size = data.size();
        crc = static_cast<u32>(crc32(0L, data.data(), static_cast<uInt>(data.size())));
    }
    const PsxBiosBackend* b = size <= 0xFFFFFFFFull ? psx_bios_find_by_size_crc(static_cast<u32>(size), crc) : nullptr;
    if (b && psx_bios_activate(b)) return true;
    std::string accepted;
    for (u32 i = 0; i < psx_bios_registry_seeded_count(); ++i) {
        const PsxBiosImage* img = psx_bios_registry[i]->image;
        if (!accepted.empty()) accepted += ", ";
        accepted += std::string(img->image_id ? img->image_id : "?") + " (" + std::to_string(img->size / 1024) + " KB)";
    }
    std::fprintf(stderr,
                 "BIOS Mismatch: That BIOS (%llu bytes, CRC32 %08X) is not an image this build was compiled "
                 "from.\n\nThis build accepts: %s\n\nThe compiled-in code would execute against mismatched data "
                 "and crash.\n",
                 size, crc, accepted.c_str());
    return false;
}

int main(int argc, char** argv) {
    std::setvbuf(stderr, nullptr, _IOLBF, 0);
    std::string bios = program_dir(argv[0]) + "/bios/vidavivo.bin";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bios") == 0 && i + 1 < argc) bios = argv[++i];
    }
    if (!activate_bios_for_file(bios)) {
        std::fprintf(stderr, "corvane: no BIOS selected; exiting.\n");
        return 1;
    }
    static CPUState cpu;
    psx_ram_reset_size_request();
    memory_init(bios.c_str());
    psx_exec_core_reset(&cpu);
    psx_scheduler_run(&cpu);
    return 0;
}
