// A guest program of ours (tests/fixtures/spu/spu_dma.c) uploads a sample to
// sound RAM the way the console's libraries do, by one DMA channel 4
// transfer with the SPU in DMA-write mode, then plays it on voice 0. Sound
// RAM must hold the sample byte for byte, and the output the tone it loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/core/cycles.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/spu.h"
#include "tests/harness/guest_harness.h"

using harness::GuestHarness;

namespace {

constexpr u32 kSoundAddr = 0x1000;

u32 sym(const char* name) { return GuestHarness::fixture_symbol("spu_dma.sym", name); }

// A square wave in SPU-ADPCM: filter 0, shift 0, so each nibble n decodes to
// exactly n x 4096. Every block holds one period (14 samples of +7, 14 of -7);
// the first block starts the loop, the last ends it and repeats.
std::vector<u8> square_sample(int blocks) {
    std::vector<u8> out;
    for (int b = 0; b < blocks; ++b) {
        u8 blk[16] = {};
        blk[1] = b == 0 ? 0x04 : (b == blocks - 1 ? 0x03 : 0x00);
        for (int i = 0; i < 28; ++i) {
            const u8 n = i < 14 ? 0x7 : 0x9;  // +7, -7
            blk[2 + i / 2] |= static_cast<u8>(n << (4 * (i & 1)));
        }
        out.insert(out.end(), blk, blk + 16);
    }
    return out;
}

TEST(SpuDmaProgram, SampleUploadedByChannel4PlaysItsTone) {
    std::vector<u8> image;
    try {
        image = GuestHarness::read_fixture("spu_dma.bin");
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what();
    }
    GuestHarness h;
    spu_init();
    h.load_text(0x80010000u, image);
    h.use_tables(&harness::k_no_compiled_code);
    const std::vector<u8> sample = square_sample(8);  // 128 bytes: two blocks of 16 words
    for (u32 i = 0; i < sample.size(); i += 4) {
        u32 w;
        std::memcpy(&w, &sample[i], 4);
        h.write_word(sym("spu_sample") + i, w);
    }
    h.write_word(sym("spu_sample_blocks"), static_cast<u32>(sample.size() / 64));
    h.set_dispatch_budget(10000000);
    h.set_cycle_budget(20000000);
    const harness::RunReport r = h.call(sym("prog_main"));
    ASSERT_EQ(r.stop, harness::Stop::Returned) << r.fatal_reason;

    // The channel moved every word and finished; sound RAM holds the sample.
    const PsxDmaChannel* ch = dma_channel(DMA_SPU);
    EXPECT_EQ(ch->chcr & 0x01000000u, 0u);
    EXPECT_EQ(ch->madr & 0x1FFFFFu, (sym("spu_sample") + static_cast<u32>(sample.size())) & 0x1FFFFFu);
    EXPECT_EQ(std::memcmp(spu_get_ram() + kSoundAddr, sample.data(), sample.size()), 0);
    EXPECT_EQ(h.read_word(sym("spu_status_after")) & 0x30u, 0u);

    // Half a second of output: a 28-sample period at pitch 0x1000 is
    // 44,100 / 28 = 1,575 Hz, at the envelope's sustain level.
    spu_output_flush();
    std::vector<i16> left;
    const u32 total = 44100 / 2;
    for (u32 done = 0; done < total;) {
        const u32 step = std::min<u32>(4096, total - done);
        psx_cycle_count += 768ull * step;
        spu_catch_up();
        std::vector<i16> chunk(2 * spu_output_available());
        chunk.resize(2 * spu_output_pop(chunk.data(), spu_output_available()));
        for (size_t i = 0; i < chunk.size(); i += 2) left.push_back(chunk[i]);
        done += step;
    }
    ASSERT_GT(left.size(), 20000u);
    // The last 0.25 s, past the attack and decay.
    const std::vector<i16> tail(left.end() - 11025, left.end());
    int crossings = 0;
    double sum = 0;
    for (size_t i = 1; i < tail.size(); ++i) {
        if ((tail[i - 1] < 0) != (tail[i] < 0)) ++crossings;
        sum += static_cast<double>(tail[i]) * tail[i];
    }
    const double frequency = crossings / 2.0 / 0.25;
    EXPECT_NEAR(frequency, 1575.0, 1575.0 * 0.02);
    const double rms = std::sqrt(sum / static_cast<double>(tail.size())) / 32768.0;
    EXPECT_GT(rms, 0.1);
}

}  // namespace
