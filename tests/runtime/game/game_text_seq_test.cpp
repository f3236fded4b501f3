// The location window's timed sequence with the window routines and the
// sound stubbed (the second routine stands in for the box: it reports the
// box open and, once asked to close, ends the closing as the box does),
// and the image upload with its image-header, transfer and wait stubs.
#include <gmock/gmock.h>

#include "game_text_fixture.h"

namespace gtexttest {
namespace {

constexpr u32 kSeq = 0x80034084u, kUploadImage = 0x80033FF0u;
constexpr u32 kWindow1 = 0x800324A0u, kWindow2 = 0x80032BF0u, kSound = 0x800523E4u;
constexpr u32 kImageInfo = 0x80068754u, kTransfer = 0x80063B78u, kDrawSync = 0x800638B4u;
constexpr u32 kLoc = 0x800B8B98u, kPadMapped = 0x800C8682u, kPadRaw = 0x800CF850u;

struct Seq {
    GuestHarness h;
    std::vector<std::string> log;
    u32 mode = 1;
    Seq() {
        prepare(h);
        const u32 states[9] = {0x800340C4u, 0x800340D8u, 0x80034108u, 0x80034148u, 0x80034184u,
                               0x800341D8u, 0x800341E8u, 0x8003420Cu, 0x80034240u};
        for (u32 i = 0; i < 9; ++i) h.write_word(0x800103A4u + 4u * i, states[i]);
        h.stub(kWindow1, [this](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], kLoc);
            log.push_back("w1");
        });
        h.stub(kWindow2, [this](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], kLoc);
            log.push_back("w2");
            const u32 box = byte(h, kLoc + 3);
            if (box == 0u) put8(h, kLoc + 3, 6);
            if (box == 7u) h.write_word(kLoc, (mode & 1u) ? 0x106u : 0x100u);
        });
        h.stub(kSound, [this](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], 3u);
            EXPECT_EQ(c.gpr[A2], 0u);
            log.push_back("s" + std::to_string(c.gpr[A1]));
        });
    }
    u32 step() {
        const RunReport r = h.call(kSeq, {});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return h.cpu().gpr[V0];
    }
};

TEST(LocationSequence, WholeSequence) {
    Seq t;
    t.step();
    EXPECT_EQ(byte(t.h, kLoc), 1u);
    EXPECT_EQ(byte(t.h, kLoc + 18), 9u);
    u32 calls = 1;
    while (byte(t.h, kLoc) == 1u) {
        t.step();
        ++calls;
    }
    EXPECT_EQ(calls, 11u);
    EXPECT_EQ(t.log, std::vector<std::string>{"s6"});
    // The first routine in 6 calls, then the box opens; 21 calls at 6.
    for (u32 i = 0; i < 6; ++i) t.step();
    EXPECT_EQ(byte(t.h, kLoc), 3u);
    calls = 0;
    while (byte(t.h, kLoc) == 3u) {
        t.step();
        ++calls;
    }
    EXPECT_EQ(calls, 21u);
    EXPECT_EQ(byte(t.h, kLoc + 16), 2u);
    // The button wait: the mapped 0x0800 does not end it, the raw one does.
    put16(t.h, kPadMapped, 0x0800);
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(t.step(), 0u);
    EXPECT_EQ(byte(t.h, kLoc), 4u);
    put16(t.h, kPadRaw, 0x0800);
    t.step();
    EXPECT_EQ(byte(t.h, kLoc + 3), 7u);
    put16(t.h, kPadRaw, 0);
    t.step();  // state 5: the box ends its closing with mode bit 0 set
    EXPECT_EQ(t.h.read_word(kLoc), 0x106u);
    t.log.clear();
    u32 result = 0;
    calls = 0;
    while (result == 0u && calls < 40) {
        result = t.step();
        ++calls;
    }
    EXPECT_EQ(result, 0xFFFFFFFFu);
    EXPECT_EQ(calls, 12u);  // state 6 with state 7, 5 more of state 7, 6 of state 8
    EXPECT_EQ(byte(t.h, kLoc), 9u);
    EXPECT_EQ(byte(t.h, kLoc + 20), 1u);
    EXPECT_EQ(t.log.front(), "s5");
    EXPECT_EQ(t.log.back(), "s5");
    EXPECT_EQ(t.step(), 0xFFFFFFFFu);
}

TEST(LocationSequence, StateNineAndAboveDoNothing) {
    Seq t;
    put8(t.h, kLoc, 12);
    const RunReport r = t.h.call(kSeq, {});
    expect_returned(r);
    EXPECT_EQ(t.h.cpu().gpr[V0], 0u);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(byte(t.h, kLoc), 12u);
}

TEST(ImageUpload, PixelsToTheRectangleAndTheTableToItsRow) {
    for (const bool clut : {true, false}) {
        GuestHarness h;
        prepare(h);
        std::vector<std::pair<u32, std::vector<u32>>> seen;
        h.stub(kImageInfo, [&h, clut](CPUState& c) {
            const u32 rec = c.gpr[A1];
            h.write_word(rec, clut ? 8u : 0u);
            h.write_word(rec + 12, 0x80150000u);
            put16(h, rec + 20, 16);
            put16(h, rec + 22, 1);
            h.write_word(rec + 24, 0x80151000u);
        });
        h.stub(kTransfer, [&](CPUState& c) {
            const u32 r = c.gpr[A0];
            seen.push_back({kTransfer, {half(h, r), half(h, r + 2), half(h, r + 4), half(h, r + 6), c.gpr[A1]}});
        });
        h.stub(kDrawSync, [&](CPUState& c) { seen.push_back({kDrawSync, {c.gpr[A0]}}); });
        const u32 rect = 0x800BAC30u;
        put16(h, rect, 320);
        put16(h, rect + 2, 256);
        put16(h, rect + 4, 64);
        put16(h, rect + 6, 128);
        const RunReport r = h.call(kUploadImage, {0x801E10ECu, rect, 31});
        expect_returned(r);
        EXPECT_EQ(r.calls[0].args[0], 0x801E10F0u);
        std::vector<std::pair<u32, std::vector<u32>>> want{{kTransfer, {320, 256, 64, 128, 0x80150000u}},
                                                           {kDrawSync, {0}}};
        if (clut) want.push_back({kTransfer, {0, 511, 16, 1, 0x80151000u}});
        want.push_back({kDrawSync, {0}});
        EXPECT_EQ(seen, want) << clut;
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

}  // namespace
}  // namespace gtexttest
