// SPU: registers and voices, ADPCM blocks, envelopes, interpolation, the
// mixing clock, the interrupt, transfers, the output and CD rings, reverb,
// the snapshot body and the sample events.
#include "runtime/devices/spu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "runtime/core/cycles.h"
#include "runtime/core/mmio.h"
#include "runtime/devices/interrupts.h"
#include "runtime/fakes/fake_log.h"

namespace {

constexpr u32 kBase = 0x1F801C00u;
// Register offsets from 0x1F801C00.
constexpr u32 kMainL = 0x180, kMainR = 0x182, kRevL = 0x184, kRevR = 0x186, kKon = 0x188, kKoff = 0x18C,
              kPmon = 0x190, kEon = 0x198, kEndx = 0x19C, kRevBase = 0x1A2, kIrqAddr = 0x1A4, kXferAddr = 0x1A6,
              kFifo = 0x1A8, kCtrl = 0x1AA, kStat = 0x1AE, kCdL = 0x1B0, kCdR = 0x1B2;
constexpr u16 kEnable = 0x8000, kIrqOn = 0x0040, kReverbOn = 0x0080, kCdReverb = 0x0004, kCdOn = 0x0001;
constexpr u32 kBlock = 0x1000;  // sample block used by most tests
constexpr u32 kSnapVoices = 512, kSnapVoice = 114, kSnapXfer = 3248, kSnapRevCur = 3275;

void configure_echo(u16 delay);

class SpuTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_psx_cyc_batch = 0;
        g_psx_cyc_local_acc = nullptr;
        psx_cycle_count = 0;
        spu_init();
        spu_catch_up();  // the mixing clock starts at cycle 0
        i_stat = 0;
    }
    void TearDown() override {
        spu_set_output_gate(nullptr);
        psx_set_midframe_audio_pump(nullptr);
    }
    static void w(u32 off, u16 v) { spu_write(kBase + off, v); }
    static u16 r(u32 off) { return spu_read(kBase + off); }
    static void samples(u32 n) {
        psx_cycle_count += 768ull * n;
        spu_catch_up();
    }
    static u8* ram() { return spu_get_ram(); }
    static void put_block(u32 addr, u8 header, u8 flags, std::vector<u8> data = {}) {
        ram()[addr] = header;
        ram()[addr + 1] = flags;
        data.resize(14, 0);
        std::memcpy(ram() + addr + 2, data.data(), 14);
    }
    // Voice v set up to play from `start` (and loop to `repeat`), keyed on.
    static void voice(u32 v, u16 pitch, u32 start, u16 adsr1, u16 adsr2, u32 repeat = 0, u16 vol = 0x3FFF) {
        const u32 b = v * 16;
        w(b + 0, vol);
        w(b + 2, vol);
        w(b + 4, pitch);
        w(b + 6, static_cast<u16>(start / 8));
        w(b + 8, adsr1);
        w(b + 10, adsr2);
        w(b + 14, static_cast<u16>(repeat / 8));
        key_on(v);
    }
    static void key_on(u32 v) { w(v < 16 ? kKon : kKon + 2, static_cast<u16>(1u << (v & 15))); }
    static void key_off(u32 v) { w(v < 16 ? kKoff : kKoff + 2, static_cast<u16>(1u << (v & 15))); }
    static SpuDebugInfo info() {
        SpuDebugInfo d;
        spu_debug_info(&d);
        return d;
    }
    static std::vector<u8> snapshot() {
        std::vector<u8> b(spu_snapshot_bytes());
        spu_snapshot_write(b.data());
        return b;
    }
    static std::vector<SpuEvent> events() {
        std::vector<SpuEvent> e(64);
        e.resize(spu_event_get(e.data(), 64));
        return e;
    }
    static std::vector<i16> pop_all() {
        std::vector<i16> out(2 * spu_output_available());
        out.resize(2 * spu_output_pop(out.data(), spu_output_available()));
        return out;
    }
    static i16 snap_sample(const std::vector<u8>& s, u32 v, u32 k) {
        const u32 at = kSnapVoices + v * kSnapVoice + 20 + 2 * k;
        return static_cast<i16>(s[at] | s[at + 1] << 8);
    }
    static u32 snap32(const std::vector<u8>& s, u32 at) { return s[at] | s[at + 1] << 8 | s[at + 2] << 16 | s[at + 3] << 24; }
};

TEST(SpuGaussTable, MatchesThePublishedCheckRows) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(spu_gauss_table[i], -1);
    const i16 r128[] = {424, 436, 448, 460, 473, 485, 498, 512};
    const i16 r256[] = {4871, 4935, 5000, 5065, 5131, 5197, 5264, 5332};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(spu_gauss_table[128 + i], r128[i]);
        EXPECT_EQ(spu_gauss_table[256 + i], r256[i]);
    }
    EXPECT_EQ(spu_gauss_table[384], 15948);
    EXPECT_EQ(spu_gauss_table[387], 16226);
    EXPECT_EQ(spu_gauss_table[511], 22963);
    for (int i = 1; i < 512; ++i) EXPECT_GE(spu_gauss_table[i], spu_gauss_table[i - 1]);
    for (int i = 0; i < 256; ++i) {
        int s = spu_gauss_table[i] + spu_gauss_table[255 - i] + spu_gauss_table[256 + i] + spu_gauss_table[511 - i];
        EXPECT_GE(s, 32639);
        EXPECT_LE(s, 32641);
    }
}

// --- Blocks, flags and end flags ------------------------------------------------

TEST_F(SpuTest, OneShotBlockRaisesItsEndFlagAndStops) {
    w(kCtrl, kEnable);
    put_block(kBlock, 0x00, 0x01, {0x77});
    voice(3, 0x1000, kBlock, 0x0000, 0x0000);
    EXPECT_EQ(r(kEndx), 0u);  // nothing fetched yet
    samples(1);
    EXPECT_EQ(r(kEndx), 1u << 3);  // the end flag rises when the last block starts
    samples(27);
    EXPECT_EQ(info().active_mask, 1u << 3);
    samples(1);  // the next fetch ends the voice in the same sample
    EXPECT_EQ(info().active_mask, 0u);
    std::vector<SpuEvent> e = events();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].kind, SPU_EV_KEYON);
    EXPECT_EQ(e[0].voice, 3);
    EXPECT_EQ(e[0].addr, kBlock);
    EXPECT_EQ(e[1].kind, SPU_EV_END_STOP);
    key_on(3);
    EXPECT_EQ(r(kEndx), 0u);  // key-on clears the voice's end flag
}

TEST_F(SpuTest, LoopBlocksRepeatAndLoopStartMovesTheRepeatRegister) {
    w(kCtrl, kEnable);
    put_block(kBlock, 0x00, 0x04);         // loop start
    put_block(kBlock + 16, 0x00, 0x03);    // loop end with repeat
    voice(0, 0x1000, kBlock, 0x0000, 0x0000, 0x7000);
    samples(1);
    EXPECT_EQ(r(0x0E), kBlock / 8);  // repeat register follows the loop-start block
    samples(28 * 5);
    EXPECT_EQ(info().active_mask, 1u);
    std::vector<SpuEvent> e = events();
    int loops = 0;
    for (const SpuEvent& ev : e)
        if (ev.kind == SPU_EV_END_LOOP) {
            ++loops;
            EXPECT_EQ(ev.addr, kBlock);
        }
    EXPECT_GE(loops, 2);
    EXPECT_EQ(r(kEndx), 1u);
}

TEST_F(SpuTest, AdpcmHeadersFiltersAndPitchMask) {
    w(kCtrl, kEnable);
    // Header 0x5C: filter 0 (anything above 0x4F), shift 12: nibbles come out as themselves.
    put_block(kBlock, 0x5C, 0x03, {0x87, 0x01});
    // Filter 2 (115, -52), shift 0, with the history of the block before.
    put_block(kBlock + 16, 0x20, 0x03, {0x11});
    voice(0, 0x1000, kBlock, 0, 0, kBlock);
    voice(1, 0x1000, kBlock + 16, 0, 0, kBlock + 16);
    voice(2, 0x4000, kBlock, 0, 0, kBlock);  // pitch above the 14-bit mask: pitch 0
    samples(5);
    std::vector<u8> s = snapshot();
    EXPECT_EQ(snap_sample(s, 0, 0), 7);
    EXPECT_EQ(snap_sample(s, 0, 1), -8);
    EXPECT_EQ(snap_sample(s, 0, 2), 1);
    EXPECT_EQ(snap_sample(s, 0, 3), 0);
    // s0 = 4096 + (0 + 32) >> 6 = 4096; s1 = 4096 + (115 * 4096 + 32) >> 6 = 11456;
    // s2 = 0 + (115 * 11456 - 52 * 4096 + 32) >> 6 = 17257.
    EXPECT_EQ(snap_sample(s, 1, 0), 4096);
    EXPECT_EQ(snap_sample(s, 1, 1), 11456);
    EXPECT_EQ(snap_sample(s, 1, 2), 17257);
    const u32 v2 = kSnapVoices + 2 * kSnapVoice;
    EXPECT_EQ(snap32(s, v2 + 82), 0u);  // sample index stays at 0
    EXPECT_EQ(snap32(s, v2 + 86), 0u);  // phase does not move
}

// --- Envelopes ------------------------------------------------------------------------

struct EnvCase {
    const char* name;
    u16 adsr1, adsr2;
    u32 key_off_after;  // samples before key-off (0: none)
    u32 samples;
    u16 env;
    bool active;
};

TEST_F(SpuTest, AdsrPhasesAndRates) {
    const EnvCase cases[] = {
        {"attack_linear_r0_1", 0x0000, 0, 0, 1, 0x3800, true},
        {"attack_linear_r0_2", 0x0000, 0, 0, 2, 0x7000, true},
        {"attack_linear_r0_carries_to_max", 0x0000, 0, 0, 3, 0x7FFF, true},
        {"attack_linear_r20", 0x1400, 0, 0, 10, 4480, true},
        {"attack_linear_r50_every_second_sample", 0x3200, 0, 0, 10, 25, true},
        {"attack_exponential_slows_above_0x6000", 0x8000, 0, 0, 3, 32256, true},
        {"attack_exponential_reaches_max", 0x8000, 0, 0, 4, 0x7FFF, true},
        {"decay_starts_after_max_shift0", 0x000F, 0, 0, 4, 0x3FFF, true},
        {"decay_shift15_waits_16_samples", 0x00F0, 0, 0, 18, 0x7FFF, true},
        {"decay_shift15_exponential_step", 0x00F0, 0, 0, 19, 32759, true},
        {"sustain_linear_increase", 0x000F, 0x0000, 0, 5, 30719, true},
        {"sustain_increase_clamps", 0x000F, 0x0000, 0, 6, 0x7FFF, true},
        {"sustain_exponential_decrease", 0x000F, 0xC000, 0, 5, 8191, true},
        {"release_linear_r20", 0x0000, 0x0005, 3, 4, 32255, true},
        {"release_linear_r20_ten_steps", 0x0000, 0x0005, 3, 13, 27647, true},
        {"release_exponential", 0x0000, 0x0025, 3, 5, 31751, true},
        {"release_rate_31_is_frozen", 0x0000, 0x001F, 3, 40, 0x7FFF, true},
        {"release_to_zero_stops_the_voice", 0x0000, 0x0000, 3, 5, 0, false},
    };
    for (const EnvCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        w(kCtrl, kEnable);
        put_block(kBlock, 0x00, 0x03);
        voice(0, 0x1000, kBlock, c.adsr1, c.adsr2, kBlock);
        if (c.key_off_after) {
            samples(c.key_off_after);
            key_off(0);
            samples(c.samples - c.key_off_after);
        } else {
            samples(c.samples);
        }
        EXPECT_EQ(r(0x0C), c.env);
        EXPECT_EQ(info().active_mask != 0, c.active);
    }
}

TEST_F(SpuTest, VolumeSweepsReadBackTheirLevel) {
    w(kCtrl, kEnable);
    w(0x00, 0x1000);  // fixed: level 0x2000
    w(0x00, 0x807F);  // sweep at the frozen rate: the level stays
    EXPECT_EQ(r(0x00), 0x2000u);
    EXPECT_EQ(spu_read(0x1F801E00u), 0x2000u);
    w(0x02, 0x1234);
    EXPECT_EQ(r(0x02), 0x1234u);
    EXPECT_EQ(spu_read(0x1F801E02u), 0x2468u);
    // Main volume sweeping up linearly at rate 0 (+14336 per sample) from 0.
    w(kMainL, 0x8000);
    samples(2);
    EXPECT_EQ(r(kMainL), 28672u);
    EXPECT_EQ(r(0x1B8), 28672u);
    samples(1);
    EXPECT_EQ(r(kMainL), 0x7FFFu);
}

// --- Interpolation ----------------------------------------------------------------------

TEST_F(SpuTest, InterpolationOutputIsExact) {
    w(kCtrl, kEnable);
    // Shift 0, filter 0: each nibble n decodes to n * 4096.
    const std::vector<u8> data = {0x70, 0x19, 0xA5, 0x3C, 0x80, 0x47, 0xF2, 0x6E, 0x91, 0x0B, 0xD3, 0x58, 0x27, 0xE6};
    put_block(kBlock, 0x00, 0x03, data);
    std::vector<i32> block;
    for (u8 b : data)
        for (int n : {b & 0xF, b >> 4}) block.push_back(((n ^ 8) - 8) * 4096);
    const u16 pitch = 0x0C37;
    voice(1, pitch, kBlock, 0x000F, 0x1FC0, kBlock);
    i32 hist[3] = {0, 0, 0};
    int idx = 28;
    u32 phase = 0;
    for (int k = 0; k < 200; ++k) {
        const i32 env = static_cast<i16>(r(0x1C));
        if (idx >= 28) idx = 0;  // the looping block: history is the block's own tail after the first pass
        auto s = [&](int j) { return j >= 0 ? block[j] : hist[3 + j]; };
        const int i = (phase >> 4) & 0xFF;
        const i32 x = (spu_gauss_table[255 - i] * s(idx - 3) + spu_gauss_table[511 - i] * s(idx - 2) +
                       spu_gauss_table[256 + i] * s(idx - 1) + spu_gauss_table[i] * s(idx)) >> 15;
        i32 want = (x * env) >> 15;
        want = want < -0x8000 ? -0x8000 : (want > 0x7FFF ? 0x7FFF : want);
        samples(1);
        const u32 at = 0x800 + 2 * static_cast<u32>(k % 512);
        EXPECT_EQ(static_cast<i16>(ram()[at] | ram()[at + 1] << 8), want) << "sample " << k;
        phase += pitch;
        while (phase >= 0x1000 && idx < 28) {
            phase -= 0x1000;
            ++idx;
        }
        if (idx >= 28) {
            hist[0] = block[25];
            hist[1] = block[26];
            hist[2] = block[27];
        }
    }
}

// Voices render a batch one voice at a time when nothing they read can be
// written by the batch; with the SPU interrupt enabled (on a block nobody
// touches) every frame is rendered voice by voice in turn. Both give the
// same samples, events and state.
TEST_F(SpuTest, VoiceByVoiceBatchesEqualFrameByFrameBatches) {
    auto render = [&](bool irq_on) {
        SetUp();
        configure_echo(40);
        w(kIrqAddr, 0x0500);  // 0x2800: no voice, capture or reverb access
        w(kCtrl, static_cast<u16>(kEnable | kReverbOn | (irq_on ? kIrqOn : 0)));
        w(0x194, 0x0010);  // voice 4 plays noise
        w(kEon, 0x00FF);
        for (int b = 0; b < 6; ++b)
            put_block(kBlock + 16 * b, static_cast<u8>(0x10 * (b % 4) + b), b == 5 ? 0x03 : (b == 1 ? 0x04 : 0),
                      {static_cast<u8>(0x37 * b + 1), 0x9A, 0x5C, static_cast<u8>(b * 29), 0x71, 0xE3});
        put_block(kBlock + 0x100, 0x00, 0x01, {0x77, 0x11});  // one-shot
        for (u32 v = 0; v < 10; ++v)
            voice(v, static_cast<u16>(0x0600 + v * 0x0555), v == 7 ? kBlock + 0x100 : kBlock, static_cast<u16>(0x8F0A + v),
                  0x5FC0, kBlock + 16);
        w(0x12, 0x8000 | 0x45);  // a sweeping voice volume
        w(0x60, 0x8000 | 0x2000 | 0x40);  // and a decreasing one
        w(0xC0, 0x8000 | 0x45);           // a voice that does not play still sweeps
        samples(3000);
        key_off(2);
        samples(1000);
        struct Out {
            std::vector<i16> pcm;
            std::vector<u8> snap;
            std::vector<SpuEvent> events;
        } out{pop_all(), snapshot(), {}};
        out.events.resize(256);
        out.events.resize(spu_event_get(out.events.data(), 256));
        for (SpuEvent& e : out.events) e.seq = 0;
        return out;
    };
    auto a = render(false);
    auto b = render(true);
    EXPECT_EQ(a.pcm, b.pcm);
    // The control register differs by the interrupt bit, nothing else.
    EXPECT_EQ(a.snap[2 * 0xD5] ^ b.snap[2 * 0xD5], 0x40);
    a.snap[2 * 0xD5] = b.snap[2 * 0xD5] = 0;
    ASSERT_EQ(a.snap.size(), b.snap.size());
    for (size_t i = 0; i < a.snap.size(); ++i) EXPECT_EQ(a.snap[i], b.snap[i]) << "snapshot byte " << i;
    ASSERT_EQ(a.events.size(), b.events.size());
    for (size_t i = 0; i < a.events.size(); ++i) {
        EXPECT_EQ(a.events[i].kind, b.events[i].kind) << i;
        EXPECT_EQ(a.events[i].voice, b.events[i].voice) << i;
        EXPECT_EQ(a.events[i].addr, b.events[i].addr) << i;
    }
    EXPECT_GT(a.events.size(), 30u);
}

// --- Mixing clock, status, capture -----------------------------------------------------

TEST_F(SpuTest, CatchUpIsSampleAccurate) {
    w(kCtrl, kEnable);
    psx_cycle_count = 767;
    r(kStat);
    EXPECT_EQ(info().render_frames, 0u);
    psx_cycle_count = 768;
    r(kStat);
    EXPECT_EQ(info().render_frames, 1u);
    psx_cycle_count = 768 + 767;
    r(kStat);
    EXPECT_EQ(info().render_frames, 1u);
    psx_cycle_count = 1536;
    r(kStat);
    EXPECT_EQ(info().render_frames, 2u);
    // Time going back (a state load) restarts the clock there.
    psx_cycle_count = 100;
    r(kStat);
    psx_cycle_count = 867;
    r(kStat);
    EXPECT_EQ(info().render_frames, 2u);
    psx_cycle_count = 868;
    r(kStat);
    EXPECT_EQ(info().render_frames, 3u);
}

TEST_F(SpuTest, StatusMirrorsControlAndTheCaptureHalf) {
    w(kCtrl, static_cast<u16>(kEnable | 0x0025));
    EXPECT_EQ(r(kStat), 0x00A5u);  // bits 0-5, bit 7 mirrors bit 5
    samples(255);
    EXPECT_EQ(r(kStat) & 0x800u, 0u);
    samples(1);
    EXPECT_EQ(r(kStat) & 0x800u, 0x800u);
    samples(256);
    EXPECT_EQ(r(kStat) & 0x800u, 0u);
    w(kCtrl, 0);  // disabled: the capture position stands still
    samples(256);
    EXPECT_EQ(r(kStat) & 0x800u, 0u);
}

TEST_F(SpuTest, PitchModulationChangesNothing) {
    auto render = [&](u16 pmon) {
        SetUp();
        w(kCtrl, kEnable);
        w(kMainL, 0x3FFF);
        w(kMainR, 0x3FFF);
        w(kPmon, pmon);
        put_block(kBlock, 0x00, 0x03, {0x70, 0x19, 0xA5, 0x3C});
        voice(0, 0x1000, kBlock, 0x000F, 0x1FC0, kBlock);
        voice(1, 0x0800, kBlock, 0x000F, 0x1FC0, kBlock);
        samples(300);
        return pop_all();
    };
    std::vector<i16> plain = render(0);
    EXPECT_EQ(render(0xFFFE), plain);
    bool sound = false;
    for (i16 v : plain) sound |= v != 0;
    EXPECT_TRUE(sound);
}

TEST_F(SpuTest, RegisterAccessThroughTheMemoryMap) {
    mmio_write32(0x1F801C02u, 0x00051234u);  // a 32-bit store writes its low half
    EXPECT_EQ(r(0x02), 0x1234u);
    EXPECT_EQ(mmio_read16(0x1F801C02u), 0x1234u);
    EXPECT_EQ(spu_read(0x1F801E60u), 0u);  // outside both windows
    spu_write(0x1F801E00u, 0x7777);        // the current-volume window ignores writes
    EXPECT_EQ(r(0x00), 0u);
}

// --- Interrupt --------------------------------------------------------------------------

TEST_F(SpuTest, IrqAddressHitIsRaisedOnceUntilAcknowledged) {
    put_block(kBlock, 0x00, 0x03);
    w(kIrqAddr, kBlock / 8);
    w(kCtrl, kEnable | kIrqOn);
    voice(0, 0x1000, kBlock, 0, 0, kBlock);
    samples(1);
    EXPECT_EQ(i_stat & 0x200u, 0x200u);
    EXPECT_EQ(r(kStat) & 0x40u, 0x40u);
    i_stat = 0;
    samples(28 * 3);  // the block is fetched again and again
    EXPECT_EQ(i_stat, 0u);
    w(kCtrl, kEnable);           // acknowledge
    EXPECT_EQ(r(kStat) & 0x40u, 0u);
    w(kCtrl, kEnable | kIrqOn);
    samples(28);
    EXPECT_EQ(i_stat & 0x200u, 0x200u);
    int irqs = 0;
    for (const SpuEvent& e : events())
        if (e.kind == SPU_EV_IRQ) {
            ++irqs;
            EXPECT_EQ(e.voice, 255);
            EXPECT_EQ(e.addr, kBlock);
        }
    EXPECT_EQ(irqs, 2);
}

TEST_F(SpuTest, IrqOnTransferAddressAndTransfers) {
    w(kIrqAddr, 0x0100);
    w(kCtrl, kIrqOn);
    w(kXferAddr, 0x0100);
    EXPECT_EQ(i_stat & 0x200u, 0x200u);
    i_stat = 0;
    w(kXferAddr, 0x0100);
    EXPECT_EQ(i_stat, 0u);  // still unacknowledged
    w(kCtrl, 0);
    w(kCtrl, kIrqOn);       // transfer address still on the IRQ block: raised again at once
    EXPECT_EQ(i_stat & 0x200u, 0x200u);
    i_stat = 0;
    w(kCtrl, 0);
    w(kXferAddr, 0x00FF);   // two DMA words fill block 0xFF, the third reaches block 0x100
    w(kCtrl, kIrqOn);
    spu_dma_write(0x11111111u);
    EXPECT_EQ(i_stat, 0u);
    spu_dma_write(0x22222222u);
    EXPECT_EQ(i_stat, 0u);
    spu_dma_write(0x33333333u);  // 0x800: block 0x100
    EXPECT_EQ(i_stat & 0x200u, 0x200u);
}

TEST_F(SpuTest, TransfersWrapAtTheEndOfSoundRam) {
    w(kXferAddr, 0xFFFF);  // 0x7FFF8
    spu_dma_write(0x44332211u);
    spu_dma_write(0x88776655u);
    spu_dma_write(0xCCBBAA99u);
    EXPECT_EQ(ram()[0x7FFF8], 0x11);
    EXPECT_EQ(ram()[0x7FFFF], 0x88);
    EXPECT_EQ(ram()[0x00000], 0x99);
    w(kXferAddr, 0xFFFF);
    for (u16 v : {0x0102, 0x0304, 0x0506, 0x0708, 0x090A}) w(kFifo, v);
    EXPECT_EQ(ram()[0x7FFFE], 0x08);  // a manual write at 0x7FFFE stores both bytes
    EXPECT_EQ(ram()[0x7FFFF], 0x07);
    EXPECT_EQ(ram()[0x00000], 0x0A);  // the next goes to 0
    w(kXferAddr, 0xFFFF);
    for (int i = 0; i < 3; ++i) w(kFifo, 0);
    EXPECT_EQ(spu_dma_read(), 0u);  // a word across the end reads 0
    EXPECT_EQ(snap32(snapshot(), kSnapXfer), 2u);
    u8 peek[8];
    EXPECT_EQ(spu_ram_peek(0x7FFFC, peek, 8), 4u);
    EXPECT_EQ(spu_ram_peek(0x80000, peek, 8), 0u);
}

// --- Output ring -----------------------------------------------------------------------

TEST_F(SpuTest, OutputRingOverflowDropsTheOldestFrame) {
    w(kCtrl, kEnable | kCdOn);
    w(kCdL, 0x7FFF);
    w(kCdR, 0x7FFF);
    w(kMainL, 0x3FFF);
    w(kMainR, 0x3FFF);
    std::vector<i16> cd;
    for (int k = 1; k <= 16385; ++k) {
        cd.push_back(static_cast<i16>(k));
        cd.push_back(static_cast<i16>(-k));
    }
    spu_cd_audio_push(cd.data(), 16385);
    samples(16385);
    EXPECT_EQ(spu_output_available(), 16384u);
    EXPECT_EQ(spu_output_overflow_drops(), 1u);
    auto f = [](int k) { return static_cast<i16>((((k * 0x7FFF) >> 15) * 0x7FFE) >> 15); };
    std::vector<i16> out = pop_all();  // crosses the ring's wrap point
    ASSERT_EQ(out.size(), 2u * 16384);
    for (int i = 0; i < 16384; ++i) {
        ASSERT_EQ(out[2 * i], f(i + 2)) << i;
        ASSERT_EQ(out[2 * i + 1], static_cast<i16>(((((-(i + 2)) * 0x7FFF) >> 15) * 0x7FFE) >> 15)) << i;
    }
    i16 none[2];
    EXPECT_EQ(spu_output_pop(none, 5), 0u);
}

TEST_F(SpuTest, OutputGateKeepsSamplesOutButMixes) {
    w(kCtrl, kEnable);
    samples(10);
    spu_output_drop(3);
    EXPECT_EQ(spu_output_available(), 7u);
    spu_set_output_gate([] { return 1; });
    samples(100);
    EXPECT_EQ(spu_output_available(), 7u);
    EXPECT_EQ(info().render_frames, 110u);
    spu_output_flush();
    EXPECT_EQ(spu_output_available(), 0u);
}

// --- CD audio ------------------------------------------------------------------------------

TEST_F(SpuTest, CdRingOverflowEdges) {
    std::vector<i16> big(2 * 352801);
    for (u32 k = 0; k < 352801; ++k) big[2 * k] = static_cast<i16>(k & 0x7FFF);
    spu_cd_audio_push(big.data(), 352801);
    SpuDebugInfo d = info();
    EXPECT_EQ(d.cd_frames, 352800u);
    EXPECT_EQ(d.cd_overflow_frames, 1u);
    std::vector<u8> body(spu_cd_snapshot_bytes());
    spu_cd_snapshot_write(body.data());
    EXPECT_EQ(body[4], 1);  // the first input frame was lost

    spu_cd_audio_reset();
    spu_cd_audio_push(big.data(), 352795);
    spu_cd_audio_push(big.data(), 10);
    d = info();
    EXPECT_EQ(d.cd_frames, 352800u);
    EXPECT_EQ(d.cd_overflow_frames, 5u);
    body.assign(spu_cd_snapshot_bytes(), 0);
    spu_cd_snapshot_write(body.data());
    EXPECT_EQ(body[4], 5);  // the five oldest were dropped
    spu_cd_audio_push(nullptr, 5);
    spu_cd_audio_push(big.data(), 0);
    EXPECT_EQ(info().cd_push_frames, 352805u);
}

TEST_F(SpuTest, CdFramesDrainOnlyWhileTheSpuRuns) {
    std::vector<i16> cd(2 * 44100, 1000);
    spu_cd_audio_push(cd.data(), 44100);
    samples(100);  // SPU disabled: nothing consumed
    EXPECT_EQ(info().cd_frames, 44100u);
    w(kCtrl, kEnable);  // CD input off: consumed, not heard
    w(kMainL, 0x3FFF);
    w(kMainR, 0x3FFF);
    w(kCdL, 0x7FFF);
    w(kCdR, 0x7FFF);
    spu_output_flush();
    samples(44100);
    EXPECT_EQ(info().cd_frames, 0u);
    for (i16 v : pop_all()) ASSERT_EQ(v, 0);
    EXPECT_EQ(info().cd_underflow_frames, 0u);
    w(kCtrl, kEnable | kCdOn);
    samples(3);
    EXPECT_EQ(info().cd_underflow_frames, 3u);
}

TEST_F(SpuTest, CdSnapshotBody) {
    const u8 empty[4] = {0, 0, 0, 0};
    EXPECT_EQ(spu_cd_snapshot_read(empty, 4), 1);
    EXPECT_EQ(info().cd_frames, 0u);
    const u8 two[12] = {2, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0};
    EXPECT_EQ(spu_cd_snapshot_read(two, 8), 0);   // one frame short
    EXPECT_EQ(spu_cd_snapshot_read(two, 12), 1);
    EXPECT_EQ(info().cd_frames, 2u);
    const u8 huge[4] = {0x21, 0x62, 0x05, 0};   // 352,801 frames
    EXPECT_EQ(spu_cd_snapshot_read(huge, 4), 0);
    EXPECT_EQ(spu_cd_snapshot_read(nullptr, 4), 0);
    std::vector<u8> out(spu_cd_snapshot_bytes());
    spu_cd_snapshot_write(out.data());
    EXPECT_EQ(out, std::vector<u8>(two, two + 12));
}

// --- Reverb ----------------------------------------------------------------------------------

// A reverb with one same-side reflection per side feeding comb 1 after
// `delay` units of 8 bytes, transparent all-pass stages (offsets 0, volumes 0).
void configure_echo(u16 delay) {
    const u32 base = 0x1F801C00u;
    auto w = [&](u32 off, u16 v) { spu_write(base + off, v); };
    w(kRevBase, 0x8000);
    w(0x1C4, 0x7FFF);  // vIIR
    w(0x1C6, 0x7FFF);  // vCOMB1
    w(0x1D4, 0x0200);  // mLSAME
    w(0x1D6, 0x0400);  // mRSAME
    w(0x1D8, static_cast<u16>(0x0200 - delay));  // mLCOMB1
    w(0x1DA, static_cast<u16>(0x0400 - delay));  // mRCOMB1
    w(0x1FC, 0x7FFF);  // vLIN
    w(0x1FE, 0x7FFF);  // vRIN
    w(kRevL, 0x7FFF);
    w(kRevR, 0x7FFF);
    w(kCdL, 0x7FFF);
    w(kCdR, 0x7FFF);
    w(kMainL, 0x3FFF);
    w(kMainR, 0x3FFF);
}

TEST_F(SpuTest, ReverbImpulseResponse) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "reverb on" : "reverb off");
        SetUp();
        configure_echo(100);  // 400 reverb steps: 800 output samples
        w(kCtrl, static_cast<u16>(kEnable | kCdOn | kCdReverb | (on ? kReverbOn : 0)));
        std::vector<i16> cd(2 * 1000, 0);
        cd[0] = cd[1] = 0x4000;
        spu_cd_audio_push(cd.data(), 1000);
        samples(1000);
        std::vector<i16> out = pop_all();
        ASSERT_EQ(out.size(), 2000u);
        for (int i = 0; i < 1000; ++i) {
            // Dry impulse at 0; the echo is heard at half amplitude on the step's sample
            // (averaged input, interpolated output), whole on the next, half after.
            i16 want = 0;
            if (i == 0) want = 16382;
            if (on && (i == 801 || i == 803)) want = 4092;
            if (on && i == 802) want = 8186;
            ASSERT_EQ(out[2 * i], want) << "sample " << i;
            ASSERT_EQ(out[2 * i + 1], want) << "sample " << i;
        }
    }
}

TEST_F(SpuTest, DisabledReverbOnlyReadsTheWorkArea) {
    configure_echo(100);
    for (u32 a = 0x40000; a < 0x80000; a += 2) {
        ram()[a] = 0x00;
        ram()[a + 1] = 0x10;
    }
    std::vector<u8> before(ram() + 0x40000, ram() + 0x80000);
    w(kCtrl, kEnable);
    samples(200);
    std::vector<i16> out = pop_all();
    for (size_t i = 6; i < out.size(); ++i) ASSERT_EQ(out[i], out[4]) << i;
    EXPECT_NE(out[4], 0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), ram() + 0x40000));
}

TEST_F(SpuTest, ReverbWorkAreaAtTheEndOfRamAndIrqFromReads) {
    configure_echo(1);
    w(kRevBase, 0xFFFF);  // the last 8 bytes
    w(kCtrl, kEnable | kReverbOn);
    for (int k = 0; k < 20; ++k) {
        samples(2);
        const u32 cur = snap32(snapshot(), kSnapRevCur);
        EXPECT_GE(cur, 0x7FFF8u);
        EXPECT_LE(cur, 0x7FFFEu);
    }
    // IRQ on a block the reverb reads, with the reverb disabled.
    SetUp();
    configure_echo(100);
    w(kIrqAddr, 0x8000 + 0x0200 - 100 + 4);  // comb 1 reaches it after 16 steps
    w(kCtrl, kEnable | kIrqOn);
    samples(20);
    EXPECT_EQ(i_stat, 0u);
    samples(20);
    EXPECT_EQ(i_stat & 0x200u, 0x200u);
}

// --- Snapshot ----------------------------------------------------------------------------------

TEST_F(SpuTest, SnapshotRoundTripAndClockPhase) {
    w(kCtrl, kEnable | kReverbOn);
    configure_echo(50);
    put_block(kBlock, 0x13, 0x03, {0x70, 0x19, 0xA5, 0x3C});
    voice(0, 0x0C37, kBlock, 0x000F, 0x1FC0, kBlock);
    voice(5, 0x1800, kBlock, 0x8F0F, 0x8005, kBlock);
    w(0x50, 0x8042);  // a sweeping volume
    samples(77);
    psx_cycle_count += 300;  // mid-sample
    spu_output_flush();
    std::vector<u8> a = snapshot();
    std::vector<u8> sound_ram(ram(), ram() + spu_get_ram_bytes());  // a section of its own
    ASSERT_EQ(a.size(), 3316u);
    EXPECT_EQ(snap32(a, 3312), 300u);
    samples(50);
    std::vector<i16> ref = pop_all();

    psx_cycle_count = 5'000'000;  // somewhere else entirely
    spu_init();
    std::memcpy(ram(), sound_ram.data(), sound_ram.size());
    ASSERT_EQ(spu_snapshot_read(a.data(), static_cast<u32>(a.size())), 1);
    std::vector<u8> b = snapshot();
    EXPECT_EQ(a, b);
    std::vector<i16> again;
    samples(50);
    again = pop_all();
    EXPECT_EQ(again, ref);  // the same samples on the same sample boundaries

    // The body without the clock phase loads with phase 0.
    psx_cycle_count = 9'000'100;
    ASSERT_EQ(spu_snapshot_read(a.data(), 3312), 1);
    psx_cycle_count += 767;
    spu_catch_up();
    EXPECT_EQ(spu_output_available(), 0u);
    psx_cycle_count += 1;
    spu_catch_up();
    EXPECT_EQ(spu_output_available(), 1u);
}

TEST_F(SpuTest, SnapshotRefusesBadBodiesWithoutChange) {
    put_block(kBlock, 0x00, 0x03);
    voice(0, 0x1000, kBlock, 0, 0, kBlock);
    samples(10);
    std::vector<u8> good = snapshot();
    std::vector<u8> bad = good;
    bad[kSnapVoices + 4 * kSnapVoice + 12] = 32;  // fifth voice: bank 32
    w(0x10, 0x1111);
    std::vector<u8> before = snapshot();
    EXPECT_EQ(spu_snapshot_read(bad.data(), static_cast<u32>(bad.size())), 0);
    EXPECT_EQ(snapshot(), before);
    for (u32 size : {0u, 3311u, 3313u, 3317u, 6455u, 6461u}) EXPECT_EQ(spu_snapshot_len_ok(size), 0) << size;
    for (u32 size : {3312u, 3316u, 6456u, 6460u}) EXPECT_EQ(spu_snapshot_len_ok(size), 1) << size;
    EXPECT_EQ(spu_snapshot_read(good.data(), 3000), 0);
    // A value no running SPU holds refuses the whole body.
    struct Field {
        const char* name;
        u32 at, size, value;
    } const out_of_range[] = {
        {"sample_index_29", kSnapVoices + 82, 4, 29},   {"envelope_phase_4", kSnapVoices + 101, 1, 4},
        {"envelope_negative", kSnapVoices + 95, 2, 0x8000}, {"envelope_counter_0x8000", kSnapVoices + 97, 4, 0x8000},
        {"pitch_phase_huge", kSnapVoices + 86, 4, 0xFFFFFFFFu}, {"start_beyond_ram", kSnapVoices + 4, 4, 0x80000},
        {"sweep_counter_negative", kSnapVoices + 104, 4, 0x80000000u}, {"reverb_odd", kSnapRevCur, 4, 0x1001},
        {"main_sweep_counter_0x8000", 3302, 4, 0x8000},
    };
    for (const Field& f : out_of_range) {
        SCOPED_TRACE(f.name);
        std::vector<u8> x = good;
        for (u32 i = 0; i < f.size; ++i) x[f.at + i] = static_cast<u8>(f.value >> (8 * i));
        EXPECT_EQ(spu_snapshot_read(x.data(), static_cast<u32>(x.size())), 0);
        EXPECT_EQ(snapshot(), before);
    }
    // The transfer address is masked to sound RAM, never used as it is.
    std::vector<u8> odd = good;
    for (int i = 0; i < 4; ++i) odd[kSnapXfer + i] = 0xFF;
    ASSERT_EQ(spu_snapshot_read(odd.data(), static_cast<u32>(odd.size())), 1);
    w(kCtrl, kEnable);
    samples(100);
    EXPECT_EQ(snap32(snapshot(), kSnapXfer), 0x7FFFFu);
    w(kFifo, 0xABCD);  // crosses the end: not stored, the address wraps to 1
    w(kFifo, 0xABCD);
    EXPECT_EQ(ram()[1], 0xCD);
    EXPECT_EQ(ram()[2], 0xAB);
}

TEST_F(SpuTest, LongFormBodyRunsPrivateVoicesAndShortFormStopsThem) {
    std::vector<u8> shrt = snapshot();
    std::vector<u8> lng(6460, 0);
    std::memcpy(lng.data(), shrt.data(), 3312);
    ASSERT_EQ(spu_snapshot_read(lng.data(), 6460), 1);
    EXPECT_EQ(spu_snapshot_bytes(), 6460u);
    lng[3312 + 16] = 4;  // private mode above 3
    EXPECT_EQ(spu_snapshot_read(lng.data(), 6460), 0);
    ASSERT_EQ(spu_snapshot_read(shrt.data(), 3316), 1);
    EXPECT_EQ(spu_snapshot_bytes(), 3316u);
}

TEST_F(SpuTest, SnapshotPartDigestsFollowTheirParts) {
    u32 a[3], b[3];
    spu_snapshot_part_digests(a);
    w(0x1B0, 0x1234);  // a register
    spu_snapshot_part_digests(b);
    EXPECT_NE(a[0], b[0]);
    EXPECT_EQ(a[1], b[1]);
    EXPECT_EQ(a[2], b[2]);
    put_block(kBlock, 0x00, 0x03);
    voice(0, 0x1000, kBlock, 0, 0x1FC0, kBlock);
    std::memcpy(a, b, sizeof a);
    spu_snapshot_part_digests(b);
    EXPECT_NE(a[1], b[1]);  // the voice (and the key-on latch and count in the rest)
    EXPECT_NE(a[2], b[2]);
    // The digest of the registers is the standard CRC-32 of their 512 bytes.
    std::vector<u8> body = snapshot();
    u32 crc = 0xFFFFFFFFu;
    for (int i = 0; i < 512; ++i) {
        crc ^= body[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    EXPECT_EQ(b[0], ~crc);
}

// --- Hostile input ----------------------------------------------------------------------------

TEST_F(SpuTest, AnyRegisterValuesAndRestoredStateStayInsideTheSpu) {
    std::mt19937 rng(9);
    for (u32 a = 0; a < spu_get_ram_bytes(); ++a) ram()[a] = static_cast<u8>(rng());
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 200; ++i) {
            const u32 off = (rng() % 0x260) & ~1u;
            spu_write(kBase + off, static_cast<u16>(rng()));
        }
        w(kCtrl, static_cast<u16>(rng() | kEnable));
        w(kKon, static_cast<u16>(rng()));
        w(kKon + 2, static_cast<u16>(rng()));
        spu_dma_write(static_cast<u32>(rng()));
        spu_dma_read();
        std::vector<i16> cd(2 * 100, static_cast<i16>(rng()));
        spu_cd_audio_push(cd.data(), 100);
        samples(1 + rng() % 3000);
        if (round % 8 == 7) {
            std::vector<u8> junk(round % 16 == 15 ? 6460 : 3316);
            for (u8& b : junk) b = static_cast<u8>(rng());
            // Every field brought into the range a running SPU holds, so that the body is
            // taken: the restored state is arbitrary but legal.
            auto mask = [&](u32 at, u32 size, u64 m) {
                for (u32 i = 0; i < size; ++i) junk[at + i] &= static_cast<u8>(m >> (8 * i));
            };
            for (u32 v = 0; v < 48; ++v) {
                const u32 at = v < 24 ? kSnapVoices + v * kSnapVoice : 3312 + (v - 24) * 131 + 17;
                if (at + kSnapVoice > junk.size()) continue;
                mask(at + 4, 4, 0x7FFFF);   // start and repeat addresses
                mask(at + 8, 4, 0x7FFFF);
                mask(at + 12, 8, 0);        // banks
                mask(at + 82, 4, 0x0F);     // sample index 0..15
                mask(at + 86, 4, 0xFFFFF);  // pitch phase
                mask(at + 95, 2, 0x7FFF);   // envelope
                mask(at + 97, 4, 0x7FFF);
                mask(at + 101, 1, 3);
                mask(at + 104, 4, 0x7FFF);  // sweep counters
                mask(at + 110, 4, 0x7FFF);
            }
            mask(kSnapRevCur, 4, 0x7FFFE);
            mask(3302, 4, 0x7FFF);
            mask(3308, 4, 0x7FFF);
            for (u32 p = 0; p < 24 && junk.size() == 6460; ++p) junk[3312 + p * 131 + 16] &= 3;
            EXPECT_EQ(spu_snapshot_read(junk.data(), static_cast<u32>(junk.size())), 1);
            samples(500);
        }
        EXPECT_LE(spu_output_available(), 16384u);
        spu_output_flush();
        // Whatever the registers did, the SPU holds only states its snapshot reader takes.
        std::vector<u8> own = snapshot();
        ASSERT_EQ(spu_snapshot_read(own.data(), static_cast<u32>(own.size())), 1) << "round " << round;
    }
}

// --- Sample events ---------------------------------------------------------------------------

int g_pumps = 0;
void count_pump() { ++g_pumps; }

TEST_F(SpuTest, SampleEventsNeedThePumpAndTheSpuInterrupt) {
    psx_cycle_count = 500;
    EXPECT_EQ(psx_spu_sample_event_cycles_to_next(), 0xFFFFFFFFu);  // no pump
    psx_set_midframe_audio_pump(count_pump);
    EXPECT_EQ(psx_spu_sample_event_cycles_to_next(), 0xFFFFFFFFu);  // interrupt off
    w(kCtrl, kIrqOn);
    EXPECT_EQ(psx_spu_sample_event_cycles_to_next(), 268u);
    fake_devices_reset();
    EXPECT_EQ(psx_devices_recompute_deadline(), 268u);
    psx_cycle_count = 1536;
    EXPECT_EQ(psx_spu_sample_event_cycles_to_next(), 768u);
    g_pumps = 0;
    psx_spu_sample_event_service();
    EXPECT_EQ(g_pumps, 1);
    psx_cycle_count = 1537;
    psx_spu_sample_event_service();
    EXPECT_EQ(g_pumps, 1);
}

}  // namespace
