// Program file loading through the dispatcher with the file reads, the byte
// copy, the start request and the restart stubbed: the row of the file
// table as each read sees it (header: 2,048 bytes with the check skipped;
// text: the next sector as a 24-bit number, the size less the header), the
// execution record in the task record with the game's gp, the row given
// back, and the start or restart at the program's entry.
#include <gmock/gmock.h>

#include "game_task_fixture.h"

namespace gtasktest {
namespace {

constexpr u32 kLoadFor = 0x800365F4u, kChain = 0x80036740u;
constexpr u32 kTable = 0x80092B44u, kModule = 0x801D08ECu, kSkip = 0x800C8459u;
constexpr u32 kFile = 131u;
constexpr u32 kEntryPc = 0x80180010u, kTextAddr = 0x80180000u;

struct Read {
    u32 file, dest, sector, size, skip;
    bool operator==(const Read&) const = default;
};

u32 row(u32 f) { return kTable + 12u * f; }

struct Loader : Unit {
    std::vector<Read> reads;
    Loader(u32 reader) {
        h.stub(reader, [this](CPUState& c) {
            const u32 r = row(c.gpr[A0]);
            u8 hi;
            h.read_ram(r + 8u, &hi, 1);
            u8 skip;
            h.read_ram(kSkip, &skip, 1);
            reads.push_back({c.gpr[A0], c.gpr[A1], (u32{hi} << 16) | half(h, r), h.read_word(r + 4u), skip});
            if (c.gpr[A1] == kModule) {  // the header: an execution record
                for (u32 i = 0; i < 15; ++i) h.write_word(kModule + 16u + 4u * i, 0xE0000000u + i);
                h.write_word(kModule + 16u, kEntryPc);
                h.write_word(kModule + 24u, kTextAddr);
            }
            c.gpr[V0] = 1;
        });
        h.stub(0x800580BCu, [this](CPUState& c) {
            for (u32 i = 0; i < c.gpr[A2]; ++i) {
                u8 b;
                h.read_ram(c.gpr[A1] + i, &b, 1);
                h.write_ram(c.gpr[A0] + i, &b, 1);
            }
        });
        put_half(h, row(kFile), 0xFFFF);
        put_byte(h, row(kFile) + 8u, 0x01);
        h.write_word(row(kFile) + 4u, 0x9000u);
        h.write_word(kSavedGlobalPointer, 0x800AECA8u);
    }
    void expect_reads_and_row() {
        const std::vector<Read> want = {{kFile, kModule, 0x01FFFFu, 2048u, 1u},
                                        {kFile, kTextAddr, 0x020000u, 0x9000u - 2048u, 0u}};
        EXPECT_EQ(reads, want);
        EXPECT_EQ(half(h, row(kFile)), 0xFFFFu);
        u8 hi;
        h.read_ram(row(kFile) + 8u, &hi, 1);
        EXPECT_EQ(hi, 1u);
        EXPECT_EQ(h.read_word(row(kFile) + 4u), 0x9000u);
    }
    void expect_exec_record(u32 rec, u32 gp) {
        EXPECT_EQ(h.read_word(rec + kTaskExec), kEntryPc);
        EXPECT_EQ(h.read_word(rec + kTaskExec + 8u), kTextAddr);
        EXPECT_EQ(h.read_word(rec + kTaskExec + 12u), 0xE0000003u);
        EXPECT_EQ(h.read_word(rec + kTaskExec + 44u), 0xE000000Bu);
        EXPECT_EQ(h.read_word(rec + kTaskGp), gp);
        EXPECT_EQ(h.read_word(rec + kTaskExec + 52u), 0xE000000Du);
    }
};

TEST(GameTaskProgram, LoadForATaskRequestsItsStart) {
    Loader l(0x8002ADB8u);
    l.h.stub(0x80036878u);
    RunReport r;
    l.call(kLoadFor, {2, kFile}, &r);
    l.expect_reads_and_row();
    const u32 rec2 = kTaskRecord0 + 2u * kTaskRecordBytes;
    l.expect_exec_record(rec2, 0x800AECA8u);
    ASSERT_FALSE(r.calls.empty());
    EXPECT_EQ(r.calls.back().target, 0x80036878u);
    EXPECT_EQ(r.calls.back().args[0], 2u);
    EXPECT_EQ(r.calls.back().args[1], kEntryPc);
    EXPECT_EQ(l.h.cpu().gpr[SP], GuestHarness::kStackTop);
}

TEST(GameTaskProgram, ChainKeepsTheGpAndRestartsAtTheEntry) {
    Loader l(0x8002AE94u);
    l.h.stub(0x80036990u);
    const u32 rec0 = kTaskRecord0;
    l.h.write_word(kCurrentTaskPointer, rec0);
    l.h.write_word(rec0 + kTaskGp, 0x800AE000u);
    RunReport r;
    l.call(kChain, {kFile}, &r);
    l.expect_reads_and_row();
    l.expect_exec_record(rec0, 0x800AE000u);
    ASSERT_FALSE(r.calls.empty());
    EXPECT_EQ(r.calls.back().target, 0x80036990u);
    EXPECT_EQ(r.calls.back().args[0], kEntryPc);
}

}  // namespace
}  // namespace gtasktest
