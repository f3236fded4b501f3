// libFuzzer target: every snapshot section reader. The first input byte picks the
// section, the rest is its body. A body a reader accepts must leave the device in a
// state it can run from: the device is stepped a little, and its own snapshot, written
// before and after the steps, must be accepted by the same reader again (a reader that
// accepted a state its device cannot hold, or a device that leaves the states its
// reader accepts, aborts). The sanitizers catch any access outside a buffer meanwhile.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/core/cycles.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/mdec.h"
#include "runtime/devices/sio.h"
#include "runtime/devices/spu.h"
#include "runtime/devices/timers.h"
#include "runtime/gpu/gpu.h"
#include "runtime/core/cpu_state.h"
#include "runtime/core/exec_core.h"
#include "runtime/core/memory.h"

namespace {

CPUState g_cpu;

struct Section {
    const char* name;
    u32 (*bytes)();
    void (*write)(u8*);
    int (*read)(const u8*, u32);
    void (*step)(u32 cycles);
};

const Section k_sections[] = {
    {"dma", dma_snapshot_bytes, dma_snapshot_write, dma_snapshot_read,
     [](u32 c) {
         (void)dma_cycles_to_internal_event();
         (void)dma_cycles_to_irq(0xFFFFFFFFu);
         dma_advance(c);
     }},
    {"timers", [] { return PSX_TIMERS_SNAPSHOT_BYTES; },
     [](u8* b) { timers_snapshot_write(b, PSX_TIMERS_SNAPSHOT_BYTES); }, timers_snapshot_read,
     [](u32 c) {
         (void)timers_cycles_to_irq(0xFFFFFFFFu);
         timers_advance(c);
     }},
    {"interrupts", [] { return PSX_IRQ_SNAPSHOT_BYTES; },
     [](u8* b) { interrupts_snapshot_write(b, PSX_IRQ_SNAPSHOT_BYTES); }, interrupts_snapshot_read,
     [](u32 c) {
         (void)interrupts_cycles_to_vblank();
         interrupts_advance_cycles(c);
     }},
    {"gpu", gpu_snapshot_bytes, gpu_snapshot_write, gpu_snapshot_read,
     [](u32 c) {
         // Whatever command the state was in the middle of, continue it.
         for (u32 w : {0x00010001u + c, 0x55555555u, 0x50005000u, 0x01F001F0u, 0xE1000000u | (c & 0x7FFu)})
             gpu_write_gp0(w);
         (void)gpu_read_gpuread();
         (void)gpu_read_gpustat();
     }},
    {"cdrom", cdrom_snapshot_bytes, cdrom_snapshot_write, cdrom_snapshot_read,
     [](u32 c) {
         (void)cdrom_cycles_to_irq(0xFFFFFFFFu);
         cdrom_advance(c);
         cdrom_tick();
         for (u32 r = 0; r < 4; ++r) (void)cdrom_read(0x1F801800u + r);
     }},
    {"mdec", mdec_snapshot_bytes, mdec_snapshot_write, mdec_snapshot_read,
     [](u32 c) {
         for (u32 i = 0; i < 4; ++i) mdec_write(0x1F801820u, c * 0x9E3779B9u + i);
         for (u32 i = 0; i < 4; ++i) (void)mdec_read(0x1F801820u);
         (void)mdec_read(0x1F801824u);
     }},
    {"spu", spu_snapshot_bytes, spu_snapshot_write, spu_snapshot_read,
     [](u32 c) {
         psx_cycle_count += c;
         spu_catch_up();
         spu_output_flush();
     }},
    {"spu_cd", spu_cd_snapshot_bytes, spu_cd_snapshot_write, spu_cd_snapshot_read,
     [](u32 c) {
         psx_cycle_count += c;
         spu_catch_up();
         spu_output_flush();
     }},
    {"sio", sio_snapshot_bytes, sio_snapshot_write, sio_snapshot_read,
     [](u32 c) {
         (void)sio_cycles_to_irq(0xFFFFFFFFu);
         sio_advance(c);
         (void)sio_read(0x1F801044u);
     }},
};
constexpr u32 k_section_count = sizeof k_sections / sizeof k_sections[0];

std::vector<u8> body_of(const Section& s) {
    std::vector<u8> b(s.bytes());
    s.write(b.data());
    return b;
}

void accepts_own(const Section& s) {
    const std::vector<u8> b = body_of(s);
    FUZZ_CHECK(s.read(b.data(), static_cast<u32>(b.size())) == 1);
}

// Memory, the execution core and every device with a section, as after power-on.
void reset_devices() {
    static std::vector<u8> zero_rom(PSX_ROM_SIZE, 0);
    psx_ram_reset_size_request();
    memory_init_with_rom(zero_rom.data(), PSX_ROM_SIZE);
    psx_exec_core_reset(&g_cpu);
    dma_init();
    timers_init();
    interrupts_init();
    gpu_init();
    spu_init();
    mdec_init();
    sio_init();
    cdrom_init(nullptr);
}

void seeds(const std::filesystem::path& folder) {
    reset_devices();
    for (u32 i = 0; i < k_section_count; ++i) {
        std::vector<u8> b = body_of(k_sections[i]);
        b.insert(b.begin(), static_cast<u8>(i));
        std::ofstream(folder / k_sections[i].name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* folder = std::getenv("CORVANE_FUZZ_SEEDS"); folder && *folder) {
        seeds(folder);
        std::exit(0);
    }
    reset_devices();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Section& s = k_sections[data[0] % k_section_count];
    const std::vector<u8> body(data + 1, data + size);
    if (s.read(body.data(), static_cast<u32>(body.size())) != 1) return 0;
    accepts_own(s);
    for (u32 c : {1u, 768u, 100000u}) {
        s.step(c);
        accepts_own(s);
    }
    reset_devices();
    return 0;
}
