// The execution core's one reset entry also resets every device (and keeps
// the host's pad-protocol switches), so that the program, the harness and
// the benchmarks need no reset list of their own.
#include "runtime/core/exec_core.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/core/memory.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/mdec.h"
#include "runtime/devices/pad.h"
#include "runtime/devices/sio.h"
#include "runtime/devices/spu.h"
#include "runtime/devices/timers.h"
#include "runtime/gpu/gpu.h"

namespace {

constexpr u32 k_dpcr = 0x1F8010F0u, k_dicr = 0x1F8010F4u;
constexpr u32 k_timer1_target = 0x1F801118u;
constexpr u32 k_sio_ctrl = 0x1F80104Au;
constexpr u32 k_spu_main_volume = 0x1F801D80u;
constexpr u32 k_mdec_status = 0x1F801824u, k_mdec_control = 0x1F801824u;

struct Snapshot {
    u32 dpcr, dicr, timer_target, imask, gpustat, mdec_status;
    u16 sio_ctrl, spu_volume;
};

Snapshot snapshot() {
    return {dma_read(k_dpcr), dma_read(k_dicr), timers_read(k_timer1_target), i_mask, gpu_read_gpustat(),
            mdec_read(k_mdec_status), sio_peek_ctrl(), spu_read(k_spu_main_volume)};
}

TEST(ExecCore, TheResetAlsoResetsEveryDevice) {
    static std::vector<u8> rom(PSX_ROM_SIZE, 0);
    static CPUState cpu;
    psx_ram_reset_size_request();
    memory_init_with_rom(rom.data(), PSX_ROM_SIZE);
    psx_exec_core_reset(&cpu);
    const Snapshot fresh = snapshot();

    dma_write(k_dpcr, 0x12345678u);
    dma_write(k_dicr, 0x00FF0000u);
    timers_write(k_timer1_target, 0x1234u);
    i_mask = 0x7FFu;
    gpu_write_gp1(0x08000001u);  // display mode: another horizontal resolution
    mdec_write(k_mdec_control, 0x60000000u);
    sio_write(k_sio_ctrl, 0x1003u);
    spu_write(k_spu_main_volume, 0x3FFFu);
    sio_set_legacy_cfg(1);
    sio_set_multitap_analog(1);
    const Snapshot dirty = snapshot();
    EXPECT_NE(dirty.dpcr, fresh.dpcr);
    EXPECT_NE(dirty.dicr, fresh.dicr);
    EXPECT_NE(dirty.timer_target, fresh.timer_target);
    EXPECT_NE(dirty.imask, fresh.imask);
    EXPECT_NE(dirty.gpustat, fresh.gpustat);
    EXPECT_NE(dirty.mdec_status, fresh.mdec_status);
    EXPECT_NE(dirty.sio_ctrl, fresh.sio_ctrl);
    EXPECT_NE(dirty.spu_volume, fresh.spu_volume);

    psx_exec_core_reset(&cpu);
    const Snapshot after = snapshot();
    EXPECT_EQ(after.dpcr, fresh.dpcr);
    EXPECT_EQ(after.dicr, fresh.dicr);
    EXPECT_EQ(after.timer_target, fresh.timer_target);
    EXPECT_EQ(after.imask, fresh.imask);
    EXPECT_EQ(after.gpustat, fresh.gpustat);
    EXPECT_EQ(after.mdec_status, fresh.mdec_status);
    EXPECT_EQ(after.sio_ctrl, fresh.sio_ctrl);
    EXPECT_EQ(after.spu_volume, fresh.spu_volume);
    // The host's switches are settings, not device state: they stay.
    EXPECT_EQ(sio_get_legacy_cfg(), 1);
    EXPECT_EQ(sio_get_multitap_analog(), 1);
    sio_set_legacy_cfg(0);
    sio_set_multitap_analog(0);
}

}  // namespace
