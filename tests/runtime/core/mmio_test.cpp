#include "runtime/core/mmio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/bios/bios_dispatch.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/core/cycles.h"
#include "runtime/core/memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/mdec.h"
#include "runtime/devices/sio.h"
#include "runtime/devices/spu.h"
#include "runtime/devices/timers.h"
#include "runtime/fakes/core_fake.h"
#include "runtime/fakes/fake_log.h"
#include "runtime/gpu/gpu_regs.h"

namespace {

// Index of the first logged call of fn with first argument a, or -1.
int find_call(const char* fn, u32 a) {
    const std::vector<FakeCall>& log = fake_log();
    for (size_t i = 0; i < log.size(); ++i)
        if (std::strcmp(log[i].fn, fn) == 0 && log[i].a == a) return static_cast<int>(i);
    return -1;
}

// The CD-ROM status register after a reset: parameter FIFO empty and not full; the
// other values are those the real devices hold after the writes of SetUp.
constexpr u32 k_sio0 = 0x1F801040u, k_sio1 = 0x1F801044u;
constexpr u32 k_dma = 0x1F8010F0u, k_dma_val = 0x87654321u;
constexpr u32 k_tmr = 0x1F801100u, k_tmr_val = 0xBEEFu;
constexpr u32 k_cd = 0x1F801800u, k_cd_val = 0x18u;
constexpr u32 k_mdec = 0x1F801824u, k_mdec_val = 0x8604FFFFu;  // status after start-up
constexpr u32 k_spu = 0x1F801C00u, k_spu_val = 0x1234u;  // voice 0 volume, fixed mode

class MmioTest : public ::testing::Test {
protected:
    void SetUp() override {
        mmio_reset();
        psx_cycles_reset_for_boot();
        g_psx_render_pass_active = 0;
        g_debug_last_store_pc = 0;
        saved_image_ = psx_bios_image;
        fake_pending_reset();
        fake_devices_reset();
        fake_registers_reset();
        gpu_init();
        sio_init();
        dma_init();
        timers_init();
        dma_write(k_dma, k_dma_val);
        timers_write(k_tmr, k_tmr_val);
        cdrom_init(nullptr);
        mdec_init();
        spu_init();
        spu_write(k_spu, static_cast<u16>(k_spu_val));
        mem_ctrl[2] = 0xDEADBEEFu;
        ram_size_reg = 0x00000B88u;
        i_stat = 0x00000123u;
        i_mask = 0x00000456u;
        cause_ = 0;
        psx_irq_set_cause_ptr(&cause_);
        fake_log_clear();
        fake_log_enable(true);
    }
    void TearDown() override {
        psx_irq_set_cause_ptr(nullptr);
        psx_bios_image = saved_image_;
        fake_pending_reset();
        fake_log_enable(false);
        fake_log_clear();
        g_psx_render_pass_active = 0;
    }
    u32 read(u32 phys, int width) {
        return width == 4 ? mmio_read32(phys) : width == 2 ? mmio_read16(phys) : mmio_read8(phys);
    }
    void write(u32 phys, int width, u32 value) {
        if (width == 4) mmio_write32(phys, value);
        else if (width == 2) mmio_write16(phys, static_cast<u16>(value));
        else mmio_write8(phys, static_cast<u8>(value));
    }
    u32 cause_ = 0;
    PsxBiosImage saved_image_{};
};

struct ReadCase {
    u32 phys;
    int width;
    u32 expect;
    const char* fn;  // device call expected (null: none)
    u32 fn_addr;
    int openbus;
};

TEST_F(MmioTest, ReadRoutingByWidthAndAddress) {
    const ReadCase cases[] = {
        // 32-bit
        {0x1F801008u, 4, 0xDEADBEEFu, nullptr, 0, 0},
        {0x1F801060u, 4, 0x00000B88u, nullptr, 0, 0},
        {0x1F801061u, 4, 0, nullptr, 0, 1},
        {k_sio0, 4, 0xFFu, nullptr, 0, 0},
        {0x1F801070u, 4, 0x123u, nullptr, 0, 0},
        {0x1F801072u, 4, 0, nullptr, 0, 1},
        {0x1F801074u, 4, 0x456u, nullptr, 0, 0},
        {k_dma, 4, k_dma_val, nullptr, 0, 0},
        {k_tmr, 4, k_tmr_val, nullptr, 0, 0},
        {0x1F801130u, 4, 0, nullptr, 0, 1},
        {k_cd, 4, k_cd_val, nullptr, 0, 0},
        {0x1F801814u, 4, 0x14800000u, nullptr, 0, 0},  // GPUSTAT after reset
        {0x1F801810u, 4, 0, nullptr, 0, 0},            // GPUREAD latch
        {k_mdec, 4, k_mdec_val, nullptr, 0, 0},
        {0x1F801822u, 4, 0, nullptr, 0, 1},
        {k_spu, 4, k_spu_val, nullptr, 0, 0},
        {0x1F802041u, 4, 0, nullptr, 0, 0},
        {0x1F803000u, 4, 0, nullptr, 0, 1},
        // 16-bit
        {0x1F80100Au, 2, 0xDEADu, nullptr, 0, 0},
        {0x1F801062u, 2, 0, nullptr, 0, 0},
        {k_sio1, 2, 0x0005u, nullptr, 0, 0},
        {0x1F801072u, 2, 0, nullptr, 0, 0},
        {0x1F801071u, 2, 0x123u, nullptr, 0, 0},
        {0x1F801073u, 2, 0, nullptr, 0, 1},
        {0x1F801074u, 2, 0x456u, nullptr, 0, 0},
        {0x1F8010F2u, 2, 0x8765u, nullptr, 0, 0},
        {k_tmr, 2, 0xBEEFu, nullptr, 0, 0},
        {0x1F801800u, 2, 0, nullptr, 0, 1},
        {0x1F801814u, 2, 0, nullptr, 0, 1},
        {0x1F801810u, 2, 0, nullptr, 0, 1},
        {0x1F801826u, 2, 0x8604u, nullptr, 0, 0},
        {k_spu, 2, k_spu_val, nullptr, 0, 0},
        {0x1F802000u, 2, 0, nullptr, 0, 1},
        // 8-bit
        {0x1F80100Bu, 1, 0xDEu, nullptr, 0, 0},
        {0x1F801061u, 1, 0x0Bu, nullptr, 0, 0},
        {0x1F801043u, 1, 0xFFu, nullptr, 0, 0},
        {0x1F80104Du, 1, 0x00u, nullptr, 0, 0},
        {0x1F801050u, 1, 0, nullptr, 0, 1},
        {0x1F801071u, 1, 0x01u, nullptr, 0, 0},
        {0x1F801074u, 1, 0x56u, nullptr, 0, 0},
        {0x1F8010F3u, 1, 0x87u, nullptr, 0, 0},
        {k_tmr, 1, 0, nullptr, 0, 1},
        {k_cd, 1, k_cd_val, nullptr, 0, 0},
        {0x1F801814u, 1, 0, nullptr, 0, 1},
        {0x1F801827u, 1, 0x86u, nullptr, 0, 0},
        {k_spu, 1, 0, nullptr, 0, 1},
        {0x1F802041u, 1, 0, nullptr, 0, 0},
    };
    for (const ReadCase& c : cases) {
        fake_log_clear();
        u64 openbus = g_io_openbus_reads;
        u64 accesses = g_mmio_access_count;
        EXPECT_EQ(read(c.phys, c.width), c.expect) << std::hex << c.phys << " width " << c.width;
        EXPECT_EQ(g_io_openbus_reads - openbus, static_cast<u64>(c.openbus)) << std::hex << c.phys << " width " << c.width;
        EXPECT_EQ(g_mmio_access_count - accesses, 1u);
        if (c.fn) {
            EXPECT_GE(find_call(c.fn, c.fn_addr), 0) << c.fn << " at " << std::hex << c.phys;
        }
    }
}

struct WriteCase {
    u32 phys;
    int width;
    u32 value;
    const char* fn;  // device call expected with (fn_addr, fn_value); null: none
    u32 fn_addr;
    u32 fn_value;
    int openbus;
};

TEST_F(MmioTest, WriteRoutingByWidthAndAddress) {
    const WriteCase cases[] = {
        // 32-bit
        {k_sio1, 4, 0x01020304u, nullptr, 0, 0, 0},
        {k_dma, 4, 0x01020304u, nullptr, 0, 0, 0},
        {0x1F801104u, 4, 0x00000123u, nullptr, 0, 0, 0},
        {0x1F801802u, 4, 0x1Fu, nullptr, 0, 0, 0},
        {0x1F801814u, 4, 0x08000001u, nullptr, 0, 0, 0},  // GP1 display mode
        {0x1F801820u, 4, 0x30000000u, nullptr, 0, 0, 0},
        {0x1F801C02u, 4, 0x00051234u, nullptr, 0, 0, 0},
        {0x1F802000u, 4, 1, nullptr, 0, 0, 0},
        {0x1F801062u, 4, 1, nullptr, 0, 0, 1},
        {0x1F801071u, 4, 1, nullptr, 0, 0, 1},
        {0x1F801826u, 4, 1, nullptr, 0, 0, 1},
        {0x1F801812u, 4, 1, nullptr, 0, 0, 1},
        // 16-bit
        {0x1F80104Au, 2, 0x1003u, nullptr, 0, 0, 0},
        {0x1F801114u, 2, 0x0321u, nullptr, 0, 0, 0},
        {0x1F801C04u, 2, 0x7FFFu, nullptr, 0, 0, 0},
        {0x1F801800u, 2, 1, nullptr, 0, 0, 1},
        {0x1F801810u, 2, 1, nullptr, 0, 0, 1},
        {0x1F801814u, 2, 1, nullptr, 0, 0, 1},
        {0x1F802000u, 2, 1, nullptr, 0, 0, 1},
        // 8-bit
        {0x1F801043u, 1, 0x66u, nullptr, 0, 0, 0},
        {0x1F80105Fu, 1, 0x77u, nullptr, 0, 0, 0},
        {0x1F801803u, 1, 0x88u, nullptr, 0, 0, 0},
        {0x1F801810u, 1, 1, nullptr, 0, 0, 1},
        {0x1F801C00u, 1, 1, nullptr, 0, 0, 1},
        {0x1F802041u, 1, 1, nullptr, 0, 0, 0},
    };
    const u64 tx_writes = sio_get_tx_writes();
    for (const WriteCase& c : cases) {
        fake_log_clear();
        u64 openbus = g_io_openbus_writes;
        write(c.phys, c.width, c.value);
        EXPECT_EQ(g_io_openbus_writes - openbus, static_cast<u64>(c.openbus)) << std::hex << c.phys << " width " << c.width;
        if (c.fn) {
            int i = find_call(c.fn, c.fn_addr);
            ASSERT_GE(i, 0) << c.fn << " at " << std::hex << c.phys;
            if (c.fn_value) {
                EXPECT_EQ(fake_log()[i].b, c.fn_value) << c.fn << " at " << std::hex << c.phys;
            }
        }
    }
    // The real devices took their writes: the serial port its control word and
    // one data byte (0x1F801043 reaches the data register, 0x1F80105F an unused
    // one), DPCR, and the modes of root counters 0 and 1 (written mode bits 0-9,
    // bit 10 set by the write).
    EXPECT_EQ(sio_peek_ctrl(), 0x1003u);
    EXPECT_EQ(sio_get_tx_writes() - tx_writes, 1u);
    EXPECT_EQ(dma_get_dpcr(), 0x01020304u);
    EXPECT_EQ(timers_read(0x1F801104u), 0x523u);
    EXPECT_EQ(timers_read(0x1F801114u), 0x721u);
}

struct MergeCase {
    u32 phys;
    int width;
    u32 value;
    u32 reg;        // register written back whole
    u32 expect;     // its value afterwards
    const char* read_fn;  // the read made for the merge (null: none)
};

TEST_F(MmioTest, PartialWritesMergeIntoWholeRegisters) {
    const MergeCase cases[] = {
        {0x1F801101u, 1, 0x12u, k_tmr, 0x12EFu, nullptr},               // counter byte merge
        {0x1F8010F2u, 2, 0x4444u, k_dma, 0x44444321u, nullptr},         // DMA masked write
        {0x1F8010F1u, 1, 0x55u, k_dma, 0x87655521u, nullptr},
    };
    for (const MergeCase& c : cases) {
        SetUp();
        write(c.phys, c.width, c.value);
        const u32 got = c.reg == k_dma ? dma_get_dpcr() : c.reg == k_tmr ? timers_read(k_tmr) : fake_register_get(c.reg);
        EXPECT_EQ(got, c.expect) << std::hex << c.phys;
        if (c.read_fn) {
            int r = find_call(c.read_fn, c.reg);
            ASSERT_GE(r, 0) << std::hex << c.phys;
        }
    }
}

TEST_F(MmioTest, ControlAndRamSizeRegistersArePlainStorage) {
    mmio_write32(0x1F801010u, 0x11223344u);
    mmio_write16(0x1F801012u, 0xAAAA);
    mmio_write8(0x1F801010u, 0xBB);
    EXPECT_EQ(mem_ctrl[4], 0xAAAA33BBu);
    mmio_write32(0x1F801060u, 0x00000888u);
    mmio_write16(0x1F801062u, 0x1234);
    mmio_write8(0x1F801061u, 0x0B);
    EXPECT_EQ(ram_size_reg, 0x12340B88u);
    EXPECT_EQ(mmio_read32(0x1F801060u), 0x12340B88u);
    EXPECT_EQ(g_io_openbus_writes, 0u);
}

struct AckCase {
    u32 before;
    u32 phys;
    int width;
    u32 value;
    u32 after;
    u64 vblank_acks;
};

TEST_F(MmioTest, WritingIStatAcknowledgesOnlyTheWrittenZeroBits) {
    const AckCase cases[] = {
        {0x7FFu, 0x1F801070u, 4, 0xFFFFFFFEu, 0x7FEu, 1},
        {0x7FEu, 0x1F801070u, 4, 0xFFFFFFFEu, 0x7FEu, 0},
        {0x7FFu, 0x1F801072u, 2, 0x0000u, 0x7FFu, 0},
        {0x7FFu, 0x1F801070u, 2, 0xFFFBu, 0x7FBu, 0},
        {0x7FFu, 0x1F801071u, 1, 0xFEu, 0x6FFu, 0},
        {0x7FFu, 0x1F801070u, 1, 0x00u, 0x700u, 1},
        {0x7FFu, 0x1F801072u, 1, 0x00u, 0x7FFu, 0},
        {0xFFFFFFFFu, 0x1F801070u, 4, 0u, 0xFFFFF800u, 1},
    };
    for (const AckCase& c : cases) {
        i_stat = c.before;
        u64 acks = g_vblank_ack_count;
        write(c.phys, c.width, c.value);
        EXPECT_EQ(i_stat, c.after) << std::hex << c.phys << " width " << c.width << " value " << c.value;
        EXPECT_EQ(g_vblank_ack_count - acks, c.vblank_acks) << std::hex << c.phys;
    }
    // Cause.IP2 follows the acknowledged state.
    i_mask = 0x1u;
    i_stat = 0x1u;
    cause_ = 0x400u;
    mmio_write32(0x1F801070u, 0xFFFFFFFEu);
    EXPECT_EQ(cause_ & 0x400u, 0u);
}

struct MaskCase {
    u32 before;
    u32 phys;
    int width;
    u32 value;
    u32 after;
};

TEST_F(MmioTest, IMaskWritesMergeByWidthAndKeepElevenBits) {
    const MaskCase cases[] = {
        {0x000u, 0x1F801074u, 4, 0xFFFFFFFFu, 0x7FFu},
        {0x7FFu, 0x1F801076u, 2, 0x0000u, 0x7FFu},
        {0x0F0u, 0x1F801074u, 2, 0xF001u, 0x001u},
        {0x0F0u, 0x1F801075u, 1, 0xFFu, 0x7F0u},
        {0x7FFu, 0x1F801074u, 1, 0x00u, 0x700u},
    };
    for (const MaskCase& c : cases) {
        i_mask = c.before;
        fake_log_clear();
        write(c.phys, c.width, c.value);
        EXPECT_EQ(i_mask, c.after) << std::hex << c.phys << " width " << c.width;
        int idx = 0;
        u32 count = 0;
        const ImaskTraceEntry* trace = memory_get_imask_trace(&idx, &count);
        const ImaskTraceEntry& e = trace[(idx + 4095) % 4096];
        EXPECT_EQ(e.old_mask, c.before);
        EXPECT_EQ(e.new_mask, c.after);
        EXPECT_EQ(e.width_bits, c.width * 8);
    }
    int idx = 0;
    u32 count = 0;
    memory_get_imask_trace(&idx, &count);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(idx, 5);
}

TEST_F(MmioTest, IMaskTraceCountsVBlankBitChanges) {
    i_mask = 0;
    g_debug_last_store_pc = 0x80012345u;
    interrupt_write_mask_masked(0x80u, 0xFFu, 8);   // set
    interrupt_write_mask_masked(0x80u, 0xFFu, 8);   // already set
    interrupt_write_mask_masked(0x00u, 0x7Fu, 8);   // bit 7 outside the mask: kept
    interrupt_write_mask_masked(0x00u, 0xFFFFFFFFu, 32);  // cleared
    EXPECT_EQ(memory_get_imask_bit7_set_count(), 1u);
    EXPECT_EQ(memory_get_imask_bit7_clear_count(), 1u);
    const ImaskTraceEntry* trace = memory_get_imask_trace(nullptr, nullptr);
    EXPECT_EQ(trace[0].bit7_set, 1);
    EXPECT_EQ(trace[0].store_pc, 0x80012345u);
    EXPECT_EQ(trace[2].new_mask, 0x80u);
    EXPECT_EQ(trace[3].bit7_cleared, 1);
    // The ring wraps after 4,096 entries.
    for (int i = 0; i < 4096; ++i) interrupt_write_mask_masked(0, 0, 16);
    int idx = -1;
    u32 count = 0;
    memory_get_imask_trace(&idx, &count);
    EXPECT_EQ(idx, 4);
    EXPECT_EQ(count, 4100u);
}

TEST_F(MmioTest, Gp0WordsCarryTheirSource) {
    mmio_write32(0x1F801810u, 0xE1000005u);
    EXPECT_EQ(gp0_cmd_source_addr, 0x1F801810u);
    EXPECT_EQ(mmio_read32(0x1F801814u) & 0xFu, 5u);  // the command ran

    // The retail shell's copy loop: the source is the packet word it copies.
    psx_bios_image = PsxBiosImage{};
    psx_bios_image.crc32 = 0x37157331u;
    std::memcpy(g_psx_ram + 0x50B1Cu, bios_rom + 0x38B1Cu, 4);
    CPUState cpu{};
    cpu.gpr[PSX_REG_A0] = 0x80100014u;
    debug_cpu_ptr = &cpu;
    g_debug_last_store_pc = 0x80050B1Cu;
    fake_log_clear();
    mmio_write32(0x1F801810u, 0x28000000u);
    EXPECT_EQ(gp0_cmd_source_addr, 0x100010u);
    gpu_write_gp1(0x01000000u);
    // Once the shell code is gone, the port is the source again.
    g_psx_ram[0x50B1Cu] ^= 0xFF;
    fake_log_clear();
    mmio_write32(0x1F801810u, 0x28000000u);
    EXPECT_EQ(gp0_cmd_source_addr, 0x1F801810u);
}

TEST_F(MmioTest, RenderPassWritesGoThroughTheWidthTheyName) {
    render_pass_mmio_write(0x1F801074u, 0x7FFu, 2);
    render_pass_mmio_write(0x1F801074u, 0x7FFu, 4);
    render_pass_mmio_write(0x1F801074u, 0x7FFu, 3);
    const ImaskTraceEntry* trace = memory_get_imask_trace(nullptr, nullptr);
    EXPECT_EQ(trace[0].width_bits, 16);
    EXPECT_EQ(trace[1].width_bits, 32);
    EXPECT_EQ(trace[2].width_bits, 8);
}

TEST_F(MmioTest, IStatReadDuringARenderPassLeavesTheSerialPortAlone) {
    // A restored serial-port state whose countdown interrupt fires at the next tick.
    u8 body[SIO_SNAPSHOT_BYTES];
    sio_snapshot_write(body);
    body[521] = 1;   // countdown pending
    body[525] = 1;   // one tick left
    ASSERT_EQ(sio_snapshot_read(body, sizeof body), 1);
    g_psx_render_pass_active = 1;
    EXPECT_EQ(mmio_read32(0x1F801070u), 0x123u);
    g_psx_render_pass_active = 0;
    EXPECT_EQ(mmio_read32(0x1F801070u), 0x1A3u);   // the tick raised interrupt 7
}

TEST_F(MmioTest, EveryAccessBringsTheDevicesUpToDate) {
    psx_cyc_charge_g(3);
    EXPECT_EQ(psx_get_cycle_count(), 3u);
    mmio_read32(0x1F801074u);
    EXPECT_EQ(g_psx_cyc_batch, 0u);
    EXPECT_EQ(psx_cycle_count, 3u);
    g_shadow_mmio_watch = 2;
    mmio_write8(0x1F801000u, 1);
    g_shadow_mmio_watch = 0;
    EXPECT_EQ(g_shadow_mmio_hits, 2u);
    EXPECT_EQ(g_mmio_access_count, 2u);
}

TEST_F(MmioTest, ResetClearsRegistersAndCounters) {
    mmio_read32(0x1F803000u);
    mmio_write32(0x1F801074u, 1);
    mmio_reset();
    EXPECT_EQ(i_stat, 0u);
    EXPECT_EQ(i_mask, 0u);
    EXPECT_EQ(mem_ctrl[2], 0u);
    EXPECT_EQ(ram_size_reg, 0u);
    EXPECT_EQ(g_io_openbus_reads, 0u);
    EXPECT_EQ(g_mmio_access_count, 0u);
    int idx = -1;
    u32 count = 1;
    memory_get_imask_trace(&idx, &count);
    EXPECT_EQ(idx, 0);
    EXPECT_EQ(count, 0u);
}

}  // namespace
