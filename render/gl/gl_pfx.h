// Post-effect presets: the "pfx 1" text format parsed into a fixed-size
// chain of up to 16 full-screen passes, the built-in shaders and presets
// (bloom, fxaa, fxaa_hq), preset and shader files, and the four preset
// slots with their per-pass GL objects.
#pragma once
#include <cstddef>

#include "render/gl/gl_api.h"
#include "runtime/core/types.h"

constexpr int PFX_MAX_PASSES = 16;
constexpr int PFX_MAX_INPUTS = 4;
constexpr int PFX_MAX_UNIFORMS = 8;
constexpr int PFX_NAME = 32;
constexpr size_t PFX_MAX_FILE = 1048576;

enum PfxSource : i32 { PFX_SRC_SOURCE = -1, PFX_SRC_MASK = -2, PFX_SRC_SOURCE_DOWN = -3 };

struct PfxInput {
    char sampler[PFX_NAME];
    i32 source;  // PfxSource, or an earlier pass's index
};

struct PfxUniform {
    char name[PFX_NAME];
    i32 count;
    float values[4];
};

struct PfxPass {
    char name[PFX_NAME];
    char* source;  // fragment-shader body, owned by the chain
    float scale;
    i32 format;     // 0 rgba8, 1 rgba16f
    i32 filter;     // 0 linear, 1 nearest
    i32 generated;  // 0 run, 1 reuse
    i32 blend;      // 0 replace, 1 screen
    i32 input_count;
    i32 uniform_count;
    PfxInput inputs[PFX_MAX_INPUTS];
    PfxUniform uniforms[PFX_MAX_UNIFORMS];
};

struct PfxChain {
    char name[PFX_NAME];
    i32 pass_count;
    i32 uses_mask;
    PfxPass passes[PFX_MAX_PASSES];
};

// GL objects of one pass, owned by the execution at present.
struct PfxPassGl {
    GLuint prog;
    GLint u_rcp, u_size, u_org, u_uv_rect;
    GLint samplers[PFX_MAX_INPUTS];
    GLint uniforms[PFX_MAX_UNIFORMS];
    GLuint out_tex, out_fbo;
    i32 out_w, out_h;
    GLuint down_tex, down_fbo;
    i32 down_w, down_h;
};

struct PfxStage {
    PfxChain chain;
    i32 loaded;
    i32 failed;
    PfxPassGl gl[PFX_MAX_PASSES];
};

enum PfxSlot : int { PFX_SLOT_BLOOM = 0, PFX_SLOT_USER = 1, PFX_SLOT_FXAA = 2, PFX_SLOT_FXAA_HQ = 3, PFX_SLOTS = 4 };
extern PfxStage s_pfx[PFX_SLOTS];

// Returns a heap-allocated shader text, or null after writing a message.
using PfxLoader = char* (*)(const char* arg, const char* base, char* err, size_t err_size);

int pfx_chain_parse(const char* text, const char* name, PfxLoader loader, const char* base, PfxChain* chain, char* err,
                    size_t err_size);
char* pfx_builtin_only(const char* arg, const char* base, char* err, size_t err_size);
char* pfx_file_loader(const char* arg, const char* base, char* err, size_t err_size);
char* pfx_read_file(const char* path, char* err, size_t err_size);
int pfx_chain_load_file(const char* path, PfxChain* chain, char* err, size_t err_size);
int pfx_chain_builtin(const char* name, PfxChain* chain, char* err, size_t err_size);
const char* pfx_builtin_shader(const char* name);
void pfx_chain_free(PfxChain* chain);
int pfx_chain_set_uniform(PfxChain* chain, const char* name, int n, const float* values);

// Loads a slot once (1 loaded, 0 failed).
int pfx_stage_load(int slot);
// Deletes (with a context) or forgets the GL objects of a slot's passes.
void pfx_stage_release_gl(int slot, int have_context);
// Selects the user preset ("PSX_POST_SHADER" latches it for the run).
void gl_renderer_set_post_shader(const char* path);
int gl_renderer_post_shader_loaded();
// The user preset path ("" when none).
const char* pfx_user_path();
// Test hook: forgets the latched user path and resets every slot.
void pfx_reset_for_tests();
