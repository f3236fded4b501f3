// Loading of the renderer's OpenGL entry points by name.
#include "render/gl/gl_api.h"

#include <SDL3/SDL_video.h>

#include "render/gl/gl_present_thread.h"

#define GL_DEFINE_ENTRY_POINT(type, name) type p_##name = nullptr;
GL_REQUIRED_ENTRY_POINTS(GL_DEFINE_ENTRY_POINT)
GL_OPTIONAL_ENTRY_POINTS(GL_DEFINE_ENTRY_POINT)
GL_BASE_ENTRY_POINTS(GL_DEFINE_ENTRY_POINT)
#undef GL_DEFINE_ENTRY_POINT

PFNGLBINDFRAMEBUFFERPROC p_glBindFramebuffer_raw = nullptr;

static GlProcLookup s_lookup = nullptr;

static void* lookup(const char* name) {
    if (s_lookup) return s_lookup(name);
    return reinterpret_cast<void*>(SDL_GL_GetProcAddress(name));
}

void gl_api_set_lookup(GlProcLookup fn) { s_lookup = fn; }

int gl_api_load(const char** first_missing) {
    int missing = 0;
    if (first_missing) *first_missing = nullptr;
    auto note = [&](const void* p, const char* name) {
        if (p) return;
        if (!missing && first_missing) *first_missing = name;
        ++missing;
    };
#define GL_LOAD_REQUIRED(type, name)                     \
    p_##name = reinterpret_cast<type>(lookup(#name));    \
    note(reinterpret_cast<const void*>(p_##name), #name);
#define GL_LOAD_OPTIONAL(type, name) p_##name = reinterpret_cast<type>(lookup(#name));
    GL_REQUIRED_ENTRY_POINTS(GL_LOAD_REQUIRED)
    GL_OPTIONAL_ENTRY_POINTS(GL_LOAD_OPTIONAL)
    GL_BASE_ENTRY_POINTS(GL_LOAD_REQUIRED)
#undef GL_LOAD_REQUIRED
#undef GL_LOAD_OPTIONAL
    if (p_glBindFramebuffer && p_glBindFramebuffer != gl_bind_fb_redirect) {
        p_glBindFramebuffer_raw = p_glBindFramebuffer;
        p_glBindFramebuffer = gl_bind_fb_redirect;
    }
    return missing;
}

void gl_api_clear() {
#define GL_CLEAR_ENTRY_POINT(type, name) p_##name = nullptr;
    GL_REQUIRED_ENTRY_POINTS(GL_CLEAR_ENTRY_POINT)
    GL_OPTIONAL_ENTRY_POINTS(GL_CLEAR_ENTRY_POINT)
    GL_BASE_ENTRY_POINTS(GL_CLEAR_ENTRY_POINT)
#undef GL_CLEAR_ENTRY_POINT
    p_glBindFramebuffer_raw = nullptr;
}

// While the present thread runs, the window's framebuffer is the producer's
// current slot target: every bind of framebuffer 0 lands there.
void gl_bind_fb_redirect(GLenum target, GLuint fbo) {
    if (fbo == 0 && gl_renderer_present_thread_active()) fbo = pt_target_fbo();
    if (p_glBindFramebuffer_raw) p_glBindFramebuffer_raw(target, fbo);
}
