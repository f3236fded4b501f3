// The movie bitstream decoder: end codes, fixed and predicted DC, the
// code-table entries (three words, end of block, escape, long codes) and
// the output limit across continue calls.
#include <gmock/gmock.h>

#include "mdec_fixture.h"

namespace sdktest {
namespace {

using mdectest::Bitstream;

constexpr u32 kDecode = 0x80061A48u;
constexpr u32 kLimit = 0x80061A14u;
constexpr u32 kStream = 0x80120000u, kOut = 0x80130000u;
constexpr u16 kEob = 0xFE00u, kFill = 0xAAAAu;

void prepare(GuestHarness& h, u32 limit) {
    load(h);
    h.write_word(kLimit, limit);
    std::vector<u16> fill(0x400, kFill);
    h.write_ram(kOut, fill.data(), static_cast<u32>(fill.size() * 2));
}

std::vector<u16> output(GuestHarness& h, u32 count) {
    std::vector<u16> out(count);
    h.read_ram(kOut, out.data(), count * 2);
    return out;
}

// The output of a finished picture: header, the blocks' words, 65 end words.
std::vector<u16> picture(u16 count, u16 command, std::vector<u16> blocks) {
    std::vector<u16> out{count, command};
    out.insert(out.end(), blocks.begin(), blocks.end());
    out.insert(out.end(), 65, kEob);
    return out;
}

TEST(SdkMdecDecoder, EndCodeOnly) {
    struct Case {
        u16 version;
        const char* bits;
    } cases[] = {{2, "0111111111"}, {0, "0111111111"}, {1, "0111111111"},
                 {3, "1111111111"}, {4, "1111111111"}, {0xFFFF, "1111111111"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.version);
        GuestHarness h;
        prepare(h, 0x00FFFFFFu);
        Bitstream(0x0010, 0x3800, 10, k.version).bits(k.bits).plant(h, kStream);
        RunReport r = h.call(kDecode, {kStream, kOut});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0u);
        std::vector<u16> expected = picture(0x0010, 0x3800, {});
        expected.push_back(kFill);
        EXPECT_EQ(output(h, 68), expected);
        EXPECT_EQ(h.cpu().cop0[12], 0x00420000u);
    }
}

// Version 3: chrominance and luminance size tables, the three predictors
// (the four luminance blocks share one), the 10-bit wrap of the DC value
// and the seventh block back at Cr.
void plant_predicted_tables(GuestHarness& h) {
    mdectest::set_dc_code(h, mdectest::kChromaDc, 0b101, 3, 3);
    mdectest::set_dc_code(h, mdectest::kChromaDc, 0b00, 2, 0);
    mdectest::set_dc_code(h, mdectest::kLumaDc, 0b110, 3, 9);
    mdectest::set_dc_code(h, mdectest::kLumaDc, 0b00, 2, 0);
    // End of block; its other words are never written.
    mdectest::set_ac_code(h, 0b10, 2, 0xFE000002u, 0x00330044u);
}

const char* const kPredictedBits =
    "101 011 10"            // Cr: -4
    "101 100 10"            // Cb: +4
    "110 100101100 10"      // Y1: +300
    "00 10 00 10 00 10"     // Y2..Y4: +0
    "00 10"                 // Cr again: +0
    "1111111111";
const std::vector<u16> kPredictedWords = {0x2BF0, kEob, 0x2810, kEob, 0x28B0, kEob, 0x28B0, kEob,
                                          0x28B0, kEob, 0x28B0, kEob, 0x2BF0, kEob};

TEST(SdkMdecDecoder, PredictedDc) {
    GuestHarness h;
    prepare(h, 0x00FFFFFFu);
    plant_predicted_tables(h);
    Bitstream(0x0100, 0x3800, 10, 3).bits(kPredictedBits).plant(h, kStream);
    RunReport r = h.call(kDecode, {kStream, kOut});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    const std::vector<u16> expected = picture(0x0100, 0x3800, kPredictedWords);
    EXPECT_EQ(output(h, static_cast<u32>(expected.size())), expected);
}

// Version 2 with scale 0x41 (only its low 6 bits survive): an escape whose
// payload is the end-of-block word goes on with the block, a three-word
// entry, a long code, then the end of block and the end code.
TEST(SdkMdecDecoder, FixedDcEscapeAndLongCode) {
    GuestHarness h;
    prepare(h, 0x00FFFFFFu);
    mdectest::set_ac_code(h, 0b10, 2, 0xFE000002u, 0);
    mdectest::set_ac_code(h, 0b000001, 6, (0x7C1Fu << 16) | 6u, 0);
    mdectest::set_ac_code(h, 0b11, 2, (0x0401u << 16) | 2u, (0x0802u << 16) | 0x0C03u);
    h.write_word(mdectest::kLongCodes + 4 * 0x100, (0x1405u << 16) | 9u);
    Bitstream(0x0020, 0x3800, 0x41, 2)
        .bits("0100100011")                    // DC 0x123
        .bits("000001 1111111000000000")       // escape 0xFE00
        .bits("11")                            // three words
        .bits("00000000 100000000")            // long code
        .bits("10 0111111111")
        .plant(h, kStream);
    RunReport r = h.call(kDecode, {kStream, kOut});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    const std::vector<u16> expected =
        picture(0x0020, 0x3800, {0x0523, kEob, 0x0401, 0x0C03, 0x0802, 0x1405, kEob});
    EXPECT_EQ(output(h, static_cast<u32>(expected.size())), expected);
}

// Limit 0: every call stops after one DC word with the state saved; the
// continue calls ignore a1 and rebuild the one-call output exactly.
TEST(SdkMdecDecoder, LimitZeroAcrossContinueCalls) {
    GuestHarness h;
    prepare(h, 0);
    plant_predicted_tables(h);
    Bitstream(0x0100, 0x3800, 10, 3).bits(kPredictedBits).plant(h, kStream);
    RunReport r = h.call(kDecode, {kStream, kOut});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    EXPECT_EQ(output(h, 4), (std::vector<u16>{0x0100, 0x3800, 0x2BF0, kFill}));
    EXPECT_EQ(h.read_word(0x80061D88u + 4), kOut + 6);  // saved output pointer
    u32 calls = 1;
    while (h.cpu().gpr[V0] == 1 && calls < 20) {
        r = h.call(kDecode, {0, 0x80170000u});
        expect_returned(r);
        ++calls;
    }
    EXPECT_EQ(calls, 8u);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    const std::vector<u16> expected = picture(0x0100, 0x3800, kPredictedWords);
    EXPECT_EQ(output(h, static_cast<u32>(expected.size())), expected);
    u16 untouched = 0;
    h.read_ram(0x80170000u, &untouched, 2);
    EXPECT_EQ(untouched, 0u);
}

}  // namespace
}  // namespace sdktest
