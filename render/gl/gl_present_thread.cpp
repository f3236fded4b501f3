// The GL renderer's present thread: slot targets on the render thread, the
// shared context and the three callbacks of the slot queue. GPU ordering
// between the two contexts is by fences only: the submit fence orders the
// drawing before the copy, the fence returned by the copy orders it before
// the slot is drawn again (a server-side wait, the CPU never blocks on it).
#include "render/gl/gl_present_thread.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>

#include "render/gl/gl_api.h"
#include "render/gl/gl_pt_queue.h"
#include "render/gl/gl_state.h"

namespace {
constexpr int k_max_slots = 4;
constexpr int k_default_slots = 3;

struct PtTarget {
    GLuint fbo, tex, rb;
    i32 w, h;
    u32 gen;
};

int s_pt_want = 0;
int s_pt_slots = k_default_slots;
int s_pt_on = 0;
SDL_GLContext s_pt_ctx = nullptr;
GLenum s_pt_format = GL_RGBA8;
PtTarget s_slot[k_max_slots];
// The present thread's own framebuffers (framebuffers are not shared
// between contexts) and the slot generation each was built for.
GLuint s_pt_fbo[k_max_slots];
u32 s_pt_fbo_gen[k_max_slots];
u32 s_pt_applied_interval_gen;
bool s_pt_interval_known;

void window_pixels(i32* w, i32* h) {
    *w = *h = 0;
    if (g_gl.win) SDL_GetWindowSizeInPixels(g_gl.win, w, h);
    if (*w <= 0) *w = 1;
    if (*h <= 0) *h = 1;
}

void bind_raw(GLenum target, GLuint fbo) {
    if (p_glBindFramebuffer_raw) p_glBindFramebuffer_raw(target, fbo);
}

void delete_own_framebuffers() {
    for (int i = 0; i < k_max_slots; ++i) {
        if (s_pt_fbo[i]) p_glDeleteFramebuffers(1, &s_pt_fbo[i]);
        s_pt_fbo[i] = 0;
        s_pt_fbo_gen[i] = 0;
    }
}

int pt_cb_ctx(void*, int take) {
    if (take) {
        if (!SDL_GL_MakeCurrent(g_gl.win, s_pt_ctx)) return 0;
        s_pt_interval_known = false;
        return 1;
    }
    delete_own_framebuffers();
    p_glFinish();
    SDL_GL_MakeCurrent(g_gl.win, nullptr);
    return 1;
}

u64 pt_cb_present(void*, int slot, u64 fence) {
    // The swap interval is set on the main context; this context applies it
    // again whenever it changed.
    const u32 gen = __atomic_load_n(&g_gl.pt_interval_gen, __ATOMIC_ACQUIRE);
    if (!s_pt_interval_known || gen != s_pt_applied_interval_gen) {
        const int interval = __atomic_load_n(&g_gl.swap_interval, __ATOMIC_ACQUIRE);
        if (!SDL_GL_SetSwapInterval(interval) && interval < 0) SDL_GL_SetSwapInterval(1);
        s_pt_applied_interval_gen = gen;
        s_pt_interval_known = true;
    }
    if (fence) {
        GLsync f = reinterpret_cast<GLsync>(static_cast<uintptr_t>(fence));
        p_glWaitSync(f, 0, GL_TIMEOUT_IGNORED);
        p_glDeleteSync(f);
    }
    const PtTarget& t = s_slot[slot];
    if (!s_pt_fbo[slot] || s_pt_fbo_gen[slot] != t.gen) {
        if (!s_pt_fbo[slot]) p_glGenFramebuffers(1, &s_pt_fbo[slot]);
        bind_raw(GL_READ_FRAMEBUFFER, s_pt_fbo[slot]);
        p_glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
        s_pt_fbo_gen[slot] = t.gen;
    }
    i32 ww, wh;
    window_pixels(&ww, &wh);
    p_glDisable(GL_SCISSOR_TEST);
    bind_raw(GL_READ_FRAMEBUFFER, s_pt_fbo[slot]);
    bind_raw(GL_DRAW_FRAMEBUFFER, 0);
    if (t.w != ww || t.h != wh) {
        p_glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        p_glClear(GL_COLOR_BUFFER_BIT);
        p_glBlitFramebuffer(0, 0, t.w, t.h, 0, 0, ww, wh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    } else {
        p_glBlitFramebuffer(0, 0, t.w, t.h, 0, 0, ww, wh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    bind_raw(GL_READ_FRAMEBUFFER, 0);
    GLsync done = p_glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    SDL_GL_SwapWindow(g_gl.win);
    return static_cast<u64>(reinterpret_cast<uintptr_t>(done));
}

void pt_cb_dispose(void*, u64 fence) {
    if (fence) p_glDeleteSync(reinterpret_cast<GLsync>(static_cast<uintptr_t>(fence)));
}

void delete_slot_targets() {
    for (PtTarget& t : s_slot) {
        if (t.fbo) {
            p_glDeleteFramebuffers(1, &t.fbo);
            p_glDeleteRenderbuffers(1, &t.rb);
            p_glDeleteTextures(1, &t.tex);
        }
        t.fbo = t.rb = t.tex = 0;
        t.w = t.h = 0;
    }
}

// The main context current again on the window.
void main_context_back() {
    if (g_gl.win && g_gl.ctx) SDL_GL_MakeCurrent(g_gl.win, g_gl.ctx);
}
}  // namespace

void gl_renderer_set_present_thread(int want, int slots) {
    s_pt_want = want != 0;
    s_pt_slots = std::clamp(slots, 2, k_max_slots);
}

int gl_renderer_present_thread_active() { return s_pt_on; }

int gl_renderer_present_thread_json(char* buffer, size_t size) {
    PtStats st{};
    pt_get_stats(&st);
    const double avg = st.presents ? static_cast<double>(st.present_ns) / static_cast<double>(st.presents) / 1e6 : 0.0;
    return std::snprintf(buffer, size,
                         "\"present_thread\":{\"active\":%d,\"slots\":%d,\"submits\":%llu,\"presents\":%llu,"
                         "\"waits\":%llu,\"wait_ms\":%.3f,\"swap_ms_avg\":%.3f,\"swap_ms_max\":%.3f,"
                         "\"queued_high\":%d}",
                         s_pt_on, st.slots, static_cast<unsigned long long>(st.submits),
                         static_cast<unsigned long long>(st.presents),
                         static_cast<unsigned long long>(st.producer_waits),
                         static_cast<double>(st.producer_wait_ns) / 1e6, avg,
                         static_cast<double>(st.present_max_ns) / 1e6, st.queued_high);
}

u32 pt_target_fbo() {
    const int slot = pt_current();
    if (slot < 0) return 0;
    i32 w, h;
    window_pixels(&w, &h);
    PtTarget& t = s_slot[slot];
    if (t.fbo && t.w == w && t.h == h) return t.fbo;
    GLint tex_binding = 0, rb_binding = 0;
    p_glGetIntegerv(GL_TEXTURE_BINDING_2D, &tex_binding);
    p_glGetIntegerv(GL_RENDERBUFFER_BINDING, &rb_binding);
    if (t.fbo) {
        p_glDeleteFramebuffers(1, &t.fbo);
        p_glDeleteRenderbuffers(1, &t.rb);
        p_glDeleteTextures(1, &t.tex);
    }
    p_glGenTextures(1, &t.tex);
    p_glBindTexture(GL_TEXTURE_2D, t.tex);
    p_glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(s_pt_format), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    p_glGenRenderbuffers(1, &t.rb);
    p_glBindRenderbuffer(GL_RENDERBUFFER, t.rb);
    p_glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    p_glGenFramebuffers(1, &t.fbo);
    bind_raw(GL_FRAMEBUFFER, t.fbo);
    p_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
    p_glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.rb);
    if (p_glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::printf("corvane: present thread: slot FBO incomplete\n");
        std::fflush(stdout);
    }
    p_glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tex_binding));
    p_glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(rb_binding));
    t.w = w;
    t.h = h;
    ++t.gen;
    return t.fbo;
}

void gl_pt_setup() {
    if (!s_pt_want || s_pt_on || !g_gl.win || !g_gl.ctx) return;
    if (!p_glFenceSync || !p_glWaitSync || !p_glDeleteSync) {
        std::printf("corvane: present thread: no sync objects; swaps stay on the render thread\n");
        std::fflush(stdout);
        return;
    }
    // Slot textures match the window's alpha: RGB8 when the default
    // framebuffer has none.
    GLint alpha = 8;
    auto get_attachment = reinterpret_cast<PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC>(
        SDL_GL_GetProcAddress("glGetFramebufferAttachmentParameteriv"));
    bind_raw(GL_FRAMEBUFFER, 0);
    while (p_glGetError() != GL_NO_ERROR) {
    }
    bool error = false;
    if (get_attachment) {
        get_attachment(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
        error = p_glGetError() != GL_NO_ERROR;
    }
    s_pt_format = error || alpha > 0 ? GL_RGBA8 : GL_RGB8;
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    s_pt_ctx = SDL_GL_CreateContext(g_gl.win);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (!s_pt_ctx) {
        std::printf("corvane: present thread: shared context failed (%s); swaps stay on the render thread\n",
                    SDL_GetError());
        std::fflush(stdout);
        main_context_back();
        return;
    }
    // Creation made the new context current here.
    SDL_GL_MakeCurrent(g_gl.win, nullptr);
    main_context_back();
    for (int i = 0; i < k_max_slots; ++i) {
        s_slot[i].fbo = s_slot[i].tex = s_slot[i].rb = 0;
        s_slot[i].w = s_slot[i].h = 0;
        s_pt_fbo[i] = 0;
        s_pt_fbo_gen[i] = 0;
    }
    const PtConfig c{s_pt_slots, pt_cb_ctx, pt_cb_present, pt_cb_dispose, nullptr};
    if (pt_start(&c)) {
        s_pt_on = 1;
        std::printf("corvane: present thread on (%d slots)\n", s_pt_slots);
    } else {
        std::printf("corvane: present thread: start failed; swaps stay on the render thread\n");
        SDL_GL_DestroyContext(s_pt_ctx);
        s_pt_ctx = nullptr;
        main_context_back();
    }
    std::fflush(stdout);
}

int gl_pt_swap() {
    if (!s_pt_on) return 0;
    pt_target_fbo();
    GLsync f = p_glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    p_glFlush();
    u64 previous = 0;
    pt_submit(static_cast<u64>(reinterpret_cast<uintptr_t>(f)), &previous, nullptr);
    if (previous) {
        GLsync p = reinterpret_cast<GLsync>(static_cast<uintptr_t>(previous));
        p_glWaitSync(p, 0, GL_TIMEOUT_IGNORED);
        p_glDeleteSync(p);
    }
    GLint draw = 0, read = 0;
    p_glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    p_glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    for (const PtTarget& t : s_slot) {
        if (!t.fbo) continue;
        if (static_cast<GLuint>(draw) == t.fbo) bind_raw(GL_DRAW_FRAMEBUFFER, 0);
        if (static_cast<GLuint>(read) == t.fbo) bind_raw(GL_READ_FRAMEBUFFER, 0);
    }
    return 1;
}

void pt_end() {
    if (s_pt_on != 1) return;
    p_glFlush();
    pt_stop();
    s_pt_on = 0;
    delete_slot_targets();
    SDL_GL_DestroyContext(s_pt_ctx);
    s_pt_ctx = nullptr;
    main_context_back();
    bind_raw(GL_FRAMEBUFFER, 0);
}
