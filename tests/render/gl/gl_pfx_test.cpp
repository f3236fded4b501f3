// The post-effect preset format: every directive's limits and messages,
// the end-of-text checks, preset and shader files (carriage-return line
// ends, the size limit, shader paths relative to the preset's folder) and
// the "PSX_POST_SHADER" latch.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "render/gl/gl_pfx.h"

namespace {

char* any_shader(const char* arg, const char*, char* err, size_t size) {
    if (!std::strcmp(arg, "broken")) {
        std::snprintf(err, size, "no such shader here");
        return nullptr;
    }
    char* p = static_cast<char*>(std::malloc(32));
    std::snprintf(p, 32, "void main() { o = vec4(1.0); }");
    return p;
}

std::string passes(int n) {
    std::string t = "pfx 1\n";
    for (int i = 0; i < n; ++i) t += "pass p" + std::to_string(i) + "\nshader x\n";
    return t;
}

std::string lines(const char* head, const char* line, int n) {
    std::string t = head;
    for (int i = 0; i < n; ++i) t += line;
    return t;
}

struct ParseCase {
    const char* name;
    std::string text;
    const char* error;  // nullptr: accepted
};

TEST(PfxParse, DirectivesLimitsAndMessages) {
    const char* one = "pfx 1\npass a\nshader x\n";
    const ParseCase cases[] = {
        {"comments_only", "# a\n\n  # b\n", "line 3: empty preset"},
        {"empty_text", "", "line 0: empty preset"},
        {"no_passes", "pfx 1\n# nothing\n", "line 2: no passes"},
        {"version_1_0", "pfx 1.0\n", "line 1: expected 'pfx 1' first"},
        {"version_2", "# c\npfx 2\n", "line 2: expected 'pfx 1' first"},
        {"crlf", "pfx 1\r\npass a\r\n", "line 1: expected 'pfx 1' first"},
        {"directive_before_pass", "pfx 1\nscale 1\n", "line 2: 'scale' outside a pass"},
        {"second_pfx", "pfx 1\npass a\npfx 1\n", "line 3: unknown directive 'pfx'"},
        {"unknown_word", std::string(one) + "wobble 3\n", "line 4: unknown directive 'wobble'"},
        {"pass_without_name", "pfx 1\npass # no name\n", "line 2: pass needs a name"},
        {"duplicate_pass", std::string(one) + "pass a\n", "line 4: duplicate pass 'a'"},
        {"seventeen_passes", passes(17), "line 34: more than 16 passes"},
        {"sixteen_passes", passes(16), nullptr},
        {"shader_without_argument", "pfx 1\npass a\nshader\n", "line 3: shader needs an argument"},
        {"loader_message_kept", "pfx 1\npass a\nshader broken\n", "line 3: no such shader here"},
        {"no_shader", "pfx 1\npass a\npass b\nshader x\n", "pass 'a' has no shader"},
        {"scale_0", std::string(one) + "scale 0\n", "line 4: scale must be in (0, 4]"},
        {"scale_4_5", std::string(one) + "scale 4.5\n", "line 4: scale must be in (0, 4]"},
        {"scale_missing", std::string(one) + "scale\n", "line 4: scale must be in (0, 4]"},
        {"scale_4", std::string(one) + "scale 4\n", nullptr},
        {"format_bad", std::string(one) + "format rgb\n", "line 4: format must be rgba8 or rgba16f"},
        {"filter_bad", std::string(one) + "filter cubic\n", "line 4: filter must be linear or nearest"},
        {"blend_bad", std::string(one) + "blend add\n", "line 4: blend must be replace or screen"},
        {"generated_bad", std::string(one) + "generated skip\n", "line 4: generated must be reuse or run"},
        {"input_missing_source", std::string(one) + "input u_tex\n", "line 4: input <sampler> <source>"},
        {"fifth_input", lines(one, "input s source\n", 5), "line 8: more than 4 inputs"},
        {"previous_in_first_pass", std::string(one) + "input s previous\n", "line 4: the first pass has no previous"},
        {"own_name_as_source", std::string(one) + "input s a\n",
         "line 4: unknown input 'a' (source, mask, previous or an earlier pass)"},
        {"later_pass_as_source", std::string(one) + "input s b\npass b\nshader x\n",
         "line 4: unknown input 'b' (source, mask, previous or an earlier pass)"},
        {"ninth_uniform", lines(one, "uniform u 1\n", 9), "line 12: more than 8 uniforms"},
        {"uniform_without_name", std::string(one) + "uniform\n", "line 4: uniform needs a name"},
        {"uniform_without_values", std::string(one) + "uniform u_k # none\n", "line 4: uniform 'u_k' needs 1..4 values"},
        {"uniform_bad_number", std::string(one) + "uniform u_k 1 2x\n", "line 4: bad number '2x'"},
        {"blend_not_last", "pfx 1\npass a\nshader x\nblend screen\npass b\nshader x\nblend screen\n",
         "pass 'a': only the last pass may blend"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        PfxChain chain;
        char err[256] = "";
        const int ok = pfx_chain_parse(c.text.c_str(), "t", any_shader, "", &chain, err, sizeof err);
        if (!c.error) {
            EXPECT_EQ(ok, 1) << err;
        } else {
            EXPECT_EQ(ok, 0);
            EXPECT_STREQ(err, c.error);
            EXPECT_EQ(chain.pass_count, 0);
        }
        pfx_chain_free(&chain);
    }
}

TEST(PfxParse, ValuesCutTokensAndTheLastPassRules) {
    const char* text =
        "pfx 1  # version\n"
        "pass first\nshader x\nscale 0.5abc\nformat rgba16f\nfilter nearest\ngenerated reuse\n"
        "uniform u_v 1 2 3 4 5\ninput u_tex source_down\n"
        "pass a_very_long_pass_name_that_is_cut_at_31\nshader x\ninput u_prev previous\ninput u_m mask\n"
        "input u_first first\nscale 2\ngenerated reuse\nblend screen\n";
    PfxChain chain;
    char err[256] = "";
    ASSERT_EQ(pfx_chain_parse(text, "mine", any_shader, "", &chain, err, sizeof err), 1) << err;
    EXPECT_STREQ(chain.name, "mine");
    ASSERT_EQ(chain.pass_count, 2);
    EXPECT_EQ(chain.uses_mask, 1);
    const PfxPass& a = chain.passes[0];
    EXPECT_FLOAT_EQ(a.scale, 0.5f);
    EXPECT_EQ(a.format, 1);
    EXPECT_EQ(a.filter, 1);
    EXPECT_EQ(a.generated, 1);
    ASSERT_EQ(a.uniform_count, 1);
    EXPECT_EQ(a.uniforms[0].count, 4);
    EXPECT_FLOAT_EQ(a.uniforms[0].values[3], 4.0f);
    EXPECT_EQ(a.inputs[0].source, PFX_SRC_SOURCE_DOWN);
    const PfxPass& b = chain.passes[1];
    EXPECT_EQ(std::strlen(b.name), 31u);
    EXPECT_EQ(b.inputs[0].source, 0);
    EXPECT_EQ(b.inputs[1].source, PFX_SRC_MASK);
    EXPECT_EQ(b.inputs[2].source, 0);
    // The last pass renders into the picture: scale 1, never reused.
    EXPECT_FLOAT_EQ(b.scale, 1.0f);
    EXPECT_EQ(b.generated, 0);
    EXPECT_EQ(b.blend, 1);
    const float v[2] = {7.0f, 8.0f};
    EXPECT_EQ(pfx_chain_set_uniform(&chain, "u_v", 2, v), 1);
    EXPECT_EQ(chain.passes[0].uniforms[0].count, 2);
    pfx_chain_free(&chain);
}

TEST(PfxParse, BuiltInPresets) {
    const struct {
        const char* name;
        int passes, mask;
    } presets[] = {{"bloom", 8, 1}, {"fxaa", 1, 0}, {"fxaa_hq", 1, 0}};
    for (const auto& p : presets) {
        PfxChain chain;
        char err[256] = "";
        ASSERT_EQ(pfx_chain_builtin(p.name, &chain, err, sizeof err), 1) << p.name << ": " << err;
        EXPECT_EQ(chain.pass_count, p.passes) << p.name;
        EXPECT_EQ(chain.uses_mask, p.mask) << p.name;
        pfx_chain_free(&chain);
    }
    PfxChain chain;
    char err[256] = "";
    EXPECT_EQ(pfx_chain_builtin("sepia", &chain, err, sizeof err), 0);
    EXPECT_STREQ(err, "unknown preset 'sepia'");
    EXPECT_EQ(pfx_builtin_only("shaders/x.glsl", "", err, sizeof err), nullptr);
    EXPECT_STREQ(err, "built-in presets take built-in shaders only: 'shaders/x.glsl'");
    EXPECT_EQ(pfx_builtin_only("builtin:sepia", "", err, sizeof err), nullptr);
    EXPECT_STREQ(err, "unknown built-in shader 'sepia'");
}

class PfxFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("corvane-pfx-" + std::to_string(::getpid()) + "-" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "fx");
        ::unsetenv("PSX_POST_SHADER");
        pfx_reset_for_tests();
    }
    void TearDown() override {
        ::unsetenv("PSX_POST_SHADER");
        pfx_reset_for_tests();
        std::filesystem::remove_all(dir_);
    }
    std::string write(const std::string& rel, const std::string& text) {
        const std::filesystem::path p = dir_ / rel;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    std::filesystem::path dir_;
};

TEST_F(PfxFiles, ShaderPathsAreRelativeToThePresetFolder) {
    write("fx/tint.glsl", "void main() { o = vec4(0.5); }\n");
    const std::string abs = write("abs.glsl", "void main() { o = vec4(0.25); }\n");
    const std::string preset = write("fx/tint.pfx", "pfx 1\npass a\nshader tint.glsl\npass b\nshader " + abs + "\n");
    PfxChain chain;
    char err[256] = "";
    ASSERT_EQ(pfx_chain_load_file(preset.c_str(), &chain, err, sizeof err), 1) << err;
    EXPECT_NE(std::strstr(chain.passes[0].source, "vec4(0.5)"), nullptr);
    EXPECT_NE(std::strstr(chain.passes[1].source, "vec4(0.25)"), nullptr);
    pfx_chain_free(&chain);
    // A backslash path is joined to the folder too, and then cannot be opened.
    const std::string bad = write("fx/bad.pfx", "pfx 1\npass a\nshader C:\\fx\\x.glsl\n");
    EXPECT_EQ(pfx_chain_load_file(bad.c_str(), &chain, err, sizeof err), 0);
    EXPECT_EQ(std::string(err), "line 3: cannot open '" + (dir_ / "fx").string() + "/C:\\fx\\x.glsl'");
}

TEST_F(PfxFiles, CarriageReturnFileIsRefusedOnItsFirstLine) {
    const std::string preset = write("crlf.pfx", "pfx 1\r\npass a\r\nshader builtin:fxaa\r\n");
    PfxChain chain;
    char err[256] = "";
    EXPECT_EQ(pfx_chain_load_file(preset.c_str(), &chain, err, sizeof err), 0);
    EXPECT_STREQ(err, "line 1: expected 'pfx 1' first");
    // Through the user slot: one message, the slot failed, nothing loaded.
    gl_renderer_set_post_shader(preset.c_str());
    EXPECT_EQ(gl_renderer_post_shader_loaded(), 0);
    EXPECT_EQ(s_pfx[PFX_SLOT_USER].failed, 1);
    EXPECT_EQ(pfx_stage_load(PFX_SLOT_USER), 0);
}

TEST_F(PfxFiles, FileSizeLimit) {
    std::string text = "pfx 1\npass a\nshader builtin:fxaa\n";
    text.resize(PFX_MAX_FILE, '\n');
    const std::string at = write("at.pfx", text);
    char err[256] = "";
    char* read = pfx_read_file(at.c_str(), err, sizeof err);
    ASSERT_NE(read, nullptr) << err;
    EXPECT_EQ(std::strlen(read), PFX_MAX_FILE);
    std::free(read);
    const std::string over = write("over.pfx", text + "\n");
    EXPECT_EQ(pfx_read_file(over.c_str(), err, sizeof err), nullptr);
    EXPECT_EQ(std::string(err), "'" + over + "' too large");
    EXPECT_EQ(pfx_read_file((dir_ / "none.pfx").c_str(), err, sizeof err), nullptr);
    EXPECT_EQ(std::string(err), "cannot open '" + (dir_ / "none.pfx").string() + "'");
}

TEST_F(PfxFiles, EnvironmentLatchesTheUserPreset) {
    const std::string preset = write("ok.pfx", "pfx 1\npass a\nshader builtin:fxaa\ninput u_tex source\nuniform u_quality 1\n");
    gl_renderer_set_post_shader(preset.c_str());
    EXPECT_EQ(gl_renderer_post_shader_loaded(), 1);
    pfx_reset_for_tests();
    ::setenv("PSX_POST_SHADER", "", 1);
    gl_renderer_set_post_shader(preset.c_str());
    gl_renderer_set_post_shader(preset.c_str());
    EXPECT_EQ(gl_renderer_post_shader_loaded(), 0);
    EXPECT_STREQ(pfx_user_path(), "");
}

}  // namespace
