// The geometry unit's matrix stack: push and pop of GTE control registers
// 0-7, the overflow and underflow messages, through the dispatcher.
#include <gmock/gmock.h>

#include "geom_fixture.h"

namespace geomtest {
namespace {

constexpr u32 kPush = 0x8006C7A4u, kPop = 0x8006C844u, kPrint = 0x8005FE10u;
constexpr u32 kDepth = 0x800A824Cu, kEntries = 0x800A8250u, kSaveRa = 0x800A8240u;

void load_registers(CPUState& c, u32 seed) {
    for (u32 r = 0; r < 8; ++r) gte_write_ctrl(&c, r, seed * 0x01010101u + r * 0x11111111u);
}
std::vector<u32> registers(CPUState& c) {
    std::vector<u32> v;
    for (u32 r = 0; r < 8; ++r) v.push_back(gte_read_ctrl(&c, r));
    return v;
}

TEST(GeomStack, TwentyPushesThenTheOverflowMessage) {
    GuestHarness h;
    prepare(h);
    std::vector<u32> printed;
    h.stub(kPrint, [&](CPUState& c) { printed.push_back(c.gpr[A0]); });
    std::vector<std::vector<u32>> saved;
    for (u32 n = 0; n < 20; ++n) {
        load_registers(h.cpu(), n + 1);
        saved.push_back(registers(h.cpu()));
        expect_returned(h.call(kPush));
        EXPECT_EQ(h.read_word(kDepth), 32u * (n + 1));
    }
    for (u32 k = 0; k < 20; ++k)
        for (u32 r = 0; r < 8; ++r) EXPECT_EQ(h.read_word(kEntries + 32u * k + 4u * r), saved[k][r]) << k << " " << r;
    EXPECT_TRUE(printed.empty());
    // The 21st: a message, nothing else changes.
    load_registers(h.cpu(), 99);
    const std::vector<u32> now = registers(h.cpu());
    RunReport r = h.call(kPush);
    expect_returned(r);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], 0x800A84D0u);
    EXPECT_EQ(h.read_word(kDepth), 640u);
    EXPECT_EQ(h.read_word(kSaveRa), GuestHarness::kSentinel);
    EXPECT_EQ(registers(h.cpu()), now);
    EXPECT_EQ(h.read_word(kEntries + 32u * 19u), saved[19][0]);
    // Twenty pops give the registers back in reverse order.
    for (int k = 19; k >= 0; --k) {
        load_registers(h.cpu(), 200);
        expect_returned(h.call(kPop));
        EXPECT_EQ(registers(h.cpu()), saved[static_cast<u32>(k)]) << k;
        EXPECT_EQ(h.read_word(kDepth), 32u * static_cast<u32>(k));
    }
    // Then the underflow message, the registers kept.
    const std::vector<u32> last = registers(h.cpu());
    expect_returned(h.call(kPop));
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[1], 0x800A8501u);
    EXPECT_EQ(h.read_word(kDepth), 0u);
    EXPECT_EQ(registers(h.cpu()), last);
    EXPECT_EQ(h.cpu().gpr[RA], GuestHarness::kSentinel);
}

TEST(GeomStack, PushPopRestoresBitForBitAndLeavesTheOtherRegisters) {
    GuestHarness h;
    prepare(h);
    h.stub(kPrint);
    CPUState& c = h.cpu();
    load_registers(c, 7);
    gte_write_ctrl(&c, 4, 0x1234FFFEu);  // RT33 = -2
    const std::vector<u32> before = registers(c);
    expect_returned(h.call(kPush));
    EXPECT_EQ(h.read_word(kEntries + 16), 0xFFFFFFFEu);  // sign-extended as read
    load_registers(c, 50);
    gte_write_ctrl(&c, 8, 0xCAFEu);   // a light matrix word
    gte_write_ctrl(&c, 26, 777u);     // H
    expect_returned(h.call(kPop));
    EXPECT_EQ(registers(c), before);
    EXPECT_EQ(gte_read_ctrl(&c, 8), 0xCAFEu);
    EXPECT_EQ(gte_read_ctrl(&c, 26), 777u);
}

}  // namespace
}  // namespace geomtest
