// SPU-ADPCM sample banks for SPU tests: a looping sine encoded block by
// block with the filter and shift of smallest error.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/core/types.h"

namespace adpcm_test {

// SPU-ADPCM encoding of one block: the filter and shift with the smallest
// error, decoded with the console's arithmetic so the history stays exact.
inline constexpr int kFilters[4][2] = {{0, 0}, {60, 0}, {115, -52}, {98, -55}};
inline void encode_block(const double* x, int h1, int h2, u8 flags, u8* out) {
    double best = 1e300;
    for (int f = 0; f < 4; ++f)
        for (int shift = 0; shift <= 12; ++shift) {
            u8 blk[16] = {static_cast<u8>(f << 4 | shift), flags};
            int s1 = h1, s2 = h2;
            double err = 0;
            for (int i = 0; i < 28; ++i) {
                const int p = (kFilters[f][0] * s1 + kFilters[f][1] * s2 + 32) >> 6;
                const int n = std::clamp(static_cast<int>(std::lround((x[i] - p) * (1 << shift) / 4096.0)), -8, 7);
                const int v = std::clamp(((n * 4096) >> shift) + p, -32768, 32767);
                err += (x[i] - v) * (x[i] - v);
                s2 = s1;
                s1 = v;
                blk[2 + i / 2] |= static_cast<u8>((n & 0xF) << (4 * (i & 1)));
            }
            if (err < best) {
                best = err;
                std::memcpy(out, blk, 16);
            }
        }
}

// A sine of 56 samples a period at 3/4 of full scale, looping over `periods` periods.
inline std::vector<u8> sine_bank(u32 periods) {
    const u32 blocks = 2 * periods;
    std::vector<u8> b(16 * blocks, 0);
    int h1 = 0, h2 = 0;
    for (u32 i = 0; i < blocks; ++i) {
        double x[28];
        for (int k = 0; k < 28; ++k) x[k] = 24576.0 * std::sin(2 * M_PI * (28.0 * i + k) / 56.0);
        encode_block(x, h1, h2, static_cast<u8>(i == 0 ? 0x04 : (i + 1 == blocks ? 0x03 : 0x00)), &b[16 * i]);
        const u8* blk = &b[16 * i];  // decoded again for the exact history
        const int f = blk[0] >> 4, shift = blk[0] & 0xF;
        int a = h1, c = h2;
        for (int k = 0; k < 28; ++k) {
            const int n = (((blk[2 + k / 2] >> (4 * (k & 1))) & 0xF) ^ 8) - 8;
            const int p = (kFilters[f][0] * a + kFilters[f][1] * c + 32) >> 6;
            const int v = std::clamp(((n * 4096) >> shift) + p, -32768, 32767);
            c = a;
            a = v;
        }
        h1 = a, h2 = c;
    }
    return b;
}

}  // namespace adpcm_test
