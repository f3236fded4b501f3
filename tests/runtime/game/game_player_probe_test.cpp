// The trigger probes through the dispatcher with the real box test, the
// vector turn stubbed (facing 0 keeps the offset (600, 0); facing 1024
// turns it to (0, -600)) and logging handlers in a planted handler table.
#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <string>

#include "game_task_fixture.h"

namespace gtasktest {
namespace {

constexpr u32 kFrameProbe = 0x80038DE0u, kActionProbe = 0x80038FB4u;
constexpr u32 kBoxes = 0x80110000u;       // one 16-byte box area per slot
constexpr u32 kHandlers = 0x80120000u;    // handler of kind k at kHandlers + 16 k
constexpr u32 kActor = 0x80130000u;       // the current actor record
constexpr u32 kObject = 0x80131000u;      // a room object record

u32 slot(u32 n) { return kTriggerSlot0 + kTriggerSlotBytes * n; }

struct Probes : Unit {
    struct Hit {
        u32 kind, slot;
        bool operator==(const Hit&) const = default;
    };
    std::vector<Hit> hits;
    std::map<u32, u32> result;                      // v0 by kind
    std::map<u32, std::function<void()>> effect;    // side effect by kind
    Probes() {
        h.stub(kFnTurnVector, [this](CPUState& c) {
            if ((c.gpr[A0] & 0xFFFu) == 1024u) {
                put_half(h, kProbeOffset, 0);
                put_half(h, kProbeOffset + 4u, static_cast<u32>(-600));
            }
        });
        for (u32 k = 1; k < 8; ++k) {
            h.write_word(kTriggerHandlerTable + 4u * k, kHandlers + 16u * k);
            h.stub(kHandlers + 16u * k, [this, k](CPUState& c) {
                hits.push_back({k, c.gpr[A0]});
                c.gpr[V0] = result.count(k) ? result[k] : 0u;
                if (effect.count(k)) effect[k]();
            });
        }
        h.write_word(kCurrentActorPointer, kActor);
        put_byte(h, kActor + 3u, 0xFF);
        h.write_word(kTriggerListEnd, slot(0));
        player(1000, 2000, 0);
    }
    void player(u32 x, u32 z, u32 facing) {
        h.write_word(kPlayerActor + kActorX, x);
        h.write_word(kPlayerActor + kActorZ, z);
        put_half(h, kPlayerActor + kActorFacing, facing);
    }
    // A trigger in slot n with a box (x0, z0, w, d); the list end raised to it.
    void trigger(u32 n, u32 kind, u32 flags, u32 x0, u32 z0, u32 w, u32 d) {
        put_byte(h, slot(n) + kTrigKind, kind);
        put_byte(h, slot(n) + kTrigFlags, flags);
        const u32 box = kBoxes + 16u * n;
        h.write_word(slot(n) + kTrigBox, box);
        put_half(h, box, x0);
        put_half(h, box + 2u, z0);
        put_half(h, box + 4u, w);
        put_half(h, box + 6u, d);
        if (h.read_word(kTriggerListEnd) < slot(n)) h.write_word(kTriggerListEnd, slot(n));
    }
    u32 frame(u32 record, u32 mask) {
        hits.clear();
        return call(kFrameProbe, {record, mask});
    }
    u32 action() {
        hits.clear();
        return call(kActionProbe);
    }
    u32 ahead() { return h.read_word(kTriggerHitAhead) & 0xFFu; }
    u32 own() { return (h.read_word(kTriggerHitAhead) >> 8) & 0xFFu; }
};

using Hits = std::vector<Probes::Hit>;

TEST(GamePlayerProbe, EmptyListAfterResetCallsNothing) {
    Probes p;
    EXPECT_EQ(p.frame(kPlayerActor, 1), 0u);
    EXPECT_EQ(p.action(), 0u);
    EXPECT_TRUE(p.hits.empty());
    EXPECT_EQ(p.h.read_word(kCurrentActorPointer), kActor);
    u8 b;
    p.h.read_ram(kActor + 3u, &b, 1);
    EXPECT_EQ(b, 0xDFu);  // bit 0x20 cleared by the frame probe
}

TEST(GamePlayerProbe, PointAheadAndOwnPosition) {
    struct Case {
        const char* what;
        u32 facing, flags, mask;
        u32 x0, z0;     // box of 10 x 10
        u32 n;          // slot
        u32 want_ahead, want_own;
        bool called;
    };
    // The player at (1000, 2000): ahead is (1600, 2000) at facing 0, (1000, 1400) at 1024.
    const Case cases[] = {
        {"ahead at facing 0, slot 0", 0, 1, 1, 1600, 1995, 0, 1, 0, true},
        {"ahead on the far edge, slot 23", 0, 1, 1, 1590, 1990, 23, 24, 0, true},
        {"turned ahead", 1024, 1, 1, 995, 1400, 5, 6, 0, true},
        {"one past the box", 0, 1, 1, 1589, 1990, 2, 0, 0, false},
        {"mask not met", 0, 4, 1, 1600, 1995, 2, 0, 0, false},
        {"action triggers are not the frame probe's", 0, 0x81, 1, 1600, 1995, 2, 0, 0, false},
        {"own position of the tested record", 0, 0x44, 4, 500, 700, 3, 0, 4, true},
        {"own flag: the point ahead is not tested", 0, 0x41, 1, 1600, 1995, 3, 0, 0, false},
        {"object pass without own flag tests ahead of the player", 0, 4, 4, 1600, 1995, 1, 2, 0, true},
    };
    for (const Case& c : cases) {
        Probes p;
        p.player(1000, 2000, c.facing);
        p.h.write_word(kObject + kActorX, 505);
        p.h.write_word(kObject + kActorZ, 700);
        p.trigger(c.n, 3, c.flags, c.x0, c.z0, 10, 10);
        p.result[3] = 0x55;
        const u32 v = p.frame(kObject, c.mask);
        EXPECT_EQ(p.ahead(), c.want_ahead) << c.what;
        EXPECT_EQ(p.own(), c.want_own) << c.what;
        EXPECT_EQ(p.hits, (c.called ? Hits{{3, slot(c.n)}} : Hits{})) << c.what;
        EXPECT_EQ(v, c.called ? 0x55u : 0u) << c.what;
    }
}

TEST(GamePlayerProbe, FrameProbeTakesEveryHitActionProbeTheFirst) {
    Probes p;
    p.trigger(1, 2, 0x81, 1590, 1990, 20, 20);
    p.trigger(4, 5, 0x81, 1595, 1995, 20, 20);
    p.trigger(6, 3, 0x01, 1590, 1990, 20, 20);
    p.trigger(7, 4, 0x01, 1590, 1990, 20, 20);
    p.result[2] = 0;  // armed a sequence but reports no action
    p.result[3] = 11;
    p.result[4] = 22;
    EXPECT_EQ(p.frame(kPlayerActor, 1), 22u);
    EXPECT_EQ(p.hits, (Hits{{3, slot(6)}, {4, slot(7)}}));
    EXPECT_EQ(p.ahead(), 8u);
    EXPECT_EQ(p.action(), 0u);
    EXPECT_EQ(p.hits, (Hits{{2, slot(1)}}));
    EXPECT_EQ(p.ahead(), 2u);
    // Bit 0 clear: never the action probe's.
    put_byte(p.h, slot(1) + kTrigFlags, 0x80);
    put_byte(p.h, slot(4) + kTrigFlags, 0x80);
    EXPECT_EQ(p.action(), 0u);
    EXPECT_TRUE(p.hits.empty());
}

TEST(GamePlayerProbe, HandlersMayMoveTheEndAndEmptySlots) {
    {
        Probes p;  // raised mid-walk: the same walk reaches the new last slot
        p.trigger(0, 3, 1, 1590, 1990, 20, 20);
        p.trigger(9, 4, 1, 1590, 1990, 20, 20);
        p.h.write_word(kTriggerListEnd, slot(0));
        p.effect[3] = [&p] { p.h.write_word(kTriggerListEnd, slot(9)); };
        p.frame(kPlayerActor, 1);
        EXPECT_EQ(p.hits, (Hits{{3, slot(0)}, {4, slot(9)}}));
    }
    {
        Probes p;  // lowered below the next slot: the walk ends after this one
        p.trigger(2, 3, 1, 1590, 1990, 20, 20);
        p.trigger(3, 4, 1, 1590, 1990, 20, 20);
        p.effect[3] = [&p] { p.h.write_word(kTriggerListEnd, slot(2) + 4u); };
        p.frame(kPlayerActor, 1);
        EXPECT_EQ(p.hits, (Hits{{3, slot(2)}}));
    }
    {
        Probes p;  // a handler empties its own slot: later walks skip it
        p.trigger(0, 3, 1, 1590, 1990, 20, 20);
        p.trigger(1, 4, 1, 1590, 1990, 20, 20);
        p.effect[3] = [&p] { put_byte(p.h, slot(0) + kTrigKind, 0); };
        p.frame(kPlayerActor, 1);
        EXPECT_EQ(p.hits, (Hits{{3, slot(0)}, {4, slot(1)}}));
        p.frame(kPlayerActor, 1);
        EXPECT_EQ(p.hits, (Hits{{4, slot(1)}}));
    }
}

}  // namespace
}  // namespace gtasktest
