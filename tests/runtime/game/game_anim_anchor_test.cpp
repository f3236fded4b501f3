// The anchor vector of the designated key through the dispatcher: held
// keys step back (to the list's last key before key 0), backwards
// counting, truncating record geometry, and the key counter left as found.
#include <gmock/gmock.h>

#include <vector>

#include "runtime/core/compiled_unit.h"
#include "generated/game/units/game_item_frame.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace gitem;

constexpr u32 kAnchor = 0x8002FEC0u;
constexpr u32 kAnimLo = 0x8002FD7Cu, kAnimHi = 0x80031294u;
constexpr u32 kActor = 0x80100000u;
constexpr u32 kKeyframes = 0x80102000u;
constexpr u32 kAnims = 0x80103000u;

struct Anchor {
    GuestHarness h;
    void put8(u32 a, u32 v) {
        const u8 x = static_cast<u8>(v);
        h.write_ram(a, &x, 1);
    }
    void put16(u32 a, u32 v) {
        const u16 x = static_cast<u16>(v);
        h.write_ram(a, &x, 2);
    }
    u32 u16at(u32 a) {
        u16 x;
        h.read_ram(a, &x, 2);
        return x;
    }
    // FrameRecords of `bytes` bytes from `first`; record f's vector is
    // (1000 + f, 2000 + f, 3000 + f). Animation 1: five keys showing
    // FrameRecords 10 + position.
    Anchor(u32 offset_field, u32 first, u32 bytes) {
        h.load_text(kAnimLo, std::vector<u8>(kAnimHi - kAnimLo, 0));
        h.write_word(kCurrentActor, kActor);
        for (u32 f = 0; f < 16; ++f)
            for (u32 c = 0; c < 3; ++c) put16(kKeyframes + first + bytes * f + 6u + 2u * c, 1000u * (c + 1) + f);
        put16(kKeyframes + 2u, offset_field);  // over record 0 when the records start in front
        put16(kKeyframes + 6u, bytes);
        put16(kAnims + 4u, 5);
        put16(kAnims + 6u, 0x22);
        for (u32 k = 0; k < 5; ++k) put16(kAnims + 0x20u + 4u * k, 10u + k);
        put8(kActor + kActAnim, 1);
    }
    // The FrameRecord the result names (-1 when the vector is inconsistent).
    int run(u32 key, u32 hold, u32 direction) {
        put8(kActor + kActKey, key);
        put8(kActor + kActHold, hold);
        RunReport r = h.call(kAnchor, {kActor, kKeyframes, kAnims, direction});
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        u8 after;
        h.read_ram(kActor + kActKey, &after, 1);
        EXPECT_EQ(after, key);
        const u32 f = u16at(0x1F8003C8u) - 1000u;
        if (u16at(0x1F8003CAu) != 2000u + f || u16at(0x1F8003CCu) != 3000u + f) return -1;
        return static_cast<int>(f) - 10;
    }
};

TEST(GameAnimAnchor, DesignatedKeyPosition) {
    struct Case {
        u32 key, hold, direction;
        int position;
    } cases[] = {
        {2, 3, 0, 1},      // held: the key last applied
        {0, 2, 0, 4},      // held at key 0: the list's last key
        {0, 1, 0, 0},      // not held
        {1, 0, 1, 3},      // counted from the end: 5 - 1 - 1
        {1, 0, 0x100, 1},  // only the direction's low byte counts
    };
    for (const Case& k : cases) {
        Anchor a(16, 16, 24);
        EXPECT_EQ(a.run(k.key, k.hold, k.direction), k.position) << k.key << "/" << k.hold << "/" << k.direction;
    }
}

TEST(GameAnimAnchor, RecordGeometryTruncates) {
    // -6 is used as -4 and 10 as 8; 31 bytes give 15 halfwords.
    struct Case {
        u32 field, first, bytes;
    } cases[] = {{0xFFFA, 0xFFFFFFFCu, 24}, {10, 8, 24}, {16, 16, 31}};
    for (const Case& k : cases) {
        Anchor a(k.field, k.first, k.bytes == 31 ? 30 : k.bytes);
        a.put16(kKeyframes + 6u, k.bytes);
        EXPECT_EQ(a.run(2, 0, 0), 2) << k.field << "/" << k.bytes;
    }
}

}  // namespace
