// Object type registration (start of a run and room entry) and the texture
// upload of the registered types: list positions, the two pointer tables,
// the image pointers, the rectangles handed to the transfer, the palette
// words, pages and part v coordinates written back, and the saved placement.
#include <algorithm>
#include <array>
#include <map>

#include "game_ent50_fixture.h"

namespace gent50test {
namespace {

constexpr u32 kRoomReset = 0x800219E8u, kRunStart = 0x80021AECu, kRegister = 0x80021C80u, kUpload = 0x80021D2Cu;
constexpr u32 kList = 0x80100000u, kOffsets = 0x80100100u, kBase = 0x80110000u;

TEST(GameEnt50Types, RegisterList) {
    struct Case {
        std::vector<u8> list;
        u32 pos, result;
    };
    const Case cases[] = {
        {{4, 9, 0xFF, 0x33}, 0, 2},
        {{0xFF}, 8, 0},
        {{1, 2, 3, 4, 5, 6, 7, 8}, 8, 8},
    };
    for (const Case& c : cases) {
        GuestHarness h;
        prepare_text(h);
        h.write_ram(kList, c.list.data(), static_cast<u32>(c.list.size()));
        for (u32 k = 0; k < 16; ++k) put_byte(h, kTypeList + k, 0xEE);
        // Entry i of the backwards table: type block i at kBase + 0x100 i, with
        // 3 parts and 0x105 frames (only the low byte 5 counts).
        for (u32 i = 0; i < 8; ++i) {
            put_word(h, kOffsets + 0x40 - 4 * i, 0x100 * i);
            put_byte(h, kBase + 0x100 * i, 3);
            put_half(h, kBase + 0x100 * i + 2, 0x105);
        }
        run(h, kRegister, {kList, kOffsets + 0x40, kBase, 0x100 | c.pos});
        SCOPED_TRACE(c.list.size());
        EXPECT_EQ(h.cpu().gpr[V0], c.result);
        for (u32 i = 0; i < c.result; ++i) {
            const u32 t = c.list[i];
            EXPECT_EQ(word(h, kTypeRecords + 4 * t), kBase + 0x100 * i);
            EXPECT_EQ(word(h, kStreamBlocks + 4 * t), kBase + 0x100 * i + 8 + 4 * (3 + 5));
        }
        for (u32 k = 0; k < 8; ++k) {
            const u32 want = k <= c.result && k < c.list.size() ? c.list[k] : 0xEE;
            EXPECT_EQ(byte_at(h, kTypeList + c.pos + k), want) << k;
        }
        EXPECT_EQ(byte_at(h, kTypeList + (c.pos ^ 8)), 0xEEu);
    }
}

// The room block: type list [30, 31, 0xFF], type-offset table and the eight
// image offsets, at kBase.
void plant_room(GuestHarness& h) {
    put_word(h, kRoomData, kBase);
    put_word(h, kBase + 124, kBase + 0x200);
    put_word(h, kBase + 128, kBase + 0x31C);
    put_word(h, kBase + 132, kBase + 0x35C);
    const u8 list[3] = {30, 31, 0xFF};
    h.write_ram(kBase + 0x200, list, 3);
    for (u32 i = 0; i < 8; ++i) {
        put_word(h, kBase + 0x31C - 4 * i, 0x400 + 0x40 * i);
        put_word(h, kBase + 0x35C - 4 * i, 0x1000 + 0x100 * i);
    }
}

TEST(GameEnt50Types, RoomReset) {
    GuestHarness h;
    prepare_text(h);
    plant_room(h);
    for (u32 i = 0; i < 64; ++i) put_byte(h, slot_addr(i) + kBeh, 9);
    put_byte(h, kFreeCount, 3);
    const u8 old[8] = {0x11, 20, 21, 0xFF, 22, 0xFF, 0xFF, 0xFF};  // common position 7, then the room's
    h.write_ram(kTypeList + 7, old, 8);
    for (u32 t : {0x11u, 20u, 21u, 22u}) {
        put_word(h, kTypeRecords + 4 * t, 0x12345678u);
        put_word(h, kStreamBlocks + 4 * t, 0x12345678u);
    }
    std::vector<u32> uploads;
    h.stub(kFnUpload, [&](CPUState& c) { uploads.push_back(c.gpr[A0]); });
    run(h, kRoomReset);
    EXPECT_EQ(byte_at(h, kFreeCount), 64u);
    for (u32 i = 0; i < 64; ++i) EXPECT_EQ(byte_at(h, slot_addr(i) + kBeh), 0u);
    EXPECT_EQ(word(h, kTypeRecords + 4 * 20), 0xFFFFFFFFu);
    EXPECT_EQ(word(h, kStreamBlocks + 4 * 21), 0xFFFFFFFFu);
    EXPECT_EQ(word(h, kTypeRecords + 4 * 22), 0x12345678u);  // after the old 0xFF: kept
    EXPECT_EQ(word(h, kTypeRecords + 4 * 0x11), 0x12345678u);
    EXPECT_EQ(byte_at(h, kTypeList + 7), 0x11u);
    EXPECT_EQ(bytes_at(h, kTypeList + 8, 4), (std::vector<u8>{30, 31, 0xFF, 22}));
    EXPECT_EQ(word(h, kTypeRecords + 4 * 30), kBase + 0x400);
    EXPECT_EQ(word(h, kTypeRecords + 4 * 31), kBase + 0x440);
    for (u32 k = 0; k < 8; ++k) EXPECT_EQ(word(h, kImagePointers + 4 * k), kBase + 0x1000 + 0x100 * k);
    EXPECT_EQ(uploads, std::vector<u32>{8});
}

TEST(GameEnt50Types, RunStart) {
    struct Case {
        std::vector<u8> list;
        u32 size6, size7, images;
    };
    const Case cases[] = {
        {{5, 6, 7, 0xFF}, 0x2002, 0x1003, 3},  // sizes rounded up to whole words
        {{0xFF}, 0x0100, 0x0100, 1},           // nothing registered: entry 0 still written
    };
    for (const Case& c : cases) {
        GuestHarness h;
        prepare_text(h);
        constexpr u32 kFile6 = 0x800F3C00u, kFile7 = 0x80105400u;
        put_word(h, kWorkBuffer, kFile6);
        put_word(h, kCdFileTable + 12 * 6 + 4, 0xAB0000u | c.size6);
        put_word(h, kCdFileTable + 12 * 7 + 4, 0xCD0000u | c.size7);
        for (u32 t = 0; t < 50; ++t) put_word(h, kTypeRecords + 4 * t, t);
        std::vector<std::pair<u32, u32>> reads;
        std::vector<u32> wb_at_register;
        h.stub(kFnFileRead, [&](CPUState& cpu) {
            reads.emplace_back(cpu.gpr[A0], cpu.gpr[A1]);
            const u32 at = cpu.gpr[A1];
            if (cpu.gpr[A0] == 6) {
                h.write_ram(at, c.list.data(), static_cast<u32>(c.list.size()));
                const u32 last = at + ((c.size6 + 3) & ~3u) - 4;
                for (u32 i = 0; i < 8; ++i) put_word(h, last - 4 * i, 0x100 + 0x40 * i);
            } else {
                const u32 last = at + ((c.size7 + 3) & ~3u) - 4;
                for (u32 i = 0; i < 8; ++i) put_word(h, last - 4 * i, 0x800 * (i + 1));
            }
        });
        std::vector<u32> uploads;
        h.stub(kFnUpload, [&](CPUState& cpu) { uploads.push_back(cpu.gpr[A0]); });
        run(h, kRunStart);
        SCOPED_TRACE(c.list.size());
        ASSERT_EQ(reads.size(), 2u);
        EXPECT_EQ(reads[0], std::make_pair(6u, kFile6));
        EXPECT_EQ(reads[1], std::make_pair(7u, kFile7));
        EXPECT_EQ(word(h, kWorkBuffer), kFile7);
        EXPECT_EQ(byte_at(h, kFreeCount), 64u);
        for (u32 t = 0; t < 50; ++t) {
            const bool listed = std::find(c.list.begin(), c.list.end(), t) != c.list.end();
            if (!listed) {
                EXPECT_EQ(word(h, kTypeRecords + 4 * t), 0xFFFFFFFFu) << t;
            }
        }
        for (u32 i = 0; i + 1 < c.list.size(); ++i) EXPECT_EQ(word(h, kTypeRecords + 4 * c.list[i]), kFile6 + 0x100 + 0x40 * i);
        for (u32 k = 0; k < 16; ++k) EXPECT_EQ(byte_at(h, kTypeList + k), k < c.list.size() ? c.list[k] : 0xFFu);
        for (u32 k = 0; k < c.images; ++k) EXPECT_EQ(word(h, kImagePointers + 4 * k), kFile7 + 0x800 * (k + 1));
        EXPECT_EQ(word(h, kImagePointers + 4 * c.images), 0u);
        EXPECT_EQ(uploads, std::vector<u32>{0});
    }
}

// ---------------------------------------------------------------------------
// Texture upload
// ---------------------------------------------------------------------------

struct Image {
    u32 width, height;
    u32 clut_w = 0, clut_h = 0;  // 0: no CLUT
};

struct Upload {
    GuestHarness h;
    std::vector<std::array<u32, 5>> rects;  // x, y, w, h, data
    std::map<u32, Image> images;            // by flags-word address
    explicit Upload(const std::vector<std::pair<u32, Image>>& list, u32 start = 0, u32 parts = 2) {
        prepare_text(h);
        for (u32 k = 0; k < 8; ++k) put_byte(h, kTypeList + start + k, k < list.size() ? list[k].first : 0xFF);
        for (u32 k = 0; k < list.size(); ++k) {
            const u32 img = 0x80120000u + 0x1000 * k;
            put_word(h, kImagePointers + 4 * k, img);
            images[img + 4] = list[k].second;
            const u32 d = 0x80130000u + 0x100 * list[k].first;
            put_word(h, kTypeRecords + 4 * list[k].first, d);
            put_half(h, d + 0, parts);
            put_half(h, d + 2, 2);  // two frames, then the parts
            put_half(h, d + 6, 0x3300);
            for (u32 j = 0; j < 3; ++j) put_byte(h, d + 8 + 8 + 4 * j + 1, 0xF0 + j);
        }
        h.stub(kFnImageInfo, [this](CPUState& c) {
            const Image& im = images.at(c.gpr[A0]);
            const u32 info = c.gpr[A1];
            h.write_word(info, im.clut_h ? 8u : 0u);
            put_half(h, info + 8, im.width);
            put_half(h, info + 10, im.height);
            h.write_word(info + 12, c.gpr[A0] + 0x10);
            if (im.clut_h) {
                put_half(h, info + 20, im.clut_w);
                put_half(h, info + 22, im.clut_h);
                h.write_word(info + 24, c.gpr[A0] + 0x800);
            }
        });
        h.stub(kFnLoadImage, [this](CPUState& c) {
            const u32 r = c.gpr[A0];
            rects.push_back({half(h, r), half(h, r + 2), half(h, r + 4), half(h, r + 6), c.gpr[A1]});
        });
        h.stub(kFnDrawSync, [](CPUState& c) { EXPECT_EQ(c.gpr[A0], 0u); });
    }
    void cursor(u32 p, u32 x, u32 y, u32 c, u32 r) {
        put_word(h, kTexCursor, p);
        put_half(h, kTexCursor + 4, x);
        put_half(h, kTexCursor + 6, y);
        put_half(h, kTexCursor + 8, c);
        put_half(h, kTexCursor + 10, r);
    }
    std::vector<u32> saved() {
        return {word(h, kTexCursor), half(h, kTexCursor + 4), half(h, kTexCursor + 6), half(h, kTexCursor + 8),
                half(h, kTexCursor + 10)};
    }
    u32 type_data(u32 t) { return 0x80130000u + 0x100 * t; }
};

TEST(GameEnt50Upload, CommonTypesFromAFreshPlacement) {
    // A: 200 lines with a 16x1 CLUT; B: 56 lines without (ends exactly at 256);
    // C: one more line, so a new column from line 3.
    Upload u({{3, {32, 200, 16, 1}}, {4, {48, 56}}, {5, {16, 1, 16, 2}}});
    u.cursor(99, 99, 99, 99, 99);
    run(u.h, kUpload, {0x100});
    ASSERT_EQ(u.rects.size(), 5u);
    const u32 a = 0x80120004u, b = 0x80121004u, c = 0x80122004u;
    EXPECT_EQ(u.rects[0], (std::array<u32, 5>{512, 256, 32, 200, a + 0x10}));
    EXPECT_EQ(u.rects[1], (std::array<u32, 5>{256, 484, 16, 1, a + 0x800}));
    EXPECT_EQ(u.rects[2], (std::array<u32, 5>{512, 456, 48, 56, b + 0x10}));
    EXPECT_EQ(u.rects[3], (std::array<u32, 5>{576, 259, 16, 1, c + 0x10}));
    EXPECT_EQ(u.rects[4], (std::array<u32, 5>{256, 486, 16, 2, c + 0x800}));
    // Palette words: CLUT row R at each type (B takes A's stale CLUT height).
    EXPECT_EQ(half(u.h, u.type_data(3) + 4), ((4u + 480) << 6) + 16);
    EXPECT_EQ(half(u.h, u.type_data(4) + 4), ((5u + 480) << 6) + 16);
    EXPECT_EQ(half(u.h, u.type_data(5) + 4), ((6u + 480) << 6) + 16);
    EXPECT_EQ(byte_at(u.h, u.type_data(3) + 6), 24u);
    EXPECT_EQ(byte_at(u.h, u.type_data(5) + 6), 25u);
    EXPECT_EQ(byte_at(u.h, u.type_data(5) + 7), 0x33u);
    // v of the part entries plus the row offset of the column (mod 256).
    EXPECT_EQ(byte_at(u.h, u.type_data(4) + 17), (0xF0u + 200) & 0xFF);
    EXPECT_EQ(byte_at(u.h, u.type_data(4) + 21), (0xF1u + 200) & 0xFF);
    EXPECT_EQ(byte_at(u.h, u.type_data(4) + 25), 0xF2u);
    EXPECT_EQ(byte_at(u.h, u.type_data(5) + 17), 0xF3u);
    EXPECT_EQ(u.saved(), (std::vector<u32>{25, 64, 4, 0, 8}));
}

TEST(GameEnt50Upload, RoomTypesContinueFromTheSavedPlacement) {
    struct Case {
        u32 r, clut_h;
        u32 clut_x, clut_y;
    };
    const Case cases[] = {{30, 1, 256 + 16 * 2, 480 + 30}, {31, 1, 256 + 16 * 3, 484}, {4, 28, 256 + 16 * 3, 484}};
    for (const Case& c : cases) {
        Upload u({{9, {64, 10, 16, c.clut_h}}}, 8, 0);
        u.cursor(0x1234561A, 128, 200, 2, c.r);
        run(u.h, kUpload, {8});
        SCOPED_TRACE(c.r);
        ASSERT_EQ(u.rects.size(), 2u);
        EXPECT_EQ(u.rects[0][0], 640u);
        EXPECT_EQ(u.rects[0][1], 456u);
        EXPECT_EQ(u.rects[1][0], c.clut_x);
        EXPECT_EQ(u.rects[1][1], c.clut_y);
        EXPECT_EQ(byte_at(u.h, u.type_data(9) + 6), 0x1Au);
        EXPECT_EQ(byte_at(u.h, u.type_data(9) + 17), (0xF0u + 200) & 0xFF);  // part count 0: one entry anyway
        EXPECT_EQ(byte_at(u.h, u.type_data(9) + 21), 0xF1u);
        EXPECT_EQ(u.saved(), (std::vector<u32>{0x1234561A, 128, 200, 2, c.r}));  // not saved for 8
    }
}

TEST(GameEnt50Upload, EmptyListAndOtherStarts) {
    {
        Upload u({}, 0);
        u.cursor(1, 2, 3, 4, 5);
        run(u.h, kUpload, {0});
        EXPECT_TRUE(u.rects.empty());
        EXPECT_EQ(u.saved(), (std::vector<u32>{24, 0, 0, 0, 4}));
    }
    {  // a start other than 0 and 8: fresh placement stored, end not saved
        Upload u({{2, {16, 300}}}, 4);
        u.cursor(1, 2, 3, 4, 5);
        run(u.h, kUpload, {4});
        ASSERT_EQ(u.rects.size(), 1u);
        EXPECT_EQ(u.rects[0][0], 576u);  // 300 lines never fit: a new column at once
        EXPECT_EQ(u.rects[0][1], 259u);
        EXPECT_EQ(u.saved(), (std::vector<u32>{24, 0, 0, 0, 4}));
    }
}

}  // namespace
}  // namespace gent50test
