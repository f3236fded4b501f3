// The actor model and the carried items on the real machine.
//
// An actor with a three-part model goes through what the room entry does
// for a spawned entity: its PartState array carved from the work area, its
// ModelBlock mapped and its handles linked with the graphics library's own
// mapping, handle link and packet builder (each part's packet templates in
// the work area behind the PartStates), then set in rest pose and animated
// for twelve frames with the hierarchy pass on the real GTE after each step.
//
// The icon set-up reads the item icon file (file 13) from a disc made here
// with xorriso through the game's blocking file read, waiting by vertical
// blank, the CD-ROM library, the drive, DMA and the compiled kernel, then
// uploads every carried item's icon through the icon upload, the graphics
// library, DMA and GPU: each VRAM icon slot holds its item's image.
#include <gmock/gmock.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game_anim_frames.h"
#include "game_load_fixture.h"
#include "game_machine_fixture.h"
#include "run_tool.h"
#include "runtime/gpu/gpu.h"

namespace gitemint {
namespace {

namespace fs = std::filesystem;

// ---- The three-part actor, linked by the graphics library ----

constexpr u32 kLinkModel = 0x8002F778u, kLinkParts = 0x8002FCA4u;
constexpr u32 kModel = 0x80104000u, kObjects = kModel + 12u, kObjectBytes = 28u;
constexpr u32 kPrimOffset = 0x100u;  // primitive lists, from the first object record
constexpr u32 kHandlerTable = 0x800111C0u, kFlatPairHandler = 0x800696ACu;
constexpr u32 kTemplateBytes = 48u;  // one group of one flat triangle pair: 8 + two copies of 20

// The primitive of object i: a flat triangle (mode 0x21), four words.
u32 prim_word(u32 i, u32 k) { return k == 0 ? 0x21001200u | i : 0xA0000000u + 0x01000000u * i + 0x10101u * k; }

TEST(GameItemIntegration, ActorLinkedByThePacketBuilderAnimatesOnTheRealGte) {
    using namespace animframes;
    GuestHarness h;
    h.load_text(0x8002C000u, std::vector<u8>(0x8007D000u - 0x8002C000u, 0));
    plant_tables(h);
    h.set_cycle_budget(200000000);
    plant_actor(h);
    // The packet builder's handler of flat triangles, in the game's data.
    h.write_word(kHandlerTable + 4u, kFlatPairHandler);
    // The ModelBlock as loaded: unmapped, three objects, each with one
    // primitive; list offsets count from the first object record.
    h.write_word(kModel, 0);
    h.write_word(kModel + 4u, 0);
    h.write_word(kModel + 8u, kParts);
    for (u32 i = 0; i < kParts; ++i) {
        const u32 rec = kObjects + kObjectBytes * i, prims = kPrimOffset + 0x20u * i;
        for (u32 k = 0; k < 7; ++k) h.write_word(rec + 4u * k, 0);
        h.write_word(rec + 16u, prims);
        h.write_word(rec + 20u, 1);
        for (u32 k = 0; k < 4; ++k) h.write_word(kObjects + prims + 4u * k, prim_word(i, k));
    }
    h.write_word(kActor + gitem::kActObjects, kModel);

    // The room entry's order: carve, link the model, link the parts into
    // the work area, which moves past the templates.
    expect_returned(h.call(kCarve, {kActor, 124}));
    const u32 area = h.read_word(gitem::kWorkBufferPointer);
    EXPECT_EQ(area, kWork + kParts * kPartBytes);
    RunReport r = h.call(kLinkModel, {h.read_word(kActor + gitem::kActObjects)});
    expect_returned(r);
    EXPECT_TRUE(harness::expect_fully_compiled(r));
    r = h.call(kLinkParts, {area});
    expect_returned(r);
    EXPECT_TRUE(harness::expect_fully_compiled(r));
    const u32 end = h.cpu().gpr[V0];
    h.write_word(gitem::kWorkBufferPointer, end);
    EXPECT_EQ(end, area + kParts * kTemplateBytes);

    EXPECT_EQ(h.read_word(kModel + 4u) & 1u, 1u);  // mapped
    EXPECT_EQ(h.read_word(kActor + gitem::kActObjects), kObjects);
    EXPECT_EQ(h.read_word(kActor + gitem::kActHandle), 0x100u);
    EXPECT_EQ(h.read_word(kActor + gitem::kActHandleCoord), kActor + gitem::kActCoord);
    for (u32 i = 0; i < kParts; ++i) {
        const u32 rec = kObjects + kObjectBytes * i, t = area + kTemplateBytes * i;
        EXPECT_EQ(h.read_word(rec + 16u), kObjects + kPrimOffset + 0x20u * i) << i;
        u8 head[3];
        h.read_ram(part(i), head, 3);
        EXPECT_EQ(head[0], 3u) << i;
        EXPECT_EQ(head[1], i);
        EXPECT_EQ(head[2], 0u);
        EXPECT_EQ(h.read_word(part(i) + 12u), 0x100u);
        EXPECT_EQ(h.read_word(part(i) + 16u), part(i) + 32u);
        EXPECT_EQ(h.read_word(part(i) + 20u), rec);
        EXPECT_EQ(h.read_word(part(i) + 24u), t);
        // The part's own templates: one group of object i's flat triangle,
        // both copies preset with its colour word.
        EXPECT_EQ(h.read_word(t), 0x21000000u) << i;
        EXPECT_EQ(h.read_word(t + 4u), 1u) << i;
        EXPECT_EQ(h.read_word(t + 12u), prim_word(i, 1)) << i;
        EXPECT_EQ(h.read_word(t + 32u), prim_word(i, 1)) << i;
    }

    expect_returned(h.call(kRestPose));
    for (u32 p = 0; p < kParts; ++p) EXPECT_EQ(static_cast<i32>(h.read_word(part(p) + 60u)), kRest[p][1]);
    run_twelve_frames(h);
    // The packet templates stay as the builder wrote them.
    EXPECT_EQ(h.read_word(area + 12u), prim_word(0, 1));
    EXPECT_EQ(h.read_word(gitem::kWorkBufferPointer), end);
}

// ---- The icon set-up from the disc ----

constexpr u32 kSectorBytes = 2048u;
constexpr u32 kImageLo = 0x80014000u;
constexpr u32 kIconSetUp = 0x8002CC40u, kFileBuffer = 0x801D10ECu, kIconFile = 13u;
constexpr u32 kListPointer = 0x800BAC20u, kFirstList = 0x800C8784u, kCount = 0x800C8667u;
constexpr u32 kTypeByte = 0x800C5125u, kSlots = 0x800BAD00u, kMask = 0x800BAC3Au, kItemTable = 0x8008E8A4u;
constexpr u32 kFlags2 = 0x800C3004u, kVsyncReads = 0x100000u;
constexpr u32 kTaskSleep = 0x800368A0u, kDrawSync = 0x800638B4u;
constexpr u32 kIcons = 6u, kIconW = 20u, kIconH = 30u, kIconBytes = 2u * kIconW * kIconH;
constexpr u32 kSlotX = 876u, kSlotY = 256u, kSlotStep = 32u;

u32 le32(const std::vector<u8>& d, size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<u32>(d[at + 3]) << 24);
}

// A disc holding the icon file: kIcons images of 20 x 30 colours.
struct Disc {
    fs::path dir;
    std::string iso_path;
    u32 extent = 0;
    std::vector<u8> icons;
    ~Disc() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    u16 colour(u32 image, u32 i) const {
        const size_t at = image * kIconBytes + 2u * i;
        return static_cast<u16>(icons[at] | (icons[at + 1] << 8));
    }
    // The loader's check byte: one byte in 512, exclusive-ored.
    u32 check() const {
        u32 x = 0;
        for (size_t k = 0; k < icons.size(); k += 512) x ^= icons[k];
        return x;
    }
    bool make() {
        char tmpl[] = "/tmp/game_item_disc_XXXXXX";
        if (!mkdtemp(tmpl)) return false;
        dir = tmpl;
        fs::create_directories(dir / "stage");
        for (u32 n = 0; n < kIcons * kIconW * kIconH; ++n) {
            const u16 c = static_cast<u16>((n * 2654435761u) >> 15);
            icons.push_back(static_cast<u8>(c));
            icons.push_back(static_cast<u8>(c >> 8));
        }
        std::ofstream(dir / "stage" / "ICONS.BIN", std::ios::binary)
            .write(reinterpret_cast<const char*>(icons.data()), static_cast<std::streamsize>(icons.size()));
        iso_path = (dir / "disc.iso").string();
        if (!gametest::run_program({"xorriso", "-as", "mkisofs", "-quiet", "-iso-level", "2", "-V", "GITEM", "-o",
                                    iso_path, (dir / "stage").string()}))
            return false;
        std::vector<u8> iso;
        {
            std::ifstream in(iso_path, std::ios::binary);
            iso.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (iso.size() < 17u * kSectorBytes) return false;
        const u32 root = le32(iso, 16u * kSectorBytes + 156u + 2u);
        size_t at = static_cast<size_t>(root) * kSectorBytes;
        const size_t stop = at + kSectorBytes;
        while (at + 33 < iso.size() && at < stop && iso[at] != 0) {
            const std::string id(reinterpret_cast<const char*>(&iso[at + 33]), iso[at + 32]);
            if (id == "ICONS.BIN;1" && le32(iso, at + 10) == icons.size()) {
                extent = le32(iso, at + 2);
                return true;
            }
            at += iso[at];
        }
        return false;
    }
};

class GameItemIconDisc : public ::testing::Test {
protected:
    void TearDown() override { cdrom_init("/nonexistent"); }
};

TEST_F(GameItemIconDisc, CarriedItemsIconsReadFromDiscLandInTheirSlots) {
    using namespace xgfxtest;
    Disc disc;
    ASSERT_TRUE(disc.make()) << "xorriso could not make the test disc";
    GuestHarness h;
    gamemachine::prepare_with_cd(h, kImageLo);
    cdrom_init(disc.iso_path.c_str());
    h.stub(0x8005FE10u);  // console print
    h.stub(gamemachine::kGfxPrint);
    h.stub(0x80077F50u);
    h.stub(0x800523E4u);  // sound effects
    u32 sleeps = 0;
    h.stub(kTaskSleep, [&sleeps](CPUState&) { ++sleeps; });
    gpu_reset_state(1);
    h.set_dispatch_budget(400000000);
    h.set_cycle_budget(4000000000ull);
    auto run = [&](u32 entry, std::vector<u32> args) {
        RunReport r = h.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
        return h.cpu().gpr[V0];
    };
    ASSERT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);
    h.cpu().cop0[PSX_COP0_SR] = 0x401u;
    run(kStartup, {320, 240, 0, 0});
    run(gloadtest::kReset, {});  // the loader reset starts the CD-ROM library

    gloadtest::put_row(h, kIconFile, disc.extent, static_cast<u32>(disc.icons.size()), disc.check());
    h.write_word(kFlags2, kVsyncReads);
    // Four carried items (eight cells: type 1), the fifth entry empty; the
    // item table gives each id its icon image plus one.
    gloadtest::put8(h, kTypeByte, 1);
    h.write_word(kListPointer, kFirstList);
    const u32 ids[5] = {3, 1, 7, 2, 0}, images[5] = {4, 0, 5, 1, 0};
    for (u32 i = 0; i < 5; ++i) {
        gloadtest::put8(h, kFirstList + 2u * i, ids[i]);
        gloadtest::put8(h, kFirstList + 2u * i + 1u, 10u + i);
        if (ids[i]) gloadtest::put8(h, kItemTable + 4u * (ids[i] - 1u) + 1u, images[i] + 1u);
    }
    gloadtest::put8(h, kCount, 0);
    for (u32 i = 0; i < 8; ++i) gloadtest::put8(h, kSlots + i, 0xEE);

    run(kIconSetUp, {kFileBuffer});
    EXPECT_EQ(run(kDrawSync, {0}), 0u);
    EXPECT_EQ(sleeps, 0u);  // the read waited by vertical blank inside the call
    EXPECT_EQ(gloadtest::get_bytes(h, kFileBuffer, static_cast<u32>(disc.icons.size())), disc.icons);
    EXPECT_EQ(gloadtest::get8(h, kCount), 4u);
    EXPECT_EQ(gloadtest::get8(h, kMask), 0x0Fu);
    for (u32 slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(gloadtest::get8(h, kSlots + slot), slot);
        u32 wrong = 0;
        for (u32 y = 0; y < kIconH; ++y)
            for (u32 x = 0; x < kIconW; ++x)
                wrong += gpu_vram_peek(kSlotX + x, kSlotY + kSlotStep * slot + y) !=
                         disc.colour(images[slot], y * kIconW + x);
        EXPECT_EQ(wrong, 0u) << "slot " << slot;
    }
    EXPECT_EQ(gloadtest::get8(h, kSlots + 4u), 0xEEu);
}

}  // namespace
}  // namespace gitemint
