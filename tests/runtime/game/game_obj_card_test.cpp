// The game's memory-card layer through the dispatcher, over a stand-in
// card kernel behind the kernel-call stubs: the seven events opened and
// polled, the card-state, directory-load and new-card requests with their
// answers and refusals, and the save file write, read, list, format and
// rename with their retries.
#include "game_obj_save_fixture.h"

namespace gsavetest {
namespace {

// Events 0..3: card file system 0x0004, 0x0100, 0x2000, 0x8000; 4..6: low
// level 0x0004, 0x0100, 0x8000.
enum Ev { FsDone = 0, Fs100 = 1, FsNew = 2, Fs8000 = 3, LowDone = 4, Low100 = 5, Low8000 = 6 };

TEST(GameCardEvents, SetUpOpensInOrderThenEnables) {
    GuestHarness h;
    load_game(h);
    FakeCard k(h);
    for (u32 i = 0; i < 7; ++i) h.write_word(kCardHandles + 4 * i, 0);
    RunReport r = run(h, kFnEventsSetUp);
    ASSERT_EQ(r.calls.size(), 16u);
    EXPECT_EQ(r.calls[0].target, kFnEnterCritical);
    const u32 specs[7][2] = {{0xF4000001u, 4},      {0xF4000001u, 0x100}, {0xF4000001u, 0x2000}, {0xF4000001u, 0x8000},
                             {0xF0000011u, 4},      {0xF0000011u, 0x100}, {0xF0000011u, 0x8000}};
    for (u32 i = 0; i < 7; ++i) {
        const GuestCall& c = r.calls[1 + i];
        EXPECT_EQ(c.target, kFnOpenEvent);
        EXPECT_EQ((std::vector<u32>{c.args[0], c.args[1], c.args[2], c.args[3]}),
                  (std::vector<u32>{specs[i][0], specs[i][1], 0x2000u, 0u}));
        EXPECT_EQ(h.read_word(kCardHandles + 4 * i), 0xF1000000u + i);
        EXPECT_EQ(r.calls[9 + i].target, kFnEnableEvent);
        EXPECT_EQ(r.calls[9 + i].args[0], 0xF1000000u + i);
    }
    EXPECT_EQ(r.calls[8].target, kFnLeaveCritical);
}

// The lowest pending event of a family wins; the others stay pending.
TEST(GameCardEvents, PollResults) {
    struct Case {
        u32 poll;
        std::vector<int> pending;
        u32 want;
        int left;  // an event still pending afterwards, or -1
    } cases[] = {
        {kFnPollFs, {FsDone}, 0, -1},   {kFnPollFs, {Fs100}, 1, -1},        {kFnPollFs, {FsNew}, 2, -1},
        {kFnPollFs, {Fs8000}, 3, -1},   {kFnPollFs, {FsNew, FsDone}, 0, FsNew},
        {kFnPollLow, {LowDone}, 0, -1}, {kFnPollLow, {Low100}, 1, -1},      {kFnPollLow, {Low8000}, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.pending));
        GuestHarness h;
        load_game(h);
        FakeCard k(h);
        for (int e : c.pending) k.delivered[e] = true;
        h.cpu().gpr[S0] = 0x5150;
        run(h, c.poll);
        EXPECT_EQ(h.cpu().gpr[V0], c.want);
        EXPECT_EQ(h.cpu().gpr[S0], 0x5150u);
        for (int e = 0; e < 7; ++e) EXPECT_EQ(k.delivered[e], e == c.left) << e;
    }
}

// No answer: 3 after exactly 249,999 passes of four (three) tests; a drain
// tests each event of its family once.
TEST(GameCardEvents, PollTimesOutAfter249999Passes) {
    for (u32 poll : {kFnPollFs, kFnPollLow}) {
        GuestHarness h;
        load_game(h);
        FakeCard k(h);
        k.delivered[poll == kFnPollFs ? LowDone : FsDone] = true;  // the other family's event
        run(h, poll);
        EXPECT_EQ(h.cpu().gpr[V0], 3u);
        EXPECT_EQ(k.tests, (poll == kFnPollFs ? 4u : 3u) * 249999u);
    }
    GuestHarness h;
    load_game(h);
    FakeCard k(h);
    for (bool& d : k.delivered) d = true;
    RunReport r = run(h, kFnDrainFs);
    EXPECT_EQ(r.calls.size(), 4u);
    for (int e = 0; e < 7; ++e) EXPECT_EQ(k.delivered[e], e >= 4) << e;
    run(h, kFnDrainLow);
    for (bool d : k.delivered) EXPECT_FALSE(d);
}

// The card state: answers per request, the requests made, whether the new
// card was cleared and the result; refused requests leave the caller's s0.
TEST(GameCardState, AnswersDecide) {
    struct Case {
        const char* name;
        std::deque<int> answers;
        bool accept;
        u32 caller_s0, requests, want;
        bool cleared;
    } cases[] = {
        {"2,0,0", {FsNew, FsDone, FsDone}, true, 0, 3, 0, false},
        {"2,2", {FsNew, FsNew}, true, 0, 2, 0, true},
        {"0,3,0,3...", {FsDone, Fs8000, FsDone, Fs8000, FsDone, Fs8000, FsDone, Fs8000, FsDone, Fs8000, FsDone, Fs8000,
                        FsDone, Fs8000, FsDone, Fs8000},
         true, 0, 16, 3, false},
        {"1...", {Fs100}, true, 0, 16, 1, false},
        {"refused, s0 5", {}, false, 5, 16, 5, false},
        {"refused, s0 2", {}, false, 2, 16, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuestHarness h;
        load_game(h);
        FakeCard k(h);
        k.state_answers = c.answers;
        k.accept = c.accept;
        k.clear_answers = {LowDone};
        h.cpu().gpr[S0] = c.caller_s0;
        RunReport r = run(h, kFnCardStatus, {1});
        EXPECT_EQ(h.cpu().gpr[V0], c.want);
        EXPECT_EQ(h.cpu().gpr[S0], c.caller_s0);
        EXPECT_EQ(std::count(k.requests.begin(), k.requests.end(), 0xABu), static_cast<long>(c.requests));
        EXPECT_EQ(std::count(k.requests.begin(), k.requests.end(), 0x4Eu), c.cleared ? (c.accept ? 1 : 10) : 0);
        for (const GuestCall& g : r.calls)
            if (g.target == kFnCardState || g.target == kFnCardClear) {
                EXPECT_EQ(g.args[0], 0x10u);
            }
        // The drain: one test of each file-system event before the first request.
        const std::vector<u32> t = targets(r);
        ASSERT_GE(t.size(), 5u);
        if (r.call_count <= harness::kTail) {
            EXPECT_EQ(std::vector<u32>(t.begin(), t.begin() + 5),
                      (std::vector<u32>{kFnTestEvent, kFnTestEvent, kFnTestEvent, kFnTestEvent, kFnCardState}));
        }
    }
}

TEST(GameCardState, DirectoryLoadAndNewCardClear) {
    struct Case {
        u32 fn;
        std::deque<int> answers;
        bool accept;
        u32 caller_s1, requests, want;
    } cases[] = {
        {kFnLoadDir, {Fs100, FsDone}, true, 0, 2, 0},
        {kFnLoadDir, {Fs100, FsNew, Fs8000}, true, 0, 3, 3},
        {kFnLoadDir, {FsNew}, true, 0, 3, 2},
        {kFnLoadDir, {}, false, 7, 3, 7},
        {kFnClearNew, {Low100, LowDone}, true, 0, 2, 0},
        {kFnClearNew, {Low8000}, true, 0, 10, 2},
        {kFnClearNew, {}, false, 9, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.answers));
        GuestHarness h;
        load_game(h);
        FakeCard k(h);
        (c.fn == kFnLoadDir ? k.dir_answers : k.clear_answers) = c.answers;
        k.accept = c.accept;
        h.cpu().gpr[S1] = c.caller_s1;
        RunReport r = run(h, c.fn, {0});
        EXPECT_EQ(h.cpu().gpr[V0], c.want);
        EXPECT_EQ(k.requests.size(), c.requests);
        // One drain of the family before the first request, none between tries.
        const std::vector<u32> t = targets(r);
        const u32 family = c.fn == kFnLoadDir ? 4u : 3u;
        if (r.call_count <= harness::kTail) {
            const auto first = std::find_if(t.begin(), t.end(), [](u32 x) { return x != kFnTestEvent; });
            EXPECT_EQ(static_cast<u32>(first - t.begin()), family);
        }
    }
}

constexpr u32 kImage = 0x80100000u, kName = 0x80104000u, kTitleAddr = 0x80104100u, kBuf = 0x80106000u;

struct Writer {
    GuestHarness h;
    FakeCard k{h};
    Writer() {
        load_game(h);
        put_text(h, kName, "BASLUS-00002");
        put_text(h, kTitleAddr, "A TITLE");
        for (u32 i = 0; i < 0x2000; ++i) put8(h, kImage + i, i * 7 + 1);
    }
    RunReport write(u32 size, u32 port = 1) {
        h.write_word(GuestHarness::kStackTop + 16, size);
        return run(h, kFnWriteSave, {kImage, port, kName, kTitleAddr});
    }
};

TEST(GameCardWrite, BlockCountPathAndImage) {
    struct Case {
        u32 size, blocks;
    } cases[] = {{0, 0}, {2048, 1}, {8192, 1}, {8193, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Writer w;
        w.write(c.size);
        EXPECT_EQ(w.h.cpu().gpr[V0], 0u);
        EXPECT_EQ(get8(w.h, kImage + 3), c.blocks);
        EXPECT_EQ(text_at(w.h, kImage + 4), "A TITLE");
        const std::string path = "bu10:BASLUS-00002";
        EXPECT_EQ(w.k.log[0], "open " + path + " " + std::to_string((c.blocks << 16) | 0x200));
        EXPECT_EQ(w.k.log[1], "close 3");
        ASSERT_TRUE(w.k.files.count(path));
        const std::vector<u8> want = bytes(w.h, kImage, c.size);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), w.k.files[path].begin()));
        EXPECT_EQ(w.k.count("read 512"), 1u);
        EXPECT_TRUE(w.k.open_fds.empty());
    }
}

// An existing file: the creation is refused, its -1 closed, the file
// overwritten in place and read back.
TEST(GameCardWrite, ExistingFileOverwrittenInPlace) {
    Writer w;
    w.k.files["bu10:BASLUS-00002"] = std::vector<u8>(8192, 0xEE);
    w.write(2048);
    EXPECT_EQ(w.h.cpu().gpr[V0], 0u);
    EXPECT_EQ(w.k.log[1], "close -1");
    EXPECT_EQ(w.k.files["bu10:BASLUS-00002"][2047], get8(w.h, kImage + 2047));
    EXPECT_EQ(w.k.files["bu10:BASLUS-00002"][2048], 0xEE);
}

TEST(GameCardWrite, RetriesAndFailures) {
    struct Case {
        const char* name;
        u32 refuse, short_writes;
        bool readback_short;
        u32 want, writes, readbacks, vsyncs;
        bool left_open;
    } cases[] = {
        {"29 refused opens", 29, 0, false, 0, 1, 1, 29, false},
        {"30 refused opens", 30, 0, false, 1, 0, 0, 30, false},
        {"29 short writes", 0, 29, false, 0, 30, 1, 29, false},
        {"30 short writes", 0, 30, false, 2, 30, 0, 30, true},
        {"short read-back x3", 0, 0, true, 2, 3, 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Writer w;
        w.k.refuse_opens = c.refuse;
        w.k.short_writes = c.short_writes;
        w.k.readback_short = c.readback_short;
        w.write(2048);
        EXPECT_EQ(w.h.cpu().gpr[V0], c.want);
        EXPECT_EQ(w.k.count("write "), c.writes);
        EXPECT_EQ(w.k.count("read 512"), c.readbacks);
        EXPECT_EQ(w.k.vsyncs, c.vsyncs);
        EXPECT_EQ(!w.k.open_fds.empty(), c.left_open);
    }
}

TEST(GameCardRead, ReadsRetriesAndFailures) {
    struct Case {
        u32 refuse, short_reads, want;
        bool filled, left_open;
    } cases[] = {{0, 0, 0, true, false}, {29, 29, 0, true, false}, {30, 0, 1, false, false}, {0, 30, 2, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.refuse << " " << c.short_reads);
        GuestHarness h;
        load_game(h);
        FakeCard k(h);
        std::vector<u8> file(8192);
        for (u32 i = 0; i < file.size(); ++i) file[i] = static_cast<u8>(i * 3);
        k.files["bu00:BASLUS-00001"] = file;
        k.refuse_opens = c.refuse;
        k.short_reads = c.short_reads;
        put_text(h, kName, "BASLUS-00001");
        run(h, kFnReadSave, {kBuf, 0, kName});
        EXPECT_EQ(h.cpu().gpr[V0], c.want);
        EXPECT_EQ(k.vsyncs, c.refuse + c.short_reads);
        EXPECT_EQ(bytes(h, kBuf, 2048) == std::vector<u8>(file.begin(), file.begin() + 2048), c.filled);
        EXPECT_EQ(get8(h, kBuf + 2048), 0u);
        EXPECT_EQ(!k.open_fds.empty(), c.left_open);
    }
}

TEST(GameCardList, NamesSizesCountTotal) {
    for (u32 n : {0u, 2u, 15u}) {
        SCOPED_TRACE(n);
        GuestHarness h;
        load_game(h);
        FakeCard k(h);
        for (u32 i = 0; i < n; ++i) k.dir_enum.push_back({"FILE" + std::to_string(i), 8192});
        constexpr u32 kListAddr = 0x80103000u;
        h.write_word(kListAddr + kListTotal, 0xDEAD);
        put8(h, kListAddr + kListCount, 9);
        run(h, kFnListFiles, {1, kListAddr, kPatternSaves});
        EXPECT_EQ(k.log[0], "first bu10:BASLUS-0000*");
        EXPECT_EQ(get8(h, kListAddr + kListCount), n);
        EXPECT_EQ(h.read_word(kListAddr + kListTotal), 8192u * n);
        for (u32 i = 0; i < n; ++i) {
            EXPECT_EQ(text_at(h, kListAddr + 22 * i), "FILE" + std::to_string(i));
            EXPECT_EQ(h.read_word(kListAddr + kListSizes + 4 * i), 8192u);
        }
        EXPECT_EQ(h.cpu().gpr[V0], 0u);
    }
}

TEST(GameCardFormatRename, Results) {
    for (u32 kernel : {1u, 0u}) {
        GuestHarness h;
        load_game(h);
        FakeCard k(h);
        k.format_result = kernel;
        run(h, kFnFormatCard, {1});
        EXPECT_EQ(h.cpu().gpr[V0], kernel ^ 1u);
        EXPECT_EQ(k.log[0], "format bu10:");
    }
    GuestHarness h;
    load_game(h);
    FakeCard k(h);
    h.write_ram(kRenameOld, "bu\0" "0:", 6);
    h.write_ram(kRenameNew, "bu\0" "0:", 6);
    put8(h, kSaveCardPort, 1);
    put_text(h, kName, "OLD");
    put_text(h, kName + 0x20, "NEW");
    run(h, kFnRenameFile, {0xDEAD, kName, kName + 0x20});
    EXPECT_EQ(k.log[0], "rename bu10:OLD bu10:NEW");
    EXPECT_EQ(get8(h, kRenameOld + 2), 0x31u);
    EXPECT_EQ(get8(h, kRenameNew + 2), 0x31u);
    EXPECT_EQ(text_at(h, kRenameOld + 5), "OLD");
    EXPECT_EQ(text_at(h, kRenameNew + 5), "NEW");
    EXPECT_EQ(h.cpu().gpr[V0], 0x77u);
}

}  // namespace
}  // namespace gsavetest
