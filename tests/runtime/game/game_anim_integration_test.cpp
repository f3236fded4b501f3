// An actor with a three-part model on the real geometry library and GTE:
// its PartState array carved from the room work area, set in rest pose,
// then animated for twelve frames (a held key, plain keys, a blended start
// of a second animation with unwrapping, backwards play), the hierarchy
// pass run after every step. Each frame the part angles and root
// translation equal what the test computes from the keyframe rules, each
// local rotation lies within 3 of the exact rotation of its angles, and
// each world matrix is exactly its parent's world matrix composed with
// the part's local matrix (the actor's own matrix for the root).
#include "game_anim_frames.h"

namespace {

using namespace animframes;

TEST(GameAnimIntegration, TwelveFramesOnTheRealGte) {
    GuestHarness h;
    h.load_text(0x8002C000u, std::vector<u8>(0x8007D000u - 0x8002C000u, 0));
    plant_tables(h);
    h.set_cycle_budget(200000000);
    plant_actor(h);
    expect_returned(h.call(kCarve, {kActor, 124}));
    EXPECT_EQ(h.read_word(gitem::kWorkBufferPointer), kWork + 3u * 124u);
    for (u32 p = 0; p < kParts; ++p) put8(h, part(p), 0x03);  // as the handle linking leaves them
    expect_returned(h.call(kRestPose));
    for (u32 p = 0; p < kParts; ++p) EXPECT_EQ(static_cast<i32>(h.read_word(part(p) + 60u)), kRest[p][1]);

    run_twelve_frames(h);
}

}  // namespace
