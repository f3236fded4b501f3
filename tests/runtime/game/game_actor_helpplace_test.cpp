// Root-motion placement, the side, facing and pad queries, the sight
// cycle and the proximity test through the dispatcher, callees stubbed.
#include <gmock/gmock.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "game_actor_rows.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

enum : u32 { V0 = 2, A0 = 4, A1 = 5, A2 = 6, A3 = 7, SP = 29 };

constexpr u32 kCurrentActor = 0x800CAB14u, kActor = 0x80100000u;

struct Place {
    GuestHarness h;
    Place() {
        h.load_text(0x8005B000u, std::vector<u8>(0x4000u, 0));
        h.cpu().gpr[SP] = GuestHarness::kStackTop;
        h.write_word(kCurrentActor, kActor);
    }
    RunReport run(u32 fn, std::vector<u32> args = {}) {
        RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        return r;
    }
    void put16(u32 a, u32 v) {
        const u16 x = static_cast<u16>(v);
        h.write_ram(a, &x, 2);
    }
    void put8(u32 a, u32 v) {
        const u8 x = static_cast<u8>(v);
        h.write_ram(a, &x, 1);
    }
    u32 u16at(u32 a) {
        u16 v;
        h.read_ram(a, &v, 2);
        return v;
    }
    u32 u8at(u32 a) {
        u8 v;
        h.read_ram(a, &v, 1);
        return v;
    }
};

TEST(GameActorHelpPlace, AnchorPlusTurnedOffset) {
    struct Case {
        u32 ax, az;
        i16 turned[3];
        i32 x, z;
    } cases[] = {{100, 200, {5, 77, -9}, 105, 191}, {0xFFFF, 0, {1, 0, -1}, 65536, -1}, {40, 50, {0, 0, 0}, 40, 50}};
    for (const Case& k : cases) {
        Place p;
        p.put16(kActor + 198, k.ax);
        p.put16(kActor + 200, k.az);
        p.put16(kActor + 116, 0x0123);
        p.h.write_word(kActor + 56, 0x5555u);
        std::vector<u32> angle;
        p.h.stub(0x8002FEC0u, [&](CPUState& c) {
            EXPECT_EQ(c.gpr[A3], 0u);
            EXPECT_EQ(c.gpr[A1], 0x11u);
        });
        p.h.stub(0x8006D754u, [&](CPUState& c) { angle.push_back(c.gpr[A0]); });
        p.h.stub(0x8006CB54u, [&](CPUState& c) { p.h.write_ram(c.gpr[A2], k.turned, 6); });
        p.run(0x8005CFB4u, {kActor, 0x11, 0x22});
        EXPECT_EQ(angle, std::vector<u32>{0x123u});
        EXPECT_EQ(static_cast<i32>(p.h.read_word(kActor + 52)), k.x);
        EXPECT_EQ(static_cast<i32>(p.h.read_word(kActor + 60)), k.z);
        EXPECT_EQ(p.h.read_word(kActor + 56), 0x5555u);
        EXPECT_EQ(static_cast<i32>(p.h.cpu().gpr[V0]), k.z);
    }
}

TEST(GameActorHelpPlace, FacingAlikeAndPad) {
    struct Case {
        u32 mine, other, alike;
    } cases[] = {{100, 100, 1}, {100, 1124, 0}, {1124, 100, 1}, {0, 3072, 1}, {0, 2048, 0}, {904, 5000, 1}};
    for (const Case& k : cases) {
        Place p;
        p.put16(kActor + 116, k.mine);
        p.put16(0x80100400u + 116, k.other);
        p.run(0x8005D1B4u, {0x80100400u});
        EXPECT_EQ(p.h.cpu().gpr[V0], k.alike) << k.mine << "/" << k.other;
    }
    for (auto [pressed, kept] : std::vector<std::pair<u32, u32>>{{0x0F0F, 0}, {0x1000, 0x1000}, {0xFFFF, 0xF0F0}}) {
        Place p;
        p.put16(0x800CF850u, pressed);
        p.run(0x8005D08Cu);
        EXPECT_EQ(p.h.cpu().gpr[V0], kept);
    }
}

TEST(GameActorHelpPlace, SideOfTheActor) {
    for (i32 y : {-1, 0, 5}) {
        Place p;
        p.put16(kActor + 116, 3000);
        p.h.write_word(kActor + 52, 10);
        p.h.write_word(kActor + 60, 20);
        p.h.write_word(0x80010934u, 4096);
        p.h.write_word(0x80101000u, 15);
        p.h.write_word(0x80101008u, 5);
        std::vector<u32> angle;
        p.h.stub(0x8006D754u, [&](CPUState& c) { angle.push_back(c.gpr[A0]); });
        p.h.stub(0x8006C644u, [&](CPUState& c) {
            u32 v;
            p.h.read_ram(c.gpr[A1], &v, 4);
            EXPECT_EQ(v, 4096u);
            EXPECT_EQ(c.gpr[A1], c.gpr[A2]);
        });
        p.h.stub(0x8006CFE0u, [&](CPUState& c) {
            i32 d[3];
            p.h.read_ram(c.gpr[A0], d, 12);
            EXPECT_EQ(d[0], 5);
            EXPECT_EQ(d[1], 0);
            EXPECT_EQ(d[2], -15);
            p.h.write_word(c.gpr[A2] + 4u, static_cast<u32>(y));
        });
        p.run(0x8005D09Cu, {0x80101000u});
        EXPECT_EQ(angle, std::vector<u32>{4024u});
        EXPECT_EQ(p.h.cpu().gpr[V0], y < 0 ? 1u : 0u);
    }
}

TEST(GameActorHelpSight, SixteenCallCycle) {
    struct Case {
        std::vector<u32> misses;  // the sector-and-wall results of the four samples
        u32 verdict;
    } cases[] = {{{0, 0, 0, 0}, 1}, {{0, 0, 1, 0}, 0}, {{1, 0, 0, 0}, 0}};
    for (const Case& k : cases) {
        Place p;
        p.put8(kActor + 356, 0xC0);
        p.put16(kActor + 358, 0x1111);
        p.put16(kActor + 360, 0x2222);
        p.h.write_word(0x800C5158u, 70000);
        p.h.write_word(0x800C5160u, 0xFFFFFFFEu);
        std::deque<u32> misses(k.misses.begin(), k.misses.end());
        std::vector<u32> lists;
        p.h.stub(0x8005CB08u, [&](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], 1512u);
            EXPECT_EQ(c.gpr[A1], 0x800C5158u);
            lists.push_back(p.u8at(kActor + 356) & 0x1Fu);
            c.gpr[V0] = misses.front();
            misses.pop_front();
        });
        for (u32 call = 1; call <= 17; ++call) {
            RunReport r = p.run(0x8005E498u);
            const u32 want = call == 4 ? k.verdict : 2u;
            EXPECT_EQ(p.h.cpu().gpr[V0], want) << call;
            EXPECT_EQ(r.calls.size(), call <= 4 || call == 17 ? 1u : 0u) << call;
            EXPECT_EQ(p.u8at(kActor + 356) & 0xC0u, 0xC0u);
            if (call == 4) {
                EXPECT_EQ(p.u8at(kActor + 356) & 0x20u, 0u);
            }
            if (call == 16) {
                EXPECT_EQ(p.u8at(kActor + 356), 0xC0u);
            }
            if (call == 16) misses.push_back(0);
        }
        EXPECT_EQ(lists, (std::vector<u32>{0, 1, 2, 3, 0}));
        EXPECT_EQ(p.u16at(kActor + 358), k.verdict ? 4464u : 0x1111u);
        EXPECT_EQ(p.u16at(kActor + 360), k.verdict ? 0xFFFEu : 0x2222u);
    }
    // A phase of 16..30 resets at once.
    Place p;
    p.put8(kActor + 356, 0x5E);
    p.run(0x8005E498u);
    EXPECT_EQ(p.u8at(kActor + 356), 0x40u);
    EXPECT_EQ(p.h.cpu().gpr[V0], 2u);
}

TEST(GameActorHelpSight, ProximitySquare) {
    struct Case {
        u32 h;
        i32 qx, qz;
        u32 inside;
    } cases[] = {
        {10, 1010, 2000, 1}, {10, 990, 2010, 1}, {10, 1011, 2000, 0}, {10, 1000, 1989, 0},
        {0, 1000, 2000, 1},  {0, 1001, 2000, 0}, {0xFFFF, 1000, 2000, 0}, {0x10005, 1005, 1995, 1},
    };
    for (const Case& k : cases) {
        Place p;
        p.h.write_word(0x80101000u, 7);
        p.h.write_word(0x80101004u, 8);
        p.h.write_word(0x80101008u, 9);
        p.h.write_word(0x80102000u, static_cast<u32>(k.qx));
        p.h.write_word(0x80102008u, static_cast<u32>(k.qz));
        p.h.stub(0x80067C68u, [&](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], 0x80103000u);
            EXPECT_EQ(c.gpr[A1], 0x1F8003E0u);
            EXPECT_EQ(p.h.read_word(0x1F8003F4u), 7u);
            EXPECT_EQ(p.h.read_word(0x1F8003FCu), 9u);
            p.h.write_word(c.gpr[A2] + 20u, 1000);
            p.h.write_word(c.gpr[A2] + 28u, 2000);
        });
        p.run(0x8005E5C8u, {0x80103000u, 0x80101000u, k.h, 0x80102000u});
        EXPECT_EQ(p.h.cpu().gpr[V0], k.inside) << k.h << " " << k.qx << " " << k.qz;
    }
}

}  // namespace

namespace {

TEST(GameActorHelpBox, AllFourListsAndTheQuadrantList) {
    for (u32 hit : {0u, 1u}) {
        Place p;
        p.h.write_word(kActor + 52, 100);
        p.h.write_word(kActor + 56, 5);
        p.h.write_word(kActor + 60, 300);
        p.h.write_word(0x80101000u, 150);
        p.h.write_word(0x80101004u, 0);
        p.h.write_word(0x80101008u, 250);
        std::vector<u32> lists;
        std::vector<i32> d(3);
        p.h.stub(0x800507F0u, [&](CPUState& c) {
            lists.push_back(c.gpr[A1]);
            p.h.read_ram(c.gpr[A0], d.data(), 12);
            c.gpr[V0] = lists.size() == 1 ? hit : 0u;
        });
        p.run(0x8005DA90u, {0x80101000u});
        EXPECT_EQ(lists, (std::vector<u32>{3, 2, 1, 0}));
        EXPECT_EQ(d, (std::vector<i32>{50, -5, -50}));
        EXPECT_EQ(p.h.cpu().gpr[V0], hit);
    }
    for (u32 quadrant : {0u, 3u}) {
        Place p;
        p.h.write_word(0x800CAB10u, 0x80104000u);
        p.h.write_word(0x80104000u + 76u, 0x80105000u);
        p.put16(0x80105000u, 0xFFF6);  // split x -10
        p.put16(0x80105002u, 40);
        p.h.write_word(0x1F8003C8u, 0xFFFFFFFFu);
        p.h.stub(0x8004F9C4u, [&](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], 0x80101000u);
            EXPECT_EQ(c.gpr[A1], 0x1F8003C8u);
            EXPECT_EQ(c.gpr[A2], 0xFFFFFFF6u);
            EXPECT_EQ(c.gpr[A3], 40u);
            EXPECT_EQ(p.h.read_word(0x1F8003C8u), 0u);
            c.gpr[V0] = 0x100u | quadrant;
        });
        std::vector<u32> lists;
        p.h.stub(0x800507F0u, [&](CPUState& c) {
            lists.push_back(c.gpr[A1]);
            c.gpr[V0] = 0x101u;
        });
        p.run(0x8005D9DCu, {0x80101000u});
        EXPECT_EQ(lists, std::vector<u32>{quadrant});
        EXPECT_EQ(p.h.cpu().gpr[V0], 1u);
        EXPECT_EQ(p.h.read_word(0x1F800004u), 0x101u);
    }
}

}  // namespace

namespace {

TEST(GameActorHelpSwarm, VertexDriftDrawsOneNumberPerVertex) {
    const u32 part = 0x80104000u, model = 0x80105000u, verts = 0x80106000u;
    {
    Place p;
    p.h.write_word(part + 20, model);
    p.h.write_word(model + 0, verts);
    p.h.write_word(model + 4, 4);
    const i16 ys[4] = {10, 32760, -5, 7};
    for (u32 k = 0; k < 4; ++k) p.put16(verts + 8 * k + 2, static_cast<u16>(ys[k]));
    p.put16(verts + 8 * 4 + 2, 99);
    std::deque<u32> numbers = {0x10, 0x20, 0x0F, 0x7FF1};
    p.h.stub(0x8005FD28u, [&](CPUState& c) {
        c.gpr[V0] = numbers.front();
        numbers.pop_front();
    });
    RunReport r = p.run(0x8005D8CCu, {part});
    EXPECT_EQ(r.calls.size(), 4u);
    EXPECT_EQ(static_cast<i16>(p.u16at(verts + 2)), 40);
    EXPECT_EQ(static_cast<i16>(p.u16at(verts + 10)), -32746);
    EXPECT_EQ(static_cast<i16>(p.u16at(verts + 18)), -5);
    EXPECT_EQ(static_cast<i16>(p.u16at(verts + 26)), 7);
    EXPECT_EQ(p.u16at(verts + 34), 99u);
    }
    Place z;
    z.h.write_word(part + 20, model);
    z.h.stub(0x8005FD28u);
    EXPECT_TRUE(z.run(0x8005D8CCu, {part}).calls.empty());
}

TEST(GameActorHelpSwarm, TextureScrollFollowsTheList) {
    struct Case {
        std::vector<u16> list;
        u32 buffer;
        std::vector<u32> scrolled;
    } cases[] = {{{0, 2, 65535}, 0, {0, 2}}, {{2, 0, 65535}, 1, {2}}, {{1, 3, 9}, 1, {1, 3}}};
    for (const Case& k : cases) {
        Place p;
        const u32 part = 0x80104000u, model = 0x80105000u, area = 0x80106000u;
        p.h.write_word(part + 20, model);
        p.h.write_word(part + 24, area);
        p.h.write_word(model + 20, 4);
        p.put8(0x800C3010u, k.buffer);
        p.h.write_ram(0x8009568Cu, k.list.data(), static_cast<u32>(2 * k.list.size()));
        for (u32 t = 0; t < 4; ++t)
            for (u32 b = 0; b < 2; ++b)
                for (u32 u : {12u, 24u, 36u}) p.put8(area + 8 + 80 * t + 40 * b + u, 255);
        p.run(0x8005D948u, {part});
        for (u32 t = 0; t < 4; ++t) {
            const bool on = std::find(k.scrolled.begin(), k.scrolled.end(), t) != k.scrolled.end();
            for (u32 b = 0; b < 2; ++b)
                for (u32 u : {12u, 24u, 36u})
                    EXPECT_EQ(p.u8at(area + 8 + 80 * t + 40 * b + u), on && b == k.buffer ? 1u : 255u) << t << b << u;
        }
    }
}

TEST(GameActorHelpSwarm, SpawnerLaysOutTheMembers) {
    Place p;
    const u32 parts = 0x80104000u, objects = 0x80105000u, out = 0x80106000u, work = 0x80110000u;
    for (u32 w = 0; w < 99; ++w) p.h.write_word(kActor + 4 * w, 0x01010101u * w);
    p.h.write_word(kActor + 152, parts);
    p.h.write_word(parts + 20, objects);
    p.h.write_word(kActor + 52, 1234);
    p.put16(kActor + 116, 0xFF80);
    p.put16(kActor + 194, 77);
    p.h.write_word(0x800CAB1Cu, work);
    std::vector<u32> linked, built;
    p.h.stub(0x80069504u, [&](CPUState& c) {
        linked.push_back(c.gpr[A0]);
        EXPECT_EQ(c.gpr[A2], 0u);
        p.h.write_word(c.gpr[A1] + 8, c.gpr[A0]);
        p.h.write_word(c.gpr[A1], 0);
    });
    p.h.stub(0x80069520u, [&](CPUState& c) {
        built.push_back(c.gpr[A1]);
        p.h.write_word(c.gpr[A0] + 12, c.gpr[A1]);
        c.gpr[V0] = c.gpr[A1] + 100;
    });
    std::deque<u32> numbers = {4, 5, 8};
    p.h.stub(0x8005FD28u, [&](CPUState& c) {
        c.gpr[V0] = numbers.front();
        numbers.pop_front();
    });
    RunReport r = p.run(0x8005DC2Cu, {0x103, 0, 2, out});
    EXPECT_EQ(r.calls.size(), 9u);
    EXPECT_EQ(p.h.read_word(out), work);
    const u32 packets = work + 3 * 396;
    EXPECT_EQ(built, (std::vector<u32>{packets, packets + 100, packets + 200}));
    EXPECT_EQ(p.h.read_word(0x800CAB1Cu), packets + 300);
    EXPECT_EQ(linked, (std::vector<u32>{objects + 56, objects + 56, objects + 56}));
    const u32 facings[3] = {0x0280, 0x0180, 0x0080};
    const u32 shy[3] = {1, 0, 1};
    for (u32 m = 0; m < 3; ++m) {
        const u32 rec = work + 396 * m;
        EXPECT_EQ(p.u16at(rec + 116), facings[m]) << m;
        EXPECT_EQ(p.h.read_word(rec + 20), objects + 56);
        EXPECT_EQ(p.h.read_word(rec + 24), packets + 100 * m);
        EXPECT_EQ(p.h.read_word(rec + 12), 0u);
        EXPECT_EQ(p.h.read_word(rec + 52), 1234u);
        EXPECT_EQ(p.u16at(rec + 194), 77u);
        EXPECT_EQ(p.u8at(rec + 132), 0u);
        EXPECT_EQ(p.u8at(rec + 135), shy[m]);
        EXPECT_EQ(p.h.read_word(rec + 4), 0x01010101u);
    }
    EXPECT_EQ(p.h.cpu().gpr[V0], 0u);
}

}  // namespace
