// A room picture into VRAM through the compiled picture decode: the
// compiled RAM kernel, the system library's interrupt callbacks, the
// movie-decoder library on the real MDEC and DMA channels 0 and 1, and the
// graphics library's queued uploads through DMA channel 2 into the real
// GPU and software renderer. A 32 x 16 picture of two DC-only macroblocks
// is decoded in mode 0 (15-bit) as two slices; VRAM must hold the colours
// computed here from the decoder's transform and colour arithmetic. The
// same data decoded into the one-slice buffer with the slice callback as
// the decoder-output callback reaches the same VRAM, the busy word going
// from 1 to 0.
#include <algorithm>
#include <array>
#include <cstring>

#include "game_machine_fixture.h"
#include "gfx_fixture.h"
#include "mdec_fixture.h"
#include "runtime/bios/bios_unit.h"
#include "runtime/gpu/gpu.h"
#include "tests/runtime/bios/kernel_fixture.h"

namespace gfxtest {
namespace {

using mdectest::Bitstream;

constexpr u32 kStream = 0x80140000u, kRle = 0x80142000u, kSlice = 0x80144000u, kRect = 0x80146000u;
constexpr u32 kUnitLo = 0x8005B000u;
constexpr int kPicX = 640, kPicY = 100;



// The booted kernel, one reference text over this unit and the libraries,
// the system library's, graphics library's and decoder's data.
void prepare_machine(GuestHarness& h) {
    kernel_test::boot_kernel(h);
    kernel_test::plant_call_vectors(h);
    TextImage t;
    t.word(0x8005FC9Cu, 0x8C42016Cu);
    t.word(0x8005FCA0u, 0x3C01800Bu);
    t.word(0x8005FCA4u, 0x20480884u);
    t.word(0x8005FCA8u, 0xAC28ECB4u);
    t.word(0x8005FCD4u, 0x3C01800Bu);
    t.word(0x8005FCD8u, 0x8C3FECACu);
    t.word(0x8005FCE0u, 0x03E00008u);
    std::vector<u8> text(kTextLo - kUnitLo + t.bytes.size(), 0);
    for (size_t i = 0; i < t.bytes.size(); ++i) text[kTextLo - kUnitLo + i] = t.bytes[i];
    h.load_text(kUnitLo, text);
    plant_system_data(h);
    h.write_word(0x800956A0u, 0x1F801100u);
    h.write_word(0x8009569Cu, kIrqStatus);
    h.write_word(0x800956A4u + 8u, 0x40u);
    h.write_word(0x800956B8u, 0x1F801040u);
    h.write_word(0x800956BCu, kIrqStatus);
    h.write_word(kTablePtr, kTable);
    h.write_word(kPrintPtr, kPrint);
    for (const auto& [slot, fn] : kSlots) h.write_word(kTable + slot, fn);
    for (u32 type = 0; type < 5; ++type) {
        h.write_word(0x800A74FCu + 4u * type, 1024u);
        h.write_word(0x800A7510u + 4u * type, 512u);
    }
    h.write_word(kCopyPacket, 0x04FFFFFFu);
    h.write_word(kCopyPacket + 4, 0x80000000u);
    h.write_word(kTerminator, 0x00FFFFFFu);
    for (u32 r = 0; r < kRegCount; ++r) h.write_word(kRegPtrs + 4u * r, kRealRegs[r]);
    // The decoder: registers, quantisation (first entries 2 and 3), the
    // transform matrix, the end-of-block code.
    mdectest::plant_state(h, mdectest::real_registers());
    h.write_word(0x80095758u, 0x40000001u);
    u8 quant[128];
    std::fill(quant, quant + 128, 1);
    quant[0] = 2;
    quant[64] = 3;
    h.write_ram(0x8009575Cu, quant, 128);
    h.write_word(0x800957DCu, 0x60000000u);
    for (u32 n = 0; n < 64; ++n) {
        const i16 g = static_cast<i16>(0x5A82 - 0x300 * (n % 8) + 0x40 * (n / 8));
        h.write_ram(0x800957E0u + 2 * n, &g, 2);
    }
    mdectest::set_ac_code(h, 0b10, 2, 0xFE000002u, 0);
}

// DC values of the blocks Cr, Cb, Y1..Y4 of the two macroblocks.
constexpr i32 kDc[2][6] = {{40, -30, 100, -100, 50, 200}, {-60, 90, 0, 300, -250, 7}};

std::string ten_bits(i32 v) {
    std::string s;
    for (int b = 9; b >= 0; --b) s += ((static_cast<u32>(v) >> b) & 1u) ? '1' : '0';
    return s;
}

i32 clamp(i32 v, i32 lo, i32 hi) { return std::max(lo, std::min(hi, v)); }
i32 wrap9(i32 v) { return ((v + 256) & 511) - 256; }

// One DC-only block through dequantisation and the two transform passes.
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
            out[r * 8 + kk] = clamp(static_cast<i32>(static_cast<u32>(s) * 256u + 0x400000u) >> 23, -128, 127);
        }
    return out;
}

// A component in 15-bit output: unsigned 8 bits, rounded to 5.
u16 five(i32 c) {
    const i32 u = c + 128;
    return static_cast<u16>(std::min(31, ((u & 0xFC) + 4) >> 3));
}

// The picture as 15-bit pixels, 32 x 16, macroblock k at x = 16 k.
std::vector<u16> expected_picture() {
    std::array<i16, 64> k{};
    for (u32 n = 0; n < 64; ++n) {
        const i16 g = static_cast<i16>(0x5A82 - 0x300 * (n % 8) + 0x40 * (n / 8));
        k[(n % 8) * 8 + n / 8] = static_cast<i16>(g >> 3);
    }
    std::vector<u16> out(32 * 16);
    for (int mb = 0; mb < 2; ++mb) {
        std::array<std::array<i32, 64>, 6> blk;
        for (int i = 0; i < 6; ++i) blk[i] = decode_dc_block(kDc[mb][i], i < 2 ? 3 : 2, k);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const i32 yv = blk[2 + (y / 8) * 2 + x / 8][(y % 8) * 8 + x % 8];
                const i32 cr = blk[0][(y / 2) * 8 + x / 2], cb = blk[1][(y / 2) * 8 + x / 2];
                const i32 r = clamp(wrap9(yv + ((359 * cr + 128) >> 8)), -128, 127);
                const i32 g = clamp(wrap9(yv + ((((-88 * cb) & ~31) - 183 * cr + 128) >> 8)), -128, 127);
                const i32 b = clamp(wrap9(yv + ((454 * cb + 128) >> 8)), -128, 127);
                out[y * 32 + mb * 16 + x] = static_cast<u16>(five(r) | (five(g) << 5) | (five(b) << 10));
            }
    }
    return out;
}

struct Machine {
    GuestHarness h;
    Machine() {
        prepare_machine(h);
        gamemachine::stub_missing_kernel(h);
        h.stub(kConsolePrint);
        h.stub(kPrint);
        gpu_reset_state(1);
        h.set_dispatch_budget(50000000);
        h.set_cycle_budget(400000000);
        EXPECT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);  // the kernel's counter routines
        h.cpu().cop0[PSX_COP0_SR] = 0x401u;
        EXPECT_EQ(run(0x800633F4u, {0}), 3u);  // the graphics library reset
        run(0x80061A14u, {0x1000});
        Bitstream bits(32, 0x3000, 1, 2);
        for (const auto& mb : kDc)
            for (i32 dc : mb) bits.bits(ten_bits(dc).c_str()).bits("10");
        bits.bits("0111111111").plant(h, kStream);
        const i16 rect[4] = {kPicX, kPicY, 32, 16};
        h.write_ram(kRect, rect, 8);
    }
    u32 run(u32 entry, std::vector<u32> args) {
        RunReport r = h.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
        return h.cpu().gpr[V0];
    }
    u32 wrong_pixels(const std::vector<u16>& want) {
        EXPECT_NE(std::count(want.begin(), want.end(), want[0]), static_cast<long>(want.size()));
        u32 wrong = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                wrong += (gpu_vram_peek(kPicX + x, kPicY + y) & 0x7FFFu) != want[y * 32 + x];
        return wrong;
    }
};

TEST(GameMovieIntegration, PictureSlicesReachVram) {
    Machine m;
    m.h.write_word(GuestHarness::kStackTop + 16u, 0);  // mode 0
    m.run(0x8005B990u, {kRect, kStream, kRle, kSlice});
    EXPECT_EQ(m.h.read_word(kRle) & 0x0E000000u, 0x08000000u);  // 15-bit output, no mask bit
    EXPECT_EQ(m.wrong_pixels(expected_picture()), 0u);
    EXPECT_EQ(gpu_vram_peek(kPicX + 32, kPicY), 0u);
}

TEST(GameMovieIntegration, SliceCallbackCarriesTheFrame) {
    Machine m;
    constexpr u32 kFirstTransfer = 0x8006149Cu;
    // Decoder reset, the bitstream into run-level data, the slice callback
    // installed, the stream words for two 15-bit slices of 16 lines.
    m.run(0x800612B4u, {0});
    m.run(0x80061A48u, {kStream, kRle});
    m.run(0x80061558u, {0x8005B388u});
    m.h.write_word(0x800AF120u, kSlice);
    m.h.write_word(0x800AF12Cu, 0);
    const i16 rect[4] = {kPicX, kPicY, 16, 16};
    m.h.write_ram(0x800AF1A0u, rect, 8);
    m.h.write_word(0x800AF1ACu, 128);
    m.h.write_word(0x800AF1B0u, 0);
    m.h.write_word(0x800AF1B4u, 2);
    m.h.write_word(0x800AF1B8u, 1);
    m.run(kFirstTransfer, {kSlice, 128});
    m.run(0x80061420u, {kRle, 0});
    // Slice 1's end runs the callback, which queues its upload and starts
    // slice 2; slice 2's end queues the last upload and clears the busy word.
    u32 busy_seen = 0;
    for (int i = 0; i < 2000 && m.h.read_word(0x800AF1B8u) != 0; ++i) {
        busy_seen |= m.h.read_word(0x800AF1B8u);
        m.run(0x8007C0D4u, {0});
    }
    EXPECT_EQ(busy_seen, 1u);
    EXPECT_EQ(m.h.read_word(0x800AF1B8u), 0u);
    EXPECT_EQ(m.h.read_word(0x800AF1B0u), 2u);
    EXPECT_EQ(m.run(0x800638B4u, {0}), 0u);
    EXPECT_EQ(m.wrong_pixels(expected_picture()), 0u) << "a column torn or missing";
}

}  // namespace
}  // namespace gfxtest
