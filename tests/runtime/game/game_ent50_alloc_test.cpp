// The ObjectTable allocator and its byte wrapper, the release by key and
// the zero fill: slots taken from 63 down, spawn groups filled last member
// first, the fields each slot receives, the failing counts, and the key
// masks of the release with its bookkeeping.
#include "game_ent50_fixture.h"

namespace gent50test {
namespace {

constexpr u32 kAlloc = 0x8002202Cu, kAllocBytes = 0x80021FF4u;
constexpr u32 kRelease = 0x80023470u, kZero = 0x80023450u;
constexpr u32 kData = 0x80100000u, kVector = 0x80101000u;

Command first_command(u8 beh) {
    Command c = command(0x10);
    c[0] = beh;
    c[3] = 0x21;                 // scale
    c[22] = 0x00, c[23] = 0xF0;  // facing 0xF000
    return c;
}

struct Alloc {
    GuestHarness h;
    TypeData type;
    Alloc(std::vector<std::vector<Command>> members) {
        prepare_text(h);
        type = build_type(h, 7, kData, {{2, 5, 16, 24}, {1, 3, 8, 8}}, {{0, 10, 4, 4}, {1, 20, 5, 5}, {2, 30, 6, 6}},
                          members);
        put_byte(h, kFreeCount, 64);
        for (u32 k = 0; k < 4; ++k) put_word(h, kVector + 4 * k, 0x00010000u * (k + 1) + 0x100 * k + 0x7F);
        put_word(h, GuestHarness::kStackTop + 16, kVector);
    }
    RunReport call(u32 variant, u32 angle, u32 matrix, u32 scale, u32 entry = kAlloc) {
        put_word(h, GuestHarness::kStackTop + 20, scale | 0xAB00u);  // only the low byte counts
        return run(h, entry, {0x307u, variant, angle, matrix});
    }
};

TEST(GameEnt50Alloc, OneMemberFillsSlot63) {
    Alloc a({{first_command(9), command(0x50)}});
    put_byte(a.h, slot_addr(63) + 66, 0x5A);  // never written
    for (u32 off : {24u, 32u, 46u, 48u, 68u, 80u}) put_half(a.h, slot_addr(63) + off, 0x1111);
    const RunReport r = a.call(0x0D8, 0x2000, 0, 0);
    EXPECT_EQ(r.calls.size(), 0u);
    EXPECT_EQ(a.h.cpu().gpr[V0], 63u);
    EXPECT_EQ(byte_at(a.h, kFreeCount), 63u);
    const u32 s = slot_addr(63);
    EXPECT_EQ(byte_at(a.h, s + kBeh), 9u);
    EXPECT_EQ(byte_at(a.h, s + kMatMode), 1u);
    EXPECT_EQ(byte_at(a.h, s + kSize), 0x21u);  // scale byte 0 keeps the command's
    EXPECT_EQ(half(a.h, s + kHeading), 0x1000u);  // 0xF000 + 0x2000
    EXPECT_EQ(byte_at(a.h, s + kType), 7u);
    EXPECT_EQ(byte_at(a.h, s + kVariant), 0xD8u);
    EXPECT_EQ(half(a.h, s + kBase), 0x007Fu);
    EXPECT_EQ(half(a.h, s + kBase + 2), 0x017Fu);
    EXPECT_EQ(half(a.h, s + kBase + 4), 0x027Fu);
    for (u32 k = 0; k < 4; ++k) EXPECT_EQ(word(a.h, s + kPosCopy + 4 * k), word(a.h, kVector + 4 * k));
    EXPECT_EQ(word(a.h, s + kSrcMatrix), kDefaultMatrix);
    EXPECT_EQ(word(a.h, s + kTypeRec), kData);
    EXPECT_EQ(word(a.h, s + kSeqFirst), kData + 8);
    EXPECT_EQ(word(a.h, s + kSeqCur), kData + 8);
    EXPECT_EQ(word(a.h, s + kFrameFirst), kData + 16);
    EXPECT_EQ(word(a.h, s + kFrameCur), kData + 16);
    EXPECT_EQ(byte_at(a.h, s + kHold), 5u);
    EXPECT_EQ(byte_at(a.h, s + kStep), 2u);
    EXPECT_EQ(word(a.h, s + kStreamFirst), a.type.member_at[0]);
    EXPECT_EQ(word(a.h, s + kCmdCur), a.type.member_at[0]);
    for (u32 off : {24u, 32u, 46u, 48u, 68u, 80u}) EXPECT_EQ(half(a.h, s + off), 0u) << off;
    EXPECT_EQ(byte_at(a.h, s + 66), 0x5Au);
    EXPECT_EQ(bytes_at(a.h, s + 4, 18), bytes_at(a.h, a.type.member_at[0] + 4, 18));
}

TEST(GameEnt50Alloc, ThreeMembersLastFirst) {
    Alloc a({{first_command(1)}, {first_command(2), command(0x60)}, {first_command(3)}});
    put_byte(a.h, slot_addr(62) + kBeh, 0x44);  // in use: skipped
    a.call(0, 0, 0x800B9000u, 0x35);
    EXPECT_EQ(a.h.cpu().gpr[V0], 60u);
    EXPECT_EQ(byte_at(a.h, kFreeCount), 61u);
    EXPECT_EQ(byte_at(a.h, slot_addr(63) + kBeh), 3u);  // member 2
    EXPECT_EQ(byte_at(a.h, slot_addr(61) + kBeh), 2u);
    EXPECT_EQ(byte_at(a.h, slot_addr(60) + kBeh), 1u);  // member 0, returned
    EXPECT_EQ(byte_at(a.h, slot_addr(62) + kBeh), 0x44u);
    EXPECT_EQ(word(a.h, slot_addr(61) + kCmdCur), a.type.member_at[1]);
    for (u32 i : {63u, 61u, 60u}) {
        EXPECT_EQ(byte_at(a.h, slot_addr(i) + kSize), 0x35u);
        EXPECT_EQ(word(a.h, slot_addr(i) + kSrcMatrix), 0x800B9000u);
    }
}

TEST(GameEnt50Alloc, Failures) {
    {  // count 0: nothing written, v0 = 0
        Alloc a({{first_command(1)}});
        put_byte(a.h, kFreeCount, 0);
        const RunReport r = a.call(0, 0, 0, 0);
        EXPECT_EQ(a.h.cpu().gpr[V0], 0u);
        EXPECT_TRUE(r.ram_diff.empty());
        EXPECT_EQ(byte_at(a.h, slot_addr(63) + kBeh), 0u);
    }
    {  // every slot in use: -1, count unchanged; the byte wrapper keeps -1
        Alloc a({{first_command(1)}});
        for (u32 i = 0; i < 64; ++i) put_byte(a.h, slot_addr(i) + kBeh, 1);
        put_byte(a.h, kFreeCount, 5);
        a.call(0, 0, 0, 0);
        EXPECT_EQ(a.h.cpu().gpr[V0], 0xFFFFFFFFu);
        EXPECT_EQ(byte_at(a.h, kFreeCount), 5u);
        const RunReport w = a.call(0x100, 0, 0, 0, kAllocBytes);
        EXPECT_EQ(a.h.cpu().gpr[V0], 0xFFFFFFFFu);
        ASSERT_EQ(w.calls.size(), 0u);
    }
    {  // three members with one free slot: that slot is filled, then -1
        Alloc a({{first_command(1)}, {first_command(2)}, {first_command(3)}});
        for (u32 i = 0; i < 64; ++i) put_byte(a.h, slot_addr(i) + kBeh, i == 10 ? 0 : 1);
        a.call(0, 0, 0, 0);
        EXPECT_EQ(a.h.cpu().gpr[V0], 0xFFFFFFFFu);
        EXPECT_EQ(byte_at(a.h, slot_addr(10) + kBeh), 3u);
        EXPECT_EQ(byte_at(a.h, kFreeCount), 63u);
    }
    {  // a member whose first byte is 0 leaves its slot free: the next pass retakes it
        Alloc a({{first_command(1)}, {first_command(0)}});
        a.call(0, 0, 0, 0);
        EXPECT_EQ(a.h.cpu().gpr[V0], 63u);
        EXPECT_EQ(byte_at(a.h, slot_addr(63) + kBeh), 1u);
        EXPECT_EQ(byte_at(a.h, kFreeCount), 62u);
    }
}

TEST(GameEnt50Alloc, ByteWrapperPassesArguments) {
    Alloc a({{first_command(1)}});
    const RunReport r = a.call(0x205, 0x10, 0, 0x44, kAllocBytes);
    EXPECT_EQ(a.h.cpu().gpr[V0], 63u);
    EXPECT_EQ(byte_at(a.h, slot_addr(63) + kType), 7u);
    EXPECT_EQ(byte_at(a.h, slot_addr(63) + kVariant), 5u);
    EXPECT_EQ(byte_at(a.h, slot_addr(63) + kSize), 0x44u);
    EXPECT_EQ(a.h.cpu().gpr[SP], GuestHarness::kStackTop);
    (void)r;
}

// Slots 5, 9 and 40 share type 3, variant 4, parameter 6; slot 9 is free.
struct Keys {
    GuestHarness h;
    Keys() {
        prepare_text(h);
        put_byte(h, kFreeCount, 50);
        for (u32 i = 0; i < 64; ++i) {
            put_byte(h, slot_addr(i) + kBeh, 0x20);
            put_byte(h, slot_addr(i) + kBeh2, 0x21);
            put_byte(h, slot_addr(i) + kType, 1);
            put_word(h, slot_addr(i) + kSrcMatrix, 0x800B0000u);
        }
        for (u32 i : {5u, 9u, 40u}) {
            put_byte(h, slot_addr(i) + kType, 3);
            put_byte(h, slot_addr(i) + kVariant, 4);
            put_byte(h, slot_addr(i) + kWait6, 6);
            put_word(h, slot_addr(i) + kSrcMatrix, kDefaultMatrix);
        }
        put_byte(h, slot_addr(9) + kBeh, 0);
        put_byte(h, slot_addr(9) + kBeh2, 0);
    }
    void release(u32 mask, u32 matrix = 0) {
        put_word(h, GuestHarness::kStackTop + 16, matrix);
        run(h, kRelease, {mask, 0x103, 0x204, 0x306});
    }
    u32 released() {
        u32 n = 0;
        for (u32 i = 0; i < 64; ++i) n += byte_at(h, slot_addr(i) + kBeh) == 0 && byte_at(h, slot_addr(i) + kBeh2) == 0;
        return n;
    }
};

TEST(GameEnt50Release, MasksAndCounts) {
    {  // mask 7 twice: the three matching slots (one already free) count again
        Keys k;
        k.release(7);
        EXPECT_EQ(byte_at(k.h, kFreeCount), 53u);
        EXPECT_EQ(k.released(), 3u);
        EXPECT_EQ(byte_at(k.h, slot_addr(40) + kType), 3u);  // keys stay
        k.release(7);
        EXPECT_EQ(byte_at(k.h, kFreeCount), 56u);
    }
    struct Case {
        u32 mask, matrix, count, released;
    };
    const Case cases[] = {
        {0, 0, (50 + 64) & 0xFF, 64},  // every slot
        {0x10, 0, 50, 1},              // a foreign bit: nothing
        {0x101, 0, 53, 3},             // only the low byte is compared
        {8, kDefaultMatrix, 53, 3},    // the matrix key alone
        {0x0B, kDefaultMatrix, 53, 3},
        {0x0B, 0x800B0000u, 50, 1},
    };
    for (const Case& c : cases) {
        Keys k;
        k.release(c.mask, c.matrix);
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(byte_at(k.h, kFreeCount), c.count);
        EXPECT_EQ(k.released(), c.released);
    }
    {  // the count wraps past 255
        Keys k;
        put_byte(k.h, kFreeCount, 254);
        k.release(7);
        EXPECT_EQ(byte_at(k.h, kFreeCount), 1u);
    }
}

TEST(GameEnt50Release, ZeroFill) {
    for (u32 n : {0u, 1u, 33u}) {
        GuestHarness h;
        prepare_text(h);
        for (u32 k = 0; k < 40; ++k) put_word(h, kData + 4 * k, 0xA5A5A5A5u);
        const RunReport r = run(h, kZero, {kData + 8, n});
        SCOPED_TRACE(n);
        EXPECT_EQ(word(h, kData + 4), 0xA5A5A5A5u);
        for (u32 k = 0; k < n; ++k) EXPECT_EQ(word(h, kData + 8 + 4 * k), 0u);
        EXPECT_EQ(word(h, kData + 8 + 4 * n), 0xA5A5A5A5u);
        EXPECT_EQ(r.ram_diff.size(), 4u * n);
    }
}

}  // namespace
}  // namespace gent50test
