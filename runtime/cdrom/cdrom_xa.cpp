// XA-ADPCM decoder, resampler and CD volume matrix.
#include "runtime/cdrom/cdrom_xa.h"

namespace {
constexpr i32 k_k0[4] = {0, 60, 115, 98};
constexpr i32 k_k1[4] = {0, 0, -52, -55};
constexpr int k_groups = 18;
constexpr int k_group_bytes = 128;
constexpr int k_words = 28;
}  // namespace

static i16 clamp16(i32 v) { return static_cast<i16>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v)); }

// Decodes 28 samples of sound unit u of a group into out[stride * i].
static void decode_unit(const u8* group, int u, i32 hist[2], i16* out, int stride) {
    const u8 param = group[4 + u];
    const int shift = 12 - (param & 0x0F) > 0 ? 12 - (param & 0x0F) : 0;
    const int f = (param >> 4) & 3;
    for (int i = 0; i < k_words; ++i) {
        const u8 byte = group[16 + 4 * i + u / 2];
        const int nib = (u & 1) ? byte >> 4 : byte & 0x0F;
        const i32 sn = static_cast<i32>(nib << 28) >> 28;  // sign-extend 4 bits
        i32 s = static_cast<i32>(static_cast<u32>(sn) << shift);
        s += (hist[0] * k_k0[f] + hist[1] * k_k1[f] + 32) >> 6;
        const i16 c = clamp16(s);
        hist[1] = hist[0];
        hist[0] = c;
        out[stride * i] = c;
    }
}

int cd_xa_decode_sector(const u8* raw, bool stereo, i32 hist_l[2], i32 hist_r[2], i16* frames) {
    int n = 0;
    for (int g = 0; g < k_groups; ++g) {
        const u8* group = raw + 24 + g * k_group_bytes;
        if (stereo) {
            for (int k = 0; k < 4; ++k) {
                decode_unit(group, 2 * k, hist_l, frames + 2 * n, 2);
                decode_unit(group, 2 * k + 1, hist_r, frames + 2 * n + 1, 2);
                n += k_words;
            }
        } else {
            for (int u = 0; u < 8; ++u) {
                decode_unit(group, u, hist_l, frames + 2 * n, 2);
                for (int i = 0; i < k_words; ++i) frames[2 * (n + i) + 1] = frames[2 * (n + i)];
                n += k_words;
            }
        }
    }
    if (!stereo) {
        hist_r[0] = hist_l[0];
        hist_r[1] = hist_l[1];
    }
    return n;
}

int cd_xa_resample(const i16* in, int count, int source_rate, i16* out) {
    if (count <= 0) return 0;
    int p = 0, phase = 0, n = 0;
    while (n < CD_XA_MAX_RESAMPLED) {
        const int q = p + 1 < count ? p + 1 : p;
        for (int c = 0; c < 2; ++c) {
            const i32 a = in[2 * p + c], b = in[2 * q + c];
            // 64 bits: a full-scale step times the phase does not fit in 32.
            out[2 * n + c] = static_cast<i16>(a + static_cast<i64>(b - a) * phase / 44100);
        }
        ++n;
        phase += source_rate;
        if (phase >= 44100) {
            phase -= 44100;
            ++p;
        }
        if (p >= count) break;
    }
    return n;
}

void cd_apply_volume(i16* frames, int count, const u8 vol[4]) {
    if (vol[0] == 0x80 && vol[1] == 0 && vol[2] == 0 && vol[3] == 0x80) return;
    for (int i = 0; i < count; ++i) {
        const i32 l = frames[2 * i], r = frames[2 * i + 1];
        frames[2 * i] = clamp16(((l * vol[0]) >> 7) + ((r * vol[2]) >> 7));
        frames[2 * i + 1] = clamp16(((l * vol[1]) >> 7) + ((r * vol[3]) >> 7));
    }
}
