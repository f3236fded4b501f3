// Opcode set 1 of the event scripts on the owner record.
#include <functional>

#include "game_ent28_fixture.h"

namespace gent28test {
namespace {

constexpr u32 kActorSetFn = 0x80026324u;
constexpr u32 kOwnerRec = 0x800C52A4u + 396u;
constexpr u32 kScript = 0x80109001u;  // odd: operands need not be aligned
constexpr u32 kChain = 0x80091354u;

struct Case {
    const char* name;
    std::vector<u8> bytes;
    std::function<void(GuestHarness&)> setup;
    u32 pc_delta;
    std::function<void(GuestHarness&)> check;
};

void run_case(const Case& k) {
    SCOPED_TRACE(k.name);
    GuestHarness h;
    prepare(h);
    h.write_word(kCurrentContext, context(2));
    h.write_word(context(2) + 4, kOwnerRec);
    h.write_word(context(2) + 8, kScript);
    put8(h, context(2), 1);
    put8(h, context(2) + 1, 5);
    put_bytes(h, kScript, k.bytes);
    if (k.setup) k.setup(h);
    RunReport r = h.call(kActorSetFn);
    expect_returned(r);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    EXPECT_EQ(h.read_word(context(2) + 8), kScript + k.pc_delta);
    k.check(h);
}

u32 s32at(GuestHarness& h, u32 off) { return h.read_word(kOwnerRec + off); }

TEST(GameEnt28Actor, OpcodesChangeTheOwnerAndMovePc) {
    const Case cases[] = {
        {"0x81 0x21 wraps negative angles", {0x81, 0x21, 0xFF, 0xFF, 0x00, 0xF0, 0xFF, 0xFF, 0, 0}, {}, 10,
         [](GuestHarness& h) {
             EXPECT_EQ(s32at(h, 204), 4095u);
             EXPECT_EQ(s32at(h, 208), 0u);
             EXPECT_EQ(s32at(h, 212), 0xFFFFFFFFu);
             EXPECT_EQ(get8(h, kOwnerRec + 216), 0x21u);
             EXPECT_EQ(get8(h, kOwnerRec + 217), 0xC0u);
             EXPECT_EQ(get8(h, kOwnerRec + 218), 0x40u);
         }},
        {"0x81 0x01 keeps them", {0x81, 0x01, 0xFF, 0xFF, 0x00, 0xF0, 0xFF, 0xFF, 3, 4}, {}, 10,
         [](GuestHarness& h) {
             EXPECT_EQ(s32at(h, 204), 0xFFFFFFFFu);
             EXPECT_EQ(s32at(h, 208), 0xFFFFF000u);
             EXPECT_EQ(s32at(h, 212), 0xFFFFFFFFu);
             EXPECT_EQ(get8(h, kOwnerRec + 217), 3u);
             EXPECT_EQ(get8(h, kOwnerRec + 218), 4u);
         }},
        {"0x81 0x93 entity 2", {0x81, 0x93, 1, 0, 2, 0, 0, 0, 0, 0}, {}, 10,
         [](GuestHarness& h) { EXPECT_EQ(s32at(h, 184), 0x800C52A4u + 2 * 396); }},
        {"0x81 0x93 player", {0x81, 0x93, 0, 0, 7, 0, 0, 0, 0, 0}, {}, 10,
         [](GuestHarness& h) { EXPECT_EQ(s32at(h, 184), 0x800C5124u); }},
        {"0x81 0x93 room list", {0x81, 0x93, 2, 0, 3, 0, 0, 0, 0, 0},
         [](GuestHarness& h) { h.write_word(0x800B88C8u + 12, 0x80123450u); }, 10,
         [](GuestHarness& h) { EXPECT_EQ(s32at(h, 184), 0x80123450u); }},
        {"0x81 0x93 selector 5", {0x81, 0x93, 5, 0, 3, 0, 0, 0, 0, 0},
         [](GuestHarness& h) { h.write_word(kOwnerRec + 184, 0x1234); }, 10,
         [](GuestHarness& h) {
             EXPECT_EQ(s32at(h, 184), 0x1234u);
             EXPECT_EQ(get8(h, kOwnerRec + 217), 0xC0u);
         }},
        {"0x81 0x90 mode only", {0x81, 0x90, 5, 5}, {}, 2,
         [](GuestHarness& h) { EXPECT_EQ(get8(h, kOwnerRec + 216), 0x90u); }},
        {"0x83 0x15 running keeps the step", {0x83, 0x15, 0x34, 0x12, 0x78, 0x56, 9},
         [](GuestHarness& h) {
             put8(h, kOwnerRec + 220, 0x81);
             put8(h, kOwnerRec + 135, 4);
         },
         7,
         [](GuestHarness& h) {
             EXPECT_EQ(get8(h, kOwnerRec + 134), 5u);
             EXPECT_EQ(get8(h, kOwnerRec + 135), 4u);
             EXPECT_EQ(get16(h, kOwnerRec + 132), 8u);
             EXPECT_EQ(get16(h, kOwnerRec + 198), 0x1234u);
             EXPECT_EQ(get16(h, kOwnerRec + 200), 0x5678u);
             EXPECT_EQ(get8(h, kOwnerRec + 219), 9u);
             EXPECT_EQ(get16(h, kOwnerRec + 222), 40u);
         }},
        {"0x83 0x15 starts keep-going", {0x83, 0x15, 0, 0, 0, 0, 1},
         [](GuestHarness& h) {
             put8(h, kOwnerRec + 220, 0x01);
             put8(h, kOwnerRec + 135, 4);
             put16(h, kOwnerRec + 224, 7);
         },
         7,
         [](GuestHarness& h) {
             EXPECT_EQ(get16(h, kOwnerRec + 134), 5u);
             EXPECT_EQ(get8(h, kOwnerRec + 220), 0x81u);
             EXPECT_EQ(get16(h, kOwnerRec + 224), 0u);
         }},
        {"0x83 0x05 plain", {0x83, 0x05, 0, 0, 0, 0, 1},
         [](GuestHarness& h) { put8(h, kOwnerRec + 220, 0x81); }, 7,
         [](GuestHarness& h) {
             EXPECT_EQ(get16(h, kOwnerRec + 134), 5u);
             EXPECT_EQ(get8(h, kOwnerRec + 220), 0x01u);
         }},
        {"0x84", {0x84, 6, 11, 0x50}, {}, 4,
         [](GuestHarness& h) {
             EXPECT_EQ(get16(h, kOwnerRec + 224), 0x140u);
             EXPECT_EQ(get16(h, kOwnerRec + 134), 1u);
             EXPECT_EQ(get8(h, kOwnerRec + 189), 6u);
             EXPECT_EQ(get8(h, kOwnerRec + 219), 11u);
         }},
        {"0x87 3 changes nothing", {0x87, 3, 0xFF, 0xFF}, [](GuestHarness& h) { put16(h, kOwnerRec + 224, 0x21); }, 4,
         [](GuestHarness& h) { EXPECT_EQ(get16(h, kOwnerRec + 224), 0x21u); }},
        {"0x87 2 toggles", {0x87, 2, 0x03, 0x01}, [](GuestHarness& h) { put16(h, kOwnerRec + 224, 0x21); }, 4,
         [](GuestHarness& h) { EXPECT_EQ(get16(h, kOwnerRec + 224), 0x122u); }},
        {"0x89 type 40", {0x89, 12},
         [](GuestHarness& h) {
             put8(h, kOwnerRec + 1, 40);
             put8(h, kOwnerRec + 189, 5);
         },
         2,
         [](GuestHarness& h) {
             EXPECT_EQ(get8(h, kOwnerRec + 135), 1u);
             EXPECT_EQ(get8(h, kOwnerRec + 189), 5u);
             EXPECT_EQ(get8(h, kOwnerRec + 190), 12u);
             EXPECT_EQ(get8(h, kOwnerRec + 140), 7u);
         }},
        {"0x89 chain", {0x89, 0},
         [](GuestHarness& h) {
             put8(h, kOwnerRec + 189, 5);
             put8(h, kChain + 10, 2);
             put8(h, kChain + 11, 9);
         },
         2,
         [](GuestHarness& h) {
             EXPECT_EQ(get8(h, kOwnerRec + 135), 3u);
             EXPECT_EQ(get8(h, kOwnerRec + 189), 9u);
         }},
        {"0x8A without blend", {0x8A, 4},
         [](GuestHarness& h) {
             put16(h, kOwnerRec + 224, 0x20);
             put16(h, kOwnerRec + 194, 99);
         },
         2,
         [](GuestHarness& h) {
             EXPECT_EQ(get8(h, kOwnerRec + 140), 0u);
             EXPECT_EQ(get16(h, kOwnerRec + 194), 0u);
         }},
        {"0x80", {0x80}, [](GuestHarness& h) { put8(h, kOwnerRec + 133, 3); }, 1,
         [](GuestHarness& h) {
             EXPECT_EQ(get8(h, kOwnerRec + 133), 0u);
             EXPECT_EQ(get16(h, context(2)), 0u);
         }},
        {"0x8B", {0x8B}, [](GuestHarness& h) { put8(h, kOwnerRec + 133, 3); }, 1,
         [](GuestHarness& h) {
             EXPECT_EQ(get8(h, kOwnerRec + 133), 3u);
             EXPECT_EQ(get16(h, context(2)), 0u);
         }},
        {"0x86", {0x86}, [](GuestHarness& h) { put8(h, kOwnerRec + 138, 1); }, 1,
         [](GuestHarness& h) {
             EXPECT_EQ(get16(h, kOwnerRec + 132), 1u);
             EXPECT_EQ(get8(h, kOwnerRec + 138), 0u);
         }},
        {"unknown 0x10 stays", {0x10}, {}, 0, [](GuestHarness& h) { EXPECT_EQ(get8(h, context(2)), 1u); }},
    };
    for (const Case& k : cases) run_case(k);
}

}  // namespace
}  // namespace gent28test
