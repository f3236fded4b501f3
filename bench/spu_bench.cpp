// Host cost of the SPU mix: one emulated second (44,100 frames) of 24
// looping voices with reverb and CD input, drained as the audio pump does.
// The goal is under 2% of one core (20 ms per emulated second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "runtime/core/cycles.h"
#include "runtime/devices/spu.h"

namespace {

constexpr u32 kBase = 0x1F801C00u;
void w(u32 off, u16 v) { spu_write(kBase + off, v); }

// 24 voices on four looping sample regions, all feeding the reverb.
void setup_spu(bool irq_on) {
    g_psx_cyc_batch = 0;
    g_psx_cyc_local_acc = nullptr;
    psx_cycle_count = 0;
    spu_init();
    spu_catch_up();
    u8* ram = spu_get_ram();
    for (u32 region = 0; region < 4; ++region) {
        const u32 at = 0x1000 + region * 0x400;
        for (u32 b = 0; b < 16; ++b) {
            u8* blk = ram + at + 16 * b;
            blk[0] = static_cast<u8>(0x20 + (b & 7));          // filter 2, varied shifts
            blk[1] = b == 0 ? 0x04 : (b == 15 ? 0x03 : 0x00);  // loop start ... loop end
            for (int i = 2; i < 16; ++i) blk[i] = static_cast<u8>((b * 37 + i * 11 + region * 5) & 0xFF);
        }
    }
    // Reverb work area in the upper half, a hall-like layout.
    const u16 rev[32] = {0x00E3, 0x00A9, 0x6F60, 0x4FA8, 0xBCE0, 0x4510, 0xBEF0, 0xB4C0, 0x5280, 0x4EC0,
                         0x0904, 0x076B, 0x0824, 0x065F, 0x07A2, 0x0616, 0x076C, 0x05ED, 0x05EC, 0x042E,
                         0x050F, 0x0305, 0x0462, 0x02B7, 0x042F, 0x0265, 0x0264, 0x01B2, 0x0100, 0x0080,
                         0x8000, 0x8000};
    w(0x1A2, 0xC000);
    for (u32 i = 0; i < 32; ++i) w(0x1C0 + 2 * i, rev[i]);
    w(0x184, 0x3000);
    w(0x186, 0x3000);
    w(0x180, 0x3FFF);
    w(0x182, 0x3FFF);
    w(0x1B0, 0x3000);
    w(0x1B2, 0x3000);
    w(0x198, 0xFFFF);
    w(0x19A, 0x00FF);
    w(0x1A4, 0x0500);  // an interrupt address nothing reaches
    w(0x1AA, irq_on ? 0xC0C5 : 0xC085);  // SPU on, reverb on, CD input on (with reverb)
    for (u32 v = 0; v < 24; ++v) {
        const u32 b = v * 16;
        const u16 start = static_cast<u16>((0x1000 + (v % 4) * 0x400) / 8);
        w(b + 0, 0x1800);
        w(b + 2, v & 1 ? 0x8000 | 0x40 : 0x1000);  // some volumes sweep
        w(b + 4, static_cast<u16>(0x0400 + v * 0x0123));
        w(b + 6, start);
        w(b + 8, 0x8F0A);
        w(b + 10, 0x5FC0);  // sustain held
        w(b + 14, start);
    }
    w(0x188, 0xFFFF);
    w(0x18A, 0x00FF);
}

void BM_SpuMixOneSecond24VoicesReverb(benchmark::State& state) {
    const bool irq_on = state.range(0) != 0;
    setup_spu(irq_on);
    std::vector<i16> cd(2 * 588, 1000);
    std::vector<i16> out(2 * 4096);
    for (auto _ : state) {
        for (u32 done = 0; done < 44100;) {
            const u32 step = 4096 < 44100 - done ? 4096 : 44100 - done;
            for (u32 s = 0; s < step / 588 + 1; ++s) spu_cd_audio_push(cd.data(), 588);
            psx_cycle_count += 768ull * step;
            spu_catch_up();
            while (spu_output_available()) spu_output_pop(out.data(), 4096);
            done += step;
        }
    }
    SpuDebugInfo d;
    spu_debug_info(&d);
    if (d.active_mask != 0xFFFFFF) state.SkipWithError("voices stopped");
    state.SetLabel(irq_on ? "SPU interrupt enabled (frame-by-frame order); 20 ms = 2% of one core"
                          : "one emulated second; 20 ms = 2% of one core");
}
// Arg 0: the usual case; arg 1: the SPU interrupt enabled, which keeps the
// frame-by-frame order of every access.
BENCHMARK(BM_SpuMixOneSecond24VoicesReverb)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
