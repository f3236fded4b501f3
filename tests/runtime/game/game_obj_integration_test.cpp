// Twenty frames of the object system on a prepared RAM image: a driver that
// does what the object pass, its per-slot update, the allocator, the slot
// release and the frame loop's random draw do (those routines are not
// compiled yet), around the compiled behaviours. A spawner creates a child
// that falls, bounces off a room box, settles at height 0 and bursts on a
// second box into an inert piece; slot bytes, the free count, the seed and
// the calls of every frame are checked against what the behaviours'
// descriptions give.
#include <array>

#include "game_obj_fixture.h"

namespace gobjtest {
namespace {

constexpr u32 kNoop = 0x80012000u;  // handler entry 0 and a harmless second behaviour
constexpr u32 kTypeChild = 5, kTypePiece = 2;
constexpr u32 kTypeRecs = 0x80140000u, kBlocks = 0x80141000u, kSpawnerStream = 0x80142001u;

struct Box {
    i32 min_x, max_x, min_z, max_z;
    u32 attr;
};
constexpr Box kBoxes[] = {{200, 400, -1000, 1000, 0x0100}, {-1000, 1000, 150, 300, 0x0300}};

i32 s16_at(GuestHarness& h, u32 a) { return static_cast<i16>(half(h, a)); }

// The room-box test as the collision routine answers it (x and z, widened
// by the margin; 1 for a box with both bits, else the OR of the bits).
u32 box_test(GuestHarness& h, u32 point, u32 margin) {
    const i32 x = static_cast<i32>(h.read_word(point)), z = static_cast<i32>(h.read_word(point + 8));
    const i32 m = static_cast<i16>(margin);
    u32 acc = 0;
    for (const Box& b : kBoxes) {
        if (x < b.min_x - m || x > b.max_x + m || z < b.min_z - m || z > b.max_z + m) continue;
        if ((b.attr & 0x300) == 0x300) return 1;
        acc |= b.attr & 0x300;
    }
    return acc;
}

// The allocator: one slot per stream of the group, the group's last stream
// first, each from slot 63 down.
void allocate(GuestHarness& h, CPUState& c) {
    const u32 type = c.gpr[A0] & 0xFF, variant = c.gpr[A1] & 0xFF;
    const u32 heading = c.gpr[A2], matrix = c.gpr[A3] ? c.gpr[A3] : kDefaultMatrix;
    const u32 pos = h.read_word(c.gpr[SP] + 16), size = h.read_word(c.gpr[SP] + 20) & 0xFF;
    if (byte_at(h, kFreeCount) == 0) {
        c.gpr[V0] = 0;
        return;
    }
    const u32 rec = h.read_word(kTypeRecords + 4 * type), block = h.read_word(kStreamBlocks + 4 * type);
    const u32 group = block + 4 * byte_at(h, block + (variant & 7));
    const u32 n = h.read_word(group);
    std::vector<u32> streams;
    for (u32 k = 0, p = group + 4; k < n; ++k) {
        streams.push_back(p);
        p += 4 + 24 * h.read_word(p);
    }
    u32 last = 0;
    for (u32 k = n; k-- > 0;) {
        i32 i = 63;
        while (i >= 0 && byte_at(h, slot_addr(i)) != 0) --i;
        if (i < 0) {
            c.gpr[V0] = 0xFFFFFFFFu;
            return;
        }
        const u32 s = slot_addr(i);
        put_byte(h, kFreeCount, byte_at(h, kFreeCount) - 1);
        for (u32 off : {24u, 26u, 28u, 32u, 34u, 36u, 46u, 48u, 50u, 52u, 54u, 56u, 58u, 60u, 62u, 64u})
            put_half(h, s + off, 0);
        for (u32 off : {68u, 72u, 76u, 80u}) h.write_word(s + off, 0);
        put_byte(h, s + kType, type);
        put_byte(h, s + kVariant, variant);
        for (u32 k2 = 0; k2 < 3; ++k2) put_half(h, s + kBase + 2 * k2, h.read_word(pos + 4 * k2));
        h.write_ram(s + kPosCopy, bytes_at(h, pos, 16).data(), 16);
        h.write_word(s + kSrcMatrix, matrix);
        h.write_word(s + kTypeRec, rec);
        h.write_word(s + kSeqFirst, rec + 8);
        h.write_word(s + kSeqCur, rec + 8);
        const u32 frames = rec + 8 + 4 * half(h, rec + 2);
        h.write_word(s + kFrameFirst, frames + 4 * byte_at(h, rec + 8));
        h.write_word(s + kFrameCur, frames + 4 * byte_at(h, rec + 8));
        put_byte(h, s + kHold, byte_at(h, rec + 9));
        put_byte(h, s + kStep, byte_at(h, rec + 8));
        const u32 first = streams[k] + 4;
        h.write_word(s + kStreamFirst, first);
        h.write_word(s + kCmdCur, first);
        h.write_ram(s, bytes_at(h, first, 24).data(), 24);
        if (size) put_byte(h, s + kSize, size);
        put_byte(h, s + kMatMode, 1);
        put_half(h, s + kHeading, half(h, s + kHeading) + heading);
        last = static_cast<u32>(i);
    }
    c.gpr[V0] = last;
}

// A command: behaviour, second behaviour, argument bytes, flags, velocity
// x, velocity z, acceleration y.
Command cmd(u32 beh, u32 arg4, u32 arg5, u32 wait7, u32 flags, i32 vx, i32 vz, i32 ay) {
    Command c{};
    c[0] = static_cast<u8>(beh);
    c[4] = static_cast<u8>(arg4);
    c[5] = static_cast<u8>(arg5);
    c[7] = static_cast<u8>(wait7);
    c[10] = static_cast<u8>(ay);
    c[11] = static_cast<u8>(ay >> 8);
    c[14] = static_cast<u8>(flags);
    c[15] = static_cast<u8>(flags >> 8);
    c[16] = static_cast<u8>(vx);
    c[17] = static_cast<u8>(vx >> 8);
    c[20] = static_cast<u8>(vz);
    c[21] = static_cast<u8>(vz >> 8);
    return c;
}

// Behaviour numbers of the prepared handler table.
enum : u32 { kBehSettle = 1, kBehSpawn = 2, kBehWait = 3, kBehBounce = 4, kBehBurst = 47 };

void plant_world(GuestHarness& h) {
    h.write_word(kHandlerTable + 4 * 0, kNoop);
    h.write_word(kHandlerTable + 4 * kBehSettle, 0x8001DB9Cu);
    h.write_word(kHandlerTable + 4 * kBehSpawn, 0x8001C9D0u);
    h.write_word(kHandlerTable + 4 * kBehWait, 0x8001D0B8u);
    h.write_word(kHandlerTable + 4 * kBehBounce, 0x8001D214u);
    h.write_word(kHandlerTable + 4 * kBehBurst, 0x8001EFA4u);
    // Type records: one sequence entry held 250 frames.
    for (u32 t : {kTypeChild, kTypePiece}) {
        const u32 rec = kTypeRecs + 0x40 * t;
        h.write_word(kTypeRecords + 4 * t, rec);
        put_half(h, rec + 2, 1);
        h.write_word(rec + 8, 0x0000FA00u);
        // Stream block: variant 0 names the group at +8 (word 2): one stream.
        const u32 block = kBlocks + 0x100 * t;
        h.write_word(kStreamBlocks + 4 * t, block);
        put_byte(h, block, 2);
        h.write_word(block + 8, 1);
        h.write_word(block + 12, 1);
        const Command c = t == kTypeChild ? cmd(kBehBounce, 0, 0, 0, 0x0002, 40, 20, 8)
                                          : cmd(kBehWait, 0, 0, 255, 0, 0, 0, 0);
        h.write_ram(block + 16, c.data(), 24);
    }
    // The spawner in slot 63: spawn type 5 group 0, then wait.
    const Command s0 = cmd(kBehSpawn, kTypeChild, 0, 0, 0, 0, 0, 0), s1 = cmd(kBehWait, 0, 0, 255, 0, 0, 0, 0);
    h.write_ram(kSpawnerStream, s0.data(), 24);
    h.write_ram(kSpawnerStream + 24, s1.data(), 24);
    const u32 sp = slot_addr(63);
    h.write_ram(sp, s0.data(), 24);
    h.write_word(sp + kCmdCur, kSpawnerStream);
    put_half(h, sp + kWorld + 2, static_cast<u16>(-300));
    put_byte(h, kFreeCount, 63);
}

struct ChildModel {
    i32 x = 0, y = -300, z = 0, vx = 40, vy = 0, vz = 20, ay = 8, base_y = -300, local_x = 0, local_y = 0, local_z = 0;
    u32 beh = kBehBounce;
    bool exists = false;
};

TEST(GameObjIntegration, TwentyFramesOfASpawnerAndItsChild) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    h.stub(kNoop);
    h.stub(kFnAllocate, [&h](CPUState& c) { allocate(h, c); });
    h.stub(kFnBoxTest, [&h](CPUState& c) {
        h.write_ram(kPosRecord, bytes_at(h, c.gpr[A0], 16).data(), 16);
        c.gpr[V0] = box_test(h, kPosRecord, c.gpr[A2]);
    });
    h.stub(kFnFreeSlot, [&h](CPUState& c) {
        const u32 s = slot_addr(byte_at(h, kCurrentIndex));
        put_byte(h, kFreeCount, byte_at(h, kFreeCount) + 1);
        put_byte(h, s + kBeh2, 0);
        put_byte(h, s + kBeh, 0);
        c.gpr[V0] = 0;
    });
    h.write_word(0x800CAB00u, 0x0008);  // behaviours run
    plant_world(h);

    ChildModel m;
    u32 seed = rig.seed;
    for (u32 frame = 1; frame <= 20; ++frame) {
        // The frame loop's random draw.
        put_half(h, kFrameRandom, next_random(rig.seed));
        next_random(seed);
        std::vector<u32> calls;
        for (i32 i = 63; i >= 0; --i) {
            set_current(h, static_cast<u32>(i));
            const u32 s = slot_addr(i);
            if (byte_at(h, s + kBeh) == 0) continue;
            const auto behave = [&](u32 number) {
                const RunReport r = run(h, h.read_word(kHandlerTable + 4 * number));
                for (const GuestCall& g : r.calls) calls.push_back(g.target);
            };
            behave(byte_at(h, s + kBeh));
            const u32 flags = half(h, s + kFlags);
            if (flags & 0x0002) {
                for (u32 k = 0; k < 3; ++k) {
                    put_half(h, s + kVel + 2 * k, half(h, s + kVel + 2 * k) + half(h, s + kAccel + 2 * k));
                    put_half(h, s + kLocal + 2 * k, half(h, s + kLocal + 2 * k) + half(h, s + kVel + 2 * k));
                    put_half(h, s + kWorld + 2 * k, half(h, s + kBase + 2 * k) + half(h, s + kLocal + 2 * k));
                }
                if (flags & 0x0004) put_half(h, s + kWorld + 2, 0);
            }
            behave(byte_at(h, s + kBeh2));
            if ((flags & 0x0001) && byte_at(h, s + kHold)) put_byte(h, s + kHold, byte_at(h, s + kHold) - 1);
        }

        // The model of the same frame: the spawner's slot 63 is visited
        // first, so its child (slot 62) already runs in frame 1.
        std::vector<u32> want_calls;
        if (frame == 1) {
            want_calls.push_back(kFnAllocate);
            m.exists = true;
        }
        u32 free_count = 62;
        if (m.exists) {
            if (m.beh == kBehBounce) {
                want_calls.push_back(kFnBoxTest);
                if (m.x >= 196) {
                    m.beh = kBehSettle;
                    m.vx = -m.vx;
                }
            } else if (m.beh == kBehSettle) {
                if (m.y + m.vy >= 0) {
                    m.beh = kBehBurst;
                    m.vx = m.vy = m.vz = m.ay = 0;
                    m.local_y = -m.base_y;
                }
            } else if (m.beh == kBehBurst) {
                want_calls.insert(want_calls.end(), {kFnBoxTest, kFnBoxTest, kFnAllocate, kFnFreeSlot});
                m.exists = false;
                m.beh = 0;
            }
            if (m.exists) {
                m.vy += m.ay;
                m.local_x += m.vx;
                m.local_y += m.vy;
                m.local_z += m.vz;
                m.x = m.local_x;
                m.y = m.beh == kBehBurst ? 0 : m.base_y + m.local_y;
                m.z = m.local_z;
            }
        }
        if (frame >= 10) free_count = 62;  // the piece took a slot, the child gave one back
        std::vector<u32> got;
        for (u32 c : calls)
            if (c != kNoop) got.push_back(c);
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        EXPECT_EQ(got, want_calls);
        EXPECT_EQ(byte_at(h, kFreeCount), free_count);
        EXPECT_EQ(rig.seed, seed);
        EXPECT_EQ(byte_at(h, slot_addr(63) + kBeh), kBehWait);
        EXPECT_EQ(byte_at(h, slot_addr(63) + kWait7), frame == 1 ? 255u : 256u - frame);
        const u32 c = slot_addr(62);
        EXPECT_EQ(byte_at(h, c + kBeh), m.beh);
        if (m.exists) {
            EXPECT_EQ(s16_at(h, c + kWorld), m.x);
            EXPECT_EQ(s16_at(h, c + kWorld + 2), m.y);
            EXPECT_EQ(s16_at(h, c + kWorld + 4), m.z);
            EXPECT_EQ(s16_at(h, c + kVel), m.vx);
            EXPECT_EQ(s16_at(h, c + kVelY), m.vy);
        }
        const u32 piece = slot_addr(61);
        EXPECT_EQ(byte_at(h, piece + kBeh), frame >= 10 ? kBehWait : 0u);
        if (frame >= 10) {
            // Created in slot 61 in frame 10, below the child: the pass
            // reaches it in the same frame.
            EXPECT_EQ(byte_at(h, piece + kType), kTypePiece);
            EXPECT_EQ(byte_at(h, piece + kWait7), 254u - (frame - 10));
        }
        if (frame == 9) {
            EXPECT_EQ(half(h, c + kFlags), 0x4007u);
        }
    }
    EXPECT_EQ(byte_at(h, kPlayerActor), 0u);
}

}  // namespace
}  // namespace gobjtest
