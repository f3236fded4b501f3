// MDEC: command collection, run-length decode, IDCT and colour accuracy,
// output formats, draining, DMA pacing, bad bitstreams and the snapshot.
#include "runtime/devices/mdec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "runtime/core/cycles.h"
#include "runtime/core/mmio.h"

namespace {

constexpr u32 k_data = 0x1F801820u, k_ctrl = 0x1F801824u;
constexpr u16 k_end = 0xFE00;

// The coded order of the coefficients (JPEG zigzag, rows and columns exchanged).
constexpr u8 k_zigzag[64] = {0,  8,  1,  2,  9,  16, 24, 17, 10, 3,  4,  11, 18, 25, 32, 40,
                             33, 26, 19, 12, 5,  6,  13, 20, 27, 34, 41, 48, 56, 49, 42, 35,
                             28, 21, 14, 7,  15, 22, 29, 36, 43, 50, 57, 58, 51, 44, 37, 30,
                             23, 31, 38, 45, 52, 59, 60, 53, 46, 39, 47, 54, 61, 62, 55, 63};

double dct_c(int u) { return u == 0 ? std::sqrt(0.5) : 1.0; }

// The guest's IDCT matrix: row u = frequency, column x = position, 1.15 fixed point.
std::vector<u16> guest_dct_matrix() {
    std::vector<u16> g(64);
    for (int u = 0; u < 8; ++u)
        for (int x = 0; x < 8; ++x)
            g[u * 8 + x] = static_cast<u16>(static_cast<i16>(std::lround(32768.0 * dct_c(u) * std::cos((2 * x + 1) * u * M_PI / 16))));
    return g;
}

// The stored form of a guest matrix (what command 3 keeps).
std::vector<i16> stored_matrix(const std::vector<u16>& g) {
    std::vector<i16> k(64);
    for (int n = 0; n < 64; ++n) k[(n % 8) * 8 + n / 8] = static_cast<i16>(static_cast<i16>(g[n]) >> 3);
    return k;
}

u32 depth_bits(u32 depth) { return depth << 27; }

class MdecTest : public ::testing::Test {
protected:
    void SetUp() override {
        psx_cycle_count = 1'000'000;
        mdec_init();
    }
    void send(u32 w) { mdec_write(k_data, w); }
    void send_halfwords(u32 command, const std::vector<u16>& h) {
        send(command);
        for (size_t i = 0; i < h.size(); i += 2) send(h[i] | (i + 1 < h.size() ? static_cast<u32>(h[i + 1]) << 16 : 0));
    }
    void load_matrix(const std::vector<u16>& g) { send_halfwords(0x60000000u, g); }
    void load_quant(u8 luma, u8 chroma) {
        std::vector<u16> h(64);
        for (int i = 0; i < 32; ++i) h[i] = static_cast<u16>(luma | luma << 8);
        for (int i = 32; i < 64; ++i) h[i] = static_cast<u16>(chroma | chroma << 8);
        send_halfwords(0x40000001u, h);
    }
    // A decode command carrying `h` (padded with an end code to whole words).
    void decode(u32 flags, std::vector<u16> h) {
        if (h.size() & 1) h.push_back(k_end);
        send_halfwords(0x20000000u | flags | static_cast<u32>(h.size() / 2), h);
    }
    std::vector<u8> drain() {
        std::vector<u8> out;
        while (mdec_dma_read_ready()) {
            u32 w = mdec_dma_read_word();
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(w >> (8 * i)));
        }
        return out;
    }
    MdecDebugState state() {
        MdecDebugState s;
        mdec_debug_get_state(&s);
        return s;
    }
    enum { kOutputSize = 3, kOutputPos = 4, kBusy = 8, kMacroblocks = 13, kBlocks = 14, kStop = 15, kInputPos = 16,
           kDmaOut = 19, kUnderflows = 20 };
};

TEST_F(MdecTest, StatusAfterStartUpAndPartialControlWrites) {
    EXPECT_EQ(mdec_read(k_ctrl), 0x8604FFFFu);
    mmio_write16(0x1F801826u, 0x6000);  // both DMA enables through a merged half-word write
    EXPECT_EQ(mdec_read(k_ctrl), 0x9604FFFFu);
    mmio_write8(0x1F801827u, 0x20);     // output enable only
    EXPECT_EQ(mdec_read(k_ctrl), 0x8604FFFFu);
    EXPECT_EQ(mmio_read16(0x1F801826u), 0x8604u);
}

TEST_F(MdecTest, CommandCollectionAndStatusCounts) {
    send(0x60000000u);  // IDCT matrix: 64 halfwords = 32 words
    EXPECT_EQ(mdec_read(k_ctrl), 0xA004001Fu);  // busy, depth 0, 31 words missing less one
    EXPECT_EQ(mdec_dma_write_ready(), 1);
    for (int i = 0; i < 31; ++i) send(0);
    EXPECT_EQ(mdec_read(k_ctrl) & 0xFFFFu, 0u);
    send(0);
    EXPECT_EQ(mdec_read(k_ctrl), 0x8004FFFFu);
    // A decode of zero words and unknown commands leave the unit idle.
    for (u32 w : {0x20000000u | depth_bits(2), 0x00000005u, 0x80000003u, 0xE0000001u}) {
        send(w);
        EXPECT_EQ(state().values[kBusy], 0u) << std::hex << w;
    }
    EXPECT_EQ(mdec_read(k_ctrl), 0x8004FFFFu);
    // A control reset drops collected parameters but keeps the tables.
    load_quant(7, 9);
    send(0x60000000u);
    mdec_write(k_ctrl, 0x80000000u);
    EXPECT_EQ(mdec_read(k_ctrl), 0x8604FFFFu);
    std::vector<u8> snap(mdec_snapshot_bytes());
    mdec_snapshot_write(snap.data());
    EXPECT_EQ(snap[68], 7);
    EXPECT_EQ(snap[132], 9);
}

TEST_F(MdecTest, QuantAndMatrixCommandsStoreAsTheGuestSendsThem) {
    std::vector<u16> h(32);
    for (int i = 0; i < 32; ++i) h[i] = static_cast<u16>((2 * i) | (2 * i + 1) << 8);
    send_halfwords(0x40000000u, h);  // one table: both become equal
    std::vector<u8> snap(mdec_snapshot_bytes());
    mdec_snapshot_write(snap.data());
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(snap[68 + i], i);
        EXPECT_EQ(snap[132 + i], i);
    }
    std::vector<u16> g(64, 0);
    g[1] = 0xFFFF;  // row 0, column 1: -1 lands at stored index 8 as -1 (floor of -1/8)
    g[8] = 80;      // row 1, column 0 lands at index 1 as 10
    load_matrix(g);
    snap.assign(mdec_snapshot_bytes(), 0);
    mdec_snapshot_write(snap.data());
    auto stored = [&](int i) { return static_cast<i16>(snap[196 + 2 * i] | snap[197 + 2 * i] << 8); };
    EXPECT_EQ(stored(8), -1);
    EXPECT_EQ(stored(1), 10);
    EXPECT_EQ(stored(0), 0);
}

TEST_F(MdecTest, MonochromeBlocksBeforeAnyMatrixAreMidGrey) {
    decode(depth_bits(0), {0x0400, k_end});
    std::vector<u8> out = drain();
    ASSERT_EQ(out.size(), 64u);
    for (u8 b : out) EXPECT_EQ(b, 128);
    decode(depth_bits(1) | (1u << 26), {0x0400, k_end});  // signed
    out = drain();
    ASSERT_EQ(out.size(), 64u);
    for (u8 b : out) EXPECT_EQ(b, 0);
}

struct RleCase {
    const char* name;
    std::vector<u16> input;
    u32 blocks;
    u32 input_pos;
};

TEST_F(MdecTest, RunLengthEdges) {
    std::vector<u16> full = {0x0400};
    for (int i = 0; i < 63; ++i) full.push_back(0x0001);  // runs of 0: coefficients 1..63
    full.push_back(k_end);                                // left for the next block
    full.push_back(0x0400);
    const RleCase cases[] = {
        {"leading_end_codes_skipped", {k_end, k_end, 0x0400, k_end}, 1, 4},
        {"run_past_63_consumes_the_halfword", {0x0400, 0xFC01, 0x0400, k_end}, 2, 4},
        {"full_block_leaves_its_end_code", full, 2, 66},
        {"input_ends_inside_a_block", {0x0400, 0x0401, 0x0802}, 1, 4},
        {"only_end_codes_form_a_dc_word", {k_end, k_end}, 1, 2},
    };
    for (const RleCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u16> in = c.input;
        if (in.size() & 1) in.push_back(k_end);
        send_halfwords(0x20000000u | static_cast<u32>(in.size() / 2), in);
        MdecDebugState s = state();
        EXPECT_EQ(s.values[kBlocks], c.blocks);
        EXPECT_EQ(s.values[kMacroblocks], c.blocks);
        EXPECT_EQ(s.values[kStop], 1u);
        EXPECT_EQ(s.values[kInputPos], c.input_pos);
        EXPECT_EQ(s.values[kOutputSize], 64u * c.blocks);
        drain();
    }
}

// Plain double-precision 2-D inverse DCT of a coefficient block laid out as
// the decoder keeps it, scaled as the console's two passes scale it.
std::vector<double> reference_idct(const i16 b[64]) {
    std::vector<double> out(64);
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 8; ++k) {
            double s = 0;
            for (int m = 0; m < 8; ++m)
                for (int c = 0; c < 8; ++c)
                    s += b[m * 8 + c] * dct_c(c) * dct_c(m) * std::cos((2 * r + 1) * c * M_PI / 16) *
                         std::cos((2 * k + 1) * m * M_PI / 16);
            out[r * 8 + k] = s / 64.0;
        }
    return out;
}

TEST_F(MdecTest, IdctMatchesADoublePrecisionTransformWithinOne) {
    std::vector<i16> k = stored_matrix(guest_dct_matrix());
    std::mt19937 rng(11);
    int worst = 0;
    for (int n = 0; n < 2000; ++n) {
        i16 b[64] = {};
        int used = 1 + static_cast<int>(rng() % 12);
        for (int i = 0; i < used; ++i) b[rng() % 64] = static_cast<i16>(static_cast<int>(rng() % 2400) - 1200);
        b[0] = static_cast<i16>(static_cast<int>(rng() % 8000) - 4000);
        std::vector<double> ref = reference_idct(b);
        mdec_idct_reference(b, k.data());
        for (int i = 0; i < 64; ++i) {
            double want = std::fmin(127.0, std::fmax(-128.0, ref[i]));
            int d = static_cast<int>(std::lround(std::fabs(b[i] - want)));
            worst = std::max(worst, d);
        }
    }
    EXPECT_LE(worst, 1);
}

TEST_F(MdecTest, DecodedBlockEqualsTheTransformOfItsCoefficients) {
    load_matrix(guest_dct_matrix());
    load_quant(8, 8);
    // DC v = 20 with q 8; AC at coded position 1 (v = -3, scale 2) and, after a run of 4, position 6 (v = 5).
    decode(depth_bits(0) | (1u << 26), {static_cast<u16>(2 << 10 | 20), static_cast<u16>(0x3FD), static_cast<u16>(4 << 10 | 5), k_end});
    std::vector<u8> out = drain();
    ASSERT_EQ(out.size(), 64u);
    i16 b[64] = {};
    b[0] = 20 * 8 * 16 - 8;
    b[k_zigzag[1]] = ((-3 * 16) >> 3) * 16 + 8;
    b[k_zigzag[6]] = ((5 * 16) >> 3) * 16 - 8;
    std::vector<i16> k = stored_matrix(guest_dct_matrix());
    mdec_idct_reference(b, k.data());
    for (int i = 0; i < 64; ++i) EXPECT_EQ(static_cast<i8>(out[i]), b[i]) << i;
}

// A colour macroblock of flat blocks: the DC words of Cr, Cb, Y1..Y4.
std::vector<u16> flat_macroblock(const int dc[6]) {
    std::vector<u16> h;
    for (int b = 0; b < 6; ++b) {
        h.push_back(static_cast<u16>(dc[b] & 0x3FF));
        h.push_back(k_end);
    }
    return h;
}

// The flat value a DC word gives with table entry 1 and the DCT matrix.
int flat_value(int v) {
    i16 b[64] = {};
    b[0] = static_cast<i16>(v * 16 + (v < 0 ? 8 : (v > 0 ? -8 : 0)));
    std::vector<i16> k = stored_matrix(guest_dct_matrix());
    mdec_idct_reference(b, k.data());
    return b[0];
}

TEST_F(MdecTest, ColourConversionFollowsBt601WithinTwo) {
    load_matrix(guest_dct_matrix());
    std::mt19937 rng(601);
    for (int n = 0; n < 200; ++n) {
        int dc[6];
        for (int& d : dc) d = static_cast<int>(rng() % 900) - 450;  // flat values about -56..56
        decode(depth_bits(2), flat_macroblock(dc));
        std::vector<u8> out = drain();
        ASSERT_EQ(out.size(), 768u);
        double cr = flat_value(dc[0]), cb = flat_value(dc[1]);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                double yy = flat_value(dc[2 + (y / 8) * 2 + x / 8]);
                double want[3] = {yy + 1.402 * cr, yy - 0.344136 * cb - 0.714136 * cr, yy + 1.772 * cb};
                for (int c = 0; c < 3; ++c) {
                    double w = std::fmin(127.0, std::fmax(-128.0, want[c])) + 128.0;
                    EXPECT_NEAR(out[(y * 16 + x) * 3 + c], w, 2.0) << "pixel " << x << "," << y << " comp " << c;
                }
            }
    }
}

TEST_F(MdecTest, HalfRowConversionEdges) {
    // Y = 127 with a large Cr wraps past 255 before the clamp: R is 0 unsigned.
    const i16 y[8] = {127, 127, 127, 127, 127, 127, 127, 127};
    const i16 zero4[4] = {0, 0, 0, 0}, cr4[4] = {127, 127, 127, 127};
    u8 out[24];
    mdec_encode_row24_reference(y, zero4, cr4, 0, out);
    EXPECT_EQ(out[0], 0);
    mdec_encode_row24_reference(y, zero4, zero4, 0x80, out);
    EXPECT_EQ(out[0], 0x7F);  // signed output of 255
}

TEST_F(MdecTest, FifteenBitOutputFlagsAndSignedInversion) {
    load_matrix(guest_dct_matrix());
    const int dc[6] = {100, -200, 300, -50, 0, 420};
    decode(depth_bits(3), flat_macroblock(dc));
    std::vector<u8> plain = drain();
    decode(depth_bits(3) | (1u << 25), flat_macroblock(dc));
    std::vector<u8> bit15 = drain();
    decode(depth_bits(3) | (1u << 26), flat_macroblock(dc));
    std::vector<u8> sgn = drain();
    decode(depth_bits(2), flat_macroblock(dc));
    std::vector<u8> rgb = drain();
    ASSERT_EQ(plain.size(), 512u);
    ASSERT_EQ(bit15.size(), 512u);
    ASSERT_EQ(sgn.size(), 512u);
    for (int i = 0; i < 256; ++i) {
        u16 p = static_cast<u16>(plain[2 * i] | plain[2 * i + 1] << 8);
        u16 t = static_cast<u16>(bit15[2 * i] | bit15[2 * i + 1] << 8);
        u16 s = static_cast<u16>(sgn[2 * i] | sgn[2 * i + 1] << 8);
        EXPECT_EQ(p & 0x8000, 0);
        EXPECT_EQ(t, p | 0x8000);
        EXPECT_EQ(s, p ^ 0x4210);
        for (int c = 0; c < 3; ++c) {
            int u = rgb[i * 3 + c];
            int c5 = std::min(31, ((u & 0xFC) + 4) >> 3);
            EXPECT_EQ((p >> (5 * c)) & 31, c5);
        }
    }
}

TEST_F(MdecTest, DrainUnderflowAndDiscardedOutput) {
    decode(depth_bits(0), {0x0400, k_end, 0x0400, k_end});
    EXPECT_EQ(mdec_read(k_ctrl) >> 27 & 0xF, 0x8u);  // output pending (bit 30), no input DMA
    EXPECT_EQ(mdec_dma_write_ready(), 0);
    // A new decode command discards what was not read.
    decode(depth_bits(0), {0x0400, k_end});
    EXPECT_EQ(state().values[kOutputSize], 64u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(mdec_read(k_data), 0x80808080u);
    MdecDebugState s = state();
    EXPECT_EQ(s.values[kOutputSize], 0u);
    EXPECT_EQ(s.values[kOutputPos], 0u);
    EXPECT_EQ(s.values[kDmaOut], 16u);
    EXPECT_EQ(mdec_read(k_data), 0u);
    EXPECT_EQ(state().values[kUnderflows], 1u);
    u32 buf[4];
    EXPECT_EQ(mdec_dma_read_words(buf, 4), 0u);
    EXPECT_EQ(state().values[kUnderflows], 1u);
}

TEST_F(MdecTest, DmaInputStopsAfterADecodeAndRunsOnAfterATable) {
    std::vector<u32> words = {0x20000002u, 0xFE000400u, 0xFE000400u, 0x20000001u, 0xFE000400u};
    EXPECT_EQ(mdec_dma_write_words(words.data(), 5), 3u);  // stops: output pending
    EXPECT_EQ(mdec_dma_write_ready(), 0);
    u32 out[40];
    EXPECT_EQ(mdec_dma_read_words(out, 40), 32u);
    EXPECT_EQ(mdec_dma_write_words(words.data() + 3, 2), 2u);
    EXPECT_EQ(mdec_dma_read_words(out, 40), 16u);
    std::vector<u32> table = {0x40000000u};
    for (int i = 0; i < 16; ++i) table.push_back(0x02020202u);
    table.push_back(0x20000001u);
    table.push_back(0xFE000400u);
    EXPECT_EQ(mdec_dma_write_words(table.data(), static_cast<u32>(table.size())), table.size());
    mdec_debug_dma_in_end(0, 19);
    EXPECT_EQ(state().values[18], 19u);
}

TEST_F(MdecTest, ColourDecodeStopsAtTheFirstBlockWithoutInput) {
    const int dc[6] = {0, 0, 0, 0, 0, 0};
    std::vector<u16> h = flat_macroblock(dc);
    h.push_back(0x0400);  // Cr of a second macroblock
    h.push_back(k_end);
    h.push_back(0x0400);  // its Cb, then the input ends
    decode(depth_bits(3), h);
    MdecDebugState s = state();
    EXPECT_EQ(s.values[kStop], 4u);
    EXPECT_EQ(s.values[kMacroblocks], 1u);
    EXPECT_EQ(s.values[kOutputSize], 512u);
    drain();
}

TEST_F(MdecTest, CorruptBitstreamsStayBounded) {
    std::mt19937 rng(77);
    load_matrix(guest_dct_matrix());
    for (int n = 0; n < 300; ++n) {
        if (n % 7 == 0) load_quant(0, static_cast<u8>(rng()));  // quantisation 0
        u32 depth = rng() % 4;
        u32 words = 1 + rng() % 400;
        send(0x20000000u | depth_bits(depth) | (rng() & 0x06000000u) | words);
        for (u32 i = 0; i < words; ++i) send(static_cast<u32>(rng()));
        MdecDebugState s = state();
        u32 per = depth < 2 ? 64u : (depth == 2 ? 768u : 512u);
        EXPECT_EQ(s.values[kOutputSize], s.values[kMacroblocks] * per);
        EXPECT_LE(s.values[kInputPos], 2 * words);
        EXPECT_EQ(drain().size(), (s.values[kOutputSize] + 3) / 4 * 4);
    }
}

TEST_F(MdecTest, RecentlyActiveWindow) {
    EXPECT_EQ(mdec_recently_active(30), 0);
    EXPECT_EQ(mdec_color_age_cycles(), -1);
    const int dc[6] = {};
    decode(depth_bits(2), flat_macroblock(dc));
    drain();
    u64 stamp = psx_cycle_count;
    psx_cycle_count = stamp + 10'329'984;
    EXPECT_EQ(mdec_recently_active(30), 1);
    EXPECT_EQ(mdec_color_age_cycles(), 10'329'984);
    psx_cycle_count += 1;
    EXPECT_EQ(mdec_recently_active(30), 0);
}

TEST_F(MdecTest, SnapshotRoundTripWithPendingOutput) {
    load_matrix(guest_dct_matrix());
    load_quant(3, 5);
    const int dc[6] = {10, 20, 30, 40, 50, 60};
    decode(depth_bits(2), flat_macroblock(dc));
    for (int i = 0; i < 5; ++i) mdec_read(k_data);
    psx_cycle_count += 700;
    send(0x60000000u);  // a command collecting parameters as well
    send(0x00010002u);
    std::vector<u8> snap(mdec_snapshot_bytes());
    ASSERT_EQ(snap.size(), 340u + 2 * 2 + 768);
    mdec_snapshot_write(snap.data());
    std::vector<u8> rest = drain();

    psx_cycle_count += 5000;
    mdec_init();
    ASSERT_EQ(mdec_snapshot_validate(snap.data(), static_cast<u32>(snap.size())), 1);
    ASSERT_EQ(mdec_snapshot_read(snap.data(), static_cast<u32>(snap.size())), 1);
    EXPECT_EQ(mdec_color_age_cycles(), 700);
    std::vector<u8> again(mdec_snapshot_bytes());
    mdec_snapshot_write(again.data());
    EXPECT_EQ(again, snap);
    EXPECT_EQ(drain(), rest);
    // The collecting command completes as it would have.
    for (int i = 0; i < 31; ++i) send(0);
    EXPECT_EQ(mdec_read(k_ctrl), 0x8004FFFFu);
}

TEST_F(MdecTest, SnapshotRefusesBadBodiesAndReadsVersionOne) {
    std::vector<u8> snap(mdec_snapshot_bytes());
    mdec_snapshot_write(snap.data());
    auto set32 = [](std::vector<u8>& b, size_t off, u32 v) {
        for (int i = 0; i < 4; ++i) b[off + i] = static_cast<u8>(v >> (8 * i));
    };
    struct Bad {
        const char* name;
        size_t off;
        u32 value;
        u32 command;  // with a command word: the body is of a busy MDEC
    } bad[] = {{"version_3", 0, 3, 0},
               {"input_too_long", 324, 0x400001, 0},
               {"output_beyond_data", 328, 4, 0},
               {"pos_past_output", 48, 1, 0},
               {"busy_with_impossible_count", 8, 0x20000, 0x20000001u},
               {"idct_with_fewer_than_64_halfwords", 8, 32, 0x60000000u},
               {"decode_asking_other_than_its_word", 8, 64, 0x20000010u},
               {"idle_with_a_count", 8, 64, 0},
               {"output_depth_4", 60, 0x00040000u, 0},
               {"dma_enable_2", 64, 0x02000000u, 0}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        std::vector<u8> x = snap;
        set32(x, b.off, b.value);
        if (b.command) {
            set32(x, 4, b.command);
            x[64] = 1;
        }
        EXPECT_EQ(mdec_snapshot_validate(x.data(), static_cast<u32>(x.size())), 0);
        EXPECT_EQ(mdec_snapshot_read(x.data(), static_cast<u32>(x.size())), 0);
    }
    EXPECT_EQ(mdec_snapshot_validate(snap.data(), 339), 0);
    EXPECT_EQ(mdec_snapshot_validate(nullptr, 400), 0);
    // Version 1 with age 1000 means no colour decode; six output bytes with two read.
    std::vector<u8> v1 = snap;
    set32(v1, 0, 1);
    set32(v1, 332, 1000);
    set32(v1, 336, 0);
    set32(v1, 328, 6);
    set32(v1, 48, 0);
    for (u8 b : {1, 2, 3, 4, 5, 6}) v1.push_back(b);
    ASSERT_EQ(mdec_snapshot_read(v1.data(), static_cast<u32>(v1.size())), 1);
    EXPECT_EQ(mdec_color_age_cycles(), -1);
    EXPECT_EQ(mdec_read(k_data), 0x04030201u);
    EXPECT_EQ(mdec_read(k_data), 0x00000605u);  // the last word carries zeros above
    EXPECT_EQ(mdec_dma_read_ready(), 0);
    // The same through a DMA block read.
    ASSERT_EQ(mdec_snapshot_read(v1.data(), static_cast<u32>(v1.size())), 1);
    u32 words[4] = {};
    EXPECT_EQ(mdec_dma_read_words(words, 4), 2u);
    EXPECT_EQ(words[0], 0x04030201u);
    EXPECT_EQ(words[1], 0x00000605u);
    EXPECT_EQ(mdec_dma_read_ready(), 0);
}

}  // namespace
