// The item-use trigger completion and the per-frame update of the room
// objects through the dispatcher, the item removal and the geometry,
// lighting, zone and sorting routines stubbed.
#include <gmock/gmock.h>

#include "game_pctl_fixture.h"

namespace gpctltest {
namespace {

using testing::ElementsAre;

constexpr u32 kComplete = 0x8003944Cu, kObjects = 0x800394B4u, kOneObject = 0x80039D04u;
constexpr u32 kPending = 0x800C8455u, kMessage = 0x800C8665u, kConsume = 0x80034520u;
constexpr u32 kRot = 0x8006D234u, kLights = 0x8002A8E4u, kWorld = 0x80069230u, kLightProduct = 0x8006C3D4u;
constexpr u32 kLightMatrix = 0x8006CD44u, kSetMatrix = 0x80067B68u, kZone = 0x80017FF8u, kSort = 0x80069E6Cu;
constexpr u32 kRoom = 0x80120000u, kObj = 0x80110000u;

TEST(GamePlayerRoomObj, ItemUseCompletion) {
    struct Case {
        u32 pending, message, pending_after;
        bool consumed;
    };
    const Case cases[] = {{1, 0x00, 0, true}, {1, 0x80, 1, false}, {1, 0x7F, 0, true}, {2, 0, 2, false}, {0, 0, 0, false}};
    for (const Case& c : cases) {
        Unit u;
        u32 pending_seen = 99;
        u.h.stub(kConsume, [&](CPUState& cpu) { pending_seen = cpu.read_byte(kPending); });
        put_byte(u.h, kPending, c.pending);
        put_byte(u.h, kMessage, c.message);
        RunReport r;
        u.call(kComplete, {}, &r);
        EXPECT_EQ(byte(u.h, kPending), c.pending_after) << c.pending << " " << c.message;
        EXPECT_EQ(r.calls.size(), c.consumed ? 1u : 0u);
        if (c.consumed) { EXPECT_EQ(pending_seen, 1u); }  // cleared only after the consumption
    }
}

TEST(GamePlayerRoomObj, UpdateBothListsAndSkipThoseWithoutModel) {
    Unit u;
    for (u32 a : {kRot, kOneObject}) u.h.stub(a);
    u.h.write_word(kRoomDataPointer, kRoom);
    put_byte(u.h, kRoom + 2u, 3);
    put_byte(u.h, kRoom + 3u, 2);
    // List 0: null, inactive, active with a model; list 1: active without
    // a model, active with a model.
    const u32 o[4] = {kObj, kObj + 0x100u, kObj + 0x200u, kObj + 0x300u};
    u.h.write_word(0x800B88C8u + 4u, o[0]);
    u.h.write_word(0x800B88C8u + 8u, o[1]);
    u.h.write_word(0x800B7F88u, o[2]);
    u.h.write_word(0x800B7F88u + 4u, o[3]);
    put_byte(u.h, o[0], 0xFE);
    u.h.write_word(o[0] + 20u, 1);
    for (u32 i = 1; i < 4; ++i) {
        put_byte(u.h, o[i], 1);
        u.h.write_word(o[i] + 28u, 7);
    }
    u.h.write_word(o[1] + 20u, 0x80130000u);
    u.h.write_word(o[3] + 20u, 0x80130000u);
    RunReport r;
    u.call(kObjects, {}, &r);
    ASSERT_THAT(targets(r), ElementsAre(kRot, kOneObject, kRot, kOneObject));
    EXPECT_THAT(std::vector<u32>(r.calls[0].args, r.calls[0].args + 2), ElementsAre(o[1] + 114u, o[1] + 32u));
    EXPECT_EQ(r.calls[1].args[0], o[1]);
    EXPECT_EQ(r.calls[3].args[0], o[3]);
    EXPECT_EQ(u.h.read_word(o[1] + 28u), 0u);
    EXPECT_EQ(u.h.read_word(o[2] + 28u), 7u);
    EXPECT_EQ(u.h.read_word(o[3] + 28u), 0u);
}

TEST(GamePlayerRoomObj, OneObjectLayersAndZone) {
    struct Case {
        u32 flags, buffer, zone;
        u32 header, shift;
    };
    const Case cases[] = {{0x01, 1, 1, 0x800C88C8u + 20u, 4}, {0x81, 0, 1, 0x800C88F0u, 10}, {0x81, 1, 0, 0, 0}};
    for (const Case& c : cases) {
        Unit u;
        for (u32 a : {kLights, kWorld, kLightProduct, kLightMatrix, kSetMatrix, kSort}) u.h.stub(a);
        u.h.stub(kZone, [&c](CPUState& cpu) { cpu.gpr[V0] = c.zone; });
        put_byte(u.h, kObj, c.flags);
        u.h.write_word(kObj + 16u, kObj + 28u);
        put_byte(u.h, 0x800C3010u, c.buffer);
        u.h.write_word(0x800CAB0Cu, 0x80140000u);
        RunReport r;
        u.call(kOneObject, {kObj}, &r);
        const u32 sp = r.calls[1].args[1];
        std::vector<u32> want = {kLights, kWorld, kLightProduct, kLightMatrix, kSetMatrix, kZone};
        if (c.zone) want.push_back(kSort);
        ASSERT_THAT(targets(r), testing::ElementsAreArray(want));
        EXPECT_EQ(r.calls[0].args[0], kObj + 52u);
        EXPECT_EQ(r.calls[1].args[0], kObj + 28u);
        EXPECT_THAT(std::vector<u32>(r.calls[2].args, r.calls[2].args + 3),
                    ElementsAre(0x800B7F68u, kObj + 32u, 0x1F8003E0u));
        EXPECT_EQ(r.calls[4].args[0], sp);
        EXPECT_THAT(std::vector<u32>(r.calls[5].args, r.calls[5].args + 2), ElementsAre(kObj + 84u, 0x80140000u));
        if (c.zone) {
            EXPECT_THAT(std::vector<u32>(r.calls[6].args, r.calls[6].args + 4),
                        ElementsAre(kObj + 12u, c.header, c.shift, 0x1F800000u));
        }
    }
}

}  // namespace
}  // namespace gpctltest
