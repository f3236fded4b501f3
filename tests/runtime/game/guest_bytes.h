// Byte, halfword and word access to guest memory: free functions on a
// harness, and a mix-in for a fixture that holds its harness as `h`.
#pragma once

#include "tests/harness/guest_harness.h"

namespace gametest {

// The same accesses on a harness passed in.
inline void set8(harness::GuestHarness& h, u32 a, u32 v) {
    const u8 b = static_cast<u8>(v);
    h.write_ram(a, &b, 1);
}
inline void set16(harness::GuestHarness& h, u32 a, u32 v) {
    const u8 b[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
    h.write_ram(a, b, 2);
}
inline u32 get8(harness::GuestHarness& h, u32 a) {
    u8 b;
    h.read_ram(a, &b, 1);
    return b;
}
inline u32 get16(harness::GuestHarness& h, u32 a) {
    u8 b[2];
    h.read_ram(a, b, 2);
    return b[0] | static_cast<u32>(b[1]) << 8;
}

template <class Fixture>
struct GuestBytes {
    void put8(u32 a, u32 v) {
        const u8 b = static_cast<u8>(v);
        self().h.write_ram(a, &b, 1);
    }
    void put16(u32 a, u32 v) {
        const u8 b[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
        self().h.write_ram(a, b, 2);
    }
    u32 get8(u32 a) {
        u8 b;
        self().h.read_ram(a, &b, 1);
        return b;
    }
    u32 get16(u32 a) {
        u8 b[2];
        self().h.read_ram(a, b, 2);
        return b[0] | (b[1] << 8u);
    }
    u32 word(u32 a) {
        u8 b[4];
        self().h.read_ram(a, b, 4);
        return b[0] | (b[1] << 8u) | (b[2] << 16u) | (static_cast<u32>(b[3]) << 24u);
    }

private:
    Fixture& self() { return static_cast<Fixture&>(*this); }
};

}  // namespace gametest
