// The save and load screen through the dispatcher: its owner, the
// fourteen state stubs into the shared body and the frame loop, with pads
// scripted one frame per task sleep and every callee a stub (the card
// layer's answers scripted, the panel recording the state, cursor and
// panel kind of each frame).
#include "game_obj_save_fixture.h"

namespace gsavetest {
namespace {

constexpr u32 kScreen = 0x80018180u;
constexpr u32 kBuf = 0x80120000u;
constexpr u32 kStateEntries[14] = {0x800183C0, 0x80018408, 0x800184C4, 0x80018538, 0x80018608,
                                   0x80018634, 0x8001875C, 0x80018880, 0x8001897C, 0x80018AD8,
                                   0x80018B14, 0x80018B98, 0x80018C10, 0x80018CAC};

struct Pads {
    u32 raw = 0, held = 0, mapped = 0;
};
const Pads kNone{}, kOk{0, 0, 0x4000}, kBack{0, 0, 0x8000}, kStartPad{0x0800, 0, 0};
const Pads kUp{0x1000, 0x1000, 0}, kDown{0x4000, 0x4000, 0};

struct Frame {
    u32 kind, state, cursor, blink;
};

struct Screen {
    GuestHarness h;
    std::vector<Pads> script;  // pads of frame 0, 1, ...; then none
    size_t frame = 0;
    std::vector<Frame> frames;  // one per panel call
    std::vector<std::pair<u32, u32>> sounds;
    std::vector<std::pair<u32, u32>> texts;  // (text address, style)
    u32 mask = 2;                             // card check: port 0 usable
    std::deque<u32> status{0}, dir{0}, slots{0}, writes{0}, formats{0};
    u32 list_count = 1, list_total = 0x4000;
    u8 slot_index[5] = {5, 5, 5, 5, 5};

    static u32 next(std::deque<u32>& q) {
        const u32 v = q.front();
        if (q.size() > 1) q.pop_front();
        return v;
    }
    void pads(const Pads& p) {
        h.write_word(kRawPressed32, p.raw);
        put16(h, kRawPressed, p.raw);
        put16(h, kRawHeld, p.held);
        put16(h, kMapped, p.mapped);
    }
    Screen() {
        load_game(h);
        for (u32 i = 0; i < 14; ++i) h.write_word(kStateTable + 4 * i, kStateEntries[i]);
        for (u32 n = 0; n < 6; ++n) {
            put16(h, kMessageX + 2 * n, 40 + n);
            h.write_word(kMessageTexts + 4 * n, 0x80140000u + 0x10 * n);
        }
        h.stub(kFnScreenOpen);
        h.stub(kFnScreenClose);
        h.stub(kFnGather);
        h.stub(kFnTitle);
        h.stub(kFnProgress);
        h.stub(kFnAfterLoad);
        h.stub(kFnCursor);
        h.stub(kFnVsync);
        h.stub(kFnText, [this](CPUState& c) { texts.push_back({c.gpr[A3], c.gpr[A2]}); });
        h.stub(kFnPlaySound, [this](CPUState& c) { sounds.push_back({c.gpr[A0], c.gpr[A1]}); });
        h.stub(kFnPanel, [this](CPUState& c) {
            frames.push_back({c.gpr[A0], c.read_word(c.gpr[SP] + 24), c.gpr[A2], c.gpr[A3]});
        });
        // Pads change at the frame end's sleep (state 4's extra frame keeps
        // them); after the script, cancel.
        h.stub(kFnSleep, [this](CPUState& c) {
            if (c.gpr[RA] == 0x80018D58u) pads(++frame < script.size() ? script[frame] : kBack);
        });
        h.stub(kFnCopy, [this](CPUState& c) {
            const std::vector<u8> b = bytes(h, c.gpr[A1], c.gpr[A2]);
            if (!b.empty()) h.write_ram(c.gpr[A0], b.data(), static_cast<u32>(b.size()));
        });
        h.stub(kFnCardCheck, [this](CPUState& c) { c.gpr[V0] = mask; });
        h.stub(kFnCardStatus, [this](CPUState& c) { c.gpr[V0] = next(status); });
        h.stub(kFnLoadDir, [this](CPUState& c) { c.gpr[V0] = next(dir); });
        h.stub(kFnFormatCard, [this](CPUState& c) { c.gpr[V0] = next(formats); });
        h.stub(kFnLoadSlots, [this](CPUState& c) {
            h.write_ram(c.gpr[A0], slot_index, 5);
            put8(h, kCardFileCount, list_count);
            c.gpr[V0] = next(slots);
        });
        h.stub(kFnListFiles, [this](CPUState& c) {
            put8(h, c.gpr[A1] + kListCount, list_count);
            h.write_word(c.gpr[A1] + kListTotal, list_total);
        });
        h.stub(kFnWriteSave, [this](CPUState& c) { c.gpr[V0] = next(writes); });
        // The item use: one unit of the first entry, the count byte lowered.
        h.stub(kFnUseItem, [this](CPUState&) {
            put8(h, kItemEntries + 1, get8(h, kItemEntries + 1) - 1);
            put8(h, kItemCount, get8(h, kItemCount) - 1);
            put8(h, kItemBytes, 0x99);
        });
    }
    RunReport open(u32 mode, u32 item_flag = 0) {
        pads(script.empty() ? kNone : script[0]);
        h.cpu().gpr[S5] = 0;
        return run(h, kScreen, {mode, kBuf, item_flag, 0x102});
    }
    std::vector<u32> states() const {
        std::vector<u32> v;
        for (const Frame& f : frames) v.push_back(f.state);
        return v;
    }
    u32 result() { return h.cpu().gpr[V0]; }
    bool drew(u32 text) const {
        for (const auto& t : texts)
            if (t.first == text) return true;
        return false;
    }
};

// Frame scripts from a list of pads.
std::vector<Pads> frames_of(std::initializer_list<Pads> p) { return std::vector<Pads>(p); }

TEST(GameSaveScreen, OnlyPort1SavesToAnEmptySlot) {
    Screen s;
    s.mask = 1;
    put8(s.h, kSaveCounter, 255);
    s.script = frames_of({kNone, kNone, kNone, kOk});
    RunReport r = s.open(0);
    EXPECT_EQ(s.result(), 0u);
    EXPECT_EQ(get8(s.h, kSaveCardPort), 1u);
    // 0 -> 4 -> (sleep) 5 -> 6; confirm on slot 0 -> 7 -> 8 -> written.
    EXPECT_EQ(s.states(), (std::vector<u32>{4, 5, 6, 7, 8}));
    EXPECT_EQ(get8(s.h, kSaveCounter), 0u);
    const auto c = std::find_if(r.calls.begin(), r.calls.end(), [](const GuestCall& g) { return g.target == kFnWriteSave; });
    ASSERT_NE(c, r.calls.end());
    EXPECT_EQ(c->args[0], kSaveFileImage);
    EXPECT_EQ(c->args[1], 1u);
    EXPECT_EQ(c->stack_args[0], 0x800u);
    EXPECT_EQ(text_at(s.h, c->args[2]), "BASLUS-00000");
    EXPECT_EQ(get8(s.h, c->sp + 0x1F8), 0u);
    const auto p = std::find_if(r.calls.begin(), r.calls.end(), [](const GuestCall& g) { return g.target == kFnProgress; });
    ASSERT_NE(p, r.calls.end());
    EXPECT_EQ(p->stack_args[0], 2u);
    EXPECT_EQ(s.sounds.back(), (std::pair<u32, u32>{2, 31}));
    EXPECT_EQ(s.frames[3].kind, 2u);
}

TEST(GameSaveScreen, NoPortThenLeave) {
    Screen s;
    s.mask = 3;
    put8(s.h, kSaveCardPort, 1);
    s.script = frames_of({kNone, kStartPad, kBack});
    s.open(0);
    EXPECT_EQ(s.result(), 1u);
    EXPECT_EQ(get8(s.h, kSaveCardPort), 0u);
    EXPECT_EQ(s.states(), (std::vector<u32>{3, 1}));
    EXPECT_TRUE(s.drew(0x80140040u));  // message 4
    EXPECT_FALSE(s.drew(kTextPort0));
    EXPECT_EQ(s.sounds, (std::vector<std::pair<u32, u32>>{{2, 29}, {2, 28}}));
}

// Both ports: the port choice; Up wraps to item 2 (leave); confirm there
// leaves with sound 29, cancel with 28; port 1 chosen goes to the notice.
TEST(GameSaveScreen, BothPortsChoice) {
    struct Case {
        std::vector<Pads> script;
        u32 result, last_sound, port;
    } cases[] = {{{kNone, kNone, kUp, kOk}, 1, 29, 9},
                 {{kNone, kBack}, 1, 28, 9},
                 {{kNone, kNone, kDown, kOk, kNone, kNone, kBack, kNone, kBack}, 1, 28, 1}};
    for (const Case& c : cases) {
        Screen s;
        s.mask = 0;
        put8(s.h, kSaveCardPort, 9);
        s.script = c.script;
        s.open(0);
        EXPECT_EQ(s.result(), c.result);
        EXPECT_EQ(s.sounds.back().second, c.last_sound);
        EXPECT_EQ(get8(s.h, kSaveCardPort), c.port);
        EXPECT_EQ(s.frames[0].state, 2u);
        if (s.frames.size() > 1) {
            EXPECT_EQ(s.frames[1].kind, 1u);
        }
    }
}

TEST(GameSaveScreen, UnformattedCard) {
    // Declined (confirm on item 1): the try-again question; cancel: state 0.
    {
        Screen s;
        s.dir = {2};
        s.script = frames_of({kNone, kNone, kNone, kOk, kBack});
        s.open(0);
        EXPECT_EQ(s.states(), (std::vector<u32>{4, 5, 10, 1}));
        EXPECT_EQ(s.frames[2].cursor, 1u);
        EXPECT_EQ(s.frames[3].kind, 3u);
    }
    // Format accepted: Up to item 0, confirm; then the card is read again.
    Screen f;
    f.dir = {2, 2, 0};
    f.status = {0};
    f.script = frames_of({kNone, kNone, kNone, kUp, kOk, kNone, kNone, kNone, kUp, kOk});
    f.open(0);
    EXPECT_EQ(f.states(), (std::vector<u32>{4, 5, 10, 10, 11, 4, 5, 6, 6}));
    EXPECT_EQ(f.frames[3].cursor, 0u);
    EXPECT_EQ(f.sounds[0].second, 27u);
    EXPECT_EQ(f.result(), 1u);
}

TEST(GameSaveScreen, FullCardMessages) {
    // No game file, all 15 blocks used: message 2 at once.
    {
        Screen s;
        s.list_count = 0;
        s.list_total = 0x1E000;
        s.script = frames_of({kNone, kNone, kNone, kOk, kBack});
        s.open(0);
        EXPECT_EQ(s.states(), (std::vector<u32>{4, 5, 3, 1}));
        EXPECT_TRUE(s.drew(0x80140020u));
    }
    // A game file on a full card: an empty slot gives message 2 over the
    // list, then the try-again question.
    Screen t;
    t.list_total = 0x1E000;
    t.slot_index[0] = 0;
    t.script = frames_of({kNone, kNone, kNone, kDown, kOk, kNone, kOk, kBack});
    t.open(0);
    EXPECT_EQ(t.states(), (std::vector<u32>{4, 5, 6, 6, 7, 12, 1}));
    EXPECT_EQ(t.result(), 1u);
}

// A slot with a file: the overwrite question with the cursor on item 0;
// item 1 returns to the list on the slot; confirm on item 0 writes.
TEST(GameSaveScreen, OverwriteQuestion) {
    Screen s;
    s.slot_index[1] = 0;
    s.script = frames_of({kNone, kNone, kNone, kDown, kOk, kNone, kDown, kOk, kNone, kOk, kNone, kOk});
    s.open(0);
    EXPECT_EQ(s.states(), (std::vector<u32>{4, 5, 6, 6, 7, 13, 13, 6, 6, 7, 13, 8}));
    EXPECT_EQ(s.frames[5].cursor, 0u);
    EXPECT_EQ(s.frames[7].cursor, 1u);
    EXPECT_EQ(s.result(), 0u);
}

TEST(GameSaveScreen, FailedWriteGivesTheItemBack) {
    Screen s;
    s.writes = {2};
    put8(s.h, kSaveCounter, 7);
    put8(s.h, kItemCount, 3);
    const u8 entries[24] = {0x2F, 4, 0x11, 1, 0x12, 1};
    s.h.write_ram(kItemEntries, entries, 24);
    const u8 per[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    s.h.write_ram(kItemBytes, per, 9);
    s.script = frames_of({kNone, kNone, kNone, kOk, kNone, kNone, kOk, kBack});
    s.open(0, 3);
    EXPECT_EQ(s.states(), (std::vector<u32>{4, 5, 6, 7, 8, 3, 1}));
    EXPECT_EQ(bytes(s.h, kItemEntries, 24), std::vector<u8>(entries, entries + 24));
    EXPECT_EQ(bytes(s.h, kItemBytes, 9), std::vector<u8>(per, per + 9));
    EXPECT_EQ(get8(s.h, kItemCount), 3u);
    EXPECT_EQ(get8(s.h, kItemId), 0x2Fu);
    EXPECT_EQ(get8(s.h, kSaveCounter), 7u);
    EXPECT_TRUE(s.drew(0x80140050u));  // message 5
    EXPECT_EQ(s.result(), 1u);
    // The slot copy holds the 316 bytes as gathered.
    EXPECT_EQ(get8(s.h, kBuf + kSlotCopies + 0x124), 0x2Fu);
}

TEST(GameSaveScreen, LoadCopiesTheSlotBack) {
    {
        Screen s;
        s.slot_index[2] = 1;
        for (u32 i = 0; i < 576; ++i) put8(s.h, kBuf + kSlotCopies + 2 * 576 + i, i * 5 + 3);
        s.script = frames_of({kNone, kNone, kNone, kDown, kDown, kOk});
        RunReport r = s.open(1);
        EXPECT_EQ(s.result(), 0u);
        EXPECT_EQ(bytes(s.h, kSaveRecord, 576), bytes(s.h, kBuf + kSlotCopies + 2 * 576, 576));
        const std::vector<u32> t = targets(r);
        EXPECT_EQ(t.back(), kFnScreenClose);
        EXPECT_EQ(std::count(t.begin(), t.end(), kFnAfterLoad), 1);
    }
    // Load mode, an empty slot: message 3 over the list, back on the slot.
    Screen e;
    e.script = frames_of({kNone, kNone, kNone, kDown, kOk, kNone, kOk, kUp, kUp, kOk});
    e.open(1);
    EXPECT_EQ(e.states(), (std::vector<u32>{4, 5, 6, 6, 7, 12, 6, 6, 6}));
    EXPECT_EQ(e.frames[6].cursor, 1u);
}

// Holding Down in the list: moves on the press, 20 frames later, then every
// 6 frames, wrapping from item 5 to item 0.
TEST(GameSaveScreen, KeyRepeatAndWrap) {
    {
    Screen s;
    std::vector<Pads> p{kNone, kNone, kNone, kDown};
    for (int i = 0; i < 44; ++i) p.push_back({0, 0x4000, 0});
    p.push_back(kUp);
    p.push_back(kOk);
    s.script = p;
    s.open(0);
    std::vector<u32> moved;
    for (size_t i = 3; i < s.frames.size(); ++i)
        if (s.frames[i].cursor != s.frames[i - 1].cursor) moved.push_back(static_cast<u32>(i - 3));
    EXPECT_EQ(moved, (std::vector<u32>{0, 20, 26, 32, 38, 44, 45}));
    EXPECT_EQ(s.frames[3 + 38].cursor, 5u);
    EXPECT_EQ(s.frames[3 + 44].cursor, 0u);
    EXPECT_EQ(s.frames[3 + 45].cursor, 5u);
    }
    Screen w;
    w.script = frames_of({kNone, kNone, kNone, kUp, kOk});
    w.open(0);
    EXPECT_EQ(w.result(), 1u);
    EXPECT_EQ(w.frames[3].cursor, 5u);
}

}  // namespace
}  // namespace gsavetest
