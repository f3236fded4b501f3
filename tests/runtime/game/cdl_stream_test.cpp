// The movie stream: the ring routines, and the data-ready handler in
// memory-source mode (sectors copied from an image in RAM, the data-ready
// poll stubbed), its statuses, wrap, start and end frames and the position
// word; the stream start and stop.
#include <gmock/gmock.h>

#include "cdl_fixture.h"

namespace cdltest {
namespace {

constexpr u32 kRingBase = 0x800BAC44u, kRingSize = 0x800BAF2Cu, kRead = 0x800BAAD0u, kWrite = 0x800BAAC0u;
constexpr u32 kFrameStart = 0x800BAAC4u, kSectors = 0x800B7220u, kFrame = 0x800B69A4u, kPending = 0x800B8B38u;
constexpr u32 kDeferred = 0x800B7504u, kLastPos = 0x800B5C50u, kLastFrame = 0x800B5C54u, kWait = 0x800BAC3Cu;
constexpr u32 kStartFrame = 0x800B8910u, kEndFrame = 0x800BAC1Cu, kFrameCb = 0x800B7494u, kEndCb = 0x800B749Cu;
constexpr u32 kMode = 0x800B7254u, kNoPos = 0x800B7258u, kChannel = 0x800B89F8u, kNextChannel = 0x800B8908u;
constexpr u32 kMemSource = 0x800BAC10u, kMemIndex = 0x800B8F68u, kStatus = 0x800AD200u;
constexpr u32 kHandler = 0x8007B4CCu, kRingSet = 0x80077FF0u, kNextFrame = 0x8007B3E8u, kRelease = 0x8007B2F4u;
constexpr u32 kSetUp = 0x8007B26Cu, kPosition = 0x8007B20Cu, kCompletion = 0x8007B17Cu;
constexpr u32 kPoll = 0x800782A4u;
constexpr u32 kB = 0x80160000u, kImage = 0x80180000u;
constexpr u32 kN = 16;
constexpr u32 kEndCbFn = 0x80120300u, kFrameCbFn = 0x80120400u;
constexpr u32 kStreamMail = 0x80100900u;  // the handler's register mailboxes

u32 header_at(u32 i) { return kB + 32u * i; }
u32 data_at(u32 i) { return kB + 32u * kN + 2016u * i; }
u32 half(GuestHarness& h, u32 a) { return byte(h, a) | (byte(h, a + 1) << 8); }
void set_half(GuestHarness& h, u32 a, u32 v) {
    set_byte(h, a, static_cast<u8>(v));
    set_byte(h, a + 1, static_cast<u8>(v >> 8));
}

struct Sector {
    u32 marker = 0x0160, channel = 0, number = 0, count = 1, frame = 1;
};

// The image: sector j's header, then 2,016 bytes of (j, offset).
void put_image(GuestHarness& h, const std::vector<Sector>& sectors) {
    for (u32 j = 0; j < sectors.size(); ++j) {
        std::vector<u8> s(2048, 0);
        const Sector& k = sectors[j];
        auto put16 = [&](u32 at, u32 v) {
            s[at] = static_cast<u8>(v);
            s[at + 1] = static_cast<u8>(v >> 8);
        };
        put16(0, k.marker);
        put16(2, k.channel << 10);
        put16(4, k.number);
        put16(6, k.count);
        put16(8, k.frame);
        for (u32 i = 12; i < 28; ++i) s[i] = static_cast<u8>(0x40 + i);
        for (u32 i = 32; i < 2048; ++i) s[i] = static_cast<u8>(j * 31 + i);
        h.write_ram(kImage + 2048u * j, s.data(), 2048);
    }
}

struct StreamRig {
    u32 polls = 0;
    u8 drive_status = 0x22;
    u32 poll_result = 1;
    std::vector<u32> end_calls;
    void install(GuestHarness& h) {
        h.stub(kPoll, [this](CPUState& c) {
            ++polls;
            c.write_byte(c.gpr[A1], drive_status);
            c.write_byte(c.gpr[A1] + 1, 0x77);
            c.gpr[V0] = poll_result;
        });
        h.stub(kEndCbFn, [this](CPUState&) { end_calls.push_back(1); });
        h.stub(kFrameCbFn);
    }
};

// A ring of 16 set over kB, memory source on, the register mailboxes.
void prepare_stream(GuestHarness& h, StreamRig& rig) {
    plant_state(h, false);
    rig.install(h);
    for (u32 i = 0; i < 13; ++i) h.write_word(0x800AD1B8u + 4u * i, kStreamMail + 4u * i);
    expect_returned(h.call(kRingSet, {kB, kN}));
    expect_returned(h.call(kSetUp, {0, 0, 0x0FFFFFFF, kFrameCbFn}));
    h.write_word(kEndCb, kEndCbFn);
    h.write_word(kWait, 0);
    h.write_word(kMemSource, kImage);
    h.write_word(kStatus, 0xEE);
}

u32 handle(GuestHarness& h) {
    RunReport r = h.call(kHandler);
    expect_returned(r);
    return h.read_word(kStatus);
}

TEST(CdlStreamRing, SetNextReleaseAndPosition) {
    GuestHarness h;
    StreamRig rig;
    plant_state(h, false);
    rig.install(h);
    for (u32 i = 0; i < kN; ++i) h.write_word(header_at(i), 0xFFFFFFFFu);
    h.write_word(kRead, 5);
    expect_returned(h.call(kRingSet, {kB, kN}));
    for (u32 i = 0; i < kN; ++i) EXPECT_EQ(h.read_word(header_at(i)), 0u) << i;
    EXPECT_EQ(h.read_word(kRead) | h.read_word(kWrite) | h.read_word(kFrameStart), 0u);
    // Nothing ready: 1, nothing written.
    constexpr u32 kOut = 0x80100A00u;
    h.write_word(kOut, 0xAAAA);
    h.write_word(kOut + 4, 0xBBBB);
    expect_returned(h.call(kNextFrame, {kOut, kOut + 4}));
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    EXPECT_EQ(h.read_word(kOut), 0xAAAAu);
    // A ready frame of 3 slots at slot 0: taken once, released by an
    // address 2,015 bytes into its data slot.
    set_half(h, header_at(0), 2);
    set_half(h, header_at(0) + 6, 3);
    set_half(h, header_at(1), 3);
    set_half(h, header_at(2), 3);
    expect_returned(h.call(kNextFrame, {kOut, kOut + 4}));
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(h.read_word(kOut), data_at(0));
    EXPECT_EQ(h.read_word(kOut + 4), header_at(0));
    EXPECT_EQ(half(h, header_at(0)), 4u);
    expect_returned(h.call(kNextFrame, {kOut, kOut + 4}));
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    expect_returned(h.call(kRelease, {data_at(0) + 2015}));
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(half(h, header_at(i)), 0u);
    EXPECT_EQ(h.read_word(kRead), 3u);
    expect_returned(h.call(kRelease, {data_at(0)}));
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    // A wrap marker at R: with end frame 0 it stays; otherwise it is freed.
    for (u32 end : {0u, 100u}) {
        h.write_word(kEndFrame, end);
        h.write_word(kRead, 7);
        set_half(h, header_at(7), 1);
        expect_returned(h.call(kNextFrame, {kOut, kOut + 4}));
        EXPECT_EQ(h.cpu().gpr[V0], 1u);
        EXPECT_EQ(h.read_word(kRead), 0u);
        EXPECT_EQ(half(h, header_at(7)), end ? 0u : 1u);
    }
    // Position query: the sector after the recorded one, the frame number.
    const u8 pos[4] = {0x00, 0x02, 0x74, 0x02};
    h.write_ram(kLastPos, pos, 4);
    h.write_word(kLastFrame, 77);
    h.write_word(kOut, 0xEE000000u);
    expect_returned(h.call(kPosition, {kOut}));
    EXPECT_EQ(h.cpu().gpr[V0], 77u);
    EXPECT_EQ(bytes(h, kOut, 4), (std::vector<u8>{0x00, 0x03, 0x00, 0xEE}));
    h.write_word(kNoPos, 1);
    expect_returned(h.call(kPosition, {kOut}));
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
    // Set-up keeps bit 0 of the flags and the caller's fifth argument.
    h.write_word(GuestHarness::kStackTop + 16, kEndCbFn);
    expect_returned(h.call(kSetUp, {0xFF, 40, 50, kFrameCbFn}));
    EXPECT_EQ(h.read_word(kMode), 1u);
    EXPECT_EQ(h.read_word(kWait), 1u);
    EXPECT_EQ(h.read_word(kStartFrame), 40u);
    EXPECT_EQ(h.read_word(kEndFrame), 50u);
    EXPECT_EQ(h.read_word(kFrameCb), kFrameCbFn);
    EXPECT_EQ(h.read_word(kEndCb), kEndCbFn);
}

// A frame of two sectors from the image: stored in slots 0 and 1, the
// frame completed by the handler itself, the callback run.
TEST(CdlStreamHandler, StoresAFrameFromTheImage) {
    GuestHarness h;
    StreamRig rig;
    prepare_stream(h, rig);
    put_image(h, {{0x0160, 0, 0, 2, 9}, {0x0160, 0, 1, 2, 9}});
    // Whole sectors: the position bytes come from the data register.
    set_byte(h, kStreamMail + 8, 0x42);
    EXPECT_EQ(handle(h), 10u);
    EXPECT_EQ(half(h, header_at(0)), 3u);
    EXPECT_EQ(h.read_word(kWrite), 1u);
    EXPECT_EQ(half(h, kSectors), 1u);
    EXPECT_EQ(h.read_word(kFrame), 9u);
    EXPECT_EQ(h.read_word(header_at(0) + 0x1C), 0x42424242u);
    EXPECT_EQ(handle(h), 10u);
    EXPECT_EQ(half(h, header_at(0)), 2u);  // frame ready
    EXPECT_EQ(half(h, header_at(1)), 3u);
    EXPECT_EQ(h.read_word(kWrite), 2u);
    EXPECT_EQ(h.read_word(kFrameStart), 2u);
    EXPECT_EQ(h.read_word(kPending), 0u);
    EXPECT_EQ(h.read_word(kMemIndex), 2u);
    EXPECT_EQ(h.read_word(kLastFrame), 9u);
    std::vector<u8> want(2016);
    for (u32 i = 0; i < 2016; ++i) want[i] = static_cast<u8>(1 * 31 + 32 + i);
    EXPECT_EQ(bytes(h, data_at(1), 2016), want);
    EXPECT_EQ(bytes(h, header_at(1) + 12, 4), (std::vector<u8>{0x4C, 0x4D, 0x4E, 0x4F}));
}

// Without position headers the header's +0x1C takes the handler's stack
// word at sp+0x28 (the guest's stale word, kept).
TEST(CdlStreamHandler, WithoutPositionHeadersTheStackWordIsStored) {
    GuestHarness h;
    StreamRig rig;
    prepare_stream(h, rig);
    h.write_word(kNoPos, 1);
    put_image(h, {{0x0160, 0, 0, 3, 9}});
    h.write_word(GuestHarness::kStackTop - 64 + 0x28, 0x5EED5EEDu);
    EXPECT_EQ(handle(h), 10u);
    EXPECT_EQ(h.read_word(header_at(0) + 0x1C), 0x5EED5EEDu);
}

struct StatusCase {
    const char* name;
    std::vector<Sector> image;
    u32 status;
    u32 mem_index_after;
};

TEST(CdlStreamHandler, Statuses) {
    // Status 3: a seek error in the drive status.
    {
        GuestHarness h;
        StreamRig rig;
        rig.drive_status = 0x26;
        prepare_stream(h, rig);
        put_image(h, {{}});
        EXPECT_EQ(handle(h), 3u);
        EXPECT_EQ(h.read_word(kMemIndex), 0u);
        EXPECT_EQ(h.read_word(kWrite), 0u);
    }
    // Status 1: deferred while the watched channel is busy.
    {
        GuestHarness h;
        StreamRig rig;
        prepare_stream(h, rig);
        h.write_word(kMode, 1);
        h.write_word(kStreamMail + 0x20, 0x01000000u);  // the watched CHCR
        EXPECT_EQ(handle(h), 1u);
        EXPECT_EQ(h.read_word(kDeferred), 1u);
        EXPECT_EQ(h.read_word(kMemIndex), 1u);
        EXPECT_EQ(rig.polls, 0u);
    }
    // Status 4: slot W busy; the request register untouched.
    {
        GuestHarness h;
        StreamRig rig;
        prepare_stream(h, rig);
        set_half(h, header_at(0), 4);
        set_byte(h, kStreamMail + 0x0C, 0x99);
        EXPECT_EQ(handle(h), 4u);
        EXPECT_EQ(byte(h, kStreamMail + 0x0C), 0x99u);
        EXPECT_EQ(h.read_word(kMemIndex), 1u);
    }
    // Completion pending: nothing at all.
    {
        GuestHarness h;
        StreamRig rig;
        prepare_stream(h, rig);
        h.write_word(kPending, 1);
        EXPECT_EQ(handle(h), 0xEEu);
        EXPECT_EQ(rig.polls, 0u);
    }
    const StatusCase cases[] = {
        {"not a stream sector", {{0x0161, 0, 0, 2, 9}}, 5, 0},
        {"another channel", {{0x0160, 3, 0, 2, 9}}, 5, 0},
        {"out of sequence", {{0x0160, 0, 2, 3, 9}}, 6, 1},
        {"at the end frame", {{0x0160, 0, 0, 2, 0x0FFFFFFF & 0xFFFF}}, 7, 1},
    };
    for (const StatusCase& k : cases) {
        SCOPED_TRACE(k.name);
        GuestHarness h;
        StreamRig rig;
        prepare_stream(h, rig);
        h.write_word(kMemIndex, 0);
        if (k.status == 7) h.write_word(kEndFrame, 0xFFFF);
        put_image(h, k.image);
        EXPECT_EQ(handle(h), k.status);
        EXPECT_EQ(half(h, header_at(0)), 0u);
        EXPECT_EQ(h.read_word(kMemIndex), k.mem_index_after);
        EXPECT_EQ(h.read_word(kWrite), 0u);
        EXPECT_EQ(rig.end_calls.size(), k.status == 7 ? 1u : 0u);
        if (k.status == 7) {
            EXPECT_EQ(h.read_word(kWait), 1u);
        }
    }
}

// Sectors 0, 1, 3 in a row: the partial frame's slots freed, W back to F.
TEST(CdlStreamHandler, SequenceBreakDropsThePartialFrame) {
    GuestHarness h;
    StreamRig rig;
    prepare_stream(h, rig);
    put_image(h, {{0x0160, 0, 0, 5, 9}, {0x0160, 0, 1, 5, 9}, {0x0160, 0, 3, 5, 9}});
    EXPECT_EQ(handle(h), 10u);
    EXPECT_EQ(handle(h), 10u);
    EXPECT_EQ(handle(h), 6u);
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(half(h, header_at(i)), 0u);
    EXPECT_EQ(h.read_word(kWrite), 0u);
    EXPECT_EQ(half(h, kSectors), 0u);
    EXPECT_EQ(h.read_word(kFrame), 0u);
}

// The room rule and the wrap, with W = 12 in a ring of 16.
TEST(CdlStreamHandler, RoomRuleAndWrap) {
    struct C {
        const char* name;
        u32 count, end_frame;
        u16 slot0;
        u32 status, write_after;
        u16 marker_state;  // state of header slot 12 after
    } cs[] = {
        {"fits", 3, 0xFFFF, 0, 10, 13, 3},
        {"no wrapping", 4, 0, 0, 8, 12, 1},
        {"slot 0 busy", 4, 0xFFFF, 2, 9, 12, 0},
        {"wrap", 4, 0xFFFF, 0, 10, 1, 1},
    };
    for (const C& k : cs) {
        SCOPED_TRACE(k.name);
        GuestHarness h;
        StreamRig rig;
        prepare_stream(h, rig);
        h.write_word(kWrite, 12);
        h.write_word(kFrameStart, 12);
        h.write_word(kEndFrame, k.end_frame);
        set_half(h, header_at(0), k.slot0);
        put_image(h, {{0x0160, 0, 0, k.count, 9}});
        EXPECT_EQ(handle(h), k.status);
        EXPECT_EQ(h.read_word(kWrite), k.write_after);
        EXPECT_EQ(half(h, header_at(12)), k.marker_state);
        EXPECT_EQ(rig.end_calls.size(), k.status == 8 ? 1u : 0u);
        if (std::string(k.name) == "wrap") {
            EXPECT_EQ(half(h, header_at(0)), 3u);
            EXPECT_EQ(h.read_word(kFrameStart), 0u);
            EXPECT_EQ(half(h, header_at(0) + 6), 4u);
        }
    }
}

// Waiting for start frame 40: other frames dropped without a status; a
// sector of frame 40 opens the stream.
TEST(CdlStreamHandler, StartFrame) {
    GuestHarness h;
    StreamRig rig;
    prepare_stream(h, rig);
    h.write_word(kWait, 1);
    h.write_word(kStartFrame, 40);
    put_image(h, {{0x0160, 0, 0, 2, 39}, {0x0160, 0, 0, 2, 40}});
    EXPECT_EQ(handle(h), 0xEEu);
    EXPECT_EQ(half(h, header_at(0)), 0u);
    EXPECT_EQ(h.read_word(kWait), 1u);
    EXPECT_EQ(h.read_word(kMemIndex), 1u);
    EXPECT_EQ(handle(h), 10u);
    EXPECT_EQ(h.read_word(kWait), 0u);
    EXPECT_EQ(h.read_word(kFrame), 40u);
}

// Stream start and stop on the command routines and setters.
TEST(CdlStreamStartStop, CommandsAndCallbacks) {
    GuestHarness h;
    plant_state(h, false);
    std::vector<std::pair<u32, u32>> cmds;
    h.stub(0x800782F4u, [&](CPUState& c) {
        cmds.push_back({c.gpr[A0], c.gpr[A0] == 0x0E ? (c.read_word(c.gpr[A1]) & 0xFFu) : c.gpr[A1]});
        c.gpr[V0] = 1;
    });
    h.stub(0x8007C328u, [](CPUState& c) { c.gpr[V0] = 0; });
    h.stub(0x8005F6C8u);
    h.stub(0x8005F6D8u);
    h.write_word(kNoPos, 7);
    expect_returned(h.call(0x8007B010u, {0x1C8}));
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    EXPECT_EQ(cmds, (std::vector<std::pair<u32, u32>>{{0x0E, 0xC8}, {0x1B, 0}}));
    EXPECT_EQ(h.read_word(kNoPos), 1u);
    EXPECT_EQ(h.read_word(kReadyCallback), 0x8007B0A4u);
    cmds.clear();
    h.write_word(kReadyCallback, 0x12345678u);
    expect_returned(h.call(0x8007B010u, {0x0A0}));
    EXPECT_EQ(cmds, (std::vector<std::pair<u32, u32>>{{0x0E, 0xA0}, {0x1B, 0}}));
    EXPECT_EQ(h.read_word(kReadyCallback), 0x12345678u);
    EXPECT_EQ(h.read_word(kNoPos), 1u);
    // Stop: both callbacks 0, index 0 and request 0, in a critical section.
    h.write_word(0x800AD148u, kMail);
    h.write_word(0x800AD154u, kMail + 3);
    set_byte(h, kMail, 3);
    set_byte(h, kMail + 3, 0x80);
    RunReport r = h.call(0x8007B124u);
    expect_returned(r);
    EXPECT_EQ(h.read_word(kReadyCallback), 0u);
    EXPECT_EQ(byte(h, kMail), 0u);
    EXPECT_EQ(byte(h, kMail + 3), 0u);
    ASSERT_GE(r.calls.size(), 3u);
    EXPECT_EQ(r.calls.front().target, 0x8005F6C8u);
    EXPECT_EQ(r.calls.back().target, 0x8005F6D8u);
}

}  // namespace
}  // namespace cdltest
