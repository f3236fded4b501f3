// The save and load screen with every routine of the screen, its panels,
// the save record routines and the card layer compiled, over a stand-in
// card kernel (files by path, the card requests and their answers): the
// events opened at start-up, a save to slot 2 of an empty card, then a load
// of that slot into a changed game. Once with the stand-in behind the
// game's kernel-call stubs, once at the kernel level: the game's stubs, its
// C library and the compiled RAM kernel's event calls and critical
// sections run, only the card file calls and requests are answered by the
// stand-in. And once on the emulated memory card: the kernel's card file
// device "bu", registered as the boot registers it, its card driver set up
// and started, the serial port and the card itself; the card image after
// the save holds the directory frame and data frames the card format gives.
// Drawing, sound, the task sleep (with the main loop's fade step and the
// scripted pads), the vertical-blank wait and the byte copy are stubs.
#include <optional>

#include "game_obj_save_fixture.h"
#include "runtime/core/cpu_state.h"
#include "runtime/devices/exceptions.h"
#include "runtime/devices/memcard.h"
#include "runtime/devices/sio.h"
#include "runtime/gpu/gpu.h"
#include "tests/runtime/bios/kernel_fixture.h"
#include "tests/runtime/devices/memcard_test_util.h"

namespace gsavetest {
namespace {

constexpr u32 kScreen = 0x80018180u, kBuf = 0x80120000u;
constexpr u32 kStateEntries[14] = {0x800183C0, 0x80018408, 0x800184C4, 0x80018538, 0x80018608,
                                   0x80018634, 0x8001875C, 0x80018880, 0x8001897C, 0x80018AD8,
                                   0x80018B14, 0x80018B98, 0x80018C10, 0x80018CAC};
const std::string kFile = "bu00:BESLES-000002";

struct Pads {
    u32 raw, mapped;
};

// Where the card layer's kernel calls end: the stand-in behind the game's
// stubs, the stand-in behind the compiled kernel's event calls, or the
// compiled kernel's card file system, card driver and the emulated card.
enum class Card { Stubs, KernelEvents, Memcard };

constexpr u32 kFrameBytes = 128, kFirstDataFrame = 64;  // the first file takes block 1
constexpr u32 kClearFrame = 63;                         // written to clear a new card's state

struct Game {
    mctest::TempDir dir{"gamesave"};
    GuestHarness h;
    std::optional<FakeCard> k;
    std::vector<Pads> script;
    size_t frame = 0;
    u32 frames = 0;

    void pads(const Pads& p) {
        h.write_word(kRawPressed32, p.raw);
        put16(h, kRawPressed, p.raw);
        put16(h, kRawHeld, p.raw);
        put16(h, kMapped, p.mapped);
    }
    explicit Game(Card card) {
        if (card != Card::Stubs) {
            kernel_test::boot_kernel(h);
            kernel_test::plant_call_vectors(h);
            h.cpu().cop0[PSX_COP0_SR] = 0x400u;
        }
        if (card == Card::Memcard) {
            start_card_kernel();
        } else {
            k.emplace(h, card == Card::KernelEvents);
            k->list_files = true;
            k->state_answers = {0};
            k->dir_answers = {0};
        }
        load_game(h);
        // The kernel-call stubs of the card library lie above the other units.
        if (card != Card::Stubs) h.load_text(kTextLo, std::vector<u8>(0x80080000u - kTextLo, 0));
        put_text(h, kNameTemplate, "BESLES-000000");
        put_text(h, kPatternSaves, "BESLES-00000*");
        for (u32 i = 0; i < 14; ++i) h.write_word(kStateTable + 4 * i, kStateEntries[i]);
        put8(h, kProgressFrames, 1);
        for (u32 f : {kFnText, kFnCursor, kFnPlaySound, kFnReadFile, kFnViewPicture, kFnBlackRect, kFnUseItem,
                      kFnLocation})
            h.stub(f);
        if (card == Card::Memcard) h.stub(kFnVsync, [](CPUState& c) { c.gpr[V0] = 0; });
        h.stub(kFnFadeStart, [this](CPUState&) {
            const i16 level = static_cast<i16>(get16(h, kFadeLevel));
            const i16 step = static_cast<i16>(get16(h, kFadeStep));
            if (level <= 0 && step != 0) put16(h, kFadeLevel, step < 0 ? 0x7FFF : 0);
        });
        // The main loop's frame: the fade steps; the screen's frame end
        // takes the next pads.
        h.stub(kFnSleep, [this](CPUState& c) {
            ++frames;
            const i16 level = static_cast<i16>(get16(h, kFadeLevel));
            if (level >= 0) put16(h, kFadeLevel, static_cast<u16>(level + static_cast<i16>(get16(h, kFadeStep))));
            if (c.gpr[RA] == 0x80018D58u) pads(++frame < script.size() ? script[frame] : Pads{0, 0x8000});
        });
        h.stub(kFnCopy, [this](CPUState& c) {
            const std::vector<u8> b = bytes(h, c.gpr[A1], c.gpr[A2]);
            if (!b.empty()) h.write_ram(c.gpr[A0], b.data(), static_cast<u32>(b.size()));
        });
    }
    ~Game() { memcard_init_slots(nullptr, nullptr); }

    // The machine as the boot leaves it for the card: the kernel's A0 table
    // filled from its defaults, a freshly formatted card in each slot, the
    // serial port, the vertical blank and the kernel's counters, interrupts
    // on; the file layer's start-up (C0:12h), which numbers the file
    // control blocks, installs the console and CD-ROM devices and registers
    // the card device through A0:97h (the device's start-up loads no
    // directory while the card driver is not set up); then the card driver
    // set up (B0:4Ah) and started (B0:4Bh) as the game's card library does
    // at its start-up. The game's new card is first noticed by its own
    // card-state request.
    void start_card_kernel() {
        kernel_test::fill_a0_table(h);
        memcard_init(dir.path().c_str());
        sio_init();
        gpu_reset_state(1);
        h.set_dispatch_budget(20000000);
        h.set_cycle_budget(400000000ull);
        ASSERT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);
        h.cpu().cop0[PSX_COP0_SR] = 0x401u;
        for (const u32 entry : {0xBFC04080u, 0x4278u, 0x435Cu}) {
            const RunReport r = h.call(entry, {0});
            ASSERT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        }
    }
    std::vector<u8> card_frames(u32 first, u32 n) {
        std::vector<u8> out(n * kFrameBytes);
        for (u32 f = 0; f < n; ++f) memcard_read_sector(0, first + f, &out[f * kFrameBytes]);
        return out;
    }
    // Runs a routine of the game. On the card kernel only the four words
    // of the card driver's call slot in the exception entry (0x281C-0x282B,
    // a kernel patch range) run interpreted, once per exception.
    void go(u32 entry, std::vector<u32> args = {}) {
        if (k) {
            run(h, entry, std::move(args));
            return;
        }
        h.set_dispatch_budget(400000000);
        h.set_cycle_budget(40000000000ull);
        const u64 exceptions = exception_entries_total;
        const RunReport r = h.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        EXPECT_LE(r.interpreted, 4u * (exception_entries_total - exceptions)) << std::hex << entry;
    }
    u32 screen(u32 mode, std::vector<Pads> p) {
        script = std::move(p);
        frame = 0;
        pads(script[0]);
        h.cpu().gpr[SP] = GuestHarness::kStackTop;
        go(kScreen, {mode, kBuf, 0, 2});
        return h.cpu().gpr[V0];
    }
};

const Pads kNo{0, 0}, kOk{0, 0x4000}, kDown{0x4000, 0};

// A directory frame as the card format has it: state, size, next link,
// name, zero bytes, the XOR checksum of bytes 0-126 in byte 127.
std::vector<u8> directory_frame(u32 state, u32 size, u16 link, const std::string& name) {
    std::vector<u8> f(kFrameBytes, 0);
    for (u32 i = 0; i < 4; ++i) {
        f[i] = static_cast<u8>(state >> (8 * i));
        f[4 + i] = static_cast<u8>(size >> (8 * i));
    }
    f[8] = static_cast<u8>(link);
    f[9] = static_cast<u8>(link >> 8);
    std::copy(name.begin(), name.end(), f.begin() + 10);
    for (u32 i = 0; i < 127; ++i) f[127] ^= f[i];
    return f;
}

void save_then_load(Card card) {
    Game g(card);
    GuestHarness& h = g.h;
    const bool memcard = card == Card::Memcard;
    g.go(kFnEventsSetUp);
    if (card != Card::Stubs) {
        // Seven events of the kernel's table, enabled, in the game's order.
        for (u32 i = 0; i < 7; ++i) {
            const u32 handle = h.read_word(kCardHandles + 4 * i);
            EXPECT_EQ(handle & 0xFFFF0000u, 0xF1000000u) << i;
            EXPECT_EQ(h.read_word(kernel_test::kEvents + 28 * (handle & 0xFFFFu) + 4), 0x2000u) << i;
        }
    } else {
        for (u32 i = 0; i < 7; ++i) EXPECT_EQ(h.read_word(kCardHandles + 4 * i), 0xF1000000u + i);
    }

    std::vector<u8> record(576);
    for (u32 i = 0; i < 576; ++i) record[i] = static_cast<u8>(i * 13 + 5);
    record[0x28] = 41;  // SaveCounter
    h.write_ram(kSaveRecord, record.data(), 576);
    std::vector<u8> header(512, 0xC3);
    h.write_ram(kSaveFileImage, header.data(), 512);
    const std::vector<u8> untouched = memcard ? g.card_frames(0, 1024) : std::vector<u8>{};

    // Both ports answer: port 0 chosen; slot 2 chosen on an empty card.
    EXPECT_EQ(g.screen(0, {kNo, kOk, kNo, kNo, kDown, kDown, kOk, kNo, kNo}), 0u);
    std::vector<u8> file;
    if (memcard) {
        // The file took directory entry 0 (frame 1) and block 1 (frames
        // 64-127): the directory frame names it with its size and no next
        // block; its first 16 frames hold the 2,048 bytes written (checked
        // against SaveFileImage below). The new card's state was cleared by
        // a write of frame 63 from guest address 0. The rest of the card,
        // the other 48 frames of the block too, is as formatted.
        std::vector<u8> want = untouched;
        const std::vector<u8> entry = directory_frame(0x51, 8192, 0xFFFF, "BESLES-000002");
        std::copy(entry.begin(), entry.end(), want.begin() + kFrameBytes);
        const std::vector<u8> low = bytes(h, 0x80000000u, kFrameBytes);
        std::copy(low.begin(), low.end(), want.begin() + kClearFrame * kFrameBytes);
        file = g.card_frames(kFirstDataFrame, 64);
        std::copy(file.begin(), file.begin() + 2048, want.begin() + kFirstDataFrame * kFrameBytes);
        const std::vector<u8> now = g.card_frames(0, 1024);
        EXPECT_EQ(std::vector<u8>(now.begin() + kFrameBytes, now.begin() + 2 * kFrameBytes), entry);
        EXPECT_EQ(now, want);
    } else {
        ASSERT_TRUE(g.k->files.count(kFile));
        file = g.k->files[kFile];
    }
    ASSERT_EQ(file.size(), 8192u);
    // The file holds SaveFileImage as it was written: the header with its
    // block count and title, SaveRecord before the counter was raised.
    // (The counter, the live fade level and the pad words have changed in
    // memory since the write.)
    std::vector<u8> image = bytes(h, kSaveFileImage, 2048);
    EXPECT_EQ(image[512 + 0x28], 42u);
    for (u32 i : {0x14u, 0x15u, 0x20u, 0x21u, 0x22u, 0x23u, 0x28u}) image[512 + i] = file[512 + i];
    EXPECT_EQ(std::vector<u8>(file.begin(), file.begin() + 2048), image);
    EXPECT_EQ(file[512 + 0x28], 41u);
    EXPECT_EQ(file[3], 1u);
    // The title (all zero game data here) is copied to its first zero byte.
    EXPECT_EQ(file[4], 0u);
    EXPECT_EQ(file[5], 0xC3u);
    EXPECT_EQ(get8(h, kSaveCounter), 42u);
    if (!memcard) {
        EXPECT_EQ(g.k->count("open " + kFile + " 2"), 1u);
        EXPECT_EQ(g.k->count("read 512"), 1u);
        EXPECT_TRUE(g.k->open_fds.empty());
    }
    EXPECT_EQ(h.read_word(kFlags1) & 0x200000u, 0u);

    // A changed game loads slot 2 back.
    std::vector<u8> saved(file.begin() + 512, file.begin() + 1088);
    std::vector<u8> other(576, 0x11);
    h.write_ram(kSaveRecord, other.data(), 576);
    EXPECT_EQ(g.screen(1, {kNo, kOk, kNo, kNo, kDown, kDown, kOk, kNo, kNo}), 0u);
    // SaveRecord is the slot's record, but for the live fade level (+0x14,
    // moved by the closing fade) and the pad words (+0x20..+0x23) the
    // frames since have written.
    std::vector<u8> now = bytes(h, kSaveRecord, 576);
    for (u32 i : {0x14u, 0x15u, 0x20u, 0x21u, 0x22u, 0x23u}) now[i] = saved[i];
    EXPECT_EQ(now, saved);
    EXPECT_EQ(get8(h, kCardFileCount), 1u);
    EXPECT_EQ(text_at(h, kCardFileList), "BESLES-000002");
    EXPECT_EQ(h.read_word(kCardFileList + kListSizes), 8192u);
    EXPECT_EQ(h.read_word(kCardFileList + kListTotal), 8192u);
    EXPECT_NE(h.read_word(kFlags0) & 0x10000000u, 0u);
    if (!memcard) {
        EXPECT_TRUE(g.k->open_fds.empty());
        return;
    }
    // Every transfer has ended (both ports' request bytes back at 1, no
    // transfer in progress), and the load wrote nothing.
    EXPECT_EQ(get16(h, 0x80004C4Cu), 0x0101u);
    EXPECT_EQ(h.read_word(0x80004C5Cu), 0u);
    EXPECT_EQ(g.card_frames(kFirstDataFrame, 64), file);
}

TEST(GameSaveIntegration, SaveToSlot2ThenLoadItOverTheCardStubs) { save_then_load(Card::Stubs); }

TEST(GameSaveIntegration, SaveToSlot2ThenLoadItOverTheKernelsEvents) { save_then_load(Card::KernelEvents); }

TEST(GameSaveIntegration, SaveToSlot2ThenLoadItOnTheMemoryCard) { save_then_load(Card::Memcard); }

}  // namespace
}  // namespace gsavetest
