// The save and load screen with every routine of the screen, its panels,
// the save record routines and the card layer compiled, over a stand-in
// card kernel (files by path, the card requests and their answers): the
// events opened at start-up, a save to slot 2 of an empty card, then a load
// of that slot into a changed game. Once with the stand-in behind the
// game's kernel-call stubs, once at the kernel level: the game's stubs, its
// C library and the compiled RAM kernel's event calls and critical
// sections run, only the card file calls and requests are answered by the
// stand-in. Drawing, sound, the task sleep (with the main loop's fade step
// and the scripted pads), the vertical-blank wait and the byte copy are
// stubs.
#include "game_obj_save_fixture.h"
#include "runtime/core/cpu_state.h"
#include "tests/runtime/bios/kernel_fixture.h"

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

struct Game {
    GuestHarness h;
    FakeCard k;
    std::vector<Pads> script;
    size_t frame = 0;
    u32 frames = 0;

    void pads(const Pads& p) {
        h.write_word(kRawPressed32, p.raw);
        put16(h, kRawPressed, p.raw);
        put16(h, kRawHeld, p.raw);
        put16(h, kMapped, p.mapped);
    }
    explicit Game(bool kernel) : k(h, kernel) {
        if (kernel) {
            kernel_test::boot_kernel(h);
            kernel_test::plant_call_vectors(h);
            h.cpu().cop0[PSX_COP0_SR] = 0x400u;
        }
        load_game(h);
        // The kernel-call stubs of the card library lie above the other units.
        if (kernel) h.load_text(kTextLo, std::vector<u8>(0x80080000u - kTextLo, 0));
        put_text(h, kNameTemplate, "BESLES-000000");
        put_text(h, kPatternSaves, "BESLES-00000*");
        for (u32 i = 0; i < 14; ++i) h.write_word(kStateTable + 4 * i, kStateEntries[i]);
        put8(h, kProgressFrames, 1);
        k.list_files = true;
        k.state_answers = {0};
        k.dir_answers = {0};
        for (u32 f : {kFnText, kFnCursor, kFnPlaySound, kFnReadFile, kFnViewPicture, kFnBlackRect, kFnUseItem,
                      kFnLocation})
            h.stub(f);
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
    u32 screen(u32 mode, std::vector<Pads> p) {
        script = std::move(p);
        frame = 0;
        pads(script[0]);
        h.cpu().gpr[SP] = GuestHarness::kStackTop;
        run(h, kScreen, {mode, kBuf, 0, 2});
        return h.cpu().gpr[V0];
    }
};

const Pads kNo{0, 0}, kOk{0, 0x4000}, kDown{0x4000, 0};

void save_then_load(bool kernel) {
    Game g(kernel);
    GuestHarness& h = g.h;
    run(h, kFnEventsSetUp);
    if (kernel) {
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

    // Both ports answer: port 0 chosen; slot 2 chosen on an empty card.
    EXPECT_EQ(g.screen(0, {kNo, kOk, kNo, kNo, kDown, kDown, kOk, kNo, kNo}), 0u);
    ASSERT_TRUE(g.k.files.count(kFile));
    const std::vector<u8>& file = g.k.files[kFile];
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
    EXPECT_EQ(g.k.count("open " + kFile + " 2"), 1u);
    EXPECT_EQ(g.k.count("read 512"), 1u);
    EXPECT_TRUE(g.k.open_fds.empty());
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
    EXPECT_TRUE(g.k.open_fds.empty());
}

TEST(GameSaveIntegration, SaveToSlot2ThenLoadItOverTheCardStubs) { save_then_load(false); }

TEST(GameSaveIntegration, SaveToSlot2ThenLoadItOverTheKernelsEvents) { save_then_load(true); }

}  // namespace
}  // namespace gsavetest
