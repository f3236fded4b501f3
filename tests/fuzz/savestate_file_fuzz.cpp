// libFuzzer target: a whole save-state file through the snapshot reader.
// The input's header gets this build's identity (so that the section
// parser, the inflation and every section's validation are reached); a
// snapshot the reader accepts must leave a machine that can be saved again.
// Seeds: a real snapshot of the reset machine.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "features/savestate/snapshot.h"
#include "fuzz_util.h"
#include "runtime/bios/bios_module.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/core/exec_core.h"
#include "runtime/core/memory.h"

namespace {

constexpr u32 k_bios = 0x0B105u, k_entry = 0x80010000u;
CPUState g_cpu;

// Memory and the execution core with every device, as after power-on.
void reset_machine() {
    static std::vector<u8> zero_rom(PSX_ROM_SIZE, 0);
    psx_ram_reset_size_request();
    memory_init_with_rom(zero_rom.data(), PSX_ROM_SIZE);
    psx_exec_core_reset(&g_cpu);
    g_cpu.pc = k_entry;
}

std::vector<u8> snapshot_of_reset_machine() {
    reset_machine();
    u8* block = nullptr;
    size_t len = 0;
    if (!boot_state_save_buffer(&g_cpu, k_bios, k_entry, &block, &len)) return {};
    std::vector<u8> v(block, block + len);
    std::free(block);
    return v;
}

void seeds(const std::filesystem::path& folder) { fuzz::write_seed(folder, "reset", snapshot_of_reset_machine()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::seeds_if_asked(seeds);
    reset_machine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<u8> file(data, data + size);
    if (file.size() >= BOOT_STATE_HEADER_BYTES) {
        BootStateHeader h;
        std::memcpy(&h, file.data(), sizeof h);
        h.magic = BOOT_STATE_MAGIC;
        h.version = BOOT_STATE_VERSION_MIN + h.version % 3;
        h.bios = k_bios;
        h.entry = k_entry;
        h.codegen_hash = PSX_CODEGEN_HASH;
        h.abi_tag = BOOT_STATE_ABI_TAG;
        h.codegen_ver = BOOT_STATE_CODEGEN_VER;
        h.layout_cookie = boot_state_layout_cookie();
        std::memcpy(file.data(), &h, sizeof h);
    }
    if (boot_state_load_buffer(file.data(), file.size(), k_bios, k_entry, &g_cpu) == 1) {
        u8* block = nullptr;
        size_t len = 0;
        FUZZ_CHECK(boot_state_save_buffer_raw(&g_cpu, k_bios, k_entry, &block, &len) == 1);
        std::free(block);
        reset_machine();
    }
    return 0;
}
