// The 3-D item view through the dispatcher: the owner jumps through the
// planted six-entry table into the shared body. Callees are recording
// stubs (the packet builder takes 0x40 bytes an object). The 64-call
// opening, the end-of-opening decision by page with the take prompt's
// room check, the prompts, the examine handler call, the closing with its
// result 1, states above 5, and the set-up's handle linking.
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

constexpr u32 kView = 0x8002E1ECu;
constexpr u32 kItemLo = 0x8002CD78u, kItemHi = 0x8002FD7Cu;
constexpr u32 kMapModel2 = 0x80067FD0u, kInitCoord = 0x80067AC0u, kSetLight = 0x80068068u;
constexpr u32 kMessage = 0x80035428u, kTake = 0x800344CCu, kText = 0x80034A08u, kSound = 0x800523E4u;
constexpr u32 kObjectPass = 0x8002EEECu, kHandler = 0x80120000u;
constexpr u32 kS = 0x800B8C31u, kU = 0x800B8C32u, kT = 0x800B8D6Cu, kPage = 0x800B8BF8u;
constexpr u32 kRootX = 0x800B8D34u;

struct ViewSm {
    GuestHarness h;
    void put8(u32 a, u32 v) {
        const u8 x = static_cast<u8>(v);
        h.write_ram(a, &x, 1);
    }
    u32 u8at(u32 a) {
        u8 x;
        h.read_ram(a, &x, 1);
        return x;
    }
    u32 u16at(u32 a) {
        u16 x;
        h.read_ram(a, &x, 2);
        return x;
    }
    ViewSm(u32 page, u32 objects = 1) {
        h.load_text(kItemLo, std::vector<u8>(kItemHi - kItemLo, 0));
        const u32 entries[6] = {0x8002E244u, 0x8002E3F8u, 0x8002E65Cu, 0x8002E68Cu, 0x8002E6A4u, 0x8002E76Cu};
        for (u32 i = 0; i < 6; ++i) h.write_word(0x80010304u + 4u * i, entries[i]);
        h.write_word(0x8008E564u + 4u, kHandler);
        for (u32 fn : {kMapModel2, kInitCoord, kFnLinkHandle, kFnRotMatrix, kSetLight, kMessage, kTake, kText, kSound,
                       kObjectPass, kHandler})
            h.stub(fn);
        h.stub(kFnPackets, [](CPUState& c) { c.gpr[V0] = c.gpr[A1] + 0x40u; });
        h.write_word(0x801E1314u, 0x300u | objects);
        put8(kPage, page);
        put8(0x800B8C03u, 12);
    }
    u32 call(RunReport* out = nullptr) {
        RunReport r = h.call(kView, {});
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        if (out) *out = r;
        return h.cpu().gpr[V0];
    }
};

std::vector<GuestCall> calls_to(const RunReport& r, u32 target) {
    std::vector<GuestCall> out;
    for (const GuestCall& c : r.calls)
        if (c.target == target) out.push_back(c);
    return out;
}

TEST(GameItemViewSm, OpeningOfSixtyFourCalls) {
    ViewSm v(0);
    v.put8(kU, 0);
    RunReport r;
    EXPECT_EQ(v.call(&r), 0u);
    EXPECT_EQ(v.u8at(kT), 63u);
    EXPECT_EQ(static_cast<i32>(v.h.read_word(kRootX)), -43998);
    EXPECT_EQ(v.u16at(0x800B8C4Eu), 192u);
    EXPECT_EQ(v.u16at(0x800B8C50u), 128u);
    EXPECT_EQ(v.u8at(0x800B7F34u), 3u);
    EXPECT_EQ(v.u8at(0x800C3013u), 1u);
    EXPECT_EQ(v.u8at(0x800B8C33u), 1u);
    EXPECT_EQ(calls_to(r, kSetLight).size(), 3u);
    EXPECT_EQ(calls_to(r, kObjectPass).size(), 1u);
    for (int n = 2; n <= 64; ++n) EXPECT_EQ(v.call(&r), 0u);
    EXPECT_EQ(v.u8at(kS), 2u);
    EXPECT_EQ(v.u8at(kU), 0u);
    EXPECT_EQ(v.u8at(0x800B7F56u), 255u);
    EXPECT_EQ(v.u8at(0x800C3013u), 32u);
    EXPECT_EQ(static_cast<i32>(v.h.read_word(kRootX)), 6528);
    const auto text = calls_to(r, kText);
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].args[0], 12u);
    EXPECT_EQ(text[0].args[2], 32u);
    EXPECT_EQ(text[0].args[3], 186u);
    // Examine: the handler of sub-state 1 from the game's table.
    v.put8(kU, 1);
    v.call(&r);
    EXPECT_EQ(calls_to(r, kHandler).size(), 1u);
}

TEST(GameItemViewSm, TakePromptRoomCheck) {
    struct Case {
        u32 count, item, held, flags;
        u32 message;
    } cases[] = {
        {5, 20, 0, 0, 0xC0},        {6, 12, 220, 0, 0xC0},  {6, 12, 221, 0, 0xC2},
        {6, 12, 190, 0x10000, 0xC0}, {6, 12, 191, 0x40000, 0xC2}, {6, 20, 0, 0, 0xC2},
    };
    for (const Case& k : cases) {
        ViewSm v(3);
        v.put8(0x800B8C03u, k.item);
        v.put8(0x800B8C02u, 6);
        v.put8(0x800C8667u, k.count);
        v.h.write_word(0x800BAC20u, 0x800C8784u);
        v.put8(0x800C8784u + 6u, k.item);
        v.put8(0x800C8784u + 7u, k.held);
        v.h.write_word(0x800B89E4u, 0x80121000u);
        v.h.write_word(0x80121008u, 0x80121100u);
        v.put8(0x80121109u, 30);
        v.h.write_word(0x800C3004u, k.flags);
        v.put8(kS, 1);
        v.put8(kT, 1);
        RunReport r;
        v.call(&r);
        EXPECT_EQ(v.u8at(kS), 3u);
        EXPECT_EQ(v.u8at(0x800C8666u), k.item);
        const auto msg = calls_to(r, kMessage);
        ASSERT_EQ(msg.size(), 1u);
        EXPECT_EQ(msg[0].args[0], k.message) << k.count << " " << k.held << " " << k.flags;
    }
}

TEST(GameItemViewSm, PromptsAndOtherPages) {
    {   // page 6: message 0xC7, then left/right on character 8 plays 3/4
        ViewSm v(6);
        v.put8(kS, 1);
        v.put8(kT, 1);
        RunReport r;
        v.call(&r);
        EXPECT_EQ(v.u8at(kS), 4u);
        EXPECT_EQ(calls_to(r, kMessage).at(0).args[0], 0xC7u);
        v.put8(0x800C8665u, 0x80);
        v.h.write_word(0x800CF860u, 0x80121200u);
        v.put8(0x80121200u, 8);
        v.h.write_ram(0x800CF850u, "\x00\x20", 2);
        v.call(&r);
        ASSERT_EQ(calls_to(r, kSound).size(), 1u);
        EXPECT_EQ(calls_to(r, kSound)[0].args[1], 4u);
        v.put8(0x800C8665u, 0x01);  // ended on the second option
        v.call(&r);
        EXPECT_EQ(calls_to(r, kSound).at(0).args[1], 5u);
        EXPECT_EQ(v.u8at(kS), 5u);
        EXPECT_EQ(v.u8at(kT), 64u);
    }
    {   // page 4: message 0xC1, the slow turn, the take when it ends
        ViewSm v(4);
        v.put8(kS, 1);
        v.put8(kT, 1);
        RunReport r;
        v.call(&r);
        EXPECT_EQ(calls_to(r, kMessage).at(0).args[0], 0xC1u);
        EXPECT_EQ(v.u8at(0x800C8666u), 12u);
        v.put8(0x800C8665u, 0x80);
        v.call(&r);
        EXPECT_TRUE(calls_to(r, kSound).empty());
        v.put8(0x800C8665u, 0);
        v.call(&r);
        EXPECT_EQ(calls_to(r, kTake).size(), 1u);
        EXPECT_TRUE(calls_to(r, kSound).empty());
    }
    {   // page 2: the opening goes on with T = 255
        ViewSm v(2);
        v.put8(kS, 1);
        v.put8(kT, 1);
        v.h.write_word(kRootX, 6528u - 802u);
        v.call();
        EXPECT_EQ(v.u8at(kS), 1u);
        v.call();
        EXPECT_EQ(v.u8at(kT), 255u);
        EXPECT_EQ(v.h.read_word(kRootX), 7330u);
    }
}

TEST(GameItemViewSm, ClosingAndHigherStates) {
    RunReport r;
    {
        ViewSm v(1);
        v.put8(kS, 5);
        v.put8(kT, 2);
        EXPECT_EQ(v.call(&r), 0u);
        EXPECT_EQ(v.u8at(0x800B7F44u), 3u);
        EXPECT_EQ(v.u8at(0x800C3013u), 0u);
        EXPECT_EQ(v.call(&r), 1u);
        EXPECT_TRUE(r.calls.empty());
    }
    ViewSm w(0);
    w.put8(kS, 7);
    w.put8(kU, 0);
    EXPECT_EQ(w.call(&r), 0u);
    std::vector<u32> order;
    for (const GuestCall& c : r.calls) order.push_back(c.target);
    EXPECT_EQ(order, (std::vector<u32>{kObjectPass, kText}));
}

TEST(GameItemViewSm, SetUpLinksTwoObjects) {
    ViewSm v(1, 2);
    RunReport r;
    v.call(&r);
    const auto link = calls_to(r, kFnLinkHandle);
    ASSERT_EQ(link.size(), 2u);
    EXPECT_EQ(link[0].args[1], 0x800B8C54u);  // handle 0: object 1
    EXPECT_EQ(link[0].args[2], 1u);
    EXPECT_EQ(link[1].args[1], 0x800B8C68u);  // handle 1: object 0
    EXPECT_EQ(link[1].args[2], 0u);
    EXPECT_EQ(v.h.read_word(0x800B8C58u), 0x800B8CCCu);
    EXPECT_EQ(v.h.read_word(0x800B8C6Cu), 0x800B8C7Cu);
    const auto packets = calls_to(r, kFnPackets);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].args[1], 0x800DCC00u);
    EXPECT_EQ(packets[1].args[1], 0x800DCC40u);
}

TEST(GameItemViewRows, EveryRowResumesItsFunction) {
    ViewSm v(0);
    std::vector<std::string> missed;
    for (const std::string& m : harness::rows_not_resumed(v.h, k_psx_game_tables, [](u32 a) { return a >= 0x8002E1ECu && a < 0x8002E90Cu; })) {
        const u32 addr = static_cast<u32>(std::stoul(m, nullptr, 16));
        if (addr >= 0x8002E1ECu && addr < 0x8002E90Cu) missed.push_back(m);
    }
    EXPECT_THAT(missed, testing::IsEmpty());
}

}  // namespace
