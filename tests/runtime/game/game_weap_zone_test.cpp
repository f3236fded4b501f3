// The height zone of the player's part chain, with recording stand-ins for
// the rotation and matrix products (the last one leaves the chain end's y
// in the scratchpad matrix): the limit pairs by item and type, the equal
// and crossed limits, item 10 and the 16-bit wrap of a limit.
#include <gmock/gmock.h>

#include <vector>

#include "game_rent_fixture.h"

namespace grenttest {
namespace {

constexpr u32 kZone = 0x800426A4u;
constexpr u32 kRotation = 0x8006D234u, kMatMul = 0x80067C68u, kMatMulInPlace = 0x80067D80u;
constexpr u32 kPlayer = 0x800C5124u, kParts = 0x80150000u, kTable = 0x80091344u;

TEST(PlayerHeightZone, ZonesByItemAndLimits) {
    struct Case {
        const char* what;
        u8 type, item;
        i32 y;       // player y
        i32 end_y;   // the chain end's world y
        u16 row[4];  // the limit row of the type: A low, A high, B low, B high
        u32 zone;
    };
    const Case cases[] = {
        {"pair B, below", 0, 2, 1000, 899, {0, 0, 0xFF9C, 100}, 0x80},
        {"pair B, equal to the low limit", 0, 2, 1000, 900, {0, 0, 0xFF9C, 100}, 0x40},
        {"pair B, equal to the high limit", 0, 2, 1000, 1100, {0, 0, 0xFF9C, 100}, 0x40},
        {"pair B, above", 0, 5, 1000, 1101, {0, 0, 0xFF9C, 100}, 0x20},
        {"item 3 uses pair A", 1, 3, 0, 60, {50, 70, 0, 0}, 0x40},
        {"item 6 uses pair A", 1, 6, 0, 71, {50, 70, 0, 0}, 0x20},
        {"crossed limits: above wins", 0, 7, 0, 60, {80, 40, 0, 0}, 0x20},
        {"item 10 keeps the middle", 0, 10, 0, -5000, {0, 0, 0, 0}, 0x40},
        {"a limit past 32767 wraps", 0, 1, 32760, 0, {0, 0, 8, 9}, 0x20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuestHarness h;
        prepare(h);
        h.write_word(0x800CAB14u, kPlayer);
        h.write_word(kPlayer + 152, kParts);
        put8(h, kPlayer, 0xFF);
        put8(h, kPlayer + 1, c.type);
        put8(h, kPlayer + 2, c.item);
        h.write_word(kPlayer + 56, static_cast<u32>(c.y));
        for (u32 i = 0; i < 4; ++i) put16(h, kTable + 8 * (c.type & 1u) + 2 * i, c.row[i]);
        h.stub(kRotation);
        h.stub(kMatMul);
        h.stub(kMatMulInPlace, [&h, &c](CPUState& cpu) {
            if (cpu.gpr[A1] == kParts + 11 * 124 + 36) h.write_word(0x1F8003F8u, static_cast<u32>(c.end_y));
        });
        const RunReport r = h.call(kZone);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        EXPECT_EQ(byte(h, kPlayer), 0x1Fu | c.zone);
        std::vector<u32> got;
        for (const GuestCall& g : r.calls) got.push_back(g.args[1]);
        EXPECT_EQ(got, (std::vector<u32>{kPlayer + 32, kParts + 36, kParts + 9 * 124 + 36, kParts + 10 * 124 + 36,
                                         kParts + 11 * 124 + 36}));
        EXPECT_EQ(r.calls[0].args[0], kPlayer + 114);
        EXPECT_EQ(r.calls[1].args[2], 0x1F8003E0u);
    }
}

}  // namespace
}  // namespace grenttest
