// The facing-ray report over the room's marked collision boxes, with the
// turn and the debug-text print stubbed and the real intercepts and cross
// product.
#include <gmock/gmock.h>

#include <array>

#include "game_low_fixture.h"

namespace gamelowtest {
namespace {

constexpr u32 kRay = 0x80014500u, kPrint = 0x80062728u;
constexpr u32 kRoomData = 0x800CAB10u, kRoom = 0x80150000u, kHeader = 0x80150100u, kList = 0x80150200u;
constexpr u32 kMarkNeg = 0x8001000Cu, kMarkPos = 0x80010028u, kCrossing = 0x80010014u, kFace = 0x8001001Cu;

struct Box {
    u16 x_max, z_max, x_min, z_min;
    bool marked;
};

using Print = std::array<u32, 3>;

struct Ray {
    GuestHarness h;
    std::vector<Print> prints;
    Ray(u32 facing, const std::vector<Box>& boxes) {
        prepare(h);
        turn_stub(h);
        // Only the arguments each format takes: none for a marker, the index
        // for the face line, index and crossing for the crossing line.
        h.stub(kPrint, [this](CPUState& c) {
            const u32 f = c.gpr[A0];
            prints.push_back({f, f == kCrossing || f == kFace ? c.gpr[A1] : 0u, f == kCrossing ? c.gpr[A2] : 0u});
        });
        put_actor(h, kPlayer, 0, 0, 800, 800);
        put16(h, kPlayer + kFacing, facing);
        h.write_word(kRoomData, kRoom);
        h.write_word(kRoom + 76, kHeader);
        h.write_word(kHeader + 12, kList);
        h.write_word(kHeader + 16, kList + 12u * static_cast<u32>(boxes.size()));
        for (size_t i = 0; i < boxes.size(); ++i) {
            const u32 r = kList + 12u * static_cast<u32>(i);
            put16(h, r + 0, boxes[i].x_max);
            put16(h, r + 2, boxes[i].z_max);
            put16(h, r + 4, boxes[i].x_min);
            put16(h, r + 6, boxes[i].z_min);
            put16(h, r + 10, boxes[i].marked ? 0x0300u : 0x0200u);
        }
    }
};

TEST(FacingRay, EmptyListPrintsNothing) {
    Ray t(0, {});
    const RunReport r = t.h.call(kRay, {});
    expect_returned(r);
    EXPECT_TRUE(t.prints.empty());
    EXPECT_EQ(shalf(t.h, kSpShort), 50);
}

// The player at (100, 100) in eighths, facing along +x: box 0 is crossed
// on its face x = Xm, box 1 is unmarked, box 2 lies beyond the line's
// reach of its face, box 3 gives s = 0 and a crossing at the face's end.
TEST(FacingRay, MarkedBoxesWithTheirIndices) {
    Ray t(0, {Box{2400, 1600, 1600, 0, true}, Box{2400, 1600, 1600, 0, false}, Box{400, 3200, 0, 2400, true},
              Box{2400, 800, 1600, 0, true}});
    const RunReport r = t.h.call(kRay, {});
    expect_returned(r);
    EXPECT_EQ(t.prints, (std::vector<Print>{Print{kMarkPos, 0, 0}, Print{kCrossing, 0, 100}, Print{kFace, 0, 0},
                                            Print{kMarkPos, 0, 0}, Print{kCrossing, 2, 100},
                                            Print{kMarkPos, 0, 0}, Print{kCrossing, 3, 100}}));
}

// Facing a quarter turn: P = (0, -50); the z intercept divides by the
// replaced P.x = 1.
TEST(FacingRay, ZeroComponentReplaced) {
    Ray t(1024, {Box{2400, 1600, 1600, 0, true}, Box{2400, 1600, 1600, 1200, true}});
    const RunReport r = t.h.call(kRay, {});
    expect_returned(r);
    EXPECT_EQ(shalf(t.h, kSpShort), 1);
    EXPECT_EQ(shalf(t.h, kSpShort + 4), -50);
    // Box 1: the player below its centre on both axes (q = 3), corner
    // (200, 150): s = 0 * 50 - (-50) * 100 > 0; face z = Zm = 150, x
    // crossing P.x * 50 / P.z + px = 1 * 50 / -50 + 100 = 99; Xm < 99 fails.
    EXPECT_EQ(t.prints, (std::vector<Print>{Print{kMarkPos, 0, 0}, Print{kCrossing, 0, static_cast<u32>(-4900)},
                                            Print{kMarkPos, 0, 0}, Print{kCrossing, 1, 99}}));
}

}  // namespace
}  // namespace gamelowtest
