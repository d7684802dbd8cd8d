// Filling the entry-point table by name, and the extension queries.

#include <cstring>
#include <initializer_list>

#include "Platform/EGL/EGLDisplaySurface.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
// Both lookups are process-wide and read while the table is being filled, so swapping them later
// leaves slots that are already loaded unchanged.
GLProcLookup gCoreLookup = &GetGLProcAddress;
GLProcLookup gExtensionLookup = &egl::GetProcAddress;

template<typename Function>
void Store(Function& slot, void* address)
{
    // The slot's own type decides the cast and nothing checks the real signature, so a name may go
    // only into a slot with the same argument list.
    slot = reinterpret_cast<Function>(address);
}

// A core name, stored whatever the answer.
template<typename Function>
void LoadCore(Function& slot, const char* name)
{
    // A null answer is stored too. That empties the slot, which lets the later fallbacks see it as
    // free.
    Store(slot, gCoreLookup(name));
}

// A name without suffix that fills the slot only when found (and, unless
// replace is set, only while the slot is empty).
template<typename Function>
void LoadFallback(Function& slot, const char* name, bool replace = false)
{
    // Without replace the first hit wins, so the order of the calls in LoadEntryPoints is the
    // order of preference.
    if (slot && !replace)
        return;
    if (void* address = gCoreLookup(name))
        Store(slot, address);
}

// A suffixed name: asked for only when one of its extensions is listed, since
// the extension lookup answers something for any name.
template<typename Function>
void LoadSuffixed(const GLESApi& api, Function& slot, const char* name, std::initializer_list<const char*> extensions,
                  bool replace = false)
{
    // Testing the slot first also saves the extension query, which may walk the driver's whole
    // list.
    if (slot && !replace)
        return;
    // One listed extension is enough; once it is found, the short-circuit skips the remaining
    // queries. An empty list loads nothing.
    bool listed = false;
    for (const char* extension : extensions)
        listed = listed || api.QueryExtension(extension);
    if (!listed)
        return;
    // A null answer keeps the slot's present value, even with replace set, so a core function is
    // not lost to a failed lookup.
    if (void* address = gExtensionLookup(name))
        Store(slot, address);
}
} // namespace

void* GetGLProcAddress(const char* name)
{
    return egl::GetGLESLibrarySymbol(name);
}

// Null restores the default for that lookup. Call this before LoadEntryPoints for it to affect the
// table.
void SetGLProcLookups(GLProcLookup core, GLProcLookup extension)
{
    gCoreLookup = core ? core : &GetGLProcAddress;
    gExtensionLookup = extension ? extension : &egl::GetProcAddress;
}

// The core pass has to come first, because QueryExtension calls through glGetString, glGetIntegerv
// and glGetStringi from this same table. It needs a current context, and it reads the level from
// GetGraphicsCaps rather than from the parameter, so the caps level must be set before this runs.
void GLESApi::LoadEntryPoints(int level)
{
    GLESEntryPoints& t = gl;
    // The first list of slots holds the core names; the rest fill from fallbacks below.
#define FENRA_GLES_LOAD_CORE(name, type) LoadCore(t.name, #name);
    FENRA_GLES_CORE_ENTRY_POINTS(FENRA_GLES_LOAD_CORE)
#undef FENRA_GLES_LOAD_CORE

    LoadSuffixed(*this, t.glBlendFuncSeparatei, "glBlendFuncSeparateiARB", {"GL_ARB_draw_buffers_blend"});
    // The ARB variant is used only where the core lookup gave null.
    LoadSuffixed(*this, t.glBlendEquationi, "glBlendEquationiARB", {"GL_ARB_draw_buffers_blend"});
    LoadSuffixed(*this, t.glBlendEquationSeparatei, "glBlendEquationSeparateiARB", {"GL_ARB_draw_buffers_blend"});

    // The EXT multisample renderbuffer function wins over the core one.
    LoadSuffixed(*this, t.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT",
                 {"GL_EXT_multisampled_render_to_texture"}, true);
    // This slot has no core name, so EXT gets the first try and IMG below the second. With only
    // the IMG extension listed and no core renderbuffer function, both multisample slots end up
    // with IMG functions.
    LoadSuffixed(*this, t.glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleEXT",
                 {"GL_EXT_multisampled_render_to_texture"});
    LoadSuffixed(*this, t.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleIMG",
                 {"GL_IMG_multisampled_render_to_texture"});
    LoadSuffixed(*this, t.glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleIMG",
                 {"GL_IMG_multisampled_render_to_texture"});
    LoadSuffixed(*this, t.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE",
                 {"GL_APPLE_framebuffer_multisample"});
    LoadSuffixed(*this, t.glResolveMultisampleFramebuffer, "glResolveMultisampleFramebufferAPPLE",
                 {"GL_APPLE_framebuffer_multisample"});
    LoadSuffixed(*this, t.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleNV",
                 {"GL_NV_framebuffer_multisample"});

    // KHR_debug functions carry the KHR suffix on OpenGL ES but plain names on desktop GL, hence
    // the two branches filling the same slots.
    if (IsGfxLevelES(level))
    {
        LoadSuffixed(*this, t.glDebugMessageControl, "glDebugMessageControlKHR", {"GL_KHR_debug"});
        LoadSuffixed(*this, t.glDebugMessageCallback, "glDebugMessageCallbackKHR", {"GL_KHR_debug"});
        LoadSuffixed(*this, t.glDebugMessageInsert, "glDebugMessageInsertKHR", {"GL_KHR_debug"});
        LoadSuffixed(*this, t.glObjectLabel, "glObjectLabelKHR", {"GL_KHR_debug"});
        LoadSuffixed(*this, t.glGetObjectLabel, "glGetObjectLabelKHR", {"GL_KHR_debug"});
        LoadSuffixed(*this, t.glPushDebugGroup, "glPushDebugGroupKHR", {"GL_KHR_debug"});
        LoadSuffixed(*this, t.glPopDebugGroup, "glPopDebugGroupKHR", {"GL_KHR_debug"});
    }
    else if (IsGfxLevelDesktop(level))
    {
        LoadFallback(t.glDebugMessageControl, "glDebugMessageControl");
        LoadFallback(t.glDebugMessageCallback, "glDebugMessageCallback");
        LoadFallback(t.glDebugMessageInsert, "glDebugMessageInsert");
        LoadFallback(t.glObjectLabel, "glObjectLabel");
        LoadFallback(t.glGetObjectLabel, "glGetObjectLabel");
        LoadFallback(t.glPushDebugGroup, "glPushDebugGroup");
        LoadFallback(t.glPopDebugGroup, "glPopDebugGroup");
    }

    LoadSuffixed(*this, t.glPushGroupMarkerEXT, "glPushGroupMarkerEXT", {"GL_EXT_debug_marker"});
    LoadSuffixed(*this, t.glPopGroupMarkerEXT, "glPopGroupMarkerEXT", {"GL_EXT_debug_marker"});
    LoadSuffixed(*this, t.glLabelObjectEXT, "glLabelObjectEXT", {"GL_EXT_debug_label"});
    LoadSuffixed(*this, t.glGetObjectLabelEXT, "glGetObjectLabelEXT", {"GL_EXT_debug_label"});
    // Either extension brings the four basic query functions. The 64-bit result getter belongs to
    // the timer extensions alone, so its slot below does not use this list.
    const std::initializer_list<const char*> queryExtensions = {"GL_EXT_disjoint_timer_query",
                                                                "GL_EXT_occlusion_query_boolean"};
    LoadSuffixed(*this, t.glGenQueries, "glGenQueriesEXT", queryExtensions);
    LoadSuffixed(*this, t.glDeleteQueries, "glDeleteQueriesEXT", queryExtensions);
    LoadSuffixed(*this, t.glBeginQuery, "glBeginQueryEXT", queryExtensions);
    LoadSuffixed(*this, t.glEndQuery, "glEndQueryEXT", queryExtensions);
    LoadSuffixed(*this, t.glGetQueryObjectui64v, "glGetQueryObjectui64vEXT", {"GL_EXT_disjoint_timer_query"});
    LoadSuffixed(*this, t.glGetQueryObjectui64v, "glGetQueryObjectui64vNV", {"GL_NV_timer_query"});

    // The slot is not in the core list, so at levels outside both ranges it stays null.
    if (IsGfxLevelBetween(level, kGfxLevelES31, kGfxLevelES31AEP))
        LoadSuffixed(*this, t.glTexBuffer, "glTexBufferEXT", {"GL_EXT_texture_buffer"});
    else if (IsGfxLevelBetween(level, kGfxLevelCore43, kGfxLevelCore45))
        LoadFallback(t.glTexBuffer, "glTexBuffer");

    // ARB_texture_view defines its function without a suffix, so it shares the branch of the
    // desktop levels. Otherwise OES is preferred and EXT is the last choice.
    if (IsGfxLevelBetween(level, kGfxLevelCore43, kGfxLevelCore45) || QueryExtension("GL_ARB_texture_view"))
        LoadFallback(t.glTextureView, "glTextureView");
    else if (QueryExtension("GL_OES_texture_view"))
        LoadSuffixed(*this, t.glTextureView, "glTextureViewOES", {"GL_OES_texture_view"});
    else
        LoadSuffixed(*this, t.glTextureView, "glTextureViewEXT", {"GL_EXT_texture_view"});

    LoadSuffixed(*this, t.glTexImage3D, "glTexImage3DOES", {"GL_OES_texture_3D"});
    LoadSuffixed(*this, t.glTexSubImage3D, "glTexSubImage3DOES", {"GL_OES_texture_3D"});
    LoadSuffixed(*this, t.glBindVertexArray, "glBindVertexArrayOES", {"GL_OES_vertex_array_object"});
    LoadSuffixed(*this, t.glDeleteVertexArrays, "glDeleteVertexArraysOES", {"GL_OES_vertex_array_object"});
    LoadSuffixed(*this, t.glGenVertexArrays, "glGenVertexArraysOES", {"GL_OES_vertex_array_object"});
    // The choice rests on the listed extension, not on the lookup's result: when EXT is listed but
    // its function is not found, NV is not tried.
    if (QueryExtension("GL_EXT_draw_buffers"))
        LoadSuffixed(*this, t.glDrawBuffers, "glDrawBuffersEXT", {"GL_EXT_draw_buffers"});
    else
        LoadSuffixed(*this, t.glDrawBuffers, "glDrawBuffersNV", {"GL_NV_draw_buffers"});
    LoadSuffixed(*this, t.glReadBuffer, "glReadBufferNV", {"GL_NV_read_buffer"});
    LoadSuffixed(*this, t.glBlitFramebuffer, "glBlitFramebufferNV", {"GL_NV_framebuffer_blit"});
    // The discard function has another name but the same parameters (target, count, attachment
    // list), so it can serve the invalidate slot.
    LoadSuffixed(*this, t.glInvalidateFramebuffer, "glDiscardFramebufferEXT", {"GL_EXT_discard_framebuffer"});
    LoadSuffixed(*this, t.glMapBufferRange, "glMapBufferRangeEXT", {"GL_EXT_map_buffer_range"});
    LoadSuffixed(*this, t.glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT", {"GL_EXT_map_buffer_range"});
    // With both extensions listed, the OES unmap fills the slot and the EXT line does nothing;
    // with the range extension alone, EXT fills it. A driver listing just GL_OES_mapbuffer is
    // handled further down.
    if (QueryExtension("GL_EXT_map_buffer_range"))
    {
        LoadSuffixed(*this, t.glUnmapBuffer, "glUnmapBufferOES", {"GL_OES_mapbuffer"});
        LoadSuffixed(*this, t.glUnmapBuffer, "glUnmapBufferEXT", {"GL_EXT_map_buffer_range"});
    }
    // This is the one source for the slot, so it stays null wherever GL_OES_mapbuffer is not
    // listed, whatever the level.
    LoadSuffixed(*this, t.glMapBuffer, "glMapBufferOES", {"GL_OES_mapbuffer"});
    LoadSuffixed(*this, t.glUnmapBuffer, "glUnmapBufferOES", {"GL_OES_mapbuffer"});
    LoadSuffixed(*this, t.glGetProgramBinary, "glGetProgramBinaryOES", {"GL_OES_get_program_binary"});
    LoadSuffixed(*this, t.glProgramBinary, "glProgramBinaryOES", {"GL_OES_get_program_binary"});
    if (QueryExtension("GL_OES_copy_image"))
        LoadSuffixed(*this, t.glCopyImageSubData, "glCopyImageSubDataOES", {"GL_OES_copy_image"});
    else
        LoadSuffixed(*this, t.glCopyImageSubData, "glCopyImageSubDataEXT", {"GL_EXT_copy_image"});
    if (QueryExtension("GL_OES_tessellation_shader"))
        LoadSuffixed(*this, t.glPatchParameteri, "glPatchParameteriOES", {"GL_OES_tessellation_shader"});
    else
        LoadSuffixed(*this, t.glPatchParameteri, "glPatchParameteriEXT", {"GL_EXT_tessellation_shader"});
    // Choosing the extension once keeps both base-vertex fallbacks from the same family.
    if (QueryExtension("GL_OES_draw_elements_base_vertex"))
    {
        LoadSuffixed(*this, t.glDrawElementsBaseVertex, "glDrawElementsBaseVertexOES",
                     {"GL_OES_draw_elements_base_vertex"});
        LoadSuffixed(*this, t.glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexOES",
                     {"GL_OES_draw_elements_base_vertex"});
    }
    else
    {
        LoadSuffixed(*this, t.glDrawElementsBaseVertex, "glDrawElementsBaseVertexEXT",
                     {"GL_EXT_draw_elements_base_vertex"});
        LoadSuffixed(*this, t.glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexEXT",
                     {"GL_EXT_draw_elements_base_vertex"});
    }
    if (QueryExtension("GL_ARB_sparse_texture"))
        LoadSuffixed(*this, t.glTexPageCommitment, "glTexPageCommitmentARB", {"GL_ARB_sparse_texture"});
    else
        LoadSuffixed(*this, t.glTexPageCommitment, "glTexPageCommitmentEXT", {"GL_EXT_sparse_texture"});
    LoadSuffixed(*this, t.glTexStorage2D, "glTexStorage2DEXT", {"GL_EXT_texture_storage"});
    LoadSuffixed(*this, t.glTexStorage3D, "glTexStorage3DEXT", {"GL_EXT_texture_storage"});
    if (QueryExtension("GL_KHR_blend_equation_advanced"))
        LoadSuffixed(*this, t.glBlendBarrier, "glBlendBarrierKHR", {"GL_KHR_blend_equation_advanced"});
    else
        LoadSuffixed(*this, t.glBlendBarrier, "glBlendBarrierNV", {"GL_NV_blend_equation_advanced"});
    if (IsGfxLevelES3(level))
    {
        LoadSuffixed(*this, t.glFramebufferTextureMultiview, "glFramebufferTextureMultiviewOVR", {"GL_OVR_multiview"});
        // The multisampled variant needs two extensions listed: the outer test checks the base one
        // and LoadSuffixed checks its own.
        if (QueryExtension("GL_OVR_multiview"))
            LoadSuffixed(*this, t.glFramebufferTextureMultisampleMultiview,
                         "glFramebufferTextureMultisampleMultiviewOVR",
                         {"GL_OVR_multiview_multisampled_render_to_texture"});
    }
    LoadFallback(t.glTexImage2DMultisample, "glTexImage2DMultisample");
    // The unsuffixed name is tried at any level without an extension check; the slot stays null
    // when the lookup finds nothing.
    LoadFallback(t.glTexStorage2DMultisample, "glTexStorage2DMultisample");
    if (QueryExtension("GL_ARB_direct_state_access"))
        LoadFallback(t.glGetTextureParameteriv, "glGetTextureParameteriv");
}

// Matches whole names only. It answers false while the needed entry points are empty, and the
// no-extensions argument makes every query false, which turns off all the suffixed variants.
bool GLESApi::QueryExtension(const char* name) const
{
    if (HasCommandLineArgument("no-extensions") || !gl.glGetString)
        return false;
    // ES 2.0 has no glGetStringi and returns one space-separated string; the other levels are read
    // name by name.
    if (GetGraphicsCaps().gles.glesLevel == kGfxLevelES2)
    {
        const char* all = reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS));
        if (!all)
            return false;
        const size_t length = std::strlen(name);
        for (const char* word = all; *word;)
        {
            const char* end = std::strchr(word, ' ');
            const size_t wordLength = end ? size_t(end - word) : std::strlen(word);
            // Comparing lengths first stops a prefix from matching: GL_OVR_multiview has 16
            // characters, so it does not match the 17 of GL_OVR_multiview2.
            if (wordLength == length && std::strncmp(word, name, length) == 0)
                return true;
            if (!end)
                break;
            // After a trailing space this points at the terminator and the loop ends; a double
            // space gives a word of length 0, which matches no real name.
            word = end + 1;
        }
        return false;
    }
    if (!gl.glGetIntegerv || !gl.glGetStringi)
        return false;
    // Starting at zero means a failed query leaves the loop with nothing to do.
    GLint count = 0;
    gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (extension && std::strcmp(extension, name) == 0)
            return true;
    }
    return false;
}

// Unlike QueryExtension this ignores the no-extensions argument, so it reports what the driver
// lists. ES 2.0 text is copied as it comes; elsewhere each name gets a space in front, giving "
// GL_A GL_B" with a leading space.
core::string GLESApi::GetExtensionString() const
{
    core::string result(kMemGfxDevice);
    if (GetGraphicsCaps().gles.glesLevel == kGfxLevelES2)
    {
        if (gl.glGetString)
            if (const GLubyte* all = gl.glGetString(GL_EXTENSIONS))
                result = reinterpret_cast<const char*>(all);
        return result;
    }
    if (!gl.glGetIntegerv || !gl.glGetStringi)
        return result;
    GLint count = 0;
    gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        if (const GLubyte* extension = gl.glGetStringi(GL_EXTENSIONS, GLuint(i)))
        {
            result += " ";
            result += reinterpret_cast<const char*>(extension);
        }
    }
    return result;
}

// Kind 0, 1 and 2 give vendor, renderer and version, whose enum values are consecutive from
// GL_VENDOR. The range check keeps out 3, which would be GL_EXTENSIONS. The answer is never null,
// and the text belongs to the driver, so callers must not free it.
const char* GLESApi::GetDriverString(int kind) const
{
    if (!gl.glGetString || kind < 0 || kind > 2)
        return "";
    const GLubyte* text = gl.glGetString(GL_VENDOR + GLenum(kind));
    return text ? reinterpret_cast<const char*>(text) : "";
}
