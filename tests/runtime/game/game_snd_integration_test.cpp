// The game's sound interface on the real sound libraries, the compiled RAM
// kernel, the system library's interrupt handling and the real SPU, DMA
// channel 4 and interrupt controller: the sound reset and start-up, the
// room bank opened from a room block (one tone, a short sample) into sound
// RAM at 0xE800, a positional effect at a quarter turn keyed on with the
// left side lowered by the voice service of the sequencer's tick, which the
// start-up set going on root counter 2 and which runs while the guest idles
// with interrupts on, the mix sounding quieter on the left, the voice mask
// emptied once the sample has ended, and everything closed again. The task
// sleep is one frame of device time; the transfer's completion event is
// delivered through the CD-ROM library's B0:07h stub and the kernel.
#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game_snd_fixture.h"
#include "runtime/core/cycles.h"
#include "runtime/devices/spu.h"
#include "spu_lib_fixture.h"
#include "tests/harness/mips_asm.h"
#include "tests/runtime/bios/kernel_fixture.h"

namespace gsndint {
namespace {

using namespace gsndtest;

constexpr u32 kFrameCycles = 33868800u / 60u;
constexpr u32 kRoom = 0x80140000u, kHeader = 0x80141000u, kTable = 0x80140400u, kPos = 0x80140800u;
constexpr u32 kProgramsAt = kHeader + 0x20u, kTonesAt = kProgramsAt + 16u * 128u;
constexpr u32 kSizesAt = kTonesAt + 512u, kBody = 0x80148000u, kBodyBytes = 64u;
constexpr u32 kSpu = 0x1F801C00u;
constexpr u32 kIdle = 0x80150000u;

// The room bank: one program, one tone (note 60, envelope with a slow
// release), one sample of four SPU-ADPCM blocks, the last one ending it.
void write_room_bank(GuestHarness& h) {
    h.write_ram(kHeader, std::vector<u8>(kSizesAt + 512u - kHeader, 0).data(), kSizesAt + 512u - kHeader);
    h.write_word(kHeader, 0x56414270u);
    h.write_word(kHeader + 4u, 5u);
    put16(h, kHeader + 0x12u, 1);
    put8(h, kHeader + 0x16u, 1);
    put8(h, kHeader + 0x18u, 127);
    put8(h, kProgramsAt + 0u, 1);
    put8(h, kProgramsAt + 1u, 127);
    put8(h, kProgramsAt + 4u, 64);
    const u8 tone[8] = {64, 0, 127, 64, 60, 0, 60, 127};  // +2 volume, +5 fine, +6 note
    h.write_ram(kTonesAt, tone, 8);
    put16(h, kTonesAt + 0x10u, 0x000F);
    put16(h, kTonesAt + 0x12u, 0x1FC8);
    put16(h, kTonesAt + 0x16u, 1);
    put16(h, kSizesAt + 2u, kBodyBytes / 8u);
    for (u32 b = 0; b < kBodyBytes / 16u; ++b) {
        u8 blk[16] = {};
        blk[1] = b == kBodyBytes / 16u - 1 ? 0x01 : 0x00;  // end, no loop
        for (u32 i = 0; i < 28; ++i) blk[2 + i / 2] |= static_cast<u8>((i < 14 ? 0x7 : 0x9) << (4 * (i & 1)));
        h.write_ram(kBody + 16u * b, blk, 16);
    }
    h.write_word(kRoomData, kRoom);
    h.write_word(kRoom + 136, kTable);
    h.write_word(kRoom + 140, kHeader);
    h.write_word(kRoom + 144, kBody);
    put8(h, kTable + 4 * 3 + 1, 0);  // effect 3: program 0, tone 0
    put8(h, kTable + 4 * 3 + 2, 0);
    // The view at the origin looking along +x; the source at the eye.
    put8(h, kViewIndex, 0);
    h.write_word(kRoom + 156 + 12, 1000);
}

struct Machine {
    GuestHarness h;
    u32 sleeps = 0;

    Machine() {
        spulibtest::prepare(h);
        kernel_test::boot_kernel(h);
        kernel_test::plant_call_vectors(h);
        h.load_text(0x80010000u, std::vector<u8>(0x8008C000u - 0x80010000u, 0));
        put_jump_tables(h);
        h.write_word(0x800AE2A8u, 0x800AE288u);
        h.write_word(0x800AE288u + 8u, 0x8007C724u);
        h.write_word(0x800AE288u + 12u, 0x8007C460u);
        h.write_word(0x800AE288u + 16u, 0x8007C878u);
        h.write_word(0x800AE288u + 24u, 0x8007C924u);
        h.write_word(0x800AE288u + 28u, 0x800AD220u);
        h.write_word(0x800AE2ACu, 0x1F801070u);
        h.write_word(0x800AE2B0u, 0x1F801074u);
        h.write_word(0x800AE2B4u, spulibtest::kDpcr);
        h.write_word(0x800AE2E0u, 0x1F801114u);
        h.write_word(0x800AE2E4u, spulibtest::kDicr);
        h.write_word(0x800AE308u, 0x1F801080u);
        h.write_word(0x800AD210u, 0x1F801814u);
        h.write_word(0x800AD214u, 0x1F801110u);
        // The root-counter routines' register base, status pointer and
        // counter 2's interrupt bit.
        h.write_word(0x800956A0u, 0x1F801100u);
        h.write_word(0x8009569Cu, 0x1F801070u);
        h.write_word(0x800956A4u + 8u, 0x40u);
        h.write_ram(spulibtest::kZeroBlock, std::vector<u8>(1024, 0).data(), 1024);
        h.stub(kSleep, [this](CPUState&) {
            ++sleeps;
            psx_advance_cycles_g(kFrameCycles);
        });
        h.write_word(0x800AE34Cu, kSpu);  // the voice layer's register base
        for (u32 i = 0; i < 192; ++i) put16(h, 0x800AE350u + 2u * i, 0x800u + 16u * i);
        kernel_test::plant_idle_loop(h, kIdle);
        h.set_dispatch_budget(50000000);
        h.set_cycle_budget(2000000000);
        EXPECT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);  // the kernel's counter routines
        h.cpu().cop0[PSX_COP0_SR] = 0x401u;
    }
    // Idles with interrupts on until the SPU has keyed a voice on (or about
    // `frames` frames have passed); the SPU's key-on events since the call.
    std::vector<SpuEvent> idle_until_key_on(u32 frames) {
        const u64 seen = spu_event_total();
        const u64 until = psx_get_cycle_count() + u64{frames} * kFrameCycles;
        std::vector<SpuEvent> ons;
        while (psx_get_cycle_count() < until && ons.empty()) {
            RunReport r = h.call(kIdle, {4000});
            EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
            const u64 total = spu_event_total();
            if (total == seen) continue;
            std::vector<SpuEvent> ev(static_cast<size_t>(total - seen));
            ev.resize(spu_event_get(ev.data(), static_cast<u32>(ev.size())));
            for (const SpuEvent& e : ev)
                if (e.kind == SPU_EV_KEYON) ons.push_back(e);
        }
        return ons;
    }
    RunReport run(u32 entry, std::vector<u32> args = {}) {
        RunReport r = h.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
        return r;
    }
    // Runs the SPU for about n frames: the mean squares of left and right.
    std::pair<double, double> mix(u32 frames) {
        spu_output_flush();
        double left = 0, right = 0;
        u32 got = 0;
        while (got < frames) {
            psx_advance_cycles_g(768u * 16u);
            spu_catch_up();
            std::vector<i16> chunk(2 * spu_output_available());
            chunk.resize(2 * spu_output_pop(chunk.data(), spu_output_available()));
            for (size_t i = 0; i < chunk.size(); i += 2) {
                left += static_cast<double>(chunk[i]) * chunk[i];
                right += static_cast<double>(chunk[i + 1]) * chunk[i + 1];
            }
            got += static_cast<u32>(chunk.size() / 2);
        }
        return {left / got, right / got};
    }
};

TEST(GameSndIntegration, RoomBankEffectSoundsAndClosesOnTheRealSpu) {
    Machine m;
    GuestHarness& h = m.h;
    // Zeroed bookkeeping reads as "all open in slot 0": the reset comes first.
    m.run(kReset);
    for (u32 a = kSlot0; a <= kSlot4; ++a) EXPECT_EQ(get8(h, a), 0xFFu);
    EXPECT_EQ(h.read_word(kMusicWord), 255u);

    write_room_bank(h);
    m.run(kLoadRoom);
    EXPECT_EQ(get8(h, kSlot2), 2u);
    EXPECT_EQ(h.read_word(kHeader2), kHeader);
    EXPECT_GE(m.sleeps, 1u);
    std::vector<u8> body(kBodyBytes);
    h.read_ram(kBody, body.data(), kBodyBytes);
    EXPECT_EQ(std::memcmp(spu_get_ram() + 0xE800, body.data(), kBodyBytes), 0);

    // The effect at the eye point, the view a quarter turn away: left 85,
    // right 127.
    h.write_word(kPos, 0);
    h.write_word(kPos + 8, 0);
    m.run(kPlayAt, {2, 3, 0, kPos});
    const u32 v = h.cpu().gpr[V0];
    ASSERT_LT(v, 24u);
    EXPECT_EQ(get16(h, kVolLeft), 85u);
    EXPECT_EQ(get16(h, kVolRight), 127u);
    EXPECT_EQ(h.read_word(kVoiceMask), 1u << v);

    // The sequencer's tick, which the start-up set going on root counter 2,
    // runs the voice layer's service: it writes the voice and keys
    // it on, its start at the tone's sample, the left level below the right.
    const std::vector<SpuEvent> ons = m.idle_until_key_on(3);
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].voice, v);
    const u32 regs = kSpu + 16u * v;
    EXPECT_EQ(spu_read(regs + 6u), 0xE800u / 8u);
    EXPECT_LT(spu_read(regs + 0u), spu_read(regs + 2u));
    auto [left, right] = m.mix(48);
    EXPECT_GT(std::sqrt(right) / 32768.0, 0.001);
    EXPECT_LT(left, right);
    // While voice 0 still sounds the refresh keeps the mask.
    EXPECT_NE(spu_read(regs + 0xCu), 0u);
    m.run(kMaskRefresh);
    EXPECT_EQ(h.read_word(kVoiceMask), 1u << v);

    // The sample has ended: voice 0 reads silent and the refresh empties the
    // mask.
    m.mix(4096);
    m.run(kMaskRefresh);
    EXPECT_EQ(h.read_word(kVoiceMask), 0u);

    m.run(kCloseAll);
    EXPECT_EQ(get8(h, kSlot2), 0xFFu);
}

}  // namespace
}  // namespace gsndint
