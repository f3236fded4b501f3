// BIOS profiles: the record, its defaults and every refusal.
#include <gtest/gtest.h>

#include "config/bios_config.h"
#include "config_test_util.h"

namespace {
using namespace CorvaneV4;
using config_test::TempProject;
using config_test::thrown;

const char* kProgram = "[program]\nname='V'\nrom='bios/psx-scph1001.bin'\nload_address='BFC00000'\ntext_size='80000'\n";

TEST(BiosProfile, ReadsEveryTable) {
    TempProject p;
    p.write("bios/SCPH1001.BIN", "rom");
    auto f = p.write("vida.toml", std::string(kProgram) +
                                      "[program.image]\nsha256='ab'\nredistributable=true\n[game]\nname='ignored'\n"
                                      "[recompiler]\nseeds='s.txt'\n"
                                      "[[recompiler.bios_vectors]]\nram_addr='A0'\nindex_reg=9\ntable_rom_addr='BFC10000'\n"
                                      "table_count=192\n"
                                      "[[recompiler.bios_aliases]]\nram_addr='B0'\ntarget_key='BFC00B0'\n"
                                      "[recompiler.address_model]\nnormalize_mask='1FFFFFFF'\n"
                                      "[[recompiler.address_model.copy]]\nname='kernel'\nrom_lo='BFC10000'\nrom_hi='BFC20000'\n"
                                      "ram_lo='500'\nruntime_base='0'\ndispatch_key='ram'\n"
                                      "[[recompiler.install_slots]]\nram_addr='80001000'\n"
                                      "[[recompiler.install_slots]]\nram_addr='80001010'\nlen='8'\nresume='none'\n"
                                      "[recompiler.runtime_exports]\nshell_entry_phys='30000'\n");
    BiosProfile b = load_bios_config(f);
    EXPECT_EQ(b.name, "V");
    EXPECT_EQ(b.rom, p.path("bios/SCPH1001.BIN"));  // found by its model token
    EXPECT_EQ(b.entry_pc, 0xBFC00000u);
    EXPECT_EQ(b.sha256, "ab");
    EXPECT_TRUE(b.redistributable);
    EXPECT_EQ(b.out_dir, p.path("generated"));
    EXPECT_EQ(b.out_stem, "psx-scph1001");
    ASSERT_EQ(b.bios_vectors.size(), 1u);
    EXPECT_EQ(b.bios_vectors[0].table_count, 192);
    EXPECT_EQ(b.bios_aliases.at(0).target_key, 0xBFC00B0u);
    ASSERT_EQ(b.copy.size(), 1u);
    EXPECT_TRUE(b.copy[0].dispatch_key);
    EXPECT_FALSE(b.copy[0].kernel_bless);
    ASSERT_EQ(b.install_slots.size(), 2u);
    EXPECT_EQ(b.install_slots[0].len, 16u);
    EXPECT_EQ(b.install_slots[0].resume, kInstallResumeJalr);
    EXPECT_EQ(b.install_slots[1].resume, kInstallResumeNone);
    EXPECT_EQ(b.shell_entry_phys, 0x30000u);
    EXPECT_EQ(b.deliver_event_ret, 0u);
}

TEST(BiosProfile, Refusals) {
    TempProject p;
    const std::string rec = "[recompiler]\nseeds='s'\n";
    struct {
        std::string text, message;
    } cases[] = {
        {std::string(kProgram) + rec + "[runtime]\n",
         "{path}: a BIOS profile has no [runtime] block \u2014 it describes an image, not a preference. Runtime options "
         "belong in game.toml / settings.toml. (The BIOS-dependent HLE gating is expressed by "
         "[recompiler.runtime_exports]: shell_entry_phys enables the boot-skip, deliver_event_ret enables the "
         "kernel-call HLE tier.)"},
        {rec, "{path}: missing [program] (or [game]) block"},
        {"[game]\nname='x'\n", "{path}: [program] missing 'rom' or 'exe' field"},
        {kProgram, "{path}: missing [recompiler] block"},
        {std::string(kProgram) + "[recompiler]\n", "{path}: [recompiler] missing 'seeds' field"},
        {std::string(kProgram) + rec + "[recompiler.address_model]\nnormalize_mask='1FFFFFFE'\n",
         "{path}: address_model.normalize_mask must be 0x1FFFFFFF"},
        {std::string(kProgram) + rec +
             "[[recompiler.address_model.copy]]\nname='k'\nrom_lo='0'\nrom_hi='0'\nram_lo='0'\nruntime_base='0'\n"
             "dispatch_key='RAM'\n",
         "{path}: address_model.copy 'k': dispatch_key must be \"ram\" or \"rom\", got 'RAM'"},
        {std::string(kProgram) + rec + "[[recompiler.install_slots]]\nram_addr='1000'\nresume='skip'\n",
         "{path}: install_slots 0x00001000: resume must be \"jalr\", \"fallthrough\" or \"none\", got 'skip'"},
        {"[program]\nname='V'\nexe='x'\nload_address='q'\n",
         "config field 'program.load_address': expected hex string, got 'q' (no hexadecimal digits)"},
    };
    for (const auto& c : cases) {
        auto f = p.write("b.toml", c.text);
        std::string expected = c.message;
        if (auto at = expected.find("{path}"); at != std::string::npos) expected.replace(at, 6, f.string());
        EXPECT_EQ(thrown([&] { load_bios_config(f); }), expected);
    }
    EXPECT_EQ(thrown([&] { load_bios_config(p.path("none.toml")); }), "config file not found: " + p.path("none.toml").string());
    auto bad = p.write("b.toml", std::string(kProgram) + rec + "[recompiler.bios_vectors]\nram_addr='0'\n");
    EXPECT_NE(thrown([&] { load_bios_config(bad); }), "");  // a table where an array is expected
}

}  // namespace
