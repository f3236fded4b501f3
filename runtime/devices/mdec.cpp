// MDEC movie decoder: command collection, run-length block decode, inverse
// DCT, colour conversion, output drain, DMA hooks and the snapshot body.
#include "runtime/devices/mdec.h"

#include <cstdlib>
#include <cstring>

#include "diagnostics/fatal.h"
#include "runtime/core/cycles.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define MDEC_VECTOR_IDCT 1
#else
#define MDEC_VECTOR_IDCT 0
#endif

namespace {

constexpr u32 k_cmd_decode = 1, k_cmd_quant = 2, k_cmd_idct = 3;
constexpr u32 k_input_first_capacity = 256;     // halfwords
constexpr u32 k_output_first_capacity = 4096;   // bytes
constexpr i64 k_no_color_decode = -1000;
constexpr u64 k_cycles_per_hundredth = 338688;  // 33,868,800 / 100
constexpr u16 k_end_code = 0xFE00;
constexpr u32 k_snapshot_version = 2;
constexpr u32 k_snapshot_header = 340;
constexpr u32 k_snapshot_max_input = 0x400000;
constexpr u32 k_snapshot_max_output = 0x800000;

// Stop reasons of a decode command: 1 input used up, 2..7 the block
// (Cr, Cb, Y1..Y4) that found no input.
constexpr u32 k_stop_input_used = 1;
constexpr u32 k_stop_first_block = 2;

struct MdecState {
    u32 command;
    u32 expected_halfwords;
    u32 input_count;
    i16* input_buffer;
    u32 input_capacity;
    u8* output_buffer;
    u32 output_size;
    u32 output_pos;
    u32 output_capacity;
    u8 quant_luma[64];
    u8 quant_chroma[64];
    i16 idct_matrix[64];
    u8 output_bit15;
    u8 output_signed;
    u8 output_depth;
    u8 current_block;
    u8 busy;
    u8 input_full;
    u8 enable_dma_in;
    u8 enable_dma_out;
    u32 last_status;
    u32 decode_macroblocks;
    u32 decode_blocks;
    u32 decode_stop_reason;
    u32 decode_input_pos;
    u32 decode_input_end;
    u32 dma_in_words;
    u32 dma_out_words;
    u32 dma_read_underflows;
};

// The block index of each coefficient of the coded order.
constexpr u8 zigzag_to_linear[64] = {
    0,  8,  1,  2,  9,  16, 24, 17, 10, 3,  4,  11, 18, 25, 32, 40, 33, 26, 19, 12, 5,  6,
    13, 20, 27, 34, 41, 48, 56, 49, 42, 35, 28, 21, 14, 7,  15, 22, 29, 36, 43, 50, 57, 58,
    51, 44, 37, 30, 23, 31, 38, 45, 52, 59, 60, 53, 46, 39, 47, 54, 61, 62, 55, 63};

}  // namespace

static MdecState mdec;
u32 g_mdec_decode_count = 0;
i64 mdec_last_color_decode_cycle = k_no_color_decode;

// Colour tables: a 9-bit wrapped sum (index = sum & 511) to the unsigned
// 8-bit component and to its 5-bit form.
struct ColorLuts {
    u8 c8[512];
    u8 c5[512];
    constexpr ColorLuts() : c8(), c5() {
        for (int i = 0; i < 512; ++i) {
            int w = (i ^ 256) - 256;  // the index as a signed 9-bit number
            int u = (w < -128 ? -128 : (w > 127 ? 127 : w)) + 128;
            int v5 = ((u & 0xFC) + 4) >> 3;
            c8[i] = static_cast<u8>(u);
            c5[i] = static_cast<u8>(v5 > 31 ? 31 : v5);
        }
    }
};
static constexpr ColorLuts s_luts;

// --- Buffers ----------------------------------------------------------------

static int ensure_input_capacity(u32 halfwords) {
    if (halfwords <= mdec.input_capacity && mdec.input_buffer) return 1;
    u64 cap = mdec.input_capacity ? mdec.input_capacity : k_input_first_capacity;
    while (cap < halfwords) cap *= 2;
    if (cap > 0xFFFFFFFFull / 2) return 0;
    void* p = std::realloc(mdec.input_buffer, static_cast<size_t>(cap) * sizeof(i16));
    if (!p) return 0;
    mdec.input_buffer = static_cast<i16*>(p);
    mdec.input_capacity = static_cast<u32>(cap);
    return 1;
}

static int ensure_output_capacity(u32 bytes) {
    if (bytes <= mdec.output_capacity && mdec.output_buffer) return 1;
    u64 cap = mdec.output_capacity ? mdec.output_capacity : k_output_first_capacity;
    while (cap < bytes) cap *= 2;
    if (cap > 0xFFFFFFFFull) return 0;
    void* p = std::realloc(mdec.output_buffer, static_cast<size_t>(cap));
    if (!p) return 0;
    mdec.output_buffer = static_cast<u8*>(p);
    mdec.output_capacity = static_cast<u32>(cap);
    return 1;
}

static inline bool output_pending() { return mdec.output_pos < mdec.output_size; }
static inline bool params_missing() { return mdec.busy && mdec.input_count < mdec.expected_halfwords; }

// --- Inverse DCT ----------------------------------------------------------------

static inline i16 clamp_i16(int v, int lo, int hi) { return static_cast<i16>(v < lo ? lo : (v > hi ? hi : v)); }

void mdec_idct_reference(i16 block[64], const i16 matrix[64]) {
    i16 t[64];
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            u32 s = 0;
            for (int c = 0; c < 8; ++c) s += static_cast<u32>(block[i * 8 + c] * matrix[j * 8 + c]);
            t[j * 8 + i] = static_cast<i16>(static_cast<i32>(s + 0x4000u) >> 15);
        }
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 8; ++k) {
            u32 s = 0;
            for (int m = 0; m < 8; ++m) s += static_cast<u32>(t[r * 8 + m] * matrix[k * 8 + m]);
            int v = static_cast<i32>(s * 256u + 0x400000u) >> 23;
            block[r * 8 + k] = clamp_i16(v, -128, 127);
        }
}

#if MDEC_VECTOR_IDCT
// The matrix rearranged for 16-bit multiply-add: for each column pair
// (c, c + 1) and output half h, the eight halfwords K[4h + b][c],
// K[4h + b][c + 1] for b = 0..3. Rebuilt when the matrix changes.
alignas(16) static i16 s_kpairs[4][2][8];

static void idct_prepare_matrix() {
    for (int cp = 0; cp < 4; ++cp)
        for (int h = 0; h < 2; ++h)
            for (int b = 0; b < 4; ++b) {
                int j = h * 4 + b;
                s_kpairs[cp][h][b * 2] = mdec.idct_matrix[j * 8 + cp * 2];
                s_kpairs[cp][h][b * 2 + 1] = mdec.idct_matrix[j * 8 + cp * 2 + 1];
            }
}

// Y[a][b] = sum over c of X[a][c] * K[b][c] for one row a, as two vectors
// of four 32-bit sums (b = 0..3 and 4..7), wrapping at 32 bits.
static inline void row_dot(__m128i x, __m128i* lo, __m128i* hi) {
    const __m128i* kp = reinterpret_cast<const __m128i*>(s_kpairs);
    __m128i p0 = _mm_shuffle_epi32(x, 0x00), p1 = _mm_shuffle_epi32(x, 0x55);
    __m128i p2 = _mm_shuffle_epi32(x, 0xAA), p3 = _mm_shuffle_epi32(x, 0xFF);
    __m128i l = _mm_add_epi32(_mm_madd_epi16(p0, _mm_load_si128(kp + 0)), _mm_madd_epi16(p1, _mm_load_si128(kp + 2)));
    l = _mm_add_epi32(l, _mm_add_epi32(_mm_madd_epi16(p2, _mm_load_si128(kp + 4)), _mm_madd_epi16(p3, _mm_load_si128(kp + 6))));
    __m128i h = _mm_add_epi32(_mm_madd_epi16(p0, _mm_load_si128(kp + 1)), _mm_madd_epi16(p1, _mm_load_si128(kp + 3)));
    h = _mm_add_epi32(h, _mm_add_epi32(_mm_madd_epi16(p2, _mm_load_si128(kp + 5)), _mm_madd_epi16(p3, _mm_load_si128(kp + 7))));
    *lo = l;
    *hi = h;
}

static inline void transpose8x8(__m128i r[8]) {
    __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
    __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
    __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
    __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
    __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
    __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
    __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
    __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
    r[0] = _mm_unpacklo_epi64(b0, b4);
    r[1] = _mm_unpackhi_epi64(b0, b4);
    r[2] = _mm_unpacklo_epi64(b1, b5);
    r[3] = _mm_unpackhi_epi64(b1, b5);
    r[4] = _mm_unpacklo_epi64(b2, b6);
    r[5] = _mm_unpackhi_epi64(b2, b6);
    r[6] = _mm_unpacklo_epi64(b3, b7);
    r[7] = _mm_unpackhi_epi64(b3, b7);
}

static void idct_block_vector(i16 block[64]) {
    __m128i* b = reinterpret_cast<__m128i*>(block);
    const __m128i zero = _mm_setzero_si128();
    const __m128i round1 = _mm_set1_epi32(0x4000);
    const __m128i round2 = _mm_set1_epi32(0x400000);
    const __m128i lo8 = _mm_set1_epi16(-128), hi8 = _mm_set1_epi16(127);
    __m128i t[8];
    // Pass 1: rows of Y1 = B x K^T, then transposed into T.
    for (int i = 0; i < 8; ++i) {
        __m128i x = _mm_loadu_si128(b + i);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(x, zero)) == 0xFFFF) {
            t[i] = zero;
            continue;
        }
        __m128i l, h;
        row_dot(x, &l, &h);
        // (s + 0x4000) >> 15, keeping the low 16 bits.
        l = _mm_srai_epi32(_mm_add_epi32(l, round1), 15);
        h = _mm_srai_epi32(_mm_add_epi32(h, round1), 15);
        l = _mm_srai_epi32(_mm_slli_epi32(l, 16), 16);
        h = _mm_srai_epi32(_mm_slli_epi32(h, 16), 16);
        t[i] = _mm_packs_epi32(l, h);
    }
    transpose8x8(t);
    // Pass 2: rows of T x K^T, reduced to 24 bits, shifted and clamped.
    for (int r = 0; r < 8; ++r) {
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(t[r], zero)) == 0xFFFF) {
            _mm_storeu_si128(b + r, zero);
            continue;
        }
        __m128i l, h;
        row_dot(t[r], &l, &h);
        l = _mm_srai_epi32(_mm_add_epi32(_mm_slli_epi32(l, 8), round2), 23);
        h = _mm_srai_epi32(_mm_add_epi32(_mm_slli_epi32(h, 8), round2), 23);
        __m128i v = _mm_packs_epi32(l, h);
        v = _mm_max_epi16(_mm_min_epi16(v, hi8), lo8);
        _mm_storeu_si128(b + r, v);
    }
}
#endif

static void idct_block(i16 block[64]) {
#if MDEC_VECTOR_IDCT
    idct_block_vector(block);
#else
    mdec_idct_reference(block, mdec.idct_matrix);
#endif
}

static void idct_matrix_changed() {
#if MDEC_VECTOR_IDCT
    idct_prepare_matrix();
#endif
}

// --- Block decode -----------------------------------------------------------------

static inline int sext10(u16 h) { return static_cast<int>(static_cast<u32>(h & 0x3FFu) ^ 0x200u) - 0x200; }

static inline i16 coefficient(int v, int scaled_by_16) {
    int c = scaled_by_16 + (v < 0 ? 8 : (v > 0 ? -8 : 0));
    return clamp_i16(c, -16384, 16383);
}

// Decodes one block at *p; 0 when no input was left at its start.
static int decode_rle_block(i16 block[64], const u8 table[64], u32* p, u32 count) {
    std::memset(block, 0, 64 * sizeof(i16));
    u32 pos = *p;
    if (pos >= count) return 0;
    ++mdec.decode_blocks;
    const u16* in = reinterpret_cast<const u16*>(mdec.input_buffer);
    while (pos + 1 < count && in[pos] == k_end_code) ++pos;
    u16 w = in[pos++];
    int v = sext10(w);
    int scale = w >> 10;
    int q = table[0];
    block[0] = q ? coefficient(v, v * q * 16) : clamp_i16(v * 32, -16384, 16383);
    int k = 0;
    while (pos < count) {
        u16 h = in[pos++];
        if (h == k_end_code) break;
        k += (h >> 10) + 1;
        if (k > 63) break;
        v = sext10(h);
        int m = table[k] * scale;
        block[zigzag_to_linear[k]] = m ? coefficient(v, ((v * m) >> 3) * 16) : clamp_i16(v * 32, -16384, 16383);
        if (k == 63) break;
    }
    *p = pos;
    idct_block(block);
    return 1;
}

// --- Colour conversion ----------------------------------------------------------------

struct ChromaDelta {
    int r, g, b;
};

static inline ChromaDelta chroma_delta(int cb, int cr) {
    return {(359 * cr + 128) >> 8, (((-88 * cb) & ~31) - 183 * cr + 128) >> 8, (454 * cb + 128) >> 8};
}

void mdec_encode_row24_reference(const i16 y[8], const i16 cb[4], const i16 cr[4], u8 xor_byte, u8* dst) {
    for (int x = 0; x < 8; ++x) {
        ChromaDelta d = chroma_delta(cb[x >> 1], cr[x >> 1]);
        int comp[3] = {y[x] + d.r, y[x] + d.g, y[x] + d.b};
        for (int c = 0; c < 3; ++c) {
            int w = ((comp[c] & 511) ^ 256) - 256;
            w = w < -128 ? -128 : (w > 127 ? 127 : w);
            dst[x * 3 + c] = static_cast<u8>((w + 128) ^ xor_byte);
        }
    }
}

// Converts a macroblock (Cr, Cb, Y1..Y4) and appends it to the output.
static void emit_color_macroblock(const i16 blocks[6][64], u8* dst) {
    const i16* cr = blocks[0];
    const i16* cb = blocks[1];
    if (mdec.output_depth == 2) {
        const u8 x8 = mdec.output_signed ? 0x80 : 0;
        for (int y = 0; y < 16; ++y) {
            const i16* crow = cr + (y >> 1) * 8;
            const i16* brow = cb + (y >> 1) * 8;
            for (int half = 0; half < 2; ++half) {
                const i16* yrow = blocks[2 + (y >> 3) * 2 + half] + (y & 7) * 8;
                for (int x = 0; x < 8; x += 2) {
                    ChromaDelta d = chroma_delta(brow[half * 4 + (x >> 1)], crow[half * 4 + (x >> 1)]);
                    for (int e = 0; e < 2; ++e) {
                        int yy = yrow[x + e];
                        dst[0] = s_luts.c8[(yy + d.r) & 511] ^ x8;
                        dst[1] = s_luts.c8[(yy + d.g) & 511] ^ x8;
                        dst[2] = s_luts.c8[(yy + d.b) & 511] ^ x8;
                        dst += 3;
                    }
                }
            }
        }
        return;
    }
    const u16 mask = mdec.output_signed ? 0x4210 : 0;
    u16 top = mdec.output_bit15 ? 0x8000 : 0;
    for (int y = 0; y < 16; ++y) {
        const i16* crow = cr + (y >> 1) * 8;
        const i16* brow = cb + (y >> 1) * 8;
        for (int half = 0; half < 2; ++half) {
            const i16* yrow = blocks[2 + (y >> 3) * 2 + half] + (y & 7) * 8;
            for (int x = 0; x < 8; x += 2) {
                ChromaDelta d = chroma_delta(brow[half * 4 + (x >> 1)], crow[half * 4 + (x >> 1)]);
                for (int e = 0; e < 2; ++e) {
                    int yy = yrow[x + e];
                    u16 px = static_cast<u16>(s_luts.c5[(yy + d.r) & 511] | (s_luts.c5[(yy + d.g) & 511] << 5) |
                                              (s_luts.c5[(yy + d.b) & 511] << 10));
                    px = static_cast<u16>((px ^ mask) | top);
                    dst[0] = static_cast<u8>(px);
                    dst[1] = static_cast<u8>(px >> 8);
                    dst += 2;
                }
            }
        }
    }
}

// --- Commands ------------------------------------------------------------------

static void decode_command() {
    ++g_mdec_decode_count;
    mdec.output_size = mdec.output_pos = 0;
    mdec.decode_macroblocks = mdec.decode_blocks = mdec.decode_stop_reason = mdec.decode_input_pos = 0;
    mdec.dma_out_words = mdec.dma_read_underflows = 0;
    mdec.decode_input_end = mdec.input_count;
    const u32 count = mdec.input_count;
    u32 p = 0;
    if (mdec.output_depth < 2) {
        alignas(16) i16 block[64];
        while (p < count) {
            decode_rle_block(block, mdec.quant_luma, &p, count);
            if (ensure_output_capacity(mdec.output_size + 64)) {
                u8* dst = mdec.output_buffer + mdec.output_size;
                const int bias = mdec.output_signed ? 0 : 128;
                for (int i = 0; i < 64; ++i) dst[i] = static_cast<u8>(block[i] + bias);
                mdec.output_size += 64;
            }
            ++mdec.decode_macroblocks;
        }
        mdec.decode_stop_reason = k_stop_input_used;
        mdec.decode_input_pos = p;
        return;
    }
    alignas(16) i16 blocks[6][64];
    const u32 mb_bytes = mdec.output_depth == 2 ? 768 : 512;
    u32 stop = k_stop_input_used;
    while (p < count && stop == k_stop_input_used) {
        for (u32 b = 0; b < 6; ++b) {
            if (!decode_rle_block(blocks[b], b < 2 ? mdec.quant_chroma : mdec.quant_luma, &p, count)) {
                stop = k_stop_first_block + b;
                break;
            }
        }
        if (stop != k_stop_input_used) break;
        if (ensure_output_capacity(mdec.output_size + mb_bytes)) {
            emit_color_macroblock(blocks, mdec.output_buffer + mdec.output_size);
            mdec.output_size += mb_bytes;
        }
        ++mdec.decode_macroblocks;
    }
    mdec.decode_stop_reason = stop;
    mdec.decode_input_pos = p;
    mdec_last_color_decode_cycle = static_cast<i64>(psx_cycle_count);
}

static void execute_command() {
    switch (mdec.command >> 29) {
    case k_cmd_decode:
        decode_command();
        break;
    case k_cmd_quant: {
        // The bytes of the halfwords, low byte first: the guest's byte order.
        u8 tmp[128] = {};
        for (u32 n = 0; n < 2 * mdec.input_count && n < 128; ++n)
            tmp[n] = static_cast<u8>(static_cast<u16>(mdec.input_buffer[n / 2]) >> ((n & 1) * 8));
        std::memcpy(mdec.quant_luma, tmp, 64);
        if (mdec.command & 1) std::memcpy(mdec.quant_chroma, tmp + 64, 64);
        else std::memcpy(mdec.quant_chroma, mdec.quant_luma, 64);
        break;
    }
    case k_cmd_idct:
        for (u32 n = 0; n < 64; ++n) mdec.idct_matrix[(n % 8) * 8 + n / 8] = static_cast<i16>(mdec.input_buffer[n] >> 3);
        idct_matrix_changed();
        break;
    default:
        break;
    }
    mdec.expected_halfwords = mdec.input_count = 0;
    mdec.busy = mdec.input_full = 0;
}

// The parameter halfwords a command word asks for (0: not a command).
static u32 expected_for(u32 word) {
    switch (word >> 29) {
    case k_cmd_decode: return 2 * (word & 0xFFFF);
    case k_cmd_quant: return (word & 1) ? 64 : 32;
    case k_cmd_idct: return 64;
    default: return 0;
    }
}

static void start_command(u32 word) {
    mdec.command = word;
    mdec.output_bit15 = static_cast<u8>((word >> 25) & 1);
    mdec.output_signed = static_cast<u8>((word >> 26) & 1);
    mdec.output_depth = static_cast<u8>((word >> 27) & 3);
    mdec.current_block = 4;
    mdec.input_count = 0;
    mdec.busy = 1;
    mdec.input_full = 0;
    mdec.expected_halfwords = expected_for(word);
    if (mdec.expected_halfwords == 0 || !ensure_input_capacity(mdec.expected_halfwords)) {
        mdec.expected_halfwords = mdec.input_count = 0;
        mdec.busy = 0;
    }
}

static inline void append_word(u32 word) {
    mdec.input_buffer[mdec.input_count++] = static_cast<i16>(word & 0xFFFF);
    if (mdec.input_count < mdec.expected_halfwords) mdec.input_buffer[mdec.input_count++] = static_cast<i16>(word >> 16);
}

static void write_data(u32 word) {
    if (params_missing()) {
        append_word(word);
        if (mdec.input_count >= mdec.expected_halfwords) execute_command();
        return;
    }
    start_command(word);
}

static u32 read_data(bool count_underflow) {
    if (!output_pending()) {
        if (count_underflow) ++mdec.dma_read_underflows;
        return 0;
    }
    u32 left = mdec.output_size - mdec.output_pos;
    u32 take = left < 4 ? left : 4;
    u32 word = 0;
    for (u32 i = 0; i < take; ++i) word |= static_cast<u32>(mdec.output_buffer[mdec.output_pos + i]) << (8 * i);
    mdec.output_pos += take;
    ++mdec.dma_out_words;
    if (mdec.output_pos >= mdec.output_size) mdec.output_pos = mdec.output_size = 0;
    return word;
}

static u32 status_word() {
    const bool pending = output_pending();
    const bool missing = params_missing();
    u32 st = 0;
    if (!pending) st |= 1u << 31;
    if (pending || (mdec.busy && !missing)) st |= 1u << 30;
    if (mdec.busy) st |= 1u << 29;
    if (mdec.enable_dma_in && !pending && (!mdec.busy || missing)) st |= 1u << 28;
    if (mdec.enable_dma_out && pending) st |= 1u << 27;
    st |= static_cast<u32>(mdec.output_depth & 3) << 25;
    st |= static_cast<u32>(mdec.output_signed & 1) << 24;
    st |= static_cast<u32>(mdec.output_bit15 & 1) << 23;
    st |= static_cast<u32>(mdec.current_block & 7) << 16;
    st |= missing ? ((((mdec.expected_halfwords - mdec.input_count + 1) >> 1) - 1) & 0xFFFFu) : 0xFFFFu;
    return st;
}

// --- Start-up -------------------------------------------------------------------

#if MDEC_VECTOR_IDCT
// Proves that the vector transform equals the plain two passes on a test
// matrix before the decoder is used.
static void prove_vector_idct() {
    for (int j = 0; j < 8; ++j)
        for (int c = 0; c < 8; ++c) mdec.idct_matrix[j * 8 + c] = static_cast<i16>(-1024 + 256 * (((c - j) % 9 + 9) % 9));
    idct_prepare_matrix();
    u32 seed = 0x2545F491u;
    for (int n = 0; n < 512; ++n) {
        alignas(16) i16 a[64];
        i16 b[64];
        std::memset(a, 0, sizeof a);
        if (n < 8) {
            a[0] = static_cast<i16>(n * 100);
        } else {
            for (int i = 0; i < 64; ++i) {
                seed ^= seed << 13;
                seed ^= seed >> 17;
                seed ^= seed << 5;
                a[i] = static_cast<i16>(seed >> 7);
            }
        }
        std::memcpy(b, a, sizeof a);
        idct_block_vector(a);
        mdec_idct_reference(b, mdec.idct_matrix);
        if (std::memcmp(a, b, sizeof a) != 0) psx_fatal_halt("MDEC: vector IDCT differs from the reference transform");
    }
    std::memset(mdec.idct_matrix, 0, sizeof mdec.idct_matrix);
    idct_prepare_matrix();
}
#endif

void mdec_init() {
    i16* in = mdec.input_buffer;
    u8* out = mdec.output_buffer;
    u32 in_cap = mdec.input_capacity, out_cap = mdec.output_capacity;
    std::memset(&mdec, 0, sizeof mdec);
    mdec.input_buffer = in;
    mdec.output_buffer = out;
    mdec.input_capacity = in_cap;
    mdec.output_capacity = out_cap;
    mdec_last_color_decode_cycle = k_no_color_decode;
    std::memset(mdec.quant_luma, 1, sizeof mdec.quant_luma);
    std::memset(mdec.quant_chroma, 1, sizeof mdec.quant_chroma);
#if MDEC_VECTOR_IDCT
    prove_vector_idct();
#endif
    idct_matrix_changed();
    mdec.output_signed = 0;
    mdec.output_depth = 3;
    mdec.current_block = 4;
}

// --- MMIO and DMA ---------------------------------------------------------------

u32 mdec_read(u32 phys) {
    if ((phys & 7) == 0) return read_data(true);
    mdec.last_status = status_word();
    return mdec.last_status;
}

void mdec_write(u32 phys, u32 value) {
    if ((phys & 7) == 0) {
        write_data(value);
        return;
    }
    if (value & 0x80000000u) {
        MdecState keep = mdec;
        std::memset(&mdec, 0, sizeof mdec);
        mdec.input_buffer = keep.input_buffer;
        mdec.input_capacity = keep.input_capacity;
        mdec.output_buffer = keep.output_buffer;
        mdec.output_capacity = keep.output_capacity;
        std::memcpy(mdec.quant_luma, keep.quant_luma, 64);
        std::memcpy(mdec.quant_chroma, keep.quant_chroma, 64);
        std::memcpy(mdec.idct_matrix, keep.idct_matrix, sizeof mdec.idct_matrix);
        mdec.output_depth = 3;
        mdec.current_block = 4;
    }
    mdec.enable_dma_in = static_cast<u8>((value >> 30) & 1);
    mdec.enable_dma_out = static_cast<u8>((value >> 29) & 1);
}

int mdec_dma_write_ready() { return !output_pending() && (!mdec.busy || params_missing()) ? 1 : 0; }

void mdec_dma_write_word(u32 word) {
    write_data(word);
}

u32 mdec_dma_write_words(const u32* words, u32 count) {
    if (!words) return 0;
    u32 i = 0;
    while (i < count) {
        if (output_pending()) break;
        if (!params_missing()) {
            start_command(words[i++]);
            continue;
        }
        u32 lacking = (mdec.expected_halfwords - mdec.input_count + 1) / 2;
        u32 n = count - i < lacking ? count - i : lacking;
        for (u32 k = 0; k < n; ++k) append_word(words[i + k]);
        i += n;
        if (mdec.input_count >= mdec.expected_halfwords) execute_command();
    }
    return i;
}

int mdec_dma_read_ready() { return output_pending() ? 1 : 0; }

u32 mdec_dma_read_word() { return read_data(true); }

u32 mdec_dma_read_words(u32* buffer, u32 count) {
    if (!buffer || !output_pending()) return 0;
    // Whole words in one copy (the output bytes are in guest order), then
    // the last, partial word through the single-word path.
    const u32 whole = (mdec.output_size - mdec.output_pos) / 4;
    u32 n = count < whole ? count : whole;
    std::memcpy(buffer, mdec.output_buffer + mdec.output_pos, static_cast<size_t>(n) * 4);
    mdec.output_pos += n * 4;
    mdec.dma_out_words += n;
    if (mdec.output_pos >= mdec.output_size) mdec.output_pos = mdec.output_size = 0;
    while (n < count && output_pending()) buffer[n++] = read_data(false);
    return n;
}

// --- Queries and debug view -------------------------------------------------------

u32 mdec_get_decode_count() { return g_mdec_decode_count; }

int mdec_recently_active(u32 n) {
    u64 now = psx_cycle_count;
    u64 stamp = static_cast<u64>(mdec_last_color_decode_cycle);
    if (now < stamp) return 0;
    return now - stamp <= static_cast<u64>(n) * k_cycles_per_hundredth + k_cycles_per_hundredth / 2 ? 1 : 0;
}

i64 mdec_color_age_cycles() {
    i64 stamp = mdec_last_color_decode_cycle;
    if (stamp == k_no_color_decode) return -1;
    u64 now = psx_cycle_count;
    if (stamp < 0 || static_cast<u64>(stamp) > now) return -1;
    return static_cast<i64>(now - static_cast<u64>(stamp));
}

void mdec_debug_get_state(MdecDebugState* out) {
    if (!out) return;
    const u32 v[21] = {mdec.command,          mdec.expected_halfwords, mdec.input_count,     mdec.output_size,
                       mdec.output_pos,       mdec.output_depth,       mdec.output_signed,   mdec.output_bit15,
                       mdec.busy,             mdec.input_full,         mdec.enable_dma_in,   mdec.enable_dma_out,
                       mdec.last_status,      mdec.decode_macroblocks, mdec.decode_blocks,   mdec.decode_stop_reason,
                       mdec.decode_input_pos, mdec.decode_input_end,   mdec.dma_in_words,    mdec.dma_out_words,
                       mdec.dma_read_underflows};
    std::memcpy(out->values, v, sizeof v);
}

u32 mdec_debug_get_event_total() { return 0; }
u32 mdec_debug_copy_events(u32, u32, void*, u32) { return 0; }
void mdec_debug_clear() {}
void mdec_debug_dma_in_start(u32) {}
void mdec_debug_dma_out_start(u32) {}
void mdec_debug_dma_in_end(u32, u32 words) { mdec.dma_in_words += words; }
void mdec_debug_dma_out_end(u32, u32) {}

// --- Snapshot ---------------------------------------------------------------------

static inline void put32(u8* p, u32 v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}
static inline u32 get32(const u8* p) {
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 | static_cast<u32>(p[3]) << 24;
}

u32 mdec_snapshot_bytes() {
    u64 n = static_cast<u64>(k_snapshot_header) + 2ull * mdec.input_count + mdec.output_size;
    return n > 0xFFFFFFFFull ? 0 : static_cast<u32>(n);
}

void mdec_snapshot_write(u8* buffer) {
    if (!buffer || mdec_snapshot_bytes() == 0) return;
    const u32 words[15] = {k_snapshot_version,      mdec.command,          mdec.expected_halfwords, mdec.last_status,
                           mdec.decode_macroblocks, mdec.decode_blocks,    mdec.decode_stop_reason, mdec.decode_input_pos,
                           mdec.decode_input_end,   mdec.dma_in_words,     mdec.dma_out_words,      mdec.dma_read_underflows,
                           mdec.output_pos,         0,                     0};
    for (int i = 0; i < 15; ++i) put32(buffer + 4 * i, words[i]);
    const u8 flags[8] = {mdec.output_bit15, mdec.output_signed, mdec.output_depth,  mdec.current_block,
                         mdec.busy,         mdec.input_full,    mdec.enable_dma_in, mdec.enable_dma_out};
    std::memcpy(buffer + 60, flags, 8);
    std::memcpy(buffer + 68, mdec.quant_luma, 64);
    std::memcpy(buffer + 132, mdec.quant_chroma, 64);
    for (int i = 0; i < 64; ++i) {
        u16 h = static_cast<u16>(mdec.idct_matrix[i]);
        buffer[196 + 2 * i] = static_cast<u8>(h);
        buffer[197 + 2 * i] = static_cast<u8>(h >> 8);
    }
    put32(buffer + 324, mdec.input_count);
    put32(buffer + 328, mdec.output_size);
    u64 age = static_cast<u64>(mdec_color_age_cycles());
    put32(buffer + 332, static_cast<u32>(age));
    put32(buffer + 336, static_cast<u32>(age >> 32));
    u8* p = buffer + k_snapshot_header;
    for (u32 i = 0; i < mdec.input_count; ++i) {
        u16 h = mdec.input_buffer ? static_cast<u16>(mdec.input_buffer[i]) : 0;
        p[2 * i] = static_cast<u8>(h);
        p[2 * i + 1] = static_cast<u8>(h >> 8);
    }
    p += 2 * static_cast<size_t>(mdec.input_count);
    if (mdec.output_size) std::memcpy(p, mdec.output_buffer, mdec.output_size);
}

// A body is refused unless its counts fit the data present, its flags hold
// values the registers can, and a command still collecting parameters asks
// for exactly what its command word does and has not all of them yet: a
// restored command then never runs on halfwords that were not written (an
// IDCT matrix needs all 64) nor writes past the input buffer.
int mdec_snapshot_validate(const u8* data, u32 length) {
    if (!data || length < k_snapshot_header) return 0;
    u32 version = get32(data);
    if (version != 1 && version != 2) return 0;
    u32 n = get32(data + 324), m = get32(data + 328), pos = get32(data + 48);
    if (n > k_snapshot_max_input || m > k_snapshot_max_output || m < pos) return 0;
    if (static_cast<u64>(length) - k_snapshot_header < static_cast<u64>(m) + 2ull * n) return 0;
    const u8 flag_max[8] = {1, 1, 3, 7, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i)
        if (data[60 + i] > flag_max[i]) return 0;
    const u32 expected = get32(data + 8);
    if (data[64]) {
        if (expected == 0 || expected != expected_for(get32(data + 4)) || n >= expected) return 0;
    } else if (expected != 0) {
        return 0;
    }
    return 1;
}

int mdec_snapshot_read(const u8* data, u32 length) {
    if (!mdec_snapshot_validate(data, length)) return 0;
    const u32 version = get32(data);
    const u32 n = get32(data + 324), m = get32(data + 328);
    const u32 expected = get32(data + 8);
    const bool busy = data[64] != 0;
    // Room first, so that a failed allocation changes nothing.
    u32 need_in = n ? n : 1;
    if (busy && expected > need_in) need_in = expected;
    if (!ensure_input_capacity(need_in) || !ensure_output_capacity(m ? m : 1)) return 0;
    mdec.command = get32(data + 4);
    mdec.expected_halfwords = expected;
    mdec.last_status = get32(data + 12);
    mdec.decode_macroblocks = get32(data + 16);
    mdec.decode_blocks = get32(data + 20);
    mdec.decode_stop_reason = get32(data + 24);
    mdec.decode_input_pos = get32(data + 28);
    mdec.decode_input_end = get32(data + 32);
    mdec.dma_in_words = get32(data + 36);
    mdec.dma_out_words = get32(data + 40);
    mdec.dma_read_underflows = get32(data + 44);
    mdec.output_pos = get32(data + 48);
    mdec.output_bit15 = data[60];
    mdec.output_signed = data[61];
    mdec.output_depth = data[62];
    mdec.current_block = data[63];
    mdec.busy = busy ? 1 : 0;
    mdec.input_full = data[65];
    mdec.enable_dma_in = data[66];
    mdec.enable_dma_out = data[67];
    std::memcpy(mdec.quant_luma, data + 68, 64);
    std::memcpy(mdec.quant_chroma, data + 132, 64);
    for (int i = 0; i < 64; ++i)
        mdec.idct_matrix[i] = static_cast<i16>(static_cast<u16>(data[196 + 2 * i] | data[197 + 2 * i] << 8));
    idct_matrix_changed();
    mdec.input_count = n;
    mdec.output_size = m;
    const u8* p = data + k_snapshot_header;
    for (u32 i = 0; i < n; ++i) mdec.input_buffer[i] = static_cast<i16>(static_cast<u16>(p[2 * i] | p[2 * i + 1] << 8));
    p += 2 * static_cast<size_t>(n);
    if (m) std::memcpy(mdec.output_buffer, p, m);
    const i64 age = static_cast<i64>(static_cast<u64>(get32(data + 332)) | static_cast<u64>(get32(data + 336)) << 32);
    const u64 now = psx_cycle_count;
    if (age < 0 || (version == 1 && age == 1000)) mdec_last_color_decode_cycle = k_no_color_decode;
    else if (static_cast<u64>(age) > now) mdec_last_color_decode_cycle = k_no_color_decode;
    else mdec_last_color_decode_cycle = static_cast<i64>(now - static_cast<u64>(age));
    return 1;
}
