// Raw DEFLATE decompression (RFC 1951) bounded by the size the archive
// declares: any input that would run out, exceed or fall short of that size,
// or use an invalid code, fails.
#include <cstring>

#include "features/mods/archive/zip_reader.h"

namespace CorvaneV4 {
namespace {

const std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const std::uint16_t kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                     193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const std::uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
const std::uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct BitReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;  // byte
    unsigned bit = 0;     // next bit inside data[pos]

    bool bits(unsigned n, std::uint32_t& out) {
        out = 0;
        for (unsigned i = 0; i < n; ++i) {
            if (pos >= size) return false;
            out |= static_cast<std::uint32_t>((data[pos] >> bit) & 1u) << i;
            if (++bit == 8) {
                bit = 0;
                ++pos;
            }
        }
        return true;
    }
    void align() {
        if (bit) {
            bit = 0;
            ++pos;
        }
    }
};

bool decode(BitReader& in, const DeflateHuffman& h, std::uint16_t& symbol) {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= 15; ++len) {
        std::uint32_t b = 0;
        if (!in.bits(1, b)) return false;
        code |= static_cast<int>(b);
        const int count = h.counts[len];
        if (code - count < first) {
            symbol = h.symbols[static_cast<std::size_t>(index + (code - first))];
            return true;
        }
        index += count;
        first += count;
        first <<= 1;
        code <<= 1;
    }
    return false;
}

bool inflate_block(BitReader& in, const DeflateHuffman& lit, const DeflateHuffman& dist, std::size_t expected,
                   std::vector<std::uint8_t>& out) {
    for (;;) {
        std::uint16_t sym = 0;
        if (!decode(in, lit, sym)) return false;
        if (sym < 256) {
            if (out.size() >= expected) return false;
            out.push_back(static_cast<std::uint8_t>(sym));
            continue;
        }
        if (sym == 256) return true;
        if (sym > 285) return false;
        std::uint32_t extra = 0;
        if (!in.bits(kLengthExtra[sym - 257], extra)) return false;
        const std::size_t length = kLengthBase[sym - 257] + extra;
        std::uint16_t dsym = 0;
        if (!decode(in, dist, dsym) || dsym > 29) return false;
        if (!in.bits(kDistExtra[dsym], extra)) return false;
        const std::size_t distance = kDistBase[dsym] + extra;
        if (distance > out.size() || length > expected - out.size()) return false;
        for (std::size_t i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
    }
}

bool dynamic_tables(BitReader& in, DeflateHuffman& lit, DeflateHuffman& dist) {
    std::uint32_t hlit = 0, hdist = 0, hclen = 0;
    if (!in.bits(5, hlit) || !in.bits(5, hdist) || !in.bits(4, hclen)) return false;
    const std::size_t nlit = hlit + 257, ndist = hdist + 1;
    std::uint8_t cl[19] = {};
    for (std::uint32_t i = 0; i < hclen + 4; ++i) {
        std::uint32_t v = 0;
        if (!in.bits(3, v)) return false;
        cl[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(v);
    }
    DeflateHuffman clh;
    if (!build_huffman(cl, 19, clh)) return false;
    std::uint8_t lengths[320] = {};
    std::size_t n = 0;
    while (n < nlit + ndist) {
        std::uint16_t sym = 0;
        if (!decode(in, clh, sym)) return false;
        if (sym < 16) {
            lengths[n++] = static_cast<std::uint8_t>(sym);
            continue;
        }
        std::uint32_t rep = 0;
        std::uint8_t value = 0;
        if (sym == 16) {
            if (n == 0 || !in.bits(2, rep)) return false;
            value = lengths[n - 1];
            rep += 3;
        } else if (sym == 17) {
            if (!in.bits(3, rep)) return false;
            rep += 3;
        } else {
            if (!in.bits(7, rep)) return false;
            rep += 11;
        }
        if (n + rep > nlit + ndist) return false;
        std::memset(lengths + n, value, rep);
        n += rep;
    }
    return build_huffman(lengths, nlit, lit) && build_huffman(lengths + nlit, ndist, dist);
}

}  // namespace

bool build_huffman(const std::uint8_t* lengths, std::size_t count, DeflateHuffman& out) {
    out = DeflateHuffman{};
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (lengths[i] > 15) return false;
        out.counts[lengths[i]]++;
        if (lengths[i]) any = true;
    }
    if (!any) return false;
    int left = 1;
    for (int len = 1; len <= 15; ++len) {
        left <<= 1;
        left -= out.counts[len];
        if (left < 0) return false;
    }
    for (int len = 1; len <= 15; ++len)
        for (std::size_t i = 0; i < count; ++i)
            if (lengths[i] == len) out.symbols.push_back(static_cast<std::uint16_t>(i));
    return true;
}

bool inflate_deflate(const std::uint8_t* data, std::size_t size, std::size_t expected, std::vector<std::uint8_t>& out) {
    out.clear();
    out.reserve(expected);
    BitReader in{data, size};
    for (;;) {
        std::uint32_t final = 0, type = 0;
        if (!in.bits(1, final) || !in.bits(2, type)) return false;
        if (type == 0) {
            in.align();
            if (in.pos + 4 > in.size) return false;
            const std::uint32_t len = data[in.pos] | data[in.pos + 1] << 8;
            const std::uint32_t nlen = data[in.pos + 2] | data[in.pos + 3] << 8;
            in.pos += 4;
            if ((len ^ 0xFFFFu) != nlen || len > expected - out.size() || len > in.size - in.pos) return false;
            out.insert(out.end(), data + in.pos, data + in.pos + len);
            in.pos += len;
        } else if (type == 1) {
            static DeflateHuffman lit, dist;
            static const bool built = [] {
                std::uint8_t l[288], d[32];
                for (int i = 0; i < 288; ++i) l[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
                std::memset(d, 5, sizeof d);
                return build_huffman(l, 288, lit) && build_huffman(d, 32, dist);
            }();
            if (!built || !inflate_block(in, lit, dist, expected, out)) return false;
        } else if (type == 2) {
            DeflateHuffman lit, dist;
            if (!dynamic_tables(in, lit, dist) || !inflate_block(in, lit, dist, expected, out)) return false;
        } else {
            return false;
        }
        if (final) return out.size() == expected;
    }
}

}  // namespace CorvaneV4
