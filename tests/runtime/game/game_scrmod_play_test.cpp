// Text row playback over frames: an empty row, the single mode with its
// random waits and the paired mode with its waits by the next character's
// entity.
#include <gmock/gmock.h>

#include <vector>

#include "game_scrmod_fixture.h"

namespace gscrtest {
namespace {

constexpr u32 kSequencer = 0x8004C69Cu, kPlayTable = 0x800924B8u, kCommands = 0x80092008u;

struct Player {
    GuestHarness h;
    u32 random_calls = 0;
    explicit Player(u32 type, std::vector<u8> text, u32 row = 0) {
        prepare(h);
        h.stub(kRandom, [this](CPUState& c) {
            ++random_calls;
            c.gpr[V0] = 0x1234;  // wait (4 + 10)
        });
        const u32 handlers[4] = {0x8004C6F8u, 0x8004C724u, 0x8004C87Cu, 0x8004C918u};
        for (u32 i = 0; i < 4; ++i) h.write_word(kPlayTable + 4 * i, handlers[i]);
        put8(h, kCommands + 0, 0x00);
        put8(h, kCommands + 3, 0x85);  // entity 1, command 5
        put8(h, kCommands + 5, 0x02);  // entity 0, command 2
        put8(h, kCommands + 9, 0x81);
        put8(h, kPlayerType, type);
        put_bytes(h, kRowText + kRowSize * row, text);
        put8(h, kPlay, 1);
        put16(h, kPlay + 0x12, row);
    }
    void frame() {
        put8(h, kCmd0, 0);
        put8(h, kCmd1, 0);
        expect_returned(h.call(kSequencer));
        EXPECT_EQ(h.read_word(kPlayPtr), kPlay);
    }
};

// Frame numbers at which each entity received a command, with the value.
struct Sent {
    int frame;
    u32 entity, value;
    bool operator==(const Sent&) const = default;
};

std::vector<Sent> run(Player& p, int frames) {
    std::vector<Sent> out;
    for (int f = 1; f <= frames; ++f) {
        p.frame();
        if (byte(p.h, kCmd0)) out.push_back({f, 0, byte(p.h, kCmd0)});
        if (byte(p.h, kCmd1)) out.push_back({f, 1, byte(p.h, kCmd1)});
    }
    return out;
}

TEST(ScrmodPlayback, EmptyRowSendsTheCloseAtOnce) {
    Player p(0, {0, 7, 7}, 1);
    EXPECT_EQ(run(p, 3), (std::vector<Sent>{{2, 0, 70}}));
    EXPECT_EQ(byte(p.h, kPlay + 1), 3u);
    EXPECT_EQ(byte(p.h, kPlay), 1u);  // waits for the done mark
    put8(p.h, kCmd0, 0x66);
    expect_returned(p.h.call(kSequencer));
    EXPECT_EQ(byte(p.h, kPlay), 0u);
    EXPECT_EQ(byte(p.h, kPlay + 1), 0u);
    // Inactive: nothing runs, the pointer word is still written.
    p.h.write_word(kPlayPtr, 0);
    expect_returned(p.h.call(kSequencer));
    EXPECT_EQ(p.h.read_word(kPlayPtr), kPlay);
}

TEST(ScrmodPlayback, SingleModeWaitsTheRandomTime) {
    Player p(0, {3, 5, 0});
    const std::vector<Sent> sent = run(p, 40);
    // Each character takes its send frame plus the wait of 14.
    EXPECT_EQ(sent, (std::vector<Sent>{{2, 1, 0x45}, {17, 0, 0x42}, {31, 0, 70}}));
    EXPECT_EQ(p.random_calls, 2u);
}

TEST(ScrmodPlayback, PairedModeSendsEveryOtherCharacter) {
    Player p(1, {3, 9, 5, 9, 0, 0});
    const std::vector<Sent> sent = run(p, 40);
    // 3 (entity 1) waits 6: the code two on, 5, is for entity 0; 5 waits 13.
    EXPECT_EQ(sent, (std::vector<Sent>{{2, 1, 0x45}, {9, 0, 0x42}, {22, 0, 70}}));
    EXPECT_EQ(p.random_calls, 0u);
}

}  // namespace
}  // namespace gscrtest
