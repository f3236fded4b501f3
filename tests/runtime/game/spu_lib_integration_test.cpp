// The SPU library on the compiled RAM kernel, the compiled system library
// (interrupt callbacks, the DMA interrupt handler) and the real SPU, DMA
// channel 4 and interrupt controller: start-up, a bank's block allocated,
// a sample written by DMA and seen complete through the completion handler
// and the kernel event, a programmed-I/O write, a voice keyed to sound, and
// a reverb type whose work area is cleared.
//
// The CD-ROM library's B0:07h stub (func_80078128) is replaced here by a
// stand-in that delivers the event in the kernel's event table as B0:07h
// does and counts the deliveries the tests check.
#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/core/cycles.h"
#include "runtime/devices/exceptions.h"
#include "spu_lib_fixture.h"
#include "tests/runtime/bios/kernel_fixture.h"

namespace spulibtest {
namespace {

constexpr u32 kSdkTextLo = 0x8005F000u;
constexpr u32 kStartup = 0x80087C38u, kTableSetup = 0x800891D4u, kAlloc = 0x80089228u;
constexpr u32 kMethodSel = 0x8008A820u, kStartAddr = 0x8008A7E4u, kWrite = 0x8008A784u, kCheck = 0x8008A854u;
constexpr u32 kVoiceWriter = 0x800883CCu, kSetter = 0x8008A938u, kKey = 0x8008A70Cu, kReverbSet = 0x80089AFCu;
constexpr u32 kTableAddr = 0x800B62E0u;
constexpr u32 kSample = 0x80120000u, kPioData = 0x80121000u, kRecord = 0x80122000u;
constexpr u32 kSampleSize = 0x1000u, kPioSize = 0x100u;
constexpr u32 kType3Mask = 0x0F0F00FFu;

// A square wave in SPU-ADPCM (filter 0, shift 0): 8 blocks of one period
// each, the first marking the loop start, the last looping back; then a
// pattern up to the transfer size.
std::vector<u8> sample_bytes() {
    std::vector<u8> out(kSampleSize);
    for (u32 i = 0; i < kSampleSize; ++i) out[i] = static_cast<u8>(i * 13 + 5);
    for (u32 b = 0; b < 8; ++b) {
        u8* blk = &out[16 * b];
        std::memset(blk, 0, 16);
        blk[1] = b == 0 ? 0x04 : (b == 7 ? 0x03 : 0x00);
        for (u32 i = 0; i < 28; ++i) blk[2 + i / 2] |= static_cast<u8>((i < 14 ? 0x7 : 0x9) << (4 * (i & 1)));
    }
    return out;
}

struct Machine {
    GuestHarness h;
    u32 deliveries = 0;

    Machine() {
        u32 masks[10] = {};
        masks[3] = kType3Mask;
        prepare(h, masks);
        kernel_test::boot_kernel(h);
        kernel_test::plant_call_vectors(h);
        // One reference text over the system libraries and this library.
        h.load_text(kSdkTextLo, std::vector<u8>(kTextHi - kSdkTextLo, 0));
        // The system library's pointer words and its interrupt-service table.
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
        h.write_ram(kZeroBlock, std::vector<u8>(1024, 0).data(), 1024);
        h.stub(kDeliverEvent, [this](CPUState& c) {
            const u32 table = 0x80000000u | c.read_word(0x80000120u);
            const u32 n = c.read_word(0x80000124u) / 28u;
            for (u32 i = 0; i < n; ++i) {
                const u32 e = table + 28u * i;
                if (c.read_word(e + 4) == 0x2000u && c.read_word(e) == c.gpr[A0] && c.read_word(e + 8) == c.gpr[A1] &&
                    c.read_word(e + 12) == 0x2000u)
                    c.write_word(e + 4, 0x4000u);
            }
            c.gpr[V0] = 0;
            ++deliveries;
        });
        h.cpu().cop0[PSX_COP0_SR] = 0x401u;
        h.set_dispatch_budget(50000000);
        h.set_cycle_budget(2000000000);
    }
    u32 run(u32 entry, std::vector<u32> args) {
        RunReport r = h.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
        return h.cpu().gpr[V0];
    }
};

TEST(SpuLibIntegration, BankLoadVoiceAndReverbOnTheKernelAndDevices) {
    Machine m;
    GuestHarness& h = m.h;
    m.run(kStartup, {0});
    EXPECT_EQ(spu_read(kSpuControl), 0xC000u);
    // The interrupt start-up rewrites DPCR; the reset then enables channel 4.
    EXPECT_EQ(h.cpu().read_word(kDpcr) & 0x000F0000u, 0x000B0000u);
    for (u32 v = 0; v < 24; ++v) {
        EXPECT_EQ(spu_read(kSpu + 16u * v + 4u), 0x3FFFu);
        EXPECT_EQ(spu_read(kSpu + 16u * v + 6u), 0x200u);
    }
    EXPECT_EQ(h.read_word(kEventOpen), 1u);
    const u32 event = h.read_word(kDmaEvent);
    EXPECT_EQ(event & 0xFFFF0000u, 0xF1000000u);
    EXPECT_EQ(h.read_word(0x800AE2E8u + 16u), 0x80088898u);  // channel 4's completion routine

    EXPECT_EQ(m.run(kTableSetup, {32, kTableAddr}), 32u);
    EXPECT_EQ(m.run(kAlloc, {0x1000}), 0x1010u);

    // The bank's samples by DMA, polled until the completion arrives.
    const std::vector<u8> sample = sample_bytes();
    h.write_ram(kSample, sample.data(), kSampleSize);
    m.run(kMethodSel, {0});
    EXPECT_EQ(m.run(kStartAddr, {0x1010}), 0x1010u);
    EXPECT_EQ(m.run(kWrite, {kSample, kSampleSize}), kSampleSize);
    EXPECT_EQ(h.read_word(kTransferDone), 0u);
    EXPECT_EQ(m.run(kCheck, {0}), 0u);
    u32 polls = 1;
    while (m.run(kCheck, {0}) == 0 && polls < 200) {
        ++polls;
        psx_cycle_count += 2000;
    }
    EXPECT_GT(polls, 1u);
    EXPECT_LT(polls, 200u);
    EXPECT_EQ(m.deliveries, 1u);
    EXPECT_EQ(h.read_word(kTransferDone), 1u);
    EXPECT_EQ(spu_read(kSpuControl) & 0x30u, 0u);
    EXPECT_EQ(std::memcmp(spu_get_ram() + 0x1010, sample.data(), kSampleSize), 0);

    // The same by programmed I/O.
    std::vector<u8> pio(kPioSize);
    for (u32 i = 0; i < kPioSize; ++i) pio[i] = static_cast<u8>(0xF0 - i);
    h.write_ram(kPioData, pio.data(), kPioSize);
    EXPECT_EQ(m.run(kMethodSel, {1}), 1u);
    m.run(kStartAddr, {0x3000});
    m.run(kWrite, {kPioData, kPioSize});
    EXPECT_EQ(m.run(kCheck, {0}), 1u);
    EXPECT_EQ(std::memcmp(spu_get_ram() + 0x3000, pio.data(), kPioSize), 0);

    // Voice 0 on the sample, the main volume up, key on: the mix sounds.
    const u16 rec[16] = {1, 0, 0, 0, 0x3FFF, 0x3FFF, 0, 0, 0x1000, 0, 0x202, 0, 0x202, 0, 0x1FCA, 0xA868};
    h.write_ram(kRecord, rec, sizeof rec);
    m.run(kVoiceWriter, {kRecord});
    EXPECT_EQ(spu_read(kSpu + 6u), 0x202u);
    EXPECT_EQ(spu_read(kSpu + 8u), 0xA868u);
    for (u32 i = 0; i < 40; i += 4) h.write_word(kRecord + 0x100 + i, 0);
    h.write_word(kRecord + 0x100, 3);
    put_half(h, kRecord + 0x104, 0x3FFF);
    put_half(h, kRecord + 0x106, 0x3FFF);
    m.run(kSetter, {kRecord + 0x100});
    EXPECT_EQ(spu_read(0x1F801D80u), 0x3FFFu);
    m.run(kKey, {1, 1});
    EXPECT_EQ(h.read_word(kKeyStatus), 1u);
    spu_output_flush();
    double sum = 0;
    u32 frames = 0;
    for (u32 done = 0; done < 8192; done += 1024) {
        psx_cycle_count += 768ull * 1024;
        spu_catch_up();
        std::vector<i16> chunk(2 * spu_output_available());
        chunk.resize(2 * spu_output_pop(chunk.data(), spu_output_available()));
        for (size_t i = 0; i < chunk.size(); i += 2) sum += static_cast<double>(chunk[i]) * chunk[i];
        frames += static_cast<u32>(chunk.size() / 2);
    }
    ASSERT_GT(frames, 4000u);
    EXPECT_GT(std::sqrt(sum / frames) / 32768.0, 0.05);

    // Reverb type 3 with its work area cleared.
    const u32 area = kWorkAreas[3] << 3;
    std::memset(spu_get_ram() + area, 0xAA, 0x80000 - area);
    h.write_word(kRecord + 0x200, 1);
    h.write_word(kRecord + 0x204, 0x103);
    EXPECT_EQ(m.run(kReverbSet, {kRecord + 0x200}), 0u);
    for (u32 i = 0; i < 32; ++i)
        if (kType3Mask >> i & 1u) {
            EXPECT_EQ(spu_read(0x1F801DC0u + 2u * i), preset_value(3, i)) << i;
        }
    EXPECT_EQ(spu_read(0x1F801DA2u), kWorkAreas[3]);
    u32 nonzero = 0;
    for (u32 a = area; a < 0x80000; ++a) nonzero += spu_get_ram()[a] != 0;
    EXPECT_EQ(nonzero, 0u);
    EXPECT_EQ(h.read_word(kMethod), 1u);
    EXPECT_EQ(m.deliveries, 1u + (0x80000 - area + 0x3FF) / 0x400);
}

}  // namespace
}  // namespace spulibtest
