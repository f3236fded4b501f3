// Snapshot sections refuse values no running device holds: each case takes
// a body written by the live device, puts one field (or a field and the
// mode it depends on) out of range, and expects the read to refuse it and
// change nothing. The values are the ones a doctored save would use to
// overwrite device registers, stall the host or overflow signed arithmetic.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/cdrom/cdrom.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/spu.h"
#include "runtime/devices/timers.h"
#include "runtime/gpu/gpu.h"
#include "tests/harness/guest_harness.h"

namespace {

struct Section {
    std::function<u32()> bytes;
    std::function<void(u8*)> write;
    std::function<int(const u8*, u32)> read;
};

Section section(const std::string& name) {
    if (name == "dma") return {dma_snapshot_bytes, dma_snapshot_write, dma_snapshot_read};
    if (name == "timers")
        return {[] { return PSX_TIMERS_SNAPSHOT_BYTES; },
                [](u8* b) { timers_snapshot_write(b, PSX_TIMERS_SNAPSHOT_BYTES); }, timers_snapshot_read};
    if (name == "interrupts")
        return {[] { return PSX_IRQ_SNAPSHOT_BYTES; },
                [](u8* b) { interrupts_snapshot_write(b, PSX_IRQ_SNAPSHOT_BYTES); }, interrupts_snapshot_read};
    if (name == "gpu") return {gpu_snapshot_bytes, gpu_snapshot_write, gpu_snapshot_read};
    return {cdrom_snapshot_bytes, cdrom_snapshot_write, cdrom_snapshot_read};
}

struct Poke {
    u32 at, size, value;
};

struct Case {
    const char* section;
    const char* name;
    Poke field;
    Poke context;  // size 0: none
};

const Case kCases[] = {
    // DMA: the CD-ROM destination must be a RAM offset (I_MASK's address would let the
    // drive's words overwrite the interrupt mask), counts stay within a transfer.
    {"dma", "cdrom_destination_is_a_device_address", {142, 4, 0x1F801074u}, {128, 1, 1}},
    {"dma", "cdrom_destination_beyond_ram", {142, 4, 0x00200000u}, {}},
    {"dma", "mdec_remaining_above_total", {98, 4, 5}, {}},
    {"dma", "record_active_2", {92, 1, 2}, {}},
    {"dma", "walker_index_past_count", {166, 4, 3}, {}},
    {"dma", "walker_countdown_huge", {170, 4, 0xFFFFFFFFu}, {}},
    {"dma", "walker_nodes_beyond_limit", {174, 4, 1}, {}},
    {"dma", "delayed_completion_remaining_huge", {195, 4, 0xFFFFFFFFu}, {190, 1, 1}},
    // Root counters: a remainder is less than one tick of the counter's clock.
    {"timers", "system_clock_remainder_0xFFFFFFFF", {36, 4, 0xFFFFFFFFu}, {}},
    {"timers", "eighth_clock_remainder_8", {44, 4, 8}, {14, 4, 0x200}},
    {"timers", "line_clock_remainder_beyond_a_line", {40, 4, 5000}, {10, 4, 0x100}},
    {"timers", "mode_unknown_bits", {6, 4, 0x10000}, {}},
    {"timers", "toggle_2", {24, 4, 2}, {}},
    // Interrupts: eleven lines; the VBlank phase within the frames it can be held back.
    {"interrupts", "vblank_phase_0xFFFFF000", {8, 4, 0xFFFFF000u}, {}},
    {"interrupts", "mask_bit_11", {4, 4, 0x800}, {}},
    // GPU: 11-bit offsets, polyline points within a vertex plus offset, register widths.
    {"gpu", "draw_offset_0x7FFFFF00", {64, 4, 0x7FFFFF00u}, {}},
    {"gpu", "draw_offset_y_below_minus_1024", {68, 4, static_cast<u32>(-1025)}, {}},
    {"gpu", "polyline_position_int_min", {226, 4, 0x80000000u}, {}},
    {"gpu", "set_mask_bit_2", {32, 4, 2}, {}},
    {"gpu", "texture_window_21_bits", {28, 4, 0x100000}, {}},
    {"gpu", "semi_transparency_4", {8, 4, 4}, {}},
    {"gpu", "display_area_x_beyond_vram", {112, 4, 0x400}, {}},
    // CD-ROM: positions, histories and counters that would overflow when used.
    {"cdrom", "xa_history_beyond_16_bits", {4860, 4, 0x7FFFFFFFu}, {}},
    {"cdrom", "read_minute_int_max", {4807, 4, 0x7FFFFFFFu}, {}},
    {"cdrom", "read_sector_beyond_any_bcd_byte", {4815, 4, 166}, {}},
    {"cdrom", "irq_generation_int_max", {9, 4, 0x7FFFFFFFu}, {}},
    {"cdrom", "latched_generation_ahead", {13, 4, 1}, {}},
    {"cdrom", "cdda_lba_near_int_max", {4836, 4, 0x7FFFFFF0u}, {}},
    {"cdrom", "slot_size_5000", {2413, 4, 5000}, {}},
    {"cdrom", "response_count_200", {61, 4, 200}, {}},
    {"cdrom", "speed_divisor_negative", {4883, 4, 0xFFFFFFFFu}, {}},
    {"cdrom", "instant_rate_0", {4891, 4, 0}, {}},
    {"cdrom", "presentation_delay_int_max", {17, 4, 0x7FFFFFFFu}, {}},
};

class SnapshotBounds : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        gpu_init();
        spu_init();
        cdrom_init(nullptr);
    }
    harness::GuestHarness h;
};

void put(std::vector<u8>& b, const Poke& p) {
    for (u32 i = 0; i < p.size; ++i) b[p.at + i] = static_cast<u8>(p.value >> (8 * i));
}

TEST_P(SnapshotBounds, OutOfRangeFieldRefusesTheBodyAndChangesNothing) {
    const Case& c = GetParam();
    const Section s = section(c.section);
    std::vector<u8> good(s.bytes());
    s.write(good.data());
    ASSERT_EQ(s.read(good.data(), static_cast<u32>(good.size())), 1) << "the live body loads";
    std::vector<u8> bad = good;
    put(bad, c.context);
    if (c.context.size) {
        ASSERT_EQ(s.read(bad.data(), static_cast<u32>(bad.size())), 1) << "the context alone is in range";
        s.write(good.data());
    }
    put(bad, c.field);
    EXPECT_EQ(s.read(bad.data(), static_cast<u32>(bad.size())), 0);
    std::vector<u8> after(s.bytes());
    s.write(after.data());
    EXPECT_EQ(after, good);
}

INSTANTIATE_TEST_SUITE_P(Sections, SnapshotBounds, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             return std::string(i.param.section) + "_" + i.param.name;
                         });

}  // namespace
