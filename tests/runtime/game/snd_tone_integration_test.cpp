// The voice layer with the compiled sound voices and the SPU library on the
// compiled RAM kernel and the real SPU, DMA channel 4 and interrupt
// controller: the voice-layer start-up, a one-sample bank opened into sound
// RAM, a sound effect keyed, the per-tick service writing its registers and
// key-on, the mix sounding; then the direct key-off, the release decaying
// and the voice reclaimed after the silence window. The transfer's
// completion event goes through the CD-ROM library's B0:07h stub and the
// kernel.
#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/core/cycles.h"
#include "runtime/devices/exceptions.h"
#include "snd_tone_fixture.h"
#include "spu_lib_fixture.h"
#include "tests/runtime/bios/kernel_fixture.h"

namespace sndtonetest {
namespace {

constexpr u32 kSdkTextLo = 0x8005F000u, kSdkTextHi = 0x8008C000u;
constexpr u32 kDpcr = 0x1F8010F0u, kDicr = 0x1F8010F4u;
constexpr u32 kSpuStartWrapper = 0x80087C18u, kTransferDone = 0x800825DCu;
constexpr u32 kWholeOpen = 0x80081FCCu;
constexpr u32 kSlotSoundRam = 0x800BACA0u, kSlotState = 0x800B8EF8u;
constexpr u32 kPitchTable = 0x800AE350u;

// The bank: header, 128 program records, one tone block, the size table,
// then the body of one sample: four SPU-ADPCM blocks of a square wave,
// the first the loop start, the last looping back.
constexpr u32 kHeader = 0x80130000u;
constexpr u32 kProgramsAt = kHeader + 0x20u, kTonesAt = kProgramsAt + 16u * 128u;
constexpr u32 kSizesAt = kTonesAt + 512u, kBodyAt = kSizesAt + 512u, kBodyBytes = 64u;
constexpr u32 kBankVolume = 127, kProgVolume = 127, kProgPan = 64, kToneVolume = 127, kTonePan = 64;
constexpr u32 kCentre = 60, kEnv1 = 0x000F, kEnv2 = 0x1FC8;

void write_bank(GuestHarness& h) {
    h.write_ram(kHeader, std::vector<u8>(kBodyAt + kBodyBytes - kHeader, 0).data(), kBodyAt + kBodyBytes - kHeader);
    h.write_word(kHeader, 0x56414270u);
    h.write_word(kHeader + 4u, 5u);
    put_half(h, kHeader + 0x12u, 1);  // one program
    put_byte(h, kHeader + 0x16u, 1);  // one sample
    put_byte(h, kHeader + 0x18u, kBankVolume);
    put_byte(h, kProgramsAt + 0u, 1);
    put_byte(h, kProgramsAt + 1u, kProgVolume);
    put_byte(h, kProgramsAt + 4u, kProgPan);
    const u8 tone[8] = {64, 0, kToneVolume, kTonePan, kCentre, 0, 0, 127};
    h.write_ram(kTonesAt, tone, 8);
    put_half(h, kTonesAt + 0x10u, kEnv1);
    put_half(h, kTonesAt + 0x12u, kEnv2);
    put_half(h, kTonesAt + 0x16u, 1);
    put_half(h, kSizesAt + 0u, 0);
    put_half(h, kSizesAt + 2u, kBodyBytes / 8u);
    for (u32 b = 0; b < kBodyBytes / 16u; ++b) {
        u8 blk[16] = {};
        blk[1] = b == 0 ? 0x04 : (b == kBodyBytes / 16u - 1 ? 0x03 : 0x00);
        for (u32 i = 0; i < 28; ++i) blk[2 + i / 2] |= static_cast<u8>((i < 14 ? 0x7 : 0x9) << (4 * (i & 1)));
        h.write_ram(kBodyAt + 16u * b, blk, 16);
    }
}

// The pitch table: any values serve; entry i = 0x800 + 16 i.
u32 pitch_entry(u32 i) { return 0x800u + 16u * i; }

struct Machine {
    GuestHarness h;

    Machine() {
        spulibtest::prepare(h);
        kernel_test::boot_kernel(h);
        kernel_test::plant_call_vectors(h);
        h.load_text(kSdkTextLo, std::vector<u8>(kSdkTextHi - kSdkTextLo, 0));
        h.write_word(0x800AE2A8u, 0x800AE288u);
        h.write_word(0x800AE288u + 8u, 0x8007C724u);
        h.write_word(0x800AE288u + 12u, 0x8007C460u);
        h.write_word(0x800AE288u + 16u, 0x8007C878u);
        h.write_word(0x800AE288u + 24u, 0x8007C924u);
        h.write_word(0x800AE288u + 28u, 0x800AD220u);
        h.write_word(0x800AE2ACu, 0x1F801070u);
        h.write_word(0x800AE2B0u, 0x1F801074u);
        h.write_word(0x800AE2B4u, kDpcr);
        h.write_word(0x800AE2E0u, 0x1F801114u);
        h.write_word(0x800AE2E4u, kDicr);
        h.write_word(0x800AE308u, 0x1F801080u);
        h.write_word(0x800AD210u, 0x1F801814u);
        h.write_word(0x800AD214u, 0x1F801110u);
        h.write_ram(0x800AE540u, std::vector<u8>(1024, 0).data(), 1024);
        // The voice layer's data words: the register base, the pitch table.
        h.write_word(kSpuRegBase, kSpu);
        for (u32 i = 0; i < 192; ++i) put_half(h, kPitchTable + 2u * i, pitch_entry(i));
        h.cpu().cop0[PSX_COP0_SR] = 0x401u;
        h.set_dispatch_budget(50000000);
        h.set_cycle_budget(2000000000);
    }
    RunReport run(u32 entry, std::vector<u32> args) {
        RunReport r = call_with_stack(h, entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
        return r;
    }
    u32 v0() { return h.cpu().gpr[V0]; }
    // Runs the SPU for about n frames: the mean square of the left output.
    double mix(u32 frames) {
        spu_output_flush();
        double sum = 0;
        u32 got = 0;
        while (got < frames) {
            psx_cycle_count += 768ull * 256;
            spu_catch_up();
            std::vector<i16> chunk(2 * spu_output_available());
            chunk.resize(2 * spu_output_pop(chunk.data(), spu_output_available()));
            for (size_t i = 0; i < chunk.size(); i += 2) sum += static_cast<double>(chunk[i]) * chunk[i];
            got += static_cast<u32>(chunk.size() / 2);
        }
        return sum / got;
    }
};

// The level the note-volume routine gives one side for note volume n and
// the pans (Part of the sound voices): owner 33 leaves the sequence out.
u32 side_level(u32 n, bool right, u32 pan) {
    u32 x = static_cast<u32>(static_cast<i32>(n * (kBankVolume * 16383u)) / 16129);
    x = x * kProgVolume * kToneVolume / 16129u;
    for (u32 p : {kTonePan, kProgPan, pan}) {
        if (p < 64u && right) x = x * p / 63u;
        if (p >= 64u && !right) x = x * (127u - p) / 63u;
    }
    return x * x / 16383u;
}

TEST(SndToneIntegration, AnEffectKeyedSoundsAndIsReleasedAndReclaimed) {
    Machine m;
    GuestHarness& h = m.h;
    m.run(kSpuStartWrapper, {});
    m.run(kFnStartUp, {24});
    EXPECT_EQ(byte(h, kVoiceCount), 24u);
    spu_write(0x1F801D80u, 0x3FFF);
    spu_write(0x1F801D82u, 0x3FFF);

    // The bank: opened whole, its body by DMA into sound RAM.
    write_bank(h);
    m.run(kWholeOpen, {kHeader});
    u32 slot = 0;
    while (slot < 16u && byte(h, kSlotState + slot) != 1u) ++slot;
    ASSERT_LT(slot, 16u);
    u32 polls = 0;
    while (true) {
        m.run(kTransferDone, {0});
        if (m.v0() != 0 || polls++ > 200) break;
        psx_cycle_count += 2000;
    }
    ASSERT_LT(polls, 200u);
    const u32 ram_address = h.read_word(kSlotSoundRam + 4u * slot);
    EXPECT_EQ(byte(h, kSlotState + slot), 1u);
    std::vector<u8> body(kBodyBytes);
    h.read_ram(kBodyAt, body.data(), kBodyBytes);
    EXPECT_EQ(std::memcmp(spu_get_ram() + ram_address, body.data(), kBodyBytes), 0);

    // The effect: note 62, fine 16, left 100, right 50. No SPU write yet.
    RunReport r = m.run(kFnKeyOn, {slot, 0, 0, 62, 16, 100, 50});
    const u32 v = m.v0();
    ASSERT_LT(v, 24u);
    for (const MmioAccess& a : r.mmio) EXPECT_FALSE(a.write && a.phys >= kSpu && a.phys < kSpu + 0x200) << std::hex << a.phys;

    // One tick: the registers of the voice as the voice routines computed them.
    r = m.run(kFnTick, {});
    const u32 regs = kSpu + 16u * v;
    EXPECT_EQ(spu_read(regs + 4u), pitch_entry(16u * 2u + 2u));  // semitone 2, step 16 / 8
    EXPECT_EQ(spu_read(regs + 6u), ram_address / 8u);
    EXPECT_EQ(spu_read(regs + 8u), kEnv1);
    EXPECT_EQ(spu_read(regs + 0xAu), kEnv2);
    EXPECT_EQ(spu_read(regs + 0u), side_level(100, false, 32));
    EXPECT_EQ(spu_read(regs + 2u), side_level(100, true, 32));
    EXPECT_THAT(writes_to(r, v < 16 ? kSpu + 0x188 : kSpu + 0x18A), testing::ElementsAre(1u << (v & 15u)));
    EXPECT_GT(std::sqrt(m.mix(2048)) / 32768.0, 0.01);

    // The direct key-off, then ticks: the key-off bit, the release decays
    // and the voice is reclaimed after the silence window.
    r = m.run(kFnKeyOff, {v, slot, 0, 0, 62});
    EXPECT_EQ(m.v0(), 0u);
    r = m.run(kFnTick, {});
    EXPECT_THAT(writes_to(r, v < 16 ? kSpu + 0x18C : kSpu + 0x18E), testing::ElementsAre(1u << (v & 15u)));
    m.mix(2048);
    EXPECT_LT(m.mix(1024), 1.0);
    // The key-off cleared the voice's state at once; marked as held again,
    // it shows the reclaim: the state drops once entries 0 to 14 of the
    // silence history have all read the silent envelope.
    put_byte(h, record(v) + kKeyState, 1);
    u32 ticks = 0;
    while (byte(h, record(v) + kKeyState) != 0 && ticks < 40) {
        m.run(kFnTick, {});
        m.mix(735);
        ++ticks;
    }
    EXPECT_GE(ticks, 15u);
    EXPECT_LE(ticks, 17u);
    EXPECT_EQ(half(h, record(v) + kEnv), 0u);
}

}  // namespace
}  // namespace sndtonetest
