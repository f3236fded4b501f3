// The save screen's panels, transitions and save record routines through
// the dispatcher with recording stubs: the slot index, the slot panel's
// rows with the reveal cut and counter cells, the panel of one frame, the
// opening and closing with their flag words and fades, the title, the
// location index, the flags after a load, the player gathered, the save
// progress, the card check and the slot reading.
#include "game_obj_save_fixture.h"

namespace gsavetest {
namespace {

constexpr u32 kBuf = 0x80120000u, kIdx = 0x80110000u, kTitleBuf = 0x80110100u;

struct Drawn {
    u32 x, y, style;
    std::vector<u8> text;  // up to its end code 1 or 7
};

struct Rig {
    GuestHarness h;
    std::vector<Drawn> texts;
    std::vector<std::vector<u32>> cursors;
    Rig() {
        load_game(h);
        h.stub(kFnText, [this](CPUState& c) {
            std::vector<u8> t;
            for (u32 i = 0; i < 80; ++i) {
                const u8 b = static_cast<u8>(get8(h, c.gpr[A3] + i));
                t.push_back(b);
                if (b == 1 || b == 7) break;
            }
            texts.push_back({c.gpr[A0], c.gpr[A1], c.gpr[A2], t});
        });
        h.stub(kFnCursor, [this](CPUState& c) { cursors.push_back({c.gpr[A0], c.gpr[A1], c.gpr[A2]}); });
        h.stub(kFnCopy, [this](CPUState& c) {
            const std::vector<u8> b = bytes(h, c.gpr[A1], c.gpr[A2]);
            if (!b.empty()) h.write_ram(c.gpr[A0], b.data(), static_cast<u32>(b.size()));
        });
        h.stub(kFnLocation, [](CPUState& c) { c.gpr[V0] = 3; });
        // Game data of the slot panel.
        h.write_ram(kHeadText0, "\x20\x21\x22\x23\x24\x25\x30\x30\x26", 9);
        h.write_ram(kHeadText1, "\x40\x41\x42\x43\x44\x45\x30\x30\x46", 9);
        std::vector<u8> loc(46);
        for (u32 i = 0; i < 46; ++i) loc[i] = static_cast<u8>(0x50 + i);
        h.write_ram(0x80130000u, loc.data(), 46);
        h.write_word(kLocationTexts + 12, 0x80130000u);
        std::vector<u8> empty(18, 0x0A);
        empty[17] = 1;
        h.write_ram(kTextEmptySlot, empty.data(), 18);
    }
    void slot(u32 n, u32 counter, u32 type, u32 mode_code) {
        const u32 c = kBuf + kSlotCopies + kRecordBytes * n;
        put8(h, c + 0x28, counter);
        put8(h, c + 0x2B, type);
        put8(h, c + 0x33, mode_code);
    }
    void index(std::vector<u8> v) { h.write_ram(kIdx, v.data(), 5); }
    RunReport panel(u32 row, u32 step, u32 mode = 0) {
        h.write_word(GuestHarness::kStackTop + 16, step);
        return run(h, kFnSlotPanel, {mode, kIdx, kBuf, row});
    }
    std::vector<Drawn> at_y(u32 y) const {
        std::vector<Drawn> v;
        for (const Drawn& d : texts)
            if (d.y == y && d.x == 32) v.push_back(d);
        return v;
    }
};

TEST(GameSaveSlots, IndexFromListedNames) {
    struct Case {
        std::vector<char> digits;
        std::vector<u8> want;
    } cases[] = {{{}, {5, 5, 5, 5, 5}},
                 {{'3', '0'}, {1, 5, 5, 0, 5}},
                 {{'2', '1', '2'}, {5, 1, 2, 5, 5}},
                 {{'0', '1', '2', '3', '4', '0', '1'}, {0, 1, 2, 3, 4}}};
    for (const Case& c : cases) {
        Rig r;
        r.index({9, 9, 9, 9, 9});
        for (u32 i = 0; i < c.digits.size(); ++i) put8(r.h, kCardFileList + 22 * i + 12, c.digits[i]);
        put8(r.h, kCardFileCount, static_cast<u32>(c.digits.size()));
        run(r.h, kFnSlotIndex, {kIdx});
        EXPECT_EQ(bytes(r.h, kIdx, 5), c.want);
    }
}

// Row 2 with a file, the reveal cut at steps 5, 10 and 32; counter cells.
TEST(GameSaveSlots, RevealCutAndCounterCells) {
    struct Case {
        u32 step, counter, cut;
        u8 tens, units;
        u32 result;  // 0 when the cut fell on a zero byte past the line
    } cases[] = {{5, 7, 5, 0x30, 0x37, 1}, {10, 42, 11, 0x34, 0x32, 1}, {32, 123, 55, 0x3C, 0x33, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Rig r;
        r.index({5, 5, 0, 5, 5});
        r.slot(2, c.counter, 0, 0);
        r.panel(2, c.step);
        const std::vector<Drawn> line = r.at_y(96);
        ASSERT_EQ(line.size(), 2u);  // label, line
        EXPECT_EQ(line[0].text, (std::vector<u8>{15, 0x79, 1}));
        const std::vector<u8>& t = line[1].text;
        ASSERT_EQ(t.size(), 2u + c.cut + 1u);
        EXPECT_EQ(t[0], 0u);
        EXPECT_EQ(t.back(), 1u);
        if (c.cut > 7) {
            EXPECT_EQ(t[8], c.tens);
            EXPECT_EQ(t[9], c.units);
        }
        EXPECT_EQ(r.h.cpu().gpr[V0], c.result);
        // Other rows whole: an empty slot's 18 bytes in style 0.
        const std::vector<Drawn> empty = r.at_y(56);
        ASSERT_EQ(empty.size(), 2u);
        EXPECT_EQ(empty[1].style, 0u);
        EXPECT_EQ(empty[1].text.size(), 20u);
    }
}

TEST(GameSaveSlots, LineStylesAndHeading) {
    struct Case {
        u32 mode_code, step;
        std::vector<u32> styles;
    } cases[] = {{3, 32, {0x11, 2}}, {3, 5, {1}}, {1, 32, {1}}, {0, 32, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode_code << " " << c.step);
        Rig r;
        r.index({0, 5, 5, 5, 5});
        r.slot(0, 0, 1, c.mode_code);
        put8(r.h, kSaveCardPort, 1);
        r.panel(0, c.step, 1);
        std::vector<u32> styles;
        const std::vector<Drawn> row = r.at_y(56);
        for (size_t i = 1; i < row.size(); ++i) styles.push_back(row[i].style);
        EXPECT_EQ(styles, c.styles);
        if (c.styles.size() == 2) {
            EXPECT_EQ(row[1].text.size(), 8u);  // two blanks, five head cells, end
        }
        EXPECT_EQ(row[1].text[2], 0x40u);                               // head text of type 1
        const Drawn& head = r.texts.back();
        EXPECT_EQ((std::vector<u32>{head.x, head.y, head.style}), (std::vector<u32>{104, 24, 0}));
    }
}

TEST(GameSaveSlots, PanelOfOneFrame) {
    struct Case {
        u32 kind, state, row, blink;
        std::vector<u32> calls;
        std::vector<u32> cursor;
    } cases[] = {
        {1, 2, 1, 0, {kFnPortPanel, kFnCursor}, {94, 120, 0}},
        {2, 6, 3, 0, {kFnSlotPanel}, {}},
        {2, 13, 1, 0, {kFnSlotPanel, kFnText, kFnText, kFnText, kFnCursor}, {138, 214, 0}},
        {3, 10, 1, 1, {kFnQuestion, kFnCursor}, {62, 120, 1}},
        {4, 0, 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Rig r;
        for (u32 f : {kFnPortPanel, kFnSlotPanel, kFnQuestion}) r.h.stub(f);
        r.h.write_word(GuestHarness::kStackTop + 16, kIdx);
        r.h.write_word(GuestHarness::kStackTop + 20, kBuf);
        r.h.write_word(GuestHarness::kStackTop + 24, c.state);
        RunReport rep = run(r.h, kFnPanel, {c.kind, 1, c.row, c.blink});
        EXPECT_EQ(targets(rep), c.calls);
        if (!c.cursor.empty()) {
            EXPECT_EQ(rep.calls.back().args[0], c.cursor[0]);
            EXPECT_EQ(rep.calls.back().args[1], c.cursor[1]);
        }
        if (c.kind == 2) {
            EXPECT_EQ((std::vector<u32>{rep.calls[0].args[0], rep.calls[0].args[1], rep.calls[0].args[2],
                                        rep.calls[0].args[3], rep.calls[0].stack_args[0]}),
                      (std::vector<u32>{1, kIdx, kBuf, 0, 32}));
        }
    }
}

// The opening and closing: flag words, frame step, the fades run by a
// main-loop stand-in in the sleep stub.
struct Fades {
    Rig r;
    u32 sleeps = 0;
    Fades() {
        GuestHarness& h = r.h;
        h.stub(kFnReadFile);
        h.stub(kFnViewPicture);
        h.stub(kFnBlackRect);
        h.stub(kFnFadeStart, [&h](CPUState&) {
            const i16 level = static_cast<i16>(get16(h, kFadeLevel));
            const i16 step = static_cast<i16>(get16(h, kFadeStep));
            if (level <= 0 && step != 0) put16(h, kFadeLevel, step < 0 ? 0x7FFF : 0);
        });
        h.stub(kFnSleep, [this, &h](CPUState& c) {
            sleeps += c.gpr[A0];
            const i16 level = static_cast<i16>(get16(h, kFadeLevel));
            const i16 step = static_cast<i16>(get16(h, kFadeStep));
            if (level >= 0) put16(h, kFadeLevel, static_cast<u16>(level + step));
        });
    }
};

TEST(GameSaveSlots, OpeningAndClosingFlags) {
    struct Case {
        u32 bank, word1, open1, close1;
    } cases[] = {{2, 0x6, 0x200000, 0x6}, {0, 0x200006, 0x200000, 0x6}, {2, 0x1, 0x200001, 0x1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word1);
        Fades f;
        GuestHarness& h = f.r.h;
        h.write_word(kFlags0, 0x0000ABCDu);
        h.write_word(kFlags1, c.word1);
        RunReport o = run(h, kFnScreenOpen, {c.bank | 0x100});
        EXPECT_EQ(h.read_word(kSavedFlags), c.word1 & 6);
        EXPECT_EQ(h.read_word(kFlags1), c.open1);
        EXPECT_EQ(h.read_word(kFlags0), 0x8000ABCDu);
        EXPECT_EQ(get8(h, kFrameStep), 0u);
        EXPECT_EQ(get8(h, kFadeMode), 2u);
        EXPECT_EQ(get16(h, kFadeLevel), 0xFFFFu);  // -1 after 32 frames from 0x7FFF
        EXPECT_EQ(f.sleeps, 2u + 32u + 1u);
        EXPECT_EQ(o.calls[1].target, kFnReadFile);
        EXPECT_EQ((std::vector<u32>{o.calls[1].args[0], o.calls[1].args[1]}), (std::vector<u32>{30, 0x801D10D8u}));
        f.sleeps = 0;
        RunReport cl = run(h, kFnScreenClose, {c.bank});
        EXPECT_EQ(h.read_word(kFlags1), c.close1);
        EXPECT_EQ(get8(h, kFrameStep), 2u);
        EXPECT_EQ(get16(h, kFadeLevel), 0x8000u);
        EXPECT_EQ(f.sleeps, 32u + 1u);
        const std::vector<u32> t = targets(cl);
        const bool picture = std::count(t.begin(), t.end(), kFnViewPicture) == 1;
        EXPECT_EQ(picture, c.bank == 2);
        if (c.bank != 2) {
            EXPECT_EQ(cl.calls.back().args[3], 480u);
        }
        EXPECT_EQ(h.read_word(kFlags0) >> 30, 2u);
    }
}

TEST(GameSaveSlots, TitleBytes) {
    struct Case {
        u32 counter, type, word1, slot;
        u8 b39, b41;
        u32 label;
    } cases[] = {{7, 1, 0, 0, 0x30, 0x37, kModeLabel},
                 {123, 2, 0x30000, 4, 0x3C, 0x33, kModeLabel1},
                 {42, 0, 0x40000, 2, 0x34, 0x32, kModeLabel4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        Rig r;
        GuestHarness& h = r.h;
        std::vector<u8> t1(44, 0x30), t0(44, 0x31);
        h.write_ram(kTitleTemplate1, t1.data(), 44);
        h.write_ram(kTitleTemplate0, t0.data(), 44);
        const u32 labels[4] = {kModeLabel, kModeLabel4, kModeLabel2, kModeLabel1};
        for (u32 i = 0; i < 4; ++i) h.write_word(labels[i], 0x41414141u + i);
        std::vector<u8> names(7 * 21);
        for (u32 i = 0; i < names.size(); ++i) names[i] = static_cast<u8>(i);
        h.write_ram(kLocationNames, names.data(), static_cast<u32>(names.size()));
        put8(h, kSaveCounter, c.counter);
        put8(h, kPlayerType, c.type);
        h.write_word(kFlags1, c.word1);
        run(h, kFnTitle, {kTitleBuf, kBuf, c.slot});
        const std::vector<u8> t = bytes(h, kTitleBuf, 65);
        EXPECT_EQ(t[0], (c.type & 1) ? 0x30u : 0x31u);
        EXPECT_EQ(h.read_word(kTitleBuf + 14), h.read_word(c.label));
        EXPECT_EQ(t[21], ((c.type & 1) ? 0x30u : 0x31u) + c.slot);
        EXPECT_EQ(t[39] - t[38], c.b39 - 0x30);
        EXPECT_EQ(t[41] - t[40], c.b41 - 0x30);
        EXPECT_EQ(std::vector<u8>(t.begin() + 44, t.end()), std::vector<u8>(names.begin() + 63, names.begin() + 84));
    }
}

TEST(GameSaveSlots, LocationIndex) {
    const u32 cases[][3] = {{5, 24, 5}, {7, 7, 6}, {7, 8, 2}, {0, 6, 1}, {0, 9, 0}, {1, 6, 1}, {8, 0, 3}, {9, 24, 4}};
    for (const auto& c : cases) {
        GuestHarness h;
        load_game(h);
        put8(h, kBuf, c[0]);
        put8(h, kBuf + 1, c[1]);
        run(h, kFnLocation, {kBuf});
        EXPECT_EQ(h.cpu().gpr[V0], c[2]) << c[0] << "," << c[1];
    }
}

TEST(GameSaveSlots, FlagsAfterLoadAndGather) {
    struct Case {
        u32 mode_code, type, word0, word1;
    } cases[] = {{1, 0, 0x10000000, 0x40000}, {3, 2, 0x10800000, 0x30000}, {4, 4, 0x10000000, 0}, {2, 1, 0x10800000, 0x20000}};
    for (const Case& c : cases) {
        GuestHarness h;
        load_game(h);
        put8(h, kSaveModeCode, c.mode_code);
        put8(h, kPlayerType, c.type);
        run(h, kFnAfterLoad);
        EXPECT_EQ(h.read_word(kFlags0), c.word0);
        EXPECT_EQ(h.read_word(kFlags1), c.word1);
        EXPECT_EQ(get8(h, kPlayerActor + 1), c.type);
    }
    GuestHarness h;
    load_game(h);
    put8(h, kPlayerActor + 1, 3);
    h.write_word(kPlayerActor + 52, 70000);
    h.write_word(kPlayerActor + 60, 0xFFFF1234u);
    put16(h, kPlayerActor + 116, 2048);
    put8(h, kPlayerActor + 220, 0x5A);
    run(h, kFnGather);
    EXPECT_EQ(bytes(h, kSaveRecord + 0x2B, 8), (std::vector<u8>{3, 0x70, 0x11, 0x34, 0x12, 0x00, 0x08, 0x5A}));
}

// The progress: 33 steps of the table's frame counts; sound 31 starts a
// step only after a drawn frame that cut a character.
TEST(GameSaveSlots, ProgressSteps) {
    Rig r;
    GuestHarness& h = r.h;
    std::vector<u8> frames(33, 0);
    frames[0] = 2;
    frames[3] = 1;
    frames[4] = 1;
    h.write_ram(kProgressFrames, frames.data(), 33);
    for (u32 i = 0; i < 52; ++i) put8(h, kSaveRecord + i, 0xA0 + i);
    std::vector<u32> steps, sounds_at;
    u32 sleeps = 0;
    h.stub(kFnSlotPanel, [&](CPUState& c) {
        steps.push_back(c.read_word(c.gpr[SP] + 16));
        c.gpr[V0] = steps.size() == 2 ? 1 : 0;  // the second frame (step 0) cuts a character
    });
    h.stub(kFnSleep, [&](CPUState&) { ++sleeps; });
    h.stub(kFnPlaySound, [&](CPUState& c) { sounds_at.push_back(static_cast<u32>(steps.size()) * 100 + c.gpr[A1]); });
    h.write_word(GuestHarness::kStackTop + 16, 0x302);
    run(h, kFnProgress, {3, 0, kBuf, kIdx});
    EXPECT_EQ(steps, (std::vector<u32>{0, 0, 3, 4}));
    EXPECT_EQ(sleeps, 4u);
    // Steps 1 to 3 start after the cutting frame; step 4 after one that did not.
    EXPECT_EQ(sounds_at, (std::vector<u32>{231, 231, 231}));
    EXPECT_EQ(bytes(h, kBuf + kSlotCopies + 3 * kRecordBytes, 52), bytes(h, kSaveRecord, 52));
}

TEST(GameSaveSlots, CardCheckAndSlotReading) {
    for (auto states : {std::pair<u32, u32>{0, 0}, {1, 0}, {3, 2}, {0, 1}}) {
        Rig r;
        std::deque<u32> q{states.first, states.second};
        r.h.stub(kFnSleep);
        r.h.stub(kFnCardStatus, [&q](CPUState& c) {
            c.gpr[V0] = q.front();
            q.pop_front();
        });
        run(r.h, kFnCardCheck);
        EXPECT_EQ(r.h.cpu().gpr[V0], (states.first & 1) | ((states.second & 1) << 1));
    }
    // Files for slots 0, 1 and 2; the read of slot 2 fails: copies 0 and 1
    // filled, 2 to 4 kept; the status check's answer decides.
    struct Case {
        u32 status, dir, want, dir_calls;
    } cases[] = {{0, 9, 0, 0}, {3, 9, 3, 0}, {1, 2, 2, 1}};
    for (const Case& c : cases) {
        Rig r;
        GuestHarness& h = r.h;
        for (u32 i = 0; i < 3; ++i) put8(h, kCardFileList + 22 * i + 12, '0' + i);
        u32 reads = 0;
        h.stub(kFnListFiles, [&h](CPUState&) { put8(h, kCardFileCount, 3); });
        h.stub(kFnSlotIndex, [&h](CPUState& c2) {
            const u8 v[5] = {0, 1, 2, 5, 5};
            h.write_ram(c2.gpr[A0], v, 5);
        });
        h.stub(kFnReadSave, [&](CPUState& c2) {
            ++reads;
            std::vector<u8> f(2048, static_cast<u8>(reads));
            h.write_ram(c2.gpr[A0], f.data(), 2048);
            c2.gpr[V0] = reads == 3 ? 2 : 0;
        });
        h.stub(kFnCardStatus, [&c](CPUState& c2) { c2.gpr[V0] = c.status; });
        h.stub(kFnLoadDir, [&c](CPUState& c2) { c2.gpr[V0] = c.dir; });
        std::vector<u8> old(576, 0xEE);
        for (u32 s = 0; s < 5; ++s) h.write_ram(kBuf + kSlotCopies + 576 * s, old.data(), 576);
        RunReport rep = run(h, kFnLoadSlots, {kIdx, kBuf});
        EXPECT_EQ(h.cpu().gpr[V0], c.want);
        EXPECT_EQ(reads, 3u);
        EXPECT_EQ(bytes(h, kBuf + kSlotCopies, 576), std::vector<u8>(576, 1));
        EXPECT_EQ(bytes(h, kBuf + kSlotCopies + 576, 576), std::vector<u8>(576, 2));
        EXPECT_EQ(bytes(h, kBuf + kSlotCopies + 2 * 576, 576), old);
        const std::vector<u32> t = targets(rep);
        EXPECT_EQ(std::count(t.begin(), t.end(), kFnLoadDir), static_cast<long>(c.dir_calls));
    }
}

}  // namespace
}  // namespace gsavetest
