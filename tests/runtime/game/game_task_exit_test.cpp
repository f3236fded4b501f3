// The room-exit trigger through the dispatcher: lock byte, key byte and
// player character against the messages, sounds, lock flag, item removal
// and room-change request, with the flag, item-search, message and sound
// routines stubbed (the flag test reads the planted arrays).
#include <gmock/gmock.h>

#include "game_task_fixture.h"

namespace gtasktest {
namespace {

constexpr u32 kExit = 0x80037E48u, kRecord = 0x80100000u, kBox = 0x80100020u;
constexpr u32 kFnTest = 0x80048F54u, kFnSet = 0x80048F00u, kFnFind = 0x8002CD00u, kFnSound = 0x800523E4u;

u32 byte_at(GuestHarness& h, u32 a) {
    u8 b;
    h.read_ram(a, &b, 1);
    return b;
}

struct Effect {
    u32 target, a0, a1;
    bool operator==(const Effect&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Effect& e) {
    return o << std::hex << "{" << e.target << "," << e.a0 << "," << e.a1 << "}";
}

TEST(GameTaskExit, LockKeyAndPlayerCases) {
    constexpr u32 kMsg = 0x80035428u;
    struct Case {
        const char* what;
        u32 word0, lock, key, type;
        u32 lock_bit_set, key_flag_set;
        i32 found;
        u32 stage, room;
        std::vector<Effect> effects;
        bool change;
        u32 name, removal;
    };
    const Case cases[] = {
        {"exits held", 0x80, 0x00, 0, 0, 0, 0, -1, 0, 0, {}, false, 0, 0},
        {"closed to character 3", 0, 0x40, 0, 3, 0, 0, -1, 0, 0, {{kMsg, 214, 255}}, false, 0, 0},
        {"unlocked", 0, 0x00, 255, 0, 0, 0, -1, 0, 0, {}, true, 0, 0},
        {"lock flag set", 0, 0x85, 254, 0, 1, 0, -1, 0, 0, {{kFnTest, 0x800C86B4u, 5}}, true, 0, 0},
        {"key 254", 0, 0x85, 254, 0, 0, 0, -1, 0, 0,
         {{kFnTest, 0x800C86B4u, 5}, {kMsg, 212, 255}, {kFnSound, 2, 33}, {kFnSet, 0x800C86B4u, 5}}, false, 0, 0},
        {"key 255", 0, 0x85, 255, 0, 0, 0, -1, 0, 0, {{kFnTest, 0x800C86B4u, 5}, {kFnSound, 2, 20}, {kMsg, 211, 255}},
         false, 0, 0},
        {"key 55 missing", 0, 0x85, 55, 0, 0, 0, -1, 0, 0,
         {{kFnTest, 0x800C86B4u, 5}, {kFnFind, 55, 0}, {kFnSound, 2, 20}, {kMsg, 204, 255}}, false, 0, 0},
        {"key 70 missing", 0, 0x85, 70, 0, 0, 0, -1, 0, 0,
         {{kFnTest, 0x800C86B4u, 5}, {kFnFind, 70, 0}, {kFnSound, 2, 20}, {kMsg, 210, 255}}, false, 0, 0},
        {"key 55 in stage 4 room 5", 0, 0x85, 55, 0, 0, 0, 2, 4, 5,
         {{kFnTest, 0x800C86B4u, 5}, {kFnFind, 55, 0}, {kMsg, 195, 255}, {kFnSound, 4, 23}, {kFnSound, 4, 24},
          {kFnSound, 4, 25}, {kFnSet, 0x800C86B4u, 5}},
         false, 55, 1},
        {"key 55 elsewhere", 0, 0x85, 55, 0, 0, 0, 0, 4, 6,
         {{kFnTest, 0x800C86B4u, 5}, {kFnFind, 55, 0}, {kMsg, 195, 255}, {kFnSound, 2, 34}, {kFnSet, 0x800C86B4u, 5}},
         false, 55, 1},
        {"key 51, character 1, flag set", 0, 0x85, 51, 1, 0, 1, 0, 0, 0,
         {{kFnTest, 0x800C86B4u, 5}, {kFnTest, 0x800C8700u, 124}, {kMsg, 195, 255}, {kFnSound, 2, 34},
          {kFnSet, 0x800C86B4u, 5}},
         false, 13, 0},
        {"key 51, character 1, flag clear", 0, 0x85, 51, 1, 0, 0, 0, 0, 0,
         {{kFnTest, 0x800C86B4u, 5}, {kFnTest, 0x800C8700u, 124}, {kFnSound, 2, 20}, {kMsg, 213, 255}}, false, 0, 0},
        {"key 51, character 2, missing", 0, 0x85, 51, 2, 0, 1, -1, 0, 0,
         {{kFnTest, 0x800C86B4u, 5}, {kFnFind, 51, 0}, {kFnSound, 2, 20}, {kMsg, 200, 255}}, false, 0, 0},
    };
    for (const Case& c : cases) {
        Unit u;
        u.h.stub(kFnTest, [&c](CPUState& cpu) {
            cpu.gpr[V0] = cpu.gpr[A0] == 0x800C86B4u ? c.lock_bit_set : c.key_flag_set;
        });
        u.h.stub(kFnSet);
        u.h.stub(kFnFind, [&c](CPUState& cpu) { cpu.gpr[V0] = static_cast<u32>(c.found); });
        u.h.stub(kMsg);
        u.h.stub(kFnSound);
        u.h.write_word(kRecord + kTrigBox, kBox);
        put_byte(u.h, kBox + 12u, c.lock);
        put_byte(u.h, kBox + 22u, c.key);
        put_byte(u.h, kPlayerActor + 1u, 0x10u | c.type);
        u.h.write_word(kGameFlagWords, c.word0);
        put_byte(u.h, 0x800C8660u, c.stage);
        put_byte(u.h, 0x800C8661u, c.room);
        put_half(u.h, 0x800CAB00u, 0xFFFF);
        RunReport r;
        EXPECT_EQ(u.call(kExit, {kRecord}, &r), 0u) << c.what;
        std::vector<Effect> got;
        for (const GuestCall& g : r.calls)  // the item search takes a0 alone
            got.push_back({g.target, g.args[0], g.target == kFnFind ? 0u : g.args[1]});
        EXPECT_EQ(got, c.effects) << c.what;
        EXPECT_EQ(byte_at(u.h, 0x800C845Bu), c.change ? 1u : 0u) << c.what;
        EXPECT_EQ(half(u.h, 0x800CAB00u), c.change ? 0u : 0xFFFFu) << c.what;
        EXPECT_EQ(u.h.read_word(0x800CAAFCu), c.change ? kBox : 0u) << c.what;
        EXPECT_EQ(u.h.read_word(kGameFlagWords), c.word0 | (c.change ? 0x02000000u : 0u)) << c.what;
        EXPECT_EQ(byte_at(u.h, 0x800C8666u), c.name) << c.what;
        EXPECT_EQ(byte_at(u.h, 0x800C8455u), c.removal) << c.what;
    }
}

}  // namespace
}  // namespace gtasktest
