// The timed emitter and the height-band impact behaviour: emitter runs by
// interval and lifetime, and the player's flags byte as the tests see it
// and after the run on every path of the height-band impact.
#include "game_obj_fixture.h"

namespace gobjtest {
namespace {

constexpr u32 kEmitter = 0x8001F87Cu, kBand = 0x8001FBDCu;
constexpr u32 kLevel = kPlayerActor + 142u;

void stub_free(GuestHarness& h, std::vector<u32>& log) {
    h.stub(kFnFreeSlot, [&h, &log](CPUState& c) {
        log.push_back(kFnFreeSlot);
        const u32 s = slot_addr(byte_at(h, kCurrentIndex));
        put_byte(h, kFreeCount, byte_at(h, kFreeCount) + 1);
        put_byte(h, s + kBeh2, 0);
        put_byte(h, s + kBeh, 0);
        c.gpr[V0] = 0;
    });
}

TEST(GameEntEnd, EmitterRunsByIntervalAndLifetime) {
    struct Case {
        u32 interval, life;
        std::vector<u32> requests;  // the runs that request
        u32 freed_on;
    };
    for (const Case& c : {Case{1, 2, {1}, 2}, Case{1, 1, {}, 1}, Case{3, 12, {3, 7, 11}, 12}, Case{0, 0, {}, 256}}) {
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        std::vector<u32> log;
        stub_free(h, log);
        std::vector<std::vector<u32>> requests;
        h.stub(kFnAllocate, [&](CPUState& cpu) {
            log.push_back(kFnAllocate);
            requests.push_back({cpu.gpr[A0], cpu.gpr[A1], cpu.gpr[A2], cpu.gpr[A3], h.read_word(cpu.gpr[SP] + 16),
                                h.read_word(cpu.gpr[SP] + 20)});
        });
        const u32 s = slot_addr(9);
        set_current(h, 9);
        put_byte(h, s + kBeh, 60);
        put_byte(h, s + kSize, 0x33);
        put_byte(h, s + kArg4, 7);
        put_byte(h, s + kArg5, 2);
        put_byte(h, s + kWait6, c.interval);
        put_byte(h, s + kWait7, c.life);
        put_half(h, s + kHeading, 0x9000);
        h.write_word(s + kSrcMatrix, 0x800B0000u);
        std::vector<u32> request_runs;
        u32 freed = 0;
        for (u32 k = 1; k <= 300 && !freed; ++k) {
            const size_t before = requests.size();
            run(h, kEmitter);
            if (requests.size() > before) {
                request_runs.push_back(k);
                EXPECT_EQ(byte_at(h, s + kWait6), 4u);
            }
            if (byte_at(h, s + kBeh) == 0) freed = k;
        }
        EXPECT_EQ(request_runs, c.requests) << c.interval << " " << c.life;
        EXPECT_EQ(freed, c.freed_on);
        for (const auto& r : requests)
            EXPECT_EQ(r, (std::vector<u32>{7, 2, 0xFFFF9000u, 0x800B0000u, s + kPosCopy, 0x33}));
        EXPECT_EQ(log.back(), kFnFreeSlot);
    }
}

TEST(GameEntEnd, HeightBandsAndThePlayerByteOnEveryPath) {
    struct Case {
        i32 h;          // p - d
        u32 box, hit;   // test results
        u32 band;       // the byte the tests see (0 = no test)
        u32 end_arg;    // a0 of the end effect, 2 = none
    };
    const Case cases[] = {
        {-1, 0, 0, 0, 1},        {0, 0, 0, 0x21, 2},      {499, 0, 0, 0x21, 2},    {500, 0, 0, 0x41, 2},
        {2799, 1, 0, 0x41, 1},   {2800, 0x300, 1, 0x81, 0}, {2800, 0x300, 0, 0x81, 2},
    };
    for (const Case& c : cases) {
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        std::vector<u32> seen, ends;
        h.stub(kFnBoxTest, [&](CPUState& cpu) {
            seen.push_back(byte_at(h, kPlayerActor));
            cpu.gpr[V0] = c.box;
        });
        h.stub(kFnHitEntities, [&](CPUState& cpu) {
            seen.push_back(byte_at(h, kPlayerActor));
            EXPECT_EQ(cpu.gpr[A0], 3u);
            cpu.gpr[V0] = c.hit;
        });
        h.stub(kFnEndEffect, [&](CPUState& cpu) { ends.push_back(cpu.gpr[A0]); });
        const u32 s = slot_addr(12), seq = 0x80110000u;
        set_current(h, 12);
        put_byte(h, kPlayerActor, 0xE1);
        put_half(h, kLevel, 1000);
        put_half(h, s + kWorld + 2, static_cast<u32>(1000 - c.h - 7));
        put_half(h, s + kVelY, 7);
        put_byte(h, s + kArg5, 3);
        put_byte(h, s + kWait6, 9);
        h.write_word(s + kSeqFirst, seq);
        h.write_word(s + kSeqCur, seq + 8);
        run(h, kBand);
        SCOPED_TRACE(testing::Message() << c.h << " " << c.box << " " << c.hit);
        const std::vector<u32> want_seen =
            c.band == 0 ? std::vector<u32>{} : (c.box == 1 ? std::vector<u32>{c.band} : std::vector<u32>{c.band, c.band});
        EXPECT_EQ(seen, want_seen);
        EXPECT_EQ(byte_at(h, kPlayerActor), 0xE1u);
        EXPECT_EQ(ends, c.end_arg == 2 ? std::vector<u32>{} : std::vector<u32>{c.end_arg});
        // The run counter only on the path that ends nothing.
        EXPECT_EQ(byte_at(h, s + kWait6), c.end_arg == 2 ? 10u : 9u);
        EXPECT_EQ(h.read_word(s + kSeqCur), c.end_arg == 2 ? seq : seq + 8);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

}  // namespace
}  // namespace gobjtest
