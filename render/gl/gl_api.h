// OpenGL entry points of the renderer, loaded by name through SDL. The 46
// required ones and the 13 optional ones (queries, program deletion, buffer
// mapping, fences) keep their load order; the OpenGL 1.x functions the
// renderer calls are looked up the same way, so the program never links
// the system's GL library itself and runs without it when no context is
// asked for.
#pragma once
#include <SDL3/SDL_opengl.h>

#define GL_REQUIRED_ENTRY_POINTS(X)                                                                          \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                                                 \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                                                 \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                                               \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                                   \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                                         \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                                                 \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                                               \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                                                 \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                                   \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                                                 \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                                                       \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                                     \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                                     \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                                                       \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                                                       \
    X(PFNGLUNIFORM2IPROC, glUniform2i)                                                                       \
    X(PFNGLUNIFORM4IPROC, glUniform4i)                                                                       \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                                                       \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                                                       \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                                                       \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                                                     \
    X(PFNGLBLENDCOLORPROC, glBlendColor)                                                                     \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                                                       \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, glBlendEquationSeparate)                                               \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                                           \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                                           \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                                               \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                                     \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                                               \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                                                     \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                                     \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                                                     \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                                                   \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                                           \
    X(PFNGLBINDFRAGDATALOCATIONINDEXEDPROC, glBindFragDataLocationIndexed)                                   \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                                           \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                                           \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                                                     \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                                                 \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                                             \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                                                           \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                                                         \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                                                   \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                                                         \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                                                   \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)

#define GL_OPTIONAL_ENTRY_POINTS(X)                                                                          \
    X(PFNGLGENQUERIESPROC, glGenQueries)                                                                     \
    X(PFNGLDELETEQUERIESPROC, glDeleteQueries)                                                               \
    X(PFNGLBEGINQUERYPROC, glBeginQuery)                                                                     \
    X(PFNGLENDQUERYPROC, glEndQuery)                                                                         \
    X(PFNGLGETQUERYOBJECTUI64VPROC, glGetQueryObjectui64v)                                                   \
    X(PFNGLGETQUERYOBJECTIVPROC, glGetQueryObjectiv)                                                         \
    X(PFNGLQUERYCOUNTERPROC, glQueryCounter)                                                                 \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                                               \
    X(PFNGLMAPBUFFERPROC, glMapBuffer)                                                                       \
    X(PFNGLUNMAPBUFFERPROC, glUnmapBuffer)                                                                   \
    X(PFNGLFENCESYNCPROC, glFenceSync)                                                                       \
    X(PFNGLWAITSYNCPROC, glWaitSync)                                                                         \
    X(PFNGLDELETESYNCPROC, glDeleteSync)

// OpenGL 1.x functions (present in every driver that gives a context).
#define GL_BASE_ENTRY_POINTS(X)                    \
    X(decltype(&glGetString), glGetString)         \
    X(decltype(&glGetError), glGetError)           \
    X(decltype(&glGetIntegerv), glGetIntegerv)     \
    X(decltype(&glEnable), glEnable)               \
    X(decltype(&glDisable), glDisable)             \
    X(decltype(&glViewport), glViewport)           \
    X(decltype(&glScissor), glScissor)             \
    X(decltype(&glClear), glClear)                 \
    X(decltype(&glClearColor), glClearColor)       \
    X(decltype(&glClearStencil), glClearStencil)   \
    X(decltype(&glClearDepth), glClearDepth)       \
    X(decltype(&glColorMask), glColorMask)         \
    X(decltype(&glStencilMask), glStencilMask)     \
    X(decltype(&glStencilFunc), glStencilFunc)     \
    X(decltype(&glStencilOp), glStencilOp)         \
    X(decltype(&glDrawArrays), glDrawArrays)       \
    X(decltype(&glGenTextures), glGenTextures)     \
    X(decltype(&glDeleteTextures), glDeleteTextures) \
    X(decltype(&glBindTexture), glBindTexture)     \
    X(decltype(&glTexParameteri), glTexParameteri) \
    X(decltype(&glTexImage2D), glTexImage2D)       \
    X(decltype(&glTexSubImage2D), glTexSubImage2D) \
    X(decltype(&glPixelStorei), glPixelStorei)     \
    X(decltype(&glReadPixels), glReadPixels)       \
    X(decltype(&glFinish), glFinish)               \
    X(decltype(&glFlush), glFlush)                 \
    X(decltype(&glLineWidth), glLineWidth)         \
    X(decltype(&glDepthMask), glDepthMask)         \
    X(decltype(&glDepthFunc), glDepthFunc)         \
    X(decltype(&glIsEnabled), glIsEnabled)

#define GL_DECLARE_ENTRY_POINT(type, name) extern type p_##name;
GL_REQUIRED_ENTRY_POINTS(GL_DECLARE_ENTRY_POINT)
GL_OPTIONAL_ENTRY_POINTS(GL_DECLARE_ENTRY_POINT)
GL_BASE_ENTRY_POINTS(GL_DECLARE_ENTRY_POINT)
#undef GL_DECLARE_ENTRY_POINT

// The driver's framebuffer bind, kept when the redirect is installed.
extern PFNGLBINDFRAMEBUFFERPROC p_glBindFramebuffer_raw;

constexpr int GL_REQUIRED_COUNT = 46;
constexpr int GL_OPTIONAL_COUNT = 13;

using GlProcLookup = void* (*)(const char* name);

// Loads every entry point with the lookup (SDL_GL_GetProcAddress when none
// is set). Returns the number of required and 1.x entry points that are
// missing; the name of the first one goes to *first_missing.
int gl_api_load(const char** first_missing);
// Replaces the lookup (nullptr restores SDL's); used to model drivers that
// lack entry points.
void gl_api_set_lookup(GlProcLookup lookup);
// Clears every pointer (after the context is gone).
void gl_api_clear();
// Binds framebuffers through the redirect: framebuffer 0 means the present
// thread's target while that thread runs (never in this build), otherwise
// the call passes through.
void gl_bind_fb_redirect(GLenum target, GLuint fbo);
