// The CD-audio settings and fades of the movie unit on the real CD-ROM
// controller, through the CD library's compiled mixer call: the levels the
// drive applies after the volume, the mono routing and a fade down equal
// the records the routines write.
#include <array>
#include <vector>

#include "cdl_fixture.h"
#include "runtime/cdrom/cdrom_state.h"

namespace cdltest {
namespace {

class GameMovieAudioIntegration : public ::testing::Test {
protected:
    void SetUp() override { cdrom_init("/nonexistent"); }
    void TearDown() override { cdrom_init("/nonexistent"); }
};

// The drive's applied levels in the record's order: left to left, left to
// right, right to right, right to left.
std::array<u8, 4> applied() {
    return {g_cd.cd_decode_vol[0], g_cd.cd_decode_vol[1], g_cd.cd_decode_vol[3], g_cd.cd_decode_vol[2]};
}

TEST_F(GameMovieAudioIntegration, VolumeMonoAndFadeDownReachTheDrive) {
    GuestHarness h;
    plant_state(h, true);
    h.load_text(0x8005B000u, std::vector<u8>(sdktest::kTextHi - 0x8005B000u, 0));
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
    h.write_word(0x80092B3Cu, 1);  // stereo
    struct Step {
        u32 fn, arg;
        std::array<u8, 4> levels;
    } steps[] = {
        {0x8005B690u, 128, {128, 0, 128, 0}},
        {0x8005B718u, 0, {64, 64, 64, 64}},
        {0x8005B5C8u, 0, {0, 0, 0, 0}},
        {0x8005B508u, 0, {64, 64, 64, 64}},
        {0x8005B718u, 1, {128, 0, 128, 0}},
    };
    for (const Step& s : steps) {
        RunReport r = h.call(s.fn, {s.arg});
        sdktest::expect_returned(r);
        EXPECT_EQ(applied(), s.levels) << std::hex << s.fn;
        u8 rec[4];
        h.read_ram(0x800AF1E8u, rec, 4);
        EXPECT_EQ((std::array<u8, 4>{rec[0], rec[1], rec[2], rec[3]}), s.levels);
    }
    EXPECT_EQ(h.read_word(0x80092B38u), 128u);
}

}  // namespace
}  // namespace cdltest
