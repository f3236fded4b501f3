// The item box page's input step through the dispatcher with its callees
// as recording stubs (the item-under-cursor routine computes its byte as
// the menu screen does): the cursor and its wraps at capacities 6 and 8,
// leaving, the exchange with icon slots, and the scroll steps of 15, 15,
// 5 and 5 frames with a held key, START during a step.
#include <gmock/gmock.h>

#include <vector>

#include "runtime/core/compiled_unit.h"
#include "runtime/core/dispatch_table.h"
#include "generated/game/units/game_item_frame.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace gitem;

constexpr u32 kStep = 0x8002D140u;
constexpr u32 kItemLo = 0x8002CD78u, kItemHi = 0x8002FD7Cu;
constexpr u32 kSound = 0x800523E4u, kUnderCursor = 0x800560FCu, kIconUpload = 0x8005A8E4u;
constexpr u32 kCompact = 0x8002CA54u, kBoxIcon = 0x8005A954u, kCursor = 0x80055F34u, kText = 0x80034A08u;
constexpr u32 kMode = 0x800B8C08u, kCode = 0x800B8C0Bu, kBoxIndex = 0x800B8C0Cu, kOffset = 0x800B8C05u;
constexpr u32 kList = 0x800C8784u, kBox = 0x800C8724u;

struct Box {
    GuestHarness h;
    void put8(u32 a, u32 v) {
        const u8 x = static_cast<u8>(v);
        h.write_ram(a, &x, 1);
    }
    void put16(u32 a, u32 v) {
        const u16 x = static_cast<u16>(v);
        h.write_ram(a, &x, 2);
    }
    u32 u8at(u32 a) {
        u8 x;
        h.read_ram(a, &x, 1);
        return x;
    }
    Box(u32 capacity, u32 mode) {
        h.load_text(kItemLo, std::vector<u8>(kItemHi - kItemLo, 0));
        for (u32 fn : {kSound, kIconUpload, kCompact, kBoxIcon, kCursor, kText}) h.stub(fn);
        h.stub(kUnderCursor, [this](CPUState&) {
            const u32 k = ((u8at(kCode) >> 1) - 4u) & 0xFFu;
            put8(0x800B8C03u, k < u8at(0x800C8667u) ? u8at(kList + 2u * k) : 0u);
        });
        h.write_word(0x800BAC20u, kList);
        put8(0x800B8C02u, capacity);
        put8(kMode, mode);
        put8(kCode, 8);
        for (u32 id = 1; id <= 20; ++id) put8(0x8008E8A4u + 4u * (id - 1u) + 1u, 100u + id);
    }
    // One frame with the raw pressed, raw held and mapped pressed words.
    u32 frame(u32 pressed, u32 held = 0, u32 mapped = 0, RunReport* out = nullptr) {
        put16(0x800CF850u, pressed);
        put16(0x800CF84Cu, held);
        put16(0x800C8682u, mapped);
        RunReport r = h.call(kStep, {});
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        if (out) *out = r;
        return h.cpu().gpr[V0];
    }
};

std::vector<u32> sounds(const RunReport& r) {
    std::vector<u32> out;
    for (const GuestCall& c : r.calls)
        if (c.target == kSound) out.push_back(c.args[0] * 100u + c.args[1]);
    return out;
}

TEST(GameItemBox, CursorWrapsByCapacity) {
    struct Case {
        u32 capacity, code, pressed, after;
    } cases[] = {
        {6, 4, 0x1000, 16},  {6, 6, 0x1000, 18}, {6, 16, 0x4000, 4}, {6, 18, 0x4000, 6},
        {8, 4, 0x1000, 20},  {8, 22, 0x4000, 6}, {6, 10, 0x1000, 6}, {6, 4, 0x2000, 4},
        {6, 8, 0xA000, 10},  {6, 8, 0x5000, 4},  {6, 8, 0x3000, 6},
    };
    for (const Case& k : cases) {
        Box b(k.capacity, 1);
        b.put8(kCode, k.code);
        RunReport r;
        EXPECT_EQ(b.frame(k.pressed, 0, 0, &r), 0u);
        EXPECT_EQ(b.u8at(kCode), k.after) << k.capacity << " " << k.code << " " << k.pressed;
        EXPECT_EQ(sounds(r), std::vector<u32>{304});
    }
}

TEST(GameItemBox, LeavingAndEnteringModeTwo) {
    Box b(6, 0);
    b.put8(kBoxIndex, 9);
    RunReport r;
    EXPECT_EQ(b.frame(0), 0u);  // opening: mode 1, box index 0
    EXPECT_EQ(b.u8at(kMode), 1u);
    EXPECT_EQ(b.u8at(kBoxIndex), 0u);
    EXPECT_EQ(b.frame(0, 0, 0x4000, &r), 0u);  // confirm on a list cell
    EXPECT_EQ(b.u8at(kMode), 2u);
    EXPECT_EQ(b.frame(0, 0, 0x4000, &r), 0u);  // nothing on either side: nothing
    EXPECT_TRUE(sounds(r).empty());
    EXPECT_EQ(b.frame(0, 0, 0x8000, &r), 0u);
    EXPECT_EQ(b.u8at(kMode), 1u);
    b.put8(kCode, 4);
    EXPECT_EQ(b.frame(0, 0, 0x4000, &r), 1u);  // confirm on the leave cell
    EXPECT_EQ(sounds(r), std::vector<u32>{306});
    EXPECT_EQ(b.frame(0, 0, 0x8000, &r), 1u);
    EXPECT_EQ(sounds(r), std::vector<u32>{305});
}

TEST(GameItemBox, ExchangeIntoAnEmptyCell) {
    Box b(6, 2);
    b.put8(0x800C8667u, 2);
    b.put8(kList, 3);
    b.put8(kList + 2u, 5);
    b.put8(0x800BAC3Au, 0x03);
    b.put8(kCode, 16);  // cell index 4
    b.put8(kBoxIndex, 10);
    b.put8(kBox + 20u, 9);
    b.put8(kBox + 21u, 2);
    b.put8(0x800C8689u, 5);  // the selected entry is the one exchanged
    RunReport r;
    b.frame(0, 0, 0x4000, &r);
    EXPECT_EQ(b.u8at(kList + 8u), 9u);
    EXPECT_EQ(b.u8at(kList + 9u), 2u);
    EXPECT_EQ(b.u8at(kBox + 20u), 0u);
    EXPECT_EQ(b.u8at(0x800BAD00u + 4u), 2u);
    EXPECT_EQ(b.u8at(0x800BAC3Au), 0x07u);
    EXPECT_EQ(b.u8at(0x800C8689u), 0u);
    EXPECT_EQ(b.u8at(kMode), 1u);
    std::vector<u32> order;
    for (const GuestCall& c : r.calls) order.push_back(c.target);
    EXPECT_EQ(order, (std::vector<u32>{kSound, kIconUpload, kCompact, kUnderCursor, kCursor, kText}));
    EXPECT_EQ(r.calls[1].args[0], 108u);
    EXPECT_EQ(r.calls[1].args[1], 2u);
    EXPECT_EQ(r.calls[1].args[2], 0x801D10ECu);
}

TEST(GameItemBox, HeldScrollStepsOfFifteenThenFive) {
    Box b(6, 2);
    b.put8(kBoxIndex, 46);
    b.put8(kBox + 2u * 47u, 7);
    b.put8(kBox, 4);
    std::vector<u32> lengths;
    u32 frames = 0;
    RunReport r;
    b.frame(0x4000, 0x4000, 0, &r);  // the press starts the first step
    EXPECT_EQ(sounds(r), std::vector<u32>{233});
    EXPECT_EQ(r.calls[1].target, kBoxIcon);
    EXPECT_EQ(r.calls[1].args[1], 7u);
    frames = 1;
    while (lengths.size() < 4 && frames < 200) {
        if (b.u8at(kMode) == 2) {
            lengths.push_back(frames);
            frames = 0;
            if (lengths.size() == 4) break;
        }
        b.frame(0, 0x4000);
        ++frames;
    }
    EXPECT_THAT(lengths, testing::ElementsAre(15u, 15u, 5u, 5u));
    EXPECT_EQ(b.u8at(kBoxIndex), 2u);  // 46 down four entries, 47 wrapping to 0
    // START during a step leaves at once.
    b.frame(0, 0x4000);
    EXPECT_EQ(b.u8at(kMode), 3u);
    EXPECT_EQ(b.frame(0x0800, 0x4000), 1u);
    EXPECT_EQ(b.u8at(kMode), 3u);
}

TEST(GameItemBox, UpFromZeroWrapsAtOnce) {
    Box b(6, 2);
    b.put8(kBoxIndex, 0);
    b.put8(kBox + 2u * 47u, 7);
    RunReport r;
    b.frame(0x1000, 0x1000, 0, &r);
    EXPECT_EQ(b.u8at(kBoxIndex), 47u);
    EXPECT_EQ(b.u8at(kOffset), 14u);
    EXPECT_EQ(r.calls[1].args[1], 7u);
}

}  // namespace
