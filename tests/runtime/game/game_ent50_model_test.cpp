// Actor model loading: the model index substitutions, the file's trailer
// offsets into the record, the work buffer cut back to the texture image,
// the texture slots kept for entity types, the palette request and the
// relocation with the slots of entry; the variant and extra model loaders
// with their tables, slot save and restore and part set-up.
#include "game_ent50_fixture.h"

namespace gent50test {
namespace {

constexpr u32 kLoad = 0x8002391Cu, kVariant = 0x80023C8Cu, kExtra = 0x80023E8Cu;
constexpr u32 kFnFlagTest = 0x80048F54u, kFnUploadImage = 0x8005A7C4u, kFnPaletteRequest = 0x80015D7Cu;
constexpr u32 kFnRelocate = 0x8005A5F8u, kFnSleep = 0x800368A0u, kFnPackets = 0x80069520u;
constexpr u32 kModelFiles = 0x8008D754u, kPaletteMask = 0x8008D868u, kVariantFiles = 0x8008D86Cu;
constexpr u32 kExtraFiles = 0x8008D8B4u;
constexpr u32 kWork = 0x80140000u, kActor = 0x800C52A4u, kParts = 0x80150000u;
constexpr u32 kPlayerByte1 = 0x800C5125u, kPlayerByte2 = 0x800C5126u;

// Every file n has 0x1003 bytes; its trailer (the last five words before
// 0x1000) holds alt, keyframes 1 and 2, model block and image offsets.
struct Loader {
    GuestHarness h;
    std::vector<std::pair<u32, u32>> reads;  // file, address
    std::vector<GuestCall> calls;
    u32 alt = 0, flag111 = 0;
    u32 page_at_relocation = 0, clut_at_relocation = 0;
    Loader() {
        prepare_text(h);
        put_word(h, kWorkBuffer, kWork);
        put_word(h, kCurrentActorPtr, kActor);
        put_byte(h, kTexturePageSlot, 10);
        put_byte(h, kClutRowSlot, 20);
        for (u32 i = 0; i < 69; ++i) {
            put_half(h, kModelFiles + 2 * i, 100 + i);
            put_half(h, kModelFiles + 138 + 2 * i, 200 + i);
        }
        for (u32 n = 0; n < 400; ++n) put_word(h, kCdFileTable + 12 * n + 4, 0x1003);
        auto read = [this](CPUState& c) {
            reads.emplace_back(c.gpr[A0], c.gpr[A1]);
            const u32 e = c.gpr[A1] + 0x1000;
            const u32 words[5] = {alt, 0x103, 0x202, 0x301, 0x801};
            for (u32 k = 0; k < 5; ++k) h.write_word(e - 20 + 4 * k, words[k]);
        };
        h.stub(kFnFileRead, read);
        h.stub(kFnFileReadVsync, read);
        h.stub(kFnFlagTest, [this](CPUState& c) {
            calls.push_back(GuestCall{kFnFlagTest, 0, {c.gpr[A0], c.gpr[A1], 0, 0}, 0, 0, {}});
            c.gpr[V0] = flag111;
        });
        h.stub(kFnUploadImage, [this](CPUState& c) {
            calls.push_back(GuestCall{kFnUploadImage, 0, {c.gpr[A0], 0, 0, 0}, 0, 0, {}});
            put_byte(h, kTexturePageSlot, byte_at(h, kTexturePageSlot) + 2);
            put_byte(h, kClutRowSlot, byte_at(h, kClutRowSlot) + 1);
        });
        for (u32 fn : {kFnPaletteRequest, kFnRelocate, kFnSleep, kFnPackets}) {
            h.stub(fn, [this, fn](CPUState& c) {
                calls.push_back(GuestCall{fn, 0, {c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3]}, 0, 0, {}});
                if (fn == kFnRelocate) {
                    page_at_relocation = byte_at(h, kTexturePageSlot);
                    clut_at_relocation = byte_at(h, kClutRowSlot);
                }
                if (fn == kFnPackets) c.gpr[V0] = c.gpr[A1] + 0x40;
            });
        }
    }
    const GuestCall* call(u32 fn) {
        for (const GuestCall& g : calls)
            if (g.target == fn) return &g;
        return nullptr;
    }
};

TEST(GameEnt50Model, IndexSubstitutions) {
    struct Case {
        u32 flags, index, byte1, flag111;
        u32 entry;      // table entry read
        bool flag_test;
    };
    const Case cases[] = {
        {0x04000000, 0, 0, 0, 51, false},  {0x04000000, 1, 0, 0, 51, false}, {0x04000000, 2, 0, 0, 2, false},
        {0x04020000, 0, 0, 1, 0, true},    {0x04020000, 0, 1, 1, 1, true},   {0x04020000, 0, 0, 0, 51, true},
        {0x00020000, 1, 0, 0, 52, false},  {0x00020000, 3, 0, 0, 53, false}, {0x00020000, 2, 0, 0, 2, false},
        {0x00020000, 36, 0, 0, 56, false}, {0x00020000, 37, 0, 0, 57, false}, {0x00020000, 38, 0, 0, 38, false},
        {0x00020000, 39, 0, 0, 59, false}, {0x00020000, 48, 0, 0, 68, false}, {0x00020000, 51, 1, 1, 1, true},
        {0x00000000, 0x104, 0, 0, 4, false},
    };
    for (const Case& c : cases) {
        Loader l;
        put_word(l.h, kGameFlags2, c.flags);
        put_byte(l.h, kPlayerByte1, c.byte1 | 0x10);
        l.flag111 = c.flag111;
        run(l.h, kLoad, {kActor, c.index});
        SCOPED_TRACE(testing::Message() << std::hex << c.flags << " " << c.index);
        ASSERT_EQ(l.reads.size(), 1u);
        EXPECT_EQ(l.reads[0].first, (c.byte1 & 1 ? 200u : 100u) + c.entry);
        EXPECT_EQ(l.reads[0].second, kWork);
        ASSERT_EQ(l.call(kFnFlagTest) != nullptr, c.flag_test);
        if (c.flag_test) {
            EXPECT_EQ(l.call(kFnFlagTest)->args[0], 0x800C8700u);
            EXPECT_EQ(l.call(kFnFlagTest)->args[1], 111u);
        }
    }
}

TEST(GameEnt50Model, RecordSlotsAndRelocation) {
    struct Case {
        u32 type, flags, index, alt;
        bool slots, palette;
    };
    const Case cases[] = {
        {31, 0, 4, 0, false, false},
        {32, 0, 4, 0x405, true, false},
        {40, 0, 4, 0, true, true},              // mask bit 8
        {40, 0x00020000, 0x11A, 0, false, false},  // index 26 clears the type
    };
    for (const Case& c : cases) {
        Loader l;
        l.alt = c.alt;
        put_word(l.h, kGameFlags2, c.flags);
        put_byte(l.h, kActor + 1, c.type);
        put_word(l.h, kPaletteMask, 1u << 8);
        put_word(l.h, 0x800C5290u, 0xAAAAAAAAu);
        run(l.h, kLoad, {kActor, c.index});
        SCOPED_TRACE(c.type);
        EXPECT_EQ(byte_at(l.h, kActor + 1), c.index == 0x11A ? 0u : c.type);
        EXPECT_EQ(word(l.h, kWorkBuffer), kWork + 0x800);
        EXPECT_EQ(word(l.h, kActor + 20), kWork + 0x300);
        EXPECT_EQ(word(l.h, kActor + 148), kWork + 0x200);
        EXPECT_EQ(word(l.h, kActor + 144), kWork + 0x100);
        EXPECT_EQ(half(l.h, kActor + 364), c.slots ? 20u : 0u);
        EXPECT_EQ(half(l.h, kActor + 366), c.slots ? 10u : 0u);
        EXPECT_EQ(l.call(kFnUploadImage)->args[0], kWork + 0x800);
        ASSERT_EQ(l.call(kFnPaletteRequest) != nullptr, c.palette);
        if (c.palette) {
            EXPECT_EQ(l.call(kFnPaletteRequest)->args[0], 20u);
            EXPECT_EQ(l.call(kFnPaletteRequest)->args[1], 40u);
        }
        const GuestCall* rel = l.call(kFnRelocate);
        ASSERT_NE(rel, nullptr);
        EXPECT_EQ(rel->args[0], 2u);
        EXPECT_EQ(rel->args[1], kWork + 0x300);
        EXPECT_EQ(rel->args[2], 10u);  // the slots read at entry, not the advanced ones
        EXPECT_EQ(rel->args[3], 20u);
        EXPECT_EQ(word(l.h, 0x800C5290u), c.alt ? kWork : 0xAAAAAAAAu);
        if (c.alt) {
            EXPECT_EQ(word(l.h, 0x800C5294u), kWork + 0x404);
        }
        ASSERT_NE(l.call(kFnSleep), nullptr);
        EXPECT_EQ(l.call(kFnSleep)->args[0], 1u);
        EXPECT_EQ(l.calls.back().target, kFnSleep);
        EXPECT_EQ(l.h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

TEST(GameEnt50Model, VariantModel) {
    struct Case {
        u32 type, variant, flags;
        u32 file;
        bool vsync;
    };
    const Case cases[] = {
        {32, 1, 0x04000000, 0x8008D86Cu + 2, false},
        {34, 3, 0, 0x8008D86Cu + 34, true},
        {40, 3, 0, 0x8008D86Cu + 34, true},
        {40, 7, 0, 0x8008D86Cu + 28 + 14, true},  // above 6: into the next row
        {40, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        Loader l;
        put_word(l.h, kGameFlags, c.flags);
        put_byte(l.h, kActor + 1, c.type);
        put_byte(l.h, kActor + 2, c.variant);
        put_word(l.h, kActor + 152, kParts);
        put_half(l.h, kActor + 364, 0x1105);
        put_half(l.h, kActor + 366, 0x2217);
        for (u32 k = 0; k < 35; ++k) put_half(l.h, kVariantFiles + 2 * k, 0x8008D86Cu + 2 * k - 0x8008D800u);
        const RunReport r = run(l.h, kVariant);
        SCOPED_TRACE(testing::Message() << c.type << " " << c.variant);
        if (c.variant == 0) {
            EXPECT_TRUE(l.reads.empty());
            EXPECT_TRUE(l.calls.empty());
            for (const harness::ByteDiff& d : r.ram_diff) EXPECT_GE(d.addr, GuestHarness::kStackTop - 48);
            continue;
        }
        ASSERT_EQ(l.reads.size(), 1u);
        EXPECT_EQ(l.reads[0].first, c.file - 0x8008D800u);
        EXPECT_EQ(r.calls[0].target, c.vsync ? kFnFileReadVsync : kFnFileRead);
        const u32 part = kParts + 14 * 124;
        const GuestCall* rel = l.call(kFnRelocate);
        ASSERT_NE(rel, nullptr);
        EXPECT_EQ(rel->args[1], kWork);
        EXPECT_EQ(rel->args[2], 0x17u);
        EXPECT_EQ(rel->args[3], 0x05u);
        const GuestCall* pk = l.call(kFnPackets);
        ASSERT_NE(pk, nullptr);
        EXPECT_EQ(pk->args[0], part + 12);
        EXPECT_EQ(pk->args[1], kWork + 0x1000);
        EXPECT_EQ(word(l.h, part + 20), kWork + 12);
        EXPECT_EQ(word(l.h, part + 24), kWork + 0x1000);
        EXPECT_EQ(word(l.h, kWorkBuffer), kWork + 0x1040);
        EXPECT_EQ(word(l.h, 0x1F800020u), kWork);
        EXPECT_EQ(byte_at(l.h, kTexturePageSlot), 10u);
        EXPECT_EQ(byte_at(l.h, kClutRowSlot), 20u);
    }
}

TEST(GameEnt50Model, PlayerExtraModel) {
    struct Case {
        u32 index, byte1, flags;
        u32 entry, byte2;
    };
    const Case cases[] = {
        {4, 0, 0x00020000, 12, 2}, {2, 1, 0x00020000, 12, 2}, {4, 2, 0x00020000, 4, 0x77},
        {3, 0, 0x00020000, 3, 0x77}, {0, 1, 0, 0, 0x77}, {0x105, 3, 0, 5, 0x77},
    };
    for (const Case& c : cases) {
        Loader l;
        put_word(l.h, kGameFlags2, c.flags);
        put_word(l.h, kGameFlags, 0x04000000);
        put_byte(l.h, kPlayerByte1, c.byte1);
        put_byte(l.h, kPlayerByte2, 0x77);
        put_word(l.h, 0x800C51BCu, kParts);
        put_word(l.h, 0x800C51C0u, 0x80160000u);
        put_word(l.h, 0x800C51C4u, 0x80170000u);
        for (u32 k = 0; k < 52; ++k) put_half(l.h, kExtraFiles + 2 * k, 300 + k);
        constexpr u32 kAt = 0x800EA800u, kPackets = 0x800F2200u;
        run(l.h, kExtra, {c.index, 0x10E, kAt, kPackets});
        SCOPED_TRACE(testing::Message() << c.index << " " << c.byte1);
        ASSERT_EQ(l.reads.size(), 1u);
        EXPECT_EQ(l.reads[0].first, 300 + 13 * (c.byte1 & 3) + c.entry);
        EXPECT_EQ(l.reads[0].second, kAt);
        EXPECT_EQ(byte_at(l.h, kPlayerByte2), c.byte2);
        EXPECT_EQ(word(l.h, 0x800C5280u), kAt);
        EXPECT_EQ(word(l.h, 0x800C5284u), kAt + 0x300);  // E - 8 holds the model block's 0x301 here
        const u32 part = kParts + 14 * 124;
        if (c.entry == 0) {
            EXPECT_EQ(l.call(kFnRelocate), nullptr);
            EXPECT_EQ(word(l.h, part + 20), 0x80160000u);
            EXPECT_EQ(word(l.h, part + 24), 0x80170000u);
        } else {
            const GuestCall* rel = l.call(kFnRelocate);
            ASSERT_NE(rel, nullptr);
            EXPECT_EQ(rel->args[1], kAt + 0x800);
            EXPECT_EQ(rel->args[2], 22u);
            EXPECT_EQ(rel->args[3], 7u);
            EXPECT_EQ(l.page_at_relocation, 22u);
            EXPECT_EQ(l.clut_at_relocation, 7u);
            EXPECT_EQ(word(l.h, part + 20), kAt + 0x800 + 12);
            EXPECT_EQ(word(l.h, part + 24), kPackets);
        }
        EXPECT_EQ(byte_at(l.h, kTexturePageSlot), 10u);
        EXPECT_EQ(byte_at(l.h, kClutRowSlot), 20u);
        EXPECT_EQ(l.h.cpu().gpr[V0], word(l.h, part + 24) + 0x40);
        EXPECT_EQ(l.call(kFnPackets)->args[0], part + 12);
    }
}

}  // namespace
}  // namespace gent50test
