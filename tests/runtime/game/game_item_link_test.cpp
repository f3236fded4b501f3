// Handle linking and the PlayerActor's model re-initialisation through the
// dispatcher, the graphics library's mapping, handle link and packet
// builder as stubs (the packet builder advances its area by 0x40 an
// object), the model loader as a stub that places a small model file.
#include <gmock/gmock.h>

#include <vector>

#include "runtime/core/compiled_unit.h"
#include "generated/game/units/game_item_frame.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace gitem;

constexpr u32 kReinit = 0x8002F6B0u, kLinkModel = 0x8002F778u, kLinkParts = 0x8002FCA4u;
constexpr u32 kItemLo = 0x8002CD78u, kAnimHi = 0x80031294u;
constexpr u32 kActor = 0x80100000u;
constexpr u32 kParts = 0x80101000u;
constexpr u32 kObjects = 0x80104000u;
constexpr u32 kPacketStep = 0x40u;

u32 part(u32 i) { return kParts + kPartBytes * i; }

struct Link {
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
    Link() {
        h.load_text(kItemLo, std::vector<u8>(kAnimHi - kItemLo, 0));
        h.write_word(kCurrentActor, kActor);
        h.write_word(kActor + kActPartStates, kParts);
        h.write_word(kActor + kActObjects, kObjects);
        h.stub(kFnMapModel);
        h.stub(kFnLinkHandle, [this](CPUState& c) {
            h.write_word(c.gpr[A1] + 8u, c.gpr[A0] + kObjectRecordBytes * (c.gpr[A2] & 0xFFu));
            h.write_word(c.gpr[A1], 0);
        });
        h.stub(kFnPackets, [this](CPUState& c) {
            h.write_word(c.gpr[A0] + 12u, c.gpr[A1]);
            c.gpr[V0] = c.gpr[A1] + kPacketStep;
        });
    }
    RunReport call(u32 fn, std::vector<u32> args = {}) {
        RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
};

std::vector<GuestCall> calls_to(const RunReport& r, u32 target) {
    std::vector<GuestCall> out;
    for (const GuestCall& c : r.calls)
        if (c.target == target) out.push_back(c);
    return out;
}

TEST(GameItemLink, ModelHandleAndBlendCleared) {
    Link l;
    l.put8(kActor + kActBlend, 7);
    const RunReport r = l.call(kLinkModel, {0x80105000u});
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].target, kFnMapModel);
    EXPECT_EQ(r.calls[0].args[0], 0x80105004u);
    EXPECT_EQ(r.calls[1].target, kFnLinkHandle);
    EXPECT_EQ(r.calls[1].args[0], 0x8010500Cu);
    EXPECT_EQ(r.calls[1].args[1], kActor + kActHandle);
    EXPECT_EQ(r.calls[1].args[2], 0u);
    EXPECT_EQ(l.h.read_word(kActor + kActHandle), kHandleLinked);
    EXPECT_EQ(l.h.read_word(kActor + kActHandleCoord), kActor + kActCoord);
    EXPECT_EQ(l.u8at(kActor + kActBlend), 0u);
}

TEST(GameItemLink, EveryPartLinkedWithItsTemplates) {
    Link l;
    l.put8(kActor + kActParts, 3);
    for (u32 i = 0; i < 4; ++i)
        for (u32 b = 0; b < kPartBytes; b += 4) l.h.write_word(part(i) + b, 0xA5A5A5A5u);
    const RunReport r = l.call(kLinkParts, {0x80110000u});
    EXPECT_EQ(l.h.cpu().gpr[V0], 0x80110000u + 3u * kPacketStep);
    const auto packets = calls_to(r, kFnPackets);
    ASSERT_EQ(packets.size(), 3u);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(packets[i].args[1], 0x80110000u + i * kPacketStep);
        EXPECT_EQ(l.u8at(part(i) + 0u), 3u);
        EXPECT_EQ(l.u8at(part(i) + 1u), i);
        EXPECT_EQ(l.u8at(part(i) + 2u), 0u);
        EXPECT_EQ(l.h.read_word(part(i) + 12u), kHandleLinked);
        EXPECT_EQ(l.h.read_word(part(i) + 16u), part(i) + 32u);
        EXPECT_EQ(l.h.read_word(part(i) + 20u), kObjects + kObjectRecordBytes * i);
        EXPECT_EQ(l.h.read_word(part(i) + 24u), 0x80110000u + i * kPacketStep);
        EXPECT_EQ(l.h.read_word(part(i) + 28u), 0u);
        EXPECT_EQ(l.h.read_word(part(i) + 32u), 1u);
        EXPECT_EQ(l.h.read_word(part(i) + 36u), 0xA5A5A5A5u);  // matrices untouched
    }
    EXPECT_EQ(l.h.read_word(part(3)), 0xA5A5A5A5u);
}

TEST(GameItemLink, NoPartsReturnsTheArea) {
    Link l;
    const RunReport r = l.call(kLinkParts, {0x80110000u});
    EXPECT_EQ(l.h.cpu().gpr[V0], 0x80110000u);
    EXPECT_TRUE(r.calls.empty());
}

TEST(GameItemLink, PlayerModelInItsFixedAreas) {
    Link l;
    l.h.write_word(kCurrentActor, kPlayerActor);
    l.h.write_word(kWorkBufferPointer, 0x80140000u);
    l.put8(kPlayerActor + 1u, 6);
    // The loader places a 0x100-byte file: ModelBlock at the area's start,
    // KeyframeData with two parts after it.
    l.h.stub(kFnLoadModel, [&l](CPUState& c) {
        const u32 kf = kPlayerModelArea + 0x80u;
        l.h.write_word(c.gpr[A0] + kActKeyframes, kf);
        const u16 two = 2;
        l.h.write_ram(kf + kKfPartCount, &two, 2);
        l.h.write_word(kWorkBufferPointer, kPlayerModelArea + 0x100u);
    });
    l.h.stub(0x8002FD7Cu, [&l](CPUState&) { EXPECT_EQ(l.u8at(kPlayerActor + kActParts), 2u); });
    const RunReport r = l.call(kReinit);
    const auto load = calls_to(r, kFnLoadModel);
    ASSERT_EQ(load.size(), 1u);
    EXPECT_EQ(load[0].args[0], kPlayerActor);
    EXPECT_EQ(load[0].args[1], 2u);  // type 6: low two bits
    EXPECT_EQ(l.h.read_word(kWorkBufferPointer), 0x80140000u);
    EXPECT_EQ(l.h.read_word(kPlayerActor + kActPartStates), kPlayerModelArea + 0x100u);
    EXPECT_EQ(l.u8at(kPlayerActor + kActParts), 2u);
    EXPECT_EQ(calls_to(r, kFnMapModel).at(0).args[0], kPlayerModelArea + 4u);
    const auto packets = calls_to(r, kFnPackets);
    ASSERT_EQ(packets.size(), 3u);  // n + 1 parts
    EXPECT_EQ(packets[0].args[1], kPlayerPacketArea);
    EXPECT_EQ(r.calls.back().target, 0x8002FD7Cu);
}

}  // namespace
