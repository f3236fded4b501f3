// The key repeat and direction lookup, the view change, the camera and the
// background picture loader, with the game's and libraries' callees stubbed.
#include "game_load_fixture.h"

namespace gloadtest {
namespace {

using testing::ElementsAre;

constexpr u32 kDirection = 0x80017A20u, kRepeat = 0x80017A70u, kViewChange = 0x80017AF8u;
constexpr u32 kCamera = 0x80017B6Cu, kBackground = 0x80017BFCu;
constexpr u32 kPadHeld = 0x800CF84Cu, kPadPressed = 0x800CF850u, kCodes = 0x8008CF6Cu;
constexpr u32 kCount = 0x800B8EC9u, kPrevHeld = 0x800B8ECAu;
constexpr u32 kSlotCursor = 0x800CAB04u, kSlotBase = 0x800CAB06u, kRoomDataPointer = 0x800CAB10u;
constexpr u32 kOverlaySprites = 0x800373ECu, kOverlayHide = 0x80048AD0u, kProjection = 0x80068048u;
constexpr u32 kViewMatrix = 0x80068848u, kBufferIndex = 0x800676E4u, kVariant = 0x80044560u;
constexpr u32 kReadFile = 0x8002AE94u, kDecode = 0x8005B990u, kDownload = 0x80063BDCu;
constexpr u32 kDrawSync = 0x800638B4u, kVramCopy = 0x80063C40u;
constexpr u32 kBgTable = 0x800917A4u;

// One button held from call 0 on, one call per frame.
TEST(GameLoadView, KeyRepeatTiming) {
    GuestHarness h;
    load_text(h);
    std::vector<u32> reported;
    for (u32 call = 0; call < 40; ++call) {
        put16(h, kPadHeld, 0x1000 | 0x0040);  // Up in the mask, Cross outside it
        put16(h, kPadPressed, call == 0 ? 0x1040 : 0);
        RunReport r = h.call(kRepeat, {kCount, kPrevHeld, 0xE6, 0xF000});
        expect_returned(r);
        if (h.cpu().gpr[V0]) reported.push_back(call);
        EXPECT_EQ(h.cpu().gpr[V0] & ~0x1000u, 0u);
        EXPECT_EQ(h.read_word(kPrevHeld) & 0xFFFF, 0x1040u);
    }
    EXPECT_THAT(reported, ElementsAre(0u, 14u, 20u, 26u, 32u, 38u));
    // released for one call: the initial delay again
    put16(h, kPadHeld, 0);
    expect_returned(h.call(kRepeat, {kCount, kPrevHeld, 0xE6, 0xF000}));
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(get8(h, kCount), 14u);
    // a delay nibble of 0 wraps to 256 calls
    put16(h, kPadHeld, 0x1000);
    put16(h, kPrevHeld, 0x1000);
    put8(h, kCount, 1);
    expect_returned(h.call(kRepeat, {kCount, kPrevHeld, 0x100, 0xF000}));
    EXPECT_EQ(h.cpu().gpr[V0], 0x1000u);
    EXPECT_EQ(get8(h, kCount), 0u);
    expect_returned(h.call(kRepeat, {kCount, kPrevHeld, 0x100, 0xF000}));
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(get8(h, kCount), 255u);
}

TEST(GameLoadView, DirectionLookup) {
    GuestHarness h;
    load_text(h);
    const u8 codes[8] = {0x10, 0x20, 0x40, 0x80, 0x30, 0x60, 0x20, 0x90};
    h.write_ram(kCodes, codes, 8);
    struct Case {
        u32 pad, index;
    } cases[] = {{0x1000, 1}, {0xFFFF2000, 7}, {0x40FF, 3}, {0x9000, 8}, {0x0000, 0}, {0x0100, 0}};
    for (const Case& k : cases) {
        expect_returned(h.call(kDirection, {k.pad}));
        EXPECT_EQ(h.cpu().gpr[V0], k.index) << std::hex << k.pad;
    }
}

TEST(GameLoadView, ViewChangeSteps) {
    struct Case {
        u32 base_low, flags;
        std::vector<u32> calls;
    } cases[] = {
        {0, 0, {}},
        {0x12, 0x04000000, {kOverlaySprites}},
        {0x12, 0, {kOverlaySprites, kCamera, kBackground, kOverlayHide}},
    };
    for (const Case& k : cases) {
        GuestHarness h;
        load_text(h);
        for (u32 a : {kOverlaySprites, kCamera, kBackground, kOverlayHide}) h.stub(a);
        put16(h, kSlotBase, 0x3400 | k.base_low);
        put16(h, kSlotCursor, 0x7777);
        h.write_word(kGameFlags0, k.flags);
        RunReport r = h.call(kViewChange);
        expect_returned(r);
        EXPECT_EQ(targets(r), k.calls);
        EXPECT_EQ(h.read_word(kSlotCursor) & 0xFFFF, k.base_low ? 0x3400u | k.base_low : 0x7777u);
    }
}

TEST(GameLoadView, CameraOfTheView) {
    GuestHarness h;
    load_text(h);
    h.stub(kProjection);
    h.stub(kViewMatrix);
    h.write_word(kRoomDataPointer, 0x80150000u);
    put8(h, kViewIndex, 3);
    const u32 rec = 0x80150000u + 148 + 44 * 3;
    h.write_word(rec + 40, 0x123);
    RunReport r = h.call(kCamera);
    expect_returned(r);
    ASSERT_THAT(targets(r), ElementsAre(kProjection, kViewMatrix));
    EXPECT_EQ(r.calls[0].args[0], 0x123u);
    EXPECT_EQ(r.calls[1].args[0], rec + 8);
}

u32 get16h(GuestHarness& h, u32 a) {
    auto b = get_bytes(h, a, 2);
    return b[0] | (b[1] << 8);
}

struct BgRun {
    RunReport r;
    std::vector<u32> read_sectors;  // start sector of the row at each read
    std::vector<u32> read_files;
};

// Stage variant v, room 2, view `view`, drawing buffer `buffer`; the
// background row of the variant names file 50 + row; the check fails
// `failures` times.
BgRun background(u32 variant, u32 view, u32 buffer, u32 sector, u32 failures) {
    GuestHarness h;
    load_text(h);
    BgRun out;
    h.stub(kBufferIndex, [buffer](CPUState& c) { c.gpr[V0] = buffer; });
    h.stub(kVariant, [variant](CPUState& c) { c.gpr[V0] = variant; });
    for (u32 row = 0; row < 16; ++row) put16(h, kBgTable + 64 * row + 4, 50 + row);
    put8(h, kRoomIndex, 2);
    put8(h, kViewIndex, view);
    for (u32 row = 0; row < 16; ++row) put_row(h, 50 + row, sector, 999999, 0);
    h.stub(kReadFile, [&h, &out](CPUState& c) {
        const u32 f = c.gpr[A0];
        const u32 rowa = kFileTable + 12 * f;
        out.read_files.push_back(f);
        out.read_sectors.push_back(get8(h, rowa + 8) << 16 | get16h(h, rowa));
        EXPECT_EQ(get8(h, kFileCheckSkip), 1u);
        EXPECT_EQ(h.read_word(rowa + 4), 0x8000u);
        EXPECT_EQ(c.gpr[A1], 0x801F6900u);
    });
    u32 left = failures;
    h.stub(0x80015214u, [&left](CPUState& c) { c.gpr[V0] = left ? (left--, 0u) : 1u; });
    for (u32 a : {kDecode, kDownload, kDrawSync, kVramCopy}) h.stub(a);
    out.r = h.call(kBackground);
    expect_returned(out.r);
    // the row is restored, the size stays 32 KiB
    const u32 f = out.read_files.empty() ? 0 : out.read_files[0];
    EXPECT_EQ(get8(h, kFileTable + 12 * f + 8) << 16 | get16h(h, kFileTable + 12 * f), sector);
    EXPECT_EQ(h.read_word(kFileTable + 12 * f + 4), 0x8000u);
    EXPECT_EQ(get8(h, kFileCheckSkip), 0u);
    return out;
}

TEST(GameLoadView, BackgroundRowsSlicesAndBuffers) {
    struct Case {
        u32 variant, row;
    } cases[] = {{5, 0}, {6, 1}, {12, 7}, {13, 8}, {4, 4}, {7, 7}, {11, 11}};
    for (const Case& k : cases) {
        BgRun b = background(k.variant, 0, 0, 1000, 0);
        EXPECT_THAT(b.read_files, ElementsAre(50 + k.row)) << k.variant;
        EXPECT_THAT(b.read_sectors, ElementsAre(1000u));
    }
    // view 3 reads sectors 48.. ; a check that fails once reads twice
    BgRun b = background(0, 3, 0, 1000, 1);
    EXPECT_THAT(b.read_sectors, ElementsAre(1048u, 1048u));
    EXPECT_EQ(calls_to(b.r, kDecode).size(), 1u);
    // the low half 0xFFF8 for view 1 carries into the high byte
    b = background(0, 1, 0, 0x03FFF8, 0);
    EXPECT_THAT(b.read_sectors, ElementsAre(0x040008u));
    // drawing buffer 1: decoded at y 240, then y 0 copied to y 240
    b = background(0, 0, 1, 1000, 0);
    std::vector<GuestCall> d = calls_to(b.r, kDecode);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].args[1], 0x801F6900u);
    EXPECT_EQ(d[0].args[2], 0x801D30ECu);
    EXPECT_EQ(d[0].args[3], 0x801D10ECu);
    EXPECT_EQ(d[0].stack_args[0], 0u);
    std::vector<GuestCall> c = calls_to(b.r, kVramCopy);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].args[1], 0u);
    EXPECT_EQ(c[0].args[2], 240u);
    EXPECT_THAT(targets(b.r), ElementsAre(kBufferIndex, kVariant, kReadFile, 0x80015214u, kDecode, kDownload,
                                          kDrawSync, kVramCopy, kDrawSync));
}

}  // namespace
}  // namespace gloadtest

namespace gloadtest {
namespace {

TEST(GameLoadView, CursorSprite) {
    constexpr u32 kCursor = 0x800180DCu, kSort = 0x80066D14u;
    GuestHarness h;
    load_text(h);
    h.stub(kSort);
    std::vector<u8> old(24, 0xA5);
    h.write_scratchpad(0x380, old.data(), 24);
    RunReport r = h.call(kCursor, {10, 20, 1});
    expect_returned(r);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(get_bytes(h, 0x1F800380u, 24), old);
    put8(h, 0x800C3010u, 1);
    r = h.call(kCursor, {160, 100, 0});
    expect_returned(r);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].args[0], 0x1F800380u);
    EXPECT_EQ(r.calls[0].args[1], 0x800C88B4u);
    EXPECT_EQ(r.calls[0].args[2], 2u);
    EXPECT_THAT(get_bytes(h, 0x1F800380u, 24),
                testing::ElementsAre(0xA5, 0xA5, 0xA5, 0xA5, 0, 0, 0xEC, 0xFF, 8, 0, 14, 0, 30, 0, 16, 28, 0, 1,
                                     0xE0, 1, 0xA5, 0xA5, 0xA5, 0xA5));
}

}  // namespace
}  // namespace gloadtest
