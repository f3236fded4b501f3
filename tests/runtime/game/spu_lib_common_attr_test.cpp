// The common attribute setter (with its table jumps through the mode cases'
// stubs) and getter, and the voice key status routines.
#include <gmock/gmock.h>

#include <algorithm>
#include <utility>

#include "spu_lib_fixture.h"

namespace spulibtest {
namespace {

constexpr u32 kSetter = 0x8008A938u, kGetter = 0x8008ACCCu;
constexpr u32 kRangeStatus = 0x8008AFCCu, kAllStatus = 0x8008B09Cu;
constexpr u32 kRecord = 0x80110000u, kBytes = 0x80110100u;
constexpr u32 kMainL = 0x1F801D80u, kMainR = 0x1F801D82u;

u32 left_case(u32 m) { return m == 0 ? 0x8008A9C8u : 0x8008A990u + 8u * (m - 1); }
u32 right_case(u32 m) { return m == 0 ? 0x8008AA94u : 0x8008AA5Cu + 8u * (m - 1); }

struct Attr {
    GuestHarness h;
    Attr() {
        prepare(h);
        for (u32 m = 0; m < 8; ++m) {
            h.write_word(0x80011C68u + 4u * m, left_case(m));
            h.write_word(0x80011C88u + 4u * m, right_case(m));
        }
        for (u32 i = 0; i < 40; i += 4) h.write_word(kRecord + i, 0);
    }
    RunReport set(u32 mask, u16 vol_l, u16 vol_r, u16 mode_l, u16 mode_r) {
        h.write_word(kRecord, mask);
        put_half(h, kRecord + 4, vol_l);
        put_half(h, kRecord + 6, vol_r);
        put_half(h, kRecord + 8, mode_l);
        put_half(h, kRecord + 10, mode_r);
        RunReport r = h.call(kSetter, {kRecord});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
};

TEST(SpuLibCommonAttr, MainVolumeModes) {
    struct Case {
        u32 mask;
        u16 volume, mode;
        u32 written;
    } cases[] = {{0x0005, 200, 1, 0x807F},    {0x0005, static_cast<u16>(-5), 3, 0xA000},
                 {0x0005, 64, 7, 0xE040},     {0x0005, 0x1234, 8, 0x1234},
                 {0x0005, 0x1234, 0xFFFF, 0x1234}, {0x0005, 0x1234, 0, 0x1234},
                 {0x0001, 0xFFFF, 3, 0x7FFF}};
    for (const Case& k : cases) {
        Attr a;
        RunReport r = a.set(k.mask, k.volume, 0, k.mode, 0);
        EXPECT_THAT(writes_to(r, kMainL), testing::ElementsAre(k.written)) << k.mode << " " << k.volume;
        EXPECT_TRUE(writes_to(r, kMainR).empty());
        // A table jump leaves native code once and comes back through the case's stub.
        const bool jumped = (k.mask & 4u) && k.mode < 8u;
        EXPECT_EQ(dispatches_of(r, left_case(k.mode < 8u ? k.mode : 0u)), jumped ? 1u : 0u);
    }
    for (u32 mask : {0x0004u, 0x0008u, 0x4000u}) {
        Attr a;
        EXPECT_EQ(a.set(mask, 0x100, 0x100, 1, 1).mmio_count, 0u) << mask;
    }
}

TEST(SpuLibCommonAttr, AllItemsInOrderThroughALeftThenARightCase) {
    Attr a;
    spu_write(kSpuControl, 0xC005);
    a.h.write_word(kRecord + 20, 0);  // cd_reverb off
    a.h.write_word(kRecord + 24, 7);  // cd_mix on
    a.h.write_word(kRecord + 32, 1);  // ext_reverb on
    a.h.write_word(kRecord + 36, 0);  // ext_mix off
    for (u32 off : {16u, 18u, 28u, 30u}) put_half(a.h, kRecord + off, 0x1000 + off);
    RunReport r = a.set(0, 10, 0x7FFF, 2, 0);
    std::vector<std::pair<u32, u32>> writes;
    for (const MmioAccess& m : r.mmio)
        if (m.write) writes.emplace_back(m.phys, m.value);
    EXPECT_EQ(writes, (std::vector<std::pair<u32, u32>>{{kMainL, 0x900A},
                                                         {kMainR, 0x7FFF},
                                                         {0x1F801DB0u, 0x1010},
                                                         {0x1F801DB2u, 0x1012},
                                                         {kSpuControl, 0xC001},
                                                         {kSpuControl, 0xC001},
                                                         {0x1F801DB4u, 0x101C},
                                                         {0x1F801DB6u, 0x101E},
                                                         {kSpuControl, 0xC009},
                                                         {kSpuControl, 0xC009}}));
    const std::vector<u32>& d = r.dispatches;
    auto left = std::find(d.begin(), d.end(), left_case(2));
    auto right = std::find(d.begin(), d.end(), right_case(0));
    ASSERT_NE(left, d.end());
    ASSERT_NE(right, d.end());
    EXPECT_LT(left - d.begin(), right - d.begin());
}

TEST(SpuLibCommonAttr, SwitchesReadAndWriteTheControlRegisterEach) {
    Attr a;
    spu_write(kSpuControl, 0xC0F4);
    a.h.write_word(kRecord + 20, 0);
    a.h.write_word(kRecord + 24, 5);
    RunReport r = a.set(0x0300, 0, 0, 0, 0);
    EXPECT_THAT(writes_to(r, kSpuControl), testing::ElementsAre(0xC0F0u, 0xC0F1u));
    EXPECT_EQ(reads_of(r, kSpuControl), 2u);
}

TEST(SpuLibCommonAttr, GetterDecodesModesAndVolumes) {
    struct Case {
        u16 reg, mode, volume;
    } cases[] = {{0x3FFF, 0, 16383}, {0x4000, 0, static_cast<u16>(-16384)}, {0x7FFF, 0, 0xFFFF},
                 {0x807F, 1, 127},   {0xA000, 3, 0},                         {0xE040, 7, 64},
                 {0xF123, 7, 0x123}, {0x9001, 2, 1},                         {0xB002, 4, 2},
                 {0xC003, 5, 3},     {0xD004, 6, 4}};
    for (const Case& k : cases) {
        Attr a;
        constexpr u32 kRegs = 0x80120000u;  // a register file in RAM reads back as written
        a.h.write_word(kSpuRegsPtr, kRegs);
        put_half(a.h, kRegs + 0x180, k.reg);
        put_half(a.h, kRegs + 0x182, 0x1111);
        put_half(a.h, kRegs + 0x1AA, 0x000A);
        for (u32 off : {0x1B0u, 0x1B2u, 0x1B4u, 0x1B6u, 0x1B8u, 0x1BAu}) put_half(a.h, kRegs + off, off);
        a.h.write_word(kRecord, 0x5A5A);
        RunReport r = a.h.call(kGetter, {kRecord});
        expect_returned(r);
        SCOPED_TRACE(k.reg);
        EXPECT_EQ(half(a.h, kRecord + 4), k.volume);
        EXPECT_EQ(half(a.h, kRecord + 8), k.mode);
        EXPECT_EQ(half(a.h, kRecord + 6), 0x1111u);
        EXPECT_EQ(half(a.h, kRecord + 10), 0u);
        EXPECT_EQ((std::vector<u32>{half(a.h, kRecord + 12), half(a.h, kRecord + 14), half(a.h, kRecord + 16),
                                    half(a.h, kRecord + 18), half(a.h, kRecord + 28), half(a.h, kRecord + 30)}),
                  (std::vector<u32>{0x1B8, 0x1BA, 0x1B0, 0x1B2, 0x1B4, 0x1B6}));
        EXPECT_EQ((std::vector<u32>{a.h.read_word(kRecord + 20), a.h.read_word(kRecord + 24),
                                    a.h.read_word(kRecord + 32), a.h.read_word(kRecord + 36)}),
                  (std::vector<u32>{0, 0, 1, 1}));
        EXPECT_EQ(a.h.read_word(kRecord), 0x5A5Au);
    }
}

TEST(SpuLibCommonAttr, VoiceKeyStatus) {
    Attr a;
    constexpr u32 kRegs = 0x80120000u;
    a.h.write_word(kSpuRegsPtr, kRegs);
    // Voice v: keyed on when v is even, envelope non-zero when v % 3 == 0.
    u32 keyed = 0;
    for (u32 v = 0; v < 24; ++v) {
        if (v % 2 == 0) keyed |= 1u << v;
        put_half(a.h, kRegs + 16 * v + 0xC, v % 3 == 0 ? 0x100 + v : 0);
    }
    a.h.write_word(kKeyStatus, keyed);
    auto code = [](u32 v) -> u32 {
        const bool on = v % 2 == 0, sounding = v % 3 == 0;
        return sounding ? (on ? 1 : 2) : (on ? 3 : 0);
    };
    auto clear = [&] {
        for (u32 i = 0; i < 32; i += 4) a.h.write_word(kBytes + i, 0xEEEEEEEEu);
    };
    clear();
    RunReport r = a.h.call(kAllStatus, {kBytes});
    expect_returned(r);
    EXPECT_EQ(a.h.cpu().gpr[V0], 0u);
    for (u32 v = 0; v < 24; ++v) EXPECT_EQ(a.h.read_word(kBytes + (v & ~3u)) >> (8 * (v & 3)) & 0xFF, code(v)) << v;
    EXPECT_EQ(a.h.read_word(kBytes + 24), 0xEEEEEEEEu);

    struct Case {
        u32 first, last, v0, lo, hi;
    } cases[] = {{static_cast<u32>(-5), 30, 0, 0, 23}, {4, 6, 0, 4, 6}, {5, 3, 0xFFFFFFFDu, 1, 0},
                 {24, 30, 0xFFFFFFFDu, 1, 0},          {0, static_cast<u32>(-1), 0xFFFFFFFDu, 1, 0}};
    for (const Case& k : cases) {
        clear();
        expect_returned(a.h.call(kRangeStatus, {k.first, k.last, kBytes}));
        EXPECT_EQ(a.h.cpu().gpr[V0], k.v0);
        for (u32 v = 0; v < 32; ++v) {
            const u32 byte = a.h.read_word(kBytes + (v & ~3u)) >> (8 * (v & 3)) & 0xFF;
            EXPECT_EQ(byte, v >= k.lo && v <= k.hi ? code(v) : 0xEEu) << k.first << ".." << k.last << " voice " << v;
        }
    }
}

}  // namespace
}  // namespace spulibtest
