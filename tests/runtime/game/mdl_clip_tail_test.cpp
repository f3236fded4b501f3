// The two-argument arctangent on a table of our own (the angle of q / 1024
// in 4096ths of a turn, with a marker word before it), and the
// exception-handler patch with its callees stubbed.
#include <cmath>

#include "mdl_clip_fixture.h"

namespace cliptest {
namespace {

constexpr u32 kAtan = 0x80077DD0u, kTable = 0x800AC550u;
constexpr i32 kBeforeTable = 0x0123;  // the half-word below entry 0

i32 table(u32 q) { return static_cast<i32>(std::lround(std::atan(q / 1024.0) * 4096.0 / (2.0 * M_PI))); }

void plant_table(GuestHarness& h) {
    std::vector<u8> t(2 * 1026);
    const u16 before = kBeforeTable;
    std::memcpy(t.data(), &before, 2);
    for (u32 q = 0; q <= 1024; ++q) {
        const u16 v = static_cast<u16>(table(q));
        std::memcpy(t.data() + 2 + 2 * q, &v, 2);
    }
    h.write_ram(kTable - 2, t.data(), static_cast<u32>(t.size()));
}

struct AtanCase {
    const char* what;
    i32 x, y;
    i32 want;
};
const AtanCase kAtanCases[] = {
    {"zero vector", 0, 0, 0},
    {"+x", 5, 0, 0},
    {"+y", 0, 5, 1024},
    {"-x gives +2048", -5, 0, 2048},
    {"-y", 0, -5, -1024},
    {"diagonal", 1, 1, 512},
    {"second quadrant diagonal", -1, 1, 1536},
    {"fourth quadrant diagonal", 1, -1, -512},
    {"third quadrant diagonal", -1, -1, -1536},
    {"third quadrant near -x gives -2048", -5000, -1, -2048},
    {"(3, 4)", 3, 4, 1024 - table(768)},
    {"(6, 8) as (3, 4)", 6, 8, 1024 - table(768)},
    {"y = 2^21 - 1 shifted left", 1 << 22, (1 << 21) - 1, table(((1u << 21) - 1) * 1024u / (1u << 22))},
    {"y = 2^21 divides by x >> 10", 1 << 22, 1 << 21, table(512)},
    {"wide magnitudes reach q = 1024", (1 << 21) + 1023, (1 << 21) + 1022, table(1024)},
    // Outside the domain: -2^31 keeps its sign; 0 / 0 gives the divider's -1
    // and the half-word before the table.
    {"x = -2^31", INT32_MIN, 0, 2048 - (1024 - kBeforeTable)},
    {"x = y = -2^31", INT32_MIN, INT32_MIN, -1024},
};

TEST(ClipAtan, AnglesOfTheCases) {
    for (const AtanCase& c : kAtanCases) {
        SCOPED_TRACE(c.what);
        GuestHarness h;
        load(h);
        plant_table(h);
        const RunReport r = h.call(kAtan, {static_cast<u32>(c.y), static_cast<u32>(c.x)});
        expect_returned(r);
        EXPECT_EQ(static_cast<i32>(h.cpu().gpr[V0]), c.want);
        if (c.x != INT32_MIN) {
            EXPECT_EQ(h.cpu().gpr[A1], static_cast<u32>(std::abs(c.x)));
        }
        EXPECT_TRUE(r.ram_diff.empty());
    }
}

constexpr u32 kPatch = 0x80077F50u, kPatchWords = 0x80077FB8u, kRaSlot = 0x800AECDCu;
constexpr u32 kC0Table = 0x80000E00u, kHandler = 0x80001000u;

TEST(ClipPatch, CopiesFourteenWordsInsideTheCriticalSection) {
    TextImage text;
    for (u32 k = 0; k < 14; ++k) text.word(kPatchWords + 4 * k, 0x3C1A0000u + 0x111u * k);
    GuestHarness h;
    load(h, text);
    h.write_word(kC0Table + 0x18, kHandler);
    for (u32 k = 0; k < 16; ++k) h.write_word(kHandler + 4 * k, 0xDEAD0000u | k);
    std::vector<std::string> order;
    u32 patched_at_flush = 0;
    h.stub(0x8005F6C8u, [&](CPUState&) { order.push_back("enter"); });
    h.kernel_stub(0xB0, 0x56, [&](CPUState& c) {
        order.push_back("table");
        c.gpr[V0] = kC0Table;
    });
    h.stub(0x8005FCE8u, [&](CPUState&) {
        order.push_back("flush");
        patched_at_flush = h.read_word(kHandler + 13 * 4);
    });
    h.stub(0x8005F6D8u, [&](CPUState&) { order.push_back("exit"); });
    const RunReport r = h.call(kPatch);
    expect_returned(r);
    EXPECT_THAT(order, testing::ElementsAre("enter", "table", "flush", "exit"));
    for (u32 k = 0; k < 14; ++k) EXPECT_EQ(h.read_word(kHandler + 4 * k), 0x3C1A0000u + 0x111u * k) << k;
    EXPECT_EQ(h.read_word(kHandler + 14 * 4), 0xDEAD000Eu);
    EXPECT_EQ(patched_at_flush, 0x3C1A0000u + 0x111u * 13);
    EXPECT_EQ(h.read_word(kRaSlot), GuestHarness::kSentinel);
    EXPECT_EQ(h.cpu().gpr[RA], GuestHarness::kSentinel);
}

}  // namespace
}  // namespace cliptest
