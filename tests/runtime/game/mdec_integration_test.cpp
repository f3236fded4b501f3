// The movie-decoder library on the real MDEC and DMA with the compiled RAM
// kernel and the system library's interrupt callbacks: the reset uploads
// the tables, the decoder turns a bitstream of DC-only macroblocks into
// run-length data, channel 0 carries it into the MDEC and channel 1 the
// pixels out, and the channel-1 completion callback runs once. The pixels
// are checked against the decoder's transform and colour arithmetic,
// evaluated here from scratch.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>

#include "mdec_fixture.h"
#include "runtime/bios/bios_unit.h"
#include "tests/runtime/bios/kernel_fixture.h"

namespace sdktest {
namespace {

using mdectest::Bitstream;

constexpr u32 kKernelB0 = 0x800049CCu, kKernelC0 = 0x8000494Cu;
constexpr u32 kStream = 0x80120000u, kRle = 0x80122000u, kPixels = 0x80124000u;
constexpr u32 kOutputDone = 0x80100A10u;
constexpr u32 kMacroblocks = 2, kPixelWords = kMacroblocks * 768 / 4;

bool kernel_serves(GuestHarness& h, u32 table, u32 n) {
    const u32 w = h.read_word(table + 4u * n);
    return psx_bios_dispatch_lookup(psx_bios_dispatch_key(w)) != nullptr;
}

// The compiled RAM kernel booted with its call vectors, the library text
// image and the system library's data; the few kernel services that are
// not compiled yet stubbed as the kernel does them.
void prepare_machine(GuestHarness& h) {
    kernel_test::boot_kernel(h);
    kernel_test::plant_call_vectors(h);
    load(h);
    plant_system_data(h);
    h.kernel_stub(0xA0, 0x72);
    h.kernel_stub(0xA0, 0x44);
    h.kernel_stub(0xB0, 0x5B, [](CPUState& c) { c.gpr[V0] = 0; });
    if (!kernel_serves(h, kKernelB0, 0x19)) h.kernel_stub(0xB0, 0x19);
    if (!kernel_serves(h, kKernelC0, 0x0A))
        h.kernel_stub(0xC0, 0x0A, [](CPUState& c) {
            const u32 at = 0x800064FCu + 4u * (c.gpr[A0] & 3u);
            const u32 old = c.read_word(at);
            c.write_word(at, c.gpr[A1]);
            c.gpr[V0] = old;
        });
    h.stub(0x8005FE10u);  // console print
}

// The executable's decoder data: quantisation tables (first entries 2 and
// 3), the transform matrix, the end-of-block code.
constexpr u8 kQuantLuma0 = 2, kQuantChroma0 = 3;
std::array<i16, 64> guest_matrix() {
    std::array<i16, 64> g{};
    for (u32 n = 0; n < 64; ++n) g[n] = static_cast<i16>(0x5A82 - 0x300 * (n % 8) + 0x40 * (n / 8));
    return g;
}

void plant_decoder_data(GuestHarness& h) {
    mdectest::plant_state(h, mdectest::real_registers());
    h.write_word(0x80095758u, 0x40000001u);
    u8 quant[128];
    std::fill(quant, quant + 128, 1);
    quant[0] = kQuantLuma0;
    quant[64] = kQuantChroma0;
    h.write_ram(0x8009575Cu, quant, 128);
    h.write_word(0x800957DCu, 0x60000000u);
    const std::array<i16, 64> g = guest_matrix();
    h.write_ram(0x800957E0u, g.data(), 128);
    mdectest::set_ac_code(h, 0b10, 2, 0xFE000002u, 0);
}

// The DC values of the blocks, in the decoder's order Cr, Cb, Y1..Y4.
constexpr i32 kDc[kMacroblocks][6] = {{40, -30, 100, -100, 50, 200}, {-60, 90, 0, 300, -250, 7}};

std::string ten_bits(i32 v) {
    std::string s;
    for (int b = 9; b >= 0; --b) s += ((static_cast<u32>(v) >> b) & 1u) ? '1' : '0';
    return s;
}

// ---- the transform and colour arithmetic, evaluated plainly ----

i32 clamp(i32 v, i32 lo, i32 hi) { return std::max(lo, std::min(hi, v)); }

std::array<i32, 64> decode_dc_block(i32 v, u8 q, const std::array<i16, 64>& k) {
    std::array<i32, 64> b{};
    b[0] = clamp(v * q * 16 + (v < 0 ? 8 : v > 0 ? -8 : 0), -16384, 16383);
    std::array<i16, 64> t{};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            i32 s = 0;
            for (int c = 0; c < 8; ++c) s += b[i * 8 + c] * k[j * 8 + c];
            t[j * 8 + i] = static_cast<i16>((s + 0x4000) >> 15);
        }
    std::array<i32, 64> out{};
    for (int r = 0; r < 8; ++r)
        for (int kk = 0; kk < 8; ++kk) {
            i32 s = 0;
            for (int m = 0; m < 8; ++m) s += t[r * 8 + m] * k[kk * 8 + m];
            const i32 v2 = static_cast<i32>(static_cast<u32>(s) * 256u + 0x400000u) >> 23;
            out[r * 8 + kk] = clamp(v2, -128, 127);
        }
    return out;
}

i32 wrap9(i32 v) { return ((v + 256) & 511) - 256; }

std::vector<u8> expected_pixels() {
    const std::array<i16, 64> g = guest_matrix();
    std::array<i16, 64> k{};
    for (u32 n = 0; n < 64; ++n) k[(n % 8) * 8 + n / 8] = static_cast<i16>(g[n] >> 3);
    std::vector<u8> out;
    for (const auto& mb : kDc) {
        std::array<std::array<i32, 64>, 6> blk;
        for (int i = 0; i < 6; ++i) blk[i] = decode_dc_block(mb[i], i < 2 ? kQuantChroma0 : kQuantLuma0, k);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const i32 yv = blk[2 + (y / 8) * 2 + x / 8][(y % 8) * 8 + x % 8];
                const i32 cr = blk[0][(y / 2) * 8 + x / 2], cb = blk[1][(y / 2) * 8 + x / 2];
                const i32 r = clamp(wrap9(yv + ((359 * cr + 128) >> 8)), -128, 127);
                const i32 gg = clamp(wrap9(yv + ((((-88 * cb) & ~31) - 183 * cr + 128) >> 8)), -128, 127);
                const i32 b = clamp(wrap9(yv + ((454 * cb + 128) >> 8)), -128, 127);
                for (i32 c : {r, gg, b}) out.push_back(static_cast<u8>(c + 128));
            }
    }
    return out;
}

TEST(SdkMdecIntegration, PictureThroughTheRealDecoderAndChannels) {
    GuestHarness h;
    prepare_machine(h);
    plant_decoder_data(h);
    u32 output_callbacks = 0;
    h.stub(kOutputDone, [&output_callbacks](CPUState&) { ++output_callbacks; });
    h.set_dispatch_budget(50000000);
    h.set_cycle_budget(200000000);
    ASSERT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);  // the kernel's counter routines
    h.cpu().cop0[PSX_COP0_SR] = 0x401u;

    auto run = [&](u32 entry, std::vector<u32> args) {
        RunReport r = h.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
        return h.cpu().gpr[V0];
    };

    run(0x8007C2C8u, {});                  // the interrupt-callback system
    run(0x800612B4u, {1});                 // a reset without tables first
    run(0x8006157Cu, {0});                 // then the full reset with both tables
    EXPECT_EQ(run(0x800614BCu, {0}), 0u);  // the MDEC took them
    run(0x80061A14u, {0x1000});

    // Version 2 (fixed DC), scale 1, 24-bit output; 32 words announced.
    Bitstream bits(32, 0x3000, 1, 2);
    for (const auto& mb : kDc)
        for (i32 dc : mb) bits.bits(ten_bits(dc).c_str()).bits("10");
    bits.bits("0111111111").plant(h, kStream);
    EXPECT_EQ(run(0x80061A48u, {kStream, kRle}), 0u);
    EXPECT_EQ(half(h, kRle + 4), (1u << 10) | 40u);

    run(0x80061558u, {kOutputDone});
    run(0x8006149Cu, {kPixels, kPixelWords});
    run(0x80061420u, {kRle, 1});
    EXPECT_EQ(run(0x800614F8u, {0}), 0u);
    EXPECT_EQ(h.read_word(kRle), 0x30000020u);  // 24-bit output chosen

    const std::vector<u8> expected = expected_pixels();
    std::vector<u8> got(expected.size());
    h.read_ram(kPixels, got.data(), static_cast<u32>(got.size()));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(output_callbacks, 1u);
    EXPECT_EQ(h.read_word(kPixels + static_cast<u32>(expected.size())), 0u);
}

}  // namespace
}  // namespace sdktest
