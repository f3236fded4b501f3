// The program's main routine. Start-up so far: the CPU context, the guest
// memory with its BIOS ROM, then the scheduler.
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/core/cpu_state.h"
#include "runtime/core/exec_core.h"
#include "runtime/core/memory.h"
#include "runtime/core/scheduler.h"

static std::string program_dir(const char* argv0) {
    std::string p = argv0 ? argv0 : "";
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
}

int main(int argc, char** argv) {
    std::setvbuf(stderr, nullptr, _IOLBF, 0);
    std::string bios = program_dir(argv[0]) + "/bios/vidavivo.bin";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bios") == 0 && i + 1 < argc) bios = argv[++i];
    }
    static CPUState cpu;
    psx_ram_reset_size_request();
    memory_init(bios.c_str());
    psx_exec_core_reset(&cpu);
    psx_scheduler_run(&cpu);
    return 0;
}
