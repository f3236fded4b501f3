// CRC-32 and SHA-256 helpers. The CRC tables are built once, under a once-only guard,
// so threads may use the helpers at the same time.
#include "runtime/cdrom/digest.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include <sys/stat.h>

static uint32_t s_table8[8][256];
static std::once_flag s_table_once;

static void crc_build_tables() {
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        s_table8[0][i] = c;
    }
    for (int t = 1; t < 8; ++t)
        for (uint32_t i = 0; i < 256; ++i) {
            const uint32_t prev = s_table8[t - 1][i];
            s_table8[t][i] = (prev >> 8) ^ s_table8[0][prev & 0xFFu];
        }
}

uint32_t crc32_update(uint32_t v, const void* data, size_t size) {
    std::call_once(s_table_once, crc_build_tables);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (!p) return v;
    while (size >= 8) {
        v = s_table8[7][(v ^ p[0]) & 0xFFu] ^ s_table8[6][((v >> 8) ^ p[1]) & 0xFFu] ^
            s_table8[5][((v >> 16) ^ p[2]) & 0xFFu] ^ s_table8[4][(v >> 24) ^ p[3]] ^ s_table8[3][p[4]] ^
            s_table8[2][p[5]] ^ s_table8[1][p[6]] ^ s_table8[0][p[7]];
        p += 8;
        size -= 8;
    }
    while (size--) v = (v >> 8) ^ s_table8[0][(v ^ *p++) & 0xFFu];
    return v;
}

uint32_t crc32_compute(const void* data, size_t size) { return ~crc32_update(0xFFFFFFFFu, data, size); }

// --- SHA-256 ----------------------------------------------------------------------

static constexpr uint32_t k_sha_k[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

static inline uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

static void sha_compress(uint32_t st[8], const uint8_t* block) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = (uint32_t(block[4 * i]) << 24) | (uint32_t(block[4 * i + 1]) << 16) | (uint32_t(block[4 * i + 2]) << 8) |
               uint32_t(block[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = st[0], b = st[1], c = st[2], d = st[3], e = st[4], f = st[5], g = st[6], h = st[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t S1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
        const uint32_t ch = (e & f) ^ (~e & g);
        const uint32_t t1 = h + S1 + ch + k_sha_k[i] + w[i];
        const uint32_t S0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
        const uint32_t mj = (a & b) ^ (a & c) ^ (b & c);
        const uint32_t t2 = S0 + mj;
        h = g; g = f; f = e; e = d + t1; d = c; c = b; b = a; a = t1 + t2;
    }
    st[0] += a; st[1] += b; st[2] += c; st[3] += d; st[4] += e; st[5] += f; st[6] += g; st[7] += h;
}

void psx_sha256_init(PsxSha256Ctx* ctx) {
    static constexpr uint32_t init[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::memcpy(ctx->state, init, sizeof init);
    ctx->total_bytes = 0;
    ctx->buffered = 0;
}

void psx_sha256_update(PsxSha256Ctx* ctx, const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (!p || size == 0) return;
    ctx->total_bytes += size;
    if (ctx->buffered) {
        const size_t take = std::min<size_t>(64 - ctx->buffered, size);
        std::memcpy(ctx->buffer + ctx->buffered, p, take);
        ctx->buffered += take;
        p += take;
        size -= take;
        if (ctx->buffered < 64) return;
        sha_compress(ctx->state, ctx->buffer);
        ctx->buffered = 0;
    }
    while (size >= 64) {
        sha_compress(ctx->state, p);
        p += 64;
        size -= 64;
    }
    if (size) std::memcpy(ctx->buffer, p, size);
    ctx->buffered = size;
}

void psx_sha256_final(PsxSha256Ctx* ctx, uint8_t out[32]) {
    uint8_t tail[128] = {};
    const size_t n = static_cast<size_t>(ctx->buffered);
    std::memcpy(tail, ctx->buffer, n);
    tail[n] = 0x80;
    const size_t blocks = n <= 55 ? 1 : 2;
    const uint64_t bits = ctx->total_bytes * 8u;
    for (int i = 0; i < 8; ++i) tail[blocks * 64 - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
    for (size_t b = 0; b < blocks; ++b) sha_compress(ctx->state, tail + 64 * b);
    for (int i = 0; i < 8; ++i) {
        out[4 * i] = static_cast<uint8_t>(ctx->state[i] >> 24);
        out[4 * i + 1] = static_cast<uint8_t>(ctx->state[i] >> 16);
        out[4 * i + 2] = static_cast<uint8_t>(ctx->state[i] >> 8);
        out[4 * i + 3] = static_cast<uint8_t>(ctx->state[i]);
    }
}

void psx_sha256_compute(const void* data, size_t size, uint8_t out[32]) {
    PsxSha256Ctx ctx;
    psx_sha256_init(&ctx);
    psx_sha256_update(&ctx, data, size);
    psx_sha256_final(&ctx, out);
}

// There is no platform hash provider here: the built-in SHA-256 reads the file in 1 MiB pieces.
int psx_sha256_file(const std::string& path, uint8_t out[32]) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 1;  // never a FIFO or a device
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 1;
    std::vector<uint8_t> buf(1u << 20);
    PsxSha256Ctx ctx;
    psx_sha256_init(&ctx);
    for (;;) {
        const size_t got = std::fread(buf.data(), 1, buf.size(), f);
        psx_sha256_update(&ctx, buf.data(), got);
        if (got < buf.size()) break;
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return 2;
    psx_sha256_final(&ctx, out);
    return 0;
}

std::string psx_digest_hex(const uint8_t* bytes, size_t size) {
    static const char k_hex[] = "0123456789abcdef";
    std::string s;
    s.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        s.push_back(k_hex[bytes[i] >> 4]);
        s.push_back(k_hex[bytes[i] & 15]);
    }
    return s;
}
