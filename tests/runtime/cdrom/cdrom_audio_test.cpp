// XA-ADPCM decoding of known blocks, frame counts after resampling, XA sectors through the
// read stream (filter, data end with auto-pause), and the CD audio position report.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "cdrom_test_util.h"
#include "disc_fixture.h"
#include "runtime/cdrom/cdrom_xa.h"
#include "runtime/devices/audio_trace.h"
#include "runtime/devices/spu.h"
#include "runtime/fakes/fake_log.h"

using namespace cdtest;
namespace fs = std::filesystem;

namespace {

// A raw Mode 2 sector whose 18 sound groups all carry the given parameters and nibbles.
std::vector<u8> xa_sector(const u8 params[8], const u8 nibbles[8]) {
    std::vector<u8> s(2352, 0);
    for (int g = 0; g < 18; ++g) {
        u8* grp = s.data() + 24 + 128 * g;
        for (int u = 0; u < 8; ++u) grp[4 + u] = params[u];
        for (int i = 0; i < 28; ++i)
            for (int b = 0; b < 4; ++b) grp[16 + 4 * i + b] = static_cast<u8>(nibbles[2 * b] | (nibbles[2 * b + 1] << 4));
    }
    return s;
}

TEST(XaDecoder, KnownBlocks) {
    // Unit 0 (left): filter 1, shift 12, nibbles 1; unit 1 (right): filter 0, shift 0, nibbles -1.
    const u8 params[8] = {0x10, 0x0C, 0x10, 0x0C, 0x10, 0x0C, 0x10, 0x0C};
    const u8 nib[8] = {1, 0xF, 1, 0xF, 1, 0xF, 1, 0xF};
    const auto sec = xa_sector(params, nib);
    static i16 out[4032 * 2];
    i32 hl[2] = {0, 0}, hr[2] = {0, 0};
    ASSERT_EQ(cd_xa_decode_sector(sec.data(), true, hl, hr, out), 2016);
    EXPECT_EQ(out[0], 4096);   // 1 << 12
    EXPECT_EQ(out[2], 7936);   // 4096 + (4096 x 60 + 32) >> 6
    EXPECT_EQ(out[4], 11536);  // 4096 + (7936 x 60 + 32) >> 6
    EXPECT_EQ(out[1], -1);
    EXPECT_EQ(out[3], -1);
    EXPECT_EQ(out[2 * 2015], 32767);  // the filter saturates
    // Mono: every unit in turn, both channels equal; filter 3 with nibble 7 clamps too.
    const u8 mono_params[8] = {0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C};
    const u8 sevens[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    hl[0] = hl[1] = 0;
    ASSERT_EQ(cd_xa_decode_sector(xa_sector(mono_params, sevens).data(), false, hl, hr, out), 4032);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], 7);
    EXPECT_EQ(hr[0], 7);
    const u8 neg_params[8] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    const u8 eights[8] = {8, 8, 8, 8, 8, 8, 8, 8};
    ASSERT_EQ(cd_xa_decode_sector(xa_sector(neg_params, eights).data(), false, hl, hr, out), 4032);
    EXPECT_EQ(out[0], -32768);  // -8 << 12
}

// A full-scale step between two frames, interpolated at a phase above one half, needs more
// than 32 bits before the division (a crafted sector can hold such steps).
TEST(XaDecoder, ResamplingAFullScaleStepDoesNotOverflow) {
    const i16 in[4] = {-32768, 32767, 32767, -32768};
    i16 out[CD_XA_MAX_RESAMPLED * 2] = {};
    ASSERT_GE(cd_xa_resample(in, 2, 37800, out), 2);
    EXPECT_EQ(out[2], -32768 + 65535 * 37800LL / 44100);  // 23,404
    EXPECT_EQ(out[3], 32767 - 65535 * 37800LL / 44100);
}

TEST(XaDecoder, ResampledFrameCounts) {
    static i16 in[4032 * 2], out[9408 * 2];
    for (int i = 0; i < 4032 * 2; ++i) in[i] = static_cast<i16>(i);
    EXPECT_EQ(cd_xa_resample(in, 2016, 37800, out), 2352);
    EXPECT_EQ(cd_xa_resample(in, 2016, 18900, out), 4704);
    EXPECT_EQ(cd_xa_resample(in, 4032, 37800, out), 4704);
    EXPECT_EQ(cd_xa_resample(in, 4032, 18900, out), 9408);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 0 + (2 - 0) * 18900 / 44100);
    i16 v[2] = {1000, -1000};
    const u8 swap[4] = {0, 0x80, 0x80, 0};
    cd_apply_volume(v, 1, swap);
    EXPECT_EQ(v[0], -1000);
    EXPECT_EQ(v[1], 1000);
}

// An image of 30 raw sectors: data, then XA audio of file 1 channel 2 at LBAs 20-24 (24 ends
// the file), then data again.
class XaStream : public CdromFixture {
protected:
    void SetUp() override {
        CdromFixture::SetUp();
        path = (fs::path(testing::TempDir()) / ("xa_" + std::to_string(getpid()) + ".bin")).string();
        std::ofstream out(path, std::ios::binary);
        const u8 params[8] = {0x10, 0x0C, 0x10, 0x0C, 0x10, 0x0C, 0x10, 0x0C};
        const u8 nib[8] = {1, 0xF, 1, 0xF, 1, 0xF, 1, 0xF};
        for (int lba = 0; lba < 30; ++lba) {
            const bool audio = (lba >= 20 && lba < 25) || lba == 26;  // 26: silence
            std::vector<u8> s = (lba >= 20 && lba < 25) ? xa_sector(params, nib) : std::vector<u8>(2352, 0);
            s[0] = 0;
            for (int i = 1; i < 11; ++i) s[i] = 0xFF;
            s[15] = 2;
            u8 sub[4] = {0, 0, 0x08, 0};
            if (audio) {
                sub[0] = 1;
                sub[1] = 2;
                sub[2] = lba == 24 ? 0xE4 : 0x64;
                sub[3] = 0x01;
            }
            std::memcpy(&s[16], sub, 4);
            std::memcpy(&s[20], sub, 4);
            out.write(reinterpret_cast<const char*>(s.data()), 2352);
        }
        out.close();
        cdrom_init(path.c_str());
        fake_log_enable(true);
        fake_log_clear();
    }
    void TearDown() override {
        fake_log_enable(false);
        CdromFixture::TearDown();
        fs::remove(path);
    }
    // Decoded sectors the SPU received since start(): 2,352 frames each.
    int pushes() {
        SpuDebugInfo d;
        spu_debug_info(&d);
        const u64 frames = d.cd_push_frames - push_base;
        EXPECT_EQ(frames % 2352u, 0u);
        return static_cast<int>(frames / 2352u);
    }
    void start(u8 mode, u8 file, u8 channel, u8 sector = 0x20) {
        fires = cdrom_get_dataready_fires();  // counters live across resets
        SpuDebugInfo d;
        spu_debug_info(&d);
        push_base = d.cd_push_frames;
        first(0x0D, {file, channel});
        first(0x0E, {mode});
        first(0x02, {0x00, 0x02, sector});  // LBA 20 unless asked
        first(0x06);
    }
    std::string path;
    u64 fires = 0;
    u64 push_base = 0;
};

TEST_F(XaStream, FilteredAudioIsDecodedAndTheEndOfFilePausesWithInt4) {
    start(0xCA, 1, 2);  // double speed, XA-ADPCM, filter, auto-pause
    until_posted();
    EXPECT_EQ(irq_flag(), 4);
    ack();
    EXPECT_EQ(pushes(), 5);
    EXPECT_EQ(cdrom_data_read_active(), 0);
    EXPECT_EQ(cdrom_xa_stream_active(), 1);
    EXPECT_EQ(cdrom_get_dataready_fires(), fires);
}

TEST_F(XaStream, SilenceRunsAreReportedBeforeAndAfterResampling) {
    audio_trace_init();
    start(0xC8, 1, 2, 0x26);  // LBA 26
    run(451584 + 10);
    std::vector<AudioTraceEvent> events(AUDIO_TRACE_EVENTS);
    events.resize(audio_trace_events_get(events.data(), AUDIO_TRACE_EVENTS));
    std::vector<u32> details;
    for (const AudioTraceEvent& e : events)
        if (e.kind == AUDIO_EV_XA_ZERO) details.push_back(e.b);
    ASSERT_GE(details.size(), 2u);
    EXPECT_EQ(details[0], 2016u);                 // one run from frame 0
    EXPECT_EQ(details[1], 0x10000000u + 2352u);  // the same after resampling
}

TEST_F(XaStream, OtherChannelsAreNeitherDecodedNorDelivered) {
    start(0xC8, 1, 3);
    run(225792 * 6);
    EXPECT_EQ(pushes(), 0);
    EXPECT_EQ(cdrom_get_dataready_fires(), fires);
}

TEST_F(XaStream, WithoutFilterAndDecodingAudioSectorsArriveAsData) {
    start(0x80, 0, 0);
    until_posted();
    EXPECT_EQ(irq_flag(), 1);
    EXPECT_EQ(cdrom_get_delivered_lba(), 20);
    EXPECT_EQ(pushes(), 0);
    ack();
}

TEST(CdAudio, PositionReportBytes) {
    ASSERT_FALSE(disc_fixture::dir().empty());
    psx_cycle_count = 5000000;
    cdrom_set_speed(1);
    cdrom_init(disc_fixture::path("single.cue").c_str());
    const int n = 378, start = n + 150;
    command(0x0E, {0x04});  // report
    ack();
    command(0x03, {0x02});  // Play track 2
    EXPECT_EQ(response(), std::vector<u8>{0x82});
    ack();
    int seen = 0;
    while (seen < 2) {
        until_posted();
        ASSERT_EQ(irq_flag(), 1);
        const std::vector<u8> r = response();
        ack();
        ASSERT_EQ(r.size(), 8u);
        EXPECT_EQ(r[0], 0x82);
        EXPECT_EQ(r[1], 0x02);
        EXPECT_EQ(r[2], 0x01);
        const int bcd_s = r[4] & 0x7F;
        const bool relative = (r[4] & 0x80) != 0;
        const int frame = (r[5] >> 4) * 10 + (r[5] & 15);
        const int sec = (bcd_s >> 4) * 10 + (bcd_s & 15);
        const int min = (r[3] >> 4) * 10 + (r[3] & 15);
        const int t = min * 4500 + sec * 75 + frame;
        // Reports come at absolute frames that are multiples of 10; odd tens show the
        // time relative to the track start with bit 7 set on the seconds.
        int abs_lba = relative ? start + t : t - 150;
        EXPECT_EQ(((abs_lba + 150) % 75) % 10, 0);
        EXPECT_EQ((((abs_lba + 150) % 75) / 10) % 2 == 1, relative);
        const int index = abs_lba - start;
        const int peak = (2 << 12) + index * 7 + 587;
        EXPECT_EQ(r[6] | (r[7] << 8), peak);
        ++seen;
    }
    command(0x09);
    ack();
    cdrom_init("/nonexistent");
}

}  // namespace
