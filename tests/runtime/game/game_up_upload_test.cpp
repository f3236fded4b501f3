// The image upload at the upload cursor, the icon uploads, the model
// texture relocation and the object set-up, through the dispatcher with the
// graphics library's header reader, transfer queue and draw sync as stubs.
#include <gmock/gmock.h>

#include <array>

#include "game_up_fixture.h"

namespace guptest {
namespace {

constexpr u32 kImage = 0x8005A7C4u, kIcon1 = 0x8005A8E4u, kIcon2 = 0x8005A954u;
constexpr u32 kRelocate = 0x8005A5F8u, kObject = 0x8005A744u;
constexpr u32 kReadHeader = 0x80068754u, kUpload = 0x80063B78u, kSync = 0x800638B4u;
constexpr u32 kMap = 0x80067FD0u, kLink = 0x80069504u, kPackets = 0x80069520u;
constexpr u32 kFile = 0x80110000u;

// The upload's callees: the header reader fills the ImageHeaderInfo from
// the test's values; every queued rectangle is kept with its data address.
struct Uploads : Up {
    u32 flags = 0, w = 0, h_ = 0, clut_x = 0, clut_w = 0, clut_h = 0;
    std::vector<std::array<u32, 5>> queued;
    Uploads() {
        h.stub(kReadHeader, [this](CPUState& c) {
            const u32 info = c.gpr[A1];
            h.write_word(info, flags);
            put16(info + 8u, w);
            put16(info + 10u, h_);
            h.write_word(info + 12u, 0x80120000u);
            if (flags & 8u) {
                put16(info + 16u, clut_x);
                put16(info + 20u, clut_w);
                put16(info + 22u, clut_h);
                h.write_word(info + 24u, 0x80130000u);
            }
        });
        h.stub(kUpload, [this](CPUState& c) {
            const u32 r = c.gpr[A0];
            queued.push_back({u16at(r), u16at(r + 2u), u16at(r + 4u), u16at(r + 6u), c.gpr[A1]});
        });
        h.stub(kSync, [](CPUState& c) { c.gpr[V0] = 0x44; });
    }
};

TEST(GameUpImage, PlacementAtTheCursor) {
    struct Case {
        u32 page, row, w, pal, clut_h;
        u32 x, y, page_after, row_after, clut_y;
    };
    const Case cases[] = {
        {0, 3, 64, 0, 0, 0, 0, 1, 3, 0},
        {15, 3, 100, 0, 0, 960, 0, 17, 3, 0},
        {16, 3, 64, 0, 0, 0, 256, 17, 3, 0},
        {21, 31, 64, 8, 1, 320, 256, 22, 32, 511},
        {4, 3, 0, 0, 0, 256, 0, 4, 3, 0},
        {2, 10, 64, 8, 300, 128, 0, 3, 54, 490},
        {250, 3, 640, 0, 0, 14976, 256, 4, 3, 0},
    };
    for (const Case& c : cases) {
        Uploads t;
        t.flags = c.pal;
        t.w = c.w;
        t.h_ = 48;
        t.clut_x = 768;
        t.clut_w = 256;
        t.clut_h = c.clut_h;
        t.put8(kUploadPage, c.page);
        t.put8(kUploadClut, c.row);
        const RunReport r = t.call(kImage, {kFile});
        EXPECT_EQ(r.calls[0].args[0], kFile + 4u);
        ASSERT_EQ(t.queued.size(), c.pal ? 2u : 1u) << c.page;
        EXPECT_EQ(t.queued[0], (std::array<u32, 5>{c.x & 0xFFFFu, c.y, c.w, 48u, 0x80120000u})) << c.page;
        EXPECT_EQ(t.u8at(kUploadPage), c.page_after) << c.page;
        EXPECT_EQ(t.u8at(kUploadClut), c.row_after) << c.page;
        EXPECT_EQ(calls_to(r, kSync).size(), c.pal ? 2u : 1u);
        EXPECT_EQ(t.h.cpu().gpr[V0], c.pal ? 0x44u : 0u);
        if (c.pal) {
            EXPECT_EQ(t.queued[1], (std::array<u32, 5>{768u, c.clut_y, 256u, c.clut_h, 0x80130000u})) << c.page;
        }
    }
}

TEST(GameUpIcons, CellsOfTheTwoIconAreas) {
    struct Case {
        u32 fn, icon, cell, sheet;
        std::array<u32, 5> queued;
    };
    const Case cases[] = {
        {kIcon1, 2, 3, 0x80140000u, {876, 352, 20, 30, 0x80140000u + 2400u}},
        {kIcon2, 1, 5, 0, {340, 448, 20, 30, kFileBuffer + 1200u}},
        {kIcon2, 0, 0, 0, {320, 384, 20, 30, kFileBuffer}},
    };
    for (const Case& c : cases) {
        Uploads t;
        t.call(c.fn, {c.icon, c.cell, c.sheet});
        ASSERT_EQ(t.queued.size(), 1u);
        EXPECT_EQ(t.queued[0], c.queued);
        EXPECT_EQ(t.h.cpu().gpr[A0], 0x1F800368u);
    }
}

// A block of one object with three primitives: textured (two words after
// its header), untextured (one word), textured (two words).
struct Block : Up {
    static constexpr u32 kBlock = 0x80150000u, kPrims = 0x80150100u;
    u32 maps = 0;
    Block(u32 flags, u32 objects) {
        h.write_word(kBlock, 0xCAFE0001u);
        h.write_word(kBlock + 4u, flags);
        h.write_word(kBlock + 8u, objects);
        h.write_word(kBlock + 12u + 16u, kPrims);
        h.write_word(kBlock + 12u + 20u, 3);
        const u32 words[] = {0x04000200u, 0x11110000u, 0x22220000u, 0x00000100u, 0x33330000u,
                             0x04000200u, 0x44440000u, 0x55550000u};
        for (u32 i = 0; i < 8; ++i) h.write_word(kPrims + 4u * i, words[i]);
        h.stub(kMap, [this](CPUState& c) {
            ++maps;
            h.write_word(c.gpr[A0], 1);
        });
    }
    u32 w(u32 i) { return h.read_word(kPrims + 4u * i); }
};

TEST(GameUpRelocate, ModesAndMapping) {
    struct Case {
        u32 mode, flags, objects, maps;
        bool page, row;
    };
    const Case cases[] = {
        {2, 0, 1, 1, true, true},
        {0x102, 1, 1, 0, true, true},
        {0, 1, 1, 0, true, false},
        {1, 1, 1, 0, false, true},
        {3, 0, 1, 1, false, false},
        {2, 0, 0, 1, false, false},
    };
    for (const Case& c : cases) {
        Block t(c.flags, c.objects);
        t.call(kRelocate, {c.mode, Block::kBlock, 21, 28});
        EXPECT_EQ(t.h.cpu().gpr[V0], 0xCAFE0001u);
        EXPECT_EQ(t.maps, c.maps) << c.mode;
        const u32 dp = c.page ? 21u << 16 : 0u, dr = c.row ? 28u << 22 : 0u;
        EXPECT_EQ(t.w(1), 0x11110000u + dr) << c.mode;
        EXPECT_EQ(t.w(2), 0x22220000u + dp) << c.mode;
        EXPECT_EQ(t.w(4), 0x33330000u) << c.mode;
        EXPECT_EQ(t.w(6), 0x44440000u + dr) << c.mode;
        EXPECT_EQ(t.w(7), 0x55550000u + dp) << c.mode;
    }
}

TEST(GameUpRelocate, LengthZeroPrimitiveIsOneWord) {
    Block t(1, 1);
    t.h.write_word(Block::kBlock + 12u + 20u, 2);
    t.h.write_word(Block::kPrims, 0x00000000u);
    t.h.write_word(Block::kPrims + 4u, 0x04000000u);
    t.call(kRelocate, {2, Block::kBlock, 1, 1});
    EXPECT_EQ(t.w(1), 0x04000000u);
    EXPECT_EQ(t.w(2), 0x22220000u + (1u << 22));
    EXPECT_EQ(t.w(3), 0x00000100u + (1u << 16));
}

TEST(GameUpObject, HandleAndWorkArea) {
    Block t(0, 1);
    t.h.write_word(kWorkBufferPointer, 0x80160000u);
    t.h.stub(kLink, [&](CPUState& c) {
        t.h.write_word(c.gpr[A1] + 8u, c.gpr[A0] + 28u * c.gpr[A2]);
        t.h.write_word(c.gpr[A1], 0);
    });
    t.h.stub(kPackets, [&](CPUState& c) {
        t.h.write_word(c.gpr[A0] + 12u, c.gpr[A1]);
        c.gpr[V0] = c.gpr[A1] + 0x240u;
    });
    const u32 handle = 0x80170000u;
    t.h.write_word(handle, 0xFFFFFFFFu);
    const RunReport r = t.call(kObject, {Block::kBlock, handle, 0x80171000u});
    EXPECT_EQ(targets(r), (std::vector<u32>{kMap, kLink, kPackets}));
    EXPECT_EQ(t.h.read_word(handle), 0u);
    EXPECT_EQ(t.h.read_word(handle + 4u), 0x80171000u);
    EXPECT_EQ(t.h.read_word(handle + 8u), Block::kBlock + 12u);
    EXPECT_EQ(t.h.read_word(handle + 12u), 0x80160000u);
    EXPECT_EQ(t.h.read_word(kWorkBufferPointer), 0x80160240u);
    EXPECT_EQ(t.h.cpu().gpr[V0], 0x80160240u);
}

}  // namespace
}  // namespace guptest
