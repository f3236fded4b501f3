// CD-ROM controller protocol on a fake clock: responses, interrupt presentation 5,000
// cycles after posting, acknowledge rules, the queued command, second responses, the lid,
// the Test and GetTN answers, Pause timing and the read stream at each speed.
#include <gtest/gtest.h>

#include <cstring>

#include "cdrom_test_util.h"
#include "runtime/devices/dma.h"
#include "disc_fixture.h"
#include "runtime/cdrom/iso_reader.h"

using namespace cdtest;


namespace {

using Bytes = std::vector<u8>;

class CdromProtocol : public CdromFixture {};

TEST_F(CdromProtocol, ResponseIsPostedAtOnceAndRaisesTheLine5000CyclesLater) {
    cdrom_init("/nonexistent");
    command(0x01);
    EXPECT_EQ(irq_flag(), 3);
    EXPECT_EQ(response(), Bytes{0x10});
    EXPECT_EQ(cdrom_cycles_to_irq(0xFFFFFFFFu), 5000u);
    EXPECT_EQ(cdrom_cycles_to_irq(0xFBu), 0xFFFFFFFFu);  // filter without line 2
    run(4999);
    EXPECT_FALSE(line());
    run(1);
    EXPECT_TRUE(line());
    EXPECT_EQ(cdrom_cycles_to_irq(0xFFFFFFFFu), 0u);
    clear_line();
    run(100000);
    EXPECT_FALSE(line());  // raised once per response
    ack(0x07);
    EXPECT_EQ(irq_flag(), 0);
    EXPECT_EQ(cdrom_cycles_to_irq(0xFFFFFFFFu), 0xFFFFFFFFu);
    bank(0);
    EXPECT_EQ(cdrom_read(R1), 0u);  // past the response: 0, repeatedly
    EXPECT_EQ(cdrom_read(R1), 0u);
}

TEST_F(CdromProtocol, QueuedCommandRunsAtTheAcknowledgeAndALaterOneReplacesIt) {
    cdrom_init("/nonexistent");
    command(0x01);
    command(0x19, {0x20});  // queued behind the unacknowledged INT3
    EXPECT_EQ(cdrom_read(R0) & 0x80, 0x80u);
    command(0x0F);  // replaces the queued Test
    EXPECT_EQ(response(), Bytes{0x10});
    ack();
    EXPECT_EQ(cdrom_read(R0) & 0x80, 0u);
    EXPECT_EQ(irq_flag(), 3);
    EXPECT_EQ(response(), (Bytes{0x10, 0x00, 0x00, 0x00, 0x00}));
}

TEST_F(CdromProtocol, AcknowledgeClearsOnlyTheGivenBits) {
    cdrom_init("/nonexistent");
    command(0x01);
    run(5000);
    ASSERT_TRUE(line());
    clear_line();
    ack(0x01);
    EXPECT_EQ(irq_flag(), 2);  // 3 AND NOT 1
    run(10000);
    EXPECT_FALSE(line());
    ack(0x02);
    EXPECT_EQ(irq_flag(), 0);
}

TEST_F(CdromProtocol, MaskedResponseIsNeverPresentedButBlocksTheNext) {
    cdrom_init("/nonexistent");
    bank(1);
    cdrom_write(R2, 0x00);
    command(0x01);
    EXPECT_EQ(irq_flag(), 3);
    EXPECT_EQ(cdrom_cycles_to_irq(0xFFFFFFFFu), 0xFFFFFFFFu);
    run(20000);
    EXPECT_FALSE(line());
    command(0x19, {0x20});
    EXPECT_EQ(cdrom_read(R0) & 0x80, 0x80u);  // waits behind the masked response
}

TEST_F(CdromProtocol, TestGetTnAndUnknownCommands) {
    cdrom_init("/nonexistent");
    EXPECT_EQ(first(0x19, {0x20}), (Bytes{0x94, 0x09, 0x19, 0xC0}));
    EXPECT_EQ(first(0x19, {0x04}), Bytes{0x10});
    EXPECT_EQ(first(0x13), (Bytes{0x10, 0x01, 0x01}));
    command(0x1C);
    EXPECT_EQ(irq_flag(), 5);
    EXPECT_EQ(response(), Bytes{0x11});
    ack();
    command(0x06);  // ReadN without a disc
    EXPECT_EQ(irq_flag(), 5);
    ack();
    command(0x15);  // SeekL without a disc
    EXPECT_EQ(response(), Bytes{0x15});
    ack();
}

class CdromWithDisc : public CdromFixture {
protected:
    void SetUp() override {
        CdromFixture::SetUp();
        ASSERT_FALSE(disc_fixture::dir().empty());
        cdrom_init(disc_fixture::path("game.bin").c_str());
        ASSERT_TRUE(cdrom_has_disc());
    }
    void setloc(u32 lba) {
        const u32 a = lba + 150;
        auto b = [](u32 v) { return static_cast<u8>((v / 10) * 16 + v % 10); };
        EXPECT_EQ(first(0x02, {b(a / 4500), b((a / 75) % 60), b(a % 75)}).size(), 1u);
    }
};

TEST_F(CdromWithDisc, GetStatAfterInitAndSecondResponses) {
    EXPECT_EQ(first(0x01), Bytes{0x02});
    command(0x1A);  // GetID: INT3 now, INT2 33,868 cycles later
    EXPECT_EQ(response(), Bytes{0x02});
    ack();
    const u64 t = until_posted();
    EXPECT_EQ(t, 33868u);
    EXPECT_EQ(irq_flag(), 2);
    const Bytes id = response();
    ASSERT_EQ(id.size(), 8u);
    EXPECT_EQ(id[0], 0x02);
    EXPECT_EQ(id[2], 0x20);
    ack();
    command(0x07);  // MotorOn while on: error
    EXPECT_EQ(response(), (Bytes{0x03, 0x20}));
    ack();
}

TEST_F(CdromWithDisc, GetStatCancelsAPendingSeekCompletion) {
    setloc(100);
    EXPECT_EQ(first(0x15), Bytes{0x42});  // seeking
    EXPECT_EQ(first(0x01), Bytes{0x42});
    run(10000000);
    EXPECT_EQ(irq_flag(), 0);  // the SeekL INT2 never comes
}

TEST_F(CdromWithDisc, SecondResponseWaitsForTheFirstToBeAcknowledged) {
    command(0x0A);  // Init: INT2 after 0x20000
    run(0x20000 + 100);
    EXPECT_EQ(irq_flag(), 3);
    ack();
    EXPECT_EQ(irq_flag(), 2);  // delivered by the acknowledge itself
}

TEST_F(CdromWithDisc, PauseTiming) {
    command(0x09);  // idle: 5,000 cycles
    ack();
    EXPECT_EQ(until_posted(), 5000u);
    ack();
    setloc(0);
    first(0x0E, {0x00});  // single speed
    first(0x06);
    command(0x09);  // while reading at LBA 0: 2 x 1,124,584
    EXPECT_EQ(response()[0] & 0x20, 0);
    ack();
    EXPECT_EQ(until_posted(), 2249168u);
    ack();
}

TEST_F(CdromWithDisc, LidOpenAndClose) {
    command(0x01);  // an INT3 is unacknowledged: the lid-open error waits for it
    debug_force_cd_reinsert();
    EXPECT_EQ(irq_flag(), 3);
    ack();
    EXPECT_EQ(irq_flag(), 5);
    EXPECT_EQ(response(), (Bytes{0x11, 0x08}));
    ack();
    EXPECT_FALSE(cdrom_has_disc());
    EXPECT_EQ(first(0x01)[0] & 0x10, 0x10);
    command(0x06);
    EXPECT_EQ(irq_flag(), 5);
    ack();
    run(67737600);
    EXPECT_TRUE(cdrom_has_disc());
    EXPECT_EQ(first(0x01), Bytes{0x12});
    EXPECT_EQ(first(0x01), Bytes{0x02});
}

struct SpeedCase {
    u8 mode;
    int divisor;
    u32 start, period;
};

TEST_F(CdromWithDisc, ReadNTimingAtEachSpeed) {
    const SpeedCase cases[] = {
        {0x80, 1, 451584, 225792}, {0x00, 1, 903168, 451584}, {0x80, 2, 225792, 112896},
        {0x80, 0, 17640, 17640},   {0xC0, 0, 451584, 225792},  // XA-ADPCM mode stays at real speed
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " divisor " << c.divisor);
        cdrom_init(nullptr);
        cdrom_set_speed(c.divisor);
        setloc(20);
        first(0x0E, {c.mode});
        command(0x06);
        EXPECT_EQ(response()[0] & 0x20, 0x20);
        ack();
        clear_line();
        EXPECT_EQ(until_posted(), c.start);
        EXPECT_EQ(irq_flag(), 1);
        EXPECT_FALSE(line());
        // A guest that keeps up (acknowledges at once) gets one sector per period.
        ack();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(until_posted(), c.period);
            ack();
        }
        // The line rises 5,000 cycles after each posting.
        until_posted();
        clear_line();
        run(4999);
        EXPECT_FALSE(line());
        run(1);
        EXPECT_TRUE(line());
        ack();
        first(0x09);
    }
}

TEST_F(CdromWithDisc, AnUnacknowledgedSectorIsPendedAndANewerOneCountsOneLost) {
    setloc(20);
    first(0x0E, {0x80});
    first(0x06);
    until_posted();  // INT1 for LBA 20, left unacknowledged
    run(225792 * 2 + 10);  // LBA 21 pended, then LBA 22 replaces it
    EXPECT_EQ(cdrom_get_delivered_lba(), 22);
    ack();
    EXPECT_EQ(irq_flag(), 0);
    EXPECT_EQ(until_posted(), 500u);
    EXPECT_EQ(irq_flag(), 1);
    EXPECT_EQ(response(), Bytes{0x22});
}

TEST_F(CdromWithDisc, DuringADmaTransferNewSectorsBecomeCurrentWithoutInt1) {
    setloc(20);
    first(0x0E, {0xA0});  // whole sectors: the header shows which one is current
    first(0x06);
    until_posted();  // INT1 for LBA 20, left unacknowledged
    // Channel 3 armed towards RAM (the drive is only advanced here, so no
    // word moves), then cancelled.
    dma_init();
    dma_write(0x1F8010F0u, 0x00008000u);  // DPCR: channel 3 enabled
    dma_write(0x1F8010B0u, 0x00100000u);  // MADR
    dma_write(0x1F8010B4u, 0x00010200u);  // BCR: one sector
    dma_write(0x1F8010B8u, 0x01000000u);  // CHCR: busy, to RAM
    ASSERT_TRUE(dma_cdrom_transfer_active());
    run(225792);
    dma_write(0x1F8010B8u, 0);
    ASSERT_FALSE(dma_cdrom_transfer_active());
    EXPECT_EQ(cdrom_get_delivered_lba(), 21);
    bank(0);
    cdrom_write(R3, 0x80);
    EXPECT_EQ(cdrom_dma_read(), 0x02210200u);  // the header of 00:02:21
    cdrom_write(R3, 0x00);
    ack();
    run(1000);
    EXPECT_EQ(irq_flag(), 0);  // nothing was pended
}

// Reads six sectors of PATTERN.BIN and checks their numbered blocks: even ones through the
// data register, odd ones as DMA channel 3 words.
void read_pattern() {
    for (u32 b = 0; b < 6; ++b) {
        ASSERT_GT(until_posted(), 0u);
        ASSERT_EQ(irq_flag(), 1);
        response();
        ack();
        bank(0);
        cdrom_write(R3, 0x80);
        u8 got[2048];
        if (b % 2 == 0) {
            for (int i = 0; i < 2048; ++i) got[i] = static_cast<u8>(cdrom_read(R2));
            EXPECT_EQ(cdrom_read(R2), 0u);  // past the end: 0
        } else {
            ASSERT_EQ(cdrom_dma_sector_word_count(), 512u);
            for (int i = 0; i < 2048; i += 4) {
                ASSERT_EQ(cdrom_dma_ready(), 1);
                const u32 w = cdrom_dma_read();
                std::memcpy(got + i, &w, 4);
            }
            EXPECT_EQ(cdrom_dma_ready(), 0);
        }
        char want[16];
        std::snprintf(want, sizeof want, "BLK%05u", b);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(got), 8), want);
        for (int i = 8; i < 2048; ++i) ASSERT_EQ(got[i], static_cast<u8>((b + i - 8) & 0xFF)) << b << " " << i;
        EXPECT_EQ(cdrom_read(R0) & 0x40, 0u);
        cdrom_write(R3, 0x00);
    }
}

TEST_F(CdromWithDisc, SectorsOfEveryImageFormatArriveThroughTheDataRegisterAndDma) {
    for (const char* name : {"game.iso", "game.bin", "single.cue", "multi.cue", "single.chd", "multi.chd"}) {
        SCOPED_TRACE(name);
        cdrom_init(disc_fixture::path(name).c_str());
        PS1::ISOReader r;
        ASSERT_TRUE(r.Open(disc_fixture::path(name)));
        PS1::ISOFileEntry e;
        ASSERT_TRUE(r.FindFile("PATTERN.BIN", &e));
        cdrom_set_speed(0);
        setloc(e.extent_lba);
        first(0x0E, {0x80});
        first(0x06);
        read_pattern();
        first(0x09);
    }
}

TEST_F(CdromWithDisc, WholeSectorModeAndDmaWords) {
    cdrom_init(disc_fixture::path("game.iso").c_str());  // no raw sectors: a header is made
    setloc(16);
    first(0x0E, {0xA0});
    first(0x06);
    until_posted();
    ack();
    EXPECT_EQ(cdrom_dma_ready(), 0);  // request bit clear
    bank(0);
    cdrom_write(R3, 0x80);
    EXPECT_EQ(cdrom_dma_sector_word_count(), (2060u + 3) / 4);
    ASSERT_EQ(cdrom_dma_ready(), 1);
    EXPECT_EQ(cdrom_dma_read(), 0x02160200u);  // 00:02:16, mode 2
    for (int i = 0; i < 2; ++i) EXPECT_EQ(cdrom_dma_read(), 0u);
    EXPECT_EQ(cdrom_dma_read() & 0xFFFFFFu, 0x444301u);  // "\x01CD0" of the volume descriptor
    first(0x09);

    cdrom_init(disc_fixture::path("game.bin").c_str());
    setloc(16);
    first(0x0E, {0xA0});
    first(0x06);
    until_posted();
    ack();
    bank(0);
    cdrom_write(R3, 0x80);
    EXPECT_EQ(cdrom_dma_sector_word_count(), 2340u / 4);
    EXPECT_EQ(cdrom_dma_read(), 0x02160200u);
    EXPECT_EQ(cdrom_dma_read(), 0x00080000u);  // subheader: form 1 data
    u32 n = 2;
    while (cdrom_dma_ready()) {
        cdrom_dma_read();
        ++n;
    }
    EXPECT_EQ(n, 2340u / 4);
    EXPECT_EQ(cdrom_dma_read(), 0u);
}

}  // namespace
