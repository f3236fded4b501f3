// The sound-bank slots through the dispatcher with the SPU library's
// routines stubbed: the header reader's capacity, size unit, program
// numbering and sample address table; its refusals and the faults it keeps
// (a failed open lowers a count that never rose, slot -2 writes in front of
// the tables, the transfer's bound admits slot 16); the transfer, the
// close, the whole-bank open and the completion.
#include <gmock/gmock.h>

#include "snd_voice_fixture.h"

namespace sndvtest {
namespace {

constexpr u32 kClose = 0x80081F3Cu, kWhole = 0x80081FCCu, kOpenAlloc = 0x80082028u;
constexpr u32 kOpenAt = 0x8008205Cu, kOpenAt2 = 0x80082090u, kTransfer = 0x8008250Cu, kDone = 0x800825DCu;
constexpr u32 kHdr = 0x80100000u, kBodyBuf = 0x80140000u;

// A bank header part at kHdr: tone counts of the first programs, the size
// table's entries 0..n (the rest 0xFFFF, never to be read).
struct Bank {
    u32 low = 0x70, version = 5, program_count = 3;
    std::vector<u32> tone_counts = {3, 0, 5, 0, 1};
    std::vector<u32> sizes = {0, 0x20, 0x10};  // entries 0..n

    u32 capacity() const { return (low == 0x70 && static_cast<i32>(version) >= 5) ? 128u : 64u; }
    u32 tones() const { return kHdr + 0x20u + 16u * capacity(); }
    u32 size_table() const { return tones() + 512u * program_count; }
    void write(GuestHarness& h) const {
        h.write_ram(kHdr, std::vector<u8>(0x20u + 16u * 128u + 512u * 8u + 512u, 0).data(),
                    0x20u + 16u * 128u + 512u * 8u + 512u);
        h.write_word(kHdr, 0x56414200u | low);
        h.write_word(kHdr + 4u, version);
        put_half(h, kHdr + 0x12u, program_count);
        put_byte(h, kHdr + 0x16u, static_cast<u32>(sizes.size() - 1));
        for (size_t p = 0; p < tone_counts.size(); ++p) put_byte(h, kHdr + 0x20u + 16u * p, tone_counts[p]);
        for (u32 j = 0; j < 256; ++j) put_half(h, size_table() + 2u * j, j < sizes.size() ? sizes[j] : 0xFFFFu);
    }
};

// The unit with the SPU library stubbed: the busy answer and the
// allocator's result are the test's.
struct Slots : Unit {
    u32 busy = 0, alloc_result = 0x2000;
    Slots() {
        h.stub(kFnBusy, [this](CPUState& c) { c.gpr[V0] = busy; });
        h.stub(kFnLock);
        h.stub(kFnAlloc, [this](CPUState& c) { c.gpr[V0] = alloc_result; });
        h.stub(kFnFree);
        h.stub(kFnMethod);
        h.stub(kFnStartAddr, [](CPUState& c) { c.gpr[V0] = c.gpr[A0]; });
        h.stub(kFnWrite, [](CPUState& c) { c.gpr[V0] = c.gpr[A1]; });
        h.stub(kFnCheck, [](CPUState& c) { c.gpr[V0] = c.gpr[A0] == 0 ? 0xFFFF0001u : 1u; });
    }
    u32 state(i32 slot) { return byte(h, kSlotState + static_cast<u32>(slot)); }
    u32 count() { return half(h, kOpenSlotCount); }
};

std::vector<u32> lock_args(const RunReport& r) {
    std::vector<u32> out;
    for (const GuestCall& c : calls_to(r, kFnLock)) out.push_back(c.args[0]);
    return out;
}

TEST(SndVoiceBank, OpenReadsTheHeaderInPlace) {
    struct Case {
        u32 low, version, capacity, unit;
    } cases[] = {{0x70, 4, 64, 4}, {0x70, 5, 128, 8}, {0x71, 5, 64, 8}};
    for (const Case& k : cases) {
        Slots s;
        Bank b;
        b.low = k.low;
        b.version = k.version;
        b.sizes = {0, 0x100 / k.unit, 0x80 / k.unit};
        b.write(s.h);
        RunReport r;
        EXPECT_EQ(s.call(kOpenAt, {kHdr, 3, 0x1020}, &r), 3u) << k.low << "/" << k.version;
        EXPECT_EQ(s.state(3), 2u);
        EXPECT_EQ(s.count(), 1u);
        EXPECT_EQ(half(s.h, kProgramLimit), k.capacity);
        EXPECT_EQ(s.h.read_word(kSlotHeader + 12u), kHdr);
        EXPECT_EQ(s.h.read_word(kSlotProgramTable + 12u), kHdr + 0x20u);
        EXPECT_EQ(s.h.read_word(kSlotToneTable + 12u), b.tones());
        EXPECT_EQ(s.h.read_word(kSlotBody + 12u), b.size_table() + 512u);
        EXPECT_EQ(s.h.read_word(kSlotSoundRam + 12u), 0x1020u);
        EXPECT_EQ(s.h.read_word(kSlotBodySize + 12u), 0x180u);
        // Sample address table entries 0..2 in programs 0 and 1.
        EXPECT_EQ(half(s.h, kHdr + 0x20u + 0x0Cu), 0x204u);
        EXPECT_EQ(half(s.h, kHdr + 0x20u + 0x0Eu), 0x224u);
        EXPECT_EQ(half(s.h, kHdr + 0x30u + 0x0Cu), 0x234u);
        // Programs numbered into tone blocks: 3, 0, 5, 0, 1 tones.
        const u32 blocks[] = {0, 1, 1, 2, 2, 3, 3};
        for (u32 p = 0; p < 7; ++p) EXPECT_EQ(s.h.read_word(kHdr + 0x20u + 16u * p + 8u), blocks[p]) << p;
        EXPECT_EQ(s.h.read_word(kHdr + 0x20u + 16u * (k.capacity - 1) + 8u), 3u);
        EXPECT_THAT(lock_args(r), testing::ElementsAre(1u));
        EXPECT_TRUE(calls_to(r, kFnAlloc).empty());
        EXPECT_EQ(s.h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

TEST(SndVoiceBank, SampleCountZeroUsesEntryZeroOnly) {
    Slots s;
    Bank b;
    b.sizes = {0x30};
    b.write(s.h);
    EXPECT_EQ(s.call(kOpenAt2, {kHdr, 0, 0x2000}), 0u);
    EXPECT_EQ(s.h.read_word(kSlotBodySize), 0x180u);
    EXPECT_EQ(half(s.h, kHdr + 0x2Cu), (0x2000u + 0x180u) / 8u);
    EXPECT_EQ(half(s.h, kHdr + 0x2Eu), 0u);
}

TEST(SndVoiceBank, RefusedOpensUndoTheSlotAndKeepWhatWasWritten) {
    struct Case {
        const char* what;
        u32 program_count, address, body, ok;
    } cases[] = {
        {"programs = C", 64, 0x1000, 0x80, 1},  {"programs = C + 1", 65, 0x1000, 0x80, 0},
        {"end at 0x80000", 3, 0x80000 - 0x100, 0x20, 1}, {"end past 0x80000", 3, 0x80000 - 0xFF, 0x20, 0},
    };
    for (const Case& k : cases) {
        Slots s;
        Bank b;
        b.low = 0x71;  // C = 64, 8-byte units
        b.program_count = k.program_count;
        b.sizes = {0, k.body};
        b.write(s.h);
        RunReport r;
        const u32 v = s.call(kOpenAt, {kHdr, 1, k.address}, &r);
        EXPECT_EQ(v, k.ok ? 1u : 0xFFFFFFFFu) << k.what;
        EXPECT_EQ(s.state(1), k.ok ? 2u : 0u) << k.what;
        EXPECT_EQ(s.count(), k.ok ? 1u : 0u) << k.what;
        EXPECT_EQ(half(s.h, kProgramLimit), 64u) << k.what;
        EXPECT_EQ(s.h.read_word(kSlotHeader + 4u), kHdr) << k.what;
        const std::vector<u32> locks = k.ok ? std::vector<u32>{1u} : std::vector<u32>{1u, 0u};
        EXPECT_EQ(lock_args(r), locks) << k.what;
    }
    // A wrong magic, and the allocator's refusal in mode 0.
    Slots s;
    Bank b;
    b.write(s.h);
    s.h.write_word(kHdr, 0x56414370u);
    EXPECT_EQ(s.call(kOpenAt, {kHdr, 2, 0x1000}), 0xFFFFFFFFu);
    EXPECT_EQ(s.h.read_word(kSlotHeader + 8u), kHdr);
    EXPECT_EQ(s.state(2), 0u);
    b.write(s.h);
    s.alloc_result = 0xFFFFFFFFu;
    RunReport r;
    EXPECT_EQ(s.call(kOpenAlloc, {kHdr, 2}, &r), 0xFFFFFFFFu);
    ASSERT_EQ(calls_to(r, kFnAlloc).size(), 1u);
    EXPECT_EQ(calls_to(r, kFnAlloc)[0].args[0], 0x180u);
    EXPECT_EQ(s.h.read_word(kSlotBody + 8u), b.size_table() + 512u);
    EXPECT_EQ(s.state(2), 0u);
    EXPECT_EQ(s.count(), 0u);
}

TEST(SndVoiceBank, SlotNumbersAndTheInterlock) {
    Bank b;
    {  // The first free slot, sound RAM from the allocator.
        Slots s;
        b.write(s.h);
        put_byte(s.h, kSlotState + 0, 1);
        put_byte(s.h, kSlotState + 1, 2);
        put_half(s.h, kOpenSlotCount, 2);
        EXPECT_EQ(s.call(kOpenAlloc, {kHdr, 0xFFFF}), 2u);
        EXPECT_EQ(s.h.read_word(kSlotSoundRam + 8u), 0x2000u);
        EXPECT_EQ(s.count(), 3u);
    }
    {  // The named slot taken, and no free slot: the count drops anyway.
        Slots s;
        b.write(s.h);
        put_byte(s.h, kSlotState + 5, 1);
        put_half(s.h, kOpenSlotCount, 2);
        EXPECT_EQ(s.call(kOpenAt, {kHdr, 5, 0x1000}), 0xFFFFFFFFu);
        EXPECT_EQ(s.count(), 1u);
        EXPECT_EQ(s.state(5), 1u);
        for (u32 i = 0; i < 16; ++i) put_byte(s.h, kSlotState + i, 1);
        RunReport r;
        EXPECT_EQ(s.call(kOpenAt, {kHdr, 0xFFFFFFFFu, 0x1000}, &r), 0xFFFFFFFFu);
        EXPECT_EQ(s.count(), 0u);
        EXPECT_THAT(lock_args(r), testing::ElementsAre(1u, 0u));
    }
    for (u32 slot : {16u, 0x7FFFu}) {  // Out of range: the count stays.
        Slots s;
        b.write(s.h);
        RunReport r;
        EXPECT_EQ(s.call(kOpenAt, {kHdr, slot, 0x1000}, &r), 0xFFFFFFFFu);
        EXPECT_EQ(s.count(), 0u);
        EXPECT_THAT(lock_args(r), testing::ElementsAre(1u, 0u));
        EXPECT_EQ(s.state(16), 0u);
    }
    {  // Slot -2 names the bytes and words in front of every table.
        Slots s;
        b.write(s.h);
        EXPECT_EQ(s.call(kOpenAt, {kHdr, 0xFFFE, 0x1000}), 0xFFFFFFFEu);
        EXPECT_EQ(byte(s.h, kSlotState - 2u), 2u);
        EXPECT_EQ(s.h.read_word(kSlotHeader - 8u), kHdr);
        EXPECT_EQ(s.h.read_word(kSlotSoundRam - 8u), 0x1000u);
        EXPECT_EQ(s.h.read_word(kSlotBodySize - 8u), 0x180u);
    }
    {  // A transfer pending: refused before anything is touched.
        Slots s;
        b.write(s.h);
        s.busy = 1;
        RunReport r;
        EXPECT_EQ(s.call(kOpenAt, {kHdr, 0, 0x1000}, &r), 0xFFFFFFFFu);
        EXPECT_TRUE(calls_to(r, kFnLock).empty());
        EXPECT_EQ(s.state(0), 0u);
        EXPECT_EQ(s.h.read_word(kSlotHeader), 0u);
    }
}

TEST(SndVoiceBank, TransferCloseWholeBankAndCompletion) {
    Slots s;
    Bank b;
    b.write(s.h);
    ASSERT_EQ(s.call(kOpenAt, {kHdr, 4, 0x3000}), 4u);
    RunReport r;
    EXPECT_EQ(s.call(kTransfer, {kBodyBuf, 4}, &r), 4u);
    EXPECT_EQ(s.state(4), 1u);
    ASSERT_EQ(r.calls.size(), 3u);
    EXPECT_EQ(r.calls[0].target, kFnMethod);
    EXPECT_EQ(r.calls[0].args[0], 0u);
    EXPECT_EQ(r.calls[1].target, kFnStartAddr);
    EXPECT_EQ(r.calls[1].args[0], 0x3000u);
    EXPECT_EQ(r.calls[2].target, kFnWrite);
    EXPECT_EQ(r.calls[2].args[0], kBodyBuf);
    EXPECT_EQ(r.calls[2].args[1], 0x180u);
    // Again (state 1) and slot 17: refused with the pending mark cleared.
    for (u32 slot : {4u, 17u}) {
        EXPECT_EQ(s.call(kTransfer, {kBodyBuf, slot}, &r), 0xFFFFFFFFu);
        EXPECT_THAT(lock_args(r), testing::ElementsAre(0u));
        EXPECT_TRUE(calls_to(r, kFnWrite).empty());
    }
    // Slot 16 passes the bound: the byte and words just past the tables.
    put_byte(s.h, kSlotState + 16u, 2);
    s.h.write_word(kSlotSoundRam + 64u, 0x5000u);
    s.h.write_word(kSlotBodySize + 64u, 0x40u);
    EXPECT_EQ(s.call(kTransfer, {kBodyBuf, 16}, &r), 16u);
    ASSERT_EQ(calls_to(r, kFnWrite).size(), 1u);
    EXPECT_EQ(calls_to(r, kFnStartAddr)[0].args[0], 0x5000u);
    EXPECT_EQ(calls_to(r, kFnWrite)[0].args[1], 0x40u);

    // Close: a slot in state 2 stays; an open one is freed.
    put_byte(s.h, kSlotState + 6u, 2);
    EXPECT_TRUE(calls_to([&] { RunReport x; s.call(kClose, {6}, &x); return x; }(), kFnFree).empty());
    EXPECT_EQ(s.state(6), 2u);
    const u32 before = s.count();
    s.call(kClose, {4}, &r);
    ASSERT_EQ(calls_to(r, kFnFree).size(), 1u);
    EXPECT_EQ(calls_to(r, kFnFree)[0].args[0], 0x3000u);
    EXPECT_EQ(s.state(4), 0u);
    EXPECT_EQ(s.count(), before - 1u);
    s.call(kClose, {0x10}, &r);
    EXPECT_TRUE(r.calls.empty());

    // The whole-bank open: first free slot, the body after the size table.
    EXPECT_EQ(s.call(kWhole, {kHdr}, &r), 0u);
    ASSERT_EQ(calls_to(r, kFnWrite).size(), 1u);
    EXPECT_EQ(calls_to(r, kFnWrite)[0].args[0], b.size_table() + 512u);
    EXPECT_EQ(s.state(0), 1u);
    for (u32 i = 0; i < 16; ++i) put_byte(s.h, kSlotState + i, 1);
    EXPECT_EQ(s.call(kWhole, {kHdr}, &r), 0xFFFFFFFFu);
    EXPECT_TRUE(calls_to(r, kFnWrite).empty());

    // The completion: the mode passed on, the answer as a signed halfword.
    EXPECT_EQ(s.call(kDone, {0x10000}, &r), 1u);
    EXPECT_EQ(calls_to(r, kFnCheck)[0].args[0], 0u);
    EXPECT_EQ(s.call(kDone, {1}, &r), 1u);
    EXPECT_EQ(calls_to(r, kFnCheck)[0].args[0], 1u);
}

}  // namespace
}  // namespace sndvtest
