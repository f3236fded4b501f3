// Shared set-up of the tests of the game's geometry unit: the constant
// tables of the game's data, built here from their formulas, and guest
// matrix records.
#pragma once
#include <cmath>
#include <cstring>

#include "runtime/core/gte.h"
#include "sdk_fixture.h"

namespace geomtest {

using namespace sdktest;

constexpr double kPi = 3.14159265358979323846;
constexpr u32 kSineTable = 0x800A76DCu;
constexpr u32 kCordicTable = 0x800A7EE0u;
constexpr u32 kSinCosTable = 0x800A8550u;
constexpr u32 kSqrtTable = 0x800A7F20u;
constexpr u32 kRsqrtTable = 0x800A80B4u;

inline i32 table_sin(int i) { return static_cast<i32>(std::lround(4096.0 * std::sin(2.0 * kPi * i / 4096.0))); }
inline i32 table_cos(int i) { return static_cast<i32>(std::lround(4096.0 * std::cos(2.0 * kPi * i / 4096.0))); }

// The quarter-wave sine table (1,025 halfwords), the CORDIC angle table
// (angle of tangent 2^-i, 4096 per turn) and the packed sine/cosine table.
inline void plant_tables(GuestHarness& h) {
    for (int i = 0; i <= 1024; ++i) {
        const u16 v = static_cast<u16>(table_sin(i));
        h.write_ram(kSineTable + 2u * i, &v, 2);
    }
    for (int i = 0; i < 14; ++i)
        h.write_word(kCordicTable + 4u * i,
                     static_cast<u32>(std::lround(std::atan(std::ldexp(1.0, -i)) * 4096.0 / (2.0 * kPi))));
    for (int m = 64; m < 256; ++m) {
        const u16 root = static_cast<u16>(std::lround(512.0 * std::sqrt(m)));
        const u16 recip = static_cast<u16>(std::lround(32768.0 / std::sqrt(m)));
        h.write_ram(kSqrtTable + 2u * (m - 64), &root, 2);
        h.write_ram(kRsqrtTable + 2u * (m - 64), &recip, 2);
    }
    for (int i = 0; i < 4096; ++i)
        h.write_word(kSinCosTable + 4u * i,
                     static_cast<u16>(table_sin(i)) | (static_cast<u32>(static_cast<u16>(table_cos(i))) << 16));
}

inline void prepare(GuestHarness& h) {
    load(h);
    plant_tables(h);
}

// A guest matrix record.
struct Mat {
    i16 m[9] = {};
    u16 pad = 0;
    i32 t[3] = {};
};
static_assert(sizeof(Mat) == 32);

inline void put(GuestHarness& h, u32 addr, const Mat& m) { h.write_ram(addr, &m, sizeof m); }
inline Mat get(GuestHarness& h, u32 addr) {
    Mat m;
    h.read_ram(addr, &m, sizeof m);
    return m;
}
inline void put_words(GuestHarness& h, u32 addr, std::initializer_list<u32> words) {
    for (u32 w : words) {
        h.write_word(addr, w);
        addr += 4;
    }
}

// A small deterministic generator for test values.
struct Lcg {
    u32 s;
    u32 next() {
        s = s * 1664525u + 1013904223u;
        return s;
    }
    i16 elem(int range) { return static_cast<i16>(static_cast<i32>(next() >> 8) % range); }
};

inline i32 floor12(i64 v) { return static_cast<i32>(v >> 12); }
inline i32 clamp16(i64 v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : static_cast<i32>(v); }

}  // namespace geomtest
