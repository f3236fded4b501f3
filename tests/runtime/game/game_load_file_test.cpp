// The game's file table lookup, asynchronous read start, loaded-file and
// background-picture checks, polled read and command retries, through the
// dispatcher with the CD library scripted (the position conversion is the
// real compiled library routine).
#include "game_load_fixture.h"

namespace gloadtest {
namespace {

using testing::ElementsAre;

TEST(GameLoadFile, LookupRowsSizeAndBounds) {
    GuestHarness h;
    load_text(h);
    put_row(h, 5, 0x123456, 0xABCDE, 0);
    put_row(h, 923, 0x00FFFF, 77, 0);
    const u32 out = 0x80100000u;
    h.write_word(out, 0xDEADBEEF);
    expect_returned(h.call(kLookup, {5, out}));
    EXPECT_EQ(h.cpu().gpr[V0], 0x123456u);
    EXPECT_EQ(h.read_word(out), 0xABCDEu);
    h.write_word(out, 0xDEADBEEF);
    RunReport r = h.call(kLookup, {923, 0});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFu);
    EXPECT_TRUE(r.ram_diff.empty());
    r = h.call(kLookup, {924, out});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(h.read_word(out), 0xDEADBEEFu);
    expect_returned(h.call(kEmpty));
}

TEST(GameLoadFile, ReadStartSectorCountsAndPosition) {
    struct Case {
        u32 size, sectors;
    } cases[] = {{0, 0}, {2048, 1}, {2049, 2}};
    for (const Case& k : cases) {
        GuestHarness h;
        CdScript s;
        install(h, s);
        put_row(h, 12, 0, k.size, 0);
        h.write_word(kLoaderState, 2);
        RunReport r = h.call(kReadStart, {12, 0x80120000u});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 1u);
        EXPECT_THAT(targets(r), ElementsAre(kCdSync, kCdControlF, kCdControlB, kCdControlB, kCdControlB, kCdRead));
        std::vector<GuestCall> reads = calls_to(r, kCdRead);
        EXPECT_EQ(reads[0].args[0], k.sectors);
        EXPECT_EQ(reads[0].args[1], 0x80120000u);
        EXPECT_EQ(reads[0].args[2], 0x80u);
        // set mode 0x80 through the frame, then the position.
        std::vector<GuestCall> cmds = calls_to(r, kCdControlB);
        EXPECT_EQ(cmds[1].args[0], 14u);
        EXPECT_EQ(cmds[2].args[0], 2u);
        EXPECT_EQ(cmds[2].args[1], kReadPosition);
        EXPECT_EQ(get8(h, cmds[1].args[1]), 0x80u);
        EXPECT_THAT(get_bytes(h, kReadPosition, 3), ElementsAre(0x00, 0x02, 0x00));
        EXPECT_EQ(h.read_word(kLoaderState), 0u);
        EXPECT_EQ(h.read_word(kReadBuffer), 0x80120000u);
        EXPECT_EQ(h.read_word(kReadFileNumber), 12u);
        EXPECT_EQ(h.read_word(kAsyncMarker), 1u);
        EXPECT_EQ(h.read_word(kReadFileSize), k.size);
        EXPECT_EQ(get8(h, kReadStatus), 1u);
    }
}

TEST(GameLoadFile, ReadStartMotorOffResetAndRetries) {
    {   // motor off, reset fails: give up at once
        GuestHarness h;
        CdScript s;
        s.status = 0x00;
        s.reset.fallback = 0;
        install(h, s);
        put_row(h, 1, 300, 4096, 0);
        RunReport r = h.call(kReadStart, {1, 0x80120000u});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0u);
        EXPECT_EQ(get8(h, kDriveStatus), 255u);
        EXPECT_TRUE(calls_to(r, kCdRead).empty());
        EXPECT_EQ(calls_to(r, kCdReset).size(), 1u);
        EXPECT_EQ(calls_to(r, kCdReset)[0].args[0], 0u);
    }
    {   // motor off, reset works; set mode fails twice, read start once
        GuestHarness h;
        CdScript s;
        s.status = 0x00;
        s.control_b.queue = {1, 0, 1, 0, 1, 1, 1, 1, 1};
        s.read.queue = {0};
        install(h, s);
        put_row(h, 1, 300, 4096, 0);
        RunReport r = h.call(kReadStart, {1, 0x80120000u});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 1u);
        EXPECT_EQ(get8(h, kReadStatus), 4u);
        EXPECT_EQ(calls_to(r, kCdReset).size(), 4u);
        EXPECT_EQ(calls_to(r, kCdRead).size(), 2u);
        EXPECT_EQ(h.read_word(kCurrentSector), 300u);
    }
}

TEST(GameLoadFile, RetryWrapperTries) {
    struct Case {
        u32 failures, result, count, tries;
    } cases[] = {{0, 1, 0, 1}, {79, 1, 79, 80}, {200, 0, 80, 80}};
    for (const Case& k : cases) {
        GuestHarness h;
        CdScript s;
        s.status = 0x24;  // seek error and reading do not hold it back
        install(h, s);
        // status query, then the tries
        s.control_b.queue.assign(k.failures, 0);
        put8(h, kRetryCount, 33);
        RunReport r = h.call(kRetry, {0x109, 0x80101000u, 0x80102000u});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], k.result);
        EXPECT_EQ(get8(h, kRetryCount), k.count);
        std::vector<GuestCall> tries = calls_to(r, kCdControlB);
        ASSERT_EQ(tries.size(), k.tries);
        EXPECT_EQ(tries.back().args[0], 9u);
        EXPECT_EQ(tries.back().args[1], 0x80101000u);
        EXPECT_EQ(tries.back().args[2], 0x80102000u);
        EXPECT_EQ(calls_to(r, kCdSync).size(), 1u);
        EXPECT_EQ(get8(h, kDriveStatus), 0x24u);
    }
}

TEST(GameLoadFile, RetryWrapperWaitsForShellAndIdle) {
    GuestHarness h;
    CdScript s;
    s.statuses = {0x10, 0x12, 0x40, 0x02};
    s.sync.queue = {0, 0, 5};
    s.control_f.queue = {0, 1};
    install(h, s);
    RunReport r = h.call(kRetry, {1, 0, 0});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    // three polls before the first answer, then one per repeated status
    EXPECT_EQ(calls_to(r, kCdSync).size(), 6u);
    EXPECT_EQ(calls_to(r, kCdControlF).size(), 5u);
    for (const GuestCall& c : calls_to(r, kCdControlF)) EXPECT_EQ(c.args[2], kStatusResult);
    EXPECT_EQ(calls_to(r, kCdControlB).size(), 1u);
    EXPECT_EQ(get8(h, kDriveStatus), 0x02u);
}

// A file of `size` bytes at 0x80120000 with distinct bytes.
void put_file(GuestHarness& h, u32 size) {
    std::vector<u8> data(size + 1024);
    for (u32 i = 0; i < data.size(); ++i) data[i] = static_cast<u8>(i * 7 + (i >> 9) * 13 + 1);
    h.write_ram(0x80120000u, data.data(), static_cast<u32>(data.size()));
}
u32 sampled(GuestHarness& h, u32 size) {
    u32 x = 0;
    for (u32 k = 0; k < size; k += 512) x ^= get8(h, 0x80120000u + k);
    return x;
}

TEST(GameLoadFile, FileCheckSamplesOneByteIn512) {
    for (u32 size : {0u, 1u, 512u, 513u, 4000u}) {
        GuestHarness h;
        CdScript s;
        install(h, s);
        put_file(h, size);
        const u32 x = sampled(h, size);
        put_row(h, 40, 0, size, x);
        h.write_word(kReadFileNumber, 40);
        h.write_word(kReadFileSize, size);
        h.write_word(kReadBuffer, 0x80120000u);
        put8(h, kReadStatus, 3);
        RunReport r = h.call(kFileCheck);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 1u) << size;
        EXPECT_TRUE(r.calls.empty());
        // a byte that is sampled fails it; the data stays as it was
        if (size > 512) {
            put8(h, 0x80120200u, get8(h, 0x80120200u) ^ 0x40);
            r = h.call(kFileCheck);
            expect_returned(r);
            EXPECT_EQ(h.cpu().gpr[V0], 0u);
            EXPECT_EQ(get8(h, kReadStatus), 255u);
            ASSERT_EQ(r.calls.size(), 1u);
            EXPECT_EQ(r.calls[0].args[0], 0x80010030u);
            EXPECT_EQ(r.calls[0].args[1], x ^ 0x40u);
            EXPECT_EQ(r.calls[0].args[2], x);
            // the skip flag accepts it without a look
            put8(h, kFileCheckSkip, 1);
            put8(h, kReadStatus, 9);
            r = h.call(kFileCheck);
            expect_returned(r);
            EXPECT_EQ(h.cpu().gpr[V0], 1u);
            EXPECT_EQ(get8(h, kReadStatus), 9u);
        }
    }
    // size 0 compares 0 with the check byte
    GuestHarness h;
    CdScript s;
    install(h, s);
    put_row(h, 2, 0, 0, 0x11);
    h.write_word(kReadFileNumber, 2);
    RunReport r = h.call(kFileCheck);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(r.calls[0].args[1], 0u);
    EXPECT_EQ(r.calls[0].args[2], 0x11u);
}

TEST(GameLoadFile, BackgroundCheckSixteenSamples) {
    GuestHarness h;
    CdScript s;
    install(h, s);
    put_file(h, 32768);
    u32 x = 0;
    for (u32 k = 0; k < 32768; k += 2048) x ^= get8(h, 0x80120000u + k);
    h.write_word(kReadBuffer, 0x80120000u);
    h.write_word(kBgCheckTablePtr, 0x80110000u);
    put8(h, kRoomIndex, 3);
    put8(h, kViewIndex, 5);
    put8(h, 0x80110000u + 3 * 8 + 5, x);
    put8(h, kFileCheckSkip, 1);  // not consulted
    put8(h, 0x80120001u, 0xFF);  // not sampled
    RunReport r = h.call(kBgCheck);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    put8(h, 0x80120000u + 30720, get8(h, 0x80120000u + 30720) ^ 1);
    r = h.call(kBgCheck);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(get8(h, kReadStatus), 255u);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].args[1], x ^ 1u);
    EXPECT_EQ(r.calls[0].args[2], x);
}

// The drive's data buffer for the polled read: each ready report moves to
// the next sector of `disc`; each copy continues within the sector.
struct SectorSource {
    std::vector<u8> disc;
    u32 sector = 0, offset = 0;
    int ready_reports = 0;
};

void install_sectors(GuestHarness& h, CdScript& s, SectorSource& src) {
    h.stub(kCdReady, [&s, &src](CPUState& c) {
        c.gpr[V0] = s.ready.next();
        if (src.ready_reports++ > 0) ++src.sector;
        src.offset = 0;
    });
    h.stub(kCdGetSector, [&h, &s, &src](CPUState& c) {
        const u32 words = c.gpr[A1];
        const u32 at = src.sector * 2048 + src.offset;
        std::vector<u8> buf(words * 4, 0);
        for (u32 i = 0; i < buf.size() && at + i < src.disc.size(); ++i) buf[i] = src.disc[at + i];
        h.write_ram(c.gpr[A0], buf.data(), static_cast<u32>(buf.size()));
        src.offset += words * 4;
        c.gpr[V0] = s.get_sector.next();
    });
    // set location restarts the sector stream
    h.stub(kCdControlB, [&h, &s, &src](CPUState& c) {
        c.gpr[V0] = s.control_b.next();
        if ((c.gpr[A0] & 0xFF) == 1 && c.gpr[A2] && c.gpr[V0]) put8(h, c.gpr[A2], s.take_status());
        if ((c.gpr[A0] & 0xFF) == 2) {
            src.sector = 0;
            src.ready_reports = 0;
        }
    });
}

TEST(GameLoadFile, PolledReadCopiesWordsAndDrainsTheLastSector) {
    struct Case {
        u32 size, full, last_words, discarded;
    } cases[] = {{2048, 0, 512, 0}, {4096, 1, 512, 0}, {2049, 1, 1, 511}, {100, 0, 25, 487}, {101, 0, 26, 486}, {0, 0, 0, 0}};
    for (const Case& k : cases) {
        GuestHarness h;
        h.set_dispatch_budget(2000000);
        CdScript s;
        install(h, s);
        SectorSource src;
        src.disc.resize(8192);
        for (u32 i = 0; i < src.disc.size(); ++i) src.disc[i] = static_cast<u8>(i * 5 + (i >> 8) + 3);
        install_sectors(h, s, src);
        u32 x = 0;
        for (u32 i = 0; i < k.size; i += 512) x ^= src.disc[i];
        put_row(h, 7, 1000, k.size, x);
        std::vector<u8> fill(8192, 0xCC);
        h.write_ram(0x80120000u, fill.data(), 8192);
        h.write_word(kLoaderState, 1);
        RunReport r = h.call(kPolledRead, {7, 0x80120000u});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 1000u);
        EXPECT_EQ(h.read_word(kLoaderState), 0u);
        EXPECT_EQ(get8(h, kReadStatus), 1u);
        std::vector<GuestCall> copies = calls_to(r, kCdGetSector);
        ASSERT_EQ(copies.size(), k.full + (k.last_words ? 1 : 0) + k.discarded) << k.size;
        if (k.last_words) { EXPECT_EQ(copies[k.full].args[1], k.last_words); }
        for (u32 i = k.full + 1; i < copies.size(); ++i) EXPECT_EQ(copies[i].args[1], 1u);
        EXPECT_EQ(calls_to(r, kCdReady).size(), k.full + 1);
        const u32 written = k.full * 2048 + k.last_words * 4;
        std::vector<u8> got = get_bytes(h, 0x80120000u, written + 4);
        for (u32 i = 0; i < written; ++i) ASSERT_EQ(got[i], src.disc[i]) << k.size << " at " << i;
        EXPECT_EQ(got[written], 0xCC);
        // the pause, the completion poll and the check close it
        EXPECT_EQ(first_args(r, kCdControlB).back(), 9u);
        EXPECT_EQ(calls_to(r, kCdSync).back().args[0], 1u);
        EXPECT_EQ(h.read_word(kReadBuffer), 0x80120000u);
    }
}

TEST(GameLoadFile, PolledReadRepeatsAfterDiskErrorAndFailedCheck) {
    GuestHarness h;
    h.set_dispatch_budget(2000000);
    CdScript s;
    install(h, s);
    SectorSource src;
    src.disc.assign(4096, 0);
    for (u32 i = 0; i < 4096; ++i) src.disc[i] = static_cast<u8>(i + 1);
    install_sectors(h, s, src);
    u32 x = 0;
    for (u32 i = 0; i < 3000; i += 512) x ^= src.disc[i];
    put_row(h, 8, 50, 3000, x ^ 0x80);  // wrong until the data changes
    // 1st attempt: disk error at the poll; 2nd: check fails; then the
    // check byte is mended by the print's stand-in and the 3rd passes.
    s.sync.queue = {1, 1, 5, 1, 2, 1, 2};  // the entry's own status query first
    h.stub(kPrint, [&h, x](CPUState& c) {
        put8(h, kFileTable + 12 * 8 + 9, x);
        c.gpr[V0] = 0;
    });
    RunReport r = h.call(kPolledRead, {8, 0x80120000u});
    expect_returned(r);
    EXPECT_EQ(calls_to(r, kPrint).size(), 1u);
    EXPECT_EQ(get8(h, kReadStatus), 0u);  // 255 after the failed check, then +1
    EXPECT_EQ(calls_to(r, kCdReady).size(), 6u);
    EXPECT_EQ(get_bytes(h, 0x80120000u, 3000), std::vector<u8>(src.disc.begin(), src.disc.begin() + 3000));
}

}  // namespace
}  // namespace gloadtest
